#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"

class QPainter;

// The full description a font is chosen from (the platform's LOGFONT).
// lfHeight > 0: the cell height in pixels; < 0: the character height (cell without internal
// leading); 0: the default size. lfWidth > 0 scales the font horizontally to that average width.
struct TLogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0; // tenths of a degree, counter-clockwise
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 1;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName; // 8-bit text
    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

inline constexpr int32_t FW_NORMAL = 400;
inline constexpr int32_t FW_BOLD = 700;
inline constexpr uint8_t DEFAULT_PITCH = 0;
inline constexpr uint8_t FIXED_PITCH = 1;
inline constexpr uint8_t VARIABLE_PITCH = 2;

// Metrics of a realized font. Height = Ascent + Descent; InternalLeading = Height - character height.
struct TTextMetric {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
};

// The outline metrics the text drawing code asks for: the underscore and strike-out lines.
// Positions are distances above the baseline (the underscore's is negative: below).
struct TOutlineTextMetric {
    int32_t otmsUnderscoreSize = 1;
    int32_t otmsUnderscorePosition = -1;
    int32_t otmsStrikeoutSize = 1;
    int32_t otmsStrikeoutPosition = 0;
};

// Character classes of a placement result.
inline constexpr uint8_t GCPCLASS_LATIN = 1;
inline constexpr uint8_t GCPCLASS_HEBREW = 2; // any character laid out right to left
inline constexpr uint8_t GCPCLASS_ARABIC = 2;

// Where the characters of a text go when it is shown: Order[logical] is the character's visual
// position, Dx[logical] its advance, Class[logical] GCPCLASS_HEBREW when it runs right to left and
// GCPCLASS_LATIN otherwise. Width is the whole text's extent.
struct TCharacterPlacement {
    std::vector<int32_t> Order;
    std::vector<int32_t> Dx;
    std::vector<uint8_t> Class;
    int32_t Width = 0;
    int32_t Height = 0;
};

// A font realized by a backend: it answers the metrics and integer advances, and draws glyphs at
// positions the canvas has computed, so that what is drawn is what was measured.
class TFontFace {
public:
    virtual ~TFontFace() = default;

    virtual const TTextMetric& Metrics() const = 0;
    virtual const TOutlineTextMetric& OutlineMetrics() const = 0;
    // One advance per UTF-16 code unit (the second unit of a surrogate pair advances 0).
    virtual void Advances(std::u16string_view Text, int32_t* Advances) const = 0;
    // Draws text with the origins of its glyphs at x[0], x[1], ... on the baseline y, in the painter's
    // pen colour (the canvas has turned the painter for the font's escapement).
    virtual void DrawGlyphs(QPainter& Painter, std::u16string_view Text, const int32_t* X,
                            int32_t Y) const = 0;
};

// One way of realizing fonts. The current backend is process-wide.
class TTextMetricsBackend {
public:
    virtual ~TTextMetricsBackend() = default;
    // The face for a description (heights in the device's pixels). Faces are shared.
    virtual std::shared_ptr<const TFontFace> Realize(const TLogFont& Font) = 0;
    virtual const char* Name() const = 0;
};

// The backend used now: Qt fonts unless the fixed-metrics backend was switched on.
TTextMetricsBackend& CurrentTextMetrics();
// Bumped on every switch, so that canvases drop faces of the other backend.
uint32_t TextMetricsGeneration();
// The face of the current backend for a description: the one way canvases realize fonts.
std::shared_ptr<const TFontFace> RealizeFont(const TLogFont& Font);
// How many faces RealizeFont has handed out in this process (tests count the font look-ups of a task).
uint64_t RealizedFontCount();
void UseFixedMetrics(bool On);
bool FixedMetricsInUse();

// Switches the fixed-metrics backend on for a scope (tests).
class TFixedMetricsScope {
public:
    TFixedMetricsScope() : FWasOn(FixedMetricsInUse()) { UseFixedMetrics(true); }
    ~TFixedMetricsScope() { UseFixedMetrics(FWasOn); }
    TFixedMetricsScope(const TFixedMetricsScope&) = delete;
    TFixedMetricsScope& operator=(const TFixedMetricsScope&) = delete;

private:
    bool FWasOn;
};

// Visual order and right-to-left flags of a text (the Unicode bidirectional algorithm), with a
// right-to-left paragraph when rtlReading. visualOrder[logical] = visual position.
void ResolveBidi(std::u16string_view Text, bool RtlReading, std::vector<int32_t>& VisualOrder,
                 std::vector<uint8_t>& RightToLeft);
// True when the text holds a character of a right-to-left script.
bool HasRightToLeft(std::u16string_view Text);
