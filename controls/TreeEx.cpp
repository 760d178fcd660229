/*
 * TCustomTreeEx keeps its nodes in its own store (TTreeExNodes) and mirrors them into a native
 * tree view (FNative) while a window exists. Each native item carries its node's address as
 * lParam, so notifications, custom drawing and hit tests map back to nodes through NodeFromParam.
 * Every message to the view goes through SendTree, which does nothing when there is no view. When
 * the window goes, DestroyWnd saves the top item and indent and clears the item handles, and
 * CreateWindowHandleDone later re-sends the stored settings and rebuilds the items.
 * Multi-selection, check boxes, rubber-band selection, dragging with auto-expand and auto-scroll,
 * and delayed change events sit on top of the view. The counters FQuiet and FBulk silence
 * notifications during internal updates.
 */
#include "controls/TreeEx.h"

#include <algorithm>
#include <utility>

#include "controls/ControlUtils.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"

namespace {

// The tool tip's own buffer holds 79 characters: longer texts are cut to 76 and "...".
constexpr size_t ToolTipLimit = 80;
constexpr size_t ToolTipCut = 76;

// A pressed check shows two places further along the strip.
int32_t PressedImage(int32_t Image)
{
    // For example, 1 becomes 3 and 5 becomes 7. 3, 4, 7 and any other index come back unchanged.
    switch (Image) {
    case 1:
    case 2:
    case 5:
    case 6:
        return Image + 2;
    default:
        return Image;
    }
}

} // namespace

// The default size is 121 by 97. The node store is made here and lives without a window, so nodes
// can be added before any handle exists.
TCustomTreeEx::TCustomTreeEx(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = FControlStyle + csClickEvents + csDoubleClicks + csDisplayDragImage;
    FTreeNodes = std::make_unique<TTreeExNodes>(this);
    SetBounds(FLeft, FTop, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

// Destroying is marked first, so Change and NodeDeleted stay silent while they check csDestroying.
// The window goes before the node store, so the item handles are cleared while the nodes still
// exist.
TCustomTreeEx::~TCustomTreeEx()
{
    Destroying();
    DestroyHandle();
    FTreeNodes.reset();
}

// Without a native view every message returns 0, which callers read as no item or as failure.
LRESULT TCustomTreeEx::SendTree(uint32_t Msg, WPARAM WParam, LPARAM LParam)
{
    if (!FNative)
        return 0;
    return Perform(Msg, WParam, LParam);
}

// The native view returns the item's lParam, which NodeFromParam turns back into a node. A null
// item, no view or a failed TVM_GETITEM gives null.
TTreeExNode* TCustomTreeEx::NodeFromItem(HTREEITEM Item)
{
    if (!Item || !FNative)
        return nullptr;
    TTVItem item;
    item.mask = TVIF_HANDLE | TVIF_PARAM;
    item.hItem = Item;
    if (SendTree(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) == 0)
        return nullptr;
    return NodeFromParam(item.lParam);
}

// ----- Window -----

namespace {

// The window style bit each option gives: when the option is on, or with WhenOff when it is off.
struct TOptionStyle {
    // When WhenOff is true, the style bit stands for the option being off. For example, toReadOnly
    // off sets TVS_EDITLABELS, and toToolTips off sets TVS_NOTOOLTIPS.
    TTreeOption Option;
    uint32_t Style;
    bool WhenOff;
};
constexpr TOptionStyle OptionStyles[] = {
    {toEvenHeight, TVS_NONEVENHEIGHT, true},
    {toFullRowSelect, TVS_FULLROWSELECT, false},
    {toHideSelection, TVS_SHOWSELALWAYS, true},
    {toHotTrack, TVS_TRACKSELECT, false},
    {toInfoTip, TVS_INFOTIP, false},
    {toNoScroll, TVS_NOSCROLL, false},
    {toReadOnly, TVS_EDITLABELS, true},
    {toToolTips, TVS_NOTOOLTIPS, true},
    {toShowButtons, TVS_HASBUTTONS, false},
    {toShowLines, TVS_HASLINES, false},
    {toShowRoot, TVS_LINESATROOT, false},
    {toSingleExpand, TVS_SINGLEEXPAND, false},
};

} // namespace

// An entry sets its bit when Contains differs from WhenOff. For toHideSelection: on gives true ==
// true, so no TVS_SHOWSELALWAYS; off sets the bit. Without FAutoDrag, the view's own drag start is
// disabled.
uint32_t TCustomTreeEx::TreeStyle() const
{
    uint32_t style = 0;
    for (const TOptionStyle& entry : OptionStyles)
        if (FOptions.Contains(entry.Option) != entry.WhenOff)
            style |= entry.Style;
    if (!FAutoDrag)
        style |= TVS_DISABLEDRAGDROP;
    return style;
}

void TCustomTreeEx::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN | TreeStyle();
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    // The window does not redraw itself as a whole on resizing.
    Params.ClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
    Params.WinClassName = "SysTreeView32";
}

// The final styles are kept because the native view is created later, in CreateWindowHandleDone,
// from exactly these values.
QWidget* TCustomTreeEx::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    FCreateStyle = Params.Style;
    FCreateExStyle = Params.ExStyle;
    return TWinControl::CreateWidget(Params, ParentWidget);
}

// The settings kept while there was no window are sent to the new view before RestoreNativeState
// inserts the items, so the items come up with the stored font, colours, indent and image lists.
void TCustomTreeEx::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    FNative = std::make_unique<TNativeTreeView>(this, FCreateStyle, FCreateExStyle);
    SendTree(WM_SETFONT, reinterpret_cast<WPARAM>(Font()), 0);
    SendTree(TVM_SETBKCOLOR, 0, Color());
    SendTree(TVM_SETTEXTCOLOR, 0, Font()->Color());
    SendTree(TVM_SETSCROLLTIME, FScrollTime, 0);
    SendTree(TVM_SETINSERTMARKCOLOR, 0, FInsertMarkColor);
    SendTree(TVM_SETINDENT, static_cast<WPARAM>(FIndent), 0);
    // A height of 0 or less means the default, so it is not sent to a new view.
    if (FItemHeight > 0)
        SendTree(TVM_SETITEMHEIGHT, static_cast<WPARAM>(FItemHeight), 0);
    SendTree(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages));
    AttachStateImages();
    RestoreNativeState();
}

// FQuiet keeps the selection, expand and change handlers out of the rebuild, and redraw stays off
// until the end. The counter is lowered on the exception path too. The saved top item is applied
// once and then cleared.
void TCustomTreeEx::RestoreNativeState()
{
    // The nodes were kept while there was no window: their items are made again as they were.
    ++FQuiet;
    try {
        SendTree(WM_SETREDRAW, 0, 0);
        TTreeExNode* root = FTreeNodes->FRoot.get();
        for (int32_t i = 0; i < root->GetCount(); ++i)
            InsertNativeSubtree(root->FChildren.Items(i), TVI_LAST);
        if (FCaret && FCaret->FItemId)
            SendTree(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FCaret->FItemId));
        if (FSavedTopItem && FSavedTopItem->FItemId)
            SendTree(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(FSavedTopItem->FItemId));
        FSavedTopItem = nullptr;
        if (FDropTarget && FDropTarget->FItemId)
            SendTree(TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(FDropTarget->FItemId));
        SendTree(WM_SETREDRAW, 1, 0);
    } catch (...) {
        --FQuiet;
        throw;
    }
    --FQuiet;
}

// Text and images are given as callbacks and answered from the node in TVN_GETDISPINFO. A child
// whose parent has no item raises SInsertError, as does a failed insert.
void TCustomTreeEx::InsertNativeItem(TTreeExNode* Node, HTREEITEM After)
{
    TTreeExNode* parent = Node->FParent;
    const bool top = parent == FTreeNodes->FRoot.get();
    if (!top && !parent->FItemId)
        throw EOutOfResources(ResourceStrings::SInsertError);
    TTVInsertStruct insert;
    insert.hParent = top ? TVI_ROOT : parent->FItemId;
    insert.hInsertAfter = After;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = LPSTR_TEXTCALLBACK;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.lParam = reinterpret_cast<LPARAM>(Node);
    uint32_t state = 0;
    // The state image mask and the overlay mask hold four bits each. Only state index 1 to 15 is
    // sent, and overlay index 0 to 14 goes in as 1 to 15.
    if (Node->FStateIndex > 0 && Node->FStateIndex < 16)
        state |= INDEXTOSTATEIMAGEMASK(static_cast<uint32_t>(Node->FStateIndex));
    if (Node->FOverlayIndex >= 0 && Node->FOverlayIndex < 15)
        state |= INDEXTOOVERLAYMASK(static_cast<uint32_t>(Node->FOverlayIndex + 1));
    if (Node->GetSelected())
        state |= TVIS_SELECTED;
    if (Node->FExpanded)
        state |= TVIS_EXPANDED;
    insert.item.state = state;
    insert.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_SELECTED | TVIS_EXPANDED;
    const LRESULT item = SendTree(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert));
    if (item == 0)
        throw EOutOfResources(ResourceStrings::SInsertError);
    Node->FItemId = reinterpret_cast<HTREEITEM>(item);
}

// The list must put every parent before its children, or InsertNativeItem raises for a child with
// no parent item. Only the first node goes after After, and each following one is appended to the
// end of its parent.
void TCustomTreeEx::InsertNativeSubtree(TTreeExNode* Node, HTREEITEM After)
{
    const std::vector<TTreeExNode*> order = Node->DepthFirst();
    for (size_t i = 0; i < order.size(); ++i)
        InsertNativeItem(order[i], i == 0 ? After : TVI_LAST);
}

// Clears the item handle of every node in the flat list, so nothing keeps a handle of the
// destroyed view.
void TCustomTreeEx::ForgetItems()
{
    TTreeNodeList& flat = FTreeNodes->FlatList();
    for (int32_t i = 0; i < flat.Count(); ++i)
        flat.Items(i)->FItemId = nullptr;
}

// ForgetItems runs before FNative is reset, and the pending change is captured before StopTimer
// clears the timer's Enabled flag.
void TCustomTreeEx::DestroyWnd()
{
    if (FNative) {
        if (Dragging())
            EndDrag(false);
        // The top item and indent are saved only when the window is being recreated, and not while
        // the control is destroyed, because RestoreNativeState and CreateWindowHandleDone use
        // them.
        if (!ComponentState().Contains(csDestroying)) {
            FSavedTopItem = TopItem();
            FIndent = Indent();
        }
        StopTimer(FExpandTimer);
        StopTimer(FScrollTimer);
        // A change still waiting is told now: the timer goes with the window.
        TTreeExNode* pending = FChangeTimer.Enabled ? FChangeNode : nullptr;
        StopTimer(FChangeTimer);
        FChangeNode = nullptr;
        ForgetItems();
        FNative.reset();
        if (pending && !ComponentState().Contains(csDestroying))
            Change(pending);
    }
    TWinControl::DestroyWnd();
}

// Only the bits under treeBits are replaced by TreeStyle, and all other style bits stay as they
// were. WM_STYLECHANGED is sent only when the result differs.
void TCustomTreeEx::UpdateStyle()
{
    if (!FNative)
        return;
    constexpr uint32_t treeBits = 0x7FFF;
    TStyleStruct style;
    style.styleOld = FNative->Style();
    style.styleNew = (style.styleOld & ~treeBits) | TreeStyle();
    if (style.styleNew != style.styleOld)
        SendTree(WM_STYLECHANGED, static_cast<WPARAM>(static_cast<intptr_t>(GWL_STYLE)),
                 reinterpret_cast<LPARAM>(&style));
}

// The check strip is loaded once and kept. With more than 8 palette entries, entries 7 and 8 take
// the shadow and face colours. The images are square at the bitmap's height, never below 1, and
// the top-left pixel is masked as transparent.
TCustomImageList* TCustomTreeEx::CheckImages()
{
    if (!FCheckImages) {
        std::unique_ptr<TBitmap> bitmap = LoadResourceBitmap("CHECK_LIGHT");
        if (bitmap->PaletteCount() > 8) {
            bitmap->SetPaletteColor(7, ColorToRGB(clBtnShadow));
            bitmap->SetPaletteColor(8, ColorToRGB(clBtnFace));
        }
        const int32_t size = std::max(bitmap->Height(), 1);
        auto list = std::make_unique<TImageList>(nullptr, size, size);
        list->AddMasked(*bitmap, bitmap->Pixel(0, 0));
        FCheckImages = std::move(list);
    }
    return FCheckImages.get();
}

// User state images take precedence. Without them, the built-in check strip is attached only under
// toCheckSupport, and otherwise null detaches any state list.
void TCustomTreeEx::AttachStateImages()
{
    if (!FNative)
        return;
    TCustomImageList* list = FStateImages;
    if (!list && FOptions.Contains(toCheckSupport))
        list = CheckImages();
    SendTree(TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(list));
}

// A removed image list is detached through the setters, so no pointer to it stays in the field or
// in the view.
void TCustomTreeEx::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FImages)
        SetImages(nullptr);
    if (AComponent == FStateImages)
        SetStateImages(nullptr);
}

// ----- Properties -----

void TCustomTreeEx::SetOptions(TTreeOptions Value)
{
    // Lines and full-row selection exclude each other.
    if (Value.Contains(toFullRowSelect))
        Value -= toShowLines;
    // After full-row selection has dropped toShowLines, an unchanged set does nothing.
    if (Value == FOptions)
        return;
    // changed is the symmetric difference. For example, old {A, B} and new {B, C} give {A, C}.
    const TTreeOptions changed = (Value - FOptions) + (FOptions - Value);
    FOptions = Value;
    if (changed.Contains(toMultiSelect) && !Value.Contains(toMultiSelect)) {
        // One node stays selected: the caret's.
        ClearSelection(true);
        if (FCaret)
            SelectionJoin(FCaret, false);
    }
    // Turning checks on gives each node under a parent with a check type a state image that
    // matches its check state and enabled flag. Turning them off only swaps the image list.
    if (changed.Contains(toCheckSupport)) {
        AttachStateImages();
        if (Value.Contains(toCheckSupport)) {
            TTreeNodeList& flat = FTreeNodes->FlatList();
            for (int32_t i = 0; i < flat.Count(); ++i) {
                TTreeExNode* node = flat.Items(i);
                const uint8_t type = node->ParentCheckType();
                if (type != ctNone)
                    node->SetStateIndex(CheckStateImage(type, node->FCheckState, node->FEnabled));
            }
        }
    }
    // Changing any of these six options rebuilds the window through RecreateWnd, and any other
    // change only updates the style bits.
    if (FNative) {
        const TTreeOptions recreate{toFullRowSelect, toHotTrack, toNoScroll,
                                    toReadOnly,      toToolTips, toSingleExpand};
        if (!(changed * recreate).Empty())
            RecreateWnd();
        else
            UpdateStyle();
    }
    Invalidate();
}

// Nothing is sent when ReferTo returns false. Without a window SendTree does nothing, and
// CreateWindowHandleDone sends FImages later.
void TCustomTreeEx::SetImages(TCustomImageList* Value)
{
    if (!ReferTo(this, FImages, Value))
        return;
    SendTree(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages));
}

void TCustomTreeEx::SetStateImages(TCustomImageList* Value)
{
    if (!ReferTo(this, FStateImages, Value))
        return;
    AttachStateImages();
}

// With a window the live value is read, and without one the value stored by SetIndent or by
// DestroyWnd is returned.
int32_t TCustomTreeEx::Indent() const
{
    if (FNative)
        return static_cast<int32_t>(const_cast<TCustomTreeEx*>(this)->SendTree(TVM_GETINDENT));
    return FIndent;
}

// The comparison is with the live value. A negative value is stored as given but sent as 0.
void TCustomTreeEx::SetIndent(int32_t Value)
{
    if (Value == Indent())
        return;
    FIndent = Value;
    SendTree(TVM_SETINDENT, static_cast<WPARAM>(std::max(Value, 0)), 0);
}

int32_t TCustomTreeEx::ItemHeight() const
{
    if (FNative)
        return static_cast<int32_t>(const_cast<TCustomTreeEx*>(this)->SendTree(TVM_GETITEMHEIGHT));
    return FItemHeight;
}

void TCustomTreeEx::SetItemHeight(int32_t Value)
{
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    // A height of 0 or less is stored as given and sent as 0xFFFF.
    SendTree(TVM_SETITEMHEIGHT, Value > 0 ? static_cast<WPARAM>(Value) : 0xFFFF, 0);
}

void TCustomTreeEx::SetScrollTime(uint32_t Value)
{
    // The value is raised to at least 100, so 50 becomes 100 before the comparison.
    Value = std::max<uint32_t>(Value, 100);
    if (Value == FScrollTime)
        return;
    FScrollTime = Value;
    SendTree(TVM_SETSCROLLTIME, Value, 0);
}

void TCustomTreeEx::SetChangeDelay(uint32_t Value)
{
    // The new delay applies from the next DelayedChange, and a timer already running keeps its old
    // interval.
    FChangeDelay = Value;
}

// Choosing a sort type sorts at once. stNone leaves the current order as it is.
void TCustomTreeEx::SetSortType(TSortType Value)
{
    if (Value == FSortType)
        return;
    FSortType = Value;
    if (Value != stNone)
        AlphaSort();
}

// The border goes into ExStyle only in CreateParams, so the window has to be rebuilt.
void TCustomTreeEx::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomTreeEx::SetPaintColor(TColor& Field, TColor Value)
{
    if (Value == Field)
        return;
    Field = Value;
    Invalidate();
}

void TCustomTreeEx::SetColorSelected(TColor Value)
{
    SetPaintColor(FColorSelected, Value);
}

void TCustomTreeEx::SetColorDropSelected(TColor Value)
{
    SetPaintColor(FColorDropSelected, Value);
}

void TCustomTreeEx::SetColorUnfocusedSelected(TColor Value)
{
    SetPaintColor(FColorUnfocusedSelected, Value);
}

void TCustomTreeEx::SetInsertMarkColor(TColor Value)
{
    if (Value == FInsertMarkColor)
        return;
    FInsertMarkColor = Value;
    SendTree(TVM_SETINSERTMARKCOLOR, 0, Value);
}

// The first call gets the length, and the second copies the text into a buffer with room for the
// terminator, which is then cut off. Without a window both calls return 0 and the result is empty.
std::string TCustomTreeEx::SearchString() const
{
    auto* self = const_cast<TCustomTreeEx*>(this);
    const auto length = static_cast<size_t>(self->SendTree(TVM_GETISEARCHSTRING, 0, 0));
    std::string text(length + 1, '\0');
    self->SendTree(TVM_GETISEARCHSTRING, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

// Nodes of another store are ignored.
void TCustomTreeEx::SetSelected(TTreeExNode* Value)
{
    if (Value && Value->FOwner != FTreeNodes.get())
        return;
    // With a window, only the native selection changes here. The TVN_SELCHANGING and
    // TVN_SELCHANGED notifications that follow run the veto and update FCaret. A node without an
    // item is ignored.
    if (FNative) {
        if (Value && !Value->FItemId)
            return;
        SendTree(TVM_SELECTITEM, TVGN_CARET, Value ? reinterpret_cast<LPARAM>(Value->FItemId) : 0);
        return;
    }
    // Without a window, the same veto and the same update are run directly.
    if (Value == FCaret || !CanChange(Value))
        return;
    SelectionChangedNatively(FCaret, Value);
}

// Without a window, the saved top item is returned, or else the first node.
TTreeExNode* TCustomTreeEx::TopItem() const
{
    auto* self = const_cast<TCustomTreeEx*>(this);
    if (FNative)
        return self->NodeFromItem(
            reinterpret_cast<HTREEITEM>(self->SendTree(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
    return FSavedTopItem ? FSavedTopItem : FTreeNodes->GetFirstNode();
}

// A node without a native item, or with no window, is saved and applied by RestoreNativeState.
void TCustomTreeEx::SetTopItem(TTreeExNode* Value)
{
    if (!Value || Value->FOwner != FTreeNodes.get())
        return;
    if (FNative && Value->FItemId)
        SendTree(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(Value->FItemId));
    else
        FSavedTopItem = Value;
}

// The target is stored even without a window or item, and RestoreNativeState highlights it later.
void TCustomTreeEx::SetDropTarget(TTreeExNode* Value)
{
    if (Value == FDropTarget)
        return;
    FDropTarget = Value;
    SendTree(TVM_SELECTITEM, TVGN_DROPHILITE,
             Value && Value->FItemId ? reinterpret_cast<LPARAM>(Value->FItemId) : 0);
}

// Without a window SendTree returns 0, which NodeFromItem turns into null.
TTreeExNode* TCustomTreeEx::GetNodeAt(int32_t X, int32_t Y)
{
    TTVHitTestInfo info;
    info.pt = {X, Y};
    return NodeFromItem(
        reinterpret_cast<HTREEITEM>(SendTree(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))));
}

// Each native flag adds its own hit test.
THitTests TCustomTreeEx::GetHitTestInfoAt(int32_t X, int32_t Y)
{
    TTVHitTestInfo info;
    info.pt = {X, Y};
    SendTree(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    THitTests result;
    const std::pair<uint32_t, THitTest> map[] = {
        {TVHT_ABOVE, htAbove},           {TVHT_BELOW, htBelow},         {TVHT_NOWHERE, htNowhere},
        {TVHT_ONITEMBUTTON, htOnButton}, {TVHT_ONITEMICON, htOnIcon},   {TVHT_ONITEMINDENT, htOnIndent},
        {TVHT_ONITEMLABEL, htOnLabel},   {TVHT_ONITEMRIGHT, htOnRight}, {TVHT_ONITEMSTATEICON, htOnStateIcon},
        {TVHT_TOLEFT, htToLeft},         {TVHT_TORIGHT, htToRight}};
    for (auto [flag, hit] : map)
        if (info.flags & flag)
            result += hit;
    // TVHT_ONITEM combines the icon, label and state icon flags, so htOnItem is added when any of
    // them is set.
    if (info.flags & TVHT_ONITEM)
        result += htOnItem;
    return result;
}

// Each top-level node expands with its whole subtree. FullCollapse mirrors this.
void TCustomTreeEx::FullExpand()
{
    for (int32_t i = 0; i < FTreeNodes->TopCount(); ++i)
        FTreeNodes->TopItem(i)->Expand(true);
}

void TCustomTreeEx::FullCollapse()
{
    for (int32_t i = 0; i < FTreeNodes->TopCount(); ++i)
        FTreeNodes->TopItem(i)->Collapse(true);
}

// Returns negative, zero or positive, in the manner of AnsiCompareText.
int32_t TCustomTreeEx::CompareNodes(TTreeExNode* A, TTreeExNode* B, TSortType Type)
{
    // When OnCompare is set, it decides every comparison and ignores Type. result starts at 0, so
    // a handler that sets nothing reports the two as equal.
    if (OnCompare) {
        int32_t result = 0;
        OnCompare(this, A, B, 0, result);
        return result;
    }
    const auto byData = [](intptr_t X, intptr_t Y) { return X < Y ? -1 : (X > Y ? 1 : 0); };
    switch (Type) {
    case stData:
        return byData(A->FData, B->FData);
    case stText:
        return AnsiCompareText(A->FText, B->FText);
    // Text decides first, and data breaks ties. For example, equal texts with data 5 and 3 give 1.
    case stBoth: {
        const int32_t text = AnsiCompareText(A->FText, B->FText);
        return text != 0 ? text : byData(A->FData, B->FData);
    }
    default:
        return 0;
    }
}

namespace {

// The window's children follow the order of the nodes: each item's node knows its place.
int32_t CompareByPlace(LPARAM Param1, LPARAM Param2, LPARAM Places)
{
    // places is sorted by pointer, so each lookup is a binary search. The result is the difference
    // of the two children's indexes: places 2 and 0 give 2, which puts the first item after the
    // second. An lParam that is not found counts as place 0.
    const auto& places = *reinterpret_cast<const std::vector<std::pair<LPARAM, int32_t>>*>(Places);
    const auto find = [&places](LPARAM Param) {
        auto it = std::lower_bound(places.begin(), places.end(), std::make_pair(Param, INT32_MIN));
        return it != places.end() && it->first == Param ? it->second : 0;
    };
    return find(Param1) - find(Param2);
}

} // namespace

// Reorders the native children of Parent to match the store after a sort. Fewer than two children,
// no window, or a parent without an item does nothing.
void TCustomTreeEx::SyncNativeOrder(TTreeExNode* Parent)
{
    if (!FNative || Parent->GetCount() < 2)
        return;
    const bool top = Parent == FTreeNodes->FRoot.get();
    if (!top && !Parent->FItemId)
        return;
    std::vector<std::pair<LPARAM, int32_t>> places;
    places.reserve(static_cast<size_t>(Parent->GetCount()));
    for (int32_t i = 0; i < Parent->GetCount(); ++i)
        places.emplace_back(reinterpret_cast<LPARAM>(Parent->FChildren.Items(i)), i);
    std::sort(places.begin(), places.end());
    TTVSortCB sort;
    sort.hParent = top ? TVI_ROOT : Parent->FItemId;
    sort.lpfnCompare = &CompareByPlace;
    sort.lParam = reinterpret_cast<LPARAM>(&places);
    SendTree(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

// An explicit stack replaces recursion. With Recurse, each node that has children is pushed once
// after its own parent has been sorted.
void TCustomTreeEx::SortChildrenOf(TTreeExNode* Parent, const TTreeNodeCompare& Compare, bool Recurse)
{
    std::vector<TTreeExNode*> parents{Parent};
    while (!parents.empty()) {
        TTreeExNode* parent = parents.back();
        parents.pop_back();
        parent->FChildren.Sort(Compare);
        SyncNativeOrder(parent);
        if (Recurse)
            for (int32_t i = 0; i < parent->GetCount(); ++i)
                if (parent->FChildren.Items(i)->HasChildren())
                    parents.push_back(parent->FChildren.Items(i));
    }
    // The flat list is marked stale, because the absolute order of the nodes has changed.
    FTreeNodes->InvalidateFlatList();
}

bool TCustomTreeEx::AlphaSort()
{
    // stNone sorts by text, so AlphaSort always sorts.
    const TSortType type = FSortType == stNone ? stText : FSortType;
    SortChildrenOf(
        FTreeNodes->FRoot.get(),
        [this, type](TTreeExNode* A, TTreeExNode* B) { return CompareNodes(A, B, type); }, true);
    return true;
}

bool TCustomTreeEx::CustomSort(const TTreeNodeCompare& Compare)
{
    // An empty comparer sorts nothing and returns false.
    if (!Compare)
        return false;
    SortChildrenOf(FTreeNodes->FRoot.get(), Compare, true);
    return true;
}

bool TCustomTreeEx::IsEditing() const
{
    return FNative && const_cast<TCustomTreeEx*>(this)->SendTree(TVM_GETEDITCONTROL) != 0;
}

// OnCreateNode may replace the factory. If it clears the factory or the factory returns null, a
// plain TTreeExNode is made, so the result is never null.
std::unique_ptr<TTreeExNode> TCustomTreeEx::CreateNode()
{
    TTreeExNodeFactory factory = [](TTreeExNodes* Owner) { return std::make_unique<TTreeExNode>(Owner); };
    if (OnCreateNode)
        OnCreateNode(this, factory);
    std::unique_ptr<TTreeExNode> node = factory ? factory(FTreeNodes.get()) : nullptr;
    if (!node)
        node = std::make_unique<TTreeExNode>(FTreeNodes.get());
    return node;
}

// ----- Events -----

namespace {

// Asks a handler that may refuse; without one the answer is yes.
template <class THandler, class... TArguments> bool Allowed(const THandler& Handler, TArguments... Arguments)
{
    // allow is passed last, after the arguments. For example, OnChecking is called as (this, Node,
    // NewState, allow).
    bool allow = true;
    if (Handler)
        Handler(Arguments..., allow);
    return allow;
}

} // namespace

bool TCustomTreeEx::CanChange(TTreeExNode* Node)
{
    return Allowed(OnChanging, this, Node);
}

bool TCustomTreeEx::CanExpand(TTreeExNode* Node)
{
    return Allowed(OnExpanding, this, Node);
}

bool TCustomTreeEx::CanCollapse(TTreeExNode* Node)
{
    return Allowed(OnCollapsing, this, Node);
}

bool TCustomTreeEx::CanCheck(TTreeExNode* Node, uint8_t NewState)
{
    return Allowed(OnChecking, this, Node, NewState);
}

// Nothing is reported while the control is being destroyed.
void TCustomTreeEx::Change(TTreeExNode* Node)
{
    if (OnChange && !ComponentState().Contains(csDestroying))
        OnChange(this, Node);
}

// Nothing is reported inside FQuiet.
void TCustomTreeEx::DelayedChange(TTreeExNode* Node)
{
    if (FQuiet > 0)
        return;
    // A delay of 0, or no window for the timer, reports at once and cancels any pending change.
    // For example, moving through A, B and C within the delay reports only C.
    if (FChangeDelay == 0 || !HandleAllocated()) {
        StopTimer(FChangeTimer);
        FChangeNode = nullptr;
        Change(Node);
        return;
    }
    // Fast moves report only where they end.
    FChangeNode = Node;
    StopTimer(FChangeTimer);
    StartTimer(FChangeTimer, FChangeDelay);
}

// Each field that may point at the node is cleared, and the timers tied to it are stopped, so no
// later tick or paint uses the deleted node. A dragged node ends the drag without a drop.
void TCustomTreeEx::NodeDeleted(TTreeExNode* Node)
{
    if (OnDeletion && !ComponentState().Contains(csDestroying))
        OnDeletion(this, Node);
    if (FCaret == Node)
        FCaret = nullptr;
    if (FAnchor == Node)
        FAnchor = nullptr;
    if (FChangeNode == Node) {
        FChangeNode = nullptr;
        StopTimer(FChangeTimer);
    }
    if (FDropTarget == Node)
        FDropTarget = nullptr;
    if (FExpandNode == Node) {
        FExpandNode = nullptr;
        StopTimer(FExpandTimer);
    }
    if (FPressedStateNode == Node)
        FPressedStateNode = nullptr;
    if (FSavedTopItem == Node)
        FSavedTopItem = nullptr;
    if (FDragNode == Node)
        EndDrag(false);
}

// ----- Timers -----

void TCustomTreeEx::StartTimer(TTimerState& Timer, uint32_t Interval)
{
    // Interval and Enabled are recorded even without a window. The OS timer is given an interval
    // of at least 1, so 0 becomes 1.
    Timer.Interval = Interval;
    Timer.Enabled = true;
    if (HandleAllocated())
        SetTimer(WindowHandle(), Timer.Id, std::max<uint32_t>(Interval, 1));
}

void TCustomTreeEx::StopTimer(TTimerState& Timer)
{
    // Stopping a timer that is not running does nothing, so callers can stop timers freely.
    if (!Timer.Enabled)
        return;
    Timer.Enabled = false;
    if (HandleAllocated())
        KillTimer(WindowHandle(), Timer.Id);
}

// Only the three ids this control owns get here. Dispatch passes other WM_TIMER messages on.
void TCustomTreeEx::TimerElapsed(UINT_PTR Id)
{
    if (Id == ExpandTimerId)
        ExpandTimerTick();
    else if (Id == ScrollTimerId)
        ScrollTimerTick();
    else if (Id == ChangeTimerId)
        ChangeTimerTick();
}

// The timer is stopped and the pending node cleared before OnChange runs, so each change is
// reported once. A handler that starts a new change sets up a fresh timer.
void TCustomTreeEx::ChangeTimerTick()
{
    StopTimer(FChangeTimer);
    TTreeExNode* node = FChangeNode;
    FChangeNode = nullptr;
    if (node)
        Change(node);
}

// The timer fires once. The hovered node expands only if a drag is still going, auto-expand is on,
// and the node has children and is collapsed.
void TCustomTreeEx::ExpandTimerTick()
{
    StopTimer(FExpandTimer);
    TTreeExNode* node = FExpandNode;
    if (node && Dragging() && FOptions.Contains(toAutoExpand) && node->HasChildren() && !node->Expanded())
        node->Expand(false);
}

namespace {

// A failed query counts as no room to scroll.
bool CanScrollTowards(TCustomTreeEx& Tree, int32_t Bar, bool Forward)
{
    TScrollInfo info;
    if (Tree.Perform(SBM_GETSCROLLINFO, static_cast<WPARAM>(Bar), reinterpret_cast<LPARAM>(&info)) == 0)
        return false;
    if (!Forward)
        return info.nPos > info.nMin;
    // Forward needs the last visible position within nMax. With nMin 0, nMax 99 and nPage 10, nPos
    // 89 can still scroll, but nPos 90 cannot, because 100 > 99.
    return info.nPos + static_cast<int32_t>(info.nPage) <= info.nMax;
}

} // namespace

// Nothing happens without a window.
void TCustomTreeEx::CheckAutoScroll(int32_t X, int32_t Y)
{
    if (!FNative)
        return;
    const int32_t height = ItemHeight();
    // The edge zone is half an item height, or the font size when the height is unknown. An item
    // height of 18 gives 9 pixels at each side.
    const int32_t zone = height > 0 ? height / 2 : std::abs(Font()->Size());
    const TRect client = ClientRect();
    TScrollDirections directions;
    if (X < client.Left + zone && CanScrollTowards(*this, SB_HORZ, false))
        directions += sdLeft;
    if (X >= client.Right - zone && CanScrollTowards(*this, SB_HORZ, true))
        directions += sdRight;
    if (Y < client.Top + zone && CanScrollTowards(*this, SB_VERT, false))
        directions += sdUp;
    if (Y >= client.Bottom - zone && CanScrollTowards(*this, SB_VERT, true))
        directions += sdDown;
    FScrollDirections = directions;
    // The first tick waits AutoScrollTime. A timer already running keeps its pace, so repeated
    // moves do not reset the speed-up.
    if (directions.Empty())
        StopTimer(FScrollTimer);
    else if (!FScrollTimer.Enabled)
        StartTimer(FScrollTimer, AutoScrollTime);
}

// Starting from AutoScrollTime, the ticks go 50, 37, 27, 20, 15, 11, 8, 6, 4, 3, 2, 1 ms. From 1
// ms on, each tick scrolls by a page.
void TCustomTreeEx::ScrollTimerTick()
{
    uint32_t interval = FScrollTimer.Interval;
    // The first pause is long; then the ticks come faster and faster, and at the fastest the view
    // moves by pages.
    if (interval == AutoScrollTime)
        interval = 50;
    const bool pages = interval <= 1;
    if (interval >= 2)
        interval = interval * 3 / 4;
    const int32_t height = std::max(ItemHeight(), 1);
    TScrollDirections directions = FScrollDirections;
    const std::pair<TScrollDirection, int32_t> bars[] = {
        {sdUp, SB_VERT}, {sdDown, SB_VERT}, {sdLeft, SB_HORZ}, {sdRight, SB_HORZ}};
    for (auto [direction, bar] : bars) {
        if (!directions.Contains(direction))
            continue;
        const bool forward = direction == sdDown || direction == sdRight;
        // A direction with no room left is dropped without scrolling.
        if (!CanScrollTowards(*this, bar, forward)) {
            directions -= direction;
            continue;
        }
        TScrollInfo before;
        Perform(SBM_GETSCROLLINFO, static_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(&before));
        const uint16_t code =
            pages ? (forward ? SB_PAGEDOWN : SB_PAGEUP) : (forward ? SB_LINEDOWN : SB_LINEUP);
        SendTree(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code, 0);
        TScrollInfo after;
        Perform(SBM_GETSCROLLINFO, static_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(&after));
        // A rubber band keeps to the content it was drawn over.
        const int32_t moved = after.nPos - before.nPos;
        if (FRubberBand) {
            if (bar == SB_VERT)
                FRubberStart.Y -= moved * height;
            else
                FRubberStart.X -= moved;
        }
        // A direction that has reached its end is dropped, and when none is left the timer stops.
        if (!CanScrollTowards(*this, bar, forward))
            directions -= direction;
    }
    FScrollDirections = directions;
    if (directions.Empty())
        StopTimer(FScrollTimer);
    else
        StartTimer(FScrollTimer, interval);
}

// ----- Selection -----

void TCustomTreeEx::SetNativeSelected(TTreeExNode* Node, bool Value)
{
    // Sets only the native highlight and leaves the store's selection list alone. It does nothing
    // without a window or item.
    if (!FNative || !Node->FItemId)
        return;
    TTVItem item;
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = Node->FItemId;
    item.state = Value ? TVIS_SELECTED : 0;
    item.stateMask = TVIS_SELECTED;
    SendTree(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
}

// An already selected node succeeds without asking or notifying.
bool TCustomTreeEx::SelectionJoin(TTreeExNode* Node, bool Notify)
{
    if (!Node || Node->FOwner != FTreeNodes.get())
        return false;
    if (Node->GetSelected())
        return true;
    // With toLevelSelectConstraint and a selection already present, only nodes on the selection's
    // level may join.
    if (FOptions.Contains(toLevelSelectConstraint) && FTreeNodes->SelectionCount() > 0 &&
        Node->Level() != FTreeNodes->SelectionLevel())
        return false;
    return ChangeSelection(Node, true, Notify);
}

bool TCustomTreeEx::SelectionLeave(TTreeExNode* Node, bool Notify)
{
    // A null or unselected node counts as success.
    if (!Node || !Node->GetSelected())
        return true;
    return ChangeSelection(Node, false, Notify);
}

bool TCustomTreeEx::ChangeSelection(TTreeExNode* Node, bool Join, bool Notify)
{
    // With Notify, CanChange may refuse, and then nothing changes.
    if (Notify && !CanChange(Node))
        return false;
    if (Join)
        FTreeNodes->SelectionAdd(Node);
    else
        FTreeNodes->SelectionRemove(Node);
    SetNativeSelected(Node, Join);
    // With FBulk above zero, the bulk operation reports a single change at its end.
    if (Notify && FBulk == 0)
        DelayedChange(Node);
    return true;
}

bool TCustomTreeEx::SelectNode(TTreeExNode* Node)
{
    return SelectionJoin(Node, true);
}

bool TCustomTreeEx::UnselectNode(TTreeExNode* Node)
{
    return SelectionLeave(Node, true);
}

bool TCustomTreeEx::ToggleNode(TTreeExNode* Node)
{
    if (!Node)
        return false;
    return Node->GetSelected() ? SelectionLeave(Node, true) : SelectionJoin(Node, true);
}

std::vector<TTreeExNode*> TCustomTreeEx::SelectedNodes() const
{
    // A copy is returned, so callers can change the selection while they loop over it.
    std::vector<TTreeExNode*> nodes;
    for (int32_t i = 0; i < FTreeNodes->SelectionCount(); ++i)
        nodes.push_back(FTreeNodes->Selections(i));
    return nodes;
}

bool TCustomTreeEx::OrderRange(TTreeExNode*& First, TTreeExNode*& Last) const
{
    // Both nodes must belong to this store. They are swapped when needed, so First comes first in
    // absolute order.
    if (!First || !Last || First->FOwner != FTreeNodes.get() || Last->FOwner != FTreeNodes.get())
        return false;
    if (First->GetAbsoluteIndex() > Last->GetAbsoluteIndex())
        std::swap(First, Last);
    return true;
}

void TCustomTreeEx::ClearSelection(bool KeepCaret)
{
    // The loop runs over a copy. Nodes leave without the veto, and no change is reported.
    for (TTreeExNode* node : SelectedNodes())
        if (!(KeepCaret && node == FCaret))
            SelectionLeave(node, false);
}

// Joins use no veto but keep the level constraint. One change is reported for last at the end.
void TCustomTreeEx::SelectRange(TTreeExNode* From, TTreeExNode* To, bool KeepOthers)
{
    TTreeExNode* first = From;
    TTreeExNode* last = To;
    if (!OrderRange(first, last))
        return;
    ++FBulk;
    if (!KeepOthers) {
        // Nodes outside the range leave; the range's own nodes stay (no flicker).
        std::vector<TTreeExNode*> range;
        for (TTreeExNode* node = first; node; node = node->GetNextVisible()) {
            range.push_back(node);
            if (node == last)
                break;
        }
        for (TTreeExNode* node : SelectedNodes())
            if (std::find(range.begin(), range.end(), node) == range.end())
                SelectionLeave(node, false);
    }
    // The walk follows visible order. If last is not reached, for example because it lies in a
    // collapsed branch, every visible node after first joins.
    for (TTreeExNode* node = first; node; node = node->GetNextVisible()) {
        SelectionJoin(node, false);
        if (node == last)
            break;
    }
    --FBulk;
    DelayedChange(last);
}

// Only the nodes between first and last in visible order toggle. The two ends keep their state.
void TCustomTreeEx::ToggleRange(TTreeExNode* From, TTreeExNode* To)
{
    TTreeExNode* first = From;
    TTreeExNode* last = To;
    if (!OrderRange(first, last))
        return;
    ++FBulk;
    for (TTreeExNode* node = first->GetNextVisible(); node && node != last; node = node->GetNextVisible()) {
        if (node->GetSelected())
            SelectionLeave(node, false);
        else
            SelectionJoin(node, false);
    }
    --FBulk;
    DelayedChange(last);
}

// Called for native selection changes and for SetSelected without a window.
void TCustomTreeEx::SelectionChangedNatively(TTreeExNode* Old, TTreeExNode* New)
{
    // FCaret is set even while quiet, so RestoreNativeState and the quiet caret moves keep it
    // correct.
    FCaret = New;
    if (FQuiet > 0)
        return;
    // The old caret leaves without the veto, and the new one joins directly, bypassing the level
    // constraint. The anchor moves to the new caret.
    if (Old && Old != New)
        SelectionLeave(Old, false);
    if (New) {
        // The caret always belongs to the selection, whatever level it is on.
        FTreeNodes->SelectionAdd(New);
        SetNativeSelected(New, true);
    }
    FAnchor = New;
    DelayedChange(New);
}

// ----- Dragging -----

void TCustomTreeEx::BeginDrag(TTreeExNode* Node)
{
    // Ignored for nodes of another store and while a drag is running.
    if (!Node || Node->FOwner != FTreeNodes.get() || Dragging())
        return;
    FDragNode = Node;
    FDragAccepted = false;
    // A drag image is made only when the node has a native item.
    if (FNative && Node->FItemId)
        FDragImage.reset(reinterpret_cast<TCustomImageList*>(
            SendTree(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(Node->FItemId))));
    // The screen cursor is saved for EndDrag, and the mouse is captured, so moves outside the
    // control still arrive.
    FSavedScreenCursor = Screen->Cursor();
    Screen->SetCursor(static_cast<TCursor>(crExDrag));
    SetMouseCapture(true);
}

void TCustomTreeEx::DragMove(int32_t X, int32_t Y)
{
    // Without OnDragOver nothing is accepted, so a drop never fires.
    TTreeExNode* target = GetNodeAt(X, Y);
    bool accept = false;
    if (OnDragOver) {
        accept = true;
        OnDragOver(this, FDragNode, X, Y, accept);
    }
    // The handler may end the drag, so Dragging is checked again after it.
    if (!Dragging())
        return;
    FDragAccepted = accept;
    SetDropTarget(accept ? target : nullptr);
    // The expand timer restarts only when the pointer moves to a different node. Hovering over the
    // same node lets it run out.
    if (target != FExpandNode) {
        FExpandNode = target;
        StopTimer(FExpandTimer);
        if (target && FOptions.Contains(toAutoExpand))
            StartTimer(FExpandTimer, ExpandTime);
    }
    if (FOptions.Contains(toAutoScroll))
        CheckAutoScroll(X, Y);
}

void TCustomTreeEx::EndDrag(bool Drop)
{
    // Called with Drop true from a left button release, and with false from Escape, deletion or
    // window destruction.
    if (!FDragNode)
        return;
    TTreeExNode* source = FDragNode;
    const TPoint at = FLastMouse;
    const bool dropped = Drop && FDragAccepted && OnDragDrop;
    // All drag state is cleared before the handlers run, so OnDragDrop and OnEndDrag see a
    // finished drag. The drop point is the last mouse position.
    FDragNode = nullptr;
    FDragImage.reset();
    StopTimer(FExpandTimer);
    StopTimer(FScrollTimer);
    FScrollDirections = {};
    FExpandNode = nullptr;
    SetDropTarget(nullptr);
    Screen->SetCursor(FSavedScreenCursor);
    if (MouseCapture())
        SetMouseCapture(false);
    // There is a drop only with Drop, an accepting DragMove and a handler. OnEndDrag is told the
    // same result.
    if (dropped)
        OnDragDrop(this, source, at.X, at.Y);
    if (OnEndDrag)
        OnEndDrag(this, dropped, at.X, at.Y);
}

// The rectangle is normalised and includes the far corner. Start (10,20) and end (5,30) give Left
// 5, Top 20, Right 11, Bottom 31.
TRect TCustomTreeEx::RubberBandRect() const
{
    return Rect(std::min(FRubberStart.X, FRubberEnd.X), std::min(FRubberStart.Y, FRubberEnd.Y),
                std::max(FRubberStart.X, FRubberEnd.X) + 1, std::max(FRubberStart.Y, FRubberEnd.Y) + 1);
}

// ----- Messages -----

void TCustomTreeEx::Dispatch(TMessage& Message)
{
    // Messages the control handles itself return early, and every other message ends at
    // TWinControl::Dispatch.
    switch (Message.Msg) {
    case CN_NOTIFY:
        CNNotify(Message);
        return;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<TNMHdr*>(Message.LParam);
        // Only TTN_NEEDTEXT whose sender is this window is handled here.
        if (header && header->code == TTN_NEEDTEXT && header->hwndFrom == WindowHandle()) {
            ToolTipNeedText(*reinterpret_cast<TToolTipText*>(Message.LParam));
            return;
        }
        break;
    }
    case WM_TIMER:
        // Only the three timer ids owned by this control are taken. Other timers go on to the base
        // class.
        if (Message.WParam == ExpandTimerId || Message.WParam == ScrollTimerId ||
            Message.WParam == ChangeTimerId) {
            TimerElapsed(Message.WParam);
            return;
        }
        break;
    case WM_CONTEXTMENU:
        WMContextMenu(Message);
        return;
    case WM_ERASEBKGND:
        // Result 1 reports the background as erased, so none is painted.
        if (FOptions.Contains(toNoEraseBkgnd)) {
            Message.Result = 1;
            return;
        }
        break;
    // Return is kept for the tree under toWantReturn, and Escape is kept during a drag, so KeyDown
    // gets both keys.
    case CM_WANTSPECIALKEY:
        if (Message.WParam == VK_RETURN && FOptions.Contains(toWantReturn)) {
            Message.Result = 1;
            return;
        }
        if (Message.WParam == VK_ESCAPE && Dragging()) {
            Message.Result = 1;
            return;
        }
        break;
    case CM_COLORCHANGED:
        // The base handler runs first, and then the new colour, or the new font and text colour,
        // goes to the view.
        TWinControl::Dispatch(Message);
        SendTree(TVM_SETBKCOLOR, 0, Color());
        return;
    case CM_FONTCHANGED:
        TWinControl::Dispatch(Message);
        SendTree(WM_SETFONT, reinterpret_cast<WPARAM>(Font()), 0);
        SendTree(TVM_SETTEXTCOLOR, 0, Font()->Color());
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The last mouse position is kept for every mouse message. EndDrag, DblClick and NM_RCLICK
        // use it.
        FLastMouse = LParamToPoint(Message.LParam);
        if (Message.Msg == WM_LBUTTONDOWN && FNative) {
            const TPoint p = FLastMouse;
            const bool shift = (Message.WParam & MK_SHIFT) != 0;
            const bool ctrl = (Message.WParam & MK_CONTROL) != 0;
            const THitTests hit = GetHitTestInfoAt(p.X, p.Y);
            TTreeExNode* node = GetNodeAt(p.X, p.Y);
            // own marks a press that the control handles itself. It covers a check icon, Shift- or
            // Ctrl-click in multi-select mode, and a press on empty space in multi-select mode.
            bool own = false;
            if (node && hit.Contains(htOnStateIcon) && FOptions.Contains(toCheckSupport) &&
                node->ParentCheckType() != ctNone) {
                // The check shows pressed until the button comes up.
                own = true;
                if (node->FEnabled) {
                    FPressedStateNode = node;
                    node->SetStateImage(PressedImage(node->FStateIndex));
                }
            } else if (FOptions.Contains(toMultiSelect) && node && hit.Contains(htOnItem) &&
                       (shift || ctrl)) {
                own = true;
                if (shift) {
                    // The anchor falls back to the caret and then to the clicked node. Shift+Ctrl
                    // extends the range and keeps the other selected nodes.
                    TTreeExNode* anchor = FAnchor ? FAnchor : (FCaret ? FCaret : node);
                    SelectRange(anchor, node, ctrl);
                    FAnchor = anchor;
                } else {
                    ToggleNode(node);
                    FAnchor = node;
                }
                // The caret moves along without taking the selection with it.
                TTreeExNode* old = FCaret;
                // The caret moves quietly, so TVN_SELCHANGED does not rebuild the selection. The
                // native highlights of the old and new caret are then made to match the store.
                ++FQuiet;
                SendTree(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node->FItemId));
                --FQuiet;
                if (old && old != node)
                    SetNativeSelected(old, old->GetSelected());
                SetNativeSelected(node, node->GetSelected());
            } else if (FOptions.Contains(toMultiSelect) && !node && !hit.Contains(htOnButton)) {
                own = true;
                FRubberBand = true;
                FRubberStart = FRubberEnd = p;
                if (!ctrl)
                    ClearSelection(true);
            } else if (node && !shift && !ctrl && !node->GetSelected()) {
                ClearSelection(true);
            }
            if (own) {
                // The window does not see this press; the control's own handling does.
                const TMessage* outer = FOwnMouse;
                // FOwnMouse marks this message, so DefaultHandler keeps it from the view. The
                // outer value is restored afterwards, also for a nested dispatch.
                FOwnMouse = &Message;
                try {
                    TWinControl::Dispatch(Message);
                } catch (...) {
                    FOwnMouse = outer;
                    throw;
                }
                FOwnMouse = outer;
                return;
            }
        }
        break;
    default:
        break;
    }
    TWinControl::Dispatch(Message);
}

void TCustomTreeEx::DefaultHandler(TMessage& Message)
{
    // Every message except the press the control handled itself first goes to the native view, and
    // one it does not take goes on to the base handler.
    if (FNative && &Message != FOwnMouse && FNative->WndProc(Message))
        return;
    TWinControl::DefaultHandler(Message);
}

void TCustomTreeEx::WMContextMenu(TMessage& Message)
{
    const TPoint screen = LParamToPoint(Message.LParam);
    // A keyboard menu arrives as (-1,-1), and that skips the per-node search.
    const bool fromMouse = !(screen.X == -1 && screen.Y == -1);
    // The search starts at the caret. Each handler may give a menu or ask for the parent to be
    // asked. If a leaf gives none and sets askParent, and its parent gives a menu, the parent's
    // menu is shown.
    if (Message.Result == 0 && OnGetPopupMenu && FCaret && fromMouse) {
        for (TTreeExNode* node = FCaret; node; node = node->GetParent()) {
            bool askParent = false;
            TPopupMenu* menu = nullptr;
            OnGetPopupMenu(this, node, askParent, menu);
            if (menu) {
                menu->SetPopupComponent(this);
                menu->Popup(screen.X, screen.Y);
                Message.Result = 1;
                return;
            }
            if (!askParent)
                break;
        }
    }
    TWinControl::Dispatch(Message);
}

void TCustomTreeEx::ToolTipNeedText(TToolTipText& Tip)
{
    // Under toInfoTip, the tips come from TVN_GETINFOTIP instead.
    if (FOptions.Contains(toInfoTip))
        return;
    TTreeExNode* node = NodeFromParam(Tip.lParam);
    // Without an lParam, the node under the cursor is used.
    if (!node) {
        TPoint cursor;
        GetCursorPos(cursor);
        cursor = ScreenToClient(cursor);
        node = GetNodeAt(cursor.X, cursor.Y);
    }
    // Only texts of 80 characters or more are replaced. A 100-character text shows its first 76
    // characters, then "...", with the terminator included in the 4 bytes copied.
    if (!node || node->FText.size() < ToolTipLimit)
        return;
    std::memcpy(Tip.szText, node->FText.data(), ToolTipCut);
    std::memcpy(Tip.szText + ToolTipCut, "...", 4);
    Tip.lpszText = Tip.szText;
}

void TCustomTreeEx::CNNotify(TMessage& Message)
{
    auto* header = reinterpret_cast<TNMHdr*>(Message.LParam);
    if (!header)
        return;
    // The result defaults to 0: allow and do the default.
    Message.Result = 0;
    switch (header->code) {
    case TVN_SELCHANGING: {
        auto* nm = reinterpret_cast<TNMTreeView*>(Message.LParam);
        // Result 1 vetoes the change, except inside FQuiet, where internal moves are never
        // refused.
        if (FQuiet == 0 && !CanChange(NodeFromParam(nm->itemNew.lParam)))
            Message.Result = 1;
        break;
    }
    case TVN_SELCHANGED: {
        auto* nm = reinterpret_cast<TNMTreeView*>(Message.LParam);
        SelectionChangedNatively(NodeFromParam(nm->itemOld.lParam), NodeFromParam(nm->itemNew.lParam));
        break;
    }
    case TVN_ITEMEXPANDING: {
        auto* nm = reinterpret_cast<TNMTreeView*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(nm->itemNew.lParam);
        // Result 1 stops the expand or collapse, but no handler is asked while quiet.
        if (node && FQuiet == 0) {
            const bool allow = nm->action == TVE_EXPAND ? CanExpand(node) : CanCollapse(node);
            Message.Result = allow ? 0 : 1;
        }
        break;
    }
    case TVN_ITEMEXPANDED: {
        auto* nm = reinterpret_cast<TNMTreeView*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(nm->itemNew.lParam);
        if (!node)
            break;
        // The flag follows the view even while quiet, so the store matches the view after
        // RestoreNativeState.
        node->FExpanded = nm->action == TVE_EXPAND;
        if (FQuiet > 0)
            break;
        if (node->FExpanded && OnExpanded)
            OnExpanded(this, node);
        else if (!node->FExpanded && OnCollapsed)
            OnCollapsed(this, node);
        break;
    }
    case TVN_GETDISPINFO: {
        auto* info = reinterpret_cast<TTVDispInfo*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(info->item.lParam);
        if (!node)
            break;
        // The text is cut to cchTextMax - 1 and terminated. With cchTextMax 5, "abcdefg" becomes
        // "abcd".
        if ((info->item.mask & TVIF_TEXT) && info->item.pszText && info->item.pszText != LPSTR_TEXTCALLBACK &&
            info->item.cchTextMax > 0) {
            const size_t count = std::min(node->FText.size(), static_cast<size_t>(info->item.cchTextMax - 1));
            std::memcpy(info->item.pszText, node->FText.data(), count);
            info->item.pszText[count] = '\0';
        }
        // The handlers may set the node's indexes each time the view asks, so the images can
        // follow the node's state.
        if (info->item.mask & TVIF_IMAGE) {
            if (OnGetImageIndex)
                OnGetImageIndex(this, node);
            info->item.iImage = node->FImageIndex;
        }
        if (info->item.mask & TVIF_SELECTEDIMAGE) {
            if (OnGetSelectedIndex)
                OnGetSelectedIndex(this, node);
            info->item.iSelectedImage = node->FSelectedIndex;
        }
        break;
    }
    case TVN_SETDISPINFO: {
        auto* info = reinterpret_cast<TTVDispInfo*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(info->item.lParam);
        // Text the view returns becomes the node's text.
        if (node && (info->item.mask & TVIF_TEXT) && info->item.pszText &&
            info->item.pszText != LPSTR_TEXTCALLBACK)
            node->FText = info->item.pszText;
        break;
    }
    case TVN_BEGINLABELEDIT: {
        auto* info = reinterpret_cast<TTVDispInfo*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(info->item.lParam);
        // No label editing starts while dragging, and OnEditing may refuse.
        bool allow = node && !Dragging();
        if (allow && OnEditing)
            OnEditing(this, node, allow);
        if (!allow) {
            Message.Result = 1;
            break;
        }
        const auto edit = reinterpret_cast<HWND>(SendTree(TVM_GETEDITCONTROL));
        // The old window procedure is kept in shared storage, so the lambda can reach it even
        // though it is assigned only after subclassing returns.
        if (edit) {
            // The tree's key events see the editor's keys.
            auto previous = std::make_shared<TWndMethod>();
            *previous = SubclassTreeEdit(edit, [this, previous](TMessage& Edit) {
                // The handlers may change the key, and a key set to 0 is swallowed and not passed
                // on.
                if (Edit.Msg == WM_KEYDOWN || Edit.Msg == WM_SYSKEYDOWN) {
                    auto key = static_cast<uint16_t>(Edit.WParam);
                    if (OnKeyDown)
                        OnKeyDown(this, key, KeyDataToShiftState(Edit.LParam));
                    Edit.WParam = key;
                    if (key == 0)
                        return;
                } else if (Edit.Msg == WM_CHAR) {
                    auto key = static_cast<char>(Edit.WParam);
                    if (OnKeyPress)
                        OnKeyPress(this, key);
                    Edit.WParam = static_cast<uint8_t>(key);
                    if (key == 0)
                        return;
                }
                if (*previous)
                    (*previous)(Edit);
            });
            SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(node->FText.c_str()));
            if (node->HasOwnFont())
                SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(node->FFont.get()), 0);
        }
        break;
    }
    case TVN_ENDLABELEDIT: {
        auto* info = reinterpret_cast<TTVDispInfo*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(info->item.lParam);
        // A null pszText ends the edit without storing anything.
        if (!node || !info->item.pszText)
            break;
        // The length is bounded by cchTextMax, and OnEdited may change the text before it is
        // stored.
        std::string text(info->item.pszText, strnlen(info->item.pszText, std::max(info->item.cchTextMax, 0)));
        if (OnEdited)
            OnEdited(this, node, text);
        node->SetText(text);
        break;
    }
    case TVN_DELETEITEM: {
        auto* nm = reinterpret_cast<TNMTreeView*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(nm->itemOld.lParam);
        if (!node)
            break;
        // The handle is cleared first, and the pending change is cancelled, because it may point
        // at the node.
        node->FItemId = nullptr;
        StopTimer(FChangeTimer);
        // The store deletes its nodes itself; an item that went on its own takes its node along.
        if (FNativeDeleting == 0 && node->FOwner == FTreeNodes.get())
            FTreeNodes->FreeSubtree(node);
        break;
    }
    case TVN_BEGINDRAG:
    case TVN_BEGINRDRAG: {
        auto* nm = reinterpret_cast<TNMTreeView*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(nm->itemNew.lParam);
        // Only a left drag starts a drag, and only with FAutoDrag. A right drag is ignored.
        if (node && FAutoDrag && header->code == TVN_BEGINDRAG) {
            SetSelected(node);
            BeginDrag(node);
        }
        break;
    }
    case TVN_SINGLEEXPAND: {
        auto* nm = reinterpret_cast<TNMTreeView*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(nm->itemNew.lParam);
        bool allowCollapse = true;
        if (node && OnSingleExpanded)
            OnSingleExpanded(this, node, allowCollapse);
        // When the handler clears allowCollapse, TVNRET_SKIPOLD keeps the previously expanded item
        // open.
        Message.Result = allowCollapse ? TVNRET_DEFAULT : TVNRET_SKIPOLD;
        break;
    }
    case TVN_GETINFOTIP: {
        auto* tip = reinterpret_cast<TNMTVGetInfoTip*>(Message.LParam);
        TTreeExNode* node = NodeFromParam(tip->lParam);
        if (!node || !tip->pszText || tip->cchTextMax <= 0)
            break;
        // Without OnHint, or with an empty hint, the tip is empty. A longer hint is cut to the
        // buffer.
        std::string hint;
        if (OnHint)
            OnHint(this, node, hint);
        const size_t count = std::min(hint.size(), static_cast<size_t>(tip->cchTextMax - 1));
        std::memcpy(tip->pszText, hint.data(), count);
        tip->pszText[count] = '\0';
        break;
    }
    case NM_SETFOCUS:
    case NM_KILLFOCUS:
        // Selection colours depend on focus, so the control repaints. The anchor is seeded from
        // the caret.
        Invalidate();
        if (!FAnchor)
            FAnchor = FCaret;
        break;
    case NM_RCLICK:
        // Right-click selection clears the others only when the clicked node was not yet selected.
        if (FOptions.Contains(toRightClickSelect)) {
            TTreeExNode* node = GetNodeAt(FLastMouse.X, FLastMouse.Y);
            if (node) {
                if (!node->GetSelected())
                    ClearSelection(true);
                SetSelected(node);
            }
        }
        break;
    case NM_CUSTOMDRAW:
        CustomDraw(Message);
        break;
    default:
        break;
    }
}

void TCustomTreeEx::CustomDraw(TMessage& Message)
{
    auto* draw = reinterpret_cast<TNMTVCustomDraw*>(Message.LParam);
    TCanvas* canvas = draw->nmcd.hdc;
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // While the store is clearing, nothing is painted.
        if (FTreeNodes->Clearing()) {
            Message.Result = CDRF_SKIPDEFAULT;
            return;
        }
        if (OnBeforePaint)
            OnBeforePaint(this, canvas);
        Message.Result = CDRF_NOTIFYITEMDRAW;
        // Post-paint is asked for the rubber band and OnAfterPaint. Item notifications are always
        // asked for.
        if (OnAfterPaint || FRubberBand)
            Message.Result |= CDRF_NOTIFYPOSTPAINT;
        return;
    case CDDS_ITEMPREPAINT: {
        TTreeExNode* node = NodeFromParam(draw->nmcd.lItemlParam);
        if (!node)
            return;
        const uint32_t state = draw->nmcd.uItemState;
        if (OnBeforeItemPaint) {
            bool defaultDraw = true;
            OnBeforeItemPaint(this, node, state, canvas, defaultDraw);
            if (!defaultDraw) {
                Message.Result = CDRF_SKIPDEFAULT;
                return;
            }
        }
        // For a selected node, dragging takes precedence, then focus, then the unfocused colour.
        // An unselected node is drawn in the selected colour when it is the drop target, and
        // otherwise in its own colour or the control's.
        const bool drop = node == FDropTarget;
        const bool selected = (state & CDIS_SELECTED) && node->GetSelected();
        const bool focused = FNative && Focused();
        TColor back;
        if (selected && Dragging())
            back = drop ? FColorDropSelected : FColorSelected;
        else if (selected && focused) {
            // A parent-coloured node whose native background is the window colour is shown in the
            // control's colours.
            if (node->FParentColor && ColorToRGB(draw->clrTextBk) == ColorToRGB(clWindow)) {
                back = Color();
                draw->clrText = Font()->Color();
            } else {
                back = FColorSelected;
            }
        } else if (selected)
            back = FColorUnfocusedSelected;
        else if (drop)
            back = FColorSelected;
        else
            back = node->FParentColor ? Color() : node->FColor;
        draw->clrTextBk = back;
        // A node's own font is selected into the canvas, and its colour is used unless the node is
        // highlighted.
        if (node->HasOwnFont()) {
            canvas->SetFont(*node->FFont);
            if (!selected && !drop)
                draw->clrText = node->FFont->Color();
            Message.Result |= CDRF_NEWFONT;
        }
        if (OnAfterItemPaint)
            Message.Result |= CDRF_NOTIFYPOSTPAINT;
        return;
    }
    case CDDS_ITEMPOSTPAINT: {
        TTreeExNode* node = NodeFromParam(draw->nmcd.lItemlParam);
        if (node && OnAfterItemPaint)
            OnAfterItemPaint(this, node, draw->nmcd.uItemState, canvas);
        return;
    }
    case CDDS_POSTPAINT:
        // The band is drawn after the items, so it lies on top.
        if (FRubberBand)
            canvas->DrawFocusRect(RubberBandRect());
        if (OnAfterPaint)
            OnAfterPaint(this, canvas);
        return;
    default:
        return;
    }
}

// ----- Keyboard and mouse -----

void TCustomTreeEx::ShowHelp(TTreeExNode* Node)
{
    // The search walks up from the node until a handler gives a non-zero context, and 0 means no
    // help. Callers check that OnGetHelpContext is set.
    int32_t context = 0;
    for (TTreeExNode* node = Node; node && context == 0; node = node->GetParent())
        OnGetHelpContext(this, node, context);
    if (context != 0)
        Application->HelpContext(context);
}

bool TCustomTreeEx::MultiSelectKey(uint16_t& Key, TShiftState Shift)
{
    const bool shift = Shift.Contains(ssShift);
    TTreeExNode* target = nullptr;
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
        // Up or Down without Shift clears the selection and leaves the caret move to the view.
        if (!shift) {
            ClearSelection(true);
            return false;
        }
        target = Key == VK_UP ? FCaret->GetPrevVisible() : FCaret->GetNextVisible();
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        if (!shift)
            return false;
        // A page is the visible count minus one, at least 1. With 20 visible rows the caret moves
        // 19 nodes, stopping early at either end.
        const auto page = std::max<int32_t>(static_cast<int32_t>(SendTree(TVM_GETVISIBLECOUNT)) - 1, 1);
        target = FCaret;
        for (int32_t i = 0; i < page; ++i) {
            TTreeExNode* next = Key == VK_PRIOR ? target->GetPrevVisible() : target->GetNextVisible();
            if (!next)
                break;
            target = next;
        }
        break;
    }
    case VK_HOME:
        if (!shift)
            return false;
        target = FTreeNodes->GetFirstNode();
        break;
    case VK_END:
        if (!shift)
            return false;
        target = FCaret;
        // End walks to the last visible node, starting from the caret.
        while (TTreeExNode* next = target->GetNextVisible())
            target = next;
        break;
    // Space and F1 are consumed with or without Shift.
    case VK_SPACE:
        FCaret->ToggleCheck();
        Key = 0;
        return true;
    case VK_F1:
        if (OnGetHelpContext)
            ShowHelp(FCaret);
        Key = 0;
        return true;
    default:
        return false;
    }
    Key = 0;
    // A null target, such as Up on the first node, consumes the key without any change.
    if (!target)
        return true;
    TTreeExNode* anchor = FAnchor ? FAnchor : FCaret;
    // The caret moves quietly and then the range is reselected. The anchor stays, so the next
    // Shift key spans from the same node.
    ++FQuiet;
    if (FNative && target->FItemId)
        SendTree(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(target->FItemId));
    else
        FCaret = target;
    --FQuiet;
    SelectRange(anchor, target, false);
    FAnchor = anchor;
    return true;
}

void TCustomTreeEx::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Escape during a drag ends it without a drop and goes no further.
    if (Key == VK_ESCAPE && Dragging()) {
        EndDrag(false);
        Key = 0;
        return;
    }
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    // Return moves to the next visible node, or wraps to the first. The selection is cleared
    // before and after the move, so only the new caret stays selected.
    if (Key == VK_RETURN && FOptions.Contains(toWantReturn)) {
        TTreeExNode* next = FCaret ? FCaret->GetNextVisible() : nullptr;
        if (!next)
            next = FTreeNodes->GetFirstNode();
        if (next) {
            ClearSelection(true);
            SetSelected(next);
            ClearSelection(true);
        }
        Key = 0;
        return;
    }
    // Ctrl keys and the caret-less state go to the view unchanged.
    if (FOptions.Contains(toMultiSelect) && !Shift.Contains(ssCtrl) && FCaret)
        MultiSelectKey(Key, Shift);
}

void TCustomTreeEx::KeyPress(char& Key)
{
    // Characters from '1' up clear the multi-selection after the base handling. Space, control
    // characters and any other characters below '1' keep it.
    TWinControl::KeyPress(Key);
    // Typing searches for a node; the multi-selection does not go along.
    if (FOptions.Contains(toMultiSelect) && static_cast<uint8_t>(Key) >= '1')
        ClearSelection(true);
}

void TCustomTreeEx::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A left press takes the focus first, so the focus colours apply when the press is handled.
    if (Button == mbLeft && CanFocus() && !Focused())
        SetFocus();
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeEx::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (Dragging())
        DragMove(X, Y);
    else if (FRubberBand) {
        FRubberEnd = {X, Y};
        const TRect band = RubberBandRect();
        ++FBulk;
        // Only rows from the top item down to the bottom of the client area are tested.
        for (TTreeExNode* node = TopItem(); node; node = node->GetNextVisible()) {
            const TRect row = node->DisplayRect(false);
            if (row.Top >= ClientHeight())
                break;
            // A row that overlaps the band joins the selection. Others leave it, unless Ctrl keeps
            // the earlier selection.
            const bool inside = row.Bottom > band.Top && row.Top < band.Bottom;
            if (inside)
                SelectionJoin(node, false);
            else if (!Shift.Contains(ssCtrl))
                SelectionLeave(node, false);
        }
        --FBulk;
        // FBulk holds back the change report until the mouse comes up, and the band repaints on
        // each move.
        if (FOptions.Contains(toAutoScroll))
            CheckAutoScroll(X, Y);
        Invalidate();
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TCustomTreeEx::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) {
        // The pressed check is restored, and it toggles only when the button comes up over the
        // same node's state icon.
        if (TTreeExNode* node = FPressedStateNode) {
            FPressedStateNode = nullptr;
            node->SetStateImage(node->FStateIndex);
            if (GetNodeAt(X, Y) == node && GetHitTestInfoAt(X, Y).Contains(htOnStateIcon))
                node->ToggleCheck();
        }
        if (Dragging())
            EndDrag(true);
        // Ending the band stops auto-scroll and reports one change for the caret.
        if (FRubberBand) {
            FRubberBand = false;
            StopTimer(FScrollTimer);
            FScrollDirections = {};
            Invalidate();
            DelayedChange(FCaret);
        }
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TCustomTreeEx::DblClick()
{
    // With full-row selection and no single expand, a double click right of the label toggles the
    // node.
    if (FOptions.Contains(toFullRowSelect) && !FOptions.Contains(toSingleExpand)) {
        TTreeExNode* node = GetNodeAt(FLastMouse.X, FLastMouse.Y);
        if (node && GetHitTestInfoAt(FLastMouse.X, FLastMouse.Y).Contains(htOnRight))
            node->SetExpanded(!node->Expanded());
    }
    TWinControl::DblClick();
}

// ----- TTreeEx -----

void TTreeEx::DeclareProperties(TProperties<TTreeEx>& P)
{
    // Registers each published property with its getter, setter and default, and each event by
    // name. ItemHeight is read through TTreeEx::ItemHeightSetting, not through
    // TCustomTreeEx::ItemHeight.
    P.Set("Options", &TCustomTreeEx::Options, &TCustomTreeEx::SetOptions, TreeOptionNames)
        .Default(DefaultTreeOptions);
    P.Object("Images", &TCustomTreeEx::Images, &TCustomTreeEx::SetImages);
    P.Object("StateImages", &TCustomTreeEx::StateImages, &TCustomTreeEx::SetStateImages);
    P.Integer("Indent", &TCustomTreeEx::Indent, &TCustomTreeEx::SetIndent).Default(19);
    P.Integer("ItemHeight", &TTreeEx::ItemHeightSetting, &TCustomTreeEx::SetItemHeight).Default(0);
    P.Integer("ScrollTime", &TCustomTreeEx::ScrollTime, &TCustomTreeEx::SetScrollTime).Default(300);
    P.Integer("ChangeDelay", &TCustomTreeEx::ChangeDelay, &TCustomTreeEx::SetChangeDelay).Default(0);
    P.Enumeration("SortType", &TCustomTreeEx::SortType, &TCustomTreeEx::SetSortType, SortTypeNames)
        .Default(stNone);
    P.Enumeration("BorderStyle", &TCustomTreeEx::BorderStyle, &TCustomTreeEx::SetBorderStyle,
                  FormBorderStyleNames)
        .Default(bsSingle);
    P.Integer("ColorSelected", &TCustomTreeEx::ColorSelected, &TCustomTreeEx::SetColorSelected)
        .Type("TColor")
        .Default(clHighlight);
    P.Integer("ColorDropSelected", &TCustomTreeEx::ColorDropSelected, &TCustomTreeEx::SetColorDropSelected)
        .Type("TColor")
        .Default(clBtnFace);
    P.Integer("ColorUnfocusedSelected", &TCustomTreeEx::ColorUnfocusedSelected,
              &TCustomTreeEx::SetColorUnfocusedSelected)
        .Type("TColor")
        .Default(cl3DLight);
    P.Integer("InsertMarkColor", &TCustomTreeEx::InsertMarkColor, &TCustomTreeEx::SetInsertMarkColor)
        .Type("TColor")
        .Default(clBlack);
    P.Object("Items", &TCustomTreeEx::Items);
    P.Event("OnChange", &TCustomTreeEx::OnChange);
    P.Event("OnChanging", &TCustomTreeEx::OnChanging);
    P.Event("OnChecked", &TCustomTreeEx::OnChecked);
    P.Event("OnChecking", &TCustomTreeEx::OnChecking);
    P.Event("OnCollapsed", &TCustomTreeEx::OnCollapsed);
    P.Event("OnCollapsing", &TCustomTreeEx::OnCollapsing);
    P.Event("OnExpanded", &TCustomTreeEx::OnExpanded);
    P.Event("OnExpanding", &TCustomTreeEx::OnExpanding);
    P.Event("OnCompare", &TCustomTreeEx::OnCompare);
    P.Event("OnCreateNode", &TCustomTreeEx::OnCreateNode);
    P.Event("OnDeletion", &TCustomTreeEx::OnDeletion);
    P.Event("OnEdited", &TCustomTreeEx::OnEdited);
    P.Event("OnEditing", &TCustomTreeEx::OnEditing);
    P.Event("OnGetImageIndex", &TCustomTreeEx::OnGetImageIndex);
    P.Event("OnGetSelectedIndex", &TCustomTreeEx::OnGetSelectedIndex);
    P.Event("OnGetPopupMenu", &TCustomTreeEx::OnGetPopupMenu);
    P.Event("OnHint", &TCustomTreeEx::OnHint);
    P.Event("OnSingleExpanded", &TCustomTreeEx::OnSingleExpanded);
    P.Event("OnBeforePaint", &TCustomTreeEx::OnBeforePaint);
    P.Event("OnAfterPaint", &TCustomTreeEx::OnAfterPaint);
    P.Event("OnBeforeItemPaint", &TCustomTreeEx::OnBeforeItemPaint);
    P.Event("OnAfterItemPaint", &TCustomTreeEx::OnAfterItemPaint);
    P.Event("OnGetHelpContext", &TCustomTreeEx::OnGetHelpContext);
}
