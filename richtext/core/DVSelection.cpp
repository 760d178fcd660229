/*
 * Stores a selection as two (piece, offset) ends and answers questions about it in document order.
 * GetBounds with Normalize orders the ends through PositionBefore; PieceSelection and Contains
 * both use it, so a selection made backwards reads the same as a forward one.
 */
#include "richtext/core/DVSelection.h"

#include <algorithm>

#include "richtext/support/DrawLines.h"

void TDVSelection::Reset()
{
    // A piece of -1 at both ends marks no selection.
    Set(-1, 0, -1, 0);
}

void TDVSelection::Set(int32_t StartNo, int32_t StartOffs, int32_t EndNo, int32_t EndOffs)
{
    SelStartNo = StartNo;
    SelStartOffs = StartOffs;
    SelEndNo = EndNo;
    SelEndOffs = EndOffs;
}

bool TDVSelection::IsEmpty() const
{
    return SelStartNo < 0 || SelEndNo < 0 || (SelStartNo == SelEndNo && SelStartOffs == SelEndOffs);
}

void TDVSelection::GetBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs, int32_t& EndOffs,
                             bool Normalize) const
{
    StartNo = SelStartNo;
    StartOffs = SelStartOffs;
    EndNo = SelEndNo;
    EndOffs = SelEndOffs;
    // Ends that are equal are left as they are.
    if (Normalize && PositionBefore(EndNo, EndOffs, StartNo, StartOffs)) {
        std::swap(StartNo, EndNo);
        std::swap(StartOffs, EndOffs);
    }
}

TDVPieceSelection TDVSelection::PieceSelection(int32_t DrawItemNo, const TDVDrawLineInfo& Piece,
                                               bool IsText) const
{
    if (IsEmpty())
        return {};
    int32_t StartNo, EndNo, StartOffs, EndOffs;
    GetBounds(StartNo, EndNo, StartOffs, EndOffs, true);
    if (DrawItemNo < StartNo || DrawItemNo > EndNo)
        return {};
    // Text offsets run from 1 to Length + 1, non-text ones from 0 to 1. Example: a 5-character
    // piece selected from 2 to 4 gives First 2 and Last 3. A middle piece gives 1..5, and a
    // covered non-text piece gives 0..0.
    const int32_t Before = IsText ? 1 : 0;
    const int32_t After = IsText ? Piece.Length + 1 : 1;
    TDVPieceSelection Result;
    Result.First = DrawItemNo == StartNo ? std::max(StartOffs, Before) : Before;
    Result.Last = DrawItemNo == EndNo ? std::min(EndOffs, After) - 1 : After - 1;
    return Result;
}

bool TDVSelection::Contains(int32_t DrawItemNo, int32_t Offs) const
{
    // Equal ends still contain their one position; only a missing end contains nothing.
    if (SelStartNo < 0 || SelEndNo < 0)
        return false;
    int32_t StartNo, EndNo, StartOffs, EndOffs;
    GetBounds(StartNo, EndNo, StartOffs, EndOffs, true);
    return !PositionBefore(DrawItemNo, Offs, StartNo, StartOffs) &&
           !PositionBefore(EndNo, EndOffs, DrawItemNo, Offs);
}
