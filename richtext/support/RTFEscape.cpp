/*
 * Turns 8-bit and UTF-16 text into RTF-safe bytes, and every path ends in AppendEscapedByte, which
 * picks for each byte a backslash prefix, a \'hh escape or the byte itself. The style and bookmark
 * variants first replace characters in a copy, then escape it as RTF code, so no backslash or
 * brace is left by then.
 */
#include "richtext/support/RTFEscape.h"

#include <cctype>

#include "platform/base/CodePage.h"

namespace {

constexpr char LowerHexDigits[] = "0123456789abcdef";

// With RTFCode the backslash and braces reach the range test, and as they lie between 26 and 127
// they are copied unchanged. Byte 127 is kept too; 0xE9 gives \'e9 and 10 gives \'0a.
void AppendEscapedByte(std::string& Out, char Ch, bool RTFCode)
{
    const auto byte = static_cast<uint8_t>(Ch);
    if (!RTFCode && (Ch == '\\' || Ch == '{' || Ch == '}')) {
        Out += '\\';
        Out += Ch;
    } else if (byte < 26 || byte > 127) {
        Out += "\\'";
        Out += LowerHexDigits[byte >> 4];
        Out += LowerHexDigits[byte & 0x0F];
    } else {
        Out += Ch;
    }
}

} // namespace

std::string RTFEscapeText(std::string_view Text, bool RTFCode)
{
    std::string out;
    out.reserve(Text.size() + Text.size() / 8);
    for (char ch : Text)
        AppendEscapedByte(out, ch, RTFCode);
    return out;
}

std::string RTFEscapeStyleName(std::string_view Name)
{
    std::string name(Name);
    for (char& ch : name)
        if (ch == '\\' || ch == '{' || ch == '}')
            ch = '_';
    return RTFEscapeText(name, true);
}

std::string RTFEscapeBookmarkName(std::string_view Name)
{
    std::string name(Name);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return RTFEscapeText(name, true);
}

std::string RTFEscapeWideText(std::u16string_view Text, uint32_t CodePage, bool RTFCode, bool Duplicate)
{
    std::string out;
    out.reserve(Text.size() * 2);
    for (char16_t unit : Text) {
        if (unit >= 1 && unit <= 127) {
            AppendEscapedByte(out, static_cast<char>(unit), RTFCode);
            continue;
        }
        std::string duplicate;
        if (Duplicate)
            duplicate = UnicodeToCodePage(std::u16string_view(&unit, 1), CodePage);
        // A one-byte form needs no announcement; any other length, an empty one included, is
        // announced and set back to one afterwards.
        const bool announce = Duplicate && duplicate.size() != 1;
        if (announce)
            out += "\\uc" + std::to_string(duplicate.size());
        out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + ' ';
        if (Duplicate) {
            for (char ch : duplicate)
                AppendEscapedByte(out, ch, RTFCode);
            if (announce)
                out += "\\uc1 ";
        }
    }
    return out;
}
