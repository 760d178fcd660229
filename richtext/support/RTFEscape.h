#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text on its way into RTF. Every RTF writer of the program escapes through these, so that text
// from documents and users can never turn into control words or groups.

// 8-bit text: unless it is RTF code already, every backslash, "{" and "}" gets a backslash in front;
// then every byte below 26 or above 127 becomes "\'" and two lower-case hexadecimal digits.
std::string RTFEscapeText(std::string_view Text, bool RTFCode = false);
// A style name: backslashes and braces become "_", then the byte escaping above.
std::string RTFEscapeStyleName(std::string_view Name);
// A bookmark name: every character that is not a letter or digit becomes "_", then the byte
// escaping above.
std::string RTFEscapeBookmarkName(std::string_view Name);
// UTF-16 text: units 1 to 127 as the escaped 8-bit character, every other unit as "\u%d " with its
// signed 16-bit value. With Duplicate each such unit is followed by its form in CodePage, escaped;
// a form that is not exactly one byte is announced with "\uc<length>" and followed by "\uc1 ".
std::string RTFEscapeWideText(std::u16string_view Text, uint32_t CodePage, bool RTFCode, bool Duplicate);
