// The caret of the editing data: its stops, its height, movement by keys and keyboard selection.

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/support/DocViewError.h"
#include "tests/richtext/edit/EditTestData.h"

using CaretMovement = EditDataFixture;

TEST_F(CaretMovement, CtrlRightStopsAtWordStartsThenGetsOut)
{
    Add("ab cd");
    Format();
    Caret(0, 1);
    EXPECT_EQ(Data->MoveCaret(dvcmRight, false, true), std::nullopt);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 4));
    EXPECT_EQ(Data->MoveCaret(dvcmRight, false, true), std::nullopt);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 6));
    EXPECT_EQ(Data->MoveCaret(dvcmRight, false, true), dvgoRight);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 6));
}

TEST_F(CaretMovement, CtrlLeftStopsAtWordStartsThenGetsOut)
{
    Add("ab cd ef");
    Format();
    Caret(0, 9);
    for (int32_t Expected : {7, 4, 1}) {
        EXPECT_EQ(Data->MoveCaret(dvcmLeft, false, true), std::nullopt);
        EXPECT_EQ(CaretPos().second, Expected);
    }
    EXPECT_EQ(Data->MoveCaret(dvcmLeft, false, true), dvgoLeft);
}

TEST_F(CaretMovement, HomeAndEndReportOnlyWithCtrl)
{
    Add("abc");
    Add("def");
    Format();
    Caret(0, 1);
    EXPECT_EQ(Data->MoveCaret(dvcmHome, false, false), std::nullopt);
    EXPECT_EQ(Data->MoveCaret(dvcmHome, false, true), dvgoHome);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 1));
    EXPECT_EQ(Data->MoveCaret(dvcmEnd, false, false), std::nullopt);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 4));
    EXPECT_EQ(Data->MoveCaret(dvcmEnd, false, true), dvgoEnd);
    EXPECT_EQ(CaretPos(), std::make_pair(1, 4));
}

TEST_F(CaretMovement, UpOnTheFirstLineGetsOutAndKeepsTheCaret)
{
    Add("abc");
    Add("def");
    Format();
    Caret(0, 3);
    EXPECT_EQ(Data->MoveCaret(dvcmUp, false, false), dvgoUp);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 3));
    EXPECT_EQ(Data->MoveCaret(dvcmDown, false, false), std::nullopt);
    EXPECT_EQ(CaretPos(), std::make_pair(1, 3));
    EXPECT_EQ(Data->MoveCaret(dvcmDown, false, false), dvgoDown);
    EXPECT_EQ(Data->MoveCaret(dvcmUp, false, false), std::nullopt);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 3));
}

TEST_F(CaretMovement, LeftAndRightCrossLinesAndStopAtTheDocumentEdges)
{
    Add("ab");
    Add("cd");
    Format();
    Caret(0, 3);
    EXPECT_EQ(Data->MoveCaret(dvcmRight, false, false), std::nullopt);
    EXPECT_EQ(CaretPos(), std::make_pair(1, 1));
    EXPECT_EQ(Data->MoveCaret(dvcmLeft, false, false), std::nullopt);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 3));
    Caret(0, 1);
    EXPECT_EQ(Data->MoveCaret(dvcmLeft, false, false), dvgoLeft);
    Caret(1, 3);
    EXPECT_EQ(Data->MoveCaret(dvcmRight, false, false), dvgoRight);
}

TEST_F(CaretMovement, CaretHeightIsTheLineHeightPlusTwoUpToAThousand)
{
    Add("abc");
    auto Picture = std::make_unique<TBitmap>();
    Picture->SetSize(10, 10);
    auto* Item = new TDVGraphicItemInfo(Data, std::move(Picture), dvvaBaseline);
    Item->ImageWidth = 10;
    Item->ImageHeight = 997;
    Item->ParaNo = 0;
    Data->AddItem("", Item);
    Format();
    Caret(0, 2);
    EXPECT_EQ(Data->CaretHeight, Data->DrawItems[0]->Height + 2);
    Caret(1, 1);
    ASSERT_GE(Data->DrawItems[1]->Height, 999);
    EXPECT_EQ(Data->CaretHeight, 1000);
}

TEST_F(CaretMovement, StopsOfATextLineLieOneCharacterApart)
{
    Add("abcd");
    Format();
    Caret(0, 1);
    ASSERT_EQ(Data->CharPositions->Count(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Data->CharPositions->Items(i)->Offset, i + 1);
        EXPECT_EQ(Data->CharPositions->Items(i)->X, Data->DrawItems[0]->Left + 6 * i);
    }
}

TEST_F(CaretMovement, ACaretOnAMarkerEndsAfterIt)
{
    AddMarker();
    Add("abc", 0, -1);
    Format();
    Data->SetCaretAtDrawPos(0, 0);
    EXPECT_EQ(CaretPos(), std::make_pair(1, 1));
    // Left from there has nowhere to go: the marker is not a place for the caret.
    EXPECT_EQ(Data->MoveCaret(dvcmLeft, false, false), dvgoLeft);
}

TEST_F(CaretMovement, AnEmptyDocumentGetsOneItemInTheCurrentStyles)
{
    const int32_t Style = AddProtectedStyle({});
    Data->SetCurTextStyleNo(Style);
    Format();
    EXPECT_EQ(Data->GetCaretItemNo(), 0);
    ASSERT_EQ(Data->ItemCount(), 1);
    EXPECT_EQ(Data->GetItemStyle(0), Style);
    EXPECT_EQ(Data->GetCaretItemOffs(), 1);
}

TEST_F(CaretMovement, DoNotAutoSwitchKeepsTheStyleTakenOverBefore)
{
    const int32_t Sticky = AddProtectedStyle({dvprDoNotAutoSwitch});
    Add("ab");
    Add("cd", Sticky, -1);
    Format();
    Caret(0, 2);
    EXPECT_EQ(Data->CurTextStyleNo(), 0);
    Caret(1, 2);
    EXPECT_EQ(Data->CurTextStyleNo(), 0);
    EXPECT_EQ(Data->AutoSwitchStyleNo, 0);
}

TEST_F(CaretMovement, AnInvalidCaretStopIsRepairedAndReported)
{
    Add("abc");
    Add("def");
    Format();
    Caret(1, 2);
    Data->CaretCharPos = 50;
    EXPECT_THROW(Data->UpdateCaret(false), EDocViewError);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 1));
    EXPECT_NO_THROW(Data->UpdateCaret(false));
}

TEST_F(CaretMovement, ShiftArrowsSelectAndAPlainArrowDeselects)
{
    Add("abcd");
    Format();
    Caret(0, 1);
    Data->MoveCaret(dvcmRight, true, false);
    Data->MoveCaret(dvcmRight, true, false);
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    Data->GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    EXPECT_EQ(std::make_tuple(StartNo, StartOffs, EndNo, EndOffs), std::make_tuple(0, 1, 0, 3));
    EXPECT_TRUE(Data->SelectionExists(false, false));
    Data->MoveCaret(dvcmLeft, false, false);
    EXPECT_FALSE(Data->SelectionExists(false, false));
    // Nothing selected: both ends are the caret.
    Data->GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    EXPECT_EQ(std::make_tuple(StartNo, StartOffs, EndNo, EndOffs), std::make_tuple(0, 2, 0, 2));
}

TEST_F(CaretMovement, SearchStartsAtTheNextItemFromAnItemsEnd)
{
    Add("ab");
    Add("cd");
    Format();
    Caret(0, 3);
    int32_t ItemNo = -1, Offs = -1;
    Data->GetSearchStartPosition(true, ItemNo, Offs);
    EXPECT_EQ(std::make_pair(ItemNo, Offs), std::make_pair(1, 1));
    Caret(1, 1);
    Data->GetSearchStartPosition(false, ItemNo, Offs);
    EXPECT_EQ(std::make_pair(ItemNo, Offs), std::make_pair(0, 3));
}
