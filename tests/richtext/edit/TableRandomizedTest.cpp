/*
 * Drives tables through long random edit sequences and checks two things: after every step the
 * grid stays well formed, and at the end undoing everything, then redoing everything, restores the
 * saved DVF byte for byte. The first fixture calls table methods directly on a table it builds and
 * adds to Data. The second works through the editor of TableEditorFixture, mixing direct calls
 * with clicks, keys, pastes and border drags. Both run the fixed seeds 1 to 4 of std::mt19937, so
 * any failure repeats exactly. Each seed compares DVF snapshots taken before the steps, after
 * them, after undo and after redo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVUndoList.h"
#include "tests/richtext/edit/EditTestData.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

class TableRandomized : public EditDataFixture {
protected:
    // Snapshot of the whole document as DVF bytes. The test compares these strings exactly, so any
    // difference in a property or in content counts as a change.
    std::string Saved()
    {
        TMemoryStream Stream;
        EXPECT_TRUE(SaveDVFToStream(*Data, Stream));
        return Stream.Bytes();
    }
};

// Random grid operations, merges and property changes keep every slot covered by exactly one cell;
// undoing all of them gives the first DVF back, redoing all the last.
TEST_F(TableRandomized, GridStaysWellFormedAndUndoRestoresIt)
{
    // Each seed clears the document and its undo list first, so the undo list holds only that
    // seed's own steps.
    for (uint32_t Seed = 1; Seed <= 4; ++Seed) {
        Data->Clear();
        Data->ClearUndo();
        auto Made = std::make_unique<TDVTableItemInfo>(3, 3, Data);
        Made->ParaNo = 0;
        // Cells with text from the start: merges carry it along, clearing takes it away (every change
        // goes through undo).
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                SetCellText(*Made->GetCell(r, c), "t" + std::to_string(r) + std::to_string(c));
        std::string Text;
        // The table is told of its insertion before Data takes it over with AddItem. From then on
        // Table is only a non-owning pointer used by the steps.
        Made->Inserting(Data, Text, false);
        TDVTableItemInfo* Table = Made.get();
        Data->AddItem("", Made.release());
        Format();
        std::mt19937 Random(Seed);
        // Clamps High up to Low, so an empty range gives Low instead of an invalid distribution.
        // For example, with Cols == 1, Pick(1, Cols - 1) becomes Pick(1, 0) and returns 1.
        const auto Pick = [&](int32_t Low, int32_t High) {
            return std::uniform_int_distribution<int32_t>(Low, std::max(Low, High))(Random);
        };
        // The reference bytes that undoing every group must reproduce.
        const std::string First = Saved();
        int32_t Steps = 0;
        for (int Step = 0; Step < 60; ++Step) {
            const int32_t Rows = Table->RowCount();
            const int32_t Cols = Table->ColCount();
            // Every Pick below needs at least one row and one column, so an emptied grid ends this
            // seed's steps.
            if (Rows == 0 || Cols == 0)
                break;
            const std::string Before = Saved();
            // Values 3 and 4 both merge, so merges come up twice as often as any other step; 6
            // falls to default.
            switch (Pick(0, 6)) {
            case 0:
                // Inserts 1 or 2 rows at any position from 0 to Rows inclusive, so the end of the
                // table is a valid spot. The last argument ranges from -1 to the last row.
                Table->InsertRows(Pick(0, Rows), Pick(1, 2), Pick(-1, Rows - 1));
                break;
            case 1:
                Table->InsertCols(Pick(0, Cols), Pick(1, 2), Pick(-1, Cols - 1));
                break;
            case 2:
                // The index starts at 1, so column 0 is never the first column deleted, and a
                // one-column table is left alone.
                if (Cols > 1)
                    Table->DeleteCols(Pick(1, Cols - 1), Pick(1, 2), Pick(0, 1) == 1);
                break;
            case 3:
            case 4: {
                const int32_t Row = Pick(0, Rows - 1), Col = Pick(0, Cols - 1);
                Table->MergeCells(Row, Col, Pick(1, 3), Pick(1, 3), Pick(0, 1) == 1);
                break;
            }
            case 5: {
                int32_t MainRow = 0, MainCol = 0;
                // GetMainCell maps a random slot to the cell that covers it, so a slot inside a
                // merge still names a real cell for ClearCells.
                Table->Rows().GetMainCell(Pick(0, Rows - 1), Pick(0, Cols - 1), MainRow, MainCol);
                Table->ClearCells({{MainRow, MainCol}});
                break;
            }
            default: {
                int32_t MainRow = 0, MainCol = 0;
                Table->Rows().GetMainCell(Pick(0, Rows - 1), Pick(0, Cols - 1), MainRow, MainCol);
                // Widths from -50 to 120 include negatives. The HTML test in TableSaveTest shows a
                // negative width written as a percentage.
                Table->SetCellBestWidth(Pick(-50, 120), MainRow, MainCol);
            }
            }
            // The check runs after every step, so the seed and step in the message point at the
            // first operation that broke coverage.
            ASSERT_TRUE(Table->Rows().IsWellFormed()) << "seed " << Seed << " step " << Step;
            // Only operations that changed the DVF are counted. A call that left the bytes as they
            // were is not counted.
            if (Saved() != Before)
                ++Steps;
        }
        const std::string Last = Saved();
        // Undo groups are popped until none are left, then redo replays every group. Each end
        // state must match its snapshot.
        while (Data->UndoList()->LastGroup())
            Data->UndoList()->UndoLastGroup(*Data);
        EXPECT_EQ(Saved(), First) << "seed " << Seed << " after undoing " << Steps << " changes";
        while (Data->RedoList()->LastGroup())
            Data->RedoList()->RedoLastGroup(*Data);
        EXPECT_EQ(Saved(), Last) << "seed " << Seed;
    }
}

// The same check in an editor driven as a user drives it: typing in cells through the in-place
// editor, pasting tables into cells, clearing and styling selected cells, resizing by dragging
// borders, besides grid operations, merges and property changes. A failing seed names its steps.
class TableEditorRandomized : public TableEditorFixture {
protected:
    int32_t Pick(int32_t Low, int32_t High)
    {
        // Same clamp as in the first test: Pick(0, -1) returns 0.
        return std::uniform_int_distribution<int32_t>(Low, std::max(Low, High))(Random);
    }
    // A random main cell.
    std::pair<int32_t, int32_t> AnyCell()
    {
        int32_t Row = 0, Col = 0;
        Table->Rows().GetMainCell(Pick(0, Table->RowCount() - 1), Pick(0, Table->ColCount() - 1), Row, Col);
        return {Row, Col};
    }
    void SelectSomeCells()
    {
        const int32_t Row = Pick(0, Table->RowCount() - 1), Col = Pick(0, Table->ColCount() - 1);
        // The extent is the distance from the anchor to a second random slot. It may be negative
        // or zero, which selects upward, leftward or a single cell.
        Table->Select(Row, Col, Pick(0, Table->RowCount() - 1) - Row, Pick(0, Table->ColCount() - 1) - Col);
    }
    void CloseCellEditor()
    {
        // With no editor open, nothing is clicked. Otherwise a click at (3, 3), followed by
        // Process, ends in-place editing before the next step or snapshot.
        if (!CellEditor())
            return;
        Click(3, 3);
        Process();
    }
    // One random step; answers what it did.
    std::string Step()
    {
        const int32_t Rows = Table->RowCount(), Cols = Table->ColCount();
        const TDVTableItemFormattingInfo& Info = Table->FormattingInfo();
        std::ostringstream Did;
        // Each case writes its call into Did before acting, so the log lists a step even when a
        // size cap skips it. The value 10 falls to default, the border drag.
        switch (Pick(0, 11)) {
        case 0: {
            const int32_t Index = Pick(0, Rows), Count = Pick(1, 2), Copy = Pick(-1, Rows - 1);
            Did << "InsertRows(" << Index << "," << Count << "," << Copy << ")";
            // Growth is capped at 8 rows and 6 columns, which keeps the random walk's tables
            // small.
            if (Rows < 8)
                Table->InsertRows(Index, Count, Copy);
            break;
        }
        case 1: {
            const int32_t Index = Pick(0, Cols), Count = Pick(1, 2), Copy = Pick(-1, Cols - 1);
            Did << "InsertCols(" << Index << "," << Count << "," << Copy << ")";
            if (Cols < 6)
                Table->InsertCols(Index, Count, Copy);
            break;
        }
        case 2: {
            const int32_t Index = Pick(1, Cols - 1), Count = Pick(1, 2);
            const bool Decrease = Pick(0, 1) == 1;
            Did << "DeleteCols(" << Index << "," << Count << "," << Decrease << ")";
            if (Cols > 1)
                Table->DeleteCols(Index, Count, Decrease);
            break;
        }
        case 3: {
            const int32_t Row = Pick(0, Rows - 1), Col = Pick(0, Cols - 1), ColSpan = Pick(1, 3),
                          RowSpan = Pick(1, 3);
            Did << "MergeCells(" << Row << "," << Col << "," << ColSpan << "," << RowSpan << ")";
            Table->MergeCells(Row, Col, ColSpan, RowSpan, false);
            break;
        }
        case 4: {
            const auto [Row, Col] = AnyCell();
            const int32_t Width = Pick(-50, 120);
            Did << "SetCellBestWidth(" << Width << "," << Row << "," << Col << ")";
            Table->SetCellBestWidth(Width, Row, Col);
            break;
        }
        case 5: {
            const int32_t Padding = Pick(0, 4);
            Did << "CellPadding " << Padding;
            Table->SetTableIntProperty("CellPadding", Padding, true);
            break;
        }
        case 6:
        case 7: {
            const auto [Row, Col] = AnyCell();
            Did << "type in (" << Row << "," << Col << ")";
            ClickCell(Row, Col);
            // ClickCell may open no editor, so typing happens only when one is open. Key_End first
            // puts the caret after the cell's existing text.
            if (CellEditor()) {
                CellKey(Qt::Key_End);
                CellType("ab");
            }
            CloseCellEditor();
            break;
        }
        case 8: {
            SelectSomeCells();
            Did << "clear the selected cells";
            Key(Qt::Key_Delete);
            Process();
            break;
        }
        case 9: {
            SelectSomeCells();
            const bool Para = Pick(0, 1) == 1;
            Did << (Para ? "paragraph" : "text") << " style on the selected cells";
            if (Para)
                Editor->ApplyParaStyle(1);
            else
                Editor->ApplyStyleConversion(1);
            break;
        }
        case 11: {
            const auto [Row, Col] = AnyCell();
            Did << "paste a table into (" << Row << "," << Col << ")";
            ClickCell(Row, Col);
            if (CellEditor()) {
                CellKey(Qt::Key_End);
                // A 1 x 2 table with "in" in its second cell is saved to DVF and inserted at the
                // caret, which nests a table inside the clicked cell.
                TTableTestDocument Source;
                SetCellText(*Source.Add(Source.NewTable(1, 2))->GetCell(0, 1), "in");
                TMemoryStream Stream(Source.SaveDVF());
                CellEditor()->InsertDVFFromStream(Stream);
            }
            CloseCellEditor();
            break;
        }
        default: {
            const bool Column = Pick(0, 1) == 1;
            const TPoint Origin = TableOrigin();
            if (Column) {
                const int32_t Border = Pick(1, Cols);
                // An inner column border is grabbed in the middle of the spacing gap before column
                // Border; the last border is the table's right edge, one pixel in. For example,
                // with ColStarts[1] = 100 and CellHSpacing 2, X is Origin.X + 99.
                const int32_t X = Border < Cols ? Origin.X + Info.ColStarts[Border] - Table->CellHSpacing / 2
                                                : Origin.X + Info.Width - 1;
                // Three pixels below the top row's start keeps the press on the table's first row.
                const int32_t Y = Origin.Y + Info.RowStarts[0] + 3;
                const int32_t By = Pick(-20, 20);
                Did << "drag column border " << Border << " by " << By;
                Drag(TPoint{X, Y}, TPoint{X + By, Y});
            } else {
                const int32_t Border = Pick(1, Rows);
                const int32_t Y = Border < Rows ? Origin.Y + Info.RowStarts[Border] - Table->CellVSpacing / 2
                                                : Origin.Y + Info.Height - 1;
                const int32_t X = Origin.X + Info.ColStarts[0] + 3;
                // Row drags shrink by at most 10 pixels but grow by up to 20.
                const int32_t By = Pick(-10, 20);
                Did << "drag row border " << Border << " by " << By;
                Drag(TPoint{X, Y}, TPoint{X, Y + By});
            }
            // A drag can leave an editor open, so it is closed here and the next step starts with
            // none.
            CloseCellEditor();
        }
        }
        // Every step ends with no selection, so SelectSomeCells and the Delete key in a later step
        // act only on the cells that step chose.
        Table->Deselect();
        return Did.str();
    }

    std::mt19937 Random;
};

TEST_F(TableEditorRandomized, EditingByMouseAndKeysKeepsTheGridAndUndoesByteForByte)
{
    for (uint32_t Seed = 1; Seed <= 4; ++Seed) {
        // Each seed runs between its own SetUp and TearDown calls and reseeds Random, so seeds do
        // not share a document or a random sequence.
        SetUp();
        Random.seed(Seed);
        // The bold text style and the centered paragraph style added here are what the style steps
        // apply.
        Sheet->TextStyles()->Add()->SetStyle({fsBold});
        Sheet->ParaStyles()->Add()->SetAlignment(dvaCenter);
        Editor->OnStyleConversion = [](TCustomDocViewEdit*, int32_t, int32_t UserData, bool,
                                       int32_t& NewStyleNo) { NewStyleNo = UserData; };
        LoadTable(3, 3);
        const std::string First = Dvf();
        std::string Steps;
        for (int i = 0; i < 40 && Table->RowCount() > 0 && Table->ColCount() > 0; ++i) {
            Steps += "\n  " + Step();
            ASSERT_TRUE(Table->Rows().IsWellFormed()) << "seed " << Seed << ":" << Steps;
        }
        CloseCellEditor();
        const std::string Last = Dvf();
        // Guard stops the loop after 1000 rounds in case CanUndo never turns false. Each undo is
        // processed and any editor is closed before the next one.
        for (int Guard = 0; Editor->CanUndo() && Guard < 1000; ++Guard) {
            Editor->Undo();
            Process();
            CloseCellEditor();
        }
        EXPECT_EQ(Dvf(), First) << "seed " << Seed << " after undoing:" << Steps;
        for (int Guard = 0; Editor->CanRedo() && Guard < 1000; ++Guard) {
            Editor->Redo();
            Process();
            CloseCellEditor();
        }
        EXPECT_EQ(Dvf(), Last) << "seed " << Seed << " after redoing:" << Steps;
        TearDown();
    }
}

} // namespace
