#pragma once

#include <cstddef>
#include <unordered_map>

#include "richtext/support/DVTag.h"

class TCustomDVItemInfo;
class TDVCPInfo;

// What an item may carry besides its fields: a tag and a checkpoint (which the item owns).
struct TDVItemExtra {
    TDVTag Tag;
    TDVCPInfo* Checkpoint = nullptr;

    // Nothing to keep: a blank tag and no checkpoint.
    bool IsEmpty() const { return Tag.IsBlank() && Checkpoint == nullptr; }
};

// The tags and checkpoints of the items that have one, kept outside the items: a document holds
// millions of items and nearly none has either. An entry is keyed by its item's address; the item
// keeps a flag saying it has one, so that an item without extras is answered without a lookup.
//
// Items live on the program's one user-interface thread; the store takes no lock.
class TDVItemExtras {
public:
    // The one store of the program; never destroyed, so that items freed while the program ends
    // (by static owners) still find it.
    static TDVItemExtras& Instance();

    // The entry of Item, which must have one.
    TDVItemExtra& Find(const TCustomDVItemInfo* Item);
    // A new, empty entry for Item, which has none. An entry already at Item's address outlived the item
    // that was there before, a fault elsewhere: a checked build stops there, others take it over.
    TDVItemExtra& Add(const TCustomDVItemInfo* Item);
    void Remove(const TCustomDVItemInfo* Item);
    // The number of entries (items that carry extras now).
    size_t Count() const { return FEntries.size(); }

private:
    std::unordered_map<const TCustomDVItemInfo*, TDVItemExtra> FEntries;
};
