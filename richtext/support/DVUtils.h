#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every tab replaced by SpacesInTab blanks (none when it is 0 or less).
std::string ReplaceTabsWithSpaces(std::string_view S, int32_t SpacesInTab);
// The same for two-byte text (UTF-16LE bytes): the character U+0009 becomes U+0020 blanks.
std::string ReplaceTabsWithSpacesW(std::string_view S, int32_t SpacesInTab);
// 1-based position of the first Ch among the first Length bytes; 0 when absent or Buffer is null.
int32_t FindCharInBuffer(const char* Buffer, char Ch, int32_t Length);
// Left <= X < Left + Width and Top <= Y < Top + Height.
bool IsPointInRect(int32_t X, int32_t Y, int32_t Left, int32_t Top, int32_t Width, int32_t Height);
