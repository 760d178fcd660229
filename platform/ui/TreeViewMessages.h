#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/ui/CommonControlMessages.h"
#include "platform/ui/Messages.h"

// The tree-view window's messages and notifications with what they carry: item handles, the records,
// the window styles and the flags, with the platform's values.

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

// ----- Messages and notifications -----
inline constexpr uint32_t TV_FIRST = 0x1100;
inline constexpr uint32_t TVM_INSERTITEMA = TV_FIRST + 0;
inline constexpr uint32_t TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr uint32_t TVM_EXPAND = TV_FIRST + 2;
inline constexpr uint32_t TVM_GETITEMRECT = TV_FIRST + 4;
inline constexpr uint32_t TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr uint32_t TVM_GETINDENT = TV_FIRST + 6;
inline constexpr uint32_t TVM_SETINDENT = TV_FIRST + 7;
inline constexpr uint32_t TVM_GETIMAGELIST = TV_FIRST + 8;
inline constexpr uint32_t TVM_SETIMAGELIST = TV_FIRST + 9;
inline constexpr uint32_t TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr uint32_t TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr uint32_t TVM_GETITEMA = TV_FIRST + 12;
inline constexpr uint32_t TVM_SETITEMA = TV_FIRST + 13;
inline constexpr uint32_t TVM_EDITLABELA = TV_FIRST + 14;
inline constexpr uint32_t TVM_GETEDITCONTROL = TV_FIRST + 15;
inline constexpr uint32_t TVM_GETVISIBLECOUNT = TV_FIRST + 16;
inline constexpr uint32_t TVM_HITTEST = TV_FIRST + 17;
inline constexpr uint32_t TVM_CREATEDRAGIMAGE = TV_FIRST + 18;
inline constexpr uint32_t TVM_SORTCHILDREN = TV_FIRST + 19;
inline constexpr uint32_t TVM_ENSUREVISIBLE = TV_FIRST + 20;
inline constexpr uint32_t TVM_SORTCHILDRENCB = TV_FIRST + 21;
inline constexpr uint32_t TVM_ENDEDITLABELNOW = TV_FIRST + 22;
inline constexpr uint32_t TVM_GETISEARCHSTRINGA = TV_FIRST + 23;
inline constexpr uint32_t TVM_SETTOOLTIPS = TV_FIRST + 24;
inline constexpr uint32_t TVM_GETTOOLTIPS = TV_FIRST + 25;
inline constexpr uint32_t TVM_SETINSERTMARK = TV_FIRST + 26;
inline constexpr uint32_t TVM_SETITEMHEIGHT = TV_FIRST + 27;
inline constexpr uint32_t TVM_GETITEMHEIGHT = TV_FIRST + 28;
inline constexpr uint32_t TVM_SETBKCOLOR = TV_FIRST + 29;
inline constexpr uint32_t TVM_SETTEXTCOLOR = TV_FIRST + 30;
inline constexpr uint32_t TVM_GETBKCOLOR = TV_FIRST + 31;
inline constexpr uint32_t TVM_GETTEXTCOLOR = TV_FIRST + 32;
inline constexpr uint32_t TVM_SETSCROLLTIME = TV_FIRST + 33;
inline constexpr uint32_t TVM_GETSCROLLTIME = TV_FIRST + 34;
inline constexpr uint32_t TVM_SETINSERTMARKCOLOR = TV_FIRST + 37;
inline constexpr uint32_t TVM_GETINSERTMARKCOLOR = TV_FIRST + 38;
inline constexpr uint32_t TVM_GETITEMSTATE = TV_FIRST + 39;
inline constexpr uint32_t TVM_SETLINECOLOR = TV_FIRST + 40;
inline constexpr uint32_t TVM_GETLINECOLOR = TV_FIRST + 41;
inline constexpr uint32_t TVM_INSERTITEMW = TV_FIRST + 50;
inline constexpr uint32_t TVM_GETITEMW = TV_FIRST + 62;
inline constexpr uint32_t TVM_SETITEMW = TV_FIRST + 63;
inline constexpr uint32_t TVM_GETISEARCHSTRINGW = TV_FIRST + 64;
inline constexpr uint32_t TVM_EDITLABELW = TV_FIRST + 65;
// The program works in 8-bit text: the plain names are the 8-bit forms.
inline constexpr uint32_t TVM_INSERTITEM = TVM_INSERTITEMA;
inline constexpr uint32_t TVM_GETITEM = TVM_GETITEMA;
inline constexpr uint32_t TVM_SETITEM = TVM_SETITEMA;
inline constexpr uint32_t TVM_EDITLABEL = TVM_EDITLABELA;
inline constexpr uint32_t TVM_GETISEARCHSTRING = TVM_GETISEARCHSTRINGA;

inline constexpr int32_t TVN_FIRST = -400;
inline constexpr int32_t TVN_SELCHANGINGA = TVN_FIRST - 1;
inline constexpr int32_t TVN_SELCHANGEDA = TVN_FIRST - 2;
inline constexpr int32_t TVN_GETDISPINFOA = TVN_FIRST - 3;
inline constexpr int32_t TVN_SETDISPINFOA = TVN_FIRST - 4;
inline constexpr int32_t TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
inline constexpr int32_t TVN_ITEMEXPANDEDA = TVN_FIRST - 6;
inline constexpr int32_t TVN_BEGINDRAGA = TVN_FIRST - 7;
inline constexpr int32_t TVN_BEGINRDRAGA = TVN_FIRST - 8;
inline constexpr int32_t TVN_DELETEITEMA = TVN_FIRST - 9;
inline constexpr int32_t TVN_BEGINLABELEDITA = TVN_FIRST - 10;
inline constexpr int32_t TVN_ENDLABELEDITA = TVN_FIRST - 11;
inline constexpr int32_t TVN_KEYDOWN = TVN_FIRST - 12;
inline constexpr int32_t TVN_GETINFOTIPA = TVN_FIRST - 13;
inline constexpr int32_t TVN_GETINFOTIPW = TVN_FIRST - 14;
inline constexpr int32_t TVN_SINGLEEXPAND = TVN_FIRST - 15;
inline constexpr int32_t TVN_SELCHANGINGW = TVN_FIRST - 50;
inline constexpr int32_t TVN_SELCHANGEDW = TVN_FIRST - 51;
inline constexpr int32_t TVN_GETDISPINFOW = TVN_FIRST - 52;
inline constexpr int32_t TVN_SETDISPINFOW = TVN_FIRST - 53;
inline constexpr int32_t TVN_ITEMEXPANDINGW = TVN_FIRST - 54;
inline constexpr int32_t TVN_ITEMEXPANDEDW = TVN_FIRST - 55;
inline constexpr int32_t TVN_BEGINDRAGW = TVN_FIRST - 56;
inline constexpr int32_t TVN_BEGINRDRAGW = TVN_FIRST - 57;
inline constexpr int32_t TVN_DELETEITEMW = TVN_FIRST - 58;
inline constexpr int32_t TVN_BEGINLABELEDITW = TVN_FIRST - 59;
inline constexpr int32_t TVN_ENDLABELEDITW = TVN_FIRST - 60;
inline constexpr int32_t TVN_SELCHANGING = TVN_SELCHANGINGA;
inline constexpr int32_t TVN_SELCHANGED = TVN_SELCHANGEDA;
inline constexpr int32_t TVN_GETDISPINFO = TVN_GETDISPINFOA;
inline constexpr int32_t TVN_SETDISPINFO = TVN_SETDISPINFOA;
inline constexpr int32_t TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGA;
inline constexpr int32_t TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDA;
inline constexpr int32_t TVN_BEGINDRAG = TVN_BEGINDRAGA;
inline constexpr int32_t TVN_BEGINRDRAG = TVN_BEGINRDRAGA;
inline constexpr int32_t TVN_DELETEITEM = TVN_DELETEITEMA;
inline constexpr int32_t TVN_BEGINLABELEDIT = TVN_BEGINLABELEDITA;
inline constexpr int32_t TVN_ENDLABELEDIT = TVN_ENDLABELEDITA;
inline constexpr int32_t TVN_GETINFOTIP = TVN_GETINFOTIPA;

// TVM_GETNEXTITEM relations.
inline constexpr uint32_t TVGN_ROOT = 0x0000;
inline constexpr uint32_t TVGN_NEXT = 0x0001;
inline constexpr uint32_t TVGN_PREVIOUS = 0x0002;
inline constexpr uint32_t TVGN_PARENT = 0x0003;
inline constexpr uint32_t TVGN_CHILD = 0x0004;
inline constexpr uint32_t TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr uint32_t TVGN_NEXTVISIBLE = 0x0006;
inline constexpr uint32_t TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr uint32_t TVGN_DROPHILITE = 0x0008;
inline constexpr uint32_t TVGN_CARET = 0x0009;
inline constexpr uint32_t TVGN_LASTVISIBLE = 0x000A;
// TVM_EXPAND actions.
inline constexpr uint32_t TVE_COLLAPSE = 0x0001;
inline constexpr uint32_t TVE_EXPAND = 0x0002;
inline constexpr uint32_t TVE_TOGGLE = 0x0003;
inline constexpr uint32_t TVE_EXPANDPARTIAL = 0x4000;
inline constexpr uint32_t TVE_COLLAPSERESET = 0x8000;
// Item record fields and states.
inline constexpr uint32_t TVIF_TEXT = 0x0001;
inline constexpr uint32_t TVIF_IMAGE = 0x0002;
inline constexpr uint32_t TVIF_PARAM = 0x0004;
inline constexpr uint32_t TVIF_STATE = 0x0008;
inline constexpr uint32_t TVIF_HANDLE = 0x0010;
inline constexpr uint32_t TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr uint32_t TVIF_CHILDREN = 0x0040;
inline constexpr uint32_t TVIS_SELECTED = 0x0002;
inline constexpr uint32_t TVIS_CUT = 0x0004;
inline constexpr uint32_t TVIS_DROPHILITED = 0x0008;
inline constexpr uint32_t TVIS_BOLD = 0x0010;
inline constexpr uint32_t TVIS_EXPANDED = 0x0020;
inline constexpr uint32_t TVIS_EXPANDEDONCE = 0x0040;
inline constexpr uint32_t TVIS_OVERLAYMASK = 0x0F00;
inline constexpr uint32_t TVIS_STATEIMAGEMASK = 0xF000;
inline constexpr uint32_t TVIS_USERMASK = 0xF000;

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

// TVM_SORTCHILDRENCB: the children of hParent are ordered by lpfnCompare(LParam1, LParam2, lParam)
// over the items' lParam values.
using TTVCompare = int32_t (*)(LPARAM LParam1, LPARAM LParam2, LPARAM LParamSort);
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

// NM_CUSTOMDRAW of a tree view: the colours of an item and its level.
struct TNMTVCustomDraw {
    TNMCustomDraw nmcd;
    TColor clrText = 0;
    TColor clrTextBk = 0;
    int32_t iLevel = 0;
};
