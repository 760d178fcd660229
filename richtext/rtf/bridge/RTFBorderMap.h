#pragma once

#include <cstdint>

#include "richtext/core/ParaInfo.h"
#include "richtext/rtf/reader/RTFParaProperties.h"

// One RTF border line in the engine's terms.
struct TRTFBorderLine {
    TDVBorderStyle Style = dvbNone;
    int32_t Width = 0;
    int32_t InternalWidth = 0;
};

// Converts the reader's border kind (0 none, 1..27 in the order of the "\brdr" words) of WidthTwips
// to a border line. FarSide is the right or bottom side, where the thick kinds are mirrored.
TRTFBorderLine MapRTFBorderLine(uint8_t Kind, int32_t WidthTwips, double PixelsPerTwip, bool FarSide);

// The side a paragraph's single border takes its kind, width and colour from: top, else left, else
// bottom, else right; -1 when no side has a border.
int32_t FirstBorderedSide(const TDVRTFParaBorder& Border);

// Fills Target (style, widths, colour, visible sides) from an RTF paragraph or cell border; a border
// without any bordered side leaves the style dvbNone.
void MapRTFBorder(const TDVRTFParaBorder& Border, double PixelsPerTwip, TDVBorder& Target);
