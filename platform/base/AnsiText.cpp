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

constexpr TCaseTable BuildCaseTable(bool upper)
{
    TCaseTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    auto pair = [&](int lower, int upperByte) {
        if (upper)
            table[lower] = static_cast<uint8_t>(upperByte);
        else
            table[upperByte] = static_cast<uint8_t>(lower);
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

uint8_t Byte(char c)
{
    return static_cast<uint8_t>(c);
}

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

template <typename Map> int CompareMapped(std::string_view a, std::string_view b, Map map)
{
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        int difference = static_cast<int>(Byte(map(a[i]))) - static_cast<int>(Byte(map(b[i])));
        if (difference != 0)
            return difference;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

struct TCollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using TCollatorPtr = std::unique_ptr<UCollator, TCollatorCloser>;

TCollatorPtr OpenCzechCollator(UColAttributeValue strength)
{
    UErrorCode err = U_ZERO_ERROR;
    TCollatorPtr collator(ucol_open("cs_CZ", &err));
    if (U_FAILURE(err))
        return nullptr;
    ucol_setStrength(collator.get(), strength);
    return collator;
}

// Collators are not shared between threads; the program runs on one.
UCollator* CzechCollator(bool caseSensitive)
{
    thread_local TCollatorPtr tertiary = OpenCzechCollator(UCOL_TERTIARY);
    thread_local TCollatorPtr secondary = OpenCzechCollator(UCOL_SECONDARY);
    return caseSensitive ? tertiary.get() : secondary.get();
}

int Collate(UCollator* collator, std::string_view a, std::string_view b)
{
    std::u16string wideA = Cp1250ToUnicode(a);
    std::u16string wideB = Cp1250ToUnicode(b);
    UCollationResult result = ucol_strcoll(collator, wideA.data(), static_cast<int32_t>(wideA.size()),
                                           wideB.data(), static_cast<int32_t>(wideB.size()));
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

char AnsiUpperChar(char c)
{
    return static_cast<char>(UpperTable[Byte(c)]);
}

char AnsiLowerChar(char c)
{
    return static_cast<char>(LowerTable[Byte(c)]);
}

std::string AnsiUpperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AnsiUpperChar(c);
    return result;
}

std::string AnsiLowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AnsiLowerChar(c);
    return result;
}

std::string UpperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AsciiUpper(c);
    return result;
}

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AsciiLower(c);
    return result;
}

int CompareStr(std::string_view a, std::string_view b)
{
    return CompareMapped(a, b, [](char c) { return c; });
}

int CompareText(std::string_view a, std::string_view b)
{
    return CompareMapped(a, b, AsciiUpper);
}

bool SameText(std::string_view a, std::string_view b)
{
    return CompareText(a, b) == 0;
}

int AnsiCompareTextOrdinal(std::string_view a, std::string_view b)
{
    return CompareMapped(a, b, AnsiUpperChar);
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    return AnsiCompareTextOrdinal(a, b) == 0;
}

// Strings the collator calls equal but that differ (ignorable controls, and case for the tertiary
// order as well) are ordered by their bytes, so that the order is total and 0 means equal text.
int AnsiCompareStr(std::string_view a, std::string_view b)
{
    if (UCollator* collator = CzechCollator(true))
        if (int result = Collate(collator, a, b))
            return result;
    return Sign(CompareStr(a, b));
}

// 0 exactly when the texts are equal after code page 1250 upper-casing, as AnsiSameText says.
int AnsiCompareText(std::string_view a, std::string_view b)
{
    if (UCollator* collator = CzechCollator(false))
        if (int result = Collate(collator, a, b))
            return result;
    return Sign(AnsiCompareTextOrdinal(a, b));
}

std::string TrimLeft(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && Byte(text[start]) <= ' ')
        ++start;
    return std::string(text.substr(start));
}

std::string TrimRight(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && Byte(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text)
{
    return TrimRight(TrimLeft(text));
}

int32_t Pos(std::string_view needle, std::string_view text)
{
    if (needle.empty())
        return 0;
    size_t found = text.find(needle);
    return found == std::string_view::npos ? 0 : static_cast<int32_t>(found + 1);
}

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to, int flags)
{
    if (from.empty())
        return std::string(text);
    const bool all = (flags & static_cast<int>(TReplaceFlag::rfReplaceAll)) != 0;
    const bool ignoreCase = (flags & static_cast<int>(TReplaceFlag::rfIgnoreCase)) != 0;
    // Upper-casing keeps every byte in place, so positions found in the copies hold in the original.
    std::string searchText = ignoreCase ? AnsiUpperCase(text) : std::string(text);
    std::string pattern = ignoreCase ? AnsiUpperCase(from) : std::string(from);

    std::string result;
    size_t start = 0;
    while (start <= searchText.size()) {
        size_t found = searchText.find(pattern, start);
        if (found == std::string::npos)
            break;
        result.append(text.substr(start, found - start));
        result.append(to);
        start = found + pattern.size();
        if (!all)
            break;
    }
    result.append(text.substr(std::min(start, text.size())));
    return result;
}

std::string QuotedStr(std::string_view text)
{
    std::string result = "'";
    for (char c : text) {
        result.push_back(c);
        if (c == '\'')
            result.push_back('\'');
    }
    result.push_back('\'');
    return result;
}

std::string PercentDecode(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            result += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}
