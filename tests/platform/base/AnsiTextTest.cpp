/*
 * Checks the byte-string text functions on code page 1250 data. It covers the 1250 case tables
 * against ICU's simple case mapping for every byte, case functions limited to ASCII, ordinal and
 * collating comparisons, trimming, Pos, StringReplace, QuotedStr, PercentDecode and HexDigitValue.
 * Texts are written in UTF-8 and passed through Cp, so each function receives, and is compared
 * with, 1250 bytes. The collation cases pin Czech rules: ch follows h, accented letters follow
 * their base letters, and case only breaks ties.
 */
#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::string Cp(const char* utf8)
{
    // Source literals are UTF-8, while the functions under test take cp1250 bytes.
    return Utf8ToCp1250(utf8);
}

int Sign(int value)
{
    // The compare functions promise only a sign, so results are reduced to -1, 0 or 1 before
    // matching.
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// What Unicode's simple case mapping gives for a cp1250 byte, when the result is again one byte.
char UnicodeCase(char byte, bool upper)
{
    std::u16string wide = Cp1250ToUnicode(std::string(1, byte));
    char16_t mapped = static_cast<char16_t>(upper ? u_toupper(wide[0]) : u_tolower(wide[0]));
    std::string back = UnicodeToCp1250(std::u16string(1, mapped));
    // A result that is not a single byte, or is the '?' of an unmappable character for a byte that
    // is not '?' itself, means there is no one-byte partner, so the byte stays as it is.
    if (back.size() != 1 || (back == "?" && byte != '?'))
        return byte;
    return back[0];
}

} // namespace

TEST(AnsiCase, TablesAgreeWithUnicodeForEveryByte)
{
    // All 256 bytes are checked, so digits, signs and control codes must also come back unchanged
    // unless Unicode gives them a one-byte partner.
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        EXPECT_EQ(AnsiUpperChar(c), UnicodeCase(c, true)) << "byte " << i;
        EXPECT_EQ(AnsiLowerChar(c), UnicodeCase(c, false)) << "byte " << i;
    }
}

TEST(AnsiCase, CentralEuropeanLetterPairs)
{
    struct Case {
        const char* lower;
        const char* upper;
    };
    for (auto [lower, upper] : std::initializer_list<Case>{
             {"čřšžůňťď", "ČŘŠŽŮŇŤĎ"},
             {"áéěíóúý", "ÁÉĚÍÓÚÝ"},
             {"ąćęłńśźżľĺŕőűşţ", "ĄĆĘŁŃŚŹŻĽĹŔŐŰŞŢ"},
             {"âäçëîôöüăđ", "ÂÄÇËÎÔÖÜĂĐ"},
             {"az", "AZ"},
         }) {
        // Each pair must convert both ways, so upper and lower case map onto each other through
        // the tables.
        EXPECT_EQ(AnsiUpperCase(Cp(lower)), Cp(upper)) << upper;
        EXPECT_EQ(AnsiLowerCase(Cp(upper)), Cp(lower)) << lower;
    }
    // No one-byte partner: sharp s, micro sign, dot above; and the signs beside the letters.
    for (const char* unchanged : {"ß", "µ", "˙", "×", "÷", "§", "1", "@", "[", "`", "{"}) {
        EXPECT_EQ(AnsiUpperCase(Cp(unchanged)), Cp(unchanged)) << unchanged;
        EXPECT_EQ(AnsiLowerCase(Cp(unchanged)), Cp(unchanged)) << unchanged;
    }
}

TEST(AnsiCase, CzechSentence)
{
    EXPECT_EQ(AnsiUpperCase(Cp("Příliš žluťoučký kůň")), Cp("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ"));
    EXPECT_EQ(AnsiLowerCase(Cp("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ")), Cp("příliš žluťoučký kůň"));
}

TEST(AsciiCase, LeavesTheOtherBytesAlone)
{
    // Only A-Z and a-z change: in "Příliš" the ř, í and š keep their case while l and i are
    // raised.
    EXPECT_EQ(UpperCase(Cp("Příliš žluťoučký")), Cp("PříLIš žLUťOUčKý"));
    EXPECT_EQ(LowerCase(Cp("PŘÍLIŠ Ab")), Cp("pŘÍliŠ ab"));
}

TEST(OrdinalCompare, ByteAndCaseRules)
{
    struct Case {
        std::string a, b;
        int compareStr, compareText, ansiOrdinal;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"abc", "abc", 0, 0, 0},
             {"abc", "abd", -1, -1, -1},
             {"abc", "ab", 1, 1, 1},
             {"", "", 0, 0, 0},
             {"", "a", -1, -1, -1},
             {"ABC", "abc", -1, 0, 0},
             {"a", "\xE8", -1, -1, -1},           // bytes are unsigned
             {Cp("Škola"), Cp("ŠKOLA"), 1, 0, 0}, // ASCII part differs in case only
             {Cp("škola"), Cp("ŠKOLA"), 1, 1, 0}, // only the 1250 table folds š
             {"[", "a", -1, 1, 1},                // folded to upper case: '[' > 'A'
         }) {
        // The three columns are CompareStr on plain unsigned bytes, CompareText with only ASCII
        // letters folded to upper case, and AnsiCompareTextOrdinal with every byte folded to upper
        // case by the 1250 table.
        EXPECT_EQ(Sign(CompareStr(c.a, c.b)), c.compareStr) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareText(c.a, c.b)), c.compareText) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(AnsiCompareTextOrdinal(c.a, c.b)), c.ansiOrdinal) << c.a << " / " << c.b;
        // SameText and AnsiSameText must agree with a zero from the matching compare function.
        EXPECT_EQ(SameText(c.a, c.b), c.compareText == 0);
        EXPECT_EQ(AnsiSameText(c.a, c.b), c.ansiOrdinal == 0);
    }
}

TEST(CzechCollation, ChSortsAfterH)
{
    std::vector<std::string> words{"ch", "h", "c", "i"};
    // By bytes "ch" would sort right after "c"; the collation treats it as a letter between h and
    // i.
    std::sort(words.begin(), words.end(), [](auto& a, auto& b) { return AnsiCompareStr(a, b) < 0; });
    EXPECT_EQ(words, (std::vector<std::string>{"c", "h", "ch", "i"}));
    // Sorting in descending order with the case-insensitive compare must give exactly the reverse
    // order.
    std::sort(words.begin(), words.end(), [](auto& a, auto& b) { return AnsiCompareText(a, b) > 0; });
    EXPECT_EQ(words, (std::vector<std::string>{"i", "ch", "h", "c"}));
}

TEST(CzechCollation, OrdersCzechWords)
{
    // Each accented letter follows its plain one (c č, r ř, s š, z ž), and ch follows h.
    const std::vector<std::string> sorted{Cp("cukr"),  Cp("čaj"),    Cp("dům"),  Cp("hrad"),
                                          Cp("chata"), Cp("rychle"), Cp("řeka"), Cp("sova"),
                                          Cp("šíp"),   Cp("zima"),   Cp("žába")};
    // The input is reversed, so the sort has to move every word.
    std::vector<std::string> words(sorted.rbegin(), sorted.rend());
    std::sort(words.begin(), words.end(), [](auto& a, auto& b) { return AnsiCompareText(a, b) < 0; });
    EXPECT_EQ(words, sorted);
}

TEST(CzechCollation, CaseInsensitiveEqualityIsUpperCaseEquality)
{
    struct Case {
        std::string a, b;
    };
    for (const auto& [a, b] :
         std::initializer_list<Case>{{Cp("škola"), Cp("ŠKOLA")}, {Cp("Žluťoučký"), Cp("žLUŤOUČKÝ")}}) {
        // Texts that differ only in case are equal for AnsiCompareText but not for AnsiCompareStr.
        EXPECT_EQ(AnsiCompareText(a, b), 0) << a;
        EXPECT_NE(AnsiCompareStr(a, b), 0) << a;
    }
    // The collator ignores control characters and accents differ only at the second level; neither
    // makes distinct texts equal.
    for (const auto& [a, b] : std::initializer_list<Case>{{"a\x01", "a"}, {Cp("é"), "e"}, {"a-b", "ab"}}) {
        EXPECT_NE(AnsiCompareText(a, b), 0) << a;
        // Each pair must also compare with opposite signs when swapped.
        EXPECT_EQ(Sign(AnsiCompareText(a, b)), -Sign(AnsiCompareText(b, a))) << a;
        EXPECT_NE(AnsiCompareStr(a, b), 0) << a;
        EXPECT_EQ(Sign(AnsiCompareStr(a, b)), -Sign(AnsiCompareStr(b, a))) << a;
    }
    EXPECT_EQ(AnsiCompareStr(Cp("kůň"), Cp("kůň")), 0);
}

TEST(CzechCollation, LowerCaseBeforeUpperCaseWhenCaseCounts)
{
    // The lower-case letter comes first when only case differs.
    EXPECT_LT(AnsiCompareStr("a", "A"), 0);
    EXPECT_LT(AnsiCompareStr("A", "b"), 0); // case is a tie-breaker only
    EXPECT_LT(AnsiCompareStr(Cp("č"), Cp("Č")), 0);
}

TEST(Trim, CutsBytesUpToSpace)
{
    struct Case {
        std::string text, both, left, right;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"  a b \t", "a b", "a b \t", "  a b"},
             {std::string("\0\r\nx\x1F", 5), "x", std::string("x\x1F"), std::string("\0\r\nx", 4)},
             {"   ", "", "", ""},
             {"", "", "", ""},
             {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"}, // no-break space is not trimmed
         }) {
        EXPECT_EQ(Trim(c.text), c.both);
        EXPECT_EQ(TrimLeft(c.text), c.left);
        EXPECT_EQ(TrimRight(c.text), c.right);
    }
}

TEST(Pos, IsOneBasedAndZeroWhenAbsent)
{
    struct Case {
        const char* needle;
        const char* text;
        int32_t position;
    };
    for (auto [needle, text, position] : std::initializer_list<Case>{{"b", "abcb", 2},
                                                                     {"abc", "abc", 1},
                                                                     {"x", "abc", 0},
                                                                     {"", "abc", 0},
                                                                     {"abcd", "abc", 0},
                                                                     {"a", "", 0}})
        EXPECT_EQ(Pos(needle, text), position) << needle << " in " << text;
}

TEST(StringReplace, FirstAllAndIgnoringCase)
{
    // The flags are cast to int so that one table can hold them; the last two checks pass
    // TReplaceFlag values directly, combined with |.
    const int all = static_cast<int>(TReplaceFlag::rfReplaceAll);
    const int ignoreCase = static_cast<int>(TReplaceFlag::rfIgnoreCase);
    struct Case {
        std::string text, from, to;
        int flags;
        std::string result;
    };
    // Case-insensitive matching uses the 1250 table, so "Škoda", "ŠKODA" and "škoda" all match.
    // Without rfReplaceAll, only the first match is replaced.
    for (const auto& c : std::initializer_list<Case>{
             {"a-b-c", "-", "+", 0, "a+b-c"},
             {"a-b-c", "-", "+", all, "a+b+c"},
             {"aaa", "aa", "b", all, "ba"},     // no overlapping matches
             {"aaa", "a", "aa", all, "aaaaaa"}, // replacements are not searched again
             {"abc", "", "x", all, "abc"},      // an empty pattern replaces nothing
             {"abc", "x", "y", all, "abc"},
             {"abc", "b", "", all, "ac"},
             {Cp("Škoda ŠKODA škoda"), Cp("škoda"), "x", all | ignoreCase, "x x x"},
             {Cp("Škoda ŠKODA škoda"), Cp("škoda"), "x", all, Cp("Škoda ŠKODA x")},
             {Cp("Škoda ŠKODA škoda"), Cp("ŠKODA"), Cp("čáp"), ignoreCase, Cp("čáp ŠKODA škoda")},
         })
        EXPECT_EQ(StringReplace(c.text, c.from, c.to, c.flags), c.result) << c.text << " / " << c.from;
    EXPECT_EQ(StringReplace("x.y.z", ".", ",", TReplaceFlag::rfReplaceAll), "x,y,z");
    EXPECT_EQ(StringReplace("A.a", "a", "b", TReplaceFlag::rfReplaceAll | TReplaceFlag::rfIgnoreCase), "b.b");
}

TEST(QuotedStr, DoublesQuotes)
{
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("abc"), "'abc'");
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    // Each of the two quotes is doubled and the result is enclosed in quotes, six in all.
    EXPECT_EQ(QuotedStr("''"), "''''''");
}

TEST(PercentDecode, DecodesHexPairsAndKeepsEverythingElse)
{
    struct Case {
        const char* text;
        std::string decoded;
    };
    // A % is decoded only when two hex digits of either case follow. Otherwise it is kept and
    // scanning goes on after it, so in "%%41" the first % stays and "%41" becomes A.
    for (const auto& [text, decoded] : std::initializer_list<Case>{{"a%20b", "a b"},
                                                                   {"%3d%3D", "=="},
                                                                   {"%00", std::string(1, '\0')},
                                                                   {"100%", "100%"},
                                                                   {"%4", "%4"},
                                                                   {"%G1", "%G1"},
                                                                   {"%%41", "%A"}})
        EXPECT_EQ(PercentDecode(text), decoded) << text;
}

TEST(HexDigitValue, DigitsOfEitherCaseAndMinusOneForTheRest)
{
    const std::string_view upper = "0123456789ABCDEF", lower = "0123456789abcdef";
    for (int value = 0; value < 16; ++value) {
        EXPECT_EQ(HexDigitValue(upper[value]), value) << upper[value];
        EXPECT_EQ(HexDigitValue(lower[value]), value) << lower[value];
    }
    // The neighbours of each range, a NUL and a high byte are not digits.
    for (char other : std::string_view("/:@G`g\0\xC1", 8))
        EXPECT_EQ(HexDigitValue(other), -1) << static_cast<int>(other);
    // HexDigitValue is usable in constant expressions.
    static_assert(HexDigitValue('e') == 14);
}
