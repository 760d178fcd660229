// The selection, scrolling into view, checkpoint visibility and XOR drawing of TCustomDVFormattedData.

#include <algorithm>

#include "platform/base/Stream.h"
#include "richtext/core/DVClipboardCopy.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"

// ----- Bounds -----

void TCustomDVFormattedData::GetDrawSelectionBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs,
                                                    int32_t& EndOffs, bool Normalize) const
{
    // Bounds are in draw-item numbers and offsets; GetSelectionBoundsEx maps them to items.
    Selection.GetBounds(StartNo, EndNo, StartOffs, EndOffs, Normalize);
}

void TCustomDVFormattedData::GetSelectionBoundsEx(int32_t& StartItemNo, int32_t& StartItemOffs,
                                                  int32_t& EndItemNo, int32_t& EndItemOffs,
                                                  bool Normalize) const
{
    int32_t StartNo, EndNo, StartOffs, EndOffs;
    GetDrawSelectionBounds(StartNo, EndNo, StartOffs, EndOffs, Normalize);
    // DrawItemToItemPos returns the offset before the item number.
    DrawItemToItemPos(StartNo, StartOffs, StartItemOffs, StartItemNo);
    DrawItemToItemPos(EndNo, EndOffs, EndItemOffs, EndItemNo);
}

void TCustomDVFormattedData::GetSelectionBounds(int32_t& StartItemNo, int32_t& StartItemOffs,
                                                int32_t& EndItemNo, int32_t& EndItemOffs,
                                                bool Normalize) const
{
    GetSelectionBoundsEx(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
}

void TCustomDVFormattedData::GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs,
                                               int32_t& EndNo, int32_t& EndOffs)
{
    if (!SelectionOnly) {
        // When the range is not limited to the selection, the base class gives the whole range.
        TCustomDVData::GetSelectionRange(SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
        return;
    }
    GetSelectionBoundsEx(StartNo, StartOffs, EndNo, EndOffs, true);
}

void TCustomDVFormattedData::SetSelectionBoundsRaw(int32_t StartItemNo, int32_t StartItemOffs,
                                                   int32_t EndItemNo, int32_t EndItemOffs)
{
    int32_t StartNo = -1, StartOffs = 0, EndNo = -1, EndOffs = 0;
    ItemToDrawItemPos(StartItemNo, StartItemOffs, StartOffs, StartNo);
    ItemToDrawItemPos(EndItemNo, EndItemOffs, EndOffs, EndNo);
    // If either end fails to map to a draw position, the selection is reset instead of being half
    // set.
    if (StartNo < 0 || EndNo < 0)
        Selection.Reset();
    else
        Selection.Set(StartNo, StartOffs, EndNo, EndOffs);
}

void TCustomDVFormattedData::MoveEndOffMarker(int32_t& ItemNo, int32_t& ItemOffs)
{
    // An end on a list marker moves to the start of the next item. A marker that is the last item
    // stays.
    if (ItemNo >= 0 && ItemNo + 1 < ItemCount() && GetItemStyle(ItemNo) == dvsListMarker) {
        ++ItemNo;
        ItemOffs = GetOffsBeforeItem(ItemNo);
    }
}

void TCustomDVFormattedData::SetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                                                int32_t EndItemOffs)
{
    // The editor and the partial selection are removed before the bounds are set, and the events
    // come after.
    DestroyInplaceEditor();
    DeselectPartial(nullptr);
    MoveEndOffMarker(StartItemNo, StartItemOffs);
    MoveEndOffMarker(EndItemNo, EndItemOffs);
    SetSelectionBoundsRaw(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
    AfterSelectionChanged();
    DoSelect();
}

void TCustomDVFormattedData::SelectAll()
{
    // Nothing is selected in an empty document or one that is not laid out.
    if (ItemCount() == 0 || DrawItems.Count() == 0)
        return;
    DestroyInplaceEditor();
    DeselectPartial(nullptr);
    const int32_t Last = DrawItems.Count() - 1;
    Selection.Set(0, GetOffsBeforeDrawItem(0), Last, GetOffsAfterDrawItem(Last));
    AfterSelectionChanged();
    DoSelect();
}

void TCustomDVFormattedData::Deselect(TCustomDVItemInfo* NewPartialItem, bool MakeEvent)
{
    // The scope object sets dvstDeselecting for the length of this call, so a nested Deselect from
    // DeselectPartial or DoSelect returns at once.
    if (State & dvstDeselecting)
        return;
    TStateBitsScope Deselecting(State, dvstDeselecting);
    State &= ~dvstMouseSelecting;
    Selection.Reset();
    FocusedItemNo = -1;
    DeselectPartial(NewPartialItem);
    if (MakeEvent)
        DoSelect();
}

bool TCustomDVFormattedData::SelectionExists(bool AllowReset, bool UsePartialSelected)
{
    // When a sub-data is active, it answers instead.
    if (auto* Sub = dynamic_cast<TCustomDVFormattedData*>(GetActiveSubData()); Sub && Sub != this)
        return Sub->SelectionExists(AllowReset, UsePartialSelected);
    // During a drag an empty selection is never reset.
    if (State & dvstMouseSelecting)
        AllowReset = false;
    TCustomDVItemInfo* Partial = PartialSelectedItem();
    if (UsePartialSelected && Partial && Partial->HasSubSelection())
        return true;
    if (Selection.SelStartNo < 0)
        return false;
    // A collapsed selection counts as none. With AllowReset it is then cleared fully and DoSelect
    // is raised.
    if (!Selection.IsEmpty())
        return true;
    if (AllowReset)
        Deselect(Partial, true);
    return false;
}

void TCustomDVFormattedData::GetSelStartDrawPos(int32_t& DrawItemNo, int32_t& DrawOffs) const
{
    // The start is the anchor, which shift-click extension in MouseDown keeps.
    DrawItemNo = Selection.SelStartNo;
    DrawOffs = Selection.SelStartOffs;
}

void TCustomDVFormattedData::SelectTextInItem(int32_t ItemNo, int32_t Offs, bool Backward, int32_t Length)
{
    if (ItemNo < 0 || ItemNo >= ItemCount())
        return;
    // A negative Length counts as 0, and the end is clamped to the item's end: Offs 5 and Length
    // 10 on an item ending at 12 give 12.
    const int32_t EndOffs = std::min(Offs + std::max(Length, 0), GetOffsAfterItem(ItemNo));
    // Backward places the anchor at the end, so the selection runs from EndOffs back to Offs.
    if (Backward)
        SetSelectionBoundsRaw(ItemNo, EndOffs, ItemNo, Offs);
    else
        SetSelectionBoundsRaw(ItemNo, Offs, ItemNo, EndOffs);
    int32_t StartNo, EndNo, StartDrawOffs, EndDrawOffs;
    GetDrawSelectionBounds(StartNo, EndNo, StartDrawOffs, EndDrawOffs, true);
    // Scrolls the first selected piece into view.
    if (StartNo >= 0) {
        const TDVDrawLineInfo& Piece = *DrawItems[StartNo];
        ShowRectangle(Piece.Left, Piece.Top, Piece.Width, Piece.Height);
    }
    InvalidateControl();
    AfterSelectionChanged();
    DoSelect();
}

void TCustomDVFormattedData::GetSearchStartPos(bool Down, int32_t& ItemNo, int32_t& Offs)
{
    // With a selection, the search goes on from its end, so a repeated search moves past the last
    // match.
    if (Selection.SelStartNo >= 0) {
        DrawItemToItemPos(Selection.SelEndNo, Selection.SelEndOffs, Offs, ItemNo);
    } else if (Down) {
        ItemNo = GetFirstVisibleItemNo();
        Offs = ItemNo >= 0 ? GetOffsBeforeItem(ItemNo) : 0;
    } else {
        ItemNo = GetLastVisibleItemNo();
        Offs = ItemNo >= 0 ? GetOffsAfterItem(ItemNo) + 1 : 0;
    }
    // With no usable position, the search starts at item 0.
    if (ItemNo < 0) {
        ItemNo = 0;
        Offs = 0;
    }
    // A start past the item's end would make a search read beyond its text.
    if (ItemNo < ItemCount())
        Offs = std::clamp(Offs, 0, GetOffsAfterItem(ItemNo));
}

void TCustomDVFormattedData::SetPartialSelectedItem(TCustomDVItemInfo* Item)
{
    if (Item == PartialSelectedItem())
        return;
    // The normal selection is cleared without an event, so one DoSelect reports the change.
    Deselect(Item, false);
    SetInteracting(&TInteraction::PartialSelectedItem, Item);
    DoSelect();
    PartialSelectionChanged();
}

void TCustomDVFormattedData::DeselectPartial(TCustomDVItemInfo* NewPartialItem)
{
    // The old item's sub-selection is cleared only when it is not the new partial item.
    if (TCustomDVItemInfo* Previous = PartialSelectedItem(); Previous && Previous != NewPartialItem) {
        SetInteracting(&TInteraction::PartialSelectedItem, nullptr);
        Previous->ClearSubSelection();
        PartialSelectionChanged();
    }
    // The sub-data is released only while the control is not being destroyed.
    if (!IsControlDestroying())
        ReleaseActiveSubData(NewPartialItem);
}

void TCustomDVFormattedData::FreeItem(TCustomDVItemInfo* Item, bool Clearing)
{
    // Stored capture and partial pointers are cleared before the base class frees the item, so
    // none of them points at it afterwards.
    if (Item == CapturedItem())
        SetInteracting(&TInteraction::CapturedItem, nullptr);
    if (Item == PartialSelectedItem())
        SetInteracting(&TInteraction::PartialSelectedItem, nullptr);
    TCustomDVData::FreeItem(Item, Clearing);
}

// ----- Scrolling into view and coordinates -----

void TCustomDVFormattedData::ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    const int32_t HOffs = GetHOffs();
    const int32_t ClientWidth = GetWidth();
    // When the rectangle sticks out on either side, its left edge is placed a quarter of the
    // client width in: Left 800 with width 400 scrolls to 700.
    if (Left < HOffs || Left + Width > HOffs + ClientWidth)
        HScrollTo(Left - ClientWidth / 4);
    const int32_t VOffs = GetVOffs();
    const int32_t VisibleBottom = VOffs + GetHeight();
    const int32_t Step = GetVSmallStep();
    const int32_t Bottom = Top + Height;
    // A rectangle that already covers nearly the whole visible band, from near its top to near its
    // bottom or past it, causes no vertical scroll.
    if (Bottom > VisibleBottom - 2 * Step && Top < VOffs + Step)
        return;
    // If the rectangle ends below the view, it is scrolled so its bottom lies one small step above
    // the lower edge: Bottom 1000, height 400 and step 10 give 610. If it starts above the view,
    // its top is aligned with the top edge.
    if (Bottom > VisibleBottom)
        ScrollTo(Bottom + Step - GetHeight(), true);
    else if (Top < VOffs)
        ScrollTo(Top, true);
}

bool TCustomDVFormattedData::GetItemCoords(int32_t ItemNo, int32_t& Left, int32_t& Top)
{
    // Returns false for an item with no draw item.
    const int32_t DrawItemNo = GetItemFirstDrawItem(ItemNo);
    if (DrawItemNo < 0)
        return false;
    Left = DrawItems[DrawItemNo]->Left;
    Top = DrawItems[DrawItemNo]->Top;
    return true;
}

bool TCustomDVFormattedData::GetItemClientCoords(int32_t ItemNo, int32_t& Left, int32_t& Top)
{
    if (!GetItemCoords(ItemNo, Left, Top))
        return false;
    Left -= GetHOffs();
    Top -= GetVOffs();
    return true;
}

// ----- Checkpoint visibility -----

void TCustomDVFormattedData::UpdateCheckpointVisibility()
{
    const TCPEventKind Kind = GetCPEventKind();
    // Works only when a checkpoint event kind is set and a handler is assigned.
    if (Kind == cpeNone || !IsCheckpointVisibleAssigned())
        return;
    const int32_t BandTop = GetVOffs();
    const int32_t BandBottom = BandTop + GetHeight();
    UpdateCheckpointItemNos();
    const auto Report = [&](TDVCPInfo* CP) {
        // A checkpoint equal to the one last reported raises no event, so scrolling within one
        // checkpoint stays quiet.
        if (CP == Interacting(&TInteraction::LastReportedCP))
            return;
        SetInteracting(&TInteraction::LastReportedCP, CP);
        DoCheckpointVisible(CP);
    };
    const auto YOf = [&](const TDVCPInfo* CP) {
        const int32_t DrawItemNo = GetItemFirstDrawItem(CP->CPItemNo);
        // A checkpoint whose item has no draw item yields -1 and is skipped.
        return DrawItemNo < 0 ? -1 : DrawItems[DrawItemNo]->Top;
    };
    // The first counting checkpoint at or below the band's top, and the counting one before it.
    TDVCPInfo* Found = nullptr;
    TDVCPInfo* Before = nullptr;
    int32_t FoundY = 0;
    for (TDVCPInfo* CP = FirstCheckpoint; CP; CP = CP->CPNext) {
        // Only checkpoints that raise events and have an item count; those above the band are
        // remembered in Before.
        if (!CP->CPRaiseEvent || !CP->CPItem)
            continue;
        const int32_t Y = YOf(CP);
        if (Y < 0)
            continue;
        if (Y >= BandTop) {
            Found = CP;
            FoundY = Y;
            break;
        }
        Before = CP;
    }
    // The pending checkpoint has no item and sits at the document's end. It counts as visible when
    // DocumentHeight lies in the band.
    TDVCPInfo* Trailing = PendingCheckpoint && PendingCheckpoint->CPRaiseEvent ? PendingCheckpoint : nullptr;
    const bool TrailingVisible = Trailing && DocumentHeight >= BandTop && DocumentHeight <= BandBottom;

    // In when-visible mode only a checkpoint inside the band is reported. Otherwise null is
    // reported once, to clear an earlier report.
    if (Kind == cpeWhenVisible) {
        if (Found && FoundY <= BandBottom)
            Report(Found);
        else if (!Found && TrailingVisible)
            Report(Trailing);
        else if (Interacting(&TInteraction::LastReportedCP))
            Report(nullptr);
        return;
    }
    // In the other mode, the found checkpoint is reported when it is in the band. Otherwise the
    // last counting one above the band is reported, which may be null.
    if (Found)
        Report(FoundY <= BandBottom ? Found : Before);
    else if (TrailingVisible)
        Report(Trailing);
    else if (Before)
        Report(Before);
}

// ----- XOR drawing -----

std::unique_ptr<TDVXorDrawing> TCustomDVFormattedData::BeginXorDrawing(TDVXorDrawProc Proc,
                                                                       std::weak_ptr<const void> Owner)
{
    // The old figure is hidden and the old slot loses its DVData. The new slot is owned by the
    // interaction state, and the returned registration reaches it through FSlot.
    HideXorDrawing();
    std::shared_ptr<TDVXorDrawing::TSlot>& Slot = Interaction().XorSlot;
    if (Slot)
        Slot->DVData = nullptr;
    Slot = std::make_shared<TDVXorDrawing::TSlot>();
    Slot->Proc = std::move(Proc);
    Slot->Owner = std::move(Owner);
    Slot->DVData = this;
    return std::unique_ptr<TDVXorDrawing>(new TDVXorDrawing(Slot));
}

void TCustomDVFormattedData::EndXorDrawing(const TDVXorDrawing& Registration)
{
    // Only the current registration can end the drawing; older ones are ignored.
    if (!IsXorDrawingProc(Registration))
        return;
    // The figure is not erased while the control is being destroyed.
    if (!IsControlDestroying())
        HideXorDrawing();
    FInteraction->XorSlot->DVData = nullptr;
    FInteraction->XorSlot.reset();
}

bool TCustomDVFormattedData::IsXorDrawingProc(const TDVXorDrawing& Registration) const
{
    TDVXorDrawing::TSlot* Slot = XorSlot();
    // A registration matches only while its FSlot still leads to the current slot.
    return Slot && Registration.FSlot.lock().get() == Slot;
}

void TCustomDVFormattedData::XorDrawingAt(int32_t X, int32_t Y)
{
    if (!XorSlot() || !XorSlot()->Proc)
        return;
    // The owner of the procedure may be gone: then nothing is drawn any more.
    std::shared_ptr<const void> Owner = XorSlot()->Owner.lock();
    if (!Owner)
        return;
    // The procedure may end the registration; the slot lives until it returns.
    const std::shared_ptr<TDVXorDrawing::TSlot> Slot = FInteraction->XorSlot;
    // Drawing the same XOR figure twice erases it, so each call flips Shown. HideXorDrawing draws
    // again at the stored position to erase.
    Slot->Proc(*this, X, Y);
    Slot->Shown = !Slot->Shown;
    Slot->Position = TPoint{X, Y};
    Slot->HasPosition = true;
}

void TCustomDVFormattedData::HideXorDrawing()
{
    if (const TDVXorDrawing::TSlot* Slot = XorSlot(); Slot && Slot->Shown)
        XorDrawingAt(Slot->Position.X, Slot->Position.Y);
}

void TCustomDVFormattedData::ShowXorDrawing()
{
    // Showing needs a position from an earlier drawing.
    if (const TDVXorDrawing::TSlot* Slot = XorSlot(); Slot && !Slot->Shown && Slot->HasPosition)
        XorDrawingAt(Slot->Position.X, Slot->Position.Y);
}

// ----- Copying -----

bool TCustomDVFormattedData::GetSelTextInto(bool Unicode, std::string& Text)
{
    TMemoryStream Stream;
    // The selection is written as text into a memory stream; on failure Text is left unchanged.
    if (!WriteTextToStream(Stream, std::string(), 80, true, true, Unicode, true))
        return false;
    Text = Stream.Bytes();
    return true;
}

std::string TCustomDVFormattedData::GetSelText(bool Unicode)
{
    std::string Text;
    GetSelTextInto(Unicode, Text);
    return Text;
}

bool TCustomDVFormattedData::SelectionCoversOneNonTextItem(int32_t& ItemNo)
{
    // ItemNo is -1 unless exactly one non-text item is selected whole.
    ItemNo = -1;
    if (Selection.IsEmpty())
        return false;
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    GetSelectionBoundsEx(StartNo, StartOffs, EndNo, EndOffs, true);
    if (StartNo < 0 || EndNo < 0)
        return false;
    // The end of the item before and the start of the item after count as the item's edges.
    if (StartNo < EndNo && StartOffs == GetOffsAfterItem(StartNo)) {
        ++StartNo;
        StartOffs = GetOffsBeforeItem(StartNo);
    }
    if (EndNo > StartNo && EndOffs == GetOffsBeforeItem(EndNo)) {
        --EndNo;
        EndOffs = GetOffsAfterItem(EndNo);
    }
    // A non-text item spans offsets 0 to 1. For example, a selection from the end of text item 3
    // to the start of item 5, with image item 4 between them, narrows to item 4 from 0 to 1.
    if (StartNo != EndNo || GetItemStyle(StartNo) >= 0 || StartOffs != 0 || EndOffs != 1)
        return false;
    ItemNo = StartNo;
    return true;
}

TGraphic* TCustomDVFormattedData::GetSelectedImage()
{
    int32_t ItemNo = -1;
    return SelectionCoversOneNonTextItem(ItemNo) ? GetItem(ItemNo)->GetImage() : nullptr;
}

bool TCustomDVFormattedData::Copy(TColor Color, TDVBackground* Background)
{
    // An active sub-data copies its own selection, with no color and no background.
    if (auto* Sub = dynamic_cast<TCustomDVFormattedData*>(GetActiveSubData()); Sub && Sub != this)
        return Sub->Copy(clNone, nullptr);
    // When a partial item exists and the main selection is empty, its sub-selection is copied if
    // it yields content; otherwise the normal copy runs.
    if (TCustomDVItemInfo* Partial = PartialSelectedItem(); Partial && Selection.IsEmpty())
        if (std::unique_ptr<TCustomDVData> Inside = Partial->CopySubSelection())
            return TDVClipboardCopy(*this, *Inside).Copy(Color);
    return TDVClipboardCopy(*this).Copy(Color);
}

bool TCustomDVFormattedData::CopyText()
{
    return TDVClipboardCopy(*this).CopyText();
}

bool TCustomDVFormattedData::CopyTextW()
{
    return TDVClipboardCopy(*this).CopyTextW();
}

bool TCustomDVFormattedData::CopyImage()
{
    return TDVClipboardCopy(*this).CopyImage();
}

void TCustomDVFormattedData::UpdateStyleIndices(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                                                const TDVIntegerList& ListMap)
{
    // The maps are passed on only while an inplace editor exists, and only to the active sub-data.
    if (!GetInplaceEditor())
        return;
    if (auto* Sub = dynamic_cast<TCustomDVFormattedData*>(GetActiveSubData()); Sub && Sub != this)
        Sub->UpdateStyleIndices(TextMap, ParaMap, ListMap);
}
