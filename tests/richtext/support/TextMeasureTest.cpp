/*
 * Checks text measurement and drawing under fixed metrics. Widths, fit counts, cumulative extents
 * and bidirectional character positions are checked on a bare canvas, and drawing a character
 * range is checked on a bitmap. Text passed with dvioUnicode is first converted to two-byte units
 * by W.
 */
#include "richtext/support/TextMeasure.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMetrics.h"
#include "richtext/support/UnicodeText.h"

namespace {

// Every character 5 pixels wide: the fixed-metrics font with a character height of 10.
class TextMeasure : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so the fixed metrics are already active when the
    // height is set.
    void SetUp() override { Canvas.Font().SetHeight(-10); }

    // Declared before Canvas, so it is constructed first and destroyed last.
    TFixedMetricsScope Fixed;
    TCanvas Canvas;
};

std::string W(std::u16string_view text)
{
    return Utf16ToBytes(text);
}

// A white bitmap drawn on with a yellow brush and black text.
struct TPaper {
    // The background is filled white before the brush turns yellow, so yellow pixels can only come
    // from the text's rectangle fill.
    TPaper() : Bitmap(40, 20)
    {
        TCanvas& canvas = Bitmap.Canvas();
        canvas.Brush().SetColor(clWhite);
        canvas.FillRect(Rect(0, 0, 40, 20));
        canvas.Brush().SetColor(clYellow);
        canvas.Font().SetColor(clBlack);
        canvas.Font().SetHeight(-10);
    }
    TFixedMetricsScope Fixed;
    TBitmap Bitmap;
};

} // namespace

TEST_F(TextMeasure, Width)
{
    // Three characters at 5 pixels give 15, whether they are bytes or two-byte units.
    EXPECT_EQ(GetTextWidth("abc", Canvas, 0), 15);
    EXPECT_EQ(GetTextWidth(W(u"\u010D\u00E1p"), Canvas, dvioUnicode), 15);
    EXPECT_EQ(GetTextWidth("", Canvas, 0), 0);
}

TEST_F(TextMeasure, Fit)
{
    struct Case {
        std::string text;
        TDVItemOptions options;
        int32_t maxExtent, fit;
        std::vector<int32_t> dx;
    };
    // The fit counts characters whose right edge is within maxExtent: 12 allows edges 5 and 10 but
    // not 15, while 15 allows three. dx holds the edges of all characters, and the preset 99 shows
    // the vector is replaced.
    for (const auto& [text, options, maxExtent, fit, dx] : std::initializer_list<Case>{
             {"abcd", 0, 12, 2, {5, 10, 15, 20}},
             {"abcd", 0, 100, 4, {5, 10, 15, 20}},
             {"abcd", 0, 0, 0, {5, 10, 15, 20}},
             {W(u"abcd"), dvioUnicode, 15, 3, {5, 10, 15, 20}},
             {"", 0, 100, 0, {}},
             {"", dvioUnicode, 100, 0, {}},
         }) {
        std::vector<int32_t> got{99};
        EXPECT_EQ(MeasureTextFit(Canvas, text, maxExtent, options, &got), fit) << text << " " << maxExtent;
        EXPECT_EQ(got, dx) << text << " " << maxExtent;
        // A null dx is accepted and gives the same count.
        EXPECT_EQ(MeasureTextFit(Canvas, text, maxExtent, options, nullptr), fit);
    }
    std::vector<int32_t> dx;
    // Arguments are canvas, text, character count, maxExtent, options and dx; only the first count
    // characters are measured, and a count past the end is cut to the text length.
    EXPECT_EQ(MeasureTextFitCount(Canvas, "abcdef", 3, 100, 0, &dx), 3);
    EXPECT_EQ(dx, (std::vector<int32_t>{5, 10, 15}));
    EXPECT_EQ(MeasureTextFitCount(Canvas, W(u"abcdef"), 4, 12, dvioUnicode, nullptr), 2);
    EXPECT_EQ(MeasureTextFitCount(Canvas, "ab", 10, 100, 0, nullptr), 2);
}

TEST_F(TextMeasure, FitByPrefixesWithoutTheWideRoutines)
{
    // With the wide routines off, the fit is found by measuring prefixes, so dx stops at the
    // characters that fit; DetectWideApi restores the global flag for later tests.
    WideApiAvailable = false;
    std::vector<int32_t> dx;
    EXPECT_EQ(MeasureTextFit(Canvas, W(u"abcd"), 12, dvioUnicode, &dx), 2);
    EXPECT_EQ(dx, (std::vector<int32_t>{5, 10}));
    EXPECT_EQ(MeasureTextFit(Canvas, W(u"abcd"), 50, dvioUnicode, &dx), 4);
    DetectWideApi();
}

TEST_F(TextMeasure, BiDiCharPositions)
{
    struct Case {
        std::u16string text;
        std::vector<int32_t> positions;
    };
    for (const auto& [text, positions] : std::initializer_list<Case>{
             {u"abc", {0, 6, 11, 16}},
             {u"\u05D0\u05D1\u05D2", {15, 10, 5, 0}}, // right to left: mirrored
             {u"a\u05D0\u05D1b", {0, 6, 10, 5, 21}},  // a, then the Hebrew pair reversed, then b
             {u"", {0}},
         }) {
        std::vector<int32_t> got;
        ASSERT_TRUE(GetBiDiCharPositions(Canvas, W(text), got, dvioUnicode));
        EXPECT_EQ(got, positions) << Utf16ToUtf8(text);
        // One position per character plus a final one, in each case.
        EXPECT_EQ(got.size(), text.size() + 1);
    }
    std::vector<int32_t> got;
    ASSERT_TRUE(GetBiDiCharPositions(Canvas, "ab", got, 0));
    EXPECT_EQ(got, (std::vector<int32_t>{0, 6, 11}));
}

TEST(DrawBiDiTextPart, DrawsOnlyTheRange)
{
    TPaper paper;
    TCanvas& canvas = paper.Bitmap.Canvas();
    // Only character 2, 'b' in the cell at x 5..9, is drawn, together with its background
    // rectangle.
    ASSERT_TRUE(DrawBiDiTextPart(0, 0, 20, 0, 2, 2, canvas, "abc"));
    canvas.Release();
    EXPECT_EQ(paper.Bitmap.Pixel(2, 5), clWhite);   // "a" is not drawn
    EXPECT_EQ(paper.Bitmap.Pixel(6, 5), clBlack);   // "b" is
    EXPECT_EQ(paper.Bitmap.Pixel(9, 15), clYellow); // its rectangle is filled
    EXPECT_EQ(paper.Bitmap.Pixel(11, 5), clWhite);  // "c" is not
}

TEST(DrawBiDiTextPart, RightToLeftRangeIsFoundVisually)
{
    TPaper paper;
    TCanvas& canvas = paper.Bitmap.Canvas();
    // The first logical character of a right-to-left text is the rightmost.
    ASSERT_TRUE(DrawBiDiTextPart(10, 0, 20, dvioUnicode, 1, 1, canvas, W(u"\u05D0\u05D1\u05D2")));
    canvas.Release();
    EXPECT_EQ(paper.Bitmap.Pixel(21, 5), clBlack);
    EXPECT_EQ(paper.Bitmap.Pixel(24, 15), clYellow);
    EXPECT_EQ(paper.Bitmap.Pixel(12, 5), clWhite);
    EXPECT_EQ(paper.Bitmap.Pixel(16, 5), clWhite);
    // With a false condition the call reports false.
    EXPECT_FALSE(DrawBiDiTextPartIf(false, 10, 0, 20, dvioUnicode, 1, 3, canvas, W(u"\u05D0")));
}
