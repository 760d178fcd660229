#pragma once

#include <cstdint>

class TDVDrawLineInfo;

// The offsets of one piece a selection covers, First..Last (offsets of the places before the covered
// characters: 1..Length for text, 0 for a non-text item); nothing when First > Last.
struct TDVPieceSelection {
    int32_t First = 1;
    int32_t Last = 0;

    bool Any() const { return First <= Last; }
};

// The selection of a formatted document in its pieces: the anchor, where selecting began, and the
// moving end, each a piece index and an offset inside the piece (1 .. Length + 1 in a text piece,
// 0 or 1 in a non-text one). No selection is SelStartNo -1; an anchor equal to the end selects
// nothing.
class TDVSelection {
public:
    int32_t SelStartNo = -1;
    int32_t SelStartOffs = 0;
    int32_t SelEndNo = -1;
    int32_t SelEndOffs = 0;

    void Reset();
    void Set(int32_t StartNo, int32_t StartOffs, int32_t EndNo, int32_t EndOffs);
    // No anchor, or the anchor equals the end.
    bool IsEmpty() const;
    // The two ends; with Normalize the earlier one first (by piece, then by offset).
    void GetBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs, int32_t& EndOffs,
                   bool Normalize) const;
    // The part of piece DrawItemNo inside the selection.
    TDVPieceSelection PieceSelection(int32_t DrawItemNo, const TDVDrawLineInfo& Piece, bool IsText) const;
    // Whether the position lies inside the selection, its ends included.
    bool Contains(int32_t DrawItemNo, int32_t Offs) const;
};

// Whether (No1, Offs1) comes before (No2, Offs2) in the document.
inline bool PositionBefore(int32_t No1, int32_t Offs1, int32_t No2, int32_t Offs2)
{
    return No1 < No2 || (No1 == No2 && Offs1 < Offs2);
}
