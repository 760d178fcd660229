/*
 * Defines what a window procedure works with: the handle and parameter types, the TMessage record,
 * helpers that pack and unpack 16-bit halves, points and handles in the parameters, and the
 * numbers of messages, their parameter values and the virtual keys. A sender fills Msg, WParam and
 * LParam. A TWndMethod takes the record by reference and leaves its answer in Result for the
 * sender to read after the call. The word helpers see only the low 32 bits of a parameter, while
 * the handle helpers keep the full pointer width, so a handle must never go through the word
 * helpers. Component messages count up from CM_BASE and reflected ones are CN_BASE plus the
 * original number, both above WM_APP.
 */
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/Geometry.h"

// Window messages: the numbers, the message record and the small packing helpers. The numbers are
// the platform's own, so that code written against them reads the same here; the component
// messages (CM_*, CN_*) are the class library's.

class TCanvas;

// A window: an identity that stays unique for the life of the process (never reused), so that a
// message to a window that has gone can be recognised and dropped. Null is no window.
struct HWND__;
using HWND = HWND__*;
// A device context: the canvas a paint message draws on.
using HDC = TCanvas*;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;

// Every field starts at zero, so a default record is WM_NULL with empty parameters and a zero
// answer. Result is the only field a handler is expected to write; because TWndMethod takes the
// record by reference, the caller reads it once the handler returns.
struct TMessage {
    uint32_t Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    // Each half is masked after the shift, so only bits 0..31 count; on a 64-bit build anything
    // above bit 31 is ignored. For example, WParam 0x00030002 gives WParamLo 2 and WParamHi 3.
    uint16_t WParamLo() const { return static_cast<uint16_t>(WParam & 0xFFFF); }
    uint16_t WParamHi() const { return static_cast<uint16_t>((WParam >> 16) & 0xFFFF); }
    // LParam is signed, but the mask after the shift still yields the right halves for a negative
    // value: LParam -2 gives LParamLo 0xFFFE and LParamHi 0xFFFF.
    uint16_t LParamLo() const { return static_cast<uint16_t>(LParam & 0xFFFF); }
    uint16_t LParamHi() const { return static_cast<uint16_t>((LParam >> 16) & 0xFFFF); }
};

// A window procedure, or a method that serves as one.
using TWndMethod = std::function<void(TMessage& Message)>;

// These are the same splits as the TMessage accessors, but free and constexpr, so they also work
// on values outside a message, such as a stored parameter or a constant.
inline constexpr uint16_t LoWord(uintptr_t Value)
{
    return static_cast<uint16_t>(Value & 0xFFFF);
}
inline constexpr uint16_t HiWord(uintptr_t Value)
{
    return static_cast<uint16_t>((Value >> 16) & 0xFFFF);
}
// Hi is widened to 32 unsigned bits before the shift; shifting the promoted int would push 0xFFFF
// into its sign bit. The result is zero-extended: MakeWParam(2, 3) is 0x00030002 and MakeWParam(0,
// 0xFFFF) is 0xFFFF0000.
inline constexpr WPARAM MakeWParam(uint16_t Lo, uint16_t Hi)
{
    return static_cast<WPARAM>(Lo | (uint32_t{Hi} << 16));
}
// Unlike MakeWParam, the packed value passes through int32_t, so a high word with its top bit set
// sign-extends on a 64-bit LParam: MakeLParam(0, 0xFFFF) is -65536, not 0xFFFF0000. LParamLo and
// LParamHi still recover 0 and 0xFFFF from it.
inline constexpr LPARAM MakeLParam(uint16_t Lo, uint16_t Hi)
{
    return static_cast<LPARAM>(static_cast<int32_t>(Lo | (uint32_t{Hi} << 16)));
}
// A point packed as two signed 16-bit coordinates (mouse messages), and back.
inline constexpr LPARAM PointToLParam(TPoint P)
{
    // Each coordinate is cut to 16 bits, so only -32768..32767 survives the round trip. X = -5
    // packs as 0xFFFB and comes back as -5, but X = 70000 packs as 4464 (70000 - 65536) and comes
    // back as 4464.
    return MakeLParam(static_cast<uint16_t>(P.X), static_cast<uint16_t>(P.Y));
}
inline constexpr TPoint LParamToPoint(LPARAM L)
{
    // The int16_t casts restore the sign of each half; without them a low word of 0xFFFB would
    // read as 65531 instead of -5.
    return {static_cast<int16_t>(L & 0xFFFF), static_cast<int16_t>((L >> 16) & 0xFFFF)};
}
inline HWND LParamToHandle(LPARAM L)
{
    // The handle helpers copy the pointer bits unchanged into a parameter of pointer width, so the
    // whole handle survives. Passing a handle through LoWord, HiWord or MakeLParam instead would
    // drop every bit above 31.
    return reinterpret_cast<HWND>(L);
}
inline LPARAM HandleToLParam(HWND Wnd)
{
    return reinterpret_cast<LPARAM>(Wnd);
}
inline WPARAM HandleToWParam(HWND Wnd)
{
    return reinterpret_cast<WPARAM>(Wnd);
}
inline HWND WParamToHandle(WPARAM W)
{
    return reinterpret_cast<HWND>(W);
}

// The header of WM_NOTIFY (its LParam points to it, or to a larger record that starts with it).
struct TNMHdr {
    // A WM_NOTIFY handler reaches this header by casting the message's LParam. A record that
    // begins with it can be read as this header first and then as the larger record once code
    // tells which one it is.
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    int32_t code = 0;
};

// The size limits of a window (WM_GETMINMAXINFO's LParam points to it): the maximized size and
// position, and the smallest and largest size the user can give it, all of the outer rectangle.
struct TMinMaxInfo {
    TPoint ptReserved;
    TPoint ptMaxSize;
    TPoint ptMaxPosition;
    // LParam points at the sender's own record, so a WM_GETMINMAXINFO handler narrows the limits
    // by writing into these fields in place rather than through Result.
    TPoint ptMinTrackSize;
    TPoint ptMaxTrackSize;
};

// ----- Window messages -----
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_ENABLE = 0x000A;
inline constexpr uint32_t WM_SETREDRAW = 0x000B;
inline constexpr uint32_t WM_SETTEXT = 0x000C;
inline constexpr uint32_t WM_GETTEXT = 0x000D;
inline constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_QUERYOPEN = 0x0013;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_SYSCOLORCHANGE = 0x0015;
inline constexpr uint32_t WM_ENDSESSION = 0x0016;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr uint32_t WM_WININICHANGE = 0x001A;
// WM_SETTINGCHANGE has the same number as WM_WININICHANGE, so a switch may list only one of them;
// a case for each would be a duplicate label.
inline constexpr uint32_t WM_SETTINGCHANGE = WM_WININICHANGE;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_FONTCHANGE = 0x001D;
inline constexpr uint32_t WM_TIMECHANGE = 0x001E;
inline constexpr uint32_t WM_CANCELMODE = 0x001F;
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_MOUSEACTIVATE = 0x0021;
inline constexpr uint32_t WM_CHILDACTIVATE = 0x0022;
inline constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr uint32_t WM_NEXTDLGCTL = 0x0028;
inline constexpr uint32_t WM_DRAWITEM = 0x002B;
inline constexpr uint32_t WM_MEASUREITEM = 0x002C;
inline constexpr uint32_t WM_DELETEITEM = 0x002D;
inline constexpr uint32_t WM_VKEYTOITEM = 0x002E;
inline constexpr uint32_t WM_CHARTOITEM = 0x002F;
inline constexpr uint32_t WM_SETFONT = 0x0030;
inline constexpr uint32_t WM_GETFONT = 0x0031;
inline constexpr uint32_t WM_QUERYDRAGICON = 0x0037;
inline constexpr uint32_t WM_COMPAREITEM = 0x0039;
inline constexpr uint32_t WM_GETOBJECT = 0x003D;
inline constexpr uint32_t WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr uint32_t WM_NOTIFY = 0x004E;
inline constexpr uint32_t WM_HELP = 0x0053;
inline constexpr uint32_t WM_NOTIFYFORMAT = 0x0055;
// The point comes packed in LParam in the form LParamToPoint reads. LParam -1 (both words 0xFFFF)
// unpacks to (-1, -1), which stands for a request from the keyboard rather than a click at a
// place.
inline constexpr uint32_t WM_CONTEXTMENU = 0x007B;
inline constexpr uint32_t WM_STYLECHANGING = 0x007C;
inline constexpr uint32_t WM_STYLECHANGED = 0x007D;
inline constexpr uint32_t WM_GETICON = 0x007F;
inline constexpr uint32_t WM_SETICON = 0x0080;
inline constexpr uint32_t WM_NCCREATE = 0x0081;
inline constexpr uint32_t WM_NCDESTROY = 0x0082;
inline constexpr uint32_t WM_NCCALCSIZE = 0x0083;
// The point under test arrives packed in LParam. The handler answers by putting one of the HT
// values defined below into Result, and that answer decides how the window treats the point.
inline constexpr uint32_t WM_NCHITTEST = 0x0084;
inline constexpr uint32_t WM_NCPAINT = 0x0085;
inline constexpr uint32_t WM_NCACTIVATE = 0x0086;
inline constexpr uint32_t WM_GETDLGCODE = 0x0087;
inline constexpr uint32_t WM_NCMOUSEMOVE = 0x00A0;
inline constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr uint32_t WM_NCLBUTTONUP = 0x00A2;
inline constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
// A message is a key message when WM_KEYFIRST <= Msg <= WM_KEYLAST, both ends included. That range
// also covers WM_UNICHAR and 0x0108, which has no name here. WM_KEYFIRST shares its number with
// WM_KEYDOWN, so the two cannot both be case labels.
inline constexpr uint32_t WM_KEYFIRST = 0x0100;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_DEADCHAR = 0x0103;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCHAR = 0x0106;
inline constexpr uint32_t WM_SYSDEADCHAR = 0x0107;
// A character outside the system code page, as a Unicode code point.
inline constexpr uint32_t WM_UNICHAR = 0x0109;
inline constexpr uint32_t WM_KEYLAST = 0x0109;
inline constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
inline constexpr uint32_t WM_INITDIALOG = 0x0110;
// A control's command carries its id in WParamLo(), its notification code in WParamHi() and its
// own handle in LParam, read with LParamToHandle. A menu or accelerator command arrives with
// LParam zero.
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_VSCROLL = 0x0115;
inline constexpr uint32_t WM_INITMENU = 0x0116;
inline constexpr uint32_t WM_INITMENUPOPUP = 0x0117;
inline constexpr uint32_t WM_MENUSELECT = 0x011F;
inline constexpr uint32_t WM_MENUCHAR = 0x0120;
inline constexpr uint32_t WM_ENTERIDLE = 0x0121;
inline constexpr uint32_t WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr uint32_t WM_CTLCOLOREDIT = 0x0133;
inline constexpr uint32_t WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr uint32_t WM_CTLCOLORBTN = 0x0135;
inline constexpr uint32_t WM_CTLCOLORDLG = 0x0136;
inline constexpr uint32_t WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
// The mouse range WM_MOUSEFIRST..WM_MOUSELAST, both ends included, takes in the move message, the
// down, up and double-click messages of all three buttons, and the wheel. Hover, leave and the
// non-client mouse messages lie outside it.
inline constexpr uint32_t WM_MOUSEFIRST = 0x0200;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_MOUSELAST = 0x020A;
inline constexpr uint32_t WM_PARENTNOTIFY = 0x0210;
inline constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
inline constexpr uint32_t WM_EXITMENULOOP = 0x0212;
inline constexpr uint32_t WM_SIZING = 0x0214;
inline constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr uint32_t WM_MOVING = 0x0216;
inline constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
inline constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
inline constexpr uint32_t WM_DROPFILES = 0x0233;
inline constexpr uint32_t WM_MOUSEHOVER = 0x02A1;
inline constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr uint32_t WM_CUT = 0x0300;
inline constexpr uint32_t WM_COPY = 0x0301;
inline constexpr uint32_t WM_PASTE = 0x0302;
inline constexpr uint32_t WM_CLEAR = 0x0303;
inline constexpr uint32_t WM_UNDO = 0x0304;
inline constexpr uint32_t WM_HOTKEY = 0x0312;
inline constexpr uint32_t WM_PRINT = 0x0317;
inline constexpr uint32_t WM_PRINTCLIENT = 0x0318;
// WM_USER and up is for messages private to one window class, and WM_APP and up for the
// application. CM_BASE (0xB000) and CN_BASE (0xBC00) also lie above WM_APP, so an application's
// own numbers counted from WM_APP must stay below 0xB000 to avoid clashing with them.
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_APP = 0x8000;

// ----- Component messages of the class library -----
inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_ACTIVATE = CM_BASE + 0;
inline constexpr uint32_t CM_DEACTIVATE = CM_BASE + 1;
inline constexpr uint32_t CM_GOTFOCUS = CM_BASE + 2;
inline constexpr uint32_t CM_LOSTFOCUS = CM_BASE + 3;
inline constexpr uint32_t CM_CANCELMODE = CM_BASE + 4;
inline constexpr uint32_t CM_DIALOGKEY = CM_BASE + 5;
inline constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr uint32_t CM_HITTEST = CM_BASE + 10;
inline constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr uint32_t CM_COLORCHANGED = CM_BASE + 13;
inline constexpr uint32_t CM_FONTCHANGED = CM_BASE + 14;
inline constexpr uint32_t CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr uint32_t CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr uint32_t CM_PARENTCTL3DCHANGED = CM_BASE + 17;
inline constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr uint32_t CM_MENUCHANGED = CM_BASE + 21;
inline constexpr uint32_t CM_APPKEYDOWN = CM_BASE + 22;
inline constexpr uint32_t CM_APPSYSCOMMAND = CM_BASE + 23;
inline constexpr uint32_t CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr uint32_t CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr uint32_t CM_ENTER = CM_BASE + 26;
inline constexpr uint32_t CM_EXIT = CM_BASE + 27;
inline constexpr uint32_t CM_DESIGNHITTEST = CM_BASE + 28;
inline constexpr uint32_t CM_ICONCHANGED = CM_BASE + 29;
inline constexpr uint32_t CM_WANTSPECIALKEY = CM_BASE + 30;
inline constexpr uint32_t CM_INVOKEHELP = CM_BASE + 31;
inline constexpr uint32_t CM_WINDOWHOOK = CM_BASE + 32;
inline constexpr uint32_t CM_RELEASE = CM_BASE + 33;
inline constexpr uint32_t CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr uint32_t CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr uint32_t CM_SYSCOLORCHANGE = CM_BASE + 36;
inline constexpr uint32_t CM_WININICHANGE = CM_BASE + 37;
inline constexpr uint32_t CM_FONTCHANGE = CM_BASE + 38;
inline constexpr uint32_t CM_TIMECHANGE = CM_BASE + 39;
inline constexpr uint32_t CM_TABSTOPCHANGED = CM_BASE + 40;
inline constexpr uint32_t CM_UIACTIVATE = CM_BASE + 41;
inline constexpr uint32_t CM_UIDEACTIVATE = CM_BASE + 42;
inline constexpr uint32_t CM_DOCWINDOWACTIVATE = CM_BASE + 43;
inline constexpr uint32_t CM_CONTROLLISTCHANGE = CM_BASE + 44;
inline constexpr uint32_t CM_GETDATALINK = CM_BASE + 45;
inline constexpr uint32_t CM_CHILDKEY = CM_BASE + 46;
inline constexpr uint32_t CM_DRAG = CM_BASE + 47;
inline constexpr uint32_t CM_HINTSHOW = CM_BASE + 48;
inline constexpr uint32_t CM_DIALOGHANDLE = CM_BASE + 49;
inline constexpr uint32_t CM_ISTOOLCONTROL = CM_BASE + 50;
inline constexpr uint32_t CM_RECREATEWND = CM_BASE + 51;
inline constexpr uint32_t CM_INVALIDATE = CM_BASE + 52;
inline constexpr uint32_t CM_SYSFONTCHANGED = CM_BASE + 53;
inline constexpr uint32_t CM_CONTROLCHANGE = CM_BASE + 54;
inline constexpr uint32_t CM_CHANGED = CM_BASE + 55;
inline constexpr uint32_t CM_DOCKCLIENT = CM_BASE + 56;
inline constexpr uint32_t CM_UNDOCKCLIENT = CM_BASE + 57;
inline constexpr uint32_t CM_FLOAT = CM_BASE + 58;
inline constexpr uint32_t CM_BORDERCHANGED = CM_BASE + 59;
inline constexpr uint32_t CM_BIDIMODECHANGED = CM_BASE + 60;
inline constexpr uint32_t CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
inline constexpr uint32_t CM_ALLCHILDRENFLIPPED = CM_BASE + 62;
inline constexpr uint32_t CM_ACTIONUPDATE = CM_BASE + 63;
inline constexpr uint32_t CM_ACTIONEXECUTE = CM_BASE + 64;
inline constexpr uint32_t CM_HINTSHOWPAUSE = CM_BASE + 65;
inline constexpr uint32_t CM_DOCKNOTIFICATION = CM_BASE + 66;
inline constexpr uint32_t CM_MOUSEWHEEL = CM_BASE + 67;

// Messages the class library reflects back to the control that caused them.
inline constexpr uint32_t CN_BASE = 0xBC00;
// Each reflected number is CN_BASE plus the original, so CN_COMMAND is 0xBC00 + 0x111 = 0xBD11,
// and subtracting CN_BASE gives WM_COMMAND back. The largest, CN_PARENTNOTIFY, is 0xBE10, and the
// whole range lies above CM_MOUSEWHEEL (0xB043), so the two families never overlap.
inline constexpr uint32_t CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM;
inline constexpr uint32_t CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr uint32_t CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM;
inline constexpr uint32_t CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
inline constexpr uint32_t CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
inline constexpr uint32_t CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
inline constexpr uint32_t CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
inline constexpr uint32_t CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
inline constexpr uint32_t CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
inline constexpr uint32_t CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
inline constexpr uint32_t CN_DELETEITEM = CN_BASE + WM_DELETEITEM;
inline constexpr uint32_t CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
inline constexpr uint32_t CN_HSCROLL = CN_BASE + WM_HSCROLL;
inline constexpr uint32_t CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
inline constexpr uint32_t CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY;
inline constexpr uint32_t CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM;
inline constexpr uint32_t CN_VSCROLL = CN_BASE + WM_VSCROLL;
inline constexpr uint32_t CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr uint32_t CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr uint32_t CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr uint32_t CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr uint32_t CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
inline constexpr uint32_t CN_NOTIFY = CN_BASE + WM_NOTIFY;


// ----- Parameters of the messages above -----

// WM_ACTIVATE.
inline constexpr uint16_t WA_INACTIVE = 0;
// The state sits in the low word of WM_ACTIVATE's WParam, which is why these are 16-bit; compare
// them with WParamLo(), not with the whole WParam.
inline constexpr uint16_t WA_ACTIVE = 1;
inline constexpr uint16_t WA_CLICKACTIVE = 2;

// WM_SIZE.
inline constexpr WPARAM SIZE_RESTORED = 0;
// These fill the whole WParam of WM_SIZE. The new client width and height arrive in LParamLo() and
// LParamHi().
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WPARAM SIZE_MAXSHOW = 3;
inline constexpr WPARAM SIZE_MAXHIDE = 4;

// WM_STYLECHANGED: which style changed, and the record its LParam points to.
inline constexpr int32_t GWL_STYLE = -16;
inline constexpr int32_t GWL_EXSTYLE = -20;
struct TStyleStruct {
    // The bits that changed are styleOld ^ styleNew; a style bit was turned on when it is set in
    // that difference and in styleNew.
    uint32_t styleOld = 0;
    uint32_t styleNew = 0;
};

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Key and button state in the WParam of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
// The wheel distance of WM_MOUSEWHEEL is the signed high word of WParam, so cast WParamHi() to
// int16_t first. A high word of 0xFF88 reads as -120, which is one notch (-120 / WHEEL_DELTA = -1)
// turned toward the user.
inline constexpr int32_t WHEEL_DELTA = 120;

// Bits of the key data (LParam of key messages): the repeat count in the low word, the scan code in
// bits 16..23.
inline constexpr LPARAM KF_EXTENDED_BIT = 0x01000000;
inline constexpr LPARAM KF_ALTDOWN_BIT = 0x20000000; // the Alt key is down
inline constexpr LPARAM KF_REPEAT_BIT = 0x40000000;  // the key was down before
// Bit 31 is positive as a 64-bit LParam, while a key datum packed with MakeLParam is sign-extended
// and negative. Testing (LParam & KF_UP_BIT) != 0 works in both cases; testing LParam < 0 works
// only in the second.
inline constexpr LPARAM KF_UP_BIT = 0x80000000;      // the key is being released

// WM_SYSCOMMAND.
inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_PREVWINDOW = 0xF050;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_VSCROLL = 0xF070;
inline constexpr WPARAM SC_HSCROLL = 0xF080;
inline constexpr WPARAM SC_MOUSEMENU = 0xF090;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_TASKLIST = 0xF130;
inline constexpr WPARAM SC_CONTEXTHELP = 0xF180;

// WM_NCHITTEST answers.
inline constexpr LRESULT HTERROR = -2;
// HTTRANSPARENT hands the point to the window underneath. Answering HTCAPTION for a point in the
// client area lets the user drag the window by that area as if by its caption.
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTGROWBOX = 4;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTMINBUTTON = 8;
inline constexpr LRESULT HTMAXBUTTON = 9;
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTCLOSE = 20;
inline constexpr LRESULT HTHELP = 21;

// Scroll bars and scroll requests (WM_HSCROLL, WM_VSCROLL).
inline constexpr int32_t SB_HORZ = 0;
inline constexpr int32_t SB_VERT = 1;
inline constexpr int32_t SB_CTL = 2;
inline constexpr int32_t SB_BOTH = 3;
// The scroll request is WParamLo() of WM_HSCROLL and WM_VSCROLL. Each vertical and horizontal name
// shares a number, so one switch serves both bars but may list only one name per number. For
// SB_THUMBPOSITION and SB_THUMBTRACK the position is WParamHi(), which covers only 16 bits; a
// larger range has to be read from nTrackPos of TScrollInfo.
inline constexpr uint16_t SB_LINEUP = 0;
inline constexpr uint16_t SB_LINELEFT = 0;
inline constexpr uint16_t SB_LINEDOWN = 1;
inline constexpr uint16_t SB_LINERIGHT = 1;
inline constexpr uint16_t SB_PAGEUP = 2;
inline constexpr uint16_t SB_PAGELEFT = 2;
inline constexpr uint16_t SB_PAGEDOWN = 3;
inline constexpr uint16_t SB_PAGERIGHT = 3;
inline constexpr uint16_t SB_THUMBPOSITION = 4;
inline constexpr uint16_t SB_THUMBTRACK = 5;
inline constexpr uint16_t SB_TOP = 6;
inline constexpr uint16_t SB_LEFT = 6;
inline constexpr uint16_t SB_BOTTOM = 7;
inline constexpr uint16_t SB_RIGHT = 7;
inline constexpr uint16_t SB_ENDSCROLL = 8;

// SBM_GETSCROLLINFO asks a window with scroll bars about one of them: WParam is SB_HORZ or
// SB_VERT, LParam points to the record. The range is nMin..nMax, nPage of it shows, from nPos.
inline constexpr uint32_t SBM_GETSCROLLINFO = 0x00EA;
inline constexpr uint32_t SIF_RANGE = 0x0001;
inline constexpr uint32_t SIF_PAGE = 0x0002;
inline constexpr uint32_t SIF_POS = 0x0004;
// SIF_ALL is 0x17, which is SIF_RANGE | SIF_PAGE | SIF_POS (0x07) plus bit 0x10, a bit with no
// name here.
inline constexpr uint32_t SIF_ALL = 0x0017;
struct TScrollInfo {
    // The default member values make a freshly built record ask for everything at its own size. A
    // receiver fills only the fields whose flags are in fMask.
    uint32_t cbSize = sizeof(TScrollInfo);
    uint32_t fMask = SIF_ALL;
    int32_t nMin = 0;
    int32_t nMax = 0;
    // With a page size, the thumb can go no further than nMax - nPage + 1: for nMin 0, nMax 99 and
    // nPage 10, nPos ranges over 0..90.
    uint32_t nPage = 0;
    int32_t nPos = 0;
    int32_t nTrackPos = 0;
};

// Show commands (ShowWindow, the window-placement record).
inline constexpr int32_t SW_HIDE = 0;
// The aliases share numbers (SW_NORMAL with SW_SHOWNORMAL, SW_MAXIMIZE with SW_SHOWMAXIMIZED), so
// a switch may list only one name for each number.
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_NORMAL = 1;
inline constexpr int32_t SW_SHOWMINIMIZED = 2;
inline constexpr int32_t SW_SHOWMAXIMIZED = 3;
inline constexpr int32_t SW_MAXIMIZE = 3;
inline constexpr int32_t SW_SHOWNOACTIVATE = 4;
inline constexpr int32_t SW_SHOW = 5;
inline constexpr int32_t SW_MINIMIZE = 6;
inline constexpr int32_t SW_SHOWMINNOACTIVE = 7;
inline constexpr int32_t SW_SHOWNA = 8;
inline constexpr int32_t SW_RESTORE = 9;
inline constexpr int32_t SW_SHOWDEFAULT = 10;

// ----- Virtual-key codes -----
inline constexpr uint16_t VK_LBUTTON = 0x01;
inline constexpr uint16_t VK_RBUTTON = 0x02;
inline constexpr uint16_t VK_CANCEL = 0x03;
inline constexpr uint16_t VK_MBUTTON = 0x04;
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_CLEAR = 0x0C;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_SHIFT = 0x10;
inline constexpr uint16_t VK_CONTROL = 0x11;
// VK_MENU is the Alt key. VK_SHIFT, VK_CONTROL and VK_MENU name a modifier without its side; the
// left and right codes further down tell the two sides apart.
inline constexpr uint16_t VK_MENU = 0x12;
inline constexpr uint16_t VK_PAUSE = 0x13;
inline constexpr uint16_t VK_CAPITAL = 0x14;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21;
inline constexpr uint16_t VK_NEXT = 0x22;
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_SELECT = 0x29;
inline constexpr uint16_t VK_PRINT = 0x2A;
inline constexpr uint16_t VK_EXECUTE = 0x2B;
inline constexpr uint16_t VK_SNAPSHOT = 0x2C;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
inline constexpr uint16_t VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their own codes.
inline constexpr uint16_t VK_LWIN = 0x5B;
inline constexpr uint16_t VK_RWIN = 0x5C;
inline constexpr uint16_t VK_APPS = 0x5D;
inline constexpr uint16_t VK_NUMPAD0 = 0x60;
inline constexpr uint16_t VK_NUMPAD1 = 0x61;
inline constexpr uint16_t VK_NUMPAD2 = 0x62;
inline constexpr uint16_t VK_NUMPAD3 = 0x63;
inline constexpr uint16_t VK_NUMPAD4 = 0x64;
inline constexpr uint16_t VK_NUMPAD5 = 0x65;
inline constexpr uint16_t VK_NUMPAD6 = 0x66;
inline constexpr uint16_t VK_NUMPAD7 = 0x67;
inline constexpr uint16_t VK_NUMPAD8 = 0x68;
// The keypad digits are contiguous, so VK_NUMPAD0 + d is the code for the keypad digit d, with d
// from 0 to 9.
inline constexpr uint16_t VK_NUMPAD9 = 0x69;
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;
inline constexpr uint16_t VK_SEPARATOR = 0x6C;
inline constexpr uint16_t VK_SUBTRACT = 0x6D;
inline constexpr uint16_t VK_DECIMAL = 0x6E;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
inline constexpr uint16_t VK_F1 = 0x70;
inline constexpr uint16_t VK_F2 = 0x71;
inline constexpr uint16_t VK_F3 = 0x72;
inline constexpr uint16_t VK_F4 = 0x73;
inline constexpr uint16_t VK_F5 = 0x74;
inline constexpr uint16_t VK_F6 = 0x75;
inline constexpr uint16_t VK_F7 = 0x76;
inline constexpr uint16_t VK_F8 = 0x77;
inline constexpr uint16_t VK_F9 = 0x78;
inline constexpr uint16_t VK_F10 = 0x79;
inline constexpr uint16_t VK_F11 = 0x7A;
inline constexpr uint16_t VK_F12 = 0x7B;
// F1..F24 are contiguous even though F13..F23 have no names here: VK_F1 + n - 1 is Fn, and VK_F24
// = 0x70 + 23 = 0x87.
inline constexpr uint16_t VK_F24 = 0x87;
inline constexpr uint16_t VK_NUMLOCK = 0x90;
inline constexpr uint16_t VK_SCROLL = 0x91;
inline constexpr uint16_t VK_LSHIFT = 0xA0;
inline constexpr uint16_t VK_RSHIFT = 0xA1;
inline constexpr uint16_t VK_LCONTROL = 0xA2;
inline constexpr uint16_t VK_RCONTROL = 0xA3;
inline constexpr uint16_t VK_LMENU = 0xA4;
inline constexpr uint16_t VK_RMENU = 0xA5;
// The characters beside these codes are those of a US layout; other layouts put other characters
// on the same keys, so a code does not name a character.
inline constexpr uint16_t VK_OEM_1 = 0xBA;      // ';:'
inline constexpr uint16_t VK_OEM_PLUS = 0xBB;   // '=+'
inline constexpr uint16_t VK_OEM_COMMA = 0xBC;  // ',<'
inline constexpr uint16_t VK_OEM_MINUS = 0xBD;  // '-_'
inline constexpr uint16_t VK_OEM_PERIOD = 0xBE; // '.>'
inline constexpr uint16_t VK_OEM_2 = 0xBF;      // '/?'
inline constexpr uint16_t VK_OEM_3 = 0xC0;      // '`~'
inline constexpr uint16_t VK_OEM_4 = 0xDB;      // '[{'
inline constexpr uint16_t VK_OEM_5 = 0xDC;      // '\|'
inline constexpr uint16_t VK_OEM_6 = 0xDD;      // ']}'
inline constexpr uint16_t VK_OEM_7 = 0xDE;      // quote
inline constexpr uint16_t VK_OEM_102 = 0xE2;
// While an input method is composing, a key message may carry this code in place of the key
// actually pressed.
inline constexpr uint16_t VK_PROCESSKEY = 0xE5;
// A key that only types a character (no key of the layout the codes describe).
inline constexpr uint16_t VK_PACKET = 0xE7;
