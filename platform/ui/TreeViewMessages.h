#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Messages.h"

// What the tree-view window's messages and notifications carry besides their numbers (which are in
// Messages.h): item handles, the records, the window styles and the flags, with the platform's values.

// An item of a tree-view window. The window checks every handle it is given: a handle of an item
// that has gone names nothing.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));

// The text or an image is asked for with TVN_GETDISPINFO whenever it is needed.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(static_cast<intptr_t>(-1));
inline constexpr int32_t I_IMAGECALLBACK = -1;
inline constexpr int32_t I_CHILDRENCALLBACK = -1;

// ----- Window styles -----
inline constexpr uint32_t TVS_HASBUTTONS = 0x0001;
inline constexpr uint32_t TVS_HASLINES = 0x0002;
inline constexpr uint32_t TVS_LINESATROOT = 0x0004;
inline constexpr uint32_t TVS_EDITLABELS = 0x0008;
inline constexpr uint32_t TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr uint32_t TVS_SHOWSELALWAYS = 0x0020;
inline constexpr uint32_t TVS_RTLREADING = 0x0040;
inline constexpr uint32_t TVS_NOTOOLTIPS = 0x0080;
inline constexpr uint32_t TVS_CHECKBOXES = 0x0100;
inline constexpr uint32_t TVS_TRACKSELECT = 0x0200;
inline constexpr uint32_t TVS_SINGLEEXPAND = 0x0400;
inline constexpr uint32_t TVS_INFOTIP = 0x0800;
inline constexpr uint32_t TVS_FULLROWSELECT = 0x1000;
inline constexpr uint32_t TVS_NOSCROLL = 0x2000;
inline constexpr uint32_t TVS_NONEVENHEIGHT = 0x4000;

// WM_STYLECHANGED: which style changed, and the record its LParam points to.
inline constexpr int32_t GWL_STYLE = -16;
inline constexpr int32_t GWL_EXSTYLE = -20;
struct TStyleStruct {
    uint32_t styleOld = 0;
    uint32_t styleNew = 0;
};

// ----- Item records -----
inline constexpr uint32_t TVIF_INTEGRAL = 0x0080;

inline constexpr uint32_t INDEXTOSTATEIMAGEMASK(uint32_t Index)
{
    return Index << 12;
}
inline constexpr uint32_t INDEXTOOVERLAYMASK(uint32_t Index)
{
    return Index << 8;
}

// TVM_GETITEM, TVM_SETITEM and the item of the notifications. Text goes through pszText with a
// buffer of cchTextMax bytes (the terminating zero included) when the window fills it.
struct TTVItem {
    uint32_t mask = 0;
    HTREEITEM hItem = nullptr;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    char* pszText = nullptr;
    int32_t cchTextMax = 0;
    int32_t iImage = 0;
    int32_t iSelectedImage = 0;
    int32_t cChildren = 0;
    LPARAM lParam = 0;
    int32_t iIntegral = 0;
};

// TVM_INSERTITEM: the new item goes under hParent (TVI_ROOT or nullptr: the top level) after
// hInsertAfter (a sibling, TVI_FIRST, TVI_LAST or TVI_SORT). The result is the new item, or
// nullptr when it cannot be inserted.
struct TTVInsertStruct {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TTVItem item;
};

// TVM_GETITEMRECT: LParam points to this; on input hItem, on output rc. WParam non-zero asks for
// the rectangle of the text only.
struct TTVItemRect {
    HTREEITEM hItem = nullptr;
    TRect rc;
};

// TVM_HITTEST: LParam points to this; pt in client coordinates on input.
inline constexpr uint32_t TVHT_NOWHERE = 0x0001;
inline constexpr uint32_t TVHT_ONITEMICON = 0x0002;
inline constexpr uint32_t TVHT_ONITEMLABEL = 0x0004;
inline constexpr uint32_t TVHT_ONITEMINDENT = 0x0008;
inline constexpr uint32_t TVHT_ONITEMBUTTON = 0x0010;
inline constexpr uint32_t TVHT_ONITEMRIGHT = 0x0020;
inline constexpr uint32_t TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr uint32_t TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr uint32_t TVHT_ABOVE = 0x0100;
inline constexpr uint32_t TVHT_BELOW = 0x0200;
inline constexpr uint32_t TVHT_TORIGHT = 0x0400;
inline constexpr uint32_t TVHT_TOLEFT = 0x0800;
struct TTVHitTestInfo {
    TPoint pt;
    uint32_t flags = 0;
    HTREEITEM hItem = nullptr;
};

// TVM_SORTCHILDRENCB: the children of hParent are ordered by lpfnCompare(lParam1, lParam2, lParam)
// over the items' lParam values.
using TTVCompare = int32_t (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
struct TTVSortCB {
    HTREEITEM hParent = nullptr;
    TTVCompare lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

// TVM_SETIMAGELIST and TVM_GETIMAGELIST: WParam says which list; LParam is a TCustomImageList*.
inline constexpr WPARAM TVSIL_NORMAL = 0;
inline constexpr WPARAM TVSIL_STATE = 2;

// ----- Notifications -----

// The action of TVN_SELCHANGING and TVN_SELCHANGED.
inline constexpr uint32_t TVC_UNKNOWN = 0x0000;
inline constexpr uint32_t TVC_BYMOUSE = 0x0001;
inline constexpr uint32_t TVC_BYKEYBOARD = 0x0002;

// Selection, expansion, deletion and drag notifications.
struct TNMTreeView {
    TNMHdr hdr;
    uint32_t action = 0;
    TTVItem itemOld;
    TTVItem itemNew;
    TPoint ptDrag;
};

// TVN_GETDISPINFO, TVN_SETDISPINFO, TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT. At the end of an edit
// item.pszText is the new text, or nullptr when the edit was cancelled.
struct TTVDispInfo {
    TNMHdr hdr;
    TTVItem item;
};

// TVN_KEYDOWN.
struct TNMTVKeyDown {
    TNMHdr hdr;
    uint16_t wVKey = 0;
    uint32_t flags = 0;
};

// TVN_GETINFOTIP: the handler writes at most cchTextMax bytes (the zero included) into pszText.
inline constexpr int32_t INFOTIPSIZE = 1024;
struct TNMTVGetInfoTip {
    TNMHdr hdr;
    char* pszText = nullptr;
    int32_t cchTextMax = 0;
    HTREEITEM hItem = nullptr;
    LPARAM lParam = 0;
};

// TVN_SINGLEEXPAND answers.
inline constexpr LRESULT TVNRET_DEFAULT = 0;
inline constexpr LRESULT TVNRET_SKIPOLD = 1;
inline constexpr LRESULT TVNRET_SKIPNEW = 2;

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
struct TNMTVCustomDraw {
    TNMCustomDraw nmcd;
    TColor clrText = 0;
    TColor clrTextBk = 0;
    int32_t iLevel = 0;
};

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

// SBM_GETSCROLLINFO asks a window with scroll bars about one of them: WParam is SB_HORZ or
// SB_VERT, LParam points to the record. The range is nMin..nMax, nPage of it shows, from nPos.
inline constexpr uint32_t SBM_GETSCROLLINFO = 0x00EA;
inline constexpr uint32_t SIF_RANGE = 0x0001;
inline constexpr uint32_t SIF_PAGE = 0x0002;
inline constexpr uint32_t SIF_POS = 0x0004;
inline constexpr uint32_t SIF_ALL = 0x0017;
struct TScrollInfo {
    uint32_t cbSize = sizeof(TScrollInfo);
    uint32_t fMask = SIF_ALL;
    int32_t nMin = 0;
    int32_t nMax = 0;
    uint32_t nPage = 0;
    int32_t nPos = 0;
    int32_t nTrackPos = 0;
};
