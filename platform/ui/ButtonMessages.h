#pragma once

#include <cstdint>

#include "platform/ui/Messages.h"

// The messages and notifications of a button window (push, check and radio buttons).

// Notifications (the high word of WM_COMMAND's WParam) and messages.
inline constexpr uint16_t BN_CLICKED = 0;
inline constexpr uint16_t BN_PAINT = 1;
inline constexpr uint16_t BN_DOUBLECLICKED = 5;
inline constexpr uint16_t BN_SETFOCUS = 6;
inline constexpr uint16_t BN_KILLFOCUS = 7;
inline constexpr uint32_t BM_GETCHECK = 0x00F0;
inline constexpr uint32_t BM_SETCHECK = 0x00F1;
inline constexpr uint32_t BM_GETSTATE = 0x00F2;
inline constexpr uint32_t BM_SETSTATE = 0x00F3;
inline constexpr uint32_t BM_SETSTYLE = 0x00F4;
inline constexpr uint32_t BM_CLICK = 0x00F5;

// Check states (BM_GETCHECK, BM_SETCHECK).
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
