// The caret of the editing data: its stops, its height, movement by keys and keyboard selection.

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/support/DocViewError.h"
#include "richtext/support/UnicodeText.h"
#include "tests/richtext/edit/EditTestData.h"

using CaretMovement = EditDataFixture;

namespace {

// A picture that has places of its own for the caret: it records each offer and takes the caret when
// told to.
class TEnterablePicture : public TDVGraphicItemInfo {
public:
    using TDVGraphicItemInfo::TDVGraphicItemInfo;
    // Called with the side the caret comes from and a coordinate. Each call is appended to Offers
    // and the answer is Take, so a test can both see the offers and choose whether the picture
    // accepts them.
    bool EnterItem(TDVEnterDirection From, int32_t Coord) override
    {
        Offers.emplace_back(From, Coord);
        return Take;
    }
    // Every offer in call order; the looping test clears it before each case.
    std::vector<std::pair<TDVEnterDirection, int32_t>> Offers;
    // Starts false, so by default each offer is refused.
    bool Take = false;
};

} // namespace

TEST_F(CaretMovement, CtrlRightStopsAtWordStartsThenGetsOut)
{
    Add("ab cd");
    Format();
    Caret(0, 1);
    // The third argument is Ctrl. From offset 1 of "ab cd" the next word start is offset 4, after
    // "ab ", then the item end at 6. Once no stop is left, the call returns dvgoRight instead of
    // nullopt and the caret stays put.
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
    // Offset 9 is the end of the eight characters. Going left, the starts of "ef", "cd" and "ab"
    // sit at offsets 7, 4 and 1, and the fourth move, with none left, reports dvgoLeft.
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
    // Plain Home at the line start returns nullopt and stays. With Ctrl, Home and End return their
    // direction even when the caret moves, as Ctrl+End does from (0,4) to (1,4).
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
    // Up on the top line and Down on the bottom line return their direction without moving.
    // Between the lines offset 3 is kept, as both lines are three characters long.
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
    // Offset 3 is the end of "ab", so Right crosses to the start of "cd" at (1,1) and Left comes
    // back. Only at the document's first and last stops do Left and Right report a direction.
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
    // An image 997 high makes the picture's line at least 999 high, as asserted below. Height plus
    // two would then be at least 1001, so the caret height is held at 1000, while the text line
    // gives its own height plus two.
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
    // Four characters give five stops, offsets 1 to 5, each 6 pixels right of the one before,
    // counted from the piece's left edge; offset 3, for example, is at Left + 12.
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
    // Asking for the caret at draw item 0, the marker, puts it at the start of the text item after
    // it, (1,1).
    Data->SetCaretAtDrawPos(0, 0);
    EXPECT_EQ(CaretPos(), std::make_pair(1, 1));
    // Left from there has nowhere to go: the marker is not a place for the caret.
    EXPECT_EQ(Data->MoveCaret(dvcmLeft, false, false), dvgoLeft);
}

TEST_F(CaretMovement, AnEmptyDocumentGetsOneItemInTheCurrentStyles)
{
    // A style with no protection flags. Once it is current, formatting the empty document creates
    // item 0 in that style and puts the caret at its offset 1.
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
    // Moving the caret into the "cd" item of this style leaves the current style at 0, the style
    // of "ab" where the caret was before, and AutoSwitchStyleNo stays 0 too.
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
    // Fifty is beyond the four stops of "def". UpdateCaret raises EDocViewError and leaves the
    // caret at the document start, so a second call finds a valid stop and does not raise.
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
    // Shift+Right twice from offset 1 selects "ab", offsets 1 to 3, with the caret at 3.
    Data->MoveCaret(dvcmRight, true, false);
    Data->MoveCaret(dvcmRight, true, false);
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    Data->GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    EXPECT_EQ(std::make_tuple(StartNo, StartOffs, EndNo, EndOffs), std::make_tuple(0, 1, 0, 3));
    EXPECT_TRUE(Data->SelectionExists(false, false));
    // A plain Left drops the selection and moves one stop from the caret, from 3 to 2, not to the
    // selection start.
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
    // The caret at (0,3) is at the end of "ab", so a forward search begins at the next item's
    // start (1,1). A backward search from (1,1) begins at the end of the item before, (0,3).
    Data->GetSearchStartPosition(true, ItemNo, Offs);
    EXPECT_EQ(std::make_pair(ItemNo, Offs), std::make_pair(1, 1));
    Caret(1, 1);
    Data->GetSearchStartPosition(false, ItemNo, Offs);
    EXPECT_EQ(std::make_pair(ItemNo, Offs), std::make_pair(0, 3));
}

TEST_F(CaretMovement, AnItemIsOfferedTheCaretThatReachesItByAPlainArrow)
{
    Add("abcdef");
    auto Picture = std::make_unique<TBitmap>();
    Picture->SetSize(30, 20);
    // Items: 0 is "abcdef", 1 is this picture, 2 is "gh" and 3 is "abcdef" again.
    auto* Item = new TEnterablePicture(Data, std::move(Picture), dvvaBaseline);
    Item->ParaNo = 0;
    Data->AddItem("", Item);
    Add("gh", 0, -1);
    Add("abcdef");
    Format();
    const TDVDrawLineInfo& Piece = *Data->DrawItems[Item->DrawItemNo];
    // X is the stop after three 6-pixel characters of item 0, where the caret at (0,4) sits. The
    // assert makes sure that x is left of the picture's right edge, so Down from there, or Up from
    // (3,4), meets the picture.
    const int32_t X = Data->DrawItems[0]->Left + 3 * 6;
    ASSERT_LT(X, Piece.Left + Piece.Width);
    struct Case {
        std::pair<int32_t, int32_t> From;
        TDVCaretMove Move;
        bool Shift;
        std::vector<std::pair<TDVEnterDirection, int32_t>> Offers;
        std::pair<int32_t, int32_t> Refused; // where the caret goes when the item does not take it
    };
    // Each case gives the start, the move, Shift, the offers the picture must receive and where
    // the caret ends when it refuses. A vertical offer carries the x measured from the picture's
    // left edge; a horizontal one carries 0.
    const std::vector<Case> Cases{{{1, 0}, dvcmRight, false, {{dvedFromLeft, 0}}, {1, 1}},
                                  {{1, 1}, dvcmLeft, false, {{dvedFromRight, 0}}, {1, 0}},
                                  {{0, 4}, dvcmDown, false, {{dvedFromTop, X - Piece.Left}}, {1, 1}},
                                  {{3, 4}, dvcmUp, false, {{dvedFromBottom, X - Piece.Left}}, {1, 1}},
                                  // Selecting passes over the item.
                                  {{1, 0}, dvcmRight, true, {}, {1, 1}},
                                  {{0, 4}, dvcmDown, true, {}, {1, 1}},
                                  // Text takes no offer worth making: the caret steps over characters.
                                  {{2, 1}, dvcmRight, false, {}, {2, 2}}};
    for (const bool Take : {false, true}) {
        for (const Case& C : Cases) {
            SCOPED_TRACE(testing::Message() << C.From.first << "," << C.From.second << " move " << int(C.Move)
                                            << (C.Shift ? " shift" : "") << (Take ? " taken" : ""));
            // Dropping the selection and clearing the offers keeps one case's Shift selection and
            // offers from leaking into the next.
            Data->Deselect(nullptr, false);
            Caret(C.From.first, C.From.second);
            Item->Offers.clear();
            Item->Take = Take;
            EXPECT_EQ(Data->MoveCaret(C.Move, C.Shift, false), std::nullopt);
            EXPECT_EQ(Item->Offers, C.Offers);
            // When the picture takes an offer, the caret stays at the starting place; otherwise it
            // ends at Refused.
            EXPECT_EQ(CaretPos(), Take && !C.Offers.empty() ? C.From : C.Refused);
        }
    }
}

TEST_F(CaretMovement, RightToLeftTextGetsItsStopsFromThePlacementOfItsCharacters)
{
    const int32_t Hebrew = AddUnicodeStyle();
    const int32_t RightToLeft = AddParaStyle({});
    Sheet->ParaStyles()->Items(RightToLeft)->SetBiDiMode(dvbdRightToLeft);
    // The three Hebrew letters as two-byte text go into item 0 in the right-to-left paragraph and
    // item 1 in paragraph style 0. Item 2 is "abc" in 8-bit style 0, in the right-to-left
    // paragraph.
    const std::string Text = WideToTwoByteText(u"\u05D0\u05D1\u05D2");
    Data->AddTextItem(Text, Hebrew, RightToLeft);
    Data->AddTextItem(Text, Hebrew, 0);
    Data->AddTextItem("abc", 0, RightToLeft);
    Format();
    struct Case {
        int32_t ItemNo;
        std::vector<int32_t> X; // of the stops after 0 .. 3 characters, from the piece's left
        int32_t Adjust;
    };
    // Hebrew runs from right to left in either paragraph; 8-bit Latin text keeps the plain stops.
    for (const Case& C : std::initializer_list<Case>{
             {0, {18, 12, 6, 0}, 0}, {1, {18, 12, 6, 0}, 0}, {2, {0, 6, 12, 18}, 1}}) {
        SCOPED_TRACE(C.ItemNo);
        // Offset 1 puts the caret on the item, so CharPositions holds that item's four stops, for
        // offsets 1 to 4.
        Caret(C.ItemNo, 1);
        const int32_t Left = Data->DrawItems[Data->CaretDrawItemNo]->Left;
        ASSERT_EQ(Data->CharPositions->Count(), 4);
        for (int32_t k = 0; k < 4; ++k) {
            const TDVCharPos& Stop = *Data->CharPositions->Items(k);
            EXPECT_EQ(Stop.Offset, k + 1);
            // For Hebrew, the stop after 0 characters is the right edge, 18 pixels from the left
            // for three 6-pixel letters, and each further character is 6 to the left. The Latin
            // stops run 0, 6, 12, 18.
            EXPECT_EQ(Stop.X - Left, C.X[static_cast<size_t>(k)]) << k;
            EXPECT_EQ(Stop.Adjust, C.Adjust) << k;
        }
        // Moving runs through the characters in their logical order.
        for (int32_t Offs = 2; Offs <= 4; ++Offs) {
            // Right steps from offset 1 to 2, 3 and 4 in each item, whatever the visual order.
            EXPECT_EQ(Data->MoveCaret(dvcmRight, false, false), std::nullopt);
            EXPECT_EQ(CaretPos(), std::make_pair(C.ItemNo, Offs));
        }
    }
}
