#pragma once

#include <cstdint>
#include <functional>
#include <vector>

enum class TListNotification { lnAdded, lnExtracted, lnDeleted };

// Compare(Item1, Item2): < 0 when Item1 goes first, 0 when equal, > 0 when Item2 goes first.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

// The largest count or capacity a list accepts.
inline constexpr int32_t MaxListSize = 0x7FFFFFFF / 16;

// The capacity a full list grows to: by a quarter when it is large (over 64), by 16 over 8, else by 4.
int32_t GrownListCapacity(int32_t Capacity);

// A list of untyped pointers. The list never owns what it points to; descendants that do override
// Notify. Index errors raise EListError with the index in the message.
class TList {
public:
    TList() = default;
    // Clear runs here without reaching a descendant's Notify: a descendant that frees its items on
    // lnDeleted calls Clear in its own destructor.
    virtual ~TList();
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int32_t Add(void* Item);
    void Insert(int32_t Index, void* Item);
    void Delete(int32_t Index);
    // Deletes the first occurrence of Item; returns its former index, -1 when absent.
    int32_t Remove(void* Item);
    // Takes the first occurrence of Item out of the list (lnExtracted); nullptr when absent.
    void* Extract(void* Item);
    int32_t IndexOf(void* Item) const;
    virtual void Clear();
    void Exchange(int32_t Index1, int32_t Index2);
    void Move(int32_t CurIndex, int32_t NewIndex);
    // Drops the nil entries.
    void Pack();
    // Sorts with Compare; items that compare equal keep their order.
    void Sort(const TListSortCompare& Compare);
    void* First() const { return Items(0); }
    void* Last() const { return Items(FCount - 1); }
    // Grows the capacity when the list is full; returns the list.
    TList* Expand();

    void* Items(int32_t Index) const;
    void SetItem(int32_t Index, void* Item);
    void* operator[](int32_t Index) const { return Items(Index); }

    int32_t Count() const { return FCount; }
    // A larger count appends nil entries; a smaller one deletes from the end.
    void SetCount(int32_t NewCount);
    int32_t Capacity() const { return FCapacity; }
    void SetCapacity(int32_t NewCapacity);

    // Raises EListError with message (a "%d" in it replaced by data).
    [[noreturn]] static void Error(const char* Message, int32_t Data);

protected:
    virtual void Grow();
    // Called after a non-nil item entered or left the list.
    virtual void Notify(void* Ptr, TListNotification Action) {}

private:
    void CheckIndex(int32_t Index) const;

    std::vector<void*> FList;
    int32_t FCount = 0;
    int32_t FCapacity = 0;
};
