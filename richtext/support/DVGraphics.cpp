/*
 * Scales and draws pictures on a canvas whose device resolution differs from the screen's, and
 * holds the replaceable hooks for creating and post-processing loaded graphics. GetScaleInfo
 * captures both resolutions, and DrawGraphicScaled turns screen-pixel sizes into device pixels
 * through Scale. TBitmapCopyState brackets the plain bitmap copy so the canvas is left with the
 * copy mode and smoothing it had.
 */
#include "richtext/support/DVGraphics.h"

#include <QPainter>

#include "platform/base/NumberText.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/ScreenMetrics.h"

namespace {

int32_t Scale(int32_t Value, int32_t Device, int32_t Screen)
{
    // A missing resolution leaves the length as it is rather than turning it into -1.
    if (Screen <= 0 || Device <= 0)
        return Value;
    // 100 screen pixels at 96 ppi on a 600 ppi device become 100 * 600 / 96 = 625.
    return MulDiv(Value, Device, Screen);
}

// Puts the copy mode and the painter's smoothing back however drawing ends.
class TBitmapCopyState {
public:
    // Saves the copy mode and the smoothing hint before forcing source copy and smooth scaling;
    // without a painter only the copy mode changes.
    explicit TBitmapCopyState(TCanvas& Canvas) : FCanvas(Canvas), FCopyMode(Canvas.CopyMode())
    {
        FCanvas.SetCopyMode(cmSrcCopy);
        if (QPainter* painter = FCanvas.Painter()) {
            FSmooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        }
    }
    ~TBitmapCopyState()
    {
        FCanvas.SetCopyMode(FCopyMode);
        if (QPainter* painter = FCanvas.Painter())
            painter->setRenderHint(QPainter::SmoothPixmapTransform, FSmooth);
    }
    TBitmapCopyState(const TBitmapCopyState&) = delete;
    TBitmapCopyState& operator=(const TBitmapCopyState&) = delete;

private:
    TCanvas& FCanvas;
    TCopyMode FCopyMode;
    bool FSmooth = false;
};

} // namespace

TDVScreenAndDevice GetScaleInfo(TCanvas& Canvas)
{
    TDVScreenAndDevice info;
    // Both screen axes take the one value ScreenPixelsPerInch gives.
    info.ppixScreen = ScreenPixelsPerInch();
    info.ppiyScreen = ScreenPixelsPerInch();
    info.ppixDevice = Canvas.GetDeviceCaps(LOGPIXELSX);
    info.ppiyDevice = Canvas.GetDeviceCaps(LOGPIXELSY);
    return info;
}

void DrawGraphicScaled(TCanvas& Canvas, int32_t X, int32_t Y, bool UseStretchDraw, const TGraphic& Graphic,
                       const TDVScreenAndDevice& ScaleInfo, int32_t Width, int32_t Height)
{
    // Only a negative size falls back to the graphic's own; zero stays zero.
    if (Width < 0)
        Width = Graphic.Width();
    if (Height < 0)
        Height = Graphic.Height();
    const TRect rect = Bounds(X, Y, Scale(Width, ScaleInfo.ppixDevice, ScaleInfo.ppixScreen),
                              Scale(Height, ScaleInfo.ppiyDevice, ScaleInfo.ppiyScreen));
    if (UseStretchDraw) {
        Canvas.StretchDraw(rect, Graphic);
        return;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(&Graphic);
    if (!bitmap || bitmap->Empty())
        return;
    // The pixels themselves, as a device-independent copy: no transparency, smooth scaling.
    TBitmapCopyState state(Canvas);
    // Converting to RGB32 drops any alpha, and the whole bitmap is the source scaled into rect.
    Canvas.DrawImage(rect, bitmap->Image().convertToFormat(QImage::Format_RGB32),
                     Rect(0, 0, bitmap->Width(), bitmap->Height()));
}

void SetJPEGPalette(TGraphic& Image, const TLogPalette* LogPalette)
{
    if (LogPalette == nullptr || LogPalette->palPalEntry.empty())
        return;
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(&Image)) {
        jpeg->SetPixelFormat(jf8Bit);
        jpeg->SetPalette(*LogPalette);
    }
}

TDVCreateGraphicProc& CreateGraphicHook()
{
    // A function-local static, built on the first call; the returned reference lets callers
    // replace it for every later use.
    static TDVCreateGraphicProc hook = [](const std::string& GraphicClass) {
        // Registration runs on each default call, before the name is looked up.
        RegisterGraphicClasses();
        return CreateGraphic(GraphicClass);
    };
    return hook;
}

TDVAfterGraphicLoadProc& AfterGraphicLoadHook()
{
    static TDVAfterGraphicLoadProc hook = [](TGraphic&) {};
    return hook;
}
