/*
 * Checks the small helpers: tab replacement in narrow and two-byte text, copying and comparing
 * tags, the character search and the point-in-rectangle test. Table cases run each input through
 * every applicable form of a routine.
 */
#include "richtext/support/DVUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>

#include "platform/base/CodePage.h"
#include "richtext/support/DVTag.h"

TEST(ReplaceTabsWithSpaces, EightBitAndTwoByte)
{
    struct Case {
        std::u16string text;
        int32_t spaces;
        std::u16string result;
    };
    for (const auto& [text, spaces, result] : std::initializer_list<Case>{
             {u"a\tb", 3, u"a   b"},
             {u"\t\t", 1, u"  "},
             {u"a\tb", 0, u"ab"}, // a tab with no spaces disappears
             {u"a\tb", -2, u"ab"},
             {u"none", 4, u"none"},
         }) {
        // Each case runs through both the narrow form and the two-byte form, so both must agree on
        // zero, negative and ordinary space counts.
        EXPECT_EQ(ReplaceTabsWithSpaces(Utf16ToUtf8(text), spaces), Utf16ToUtf8(result));
        EXPECT_EQ(ReplaceTabsWithSpacesW(Utf16ToBytes(text), spaces), Utf16ToBytes(result));
    }
    // The bytes 09 00 across two characters (U+0941, U+0300) are no tab.
    const std::string straddling = Utf16ToBytes(u"\u0941\u0300");
    // Guards the premise of the next check: if the encoding did not put those bytes at offsets 1
    // and 2, the test would prove nothing.
    ASSERT_EQ(straddling.substr(1, 2), std::string("\x09\x00", 2));
    // The two-byte form must look at whole two-byte units from the start of the string, never at
    // an odd byte offset.
    EXPECT_EQ(ReplaceTabsWithSpacesW(straddling, 2), straddling);
}

TEST(Tags, CopyAndCompare)
{
    const TDVTag text = TDVTag::String("x");
    EXPECT_EQ(*CopyTag(text, true).Text, "x");
    // Copying a nil tag gives a nil tag.
    EXPECT_TRUE(CopyTag(TDVTag{}, true).IsNil());
    // With false, an integer tag still reports IsNil while keeping its Value, as the next line
    // shows.
    EXPECT_TRUE(CopyTag(TDVTag::Integer(5), false).IsNil());
    EXPECT_EQ(CopyTag(TDVTag::Integer(5), false).Value, 5);

    struct Case {
        TDVTag a, b;
        bool strings, equal;
    };
    for (const auto& [a, b, strings, equal] : std::initializer_list<Case>{
             {TDVTag::Integer(1), TDVTag::Integer(1), false, true},
             {TDVTag::Integer(1), TDVTag::Integer(2), false, false},
             {TDVTag{}, TDVTag{}, true, true},
             {TDVTag{}, TDVTag::String(""), true, false},
             {TDVTag::String("ab"), TDVTag::String("ab"), true, true},
             {TDVTag::String("ab"), TDVTag::String("aB"), true, false},
         })
        EXPECT_EQ(TagsEqual(a, b, strings), equal);
}

TEST(DVUtils, FindCharAndPointInRect)
{
    const char buffer[] = "abcabc";
    // The result is the 1-based position of the first match within the given length: 'c' sits at
    // index 2, so the result is 3. A result of 0 means no match, including a match beyond the
    // length or a null buffer.
    EXPECT_EQ(FindCharInBuffer(buffer, 'c', 6), 3);
    EXPECT_EQ(FindCharInBuffer(buffer, 'c', 2), 0);
    EXPECT_EQ(FindCharInBuffer(buffer, 'z', 6), 0);
    EXPECT_EQ(FindCharInBuffer(nullptr, 'a', 6), 0);

    struct Case {
        int32_t x, y;
        bool inside;
    };
    for (auto [x, y, inside] : std::initializer_list<Case>{{10, 20, true},
                                                           {14, 24, true},
                                                           {15, 20, false},
                                                           {10, 25, false},
                                                           {9, 20, false},
                                                           {10, 19, false}})
        EXPECT_EQ(IsPointInRect(x, y, 10, 20, 5, 5), inside) << x << " " << y;
    // left + width is past INT_MAX here, yet the point must still count as inside.
    EXPECT_TRUE(IsPointInRect(INT_MAX - 1, 0, INT_MAX - 10, 0, 100, 1)); // no wrap-around
}
