#include "richtext/support/RTFEscape.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

TEST(RTFEscapeText, EscapesSpecialsAndBytesOutsidePrintableAscii)
{
    struct Case {
        std::string text;
        bool rtfCode;
        const char* escaped;
    };
    for (const auto& [text, rtfCode, escaped] : std::initializer_list<Case>{
             {"plain text", false, "plain text"},
             {"a\\b{c}d", false, "a\\\\b\\{c\\}d"},
             {"{\\b bold}", true, "{\\b bold}"},
             {std::string("\x01\x19\x1A\x7F\x80\xE1\xFF", 7), false, "\\'01\\'19\x1A\x7F\\'80\\'e1\\'ff"},
             {std::string("\0", 1), false, "\\'00"},
             {"", false, ""},
         })
        EXPECT_EQ(RTFEscapeText(text, rtfCode), escaped) << escaped;
}

TEST(RTFEscapeText, NamesReplaceWhatCouldEndTheirGroup)
{
    // Braces and the backslash become underscores in style names, while bytes above 0x7F are still
    // escaped; bookmark names turn spaces, hyphens and such bytes into underscores.
    EXPECT_EQ(RTFEscapeStyleName("Nadpis {1}\\x\xE1"), "Nadpis _1__x\\'e1");
    EXPECT_EQ(RTFEscapeBookmarkName("a b-c\xE1"), "a_b_c_");
}

TEST(RTFEscapeWideText, UnicodeUnitsWithAndWithoutTheirCodePageForm)
{
    struct Case {
        std::u16string text;
        bool duplicate;
        const char* escaped;
    };
    for (const auto& [text, duplicate, escaped] : std::initializer_list<Case>{
             {u"ab{", false, "ab\\{"},
             {u"\u010D", false, "\\u269 "},
             {u"\u010D", true, "\\u269 \\'e8"},
             {u"\u263A", true, "\\u9786 ?"},
             {u"\uFFFF", false, "\\u-1 "},
             {u"\U0001F600", false, "\\u-10179 \\u-8704 "},
         })
        EXPECT_EQ(RTFEscapeWideText(text, 1250, false, duplicate), escaped) << escaped;
}

TEST(RTFEscapeWideText, AnnouncesFormsThatAreNotOneByte)
{
    // Code page 932 writes this character with two bytes.
    EXPECT_EQ(RTFEscapeWideText(u"\u3042", 932, false, true), "\\uc2\\u12354 \\'82\\'a0\\uc1 ");
}
