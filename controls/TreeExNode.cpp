/*
 * Holds one node of the extended tree view: its text, images, colour, font, check state and links
 * to its parent and children. When a native window shows the node, changes are pushed to that
 * window. ShowingTree decides whether one does: the tree exists, the node has an item handle and
 * the window handle is allocated. Setters store the field first and then call ChangeItem, which
 * sends callback text and images so the window asks back for the current values. A node's check
 * type governs how its children's checks behave. SetCheckState applies a state downward through
 * ApplyCheckState, recomputes tri-state ancestors, then fires OnChecked for each changed node.
 * Top-level nodes hold the owner's root as FParent, but GetParent hides it.
 */
#include "controls/TreeExNode.h"

#include <algorithm>
#include <utility>

#include "controls/TreeEx.h"
#include "platform/base/Format.h"

// Computes the index from the parent type and state. Check boxes use 1 for unchecked and 2 for
// checked, and disabled adds 2. Radio buttons use 5 and 6, plus 2 when disabled. Example:
// ctRadioButton, csChecked, disabled gives 6 + 2 = 8.
int32_t CheckStateImage(uint8_t ParentType, uint8_t State, bool Enabled)
{
    switch (ParentType) {
    case ctCheckBox:
        // A plain check box shows a partly checked state as checked.
        return (State == csChecked || State == csPartlyChecked ? 2 : 1) + (Enabled ? 0 : 2);
    case ctTriStateCheckBox:
        // A partly checked tri-state child gets 4 whether it is enabled or not.
        if (State == csPartlyChecked)
            return 4;
        return (State == csChecked ? 2 : 1) + (Enabled ? 0 : 2);
    case ctRadioButton:
        return (State == csChecked ? 6 : 5) + (Enabled ? 0 : 2);
    default:
        // A parent showing no checks gives -1, which SetStateImage turns into mask 0, meaning no
        // state image.
        return -1;
    }
}

TTreeExNode::TTreeExNode(TTreeExNodes* Owner) : FOwner(Owner) {}

TTreeExNode::~TTreeExNode() = default;

TCustomTreeEx* TTreeExNode::TreeView() const
{
    return FOwner ? FOwner->Owner() : nullptr;
}

// The vector is its own queue: i walks forward while children are appended behind it, so the loop
// ends once the last appended node adds none. Example: A with children B and C, and B with child
// D, gives A, B, C, D.
std::vector<TTreeExNode*> TTreeExNode::BreadthFirst()
{
    std::vector<TTreeExNode*> order{this};
    for (size_t i = 0; i < order.size(); ++i)
        for (int32_t c = 0; c < order[i]->GetCount(); ++c)
            order.push_back(order[i]->FChildren.Items(c));
    return order;
}

// Children are pushed last to first so the first child is popped next, giving
// parent-before-children order. The same tree as above gives A, B, D, C.
std::vector<TTreeExNode*> TTreeExNode::DepthFirst()
{
    std::vector<TTreeExNode*> order;
    std::vector<TTreeExNode*> stack{this};
    while (!stack.empty()) {
        TTreeExNode* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        for (int32_t i = node->GetCount() - 1; i >= 0; --i)
            stack.push_back(node->FChildren.Items(i));
    }
    return order;
}

TCustomTreeEx* TTreeExNode::ShowingTree() const
{
    TCustomTreeEx* tree = TreeView();
    return tree && FItemId && tree->HandleAllocated() ? tree : nullptr;
}

// When the node is not shown, this returns without sending; the field the caller stored stays the
// value the node keeps.
void TTreeExNode::ChangeItem(uint32_t Mask, uint32_t State, uint32_t StateMask)
{
    TCustomTreeEx* tree = ShowingTree();
    if (!tree)
        return;
    TTVItem item;
    item.mask = Mask | TVIF_HANDLE;
    item.hItem = FItemId;
    // Text and images are marked as callbacks, so the window asks the tree for the node's current
    // fields instead of holding copies.
    item.pszText = LPSTR_TEXTCALLBACK;
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.state = State;
    item.stateMask = StateMask;
    tree->SendTree(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeExNode::Repaint() const
{
    if (TCustomTreeEx* tree = ShowingTree())
        tree->Invalidate();
}

// After storing the text, the siblings are resorted when the tree sorts by text (stText or
// stBoth).
void TTreeExNode::SetText(const std::string& Value)
{
    if (Value == FText)
        return;
    FText = Value;
    ChangeItem(TVIF_TEXT);
    TCustomTreeEx* tree = TreeView();
    if (tree && (tree->SortType() == stText || tree->SortType() == stBoth))
        ResortSiblings();
}

// A resort happens only when the tree sorts by data and OnCompare is assigned.
void TTreeExNode::SetData(intptr_t Value)
{
    if (Value == FData)
        return;
    FData = Value;
    TCustomTreeEx* tree = TreeView();
    if (tree && (tree->SortType() == stData || tree->SortType() == stBoth) && tree->OnCompare)
        ResortSiblings();
}

// Sorts the parent's children with the tree's CompareNodes under the current sort type. A
// top-level node still resorts among the top level, because its FParent is the owner's root.
void TTreeExNode::ResortSiblings()
{
    TCustomTreeEx* tree = TreeView();
    if (!tree || !FParent)
        return;
    const TSortType type = tree->SortType();
    tree->SortChildrenOf(
        FParent, [tree, type](TTreeExNode* A, TTreeExNode* B) { return tree->CompareNodes(A, B, type); },
        false);
}

void TTreeExNode::SetImageIndex(int32_t Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    ChangeItem(TVIF_IMAGE);
}

void TTreeExNode::SetSelectedIndex(int32_t Value)
{
    if (Value == FSelectedIndex)
        return;
    FSelectedIndex = Value;
    ChangeItem(TVIF_SELECTEDIMAGE);
}

void TTreeExNode::SetOverlayIndex(int32_t Value)
{
    if (Value == FOverlayIndex)
        return;
    FOverlayIndex = Value;
    // The window has four bits for the overlay: indexes beyond them show none.
    const int32_t mask = Value >= 0 && Value < 15 ? Value + 1 : 0;
    ChangeItem(TVIF_STATE, INDEXTOOVERLAYMASK(static_cast<uint32_t>(mask)), TVIS_OVERLAYMASK);
}

void TTreeExNode::SetStateIndex(int32_t Value)
{
    if (Value == FStateIndex)
        return;
    FStateIndex = Value;
    SetStateImage(Value);
}

// Indexes 1 to 15 pass unchanged; 0, negatives and 16 or more give mask 0, which clears the state
// image.
void TTreeExNode::SetStateImage(int32_t Index)
{
    const int32_t mask = Index > 0 && Index < 16 ? Index : 0;
    ChangeItem(TVIF_STATE, INDEXTOSTATEIMAGEMASK(static_cast<uint32_t>(mask)), TVIS_STATEIMAGEMASK);
}

// While shown, the field is left for the window's notification. Otherwise the value is stored
// directly, except that a childless node is never stored as expanded.
void TTreeExNode::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    if (TCustomTreeEx* tree = ShowingTree()) {
        // The window tells the change back (TVN_ITEMEXPANDED), which sets the field.
        tree->SendTree(TVM_EXPAND, Value ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItemId));
        return;
    }
    if (Value && !HasChildren())
        return;
    FExpanded = Value;
}

// With Recurse, an explicit stack expands each parent before its children, in the order the tree
// shows them.
void TTreeExNode::Expand(bool Recurse)
{
    if (!Recurse) {
        SetExpanded(true);
        return;
    }
    std::vector<TTreeExNode*> pending{this};
    while (!pending.empty()) {
        TTreeExNode* node = pending.back();
        pending.pop_back();
        node->SetExpanded(true);
        for (int32_t i = node->GetCount() - 1; i >= 0; --i)
            pending.push_back(node->FChildren.Items(i));
    }
}

void TTreeExNode::Collapse(bool Recurse)
{
    if (!Recurse) {
        SetExpanded(false);
        return;
    }
    // The deepest first, so that collapsing does not hide what is still to collapse.
    const std::vector<TTreeExNode*> order = BreadthFirst();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        (*it)->SetExpanded(false);
}

void TTreeExNode::SetParentColor(bool Value)
{
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    Repaint();
}

void TTreeExNode::SetColor(TColor Value)
{
    // When the node still follows the parent colour, even an equal value goes through, so setting
    // it detaches the node from the parent colour.
    if (Value == FColor && !FParentColor)
        return;
    FColor = Value;
    FParentColor = false;
    Repaint();
}

void TTreeExNode::SetParentFont(bool Value)
{
    if (Value == FParentFont)
        return;
    FParentFont = Value;
    Repaint();
}

// The font is created on first access as a copy of the tree's font. Any later change to it,
// including SetFont's Assign, runs FontChanged, which clears FParentFont.
TFont* TTreeExNode::GetFont()
{
    if (!FFont) {
        FFont = std::make_unique<TFont>();
        if (TCustomTreeEx* tree = TreeView())
            FFont->Assign(tree->Font());
        // The handler is installed after the initial copy, so that copy does not mark the font as
        // the node's own.
        FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
    }
    return FFont.get();
}

void TTreeExNode::SetFont(TFont* Value)
{
    GetFont()->Assign(Value);
}

void TTreeExNode::FontChanged(TObject*)
{
    FParentFont = false;
    Repaint();
}

// A node's check behaviour comes from its parent's FCheckType. For top-level nodes that parent is
// the owner's root.
uint8_t TTreeExNode::ParentCheckType() const
{
    return FParent ? FParent->FCheckType : ctNone;
}

// A disabled node ignores the call, and the tree's CanCheck can veto it. Otherwise the state is
// applied downward, ancestors are updated, and OnChecked runs only after every state is settled.
void TTreeExNode::SetCheckState(uint8_t Value)
{
    TCustomTreeEx* tree = TreeView();
    if (!FEnabled)
        return;
    if (tree && !tree->CanCheck(this, Value))
        return;
    std::vector<TTreeExNode*> changed;
    ApplyCheckState(Value, changed);
    // A tri-state node with tri-state children shows what its children show, up the tree.
    for (TTreeExNode* parent = FParent; parent && parent->FParent; parent = parent->FParent) {
        if (parent->ParentCheckType() != ctTriStateCheckBox || parent->FCheckType != ctTriStateCheckBox)
            break;
        int32_t checked = 0;
        // Partly checked children count as checked in the tally. Example: checked, partly checked
        // and unchecked give 2 of 3, so partly checked. Two partly checked children give 2 of 2,
        // so checked.
        for (int32_t i = 0; i < parent->GetCount(); ++i) {
            const uint8_t state = parent->FChildren.Items(i)->FCheckState;
            if (state == csChecked || state == csPartlyChecked)
                ++checked;
        }
        const int32_t count = parent->GetCount();
        const uint8_t state = checked == 0 ? csUnchecked : (checked == count ? csChecked : csPartlyChecked);
        if (state == parent->FCheckState)
            break;
        parent->FCheckState = state;
        if (tree && tree->Options().Contains(toCheckSupport))
            parent->SetStateIndex(CheckStateImage(ctTriStateCheckBox, parent->FCheckState, parent->FEnabled));
        changed.push_back(parent);
    }
    if (tree && tree->OnChecked)
        for (TTreeExNode* node : changed)
            tree->OnChecked(tree, node);
}

// An explicit stack of node and value pairs carries the state down branches. The starting node
// skips the enabled and CanCheck tests, because SetCheckState already made them.
void TTreeExNode::ApplyCheckState(uint8_t Value, std::vector<TTreeExNode*>& Changed)
{
    TCustomTreeEx* tree = TreeView();
    const bool images = tree && tree->Options().Contains(toCheckSupport);
    // Without recursion: passing a state down visits whole branches.
    std::vector<std::pair<TTreeExNode*, uint8_t>> pending{{this, Value}};
    while (!pending.empty()) {
        auto [node, value] = pending.back();
        pending.pop_back();
        if (node != this) {
            if (!node->FEnabled)
                continue;
            if (tree && !tree->CanCheck(node, value))
                continue;
        }
        const uint8_t parentType = node->ParentCheckType();
        switch (parentType) {
        case ctCheckBox:
            node->FCheckState = (value == csChecked || value == csPartlyChecked) ? csChecked : csUnchecked;
            break;
        case ctTriStateCheckBox:
            // A full check or uncheck is passed to the children only when this node's own type
            // shows check boxes; a partly checked state stays at this node.
            node->FCheckState = value;
            if ((value == csChecked || value == csUnchecked) &&
                (node->FCheckType == ctCheckBox || node->FCheckType == ctTriStateCheckBox))
                for (int32_t i = node->GetCount() - 1; i >= 0; --i)
                    pending.emplace_back(node->FChildren.Items(i), value);
            break;
        case ctRadioButton:
            // FParent is non-null here, since ParentCheckType returns ctRadioButton only when a
            // parent exists.
            if (value == csChecked || value == csPartlyChecked) {
                node->FCheckState = csChecked;
                TTreeExNode* parent = node->FParent;
                for (int32_t i = 0; i < parent->GetCount(); ++i) {
                    TTreeExNode* sibling = parent->FChildren.Items(i);
                    // Siblings that are already unchecked are skipped, so only the previously
                    // checked sibling is reported as changed.
                    if (sibling == node || sibling->FCheckState == csUnchecked)
                        continue;
                    sibling->FCheckState = csUnchecked;
                    if (images)
                        sibling->SetStateIndex(
                            CheckStateImage(ctRadioButton, csUnchecked, sibling->FEnabled));
                    Changed.push_back(sibling);
                }
            } else {
                node->FCheckState = csUnchecked;
            }
            break;
        default:
            node->FCheckState = value;
            break;
        }
        if (images && parentType != ctNone)
            node->SetStateIndex(CheckStateImage(parentType, node->FCheckState, node->FEnabled));
        Changed.push_back(node);
    }
}

// A tri-state check cycles unchecked, partly checked, checked, then unchecked. A partly checked
// plain check box becomes checked. A radio button is always set to checked.
void TTreeExNode::ToggleCheck()
{
    switch (ParentCheckType()) {
    case ctCheckBox:
        SetCheckState(FCheckState == csChecked ? csUnchecked : csChecked);
        break;
    case ctTriStateCheckBox:
        if (FCheckState == csChecked)
            SetCheckState(csUnchecked);
        else if (FCheckState == csPartlyChecked)
            SetCheckState(csChecked);
        else
            SetCheckState(csPartlyChecked);
        break;
    case ctRadioButton:
        SetCheckState(csChecked);
        break;
    default:
        break;
    }
}

// Resets the children's states to fit the new type. A node that becomes tri-state and has a parent
// is itself reset to unchecked.
void TTreeExNode::SetCheckType(uint8_t Value)
{
    if (Value == FCheckType)
        return;
    FCheckType = Value;
    TCustomTreeEx* tree = TreeView();
    const bool images = tree && tree->Options().Contains(toCheckSupport);
    if (Value == ctTriStateCheckBox && FParent) {
        FCheckState = csUnchecked;
        if (images && ParentCheckType() != ctNone)
            SetStateIndex(CheckStateImage(ParentCheckType(), FCheckState, FEnabled));
    }
    bool radioOn = false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        TTreeExNode* child = FChildren.Items(i);
        switch (Value) {
        case ctNone:
            if (images)
                child->SetStateIndex(-1);
            break;
        case ctCheckBox:
            if (child->FCheckState == csPartlyChecked)
                child->FCheckState = csChecked;
            else if (child->FCheckState != csChecked)
                child->FCheckState = csUnchecked;
            break;
        case ctTriStateCheckBox:
            child->FCheckState = csUnchecked;
            break;
        case ctRadioButton:
            // The first enabled child is checked and the rest unchecked. Example: disabled,
            // enabled, enabled gives unchecked, checked, unchecked.
            child->FCheckState = (!radioOn && child->FEnabled) ? csChecked : csUnchecked;
            radioOn = radioOn || child->FCheckState == csChecked;
            break;
        default:
            break;
        }
        if (images && Value != ctNone)
            child->SetStateIndex(CheckStateImage(Value, child->FCheckState, child->FEnabled));
    }
}

// The state image is refreshed because the disabled variants are offset by 2.
void TTreeExNode::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    TCustomTreeEx* tree = TreeView();
    if (tree && tree->Options().Contains(toCheckSupport) && ParentCheckType() != ctNone)
        SetStateIndex(CheckStateImage(ParentCheckType(), FCheckState, FEnabled));
}

// The owner's root is hidden, so a top-level node reports nullptr even though FParent holds the
// root.
TTreeExNode* TTreeExNode::GetParent() const
{
    if (!FParent || (FOwner && FParent == FOwner->FRoot.get()))
        return nullptr;
    return FParent;
}

TTreeExNode* TTreeExNode::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= FChildren.Count())
        throw ETreeExError(Format(ResourceStrings::SListIndexError, {Index}));
    return FChildren.Items(Index);
}

// Returns -1 for a node without a parent.
int32_t TTreeExNode::Index() const
{
    return FParent ? FParent->FChildren.IndexOf(this) : -1;
}

// Returns the position in the owner's FlatList, or -1 without an owner.
int32_t TTreeExNode::GetAbsoluteIndex() const
{
    if (!FOwner)
        return -1;
    return FOwner->FlatList().IndexOf(this);
}

// Counts ancestors through GetParent, so top-level nodes are at level 0.
int32_t TTreeExNode::Level() const
{
    int32_t level = 0;
    for (const TTreeExNode* p = GetParent(); p; p = p->GetParent())
        ++level;
    return level;
}

// Walks FParent, so the owner's root counts as an ancestor; the node itself does not.
bool TTreeExNode::HasAsParent(const TTreeExNode* Node) const
{
    if (!Node)
        return false;
    for (const TTreeExNode* p = FParent; p; p = p->FParent)
        if (p == Node)
            return true;
    return false;
}

bool TTreeExNode::IsFirstNode() const
{
    return !GetParent() && Index() == 0;
}

TTreeExNode* TTreeExNode::GetFirstChild() const
{
    return FChildren.Count() ? FChildren.Items(0) : nullptr;
}

TTreeExNode* TTreeExNode::GetLastChild() const
{
    return FChildren.Count() ? FChildren.Last() : nullptr;
}

TTreeExNode* TTreeExNode::GetNextSibling() const
{
    if (!FParent)
        return nullptr;
    const int32_t index = FParent->FChildren.IndexOf(this);
    return index + 1 < FParent->FChildren.Count() ? FParent->FChildren.Items(index + 1) : nullptr;
}

TTreeExNode* TTreeExNode::GetPrevSibling() const
{
    if (!FParent)
        return nullptr;
    const int32_t index = FParent->FChildren.IndexOf(this);
    return index > 0 ? FParent->FChildren.Items(index - 1) : nullptr;
}

// The climb goes through GetParent, so it stops at the top level. A top-level node still finds its
// next sibling, because GetNextSibling uses FParent, which is the root.
TTreeExNode* TTreeExNode::GetNext() const
{
    if (HasChildren())
        return GetFirstChild();
    for (const TTreeExNode* node = this; node; node = node->GetParent())
        if (TTreeExNode* next = node->GetNextSibling())
            return next;
    return nullptr;
}

// Returns the deepest last descendant of the previous sibling, else the parent, which is nullptr
// for the first top-level node.
TTreeExNode* TTreeExNode::GetPrev() const
{
    TTreeExNode* prev = GetPrevSibling();
    if (!prev)
        return GetParent();
    while (prev->HasChildren())
        prev = prev->GetLastChild();
    return prev;
}

// True when every ancestor is expanded; scrolling in the window is not considered.
bool TTreeExNode::IsVisible() const
{
    for (const TTreeExNode* p = GetParent(); p; p = p->GetParent())
        if (!p->FExpanded)
            return false;
    return true;
}

// A hidden node gives nullptr. A collapsed node's children are skipped.
TTreeExNode* TTreeExNode::GetNextVisible() const
{
    if (!IsVisible())
        return nullptr;
    if (FExpanded && HasChildren())
        return GetFirstChild();
    for (const TTreeExNode* node = this; node; node = node->GetParent())
        if (TTreeExNode* next = node->GetNextSibling())
            return next;
    return nullptr;
}

TTreeExNode* TTreeExNode::GetPrevVisible() const
{
    if (!IsVisible())
        return nullptr;
    TTreeExNode* prev = GetPrevSibling();
    if (!prev)
        return GetParent();
    while (prev->FExpanded && prev->HasChildren())
        prev = prev->GetLastChild();
    return prev;
}

// Selection means membership in the owner's FSelection list.
bool TTreeExNode::GetSelected() const
{
    return FOwner && FOwner->FSelection.IndexOf(this) >= 0;
}

void TTreeExNode::SetSelected(bool Value)
{
    TCustomTreeEx* tree = TreeView();
    if (!tree)
        return;
    // Deselecting the tree's current selection clears it; any other node is removed with
    // UnselectNode.
    if (Value)
        tree->SetSelected(this);
    else if (tree->GetSelected() == this)
        tree->SetSelected(nullptr);
    else
        tree->UnselectNode(this);
}

bool TTreeExNode::Focused() const
{
    TCustomTreeEx* tree = TreeView();
    return tree && tree->GetSelected() == this && tree->Focused();
}

bool TTreeExNode::DropTarget() const
{
    TCustomTreeEx* tree = TreeView();
    return tree && tree->DropTarget() == this;
}

void TTreeExNode::Delete()
{
    if (FOwner)
        FOwner->Delete(this);
}

// The loop relies on each Delete removing the last child from FChildren. BeginUpdate and EndUpdate
// bracket the whole run.
void TTreeExNode::DeleteChildren()
{
    if (!FOwner)
        return;
    FOwner->BeginUpdate();
    while (HasChildren())
        FOwner->Delete(FChildren.Last());
    FOwner->EndUpdate();
}

void TTreeExNode::MakeVisible()
{
    // With a window, TVM_ENSUREVISIBLE does the work. Without one, every ancestor is stored as
    // expanded.
    if (TCustomTreeEx* tree = ShowingTree())
        tree->SendTree(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItemId));
    else
        for (TTreeExNode* p = GetParent(); p; p = p->GetParent())
            p->SetExpanded(true);
}

bool TTreeExNode::EditText()
{
    TCustomTreeEx* tree = ShowingTree();
    // True only when the window started the label edit.
    return tree && tree->SendTree(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(FItemId)) != 0;
}

void TTreeExNode::EndEdit(bool Cancel)
{
    TCustomTreeEx* tree = TreeView();
    // Needs only the tree's handle, not this node being shown; wParam 1 cancels the edit.
    if (tree && tree->HandleAllocated())
        tree->SendTree(TVM_ENDEDITLABELNOW, Cancel ? 1 : 0, 0);
}

TRect TTreeExNode::DisplayRect(bool TextOnly) const
{
    TCustomTreeEx* tree = ShowingTree();
    TTVItemRect rect;
    rect.hItem = FItemId;
    // wParam 1 asks for the label's rectangle only. A failed request or an unshown node gives an
    // empty rectangle.
    if (tree && tree->SendTree(TVM_GETITEMRECT, TextOnly ? 1 : 0, reinterpret_cast<LPARAM>(&rect)) != 0)
        return rect.rc;
    return TRect{};
}

// Sorts this node's children. With stNone it falls back to sorting by text.
bool TTreeExNode::AlphaSort()
{
    TCustomTreeEx* tree = TreeView();
    if (!tree)
        return false;
    const TSortType type = tree->SortType() == stNone ? stText : tree->SortType();
    tree->SortChildrenOf(
        this, [tree, type](TTreeExNode* A, TTreeExNode* B) { return tree->CompareNodes(A, B, type); }, false);
    return true;
}

bool TTreeExNode::CustomSort(const TTreeNodeCompare& Compare)
{
    TCustomTreeEx* tree = TreeView();
    if (!tree || !Compare)
        return false;
    tree->SortChildrenOf(this, Compare, false);
    return true;
}

// With no Destination, the owner's root stands in for it. naAdd and naAddChild append at the top
// level, the First modes insert at 0, and naInsert appends.
void TTreeExNode::MoveTo(TTreeExNode* Destination, TNodeAttachMode Mode)
{
    TCustomTreeEx* tree = TreeView();
    if (!FOwner || !FParent)
        return;
    // Into another tree, onto itself or into its own branch: the node stays where it is.
    if (Destination &&
        (Destination->FOwner != FOwner || Destination == this || Destination->HasAsParent(this)))
        return;
    TTreeExNode* root = FOwner->FRoot.get();
    TTreeExNode* parent = nullptr;
    int32_t index = 0;
    switch (Mode) {
    case naAdd:
    case naAddFirst:
        parent = Destination ? Destination->FParent : root;
        index = Mode == naAdd ? -1 : 0;
        break;
    case naAddChild:
    case naAddChildFirst:
        parent = Destination ? Destination : root;
        index = Mode == naAddChild ? -1 : 0;
        break;
    case naInsert:
        parent = Destination ? Destination->FParent : root;
        // The index is taken before the node is removed; the step below corrects it.
        index = Destination ? Destination->Index() : -1;
        break;
    }
    TTreeExNode* oldParent = FParent;
    const bool window = tree && tree->HandleAllocated() && tree->FNative;
    // FQuiet stays raised for the whole move and is lowered on both the normal and the exception
    // path. The caret is saved to restore it afterwards.
    if (tree)
        ++tree->FQuiet;
    TTreeExNode* caret = tree ? tree->FCaret : nullptr;
    try {
        if (window && FItemId) {
            ++tree->FNativeDeleting;
            tree->SendTree(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FItemId));
            --tree->FNativeDeleting;
        }
        const int32_t oldIndex = oldParent->FChildren.IndexOf(this);
        oldParent->FChildren.Delete(oldIndex);
        // An old parent left without children is stored as collapsed, unless it is the root.
        if (!oldParent->HasChildren() && oldParent != root)
            oldParent->FExpanded = false;
        // Example: children A, B, C, D, with A at 0 inserted before D at 3. Removing A shifts D to
        // 2, so 3 becomes 2.
        if (parent == oldParent && Mode == naInsert && index > oldIndex)
            --index;
        // An index of -1, or one past the end, appends the node.
        if (index < 0 || index > parent->FChildren.Count())
            parent->FChildren.Add(this);
        else
            parent->FChildren.Insert(index, this);
        FParent = parent;
        FOwner->InvalidateFlatList();
        if (window) {
            const int32_t at = parent->FChildren.IndexOf(this);
            // The native subtree is inserted after the previous sibling's item, or first when the
            // node is now first.
            HTREEITEM after = at == 0 ? TVI_FIRST : parent->FChildren.Items(at - 1)->FItemId;
            tree->InsertNativeSubtree(this, after);
            // If the saved caret lies in the moved branch and has an item again, it is reselected
            // in the window; FCaret is restored either way.
            if (caret && (caret == this || caret->HasAsParent(this)) && caret->FItemId)
                tree->SendTree(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(caret->FItemId));
            tree->FCaret = caret;
        }
    } catch (...) {
        if (tree)
            --tree->FQuiet;
        throw;
    }
    if (tree)
        --tree->FQuiet;
}

// Text and images go through their setters, so the window and sorting follow. Check fields are
// copied directly, with no state image update and no OnChecked.
void TTreeExNode::Assign(TPersistent* Source)
{
    auto* node = dynamic_cast<TTreeExNode*>(Source);
    if (!node) {
        TPersistent::Assign(Source);
        return;
    }
    SetText(node->FText);
    SetData(node->FData);
    SetImageIndex(node->FImageIndex);
    SetSelectedIndex(node->FSelectedIndex);
    SetStateIndex(node->FStateIndex);
    SetOverlayIndex(node->FOverlayIndex);
    FCheckState = node->FCheckState;
    FCheckType = node->FCheckType;
    FEnabled = node->FEnabled;
    FTag = node->FTag;
    FColor = node->FColor;
    FParentColor = node->FParentColor;
    if (node->FFont)
        GetFont()->Assign(node->FFont.get());
    // This is set after the font copy, because that copy's OnChange clears FParentFont.
    FParentFont = node->FParentFont;
    Repaint();
}

// Integral is read from the window only while the node is shown; otherwise it is 0. Selection is
// not written at design time.
void TTreeExNode::WriteData(TTreeExNodeInfo& Info) const
{
    TCustomTreeEx* tree = TreeView();
    Info.ImageIndex = FImageIndex;
    Info.SelectedIndex = FSelectedIndex;
    Info.StateIndex = FStateIndex;
    Info.OverlayIndex = FOverlayIndex;
    Info.Integral = 0;
    if (TCustomTreeEx* showing = ShowingTree()) {
        TTVItem item;
        item.mask = TVIF_HANDLE | TVIF_INTEGRAL;
        item.hItem = FItemId;
        if (showing->SendTree(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) != 0)
            Info.Integral = item.iIntegral;
    }
    Info.CheckState = FCheckState;
    Info.CheckType = FCheckType;
    Info.Enabled = FEnabled;
    Info.Expanded = FExpanded;
    Info.Selected = GetSelected() && !(tree && tree->ComponentState().Contains(csDesigning));
    // The stream keeps 32 bits of Data.
    Info.Data = static_cast<int32_t>(FData);
    Info.Count = GetCount();
    Info.Color = FColor;
    Info.ParentColor = FParentColor;
    // A node with no font object writes ParentFont as true, so font fields are written only for a
    // font that exists.
    Info.ParentFont = FParentFont || !FFont;
    if (!Info.ParentFont) {
        Info.FontHeight = FFont->Height();
        Info.FontPitch = static_cast<uint8_t>(FFont->Pitch());
        Info.FontStyle = static_cast<uint8_t>(FFont->Style().Mask());
        Info.FontName = FFont->Name();
        Info.FontColor = FFont->Color();
    }
    Info.Text = FText;
}

// Check type, state and enabled are set directly. A selected record is added to the owner's
// selection and to the window. Integral is sent only when it is at least 1 and the node is shown.
void TTreeExNode::ReadData(const TTreeExNodeInfo& Info)
{
    SetText(Info.Text);
    SetImageIndex(Info.ImageIndex);
    SetSelectedIndex(Info.SelectedIndex);
    SetStateIndex(Info.StateIndex);
    FCheckType = Info.CheckType;
    FCheckState = Info.CheckState;
    FEnabled = Info.Enabled;
    if (Info.Selected && FOwner) {
        FOwner->SelectionAdd(this);
        if (TCustomTreeEx* tree = TreeView())
            tree->SetNativeSelected(this, true);
    }
    SetOverlayIndex(Info.OverlayIndex);
    TCustomTreeEx* tree = ShowingTree();
    if (Info.Integral >= 1 && tree) {
        TTVItem item;
        item.mask = TVIF_HANDLE | TVIF_INTEGRAL;
        item.hItem = FItemId;
        item.iIntegral = Info.Integral;
        tree->SendTree(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    SetData(Info.Data);
    FParentColor = Info.ParentColor;
    // The colour is read only when the record has its own colour.
    if (!Info.ParentColor)
        FColor = Info.Color;
    if (!Info.ParentFont) {
        TFont* font = GetFont();
        font->SetHeight(Info.FontHeight);
        font->SetName(Info.FontName);
        // std::min caps the stored pitch byte at fpFixed.
        font->SetPitch(static_cast<TFontPitch>(std::min<uint8_t>(Info.FontPitch, fpFixed)));
        font->SetStyle(TFontStyles::FromMask(Info.FontStyle));
        font->SetColor(Info.FontColor);
        // The font setters above already run FontChanged; this states the result outright.
        FParentFont = false;
    } else {
        FParentFont = true;
    }
}
