#pragma once

#include <map>
#include <string>

#include "platform/graphics/TextMetrics.h"

class QFont;

// The measuring backend over real fonts. The classic face names resolve to the metric-compatible
// Liberation faces ("Arial" and "MS Sans Serif" to Liberation Sans, "Times New Roman" to Liberation
// Serif, "Courier New" to Liberation Mono). Hinting and kerning are off and every character has one
// whole-pixel advance, so extents add up: the extent of "ab" is that of "a" plus that of "b".
// Needs a QGuiApplication; without one Realize raises EInvalidOperation.
class TQtMetrics : public TTextMetricsBackend {
public:
    TQtMetrics();
    std::shared_ptr<const TFontFace> Realize(const TLogFont& Font) override;
    const char* Name() const override { return "qt"; }

private:
    std::map<std::string, std::shared_ptr<const TFontFace>> FCache;
};

// The Qt font a description asks for, at a pixel size (character height), without hinting and
// kerning. Shared with the font family list.
QFont QtFontFor(const TLogFont& Font, int32_t PixelSize);
// Registers the classic face names as substitutes of installed faces (idempotent).
void InstallFontSubstitutes();
