/*
 * Implements an ordered collection that owns its items, together with the items themselves. An
 * item's constructor and destructor attach and detach it through SetCollection, which calls
 * InsertItem and RemoveItem, so deleting an item is how it leaves the list. Each insertion gives
 * the item the next ID. Changes call Update, with nullptr for the whole collection or with the
 * single item, but only while no BeginUpdate is open.
 */
#include "platform/object/Collection.h"

#include <algorithm>

#include "platform/base/Format.h"
#include "platform/base/UpdateScope.h"

namespace {

[[noreturn]] void IndexError(int32_t Index)
{
    throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
}

} // namespace

// ----- TCollection -----

TCollection::TCollection(TClass ItemClass, TPersistent* AOwner) : FItemClass(ItemClass), FOwner(AOwner)
{
    // Add creates items through this class, so it must derive from TCollectionItem; a null class
    // is reported as "nil".
    if (!FItemClass || !FItemClass->InheritsFrom(TCollectionItem::StaticClass()))
        throw EConvertError(
            Format(ResourceStrings::SInvalidPropertyType, {FItemClass ? FItemClass->ClassName() : "nil"}));
}

TCollection::~TCollection()
{
    // No update notifications while the collection goes away.
    FUpdateCount = 1;
    // Each delete runs the item's destructor, which removes it from FItems, so the loop ends once
    // all items are gone.
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::Add()
{
    // The notification waits until the item is fully built.
    TUpdateScope update(*this);
    TCollectionItem* item = FItemClass->CreateCollectionItem(this);
    if (!item)
        throw EConvertError(Format(ResourceStrings::SInvalidPropertyType, {FItemClass->ClassName()}));
    return item;
}

TCollectionItem* TCollection::Insert(int32_t Index)
{
    // Index may equal Count, which appends. With three items, Insert(1) adds the new item at 3,
    // then SetIndex moves it to 1, shifting the old items 1 and 2 to 2 and 3.
    if (Index < 0 || Index > Count())
        IndexError(Index);
    TUpdateScope update(*this);
    TCollectionItem* item = Add();
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(int32_t Index)
{
    delete Items(Index);
}

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    TUpdateScope update(*this);
    // Deleting from the back avoids shifting the remaining pointers.
    while (!FItems.empty())
        delete FItems.back();
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    --FUpdateCount;
    Changed();
}

TCollectionItem* TCollection::Items(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    return FItems[static_cast<size_t>(Index)];
}

void TCollection::SetItem(int32_t Index, TCollectionItem* Value)
{
    // Copies Value's contents into the existing item; the stored pointer stays the same.
    Items(Index)->Assign(Value);
}

TCollectionItem* TCollection::FindItemID(int32_t ID) const
{
    for (TCollectionItem* item : FItems)
        if (item->FID == ID)
            return item;
    return nullptr;
}

void TCollection::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    // Clearing first would empty a collection assigned to itself.
    if (source == this)
        return;
    TUpdateScope update(*this);
    Clear();
    for (TCollectionItem* item : source->FItems)
        Add()->Assign(item);
}

std::string TCollection::GetNamePath()
{
    TPersistent* owner = GetOwner();
    if (!owner)
        return ClassName();
    std::string ownerPath = owner->GetNamePath();
    if (ownerPath.empty())
        return ClassName();
    // The name of the owner's property that holds this collection.
    for (const TPropInfo* info : owner->ClassType()->Properties())
        if (info->Kind == TPropKind::pkCollection && info->GetObject(*owner) == this)
            return ownerPath + "." + info->Name;
    return ClassName();
}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    FItems.push_back(Item);
    Item->FCollection = this;
    Item->FID = FNextID++;
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    // An item not found in the list is still detached and still triggers a notification.
    if (it != FItems.end())
        FItems.erase(it);
    Item->FCollection = nullptr;
    Changed();
}

// ----- TCollectionItem -----

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    SetCollection(Collection);
}

TCollectionItem::~TCollectionItem()
{
    SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (FCollection == Value)
        return;
    // Moving to another collection removes the item from the old one and appends it to the new one
    // with a fresh ID.
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

int32_t TCollectionItem::Index() const
{
    if (!FCollection)
        return -1;
    auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());
}

void TCollectionItem::SetIndex(int32_t Value)
{
    int32_t current = Index();
    // An item outside any collection, or already at Value, is left alone; only after that is Value
    // range-checked.
    if (current < 0 || current == Value)
        return;
    auto& items = FCollection->FItems;
    if (Value < 0 || Value >= static_cast<int32_t>(items.size()))
        IndexError(Value);
    items.erase(items.begin() + current);
    items.insert(items.begin() + Value, this);
    // The whole collection is notified, because the positions of other items changed too.
    Changed(true);
}

void TCollectionItem::SetDisplayName(const std::string& Value)
{
    Changed(false);
}

std::string TCollectionItem::GetNamePath()
{
    if (!FCollection)
        return ClassName();
    // For example, "Form1.Columns[2]" for the third item.
    return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

std::string TCollectionItem::GetDisplayName()
{
    return ClassName();
}

void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner()
{
    return FCollection;
}
