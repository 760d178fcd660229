/*
 * Checks how a TDVStyle sheet turns its text styles into canvas fonts and draws runs, and how
 * TFontInfo copies and reads itself. The StyleDrawing fixture holds a fixed-metrics scope, a sheet
 * of default styles and a white 120 by 40 bitmap. Drawing tests change style fields, call DrawRun
 * and then read single pixels, so each expected colour follows from the metrics in the fixture
 * comment. The tests expect default style 0 to be black Arial, style 1 to be bold and style 4 to
 * be green and underlined.
 */
#include "richtext/core/FontInfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Reader.h"
#include "richtext/core/DVStyle.h"

namespace {

// A white bitmap to draw runs on with the fixed-metrics fonts: Arial 10 at 96 dpi is a character
// height of 13, cells 15 high with the baseline 12 below the top, 6 pixels per character, glyph
// boxes 5 wide from 10 above the baseline to it.
class StyleDrawing : public ::testing::Test {
protected:
    // The whole bitmap is filled white first, so any pixel a test expects as clWhite is one that
    // drawing left alone.
    StyleDrawing() : Bitmap(120, 40)
    {
        Canvas().Brush().SetColor(clWhite);
        Canvas().FillRect(Rect(0, 0, 120, 40));
    }

    TCanvas& Canvas() { return Bitmap.Canvas(); }

    // Draws S in StyleNo with its left edge at 10 and its top at 5, Width 60, Height 15.
    void DrawRun(int32_t StyleNo, std::string_view S, TDVTextDrawStates DrawState = {},
                 int32_t SpaceBefore = 0)
    {
        // The font is applied before the colours, and both before DrawStyleText, which draws with
        // whatever the canvas holds. The rectangle covers x 10..69 and y 5..19, which puts the
        // baseline at 5 + 12 = 17; the 0 and 1 after the canvas are the item number and offset
        // that handlers receive.
        Sheet.ApplyStyle(Canvas(), StyleNo, dvbdUnspecified);
        Sheet.ApplyStyleColor(Canvas(), StyleNo, DrawState);
        Sheet.DrawStyleText(S, Canvas(), 0, 1, SpaceBefore, 10, 5, 60, 15, StyleNo, DrawState, nullptr);
    }

    // Declared first, so it is constructed before and destroyed after the sheet and bitmap that
    // measure and draw under it.
    TFixedMetricsScope Fixed;
    TDVStyle Sheet{nullptr};
    TBitmap Bitmap;
};

} // namespace

TEST_F(StyleDrawing, FontHeightFromPointSize)
{
    struct Case {
        int32_t pixelsPerInch, height;
    };
    for (auto [pixelsPerInch, height] :
         std::initializer_list<Case>{{0, -13}, {96, -13}, {192, -27}, {600, -83}}) {
        Sheet.TextStyles()->SetPixelsPerInch(pixelsPerInch);
        Sheet.ApplyStyle(Canvas(), 0, dvbdUnspecified);
        EXPECT_EQ(Canvas().Font().Height(), height) << pixelsPerInch;
        EXPECT_EQ(Canvas().Font().Name(), "Arial");
        EXPECT_EQ(Canvas().Font().Charset(), DEFAULT_CHARSET);
    }
    // Style 1 differs from style 0 by being bold.
    Sheet.ApplyStyle(Canvas(), 1, dvbdUnspecified);
    EXPECT_EQ(Canvas().Font().Style(), TFontStyles{fsBold});
}

TEST_F(StyleDrawing, CharScaleScalesTheAdvance)
{
    struct Case {
        int32_t charScale, width;
    };
    // Out-of-range scales are held to 1..1000 percent, never a zero or negative width.
    for (auto [charScale, width] : std::initializer_list<Case>{
             {100, 12}, {200, 24}, {50, 6}, {0, 2}, {-40, 2}, {5000, 120}, {100, 12}}) {
        // Each pass sets the scale and applies the style again. "ab" is 12 pixels at 100 percent,
        // so 200 gives 24 and 5000, held to 1000 percent, gives 120; 0 and -40 are held to 1
        // percent, which still leaves a pixel per character. The closing 100 case shows the width
        // returns to 12.
        Sheet.TextStyles()->Items(0)->SetCharScale(charScale);
        Sheet.ApplyStyle(Canvas(), 0, dvbdUnspecified);
        EXPECT_EQ(Canvas().TextWidth("ab"), width) << charScale;
        // Scaling changes only the width; the height stays -13 at every scale.
        EXPECT_EQ(Canvas().Font().Height(), -13) << charScale;
    }
}

TEST_F(StyleDrawing, TextDirectionAndCharacterSpacing)
{
    TFontInfo& style = *Sheet.TextStyles()->Items(0);
    style.SetCharSpacing(3);
    struct Case {
        TDVBiDiMode own, paragraph;
        int32_t extra;
        uint32_t align;
    };
    // Set beforehand so the first case can show that ApplyStyle leaves the alignment alone when
    // neither mode is given.
    Canvas().SetTextAlign(TA_BOTTOM);
    // The style's own direction wins over its paragraph's. A right-to-left result sets
    // TA_RTLREADING and drops the character spacing to 0; left-to-right sets TA_LEFT and keeps the
    // spacing of 3.
    for (auto [own, paragraph, extra, align] : std::initializer_list<Case>{
             {dvbdUnspecified, dvbdUnspecified, 3, TA_BOTTOM}, // alignment left as it was
             {dvbdUnspecified, dvbdLeftToRight, 3, TA_LEFT},
             {dvbdUnspecified, dvbdRightToLeft, 0, TA_RTLREADING},
             {dvbdLeftToRight, dvbdRightToLeft, 3, TA_LEFT},
             {dvbdRightToLeft, dvbdLeftToRight, 0, TA_RTLREADING}}) {
        style.SetBiDiMode(own);
        // The paragraph's direction is passed straight to ApplyStyle, not read from a paragraph
        // style.
        Sheet.ApplyStyle(Canvas(), 0, paragraph);
        EXPECT_EQ(Canvas().TextCharacterExtra(), extra) << own << " " << paragraph;
        EXPECT_EQ(Canvas().TextAlign(), align) << own << " " << paragraph;
    }
}

TEST_F(StyleDrawing, PlainRun)
{
    DrawRun(0, "ab");
    // Baseline at 17: glyphs from row 7 to 16, "a" at 10..14, "b" at 16..20.
    EXPECT_EQ(Bitmap.Pixel(12, 10), clBlack);
    // Column 15 is the one-pixel gap between the "a" box (10..14) and the "b" box (16..20).
    EXPECT_EQ(Bitmap.Pixel(15, 10), clWhite);
    EXPECT_EQ(Bitmap.Pixel(18, 16), clBlack);
    // Row 17 is the baseline, just under the glyph boxes.
    EXPECT_EQ(Bitmap.Pixel(18, 17), clWhite);
    // Column 23 lies past the end of "b".
    EXPECT_EQ(Bitmap.Pixel(23, 10), clWhite);
}

TEST_F(StyleDrawing, CharacterSpacingWidensEveryAdvance)
{
    Sheet.TextStyles()->Items(0)->SetCharSpacing(4);
    // With 4 extra pixels each advance is 6 + 4 = 10: "a" stays at 10..14, "b" moves to 20..24 and
    // "c" to 30..34.
    DrawRun(0, "abc");
    EXPECT_EQ(Bitmap.Pixel(12, 10), clBlack);
    EXPECT_EQ(Bitmap.Pixel(18, 10), clWhite); // "b" moved by 4
    EXPECT_EQ(Bitmap.Pixel(21, 10), clBlack);
    EXPECT_EQ(Bitmap.Pixel(31, 10), clBlack); // "c" at 30
    // The spacing is still set on the canvas after drawing.
    EXPECT_EQ(Canvas().TextCharacterExtra(), 4);
}

TEST_F(StyleDrawing, BackgroundAndLeadingSpace)
{
    Sheet.TextStyles()->Items(0)->SetBackColor(clYellow);
    // A back colour fills the whole run rectangle, x 10..69 and y 5..19, and the SpaceBefore of 6
    // moves the text from 10 to 16, so column 12 shows background and column 18 falls inside "a".
    DrawRun(0, "a", {}, 6);
    EXPECT_EQ(Bitmap.Pixel(11, 6), clYellow); // the leading space is part of the run
    // Column 68 is inside the rectangle, column 70 just past its right edge.
    EXPECT_EQ(Bitmap.Pixel(68, 18), clYellow);
    EXPECT_EQ(Bitmap.Pixel(70, 18), clWhite);
    EXPECT_EQ(Bitmap.Pixel(12, 10), clYellow);
    EXPECT_EQ(Bitmap.Pixel(18, 10), clBlack); // text after 6 pixels
}

TEST_F(StyleDrawing, SelectionColours)
{
    Sheet.SetSelColor(clBlue);
    Sheet.SetSelTextColor(clYellow);
    Sheet.SetInactiveSelColor(clGray);
    Sheet.SetInactiveSelTextColor(clNone);
    Sheet.TextStyles()->Items(0)->SetColor(clMaroon);
    // With the control focused the active selection colours apply; column 40 is past the text and
    // shows the selection background.
    DrawRun(0, "a", {dvtsSelected, dvtsControlFocused});
    EXPECT_EQ(Bitmap.Pixel(12, 10), clYellow);
    EXPECT_EQ(Bitmap.Pixel(40, 10), clBlue);
    // Without dvtsControlFocused the inactive selection colours apply.
    DrawRun(0, "a", {dvtsSelected});
    EXPECT_EQ(Bitmap.Pixel(12, 10), clMaroon); // an inactive text colour of clNone keeps the style's
    EXPECT_EQ(Bitmap.Pixel(40, 10), clGray);
}

TEST_F(StyleDrawing, HoverColours)
{
    TFontInfo& jump = *Sheet.TextStyles()->Items(4);
    jump.SetHoverBackColor(clAqua);
    Sheet.SetHoverColor(clRed);
    // Hover text colour is taken from the style's own hover colour, else the sheet's, else the
    // style's normal colour; the background comes from the style's hover back colour.
    DrawRun(4, "a", {dvtsHover});
    EXPECT_EQ(Bitmap.Pixel(12, 10), clRed); // the sheet's colour for a style without its own
    EXPECT_EQ(Bitmap.Pixel(40, 10), clAqua);
    jump.SetHoverColor(clPurple);
    DrawRun(4, "a", {dvtsHover});
    EXPECT_EQ(Bitmap.Pixel(12, 10), clPurple);
    Sheet.SetHoverColor(clNone);
    jump.SetHoverColor(clNone);
    DrawRun(4, "a", {dvtsHover});
    EXPECT_EQ(Bitmap.Pixel(12, 10), clGreen); // no hover colour at all: the style's own
}

TEST_F(StyleDrawing, UnderlineAcrossTheRun)
{
    DrawRun(4, "a", {}, 0);
    // The underscore lies 1 below the baseline (17), 1 thick, over the whole run width.
    EXPECT_EQ(Bitmap.Pixel(12, 18), clGreen);
    // "a" ends at 14, so column 60 shows the line follows the run's width, not the text's.
    EXPECT_EQ(Bitmap.Pixel(60, 18), clGreen);
    EXPECT_EQ(Bitmap.Pixel(12, 19), clWhite);
    EXPECT_EQ(Bitmap.Pixel(70, 18), clWhite);
    EXPECT_TRUE(Canvas().Font().Style().Contains(fsUnderline)); // the font is left as the style set it
}

TEST_F(StyleDrawing, OverlineAlongTheTop)
{
    Sheet.TextStyles()->Items(0)->SetStyleEx({dvfsOverline});
    DrawRun(0, "a");
    // Row 5 is the top of the run rectangle and column 30 is past the glyph, so the overline also
    // spans the run.
    EXPECT_EQ(Bitmap.Pixel(30, 5), clBlack);
    EXPECT_EQ(Bitmap.Pixel(30, 6), clWhite);
    EXPECT_EQ(Bitmap.Pixel(12, 18), clWhite); // no underline
}

TEST_F(StyleDrawing, AllCapsAndWhatHandlersSee)
{
    Sheet.TextStyles()->Items(0)->SetStyleEx({dvfsAllCaps});
    std::string seen;
    int32_t itemNo = 0;
    int32_t offset = 0;
    // The handler records what it is given and sets DoDefault to false, so the sheet draws nothing
    // itself.
    Sheet.OnDrawStyleText = [&](TDVStyle* Sender, const std::string& s, TCanvas*, int32_t, int32_t, int32_t,
                                int32_t, int32_t, int32_t, TDVTextDrawStates, bool& DoDefault) {
        seen = s;
        // The sheet reports the item number and offset given as the third and fourth arguments of
        // DrawStyleText below.
        itemNo = Sender->ItemNo();
        offset = Sender->OffsetInItem();
        DoDefault = false;
    };
    Sheet.DrawStyleText("žluťoučký kůň"_cp1250, Canvas(), 7, 3, 0, 10, 5, 60, 15, 0, {}, nullptr);
    // All caps reaches the handler already uppercased, accented code-page letters included.
    EXPECT_EQ(seen, "ŽLUŤOUČKÝ KŮŇ"_cp1250);
    EXPECT_EQ(itemNo, 7);
    EXPECT_EQ(offset, 3);
    EXPECT_EQ(Bitmap.Pixel(12, 10), clWhite); // the handler drew instead
}

TEST_F(StyleDrawing, UnicodeStyleDrawsTwoByteText)
{
    TFontInfo& style = *Sheet.TextStyles()->Items(0);
    style.SetUnicode(true);
    style.SetStyleEx({dvfsAllCaps});
    std::string seen;
    // This handler leaves DoDefault as it is, and the run is still drawn, as the black pixels
    // below show.
    Sheet.OnDrawStyleText = [&](TDVStyle*, const std::string& s, TCanvas*, int32_t, int32_t, int32_t, int32_t,
                                int32_t, int32_t, TDVTextDrawStates, bool&) { seen = s; };
    // A Unicode style takes its text as UTF-16 bytes, and all caps uppercases it character by
    // character.
    DrawRun(0, Utf16ToBytes(u"\u010Dx"));
    EXPECT_EQ(seen, Utf16ToBytes(u"\u010CX"));
    EXPECT_EQ(Bitmap.Pixel(12, 10), clBlack);
    EXPECT_EQ(Bitmap.Pixel(18, 10), clBlack); // two characters, not four bytes
    // Column 24 is past the second character, so nothing is drawn for the extra bytes.
    EXPECT_EQ(Bitmap.Pixel(24, 10), clWhite);
}

TEST_F(StyleDrawing, UnknownStyleDrawsRedAndWhite)
{
    // A negative and an unknown style number are both drawn as white text on red.
    DrawRun(-1, "a");
    EXPECT_EQ(Bitmap.Pixel(12, 10), clWhite);
    EXPECT_EQ(Bitmap.Pixel(40, 10), clRed);
    DrawRun(99, "a");
    EXPECT_EQ(Bitmap.Pixel(40, 10), clRed);
}

TEST(FontInfo, AssignsToAndFromFonts)
{
    TFontInfos styles;
    TFontInfo& style = *styles.Add();
    TFont font;
    font.SetName("Courier New");
    font.SetSize(12);
    font.SetColor(clNavy);
    font.SetStyle({fsItalic});
    font.SetCharset(EASTEUROPE_CHARSET);
    // Assign from a TFont copies its name, size, colour, style and charset into the text style.
    style.Assign(&font);
    EXPECT_EQ(style.FontName(), "Courier New");
    EXPECT_EQ(style.Size(), 12);
    EXPECT_EQ(style.Color(), clNavy);
    EXPECT_EQ(style.Style(), TFontStyles{fsItalic});
    EXPECT_EQ(style.Charset(), EASTEUROPE_CHARSET);

    TFont target;
    style.SetCharset(RUSSIAN_CHARSET);
    // The other way round the font takes the style's fields, including the charset changed after
    // the first copy.
    target.Assign(&style);
    EXPECT_EQ(target.Name(), "Courier New");
    EXPECT_EQ(target.Size(), 12);
    EXPECT_EQ(target.Charset(), RUSSIAN_CHARSET);
    // A Unicode style leaves the charset to the font.
    style.SetUnicode(true);
    style.SetCharset(GREEK_CHARSET);
    target.Assign(&style);
    EXPECT_EQ(target.Charset(), RUSSIAN_CHARSET);
}

TEST(FontInfo, AssignCopiesEveryField)
{
    TFontInfos styles;
    TFontInfo& source = *styles.Add();
    source.SetStyleName("Source");
    source.SetBaseStyleNo(2);
    source.SetStandard(false);
    source.SetJump(true);
    source.SetJumpCursor(-21);
    source.SetHoverColor(clRed);
    source.SetHoverBackColor(clBlue);
    source.SetProtection({dvprDeleteProtect});
    source.SetCharScale(150);
    source.SetNextStyleNo(4);
    TFontInfo& copy = *styles.Add();
    // Both styles live in one collection; Assign copies every field set above.
    copy.Assign(&source);
    EXPECT_TRUE(copy.EqualExcept(source, 0));
    EXPECT_EQ(copy.StyleName(), "Source");
    EXPECT_FALSE(copy.Standard());
    // A style of another kind cannot become a text style.
    TParaInfos paras;
    // A paragraph style is of another kind, so Assign throws EConvertError.
    EXPECT_THROW(copy.Assign(paras.Add()), EConvertError);
}

TEST(FontInfo, OldSymbolFlagBecomesProtection)
{
    // A collection of one text style carrying only "SingleSymbols" = True.
    std::string bytes("\x0E\x01", 2);
    bytes += "\x0DSingleSymbols";
    bytes += "\x09";
    bytes += std::string("\x00\x00", 2);
    TMemoryStream stream;
    stream.WriteString(bytes);
    // Rewound so ReadCollection starts at the first byte written.
    stream.SetPosition(0);
    TFontInfos styles;
    ReadCollection(stream, &styles);
    ASSERT_EQ(styles.Count(), 1);
    // The old flag is read as two protection options.
    EXPECT_EQ(styles.Items(0)->Protection(), (TDVProtectOptions{dvprStyleProtect, dvprDoNotAutoSwitch}));
}
