#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVUndoList.h"
#include "tests/richtext/edit/EditTestData.h"

namespace {

class TableUndo : public EditDataFixture {
protected:
    // A 2 x 2 table as the document's only item, inserted as an editor inserts it.
    TDVTableItemInfo* AddTable()
    {
        auto Table = std::make_unique<TDVTableItemInfo>(2, 2, Data);
        Table->ParaNo = 0;
        std::string Text;
        Table->Inserting(Data, Text, false);
        TDVTableItemInfo* Result = Table.get();
        Data->AddItem("", Table.release());
        Format();
        return Result;
    }
    void Undo() { Data->UndoList()->UndoLastGroup(*Data); }
    void Redo() { Data->RedoList()->RedoLastGroup(*Data); }
};

TEST_F(TableUndo, CellPropertyChangesUndoAndRedo)
{
    TDVTableItemInfo* Table = AddTable();
    Table->SetCellBestWidth(80, 1, 1);
    EXPECT_EQ(Table->GetCell(1, 1)->BestWidth, 80);
    Undo();
    EXPECT_EQ(Table->GetCell(1, 1)->BestWidth, 0);
    Redo();
    EXPECT_EQ(Table->GetCell(1, 1)->BestWidth, 80);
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
    Table->AssignCellAttributes(-1, 1, 0, Source, true, 2, 1);
    const TDVTableCellData& Target = *Table->GetCell(1, 0);
    EXPECT_EQ(Target.Color, clRed);
    EXPECT_EQ(Target.BestWidth, 30);
    EXPECT_FALSE(Target.VisibleBorders()->Top());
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
    Table->SetTableIntProperty("Options", static_cast<int32_t>((Before + dvtoHideGridLines).Mask()), false);
    Table->SetTableIntProperty("BestWidth", 250, true);
    EXPECT_TRUE(Table->Options.Contains(dvtoHideGridLines));
    EXPECT_EQ(Table->BestWidth, 250);
    // Each change is an action of its own.
    Undo();
    EXPECT_EQ(Table->BestWidth, 0);
    EXPECT_TRUE(Table->Options.Contains(dvtoHideGridLines));
    Undo();
    EXPECT_EQ(Table->Options.Mask(), Before.Mask());
}

TEST_F(TableUndo, OutsideAnEditorChangesAreStoredDirectly)
{
    TDVTableItemInfo Table(1, 1, nullptr);
    Table.SetCellBestHeight(40, 0, 0);
    Table.SetTableIntProperty("CellPadding", 5, true);
    EXPECT_EQ(Table.GetCell(0, 0)->BestHeight, 40);
    EXPECT_EQ(Table.CellPadding, 5);
}

} // namespace
