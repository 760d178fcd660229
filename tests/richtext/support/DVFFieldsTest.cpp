/*
 * Tests the DVF field helpers: writing lines, and the readers that parse integers, tokens, quoted
 * strings, style references and tags from a string_view cursor. On success a reader advances the
 * cursor past the field and one following blank if there is one. Each table case pairs an input
 * with the expected result, value and remaining text. Failure cases check that both the output and
 * the cursor are left as they were. Style tests use a fixed name table, so writing a style and
 * reading it back can be checked to give the same index.
 */
#include "richtext/support/DVFFields.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"

namespace {

// Fixed style table with three text styles and two paragraph styles. Index 2 contains quote marks
// so that quote doubling gets exercised.
class TNames : public TDVStyleNames {
public:
    std::vector<std::string> Text{"Normal", "Heading", "Say \"hi\""};
    std::vector<std::string> Para{"Body", "Centered"};
    int32_t TextStyleCount() const override { return static_cast<int32_t>(Text.size()); }
    std::string TextStyleName(int32_t Index) const override { return Text.at(static_cast<size_t>(Index)); }
    int32_t ParaStyleCount() const override { return static_cast<int32_t>(Para.size()); }
    std::string ParaStyleName(int32_t Index) const override { return Para.at(static_cast<size_t>(Index)); }
};

} // namespace

// DVFWrite adds no line end and DVFWriteLn adds CR LF. DVFWriteTextLine with false also ends in CR
// LF. With true, the text (embedded NUL included) is followed by two other bytes instead of a line
// end. The total is 4 + 3 + 2 + 2 = 11 bytes.
TEST(DVFWrite, LineEnds)
{
    TMemoryStream stream;
    DVFWrite(stream, "a");
    DVFWriteLn(stream, "b");
    DVFWriteTextLine(stream, "c", false);
    DVFWriteTextLine(stream, std::string("d\0", 2), true);
    EXPECT_EQ(stream.Bytes(), std::string("ab\r\nc\r\nd\0\x29\x20", 11));
}

TEST(ReadDVFInteger, Cases)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
        const char* rest; // what P points at afterwards (unchanged on failure)
    };
    // A bare "-", "- 5" and an empty string all succeed with 0. A trailing non-digit ("12x") or a
    // leading '+' fails. Both ends of the int32 range are accepted, while 2147483648 and the
    // 20-digit value are rejected instead of wrapping.
    for (auto [text, ok, value, rest] : std::initializer_list<Case>{
             {"-12 x", true, -12, "x"},
             {"12", true, 12, ""},
             {"7  8", true, 7, " 8"},
             {"-", true, 0, ""},
             {"- 5", true, 0, "5"},
             {"", true, 0, ""},
             {"12x", false, 0, "12x"},
             {"+1", false, 0, "+1"},
             {"2147483647 ", true, 2147483647, ""},
             {"-2147483648", true, INT32_MIN, ""},
             {"2147483648", false, 0, "2147483648"},
             {"99999999999999999999", false, 0, "99999999999999999999"},
         }) {
        std::string_view p = text;
        // The -99 sentinel shows whether a failed read wrote to the output.
        int32_t v = -99;
        EXPECT_EQ(ReadDVFInteger(p, v), ok) << text;
        EXPECT_EQ(v, ok ? value : -99) << text; // untouched on failure
        EXPECT_EQ(p, rest) << text;
    }
}

// The token ends at the blank, and the blank is consumed, so the second read starts at "def". A
// read fails at end of input and also when the cursor starts on a blank, so an empty token never
// counts as success.
TEST(ReadDVFToken, TakesUpToTheBlank)
{
    std::string_view p = "abc def";
    std::string s;
    ASSERT_TRUE(ReadDVFToken(p, s));
    EXPECT_EQ(s, "abc");
    ASSERT_TRUE(ReadDVFToken(p, s));
    EXPECT_EQ(s, "def");
    EXPECT_FALSE(ReadDVFToken(p, s));
    p = " x";
    EXPECT_FALSE(ReadDVFToken(p, s));
}

TEST(ReadDVFQuoted, Cases)
{
    struct Case {
        const char* text;
        bool ok;
        const char* value;
        const char* rest;
    };
    // A doubled quote inside the string becomes one quote, and the closing quote need not be
    // followed by a blank. A string fails if it is unterminated, if its final quote belongs to a
    // doubled pair, or if it does not start with a quote.
    for (auto [text, ok, value, rest] : std::initializer_list<Case>{
             {"\"abc\" 5", true, "abc", "5"},
             {"\"a\"\"b\" x", true, "a\"b", "x"},
             {"\"\"", true, "", ""},
             {"\"a b\"x", true, "a b", "x"},
             {"\"unterminated", false, "", "\"unterminated"},
             {"\"ends with doubled\"\"", false, "", "\"ends with doubled\"\""},
             {"abc", false, "", "abc"},
             {"", false, "", ""},
         }) {
        std::string_view p = text;
        std::string s = "untouched";
        EXPECT_EQ(ReadDVFQuoted(p, s), ok) << text;
        EXPECT_EQ(s, ok ? value : "untouched") << text;
        EXPECT_EQ(p, rest) << text;
    }
}

TEST(ReadDVFStyleNo, NumbersAndNames)
{
    TNames names;
    struct Case {
        const char* text;
        bool para;
        bool ok;
        int32_t value;
    };
    // A plain number is taken as is. A quoted name is matched exactly against the text or
    // paragraph list, depending on which reader is called. A well-formed but unknown name still
    // succeeds with 0. Malformed input fails and leaves the -5 sentinel.
    for (auto [text, para, ok, value] : std::initializer_list<Case>{
             {"3", false, true, 3},
             {"\"Heading\"", false, true, 1},
             {"\"Say \"\"hi\"\"\"", false, true, 2},
             {"\"heading\"", false, true, 0}, // exact comparison
             {"\"Unknown\"", false, true, 0},
             {"\"Centered\"", true, true, 1},
             {"\"Centered\"", false, true, 0}, // not a text style
             {"\"Heading", false, false, -5},
             {"x", false, false, -5},
         }) {
        std::string_view p = text;
        int32_t v = -5;
        bool result = para ? ReadDVFParaNo(p, &names, v) : ReadDVFStyleNo(p, &names, v);
        EXPECT_EQ(result, ok) << text;
        EXPECT_EQ(v, value) << text;
    }
    // With no name table, a quoted name still parses and yields 0.
    std::string_view p = "\"Heading\"";
    int32_t v = -5;
    EXPECT_TRUE(ReadDVFStyleNo(p, nullptr, v));
    EXPECT_EQ(v, 0);
}

// A quoted name is written only when the flag is true and the index exists. Otherwise the decimal
// number is written, so -1 and 3 come out as digits. When the last argument of
// DVFItemParaNoToString is true, the output is "-1" even though index 1 has a name.
TEST(DVFStyleToString, NamesWhenAskedAndKnown)
{
    TNames names;
    EXPECT_EQ(DVFTextStyleToString(&names, true, 1), "\"Heading\"");
    EXPECT_EQ(DVFTextStyleToString(&names, true, 2), "\"Say \"\"hi\"\"\"");
    EXPECT_EQ(DVFTextStyleToString(&names, false, 1), "1");
    EXPECT_EQ(DVFTextStyleToString(&names, true, -1), "-1");
    EXPECT_EQ(DVFTextStyleToString(&names, true, 3), "3"); // no such style: the number
    EXPECT_EQ(DVFParaNoToString(&names, true, 1), "\"Centered\"");
    EXPECT_EQ(DVFItemParaNoToString(1, &names, true, false), "\"Centered\"");
    EXPECT_EQ(DVFItemParaNoToString(1, &names, true, true), "-1");
    EXPECT_EQ(DVFItemParaNoToString(0, nullptr, true, false), "0");

    // What is written reads back.
    for (int32_t i = 0; i < names.TextStyleCount(); ++i) {
        std::string text = DVFTextStyleToString(&names, true, i) + " rest";
        std::string_view p = text;
        int32_t v = -1;
        // The reader consumes the blank after the closing quote, which leaves exactly "rest".
        ASSERT_TRUE(ReadDVFStyleNo(p, &names, v));
        EXPECT_EQ(v, i);
        EXPECT_EQ(p, "rest");
    }
}

// Integer tags are written in decimal. In integer mode, ReadDVFTag fails on non-digits and on
// empty text, and leaves the tag at 99.
TEST(DVFTag, IntegerTags)
{
    EXPECT_EQ(DVFTagToString(false, TDVTag::Integer(-42)), "-42");
    for (auto [text, ok, value] : std::initializer_list<std::tuple<const char*, bool, int32_t>>{
             {"17 x", true, 17}, {"-3", true, -3}, {"abc", false, 0}, {"", false, 0}}) {
        std::string_view p = text;
        TDVTag tag = TDVTag::Integer(99);
        EXPECT_EQ(ReadDVFTag(p, false, tag), ok) << text;
        EXPECT_EQ(tag.Value, ok ? value : 99) << text;
    }
}

TEST(DVFTag, StringTagsRoundTrip)
{
    // A nil tag and an empty string tag both write "0". Reading "0" gives nil, so an empty string
    // tag comes back as nil.
    EXPECT_EQ(DVFTagToString(true, TDVTag{}), "0");
    EXPECT_EQ(DVFTagToString(true, TDVTag::String("")), "0");
    EXPECT_EQ(DVFTagToString(true, TDVTag::String("name")), "name");
    // A blank or a line end in a tag would end the token early and corrupt the rest of the line.
    EXPECT_EQ(DVFTagToString(true, TDVTag::String("a b")), "a%20b");

    std::string_view p = "0 next";
    TDVTag tag = TDVTag::String("old");
    ASSERT_TRUE(ReadDVFTag(p, true, tag));
    EXPECT_TRUE(tag.IsNil());
    EXPECT_EQ(p, "next");

    // Every value here must read back non-nil and equal. "0" must therefore be written differently
    // from a nil tag. Because "a b" writes as "a%20b" but "%20" must survive, '%' itself has to be
    // escaped.
    for (const char* text : {"name", "a b", "line\r\nend", "100%", "%20", "0", "tab\there", "čáp"_cp1250}) {
        std::string line = DVFTagToString(true, TDVTag::String(text)) + " 5";
        std::string_view q = line;
        TDVTag read;
        ASSERT_TRUE(ReadDVFTag(q, true, read)) << text;
        ASSERT_FALSE(read.IsNil()) << text;
        EXPECT_EQ(*read.Text, text);
        EXPECT_EQ(q, "5") << text;
    }
}
