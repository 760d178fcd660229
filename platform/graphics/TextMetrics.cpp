#include "platform/graphics/TextMetrics.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "platform/graphics/FixedMetrics.h"
#include "platform/graphics/QtMetrics.h"

namespace {

bool GFixedOn = false;
uint32_t GGeneration = 1;

TTextMetricsBackend& QtBackend()
{
    static TQtMetrics backend;
    return backend;
}

TTextMetricsBackend& FixedBackend()
{
    static TFixedMetrics backend;
    return backend;
}

bool IsRightToLeftDirection(UCharDirection direction)
{
    switch (direction) {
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

void UseFixedMetrics(bool on)
{
    if (GFixedOn != on) {
        GFixedOn = on;
        ++GGeneration;
    }
}

bool FixedMetricsInUse()
{
    return GFixedOn;
}

bool HasRightToLeft(std::u16string_view text)
{
    for (size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (IsRightToLeftDirection(u_charDirection(c)))
            return true;
    }
    return false;
}

void ResolveBidi(std::u16string_view text, bool rtlReading, std::vector<int32_t>& visualOrder,
                 std::vector<uint8_t>& rightToLeft)
{
    const auto length = static_cast<int32_t>(text.size());
    visualOrder.resize(text.size());
    rightToLeft.assign(text.size(), 0);
    if (length == 0)
        return;
    // Plain left-to-right text needs no algorithm: it stays in logical order.
    if (!rtlReading && !HasRightToLeft(text)) {
        for (int32_t i = 0; i < length; ++i)
            visualOrder[static_cast<size_t>(i)] = i;
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(length, 0, &status);
    if (U_SUCCESS(status))
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), length,
                      rtlReading ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
    const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
    if (U_SUCCESS(status))
        ubidi_getLogicalMap(bidi, visualOrder.data(), &status);
    if (U_SUCCESS(status) && levels) {
        for (int32_t i = 0; i < length; ++i)
            rightToLeft[static_cast<size_t>(i)] = levels[i] & 1;
    } else {
        for (int32_t i = 0; i < length; ++i)
            visualOrder[static_cast<size_t>(i)] = i;
    }
    if (bidi)
        ubidi_close(bidi);
}
