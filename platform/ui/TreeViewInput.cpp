/*
 * Turns the mouse and keys of the tree-view window into selection, expansion, drags, label edits,
 * tool tips and incremental search. A press records PressItem, PressPos and PressLeft or
 * PressRight, which MouseMove reads to start a drag. A press on the selected label sets EditArmed,
 * and LButtonUp, LButtonDblClk and the edit timer carry it on to an edit. MouseMove sets HoverItem
 * for the hover timer, and Char builds Search until the search timer clears it. Methods that send
 * notifications keep a weak reference to Life and stop once it has expired, and they hold item
 * ids, not pointers, looking items up again with FindId.
 */
#include "platform/ui/TreeViewImpl.h"

#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

using namespace NativeTreeView;

// The mouse and the keys of the tree-view window.

// ----- Mouse -----

void TNativeTreeView::TImpl::SetFocusToWindow()
{
    // SetFocus is called only when the widget exists and lacks the focus, so a click in a focused
    // window does not set the focus again.
    if (Widget() && !Widget()->hasFocus())
        ::SetFocus(Wnd);
}

TItem* TNativeTreeView::TImpl::ClickedItem(TPoint Pt, uint32_t& Flags)
{
    TItem* item = HitTest(Pt, Flags);
    // A hit on the button toggles the item, and the click then counts as on no item, so callers
    // neither select it nor arm an edit.
    if (item && (Flags & TVHT_ONITEMBUTTON)) {
        Expand(item, TVE_TOGGLE, TVC_BYMOUSE);
        return nullptr;
    }
    return item;
}

void TNativeTreeView::TImpl::LButtonDown(TPoint Pt, WPARAM Keys)
{
    std::weak_ptr<int> life = Life;
    // A label edit in progress is ended and kept, not cancelled, before the press is handled.
    EndEdit(false);
    KillTimer(Wnd, EditTimerId);
    // Taken before the selection changes, so only a click in a window that already had the focus
    // can arm an edit.
    const bool wasFocused = Focused;
    PressItem = 0;
    PressLeft = true;
    PressPos = Pt;
    uint32_t flags = 0;
    TItem* item = ClickedItem(Pt, flags);
    if (!item)
        return;
    const uintptr_t id = item->Id;
    // With TVS_FULLROWSELECT a press right of the label or in the indent counts too; otherwise
    // such a press returns with PressItem still 0, so no drag can start from it.
    const bool onItem = (flags & TVHT_ONITEM) ||
                        ((Style & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)));
    if (!onItem)
        return;
    PressItem = id;
    // A click on the label of the item that is already selected starts editing it, unless a
    // double click follows.
    if (item == Caret && wasFocused && (flags & TVHT_ONITEMLABEL) && (Style & TVS_EDITLABELS)) {
        EditArmed = id;
        return;
    }
    EditArmed = 0;
    // Kept as an id because notifications sent by SelectCaret may delete the old caret item.
    const uintptr_t oldId = Caret ? Caret->Id : 0;
    if (!SelectCaret(item, TVC_BYMOUSE) || life.expired())
        return;
    // Runs only when the clicked item really became the caret and the caret changed.
    if ((Style & TVS_SINGLEEXPAND) && Caret && Caret->Id == id && oldId != id)
        SingleExpand(oldId, id);
}

void TNativeTreeView::TImpl::LButtonUp(TPoint Pt)
{
    PressLeft = false;
    // EditArmed is cleared and set again only when the release lands on the same label. The edit
    // timer then runs for the double-click time, so that a double click can still cancel the edit.
    const uintptr_t armed = EditArmed;
    EditArmed = 0;
    PressItem = 0;
    if (!armed)
        return;
    uint32_t flags = 0;
    TItem* item = HitTest(Pt, flags);
    if (item && item->Id == armed && (flags & TVHT_ONITEMLABEL)) {
        EditArmed = armed;
        SetTimer(Wnd, EditTimerId, GetDoubleClickTime());
    }
}

void TNativeTreeView::TImpl::LButtonDblClk(TPoint Pt)
{
    // A double click kills the pending edit timer, so two clicks on a selected label toggle the
    // item instead of editing it.
    KillTimer(Wnd, EditTimerId);
    EditArmed = 0;
    std::weak_ptr<int> life = Life;
    uint32_t flags = 0;
    TItem* item = ClickedItem(Pt, flags);
    if (!item)
        return;
    const uintptr_t id = item->Id;
    TNMHdr hdr;
    // A nonzero answer to NM_DBLCLK means the parent handled the double click, and the item is not
    // toggled.
    const LRESULT handled = Notify(hdr, NM_DBLCLK);
    if (life.expired() || handled != 0)
        return;
    // Looked up again because the NM_DBLCLK handler may have deleted the item.
    item = FindId(id);
    if (item && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
        Expand(item, TVE_TOGGLE, TVC_BYMOUSE);
}

void TNativeTreeView::TImpl::RButtonDown(TPoint Pt)
{
    EndEdit(false);
    uint32_t flags = 0;
    TItem* item = HitTest(Pt, flags);
    PressRight = true;
    PressPos = Pt;
    // PressItem is set only for a press on the item itself, so a right drag can start only from an
    // item.
    PressItem = (item && (flags & TVHT_ONITEM)) ? item->Id : 0;
    // There is no modal wait for the release here: the click is told at once, so that the
    // context menu (which may come with the press) finds the item already chosen.
    TNMHdr hdr;
    Notify(hdr, NM_RCLICK);
}

void TNativeTreeView::TImpl::MouseMove(TPoint Pt, WPARAM Keys)
{
    std::weak_ptr<int> life = Life;
    const bool left = (Keys & MK_LBUTTON) != 0;
    const bool right = (Keys & MK_RBUTTON) != 0;
    // A drag begins once the pointer, with the pressed button still held, is more than
    // DragThreshold pixels from the press on either axis. For example, a press at (10,10) and a
    // move to (15,10) gives 5 > 4. Clearing PressItem makes it begin only once.
    if (PressItem && ((left && PressLeft) || (right && PressRight)) &&
        (std::abs(Pt.X - PressPos.X) > DragThreshold || std::abs(Pt.Y - PressPos.Y) > DragThreshold)) {
        const uintptr_t id = PressItem;
        PressItem = 0;
        EditArmed = 0;
        KillTimer(Wnd, EditTimerId);
        TItem* item = FindId(id);
        if (item && !(Style & TVS_DISABLEDRAGDROP)) {
            LRESULT result = 0;
            // The notification carries the press position, not the current one.
            SendTreeNotify(left ? TVN_BEGINDRAG : TVN_BEGINRDRAG, 0, nullptr, item, result, PressPos);
            if (life.expired())
                return;
        }
    }
    // With no button held the press state is dropped, which also covers a release that never
    // reached the window.
    if (!left && !right) {
        PressLeft = PressRight = false;
        PressItem = 0;
    }
    uint32_t flags = 0;
    TItem* item = HitTest(Pt, flags);
    if (!(flags & TVHT_ONITEM))
        item = nullptr;
    // The hot item is repainted only when it changes.
    if ((Style & TVS_TRACKSELECT) && item != Hot) {
        Hot = item;
        Invalidate();
    }
    const uintptr_t id = item ? item->Id : 0;
    // The hover timer restarts only when the pointer moves to another item or off the items.
    // Moving within one item only updates HoverPos, so the tip appears HoverPause after the item
    // was entered, at the last position.
    if (id != HoverItem) {
        HoverItem = id;
        KillTimer(Wnd, HoverTimerId);
        QToolTip::hideText();
        if (id)
            SetTimer(Wnd, HoverTimerId, HoverPause);
    }
    HoverPos = Pt;
}

std::string TNativeTreeView::TImpl::ToolTipAt(TPoint Pt)
{
    uint32_t flags = 0;
    TItem* item = HitTest(Pt, flags);
    if (!item || !(flags & TVHT_ONITEM))
        return {};
    std::weak_ptr<int> life = Life;
    std::string text;
    if (Style & TVS_INFOTIP) {
        std::vector<char> buffer(INFOTIPSIZE, '\0');
        TNMTVGetInfoTip tip;
        tip.pszText = buffer.data();
        tip.cchTextMax = INFOTIPSIZE;
        tip.hItem = item->Handle();
        tip.lParam = item->Param;
        Notify(tip.hdr, TVN_GETINFOTIP);
        if (life.expired())
            return {};
        // The last byte is forced to zero, so a handler that fills the whole buffer still leaves a
        // terminated string.
        buffer.back() = '\0';
        text = buffer.data();
    } else if (!(Style & TVS_NOTOOLTIPS)) {
        const TRect view = ViewRect();
        const TItemParts parts = Parts(item, view);
        // Without TVS_INFOTIP, a tip is shown only for a label cut off on the left or right of the
        // view.
        if (parts.Label.Right <= view.Right && parts.Label.Left >= view.Left)
            return {};
        std::string full = ItemText(item);
        // The full text is passed as a writable default; the TTN_NEEDTEXT handler may keep it,
        // point to szText or point to a string of its own.
        std::vector<char> own(full.begin(), full.end());
        own.push_back('\0');
        TToolTipText tip;
        tip.lpszText = own.data();
        tip.hdr.hwndFrom = Wnd;
        tip.hdr.code = TTN_NEEDTEXT;
        tip.lParam = item->Param;
        SendMessage(Wnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        if (life.expired())
            return {};
        tip.szText[sizeof(tip.szText) - 1] = '\0';
        // The text is taken from wherever lpszText points in the end; a foreign pointer is read up
        // to INFOTIPSIZE characters.
        if (tip.lpszText == tip.szText)
            text = tip.szText;
        else if (tip.lpszText == own.data())
            text = std::string(own.data());
        else if (tip.lpszText)
            text = std::string(tip.lpszText, strnlen(tip.lpszText, INFOTIPSIZE));
    }
    // The tip is shown 16 pixels below the point and only while the widget is visible; the text is
    // returned either way.
    if (!text.empty() && Widget() && Widget()->isVisible())
        QToolTip::showText(Widget()->mapToGlobal(QPoint(Pt.X, Pt.Y + 16)), ToQString(text), Widget());
    return text;
}

// ----- Keys -----

TItem* TNativeTreeView::TImpl::FirstVisible()
{
    EnsureLayout();
    // TopRow is clamped to the last row in case it points past the rows.
    return Rows.empty() ? nullptr : Rows[std::min<size_t>(TopRow, Rows.size() - 1)];
}

TItem* TNativeTreeView::TImpl::NextVisible(TItem* Item, int32_t Delta)
{
    EnsureLayout();
    if (Rows.empty())
        return nullptr;
    // A null item or one that is not shown gives the first row.
    if (!Item || RowOf(Item) < 0)
        return Rows.front();
    // The target row is clamped to the rows; for example, row 2 with Delta -5 gives row 0.
    const int32_t row = std::clamp(RowOf(Item) + Delta, 0, static_cast<int32_t>(Rows.size()) - 1);
    return Rows[row];
}

bool TNativeTreeView::TImpl::KeyDown(uint16_t Key)
{
    std::weak_ptr<int> life = Life;
    TNMTVKeyDown nm;
    nm.wVKey = Key;
    // The result of TVN_KEYDOWN is not used and the key is still handled; a destroyed window
    // reports the key as taken.
    Notify(nm.hdr, TVN_KEYDOWN);
    if (life.expired())
        return true;
    EnsureLayout();
    TItem* caret = Caret;
    // A page is the number of full rows visible from TopRow minus one, at least 1; with 10 full
    // rows Page Down moves 9 rows.
    const int32_t page = std::max(FullRowsFrom(TopRow, ViewRect().Height()) - 1, 1);
    switch (Key) {
    case VK_UP:
        SelectCaret(NextVisible(caret, -1), TVC_BYKEYBOARD);
        return true;
    case VK_DOWN:
        SelectCaret(caret ? NextVisible(caret, 1) : NextVisible(nullptr, 0), TVC_BYKEYBOARD);
        return true;
    case VK_PRIOR:
        SelectCaret(NextVisible(caret, -page), TVC_BYKEYBOARD);
        return true;
    case VK_NEXT:
        SelectCaret(NextVisible(caret, page), TVC_BYKEYBOARD);
        return true;
    case VK_HOME:
        if (!Rows.empty())
            SelectCaret(Rows.front(), TVC_BYKEYBOARD);
        return true;
    case VK_END:
        if (!Rows.empty())
            SelectCaret(Rows.back(), TVC_BYKEYBOARD);
        return true;
    case VK_LEFT:
        // Left closes an open caret, otherwise moves to its parent; it does nothing on an item at
        // the top level.
        if (caret && caret->Expanded())
            Expand(caret, TVE_COLLAPSE, TVC_BYKEYBOARD);
        else if (caret && caret->Parent != &Root)
            SelectCaret(caret->Parent, TVC_BYKEYBOARD);
        return true;
    case VK_RIGHT:
        // Right opens a closed item that has or claims children, otherwise moves to its first
        // child.
        if (caret && caret->HasChildren() && !caret->Expanded())
            Expand(caret, TVE_EXPAND, TVC_BYKEYBOARD);
        else if (caret && caret->FirstChild)
            SelectCaret(caret->FirstChild, TVC_BYKEYBOARD);
        return true;
    case VK_BACK:
        if (caret && caret->Parent != &Root)
            SelectCaret(caret->Parent, TVC_BYKEYBOARD);
        return true;
    case VK_ADD:
        if (caret)
            Expand(caret, TVE_EXPAND, TVC_BYKEYBOARD);
        return true;
    case VK_SUBTRACT:
        if (caret)
            Expand(caret, TVE_COLLAPSE, TVC_BYKEYBOARD);
        return true;
    case VK_MULTIPLY:
        if (caret)
            ExpandAll(caret);
        return true;
    case VK_F2:
        if (caret && (Style & TVS_EDITLABELS))
            EditLabel(caret);
        return true;
    case VK_RETURN: {
        TNMHdr hdr;
        Notify(hdr, NM_RETURN);
        return true;
    }
    default:
        // False tells the caller that the key is none of the tree's own.
        return false;
    }
}

void TNativeTreeView::TImpl::ExpandAll(TItem* Item)
{
    std::weak_ptr<int> life = Life;
    // Depth first with a stack of ids. Each item is looked up again after Expand, because
    // expansion notifications may add or delete items. The children are read only after the item
    // is open.
    std::vector<uintptr_t> pending{Item->Id};
    while (!pending.empty()) {
        TItem* item = FindId(pending.back());
        pending.pop_back();
        if (!item)
            continue;
        Expand(item, TVE_EXPAND, TVC_BYKEYBOARD);
        if (life.expired())
            return;
        item = FindId(item->Id);
        if (!item)
            continue;
        for (TItem* child = item->FirstChild; child; child = child->Next)
            pending.push_back(child->Id);
    }
}

void TNativeTreeView::TImpl::Char(uint8_t Code)
{
    if (!Caret && Rows.empty())
        return;
    switch (Code) {
    case '+':
        if (Caret)
            Expand(Caret, TVE_EXPAND, TVC_BYKEYBOARD);
        return;
    case '-':
        if (Caret)
            Expand(Caret, TVE_COLLAPSE, TVC_BYKEYBOARD);
        return;
    case '*':
        if (Caret)
            ExpandAll(Caret);
        return;
    default:
        break;
    }
    // Control characters below 0x20 are not added to the search.
    if (Code < 0x20)
        return;
    // Incremental search: the typed prefix finds the next visible item whose text begins with it.
    const bool fresh = Search.empty();
    Search += static_cast<char>(Code);
    // Each character restarts the SearchPause timer; when the timer fires, Timer clears the
    // prefix.
    SetTimer(Wnd, SearchTimerId, SearchPause);
    EnsureLayout();
    if (Rows.empty())
        return;
    const int32_t count = static_cast<int32_t>(Rows.size());
    // A new search starts at the row after the caret, so typing the same letter again moves on; a
    // longer prefix starts at the caret so that the caret can still match. For example, with the
    // caret on row 3 of 5, a new search tries rows 4, 0, 1, 2, 3.
    const int32_t start = Caret && RowOf(Caret) >= 0 ? RowOf(Caret) + (fresh ? 1 : 0) : 0;
    for (int32_t i = 0; i < count; ++i) {
        TItem* item = Rows[(start + i) % count];
        const std::string text = ItemText(item);
        if (text.size() >= Search.size() && AnsiCompareText(text.substr(0, Search.size()), Search) == 0) {
            SelectCaret(item, TVC_BYKEYBOARD);
            return;
        }
    }
}

void TNativeTreeView::TImpl::Timer(UINT_PTR Id)
{
    if (Id == SearchTimerId) {
        KillTimer(Wnd, SearchTimerId);
        Search.clear();
    } else if (Id == EditTimerId) {
        KillTimer(Wnd, EditTimerId);
        const uintptr_t armed = EditArmed;
        EditArmed = 0;
        // The edit starts only if the armed item still exists and is still the caret.
        if (TItem* item = FindId(armed); item && item == Caret)
            EditLabel(item);
    } else if (Id == HoverTimerId) {
        KillTimer(Wnd, HoverTimerId);
        // The hover tip is shown only while the pointer still rests over an item.
        if (HoverItem)
            ToolTipAt(HoverPos);
    }
}
