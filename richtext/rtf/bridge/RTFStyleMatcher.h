#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"
#include "richtext/core/DVRTFReading.h"
#include "richtext/core/ParaInfo.h"

class TDVStyle;
class TFontInfo;

// A sheet never grows past the number of styles of a kind the DVF reader accepts.
inline constexpr int32_t MaxRTFReadStyles = 4096;

// The look of an RTF text run, in the engine's units (sizes in points, distances in pixels).
struct TRTFTextLook {
    std::string FontName;
    TFontCharset Charset = DEFAULT_CHARSET;
    int32_t Size = 10; // already halved for sub- and superscript
    TColor Color = clWindowText;
    TColor BackColor = clNone;
    TFontStyles Style;
    bool AllCaps = false;
    int32_t CharScale = 100;
    int32_t CharSpacing = 0;
    int32_t VShift = 0; // 0, -25 subscript, 45 superscript
    bool Unicode = false;
    bool Jump = false;

    bool operator==(const TRTFTextLook&) const = default;
};

// The look of an RTF paragraph, in pixels.
struct TRTFParaLook {
    int32_t LeftIndent = 0;
    int32_t RightIndent = 0;
    int32_t FirstIndent = 0;
    int32_t SpaceBefore = 0;
    int32_t SpaceAfter = 0;
    TDVAlignment Alignment = dvaLeft;
    TColor BackColor = clNone;
    // Percent of RTF multiple line spacing; 0 when the paragraph gives none.
    int32_t LineSpacing = 0;
    TDVBorderStyle BorderStyle = dvbNone;
    int32_t BorderWidth = 0;
    int32_t BorderInternalWidth = 0;
    TColor BorderColor = clNone;
    // Left, top, right, bottom.
    std::array<bool, 4> BorderSides{};
    // A list paragraph takes its left and first-line indents from its list level, so any style
    // that agrees in the rest will do.
    bool ListParagraph = false;

    bool operator==(const TRTFParaLook&) const = default;
};

struct TRTFTextLookHash {
    size_t operator()(const TRTFTextLook& Look) const;
};
struct TRTFParaLookHash {
    size_t operator()(const TRTFParaLook& Look) const;
};

// Chooses the text and paragraph styles of what is read: the given style, the closest style, or an
// equal style added when the sheet has none. Equal looks are answered from a cache and equal styles
// are found through a hash of the compared properties, so choosing costs the same however many runs
// were read.
class TRTFStyleMatcher {
public:
    // Whether a style may be chosen; Para tells paragraph styles from text styles.
    using TStyleFilter = std::function<bool(bool Para, int32_t StyleNo)>;

    TRTFStyleMatcher(TDVStyle& Sheet, const TDVRTFReading& Settings, TStyleFilter Filter);

    int32_t TextStyleFor(const TRTFTextLook& Look);
    int32_t ParaStyleFor(const TRTFParaLook& Look);
    // The paragraph style of table cells and tables with that alignment.
    int32_t DefaultParaStyle(TDVAlignment Alignment);

    int32_t AddedTextStyles() const { return FAddedTextStyles; }
    int32_t AddedParaStyles() const { return FAddedParaStyles; }

private:
    bool Allowed(bool Para, int32_t StyleNo) const { return !FFilter || FFilter(Para, StyleNo); }
    bool HypertextAllowed(const TFontInfo& Style, bool Jump) const;
    int32_t ClosestTextStyle(const TRTFTextLook& Look) const;
    int32_t EqualTextStyle(const TRTFTextLook& Look);
    int32_t AddTextStyle(const TRTFTextLook& Look);
    int32_t ClosestParaStyle(const TRTFParaLook& Look) const;
    int32_t EqualParaStyle(const TRTFParaLook& Look);
    int32_t EqualListParaStyle(const TRTFParaLook& Look) const;
    int32_t AddParaStyle(const TRTFParaLook& Look);
    void IndexTextStyle(int32_t StyleNo);
    void IndexParaStyle(int32_t StyleNo);

    TDVStyle& FSheet;
    TDVReaderStyleMode FTextMode;
    TDVReaderStyleMode FParaMode;
    int32_t FTextStyleNo;
    int32_t FParaStyleNo;
    bool FUseHypertextStyles;
    TStyleFilter FFilter;

    std::unordered_map<TRTFTextLook, int32_t, TRTFTextLookHash> FTextCache;
    std::unordered_map<TRTFParaLook, int32_t, TRTFParaLookHash> FParaCache;
    // Sheet styles by their compared properties (charset, hypertext and line spacing are checked
    // among the candidates).
    std::unordered_map<TRTFTextLook, std::vector<int32_t>, TRTFTextLookHash> FTextIndex;
    std::unordered_map<TRTFParaLook, std::vector<int32_t>, TRTFParaLookHash> FParaIndex;
    bool FTextIndexed = false;
    bool FParaIndexed = false;
    std::array<int32_t, 4> FDefaultParaStyles{-1, -1, -1, -1};
    int32_t FAddedTextStyles = 0;
    int32_t FAddedParaStyles = 0;
};
