/*
 * Realizes any font description as a synthetic face of equal-width cells. The TFixedFace
 * constructor derives every metric from lfHeight and lfWidth alone. Advances hands out one cell
 * per UTF-16 code unit, and DrawGlyphs paints each visible unit as a filled box in the pen colour.
 * TFixedMetrics::Realize builds a fresh face on each call and shares it through a pointer to
 * const, so a face never changes after construction.
 */
#include "platform/graphics/FixedMetrics.h"

#include <QPainter>

#include <algorithm>

namespace {

class TFixedFace : public TFontFace {
public:
    explicit TFixedFace(const TLogFont& Font)
    {
        int32_t e = 13;
        int32_t h = 0;
        if (Font.lfHeight < 0) {
            // Negating INT32_MIN would overflow, so it is replaced before the cap. Heights of
            // either sign end with E at most 100000 (120000 - 120000 / 6 = 100000). Example:
            // lfHeight = -16 gives E = 16 and H = 16 + 16 / 5 = 19.
            e = Font.lfHeight == INT32_MIN ? INT32_MAX / 2 : -Font.lfHeight;
            e = std::min(e, 100000);
            h = e + e / 5;
        } else if (Font.lfHeight > 0) {
            h = std::min(Font.lfHeight, 120000);
            // This is the inverse of the negative case: H = 19 gives E = 19 - 19 / 6 = 16, the
            // same pair as above.
            e = h - h / 6;
        } else {
            h = e + e / 5;
        }
        // With E = 16 this gives descent 4, ascent 15, internal leading 3, external leading 1 and,
        // without lfWidth, an advance of 8.
        const int32_t descent = e / 4;
        FCharHeight = e;
        FAdvance = Font.lfWidth > 0 ? std::min(Font.lfWidth, 100000) : std::max(1, e / 2);
        FMetrics.tmHeight = h;
        FMetrics.tmAscent = h - descent;
        FMetrics.tmDescent = descent;
        FMetrics.tmInternalLeading = h - e;
        FMetrics.tmExternalLeading = e / 10;
        FMetrics.tmAveCharWidth = FAdvance;
        FMetrics.tmMaxCharWidth = FAdvance;
        FMetrics.tmWeight = Font.lfWeight == 0 ? 400 : Font.lfWeight;
        FMetrics.tmItalic = Font.lfItalic;
        FMetrics.tmUnderlined = Font.lfUnderline;
        FMetrics.tmStruckOut = Font.lfStrikeOut;
        FMetrics.tmPitchAndFamily = Font.lfPitchAndFamily;
        FMetrics.tmCharSet = Font.lfCharSet;
        FOutline.otmsUnderscoreSize = std::max(1, e / 10);
        FOutline.otmsUnderscorePosition = -std::max(1, descent / 2);
        FOutline.otmsStrikeoutSize = FOutline.otmsUnderscoreSize;
        FOutline.otmsStrikeoutPosition = e / 3;
    }

    const TTextMetric& Metrics() const override { return FMetrics; }
    const TOutlineTextMetric& OutlineMetrics() const override { return FOutline; }

    void Advances(std::u16string_view Text, int32_t* Advances) const override
    {
        for (size_t i = 0; i < Text.size(); ++i) {
            // A low surrogate directly after a high surrogate adds nothing, so a pair takes one
            // cell. Advances must have room for Text.size() entries.
            const bool secondHalf = i > 0 && (Text[i] & 0xFC00) == 0xDC00 && (Text[i - 1] & 0xFC00) == 0xD800;
            Advances[i] = secondHalf ? 0 : FAdvance;
        }
    }

    void DrawGlyphs(QPainter& Painter, std::u16string_view Text, const int32_t* X, int32_t Y) const override
    {
        if (Text.empty())
            return;
        const QColor color = Painter.pen().color();
        Painter.save();
        // Boxes are placed relative to the first character. X holds one start position per code
        // unit, like the Advances output.
        Painter.translate(X[0], Y);
        const int32_t boxWidth = std::max(1, FAdvance - 1);
        for (size_t i = 0; i < Text.size(); ++i) {
            const char16_t c = Text[i];
            // Control characters, space, no-break space and every low surrogate paint nothing; the
            // high surrogate of a pair draws the pair's box.
            if (c <= u' ' || c == 0xA0 || (c & 0xFC00) == 0xDC00)
                continue;
            // The box reaches from E - D above the baseline down to the baseline. With E = 16 and
            // advance 8 it covers y from -12 to 0 and is 7 pixels wide.
            Painter.fillRect(QRect(X[i] - X[0], -FCharHeight + FMetrics.tmDescent, boxWidth,
                                   FCharHeight - FMetrics.tmDescent),
                             color);
        }
        if (FMetrics.tmUnderlined || FMetrics.tmStruckOut) {
            // The lines run from the first character to the end of the last character's cell.
            int32_t right = X[Text.size() - 1] - X[0] + FAdvance;
            // The position is stored negative, so the underline starts below the baseline, at y =
            // 2 for E = 16.
            if (FMetrics.tmUnderlined)
                Painter.fillRect(
                    QRect(0, -FOutline.otmsUnderscorePosition, right, FOutline.otmsUnderscoreSize), color);
            // The strikeout lies E / 3 above the baseline, at y = -5 for E = 16.
            if (FMetrics.tmStruckOut)
                Painter.fillRect(QRect(0, -FOutline.otmsStrikeoutPosition, right, FOutline.otmsStrikeoutSize),
                                 color);
        }
        Painter.restore();
    }

private:
    TTextMetric FMetrics;
    TOutlineTextMetric FOutline;
    int32_t FCharHeight = 13;
    int32_t FAdvance = 6;
};

} // namespace

std::shared_ptr<const TFontFace> TFixedMetrics::Realize(const TLogFont& Font)
{
    return std::make_shared<TFixedFace>(Font);
}
