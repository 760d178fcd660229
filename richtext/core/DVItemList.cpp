#include "richtext/core/DVItemList.h"

#include <algorithm>
#include <utility>

#include "platform/base/Exception.h"
#include "platform/base/List.h"
#include "richtext/core/CustomDVItemInfo.h"

void TDVItemList::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
}

template <class TSelf, class TAction> decltype(auto) TDVItemList::WithEntries(TSelf& Self, TAction&& Action)
{
    return Self.FLong ? Action(*Self.FLong) : Action(Self.FShort);
}

const TDVItemList::TEntry& TDVItemList::Entry(int32_t Index) const
{
    CheckIndex(Index);
    const auto At = static_cast<size_t>(Index);
    return FLong ? (*FLong)[At] : FShort[At];
}

TDVItemList::TEntry& TDVItemList::Entry(int32_t Index)
{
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
    TShortEntries().swap(FShort);
    FLong.reset();
}

void TDVItemList::SetCapacity(int32_t NewCapacity)
{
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
    if (Index < 0 || Index > GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    if (GetCount() >= MaxListSize)
        Error(ResourceStrings::SListCountError, GetCount() + 1);
    if (!FLong && FShort.size() >= ShortLimit) {
        FLong = std::make_unique<TLongEntries>(std::make_move_iterator(FShort.begin()),
                                               std::make_move_iterator(FShort.end()));
        TShortEntries().swap(FShort);
    }
    WithEntries(*this, [&](auto& Entries) {
        Entries.insert(Entries.begin() + Index, TEntry{TDVItemText(Text), Item});
    });
}

void TDVItemList::DeleteRange(int32_t Index, int32_t Count)
{
    if (Count <= 0)
        return;
    CheckIndex(Index);
    if (Count > GetCount() - Index)
        Error(ResourceStrings::SListIndexError, Index + Count - 1);
    if (Count == GetCount()) {
        Clear();
        return;
    }
    WithEntries(*this, [&](auto& Entries) {
        Entries.erase(Entries.begin() + Index, Entries.begin() + Index + Count);
    });
}

int32_t TDVItemList::IndexOfItem(const TCustomDVItemInfo* Item) const
{
    // From the end: the item asked for is most often one just added (a list marker being numbered).
    // An item stands in the list once, so the first found is the only one.
    return WithEntries(*this, [Item](const auto& Entries) {
        const auto Found = std::find_if(Entries.rbegin(), Entries.rend(),
                                        [Item](const TEntry& Entry) { return Entry.Item == Item; });
        return Found == Entries.rend() ? -1 : static_cast<int32_t>(Entries.rend() - Found) - 1;
    });
}
