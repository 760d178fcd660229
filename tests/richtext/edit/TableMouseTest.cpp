/*
 * Drives table editing through mouse and keyboard events in an editor fixture. The tests cover hit
 * testing of cells and borders, drag selection, rows or columns selected from the outer border,
 * border drags that resize, styles applied over a cell selection, clipboard copies of a cell
 * rectangle and selections made on insert. LoadTable fills each cell with its row and column
 * digits, such as "01". Tests compare the selection, the formatting info or a DVF snapshot before
 * and after Undo and Redo, which shows each action is one undoable command. Loop cases call SetUp
 * and TearDown themselves so each case starts from a fresh editor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <tuple>

#include "richtext/edit/DVUndoList.h"
#include "richtext/edit/EditClipboard.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

using Cell = std::pair<int32_t, int32_t>;

class TableMouse : public TableEditorFixture {
protected:
    // Row-major order; positions covered by a merged cell have no cell and are skipped, so a
    // merged cell is listed once, at its top-left.
    std::vector<Cell> SelectedCells() const
    {
        std::vector<Cell> Cells;
        for (int32_t r = 0; r < Table->RowCount(); ++r)
            for (int32_t c = 0; c < Table->ColCount(); ++c)
                if (Table->GetCell(r, c) && Table->IsCellSelected(r, c))
                    Cells.emplace_back(r, c);
        return Cells;
    }
    // Client x of the border before column Col (Col = ColCount: the right outer border).
    int32_t ColBorderX(int32_t Col) const
    {
        const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
        // Half the width of two cell borders plus the spacing between them. Subtracting it from
        // the column start lands in the middle of the gap before that column; for a border width
        // of 1 and a spacing of 2, that is 2 pixels back.
        const int32_t Gap = (2 * Table->CellBorderWidth + Table->CellHSpacing) / 2;
        return TableOrigin().X + Info.ColStarts[static_cast<size_t>(Col)] - Gap;
    }
};

TEST_F(TableMouse, HitTestsFindCellsAndBorders)
{
    LoadTable(2, 3);
    const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
    int32_t Row = -1, Col = -1;
    const TDVTableCellData& Middle = *Table->GetCell(1, 1);
    // Three pixels in from the corner lies inside the cell's content.
    EXPECT_TRUE(Table->GetCellAt(Middle.Left + 3, Middle.Top + 3, Row, Col));
    EXPECT_EQ((Cell{Row, Col}), (Cell{1, 1}));
    // The cell's own edge pixel and the spacing between cells are no cell.
    EXPECT_FALSE(Table->GetCellAt(Middle.Left, Middle.Top + 3, Row, Col));
    EXPECT_FALSE(Table->GetCellAt(Middle.Left - 1, Middle.Top + 3, Row, Col));
    // ColBorderAt takes an x in table coordinates. Near the left edge it gives border 0, at the
    // last pixel border 3 (the right edge of three columns), and just before column 2 border 2.
    // Inside a cell or left of the table it gives -1.
    EXPECT_EQ(Table->ColBorderAt(1), 0);
    EXPECT_EQ(Table->ColBorderAt(Info.Width - 1), 3);
    EXPECT_EQ(Table->ColBorderAt(Info.ColStarts[2] - 1), 2);
    EXPECT_EQ(Table->ColBorderAt(Middle.Left + 10), -1);
    EXPECT_EQ(Table->ColBorderAt(-1), -1);
    EXPECT_EQ(Table->RowBorderAt(1), 0);
    EXPECT_EQ(Table->RowBorderAt(Info.RowStarts[1] - 1), 1);
    EXPECT_EQ(Table->RowBorderAt(Info.Height + 1), -1);
}

TEST_F(TableMouse, DraggingAcrossCellsSelectsThemAndDeleteClearsThemUndoably)
{
    LoadTable(3, 3);
    const std::string Original = Dvf();
    // The drag covers the rectangle from (0, 1) to (1, 2); finishing it on another cell leaves no
    // cell editor open.
    Drag(CellPoint(0, 1), CellPoint(1, 2));
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_TRUE(Table->HasMultiCellSelection());
    EXPECT_EQ(SelectedCells(), (std::vector<Cell>{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));
    EXPECT_TRUE(Table->GetCell(0, 1)->Selected);
    EXPECT_FALSE(Table->GetCell(2, 2)->Selected);

    // Delete clears only the selected cells' text; the grid's structure must stay well formed.
    Key(Qt::Key_Delete);
    for (const Cell C : std::vector<Cell>{{0, 1}, {0, 2}, {1, 1}, {1, 2}})
        EXPECT_EQ(CellText(C.first, C.second), "") << C.first << C.second;
    EXPECT_EQ(CellText(0, 0), "00");
    EXPECT_EQ(CellText(2, 2), "22");
    EXPECT_TRUE(Table->Rows().IsWellFormed());
    // One undo restores every cleared cell at once.
    Editor->Undo();
    EXPECT_EQ(Dvf(), Original);
}

TEST_F(TableMouse, OuterBordersSelectARowOrAColumn)
{
    LoadTable(3, 3);
    const TPoint Origin = TableOrigin();
    const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
    // b is the distance from the table's edge to a cell's content, so b / 2 falls on the outer
    // border area. A left-border click selects that row; a top-border click selects that column.
    const int32_t b = Table->BorderWidth + Table->BorderHSpacing + Table->CellBorderWidth;
    Click(Origin.X + b / 2, CellPoint(1, 0).Y);
    Process();
    EXPECT_EQ(SelectedCells(), (std::vector<Cell>{{1, 0}, {1, 1}, {1, 2}}));
    Click(CellPoint(0, 2).X, Origin.Y + b / 2);
    Process();
    EXPECT_EQ(SelectedCells(), (std::vector<Cell>{{0, 2}, {1, 2}, {2, 2}}));
    // Without the option the border selects nothing.
    Table->Options = Table->Options - dvtoRowSelect;
    Table->Deselect();
    Click(Origin.X + b / 2, CellPoint(2, 0).Y);
    Process();
    EXPECT_TRUE(SelectedCells().empty());
    (void)Info;
}

TEST_F(TableMouse, RightClickInsideTheSelectionKeepsIt)
{
    LoadTable(2, 2);
    // SelectCols takes a first column and a count; this selects column 1 in both rows.
    Table->SelectCols(1, 1);
    RightClick(CellPoint(1, 1));
    EXPECT_EQ(SelectedCells(), (std::vector<Cell>{{0, 1}, {1, 1}}));
    EXPECT_EQ(CellEditor(), nullptr);
    // Outside it, the click edits the cell instead.
    RightClick(CellPoint(1, 0));
    EXPECT_TRUE(SelectedCells().empty());
    EXPECT_EQ(Edited(), (Cell{1, 0}));
}

TEST_F(TableMouse, DraggingAColumnBorderResizesWithAndWithoutShift)
{
    struct Case {
        Qt::KeyboardModifiers Modifiers;
        int32_t Col1;
    };
    // With no modifier, the 20 pixels column 0 gains come out of column 1 (100 -> 80). With Shift,
    // column 1 keeps 100 and the table grows.
    for (const Case& C : {Case{Qt::NoModifier, 80}, Case{Qt::ShiftModifier, 100}}) {
        SetUp();
        LoadTable(1, 3);
        for (int32_t c = 0; c < 3; ++c)
            Table->GetCell(0, c)->BestWidth = 100;
        // Changed and Format make the new BestWidth values take effect before the widths are read.
        Table->Changed();
        Editor->Format();
        const std::string Original = Dvf();
        const std::vector<int32_t> Before = Table->FormattingInfo().ColWidths;
        ASSERT_EQ(Before, (std::vector<int32_t>{100, 100, 100}));
        const int32_t Y = CellPoint(0, 1).Y;
        Drag(TPoint{ColBorderX(1), Y}, TPoint{ColBorderX(1) + 20, Y}, C.Modifiers);
        const std::vector<int32_t>& After = Table->FormattingInfo().ColWidths;
        EXPECT_EQ(After[0], 120) << C.Col1;
        EXPECT_EQ(After[1], C.Col1);
        EXPECT_EQ(After[2], 100);
        // One command: one undo restores the widths.
        Editor->Undo();
        EXPECT_EQ(Dvf(), Original);
        EXPECT_EQ(Table->FormattingInfo().ColWidths, Before);
        TearDown();
    }
}

TEST_F(TableMouse, ResizingClosesTheEditorAndReopensItAfterwards)
{
    LoadTable(1, 2);
    ClickCell(0, 1);
    ASSERT_EQ(Edited(), (Cell{0, 1}));
    const int32_t Y = CellPoint(0, 0).Y;
    Drag(TPoint{ColBorderX(1), Y}, TPoint{ColBorderX(1) + 15, Y});
    // The editor closed during the drag is reopened on the same cell.
    EXPECT_EQ(Edited(), (Cell{0, 1}));
    // The resize stores the laid-out width as the column's BestWidth.
    EXPECT_EQ(Table->GetCell(0, 0)->BestWidth, Table->FormattingInfo().ColWidths[0]);
}

TEST_F(TableMouse, DraggingARowBorderSetsTheRowHeight)
{
    LoadTable(2, 2);
    const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
    const int32_t OldHeight = Info.RowHeights[0];
    const int32_t Gap = (2 * Table->CellBorderWidth + Table->CellVSpacing) / 2;
    const int32_t BorderY = TableOrigin().Y + Info.RowStarts[1] - Gap;
    const int32_t X = CellPoint(0, 0).X;
    // Dragging the border under row 0 down by 30 pixels makes that row 30 pixels taller.
    Drag(TPoint{X, BorderY}, TPoint{X, BorderY + 30});
    EXPECT_EQ(Table->FormattingInfo().RowHeights[0], OldHeight + 30);
    Editor->Undo();
    EXPECT_EQ(Table->FormattingInfo().RowHeights[0], OldHeight);
}

TEST_F(TableMouse, StylesOnSelectedCellsApplyToEachAndUndoAsOneCommand)
{
    TFontInfo* Bold = Sheet->TextStyles()->Add();
    Bold->SetStyle({fsBold});
    LoadTable(2, 2);
    // The handler returns UserData as the new style, so ApplyStyleConversion(1) gives style 1, the
    // bold style added above.
    Editor->OnStyleConversion = [](TCustomDocViewEdit*, int32_t, int32_t UserData, bool,
                                   int32_t& NewStyleNo) { NewStyleNo = UserData; };
    // Automatic edits of row 1 are refused, so of the selected column 0 only cell (0, 0) changes.
    Table->OnCellEditing = [](TDVTableItemInfo*, int32_t Row, int32_t, bool Automatic, bool& Allow) {
        Allow = !(Automatic && Row == 1);
    };
    const std::string Original = Dvf();
    Table->SelectCols(0, 1);
    Editor->ApplyStyleConversion(1);
    // Row 1 refused the automatic edit; column 1 is not selected.
    EXPECT_EQ(Table->GetCell(0, 0)->GetItemStyle(0), 1);
    EXPECT_EQ(Table->GetCell(1, 0)->GetItemStyle(0), 0);
    EXPECT_EQ(Table->GetCell(0, 1)->GetItemStyle(0), 0);
    EXPECT_EQ(CellText(0, 0), "00");
    EXPECT_TRUE(Table->HasMultiCellSelection());
    const std::string Styled = Dvf();
    Editor->Undo();
    EXPECT_EQ(Dvf(), Original);
    // Redo must rebuild the styled document byte for byte.
    Editor->Redo();
    EXPECT_EQ(Dvf(), Styled);
    Editor->Undo();
    EXPECT_EQ(Dvf(), Original);
}

TEST_F(TableMouse, StylesOnATwoByTwoSelectionChangeExactlyThoseCells)
{
    struct Case {
        const char* Name;
        std::function<void(TDocViewEdit&)> Apply;
        std::function<int32_t(const TDVTableCellData&)> StyleOf;
    };
    const Case Cases[] = {
        {"text style", [](TDocViewEdit& E) { E.ApplyStyleConversion(1); },
         [](const TDVTableCellData& C) { return C.GetItemStyle(0); }},
        {"paragraph style", [](TDocViewEdit& E) { E.ApplyParaStyle(1); },
         [](const TDVTableCellData& C) { return C.GetItemPara(0); }},
    };
    for (const Case& C : Cases) {
        SetUp();
        // SetUp creates a fresh sheet, so style 1 and paragraph style 1 are added again for each
        // case.
        Sheet->TextStyles()->Add()->SetStyle({fsBold});
        Sheet->ParaStyles()->Add()->SetAlignment(dvaCenter);
        Editor->OnStyleConversion = [](TCustomDocViewEdit*, int32_t, int32_t UserData, bool,
                                       int32_t& NewStyleNo) { NewStyleNo = UserData; };
        LoadTable(3, 3);
        const std::string Original = Dvf();
        // Selects the two-by-two block (1, 1) to (2, 2).
        Table->Select(1, 1, 1, 1);
        C.Apply(*Editor);
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(C.StyleOf(*Table->GetCell(r, c)), r >= 1 && c >= 1 ? 1 : 0)
                    << C.Name << " " << r << c;
        const std::string Styled = Dvf();
        ASSERT_NE(Styled, Original) << C.Name;
        // One command: one undo gives the DVF back byte for byte, and redo the styled one.
        Editor->Undo();
        EXPECT_EQ(Dvf(), Original) << C.Name;
        Editor->Redo();
        EXPECT_EQ(Dvf(), Styled) << C.Name;
        TearDown();
    }
}

TEST_F(TableMouse, CopyingSelectedCellsWritesATableOfTheRectangleWithSpansCutToIt)
{
    LoadTable(3, 3);
    // One merged cell runs out of the rectangle at the bottom, one at the right.
    Table->MergeCells(1, 0, 1, 2, false);
    // (0, 1) spans two columns, into column 2, which lies outside the copied rectangle.
    Table->MergeCells(0, 1, 2, 1, false);
    Editor->Format();
    const std::string Before = Dvf();
    Table->Select(0, 0, 1, 1);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Copying leaves the document and the cell selection unchanged.
    EXPECT_EQ(Dvf(), Before);
    EXPECT_TRUE(Table->HasMultiCellSelection());

    std::string_view Block;
    // The DVF block on the clipboard is loaded into a fresh document, which must hold exactly one
    // 2 x 2 table.
    const std::string Bytes = Clipboard()->GetAsBytes(RegisterClipboardFormat("DocView Format"));
    ASSERT_TRUE(DVFFromClipboardBlock(Bytes, Block));
    TTableTestDocument Pasted;
    ASSERT_TRUE(Pasted.LoadDVF(std::string(Block)));
    ASSERT_EQ(Pasted.ItemCount(), 1);
    auto* Copy = dynamic_cast<TDVTableItemInfo*>(Pasted.GetItem(0));
    ASSERT_NE(Copy, nullptr);
    ASSERT_EQ(Copy->RowCount(), 2);
    ASSERT_EQ(Copy->ColCount(), 2);
    EXPECT_TRUE(Copy->Rows().IsWellFormed());
    const auto TextOf = [&](int32_t Row, int32_t Col) {
        const TDVTableCellData* Cell = Copy->GetCell(Row, Col);
        std::string S;
        for (int32_t i = 0; Cell && i < Cell->ItemCount(); ++i)
            S += Cell->GetItemText(i);
        return S;
    };
    // Spans cut to the rectangle become single cells that keep the merged text: "0102" is (0, 1)
    // with the text of (0, 2), and "1020" is (1, 0) with the text of (2, 0).
    for (const auto& [Row, Col, Text] : std::initializer_list<std::tuple<int32_t, int32_t, const char*>>{
             {0, 0, "00"}, {0, 1, "0102"}, {1, 0, "1020"}, {1, 1, "11"}}) {
        ASSERT_NE(Copy->GetCell(Row, Col), nullptr) << Row << Col;
        EXPECT_EQ(Copy->GetCell(Row, Col)->ColSpan, 1) << Row << Col;
        EXPECT_EQ(Copy->GetCell(Row, Col)->RowSpan, 1) << Row << Col;
        EXPECT_EQ(TextOf(Row, Col), Text) << Row << Col;
    }

    const std::string Rtf = Clipboard()->GetAsBytes(RegisterClipboardFormat("Rich Text Format"));
    const auto Count = [&](std::string_view Word) {
        size_t N = 0;
        for (size_t At = Rtf.find(Word); At != std::string::npos; At = Rtf.find(Word, At + 1))
            ++N;
        return N;
    };
    // The RTF copy holds the same two rows and four cell boundaries with no merge control words;
    // the merged text "02" is present, and "22" from outside the rectangle is absent.
    EXPECT_EQ(Count("\\row"), 2u) << Rtf;
    EXPECT_EQ(Count("\\cellx"), 4u) << Rtf;
    for (const char* Merge : {"\\clmgf", "\\clvmgf", "\\clmrg", "\\clvmrg"})
        EXPECT_EQ(Count(Merge), 0u) << Merge;
    EXPECT_NE(Rtf.find("02"), std::string::npos);
    EXPECT_EQ(Rtf.find("22"), std::string::npos);
}

// Rows and columns inserted with Select become the table's cell selection.
TEST_F(TableMouse, InsertedRowsAndColumnsAreSelectedWhenAsked)
{
    LoadTable(2, 3);
    struct Bounds {
        int32_t Top, Left, Rows, Cols;
        bool operator==(const Bounds&) const = default;
    };
    const auto Selected = [&] {
        Bounds B{};
        EXPECT_TRUE(Table->GetSelectionBounds(B.Top, B.Left, B.Rows, B.Cols));
        return B;
    };
    // Two rows are inserted at index 1 and selected across all three columns; Bounds reads top,
    // left, row count, column count.
    Table->InsertRows(1, 2, -1, true);
    ASSERT_TRUE(Table->HasMultiCellSelection());
    EXPECT_EQ(Selected(), (Bounds{1, 0, 2, 3}));
    EXPECT_TRUE(Table->GetCell(2, 2)->Selected);
    EXPECT_FALSE(Table->GetCell(0, 0)->Selected);
    // A column appended at index 3 is selected down all four rows.
    Table->InsertCols(3, 1, -1, true);
    EXPECT_EQ(Selected(), (Bounds{0, 3, 4, 1}));
}

} // namespace
