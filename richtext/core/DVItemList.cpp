/*
 * Keeps the item list's entries (text plus item pointer) behind the single word FStore, which
 * takes one of three forms. Zero means empty. A plain address points to a short pool block holding
 * a count, a capacity and the entries. An address with LongTag set points to a long container.
 * Inserting doubles a short block's room up to ShortLimit and switches to the long form on the
 * next insert. Only Clear, or deleting every entry, goes back to zero. The TStrings overrides
 * forward to the item methods.
 */
#include "richtext/core/DVItemList.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "platform/base/Exception.h"
#include "platform/base/List.h"
#include "richtext/core/CustomDVItemInfo.h"

// The short form: one pool block holding the count and the room, the entries after them.
class TDVItemList::TShortEntries {
public:
    // An empty block with room for Capacity entries.
    static TShortEntries* Make(uint32_t Capacity)
    {
        // Entries start at this + 1, so the header's size must keep them aligned.
        static_assert(sizeof(TShortEntries) % alignof(TEntry) == 0, "the entries follow the header");
        // Memory for the header and Capacity entries comes from the pool; the header is
        // constructed in place at its start.
        return new (DVItemPool::Allocate(BlockSize(Capacity))) TShortEntries(Capacity);
    }
    // Destroys the entries and gives the block back.
    static void Free(TShortEntries* Block) noexcept
    {
        // The entries were constructed in place, so they are destroyed by hand. The release size
        // is recomputed from FCapacity to match the allocation.
        std::destroy(Block->begin(), Block->end());
        DVItemPool::Release(Block, BlockSize(Block->FCapacity));
    }
    // A block of Capacity with Old's entries moved into it and room for one at Gap; Old is freed.
    static TShortEntries* Regrown(TShortEntries* Old, uint32_t Capacity, uint32_t Gap)
    {
        TShortEntries* Block = Make(Capacity);
        if (Old) {
            // The slot at Gap is left unconstructed. With 4 entries and Gap 1, entry 0 goes to
            // slot 0, entries 1..3 go to slots 2..4, and slot 1 stays raw for Insert.
            std::uninitialized_move(Old->begin(), Old->begin() + Gap, Block->begin());
            std::uninitialized_move(Old->begin() + Gap, Old->end(), Block->begin() + Gap + 1);
            // The count excludes the gap; Insert adds one when it fills it.
            Block->FCount = Old->FCount;
            Free(Old);
        }
        return Block;
    }

    uint32_t Size() const { return FCount; }
    bool Full() const { return FCount == FCapacity; }
    TEntry* begin() { return reinterpret_cast<TEntry*>(this + 1); }
    TEntry* end() { return begin() + FCount; }

    // Places Entry at Index, the block having room; Gapped: the room is already at Index.
    void Insert(uint32_t Index, TEntry&& Entry, bool Gapped)
    {
        TEntry* Entries = begin();
        // The target slot is raw memory here, so the entry is constructed rather than assigned.
        if (Gapped || Index == FCount) {
            new (Entries + Index) TEntry(std::move(Entry));
        } else {
            // The slot at FCount is raw, so the last entry is move-constructed into it before the
            // rest shift by assignment. With count 3 and Index 1: slot 3 gets entry 2, slot 2 gets
            // entry 1, and slot 1 gets Entry.
            new (Entries + FCount) TEntry(std::move(Entries[FCount - 1]));
            std::move_backward(Entries + Index, Entries + FCount - 1, Entries + FCount);
            Entries[Index] = std::move(Entry);
        }
        ++FCount;
    }
    void Erase(uint32_t Index, uint32_t Count)
    {
        TEntry* Entries = begin();
        // The tail moves forward over the erased range, then the Count moved-from slots at the end
        // are destroyed.
        std::move(Entries + Index + Count, Entries + FCount, Entries + Index);
        std::destroy(Entries + FCount - Count, Entries + FCount);
        FCount -= Count;
    }

private:
    explicit TShortEntries(uint32_t Capacity) : FCapacity(Capacity) {}
    static size_t BlockSize(uint32_t Capacity) { return sizeof(TShortEntries) + Capacity * sizeof(TEntry); }

    uint32_t FCount = 0;
    uint32_t FCapacity;
};

TDVItemList::TShortEntries* TDVItemList::Short() const
{
    // Zero yields a null block, which the callers read as an empty list.
    return (FStore & LongTag) ? nullptr : reinterpret_cast<TShortEntries*>(FStore);
}

TDVItemList::TLongEntries* TDVItemList::Long() const
{
    // Masking off the tag recovers the address that InsertItem stored with the tag ORed in.
    return (FStore & LongTag) ? reinterpret_cast<TLongEntries*>(FStore & ~LongTag) : nullptr;
}

int32_t TDVItemList::GetCount() const
{
    if (const TLongEntries* Entries = Long())
        return static_cast<int32_t>(Entries->size());
    const TShortEntries* Entries = Short();
    return Entries ? static_cast<int32_t>(Entries->Size()) : 0;
}

void TDVItemList::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
}

const TDVItemList::TEntry& TDVItemList::Entry(int32_t Index) const
{
    CheckIndex(Index);
    const auto At = static_cast<size_t>(Index);
    if (const TLongEntries* Entries = Long())
        return (*Entries)[At];
    return Short()->begin()[At];
}

TDVItemList::TEntry& TDVItemList::Entry(int32_t Index)
{
    // The non-const overload reuses the checked const one.
    return const_cast<TEntry&>(std::as_const(*this).Entry(Index));
}

TObjectPtr TDVItemList::GetObject(int32_t Index) const
{
    return Item(Index);
}

void TDVItemList::Put(int32_t Index, const std::string& S)
{
    SetItemText(Index, S);
}

void TDVItemList::PutObject(int32_t Index, TObjectPtr AObject)
{
    SetItem(Index, static_cast<TCustomDVItemInfo*>(AObject));
}

void TDVItemList::InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject)
{
    InsertItem(Index, S, static_cast<TCustomDVItemInfo*>(AObject));
}

void TDVItemList::Delete(int32_t Index)
{
    DeleteRange(Index, 1);
}

void TDVItemList::Clear()
{
    // Both forms give their blocks back: an emptied document holds no memory for entries.
    if (TLongEntries* Entries = Long())
        delete Entries;
    else if (TShortEntries* Entries = Short())
        TShortEntries::Free(Entries);
    FStore = 0;
}

void TDVItemList::SetCapacity(int32_t NewCapacity)
{
    // Only the bounds are checked; nothing is reserved, since blocks grow on insert.
    if (NewCapacity < GetCount() || NewCapacity > MaxListSize)
        Error(ResourceStrings::SListCapacityError, NewCapacity);
}

std::string_view TDVItemList::ItemText(int32_t Index) const
{
    return Entry(Index).Text.View();
}

void TDVItemList::SetItemText(int32_t Index, std::string_view Text)
{
    Entry(Index).Text.Assign(Text);
}

void TDVItemList::AppendItemText(int32_t Index, std::string_view Text)
{
    Entry(Index).Text.Append(Text);
}

TCustomDVItemInfo* TDVItemList::Item(int32_t Index) const
{
    return Entry(Index).Item;
}

void TDVItemList::SetItem(int32_t Index, TCustomDVItemInfo* Item)
{
    Entry(Index).Item = Item;
}

int32_t TDVItemList::AddItem(std::string_view Text, TCustomDVItemInfo* Item)
{
    const int32_t Index = GetCount();
    InsertItem(Index, Text, Item);
    return Index;
}

void TDVItemList::InsertItem(int32_t Index, std::string_view Text, TCustomDVItemInfo* Item)
{
    // Index may equal the count, which appends.
    if (Index < 0 || Index > GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    if (GetCount() >= MaxListSize)
        Error(ResourceStrings::SListCountError, GetCount() + 1);
    TEntry Entry{TDVItemText(Text), Item};
    const auto At = static_cast<uint32_t>(Index);
    TShortEntries* Entries = Short();
    // A short block already holding ShortLimit entries is moved into the long form before the
    // insert. Its entries are moved over, the block is freed and the tagged pointer is stored.
    if (Entries && Entries->Size() >= ShortLimit) {
        auto* Longer = new TLongEntries(std::make_move_iterator(Entries->begin()),
                                        std::make_move_iterator(Entries->end()));
        TShortEntries::Free(Entries);
        FStore = reinterpret_cast<uintptr_t>(Longer) | LongTag;
    }
    if (TLongEntries* Longer = Long()) {
        Longer->insert(Longer->begin() + Index, std::move(Entry));
        return;
    }
    // The new capacity is twice the count, clamped to 1..ShortLimit: an empty list gets 1, and a
    // full block of 4 becomes 8. Regrown leaves the hole at At, so Insert is told the slot is
    // gapped.
    const bool Grow = !Entries || Entries->Full();
    if (Grow) {
        const uint32_t Count = Entries ? Entries->Size() : 0;
        Entries = TShortEntries::Regrown(Entries, std::clamp<uint32_t>(2 * Count, 1, ShortLimit), At);
        FStore = reinterpret_cast<uintptr_t>(Entries);
    }
    Entries->Insert(At, std::move(Entry), Grow);
}

void TDVItemList::DeleteRange(int32_t Index, int32_t Count)
{
    // A non-positive count returns before the index is checked.
    if (Count <= 0)
        return;
    CheckIndex(Index);
    // The range must end inside the list; the error names its last index.
    if (Count > GetCount() - Index)
        Error(ResourceStrings::SListIndexError, Index + Count - 1);
    // Removing every entry goes through Clear, so the block or container is given back.
    if (Count == GetCount()) {
        Clear();
        return;
    }
    // A short block keeps its capacity after an erase.
    if (TLongEntries* Entries = Long())
        Entries->erase(Entries->begin() + Index, Entries->begin() + Index + Count);
    else
        Short()->Erase(static_cast<uint32_t>(Index), static_cast<uint32_t>(Count));
}

int32_t TDVItemList::IndexOfItem(const TCustomDVItemInfo* Item) const
{
    // From the end: the item asked for is most often one just added (a list marker being numbered).
    // An item stands in the list once, so the first found is the only one.
    const auto LastIndexOf = [Item](auto Begin, auto End) {
        for (auto At = End; At != Begin;)
            if ((--At)->Item == Item)
                return static_cast<int32_t>(At - Begin);
        return -1;
    };
    if (const TLongEntries* Entries = Long())
        return LastIndexOf(Entries->begin(), Entries->end());
    TShortEntries* Entries = Short();
    return Entries ? LastIndexOf(Entries->begin(), Entries->end()) : -1;
}

// The list adds only FStore to TStrings.
static_assert(sizeof(TDVItemList) == sizeof(TStrings) + sizeof(uintptr_t),
              "an item list hangs from one pointer");
