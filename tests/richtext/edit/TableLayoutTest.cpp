#include <gtest/gtest.h>

#include <vector>

#include "tests/richtext/edit/TableTestData.h"

namespace {

class TableLayout : public ::testing::Test {
protected:
    TCanvas& Canvas() { return *Doc.GetFormatCanvas(); }

    TFixedMetricsScope Fixed;
    TTableTestDocument Doc;
};

TEST_F(TableLayout, DefaultOneCellTableIsSixPixelsWideAtLeast)
{
    auto Table = Doc.NewTable(1, 1);
    EXPECT_EQ(Table->GetMinWidth(nullptr, &Canvas(), &Doc), 6);
}

TEST_F(TableLayout, PercentColumnIsServedBeforeThePixelColumn)
{
    auto Table = Doc.NewTable(1, 2);
    Table->GetCell(0, 0)->BestWidth = 100;
    Table->GetCell(0, 1)->BestWidth = -50;
    Table->LayoutForWidth(400, Canvas(), true);
    const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
    EXPECT_EQ(Info.ColWidths, (std::vector<int32_t>{195, 195}));
    EXPECT_EQ(Info.ColStarts, (std::vector<int32_t>{2, 201}));
    EXPECT_EQ(Info.Width, 400);
}

TEST_F(TableLayout, TableBestWidthSetsTheTarget)
{
    struct Case {
        int32_t best;
        int32_t width;
    };
    for (auto [Best, Width] : std::initializer_list<Case>{{-50, 300}, {250, 250}, {0, 600}}) {
        auto Table = Doc.NewTable(1, 2);
        Table->BestWidth = Best;
        Table->LayoutForWidth(600, Canvas(), true);
        EXPECT_EQ(Table->FormattingInfo().Width, Width) << Best;
    }
}

TEST_F(TableLayout, AllPixelTableIgnoresTheDocumentWidth)
{
    auto Table = Doc.NewTable(1, 2);
    Table->GetCell(0, 0)->BestWidth = 50;
    Table->GetCell(0, 1)->BestWidth = 70;
    Table->LayoutForWidth(600, Canvas(), true);
    // Columns plus paddings (2 x 2) and overhead (2 spacing + 4 border spacing).
    EXPECT_EQ(Table->FormattingInfo().Width, 50 + 70 + 4 + 6);
}

TEST_F(TableLayout, NarrowDocumentMakesTheTableWiderThanItsTarget)
{
    auto Table = Doc.NewTable(1, 1);
    SetCellText(*Table->GetCell(0, 0), "wordwordword");
    Table->LayoutForWidth(20, Canvas(), true);
    EXPECT_EQ(Table->FormattingInfo().Width, Table->GetMinWidth(nullptr, &Canvas(), &Doc));
}

TEST_F(TableLayout, TallMergedCellGrowsOnlyRowsWithoutOwnCells)
{
    auto Table = Doc.NewTable(3, 2);
    Table->MergeCells(0, 0, 1, 3, true);
    // Row 1 keeps no cell of its own once (1,1) joins row 0's cell in column 1.
    Table->MergeCells(0, 1, 1, 2, true);
    Table->GetCell(0, 0)->BestHeight = 200;
    Table->LayoutForWidth(300, Canvas(), true);
    const std::vector<int32_t>& Heights = Table->FormattingInfo().RowHeights;
    ASSERT_EQ(Heights.size(), 3u);
    EXPECT_GT(Heights[1], 150);
    EXPECT_LT(Heights[0], 20);
    EXPECT_LT(Heights[2], 20);
}

TEST_F(TableLayout, EmptyGridIsBordersOnly)
{
    auto Table = Doc.NewTable(0, 0);
    Table->BorderWidth = 3;
    Table->LayoutForWidth(300, Canvas(), true);
    EXPECT_EQ(Table->FormattingInfo().Width, 10);
    EXPECT_EQ(Table->FormattingInfo().Height, 10);
}

} // namespace
