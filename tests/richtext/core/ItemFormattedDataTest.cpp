/*
 * Tests a formatted document that sits as a cell in a row of a root document. The row's
 * GetParentData leads the cell to the root, and the tests check which answers the cell takes from
 * its owner list or from the root and which it supplies itself. The cell reports a width of 54 and
 * an origin of (10, 300) inside the root, and the wrapping and scrolling tests rely on both.
 */
#include "richtext/core/ItemFormattedData.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "FormattedTestData.h"
#include "richtext/support/DocViewError.h"

namespace {

// A row of cells inside a root document.
class TTestRow : public TDVDataList {
public:
    explicit TTestRow(TCustomDVData* AParent) : Parent(AParent) {}
    ~TTestRow() override { Clear(); }
    TCustomDVData* Parent;
    TCustomDVData* GetParentData() override { return Parent; }
};

// A cell as a table lays it out: a width of its own and a place inside the root document.
class TTestCell : public TDVItemFormattedData {
public:
    using TDVItemFormattedData::TDVItemFormattedData;
    int32_t Width = 54;
    TPoint Origin{10, 300};
    int32_t GetWidth() override { return Width; }
    TPoint GetOriginPoint() override { return Origin; }
    // Lays the cell out with a fixed set of FormatDocument arguments, so every test formats the
    // same way.
    void Format() { FormatDocument(false, true, true, false, nullptr); }
};

class ItemFormattedDataTest : public ::testing::Test {
protected:
    // Declared first, so fixed text metrics are in force while the members below are built and
    // formatted; heights such as 15 depend on them.
    TFixedMetricsScope Fixed;
    std::unique_ptr<TDVStyle> Sheet = MakeSheet();
    TTestFormattedData Root{Sheet.get()};
    TTestRow Row{&Root};
    TTestCell* Cell = nullptr;

    void SetUp() override
    {
        // The row takes the new cell; Cell only points at it.
        Cell = new TTestCell(&Row);
        Row.Add(Cell);
    }
};

} // namespace

TEST_F(ItemFormattedDataTest, FlagsBelongToTheOwnerList)
{
    // The flags come from the owner list: 0x012 by default, then whatever the row holds.
    EXPECT_EQ(Cell->GetFlags(), 0x012);
    Row.Flags = 0x002;
    EXPECT_EQ(Cell->GetFlags(), 0x002);
    try {
        Cell->SetFlags(0);
        FAIL() << "SetFlags on a cell must be refused";
    } catch (const EDocViewError& E) {
        EXPECT_EQ(E.Message(), "This method is not supported for TDVItemFormattedData");
    }
    // The refused SetFlags leaves the row's flags unchanged.
    EXPECT_EQ(Row.Flags, 0x002);
}

TEST_F(ItemFormattedDataTest, ControlQueriesAreNeutralAndTheRootIsTheParentsRoot)
{
    EXPECT_EQ(Cell->GetParentData(), &Root);
    EXPECT_EQ(Cell->GetRootData(), &Root);
    EXPECT_EQ(Cell->GetHostRootData(), &Root);
    EXPECT_EQ(Cell->GetAreaWidth(), 0);
    EXPECT_EQ(Cell->GetLeftMargin() + Cell->GetTopMargin() + Cell->GetRightMargin() + Cell->GetBottomMargin(),
              0);
    EXPECT_EQ(Cell->GetVSmallStep(), 0);
    // A cell of no table is its own root.
    TDVDataList Alone;
    auto* Orphan = new TDVItemFormattedData(&Alone);
    Alone.Add(Orphan);
    // When the owner list has no parent data, the cell is its own root.
    EXPECT_EQ(Orphan->GetRootData(), Orphan);
}

TEST_F(ItemFormattedDataTest, CellLayoutHasNoMarginsAndDropsBlanksAtWraps)
{
    Cell->AddTextItem("abc", 0, 0);
    Cell->Format();
    // "abc" fits on one line of height 15 that starts at left 0, because the cell has no margins.
    EXPECT_EQ(Cell->DocumentHeight, 15);
    ASSERT_EQ(Cell->DrawItems.Count(), 1);
    EXPECT_EQ(Cell->DrawItems[0]->Left, 0);
    Cell->Clear();
    Cell->AddTextItem("aaaa bbbb cccc", 0, 0);
    Cell->Format();
    std::vector<std::pair<int32_t, int32_t>> Pieces;
    for (int32_t i = 0; i < Cell->DrawItems.Count(); ++i)
        Pieces.emplace_back(Cell->DrawItems[i]->Offs, Cell->DrawItems[i]->Length);
    // Width 54 wraps after "bbbb". The first piece starts at offset 1 and covers 9 characters, the
    // blank at offset 10 is dropped, and the second piece starts at 11 with 4 characters.
    EXPECT_EQ(Pieces, (std::vector<std::pair<int32_t, int32_t>>{{1, 9}, {11, 4}}));
}

TEST_F(ItemFormattedDataTest, TheWholeCellCountsAsVisible)
{
    EXPECT_EQ(Cell->GetFirstVisibleItemNo(), 0);
    // An empty cell reports first 0 and last -1, so the visible range holds no items.
    EXPECT_EQ(Cell->GetLastVisibleItemNo(), -1);
    for (int i = 0; i < 3; ++i)
        Cell->AddTextItem("line", 0, 0);
    Cell->Format();
    EXPECT_EQ(Cell->GetFirstVisibleItemNo(), 0);
    // All three items count as visible, whatever the scroll position.
    EXPECT_EQ(Cell->GetLastVisibleItemNo(), 2);
}

TEST_F(ItemFormattedDataTest, JumpAndMouseEventsStopAtTheCellWhileSelectionEventsReachTheRoot)
{
    EXPECT_FALSE(Cell->IsJumpAssigned());
    EXPECT_FALSE(Cell->IsDVMouseUpAssigned());
    EXPECT_FALSE(Cell->IsDVMouseDownAssigned());
    EXPECT_FALSE(Cell->IsCheckpointVisibleAssigned());
    EXPECT_TRUE(Cell->IsDVDblClickAssigned());
    Cell->DoJump(3);
    Cell->DoDVMouseMove(3);
    Cell->DoCheckpointVisible(nullptr);
    EXPECT_TRUE(Root.JumpEvents.empty());
    EXPECT_TRUE(Root.MouseMoves.empty());
    EXPECT_TRUE(Root.VisibleCheckpoints.empty());
    // Selection and double clicks are passed on to the root, unlike the jump, mouse and checkpoint
    // events above.
    Cell->DoSelect();
    Cell->DoDVDblClick("word", 0);
    EXPECT_EQ(Root.SelectEvents, 1);
    ASSERT_EQ(Root.DblClicks.size(), 1u);
    EXPECT_EQ(Root.DblClicks[0].first, "word");
}

TEST_F(ItemFormattedDataTest, ShowingARectangleScrollsTheRootByTheCellsPlace)
{
    Root.DocumentHeight = 2000;
    Root.Height = 100;
    // Scrolling the cell does not move the root.
    Cell->ScrollTo(500, true);
    EXPECT_EQ(Root.VOffs, 0);
    Cell->ShowRectangle(0, 0, 10, 10);
    // The cell's top lies at 300 in the root: its bottom (310) plus a step comes into view.
    EXPECT_EQ(Root.VOffs, 310 + Root.VSmallStep - Root.Height);
}
