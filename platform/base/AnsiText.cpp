#include "platform/base/AnsiText.h"

#include "platform/base/CodePage.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The letter pairs of code page 1250 outside ASCII (lower, upper). Bytes without a one-byte partner
// (sharp s 0xDF, micro sign 0xB5, dot above 0xFF) keep their case.
constexpr std::pair<uint8_t, uint8_t> Cp1250LetterPairs[] = {
    {0x9A, 0x8A}, // s caron
    {0x9C, 0x8C}, // s acute
    {0x9D, 0x8D}, // t caron
    {0x9E, 0x8E}, // z caron
    {0x9F, 0x8F}, // z acute
    {0xB3, 0xA3}, // l stroke
    {0xB9, 0xA5}, // a ogonek
    {0xBA, 0xAA}, // s cedilla
    {0xBE, 0xBC}, // l caron
    {0xBF, 0xAF}, // z dot above
};

using TCaseTable = std::array<uint8_t, 256>;

constexpr TCaseTable BuildCaseTable(bool Upper)
{
    TCaseTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    auto pair = [&](int Lower, int UpperByte) {
        if (Upper)
            table[Lower] = static_cast<uint8_t>(UpperByte);
        else
            table[UpperByte] = static_cast<uint8_t>(Lower);
    };
    for (int c = 'a'; c <= 'z'; ++c)
        pair(c, c - 0x20);
    for (auto [lower, upperByte] : Cp1250LetterPairs)
        pair(lower, upperByte);
    // 0xE0..0xFE are the lower-case partners of 0xC0..0xDE, except the division and
    // multiplication signs (0xF7, 0xD7) and dot above / sharp s (0xFF, 0xDF), which lie outside.
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7)
            pair(c, c - 0x20);
    return table;
}

constexpr TCaseTable UpperTable = BuildCaseTable(true);
constexpr TCaseTable LowerTable = BuildCaseTable(false);

uint8_t Byte(char C)
{
    return static_cast<uint8_t>(C);
}

char AsciiUpper(char C)
{
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 0x20) : C;
}

char AsciiLower(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 0x20) : C;
}

template <typename TMap> int CompareMapped(std::string_view A, std::string_view B, TMap Map)
{
    size_t common = std::min(A.size(), B.size());
    for (size_t i = 0; i < common; ++i) {
        int difference = static_cast<int>(Byte(Map(A[i]))) - static_cast<int>(Byte(Map(B[i])));
        if (difference != 0)
            return difference;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

struct TCollatorCloser {
    void operator()(UCollator* Collator) const { ucol_close(Collator); }
};
using TCollatorPtr = std::unique_ptr<UCollator, TCollatorCloser>;

TCollatorPtr OpenCzechCollator(UColAttributeValue Strength)
{
    UErrorCode err = U_ZERO_ERROR;
    TCollatorPtr collator(ucol_open("cs_CZ", &err));
    if (U_FAILURE(err))
        return nullptr;
    ucol_setStrength(collator.get(), Strength);
    return collator;
}

// Collators are not shared between threads; the program runs on one.
UCollator* CzechCollator(bool CaseSensitive)
{
    thread_local TCollatorPtr tertiary = OpenCzechCollator(UCOL_TERTIARY);
    thread_local TCollatorPtr secondary = OpenCzechCollator(UCOL_SECONDARY);
    return CaseSensitive ? tertiary.get() : secondary.get();
}

int Collate(UCollator* Collator, std::string_view A, std::string_view B)
{
    std::u16string wideA = Cp1250ToUnicode(A);
    std::u16string wideB = Cp1250ToUnicode(B);
    UCollationResult result = ucol_strcoll(Collator, wideA.data(), static_cast<int32_t>(wideA.size()),
                                           wideB.data(), static_cast<int32_t>(wideB.size()));
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

int Sign(int Value)
{
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

} // namespace

char AnsiUpperChar(char C)
{
    return static_cast<char>(UpperTable[Byte(C)]);
}

char AnsiLowerChar(char C)
{
    return static_cast<char>(LowerTable[Byte(C)]);
}

std::string AnsiUpperCase(std::string_view Text)
{
    std::string result(Text);
    for (char& c : result)
        c = AnsiUpperChar(c);
    return result;
}

std::string AnsiLowerCase(std::string_view Text)
{
    std::string result(Text);
    for (char& c : result)
        c = AnsiLowerChar(c);
    return result;
}

std::string UpperCase(std::string_view Text)
{
    std::string result(Text);
    for (char& c : result)
        c = AsciiUpper(c);
    return result;
}

std::string LowerCase(std::string_view Text)
{
    std::string result(Text);
    for (char& c : result)
        c = AsciiLower(c);
    return result;
}

int CompareStr(std::string_view A, std::string_view B)
{
    return CompareMapped(A, B, [](char C) { return C; });
}

int CompareText(std::string_view A, std::string_view B)
{
    return CompareMapped(A, B, AsciiUpper);
}

bool SameText(std::string_view A, std::string_view B)
{
    return CompareText(A, B) == 0;
}

int AnsiCompareTextOrdinal(std::string_view A, std::string_view B)
{
    return CompareMapped(A, B, AnsiUpperChar);
}

bool AnsiSameText(std::string_view A, std::string_view B)
{
    return AnsiCompareTextOrdinal(A, B) == 0;
}

// Strings the collator calls equal but that differ (ignorable controls, and case for the tertiary
// order as well) are ordered by their bytes, so that the order is total and 0 means equal text.
int AnsiCompareStr(std::string_view A, std::string_view B)
{
    if (UCollator* collator = CzechCollator(true))
        if (int result = Collate(collator, A, B))
            return result;
    return Sign(CompareStr(A, B));
}

// 0 exactly when the texts are equal after code page 1250 upper-casing, as AnsiSameText says.
int AnsiCompareText(std::string_view A, std::string_view B)
{
    if (UCollator* collator = CzechCollator(false))
        if (int result = Collate(collator, A, B))
            return result;
    return Sign(AnsiCompareTextOrdinal(A, B));
}

std::string TrimLeft(std::string_view Text)
{
    size_t start = 0;
    while (start < Text.size() && Byte(Text[start]) <= ' ')
        ++start;
    return std::string(Text.substr(start));
}

std::string TrimRight(std::string_view Text)
{
    size_t end = Text.size();
    while (end > 0 && Byte(Text[end - 1]) <= ' ')
        --end;
    return std::string(Text.substr(0, end));
}

std::string Trim(std::string_view Text)
{
    return TrimRight(TrimLeft(Text));
}

int32_t Pos(std::string_view Needle, std::string_view Text)
{
    if (Needle.empty())
        return 0;
    size_t found = Text.find(Needle);
    return found == std::string_view::npos ? 0 : static_cast<int32_t>(found + 1);
}

std::string StringReplace(std::string_view Text, std::string_view From, std::string_view To, int Flags)
{
    if (From.empty())
        return std::string(Text);
    const bool all = (Flags & static_cast<int>(TReplaceFlag::rfReplaceAll)) != 0;
    const bool ignoreCase = (Flags & static_cast<int>(TReplaceFlag::rfIgnoreCase)) != 0;
    // Upper-casing keeps every byte in place, so positions found in the copies hold in the original.
    std::string searchText = ignoreCase ? AnsiUpperCase(Text) : std::string(Text);
    std::string pattern = ignoreCase ? AnsiUpperCase(From) : std::string(From);

    std::string result;
    size_t start = 0;
    while (start <= searchText.size()) {
        size_t found = searchText.find(pattern, start);
        if (found == std::string::npos)
            break;
        result.append(Text.substr(start, found - start));
        result.append(To);
        start = found + pattern.size();
        if (!all)
            break;
    }
    result.append(Text.substr(std::min(start, Text.size())));
    return result;
}

std::string QuotedStr(std::string_view Text)
{
    std::string result = "'";
    for (char c : Text) {
        result.push_back(c);
        if (c == '\'')
            result.push_back('\'');
    }
    result.push_back('\'');
    return result;
}

std::string PercentDecode(std::string_view Text)
{
    std::string result;
    result.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '%' && i + 2 < Text.size() && HexDigitValue(Text[i + 1]) >= 0 &&
            HexDigitValue(Text[i + 2]) >= 0) {
            result += static_cast<char>(HexDigitValue(Text[i + 1]) * 16 + HexDigitValue(Text[i + 2]));
            i += 2;
        } else {
            result += Text[i];
        }
    }
    return result;
}
