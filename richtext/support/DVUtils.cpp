#include "richtext/support/DVUtils.h"

#include <algorithm>

std::string ReplaceTabsWithSpaces(std::string_view S, int32_t SpacesInTab)
{
    const auto spaces = static_cast<size_t>(std::max(SpacesInTab, 0));
    std::string result;
    result.reserve(S.size());
    // Text without tabs (nearly all of it) is copied in runs, not character by character.
    size_t start = 0;
    for (size_t tab = S.find('\t'); tab != std::string_view::npos; tab = S.find('\t', start)) {
        result.append(S.substr(start, tab - start));
        result.append(spaces, ' ');
        start = tab + 1;
    }
    result.append(S.substr(start));
    return result;
}

std::string ReplaceTabsWithSpacesW(std::string_view S, int32_t SpacesInTab)
{
    const auto spaces = static_cast<size_t>(std::max(SpacesInTab, 0));
    std::string result;
    result.reserve(S.size());
    // Whole characters only: the bytes 09 00 across two characters are no tab.
    size_t start = 0;
    for (size_t tab = S.find('\t'); tab != std::string_view::npos && tab + 1 < S.size();
         tab = S.find('\t', tab + 1)) {
        if (tab % 2 != 0 || S[tab + 1] != '\0')
            continue;
        result.append(S.substr(start, tab - start));
        for (size_t k = 0; k < spaces; ++k)
            result.append(" \0", 2);
        start = tab + 2;
    }
    result.append(S.substr(start));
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
