/*
 * Tests Format, a printf-like formatter over a mixed-type argument list that writes numbers in
 * Czech style, with a decimal comma, a no-break-space thousands separator and a Kč currency. It
 * also tests FormatDocumentString, which expands only indexed %n:s and %%. Bad formats must raise
 * EConvertError with fixed messages.
 */
#include "platform/base/Format.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace {

// Each case keeps its call in a lambda, so it runs inside the loop and a failure is labelled with
// the case's name.
struct FormatCase {
    const char* format;
    std::function<std::string()> run;
    std::string expected;
};

} // namespace

TEST(Format, FormatsEachConversion)
{
    // As the expected values show, %u and %X work on 32 bits unless the value needs more. Hex is
    // upper case, and %f defaults to two decimals. 2.5 rounds up to 3, and -0.001 prints as 0,00
    // with no sign. %e uses a three-digit signed exponent, and %g drops trailing zeros.
    const std::initializer_list<FormatCase> cases = {
        {"%d", [] { return Format("%d", {42}); }, "42"},
        {"%5d", [] { return Format("[%5d]", {-42}); }, "[  -42]"},
        {"%-5d", [] { return Format("[%-5d]", {42}); }, "[42   ]"},
        {"%.3d", [] { return Format("%.3d", {-5}); }, "-005"},
        {"%d int64", [] { return Format("%d", {std::numeric_limits<int64_t>::min()}); },
         "-9223372036854775808"},
        {"%u", [] { return Format("%u", {-1}); }, "4294967295"},
        {"%x", [] { return Format("%x", {255}); }, "FF"},
        {"%.2x", [] { return Format("%.2x", {10}); }, "0A"},
        {"%X negative", [] { return Format("%X", {-2}); }, "FFFFFFFE"},
        {"%x wide", [] { return Format("%x", {0x123456789LL}); }, "123456789"},
        {"%s", [] { return Format("<%s>", {"abč"_cp1250}); }, "<abč>"_cp1250},
        {"%.5s", [] { return Format("%.5s", {"abcdefgh"}); }, "abcde"},
        {"%5s", [] { return Format("[%5s]", {std::string("ab")}); }, "[   ab]"},
        {"%-6.2s", [] { return Format("[%-6.2s]", {"abcd"}); }, "[ab    ]"},
        {"%f", [] { return Format("%f", {22.5}); }, "22,50"},
        {"%.3f", [] { return Format("%.3f", {1.0 / 3}); }, "0,333"},
        {"%.0f half", [] { return Format("%.0f", {2.5}); }, "3"},
        {"%f small negative", [] { return Format("%f", {-0.001}); }, "0,00"},
        {"%8.1f", [] { return Format("[%8.1f]", {-3.25}); }, "[    -3,3]"},
        {"%e", [] { return Format("%e", {1234.5}); }, "1,23450000000000E+003"},
        {"%.3e", [] { return Format("%.3e", {-0.000123456}); }, "-1,23E-004"},
        {"%g", [] { return Format("%g", {22.5}); }, "22,5"},
        {"%g large", [] { return Format("%g", {1e20}); }, "1E20"},
        {"%.3g", [] { return Format("%.3g", {1234.5}); }, "1,23E3"},
        {"%n", [] { return Format("%n", {1234567.891}); },
         "1\u00A0234\u00A0567,89"_cp1250},
        {"%.0n", [] { return Format("%.0n", {999.5}); },
         "1\u00A0000"_cp1250},
        {"%m", [] { return Format("%m", {1234.5}); },
         "1\u00A0234,50 Kč"_cp1250},
        {"upper case letters",
         [] {
             // Upper-case conversion letters behave like lower-case ones.
             return Format("%D %S", {7, "x"});
         },
         "7 x"},
        {"%%", [] { return Format("100%% of %d", {3}); }, "100% of 3"},
        {"no specifiers", [] { return Format("plain", {1}); }, "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.format;
}

TEST(Format, IndexSetsTheArgumentAndLaterSpecifiersFollowIt)
{
    // An index sets the position, and later plain specifiers continue from it. "%d %d %0:d %d"
    // therefore reads 10, 20, 10, 20.
    EXPECT_EQ(Format("%d %d %0:d %d", {10, 20}), "10 20 10 20");
    EXPECT_EQ(Format("%1:s-%0:s", {"a", "b"}), "b-a");
    // Arguments beyond those used are ignored. The index comes before flags, as in "%0:-4s".
    EXPECT_EQ(Format("%1:s %s", {"a", "b", "c"}), "b c");
    EXPECT_EQ(Format("[%0:-4s]", {"ab"}), "[ab  ]");
}

TEST(Format, BadFormatsRaiseConvertErrors)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string message;
    };
    // Each message quotes the format. A format over 31 characters is cut to its first 31, as in
    // the last case.
    const std::string invalid = "' invalid or incompatible with argument";
    const std::initializer_list<Case> cases = {
        {"unknown conversion", [] { Format("%k", {1}); }, "Format '%k" + invalid},
        {"pointer", [] { Format("%p", {1}); }, "Format '%p" + invalid},
        {"integer for %s", [] { Format("%s", {1}); }, "Format '%s" + invalid},
        {"string for %d", [] { Format("%d", {"1"}); }, "Format '%d" + invalid},
        {"float for %d", [] { Format("%d", {1.5}); }, "Format '%d" + invalid},
        {"integer for %f", [] { Format("%f", {1}); }, "Format '%f" + invalid},
        {"lone percent", [] { Format("50%", {}); }, "Format '50%" + invalid},
        {"no letter", [] { Format("%5", {1}); }, "Format '%5" + invalid},
        {"star width",
         [] {
             Format("%*d", {1, 2});
         },
         "Format '%*d" + invalid},
        {"huge width", [] { Format("%99999999999d", {1}); }, "Format '%99999999999d" + invalid},
        {"missing", [] { Format("%d %d", {1}); }, "No argument for format '%d %d'"},
        {"missing by index", [] { Format("%2:s", {"a"}); }, "No argument for format '%2:s'"},
        {"long format quoted in part", [] { Format("abcdefghijklmnopqrstuvwxyz0123456789 %d", {}); },
         "No argument for format 'abcdefghijklmnopqrstuvwxyz01234'"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }
}

TEST(FormatDocumentString, ExpandsOnlyIndexedStringsAndPercent)
{
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* expected;
    };
    // Every other specifier, an index with no argument, an overflowing index, an unfinished
    // specifier and a trailing % stay as written. Flags and widths on an indexed string are not
    // recognised, and argument text is inserted without being expanded again.
    for (const auto& c : std::initializer_list<Case>{
             {"Úsek %0:s"_cp1250, {"A"}, "Úsek A"_cp1250},
             {"%1:s/%0:s/%1:S", {"a", "b"}, "b/a/b"},
             {"100%%", {}, "100%"},
             {"%s %d %n %0:d %0:x", {"x"}, "%s %d %n %0:d %0:x"},
             {"%5:s and %0:s", {"a"}, "%5:s and a"},
             {"%0:s", {}, "%0:s"},
             {"%184467440737095516160:s", {"a"}, "%184467440737095516160:s"},
             {"%0:", {"a"}, "%0:"},
             {"end %", {"a"}, "end %"},
             {"%0:s", {"%1:s %%"}, "%1:s %%"},
             {"%-0:s %0:5s", {"a"}, "%-0:s %0:5s"},
         })
        EXPECT_EQ(FormatDocumentString(c.pattern, c.args), c.expected) << c.pattern;
}
