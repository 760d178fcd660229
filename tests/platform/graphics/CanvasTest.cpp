/*
 * Tests TCanvas drawing on an off-screen QImage: which pixels lines, rectangles and wide pens
 * cover, raster pen and copy modes, dotted pens, fills and frames, focus rectangles, clipping,
 * SaveDC/RestoreDC, 3D edges, change events, a canvas with no surface, a borrowed QPainter and
 * extreme coordinates. TSurface pairs an image filled with Background and a canvas on it. At reads
 * one pixel through the canvas. Snapshot calls Canvas.Release before copying the image, and
 * whole-image comparisons go through it. TProbeGraphic records the rectangles Draw and StretchDraw
 * hand to a picture.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"

namespace {

// The fill of every surface; assertions expect it wherever nothing was drawn.
constexpr TColor Background = 0x336699;

// An off-screen surface with a canvas, filled with one colour.
struct TSurface {
    QImage Image;
    // Declared after Image, so Image is constructed first and the canvas receives a ready image.
    TCanvas Canvas;
    explicit TSurface(int w = 40, int h = 40, TColor fill = Background)
        : Image(w, h, QImage::Format_RGB32), Canvas(&Image)
    {
        // The TColor is split into its red, green and blue parts for QColor.
        Image.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    }
    TColor At(int x, int y) { return Canvas.Pixel(x, y); }
    // A surface whose every pixel differs, so that a raster operation cannot hide by accident.
    void FillNoise()
    {
        // Every pixel differs from its neighbours, so a mode that changes nothing or changes too
        // much shows up in image comparisons.
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                Image.setPixel(x, y,
                               qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x * y + 13) & 0xFF));
    }
    QImage Snapshot()
    {
        // The canvas is released before copying so the snapshot reflects the image after the
        // canvas lets go.
        Canvas.Release();
        return Image.copy();
    }
};

} // namespace

TEST(Canvas, LinesLeaveOutTheirEndPoint)
{
    struct Case {
        TPoint From, To;
        std::vector<TPoint> Drawn;
        TPoint NotDrawn;
    };
    for (const auto& c : std::initializer_list<Case>{
             {{0, 0}, {10, 0}, {{0, 0}, {5, 0}, {9, 0}}, {10, 0}},
             {{10, 0}, {0, 0}, {{10, 0}, {1, 0}}, {0, 0}},
             {{3, 2}, {3, 12}, {{3, 2}, {3, 11}}, {3, 12}},
             {{0, 0}, {5, 5}, {{0, 0}, {2, 2}, {4, 4}}, {5, 5}},
         }) {
        TSurface s;
        s.Canvas.Pen().SetColor(clBlack);
        s.Canvas.MoveTo(c.From.X, c.From.Y);
        s.Canvas.LineTo(c.To.X, c.To.Y);
        for (TPoint p : c.Drawn)
            EXPECT_EQ(s.At(p.X, p.Y), clBlack) << p.X << "," << p.Y;
        EXPECT_EQ(s.At(c.NotDrawn.X, c.NotDrawn.Y), Background) << c.NotDrawn.X << "," << c.NotDrawn.Y;
        // After LineTo the pen position is the end point, even though that pixel is not drawn.
        EXPECT_EQ(s.Canvas.PenPos(), c.To);
    }
    // A horizontal line sets exactly pixels 0..9.
    TSurface s;
    s.Canvas.MoveTo(0, 0);
    s.Canvas.LineTo(10, 0);
    int drawn = 0;
    for (int x = 0; x < 40; ++x)
        drawn += s.At(x, 0) == clBlack;
    // Counting the whole row proves nothing beyond pixel 9 is set.
    EXPECT_EQ(drawn, 10);
}

TEST(Canvas, RectangleExcludesRightAndBottom)
{
    TSurface s;
    s.Canvas.Pen().SetColor(clBlack);
    s.Canvas.Brush().SetColor(clWhite);
    // The outline lies on 0 and 9, the brush fills 1..8, and column and row 10 stay untouched.
    s.Canvas.Rectangle(0, 0, 10, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.At(i, 0), clBlack) << i;
        EXPECT_EQ(s.At(i, 9), clBlack) << i;
        EXPECT_EQ(s.At(0, i), clBlack) << i;
        EXPECT_EQ(s.At(9, i), clBlack) << i;
    }
    EXPECT_EQ(s.At(10, 0), Background);
    EXPECT_EQ(s.At(0, 10), Background);
    EXPECT_EQ(s.At(10, 10), Background);
    EXPECT_EQ(s.At(1, 1), clWhite);
    EXPECT_EQ(s.At(8, 8), clWhite);
}

TEST(Canvas, RectangleWithoutPenFillsOnePixelLess)
{
    TSurface s;
    s.Canvas.Pen().SetStyle(psClear);
    s.Canvas.Brush().SetColor(clRed);
    // Without a pen the fill covers 2..8 only; row and column 9 are left as they were.
    s.Canvas.Rectangle(2, 2, 10, 10);
    EXPECT_EQ(s.At(2, 2), clRed);
    EXPECT_EQ(s.At(8, 8), clRed);
    EXPECT_EQ(s.At(9, 9), Background);
    EXPECT_EQ(s.At(9, 5), Background);
}

TEST(Canvas, WidePensInsideFrameStayInside)
{
    struct Case {
        TPenStyle Style;
        int Outer; // first pixel of the frame on the left/top
        int Last;  // last pixel of the frame on the right/bottom
    };
    // Rectangle(10, 10, 30, 30) with a 3-pixel pen.
    for (const auto& c : std::initializer_list<Case>{{psInsideFrame, 10, 29}, {psSolid, 9, 30}}) {
        TSurface s;
        s.Canvas.Pen().SetWidth(3);
        s.Canvas.Pen().SetStyle(c.Style);
        s.Canvas.Brush().SetColor(clWhite);
        s.Canvas.Rectangle(10, 10, 30, 30);
        EXPECT_EQ(s.At(c.Outer, 20), clBlack) << c.Style;
        EXPECT_EQ(s.At(c.Outer - 1, 20), Background) << c.Style;
        EXPECT_EQ(s.At(20, c.Last), clBlack) << c.Style;
        EXPECT_EQ(s.At(20, c.Last + 1), Background) << c.Style;
        EXPECT_EQ(s.At(c.Outer + 2, c.Outer + 2), clBlack) << c.Style;
        EXPECT_EQ(s.At(c.Outer + 3, c.Outer + 3), clWhite) << c.Style;
    }
}

TEST(Canvas, XorDrawingTwiceRestoresThePixels)
{
    using Draw = void (*)(TCanvas&);
    // Each figure must touch every pixel exactly once per call; a pixel hit twice would be toggled
    // back and break the comparison.
    const std::vector<std::pair<const char*, Draw>> figures = {
        {"line",
         [](TCanvas& c) {
             c.MoveTo(1, 1);
             c.LineTo(30, 17);
         }},
        {"polyline",
         [](TCanvas& c) {
             c.Polyline({{2, 2}, {20, 2}, {20, 20}, {2, 2}});
         }},
        {"rectangle", [](TCanvas& c) { c.Rectangle(3, 4, 25, 30); }},
        {"wide rectangle",
         [](TCanvas& c) {
             c.Pen().SetWidth(4);
             c.Rectangle(3, 4, 25, 30);
         }},
        {"polygon",
         [](TCanvas& c) {
             c.Polygon({{5, 5}, {30, 8}, {12, 33}});
         }},
        {"dash-dot-dot",
         [](TCanvas& c) {
             c.Pen().SetStyle(psDashDotDot);
             c.MoveTo(0, 20);
             c.LineTo(39, 21);
         }},
        {"ellipse", [](TCanvas& c) { c.Ellipse(4, 4, 30, 22); }},
    };
    // Each mode applied twice gives back the surface, e.g. for pmNotXor ~(P ^ ~(P ^ D)) = D.
    for (TPenMode mode : {pmXor, pmNot, pmNotXor}) {
        for (const auto& [name, draw] : figures) {
            TSurface s;
            s.FillNoise();
            const QImage before = s.Snapshot();
            s.Canvas.Pen().SetMode(mode);
            s.Canvas.Pen().SetColor(0x00A5F0);
            s.Canvas.Brush().SetColor(0x5A0F0F);
            draw(s.Canvas);
            EXPECT_NE(s.Snapshot(), before) << name << " mode " << mode;
            draw(s.Canvas);
            EXPECT_EQ(s.Snapshot(), before) << name << " mode " << mode;
        }
    }
}

TEST(Canvas, PenModesCombinePenAndSurface)
{
    constexpr TColor P = 0x0F5AC3;
    constexpr TColor D = Background;
    // Keeps only the low 24 bits, since ~ also sets the top byte that a TColor compare would
    // include.
    auto rgb = [](uint32_t v) { return static_cast<TColor>(v & 0xFFFFFF); };
    struct Case {
        TPenMode Mode;
        TColor Expected;
    };
    for (const auto& c : std::initializer_list<Case>{
             {pmBlack, clBlack},
             {pmWhite, clWhite},
             {pmNop, D},
             {pmNot, rgb(~D)},
             {pmCopy, P},
             {pmNotCopy, rgb(~P)},
             {pmMergePenNot, rgb(P | ~D)},
             {pmMaskPenNot, rgb(P & ~D)},
             {pmMergeNotPen, rgb(~P | D)},
             {pmMaskNotPen, rgb(~P & D)},
             {pmMerge, rgb(P | D)},
             {pmNotMerge, rgb(~(P | D))},
             {pmMask, rgb(P & D)},
             {pmNotMask, rgb(~(P & D))},
             {pmXor, rgb(P ^ D)},
             {pmNotXor, rgb(~(P ^ D))},
         }) {
        TSurface s;
        s.Canvas.Pen().SetColor(P);
        s.Canvas.Pen().SetMode(c.Mode);
        s.Canvas.MoveTo(5, 5);
        // A one-pixel line: (6,5) is the excluded end point, so only (5,5) is drawn.
        s.Canvas.LineTo(6, 5);
        EXPECT_EQ(s.At(5, 5), c.Expected) << PenModeNames.Name(c.Mode);
        // Raster modes must leave the pixel fully opaque.
        EXPECT_EQ(qAlpha(s.Snapshot().pixel(5, 5)), 255) << PenModeNames.Name(c.Mode);
    }
}

TEST(Canvas, StyledPensDrawTheirPatternAndFillGapsWithAnOpaqueBrush)
{
    for (TBrushStyle brush : {bsClear, bsSolid}) {
        TSurface s;
        s.Canvas.Pen().SetStyle(psDot);
        s.Canvas.Brush().SetColor(clYellow);
        s.Canvas.Brush().SetStyle(brush);
        s.Canvas.MoveTo(0, 0);
        s.Canvas.LineTo(12, 0);
        const TColor gap = brush == bsSolid ? clYellow : Background;
        // psDot draws runs of three pixels on and three off.
        for (int x : {0, 1, 2, 6, 7, 8})
            EXPECT_EQ(s.At(x, 0), clBlack) << x;
        for (int x : {3, 4, 5, 9, 10, 11})
            EXPECT_EQ(s.At(x, 0), gap) << x;
        EXPECT_EQ(s.At(12, 0), Background);
    }
}

TEST(Canvas, FillAndFrameRectangles)
{
    TSurface s;
    s.Canvas.Brush().SetColor(clRed);
    // FillRect covers x 2..5 and y 2..4; the right and bottom edges are excluded.
    s.Canvas.FillRect({2, 2, 6, 5});
    EXPECT_EQ(s.At(2, 2), clRed);
    EXPECT_EQ(s.At(5, 4), clRed);
    EXPECT_EQ(s.At(6, 4), Background);
    EXPECT_EQ(s.At(5, 5), Background);

    s.Canvas.Brush().SetColor(clLime);
    // FrameRect paints a one-pixel outline in the brush colour, leaving the inside alone.
    s.Canvas.FrameRect({10, 10, 15, 14});
    EXPECT_EQ(s.At(10, 10), clLime);
    EXPECT_EQ(s.At(14, 13), clLime);
    EXPECT_EQ(s.At(12, 11), Background);
    EXPECT_EQ(s.At(15, 13), Background);

    // A clear brush fills nothing; an inverted rectangle neither.
    s.Canvas.Brush().SetStyle(bsClear);
    s.Canvas.FillRect({20, 20, 25, 25});
    EXPECT_EQ(s.At(21, 21), Background);
    s.Canvas.Brush().SetColor(clBlue);
    // Left greater than right and top greater than bottom: nothing is filled.
    s.Canvas.FillRect({25, 25, 20, 20});
    EXPECT_EQ(s.At(21, 21), Background);
}

TEST(Canvas, FocusRectangleIsRemovedByDrawingItAgain)
{
    TSurface s;
    s.FillNoise();
    const QImage before = s.Snapshot();
    s.Canvas.DrawFocusRect({3, 3, 20, 12});
    const QImage once = s.Snapshot();
    EXPECT_NE(once, before);
    // Every other pixel of the frame is inverted, nothing inside.
    EXPECT_NE(once.pixel(3, 3), before.pixel(3, 3));
    // The frame alternates pixels, so (4,3) next to the inverted (3,3) is unchanged.
    EXPECT_EQ(once.pixel(4, 3), before.pixel(4, 3));
    EXPECT_EQ(once.pixel(10, 7), before.pixel(10, 7));
    s.Canvas.DrawFocusRect({3, 3, 20, 12});
    // A second call inverts the same pixels back.
    EXPECT_EQ(s.Snapshot(), before);
}

TEST(Canvas, ClipRectangleLimitsDrawing)
{
    TSurface s;
    EXPECT_EQ(s.Canvas.ClipRect(), Rect(0, 0, 40, 40));
    // Returns true because a non-empty area remains.
    EXPECT_TRUE(s.Canvas.IntersectClipRect({10, 10, 20, 20}));
    EXPECT_EQ(s.Canvas.ClipRect(), Rect(10, 10, 20, 20));
    s.Canvas.Brush().SetColor(clRed);
    s.Canvas.FillRect({0, 0, 40, 40});
    EXPECT_EQ(s.At(9, 15), Background);
    EXPECT_EQ(s.At(10, 15), clRed);
    EXPECT_EQ(s.At(20, 15), Background);

    // Nothing is left after a disjoint intersection.
    EXPECT_FALSE(s.Canvas.IntersectClipRect({30, 30, 35, 35}));
    s.Canvas.Brush().SetColor(clBlue);
    s.Canvas.FillRect({0, 0, 40, 40});
    EXPECT_EQ(s.At(15, 15), clRed);
    EXPECT_EQ(s.At(32, 32), Background);

    // nullptr removes clipping entirely, so the blue fill reaches (32,32).
    s.Canvas.SelectClipRect(nullptr);
    s.Canvas.FillRect({0, 0, 40, 40});
    EXPECT_EQ(s.At(32, 32), clBlue);
}

TEST(Canvas, RestoreGoesBackToASavedState)
{
    TSurface s;
    s.Canvas.Pen().SetColor(clRed);
    s.Canvas.Font().SetSize(12);
    s.Canvas.SetTextCharacterExtra(3);
    // Save numbers start at 1 and increase by one per SaveDC.
    const int first = s.Canvas.SaveDC();
    s.Canvas.Pen().SetColor(clBlue);
    s.Canvas.Pen().SetMode(pmXor);
    s.Canvas.Brush().SetStyle(bsClear);
    s.Canvas.Font().SetName("Courier New");
    s.Canvas.Font().SetStyle({fsBold});
    s.Canvas.SetTextCharacterExtra(0);
    s.Canvas.SetTextAlign(TA_RIGHT);
    s.Canvas.IntersectClipRect({0, 0, 5, 5});
    s.Canvas.MoveTo(7, 8);
    const int second = s.Canvas.SaveDC();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    s.Canvas.Pen().SetColor(clGreen);

    // -1 restores the most recent save and discards it.
    EXPECT_TRUE(s.Canvas.RestoreDC(-1));
    EXPECT_EQ(s.Canvas.Pen().Color(), clBlue);
    EXPECT_TRUE(s.Canvas.RestoreDC(first));
    EXPECT_EQ(s.Canvas.Pen().Color(), clRed);
    // Restoring the first save brings back its whole state, with untouched settings at their
    // defaults: pmCopy, bsSolid, "MS Sans Serif", TA_LEFT, no clip and pen at (0,0).
    EXPECT_EQ(s.Canvas.Pen().Mode(), pmCopy);
    EXPECT_EQ(s.Canvas.Brush().Style(), bsSolid);
    EXPECT_EQ(s.Canvas.Font().Name(), "MS Sans Serif");
    EXPECT_EQ(s.Canvas.Font().Size(), 12);
    EXPECT_TRUE(s.Canvas.Font().Style().Empty());
    EXPECT_EQ(s.Canvas.TextCharacterExtra(), 3);
    EXPECT_EQ(s.Canvas.TextAlign(), TA_LEFT);
    EXPECT_EQ(s.Canvas.ClipRect(), Rect(0, 0, 40, 40));
    EXPECT_EQ(s.Canvas.PenPos(), Point(0, 0));
    // Both saves are used up.
    EXPECT_FALSE(s.Canvas.RestoreDC(1));
    EXPECT_FALSE(s.Canvas.RestoreDC(-1));
}

TEST(Canvas, Frame3DDrawsTwoColoursAndShrinksTheRectangle)
{
    TSurface s;
    TRect r{5, 5, 15, 12};
    // A width of 2 shrinks each side by 2: 5 becomes 7, 15 becomes 13, 12 becomes 10.
    Frame3D(s.Canvas, r, clWhite, clGray, 2);
    EXPECT_EQ(r, Rect(7, 7, 13, 10));
    EXPECT_EQ(s.At(5, 5), clWhite);
    EXPECT_EQ(s.At(14, 5), clGray); // the top-right corner belongs to the bottom colour
    EXPECT_EQ(s.At(5, 11), clGray); // and so does the bottom-left one
    EXPECT_EQ(s.At(5, 10), clWhite);
    EXPECT_EQ(s.At(14, 11), clGray);
    EXPECT_EQ(s.At(6, 6), clWhite);
    EXPECT_EQ(s.At(13, 10), clGray);
    EXPECT_EQ(s.At(7, 7), Background);
    EXPECT_EQ(s.At(15, 12), Background);
}

TEST(Canvas, DrawEdgeUsesTheSystemColours)
{
    TSurface s;
    TRect r{0, 0, 10, 10};
    // Sunken: shadow outside and dark shadow inside at the top-left, highlight outside and light
    // inside at the bottom-right. BF_ADJUST shrinks the rectangle by both lines.
    s.Canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(r, Rect(2, 2, 8, 8));
    EXPECT_EQ(s.At(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(s.At(9, 9), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(s.At(1, 1), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(s.At(8, 8), ColorToRGB(cl3DLight));
    EXPECT_EQ(s.At(2, 2), Background);
}

TEST(Canvas, CopyRectAppliesTheCopyMode)
{
    TSurface source;
    source.FillNoise();
    TSurface target;
    // Destination 0..9 receives source 5..14; the right and bottom edges are excluded on both
    // sides.
    target.Canvas.CopyRect({0, 0, 10, 10}, source.Canvas, {5, 5, 15, 15});
    EXPECT_EQ(target.At(0, 0), source.At(5, 5));
    EXPECT_EQ(target.At(9, 9), source.At(14, 14));
    EXPECT_EQ(target.At(10, 10), Background);

    const QImage before = target.Snapshot();
    target.Canvas.SetCopyMode(cmSrcInvert);
    target.Canvas.CopyRect({10, 10, 30, 30}, source.Canvas, {0, 0, 20, 20});
    EXPECT_NE(target.Snapshot(), before);
    // cmSrcInvert XORs the source in, so copying twice restores the target.
    target.Canvas.CopyRect({10, 10, 30, 30}, source.Canvas, {0, 0, 20, 20});
    EXPECT_EQ(target.Snapshot(), before);

    // A canvas copies from itself through a copy of the pixels.
    target.Canvas.SetCopyMode(cmSrcCopy);
    // The overlapping regions are shifted by one pixel; (1,0) must get the value that was at (0,0)
    // before the copy.
    target.Canvas.CopyRect({1, 0, 11, 10}, target.Canvas, {0, 0, 10, 10});
    EXPECT_EQ(target.At(1, 0), source.At(5, 5));
}

TEST(Canvas, ChangeEventsFireAroundDrawing)
{
    TSurface s;
    int changing = 0;
    int changed = 0;
    s.Canvas.OnChanging = [&](TObject*) { ++changing; };
    s.Canvas.OnChange = [&](TObject*) { ++changed; };
    s.Canvas.Rectangle(0, 0, 5, 5);
    s.Canvas.TextOut(0, 0, "x");
    // Each drawing call, Rectangle and TextOut, fires one OnChanging and one OnChange.
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
}

TEST(Canvas, WithoutSurfaceDrawingDoesNothingAndMeasuringWorks)
{
    TFixedMetricsScope fixed;
    TCanvas canvas;
    // No surface is attached: drawing calls are ignored and Pixel returns clNone.
    EXPECT_FALSE(canvas.HandleAllocated());
    canvas.Rectangle(0, 0, 10, 10);
    canvas.TextOut(0, 0, "abc");
    EXPECT_EQ(canvas.Pixel(1, 1), clNone);
    canvas.Font().SetHeight(-10);
    // Under TFixedMetricsScope, a font of height -10 measures "abc" as 15 x 12, and the device
    // reports 96 dpi and a raster display.
    EXPECT_EQ(canvas.TextExtent("abc"), (TSize{15, 12}));
    EXPECT_EQ(canvas.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(canvas.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
}

TEST(Canvas, PainterOfAWindowIsLeftAsItWasFound)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 10, 20));
    painter.setPen(Qt::red);
    TCanvas canvas;
    // The canvas borrows the painter; DetachPainter must restore the painter's pen and composition
    // mode.
    canvas.AttachPainter(&painter, TDeviceInfo::Screen({20, 20}));
    canvas.Brush().SetColor(clBlue);
    canvas.FillRect({0, 0, 20, 20});
    canvas.Pen().SetMode(pmXor);
    // The XOR mode is set but not used for drawing, so only its restoration is checked.
    EXPECT_EQ(canvas.Pixel(5, 5), clBlue); // a painter on an image can be read back
    canvas.DetachPainter();
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    painter.end();
    // The owner's clip held: the right half stayed white.
    EXPECT_EQ(image.pixel(5, 15), QColor(Qt::blue).rgb());
    // The canvas drew inside the clip set by the painter's owner and kept it.
    EXPECT_EQ(image.pixel(15, 15), QColor(Qt::white).rgb());
}

TEST(Canvas, ExtremeCoordinatesAreSafe)
{
    TSurface s;
    const int32_t big = INT32_MAX;
    const int32_t small = INT32_MIN;
    // Pen widths, coordinates and text spacing at the int32_t limits; the test only requires no
    // crash or exception.
    s.Canvas.Pen().SetWidth(big);
    s.Canvas.Rectangle(small, small, big, big);
    s.Canvas.Pen().SetWidth(1);
    s.Canvas.Pen().SetStyle(psDash);
    s.Canvas.MoveTo(small, 5);
    s.Canvas.LineTo(big, 5);
    s.Canvas.Brush().SetColor(clRed);
    s.Canvas.FrameRect({small, small, big, big});
    s.Canvas.DrawFocusRect({small, small, big, big});
    s.Canvas.Ellipse(small, small, big, big);
    const int32_t dx[] = {big, big, big};
    s.Canvas.ExtTextOut(big, big, ETO_OPAQUE, nullptr, "abc", dx);
    s.Canvas.SetTextCharacterExtra(big);
    s.Canvas.TextOut(big, 0, "abc");
    s.Canvas.DrawText("a\tb", *std::make_unique<TRect>(TRect{small, small, big, big}), DT_EXPANDTABS);
    SUCCEED();
}

namespace {

// A picture that remembers where it was asked to draw, and paints that rectangle.
class TProbeGraphic : public TGraphic {
public:
    // Empty is based on the width alone.
    bool Empty() const override { return FWidth == 0; }
    int32_t Width() const override { return FWidth; }
    int32_t Height() const override { return FHeight; }
    void SetWidth(int32_t value) override { FWidth = value; }
    void SetHeight(int32_t value) override { FHeight = value; }
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}
    // Records the rectangle and draws a red image with a transparent top-left pixel, stretched to
    // that rectangle.
    void Draw(TCanvas& canvas, const TRect& rect) const override
    {
        Drawn.push_back(rect);
        QImage pixels(FWidth, FHeight, QImage::Format_ARGB32);
        pixels.fill(QColor(255, 0, 0, 255));
        pixels.setPixel(0, 0, qRgba(0, 0, 0, 0)); // a transparent corner
        canvas.DrawImage(rect, pixels, {0, 0, FWidth, FHeight});
    }
    // Mutable because Draw is const.
    mutable std::vector<TRect> Drawn;

private:
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};

} // namespace

TEST(Canvas, DrawAndStretchDrawHandThePictureItsRectangle)
{
    TSurface s;
    TProbeGraphic picture;
    // An empty picture is never asked to draw.
    s.Canvas.Draw(1, 1, picture); // empty: not asked to draw
    EXPECT_TRUE(picture.Drawn.empty());
    picture.SetWidth(4);
    picture.SetHeight(3);
    s.Canvas.Draw(5, 6, picture);
    s.Canvas.StretchDraw({20, 20, 28, 26}, picture);
    ASSERT_EQ(picture.Drawn.size(), 2u);
    // Draw hands a rectangle of the picture's own size: (5,6) plus 4 x 3.
    EXPECT_EQ(picture.Drawn[0], Rect(5, 6, 9, 9));
    EXPECT_EQ(picture.Drawn[1], Rect(20, 20, 28, 26));
    // Copy mode blends by alpha: the transparent corner leaves the surface alone.
    EXPECT_EQ(s.At(5, 6), Background);
    EXPECT_EQ(s.At(6, 6), clRed);
    EXPECT_EQ(s.At(8, 8), clRed);
    EXPECT_EQ(s.At(9, 8), Background);
    EXPECT_EQ(s.At(27, 25), clRed);
    EXPECT_EQ(s.At(22, 20), clRed);
    // StretchDraw doubles both dimensions, so the transparent corner pixel covers (20,20) to
    // (21,21).
    EXPECT_EQ(s.At(20, 20), Background); // the corner, stretched to 2 x 2
    EXPECT_EQ(s.At(21, 21), Background);
}
