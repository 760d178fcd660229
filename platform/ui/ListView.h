#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/EnumSet.h"
#include "platform/graphics/ImageList.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListColumn.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/SortType.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinControl.h"

class QTreeWidgetItem;

// The list view in report style: columns, rows with sub-items, selection and focus, sorting with
// the Czech collation, and in-place editing of a row's caption.

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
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
    // The most characters the in-place editor of a caption takes (0: no limit of its own).
    int32_t CaptionMaxLength() const { return FCaptionMaxLength; }
    void SetCaptionMaxLength(int32_t Value) { FCaptionMaxLength = std::max(0, Value); }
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
    // What the columns and rows ask of the widget: the width a column shows (-1 while there is
    // none), editing and showing a row, and where it lies.
    int32_t ShownColumnWidth(int32_t Index) const;
    bool EditItemCaption(TListItem* Item);
    void CancelItemEdit();
    void MakeItemVisible(TListItem* Item);
    TRect ItemDisplayRect(const TListItem* Item, TDisplayCode Code) const;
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
    int32_t FCaptionMaxLength = 0;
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
    friend class TListColumn;
    friend class TListColumns;
};
