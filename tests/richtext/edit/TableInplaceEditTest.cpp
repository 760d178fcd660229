#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/base/Stream.h"
#include "richtext/edit/DVUndoList.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

using Cell = std::pair<int32_t, int32_t>;

class TableInplaceEdit : public TableEditorFixture {};

// Depth tables, each the only content of the cell of the one around it.
std::unique_ptr<TDVTableItemInfo> NestedTables(int32_t Depth, TCustomDVData* DVData)
{
    auto Outer = std::make_unique<TDVTableItemInfo>(1, 1, DVData);
    TDVTableItemInfo* Current = Outer.get();
    for (int32_t i = 1; i < Depth; ++i) {
        TDVTableCellData* Cell = Current->GetCell(0, 0);
        auto Inner = std::make_unique<TDVTableItemInfo>(1, 1, Cell);
        Current = Inner.get();
        Inner->ParaNo = 0;
        Cell->Clear();
        Cell->AddItem("", Inner.release());
    }
    return Outer;
}

// Tables nest at most 64 deep, counted from the document they go into: in a document a table 64
// deep fits, in a cell (one table already around it) only one 63 deep. Refusals beep and report
// failure, whether the table is inserted or pasted as DVF.
TEST_F(TableInplaceEdit, TablesNestingDeeperThanTheLimitAreRefused)
{
    struct Case {
        bool InCell;
        int32_t Depth;
        bool Accepted;
    };
    for (const bool Paste : {false, true})
        for (const Case C : {Case{false, 64, true}, Case{true, 63, true}, Case{true, 64, false}}) {
            SetUp();
            LoadTable(1, 1);
            if (C.InCell) {
                ClickCell(0, 0);
                ASSERT_NE(CellEditor(), nullptr);
            }
            TCustomDocViewEdit& Target = C.InCell ? static_cast<TCustomDocViewEdit&>(*CellEditor()) : *Editor;
            TDVEditDVData& Data = *Target.EditData();
            const int32_t ItemsBefore = Data.ItemCount();
            const uint32_t BeepsBefore = Beeps();
            bool Done = false;
            if (Paste) {
                TTableTestDocument Source;
                Source.DVFOptions = Source.DVFOptions + dvfoSaveBinary;
                Source.Add(NestedTables(C.Depth, &Source));
                TMemoryStream Stream(Source.SaveDVF());
                Done = Target.InsertDVFFromStream(Stream);
            } else {
                Done =
                    Data.InsertItemAtCaretAndFormat(NestedTables(C.Depth, &Data).release(), "", false, false);
            }
            const std::string What = (Paste ? "pasted " : "inserted ") + std::to_string(C.Depth) +
                                     (C.InCell ? " deep in a cell" : " deep in the document");
            EXPECT_EQ(Done, C.Accepted) << What;
            EXPECT_EQ(Data.ItemCount() > ItemsBefore, C.Accepted) << What;
            EXPECT_EQ(Beeps() > BeepsBefore, !C.Accepted) << What;
            TearDown();
        }
}

TEST_F(TableInplaceEdit, ACellRefusesATableTooDeepForItWhereverItComesFrom)
{
    LoadTable(1, 1);
    TDVTableCellData& Cell = *Table->GetCell(0, 0);
    for (const auto& [Depth, Accepted] : {std::pair{63, true}, std::pair{64, false}}) {
        std::unique_ptr<TDVTableItemInfo> Nested = NestedTables(Depth, &Cell);
        TCustomDVItemInfo* Item = Nested.get();
        int32_t Index = Cell.ItemCount(), ListNo = -1;
        bool WidthChanged = false;
        std::string Text;
        EXPECT_EQ(Cell.InsertItemAt(Index, Text, ListNo, WidthChanged, false, Item), Accepted) << Depth;
        if (Accepted)
            (void)Nested.release();
    }
    EXPECT_EQ(Cell.ItemCount(), 2);
}

TEST_F(TableInplaceEdit, ClickEditsTheCellAndTypingGoesIntoIt)
{
    LoadTable(2, 3);
    ClickCell(1, 2);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(Edited(), (Cell{1, 2}));
    EXPECT_FALSE(CellEditor()->ReadOnly());
    EXPECT_TRUE(CellEditor()->Visible());
    // The editor lies over its cell.
    const TPoint Origin = TableOrigin();
    EXPECT_EQ(CellEditor()->Left(), Origin.X + Table->GetCell(1, 2)->Left);
    EXPECT_EQ(CellEditor()->Width(), Table->GetCell(1, 2)->Width);
    CellKey(Qt::Key_End);
    CellType("xy");
    EXPECT_EQ(CellText(1, 2), "12xy");
    // A click outside the table stores the content back into the cell.
    Click(3, 3);
    Process();
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(CellText(1, 2), "12xy");
    EXPECT_EQ(Table->GetCell(1, 2)->EditedBy, nullptr);
}

TEST_F(TableInplaceEdit, CtrlClickOpensTheCellReadOnly)
{
    LoadTable(2, 2);
    ClickCell(0, 1, Qt::ControlModifier);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_TRUE(CellEditor()->ReadOnly());
    const uint32_t Before = Beeps();
    CellType("q");
    EXPECT_EQ(CellText(0, 1), "01");
    EXPECT_GT(Beeps(), Before);
}

TEST_F(TableInplaceEdit, OnCellEditingCanRefuseTheClick)
{
    LoadTable(2, 2);
    Table->OnCellEditing = [](TDVTableItemInfo*, int32_t Row, int32_t Col, bool Automatic, bool& Allow) {
        Allow = !(Row == 1 && Col == 1) || Automatic;
    };
    ClickCell(1, 1);
    EXPECT_EQ(CellEditor(), nullptr);
    ClickCell(0, 0);
    EXPECT_EQ(Edited(), (Cell{0, 0}));
}

TEST_F(TableInplaceEdit, TabAndShiftTabMoveInReadingOrderAndBeepAtTheEnds)
{
    LoadTable(2, 2);
    struct Case {
        Cell Start;
        bool Back;
        Cell Expected;
        bool Beeps;
    };
    for (const Case& C : {Case{{0, 0}, false, {0, 1}, false}, Case{{0, 1}, false, {1, 0}, false},
                          Case{{1, 1}, false, {1, 1}, true}, Case{{1, 0}, true, {0, 1}, false},
                          Case{{0, 0}, true, {0, 0}, true}}) {
        ClickCell(C.Start.first, C.Start.second);
        ASSERT_EQ(Edited(), C.Start);
        const uint32_t Before = Beeps();
        CellKey(Qt::Key_Tab, C.Back ? Qt::ShiftModifier : Qt::NoModifier, "\t");
        EXPECT_EQ(Edited(), C.Expected) << C.Start.first << C.Start.second << C.Back;
        EXPECT_EQ(Beeps() > Before, C.Beeps) << C.Start.first << C.Start.second << C.Back;
        // Tab never types into the cell.
        EXPECT_EQ(CellText(C.Expected.first, C.Expected.second).find(' '), std::string::npos);
    }
}

TEST_F(TableInplaceEdit, ArrowsLeaveTheCellAtItsEdges)
{
    LoadTable(2, 2);
    ClickCell(0, 0);
    CellKey(Qt::Key_End);
    CellKey(Qt::Key_Right);
    EXPECT_EQ(Edited(), (Cell{0, 1}));
    CellKey(Qt::Key_Down);
    EXPECT_EQ(Edited(), (Cell{1, 1}));
    CellKey(Qt::Key_Home);
    CellKey(Qt::Key_Left);
    EXPECT_EQ(Edited(), (Cell{1, 0}));
}

TEST_F(TableInplaceEdit, RightPastTheLastColumnPutsTheCaretAfterTheTable)
{
    LoadTable(2, 2);
    ClickCell(0, 1);
    CellKey(Qt::Key_End);
    CellKey(Qt::Key_Right);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(Data().GetCaretItemNo(), 1);
    EXPECT_EQ(Data().GetCaretItemOffs(), 1);
    // Left from the first column puts it before the table.
    ClickCell(1, 0);
    CellKey(Qt::Key_Home);
    CellKey(Qt::Key_Left);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(Data().GetCaretItemNo(), 1);
    EXPECT_EQ(Data().GetCaretItemOffs(), 0);
}

TEST_F(TableInplaceEdit, UndoAfterLeavingTheCellReopensItAndUndoesThere)
{
    LoadTable(2, 2);
    const std::string Original = Dvf();
    ClickCell(1, 1);
    CellKey(Qt::Key_End);
    CellType("ab");
    Click(3, 3);
    Process();
    ASSERT_EQ(CellEditor(), nullptr);
    ASSERT_EQ(CellText(1, 1), "11ab");
    ASSERT_EQ(Data().UndoList()->GroupCount(), 1);

    Key(Qt::Key_Z, Qt::ControlModifier);
    Process();
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(Edited(), (Cell{1, 1}));
    // Typing is undone one character per command, inside the cell.
    EXPECT_EQ(CellText(1, 1), "11a");
    EXPECT_FALSE(Editor->ReadOnly());
    CellKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CellText(1, 1), "11");
    Click(3, 3);
    Process();
    EXPECT_EQ(Dvf(), Original);

    // Redo reopens the cell and types the characters again.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Process();
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellText(1, 1), "11a");
}

TEST_F(TableInplaceEdit, AHostReadOnlyBeforeTheReplayStaysReadOnly)
{
    LoadTable(1, 2);
    ClickCell(0, 0);
    CellType("z");
    Click(3, 3);
    Process();
    // Undo runs while the host is writable; the replay restores what was there before it.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Editor->ReadOnly());
    Process();
    EXPECT_FALSE(Editor->ReadOnly());
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_FALSE(CellEditor()->ReadOnly());
}

TEST_F(TableInplaceEdit, TypingLaysTheTableOutAgain)
{
    LoadTable(1, 2);
    Table->GetCell(0, 0)->BestWidth = 40;
    Table->Changed();
    Editor->Format();
    ClickCell(0, 0);
    const int32_t Height = Table->FormattingInfo().Height;
    // Words that no longer fit break onto new lines: the row grows and the editor with it.
    for (int i = 0; i < 4; ++i) {
        CellKey(Qt::Key_Space, Qt::NoModifier, " ");
        CellType("abc");
    }
    EXPECT_GT(Table->FormattingInfo().Height, Height);
    EXPECT_EQ(CellEditor()->Height(), Table->GetCell(0, 0)->Height);
    const int32_t DrawNo = Data().GetItemFirstDrawItem(1);
    EXPECT_EQ(Data().DrawItems[DrawNo]->Height, Table->FormattingInfo().Height);
}

TEST_F(TableInplaceEdit, ACloseDuringTheEditorsMouseSelectionIsRefused)
{
    LoadTable(1, 2);
    ClickCell(0, 0);
    ASSERT_NE(CellEditor(), nullptr);
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(2, 2),
                      CellEditor()->Widget()->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(CellEditor()->Widget(), &Press);
    ASSERT_TRUE(CellEditor()->MouseSelecting());
    EXPECT_THROW(Table->DestroyInplaceEditor(true), EDVTableInplaceError);
    EXPECT_NE(CellEditor(), nullptr);
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(2, 2),
                        CellEditor()->Widget()->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(CellEditor()->Widget(), &Release);
    Process();
    EXPECT_NO_THROW(Table->DestroyInplaceEditor(true));
    EXPECT_EQ(CellEditor(), nullptr);
}

} // namespace

// The caret keys of the host reach the table's cells from the paragraphs around it: Right from
// before the table edits the first cell, Left from after it the last one (caret at its end), Down
// and Up the top and bottom cell of the column under the caret.
TEST_F(TableInplaceEdit, CaretKeysFromTheParagraphsAroundEnterTheCells)
{
    struct Case {
        int32_t ItemNo;
        int32_t Offs;
        std::vector<int> Keys;
        Cell Expected;
        bool CaretAtEnd;
    };
    // Characters are 6 pixels wide; the columns, with their padding, lie 2-24, 26-48 and 50-72
    // pixels into the table.
    for (const Case& C :
         {Case{0, 7, {Qt::Key_Right, Qt::Key_Right}, {0, 0}, false},
          Case{2, 1, {Qt::Key_Left, Qt::Key_Left}, {1, 2}, true}, Case{0, 2, {Qt::Key_Down}, {0, 0}, false},
          Case{0, 6, {Qt::Key_Down}, {0, 1}, false}, Case{2, 2, {Qt::Key_Up}, {1, 0}, true},
          Case{2, 6, {Qt::Key_Up}, {1, 1}, true},
          // Over the table's outer spacing no column lies under the caret: it stops
          // on the table's line.
          Case{0, 1, {Qt::Key_Down}, {-1, -1}, false}}) {
        SetUp();
        LoadTable(2, 3);
        for (int32_t c = 0; c < 3; ++c)
            Table->GetCell(0, c)->BestWidth = 12;
        Table->Changed();
        Editor->Format();
        ASSERT_EQ(Table->FormattingInfo().ColStarts, (std::vector<int32_t>{2, 26, 50}));
        Data().SetCaretAtItem(C.ItemNo, C.Offs);
        for (const int K : C.Keys)
            CellKey(K);
        const std::string What = std::to_string(C.ItemNo) + ":" + std::to_string(C.Offs);
        if (C.Expected.first < 0) {
            EXPECT_EQ(CellEditor(), nullptr) << What;
            EXPECT_EQ(Data().GetCaretItemNo(), 1) << What;
            TearDown();
            continue;
        }
        ASSERT_NE(CellEditor(), nullptr) << What;
        EXPECT_EQ(Edited(), C.Expected) << What;
        TDVEditDVData& Own = *CellEditor()->EditData();
        EXPECT_EQ(Own.GetCaretItemOffs(), C.CaretAtEnd ? 3 : 1) << What;
        // Typing goes into the cell reached.
        CellType("k");
        EXPECT_EQ(CellText(C.Expected.first, C.Expected.second),
                  C.CaretAtEnd ? std::to_string(C.Expected.first) + std::to_string(C.Expected.second) + "k"
                               : "k" + std::to_string(C.Expected.first) + std::to_string(C.Expected.second))
            << What;
        TearDown();
    }
}

// Inside a cell Ctrl+Home and Ctrl+End leave the table for the start and the end of the document.
TEST_F(TableInplaceEdit, CtrlHomeAndCtrlEndInACellGoToTheDocumentsEnds)
{
    LoadTable(2, 2);
    ClickCell(1, 1);
    CellKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(Data().GetCaretItemNo(), 0);
    EXPECT_EQ(Data().GetCaretItemOffs(), 1);
    ClickCell(0, 0);
    CellKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(Data().GetCaretItemNo(), 2);
    EXPECT_EQ(Data().GetCaretItemOffs(), 6);
}

namespace {

// The table as laid out matches its cells: the host's piece has the table's height, an open editor
// covers its cell and shows all of its lines.
void ExpectTableFollowsItsCells(TDVEditDVData& Data, TDVTableItemInfo& Table, TDVTableInplaceEdit* Editor)
{
    const int32_t DrawNo = Data.GetItemFirstDrawItem(Data.GetItemNo(&Table));
    ASSERT_GE(DrawNo, 0);
    EXPECT_EQ(Data.DrawItems[DrawNo]->Height, Table.FormattingInfo().Height);
    if (!Editor)
        return;
    const TDVTableCellData& Cell = *Editor->Cell();
    EXPECT_EQ(Editor->Height(), Cell.Height);
    EXPECT_LE(Editor->EditData()->DocumentHeight, Editor->Height());
}

} // namespace

// Whatever resizes the cell's content lays the table out again: typing, deleting, undo and redo in
// the cell, the host's undo replayed into it, and closing the editor.
TEST_F(TableInplaceEdit, TheTableFollowsItsCellThroughEditsUndoRedoAndReplay)
{
    LoadTable(2, 1);
    Table->GetCell(0, 0)->BestWidth = 40;
    Table->Changed();
    Editor->Format();
    const int32_t Empty = Table->FormattingInfo().Height;
    ClickCell(0, 0);
    CellKey(Qt::Key_End);
    for (int i = 0; i < 25; ++i) {
        CellType("ab");
        CellKey(Qt::Key_Space, Qt::NoModifier, " ");
    }
    const int32_t Typed = Table->FormattingInfo().Height;
    ASSERT_GT(Typed, Empty);
    ExpectTableFollowsItsCells(Data(), *Table, CellEditor());

    struct Step {
        const char* Name;
        std::function<void()> Do;
        int32_t Height;
    };
    const std::vector<Step> Steps = {
        {"select all, Delete",
         [&] {
             CellEditor()->SelectAll();
             CellKey(Qt::Key_Delete);
         },
         Empty},
        {"Ctrl+Z in the cell", [&] { CellKey(Qt::Key_Z, Qt::ControlModifier); }, Typed},
        {"Ctrl+Shift+Z in the cell", [&] { CellKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
         Empty},
        {"Ctrl+Z in the cell again", [&] { CellKey(Qt::Key_Z, Qt::ControlModifier); }, Typed},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        S.Do();
        ASSERT_NE(CellEditor(), nullptr);
        EXPECT_EQ(Table->FormattingInfo().Height, S.Height);
        ExpectTableFollowsItsCells(Data(), *Table, CellEditor());
    }

    // Closed, the table keeps the height a full layout gives it.
    CellEditor()->SelectAll();
    CellKey(Qt::Key_Delete);
    Click(3, 3);
    Process();
    ASSERT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(Table->FormattingInfo().Height, Empty);
    ExpectTableFollowsItsCells(Data(), *Table, nullptr);
    Table->Changed();
    Editor->Format();
    EXPECT_EQ(Table->FormattingInfo().Height, Empty);

    // The host's undo reopens the cell and undoes the deletion there: the table grows again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Process();
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(Table->FormattingInfo().Height, Typed);
    ExpectTableFollowsItsCells(Data(), *Table, CellEditor());
}
