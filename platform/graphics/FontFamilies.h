#pragma once

#include <string>
#include <vector>

#include "platform/graphics/GraphicsObjects.h"

// What kind of font a family is, as font lists filter them.
struct TFontFamilyInfo {
    std::string Name;     // 8-bit text
    bool Scalable = true; // an outline font (TrueType-like); false for bitmap fonts
    bool FixedPitch = false;
    bool Symbol = false;
    TFontCharset Charset = ANSI_CHARSET;
};

enum class TFontDevice { fdScreen, fdPrinter };

// The installed families in name order, and the classic face names this program maps onto them
// ("Arial", "Times New Roman", "Courier New", "MS Sans Serif"), each listed once. The printer (PDF)
// draws with the same fonts, so its list is the same. Needs a QGuiApplication.
std::vector<TFontFamilyInfo> FontFamilies(TFontDevice Device = TFontDevice::fdScreen);
