/*
 * Measures and draws item text through the canvas, converting two-byte text to UTF-16 before each
 * canvas call. Fitting uses the canvas's fitting call, or prefix measuring when WideApiAvailable
 * is off. Both BiDi functions share two helpers. Placement gets the character placement and
 * rejects it unless its arrays match the character count and its order is a permutation.
 * LogicalOrder inverts that order, so the text can be walked in visual order.
 */
#include "richtext/support/TextMeasure.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/graphics/Canvas.h"
#include "richtext/support/UnicodeText.h"

namespace {

bool IsTwoByte(TDVItemOptions Options)
{
    return (Options & dvioUnicode) != 0;
}

bool Placement(TCanvas& Canvas, std::string_view Text, TDVItemOptions Options, TCharacterPlacement& Result)
{
    bool ok = IsTwoByte(Options) ? Canvas.GetCharacterPlacement(BytesToUtf16(Text), Result)
                                 : Canvas.GetCharacterPlacement(Text, Result);
    // The expected count comes from GetCharCount, so for two-byte text it is half the byte count.
    auto count = static_cast<size_t>(GetCharCount(Text, Options));
    if (!ok || Result.Order.size() != count || Result.Dx.size() != count || Result.Class.size() != count)
        return false;
    // The order must be a permutation, or the walks below would index outside the text.
    std::vector<bool> seen(count, false);
    for (int32_t v : Result.Order) {
        if (v < 0 || static_cast<size_t>(v) >= count || seen[static_cast<size_t>(v)])
            return false;
        seen[static_cast<size_t>(v)] = true;
    }
    return true;
}

// Logical index of each visual position.
std::vector<int32_t> LogicalOrder(const TCharacterPlacement& P)
{
    // Order[i] is the visual position of logical character i, and this inverts it: Order {1, 2, 0}
    // gives {2, 0, 1}.
    std::vector<int32_t> logical(P.Order.size());
    for (size_t i = 0; i < P.Order.size(); ++i)
        logical[static_cast<size_t>(P.Order[i])] = static_cast<int32_t>(i);
    return logical;
}

int32_t FitTwoByte(TCanvas& Canvas, std::u16string_view Text, int32_t MaxExtent, std::vector<int32_t>* Dx)
{
    int32_t fit = 0;
    if (WideApiAvailable) {
        Canvas.GetTextExtentExPoint(Text, MaxExtent, &fit, Dx);
        return fit;
    }
    // Without the fitting call: prefixes of growing length until one is too wide.
    if (Dx)
        Dx->clear();
    // Each prefix is measured from scratch, so this makes up to one canvas call per character; Dx
    // ends up holding only the extents of prefixes that fit.
    for (size_t length = 1; length <= Text.size(); ++length) {
        int32_t extent = Canvas.GetTextExtentPoint32(Text.substr(0, length)).cx;
        if (extent > MaxExtent)
            return static_cast<int32_t>(length - 1);
        if (Dx)
            Dx->push_back(extent);
    }
    return static_cast<int32_t>(Text.size());
}

} // namespace

int32_t GetTextWidth(std::string_view S, TCanvas& Canvas, TDVItemOptions Options)
{
    if (IsTwoByte(Options))
        return Canvas.GetTextExtentPoint32(BytesToUtf16(S)).cx;
    return Canvas.GetTextExtentPoint32(S).cx;
}

int32_t MeasureTextFit(TCanvas& Canvas, std::string_view S, int32_t MaxExtent, TDVItemOptions Options,
                       std::vector<int32_t>* Dx)
{
    // Also catches two-byte text of a single byte, whose character count is 0.
    if (S.empty() || GetCharCount(S, Options) == 0) {
        if (Dx)
            Dx->clear();
        return 0;
    }
    if (IsTwoByte(Options))
        return FitTwoByte(Canvas, BytesToUtf16(S), MaxExtent, Dx);
    int32_t fit = 0;
    Canvas.GetTextExtentExPoint(S, MaxExtent, &fit, Dx);
    return fit;
}

int32_t MeasureTextFitCount(TCanvas& Canvas, std::string_view S, int32_t Count, int32_t MaxExtent,
                            TDVItemOptions Options, std::vector<int32_t>* Dx)
{
    // Count is cut to 0 through the character count, then doubled into bytes for two-byte text:
    // Count 3 of two-byte text takes the first 6 bytes.
    int32_t count = std::clamp(Count, 0, GetCharCount(S, Options));
    size_t bytes = IsTwoByte(Options) ? 2 * static_cast<size_t>(count) : static_cast<size_t>(count);
    return MeasureTextFit(Canvas, S.substr(0, bytes), MaxExtent, Options, Dx);
}

bool GetBiDiCharPositions(TCanvas& Canvas, std::string_view Text, std::vector<int32_t>& Positions,
                          TDVItemOptions Options)
{
    TCharacterPlacement placement;
    if (!Placement(Canvas, Text, Options, placement))
        return false;
    std::vector<int32_t> positions(placement.Order.size() + 1, 0);
    int32_t x = 0;
    // x is the left edge of the current visual character. A Hebrew-class character runs right to
    // left, so the place after it is its left edge. Every other class is placed left to right,
    // with the place after it one pixel past its right edge. Example: left-to-right "ab" with
    // widths 5 and 6 gives {0, 6, 12}. Two Hebrew characters of widths 5 and 6, shown reversed,
    // give {11, 6, 0}.
    for (int32_t logical : LogicalOrder(placement)) {
        auto l = static_cast<size_t>(logical);
        int32_t width = placement.Dx[l];
        if (placement.Class[l] == GCPCLASS_HEBREW) {
            positions[l + 1] = x;
            if (l == 0)
                positions[0] = x + width;
        } else {
            positions[l + 1] = x + width + 1;
            if (l == 0)
                positions[0] = x;
        }
        x += width;
    }
    Positions = std::move(positions);
    return true;
}

bool DrawBiDiTextPart(int32_t X, int32_t Y, int32_t Height, TDVItemOptions Options, int32_t FromChar,
                      int32_t ToChar, TCanvas& Canvas, std::string_view Text)
{
    TCharacterPlacement placement;
    if (!Placement(Canvas, Text, Options, placement))
        return false;
    const std::vector<int32_t> logical = LogicalOrder(placement);
    const auto count = static_cast<int32_t>(logical.size());
    // 0-based logical range.
    const int32_t first = std::max(FromChar, 1) - 1;
    const int32_t last = std::min(ToChar, count) - 1;
    auto inRange = [&](int32_t L) { return L >= first && L <= last; };

    // visualX[v] is the left edge of visual position v, summed from the widths taken in visual
    // order.
    std::vector<int32_t> visualX(logical.size() + 1, 0);
    for (size_t v = 0; v < logical.size(); ++v)
        visualX[v + 1] = visualX[v] + placement.Dx[static_cast<size_t>(logical[v])];

    // Converted once here rather than for each run.
    const std::u16string wide = IsTwoByte(Options) ? BytesToUtf16(Text) : std::u16string();
    // Visual positions are visited left to right, so each character of the range is drawn once.
    for (int32_t v = 0; v < count;) {
        if (!inRange(logical[static_cast<size_t>(v)])) {
            ++v;
            continue;
        }
        int32_t end = v + 1;
        int32_t step = 0;
        // A run grows while the next visual character is in range and its logical index moves by
        // the same step of +1 or -1. Example: logical indices {0, 1, 2, 5, 4} at visual positions
        // 0 to 4 form the runs 0..2 and 5, 4.
        while (end < count && inRange(logical[static_cast<size_t>(end)])) {
            int32_t delta = logical[static_cast<size_t>(end)] - logical[static_cast<size_t>(end - 1)];
            if ((delta != 1 && delta != -1) || (step != 0 && delta != step))
                break;
            step = delta;
            ++end;
        }
        // The rect spans the run's visual extent; the whole text is drawn from X and the clip
        // keeps only that run.
        TRect rect{X + visualX[static_cast<size_t>(v)], Y, X + visualX[static_cast<size_t>(end)], Y + Height};
        if (IsTwoByte(Options))
            Canvas.ExtTextOut(X, Y, ETO_CLIPPED | ETO_OPAQUE, &rect, std::u16string_view(wide), nullptr);
        else
            Canvas.ExtTextOut(X, Y, ETO_CLIPPED | ETO_OPAQUE, &rect, Text, nullptr);
        v = end;
    }
    return true;
}

bool DrawBiDiTextPartIf(bool Draw, int32_t X, int32_t Y, int32_t Height, TDVItemOptions Options,
                        int32_t FromChar, int32_t ToChar, TCanvas& Canvas, std::string_view Text)
{
    // The && skips both the placement and the drawing when Draw is false.
    return Draw && DrawBiDiTextPart(X, Y, Height, Options, FromChar, ToChar, Canvas, Text);
}
