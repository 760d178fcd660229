/*
 * Checks the HTML and CSS helpers for colours, font sizes, escaping and font tags. OpenFontTags
 * and CloseFontTags must mirror each other: in full mode they write every attribute, and in
 * relative mode only the differences from a base font, closing in reverse order. The marker
 * routines always work relative to the base and ignore vertical shift.
 */
#include "richtext/support/HTMLUtils.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// The defaults make Font() the base used by most cases: Arial, 10 points, black, no styles and no
// shift.
TDVFontAttributes Font(TFontStyles style = {}, int32_t size = 10, TColor color = clBlack,
                       const char* name = "Arial", int32_t vshift = 0)
{
    TDVFontAttributes font;
    font.FontName = name;
    font.Size = size;
    font.Color = color;
    font.Style = style;
    font.VShift = vshift;
    return font;
}

} // namespace

TEST(ColorToHTMLColor, Cases)
{
    // 0x0000FF becomes #FF0000 because TColor keeps red in its low byte; clNone gives no text at
    // all.
    for (auto [color, html] : std::initializer_list<std::pair<TColor, const char*>>{
             {0x0000FF, "#FF0000"},
             {clNone, ""},
             {clWindowText, "#000000"},
             {RGB(0x12, 0xAB, 0x0C), "#12AB0C"},
             {clWindow, "#FFFFFF"}, // from the fixed table, whatever the desktop says
         })
        EXPECT_EQ(ColorToHTMLColor(color), html) << color;
}

TEST(PointSizeToHTMLSize, Steps)
{
    for (auto [size, html] : std::initializer_list<std::pair<int32_t, int32_t>>{
             {8, 1}, {9, 2}, {12, 3}, {14, 4}, {18, 5}, {24, 6}, {25, 7}, {0, 1}, {-5, 1}, {10, 2}, {15, 5}})
        EXPECT_EQ(PointSizeToHTMLSize(size), html) << size;
}

TEST(HTMLUtils, BackslashesAndEscapes)
{
    EXPECT_EQ(BackslashesToSlashes("a\\b\\c.png"), "a/b/c.png");
    // All five characters that could end or break an attribute are written as entities.
    EXPECT_EQ(HTMLAttributeText("A&B \"C\" <'D'>"), "A&amp;B &quot;C&quot; &lt;&#39;D&#39;&gt;");
    // Each CSS escape is a hex code followed by one space that ends it, so a real space after an
    // escape shows up as two spaces.
    EXPECT_EQ(CSSStringText("O'Neil \"x\" <\\&>"), "O\\27 Neil \\22 x\\22  \\3C \\5C \\26 \\3E ");
}

TEST(OpenFontTags, NotRelativeWritesEverything)
{
    const TDVFontAttributes base = Font();
    const TDVFontAttributes style = Font({fsBold, fsUnderline}, 12, clRed, "Times New Roman", -30);
    // Full mode writes size, colour and face even when they match the base; a negative shift opens
    // SUB and a positive one SUP, and closing reverses the order.
    EXPECT_EQ(OpenFontTags(style, base, false),
              "<FONT size=3 color=#FF0000 face=\"Times New Roman\"><B><U><SUB>");
    EXPECT_EQ(CloseFontTags(style, base, false), "</SUB></U></B></FONT>");
    const TDVFontAttributes plain = Font({}, 10, clBlack, "Arial", 5);
    EXPECT_EQ(OpenFontTags(plain, plain, false), "<FONT size=2 color=#000000 face=\"Arial\"><SUP>");
    EXPECT_EQ(CloseFontTags(plain, plain, false), "</SUP></FONT>");
}

TEST(OpenFontTags, RelativeWritesDifferences)
{
    struct Case {
        TDVFontAttributes style, base;
        const char* open;
        const char* close;
    };
    for (const auto& [style, base, open, close] : std::initializer_list<Case>{
             {Font({fsBold, fsItalic}), Font({fsBold}), "<I>", "</I>"},
             {Font({fsItalic}), Font({fsBold, fsUnderline}), "</U></B><I>", "</I><B><U>"},
             {Font({}, 10, clBlack, "ARIAL"), Font(), "", ""}, // names compare without case
             {Font({}, 14), Font(), "<FONT size=4>", "</FONT>"},
             {Font({}, 10, clBlue), Font(), "<FONT color=#0000FF>", "</FONT>"},
             {Font({fsStrikeOut}, 10, clBlack, "Courier"), Font(), "<FONT face=\"Courier\"><S>",
              "</S></FONT>"},
             {Font({}, 10, clNone), Font(), "", ""}, // no colour: nothing to write, nothing to close
             {Font({}, 10, clBlack, "Arial", 10), Font(), "<SUP>", "</SUP>"},
         }) {
        EXPECT_EQ(OpenFontTags(style, base, true), open);
        EXPECT_EQ(CloseFontTags(style, base, true), close);
    }
}

TEST(OpenFontTags, FaceNamesAreEscaped)
{
    const TDVFontAttributes style = Font({}, 10, clBlack, "x\" onmouseover=\"alert(1)");
    // The face goes through attribute escaping, so a quote in a font name cannot end the
    // attribute.
    EXPECT_EQ(OpenFontTags(style, Font(), true), "<FONT face=\"x&quot; onmouseover=&quot;alert(1)\">");
    EXPECT_EQ(MarkerFontToCSS(Font({}, 10, clBlack, "a';} body{x:'")),
              "font: 10pt 'a\\27 ;} body{x:\\27 '; color: #000000;");
}

TEST(MarkerFontTags, AlwaysRelativeWithoutShift)
{
    const TDVFontAttributes base = Font({fsBold});
    const TDVFontAttributes marker = Font({fsItalic}, 10, clBlack, "Symbol", -20);
    // Shift -20 writes no SUB, and the base's bold is closed because the marker does not have it.
    EXPECT_EQ(OpenMarkerFontTags(marker, base), "<FONT face=\"Symbol\"></B><I>");
    EXPECT_EQ(CloseMarkerFontTags(marker, base), "</I><B></FONT>");
    EXPECT_EQ(OpenMarkerFontTags(base, base), "");
    EXPECT_EQ(CloseMarkerFontTags(base, base), "");
}

TEST(MarkerFontToCSS, Cases)
{
    TDVFontAttributes tiny = Font({}, 0, clRed);
    tiny.Height = 7;
    // With a size of 0, tiny falls back to its Height in pixels, which gives 7px.
    for (const auto& [font, css] : std::initializer_list<std::pair<TDVFontAttributes, const char*>>{
             {Font(), "font: 10pt 'Arial'; color: #000000;"},
             {Font({fsBold, fsItalic}, 12, clBlue, "Times New Roman"),
              "font: bold italic 12pt 'Times New Roman'; color: #0000FF;"},
             {Font({fsUnderline}), "font: 10pt 'Arial'; text-decoration: underline; color: #000000;"},
             {Font({fsStrikeOut}), "font: 10pt 'Arial'; text-decoration: line-through; color: #000000;"},
             {Font({fsUnderline, fsStrikeOut}),
              "font: 10pt 'Arial'; text-decoration: underline line-through; color: #000000;"},
             {tiny, "font: 7px 'Arial'; color: #FF0000;"},
         })
        EXPECT_EQ(MarkerFontToCSS(font), css);
}
