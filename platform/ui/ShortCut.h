#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Control.h"

// A key with its shift state: the virtual-key code in the low byte, scShift, scCtrl and scAlt above.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

TShortCut ShortCut(uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift);
// "Ctrl+S", "Shift+Del", "F2"; "" for scNone or a key without a name.
std::string ShortCutToText(TShortCut ShortCut);
// The reverse of ShortCutToText (modifier names without regard to case); scNone when not understood.
TShortCut TextToShortCut(const std::string& Text);
