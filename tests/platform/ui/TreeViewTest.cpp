/*
 * Drives TNativeTreeView through the same messages a Windows program sends to a tree view.
 * TTreeHost owns the native tree and hands it every message first; TNotifyForm, its parent,
 * records each WM_NOTIFY the tree sends and answers with a result the test picks. TreeViewTest
 * creates the window on demand and wraps the TVM_ messages in small helpers. TFixedMetricsScope
 * makes text metrics fixed, so layout can be checked in exact pixels: 16-pixel rows, a 19-pixel
 * indent and 5-pixel characters. The tests cover insertion and navigation, notifications and
 * vetoes, keys and clicks, label editing, scrolling, sorting, custom-draw painting and tooltips.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include <cstdio>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A control whose window is a tree view, the way a control subclasses a window class.
class TTreeHost : public TWinControl {
public:
    // Adding csDoubleClicks lets the control receive double clicks, which the label double-click
    // test sends.
    explicit TTreeHost(TComponent* AOwner) : TWinControl(AOwner) { FControlStyle += csDoubleClicks; }
    // The handle is destroyed here because a base destructor would not reach the DestroyWnd
    // override that resets Native.
    ~TTreeHost() override { DestroyHandle(); }
    // The style is read only when the window is created, so tests change it before Build;
    // afterwards they send WM_STYLECHANGED instead.
    uint32_t Style = WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS;
    std::unique_ptr<TNativeTreeView> Native;

    // The native tree gets each message first; only messages it reports as unhandled go on to the
    // ordinary handler.
    void DefaultHandler(TMessage& Message) override
    {
        if (Native && Native->WndProc(Message))
            return;
        TWinControl::DefaultHandler(Message);
    }

protected:
    // The native tree is built once the handle exists and is dropped in DestroyWnd before the
    // window goes, so it never outlives the window.
    void CreateWindowHandleDone() override { Native = std::make_unique<TNativeTreeView>(this, Style, 0); }
    void DestroyWnd() override
    {
        Native.reset();
        TWinControl::DestroyWnd();
    }
};

// What the parent was told.
struct TNotice {
    int32_t Code = 0;
    uint32_t Action = 0;
    // Old and New hold the handles of the item losing and the item gaining the change;
    // TVN_DELETEITEM reports its item in Old.
    HTREEITEM Old = nullptr;
    HTREEITEM New = nullptr;
    // Stage holds the custom-draw stage of an NM_CUSTOMDRAW notice.
    uint32_t Stage = 0;
    // HasText tells a cancelled label edit, which has a null text pointer, apart from one that
    // ends with an empty text.
    bool HasText = false;
    std::string Text;
};

// The parent window: it records the notifications and answers them as a test says.
class TNotifyForm : public TForm {
public:
    explicit TNotifyForm(TComponent* AOwner) : TForm(AOwner) {}
    std::vector<TNotice> Notices;
    // A null Answer means every notification is answered with 0.
    std::function<LRESULT(TNMHdr&)> Answer;
    // Text of the items (the parent keeps the text of callback items).
    std::function<std::string(LPARAM)> TextOf;

    // The outer loop runs over the notices, so the result keeps the order in which they were sent,
    // not the order of Only.
    std::vector<int32_t> Codes(std::initializer_list<int32_t> Only) const
    {
        std::vector<int32_t> codes;
        for (const TNotice& n : Notices)
            for (int32_t code : Only)
                if (n.Code == code)
                    codes.push_back(n.Code);
        return codes;
    }
    // Searches from the back, so it returns the most recent notice with that code, or nullptr when
    // there is none.
    const TNotice* Last(int32_t Code) const
    {
        for (auto it = Notices.rbegin(); it != Notices.rend(); ++it)
            if (it->Code == Code)
                return &*it;
        return nullptr;
    }

    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg != WM_NOTIFY) {
            TForm::Dispatch(Message);
            return;
        }
        // For WM_NOTIFY, LParam points at the header, and the code decides which larger structure
        // the header begins.
        auto& header = *reinterpret_cast<TNMHdr*>(Message.LParam);
        TNotice notice;
        notice.Code = header.code;
        switch (header.code) {
        case TVN_SELCHANGING:
        case TVN_SELCHANGED:
        case TVN_ITEMEXPANDING:
        case TVN_ITEMEXPANDED:
        case TVN_DELETEITEM:
        case TVN_BEGINDRAG:
        case TVN_SINGLEEXPAND: {
            auto& nm = reinterpret_cast<TNMTreeView&>(header);
            notice.Action = nm.action;
            notice.Old = nm.itemOld.hItem;
            notice.New = nm.itemNew.hItem;
            break;
        }
        case TVN_BEGINLABELEDIT:
        case TVN_ENDLABELEDIT: {
            auto& info = reinterpret_cast<TTVDispInfo&>(header);
            notice.New = info.item.hItem;
            notice.HasText = info.item.pszText != nullptr;
            if (info.item.pszText)
                notice.Text = info.item.pszText;
            break;
        }
        case TVN_GETDISPINFO: {
            auto& info = reinterpret_cast<TTVDispInfo&>(header);
            if (TextOf && (info.item.mask & TVIF_TEXT)) {
                const std::string text = TextOf(info.item.lParam);
                // One place is left for the terminator: a 64-character buffer takes at most 63
                // characters.
                const size_t count = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
                text.copy(info.item.pszText, count);
                info.item.pszText[count] = '\0';
            }
            break;
        }
        case NM_CUSTOMDRAW:
            notice.Stage = reinterpret_cast<TNMTVCustomDraw&>(header).nmcd.dwDrawStage;
            break;
        default:
            break;
        }
        // Every notification is recorded, including codes that the switch does not unpack.
        Notices.push_back(notice);
        // The answer becomes the result the tree sees; for example, 1 to TVN_SELCHANGING vetoes
        // the move.
        Message.Result = Answer ? Answer(header) : 0;
    }
};

class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is never shown; tests send messages straight to the host.
        Form = std::make_unique<TNotifyForm>(nullptr);
        Form->SetBounds(0, 0, 320, 240);
        // The form owns the host and destroys it with itself.
        Host = new TTreeHost(Form.get());
        Host->SetParent(Form.get());
        // The 200×100 client area gives the numbers used below: full-row rectangles are 200 wide,
        // and six whole 16-pixel rows fit.
        Host->SetBounds(0, 0, 200, 100);
    }
    // Creating the handle also builds Native through CreateWindowHandleDone.
    void Create() { Host->HandleNeeded(); }
    // The window learns that it has the focus (the form need not be shown for that).
    void Focus()
    {
        TMessage message{WM_SETFOCUS, 0, 0, 0};
        Host->Native->WndProc(message);
    }

    // Returns the new item's handle, or null when the tree refuses the insertion.
    HTREEITEM Insert(HTREEITEM Parent, const char* Text, HTREEITEM After = TVI_LAST, LPARAM Param = 0)
    {
        TTVInsertStruct insert;
        insert.hParent = Parent;
        insert.hInsertAfter = After;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(Text);
        insert.item.lParam = Param;
        return reinterpret_cast<HTREEITEM>(
            Host->Perform(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    HTREEITEM Next(uint32_t Relation, HTREEITEM Item = nullptr)
    {
        return reinterpret_cast<HTREEITEM>(
            Host->Perform(TVM_GETNEXTITEM, Relation, reinterpret_cast<LPARAM>(Item)));
    }
    std::string Text(HTREEITEM Item)
    {
        char buffer[64] = {};
        TTVItem item;
        item.mask = TVIF_TEXT;
        item.hItem = Item;
        item.pszText = buffer;
        item.cchTextMax = sizeof(buffer);
        Host->Perform(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        // The buffer starts zeroed, so a failed TVM_GETITEM yields "".
        return buffer;
    }
    uint32_t State(HTREEITEM Item, uint32_t Mask)
    {
        return static_cast<uint32_t>(Host->Perform(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(Item), Mask));
    }
    bool Expanded(HTREEITEM Item) { return State(Item, TVIS_EXPANDED) != 0; }
    // TVGN_CARET moves the caret, sending the selection-change notifications.
    void Select(HTREEITEM Item) { Host->Perform(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Item)); }
    TRect ItemRect(HTREEITEM Item, bool TextOnly)
    {
        TTVItemRect rect;
        rect.hItem = Item;
        // wParam 1 asks for the label rectangle only; 0 asks for the whole row.
        Host->Perform(TVM_GETITEMRECT, TextOnly ? 1 : 0, reinterpret_cast<LPARAM>(&rect));
        return rect.rc;
    }
    TTVHitTestInfo HitTest(int32_t X, int32_t Y)
    {
        TTVHitTestInfo info;
        info.pt = {X, Y};
        Host->Perform(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }
    // A small tree: Alpha (A1, A2 (A21)), Beta, Gamma.
    void Build()
    {
        // Children are inserted collapsed, so only Alpha, Beta and Gamma are visible at first.
        Create();
        Alpha = Insert(TVI_ROOT, "Alpha");
        A1 = Insert(Alpha, "A1");
        A2 = Insert(Alpha, "A2");
        A21 = Insert(A2, "A21");
        Beta = Insert(TVI_ROOT, "Beta");
        Gamma = Insert(TVI_ROOT, "Gamma");
    }

    TFixedMetricsScope Metrics;
    std::unique_ptr<TNotifyForm> Form;
    TTreeHost* Host = nullptr;
    HTREEITEM Alpha = nullptr, A1 = nullptr, A2 = nullptr, A21 = nullptr, Beta = nullptr, Gamma = nullptr;
};

TEST_F(TreeViewTest, InsertsWhereAskedAndWalksTheTree)
{
    Build();
    const HTREEITEM first = Insert(TVI_ROOT, "First", TVI_FIRST);
    const HTREEITEM afterBeta = Insert(TVI_ROOT, "AfterBeta", Beta);
    const HTREEITEM sorted = Insert(Alpha, "A15", TVI_SORT);
    // 9 = the 6 items from Build plus the 3 inserted here.
    EXPECT_EQ(Host->Perform(TVM_GETCOUNT), 9);
    std::vector<std::string> top;
    for (HTREEITEM item = Next(TVGN_ROOT); item; item = Next(TVGN_NEXT, item))
        top.push_back(Text(item));
    EXPECT_EQ(top, (std::vector<std::string>{"First", "Alpha", "Beta", "AfterBeta", "Gamma"}));
    // TVI_SORT places "A15" among Alpha's children by text: A1 < A15 < A2.
    EXPECT_EQ(Next(TVGN_NEXT, A1), sorted);
    EXPECT_EQ(Next(TVGN_PARENT, A21), A2);
    // A top-level item has no parent, so the answer is null.
    EXPECT_EQ(Next(TVGN_PARENT, Alpha), nullptr);
    EXPECT_EQ(Next(TVGN_PREVIOUS, afterBeta), Beta);
    EXPECT_EQ(Next(TVGN_CHILD, A2), A21);
    EXPECT_EQ(first, Next(TVGN_ROOT));
}

TEST_F(TreeViewTest, RefusesInsertionsUnderOrAfterWhatIsNotThere)
{
    Build();
    // After an item of another parent, and under a handle that names nothing.
    EXPECT_EQ(Insert(Alpha, "X", Beta), nullptr);
    const HTREEITEM gone = Insert(TVI_ROOT, "Gone");
    Host->Perform(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(gone));
    // The deleted handle now names nothing: insertion under it fails and its state reads 0.
    EXPECT_EQ(Insert(gone, "X"), nullptr);
    EXPECT_EQ(Host->Perform(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(gone), 0xFFFF), 0);
    // The count is back to 6 because "Gamma"'s neighbour "Gone" was added and then removed.
    EXPECT_EQ(Host->Perform(TVM_GETCOUNT), 6);
}

TEST_F(TreeViewTest, DeletingTellsChildrenFirstAndMovesTheCaret)
{
    Build();
    Select(A2);
    Form->Notices.clear();
    // Deleting A2 removes A21 with it, and each removed item gets its own TVN_DELETEITEM.
    Host->Perform(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(A2));
    std::vector<HTREEITEM> deleted;
    for (const TNotice& n : Form->Notices)
        if (n.Code == TVN_DELETEITEM)
            deleted.push_back(n.Old);
    EXPECT_EQ(deleted, (std::vector<HTREEITEM>{A21, A2}));
    // The caret went to the previous sibling, which the parent was told before the deletions.
    EXPECT_EQ(Next(TVGN_CARET), A1);
    ASSERT_NE(Form->Last(TVN_SELCHANGED), nullptr);
    EXPECT_EQ(Form->Last(TVN_SELCHANGED)->New, A1);
    // 4 = 6 minus A2 and A21.
    EXPECT_EQ(Host->Perform(TVM_GETCOUNT), 4);
}

TEST_F(TreeViewTest, ArrowsMoveTheSelectionAndAVetoKeepsTheOldItem)
{
    Build();
    Select(Alpha);
    Form->Notices.clear();
    Host->Perform(WM_KEYDOWN, VK_DOWN, 0); // Alpha is collapsed: Beta is next
    EXPECT_EQ(Next(TVGN_CARET), Beta);
    ASSERT_NE(Form->Last(TVN_SELCHANGED), nullptr);
    // A key move is reported with TVC_BYKEYBOARD and with Alpha as the item that lost the caret.
    EXPECT_EQ(Form->Last(TVN_SELCHANGED)->Action, TVC_BYKEYBOARD);
    EXPECT_EQ(Form->Last(TVN_SELCHANGED)->Old, Alpha);

    // Answering 1 to TVN_SELCHANGING vetoes the move: the caret and the selected state stay on
    // Beta.
    Form->Answer = [](TNMHdr& Header) -> LRESULT { return Header.code == TVN_SELCHANGING ? 1 : 0; };
    Host->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Next(TVGN_CARET), Beta);
    EXPECT_NE(State(Beta, TVIS_SELECTED), 0u);
    EXPECT_EQ(State(Gamma, TVIS_SELECTED), 0u);

    Form->Answer = nullptr;
    Host->Perform(WM_KEYDOWN, VK_UP, 0);
    // Right on a collapsed item expands it; a second Right steps into its first child.
    Host->Perform(WM_KEYDOWN, VK_RIGHT, 0); // expands Alpha
    EXPECT_TRUE(Expanded(Alpha));
    Host->Perform(WM_KEYDOWN, VK_RIGHT, 0); // into its first child
    EXPECT_EQ(Next(TVGN_CARET), A1);
    Host->Perform(WM_KEYDOWN, VK_LEFT, 0); // back to the parent
    EXPECT_EQ(Next(TVGN_CARET), Alpha);
    // End and Home go to the last and first visible rows, here Gamma and Alpha.
    Host->Perform(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(Next(TVGN_CARET), Gamma);
    Host->Perform(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(Next(TVGN_CARET), Alpha);
}

TEST_F(TreeViewTest, QtKeysReachTheTree)
{
    Build();
    Select(Alpha);
    // Qt key events on the widget reach the same handling as WM_KEYDOWN, and "+" and "-" typed as
    // characters expand and collapse.
    SendKey(Host->Widget(), Qt::Key_Down);
    EXPECT_EQ(Next(TVGN_CARET), Beta);
    SendKey(Host->Widget(), Qt::Key_Up);
    SendKey(Host->Widget(), Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_TRUE(Expanded(Alpha));
    SendKey(Host->Widget(), Qt::Key_Minus, Qt::NoModifier, "-");
    EXPECT_FALSE(Expanded(Alpha));
}

TEST_F(TreeViewTest, PlusAndMinusExpandAndCollapseUnlessVetoed)
{
    Build();
    Select(Alpha);
    Form->Notices.clear();
    // The numeric-pad plus sends TVN_ITEMEXPANDING and then TVN_ITEMEXPANDED, with the action
    // TVE_EXPAND.
    Host->Perform(WM_KEYDOWN, VK_ADD, 0);
    EXPECT_TRUE(Expanded(Alpha));
    EXPECT_EQ(Form->Codes({TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}),
              (std::vector<int32_t>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(Form->Last(TVN_ITEMEXPANDED)->Action, TVE_EXPAND);

    // Answering 1 to TVN_ITEMEXPANDING vetoes the collapse, so Alpha stays open.
    Form->Answer = [](TNMHdr& Header) -> LRESULT { return Header.code == TVN_ITEMEXPANDING ? 1 : 0; };
    Host->Perform(WM_KEYDOWN, VK_SUBTRACT, 0);
    EXPECT_TRUE(Expanded(Alpha));
    Form->Answer = nullptr;
    Host->Perform(WM_KEYDOWN, VK_SUBTRACT, 0);
    EXPECT_FALSE(Expanded(Alpha));
    // A leaf has nothing to expand.
    EXPECT_EQ(Host->Perform(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Beta)), 0);
}

TEST_F(TreeViewTest, CollapsingMovesTheCaretOutOfTheBranch)
{
    Build();
    Host->Perform(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Alpha));
    Host->Perform(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(A2));
    Select(A21);
    // Collapsing an ancestor of the caret moves the caret up to the collapsed item.
    Host->Perform(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(Alpha));
    EXPECT_EQ(Next(TVGN_CARET), Alpha);
}

TEST_F(TreeViewTest, LaysOutRowsAndHitTestsTheirParts)
{
    Build();
    // Fixed metrics: the default font is 13 pixels high, a character 5 wide; rows are 16 high.
    EXPECT_EQ(Host->Perform(TVM_GETITEMHEIGHT), 16);
    EXPECT_EQ(Host->Perform(TVM_GETINDENT), 19);
    // Alpha's label starts after one indent (19) and is 5 characters × 5 pixels + 4 wide, ending
    // at 48 on row 0.
    EXPECT_EQ(ItemRect(Alpha, true), Rect(19, 0, 19 + 5 * 5 + 4, 16));
    // The whole row for Beta is the second row (16 to 32) and spans the full 200-pixel width.
    EXPECT_EQ(ItemRect(Beta, false), Rect(0, 16, 200, 32));
    // Collapsed children have no place.
    TTVItemRect hidden;
    hidden.hItem = A1;
    EXPECT_EQ(Host->Perform(TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&hidden)), 0);
    Host->Perform(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Alpha));
    // A1 is two indents in (38); "A1" is 2 × 5 + 4 = 14 wide; it sits on row 1 because Alpha is
    // now expanded.
    EXPECT_EQ(ItemRect(A1, true), Rect(38, 16, 38 + 2 * 5 + 4, 32));

    struct Case {
        int32_t X, Y;
        uint32_t Flags;
        HTREEITEM* Item;
    };
    HTREEITEM none = nullptr;
    // Rows now read Alpha, A1, A2, Beta, Gamma at 16 pixels each: x 5 falls on Alpha's button but
    // only on Beta's indent, since Beta has no children; y 95 lies past the five rows (80); y 150
    // is below the 100-pixel client; x 250 is past its width of 200.
    for (auto [x, y, flags, item] : std::initializer_list<Case>{{5, 5, TVHT_ONITEMBUTTON, &Alpha},
                                                                {25, 5, TVHT_ONITEMLABEL, &Alpha},
                                                                {100, 5, TVHT_ONITEMRIGHT, &Alpha},
                                                                {5, 53, TVHT_ONITEMINDENT, &Beta},
                                                                {30, 20, TVHT_ONITEMINDENT, &A1},
                                                                {50, 95, TVHT_NOWHERE, &none},
                                                                {50, 150, TVHT_BELOW, &none},
                                                                {250, 5, TVHT_TORIGHT, &none}}) {
        const TTVHitTestInfo hit = HitTest(x, y);
        EXPECT_EQ(hit.flags, flags) << x << "," << y;
        EXPECT_EQ(hit.hItem, *item) << x << "," << y;
    }
}

TEST_F(TreeViewTest, ClicksSelectAndButtonsExpand)
{
    Build();
    // With Alpha collapsed, y 21 falls on row 1, which is Beta; a click is reported with
    // TVC_BYMOUSE.
    Click(Host->Widget(), QPoint(25, 21)); // Beta's label
    EXPECT_EQ(Next(TVGN_CARET), Beta);
    EXPECT_EQ(Form->Last(TVN_SELCHANGED)->Action, TVC_BYMOUSE);
    // A click on the button toggles Alpha but leaves the caret on Beta.
    Click(Host->Widget(), QPoint(9, 8)); // Alpha's button
    EXPECT_TRUE(Expanded(Alpha));
    EXPECT_EQ(Next(TVGN_CARET), Beta);
    Click(Host->Widget(), QPoint(9, 8));
    EXPECT_FALSE(Expanded(Alpha));
    // A double click on a label opens the item.
    SendMouse(Host->Widget(), QEvent::MouseButtonDblClick, QPoint(25, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Expanded(Alpha));
}

TEST_F(TreeViewTest, SingleExpandClosesTheOldBranchUnlessTheParentSaysNo)
{
    // The style is set before Build because the host reads it when the window is created.
    Host->Style |= TVS_SINGLEEXPAND;
    Build();
    const HTREEITEM b1 = Insert(Beta, "B1");
    // A click on Alpha's label selects it and, with single expand, also opens it.
    Click(Host->Widget(), QPoint(25, 5));
    EXPECT_TRUE(Expanded(Alpha));
    // Beta is now in the fourth row (Alpha, A1, A2 above it).
    Click(Host->Widget(), QPoint(25, 53));
    EXPECT_EQ(Next(TVGN_CARET), Beta);
    EXPECT_TRUE(Expanded(Beta));
    // Opening Beta closed Alpha, and the parent was sent TVN_SINGLEEXPAND.
    EXPECT_FALSE(Expanded(Alpha));
    ASSERT_NE(Form->Last(TVN_SINGLEEXPAND), nullptr);

    // TVNRET_SKIPOLD tells the tree to leave the previously open branch open.
    Form->Answer = [](TNMHdr& Header) -> LRESULT {
        return Header.code == TVN_SINGLEEXPAND ? TVNRET_SKIPOLD : 0;
    };
    Select(b1);
    Click(Host->Widget(), QPoint(25, 5)); // Alpha again: Beta stays open
    EXPECT_TRUE(Expanded(Alpha));
    EXPECT_TRUE(Expanded(Beta));
}

TEST_F(TreeViewTest, F2EditsALabelEnterConfirmsEscapeCancels)
{
    Build();
    Select(Beta);
    // Answering 1 to TVN_ENDLABELEDIT accepts the edited text.
    Form->Answer = [](TNMHdr& Header) -> LRESULT { return Header.code == TVN_ENDLABELEDIT ? 1 : 0; };
    // F2 starts editing the caret item and announces it with TVN_BEGINLABELEDIT.
    Host->Perform(WM_KEYDOWN, VK_F2, 0);
    auto edit = reinterpret_cast<HWND>(Host->Perform(TVM_GETEDITCONTROL));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(Form->Last(TVN_BEGINLABELEDIT), nullptr);
    EXPECT_EQ(Form->Last(TVN_BEGINLABELEDIT)->New, Beta);
    char buffer[32] = {};
    // The editor is a window in its own right: it answers WM_GETTEXT with the item's text.
    SendMessage(edit, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, "Beta");
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Béta"_cp1250));
    // The character is appended after the text just set, giving "Béta!".
    SendMessage(edit, WM_CHAR, '!', 0);
    // Enter ends the edit, passes the new text to the parent, stores it in the item and destroys
    // the editor window.
    SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Host->Perform(TVM_GETEDITCONTROL), 0);
    ASSERT_NE(Form->Last(TVN_ENDLABELEDIT), nullptr);
    EXPECT_TRUE(Form->Last(TVN_ENDLABELEDIT)->HasText);
    EXPECT_EQ(Form->Last(TVN_ENDLABELEDIT)->Text, "Béta!"_cp1250);
    EXPECT_EQ(Text(Beta), "Béta!"_cp1250);
    EXPECT_FALSE(IsWindow(edit));

    Host->Perform(WM_KEYDOWN, VK_F2, 0);
    edit = reinterpret_cast<HWND>(Host->Perform(TVM_GETEDITCONTROL));
    ASSERT_NE(edit, nullptr);
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other"));
    // Escape ends the edit with a null text, so the item keeps its old text even though the answer
    // would accept it.
    SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(Form->Last(TVN_ENDLABELEDIT)->HasText);
    EXPECT_EQ(Text(Beta), "Béta!"_cp1250);
}

TEST_F(TreeViewTest, TheEditorTakesQtKeysAndTheParentMayRefuseTheEdit)
{
    Build();
    Select(Gamma);
    // Answering 1 to TVN_BEGINLABELEDIT refuses the edit, so no editor is created.
    Form->Answer = [](TNMHdr& Header) -> LRESULT { return Header.code == TVN_BEGINLABELEDIT ? 1 : 0; };
    Host->Perform(WM_KEYDOWN, VK_F2, 0);
    EXPECT_EQ(Host->Perform(TVM_GETEDITCONTROL), 0);

    Form->Answer = [](TNMHdr& Header) -> LRESULT { return Header.code == TVN_ENDLABELEDIT ? 1 : 0; };
    // TVM_EDITLABEL starts editing the named item directly.
    Host->Perform(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(Gamma));
    QLineEdit* edit = nullptr;
    // The editor is found as the QLineEdit child that is visible within the tree's widget.
    for (QLineEdit* candidate : Host->Widget()->findChildren<QLineEdit*>())
        if (candidate->isVisibleTo(Host->Widget()))
            edit = candidate;
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // The typed "x" replaces the selected text, and the Qt Return key confirms it.
    SendKey(edit, Qt::Key_X, Qt::NoModifier, "x");
    SendKey(edit, Qt::Key_Return);
    EXPECT_EQ(Text(Gamma), "x");
}

TEST_F(TreeViewTest, ASlowSecondClickOnTheSelectedLabelEditsIt)
{
    Build();
    // The tree is told it has the focus before the clicks.
    Focus();
    // Row 2 (y 32 to 48) is Gamma, since Alpha is collapsed.
    Click(Host->Widget(), QPoint(25, 37)); // selects Gamma
    EXPECT_EQ(Next(TVGN_CARET), Gamma);
    EXPECT_EQ(Host->Perform(TVM_GETEDITCONTROL), 0);
    Click(Host->Widget(), QPoint(25, 37));
    // The second click on the selected label starts editing only after a delay, so the test waits
    // for the editor to appear.
    EXPECT_TRUE(ProcessUntil([&] { return Host->Perform(TVM_GETEDITCONTROL) != 0; }));

    // Without the label-editing style nothing is edited.
    Host->Perform(TVM_ENDEDITLABELNOW, 1);
    // The old and new styles are passed as the style-change message expects, with TVS_EDITLABELS
    // cleared in the new one.
    TStyleStruct style{Host->Native->Style(), Host->Native->Style() & ~TVS_EDITLABELS};
    Host->Perform(WM_STYLECHANGED, static_cast<WPARAM>(static_cast<intptr_t>(GWL_STYLE)),
                  reinterpret_cast<LPARAM>(&style));
    Host->Perform(WM_KEYDOWN, VK_F2, 0);
    EXPECT_EQ(Host->Perform(TVM_GETEDITCONTROL), 0);
}

TEST_F(TreeViewTest, ScrollsByLinesPagesAndToTheItemAsked)
{
    Create();
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 20; ++i)
        items.push_back(Insert(TVI_ROOT, ("Item " + std::to_string(i)).c_str()));
    // 100 pixels hold six whole rows.
    TScrollInfo info;
    Host->Perform(SBM_GETSCROLLINFO, SB_VERT, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.nMax, 19);
    // 100 / 16 = 6.25, so the page is 6 whole rows; nMax 19 is the last of the 20 items.
    EXPECT_EQ(info.nPage, 6u);
    EXPECT_EQ(info.nPos, 0);
    Host->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[1]);
    Host->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
    // A line down moves the first visible row from item 0 to item 1; a page down moves it 6
    // further, to item 7.
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[7]);
    Host->Perform(WM_VSCROLL, SB_BOTTOM, 0);
    Host->Perform(SBM_GETSCROLLINFO, SB_VERT, reinterpret_cast<LPARAM>(&info));
    // At the bottom, the position plus the page reaches the item count, 20.
    EXPECT_EQ(info.nPos + static_cast<int32_t>(info.nPage), 20);
    Host->Perform(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[2]));
    // ENSUREVISIBLE scrolls back up until item 2 is the top row.
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[2]);
    // Selecting an item brings it into view.
    Select(items[15]);
    // The selected item's row now ends within the 100-pixel client height.
    EXPECT_EQ(ItemRect(items[15], false).Bottom <= 100, true);
}

TEST_F(TreeViewTest, SortsChildrenWithTheCallback)
{
    Build();
    const HTREEITEM x = Insert(TVI_ROOT, "X", TVI_LAST, 3);
    TTVItem item;
    item.mask = TVIF_PARAM;
    // The params Alpha 2, Beta 4 and Gamma 1 join X's 3, and the callback sorts on these params.
    for (auto [handle, param] : {std::pair{Alpha, 2}, std::pair{Beta, 4}, std::pair{Gamma, 1}}) {
        item.hItem = handle;
        item.lParam = param;
        Host->Perform(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    TTVSortCB sort;
    sort.hParent = TVI_ROOT;
    // A − B orders the params ascending: Gamma (1), Alpha (2), X (3), Beta (4). The third argument
    // is not used.
    sort.lpfnCompare = [](LPARAM A, LPARAM B, LPARAM) -> int32_t { return static_cast<int32_t>(A - B); };
    Host->Perform(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    std::vector<HTREEITEM> order;
    for (HTREEITEM i = Next(TVGN_ROOT); i; i = Next(TVGN_NEXT, i))
        order.push_back(i);
    EXPECT_EQ(order, (std::vector<HTREEITEM>{Gamma, Alpha, x, Beta}));
}

TEST_F(TreeViewTest, PaintsTheStagesOfCustomDrawAndTheSelection)
{
    Build();
    Select(Beta);
    Focus();
    Form->Notices.clear();
    // Answering the pre-paint stage with these flags asks for one notice per item and one after
    // painting; Gamma's label background is set to red.
    Form->Answer = [this](TNMHdr& Header) -> LRESULT {
        if (Header.code != NM_CUSTOMDRAW)
            return 0;
        auto& draw = reinterpret_cast<TNMTVCustomDraw&>(Header);
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
            draw.nmcd.dwItemSpec == reinterpret_cast<uintptr_t>(Gamma))
            draw.clrTextBk = clRed;
        return 0;
    };
    TBitmap bitmap(200, 100);
    // WM_PAINT carries the canvas to paint on in wParam.
    Host->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&bitmap.Canvas()));
    bitmap.Canvas().Release();
    std::vector<uint32_t> stages;
    for (const TNotice& n : Form->Notices)
        if (n.Code == NM_CUSTOMDRAW)
            stages.push_back(n.Stage);
    // Only the three top-level rows are visible, giving three item stages between pre-paint and
    // post-paint.
    EXPECT_EQ(stages, (std::vector<uint32_t>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT,
                                             CDDS_ITEMPREPAINT, CDDS_POSTPAINT}));
    // The right end of a label is background: highlight for the focused selection, the colour a
    // handler chose, the window colour otherwise.
    EXPECT_EQ(bitmap.Pixel(19 + 4 * 5 + 2, 17), ColorToRGB(clHighlight));
    EXPECT_EQ(bitmap.Pixel(19 + 5 * 5 + 2, 33), ColorToRGB(clRed));
    EXPECT_EQ(bitmap.Pixel(19 + 5 * 5 + 2, 1), ColorToRGB(clWindow));
    // Alpha's button: a grey box with a plus in it while collapsed.
    EXPECT_EQ(bitmap.Pixel(5, 8), ColorToRGB(clGray));
    EXPECT_EQ(bitmap.Pixel(9, 6), ColorToRGB(clBlack));
    Host->Perform(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Alpha));
    Host->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&bitmap.Canvas()));
    bitmap.Canvas().Release();
    // Once Alpha is expanded, the vertical stroke at (9, 6) is gone and the horizontal stroke at
    // (8, 8) remains, so the box shows a minus.
    EXPECT_EQ(bitmap.Pixel(9, 6), ColorToRGB(clWindow));
    EXPECT_EQ(bitmap.Pixel(8, 8), ColorToRGB(clBlack));
}

// A label the parent draws in a wider font than the tree's (bold, larger) is not cut off at the
// width the row was laid out with.
TEST_F(TreeViewTest, ALabelInTheParentsWiderFontIsDrawnWhole)
{
    Build();
    TFont wide;
    wide.SetHeight(-20); // cells twice as wide as the tree font's
    Form->Answer = [&](TNMHdr& Header) -> LRESULT {
        if (Header.code != NM_CUSTOMDRAW)
            return 0;
        auto& draw = reinterpret_cast<TNMTVCustomDraw&>(Header);
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
            draw.nmcd.dwItemSpec == reinterpret_cast<uintptr_t>(Gamma)) {
            // CDRF_NEWFONT makes the tree draw with the font the handler put on the device
            // context, in red.
            draw.nmcd.hdc->SetFont(wide);
            draw.clrText = clRed;
            return CDRF_NEWFONT;
        }
        return 0;
    };
    TBitmap bitmap(200, 100);
    Host->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&bitmap.Canvas()));
    bitmap.Canvas().Release();
    // The label rectangle still has the width laid out for the tree's font; red found in the 20
    // pixels to its right shows that the label was drawn past it.
    const TRect laidOut = ItemRect(Gamma, true);
    int32_t inkBeyond = 0;
    for (int32_t y = laidOut.Top; y < laidOut.Bottom; ++y)
        for (int32_t x = laidOut.Right; x < laidOut.Right + 20; ++x)
            inkBeyond += bitmap.Pixel(x, y) == ColorToRGB(clRed) ? 1 : 0;
    EXPECT_GT(inkBeyond, 20);
}

TEST_F(TreeViewTest, ToolTipsAskTheTreeForClippedLabelsAndTheParentForInfoTips)
{
    Build();
    // 60 characters × 5 pixels = 300 pixels, wider than the 200-pixel window.
    const std::string longText(60, 'w'); // 300 pixels: wider than the window
    const HTREEITEM wide = Insert(TVI_ROOT, longText.c_str());
    // The tip asks the tree itself; the host answers with the item's text unchanged.
    EXPECT_EQ(Host->Native->ShowToolTipAt({25, 5}), ""); // "Alpha" fits
    // The wide item is the fourth top-level row, so y = 3 × 16 + 5 falls on it.
    EXPECT_EQ(Host->Native->ShowToolTipAt({25, 3 * 16 + 5}), longText);

    // With TVS_INFOTIP the parent is asked through TVN_GETINFOTIP, and its text is shown even for
    // a label that fits.
    TStyleStruct style{Host->Native->Style(), Host->Native->Style() | TVS_INFOTIP};
    Host->Perform(WM_STYLECHANGED, static_cast<WPARAM>(static_cast<intptr_t>(GWL_STYLE)),
                  reinterpret_cast<LPARAM>(&style));
    Form->Answer = [](TNMHdr& Header) -> LRESULT {
        if (Header.code == TVN_GETINFOTIP) {
            auto& tip = reinterpret_cast<TNMTVGetInfoTip&>(Header);
            // The tip text is written into the tree's buffer, bounded by cchTextMax.
            std::snprintf(tip.pszText, static_cast<size_t>(tip.cchTextMax), "tip");
        }
        return 0;
    };
    EXPECT_EQ(Host->Native->ShowToolTipAt({25, 5}), "tip");
    (void)wide;
}

TEST_F(TreeViewTest, CallbackTextsComeFromTheParent)
{
    Create();
    Form->TextOf = [](LPARAM Param) { return "Node " + std::to_string(Param); };
    TTVInsertStruct insert;
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    // LPSTR_TEXTCALLBACK stores no text; the tree asks the parent through TVN_GETDISPINFO whenever
    // it needs the text.
    insert.item.pszText = LPSTR_TEXTCALLBACK;
    insert.item.lParam = 7;
    const auto item =
        reinterpret_cast<HTREEITEM>(Host->Perform(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    EXPECT_EQ(Text(item), "Node 7");
    // The width follows the text from the callback: "Node 7" is 6 × 5 + 4 pixels after the
    // 19-pixel indent.
    EXPECT_EQ(ItemRect(item, true), Rect(19, 0, 19 + 6 * 5 + 4, 16));
}

} // namespace
