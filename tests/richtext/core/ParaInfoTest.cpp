/*
 * Tests TDVBorder width sums, defaults and drawing, TDVBackgroundRect filling, paragraph
 * backgrounds drawn by a sheet, the extra-line-spacing rule, border copying and the streaming of
 * only changed border properties. The BorderDrawing fixture paints a 60 x 40 bitmap white and sets
 * a red border. Drawing tests then read single pixels, so any non-white pixel was put there by the
 * call under test. The streaming test writes a collection, searches the bytes for property names
 * and reads them back into a fresh collection.
 */
#include "richtext/core/ParaInfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "richtext/core/DVStyle.h"
#include "tests/richtext/core/CollectionStreams.h"

namespace {

// A white 60 x 40 bitmap.
class BorderDrawing : public ::testing::Test {
protected:
    BorderDrawing() : Bitmap(60, 40)
    {
        // The whole bitmap is filled white so that white marks every pixel that was not drawn.
        Bitmap.Canvas().Brush().SetColor(clWhite);
        Bitmap.Canvas().FillRect(Rect(0, 0, 60, 40));
        Border.SetColor(clRed);
    }

    TColor At(int32_t X, int32_t Y) { return Bitmap.Pixel(X, Y); }

    TBitmap Bitmap;
    TDVBorder Border;
};

} // namespace

TEST(DVBorder, TotalWidthByStyle)
{
    struct Case {
        TDVBorderStyle style;
        int32_t width;
    };
    TDVBorder border;
    border.SetWidth(2);
    border.SetInternalWidth(1);
    // With a line width of 2 and a gap of 1: Double is 2 + 1 + 2 = 5, Triple is 2 + 1 + 2 + 1 + 2
    // = 8, and None adds nothing.
    for (auto [style, width] : std::initializer_list<Case>{{dvbNone, 0},
                                                           {dvbSingle, 2},
                                                           {dvbDouble, 5},
                                                           {dvbTriple, 8},
                                                           {dvbThickInside, 7},
                                                           {dvbThickOutside, 7}}) {
        border.SetStyle(style);
        EXPECT_EQ(border.GetTotalWidth(), width) << style;
    }
}

TEST(DVBorder, Defaults)
{
    TDVBorder border;
    EXPECT_EQ(border.Width(), 1);
    EXPECT_EQ(border.InternalWidth(), 1);
    EXPECT_EQ(border.Color(), clWindowText);
    // The default style is None, so a default border draws nothing even though all four sides are
    // visible.
    EXPECT_EQ(border.Style(), dvbNone);
    EXPECT_TRUE(border.VisibleBorders()->Left() && border.VisibleBorders()->Top() &&
                border.VisibleBorders()->Right() && border.VisibleBorders()->Bottom());
    EXPECT_EQ(border.BorderOffsets()->Right(), 0);
}

TEST_F(BorderDrawing, NoneDrawsNothing)
{
    Border.Draw(Rect(10, 10, 30, 20), Bitmap.Canvas());
    EXPECT_EQ(At(10, 10), clWhite);
    EXPECT_EQ(At(20, 20), clWhite);
}

TEST_F(BorderDrawing, SingleFramesTheRectangleWithItsCorners)
{
    Border.SetStyle(dvbSingle);
    Border.Draw(Rect(10, 10, 30, 20), Bitmap.Canvas());
    // The corners and edge pixels at x = 30 and y = 20 are red, so the frame includes the
    // rectangle's right and bottom coordinates. The centre and the pixels just outside stay white.
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {10, 10}, {20, 10}, {30, 10}, {30, 15}, {30, 20}, {20, 20}, {10, 20}, {10, 15}})
        EXPECT_EQ(At(x, y), clRed) << x << "," << y;
    EXPECT_EQ(At(20, 15), clWhite);
    EXPECT_EQ(At(31, 15), clWhite);
    EXPECT_EQ(At(20, 9), clWhite);
}

TEST_F(BorderDrawing, HiddenSidesAndOffsets)
{
    Border.SetStyle(dvbSingle);
    Border.VisibleBorders()->SetLeft(false);
    Border.VisibleBorders()->SetBottom(false);
    // Offsets push each side outward from the rectangle by that many pixels.
    Border.BorderOffsets()->SetTop(2);
    Border.BorderOffsets()->SetRight(3);
    Border.Draw(Rect(10, 10, 30, 20), Bitmap.Canvas());
    EXPECT_EQ(At(20, 8), clRed);  // top moved up by 2
    EXPECT_EQ(At(33, 15), clRed); // right moved out by 3
    EXPECT_EQ(At(20, 10), clWhite);
    EXPECT_EQ(At(10, 15), clWhite); // left hidden
    EXPECT_EQ(At(20, 20), clWhite); // bottom hidden
}

TEST_F(BorderDrawing, DoubleAndTripleLinesStepOutwards)
{
    Border.SetStyle(dvbDouble);
    Border.Draw(Rect(20, 15, 40, 25), Bitmap.Canvas());
    // With width 1 and internal width 1 the inner line lies on the rectangle (row 15), the gap on
    // row 14 and the outer line on row 13. The sides step outward in the same way, to column 18 on
    // the left and to 42 and 27 on the right and bottom.
    EXPECT_EQ(At(30, 15), clRed);
    EXPECT_EQ(At(30, 14), clWhite); // the internal gap
    EXPECT_EQ(At(30, 13), clRed);
    EXPECT_EQ(At(30, 12), clWhite);
    EXPECT_EQ(At(18, 20), clRed);
    EXPECT_EQ(At(42, 27), clRed);

    Border.SetStyle(dvbTriple);
    Border.SetColor(clBlue);
    Border.Draw(Rect(20, 15, 40, 25), Bitmap.Canvas());
    // Triple adds one more line a further two pixels out: row 11 at the top and column 44 on the
    // right.
    EXPECT_EQ(At(30, 11), clBlue);
    EXPECT_EQ(At(44, 20), clBlue);
    EXPECT_EQ(At(30, 10), clWhite);
}

TEST_F(BorderDrawing, ThickLinesKeepTheirGap)
{
    struct Case {
        TDVBorderStyle style;
        std::vector<int32_t> topColumn;    // rows 10..16 at x = 30: 1 = red
        std::vector<int32_t> bottomColumn; // rows 24..30
    };
    // A 1 marks a red pixel. The rectangle edges are at rows 15 and 25, so for ThickOutside the
    // top reads a two-pixel line at 12 and 13, a gap at 14 and a one-pixel line at 15.
    for (const Case& c :
         std::initializer_list<Case>{{dvbThickOutside, {0, 0, 1, 1, 0, 1, 0}, {0, 1, 0, 1, 1, 0, 0}},
                                     {dvbThickInside, {0, 0, 1, 0, 1, 1, 0}, {1, 1, 0, 1, 0, 0, 0}}}) {
        // Repainting white keeps the first case's lines from showing up in the second case's
        // columns.
        Bitmap.Canvas().Brush().SetColor(clWhite);
        Bitmap.Canvas().FillRect(Rect(0, 0, 60, 40));
        Border.SetStyle(c.style);
        Border.Draw(Rect(20, 15, 40, 25), Bitmap.Canvas());
        std::vector<int32_t> top, bottom;
        for (int32_t y = 10; y <= 16; ++y)
            top.push_back(At(30, y) == clRed);
        for (int32_t y = 24; y <= 30; ++y)
            bottom.push_back(At(30, y) == clRed);
        EXPECT_EQ(top, c.topColumn) << c.style;
        EXPECT_EQ(bottom, c.bottomColumn) << c.style;
    }
}

TEST_F(BorderDrawing, PrintingScalesOffsetsAndSteps)
{
    Border.SetStyle(dvbDouble);
    Border.BorderOffsets()->SetAll(2);
    TDVScreenAndDevice printer{96, 96, 192, 192};
    // The printer mapping passes from 96 to 192 pixels per inch, so distances double when drawing.
    Border.Draw(Rect(20, 20, 40, 30), Bitmap.Canvas(), &printer);
    // Offsets 2 and the step of 2 become 4 each on a device of twice the resolution.
    EXPECT_EQ(At(30, 16), clRed);
    EXPECT_EQ(At(30, 12), clRed);
    EXPECT_EQ(At(30, 18), clWhite);
    EXPECT_EQ(At(30, 20), clWhite);
}

TEST_F(BorderDrawing, BackgroundFillsIncludingRightAndBottom)
{
    TDVBackgroundRect background;
    background.Draw(Rect(10, 10, 20, 20), Bitmap.Canvas());
    EXPECT_EQ(At(15, 15), clWhite); // clNone draws nothing

    background.SetColor(clLime);
    background.BorderOffsets()->SetAll(3);
    TRect r = Rect(10, 10, 20, 20);
    // PrepareDraw grows the rectangle by the offsets on every side, so 10 becomes 7 and 20 becomes
    // 23.
    background.PrepareDraw(r);
    EXPECT_EQ(r.Left, 7);
    EXPECT_EQ(r.Bottom, 23);
    background.Draw(r, Bitmap.Canvas());
    EXPECT_EQ(At(7, 7), clLime);
    // The fill covers the right and bottom coordinates as well (23, 23) but stops before 24.
    EXPECT_EQ(At(23, 23), clLime);
    EXPECT_EQ(At(24, 23), clWhite);
    EXPECT_EQ(At(6, 15), clWhite);
}

TEST_F(BorderDrawing, SheetDrawsParagraphBackgrounds)
{
    TDVStyle sheet(nullptr);
    sheet.ParaStyles()->Items(1)->Background()->SetColor(clNavy);
    // Paragraph style 1 now has a navy background, and the fill reaches the corner (5, 5) of the
    // given rectangle.
    sheet.DrawParaBack(Bitmap.Canvas(), 1, Rect(0, 0, 5, 5));
    EXPECT_EQ(At(5, 5), clNavy);
    // Style 0 has no background colour set, so its area stays white.
    sheet.DrawParaBack(Bitmap.Canvas(), 0, Rect(10, 10, 15, 15));
    EXPECT_EQ(At(12, 12), clWhite);
}

TEST(ParaInfo, ExtraLineSpacing)
{
    struct Case {
        TDVLineSpacingType type;
        int32_t spacing;
        bool extra;
    };
    TParaInfos paras;
    TParaInfo& para = *paras.Add();
    // With percent spacing only values above 100 count as extra, so 80 and 100 do not. With space
    // between, any positive value counts.
    for (auto [type, spacing, extra] : std::initializer_list<Case>{{dvlsPercent, 100, false},
                                                                   {dvlsPercent, 101, true},
                                                                   {dvlsPercent, 80, false},
                                                                   {dvlsSpaceBetween, 0, false},
                                                                   {dvlsSpaceBetween, 1, true}}) {
        para.SetLineSpacingType(type);
        para.SetLineSpacing(spacing);
        EXPECT_EQ(para.ExtraLineSpacing(), extra) << type << " " << spacing;
    }
}

TEST(ParaInfo, BorderAndBackgroundAreCopiedNotShared)
{
    TParaInfos paras;
    TParaInfo& para = *paras.Add();
    TDVBorder border;
    border.SetStyle(dvbDouble);
    border.BorderOffsets()->SetLeft(4);
    // SetBorder copies the given border, so changing the local border afterwards leaves the
    // paragraph's border unchanged.
    para.SetBorder(&border);
    border.SetStyle(dvbTriple);
    EXPECT_EQ(para.Border()->Style(), dvbDouble);
    EXPECT_EQ(para.Border()->BorderOffsets()->Left(), 4);
    EXPECT_NE(para.Border(), &border);

    TParaInfo& copy = *paras.Add();
    // Assign gives copy its own border object, so widening para's border afterwards does not reach
    // copy.
    copy.Assign(&para);
    para.Border()->SetWidth(5);
    EXPECT_EQ(copy.Border()->Width(), 1);
    EXPECT_EQ(copy.Border()->Style(), dvbDouble);
}

TEST(ParaInfo, OnlyChangedSidesAreStreamed)
{
    TParaInfos paras;
    TParaInfo& para = *paras.Add();
    para.Border()->BorderOffsets()->SetLeft(1);
    para.Border()->VisibleBorders()->SetTop(false);
    // The written bytes hold only the properties changed from their defaults, so untouched
    // offsets, sides, the background and FirstIndent do not appear by name.
    const std::string bytes = Written(paras);
    EXPECT_NE(bytes.find("Border.BorderOffsets.Left"), std::string::npos);
    EXPECT_EQ(bytes.find("BorderOffsets.Top"), std::string::npos);
    EXPECT_EQ(bytes.find("BorderOffsets.Right"), std::string::npos);
    EXPECT_NE(bytes.find("Border.VisibleBorders.Top"), std::string::npos);
    EXPECT_EQ(bytes.find("VisibleBorders.Left"), std::string::npos);
    EXPECT_EQ(bytes.find("Background"), std::string::npos);
    EXPECT_EQ(bytes.find("FirstIndent"), std::string::npos);

    TMemoryStream stream;
    stream.WriteString(bytes);
    stream.SetPosition(0);
    TParaInfos copy;
    // Reading back yields one style that equals the original. Top stays hidden, and Left, which
    // was never written, keeps its default of visible.
    ReadCollection(stream, &copy);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_TRUE(copy.Items(0)->SameAs(para, false));
    EXPECT_FALSE(copy.Items(0)->Border()->VisibleBorders()->Top());
    EXPECT_TRUE(copy.Items(0)->Border()->VisibleBorders()->Left());
}
