/*
 * Turns the RTF reader's border descriptions into the engine's border settings. MapRTFBorderLine
 * converts one border kind and twip width into a style, a pixel width and an internal width.
 * MapRTFBorder picks one side with FirstBorderedSide, maps that side's line and copies its colour.
 * It then marks each of the four sides visible or hidden, because the engine's border has one
 * style for all sides.
 */
#include "richtext/rtf/bridge/RTFBorderMap.h"

#include <algorithm>

#include "platform/base/NumberText.h"

namespace {

// Each value matches the kind byte passed to MapRTFBorderLine; any kind not handled by its own
// case goes to the default case.
enum TRTFBorderKind : uint8_t {
    rbkNone = 0,
    rbkSingle = 1,
    rbkThick = 2,
    rbkShadow = 3,
    rbkDouble = 4,
    rbkDot = 5,
    rbkDash = 6,
    rbkHair = 7,
    rbkDashSmall = 8,
    rbkDashDot = 9,
    rbkDashDotDot = 10,
    rbkTriple = 11,
    rbkThinThickSmall = 12,
    rbkThickThinSmall = 13,
    rbkThinThickThinSmall = 14,
    rbkThinThickMedium = 15,
    rbkThickThinMedium = 16,
    rbkThinThickThinMedium = 17,
    rbkThinThickLarge = 18,
    rbkThickThinLarge = 19,
    rbkThinThickThinLarge = 20,
    rbkWavy = 21,
    rbkWavyDouble = 22,
};

// A line that is there is at least one pixel wide: thinner ones (1 to 7 twips at screen
// resolution) would vanish.
int32_t RoundPixels(double Value)
{
    // Zero and negative widths give 0, so a side without width draws nothing.
    return Value > 0 ? std::max(static_cast<int32_t>(Round(Value)), 1) : 0;
}

// The thick kinds are mirrored: the first style on the right and bottom sides, the second on the left
// and top sides.
TRTFBorderLine Mirrored(TDVBorderStyle First, TDVBorderStyle Second, bool FarSide, int32_t Width,
                        int32_t InternalWidth)
{
    return {FarSide ? First : Second, Width, InternalWidth};
}

} // namespace

TRTFBorderLine MapRTFBorderLine(uint8_t Kind, int32_t WidthTwips, double PixelsPerTwip, bool FarSide)
{
    // At 1/15 pixel per twip, 60 twips give Pixels 4, so W is 4 and H is 2. A double line is then
    // 4 wide with internal width 7, thin-thick small is 2 with 3, thin-thick medium is 2 with 5,
    // and thick is 8.
    const double Pixels = WidthTwips * PixelsPerTwip;
    const int32_t W = RoundPixels(Pixels);
    const int32_t H = RoundPixels(Pixels / 2);
    switch (Kind) {
    case rbkNone:
        return {};
    case rbkThick:
        return {dvbSingle, RoundPixels(2 * Pixels), 0};
    // A hairline ignores the given width and is always one pixel.
    case rbkHair:
        return {dvbSingle, 1, 0};
    case rbkDouble:
    case rbkWavyDouble:
        return {dvbDouble, W, 2 * W - 1};
    case rbkTriple:
        return {dvbTriple, W, 2 * W - 1};
    case rbkThinThickSmall:
        return Mirrored(dvbThickInside, dvbThickOutside, FarSide, H, H + (H + 1) / 2);
    case rbkThickThinSmall:
        return Mirrored(dvbThickOutside, dvbThickInside, FarSide, H, H + (H + 1) / 2);
    case rbkThinThickThinSmall: {
        const int32_t Third = RoundPixels(Pixels / 3);
        return {dvbTriple, Third, 2 * Third - 1};
    }
    case rbkThinThickMedium:
        return Mirrored(dvbThickInside, dvbThickOutside, FarSide, H, 2 * H + (H + 1) / 2);
    case rbkThickThinMedium:
        return Mirrored(dvbThickOutside, dvbThickInside, FarSide, H, 2 * H + (H + 1) / 2);
    case rbkThinThickThinMedium:
        return {dvbTriple, H, 3 * H - 1};
    case rbkThinThickLarge:
        // The large kinds keep a one-pixel line and put the whole width, plus one, into the
        // internal width.
        return Mirrored(dvbThickInside, dvbThickOutside, FarSide, 1, W + 1);
    case rbkThickThinLarge:
        return Mirrored(dvbThickOutside, dvbThickInside, FarSide, 1, W + 1);
    case rbkThinThickThinLarge:
        return {dvbTriple, 1, W};
    default:
        // Single, shadowed, dotted, dashed, wavy, embossed, engraved, inset, outset.
        return {dvbSingle, W, 0};
    }
}

int32_t FirstBorderedSide(const TDVRTFParaBorder& Border)
{
    // Sides are tried in the order top, left, bottom, right; a side whose pointer is null or whose
    // style is 0 is skipped.
    for (int32_t Side : {rtfbsTop, rtfbsLeft, rtfbsBottom, rtfbsRight}) {
        const TDVRTFBorderSide* Line = Border.Sides(Side);
        if (Line && Line->Style != 0)
            return Side;
    }
    return -1;
}

void MapRTFBorder(const TDVRTFParaBorder& Border, double PixelsPerTwip, TDVBorder& Target)
{
    const int32_t Side = FirstBorderedSide(Border);
    if (Side < 0) {
        Target.SetStyle(dvbNone);
        return;
    }
    const TDVRTFBorderSide& Line = *Border.Sides(Side);
    // The far-side flag is set only when the chosen side is right or bottom, which happens only
    // when top and left have no border, so the mirroring follows the side the style came from.
    const TRTFBorderLine Mapped =
        MapRTFBorderLine(Line.Style, Line.Width, PixelsPerTwip, Side == rtfbsRight || Side == rtfbsBottom);
    Target.SetStyle(Mapped.Style);
    Target.SetWidth(Mapped.Width);
    Target.SetInternalWidth(Mapped.InternalWidth);
    Target.SetColor(Line.Color);
    // A side counts as shown under the same test FirstBorderedSide uses, so the side the style
    // came from is always visible.
    const auto Shown = [&](int32_t S) {
        const TDVRTFBorderSide* L = Border.Sides(S);
        return L && L->Style != 0;
    };
    TDVBooleanRect& Visible = *Target.VisibleBorders();
    Visible.SetLeft(Shown(rtfbsLeft));
    Visible.SetTop(Shown(rtfbsTop));
    Visible.SetRight(Shown(rtfbsRight));
    Visible.SetBottom(Shown(rtfbsBottom));
}
