#pragma once

#include <cstdint>

// The options byte of a document item.
using TDVItemOptions = uint8_t;
inline constexpr TDVItemOptions dvioContinuesPara = 0x01;
inline constexpr TDVItemOptions dvioPageBreakBefore = 0x02;
inline constexpr TDVItemOptions dvioLineBreakBefore = 0x04;
// The item's text is two-byte text (UTF-16LE bytes, two per character).
inline constexpr TDVItemOptions dvioUnicode = 0x08;
