#pragma once

// Option sets, item kinds, capability codes and the small enumerations that the document model,
// the style sheet and the viewer share.

#include <cstdint>

#include "platform/base/EnumSet.h"
#include "platform/object/Object.h"
#include "richtext/support/DVItemOptions.h"

// ----- Text direction -----

enum TDVBiDiMode { dvbdUnspecified, dvbdLeftToRight, dvbdRightToLeft };
inline const TEnumNames<TDVBiDiMode> DVBiDiModeNames{
    "TDVBiDiMode", {"dvbdUnspecified", "dvbdLeftToRight", "dvbdRightToLeft"}};

// A code page number; 0 is the system code page.
using TDVCodePage = int32_t;

// ----- Options of a viewer (asked of the root document) -----

enum TDVOption {
    dvoAllowSelection,
    dvoSingleClick,
    dvoScrollToEnd,
    dvoClientTextWidth,
    dvoShowCheckpoints,
    dvoShowPageBreaks,
    dvoTagsArePChars,
    dvoAutoCopyText,
    dvoAutoCopyUnicodeText,
    dvoAutoCopyDVF,
    dvoAutoCopyImage,
    dvoAutoCopyRTF,
    dvoFormatInvalidate,
    dvoDblClickSelectsWord,
    dvoRClickDeselects,
    dvoWantTabs,
    dvoDoNotWantReturns,
    dvoDoNotWantShiftReturns,
    dvoCtrlJumps,
    dvoHideReadOnlyCaret,
    dvoClearTagOnStyleApp,
    dvoAutoSwitchLang
};
using TDVOptions = TEnumSet<TDVOption>;

// Options of DVF saving and loading (bits 0 to 13 in this order).
enum TDVFOption {
    dvfoSavePicturesBody,
    dvfoSaveControlsBody,
    dvfoIgnoreUnknownPicFmt,
    dvfoIgnoreUnknownCtrls,
    dvfoConvUnknownStylesToZero,
    dvfoConvLargeImageIdxToZero,
    dvfoSaveBinary,
    dvfoUseStyleNames,
    dvfoSaveBack,
    dvfoLoadBack,
    dvfoSaveTextStyles,
    dvfoSaveParaStyles,
    dvfoSaveLayout,
    dvfoLoadLayout
};
using TDVFOptions = TEnumSet<TDVFOption>;

// What DVF reading does with the styles a document carries (the paragraph mode also governs list
// styles).
enum TDVFReaderStyleMode { dvf_sIgnore, dvf_sInsertMap, dvf_sInsertMerge };

// Warnings collected while DVF is read (bit 0 = 0x01 ... bit 6 = 0x40).
enum TDVFLoadWarning {
    dvflwUnknownPicture,
    dvflwUnknownControl,
    dvflwUnknownStyle,
    dvflwImageIndexOutOfRange,
    dvflwConvertedToUnicode,
    dvflwConvertedToAnsi,
    dvflwInvalidPicture
};
using TDVFLoadWarnings = TEnumSet<TDVFLoadWarning>;

// Options of RTF saving.
enum TDVRTFOption {
    dvrtfSaveStyleSheet,
    dvrtfDuplicateUnicode,
    dvrtfSaveEMFAsWMF,
    dvrtfSaveJpegAsJpeg,
    dvrtfSaveBitmapDefault,
    dvrtfSaveEMFDefault
};
using TDVRTFOptions = TEnumSet<TDVRTFOption>;

// What pictures do with a palette (actions 0 to 3).
enum TDVPaletteAction { dvpaDoNothing, dvpaAssignPallette, dvpaCreateCopies, dvpaCreateCopiesEx };

// ----- Item kinds: the StyleNo of non-text items -----

inline constexpr int32_t dvsBreak = -1;
inline constexpr int32_t dvsCheckpoint = -2; // a DVF record, not an item
inline constexpr int32_t dvsPicture = -3;
inline constexpr int32_t dvsHotspot = -4;
inline constexpr int32_t dvsComponent = -5;
inline constexpr int32_t dvsBullet = -6;
inline constexpr int32_t dvsBack = -7;       // a DVF record (the background), not an item
inline constexpr int32_t dvsStyleSheet = -9; // a DVF record (style collections), not an item
inline constexpr int32_t dvsHotPicture = -10;
inline constexpr int32_t dvsListMarker = -11;
inline constexpr int32_t dvsTable = -60;

// ----- Capability codes -----

// Item questions (GetBoolProperty).
using TDVItemBoolProperty = uint8_t;
inline constexpr TDVItemBoolProperty dvbpFullWidth = 0;         // occupies a whole line
inline constexpr TDVItemBoolProperty dvbpValid = 1;             // holds valid content
inline constexpr TDVItemBoolProperty dvbpReadsDVFLines = 2;     // reads its own DVF data lines
inline constexpr TDVItemBoolProperty dvbpWholeObject = 3;       // the editor selects it as one
inline constexpr TDVItemBoolProperty dvbpChangesCanvasFont = 4; // the next text item selects its font again
inline constexpr TDVItemBoolProperty dvbpTextIsUnicode = 5;     // its plain-text form is two-byte text
inline constexpr TDVItemBoolProperty dvbpHasTextForm = 6;       // has a plain-text form in text-only export
inline constexpr TDVItemBoolProperty dvbpFocusableControl = 7;  // takes part in keyboard focus moves

// Item questions that depend on the style sheet (GetBoolPropertyForStyle).
using TDVItemBoolPropertyEx = uint8_t;
inline constexpr TDVItemBoolPropertyEx dvbsPrintToBitmap = 0; // printed as an image; may be split
inline constexpr TDVItemBoolPropertyEx dvbsJump = 1;          // is a hyperlink
inline constexpr TDVItemBoolPropertyEx dvbsAllowsFocus = 2;   // hyperlink, or a focusable window control
inline constexpr TDVItemBoolPropertyEx dvbsHover = 3;         // looks different under the mouse
inline constexpr TDVItemBoolPropertyEx dvbsXorFocus = 4;      // hyperlink whose focus frame is drawn
inline constexpr TDVItemBoolPropertyEx dvbsActualSize = 6;    // keeps the size AdjustToDocWidth gave it

// ----- Drawing -----

// The state a text run is drawn in: bit 0 selected, bit 1 under the mouse, bits 2 to 5 the selection
// boundaries inside the item and inside the piece, bit 6 the control has the focus.
enum TDVTextDrawState {
    dvtsSelected,
    dvtsHover,
    dvtsItemStart,
    dvtsItemEnd,
    dvtsDrawItemStart,
    dvtsDrawItemEnd,
    dvtsControlFocused
};
using TDVTextDrawStates = TEnumSet<TDVTextDrawState>;

// A soft page break (placed by printing) or one the document asks for (value 1).
enum TDVPageBreakType { dvpbSoftPageBreak, dvpbPageBreak };

// How a loaded style collection joins the sheet's (MergeStyles).
enum TDVStyleMergeMode { dvsmMerge, dvsmMap, dvsmAdd };
