/*
 * Tests the number text conversions, which use a comma as decimal separator. The cases cover
 * integer and hex output, strict integer and float parsing with their error messages, float
 * formatting in several styles, and the integer helpers Round, Trunc, MulDiv and the clamping or
 * saturating arithmetic. Most cases run through a table, and each parse case checks the throwing,
 * Try and default-returning forms together so that all three agree.
 */
#include "platform/base/NumberText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Limits of the 32- and 64-bit types, used to probe the edges of each conversion.
constexpr int32_t MinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t MaxInt = std::numeric_limits<int32_t>::max();
constexpr int64_t MinInt64 = std::numeric_limits<int64_t>::min();
constexpr int64_t MaxInt64 = std::numeric_limits<int64_t>::max();
constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(IntToStr, WritesDecimal)
{
    EXPECT_EQ(IntToStr(int32_t{0}), "0");
    EXPECT_EQ(IntToStr(int32_t{-17}), "-17");
    // The most negative values must come out whole, sign included.
    EXPECT_EQ(IntToStr(MinInt), "-2147483648");
    EXPECT_EQ(IntToStr(MaxInt64), "9223372036854775807");
    EXPECT_EQ(IntToStr(MinInt64), "-9223372036854775808");
}

TEST(IntToHex, UpperCaseWithMinimumDigits)
{
    struct Case {
        int64_t value;
        bool wide;
        int32_t digits;
        const char* text;
    };
    // Digits is a minimum, never a limit: 'ABC' keeps three digits, and zero or negative counts
    // give the shortest form. A negative 32-bit value prints as its 8-digit two's complement, a
    // 64-bit one as 16 digits.
    for (auto [value, wide, digits, text] : std::initializer_list<Case>{
             {255, false, 2, "FF"},
             {255, false, 4, "00FF"},
             {0xABC, false, 1, "ABC"},
             {0, false, 0, "0"},
             {-1, false, 1, "FFFFFFFF"},
             {-1, true, 1, "FFFFFFFFFFFFFFFF"},
             {0x123456789, true, 12, "000123456789"},
             {5, false, -3, "5"},
         }) {
        const std::string actual =
            wide ? IntToHex(value, digits) : IntToHex(static_cast<int32_t>(value), digits);
        EXPECT_EQ(actual, text) << value << " " << digits;
    }
}

TEST(StrToInt, ReadsDecimalAndHexadecimal)
{
    struct Case {
        const char* text;
        bool allowCHex;
        int32_t value;
    };
    // Leading blanks and a sign are accepted, and the sign may come before '$'. Hex text is read
    // as unsigned bits, so $FFFFFFFF gives -1 and $80000005 a negative number, while decimal text
    // beyond the range fails. '0x' needs allowCHex, '$' works either way, and a plain '0' stays
    // zero with allowCHex.
    for (auto [text, allowCHex, value] : std::initializer_list<Case>{
             {"0", false, 0},
             {"12", false, 12},
             {"-12", false, -12},
             {"+7", false, 7},
             {"  12", false, 12},
             {"007", false, 7},
             {"2147483647", false, MaxInt},
             {"-2147483648", false, MinInt},
             {"$FF", false, 255},
             {"$ff", false, 255},
             {"-$10", false, -16},
             {"$80000005", false, static_cast<int32_t>(0x80000005u)},
             {"$FFFFFFFF", false, -1},
             {"0x1F", true, 31},
             {"0X1f", true, 31},
             {"-0x10", true, -16},
             {"0", true, 0},
             {"$1F", true, 31},
         }) {
        // The throwing, Try and default forms must agree on every valid text.
        EXPECT_EQ(StrToInt(text, allowCHex), value) << text;
        int32_t parsed = 0;
        EXPECT_TRUE(TryStrToInt(text, parsed, allowCHex)) << text;
        EXPECT_EQ(parsed, value) << text;
        EXPECT_EQ(StrToIntDef(text, 99, allowCHex), value) << text;
    }
}

TEST(StrToInt, RefusesWhatIsNotAnInteger)
{
    struct Case {
        const char* text;
        bool allowCHex;
    };
    // Trailing blanks, a tab, a blank after the sign, doubled signs, a comma, a bare prefix and
    // anything beyond 32 bits are refused, and '0x1F' fails without allowCHex.
    for (auto [text, allowCHex] : std::initializer_list<Case>{
             {"", false},           {" ", false},           {"12 ", false},
             {"1 2", false},        {"+", false},           {"-", false},
             {"$", false},          {"--1", false},         {"+-1", false},
             {"12a", false},        {"1,5", false},         {"$G", false},
             {"2147483648", false}, {"-2147483649", false}, {"99999999999999999999", false},
             {"$100000000", false}, {"0x1F", false},        {"0x", true},
             {"0xG", true},         {"- 1", false},         {"\t1", false},
         }) {
        int32_t parsed = 0;
        EXPECT_FALSE(TryStrToInt(text, parsed, allowCHex)) << text;
        EXPECT_EQ(StrToIntDef(text, 99, allowCHex), 99) << text;
        EXPECT_THROW(StrToInt(text, allowCHex), EConvertError) << text;
    }
    try {
        StrToInt("12 ");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        // The message quotes the text as given, trailing blank included.
        EXPECT_EQ(e.Message(), "'12 ' is not a valid integer value");
    }
}

TEST(StrToInt64, CoversTheWideRange)
{
    EXPECT_EQ(StrToInt64("9223372036854775807"), MaxInt64);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), MinInt64);
    // Sixteen hex digits wrap to a negative value as in the 32-bit case, and a seventeenth digit
    // is refused.
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64("4294967296"), int64_t{1} << 32);
    EXPECT_EQ(StrToInt64("0x100000000", true), int64_t{1} << 32);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
}

TEST(FloatToStr, FormatsWithCommaAndFifteenDigits)
{
    struct Case {
        double value;
        const char* text;
    };
    // Output has fifteen significant digits, so 0.1 + 0.2 prints as 0,3 and 1/3 as fifteen 3s,
    // while the last digit of 2/3 is rounded up. Exponent form starts at 1E15 and below 1E-4 and
    // has no plus sign or padding; -0 prints as 0.
    for (auto [value, text] : std::initializer_list<Case>{
             {22.5, "22,5"},
             {15.0, "15"},
             {0.1 + 0.2, "0,3"},
             {1e20, "1E20"},
             {1.5e-7, "1,5E-7"},
             {0.0, "0"},
             {-0.0, "0"},
             {-1.25, "-1,25"},
             {1e15, "1E15"},
             {999999999999999.0, "999999999999999"},
             {1e-4, "0,0001"},
             {1e-5, "1E-5"},
             {123456.789, "123456,789"},
             {1.0 / 3, "0,333333333333333"},
             {2.0 / 3, "0,666666666666667"},
             {9.9999999999999999, "10"},
             {-1.7976931348623157e308, "-1,79769313486232E308"},
             {4.9406564584124654e-324, "4,94065645841247E-324"},
             {std::nan(""), "NAN"},
             {Inf, "INF"},
             {-Inf, "-INF"},
         })
        EXPECT_EQ(FloatToStr(value), text) << value;
}

TEST(FloatToStrF, FormatsEachKind)
{
    struct Case {
        double value;
        TFloatFormat format;
        int32_t precision;
        int32_t digits;
        const char* text;
    };
    // -0.004 rounds to zero and loses its sign. When a value has more integer digits than the
    // precision, ffFixed falls back to exponent form, so 1234.5 at precision 2 gives 1,2E3.
    // ffNumber groups thousands with a no-break space and ffCurrency adds ' Kč'. ffExponent pads
    // its signed exponent to digits places, ffGeneral pads its exponent the same way, and
    // precision 17 shows the binary error in 0.1 + 0.2.
    for (auto [value, format, precision, digits, text] : std::initializer_list<Case>{
             {1234.5678, ffFixed, 15, 2, "1234,57"},
             {0.125, ffFixed, 15, 2, "0,13"}, // an exact half goes away from zero
             {2.675, ffFixed, 15, 2, "2,67"}, // stored just below the half
             {-0.004, ffFixed, 15, 2, "0,00"},
             {9.9999, ffFixed, 15, 2, "10,00"},
             {0.5, ffFixed, 15, 0, "1"},
             {-2.5, ffFixed, 15, 0, "-3"},
             {0.001, ffFixed, 15, 4, "0,0010"},
             {1e20, ffFixed, 15, 2, "1E20"}, // more integer digits than precision
             {1234.5, ffFixed, 2, 2, "1,2E3"},
             {1234567.891, ffNumber, 15, 2,
              "1\u00A0234\u00A0567,89"_cp1250},
             {-1234.5, ffNumber, 15, 0,
              "-1\u00A0235"_cp1250},
             {999.996, ffNumber, 15, 2,
              "1\u00A0000,00"_cp1250},
             {123.0, ffNumber, 15, 1, "123,0"},
             {1.5, ffCurrency, 15, 2, "1,50 Kč"_cp1250},
             {1234.5, ffExponent, 4, 2, "1,235E+03"},
             {-0.00012, ffExponent, 2, 0, "-1,2E-4"},
             {0.0, ffExponent, 3, 3, "0,00E+000"},
             {5.0, ffExponent, 1, 1, "5E+0"},
             {123.456, ffGeneral, 4, 0, "123,5"},
             {12345.0, ffGeneral, 3, 0, "1,23E4"},
             {1e-7, ffGeneral, 15, 2, "1E-07"},
             {0.1 + 0.2, ffGeneral, 17, 0, "0,30000000000000004"},
             {1.0, ffGeneral, 0, 0, "1"},
         })
        EXPECT_EQ(FloatToStrF(value, format, precision, digits), text) << value << " " << format;
}

TEST(StrToFloat, ReadsCommaDecimals)
{
    struct Case {
        const char* text;
        double value;
    };
    // Blanks are allowed around the number, either side of the comma may be empty, the exponent
    // takes an optional sign, and an underflow reads as 0.
    for (auto [text, value] : std::initializer_list<Case>{
             {"1,5", 1.5},
             {"-1,5", -1.5},
             {"+2", 2.0},
             {"22,5", 22.5},
             {"1,5E3", 1500.0},
             {"1,5e-3", 0.0015},
             {"2E+2", 200.0},
             {",5", 0.5},
             {"3,", 3.0},
             {" 22,5 ", 22.5},
             {"0", 0.0},
             {"1E-400", 0.0},
             {"0,1", 0.1},
             {"123456789012345678901234567890", 1.2345678901234568e29},
         }) {
        // The comparison is exact, so 0,1 and the 30-digit integer must parse to the same double
        // that the C++ literal gives.
        EXPECT_EQ(StrToFloat(text), value) << text;
        double parsed = 0;
        EXPECT_TRUE(TryStrToFloat(text, parsed)) << text;
        EXPECT_EQ(StrToFloatDef(text, 99.0), value) << text;
    }
}

TEST(StrToFloat, RefusesOtherForms)
{
    // Refused forms include a dot, thousands separators, repeated commas or signs, an exponent
    // without digits, hex, values that overflow to infinity, and NAN and INF, even though
    // FloatToStr writes those two.
    for (const char* text : {"1.5",
                             "",
                             " ",
                             ",",
                             "1,5,5",
                             "1 5",
                             "E5",
                             "1E",
                             "1E+",
                             "abc",
                             "1,5x",
                             "--1",
                             "+-1",
                             "1.000,5",
                             "1\u00A0000"_cp1250,
                             "NAN",
                             "INF",
                             "1E400",
                             "-1E400",
                             "0x10"}) {
        double parsed = 0;
        EXPECT_FALSE(TryStrToFloat(text, parsed)) << text;
        EXPECT_EQ(StrToFloatDef(text, 99.0), 99.0) << text;
        EXPECT_THROW(StrToFloat(text), EConvertError) << text;
    }
    try {
        StrToFloat("1.5");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1.5' is not a valid floating point value");
    }
}

TEST(StrToFloat, ReadsBackWhatFloatToStrWrites)
{
    // Fifteen digits are enough for these values to read back exactly.
    for (double value : {22.5, 0.1, -1234.5678, 1e20, 1.5e-7, 123456789012345.0, 3.14159265358979})
        EXPECT_EQ(StrToFloat(FloatToStr(value)), value) << value;
}

TEST(Round, HalvesGoToEven)
{
    struct Case {
        double value;
        int64_t rounded;
    };
    // Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Adding 0.5 and then
    // flooring would give 1 for 0.49999999999999994, because that sum rounds to 1.0 in double
    // arithmetic; 2^52 + 1 must also come back unchanged.
    for (auto [value, rounded] : std::initializer_list<Case>{
             {2.5, 2},
             {3.5, 4},
             {-2.5, -2},
             {-3.5, -4},
             {0.5, 0},
             {-0.5, 0},
             {1.5, 2},
             {2.4999, 2},
             {2.6, 3},
             {-2.6, -3},
             {0.49999999999999994, 0},
             {4503599627370497.0, 4503599627370497},
             {9.2e18, 9200000000000000000},
         })
        EXPECT_EQ(Round(value), rounded) << value;
    // NaN, the infinities and any value at or beyond 2^63, which int64 cannot hold, raise
    // EInvalidOp.
    for (double value : {std::nan(""), Inf, -Inf, 1e19, -1e19, 9223372036854775808.0})
        EXPECT_THROW(Round(value), EInvalidOp) << value;
}

TEST(Trunc, CutsTowardZero)
{
    struct Case {
        double value;
        int64_t cut;
    };
    for (auto [value, cut] :
         std::initializer_list<Case>{{2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.5, 0}, {1e18, 1000000000000000000}})
        EXPECT_EQ(Trunc(value), cut) << value;
    for (double value : {std::nan(""), Inf, 1e19, -1e19})
        EXPECT_THROW(Trunc(value), EInvalidOp) << value;
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsFailures)
{
    struct Case {
        int32_t a, b, c, result;
    };
    // The product is formed at full width before dividing and is rounded half away from zero:
    // 5*600/96 = 31.25 gives 31, 10*3/4 = 7.5 gives 8, and -3/2 = -1.5 gives -2. A zero divisor,
    // or a result outside int32 such as MaxInt*2 or MinInt*-1, returns -1, while
    // MaxInt*MaxInt/MaxInt comes back exact.
    for (auto [a, b, c, result] : std::initializer_list<Case>{
             {5, 600, 96, 31},
             {1, 1, 0, -1},
             {-3, 1, 2, -2},
             {3, 1, 2, 2},
             {-3, -1, 2, 2},
             {3, 1, -2, -2},
             {7, 3, 4, 5},
             {10, 3, 4, 8},
             {-10, 3, 4, -8},
             {1, 1, 3, 0},
             {2, 1, 3, 1},
             {MaxInt, MaxInt, MaxInt, MaxInt},
             {MaxInt, 2, 1, -1},
             {MinInt, 1, 1, MinInt},
             {MinInt, -1, 1, -1},
             {MinInt, MinInt, MinInt, MinInt},
         })
        EXPECT_EQ(MulDiv(a, b, c), result) << a << "*" << b << "/" << c;
}

TEST(ClampedMulDiv, IsExactRoundsHalvesAwayFromZeroAndClamps)
{
    constexpr int64_t MaxWide = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t value, numerator, denominator;
        int32_t low, high, result;
    };
    // 30000000*96/1440 = 2000000, which the first case clamps to 16384. A product beyond 64 bits,
    // such as -MaxWide*MaxWide, still clamps to the limit on its own side, and
    // MaxWide*MaxWide/MaxWide is exact. A zero denominator gives 0 before clamping, so the range
    // 1..10 yields 1.
    for (auto [value, numerator, denominator, low, high, result] : std::initializer_list<Case>{
             {30000000, 96, 1440, 1, 16384, 16384},
             {30000000, 96, 1440, MinInt, MaxInt, 2000000},
             {MaxInt, 1440, 96, MinInt, MaxInt, MaxInt},
             {-MaxWide, MaxWide, 1, MinInt, MaxInt, MinInt},
             {MaxWide, MaxWide, MaxWide, 0, 100, 100},
             {7, 3, 4, MinInt, MaxInt, 5},
             {-7, 3, 4, MinInt, MaxInt, -5},
             {3, 1, -2, MinInt, MaxInt, -2},
             {5, 1, 0, 1, 10, 1},
             {5, 1, 0, MinInt, MaxInt, 0},
         })
        EXPECT_EQ(ClampedMulDiv(value, numerator, denominator, low, high), result)
            << value << "*" << numerator << "/" << denominator;
}

TEST(ClampedSum, ClampsWhatPassesTheLimits)
{
    constexpr int64_t MaxWide = std::numeric_limits<int64_t>::max();
    // Without explicit limits the sum clamps to the int32 range; with them, to the limits given.
    EXPECT_EQ(ClampedSum(MaxInt, 1440), MaxInt);
    EXPECT_EQ(ClampedSum(MinInt, -1), MinInt);
    EXPECT_EQ(ClampedSum(MaxInt, MaxInt, -31680, 31680), 31680);
    // Two int64 maxima overflow int64, yet the sum still clamps to MaxInt.
    EXPECT_EQ(ClampedSum(MaxWide, MaxWide), MaxInt);
    EXPECT_EQ(ClampedSum(-MaxWide, -MaxWide, -5, 5), -5);
    EXPECT_EQ(ClampedSum(20, -30, -5, 5), -5);
    EXPECT_EQ(ClampedSum(2, 3), 5);
}

TEST(SaturatedProduct, HoldsAtTheEndOfTheRange)
{
    constexpr int64_t MaxWide = std::numeric_limits<int64_t>::max();
    constexpr int64_t MinWide = std::numeric_limits<int64_t>::min();
    // MaxInt*MaxInt, about 4.6e18, fits in int64, but four times that passes the int64 maximum and
    // holds there; MinWide * -1 likewise holds at MaxWide.
    EXPECT_EQ(SaturatedProduct(int64_t{MaxInt} * MaxInt, 4), MaxWide);
    EXPECT_EQ(SaturatedProduct(-MaxWide, 2), MinWide);
    EXPECT_EQ(SaturatedProduct(MinWide, -1), MaxWide);
    EXPECT_EQ(SaturatedProduct(int64_t{MaxInt}, MaxInt), int64_t{MaxInt} * MaxInt);
}
