/*
 * Holds the rows of a list view and the collection that owns them. Each TListItem keeps its
 * caption, sub-items, data, image index, indent and the selected and focused state the list last
 * reported, and passes each visible change to the TListView that owns its collection, which
 * updates the row's widget node or sorts again. The selection and focus setters never write those
 * flags; they ask the view, which commits the states through its events. TListItems owns the rows
 * through unique_ptr, has the view attach a node and fire OnInsert when a row is inserted, and
 * fires OnDeletion before the view removes a row. BeginUpdate and EndUpdate nest through a counter
 * that holds off repainting and sorting until the outermost EndUpdate.
 */
#include "platform/ui/ListItem.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Format.h"
#include "platform/ui/ListView.h"

// ----- TListItem -----

void TSubItems::Changed()
{
    TStringList::Changed();
    // Without this the row's node would keep showing the old column texts.
    FOwner->SubItemsChanged();
}

TListItem::TListItem(TListItems* Owner) : FOwner(Owner), FSubItems(std::make_unique<TSubItems>(this)) {}

TListItem::~TListItem() = default;

TListView* TListItem::ListView() const
{
    return FOwner ? FOwner->Owner() : nullptr;
}

int32_t TListItem::Index() const
{
    // A linear search through the owner's rows; -1 for a row that no collection owns.
    return FOwner ? FOwner->IndexOf(this) : -1;
}

void TListItem::SetCaption(const std::string& Value)
{
    // An unchanged caption neither updates the node nor starts a sort.
    if (FCaption == Value)
        return;
    FCaption = Value;
    if (TListView* view = ListView())
        view->ItemCaptionChanged(this);
}

void TListItem::SetSubItems(TStrings* Value)
{
    // A null Value leaves the sub-items as they are.
    if (Value)
        FSubItems->Assign(*Value);
}

void TListItem::SubItemsChanged()
{
    if (TListView* view = ListView())
        view->UpdateNode(this);
}

void TListItem::SetData(TObjectPtr Value)
{
    FData = Value;
    // FData is stored even when unchanged, but a sort follows only for the sort types that compare
    // data.
    if (TListView* view = ListView(); view && (view->SortType() == stData || view->SortType() == stBoth))
        view->SortIfNeeded();
}

void TListItem::SetImageIndex(int32_t Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    if (TListView* view = ListView())
        view->UpdateNode(this);
}

void TListItem::SetSelected(bool Value)
{
    // FSelected is left alone here: the view commits the state through OnChanging, OnChange and
    // OnSelectItem, and OnChanging can refuse it. The current FFocused is passed so focus stays as
    // it is.
    if (TListView* view = ListView())
        view->SetItemState(this, Value, FFocused);
}

void TListItem::SetFocused(bool Value)
{
    // As in SetSelected: the current FSelected is passed so only focus changes.
    if (TListView* view = ListView())
        view->SetItemState(this, FSelected, Value);
}

void TListItem::Delete()
{
    if (FOwner)
        FOwner->Delete(Index());
}

bool TListItem::EditCaption()
{
    TListView* view = ListView();
    return view && view->EditItemCaption(this);
}

void TListItem::CancelEdit()
{
    if (TListView* view = ListView())
        view->CancelItemEdit();
}

void TListItem::MakeVisible(bool PartialOK)
{
    if (TListView* view = ListView())
        view->MakeItemVisible(this);
}

TRect TListItem::DisplayRect(TDisplayCode Code) const
{
    TListView* view = ListView();
    return view ? view->ItemDisplayRect(this, Code) : TRect{};
}

void TListItem::Assign(TPersistent* Source)
{
    // The caption goes through SetCaption so the node is updated and a text sort may follow; data,
    // image index and indent are copied into the fields directly. Selected and focused are not
    // copied.
    if (auto* item = dynamic_cast<TListItem*>(Source)) {
        SetCaption(item->FCaption);
        FData = item->FData;
        FImageIndex = item->FImageIndex;
        FIndent = item->FIndent;
        FSubItems->Assign(*item->FSubItems);
        return;
    }
    TPersistent::Assign(Source);
}

// ----- TListItems -----

TListItems::TListItems(TListView* Owner) : FOwner(Owner) {}

TListItems::~TListItems() = default;

TListItem* TListItems::Item(int32_t Index) const
{
    // Accepts 0 to Count()-1; e.g. with 3 rows, index 3 throws.
    if (Index < 0 || Index >= Count())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    return FItems[static_cast<size_t>(Index)].get();
}

int32_t TListItems::IndexOf(const TListItem* Value) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Value)
            return static_cast<int32_t>(i);
    return -1;
}

TListItem* TListItems::Add()
{
    return Insert(Count());
}

TListItem* TListItems::Insert(int32_t Index)
{
    if (Index < 0 || Index > Count())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    // The row is put in FItems first, so the node AttachNode inserts at the same index lines up
    // with it, and OnInsert sees a row that is already in the list.
    FItems.insert(FItems.begin() + Index, std::make_unique<TListItem>(this));
    TListItem* item = FItems[static_cast<size_t>(Index)].get();
    FOwner->AttachNode(item, Index);
    FOwner->InsertItem(item);
    return item;
}

void TListItems::Delete(int32_t Index)
{
    TListItem* item = Item(Index);
    // OnDeletion runs while the row is still in the collection and still has its node.
    FOwner->Delete(item);
    // OnDeletion may have freed other rows: the row is found again.
    const int32_t index = IndexOf(item);
    // A handler that already removed this row leaves nothing more to do.
    if (index >= 0)
        FOwner->RemoveItemAt(index);
}

void TListItems::Clear()
{
    BeginUpdate();
    // Deleting from the end keeps the remaining indices valid; each row still goes through
    // OnDeletion.
    while (Count() > 0)
        Delete(Count() - 1);
    EndUpdate();
}

void TListItems::BeginUpdate()
{
    // Only the outermost BeginUpdate turns off repainting.
    if (FUpdateCount++ == 0)
        if (QWidget* widget = FOwner->Widget())
            widget->setUpdatesEnabled(false);
}

void TListItems::EndUpdate()
{
    // An EndUpdate with no open update is ignored; after Begin, Begin, End the count is 1 and
    // nothing happens yet.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    if (QWidget* widget = FOwner->Widget())
        widget->setUpdatesEnabled(true);
    // Runs the sort SortIfNeeded deferred while the update was open.
    if (FOwner->FSortPending)
        FOwner->SortIfNeeded();
}

void TListItems::Assign(TPersistent* Source)
{
    if (auto* items = dynamic_cast<TListItems*>(Source)) {
        // Without this guard Clear would empty the source before it was copied.
        if (items == this)
            return;
        BeginUpdate();
        Clear();
        for (const auto& item : items->FItems)
            Add()->Assign(item.get());
        EndUpdate();
        return;
    }
    TPersistent::Assign(Source);
}
