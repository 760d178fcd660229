#pragma once

#include <cstdint>
#include <string>

class TDVStyle;
class TStream;

// Options of the CSS style sheet.
inline constexpr uint32_t CSSOptionUseBaseStyle = 1;
inline constexpr uint32_t CSSOptionOmitDefaultAlign = 2;

// The CSS of a sheet's text styles (classes DVTS<n>) and paragraph styles (classes DVPS<n>); text
// style 0 and paragraph style 0 become the rules of the page body and of paragraphs and lists.
// Every line ends with CR LF.
std::string CSSStyleSheetText(TDVStyle& DVStyle, uint32_t Options);
void WriteCSSToStream(TDVStyle& DVStyle, TStream& Stream, uint32_t Options);
