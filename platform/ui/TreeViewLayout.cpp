/*
 * Lays out the tree view as a flat list of visible rows (Rows) with their cumulative pixel tops
 * (RowTop), the widest label (ContentWidth), and a scroll position made of a top row index and a
 * horizontal pixel offset. Changes only set RowsDirty or WidthDirty; EnsureLayout rebuilds what is
 * stale and then sizes the scroll bars, and hit testing and scrolling call it before reading the
 * layout. Parts derives each item's button, state image, image and label rectangles from its row
 * and level, and both hit testing and the width scan rely on it.
 */
#include "platform/ui/TreeViewImpl.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/ImageList.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

using namespace NativeTreeView;

// Where the rows of the tree-view window lie, hit testing and scrolling.

// ----- Layout -----

int32_t TNativeTreeView::TImpl::BorderWidth() const
{
    // A client edge takes 2 pixels per side and a plain border 1.
    if (ExStyle & WS_EX_CLIENTEDGE)
        return 2;
    return (Style & WS_BORDER) ? 1 : 0;
}

QWidget* TNativeTreeView::TImpl::Widget() const
{
    return Control->Widget();
}

TRect TNativeTreeView::TImpl::WindowRect() const
{
    QWidget* w = Widget();
    return w ? Rect(0, 0, w->width(), w->height()) : Rect(0, 0, Control->Width(), Control->Height());
}

TRect TNativeTreeView::TImpl::ViewRect()
{
    TRect r = WindowRect();
    const int32_t b = BorderWidth();
    // The border and any visible scroll bars are taken off, and the size never goes below zero.
    r = Rect(r.Left + b, r.Top + b, r.Right - b, r.Bottom - b);
    if (VBar && VBar->isVisibleTo(Widget()))
        r.Right -= ScrollBarSize;
    if (HBar && HBar->isVisibleTo(Widget()))
        r.Bottom -= ScrollBarSize;
    if (r.Right < r.Left)
        r.Right = r.Left;
    if (r.Bottom < r.Top)
        r.Bottom = r.Top;
    return r;
}

int32_t TNativeTreeView::TImpl::TextHeight()
{
    Measure.SetFont(*Font);
    return Measure.TextHeight("Wg");
}

int32_t TNativeTreeView::TImpl::ItemHeight()
{
    if (ItemHeightSet > 0)
        return ItemHeightSet;
    // Text height plus 3, raised to the image heights and made even unless TVS_NONEVENHEIGHT; text
    // 16 high gives 19, then 18.
    int32_t height = TextHeight() + 3;
    if (Images)
        height = std::max(height, Images->Height());
    if (StateImages)
        height = std::max(height, StateImages->Height());
    if (!(Style & TVS_NONEVENHEIGHT) && (height & 1))
        --height;
    return std::max(height, 1);
}

int32_t TNativeTreeView::TImpl::TextWidthOf(TItem* Item)
{
    // A negative width means unmeasured; the measured value is cached until text or state-image
    // changes reset it.
    if (Item->TextWidth < 0) {
        Measure.SetFont(*Font);
        Item->TextWidth = Measure.TextWidth(ItemText(Item));
    }
    return Item->TextWidth;
}

void TNativeTreeView::TImpl::ForgetTextWidths()
{
    for (auto& [id, item] : Items)
        item->TextWidth = -1;
    WidthDirty = true;
}

void TNativeTreeView::TImpl::BuildRows()
{
    // A new stamp makes every row number of the last layout invalid at once.
    ++RowStamp;
    Rows.clear();
    RowTop.assign(1, 0);
    const int32_t height = ItemHeight();
    // Depth first without recursion: deep trees must not exhaust the stack.
    TItem* item = Root.FirstChild;
    // Row k spans RowTop[k] to RowTop[k + 1]; Integral multiplies the height, so with height 18 an
    // item of Integral 2 takes 36.
    while (item) {
        item->Row = static_cast<int32_t>(Rows.size());
        item->RowStamp = RowStamp;
        Rows.push_back(item);
        RowTop.push_back(RowTop.back() + height * std::max(item->Integral, 1));
        // Only expanded items are entered.
        if (item->FirstChild && item->Expanded()) {
            item = item->FirstChild;
            continue;
        }
        // Climbs while on a last sibling; reaching Root ends the walk.
        while (item && !item->Next) {
            item = item->Parent;
            if (item == &Root)
                item = nullptr;
        }
        if (item)
            item = item->Next;
    }
    RowsDirty = false;
    // A new set of rows needs a new widest label.
    WidthDirty = true;
}

void TNativeTreeView::TImpl::EnsureRows()
{
    if (RowsDirty)
        BuildRows();
}

int32_t TNativeTreeView::TImpl::RowsHeight()
{
    // RowTop always holds at least its leading zero, so an empty tree is 0 high.
    return RowTop.back();
}

int32_t TNativeTreeView::TImpl::FullRowsFrom(int32_t Top, int32_t Height)
{
    // Counts rows from Top whose bottom fits in Height; a partly shown row is not counted. With
    // RowTop 0, 18, 36, 54 and Height 40 the answer is 2.
    int32_t count = 0;
    for (int32_t row = Top; row < static_cast<int32_t>(Rows.size()); ++row) {
        if (RowTop[row + 1] - RowTop[Top] > Height)
            break;
        ++count;
    }
    return count;
}

int32_t TNativeTreeView::TImpl::MaxTopRow(int32_t Height)
{
    // The last rows fill the view; the top row is the first of them.
    const int32_t count = static_cast<int32_t>(Rows.size());
    int32_t top = count;
    while (top > 0 && RowTop[count] - RowTop[top - 1] <= Height)
        --top;
    // Capped to the last row index and 0 for no rows. With RowTop 0, 18, 36, 54 and Height 40:
    // rows 2 and 1 fit, adding row 0 gives 54, so the top is 1.
    return std::min(top, std::max(count - 1, 0));
}

int32_t TNativeTreeView::TImpl::MaxHPos(int32_t Width)
{
    return std::max(ContentWidth - Width, 0);
}

void TNativeTreeView::TImpl::EnsureLayout()
{
    EnsureRows();
    if (WidthDirty) {
        int32_t width = 0;
        const int32_t saved = HPos;
        // HPos is zeroed so Parts measures from the content's left edge rather than the scrolled
        // position.
        HPos = 0;
        for (TItem* item : Rows) {
            const TItemParts parts = Parts(item, Rect(0, 0, 0, 0));
            width = std::max(width, parts.Label.Right);
        }
        HPos = saved;
        ContentWidth = width;
        WidthDirty = false;
    }
    UpdateScrollBars();
}

void TNativeTreeView::TImpl::UpdateScrollBars()
{
    QWidget* w = Widget();
    // SyncingBars stops the valueChanged handlers from scrolling while the bars are being set.
    if (!w || SyncingBars)
        return;
    SyncingBars = true;
    const TRect outer = WindowRect();
    const int32_t b = BorderWidth();
    const int32_t fullWidth = std::max(outer.Width() - 2 * b, 0);
    const int32_t fullHeight = std::max(outer.Height() - 2 * b, 0);
    bool needV = false;
    bool needH = false;
    if (!(Style & TVS_NOSCROLL)) {
        // Two passes because each bar takes room from the other: a horizontal bar can make the
        // rows overflow, and the second pass catches that.
        for (int pass = 0; pass < 2; ++pass) {
            const int32_t height = fullHeight - (needH ? ScrollBarSize : 0);
            const int32_t width = fullWidth - (needV ? ScrollBarSize : 0);
            needV = RowsHeight() > height;
            needH = ContentWidth > width;
        }
    }
    const int32_t viewWidth = std::max(fullWidth - (needV ? ScrollBarSize : 0), 0);
    const int32_t viewHeight = std::max(fullHeight - (needH ? ScrollBarSize : 0), 0);
    // The scroll position is clamped to the new view so it stays within range.
    TopRow = std::clamp(TopRow, 0, MaxTopRow(viewHeight));
    HPos = std::clamp(HPos, 0, MaxHPos(viewWidth));
    if (!VBar) {
        VBar = new QScrollBar(Qt::Vertical, w);
        VBar->setFocusPolicy(Qt::NoFocus);
        VBar->hide();
        std::weak_ptr<int> life = Life;
        QObject::connect(VBar, &QScrollBar::valueChanged, VBar, [this, life](int Value) {
            if (!life.expired() && !SyncingBars)
                ScrollTo(Value, HPos);
        });
    }
    if (!HBar) {
        HBar = new QScrollBar(Qt::Horizontal, w);
        HBar->setFocusPolicy(Qt::NoFocus);
        HBar->hide();
        std::weak_ptr<int> life = Life;
        QObject::connect(HBar, &QScrollBar::valueChanged, HBar, [this, life](int Value) {
            if (!life.expired() && !SyncingBars)
                ScrollTo(TopRow, Value);
        });
    }
    VBar->setVisible(needV);
    HBar->setVisible(needH);
    if (needV) {
        VBar->setGeometry(outer.Right - b - ScrollBarSize, b, ScrollBarSize, viewHeight);
        VBar->setRange(0, MaxTopRow(viewHeight));
        // A page is the number of whole rows visible from the current top.
        VBar->setPageStep(std::max(FullRowsFrom(TopRow, viewHeight), 1));
        VBar->setValue(TopRow);
    }
    if (needH) {
        HBar->setGeometry(b, outer.Bottom - b - ScrollBarSize, viewWidth, ScrollBarSize);
        HBar->setRange(0, MaxHPos(viewWidth));
        HBar->setPageStep(std::max(viewWidth, 1));
        HBar->setSingleStep(HorizontalLine);
        HBar->setValue(HPos);
    }
    SyncingBars = false;
}

void TNativeTreeView::TImpl::Changed(bool Rows)
{
    // Rows is true when the set of visible rows may change; every change makes widths stale.
    if (Rows)
        RowsDirty = true;
    WidthDirty = true;
    Invalidate();
}

void TNativeTreeView::TImpl::Invalidate()
{
    // Painting is skipped while Redraw is off.
    if (Redraw && Widget())
        Widget()->update();
}

TItemParts TNativeTreeView::TImpl::Parts(TItem* Item, const TRect& View)
{
    TItemParts parts;
    // The item must have a row in the current layout, since its row indexes RowTop.
    const int32_t row = RowOf(Item);
    const int32_t top = View.Top + RowTop[row] - RowTop[TopRow];
    const int32_t height = RowTop[row + 1] - RowTop[row];
    parts.Row = Rect(View.Left, top, View.Right, top + height);
    parts.Level = Level(Item);
    // TVS_LINESATROOT gives top-level items a column for their button.
    const int32_t columns = parts.Level + ((Style & TVS_LINESATROOT) ? 1 : 0);
    // x starts where the state image goes; the button takes the Indent before it. With Indent 19,
    // level 1 and lines at root, x is Left - HPos + 38 and the button starts at 19.
    int32_t x = View.Left - HPos + columns * Indent;
    parts.ButtonLeft = x - Indent;
    parts.HasButton = (Style & TVS_HASBUTTONS) && Item->HasChildren() && columns > 0;
    // The state-image index sits from bit 12 up; 0 means no state image.
    const int32_t stateIndex = static_cast<int32_t>((Item->State & TVIS_STATEIMAGEMASK) >> 12);
    if (StateImages && stateIndex > 0) {
        const int32_t y = top + (height - StateImages->Height()) / 2;
        parts.State = Rect(x, y, x + StateImages->Width(), y + StateImages->Height());
        x += StateImages->Width();
    } else {
        parts.State = Rect(x, top, x, top);
    }
    if (Images) {
        const int32_t y = top + (height - Images->Height()) / 2;
        parts.Image = Rect(x, y, x + Images->Width(), y + Images->Height());
        x += Images->Width();
    } else {
        parts.Image = Rect(x, top, x, top);
    }
    // The label gets 4 pixels beyond its text width.
    parts.Label = Rect(x, top, x + TextWidthOf(Item) + 4, top + height);
    return parts;
}

// ----- Hit testing -----

TItem* TNativeTreeView::TImpl::RowAt(int32_t Y, const TRect& View)
{
    if (Rows.empty() || Y < View.Top || Y >= View.Bottom)
        return nullptr;
    // The offset into the content is found in RowTop by binary search; upper_bound minus one is
    // the row holding it. With RowTop 0, 18, 36 at top row 0, 20 pixels down is row 1.
    const int32_t offset = Y - View.Top + RowTop[TopRow];
    auto it = std::upper_bound(RowTop.begin(), RowTop.end(), offset);
    const auto row = static_cast<int32_t>(it - RowTop.begin()) - 1;
    if (row < 0 || row >= static_cast<int32_t>(Rows.size()))
        return nullptr;
    return Rows[row];
}

TItem* TNativeTreeView::TImpl::HitTest(TPoint Pt, uint32_t& Flags)
{
    EnsureLayout();
    const TRect view = ViewRect();
    // Points outside the view combine flags, such as above and to the left, and return no item.
    Flags = 0;
    if (Pt.Y < view.Top)
        Flags |= TVHT_ABOVE;
    if (Pt.Y >= view.Bottom)
        Flags |= TVHT_BELOW;
    if (Pt.X < view.Left)
        Flags |= TVHT_TOLEFT;
    if (Pt.X >= view.Right)
        Flags |= TVHT_TORIGHT;
    if (Flags)
        return nullptr;
    TItem* item = RowAt(Pt.Y, view);
    if (!item) {
        Flags = TVHT_NOWHERE;
        return nullptr;
    }
    const TItemParts parts = Parts(item, view);
    // Columns left of the item's button column count as indent; the button column counts as the
    // button only when the item has one.
    if (Pt.X < parts.ButtonLeft + Indent)
        Flags = (parts.HasButton && Pt.X >= parts.ButtonLeft) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (Pt.X < parts.State.Right)
        Flags = TVHT_ONITEMSTATEICON;
    else if (Pt.X < parts.Image.Right)
        Flags = TVHT_ONITEMICON;
    else if (Pt.X < parts.Label.Right)
        Flags = TVHT_ONITEMLABEL;
    else
        Flags = TVHT_ONITEMRIGHT;
    return item;
}

// ----- Scrolling -----

void TNativeTreeView::TImpl::ScrollTo(int32_t Top, int32_t Left)
{
    EnsureLayout();
    const TRect view = ViewRect();
    // Both coordinates are clamped; an unchanged position neither updates the bars nor repaints.
    Top = std::clamp(Top, 0, MaxTopRow(view.Height()));
    Left = std::clamp(Left, 0, MaxHPos(view.Width()));
    if (Top == TopRow && Left == HPos)
        return;
    TopRow = Top;
    HPos = Left;
    UpdateScrollBars();
    Invalidate();
}

void TNativeTreeView::TImpl::EnsureVisible(TItem* Item)
{
    // Hidden by a collapsed parent: the parents open first.
    std::vector<uintptr_t> closed;
    // Collapsed ancestors are collected first and expanded from the outermost down, so each
    // expansion reveals the next.
    for (TItem* p = Item->Parent; p && p != &Root; p = p->Parent)
        if (!p->Expanded())
            closed.push_back(p->Id);
    const uintptr_t id = Item->Id;
    std::weak_ptr<int> life = Life;
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        if (TItem* p = FindId(*it))
            Expand(p, TVE_EXPAND, TVC_UNKNOWN);
        if (life.expired())
            return;
    }
    Item = FindId(id);
    if (!Item)
        return;
    EnsureLayout();
    if (RowOf(Item) < 0)
        return;
    const TRect view = ViewRect();
    int32_t top = TopRow;
    // Above the view the item becomes the top row; below it the top moves down until the item's
    // bottom fits.
    if (RowOf(Item) < top)
        top = RowOf(Item);
    else {
        while (top < RowOf(Item) && RowTop[RowOf(Item) + 1] - RowTop[top] > view.Height())
            ++top;
    }
    ScrollTo(top, HPos);
}

void TNativeTreeView::TImpl::ScrollLines(int32_t Lines)
{
    ScrollTo(TopRow + Lines, HPos);
}

void TNativeTreeView::TImpl::VScroll(uint16_t Code, int32_t Pos)
{
    EnsureLayout();
    const int32_t page = std::max(FullRowsFrom(TopRow, ViewRect().Height()), 1);
    switch (Code) {
    case SB_LINEUP:
        ScrollLines(-1);
        break;
    case SB_LINEDOWN:
        ScrollLines(1);
        break;
    case SB_PAGEUP:
        ScrollLines(-page);
        break;
    case SB_PAGEDOWN:
        ScrollLines(page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(Pos, HPos);
        break;
    case SB_TOP:
        ScrollTo(0, HPos);
        break;
    case SB_BOTTOM:
        // The row count overshoots on purpose; ScrollTo clamps it to MaxTopRow.
        ScrollTo(static_cast<int32_t>(Rows.size()), HPos);
        break;
    default:
        break;
    }
}

void TNativeTreeView::TImpl::HScroll(uint16_t Code, int32_t Pos)
{
    EnsureLayout();
    const int32_t page = std::max(ViewRect().Width(), 1);
    switch (Code) {
    case SB_LINELEFT:
        ScrollTo(TopRow, HPos - HorizontalLine);
        break;
    case SB_LINERIGHT:
        ScrollTo(TopRow, HPos + HorizontalLine);
        break;
    case SB_PAGELEFT:
        ScrollTo(TopRow, HPos - page);
        break;
    case SB_PAGERIGHT:
        ScrollTo(TopRow, HPos + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(TopRow, Pos);
        break;
    case SB_LEFT:
        ScrollTo(TopRow, 0);
        break;
    case SB_RIGHT:
        // ScrollTo clamps the full content width to the last position.
        ScrollTo(TopRow, ContentWidth);
        break;
    default:
        break;
    }
}
