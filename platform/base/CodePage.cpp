/*
 * Converts between Windows code pages and UTF-16 through ICU converters, one per code page, opened
 * on first use and cached for each thread. A public conversion goes through ConverterFor: it maps
 * the special page numbers, falls back to 1250 when a page cannot be opened, and throws only if
 * even 1250 is missing. ICU's ucnv_toUChars or ucnv_fromUChars then runs into an estimated buffer,
 * retried once at the exact size ICU reports. The callbacks write a '?' for anything that does not
 * map. Two per-converter flags correct the places where ICU's tables differ from the Windows ones.
 */
#include "platform/base/CodePage.h"

#include "platform/base/Exception.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <climits>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// One opened converter with what we must correct in it to get the Windows tables.
struct TCachedConverter {
    UConverter* Handle = nullptr;
    // ICU's IBM PC tables (437, 850, 852, 932, ...) exchange the bytes 0x1A, 0x1C and 0x7F with the
    // controls U+001C, U+007F and U+001A; Windows maps those bytes to themselves.
    bool SwapsPcControls = false;
    // ICU's 852 table lacks 0xAA, which Windows maps to the not sign U+00AC.
    bool LacksNotSign = false;

    ~TCachedConverter()
    {
        if (Handle)
            ucnv_close(Handle);
    }
};

void U_CALLCONV ToUnicodeQuestionMark(const void* Context, UConverterToUnicodeArgs* Args,
                                      const char* CodeUnits, int32_t Length, UConverterCallbackReason Reason,
                                      UErrorCode* Err)
{
    // Unassigned, illegal and irregular input each get exactly one substitute.
    if (Reason > UCNV_IRREGULAR) // reset, close, clone: nothing to substitute
        return;
    const auto* entry = static_cast<const TCachedConverter*>(Context);
    UChar substitute = u'?';
    // ICU reports byte 0xAA of page 852 as unassigned, so here it becomes U+00AC as on Windows
    // instead of '?'.
    if (entry->LacksNotSign && Length == 1 && static_cast<uint8_t>(CodeUnits[0]) == 0xAA)
        substitute = 0x00AC;
    *Err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(Args, &substitute, 1, 0, Err);
}

void U_CALLCONV FromUnicodeQuestionMark(const void* Context, UConverterFromUnicodeArgs* Args,
                                        const UChar* CodeUnits, int32_t Length, UChar32 CodePoint,
                                        UConverterCallbackReason Reason, UErrorCode* Err)
{
    if (Reason > UCNV_IRREGULAR)
        return;
    const auto* entry = static_cast<const TCachedConverter*>(Context);
    char substitute = '?';
    // This is the reverse of the 0xAA case: U+00AC, which ICU's 852 table cannot encode, goes back
    // to byte 0xAA.
    if (entry->LacksNotSign && Reason == UCNV_UNASSIGNED && CodePoint == 0x00AC)
        substitute = '\xAA';
    *Err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(Args, &substitute, 1, 0, Err);
}

uint32_t SystemCodePageFor(uint32_t CodePage)
{
    switch (CodePage) {
    case 0: // ANSI
    case 3: // thread ANSI
        return CP_SYSTEM;
    case 1: // OEM
        return 852;
    case 2: // Macintosh
        return 10029;
    default:
        return CodePage;
    }
}

std::string IcuName(uint32_t CodePage)
{
    // ICU knows nearly every Windows code page as an alias "windows-N"; ISO 8859-1 has no such alias.
    if (CodePage == 28591)
        return "ISO-8859-1";
    // For example, 1250 becomes "windows-1250" and 852 becomes "windows-852".
    return "windows-" + std::to_string(CodePage);
}

std::unique_ptr<TCachedConverter> OpenConverter(uint32_t CodePage)
{
    // Returning null makes these pages cached as lacking, so ConverterFor falls back to 1250 for
    // them.
    if (CodePage == 1200 || CodePage == 1201)
        return nullptr;
    UErrorCode err = U_ZERO_ERROR;
    UConverter* handle = ucnv_open(IcuName(CodePage).c_str(), &err);
    if (U_FAILURE(err) || !handle)
        return nullptr;
    auto entry = std::make_unique<TCachedConverter>();
    entry->Handle = handle;

    UChar probe[2] = {};
    err = U_ZERO_ERROR;
    // Converting the single byte 0x1A detects the exchange from the table itself: a table that
    // yields U+001C exchanges the controls, while 1250, which yields U+001A, does not.
    int32_t length = ucnv_toUChars(handle, probe, 2, "\x1A", 1, &err);
    entry->SwapsPcControls = U_SUCCESS(err) && length == 1 && probe[0] == 0x001C;
    entry->LacksNotSign = CodePage == 852;

    err = U_ZERO_ERROR;
    // The context is a raw pointer to the entry; it stays valid because the entry lives on the
    // heap and only its unique_ptr moves into the cache. If the first setter fails, the second
    // does nothing with the error already set, so the single check below covers both calls.
    ucnv_setToUCallBack(handle, ToUnicodeQuestionMark, entry.get(), nullptr, nullptr, &err);
    ucnv_setFromUCallBack(handle, FromUnicodeQuestionMark, entry.get(), nullptr, nullptr, &err);
    if (U_FAILURE(err))
        return nullptr;
    return entry;
}

// Converters keep state between calls, so each thread has its own; the program itself runs on one.
TCachedConverter* FindConverter(uint32_t CodePage)
{
    thread_local std::unordered_map<uint32_t, std::unique_ptr<TCachedConverter>> cache;
    auto found = cache.find(CodePage);
    if (found == cache.end())
        found = cache.emplace(CodePage, OpenConverter(CodePage)).first; // a lacking page is cached as null
    return found->second.get();
}

TCachedConverter& ConverterFor(uint32_t CodePage)
{
    if (TCachedConverter* entry = FindConverter(SystemCodePageFor(CodePage)))
        return *entry;
    if (TCachedConverter* entry = FindConverter(CP_SYSTEM))
        return *entry;
    // Reached only when ICU cannot open even the 1250 table.
    throw Exception("No converter for code page 1250");
}

int32_t CheckedLength(size_t Size)
{
    // ICU takes lengths as int32_t; the quarter limit leaves headroom for the buffer sizes
    // computed from the length.
    if (Size > static_cast<size_t>(INT32_MAX / 4))
        throw EOutOfResources("Text too long to convert");
    return static_cast<int32_t>(Size);
}

// Byte 0x1A <-> U+001C, 0x1C <-> U+007F, 0x7F <-> U+001A in ICU; these undo and redo that exchange.
char16_t SwappedToWindows(char16_t C)
{
    switch (C) {
    case 0x001C:
        return 0x001A;
    case 0x007F:
        return 0x001C;
    case 0x001A:
        return 0x007F;
    default:
        return C;
    }
}

char16_t WindowsToSwapped(char16_t C)
{
    switch (C) {
    case 0x001A:
        return 0x001C;
    case 0x001C:
        return 0x007F;
    case 0x007F:
        return 0x001A;
    default:
        return C;
    }
}

} // namespace

std::u16string CodePageToUnicode(std::string_view Bytes, uint32_t CodePage)
{
    if (Bytes.empty())
        return {};
    TCachedConverter& entry = ConverterFor(CodePage);
    int32_t sourceLength = CheckedLength(Bytes.size());
    // This is a first guess. On overflow ICU reports the needed length, and the retry uses exactly
    // that, leaving no room for a terminator, which is why U_STRING_NOT_TERMINATED_WARNING counts
    // as success.
    std::u16string result(static_cast<size_t>(sourceLength) * 2 + 4, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(entry.Handle, result.data(), static_cast<int32_t>(result.size()),
                                   Bytes.data(), sourceLength, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        result.assign(static_cast<size_t>(length), u'\0');
        err = U_ZERO_ERROR;
        length = ucnv_toUChars(entry.Handle, result.data(), length, Bytes.data(), sourceLength, &err);
    }
    // On any real failure the result is one '?' per input byte.
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING)
        return std::u16string(Bytes.size(), u'?');
    result.resize(static_cast<size_t>(length));
    // Puts back the Windows mapping, so byte 0x1A, which ICU returned as U+001C, comes out as
    // U+001A.
    if (entry.SwapsPcControls)
        for (char16_t& c : result)
            c = SwappedToWindows(c);
    return result;
}

std::string UnicodeToCodePage(std::u16string_view Text, uint32_t CodePage)
{
    if (Text.empty())
        return {};
    TCachedConverter& entry = ConverterFor(CodePage);
    std::u16string swapped;
    // This applies the exchange before encoding: U+001A enters ICU as U+001C and leaves as byte
    // 0x1A. Text then views the local copy, which lives until the function returns.
    if (entry.SwapsPcControls) {
        swapped.assign(Text);
        for (char16_t& c : swapped)
            c = WindowsToSwapped(c);
        Text = swapped;
    }
    int32_t sourceLength = CheckedLength(Text.size());
    // The ICU macro gives the worst-case byte count for this converter's longest character.
    std::string result(
        static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(sourceLength, ucnv_getMaxCharSize(entry.Handle))),
        '\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t length = ucnv_fromUChars(entry.Handle, result.data(), static_cast<int32_t>(result.size()),
                                     Text.data(), sourceLength, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        result.assign(static_cast<size_t>(length), '\0');
        err = U_ZERO_ERROR;
        length = ucnv_fromUChars(entry.Handle, result.data(), length, Text.data(), sourceLength, &err);
    }
    // On failure the result is one '?' per UTF-16 unit.
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING)
        return std::string(Text.size(), '?');
    result.resize(static_cast<size_t>(length));
    return result;
}

bool IsCodePageSupported(uint32_t CodePage)
{
    // There is no fallback here, so 1200, 1201 and pages ICU lacks report false; the lookup also
    // caches the result.
    return FindConverter(SystemCodePageFor(CodePage)) != nullptr;
}

std::u16string Cp1250ToUnicode(std::string_view Bytes)
{
    return CodePageToUnicode(Bytes, CP_SYSTEM);
}

std::string UnicodeToCp1250(std::u16string_view Text)
{
    return UnicodeToCodePage(Text, CP_SYSTEM);
}

std::string Utf16ToUtf8(std::u16string_view Text)
{
    return UnicodeToCodePage(Text, CP_UTF8);
}

std::u16string Utf8ToUtf16(std::string_view Text)
{
    return CodePageToUnicode(Text, CP_UTF8);
}

std::string Cp1250ToUtf8(std::string_view Bytes)
{
    return Utf16ToUtf8(Cp1250ToUnicode(Bytes));
}

std::string Utf8ToCp1250(std::string_view Text)
{
    return UnicodeToCp1250(Utf8ToUtf16(Text));
}

std::optional<std::string> Utf8ToCp1250Exact(std::string_view Text)
{
    // Every cp1250 byte has its own character, so only an exact conversion comes back unchanged.
    std::string bytes = Utf8ToCp1250(Text);
    // A real '?' in the input survives the round trip, so only a substituted character makes the
    // texts differ.
    if (Cp1250ToUtf8(bytes) != Text)
        return std::nullopt;
    return bytes;
}

std::string Utf16ToBytes(std::u16string_view Text)
{
    std::string bytes;
    bytes.reserve(Text.size() * 2);
    for (char16_t c : Text) {
        // The low byte goes first, so 'A' (U+0041) becomes the bytes 0x41, 0x00.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::u16string BytesToUtf16(std::string_view Bytes)
{
    std::u16string text;
    text.reserve(Bytes.size() / 2);
    for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(Bytes[i]) |
                                             (static_cast<uint8_t>(Bytes[i + 1]) << 8)));
    return text;
}
