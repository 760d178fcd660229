#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
        text += ' ';
    }
    return text;
}

} // namespace

TEST(CodePage, EveryCp1250ByteRoundTrips)
{
    // The five gaps of the table (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 controls of the same
    // value, as on the original platform, so every byte comes back unchanged.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    std::u16string wide = Cp1250ToUnicode(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(UnicodeToCp1250(wide), all);
    for (int gap : {0x81, 0x83, 0x88, 0x90, 0x98})
        EXPECT_EQ(wide[gap], static_cast<char16_t>(gap)) << gap;
    EXPECT_EQ(std::count(wide.begin(), wide.end(), u'?'), 1); // only the '?' byte itself
}

TEST(CodePage, Cp1250MapsTheCentralEuropeanLetters)
{
    struct Case {
        unsigned char byte;
        char16_t unit;
    };
    for (auto [byte, unit] : std::initializer_list<Case>{{0x80, u'€'},
                                                         {0x8A, u'Š'},
                                                         {0x9A, u'š'},
                                                         {0x8E, u'Ž'},
                                                         {0x9D, u'ť'},
                                                         {0xA0, u'\u00A0'},
                                                         {0xA5, u'Ą'},
                                                         {0xBE, u'ľ'},
                                                         {0xC8, u'Č'},
                                                         {0xE8, u'č'},
                                                         {0xF8, u'ř'},
                                                         {0xF9, u'ů'},
                                                         {0xEC, u'ě'},
                                                         {0xFF, u'˙'}}) {
        std::string byteText(1, static_cast<char>(byte));
        EXPECT_EQ(Cp1250ToUnicode(byteText), std::u16string(1, unit)) << int(byte);
        EXPECT_EQ(UnicodeToCp1250(std::u16string(1, unit)), byteText) << int(byte);
    }
}

TEST(CodePage, WhatDoesNotMapBecomesOneQuestionMarkPerCharacter)
{
    struct Case {
        const char16_t* text;
        const char* bytes;
    };
    for (auto [text, bytes] : std::initializer_list<Case>{
             {u"a\u03B1b", "a?b"},                 // Greek alpha is not in 1250
             {u"\u4E2D\u6587", "??"},              // two ideographs
             {u"x\U0001F600y", "x?y"},             // a surrogate pair is one character
             {u"x\xD800y", "x?y"},                 // a lone surrogate
             {u"\u0101", "?"},                     // no best-fit "a" for a macron
             {u"\u017E\u0430\u0161", "\x9E?\x9A"}, // Cyrillic a between two Czech letters
         })
        EXPECT_EQ(UnicodeToCp1250(text), bytes) << bytes;
}

TEST(CodePage, IllegalBytesBecomeQuestionMarks)
{
    struct Case {
        uint32_t codePage;
        std::string bytes;
        std::u16string text;
    };
    for (const auto& [codePage, bytes, text] : std::initializer_list<Case>{
             {CP_UTF8, "a\xFFz", u"a?z"},
             {CP_UTF8, "a\xC3", u"a?"},    // truncated sequence at the end
             {CP_UTF8, "\xC0\xAF", u"??"}, // overlong form, one per byte as ICU reports it
             {20127, "A\x80", u"A?"},      // US-ASCII has no high half
             {1253, "\xD2", u"?"},         // a hole in the Greek table
             {932, "\x82", u"?"},          // lead byte without its trail byte
         })
        EXPECT_EQ(CodePageToUnicode(bytes, codePage), text) << codePage << ": " << Hex(bytes);
}

TEST(CodePage, ConverterStateDoesNotLeakBetweenCalls)
{
    // A dangling lead byte must not swallow the start of the next conversion.
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a?");
    EXPECT_EQ(Utf8ToUtf16("\xA9x"), u"?x");
    EXPECT_EQ(CodePageToUnicode("\x82", 932), u"?");
    EXPECT_EQ(CodePageToUnicode("\xA1", 932), u"\uFF61"); // alone, a half-width katakana
}

TEST(CodePage, ConvertsTheOtherWindowsCodePages)
{
    struct Case {
        uint32_t codePage;
        std::string bytes;
        const char* utf8;
    };
    for (const auto& [codePage, bytes, utf8] : std::initializer_list<Case>{
             {1251, "\xC0\xFF", "Ая"},     {1252, "\x80\xE9\xDF", "€éß"}, {1253, "\xC1\xF9", "Αω"},
             {1254, "\xF0\xDD", "ğİ"},     {1255, "\xE0", "א"},           {1256, "\xC7", "ا"},
             {1257, "\xE8\xD0", "čŠ"},     {1258, "\xC3", "Ă"},           {874, "\xA1", "ก"},
             {932, "\x82\xA0", "あ"},      {936, "\xC4\xE3", "你"},       {949, "\xB0\xA1", "가"},
             {950, "\xA4\xA4", "中"},      {437, "\x82\xDB", "é█"},       {850, "\x82\x9D", "éØ"},
             {852, "\x9F\xFD\xAA", "čř¬"}, // 0xAA is the not sign, as on the original platform
             {10029, "\x8B\x89", "čČ"},    {20127, "Az", "Az"},           {28591, "\xE9", "é"},
             {28592, "\xB9", "š"},         {CP_UTF8, "\xC5\xA1", "š"},
         }) {
        ASSERT_TRUE(IsCodePageSupported(codePage)) << codePage;
        std::u16string text = CodePageToUnicode(bytes, codePage);
        EXPECT_EQ(Utf16ToUtf8(text), utf8) << codePage;
        EXPECT_EQ(UnicodeToCodePage(text, codePage), bytes) << codePage;
    }
}

TEST(CodePage, PcControlBytesMapToThemselves)
{
    // The IBM tables exchange 0x1A, 0x1C and 0x7F with other controls; the Windows ones do not.
    const std::string controls("\x1A\x1C\x7F", 3);
    for (uint32_t codePage : {437u, 850u, 852u, 932u, 1250u}) {
        EXPECT_EQ(CodePageToUnicode(controls, codePage), u"\x001A\x001C\x007F") << codePage;
        EXPECT_EQ(UnicodeToCodePage(u"\x001A\x001C\x007F", codePage), controls) << codePage;
    }
}

TEST(CodePage, LackingCodePagesFallBackTo1250)
{
    const std::string czech = "\x8A\xE8\xF9"; // Š č ů
    for (uint32_t codePage : {12345u, 1200u, 1201u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(IsCodePageSupported(codePage)) << codePage;
        EXPECT_EQ(CodePageToUnicode(czech, codePage), u"Ščů") << codePage;
        EXPECT_EQ(UnicodeToCodePage(u"Ščů\u03B1", codePage), czech + "?") << codePage;
    }
}

TEST(CodePage, SpecialNumbersNameTheSystemPages)
{
    struct Case {
        uint32_t codePage;
        std::string bytes;
        const char* utf8;
    };
    for (const auto& [codePage, bytes, utf8] : std::initializer_list<Case>{
             {0, "\xE8", "č"}, // ANSI
             {3, "\xE8", "č"}, // thread ANSI
             {1, "\x9F", "č"}, // OEM 852
             {2, "\x8B", "č"}, // Macintosh 10029
         }) {
        EXPECT_TRUE(IsCodePageSupported(codePage));
        EXPECT_EQ(Utf16ToUtf8(CodePageToUnicode(bytes, codePage)), utf8) << codePage;
    }
}

TEST(CodePage, Utf8Helpers)
{
    const std::string utf8 = "Příliš žluťoučký kůň úpěl ďábelské ódy";
    std::string cp1250 = Utf8ToCp1250(utf8);
    EXPECT_EQ(cp1250.size(), 38u);
    EXPECT_EQ(cp1250.substr(0, 6), "P\xF8\xED"
                                   "li\x9A");
    EXPECT_EQ(Cp1250ToUtf8(cp1250), utf8);
    EXPECT_EQ(Utf8ToCp1250("\xE4\xB8\xAD"), "?"); // a CJK character has no cp1250 byte
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(u"a\xDC00"), "a?");
    EXPECT_EQ(Utf8ToUtf16(""), u"");
    EXPECT_EQ(Cp1250ToUnicode(""), u"");
    EXPECT_EQ(UnicodeToCp1250(u""), "");
}

TEST(CodePage, ExactUtf8ConversionRefusesWhatWouldBecomeAQuestionMark)
{
    struct Case {
        const char* utf8;
        const char* cp1250; // null: refused
    };
    for (auto [utf8, cp1250] : std::initializer_list<Case>{
             {"heslo#+)%!", "heslo#+)%!"},
             {"žluťoučký €", "\x9Elu\x9Dou\xE8k\xFD \x80"},
             {"?", "?"},
             {"", ""},
             {"中", nullptr}, // no cp1250 byte
             {"a\xE9"
              "b",
              nullptr},                 // Latin-1, not UTF-8
             {"\xC3", nullptr},         // cut-off sequence
             {"\xC0\xAF", nullptr},     // overlong "/"
             {"\xED\xA0\x80", nullptr}, // a surrogate
         }) {
        const std::optional<std::string> bytes = Utf8ToCp1250Exact(utf8);
        if (cp1250 == nullptr)
            EXPECT_FALSE(bytes) << utf8;
        else
            EXPECT_EQ(bytes, std::optional<std::string>(cp1250)) << utf8;
    }
}

TEST(CodePage, Utf16LittleEndianBytes)
{
    EXPECT_EQ(Utf16ToBytes(u"A\u010D\U0001F600"), std::string("A\0\x0D\x01\x3D\xD8\x00\xDE", 8));
    EXPECT_EQ(BytesToUtf16(std::string("A\0\x0D\x01\x3D\xD8\x00\xDE", 8)), u"A\u010D\U0001F600");
    EXPECT_EQ(BytesToUtf16(std::string("A\0B", 3)), u"A"); // the dangling byte is dropped
    EXPECT_EQ(BytesToUtf16(""), u"");
}
