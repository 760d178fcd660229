#include "platform/graphics/FixedMetrics.h"

#include <QPainter>

#include <algorithm>

namespace {

class TFixedFace : public TFontFace {
public:
    explicit TFixedFace(const TLogFont& font)
    {
        int32_t e = 13;
        int32_t h = 0;
        if (font.lfHeight < 0) {
            e = font.lfHeight == INT32_MIN ? INT32_MAX / 2 : -font.lfHeight;
            e = std::min(e, 100000);
            h = e + e / 5;
        } else if (font.lfHeight > 0) {
            h = std::min(font.lfHeight, 120000);
            e = h - h / 6;
        } else {
            h = e + e / 5;
        }
        const int32_t descent = e / 4;
        FCharHeight = e;
        FAdvance = font.lfWidth > 0 ? std::min(font.lfWidth, 100000) : std::max(1, e / 2);
        FMetrics.tmHeight = h;
        FMetrics.tmAscent = h - descent;
        FMetrics.tmDescent = descent;
        FMetrics.tmInternalLeading = h - e;
        FMetrics.tmExternalLeading = e / 10;
        FMetrics.tmAveCharWidth = FAdvance;
        FMetrics.tmMaxCharWidth = FAdvance;
        FMetrics.tmWeight = font.lfWeight == 0 ? 400 : font.lfWeight;
        FMetrics.tmItalic = font.lfItalic;
        FMetrics.tmUnderlined = font.lfUnderline;
        FMetrics.tmStruckOut = font.lfStrikeOut;
        FMetrics.tmPitchAndFamily = font.lfPitchAndFamily;
        FMetrics.tmCharSet = font.lfCharSet;
        FOutline.otmsUnderscoreSize = std::max(1, e / 10);
        FOutline.otmsUnderscorePosition = -std::max(1, descent / 2);
        FOutline.otmsStrikeoutSize = FOutline.otmsUnderscoreSize;
        FOutline.otmsStrikeoutPosition = e / 3;
    }

    const TTextMetric& Metrics() const override { return FMetrics; }
    const TOutlineTextMetric& OutlineMetrics() const override { return FOutline; }

    void Advances(std::u16string_view text, int32_t* advances) const override
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const bool secondHalf = i > 0 && (text[i] & 0xFC00) == 0xDC00 && (text[i - 1] & 0xFC00) == 0xD800;
            advances[i] = secondHalf ? 0 : FAdvance;
        }
    }

    void DrawGlyphs(QPainter& painter, std::u16string_view text, const int32_t* x, int32_t y) const override
    {
        if (text.empty())
            return;
        const QColor color = painter.pen().color();
        painter.save();
        painter.translate(x[0], y);
        const int32_t boxWidth = std::max(1, FAdvance - 1);
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c <= u' ' || c == 0xA0 || (c & 0xFC00) == 0xDC00)
                continue;
            painter.fillRect(QRect(x[i] - x[0], -FCharHeight + FMetrics.tmDescent, boxWidth,
                                   FCharHeight - FMetrics.tmDescent),
                             color);
        }
        if (FMetrics.tmUnderlined || FMetrics.tmStruckOut) {
            int32_t right = x[text.size() - 1] - x[0] + FAdvance;
            if (FMetrics.tmUnderlined)
                painter.fillRect(
                    QRect(0, -FOutline.otmsUnderscorePosition, right, FOutline.otmsUnderscoreSize), color);
            if (FMetrics.tmStruckOut)
                painter.fillRect(QRect(0, -FOutline.otmsStrikeoutPosition, right, FOutline.otmsStrikeoutSize),
                                 color);
        }
        painter.restore();
    }

private:
    TTextMetric FMetrics;
    TOutlineTextMetric FOutline;
    int32_t FCharHeight = 13;
    int32_t FAdvance = 6;
};

} // namespace

std::shared_ptr<const TFontFace> TFixedMetrics::Realize(const TLogFont& font)
{
    return std::make_shared<TFixedFace>(font);
}
