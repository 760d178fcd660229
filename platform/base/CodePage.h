#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions between Windows code pages and UTF-16, with the platform's rules: what does not map
// becomes "?" (one per character or byte as the converter reports it), and a code page the
// converters lack is treated as 1250, the system code page. The special numbers name this system's
// pages: 0 and 3 (ANSI, thread ANSI) are 1250, 1 (OEM) is 852, 2 (Macintosh) is 10029. 1200 and 1201
// are two-byte forms, not code pages of 8-bit text, and count as lacking.

inline constexpr uint32_t CP_SYSTEM = 1250;
inline constexpr uint32_t CP_UTF8 = 65001;

std::u16string CodePageToUnicode(std::string_view Bytes, uint32_t CodePage);
std::string UnicodeToCodePage(std::u16string_view Text, uint32_t CodePage);
// True when the converters know the code page.
bool IsCodePageSupported(uint32_t CodePage);

// Shortcuts for the system code page.
std::u16string Cp1250ToUnicode(std::string_view Bytes);
std::string UnicodeToCp1250(std::u16string_view Text);

// UTF-8 exists only at the edges (Qt, files meant for other tools, test output).
std::string Utf16ToUtf8(std::u16string_view Text);
std::u16string Utf8ToUtf16(std::string_view Text);
std::string Cp1250ToUtf8(std::string_view Bytes);
std::string Utf8ToCp1250(std::string_view Text);
// The same for text that must arrive exactly (a passphrase): nothing when the text is not UTF-8 or
// holds a character code page 1250 lacks, where the conversion above would put "?".
std::optional<std::string> Utf8ToCp1250Exact(std::string_view Text);

// Two-byte text kept as UTF-16LE bytes in a byte string, and back. A dangling odd byte is dropped;
// callers that must refuse odd lengths check before.
std::string Utf16ToBytes(std::u16string_view Text);
std::u16string BytesToUtf16(std::string_view Bytes);
