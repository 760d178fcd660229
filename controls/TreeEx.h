#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/TreeNodeList.h"
#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/ImageList.h"
#include "platform/base/EnumSet.h"
#include "platform/ui/Form.h"
#include "platform/ui/SortType.h"
#include "platform/ui/TreeViewMessages.h"
#include "platform/ui/WinControl.h"

class TCustomTreeEx;
class TTreeExNode;
class TTreeExNodes;
class TNativeTreeView;
class TPopupMenu;

QVX_DECLARE_EXCEPTION(ETreeExError, Exception);

namespace ResourceStrings {
inline constexpr const char* SInsertError = "Unable to insert an item";
inline constexpr const char* STreeDataError = "Invalid tree data: %s";
} // namespace ResourceStrings

enum TTreeOption {
    toAutoExpand,
    toAutoScroll,
    toCheckSupport,
    toNoEraseBkgnd,
    toEvenHeight,
    toFullRowSelect,
    toHideSelection,
    toHotTrack,
    toInfoTip,
    toLevelSelectConstraint,
    toMultiSelect,
    toNoScroll,
    toReadOnly,
    toRightClickSelect,
    toToolTips,
    toShowButtons,
    toShowLines,
    toShowRoot,
    toSingleExpand,
    toWantReturn
};
using TTreeOptions = TEnumSet<TTreeOption>;
inline const TEnumNames<TTreeOption> TreeOptionNames{
    "TTreeOption",
    {"toAutoExpand",    "toAutoScroll",    "toCheckSupport", "toNoEraseBkgnd",     "toEvenHeight",
     "toFullRowSelect", "toHideSelection", "toHotTrack",     "toInfoTip",          "toLevelSelectConstraint",
     "toMultiSelect",   "toNoScroll",      "toReadOnly",     "toRightClickSelect", "toToolTips",
     "toShowButtons",   "toShowLines",     "toShowRoot",     "toSingleExpand",     "toWantReturn"}};
inline constexpr TTreeOptions DefaultTreeOptions{toAutoExpand,    toAutoScroll,       toEvenHeight,
                                                 toHideSelection, toRightClickSelect, toShowButtons,
                                                 toShowLines,     toShowRoot};


// Where MoveTo puts a node: as the last or first sibling of the destination, as its last or first
// child, or just before it.
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

// What a node's children show: nothing, check boxes, tri-state check boxes or radio buttons.
inline constexpr uint8_t ctNone = 0;
inline constexpr uint8_t ctCheckBox = 1;
inline constexpr uint8_t ctTriStateCheckBox = 2;
inline constexpr uint8_t ctRadioButton = 3;
// Check states: 2 can be stored but the control never sets it.
inline constexpr uint8_t csUnchecked = 0;
inline constexpr uint8_t csChecked = 1;
inline constexpr uint8_t csPartlyChecked = 3;

// Where a point lies on the tree (GetHitTestInfoAt).
enum THitTest {
    htAbove,
    htBelow,
    htNowhere,
    htOnItem,
    htOnButton,
    htOnIcon,
    htOnIndent,
    htOnLabel,
    htOnRight,
    htOnStateIcon,
    htToLeft,
    htToRight
};
using THitTests = TEnumSet<THitTest>;

// The record of one node in the "Data" stream.
struct TTreeExNodeInfo {
    int32_t ImageIndex = -1;
    int32_t SelectedIndex = -1;
    int32_t StateIndex = -1;
    int32_t OverlayIndex = -1;
    int32_t Integral = 0;
    uint8_t CheckState = 0;
    uint8_t CheckType = 0;
    bool Enabled = true;
    bool Expanded = false;
    bool Selected = false;
    int32_t Data = 0;
    int32_t Count = 0;
    TColor Color = clWindow;
    bool ParentColor = true;
    bool ParentFont = true;
    int32_t FontHeight = 0;
    uint8_t FontPitch = 0;
    uint8_t FontStyle = 0;
    std::string FontName;
    TColor FontColor = 0;
    std::string Text;
};

// The largest node record: 88 bytes and a text of 255.
inline constexpr int32_t TreeNodeRecordFixed = 88;
inline constexpr int32_t TreeNodeRecordMax = TreeNodeRecordFixed + 255;

using TTreeExEvent = std::function<void(TObject* Sender, TTreeExNode* Node)>;
using TTreeExChangingEvent = std::function<void(TObject* Sender, TTreeExNode* Node, bool& AllowChange)>;
using TTreeExExpandingEvent = std::function<void(TObject* Sender, TTreeExNode* Node, bool& AllowExpansion)>;
using TTreeExCollapsingEvent = std::function<void(TObject* Sender, TTreeExNode* Node, bool& AllowCollapse)>;
using TTreeExCheckingEvent =
    std::function<void(TObject* Sender, TTreeExNode* Node, uint8_t NewState, bool& AllowCheck)>;
using TTreeExCompareEvent = std::function<void(TObject* Sender, TTreeExNode* Node1, TTreeExNode* Node2,
                                               int32_t Data, int32_t& Compare)>;
// Makes the node of a new item (default: a TTreeExNode).
using TTreeExNodeFactory = std::function<std::unique_ptr<TTreeExNode>(TTreeExNodes* Owner)>;
using TTreeExCreateNodeEvent = std::function<void(TObject* Sender, TTreeExNodeFactory& NodeClass)>;
using TTreeExEditingEvent = std::function<void(TObject* Sender, TTreeExNode* Node, bool& AllowEdit)>;
using TTreeExEditedEvent = std::function<void(TObject* Sender, TTreeExNode* Node, std::string& S)>;
using TTreeExGetPopupMenuEvent =
    std::function<void(TObject* Sender, TTreeExNode* Node, bool& AskParent, TPopupMenu*& PopupMenu)>;
using TTreeExHintEvent = std::function<void(TObject* Sender, TTreeExNode* Node, std::string& Hint)>;
using TTreeExSingleExpandedEvent =
    std::function<void(TObject* Sender, TTreeExNode* Node, bool& AllowCollapse)>;
using TTreeExPaintEvent = std::function<void(TObject* Sender, TCanvas* Canvas)>;
// State holds the CDIS_* bits of the item being painted.
using TTreeExItemPaintEvent = std::function<void(TObject* Sender, TTreeExNode* Node, uint32_t State,
                                                 TCanvas* Canvas, bool& DefaultDraw)>;
using TTreeExAfterItemPaintEvent =
    std::function<void(TObject* Sender, TTreeExNode* Node, uint32_t State, TCanvas* Canvas)>;
using TTreeExHelpContextEvent = std::function<void(TObject* Sender, TTreeExNode* Node, int32_t& HelpContext)>;
// Dragging nodes inside the tree.
using TTreeExDragOverEvent =
    std::function<void(TObject* Sender, TTreeExNode* Source, int32_t X, int32_t Y, bool& Accept)>;
using TTreeExDragDropEvent = std::function<void(TObject* Sender, TTreeExNode* Source, int32_t X, int32_t Y)>;
using TTreeExEndDragEvent = std::function<void(TObject* Sender, bool Dropped, int32_t X, int32_t Y)>;

// ----- TTreeExNode -----

// One node. It keeps what the tree shows of it; the tree's window only mirrors it and asks for the
// text and the images when it needs them.
class TTreeExNode : public TPersistent {
    QVX_CLASS(TTreeExNode, TPersistent)
public:
    explicit TTreeExNode(TTreeExNodes* Owner);
    ~TTreeExNode() override;

    TTreeExNodes* Owner() const { return FOwner; }
    TCustomTreeEx* TreeView() const;
    HTREEITEM ItemId() const { return FItemId; }

    intptr_t Data() const { return FData; }
    void SetData(intptr_t Value);
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value);
    int32_t SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int32_t Value);
    // The overlay is drawn over the image; the window's overlay mask is the index + 1.
    int32_t OverlayIndex() const { return FOverlayIndex; }
    void SetOverlayIndex(int32_t Value);
    int32_t StateIndex() const { return FStateIndex; }
    void SetStateIndex(int32_t Value);
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Value) { FTag = Value; }

    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);

    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TColor Color() const { return FColor; }
    // Setting a colour gives the node its own.
    void SetColor(TColor Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    // The node's own font, made on first access as a copy of the tree's; changing it gives the node
    // its own font.
    TFont* GetFont();
    TFont* Font() { return GetFont(); }
    void SetFont(TFont* Value);
    bool HasOwnFont() const { return FFont != nullptr && !FParentFont; }

    uint8_t CheckState() const { return FCheckState; }
    void SetCheckState(uint8_t Value);
    uint8_t CheckType() const { return FCheckType; }
    void SetCheckType(uint8_t Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Cycles the check as a click on the state image does.
    void ToggleCheck();

    // The parent; nullptr for a top-level node.
    TTreeExNode* GetParent() const;
    TTreeExNode* Parent() const { return GetParent(); }
    int32_t GetCount() const { return FChildren.Count(); }
    int32_t Count() const { return GetCount(); }
    // The Index-th child; ETreeExError "List index out of bounds (%d)" past the end.
    TTreeExNode* GetItem(int32_t Index) const;
    TTreeExNode* Item(int32_t Index) const { return GetItem(Index); }
    bool HasChildren() const { return FChildren.Count() > 0; }
    int32_t IndexOf(const TTreeExNode* Child) const { return FChildren.IndexOf(Child); }
    // The position among the siblings.
    int32_t Index() const;
    // The position in the depth-first order of all nodes.
    int32_t GetAbsoluteIndex() const;
    int32_t AbsoluteIndex() const { return GetAbsoluteIndex(); }
    int32_t Level() const;
    bool HasAsParent(const TTreeExNode* Node) const;
    bool IsFirstNode() const;

    TTreeExNode* GetFirstChild() const;
    TTreeExNode* GetLastChild() const;
    TTreeExNode* GetNextSibling() const;
    TTreeExNode* GetPrevSibling() const;
    // Depth first.
    TTreeExNode* GetNext() const;
    TTreeExNode* GetPrev() const;
    // Among the nodes whose parents are all expanded.
    TTreeExNode* GetNextVisible() const;
    TTreeExNode* GetPrevVisible() const;
    bool IsVisible() const;

    // In the selection.
    bool GetSelected() const;
    bool Selected() const { return GetSelected(); }
    void SetSelected(bool Value);
    bool Focused() const;
    bool DropTarget() const;

    void MoveTo(TTreeExNode* Destination, TNodeAttachMode Mode);
    void Delete();
    void DeleteChildren();
    void MakeVisible();
    bool EditText();
    void EndEdit(bool Cancel);
    // The node's row (or with TextOnly its label) in the tree's client area; empty when not shown.
    TRect DisplayRect(bool TextOnly) const;
    bool AlphaSort();
    bool CustomSort(const TTreeNodeCompare& Compare);

    // Copies the node's own values (not its children).
    void Assign(TPersistent* Source) override;

    // The node's values from a record of the "Data" stream, and into one.
    virtual void ReadData(const TTreeExNodeInfo& Info);
    virtual void WriteData(TTreeExNodeInfo& Info) const;

private:
    void ChangeItem(uint32_t Mask, uint32_t State = 0, uint32_t StateMask = 0);
    void SetStateImage(int32_t Index);
    void FontChanged(TObject* Sender);
    void Repaint() const;
    uint8_t ParentCheckType() const;
    void ApplyCheckState(uint8_t Value, std::vector<TTreeExNode*>& Changed);
    void ResortSiblings();

    TTreeExNodes* FOwner;
    intptr_t FData = 0;
    HTREEITEM FItemId = nullptr;
    std::unique_ptr<TFont> FFont;
    TTreeExNode* FParent = nullptr;
    bool FExpanded = false;
    bool FParentColor = true;
    bool FParentFont = true;
    int32_t FImageIndex = -1;
    int32_t FSelectedIndex = -1;
    int32_t FOverlayIndex = -1;
    int32_t FStateIndex = -1;
    TColor FColor = clWindow;
    TTreeNodeList FChildren;
    uint8_t FCheckState = 0;
    uint8_t FCheckType = 0;
    bool FEnabled = true;
    int32_t FTag = 0;
    std::string FText;

    friend class TTreeExNodes;
    friend class TCustomTreeEx;
};

// ----- TTreeExNodes -----

// The nodes of one tree. They live without the tree's window and survive when it is made again.
class TTreeExNodes : public TPersistent {
    QVX_CLASS(TTreeExNodes, TPersistent)
public:
    explicit TTreeExNodes(TCustomTreeEx* Owner);
    ~TTreeExNodes() override;

    TCustomTreeEx* Owner() const { return FOwner; }

    // The new node is the last child of Parent (nullptr: the top level).
    TTreeExNode* AddChild(TTreeExNode* Parent, const std::string& S);
    TTreeExNode* AddChildObject(TTreeExNode* Parent, const std::string& S, intptr_t Data);
    TTreeExNode* AddChildFirst(TTreeExNode* Parent, const std::string& S);
    TTreeExNode* AddChildObjectFirst(TTreeExNode* Parent, const std::string& S, intptr_t Data);
    // The new node is the last (first) sibling of Sibling (nullptr: the top level).
    TTreeExNode* Add(TTreeExNode* Sibling, const std::string& S);
    TTreeExNode* AddObject(TTreeExNode* Sibling, const std::string& S, intptr_t Data);
    TTreeExNode* AddFirst(TTreeExNode* Sibling, const std::string& S);
    TTreeExNode* AddObjectFirst(TTreeExNode* Sibling, const std::string& S, intptr_t Data);
    // The new node goes just before Sibling (nullptr: last at the top level).
    TTreeExNode* Insert(TTreeExNode* Sibling, const std::string& S);
    TTreeExNode* InsertObject(TTreeExNode* Sibling, const std::string& S, intptr_t Data);

    // The Index-th node in depth-first order (a list index error past the end).
    TTreeExNode* GetItem(int32_t Index);
    TTreeExNode* Item(int32_t Index) { return GetItem(Index); }
    int32_t GetCount();
    int32_t Count() { return GetCount(); }
    TTreeExNode* GetFirstNode() const;
    // The top-level nodes.
    int32_t TopCount() const;
    TTreeExNode* TopItem(int32_t Index) const;

    // Redrawing stops at the first level and starts again when the last one ends.
    void BeginUpdate();
    void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }
    void Clear();
    void Delete(TTreeExNode* Node);
    bool Clearing() const { return FClearing; }

    // The check type of the top-level nodes.
    uint8_t CheckType() const;
    void SetCheckType(uint8_t Value);

    // The selection, in the order nodes joined it.
    int32_t SelectionCount() const { return FSelection.Count(); }
    TTreeExNode* Selections(int32_t Index) const { return FSelection.Items(Index); }
    // The level of the first node selected (-1: nothing selected).
    int32_t SelectionLevel() const { return FSelectionLevel; }

    // The whole tree in the "Data" form, and back. Reading checks every length and count and builds
    // the tree only when all of it is sound (EReadError otherwise, the store unchanged).
    void WriteData(TStream& Stream);
    void ReadData(TStream& Stream);

    void Assign(TPersistent* Source) override;
    // Drops the flat list after a change of the tree's shape.
    virtual void InvalidateFlatList();

    static void DeclareProperties(TProperties<TTreeExNodes>& P) {}

protected:
    void DefineProperties(TFiler& Filer) override;
    TPersistent* GetOwner() override;

private:
    enum class TPlace { First, Last, Before };
    TTreeExNode* InternalAdd(TTreeExNode* Parent, const std::string& S, intptr_t Data, TPlace Place,
                             TTreeExNode* Sibling);
    TTreeExNode* RealParent(TTreeExNode* Node) const { return Node ? Node : FRoot.get(); }
    TTreeNodeList& FlatList();
    // Frees Node and everything under it (children first), telling the tree about each.
    void FreeSubtree(TTreeExNode* Node);
    void SelectionAdd(TTreeExNode* Node);
    void SelectionRemove(TTreeExNode* Node);

    TCustomTreeEx* FOwner;
    int32_t FUpdateCount = 0;
    bool FClearing = false;
    std::unique_ptr<TTreeExNode> FRoot;
    std::unique_ptr<TTreeNodeList> FFlat;
    TTreeNodeList FSelection;
    int32_t FSelectionLevel = -1;

    friend class TTreeExNode;
    friend class TCustomTreeEx;
};

// ----- TCustomTreeEx -----

// A tree view over the platform's tree-view window that keeps the nodes itself: multi-selection,
// check boxes and radio buttons, per-node colours and fonts, a delayed change event, and scrolling
// and expanding while something is dragged over it.
class TCustomTreeEx : public TWinControl {
    QVX_CLASS(TCustomTreeEx, TWinControl)
public:
    explicit TCustomTreeEx(TComponent* AOwner);
    ~TCustomTreeEx() override;

    TTreeExNodes* Items() const { return FTreeNodes.get(); }
    void SetItems(TTreeExNodes* Value) { FTreeNodes->Assign(Value); }
    TTreeOptions Options() const { return FOptions; }
    void SetOptions(TTreeOptions Value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TCustomImageList* StateImages() const { return FStateImages; }
    void SetStateImages(TCustomImageList* Value);
    int32_t Indent() const;
    void SetIndent(int32_t Value);
    // 0 or less: the window's own height for the font and images.
    int32_t ItemHeight() const;
    void SetItemHeight(int32_t Value);
    uint32_t ScrollTime() const { return FScrollTime; }
    // At least 100 ms.
    void SetScrollTime(uint32_t Value);
    uint32_t ChangeDelay() const { return FChangeDelay; }
    void SetChangeDelay(uint32_t Value);
    TSortType SortType() const { return FSortType; }
    void SetSortType(TSortType Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TColor ColorSelected() const { return FColorSelected; }
    void SetColorSelected(TColor Value);
    TColor ColorDropSelected() const { return FColorDropSelected; }
    void SetColorDropSelected(TColor Value);
    TColor ColorUnfocusedSelected() const { return FColorUnfocusedSelected; }
    void SetColorUnfocusedSelected(TColor Value);
    TColor InsertMarkColor() const { return FInsertMarkColor; }
    void SetInsertMarkColor(TColor Value);
    // The text typed so far for the incremental search.
    std::string SearchString() const;

    // The node with the caret (the focused selected node).
    TTreeExNode* GetSelected() const { return FCaret; }
    TTreeExNode* Selected() const { return GetSelected(); }
    void SetSelected(TTreeExNode* Value);
    TTreeExNode* TopItem() const;
    void SetTopItem(TTreeExNode* Value);
    TTreeExNode* DropTarget() const { return FDropTarget; }
    void SetDropTarget(TTreeExNode* Value);

    TTreeExNode* GetNodeAt(int32_t X, int32_t Y);
    THitTests GetHitTestInfoAt(int32_t X, int32_t Y);
    void FullExpand();
    void FullCollapse();
    bool AlphaSort();
    bool CustomSort(const TTreeNodeCompare& Compare);
    bool IsEditing() const;

    // The selection: single nodes (each change may be refused by OnChanging; with
    // toLevelSelectConstraint only nodes of the first selected node's level join), the visible nodes
    // between two nodes, and toggling the nodes strictly between two nodes.
    bool SelectNode(TTreeExNode* Node);
    bool UnselectNode(TTreeExNode* Node);
    bool ToggleNode(TTreeExNode* Node);
    void SelectRange(TTreeExNode* From, TTreeExNode* To, bool KeepOthers);
    void ToggleRange(TTreeExNode* From, TTreeExNode* To);
    // Every node leaves the selection but the caret's (with KeepCaret).
    void ClearSelection(bool KeepCaret = true);

    // Dragging nodes inside the tree. With AutoDrag a drag the window detects begins by itself.
    bool AutoDrag() const { return FAutoDrag; }
    void SetAutoDrag(bool Value) { FAutoDrag = Value; }
    void BeginDrag(TTreeExNode* Node);
    void EndDrag(bool Drop);
    bool Dragging() const { return FDragNode != nullptr; }
    TTreeExNode* DragNode() const { return FDragNode; }

    // The node class of new nodes comes from OnCreateNode.
    virtual std::unique_ptr<TTreeExNode> CreateNode();
    // Starts or stops scrolling when the point is near an edge the view can still scroll past.
    virtual void CheckAutoScroll(int32_t X, int32_t Y);
    // OnChange for Node, at once or after ChangeDelay.
    virtual void DelayedChange(TTreeExNode* Node);

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    TTreeExEvent OnChange;
    TTreeExChangingEvent OnChanging;
    TTreeExEvent OnChecked;
    TTreeExCheckingEvent OnChecking;
    TTreeExEvent OnCollapsed;
    TTreeExCollapsingEvent OnCollapsing;
    TTreeExEvent OnExpanded;
    TTreeExExpandingEvent OnExpanding;
    TTreeExCompareEvent OnCompare;
    TTreeExCreateNodeEvent OnCreateNode;
    TTreeExEvent OnDeletion;
    TTreeExEditedEvent OnEdited;
    TTreeExEditingEvent OnEditing;
    TTreeExEvent OnGetImageIndex;
    TTreeExEvent OnGetSelectedIndex;
    TTreeExGetPopupMenuEvent OnGetPopupMenu;
    TTreeExHintEvent OnHint;
    TTreeExSingleExpandedEvent OnSingleExpanded;
    TTreeExPaintEvent OnBeforePaint;
    TTreeExPaintEvent OnAfterPaint;
    TTreeExItemPaintEvent OnBeforeItemPaint;
    TTreeExAfterItemPaintEvent OnAfterItemPaint;
    TTreeExHelpContextEvent OnGetHelpContext;
    TTreeExDragOverEvent OnDragOver;
    TTreeExDragDropEvent OnDragDrop;
    TTreeExEndDragEvent OnEndDrag;

protected:
    // The control's timers on its window.
    static constexpr UINT_PTR ExpandTimerId = 1;
    static constexpr UINT_PTR ScrollTimerId = 2;
    static constexpr UINT_PTR ChangeTimerId = 3;
    static constexpr uint32_t ExpandTime = 1000;
    static constexpr uint32_t AutoScrollTime = 300;

    struct TTimerState {
        UINT_PTR Id;
        uint32_t Interval;
        bool Enabled = false;
    };
    enum TScrollDirection { sdLeft, sdRight, sdUp, sdDown };
    using TScrollDirections = TEnumSet<TScrollDirection>;

    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void DblClick() override;

    // One tick of the auto-scroll timer.
    void ScrollTimerTick();
    const TTimerState& ScrollTimer() const { return FScrollTimer; }
    const TTimerState& ExpandTimer() const { return FExpandTimer; }
    const TTimerState& ChangeTimer() const { return FChangeTimer; }
    TScrollDirections ScrollDirections() const { return FScrollDirections; }
    void ExpandTimerTick();
    void ChangeTimerTick();
    TNativeTreeView* NativeTree() const { return FNative.get(); }
    // The item height as set (0: the window's own), whether the window exists or not.
    int32_t ItemHeightSetting() const { return FItemHeight; }

    // The rubber band of a selection with the mouse (in client coordinates).
    bool RubberBanding() const { return FRubberBand; }
    TRect RubberBandRect() const;

private:
    LRESULT SendTree(uint32_t Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    TTreeExNode* NodeFromItem(HTREEITEM Item);
    static TTreeExNode* NodeFromParam(LPARAM Param) { return reinterpret_cast<TTreeExNode*>(Param); }
    void CNNotify(TMessage& Message);
    void CustomDraw(TMessage& Message);
    void ToolTipNeedText(TToolTipText& Tip);
    void WMContextMenu(TMessage& Message);
    uint32_t TreeStyle() const;
    void UpdateStyle();
    void StartTimer(TTimerState& Timer, uint32_t Interval);
    void StopTimer(TTimerState& Timer);
    void TimerElapsed(UINT_PTR Id);
    void InsertNativeItem(TTreeExNode* Node, HTREEITEM After);
    void InsertNativeSubtree(TTreeExNode* Node, HTREEITEM After);
    void RestoreNativeState();
    void ForgetItems();
    void AttachStateImages();
    TCustomImageList* CheckImages();
    void Change(TTreeExNode* Node);
    bool CanChange(TTreeExNode* Node);
    bool CanExpand(TTreeExNode* Node);
    bool CanCollapse(TTreeExNode* Node);
    void NodeDeleted(TTreeExNode* Node);
    void SetNativeSelected(TTreeExNode* Node, bool Value);
    void SelectionChangedNatively(TTreeExNode* Old, TTreeExNode* New);
    bool SelectionJoin(TTreeExNode* Node, bool Notify);
    bool SelectionLeave(TTreeExNode* Node, bool Notify);
    int32_t CompareNodes(TTreeExNode* A, TTreeExNode* B, TSortType Type);
    void SortChildrenOf(TTreeExNode* Parent, const TTreeNodeCompare& Compare, bool Recurse);
    void SyncNativeOrder(TTreeExNode* Parent);
    bool MultiSelectKey(uint16_t& Key, TShiftState Shift);
    void ShowHelp(TTreeExNode* Node);
    void DragMove(int32_t X, int32_t Y);
    void StateImageClick(TTreeExNode* Node, bool Down);

    std::unique_ptr<TTreeExNodes> FTreeNodes;
    std::unique_ptr<TNativeTreeView> FNative;
    uint32_t FCreateStyle = 0;
    uint32_t FCreateExStyle = 0;
    TTreeOptions FOptions = DefaultTreeOptions;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FStateImages = nullptr;
    std::unique_ptr<TImageList> FCheckImages;
    int32_t FIndent = 19;
    int32_t FItemHeight = 0;
    uint32_t FScrollTime = 300;
    uint32_t FChangeDelay = 0;
    TSortType FSortType = stNone;
    TBorderStyle FBorderStyle = bsSingle;
    TColor FColorSelected = clHighlight;
    TColor FColorDropSelected = clBtnFace;
    TColor FColorUnfocusedSelected = cl3DLight;
    TColor FInsertMarkColor = clBlack;

    TTimerState FExpandTimer{ExpandTimerId, ExpandTime};
    TTimerState FScrollTimer{ScrollTimerId, AutoScrollTime};
    TTimerState FChangeTimer{ChangeTimerId, 0};
    TScrollDirections FScrollDirections;

    TTreeExNode* FCaret = nullptr;
    TTreeExNode* FAnchor = nullptr;
    TTreeExNode* FChangeNode = nullptr;
    TTreeExNode* FDropTarget = nullptr;
    TTreeExNode* FExpandNode = nullptr;
    TTreeExNode* FDragNode = nullptr;
    TTreeExNode* FPressedStateNode = nullptr;
    TTreeExNode* FSavedTopItem = nullptr;
    bool FAutoDrag = false;
    bool FDragAccepted = false;
    TCursor FSavedScreenCursor = crDefault;
    std::unique_ptr<TCustomImageList> FDragImage;
    // Nodes whose window items are being deleted by the store itself (not freed by the notice).
    int32_t FNativeDeleting = 0;
    // While nodes move or the window is being filled again, the selection notices change nothing.
    int32_t FQuiet = 0;
    int32_t FBulk = 0;
    // A mouse message the control handles alone, without the window.
    const TMessage* FOwnMouse = nullptr;
    bool FRubberBand = false;
    TPoint FRubberStart;
    TPoint FRubberEnd;
    TPoint FLastMouse;

    friend class TTreeExNode;
    friend class TTreeExNodes;
};

// Publishes the properties.
class TTreeEx : public TCustomTreeEx {
    QVX_CLASS(TTreeEx, TCustomTreeEx)
public:
    using TCustomTreeEx::TCustomTreeEx;
    static void DeclareProperties(TProperties<TTreeEx>& P);
};
