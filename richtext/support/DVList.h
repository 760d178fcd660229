#pragma once

#include <cstdint>

#include "platform/base/List.h"
#include "platform/graphics/Color.h"
#include "platform/object/Object.h"

// A list that owns the objects it holds: Clear, Delete and the destructor free them.
class TDVList : public TList {
public:
    TDVList() = default;
    ~TDVList() override;

    // Items enter as TObject pointers, so that freeing them later deletes what was added.
    int32_t Add(TObject* Item) { return TList::Add(Item); }
    void Insert(int32_t Index, TObject* Item) { TList::Insert(Index, Item); }
    TObject* Items(int32_t Index) const { return static_cast<TObject*>(TList::Items(Index)); }
    TObject* operator[](int32_t Index) const { return Items(Index); }

    // Frees every object in index order and empties the list.
    void Clear() override;
    // Frees the object and removes its entry.
    void Delete(int32_t Index);
    // Removes the entry; the object lives on with whoever took it.
    void DeleteNoFree(int32_t Index) { TList::Delete(Index); }
};

// 32-bit integers kept in the pointer slots of a list.
class TDVIntegerList : public TList {
public:
    TDVIntegerList() = default;
    // CreateFilled: Count copies of Value.
    TDVIntegerList(int32_t Count, int32_t Value);
    // CreateCopy.
    TDVIntegerList(const TDVIntegerList& Source);

    int32_t Add(int32_t Value) { return TList::Add(ToPointer(Value)); }
    void Insert(int32_t Index, int32_t Value) { TList::Insert(Index, ToPointer(Value)); }
    int32_t Items(int32_t Index) const { return FromPointer(TList::Items(Index)); }
    int32_t GetItem(int32_t Index) const { return Items(Index); }
    void SetItem(int32_t Index, int32_t Value) { TList::SetItem(Index, ToPointer(Value)); }
    int32_t operator[](int32_t Index) const { return Items(Index); }
    int32_t IndexOf(int32_t Value) const { return TList::IndexOf(ToPointer(Value)); }

    // Clears and copies Source in order.
    void Assign(const TDVIntegerList& Source);
    // Clears and appends Count copies of Value.
    void Fill(int32_t Value, int32_t Count);
    // The index of an equal entry, or the index Value was appended at.
    int32_t AddUnique(int32_t Value);
    void SortAscending();

protected:
    static void* ToPointer(int32_t Value) { return reinterpret_cast<void*>(static_cast<intptr_t>(Value)); }
    static int32_t FromPointer(void* Ptr) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(Ptr)); }
};

// The colours of an RTF colour table: each at most once, never clNone.
class TDVColorList : public TDVIntegerList {
public:
    using TDVIntegerList::TDVIntegerList;

    // The index of the colour; -1 for clNone, which is not added.
    int32_t AddUniqueColor(TColor Color);
};
