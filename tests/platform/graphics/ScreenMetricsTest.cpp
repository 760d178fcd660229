/*
 * Tests the process-wide screen resolution, which defaults to 96 pixels per inch and is picked up
 * by new fonts and canvases. It also checks the fixed system metrics and the device values that a
 * canvas drawing on an image reports.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <initializer_list>

#include "platform/base/Exception.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ScreenMetrics.h"

TEST(ScreenMetrics, OneResolutionNinetySixUnlessSet)
{
    EXPECT_EQ(ScreenPixelsPerInch(), 96);
    // The setting is global, so the test sets it back to 96 before it ends. The following checks
    // and other tests expect the default.
    SetScreenPixelsPerInch(120);
    EXPECT_EQ(ScreenPixelsPerInch(), 120);
    TFont font;
    EXPECT_EQ(font.PixelsPerInch(), 120);
    // At 8 points this is 8 × 120 / 72 = 13.3 pixels, rounded to 13 and given as a negative
    // character height.
    EXPECT_EQ(font.Height(), -13);
    TCanvas canvas;
    EXPECT_EQ(canvas.GetDeviceCaps(LOGPIXELSX), 120);
    SetScreenPixelsPerInch(96);
    // A refused value leaves the resolution as it was, which the check after the loop confirms.
    for (int32_t bad : {0, -96, 23, 1201})
        EXPECT_THROW(SetScreenPixelsPerInch(bad), EInvalidOperation) << bad;
    EXPECT_EQ(ScreenPixelsPerInch(), 96);
}

TEST(ScreenMetrics, SystemMetricsHaveTheClassicValues)
{
    struct Case {
        int32_t Index, Value;
    };
    // An index with no value, 9999 here, gives 0 instead of an error.
    for (const auto& c : std::initializer_list<Case>{{SM_CXVSCROLL, 16},
                                                     {SM_CYHSCROLL, 16},
                                                     {SM_CXBORDER, 1},
                                                     {SM_CXEDGE, 2},
                                                     {SM_CXFRAME, 4},
                                                     {SM_CXDLGFRAME, 3},
                                                     {SM_CYCAPTION, 19},
                                                     {SM_CYMENU, 19},
                                                     {SM_CXICON, 32},
                                                     {SM_CXSMICON, 16},
                                                     {SM_CXSCREEN, 1024},
                                                     {SM_CYSCREEN, 768},
                                                     {9999, 0}})
        EXPECT_EQ(GetSystemMetrics(c.Index), c.Value) << c.Index;
}

TEST(ScreenMetrics, BitmapCanvasReportsItsDevice)
{
    QImage image(200, 100, QImage::Format_RGB32);
    TCanvas canvas(&image);
    struct Case {
        int32_t Index, Value;
    };
    // Millimetre sizes come from the pixels at 96 per inch: 200 / 96 × 25.4 = 52.9 gives 53, and
    // 100 / 96 × 25.4 = 26.46 gives 26. A 32-bit image has no palette, so NUMCOLORS is -1.
    for (const auto& c : std::initializer_list<Case>{{TECHNOLOGY, DT_RASDISPLAY},
                                                     {HORZRES, 200},
                                                     {VERTRES, 100},
                                                     {LOGPIXELSX, 96},
                                                     {LOGPIXELSY, 96},
                                                     {HORZSIZE, 53},
                                                     {VERTSIZE, 26},
                                                     {PHYSICALOFFSETX, 0},
                                                     {BITSPIXEL, 32},
                                                     {NUMCOLORS, -1}})
        EXPECT_EQ(canvas.GetDeviceCaps(c.Index), c.Value) << c.Index;
}
