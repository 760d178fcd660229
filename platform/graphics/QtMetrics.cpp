#include "platform/graphics/QtMetrics.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"

namespace {

constexpr const char* SansFace = "Liberation Sans";
constexpr const char* SerifFace = "Liberation Serif";
constexpr const char* MonoFace = "Liberation Mono";
constexpr int32_t DefaultPixelSize = 13;
constexpr int32_t MaxPixelSize = 8192;

// FF_* family bits of lfPitchAndFamily.
constexpr uint8_t FF_ROMAN = 0x10;
constexpr uint8_t FF_MODERN = 0x30;

// Whether Qt can find the face itself or through a substitute; asked once per name.
bool FaceKnown(const QString& face)
{
    static std::unordered_map<std::u16string, bool> known;
    const std::u16string key(reinterpret_cast<const char16_t*>(face.utf16()),
                             static_cast<size_t>(face.size()));
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    bool found = QFontDatabase::hasFamily(face);
    if (!found)
        for (const QString& substitute : QFont::substitutes(face))
            if (QFontDatabase::hasFamily(substitute)) {
                found = true;
                break;
            }
    known.emplace(key, found);
    return found;
}

// A face that is neither installed nor substituted falls back to a Liberation face by the described
// pitch and family, not to whatever the machine's configuration prefers.
QString ResolveFace(const TLogFont& font)
{
    const QString face = QString::fromStdString(Cp1250ToUtf8(font.lfFaceName)).trimmed();
    if (!face.isEmpty() && FaceKnown(face))
        return face;
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN)
        return MonoFace;
    if ((font.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        return SerifFace;
    return SansFace;
}

std::string CacheKey(const TLogFont& f)
{
    std::string key = f.lfFaceName;
    key += '\0';
    for (int32_t v : {f.lfHeight, f.lfWidth, f.lfWeight, int32_t(f.lfItalic), int32_t(f.lfUnderline),
                      int32_t(f.lfStrikeOut), int32_t(f.lfCharSet), int32_t(f.lfPitchAndFamily)}) {
        key += std::to_string(v);
        key += ',';
    }
    return key;
}

class TQtFace : public TFontFace {
public:
    explicit TQtFace(const TLogFont& font)
    {
        int32_t pixelSize = DefaultPixelSize;
        if (font.lfHeight < 0) {
            pixelSize = font.lfHeight < -MaxPixelSize ? MaxPixelSize : -font.lfHeight;
        } else if (font.lfHeight > 0) {
            // A cell height: find the character height whose ascent and descent fill it.
            const QRawFont probe = QRawFont::fromFont(QtFontFor(font, 1000));
            const double cell = probe.isValid() ? (probe.ascent() + probe.descent()) / 1000.0 : 1.15;
            pixelSize =
                std::clamp(static_cast<int32_t>(std::lround(std::min(font.lfHeight, MaxPixelSize) / cell)), 1,
                           MaxPixelSize);
        }
        FRaw = QRawFont::fromFont(QtFontFor(font, pixelSize));
        if (!FRaw.isValid()) {
            TLogFont fallback = font;
            fallback.lfFaceName = SansFace;
            FRaw = QRawFont::fromFont(QtFontFor(fallback, pixelSize));
        }
        const double average = FRaw.averageCharWidth();
        if (font.lfWidth > 0 && average > 0)
            FScaleX = font.lfWidth / average;

        const int32_t ascent = static_cast<int32_t>(std::lround(FRaw.ascent()));
        const int32_t descent = static_cast<int32_t>(std::lround(FRaw.descent()));
        FMetrics.tmAscent = ascent;
        FMetrics.tmDescent = descent;
        FMetrics.tmHeight = ascent + descent;
        FMetrics.tmInternalLeading = std::max(0, FMetrics.tmHeight - pixelSize);
        FMetrics.tmExternalLeading = std::max(0, static_cast<int32_t>(std::lround(FRaw.leading())));
        FMetrics.tmAveCharWidth = static_cast<int32_t>(std::lround(average * FScaleX));
        FMetrics.tmMaxCharWidth = static_cast<int32_t>(std::lround(FRaw.maxCharWidth() * FScaleX));
        FMetrics.tmWeight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
        FMetrics.tmItalic = font.lfItalic;
        FMetrics.tmUnderlined = font.lfUnderline;
        FMetrics.tmStruckOut = font.lfStrikeOut;
        FMetrics.tmPitchAndFamily = font.lfPitchAndFamily;
        FMetrics.tmCharSet = font.lfCharSet;
        const int32_t thickness = std::max(1, static_cast<int32_t>(std::lround(FRaw.lineThickness())));
        FOutline.otmsUnderscoreSize = thickness;
        FOutline.otmsUnderscorePosition =
            -std::max(1, static_cast<int32_t>(std::lround(FRaw.underlinePosition())));
        FOutline.otmsStrikeoutSize = thickness;
        FOutline.otmsStrikeoutPosition = static_cast<int32_t>(std::lround(FRaw.xHeight() / 2));
        FUnderline = font.lfUnderline != 0;
        FStrikeOut = font.lfStrikeOut != 0;
        FLatin.fill(TGlyph{0, -1});
    }

    const TTextMetric& Metrics() const override { return FMetrics; }
    const TOutlineTextMetric& OutlineMetrics() const override { return FOutline; }

    void Advances(std::u16string_view text, int32_t* advances) const override
    {
        for (size_t i = 0; i < text.size();) {
            size_t units = 1;
            const TGlyph& glyph = GlyphAt(text, i, units);
            advances[i] = glyph.Advance;
            if (units == 2)
                advances[i + 1] = 0;
            i += units;
        }
    }

    void DrawGlyphs(QPainter& painter, std::u16string_view text, const int32_t* x, int32_t y) const override
    {
        if (text.empty())
            return;
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(static_cast<qsizetype>(text.size()));
        positions.reserve(static_cast<qsizetype>(text.size()));
        for (size_t i = 0; i < text.size();) {
            size_t units = 1;
            const TGlyph& glyph = GlyphAt(text, i, units);
            // Blanks draw nothing; leaving them out also keeps PDF text extraction from mapping
            // the shared blank glyph back to a tab.
            if (text[i] > u' ') {
                indexes.append(glyph.Index);
                positions.append(QPointF((x[i] - x[0]) / FScaleX, 0));
            }
            i += units;
        }
        QGlyphRun run;
        run.setRawFont(FRaw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        run.setUnderline(FUnderline);
        run.setStrikeOut(FStrikeOut);
        painter.save();
        painter.translate(x[0], y);
        if (FScaleX != 1.0)
            painter.scale(FScaleX, 1.0);
        painter.drawGlyphRun(QPointF(0, 0), run);
        painter.restore();
    }

private:
    struct TGlyph {
        quint32 Index;
        int32_t Advance;
    };

    TGlyph Lookup(char32_t codePoint) const
    {
        const QString text = QString::fromUcs4(&codePoint, 1);
        const QList<quint32> indexes = FRaw.glyphIndexesForString(text);
        TGlyph glyph{indexes.isEmpty() ? 0u : indexes.first(), 0};
        const QList<QPointF> advances =
            FRaw.advancesForGlyphIndexes(QList<quint32>{glyph.Index}, QRawFont::UseDesignMetrics);
        if (!advances.isEmpty())
            glyph.Advance = static_cast<int32_t>(std::lround(advances.first().x() * FScaleX));
        return glyph;
    }

    // The glyph of the character at i; units becomes 2 for a surrogate pair.
    const TGlyph& GlyphAt(std::u16string_view text, size_t i, size_t& units) const
    {
        char32_t c = text[i];
        units = 1;
        if ((c & 0xFC00) == 0xD800 && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        }
        if (c < FLatin.size()) {
            TGlyph& slot = FLatin[c];
            if (slot.Advance < 0)
                slot = Lookup(c);
            return slot;
        }
        auto it = FOthers.find(c);
        if (it == FOthers.end())
            it = FOthers.emplace(c, Lookup(c)).first;
        return it->second;
    }

    QRawFont FRaw;
    double FScaleX = 1.0;
    bool FUnderline = false;
    bool FStrikeOut = false;
    TTextMetric FMetrics;
    TOutlineTextMetric FOutline;
    // Latin, Latin-1 and the Central European letters in an array; the rest in a map.
    mutable std::array<TGlyph, 0x250> FLatin;
    mutable std::unordered_map<char32_t, TGlyph> FOthers;
};

} // namespace

void InstallFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* name : {"Arial", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg",
                             "MS Shell Dlg 2", "Tahoma", "Verdana", "Helvetica", "Helv", "System"})
        QFont::insertSubstitution(name, SansFace);
    for (const char* name : {"Times New Roman", "Times", "Tms Rmn", "MS Serif"})
        QFont::insertSubstitution(name, SerifFace);
    for (const char* name : {"Courier New", "Courier", "Fixedsys", "Terminal"})
        QFont::insertSubstitution(name, MonoFace);
}

QFont QtFontFor(const TLogFont& font, int32_t pixelSize)
{
    InstallFontSubstitutes();
    QFont result(ResolveFace(font));
    result.setPixelSize(std::clamp(pixelSize, 1, MaxPixelSize));
    result.setWeight(
        static_cast<QFont::Weight>(std::clamp(font.lfWeight == 0 ? FW_NORMAL : font.lfWeight, 1, 1000)));
    result.setItalic(font.lfItalic != 0);
    result.setUnderline(font.lfUnderline != 0);
    result.setStrikeOut(font.lfStrikeOut != 0);
    result.setKerning(false);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::PreferOutline);
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH)
        result.setFixedPitch(true);
    return result;
}

TQtMetrics::TQtMetrics() = default;

std::shared_ptr<const TFontFace> TQtMetrics::Realize(const TLogFont& font)
{
    if (!QGuiApplication::instance())
        throw EInvalidOperation("Fonts need the application object");
    const std::string key = CacheKey(font);
    auto it = FCache.find(key);
    if (it != FCache.end())
        return it->second;
    // Many sizes are made while printing and zooming; the cache only keeps the recent ones.
    if (FCache.size() >= 256)
        FCache.clear();
    auto face = std::make_shared<TQtFace>(font);
    FCache.emplace(key, face);
    return face;
}
