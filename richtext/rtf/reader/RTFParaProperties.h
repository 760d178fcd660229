#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"
#include "richtext/rtf/reader/RTFCharProperties.h"

// Numbering texts travel with every group's paragraph formatting, so they are kept short.
inline constexpr size_t MaxRTFNumberingText = 255;

// ----- Borders -----

// rtfbsBox chooses all four sides of a paragraph ("box").
enum TDVRTFBorderSideNo : uint8_t {
    rtfbsLeft = 0,
    rtfbsTop = 1,
    rtfbsRight = 2,
    rtfbsBottom = 3,
    rtfbsBox = 4
};

class TDVRTFBorderSide {
public:
    uint8_t Style = 0; // 0 none, 1..27 as the border-style words
    int32_t Width = 0;
    TColor Color = 0;
    int32_t Space = 0;
};

// Four sides, each created on first use.
class TDVRTFParaBorder {
public:
    // The side, or nullptr when it was never created.
    const TDVRTFBorderSide* Sides(int32_t Side) const;
    // The side, created (style 0, width 0, colour 0, space 0) when missing.
    TDVRTFBorderSide& GetSide(int32_t Side);
    // Existing sides to style 0, width 0, colour none, space 0.
    void Reset();
    // At least one existing side with a style.
    bool HasBorder() const;

private:
    std::array<TDVRTFBorderSide, 4> FSides{};
    std::array<bool, 4> FExists{};
};

// ----- Numbering -----

enum TDVRTFMarkerType : uint8_t {
    rtfmtDecimal = 0,
    rtfmtLowerAlpha = 1,
    rtfmtUpperAlpha = 2,
    rtfmtLowerRoman = 3,
    rtfmtUpperRoman = 4,
    rtfmtBullet = 5,
    // A list level that shows no number ("levelnfc255").
    rtfmtNone = 6
};
// Given flags: the font, size or colour was given explicitly.
inline constexpr uint8_t rtfmgFont = 0x01;
inline constexpr uint8_t rtfmgSize = 0x02;
inline constexpr uint8_t rtfmgColor = 0x04;

class TDVRTFCustomMarkerProperties {
public:
    uint8_t ListType = rtfmtDecimal;
    int32_t FontIndex = 0;
    int32_t FontSize = 12; // points
    int32_t Indent = 0;
    int32_t Space = 0;
    int32_t Start = 0;
    TFontStyles Style;
    TColor Color = rtfAutoColor;
    uint8_t Alignment = 0; // 0 left, 1 right, 2 centre
    uint8_t GivenFlags = 0;
};

// Old-style ("pn") numbering of a paragraph, or a section's default for one level.
class TDVRTFMarkerProperties : public TDVRTFCustomMarkerProperties {
public:
    int32_t Level = 0;
    uint8_t Hanging = 0;
    std::string TextAfter;
    std::string TextBefore;

    // Copies everything; with MergeSectionDefaults the level stays, and font, size and colour are
    // taken only where the source gave them.
    void CopyFrom(const TDVRTFMarkerProperties& Source, bool MergeSectionDefaults);
    // Takes the colour, font and size of the text where none was given, and its bold, italic and
    // strike-out.
    void MergeCharProps(const TDVRTFCharProperties& CharProps);
};

// ----- Paragraph properties -----

class TDVRTFParaProperties {
public:
    int32_t LeftIndent = 0;
    int32_t RightIndent = 0;
    int32_t FirstIndent = 0;
    int32_t SpaceBefore = 0;
    int32_t SpaceAfter = 0;
    uint8_t Alignment = 0; // 0 left, 1 right, 2 centre, 3 justify
    TDVRTFParaBorder Border;
    std::optional<TDVRTFMarkerProperties> Numbering;
    uint8_t CurBorderSide = rtfbsLeft;
    int32_t LineSpacing = 240;
    uint8_t LineSpacingMultiple = 1;
    TColor BackColor = clNone;
    int32_t NestingLevel = 1;
    uint8_t InTable = 0;
    int32_t ListOverride = -1; // position in the override table
    int32_t ListLevel = 0;
    uint8_t Positioned = 0;
    // Tab stops ("tx"): positions in twips with their kind (0 left, 1 centre, 2 right, 3 decimal) in
    // bits 24 to 27; the kind given for the next one.
    std::vector<int32_t> TabStops;
    uint8_t NextTabKind = 0;

    bool HasBorder() const { return Border.HasBorder(); }
    TDVRTFMarkerProperties& GetNumbering();
    void Reset() { *this = TDVRTFParaProperties(); }
};
