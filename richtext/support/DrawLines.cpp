/*
 * Keeps owned piece pointers in one heap block whose header holds the count, capacity and freed
 * range. Grow reallocates it, RemoveEntries shifts the tail down and releases the block once it
 * has no entries and no freed range, and FreeRange, InsertPiece and CompactFreed all read and
 * change the header's freed range. The text getters read each piece's item through TDVItemTexts.
 */
#include "richtext/support/DrawLines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/Exception.h"
#include "platform/base/List.h"

#include "richtext/support/UnicodeText.h"

// Called from the constructor, these virtual setters run this class's versions, not a derived
// class's.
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

void TDVDrawLines::IndexError(int32_t Index)
{
    TList::Error(ResourceStrings::SListIndexError, Index);
}

void TDVDrawLines::Grow()
{
    const int32_t OldCapacity = Capacity();
    // A full list raises the count error with the size that was asked for, OldCapacity + 1.
    if (OldCapacity >= MaxListSize)
        TList::Error(ResourceStrings::SListCountError, OldCapacity + 1);
    const int32_t NewCapacity = std::min(GrownListCapacity(OldCapacity), MaxListSize);
    const size_t Bytes = sizeof(TBlock) + sizeof(TDVDrawLineInfo*) * static_cast<size_t>(NewCapacity);
    // The entries are plain pointers: the block moves as bytes.
    void* Grown = std::realloc(FBlock, Bytes);
    if (!Grown)
        throw std::bad_alloc();
    // On the first allocation placement new sets Count 0 and an empty freed range (-1, 0); when
    // realloc fails it keeps the old block, still owned by FBlock.
    if (!FBlock)
        new (Grown) TBlock;
    FBlock = static_cast<TBlock*>(Grown);
    FBlock->Capacity = NewCapacity;
}

void TDVDrawLines::ReleaseBlock()
{
    std::free(FBlock);
    FBlock = nullptr;
}

int32_t TDVDrawLines::Add(TDVDrawLineInfo* Piece)
{
    const int32_t Index = Count();
    InsertPiece(Index, Piece);
    return Index;
}

void TDVDrawLines::Clear()
{
    if (!FBlock)
        return;
    TDVDrawLineInfo** Pieces = Entries();
    // Entries in a freed range are null, and deleting null does nothing.
    for (int32_t i = 0; i < FBlock->Count; ++i) {
        TDVDrawLineInfo* Piece = Pieces[i];
        Pieces[i] = nullptr;
        delete Piece;
    }
    ReleaseBlock();
}

void TDVDrawLines::Delete(int32_t Index)
{
    // GetItem raises on a bad index before anything changes.
    TDVDrawLineInfo* Piece = GetItem(Index);
    RemoveEntries(Index, 1);
    delete Piece;
}

void TDVDrawLines::FreeRange(int32_t First, int32_t Last)
{
    // An empty range records First with a count of 0, which InsertPiece and CompactFreed treat as
    // no freed range.
    if (First > Last) {
        if (FBlock) {
            FBlock->FirstFreedIndex = First;
            FBlock->FreedCount = 0;
        }
        return;
    }
    // Both ends are checked before anything is freed.
    CheckIndex(First);
    CheckIndex(Last);
    TDVDrawLineInfo** Pieces = Entries();
    for (int32_t i = First; i <= Last; ++i) {
        TDVDrawLineInfo* Piece = Pieces[i];
        Pieces[i] = nullptr;
        delete Piece;
    }
    // First 3 and Last 5 leave entries 3..5 null, FirstFreedIndex 3 and FreedCount 3.
    FBlock->FirstFreedIndex = First;
    FBlock->FreedCount = Last - First + 1;
}

void TDVDrawLines::InsertPiece(int32_t Index, TDVDrawLineInfo* Piece)
{
    const int32_t FirstFreed = FirstFreedIndex();
    const int32_t Freed = FreedCount();
    if (Freed > 0 && Index == FirstFreed) {
        Entries()[Index] = Piece;
        ++FBlock->FirstFreedIndex;
        --FBlock->FreedCount;
        return;
    }
    if (Freed > 0 && Index > FirstFreed && Index < FirstFreed + Freed) {
        // Inside the freed range: the piece takes its entry, the freed entries after it go now and
        // those before it stay the range, so compacting later cannot remove the piece.
        Entries()[Index] = Piece;
        // With range 4 count 3 and Index 5, Gap is 4+3-5-1 = 1, so entry 6 goes and the range
        // becomes 4 with count 1.
        RemoveEntries(Index + 1, FirstFreed + Freed - Index - 1);
        FBlock->FreedCount = Index - FirstFreed;
        return;
    }
    // Taking an entry that is not the next freed one would overwrite a live piece; insert instead
    // and keep the freed range where it now is.
    if (Index < 0 || Index > Count())
        IndexError(Index);
    if (Count() == Capacity())
        Grow();
    TDVDrawLineInfo** Pieces = Entries();
    std::memmove(Pieces + Index + 1, Pieces + Index,
                 sizeof(TDVDrawLineInfo*) * static_cast<size_t>(FBlock->Count - Index));
    Pieces[Index] = Piece;
    ++FBlock->Count;
    // Index equal to FirstFreed was handled above, so here the insert lies before the range and
    // shifts it up one.
    if (Freed > 0 && Index <= FirstFreed)
        ++FBlock->FirstFreedIndex;
}

void TDVDrawLines::CompactFreed()
{
    if (FreedCount() <= 0)
        return;
    const int32_t First = std::clamp(FBlock->FirstFreedIndex, 0, Count());
    const int32_t Gap = std::min(FBlock->FreedCount, Count() - First);
    // Zeroed before RemoveEntries so the block can be released when the list empties.
    FBlock->FreedCount = 0;
    RemoveEntries(First, Gap);
}

void TDVDrawLines::RemoveEntries(int32_t First, int32_t Gap)
{
    if (Gap <= 0)
        return;
    // One move of the tail down, not one deletion per entry.
    TDVDrawLineInfo** Pieces = Entries();
    std::memmove(Pieces + First, Pieces + First + Gap,
                 sizeof(TDVDrawLineInfo*) * static_cast<size_t>(FBlock->Count - First - Gap));
    FBlock->Count -= Gap;
    // A pending freed range keeps the block so its position survives.
    if (FBlock->Count == 0 && FBlock->FreedCount == 0)
        ReleaseBlock();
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
    // In 64 bits so a large From cannot overflow: Length 10, From 4 and Count 20 give 7 characters
    // from item offset Offs + 3; a From past the piece's end gives 0.
    int64_t available = int64_t{piece->Length} - From + 1;
    int32_t count =
        static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(Count, available), 0, INT32_MAX));
    uint8_t options = Items.ItemOptions(piece->ItemNo);
    return CopyChars(Items.ItemText(piece->ItemNo), static_cast<int32_t>(int64_t{piece->Offs} + From - 1),
                     count, options);
}
