/*
 * Tests the drawing helpers on a 20 x 20 white page. GetScaleInfo reads screen and device
 * resolution from a canvas. DrawGraphicScaled draws a picture at device scale. Graphic creation
 * goes through replaceable global hooks. SetJPEGPalette changes how a JPEG is shown without
 * touching its bytes. With the Doubled scale each picture pixel covers 2 x 2 page pixels, and the
 * expected colours are traced from that.
 */
#include "richtext/support/DVGraphics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <set>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Palette.h"

namespace {

// A 4 x 2 red picture whose bottom-left pixel is blue (its automatic transparent colour).
std::unique_ptr<TBitmap> Picture()
{
    auto bitmap = std::make_unique<TBitmap>(4, 2);
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 4, 2));
    canvas.SetPixel(0, 1, clBlue);
    canvas.Release();
    return bitmap;
}

// Pixel calls Release on the canvas before each read, the same step Picture takes before returning
// its bitmap.
struct TPage {
    TPage() : Bitmap(20, 20)
    {
        TCanvas& canvas = Bitmap.Canvas();
        canvas.Brush().SetColor(clWhite);
        canvas.FillRect(Rect(0, 0, 20, 20));
    }
    TColor Pixel(int32_t x, int32_t y)
    {
        Bitmap.Canvas().Release();
        return Bitmap.Pixel(x, y);
    }
    TBitmap Bitmap;
};

// Screen 96 ppi and device 192 ppi on both axes: a scale of 2.
constexpr TDVScreenAndDevice Doubled{96, 96, 192, 192};

// A 16 x 16 JPEG of a colour gradient, loaded from its bytes as a reader loads it.
std::unique_ptr<TJPEGImage> GradientJpeg()
{
    // Red grows with x and green with y (16 per step), with blue fixed at 128. The gradient is
    // encoded and reloaded so the JPEG holds bytes as a reader would see them.
    TBitmap bitmap(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap.Image().setPixel(x, y, qRgb(x * 16, y * 16, 128));
    bitmap.Modify();
    TJPEGImage source;
    source.Assign(&bitmap);
    TMemoryStream bytes(source.Data());
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromStream(bytes);
    return jpeg;
}

TLogPalette BlackWhiteAndRed()
{
    TLogPalette palette;
    palette.palPalEntry = {{0, 0, 0, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}};
    return palette;
}

} // namespace

// A default canvas reports 96 ppi for both screen and device. With a painter attached, the device
// values come from the TDeviceInfo (300 x 600) while the screen stays at 96.
TEST(GetScaleInfo, ScreenAndDevice)
{
    TCanvas screen;
    const TDVScreenAndDevice a = GetScaleInfo(screen);
    EXPECT_EQ(a.ppixScreen, 96);
    EXPECT_EQ(a.ppiyScreen, 96);
    EXPECT_EQ(a.ppixDevice, 96);
    EXPECT_EQ(a.ppiyDevice, 96);

    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    TDeviceInfo device = TDeviceInfo::Screen({10, 10});
    device.PixelsPerInchX = 300;
    device.PixelsPerInchY = 600;
    TCanvas printer;
    printer.AttachPainter(&painter, device);
    const TDVScreenAndDevice b = GetScaleInfo(printer);
    EXPECT_EQ(b.ppixDevice, 300);
    EXPECT_EQ(b.ppiyDevice, 600);
    EXPECT_EQ(b.ppixScreen, 96);
    printer.DetachPainter();
}

TEST(DrawGraphicScaled, BitmapPixelsAreCopiedScaled)
{
    std::unique_ptr<TBitmap> bitmap = Picture();
    TBitmap& picture = *bitmap;
    picture.SetTransparent(true);
    TPage page;
    page.Bitmap.Canvas().SetCopyMode(cmSrcAnd);
    // Drawn at (1, 1) with scale 2, the 4 x 2 picture covers x 1..8 and y 1..4. That is why (8, 2)
    // is red, the bottom-left block (1, 4) is blue, and (9, 1) and (1, 5) stay white.
    DrawGraphicScaled(page.Bitmap.Canvas(), 1, 1, false, picture, Doubled);
    EXPECT_EQ(page.Pixel(1, 1), clRed);
    EXPECT_EQ(page.Pixel(8, 2), clRed);
    EXPECT_EQ(page.Pixel(1, 4), clBlue); // copied, transparency or not
    EXPECT_EQ(page.Pixel(9, 1), clWhite);
    EXPECT_EQ(page.Pixel(1, 5), clWhite);
    EXPECT_EQ(page.Bitmap.Canvas().CopyMode(), cmSrcAnd); // put back
}

TEST(DrawGraphicScaled, GivenSizeAndStretchDraw)
{
    std::unique_ptr<TBitmap> bitmap = Picture();
    TBitmap& picture = *bitmap;
    picture.SetTransparent(true);
    TPage page;
    // The width 2 and height 1 are screen pixels; doubled they give 4 x 2 on the device.
    DrawGraphicScaled(page.Bitmap.Canvas(), 0, 0, true, picture, Doubled, 2, 1);
    EXPECT_EQ(page.Pixel(3, 1), clRed);
    EXPECT_EQ(page.Pixel(4, 0), clWhite); // 2 x 1 screen pixels: 4 x 2 on the device
    EXPECT_EQ(page.Pixel(0, 2), clWhite);
}

TEST(DrawGraphicScaled, OnlyBitmapsWithoutStretching)
{
    TMetafile metafile;
    metafile.SetWidth(10);
    metafile.SetHeight(10);
    TPage page;
    // A metafile drawn without stretching leaves every page pixel white.
    DrawGraphicScaled(page.Bitmap.Canvas(), 0, 0, false, metafile, Doubled);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(page.Pixel(x, y), clWhite) << x << "," << y;
}

TEST(GraphicHooks, DefaultsAndReplacement)
{
    // The default hook creates graphics by registered class name. It returns null for unknown
    // names and for registered classes that are not graphics.
    std::unique_ptr<TGraphic> bitmap = CreateGraphicHook()("TBitmap");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(dynamic_cast<TBitmap*>(bitmap.get()), nullptr);
    EXPECT_EQ(CreateGraphicHook()("TNoSuchGraphic"), nullptr);
    EXPECT_EQ(CreateGraphicHook()("TCanvas"), nullptr); // registered, but no graphic
    AfterGraphicLoadHook()(*bitmap);

    // The hook is global, so the default is saved here and restored at the end, keeping other
    // tests on the default.
    const TDVCreateGraphicProc saved = CreateGraphicHook();
    std::string asked;
    CreateGraphicHook() = [&asked](const std::string& name) -> std::unique_ptr<TGraphic> {
        asked = name;
        return std::make_unique<TBitmap>(1, 1);
    };
    EXPECT_EQ(CreateGraphicHook()("TJPEGImage")->Width(), 1);
    EXPECT_EQ(asked, "TJPEGImage");
    CreateGraphicHook() = saved;
}

TEST(SetJPEGPalette, ShowsTheJpegInThePaletteColoursAndKeepsItsBytes)
{
    auto jpeg = GradientJpeg();
    const std::string bytes = jpeg->Data();
    ASSERT_EQ(jpeg->Bitmap().PixelFormat(), pf24bit);
    const TLogPalette palette = BlackWhiteAndRed();
    // Afterwards the format is 8-bit and the palette holds the given colours in order. The shown
    // bitmap's table begins with them, and every shown pixel is one of the three. Data() still
    // returns the original bytes, and Assign carries over the format and palette.
    SetJPEGPalette(*jpeg, &palette);

    EXPECT_EQ(jpeg->PixelFormat(), jf8Bit);
    EXPECT_EQ(jpeg->Palette(), (std::vector<TColor>{clBlack, clWhite, clRed}));
    const TBitmap& shown = jpeg->Bitmap();
    // A palette bitmap (its table padded up to the size of its pixel format).
    ASSERT_GE(shown.PaletteCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(shown.PaletteColor(i), jpeg->Palette()[static_cast<size_t>(i)]) << i;
    std::set<TColor> used;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            used.insert(shown.Pixel(x, y));
    for (TColor color : used)
        EXPECT_TRUE(color == clBlack || color == clWhite || color == clRed) << std::hex << color;
    EXPECT_GE(used.size(), 2u);
    // Saving still writes the bytes it was read from.
    EXPECT_EQ(jpeg->Data(), bytes);

    // A copy made from it shows the same colours.
    TJPEGImage copy;
    copy.Assign(jpeg.get());
    EXPECT_EQ(copy.PixelFormat(), jf8Bit);
    EXPECT_EQ(copy.Bitmap().PaletteColor(2), clRed);
}

TEST(SetJPEGPalette, DoesNothingWithoutAPaletteOrAJpeg)
{
    auto jpeg = GradientJpeg();
    const TLogPalette empty;
    // A null or empty palette leaves both the JPEG format and its bitmap at 24-bit.
    for (const TLogPalette* palette : {static_cast<const TLogPalette*>(nullptr), &empty}) {
        SetJPEGPalette(*jpeg, palette);
        EXPECT_EQ(jpeg->PixelFormat(), jf24Bit);
        EXPECT_EQ(jpeg->Bitmap().PixelFormat(), pf24bit);
    }

    auto bitmap = Picture();
    const TLogPalette palette = BlackWhiteAndRed();
    // A graphic that is not a JPEG is left unchanged, so the blue pixel is still there.
    SetJPEGPalette(*bitmap, &palette);
    EXPECT_EQ(bitmap->Pixel(0, 1), clBlue);
}
