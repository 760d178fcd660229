#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text routines over 8-bit text in code page 1250.

// Casing with the code page 1250 table (Czech and the other Central European letters included).
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
// Casing of the ASCII letters only.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Ordinal comparisons (<0, 0, >0): byte by byte, and with ASCII letters compared without case.
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Byte comparison after code page 1250 upper-casing.
int AnsiCompareTextOrdinal(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

// The system locale's text order (Czech collation: "ch" sorts after "h"), case-sensitive and not.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);

// Whitespace and control characters (bytes <= ' ') trimmed.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// 1-based position of needle in text, 0 when absent.
int32_t Pos(std::string_view needle, std::string_view text);

enum class TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or every, with rfReplaceAll) occurrence; rfIgnoreCase compares with the
// code page 1250 casing.
std::string StringReplace(std::string_view text, std::string_view from, std::string_view to, int flags);
inline std::string StringReplace(std::string_view text, std::string_view from, std::string_view to,
                                 TReplaceFlag flag)
{
    return StringReplace(text, from, to, static_cast<int>(flag));
}
constexpr int operator|(TReplaceFlag a, TReplaceFlag b)
{
    return static_cast<int>(a) | static_cast<int>(b);
}

// 'text' with single quotes doubled and surrounded by single quotes.
std::string QuotedStr(std::string_view text);

// The value of a hexadecimal digit (either case), -1 for any other character.
constexpr int HexDigitValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return -1;
}

// Turns every "%XX" (two hex digits, either case) into its byte; anything else is copied as it is.
std::string PercentDecode(std::string_view text);
