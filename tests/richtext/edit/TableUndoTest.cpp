/*
 * Checks that table changes made inside an edit document are recorded for undo and that undo and
 * redo give back the saved document exactly. The fixture's AddTable puts a 2 x 2 table into the
 * fixture's data, and Undo and Redo replay the newest group of the data's undo or redo list. The
 * grid tests take a DVF snapshot with SavedDVF after each step and compare bytes. They also check
 * which undo records each grid change leaves, and that refused operations leave none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <functional>
#include <vector>

#include "platform/base/Stream.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVUndoList.h"
#include "richtext/support/DocViewError.h"
#include "tests/richtext/edit/EditTestData.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

class TableUndo : public EditDataFixture {
protected:
    // A 2 x 2 table as the document's only item, inserted as an editor inserts it.
    TDVTableItemInfo* AddTable()
    {
        auto Table = std::make_unique<TDVTableItemInfo>(2, 2, Data);
        Table->ParaNo = 0;
        std::string Text;
        // Inserting runs before AddItem, the same order an editor uses; the first test then
        // expects InEditor to be true, and Text is an output that nothing here reads.
        Table->Inserting(Data, Text, false);
        TDVTableItemInfo* Result = Table.get();
        Data->AddItem("", Table.release());
        // Formatting builds the draw items; the layout test reads them through
        // GetItemFirstDrawItem, so the table must be formatted before any test uses it.
        Format();
        return Result;
    }
    // Each call replays only the newest group, so one call reverses one recorded change.
    void Undo() { Data->UndoList()->UndoLastGroup(*Data); }
    void Redo() { Data->RedoList()->RedoLastGroup(*Data); }
};

TEST_F(TableUndo, FormattingTheDocumentLaysTheTableOut)
{
    TDVTableItemInfo* Table = AddTable();
    const int32_t DrawNo = Data->GetItemFirstDrawItem(0);
    // A negative draw item number would mean item 0 was never laid out.
    ASSERT_GE(DrawNo, 0);
    EXPECT_GT(Table->FormattingInfo().Width, 0);
    EXPECT_TRUE(Table->InEditor);
    EXPECT_EQ(Data->DrawItems[DrawNo]->Width, Table->FormattingInfo().Width);
    EXPECT_EQ(Data->DrawItems[DrawNo]->Height, Table->FormattingInfo().Height);
    // The cells answer where they lie in the document.
    const TPoint Origin = Table->GetCell(1, 1)->GetOriginPoint();
    // The X origin is the draw item's left, plus the cell's left inside the table, plus
    // CellPadding; a table drawn at 10 with the cell at 40 and padding 2 gives 52.
    EXPECT_EQ(Origin.X, Data->DrawItems[DrawNo]->Left + Table->GetCell(1, 1)->Left + Table->CellPadding);
}

TEST_F(TableUndo, CellPropertyChangesUndoAndRedo)
{
    TDVTableItemInfo* Table = AddTable();
    Table->SetCellBestWidth(80, 1, 1);
    EXPECT_EQ(Table->GetCell(1, 1)->BestWidth, 80);
    Undo();
    EXPECT_EQ(Table->GetCell(1, 1)->BestWidth, 0);
    Redo();
    EXPECT_EQ(Table->GetCell(1, 1)->BestWidth, 80);
    // The second undo shows that redo put the group back on the undo list.
    Undo();
    EXPECT_EQ(Table->GetCell(1, 1)->BestWidth, 0);
}

TEST_F(TableUndo, AssignedAttributesUndoTogether)
{
    TDVTableItemInfo* Table = AddTable();
    TDVTableCellData& Source = *Table->GetCell(0, 0);
    Source.Color = clRed;
    Source.VAlign = dvcBottom;
    Source.VisibleBorders()->SetTop(false);
    Source.BestWidth = 60;
    // Target (1, 0) gets Source's colour and borders, but its BestWidth comes out as 30 from
    // Source's 60, so widths are not copied unchanged.
    Table->AssignCellAttributes(-1, 1, 0, Source, true, 2, 1);
    const TDVTableCellData& Target = *Table->GetCell(1, 0);
    EXPECT_EQ(Target.Color, clRed);
    EXPECT_EQ(Target.BestWidth, 30);
    EXPECT_FALSE(Target.VisibleBorders()->Top());
    // A single undo resets all four attributes, so the whole assignment is one group.
    Undo();
    EXPECT_EQ(Target.Color, clNone);
    EXPECT_EQ(Target.VAlign, dvcVDefault);
    EXPECT_EQ(Target.BestWidth, 0);
    EXPECT_TRUE(Target.VisibleBorders()->Top());
}

TEST_F(TableUndo, TablePropertiesUndoIncludingOptionMasks)
{
    TDVTableItemInfo* Table = AddTable();
    const TDVTableOptions Before = Table->Options;
    // Options is passed as an integer mask, the old options plus dvtoHideGridLines.
    Table->SetTableIntProperty("Options", static_cast<int32_t>((Before + dvtoHideGridLines).Mask()), false);
    Table->SetTableIntProperty("BestWidth", 250, true);
    EXPECT_TRUE(Table->Options.Contains(dvtoHideGridLines));
    EXPECT_EQ(Table->BestWidth, 250);
    // Each change is an action of its own.
    Undo();
    // Undo runs newest first, so BestWidth goes back while the option bit is still set.
    EXPECT_EQ(Table->BestWidth, 0);
    EXPECT_TRUE(Table->Options.Contains(dvtoHideGridLines));
    Undo();
    EXPECT_EQ(Table->Options.Mask(), Before.Mask());
}

// Serializes Data to DVF bytes; equal strings are taken as equal document states.
std::string SavedDVF(TCustomDVData& Data)
{
    TMemoryStream Stream;
    EXPECT_TRUE(SaveDVFToStream(Data, Stream));
    return Stream.Bytes();
}

TEST_F(TableUndo, GridOperationsUndoAndRedoByteForByte)
{
    TDVTableItemInfo* Table = AddTable();
    SetCellText(*Table->GetCell(0, 1), "b");
    SetCellText(*Table->GetCell(1, 1), "d");
    // States[k] holds the bytes after k steps; States[0] is the state before any step.
    std::vector<std::string> States = {SavedDVF(*Data)};
    const std::vector<std::function<void()>> Steps = {
        [&] { Table->InsertCols(1, 2, 0); },          [&] { Table->InsertRows(2, 1, 1); },
        [&] { Table->MergeCells(0, 1, 3, 2, true); }, [&] { Table->DeleteCols(0, 1, true); },
        [&] { Table->ClearCells({{0, 0}}); },
    };
    for (const auto& Step : Steps) {
        Step();
        ASSERT_TRUE(Table->Rows().IsWellFormed());
        States.push_back(SavedDVF(*Data));
        // Each step must change the bytes, or the later undo comparisons would prove nothing.
        ASSERT_NE(States.back(), States[States.size() - 2]);
    }
    // Undoing step i must give back exactly the bytes saved before it, States[i - 1].
    for (size_t i = Steps.size(); i > 0; --i) {
        Undo();
        ASSERT_TRUE(Table->Rows().IsWellFormed());
        EXPECT_EQ(SavedDVF(*Data), States[i - 1]) << i;
    }
    // Redo walks forward again from the original, matching States[1] through the last state.
    for (size_t i = 1; i <= Steps.size(); ++i) {
        Redo();
        EXPECT_EQ(SavedDVF(*Data), States[i]) << i;
    }
}

// A grid change records its elementary steps, bracketed as one change of the table, each keeping
// only what it changed: the cells it did not touch stay the same objects through undo and redo.
TEST_F(TableUndo, GridOperationsRecordTheirStepsAndKeepTheOtherCells)
{
    struct Case {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Operation;
        std::vector<std::string> Kinds;
    };
    const std::vector<Case> Cases = {
        {"rows", [](TDVTableItemInfo& T) { T.InsertRows(2, 1, -1); }, {"TDVUndoInsertTableRows"}},
        {"columns",
         [](TDVTableItemInfo& T) { T.InsertCols(2, 1, -1); },
         {"TDVUndoInsertTableCell", "TDVUndoInsertTableCell"}},
        {"copied row",
         [](TDVTableItemInfo& T) { T.InsertRows(2, 1, 1); },
         {"TDVUndoInsertTableRows", "TDVUndoModifyCellIntProperties"}},
        {"merge", [](TDVTableItemInfo& T) { T.MergeCells(0, 0, 2, 1, true); }, {"TDVUndoMerge"}},
        {"delete", [](TDVTableItemInfo& T) { T.DeleteCols(1, 1, false); }, {"TDVUndoDeleteCols"}},
        {"clear",
         [](TDVTableItemInfo& T) {
             T.ClearCells({{1, 1}});
         },
         {"TDVUndoCellsClear"}},
    };
    for (const Case& C : Cases) {
        // Each case calls SetUp first and TearDown at the end, so it starts from new fixture data
        // and its undo history does not mix with other cases.
        SetUp();
        TDVTableItemInfo* Table = AddTable();
        SetCellText(*Table->GetCell(0, 1), "b");
        SetCellText(*Table->GetCell(1, 1), "d");
        Table->GetCell(1, 0)->Color = clRed;
        const std::string Before = SavedDVF(*Data);
        // Cell (1, 0) is marked red and its address kept; the checks after undo and redo require
        // the same object, not a rebuilt copy.
        const TDVTableCellData* Kept = Table->GetCell(1, 0);
        C.Operation(*Table);
        const std::string After = SavedDVF(*Data);
        const TDVUndoInfos& Group = *Data->UndoList()->LastGroup();
        std::vector<std::string> Kinds;
        for (int32_t i = 0; i < Group.Count(); ++i)
            Kinds.push_back(Group.Items(i)->ClassName());
        ASSERT_GE(Kinds.size(), 2u) << C.Name;
        EXPECT_EQ(Kinds.front(), "TDVUndoModifyItemTerminator") << C.Name;
        EXPECT_EQ(Kinds.back(), "TDVUndoModifyItemTerminator") << C.Name;
        // Only the records between the two terminators are compared, in order, against the kinds
        // the case lists.
        EXPECT_EQ(std::vector<std::string>(Kinds.begin() + 1, Kinds.end() - 1), C.Kinds) << C.Name;
        Undo();
        EXPECT_EQ(SavedDVF(*Data), Before) << C.Name;
        EXPECT_EQ(Table->GetCell(1, 0), Kept) << C.Name;
        Redo();
        EXPECT_EQ(SavedDVF(*Data), After) << C.Name;
        EXPECT_EQ(Table->GetCell(1, 0), Kept) << C.Name;
        TearDown();
    }
}

TEST_F(TableUndo, RefusedOperationsRecordNothing)
{
    TDVTableItemInfo* Table = AddTable();
    const std::string Before = SavedDVF(*Data);
    // A merge whose last argument is false, an insert at column 5 of a two-column table (which
    // throws), and an insert of 999 columns must all leave the bytes and the undo list unchanged.
    Table->MergeCells(0, 0, 2, 2, false);
    EXPECT_THROW(Table->InsertCols(5, 1, -1), EDocViewError);
    Table->InsertCols(0, 999, -1);
    EXPECT_EQ(SavedDVF(*Data), Before);
    // LastGroup can be null when nothing was ever recorded, and that counts as zero records.
    EXPECT_EQ(Data->UndoList()->LastGroup() ? Data->UndoList()->LastGroup()->Count() : 0, 0);
}

TEST_F(TableUndo, OutsideAnEditorChangesAreStoredDirectly)
{
    // The table has a null owner, so there is no undo list and the setters write the values
    // directly.
    TDVTableItemInfo Table(1, 1, nullptr);
    Table.SetCellBestHeight(40, 0, 0);
    Table.SetTableIntProperty("CellPadding", 5, true);
    EXPECT_EQ(Table.GetCell(0, 0)->BestHeight, 40);
    EXPECT_EQ(Table.CellPadding, 5);
}

} // namespace
