#include "richtext/core/DVItemList.h"

#include <algorithm>

#include "platform/base/Exception.h"
#include "platform/base/List.h"
#include "richtext/core/CustomDVItemInfo.h"

void TDVItemList::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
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
    CheckIndex(Index);
    FEntries.erase(FEntries.begin() + Index);
}

void TDVItemList::Clear()
{
    FEntries.clear();
}

void TDVItemList::SetCapacity(int32_t NewCapacity)
{
    if (NewCapacity < GetCount() || NewCapacity > MaxListSize)
        Error(ResourceStrings::SListCapacityError, NewCapacity);
}

std::string_view TDVItemList::ItemText(int32_t Index) const
{
    CheckIndex(Index);
    return FEntries[static_cast<size_t>(Index)].Text.View();
}

void TDVItemList::SetItemText(int32_t Index, std::string_view Text)
{
    CheckIndex(Index);
    FEntries[static_cast<size_t>(Index)].Text.Assign(Text);
}

void TDVItemList::AppendItemText(int32_t Index, std::string_view Text)
{
    CheckIndex(Index);
    FEntries[static_cast<size_t>(Index)].Text.Append(Text);
}

TCustomDVItemInfo* TDVItemList::Item(int32_t Index) const
{
    CheckIndex(Index);
    return FEntries[static_cast<size_t>(Index)].Item;
}

void TDVItemList::SetItem(int32_t Index, TCustomDVItemInfo* Item)
{
    CheckIndex(Index);
    FEntries[static_cast<size_t>(Index)].Item = Item;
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
    FEntries.insert(FEntries.begin() + Index, TEntry{TDVItemText(Text), Item});
}

void TDVItemList::DeleteRange(int32_t Index, int32_t Count)
{
    if (Count <= 0)
        return;
    CheckIndex(Index);
    if (Count > GetCount() - Index)
        Error(ResourceStrings::SListIndexError, Index + Count - 1);
    FEntries.erase(FEntries.begin() + Index, FEntries.begin() + Index + Count);
}

int32_t TDVItemList::IndexOfItem(const TCustomDVItemInfo* Item) const
{
    const auto Found = std::find_if(FEntries.begin(), FEntries.end(),
                                    [Item](const TEntry& Entry) { return Entry.Item == Item; });
    return Found == FEntries.end() ? -1 : static_cast<int32_t>(Found - FEntries.begin());
}
