#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TCanvas;
class TGraphic;
struct TLogPalette;

// Screen and device resolutions: lengths kept in screen pixels are scaled to a device by its pixels
// per inch over the screen's, per axis.
struct TDVScreenAndDevice {
    int32_t ppixScreen = 96;
    int32_t ppiyScreen = 96;
    int32_t ppixDevice = 96;
    int32_t ppiyDevice = 96;
};

// The screen's resolution and that of the canvas's device.
TDVScreenAndDevice GetScaleInfo(TCanvas& Canvas);

// Draws Graphic at (X, Y) with its size (Width and Height, the graphic's own when negative) scaled
// from the screen to the device. With UseStretchDraw any graphic is stretched there; otherwise only
// bitmaps are drawn, their pixels copied with smooth scaling, and other graphics draw nothing.
void DrawGraphicScaled(TCanvas& Canvas, int32_t X, int32_t Y, bool UseStretchDraw, const TGraphic& Graphic,
                       const TDVScreenAndDevice& ScaleInfo, int32_t Width = -1, int32_t Height = -1);

// Shows a JPEG picture in the colours of LogPalette: switches it to 8-bit pixels and gives it the
// palette. Nothing without a palette (null or no entries); other graphics keep their own colours.
void SetJPEGPalette(TGraphic& Image, const TLogPalette* LogPalette);

// Replaceable hooks of picture reading. Readers of pictures create graphics only through the first
// and call the second after a picture was read. The defaults: a new instance of the registered
// graphic class (null for a name that is not one), and nothing.
using TDVCreateGraphicProc = std::function<std::unique_ptr<TGraphic>(const std::string& GraphicClass)>;
using TDVAfterGraphicLoadProc = std::function<void(TGraphic& Graphic)>;
TDVCreateGraphicProc& CreateGraphicHook();
TDVAfterGraphicLoadProc& AfterGraphicLoadHook();
