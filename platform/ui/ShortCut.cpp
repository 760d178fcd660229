/*
 * Converts between shortcut values, key codes with shift states, and their display text. ShortCut
 * packs a one-byte key code and the modifier flags into one value, and ShortCutToKey unpacks it.
 * ShortCutToText builds modifier prefixes plus the key's name from KeyName. TextToShortCut
 * reverses that by stripping modifier prefixes and then searching every key code for a matching
 * name. A key that KeyName does not name has no text and cannot be parsed back.
 */
#include "platform/ui/ShortCut.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/AnsiText.h"

namespace {

const char* const SpecialKeyNames[] = {"BkSp", "Tab"};
const char* const NavigationKeyNames[] = {"Space", "PgUp", "PgDn",  "End", "Home",
                                          "Left",  "Up",   "Right", "Down"};

// Returns the display name of a key code, or an empty string for codes it does not name;
// ShortCutToText and TextToShortCut treat that empty result as no name.
std::string KeyName(uint8_t Key)
{
    if (Key == 0x08 || Key == 0x09)
        return SpecialKeyNames[Key - 0x08];
    if (Key == 0x0D)
        return "Enter";
    if (Key == 0x1B)
        return "Esc";
    // The nine codes from 0x20 through 0x28 index NavigationKeyNames in order, so 0x21 gives
    // "PgUp".
    if (Key >= 0x20 && Key <= 0x28)
        return NavigationKeyNames[Key - 0x20];
    if (Key == 0x2D)
        return "Ins";
    if (Key == 0x2E)
        return "Del";
    if (Key >= '0' && Key <= '9')
        return std::string(1, static_cast<char>(Key));
    if (Key >= 'A' && Key <= 'Z')
        return std::string(1, static_cast<char>(Key));
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
        return std::string(1, static_cast<char>('0' + Key - VK_NUMPAD0));
    // F keys are numbered from one, so VK_F1 gives "F1" and VK_F1 + 11 gives "F12".
    if (Key >= VK_F1 && Key <= VK_F24)
        return "F" + std::to_string(Key - VK_F1 + 1);
    // The keys of the punctuation row, named by what they type on the reference layout.
    switch (Key) {
    case VK_MULTIPLY:
        return "Num *";
    case VK_ADD:
        return "Num +";
    case VK_SUBTRACT:
        return "Num -";
    case VK_DIVIDE:
        return "Num /";
    case VK_OEM_1:
        return ";";
    case VK_OEM_PLUS:
        return "=";
    case VK_OEM_COMMA:
        return ",";
    case VK_OEM_MINUS:
        return "-";
    case VK_OEM_PERIOD:
        return ".";
    case VK_OEM_2:
        return "/";
    case VK_OEM_3:
        return "`";
    case VK_OEM_4:
        return "[";
    case VK_OEM_5:
        return "\\";
    case VK_OEM_6:
        return "]";
    case VK_OEM_7:
        return "'";
    default:
        return {};
    }
}

bool StartsWithText(const std::string& Text, size_t Pos, std::string_view Prefix)
{
    // The length is checked first so that substr never reads past the end; a CompareText result of
    // zero counts as a match.
    return Text.size() - Pos >= Prefix.size() &&
           CompareText(std::string_view(Text).substr(Pos, Prefix.size()), Prefix) == 0;
}

} // namespace

TShortCut ShortCut(uint16_t Key, TShiftState Shift)
{
    // Codes wider than one byte are rejected because the high byte holds the scShift, scCtrl and
    // scAlt flags.
    if ((Key & 0xFF00) != 0)
        return scNone;
    TShortCut result = Key;
    if (Shift.Contains(ssShift))
        result |= scShift;
    if (Shift.Contains(ssCtrl))
        result |= scCtrl;
    if (Shift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut Value, uint16_t& Key, TShiftState& Shift)
{
    Key = Value & 0xFF;
    Shift = {};
    if (Value & scShift)
        Shift += ssShift;
    if (Value & scCtrl)
        Shift += ssCtrl;
    if (Value & scAlt)
        Shift += ssAlt;
}

std::string ShortCutToText(TShortCut Value)
{
    const std::string name = KeyName(static_cast<uint8_t>(Value & 0xFF));
    // A key without a name yields empty text even when modifiers are set.
    if (name.empty())
        return {};
    std::string result;
    if (Value & scShift)
        result += "Shift+";
    if (Value & scCtrl)
        result += "Ctrl+";
    if (Value & scAlt)
        result += "Alt+";
    return result + name;
}

TShortCut TextToShortCut(const std::string& Text)
{
    TShortCut shift = 0;
    size_t pos = 0;
    // Modifier prefixes are accepted in any order and repeats do no harm, so "Alt+Ctrl+X" and
    // "Ctrl+Alt+X" give the same value.
    for (;;) {
        if (StartsWithText(Text, pos, "Shift+"))
            shift |= scShift, pos += 6;
        else if (StartsWithText(Text, pos, "Ctrl+"))
            shift |= scCtrl, pos += 5;
        else if (StartsWithText(Text, pos, "Alt+"))
            shift |= scAlt, pos += 4;
        else
            break;
    }
    const std::string rest = Text.substr(pos);
    if (rest.empty())
        return scNone;
    // Tries every code from 0x08 upward and returns the first whose name matches. "Ctrl+S" leaves
    // rest "S", which matches code 'S' and gives scCtrl | 'S'. Where two codes share a name, as
    // the number-row and numpad digits do, the lower code wins.
    for (int key = 0x08; key <= 0xFF; ++key) {
        const std::string name = KeyName(static_cast<uint8_t>(key));
        if (!name.empty() && CompareText(name, rest) == 0)
            return static_cast<TShortCut>(key | shift);
    }
    return scNone;
}
