/*
 * Checks the line-break helpers: the class of each character, the verdict for a pair of classes,
 * and the search for a break position. FindLineBreak takes two-byte text and an index, and returns
 * the number of characters before the last allowed break below that index, or 0 when there is
 * none.
 */
#include "richtext/support/LineBreak.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/base/CodePage.h"

TEST(LineBreakClass, TellingRows)
{
    struct Case {
        char16_t ch;
        TDVLineBreakClass cls;
    };
    // Rows include edge cases: a lone surrogate, line feed and a Thai consonant all fall under
    // lbAL, while a Thai vowel mark is lbCM.
    for (auto [ch, cls] : std::initializer_list<Case>{
             {u'\t', lbBA},
             {u'|', lbBA},
             {u'\u00AD', lbBA},
             {u'!', lbEX},
             {u'?', lbEX},
             {u'"', lbQU},
             {u'\'', lbQU},
             {u'\u00AB', lbQU},
             {u'\u00BB', lbQU},
             {u'$', lbPR},
             {u'+', lbPR},
             {u'\\', lbPR},
             {u'\u00A3', lbPR},
             {u'\u00A4', lbPR},
             {u'\u00A5', lbPR},
             {u'\u00B1', lbPR},
             {u'%', lbPO},
             {u'\u00A2', lbPO},
             {u'\u00B0', lbPO},
             {u'(', lbOP},
             {u'[', lbOP},
             {u'{', lbOP},
             {u')', lbCL},
             {u']', lbCL},
             {u'}', lbCL},
             {u',', lbIS},
             {u'.', lbIS},
             {u':', lbIS},
             {u';', lbIS},
             {u'-', lbHY},
             {u'/', lbSY},
             {u'0', lbNU},
             {u'9', lbNU},
             {u'\u0660', lbNU},
             {u'\u0966', lbNU},
             {u'\u00A0', lbGL},
             {u'\u00B4', lbBB},
             {u'\u02C8', lbBB},
             {u'\u02CC', lbBB},
             {u'\u4E00', lbID},
             {u'\uAC00', lbID},
             {u'\u3042', lbID},
             {u'\u30A2', lbID},
             {u'\uF900', lbID},
             {u'\u3041', lbNS},
             {u'\u30A1', lbNS},
             {u'\u0301', lbCM},
             {u'\u093F', lbCM},
             {u'\uFE00', lbCM},
             {u'\u200B', lbZW},
             {u'a', lbAL},
             {u'\u010D', lbAL},
             {u'\u2014', lbB2},
             {u'\u2024', lbIN},
             {char16_t(0xD800), lbAL},
             {u'\u0E01', lbAL},
             {u'\u0E31', lbCM},
             {u'\n', lbAL},
         })
        EXPECT_EQ(GetLineBreakClass(ch), cls) << std::hex << int(ch);
}

TEST(LineBreakPair, PairVerdicts)
{
    // Arguments are the classes before and after the gap. Two letters may break only where blanks
    // separate them; nothing breaks after OP.
    EXPECT_EQ(LineBreakPair(lbAL, lbAL), lbBreakAfterSpaces);
    EXPECT_EQ(LineBreakPair(lbAL, lbOP), lbBreak);
    EXPECT_EQ(LineBreakPair(lbOP, lbAL), lbNoBreak);
    // A zero-width space allows a break before any class, even a closing one.
    EXPECT_EQ(LineBreakPair(lbZW, lbCL), lbBreak);
    EXPECT_EQ(LineBreakPair(lbB2, lbB2), lbNoBreak);
    EXPECT_EQ(LineBreakPair(lbOP, lbCM), lbBreakAfterSpaces);
}

TEST(FindLineBreak, Cases)
{
    struct Case {
        std::u16string text;
        int32_t index;
        int32_t result;
    };
    for (const auto& [text, index, result] : std::initializer_list<Case>{
             {u"ab(cd", 5, 2},        // c-d and (-c hold together, b-( may break
             {u"ab cd", 5, 3},        // the break moves on over the blank
             {u"ab  cd", 6, 4},       // over every blank before the index
             {u"ab cd", 3, 3},        // a blank at the index is the break
             {u"abcd", 4, 0},         // one word: nowhere
             {u"a-bc", 4, 2},         // after the hyphen
             {u"a (b", 4, 2},         // OP before AL never breaks; before the blank it may
             {u"\u4E00\u4E01", 2, 1}, // ideographs break anywhere
             {u"x 100 %", 7, 6},      // NU before PO only with blanks between
             {u"100%", 4, 0},
             {u"abc", 0, 0},
             {u"abc", 4, 0},
         })
        EXPECT_EQ(FindLineBreak(Utf16ToBytes(text), index), result) << Utf16ToUtf8(text) << " " << index;
}
