#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Control.h"

class TCustomDVFormattedData;

// One hypertext area, in root-document pixels. The root document owns the list; DVData is the
// document whose piece DrawItemNo the area covers (the root or a document nested in one of its items).
class TDVJumpInfo {
public:
    TCustomDVFormattedData* DVData = nullptr;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Id = 0;
    int32_t DrawItemNo = 0;
    TCursor Cursor = crDefault;

    bool Contains(int32_t X, int32_t Y) const
    {
        return X >= Left && X < Left + Width && Y >= Top && Y < Top + Height;
    }
};

// The hypertext areas of a document, with the members of a vector that its users call. Only a root
// document fills its list, so the storage is made by the first area added: an empty list is one
// pointer. Clearing keeps the storage for the next layout.
class TDVJumpList {
public:
    using iterator = TDVJumpInfo*;
    using const_iterator = const TDVJumpInfo*;

    size_t size() const { return FAreas ? FAreas->size() : 0; }
    bool empty() const { return size() == 0; }
    TDVJumpInfo& operator[](size_t Index) { return (*FAreas)[Index]; }
    const TDVJumpInfo& operator[](size_t Index) const { return (*FAreas)[Index]; }
    iterator begin() { return FAreas ? FAreas->data() : nullptr; }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return FAreas ? FAreas->data() : nullptr; }
    const_iterator end() const { return begin() + size(); }

    void clear()
    {
        if (FAreas)
            FAreas->clear();
    }
    void push_back(const TDVJumpInfo& Area) { Areas().push_back(Area); }
    // Both return where the first area after the change lies.
    iterator erase(const_iterator First, const_iterator Last);
    iterator insert(const_iterator Position, const_iterator First, const_iterator Last);

private:
    std::vector<TDVJumpInfo>& Areas();

    std::unique_ptr<std::vector<TDVJumpInfo>> FAreas;
};
