#pragma once

#include <cstdint>

#include "platform/ui/Messages.h"

// The messages and notifications of an up-down window, and the record of its notification.

inline constexpr uint32_t UDM_SETRANGE = WM_USER + 101;
inline constexpr uint32_t UDM_GETRANGE = WM_USER + 102;
inline constexpr uint32_t UDM_SETPOS = WM_USER + 103;
inline constexpr uint32_t UDM_GETPOS = WM_USER + 104;
inline constexpr uint32_t UDM_SETBUDDY = WM_USER + 105;
inline constexpr uint32_t UDM_GETBUDDY = WM_USER + 106;
inline constexpr uint32_t UDM_SETACCEL = WM_USER + 107;
inline constexpr uint32_t UDM_GETACCEL = WM_USER + 108;
inline constexpr uint32_t UDM_SETBASE = WM_USER + 109;
inline constexpr uint32_t UDM_GETBASE = WM_USER + 110;
inline constexpr uint32_t UDM_SETRANGE32 = WM_USER + 111;
inline constexpr uint32_t UDM_GETRANGE32 = WM_USER + 112;
inline constexpr int32_t UDN_FIRST = -721;
inline constexpr int32_t UDN_DELTAPOS = UDN_FIRST - 1;

// UDN_DELTAPOS's record: the position before the step and the step asked for.
struct TNMUpDown {
    TNMHdr hdr;
    int32_t iPos = 0;
    int32_t iDelta = 0;
};
