/*
 * A document item that holds and owns a window control instead of drawing content of its own. Its
 * size is the control's size, PlaceAt moves the control to the item's document position, and Paint
 * draws only the item's frames around where the control sits. Printing goes through a bitmap of
 * the control, split into page parts when a minimum height on page is set. Inserting, moving to
 * the undo list and coming back change the control's parent to the data's owner control or to
 * none, and report each move to the data. Percent widths resize the control whenever the document
 * width changes.
 */
#include "richtext/core/ControlItemInfo.h"

#include <algorithm>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/WinControl.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/MultiImagePrintInfo.h"

TDVControlItemInfo::TDVControlItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData)
{
    // Every control item carries the component style number, whichever constructor made it.
    StyleNo = dvsComponent;
}

TDVControlItemInfo::TDVControlItemInfo(TCustomDVData* DVData, std::unique_ptr<TControl> AControl,
                                       TDVVAlign AVAlign)
    : TDVControlItemInfo(DVData)
{
    Control = std::move(AControl);
    VAlign = AVAlign;
}

TDVControlItemInfo::~TDVControlItemInfo() = default;

bool TDVControlItemInfo::GetBoolProperty(TDVItemBoolProperty Code) const
{
    switch (Code) {
    case dvbpValid:
        // An item whose control is gone reports itself as not valid.
        return Control != nullptr;
    case dvbpWholeObject:
    case dvbpFocusableControl:
        return true;
    default:
        return TDVRectItemInfo::GetBoolProperty(Code);
    }
}

bool TDVControlItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    switch (Code) {
    case dvbsAllowsFocus: {
        // Only windowed controls can take focus, and then only when they are tab stops and can
        // focus now.
        const auto* Window = dynamic_cast<const TWinControl*>(Control.get());
        return Window && Window->TabStop() && Window->CanFocus();
    }
    case dvbsXorFocus:
        return false;
    default:
        return TDVRectItemInfo::GetBoolPropertyForStyle(Code, DVStyle);
    }
}

int32_t TDVControlItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData)
{
    // A control that is sized as a percentage follows the document width, so it asks only for a
    // small scaled minimum rather than its present width.
    if (PercentWidth >= 1 && PercentWidth <= 100)
        return ScaledMinWidth(20, sad);
    return TDVRectItemInfo::GetMinWidth(sad, Canvas, DVData);
}

int32_t TDVControlItemInfo::GetImageWidth(TDVStyle* DVStyle) const
{
    // With no control the item has zero size; GetWidth and GetHeight add the frame around this.
    return Control ? Control->Width() : 0;
}

int32_t TDVControlItemInfo::GetImageHeight(TDVStyle* DVStyle) const
{
    return Control ? Control->Height() : 0;
}

void TDVControlItemInfo::PlaceAt(int32_t X, int32_t Y, bool MoveNow, int32_t VOffs)
{
    // Both coordinates are moved one pixel inward, so the control sits inside the item's frame.
    // DocumentY is recorded even when there is no control.
    DocumentY = Y + 1;
    if (!Control)
        return;
    Control->SetLeft(X + 1);
    // The control's top is changed only when MoveNow is set, and it is placed at the document y
    // minus the vertical scroll offset.
    if (MoveNow)
        Control->SetTop(DocumentY - VOffs);
    Control->SetVisible(true);
}

void TDVControlItemInfo::Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State,
                               TDVStyle& DVStyle, TCustomDVData* DVData)
{
    // Only the frames are drawn; the control's own pixels are not painted here.
    PaintFrames(Canvas, X, Y, GetImageWidth(&DVStyle), GetImageHeight(&DVStyle), State, DVStyle);
}

bool TDVControlItemInfo::PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex,
                                       TDVDrawLineInfo* PrintInfo, TCustomDVData* DVData)
{
    if (!Control || !DVData)
        return false;
    // The picture comes from the data's bitmap hook, and a missing picture makes printing fail.
    std::unique_ptr<TBitmap> Picture = DVData->PaintControlToBitmap(*Control);
    if (!Picture)
        return false;
    if (MinHeightOnPage > 0) {
        // An item printed in parts across pages draws its picture shifted up by the part's top, so
        // that part lands at the bitmap's top.
        Bitmap.Canvas().Draw(0, -ImagePrintPartTop(PrintInfo, PartIndex), *Picture);
        return true;
    }
    // Otherwise the bitmap grows in either direction to hold the picture, and the picture is
    // centred. For example, a 100 by 50 bitmap with an 80 by 40 picture gets it at (10, 5).
    if (Bitmap.Width() < Picture->Width() || Bitmap.Height() < Picture->Height())
        Bitmap.SetSize(std::max(Bitmap.Width(), Picture->Width()),
                       std::max(Bitmap.Height(), Picture->Height()));
    Bitmap.Canvas().Draw((Bitmap.Width() - Picture->Width()) / 2, (Bitmap.Height() - Picture->Height()) / 2,
                         *Picture);
    return true;
}

std::unique_ptr<TDVDrawLineInfo> TDVControlItemInfo::CreatePrintingDrawItem(TCustomDVData* DVData,
                                                                            const TDVScreenAndDevice& sad)
{
    // A multi-part print piece is made only when the item prints to a bitmap and has a positive
    // minimum height on page; otherwise the rectangle item's piece is used.
    if (!GetBoolPropertyForStyle(dvbsPrintToBitmap, DVData ? DVData->GetDVStyle() : nullptr) ||
        MinHeightOnPage <= 0)
        return TDVRectItemInfo::CreatePrintingDrawItem(DVData, sad);
    auto Piece = std::make_unique<TDVMultiImagePrintInfo>(this, sad);
    // The size is the control's screen size scaled to the device.
    Piece->SetSize(ScaleToDeviceX(GetImageWidth(nullptr), sad), ScaleToDeviceY(GetImageHeight(nullptr), sad));
    return Piece;
}

void TDVControlItemInfo::Inserting(TCustomDVData* DVData, std::string& Text, bool Safe)
{
    if (Control) {
        // The control is hidden until PlaceAt shows it. A safe insert, or one without data, leaves
        // it with no parent.
        Control->SetVisible(false);
        Control->SetParent(Safe || !DVData ? nullptr : DVData->GetOwnerControl());
    }
    TDVRectItemInfo::Inserting(DVData, Text, Safe);
}

void TDVControlItemInfo::AdjustToDocWidth(int32_t DocWidth, TDVDrawLineInfo* DrawItem, bool AdjustFlag,
                                          TCanvas& Canvas, const TDVScreenAndDevice& sad,
                                          TCustomDVData* DVData, int32_t& HShift, bool& Changed)
{
    // No horizontal shift is ever asked for, and only a width change sets Changed.
    HShift = 0;
    Changed = false;
    if (!Control || PercentWidth < 1 || PercentWidth > 100)
        return;
    // The product is taken in 64 bits and then clamped into 0..INT32_MAX. For example, a document
    // width of 600 at 50 percent gives 298.
    const int64_t Width = static_cast<int64_t>(DocWidth) * PercentWidth / 100 - 2;
    const int32_t NewWidth = static_cast<int32_t>(std::clamp<int64_t>(Width, 0, INT32_MAX));
    if (NewWidth != Control->Width()) {
        Control->SetWidth(NewWidth);
        Changed = true;
    }
}

void TDVControlItemInfo::AssignProperties(const TCustomDVItemInfo& Source)
{
    TDVRectItemInfo::AssignProperties(Source);
    // The percent width is copied only from another control item; the control is not copied.
    if (const auto* ControlItem = dynamic_cast<const TDVControlItemInfo*>(&Source))
        PercentWidth = ControlItem->PercentWidth;
}

std::string TDVControlItemInfo::AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text,
                                       const std::string& Path, bool TextOnly, bool Unicode)
{
    std::string Result;
    // The text is whatever the application's save hook puts into Result; it is empty without data
    // or a control.
    if (DVData && Control)
        DVData->DoSaveComponentToFile(Path, Control.get(), dvsfText, Result);
    return Result;
}

void TDVControlItemInfo::MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData)
{
    // The control leaves the window before the data is told that the item is going to the undo
    // list.
    if (Control)
        Control->SetParent(nullptr);
    if (DVData)
        DVData->ControlAction(dvcaMoveToUndoList, ItemNo, this);
    TDVRectItemInfo::MovingToUndoList(ItemNo, DVData);
}

void TDVControlItemInfo::AttachMainData(int32_t ItemNo, TCustomDVData* DVData)
{
    // Coming back from the undo list runs in the opposite order to MovingToUndoList: the data is
    // told first and then the control gets the owner control as its parent again.
    if (!DVData)
        return;
    DVData->ControlAction(dvcaMoveFromUndoList, ItemNo, this);
    if (Control)
        Control->SetParent(DVData->GetOwnerControl());
}

bool TDVControlItemInfo::IsControlFocused() const
{
    const auto* Window = dynamic_cast<const TWinControl*>(Control.get());
    return Window && Window->Focused();
}

bool TDVControlItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int32_t Value)
{
    // Only the minimum height on page is handled here; any other property goes to the rectangle
    // item.
    if (Prop != dvepMinHeightOnPage)
        return TDVRectItemInfo::SetExtraIntProperty(Prop, Value);
    MinHeightOnPage = Value;
    return true;
}

bool TDVControlItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int32_t& Value) const
{
    if (Prop != dvepMinHeightOnPage)
        return TDVRectItemInfo::GetExtraIntProperty(Prop, Value);
    Value = MinHeightOnPage;
    return true;
}

// ----- RTF and HTML -----

void TDVControlItemInfo::SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData,
                                 int32_t ItemNo)
{
    std::string Code;
    // The RTF code is whatever the application's hook returns, asked with an empty path.
    DVData->DoSaveComponentToFile(std::string(), Control.get(), dvsfRTF, Code);
    Stream.WriteString(Code);
}

void TDVControlItemInfo::SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                                    int32_t ItemNo)
{
    std::string Code;
    // The HTML hook gets the writer's path, and whatever it returns is written as it is.
    DVData->DoSaveComponentToFile(State.Path, Control.get(), dvsfHTML, Code);
    Stream.WriteString(Code);
}

namespace {

TClassAllowList& ControlClassList()
{
    // The list is created on first use and only ever grows.
    static TClassAllowList Classes;
    return Classes;
}

} // namespace

void RegisterDVFControlClass(TClass ControlClass)
{
    TClassAllowList& Classes = ControlClassList();
    // A class registered twice is listed once.
    if (std::find(Classes.begin(), Classes.end(), ControlClass) == Classes.end())
        Classes.push_back(ControlClass);
}

const TClassAllowList& DVFControlClasses()
{
    return ControlClassList();
}
