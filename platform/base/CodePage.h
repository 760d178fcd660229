#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Conversions between Windows code pages and UTF-16, with the platform's rules: what does not map
// becomes "?" (one per character or byte as the converter reports it), and a code page the
// converters lack is treated as 1250, the system code page.

inline constexpr uint32_t CP_SYSTEM = 1250;
inline constexpr uint32_t CP_UTF8 = 65001;

std::u16string CodePageToUnicode(std::string_view bytes, uint32_t codePage);
std::string UnicodeToCodePage(std::u16string_view text, uint32_t codePage);
// True when the converters know the code page.
bool IsCodePageSupported(uint32_t codePage);

// Shortcuts for the system code page.
std::u16string Cp1250ToUnicode(std::string_view bytes);
std::string UnicodeToCp1250(std::u16string_view text);

// UTF-8 exists only at the edges (Qt, files meant for other tools, test output).
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Cp1250ToUtf8(std::string_view bytes);
std::string Utf8ToCp1250(std::string_view text);

// Two-byte text kept as UTF-16LE bytes in a byte string, and back.
std::string Utf16ToBytes(std::u16string_view text);
std::u16string BytesToUtf16(std::string_view bytes);
