/*
 * Keeps the colour table's entries in reading order, indexed from 0, and checks the count against
 * MaxRTFTableEntries.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Color.h"
#include "richtext/rtf/reader/RTFOwnedList.h"

// The document's colour table.
class TDVRTFColorList {
public:
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TColor Items(int32_t Index) const;
    TColor operator[](int32_t Index) const { return Items(Index); }
    bool IsValidIndex(int64_t Index) const { return Index >= 0 && Index < Count(); }
    void Add(TColor Color) { FItems.push_back(Color); }
    // Needs at least one entry, because back() on an empty vector is undefined.
    void SetLast(TColor Color) { FItems.back() = Color; }
    // True at or above the limit; Add does not check this itself.
    bool Full() const { return Count() >= MaxRTFTableEntries; }
    void DeleteLast() { FItems.pop_back(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TColor> FItems;
};
