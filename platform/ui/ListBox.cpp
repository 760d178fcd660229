/*
 * Backs the list box with a QListWidget that is created on demand. While no widget exists, the
 * item index, top index and per-item selection live in FItemIndex, FTopIndex and FSelected; while
 * one exists, they are read from the widget. DestroyWnd copies the widget's state into those
 * fields and CreateWindowHandleDone replays it into the new widget, so a recreate, such as the one
 * SetStyle asks for, keeps the selection. Program changes are bracketed by ++FProgramChange and
 * --FProgramChange, so only a user's selection sends LBN_SELCHANGE, which Dispatch turns into
 * Click.
 */
#include "platform/ui/ListBox.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <cstdint>

#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks, csOpaque};
    FWidth = 121;
    FHeight = 97;
}

TCustomListBox::~TCustomListBox() = default;

namespace {

// Returns null when there is no widget or the widget is not a QListWidget; most callers take null
// to mean "no window" and fall back to the stored fields.
QListWidget* ListWidget(const TCustomListBox* Control)
{
    return dynamic_cast<QListWidget*>(Control->Widget());
}

} // namespace

QWidget* TCustomListBox::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* list = new QListWidget(ParentWidget);
    // With uniform sizes the view can assume a single row height; only the variable-height
    // owner-draw style needs every row measured.
    list->setUniformItemSizes(FStyle != lbOwnerDrawVariable);
    return list;
}

void TCustomListBox::CreateWindowHandleDone()
{
    TCustomListControl::CreateWindowHandleDone();
    QListWidget* list = ListWidget(this);
    new TInnerMouseLink(this, list->viewport());
    // The counter stays raised for the whole replay, so the restored selection is not reported as
    // a user change.
    ++FProgramChange;
    ApplySelectionMode();
    for (int32_t i = 0; i < FItems->Count(); ++i)
        list->addItem(ToQString(FItems->Get(i)));
    if (IsOwnerDraw())
        list->setItemDelegate(NewOwnerDrawDelegate(list));
    list->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // Both bounds are checked because FSelected can be shorter than the item list, for example
    // when it was never filled.
    for (int32_t i = 0; i < FItems->Count() && i < static_cast<int32_t>(FSelected.size()); ++i)
        list->item(i)->setSelected(FSelected[static_cast<size_t>(i)]);
    // A multi-select list only moves the focus (NoUpdate), so the replayed selection stays; in a
    // single-select list the current item is also the selected one.
    if (FItemIndex >= 0 && FItemIndex < FItems->Count())
        list->selectionModel()->setCurrentIndex(list->model()->index(FItemIndex, 0),
                                                FMultiSelect ? QItemSelectionModel::NoUpdate
                                                             : QItemSelectionModel::ClearAndSelect);
    if (FTopIndex > 0 && FTopIndex < FItems->Count())
        list->scrollToItem(list->item(FTopIndex), QAbstractItemView::PositionAtTop);
    --FProgramChange;
    ApplyColors();
    // Connected after the replay, so restoring the state fires nothing.
    Connect(this, list, &QListWidget::itemSelectionChanged, [this] {
        if (FProgramChange == 0)
            UserSelectionChanged();
    });
    Connect(this, list, &QListWidget::itemDoubleClicked,
            [this](QListWidgetItem*) { SendCommand(this, LBN_DBLCLK); });
}

void TCustomListBox::DestroyWnd()
{
    if (QListWidget* list = ListWidget(this)) {
        // Read through the getters while the widget still exists; after the base DestroyWnd they
        // would only return the fields themselves.
        FItemIndex = ItemIndex();
        FTopIndex = TopIndex();
        // Example: five items with rows 1 and 3 selected give FSelected = {false, true, false,
        // true, false}.
        FSelected.assign(static_cast<size_t>(FItems->Count()), false);
        for (int32_t i = 0; i < FItems->Count() && i < list->count(); ++i)
            FSelected[static_cast<size_t>(i)] = list->item(i)->isSelected();
    }
    TCustomListControl::DestroyWnd();
}

void TCustomListBox::ApplySelectionMode()
{
    // MultiSelect false gives single selection; true with ExtendedSelect gives Shift/Ctrl range
    // selection; true without it makes each click toggle an item.
    if (QListWidget* list = ListWidget(this))
        list->setSelectionMode(!FMultiSelect     ? QAbstractItemView::SingleSelection
                               : FExtendedSelect ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::MultiSelection);
}

void TCustomListBox::UserSelectionChanged()
{
    SendCommand(this, LBN_SELCHANGE);
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    if (QListWidget* list = ListWidget(this))
        list->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (FMultiSelect == Value)
        return;
    FMultiSelect = Value;
    // Changing the mode can drop selected items, and the counter keeps that from firing OnClick.
    ++FProgramChange;
    ApplySelectionMode();
    --FProgramChange;
}

void TCustomListBox::SetExtendedSelect(bool Value)
{
    FExtendedSelect = Value;
    ApplySelectionMode();
}

int32_t TCustomListBox::ItemIndex() const
{
    QListWidget* list = ListWidget(this);
    if (!list)
        return FItemIndex;
    // In a multi-select list the index is the focus row, which may be unselected, or -1 when no
    // row has the focus.
    if (FMultiSelect)
        return list->currentRow();
    // A single-selection list's index is its selected item.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

void TCustomListBox::SetItemIndex(int32_t Value)
{
    // Out-of-range values, including any below -1, clear the index instead of failing; for
    // example, 7 in a five-item list becomes -1.
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    QListWidget* list = ListWidget(this);
    if (!list) {
        FItemIndex = Value;
        // A windowless single-select list keeps FSelected in step with the index, so the replay
        // selects exactly that item; a multi-select list stores only the focus.
        if (!FMultiSelect) {
            FSelected.assign(static_cast<size_t>(FItems->Count()), false);
            if (Value >= 0)
                FSelected[static_cast<size_t>(Value)] = true;
        }
        return;
    }
    ++FProgramChange;
    // An invalid QModelIndex leaves no item current, which is how -1 is applied.
    const QModelIndex index = Value >= 0 ? list->model()->index(Value, 0) : QModelIndex();
    if (FMultiSelect) {
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    } else {
        list->clearSelection();
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (Value >= 0)
            list->scrollToItem(list->item(Value));
    }
    --FProgramChange;
}

bool TCustomListBox::Selected(int32_t Index) const
{
    // An index outside 0..Count-1 is reported through TStrings::Error before any item is read.
    if (Index < 0 || Index >= FItems->Count())
        TStrings::Error(ResourceStrings::SListIndexError, Index);
    if (QListWidget* list = ListWidget(this))
        return list->item(Index)->isSelected();
    // Without a window, an index past the stored vector reads as unselected.
    return Index < static_cast<int32_t>(FSelected.size()) && FSelected[static_cast<size_t>(Index)];
}

void TCustomListBox::SetSelected(int32_t Index, bool Value)
{
    if (Index < 0 || Index >= FItems->Count())
        TStrings::Error(ResourceStrings::SListIndexError, Index);
    if (!FMultiSelect) {
        // One item at most: selecting picks it, deselecting the selected one leaves none.
        if (Value)
            SetItemIndex(Index);
        else if (ItemIndex() == Index)
            SetItemIndex(-1);
        return;
    }
    // With a window, only this item changes, and the counter keeps the change from firing OnClick.
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        list->item(Index)->setSelected(Value);
        --FProgramChange;
        return;
    }
    // Grows the vector to the item count first, so an index beyond its stored length can be
    // written.
    FSelected.resize(static_cast<size_t>(FItems->Count()), false);
    FSelected[static_cast<size_t>(Index)] = Value;
}

int32_t TCustomListBox::SelCount() const
{
    // A single-selection list answers the count query with an error, as the list window does.
    if (!FMultiSelect)
        return -1;
    if (QListWidget* list = ListWidget(this))
        return static_cast<int32_t>(list->selectedItems().size());
    // Example: {true, false, true} counts 2.
    return static_cast<int32_t>(std::count(FSelected.begin(), FSelected.end(), true));
}

int32_t TCustomListBox::TopIndex() const
{
    QListWidget* list = ListWidget(this);
    if (!list)
        return FTopIndex;
    // The row under the viewport point (1,1) is the first visible one; an empty view gives an
    // invalid index and so 0.
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TCustomListBox::SetTopIndex(int32_t Value)
{
    // An out-of-range value is still stored (a negative one as 0), but the view scrolls only to a
    // row that exists.
    FTopIndex = std::max(0, Value);
    QListWidget* list = ListWidget(this);
    if (list && Value >= 0 && Value < list->count())
        list->scrollToItem(list->item(Value), QAbstractItemView::PositionAtTop);
}

int32_t TCustomListBox::ItemAtPos(TPoint Pos, bool Existing)
{
    // Creates the widget if needed so that positions can be measured.
    HandleNeeded();
    QListWidget* list = ListWidget(this);
    if (!list)
        return -1;
    // Pos is in the list's coordinates, but indexAt works in the viewport's, which are offset by
    // the frame.
    const QPoint inViewport = list->viewport()->mapFrom(list, QPoint(Pos.X, Pos.Y));
    const QModelIndex index = list->indexAt(inViewport);
    if (index.isValid())
        return index.row();
    // Example: with four items and a point below the last one, Existing true gives -1 and false
    // gives 4, the position after the end.
    return Existing ? -1 : FItems->Count();
}

TRect TCustomListBox::ItemRect(int32_t Index)
{
    HandleNeeded();
    QListWidget* list = ListWidget(this);
    if (!list || Index < 0 || Index >= list->count())
        return {};
    const QRect rect = list->visualItemRect(list->item(Index));
    // Maps back from viewport to control coordinates, the reverse of ItemAtPos; an index with no
    // row gives an empty rectangle.
    const QPoint origin = list->viewport()->mapTo(list, rect.topLeft());
    return Bounds(origin.x(), origin.y(), rect.width(), rect.height());
}

void TCustomListBox::ClearSelection()
{
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        list->clearSelection();
        --FProgramChange;
    } else {
        // Keeps the vector's length and clears every entry.
        FSelected.assign(FSelected.size(), false);
    }
}

void TCustomListBox::SelectAll()
{
    // Ignored in a single-select list.
    if (!FMultiSelect)
        return;
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        list->selectAll();
        --FProgramChange;
    } else {
        FSelected.assign(static_cast<size_t>(FItems->Count()), true);
    }
}

void TCustomListBox::ItemsInserted(int32_t Index)
{
    // The stored index follows its item when an item is inserted at or before it; for example,
    // index 2 with an insert at 1 becomes 3.
    if (FItemIndex >= Index)
        ++FItemIndex;
    // FItems already holds the new item, so Count()-1 is the old size; padding to it before
    // inserting keeps the vector aligned with the items.
    FSelected.resize(static_cast<size_t>(FItems->Count() - 1), false);
    FSelected.insert(FSelected.begin() + Index, false);
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        list->insertItem(Index, ToQString(FItems->Get(Index)));
        --FProgramChange;
    }
}

void TCustomListBox::ItemDeleted(int32_t Index)
{
    FItemIndex = IndexAfterDeletion(FItemIndex, Index);
    // The vector can be shorter than the item list, so the erase is guarded.
    if (Index < static_cast<int32_t>(FSelected.size()))
        FSelected.erase(FSelected.begin() + Index);
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        // takeItem removes the item from the widget and hands it back, and delete frees it.
        delete list->takeItem(Index);
        --FProgramChange;
    }
}

void TCustomListBox::ItemChanged(int32_t Index)
{
    if (QListWidget* list = ListWidget(this))
        list->item(Index)->setText(ToQString(FItems->Get(Index)));
}

void TCustomListBox::ItemsReset()
{
    // A reset drops every selection; the index survives only if it is still inside the new count.
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    QListWidget* list = ListWidget(this);
    if (!list)
        return;
    ++FProgramChange;
    list->clear();
    for (int32_t i = 0; i < FItems->Count(); ++i)
        list->addItem(ToQString(FItems->Get(i)));
    --FProgramChange;
}

void TCustomListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        switch (HiWord(Message.WParam)) {
        // UserSelectionChanged sends this only for user changes, so Click fires for user
        // selections and not for program ones.
        case LBN_SELCHANGE:
            Click();
            break;
        case LBN_DBLCLK:
            DblClick();
            break;
        default:
            break;
        }
        break;
    case WM_GETDLGCODE:
        // Keeps arrow keys and characters in the list so it can move its own selection.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        break;
    case LB_GETCOUNT:
        Message.Result = FItems->Count();
        break;
    case LB_GETCURSEL:
        Message.Result = ItemIndex();
        break;
    case LB_SETCURSEL:
        // The cast through intptr_t keeps -1 negative; the answer is the resulting index, -1 when
        // the value was out of range.
        SetItemIndex(static_cast<int32_t>(static_cast<intptr_t>(Message.WParam)));
        Message.Result = ItemIndex();
        break;
    case LB_GETTOPINDEX:
        Message.Result = TopIndex();
        break;
    case LB_SETTOPINDEX:
        SetTopIndex(static_cast<int32_t>(Message.WParam));
        break;
    default:
        TCustomListControl::Dispatch(Message);
        break;
    }
}

void TCustomListBox::DeclareProperties(TProperties<TCustomListBox>& P)
{
    // The ExtendedSelect, MultiSelect and Style defaults match the header's field initializers.
    P.Boolean("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect)
        .Default(true);
    P.Integer("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight).Default(16);
    P.Strings("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
    P.Boolean("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
    P.Boolean("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
    P.Enumeration("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle, ListBoxStyleNames)
        .Default(lbStandard);
}
