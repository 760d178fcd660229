#include "richtext/support/DrawLines.h"

#include <algorithm>

#include "richtext/support/UnicodeText.h"

TDVDrawLineInfo::TDVDrawLineInfo(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight,
                                 int32_t AItemNo, bool AFromNewLine)
{
    SetData(ALeft, ATop, AItemNo, AFromNewLine);
    SetSize(AWidth, AHeight);
}

void TDVDrawLineInfo::SetData(int32_t ALeft, int32_t ATop, int32_t AItemNo, bool AFromNewLine)
{
    Left = ALeft;
    Top = ATop;
    ItemNo = AItemNo;
    FromNewLine = AFromNewLine;
}

void TDVDrawLineInfo::SetSize(int32_t AWidth, int32_t AHeight)
{
    Width = AWidth;
    Height = AHeight;
}

TDVDrawLines::~TDVDrawLines()
{
    Clear();
}

void TDVDrawLines::Clear()
{
    for (int32_t i = 0; i < Count(); ++i) {
        TDVDrawLineInfo* piece = GetItem(i);
        SetItem(i, nullptr);
        delete piece;
    }
    TList::Clear();
    FirstFreedIndex = -1;
    FreedCount = 0;
}

void TDVDrawLines::Delete(int32_t Index)
{
    TDVDrawLineInfo* piece = GetItem(Index);
    TList::Delete(Index);
    delete piece;
}

void TDVDrawLines::FreeRange(int32_t First, int32_t Last)
{
    if (First > Last) {
        FirstFreedIndex = First;
        FreedCount = 0;
        return;
    }
    // Both ends are checked before anything is freed.
    GetItem(First);
    GetItem(Last);
    for (int32_t i = First; i <= Last; ++i) {
        TDVDrawLineInfo* piece = GetItem(i);
        SetItem(i, nullptr);
        delete piece;
    }
    FirstFreedIndex = First;
    FreedCount = Last - First + 1;
}

void TDVDrawLines::InsertPiece(int32_t Index, TDVDrawLineInfo* Piece)
{
    if (FreedCount > 0 && Index == FirstFreedIndex) {
        SetItem(Index, Piece);
        ++FirstFreedIndex;
        --FreedCount;
        return;
    }
    if (FreedCount > 0 && Index > FirstFreedIndex && Index < FirstFreedIndex + FreedCount) {
        // Inside the freed range: the piece takes its entry, the freed entries after it go now and
        // those before it stay the range, so compacting later cannot remove the piece.
        SetItem(Index, Piece);
        RemoveEntries(Index + 1, FirstFreedIndex + FreedCount - Index - 1);
        FreedCount = Index - FirstFreedIndex;
        return;
    }
    // Taking an entry that is not the next freed one would overwrite a live piece; insert instead
    // and keep the freed range where it now is.
    Insert(Index, Piece);
    if (FreedCount > 0 && Index <= FirstFreedIndex)
        ++FirstFreedIndex;
}

void TDVDrawLines::CompactFreed()
{
    if (FreedCount <= 0)
        return;
    const int32_t first = std::clamp(FirstFreedIndex, 0, Count());
    RemoveEntries(first, std::min(FreedCount, Count() - first));
    FreedCount = 0;
}

void TDVDrawLines::RemoveEntries(int32_t First, int32_t Gap)
{
    // One pass moving the tail down, not one deletion per entry.
    for (int32_t i = First + Gap; i < Count(); ++i)
        SetItem(i - Gap, Items(i));
    for (int32_t i = Count() - Gap; i < Count(); ++i)
        SetItem(i, nullptr);
    SetCount(Count() - Gap);
}

std::string TDVDrawLines::GetDrawItemText(int32_t DrawItemNo, const TDVItemTexts& Items) const
{
    const TDVDrawLineInfo* piece = GetItem(DrawItemNo);
    uint8_t options = Items.ItemOptions(piece->ItemNo);
    return CopyChars(Items.ItemText(piece->ItemNo), piece->Offs, piece->Length, options);
}

std::string TDVDrawLines::GetSubText(int32_t DrawItemNo, const TDVItemTexts& Items, int32_t Count,
                                     int32_t From) const
{
    const TDVDrawLineInfo* piece = GetItem(DrawItemNo);
    if (From < 1)
        From = 1;
    int64_t available = int64_t{piece->Length} - From + 1;
    int32_t count =
        static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(Count, available), 0, INT32_MAX));
    uint8_t options = Items.ItemOptions(piece->ItemNo);
    return CopyChars(Items.ItemText(piece->ItemNo), static_cast<int32_t>(int64_t{piece->Offs} + From - 1),
                     count, options);
}
