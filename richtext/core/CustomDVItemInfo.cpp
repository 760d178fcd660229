/*
 * Implements the behaviour that every document item shares, plus the text, full-line and
 * rectangular item kinds. Item tags and checkpoints live in the shared TDVItemExtras store, which
 * is looked up by the item's address. FHasExtras records whether the item has an entry there, so
 * getters skip the store when it is false. Setters create an entry when first needed and drop it
 * once it is empty, and the destructor frees any checkpoint still held. Free helpers map
 * extra-property numbers to DVF key names and scale lengths from screen to device pixels in
 * saturating 64-bit arithmetic.
 */
#include "richtext/core/CustomDVItemInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/graphics/Canvas.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVItemExtras.h"
#include "richtext/core/DVStyle.h"
#include "richtext/support/DVList.h"

namespace {

// Indexed by TDVExtraItemProperty: each name sits at its enum value, and slot 0 belongs to
// dvepUnknown.
constexpr std::array<const char*, 9> ExtraPropertyNames{
    "", "vshift", "vshiftabs", "width", "height", "transparent", "tmode", "tcolor", "minheightonpage"};

// Entry Index of List, or Fallback when Index lies outside it.
int32_t ListEntry(const TDVIntegerList& List, int32_t Index, int32_t Fallback)
{
    return Index >= 0 && Index < List.Count() ? List[Index] : Fallback;
}

// Sets entry Index to 1; an index outside the list is ignored.
void MarkEntry(TDVIntegerList& List, int32_t Index)
{
    if (Index >= 0 && Index < List.Count())
        List.SetItem(Index, 1);
}

} // namespace

TDVExtraItemProperty GetExtraIntPropertyByName(std::string_view Name)
{
    // Starts at 1, so a match always names a real property; when nothing matches the result is
    // dvepUnknown.
    for (size_t i = 1; i < ExtraPropertyNames.size(); ++i)
        if (Name == ExtraPropertyNames[i])
            return static_cast<TDVExtraItemProperty>(i);
    return dvepUnknown;
}

const char* GetExtraIntPropertyName(TDVExtraItemProperty Prop)
{
    // A number beyond the table yields an empty name instead of reading past the array.
    return Prop < ExtraPropertyNames.size() ? ExtraPropertyNames[Prop] : "";
}

TColor ItemSelectionColor(TDVItemDrawStates State, TDVStyle& DVStyle)
{
    return State.Contains(dvidsControlFocused) ? DVStyle.SelColor() : DVStyle.InactiveSelColor();
}

namespace {

int32_t Saturate(int64_t Value)
{
    // Clamps a 64-bit intermediate into the int32 range; for example 3000000000 becomes
    // 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX));
}

int32_t ScaleLength(int32_t Value, int32_t Device, int32_t Screen)
{
    // A nonpositive resolution leaves the value unscaled, which also avoids a division by zero.
    if (Screen <= 0 || Device <= 0)
        return Value;
    const int64_t Product = int64_t{Value} * Device;
    const int64_t Half = Screen / 2;
    // Rounds half away from zero by adding half the divisor to the magnitude. For example, 3 at
    // 600 device and 96 screen ppi gives a product of 1800, and (1800 + 48) / 96 = 19; -3 gives
    // -19.
    return Saturate(Product >= 0 ? (Product + Half) / Screen : -((-Product + Half) / Screen));
}

} // namespace

int32_t ScaleToDeviceX(int32_t Value, const TDVScreenAndDevice& sad)
{
    return ScaleLength(Value, sad.ppixDevice, sad.ppixScreen);
}

int32_t ScaleToDeviceY(int32_t Value, const TDVScreenAndDevice& sad)
{
    return ScaleLength(Value, sad.ppiyDevice, sad.ppiyScreen);
}

int32_t ScaledMinWidth(int32_t Width, const TDVScreenAndDevice* sad)
{
    return sad ? ScaleToDeviceX(Width, *sad) : Width;
}

int32_t WithFrame(int32_t ImageSize)
{
    // The sum is computed in 64 bits, so INT32_MAX stays INT32_MAX instead of wrapping.
    return Saturate(int64_t{ImageSize} + 2);
}

// ----- TCustomDVItemInfo -----

const TDVTag TCustomDVItemInfo::NoTag{};

TCustomDVItemInfo::TCustomDVItemInfo(TCustomDVData* DVData) {}

TCustomDVItemInfo::~TCustomDVItemInfo()
{
    // Only an item with the flag set has an entry, so the usual case never touches the store.
    if (!FHasExtras)
        return;
    TDVItemExtras& Store = TDVItemExtras::Instance();
    // The item owns the checkpoint, so it is freed before the entry goes; the tag disappears with
    // the entry.
    delete Store.Find(this).Checkpoint;
    Store.Remove(this);
}

const TDVTag& TCustomDVItemInfo::ExtraTag() const
{
    return TDVItemExtras::Instance().Find(this).Tag;
}

TDVCPInfo* TCustomDVItemInfo::ExtraCheckpoint() const
{
    return TDVItemExtras::Instance().Find(this).Checkpoint;
}

void TCustomDVItemInfo::StoreItemTag(TDVTag Value)
{
    TDVItemExtra& Extra = ExtraToChange();
    Extra.Tag = std::move(Value);
    // An entry that holds nothing any more is removed, so FHasExtras stays true only while an
    // entry exists.
    DropIfEmpty(Extra);
}

void TCustomDVItemInfo::StoreCheckpoint(TDVCPInfo* Value)
{
    TDVItemExtra& Extra = ExtraToChange();
    // Only the pointer is replaced; a checkpoint stored earlier is not freed here.
    Extra.Checkpoint = Value;
    DropIfEmpty(Extra);
}

TDVItemExtra& TCustomDVItemInfo::ExtraToChange()
{
    TDVItemExtras& Store = TDVItemExtras::Instance();
    if (FHasExtras)
        return Store.Find(this);
    FHasExtras = true;
    return Store.Add(this);
}

void TCustomDVItemInfo::DropIfEmpty(const TDVItemExtra& Extra)
{
    if (Extra.IsEmpty()) {
        TDVItemExtras::Instance().Remove(this);
        FHasExtras = false;
    }
}

void TCustomDVItemInfo::SetContinuesPara(bool Value)
{
    // Continuing the paragraph excludes both breaks, so setting it clears them in the same step.
    if (Value)
        ItemOptions = (ItemOptions & ~(dvioPageBreakBefore | dvioLineBreakBefore)) | dvioContinuesPara;
    else
        ItemOptions &= ~dvioContinuesPara;
}

void TCustomDVItemInfo::SetPageBreakBefore(bool Value)
{
    if (Value)
        ItemOptions = (ItemOptions & ~(dvioContinuesPara | dvioLineBreakBefore)) | dvioPageBreakBefore;
    else
        ItemOptions &= ~dvioPageBreakBefore;
}

void TCustomDVItemInfo::SetLineBreakBefore(bool Value)
{
    if (!Value) {
        ItemOptions &= ~dvioLineBreakBefore;
        return;
    }
    // A full-line item refuses the line break: the flag is cleared instead.
    ItemOptions &= ~dvioContinuesPara;
    // The page-break flag is left as it was, unlike in the other two setters.
    if (GetBoolProperty(dvbpFullWidth))
        ItemOptions &= ~dvioLineBreakBefore;
    else
        ItemOptions |= dvioLineBreakBefore;
}

int32_t TCustomDVItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData)
{
    // 20 screen pixels; at 96 screen and 300 device ppi this becomes (6000 + 48) / 96 = 63.
    return ScaledMinWidth(20, sad);
}

bool TCustomDVItemInfo::GetBoolProperty(TDVItemBoolProperty Code) const
{
    // Codes not listed default to true, as dvbpValid and dvbpReadsDVFLines do explicitly.
    switch (Code) {
    case dvbpValid:
    case dvbpReadsDVFLines:
        return true;
    case dvbpFullWidth:
    case dvbpWholeObject:
    case dvbpChangesCanvasFont:
    case dvbpTextIsUnicode:
    case dvbpHasTextForm:
    case dvbpFocusableControl:
        return false;
    default:
        return true;
    }
}

bool TCustomDVItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    // Answers true only for dvbsPrintToBitmap, so a base item's JumpClick never calls the jump
    // handler unless a subclass answers true for dvbsJump.
    return Code == dvbsPrintToBitmap;
}

std::unique_ptr<TDVDrawLineInfo> TCustomDVItemInfo::CreatePrintingDrawItem(TCustomDVData* DVData,
                                                                           const TDVScreenAndDevice& sad)
{
    return std::make_unique<TDVDrawLineInfo>();
}

void TCustomDVItemInfo::Inserting(TCustomDVData* DVData, std::string& Text, bool Safe)
{
    // With no document, nothing is reported and Text stays as it is.
    if (DVData)
        DVData->DoItemAction(dviaInserting, this, Text, DVData);
}

std::unique_ptr<TCustomDVData> TCustomDVItemInfo::CopySubSelection()
{
    return nullptr;
}

void TCustomDVItemInfo::AdjustToDocWidth(int32_t DocWidth, TDVDrawLineInfo* DrawItem, bool AdjustFlag,
                                         TCanvas& Canvas, const TDVScreenAndDevice& sad,
                                         TCustomDVData* DVData, int32_t& HShift, bool& Changed)
{
    HShift = 0;
    Changed = false;
}

void TCustomDVItemInfo::AssignProperties(const TCustomDVItemInfo& Source)
{
    StyleNo = Source.StyleNo;
    ParaNo = Source.ParaNo;
    ItemOptions = Source.ItemOptions;
}

void TCustomDVItemInfo::MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData)
{
    if (!DVData)
        return;
    // An ItemNo outside the document reports an empty text instead of reading a nonexistent item.
    std::string Text(ItemNo >= 0 && ItemNo < DVData->ItemCount() ? DVData->GetItemText(ItemNo)
                                                                 : std::string_view());
    DVData->DoItemAction(dviaMovingToUndoList, this, Text, DVData);
}

TCursor TCustomDVItemInfo::GetHypertextCursor(TDVStyle* DVStyle) const
{
    // Without a sheet, the built-in crJump cursor is used.
    return DVStyle ? DVStyle->JumpCursor() : crJump;
}

void TCustomDVItemInfo::MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                                        TDVIntegerList& UsedList)
{
    // Base items mark only their paragraph style; UsedText and UsedList are left to subclasses.
    MarkEntry(UsedPara, ParaNo);
}

void TCustomDVItemInfo::UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                                     const TDVIntegerList& ListMap)
{
    // Traced: ParaNo 5 with ParaMap[5] = 3 becomes 5 + 1 - 3 = 3. An out-of-range ParaNo uses the
    // fallback 1 and keeps its value.
    ParaNo = ParaNo + 1 - ListEntry(ParaMap, ParaNo, 1);
}

void TCustomDVItemInfo::JumpClick(TCustomDVData* DVData)
{
    if (DVData && GetBoolPropertyForStyle(dvbsJump, DVData->GetDVStyle()))
        DVData->DoItemJump(JumpID);
}

// ----- TDVTextItemInfo -----

bool TDVTextItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    switch (Code) {
    case dvbsJump:
    case dvbsAllowsFocus:
    case dvbsXorFocus:
        // Focus and XOR focus follow the text style's Jump flag; without a sheet the answer is
        // false.
        return DVStyle && DVStyle->TextStyles()->Items(StyleNo)->Jump();
    case dvbsHover:
        // Hover also requires the sheet to report the style as hover sensitive.
        return DVStyle && DVStyle->TextStyles()->Items(StyleNo)->Jump() &&
               DVStyle->IsStyleHoverSensitive(StyleNo);
    default:
        return TCustomDVItemInfo::GetBoolPropertyForStyle(Code, DVStyle);
    }
}

void TDVTextItemInfo::MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                                      TDVIntegerList& UsedList)
{
    TCustomDVItemInfo::MarkStylesInUse(UsedText, UsedPara, UsedList);
    // Marks the text style in addition to the paragraph style the base marks.
    MarkEntry(UsedText, StyleNo);
}

void TDVTextItemInfo::UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                                   const TDVIntegerList& ListMap)
{
    TCustomDVItemInfo::UpdateStyles(TextMap, ParaMap, ListMap);
    // Renumbers StyleNo the same way, after the base has renumbered ParaNo.
    StyleNo = StyleNo + 1 - ListEntry(TextMap, StyleNo, 1);
}

// ----- TDVFullLineItemInfo -----

bool TDVFullLineItemInfo::GetBoolProperty(TDVItemBoolProperty Code) const
{
    // Adds dvbpFullWidth to the inherited answers, which makes SetLineBreakBefore refuse the flag
    // for these items.
    return Code == dvbpFullWidth || TDVNonTextItemInfo::GetBoolProperty(Code);
}

// ----- TDVRectItemInfo -----

int32_t TDVRectItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData)
{
    // Called with no sheet. Two frame pixels are added before the width is scaled to the device.
    return ScaledMinWidth(WithFrame(GetImageWidth(nullptr)), sad);
}

void TDVRectItemInfo::AssignProperties(const TCustomDVItemInfo& Source)
{
    TDVNonTextItemInfo::AssignProperties(Source);
    // The rectangle fields are copied only from another rectangular item; with a source of another
    // kind they keep their values.
    if (const auto* Rect = dynamic_cast<const TDVRectItemInfo*>(&Source)) {
        MinHeightOnPage = Rect->MinHeightOnPage;
        VAlign = Rect->VAlign;
        VShift = Rect->VShift;
        VShiftAbs = Rect->VShiftAbs;
    }
}

bool TDVRectItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int32_t Value)
{
    switch (Prop) {
    case dvepVShift:
        VShift = Value;
        return true;
    case dvepVShiftAbs:
        // Any nonzero value turns absolute shifting on; GetExtraIntProperty returns it as 0 or 1.
        VShiftAbs = Value != 0;
        return true;
    default:
        // Other properties return false and leave the item unchanged.
        return false;
    }
}

bool TDVRectItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int32_t& Value) const
{
    switch (Prop) {
    case dvepVShift:
        Value = VShift;
        return true;
    case dvepVShiftAbs:
        Value = VShiftAbs ? 1 : 0;
        return true;
    default:
        return false;
    }
}

void TDVRectItemInfo::PaintFrames(TCanvas& Canvas, int32_t X, int32_t Y, int32_t ImageWidth,
                                  int32_t ImageHeight, TDVItemDrawStates State, TDVStyle& DVStyle) const
{
    // Clamping keeps the +2 and +3 below from overflowing, even for huge sizes read from
    // documents.
    ImageWidth = DrawableSize(ImageWidth);
    ImageHeight = DrawableSize(ImageHeight);
    auto Frame = [&](TColor Color, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
        // clNone disables a frame, so a sheet can switch off the hover or selection outline.
        if (Color == clNone)
            return;
        Canvas.Pen().SetStyle(psSolid);
        Canvas.Pen().SetMode(pmCopy);
        Canvas.Pen().SetWidth(1);
        Canvas.Pen().SetColor(Color);
        Canvas.Brush().SetStyle(bsClear);
        Canvas.Rectangle(X1, Y1, X2, Y2);
    };
    if (State.Contains(dvidsHover))
        Frame(DVStyle.HoverColor(), X - 1, Y - 1, X + ImageWidth + 3, Y + ImageHeight + 3);
    if (State.Contains(dvidsSelected))
        Frame(ItemSelectionColor(State, DVStyle), X, Y, X + ImageWidth + 2, Y + ImageHeight + 2);
}
