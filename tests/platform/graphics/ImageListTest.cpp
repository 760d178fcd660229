/*
 * Exercises an image list that cuts a horizontal strip into fixed-size images, masks them by a key
 * colour or by a mask bitmap, and draws them in several styles, plus plain bitmap and canvas
 * drawing. Strip is built once and shared by every test, which only read it. Surface gives each
 * draw a fresh white target, so results from earlier draws never carry over. The tests check
 * pixels at chosen coordinates, so each expected colour follows from where the image was placed
 * and which pixel is masked.
 */
#include "platform/graphics/ImageList.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A strip of three 4 x 4 squares: red, green, blue, each with a fuchsia top-left pixel.
TBitmap& Strip()
{
    // Both statics live for the whole run, so the strip is filled on the first call only and every
    // later call returns that same bitmap.
    static TBitmap strip(12, 4);
    static bool made = false;
    if (!made) {
        // Square i takes columns i * 4 to i * 4 + 3 and has 255 only in channel i. For example,
        // pixel (5, 2) lies in square 1 and is qRgb(0, 255, 0); pixel (4, 0) is that square's
        // fuchsia corner.
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    strip.Image().setPixel(i * 4 + x, y,
                                           x == 0 && y == 0
                                               ? qRgb(255, 0, 255)
                                               : qRgb(i == 0 ? 255 : 0, i == 1 ? 255 : 0, i == 2 ? 255 : 0));
        // Set after the loops so the pixels are written once, however many tests call Strip.
        made = true;
    }
    return strip;
}

// A white 8 x 8 surface to draw on.
std::unique_ptr<TBitmap> Surface()
{
    // Returned through unique_ptr so each caller owns a separate bitmap that ends with its scope.
    auto surface = std::make_unique<TBitmap>(8, 8);
    surface->Image().fill(qRgb(255, 255, 255));
    return surface;
}

} // namespace

TEST(ImageList, AddMaskedSlicesAStripAndClearsTheMaskColour)
{
    TImageList list(nullptr, 4, 4);
    // AddMasked returns the index of the first image it added, which is 0 on an empty list. A
    // 12-wide strip at width 4 yields 12 / 4 = 3 images.
    EXPECT_EQ(list.AddMasked(Strip(), clFuchsia), 0);
    ASSERT_EQ(list.Count(), 3);
    // Square 1's fuchsia corner turns fully transparent, while an inner pixel keeps opaque green.
    EXPECT_EQ(qAlpha(list.Image(1).pixel(0, 0)), 0);
    EXPECT_EQ(list.Image(1).pixel(2, 2), qRgba(0, 255, 0, 255));
    // clDefault takes the top-left pixel's colour.
    EXPECT_EQ(list.AddMasked(Strip(), clDefault), 3);
    EXPECT_EQ(qAlpha(list.Image(5).pixel(0, 0)), 0);
    EXPECT_EQ(list.Count(), 6);
}

TEST(ImageList, AddUsesAMaskBitmap)
{
    TImageList list(nullptr, 4, 4);
    TBitmap mask(4, 4);
    mask.Image().fill(qRgb(0, 0, 0));
    mask.Image().setPixel(3, 3, qRgb(255, 255, 255));
    // The white mask pixel at (3, 3) makes that pixel transparent. The mask is one image wide, so
    // it applies to square 0 only, and the fuchsia corner stays opaque because no key colour is
    // used.
    EXPECT_EQ(list.Add(Strip(), &mask), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 255); // no mask colour here
    EXPECT_EQ(qAlpha(list.Image(1).pixel(3, 3)), 255); // the mask covers the first square only
    // A null mask still slices the strip, appending three images from index 3.
    EXPECT_EQ(list.Add(Strip(), nullptr), 3);
}

TEST(ImageList, SizeChangesEmptyTheListAndBadSizesOrIndexesRaise)
{
    // Without explicit sizes the list uses 16 x 16 images.
    TImageList list(nullptr);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);
    list.SetSize(4, 4);
    list.AddMasked(Strip(), clFuchsia);
    // Changing a dimension drops every image, so the count goes from 3 to 0.
    list.SetHeight(5);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.SetWidth(0), EInvalidOperation);
    list.SetSize(4, 4);
    list.AddMasked(Strip(), clFuchsia);
    // Deleting index 0 shifts the others down: the green square becomes image 0 and the count is
    // 2, so index 2 is now past the end.
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Image(0).pixel(1, 1), qRgba(0, 255, 0, 255));
    try {
        list.Delete(2);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Invalid ImageList Index");
    }
    list.SetTag(7);
    EXPECT_EQ(list.Tag(), 7);
}

TEST(ImageList, DrawsTransparentlyOrBlended)
{
    TImageList list(nullptr, 4, 4);
    list.AddMasked(Strip(), clFuchsia);
    // With black as the blend colour, the expected blues 127 and 191 match 255 scaled to one half
    // for dsSelected and three quarters for dsFocus.
    list.SetBlendColor(clBlack);
    struct Case {
        TDrawingStyle style;
        QRgb inside;
    };
    for (auto [style, inside] : std::initializer_list<Case>{{dsNormal, qRgb(0, 0, 255)},
                                                            {dsTransparent, qRgb(0, 0, 255)},
                                                            {dsSelected, qRgb(0, 0, 127)},
                                                            {dsFocus, qRgb(0, 0, 191)}}) {
        SCOPED_TRACE(style);
        auto surface = Surface();
        // Image 2 (blue) is drawn at (2, 2) and covers (2..5, 2..5). Pixel (3, 3) is inside it,
        // (2, 2) is its masked corner, and (6, 6) is just past its edge.
        list.Draw(surface->Canvas(), 2, 2, 2, style, itImage);
        EXPECT_EQ(surface->Image().pixel(3, 3), inside);
        EXPECT_EQ(surface->Image().pixel(2, 2), qRgb(255, 255, 255)); // the masked pixel
        EXPECT_EQ(surface->Image().pixel(6, 6), qRgb(255, 255, 255)); // outside the image
    }
    // A background colour fills the masked pixels in the normal style.
    list.SetBkColor(clYellow);
    auto surface = Surface();
    // Image 0 is drawn at the origin, so its masked corner lands on (0, 0) and takes the yellow
    // background.
    list.Draw(surface->Canvas(), 0, 0, 0);
    EXPECT_EQ(surface->Image().pixel(0, 0), qRgb(255, 255, 0));
    // An index outside the list draws nothing.
    auto untouched = Surface();
    // Index 3 is past the three images, so the call draws nothing and raises nothing.
    list.Draw(untouched->Canvas(), 0, 0, 3);
    EXPECT_EQ(untouched->Image().pixel(1, 1), qRgb(255, 255, 255));
}

TEST(ImageList, DisabledImageIsEtched)
{
    // A dark 2 x 2 block in the top-left corner of a masked square.
    TBitmap square(4, 4);
    // The fuchsia fill becomes the key colour, leaving only the 2 x 2 navy block opaque.
    square.Image().fill(qRgb(255, 0, 255));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            square.Image().setPixel(x, y, qRgb(0, 0, 128));
    TImageList list(nullptr, 4, 4);
    list.AddMasked(square, clFuchsia);
    auto surface = Surface();
    // The false argument draws the image disabled. Inside the block, (1, 1) gets the shadow
    // colour, and (2, 2) gets the highlight one pixel down and right of the block's edge. Pixel
    // (3, 3) stays the white surface.
    list.Draw(surface->Canvas(), 0, 0, 0, false);
    EXPECT_EQ(surface->Pixel(1, 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(surface->Pixel(2, 2), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(surface->Pixel(3, 3), clWhite);
}

TEST(ImageList, GetBitmapGivesTheImageOnItsBackground)
{
    TImageList list(nullptr, 4, 4);
    list.AddMasked(Strip(), clFuchsia);
    TBitmap image;
    // GetBitmap resizes the target to the image size and puts masked pixels on the background
    // colour: white while none is set, navy after SetBkColor.
    list.GetBitmap(0, image);
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 4);
    EXPECT_EQ(image.Pixel(0, 0), clWhite);
    EXPECT_EQ(image.Pixel(1, 1), clRed);
    list.SetBkColor(clNavy);
    list.GetBitmap(0, image);
    EXPECT_EQ(image.Pixel(0, 0), clNavy);
}

TEST(GraphicDrawing, TransparentBitmapLeavesItsTransparentColourOut)
{
    TBitmap glyph(2, 2);
    glyph.Image().fill(qRgb(0, 0, 255));
    // With transparency on, the bottom-left pixel's colour is the one left out.
    glyph.Image().setPixel(0, 1, qRgb(0, 255, 0)); // bottom-left: the transparent colour
    glyph.SetTransparent(true);
    auto surface = Surface();
    // The glyph covers (1..2, 1..2). Its bottom-left pixel lands on (1, 2) and leaves the white
    // showing, while (3, 3) is outside the glyph.
    surface->Canvas().Draw(1, 1, glyph);
    EXPECT_EQ(surface->Pixel(1, 2), clWhite);
    EXPECT_EQ(surface->Pixel(2, 2), clBlue);
    EXPECT_EQ(surface->Pixel(3, 3), clWhite);

    glyph.SetTransparent(false);
    // Stretching 2 x 2 to 4 x 4 makes each source pixel a 2 x 2 block, so the green pixel fills
    // (4..5, 6..7). It is now drawn because transparency is off.
    surface->Canvas().StretchDraw(Rect(4, 4, 8, 8), glyph);
    EXPECT_EQ(surface->Pixel(4, 7), clLime);
    EXPECT_EQ(surface->Pixel(7, 4), clBlue);
}

TEST(GraphicDrawing, BitmapCanvasPaintsEveryDirectFormatAndSurvivesResizing)
{
    // For each direct format, the test checks that a resize keeps the format, that the canvas
    // reaches the new edges, and that Assign copies the pixels.
    for (TPixelFormat format : {pfDevice, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(format);
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(2, 2);
        bitmap.Canvas().Brush().SetColor(clRed);
        bitmap.Canvas().FillRect(Rect(0, 0, 2, 2));
        EXPECT_EQ(bitmap.Pixel(1, 1), clRed);
        bitmap.SetSize(6, 6);
        bitmap.Canvas().FillRect(Rect(0, 0, 6, 6)); // the canvas paints over the whole new size
        EXPECT_EQ(bitmap.Pixel(5, 5), clRed);
        EXPECT_EQ(bitmap.PixelFormat(), format);
        TBitmap copy;
        copy.Assign(&bitmap);
        EXPECT_EQ(copy.Pixel(5, 5), clRed);
    }
    // A palette bitmap becomes a device-format one to be painted on.
    TBitmap palette;
    // An 8-bit palette format is set here, and painting switches the bitmap to pfDevice, as
    // checked below.
    palette.SetPixelFormat(pf8bit);
    palette.SetSize(2, 2);
    palette.Canvas().Brush().SetColor(clLime);
    palette.Canvas().FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(palette.PixelFormat(), pfDevice);
    EXPECT_EQ(palette.Pixel(0, 0), clLime);
}
