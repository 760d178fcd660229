/*
 * Names the rich-edit window's message numbers, its WM_NOTIFY notification codes and its
 * event-mask bits as constants. The messages are numbered from WM_USER, which comes from the plain
 * edit's header, so both kinds of window share one numbering base. Senders and the window's
 * handler compare against these same names, so any two messages must keep distinct numbers.
 */
#pragma once

#include <cstdint>

#include "platform/ui/EditMessages.h"

// The messages of a rich-edit window beyond those of the plain edit, its notifications (in WM_NOTIFY)
// and the notifications it can be asked for.

inline constexpr uint32_t EM_CANPASTE = WM_USER + 50;
// The messages run one apart from EM_CANPASTE, so a new message placed between two of them would
// collide with an existing number.
inline constexpr uint32_t EM_DISPLAYBAND = WM_USER + 51;
inline constexpr uint32_t EM_EXGETSEL = WM_USER + 52;
inline constexpr uint32_t EM_EXLIMITTEXT = WM_USER + 53;
inline constexpr uint32_t EM_EXLINEFROMCHAR = WM_USER + 54;
inline constexpr uint32_t EM_EXSETSEL = WM_USER + 55;
inline constexpr uint32_t EM_FINDTEXT = WM_USER + 56;
inline constexpr uint32_t EM_FORMATRANGE = WM_USER + 57;
inline constexpr uint32_t EM_GETCHARFORMAT = WM_USER + 58;
inline constexpr uint32_t EM_GETEVENTMASK = WM_USER + 59;
inline constexpr uint32_t EM_GETOLEINTERFACE = WM_USER + 60;
inline constexpr uint32_t EM_GETPARAFORMAT = WM_USER + 61;
inline constexpr uint32_t EM_GETSELTEXT = WM_USER + 62;
inline constexpr uint32_t EM_HIDESELECTION = WM_USER + 63;
inline constexpr uint32_t EM_PASTESPECIAL = WM_USER + 64;
inline constexpr uint32_t EM_REQUESTRESIZE = WM_USER + 65;
inline constexpr uint32_t EM_SELECTIONTYPE = WM_USER + 66;
inline constexpr uint32_t EM_SETBKGNDCOLOR = WM_USER + 67;
inline constexpr uint32_t EM_SETCHARFORMAT = WM_USER + 68;
inline constexpr uint32_t EM_SETEVENTMASK = WM_USER + 69;
inline constexpr uint32_t EM_SETOLECALLBACK = WM_USER + 70;
inline constexpr uint32_t EM_SETPARAFORMAT = WM_USER + 71;
inline constexpr uint32_t EM_SETTARGETDEVICE = WM_USER + 72;
inline constexpr uint32_t EM_STREAMIN = WM_USER + 73;
inline constexpr uint32_t EM_STREAMOUT = WM_USER + 74;
inline constexpr uint32_t EM_GETTEXTRANGE = WM_USER + 75;
inline constexpr uint32_t EM_FINDWORDBREAK = WM_USER + 76;
inline constexpr uint32_t EM_SETOPTIONS = WM_USER + 77;
inline constexpr uint32_t EM_GETOPTIONS = WM_USER + 78;
inline constexpr uint32_t EM_FINDTEXTEX = WM_USER + 79;
inline constexpr uint32_t EM_GETWORDBREAKPROCEX = WM_USER + 80;
inline constexpr uint32_t EM_SETWORDBREAKPROCEX = WM_USER + 81;
inline constexpr uint32_t EM_SETUNDOLIMIT = WM_USER + 82;
// WM_USER + 83 has no name here; the run skips straight from EM_SETUNDOLIMIT to EM_REDO.
inline constexpr uint32_t EM_REDO = WM_USER + 84;
inline constexpr uint32_t EM_CANREDO = WM_USER + 85;
inline constexpr uint32_t EM_GETUNDONAME = WM_USER + 86;
inline constexpr uint32_t EM_GETREDONAME = WM_USER + 87;
inline constexpr uint32_t EM_STOPGROUPTYPING = WM_USER + 88;
inline constexpr uint32_t EM_SETTEXTMODE = WM_USER + 89;
inline constexpr uint32_t EM_GETTEXTMODE = WM_USER + 90;
inline constexpr uint32_t EM_AUTOURLDETECT = WM_USER + 91;
inline constexpr uint32_t EM_GETAUTOURLDETECT = WM_USER + 92;
inline constexpr uint32_t EM_SETPALETTE = WM_USER + 93;
inline constexpr uint32_t EM_GETTEXTEX = WM_USER + 94;
inline constexpr uint32_t EM_GETTEXTLENGTHEX = WM_USER + 95;
inline constexpr uint32_t EM_SHOWSCROLLBAR = WM_USER + 96;
inline constexpr uint32_t EM_SETTEXTEX = WM_USER + 97;
// The numbering jumps here from WM_USER + 97 to 120, and below to 200, 204 and 221. A message
// added later must take a number that none of these, nor EM_GETKEPTPICTURES, already uses.
inline constexpr uint32_t EM_SETLANGOPTIONS = WM_USER + 120;
inline constexpr uint32_t EM_GETLANGOPTIONS = WM_USER + 121;
inline constexpr uint32_t EM_SETBIDIOPTIONS = WM_USER + 200;
inline constexpr uint32_t EM_GETBIDIOPTIONS = WM_USER + 201;
inline constexpr uint32_t EM_SETEDITSTYLE = WM_USER + 204;
inline constexpr uint32_t EM_GETEDITSTYLE = WM_USER + 205;
// EM_GETSCROLLPOS through EM_SETZOOM form a separate run of five consecutive numbers starting at
// WM_USER + 221.
inline constexpr uint32_t EM_GETSCROLLPOS = WM_USER + 221;
inline constexpr uint32_t EM_SETSCROLLPOS = WM_USER + 222;
inline constexpr uint32_t EM_SETFONTSIZE = WM_USER + 223;
inline constexpr uint32_t EM_GETZOOM = WM_USER + 224;
inline constexpr uint32_t EM_SETZOOM = WM_USER + 225;
// This window's own, numbered far from the others: how many pictures the last stream-in kept
// undecoded because the document's pictures had used up their memory budget (they show as a frame
// and are written back unchanged).
inline constexpr uint32_t EM_GETKEPTPICTURES = WM_USER + 0x3F00;

// Rich-edit notifications (WM_NOTIFY codes).
inline constexpr int32_t EN_MSGFILTER = 0x0700;
// The codes run one apart from EN_MSGFILTER up to EN_DRAGDROPDONE at 0x070C. A WM_NOTIFY handler
// tells them apart only by this value, so each must stay unique.
inline constexpr int32_t EN_REQUESTRESIZE = 0x0701;
inline constexpr int32_t EN_SELCHANGE = 0x0702;
inline constexpr int32_t EN_DROPFILES = 0x0703;
inline constexpr int32_t EN_PROTECTED = 0x0704;
inline constexpr int32_t EN_CORRECTTEXT = 0x0705;
inline constexpr int32_t EN_STOPNOUNDO = 0x0706;
inline constexpr int32_t EN_IMECHANGE = 0x0707;
inline constexpr int32_t EN_SAVECLIPBOARD = 0x0708;
inline constexpr int32_t EN_OLEOPFAILED = 0x0709;
inline constexpr int32_t EN_OBJECTPOSITIONS = 0x070A;
inline constexpr int32_t EN_LINK = 0x070B;
inline constexpr int32_t EN_DRAGDROPDONE = 0x070C;

// Which rich-edit notifications a window wants (EM_SETEVENTMASK).
inline constexpr uint32_t ENM_NONE = 0x00000000;
// Each mask is a single bit, and masks are combined with | into the EM_SETEVENTMASK argument; for
// example, ENM_CHANGE | ENM_SELCHANGE gives 0x00080001. ENM_NONE, being zero, asks for no
// notifications.
inline constexpr uint32_t ENM_CHANGE = 0x00000001;
inline constexpr uint32_t ENM_UPDATE = 0x00000002;
inline constexpr uint32_t ENM_SCROLL = 0x00000004;
// The low bits 0x1 to 0x4 cover change, update and scroll. The bits from 0x10000 up cover keys,
// mouse, resize requests, selection, dropped files and protection, so a test for one bit is never
// affected by another.
inline constexpr uint32_t ENM_KEYEVENTS = 0x00010000;
inline constexpr uint32_t ENM_MOUSEEVENTS = 0x00020000;
inline constexpr uint32_t ENM_REQUESTRESIZE = 0x00040000;
inline constexpr uint32_t ENM_SELCHANGE = 0x00080000;
inline constexpr uint32_t ENM_DROPFILES = 0x00100000;
inline constexpr uint32_t ENM_PROTECTED = 0x00200000;
// ENM_LINK sits far above the other bits, at 0x04000000; it requests the EN_LINK notification.
inline constexpr uint32_t ENM_LINK = 0x04000000;
