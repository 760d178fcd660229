#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/StringList.h"
#include "platform/graphics/ImageList.h"
#include "platform/object/Collection.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SortType.h"

class QTreeWidgetItem;
class TListItem;
class TListItems;
class TListView;

// The list view in report style: columns, rows with sub-items, selection and focus, sorting with
// the Czech collation, and in-place editing of a row's caption.

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
enum TItemStateItem { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
using TItemStates = TEnumSet<TItemStateItem>;
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
inline const TEnumNames<TViewStyle> ViewStyleNames{"TViewStyle",
                                                   {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}};

using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent =
    std::function<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVEditingEvent = std::function<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = std::function<void(TObject* Sender, TListItem* Item, std::string& S)>;
using TLVDeletedEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVCompareEvent =
    std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int32_t Data, int32_t& Compare)>;
// A sort order: < 0 when Item1 goes first.
using TLVCompare = std::function<int32_t(TListItem* Item1, TListItem* Item2, int32_t Data)>;

// ----- Columns -----

class TListColumn : public TCollectionItem {
    QVX_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* Collection);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    int32_t Width() const;
    void SetWidth(int32_t Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int32_t MinWidth() const { return FMinWidth; }
    void SetMinWidth(int32_t Value);
    int32_t MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int32_t Value);

    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TListColumn>& P);

protected:
    std::string GetDisplayName() override;

private:
    std::string FCaption;
    int32_t FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    int32_t FMinWidth = 0;
    int32_t FMaxWidth = 0;

    friend class TListView;
};

class TListColumns : public TCollection {
    QVX_CLASS(TListColumns, TCollection)
public:
    explicit TListColumns(TListView* Owner);
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
    TListColumn* Items(int32_t Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
    TListColumn* operator[](int32_t Index) const { return Items(Index); }
    TListView* Owner() const { return FOwner; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TListView* FOwner;
};

// ----- Items -----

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

// ----- The list view -----

class TListView : public TWinControl {
    QVX_CLASS(TListView, TWinControl)
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    TListColumns* Columns() const { return FColumns.get(); }
    TListItems* Items() const { return FItems.get(); }
    void SetItems(TListItems* Value) { FItems->Assign(Value); }
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool Value);
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool Value) { FColumnClick = Value; }
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool Value) { FGridLines = Value; }
    TSortType SortType() const { return FSortType; }
    void SetSortType(TSortType Value);
    TCustomImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImages(TCustomImageList* Value);
    TCustomImageList* LargeImages() const { return FLargeImages; }
    void SetLargeImages(TCustomImageList* Value);

    // The first selected row (nullptr when none); setting it selects that row.
    TListItem* Selected() const;
    void SetSelected(TListItem* Value);
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* Value);
    int32_t ItemIndex() const;
    void SetItemIndex(int32_t Value);
    int32_t SelCount() const;
    void ClearSelection();
    void SelectAll();
    TListItem* GetItemAt(int32_t X, int32_t Y) const;
    TListItem* TopItem() const;
    TListItem* GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States) const;
    bool IsEditing() const;

    // Sorts the rows by OnCompare, or by caption with the Czech collation (case counts).
    bool AlphaSort();
    bool CustomSort(TLVCompare SortProc, int32_t Data);

    TLVChangeEvent OnChange;
    TLVChangingEvent OnChanging;
    TLVSelectItemEvent OnSelectItem;
    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;
    TLVDeletedEvent OnDeletion;
    TLVDeletedEvent OnInsert;
    TLVCompareEvent OnCompare;
    std::function<void(TObject* Sender, TListColumn* Column)> OnColumnClick;

    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    static void DeclareProperties(TProperties<TListView>& P);

    // The widget's side (used by the widget and its item editor).
    bool CanEdit(TListItem* Item);
    void EditDone(TListItem* Item, const std::string& Text);
    void WidgetStateChanged();
    void BeginUserAction() { ++FUserAction; }
    void EndUserAction();
    TListItem* ItemOfNode(const QTreeWidgetItem* Node) const;

protected:
    virtual bool CanChange(TListItem* Item, TItemChange Change);
    virtual void Change(TListItem* Item, TItemChange Change);
    virtual void DoSelectItem(TListItem* Item, bool Selected);
    virtual void Edited(TListItem* Item, std::string& S);
    virtual void Delete(TListItem* Item);
    virtual void InsertItem(TListItem* Item);
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;

private:
    struct TStateChange {
        TListItem* Item;
        bool Selected;
        bool Focused;
    };
    // Fires the events of state changes (losing ones first) and takes the new states.
    void CommitStates(const std::vector<TStateChange>& Losing, const std::vector<TStateChange>& Gaining);
    // Sets a row's state as the program asks.
    void SetItemState(TListItem* Item, bool Selected, bool Focused);
    // The widget's state put back to what the list last reported.
    void RestoreWidgetState();
    void SyncStatesSilently();
    void AttachNode(TListItem* Item, int32_t Index);
    void UpdateNode(TListItem* Item);
    void UpdateColumns();
    void ApplyOptions();
    void ItemCaptionChanged(TListItem* Item);
    void SortIfNeeded();
    void ReorderNodes();
    int32_t CompareItems(TListItem* A, TListItem* B, const TLVCompare& SortProc, int32_t Data);
    // Frees the row at Index and its node.
    void RemoveItemAt(int32_t Index);

    std::unique_ptr<TListColumns> FColumns;
    std::unique_ptr<TListItems> FItems;
    TViewStyle FViewStyle = vsIcon;
    TBorderStyle FBorderStyle = bsSingle;
    bool FRowSelect = false;
    bool FHideSelection = true;
    bool FReadOnly = false;
    bool FMultiSelect = false;
    bool FShowColumnHeaders = true;
    bool FColumnClick = true;
    bool FGridLines = false;
    TSortType FSortType = stNone;
    TCustomImageList* FSmallImages = nullptr;
    TCustomImageList* FLargeImages = nullptr;
    int32_t FInternal = 0;   // the widget changes as the list's mirror: no events
    int32_t FUserAction = 0; // inside a mouse or key event of the widget: events wait for its end
    bool FStatePending = false;
    bool FSortPending = false;
    bool FSorting = false;

    friend class TListItems;
    friend class TListItem;
    friend class TListColumns;
};
