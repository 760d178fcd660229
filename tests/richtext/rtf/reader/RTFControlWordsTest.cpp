/*
 * Checks the reader's control-word table against its lookup functions. RTFKeywords must be in
 * ordinal order and hold a fixed count of words of each kind. FindRTFKeyword must find every
 * record with the same fields, must match whole words exactly and must respect case. Selected
 * words are checked for their kind, index, default value, default flag and group. FindRTFSymbol
 * must return the very record that the one-character word lookup returns.
 */
#include "richtext/rtf/reader/RTFControlWords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(RTFControlWords, AreSortedOrdinallyAndCountedByKind)
{
    const auto words = RTFKeywords();
    // EXPECT_LE compares neighbours byte by byte, so an uppercase letter sorts before any
    // lowercase one.
    for (size_t i = 1; i < words.size(); ++i)
        EXPECT_LE(words[i - 1].Keyword, words[i].Keyword) << i;

    // The reader's control-word table: 305 words, plus the section end that real documents need, the
    // special characters of the format as Unicode characters (the no-break space and hyphen, the
    // optional hyphen, the bullet, three spaces, two direction marks and four zero-width
    // characters), the paragraph's box, the two picture goal sizes, the
    // protection of text, pictures in "shppict" and "nonshppict", raised and lowered text ("up",
    // "dn"), footnote marks ("chftn"), the kinds of tab stops ("tqc", "tqr", "tqdec") and shapes (six
    // destinations, four words of their place).
    std::map<TDVRTFKeywordKind, int> counts;
    for (const TDVRTFKeyword& word : words)
        ++counts[word.Kind];
    // The kind counts add up to the total: 9 + 19 + 60 + 250 + 3 = 341. The first terms of each
    // kind, 8 + 6 + 52 + 239, make up the 305 base words.
    EXPECT_EQ(words.size(), 341u);
    EXPECT_EQ(counts[TDVRTFKeywordKind::rtfkChar], 8 + 1);
    EXPECT_EQ(counts[TDVRTFKeywordKind::rtfkUnicodeChar], 6 + 1 + 12);
    EXPECT_EQ(counts[TDVRTFKeywordKind::rtfkDestination], 52 + 2 + 6);
    EXPECT_EQ(counts[TDVRTFKeywordKind::rtfkProperty], 239 + 6 + 4 + 1);
    EXPECT_EQ(counts[TDVRTFKeywordKind::rtfkSpecial], 3);
}

TEST(RTFControlWords, EveryRecordIsFoundWithItsOwnValues)
{
    for (const TDVRTFKeyword& word : RTFKeywords()) {
        // The fields are compared one by one, not the pointer itself.
        const TDVRTFKeyword* found = FindRTFKeyword(word.Keyword);
        ASSERT_NE(found, nullptr) << word.Keyword;
        EXPECT_EQ(found->Keyword, word.Keyword);
        EXPECT_EQ(found->Kind, word.Kind) << word.Keyword;
        EXPECT_EQ(found->Index, word.Index) << word.Keyword;
        EXPECT_EQ(found->DefValue, word.DefValue) << word.Keyword;
    }
}

TEST(RTFControlWords, LookupIsExactAndCaseSensitive)
{
    struct Case {
        const char* word;
        bool known;
    };
    // "pa" and "pardx" show that neither a prefix nor an extension of a word matches, and the
    // empty word is never found. "'" and "\\" are one-character control symbols found by the same
    // lookup.
    for (auto [word, known] : std::initializer_list<Case>{{"b", true},
                                                          {"B", false},
                                                          {"trwWidth", true},
                                                          {"trwwidth", false},
                                                          {"", false},
                                                          {"par", true},
                                                          {"pa", false},
                                                          {"pard", true},
                                                          {"pardx", false},
                                                          {"'", true},
                                                          {"zzzz", false},
                                                          {"\\", true}})
        EXPECT_EQ(FindRTFKeyword(word) != nullptr, known) << word;
}

TEST(RTFControlWords, CarryTheirKindIndexAndGroup)
{
    struct Case {
        const char* word;
        TDVRTFKeywordKind kind;
        int32_t index;
        int32_t defValue;
        uint8_t useDefault;
        int32_t group;
    };
    using K = TDVRTFKeywordKind;
    // For Unicode characters, Index and DefValue can differ, as with "bullet" and "rquote", so
    // both are checked. Among these rows UseDefault is set only for "box", "sbkcol" and "clbrdrb".
    for (const Case& c : std::initializer_list<Case>{
             {"par", K::rtfkChar, 10, 0, 0, rtfgOther},
             {"~", K::rtfkUnicodeChar, 0xA0, 0xA0, 0, rtfgOther},
             {"bullet", K::rtfkUnicodeChar, 0x95, 0x2022, 0, rtfgOther},
             {"_", K::rtfkUnicodeChar, '-', 0x2011, 0, rtfgOther},
             {"box", K::rtfkProperty, rtfpBorderSide, 4, 1, rtfgPara},
             {"rquote", K::rtfkUnicodeChar, 39, 8217, 0, rtfgOther},
             {"fldinst", K::rtfkDestination, rtfdnFieldInst, 0, 0, rtfgOther},
             {"b", K::rtfkProperty, rtfpBold, 1, 0, rtfgChar},
             {"sbkcol", K::rtfkProperty, rtfpSectionBreak, 1, 1, rtfgOther},
             {"fs", K::rtfkProperty, rtfpFontSize, 24, 0, rtfgChar},
             {"fcharset", K::rtfkProperty, rtfpFontCharset, 0, 0, rtfgChar},
             {"ls", K::rtfkProperty, rtfpListOverride, 1, 0, rtfgPara},
             {"clbrdrb", K::rtfkProperty, rtfpCellBorderSide, 3, 1, rtfgPara},
             {"bin", K::rtfkSpecial, rtfsBin, 0, 0, rtfgOther},
         }) {
        const TDVRTFKeyword* found = FindRTFKeyword(c.word);
        ASSERT_NE(found, nullptr) << c.word;
        EXPECT_EQ(found->Kind, c.kind) << c.word;
        EXPECT_EQ(found->Index, c.index) << c.word;
        EXPECT_EQ(found->DefValue, c.defValue) << c.word;
        EXPECT_EQ(found->UseDefault, c.useDefault) << c.word;
        EXPECT_EQ(found->Group, c.group) << c.word;
    }
}

TEST(RTFControlWords, SymbolLookupAgreesWithWordLookup)
{
    // Every byte value is tried, NUL and high bytes included. The view has length 1, so NUL is a
    // one-character key, not the empty word. Both lookups must return the same record pointer, or
    // both null.
    for (int c = 0; c < 256; ++c) {
        const char symbol = static_cast<char>(c);
        EXPECT_EQ(FindRTFSymbol(symbol), FindRTFKeyword(std::string_view(&symbol, 1))) << c;
    }
}
