#include "richtext/support/DVGraphics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Metafile.h"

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

constexpr TDVScreenAndDevice Doubled{96, 96, 192, 192};

} // namespace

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
    DrawGraphicScaled(page.Bitmap.Canvas(), 0, 0, false, metafile, Doubled);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(page.Pixel(x, y), clWhite) << x << "," << y;
}

TEST(GraphicHooks, DefaultsAndReplacement)
{
    std::unique_ptr<TGraphic> bitmap = CreateGraphicHook()("TBitmap");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(dynamic_cast<TBitmap*>(bitmap.get()), nullptr);
    EXPECT_EQ(CreateGraphicHook()("TNoSuchGraphic"), nullptr);
    EXPECT_EQ(CreateGraphicHook()("TCanvas"), nullptr); // registered, but no graphic
    AfterGraphicLoadHook()(*bitmap);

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
