/*
 * Keeps the tree of items as parent, first/last child and sibling links, with each item owned by
 * the Items map under its Id, which is the numeric value of the handle Find is given. Lookups go
 * through Find, which hides items flagged Deleting, so items being removed cannot be reached from
 * a notification handler. Each change ends with Changed, which marks the rows or widths stale and
 * repaints. Notifications reach the parent window as WM_NOTIFY; because a handler may destroy the
 * view or delete items, callers keep a weak_ptr to Life and find items again by Id after each one
 * instead of reusing pointers.
 */
#include "platform/ui/TreeViewImpl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/ui/Window.h"

using namespace NativeTreeView;

// The items of the tree-view window: finding, linking, the notifications about them and changing them.

// ----- Items -----

TItem* TNativeTreeView::TImpl::Find(HTREEITEM Handle)
{
    // TVI_ROOT and null stand for the hidden Root, which Find never returns; FindParent is the
    // lookup that maps them to Root.
    if (Handle == TVI_ROOT || Handle == nullptr)
        return nullptr;
    auto it = Items.find(reinterpret_cast<uintptr_t>(Handle));
    // Items still in the map while Delete sends TVN_DELETEITEM are flagged Deleting and count as
    // gone.
    if (it == Items.end() || it->second->Deleting)
        return nullptr;
    return it->second.get();
}

TItem* TNativeTreeView::TImpl::FindId(uintptr_t Id)
{
    // Zero is the "no item" Id that callers save when the item they hold may be null.
    return Id ? Find(reinterpret_cast<HTREEITEM>(Id)) : nullptr;
}

TItem* TNativeTreeView::TImpl::FindParent(HTREEITEM Handle)
{
    if (Handle == TVI_ROOT || Handle == nullptr)
        return &Root;
    return Find(Handle);
}

int32_t TNativeTreeView::TImpl::RowOf(const TItem* Item) const
{
    // Row is trusted only when the item's stamp matches the current layout; BuildRows and Delete
    // bump RowStamp, so a new item or one under a collapsed parent gets -1.
    return Item->RowStamp == RowStamp ? Item->Row : -1;
}

bool TNativeTreeView::TImpl::IsVisibleItem(const TItem* Item) const
{
    // Any collapsed ancestor below Root hides the item; Root's own state is never read.
    for (const TItem* p = Item->Parent; p && p != &Root; p = p->Parent)
        if (!p->Expanded())
            return false;
    return true;
}

int32_t TNativeTreeView::TImpl::Level(const TItem* Item)
{
    int32_t level = 0;
    // Stopping when p has no parent leaves Root out of the count, so a child of Root is level 0
    // and its child level 1.
    for (const TItem* p = Item->Parent; p && p->Parent; p = p->Parent)
        ++level;
    return level;
}

bool TNativeTreeView::TImpl::IsAncestor(const TItem* Ancestor, const TItem* Item)
{
    // Strict ancestry: an item is not its own ancestor, and Root is an ancestor of every linked
    // item.
    for (const TItem* p = Item->Parent; p; p = p->Parent)
        if (p == Ancestor)
            return true;
    return false;
}

// Puts Item right after After among Parent's children, or first when After is null; Item's old
// links are overwritten, so it must not be linked anywhere else. Example: children A, B with After
// = A gives A, Item, B.
void TNativeTreeView::TImpl::Link(TItem* Parent, TItem* After, TItem* Item)
{
    Item->Parent = Parent;
    Item->Prev = After;
    Item->Next = After ? After->Next : Parent->FirstChild;
    if (Item->Next)
        Item->Next->Prev = Item;
    else
        Parent->LastChild = Item;
    if (After)
        After->Next = Item;
    else
        Parent->FirstChild = Item;
    ++Parent->ChildCount;
}

void TNativeTreeView::TImpl::Unlink(TItem* Item)
{
    TItem* parent = Item->Parent;
    if (Item->Prev)
        Item->Prev->Next = Item->Next;
    else
        parent->FirstChild = Item->Next;
    if (Item->Next)
        Item->Next->Prev = Item->Prev;
    else
        parent->LastChild = Item->Prev;
    Item->Prev = Item->Next = nullptr;
    // ChildCount is kept in step with the links; SortChildren resets it before relinking for this
    // reason.
    --parent->ChildCount;
    // A parent left without children is no longer expanded.
    if (!parent->FirstChild && parent != &Root)
        parent->State &= ~TVIS_EXPANDED;
}

// ----- Notifications -----

LRESULT TNativeTreeView::TImpl::Notify(TNMHdr& Hdr, int32_t Code)
{
    // idFrom is always 0; without a parent window the answer is 0, which callers read as "not
    // refused".
    Hdr.hwndFrom = Wnd;
    Hdr.idFrom = 0;
    Hdr.code = Code;
    HWND parent = GetParent(Wnd);
    if (!parent)
        return 0;
    return SendMessage(parent, WM_NOTIFY, Hdr.idFrom, reinterpret_cast<LPARAM>(&Hdr));
}

void TNativeTreeView::TImpl::Describe(const TItem* Item, TTVItem& Out)
{
    // The mask is filled even for a null item, so the receiver sees the flags while the item
    // fields keep their constructed values.
    Out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    if (!Item)
        return;
    Out.hItem = Item->Handle();
    Out.state = Item->State;
    Out.stateMask = 0xFFFFFFFF;
    Out.lParam = Item->Param;
}

bool TNativeTreeView::TImpl::SendTreeNotify(int32_t Code, uint32_t Action, const TItem* Old, const TItem* New,
                                            LRESULT& Result, TPoint Pt)
{
    // The reply goes to Result; the return value is false when the handler destroyed the view, and
    // then the caller must touch no member.
    std::weak_ptr<int> life = Life;
    TNMTreeView nm;
    nm.action = Action;
    Describe(Old, nm.itemOld);
    Describe(New, nm.itemNew);
    nm.ptDrag = Pt;
    Result = Notify(nm.hdr, Code);
    return !life.expired();
}

void TNativeTreeView::TImpl::DisplayInfo(TItem* Item, std::string* Text, int32_t* Image,
                                         int32_t* SelectedImage)
{
    // Stored values are copied out directly; only fields marked as callbacks are gathered into one
    // mask and asked for in a single TVN_GETDISPINFO.
    uint32_t mask = 0;
    if (Text) {
        if (Item->TextCallback)
            mask |= TVIF_TEXT;
        else
            *Text = Item->Text;
    }
    if (Image) {
        if (Item->Image == I_IMAGECALLBACK)
            mask |= TVIF_IMAGE;
        else
            *Image = Item->Image;
    }
    if (SelectedImage) {
        if (Item->SelectedImage == I_IMAGECALLBACK)
            mask |= TVIF_SELECTEDIMAGE;
        else
            *SelectedImage = Item->SelectedImage;
    }
    if (mask == 0)
        return;
    // The handler may either fill this buffer or point pszText at a string of its own.
    char buffer[TextBufferSize] = {};
    TTVDispInfo info;
    info.item.mask = mask;
    info.item.hItem = Item->Handle();
    info.item.state = Item->State;
    info.item.lParam = Item->Param;
    info.item.pszText = buffer;
    info.item.cchTextMax = TextBufferSize;
    Notify(info.hdr, TVN_GETDISPINFO);
    if (Text) {
        if (mask & TVIF_TEXT) {
            if (info.item.pszText == buffer) {
                // Forces a terminator in case the handler filled all TextBufferSize bytes.
                buffer[TextBufferSize - 1] = '\0';
                *Text = buffer;
            } else if (info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK) {
                *Text = std::string(info.item.pszText, strnlen(info.item.pszText, TextBufferSize - 1));
            } else {
                // A null pointer or the callback marker left in place gives empty text.
                Text->clear();
            }
        }
    }
    if (Image && (mask & TVIF_IMAGE))
        *Image = info.item.iImage;
    if (SelectedImage && (mask & TVIF_SELECTEDIMAGE))
        *SelectedImage = info.item.iSelectedImage;
}

std::string TNativeTreeView::TImpl::ItemText(TItem* Item)
{
    std::string text;
    DisplayInfo(Item, &text, nullptr, nullptr);
    return text;
}

// ----- Changing the tree -----

TItem* TNativeTreeView::TImpl::Insert(const TTVInsertStruct& Insert)
{
    // TVI_ROOT or null inserts at the top level; an unknown parent handle fails with null.
    TItem* parent = FindParent(Insert.hParent);
    if (!parent)
        return nullptr;
    TItem* after = nullptr;
    bool sorted = false;
    // TVI_FIRST links at the front, TVI_LAST or null at the end, TVI_SORT by text, and any other
    // handle must name a live child of the same parent.
    if (Insert.hInsertAfter == TVI_FIRST)
        after = nullptr;
    else if (Insert.hInsertAfter == TVI_LAST || Insert.hInsertAfter == nullptr)
        after = parent->LastChild;
    else if (Insert.hInsertAfter == TVI_SORT)
        sorted = true;
    else {
        after = Find(Insert.hInsertAfter);
        if (!after || after->Parent != parent)
            return nullptr;
    }
    auto owned = std::make_unique<TItem>();
    TItem* item = owned.get();
    item->Id = NextId++;
    // Notifying is false so the change is reported once, by Changed below, after the item is
    // linked.
    SetItem(item, Insert.item, false);
    if (sorted) {
        // Before the first sibling whose text sorts after the new one.
        const std::string text = ItemText(item);
        // If no sibling sorts after the new text, the item goes last; if the first sibling does,
        // its Prev is null and the item goes first. Example: siblings "apple", "cherry" and new
        // "banana": "cherry" compares greater, so after is "apple".
        after = parent->LastChild;
        for (TItem* sibling = parent->FirstChild; sibling; sibling = sibling->Next) {
            if (AnsiCompareText(ItemText(sibling), text) > 0) {
                after = sibling->Prev;
                break;
            }
        }
    }
    // Ownership moves into Items before linking; the key is the new Id.
    Items.emplace(item->Id, std::move(owned));
    Link(parent, after, item);
    Changed(true);
    return item;
}

void TNativeTreeView::TImpl::SetItem(TItem* Item, const TTVItem& Data, bool Notifying)
{
    // Only the fields named in Data.mask change; rows records whether the row layout must be
    // rebuilt rather than only repainted.
    bool rows = false;
    if (Data.mask & TVIF_TEXT) {
        // The callback marker is kept as a flag with empty stored text, and the cached width is
        // dropped so it is measured again.
        Item->TextCallback = Data.pszText == LPSTR_TEXTCALLBACK;
        Item->Text = (Data.pszText && !Item->TextCallback) ? std::string(Data.pszText) : std::string();
        Item->TextWidth = -1;
    }
    if (Data.mask & TVIF_IMAGE)
        Item->Image = Data.iImage;
    if (Data.mask & TVIF_SELECTEDIMAGE)
        Item->SelectedImage = Data.iSelectedImage;
    if (Data.mask & TVIF_CHILDREN) {
        Item->Children = Data.cChildren;
        rows = true;
    }
    if (Data.mask & TVIF_PARAM)
        Item->Param = Data.lParam;
    if (Data.mask & TVIF_INTEGRAL) {
        // Heights beyond a sane number of rows are ignored.
        if (Data.iIntegral >= 1 && Data.iIntegral <= 255) {
            Item->Integral = Data.iIntegral;
            rows = true;
        }
    }
    if (Data.mask & TVIF_STATE) {
        // The selection and the expansion follow the caret and TVM_EXPAND; setting the bits
        // here changes only how the item looks (and, for the expansion, what is shown).
        const uint32_t mask = Data.stateMask;
        const uint32_t before = Item->State;
        // Only bits in stateMask change. Example: State 0, stateMask and state both TVIS_EXPANDED
        // sets the bit and forces a rebuild of the rows.
        Item->State = (Item->State & ~mask) | (Data.state & mask);
        if ((before ^ Item->State) & TVIS_EXPANDED)
            rows = true;
        if ((before ^ Item->State) & TVIS_STATEIMAGEMASK)
            Item->TextWidth = -1;
    }
    if (Notifying)
        Changed(rows);
}

void TNativeTreeView::TImpl::GetItem(TItem* Item, TTVItem& Data)
{
    // Fills only the fields named in Data.mask and leaves the mask as given.
    if (Data.mask & TVIF_STATE)
        Data.state = Item->State & Data.stateMask;
    if (Data.mask & TVIF_PARAM)
        Data.lParam = Item->Param;
    if (Data.mask & TVIF_CHILDREN)
        Data.cChildren = Item->FirstChild ? 1 : Item->Children;
    if (Data.mask & TVIF_INTEGRAL)
        Data.iIntegral = Item->Integral;
    if (Data.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        int32_t image = Item->Image;
        int32_t selected = Item->SelectedImage;
        if (Data.mask & TVIF_IMAGE)
            Data.iImage = image;
        if (Data.mask & TVIF_SELECTEDIMAGE)
            Data.iSelectedImage = selected;
    }
    // Text is cut to cchTextMax - 1 characters and terminated; "Folder" with cchTextMax 4 gives
    // "Fol".
    if ((Data.mask & TVIF_TEXT) && Data.pszText && Data.cchTextMax > 0) {
        const std::string text = ItemText(Item);
        const size_t count = std::min(text.size(), static_cast<size_t>(Data.cchTextMax - 1));
        std::memcpy(Data.pszText, text.data(), count);
        Data.pszText[count] = '\0';
    }
}

bool TNativeTreeView::TImpl::Delete(HTREEITEM Handle)
{
    std::vector<TItem*> tops;
    // TVI_ROOT or null deletes every top-level item, an unknown handle returns false, and an empty
    // tree returns true at once.
    if (Handle == TVI_ROOT || Handle == nullptr) {
        for (TItem* item = Root.FirstChild; item; item = item->Next)
            tops.push_back(item);
    } else if (TItem* item = Find(Handle)) {
        tops.push_back(item);
    } else {
        return false;
    }
    if (tops.empty())
        return true;
    // An open label edit is cancelled before anything is removed.
    EndEdit(true);
    std::weak_ptr<int> life = Life;
    // The subtrees in depth-first order; marked, so nothing can reach them any more.
    std::vector<uintptr_t> doomed;
    for (TItem* top : tops) {
        std::vector<TItem*> stack{top};
        while (!stack.empty()) {
            TItem* item = stack.back();
            stack.pop_back();
            // Children are pushed last to first, so each subtree comes out in pre-order: a parent
            // before its children, children in order.
            doomed.push_back(item->Id);
            for (TItem* child = item->LastChild; child; child = child->Prev)
                stack.push_back(child);
        }
    }
    TItem* newCaret = nullptr;
    bool caretGoes = false;
    for (TItem* top : tops) {
        // A caret inside a removed subtree moves to the next sibling, else the previous one, else
        // the parent unless that is Root; when several top items go, it becomes null.
        if (Caret && (Caret == top || IsAncestor(top, Caret))) {
            caretGoes = true;
            if (tops.size() == 1) {
                newCaret = top->Next ? top->Next : top->Prev;
                if (!newCaret && top->Parent != &Root)
                    newCaret = top->Parent;
            }
        }
    }
    // Pointers that would otherwise dangle are cleared before any handler runs.
    for (uintptr_t id : doomed) {
        TItem* item = Items[id].get();
        if (DropHilite == item)
            DropHilite = nullptr;
        if (Hot == item)
            Hot = nullptr;
        if (InsertMark == item)
            InsertMark = nullptr;
    }
    // Only the top items are unlinked; their descendants keep their links but can no longer be
    // reached from Root.
    for (TItem* top : tops)
        Unlink(top);
    for (uintptr_t id : doomed)
        Items[id]->Deleting = true;
    // The rows made before must not keep what is going.
    Rows.clear();
    // One zero entry and a new stamp make RowOf give -1 for every item until BuildRows runs again.
    RowTop.assign(1, 0);
    ++RowStamp;
    Changed(true);
    // The caret change is reported first, with no old item, and only once the tree is consistent;
    // if the handler destroys the view, nothing else runs.
    if (caretGoes) {
        Caret = newCaret;
        if (newCaret)
            newCaret->State |= TVIS_SELECTED;
        LRESULT result = 0;
        if (!SendTreeNotify(TVN_SELCHANGED, TVC_UNKNOWN, nullptr, newCaret, result))
            return true;
    }
    // Reverse order reports children before their parents.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        auto found = Items.find(*it);
        if (found == Items.end())
            continue;
        TNMTreeView nm;
        nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        nm.itemOld.hItem = found->second->Handle();
        nm.itemOld.lParam = found->second->Param;
        Notify(nm.hdr, TVN_DELETEITEM);
        // A handler that destroyed the view ends the loop, since Items belonged to it.
        if (life.expired())
            return true;
    }
    // Only now are the items freed, after every handler has seen them.
    for (uintptr_t id : doomed)
        Items.erase(id);
    return true;
}

bool TNativeTreeView::TImpl::Expand(TItem* Item, uint32_t Action, uint32_t Cause)
{
    // Items without children refuse; only the low two bits of Action choose expand, collapse or
    // toggle, and any other value fails.
    if (!Item->HasChildren())
        return false;
    const uint32_t code = Action & 0x3;
    bool expand = false;
    if (code == TVE_EXPAND)
        expand = true;
    else if (code == TVE_COLLAPSE)
        expand = false;
    else if (code == TVE_TOGGLE)
        expand = !Item->Expanded();
    else
        return false;
    // Already in the wanted state: succeed without any notification.
    if (expand == Item->Expanded())
        return true;
    const uintptr_t id = Item->Id;
    LRESULT result = 0;
    TNMTreeView nm;
    nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    Describe(Item, nm.itemNew);
    std::weak_ptr<int> life = Life;
    result = Notify(nm.hdr, TVN_ITEMEXPANDING);
    // A nonzero reply to TVN_ITEMEXPANDING vetoes the change.
    if (life.expired() || result != 0)
        return false;
    Item = FindId(id);
    // The handler may have deleted the item or changed its state itself; either way nothing more
    // is done here.
    if (!Item || expand == Item->Expanded())
        return Item != nullptr;
    if (expand)
        Item->State |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        Item->State &= ~TVIS_EXPANDED;
    Changed(true);
    // A collapsed branch cannot hold the caret: it moves up to the collapsed item.
    if (!expand && Caret && IsAncestor(Item, Caret)) {
        SelectCaret(Item, Cause);
        if (life.expired())
            return true;
        Item = FindId(id);
        if (!Item)
            return true;
    }
    // TVN_ITEMEXPANDED goes out only after the state and caret are final.
    TNMTreeView done;
    done.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    Describe(Item, done.itemNew);
    Notify(done.hdr, TVN_ITEMEXPANDED);
    return true;
}

bool TNativeTreeView::TImpl::SelectCaret(TItem* Item, uint32_t Cause)
{
    // Selecting the current caret again only scrolls it into view; a null Item clears the
    // selection.
    if (Item == Caret) {
        if (Item)
            EnsureVisible(Item);
        return true;
    }
    std::weak_ptr<int> life = Life;
    const uintptr_t id = Item ? Item->Id : 0;
    LRESULT result = 0;
    if (!SendTreeNotify(TVN_SELCHANGING, Cause, Caret, Item, result))
        return false;
    // A nonzero reply to TVN_SELCHANGING vetoes the change.
    if (result != 0)
        return false;
    Item = FindId(id);
    // A target deleted by the handler makes the call fail; Id 0 means a null target was asked for.
    if (id && !Item)
        return false;
    TItem* old = Caret;
    const uintptr_t oldId = old ? old->Id : 0;
    if (old)
        old->State &= ~TVIS_SELECTED;
    Caret = Item;
    if (Item)
        Item->State |= TVIS_SELECTED;
    Invalidate();
    // The old item is found again by Id, so a handler that deleted it gets null.
    if (!SendTreeNotify(TVN_SELCHANGED, Cause, FindId(oldId), Item, result))
        return true;
    // Scrolling happens only if the new caret survived TVN_SELCHANGED.
    if (TItem* now = FindId(id))
        EnsureVisible(now);
    return true;
}

void TNativeTreeView::TImpl::SingleExpand(uintptr_t OldId, uintptr_t NewId)
{
    // Collapses the expanded ancestors of the old item that do not contain the new one, then
    // expands the new item; TVNRET_SKIPOLD and TVNRET_SKIPNEW in the reply skip either part.
    TItem* item = FindId(NewId);
    if (!item)
        return;
    LRESULT result = 0;
    if (!SendTreeNotify(TVN_SINGLEEXPAND, TVC_BYMOUSE, FindId(OldId), item, result))
        return;
    std::weak_ptr<int> life = Life;
    if (!(result & TVNRET_SKIPOLD)) {
        std::vector<uintptr_t> close;
        // Ids are gathered before any collapse, since each Expand sends notifications that may
        // change the tree. Example: old A/B/C and new A/D collapse C and B if expanded, then stop
        // at A, which contains D.
        for (TItem* p = FindId(OldId); p && p != &Root; p = p->Parent) {
            TItem* now = FindId(NewId);
            if (now && (p == now || IsAncestor(p, now)))
                break;
            if (p->Expanded())
                close.push_back(p->Id);
        }
        for (uintptr_t id : close) {
            if (TItem* p = FindId(id))
                Expand(p, TVE_COLLAPSE, TVC_BYMOUSE);
            if (life.expired())
                return;
        }
    }
    if (!(result & TVNRET_SKIPNEW)) {
        if (TItem* now = FindId(NewId))
            Expand(now, TVE_EXPAND, TVC_BYMOUSE);
    }
}

void TNativeTreeView::TImpl::SortChildren(TItem* Parent, const std::function<bool(TItem*, TItem*)>& Less,
                                          bool Recurse)
{
    // An explicit stack of parents; with Recurse every descendant that has children is sorted too.
    std::vector<TItem*> parents{Parent};
    while (!parents.empty()) {
        TItem* parent = parents.back();
        parents.pop_back();
        std::vector<TItem*> children;
        for (TItem* child = parent->FirstChild; child; child = child->Next)
            children.push_back(child);
        // A stable sort keeps items that compare equal in their current order.
        std::stable_sort(children.begin(), children.end(), Less);
        // The child list is emptied and rebuilt by appending each child, so links and ChildCount
        // end in sorted order.
        parent->FirstChild = parent->LastChild = nullptr;
        parent->ChildCount = 0;
        for (TItem* child : children) {
            child->Prev = child->Next = nullptr;
            Link(parent, parent->LastChild, child);
            if (Recurse && child->FirstChild)
                parents.push_back(child);
        }
    }
    Changed(true);
}
