/*
 * Shows a TListView in a QTreeWidget used as a flat list: each TListItem gets a QTreeWidgetItem
 * node while the window exists and loses it when the window goes, while the row's own fields stay
 * the record that a new window is rebuilt from. Selection and focus the user changes reach
 * WidgetStateChanged through the selection model's signals; it compares each node with the row's
 * stored flags and hands the differences to CommitStates, which asks OnChanging for every change
 * before firing OnChange and OnSelectItem, losing rows first. Changes made by the program go
 * through SetItemState, which either drives the selection model so the signals report them, or
 * works the states out itself when there is no window. FInternal counts widget updates made by the
 * list itself, which are neither reported nor taken back into the rows, and FUserAction groups the
 * steps of one mouse or key event into a single report. Sorting reorders FItems stably and then
 * rebuilds the node order from it.
 */
#include "platform/ui/ListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

namespace {

// Every value other than right and centre falls to left; the text is always centred vertically.
Qt::Alignment QtAlignment(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The list view's widget. What the user does with mouse and keys changes selection and focus in
// several steps; the list reports the outcome once the event is handled, one notification per row.
class TListViewWidget : public QTreeWidget {
public:
    TListViewWidget(TListView* Control, QWidget* Parent) : QTreeWidget(Parent), FControl(Control) {}
    void Attach(HWND Handle) { FHandle = Handle; }
    using QTreeWidget::edit;
    using QTreeWidget::indexFromItem;
    using QTreeWidget::itemFromIndex;
    bool Editing() const { return state() == EditingState; }

protected:
    // Decides whether a caption edit may start: first column only, a live window, no editor
    // already open, and, for the starting triggers, CanEdit (ReadOnly and OnEditing) run under
    // GuardedCall.
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override
    {
        if (!Index.isValid() || Index.column() != 0 || !IsWindow(FHandle))
            return false;
        // One caption at a time: a second request while editing leaves the open editor alone.
        if (state() == EditingState)
            return false;
        // Only the triggers that start editing ask the list; the others are Qt's own checks.
        const bool starting = Trigger == AllEditTriggers || Trigger == EditKeyPressed ||
                              Trigger == SelectedClicked || Trigger == DoubleClicked;
        if (!starting)
            return QTreeWidget::edit(Index, Trigger, Event);
        // AllEditTriggers is what the public edit(index) passes, so EditItemCaption gets past the
        // trigger set here; ReadOnly is still refused by CanEdit.
        if ((editTriggers() & Trigger) == 0 && Trigger != AllEditTriggers)
            return false;
        TListItem* item = FControl->ItemOfNode(itemFromIndex(Index));
        bool allowed = false;
        GuardedCall(FControl, [&] { allowed = item && FControl->CanEdit(item); });
        // An OnEditing handler may have destroyed the window, so it is checked again.
        if (!allowed || !IsWindow(FHandle))
            return false;
        return QTreeWidget::edit(Index, Trigger, Event);
    }

    void mousePressEvent(QMouseEvent* Event) override
    {
        // Wrapping the base handler means a click that deselects one row and selects another is
        // reported once, after the event, instead of at each selection-model signal.
        Batched([&] { QTreeWidget::mousePressEvent(Event); });
    }
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        Batched([&] { QTreeWidget::mouseReleaseEvent(Event); });
    }
    void mouseMoveEvent(QMouseEvent* Event) override
    {
        Batched([&] { QTreeWidget::mouseMoveEvent(Event); });
    }
    void mouseDoubleClickEvent(QMouseEvent* Event) override
    {
        Batched([&] { QTreeWidget::mouseDoubleClickEvent(Event); });
    }
    void keyPressEvent(QKeyEvent* Event) override
    {
        Batched([&] { QTreeWidget::keyPressEvent(Event); });
    }
    // Getting the focus does not focus a row by itself, as the list control's rows are not.
    void focusInEvent(QFocusEvent* Event) override
    {
        // QAbstractItemView's own handler is skipped, as it can make a row current when none is.
        QAbstractScrollArea::focusInEvent(Event);
        // Repaints so the view's focused look changes with the focus.
        viewport()->update();
    }

private:
    // Without a window the event is handled plainly. Otherwise the changes stay pending in the
    // list until EndUserAction, which is only called while the window still exists after the
    // event.
    template <class F> void Batched(F&& Handle)
    {
        if (!IsWindow(FHandle)) {
            Handle();
            return;
        }
        FControl->BeginUserAction();
        Handle();
        if (IsWindow(FHandle))
            GuardedCall(FControl, [this] { FControl->EndUserAction(); });
    }

    TListView* FControl;
    HWND FHandle = nullptr;
};

// The in-place editor of captions: what it holds when confirmed goes to the list (OnEdited), not
// straight into the row.
class TListViewDelegate : public QStyledItemDelegate {
public:
    TListViewDelegate(TListView* Control, TListViewWidget* View)
        : QStyledItemDelegate(View), FControl(Control), FView(View)
    {
    }

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        // A CaptionMaxLength of zero or less leaves the line edit's own limit in place.
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && FControl->CaptionMaxLength() > 0)
            edit->setMaxLength(FControl->CaptionMaxLength());
        return editor;
    }

    // The model is not written: the text goes to EditDone, whose SetCaption then updates the node
    // through UpdateNode.
    void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(Editor);
        TListItem* item = FControl->ItemOfNode(FView->itemFromIndex(Index));
        if (!edit || !item)
            return;
        const std::string text = FromQString(edit->text());
        GuardedCall(FControl, [&] { FControl->EditDone(item, text); });
    }

    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const override
    {
        // A long caption scrolls inside the editor; the editor never spills over the next column,
        // whoever sizes it afterwards.
        const QRect cell = FView->visualRect(Index);
        // The maximum size is set before the base geometry so the base cannot grow the editor past
        // the cell; the intersection then keeps it inside the cell.
        Editor->setMaximumSize(cell.size());
        QStyledItemDelegate::updateEditorGeometry(Editor, Option, Index);
        Editor->setGeometry(Editor->geometry().intersected(cell));
    }

private:
    TListView* FControl;
    TListViewWidget* FView;
};

TListViewWidget* ViewOf(const TListView* Control)
{
    // Null when the control has no widget yet, or its widget is not a list view widget.
    return dynamic_cast<TListViewWidget*>(Control->Widget());
}

} // namespace

// ----- TListView -----

TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner), FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this))
{
    // Clicks come from the mouse messages the list's viewport sends; the list captures nothing.
    FControlStyle = {csClickEvents, csDoubleClicks, csReflector};
    // Size of a newly created list, in pixels.
    FWidth = 250;
    FHeight = 150;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
}

TListView::~TListView()
{
    // The window goes first, while the rows it shows are still there.
    DestroyHandle();
    // The rows go without reporting to handlers of a list that is going.
    OnDeletion = nullptr;
    OnChange = nullptr;
    OnChanging = nullptr;
    OnSelectItem = nullptr;
    // FInternal stays raised from here on, so anything the widget or the rows report while they go
    // is ignored.
    ++FInternal;
    // The rows are freed directly, without going through TListItems::Delete and so without
    // OnDeletion.
    FItems->FItems.clear();
    if (FSmallImages)
        FSmallImages->RemoveFreeNotification(this);
    if (FLargeImages)
        FLargeImages->RemoveFreeNotification(this);
}

QWidget* TListView::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* view = new TListViewWidget(this, ParentWidget);
    // Flat rows that cannot expand, whole-row selection, and no sorting by the widget: the order
    // of FItems is the order shown.
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSortingEnabled(false);
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(false);
    view->setItemDelegate(new TListViewDelegate(this, view));
    return view;
}

void TListView::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    TListViewWidget* view = ViewOf(this);
    view->Attach(WindowHandle());
    new TInnerMouseLink(this, view->viewport());
    // Under FInternal, SyncStatesSilently returns at once in AttachNode, so the empty selection of
    // the new widget does not overwrite the rows' stored states; RestoreWidgetState then pushes
    // those states into the widget.
    ++FInternal;
    ApplyOptions();
    UpdateColumns();
    for (int32_t i = 0; i < FItems->Count(); ++i)
        AttachNode(FItems->Item(i), i);
    RestoreWidgetState();
    --FInternal;
    ApplyWidgetColors(view, Color(), QPalette::Base, *Font(), QPalette::Text);
    // The handle is captured so a signal arriving after the window is gone does nothing.
    const HWND handle = WindowHandle();
    auto stateChanged = [this, handle] {
        if (IsWindow(handle))
            GuardedCall(this, [this] { WidgetStateChanged(); });
    };
    // Selection and focus changes both go to WidgetStateChanged, which compares all rows at once.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, stateChanged);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view, stateChanged);
    QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [this, handle](int Index) {
        // Header clicks count only with ColumnClick on and an index that names a column.
        if (!IsWindow(handle) || !FColumnClick || Index < 0 || Index >= FColumns->Count())
            return;
        GuardedCall(this, [&] {
            if (OnColumnClick)
                OnColumnClick(this, FColumns->Items(Index));
        });
    });
    QObject::connect(view->header(), &QHeaderView::sectionResized, view,
                     [this, handle](int Index, int, int Size) {
                         // Resizes the list makes itself (UpdateColumns under FInternal) are
                         // ignored; only the user's resizes are written back into the column's
                         // width.
                         if (IsWindow(handle) && FInternal == 0 && Index >= 0 && Index < FColumns->Count())
                             FColumns->Items(Index)->FWidth = Size;
                     });
}

void TListView::DestroyWnd()
{
    if (TListViewWidget* view = ViewOf(this)) {
        // Saved so a new window restores the widths through UpdateColumns.
        for (int32_t i = 0; i < FColumns->Count() && i < view->columnCount(); ++i)
            FColumns->Items(i)->FWidth = view->header()->sectionSize(i);
    }
    for (const auto& item : FItems->FItems)
        item->FNode = nullptr; // the nodes go with the widget
    ReleaseWidgetFocus(Widget());
    TWinControl::DestroyWnd();
}

void TListView::ApplyOptions()
{
    TListViewWidget* view = ViewOf(this);
    if (!view)
        return;
    ++FInternal;
    view->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    // A read-only list has no edit triggers; otherwise F2 or a click on a selected row starts
    // editing.
    view->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view->setAllColumnsShowFocus(FRowSelect);
    // Headers show only in report style, and only when ShowColumnHeaders is on.
    view->setHeaderHidden(!FShowColumnHeaders || FViewStyle != vsReport);
    view->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    if (FSmallImages)
        view->setIconSize(QSize(FSmallImages->Width(), FSmallImages->Height()));
    QPalette palette = view->palette();
    // A selection that is not hidden stays in its colours while the list has no focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     FHideSelection ? palette.color(QPalette::Active, QPalette::Base)
                                    : palette.color(QPalette::Active, QPalette::Highlight));
    // With HideSelection the inactive highlight equals the base colours, so the selection cannot
    // be seen while the list has no focus.
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     FHideSelection ? palette.color(QPalette::Active, QPalette::Text)
                                    : palette.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
    // The editable flag of each node follows ReadOnly.
    for (const auto& item : FItems->FItems)
        if (item->FNode) {
            Qt::ItemFlags flags = item->FNode->flags();
            flags.setFlag(Qt::ItemIsEditable, !FReadOnly);
            item->FNode->setFlags(flags);
        }
    --FInternal;
}

void TListView::UpdateColumns()
{
    TListViewWidget* view = ViewOf(this);
    if (!view)
        return;
    ++FInternal;
    // At least one column, so captions show with no columns defined; e.g. 0 columns gives 1 column
    // with an empty header.
    const int32_t count = std::max<int32_t>(1, FColumns->Count());
    view->setColumnCount(count);
    QTreeWidgetItem* header = view->headerItem();
    for (int32_t i = 0; i < count; ++i) {
        if (i < FColumns->Count()) {
            TListColumn* column = FColumns->Items(i);
            header->setText(i, ToQString(column->FCaption));
            header->setTextAlignment(i, QtAlignment(column->FAlignment));
            // Done under FInternal, so the sectionResized handler does not write the width back.
            view->header()->resizeSection(i, column->FWidth);
        } else {
            header->setText(i, QString());
        }
    }
    for (const auto& item : FItems->FItems)
        UpdateNode(item.get());
    --FInternal;
}

void TListView::AttachNode(TListItem* Item, int32_t Index)
{
    TListViewWidget* view = ViewOf(this);
    if (!view)
        return;
    ++FInternal;
    auto* node = new QTreeWidgetItem();
    Item->FNode = node;
    Qt::ItemFlags flags = node->flags();
    flags.setFlag(Qt::ItemIsEditable, !FReadOnly);
    node->setFlags(flags);
    // Inserted at the row's own index, so node order matches FItems.
    view->insertTopLevelItem(Index, node);
    UpdateNode(Item);
    --FInternal;
    // Called after FInternal is lowered: inserting a node may move the widget's selection or
    // focus, and the rows take that as it is without events.
    SyncStatesSilently();
}

void TListView::UpdateNode(TListItem* Item)
{
    QTreeWidgetItem* node = Item->FNode;
    if (!node)
        return;
    ++FInternal;
    const int32_t count = std::max<int32_t>(1, FColumns->Count());
    for (int32_t i = 0; i < count; ++i) {
        QString text;
        // Column 0 shows the caption and column i the sub-item i-1; e.g. 3 columns and one
        // sub-item give the caption, the sub-item and an empty cell.
        if (i == 0)
            text = ToQString(Item->FCaption);
        else if (i - 1 < Item->FSubItems->Count())
            text = ToQString(Item->FSubItems->Get(i - 1));
        node->setText(i, text);
        if (i < FColumns->Count())
            node->setTextAlignment(i, QtAlignment(FColumns->Items(i)->FAlignment));
    }
    QIcon icon;
    // An image index outside the small images gives no icon.
    if (FSmallImages && Item->FImageIndex >= 0 && Item->FImageIndex < FSmallImages->Count())
        icon = QIcon(QPixmap::fromImage(FSmallImages->Image(Item->FImageIndex)));
    node->setIcon(0, icon);
    --FInternal;
}

int32_t TListView::ShownColumnWidth(int32_t Index) const
{
    TListViewWidget* view = ViewOf(this);
    // -1 when there is no window or the widget has fewer columns than Index.
    return view && Index < view->columnCount() ? view->header()->sectionSize(Index) : -1;
}

bool TListView::EditItemCaption(TListItem* Item)
{
    if (ReadOnly())
        return false;
    // Creates the window, so the row has a node to edit.
    HandleNeeded();
    TListViewWidget* widget = ViewOf(this);
    if (!widget || !Item->FNode)
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    widget->scrollToItem(Item->FNode);
    // The public edit(index) returns nothing; whether an editor opened is read from the view's
    // state.
    widget->edit(widget->indexFromItem(Item->FNode, 0));
    return IsEditing();
}

void TListView::CancelItemEdit()
{
    TListViewWidget* widget = ViewOf(this);
    if (!widget || !IsEditing())
        return;
    // Closing the editor as Escape does throws its text away.
    if (QWidget* focus = QApplication::focusWidget(); focus && widget->isAncestorOf(focus)) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &escape);
    }
}

void TListView::MakeItemVisible(TListItem* Item)
{
    if (TListViewWidget* widget = ViewOf(this); widget && Item->FNode)
        widget->scrollToItem(Item->FNode, QAbstractItemView::EnsureVisible);
}

TRect TListView::ItemDisplayRect(const TListItem* Item, TDisplayCode Code) const
{
    TListViewWidget* widget = ViewOf(this);
    if (!widget || !Item->FNode)
        return {};
    QRect rect = widget->visualItemRect(Item->FNode);
    // Label and icon both give the first cell; the bounds codes give the whole row.
    if (Code == drLabel || Code == drIcon)
        rect = widget->visualRect(widget->indexFromItem(Item->FNode, 0));
    // The widget reports viewport coordinates; the rectangle is returned in the control's
    // coordinates.
    const QPoint origin = widget->viewport()->mapTo(widget, rect.topLeft());
    return Bounds(origin.x(), origin.y(), rect.width(), rect.height());
}

TListItem* TListView::ItemOfNode(const QTreeWidgetItem* Node) const
{
    if (!Node)
        return nullptr;
    // A linear search; null for a node no row holds.
    for (const auto& item : FItems->FItems)
        if (item->FNode == Node)
            return item.get();
    return nullptr;
}

void TListView::RemoveItemAt(int32_t Index)
{
    // The row is moved out of FItems first and lives until this function returns, so its node is
    // deleted while the row still exists.
    std::unique_ptr<TListItem> item = std::move(FItems->FItems[static_cast<size_t>(Index)]);
    FItems->FItems.erase(FItems->FItems.begin() + Index);
    if (TListViewWidget* view = ViewOf(this); view && item->FNode) {
        ++FInternal;
        delete item->FNode;
        --FInternal;
        item->FNode = nullptr;
        // Deleting the node may have moved the widget's selection or focus; the rows take it over
        // silently.
        SyncStatesSilently();
    }
}

void TListView::SyncStatesSilently()
{
    // The widget moved its focus or selection by itself (a row went): the list takes that as it is.
    TListViewWidget* view = ViewOf(this);
    // Under FInternal an outer step owns the widget state and restores or syncs it itself.
    if (!view || FInternal > 0)
        return;
    QTreeWidgetItem* current = view->currentItem();
    for (const auto& item : FItems->FItems)
        if (item->FNode) {
            item->FSelected = item->FNode->isSelected();
            item->FFocused = item->FNode == current;
        }
}

void TListView::RestoreWidgetState()
{
    TListViewWidget* view = ViewOf(this);
    if (!view)
        return;
    ++FInternal;
    QItemSelectionModel* selection = view->selectionModel();
    QItemSelection wanted;
    QModelIndex current;
    for (const auto& item : FItems->FItems) {
        if (!item->FNode)
            continue;
        const QModelIndex index = view->indexFromItem(item->FNode, 0);
        if (item->FSelected)
            wanted.select(index, index);
        if (item->FFocused)
            current = index;
    }
    // ClearAndSelect replaces the whole widget selection with the stored one; NoUpdate sets the
    // current row without touching the selection, and an empty index leaves none current.
    selection->select(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    --FInternal;
}

void TListView::EndUserAction()
{
    // Only the outermost end reports, and only if a change was held back meanwhile.
    if (FUserAction > 0 && --FUserAction == 0 && FStatePending)
        WidgetStateChanged();
}

void TListView::WidgetStateChanged()
{
    if (FInternal > 0)
        return;
    // Inside a user action the change is only noted; EndUserAction reports it once the event is
    // done.
    if (FUserAction > 0) {
        FStatePending = true;
        return;
    }
    FStatePending = false;
    TListViewWidget* view = ViewOf(this);
    if (!view)
        return;
    QTreeWidgetItem* current = view->currentItem();
    std::vector<TStateChange> losing, gaining;
    for (const auto& item : FItems->FItems) {
        if (!item->FNode)
            continue;
        const bool selected = item->FNode->isSelected();
        const bool focused = item->FNode == current;
        // Rows whose node agrees with the stored flags are skipped.
        if (selected == item->FSelected && focused == item->FFocused)
            continue;
        // A row gains when it becomes selected or focused, else it loses; e.g. a row losing
        // selection but gaining focus counts as gaining.
        const bool gains = (selected && !item->FSelected) || (focused && !item->FFocused);
        (gains ? gaining : losing).push_back({item.get(), selected, focused});
    }
    CommitStates(losing, gaining);
}

void TListView::CommitStates(const std::vector<TStateChange>& Losing,
                             const std::vector<TStateChange>& Gaining)
{
    // Every change is asked first; one refusal puts the widget back to the stored states and
    // commits nothing. Without a window RestoreWidgetState does nothing, so the stored states
    // simply stay.
    for (const auto* changes : {&Losing, &Gaining})
        for (const TStateChange& change : *changes)
            if (!CanChange(change.Item, ctState)) {
                RestoreWidgetState();
                return;
            }
    // Losing rows first, so handlers see the old row released before the new one takes over.
    for (const auto* changes : {&Losing, &Gaining})
        for (const TStateChange& change : *changes) {
            // A handler may have freed rows meanwhile.
            if (FItems->IndexOf(change.Item) < 0)
                continue;
            const bool selectionChanged = change.Item->FSelected != change.Selected;
            change.Item->FSelected = change.Selected;
            change.Item->FFocused = change.Focused;
            Change(change.Item, ctState);
            // OnSelectItem follows only a change of selection, not of focus alone, and only if
            // OnChange left the row in the list.
            if (selectionChanged && FItems->IndexOf(change.Item) >= 0)
                DoSelectItem(change.Item, change.Selected);
        }
}

void TListView::SetItemState(TListItem* Item, bool Selected, bool Focused)
{
    if (TListViewWidget* view = ViewOf(this); view && Item->FNode) {
        // The widget's signals report the change.
        const QModelIndex index = view->indexFromItem(Item->FNode, 0);
        QItemSelectionModel* selection = view->selectionModel();
        // Only a real change is sent, so no needless signals reach WidgetStateChanged.
        if (Selected != Item->FNode->isSelected()) {
            if (Selected)
                selection->select(index, (FMultiSelect ? QItemSelectionModel::Select
                                                       : QItemSelectionModel::ClearAndSelect) |
                                             QItemSelectionModel::Rows);
            else
                selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
        const bool current = view->currentItem() == Item->FNode;
        if (Focused && !current)
            selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (!Focused && current)
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        // The selection model's signals reach WidgetStateChanged, which commits the change (or
        // defers it during a user action).
        return;
    }
    // Without a window the list keeps the states itself, one selected row at most unless MultiSelect.
    std::vector<TStateChange> losing, gaining;
    for (const auto& other : FItems->FItems) {
        if (other.get() == Item)
            continue;
        // E.g. selecting row 2 in single select while row 0 is selected makes row 0 lose its
        // selection; focusing a row takes focus from whichever row had it.
        const bool loseSelection = Selected && !FMultiSelect && other->FSelected;
        const bool loseFocus = Focused && other->FFocused;
        if (loseSelection || loseFocus)
            losing.push_back(
                {other.get(), loseSelection ? false : other->FSelected, loseFocus ? false : other->FFocused});
    }
    // A call that changes nothing for the row itself adds only the other rows' losses.
    if (Selected != Item->FSelected || Focused != Item->FFocused) {
        const bool gains = (Selected && !Item->FSelected) || (Focused && !Item->FFocused);
        (gains ? gaining : losing).push_back({Item, Selected, Focused});
    }
    CommitStates(losing, gaining);
}

bool TListView::CanChange(TListItem* Item, TItemChange AChange)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, Item, AChange, allow);
    return allow;
}

void TListView::Change(TListItem* Item, TItemChange AChange)
{
    if (OnChange)
        OnChange(this, Item, AChange);
}

void TListView::DoSelectItem(TListItem* Item, bool Selected)
{
    if (OnSelectItem)
        OnSelectItem(this, Item, Selected);
}

void TListView::Edited(TListItem* Item, std::string& S)
{
    if (OnEdited)
        OnEdited(this, Item, S);
}

void TListView::Delete(TListItem* Item)
{
    if (OnDeletion)
        OnDeletion(this, Item);
}

void TListView::InsertItem(TListItem* Item)
{
    if (OnInsert)
        OnInsert(this, Item);
}

bool TListView::CanEdit(TListItem* Item)
{
    // ReadOnly refuses before OnEditing is asked.
    if (FReadOnly)
        return false;
    bool allow = true;
    if (OnEditing)
        OnEditing(this, Item, allow);
    return allow;
}

void TListView::EditDone(TListItem* Item, const std::string& Text)
{
    // A copy, so OnEdited can change the text that becomes the caption.
    std::string s = Text;
    Edited(Item, s);
    // OnEdited may have freed the row.
    if (FItems->IndexOf(Item) >= 0)
        Item->SetCaption(s);
}

bool TListView::IsEditing() const
{
    TListViewWidget* view = ViewOf(this);
    return view && view->Editing();
}

void TListView::ItemCaptionChanged(TListItem* Item)
{
    UpdateNode(Item);
    // Only the sort types that compare text sort again on a new caption.
    if (FSortType == stText || FSortType == stBoth)
        SortIfNeeded();
}

void TListView::SortIfNeeded()
{
    if (FSortType == stNone)
        return;
    // Inside an update the sort waits for the outermost EndUpdate.
    if (FItems->FUpdateCount > 0) {
        FSortPending = true;
        return;
    }
    FSortPending = false;
    AlphaSort();
}

int32_t TListView::CompareItems(TListItem* A, TListItem* B, const TLVCompare& SortProc, int32_t Data)
{
    // SortProc wins, then OnCompare, then a case-sensitive comparison of captions; an OnCompare
    // that leaves result alone makes the rows equal.
    if (SortProc)
        return SortProc(A, B, Data);
    int32_t result = 0;
    if (OnCompare)
        OnCompare(this, A, B, Data, result);
    else
        result = AnsiCompareStr(A->FCaption, B->FCaption);
    return result;
}

bool TListView::AlphaSort()
{
    return CustomSort(nullptr, 0);
}

bool TListView::CustomSort(TLVCompare SortProc, int32_t Data)
{
    // A compare handler that starts another sort gets false instead of recursing.
    if (FSorting)
        return false;
    FSorting = true;
    try {
        std::stable_sort(FItems->FItems.begin(), FItems->FItems.end(),
                         [&](const std::unique_ptr<TListItem>& A, const std::unique_ptr<TListItem>& B) {
                             return CompareItems(A.get(), B.get(), SortProc, Data) < 0;
                         });
    } catch (...) {
        FSorting = false;
        ReorderNodes();
        throw;
    }
    FSorting = false;
    ReorderNodes();
    return true;
}

void TListView::ReorderNodes()
{
    TListViewWidget* view = ViewOf(this);
    if (!view)
        return;
    ++FInternal;
    QTreeWidgetItem* root = view->invisibleRootItem();
    // takeChildren removes the nodes without freeing them; they are added back in FItems order.
    root->takeChildren();
    QList<QTreeWidgetItem*> nodes;
    for (const auto& item : FItems->FItems)
        if (item->FNode)
            nodes.append(item->FNode);
    view->addTopLevelItems(nodes);
    --FInternal;
    // Taking the rows out dropped their selection: the list's own states come back.
    RestoreWidgetState();
}

TListItem* TListView::Selected() const
{
    // The first selected row in list order.
    for (const auto& item : FItems->FItems)
        if (item->FSelected)
            return item.get();
    return nullptr;
}

void TListView::SetSelected(TListItem* Value)
{
    if (Value) {
        Value->SetSelected(true);
        return;
    }
    ClearSelection();
}

TListItem* TListView::ItemFocused() const
{
    for (const auto& item : FItems->FItems)
        if (item->FFocused)
            return item.get();
    return nullptr;
}

void TListView::SetItemFocused(TListItem* Value)
{
    if (Value)
        Value->SetFocused(true);
    else if (TListItem* focused = ItemFocused())
        focused->SetFocused(false);
}

int32_t TListView::ItemIndex() const
{
    TListItem* item = Selected();
    return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int32_t Value)
{
    // An index outside the rows clears the selection.
    if (Value >= 0 && Value < FItems->Count())
        FItems->Item(Value)->SetSelected(true);
    else
        ClearSelection();
}

int32_t TListView::SelCount() const
{
    return static_cast<int32_t>(
        std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                      [](const std::unique_ptr<TListItem>& item) { return item->FSelected; }));
}

void TListView::ClearSelection()
{
    // Collected first: each SetSelected may run handlers that free rows, so membership is checked
    // again before each call.
    std::vector<TListItem*> selected;
    for (const auto& item : FItems->FItems)
        if (item->FSelected)
            selected.push_back(item.get());
    for (TListItem* item : selected)
        if (FItems->IndexOf(item) >= 0)
            item->SetSelected(false);
}

void TListView::SelectAll()
{
    // Nothing happens in single select.
    if (!FMultiSelect)
        return;
    for (int32_t i = 0; i < FItems->Count(); ++i)
        FItems->Item(i)->SetSelected(true);
}

TListItem* TListView::GetItemAt(int32_t X, int32_t Y) const
{
    TListViewWidget* view = ViewOf(this);
    if (!view)
        return nullptr;
    // X and Y are in the control's coordinates; itemAt wants the viewport's.
    const QPoint point = view->viewport()->mapFrom(view, QPoint(X, Y));
    return ItemOfNode(view->itemAt(point));
}

TListItem* TListView::TopItem() const
{
    TListViewWidget* view = ViewOf(this);
    // Without a window the first row counts as the top.
    if (!view)
        return FItems->Count() > 0 ? FItems->Item(0) : nullptr;
    // The row under the viewport's top-left corner; null when no row is there.
    return ItemOfNode(view->itemAt(QPoint(1, 1)));
}

TListItem* TListView::GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States) const
{
    const int32_t count = FItems->Count();
    // A null or unknown StartItem gives index -1, so a forward search starts at the first row.
    int32_t index = StartItem ? FItems->IndexOf(StartItem) : -1;
    // sdAbove and sdLeft search backward; every other direction forward.
    const bool backward = Direction == sdAbove || Direction == sdLeft;
    for (int32_t step = 0; step < count; ++step) {
        index += backward ? -1 : 1;
        if (index < 0 || index >= count)
            return nullptr;
        TListItem* item = FItems->Item(index);
        // Only isSelected and isFocused filter; an empty set matches the next row. E.g.
        // {isSelected} from row 0 returns the next selected row after it.
        if ((!States.Contains(isSelected) || item->FSelected) &&
            (!States.Contains(isFocused) || item->FFocused))
            return item;
    }
    return nullptr;
}

void TListView::SetViewStyle(TViewStyle Value)
{
    FViewStyle = Value;
    ApplyOptions();
}

void TListView::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyOptions();
}

void TListView::SetRowSelect(bool Value)
{
    FRowSelect = Value;
    ApplyOptions();
}

void TListView::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    ApplyOptions();
}

void TListView::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    ApplyOptions();
}

void TListView::SetMultiSelect(bool Value)
{
    if (FMultiSelect == Value)
        return;
    FMultiSelect = Value;
    ApplyOptions();
    // Leaving MultiSelect may make the widget drop extra selected rows; the rows take that over
    // without events.
    SyncStatesSilently();
}

void TListView::SetShowColumnHeaders(bool Value)
{
    FShowColumnHeaders = Value;
    ApplyOptions();
}

void TListView::SetSortType(TSortType Value)
{
    if (FSortType == Value)
        return;
    FSortType = Value;
    SortIfNeeded();
}

void TListView::SetSmallImages(TCustomImageList* Value)
{
    if (FSmallImages == Value)
        return;
    // The free notification lets Notification clear the pointer if the image list is freed.
    if (FSmallImages)
        FSmallImages->RemoveFreeNotification(this);
    FSmallImages = Value;
    if (Value)
        Value->FreeNotification(this);
    ApplyOptions();
    // Every node gets its icon again from the new list.
    for (const auto& item : FItems->FItems)
        UpdateNode(item.get());
}

void TListView::SetLargeImages(TCustomImageList* Value)
{
    if (FLargeImages == Value)
        return;
    if (FLargeImages)
        FLargeImages->RemoveFreeNotification(this);
    FLargeImages = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TListView::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // Only a component being removed matters here.
    if (Operation != opRemove)
        return;
    if (AComponent == FSmallImages) {
        FSmallImages = nullptr;
        for (const auto& item : FItems->FItems)
            UpdateNode(item.get());
    }
    if (AComponent == FLargeImages)
        FLargeImages = nullptr;
}

void TListView::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Arrow and character keys go to the list instead of the dialog's navigation.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        TWinControl::Dispatch(Message);
        ApplyWidgetColors(Widget(), Color(), QPalette::Base, *Font(), QPalette::Text);
        // ApplyOptions runs after the colours because it builds the inactive highlight from the
        // palette's active colours.
        ApplyOptions();
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TListView::DeclareProperties(TProperties<TListView>& P)
{
    // The defaults here decide which values are written out when the control is stored.
    P.Boolean("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick).Default(true);
    P.Object("Columns", &TListView::Columns);
    P.Boolean("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection).Default(true);
    P.Boolean("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect).Default(false);
    P.Boolean("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(false);
    P.Boolean("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect).Default(false);
    P.Boolean("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders)
        .Default(true);
    P.Object("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
    P.Enumeration("SortType", &TListView::SortType, &TListView::SetSortType, SortTypeNames).Default(stNone);
    P.Enumeration("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle, ViewStyleNames)
        .Default(vsIcon);
    P.Event("OnChange", &TListView::OnChange);
    P.Event("OnDeletion", &TListView::OnDeletion);
    P.Event("OnEdited", &TListView::OnEdited);
    P.Event("OnEditing", &TListView::OnEditing);
    P.Event("OnSelectItem", &TListView::OnSelectItem);
}
