#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/TreeExNode.h"
#include "controls/TreeExNodes.h"
#include "platform/base/EnumSet.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/ImageList.h"
#include "platform/ui/Form.h"
#include "platform/ui/SortType.h"
#include "platform/ui/TreeViewMessages.h"
#include "platform/ui/WinControl.h"

class TNativeTreeView;
class TPopupMenu;

namespace ResourceStrings {
inline constexpr const char* SInsertError = "Unable to insert an item";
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
    // One of the colours the items are painted in; the tree is painted again when it changes.
    void SetPaintColor(TColor& Field, TColor Value);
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
    bool CanCheck(TTreeExNode* Node, uint8_t NewState);
    void NodeDeleted(TTreeExNode* Node);
    void SetNativeSelected(TTreeExNode* Node, bool Value);
    void SelectionChangedNatively(TTreeExNode* Old, TTreeExNode* New);
    bool SelectionJoin(TTreeExNode* Node, bool Notify);
    bool SelectionLeave(TTreeExNode* Node, bool Notify);
    // The node joins or leaves the selection; with Notify only when OnChanging allows it, and the
    // change is reported.
    bool ChangeSelection(TTreeExNode* Node, bool Join, bool Notify);
    // The selected nodes as they are now, for loops that change the selection.
    std::vector<TTreeExNode*> SelectedNodes() const;
    // Puts First and Last in the order of the tree; false when either is not a node of this tree.
    bool OrderRange(TTreeExNode*& First, TTreeExNode*& Last) const;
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
