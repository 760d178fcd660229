#pragma once

#include <cstdint>
#include <string>

// Captions: "&" marks the accelerator letter, "&&" is a literal "&", and "-" makes a separator.
inline constexpr char cHotkeyPrefix = '&';
inline constexpr const char* cLineCaption = "-";
// The caption without its accelerator marks ("&&" becomes "&").
std::string StripHotkey(const std::string& Text);
// The accelerator letter in upper case (code page 1250); 0 when the caption has none.
char GetHotkey(const std::string& Text);
// Whether the character is the caption's accelerator (case ignored).
bool IsAccel(uint16_t VK, const std::string& Text);
