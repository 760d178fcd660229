/*
 * Paints tables laid out 200 pixels wide onto a white image under fixed metrics, then checks
 * single pixels for cell backgrounds, borders, rules and grid lines. Each test builds a table from
 * the shared test document, sets its border, rule and color properties, and calls Paint. It then
 * reads colors with At at points taken from the cells' Left, Top, Width and Height or from the
 * formatting info's row and column starts. Those positions come from the layout that Paint runs
 * first, so Paint must come before any read.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/graphics/Canvas.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

class TablePaint : public ::testing::Test {
protected:
    // Paints Table laid out 200 pixels wide on a white image.
    void Paint(TDVTableItemInfo& Table)
    {
        Table.LayoutForWidth(200, *Doc.GetFormatCanvas(), true);
        // The image is 20 pixels wider and taller than the laid-out table, so a point past the
        // table's width or height shows whether anything was painted outside it.
        Image = QImage(220, 220, QImage::Format_RGB32);
        Image.fill(Qt::white);
        TCanvas Canvas(&Image);
        Table.PaintFullWidth(0, 200, 0, Canvas, {}, *Doc.Style, &Doc);
    }
    TColor At(int32_t X, int32_t Y) const
    {
        const QRgb Rgb = Image.pixel(X, Y);
        // TColor keeps red in the low byte and blue in the high one, so qRgb(0, 0, 255) becomes
        // 0xFF0000 and white becomes 0xFFFFFF, the value the tests compare against.
        return static_cast<TColor>(qRed(Rgb) | qGreen(Rgb) << 8 | qBlue(Rgb) << 16);
    }

    // Declared before Doc, so the fixed metrics are in force when the document is built, since
    // members are built in declaration order.
    TFixedMetricsScope Fixed;
    TTableTestDocument Doc;
    QImage Image;
};

TEST_F(TablePaint, MergedCellsShowTheirBackgroundsAndColorBorders)
{
    auto Table = Doc.NewTable(3, 3);
    // Cell (0,0) is merged over columns 0 and 1; a second merge puts cell (1,2) over rows 1 and 2.
    Table->MergeCells(0, 0, 2, 1, true);
    Table->MergeCells(1, 2, 1, 2, true);
    Table->CellBorderWidth = 1;
    Table->CellBorderStyle = dvtbColor;
    Table->CellBorderColor = clRed;
    Table->Color = clNone;
    Table->GetCell(0, 0)->Color = clYellow;
    SetCellText(*Table->GetCell(2, 1), "x");
    Paint(*Table);
    const TDVTableCellData& Merged = *Table->GetCell(0, 0);
    // Two pixels below the top lies inside the 1-pixel border, on the cell's own background.
    EXPECT_EQ(At(Merged.Left + Merged.Width / 2, Merged.Top + 2), clYellow);
    EXPECT_EQ(At(Merged.Left, Merged.Top + Merged.Height / 2), clRed);
    // The merged cell spans two columns: no border between them.
    const int32_t Boundary = Table->GetCell(1, 1)->Left;
    EXPECT_EQ(At(Boundary, Merged.Top + Merged.Height / 2), clYellow);
}

TEST_F(TablePaint, EachBorderStylePaintsWithoutGoingOutsideTheTable)
{
    for (TDVTableBorderStyle Style :
         {dvtbRaised, dvtbLowered, dvtbColor, dvtbRaisedColor, dvtbLoweredColor}) {
        auto Table = Doc.NewTable(2, 2);
        Table->BorderWidth = 2;
        Table->BorderStyle = Style;
        Table->CellBorderWidth = 1;
        Table->CellBorderStyle = Style;
        Table->VRuleWidth = 1;
        Table->HRuleWidth = 1;
        Paint(*Table);
        const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
        // Five pixels past the table's right edge, and below its bottom edge in the next check,
        // lie in the image's blank margin.
        EXPECT_EQ(At(Info.Width + 5, 5), static_cast<TColor>(0xFFFFFF)) << Style;
        EXPECT_EQ(At(5, Info.Height + 5), static_cast<TColor>(0xFFFFFF)) << Style;
        // Raised borders are white (highlight) at the top left, lowered ones at the bottom right.
        const bool Drawn = At(0, 0) != static_cast<TColor>(0xFFFFFF) ||
                           At(Info.Width - 1, Info.Height - 1) != static_cast<TColor>(0xFFFFFF);
        EXPECT_TRUE(Drawn) << Style;
    }
}

TEST_F(TablePaint, OutermostRulesRunAlongTheOuterSides)
{
    for (bool Outermost : {false, true}) {
        auto Table = Doc.NewTable(2, 2);
        Table->Color = clNone;
        Table->BorderHSpacing = 4;
        Table->VRuleWidth = 1;
        Table->VRuleColor = clBlue;
        Table->VOutermostRule = Outermost;
        Paint(*Table);
        const int32_t Middle = Table->FormattingInfo().Height / 2;
        // x = 2 lies inside the 4-pixel horizontal border spacing, where only an outermost rule
        // paints.
        EXPECT_EQ(At(2, Middle) == clBlue, Outermost);
        // The pixel just left of column 1's start lies in the gap between columns, where the rule
        // is drawn whatever VOutermostRule says.
        const int32_t Between = Table->FormattingInfo().ColStarts[1] - 1;
        EXPECT_EQ(At(Between, Middle), clBlue);
    }
}

// Rules between columns and rows run to the table's edges; the outer border lies over their ends.
TEST_F(TablePaint, TheOuterBorderCoversTheEndsOfTheRules)
{
    auto Table = Doc.NewTable(2, 2);
    Table->Color = clNone;
    Table->BorderWidth = 2;
    Table->BorderStyle = dvtbColor;
    Table->BorderColor = clRed;
    Table->VRuleWidth = Table->HRuleWidth = 1;
    Table->VRuleColor = Table->HRuleColor = clBlue;
    Paint(*Table);
    const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
    // The rule is centred in the spacing between cells; a spacing of 4, for example, puts it (4 +
    // 1) / 2 = 2 pixels left of column 1.
    const int32_t RuleX = Info.ColStarts[1] - (Table->CellHSpacing + 1) / 2;
    const int32_t RuleY = Info.RowStarts[1] - (Table->CellVSpacing + 1) / 2;
    EXPECT_EQ(At(RuleX, Info.Height / 4), clBlue);
    EXPECT_EQ(At(Info.Width / 4, RuleY), clBlue);
    // Rows 0 and 1 at the top and the last two at the bottom lie within the 2-pixel border, which
    // must paint over the rule's ends.
    for (const int32_t Y : {0, 1, Info.Height - 2, Info.Height - 1})
        EXPECT_EQ(At(RuleX, Y), clRed) << "vertical rule, y " << Y;
    for (const int32_t X : {0, 1, Info.Width - 2, Info.Width - 1})
        EXPECT_EQ(At(X, RuleY), clRed) << "horizontal rule, x " << X;
}

TEST_F(TablePaint, GridLinesOnlyInAnEditorAndNotWhenHidden)
{
    // The cases are (in editor, hidden, lines expected): in an editor, in an editor with lines
    // hidden, and outside an editor.
    for (auto [InEditor, Hide, Expected] : std::initializer_list<std::tuple<bool, bool, bool>>{
             {true, false, true}, {true, true, false}, {false, false, false}}) {
        auto Table = Doc.NewTable(1, 1);
        Table->InEditor = InEditor;
        Table->Color = clNone;
        if (Hide)
            Table->Options = Table->Options + dvtoHideGridLines;
        Paint(*Table);
        const TDVTableCellData& Cell = *Table->GetCell(0, 0);
        bool Found = false;
        // Any pixel that is not white on the cell's left edge counts as a grid line, since the
        // table has no color and no border.
        for (int32_t Y = Cell.Top; Y < Cell.Top + Cell.Height; ++Y)
            Found = Found || At(Cell.Left, Y) != static_cast<TColor>(0xFFFFFF);
        EXPECT_EQ(Found, Expected) << InEditor << Hide;
    }
}

// A 3 x 3 table with a merged cell across two columns and one across two rows shows, in every border
// style, each cell's border on both sides and no border inside the merged cells.
TEST_F(TablePaint, ThreeByThreeWithMergesShowsItsGridInEachBorderStyle)
{
    struct Case {
        TDVTableBorderStyle Style;
        TColor Left;
        TColor Right;
    };
    // The system button colors are turned into RGB values, because At answers plain RGB.
    const TColor Highlight = ColorToRGB(clBtnHighlight), Shadow = ColorToRGB(clBtnShadow);
    for (const Case C : {Case{dvtbRaised, Highlight, Shadow}, Case{dvtbLowered, Shadow, Highlight},
                         Case{dvtbColor, clRed, clRed}, Case{dvtbRaisedColor, clBlue, clRed},
                         Case{dvtbLoweredColor, clRed, clBlue}}) {
        auto Table = Doc.NewTable(3, 3);
        Table->MergeCells(0, 0, 2, 1, true);
        Table->MergeCells(1, 2, 1, 2, true);
        Table->Color = clYellow;
        Table->CellBorderWidth = 1;
        Table->CellBorderStyle = C.Style;
        Table->CellBorderColor = clRed;
        Table->CellBorderLightColor = clBlue;
        Paint(*Table);
        int32_t Cells = 0;
        // Merged cells are visited once through their main cell: nine cells less the two that the
        // merges cover make seven.
        Table->Rows().ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t Col) {
            const int32_t Middle = Cell.Top + Cell.Height / 2;
            EXPECT_EQ(At(Cell.Left, Middle), C.Left) << C.Style << " cell " << Row << Col;
            EXPECT_EQ(At(Cell.Left + Cell.Width - 1, Middle), C.Right) << C.Style << " cell " << Row << Col;
            EXPECT_EQ(At(Cell.Left + Cell.Width / 2, Middle), clYellow) << C.Style << " cell " << Row << Col;
            ++Cells;
        });
        EXPECT_EQ(Cells, 7) << C.Style;
        // Where columns 0 and 1 meet inside the merged top cell, and rows 1 and 2 inside the right one.
        const TDVTableCellData& Top = *Table->GetCell(0, 0);
        // One pixel left of column 1's start, inside the merged top cell, must show background,
        // not a border.
        EXPECT_EQ(At(Table->GetCell(1, 1)->Left - 1, Top.Top + Top.Height / 2), clYellow) << C.Style;
        const TDVTableCellData& Right = *Table->GetCell(1, 2);
        EXPECT_EQ(At(Right.Left + Right.Width / 2, Table->GetCell(2, 1)->Top - 1), clYellow) << C.Style;
    }
}

} // namespace
