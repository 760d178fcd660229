/*
 * Handles the '&' accelerator marks in captions. StripHotkey removes the marks for display,
 * GetHotkey finds the marked character, and IsAccel compares a key code with that character. Both
 * sides are upper-cased through AnsiUpperChar, so case is ignored.
 */
#include "platform/ui/Hotkey.h"

#include <cstdint>
#include <string>

#include "platform/base/AnsiText.h"

std::string StripHotkey(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == cHotkeyPrefix) {
            // "&&" keeps one "&"; a lone one goes.
            if (i + 1 < Text.size() && Text[i + 1] == cHotkeyPrefix)
                result += Text[++i];
            continue;
        }
        result += Text[i];
    }
    return result;
}

char GetHotkey(const std::string& Text)
{
    // The loop stops before the last character, so a trailing '&' marks nothing, and "&&" is
    // stepped over as a pair; "Save && E&xit" gives 'X'.
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != cHotkeyPrefix)
            continue;
        if (Text[i + 1] == cHotkeyPrefix) {
            ++i;
            continue;
        }
        return AnsiUpperChar(Text[i + 1]);
    }
    return 0;
}

bool IsAccel(uint16_t VK, const std::string& Text)
{
    const char hotkey = GetHotkey(Text);
    // Codes above 0xFF never match, since the accelerator is a single byte; a hotkey of 0 means
    // the caption has none.
    return hotkey != 0 && VK <= 0xFF && AnsiUpperChar(static_cast<char>(VK)) == hotkey;
}
