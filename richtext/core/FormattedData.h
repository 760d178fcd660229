#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Control.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVJumpList.h"
#include "richtext/core/DVSelection.h"
#include "richtext/support/DVGraphics.h"
#include "richtext/support/DrawLines.h"

class TCanvas;
class TDVBackground;
class TGraphic;
class TCustomDVFormattedData;

// ----- Flags every formatted document answers (DVDataFlags) -----

using TDVDataFlags = uint16_t;
inline constexpr TDVDataFlags dvflUseJumps = 0x001;
inline constexpr TDVDataFlags dvflTrimWrapSpaces = 0x002;
inline constexpr TDVDataFlags dvflKeepControls = 0x004;
inline constexpr TDVDataFlags dvflUseExternalLeading = 0x008;
inline constexpr TDVDataFlags dvflNoClipping = 0x010;
inline constexpr TDVDataFlags dvflPrinting = 0x020;
inline constexpr TDVDataFlags dvflExactExtent = 0x040;
// RTF and HTML writing switch an editor's hyperlink mode on around themselves, so that links get numbers.
inline constexpr TDVDataFlags dvflJumpsWhileSaving = 0x080;
inline constexpr TDVDataFlags dvflRootData = 0x100;

// ----- State bits of a formatted document (beside the document model's) -----

inline constexpr uint32_t dvstMouseSelecting = 0x01;
inline constexpr uint32_t dvstDrawHover = 0x02;
inline constexpr uint32_t dvstFormatting = 0x04;
// The document sets its own area size: the layout that the owner asks for meanwhile is skipped once.
inline constexpr uint32_t dvstSettingAreaSize = 0x08;
inline constexpr uint32_t dvstDblClickSelectedWord = 0x10;
inline constexpr uint32_t dvstCompletelySelected = 0x40;
inline constexpr uint32_t dvstKeepingPosition = 0x100;
inline constexpr uint32_t dvstDeselecting = 0x2000;

// Sets state bits of a document for a scope and gives them back their former values when it ends,
// also when an exception leaves it.
class TStateBitsScope {
public:
    TStateBitsScope(uint32_t& State, uint32_t Bits) : FState(State), FBits(Bits), FSaved(State & Bits)
    {
        FState |= Bits;
    }
    ~TStateBitsScope() { FState = (FState & ~FBits) | FSaved; }
    TStateBitsScope(const TStateBitsScope&) = delete;
    TStateBitsScope& operator=(const TStateBitsScope&) = delete;

private:
    uint32_t& FState;
    uint32_t FBits;
    uint32_t FSaved;
};

// When the checkpoint-visibility event reports a checkpoint.
enum TCPEventKind { cpeNone, cpeAsSectionStart, cpeWhenVisible };

// How a text search looks: downwards (else upwards), with the letters' case, whole words only.
enum TDVSearchOption { dvsoDown, dvsoMatchCase, dvsoWholeWord };
using TDVSearchOptions = TEnumSet<TDVSearchOption>;

// A page break that printing placed inside the document. With HasExtraOffset the item says how far
// below its piece's top the break lies (GetSoftPageBreakOffset of ExtraIndex).
struct TDVSoftPageBreakInfo {
    int32_t ItemNo = 0;
    int32_t Offset = 0;
    bool HasExtraOffset = false;
    int32_t ExtraIndex = 0;
};

// A registered XOR drawing (a table's resize line): drawing it twice at the same place erases it.
using TDVXorDrawProc = std::function<void(TCustomDVFormattedData& DVData, int32_t X, int32_t Y)>;

// What a document returns for BeginXorDrawing. It ends the registration when destroyed; the document
// holds its owner weakly and never calls the procedure once the owner is gone.
class TDVXorDrawing {
public:
    ~TDVXorDrawing();
    TDVXorDrawing(const TDVXorDrawing&) = delete;
    TDVXorDrawing& operator=(const TDVXorDrawing&) = delete;

private:
    friend class TCustomDVFormattedData;
    struct TSlot {
        TDVXorDrawProc Proc;
        std::weak_ptr<const void> Owner;
        TCustomDVFormattedData* DVData = nullptr;
        bool Shown = false;
        bool HasPosition = false;
        TPoint Position;
    };
    explicit TDVXorDrawing(std::shared_ptr<TSlot> Slot) : FSlot(std::move(Slot)) {}
    std::weak_ptr<TSlot> FSlot;
};

// A rich-text document laid out into pieces (DrawItems): formatting, partial reformatting, lookups,
// hit-testing, hypertext areas, the selection, mouse gestures, drawing and copying. What the layout
// depends on (widths, margins, flags, scrolling) and the events it fires are virtual: the viewer's
// data, printable copies and documents owned by items answer them; a nested document hands events to
// its root.
class TCustomDVFormattedData : public TCustomDVData {
    QVX_CLASS(TCustomDVFormattedData, TCustomDVData)
public:
    TCustomDVFormattedData();
    ~TCustomDVFormattedData() override;

    // ----- Layout state -----

    TDVJumpList Jumps;
    int32_t JumpCount = 0;
    int32_t LastFormattedItemNo = -1;
    // Device pixels.
    int32_t DocumentWidth = -1;
    int32_t DocumentHeight = 0;
    int32_t TextWidth = -1;
    TDVDrawLines DrawItems;
    TDVSelection Selection;
    // Added to hypertext ids in the jump and mouse-move events.
    int32_t FirstJumpNo = 0;
    int32_t FocusedItemNo = -1;
    // Placed by printing; null when there are none.
    std::unique_ptr<std::vector<TDVSoftPageBreakInfo>> SoftPageBreaks;

    // ----- Queries the owner answers (neutral here) -----

    virtual TDVDataFlags GetFlags() { return 0; }
    virtual void SetFlags(TDVDataFlags Value) {}
    // The client area.
    virtual int32_t GetWidth() { return 0; }
    virtual int32_t GetHeight() { return 0; }
    // The width of the document area given to SetDocumentAreaSize.
    virtual int32_t GetAreaWidth();
    virtual int32_t GetLeftMargin() { return 0; }
    virtual int32_t GetRightMargin() { return 0; }
    virtual int32_t GetTopMargin() { return 0; }
    virtual int32_t GetBottomMargin() { return 0; }
    virtual int32_t GetMinTextWidth() { return 0; }
    virtual int32_t GetMaxTextWidth() { return 0; }
    // Scroll offsets in pixels and the vertical scroll step.
    virtual int32_t GetHOffs() { return 0; }
    virtual int32_t GetVOffs() { return 0; }
    virtual int32_t GetVSmallStep() { return 0; }
    // The canvas formatting measures on: the root's, else a measuring canvas of the document.
    virtual TCanvas* GetFormatCanvas();
    virtual TDVScreenAndDevice GetScreenAndDevicePPI(TCanvas& Canvas);
    virtual void AdjustVScrollStep() {}
    virtual void SetDocumentAreaSize(int32_t Width, int32_t Height, bool Redraw) {}
    virtual void ScrollTo(int32_t Y, bool Redraw) {}
    virtual void HScrollTo(int32_t X) {}
    // Where this document lies inside the root document (0, 0 for the root).
    virtual TPoint GetOriginPoint() { return {}; }
    virtual void AfterDrawLinesFormatted(int32_t FirstDrawNo, int32_t LastDrawNo, bool Flag) {}
    // Whether partial reformatting keeps the jump list (hyperlinks active).
    virtual bool KeepsJumps() { return (GetFlags() & dvflUseJumps) != 0; }
    // An editor's hypertext works only in hyperlink mode (Force: also while read-only); a viewer's
    // document has no such mode.
    virtual bool HyperlinkMode() const { return false; }
    virtual void EnterHyperlinkMode(bool Force = false) {}
    virtual void LeaveHyperlinkMode() {}

    // ----- Hooks and root queries: the root answers, a nested document asks its root -----

    virtual void AfterSelectionChanged();
    virtual void DoSelect();
    virtual void DoJump(int32_t Id);
    virtual void DoDVMouseMove(int32_t Id);
    virtual void DoDVMouseDown(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X, int32_t Y);
    virtual void DoDVMouseUp(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X, int32_t Y);
    virtual void DoDVRightClick(const std::string& ClickedWord, int32_t StyleNo, int32_t X, int32_t Y);
    virtual void DoDVDblClick(const std::string& ClickedWord, int32_t StyleNo);
    virtual void DoCheckpointVisible(TDVCPInfo* CheckpointData);
    virtual void DoCopy();
    virtual bool IsCopyAssigned();
    virtual bool IsJumpAssigned();
    virtual bool IsDVMouseDownAssigned();
    virtual bool IsDVMouseUpAssigned();
    virtual bool IsDVRightClickAssigned();
    virtual bool IsDVDblClickAssigned();
    virtual bool IsCheckpointVisibleAssigned();
    virtual TCPEventKind GetCPEventKind();
    virtual TCursor GetNormalCursor();
    virtual void SetCursor(TCursor Value);
    virtual TPoint ClientToScreen(TPoint Point);
    virtual TPoint ScreenToClient(TPoint Point);
    virtual TControl* GetInplaceEditor();
    virtual void DestroyInplaceEditor();
    // The in-place editor of this document's own item; a table cell answers.
    virtual TControl* GetOwnInplaceEditor() { return nullptr; }
    // Closes the in-place editor of this document's own item, storing what it holds.
    virtual void CloseOwnInplaceEditor() {}
    virtual void ItemCoordsChanged(int32_t ItemNo) {}
    // Lets the active nested document go unless it belongs to KeepFor.
    virtual void ReleaseActiveSubData(TCustomDVItemInfo* KeepFor);
    // The focused item of the control moves to ItemNo of DVData.
    virtual void SetFocusedItem(TCustomDVFormattedData* DVData, int32_t ItemNo);
    // Whether the control or one of its nested editors has the keyboard focus.
    virtual bool ControlHasFocus();
    // Gives the control the keyboard focus.
    virtual void FocusControl();
    // The control is being destroyed.
    virtual bool IsControlDestroying();
    // Repainting, in client pixels of the control.
    virtual void InvalidateClientRect(const TRect& Rect);
    virtual void InvalidateControl();
    virtual void RefreshControl();

    // ----- Formatting -----

    // The whole-document pass (Canvas null: the format canvas).
    virtual void FormatDocument(bool KeepPosition, bool Force, bool AdjustFlag, bool Continue,
                                TCanvas* Canvas, int32_t NestingLevel = 0, bool KeepScroll = false);
    // Frees the pieces and jumps and forgets hover, capture and partial selection.
    virtual void DiscardFormatting();
    void Clear() override;
    void DeleteItems(int32_t StartNo, int32_t Count) override;
    // Also forgets the item as the captured or partially selected one.
    void FreeItem(TCustomDVItemInfo* Item, bool Clearing) override;
    // Lays out again the paragraphs of pieces FirstDrawNo..LastDrawNo after an edit that added
    // ItemDelta items (negative: removed) inside them.
    void FormatDrawLines(int32_t FirstDrawNo, int32_t LastDrawNo, bool Flag, int32_t ItemDelta);
    void ReformatDrawRange(int32_t FirstDrawNo, int32_t LastDrawNo, int32_t ItemDelta);
    // Moves the embedded controls to their pieces.
    void UpdateControlPositions();
    void ClearJumps();
    // Numbers the hypertext areas of the pieces from JumpNo on and adds them to List.
    void BuildJumpsList(int32_t& JumpNo, TDVJumpList& List);
    void ClearSoftPageBreaks() { SoftPageBreaks.reset(); }

    // ----- Minimum widths (sad null: screen pixels) -----

    int32_t GetMinWidthOfParas(int32_t First, int32_t Last, const TDVScreenAndDevice* sad, TCanvas& Canvas);
    int32_t GetParaMinWidth(int32_t ItemNo, const TDVScreenAndDevice* sad, TCanvas& Canvas);
    // The paragraph of ItemNo on the format canvas in screen pixels.
    int32_t CalcParaMinWidth(int32_t ItemNo);
    int32_t GetMinWidthOfItems(int32_t First, int32_t Last, const TDVScreenAndDevice* sad, TCanvas& Canvas);
    int32_t CalcMinDocumentWidth(const TDVScreenAndDevice& Scale, TCanvas& Canvas);

    // ----- Lookups on the pieces -----

    void GetLineDrawItems(int32_t DrawItemNo, int32_t& First, int32_t& Last) const;
    int32_t GetOffsBeforeDrawItem(int32_t DrawItemNo) const;
    int32_t GetOffsAfterDrawItem(int32_t DrawItemNo) const;
    // The first piece of an item; -1 for -1 or an item without pieces.
    int32_t GetItemFirstDrawItem(int32_t ItemNo) const;
    virtual int32_t GetFirstVisibleItemNo();
    virtual int32_t GetLastVisibleItemNo();
    bool IsTextPiece(int32_t DrawItemNo) const;
    // The first piece of the first screen line that reaches below Y (document pixels).
    int32_t FindFirstLineReaching(int32_t Y) const;

    // ----- Positions -----

    void DrawItemToItemPos(int32_t DrawItemNo, int32_t DrawOffs, int32_t& ItemOffs, int32_t& ItemNo) const;
    void ItemToDrawItemPos(int32_t ItemNo, int32_t ItemOffs, int32_t& DrawOffs, int32_t& DrawItemNo) const;

    // ----- Hit-testing (document pixels) -----

    void FindDrawItemAtPoint(int32_t X, int32_t Y, bool Strict, int32_t& DrawItemNo, int32_t& Offset);
    // The piece whose rectangle contains the point; -1.
    int32_t FindDrawItemStrict(int32_t X, int32_t Y);
    // The word under a point in client pixels; false when no piece is there.
    bool GetWordAt(int32_t X, int32_t Y, TCustomDVFormattedData*& DVData, int32_t& ItemNo, int32_t& Offs,
                   int32_t& StyleNo, std::string& Word);

    // ----- Selection -----

    // An editor answers its caret when nothing is selected.
    virtual void GetDrawSelectionBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs,
                                        int32_t& EndOffs, bool Normalize) const;
    // In item positions (item index, offset in the item).
    void GetSelectionBoundsEx(int32_t& StartItemNo, int32_t& StartItemOffs, int32_t& EndItemNo,
                              int32_t& EndItemOffs, bool Normalize) const;
    void GetSelectionBounds(int32_t& StartItemNo, int32_t& StartItemOffs, int32_t& EndItemNo,
                            int32_t& EndItemOffs, bool Normalize) const;
    void SetSelectionBoundsRaw(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                               int32_t EndItemOffs);
    void SetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                            int32_t EndItemOffs);
    void SelectAll();
    void Deselect(TCustomDVItemInfo* NewPartialItem, bool MakeEvent);
    bool SelectionExists(bool AllowReset, bool UsePartialSelected);
    // The anchor in pieces.
    void GetSelStartDrawPos(int32_t& DrawItemNo, int32_t& DrawOffs) const;
    void SelectTextInItem(int32_t ItemNo, int32_t Offs, bool Backward, int32_t Length);
    // Where a search starts: the selection's moving end, else the first (last) visible item. An
    // editor starts at its caret.
    virtual void GetSearchStartPos(bool Down, int32_t& ItemNo, int32_t& Offs);
    // Finds Text (8-bit text in the default code page) in the text items from where a search starts,
    // and selects the match (backwards for an upward search) and shows it. False when there is none.
    bool SearchText(const std::string& Text, TDVSearchOptions Options);
    // Selects a match (Length characters from Offs; forwards for a downward search) and shows it.
    virtual void SelectFoundText(int32_t ItemNo, int32_t Offs, int32_t Length, bool Down)
    {
        SelectTextInItem(ItemNo, Offs, !Down, Length);
    }
    void SetPartialSelectedItem(TCustomDVItemInfo* Item);
    // Another item became the partially selected one, or the partial selection went (an editor
    // reports a caret move).
    virtual void PartialSelectionChanged() {}
    void DeselectPartial(TCustomDVItemInfo* NewPartialItem);
    TCustomDVItemInfo* PartialSelectedItem() const { return Interacting(&TInteraction::PartialSelectedItem); }
    // The selection in item positions for export (the whole document when not SelectionOnly).
    void GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs, int32_t& EndNo,
                           int32_t& EndOffs) override;

    // ----- Mouse (client pixels) -----

    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void DblClick();
    // Mouse messages go to Item until ForgetCapturedItem; Left and Top get its piece's client position.
    void CaptureMouseForItem(TCustomDVItemInfo* Item, int32_t& Left, int32_t& Top);
    void ForgetCapturedItem(TCustomDVItemInfo* Item);
    // The item that has the mouse now (a table whose cells are being selected by dragging); null.
    TCustomDVItemInfo* CapturedItem() const { return Interacting(&TInteraction::CapturedItem); }
    // Forgets the hovered hypertext area (the mouse left the control).
    void ClearJumpHover();
    int32_t HoveredJumpId() const { return Interacting(&TInteraction::HoverJumpId); }
    // The item of piece DrawItemNo shows its hover look as if the mouse were over it (an editor's caret
    // in a link); -1, or an item without a hover look, ends a hover look. Repaints when it changes.
    void SetHoverPiece(int32_t DrawItemNo);

    // ----- Scrolling and coordinates -----

    virtual void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
    // The first piece of the item in document (client) pixels; false when it has none.
    bool GetItemCoords(int32_t ItemNo, int32_t& Left, int32_t& Top);
    bool GetItemClientCoords(int32_t ItemNo, int32_t& Left, int32_t& Top);
    // Reports the checkpoint that became visible after scrolling.
    void UpdateCheckpointVisibility();

    // ----- XOR drawing -----

    std::unique_ptr<TDVXorDrawing> BeginXorDrawing(TDVXorDrawProc Proc, std::weak_ptr<const void> Owner);
    void EndXorDrawing(const TDVXorDrawing& Registration);
    bool IsXorDrawingProc(const TDVXorDrawing& Registration) const;
    // Draws the registered drawing at (X, Y), or erases it when drawn there already.
    void XorDrawingAt(int32_t X, int32_t Y);
    void HideXorDrawing();
    void ShowXorDrawing();

    // ----- Drawing and copying -----

    // Paints the part of the document in Rect (client pixels) on Canvas, whose origin stands for
    // Rect's top-left corner.
    void DrawContents(TCanvas& Canvas, const TRect& Rect);
    bool Copy(TColor Color, TDVBackground* Background);
    bool CopyText();
    bool CopyTextW();
    bool CopyImage();
    // The selection as plain text (two-byte text when Unicode).
    std::string GetSelText(bool Unicode);
    // The same; false when the text could not be made.
    bool GetSelTextInto(bool Unicode, std::string& Text);
    // The picture of the one non-text item the selection covers; null otherwise.
    TGraphic* GetSelectedImage();
    void UpdateStyleIndices(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                            const TDVIntegerList& ListMap) override;

    // The root document when it is a formatted one, else null.
    TCustomDVFormattedData* GetFormattedRoot();

protected:
    // The character boundaries of a text piece relative to its Left (Bounds[k] after k characters).
    // True when they come from right-to-left aware placement (Bounds[k] then is the x of the place
    // before logical character k, which need not grow with k).
    bool GetPieceBoundaries(TCanvas& Canvas, int32_t DrawItemNo, std::vector<int32_t>& Bounds);

private:
    friend class TDVLineFormatter;
    friend class TDVContentPainter;

    // Applies the text style of a text piece on Canvas for hit-testing and measuring.
    void ApplyPieceStyle(TCanvas& Canvas, int32_t DrawItemNo);
    // The piece's characters as drawn (upper-cased for all caps).
    std::string GetDisplayText(int32_t DrawItemNo);
    // Two-byte text that runs right to left or holds such characters: placed glyph by glyph.
    bool NeedsGlyphPlacement(int32_t DrawItemNo);
    // The piece at a document point on its screen line (Strict: whose rectangle holds it); -1.
    int32_t FindPieceAt(int32_t X, int32_t Y, bool Strict);
    // The minimum width of items First..Last of the paragraph that starts at ParaStart.
    int32_t ParagraphMinWidth(int32_t ParaStart, int32_t First, int32_t Last, const TDVScreenAndDevice* sad,
                              TCanvas& Canvas);
    int32_t OffsetInPiece(int32_t DrawItemNo, int32_t X);
    int32_t FindPieceByItem(int32_t ItemNo) const;
    int32_t SearchLastPieceAtOrAbove(int32_t Y) const;
    // The bottom of pieces First..Last of a screen line, where the next line would start.
    int32_t LineBottom(int32_t First, int32_t Last, TCanvas& Canvas);
    void MakeJumpsAbsolute();
    // Adds the hypertext areas of pieces FirstDrawNo..LastDrawNo to List, numbering their items from
    // NextId on.
    void MakeJumpAreas(int32_t FirstDrawNo, int32_t LastDrawNo, int32_t& NextId, TDVJumpList& List);
    // Brings the areas up to date after pieces FirstDrawNo..OldLastDrawNo became
    // FirstDrawNo..NewLastDrawNo, as a rebuild from 0 would make them.
    void UpdateJumpsAfterRelayout(int32_t FirstDrawNo, int32_t OldLastDrawNo, int32_t NewLastDrawNo);
    void FinishPass(int32_t ItemCount);
    int32_t FindJumpAt(int32_t X, int32_t Y) const;
    void RepaintJump(int32_t Id);
    void SetHoverJump(int32_t Id, const TDVJumpInfo* Area);
    // The non-strict hit of a client point (clamped to the client area unless NoClip).
    void HitForSelection(int32_t X, int32_t Y, bool Clamp, int32_t& DrawItemNo, int32_t& Offs);
    bool SelectionCoversOneNonTextItem(int32_t& ItemNo);
    void SelectWordAt(int32_t X, int32_t Y);
    void MoveEndOffMarker(int32_t& ItemNo, int32_t& ItemOffs);

    // What only a document that is measured on its own, hovered, clicked or dragged over needs: made
    // by the first write of a value other than the default, so that reading a document that has none
    // (a cell read from a file) sees the defaults without making it.
    struct TInteraction {
        std::unique_ptr<TCanvas> MeasureCanvas;
        int32_t HoverJumpId = -1;
        int32_t PressedJumpId = -1;
        TCustomDVItemInfo* PartialSelectedItem = nullptr;
        TCustomDVItemInfo* CapturedItem = nullptr;
        std::shared_ptr<TDVXorDrawing::TSlot> XorSlot;
        TDVCPInfo* LastReportedCP = nullptr;
    };
    static const TInteraction NoInteraction;

    TInteraction& Interaction();
    template <class T> T Interacting(T TInteraction::*Field) const
    {
        return FInteraction ? (*FInteraction).*Field : NoInteraction.*Field;
    }
    template <class T> void SetInteracting(T TInteraction::*Field, std::type_identity_t<T> Value)
    {
        if (FInteraction || Value != NoInteraction.*Field)
            Interaction().*Field = Value;
    }
    TDVXorDrawing::TSlot* XorSlot() const { return FInteraction ? FInteraction->XorSlot.get() : nullptr; }

    std::unique_ptr<TInteraction> FInteraction;
};
// A cell of a table read from a file is one of these; what only a shown document needs is made lazily.
static_assert(sizeof(TCustomDVFormattedData) <= 208);
