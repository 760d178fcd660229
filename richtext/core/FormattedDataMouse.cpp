// Mouse gestures and hypertext hover of TCustomDVFormattedData.

#include <algorithm>

#include "platform/ui/Window.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"

// Returns the position of the matching area in Jumps, not its Id, or -1 when no area contains the
// point. Areas are tested in list order, so where two overlap the earlier one wins. MouseDown and
// MouseUp read Jumps[index].Id from the result.
int32_t TCustomDVFormattedData::FindJumpAt(int32_t X, int32_t Y) const
{
    for (size_t i = 0; i < Jumps.size(); ++i)
        if (Jumps[i].Contains(X, Y))
            return static_cast<int32_t>(i);
    return -1;
}

void TCustomDVFormattedData::RepaintJump(int32_t Id)
{
    TDVStyle* Style = GetDVStyle();
    // When the style asks for a full redraw, the whole control is invalidated and the rectangles
    // of the single areas are skipped.
    if (Style && Style->FullRedraw()) {
        InvalidateControl();
        return;
    }
    // Jump areas are kept in document coordinates. Subtracting the scroll offsets turns them into
    // client coordinates, and each side grows by 5 pixels. Example: Left 100, Width 40 and HOffs
    // 30 give client x from 65 to 115.
    const int32_t HOffs = GetHOffs();
    const int32_t VOffs = GetVOffs();
    // Every area with this Id is invalidated, so a jump made of several areas is repainted as a
    // whole.
    for (const TDVJumpInfo& Jump : Jumps)
        if (Jump.Id == Id)
            InvalidateClientRect(Rect(Jump.Left - HOffs - 5, Jump.Top - VOffs - 5,
                                      Jump.Left + Jump.Width - HOffs + 5,
                                      Jump.Top + Jump.Height - VOffs + 5));
}

void TCustomDVFormattedData::SetHoverJump(int32_t Id, const TDVJumpInfo* Area)
{
    // The old hover is undone first. The hover flag and HoverJumpId are cleared on each data that
    // owns an area of the old jump, then on this data, and the old areas are repainted.
    const int32_t Previous = HoveredJumpId();
    if (Previous != -1) {
        for (const TDVJumpInfo& Jump : Jumps)
            if (Jump.Id == Previous && Jump.DVData) {
                Jump.DVData->State &= ~dvstDrawHover;
                Jump.DVData->SetInteracting(&TInteraction::HoverJumpId, -1);
            }
        SetInteracting(&TInteraction::HoverJumpId, -1);
        RepaintJump(Previous);
    }
    // The new Id is stored before the mouse-move event fires, so handlers already see it; -1 means
    // no hover.
    SetInteracting(&TInteraction::HoverJumpId, Id);
    if (Id == -1) {
        DoDVMouseMove(-1);
        return;
    }
    // The event gets the Id shifted by FirstJumpNo: Id 2 with FirstJumpNo 10 reports 12. When
    // hover ends, -1 is passed unshifted.
    DoDVMouseMove(Id + FirstJumpNo);
    // The area's own data, when it has one, holds its draw item. Hover drawing is switched on only
    // when that item's style allows hover, and the range check skips a DrawItemNo that is out of
    // range.
    TCustomDVFormattedData* Owner = Area && Area->DVData ? Area->DVData : this;
    if (Area && Area->DrawItemNo >= 0 && Area->DrawItemNo < Owner->DrawItems.Count()) {
        const TCustomDVItemInfo* Item = Owner->GetItem(Owner->DrawItems[Area->DrawItemNo]->ItemNo);
        if (Item->GetBoolPropertyForStyle(dvbsHover, GetDVStyle())) {
            Owner->State |= dvstDrawHover;
            Owner->SetInteracting(&TInteraction::HoverJumpId, Id);
            RepaintJump(Id);
        }
    }
}

void TCustomDVFormattedData::SetHoverPiece(int32_t DrawItemNo)
{
    // The Id stays -1 for an out-of-range DrawItemNo, for an item without a jump, or for an item
    // whose style has no hover.
    int32_t Id = -1;
    if (DrawItemNo >= 0 && DrawItemNo < DrawItems.Count()) {
        const TCustomDVItemInfo* Item = GetItem(DrawItems[DrawItemNo]->ItemNo);
        if (Item->JumpID >= 0 && Item->GetBoolPropertyForStyle(dvbsHover, GetDVStyle()))
            Id = Item->JumpID;
    }
    const bool Drawn = (State & dvstDrawHover) != 0;
    // The method returns early only when both the stored Id and the drawn flag already agree. For
    // example, Id 3 stored while the flag is clear still leads to a repaint.
    if (Id == HoveredJumpId() && Drawn == (Id >= 0))
        return;
    SetInteracting(&TInteraction::HoverJumpId, Id);
    if (Id >= 0)
        State |= dvstDrawHover;
    else
        State &= ~dvstDrawHover;
    // Without hyperlink mode there are no jump areas to repaint one by one.
    InvalidateControl();
}

void TCustomDVFormattedData::ClearJumpHover()
{
    // Nothing happens without a current hover, so no mouse-move event is raised needlessly.
    if (HoveredJumpId() != -1)
        SetHoverJump(-1, nullptr);
}

void TCustomDVFormattedData::HitForSelection(int32_t X, int32_t Y, bool Clamp, int32_t& DrawItemNo,
                                             int32_t& Offs)
{
    // With Clamp set and clipping in force, the client point is held inside the client area, so a
    // drag outside still hits the nearest edge item. Example: width 300 turns X -20 into 0 and X
    // 400 into 299. The max with 0 keeps the range valid for a zero-sized control.
    if (Clamp && !(GetFlags() & dvflNoClipping)) {
        X = std::clamp(X, 0, std::max(GetWidth() - 1, 0));
        Y = std::clamp(Y, 0, std::max(GetHeight() - 1, 0));
    }
    FindDrawItemAtPoint(X + GetHOffs(), Y + GetVOffs(), false, DrawItemNo, Offs);
}

void TCustomDVFormattedData::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // All hit tests below use document coordinates, which are the client point plus the scroll
    // offsets.
    const int32_t DocX = X + GetHOffs();
    const int32_t DocY = Y + GetVOffs();
    const int32_t DrawItemNo = FindDrawItemStrict(DocX, DocY);
    int32_t ItemNo = -1;
    // A press on empty space removes any inplace editor and takes the focus.
    if (DrawItemNo < 0) {
        DestroyInplaceEditor();
        FocusControl();
    } else {
        const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
        ItemNo = Piece.ItemNo;
        TCustomDVItemInfo* Item = GetItem(ItemNo);
        // Pressing an item other than the partially selected one or the active sub-item drops the
        // partial selection.
        if (Item != PartialSelectedItem() && Item != GetActiveSubItem()) {
            DeselectPartial(nullptr);
            FocusControl();
        }
        // An inplace editor that the pressed item does not own is destroyed before the item sees
        // the press.
        if (TControl* Editor = GetInplaceEditor(); Editor && !Item->OwnsInplaceEditor(Editor)) {
            DestroyInplaceEditor();
            FocusControl();
        }
        // The item gets the point relative to the top-left of its piece: DocX 150 with Piece.Left
        // 120 gives 30.
        Item->MouseDown(Button, Shift, DocX - Piece.Left, DocY - Piece.Top, ItemNo, this);
    }
    // This is checked after the item has handled the press, because the item may have opened an
    // editor. The event and the tracking of pressed jumps run only when no editor exists.
    if (!GetInplaceEditor()) {
        if (IsDVMouseDownAssigned())
            DoDVMouseDown(Button, Shift, ItemNo, X, Y);
        if (Button == mbLeft) {
            const int32_t Jump = FindJumpAt(DocX, DocY);
            // The pressed jump is remembered by Id. MouseUp fires the jump only if the button is
            // released over the same Id.
            SetInteracting(&TInteraction::PressedJumpId,
                           Jump >= 0 ? Jumps[static_cast<size_t>(Jump)].Id : -1);
        }
    }
    // While an item holds the capture or an editor is open, the selection is placed at offset 1 of
    // the pressed draw item instead of following the mouse.
    if (CapturedItem() || GetInplaceEditor()) {
        if (DrawItemNo >= 0)
            Selection.Set(DrawItemNo, 1, DrawItemNo, 1);
    } else if (Button == mbLeft && !(State & dvstDblClickSelectedWord)) {
        const TDVOptions Options = GetOptions();
        // In single-click mode a plain left press raises the double-click event for the word under
        // the point.
        if (Options.Contains(dvoSingleClick) && IsDVDblClickAssigned()) {
            TCustomDVFormattedData* WordData = nullptr;
            int32_t WordItemNo = -1, WordOffs = 0, StyleNo = 0;
            std::string Word;
            if (GetWordAt(X, Y, WordData, WordItemNo, WordOffs, StyleNo, Word))
                DoDVDblClick(Word, StyleNo);
        }
        if (Options.Contains(dvoAllowSelection)) {
            DeselectPartial(nullptr);
            int32_t AnchorNo = -1, AnchorOffs = 0, EndNo = -1, EndOffs = 0;
            GetSelStartDrawPos(AnchorNo, AnchorOffs);
            HitForSelection(X, Y, false, EndNo, EndOffs);
            // Shift extends the selection from the current anchor. Without Shift, or with no
            // anchor, the anchor moves to the hit point and the selection collapses there.
            if (!Shift.Contains(ssShift) || AnchorNo < 0) {
                AnchorNo = EndNo;
                AnchorOffs = EndOffs;
            }
            Selection.Set(AnchorNo, AnchorOffs, EndNo, EndOffs);
            // Drag selection starts only when the point hit a draw item; MouseMove then moves the
            // end.
            if (EndNo >= 0)
                State |= dvstMouseSelecting;
        }
    }
    // This runs on every press, even when the selection did not change.
    AfterSelectionChanged();
    InvalidateControl();
}

void TCustomDVFormattedData::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // Any XOR figure is erased before the selection repaints, and it is drawn again at the new
    // point at the end.
    HideXorDrawing();
    const int32_t DocX = X + GetHOffs();
    const int32_t DocY = Y + GetVOffs();
    // While dragging, the hit point is clamped. The end is updated only when it moves to a new
    // position, which avoids a repaint on every small move.
    if (!CapturedItem() && (State & dvstMouseSelecting)) {
        int32_t EndNo = -1, EndOffs = 0;
        HitForSelection(X, Y, true, EndNo, EndOffs);
        if (EndNo >= 0 && (EndNo != Selection.SelEndNo || EndOffs != Selection.SelEndOffs)) {
            Selection.SelEndNo = EndNo;
            Selection.SelEndOffs = EndOffs;
            AfterSelectionChanged();
            InvalidateControl();
        }
    }
    bool OverJump = false;
    // Jump hover is tracked only when jumps are in use and no item holds the capture.
    if (!CapturedItem() && (GetFlags() & dvflUseJumps)) {
        const int32_t Jump = FindJumpAt(DocX, DocY);
        if (Jump >= 0) {
            OverJump = true;
            // The area is taken by value, so the pointer handed to SetHoverJump refers to this
            // local copy.
            const TDVJumpInfo Area = Jumps[static_cast<size_t>(Jump)];
            SetCursor(Area.Cursor);
            // Moving within one jump does not raise the hover events again.
            if (Area.Id != HoveredJumpId())
                SetHoverJump(Area.Id, &Area);
        } else if (HoveredJumpId() != -1) {
            SetHoverJump(-1, nullptr);
        }
    }
    if (!OverJump) {
        bool Handled = false;
        TCustomDVItemInfo* Item = CapturedItem();
        // A captured item is addressed relative to its first draw item, even when the pointer is
        // far from it.
        int32_t DrawItemNo = Item ? GetItemFirstDrawItem(GetItemNo(Item)) : FindDrawItemStrict(DocX, DocY);
        if (!Item && DrawItemNo >= 0)
            Item = GetItem(DrawItems[DrawItemNo]->ItemNo);
        if (Item && DrawItemNo >= 0) {
            const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
            Handled = Item->MouseMove(Shift, DocX - Piece.Left, DocY - Piece.Top, Piece.ItemNo, this);
        }
        // The cursor goes back to normal only when no item claimed the move.
        if (!Handled)
            SetCursor(GetNormalCursor());
    }
    // Draws the XOR figure at the new client point, which toggles its shown state.
    if (XorSlot())
        XorDrawingAt(X, Y);
}

void TCustomDVFormattedData::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // The check is taken before this release changes anything. If a selection existed, the release
    // neither focuses an item nor fires a jump.
    const bool HadSelection = SelectionExists(false, false);
    const int32_t DocX = X + GetHOffs();
    const int32_t DocY = Y + GetVOffs();
    if (!CapturedItem()) {
        // Clearing the flag lets the next press start a selection normally.
        State &= ~dvstDblClickSelectedWord;
        if ((State & dvstMouseSelecting) && Button == mbLeft) {
            int32_t EndNo = -1, EndOffs = 0;
            // The end is taken from the clamped release point, and finishing a drag raises
            // DoSelect once.
            HitForSelection(X, Y, true, EndNo, EndOffs);
            if (EndNo >= 0) {
                Selection.SelEndNo = EndNo;
                Selection.SelEndOffs = EndOffs;
            }
            State &= ~dvstMouseSelecting;
            AfterSelectionChanged();
            InvalidateControl();
            DoSelect();
        }
    }
    // With dvoRClickDeselects, a right click outside the selection collapses it to the clicked
    // point; a click inside leaves it as it is. This uses the non-strict hit test.
    if (Button == mbRight && GetOptions().Contains(dvoRClickDeselects)) {
        int32_t DrawItemNo = -1, Offs = 0;
        FindDrawItemAtPoint(DocX, DocY, false, DrawItemNo, Offs);
        if (DrawItemNo >= 0 && !Selection.Contains(DrawItemNo, Offs)) {
            Selection.Set(DrawItemNo, Offs, DrawItemNo, Offs);
            AfterSelectionChanged();
            RefreshControl();
            DoSelect();
        }
    }
    TCustomDVItemInfo* Item = CapturedItem();
    // Finds the target item the same way as MouseMove: the captured item first, otherwise the item
    // under the point.
    int32_t DrawItemNo = Item ? GetItemFirstDrawItem(GetItemNo(Item)) : FindDrawItemStrict(DocX, DocY);
    if (!Item && DrawItemNo >= 0)
        Item = GetItem(DrawItems[DrawItemNo]->ItemNo);
    const int32_t ItemNo = DrawItemNo >= 0 ? DrawItems[DrawItemNo]->ItemNo : -1;
    if (Item && DrawItemNo >= 0) {
        const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
        Item->MouseUp(Button, Shift, DocX - Piece.Left, DocY - Piece.Top, ItemNo, this);
    }
    // If an item holds the capture after handling the release, the focus change, the events and
    // the jump are all skipped.
    if (CapturedItem())
        return;
    // An item that allows focus is focused only when no selection existed before the release.
    if (!HadSelection && (Button == mbLeft || Button == mbRight) && Item &&
        Item->GetBoolPropertyForStyle(dvbsAllowsFocus, GetDVStyle()))
        SetFocusedItem(this, ItemNo);
    if (IsDVMouseUpAssigned())
        DoDVMouseUp(Button, Shift, ItemNo, X, Y);
    if (Button == mbRight && IsDVRightClickAssigned()) {
        TCustomDVFormattedData* WordData = nullptr;
        int32_t WordItemNo = -1, WordOffs = 0, StyleNo = 0;
        std::string Word;
        // The result of GetWordAt is not checked, so the right-click event fires even when no word
        // is found. Its coordinates are converted to screen coordinates.
        GetWordAt(X, Y, WordData, WordItemNo, WordOffs, StyleNo, Word);
        const TPoint Screen = ClientToScreen(TPoint{X, Y});
        DoDVRightClick(Word, StyleNo, Screen.X, Screen.Y);
    }
    // The pressed jump is cleared on every left release. The jump fires only over the same Id and
    // when no selection existed: a press on Id 4 released over Id 5 does nothing.
    if (const int32_t Pressed = Interacting(&TInteraction::PressedJumpId);
        Button == mbLeft && Pressed != -1) {
        SetInteracting(&TInteraction::PressedJumpId, -1);
        if (IsJumpAssigned() && !HadSelection) {
            const int32_t Jump = FindJumpAt(DocX, DocY);
            if (Jump >= 0 && Jumps[static_cast<size_t>(Jump)].Id == Pressed)
                DoJump(Pressed + FirstJumpNo);
        }
    }
}

void TCustomDVFormattedData::SelectWordAt(int32_t X, int32_t Y)
{
    TCustomDVFormattedData* WordData = nullptr;
    int32_t ItemNo = -1, Offs = 0, StyleNo = 0;
    std::string Word;
    if (!GetWordAt(X, Y, WordData, ItemNo, Offs, StyleNo, Word) || !WordData)
        return;
    // A negative StyleNo marks a non-text item, which is selected whole as offsets 0 to 1.
    if (StyleNo < 0) {
        WordData->SetSelectionBoundsRaw(ItemNo, 0, ItemNo, 1);
    } else {
        // Word holds bytes, and Unicode items use two bytes per character, so 10 bytes give a
        // length of 5.
        const bool TwoByte = (WordData->GetItemOptions(ItemNo) & dvioUnicode) != 0;
        const int32_t Length = static_cast<int32_t>(TwoByte ? Word.size() / 2 : Word.size());
        WordData->SetSelectionBoundsRaw(ItemNo, Offs, ItemNo, Offs + Length);
    }
    WordData->State &= ~dvstMouseSelecting;
    // This flag makes the following MouseDown keep the word selection instead of starting a new
    // one.
    WordData->State |= dvstDblClickSelectedWord;
    InvalidateControl();
    WordData->AfterSelectionChanged();
    WordData->DoSelect();
    DoDVDblClick(Word, StyleNo);
}

void TCustomDVFormattedData::DblClick()
{
    const TDVOptions Options = GetOptions();
    const bool SelectsWord = Options.Contains(dvoDblClickSelectsWord);
    // The method returns unless word selection is on or a handler exists. In single-click mode the
    // event already fired on the press.
    if (!SelectsWord && (Options.Contains(dvoSingleClick) || !IsDVDblClickAssigned()))
        return;
    TPoint Cursor;
    // DblClick gets no coordinates, so the system cursor position is read and converted to client
    // coordinates.
    GetCursorPos(Cursor);
    Cursor = ScreenToClient(Cursor);
    if (SelectsWord && Options.Contains(dvoAllowSelection)) {
        // SelectWordAt raises the double-click event itself.
        SelectWordAt(Cursor.X, Cursor.Y);
        return;
    }
    // This point is reached with word selection on but selection not allowed, where a handler may
    // still be missing.
    if (!IsDVDblClickAssigned())
        return;
    TCustomDVFormattedData* WordData = nullptr;
    int32_t ItemNo = -1, Offs = 0, StyleNo = 0;
    std::string Word;
    GetWordAt(Cursor.X, Cursor.Y, WordData, ItemNo, Offs, StyleNo, Word);
    DoDVDblClick(Word, StyleNo);
}

void TCustomDVFormattedData::CaptureMouseForItem(TCustomDVItemInfo* Item, int32_t& Left, int32_t& Top)
{
    SetInteracting(&TInteraction::CapturedItem, Item);
    // Left and Top stay 0 when Item is null or has no draw item, since GetItemCoords returns false
    // before writing them.
    Left = 0;
    Top = 0;
    if (Item)
        GetItemClientCoords(GetItemNo(Item), Left, Top);
}

void TCustomDVFormattedData::ForgetCapturedItem(TCustomDVItemInfo* Item)
{
    // The capture is cleared only when this item holds it, so a late release from another item
    // keeps the current capture.
    if (CapturedItem() == Item)
        SetInteracting(&TInteraction::CapturedItem, nullptr);
}
