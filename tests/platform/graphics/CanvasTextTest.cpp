#include <gtest/gtest.h>

#include <QImage>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/graphics/Canvas.h"

// Text drawn with the fixed-metrics backend. A font of height -10 has cells 12 pixels high (ascent
// 10, descent 2) and advances of 5 pixels; each visible character is a box 4 pixels wide from the
// baseline 8 pixels up.
namespace {

constexpr TColor Background = 0x336699;

class CanvasText : public ::testing::Test {
protected:
    CanvasText() : Image(120, 60, QImage::Format_RGB32), Canvas(&Image)
    {
        Image.fill(QColor(0x99, 0x66, 0x33));
        Canvas.Font().SetHeight(-10);
        Canvas.Font().SetColor(clBlack);
        Canvas.Brush().SetStyle(bsClear);
    }

    TColor At(int x, int y) { return Canvas.Pixel(x, y); }
    // The columns of row y that hold ink, as a string of '#' and '.' over [from, to).
    std::string Row(int y, int from, int to)
    {
        std::string row;
        for (int x = from; x < to; ++x)
            row += At(x, y) == clBlack ? '#' : '.';
        return row;
    }

    TFixedMetricsScope Fixed;
    QImage Image;
    TCanvas Canvas;
};

} // namespace

TEST_F(CanvasText, TextOutPlacesCellsFromTheTopLeftAndMovesThePen)
{
    Canvas.TextOut(10, 5, "ab c");
    // Baseline at 5 + 10; boxes cover rows 7..14.
    EXPECT_EQ(Row(10, 10, 31), "####.####......####..");
    EXPECT_EQ(At(10, 6), Background);
    EXPECT_EQ(At(10, 7), clBlack);
    EXPECT_EQ(At(10, 14), clBlack);
    EXPECT_EQ(At(10, 15), Background);
    EXPECT_EQ(Canvas.PenPos(), Point(30, 5));
}

TEST_F(CanvasText, OpaqueBrushFillsTheTextCell)
{
    Canvas.Brush().SetColor(clYellow);
    Canvas.TextOut(10, 5, "a ");
    EXPECT_EQ(At(10, 5), clYellow);  // the cell starts at the top
    EXPECT_EQ(At(19, 16), clYellow); // and is 12 high and 10 wide
    EXPECT_EQ(At(20, 10), Background);
    EXPECT_EQ(At(10, 17), Background);
    EXPECT_EQ(At(11, 10), clBlack);
}

TEST_F(CanvasText, AlignmentMovesTheReferencePoint)
{
    struct Case {
        uint32_t Align;
        int FirstInk; // x of the first box
        int InkRow;   // a row inside the boxes
    };
    for (const auto& c : std::initializer_list<Case>{
             {TA_LEFT | TA_TOP, 50, 15},
             {TA_RIGHT | TA_TOP, 40, 15},
             {TA_CENTER | TA_TOP, 45, 15},
             {TA_LEFT | TA_BASELINE, 50, 5},
             {TA_LEFT | TA_BOTTOM, 50, 3},
         }) {
        Image.fill(QColor(0x99, 0x66, 0x33));
        Canvas.SetTextAlign(c.Align);
        Canvas.TextOut(50, 10, "xx");
        EXPECT_EQ(At(c.FirstInk, c.InkRow), clBlack) << c.Align;
        EXPECT_EQ(At(c.FirstInk - 1, c.InkRow), Background) << c.Align;
        EXPECT_EQ(At(c.FirstInk + 9, c.InkRow), Background) << c.Align;
    }
}

TEST_F(CanvasText, ExtTextOutUsesTheAdvancesAndCharacterExtra)
{
    const int32_t dx[] = {8, 6, 5};
    Canvas.ExtTextOut(0, 0, 0, nullptr, std::u16string_view(u"abc"), dx);
    EXPECT_EQ(Row(8, 0, 20), "####....####..####..");

    Image.fill(QColor(0x99, 0x66, 0x33));
    Canvas.SetTextCharacterExtra(2);
    Canvas.TextOut(0, 20, "abc");
    EXPECT_EQ(Row(28, 0, 22), "####...####...####....");
    EXPECT_EQ(Canvas.PenPos(), Point(21, 20));

    // The extra is added to given advances too.
    Image.fill(QColor(0x99, 0x66, 0x33));
    Canvas.ExtTextOut(0, 40, 0, nullptr, std::u16string_view(u"abc"), dx);
    EXPECT_EQ(Row(48, 0, 24), "####......####....####..");
}

TEST_F(CanvasText, ClippedAndOpaqueOptions)
{
    Canvas.Brush().SetColor(clYellow);
    const TRect r{12, 0, 22, 12};
    Canvas.ExtTextOut(0, 0, ETO_CLIPPED | ETO_OPAQUE, &r, "abcdef", nullptr);
    EXPECT_EQ(At(12, 0), clYellow);
    EXPECT_EQ(At(21, 11), clYellow);
    EXPECT_EQ(Row(8, 0, 24), "............##.####.##..");
    // Without the clip the text runs on.
    Image.fill(QColor(0x99, 0x66, 0x33));
    Canvas.Brush().SetStyle(bsClear);
    Canvas.ExtTextOut(0, 0, ETO_OPAQUE, &r, "abcdef", nullptr);
    EXPECT_EQ(At(26, 8), clBlack);
}

TEST_F(CanvasText, TextRectClipsToItsRectangle)
{
    Canvas.TextRect({0, 0, 7, 20}, 0, 0, "ab");
    EXPECT_EQ(Row(8, 0, 10), "####.##...");
}

TEST_F(CanvasText, RightToLeftReadingReordersTheText)
{
    // "ab " laid out right to left puts the trailing blank on the left.
    Canvas.TextOut(0, 0, "ab ");
    EXPECT_EQ(Row(8, 0, 15), "####.####......");
    Image.fill(QColor(0x99, 0x66, 0x33));
    Canvas.SetTextAlign(TA_RTLREADING);
    Canvas.TextOut(0, 0, "ab ");
    EXPECT_EQ(Row(8, 0, 15), ".....####.####.");
    // ETO_RTLREADING does the same for one call.
    Image.fill(QColor(0x99, 0x66, 0x33));
    Canvas.SetTextAlign(TA_LEFT);
    Canvas.ExtTextOut(0, 0, ETO_RTLREADING, nullptr, "ab ", nullptr);
    EXPECT_EQ(Row(8, 0, 15), ".....####.####.");
}

TEST_F(CanvasText, DrawTextCalculatesItsRectangle)
{
    struct Case {
        const char* Text;
        uint32_t Format;
        int Width; // the rectangle starts 60 wide
        TRect Expected;
        int Height;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"abc", DT_SINGLELINE, 60, {0, 0, 15, 12}, 12},
             {"abc\r\nde", 0, 60, {0, 0, 15, 24}, 24},
             {"abc\nde\rf", 0, 60, {0, 0, 15, 36}, 36},
             {"abc\r\nde", DT_SINGLELINE, 60, {0, 0, 35, 12}, 12},
             {"aaa bbb ccc", DT_WORDBREAK, 40, {0, 0, 35, 24}, 24},
             {"aaa bbb ccc", DT_WORDBREAK, 20, {0, 0, 15, 36}, 36},
             {"aaaaaaaaaa b", DT_WORDBREAK, 20, {0, 0, 50, 24}, 24}, // a long word stays whole
             {"&File", DT_SINGLELINE, 60, {0, 0, 20, 12}, 12},
             {"&File", DT_SINGLELINE | DT_NOPREFIX, 60, {0, 0, 25, 12}, 12},
             {"a&&b", DT_SINGLELINE, 60, {0, 0, 15, 12}, 12},
             {"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 60, {0, 0, 45, 12}, 12},
             {"", DT_SINGLELINE, 60, {0, 0, 0, 12}, 12},
             {"", 0, 60, {0, 0, 0, 0}, 12},
         }) {
        TRect r{0, 0, c.Width, 100};
        const int height = Canvas.DrawText(c.Text, r, c.Format | DT_CALCRECT);
        EXPECT_EQ(r, c.Expected) << c.Text << " " << c.Format;
        EXPECT_EQ(height, c.Height) << c.Text << " " << c.Format;
    }
    EXPECT_EQ(Image.pixel(0, 0), QColor(0x99, 0x66, 0x33).rgb()); // calculating draws nothing
}

TEST_F(CanvasText, DrawTextAlignsWithinTheRectangle)
{
    struct Case {
        uint32_t Format;
        TPoint Ink;   // a pixel of the first box
        TPoint Blank; // the pixel just left of or above it
        int Returned;
    };
    // "ab" is 10 wide and 12 high in the rectangle (10, 10)-(70, 50).
    for (const auto& c : std::initializer_list<Case>{
             {DT_LEFT | DT_SINGLELINE, {10, 12}, {9, 12}, 12},
             {DT_CENTER | DT_SINGLELINE, {35, 12}, {34, 12}, 12},
             {DT_RIGHT | DT_SINGLELINE, {60, 12}, {59, 12}, 12},
             {DT_VCENTER | DT_SINGLELINE, {10, 26}, {10, 25}, 26},
             {DT_BOTTOM | DT_SINGLELINE, {10, 40}, {10, 39}, 40},
         }) {
        Image.fill(QColor(0x99, 0x66, 0x33));
        TRect r{10, 10, 70, 50};
        EXPECT_EQ(Canvas.DrawText("ab", r, c.Format), c.Returned) << c.Format;
        EXPECT_EQ(At(c.Ink.X, c.Ink.Y), clBlack) << c.Format;
        EXPECT_EQ(At(c.Blank.X, c.Blank.Y), Background) << c.Format;
    }
}

TEST_F(CanvasText, DrawTextUnderlinesTheMnemonicAndClips)
{
    TRect r{0, 0, 12, 30};
    Canvas.DrawText("a&bcdef", r, DT_SINGLELINE);
    // The underline of 'b' one pixel below the baseline, under the second cell only.
    EXPECT_EQ(Row(11, 0, 12), ".....#####..");
    // Clipped at the right edge of the rectangle.
    EXPECT_EQ(Row(8, 0, 16), "####.####.##....");
    Image.fill(QColor(0x99, 0x66, 0x33));
    Canvas.DrawText("a&bcdef", r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(At(13, 8), clBlack);
}

TEST_F(CanvasText, EightBitTextFollowsTheFontCharset)
{
    // Shift-JIS: two bytes make one character; extents and fits count bytes.
    if (!IsCodePageSupported(932))
        GTEST_SKIP() << "no converter for code page 932";
    Canvas.Font().SetCharset(SHIFTJIS_CHARSET);
    const std::string text = "\x82\xA0"
                             "A";
    int32_t fit = 0;
    std::vector<int32_t> dx;
    EXPECT_EQ(Canvas.GetTextExtentExPoint(text, 5, &fit, &dx).cx, 10);
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx, (std::vector<int32_t>{5, 5, 10}));
    Canvas.Font().SetCharset(DEFAULT_CHARSET);
    EXPECT_EQ(Canvas.TextWidth(text), 15);
}

TEST_F(CanvasText, EscapementTurnsTheLineAroundItsReferencePoint)
{
    Canvas.Font().SetEscapement(900);
    Canvas.TextOut(20, 40, "ab");
    // Upright, "a" would lie at x 20..23, rows 42..49; turned a quarter to the left it lies at
    // x 22..29, rows 37..40 with "b" above it.
    EXPECT_EQ(At(25, 38), clBlack);
    EXPECT_EQ(At(25, 33), clBlack);
    EXPECT_EQ(At(25, 35), Background);
    EXPECT_EQ(At(21, 38), Background);
    EXPECT_EQ(At(31, 38), Background);
    EXPECT_EQ(At(22, 45), Background);
}
