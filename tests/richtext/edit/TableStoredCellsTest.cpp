#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "richtext/edit/DVTableStoreSubDVData.h"
#include "richtext/support/DocViewError.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

using Cell = std::pair<int32_t, int32_t>;

class TableStoredCells : public TableEditorFixture {
protected:
    // The cell a request names, (-1, -1) for none; Next and Prev start at From.
    Cell Stored(TDVStoredCellKind Kind, Cell From = {-1, -1}) const
    {
        TDVTableStoreSubDVData Store(From.first, From.second);
        if (!Table->GetStoredCell(Kind, Store))
            return {-1, -1};
        return {Store.Row, Store.Col};
    }
};

// A 3 x 3 table whose cell (1, 1) covers the bottom-right 2 x 2 positions.
TEST_F(TableStoredCells, RequestsNameCellsByKind)
{
    LoadTable(3, 3);
    Table->MergeCells(1, 1, 2, 2, true);
    Editor->Format();
    const uint32_t BeepsBefore = Beeps();
    struct Case {
        TDVStoredCellKind Kind;
        Cell From;
        Cell Expected;
    };
    for (const Case& C :
         {Case{dvscFirst, {-1, -1}, {0, 0}}, Case{dvscLast, {-1, -1}, {1, 1}}, Case{dvscNext, {0, 2}, {1, 0}},
          Case{dvscNext, {1, 0}, {1, 1}}, Case{dvscPrev, {1, 1}, {1, 0}}, Case{dvscPrev, {2, 0}, {1, 1}},
          Case{dvscPrev, {0, 0}, {-1, -1}}, Case{dvscNext, {2, 0}, {-1, -1}},
          // Nothing selected, no cell focused.
          Case{dvscSelectionStart, {-1, -1}, {-1, -1}}})
        EXPECT_EQ(Stored(C.Kind, C.From), C.Expected)
            << int(C.Kind) << " from " << C.From.first << "," << C.From.second;
    // The ends of the reading order answer nothing, quietly.
    EXPECT_EQ(Beeps(), BeepsBefore);

    // A selection from (0, 1) to (2, 2) grows over the merged cell.
    Table->Select(0, 1, 2, 1);
    EXPECT_EQ(Stored(dvscSelectionStart), (Cell{0, 1}));
    EXPECT_EQ(Stored(dvscSelectionEnd), (Cell{1, 1}));
    // The edited cell's span stands for the selection.
    ClickCell(1, 1);
    ASSERT_EQ(Edited(), (Cell{1, 1}));
    EXPECT_EQ(Stored(dvscSelectionStart), (Cell{1, 1}));
    EXPECT_EQ(Stored(dvscSelectionEnd), (Cell{1, 1}));
}

TEST_F(TableStoredCells, AStoredCellCanBeFocusedAgainAndAnswersForItsPosition)
{
    LoadTable(2, 2);
    TDVTableStoreSubDVData Store(1, 0);
    EXPECT_EQ(Table->StoredCellData(Store), Table->GetCell(1, 0));
    ASSERT_TRUE(Table->ChooseStoredCell(Store));
    // Without a selection the focused cell answers for both ends.
    EXPECT_EQ(Stored(dvscSelectionStart), (Cell{1, 0}));
    EXPECT_EQ(Stored(dvscSelectionEnd), (Cell{1, 0}));
    // A cell tells where it lies: its table's index and its row and column.
    int32_t ItemNo = -1;
    TObject* Locator = nullptr;
    Table->GetCell(0, 1)->GetOwnerLocation(ItemNo, Locator);
    std::unique_ptr<TObject> Owned(Locator);
    EXPECT_EQ(ItemNo, 1);
    auto* Where = dynamic_cast<TDVTableStoreSubDVData*>(Locator);
    ASSERT_NE(Where, nullptr);
    EXPECT_EQ((Cell{Where->Row, Where->Col}), (Cell{0, 1}));
    // A position the grid no longer has names no cell.
    EXPECT_EQ(Table->StoredCellData(TDVTableStoreSubDVData(5, 0)), nullptr);
    EXPECT_FALSE(Table->ChooseStoredCell(TDVTableStoreSubDVData(5, 0)));
}

// Asked for the document to edit it in, a cell opens its editor (caret at the start) unless
// OnCellEditing refuses; a cell already edited answers its editor's document.
TEST_F(TableStoredCells, ACellIsEditedOnDemand)
{
    LoadTable(2, 2);
    bool Allow = false;
    Table->OnCellEditing = [&](TDVTableItemInfo*, int32_t, int32_t, bool, bool& AllowEdit) {
        AllowEdit = Allow;
    };
    TDVTableCellData& Target = *Table->GetCell(1, 0);
    EXPECT_EQ(Target.Edit(), nullptr);
    EXPECT_EQ(CellEditor(), nullptr);
    // An undo edits the cell whatever the application says.
    TDVEditDVData* Forced = Target.Edit(true);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(Forced, CellEditor()->EditData());
    Allow = true;
    EXPECT_EQ(Target.Edit(), Forced);
    EXPECT_EQ(Edited(), (Cell{1, 0}));
    EXPECT_EQ(Forced->GetCaretItemOffs(), 1);
    CellType("q");
    EXPECT_EQ(CellText(1, 0), "q10");
}

// A cell of a table inside another table's cell: the outer cell is edited first, then the inner one.
TEST_F(TableStoredCells, ACellOfANestedTableEditsTheCellsAroundItFirst)
{
    LoadTable(2, 2);
    TDVTableCellData& Holder = *Table->GetCell(0, 1);
    auto Made = std::make_unique<TDVTableItemInfo>(2, 2, &Holder);
    Made->ParaNo = 0;
    TDVTableItemInfo* Inner = Made.get();
    SetCellText(*Inner->GetCell(1, 1), "in");
    Holder.Clear();
    std::string Text;
    Made->Inserting(&Holder, Text, false);
    Holder.AddItem("", Made.release());
    Editor->Format();

    TDVEditDVData* Document = Inner->GetCell(1, 1)->Edit();
    ASSERT_NE(Document, nullptr);
    EXPECT_EQ(Edited(), (Cell{0, 1}));
    ASSERT_NE(Inner->InplaceEditor(), nullptr);
    EXPECT_EQ(Document, Inner->InplaceEditor()->EditData());
    EXPECT_EQ(Document->GetItemText(0), "in");
    // Closing the outer cell's editor closes the inner one first: the inner cell gets its items back.
    for (const auto [Key, Text] : {std::pair{Qt::Key_End, QString()}, std::pair{Qt::Key_X, QString("x")}}) {
        QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QCoreApplication::sendEvent(Inner->InplaceEditor()->Widget(), &Press);
    }
    Process();
    Table->DestroyInplaceEditor(true);
    Process();
    EXPECT_EQ(Inner->InplaceEditor(), nullptr);
    ASSERT_EQ(Inner->GetCell(1, 1)->ItemCount(), 1);
    EXPECT_EQ(Inner->GetCell(1, 1)->GetItemText(0), "inx");
    EXPECT_EQ(Inner->GetCell(1, 1)->EditedBy, nullptr);
}

// A cell its table does not hold cannot be edited: "Internal error".
TEST_F(TableStoredCells, ACellItsTableDoesNotHoldIsAnInternalError)
{
    LoadTable(1, 2);
    TDVTableCellData Stray(Table->Rows().GetRow(0));
    try {
        Stray.Edit();
        FAIL() << "no error";
    } catch (const EDocViewError& Error) {
        EXPECT_STREQ(Error.what(), "Internal error");
    }
    EXPECT_EQ(CellEditor(), nullptr);
}

} // namespace
