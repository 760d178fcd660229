#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "richtext/rtf/reader/RTFReaderProps.h"

class TDVListLevel;
class TDVStyle;

// The list levels of a list style the reader may map onto.
inline constexpr int32_t MaxRTFListStart = 32767;

// The 8-bit format of a level text (its length byte and a final ";" removed): placeholder bytes below
// 10 become "%n:s", except that with FirstPlain the placeholder of level 0 becomes "%s"; a "%"
// becomes "%%". Lists keep the "%n:s" form, the only one the marker formatter accepts; a list style
// in the other form still matches. The placeholders of level Numberless (a level that shows no number)
// are left out.
std::string RTFLevelFormat(std::string_view LevelText, bool FirstPlain, int32_t Numberless = -1);
// A Unicode level text of one character in the private range of the "Symbol" (U+F021..U+F0FE) or
// "Wingdings" (U+F021..U+F0FF) font: the 8-bit bullet it stands for; -1 otherwise.
int32_t SymbolFontBullet(std::u16string_view Text, std::string_view FontName);

// Turns the lists of an RTF document into list styles of a sheet: the Word 97 list table once per
// read, and old-style numbering level by level. A list style of the sheet is reused only when every
// level read matches it and no other list of this read took it.
class TRTFListMapper {
public:
    TRTFListMapper(TDVStyle& Sheet, double PixelsPerTwip);

    // Maps every list of the reader's list table (the first call of a read only).
    void MapListTable(const TDVRTFListTable97& Lists, const TDVRTFFontList& Fonts);
    bool ListTableMapped() const { return FListTableMapped; }

    // The list style, the level, the start value and the restart flag of a paragraph's Word 97 list
    // data; false when the override or its list has no list style.
    struct TListMarker {
        int32_t ListNo = -1;
        int32_t Level = 0;
        int32_t StartFrom = 1;
        bool Reset = false;
    };
    bool MarkerOfOverride(const TDVRTFListOverrideTable97& Overrides, int32_t OverridePosition,
                          int32_t ListLevel, TListMarker& Marker) const;

    // Whether old-style numbering of that level (1..11) got a list style in this read.
    bool NumberingLevelMapped(int32_t Level) const;
    // The list style of old-style numbering (found or added); the level-to-list map remembers it.
    int32_t ListStyleOfNumbering(const TDVRTFMarkerProperties& Numbering, const TDVRTFParaProperties& Para,
                                 const TDVRTFFontList& Fonts);

private:
    int32_t Pixels(int32_t Twips) const;
    void FillLevel(TDVListLevel& Target, const TDVRTFListLevel97& Level, int32_t Index,
                   const TDVRTFFontList& Fonts) const;
    void FillNumberingLevel(TDVListLevel& Target, const TDVRTFMarkerProperties& Numbering,
                            const TDVRTFParaProperties& Para, const TDVRTFFontList& Fonts) const;
    int32_t FindOrAdd(const std::vector<const TDVListLevel*>& Wanted, bool CheckTaken);

    TDVStyle& FSheet;
    double FPixelsPerTwip;
    bool FListTableMapped = false;
    // The list style of each list of the list table, -1 for none.
    std::vector<int32_t> FListStyles;
    std::vector<bool> FTaken;
    std::array<int32_t, 12> FNumberingStyles;
};
