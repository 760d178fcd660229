#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text routines over 8-bit text in code page 1250.

// Casing with the code page 1250 table (Czech and the other Central European letters included).
char AnsiUpperChar(char C);
char AnsiLowerChar(char C);
std::string AnsiUpperCase(std::string_view Text);
std::string AnsiLowerCase(std::string_view Text);
// Casing of the ASCII letters only.
std::string UpperCase(std::string_view Text);
std::string LowerCase(std::string_view Text);

// Ordinal comparisons (<0, 0, >0): byte by byte, and with ASCII letters compared without case.
int CompareStr(std::string_view A, std::string_view B);
int CompareText(std::string_view A, std::string_view B);
bool SameText(std::string_view A, std::string_view B);
// Byte comparison after code page 1250 upper-casing.
int AnsiCompareTextOrdinal(std::string_view A, std::string_view B);
bool AnsiSameText(std::string_view A, std::string_view B);

// The system locale's text order (Czech collation: "ch" sorts after "h"), case-sensitive and not.
int AnsiCompareStr(std::string_view A, std::string_view B);
int AnsiCompareText(std::string_view A, std::string_view B);

// Whitespace and control characters (bytes <= ' ') trimmed.
std::string Trim(std::string_view Text);
std::string TrimLeft(std::string_view Text);
std::string TrimRight(std::string_view Text);

// 1-based position of needle in text, 0 when absent.
int32_t Pos(std::string_view Needle, std::string_view Text);

enum class TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or every, with rfReplaceAll) occurrence; rfIgnoreCase compares with the
// code page 1250 casing.
std::string StringReplace(std::string_view Text, std::string_view From, std::string_view To, int Flags);
inline std::string StringReplace(std::string_view Text, std::string_view From, std::string_view To,
                                 TReplaceFlag Flag)
{
    return StringReplace(Text, From, To, static_cast<int>(Flag));
}
constexpr int operator|(TReplaceFlag A, TReplaceFlag B)
{
    return static_cast<int>(A) | static_cast<int>(B);
}

// 'text' with single quotes doubled and surrounded by single quotes.
std::string QuotedStr(std::string_view Text);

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
std::string PercentDecode(std::string_view Text);
