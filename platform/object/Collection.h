#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/object/Object.h"

// A list of items of one class, owned by the collection. Items are made by the collection's item
// class (Add, Insert) and freed by it (Delete, Clear, the destructor); freeing an item removes it.
class TCollection : public TPersistent {
    QVX_CLASS(TCollection, TPersistent)
public:
    // ItemClass must be TCollectionItem or a descendant constructible from a TCollection*.
    explicit TCollection(TClass ItemClass, TPersistent* AOwner = nullptr);
    ~TCollection() override;

    TCollectionItem* Add();
    TCollectionItem* Insert(int32_t Index);
    void Delete(int32_t Index);
    void Clear();

    // Update notifications wait until the last EndUpdate, which sends one for all items.
    void BeginUpdate();
    virtual void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // EListError "List index out of bounds (%d)" out of range.
    TCollectionItem* Items(int32_t Index) const;
    // Assigns Value to the item at Index.
    void SetItem(int32_t Index, TCollectionItem* Value);
    TCollectionItem* FindItemID(int32_t ID) const;
    TClass ItemClass() const { return FItemClass; }
    TPersistent* Owner() { return GetOwner(); }

    // Replaces the items with copies of Source's items (each item's Assign does the copying).
    void Assign(TPersistent* Source) override;
    std::string GetNamePath() override;

protected:
    // Item changed, or all items when Item is nullptr (items added, removed, moved, an update ended).
    virtual void Update(TCollectionItem* Item) {}
    void Changed();
    TPersistent* GetOwner() override { return FOwner; }

private:
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);

    TClass FItemClass;
    TPersistent* FOwner;
    std::vector<TCollectionItem*> FItems;
    int32_t FUpdateCount = 0;
    int32_t FNextID = 0;

    friend class TCollectionItem;
};

class TCollectionItem : public TPersistent {
    QVX_CLASS(TCollectionItem, TPersistent)
public:
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;

    template <class S> static TClassFactory FactoryFor()
    {
        if constexpr (std::is_constructible_v<S, TCollection*> && !std::is_abstract_v<S>)
            return {
                [](TObject* Collection) -> TObject* { return new S(static_cast<TCollection*>(Collection)); },
                TFactoryKind::fkCollection};
        else
            return {};
    }

    TCollection* Collection() const { return FCollection; }
    // Moves the item to another collection (nullptr: out of any; the caller then owns it).
    void SetCollection(TCollection* Value);
    int32_t ID() const { return FID; }
    // The position in the collection; -1 outside one.
    int32_t Index() const;
    virtual void SetIndex(int32_t Value);
    std::string DisplayName() { return GetDisplayName(); }
    virtual void SetDisplayName(const std::string& Value);
    std::string GetNamePath() override;

protected:
    // The class name unless a descendant knows better.
    virtual std::string GetDisplayName();
    void Changed(bool AllItems);
    TPersistent* GetOwner() override;

private:
    TCollection* FCollection = nullptr;
    int32_t FID = 0;

    friend class TCollection;
};
