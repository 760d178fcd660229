// Commands on a table in the editor: Delete on a cell selection and deleting columns, as a user meets
// them (keys on the editor's window, the cell editor that follows).

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "richtext/core/FontInfo.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"

namespace {

using Cell = std::pair<int32_t, int32_t>;

class TableCommands : public TableEditorFixture {};

} // namespace

// A cell selection containing a delete-protected item: Delete beeps once, and it leaves the
// document and its undo list unchanged.
TEST_F(TableCommands, DeleteOnACellSelectionKeepsDeleteProtectedTextAndBeeps)
{
    // The guarded style is a copy of text style 0 with delete protection added.
    TFontInfo* Guarded = Sheet->TextStyles()->Add();
    Guarded->Assign(Sheet->TextStyles()->Items(0));
    Guarded->SetProtection({dvprDeleteProtect});
    LoadTable(2, 2);
    Table->GetCell(1, 1)->GetItem(0)->StyleNo = Guarded->Index();
    // Formatting again makes the document reflect the item's new style before the snapshot is
    // taken.
    Editor->Format();
    const std::string Before = Dvf();
    Drag(CellPoint(0, 0), CellPoint(1, 1));
    ASSERT_TRUE(Table->HasMultiCellSelection());
    const uint32_t BeepsBefore = Beeps();

    Key(Qt::Key_Delete);
    Process();
    EXPECT_EQ(Beeps(), BeepsBefore + 1);
    EXPECT_EQ(Dvf(), Before);
    EXPECT_EQ(CellText(0, 0), "00");
    EXPECT_FALSE(Editor->CanUndo());

    // Without the protected cell in it, the selection is cleared.
    Drag(CellPoint(0, 0), CellPoint(0, 1));
    // This selection covers row 0 only, so the protected cell (1, 1) is outside it and keeps its
    // text.
    Key(Qt::Key_Delete);
    Process();
    EXPECT_EQ(CellText(0, 0), "");
    EXPECT_EQ(CellText(0, 1), "");
    EXPECT_EQ(CellText(1, 1), "11");
}

namespace {

// A case names the cell edited before, the columns deleted (Index, Count), and the cell that must
// be edited afterwards.
struct TDeleteColsCase {
    const char* Name;
    Cell EditedBefore; // {-1, -1}: no cell edited
    int32_t Index;
    int32_t Count;
    Cell EditedAfter;
};

class TableDeleteColsEditing : public TableEditorFixture,
                               public ::testing::WithParamInterface<TDeleteColsCase> {};

} // namespace

TEST_P(TableDeleteColsEditing, EditingGoesOnAtTheCaretsCellOrWhereTheColumnsWere)
{
    const TDeleteColsCase& C = GetParam();
    LoadTable(2, 4);
    // An editor is opened only when the case names a cell.
    if (C.EditedBefore.first >= 0) {
        ClickCell(C.EditedBefore.first, C.EditedBefore.second);
        ASSERT_EQ(Edited(), C.EditedBefore);
    }
    Table->DeleteCols(C.Index, C.Count, true);
    Process();
    ASSERT_EQ(Edited(), C.EditedAfter);
    // The caret stands at the start of the cell.
    TDVEditDVData& Cell = *CellEditor()->EditData();
    EXPECT_EQ(Cell.GetCaretItemNo(), 0);
    // The caret is at the start of the cell: on item 0, at the offset before it.
    EXPECT_EQ(Cell.GetCaretItemOffs(), Cell.GetOffsBeforeItem(0));
}

// For example, deleting columns 0 and 1 of four moves column 3 to column 1. Without an editor,
// editing starts in row 0 at the range's index, clipped to the last column left: after columns 2
// and 3 go, that is column 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableDeleteColsEditing,
    ::testing::Values(TDeleteColsCase{"EditedCellAfterTheRangeMovesLeft", {1, 3}, 0, 2, {1, 1}},
                      TDeleteColsCase{"EditedCellBeforeTheRangeStays", {1, 0}, 2, 1, {1, 0}},
                      TDeleteColsCase{"EditedCellInsideTheRangeTakesTheNextColumn", {0, 1}, 1, 1, {0, 1}},
                      TDeleteColsCase{"WithoutEditorRowZeroAtTheRange", {-1, -1}, 1, 2, {0, 1}},
                      TDeleteColsCase{"WithoutEditorLastColumnsClippedToTheLastOne", {-1, -1}, 2, 2, {0, 1}}),
    [](const ::testing::TestParamInfo<TDeleteColsCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TableCommands, DeletingColumnsStartsNoEditingWithoutTheEditingOption)
{
    LoadTable(2, 3);
    // With dvtoEditing taken out of the table's options, deleting columns opens no cell editor.
    Table->Options = Table->Options - dvtoEditing;
    Table->DeleteCols(0, 1, true);
    Process();
    EXPECT_EQ(Edited(), (Cell{-1, -1}));
}
