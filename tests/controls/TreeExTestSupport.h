/*
 * Sets up the tree control's tests. A form holds a TReflectingPanel, which turns each WM_NOTIFY
 * from a child into a CN_NOTIFY sent back to that child. Inside the panel sits a TTestTree, which
 * makes the protected timer, scroll and native-tree members public and can deliver WM_TIMER at
 * once. SetUp builds and lays out form, panel and tree, Create gives the tree its window without
 * showing the form, and Build adds six nodes. Texts reads the node collection, while WindowTexts
 * walks the items the window itself holds, so tests can compare the two. TearDown resets the form,
 * which is the owner passed to both panel and tree.
 */
#pragma once

// Fixtures of the tree control's tests: a parent that hands the tree's notifications back to it
// (as the class library does for a control's parent), and a tree that shows its timers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/TreeEx.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

// Reflects WM_NOTIFY to the control that sent it as CN_NOTIFY.
class TReflectingPanel : public TWinControl {
public:
    explicit TReflectingPanel(TComponent* AOwner) : TWinControl(AOwner) {}
    // When FindControl maps the header's hwndFrom to a control other than this panel, that
    // control's CN_NOTIFY result answers the message, with wParam and lParam unchanged. A null
    // header, an unknown window or the panel's own notification goes to the base Dispatch.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_NOTIFY) {
            auto* header = reinterpret_cast<TNMHdr*>(Message.LParam);
            TWinControl* control = header ? FindControl(header->hwndFrom) : nullptr;
            if (control && control != this) {
                Message.Result = control->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
                return;
            }
        }
        TWinControl::Dispatch(Message);
    }
};

class TTestTree : public TTreeEx {
public:
    using TCustomTreeEx::ChangeTimer;
    using TCustomTreeEx::ChangeTimerId;
    using TCustomTreeEx::ExpandTimer;
    using TCustomTreeEx::ExpandTimerId;
    using TCustomTreeEx::NativeTree;
    using TCustomTreeEx::ScrollDirections;
    using TCustomTreeEx::ScrollTimer;
    using TCustomTreeEx::ScrollTimerId;
    using TCustomTreeEx::ScrollTimerTick;
    using TCustomTreeEx::TScrollDirection;
    using TTreeEx::TTreeEx;
    // Lets a timer's message arrive now.
    void Tick(UINT_PTR Id) { Perform(WM_TIMER, Id, 0); }
};

class TreeExFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 320, 260);
        // The tree is parented to this panel, not to the form, so its notifications pass through
        // the reflecting Dispatch.
        Panel = new TReflectingPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(0, 0, 300, 240);
        Tree = new TTestTree(Form.get());
        Tree->SetParent(Panel);
        Tree->SetBounds(0, 0, 200, 100);
        Tree->SetBorderStyle(bsNone);
    }
    void TearDown() override { Form.reset(); }
    // The window of the tree (the form need not show).
    void Create() { Tree->HandleNeeded(); }
    // Hands WM_SETFOCUS straight to the native tree's window procedure, so the tree acts as
    // focused without the form being shown or activated.
    void Focus()
    {
        TMessage message{WM_SETFOCUS, 0, 0, 0};
        Tree->NativeTree()->WndProc(message);
    }
    TTreeExNodes& Items() { return *Tree->Items(); }
    // Alpha (A1, A2 (A21)), Beta, Gamma.
    void Build()
    {
        Alpha = Items().AddChild(nullptr, "Alpha");
        A1 = Items().AddChild(Alpha, "A1");
        A2 = Items().AddChild(Alpha, "A2");
        A21 = Items().AddChild(A2, "A21");
        Beta = Items().AddChild(nullptr, "Beta");
        Gamma = Items().AddChild(nullptr, "Gamma");
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < Items().GetCount(); ++i)
            texts.push_back(Items().GetItem(i)->Text());
        return texts;
    }
    // The texts of the window's items, depth first.
    std::vector<std::string> WindowTexts()
    {
        std::vector<std::string> texts;
        std::vector<HTREEITEM> stack;
        auto next = [this](uint32_t Relation, HTREEITEM Item) {
            return reinterpret_cast<HTREEITEM>(
                Tree->Perform(TVM_GETNEXTITEM, Relation, reinterpret_cast<LPARAM>(Item)));
        };
        for (HTREEITEM item = next(TVGN_ROOT, nullptr); item;) {
            char buffer[300] = {};
            TTVItem data;
            data.mask = TVIF_TEXT;
            data.hItem = item;
            data.pszText = buffer;
            data.cchTextMax = sizeof(buffer);
            Tree->Perform(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
            texts.push_back(buffer);
            if (HTREEITEM child = next(TVGN_CHILD, item)) {
                stack.push_back(item);
                item = child;
                continue;
            }
            HTREEITEM sibling = next(TVGN_NEXT, item);
            // With no next sibling, ancestors are popped until one has a next sibling, and an
            // empty stack ends the walk. For Build's nodes, after A21 the stack holds Alpha and
            // A2: A2 has no next sibling, so Alpha's sibling Beta comes next.
            while (!sibling && !stack.empty()) {
                sibling = next(TVGN_NEXT, stack.back());
                stack.pop_back();
            }
            item = sibling;
        }
        return texts;
    }

    // As the first member it exists before SetUp runs and is destroyed after every other member.
    TFixedMetricsScope Metrics;
    std::unique_ptr<TForm> Form;
    TReflectingPanel* Panel = nullptr;
    TTestTree* Tree = nullptr;
    TTreeExNode* Alpha = nullptr;
    TTreeExNode* A1 = nullptr;
    TTreeExNode* A2 = nullptr;
    TTreeExNode* A21 = nullptr;
    TTreeExNode* Beta = nullptr;
    TTreeExNode* Gamma = nullptr;
};
