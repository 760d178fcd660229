#include "platform/ui/TreeView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/QtMetrics.h"
#include "platform/ui/EditMessages.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

namespace {

// Timers of the window; their numbers stay clear of those a control sets on its own window.
constexpr UINT_PTR SearchTimerId = 0x7E01;
constexpr UINT_PTR EditTimerId = 0x7E02;
constexpr UINT_PTR HoverTimerId = 0x7E03;

constexpr int32_t DefaultIndent = 19;
constexpr int32_t ScrollBarSize = 16;
constexpr int32_t DragThreshold = 4;
constexpr int32_t ButtonSize = 9;
constexpr int32_t HorizontalLine = 5;
constexpr int32_t WheelLines = 3;
constexpr int32_t SearchPause = 1000;
constexpr int32_t HoverPause = 500;
// The buffer the window gives TVN_GETDISPINFO for a text, as the platform does.
constexpr int32_t TextBufferSize = 260;

QString ToQString(const std::string& Text)
{
    return QString::fromStdString(Cp1250ToUtf8(Text));
}
std::string FromQString(const QString& Text)
{
    return UnicodeToCp1250(Text.toStdU16String());
}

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

// The labels under edit, by their window, so that the edit can be subclassed.
struct TEditWindow;
std::unordered_map<HWND, TEditWindow*>& EditWindows()
{
    static std::unordered_map<HWND, TEditWindow*> windows;
    return windows;
}

struct TEditWindow {
    QLineEdit* Widget = nullptr;
    HWND Wnd = nullptr;
    uintptr_t Item = 0;
    std::shared_ptr<TWndMethod> Proc;
    bool Ending = false;
};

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

} // namespace

struct TNativeTreeView::TImpl {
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
    int32_t Indent = DefaultIndent;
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

    TItem* Find(HTREEITEM Handle)
    {
        if (Handle == TVI_ROOT || Handle == nullptr)
            return nullptr;
        auto it = Items.find(reinterpret_cast<uintptr_t>(Handle));
        if (it == Items.end() || it->second->Deleting)
            return nullptr;
        return it->second.get();
    }
    TItem* FindId(uintptr_t Id) { return Id ? Find(reinterpret_cast<HTREEITEM>(Id)) : nullptr; }
    // The parent an insertion names: TVI_ROOT and nullptr are the top level.
    TItem* FindParent(HTREEITEM Handle)
    {
        if (Handle == TVI_ROOT || Handle == nullptr)
            return &Root;
        return Find(Handle);
    }
    // The item's row in the current layout; -1 when it is not shown.
    int32_t RowOf(const TItem* Item) const { return Item->RowStamp == RowStamp ? Item->Row : -1; }
    bool IsVisibleItem(const TItem* Item) const
    {
        for (const TItem* p = Item->Parent; p && p != &Root; p = p->Parent)
            if (!p->Expanded())
                return false;
        return true;
    }
    static int32_t Level(const TItem* Item)
    {
        int32_t level = 0;
        for (const TItem* p = Item->Parent; p && p->Parent; p = p->Parent)
            ++level;
        return level;
    }
    static bool IsAncestor(const TItem* Ancestor, const TItem* Item)
    {
        for (const TItem* p = Item->Parent; p; p = p->Parent)
            if (p == Ancestor)
                return true;
        return false;
    }

    void Link(TItem* Parent, TItem* After, TItem* Item)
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
    void Unlink(TItem* Item)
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
        --parent->ChildCount;
        // A parent left without children is no longer expanded.
        if (!parent->FirstChild && parent != &Root)
            parent->State &= ~TVIS_EXPANDED;
    }

    // ----- Notifications -----

    LRESULT Notify(TNMHdr& Hdr, int32_t Code)
    {
        Hdr.hwndFrom = Wnd;
        Hdr.idFrom = 0;
        Hdr.code = Code;
        HWND parent = GetParent(Wnd);
        if (!parent)
            return 0;
        return SendMessage(parent, WM_NOTIFY, Hdr.idFrom, reinterpret_cast<LPARAM>(&Hdr));
    }
    static void Describe(const TItem* Item, TTVItem& Out)
    {
        Out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        if (!Item)
            return;
        Out.hItem = Item->Handle();
        Out.state = Item->State;
        Out.stateMask = 0xFFFFFFFF;
        Out.lParam = Item->Param;
    }
    // Sends a tree-view notification about items; false when the window went meanwhile.
    bool SendTreeNotify(int32_t Code, uint32_t Action, const TItem* Old, const TItem* New, LRESULT& Result,
                        TPoint Pt = {})
    {
        std::weak_ptr<int> life = Life;
        TNMTreeView nm;
        nm.action = Action;
        Describe(Old, nm.itemOld);
        Describe(New, nm.itemNew);
        nm.ptDrag = Pt;
        Result = Notify(nm.hdr, Code);
        return !life.expired();
    }

    // The text and images of an item, asking the parent for what it keeps itself.
    void DisplayInfo(TItem* Item, std::string* Text, int32_t* Image, int32_t* SelectedImage)
    {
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
                    buffer[TextBufferSize - 1] = '\0';
                    *Text = buffer;
                } else if (info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK) {
                    *Text = std::string(info.item.pszText, strnlen(info.item.pszText, TextBufferSize - 1));
                } else {
                    Text->clear();
                }
            }
        }
        if (Image && (mask & TVIF_IMAGE))
            *Image = info.item.iImage;
        if (SelectedImage && (mask & TVIF_SELECTEDIMAGE))
            *SelectedImage = info.item.iSelectedImage;
    }
    std::string ItemText(TItem* Item)
    {
        std::string text;
        DisplayInfo(Item, &text, nullptr, nullptr);
        return text;
    }

    // ----- Layout -----

    int32_t BorderWidth() const
    {
        if (ExStyle & WS_EX_CLIENTEDGE)
            return 2;
        return (Style & WS_BORDER) ? 1 : 0;
    }
    QWidget* Widget() const { return Control->Widget(); }
    TRect WindowRect() const
    {
        QWidget* w = Widget();
        return w ? Rect(0, 0, w->width(), w->height()) : Rect(0, 0, Control->Width(), Control->Height());
    }
    TRect ViewRect()
    {
        TRect r = WindowRect();
        const int32_t b = BorderWidth();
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
    int32_t TextHeight()
    {
        Measure.SetFont(*Font);
        return Measure.TextHeight("Wg");
    }
    int32_t ItemHeight()
    {
        if (ItemHeightSet > 0)
            return ItemHeightSet;
        int32_t height = TextHeight() + 3;
        if (Images)
            height = std::max(height, Images->Height());
        if (StateImages)
            height = std::max(height, StateImages->Height());
        if (!(Style & TVS_NONEVENHEIGHT) && (height & 1))
            --height;
        return std::max(height, 1);
    }
    int32_t TextWidthOf(TItem* Item)
    {
        if (Item->TextWidth < 0) {
            Measure.SetFont(*Font);
            Item->TextWidth = Measure.TextWidth(ItemText(Item));
        }
        return Item->TextWidth;
    }
    void ForgetTextWidths()
    {
        for (auto& [id, item] : Items)
            item->TextWidth = -1;
        WidthDirty = true;
    }

    void BuildRows()
    {
        // A new stamp makes every row number of the last layout invalid at once.
        ++RowStamp;
        Rows.clear();
        RowTop.assign(1, 0);
        const int32_t height = ItemHeight();
        // Depth first without recursion: deep trees must not exhaust the stack.
        TItem* item = Root.FirstChild;
        while (item) {
            item->Row = static_cast<int32_t>(Rows.size());
            item->RowStamp = RowStamp;
            Rows.push_back(item);
            RowTop.push_back(RowTop.back() + height * std::max(item->Integral, 1));
            if (item->FirstChild && item->Expanded()) {
                item = item->FirstChild;
                continue;
            }
            while (item && !item->Next) {
                item = item->Parent;
                if (item == &Root)
                    item = nullptr;
            }
            if (item)
                item = item->Next;
        }
        RowsDirty = false;
        WidthDirty = true;
    }
    void EnsureRows()
    {
        if (RowsDirty)
            BuildRows();
    }
    int32_t RowsHeight() { return RowTop.back(); }
    int32_t FullRowsFrom(int32_t Top, int32_t Height)
    {
        int32_t count = 0;
        for (int32_t row = Top; row < static_cast<int32_t>(Rows.size()); ++row) {
            if (RowTop[row + 1] - RowTop[Top] > Height)
                break;
            ++count;
        }
        return count;
    }
    int32_t MaxTopRow(int32_t Height)
    {
        // The last rows fill the view; the top row is the first of them.
        const int32_t count = static_cast<int32_t>(Rows.size());
        int32_t top = count;
        while (top > 0 && RowTop[count] - RowTop[top - 1] <= Height)
            --top;
        return std::min(top, std::max(count - 1, 0));
    }
    int32_t MaxHPos(int32_t Width) { return std::max(ContentWidth - Width, 0); }

    void EnsureLayout()
    {
        EnsureRows();
        if (WidthDirty) {
            int32_t width = 0;
            const int32_t saved = HPos;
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

    void UpdateScrollBars()
    {
        QWidget* w = Widget();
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
            for (int pass = 0; pass < 2; ++pass) {
                const int32_t height = fullHeight - (needH ? ScrollBarSize : 0);
                const int32_t width = fullWidth - (needV ? ScrollBarSize : 0);
                needV = RowsHeight() > height;
                needH = ContentWidth > width;
            }
        }
        const int32_t viewWidth = std::max(fullWidth - (needV ? ScrollBarSize : 0), 0);
        const int32_t viewHeight = std::max(fullHeight - (needH ? ScrollBarSize : 0), 0);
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

    void Changed(bool Rows)
    {
        if (Rows)
            RowsDirty = true;
        WidthDirty = true;
        Invalidate();
    }
    void Invalidate()
    {
        if (Redraw && Widget())
            Widget()->update();
    }

    TItemParts Parts(TItem* Item, const TRect& View)
    {
        TItemParts parts;
        const int32_t row = RowOf(Item);
        const int32_t top = View.Top + RowTop[row] - RowTop[TopRow];
        const int32_t height = RowTop[row + 1] - RowTop[row];
        parts.Row = Rect(View.Left, top, View.Right, top + height);
        parts.Level = Level(Item);
        const int32_t columns = parts.Level + ((Style & TVS_LINESATROOT) ? 1 : 0);
        int32_t x = View.Left - HPos + columns * Indent;
        parts.ButtonLeft = x - Indent;
        parts.HasButton = (Style & TVS_HASBUTTONS) && Item->HasChildren() && columns > 0;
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
        parts.Label = Rect(x, top, x + TextWidthOf(Item) + 4, top + height);
        return parts;
    }

    // ----- Hit testing -----

    TItem* RowAt(int32_t Y, const TRect& View)
    {
        if (Rows.empty() || Y < View.Top || Y >= View.Bottom)
            return nullptr;
        const int32_t offset = Y - View.Top + RowTop[TopRow];
        auto it = std::upper_bound(RowTop.begin(), RowTop.end(), offset);
        const auto row = static_cast<int32_t>(it - RowTop.begin()) - 1;
        if (row < 0 || row >= static_cast<int32_t>(Rows.size()))
            return nullptr;
        return Rows[row];
    }
    TItem* HitTest(TPoint Pt, uint32_t& Flags)
    {
        EnsureLayout();
        const TRect view = ViewRect();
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

    void ScrollTo(int32_t Top, int32_t Left)
    {
        EnsureLayout();
        const TRect view = ViewRect();
        Top = std::clamp(Top, 0, MaxTopRow(view.Height()));
        Left = std::clamp(Left, 0, MaxHPos(view.Width()));
        if (Top == TopRow && Left == HPos)
            return;
        TopRow = Top;
        HPos = Left;
        UpdateScrollBars();
        Invalidate();
    }
    void EnsureVisible(TItem* Item)
    {
        // Hidden by a collapsed parent: the parents open first.
        std::vector<uintptr_t> closed;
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
        if (RowOf(Item) < top)
            top = RowOf(Item);
        else {
            while (top < RowOf(Item) && RowTop[RowOf(Item) + 1] - RowTop[top] > view.Height())
                ++top;
        }
        ScrollTo(top, HPos);
    }
    void ScrollLines(int32_t Lines) { ScrollTo(TopRow + Lines, HPos); }
    void VScroll(uint16_t Code, int32_t Pos)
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
            ScrollTo(static_cast<int32_t>(Rows.size()), HPos);
            break;
        default:
            break;
        }
    }
    void HScroll(uint16_t Code, int32_t Pos)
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
            ScrollTo(TopRow, ContentWidth);
            break;
        default:
            break;
        }
    }

    // ----- Changing the tree -----

    TItem* Insert(const TTVInsertStruct& Insert)
    {
        TItem* parent = FindParent(Insert.hParent);
        if (!parent)
            return nullptr;
        TItem* after = nullptr;
        bool sorted = false;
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
        SetItem(item, Insert.item, false);
        if (sorted) {
            // Before the first sibling whose text sorts after the new one.
            const std::string text = ItemText(item);
            after = parent->LastChild;
            for (TItem* sibling = parent->FirstChild; sibling; sibling = sibling->Next) {
                if (AnsiCompareText(ItemText(sibling), text) > 0) {
                    after = sibling->Prev;
                    break;
                }
            }
        }
        Items.emplace(item->Id, std::move(owned));
        Link(parent, after, item);
        Changed(true);
        return item;
    }

    // Takes an item record into the item (TVM_SETITEM, TVM_INSERTITEM).
    void SetItem(TItem* Item, const TTVItem& Data, bool Notifying)
    {
        bool rows = false;
        if (Data.mask & TVIF_TEXT) {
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
            Item->State = (Item->State & ~mask) | (Data.state & mask);
            if ((before ^ Item->State) & TVIS_EXPANDED)
                rows = true;
            if ((before ^ Item->State) & TVIS_STATEIMAGEMASK)
                Item->TextWidth = -1;
        }
        if (Notifying)
            Changed(rows);
    }

    void GetItem(TItem* Item, TTVItem& Data)
    {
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
        if ((Data.mask & TVIF_TEXT) && Data.pszText && Data.cchTextMax > 0) {
            const std::string text = ItemText(Item);
            const size_t count = std::min(text.size(), static_cast<size_t>(Data.cchTextMax - 1));
            std::memcpy(Data.pszText, text.data(), count);
            Data.pszText[count] = '\0';
        }
    }

    // Deletes the item with everything under it (TVI_ROOT or nullptr: every item). Children are
    // told about before their parents; the caret moves to a neighbour first.
    bool Delete(HTREEITEM Handle)
    {
        std::vector<TItem*> tops;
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
        EndEdit(true);
        std::weak_ptr<int> life = Life;
        // The subtrees in depth-first order; marked, so nothing can reach them any more.
        std::vector<uintptr_t> doomed;
        for (TItem* top : tops) {
            std::vector<TItem*> stack{top};
            while (!stack.empty()) {
                TItem* item = stack.back();
                stack.pop_back();
                doomed.push_back(item->Id);
                for (TItem* child = item->LastChild; child; child = child->Prev)
                    stack.push_back(child);
            }
        }
        TItem* newCaret = nullptr;
        bool caretGoes = false;
        for (TItem* top : tops) {
            if (Caret && (Caret == top || IsAncestor(top, Caret))) {
                caretGoes = true;
                if (tops.size() == 1) {
                    newCaret = top->Next ? top->Next : top->Prev;
                    if (!newCaret && top->Parent != &Root)
                        newCaret = top->Parent;
                }
            }
        }
        for (uintptr_t id : doomed) {
            TItem* item = Items[id].get();
            if (DropHilite == item)
                DropHilite = nullptr;
            if (Hot == item)
                Hot = nullptr;
            if (InsertMark == item)
                InsertMark = nullptr;
        }
        for (TItem* top : tops)
            Unlink(top);
        for (uintptr_t id : doomed)
            Items[id]->Deleting = true;
        // The rows made before must not keep what is going.
        Rows.clear();
        RowTop.assign(1, 0);
        ++RowStamp;
        Changed(true);
        if (caretGoes) {
            Caret = newCaret;
            if (newCaret)
                newCaret->State |= TVIS_SELECTED;
            LRESULT result = 0;
            if (!SendTreeNotify(TVN_SELCHANGED, TVC_UNKNOWN, nullptr, newCaret, result))
                return true;
        }
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            auto found = Items.find(*it);
            if (found == Items.end())
                continue;
            TNMTreeView nm;
            nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
            nm.itemOld.hItem = found->second->Handle();
            nm.itemOld.lParam = found->second->Param;
            Notify(nm.hdr, TVN_DELETEITEM);
            if (life.expired())
                return true;
        }
        for (uintptr_t id : doomed)
            Items.erase(id);
        return true;
    }

    bool Expand(TItem* Item, uint32_t Action, uint32_t Cause)
    {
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
        if (expand == Item->Expanded())
            return true;
        const uintptr_t id = Item->Id;
        LRESULT result = 0;
        TNMTreeView nm;
        nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
        Describe(Item, nm.itemNew);
        std::weak_ptr<int> life = Life;
        result = Notify(nm.hdr, TVN_ITEMEXPANDING);
        if (life.expired() || result != 0)
            return false;
        Item = FindId(id);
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
        TNMTreeView done;
        done.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
        Describe(Item, done.itemNew);
        Notify(done.hdr, TVN_ITEMEXPANDED);
        return true;
    }

    bool SelectCaret(TItem* Item, uint32_t Cause)
    {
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
        if (result != 0)
            return false;
        Item = FindId(id);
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
        if (!SendTreeNotify(TVN_SELCHANGED, Cause, FindId(oldId), Item, result))
            return true;
        if (TItem* now = FindId(id))
            EnsureVisible(now);
        return true;
    }

    // A click chose a new item in a window with TVS_SINGLEEXPAND: the old branch closes, the new
    // item opens, unless the parent says otherwise.
    void SingleExpand(uintptr_t OldId, uintptr_t NewId)
    {
        TItem* item = FindId(NewId);
        if (!item)
            return;
        LRESULT result = 0;
        if (!SendTreeNotify(TVN_SINGLEEXPAND, TVC_BYMOUSE, FindId(OldId), item, result))
            return;
        std::weak_ptr<int> life = Life;
        if (!(result & TVNRET_SKIPOLD)) {
            std::vector<uintptr_t> close;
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

    void SortChildren(TItem* Parent, const std::function<bool(TItem*, TItem*)>& Less, bool Recurse)
    {
        std::vector<TItem*> parents{Parent};
        while (!parents.empty()) {
            TItem* parent = parents.back();
            parents.pop_back();
            std::vector<TItem*> children;
            for (TItem* child = parent->FirstChild; child; child = child->Next)
                children.push_back(child);
            std::stable_sort(children.begin(), children.end(), Less);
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

    // ----- Painting -----

    TColor WindowBk() const { return BkColor == -1 ? clWindow : BkColor; }
    TColor WindowText() const { return TextColor == -1 ? clWindowText : TextColor; }

    void Paint(TCanvas& DC, const TRect& Clip)
    {
        EnsureLayout();
        std::weak_ptr<int> life = Life;
        const TRect window = WindowRect();
        const TRect view = ViewRect();
        DC.SetFont(*Font);
        DC.Brush().SetStyle(bsSolid);
        DC.Brush().SetColor(WindowBk());
        DC.Font().SetColor(WindowText());

        TNMTVCustomDraw cd;
        cd.nmcd.dwDrawStage = CDDS_PREPAINT;
        cd.nmcd.hdc = &DC;
        cd.nmcd.rc = window;
        const LRESULT paint = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
        if (life.expired())
            return;
        if (paint & CDRF_SKIPDEFAULT)
            return;
        EnsureLayout();

        DC.Brush().SetStyle(bsSolid);
        DC.Brush().SetColor(WindowBk());
        DC.FillRect(view);
        const int32_t height = view.Height();
        for (int32_t row = TopRow; row < static_cast<int32_t>(Rows.size()); ++row) {
            if (RowTop[row] - RowTop[TopRow] >= height)
                break;
            TItem* item = Rows[row];
            const TItemParts parts = Parts(item, view);
            if (parts.Row.Bottom <= Clip.Top || parts.Row.Top >= Clip.Bottom)
                continue;
            PaintItem(DC, item, parts, view, (paint & CDRF_NOTIFYITEMDRAW) != 0);
            if (life.expired())
                return;
            if (RowsDirty)
                break; // a handler changed the tree; the next paint shows it
        }
        if (InsertMark && RowOf(InsertMark) >= 0 && !RowsDirty) {
            const TItemParts parts = Parts(InsertMark, view);
            const int32_t y = InsertMarkAfter ? parts.Row.Bottom - 1 : parts.Row.Top;
            DC.Brush().SetStyle(bsSolid);
            DC.Brush().SetColor(InsertMarkColor);
            DC.FillRect(Rect(parts.Label.Left, y - 1, view.Right, y + 1));
        }
        PaintBorder(DC, window);
        if (paint & CDRF_NOTIFYPOSTPAINT) {
            TNMTVCustomDraw post;
            post.nmcd.dwDrawStage = CDDS_POSTPAINT;
            post.nmcd.hdc = &DC;
            post.nmcd.rc = window;
            Notify(post.nmcd.hdr, NM_CUSTOMDRAW);
        }
    }

    void PaintBorder(TCanvas& DC, const TRect& Window)
    {
        TRect r = Window;
        if (ExStyle & WS_EX_CLIENTEDGE)
            DC.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
        else if (Style & WS_BORDER) {
            DC.Brush().SetColor(clWindowFrame);
            DC.FrameRect(r);
        }
        // The corner between two scroll bars.
        if (VBar && HBar && VBar->isVisibleTo(Widget()) && HBar->isVisibleTo(Widget())) {
            const int32_t b = BorderWidth();
            DC.Brush().SetStyle(bsSolid);
            DC.Brush().SetColor(clBtnFace);
            DC.FillRect(Rect(Window.Right - b - ScrollBarSize, Window.Bottom - b - ScrollBarSize,
                             Window.Right - b, Window.Bottom - b));
        }
    }

    void PaintLines(TCanvas& DC, TItem* Item, const TItemParts& Parts)
    {
        const int32_t mid = (Parts.Row.Top + Parts.Row.Bottom) / 2;
        const bool rootColumn = (Style & TVS_LINESATROOT) != 0;
        if (Style & TVS_HASLINES) {
            DC.Pen().SetColor(LineColor == -1 ? clGray : LineColor);
            DC.Pen().SetStyle(psDot);
            DC.Pen().SetWidth(1);
            const int32_t half = Indent / 2;
            // The item's own connector.
            if (Parts.Level > 0 || rootColumn) {
                const int32_t cx = Parts.ButtonLeft + half;
                const bool first = !Item->Prev && Item->Parent == &Root;
                DC.MoveTo(cx, first ? mid : Parts.Row.Top);
                DC.LineTo(cx, Item->Next ? Parts.Row.Bottom : mid + 1);
                DC.MoveTo(cx, mid);
                DC.LineTo(Parts.ButtonLeft + Indent, mid);
            }
            // The lines of the ancestors that have siblings below.
            int32_t column = Parts.ButtonLeft - Indent;
            for (TItem* p = Item->Parent; p && p != &Root; p = p->Parent) {
                if (p->Parent == &Root && !rootColumn)
                    break;
                if (p->Next) {
                    DC.MoveTo(column + half, Parts.Row.Top);
                    DC.LineTo(column + half, Parts.Row.Bottom);
                }
                column -= Indent;
            }
            DC.Pen().SetStyle(psSolid);
        }
        if (Parts.HasButton) {
            const int32_t cx = Parts.ButtonLeft + Indent / 2;
            const TRect box = Rect(cx - ButtonSize / 2, mid - ButtonSize / 2,
                                   cx - ButtonSize / 2 + ButtonSize, mid - ButtonSize / 2 + ButtonSize);
            DC.Pen().SetStyle(psSolid);
            DC.Pen().SetColor(clGray);
            DC.Brush().SetStyle(bsSolid);
            DC.Brush().SetColor(WindowBk());
            DC.Rectangle(box);
            DC.Pen().SetColor(clBlack);
            DC.MoveTo(box.Left + 2, mid);
            DC.LineTo(box.Right - 2, mid);
            if (!Item->Expanded()) {
                DC.MoveTo(cx, box.Top + 2);
                DC.LineTo(cx, box.Bottom - 2);
            }
        }
    }

    void PaintItem(TCanvas& DC, TItem* Item, const TItemParts& Parts, const TRect& View, bool Notifying)
    {
        std::weak_ptr<int> life = Life;
        const bool caret = Item == Caret;
        const bool showSelection = Focused || (Style & TVS_SHOWSELALWAYS);
        bool selected = (Item->State & TVIS_SELECTED) != 0;
        // While something is a drop target, it alone shows as selected.
        if (DropHilite && DropHilite != Item)
            selected = false;
        const bool drop = Item == DropHilite;
        TColor text = WindowText();
        TColor back = WindowBk();
        uint32_t state = 0;
        if (drop || (selected && showSelection)) {
            state |= CDIS_SELECTED;
            if (Focused || drop) {
                text = clHighlightText;
                back = clHighlight;
            } else {
                text = clWindowText;
                back = clBtnFace;
            }
        }
        if (caret && Focused)
            state |= CDIS_FOCUS;
        if (Item == Hot)
            state |= CDIS_HOT;

        DC.SetFont(*Font);
        DC.Font().SetColor(text);
        DC.Brush().SetStyle(bsSolid);
        DC.Brush().SetColor(back);
        TNMTVCustomDraw cd;
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        cd.nmcd.hdc = &DC;
        cd.nmcd.rc = Parts.Row;
        cd.nmcd.dwItemSpec = Item->Id;
        cd.nmcd.uItemState = state;
        cd.nmcd.lItemlParam = Item->Param;
        cd.clrText = text;
        cd.clrTextBk = back;
        cd.iLevel = Parts.Level;
        LRESULT answer = CDRF_DODEFAULT;
        if (Notifying) {
            const uintptr_t id = Item->Id;
            answer = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
            if (life.expired() || FindId(id) != Item || RowsDirty)
                return;
            if (answer & CDRF_SKIPDEFAULT)
                return;
            text = cd.clrText;
            back = cd.clrTextBk;
        }
        if (!(answer & CDRF_NEWFONT))
            DC.SetFont(*Font);

        if (Style & TVS_FULLROWSELECT) {
            if (state & CDIS_SELECTED) {
                DC.Brush().SetStyle(bsSolid);
                DC.Brush().SetColor(back);
                DC.FillRect(Rect(Parts.Label.Left, Parts.Row.Top, View.Right, Parts.Row.Bottom));
            }
        }
        PaintLines(DC, Item, Parts);

        const int32_t stateIndex = static_cast<int32_t>((Item->State & TVIS_STATEIMAGEMASK) >> 12);
        if (StateImages && stateIndex > 0 && stateIndex < StateImages->Count())
            StateImages->Draw(DC, Parts.State.Left, Parts.State.Top, stateIndex);
        std::string label;
        int32_t image = 0;
        int32_t selectedImage = 0;
        DisplayInfo(Item, &label, &image, &selectedImage);
        if (life.expired())
            return;
        if (Images) {
            const int32_t index = caret ? selectedImage : image;
            if (index >= 0 && index < Images->Count())
                Images->Draw(DC, Parts.Image.Left, Parts.Image.Top, index);
            const int32_t overlay = static_cast<int32_t>((Item->State & TVIS_OVERLAYMASK) >> 8);
            if (overlay > 0 && overlay - 1 < Images->Count())
                Images->Draw(DC, Parts.Image.Left, Parts.Image.Top, overlay - 1);
        }
        // The label: its own background when it shows selected or has its own colour.
        const TRect labelRect = Parts.Label;
        DC.Font().SetColor(text);
        DC.Brush().SetStyle(bsSolid);
        DC.Brush().SetColor(back);
        const int32_t textHeight = DC.TextHeight("Wg");
        DC.TextRect(labelRect, labelRect.Left + 2, labelRect.Top + (labelRect.Height() - textHeight) / 2,
                    label);
        if ((state & CDIS_FOCUS) && !DropHilite)
            DC.DrawFocusRect(labelRect);

        if (answer & CDRF_NOTIFYPOSTPAINT) {
            TNMTVCustomDraw post;
            post.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            post.nmcd.hdc = &DC;
            post.nmcd.rc = Parts.Row;
            post.nmcd.dwItemSpec = Item->Id;
            post.nmcd.uItemState = state;
            post.nmcd.lItemlParam = Item->Param;
            post.iLevel = Parts.Level;
            Notify(post.nmcd.hdr, NM_CUSTOMDRAW);
        }
    }

    // A picture of the item (its image and label) to drag around.
    TCustomImageList* CreateDragImage(TItem* Item)
    {
        EnsureLayout();
        if (RowOf(Item) < 0)
            return nullptr;
        const std::string label = ItemText(Item);
        int32_t image = 0;
        DisplayInfo(Item, nullptr, &image, nullptr);
        Measure.SetFont(*Font);
        const int32_t imageWidth = Images ? Images->Width() : 0;
        const int32_t width = imageWidth + Measure.TextWidth(label) + 4;
        const int32_t height = ItemHeight();
        TBitmap bitmap(width, height);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Brush().SetColor(clFuchsia);
        canvas.FillRect(Rect(0, 0, width, height));
        if (Images && image >= 0 && image < Images->Count())
            Images->Draw(canvas, 0, (height - Images->Height()) / 2, image);
        canvas.SetFont(*Font);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextOut(imageWidth + 2, (height - canvas.TextHeight("Wg")) / 2, label);
        canvas.Release();
        auto* list = new TImageList(nullptr, width, height);
        list->AddMasked(bitmap, clFuchsia);
        return list;
    }

    // ----- Label editing -----

    HWND EditLabel(TItem* Item)
    {
        EndEdit(false);
        if (!(Style & TVS_EDITLABELS) || !Widget())
            return nullptr;
        std::weak_ptr<int> life = Life;
        const uintptr_t id = Item->Id;
        EnsureVisible(Item);
        if (life.expired())
            return nullptr;
        Item = FindId(id);
        if (!Item || RowOf(Item) < 0)
            return nullptr;
        KillTimer(Wnd, EditTimerId);
        EditArmed = 0;

        auto editor = std::make_unique<TEditWindow>();
        editor->Item = id;
        auto* edit = new QLineEdit(Widget());
        editor->Widget = edit;
        edit->setFrame(true);
        edit->setFont(QtFontFor(Font->LogFont(), std::abs(Font->Height())));
        edit->setText(ToQString(ItemText(Item)));
        edit->selectAll();
        const TItemParts parts = Parts(Item, ViewRect());
        const TRect view = ViewRect();
        const int32_t width = std::max(parts.Label.Width() + 16, 40);
        edit->setGeometry(parts.Label.Left, parts.Label.Top,
                          std::min(width, std::max(view.Right - parts.Label.Left, 40)),
                          std::max(parts.Label.Height(), 1));
        TEditWindow* raw = editor.get();
        editor->Proc = std::make_shared<TWndMethod>([this, life](TMessage& Message) {
            if (!life.expired())
                EditDefaultProc(Message);
        });
        editor->Wnd = RegisterWindow(edit, nullptr, [this, life](TMessage& Message) {
            if (life.expired() || !Editor)
                return;
            std::shared_ptr<TWndMethod> proc = Editor->Proc;
            (*proc)(Message);
        });
        EditWindows()[editor->Wnd] = raw;
        auto* filter = new TEditFilter(edit, [this, life, raw](QEvent* Event) {
            if (life.expired() || Editor.get() != raw)
                return false;
            return EditEvent(Event);
        });
        edit->installEventFilter(filter);
        Editor = std::move(editor);

        TTVDispInfo info;
        info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
        info.item.hItem = Item->Handle();
        info.item.lParam = Item->Param;
        info.item.state = Item->State;
        const LRESULT refused = Notify(info.hdr, TVN_BEGINLABELEDIT);
        if (life.expired())
            return nullptr;
        if (refused != 0 || Editor.get() != raw) {
            DropEditor();
            return nullptr;
        }
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
        return Editor->Wnd;
    }

    void DropEditor()
    {
        if (!Editor)
            return;
        std::unique_ptr<TEditWindow> editor = std::move(Editor);
        EditWindows().erase(editor->Wnd);
        UnregisterWindow(editor->Wnd);
        QLineEdit* edit = editor->Widget;
        for (QObject* child : edit->children())
            if (auto* filter = dynamic_cast<TEditFilter*>(child))
                filter->Drop();
        const bool hadFocus = edit->hasFocus();
        edit->hide();
        edit->deleteLater();
        if (hadFocus && Widget())
            Widget()->setFocus(Qt::OtherFocusReason);
    }

    void EndEdit(bool Cancel)
    {
        if (!Editor || Editor->Ending)
            return;
        Editor->Ending = true;
        const std::string text = FromQString(Editor->Widget->text());
        const uintptr_t id = Editor->Item;
        DropEditor();
        TItem* item = FindId(id);
        if (!item)
            return;
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        TTVDispInfo info;
        info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
        info.item.hItem = item->Handle();
        info.item.lParam = item->Param;
        info.item.pszText = Cancel ? nullptr : buffer.data();
        info.item.cchTextMax = static_cast<int32_t>(buffer.size());
        std::weak_ptr<int> life = Life;
        const LRESULT accepted = Notify(info.hdr, TVN_ENDLABELEDIT);
        if (life.expired())
            return;
        item = FindId(id);
        if (item && !Cancel && accepted != 0 && !item->TextCallback) {
            item->Text = text;
            item->TextWidth = -1;
        }
        Changed(false);
    }

    void EditDefaultProc(TMessage& Message)
    {
        if (!Editor)
            return;
        QLineEdit* edit = Editor->Widget;
        switch (Message.Msg) {
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(Message.LParam);
            edit->setText(ToQString(text ? std::string(text) : std::string()));
            Message.Result = 1;
            break;
        }
        case WM_GETTEXT: {
            char* buffer = reinterpret_cast<char*>(Message.LParam);
            if (!buffer || Message.WParam == 0)
                break;
            const std::string text = FromQString(edit->text());
            const size_t count = std::min(text.size(), static_cast<size_t>(Message.WParam - 1));
            std::memcpy(buffer, text.data(), count);
            buffer[count] = '\0';
            Message.Result = static_cast<LRESULT>(count);
            break;
        }
        case WM_GETTEXTLENGTH:
            Message.Result = static_cast<LRESULT>(FromQString(edit->text()).size());
            break;
        case WM_SETFONT:
            if (auto* font = reinterpret_cast<TFont*>(Message.WParam))
                edit->setFont(QtFontFor(font->LogFont(), std::abs(font->Height())));
            break;
        case EM_LIMITTEXT:
            edit->setMaxLength(
                Message.WParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(Message.WParam, 32767)));
            break;
        case EM_SETSEL:
            edit->setSelection(static_cast<int>(Message.WParam),
                               static_cast<int>(Message.LParam - Message.WParam));
            break;
        case WM_KEYDOWN:
            if (Message.WParam == VK_RETURN) {
                EndEdit(false);
                Message.WParam = 0;
            } else if (Message.WParam == VK_ESCAPE) {
                EndEdit(true);
                Message.WParam = 0;
            }
            break;
        case WM_CHAR: {
            const auto code = static_cast<uint8_t>(Message.WParam);
            if (code == VK_BACK)
                edit->backspace();
            else if (code >= 0x20)
                edit->insert(
                    QString::fromStdU16String(Cp1250ToUnicode(std::string(1, static_cast<char>(code)))));
            break;
        }
        default:
            break;
        }
    }

    // The editor's own events: keys through its window procedure (so a subclass sees them), losing
    // the focus ends the edit.
    bool EditEvent(QEvent* Event)
    {
        const HWND wnd = Editor->Wnd;
        if (Event->type() == QEvent::FocusOut) {
            if (!Editor->Ending)
                EndEdit(false);
            return false;
        }
        if (Event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        const uint16_t vk = VirtualKeyFromQt(*key);
        std::weak_ptr<int> life = Life;
        TEditWindow* editor = Editor.get();
        if (vk != 0) {
            TMessage down{WM_KEYDOWN, vk, 1, 0};
            CallWindowProcedureOf(wnd, down);
            if (life.expired() || Editor.get() != editor || down.WParam == 0)
                return true;
        }
        const std::u16string text = key->text().toStdU16String();
        bool typed = false;
        for (char16_t ch : text) {
            if (ch < 0x20 || ch == 0x7F)
                continue;
            const std::string byte = UnicodeToCp1250(std::u16string(1, ch));
            if (byte.size() != 1)
                continue;
            TMessage message{WM_CHAR, static_cast<uint8_t>(byte[0]), 1, 0};
            CallWindowProcedureOf(wnd, message);
            typed = true;
            if (life.expired() || Editor.get() != editor)
                return true;
        }
        return typed;
    }

    // ----- Mouse -----

    void SetFocusToWindow()
    {
        if (Widget() && !Widget()->hasFocus())
            ::SetFocus(Wnd);
    }

    void LButtonDown(TPoint Pt, WPARAM Keys)
    {
        std::weak_ptr<int> life = Life;
        EndEdit(false);
        KillTimer(Wnd, EditTimerId);
        const bool wasFocused = Focused;
        uint32_t flags = 0;
        TItem* item = HitTest(Pt, flags);
        PressItem = 0;
        PressLeft = true;
        PressPos = Pt;
        if (!item)
            return;
        const uintptr_t id = item->Id;
        if (flags & TVHT_ONITEMBUTTON) {
            Expand(item, TVE_TOGGLE, TVC_BYMOUSE);
            return;
        }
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
        const uintptr_t oldId = Caret ? Caret->Id : 0;
        if (!SelectCaret(item, TVC_BYMOUSE) || life.expired())
            return;
        if ((Style & TVS_SINGLEEXPAND) && Caret && Caret->Id == id && oldId != id)
            SingleExpand(oldId, id);
    }

    void LButtonUp(TPoint Pt)
    {
        PressLeft = false;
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

    void LButtonDblClk(TPoint Pt)
    {
        KillTimer(Wnd, EditTimerId);
        EditArmed = 0;
        std::weak_ptr<int> life = Life;
        uint32_t flags = 0;
        TItem* item = HitTest(Pt, flags);
        if (!item)
            return;
        const uintptr_t id = item->Id;
        if (flags & TVHT_ONITEMBUTTON) {
            Expand(item, TVE_TOGGLE, TVC_BYMOUSE);
            return;
        }
        TNMHdr hdr;
        const LRESULT handled = Notify(hdr, NM_DBLCLK);
        if (life.expired() || handled != 0)
            return;
        item = FindId(id);
        if (item && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
            Expand(item, TVE_TOGGLE, TVC_BYMOUSE);
    }

    void RButtonDown(TPoint Pt)
    {
        EndEdit(false);
        uint32_t flags = 0;
        TItem* item = HitTest(Pt, flags);
        PressRight = true;
        PressPos = Pt;
        PressItem = (item && (flags & TVHT_ONITEM)) ? item->Id : 0;
        // There is no modal wait for the release here: the click is told at once, so that the
        // context menu (which may come with the press) finds the item already chosen.
        TNMHdr hdr;
        Notify(hdr, NM_RCLICK);
    }

    void MouseMove(TPoint Pt, WPARAM Keys)
    {
        std::weak_ptr<int> life = Life;
        const bool left = (Keys & MK_LBUTTON) != 0;
        const bool right = (Keys & MK_RBUTTON) != 0;
        if (PressItem && ((left && PressLeft) || (right && PressRight)) &&
            (std::abs(Pt.X - PressPos.X) > DragThreshold || std::abs(Pt.Y - PressPos.Y) > DragThreshold)) {
            const uintptr_t id = PressItem;
            PressItem = 0;
            EditArmed = 0;
            KillTimer(Wnd, EditTimerId);
            TItem* item = FindId(id);
            if (item && !(Style & TVS_DISABLEDRAGDROP)) {
                LRESULT result = 0;
                SendTreeNotify(left ? TVN_BEGINDRAG : TVN_BEGINRDRAG, 0, nullptr, item, result, PressPos);
                if (life.expired())
                    return;
            }
        }
        if (!left && !right) {
            PressLeft = PressRight = false;
            PressItem = 0;
        }
        uint32_t flags = 0;
        TItem* item = HitTest(Pt, flags);
        if (!(flags & TVHT_ONITEM))
            item = nullptr;
        if ((Style & TVS_TRACKSELECT) && item != Hot) {
            Hot = item;
            Invalidate();
        }
        const uintptr_t id = item ? item->Id : 0;
        if (id != HoverItem) {
            HoverItem = id;
            KillTimer(Wnd, HoverTimerId);
            QToolTip::hideText();
            if (id)
                SetTimer(Wnd, HoverTimerId, HoverPause);
        }
        HoverPos = Pt;
    }

    std::string ToolTipAt(TPoint Pt)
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
            buffer.back() = '\0';
            text = buffer.data();
        } else if (!(Style & TVS_NOTOOLTIPS)) {
            const TRect view = ViewRect();
            const TItemParts parts = Parts(item, view);
            if (parts.Label.Right <= view.Right && parts.Label.Left >= view.Left)
                return {};
            std::string full = ItemText(item);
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
            if (tip.lpszText == tip.szText)
                text = tip.szText;
            else if (tip.lpszText == own.data())
                text = std::string(own.data());
            else if (tip.lpszText)
                text = std::string(tip.lpszText, strnlen(tip.lpszText, INFOTIPSIZE));
        }
        if (!text.empty() && Widget() && Widget()->isVisible())
            QToolTip::showText(Widget()->mapToGlobal(QPoint(Pt.X, Pt.Y + 16)), ToQString(text), Widget());
        return text;
    }

    // ----- Keys -----

    TItem* FirstVisible()
    {
        EnsureLayout();
        return Rows.empty() ? nullptr : Rows[std::min<size_t>(TopRow, Rows.size() - 1)];
    }
    TItem* NextVisible(TItem* Item, int32_t Delta)
    {
        EnsureLayout();
        if (Rows.empty())
            return nullptr;
        if (!Item || RowOf(Item) < 0)
            return Rows.front();
        const int32_t row = std::clamp(RowOf(Item) + Delta, 0, static_cast<int32_t>(Rows.size()) - 1);
        return Rows[row];
    }

    bool KeyDown(uint16_t Key)
    {
        std::weak_ptr<int> life = Life;
        TNMTVKeyDown nm;
        nm.wVKey = Key;
        Notify(nm.hdr, TVN_KEYDOWN);
        if (life.expired())
            return true;
        EnsureLayout();
        TItem* caret = Caret;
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
            if (caret && caret->Expanded())
                Expand(caret, TVE_COLLAPSE, TVC_BYKEYBOARD);
            else if (caret && caret->Parent != &Root)
                SelectCaret(caret->Parent, TVC_BYKEYBOARD);
            return true;
        case VK_RIGHT:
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
            return false;
        }
    }

    void ExpandAll(TItem* Item)
    {
        std::weak_ptr<int> life = Life;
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

    void Char(uint8_t Code)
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
        if (Code < 0x20)
            return;
        // Incremental search: the typed prefix finds the next visible item whose text begins with it.
        const bool fresh = Search.empty();
        Search += static_cast<char>(Code);
        SetTimer(Wnd, SearchTimerId, SearchPause);
        EnsureLayout();
        if (Rows.empty())
            return;
        const int32_t count = static_cast<int32_t>(Rows.size());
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

    void Timer(UINT_PTR Id)
    {
        if (Id == SearchTimerId) {
            KillTimer(Wnd, SearchTimerId);
            Search.clear();
        } else if (Id == EditTimerId) {
            KillTimer(Wnd, EditTimerId);
            const uintptr_t armed = EditArmed;
            EditArmed = 0;
            if (TItem* item = FindId(armed); item && item == Caret)
                EditLabel(item);
        } else if (Id == HoverTimerId) {
            KillTimer(Wnd, HoverTimerId);
            if (HoverItem)
                ToolTipAt(HoverPos);
        }
    }
};

TNativeTreeView::TNativeTreeView(TWinControl* Control, uint32_t Style, uint32_t ExStyle)
    : F(std::make_unique<TImpl>())
{
    F->Control = Control;
    F->Wnd = Control->WindowHandle();
    F->Style = Style;
    F->ExStyle = ExStyle;
    F->Root.State = TVIS_EXPANDED;
    F->Font = std::make_unique<TFont>();
    F->Font->Assign(Control->Font());
}

TNativeTreeView::~TNativeTreeView()
{
    F->Life.reset();
    if (F->Editor) {
        EditWindows().erase(F->Editor->Wnd);
        UnregisterWindow(F->Editor->Wnd);
        for (QObject* child : F->Editor->Widget->children())
            if (auto* filter = dynamic_cast<TEditFilter*>(child))
                filter->Drop();
        F->Editor->Widget->hide();
        F->Editor->Widget->deleteLater();
    }
    if (F->Wnd) {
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
        TItem* item = insert ? f.Insert(*insert) : nullptr;
        Message.Result = item ? reinterpret_cast<LRESULT>(item->Handle()) : 0;
        return true;
    }
    case TVM_DELETEITEM:
        Message.Result = f.Delete(reinterpret_cast<HTREEITEM>(Message.LParam)) ? 1 : 0;
        return true;
    case TVM_EXPAND: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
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
        if (f.RowOf(item) < 0)
            return true;
        const TItemParts parts = f.Parts(item, f.ViewRect());
        rect->rc = Message.WParam ? parts.Label : parts.Row;
        Message.Result = 1;
        return true;
    }
    case TVM_GETCOUNT:
        Message.Result = static_cast<LRESULT>(f.Items.size());
        for (auto& [id, item] : f.Items)
            if (item->Deleting)
                --Message.Result;
        return true;
    case TVM_GETINDENT:
        Message.Result = f.Indent;
        return true;
    case TVM_SETINDENT:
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
        Message.Result = reinterpret_cast<LRESULT>(slot);
        slot = list;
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
            result = item && item->Parent != &f.Root ? item->Parent : nullptr;
            break;
        case TVGN_CHILD:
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
            if (item && f.RowOf(item) >= 0 && f.RowOf(item) + 1 < static_cast<int32_t>(f.Rows.size()))
                result = f.Rows[f.RowOf(item) + 1];
            break;
        case TVGN_PREVIOUSVISIBLE:
            f.EnsureLayout();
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
        if (Message.LParam != 0 && !item) {
            Message.Result = 0;
            return true;
        }
        switch (Message.WParam) {
        case TVGN_CARET:
            Message.Result = f.SelectCaret(item, TVC_UNKNOWN) ? 1 : 0;
            break;
        case TVGN_DROPHILITE:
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
        Message.Result = item ? static_cast<LRESULT>(item->State & static_cast<uint32_t>(Message.LParam)) : 0;
        return true;
    }
    case TVM_EDITLABEL: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        Message.Result = item ? reinterpret_cast<LRESULT>(f.EditLabel(item)) : 0;
        return true;
    }
    case TVM_GETEDITCONTROL:
        Message.Result = f.Editor && !f.Editor->Ending ? reinterpret_cast<LRESULT>(f.Editor->Wnd) : 0;
        return true;
    case TVM_ENDEDITLABELNOW:
        Message.Result = f.Editor ? 1 : 0;
        f.EndEdit(Message.WParam != 0);
        return true;
    case TVM_GETVISIBLECOUNT:
        f.EnsureLayout();
        Message.Result = f.ViewRect().Height() / f.ItemHeight();
        return true;
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TTVHitTestInfo*>(Message.LParam);
        if (!info) {
            Message.Result = 0;
            return true;
        }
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
            const size_t count = std::min(f.Search.size(), static_cast<size_t>(Message.WParam - 1));
            std::memcpy(buffer, f.Search.data(), count);
            buffer[count] = '\0';
        }
        Message.Result = static_cast<LRESULT>(f.Search.size());
        return true;
    }
    case TVM_SETINSERTMARK: {
        TItem* item = f.Find(reinterpret_cast<HTREEITEM>(Message.LParam));
        f.InsertMark = item;
        f.InsertMarkAfter = Message.WParam != 0;
        f.Invalidate();
        Message.Result = 1;
        return true;
    }
    case TVM_SETITEMHEIGHT: {
        Message.Result = f.ItemHeight();
        auto height = static_cast<int16_t>(Message.WParam & 0xFFFF);
        if (height == -1)
            f.ItemHeightSet = -1;
        else if (height > 0) {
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
        Message.Result = f.BkColor;
        f.BkColor = static_cast<TColor>(Message.LParam);
        f.Invalidate();
        return true;
    case TVM_GETBKCOLOR:
        Message.Result = f.BkColor;
        return true;
    case TVM_SETTEXTCOLOR:
        Message.Result = f.TextColor;
        f.TextColor = static_cast<TColor>(Message.LParam);
        f.Invalidate();
        return true;
    case TVM_GETTEXTCOLOR:
        Message.Result = f.TextColor;
        return true;
    case TVM_SETLINECOLOR:
        Message.Result = f.LineColor;
        f.LineColor = static_cast<TColor>(Message.LParam);
        f.Invalidate();
        return true;
    case TVM_GETLINECOLOR:
        Message.Result = f.LineColor;
        return true;
    case TVM_SETSCROLLTIME:
        Message.Result = f.ScrollTime;
        f.ScrollTime = static_cast<uint32_t>(Message.WParam);
        return true;
    case TVM_GETSCROLLTIME:
        Message.Result = f.ScrollTime;
        return true;
    case TVM_SETINSERTMARKCOLOR:
        Message.Result = f.InsertMarkColor;
        f.InsertMarkColor = static_cast<TColor>(Message.LParam);
        f.Invalidate();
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
        if (static_cast<int32_t>(Message.WParam) == SB_VERT) {
            info->nMin = 0;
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
        if (auto* font = reinterpret_cast<TFont*>(Message.WParam)) {
            f.Font->Assign(font);
            f.ForgetTextWidths();
            f.Changed(true);
        }
        return true;
    case WM_GETFONT:
        Message.Result = reinterpret_cast<LRESULT>(f.Font.get());
        return true;
    case WM_SETREDRAW:
        f.Redraw = Message.WParam != 0;
        if (f.Redraw)
            f.Invalidate();
        return true;
    case WM_STYLECHANGED:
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
        if (auto* dc = reinterpret_cast<TCanvas*>(Message.WParam)) {
            f.Paint(*dc, f.WindowRect());
        } else if (Message.Msg == WM_PAINT) {
            TPaintStruct ps;
            HDC paintDC = BeginPaint(f.Wnd, ps);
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
        f.PressRight = false;
        f.PressItem = 0;
        return true;
    case WM_MOUSEMOVE:
        f.MouseMove(LParamToPoint(Message.LParam), Message.WParam);
        return true;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
        f.HoverItem = 0;
        KillTimer(f.Wnd, HoverTimerId);
        if (f.Hot) {
            f.Hot = nullptr;
            f.Invalidate();
        }
        return false;
    case WM_CANCELMODE:
        f.PressItem = 0;
        f.PressLeft = f.PressRight = false;
        f.EditArmed = 0;
        return false;
    case WM_TIMER:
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
        return f.KeyDown(static_cast<uint16_t>(Message.WParam));
    case WM_CHAR:
        f.Char(static_cast<uint8_t>(Message.WParam));
        Message.Result = 0;
        return true;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    default:
        return false;
    }
}

TWndMethod SubclassTreeEdit(HWND Edit, TWndMethod NewProc)
{
    auto it = EditWindows().find(Edit);
    if (it == EditWindows().end() || !NewProc)
        return {};
    TEditWindow* editor = it->second;
    std::shared_ptr<TWndMethod> old = editor->Proc;
    editor->Proc = std::make_shared<TWndMethod>(std::move(NewProc));
    return [old](TMessage& Message) { (*old)(Message); };
}
