// List markers of tables inside table cells: the document lists every marker at every depth exactly
// once and in document order, whatever takes a table out of the document (a merge, deleted columns,
// cleared cells, an undo limit) and brings it back (undo), while a cell holding a table is edited and
// after it closes; numbering runs in document order through the cells and survives DVF and RTF.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/edit/DVUndoList.h"
#include "tests/richtext/edit/MarkerWalk.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"

namespace {

using TMarkers = std::vector<const TDVMarkerItemInfo*>;

// A cell or a document as one numbered paragraph Text.
void MakeNumbered(TCustomDVData& Doc, const std::string& Text)
{
    Doc.Clear();
    Doc.AddItem("", new TDVMarkerItemInfo(&Doc, 0, 0, 0, false));
    Doc.AddTextItem(Text, 0, -1);
}

// A table of Doc whose cells are numbered paragraphs "<Prefix>rc".
std::unique_ptr<TDVTableItemInfo> NumberedTable(TCustomDVData& Doc, int32_t Rows, int32_t Cols,
                                                const std::string& Prefix)
{
    auto Table = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Doc);
    Table->ParaNo = 0;
    for (int32_t r = 0; r < Rows; ++r)
        for (int32_t c = 0; c < Cols; ++c)
            MakeNumbered(*Table->GetCell(r, c), Prefix + std::to_string(r) + std::to_string(c));
    return Table;
}

// The document's marker list as it stands (pointers only: a freed marker is not read here).
TMarkers Listed(TCustomDVData& Doc)
{
    TMarkers Result;
    if (const TDVMarkerList* List = Doc.GetMarkers(false))
        for (int32_t i = 0; i < List->Count(); ++i)
            Result.push_back(List->Items(i));
    return Result;
}

std::string Numbers(const TMarkers& Markers)
{
    std::string Result;
    for (const TDVMarkerItemInfo* Marker : Markers)
        Result += Marker->MarkerText + " ";
    return Result;
}

class TableNestedMarkers : public TableEditorFixture {
protected:
    void SetUp() override
    {
        TableEditorFixture::SetUp();
        AddDecimalList(*Sheet);
    }

    // "before", a 2 x 2 table of numbered cells whose cell (0,1) holds a 2 x 2 table of numbered cells
    // instead, "after": seven markers.
    void LoadNestedTable()
    {
        Data().AddTextItem("before", 0, 0);
        auto Outer = NumberedTable(Data(), 2, 2, "o");
        TDVTableCellData& Holder = *Outer->GetCell(0, 1);
        Holder.Clear();
        Holder.AddItem("", NumberedTable(Holder, 2, 2, "i").release());
        Table = Outer.get();
        Data().AddItem("", Outer.release());
        Data().AddTextItem("after", 0, 0);
        Editor->HandleNeeded();
        Editor->Format();
        Data().SetCaretAtItem(0, Data().GetOffsBeforeItem(0));
        ASSERT_EQ(MarkersInDocumentOrder(Data()).size(), 7u);
        ExpectListedInOrder();
    }
    int32_t TableItemNo() const { return Data().GetItemNo(Table); }
    TDVTableItemInfo* InnerTable() const
    {
        return dynamic_cast<TDVTableItemInfo*>(Table->GetCell(0, 1)->GetItem(0));
    }

    // The host lists exactly its markers in document order, numbered 1. 2. 3. ...
    void ExpectListedInOrder()
    {
        const TMarkers InOrder = MarkersInDocumentOrder(Data());
        ASSERT_EQ(Listed(Data()), InOrder);
        std::string Expected;
        for (size_t i = 1; i <= InOrder.size(); ++i)
            Expected += std::to_string(i) + ". ";
        EXPECT_EQ(Numbers(InOrder), Expected);
    }
    // A numbered paragraph at the end: numbering reads the whole list.
    void AddNumberedParagraph()
    {
        Data().AddItem("", new TDVMarkerItemInfo(&Data(), 0, 0, 0, false));
        Data().AddTextItem("new", 0, -1);
        Editor->Format();
    }
    void Undo()
    {
        Editor->Undo();
        Process();
    }
};

} // namespace

TEST_F(TableNestedMarkers, AMergeAbsorbingACellThatHoldsATableUndoesCleanly)
{
    LoadNestedTable();
    Table->MergeCells(0, 0, 2, 1, true);
    ExpectListedInOrder();
    Undo();
    EXPECT_EQ(MarkersInDocumentOrder(Data()).size(), 7u);
    ExpectListedInOrder();
    Editor->Redo();
    Process();
    ExpectListedInOrder();
    Editor->ClearUndo();
    AddNumberedParagraph();
    ExpectListedInOrder();
}

TEST_F(TableNestedMarkers, CellsThatHoldATableLeaveAndComeBackWithAllTheirMarkers)
{
    struct Case {
        const char* Name;
        int32_t UndoLimit;
        std::function<void(TDVTableItemInfo&)> Take;
    };
    const std::vector<Case> Cases = {
        {"DeleteCols, no undo", 0, [](TDVTableItemInfo& T) { T.DeleteCols(1, 1, true); }},
        {"DeleteCols, one undo", 1, [](TDVTableItemInfo& T) { T.DeleteCols(1, 1, true); }},
        {"ClearCells, no undo", 0,
         [](TDVTableItemInfo& T) {
             T.ClearCells({{0, 1}});
         }},
        {"ClearCells, one undo", 1,
         [](TDVTableItemInfo& T) {
             T.ClearCells({{0, 1}});
         }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Data().Clear();
        Editor->SetUndoLimit(C.UndoLimit);
        LoadNestedTable();
        C.Take(*Table);
        ExpectListedInOrder();
        if (C.UndoLimit != 0) {
            Undo();
            EXPECT_EQ(MarkersInDocumentOrder(Data()).size(), 7u);
            ExpectListedInOrder();
            // A second change pushes the record and the cells it keeps out of the list of one.
            C.Take(*Table);
            Table->InsertRows(0, 1, -1, false);
        }
        AddNumberedParagraph();
        ExpectListedInOrder();
    }
}

TEST_F(TableNestedMarkers, TheCellEditorListsTheMarkersOfTheTablesInItsCellAlone)
{
    LoadNestedTable();
    ASSERT_TRUE(Table->EditCell(TableItemNo(), 0, 1, true, false, false, true, false));
    TDVEditDVData& Own = *CellEditor()->EditData();
    EXPECT_EQ(Listed(Data()).size(), 3u);
    ExpectListedInOrder();
    EXPECT_EQ(Listed(Own), MarkersInDocumentOrder(Own));
    EXPECT_EQ(Listed(Own).size(), 4u);

    // The user selects the whole cell and deletes the inner table with the Delete key.
    CellEditor()->SelectAll();
    CellKey(Qt::Key_Delete);
    ASSERT_EQ(Edited(), std::pair(0, 1));
    EXPECT_EQ(Listed(Own), MarkersInDocumentOrder(Own));
    EXPECT_TRUE(Listed(Own).empty());
    Table->DestroyInplaceEditor(true);
    ExpectListedInOrder();
    Editor->ClearUndo();
    AddNumberedParagraph();
    ExpectListedInOrder();
}

TEST_F(TableNestedMarkers, ACellClosedAfterEditingListsItsTablesMarkersInDocumentOrderAgain)
{
    LoadNestedTable();
    ASSERT_TRUE(Table->EditCell(TableItemNo(), 0, 1, true, false, false, true, false));
    CellType("x");
    Table->DestroyInplaceEditor(true);
    EXPECT_EQ(MarkersInDocumentOrder(Data()).size(), 7u);
    ExpectListedInOrder();
}

TEST_F(TableNestedMarkers, NumberedParagraphsAroundAndInCellsAreNumberedInDocumentOrder)
{
    MakeNumbered(Data(), "first");
    auto Owned = NumberedTable(Data(), 1, 2, "c");
    Table = Owned.get();
    Data().AddItem("", Owned.release());
    Data().AddItem("", new TDVMarkerItemInfo(&Data(), 0, 0, 0, false));
    Data().AddTextItem("last", 0, -1);
    Editor->HandleNeeded();
    Editor->Format();
    ExpectListedInOrder();

    // Cleared cells come back numbered where they stand.
    Table->ClearCells({{0, 0}, {0, 1}});
    ExpectListedInOrder();
    Undo();
    ExpectListedInOrder();

    // The writers carry the numbers in document order.
    TMemoryStream Rtf;
    ASSERT_TRUE(WriteRTFBody(Data(), Rtf, clNone, false));
    std::string Found;
    for (size_t At = Rtf.Bytes().find("{\\listtext"); At != std::string::npos;
         At = Rtf.Bytes().find("{\\listtext", At + 1)) {
        const size_t Text = Rtf.Bytes().find(' ', At) + 1;
        Found += Rtf.Bytes().substr(Text, Rtf.Bytes().find("\\tab", Text) - Text) + " ";
    }
    EXPECT_EQ(Found, "1. 2. 3. 4. ");
    EXPECT_EQ(Data().GetPlainText("", 80, false, false, false, true).substr(0, 8), "1. first");

    // A DVF of the document inserted into an empty editor numbers the same.
    TMemoryStream Dvf;
    ASSERT_TRUE(SaveDVFToStream(Data(), Dvf));
    Data().Clear();
    Editor->Format();
    Dvf.SetPosition(0);
    ASSERT_TRUE(Editor->InsertDVFFromStream(Dvf));
    ASSERT_EQ(MarkersInDocumentOrder(Data()).size(), 4u);
    ExpectListedInOrder();
}

// The cell editor's undo records name items by their places: the items move between the cell and
// its editor exactly as they are, a numbered paragraph without text included.
TEST_F(TableNestedMarkers, TheCellsItemsMoveIntoItsEditorAndBackAsTheyAre)
{
    LoadTable(1, 2);
    TDVTableCellData& Cell = *Table->GetCell(0, 1);
    Cell.Clear();
    Cell.AddItem("", new TDVMarkerItemInfo(&Cell, 0, 0, 0, false));
    Cell.AddTextItem("x", 0, 0);
    // Appending gave the marker an empty text of its own; the paragraph goes without it (as read).
    Cell.DeleteItems(1, Cell.ItemCount() - 2);
    Editor->Format();
    ASSERT_EQ(Cell.ItemCount(), 2);
    ASSERT_TRUE(Table->EditCell(TableItemNo(), 0, 1, true, false, false, true, false));
    EXPECT_EQ(CellEditor()->EditData()->ItemCount(), 2);
    Table->DestroyInplaceEditor(true);
    EXPECT_EQ(Cell.ItemCount(), 2);
    ExpectListedInOrder();
}
