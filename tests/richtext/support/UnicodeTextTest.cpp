/*
 * Checks the text routines that take single-byte text or, with dvioUnicode, two-byte text held in
 * a std::string, counting positions in characters from 1. It also covers charset lookups,
 * conversions between code page bytes, two-byte text and UTF-8, and HTML escaping. W builds the
 * two-byte form of a UTF-16 literal, and TNoWideApi turns the wide routines off for one scope.
 */
#include "richtext/support/UnicodeText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "richtext/support/DocViewError.h"

namespace {

// Two-byte text as the dvioUnicode calls take it: W(u"abc") counts as 3 characters.
std::string W(std::u16string_view text)
{
    return Utf16ToBytes(text);
}

// Switches the wide routines off for a scope.
class TNoWideApi {
public:
    // Leaving the scope reruns DetectWideApi rather than restoring the earlier flag.
    TNoWideApi() { WideApiAvailable = false; }
    ~TNoWideApi() { DetectWideApi(); }
};

} // namespace

TEST(UnicodeText, CountCopyDeleteInsert)
{
    EXPECT_EQ(GetCharCount("abc", 0), 3);
    EXPECT_EQ(GetCharCount(W(u"abc"), dvioUnicode), 3);

    struct Case {
        int32_t from, count;
        std::u16string result;
    };
    // A start below 1 is taken as 1 without shortening the count ({0, 2} gives "ab"). A count past
    // the end is cut ({1, 10} gives all four). A start past the end, or a count of zero or less,
    // gives empty text.
    for (const auto& [from, count, result] : std::initializer_list<Case>{
             {2, 2, u"bc"}, {1, 10, u"abcd"}, {0, 2, u"ab"}, {5, 1, u""}, {2, 0, u""}, {2, -3, u""}}) {
        EXPECT_EQ(CopyChars("abcd", from, count, 0), Utf16ToUtf8(result)) << from << " " << count;
        EXPECT_EQ(CopyChars(W(u"abcd"), from, count, dvioUnicode), W(result)) << from << " " << count;
    }

    std::string s = W(u"abcd");
    DeleteChars(s, 2, 2, dvioUnicode);
    EXPECT_EQ(s, W(u"ad"));
    DeleteChars(s, 0, 1, dvioUnicode); // before the text: nothing
    // Unlike CopyChars, start 0 deletes nothing. Here the count of 100 is cut at the end, so "ad"
    // becomes "a".
    DeleteChars(s, 2, 100, dvioUnicode);
    EXPECT_EQ(s, W(u"a"));
    // Text goes before the character at the position: 1 puts "xy" in front, and 99, past the end,
    // appends.
    InsertChars(W(u"xy"), s, 1, dvioUnicode);
    EXPECT_EQ(s, W(u"xya"));
    InsertChars(W(u"z"), s, 99, dvioUnicode);
    EXPECT_EQ(s, W(u"xyaz"));

    std::string a = "abc";
    // Traced: "abc" becomes "aXbc", then deleting character 1 leaves "Xbc".
    InsertChars("X", a, 2, 0);
    DeleteChars(a, 1, 1, 0);
    EXPECT_EQ(a, "Xbc");
}

TEST(UnicodeText, SpacesAndWideSearch)
{
    // Position 3 is the U+2020 character, both of whose bytes equal a blank's; position 4 lies
    // past the end.
    const std::string text = W(u"a \u2020");
    EXPECT_FALSE(IsSpaceCharAt(text, 1, dvioUnicode));
    EXPECT_TRUE(IsSpaceCharAt(text, 2, dvioUnicode));
    EXPECT_FALSE(IsSpaceCharAt(text, 3, dvioUnicode)); // 0x20 as the high byte is no blank
    EXPECT_FALSE(IsSpaceCharAt(text, 4, dvioUnicode));
    EXPECT_TRUE(IsSpaceCharAt("a b", 2, 0));
    EXPECT_FALSE(IsSpaceCharAt("a b", 0, 0));

    const std::u16string w = u"abcb";
    // Only the first Count units are searched and the first match wins: 'b' at index 1, not 3. 'c'
    // at index 2 lies outside a count of 2.
    EXPECT_EQ(FindWideChar(w.data(), u'b', 4), w.data() + 1);
    EXPECT_EQ(FindWideChar(w.data(), u'c', 2), nullptr);
    EXPECT_EQ(FindWideChar(w.data(), u'a', 0), nullptr);
    EXPECT_EQ(FindWideChar(nullptr, u'a', 3), nullptr);
}

TEST(UnicodeText, AllCapsKeepsLengths)
{
    // Lengths are kept: ß, whose capital would take two characters, stays as it is in the two-byte
    // row below.
    EXPECT_EQ(ApplyAllCaps("žpěv"_cp1250, true, 0), "ŽPĚV"_cp1250);
    EXPECT_EQ(ApplyAllCaps("abc", false, 0), "abc");
    EXPECT_EQ(ApplyAllCaps(W(u"stra\u00DFe \u010D"), true, dvioUnicode), W(u"STRA\u00DFE \u010C"));
    EXPECT_EQ(ApplyAllCaps(W(u"\U00010428x"), true, dvioUnicode), W(u"\U00010400X")); // a pair stays a pair
    // With the wide routines off, two-byte text comes back unchanged.
    TNoWideApi noWide;
    EXPECT_EQ(ApplyAllCaps(W(u"abc"), true, dvioUnicode), W(u"abc"));
}

TEST(UnicodeText, CharsetsToCodePagesAndLanguages)
{
    struct Case {
        uint8_t charset;
        uint32_t codePage, language;
    };
    for (auto [charset, codePage, language] : std::initializer_list<Case>{{238, 1250, 1024},
                                                                          {0, 1252, 1024},
                                                                          {2, 0, 1024},
                                                                          {1, 0, 1024},
                                                                          {77, 2, 1024},
                                                                          {128, 932, 1041},
                                                                          {129, 949, 1042},
                                                                          {130, 1361, 2066},
                                                                          {134, 936, 2052},
                                                                          {136, 950, 1028},
                                                                          {161, 1253, 1032},
                                                                          {162, 1254, 1055},
                                                                          {163, 1258, 1066},
                                                                          {177, 1255, 1037},
                                                                          {178, 1256, 1024},
                                                                          {186, 1257, 1024},
                                                                          {204, 1251, 1049},
                                                                          {222, 874, 1054},
                                                                          {255, 1, 1024}}) {
        // int() makes the charset stream as a number, not as a character.
        EXPECT_EQ(DVCharsetToCodePage(charset), codePage) << int(charset);
        EXPECT_EQ(CharsetToLanguage(charset), language) << int(charset);
    }
}

TEST(UnicodeText, AnsiToUnicodeBytes)
{
    EXPECT_EQ(AnsiToUnicodeBytes(1250, ""), "");
    EXPECT_EQ(AnsiToUnicodeBytes(1250, "\xE8\xE1p"), W(u"\u010D\u00E1p"));
    EXPECT_EQ(AnsiToUnicodeBytes(1251, "\xC0"), W(u"\u0410"));
    EXPECT_EQ(AnsiToUnicodeBytes(0, "\xE8"), W(u"\u010D")); // the system code page
    EXPECT_EQ(KeyboardAnsiToUnicode("\x9E"), W(u"\u017E"));
    // The expected bytes put each unit's low byte first: 'A', 0, then 0x0D, 0x01 for U+010D.
    EXPECT_EQ(WideToTwoByteText(u"A\u010D"), std::string("A\0\x0D\x01", 4));
}

TEST(UnicodeText, UnicodeBytesToAnsi)
{
    struct Case {
        uint32_t codePage;
        std::u16string text;
        std::string bytes;
    };
    // Missing characters become '?'. A combining mark joins the letter before it when the code
    // page has the composed letter; otherwise only the letter stays.
    for (const auto& [codePage, text, bytes] : std::initializer_list<Case>{
             {1250, u"", ""},
             {1250, u"\u010D\u00E1p", "\xE8\xE1p"},
             {1250, u"\u4E00x", "?x"},
             {1250, u"c\u030C", "\xE8"},       // composed where the code page has it
             {1250, u"x\u030C", "x"},          // else the mark goes
             {1250, u"e\u0303a", "ea"},        // ẽ is not in 1250: the letter stays
             {1252, u"e\u0301\u0301", "\xE9"}, // an extra mark is dropped too
             {1250, u"\u030Cx", "x"},          // a mark with nothing before it
             {1258, u"a\u0300", "\xE0"},
         })
        EXPECT_EQ(UnicodeBytesToAnsi(codePage, W(text)), bytes) << codePage;
    // Three bytes cannot be two-byte text, so the conversion throws with this message.
    try {
        UnicodeBytesToAnsi(1250, "abc");
        FAIL() << "odd length accepted";
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Can't perform Unicode operation");
    }
    EXPECT_THROW(CheckEvenByteLength("x"), EDocViewError);
    EXPECT_NO_THROW(CheckEvenByteLength("xy"));
}

TEST(UTF8ToWideChars, Decoding)
{
    struct Case {
        std::string utf8;
        int32_t result;
        std::u16string text;
    };
    for (const auto& [utf8, result, text] : std::initializer_list<Case>{
             {"", 1, u""},
             {"abc", 4, u"abc"},
             {"\xC3\xA9", 2, u"\u00E9"},
             {"\xE2\x82\xAC", 2, u"\u20AC"},
             {"\xF0\x9F\x98\x80", 3, u"\U0001F600"}, // a surrogate pair
             {"\xF4\x8F\xBF\xBF", 3, u"\U0010FFFF"},
             {"\xC3", -1, u""},                 // truncated
             {"a\xE2\x82", -1, u""},            // truncated
             {"\xC3\x28", -1, u""},             // bad continuation
             {"\x80", -1, u""},                 // stray continuation byte
             {"\xC0\xAF", -1, u""},             // overlong
             {"\xE0\x80\xAF", -1, u""},         // overlong
             {"\xED\xA0\x80", -1, u""},         // encoded surrogate
             {"\xF4\x90\x80\x80", -1, u""},     // above U+10FFFF
             {"\xF8\x88\x80\x80\x80", -1, u""}, // five-byte form
         }) {
        // Without an output buffer, the result is the units needed plus one for the terminator (4
        // for "abc", 3 for a pair), or -1 for malformed input. For malformed input, DecodeUTF8
        // gives empty text.
        EXPECT_EQ(UTF8ToWideChars(nullptr, 0, utf8.data(), static_cast<int32_t>(utf8.size())), result);
        EXPECT_EQ(DecodeUTF8(utf8), text);
    }
}

TEST(UTF8ToWideChars, StopsBeforeMaxCount)
{
    const std::string utf8 = "ab\xF0\x9F\x98\x80"
                             "c";
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // MaxCount includes the terminator: 3 leaves room for "ab" only, and the return value counts
    // the terminator.
    EXPECT_EQ(UTF8ToWideChars(buffer, 3, utf8.data(), static_cast<int32_t>(utf8.size())), 3);
    EXPECT_EQ(std::u16string(buffer, 3), std::u16string(u"ab\0", 3));
    // A pair is never split: with room for one unit only, it is left out.
    EXPECT_EQ(UTF8ToWideChars(buffer, 4, utf8.data(), static_cast<int32_t>(utf8.size())), 3);
    EXPECT_EQ(buffer[2], u'\0');
    EXPECT_EQ(UTF8ToWideChars(buffer, 8, utf8.data(), static_cast<int32_t>(utf8.size())), 6);
    EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\U0001F600c\0", 6));
    // MaxCount 0 writes nothing; a null source returns 1, as empty text does.
    EXPECT_EQ(UTF8ToWideChars(buffer, 0, utf8.data(), 3), 0);
    EXPECT_EQ(UTF8ToWideChars(buffer, 8, nullptr, 3), 1);
}

TEST(HTMLText, EscapeChar)
{
    // A blank with pending set becomes &nbsp; and clears it, a blank without it gives a plain
    // space and sets it, and other characters clear it. Starting set, "   " gives &nbsp;, space,
    // &nbsp;.
    bool pending = true;
    std::string out;
    for (char c : std::string("   a  <&>  "))
        out += HTMLEscapeChar(c, pending, false);
    EXPECT_EQ(out, "&nbsp; &nbsp;a &nbsp;&lt;&amp;&gt; &nbsp;");
    pending = true;
    // Unescaped, '<' passes through raw and still clears pending.
    EXPECT_EQ(HTMLEscapeChar('<', pending, true), "<");
    EXPECT_FALSE(pending);
}

TEST(HTMLText, UnicodeToHTMLText)
{
    struct Case {
        std::u16string text;
        bool emptyAsNbsp, noEscape;
        std::string html;
    };
    // A pair gives one reference for its code point. A lone surrogate or a NUL gives &#65533; even
    // unescaped. Empty text gives &nbsp; only with emptyAsNbsp.
    for (const auto& [text, emptyAsNbsp, noEscape, html] : std::initializer_list<Case>{
             {u"   ", false, false, "&nbsp; &nbsp;"},
             {u"a\u00E9 b", false, false, "a&#233; b"},
             {u"\u00E9 ", false, false, "&#233; "}, // a coded character clears the pending blank
             {u"<b>", false, true, "<b>"},
             {u"<b>", false, false, "&lt;b&gt;"},
             {u"", true, false, "&nbsp;"},
             {u"", false, false, ""},
             {u"\U0001F600", false, false, "&#128512;"}, // one reference for a pair
             {std::u16string(1, char16_t(0xD800)) + u"x", false, false, "&#65533;x"},
             {std::u16string(u"a\0b", 3), false, false, "a&#65533;b"}, // never a raw NUL
             {std::u16string(u"a\0b", 3), false, true, "a&#65533;b"},
         }) {
        // The string form and the stream writer must give the same bytes.
        EXPECT_EQ(UnicodeToHTMLText(W(text), emptyAsNbsp, noEscape), html) << html;
        TMemoryStream stream;
        WriteUnicodeHTMLText(stream, W(text), emptyAsNbsp, noEscape);
        EXPECT_EQ(stream.Bytes(), html);
    }
}
