#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/EnumSet.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/object/Object.h"
#include "platform/ui/Control.h"
#include "richtext/core/DVItemPool.h"
#include "richtext/core/DVOptions.h"
#include "richtext/support/DVGraphics.h"
#include "richtext/support/DVTag.h"

class TBitmap;
class TCanvas;
class TCustomDVData;
class TDVColorList;
class TDVCPInfo;
class TDVDrawLineInfo;
class TDVHTMLWriteState;
class TDVIntegerList;
struct TDVItemExtra;
class TDVJumpList;
class TDVRTFWriteState;
class TDVStyle;
class TGraphic;
class TStream;

// The state an item is painted in: bit 0 selected, bit 1 under the mouse, bit 2 a hyperlink under the
// mouse, bit 6 the control has the focus.
enum TDVItemDrawState { dvidsSelected = 0, dvidsHover = 1, dvidsCurrent = 2, dvidsControlFocused = 6 };
using TDVItemDrawStates = TEnumSet<TDVItemDrawState>;

// What happens to an item, reported through the document's DoItemAction.
enum TDVItemAction { dviaInserting, dviaTextModified, dviaDestroying, dviaMovingToUndoList };

// What happens to the control of a control item, reported through the document's DoControlAction.
enum TDVControlAction {
    dvcaAfterInsert,
    dvcaDestroy,
    dvcaMoveToUndoList,
    dvcaMoveFromUndoList,
    dvcaDestroyInUndoList,
    dvcaBeforeDVFSave,
    dvcaAfterDVFSave
};

// The side from which an editor's caret reaches an item by a key (EnterItem): Right comes from the
// left, Left from the right, Down from the top, Up from the bottom.
enum TDVEnterDirection : uint8_t { dvedFromLeft, dvedFromRight, dvedFromTop, dvedFromBottom };

// The format code of AfterLoading for DVF.
inline constexpr int32_t dvlfDVF = 3;

// The form an application is asked to save a control in (DoSaveComponentToFile).
enum TDVSaveFormat { dvsfText, dvsfHTML, dvsfRTF };

// Vertical alignment of a rectangular item: its bottom (less its descent) on the baseline, or centred
// on it.
enum TDVVAlign : uint8_t { dvvaBaseline, dvvaMiddle };

// Integer properties of items addressed by number and, in DVF data lines, by key name.
enum TDVExtraItemProperty : uint8_t {
    dvepUnknown = 0,
    dvepVShift = 1,
    dvepVShiftAbs = 2,
    dvepImageWidth = 3,
    dvepImageHeight = 4,
    dvepTransparent = 5,
    dvepTransparentMode = 6,
    dvepTransparentColor = 7,
    dvepMinHeightOnPage = 8
};
// The number of a key name ("vshift" ... "minheightonpage"); dvepUnknown for any other.
TDVExtraItemProperty GetExtraIntPropertyByName(std::string_view Name);
// The key name of a number; empty for dvepUnknown.
const char* GetExtraIntPropertyName(TDVExtraItemProperty Prop);

// A palette handle and the logical palette behind it. This platform paints in true colour and never
// has one; the slots stay so that pictures keep their palette behaviour.
using TDVPalette = const void*;
using TDVLogPalette = const void*;

// The base of every item of a document. The kind of an item is its StyleNo: a text style index (0 and
// above) or a negative item kind (dvsBreak, dvsPicture, ...).
class TCustomDVItemInfo : public TPersistent {
    QVX_CLASS(TCustomDVItemInfo, TPersistent)
public:
    explicit TCustomDVItemInfo(TCustomDVData* DVData);
    // Frees a checkpoint the item still carries outside a document (a clone); a document takes its
    // items' checkpoints away before it frees them. Drops the item's tag and checkpoint entry.
    ~TCustomDVItemInfo() override;
    // Items come from the items' pool (many small objects; see DVItemPool.h).
    static void* operator new(size_t Size) { return DVItemPool::Allocate(Size); }
    static void operator delete(void* Memory, size_t Size) noexcept { DVItemPool::Release(Memory, Size); }

    // (The fields are ordered so that an item packs in 32 bytes: documents hold millions. A subclass
    // lays its first field in the room the flags leave, as a picture's MinHeightOnPage does.)
    int32_t StyleNo = 0;
    int32_t ParaNo = 0;
    int32_t JumpID = 0;
    // The item's first formatted piece; -1 until formatted.
    int32_t DrawItemNo = -1;
    // dvio... flags; change the three line flags through the setters below, which keep them exclusive.
    TDVItemOptions ItemOptions = 0;

    // The tag and the checkpoint are kept outside the item (see DVItemExtras.h): nearly no item has
    // either, and asking an item that has neither costs a flag test. The nil tag when there is none.
    const TDVTag& ItemTag() const { return FHasExtras ? ExtraTag() : NoTag; }
    void SetItemTag(TDVTag Value)
    {
        if (FHasExtras || !Value.IsBlank())
            StoreItemTag(std::move(Value));
    }
    // The item owns the checkpoint it carries; setting another one does not free the one it had.
    TDVCPInfo* Checkpoint() const { return FHasExtras ? ExtraCheckpoint() : nullptr; }
    void SetCheckpoint(TDVCPInfo* Value)
    {
        if (FHasExtras || Value)
            StoreCheckpoint(Value);
    }

    bool ContinuesPara() const { return (ItemOptions & dvioContinuesPara) != 0; }
    bool PageBreakBefore() const { return (ItemOptions & dvioPageBreakBefore) != 0; }
    bool LineBreakBefore() const { return (ItemOptions & dvioLineBreakBefore) != 0; }
    // Setting one of the three flags clears the others (a line break clears only the continuation,
    // and a full-line item refuses it); clearing clears only that flag.
    void SetContinuesPara(bool Value);
    void SetPageBreakBefore(bool Value);
    void SetLineBreakBefore(bool Value);
    // Neither continues the line nor breaks it inside the paragraph.
    bool IsParaStart() const { return (ItemOptions & (dvioContinuesPara | dvioLineBreakBefore)) == 0; }

    // ----- Virtual operations -----

    // The narrowest the item can be (20 pixels), scaled to the device when sad is given.
    virtual int32_t GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData);
    virtual TGraphic* GetImage() { return nullptr; }
    // Answers by capability code (dvbp... and dvbs...).
    virtual bool GetBoolProperty(TDVItemBoolProperty Code) const;
    virtual bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const;
    // Full-line items paint across the line from Left to Right below Top.
    virtual void PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas& Canvas,
                                TDVItemDrawStates State, TDVStyle& DVStyle, TCustomDVData* DVData)
    {
    }
    // Other items paint their rectangle at (X, Y) (the frame included).
    virtual void Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State, TDVStyle& DVStyle,
                       TCustomDVData* DVData)
    {
    }
    // Paints the item (PartIndex: the part of a split item, -1 whole) into Bitmap for printing; false
    // when nothing was painted.
    virtual bool PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex, TDVDrawLineInfo* PrintInfo,
                               TCustomDVData* DVData)
    {
        return false;
    }
    // Prints the item directly on a device canvas at (X, Y); full-line items end at X2.
    virtual void Print(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview,
                       const TDVScreenAndDevice& sad, TDVStyle& DVStyle, TCustomDVData* DVData)
    {
    }
    // Prints the part PartIndex (-1: all) of an item split across pages, PrintInfo being its printed
    // piece; an item that is not split prints whole.
    virtual void PrintPart(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview,
                           const TDVScreenAndDevice& sad, TDVStyle& DVStyle, TCustomDVData* DVData,
                           TDVDrawLineInfo* PrintInfo, int32_t PartIndex)
    {
        Print(Canvas, X, Y, X2, Preview, sad, DVStyle, DVData);
    }
    virtual int32_t GetImageWidth(TDVStyle* DVStyle) const { return 0; }
    virtual int32_t GetImageHeight(TDVStyle* DVStyle) const { return 0; }
    // The frame around the image: one pixel, none for full-line items.
    virtual int32_t GetBorderWidth() const { return 1; }
    virtual int32_t GetBorderHeight() const { return 1; }
    // The formatted piece of the item when printing (a multi-part piece for items split across pages).
    virtual std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData,
                                                                    const TDVScreenAndDevice& sad);
    // Before the item enters DVData (which may be null); may change the item's text.
    virtual void Inserting(TCustomDVData* DVData, std::string& Text, bool Safe);
    virtual void Inserted(TCustomDVData* DVData, int32_t ItemNo) {}
    // Lets the item adapt to the width available; HShift is where it starts relative to the pen
    // position, Changed tells whether its size changed.
    virtual void AdjustToDocWidth(int32_t DocWidth, TDVDrawLineInfo* DrawItem, bool AdjustFlag,
                                  TCanvas& Canvas, const TDVScreenAndDevice& sad, TCustomDVData* DVData,
                                  int32_t& HShift, bool& Changed);

    // ----- Dynamic operations -----

    // DVF (the formats build them): the record header's extra text, the data lines.
    virtual void GetDVFHeaderExtra(TCustomDVData* DVData, std::string& S) {}
    virtual int32_t GetDVFExtraLineCount() const { return 0; }
    virtual void SaveDVFExtraLines(TStream& Stream) {}
    virtual bool ReadDVFHeaderExtra(std::string_view& P, TCustomDVData* DVData) { return true; }
    virtual bool ReadDVFLine(const std::string& S, TCustomDVData* DVData, int32_t& ReadType,
                             bool& NextIsBinary, std::string& Name, int32_t LineCount, int32_t LineNo,
                             int32_t BodyFormat)
    {
        return true;
    }
    virtual void SaveDVF(TStream& Stream, TCustomDVData* DVData, bool ForceSameAsPrev,
                         const std::string& Name, int32_t ParaNo, int32_t ItemNo)
    {
    }
    // RTF and HTML: the item writes itself with the writer's state (tables, twips factor, nesting
    // level, options; the page's folder and pictures); DVData is the document that holds it.
    virtual void SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData, int32_t ItemNo) {}
    // Adds the colours the item's RTF uses, and counts list restarts (markers).
    virtual void FillRTFTables(TDVColorList& ColorList, TDVIntegerList& ListCounts, TCustomDVData* DVData) {}
    virtual void SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData, int32_t ItemNo)
    {
    }

    // Copies the properties (not the tag and checkpoint) of Source; each kind copies its own fields
    // when Source is of its kind.
    virtual void AssignProperties(const TCustomDVItemInfo& Source);
    virtual TCustomDVData* GetSubDVDataAt(int32_t X, int32_t Y) { return nullptr; }
    // Whether Item is in a document the item holds (a table's cells).
    virtual bool HoldsItem(const TCustomDVItemInfo* Item) const { return false; }
    // Appends the documents the item holds (a table's cells) in document order.
    virtual void GetSubDocuments(std::vector<TCustomDVData*>& Documents) {}
    // Numbers the hypertext areas of the documents the item holds from NextId on, as the host's own
    // (a link in a table cell gets the host's next number), and adds them to List when one is given.
    virtual void BuildJumps(TCustomDVData* DVData, int32_t& NextId, TDVJumpList* List) {}
    virtual bool OwnsControl(const TControl* Control) const { return false; }
    virtual bool OwnsInplaceEditor(const TControl* Editor) const { return false; }
    // The plain-text form of a non-text item (Width: the line width for a break).
    virtual std::string AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text,
                               const std::string& Path, bool TextOnly, bool Unicode)
    {
        return {};
    }
    virtual void UpdatePaletteInfo(TDVPaletteAction PaletteAction, bool ForceRecreate, TDVPalette Palette,
                                   TDVLogPalette LogPalette)
    {
    }
    // The item leaves its document for the undo list (fires item action 3), and comes back.
    virtual void MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData);
    // The item was made by a reader of the format (dvlfDVF: right after its header, and again after
    // its insertion unless an embedded block is being read).
    virtual void AfterLoading(int32_t FileFormat) {}
    virtual void AttachMainData(int32_t ItemNo, TCustomDVData* DVData) {}
    virtual void ClearSubSelection() {}
    virtual void IncLock() {}
    virtual void DecLock() {}
    virtual bool MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                           TCustomDVData* DVData)
    {
        return false;
    }
    virtual bool MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo, TCustomDVData* DVData)
    {
        return false;
    }
    virtual bool MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                         TCustomDVData* DVData)
    {
        return false;
    }
    virtual bool HasSubSelection() const { return false; }
    // A document holding what is selected inside the item (a table of a table's selected cells); a
    // copy of the selection writes it instead. Null when the item has no selection of its own.
    virtual std::unique_ptr<TCustomDVData> CopySubSelection();
    // Whether the item may enter DVData: a table refuses a place so deep inside other tables that
    // it would nest deeper than tables may.
    virtual bool CanEnter(TCustomDVData* DVData) const { return true; }
    // The cursor over the item as a hypertext area: the sheet's JumpCursor.
    virtual TCursor GetHypertextCursor(TDVStyle* DVStyle) const;
    // Whether the item's window control has the focus.
    virtual bool IsControlFocused() const { return false; }
    // A click on the item: hyperlinks call the document's jump handler.
    virtual void Click(TCustomDVData* DVData, int32_t ItemNo) {}
    // An editor's caret reaches the item from the side From; Coord is the caret's x from the item's
    // left edge (from the top or bottom), else 0. An item with places of its own for the caret (a
    // table's cells) takes it and answers true; the editor's caret then stays where it was.
    virtual bool EnterItem(TDVEnterDirection From, int32_t Coord) { return false; }
    // Marks the styles the item uses (entries set to 1).
    virtual void MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                                 TDVIntegerList& UsedList);
    // Renumbers the item's style references after unused styles were removed: ParaNo becomes
    // ParaNo + 1 - ParaMap[ParaNo] (a reference outside its map stays).
    virtual void UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                              const TDVIntegerList& ListMap);
    virtual bool SetExtraIntProperty(TDVExtraItemProperty Prop, int32_t Value) { return false; }
    virtual bool GetExtraIntProperty(TDVExtraItemProperty Prop, int32_t& Value) const { return false; }
    // The offset inside the item of a soft page break that printing placed in it.
    virtual int32_t GetSoftPageBreakOffset(int32_t Index) const { return Index; }

protected:
    // Calls the document's jump handler when the item is a hyperlink for DVData's style sheet.
    void JumpClick(TCustomDVData* DVData);

private:
    static const TDVTag NoTag;
    // Whether the item has an entry in the store of item extras.
    bool FHasExtras = false;

    const TDVTag& ExtraTag() const;
    TDVCPInfo* ExtraCheckpoint() const;
    void StoreItemTag(TDVTag Value);
    void StoreCheckpoint(TDVCPInfo* Value);
    // The item's entry, made when it has none.
    TDVItemExtra& ExtraToChange();
    // Drops the item's entry when it holds nothing any more.
    void DropIfEmpty(const TDVItemExtra& Extra);
};

// Documents hold millions of items: keep the base of them small.
static_assert(sizeof(void*) != 8 || sizeof(TCustomDVItemInfo) == 32);

// Text in a text style: StyleNo is the style, the characters are the list entry's text.
class TDVTextItemInfo : public TCustomDVItemInfo {
    QVX_CLASS(TDVTextItemInfo, TCustomDVItemInfo)
public:
    using TCustomDVItemInfo::TCustomDVItemInfo;

    bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const override;
    void Click(TCustomDVData* DVData, int32_t ItemNo) override { JumpClick(DVData); }
    void MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                         TDVIntegerList& UsedList) override;
    void UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                      const TDVIntegerList& ListMap) override;
};

// The base of every item that is not text.
class TDVNonTextItemInfo : public TCustomDVItemInfo {
    QVX_CLASS(TDVNonTextItemInfo, TCustomDVItemInfo)
public:
    using TCustomDVItemInfo::TCustomDVItemInfo;

    // The size of the item with its one-pixel frame.
    virtual int32_t GetHeight(TDVStyle* DVStyle) const { return 0; }
    virtual int32_t GetWidth(TDVStyle* DVStyle) const { return 0; }
    virtual int32_t GetLeftOverhang() const { return 0; }
    // Moves what the item shows on the screen to its formatted place (X, Y) in the document; with
    // MoveNow the screen position follows at once from the vertical scroll position VOffs.
    virtual void PlaceAt(int32_t X, int32_t Y, bool MoveNow, int32_t VOffs) {}
};

// Items that fill a whole line (break, table).
class TDVFullLineItemInfo : public TDVNonTextItemInfo {
    QVX_CLASS(TDVFullLineItemInfo, TDVNonTextItemInfo)
public:
    using TDVNonTextItemInfo::TDVNonTextItemInfo;

    bool GetBoolProperty(TDVItemBoolProperty Code) const override;
    int32_t GetBorderWidth() const override { return 0; }
    int32_t GetBorderHeight() const override { return 0; }
};

// Items placed as a rectangle on a line (pictures, bullets, hotspots, controls, markers).
class TDVRectItemInfo : public TDVNonTextItemInfo {
    QVX_CLASS(TDVRectItemInfo, TDVNonTextItemInfo)
public:
    using TDVNonTextItemInfo::TDVNonTextItemInfo;

    // 0: never split across pages.
    int32_t MinHeightOnPage = 0;
    TDVVAlign VAlign = dvvaBaseline;
    // Upwards: pixels when VShiftAbs, else percent of the item's height.
    int32_t VShift = 0;
    bool VShiftAbs = false;

    virtual int32_t GetDescent() const { return 1; }

    // The image with its frame.
    int32_t GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) override;

    void AssignProperties(const TCustomDVItemInfo& Source) override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int32_t Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int32_t& Value) const override;

protected:
    // The one-pixel frames of a rectangular item of the given image size painted at (X, Y): in the
    // sheet's HoverColor outside the item when hovered, in the selection colour on it when selected.
    void PaintFrames(TCanvas& Canvas, int32_t X, int32_t Y, int32_t ImageWidth, int32_t ImageHeight,
                     TDVItemDrawStates State, TDVStyle& DVStyle) const;
};

// The selection colour of the sheet for a paint state: SelColor when the control has the focus,
// else InactiveSelColor.
TColor ItemSelectionColor(TDVItemDrawStates State, TDVStyle& DVStyle);
// Value scaled from the screen to the device horizontally (vertically); halves away from zero, a
// result beyond 32 bits saturates.
int32_t ScaleToDeviceX(int32_t Value, const TDVScreenAndDevice& sad);
int32_t ScaleToDeviceY(int32_t Value, const TDVScreenAndDevice& sad);
// A size as painting uses it: sizes read from documents may be huge, coordinates may not.
inline int32_t DrawableSize(int32_t Size)
{
    return Size < 0 ? 0 : Size > (1 << 24) ? (1 << 24) : Size;
}
// A minimum width in screen pixels, scaled to the device when sad is given.
int32_t ScaledMinWidth(int32_t Width, const TDVScreenAndDevice* sad);
// An image size with the one-pixel frame on both sides (saturating: sizes come from documents).
int32_t WithFrame(int32_t ImageSize);
