/*
 * Covers TColor conversions. ColorToRGB resolves system colours, which have the high bit set,
 * through a fixed table and passes plain RGB values, clNone and clDefault through unchanged.
 * ColorToString and StringToColor map colours to names both ways, falling back to a "$" hex form.
 * After RegisterGraphicsObjects the same names, and the charset names, serve as identifier tables
 * for streaming.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"

TEST(Color, SystemColoursComeFromTheFixedTable)
{
    struct Case {
        TColor Color;
        TColor Rgb;
    };
    // 0x800000FF has the system bit but no table entry, and it resolves to black (0) rather than
    // failing.
    for (const auto& c : std::initializer_list<Case>{
             {clWindow, 0xFFFFFF},
             {clWindowText, 0x000000},
             {clBtnFace, 0xC0C0C0},
             {clBtnShadow, 0x808080},
             {clBtnHighlight, 0xFFFFFF},
             {clHighlight, 0x800000},
             {clHighlightText, 0xFFFFFF},
             {clGrayText, 0x808080},
             {cl3DDkShadow, 0x000000},
             {cl3DLight, 0xDFDFDF},
             {clInfoBk, 0xE1FFFF},
             {clMenuBar, 0xC0C0C0},
             {static_cast<TColor>(0x800000FF), 0x000000}, // no such entry
             {clTeal, clTeal},
             {0x123456, 0x123456},
             {clNone, clNone},
             {clDefault, clDefault},
         })
        EXPECT_EQ(ColorToRGB(c.Color), c.Rgb) << std::hex << c.Color;
    // clBtnFace is table index 15 with the high bit: 0x80000000 | 0x0F.
    EXPECT_EQ(static_cast<uint32_t>(clBtnFace), 0x8000000Fu);
    EXPECT_EQ(clNone, 0x1FFFFFFF);
}

TEST(Color, NamesBothWays)
{
    struct Case {
        TColor Color;
        const char* Text;
    };
    // clLtGray prints as "clSilver", and reading "clSilver" gives clLtGray back, so the two are
    // the same value. A value without a name prints as "$" and eight hex digits, even with the
    // system bit set, and reads back.
    for (const auto& c : std::initializer_list<Case>{
             {clTeal, "clTeal"},
             {clWindow, "clWindow"},
             {clBtnFace, "clBtnFace"},
             {clNone, "clNone"},
             {clDefault, "clDefault"},
             {cl3DDkShadow, "cl3DDkShadow"},
             {clLtGray, "clSilver"},
             {0x123456, "$00123456"},
             {static_cast<TColor>(0x80000063), "$80000063"},
         }) {
        EXPECT_EQ(ColorToString(c.Color), c.Text);
        EXPECT_EQ(StringToColor(c.Text), c.Color) << c.Text;
    }
    // Name lookup ignores case. Decimal text is read as a number: 255 equals clRed, and
    // -2147483633 is the signed reading of 0x8000000F, which is clBtnFace.
    EXPECT_EQ(StringToColor("CLWINDOW"), clWindow);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(StringToColor("-2147483633"), clBtnFace);
    EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
    EXPECT_THROW(StringToColor(""), EConvertError);

    std::vector<std::string> names;
    // The callback runs once per name: 52 calls, from clBlack to clWindowText.
    GetColorValues([&](const std::string& name) { names.push_back(name); });
    ASSERT_EQ(names.size(), 52u);
    EXPECT_EQ(names.front(), "clBlack");
    EXPECT_EQ(names.back(), "clWindowText");
}

TEST(Color, NamesAreAnIdentifierTableForStreams)
{
    RegisterGraphicsObjects();
    int32_t value = 0;
    ASSERT_TRUE(IdentToInt("TColor", "clBtnFace", value));
    EXPECT_EQ(value, clBtnFace);
    std::string ident;
    ASSERT_TRUE(IntToIdent("TColor", clTeal, ident));
    EXPECT_EQ(ident, "clTeal");
    // Unlike ColorToString, IntToIdent has no hex fallback, so an unnamed RGB value gives false.
    EXPECT_FALSE(IntToIdent("TColor", 0x123456, ident));
    ASSERT_TRUE(IdentToInt("TFontCharset", "EASTEUROPE_CHARSET", value));
    // The charset table is looked up the same way; EASTEUROPE_CHARSET is 238.
    EXPECT_EQ(value, 238);
}
