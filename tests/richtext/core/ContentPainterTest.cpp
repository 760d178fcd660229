#include "richtext/core/ContentPainter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "FormattedTestData.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/GraphicItemInfo.h"

// On the fixed-metrics backend a character of Arial 10 is a solid box 5 pixels wide (its cell is 6)
// reaching 10 pixels up from the baseline, which lies 12 pixels below the piece's top.

class ContentPainterTest : public ::testing::Test {
protected:
    TFixedMetricsScope Fixed;
    std::unique_ptr<TDVStyle> Sheet = MakeSheet();
    TTestFormattedData Data{Sheet.get()};
    TBitmap Bitmap{200, 60};

    // Paints the client rectangle Area on a white bitmap of its size.
    void Paint(const TRect& Area = Rect(0, 0, 200, 60))
    {
        Bitmap.SetSize(Area.Width(), Area.Height());
        TCanvas& Canvas = Bitmap.Canvas();
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(clWhite);
        Canvas.FillRect(Rect(0, 0, Area.Width(), Area.Height()));
        Data.DrawContents(Canvas, Area);
    }
    TColor Pixel(int32_t X, int32_t Y) { return Bitmap.Canvas().Pixel(X, Y); }
    static TColor Highlight() { return ColorToRGB(clHighlight); }
};

TEST_F(ContentPainterTest, DrawsTextAtItsPieces)
{
    Data.AddTextItem("abc", 0, 0);
    Data.AddTextItem("de", 0, 0);
    Data.Format();
    Paint();
    EXPECT_EQ(Pixel(7, 12), clBlack);
    EXPECT_EQ(Pixel(10, 12), clWhite);
    EXPECT_EQ(Pixel(13, 12), clBlack);
    EXPECT_EQ(Pixel(25, 12), clWhite);
    EXPECT_EQ(Pixel(7, 28), clBlack);
    // Scrolled by a line, the second line comes to the top.
    Data.VOffs = 16;
    Paint();
    EXPECT_EQ(Pixel(7, 12), clBlack);
    EXPECT_EQ(Pixel(19, 12), clWhite);
    // Only a band of the window: the canvas starts at the band's top.
    Data.VOffs = 0;
    Paint(Rect(0, 16, 200, 60));
    EXPECT_EQ(Pixel(7, 12), clBlack);
    EXPECT_EQ(Pixel(19, 12), clWhite);
}

TEST_F(ContentPainterTest, PartlySelectedPieceHighlightsItsSelectedCharacters)
{
    Data.AddTextItem("abc", 0, 0);
    Data.Format();
    Data.SetSelectionBoundsRaw(0, 2, 0, 4);
    Paint();
    EXPECT_EQ(Pixel(7, 12), clBlack);
    EXPECT_EQ(Pixel(10, 12), clWhite);
    // 'b' in the selection colours: light text in its box, the highlight around it.
    EXPECT_EQ(Pixel(13, 12), ColorToRGB(clHighlightText));
    EXPECT_EQ(Pixel(16, 12), Highlight());
    EXPECT_EQ(Pixel(22, 12), Highlight());
    EXPECT_EQ(Pixel(24, 12), clWhite);
}

TEST_F(ContentPainterTest, JustificationSpaceBelongsToTheFirstCharacter)
{
    Sheet->ParaStyles()->Items(0)->SetAlignment(dvaJustify);
    Data.Width = 63;
    Data.AddTextItem("aa bb cc dd", 0);
    Data.Format();
    ASSERT_EQ(Data.DrawItems[1]->Left, 17);
    ASSERT_EQ(Data.DrawItems[1]->ExtraWidth, 2);
    struct Case {
        int32_t From, To;
        std::vector<std::pair<int32_t, bool>> Columns;
    };
    // " bb" at 17: its blank with the extra space spans 17..24, 'b' 25..30, 'b' 31..36.
    for (const Case& C :
         std::initializer_list<Case>{{3, 5, {{17, true}, {18, true}, {24, true}, {30, true}, {36, false}}},
                                     {4, 5, {{17, false}, {24, false}, {30, true}, {36, false}}}}) {
        Data.SetSelectionBoundsRaw(0, C.From, 0, C.To);
        Paint();
        for (auto [X, Selected] : C.Columns)
            EXPECT_EQ(Pixel(X, 12), Selected ? Highlight() : clWhite) << C.From << " " << X;
    }
}

TEST_F(ContentPainterTest, HoveredJumpUsesTheHoverColour)
{
    Sheet->SetHoverColor(clRed);
    Data.AddTextItem("go", 4, 0);
    Data.Format();
    Paint();
    EXPECT_EQ(Pixel(7, 12), ColorToRGB(clGreen));
    Data.MouseMove({}, 7, 12);
    ASSERT_TRUE(Data.State & dvstDrawHover);
    Paint();
    EXPECT_EQ(Pixel(7, 12), ColorToRGB(clRed));
}

TEST_F(ContentPainterTest, ParagraphBackgroundAndBreak)
{
    TParaInfo& Shaded = *Sheet->ParaStyles()->Add();
    Shaded.Background()->SetColor(clYellow);
    Data.AddTextItem("abc", 0, Sheet->ParaStyles()->Count() - 1);
    Data.AddItem("", new TDVBreakItemInfo(&Data));
    Data.Format();
    Paint();
    // The background spans the paragraph from the left margin to the right one.
    EXPECT_EQ(Pixel(150, 10), ColorToRGB(clYellow));
    EXPECT_EQ(Pixel(2, 10), clWhite);
    EXPECT_EQ(Pixel(7, 12), clBlack);
    // The break's line lies 5 pixels below its top, 5 pixels in from both ends.
    const TDVDrawLineInfo& Break = *Data.DrawItems[1];
    EXPECT_EQ(Pixel(100, Break.Top + 5), clBlack);
    EXPECT_EQ(Pixel(100, Break.Top + 2), clWhite);
}

TEST_F(ContentPainterTest, SelectedPictureShowsTheSelectionFrame)
{
    Data.AddItem("", new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(10, 10), dvvaBaseline));
    Data.Format();
    const TDVDrawLineInfo& Piece = *Data.DrawItems[0];
    Paint();
    EXPECT_NE(Pixel(Piece.Left, Piece.Top), Highlight());
    Data.SelectAll();
    Paint();
    EXPECT_EQ(Pixel(Piece.Left, Piece.Top), Highlight());
}

TEST_F(ContentPainterTest, CheckpointsAndPageBreaksWhenShown)
{
    Data.AddTextItem("abc", 0, 0);
    Data.AddPendingCheckpoint("here", true, {});
    Data.AddTextItem("def", 0, 0);
    Data.GetItem(1)->SetPageBreakBefore(true);
    Data.Format();
    const int32_t Top = Data.DrawItems[1]->Top;
    const auto CountOnRow = [&](int32_t Y, TColor Color) {
        int32_t Count = 0;
        for (int32_t X = 0; X < 200; ++X)
            Count += Pixel(X, Y) == Color ? 1 : 0;
        return Count;
    };
    Paint();
    EXPECT_EQ(CountOnRow(Top - 1, ColorToRGB(clBtnShadow)), 0);
    EXPECT_EQ(CountOnRow(Top, ColorToRGB(clLime)), 0);
    Data.Options = Data.Options + dvoShowPageBreaks + dvoShowCheckpoints;
    Paint();
    // The hard page break's line above the item, the checkpoint's dotted line at the item's top.
    EXPECT_GT(CountOnRow(Top - 1, ColorToRGB(clBtnShadow)), 150);
    EXPECT_GT(CountOnRow(Top, ColorToRGB(clLime)), 50);
}

TEST_F(ContentPainterTest, StyleTextHandlerSeesTheSelectionBoundaries)
{
    std::vector<TDVTextDrawStates> States;
    Sheet->OnDrawStyleText = [&](TDVStyle*, const std::string&, TCanvas*, int32_t, int32_t, int32_t, int32_t,
                                 int32_t, int32_t, TDVTextDrawStates DrawState,
                                 bool&) { States.push_back(DrawState); };
    Data.Width = 40;
    Data.AddTextItem("abcdefgh", 0, 0);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 2);
    // From the item's start into its second piece.
    Data.SetSelectionBoundsRaw(0, 1, 0, 8);
    Paint();
    ASSERT_EQ(States.size(), 3u);
    EXPECT_EQ(States[0],
              (TDVTextDrawStates{dvtsSelected, dvtsItemStart, dvtsDrawItemStart, dvtsDrawItemEnd}));
    EXPECT_EQ(States[1], TDVTextDrawStates{});
    EXPECT_EQ(States[2], (TDVTextDrawStates{dvtsSelected, dvtsDrawItemStart}));
}
