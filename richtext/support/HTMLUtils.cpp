/*
 * Turns text-style attributes into HTML FONT, style and SUB/SUP tags, CSS declarations, and
 * escaped attribute and CSS strings. OpenTagsOf writes FONT first, then the style tags, then SUB
 * or SUP, and CloseTagsOf writes the same parts in reverse so the tags nest. In relative mode only
 * differences from the base style are written, and base styles the text lacks are closed on
 * opening and reopened on closing.
 */
#include "richtext/support/HTMLUtils.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"

namespace {

// The FONT attributes of a style; relative to the base only those that differ.
std::string FontAttributes(const TDVFontAttributes& S, const TDVFontAttributes& Base, bool Relative)
{
    std::string attributes;
    // Relative output writes size 12 against a base of 10 as " size=3" and leaves out a colour
    // equal to the base's.
    if (!Relative || S.Size != Base.Size)
        attributes += " size=" + IntToStr(PointSizeToHTMLSize(S.Size));
    if (!Relative || S.Color != Base.Color) {
        // A style without a colour has nothing to write (an empty value would be malformed HTML).
        std::string color = ColorToHTMLColor(S.Color);
        if (!color.empty())
            attributes += " color=" + color;
    }
    if (!Relative || !AnsiSameText(S.FontName, Base.FontName))
        attributes += " face=\"" + HTMLAttributeText(S.FontName) + "\"";
    return attributes;
}

struct TStyleTag {
    TFontStyle Style;
    const char* Name;
};
// CloseOrder reverses OpenOrder so closing tags nest inside out.
constexpr TStyleTag OpenOrder[] = {{fsBold, "B"}, {fsItalic, "I"}, {fsUnderline, "U"}, {fsStrikeOut, "S"}};
constexpr TStyleTag CloseOrder[] = {{fsStrikeOut, "S"}, {fsUnderline, "U"}, {fsItalic, "I"}, {fsBold, "B"}};

// Opening tags (in B, I, U, S order) of the styles in Styles.
std::string OpenTags(TFontStyles Styles)
{
    std::string tags;
    for (const TStyleTag& tag : OpenOrder)
        if (Styles.Contains(tag.Style))
            tags += std::string("<") + tag.Name + ">";
    return tags;
}

// Closing tags (in S, U, I, B order) of the styles in Styles.
std::string CloseTags(TFontStyles Styles)
{
    std::string tags;
    for (const TStyleTag& tag : CloseOrder)
        if (Styles.Contains(tag.Style))
            tags += std::string("</") + tag.Name + ">";
    return tags;
}

std::string OpenTagsOf(const TDVFontAttributes& S, const TDVFontAttributes& Base, bool Relative,
                       bool WithShift)
{
    std::string result;
    std::string attributes = FontAttributes(S, Base, Relative);
    if (!attributes.empty())
        result = "<FONT" + attributes + ">";
    if (Relative)
        result += CloseTags(Base.Style - S.Style) + OpenTags(S.Style - Base.Style);
    else
        result += OpenTags(S.Style);
    if (WithShift) {
        if (S.VShift < 0)
            result += "<SUB>";
        else if (S.VShift > 0)
            result += "<SUP>";
    }
    return result;
}

std::string CloseTagsOf(const TDVFontAttributes& S, const TDVFontAttributes& Base, bool Relative,
                        bool WithShift)
{
    std::string result;
    if (WithShift) {
        if (S.VShift < 0)
            result += "</SUB>";
        else if (S.VShift > 0)
            result += "</SUP>";
    }
    if (Relative)
        result += CloseTags(S.Style - Base.Style) + OpenTags(Base.Style - S.Style);
    else
        result += CloseTags(S.Style);
    // Closed exactly when the opening tags opened it.
    if (!FontAttributes(S, Base, Relative).empty())
        result += "</FONT>";
    return result;
}

} // namespace

std::string ColorToHTMLColor(TColor Color)
{
    if (Color == clNone)
        return {};
    // Window text maps straight to black; any other colour goes through ColorToRGB before its red,
    // green and blue bytes are written as two hex digits each.
    TColor rgb = Color == clWindowText ? clBlack : ColorToRGB(Color);
    return Format("#%.2x%.2x%.2x", {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)});
}

int32_t PointSizeToHTMLSize(int32_t Size)
{
    // 11 points give 3, 16 give 5 and 30 give 7; zero and negative sizes give 1.
    if (Size <= 8)
        return 1;
    if (Size <= 10)
        return 2;
    if (Size <= 12)
        return 3;
    if (Size <= 14)
        return 4;
    if (Size <= 18)
        return 5;
    if (Size <= 24)
        return 6;
    return 7;
}

std::string BackslashesToSlashes(std::string_view Path)
{
    // "a\b\c" gives "a/b/c"; every other byte is copied unchanged.
    std::string result(Path);
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

std::string HTMLAttributeText(std::string_view Text)
{
    std::string result;
    result.reserve(Text.size());
    for (char c : Text) {
        // Bytes other than these five pass through unchanged, so multi-byte sequences survive;
        // &#39; keeps the value valid in single-quoted attributes too.
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&#39;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

std::string CSSStringText(std::string_view Text)
{
    std::string result;
    result.reserve(Text.size());
    for (char c : Text) {
        auto b = static_cast<unsigned char>(c);
        // Each escaped byte becomes a backslash, its hex value and a space, so '"' gives "\22 ";
        // the space ends the escape so a following hex digit is not read into it. Bytes from 0x80
        // up are copied.
        if (b < 0x20 || b == 0x7F || c == '\'' || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&')
            result += Format("\\%x ", {static_cast<int>(b)});
        else
            result += c;
    }
    return result;
}

std::string OpenFontTags(const TDVFontAttributes& TextStyle, const TDVFontAttributes& BaseStyle,
                         bool Relative)
{
    return OpenTagsOf(TextStyle, BaseStyle, Relative, true);
}

std::string CloseFontTags(const TDVFontAttributes& TextStyle, const TDVFontAttributes& BaseStyle,
                          bool Relative)
{
    return CloseTagsOf(TextStyle, BaseStyle, Relative, true);
}

std::string OpenMarkerFontTags(const TDVFontAttributes& MarkerFont, const TDVFontAttributes& BaseStyle)
{
    return OpenTagsOf(MarkerFont, BaseStyle, true, false);
}

std::string CloseMarkerFontTags(const TDVFontAttributes& MarkerFont, const TDVFontAttributes& BaseStyle)
{
    return CloseTagsOf(MarkerFont, BaseStyle, true, false);
}

std::string MarkerFontToCSS(const TDVFontAttributes& MarkerFont)
{
    std::string parts;
    // Parts are joined by single blanks.
    auto add = [&parts](const std::string& Part) {
        if (!parts.empty())
            parts += ' ';
        parts += Part;
    };
    if (MarkerFont.Style.Contains(fsBold))
        add("bold");
    if (MarkerFont.Style.Contains(fsItalic))
        add("italic");
    // Size in points when at least 1, otherwise the pixel Height: Size 12 gives "12pt", and Size 0
    // with Height 16 gives "16px".
    if (MarkerFont.Size >= 1)
        add(Format("%dpt", {MarkerFont.Size}));
    else
        add(Format("%dpx", {MarkerFont.Height}));
    // Bold, 12 points and font name X give "font: bold 12pt 'X';".
    add("'" + CSSStringText(MarkerFont.FontName) + "'");
    std::string result = Format("font: %s;", {parts});
    bool underline = MarkerFont.Style.Contains(fsUnderline),
         strikeOut = MarkerFont.Style.Contains(fsStrikeOut);
    if (underline || strikeOut) {
        // Both decorations share one declaration because a second text-decoration would override
        // the first.
        std::string decoration = underline && strikeOut ? "underline line-through"
                                 : underline            ? "underline"
                                                        : "line-through";
        result = Format("%s text-decoration: %s;", {result, decoration});
    }
    return Format("%s color: %s;", {result, ColorToHTMLColor(MarkerFont.Color)});
}
