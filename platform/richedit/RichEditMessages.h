#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/RichEditMessages.h"

// What the rich-edit window's messages and notifications carry besides the numbers that all edit
// windows share (in Messages.h): the records, the window styles and the flags, with the platform's
// values. The window works in 8-bit text (code page 1250) where a record holds text.

class TCanvas;
class IRichEditOle;
class IRichEditOleCallback;

// ----- Window styles -----
inline constexpr uint32_t ES_NOHIDESEL = 0x00000100;
inline constexpr uint32_t ES_DISABLENOSCROLL = 0x00002000;
inline constexpr uint32_t ES_SAVESEL = 0x00008000;
inline constexpr uint32_t ES_SELECTIONBAR = 0x01000000;

// ----- Character ranges and text ranges -----

// Characters cpMin up to (not including) cpMax; a paragraph mark is one character (CR). cpMax -1
// stands for the end of the text; cpMin -1 for "no selection" (the caret stays at the selection's end).
struct TCharRange {
    int32_t cpMin = 0;
    int32_t cpMax = 0;
};

// EM_GETTEXTRANGE: the text of chrg into lpstrText, which holds cpMax - cpMin + 1 characters at
// least (the terminating zero included). The result is the number of characters copied.
struct TTextRange {
    TCharRange chrg;
    char* lpstrText = nullptr;
};

// EM_GETTEXTLENGTHEX.
inline constexpr uint32_t GTL_DEFAULT = 0;
inline constexpr uint32_t GTL_USECRLF = 1;
inline constexpr uint32_t GTL_PRECISE = 2;
inline constexpr uint32_t GTL_CLOSE = 4;
inline constexpr uint32_t GTL_NUMCHARS = 8;
inline constexpr uint32_t GTL_NUMBYTES = 16;
struct TGetTextLengthEx {
    uint32_t flags = GTL_DEFAULT;
    uint32_t codepage = 1250; // 1200 counts two bytes per character with GTL_NUMBYTES
};

// ----- Character formats (EM_GETCHARFORMAT, EM_SETCHARFORMAT) -----

inline constexpr int32_t LF_FACESIZE = 32;

// Which members of a character format count (dwMask).
inline constexpr uint32_t CFM_BOLD = 0x00000001;
inline constexpr uint32_t CFM_ITALIC = 0x00000002;
inline constexpr uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr uint32_t CFM_STRIKEOUT = 0x00000008;
inline constexpr uint32_t CFM_PROTECTED = 0x00000010;
inline constexpr uint32_t CFM_LINK = 0x00000020;
inline constexpr uint32_t CFM_SMALLCAPS = 0x00000040;
inline constexpr uint32_t CFM_ALLCAPS = 0x00000080;
inline constexpr uint32_t CFM_HIDDEN = 0x00000100;
inline constexpr uint32_t CFM_SUBSCRIPT = 0x00030000;
inline constexpr uint32_t CFM_SUPERSCRIPT = CFM_SUBSCRIPT;
inline constexpr uint32_t CFM_WEIGHT = 0x00400000;
inline constexpr uint32_t CFM_UNDERLINETYPE = 0x00800000;
inline constexpr uint32_t CFM_BACKCOLOR = 0x04000000;
inline constexpr uint32_t CFM_CHARSET = 0x08000000;
inline constexpr uint32_t CFM_OFFSET = 0x10000000;
inline constexpr uint32_t CFM_FACE = 0x20000000;
inline constexpr uint32_t CFM_COLOR = 0x40000000;
inline constexpr uint32_t CFM_SIZE = 0x80000000;
inline constexpr uint32_t CFM_EFFECTS =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
inline constexpr uint32_t CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
inline constexpr uint32_t CFM_ALL2 = CFM_ALL | CFM_SMALLCAPS | CFM_ALLCAPS | CFM_HIDDEN | CFM_SUBSCRIPT |
                                     CFM_BACKCOLOR | CFM_WEIGHT | CFM_UNDERLINETYPE;

// Effects (dwEffects).
inline constexpr uint32_t CFE_BOLD = 0x00000001;
inline constexpr uint32_t CFE_ITALIC = 0x00000002;
inline constexpr uint32_t CFE_UNDERLINE = 0x00000004;
inline constexpr uint32_t CFE_STRIKEOUT = 0x00000008;
inline constexpr uint32_t CFE_PROTECTED = 0x00000010;
inline constexpr uint32_t CFE_LINK = 0x00000020;
inline constexpr uint32_t CFE_SMALLCAPS = CFM_SMALLCAPS;
inline constexpr uint32_t CFE_ALLCAPS = CFM_ALLCAPS;
inline constexpr uint32_t CFE_HIDDEN = CFM_HIDDEN;
inline constexpr uint32_t CFE_SUBSCRIPT = 0x00010000;
inline constexpr uint32_t CFE_SUPERSCRIPT = 0x00020000;
inline constexpr uint32_t CFE_AUTOBACKCOLOR = CFM_BACKCOLOR;
inline constexpr uint32_t CFE_AUTOCOLOR = 0x40000000;

// Where EM_SETCHARFORMAT applies (WParam).
inline constexpr uint32_t SCF_DEFAULT = 0x0000;
inline constexpr uint32_t SCF_SELECTION = 0x0001;
inline constexpr uint32_t SCF_WORD = 0x0002;
inline constexpr uint32_t SCF_ALL = 0x0004;

// The character format of version 2 and 3 (84 bytes); version 1 knows the first 60 bytes, up to and
// including the face name. Heights are twips; yOffset raises (above 0) or lowers the text.
struct TCharFormat2 {
    uint32_t cbSize = sizeof(TCharFormat2);
    uint32_t dwMask = 0;
    uint32_t dwEffects = 0;
    int32_t yHeight = 0;
    int32_t yOffset = 0;
    TColor crTextColor = 0;
    uint8_t bCharSet = 0;
    uint8_t bPitchAndFamily = 0;
    char szFaceName[LF_FACESIZE] = {};
    uint16_t wWeight = 0;
    int16_t sSpacing = 0;
    TColor crBackColor = 0;
    uint32_t lcid = 0;
    uint32_t dwReserved = 0;
    int16_t sStyle = 0;
    uint16_t wKerning = 0;
    uint8_t bUnderlineType = 0;
    uint8_t bAnimation = 0;
    uint8_t bRevAuthor = 0;
    uint8_t bReserved1 = 0;
};
inline constexpr uint32_t CharFormatSize = 60;
inline constexpr uint32_t CharFormat2Size = 84;
static_assert(sizeof(TCharFormat2) == CharFormat2Size);

// ----- Paragraph formats (EM_GETPARAFORMAT, EM_SETPARAFORMAT) -----

inline constexpr int32_t MAX_TAB_STOPS = 32;

inline constexpr uint32_t PFM_STARTINDENT = 0x00000001;
inline constexpr uint32_t PFM_RIGHTINDENT = 0x00000002;
inline constexpr uint32_t PFM_OFFSET = 0x00000004;
inline constexpr uint32_t PFM_ALIGNMENT = 0x00000008;
inline constexpr uint32_t PFM_TABSTOPS = 0x00000010;
inline constexpr uint32_t PFM_NUMBERING = 0x00000020;
inline constexpr uint32_t PFM_OFFSETINDENT = 0x80000000;
inline constexpr uint32_t PFM_SPACEBEFORE = 0x00000040;
inline constexpr uint32_t PFM_SPACEAFTER = 0x00000080;
inline constexpr uint32_t PFM_LINESPACING = 0x00000100;
inline constexpr uint32_t PFM_NUMBERINGSTYLE = 0x00002000;
inline constexpr uint32_t PFM_NUMBERINGTAB = 0x00004000;
inline constexpr uint32_t PFM_NUMBERINGSTART = 0x00008000;
inline constexpr uint32_t PFM_RTLPARA = 0x00010000;
inline constexpr uint32_t PFM_ALL = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT |
                                    PFM_TABSTOPS | PFM_NUMBERING | PFM_OFFSETINDENT | PFM_RTLPARA;

inline constexpr uint16_t PFN_BULLET = 1;
inline constexpr uint16_t PFN_ARABIC = 2;
inline constexpr uint16_t PFN_LCLETTER = 3;
inline constexpr uint16_t PFN_UCLETTER = 4;
inline constexpr uint16_t PFN_LCROMAN = 5;
inline constexpr uint16_t PFN_UCROMAN = 6;

inline constexpr uint16_t PFA_LEFT = 1;
inline constexpr uint16_t PFA_RIGHT = 2;
inline constexpr uint16_t PFA_CENTER = 3;
inline constexpr uint16_t PFA_JUSTIFY = 4;

inline constexpr uint16_t PFE_RTLPARA = PFM_RTLPARA >> 16;

// The paragraph format of version 2 and 3 (188 bytes); version 1 knows the first 156 bytes, up to and
// including the tab stops. Indents are twips: dxStartIndent is the first line's indent, dxOffset
// the other lines' indent relative to it.
struct TParaFormat2 {
    uint32_t cbSize = sizeof(TParaFormat2);
    uint32_t dwMask = 0;
    uint16_t wNumbering = 0;
    uint16_t wEffects = 0;
    int32_t dxStartIndent = 0;
    int32_t dxRightIndent = 0;
    int32_t dxOffset = 0;
    uint16_t wAlignment = 0;
    int16_t cTabCount = 0;
    int32_t rgxTabs[MAX_TAB_STOPS] = {};
    int32_t dySpaceBefore = 0;
    int32_t dySpaceAfter = 0;
    int32_t dyLineSpacing = 0;
    int16_t sStyle = 0;
    uint8_t bLineSpacingRule = 0;
    uint8_t bOutlineLevel = 0;
    uint16_t wShadingWeight = 0;
    uint16_t wShadingStyle = 0;
    uint16_t wNumberingStart = 0;
    uint16_t wNumberingStyle = 0;
    uint16_t wNumberingTab = 0;
    uint16_t wBorderSpace = 0;
    uint16_t wBorderWidth = 0;
    uint16_t wBorders = 0;
};
inline constexpr uint32_t ParaFormatSize = 156;
inline constexpr uint32_t ParaFormat2Size = 188;
static_assert(sizeof(TParaFormat2) == ParaFormat2Size);

// ----- Streams (EM_STREAMIN, EM_STREAMOUT) -----

inline constexpr uint32_t SF_TEXT = 0x0001;
inline constexpr uint32_t SF_RTF = 0x0002;
inline constexpr uint32_t SF_RTFNOOBJS = 0x0003;
inline constexpr uint32_t SF_TEXTIZED = 0x0004;
inline constexpr uint32_t SF_UNICODE = 0x0010;
inline constexpr uint32_t SFF_PLAINRTF = 0x4000;
inline constexpr uint32_t SFF_SELECTION = 0x8000;

// The window calls pfnCallback again and again with a buffer of Count bytes: streaming in, the
// callback fills it and tells in *Transferred how many bytes it put (0 ends the stream); streaming
// out, it takes the Count bytes given and tells in *Transferred how many it took. A result other than 0 ends
// the stream as an error, which the window leaves in dwError.
using TEditStreamCallback = uint32_t (*)(uintptr_t Cookie, uint8_t* Buffer, int32_t Count,
                                         int32_t* Transferred);
struct TEditStream {
    uintptr_t dwCookie = 0;
    uint32_t dwError = 0;
    TEditStreamCallback pfnCallback = nullptr;
};
// dwError of a stream the window could not read: not RTF where RTF was asked for, RTF it could not
// read, or more text than the limit allows.
inline constexpr uint32_t EditStreamReadError = 1;

// ----- Printing (EM_FORMATRANGE) -----

// Renders (WParam non-zero) or measures the characters of chrg into rc of hdc; rc and rcPage are
// twips of the device. The result is the first character that did not fit. A null record releases
// what the window keeps between pages.
struct TFormatRange {
    TCanvas* hdc = nullptr;
    TCanvas* hdcTarget = nullptr;
    TRect rc;
    TRect rcPage;
    TCharRange chrg;
};

// ----- Options, modes, selection types -----

// EM_SETOPTIONS operations and options.
inline constexpr uint32_t ECOOP_SET = 0x0001;
inline constexpr uint32_t ECOOP_OR = 0x0002;
inline constexpr uint32_t ECOOP_AND = 0x0003;
inline constexpr uint32_t ECOOP_XOR = 0x0004;
inline constexpr uint32_t ECO_AUTOWORDSELECTION = 0x00000001;
inline constexpr uint32_t ECO_AUTOVSCROLL = 0x00000040;
inline constexpr uint32_t ECO_AUTOHSCROLL = 0x00000080;
inline constexpr uint32_t ECO_NOHIDESEL = 0x00000100;
inline constexpr uint32_t ECO_READONLY = 0x00000800;
inline constexpr uint32_t ECO_WANTRETURN = 0x00001000;
inline constexpr uint32_t ECO_SAVESEL = 0x00008000;
inline constexpr uint32_t ECO_SELECTIONBAR = 0x01000000;

// EM_SETTEXTMODE.
inline constexpr uint32_t TM_PLAINTEXT = 1;
inline constexpr uint32_t TM_RICHTEXT = 2;
inline constexpr uint32_t TM_SINGLELEVELUNDO = 4;
inline constexpr uint32_t TM_MULTILEVELUNDO = 8;
inline constexpr uint32_t TM_SINGLECODEPAGE = 16;
inline constexpr uint32_t TM_MULTICODEPAGE = 32;

// EM_SETLANGOPTIONS.
inline constexpr uint32_t IMF_AUTOKEYBOARD = 0x0001;
inline constexpr uint32_t IMF_AUTOFONT = 0x0002;
inline constexpr uint32_t IMF_IMECANCELCOMPLETE = 0x0004;
inline constexpr uint32_t IMF_IMEALWAYSSENDNOTIFY = 0x0008;

// EM_SELECTIONTYPE.
inline constexpr uint32_t SEL_EMPTY = 0x0000;
inline constexpr uint32_t SEL_TEXT = 0x0001;
inline constexpr uint32_t SEL_OBJECT = 0x0002;
inline constexpr uint32_t SEL_MULTICHAR = 0x0004;
inline constexpr uint32_t SEL_MULTIOBJECT = 0x0008;

// The undo limit when none was set.
inline constexpr int32_t DefaultUndoLimit = 100;
// The text limit when none was set (EM_EXLIMITTEXT with 0).
inline constexpr int32_t DefaultTextLimit = 64000;

// ----- Notifications (WM_NOTIFY records; EN_CHANGE comes as WM_COMMAND) -----

// EN_REQUESTRESIZE: the size the text needs (its height grows with the text).
struct TReqResize {
    TNMHdr nmhdr;
    TRect rc;
};

// EN_SELCHANGE.
struct TSelChange {
    TNMHdr nmhdr;
    TCharRange chrg;
    uint16_t seltyp = SEL_EMPTY;
};

// EN_PROTECTED: the message that would change protected text; a non-zero answer refuses it.
struct TENProtected {
    TNMHdr nmhdr;
    uint32_t msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    TCharRange chrg;
};

// EN_SAVECLIPBOARD: the window goes while the clipboard holds what it copied; a non-zero answer
// empties the clipboard instead of leaving the data there.
struct TENSaveClipboard {
    TNMHdr nmhdr;
    int32_t cObjectCount = 0;
    int32_t cch = 0;
};

// EN_LINK: a mouse message over link text; a non-zero answer keeps the window from handling it.
struct TENLink {
    TNMHdr nmhdr;
    uint32_t msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    TCharRange chrg;
};
