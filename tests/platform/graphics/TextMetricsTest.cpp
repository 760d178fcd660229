/*
 * Tests text measurement on canvases under two backends. The fixed backend is active while a
 * TFixedMetricsScope lives and derives every value from the font height, so exact numbers can be
 * checked. The Qt backend measures real fonts, so only relations that hold for any font are
 * checked there. The tests cover cell and character heights, extents with character extra, how
 * many characters fit a width, bidirectional placement, face mapping, code pages and the lines of
 * underline and strike-out.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/Canvas.h"

TEST(FixedMetrics, MetricsFollowTheFontHeight)
{
    // The scope turns the fixed backend on for this test only. Ending the scope turns it off
    // again, as the backend-switching test checks.
    TFixedMetricsScope fixed;
    struct Case {
        int32_t Height, Width;
        int32_t Cell, Ascent, Descent, Internal, External, Advance;
    };
    // A negative height is the character height and a positive one the whole cell, so -10 and 12
    // give the same row. The cell is ascent plus descent, 10 + 2 = 12. The internal leading is the
    // cell less the character height, 12 - 10 = 2, or 80 - 67 = 13. Height 0 takes a default size.
    // A nonzero width, 7 in the last row, becomes the advance in place of the 5 derived from the
    // height.
    for (const auto& c : std::initializer_list<Case>{
             {-10, 0, 12, 10, 2, 2, 1, 5},
             {12, 0, 12, 10, 2, 2, 1, 5},
             {0, 0, 15, 12, 3, 2, 1, 6},
             {-11, 0, 13, 11, 2, 2, 1, 5},
             {-1, 0, 1, 1, 0, 0, 0, 1},
             {-67, 0, 80, 64, 16, 13, 6, 33},
             {-10, 7, 12, 10, 2, 2, 1, 7},
         }) {
        TCanvas canvas;
        TLogFont font = canvas.Font().LogFont();
        font.lfHeight = c.Height;
        font.lfWidth = c.Width;
        canvas.Font().SetLogFont(font);
        TTextMetric tm;
        ASSERT_TRUE(canvas.GetTextMetrics(tm));
        EXPECT_EQ(tm.tmHeight, c.Cell) << c.Height;
        EXPECT_EQ(tm.tmAscent, c.Ascent) << c.Height;
        EXPECT_EQ(tm.tmDescent, c.Descent) << c.Height;
        EXPECT_EQ(tm.tmInternalLeading, c.Internal) << c.Height;
        EXPECT_EQ(tm.tmExternalLeading, c.External) << c.Height;
        EXPECT_EQ(tm.tmAveCharWidth, c.Advance) << c.Height;
        EXPECT_EQ(tm.tmMaxCharWidth, c.Advance) << c.Height;
        // Every character has the same fixed advance, so four characters at height -10 measure 4 ×
        // 5 = 20 wide and one cell high.
        EXPECT_EQ(canvas.TextExtent("abcd"), (TSize{4 * c.Advance, c.Cell})) << c.Height;
    }
}

TEST(FixedMetrics, ExtentsAddUpWithCharacterExtra)
{
    TFixedMetricsScope fixed;
    TCanvas canvas;
    canvas.Font().SetHeight(-10);
    // Empty text has no width but still has the cell height.
    EXPECT_EQ(canvas.TextExtent(""), (TSize{0, 12}));
    EXPECT_EQ(canvas.TextExtent(" "), (TSize{5, 12}));
    // The accented letters take one advance each like plain ones, 6 × 5 = 30.
    EXPECT_EQ(canvas.TextExtent(u"Příliš"), (TSize{30, 12}));
    canvas.SetTextCharacterExtra(3);
    // The extra follows every character, the last one included, so "abc" is 3 × (5 + 3) = 24, and
    // split pieces add up to the width of the whole.
    EXPECT_EQ(canvas.TextWidth("abc"), 24);
    EXPECT_EQ(canvas.TextWidth("abc") + canvas.TextWidth("de"), canvas.TextWidth("abcde"));
    // A surrogate pair is one character.
    EXPECT_EQ(canvas.TextWidth(u"a\U0001F600"), 16);
}

TEST(FixedMetrics, FitCountsWholeCharactersAndGivesPartialExtents)
{
    TFixedMetricsScope fixed;
    TCanvas canvas;
    canvas.Font().SetHeight(-10);
    canvas.SetTextCharacterExtra(1);
    struct Case {
        int32_t MaxExtent;
        int32_t Fit;
    };
    // Each character takes 5 + 1 = 6, so the partial extents are 6, 12, 18, 24, 30. The fit counts
    // those not above MaxExtent: 17 holds two and 18 holds three, while a limit of zero or less
    // fits none.
    for (const auto& c :
         std::initializer_list<Case>{{-1, 0}, {0, 0}, {5, 0}, {6, 1}, {17, 2}, {18, 3}, {1000, 5}}) {
        // Starting at -7 shows that the call writes the fit even when the answer is zero.
        int32_t fit = -7;
        std::vector<int32_t> dx;
        const TSize size = canvas.GetTextExtentExPoint(std::u16string_view(u"abcde"), c.MaxExtent, &fit, &dx);
        EXPECT_EQ(fit, c.Fit) << c.MaxExtent;
        // The returned size is always that of the whole string, whatever the limit.
        EXPECT_EQ(size, (TSize{30, 12}));
        EXPECT_EQ(dx, (std::vector<int32_t>{6, 12, 18, 24, 30}));
    }
    int32_t fit = -7;
    // A null extents pointer is accepted, and empty text fits zero characters.
    EXPECT_EQ(canvas.GetTextExtentExPoint("", 100, &fit, nullptr), (TSize{0, 12}));
    EXPECT_EQ(fit, 0);
}

TEST(FixedMetrics, SwitchingBackendsReachesCanvasesThatMeasuredBefore)
{
    TCanvas canvas;
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-40);
    int32_t fixedWidth = 0;
    {
        TFixedMetricsScope fixed;
        fixedWidth = canvas.TextWidth("iiii");
        // The fixed advance is half the character height, 40 / 2 = 20, so four characters give 80
        // whatever the face.
        EXPECT_EQ(fixedWidth, 80);
    }
    EXPECT_FALSE(FixedMetricsInUse());
    // The same canvas measures again after the scope has ended, so it must not keep the backend it
    // used inside.
    EXPECT_NE(canvas.TextWidth("iiii"), fixedWidth);
}

TEST(CharacterPlacement, GivesVisualOrderWidthsAndDirections)
{
    TFixedMetricsScope fixed;
    TCanvas canvas;
    canvas.Font().SetHeight(-10);
    struct Case {
        std::u16string Text;
        bool RtlReading;
        std::vector<int32_t> Order;
        std::vector<uint8_t> Class;
    };
    // Order gives each logical character its visual position, and Class is 1 for left-to-right and
    // 2 for right-to-left. In the mixed string the two Hebrew letters, logical 3 and 4, go to
    // visual 4 and 3. With right-to-left reading, the trailing space of "ab " takes the paragraph
    // direction, class 2, and moves to visual 0 on the left.
    for (const auto& c : std::initializer_list<Case>{
             {u"abc", false, {0, 1, 2}, {1, 1, 1}},
             {u"\u05D0\u05D1\u05D2", false, {2, 1, 0}, {2, 2, 2}},
             {u"ab \u05D0\u05D1 cd", false, {0, 1, 2, 4, 3, 5, 6, 7}, {1, 1, 1, 2, 2, 1, 1, 1}},
             {u"ab ", true, {1, 2, 0}, {1, 1, 2}},
             {u"", false, {}, {}},
         }) {
        canvas.SetTextAlign(c.RtlReading ? TA_RTLREADING : TA_LEFT);
        TCharacterPlacement placement;
        ASSERT_TRUE(canvas.GetCharacterPlacement(std::u16string_view(c.Text), placement));
        EXPECT_EQ(placement.Order, c.Order);
        EXPECT_EQ(placement.Class, c.Class);
        // At height -10 every character advances 5, so Dx is all fives and the width is 5 per
        // character.
        EXPECT_EQ(placement.Dx, std::vector<int32_t>(c.Text.size(), 5));
        EXPECT_EQ(placement.Width, static_cast<int32_t>(5 * c.Text.size()));
        EXPECT_EQ(placement.Height, 12);
    }
}

// The Qt backend: real fonts, so only what must hold for any font is checked, plus the mapping of
// the classic names onto the Liberation faces the project installs.
TEST(QtMetrics, ExtentsAreAdditive)
{
    // The fixed backend must be off here. A scope left active by an earlier test would let these
    // checks pass on fixed numbers.
    ASSERT_FALSE(FixedMetricsInUse());
    TCanvas canvas;
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "MS Sans Serif"}) {
        for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold, fsItalic}}) {
            canvas.Font().SetName(face);
            canvas.Font().SetStyle(style);
            canvas.Font().SetSize(11);
            // Pairs such as "AV" and "To" must measure as the sum of their single characters, so a
            // width never depends on its neighbours. Each byte of these 8-bit strings is measured
            // alone as a character of the font's code page.
            for (const char* text : {"ab", "AV", "To", "fi", "Wa.", "Příliš žluťoučký"}) {
                const std::string s = text;
                int32_t sum = 0;
                for (char c : s)
                    sum += canvas.TextWidth(std::string(1, c));
                EXPECT_EQ(canvas.TextWidth(s), sum) << face << " " << text;
            }
            canvas.SetTextCharacterExtra(2);
            // The sum still holds with character extra, because the extra is added once for each
            // character.
            EXPECT_EQ(canvas.TextWidth("ab"), canvas.TextWidth("a") + canvas.TextWidth("b")) << face;
            canvas.SetTextCharacterExtra(0);
        }
    }
}

TEST(QtMetrics, ClassicFacesMapToTheLiberationFaces)
{
    auto metricsOf = [](const char* face, int32_t height) {
        TCanvas canvas;
        canvas.Font().SetName(face);
        canvas.Font().SetHeight(height);
        TTextMetric tm;
        canvas.GetTextMetrics(tm);
        // Cell height, ascent, average width and the width of a sample word together tell faces
        // apart, as the Arial against Times New Roman check shows.
        return std::tuple(tm.tmHeight, tm.tmAscent, tm.tmAveCharWidth, canvas.TextWidth("Hamburgefonts"));
    };
    EXPECT_EQ(metricsOf("Arial", -20), metricsOf("Liberation Sans", -20));
    EXPECT_EQ(metricsOf("MS Sans Serif", -20), metricsOf("Liberation Sans", -20));
    EXPECT_EQ(metricsOf("Times New Roman", -20), metricsOf("Liberation Serif", -20));
    EXPECT_EQ(metricsOf("Courier New", -20), metricsOf("Liberation Mono", -20));
    // A face that is not there falls back to the sans face, not to the machine's choice.
    EXPECT_EQ(metricsOf("No Such Face 123", -20), metricsOf("Liberation Sans", -20));
    EXPECT_NE(metricsOf("Arial", -20), metricsOf("Times New Roman", -20));
}

TEST(QtMetrics, HeightsMeanCellOrCharacterHeight)
{
    TCanvas canvas;
    canvas.Font().SetName("Arial");
    TTextMetric tm;
    for (int32_t height : {-8, -13, -40, -100}) {
        canvas.Font().SetHeight(height);
        canvas.GetTextMetrics(tm);
        // A negative height asks for that character height, so the cell less its internal leading
        // equals -height, for example 40 for -40.
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << height;
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height) << height;
        EXPECT_GT(tm.tmAveCharWidth, 0) << height;
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << height;
        EXPECT_EQ(canvas.TextHeight(""), tm.tmHeight) << height;
    }
    // A positive height asks for the cell height, which is met within one pixel of rounding.
    for (int32_t height : {12, 40, 115}) {
        canvas.Font().SetHeight(height);
        canvas.GetTextMetrics(tm);
        EXPECT_NEAR(tm.tmHeight, height, 1) << height;
    }
    // Monospaced: every character the same advance.
    canvas.Font().SetName("Courier New");
    canvas.Font().SetHeight(-20);
    EXPECT_EQ(canvas.TextWidth("iiii"), canvas.TextWidth("MMMM"));
    TOutlineTextMetric otm;
    ASSERT_TRUE(canvas.GetOutlineTextMetrics(otm));
    // The underline lies below the baseline, so its position is negative.
    EXPECT_LT(otm.otmsUnderscorePosition, 0);
    EXPECT_GE(otm.otmsUnderscoreSize, 1);
}

TEST(QtMetrics, WidthScalesTheFontHorizontally)
{
    TCanvas canvas;
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-30);
    TTextMetric tm;
    canvas.GetTextMetrics(tm);
    const int32_t natural = canvas.TextWidth("abcdefghij");
    TLogFont font = canvas.Font().LogFont();
    // Setting lfWidth to twice the average advance should double the text width. A tolerance of 10
    // pixels covers rounding over ten characters.
    font.lfWidth = tm.tmAveCharWidth * 2;
    canvas.Font().SetLogFont(font);
    EXPECT_NEAR(canvas.TextWidth("abcdefghij"), 2 * natural, 10);
    canvas.GetTextMetrics(tm);
    // The metrics then report the requested width as the average advance.
    EXPECT_EQ(tm.tmAveCharWidth, font.lfWidth);
}

TEST(QtMetrics, EightBitTextIsReadInTheCharsetsCodePage)
{
    // 0xF8 is "ř" in code page 1250 (the default charset) and "ø" in 1252 (ANSI_CHARSET).
    TCanvas canvas;
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-40);
    EXPECT_EQ(canvas.TextWidth("\xF8"), canvas.TextWidth(u"ř"));
    canvas.Font().SetCharset(ANSI_CHARSET);
    EXPECT_EQ(canvas.TextWidth("\xF8"), canvas.TextWidth(u"ø"));
    // The two letters differ in width, so the two checks above really tell the code pages apart.
    EXPECT_NE(canvas.TextWidth(u"ø"), canvas.TextWidth(u"ř"));
}

TEST(QtMetrics, DrawsTextOnBitmaps)
{
    QImage image(100, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-20);
    canvas.Font().SetColor(clBlack);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(5, 5, "Hello");
    canvas.Release();
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    // More than 20 dark pixels shows that text was drawn, while the exact count depends on the
    // font.
    EXPECT_GT(dark, 20);
    // Nothing left of the start or right of the measured end.
    const int32_t end = 5 + canvas.TextWidth("Hello");
    for (int y = 0; y < 40; ++y) {
        // Column 3 is two pixels left of the start at x 5, and end + 2 is two pixels past the
        // measured width. Ink in either column would mean the drawing and the measurement
        // disagree.
        EXPECT_EQ(image.pixel(3, y), QColor(Qt::white).rgb());
        EXPECT_EQ(image.pixel(end + 2, y), QColor(Qt::white).rgb());
    }
}

// Underline and strike-out are lines of their own across the whole text: the underline in the rows
// below the baseline where the letters leave none, the strike-out across the letters' middle.
TEST(QtMetrics, UnderlineAndStrikeOutAreDrawnAcrossTheText)
{
    // The lambda draws "Hmm mmH" in black on white in the given style and counts dark pixels per
    // row. The blank in the middle is only covered by a line drawn across the whole text.
    const auto inkPerRow = [](TFontStyles Style) {
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        TCanvas canvas(&image);
        canvas.Font().SetName("Arial");
        canvas.Font().SetHeight(-20);
        canvas.Font().SetStyle(Style);
        canvas.Font().SetColor(clBlack);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextOut(5, 5, "Hmm mmH");
        canvas.Release();
        std::vector<int> rows(40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                rows[static_cast<size_t>(y)] += qGray(image.pixel(x, y)) < 128;
        return rows;
    };
    const std::vector<int> plain = inkPerRow({});
    const std::vector<int> underlined = inkPerRow({fsUnderline});
    const std::vector<int> struck = inkPerRow({fsStrikeOut});
    int underlineRows = 0, strikeRows = 0;
    for (size_t y = 0; y < plain.size(); ++y) {
        // The line runs under the blank too: longer than any row of plain ink below the baseline.
        underlineRows += plain[y] == 0 && underlined[y] > 50 ? 1 : 0;
        // The strike-out must add more than 20 dark pixels to a row, beyond what the plain letters
        // already put there.
        strikeRows += struck[y] > plain[y] + 20 ? 1 : 0;
    }
    EXPECT_GE(underlineRows, 1);
    EXPECT_GE(strikeRows, 1);
}
