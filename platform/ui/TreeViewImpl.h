#pragma once

// The private part of the tree-view window, shared by its sources (TreeView.cpp and the
// TreeView*.cpp beside it) and no one else.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/ImageList.h"
#include "platform/ui/TreeView.h"

class QEvent;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace NativeTreeView {

// Timers of the window; their numbers stay clear of those a control sets on its own window.
inline constexpr UINT_PTR SearchTimerId = 0x7E01;
inline constexpr UINT_PTR EditTimerId = 0x7E02;
inline constexpr UINT_PTR HoverTimerId = 0x7E03;

inline constexpr int32_t DefaultIndent = 19;
inline constexpr int32_t ScrollBarSize = 16;
inline constexpr int32_t DragThreshold = 4;
inline constexpr int32_t ButtonSize = 9;
inline constexpr int32_t HorizontalLine = 5;
inline constexpr int32_t WheelLines = 3;
inline constexpr int32_t SearchPause = 1000;
inline constexpr int32_t HoverPause = 500;
// The buffer the window gives TVN_GETDISPINFO for a text, as the platform does.
inline constexpr int32_t TextBufferSize = 260;

// An item of the tree with its links, and what the layout keeps of it.
struct TItem {
    uintptr_t Id = 0;
    TItem* Parent = nullptr;
    TItem* FirstChild = nullptr;
    TItem* LastChild = nullptr;
    TItem* Prev = nullptr;
    TItem* Next = nullptr;
    int32_t ChildCount = 0;
    uint32_t State = 0;
    std::string Text;
    bool TextCallback = false;
    int32_t Image = 0;
    int32_t SelectedImage = 0;
    int32_t Children = 0; // cChildren as set (I_CHILDRENCALLBACK counts as having children)
    LPARAM Param = 0;
    int32_t Integral = 1;
    // Layout caches: the row among the visible items (valid only for the layout that stamped it)
    // and the width of the text.
    int32_t Row = -1;
    uint32_t RowStamp = 0;
    int32_t TextWidth = -1;
    bool Deleting = false;

    HTREEITEM Handle() const { return reinterpret_cast<HTREEITEM>(Id); }
    bool HasChildren() const { return FirstChild != nullptr || Children != 0; }
    bool Expanded() const { return (State & TVIS_EXPANDED) != 0; }
};

// Where the parts of an item lie on a row.
struct TItemParts {
    TRect Row;
    int32_t Level = 0;
    int32_t ButtonLeft = 0; // the column of the item's button (ends where the item starts)
    TRect State;
    TRect Image;
    TRect Label;
    bool HasButton = false;
};

// A label under edit: its edit window and the procedure that window's messages go to.
struct TEditWindow {
    QLineEdit* Widget = nullptr;
    HWND Wnd = nullptr;
    uintptr_t Item = 0;
    std::shared_ptr<TWndMethod> Proc;
    bool Ending = false;
};

// The labels under edit, by their window, so that the edit can be subclassed.
std::unordered_map<HWND, TEditWindow*>& EditWindows();

// Keys and focus of the label editor go through its window procedure.
class TEditFilter : public QObject {
public:
    TEditFilter(QObject* Parent, std::function<bool(QEvent*)> Handler)
        : QObject(Parent), FHandler(std::move(Handler))
    {
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override { return FHandler && FHandler(Event); }
    void Drop() { FHandler = nullptr; }

private:
    std::function<bool(QEvent*)> FHandler;
};

} // namespace NativeTreeView

struct TNativeTreeView::TImpl {
    using TItem = NativeTreeView::TItem;
    using TItemParts = NativeTreeView::TItemParts;
    using TEditWindow = NativeTreeView::TEditWindow;

    TWinControl* Control = nullptr;
    HWND Wnd = nullptr;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    // Lets a method notice that a notification handler destroyed the window.
    std::shared_ptr<int> Life = std::make_shared<int>(0);

    TItem Root;
    std::unordered_map<uintptr_t, std::unique_ptr<TItem>> Items;
    uintptr_t NextId = 1;
    TItem* Caret = nullptr;
    TItem* DropHilite = nullptr;
    TItem* Hot = nullptr;
    TItem* InsertMark = nullptr;
    bool InsertMarkAfter = false;

    TCustomImageList* Images = nullptr;
    TCustomImageList* StateImages = nullptr;
    int32_t Indent = NativeTreeView::DefaultIndent;
    int32_t ItemHeightSet = -1;
    TColor BkColor = -1;
    TColor TextColor = -1;
    TColor InsertMarkColor = clBlack;
    TColor LineColor = -1;
    uint32_t ScrollTime = 200;
    std::unique_ptr<TFont> Font;
    TCanvas Measure;
    bool Redraw = true;
    bool Focused = false;

    // Layout, made again when something changed.
    bool RowsDirty = true;
    bool WidthDirty = true;
    std::vector<TItem*> Rows;
    std::vector<int32_t> RowTop; // pixels from the first row; one more entry than rows
    uint32_t RowStamp = 1;
    int32_t TopRow = 0;
    int32_t HPos = 0;
    int32_t ContentWidth = 0;
    QScrollBar* VBar = nullptr;
    QScrollBar* HBar = nullptr;
    bool SyncingBars = false;

    // Mouse.
    uintptr_t PressItem = 0;
    TPoint PressPos;
    bool PressLeft = false;
    bool PressRight = false;
    uintptr_t EditArmed = 0;
    uintptr_t HoverItem = 0;
    TPoint HoverPos;

    std::string Search;
    std::unique_ptr<TEditWindow> Editor;

    // ----- Items -----

    TItem* Find(HTREEITEM Handle);
    TItem* FindId(uintptr_t Id);
    // The parent an insertion names: TVI_ROOT and nullptr are the top level.
    TItem* FindParent(HTREEITEM Handle);
    // The item's row in the current layout; -1 when it is not shown.
    int32_t RowOf(const TItem* Item) const;
    bool IsVisibleItem(const TItem* Item) const;
    static int32_t Level(const TItem* Item);
    static bool IsAncestor(const TItem* Ancestor, const TItem* Item);
    void Link(TItem* Parent, TItem* After, TItem* Item);
    void Unlink(TItem* Item);

    // ----- Notifications -----

    LRESULT Notify(TNMHdr& Hdr, int32_t Code);
    static void Describe(const TItem* Item, TTVItem& Out);
    // Sends a tree-view notification about items; false when the window went meanwhile.
    bool SendTreeNotify(int32_t Code, uint32_t Action, const TItem* Old, const TItem* New, LRESULT& Result,
                        TPoint Pt = {});

    // The text and images of an item, asking the parent for what it keeps itself.
    void DisplayInfo(TItem* Item, std::string* Text, int32_t* Image, int32_t* SelectedImage);
    std::string ItemText(TItem* Item);

    // ----- Layout -----

    int32_t BorderWidth() const;
    QWidget* Widget() const;
    TRect WindowRect() const;
    TRect ViewRect();
    int32_t TextHeight();
    int32_t ItemHeight();
    int32_t TextWidthOf(TItem* Item);
    void ForgetTextWidths();
    void BuildRows();
    void EnsureRows();
    int32_t RowsHeight();
    int32_t FullRowsFrom(int32_t Top, int32_t Height);
    int32_t MaxTopRow(int32_t Height);
    int32_t MaxHPos(int32_t Width);
    void EnsureLayout();
    void UpdateScrollBars();
    void Changed(bool Rows);
    void Invalidate();
    TItemParts Parts(TItem* Item, const TRect& View);

    // ----- Hit testing -----

    TItem* RowAt(int32_t Y, const TRect& View);
    TItem* HitTest(TPoint Pt, uint32_t& Flags);

    // ----- Scrolling -----

    void ScrollTo(int32_t Top, int32_t Left);
    void EnsureVisible(TItem* Item);
    void ScrollLines(int32_t Lines);
    void VScroll(uint16_t Code, int32_t Pos);
    void HScroll(uint16_t Code, int32_t Pos);

    // ----- Changing the tree -----

    TItem* Insert(const TTVInsertStruct& Insert);

    // Takes an item record into the item (TVM_SETITEM, TVM_INSERTITEM).
    void SetItem(TItem* Item, const TTVItem& Data, bool Notifying);
    void GetItem(TItem* Item, TTVItem& Data);

    // Deletes the item with everything under it (TVI_ROOT or nullptr: every item). Children are
    // told about before their parents; the caret moves to a neighbour first.
    bool Delete(HTREEITEM Handle);
    bool Expand(TItem* Item, uint32_t Action, uint32_t Cause);
    bool SelectCaret(TItem* Item, uint32_t Cause);

    // A click chose a new item in a window with TVS_SINGLEEXPAND: the old branch closes, the new
    // item opens, unless the parent says otherwise.
    void SingleExpand(uintptr_t OldId, uintptr_t NewId);
    void SortChildren(TItem* Parent, const std::function<bool(TItem*, TItem*)>& Less, bool Recurse);

    // ----- Painting -----

    // TVM_SET...COLOR: answers the colour Color had and paints with the one LParam gives.
    void SwapColor(TColor& Color, TMessage& Message);
    TColor WindowBk() const;
    TColor WindowText() const;
    void Paint(TCanvas& DC, const TRect& Clip);
    void PaintBorder(TCanvas& DC, const TRect& Window);
    void PaintLines(TCanvas& DC, TItem* Item, const TItemParts& Parts);
    void PaintItem(TCanvas& DC, TItem* Item, const TItemParts& Parts, const TRect& View, bool Notifying);

    // A picture of the item (its image and label) to drag around.
    TCustomImageList* CreateDragImage(TItem* Item);

    // ----- Label editing -----

    HWND EditLabel(TItem* Item);
    void DropEditor();
    void EndEdit(bool Cancel);
    void EditDefaultProc(TMessage& Message);

    // The editor's own events: keys through its window procedure (so a subclass sees them), losing
    // the focus ends the edit.
    bool EditEvent(QEvent* Event);

    // ----- Mouse -----

    void SetFocusToWindow();
    // The item a click at Pt is on; nullptr when it hits none or the item's button, which then
    // opens or closes the item.
    TItem* ClickedItem(TPoint Pt, uint32_t& Flags);
    void LButtonDown(TPoint Pt, WPARAM Keys);
    void LButtonUp(TPoint Pt);
    void LButtonDblClk(TPoint Pt);
    void RButtonDown(TPoint Pt);
    void MouseMove(TPoint Pt, WPARAM Keys);
    std::string ToolTipAt(TPoint Pt);

    // ----- Keys -----

    TItem* FirstVisible();
    TItem* NextVisible(TItem* Item, int32_t Delta);
    bool KeyDown(uint16_t Key);
    void ExpandAll(TItem* Item);
    void Char(uint8_t Code);
    void Timer(UINT_PTR Id);

    // Takes the label editor's window down (without ending the edit); true when it had the focus.
    static bool DiscardEditorWindow(TEditWindow& Editor);
};
