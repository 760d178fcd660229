#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/StringList.h"
#include "platform/object/Object.h"

class QTreeWidgetItem;
class TListItem;
class TListItems;
class TListView;

enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

// The sub-items of a row (the texts of the columns after the first).
class TSubItems : public TStringList {
public:
    explicit TSubItems(TListItem* Owner) : FOwner(Owner) {}

protected:
    void Changed() override;

private:
    TListItem* FOwner;
};

// One row. Its state (selected, focused) is what the list shows; changing it fires the list's
// events as the user's changes do.
class TListItem : public TPersistent {
    QVX_CLASS(TListItem, TPersistent)
public:
    explicit TListItem(TListItems* Owner);
    ~TListItem() override;

    TListItems* Owner() const { return FOwner; }
    TListView* ListView() const;
    int32_t Index() const;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    TStrings* SubItems() const { return FSubItems.get(); }
    void SetSubItems(TStrings* Value);
    TObjectPtr Data() const { return FData; }
    void SetData(TObjectPtr Value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value);
    // The row's indent, in image widths.
    int32_t Indent() const { return FIndent; }
    void SetIndent(int32_t Value) { FIndent = Value; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    bool Focused() const { return FFocused; }
    void SetFocused(bool Value);

    // Frees the row (the list's OnDeletion sees it first).
    void Delete();
    // Starts editing the caption in place; false when the list is read-only or OnEditing refuses.
    bool EditCaption();
    void CancelEdit();
    void MakeVisible(bool PartialOK);
    TRect DisplayRect(TDisplayCode Code) const;

    void Assign(TPersistent* Source) override;

private:
    void SubItemsChanged();

    TListItems* FOwner;
    std::string FCaption;
    std::unique_ptr<TSubItems> FSubItems;
    TObjectPtr FData = nullptr;
    int32_t FImageIndex = -1;
    int32_t FIndent = 0;
    // The state the list last reported for the row.
    bool FSelected = false;
    bool FFocused = false;
    QTreeWidgetItem* FNode = nullptr;

    friend class TListItems;
    friend class TListView;
    friend class TSubItems;
};

class TListItems : public TPersistent {
    QVX_CLASS(TListItems, TPersistent)
public:
    explicit TListItems(TListView* Owner);
    ~TListItems() override;

    TListView* Owner() const { return FOwner; }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // EListError "List index out of bounds (%d)" for a bad index.
    TListItem* Item(int32_t Index) const;
    TListItem* operator[](int32_t Index) const { return Item(Index); }
    TListItem* Add();
    TListItem* Insert(int32_t Index);
    void Delete(int32_t Index);
    void Clear();
    int32_t IndexOf(const TListItem* Value) const;
    // Changes inside an update are shown (and a sorted list sorted) once, when it ends.
    void BeginUpdate();
    void EndUpdate();

    void Assign(TPersistent* Source) override;

private:
    TListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int32_t FUpdateCount = 0;

    friend class TListView;
    friend class TListItem;
};
