#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"

// RTF's automatic colour; the bridge reads it as "use the default".
inline constexpr TColor rtfAutoColor = clWindowText;

enum TDVRTFVertPosition : uint8_t { rtfvpNormal = 0, rtfvpSubscript = 1, rtfvpSuperscript = 2 };
inline constexpr uint8_t rtfesAllCaps = 0x01;

class TDVRTFCharProperties {
public:
    uint8_t Hidden = 0;
    int32_t Size = 12; // points
    TColor Color = rtfAutoColor;
    TColor BackColor = clNone;
    int32_t FontIndex = 0; // into the font table
    TFontStyles Style;
    uint8_t StyleEx = 0; // rtfesAllCaps
    int32_t CharScaleX = 100;
    uint8_t VertPosition = rtfvpNormal;
    // Raised (above 0) or lowered text, in half-points ("up", "dn"): the text keeps its size.
    int32_t VertOffset = 0;
    int32_t CharSpacing = 0;
    uint8_t Protected = 0; // "protect"
    // Set only while the character of a SYMBOL field is reported.
    std::string SymbolFontName;

    // All fields but the symbol font name to their defaults.
    void Reset();
};
