#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The RTF control words the reader knows, one record per word, sorted by keyword and indexed at
// compile time, so no start-up work is needed.

enum class TDVRTFKeywordKind : uint8_t {
    rtfkChar = 0,        // Index is a character fed to the text path
    rtfkUnicodeChar = 1, // DefValue is a code point, Index its 8-bit fallback
    rtfkDestination = 2, // Index is a destination number
    rtfkProperty = 3,    // Index is a property number
    rtfkSpecial = 4,     // Index: 0 "bin", 1 "'", 2 "*"
};

// Group of a property word: character words flush pending text before they change the formatting.
enum TDVRTFPropertyGroup : int32_t { rtfgOther = 0, rtfgChar = 1, rtfgPara = 2 };

// Destination numbers of the destination words.
enum TDVRTFDestinationNo : int32_t {
    rtfdnPict = 0,
    rtfdnSkip = 1,
    rtfdnFontTable = 2,
    rtfdnStyleSheet = 3,
    rtfdnColorTable = 4,
    rtfdnParaStyle = 5,
    rtfdnCharStyle = 6,
    rtfdnSectStyle = 7,
    rtfdnField = 8,
    rtfdnFieldInst = 9,
    rtfdnFieldResult = 10,
    rtfdnNestTableProps = 11,
    rtfdnHeader = 12,
    rtfdnFooter = 13,
    rtfdnPnTextAfter = 14,
    rtfdnPnTextBefore = 15,
    rtfdnPn = 16,
    rtfdnPnSectLevel = 17,
    rtfdnListTable = 18,
    rtfdnList = 19,
    rtfdnListName = 20,
    rtfdnListLevel = 21,
    rtfdnLevelText = 22,
    rtfdnLevelNumbers = 23,
    rtfdnListOverrideTable = 24,
    rtfdnListOverride = 25,
    rtfdnListOverrideLevel = 26,
    // A picture as word processors write it now ("shppict"), and the older copy beside it
    // ("nonshppict") that readers of the new form skip.
    rtfdnShapePicture = 27,
    rtfdnNonShapePicture = 28,
    rtfdnFootnote = 29,
    // A shape ("shp") with its properties ("shpinst", each "sp" a name "sn" and a value "sv"), and the
    // result beside it for readers without shapes ("shprslt"). A picture shape's picture is its
    // "pib" property.
    rtfdnShape = 30,
    rtfdnShapeInstruction = 31,
    rtfdnShapeProperty = 32,
    rtfdnShapePropertyName = 33,
    rtfdnShapePropertyValue = 34,
    rtfdnShapeResult = 35,
};

// Property numbers of the property words.
enum TDVRTFPropertyNo : int32_t {
    rtfpBold = 0,
    rtfpItalic = 1,
    rtfpUnderline = 2,
    rtfpStrikeOut = 3,
    rtfpCharScaleX = 4,
    rtfpCharSpacing = 5,
    rtfpVertPosition = 6,
    rtfpCaps = 7,
    rtfpFontSize = 8,
    rtfpColor = 9,
    rtfpBackColor = 10,
    rtfpHighlight = 11,
    rtfpLineSpacing = 12,
    rtfpLineSpacingMultiple = 13,
    rtfpLeftIndent = 14,
    rtfpRightIndent = 15,
    rtfpFirstIndent = 16,
    rtfpColumns = 17,
    rtfpPageNumberX = 18,
    rtfpPageNumberY = 19,
    rtfpHeaderY = 20,
    rtfpFooterY = 21,
    rtfpPaperWidth = 22,
    rtfpPaperHeight = 23,
    rtfpMarginLeft = 24,
    rtfpMarginRight = 25,
    rtfpMarginTop = 26,
    rtfpMarginBottom = 27,
    rtfpPageNumberStart = 28,
    rtfpSectionBreak = 29,
    rtfpPageNumberFormat = 30,
    rtfpFacingPages = 31,
    rtfpLandscape = 32,
    rtfpAlignment = 33,
    rtfpParaDefault = 34,
    rtfpPlain = 35,
    rtfpSectionDefault = 36,
    rtfpFont = 37,
    rtfpDefaultFont = 38,
    rtfpSpaceBefore = 39,
    rtfpSpaceAfter = 40,
    rtfpBorderStyle = 41,
    rtfpBorderSide = 42,
    rtfpBorderWidth = 43,
    rtfpBorderColor = 44,
    rtfpBorderSpace = 45,
    rtfpParaBackColor = 46,
    rtfpAnsiCodePage = 47,
    rtfpUnicodeChar = 48,
    rtfpUnicodeSkip = 49,
    rtfpPage = 50,
    rtfpHidden = 54,
    rtfpRed = 55,
    rtfpGreen = 56,
    rtfpBlue = 57,
    rtfpFontFamily = 58,
    rtfpFontCharset = 59,
    rtfpParaStyle = 60,
    rtfpCharStyle = 61,
    rtfpSectStyle = 62,
    rtfpStyleBasedOn = 63,
    rtfpStyleNext = 64,
    rtfpStyleAdditive = 65,
    rtfpStyleHidden = 66,
    rtfpPicWidth = 67,
    rtfpPicHeight = 68,
    rtfpPicScaleX = 69,
    rtfpPicScaleY = 70,
    rtfpPicBytesPerLine = 71,
    rtfpPicType = 72,
    rtfpPicWMetafile = 73,
    rtfpPicFromBitmap = 74,
    rtfpPnLevel = 75,
    rtfpPnHanging = 76,
    rtfpPnType = 77,
    rtfpPnBold = 78,
    rtfpPnItalic = 79,
    rtfpPnUnderline = 80,
    rtfpPnStrikeOut = 81,
    rtfpPnColor = 82,
    rtfpPnFont = 83,
    rtfpPnFontSize = 84,
    rtfpPnIndent = 85,
    rtfpPnSpace = 86,
    rtfpPnAlignment = 87,
    rtfpPnStart = 88,
    rtfpPnSectLevel = 89,
    rtfpListId = 90,
    rtfpListSimple = 92,
    rtfpLevelStartAt = 94,
    rtfpLevelNumberType = 95,
    rtfpLevelAlignment = 96,
    rtfpLevelOld = 97,
    rtfpLevelIndent = 98,
    rtfpLevelSpace = 99,
    rtfpLevelFollow = 100,
    rtfpLevelLegal = 101,
    rtfpLevelNoRestart = 102,
    rtfpListOverrideCount = 103,
    rtfpListOverride = 104,
    rtfpListOverrideStartAt = 105,
    rtfpListLevel = 106,
    rtfpTabPosition = 107,
    rtfpRowEnd = 108,
    rtfpCellEnd = 109,
    rtfpInTable = 110,
    rtfpNestingLevel = 111,
    rtfpRowDefault = 112,
    rtfpRowAlignment = 113,
    rtfpRowGap = 114,
    rtfpRowLeft = 115,
    rtfpRowHeight = 116,
    rtfpRowHeading = 117,
    rtfpRowPaddingLeft = 118,
    rtfpRowPaddingTop = 119,
    rtfpRowPaddingRight = 120,
    rtfpRowPaddingBottom = 121,
    rtfpRowPaddingUnitLeft = 122,
    rtfpRowPaddingUnitTop = 123,
    rtfpRowPaddingUnitRight = 124,
    rtfpRowPaddingUnitBottom = 125,
    rtfpRowSpacingLeft = 126,
    rtfpRowSpacingTop = 127,
    rtfpRowSpacingRight = 128,
    rtfpRowSpacingBottom = 129,
    rtfpRowSpacingUnitLeft = 130,
    rtfpRowSpacingUnitTop = 131,
    rtfpRowSpacingUnitRight = 132,
    rtfpRowSpacingUnitBottom = 133,
    rtfpRowWidth = 134,
    rtfpRowWidthType = 135,
    rtfpCellVertMerge = 136,
    rtfpCellHorzMerge = 137,
    rtfpCellWidth = 138,
    rtfpCellWidthType = 139,
    rtfpCellBackColor = 140,
    rtfpCellPatternColor = 141,
    rtfpCellShading = 142,
    rtfpCellVertAlign = 143,
    rtfpCellRight = 144,
    rtfpRowBorderSide = 145,
    rtfpCellBorderSide = 146,
    rtfpPositioned = 147,
    rtfpOwnCellWidth = 149,
    rtfpOwnCellHeight = 150,
    rtfpOwnTableWidth = 151,
    rtfpPicWidthGoal = 152,
    rtfpPicHeightGoal = 153,
    // Raised and lowered text by an offset in half-points ("up", "dn").
    rtfpRaise = 154,
    rtfpLower = 155,
    // The automatic number of a footnote ("chftn").
    rtfpFootnoteMark = 156,
    // Protected text, as rich-edit windows write it.
    rtfpProtected = 160,
    // The kind of the next tab stop ("tqc", "tqr", "tqdec"): 1 centre, 2 right, 3 decimal.
    rtfpTabKind = 161,
    // A shape's place ("shpleft", "shptop", "shpright", "shpbottom"), in twips.
    rtfpShapeLeft = 162,
    rtfpShapeTop = 163,
    rtfpShapeRight = 164,
    rtfpShapeBottom = 165,
};

// Indexes of the special words.
enum TDVRTFSpecialNo : int32_t { rtfsBin = 0, rtfsHex = 1, rtfsStar = 2 };

struct TDVRTFKeyword {
    std::string_view Keyword; // without the backslash
    int32_t DefValue;
    uint8_t UseDefault; // 1: a parameter in the text is ignored
    TDVRTFKeywordKind Kind;
    int32_t Index;
    int32_t Group; // TDVRTFPropertyGroup
};

// Every record, sorted by keyword (ordinal, case-sensitive).
std::span<const TDVRTFKeyword> RTFKeywords();

// The record of a keyword, or nullptr.
const TDVRTFKeyword* FindRTFKeyword(std::string_view Keyword);
// The record of a one-character control symbol, or nullptr; the same as FindRTFKeyword, faster.
const TDVRTFKeyword* FindRTFSymbol(char Symbol);
