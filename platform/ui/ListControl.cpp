/*
 * Provides the base shared by list controls. TListControlStrings holds item text and objects and
 * reports inserts, deletes, text changes and resets to its control's virtual hooks, which
 * subclasses mirror into their widget. Sorted controls place new items in case-insensitive order.
 * Owner-drawn lists get a Qt delegate that hands paint and size requests back to the control,
 * where PaintItem attaches the control's canvas to Qt's painter around DrawItem.
 */
#include "platform/ui/ListControl.h"

#include <QListView>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/AnsiText.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

namespace {

TRect FromQRect(const QRect& R)
{
    return Bounds(R.x(), R.y(), R.width(), R.height());
}

// Paints list items through the control's owner drawing.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(TCustomListControl* Control, QObject* Parent)
        : QStyledItemDelegate(Parent), FControl(Control)
    {
    }

    // Example: a selected, focused and enabled row gives {odSelected, odFocused}.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        TOwnerDrawState state;
        if (Option.state & QStyle::State_Selected)
            state += odSelected;
        if (Option.state & QStyle::State_HasFocus)
            state += odFocused;
        if (!(Option.state & QStyle::State_Enabled))
            state += odDisabled;
        FControl->PaintItem(*Painter, Index.row(), Option.rect, state);
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        int32_t height = FControl->ItemHeight();
        // height starts at ItemHeight, so it keeps that value if the guarded measure does not
        // assign it.
        GuardedCall(FControl, [&] { height = FControl->ItemHeightOf(Index.row()); });
        // Rows are at least one pixel high, even when a handler answers 0 or less.
        return {Option.rect.width(), std::max(1, height)};
    }

private:
    TCustomListControl* FControl;
};

} // namespace

// ----- TListControlStrings -----

void TListControlStrings::CheckIndex(int32_t Index, int32_t Limit) const
{
    if (Index < 0 || Index >= Limit)
        Error(ResourceStrings::SListIndexError, Index);
}

std::string TListControlStrings::Get(int32_t Index) const
{
    CheckIndex(Index, GetCount());
    return FItems[static_cast<size_t>(Index)].Text;
}

TObjectPtr TListControlStrings::GetObject(int32_t Index) const
{
    CheckIndex(Index, GetCount());
    return FItems[static_cast<size_t>(Index)].Object;
}

void TListControlStrings::Put(int32_t Index, const std::string& S)
{
    CheckIndex(Index, GetCount());
    FItems[static_cast<size_t>(Index)].Text = S;
    FControl->ItemChanged(Index);
}

void TListControlStrings::PutObject(int32_t Index, TObjectPtr AObject)
{
    CheckIndex(Index, GetCount());
    FItems[static_cast<size_t>(Index)].Object = AObject;
}

void TListControlStrings::Insert(int32_t Index, const std::string& S)
{
    InsertObject(Index, S, nullptr);
}

void TListControlStrings::InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject)
{
    // The limit is Count+1, so inserting at the end (Index == Count) is allowed.
    CheckIndex(Index, GetCount() + 1);
    FItems.insert(FItems.begin() + Index, TItem{S, AObject});
    FControl->ItemsInserted(Index);
}

int32_t TListControlStrings::Add(const std::string& S)
{
    return AddObject(S, nullptr);
}

int32_t TListControlStrings::AddObject(const std::string& S, TObjectPtr AObject)
{
    int32_t index = GetCount();
    if (FControl->Sorted()) {
        // upper_bound places the new item after any case-insensitive equals; for example, adding
        // "b" to {"a", "B", "c"} gives index 2.
        auto it = std::upper_bound(FItems.begin(), FItems.end(), S,
                                   [](const std::string& Value, const TItem& Item) {
                                       return AnsiCompareText(Value, Item.Text) < 0;
                                   });
        index = static_cast<int32_t>(it - FItems.begin());
    }
    InsertObject(index, S, AObject);
    return index;
}

void TListControlStrings::Delete(int32_t Index)
{
    CheckIndex(Index, GetCount());
    FItems.erase(FItems.begin() + Index);
    FControl->ItemDeleted(Index);
}

void TListControlStrings::Clear()
{
    FItems.clear();
    FControl->ItemsReset();
}

int32_t TListControlStrings::IndexOf(const std::string& S) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (AnsiCompareText(FItems[i].Text, S) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

void TListControlStrings::Exchange(int32_t Index1, int32_t Index2)
{
    CheckIndex(Index1, GetCount());
    CheckIndex(Index2, GetCount());
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
    // Reported as two text changes, so the control refreshes both positions rather than moving
    // anything.
    FControl->ItemChanged(Index1);
    FControl->ItemChanged(Index2);
}

void TListControlStrings::Move(int32_t CurIndex, int32_t NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex, GetCount());
    CheckIndex(NewIndex, GetCount());
    // The item is copied before Delete removes it; the control then sees ItemDeleted followed by
    // ItemsInserted.
    const TItem item = FItems[static_cast<size_t>(CurIndex)];
    Delete(CurIndex);
    InsertObject(NewIndex, item.Text, item.Object);
}

void TListControlStrings::Sort()
{
    // stable_sort keeps case-insensitively equal items in their current order, and the reset then
    // rebuilds the control's view.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TItem& A, const TItem& B) { return AnsiCompareText(A.Text, B.Text) < 0; });
    FControl->ItemsReset();
}

// ----- TCustomListControl -----

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListControlStrings>(this))
{
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
}

TCustomListControl::~TCustomListControl() = default;

TStrings* TCustomListControl::Items() const
{
    return FItems.get();
}

void TCustomListControl::SetItems(TStrings* Value)
{
    // A null source is ignored and the items stay as they are.
    if (Value)
        FItems->Assign(*Value);
}

void TCustomListControl::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    // Turning sorting off keeps the current order.
    if (Value)
        FItems->Sort();
}

void TCustomListControl::SetItemHeight(int32_t Value)
{
    // Zero or negative heights are ignored.
    if (Value <= 0 || FItemHeight == Value)
        return;
    FItemHeight = Value;
    // The items are laid out again at their new height.
    if (auto* view = dynamic_cast<QListView*>(Widget()))
        view->setSpacing(view->spacing());
    else if (QWidget* widget = Widget())
        widget->update();
}

void TCustomListControl::AddItem(const std::string& Item, TObjectPtr AObject)
{
    FItems->AddObject(Item, AObject);
}

void TCustomListControl::Clear()
{
    FItems->Clear();
}

void TCustomListControl::DestroyWnd()
{
    ReleaseWidgetFocus(Widget());
    TWinControl::DestroyWnd();
}

void TCustomListControl::ApplyColors()
{
    ApplyWidgetColors(Widget(), Color(), QPalette::Base, *Font(), QPalette::Text);
}

int32_t TCustomListControl::ItemHeightOf(int32_t Index)
{
    int32_t height = FItemHeight;
    // Only variable-height lists call MeasureItem, which receives FItemHeight as the starting
    // value that the handler may change.
    if (IsVariableHeight())
        MeasureItem(Index, height);
    return height;
}

void TCustomListControl::MeasureItem(int32_t Index, int32_t& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

void TCustomListControl::DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *GetCanvas();
    // A handler replaces the default drawing entirely, background fill included.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    // The default drawing fills with the brush PaintItem set up (the highlight for a selected
    // item) and writes the text 2 pixels in from the left.
    canvas.FillRect(Rect);
    if (Index >= 0 && Index < FItems->Count())
        canvas.TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

void TCustomListControl::Dispatch(TMessage& Message)
{
    // The base runs first, so the colour and font are already updated when ApplyColors copies them
    // to the widget.
    TWinControl::Dispatch(Message);
    // The widget shows the control's colour and font.
    if (Message.Msg == CM_COLORCHANGED || Message.Msg == CM_FONTCHANGED)
        ApplyColors();
}

QAbstractItemDelegate* TCustomListControl::NewOwnerDrawDelegate(QObject* Parent)
{
    return new TOwnerDrawDelegate(this, Parent);
}

void TCustomListControl::PaintItem(QPainter& Painter, int32_t Index, const QRect& Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *GetCanvas();
    // save and restore bracket the work, so state changes made through the canvas do not carry
    // into Qt's other drawing.
    Painter.save();
    const QPaintDevice* device = Painter.device();
    canvas.AttachPainter(&Painter, TDeviceInfo::Screen({device->width(), device->height()}));
    try {
        canvas.SetFont(*Font());
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        if (State.Contains(odSelected)) {
            canvas.Brush().SetColor(clHighlight);
            canvas.Font().SetColor(clHighlightText);
        }
        const TRect rect = FromQRect(Rect);
        DrawItem(Index, rect, State);
        // No focus rectangle is drawn for a combo-box edit item.
        if (State.Contains(odFocused) && !State.Contains(odComboBoxEdit))
            canvas.DrawFocusRect(rect);
    } catch (...) {
        // On an exception the canvas is detached and the painter restored before rethrowing,
        // matching the normal path below.
        canvas.DetachPainter();
        Painter.restore();
        throw;
    }
    canvas.DetachPainter();
    Painter.restore();
}
