/*
 * Tests the TDVStyle style sheet: its default colours and cursor, the six default text styles and
 * two paragraph styles, the fallback styles returned for out-of-range indices, hover sensitivity,
 * a write/read round trip of a filled sheet, and the drawing routines with the events that can
 * replace them. Each test builds its own sheet with no owner. ExpectSameSheets compares the text,
 * paragraph and list collections item by item after streaming. CountPixels counts one colour in a
 * bitmap rectangle for the checkpoint and page-break drawing tests.
 */
#include "richtext/core/DVStyle.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "platform/ui/Screen.h"
#include "tests/richtext/core/CollectionStreams.h"

namespace {

// Every text, paragraph and list style of Actual is equal to Expected's, names and base fields
// included.
void ExpectSameSheets(const TDVStyle& Expected, const TDVStyle& Actual)
{
    // The three collections are paired by position (0 text, 1 paragraph, 2 list), so the kind
    // number in a failure message names the collection.
    const TCustomDVInfos* expected[] = {Expected.TextStyles(), Expected.ParaStyles(), Expected.ListStyles()};
    const TCustomDVInfos* actual[] = {Actual.TextStyles(), Actual.ParaStyles(), Actual.ListStyles()};
    for (int kind = 0; kind < 3; ++kind) {
        // A count mismatch ends the helper here, so the item loop below never reads past the end
        // of the shorter collection.
        ASSERT_EQ(actual[kind]->Count(), expected[kind]->Count()) << kind;
        for (int32_t i = 0; i < expected[kind]->Count(); ++i) {
            const TCustomDVInfo& e = *expected[kind]->Infos(i);
            const TCustomDVInfo& a = *actual[kind]->Infos(i);
            // The name, the base style number and the Standard flag get their own checks below.
            EXPECT_TRUE(a.SameAs(e, false)) << kind << " " << i;
            EXPECT_EQ(a.StyleName(), e.StyleName()) << kind << " " << i;
            EXPECT_EQ(a.BaseStyleNo(), e.BaseStyleNo()) << kind << " " << i;
            EXPECT_EQ(a.Standard(), e.Standard()) << kind << " " << i;
        }
    }
}

} // namespace

TEST(DVStyle, SheetDefaults)
{
    // With a null owner, the values checked are the ones the constructor sets.
    TDVStyle sheet(nullptr);
    EXPECT_EQ(sheet.SpacesInTab(), 8);
    EXPECT_EQ(sheet.JumpCursor(), crJump);
    EXPECT_FALSE(sheet.FullRedraw());
    EXPECT_TRUE(sheet.UseSound());
    EXPECT_EQ(sheet.Color(), clWindow);
    EXPECT_EQ(sheet.HoverColor(), clNone);
    EXPECT_EQ(sheet.SelColor(), clHighlight);
    EXPECT_EQ(sheet.SelTextColor(), clHighlightText);
    EXPECT_EQ(sheet.InactiveSelColor(), clHighlight);
    EXPECT_EQ(sheet.InactiveSelTextColor(), clHighlightText);
    EXPECT_EQ(sheet.CheckpointColor(), clGreen);
    EXPECT_EQ(sheet.CheckpointEvColor(), clLime);
    EXPECT_EQ(sheet.PageBreakColor(), clBtnShadow);
    EXPECT_EQ(sheet.SoftPageBreakColor(), clBtnFace);
    EXPECT_EQ(sheet.DefUnicodeStyle(), -1);
    EXPECT_EQ(sheet.DefCodePage(), 0);
    EXPECT_EQ(sheet.ListStyles()->Count(), 0);
    EXPECT_EQ(sheet.TextStyles()->PixelsPerInch(), 0);
    // The hypertext cursor is known to the screen.
    EXPECT_NE(Screen->Cursors(crJump), Screen->Cursors(crDefault));
}

TEST(DVStyle, InvalidPictureIsMadeOnFirstUse)
{
    TDVStyle sheet(nullptr);
    TMemoryStream stream;
    // The sheet is written straight after construction, before anything has asked for the picture.
    WriteComponent(stream, &sheet);
    // A fresh sheet stores no InvalidPicture property, yet reading it below yields a graphic with
    // a width, so the picture is made when it is first asked for.
    EXPECT_EQ(stream.Bytes().find("InvalidPicture"), std::string::npos);
    ASSERT_NE(sheet.InvalidPicture()->Graphic(), nullptr);
    EXPECT_GT(sheet.InvalidPicture()->Width(), 0);
}

TEST(DVStyle, DefaultTextStyles)
{
    TDVStyle sheet(nullptr);
    struct Case {
        const char* name;
        TFontStyles style;
        TColor color;
        bool jump;
    };
    // The cases are in collection order, and index walks the collection in step with them.
    const std::initializer_list<Case> cases{
        {"Normal text", {}, clWindowText, false}, {"Heading", {fsBold}, clBlue, false},
        {"Subheading", {fsBold}, clNavy, false},  {"Keywords", {fsItalic}, clMaroon, false},
        {"Jump 1", {fsUnderline}, clGreen, true}, {"Jump 2", {fsUnderline}, clGreen, true}};
    // This stops the test on a wrong count, so Items(index) in the loop stays within 0..5.
    ASSERT_EQ(sheet.TextStyles()->Count(), 6);
    int32_t index = 0;
    for (const Case& c : cases) {
        const TFontInfo& style = *sheet.TextStyles()->Items(index++);
        EXPECT_EQ(style.StyleName(), c.name);
        EXPECT_EQ(style.Style(), c.style) << c.name;
        EXPECT_EQ(style.Color(), c.color) << c.name;
        EXPECT_EQ(style.Jump(), c.jump) << c.name;
        EXPECT_EQ(style.JumpCursor(), crJump) << c.name;
        // These properties are the same in all six default styles.
        EXPECT_EQ(style.FontName(), "Arial");
        EXPECT_EQ(style.Size(), 10);
        EXPECT_EQ(style.Charset(), 1);
        EXPECT_EQ(style.BackColor(), clNone);
        EXPECT_EQ(style.NextStyleNo(), -1);
        EXPECT_EQ(style.BaseStyleNo(), -1);
        EXPECT_TRUE(style.Standard());
        EXPECT_EQ(style.CharScale(), 100);
        EXPECT_FALSE(style.Unicode());
    }
    // The sheet's names serve the DVF field routines.
    EXPECT_EQ(sheet.TextStyleCount(), 6);
    // Index 3 is the fourth entry of the cases, "Keywords".
    EXPECT_EQ(sheet.TextStyleName(3), "Keywords");
}

TEST(DVStyle, DefaultParaStyles)
{
    TDVStyle sheet(nullptr);
    ASSERT_EQ(sheet.ParaStyles()->Count(), 2);
    const TParaInfo& normal = *sheet.ParaStyles()->Items(0);
    const TParaInfo& centered = *sheet.ParaStyles()->Items(1);
    EXPECT_EQ(normal.StyleName(), "Paragraph Style");
    EXPECT_EQ(normal.Alignment(), dvaLeft);
    EXPECT_EQ(normal.LineSpacing(), 100);
    EXPECT_EQ(normal.LineSpacingType(), dvlsPercent);
    EXPECT_EQ(normal.NextParaNo(), -1);
    EXPECT_EQ(normal.Border()->Style(), dvbNone);
    EXPECT_EQ(normal.Background()->Color(), clNone);
    EXPECT_EQ(centered.StyleName(), "Centered");
    EXPECT_EQ(centered.Alignment(), dvaCenter);
    EXPECT_EQ(sheet.ParaStyleName(1), "Centered");
    TStringList names;
    // The list starts with one entry; the expected text below has only the two style names, so
    // AssignToStrings replaces the content rather than appending to it.
    names.Add("old");
    sheet.ParaStyles()->AssignToStrings(names);
    // Entries are joined with CRLF, and there is a separator after the last one as well.
    EXPECT_EQ(names.Text(), "Paragraph Style\r\nCentered\r\n");
}

TEST(DVStyle, OutOfRangeStylesAreLoudFallbacks)
{
    TDVStyle sheet(nullptr);
    // Changing style 0 before the first out-of-range lookup lets the font check below show that
    // the fallback is copied from the current style 0.
    sheet.TextStyles()->Items(0)->SetFontName("Courier New");
    // -1 is below the range, 6 is one past the last of the six defaults, and 1000 is far beyond
    // it.
    for (int32_t index : {-1, 6, 1000}) {
        const TFontInfo& text = *sheet.TextStyles()->Items(index);
        EXPECT_EQ(text.BackColor(), clRed) << index;
        EXPECT_EQ(text.Color(), clWhite) << index;
        EXPECT_EQ(text.FontName(), "Courier New") << index; // a copy of style 0
        const TParaInfo& para = *sheet.ParaStyles()->Items(index);
        EXPECT_EQ(para.SpaceBefore(), 1);
        EXPECT_EQ(para.SpaceAfter(), 1);
        EXPECT_EQ(para.LeftIndent(), 1);
        EXPECT_EQ(para.RightIndent(), 1);
        EXPECT_EQ(para.Border()->Style(), dvbSingle);
        EXPECT_EQ(para.Border()->Width(), 2);
        EXPECT_EQ(para.Border()->Color(), clRed);
        EXPECT_EQ(para.Border()->BorderOffsets()->Left(), 1);
        EXPECT_EQ(para.Border()->BorderOffsets()->Bottom(), 1);
    }
    // Built once, and never part of the collection.
    EXPECT_EQ(sheet.TextStyles()->Items(-1), sheet.TextStyles()->Items(6));
    // The counts are unchanged, so the lookups add nothing to the collections.
    EXPECT_EQ(sheet.TextStyles()->Count(), 6);
    EXPECT_EQ(sheet.ParaStyles()->Count(), 2);
}

TEST(DVStyle, FallbacksOfEmptyCollectionsStartFromTheDefaults)
{
    // These collections belong to no sheet and are empty, so there is no style 0 to copy. The
    // fallback then takes its font from the defaults (Arial) and still carries the red marks.
    TFontInfos texts;
    TParaInfos paras;
    EXPECT_EQ(texts.Items(0)->FontName(), "Arial");
    EXPECT_EQ(texts.Items(0)->BackColor(), clRed);
    EXPECT_EQ(paras.Items(0)->Border()->Color(), clRed);
}

TEST(DVStyle, HoverSensitivity)
{
    TDVStyle sheet(nullptr);
    // Style 4 ("Jump 1") has no hover colour of its own, and the sheet's hover colour is clNone by
    // default.
    EXPECT_FALSE(sheet.IsStyleHoverSensitive(4));
    sheet.TextStyles()->Items(4)->SetHoverBackColor(clYellow);
    EXPECT_TRUE(sheet.IsStyleHoverSensitive(4));
    EXPECT_FALSE(sheet.IsStyleHoverSensitive(5));
    // The sheet's hover colour counts for styles without their own.
    sheet.SetHoverColor(clRed);
    // Style 5 has no hover colour of its own, so the sheet's red makes it sensitive, and
    // GetHoverColor returns red until the style sets its own blue.
    EXPECT_TRUE(sheet.IsStyleHoverSensitive(5));
    EXPECT_EQ(sheet.GetHoverColor(5), clRed);
    sheet.TextStyles()->Items(5)->SetHoverColor(clBlue);
    EXPECT_EQ(sheet.GetHoverColor(5), clBlue);
    // The handler's answer overrides the colour-based result in both directions: style 0, with no
    // hover colour, becomes sensitive, and style 5, covered by the sheet's colour, does not.
    sheet.OnStyleHoverSensitive = [](TDVStyle*, int32_t StyleNo, bool& Sensitive) {
        Sensitive = StyleNo == 0;
    };
    EXPECT_TRUE(sheet.IsStyleHoverSensitive(0));
    EXPECT_FALSE(sheet.IsStyleHoverSensitive(5));
}

TEST(DVStyle, EmptyCollectionStreamsAsTwoBytes)
{
    TDVListInfos lists;
    // The explicit length 2 keeps the embedded zero byte in the expected string.
    EXPECT_EQ(Written(lists), std::string("\x0E\x00", 2));
}

TEST(DVStyle, SheetStreamsOutAndIn)
{
    // Nearly every property of each style kind is set away from its default, so the round trip
    // checks that each one is written and read back.
    TDVStyle sheet(nullptr);
    TFontInfo& text = *sheet.TextStyles()->Add();
    // The style name is a Windows-1250 literal with non-ASCII letters, so the test also checks
    // that such bytes survive the stream.
    text.SetStyleName("Zvýraznění"_cp1250);
    text.SetFontName("Times New Roman");
    text.SetSize(14);
    text.SetStyle({fsBold, fsStrikeOut});
    text.SetStyleEx({dvfsOverline, dvfsAllCaps});
    text.SetColor(clTeal);
    text.SetBackColor(clYellow);
    text.SetVShift(-30);
    text.SetCharset(EASTEUROPE_CHARSET);
    text.SetUnicode(true);
    text.SetProtection({dvprModifyProtect, dvprSticking});
    text.SetOptions({dvteoRTFCode});
    text.SetCharScale(80);
    text.SetCharSpacing(2);
    text.SetBiDiMode(dvbdRightToLeft);
    text.SetNextStyleNo(2);
    text.SetBaseStyleNo(0);
    text.SetStandard(false);

    // An empty name is a real change from the name a new style gets, so the stream has to carry
    // it.
    sheet.TextStyles()->Add()->SetStyleName(""); // differs from the new style's name

    TParaInfo& para = *sheet.ParaStyles()->Add();
    para.SetFirstIndent(-10);
    para.SetLeftIndent(20);
    para.SetSpaceAfter(4);
    para.SetLineSpacing(6);
    para.SetLineSpacingType(dvlsSpaceBetween);
    para.SetAlignment(dvaJustify);
    para.SetOptions({dvpaoReadOnly, dvpaoDoNotWantReturns});
    para.SetNextParaNo(1);
    para.Border()->SetStyle(dvbTriple);
    para.Border()->SetWidth(2);
    para.Border()->SetColor(clPurple);
    para.Border()->VisibleBorders()->SetLeft(false);
    para.Border()->BorderOffsets()->SetTop(3);
    para.Background()->SetColor(clSilver);
    para.Background()->BorderOffsets()->SetAll(2);

    TDVListInfo& list = *sheet.ListStyles()->Add();
    list.SetOneLevelPreview(true);
    TDVListLevel& numbered = *list.Levels()->Add();
    numbered.SetListType(dvlstUpperRoman);
    numbered.SetFormatString("%0:s.");
    numbered.SetStartFrom(3);
    numbered.SetOptions({dvloLegalStyleNumbering});
    numbered.Font()->SetName("Courier New");
    numbered.Font()->SetSize(12);
    TDVListLevel& bullet = *list.Levels()->Add();
    bullet.SetListType(dvlstUnicodeBullet);
    // The wide format string holds characters outside ASCII, which exercises the W form of the
    // format string.
    bullet.SetFormatStringW(u"\u2022\u00E9");
    bullet.SetMarkerAlignment(dvmaRight);
    bullet.SetMarkerIndent(5);
    TDVListLevel& picture = *list.Levels()->Add();
    picture.SetListType(dvlstPicture);
    // The 3×2 bitmap's width is checked after the read, which shows that the picture data itself
    // was streamed.
    TBitmap dot(3, 2);
    dot.Canvas().SetPixel(1, 1, clRed);
    picture.Picture()->SetGraphic(&dot);

    TMemoryStream stream;
    WriteComponent(stream, &sheet);
    stream.SetPosition(0);
    TDVStyle copy(nullptr);
    // ExpectSameSheets requires equal counts, so this extra list style shows that reading replaces
    // the collection rather than appending to it.
    copy.ListStyles()->Add(); // replaced by the read
    ReadComponent(stream, &copy);
    ExpectSameSheets(sheet, copy);
    // Items(2) is the picture level, the third one added.
    const TDVListLevel& readPicture = *copy.ListStyles()->Items(0)->Levels()->Items(2);
    ASSERT_TRUE(readPicture.HasPicture());
    EXPECT_EQ(readPicture.PictureIfAny()->Width(), 3);
}

TEST(DVStyle, DrawingEventsCanTakeOver)
{
    TFixedMetricsScope fixed;
    TDVStyle sheet(nullptr);
    TBitmap bitmap(40, 20);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 40, 20));
    int32_t calls = 0;
    // Each handler counts its call and clears DoDefault, so the sheet must skip its own work for
    // that call.
    sheet.OnApplyStyle = [&](TDVStyle*, TCanvas*, int32_t, bool& DoDefault) {
        ++calls;
        DoDefault = false;
    };
    sheet.OnApplyStyleColor = [&](TDVStyle*, TCanvas*, int32_t, TDVTextDrawStates, bool& DoDefault) {
        ++calls;
        DoDefault = false;
    };
    sheet.OnDrawParaBack = [&](TDVStyle*, TCanvas*, int32_t ParaNo, const TRect& R, bool& DoDefault) {
        ++calls;
        EXPECT_EQ(ParaNo, 1);
        EXPECT_EQ(R.Left, 2);
        DoDefault = false;
    };
    // The height is unchanged after ApplyStyle, so style 0's font was not applied.
    canvas.Font().SetHeight(-20);
    sheet.ApplyStyle(canvas, 0, dvbdUnspecified);
    EXPECT_EQ(canvas.Font().Height(), -20);
    // The colour stays lime after ApplyStyleColor, so the default colouring was skipped.
    canvas.Font().SetColor(clLime);
    sheet.ApplyStyleColor(canvas, 0, {});
    EXPECT_EQ(canvas.Font().Color(), clLime);
    // A black background on paragraph 1 would paint the rectangle black. The white pixel at (5,
    // 5), inside Rect(2, 2, 10, 10), shows that the default painting did not run.
    sheet.ParaStyles()->Items(1)->Background()->SetColor(clBlack);
    sheet.DrawParaBack(canvas, 1, Rect(2, 2, 10, 10));
    EXPECT_EQ(bitmap.Pixel(5, 5), clWhite);
    // 3 means each of the three handlers ran exactly once.
    EXPECT_EQ(calls, 3);
}

namespace {

// Counts the pixels of a colour in a rectangle of the bitmap.
int32_t CountPixels(const TBitmap& Bitmap, const TRect& Area, TColor Color)
{
    // The rectangle is half-open: Right and Bottom are excluded, and each match adds 1 to the
    // count.
    int32_t count = 0;
    for (int32_t y = Area.Top; y < Area.Bottom; ++y)
        for (int32_t x = Area.Left; x < Area.Right; ++x)
            count += Bitmap.Pixel(x, y) == Color;
    return count;
}

} // namespace

TEST(DVStyle, CheckpointIsACircleOnADottedLine)
{
    TDVStyle sheet(nullptr);
    struct Case {
        int32_t itemNo;
        bool raiseEvent;
        TColor color;
        bool circle;
    };
    // Item 0 without the event is drawn in CheckpointColor (green) with a circle, item 3 with
    // raiseEvent uses CheckpointEvColor (lime), and item -1 draws only the line.
    for (auto [itemNo, raiseEvent, color, circle] : std::initializer_list<Case>{
             {0, false, clGreen, true}, {3, true, clLime, true}, {-1, false, clGreen, false}}) {
        TBitmap bitmap(60, 20);
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect(Rect(0, 0, 60, 20));
        // The checkpoint is drawn at x = 20, y = 10 on a white 60×20 bitmap.
        sheet.DrawCheckpoint(bitmap.Canvas(), 20, 10, itemNo, 0, raiseEvent, nullptr);
        // The circle around (20, 10), outside the line's row.
        const int32_t ring = CountPixels(bitmap, Rect(17, 7, 23, 10), color) +
                             CountPixels(bitmap, Rect(17, 11, 23, 13), color);
        EXPECT_EQ(ring > 0, circle) << itemNo;
        // The line across the whole width at y = 10, dotted.
        const int32_t dots = CountPixels(bitmap, Rect(0, 10, 60, 11), color);
        // The line is dotted: between 11 and 49 of its 60 pixels are set, so it is neither blank
        // nor solid.
        EXPECT_GT(dots, 10) << itemNo;
        EXPECT_LT(dots, 50) << itemNo;
        // Rows 14–19 lie below the circle and must stay untouched.
        EXPECT_EQ(CountPixels(bitmap, Rect(0, 14, 60, 20), color), 0) << itemNo;
    }
}

TEST(DVStyle, PageBreakIsALineWithACorner)
{
    TDVStyle sheet(nullptr);
    struct Case {
        TDVPageBreakType type;
        int32_t xShift;
        TColor color;
    };
    for (auto [type, xShift, color] : std::initializer_list<Case>{
             {dvpbPageBreak, 0, ColorToRGB(clBtnShadow)}, {dvpbSoftPageBreak, 10, ColorToRGB(clBtnFace)}}) {
        TBitmap bitmap(100, 30);
        bitmap.Canvas().Brush().SetColor(clBlack);
        bitmap.Canvas().FillRect(Rect(0, 0, 100, 30));
        sheet.DrawPageBreak(bitmap.Canvas(), 10, xShift, type, nullptr);
        // The line ends 8 pixels short of the right edge, less the shift: 100 − 0 − 8 = 92 for the
        // hard break and 100 − 10 − 8 = 82 for the soft one.
        const int32_t corner = 100 - xShift - 8;
        EXPECT_EQ(bitmap.Pixel(0, 10), color) << type;
        EXPECT_EQ(bitmap.Pixel(corner - 1, 10), color) << type;
        EXPECT_EQ(bitmap.Pixel(corner + 4, 10), clBlack) << type;
        // The line is one pixel thick, so row 11 keeps the black background.
        EXPECT_EQ(bitmap.Pixel(50, 11), clBlack) << type;
        // The triangle below the line's end, filled with the window colour.
        EXPECT_EQ(bitmap.Pixel(corner + 2, 16), ColorToRGB(clWindow)) << type;
        EXPECT_EQ(bitmap.Pixel(corner - 2, 16), clBlack) << type;
    }
}
