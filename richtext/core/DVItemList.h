#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/StringList.h"
#include "richtext/core/DVItemPool.h"
#include "richtext/core/DVItemText.h"

class TCustomDVItemInfo;

// The item list of a document: entry i holds the text of item i (8-bit, or two-byte with dvioUnicode;
// the name of a non-text item) and, in its object slot, the item. The list never frees its items: the
// document does. Index errors raise the string list's error.
// A document of a few items (a table cell, most often) keeps its entries in one block sized to them
// and an empty one takes no memory at all: a table of many cells holds little besides their items.
// A longer list keeps them in blocks that never move: it grows without copying what it holds and keeps
// no room in reserve, so a large document read from a file holds little besides its items. The
// blocks come from the items' pool. Either form hangs from one pointer: a table holds an item list in
// every cell.
class TDVItemList : public TStrings {
public:
    TDVItemList() = default;
    ~TDVItemList() override { Clear(); }
    TDVItemList(const TDVItemList&) = delete;
    TDVItemList& operator=(const TDVItemList&) = delete;

    std::string Get(int32_t Index) const override { return std::string(ItemText(Index)); }
    int32_t GetCount() const override;
    TObjectPtr GetObject(int32_t Index) const override;
    void Put(int32_t Index, const std::string& S) override;
    void PutObject(int32_t Index, TObjectPtr AObject) override;
    void Insert(int32_t Index, const std::string& S) override { InsertItem(Index, S, nullptr); }
    void InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject) override;
    void Delete(int32_t Index) override;
    void Clear() override;
    // The list takes room as it grows: its capacity is its count, and a larger one is only checked.
    int32_t Capacity() const override { return GetCount(); }
    void SetCapacity(int32_t NewCapacity) override;

    // The same without copies or casts. A text view stays valid until the list changes.
    std::string_view ItemText(int32_t Index) const;
    void SetItemText(int32_t Index, std::string_view Text);
    void AppendItemText(int32_t Index, std::string_view Text);
    TCustomDVItemInfo* Item(int32_t Index) const;
    void SetItem(int32_t Index, TCustomDVItemInfo* Item);
    int32_t AddItem(std::string_view Text, TCustomDVItemInfo* Item);
    void InsertItem(int32_t Index, std::string_view Text, TCustomDVItemInfo* Item);
    // Removes Count entries from Index on in one move.
    void DeleteRange(int32_t Index, int32_t Count);
    // Exchanges the entries of the two lists.
    void Swap(TDVItemList& Other) noexcept { std::swap(FStore, Other.FStore); }
    // The index of the entry holding Item; -1 when absent.
    int32_t IndexOfItem(const TCustomDVItemInfo* Item) const;

private:
    struct TEntry {
        TDVItemText Text;
        TCustomDVItemInfo* Item = nullptr;
    };

    class TShortEntries;
    using TLongEntries = std::deque<TEntry, DVItemPool::TAllocator<TEntry>>;
    // Up to this many entries stay in the short form (one pool block of at most 392 bytes).
    static constexpr size_t ShortLimit = 16;

    void CheckIndex(int32_t Index) const;
    TShortEntries* Short() const;
    TLongEntries* Long() const;
    const TEntry& Entry(int32_t Index) const;
    TEntry& Entry(int32_t Index);

    // The entries: null while there are none, else the short form's block or, with the lowest bit
    // set (both forms are aligned), the long form once there were more than ShortLimit.
    uintptr_t FStore = 0;
    static constexpr uintptr_t LongTag = 1;
};
