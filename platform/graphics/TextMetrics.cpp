/*
 * Picks the font backend, Qt fonts or fixed metrics, from one process-wide flag, and sends every
 * font realization through RealizeFont, which counts calls before delegating. Flipping the flag
 * bumps a generation number that callers compare to drop faces of the old backend. Also wraps
 * ICU's bidirectional algorithm to give each character its visual position and direction.
 */
#include "platform/graphics/TextMetrics.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "platform/graphics/FixedMetrics.h"
#include "platform/graphics/QtMetrics.h"

namespace {

bool GFixedOn = false;
// Starts at 1 and changes only when UseFixedMetrics really flips the backend; setting the same
// value twice leaves it alone.
uint32_t GGeneration = 1;
uint64_t GRealizedFonts = 0;

TTextMetricsBackend& QtBackend()
{
    // A function-local static, so the Qt backend is built only on its first use.
    static TQtMetrics backend;
    return backend;
}

TTextMetricsBackend& FixedBackend()
{
    static TFixedMetrics backend;
    return backend;
}

bool IsRightToLeftDirection(UCharDirection Direction)
{
    switch (Direction) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
        return true;
    default:
        return false;
    }
}

} // namespace

TTextMetricsBackend& CurrentTextMetrics()
{
    return GFixedOn ? FixedBackend() : QtBackend();
}

uint32_t TextMetricsGeneration()
{
    return GGeneration;
}

std::shared_ptr<const TFontFace> RealizeFont(const TLogFont& Font)
{
    ++GRealizedFonts;
    return CurrentTextMetrics().Realize(Font);
}

uint64_t RealizedFontCount()
{
    return GRealizedFonts;
}

void UseFixedMetrics(bool On)
{
    if (GFixedOn != On) {
        GFixedOn = On;
        ++GGeneration;
    }
}

bool FixedMetricsInUse()
{
    return GFixedOn;
}

bool HasRightToLeft(std::u16string_view Text)
{
    for (size_t i = 0; i < Text.size();) {
        UChar32 c;
        // U16_NEXT joins a surrogate pair into one code point and moves i past both units, so
        // right-to-left characters outside the basic plane are found too.
        U16_NEXT(Text.data(), i, Text.size(), c);
        if (IsRightToLeftDirection(u_charDirection(c)))
            return true;
    }
    return false;
}

void ResolveBidi(std::u16string_view Text, bool RtlReading, std::vector<int32_t>& VisualOrder,
                 std::vector<uint8_t>& RightToLeft)
{
    const auto length = static_cast<int32_t>(Text.size());
    VisualOrder.resize(Text.size());
    RightToLeft.assign(Text.size(), 0);
    if (length == 0)
        return;
    // Plain left-to-right text needs no algorithm: it stays in logical order.
    if (!RtlReading && !HasRightToLeft(Text)) {
        for (int32_t i = 0; i < length; ++i)
            VisualOrder[static_cast<size_t>(i)] = i;
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(length, 0, &status);
    if (U_SUCCESS(status))
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(Text.data()), length,
                      RtlReading ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
    const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
    // The logical map gives each logical index its visual position: "ab" followed by two Hebrew
    // letters, in a left-to-right paragraph, maps 0,1,2,3 to 0,1,3,2.
    if (U_SUCCESS(status))
        ubidi_getLogicalMap(bidi, VisualOrder.data(), &status);
    // An odd embedding level marks a right-to-left character. If any ICU step failed, the order
    // falls back to identity and every flag stays 0, as for plain left-to-right text.
    if (U_SUCCESS(status) && levels) {
        for (int32_t i = 0; i < length; ++i)
            RightToLeft[static_cast<size_t>(i)] = levels[i] & 1;
    } else {
        for (int32_t i = 0; i < length; ++i)
            VisualOrder[static_cast<size_t>(i)] = i;
    }
    if (bidi)
        ubidi_close(bidi);
}
