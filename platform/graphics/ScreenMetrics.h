#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"

// The screen as the program sees it: one resolution for every twips/pixel conversion, a fixed
// screen size and a fixed table of system metrics with the classic values, so that layout does not
// change with the machine.

// Screen pixels per inch: 96 unless a setting says otherwise. Values outside 24..1200 are refused
// (EInvalidOperation) rather than letting every later conversion go wild.
int32_t ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int32_t PixelsPerInch);

// The screen size in pixels (1024 x 768 unless the user interface layer sets the real one).
TSize ScreenSize();
void SetScreenSize(TSize Size);

// GetSystemMetrics indexes.
inline constexpr int32_t SM_CXSCREEN = 0;
inline constexpr int32_t SM_CYSCREEN = 1;
inline constexpr int32_t SM_CXVSCROLL = 2;
inline constexpr int32_t SM_CYHSCROLL = 3;
inline constexpr int32_t SM_CYCAPTION = 4;
inline constexpr int32_t SM_CXBORDER = 5;
inline constexpr int32_t SM_CYBORDER = 6;
inline constexpr int32_t SM_CXDLGFRAME = 7;
inline constexpr int32_t SM_CYDLGFRAME = 8;
inline constexpr int32_t SM_CYVTHUMB = 9;
inline constexpr int32_t SM_CXHTHUMB = 10;
inline constexpr int32_t SM_CXICON = 11;
inline constexpr int32_t SM_CYICON = 12;
inline constexpr int32_t SM_CXCURSOR = 13;
inline constexpr int32_t SM_CYCURSOR = 14;
inline constexpr int32_t SM_CYMENU = 15;
inline constexpr int32_t SM_CXFULLSCREEN = 16;
inline constexpr int32_t SM_CYFULLSCREEN = 17;
inline constexpr int32_t SM_MOUSEPRESENT = 19;
inline constexpr int32_t SM_CYVSCROLL = 20;
inline constexpr int32_t SM_CXHSCROLL = 21;
inline constexpr int32_t SM_SWAPBUTTON = 23;
inline constexpr int32_t SM_CXMIN = 28;
inline constexpr int32_t SM_CYMIN = 29;
inline constexpr int32_t SM_CXSIZE = 30;
inline constexpr int32_t SM_CYSIZE = 31;
inline constexpr int32_t SM_CXFRAME = 32;
inline constexpr int32_t SM_CYFRAME = 33;
inline constexpr int32_t SM_CXMINTRACK = 34;
inline constexpr int32_t SM_CYMINTRACK = 35;
inline constexpr int32_t SM_CXDOUBLECLK = 36;
inline constexpr int32_t SM_CYDOUBLECLK = 37;
inline constexpr int32_t SM_CXICONSPACING = 38;
inline constexpr int32_t SM_CYICONSPACING = 39;
inline constexpr int32_t SM_MENUDROPALIGNMENT = 40;
inline constexpr int32_t SM_CXEDGE = 45;
inline constexpr int32_t SM_CYEDGE = 46;
inline constexpr int32_t SM_CXSMICON = 49;
inline constexpr int32_t SM_CYSMICON = 50;
inline constexpr int32_t SM_CYSMCAPTION = 51;
inline constexpr int32_t SM_CXSMSIZE = 52;
inline constexpr int32_t SM_CYSMSIZE = 53;
inline constexpr int32_t SM_CXMENUSIZE = 54;
inline constexpr int32_t SM_CYMENUSIZE = 55;
inline constexpr int32_t SM_CXDRAG = 68;
inline constexpr int32_t SM_CYDRAG = 69;
inline constexpr int32_t SM_CXMENUCHECK = 71;
inline constexpr int32_t SM_CYMENUCHECK = 72;
inline constexpr int32_t SM_MOUSEWHEELPRESENT = 75;
inline constexpr int32_t SM_CMONITORS = 80;
inline constexpr int32_t SM_CXFOCUSBORDER = 83;
inline constexpr int32_t SM_CYFOCUSBORDER = 84;

// The classic value of a system metric; 0 for an index the table lacks.
int32_t GetSystemMetrics(int32_t Index);

// GetDeviceCaps indexes (TCanvas::GetDeviceCaps answers them for its surface).
inline constexpr int32_t TECHNOLOGY = 2;
inline constexpr int32_t HORZSIZE = 4;
inline constexpr int32_t VERTSIZE = 6;
inline constexpr int32_t HORZRES = 8;
inline constexpr int32_t VERTRES = 10;
inline constexpr int32_t BITSPIXEL = 12;
inline constexpr int32_t PLANES = 14;
inline constexpr int32_t NUMCOLORS = 24;
inline constexpr int32_t LOGPIXELSX = 88;
inline constexpr int32_t LOGPIXELSY = 90;
inline constexpr int32_t PHYSICALWIDTH = 110;
inline constexpr int32_t PHYSICALHEIGHT = 111;
inline constexpr int32_t PHYSICALOFFSETX = 112;
inline constexpr int32_t PHYSICALOFFSETY = 113;

// TECHNOLOGY answers.
inline constexpr int32_t DT_RASDISPLAY = 1;
inline constexpr int32_t DT_RASPRINTER = 2;
