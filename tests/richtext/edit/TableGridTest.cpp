/*
 * Checks the table grid with no editor involved: merging cells, inserting and deleting columns and
 * rows, and the index checks and size limits on those calls. Each test builds its tables in a
 * TTableTestDocument under fixed metrics and changes them only through the table's own methods. It
 * then reads back spans, best widths, colors and heights, and positions covered by a merged cell,
 * which GetCell answers with nullptr. Nearly every change is followed by Rows().IsWellFormed(), so
 * no operation may leave the row structure inconsistent.
 */
#include <gtest/gtest.h>

#include "richtext/support/DocViewError.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

// Fixed is declared before Doc, so it is constructed first and destroyed last, and the fixed
// metrics hold for the document's whole life.
class TableGrid : public ::testing::Test {
protected:
    TFixedMetricsScope Fixed;
    TTableTestDocument Doc;
};

TEST_F(TableGrid, MergingSumsBestWidthsPixelsAddPercentagesWin)
{
    struct Case {
        std::vector<std::vector<int32_t>> widths; // rows of cell best widths
        int32_t merged;
    };
    // Widths in one row add up when they are pixels: 30 and 40 give 70. A negative width wins
    // whichever cell holds it: -20 beside 40 gives -20 in either order. A single column of rows
    // does not add: 70 over 50 gives 70.
    for (const Case& Test : std::initializer_list<Case>{
             {{{30, 40}}, 70}, {{{-20, 40}}, -20}, {{{70}, {50}}, 70}, {{{40, -20}}, -20}, {{{0, 0}}, 0}}) {
        const int32_t Rows = static_cast<int32_t>(Test.widths.size());
        const int32_t Cols = static_cast<int32_t>(Test.widths[0].size());
        auto Table = Doc.NewTable(Rows, Cols);
        for (int32_t r = 0; r < Rows; ++r)
            for (int32_t c = 0; c < Cols; ++c)
                Table->GetCell(r, c)->BestWidth = Test.widths[r][c];
        // MergeCells takes row, column, column span, row span, so the whole table is merged into
        // its top-left cell.
        Table->MergeCells(0, 0, Cols, Rows, true);
        EXPECT_EQ(Table->GetCell(0, 0)->BestWidth, Test.merged);
        EXPECT_TRUE(Table->Rows().IsWellFormed());
    }
}

// The middle cell is empty and contributes nothing, so the main cell holds two items: "a", then
// "c".
TEST_F(TableGrid, MergingMovesTextIntoTheMainCell)
{
    auto Table = Doc.NewTable(1, 3);
    SetCellText(*Table->GetCell(0, 0), "a");
    SetCellText(*Table->GetCell(0, 2), "c");
    Table->MergeCells(0, 0, 3, 1, true);
    TDVTableCellData& Main = *Table->GetCell(0, 0);
    ASSERT_EQ(Main.ItemCount(), 2);
    EXPECT_EQ(Main.GetItemText(1), "c");
    EXPECT_EQ(Main.ColSpan, 3);
    EXPECT_EQ(Table->GetCell(0, 1), nullptr);
    EXPECT_EQ(Table->GetCell(0, 2), nullptr);
}

// The last argument of MergeCells decides whether a merge may leave a row or column without a cell
// of its own. When it is false, such a merge is refused.
TEST_F(TableGrid, MergeRules)
{
    struct Case {
        int32_t rows, cols;
        std::vector<std::array<int32_t, 4>> before; // (row, col, colspan, rowspan) merged first
        std::array<int32_t, 4> merge;
        bool allowRC;
        bool merged;
    };
    const std::initializer_list<Case> Cases = {
        // A 2 x 2 rectangle holding a 1 x 2 merged cell.
        {3, 3, {{0, 0, 2, 1}}, {0, 0, 2, 2}, false, true},
        // The second position of a 1 x 2 rectangle is the top-left of a 2 x 2 merged cell.
        {3, 3, {{0, 1, 2, 2}}, {0, 0, 2, 1}, false, false},
        // Merging a whole 2 x 2 table leaves row 1 and column 1 without cells of their own.
        {2, 2, {}, {0, 0, 2, 2}, false, false},
        {2, 2, {}, {0, 0, 2, 2}, true, true},
        {1, 2, {}, {0, 0, 2, 1}, false, false},
        {1, 2, {}, {0, 0, 2, 1}, true, true},
    };
    for (const Case& Test : Cases) {
        auto Table = Doc.NewTable(Test.rows, Test.cols);
        for (const auto& M : Test.before)
            Table->MergeCells(M[0], M[1], M[2], M[3], true);
        const auto& M = Test.merge;
        Table->MergeCells(M[0], M[1], M[2], M[3], Test.allowRC);
        const TDVTableCellData* Cell = Table->GetCell(M[0], M[1]);
        ASSERT_NE(Cell, nullptr);
        // A merge counts as done only if the top-left cell now has exactly the requested spans.
        EXPECT_EQ(Cell->ColSpan == M[2] && Cell->RowSpan == M[3], Test.merged)
            << Test.rows << "x" << Test.cols << " merge " << M[2] << "x" << M[3];
        EXPECT_TRUE(Table->Rows().IsWellFormed());
    }
}

// The second merge starts at (0, 1), which the first merge covers, so the table stays as the first
// merge left it.
TEST_F(TableGrid, MergingAtACoveredPositionDoesNothing)
{
    auto Table = Doc.NewTable(2, 3);
    Table->MergeCells(0, 0, 2, 1, true);
    Table->MergeCells(0, 1, 2, 2, true);
    EXPECT_EQ(Table->GetCell(0, 1), nullptr);
    EXPECT_EQ(Table->GetCell(0, 0)->ColSpan, 2);
    EXPECT_TRUE(Table->Rows().IsWellFormed());
}

// Two columns inserted at 1, inside a merged cell three wide, widen it to five. In the tall case
// the merged cell spans two rows, so its second row gets no new cell at column 2, while row 2,
// outside the merge, does.
TEST_F(TableGrid, InsertingColumnsInsideAMergedCellWidensIt)
{
    auto Table = Doc.NewTable(1, 3);
    Table->MergeCells(0, 0, 3, 1, true);
    Table->InsertCols(1, 2, -1);
    EXPECT_EQ(Table->ColCount(), 5);
    EXPECT_EQ(Table->GetCell(0, 0)->ColSpan, 5);
    EXPECT_TRUE(Table->Rows().IsWellFormed());

    auto Tall = Doc.NewTable(3, 3);
    Tall->MergeCells(0, 0, 3, 2, true);
    Tall->InsertCols(2, 1, 0);
    EXPECT_EQ(Tall->GetCell(0, 0)->ColSpan, 4);
    EXPECT_EQ(Tall->GetCell(1, 2), nullptr);
    EXPECT_NE(Tall->GetCell(2, 2), nullptr);
    EXPECT_TRUE(Tall->Rows().IsWellFormed());
}

// The third argument of InsertCols names the column the new one copies. The copy takes over the
// source cell's color and half its best width: 100 becomes 50 and 50. A best width of 0 in row 1
// stays 0.
TEST_F(TableGrid, InsertedColumnsShareTheSourceWidth)
{
    auto Table = Doc.NewTable(2, 1);
    Table->GetCell(0, 0)->BestWidth = 100;
    Table->GetCell(0, 0)->Color = clRed;
    Table->InsertCols(1, 1, 0);
    EXPECT_EQ(Table->GetCell(0, 0)->BestWidth, 50);
    EXPECT_EQ(Table->GetCell(0, 1)->BestWidth, 50);
    EXPECT_EQ(Table->GetCell(0, 1)->Color, clRed);
    EXPECT_EQ(Table->GetCell(1, 1)->BestWidth, 0);
}

// Row 1 moves down to row 2 and the new row 1 copies it: it is blue, and the height of 40 is split
// into 20 and 20. In the second table, two rows inserted inside a two-row merged cell make it four
// rows high.
TEST_F(TableGrid, InsertingRowsCopiesFromTheRowThatMovedDown)
{
    auto Table = Doc.NewTable(2, 2);
    Table->GetCell(1, 0)->BestHeight = 40;
    Table->GetCell(1, 0)->Color = clBlue;
    Table->InsertRows(1, 1, 1);
    ASSERT_EQ(Table->RowCount(), 3);
    EXPECT_EQ(Table->GetCell(1, 0)->Color, clBlue);
    EXPECT_EQ(Table->GetCell(1, 0)->BestHeight, 20);
    EXPECT_EQ(Table->GetCell(2, 0)->BestHeight, 20);

    auto Merged = Doc.NewTable(2, 2);
    Merged->MergeCells(0, 0, 1, 2, true);
    Merged->InsertRows(1, 2, -1);
    EXPECT_EQ(Merged->GetCell(0, 0)->RowSpan, 4);
    EXPECT_TRUE(Merged->Rows().IsWellFormed());
}

// The merged cell's best width of 90 covers three columns. Deleting two of them leaves a third,
// which is 30.
TEST_F(TableGrid, DeletingColumnsSplitsAndShortensMergedCells)
{
    auto Table = Doc.NewTable(1, 3);
    Table->GetCell(0, 0)->BestWidth = 90;
    Table->MergeCells(0, 0, 3, 1, true);
    Table->DeleteCols(0, 2, true);
    ASSERT_EQ(Table->ColCount(), 1);
    EXPECT_EQ(Table->GetCell(0, 0)->ColSpan, 1);
    EXPECT_EQ(Table->GetCell(0, 0)->BestWidth, 30);

    auto Middle = Doc.NewTable(2, 3);
    Middle->MergeCells(0, 0, 3, 1, true);
    Middle->DeleteCols(1, 1, false);
    EXPECT_EQ(Middle->ColCount(), 2);
    EXPECT_EQ(Middle->GetCell(0, 0)->ColSpan, 2);
    EXPECT_TRUE(Middle->Rows().IsWellFormed());
}

// A range from 0 running past the end raises, as do a start at the column count and a count of 0.
// A start of 1 with a count of 10 is clipped to the two columns left.
TEST_F(TableGrid, DeleteColsIndexRules)
{
    auto Table = Doc.NewTable(1, 3);
    EXPECT_THROW(Table->DeleteCols(0, 4, false), EDocViewError);
    EXPECT_THROW(Table->DeleteCols(3, 1, false), EDocViewError);
    EXPECT_THROW(Table->DeleteCols(0, 0, false), EDocViewError);
    EXPECT_EQ(Table->ColCount(), 3);
    Table->DeleteCols(1, 10, false);
    EXPECT_EQ(Table->ColCount(), 1);
}

// Index -1, and index 3 on two columns, raise; so do copy sources -2, and 2 on two columns. The
// asserts after the loop show nothing changed.
TEST_F(TableGrid, BadIndexesRaiseAndChangeNothing)
{
    auto Table = Doc.NewTable(2, 2);
    for (auto [Index, Copy] :
         std::initializer_list<std::pair<int32_t, int32_t>>{{-1, -1}, {3, -1}, {0, -2}, {0, 2}}) {
        EXPECT_THROW(Table->InsertCols(Index, 1, Copy), EDocViewError);
        EXPECT_THROW(Table->InsertRows(Index, 1, Copy), EDocViewError);
    }
    EXPECT_EQ(Table->ColCount(), 2);
    EXPECT_EQ(Table->RowCount(), 2);
}

// Adding two columns to 999 is refused as a whole, but one more, reaching 1000, is accepted. On
// that 1000-column table, inserting 250 rows is refused and the row count stays 1.
TEST_F(TableGrid, OperationsPastTheLimitsChangeNothing)
{
    auto Table = Doc.NewTable(1, 999);
    Table->InsertCols(0, 2, -1);
    EXPECT_EQ(Table->ColCount(), 999);
    Table->InsertCols(0, 1, -1);
    EXPECT_EQ(Table->ColCount(), 1000);
    Table->InsertRows(0, 250, -1);
    EXPECT_EQ(Table->RowCount(), 1);
}

// A 0 x 0 table has no rows, so its column count is 0.
TEST_F(TableGrid, EmptyGridAnswersZeroColumns)
{
    auto Table = Doc.NewTable(0, 0);
    EXPECT_EQ(Table->ColCount(), 0);
    EXPECT_TRUE(Table->Rows().IsEmpty());
}

} // namespace
