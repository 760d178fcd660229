/*
 * Implements the node-pointer list on a vector whose size is kept equal to FCapacity, with only
 * the first FCount entries in use. Adding and inserting grow the capacity one step when the list
 * is full; every index, capacity and count error goes through TList::Error.
 */
#include "controls/TreeNodeList.h"

#include <utility>

#include "platform/base/Exception.h"
#include "platform/base/List.h"

void TTreeNodeList::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index >= FCount)
        TList::Error(ResourceStrings::SListIndexError, Index);
}

void TTreeNodeList::Grow()
{
    // The new capacity comes from GrownListCapacity applied to the current one.
    SetCapacity(GrownListCapacity(FCapacity));
}

void TTreeNodeList::SetCapacity(int32_t NewCapacity)
{
    // The capacity may not fall below the count; the vector is resized to exactly the new capacity
    // and its spare storage released.
    if (NewCapacity < FCount || NewCapacity > MaxListSize)
        TList::Error(ResourceStrings::SListCapacityError, NewCapacity);
    if (NewCapacity == FCapacity)
        return;
    FList.resize(static_cast<size_t>(NewCapacity), nullptr);
    FList.shrink_to_fit();
    FCapacity = NewCapacity;
}

void TTreeNodeList::SetCount(int32_t NewCount)
{
    if (NewCount < 0 || NewCount > MaxListSize)
        TList::Error(ResourceStrings::SListCountError, NewCount);
    if (NewCount > FCapacity)
        SetCapacity(NewCount);
    // Entries between the old and the new count become null.
    for (int32_t i = FCount; i < NewCount; ++i)
        FList[i] = nullptr;
    FCount = NewCount;
}

int32_t TTreeNodeList::Add(TTreeExNode* Item)
{
    const int32_t index = FCount;
    if (index == FCapacity)
        Grow();
    FList[index] = Item;
    ++FCount;
    return index;
}

void TTreeNodeList::Insert(int32_t Index, TTreeExNode* Item)
{
    // Index may equal FCount, which appends.
    if (Index < 0 || Index > FCount)
        TList::Error(ResourceStrings::SListIndexError, Index);
    if (FCount == FCapacity)
        Grow();
    for (int32_t i = FCount; i > Index; --i)
        FList[i] = FList[i - 1];
    FList[Index] = Item;
    ++FCount;
}

void TTreeNodeList::Delete(int32_t Index)
{
    CheckIndex(Index);
    for (int32_t i = Index; i + 1 < FCount; ++i)
        FList[i] = FList[i + 1];
    --FCount;
    // The slot freed at the end is set back to null.
    FList[FCount] = nullptr;
}

int32_t TTreeNodeList::Remove(const TTreeExNode* Item)
{
    const int32_t index = IndexOf(Item);
    if (index >= 0)
        Delete(index);
    return index;
}

int32_t TTreeNodeList::IndexOf(const TTreeExNode* Item) const
{
    for (int32_t i = 0; i < FCount; ++i)
        if (FList[i] == Item)
            return i;
    return -1;
}

void TTreeNodeList::Clear()
{
    FCount = 0;
    // The count goes first so that the capacity may drop to zero, which frees the storage.
    SetCapacity(0);
}

void TTreeNodeList::Exchange(int32_t Index1, int32_t Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[Index1], FList[Index2]);
}

void TTreeNodeList::Move(int32_t CurIndex, int32_t NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    TTreeExNode* item = FList[CurIndex];
    // NewIndex is the item's final position, counted after it has been removed.
    Delete(CurIndex);
    Insert(NewIndex, item);
}

TTreeExNode* TTreeNodeList::Items(int32_t Index) const
{
    CheckIndex(Index);
    return FList[Index];
}

void TTreeNodeList::SetItem(int32_t Index, TTreeExNode* Item)
{
    CheckIndex(Index);
    FList[Index] = Item;
}

void TTreeNodeList::Sort(const TTreeNodeCompare& Compare)
{
    if (FCount < 2 || !Compare)
        return;
    // The classic quicksort around the middle element; the larger part is taken by the loop and
    // the smaller one by a pending range, so the extra memory stays logarithmic.
    std::vector<std::pair<int32_t, int32_t>> ranges{{0, FCount - 1}};
    while (!ranges.empty()) {
        auto [left, right] = ranges.back();
        ranges.pop_back();
        while (left < right) {
            int32_t i = left;
            int32_t j = right;
            // A Hoare partition around the middle element: at the end, entries up to j are not
            // above the pivot and entries from i on are not below it.
            TTreeExNode* pivot = FList[left + (right - left) / 2];
            do {
                // The bounds keep a comparison that contradicts itself inside the list.
                while (i < right && Compare(FList[i], pivot) < 0)
                    ++i;
                while (j > left && Compare(FList[j], pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(FList[i], FList[j]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            // When the left part is the shorter one, the right part is pushed and the loop goes on
            // with the left; otherwise the left part is pushed and the loop goes on with the
            // right.
            if (j - left < right - i) {
                if (i < right)
                    ranges.emplace_back(i, right);
                right = j;
            } else {
                if (left < j)
                    ranges.emplace_back(left, j);
                left = i;
            }
        }
    }
}
