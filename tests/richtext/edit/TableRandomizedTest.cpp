#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "platform/base/Stream.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVUndoList.h"
#include "tests/richtext/edit/EditTestData.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

class TableRandomized : public EditDataFixture {
protected:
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
    for (uint32_t Seed = 1; Seed <= 4; ++Seed) {
        Data->Clear();
        Data->ClearUndo();
        auto Made = std::make_unique<TDVTableItemInfo>(3, 3, Data);
        Made->ParaNo = 0;
        std::string Text;
        Made->Inserting(Data, Text, false);
        TDVTableItemInfo* Table = Made.get();
        Data->AddItem("", Made.release());
        Format();
        std::mt19937 Random(Seed);
        const auto Pick = [&](int32_t Low, int32_t High) {
            return std::uniform_int_distribution<int32_t>(Low, std::max(Low, High))(Random);
        };
        const std::string First = Saved();
        int32_t Steps = 0;
        for (int Step = 0; Step < 60; ++Step) {
            const int32_t Rows = Table->RowCount();
            const int32_t Cols = Table->ColCount();
            if (Rows == 0 || Cols == 0)
                break;
            const std::string Before = Saved();
            switch (Pick(0, 6)) {
            case 0:
                Table->InsertRows(Pick(0, Rows), Pick(1, 2), Pick(-1, Rows - 1));
                break;
            case 1:
                Table->InsertCols(Pick(0, Cols), Pick(1, 2), Pick(-1, Cols - 1));
                break;
            case 2:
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
                Table->Rows().GetMainCell(Pick(0, Rows - 1), Pick(0, Cols - 1), MainRow, MainCol);
                SetCellText(*Table->GetCell(MainRow, MainCol), "t" + std::to_string(Step));
                Table->ClearCells({{MainRow, MainCol}});
                break;
            }
            default: {
                int32_t MainRow = 0, MainCol = 0;
                Table->Rows().GetMainCell(Pick(0, Rows - 1), Pick(0, Cols - 1), MainRow, MainCol);
                Table->SetCellBestWidth(Pick(-50, 120), MainRow, MainCol);
            }
            }
            ASSERT_TRUE(Table->Rows().IsWellFormed()) << "seed " << Seed << " step " << Step;
            if (Saved() != Before)
                ++Steps;
        }
        const std::string Last = Saved();
        while (Data->UndoList()->LastGroup())
            Data->UndoList()->UndoLastGroup(*Data);
        EXPECT_EQ(Saved(), First) << "seed " << Seed << " after undoing " << Steps << " changes";
        while (Data->RedoList()->LastGroup())
            Data->RedoList()->RedoLastGroup(*Data);
        EXPECT_EQ(Saved(), Last) << "seed " << Seed;
    }
}

} // namespace
