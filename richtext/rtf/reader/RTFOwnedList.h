#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// How many entries each document table takes at most. Real documents stay far below; the cap keeps
// hostile input from growing the tables without end.
inline constexpr int32_t MaxRTFTableEntries = 32767;

// Raises the list index error the class library raises for a bad index.
[[noreturn]] void RTFListIndexError(int32_t Index);

// Finds the first entry with a number among the entries of a table whose numbers are final once a
// newer entry is appended (the last entry's number may still change).
class TDVRTFNumberIndex {
public:
    void Clear() { FFirst.clear(); }
    void Finalize(int32_t Number, int32_t Index) { FFirst.emplace(Number, Index); }
    int32_t Find(int32_t Number, int32_t LastIndex, int32_t LastNumber) const;

private:
    std::unordered_map<int32_t, int32_t> FFirst;
};

// A list of owned entries with the class library's index checks.
template <class T> class TDVRTFOwnedList {
public:
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    T& Items(int32_t Index) const
    {
        if (Index < 0 || Index >= Count())
            RTFListIndexError(Index);
        return *FItems[static_cast<size_t>(Index)];
    }
    T& operator[](int32_t Index) const { return Items(Index); }
    T& Last() const { return Items(Count() - 1); }
    bool Full() const { return Count() >= MaxRTFTableEntries; }

protected:
    T& Append(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return *FItems.back();
    }
    void ClearItems() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// An owned list whose entries carry a number (the field NumberOf) by which they are found: the first
// entry with a number wins. An entry's number may be set after it was added, until the next one is.
template <class T, int32_t T::*NumberOf> class TDVRTFNumberedList : public TDVRTFOwnedList<T> {
public:
    void Clear()
    {
        this->ClearItems();
        FIndex.Clear();
    }

protected:
    T& AppendNumbered()
    {
        if (this->Count() > 0)
            FIndex.Finalize(this->Last().*NumberOf, this->Count() - 1);
        return this->Append(std::make_unique<T>());
    }
    // The position of the first entry numbered Number, -1 when none.
    int32_t FindNumber(int32_t Number) const
    {
        return this->Count() > 0 ? FIndex.Find(Number, this->Count() - 1, this->Last().*NumberOf) : -1;
    }

private:
    TDVRTFNumberIndex FIndex;
};
