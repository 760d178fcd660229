#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The ends of DVF data lines: CR, LF or NUL end an 8-bit line, U+2029 or U+0000 a two-byte one.

// The position of the first CR, LF or NUL in Text at or after From; npos when there is none.
size_t FindLineEnd(std::string_view Text, size_t From = 0);
// Whether the text holds a line end of its kind.
bool HasLineEnd(std::string_view Text, bool TwoByte);
// Text as a DVF data line may hold it: each such line end becomes a blank, so that the line reads
// back as one item.
std::string DVFSafeLineText(const std::string& Text, bool TwoByte);
