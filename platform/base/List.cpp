/*
 * A growable list of untyped pointers kept in a vector, with the logical count and the requested
 * capacity tracked beside it. Add, Insert, Delete and SetItem report non-null items entering or
 * leaving through Notify, so a descendant sees each change. Clear and SetCount shrink the list
 * through Delete, so every dropped non-null item is notified too. Before an insertion into a full
 * list, capacity grows through Grow and GrownListCapacity. SetCapacity refuses any value below the
 * count or above MaxListSize, and index failures raise EListError through Error with the offending
 * number in the message.
 */
#include "platform/base/List.h"

#include "platform/base/Exception.h"
#include "platform/base/StableSort.h"

#include <algorithm>
#include <string>

namespace {

// Only the first "%d" is replaced, and a message without one comes back unchanged; "Index %d" with
// 7 gives "Index 7".
std::string WithNumber(const char* Message, int32_t Data)
{
    std::string text(Message);
    const auto at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(Data));
    return text;
}

} // namespace

// Worked values: 0 grows to 4, 8 to 12, 12 to 28, 64 to 80 (64 is not over 64), and 80 to 100.
int32_t GrownListCapacity(int32_t Capacity)
{
    int32_t delta;
    if (Capacity > 64)
        delta = Capacity / 4;
    else if (Capacity > 8)
        delta = 16;
    else
        delta = 4;
    return Capacity + delta;
}

TList::~TList()
{
    Clear();
}

void TList::Error(const char* Message, int32_t Data)
{
    throw EListError(WithNumber(Message, Data));
}

void TList::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index >= FCount)
        Error(ResourceStrings::SListIndexError, Index);
}

void TList::Grow()
{
    SetCapacity(GrownListCapacity(FCapacity));
}

TList* TList::Expand()
{
    if (FCount == FCapacity)
        Grow();
    return this;
}

int32_t TList::Add(void* Item)
{
    const int32_t result = FCount;
    // Growing before push_back keeps FCapacity at or above the count the vector is about to reach.
    if (result == FCapacity)
        Grow();
    FList.push_back(Item);
    ++FCount;
    // A null item is stored but never notified.
    if (Item)
        Notify(Item, TListNotification::lnAdded);
    return result;
}

void TList::Insert(int32_t Index, void* Item)
{
    // An index equal to the count is allowed and appends at the end.
    if (Index < 0 || Index > FCount)
        Error(ResourceStrings::SListIndexError, Index);
    if (FCount == FCapacity)
        Grow();
    FList.insert(FList.begin() + Index, Item);
    ++FCount;
    if (Item)
        Notify(Item, TListNotification::lnAdded);
}

void TList::Delete(int32_t Index)
{
    CheckIndex(Index);
    // The pointer is read before the erase so it can be notified once it has left the list.
    void* item = FList[Index];
    FList.erase(FList.begin() + Index);
    --FCount;
    if (item)
        Notify(item, TListNotification::lnDeleted);
}

int32_t TList::Remove(void* Item)
{
    const int32_t result = IndexOf(Item);
    if (result >= 0)
        Delete(result);
    return result;
}

void* TList::Extract(void* Item)
{
    const int32_t index = IndexOf(Item);
    if (index < 0)
        return nullptr;
    FList.erase(FList.begin() + index);
    --FCount;
    // Reported as lnExtracted rather than lnDeleted, so a descendant can tell an item handed back
    // to the caller from a deleted one.
    Notify(Item, TListNotification::lnExtracted);
    return Item;
}

int32_t TList::IndexOf(void* Item) const
{
    const auto found = std::find(FList.begin(), FList.end(), Item);
    return found == FList.end() ? -1 : static_cast<int32_t>(found - FList.begin());
}

void TList::Clear()
{
    // Dropping the count to zero goes through Delete, so each non-null item is notified before the
    // storage is released.
    SetCount(0);
    SetCapacity(0);
}

void TList::Exchange(int32_t Index1, int32_t Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[Index1], FList[Index2]);
}

void TList::Move(int32_t CurIndex, int32_t NewIndex)
{
    // Equal indices return before any index check, so Move(5, 5) on an empty list does nothing and
    // raises nothing.
    if (CurIndex == NewIndex)
        return;
    CheckIndex(NewIndex);
    CheckIndex(CurIndex);
    const auto begin = FList.begin();
    // On [a,b,c,d], Move(1, 3) rotates positions 1..3 to give [a,c,d,b], and Move(3, 1) rotates
    // positions 1..3 to give [a,d,b,c].
    if (CurIndex < NewIndex)
        std::rotate(begin + CurIndex, begin + CurIndex + 1, begin + NewIndex + 1);
    else
        std::rotate(begin + NewIndex, begin + CurIndex, begin + CurIndex + 1);
}

void TList::Pack()
{
    // Nil entries leave the list with no notification, and the capacity is left unchanged.
    FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end());
    FCount = static_cast<int32_t>(FList.size());
}

void TList::Sort(const TListSortCompare& Compare)
{
    // Compare's three-way result becomes a less-than predicate; a list of zero or one item is left
    // alone.
    if (FCount > 1)
        StableMergeSort(FList, [&](void* A, void* B) { return Compare(A, B) < 0; });
}

void* TList::Items(int32_t Index) const
{
    CheckIndex(Index);
    return FList[Index];
}

void TList::SetItem(int32_t Index, void* Item)
{
    CheckIndex(Index);
    void* old = FList[Index];
    // Storing the same pointer again sends no notifications.
    if (old == Item)
        return;
    FList[Index] = Item;
    if (old)
        Notify(old, TListNotification::lnDeleted);
    if (Item)
        Notify(Item, TListNotification::lnAdded);
}

void TList::SetCount(int32_t NewCount)
{
    if (NewCount < 0 || NewCount > MaxListSize)
        Error(ResourceStrings::SListCountError, NewCount);
    // Capacity is raised first, so it never falls below the count.
    if (NewCount > FCapacity)
        SetCapacity(NewCount);
    if (NewCount > FCount) {
        FList.resize(NewCount, nullptr);
        FCount = NewCount;
    } else {
        // Deleting from the end keeps the remaining indices valid, and each dropped non-null item
        // is notified.
        for (int32_t i = FCount - 1; i >= NewCount; --i)
            Delete(i);
    }
}

void TList::SetCapacity(int32_t NewCapacity)
{
    if (NewCapacity < FCount || NewCapacity > MaxListSize)
        Error(ResourceStrings::SListCapacityError, NewCapacity);
    if (NewCapacity == FCapacity)
        return;
    // FCapacity records the requested figure; shrinking only asks the vector to release spare
    // room, which it may not do.
    if (NewCapacity > FCapacity)
        FList.reserve(NewCapacity);
    else
        FList.shrink_to_fit();
    FCapacity = NewCapacity;
}
