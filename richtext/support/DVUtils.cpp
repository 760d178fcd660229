#include "richtext/support/DVUtils.h"

#include <algorithm>

std::string ReplaceTabsWithSpaces(std::string_view S, int32_t SpacesInTab)
{
    const auto spaces = static_cast<size_t>(std::max(SpacesInTab, 0));
    std::string result;
    result.reserve(S.size());
    for (char c : S) {
        if (c == '\t')
            result.append(spaces, ' ');
        else
            result += c;
    }
    return result;
}

std::string ReplaceTabsWithSpacesW(std::string_view S, int32_t SpacesInTab)
{
    const auto spaces = static_cast<size_t>(std::max(SpacesInTab, 0));
    std::string result;
    result.reserve(S.size());
    // Whole characters only: the bytes 09 00 across two characters are no tab.
    size_t i = 0;
    for (; i + 1 < S.size(); i += 2) {
        if (S[i] == '\t' && S[i + 1] == '\0') {
            for (size_t k = 0; k < spaces; ++k)
                result.append(" \0", 2);
        } else {
            result.append(S.substr(i, 2));
        }
    }
    result.append(S.substr(i));
    return result;
}

int32_t FindCharInBuffer(const char* Buffer, char Ch, int32_t Length)
{
    if (!Buffer)
        return 0;
    for (int32_t i = 0; i < Length; ++i)
        if (Buffer[i] == Ch)
            return i + 1;
    return 0;
}

bool IsPointInRect(int32_t X, int32_t Y, int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    // 64 bits, so that a rectangle reaching past the 32-bit range does not wrap.
    return X >= Left && int64_t{X} < int64_t{Left} + Width && Y >= Top && int64_t{Y} < int64_t{Top} + Height;
}
