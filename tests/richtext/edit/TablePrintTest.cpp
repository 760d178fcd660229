#include <gtest/gtest.h>

#include <memory>

#include "richtext/edit/DVTablePrintInfo.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

class TablePrint : public ::testing::Test {
protected:
    // A printed copy at twice the screen resolution, laid out 400 device pixels wide.
    std::unique_ptr<TDVTablePrintInfo> PrintCopy(TDVTableItemInfo& Table)
    {
        TDVScreenAndDevice sad;
        sad.ppixDevice = sad.ppiyDevice = 192;
        std::unique_ptr<TDVDrawLineInfo> Piece = Table.CreatePrintingDrawItem(&Doc, sad);
        auto Copy = std::unique_ptr<TDVTablePrintInfo>(dynamic_cast<TDVTablePrintInfo*>(Piece.release()));
        EXPECT_NE(Copy, nullptr);
        int32_t HShift = 0;
        bool Changed = false;
        Table.AdjustToDocWidth(400, Copy.get(), true, *Doc.GetFormatCanvas(), sad, &Doc, HShift, Changed);
        return Copy;
    }
    // Splits the copy into parts of at most PageHeight and answers (StartRow, RowCount) of each.
    static std::vector<std::pair<int32_t, int32_t>> Split(TDVTablePrintInfo& Copy, int32_t PageHeight)
    {
        std::vector<std::pair<int32_t, int32_t>> Parts;
        if (!Copy.InitSplit())
            return Parts;
        while (Copy.SplitAt(PageHeight)) {
        }
        for (size_t i = 0; i < Copy.PartsList.size(); ++i)
            Parts.emplace_back(Copy.Part(static_cast<int32_t>(i))->StartRow,
                               Copy.Part(static_cast<int32_t>(i))->RowCount);
        return Parts;
    }

    TFixedMetricsScope Fixed;
    TTableTestDocument Doc;
};

TEST_F(TablePrint, PrinterLayoutIsScaledAndKeepsTheScreenLayout)
{
    auto Table = Doc.NewTable(2, 2);
    Table->LayoutForWidth(300, *Doc.GetFormatCanvas(), true);
    const int32_t ScreenLeft = Table->GetCell(0, 1)->Left;
    auto Copy = PrintCopy(*Table);
    EXPECT_EQ(Copy->FormattingInfo().Width, 400);
    EXPECT_EQ(Copy->FormattingInfo().ColStarts[0], 4);
    EXPECT_EQ(Copy->Width, 400);
    EXPECT_EQ(Table->GetCell(0, 1)->Left, ScreenLeft);
}

TEST_F(TablePrint, SplitNeverCutsAMergedCell)
{
    auto Table = Doc.NewTable(6, 2);
    Table->MergeCells(2, 0, 1, 2, true);
    auto Copy = PrintCopy(*Table);
    const TDVTableItemFormattingInfo& Info = Copy->FormattingInfo();
    // A page that ends inside row 3, the second row of the merged cell.
    const int32_t Page = Info.RowStarts[3] + Info.RowHeights[3] / 2;
    const auto Parts = Split(*Copy, Page);
    ASSERT_GE(Parts.size(), 2u);
    EXPECT_EQ(Parts[0], (std::pair<int32_t, int32_t>{0, 2}));
    EXPECT_EQ(Parts[1].first, 2);
}

TEST_F(TablePrint, HeadingRowsStartEveryPart)
{
    auto Table = Doc.NewTable(300, 2);
    Table->HeadingRowCount = 1;
    auto Copy = PrintCopy(*Table);
    ASSERT_TRUE(Copy->RepeatHeading());
    const auto Parts = Split(*Copy, 300);
    ASSERT_GT(Parts.size(), 5u);
    EXPECT_EQ(Parts[0].first, 1);
    int32_t Rows = 0;
    for (size_t i = 0; i < Parts.size(); ++i) {
        EXPECT_LE(Copy->Part(static_cast<int32_t>(i))->Height, 300);
        Rows += Parts[i].second;
        if (i > 0)
            EXPECT_EQ(Parts[i].first, Parts[i - 1].first + Parts[i - 1].second);
    }
    EXPECT_EQ(Rows, 299);
}

// 300 rows under a heading row, with cells merged over three rows here and there: the parts follow
// each other after the heading, each fits its page with the heading above it, and no part starts
// inside a merged cell.
TEST_F(TablePrint, ThreeHundredRowsSplitAfterTheHeadingAndNeverInsideAMergedCell)
{
    auto Table = Doc.NewTable(300, 3);
    Table->HeadingRowCount = 1;
    for (int32_t r = 4; r + 2 < 300; r += 7)
        Table->MergeCells(r, 1, 1, 3, true);
    auto Copy = PrintCopy(*Table);
    ASSERT_TRUE(Copy->RepeatHeading());
    const TDVTableItemFormattingInfo& Info = Copy->FormattingInfo();
    const int32_t Page = 300;
    const auto Parts = Split(*Copy, Page);
    ASSERT_GT(Parts.size(), 5u);
    int32_t Next = 1;
    for (size_t i = 0; i < Parts.size(); ++i) {
        const auto [Start, Count] = Parts[i];
        EXPECT_EQ(Start, Next) << "part " << i;
        Next = Start + Count;
        EXPECT_LE(Copy->Part(static_cast<int32_t>(i))->Height, Page) << "part " << i;
        EXPECT_GE(Copy->Part(static_cast<int32_t>(i))->Height, Info.RowStarts[1]) << "part " << i;
        for (int32_t c = 0; c < 3; ++c) {
            int32_t MainRow = 0, MainCol = 0;
            Table->Rows().GetMainCell(Start, c, MainRow, MainCol);
            EXPECT_EQ(MainRow, Start) << "part " << i << " starts inside a merged cell";
        }
    }
    EXPECT_EQ(Next, 300);
}

TEST_F(TablePrint, HeadingThatSpansIntoTheBodyIsNotRepeated)
{
    auto Table = Doc.NewTable(3, 2);
    Table->HeadingRowCount = 1;
    Table->MergeCells(0, 0, 1, 2, true);
    EXPECT_FALSE(PrintCopy(*Table)->RepeatHeading());
}

TEST_F(TablePrint, WithoutRowSplittingTheTableMovesWhole)
{
    auto Table = Doc.NewTable(20, 1);
    Table->PrintOptions = Table->PrintOptions - dvtoRowsSplit;
    EXPECT_FALSE(PrintCopy(*Table)->InitSplit());
}

TEST_F(TablePrint, FirstGroupTallerThanThePageStaysInTheFirstPart)
{
    auto Table = Doc.NewTable(4, 1);
    Table->MergeCells(0, 0, 1, 3, true);
    auto Copy = PrintCopy(*Table);
    EXPECT_FALSE(Copy->CanSplitFirst(10));
    const auto Parts = Split(*Copy, 10);
    ASSERT_EQ(Parts.size(), 2u);
    EXPECT_EQ(Parts[0], (std::pair<int32_t, int32_t>{0, 3}));
}

} // namespace
