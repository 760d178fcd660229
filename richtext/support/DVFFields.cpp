/*
 * Reads and writes the blank-separated fields of DVF text (integers, tokens, quoted texts, style
 * references and item tags) and the line endings that close records. Every reader works on a copy
 * of the view and commits it to P only after the whole field and its one trailing blank were read.
 * A failed read therefore leaves the caller's position unchanged. The writers produce what the
 * readers accept: a style goes out as a quoted name or a number, and tag texts are percent-escaped
 * so each stays one token.
 */
#include "richtext/support/DVFFields.h"

#include "platform/base/AnsiText.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"

namespace {

void WriteBytes(TStream& Stream, std::string_view S)
{
    if (!S.empty())
        Stream.WriteBuffer(S.data(), static_cast<int32_t>(S.size()));
}

// Moves P past one blank, when there is one.
void SkipBlank(std::string_view& P)
{
    if (!P.empty() && P.front() == ' ')
        P.remove_prefix(1);
}

// Doubles each inner quote, so He said "hi" becomes "He said ""hi""", the form ReadDVFQuoted
// undoes.
std::string Quoted(const std::string& Name)
{
    std::string result = "\"";
    for (char c : Name) {
        result += c;
        if (c == '"')
            result += '"';
    }
    result += '"';
    return result;
}

bool ReadStyleIndex(std::string_view& P, const TDVStyleNames* Style, bool Para, int32_t& Index)
{
    if (P.empty() || P.front() != '"')
        return ReadDVFInteger(P, Index);
    std::string name;
    if (!ReadDVFQuoted(P, name))
        return false;
    // When no style carries the name, or when Style is null, the index is 0; the first exactly
    // equal name wins.
    Index = 0;
    if (Style) {
        int32_t count = Para ? Style->ParaStyleCount() : Style->TextStyleCount();
        for (int32_t i = 0; i < count; ++i)
            if ((Para ? Style->ParaStyleName(i) : Style->TextStyleName(i)) == name) {
                Index = i;
                break;
            }
    }
    return true;
}

std::string StyleToString(const TDVStyleNames* Style, bool Para, bool UseStyleNames, int32_t Index)
{
    // A name is written only for an index inside the chosen kind's range; -1 or an index past the
    // end goes out as its number.
    if (UseStyleNames && Style && Index >= 0 &&
        Index < (Para ? Style->ParaStyleCount() : Style->TextStyleCount()))
        return Quoted(Para ? Style->ParaStyleName(Index) : Style->TextStyleName(Index));
    return IntToStr(Index);
}

bool NeedsTagEscape(unsigned char C)
{
    // Blanks and control bytes would split the token, and % is the escape itself; bytes above 0x7F
    // pass unchanged.
    return C <= ' ' || C == '%' || C == 0x7F;
}

} // namespace

void DVFWrite(TStream& Stream, std::string_view S)
{
    WriteBytes(Stream, S);
}

void DVFWriteLn(TStream& Stream, std::string_view S)
{
    WriteBytes(Stream, S);
    WriteBytes(Stream, "\r\n");
}

void DVFWriteTextLine(TStream& Stream, std::string_view S, bool TwoByte)
{
    WriteBytes(Stream, S);
    WriteBytes(Stream, TwoByte ? std::string_view("\x29\x20", 2) : std::string_view("\r\n"));
}

bool ReadDVFInteger(std::string_view& P, int32_t& Value)
{
    std::string_view p = P;
    bool negative = false;
    if (!p.empty() && p.front() == '-') {
        negative = true;
        p.remove_prefix(1);
    }
    int64_t value = 0;
    // Digits run to the first blank or the end, so an empty P or a lone "-" yields 0 and succeeds.
    while (!p.empty() && p.front() != ' ') {
        char c = p.front();
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        // Stopping just past 2^31 keeps the accumulator from overflowing; 2^31 itself passes
        // because it is valid once negated.
        if (value > int64_t{0x80000000})
            return false;
        p.remove_prefix(1);
    }
    if (negative)
        value = -value;
    // Only the negative side reaches -2^31: "-2147483648" succeeds, "2147483648" is refused here.
    if (value > INT32_MAX)
        return false;
    SkipBlank(p);
    Value = static_cast<int32_t>(value);
    P = p;
    return true;
}

bool ReadDVFToken(std::string_view& P, std::string& S)
{
    // A P that starts with a blank gives an empty token and fails.
    size_t end = P.find(' ');
    if (end == std::string_view::npos)
        end = P.size();
    if (end == 0)
        return false;
    S.assign(P.substr(0, end));
    P.remove_prefix(end);
    SkipBlank(P);
    return true;
}

bool ReadDVFQuoted(std::string_view& P, std::string& S)
{
    if (P.empty() || P.front() != '"')
        return false;
    std::string text;
    size_t i = 1;
    for (;;) {
        if (i >= P.size())
            return false;
        if (P[i] == '"') {
            // A doubled quote is one literal quote and a single one closes the text: "a""b" x
            // reads a"b and leaves x.
            if (i + 1 < P.size() && P[i + 1] == '"') {
                text += '"';
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        text += P[i++];
    }
    P.remove_prefix(i);
    SkipBlank(P);
    S = std::move(text);
    return true;
}

bool ReadDVFStyleNo(std::string_view& P, const TDVStyleNames* Style, int32_t& StyleNo)
{
    return ReadStyleIndex(P, Style, false, StyleNo);
}

bool ReadDVFParaNo(std::string_view& P, const TDVStyleNames* Style, int32_t& ParaNo)
{
    return ReadStyleIndex(P, Style, true, ParaNo);
}

bool ReadDVFTag(std::string_view& P, bool TagsArePChars, TDVTag& Tag)
{
    std::string_view p = P;
    std::string token;
    if (!ReadDVFToken(p, token))
        return false;
    if (TagsArePChars) {
        // In string mode only the bare token "0" means nil; "%30" decodes to a text.
        Tag = token == "0" ? TDVTag{} : TDVTag::String(PercentDecode(token));
    } else {
        int32_t value = 0;
        if (!TryStrToInt(token, value))
            return false;
        Tag = TDVTag::Integer(value);
    }
    P = p;
    return true;
}

std::string DVFTagToString(bool TagsArePChars, const TDVTag& Tag)
{
    if (!TagsArePChars)
        return IntToStr(Tag.Value);
    if (Tag.IsNil() || Tag.Text->empty())
        return "0";
    // Escaped so that this text is not read back as nil.
    if (*Tag.Text == "0")
        return "%30";
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(Tag.Text->size());
    for (char c : *Tag.Text) {
        auto b = static_cast<unsigned char>(c);
        // Each escaped byte is % and two uppercase hex digits: a blank becomes "%20", "%" becomes
        // "%25".
        if (NeedsTagEscape(b)) {
            result += '%';
            result += digits[b >> 4];
            result += digits[b & 15];
        } else {
            result += c;
        }
    }
    return result;
}

std::string DVFTextStyleToString(const TDVStyleNames* DVStyle, bool UseStyleNames, int32_t Index)
{
    return StyleToString(DVStyle, false, UseStyleNames, Index);
}

std::string DVFParaNoToString(const TDVStyleNames* DVStyle, bool UseStyleNames, int32_t Index)
{
    return StyleToString(DVStyle, true, UseStyleNames, Index);
}

std::string DVFItemParaNoToString(int32_t ParaNo, const TDVStyleNames* DVStyle, bool UseStyleNames,
                                  bool ContinuesPara)
{
    if (ContinuesPara)
        return "-1";
    return DVFParaNoToString(DVStyle, UseStyleNames, ParaNo);
}
