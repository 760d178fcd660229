/*
 * A tree view drawn in-process and driven by tree-view messages. TNativeTreeView owns a TImpl, F,
 * which holds the items, the laid-out Rows, the scroll position, colours, the label editor and the
 * timers. WndProc unpacks each message's WParam and LParam (item handles, struct pointers, sizes)
 * and calls that state. Handles are resolved through Find, so unknown handles give 0 results
 * instead of touching items. Queries about rows or positions call EnsureLayout first, so Rows
 * matches the current tree. WndProc returns true when it has answered a message and false to let
 * the control's default handling run.
 */
#include "platform/ui/TreeViewImpl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/AnsiText.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

using namespace NativeTreeView;

TNativeTreeView::TNativeTreeView(TWinControl* Control, uint32_t Style, uint32_t ExStyle)
    : F(std::make_unique<TImpl>())
{
    F->Control = Control;
    F->Wnd = Control->WindowHandle();
    F->Style = Style;
    F->ExStyle = ExStyle;
    // The hidden root is expanded, so top-level items have rows as soon as they are inserted.
    F->Root.State = TVIS_EXPANDED;
    F->Font = std::make_unique<TFont>();
    // The view keeps its own copy of the control's font; WM_SETFONT replaces that copy later.
    F->Font->Assign(Control->Font());
}

TNativeTreeView::~TNativeTreeView()
{
    // The life token goes first, so code still running on this view, such as a paint in progress,
    // sees it expire.
    F->Life.reset();
    if (F->Editor)
        TImpl::DiscardEditorWindow(*F->Editor);
    if (F->Wnd) {
        // All three timers are killed when a window exists, so no WM_TIMER for them comes after
        // the view is gone.
        KillTimer(F->Wnd, SearchTimerId);
        KillTimer(F->Wnd, EditTimerId);
        KillTimer(F->Wnd, HoverTimerId);
    }
    // The scroll bars are children of the window's widget and go with it.
}

uint32_t TNativeTreeView::Style() const
{
    return F->Style;
}

std::string TNativeTreeView::ShowToolTipAt(TPoint ClientPos)
{
    return F->ToolTipAt(ClientPos);
}

bool TNativeTreeView::WndProc(TMessage& Message)
{
    TImpl& f = *F;
    switch (Message.Msg) {
    case TVM_INSERTITEM: {
        const auto* insert = reinterpret_cast<const TTVInsertStruct*>(Message.LParam);
        // A null insert struct gives Result 0, the same as a failed insert; otherwise Result is
        // the new item's handle.
        TItem* item = insert ? f.Insert(*insert) : nullptr;
        Message.Result = item ? reinterpret_cast<LRESULT>(item->Handle()) : 0;
        return true;
    }
    case TVM_DELETEITEM:
        Message.Result = f.Delete(reinterpret_cast<HTREEITEM>(Message.LParam)) ? 1 : 0;
        return true;
    case TVM_EXPAND: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        // Result is 1 only when the handle names an item and Expand reports success.
        Message.Result = item && f.Expand(item, static_cast<uint32_t>(Message.WParam), TVC_UNKNOWN) ? 1 : 0;
        return true;
    }
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<TTVItemRect*>(Message.LParam);
        Message.Result = 0;
        if (!rect)
            return true;
        TItem* item = f.Find(rect->hItem);
        if (!item)
            return true;
        f.EnsureLayout();
        // Items without a row, such as children of a collapsed parent, get no rectangle, and
        // Result stays 0.
        if (f.RowOf(item) < 0)
            return true;
        const TItemParts parts = f.Parts(item, f.ViewRect());
        // A nonzero WParam asks for the label's rectangle only; zero asks for the whole row.
        rect->rc = Message.WParam ? parts.Label : parts.Row;
        Message.Result = 1;
        return true;
    }
    case TVM_GETCOUNT:
        // Items marked Deleting still sit in Items but are not counted. For example, 5 items with
        // 1 being deleted give 4.
        Message.Result = static_cast<LRESULT>(f.Items.size());
        for (auto& [id, item] : f.Items)
            if (item->Deleting)
                --Message.Result;
        return true;
    case TVM_GETINDENT:
        Message.Result = f.Indent;
        return true;
    case TVM_SETINDENT:
        // The indent is clamped. For example, a WParam that reads as -5 gives 0, and one of 40000
        // gives 32767.
        f.Indent = std::clamp(static_cast<int32_t>(Message.WParam), 0, 0x7FFF);
        f.Changed(false);
        Message.Result = 1;
        return true;
    case TVM_GETIMAGELIST:
        Message.Result = reinterpret_cast<LRESULT>(Message.WParam == TVSIL_STATE ? f.StateImages : f.Images);
        return true;
    case TVM_SETIMAGELIST: {
        auto* list = reinterpret_cast<TCustomImageList*>(Message.LParam);
        TCustomImageList*& slot = Message.WParam == TVSIL_STATE ? f.StateImages : f.Images;
        // Result is the list that was there before, read before the slot is overwritten.
        Message.Result = reinterpret_cast<LRESULT>(slot);
        slot = list;
        // Cached text widths are dropped because an image list change alters the measured layout.
        f.ForgetTextWidths();
        f.Changed(true);
        return true;
    }
    case TVM_GETNEXTITEM: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        TItem* result = nullptr;
        switch (Message.WParam) {
        case TVGN_ROOT:
            result = f.Root.FirstChild;
            break;
        case TVGN_NEXT:
            result = item ? item->Next : nullptr;
            break;
        case TVGN_PREVIOUS:
            result = item ? item->Prev : nullptr;
            break;
        case TVGN_PARENT:
            // A top-level item's parent is the hidden root, which is reported as no parent.
            result = item && item->Parent != &f.Root ? item->Parent : nullptr;
            break;
        case TVGN_CHILD:
            // With no matching item, a handle of TVI_ROOT or 0 gives the first top-level item; any
            // other unknown handle gives none.
            result = item ? item->FirstChild
                          : (reinterpret_cast<HTREEITEM>(Message.LParam) == TVI_ROOT || Message.LParam == 0
                                 ? f.Root.FirstChild
                                 : nullptr);
            break;
        case TVGN_FIRSTVISIBLE:
            result = f.FirstVisible();
            break;
        case TVGN_NEXTVISIBLE:
            f.EnsureLayout();
            // The next visible item is the next entry in Rows. On the last row there is none, and
            // the result stays null.
            if (item && f.RowOf(item) >= 0 && f.RowOf(item) + 1 < static_cast<int32_t>(f.Rows.size()))
                result = f.Rows[f.RowOf(item) + 1];
            break;
        case TVGN_PREVIOUSVISIBLE:
            f.EnsureLayout();
            // Row 0 has no previous visible item.
            if (item && f.RowOf(item) > 0)
                result = f.Rows[f.RowOf(item) - 1];
            break;
        case TVGN_LASTVISIBLE:
            f.EnsureLayout();
            result = f.Rows.empty() ? nullptr : f.Rows.back();
            break;
        case TVGN_DROPHILITE:
            result = f.DropHilite;
            break;
        case TVGN_CARET:
            result = f.Caret;
            break;
        default:
            break;
        }
        Message.Result = result ? reinterpret_cast<LRESULT>(result->Handle()) : 0;
        return true;
    }
    case TVM_SELECTITEM: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        // LParam 0 is allowed and clears the caret, drop highlight or first-visible choice. A
        // nonzero handle that names no item fails with 0.
        if (Message.LParam != 0 && !item) {
            Message.Result = 0;
            return true;
        }
        switch (Message.WParam) {
        case TVGN_CARET:
            Message.Result = f.SelectCaret(item, TVC_UNKNOWN) ? 1 : 0;
            break;
        case TVGN_DROPHILITE:
            // The TVIS_DROPHILITED flag moves from the old item to the new one, so at most one
            // item carries it through this path.
            if (f.DropHilite)
                f.DropHilite->State &= ~TVIS_DROPHILITED;
            f.DropHilite = item;
            if (item)
                item->State |= TVIS_DROPHILITED;
            f.Invalidate();
            Message.Result = 1;
            break;
        case TVGN_FIRSTVISIBLE:
            if (item) {
                f.EnsureLayout();
                // Items without a row, under a collapsed parent, do not scroll the view, yet
                // Result is still 1 for a known item.
                if (f.RowOf(item) >= 0)
                    f.ScrollTo(f.RowOf(item), f.HPos);
            }
            Message.Result = item ? 1 : 0;
            break;
        default:
            Message.Result = 0;
            break;
        }
        return true;
    }
    case TVM_GETITEM: {
        auto* data = reinterpret_cast<TTVItem*>(Message.LParam);
        TItem* item = data ? f.Find(data->hItem) : nullptr;
        if (item)
            f.GetItem(item, *data);
        Message.Result = item ? 1 : 0;
        return true;
    }
    case TVM_SETITEM: {
        const auto* data = reinterpret_cast<const TTVItem*>(Message.LParam);
        TItem* item = data ? f.Find(data->hItem) : nullptr;
        if (item)
            f.SetItem(item, *data, true);
        Message.Result = item ? 1 : 0;
        return true;
    }
    case TVM_GETITEMSTATE: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.WParam));
        // WParam is the item handle and LParam the mask. For example, a state of
        // TVIS_EXPANDED|TVIS_DROPHILITED with a mask of TVIS_EXPANDED returns just TVIS_EXPANDED.
        Message.Result = item ? static_cast<LRESULT>(item->State & static_cast<uint32_t>(Message.LParam)) : 0;
        return true;
    }
    case TVM_EDITLABEL: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        Message.Result = item ? reinterpret_cast<LRESULT>(f.EditLabel(item)) : 0;
        return true;
    }
    case TVM_GETEDITCONTROL:
        // An editor that is already ending is reported as no edit control.
        Message.Result = f.Editor && !f.Editor->Ending ? reinterpret_cast<LRESULT>(f.Editor->Wnd) : 0;
        return true;
    case TVM_ENDEDITLABELNOW:
        // Result is taken before EndEdit runs, so it tells whether an edit was open. WParam's
        // truth is passed on to EndEdit.
        Message.Result = f.Editor ? 1 : 0;
        f.EndEdit(Message.WParam != 0);
        return true;
    case TVM_GETVISIBLECOUNT:
        f.EnsureLayout();
        // Only whole rows count. For example, a view 100 pixels high with 16-pixel rows gives 6.
        Message.Result = f.ViewRect().Height() / f.ItemHeight();
        return true;
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TTVHitTestInfo*>(Message.LParam);
        if (!info) {
            Message.Result = 0;
            return true;
        }
        // HitTest receives info's flags along with the point. The found handle is both stored in
        // info and returned as Result.
        TItem* item = f.HitTest(info->pt, info->flags);
        info->hItem = item ? item->Handle() : nullptr;
        Message.Result = reinterpret_cast<LRESULT>(info->hItem);
        return true;
    }
    case TVM_CREATEDRAGIMAGE: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        Message.Result = item ? reinterpret_cast<LRESULT>(f.CreateDragImage(item)) : 0;
        return true;
    }
    case TVM_SORTCHILDREN: {
        TItem* parent = f.FindParent(reinterpret_cast<HTREEITEM>(Message.LParam));
        if (parent) {
            f.SortChildren(
                parent,
                [&f](TItem* A, TItem* B) { return AnsiCompareText(f.ItemText(A), f.ItemText(B)) < 0; },
                Message.WParam != 0);
        }
        Message.Result = parent ? 1 : 0;
        return true;
    }
    case TVM_SORTCHILDRENCB: {
        const auto* sort = reinterpret_cast<const TTVSortCB*>(Message.LParam);
        TItem* parent = sort ? f.FindParent(sort->hParent) : nullptr;
        if (parent && sort->lpfnCompare) {
            const TTVCompare compare = sort->lpfnCompare;
            const LPARAM data = sort->lParam;
            f.SortChildren(
                parent, [compare, data](TItem* A, TItem* B) { return compare(A->Param, B->Param, data) < 0; },
                Message.WParam != 0);
        }
        Message.Result = parent && sort->lpfnCompare ? 1 : 0;
        return true;
    }
    case TVM_ENSUREVISIBLE: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        if (item)
            f.EnsureVisible(item);
        Message.Result = item ? 1 : 0;
        return true;
    }
    case TVM_GETISEARCHSTRING: {
        // WParam is the size of the buffer LParam points to; without a buffer, the length.
        char* buffer = reinterpret_cast<char*>(Message.LParam);
        if (buffer && Message.WParam > 0) {
            // With a buffer of size 4 and a search text of "abcdef", "abc" plus a NUL is copied.
            // Result is always the full length, 6, whether or not it fit.
            const size_t count = std::min(f.Search.size(), static_cast<size_t>(Message.WParam - 1));
            std::memcpy(buffer, f.Search.data(), count);
            buffer[count] = '\0';
        }
        Message.Result = static_cast<LRESULT>(f.Search.size());
        return true;
    }
    case TVM_SETINSERTMARK: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        // An unknown handle or 0 sets the insert mark to null, which removes it.
        f.InsertMark = item;
        f.InsertMarkAfter = Message.WParam != 0;
        f.Invalidate();
        Message.Result = 1;
        return true;
    }
    case TVM_SETITEMHEIGHT: {
        // Result is the height in force before the change.
        Message.Result = f.ItemHeight();
        auto height = static_cast<int16_t>(Message.WParam & 0xFFFF);
        if (height == -1)
            f.ItemHeightSet = -1;
        else if (height > 0) {
            // Without TVS_NONEVENHEIGHT, an odd height is rounded down to even: 17 becomes 16,
            // while 1 stays 1. A height of -1 clears the set height.
            if (!(f.Style & TVS_NONEVENHEIGHT) && (height & 1) && height > 1)
                --height;
            f.ItemHeightSet = height;
        }
        f.Changed(true);
        return true;
    }
    case TVM_GETITEMHEIGHT:
        Message.Result = f.ItemHeight();
        return true;
    case TVM_SETBKCOLOR:
        f.SwapColor(f.BkColor, Message);
        return true;
    case TVM_GETBKCOLOR:
        Message.Result = f.BkColor;
        return true;
    case TVM_SETTEXTCOLOR:
        f.SwapColor(f.TextColor, Message);
        return true;
    case TVM_GETTEXTCOLOR:
        Message.Result = f.TextColor;
        return true;
    case TVM_SETLINECOLOR:
        f.SwapColor(f.LineColor, Message);
        return true;
    case TVM_GETLINECOLOR:
        Message.Result = f.LineColor;
        return true;
    case TVM_SETSCROLLTIME:
        Message.Result = f.ScrollTime;
        // Result is the previous scroll time.
        f.ScrollTime = static_cast<uint32_t>(Message.WParam);
        return true;
    case TVM_GETSCROLLTIME:
        Message.Result = f.ScrollTime;
        return true;
    case TVM_SETINSERTMARKCOLOR:
        f.SwapColor(f.InsertMarkColor, Message);
        return true;
    case TVM_GETINSERTMARKCOLOR:
        Message.Result = f.InsertMarkColor;
        return true;
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<TScrollInfo*>(Message.LParam);
        Message.Result = 0;
        if (!info)
            return true;
        f.EnsureLayout();
        const TRect view = f.ViewRect();
        // The vertical range is counted in rows, with the page being the whole rows that fit below
        // TopRow. The horizontal range is counted in pixels, with the view's width as the page.
        if (static_cast<int32_t>(Message.WParam) == SB_VERT) {
            info->nMin = 0;
            // With no rows, nMax is 0 instead of -1.
            info->nMax = std::max(static_cast<int32_t>(f.Rows.size()) - 1, 0);
            info->nPage = static_cast<uint32_t>(f.FullRowsFrom(f.TopRow, view.Height()));
            info->nPos = f.TopRow;
        } else {
            info->nMin = 0;
            info->nMax = std::max(f.ContentWidth - 1, 0);
            info->nPage = static_cast<uint32_t>(view.Width());
            info->nPos = f.HPos;
        }
        info->nTrackPos = info->nPos;
        Message.Result = 1;
        return true;
    }

    case WM_SETFONT:
        // Here WParam carries a TFont pointer, which is copied into the view's own font; a null
        // pointer is ignored.
        if (auto* font = reinterpret_cast<TFont*>(Message.WParam)) {
            f.Font->Assign(font);
            f.ForgetTextWidths();
            f.Changed(true);
        }
        return true;
    case WM_GETFONT:
        // Result points at the view's own font copy, which lives as long as the view.
        Message.Result = reinterpret_cast<LRESULT>(f.Font.get());
        return true;
    case WM_SETREDRAW:
        f.Redraw = Message.WParam != 0;
        // Turning redraw back on invalidates, so anything changed while it was off gets painted.
        if (f.Redraw)
            f.Invalidate();
        return true;
    case WM_STYLECHANGED:
        // Only changes to the style or the extended style are taken in; other indexes are ignored.
        if (static_cast<int32_t>(Message.WParam) == GWL_STYLE ||
            static_cast<int32_t>(Message.WParam) == GWL_EXSTYLE) {
            if (const auto* style = reinterpret_cast<const TStyleStruct*>(Message.LParam)) {
                if (static_cast<int32_t>(Message.WParam) == GWL_STYLE)
                    f.Style = style->styleNew;
                else
                    f.ExStyle = style->styleNew;
                f.ForgetTextWidths();
                f.Changed(true);
            }
        }
        return true;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // A canvas passed in WParam, as for printing, gets the whole window painted without
        // BeginPaint.
        if (auto* dc = reinterpret_cast<TCanvas*>(Message.WParam)) {
            f.Paint(*dc, f.WindowRect());
        } else if (Message.Msg == WM_PAINT) {
            TPaintStruct ps;
            HDC paintDC = BeginPaint(f.Wnd, ps);
            // Paint may lead to the view being destroyed; EndPaint is called only while the life
            // token still lives.
            std::weak_ptr<int> life = f.Life;
            if (paintDC)
                f.Paint(*paintDC, ps.rcPaint.Width() > 0 ? ps.rcPaint : f.WindowRect());
            if (!life.expired())
                EndPaint(f.Wnd, ps);
        }
        Message.Result = 0;
        return true;
    }
    case WM_ERASEBKGND:
        // The paint fills the background itself.
        Message.Result = 1;
        return true;
    case WM_SIZE:
        // Widths are marked for recomputing. Returning false also lets the control's default
        // WM_SIZE handling run.
        f.WidthDirty = true;
        f.Invalidate();
        return false;
    case WM_VSCROLL:
        f.VScroll(Message.WParamLo(), static_cast<int16_t>(Message.WParamHi()));
        Message.Result = 0;
        return true;
    case WM_HSCROLL:
        f.HScroll(Message.WParamLo(), static_cast<int16_t>(Message.WParamHi()));
        Message.Result = 0;
        return true;
    case WM_MOUSEWHEEL: {
        const auto delta = static_cast<int16_t>(Message.WParamHi());
        // Positive wheel deltas scroll up. For example, one notch of +WHEEL_DELTA scrolls
        // WheelLines rows toward the top, because of the negative sign.
        f.ScrollLines(-delta * WheelLines / WHEEL_DELTA);
        Message.Result = 0;
        return true;
    }
    case WM_LBUTTONDOWN:
        f.LButtonDown(LParamToPoint(Message.LParam), Message.WParam);
        return true;
    case WM_LBUTTONUP:
        f.LButtonUp(LParamToPoint(Message.LParam));
        return true;
    case WM_LBUTTONDBLCLK:
        f.LButtonDblClk(LParamToPoint(Message.LParam));
        return true;
    case WM_RBUTTONDOWN:
        f.RButtonDown(LParamToPoint(Message.LParam));
        return true;
    case WM_RBUTTONUP:
        // A right-button release only clears the press state here.
        f.PressRight = false;
        f.PressItem = 0;
        return true;
    case WM_MOUSEMOVE:
        f.MouseMove(LParamToPoint(Message.LParam), Message.WParam);
        return true;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
        // Leaving the window cancels hover tracking and removes the hot item. Returning false lets
        // the message go on.
        f.HoverItem = 0;
        KillTimer(f.Wnd, HoverTimerId);
        if (f.Hot) {
            f.Hot = nullptr;
            f.Invalidate();
        }
        return false;
    case WM_CANCELMODE:
        // A cancelled mode drops every press and the armed label edit, then goes on to default
        // handling.
        f.PressItem = 0;
        f.PressLeft = f.PressRight = false;
        f.EditArmed = 0;
        return false;
    case WM_TIMER:
        // Only the view's own three timers are handled; other timer IDs pass on.
        if (Message.WParam != SearchTimerId && Message.WParam != EditTimerId &&
            Message.WParam != HoverTimerId)
            return false;
        f.Timer(Message.WParam);
        return true;
    case WM_SETFOCUS: {
        f.Focused = true;
        f.Invalidate();
        TNMHdr hdr;
        f.Notify(hdr, NM_SETFOCUS);
        return true;
    }
    case WM_KILLFOCUS: {
        f.Focused = false;
        f.Invalidate();
        TNMHdr hdr;
        f.Notify(hdr, NM_KILLFOCUS);
        return true;
    }
    case WM_KEYDOWN:
        Message.Result = 0;
        // KeyDown's answer is returned, so keys it does not use go on to default handling.
        return f.KeyDown(static_cast<uint16_t>(Message.WParam));
    case WM_CHAR:
        f.Char(static_cast<uint8_t>(Message.WParam));
        Message.Result = 0;
        return true;
    case WM_GETDLGCODE:
        // Arrow keys and characters are claimed, so a dialog does not take them for its own
        // navigation.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    default:
        return false;
    }
}
