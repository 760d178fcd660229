/*
 * Tests for the TreeEx tree control. Each test builds nodes through Items(), often with the
 * fixture's Build, which gives Alpha (children A1 and A2, with A21 under A2), Beta and Gamma. The
 * tests then drive the tree through its own methods, Perform messages, or synthetic Qt mouse and
 * key events. They compare the node list (Texts) with what the native window holds (WindowTexts),
 * and read native item state through TVM_GETITEMSTATE. Handlers are installed as lambdas that
 * record into local vectors, so each test checks the order and content of the events the tree
 * fires.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "controls/TreeEx.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "tests/controls/TreeExTestSupport.h"

namespace {

class TreeExTest : public TreeExFixture {
protected:
    // The node names of what OnChange reported.
    std::vector<std::string> Changes;
    // Installs an OnChange handler that appends each reported node's text to Changes, or "-" when
    // the event carries no node. It replaces any handler set before, so later tests can switch it
    // off by assigning nullptr.
    void RecordChanges()
    {
        Tree->OnChange = [this](TObject*, TTreeExNode* Node) {
            Changes.push_back(Node ? Node->Text() : "-");
        };
    }
    // Asks the native window, not the node object, for the item's state bits selected by Mask.
    // This lets a test check that the window agrees with the node model.
    uint32_t NativeState(TTreeExNode* Node, uint32_t Mask)
    {
        return static_cast<uint32_t>(
            Tree->Perform(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(Node->ItemId()), Mask));
    }
    int32_t NativeStateImage(TTreeExNode* Node)
    {
        // The state image index sits in bits 12 to 15 of the item state, hence the shift. A state
        // of 0x2000 gives image 2.
        return static_cast<int32_t>(NativeState(Node, TVIS_STATEIMAGEMASK) >> 12);
    }
    std::vector<std::string> SelectionTexts()
    {
        // Sorted so that comparisons do not depend on the order in which the tree stores its
        // selections.
        std::vector<std::string> texts;
        for (int32_t i = 0; i < Items().SelectionCount(); ++i)
            texts.push_back(Items().Selections(i)->Text());
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The middle of a top-level node's label in the fixed-metrics layout (rows of 16 pixels).
    QPoint LabelOf(int Row) { return QPoint(25, Row * 16 + 8); }
};

TEST_F(TreeExTest, AddsNodesWhereAskedAndTheWindowFollows)
{
    // The window exists before any node is added, so every addition has to reach the window at
    // once.
    Create();
    RecordChanges();
    TTreeExNode* b = Items().AddChild(nullptr, "B");
    TTreeExNode* a = Items().AddFirst(b, "A");
    Items().Add(a, "D");
    // GetItem counts by absolute index. At this point the order is A, B, D, so index 2 is D, and
    // Insert puts C before it.
    Items().Insert(Items().GetItem(2), "C");
    TTreeExNode* b2 = Items().AddChild(b, "B2");
    Items().AddChildFirst(b, "B1");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B", "B1", "B2", "C", "D"}));
    EXPECT_EQ(WindowTexts(), Texts());
    EXPECT_EQ(b2->GetParent(), b);
    EXPECT_EQ(b->GetParent(), nullptr);
    // Absolute index counts every node in display order: A is 0, B is 1, B1 is 2 and B2 is 3.
    EXPECT_EQ(b2->GetAbsoluteIndex(), 3);
    EXPECT_EQ(b2->Level(), 1);
    // Every new node is reported through the change event.
    EXPECT_EQ(Changes, (std::vector<std::string>{"B", "A", "D", "C", "B2", "B1"}));
}

TEST_F(TreeExTest, NodesMadeWithoutAWindowAppearInItWithTheirState)
{
    // Nodes are built and given expanded and selected state before the window exists. Create must
    // then carry both into the native items.
    Build();
    Alpha->SetExpanded(true);
    Tree->SetSelected(Beta);
    Create();
    EXPECT_EQ(WindowTexts(), Texts());
    EXPECT_NE(NativeState(Alpha, TVIS_EXPANDED), 0u);
    EXPECT_EQ(Tree->GetSelected(), Beta);
    EXPECT_EQ(Tree->Perform(TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(Beta->ItemId()));
}

TEST_F(TreeExTest, DeletingABranchTellsAboutChildrenFirst)
{
    Create();
    Build();
    Alpha->SetExpanded(true);
    // Selecting A21 puts the caret inside the branch that is about to be deleted.
    Tree->SetSelected(A21);
    std::vector<std::string> deleted;
    Tree->OnDeletion = [&](TObject*, TTreeExNode* Node) { deleted.push_back(Node->Text()); };
    A2->Delete();
    EXPECT_EQ(deleted, (std::vector<std::string>{"A21", "A2"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Alpha", "A1", "Beta", "Gamma"}));
    EXPECT_EQ(WindowTexts(), Texts());
    // The caret moved to the neighbour and the deleted nodes left the selection.
    EXPECT_EQ(Tree->GetSelected(), A1);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"A1"}));
    // Deleting Alpha's last child must also clear its expanded flag and its children marker.
    A1->Delete();
    EXPECT_FALSE(Alpha->Expanded());
    EXPECT_FALSE(Alpha->HasChildren());
}

TEST_F(TreeExTest, ClearFreesTheNodesWithOrWithoutAWindow)
{
    // The first round clears a tree that never had a window; the second clears one with a window
    // and a selection.
    Build();
    Items().Clear();
    EXPECT_EQ(Items().GetCount(), 0);
    Build();
    Create();
    Tree->SetSelected(Beta);
    Items().Clear();
    EXPECT_EQ(Items().GetCount(), 0);
    // The native window is also empty, and the caret and the selection list are reset.
    EXPECT_EQ(Tree->Perform(TVM_GETCOUNT), 0);
    EXPECT_EQ(Tree->GetSelected(), nullptr);
    EXPECT_EQ(Items().SelectionCount(), 0);
}

TEST_F(TreeExTest, UpdatesNestAndAnExtraEndIsIgnored)
{
    Create();
    Items().BeginUpdate();
    Items().BeginUpdate();
    Items().EndUpdate();
    // Two Begins and one End leave the count at 1. The End after the count reaches 0 must not
    // drive it below 0, as the later Begin shows by giving 1.
    EXPECT_EQ(Items().UpdateCount(), 1);
    Items().EndUpdate();
    Items().EndUpdate();
    EXPECT_EQ(Items().UpdateCount(), 0);
    Items().BeginUpdate();
    EXPECT_EQ(Items().UpdateCount(), 1);
    Items().EndUpdate();
}

TEST_F(TreeExTest, MoveToPlacesTheBranchByTheMode)
{
    struct Case {
        TNodeAttachMode Mode;
        const char* Destination;
        std::vector<std::string> Order;
    };
    // A2 (with A21) moves next to or into the destination.
    for (const auto& [mode, destination, order] : std::initializer_list<Case>{
             {naAdd, "Beta", {"Alpha", "A1", "Beta", "Gamma", "A2", "A21"}},
             {naAddFirst, "Gamma", {"A2", "A21", "Alpha", "A1", "Beta", "Gamma"}},
             {naAddChild, "Beta", {"Alpha", "A1", "Beta", "A2", "A21", "Gamma"}},
             {naAddChildFirst, "Alpha", {"Alpha", "A2", "A21", "A1", "Beta", "Gamma"}},
             {naInsert, "A1", {"Alpha", "A2", "A21", "A1", "Beta", "Gamma"}},
             {naInsert, "Gamma", {"Alpha", "A1", "Beta", "A2", "A21", "Gamma"}}}) {
        // The nodes from the previous case are cleared before Build makes a fresh set, so each
        // case starts from the same tree.
        Items().Clear();
        Create();
        Build();
        Tree->SetSelected(A21);
        // The handler is installed after Build so the nodes it adds are not counted. Changes is a
        // member that survives across cases, so it is emptied here.
        RecordChanges();
        Changes.clear();
        TTreeExNode* target = nullptr;
        // Finds the destination by text. The texts are unique, so at most one node matches.
        for (int32_t i = 0; i < Items().GetCount(); ++i)
            if (Items().GetItem(i)->Text() == destination)
                target = Items().GetItem(i);
        // naInsert places A2 before the destination, which is why inserting at Gamma lands between
        // Beta and Gamma.
        A2->MoveTo(target, mode);
        EXPECT_EQ(Texts(), order) << destination;
        EXPECT_EQ(WindowTexts(), order) << destination;
        // The moved branch keeps its children: A21 still hangs under A2.
        EXPECT_EQ(A21->GetParent(), A2);
        // The selection stays, and the move reports no change.
        EXPECT_EQ(Tree->GetSelected(), A21) << destination;
        EXPECT_EQ(Tree->Perform(TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(A21->ItemId()));
        EXPECT_TRUE(Changes.empty()) << destination;
        Tree->OnChange = nullptr;
    }
}

TEST_F(TreeExTest, MoveToItselfItsBranchOrAnotherTreeChangesNothing)
{
    Create();
    Build();
    // A second tree whose node serves as a destination that belongs to another owner.
    TTestTree other(nullptr);
    TTreeExNode* stranger = other.Items()->AddChild(nullptr, "Stranger");
    const std::vector<std::string> before = Texts();
    // Moving onto itself, onto one of its own descendants, or onto another tree's node must leave
    // both the model and the window unchanged in every mode.
    for (TNodeAttachMode mode : {naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert}) {
        Alpha->MoveTo(Alpha, mode);
        Alpha->MoveTo(A2, mode);
        Alpha->MoveTo(A21, mode);
        Alpha->MoveTo(stranger, mode);
        EXPECT_EQ(Texts(), before) << mode;
        EXPECT_EQ(WindowTexts(), before) << mode;
    }
    EXPECT_EQ(other.Items()->GetCount(), 1);
}

TEST_F(TreeExTest, SortsByTextDataOrBothAndKeepsTheWindowInStep)
{
    Create();
    // The Data values (2, 3, 1, 0) make a data sort differ from a text sort.
    Items().AddChildObject(nullptr, "beta", 2);
    Items().AddChildObject(nullptr, "Alpha", 3);
    Items().AddChildObject(nullptr, "alpha", 1);
    Items().AddChildObject(nullptr, "Gamma", 0);
    const auto order = [this] {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < Items().TopCount(); ++i)
            texts.push_back(Items().TopItem(i)->Text() + std::to_string(Items().TopItem(i)->Data()));
        return texts;
    };
    // stData orders by Data ascending, giving Gamma0, alpha1, beta2, Alpha3.
    Tree->SetSortType(stData);
    EXPECT_EQ(order(), (std::vector<std::string>{"Gamma0", "alpha1", "beta2", "Alpha3"}));
    // With stBoth, "alpha" and "Alpha" fall together by text and are ordered by Data, 1 before 3.
    // "beta" and "Gamma" follow.
    Tree->SetSortType(stBoth);
    EXPECT_EQ(order(), (std::vector<std::string>{"alpha1", "Alpha3", "beta2", "Gamma0"}));
    EXPECT_EQ(WindowTexts(), (std::vector<std::string>{"alpha", "Alpha", "beta", "Gamma"}));
    // A new text finds its place among the siblings.
    Items().TopItem(3)->SetText("Aardvark");
    EXPECT_EQ(order(), (std::vector<std::string>{"Aardvark0", "alpha1", "Alpha3", "beta2"}));
    EXPECT_EQ(WindowTexts(), (std::vector<std::string>{"Aardvark", "alpha", "Alpha", "beta"}));
    // OnCompare decides when it is there.
    Tree->OnCompare = [](TObject*, TTreeExNode* A, TTreeExNode* B, int32_t, int32_t& Compare) {
        // B minus A orders by Data descending, so the result is 3, 2, 1, 0, whatever the texts
        // are.
        Compare = static_cast<int32_t>(B->Data() - A->Data());
    };
    Tree->AlphaSort();
    EXPECT_EQ(order(), (std::vector<std::string>{"Alpha3", "beta2", "alpha1", "Aardvark0"}));
    EXPECT_EQ(WindowTexts(), (std::vector<std::string>{"Alpha", "beta", "alpha", "Aardvark"}));
}

TEST_F(TreeExTest, CheckBoxesToggleAndDisabledNodesKeepTheirState)
{
    // Check boxes need toCheckSupport, set before the window is created.
    Tree->SetOptions(Tree->Options() + toCheckSupport);
    Create();
    Build();
    Items().SetCheckType(ctCheckBox);
    // A new unchecked box shows state image 1 in both the node and the window. Checked shows 2,
    // and a disabled checked box shows 4.
    EXPECT_EQ(Beta->StateIndex(), 1);
    EXPECT_EQ(NativeStateImage(Beta), 1);
    Beta->ToggleCheck();
    EXPECT_EQ(Beta->CheckState(), csChecked);
    EXPECT_EQ(NativeStateImage(Beta), 2);
    Beta->SetEnabled(false);
    EXPECT_EQ(NativeStateImage(Beta), 4);
    // A disabled node ignores the toggle and keeps its checked state.
    Beta->ToggleCheck();
    EXPECT_EQ(Beta->CheckState(), csChecked);
    Beta->SetEnabled(true);
    EXPECT_EQ(NativeStateImage(Beta), 2);
    bool allow = false;
    // OnChecking is consulted before a toggle. While it sets Allow to false the toggle is refused
    // and OnChecked does not fire.
    Tree->OnChecking = [&](TObject*, TTreeExNode*, uint8_t, bool& Allow) { Allow = allow; };
    Beta->ToggleCheck();
    EXPECT_EQ(Beta->CheckState(), csChecked);
    allow = true;
    std::vector<std::string> checked;
    Tree->OnChecked = [&](TObject*, TTreeExNode* Node) { checked.push_back(Node->Text()); };
    Beta->ToggleCheck();
    EXPECT_EQ(Beta->CheckState(), csUnchecked);
    EXPECT_EQ(checked, (std::vector<std::string>{"Beta"}));
}

TEST_F(TreeExTest, RadioButtonsTurnTheirSiblingsOff)
{
    Tree->SetOptions(Tree->Options() + toCheckSupport);
    Create();
    Build();
    // A3 gives Alpha three children: a disabled one, then two enabled ones.
    TTreeExNode* a3 = Items().AddChild(Alpha, "A3");
    A1->SetEnabled(false);
    // Switching the parent to radio buttons checks the first enabled child, A2. The disabled A1 is
    // skipped.
    Alpha->SetCheckType(ctRadioButton);
    // The first enabled child is on.
    EXPECT_EQ(A2->CheckState(), csChecked);
    // Radio images as this test expects them: 7 for the disabled A1, 6 for checked, 5 for
    // unchecked.
    EXPECT_EQ(A1->StateIndex(), 7);
    EXPECT_EQ(A2->StateIndex(), 6);
    EXPECT_EQ(a3->StateIndex(), 5);
    // Turning A3 on turns its sibling A2 off, and the window images follow.
    a3->ToggleCheck();
    EXPECT_EQ(a3->CheckState(), csChecked);
    EXPECT_EQ(A2->CheckState(), csUnchecked);
    EXPECT_EQ(NativeStateImage(A2), 5);
    EXPECT_EQ(NativeStateImage(a3), 6);
    // Leaving radio mode removes the state image: the index becomes -1 in the node and 0 in the
    // window.
    Alpha->SetCheckType(ctNone);
    EXPECT_EQ(a3->StateIndex(), -1);
    EXPECT_EQ(NativeStateImage(a3), 0);
}

TEST_F(TreeExTest, TriStateChecksPassDownAndCountUp)
{
    Tree->SetOptions(Tree->Options() + toCheckSupport);
    // No window is created, so the check logic is tested on the node model alone.
    Build();
    TTreeExNode* a22 = Items().AddChild(A2, "A22");
    // Tri-state is set on the node list and on the two parents, so checks propagate down and are
    // counted up.
    Items().SetCheckType(ctTriStateCheckBox);
    Alpha->SetCheckType(ctTriStateCheckBox);
    A2->SetCheckType(ctTriStateCheckBox);
    // Checking a branch checks what is under it.
    A2->SetCheckState(csChecked);
    EXPECT_EQ(A21->CheckState(), csChecked);
    EXPECT_EQ(a22->CheckState(), csChecked);
    // Alpha counts its children: one of two checked.
    EXPECT_EQ(Alpha->CheckState(), csPartlyChecked);
    // Image 4 is the partly checked image in the tri-state set.
    EXPECT_EQ(Alpha->StateIndex(), 4);
    A1->SetCheckState(csChecked);
    EXPECT_EQ(Alpha->CheckState(), csChecked);
    // One leaf off: A2 is partly checked; above it a partly checked child counts as checked.
    A21->ToggleCheck();
    EXPECT_EQ(A21->CheckState(), csUnchecked);
    EXPECT_EQ(A2->CheckState(), csPartlyChecked);
    EXPECT_EQ(A2->StateIndex(), 4);
    EXPECT_EQ(Alpha->CheckState(), csChecked);
    // The cycle of a tri-state box: unchecked, partly, checked.
    A21->ToggleCheck();
    EXPECT_EQ(A21->CheckState(), csPartlyChecked);
    A21->ToggleCheck();
    EXPECT_EQ(A21->CheckState(), csChecked);
}

TEST_F(TreeExTest, AClickOnTheStateImagePressesItAndTogglesOnRelease)
{
    Tree->SetOptions(Tree->Options() + toCheckSupport);
    Create();
    Build();
    Items().SetCheckType(ctCheckBox);
    // The state image lies between the root column (19) and the label.
    const QPoint box(25, 24); // Beta's
    SendMouse(Tree->Widget(), QEvent::MouseButtonPress, box, Qt::LeftButton, Qt::LeftButton);
    // Pressing shows the pressed image 3 but leaves the check state alone until the button is
    // released.
    EXPECT_EQ(NativeStateImage(Beta), 3);
    EXPECT_EQ(Beta->CheckState(), csUnchecked);
    SendMouse(Tree->Widget(), QEvent::MouseButtonRelease, box, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Beta->CheckState(), csChecked);
    EXPECT_EQ(NativeStateImage(Beta), 2);
    // The click chose no node.
    EXPECT_EQ(Tree->GetSelected(), nullptr);
}

TEST_F(TreeExTest, SelectionOfSeveralNodesKeepsToOneLevelWhenAsked)
{
    // Multi-selection with the level constraint: every selected node must be on the caret's level.
    Tree->SetOptions(Tree->Options() + toMultiSelect + toLevelSelectConstraint);
    Create();
    Build();
    Alpha->SetExpanded(true);
    Tree->SetSelected(Beta);
    // A1 is on a lower level than Beta, so it is refused. Gamma is on Beta's level and is
    // accepted.
    EXPECT_FALSE(Tree->SelectNode(A1));
    EXPECT_TRUE(Tree->SelectNode(Gamma));
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_NE(NativeState(Gamma, TVIS_SELECTED), 0u);
    EXPECT_TRUE(Tree->UnselectNode(Gamma));
    EXPECT_EQ(NativeState(Gamma, TVIS_SELECTED), 0u);

    Tree->SetOptions(Tree->Options() - toLevelSelectConstraint);
    RecordChanges();
    // Alpha is expanded, so the range from A1 to Gamma covers A1, A2, Beta and Gamma. Only one
    // change is reported, for Gamma.
    Tree->SelectRange(Gamma, A1, false);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"A1", "A2", "Beta", "Gamma"}));
    EXPECT_EQ(Changes, (std::vector<std::string>{"Gamma"}));
    // Toggling the same range flips A2 and Beta off, while the two ends remain selected.
    Tree->ToggleRange(A1, Gamma);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"A1", "Gamma"}));
    // Without multi-selection only the caret stays selected.
    Tree->SetOptions(Tree->Options() - toMultiSelect);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Beta"}));
}

TEST_F(TreeExTest, ShiftAndCtrlWithKeysAndClicksExtendTheSelection)
{
    Tree->SetOptions(Tree->Options() + toMultiSelect);
    Create();
    Build();
    // Alpha is collapsed, so Down moves through Alpha, Beta and Gamma.
    Tree->SetSelected(Alpha);
    SendKey(Tree->Widget(), Qt::Key_Down, Qt::ShiftModifier);
    SendKey(Tree->Widget(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Tree->GetSelected(), Gamma);
    SendKey(Tree->Widget(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Alpha", "Beta"}));
    // Without Shift the selection shrinks to the node moved to.
    SendKey(Tree->Widget(), Qt::Key_Up);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Alpha"}));

    // Ctrl-click adds Gamma (row 2) to Alpha, and the native item of Alpha stays selected.
    Click(Tree->Widget(), LabelOf(2), Qt::ControlModifier);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_NE(NativeState(Alpha, TVIS_SELECTED), 0u);
    // A second Ctrl-click on a selected node removes it, in the model and in the window.
    Click(Tree->Widget(), LabelOf(0), Qt::ControlModifier);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Gamma"}));
    EXPECT_EQ(NativeState(Alpha, TVIS_SELECTED), 0u);
    // Shift-click selects the whole run from Alpha to Gamma.
    Click(Tree->Widget(), LabelOf(2), Qt::ShiftModifier);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // A plain click on a node outside the selection takes it alone.
    Items().AddChild(nullptr, "Delta");
    Click(Tree->Widget(), LabelOf(3));
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Delta"}));
}

TEST_F(TreeExTest, FullRowSelectionAndLinesExcludeEachOther)
{
    // Full-row selection and lines cannot be on together. Setting both drops toShowLines, and
    // adding lines while full-row selection is on is ignored.
    Tree->SetOptions(TTreeOptions{toFullRowSelect, toShowLines, toShowButtons});
    EXPECT_EQ(Tree->Options(), (TTreeOptions{toFullRowSelect, toShowButtons}));
    Tree->SetOptions(Tree->Options() + toShowLines);
    EXPECT_FALSE(Tree->Options().Contains(toShowLines));
    Tree->SetOptions(Tree->Options() - toFullRowSelect + toShowLines);
    EXPECT_TRUE(Tree->Options().Contains(toShowLines));
}

TEST_F(TreeExTest, StyleOptionsChangeTheWindowInPlace)
{
    Create();
    const HWND handle = Tree->WindowHandle();
    // These style options are applied to the existing window. The final check confirms that the
    // handle is unchanged.
    Tree->SetOptions(Tree->Options() + toInfoTip);
    EXPECT_NE(Tree->NativeTree()->Style() & TVS_INFOTIP, 0u);
    // Removing toHideSelection turns TVS_SHOWSELALWAYS on, so the option and the style bit are
    // inverse.
    Tree->SetOptions(Tree->Options() - toInfoTip - toShowLines - toHideSelection);
    const uint32_t style = Tree->NativeTree()->Style();
    EXPECT_EQ(style & (TVS_INFOTIP | TVS_HASLINES), 0u);
    EXPECT_NE(style & TVS_SHOWSELALWAYS, 0u);
    EXPECT_EQ(Tree->WindowHandle(), handle);
}

TEST_F(TreeExTest, RecreatingTheWindowKeepsTheNodes)
{
    // Showing the form gives the tree a window before any node exists.
    Form->Show();
    Build();
    Alpha->SetExpanded(true);
    A2->SetTag(42);
    Tree->SetSelected(A2);
    Tree->SetIndent(25);
    // Each of these options forces the window to be recreated. The old handle must be destroyed,
    // and nodes, tag, expansion, caret and indent must survive in both the model and the new
    // window.
    for (TTreeOption option :
         {toFullRowSelect, toHotTrack, toNoScroll, toReadOnly, toToolTips, toSingleExpand}) {
        const HWND before = Tree->WindowHandle();
        ASSERT_NE(before, nullptr);
        Tree->SetOptions(Tree->Options().Contains(option) ? Tree->Options() - option
                                                          : Tree->Options() + option);
        EXPECT_NE(Tree->WindowHandle(), before) << option;
        EXPECT_FALSE(IsWindow(before)) << option;
        EXPECT_EQ(WindowTexts(), Texts()) << option;
        EXPECT_EQ(A2->Tag(), 42);
        EXPECT_TRUE(Alpha->Expanded());
        EXPECT_NE(NativeState(Alpha, TVIS_EXPANDED), 0u);
        EXPECT_EQ(Tree->GetSelected(), A2);
        EXPECT_EQ(Tree->Perform(TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(A2->ItemId()));
        EXPECT_EQ(Tree->Indent(), 25);
    }
    // After each option has been toggled once, the style shows full-row selection on, label
    // editing off and tool tips enabled.
    const uint32_t style = Tree->NativeTree()->Style();
    EXPECT_NE(style & TVS_FULLROWSELECT, 0u);
    EXPECT_EQ(style & TVS_EDITLABELS, 0u);
    EXPECT_EQ(style & TVS_NOTOOLTIPS, 0u);
}

TEST_F(TreeExTest, ChangeDelayReportsOnlyWhereFastMovesEnd)
{
    Build();
    // A delay of 200 ms means selection changes are held back until the timer fires, and only the
    // last node is reported.
    Tree->SetChangeDelay(200);
    Create();
    RecordChanges();
    Tree->SetSelected(Alpha);
    Tree->SetSelected(Beta);
    Tree->SetSelected(Gamma);
    EXPECT_TRUE(Changes.empty());
    EXPECT_TRUE(Tree->ChangeTimer().Enabled);
    EXPECT_EQ(Tree->ChangeTimer().Interval, 200u);
    // Tick runs the change timer's handler directly, so no wait is needed. The timer is switched
    // off afterwards.
    Tree->Tick(TTestTree::ChangeTimerId);
    EXPECT_EQ(Changes, (std::vector<std::string>{"Gamma"}));
    EXPECT_FALSE(Tree->ChangeTimer().Enabled);
    // The real timer does the same.
    Tree->SetSelected(Beta);
    // The second round waits for the real timer in the event loop.
    EXPECT_TRUE(ProcessUntil([&] { return Changes.size() == 2; }));
    EXPECT_EQ(Changes.back(), "Beta");
    // Without a delay the change comes at once.
    Tree->SetChangeDelay(0);
    Tree->SetSelected(Alpha);
    EXPECT_EQ(Changes.back(), "Alpha");
}

TEST_F(TreeExTest, AutoScrollSpeedsUpThenMovesByPages)
{
    Create();
    // One hundred rows are far more than the 100-pixel view can show.
    for (int i = 0; i < 100; ++i)
        Items().AddChild(nullptr, "Node " + std::to_string(i));
    // 100 pixels, rows of 16: the zone is the 8 pixels at an edge.
    Tree->CheckAutoScroll(50, 50);
    EXPECT_FALSE(Tree->ScrollTimer().Enabled);
    Tree->CheckAutoScroll(50, 3); // at the top already: nothing to scroll
    EXPECT_FALSE(Tree->ScrollTimer().Enabled);
    // Near the bottom edge, scrolling down is possible, so the timer starts at 300 ms.
    Tree->CheckAutoScroll(50, 95);
    EXPECT_TRUE(Tree->ScrollTimer().Enabled);
    EXPECT_EQ(Tree->ScrollTimer().Interval, 300u);
    std::vector<uint32_t> intervals;
    std::vector<int32_t> tops;
    // The expected intervals fit three quarters of the previous value, truncated, with a floor of
    // 1: for example 37 × 3/4 = 27.75, which gives 27. While the interval is above 1, each tick
    // moves one row. Once it is already 1, the tick moves a page of 6 rows (100 / 16 rows fully
    // visible), from 11 to 17.
    for (int tick = 0; tick < 12; ++tick) {
        Tree->ScrollTimerTick();
        intervals.push_back(Tree->ScrollTimer().Interval);
        tops.push_back(Tree->TopItem()->AbsoluteIndex());
    }
    EXPECT_EQ(intervals, (std::vector<uint32_t>{37, 27, 20, 15, 11, 8, 6, 4, 3, 2, 1, 1}));
    EXPECT_EQ(tops, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17}));
}

TEST_F(TreeExTest, AutoScrollStopsAtTheEndOfTheRange)
{
    Create();
    // Eight rows with 6 visible allow a top index of at most 2.
    for (int i = 0; i < 8; ++i)
        Items().AddChild(nullptr, "Node " + std::to_string(i));
    Tree->CheckAutoScroll(50, 95);
    ASSERT_TRUE(Tree->ScrollTimer().Enabled);
    Tree->ScrollTimerTick();
    EXPECT_TRUE(Tree->ScrollTimer().Enabled);
    Tree->ScrollTimerTick();
    EXPECT_EQ(Tree->TopItem()->AbsoluteIndex(), 2);
    // Reaching the end stops the timer and clears the scroll directions.
    EXPECT_FALSE(Tree->ScrollTimer().Enabled);
    EXPECT_TRUE(Tree->ScrollDirections().Empty());
}

TEST_F(TreeExTest, DraggingOverACollapsedNodeOpensItAfterASecond)
{
    Tree->SetAutoDrag(true);
    Create();
    Build();
    TTreeExNode* dropped = nullptr;
    // The drop is accepted everywhere, so the drag can reach Alpha.
    Tree->OnDragOver = [](TObject*, TTreeExNode*, int32_t, int32_t, bool& Accept) { Accept = true; };
    Tree->OnDragDrop = [&](TObject*, TTreeExNode* Source, int32_t, int32_t) { dropped = Source; };
    // The window starts the drag when the mouse moves far enough with the button down.
    SendMouse(Tree->Widget(), QEvent::MouseButtonPress, LabelOf(2), Qt::LeftButton, Qt::LeftButton);
    // A move of 12 pixels with the button held starts the drag. The dragged node, Gamma, also
    // becomes the selection.
    SendMouse(Tree->Widget(), QEvent::MouseMove, LabelOf(2) + QPoint(0, -12), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(Tree->Dragging());
    EXPECT_EQ(Tree->DragNode(), Gamma);
    EXPECT_EQ(Tree->GetSelected(), Gamma);
    SendMouse(Tree->Widget(), QEvent::MouseMove, LabelOf(0), Qt::NoButton, Qt::LeftButton);
    // Hovering over the collapsed Alpha makes it the drop target and starts a one-second expand
    // timer.
    EXPECT_EQ(Tree->DropTarget(), Alpha);
    EXPECT_TRUE(Tree->ExpandTimer().Enabled);
    EXPECT_EQ(Tree->ExpandTimer().Interval, 1000u);
    // Firing the expand timer opens only the target. Its child A2 stays collapsed.
    Tree->Tick(TTestTree::ExpandTimerId);
    EXPECT_TRUE(Alpha->Expanded());
    EXPECT_FALSE(A2->Expanded());
    // Releasing over Alpha ends the drag, passes Gamma to OnDragDrop and clears the drop target.
    SendMouse(Tree->Widget(), QEvent::MouseButtonRelease, LabelOf(0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(Tree->Dragging());
    EXPECT_EQ(dropped, Gamma);
    EXPECT_EQ(Tree->DropTarget(), nullptr);
}

TEST_F(TreeExTest, ToolTipsCutLongTextsTo76CharactersAndThreeDots)
{
    Tree->SetOptions(Tree->Options() + toToolTips);
    Create();
    struct Case {
        size_t Length;
        std::string Expected;
    };
    // 79 characters pass whole, while 80 or more are cut to 76 characters plus "...", so the limit
    // lies between 79 and 80.
    for (const auto& [length, expected] : std::initializer_list<Case>{{10, std::string(10, 'a')},
                                                                      {79, std::string(79, 'a')},
                                                                      {80, std::string(76, 'a') + "..."},
                                                                      {300, std::string(76, 'a') + "..."}}) {
        Items().Clear();
        TTreeExNode* node = Items().AddChild(nullptr, std::string(length, 'a'));
        // The tip's text pointer is given this buffer, so the string must outlive the Perform
        // call. The handler then points lpszText at the text to show.
        std::string own = node->Text();
        TToolTipText tip;
        tip.hdr.hwndFrom = Tree->WindowHandle();
        tip.hdr.code = TTN_NEEDTEXT;
        // lParam carries the node itself.
        tip.lParam = reinterpret_cast<LPARAM>(node);
        tip.lpszText = own.data();
        Tree->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        EXPECT_EQ(std::string(tip.lpszText), expected) << length;
    }
    // The window asks for the tip of a label that does not fit.
    EXPECT_EQ(Tree->NativeTree()->ShowToolTipAt({40, 8}), std::string(76, 'a') + "...");
}

TEST_F(TreeExTest, InfoTipsComeFromOnHintCutToTheirBuffer)
{
    Tree->SetOptions(Tree->Options() + toInfoTip);
    Create();
    Build();
    // Without a handler the tip is empty and nothing shows.
    EXPECT_EQ(Tree->NativeTree()->ShowToolTipAt({25, 24}), "");
    Tree->OnHint = [](TObject*, TTreeExNode* Node, std::string& Hint) {
        Hint = Node->Text() + std::string(2000, '!');
    };
    const std::string tip = Tree->NativeTree()->ShowToolTipAt({25, 24});
    // The 2000 extra characters overflow the info-tip buffer, so the tip is cut to INFOTIPSIZE - 1
    // characters, leaving room for the terminator.
    EXPECT_EQ(tip.size(), static_cast<size_t>(INFOTIPSIZE - 1));
    EXPECT_EQ(tip.substr(0, 5), "Beta!");
}

TEST_F(TreeExTest, AVetoedSelectionChangeKeepsTheOldNode)
{
    Create();
    Build();
    Tree->SetSelected(Alpha);
    // The veto must hold for the keyboard, the mouse and SetSelected alike, and the native caret
    // must stay on Alpha.
    Tree->OnChanging = [](TObject*, TTreeExNode*, bool& Allow) { Allow = false; };
    Tree->Perform(WM_KEYDOWN, VK_DOWN, 0);
    Click(Tree->Widget(), LabelOf(2));
    Tree->SetSelected(Beta);
    EXPECT_EQ(Tree->GetSelected(), Alpha);
    EXPECT_EQ(Tree->Perform(TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(Alpha->ItemId()));
    // Once the handler is removed, the same key moves the caret to Beta.
    Tree->OnChanging = nullptr;
    Tree->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Tree->GetSelected(), Beta);
}

TEST_F(TreeExTest, F2EditsWhenAllowedEnterConfirmsEscapeCancels)
{
    Create();
    Build();
    Tree->SetSelected(Beta);
    bool allow = false;
    // F2 starts editing only when OnEditing allows it.
    Tree->OnEditing = [&](TObject*, TTreeExNode*, bool& Allow) { Allow = allow; };
    Tree->Perform(WM_KEYDOWN, VK_F2, 0);
    EXPECT_FALSE(Tree->IsEditing());

    allow = true;
    std::vector<uint16_t> keys;
    Tree->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { keys.push_back(Key); };
    // OnEdited may rewrite the confirmed text, so "Bravo" is stored as "Bravo!".
    Tree->OnEdited = [](TObject*, TTreeExNode*, std::string& S) { S += "!"; };
    Tree->Perform(WM_KEYDOWN, VK_F2, 0);
    ASSERT_TRUE(Tree->IsEditing());
    auto edit = reinterpret_cast<HWND>(Tree->Perform(TVM_GETEDITCONTROL));
    char buffer[32] = {};
    SendMessage(edit, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, "Beta");
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Bravo"));
    SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(Tree->IsEditing());
    EXPECT_EQ(Beta->Text(), "Bravo!");
    // The tree's key event saw the editor's Enter.
    EXPECT_EQ(keys.back(), VK_RETURN);

    // Editing started from code uses the same editor. Escape discards "Nope" and keeps the old
    // text.
    Beta->EditText();
    edit = reinterpret_cast<HWND>(Tree->Perform(TVM_GETEDITCONTROL));
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Nope"));
    SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(Beta->Text(), "Bravo!");
    // A read-only tree edits nothing.
    Tree->SetOptions(Tree->Options() + toReadOnly);
    // HandleNeeded makes sure the read-only option is applied to the window before EditText is
    // tried.
    Tree->HandleNeeded();
    EXPECT_FALSE(Beta->EditText());
}

TEST_F(TreeExTest, EnterWithWantReturnSelectsTheNextVisibleNodeAlone)
{
    Tree->SetOptions(Tree->Options() + toWantReturn + toMultiSelect);
    Create();
    Build();
    // Alpha and Gamma are both selected. Enter must leave only the next visible node selected.
    Tree->SetSelected(Alpha);
    Tree->SelectNode(Gamma);
    Tree->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Tree->GetSelected(), Beta);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Beta"}));
    Tree->Perform(WM_KEYDOWN, VK_RETURN, 0);
    // Enter on Gamma, the last visible node, wraps around to the first node.
    Tree->Perform(WM_KEYDOWN, VK_RETURN, 0); // past the last: back to the first
    EXPECT_EQ(Tree->GetSelected(), Alpha);
}

TEST_F(TreeExTest, ARightClickTakesTheNodeUnderTheMouse)
{
    Tree->SetOptions(Tree->Options() + toMultiSelect);
    Create();
    Build();
    Tree->SetSelected(Alpha);
    Tree->SelectNode(Beta);
    // The right button moves the caret to the node under it and drops the earlier two-node
    // selection.
    SendMouse(Tree->Widget(), QEvent::MouseButtonPress, LabelOf(2), Qt::RightButton, Qt::RightButton);
    SendMouse(Tree->Widget(), QEvent::MouseButtonRelease, LabelOf(2), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(Tree->GetSelected(), Gamma);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Gamma"}));
}

TEST_F(TreeExTest, ThePopupMenuComesFromTheNodeOrItsAncestors)
{
    Create();
    Build();
    Alpha->SetExpanded(true);
    A2->SetExpanded(true);
    Tree->SetSelected(A21);
    // The form owns the menu.
    auto* menu = new TPopupMenu(Form.get());
    std::vector<std::string> asked;
    // The handler is asked first for the node under the caret. Setting AskParent passes the
    // question to its parent, until A2 supplies the menu.
    Tree->OnGetPopupMenu = [&](TObject*, TTreeExNode* Node, bool& AskParent, TPopupMenu*& Menu) {
        asked.push_back(Node->Text());
        if (Node == A2)
            Menu = menu;
        else
            AskParent = true;
    };
    // Client point (30, 40) is converted to screen coordinates, as the context-menu message
    // expects.
    const TPoint screen = Tree->ClientToScreen({30, 40});
    const LRESULT shown =
        Tree->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Tree->WindowHandle()), PointToLParam(screen));
    // A result of 1 means a menu was shown, with the tree as its popup component.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"A21", "A2"}));
    EXPECT_EQ(menu->PopupComponent(), Tree);
    // The open popup is closed so it does not stay active after the test.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

TEST_F(TreeExTest, NodesPaintWithTheirColoursFontsAndTheSelectionColours)
{
    Tree->SetOptions(Tree->Options() - toHideSelection);
    Create();
    Build();
    Beta->SetColor(clYellow);
    Gamma->GetFont()->SetColor(clRed);
    Tree->SetSelected(Alpha);
    // The tree paints into a 200 × 100 bitmap, and single pixels are then checked.
    TBitmap bitmap(200, 100);
    Tree->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&bitmap.Canvas()));
    bitmap.Canvas().Release();
    // Right ends of the labels (background) and Gamma's first character (text).
    EXPECT_EQ(bitmap.Pixel(19 + 25 + 2, 1), ColorToRGB(cl3DLight)); // selected, tree not focused
    EXPECT_EQ(bitmap.Pixel(19 + 20 + 2, 17), ColorToRGB(clYellow));
    EXPECT_EQ(bitmap.Pixel(21, 40), ColorToRGB(clRed));
    EXPECT_EQ(bitmap.Pixel(19 + 25 + 2, 33), ColorToRGB(clWindow));

    // A handler that takes over an item leaves it to itself.
    Tree->OnBeforeItemPaint = [this](TObject*, TTreeExNode* Node, uint32_t, TCanvas*, bool& DefaultDraw) {
        // Beta is left to the handler, so its yellow background is not drawn and the window colour
        // shows instead.
        DefaultDraw = Node != Beta;
    };
    int after = 0;
    Tree->OnAfterPaint = [&](TObject*, TCanvas*) { ++after; };
    Tree->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&bitmap.Canvas()));
    bitmap.Canvas().Release();
    EXPECT_EQ(bitmap.Pixel(19 + 20 + 2, 17), ColorToRGB(clWindow));
    // OnAfterPaint runs once per paint.
    EXPECT_EQ(after, 1);
}

// A node class of the program's own, as OnCreateNode may ask for.
class TKindNode : public TTreeExNode {
public:
    using TTreeExNode::TTreeExNode;
    // A non-zero default value proves that the constructed node really is a TKindNode.
    int Kind = 7;
};

TEST_F(TreeExTest, NewNodesAreOfTheClassOnCreateNodeNames)
{
    // The handler replaces the factory, so every node created afterwards is built by it.
    Tree->OnCreateNode = [](TObject*, TTreeExNodeFactory& NodeClass) {
        NodeClass = [](TTreeExNodes* Owner) { return std::make_unique<TKindNode>(Owner); };
    };
    Create();
    auto* node = dynamic_cast<TKindNode*>(Items().AddChild(nullptr, "K"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Kind, 7);
}

TEST_F(TreeExTest, WithMultiSelectionSpaceChecksF1AsksForHelpAndTypingKeepsOneNode)
{
    Tree->SetOptions(Tree->Options() + toMultiSelect + toCheckSupport);
    Create();
    Build();
    Alpha->SetCheckType(ctCheckBox);
    Alpha->SetExpanded(true);
    Tree->SetSelected(A1);
    // With multi-selection on, Space toggles the caret node's check box.
    SendKey(Tree->Widget(), Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(A1->CheckState(), csChecked);

    std::vector<intptr_t> contexts;
    // The help handler is swapped for one that records the context number and is restored after
    // F1. The returned previous handler must be put back so other tests are not affected.
    const THelpHandler previous = SetHelpHandler([&](const std::string&, uint16_t, intptr_t Data) {
        contexts.push_back(Data);
        return true;
    });
    std::vector<std::string> asked;
    // A1 leaves the context at zero, so the tree asks the parent, Alpha, whose context is the only
    // one passed to the help handler.
    Tree->OnGetHelpContext = [&](TObject*, TTreeExNode* Node, int32_t& Context) {
        asked.push_back(Node->Text());
        if (Node == Alpha)
            Context = 4711;
    };
    SendKey(Tree->Widget(), Qt::Key_F1);
    SetHelpHandler(previous);
    EXPECT_EQ(asked, (std::vector<std::string>{"A1", "Alpha"}));
    EXPECT_EQ(contexts, (std::vector<intptr_t>{4711}));

    Tree->SelectNode(A2);
    ASSERT_EQ(Items().SelectionCount(), 2);
    // Typing "g" searches by first letter. It finds Gamma and leaves only Gamma selected, even
    // though two nodes were selected, and the typed text is kept as the search string.
    SendKey(Tree->Widget(), Qt::Key_G, Qt::NoModifier, "g");
    EXPECT_EQ(Tree->GetSelected(), Gamma);
    EXPECT_EQ(SelectionTexts(), (std::vector<std::string>{"Gamma"}));
    EXPECT_EQ(Tree->SearchString(), "g");
}

TEST_F(TreeExTest, ADoubleClickRightOfAFullRowLabelOpensTheNode)
{
    Tree->SetOptions(Tree->Options() + toFullRowSelect);
    Create();
    Build();
    // x 150 lies right of Alpha's label on row 0. With full-row selection, a double click there
    // still selects and expands Alpha.
    SendMouse(Tree->Widget(), QEvent::MouseButtonPress, QPoint(150, 8), Qt::LeftButton, Qt::LeftButton);
    SendMouse(Tree->Widget(), QEvent::MouseButtonRelease, QPoint(150, 8), Qt::LeftButton, Qt::NoButton);
    SendMouse(Tree->Widget(), QEvent::MouseButtonDblClick, QPoint(150, 8), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Alpha->Expanded());
    EXPECT_EQ(Tree->GetSelected(), Alpha);
}

} // namespace
