#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"
#include "platform/ui/Messages.h"

// What the common controls share: their WM_NOTIFY codes, custom drawing and the texts of their tool
// tips. The header of WM_NOTIFY itself (TNMHdr) is in Messages.h.

// ----- Notifications (WM_NOTIFY codes) -----
inline constexpr int32_t NM_FIRST = 0;
inline constexpr int32_t NM_OUTOFMEMORY = NM_FIRST - 1;
inline constexpr int32_t NM_CLICK = NM_FIRST - 2;
inline constexpr int32_t NM_DBLCLK = NM_FIRST - 3;
inline constexpr int32_t NM_RETURN = NM_FIRST - 4;
inline constexpr int32_t NM_RCLICK = NM_FIRST - 5;
inline constexpr int32_t NM_RDBLCLK = NM_FIRST - 6;
inline constexpr int32_t NM_SETFOCUS = NM_FIRST - 7;
inline constexpr int32_t NM_KILLFOCUS = NM_FIRST - 8;
inline constexpr int32_t NM_CUSTOMDRAW = NM_FIRST - 12;
inline constexpr int32_t NM_HOVER = NM_FIRST - 13;
inline constexpr int32_t NM_NCHITTEST = NM_FIRST - 14;
inline constexpr int32_t NM_KEYDOWN = NM_FIRST - 15;
inline constexpr int32_t NM_RELEASEDCAPTURE = NM_FIRST - 16;
inline constexpr int32_t NM_SETCURSOR = NM_FIRST - 17;
inline constexpr int32_t NM_CHAR = NM_FIRST - 18;

// ----- Custom drawing -----

// NM_CUSTOMDRAW stages, answers and item states.
inline constexpr uint32_t CDDS_PREPAINT = 0x00000001;
inline constexpr uint32_t CDDS_POSTPAINT = 0x00000002;
inline constexpr uint32_t CDDS_PREERASE = 0x00000003;
inline constexpr uint32_t CDDS_POSTERASE = 0x00000004;
inline constexpr uint32_t CDDS_ITEM = 0x00010000;
inline constexpr uint32_t CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr uint32_t CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
inline constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
inline constexpr LRESULT CDRF_NEWFONT = 0x00000002;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
inline constexpr LRESULT CDRF_NOTIFYPOSTERASE = 0x00000040;
inline constexpr uint32_t CDIS_SELECTED = 0x0001;
inline constexpr uint32_t CDIS_GRAYED = 0x0002;
inline constexpr uint32_t CDIS_DISABLED = 0x0004;
inline constexpr uint32_t CDIS_CHECKED = 0x0008;
inline constexpr uint32_t CDIS_FOCUS = 0x0010;
inline constexpr uint32_t CDIS_DEFAULT = 0x0020;
inline constexpr uint32_t CDIS_HOT = 0x0040;
inline constexpr uint32_t CDIS_MARKED = 0x0080;
inline constexpr uint32_t CDIS_INDETERMINATE = 0x0100;

// The canvas in hdc has the window's font and colours when a stage begins; an item-prepaint
// handler may change the font on it (answering CDRF_NEWFONT) and the colours here.
struct TNMCustomDraw {
    TNMHdr hdr;
    uint32_t dwDrawStage = 0;
    HDC hdc = nullptr;
    TRect rc;
    uintptr_t dwItemSpec = 0; // the item (HTREEITEM) of an item stage
    uint32_t uItemState = 0;
    LPARAM lItemlParam = 0;
};

// ----- Tool tips -----

// The tool tip of the tree asks its owner (the tree window itself) for the text with WM_NOTIFY
// TTN_NEEDTEXT. lpszText points to the text; a handler may write up to 80 bytes into szText and
// point lpszText there.
inline constexpr int32_t TTN_FIRST = -520;
inline constexpr int32_t TTN_NEEDTEXTA = TTN_FIRST - 0;
inline constexpr int32_t TTN_SHOW = TTN_FIRST - 1;
inline constexpr int32_t TTN_POP = TTN_FIRST - 2;
inline constexpr int32_t TTN_NEEDTEXT = TTN_NEEDTEXTA;
struct TToolTipText {
    TNMHdr hdr;
    char* lpszText = nullptr;
    char szText[80] = {};
    void* hinst = nullptr;
    uint32_t uFlags = 0;
    LPARAM lParam = 0;
};
