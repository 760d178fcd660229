/*
 * Names the message and notification numbers of a combo-box window. TCustomComboBox reads the
 * notifications from the high word of CN_COMMAND's WParam. Its DefaultHandler answers CB_GETCOUNT,
 * CB_GETCURSEL, CB_SETCURSEL, CB_SHOWDROPDOWN and CB_GETDROPPEDSTATE.
 */
#pragma once

#include <cstdint>

#include "platform/ui/Messages.h"

// The messages and notifications of a combo-box window.

// Notifications (the high word of WM_COMMAND's WParam) and messages.
inline constexpr int16_t CBN_ERRSPACE = -1;
// Sent by TCustomComboBox when the person picks an item from the list; changes the program makes
// send nothing.
inline constexpr uint16_t CBN_SELCHANGE = 1;
inline constexpr uint16_t CBN_DBLCLK = 2;
inline constexpr uint16_t CBN_SETFOCUS = 3;
inline constexpr uint16_t CBN_KILLFOCUS = 4;
// Sent only for typing in the edit part, not for text the program sets.
inline constexpr uint16_t CBN_EDITCHANGE = 5;
inline constexpr uint16_t CBN_EDITUPDATE = 6;
// CBN_DROPDOWN goes out before the list opens, and CBN_CLOSEUP after it has closed.
inline constexpr uint16_t CBN_DROPDOWN = 7;
inline constexpr uint16_t CBN_CLOSEUP = 8;
inline constexpr uint16_t CBN_SELENDOK = 9;
inline constexpr uint16_t CBN_SELENDCANCEL = 10;
inline constexpr uint32_t CB_GETEDITSEL = 0x0140;
inline constexpr uint32_t CB_LIMITTEXT = 0x0141;
inline constexpr uint32_t CB_SETEDITSEL = 0x0142;
inline constexpr uint32_t CB_ADDSTRING = 0x0143;
inline constexpr uint32_t CB_DELETESTRING = 0x0144;
inline constexpr uint32_t CB_DIR = 0x0145;
inline constexpr uint32_t CB_GETCOUNT = 0x0146;
inline constexpr uint32_t CB_GETCURSEL = 0x0147;
inline constexpr uint32_t CB_GETLBTEXT = 0x0148;
inline constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
inline constexpr uint32_t CB_INSERTSTRING = 0x014A;
inline constexpr uint32_t CB_RESETCONTENT = 0x014B;
inline constexpr uint32_t CB_FINDSTRING = 0x014C;
inline constexpr uint32_t CB_SELECTSTRING = 0x014D;
// WParam is the index, read as a signed value so -1 clears the choice; the answer is the index
// actually chosen after range checking.
inline constexpr uint32_t CB_SETCURSEL = 0x014E;
inline constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
inline constexpr uint32_t CB_GETITEMDATA = 0x0150;
inline constexpr uint32_t CB_SETITEMDATA = 0x0151;
inline constexpr uint32_t CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr uint32_t CB_SETITEMHEIGHT = 0x0153;
inline constexpr uint32_t CB_GETITEMHEIGHT = 0x0154;
inline constexpr uint32_t CB_SETEXTENDEDUI = 0x0155;
inline constexpr uint32_t CB_GETEXTENDEDUI = 0x0156;
inline constexpr uint32_t CB_GETDROPPEDSTATE = 0x0157;
inline constexpr uint32_t CB_FINDSTRINGEXACT = 0x0158;
inline constexpr uint32_t CB_GETTOPINDEX = 0x015B;
inline constexpr uint32_t CB_SETTOPINDEX = 0x015C;
inline constexpr uint32_t CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr uint32_t CB_SETDROPPEDWIDTH = 0x0160;

// The answer of a message that failed.
inline constexpr LRESULT CB_ERR = -1;
