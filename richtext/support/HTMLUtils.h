#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"

// What the HTML and CSS writers read of a text style or of a list level's marker font. The style
// sheet and the list levels fill it.
struct TDVFontAttributes {
    std::string FontName;
    int32_t Size = 10;  // points
    int32_t Height = 0; // pixels; CSS uses it when Size is below 1
    TColor Color = clWindowText;
    TFontStyles Style;
    int32_t VShift = 0; // below 0 subscript, above 0 superscript
};

// "#RRGGBB" with upper-case digits; system colours through the fixed table, window text as black,
// clNone as the empty string.
std::string ColorToHTMLColor(TColor Color);
// HTML font sizes 1 to 7 for point sizes.
int32_t PointSizeToHTMLSize(int32_t Size);
std::string BackslashesToSlashes(std::string_view Path);

// Text for a double-quoted HTML attribute value: "&", "<", ">" and both quotes as character
// references.
std::string HTMLAttributeText(std::string_view Text);
// Text for a quoted CSS string: quotes, backslashes, "<", ">", "&" and control characters as CSS hex
// escapes, which are safe in a style sheet and in a style attribute alike.
std::string CSSStringText(std::string_view Text);

// The opening HTML of a text style: a FONT tag with size, colour and face, then B, I, U, S, then SUB
// or SUP. Relative to BaseStyle only what differs is written, and base styles the style lacks are
// closed first.
std::string OpenFontTags(const TDVFontAttributes& TextStyle, const TDVFontAttributes& BaseStyle,
                         bool Relative);
// The mirror of OpenFontTags.
std::string CloseFontTags(const TDVFontAttributes& TextStyle, const TDVFontAttributes& BaseStyle,
                          bool Relative);
// The same, always relative and without sub- and superscript, for a list marker's font.
std::string OpenMarkerFontTags(const TDVFontAttributes& MarkerFont, const TDVFontAttributes& BaseStyle);
std::string CloseMarkerFontTags(const TDVFontAttributes& MarkerFont, const TDVFontAttributes& BaseStyle);
// "font: ...;" with weight, style, size and name, then text decoration and colour.
std::string MarkerFontToCSS(const TDVFontAttributes& MarkerFont);
