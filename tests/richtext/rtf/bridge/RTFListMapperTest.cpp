/*
 * Tests the RTF list helpers: RTFLevelFormat turns a level's text into a format string with a
 * placeholder for each level number. SymbolFontBullet maps a private-use character in the Symbol
 * or Wingdings font to an 8-bit bullet, or to -1 when there is none.
 */
#include "richtext/rtf/bridge/RTFListMapper.h"

#include <gtest/gtest.h>

TEST(RTFListMapper, LevelTextsBecomeFormatStrings)
{
    struct Case {
        std::string text;
        bool firstPlain;
        const char* format;
    };
    // When firstPlain is set, the first level's number is a bare %s, otherwise %0:s. A literal %
    // is doubled, so "\x02\x00%" gives "%s%%".
    for (const auto& c : std::initializer_list<Case>{
             {std::string("\x02\x00.;", 4), true, "%s."},
             {std::string("\x02\x00.;", 4), false, "%0:s."},
             {std::string("\x04\x00.\x01.", 5), true, "%s.%1:s."},
             {std::string("\x02\x00%", 3), true, "%s%%"},
             // The length byte is gone and the ";" too, only when still there.
             {std::string("\x01-"), true, "-"},
             {std::string(""), true, ""},
         })
        EXPECT_EQ(RTFLevelFormat(c.text, c.firstPlain), c.format);
}

// A level without numbers ("levelnfc255") shows none of its own, but the rest of its text.
TEST(RTFListMapper, ALevelWithoutNumbersDropsItsOwnPlaceholders)
{
    // The third argument names the level without numbers, so its own placeholder is dropped while
    // the others stay: level 1's is dropped from "%0:s.%1:s)".
    EXPECT_EQ(RTFLevelFormat(std::string("\x04\x00.\x01)", 5), false, 1), "%0:s.)");
    EXPECT_EQ(RTFLevelFormat(std::string("\x02\x00:", 3), false, 0), ":");
}

TEST(RTFListMapper, SymbolAndWingdingsPrivateCharactersAreEightBitBullets)
{
    struct Case {
        std::u16string text;
        const char* font;
        int32_t bullet;
    };
    // Per these cases, the font name is matched without regard to case, and only a single
    // private-use character can become a bullet. 0xFF becomes a bullet in Wingdings but not in
    // Symbol, and 0xF020 becomes none.
    for (const auto& c : std::initializer_list<Case>{{u"\xF0B7", "Symbol", 0xB7},
                                                     {u"\xF0B7", "symbol", 0xB7},
                                                     {u"\xF0FF", "Symbol", -1},
                                                     {u"\xF0FF", "Wingdings", 0xFF},
                                                     {u"\xF020", "Symbol", -1},
                                                     {u"\xF0B7", "Arial", -1},
                                                     {u"\xF0B7\xF0B7", "Symbol", -1},
                                                     {u"\x2022", "Symbol", -1}})
        EXPECT_EQ(SymbolFontBullet(c.text, c.font), c.bullet) << c.font;
}
