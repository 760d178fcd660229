// The caret of the editing data: its stops, showing it, moving it by keys, keyboard selection,
// hyperlink mode and search support.

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Caret.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/support/DocViewError.h"
#include "richtext/support/LineBreak.h"
#include "richtext/support/UnicodeText.h"

namespace {

// Stands for "not chosen yet" while the stops are built.
constexpr int32_t NoCaretStop = 100000;
// The editor's caret: one pixel wide, never taller than this.
constexpr int32_t CaretWidth = 1;
// UpdateCaret makes the caret two pixels taller than its piece and clamps it to this; a 20-pixel
// piece gets a 22-pixel caret.
constexpr int32_t MaxCaretHeight = 1000;
// A hint past every piece's end: the end stop.
constexpr int32_t HintAtEnd = INT_MAX;

// True for a UTF-16 low surrogate or a combining mark. The stop builders put no caret stop before
// such a unit, so the caret never lands inside a surrogate pair or between a base character and
// its mark.
bool ContinuesCharacter(char16_t Ch)
{
    return (Ch >= 0xDC00 && Ch <= 0xDFFF) || GetLineBreakClass(Ch) == lbCM;
}

} // namespace

// ----- Where the caret is -----

TDVCharPos* TDVEditDVData::CaretStop() const
{
    // No caret is reported for a negative piece or stop index, and also for the NoCaretStop value
    // left by BuildCaretPositions, since that index lies past the list.
    if (CaretDrawItemNo < 0 || CaretCharPos < 0 || CaretCharPos >= CharPositions->Count())
        return nullptr;
    // Items may have changed since the pieces were formatted.
    TDVCharPos* Stop = CharPositions->Items(CaretCharPos);
    if (Stop->DrawItemNo < 0 || Stop->DrawItemNo >= DrawItems.Count() ||
        DrawItems[Stop->DrawItemNo]->ItemNo >= ItemCount())
        return nullptr;
    return Stop;
}

// Does nothing when items exist or no style is attached. Otherwise it formats the new item at once
// so that piece 0 exists for the caret.
void TDVEditDVData::EnsureItemExists()
{
    if (ItemCount() > 0 || !GetDVStyle())
        return;
    AddTextItem("", FCurTextStyleNo, FCurParaStyleNo);
    FormatDocument(false, true, true, false, nullptr);
    if (DrawItems.Count() > 0) {
        CaretDrawItemNo = 0;
        BuildCaretPositions(-1);
        // Index 0 is the line's first stop, whatever the build picked.
        CaretCharPos = 0;
    }
}

// A partially selected item comes first, then an active sub-item, and only then the caret's piece.
// The answer is -1 when that piece or its item is gone.
int32_t TDVEditDVData::GetCaretItemNo()
{
    EnsureItemExists();
    if (TCustomDVItemInfo* Partial = PartialSelectedItem())
        return GetItemNo(Partial);
    if (TCustomDVItemInfo* Sub = GetActiveSubItem())
        return GetItemNo(Sub);
    if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems.Count() ||
        DrawItems[CaretDrawItemNo]->ItemNo >= ItemCount())
        return -1;
    return DrawItems[CaretDrawItemNo]->ItemNo;
}

int32_t TDVEditDVData::GetCaretItemOffs()
{
    EnsureItemExists();
    // Inside a partially selected item the caret counts as after it.
    if (PartialSelectedItem())
        return 1;
    const TDVCharPos* Stop = CaretStop();
    if (!Stop)
        return -1;
    // For an object the stop offset already is the item offset (0 before, 1 after).
    if (!IsTextPiece(Stop->DrawItemNo))
        return Stop->Offset;
    // A text stop offset counts from 1 at the piece's first character. With a piece starting at
    // item character 11 and a stop offset of 3, the item offset is 11 + 3 - 1 = 13.
    return DrawItems[Stop->DrawItemNo]->Offs + Stop->Offset - 1;
}

// ----- Building the stops -----

bool TDVEditDVData::SkipMarkerDrawItem(int32_t& DrawItemNo, int32_t& DrawOffs, bool Backwards)
{
    // Returns false, changing nothing, when the piece is not a list marker. Otherwise it goes to
    // the previous piece's end when moving backwards, or to the next piece's start. A backward
    // move from piece 0 goes forward instead. The answer is true even when no neighbour exists and
    // the position stays.
    if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count() ||
        GetItemStyle(DrawItems[DrawItemNo]->ItemNo) != dvsListMarker)
        return false;
    if (Backwards && DrawItemNo > 0) {
        --DrawItemNo;
        DrawOffs = GetOffsAfterDrawItem(DrawItemNo);
    } else if (DrawItemNo + 1 < DrawItems.Count()) {
        ++DrawItemNo;
        DrawOffs = GetOffsBeforeDrawItem(DrawItemNo);
    }
    return true;
}

// Stops cover the caret's whole screen line, in line order. Caret keys step through their indices,
// so Home is index 0 and End is the last index. Building clears the stale mark, because the stops
// now match the pieces.
void TDVEditDVData::BuildCaretPositions(int32_t Hint)
{
    CharPositions->Clear();
    FStopsStale = false;
    if (CaretDrawItemNo < 0)
        return;
    // A caret piece past the formatted pieces drops the caret altogether.
    if (CaretDrawItemNo >= DrawItems.Count()) {
        CaretDrawItemNo = -1;
        CaretCharPos = -1;
        return;
    }
    // Stays unchanged unless a stop claims the caret for Hint.
    CaretCharPos = NoCaretStop;
    int32_t First = 0, Last = 0;
    GetLineDrawItems(CaretDrawItemNo, First, Last);
    // A marker leading a longer line gets no stops. A caret on it moves to the next piece's start.
    // A marker alone on its line is kept, since First equals Last.
    if (First < Last && GetItemStyle(DrawItems[First]->ItemNo) == dvsListMarker) {
        if (CaretDrawItemNo == First) {
            CaretDrawItemNo = First + 1;
            Hint = -1;
        }
        ++First;
    }
    // Text placed in display order gets its stops from the right-to-left aware builder. Every
    // other piece falls back to the plain one.
    for (int32_t DrawItemNo = First; DrawItemNo <= Last; ++DrawItemNo)
        if (!AddBiDiCaretStops(DrawItemNo, DrawItemNo == First, Hint))
            AddPlainCaretStops(DrawItemNo, DrawItemNo == First, Hint);
    // If the caret's piece added no stop at all, CaretCharPos stays NoCaretStop and CaretStop
    // reports no caret.
    if (CaretCharPos == NoCaretStop) {
        // A hint the piece has no stop for: its last stop.
        for (int32_t i = CharPositions->Count() - 1; i >= 0; --i)
            if (CharPositions->Items(i)->DrawItemNo == CaretDrawItemNo) {
                CaretCharPos = i;
                break;
            }
    }
}

int32_t TDVEditDVData::AddCaretStop(int32_t DrawItemNo, int32_t X, int32_t Offset, int32_t Adjust)
{
    TDVCharPos* Stop = CharPositions->Add();
    Stop->X = X;
    Stop->DrawItemNo = DrawItemNo;
    Stop->Offset = Offset;
    Stop->Adjust = Adjust;
    return CharPositions->Count() - 1;
}

// For the caret's own text piece, the end stop wins when the piece is empty or Hint reaches its
// length. With length 5, hint 5 takes the end, while hint 4 takes the stop before the fifth
// character. An object's end wins for any hint of 0 or more. Because a piece that is not first in
// its line gets no leading stop, a start-of-piece hint resolves to the end stop of the piece
// before it.
bool TDVEditDVData::EndStopTakesCaret(int32_t DrawItemNo, int32_t Hint) const
{
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    if (DrawItemNo == CaretDrawItemNo)
        return IsTextPiece(DrawItemNo) ? Piece.Length == 0 || Hint >= Piece.Length : Hint >= 0;
    // The caret's piece continues this one's line: the place between them is this piece's end.
    return DrawItemNo + 1 == CaretDrawItemNo && Hint <= 0 && !DrawItems[CaretDrawItemNo]->FromNewLine;
}

// Adjust shifts the drawn caret by Adjust - 1 pixels from X. So 1 draws it at X, 2 one pixel right
// and 0 one pixel left.
void TDVEditDVData::AddPlainCaretStops(int32_t DrawItemNo, bool FirstInLine, int32_t Hint)
{
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    const TCustomDVItemInfo* Item = GetItem(Piece.ItemNo);
    const bool IsText = Item->StyleNo >= 0;
    const bool RightToLeft = GetParaBiDiMode(Item->ParaNo) == dvbdRightToLeft;
    const bool IsCaretPiece = DrawItemNo == CaretDrawItemNo;

    const bool EmptyText = IsText && Piece.Length == 0;
    // Empty text gets no leading stop; its single end stop has offset 1.
    if (FirstInLine && !EmptyText) {
        // In a right-to-left paragraph an object's logical start is its right edge.
        const bool Mirrored = !IsText && RightToLeft;
        const int32_t Index = AddCaretStop(DrawItemNo, Mirrored ? Piece.Left + Piece.Width : Piece.Left,
                                           IsText ? 1 : 0, Mirrored ? 2 : 1);
        if (IsCaretPiece && Hint <= 0)
            CaretCharPos = Index;
    }
    if (IsText && Piece.Length > 1) {
        TCanvas* Canvas = GetFormatCanvas();
        std::vector<int32_t> Bounds;
        // Without a format canvas the boundaries stay empty, and every inner stop falls on the
        // piece's left edge.
        if (Canvas)
            GetPieceBoundaries(*Canvas, DrawItemNo, Bounds);
        const std::u16string Wide = PieceCharacters(DrawItemNo);
        for (int32_t k = 1; k < Piece.Length; ++k) {
            if (k < static_cast<int32_t>(Wide.size()) && ContinuesCharacter(Wide[static_cast<size_t>(k)]))
                continue;
            const int32_t X = Piece.Left + (k < static_cast<int32_t>(Bounds.size()) ? Bounds[k] : 0);
            // Stop offset k + 1 is the place before the piece's (k + 1)-th character, and hint k
            // selects it.
            const int32_t Index = AddCaretStop(DrawItemNo, X, k + 1, 1);
            if (IsCaretPiece && Hint == k)
                CaretCharPos = Index;
        }
    }
    // An object ends at offset 1. A right-to-left paragraph puts that end at its left edge.
    const int32_t EndOffset = IsText ? Piece.Length + 1 : 1;
    const int32_t EndX = !IsText && RightToLeft ? Piece.Left : Piece.Left + Piece.Width;
    const int32_t EndAdjust = IsText || RightToLeft ? 1 : 2;
    const int32_t Index = AddCaretStop(DrawItemNo, EndX, EndOffset, EndAdjust);
    if (EndStopTakesCaret(DrawItemNo, Hint))
        CaretCharPos = Index;
}

bool TDVEditDVData::AddBiDiCaretStops(int32_t DrawItemNo, bool FirstInLine, int32_t Hint)
{
    // Text the pieces place character by character in display order (a right-to-left paragraph's, or
    // text holding right-to-left characters): every stop, the ends included, lies where that placement
    // puts it, so a logical end may be the piece's left edge.
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    // An empty text piece, a non-text piece, a missing canvas or a boundary count other than
    // Length + 1 hands the piece to the plain builder.
    if (!IsTextPiece(DrawItemNo) || Piece.Length == 0)
        return false;
    TCanvas* Canvas = GetFormatCanvas();
    std::vector<int32_t> Bounds;
    if (!Canvas || !GetPieceBoundaries(*Canvas, DrawItemNo, Bounds) ||
        static_cast<int32_t>(Bounds.size()) != Piece.Length + 1)
        return false;
    const bool IsCaretPiece = DrawItemNo == CaretDrawItemNo;
    const std::u16string Wide = PieceCharacters(DrawItemNo);
    // The start stop (k = 0) is added only for the line's first piece, as in the plain builder.
    // Boundary k gives the X of stop offset k + 1, with no adjustment.
    for (int32_t k = FirstInLine ? 0 : 1; k <= Piece.Length; ++k) {
        if (k > 0 && k < static_cast<int32_t>(Wide.size()) &&
            ContinuesCharacter(Wide[static_cast<size_t>(k)]))
            continue;
        const int32_t Index = AddCaretStop(DrawItemNo, Piece.Left + Bounds[static_cast<size_t>(k)], k + 1, 0);
        const bool Takes = k == Piece.Length ? EndStopTakesCaret(DrawItemNo, Hint)
                                             : IsCaretPiece && (k == 0 ? Hint <= 0 : Hint == k);
        if (Takes)
            CaretCharPos = Index;
    }
    return true;
}

std::u16string TDVEditDVData::PieceCharacters(int32_t DrawItemNo)
{
    // For 8-bit items the answer is empty, so no stop is skipped in them.
    if (!(GetItem(DrawItems[DrawItemNo]->ItemNo)->ItemOptions & dvioUnicode))
        return {};
    return BytesToUtf16(DrawItems.GetDrawItemText(DrawItemNo, *this));
}

// ----- Placing the caret -----

void TDVEditDVData::MoveCaretToDrawPos(int32_t DrawItemNo, int32_t DrawOffs)
{
    // A position outside the pieces removes the caret and its stops.
    if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count()) {
        CharPositions->Clear();
        CaretDrawItemNo = -1;
        CaretCharPos = -1;
        return;
    }
    SkipMarkerDrawItem(DrawItemNo, DrawOffs, false);
    // A stop of the caret's line needs no rebuilding.
    if (!FStopsStale && CaretStop()) {
        for (int32_t i = 0; i < CharPositions->Count(); ++i) {
            const TDVCharPos& Stop = *CharPositions->Items(i);
            if (Stop.DrawItemNo == DrawItemNo && Stop.Offset == DrawOffs) {
                CaretDrawItemNo = DrawItemNo;
                CaretCharPos = i;
                return;
            }
        }
    }
    CaretDrawItemNo = DrawItemNo;
    // Text offsets are 1-based, so DrawOffs 4 becomes hint 3, which selects stop offset 4. For an
    // object, offset 0 asks for its start and anything else for its end.
    if (IsTextPiece(DrawItemNo))
        BuildCaretPositions(DrawOffs - 1);
    else
        BuildCaretPositions(DrawOffs <= 0 ? -1 : HintAtEnd);
    // The chosen stop may belong to the previous piece when the position is a piece start inside a
    // line.
    if (TDVCharPos* Stop = CaretStop())
        CaretDrawItemNo = Stop->DrawItemNo;
}

void TDVEditDVData::SetCaretAtDrawPos(int32_t DrawItemNo, int32_t DrawOffs)
{
    MoveCaretToDrawPos(DrawItemNo, DrawOffs);
    UpdateCaret(true);
}

void TDVEditDVData::CaretToItemPos(int32_t ItemNo, int32_t Offs)
{
    int32_t DrawOffs = 0, DrawItemNo = -1;
    ItemToDrawItemPos(ItemNo, Offs, DrawOffs, DrawItemNo);
    if (DrawItemNo >= 0)
        MoveCaretToDrawPos(DrawItemNo, DrawOffs);
}

void TDVEditDVData::SetCaretAtItem(int32_t ItemNo, int32_t Offset, bool ApplyPara)
{
    CaretToItemPos(ItemNo, Offset);
    UpdateCaret(true);
    // With ApplyPara, the paragraph is changed only if one of its items differs from
    // CurParaStyleNo. The change is recorded through SetParaNoRange.
    if (!ApplyPara || ItemNo < 0 || ItemNo >= ItemCount())
        return;
    int32_t First = 0, Last = 0;
    ExpandToParas(ItemNo, ItemNo, First, Last);
    bool Differs = false;
    for (int32_t i = First; i <= Last; ++i)
        Differs = Differs || GetItemPara(i) != FCurParaStyleNo;
    if (!Differs)
        return;
    bool WidthChanged = false;
    SetParaNoRange(First, Last, FCurParaStyleNo, WidthChanged);
    ReformatAfterEdit(WidthChanged, GetItemFirstDrawItem(First), GetItemFirstDrawItem(Last), 0);
    // The reformat replaced the pieces, so the caret is placed again from the item position.
    CaretToItemPos(ItemNo, Offset);
    UpdateCaret(true);
}

void TDVEditDVData::ResetCaretAfterError()
{
    // Clearing the caret first keeps MoveCaretToDrawPos from reusing old stops, and it rebuilds
    // them at the document start.
    CaretDrawItemNo = -1;
    CharPositions->Clear();
    if (DrawItems.Count() > 0)
        MoveCaretToDrawPos(0, GetOffsBeforeDrawItem(0));
    else
        CaretCharPos = -1;
}

// ----- Showing the caret -----

void TDVEditDVData::HideSystemCaret()
{
    // A nonzero CaretHeight marks a shown caret, so a second call does nothing more than keep it
    // 0.
    if (CaretHeight != 0 && ControlHasFocus()) {
        if (TWinControl* Control = GetOwnerControl())
            HideCaret(Control->Handle());
        DestroyCaret();
    }
    CaretHeight = 0;
}

void TDVEditDVData::ShowSystemCaret(int32_t X, int32_t Top, int32_t LineHeight)
{
    TWinControl* Control = GetOwnerControl();
    if (!Control || !ControlHasFocus())
        return;
    // A read-only editor with dvoHideReadOnlyCaret shows no caret.
    if (IsEditorReadOnly() && GetOptions().Contains(dvoHideReadOnlyCaret))
        return;
    const HWND Wnd = Control->Handle();
    CreateCaret(Wnd, 0, CaretWidth, CaretHeight);
    // The caret's bottom is placed from the line. With Top one pixel above the piece, a height of
    // 20 and a caret of 22, it starts two pixels above the piece top, less the scroll offsets.
    // With a width of 1 the half-width shift is 0.
    SetCaretPos(X - GetHOffs() - CaretWidth / 2, Top + LineHeight - GetVOffs() - CaretHeight + 1);
    ShowCaret(Wnd);
}

void TDVEditDVData::UpdateCaret(bool Scroll, bool UpdateView, bool KeepStyles)
{
    if (NoCaretUpdate)
        return;
    if (UpdateView)
        RefreshControl();
    // An inner selection, an in-place editor or CaretHidden leaves no system caret.
    if (PartialSelectedItem() || GetInplaceEditor() || CaretHidden) {
        HideSystemCaret();
        return;
    }
    // After a reformat the old stop is resolved against the new pieces. Its offset is clamped to
    // the piece's end, so a shortened piece keeps the caret at its end.
    if (FStopsStale && CaretDrawItemNo >= 0) {
        // The pieces changed under the stops: the caret keeps its piece and offset where they exist.
        const TDVCharPos* Old = CaretStop();
        if (Old)
            MoveCaretToDrawPos(Old->DrawItemNo, std::min(Old->Offset, GetOffsAfterDrawItem(Old->DrawItemNo)));
        else
            ResetCaretAfterError();
    }
    // A caret whose stop cannot be found is reset to the document start before the error is
    // raised.
    if (CaretDrawItemNo != -1 && !CaretStop()) {
        ResetCaretAfterError();
        throw EDocViewError(ResourceStrings::SDVInvalidCaretPos);
    }
    HideSystemCaret();
    // Even without a caret the link hears that the caret moved.
    if (CaretDrawItemNo == -1) {
        if (TDVEditorLink* Link = EditorLink())
            Link->CaretMoved();
        return;
    }
    const TDVCharPos& Stop = *CaretStop();
    // The stop may sit on the previous piece (an end stop standing for the next piece's start),
    // and the caret follows it there.
    CaretDrawItemNo = Stop.DrawItemNo;
    const TDVDrawLineInfo& Piece = *DrawItems[CaretDrawItemNo];
    const int32_t Height = std::min(Piece.Height + 2, MaxCaretHeight);
    const int32_t X = Stop.X + Stop.Adjust - 1;
    const int32_t Top = Piece.Top - 1;
    CaretHeight = Height;
    ShowSystemCaret(X, Top, Piece.Height);

    const int32_t ItemNo = Piece.ItemNo;
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    if (!KeepStyles)
        SetCurParaStyleNo(Item->ParaNo);
    // A whole-object item under the caret becomes the focused item. Any other item clears the
    // focus, and each change repaints the control.
    if (Item->GetBoolProperty(dvbpWholeObject)) {
        if (FocusedItemNo != ItemNo) {
            FocusedItemNo = ItemNo;
            InvalidateControl();
        }
    } else if (FocusedItemNo != -1) {
        FocusedItemNo = -1;
        InvalidateControl();
    }

    // A backward selection ending at its line's end takes its styles from the text that follows.
    int32_t StyleItemNo = ItemNo;
    // This applies when the selection runs backwards, the caret is at its piece's end, and the
    // next piece continues the paragraph.
    if (Selection.SelStartNo >= 0 && !Selection.IsEmpty() &&
        PositionBefore(Selection.SelEndNo, Selection.SelEndOffs, Selection.SelStartNo,
                       Selection.SelStartOffs) &&
        Stop.Offset >= GetOffsAfterDrawItem(CaretDrawItemNo) && CaretDrawItemNo + 1 < DrawItems.Count() &&
        GetItem(DrawItems[CaretDrawItemNo + 1]->ItemNo)->ContinuesPara())
        StyleItemNo = DrawItems[CaretDrawItemNo + 1]->ItemNo;
    const int32_t StyleNo = GetItemStyle(StyleItemNo);
    if (!KeepStyles && StyleNo >= 0) {
        // A protected item leaves the current text style at the last style taken from an
        // unprotected item. Only unprotected items update that remembered style.
        if (IsProtected(StyleItemNo, dvprDoNotAutoSwitch)) {
            SetCurTextStyleNo(AutoSwitchStyleNo);
        } else {
            SetCurTextStyleNo(StyleNo);
            AutoSwitchStyleNo = StyleNo;
        }
    }
    // A link with a hover look shows it while the caret is in it.
    SetHoverPiece(CaretDrawItemNo);
    // An item that has the mouse scrolls the view itself while it is dragged over.
    if (Scroll && CaretHeight != 0 && !CapturedItem())
        ShowRectangle(X, Top, 5, CaretHeight);
    if (TDVEditorLink* Link = EditorLink())
        Link->CaretMoved();
}

// ----- Moving by keys -----

bool TDVEditDVData::CaretLeft(bool Shift, bool Ctrl)
{
    const TDVCharPos* Stop = CaretStop();
    if (!Stop)
        return false;
    // Ctrl inside text jumps to a word start unless the caret is already at the item's first
    // character.
    if (Ctrl && IsTextPiece(CaretDrawItemNo) && GetCaretItemOffs() > 1)
        return CtrlLeft();
    // A caret-entering item under the current stop is offered the caret first, but only for
    // unmodified keys. When it takes the caret, the caret stays where it is.
    if (CaretCharPos > 0) {
        if (!Shift && !Ctrl && OfferCaretToItem(Stop->DrawItemNo, dvedFromRight, 0))
            return true;
        --CaretCharPos;
        UpdateCaret(true);
        return true;
    }
    // From the line's first stop the caret goes to the end of the previous line's last piece. A
    // marker found there is stepped over, and a marker at piece 0 means there is nowhere to go.
    int32_t First = 0, Last = 0;
    GetLineDrawItems(CaretDrawItemNo, First, Last);
    int32_t Previous = First - 1;
    if (Previous < 0)
        return false;
    int32_t Offs = GetOffsAfterDrawItem(Previous);
    if (GetItemStyle(DrawItems[Previous]->ItemNo) == dvsListMarker) {
        if (Previous == 0)
            return false;
        --Previous;
        Offs = GetOffsAfterDrawItem(Previous);
    }
    SetCaretAtDrawPos(Previous, Offs);
    return true;
}

bool TDVEditDVData::CtrlLeft()
{
    const int32_t ItemNo = GetCaretItemNo();
    const std::u16string Text = ItemCharacters(ItemNo);
    // The search starts one character back. For "ab cd" with the caret at offset 5 (before "d"),
    // Offs is 4: a blank precedes it and "c" follows, so the caret lands before "c". From offset 4
    // it runs down to 1, the item start.
    int32_t Offs = GetCaretItemOffs() - 1;
    // Back to a word start: a blank before the position and none after it.
    while (Offs > 1 &&
           !(Text[static_cast<size_t>(Offs - 2)] == u' ' && Text[static_cast<size_t>(Offs - 1)] != u' '))
        --Offs;
    CaretToItemPos(ItemNo, Offs);
    UpdateCaret(true);
    return true;
}

bool TDVEditDVData::CaretRight(bool Shift, bool Ctrl)
{
    if (!CaretStop())
        return false;
    // Moving within the line first offers the caret to the item whose stop comes next. At the
    // line's last stop the caret goes to the start of the next line, skipping a leading marker,
    // and the document end gets out.
    if (CaretCharPos + 1 < CharPositions->Count()) {
        if (!Shift && !Ctrl &&
            OfferCaretToItem(CharPositions->Items(CaretCharPos + 1)->DrawItemNo, dvedFromLeft, 0))
            return true;
        ++CaretCharPos;
    } else {
        int32_t First = 0, Last = 0;
        GetLineDrawItems(CaretDrawItemNo, First, Last);
        int32_t Next = Last + 1;
        if (Next < DrawItems.Count() && GetItemStyle(DrawItems[Next]->ItemNo) == dvsListMarker)
            ++Next;
        if (Next >= DrawItems.Count())
            return false;
        MoveCaretToDrawPos(Next, GetOffsBeforeDrawItem(Next));
    }
    // With Ctrl the one-stop move has already happened, and CtrlRight then goes on from there to a
    // word start.
    if (Ctrl && IsTextPiece(CaretDrawItemNo))
        return CtrlRight();
    UpdateCaret(true);
    return true;
}

bool TDVEditDVData::CtrlRight()
{
    const int32_t ItemNo = GetCaretItemNo();
    const std::u16string Text = ItemCharacters(ItemNo);
    const int32_t Length = static_cast<int32_t>(Text.size());
    // For "ab cd" with the caret at offset 2, the scan finds a blank at index 2 and "c" at index
    // 3, so the target is offset 4. With no such place the caret goes to the item's end, Length +
    // 1.
    const int32_t Offs = GetCaretItemOffs();
    // The next word start after the position, else the item's end.
    int32_t Target = Length + 1;
    for (int32_t p = Offs + 1; p <= Length; ++p)
        if (Text[static_cast<size_t>(p - 2)] == u' ' && Text[static_cast<size_t>(p - 1)] != u' ') {
            Target = p;
            break;
        }
    CaretToItemPos(ItemNo, Target);
    UpdateCaret(true);
    return true;
}

std::u16string TDVEditDVData::ItemCharacters(int32_t ItemNo) const
{
    const std::string_view Text = GetItemText(ItemNo);
    if (GetItemOptions(ItemNo) & dvioUnicode)
        return BytesToUtf16(Text);
    return std::u16string(Text.begin(), Text.end());
}

bool TDVEditDVData::MoveCaretVertically(bool Down, bool Shift, bool Ctrl)
{
    const TDVCharPos* Stop = CaretStop();
    if (!Stop)
        return false;
    // The caret keeps the stop's X, and the target piece is looked up at that X one pixel below
    // the top of the neighbouring line.
    const int32_t X = Stop->X;
    int32_t First = 0, Last = 0;
    GetLineDrawItems(CaretDrawItemNo, First, Last);
    int32_t Target = -1;
    if (Down) {
        if (Last + 1 >= DrawItems.Count()) {
            // At the last line the view scrolls to the bottom and the caret gets out downwards.
            ScrollTo(DocumentHeight, true);
            return false;
        }
        Target = Last + 1;
    } else {
        int32_t PrevFirst = 0, PrevLast = 0;
        if (First > 0)
            GetLineDrawItems(First - 1, PrevFirst, PrevLast);
        // A first line holding only a list marker counts as the document's top.
        const bool OnlyMarkerBefore = First > 0 && PrevFirst == PrevLast &&
                                      GetItemStyle(DrawItems[PrevFirst]->ItemNo) == dvsListMarker &&
                                      PrevFirst == 0;
        if (First == 0 || OnlyMarkerBefore) {
            ScrollTo(0, true);
            return false;
        }
        Target = First - 1;
    }
    int32_t DrawItemNo = -1, Offset = -1;
    FindDrawItemAtPoint(X, DrawItems[Target]->Top + 1, false, DrawItemNo, Offset);
    if (DrawItemNo < 0)
        return false;
    const TDVDrawLineInfo& Found = *DrawItems[DrawItemNo];
    // A caret-entering item is offered the caret only when X lies inside it, with the coordinate
    // taken from its left edge.
    if (!Shift && !Ctrl && X >= Found.Left && X < Found.Left + Found.Width &&
        OfferCaretToItem(DrawItemNo, Down ? dvedFromTop : dvedFromBottom, X - Found.Left))
        return true;
    SetCaretAtDrawPos(DrawItemNo, Offset);
    return true;
}

bool TDVEditDVData::OfferCaretToItem(int32_t DrawItemNo, TDVEnterDirection From, int32_t Coord)
{
    if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count())
        return false;
    return GetItem(DrawItems[DrawItemNo]->ItemNo)->EnterItem(From, Coord);
}

bool TDVEditDVData::CaretUp(bool Shift, bool Ctrl)
{
    return MoveCaretVertically(false, Shift, Ctrl);
}

bool TDVEditDVData::CaretDown(bool Shift, bool Ctrl)
{
    return MoveCaretVertically(true, Shift, Ctrl);
}

void TDVEditDVData::CaretHome(bool Ctrl)
{
    if (DrawItems.Count() == 0)
        return;
    if (Ctrl) {
        SetCaretAtDrawPos(0, GetOffsBeforeDrawItem(0));
        return;
    }
    if (!CaretStop())
        return;
    // Plain Home and End use the ends of the current line's stop list.
    CaretCharPos = 0;
    UpdateCaret(true);
}

void TDVEditDVData::CaretEnd(bool Ctrl)
{
    if (DrawItems.Count() == 0)
        return;
    if (Ctrl) {
        const int32_t Last = DrawItems.Count() - 1;
        SetCaretAtDrawPos(Last, GetOffsAfterDrawItem(Last));
        return;
    }
    if (!CaretStop())
        return;
    CaretCharPos = CharPositions->Count() - 1;
    UpdateCaret(true);
}

void TDVEditDVData::CaretPageUp()
{
    const TDVCharPos* Stop = CaretStop();
    if (!Stop)
        return;
    const int32_t X = Stop->X;
    // The search starts two thirds of a view above the scroll offset and steps up half a view, at
    // least one pixel, until the top. With an offset of 900 and a height of 600 it tries 500 and
    // then 200. Only a piece before the caret counts. Otherwise the caret goes to the document
    // start.
    for (int32_t Y = GetVOffs() - GetHeight() * 2 / 3; Y > 0; Y -= std::max(GetHeight() / 2, 1)) {
        int32_t DrawItemNo = -1, Offset = -1;
        FindDrawItemAtPoint(X, Y, false, DrawItemNo, Offset);
        if (DrawItemNo >= 0 && DrawItemNo < CaretDrawItemNo) {
            SetCaretAtDrawPos(DrawItemNo, Offset);
            return;
        }
    }
    CaretHome(true);
}

void TDVEditDVData::CaretPageDown()
{
    const TDVCharPos* Stop = CaretStop();
    if (!Stop)
        return;
    const int32_t X = Stop->X;
    for (int32_t Y = GetVOffs() + GetHeight() * 2 / 3; Y < DocumentHeight;
         Y += std::max(GetHeight() / 2, 1)) {
        int32_t DrawItemNo = -1, Offset = -1;
        FindDrawItemAtPoint(X, Y, false, DrawItemNo, Offset);
        if (DrawItemNo >= 0 && DrawItemNo > CaretDrawItemNo) {
            // The caret is shown without scrolling, and then the view scrolls so that the new
            // caret piece is at its top.
            MoveCaretToDrawPos(DrawItemNo, Offset);
            UpdateCaret(false);
            ScrollTo(DrawItems[CaretDrawItemNo]->Top, true);
            return;
        }
    }
    CaretEnd(true);
}

std::optional<TDVGetOutDirection> TDVEditDVData::MoveCaret(TDVCaretMove Move, bool Shift, bool Ctrl)
{
    EnsureItemExists();
    // The anchor is set before the move and the end after it. An unshifted key first drops any
    // selection.
    if (Shift) {
        StartShiftSelection();
    } else if (Selection.SelStartNo >= 0) {
        Selection.Reset();
        InvalidateControl();
    }
    if (GetBiDiMode() == dvbdRightToLeft && (Move == dvcmLeft || Move == dvcmRight))
        Move = Move == dvcmLeft ? dvcmRight : dvcmLeft;
    std::optional<TDVGetOutDirection> Direction;
    switch (Move) {
    case dvcmLeft:
        if (!CaretLeft(Shift, Ctrl))
            Direction = dvgoLeft;
        break;
    case dvcmRight:
        if (!CaretRight(Shift, Ctrl))
            Direction = dvgoRight;
        break;
    case dvcmUp:
        if (!CaretUp(Shift, Ctrl))
            Direction = dvgoUp;
        break;
    case dvcmDown:
        if (!CaretDown(Shift, Ctrl))
            Direction = dvgoDown;
        break;
    // Ctrl+Home and Ctrl+End always report a get-out, even after moving the caret. Page keys never
    // report one.
    case dvcmHome:
        CaretHome(Ctrl);
        if (Ctrl)
            Direction = dvgoHome;
        break;
    case dvcmEnd:
        CaretEnd(Ctrl);
        if (Ctrl)
            Direction = dvgoEnd;
        break;
    case dvcmPageUp:
        CaretPageUp();
        break;
    case dvcmPageDown:
        CaretPageDown();
        break;
    }
    if (Shift)
        EndShiftSelection();
    return Direction;
}

// ----- Keyboard selection -----

void TDVEditDVData::StartShiftSelection()
{
    const TDVCharPos* Stop = CaretStop();
    // An existing non-empty selection keeps its anchor. A new one starts empty at the caret's
    // stop, in piece coordinates.
    if (!Stop || (Selection.SelStartNo >= 0 && !Selection.IsEmpty()))
        return;
    Selection.Set(Stop->DrawItemNo, Stop->Offset, Stop->DrawItemNo, Stop->Offset);
}

void TDVEditDVData::EndShiftSelection()
{
    const TDVCharPos* Stop = CaretStop();
    if (!Stop || Selection.SelStartNo < 0)
        return;
    Selection.SelEndNo = Stop->DrawItemNo;
    Selection.SelEndOffs = Stop->Offset;
    InvalidateControl();
    AfterSelectionChanged();
    DoSelect();
}

// ----- Hyperlink mode -----

void TDVEditDVData::EnterHyperlinkMode(bool Force)
{
    // Nothing happens when the mode is already on or an item has the mouse. A read-only editor
    // turns it on only when forced.
    if (FHyperlinkMode || CapturedItem() || (!Force && IsEditorReadOnly()))
        return;
    ClearJumps();
    int32_t JumpNo = 0;
    // The jump list is rebuilt from the items, and the number it reaches becomes the jump count.
    BuildJumpsList(JumpNo, Jumps);
    JumpCount = JumpNo;
    SetFlags(GetFlags() | dvflUseJumps);
    FHyperlinkMode = true;
}

void TDVEditDVData::LeaveHyperlinkMode()
{
    // A read-only editor stays in hyperlink mode.
    if (!FHyperlinkMode || IsEditorReadOnly() || CapturedItem())
        return;
    ClearJumps();
    SetFlags(GetFlags() & ~dvflUseJumps);
    FHyperlinkMode = false;
    // The caret is reshown with KeepStyles, so the current text and paragraph styles stay as they
    // were.
    UpdateCaret(false, false, true);
}

// ----- Search -----

void TDVEditDVData::GetSearchStartPosition(bool Down, int32_t& ItemNo, int32_t& Offs)
{
    ItemNo = GetCaretItemNo();
    Offs = GetCaretItemOffs();
    // Without a caret item the search starts at item 0, offset 0.
    if (ItemNo < 0) {
        ItemNo = 0;
        Offs = 0;
        return;
    }
    // When searching down from an item's end, the search starts at the next item's start, so the
    // item just passed is not searched again. Searching up from an item's start uses the previous
    // item's end.
    if (Down && Offs >= GetOffsAfterItem(ItemNo) && ItemNo + 1 < ItemCount()) {
        ++ItemNo;
        Offs = GetOffsBeforeItem(ItemNo);
    } else if (!Down && Offs <= GetOffsBeforeItem(ItemNo) && ItemNo > 0) {
        --ItemNo;
        Offs = GetOffsAfterItem(ItemNo);
    }
}

void TDVEditDVData::SelectFoundText(int32_t ItemNo, int32_t Offs, int32_t Length, bool Down)
{
    SelectTextInItem(ItemNo, Offs, !Down, Length);
}
