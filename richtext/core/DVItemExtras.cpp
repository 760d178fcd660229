/*
 * Keeps one program-wide map from item address to extras: Add makes a fresh entry, Find returns an
 * existing one (std::out_of_range from at when absent), and Remove erases one, doing nothing when
 * absent.
 */
#include "richtext/core/DVItemExtras.h"

#include <cstdio>
#include <cstdlib>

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
    auto [entry, added] = FEntries.try_emplace(Item);
#ifndef NDEBUG
    if (!added) {
        std::fprintf(stderr, "item extras: stale entry at the address of a new item %p\n",
                     static_cast<const void*>(Item));
        std::abort();
    }
#endif
    // Resets a stale entry that was taken over, so it starts empty.
    entry->second = TDVItemExtra();
    return entry->second;
}

void TDVItemExtras::Remove(const TCustomDVItemInfo* Item)
{
    FEntries.erase(Item);
}
