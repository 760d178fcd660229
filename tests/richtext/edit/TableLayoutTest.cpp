/*
 * Checks how a table computes its column widths and row heights under fixed text metrics. It
 * covers minimum widths, the meaning of positive (pixels), negative (percent) and zero BestWidth
 * on cells and on the table, and how a merged cell's size is spread over the columns or rows it
 * covers. The fixture pairs a fixed-metrics scope with a test document, whose format canvas every
 * measurement uses. Fixed is declared before Doc, so the metrics are fixed for the document's
 * whole lifetime.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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
    // A negative BestWidth is a percentage; this column asks for 50% while its neighbour asks for
    // 100 pixels.
    Table->GetCell(0, 1)->BestWidth = -50;
    Table->LayoutForWidth(400, Canvas(), true);
    const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
    EXPECT_EQ(Info.ColWidths, (std::vector<int32_t>{195, 195}));
    // The starts leave 4 pixels between the columns and 4 after the last, so 2 + 195 + 4 + 195 + 4
    // = 400.
    EXPECT_EQ(Info.ColStarts, (std::vector<int32_t>{2, 201}));
    EXPECT_EQ(Info.Width, 400);
}

TEST_F(TableLayout, TableBestWidthSetsTheTarget)
{
    struct Case {
        int32_t best;
        int32_t width;
    };
    // -50 asks for half of 600, giving 300; 250 is taken as pixels; 0 sets no target, so the table
    // fills the 600 it is given.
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
    // With every column in pixels the table sums its columns and overhead, whatever width is
    // available.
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
    // 20 pixels is below what the unbreakable word needs, so the table keeps its minimum width
    // instead of the available width.
    Table->LayoutForWidth(20, Canvas(), true);
    EXPECT_EQ(Table->FormattingInfo().Width, Table->GetMinWidth(nullptr, &Canvas(), &Doc));
}

TEST_F(TableLayout, TallMergedCellGrowsOnlyRowsWithoutOwnCells)
{
    auto Table = Doc.NewTable(3, 2);
    // Column 0 becomes one cell three rows tall.
    Table->MergeCells(0, 0, 1, 3, true);
    // Row 1 keeps no cell of its own once (1,1) joins row 0's cell in column 1.
    Table->MergeCells(0, 1, 1, 2, true);
    // The 200 pixels have to land somewhere; only row 1, which has no cell starting in it, absorbs
    // them, so rows 0 and 2 stay at text height.
    Table->GetCell(0, 0)->BestHeight = 200;
    Table->LayoutForWidth(300, Canvas(), true);
    const std::vector<int32_t>& Heights = Table->FormattingInfo().RowHeights;
    ASSERT_EQ(Heights.size(), 3u);
    EXPECT_GT(Heights[1], 150);
    EXPECT_LT(Heights[0], 20);
    EXPECT_LT(Heights[2], 20);
}

TEST_F(TableLayout, SpannedTextWidensEmptyColumnsWithoutPaddingEqually)
{
    auto Table = Doc.NewTable(2, 2);
    // Zero padding makes the column widths carry only the spanned text's need.
    Table->CellPadding = 0;
    Table->MergeCells(0, 0, 2, 1, true);
    SetCellText(*Table->GetCell(0, 0), "abcdefgh");
    const int32_t Need = Table->GetCell(0, 0)->GetCellMinWidth(nullptr, Canvas());
    ASSERT_GT(Need, 0);
    // Overhead 6 (one spacing of 2, border spacings 2 + 2); the columns share the need less the
    // spacing between them.
    EXPECT_EQ(Table->GetMinWidth(nullptr, &Canvas(), &Doc), 6 + Need - 2);
    // A 10-pixel width forces the minimum layout, where the need is split between the two empty
    // columns within one pixel.
    Table->LayoutForWidth(10, Canvas(), true);
    const std::vector<int32_t>& Widths = Table->FormattingInfo().ColWidths;
    EXPECT_EQ(Widths[0] + Widths[1], Need - 2);
    EXPECT_LE(std::abs(Widths[0] - Widths[1]), 1);
}

TEST_F(TableLayout, EmptyGridIsBordersOnly)
{
    auto Table = Doc.NewTable(0, 0);
    Table->BorderWidth = 3;
    Table->LayoutForWidth(300, Canvas(), true);
    // With no rows or columns, width and height both come from the frame alone and are equal.
    EXPECT_EQ(Table->FormattingInfo().Width, 10);
    EXPECT_EQ(Table->FormattingInfo().Height, 10);
}

} // namespace
