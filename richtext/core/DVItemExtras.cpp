#include "richtext/core/DVItemExtras.h"

TDVItemExtras& TDVItemExtras::Instance()
{
    static TDVItemExtras* const Store = new TDVItemExtras;
    return *Store;
}

TDVItemExtra& TDVItemExtras::Find(const TCustomDVItemInfo* Item)
{
    return FEntries.at(Item);
}

TDVItemExtra& TDVItemExtras::Add(const TCustomDVItemInfo* Item)
{
    return FEntries[Item];
}

void TDVItemExtras::Remove(const TCustomDVItemInfo* Item)
{
    FEntries.erase(Item);
}
