/*
 * Lays out a rich-text document as draw pieces and keeps that layout, its size, scroll position,
 * selection, embedded controls and hypertext areas consistent. FormatDocument measures minimum
 * paragraph widths, derives the document and text widths, has TDVLineFormatter fill DrawItems,
 * then sizes the document area. FormatDrawLines redoes only the whole paragraphs around an edit
 * and shifts every later piece by the height difference. A nested document forwards events,
 * cursor, focus and repaint requests to its formatted root, and only the root talks to the owner
 * control. State bits in State keep formatting passes from re-entering each other.
 */
#include "richtext/core/FormattedData.h"

#include <algorithm>
#include <climits>

#include "platform/base/CodePage.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"
#include "richtext/core/ContentPainter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/LineFormatter.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/support/UnicodeText.h"

namespace {

// The formatted root of D when D is not its own root.
TCustomDVFormattedData* OtherRoot(TCustomDVFormattedData& D)
{
    TCustomDVFormattedData* Root = D.GetFormattedRoot();
    // Null both when D is its own root and when the root isn't formatted data (the dynamic_cast
    // fails), so callers then act on their own owner control.
    return Root != &D ? Root : nullptr;
}

bool IsIdentity(const TDVScreenAndDevice& sad)
{
    // True when screen and device resolution match on both axes; minimum widths are then measured
    // with no scale at all.
    return sad.ppixDevice == sad.ppixScreen && sad.ppiyDevice == sad.ppiyScreen;
}

} // namespace

// ----- XOR drawing handle -----

TDVXorDrawing::~TDVXorDrawing()
{
    // The slot is shared weakly, and a destroyed data object nulls DVData, so a handle that
    // outlives its data ends nothing.
    if (std::shared_ptr<TSlot> Slot = FSlot.lock(); Slot && Slot->DVData)
        Slot->DVData->EndXorDrawing(*this);
}

// ----- Construction -----

constinit const TCustomDVFormattedData::TInteraction TCustomDVFormattedData::NoInteraction;

TCustomDVFormattedData::TCustomDVFormattedData() = default;

TCustomDVFormattedData::~TCustomDVFormattedData()
{
    // Detaches any outstanding XOR-drawing handle so its destructor won't call back into a
    // destroyed object.
    if (TDVXorDrawing::TSlot* Slot = XorSlot())
        Slot->DVData = nullptr;
}

TCustomDVFormattedData::TInteraction& TCustomDVFormattedData::Interaction()
{
    // Interaction state is made on first use, so data that is never clicked or measured holds
    // none.
    if (!FInteraction)
        FInteraction = std::make_unique<TInteraction>();
    return *FInteraction;
}

TCustomDVFormattedData* TCustomDVFormattedData::GetFormattedRoot()
{
    return dynamic_cast<TCustomDVFormattedData*>(GetRootData());
}

// ----- Queries -----

int32_t TCustomDVFormattedData::GetAreaWidth()
{
    // A negative DocumentWidth counts as 0; margins 5 and 7 with width -3 give 12.
    return GetLeftMargin() + std::max(DocumentWidth, 0) + GetRightMargin();
}

TCanvas* TCustomDVFormattedData::GetFormatCanvas()
{
    // Every nesting level measures with the root's canvas, which the root creates once and keeps
    // in its interaction state.
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        return Root->GetFormatCanvas();
    std::unique_ptr<TCanvas>& Canvas = Interaction().MeasureCanvas;
    if (!Canvas)
        Canvas = std::make_unique<TCanvas>();
    return Canvas.get();
}

TDVScreenAndDevice TCustomDVFormattedData::GetScreenAndDevicePPI(TCanvas& Canvas)
{
    return GetScaleInfo(Canvas);
}

// ----- Hooks: a nested document asks its root -----

void TCustomDVFormattedData::AfterSelectionChanged()
{
    // This and the hooks below share one rule: with a formatted root the root answers, otherwise
    // the call ends here or falls to the owner control.
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->AfterSelectionChanged();
}

void TCustomDVFormattedData::DoSelect()
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoSelect();
}

void TCustomDVFormattedData::DoJump(int32_t Id)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoJump(Id);
}

void TCustomDVFormattedData::DoDVMouseMove(int32_t Id)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoDVMouseMove(Id);
}

void TCustomDVFormattedData::DoDVMouseDown(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X,
                                           int32_t Y)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoDVMouseDown(Button, Shift, ItemNo, X, Y);
}

void TCustomDVFormattedData::DoDVMouseUp(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X,
                                         int32_t Y)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoDVMouseUp(Button, Shift, ItemNo, X, Y);
}

void TCustomDVFormattedData::DoDVRightClick(const std::string& ClickedWord, int32_t StyleNo, int32_t X,
                                            int32_t Y)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoDVRightClick(ClickedWord, StyleNo, X, Y);
}

void TCustomDVFormattedData::DoDVDblClick(const std::string& ClickedWord, int32_t StyleNo)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoDVDblClick(ClickedWord, StyleNo);
}

void TCustomDVFormattedData::DoCheckpointVisible(TDVCPInfo* CheckpointData)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoCheckpointVisible(CheckpointData);
}

void TCustomDVFormattedData::DoCopy()
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DoCopy();
}

bool TCustomDVFormattedData::IsCopyAssigned()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    // With no formatted root, every such event counts as unassigned.
    return Root && Root->IsCopyAssigned();
}

bool TCustomDVFormattedData::IsJumpAssigned()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    return Root && Root->IsJumpAssigned();
}

bool TCustomDVFormattedData::IsDVMouseDownAssigned()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    return Root && Root->IsDVMouseDownAssigned();
}

bool TCustomDVFormattedData::IsDVMouseUpAssigned()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    return Root && Root->IsDVMouseUpAssigned();
}

bool TCustomDVFormattedData::IsDVRightClickAssigned()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    return Root && Root->IsDVRightClickAssigned();
}

bool TCustomDVFormattedData::IsDVDblClickAssigned()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    return Root && Root->IsDVDblClickAssigned();
}

bool TCustomDVFormattedData::IsCheckpointVisibleAssigned()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    return Root && Root->IsCheckpointVisibleAssigned();
}

TCPEventKind TCustomDVFormattedData::GetCPEventKind()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    // A root-less document reports no checkpoint events and the default cursor.
    return Root ? Root->GetCPEventKind() : cpeNone;
}

TCursor TCustomDVFormattedData::GetNormalCursor()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    return Root ? Root->GetNormalCursor() : crDefault;
}

void TCustomDVFormattedData::SetCursor(TCursor Value)
{
    // Only root-level data set the cursor on the owner control; with no owner the call does
    // nothing.
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->SetCursor(Value);
    else if (TWinControl* Owner = GetOwnerControl())
        Owner->SetCursor(Value);
}

TPoint TCustomDVFormattedData::ClientToScreen(TPoint Point)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        return Root->ClientToScreen(Point);
    TWinControl* Owner = GetOwnerControl();
    // Without an owner control the point comes back unchanged.
    return Owner ? Owner->ClientToScreen(Point) : Point;
}

TPoint TCustomDVFormattedData::ScreenToClient(TPoint Point)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        return Root->ScreenToClient(Point);
    TWinControl* Owner = GetOwnerControl();
    return Owner ? Owner->ScreenToClient(Point) : Point;
}

TControl* TCustomDVFormattedData::GetInplaceEditor()
{
    TCustomDVFormattedData* Root = OtherRoot(*this);
    return Root ? Root->GetInplaceEditor() : nullptr;
}

void TCustomDVFormattedData::DestroyInplaceEditor()
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->DestroyInplaceEditor();
}

void TCustomDVFormattedData::ReleaseActiveSubData(TCustomDVItemInfo* KeepFor)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->ReleaseActiveSubData(KeepFor);
}

void TCustomDVFormattedData::SetFocusedItem(TCustomDVFormattedData* DVData, int32_t ItemNo)
{
    // The root records the focused item; root-level data store ItemNo in DVData itself, and a null
    // DVData is ignored.
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->SetFocusedItem(DVData, ItemNo);
    else if (DVData)
        DVData->FocusedItemNo = ItemNo;
}

bool TCustomDVFormattedData::ControlHasFocus()
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        return Root->ControlHasFocus();
    TWinControl* Owner = GetOwnerControl();
    // No owner control means no focus.
    return Owner && Owner->Focused();
}

void TCustomDVFormattedData::FocusControl()
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->FocusControl();
    else if (TWinControl* Owner = GetOwnerControl(); Owner && Owner->CanFocus())
        Owner->SetFocus();
}

bool TCustomDVFormattedData::IsControlDestroying()
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        return Root->IsControlDestroying();
    TWinControl* Owner = GetOwnerControl();
    // True only while the owner control carries csDestroying.
    return Owner && Owner->ComponentState().Contains(csDestroying);
}

void TCustomDVFormattedData::InvalidateClientRect(const TRect& Rect)
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->InvalidateClientRect(Rect);
    else if (TWinControl* Owner = GetOwnerControl(); Owner && Owner->HandleAllocated())
        ::InvalidateRect(Owner->Handle(), &Rect, false);
}

void TCustomDVFormattedData::InvalidateControl()
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->InvalidateControl();
    else if (TWinControl* Owner = GetOwnerControl())
        Owner->Invalidate();
}

void TCustomDVFormattedData::RefreshControl()
{
    if (TCustomDVFormattedData* Root = OtherRoot(*this))
        Root->RefreshControl();
    else if (TWinControl* Owner = GetOwnerControl())
        Owner->Refresh();
}

// ----- Drawing -----

void TCustomDVFormattedData::DrawContents(TCanvas& Canvas, const TRect& Rect)
{
    // Without a style nothing is painted.
    if (TDVStyle* Style = GetDVStyle())
        TDVContentPainter(*this, *Style, Canvas, Rect).Paint();
}

// ----- Whole-document pass -----

void TCustomDVFormattedData::FormatDocument(bool KeepPosition, bool Force, bool AdjustFlag, bool Continue,
                                            TCanvas* Canvas, int32_t NestingLevel, bool KeepScroll)
{
    // A call that meets the dvstSettingAreaSize bit only clears that bit and returns, so a resize
    // inside a pass lays nothing out.
    if (State & dvstSettingAreaSize) {
        State &= ~dvstSettingAreaSize;
        return;
    }
    // Level 0 is the caller's pass and level 1 the single repeat after a size change; deeper calls
    // are dropped, so size changes can't recurse without end.
    if (NestingLevel > 1)
        return;
    TDVStyle* Style = GetDVStyle();
    const bool TopLevel = NestingLevel == 0;
    // Only a second top-level pass is refused while one runs; the level-1 repeat runs inside it.
    if (!Style || (TopLevel && (State & dvstFormatting)))
        return;
    TCanvas* FormatCanvas = Canvas ? Canvas : GetFormatCanvas();
    if (!FormatCanvas)
        return;
    // The top level marks State for the length of the pass (and flags position keeping when
    // asked); the nested repeat adds no bits.
    const uint32_t PassBits = TopLevel ? (dvstFormatting | (KeepPosition ? dvstKeepingPosition : 0u)) : 0u;
    TStateBitsScope PassState(State, PassBits);

    // What stays in place across the pass.
    int32_t SelStart = -1, SelStartOffs = 0, SelEnd = -1, SelEndOffs = 0;
    int32_t KeptItemNo = -1, KeptItemOffs = 0, KeptDistance = 0;
    const int32_t ContinueScroll = GetVOffs();
    // Piece numbers change in a relayout, so the selection and the first visible line are saved as
    // item positions, plus the distance from that line's top to VOffs: VOffs 500 over a line at
    // 480 keeps 20.
    if (TopLevel && KeepPosition) {
        GetSelectionBoundsEx(SelStart, SelStartOffs, SelEnd, SelEndOffs, false);
        if (!KeepScroll) {
            const int32_t VOffs = GetVOffs();
            if (const int32_t Visible = FindFirstLineReaching(VOffs); Visible >= 0) {
                DrawItemToItemPos(Visible, GetOffsBeforeDrawItem(Visible), KeptItemOffs, KeptItemNo);
                KeptDistance = VOffs - DrawItems[Visible]->Top;
            }
        }
    }

    try {
        const TDVScreenAndDevice sad = GetScreenAndDevicePPI(*FormatCanvas);
        const int32_t LeftPx = ScaleToDeviceX(GetLeftMargin(), sad);
        const int32_t RightPx = ScaleToDeviceX(GetRightMargin(), sad);
        const int32_t MinPx = ScaleToDeviceX(GetMinTextWidth(), sad);
        const int32_t MaxPx = ScaleToDeviceX(GetMaxTextWidth(), sad);
        // Example: width 600 with device margins 20 and 20 gives 560; a minimum content width of
        // 700 makes DocumentWidth 700; with MaxPx 400, TextWidth becomes 400-40 = 360, while
        // dvoClientTextWidth would give max(560, MinPx).
        const int32_t ClientText = GetWidth() - LeftPx - RightPx;
        int32_t NewDocumentWidth = std::max(ClientText, CalcMinDocumentWidth(sad, *FormatCanvas));
        NewDocumentWidth = std::max(NewDocumentWidth, MinPx);
        int32_t NewTextWidth = NewDocumentWidth;
        if (GetOptions().Contains(dvoClientTextWidth))
            NewTextWidth = std::max(ClientText, MinPx);
        else if (GetMaxTextWidth() >= 1 && MaxPx - LeftPx - RightPx < NewDocumentWidth)
            NewTextWidth = MaxPx - LeftPx - RightPx;
        // With unchanged widths and existing pieces, a position-keeping, unforced pass reuses the
        // layout and only resizes and restores.
        const bool KeepPieces = KeepPosition && !Force && NewDocumentWidth == DocumentWidth &&
                                NewTextWidth == TextWidth && DrawItems.Count() > 0;
        DocumentWidth = NewDocumentWidth;
        TextWidth = NewTextWidth;

        if (!KeepPieces) {
            int32_t Baseline = ScaleToDeviceY(GetTopMargin(), sad);
            int32_t FirstItemNo = 0;
            // Appending resumes after LastFormattedItemNo, taking back the bottom margin and final
            // paragraph spacing the previous pass added, so the baseline lands on the old content
            // bottom.
            const bool Appending = Continue && LastFormattedItemNo >= 0 && DrawItems.Count() > 0 &&
                                   LastFormattedItemNo < ItemCount();
            if (Appending) {
                const int32_t LastPara = GetItemPara(LastFormattedItemNo);
                Baseline = DocumentHeight - ScaleToDeviceY(GetBottomMargin(), sad) -
                           ScaleToDeviceY(Style->ParaStyles()->Items(LastPara)->SpaceAfter(), sad);
                FirstItemNo = LastFormattedItemNo + 1;
            } else {
                // Otherwise pieces, areas, interaction state and selection are dropped and layout
                // restarts at item 0.
                DiscardFormatting();
            }
            // The last argument is where new pieces go: after the kept ones when appending, 0
            // after a discard.
            TDVLineFormatter Formatter(*this, *Style, *FormatCanvas, sad, AdjustFlag,
                                       (GetFlags() & dvflUseJumps) != 0, DrawItems.Count());
            Formatter.StartAt(Baseline, 0, FirstItemNo);
            Formatter.FormatItems(FirstItemNo, ItemCount() - 1);
            Formatter.FinishLastLine();
            // An empty document adds no trailing paragraph space.
            const int32_t SpaceAfter = ItemCount() > 0 ? Formatter.SpaceAfterLastParagraph() : 0;
            DocumentHeight = ScaleToDeviceY(GetBottomMargin(), sad) + Formatter.Bottom() + SpaceAfter;
            AdjustVScrollStep();
            MakeJumpsAbsolute();
        }

        const int32_t OldWidth = GetWidth();
        const int32_t OldHeight = GetHeight();
        {
            TStateBitsScope Guard(State, dvstSettingAreaSize);
            SetDocumentAreaSize(LeftPx + DocumentWidth + RightPx, DocumentHeight, true);
        }
        // Setting the area size can change the control's width (for example when a scrollbar
        // appears), and text width is derived from it, so the pass runs once more, from scratch,
        // at the next level.
        if (GetWidth() != OldWidth || GetHeight() != OldHeight)
            FormatDocument(KeepPosition, Force, AdjustFlag, false, FormatCanvas, NestingLevel + 1,
                           KeepScroll);

        if (TopLevel) {
            // Maps the saved item position back to a piece and scrolls its top plus the saved
            // distance; if the item is gone the view goes to 0.
            if (KeepPosition && !KeepScroll && KeptItemNo >= 0) {
                int32_t DrawOffs = 0, DrawItemNo = -1;
                if (KeptItemNo < ItemCount())
                    ItemToDrawItemPos(KeptItemNo, KeptItemOffs, DrawOffs, DrawItemNo);
                ScrollTo(DrawItemNo >= 0 ? DrawItems[DrawItemNo]->Top + KeptDistance : 0, false);
            }
            UpdateControlPositions();
            // Appending either follows the end of the document or returns to the offset from
            // before the pass.
            if (Continue)
                ScrollTo(GetOptions().Contains(dvoScrollToEnd) ? DocumentHeight : ContinueScroll, false);
            // The saved selection is restored only while both ends still name existing items.
            if (KeepPosition && SelStart >= 0 && SelStart < ItemCount() && SelEnd < ItemCount())
                SetSelectionBoundsRaw(SelStart, SelStartOffs, SelEnd, SelEndOffs);
        }
    } catch (...) {
        FinishPass(ItemCount());
        throw;
    }
    FinishPass(ItemCount());
}

void TCustomDVFormattedData::FinishPass(int32_t Count)
{
    // A count of 0 gives -1, the same value that means nothing is formatted.
    LastFormattedItemNo = Count - 1;
    AfterDrawLinesFormatted(0, Count - 1, false);
}

void TCustomDVFormattedData::DiscardFormatting()
{
    DrawItems.Clear();
    ClearJumps();
    JumpCount = 0;
    LastFormattedItemNo = -1;
    // Pressed, captured and partly selected state point into the old layout, so they go with it.
    SetInteracting(&TInteraction::PressedJumpId, -1);
    SetInteracting(&TInteraction::CapturedItem, nullptr);
    SetInteracting(&TInteraction::PartialSelectedItem, nullptr);
    Selection.Reset();
    State &= ~(dvstMouseSelecting | dvstDrawHover);
}

void TCustomDVFormattedData::Clear()
{
    // The last reported checkpoint is dropped and the selection cleared before the base class
    // frees the items.
    SetInteracting(&TInteraction::LastReportedCP, nullptr);
    ClearSoftPageBreaks();
    Deselect(nullptr, false);
    DiscardFormatting();
    TCustomDVData::Clear();
}

void TCustomDVFormattedData::DeleteItems(int32_t StartNo, int32_t Count)
{
    // Deselecting first keeps the selection from naming items that are about to go.
    Deselect(nullptr, false);
    TCustomDVData::DeleteItems(StartNo, Count);
}

void TCustomDVFormattedData::MakeJumpsAbsolute()
{
    // Areas are stored against their owner's pieces; each pass recomputes from the piece plus that
    // owner's origin, so repeated calls don't add offsets twice. Areas with an out-of-range piece
    // keep their old rectangle.
    for (TDVJumpInfo& Jump : Jumps) {
        TCustomDVFormattedData* Owner = Jump.DVData ? Jump.DVData : this;
        if (Jump.DrawItemNo < 0 || Jump.DrawItemNo >= Owner->DrawItems.Count())
            continue;
        const TDVDrawLineInfo& Source = *Owner->DrawItems[Jump.DrawItemNo];
        const TPoint Origin = Owner->GetOriginPoint();
        Jump.Left = Source.Left + Origin.X;
        Jump.Top = Source.Top + Origin.Y;
        Jump.Width = Source.Width;
        Jump.Height = Source.Height;
    }
}

// ----- Partial reformatting -----

void TCustomDVFormattedData::ReformatDrawRange(int32_t FirstDrawNo, int32_t LastDrawNo, int32_t ItemDelta)
{
    // Partial reformatting always passes the adjust flag as true.
    FormatDrawLines(FirstDrawNo, LastDrawNo, true, ItemDelta);
}

void TCustomDVFormattedData::FormatDrawLines(int32_t FirstDrawNo, int32_t LastDrawNo, bool Flag,
                                             int32_t ItemDelta)
{
    TDVStyle* Style = GetDVStyle();
    TCanvas* FormatCanvas = GetFormatCanvas();
    if (!Style || !FormatCanvas)
        return;
    const int32_t Count = DrawItems.Count();
    // With no pieces or no items there is nothing to patch, so the whole document is laid out
    // again.
    if (Count == 0 || ItemCount() == 0) {
        FormatDocument(false, true, Flag, false, nullptr);
        return;
    }
    // Example: with 10 pieces, 12..3 clamps to 9..9.
    int32_t First = std::clamp(FirstDrawNo, 0, Count - 1);
    int32_t Last = std::clamp(LastDrawNo, First, Count - 1);
    const auto PieceItem = [&](int32_t i) { return DrawItems[i]->ItemNo; };
    // Whole paragraphs: back to the first piece of an item that starts one, forward over the pieces
    // of the last item and of the items (numbered as after the edit) that continue its paragraph.
    while (First > 0 && !(PieceItem(First) < ItemCount() && IsParaStart(PieceItem(First)) &&
                          PieceItem(First) != PieceItem(First - 1)))
        --First;
    while (Last + 1 < Count && PieceItem(Last + 1) == PieceItem(Last))
        ++Last;
    // Pieces after Last still hold item numbers from before the edit; adding ItemDelta gives
    // today's number (after 2 inserted items, piece item 7 is item 9), and the loop takes in items
    // until one starts a paragraph.
    while (Last + 1 < Count) {
        const int32_t NextItem = PieceItem(Last + 1) + ItemDelta;
        if (NextItem >= ItemCount() || IsParaStart(NextItem))
            break;
        const int32_t OldItem = PieceItem(Last + 1);
        while (Last + 1 < Count && PieceItem(Last + 1) == OldItem)
            ++Last;
    }
    // Deleted items can leave the first piece naming an item past the end.
    const int32_t FirstItemNo = std::min(PieceItem(First), ItemCount() - 1);
    // First item left untouched, in new numbering; ItemCount() when the range runs to the end.
    const int32_t NextItemNo = Last + 1 < Count ? PieceItem(Last + 1) + ItemDelta : ItemCount();
    const bool EndsDocument = NextItemNo >= ItemCount();
    const int32_t OldPieceCount = Last - First + 1;
    int32_t OldNextTop = 0;
    // The next untouched line's old top is the smallest top among its pieces; it measures how far
    // later lines must move.
    if (!EndsDocument) {
        int32_t LineFirst = 0, LineLast = 0;
        GetLineDrawItems(Last + 1, LineFirst, LineLast);
        OldNextTop = INT_MAX;
        for (int32_t i = LineFirst; i <= LineLast; ++i)
            OldNextTop = std::min(OldNextTop, DrawItems[i]->Top);
    }

    const TDVScreenAndDevice sad = GetScreenAndDevicePPI(*FormatCanvas);
    const int32_t TopMargin = ScaleToDeviceY(GetTopMargin(), sad);
    int32_t StartY = TopMargin;
    int32_t PrevExtra = 0;
    // Layout resumes under the previous line (external leading included), never above the top
    // margin, and carries that line's extra space below.
    if (First > 0) {
        int32_t LineFirst = 0, LineLast = 0;
        GetLineDrawItems(First - 1, LineFirst, LineLast);
        StartY = std::max(LineBottom(LineFirst, First - 1, *FormatCanvas), TopMargin);
        PrevExtra = DrawItems[First - 1]->ExtraSpaceBelow;
    }
    const int32_t OldTop = DrawItems[First]->Top;

    // Old pieces are freed in place so the formatter inserts at First; CompactFreed then drops
    // unused slots. No new pieces leaves NewLast at First-1.
    DrawItems.FreeRange(First, Last);
    TDVLineFormatter Formatter(*this, *Style, *FormatCanvas, sad, Flag, false, First);
    Formatter.StartAt(StartY, PrevExtra, FirstItemNo);
    Formatter.FormatItems(FirstItemNo, NextItemNo - 1);
    Formatter.FinishLastLine();
    const int32_t NewLast = Formatter.InsertIndex() - 1;
    DrawItems.CompactFreed();

    const int32_t VOffs = GetVOffs();
    // The repaint band spans the old and new top of the range down to the formatter's bottom, in
    // client coordinates, padded by 10 pixels.
    TRect Band = Rect(0, std::min(OldTop, First <= NewLast ? DrawItems[First]->Top : OldTop) - VOffs - 10,
                      GetWidth(), Formatter.Bottom() - VOffs + 10);
    int32_t NewDocumentHeight = DocumentHeight;
    if (EndsDocument) {
        NewDocumentHeight =
            ScaleToDeviceY(GetBottomMargin(), sad) + Formatter.Bottom() + Formatter.SpaceAfterLastParagraph();
    } else {
        // Example: the next line was at 300 and now starts at 320, so every later piece moves down
        // 20 and DocumentHeight grows by 20.
        const int32_t Delta = Formatter.NextLineTop(NextItemNo) - OldNextTop;
        const int32_t NewPieceCount = NewLast - First + 1;
        if (ItemDelta != 0 || NewPieceCount != OldPieceCount || Delta != 0) {
            for (int32_t i = NewLast + 1; i < DrawItems.Count(); ++i) {
                TDVDrawLineInfo& Later = *DrawItems[i];
                Later.Top += Delta;
                Later.ItemNo += ItemDelta;
                // Later pieces take the new item numbers, and the first piece of each item is
                // written back to it, unless items are shared.
                if (!SharesItems() && (i == 0 || DrawItems[i - 1]->ItemNo != Later.ItemNo))
                    GetItem(Later.ItemNo)->DrawItemNo = i;
            }
            // Everything below moved, so the band reaches the bottom of the control.
            Band.Bottom = std::max(Band.Bottom, GetHeight());
        }
        NewDocumentHeight = DocumentHeight + Delta;
    }
    if (NewDocumentHeight != DocumentHeight) {
        DocumentHeight = NewDocumentHeight;
        AdjustVScrollStep();
        const int32_t OldVOffs = GetVOffs();
        {
            TStateBitsScope Guard(State, dvstSettingAreaSize);
            SetDocumentAreaSize(GetAreaWidth(), DocumentHeight, false);
        }
        // If resizing moved the vertical offset, all of the control is stale, not only the band.
        if (GetVOffs() != OldVOffs)
            InvalidateControl();
    }
    UpdateControlPositions();
    // Pieces moved and were renumbered: the areas follow, so no click reaches a stale one.
    if (KeepsJumps())
        UpdateJumpsAfterRelayout(First, Last, NewLast);
    else
        ClearJumps();
    // Every item is formatted again, and the hook receives the new piece range.
    LastFormattedItemNo = ItemCount() - 1;
    InvalidateClientRect(Band);
    AfterDrawLinesFormatted(First, NewLast, true);
}

int32_t TCustomDVFormattedData::LineBottom(int32_t First, int32_t Last, TCanvas& Canvas)
{
    TDVStyle* Style = GetDVStyle();
    const bool ExternalLeading = (GetFlags() & dvflUseExternalLeading) != 0;
    // Gives INT_MIN for an empty range; leading is only added to text pieces, and the style
    // applied to the canvas changes its font.
    int32_t Bottom = INT_MIN;
    for (int32_t i = First; i <= Last; ++i) {
        const TDVDrawLineInfo& Piece = *DrawItems[i];
        int32_t PieceBottom = Piece.Top + Piece.Height;
        // A text piece's top includes the external leading its height leaves out.
        if (ExternalLeading && Style && IsTextPiece(i)) {
            const TCustomDVItemInfo* Item = GetItem(Piece.ItemNo);
            Style->ApplyStyle(Canvas, Item->StyleNo, GetParaBiDiMode(Item->ParaNo));
            TTextMetric Metrics;
            if (Canvas.GetTextMetrics(Metrics))
                PieceBottom += Metrics.tmExternalLeading;
        }
        Bottom = std::max(Bottom, PieceBottom);
    }
    return Bottom;
}

// ----- Minimum widths -----

namespace {

const TDVListLevel* ParagraphMarkerLevel(TCustomDVData& Data, int32_t ParaStart, TDVStyle* Style)
{
    // Null unless the paragraph starts with a list marker.
    const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(Data.GetItem(ParaStart));
    return Marker ? Marker->GetLevelInfo(Style) : nullptr;
}

} // namespace

int32_t TCustomDVFormattedData::ParagraphMinWidth(int32_t ParaStart, int32_t First, int32_t Last,
                                                  const TDVScreenAndDevice* sad, TCanvas& Canvas)
{
    TDVStyle* Style = GetDVStyle();
    if (!Style)
        return 0;
    const TParaInfo& Para = *Style->ParaStyles()->Items(GetItemPara(ParaStart));
    const TDVListLevel* Level = ParagraphMarkerLevel(*this, ParaStart, Style);
    const bool RightToLeft = GetParaBiDiMode(GetItemPara(ParaStart)) == dvbdRightToLeft;
    const auto Scaled = [&](int64_t Value) {
        // Clamping to ±2^30 before narrowing keeps large indent sums within int32.
        const int32_t Clamped = static_cast<int32_t>(std::clamp<int64_t>(Value, -(1 << 30), 1 << 30));
        return sad ? ScaleToDeviceX(Clamped, *sad) : Clamped;
    };
    // The indent of a line starting with item ItemNo.
    const auto Indent = [&](int32_t ItemNo) -> int64_t {
        // A list paragraph indents every line the same: the level's left indent, its first indent
        // if positive, and the paragraph indent on the side away from the marker (right for
        // left-to-right text).
        if (Level)
            return Scaled(int64_t{Level->LeftIndent()} + std::max(Level->FirstIndent(), 0) +
                          (RightToLeft ? Para.LeftIndent() : Para.RightIndent()));
        int64_t Value = int64_t{Para.LeftIndent()} + Para.RightIndent();
        const TCustomDVItemInfo* Item = GetItem(ItemNo);
        // Otherwise both indents apply, plus a positive first indent on the first line unless that
        // item is full width: left 10, right 10, first 20 give 40 there and 20 below.
        if (ItemNo == ParaStart && Para.FirstIndent() >= 1 && !Item->GetBoolProperty(dvbpFullWidth))
            Value += Para.FirstIndent();
        return Scaled(Value);
    };
    const auto ItemMinWidth = [&](int32_t ItemNo) -> int64_t {
        TCustomDVItemInfo* Item = GetItem(ItemNo);
        int64_t Width = Item->GetMinWidth(sad, &Canvas, this);
        // An item that follows a list marker in the same paragraph must also fit the marker.
        if (ItemNo > 0 && Item->ContinuesPara() && GetItem(ItemNo - 1)->StyleNo == dvsListMarker)
            Width += GetItem(ItemNo - 1)->GetMinWidth(sad, &Canvas, this);
        return Width;
    };

    int64_t Result = 0;
    // A no-wrap paragraph is one line: the sum of all widths, non-text items at their minimum and
    // text measured in its style, after all-caps, as UTF-16 for Unicode items.
    if (Para.Options().Contains(dvpaoNoWrap)) {
        int64_t Sum = Indent(First);
        for (int32_t ItemNo = First; ItemNo <= Last; ++ItemNo) {
            const TCustomDVItemInfo* Item = GetItem(ItemNo);
            if (Item->StyleNo < 0) {
                Sum += GetItem(ItemNo)->GetMinWidth(sad, &Canvas, this);
                continue;
            }
            Style->ApplyStyle(Canvas, Item->StyleNo, GetParaBiDiMode(Item->ParaNo));
            const std::string Text =
                ApplyAllCaps(GetItemText(ItemNo),
                             Style->TextStyles()->Items(Item->StyleNo)->StyleEx().Contains(dvfsAllCaps),
                             Item->ItemOptions);
            Sum += (Item->ItemOptions & dvioUnicode) ? Canvas.TextWidth(BytesToUtf16(Text))
                                                     : Canvas.TextWidth(std::string_view(Text));
        }
        Result = Sum;
    } else {
        // A wrapping paragraph needs its widest item plus the indent of the line that item could
        // open; items starting a new line take a fresh indent.
        int64_t LineIndent = Indent(First);
        for (int32_t ItemNo = First; ItemNo <= Last; ++ItemNo) {
            if (ItemNo > First && IsFromNewLine(ItemNo))
                LineIndent = Indent(ItemNo);
            Result = std::max(Result, LineIndent + ItemMinWidth(ItemNo));
        }
    }
    // The result is never negative and never above 2^30.
    return static_cast<int32_t>(std::clamp<int64_t>(Result, 0, 1 << 30));
}

int32_t TCustomDVFormattedData::GetMinWidthOfItems(int32_t First, int32_t Last, const TDVScreenAndDevice* sad,
                                                   TCanvas& Canvas)
{
    // Each paragraph run is measured from its real start item, since First may sit mid-paragraph;
    // an empty range gives 0.
    First = std::max(First, 0);
    Last = std::min(Last, ItemCount() - 1);
    int32_t Result = 0;
    for (int32_t Start = First; Start <= Last;) {
        int32_t End = Start;
        while (End + 1 <= Last && !IsParaStart(End + 1))
            ++End;
        Result = std::max(Result, ParagraphMinWidth(GetParaStartItem(Start), Start, End, sad, Canvas));
        Start = End + 1;
    }
    return Result;
}

int32_t TCustomDVFormattedData::GetMinWidthOfParas(int32_t First, int32_t Last, const TDVScreenAndDevice* sad,
                                                   TCanvas& Canvas)
{
    // Both ends are clamped to existing items and then widened to whole paragraphs.
    if (ItemCount() == 0 || Last < First)
        return 0;
    int32_t FirstNo = 0, LastNo = 0;
    ExpandToParas(std::clamp(First, 0, ItemCount() - 1), std::clamp(Last, 0, ItemCount() - 1), FirstNo,
                  LastNo);
    return GetMinWidthOfItems(FirstNo, LastNo, sad, Canvas);
}

int32_t TCustomDVFormattedData::GetParaMinWidth(int32_t ItemNo, const TDVScreenAndDevice* sad,
                                                TCanvas& Canvas)
{
    return GetMinWidthOfParas(ItemNo, ItemNo, sad, Canvas);
}

int32_t TCustomDVFormattedData::CalcParaMinWidth(int32_t ItemNo)
{
    TCanvas* Canvas = GetFormatCanvas();
    // A null scale measures in screen units.
    return Canvas ? GetParaMinWidth(ItemNo, nullptr, *Canvas) : 0;
}

int32_t TCustomDVFormattedData::CalcMinDocumentWidth(const TDVScreenAndDevice& Scale, TCanvas& Canvas)
{
    // Device scaling is skipped when both resolutions agree.
    return GetMinWidthOfParas(0, ItemCount() - 1, IsIdentity(Scale) ? nullptr : &Scale, Canvas);
}

// ----- Controls and hypertext areas -----

void TCustomDVFormattedData::UpdateControlPositions()
{
    // Nothing moves with dvflKeepControls set or when the owner has no child controls.
    if (GetFlags() & dvflKeepControls)
        return;
    TWinControl* Owner = GetOwnerControl();
    if (!Owner || Owner->ControlCount() == 0)
        return;
    const TPoint Origin = GetOriginPoint();
    const int32_t HOffs = GetHOffs();
    const int32_t VOffs = GetVOffs();
    for (int32_t i = 0; i < DrawItems.Count(); ++i) {
        const TDVDrawLineInfo& Piece = *DrawItems[i];
        if (auto* Item = dynamic_cast<TDVNonTextItemInfo*>(GetItem(Piece.ItemNo)))
            Item->PlaceAt(Piece.Left + Origin.X - HOffs, Piece.Top + Origin.Y, true, VOffs);
    }
}

void TCustomDVFormattedData::ClearJumps()
{
    Jumps.clear();
    // Area ids are about to change, so hover and pressed ids are dropped.
    SetInteracting(&TInteraction::HoverJumpId, -1);
    SetInteracting(&TInteraction::PressedJumpId, -1);
}

void TCustomDVFormattedData::BuildJumpsList(int32_t& JumpNo, TDVJumpList& List)
{
    // Ids continue the caller's counter; taking 5 in and returning 8 gives JumpCount 3, nested
    // areas included.
    const int32_t FirstId = JumpNo;
    MakeJumpAreas(0, DrawItems.Count() - 1, JumpNo, List);
    JumpCount = JumpNo - FirstId;
}

void TCustomDVFormattedData::MakeJumpAreas(int32_t FirstDrawNo, int32_t LastDrawNo, int32_t& NextId,
                                           TDVJumpList& List)
{
    TDVStyle* Style = GetDVStyle();
    if (!Style)
        return;
    int32_t LastJumpItem = -1;
    // Coordinates stay relative to this data's pieces until MakeJumpsAbsolute.
    for (int32_t i = FirstDrawNo; i <= LastDrawNo; ++i) {
        const TDVDrawLineInfo& Piece = *DrawItems[i];
        TCustomDVItemInfo* Item = GetItem(Piece.ItemNo);
        if (!Item->GetBoolPropertyForStyle(dvbsJump, Style)) {
            // Non-jump items may add areas of their own, once per item.
            if (Piece.ItemNo != LastJumpItem) {
                Item->BuildJumps(this, NextId, &List);
                LastJumpItem = Piece.ItemNo;
            }
            continue;
        }
        // Empty text pieces get no area.
        if (Item->StyleNo >= 0 && Piece.Length == 0)
            continue;
        // All pieces of one item are one hypertext area.
        if (Piece.ItemNo != LastJumpItem) {
            Item->JumpID = NextId++;
            LastJumpItem = Piece.ItemNo;
        }
        TDVJumpInfo Jump;
        Jump.DVData = this;
        Jump.Left = Piece.Left;
        Jump.Top = Piece.Top;
        Jump.Width = Piece.Width;
        Jump.Height = Piece.Height;
        Jump.Id = Item->JumpID;
        Jump.DrawItemNo = i;
        Jump.Cursor = Item->StyleNo >= 0 ? Style->TextStyles()->Items(Item->StyleNo)->JumpCursor()
                                         : Item->GetHypertextCursor(Style);
        List.push_back(Jump);
    }
}

void TCustomDVFormattedData::UpdateJumpsAfterRelayout(int32_t FirstDrawNo, int32_t OldLastDrawNo,
                                                      int32_t NewLastDrawNo)
{
    // Areas of nested documents (links in table cells) are numbered among the host's: the list is
    // made again.
    if (std::any_of(Jumps.begin(), Jumps.end(),
                    [this](const TDVJumpInfo& Jump) { return Jump.DVData != this; })) {
        // Only the full rebuild keeps all ids consistent, numbering from 0.
        Jumps.clear();
        int32_t NextId = 0;
        MakeJumpAreas(0, DrawItems.Count() - 1, NextId, Jumps);
        JumpCount = NextId;
        MakeJumpsAbsolute();
        return;
    }
    // The list as a rebuild from 0 would make it, without walking every piece: the areas before the
    // range stay, those of the range are made again, and the later ones move and are renumbered.
    const auto Before = std::partition_point(Jumps.begin(), Jumps.end(), [&](const TDVJumpInfo& Jump) {
        return Jump.DVData != this || Jump.DrawItemNo < FirstDrawNo;
    });
    const auto After = std::partition_point(Before, Jumps.end(), [&](const TDVJumpInfo& Jump) {
        return Jump.DVData == this && Jump.DrawItemNo <= OldLastDrawNo;
    });
    // New ids resume after the last kept one, or at 0.
    int32_t NextId = Before == Jumps.begin() ? 0 : std::prev(Before)->Id + 1;
    TDVJumpList Range;
    MakeJumpAreas(FirstDrawNo, NewLastDrawNo, NextId, Range);
    const int32_t PieceShift = NewLastDrawNo - OldLastDrawNo;
    int32_t PreviousOldId = INT_MIN;
    // Later areas move by the change in piece count and get consecutive ids, pieces sharing an old
    // id sharing a new one: after the range ends at 4, old ids 7, 7, 8 become 5, 5, 6 and
    // JumpCount is 7.
    for (auto Jump = After; Jump != Jumps.end(); ++Jump) {
        Jump->DrawItemNo += PieceShift;
        if (Jump->Id != PreviousOldId) {
            PreviousOldId = Jump->Id;
            ++NextId;
        }
        Jump->Id = NextId - 1;
        if (Jump->DVData == this)
            GetItem(DrawItems[Jump->DrawItemNo]->ItemNo)->JumpID = Jump->Id;
    }
    const auto Tail = Jumps.erase(Before, After);
    // The range's old areas are replaced by the new ones in place, keeping piece order.
    Jumps.insert(Tail, Range.begin(), Range.end());
    JumpCount = NextId;
    MakeJumpsAbsolute();
}
