/*
 * Handles the engine's item text character by character, switching between byte and two-byte
 * handling on dvioUnicode, and also converts code pages, decodes UTF-8 and writes HTML. Positions
 * follow the 1-based, cut-to-range rules of CopyBytes, and two-byte positions become byte
 * positions as 2 x Index - 1, with counts doubled. Conversion to a code page goes through
 * ComposeForCodePage only when the text holds a non-spacing mark; that pass uses ICU's NFC
 * normalizer and MapsTo to probe the code page one character at a time. WideApiAvailable is shared
 * state, read here and by the measuring code.
 */
#include "richtext/support/UnicodeText.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "richtext/support/DocViewError.h"

// Starts true, so the wide paths run even if DetectWideApi is never called.
bool WideApiAvailable = true;

namespace {

bool IsTwoByte(TDVItemOptions Options)
{
    return (Options & dvioUnicode) != 0;
}

// The class library's Copy: an index below 1 counts as 1, the count is cut at the end.
std::string CopyBytes(std::string_view S, int64_t Index, int64_t Count)
{
    // Example: ("abcdef", 0, 3) gives "abc" and ("abcdef", 5, 10) gives "ef"; an index past the
    // end or a count of 0 gives an empty string.
    if (Index < 1)
        Index = 1;
    auto size = static_cast<int64_t>(S.size());
    if (Count <= 0 || Index > size)
        return {};
    Count = std::min(Count, size - Index + 1);
    return std::string(S.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(Count)));
}

// Reads character Index of two-byte text low byte first: bytes 0x41 0x00 give u'A'. Index must be
// below half the byte count.
char16_t CharAt(std::string_view TwoByte, size_t Index)
{
    return static_cast<char16_t>(static_cast<uint8_t>(TwoByte[2 * Index]) |
                                 (static_cast<uint8_t>(TwoByte[2 * Index + 1]) << 8));
}

// Whether the code page has this text (a single character) of its own, rather than "?".
bool MapsTo(std::u16string_view Text, uint32_t CodePage)
{
    return UnicodeToCodePage(Text, CodePage) != "?";
}

std::u16string NormalizeNFC(std::u16string_view Text)
{
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&error);
    if (U_FAILURE(error))
        return std::u16string(Text);
    // The first try allows 8 units of growth. On U_BUFFER_OVERFLOW_ERROR, ICU reports the needed
    // length and the call is repeated with exactly that buffer; any other failure returns the
    // input unchanged.
    std::u16string result(Text.size() + 8, u'\0');
    int32_t length = unorm2_normalize(nfc, Text.data(), static_cast<int32_t>(Text.size()), result.data(),
                                      static_cast<int32_t>(result.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        error = U_ZERO_ERROR;
        result.assign(static_cast<size_t>(length), u'\0');
        length = unorm2_normalize(nfc, Text.data(), static_cast<int32_t>(Text.size()), result.data(), length,
                                  &error);
    }
    if (U_FAILURE(error))
        return std::u16string(Text);
    result.resize(static_cast<size_t>(length));
    return result;
}

bool IsNonSpacingMark(UChar32 C)
{
    return u_charType(C) == U_NON_SPACING_MARK;
}

void AppendCodePoint(std::u16string& Out, UChar32 C)
{
    // Code points above 0xFFFF are written as a lead and a trail surrogate.
    if (C > 0xFFFF) {
        Out += static_cast<char16_t>(U16_LEAD(C));
        Out += static_cast<char16_t>(U16_TRAIL(C));
    } else {
        Out += static_cast<char16_t>(C);
    }
}

// The platform's composite check: a character followed by non-spacing marks becomes the composed
// character where the code page has it; marks left over are kept where the code page has them and
// dropped where it has not.
std::u16string ComposeForCodePage(std::u16string_view Text, uint32_t CodePage)
{
    std::u16string out;
    out.reserve(Text.size());
    // Each mark is probed on its own; code points that are not non-spacing marks are always kept.
    auto keepMarksThatMap = [&](std::u16string_view Marks) {
        const auto* m = Marks.data();
        auto length = static_cast<int32_t>(Marks.size());
        for (int32_t j = 0; j < length;) {
            int32_t start = j;
            UChar32 mark;
            U16_NEXT(m, j, length, mark);
            if (!IsNonSpacingMark(mark) || MapsTo(Marks.substr(start, j - start), CodePage))
                AppendCodePoint(out, mark);
        }
    };
    const auto* s = Text.data();
    auto length = static_cast<int32_t>(Text.size());
    int32_t i = 0;
    // Each step takes one code point as base and the non-spacing marks right after it as its
    // cluster, leaving i at the next base.
    while (i < length) {
        int32_t start = i;
        UChar32 base;
        U16_NEXT(s, i, length, base);
        int32_t marksStart = i;
        while (i < length) {
            int32_t next = i;
            UChar32 c;
            U16_NEXT(s, next, length, c);
            if (!IsNonSpacingMark(c))
                break;
            i = next;
        }
        if (IsNonSpacingMark(base)) {
            // Marks with no character before them.
            keepMarksThatMap(Text.substr(start, i - start));
            continue;
        }
        // A base with no marks is copied as it stands.
        if (i == marksStart) {
            out.append(Text.substr(start, i - start));
            continue;
        }
        // Example: "e" followed by U+0301 composes to "é". If the code page has it, it is written
        // and no marks remain; otherwise "e" is written and the acute is kept only if the code
        // page has it alone.
        std::u16string composed = NormalizeNFC(Text.substr(start, i - start));
        int32_t firstEnd = 0;
        U16_FWD_1(composed.data(), firstEnd, static_cast<int32_t>(composed.size()));
        if (!IsNonSpacingMark(composed[0]) &&
            MapsTo(std::u16string_view(composed).substr(0, firstEnd), CodePage)) {
            out.append(composed, 0, firstEnd);
            keepMarksThatMap(std::u16string_view(composed).substr(firstEnd));
        } else {
            AppendCodePoint(out, base);
            keepMarksThatMap(Text.substr(marksStart, i - marksStart));
        }
    }
    return out;
}

void AppendHTMLCode(std::string& Out, uint32_t Code)
{
    Out += "&#";
    Out += std::to_string(Code);
    Out += ';';
}

} // namespace

void DetectWideApi()
{
    WideApiAvailable = true;
}

void CheckEvenByteLength(std::string_view S)
{
    if (S.size() % 2 != 0)
        throw EDocViewError(ResourceStrings::SDVUnicodeOperation);
}

int32_t GetCharCount(std::string_view S, TDVItemOptions Options)
{
    auto length = static_cast<int32_t>(S.size());
    return IsTwoByte(Options) ? length / 2 : length;
}

std::string CopyChars(std::string_view S, int32_t From, int32_t Count, TDVItemOptions Options)
{
    if (!IsTwoByte(Options))
        return CopyBytes(S, From, Count);
    // Character From of two-byte text starts at byte 2 x From - 1: From 3, Count 2 copies bytes 5
    // to 8. From 0 gives byte index -1, which CopyBytes raises to 1.
    return CopyBytes(S, 2 * int64_t{From} - 1, 2 * int64_t{Count});
}

void DeleteChars(std::string& S, int32_t Index, int32_t Count, TDVItemOptions Options)
{
    int64_t index = Index, count = Count;
    if (IsTwoByte(Options)) {
        index = 2 * index - 1;
        count = 2 * count;
    }
    auto size = static_cast<int64_t>(S.size());
    // Unlike CopyChars, an index below 1 deletes nothing instead of counting as 1; a count
    // reaching past the end is cut.
    if (index < 1 || index > size || count <= 0)
        return;
    S.erase(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, size - index + 1)));
}

void InsertChars(std::string_view Sub, std::string& S, int32_t Index, TDVItemOptions Options)
{
    int64_t index = IsTwoByte(Options) ? 2 * int64_t{Index} - 1 : Index;
    // An index past the end appends, and one below 1 inserts at the front.
    index = std::clamp<int64_t>(index, 1, static_cast<int64_t>(S.size()) + 1);
    S.insert(static_cast<size_t>(index - 1), Sub);
}

bool IsSpaceCharAt(std::string_view S, int32_t Index, TDVItemOptions Options)
{
    // The range check is in characters, so for two-byte text Index 1 reads bytes 0 and 1.
    if (Index < 1 || Index > GetCharCount(S, Options))
        return false;
    if (!IsTwoByte(Options))
        return S[Index - 1] == ' ';
    return CharAt(S, Index - 1) == u' ';
}

const char16_t* FindWideChar(const char16_t* P, char16_t Ch, int32_t Count)
{
    // A null P gives null whatever Count is, and a Count of 0 or below finds nothing.
    if (!P)
        return nullptr;
    for (int32_t i = 0; i < Count; ++i)
        if (P[i] == Ch)
            return P + i;
    return nullptr;
}

std::string ApplyAllCaps(std::string_view S, bool AllCaps, TDVItemOptions Options)
{
    if (!AllCaps)
        return std::string(S);
    if (!IsTwoByte(Options))
        return AnsiUpperCase(S);
    if (!WideApiAvailable)
        return std::string(S);
    std::string result(S);
    size_t count = S.size() / 2;
    // Units are upper-cased in place in a copy, so the byte length never changes.
    for (size_t i = 0; i < count; ++i) {
        char16_t c = CharAt(S, i);
        UChar32 upper;
        if (U16_IS_LEAD(c) && i + 1 < count && U16_IS_TRAIL(CharAt(S, i + 1))) {
            upper = u_toupper(U16_GET_SUPPLEMENTARY(c, CharAt(S, i + 1)));
            // A pair is written back only when its upper case is also a pair; an upper case inside
            // the BMP would need a single unit, so the pair is kept as it was.
            if (upper > 0xFFFF) {
                char16_t units[2] = {static_cast<char16_t>(U16_LEAD(upper)),
                                     static_cast<char16_t>(U16_TRAIL(upper))};
                for (int k = 0; k < 2; ++k) {
                    result[2 * (i + k)] = static_cast<char>(units[k] & 0xFF);
                    result[2 * (i + k) + 1] = static_cast<char>(units[k] >> 8);
                }
            }
            ++i;
            continue;
        }
        upper = u_toupper(c);
        // For the same reason, a unit whose upper case lies above 0xFFFF is left as it was.
        if (upper <= 0xFFFF) {
            result[2 * i] = static_cast<char>(upper & 0xFF);
            result[2 * i + 1] = static_cast<char>((upper >> 8) & 0xFF);
        }
    }
    return result;
}

uint32_t DVCharsetToCodePage(uint8_t Charset)
{
    // Charsets not listed map to 0.
    switch (Charset) {
    case 0:
        return 1252;
    case 77:
        return 2;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 1;
    default:
        return 0;
    }
}

uint32_t CharsetToLanguage(uint8_t Charset)
{
    // Charsets not listed, 0 among them, give 1024.
    switch (Charset) {
    case 128:
        return 1041;
    case 129:
        return 1042;
    case 130:
        return 2066;
    case 134:
        return 2052;
    case 136:
        return 1028;
    case 161:
        return 1032;
    case 162:
        return 1055;
    case 163:
        return 1066;
    case 177:
        return 1037;
    case 204:
        return 1049;
    case 222:
        return 1054;
    default:
        return 1024;
    }
}

std::string AnsiToUnicodeBytes(uint32_t CodePage, std::string_view S)
{
    if (S.empty())
        return {};
    return Utf16ToBytes(CodePageToUnicode(S, CodePage));
}

std::string UnicodeBytesToAnsi(uint32_t CodePage, std::string_view W)
{
    if (W.empty())
        return {};
    CheckEvenByteLength(W);
    std::u16string text = BytesToUtf16(W);
    const auto* s = text.data();
    auto length = static_cast<int32_t>(text.size());
    // Only text with at least one non-spacing mark takes the composing pass, and the first mark
    // found sends the whole text through it.
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(s, i, length, c);
        if (IsNonSpacingMark(c))
            return UnicodeToCodePage(ComposeForCodePage(text, CodePage), CodePage);
    }
    return UnicodeToCodePage(text, CodePage);
}

uint32_t GetKeyboardCodePage()
{
    return CP_SYSTEM;
}

std::string KeyboardAnsiToUnicode(std::string_view S)
{
    return AnsiToUnicodeBytes(GetKeyboardCodePage(), S);
}

std::string WideToTwoByteText(std::u16string_view W)
{
    return Utf16ToBytes(W);
}

int32_t UTF8ToWideChars(char16_t* Dest, int32_t MaxCount, const char* Src, int32_t SrcLen)
{
    // With no input the result is 1, and Dest, if it has room, gets just the zero; a Dest with no
    // room gives 0, as it does below for non-empty input.
    if (!Src || SrcLen <= 0) {
        if (Dest && MaxCount > 0)
            Dest[0] = 0;
        return Dest && MaxCount <= 0 ? 0 : 1;
    }
    if (Dest && MaxCount <= 0)
        return 0;
    const auto* s = reinterpret_cast<const uint8_t*>(Src);
    // One unit is held back for the terminating zero; without Dest the limit never stops the
    // count.
    int64_t limit = Dest ? int64_t{MaxCount} - 1 : INT64_MAX;
    int64_t count = 0;
    int32_t i = 0;
    auto continuation = [&](int32_t At, uint8_t Low, uint8_t High) {
        return At < SrcLen && s[At] >= Low && s[At] <= High;
    };
    while (i < SrcLen) {
        uint8_t b = s[i];
        uint32_t cp;
        int32_t length;
        if (b < 0x80) {
            cp = b;
            length = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (!continuation(i + 1, 0x80, 0xBF))
                return -1;
            cp = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // No overlong forms (E0 80..9F) and no encoded surrogates (ED A0..BF).
            uint8_t low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
            if (!continuation(i + 1, low, high) || !continuation(i + 2, 0x80, 0xBF))
                return -1;
            cp = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            length = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // F0 needs a second byte of 90 or above to avoid overlong forms, and F4 one of at most
            // 8F to stay at or below U+10FFFF; leads from F5 up fall to the error branch. F0 9F 98
            // 80 gives 0x1F600, written as two units.
            uint8_t low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
            if (!continuation(i + 1, low, high) || !continuation(i + 2, 0x80, 0xBF) ||
                !continuation(i + 3, 0x80, 0xBF))
                return -1;
            cp = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                 (s[i + 3] & 0x3Fu);
            length = 4;
        } else {
            return -1;
        }
        int units = cp > 0xFFFF ? 2 : 1;
        // When Dest is full, decoding stops before the character that does not fit, so a surrogate
        // pair is never split and the bytes after the cut are not checked.
        if (count + units > limit)
            break;
        if (Dest) {
            if (units == 2) {
                Dest[count] = static_cast<char16_t>(U16_LEAD(cp));
                Dest[count + 1] = static_cast<char16_t>(U16_TRAIL(cp));
            } else {
                Dest[count] = static_cast<char16_t>(cp);
            }
        }
        count += units;
        i += length;
    }
    if (Dest)
        Dest[count] = 0;
    return count + 1 > INT32_MAX ? -1 : static_cast<int32_t>(count + 1);
}

std::u16string DecodeUTF8(std::string_view S)
{
    // Sizes beyond the int32 range cannot be passed to UTF8ToWideChars, so they give an empty
    // string.
    if (S.empty() || S.size() > static_cast<size_t>(INT32_MAX))
        return {};
    auto length = static_cast<int32_t>(S.size());
    // The first call only counts; 1 means nothing was decoded and -1 means malformed input, and
    // both give an empty string.
    int32_t count = UTF8ToWideChars(nullptr, 0, S.data(), length);
    if (count <= 1)
        return {};
    std::u16string result(static_cast<size_t>(count), u'\0');
    count = UTF8ToWideChars(result.data(), count, S.data(), length);
    // Drops the terminating zero that the second call wrote.
    result.resize(static_cast<size_t>(count - 1));
    return result;
}

std::string HTMLEscapeChar(char Ch, bool& SpacePending, bool NoEscape)
{
    if (NoEscape) {
        SpacePending = false;
        return std::string(1, Ch);
    }
    // Every character but a blank clears SpacePending, so only a blank directly after a blank
    // becomes &nbsp;. Example, starting with SpacePending false: "a", " ", " ", " " give "a", " ",
    // "&nbsp;", " ".
    switch (Ch) {
    case '&':
        SpacePending = false;
        return "&amp;";
    case '<':
        SpacePending = false;
        return "&lt;";
    case '>':
        SpacePending = false;
        return "&gt;";
    case ' ':
        if (SpacePending) {
            SpacePending = false;
            return "&nbsp;";
        }
        SpacePending = true;
        return " ";
    default:
        SpacePending = false;
        return std::string(1, Ch);
    }
}

std::string UnicodeToHTMLText(std::string_view S, bool EmptyAsNbsp, bool NoEscape)
{
    std::string result;
    size_t count = S.size() / 2;
    result.reserve(S.size());
    // Starting true makes a leading blank &nbsp;: "  a" gives "&nbsp; a".
    bool spacePending = true;
    for (size_t i = 0; i < count; ++i) {
        char16_t c = CharAt(S, i);
        if (c < 128 && c != 0) {
            result += HTMLEscapeChar(static_cast<char>(c), spacePending, NoEscape);
            continue;
        }
        // Any character from 128 on also ends a run of blanks. Example: U+00E9 gives "&#233;", and
        // the pair D83D DE00 gives "&#128512;".
        spacePending = false;
        // A surrogate pair is one character; numeric references to the halves are not HTML.
        if (U16_IS_LEAD(c) && i + 1 < count && U16_IS_TRAIL(CharAt(S, i + 1))) {
            AppendHTMLCode(result, static_cast<uint32_t>(U16_GET_SUPPLEMENTARY(c, CharAt(S, i + 1))));
            ++i;
        } else if (U16_IS_SURROGATE(c) || c == 0) {
            // Neither a lone half nor a NUL is a character of HTML text.
            AppendHTMLCode(result, 0xFFFD);
        } else {
            AppendHTMLCode(result, c);
        }
    }
    if (result.empty() && EmptyAsNbsp)
        result = "&nbsp;";
    return result;
}

void WriteUnicodeHTMLText(TStream& Stream, std::string_view S, bool EmptyAsNbsp, bool NoEscape)
{
    // The whole text is built first, then written with one call.
    Stream.WriteString(UnicodeToHTMLText(S, EmptyAsNbsp, NoEscape));
}
