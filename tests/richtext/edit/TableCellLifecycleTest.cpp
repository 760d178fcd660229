// Cells that leave the document into an undo record (a cleared selection, deleted columns, a merge, a
// deleted table) take their list markers out of the document's marker list and bring them back when
// the record is undone; a record freed later (ClearUndo, the undo limit) leaves nothing behind that the
// next numbering would read.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "richtext/core/DVStyle.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/edit/DVUndoList.h"
#include "tests/richtext/edit/MarkerWalk.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"

namespace {

using TMarkerSet = std::set<const TDVMarkerItemInfo*>;

class TableCellLifecycle : public TableEditorFixture {
protected:
    void SetUp() override
    {
        TableEditorFixture::SetUp();
        AddDecimalList(*Sheet);
    }

    // A table of Rows x Cols in the editor's document; each cell is one numbered paragraph "rc".
    void LoadNumberedTable(int32_t Rows, int32_t Cols)
    {
        LoadTable(Rows, Cols);
        for (int32_t r = 0; r < Rows; ++r)
            for (int32_t c = 0; c < Cols; ++c) {
                TDVTableCellData& Cell = *Table->GetCell(r, c);
                Cell.Clear();
                Cell.AddItem("", new TDVMarkerItemInfo(&Cell, 0, 0, 0, false));
                Cell.AddTextItem(std::to_string(r) + std::to_string(c), 0, -1);
            }
        Editor->Format();
        ASSERT_EQ(Registered().size(), static_cast<size_t>(Rows * Cols));
    }

    // The markers the document's marker list holds (pointers only: freed ones are not read). A cell
    // editor's markers are in its own list until it stores the cell: it is closed first.
    TMarkerSet Registered()
    {
        for (int32_t i = 0; i < Data().ItemCount(); ++i)
            if (auto* Held = dynamic_cast<TDVTableItemInfo*>(Data().GetItem(i)))
                Held->DestroyInplaceEditor(true);
        Process();
        TMarkerSet Result;
        if (const TDVMarkerList* List = Data().GetMarkers(false))
            for (int32_t i = 0; i < List->Count(); ++i)
                Result.insert(List->Items(i));
        return Result;
    }
    // The markers that are items of the document or of its tables' cells.
    TMarkerSet InDocument() const
    {
        const auto Markers = MarkersInDocumentOrder(Data(), TEditedCells::ThroughTheirEditors);
        return TMarkerSet(Markers.begin(), Markers.end());
    }
    // A new numbered paragraph at the end of the document: numbering walks the whole marker list.
    void AddNumberedParagraph()
    {
        Data().AddItem("", new TDVMarkerItemInfo(&Data(), 0, 0, 0, false));
        Data().AddTextItem("new", 0, -1);
        Editor->Format();
    }
};

// The ways cells leave the document into an undo record.
enum class TRoad { DeleteOnACellSelection, DeleteCols, MergeCells, DeleteEverythingByKeys };

class TableCellLifecycleRoads : public TableCellLifecycle, public ::testing::WithParamInterface<TRoad> {
protected:
    void Press(int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        Key(QtKey, Modifiers);
        Process();
    }
    void Take(TRoad Road)
    {
        switch (Road) {
        case TRoad::DeleteOnACellSelection:
            Drag(CellPoint(0, 0), CellPoint(1, 1));
            ASSERT_TRUE(Table->HasMultiCellSelection());
            Press(Qt::Key_Delete);
            break;
        case TRoad::DeleteCols:
            Table->DeleteCols(0, 1, true);
            break;
        case TRoad::MergeCells:
            Table->MergeCells(0, 0, 2, 2, true);
            break;
        case TRoad::DeleteEverythingByKeys:
            // The editor binds no select-all key: the keyboard selects from the start to the end.
            Press(Qt::Key_Home, Qt::ControlModifier);
            Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
            Press(Qt::Key_Delete);
            ASSERT_EQ(Data().ItemCount(), 1);
            break;
        }
    }
};

} // namespace

TEST_P(TableCellLifecycleRoads, MarkersLeaveWithTheCellsAndNothingFreedStaysListed)
{
    LoadNumberedTable(2, 2);
    Take(GetParam());
    // Whatever left the document took its markers out of the list.
    EXPECT_EQ(Registered(), InDocument());
    // Undo brings the cells and their markers back; redo takes them out again.
    Editor->Undo();
    Process();
    EXPECT_EQ(InDocument().size(), 4u);
    EXPECT_EQ(Registered(), InDocument());
    Editor->Redo();
    Process();
    EXPECT_EQ(Registered(), InDocument());
    // The records and the cells they keep are freed; numbering a new paragraph reads the whole list.
    Editor->ClearUndo();
    EXPECT_EQ(Registered(), InDocument());
    AddNumberedParagraph();
    EXPECT_EQ(Registered(), InDocument());
}

static std::string RoadName(const ::testing::TestParamInfo<TRoad>& Info)
{
    static const char* const Names[] = {"DeleteOnACellSelection", "DeleteCols", "MergeCells",
                                        "DeleteEverythingByKeys"};
    return Names[static_cast<int>(Info.param)];
}

INSTANTIATE_TEST_SUITE_P(Roads, TableCellLifecycleRoads,
                         ::testing::Values(TRoad::DeleteOnACellSelection, TRoad::DeleteCols,
                                           TRoad::MergeCells, TRoad::DeleteEverythingByKeys),
                         RoadName);

TEST_F(TableCellLifecycle, TheUndoLimitFreesTheOldestRecordWithItsCells)
{
    LoadNumberedTable(2, 3);
    Editor->SetUndoLimit(1);
    Table->DeleteCols(0, 1, true);
    Table->DeleteCols(0, 1, true);
    EXPECT_EQ(Editor->EditData()->UndoList()->GroupCount(), 1);
    EXPECT_EQ(Registered(), InDocument());
    AddNumberedParagraph();
    EXPECT_EQ(Registered(), InDocument());
}

TEST_F(TableCellLifecycle, ClearedCellsComeBackNumbered)
{
    LoadNumberedTable(1, 2);
    Table->ClearCells({{0, 0}, {0, 1}});
    EXPECT_TRUE(Registered().empty());
    Editor->Undo();
    Process();
    ASSERT_EQ(Registered(), InDocument());
    for (const TDVMarkerItemInfo* Marker : Registered())
        EXPECT_FALSE(Marker->MarkerText.empty());
}

TEST_F(TableCellLifecycleRoads, ClearedCellsComeBackShowingOnlyTheTablesSelection)
{
    LoadNumberedTable(2, 2);
    Drag(CellPoint(0, 0), CellPoint(1, 1));
    ASSERT_TRUE(Table->HasMultiCellSelection());
    Press(Qt::Key_Delete);
    // The cleared cells' replacements show the selection that is still there.
    EXPECT_TRUE(Table->GetCell(0, 0)->Selected);
    // The selection goes; undo brings back the old cells, which were kept deselected.
    Table->ClearSubSelection();
    Editor->Undo();
    Process();
    ASSERT_FALSE(Table->HasMultiCellSelection());
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
            EXPECT_FALSE(Table->GetCell(r, c)->Selected) << r << c;
}
