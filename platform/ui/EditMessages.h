/*
 * Declares as constants the message codes, the notification codes and the margin flags that an
 * edit window uses. The numbers follow the standard Windows edit control, so code written for
 * those messages can pass them unchanged through this layer's dispatch.
 */
#pragma once

#include <cstdint>

#include "platform/ui/Messages.h"

// The messages and notifications of an edit window (the standard one-line and multi-line edit).

// ----- Messages -----
inline constexpr uint32_t EM_GETSEL = 0x00B0;
// EM_SETSEL takes the start and end byte offsets of the new selection, while EM_GETSEL reports the
// current start and end.
inline constexpr uint32_t EM_SETSEL = 0x00B1;
inline constexpr uint32_t EM_GETRECT = 0x00B2;
inline constexpr uint32_t EM_SETRECT = 0x00B3;
inline constexpr uint32_t EM_SETRECTNP = 0x00B4;
inline constexpr uint32_t EM_SCROLL = 0x00B5;
inline constexpr uint32_t EM_LINESCROLL = 0x00B6;
inline constexpr uint32_t EM_SCROLLCARET = 0x00B7;
inline constexpr uint32_t EM_GETMODIFY = 0x00B8;
inline constexpr uint32_t EM_SETMODIFY = 0x00B9;
inline constexpr uint32_t EM_GETLINECOUNT = 0x00BA;
inline constexpr uint32_t EM_LINEINDEX = 0x00BB;
inline constexpr uint32_t EM_SETHANDLE = 0x00BC;
inline constexpr uint32_t EM_GETHANDLE = 0x00BD;
inline constexpr uint32_t EM_GETTHUMB = 0x00BE;
inline constexpr uint32_t EM_LINELENGTH = 0x00C1;
inline constexpr uint32_t EM_REPLACESEL = 0x00C2;
inline constexpr uint32_t EM_GETLINE = 0x00C4;
inline constexpr uint32_t EM_LIMITTEXT = 0x00C5;
// EM_SETLIMITTEXT is the same code as EM_LIMITTEXT, so a switch over message codes may list only
// one of the two names; listing both would give duplicate case labels.
inline constexpr uint32_t EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr uint32_t EM_CANUNDO = 0x00C6;
inline constexpr uint32_t EM_UNDO = 0x00C7;
inline constexpr uint32_t EM_FMTLINES = 0x00C8;
inline constexpr uint32_t EM_LINEFROMCHAR = 0x00C9;
inline constexpr uint32_t EM_SETTABSTOPS = 0x00CB;
inline constexpr uint32_t EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr uint32_t EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr uint32_t EM_SETREADONLY = 0x00CF;
inline constexpr uint32_t EM_SETWORDBREAKPROC = 0x00D0;
inline constexpr uint32_t EM_GETWORDBREAKPROC = 0x00D1;
inline constexpr uint32_t EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr uint32_t EM_SETMARGINS = 0x00D3;
inline constexpr uint32_t EM_GETMARGINS = 0x00D4;
inline constexpr uint32_t EM_GETLIMITTEXT = 0x00D5;
inline constexpr uint32_t EM_POSFROMCHAR = 0x00D6;
inline constexpr uint32_t EM_CHARFROMPOS = 0x00D7;

// Edit notifications (the high word of WM_COMMAND's WParam).
inline constexpr uint16_t EN_SETFOCUS = 0x0100;
inline constexpr uint16_t EN_KILLFOCUS = 0x0200;
inline constexpr uint16_t EN_CHANGE = 0x0300;
inline constexpr uint16_t EN_UPDATE = 0x0400;
inline constexpr uint16_t EN_ERRSPACE = 0x0500;
inline constexpr uint16_t EN_MAXTEXT = 0x0501;
inline constexpr uint16_t EN_HSCROLL = 0x0601;
inline constexpr uint16_t EN_VSCROLL = 0x0602;

// Edit margins (EM_SETMARGINS).
inline constexpr WPARAM EC_LEFTMARGIN = 0x0001;
inline constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
inline constexpr WPARAM EC_USEFONTINFO = 0xFFFF;
