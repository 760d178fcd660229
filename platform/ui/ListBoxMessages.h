/*
 * Declares the list-box message numbers and notification codes that list controls exchange through
 * Dispatch, together with LB_ERR, the answer to a failed message; TCustomListBox answers only some
 * of these messages itself and passes the rest to its base class.
 */
#pragma once

#include <cstdint>

#include "platform/ui/Messages.h"

// The messages and notifications of a list-box window.

// Notifications (the high word of WM_COMMAND's WParam) and messages.
inline constexpr uint16_t LBN_SELCHANGE = 1;
// The notification codes are 16-bit because they travel in the high word of the command's WParam,
// where Dispatch reads them with HiWord.
inline constexpr uint16_t LBN_DBLCLK = 2;
inline constexpr uint16_t LBN_SELCANCEL = 3;
inline constexpr uint16_t LBN_SETFOCUS = 4;
inline constexpr uint16_t LBN_KILLFOCUS = 5;
// Message numbers are 32-bit and are compared with Message.Msg in Dispatch.
inline constexpr uint32_t LB_ADDSTRING = 0x0180;
inline constexpr uint32_t LB_INSERTSTRING = 0x0181;
inline constexpr uint32_t LB_DELETESTRING = 0x0182;
inline constexpr uint32_t LB_RESETCONTENT = 0x0184;
inline constexpr uint32_t LB_SETSEL = 0x0185;
inline constexpr uint32_t LB_SETCURSEL = 0x0186;
inline constexpr uint32_t LB_GETSEL = 0x0187;
inline constexpr uint32_t LB_GETCURSEL = 0x0188;
inline constexpr uint32_t LB_GETTEXT = 0x0189;
inline constexpr uint32_t LB_GETTEXTLEN = 0x018A;
inline constexpr uint32_t LB_GETCOUNT = 0x018B;
inline constexpr uint32_t LB_SELECTSTRING = 0x018C;
inline constexpr uint32_t LB_GETTOPINDEX = 0x018E;
inline constexpr uint32_t LB_FINDSTRING = 0x018F;
inline constexpr uint32_t LB_GETSELCOUNT = 0x0190;
inline constexpr uint32_t LB_GETSELITEMS = 0x0191;
inline constexpr uint32_t LB_SETTABSTOPS = 0x0192;
inline constexpr uint32_t LB_GETHORIZONTALEXTENT = 0x0193;
inline constexpr uint32_t LB_SETHORIZONTALEXTENT = 0x0194;
inline constexpr uint32_t LB_SETTOPINDEX = 0x0197;
inline constexpr uint32_t LB_GETITEMRECT = 0x0198;
inline constexpr uint32_t LB_GETITEMDATA = 0x0199;
inline constexpr uint32_t LB_SETITEMDATA = 0x019A;
inline constexpr uint32_t LB_SETCARETINDEX = 0x019E;
inline constexpr uint32_t LB_GETCARETINDEX = 0x019F;
inline constexpr uint32_t LB_SETITEMHEIGHT = 0x01A0;
inline constexpr uint32_t LB_GETITEMHEIGHT = 0x01A1;
inline constexpr uint32_t LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr uint32_t LB_ITEMFROMPOINT = 0x01A9;

// The answer of a message that failed.
inline constexpr LRESULT LB_ERR = -1;
