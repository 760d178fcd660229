/*
 * Maps the program's logical font descriptions to Qt fonts, and measures and draws text with them.
 * QtFontFor turns a TLogFont into a QFont. It first installs substitutions that send common face
 * names to Liberation faces, and falls back by pitch and family when a face is unknown. TQtFace
 * builds a QRawFont at the pixel size the description asks for and fills Windows-style text and
 * outline metrics from it. It also caches each character's glyph index and advance the first time
 * the character is used. TQtMetrics::Realize hands out shared faces from a cache keyed by the
 * description's fields, and it needs the Qt application object.
 */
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
// Used when lfHeight is zero.
constexpr int32_t DefaultPixelSize = 13;
// Every pixel size built here is clamped to this value.
constexpr int32_t MaxPixelSize = 8192;

// FF_* family bits of lfPitchAndFamily.
constexpr uint8_t FF_ROMAN = 0x10;
constexpr uint8_t FF_MODERN = 0x30;

// Whether Qt can find the face itself or through a substitute; asked once per name.
bool FaceKnown(const QString& Face)
{
    // A function-local cache shared by all callers and keyed by the UTF-16 face name; a failed
    // lookup is cached as well.
    static std::unordered_map<std::u16string, bool> known;
    const std::u16string key(reinterpret_cast<const char16_t*>(Face.utf16()),
                             static_cast<size_t>(Face.size()));
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    bool found = QFontDatabase::hasFamily(Face);
    if (!found)
        for (const QString& substitute : QFont::substitutes(Face))
            if (QFontDatabase::hasFamily(substitute)) {
                found = true;
                break;
            }
    known.emplace(key, found);
    return found;
}

// A face that is neither installed nor substituted falls back to a Liberation face by the described
// pitch and family, not to whatever the machine's configuration prefers.
QString ResolveFace(const TLogFont& Font)
{
    // Face names are in code page 1250, and surrounding blanks are trimmed before the lookup.
    const QString face = QString::fromStdString(Cp1250ToUtf8(Font.lfFaceName)).trimmed();
    if (!face.isEmpty() && FaceKnown(face))
        return face;
    // The low two bits hold the pitch and the high four the family. A description that is both
    // fixed pitch and FF_ROMAN gets the mono face, because this test comes first.
    if ((Font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (Font.lfPitchAndFamily & 0xF0) == FF_MODERN)
        return MonoFace;
    if ((Font.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        return SerifFace;
    return SansFace;
}

std::string CacheKey(const TLogFont& F)
{
    // A null character ends the face name so it stays apart from the numbers, and each number is
    // followed by a comma.
    std::string key = F.lfFaceName;
    key += '\0';
    for (int32_t v : {F.lfHeight, F.lfWidth, F.lfWeight, int32_t(F.lfItalic), int32_t(F.lfUnderline),
                      int32_t(F.lfStrikeOut), int32_t(F.lfCharSet), int32_t(F.lfPitchAndFamily)}) {
        key += std::to_string(v);
        key += ',';
    }
    return key;
}

class TQtFace : public TFontFace {
public:
    explicit TQtFace(const TLogFont& Font)
    {
        // An lfHeight below zero is a character height in pixels, one above zero is a cell height,
        // and zero means the default size.
        int32_t pixelSize = DefaultPixelSize;
        if (Font.lfHeight < 0) {
            // For example, -12 gives 12 pixels, and -10000 is capped at 8192.
            pixelSize = Font.lfHeight < -MaxPixelSize ? MaxPixelSize : -Font.lfHeight;
        } else if (Font.lfHeight > 0) {
            // A cell height: find the character height whose ascent and descent fill it.
            const QRawFont probe = QRawFont::fromFont(QtFontFor(Font, 1000));
            // A probe at 1000 pixels gives the ratio of cell to character height, or 1.15 if the
            // font cannot be probed. For example, ascent 905 and descent 212 give 1.117, so
            // lfHeight 20 becomes round(20 / 1.117) = 18 pixels.
            const double cell = probe.isValid() ? (probe.ascent() + probe.descent()) / 1000.0 : 1.15;
            pixelSize =
                std::clamp(static_cast<int32_t>(std::lround(std::min(Font.lfHeight, MaxPixelSize) / cell)), 1,
                           MaxPixelSize);
        }
        FRaw = QRawFont::fromFont(QtFontFor(Font, pixelSize));
        // A face that Qt cannot load is tried again as the sans face.
        if (!FRaw.isValid()) {
            TLogFont fallback = Font;
            fallback.lfFaceName = SansFace;
            FRaw = QRawFont::fromFont(QtFontFor(fallback, pixelSize));
        }
        const double average = FRaw.averageCharWidth();
        // A requested width scales the glyphs horizontally. For example, lfWidth 6 against an
        // average of 7.5 gives FScaleX 0.8, which is applied to both advances and drawing.
        if (Font.lfWidth > 0 && average > 0)
            FScaleX = Font.lfWidth / average;

        const int32_t ascent = static_cast<int32_t>(std::lround(FRaw.ascent()));
        const int32_t descent = static_cast<int32_t>(std::lround(FRaw.descent()));
        FMetrics.tmAscent = ascent;
        FMetrics.tmDescent = descent;
        FMetrics.tmHeight = ascent + descent;
        // Internal leading is the part of the cell above the character height, and it is never
        // negative.
        FMetrics.tmInternalLeading = std::max(0, FMetrics.tmHeight - pixelSize);
        FMetrics.tmExternalLeading = std::max(0, static_cast<int32_t>(std::lround(FRaw.leading())));
        FMetrics.tmAveCharWidth = static_cast<int32_t>(std::lround(average * FScaleX));
        FMetrics.tmMaxCharWidth = static_cast<int32_t>(std::lround(FRaw.maxCharWidth() * FScaleX));
        // A weight of 0 means normal.
        FMetrics.tmWeight = Font.lfWeight == 0 ? FW_NORMAL : Font.lfWeight;
        FMetrics.tmItalic = Font.lfItalic;
        FMetrics.tmUnderlined = Font.lfUnderline;
        FMetrics.tmStruckOut = Font.lfStrikeOut;
        FMetrics.tmPitchAndFamily = Font.lfPitchAndFamily;
        FMetrics.tmCharSet = Font.lfCharSet;
        const int32_t thickness = std::max(1, static_cast<int32_t>(std::lround(FRaw.lineThickness())));
        FOutline.otmsUnderscoreSize = thickness;
        // The underline position is stored as a negative offset of at least one pixel.
        // DrawDecorations subtracts it from Y, so the line lands below the baseline.
        FOutline.otmsUnderscorePosition =
            -std::max(1, static_cast<int32_t>(std::lround(FRaw.underlinePosition())));
        FOutline.otmsStrikeoutSize = thickness;
        // The strike-out line sits half the x-height above the baseline.
        FOutline.otmsStrikeoutPosition = static_cast<int32_t>(std::lround(FRaw.xHeight() / 2));
        FUnderline = Font.lfUnderline != 0;
        FStrikeOut = Font.lfStrikeOut != 0;
        // An advance of -1 marks a slot that has not been looked up yet.
        FLatin.fill(TGlyph{0, -1});
    }

    const TTextMetric& Metrics() const override { return FMetrics; }
    const TOutlineTextMetric& OutlineMetrics() const override { return FOutline; }

    void Advances(std::u16string_view Text, int32_t* Advances) const override
    {
        // Each code unit gets an entry, and the second unit of a surrogate pair gets 0, so
        // Advances must hold Text.size() values.
        for (size_t i = 0; i < Text.size();) {
            size_t units = 1;
            const TGlyph& glyph = GlyphAt(Text, i, units);
            Advances[i] = glyph.Advance;
            if (units == 2)
                Advances[i + 1] = 0;
            i += units;
        }
    }

    void DrawGlyphs(QPainter& Painter, std::u16string_view Text, const int32_t* X, int32_t Y) const override
    {
        if (Text.empty())
            return;
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(static_cast<qsizetype>(Text.size()));
        positions.reserve(static_cast<qsizetype>(Text.size()));
        for (size_t i = 0; i < Text.size();) {
            size_t units = 1;
            const TGlyph& glyph = GlyphAt(Text, i, units);
            // Blanks draw nothing; leaving them out also keeps PDF text extraction from mapping
            // the shared blank glyph back to a tab.
            if (Text[i] > u' ') {
                indexes.append(glyph.Index);
                // Positions are taken relative to X[0] and divided by FScaleX, because the painter
                // is scaled by FScaleX below. For example, X values 100 and 112 at scale 0.8 give
                // 0 and 15.
                positions.append(QPointF((X[i] - X[0]) / FScaleX, 0));
            }
            i += units;
        }
        QGlyphRun run;
        run.setRawFont(FRaw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        // save and restore keep the translation and the scale away from the caller's painter and
        // from the decorations.
        Painter.save();
        Painter.translate(X[0], Y);
        if (FScaleX != 1.0)
            Painter.scale(FScaleX, 1.0);
        Painter.drawGlyphRun(QPointF(0, 0), run);
        Painter.restore();
        // A glyph run of a raw font draws no underline or strike-out of its own.
        if (FUnderline || FStrikeOut)
            DrawDecorations(Painter, Text, X, Y);
    }

private:
    // The underline and strike-out lines across the characters, at the outline metrics' places.
    void DrawDecorations(QPainter& Painter, std::u16string_view Text, const int32_t* X, int32_t Y) const
    {
        // The lines run from the leftmost start to the furthest end of any character, so X values
        // out of order are still covered.
        int32_t left = X[0];
        int32_t right = X[0];
        for (size_t i = 0; i < Text.size();) {
            size_t units = 1;
            const int32_t advance = GlyphAt(Text, i, units).Advance;
            left = std::min(left, X[i]);
            right = std::max(right, X[i] + advance);
            i += units;
        }
        // The lines are drawn as filled rectangles in the pen's colour.
        const QColor color = Painter.pen().color();
        if (FUnderline)
            Painter.fillRect(
                QRect(left, Y - FOutline.otmsUnderscorePosition, right - left, FOutline.otmsUnderscoreSize),
                color);
        if (FStrikeOut)
            Painter.fillRect(
                QRect(left, Y - FOutline.otmsStrikeoutPosition, right - left, FOutline.otmsStrikeoutSize),
                color);
    }

    struct TGlyph {
        quint32 Index;
        int32_t Advance;
    };

    TGlyph Lookup(char32_t CodePoint) const
    {
        const QString text = QString::fromUcs4(&CodePoint, 1);
        const QList<quint32> indexes = FRaw.glyphIndexesForString(text);
        // A character with no glyph index gets glyph 0, and an advance of 0 when no advance comes
        // back.
        TGlyph glyph{indexes.isEmpty() ? 0u : indexes.first(), 0};
        const QList<QPointF> advances =
            FRaw.advancesForGlyphIndexes(QList<quint32>{glyph.Index}, QRawFont::UseDesignMetrics);
        if (!advances.isEmpty())
            glyph.Advance = static_cast<int32_t>(std::lround(advances.first().x() * FScaleX));
        return glyph;
    }

    // The glyph of the character at i; units becomes 2 for a surrogate pair.
    const TGlyph& GlyphAt(std::u16string_view Text, size_t I, size_t& Units) const
    {
        char32_t c = Text[I];
        Units = 1;
        // A high surrogate followed by a low one combines into one code point; for example, D83D
        // DE00 gives 0x1F600. A lone surrogate is looked up as itself.
        if ((c & 0xFC00) == 0xD800 && I + 1 < Text.size() && (Text[I + 1] & 0xFC00) == 0xDC00) {
            c = 0x10000 + ((c - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
            Units = 2;
        }
        // Code points below 0x250 use the array and the rest use the map. The returned references
        // stay valid, since the array never moves and unordered_map keeps its elements in place
        // when it rehashes.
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
    // The substitutions are installed once; later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Common face names are sent to the Liberation faces, so FaceKnown finds those names through
    // their substitutes when the Liberation faces are installed.
    for (const char* name : {"Arial", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg",
                             "MS Shell Dlg 2", "Tahoma", "Verdana", "Helvetica", "Helv", "System"})
        QFont::insertSubstitution(name, SansFace);
    for (const char* name : {"Times New Roman", "Times", "Tms Rmn", "MS Serif"})
        QFont::insertSubstitution(name, SerifFace);
    for (const char* name : {"Courier New", "Courier", "Fixedsys", "Terminal"})
        QFont::insertSubstitution(name, MonoFace);
}

QFont QtFontFor(const TLogFont& Font, int32_t PixelSize)
{
    InstallFontSubstitutes();
    QFont result(ResolveFace(Font));
    // The size is clamped to 1 to MaxPixelSize. For the weight, 0 becomes normal and any other
    // value is clamped to 1 to 1000.
    result.setPixelSize(std::clamp(PixelSize, 1, MaxPixelSize));
    result.setWeight(
        static_cast<QFont::Weight>(std::clamp(Font.lfWeight == 0 ? FW_NORMAL : Font.lfWeight, 1, 1000)));
    result.setItalic(Font.lfItalic != 0);
    result.setUnderline(Font.lfUnderline != 0);
    result.setStrikeOut(Font.lfStrikeOut != 0);
    // Kerning and hinting are turned off, and outline fonts are preferred.
    result.setKerning(false);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::PreferOutline);
    if ((Font.lfPitchAndFamily & 0x03) == FIXED_PITCH)
        result.setFixedPitch(true);
    return result;
}

TQtMetrics::TQtMetrics() = default;

std::shared_ptr<const TFontFace> TQtMetrics::Realize(const TLogFont& Font)
{
    // Without the application object this raises before Qt's font system is used.
    if (!QGuiApplication::instance())
        throw EInvalidOperation("Fonts need the application object");
    // The key covers every field of the description, so equal descriptions share one face.
    const std::string key = CacheKey(Font);
    auto it = FCache.find(key);
    if (it != FCache.end())
        return it->second;
    // Many sizes are made while printing and zooming; the cache only keeps the recent ones.
    if (FCache.size() >= 256)
        FCache.clear();
    auto face = std::make_shared<TQtFace>(Font);
    FCache.emplace(key, face);
    return face;
}
