/*
 * Emulates a device context's drawing calls over Qt's QPainter. A canvas either owns a painter
 * over an attached QImage, which Painter() begins lazily and Release() ends, or borrows an active
 * painter, whose state AttachPainter saves and DetachPainter restores. Each drawing call is
 * bracketed by Changing and Changed; it gets its painter from Begin, which resets composition,
 * hints and clipping, and then takes colours and modes from the canvas's own font, pen and brush
 * objects. SaveDC and RestoreDC keep a stack of snapshots of that state. Text is turned into
 * UTF-16 by ToUnicode, measured by MeasureRun against a cached font face, placed by DrawTextRun,
 * and broken into lines by DrawTextImpl.
 */
#include "platform/graphics/Canvas.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>

#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/graphics/Graphic.h"

// Snapshot of everything SaveDC keeps and RestoreDC puts back. The font is held as its logical
// font plus the pixels per inch it was in, so that restoring can apply the same resolution before
// the logical font.
struct TCanvas::TState {
    TLogFont Font;
    TColor FontColor;
    int32_t FontPixelsPerInch;
    TColor PenColor;
    TPenMode PenMode;
    TPenStyle PenStyle;
    int32_t PenWidth;
    TColor BrushColor;
    TBrushStyle BrushStyle;
    TPoint PenPos;
    TCopyMode CopyMode;
    uint32_t TextFlags;
    uint32_t TextAlign;
    int32_t CharacterExtra;
    bool HasClip;
    TRect Clip;
};

namespace {

// Lines longer than this (in either direction) go to Qt's clipped line drawing instead of being
// walked pixel by pixel.
constexpr int32_t MaxWalkedLine = 16384;

// The colour goes through ColorToRGB first and only its red, green and blue parts are used, so the
// QColor is always fully opaque.
QColor ToQColor(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Coordinates beyond the platform's 27-bit space are cut to it, so that widths and offsets computed
// from them cannot overflow.
constexpr int32_t CoordinateLimit = 1 << 27;

// Clamps to ±2^27. For example, 200,000,000 becomes 134,217,728. The difference of two limited
// values is at most 2^28, so it still fits in 32 bits.
int32_t Limited(int64_t V)
{
    return static_cast<int32_t>(std::clamp<int64_t>(V, -CoordinateLimit, CoordinateLimit));
}

TRect Limited(const TRect& R)
{
    return {Limited(R.Left), Limited(R.Top), Limited(R.Right), Limited(R.Bottom)};
}

// Turns the exclusive right and bottom edges into a width and height. For example, {10, 20, 15,
// 22} becomes a 5 by 2 QRect at (10, 20). An inverted rectangle gives a negative size, which Qt
// treats as empty.
QRect ToQRect(const TRect& Rect)
{
    const TRect r = Limited(Rect);
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Orders the corners and then limits them. For example, (30, 5, 10, 40) becomes {10, 5, 30, 40}.
TRect Normalized(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    return Limited(TRect{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)});
}

// Raster operation composition modes only work on engines that report RasterOpModes. A painter
// with no engine counts as non-raster.
bool IsRaster(QPainter& Painter)
{
    return Painter.paintEngine() && Painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// How a pen mode combines with what is there. Returns false for pmNop (nothing is drawn);
// color may be replaced (black, white).
bool ApplyPenMode(QPainter& Painter, TPenMode Mode, QColor& Color)
{
    using CM = QPainter::CompositionMode;
    // SourceOver with an opaque colour is a plain copy, which pmCopy, pmBlack and pmWhite rely on.
    CM composition = QPainter::CompositionMode_SourceOver;
    switch (Mode) {
    case pmNop:
        return false;
    case pmBlack:
        Color = Qt::black;
        break;
    case pmWhite:
        Color = Qt::white;
        break;
    case pmCopy:
        break;
    case pmNot:
        composition = QPainter::RasterOp_NotDestination;
        break;
    case pmNotCopy:
        composition = QPainter::RasterOp_NotSource;
        break;
    case pmMergePenNot:
        composition = QPainter::RasterOp_SourceOrNotDestination;
        break;
    case pmMaskPenNot:
        composition = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case pmMergeNotPen:
        composition = QPainter::RasterOp_NotSourceOrDestination;
        break;
    case pmMaskNotPen:
        composition = QPainter::RasterOp_NotSourceAndDestination;
        break;
    case pmMerge:
        composition = QPainter::RasterOp_SourceOrDestination;
        break;
    case pmNotMerge:
        composition = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case pmMask:
        composition = QPainter::RasterOp_SourceAndDestination;
        break;
    case pmNotMask:
        composition = QPainter::RasterOp_NotSourceOrNotDestination;
        break;
    case pmXor:
        composition = QPainter::RasterOp_SourceXorDestination;
        break;
    case pmNotXor:
        composition = QPainter::RasterOp_NotSourceXorDestination;
        break;
    }
    // The check comes after the switch, so every mode that chose a raster operation falls back to
    // plain drawing here. Modes other than pmNot keep the colour they already had.
    if (composition != QPainter::CompositionMode_SourceOver && !IsRaster(Painter)) {
        // Printers and vector surfaces know no raster operations; the figure is drawn plainly.
        if (Mode == pmNot)
            Color = Qt::black;
        composition = QPainter::CompositionMode_SourceOver;
    }
    // The mode stays set on the painter after this call; the next Begin resets it to SourceOver.
    Painter.setCompositionMode(composition);
    return true;
}

// The on/off runs of the platform's one-pixel styled pens.
std::vector<int32_t> DashRuns(TPenStyle Style)
{
    // The counts alternate on, off, on, off, and so on, starting with on. For example, psDashDot
    // draws 9 pixels on, 6 off, 3 on and 6 off, then repeats. Solid and all other styles give no
    // runs.
    switch (Style) {
    case psDash:
        return {18, 6};
    case psDot:
        return {3, 3};
    case psDashDot:
        return {9, 6, 3, 6};
    case psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// The pixels of a line without its end point, in drawing order.
void WalkLine(TPoint A, TPoint B, std::vector<QPoint>& Out)
{
    // A Bresenham walk with one combined error term, in which dy is kept negative. Trace for (0,0)
    // to (3,1): err starts at 2, and the walk pushes (0,0), (1,0) and (2,1), then stops on
    // reaching (3,1), which is not pushed. Equal end points push nothing.
    const int32_t dx = std::abs(B.X - A.X);
    const int32_t dy = -std::abs(B.Y - A.Y);
    const int32_t sx = A.X < B.X ? 1 : -1;
    const int32_t sy = A.Y < B.Y ? 1 : -1;
    int32_t err = dx + dy;
    int32_t x = A.X;
    int32_t y = A.Y;
    while (x != B.X || y != B.Y) {
        Out.emplace_back(x, y);
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// bsSolid and any style not listed map to a solid brush. bsClear maps to NoBrush, though the
// callers in this file return before painting with a clear brush.
Qt::BrushStyle HatchOf(TBrushStyle Style)
{
    switch (Style) {
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    case bsClear:
        return Qt::NoBrush;
    default:
        return Qt::SolidPattern;
    }
}

// How a copy mode combines a picture with what is there; fill is set for the modes that ignore the
// picture (with the colour to fill with, or invalid for "invert").
QPainter::CompositionMode CopyComposition(TCopyMode Mode, bool& Fill, QColor& FillColor, QColor Brush)
{
    // Fill is reset first, so a caller can read it whatever the mode. Any mode not listed draws
    // the picture over what is there with SourceOver.
    Fill = false;
    switch (Mode) {
    case cmSrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case cmSrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case cmSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case cmNotSrcCopy:
        return QPainter::RasterOp_NotSource;
    case cmSrcErase:
        return QPainter::RasterOp_SourceAndNotDestination;
    case cmNotSrcErase:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case cmMergePaint:
        return QPainter::RasterOp_NotSourceOrDestination;
    case cmDstInvert:
        Fill = true;
        FillColor = QColor();
        return QPainter::RasterOp_NotDestination;
    case cmBlackness:
        Fill = true;
        FillColor = Qt::black;
        return QPainter::CompositionMode_Source;
    case cmWhiteness:
        Fill = true;
        FillColor = Qt::white;
        return QPainter::CompositionMode_Source;
    case cmPatCopy:
        Fill = true;
        FillColor = Brush;
        return QPainter::CompositionMode_Source;
    case cmPatInvert:
        Fill = true;
        FillColor = Brush;
        return QPainter::RasterOp_SourceXorDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Bytes of each character when 8-bit text became UTF-16 (1 each for single-byte code pages).
std::vector<int32_t> BytesPerCharacter(std::string_view Bytes, const std::u16string& Text, uint32_t CodePage)
{
    // Every count starts at 1. The fast path covers text that kept one unit per byte, and code
    // page 0, which ToUnicode maps byte by byte. Otherwise each UTF-16 unit is re-encoded on its
    // own. For example, one double-byte character followed by "c" gives {2, 1}, which sums to the
    // 3 input bytes. A unit that encodes to nothing still counts as 1.
    std::vector<int32_t> counts(Text.size(), 1);
    if (Text.size() == Bytes.size() || CodePage == 0)
        return counts;
    size_t total = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        const size_t n = UnicodeToCodePage(std::u16string_view(&Text[i], 1), CodePage).size();
        counts[i] = static_cast<int32_t>(std::max<size_t>(n, 1));
        total += static_cast<size_t>(counts[i]);
    }
    if (total != Bytes.size()) // the code page did not round-trip: count the rest as single bytes
        std::fill(counts.begin(), counts.end(), 1);
    return counts;
}

} // namespace

// Describes a raster display at the screen's resolution on both axes, with its physical size equal
// to its drawable size. Offsets and bits per pixel keep TDeviceInfo's defaults.
TDeviceInfo TDeviceInfo::Screen(TSize Size)
{
    TDeviceInfo info;
    info.Technology = DT_RASDISPLAY;
    info.PixelsPerInchX = ScreenPixelsPerInch();
    info.PixelsPerInchY = ScreenPixelsPerInch();
    info.Size = Size;
    info.PhysicalSize = Size;
    return info;
}

// ----- Construction and surfaces -----

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()),
      FDevice(TDeviceInfo::Screen(ScreenSize()))
{
}

// Delegates to the default constructor so the font, pen, brush and screen device exist before the
// image is attached.
TCanvas::TCanvas(QImage* Image) : TCanvas()
{
    AttachImage(Image);
}

// Release ends the canvas's own painter; DetachPainter hands a borrowed painter back in the state
// it had when attached.
TCanvas::~TCanvas()
{
    Release();
    DetachPainter();
}

// Both painters are let go before the switch, so no painter stays begun on the old image. The
// canvas only keeps the pointer. Painting on the new image begins lazily in Painter(). A null
// image resets the device to the screen size.
void TCanvas::AttachImage(QImage* Image)
{
    Release();
    DetachPainter();
    FImage = Image;
    if (Image) {
        FDevice = TDeviceInfo::Screen({Image->width(), Image->height()});
        FDevice.BitsPerPixel = Image->depth();
    } else {
        FDevice = TDeviceInfo::Screen(ScreenSize());
    }
}

// FImage is cleared so that Pixel and CopyRect read from the painter's own device. The font's
// point size is read before its resolution changes and is then set again. For example, a 10-point
// font at 96 ppi stays 10 points at 600 ppi, with its pixel height recomputed. An inactive or null
// painter is not kept, but the device description still changes.
void TCanvas::AttachPainter(QPainter* Painter, const TDeviceInfo& Device)
{
    Release();
    DetachPainter();
    FImage = nullptr;
    FDevice = Device;
    if (Device.PixelsPerInchY > 0 && Device.PixelsPerInchY != FFont->PixelsPerInch()) {
        // A printer page keeps the font's point size, in its own pixels.
        const int32_t size = FFont->Size();
        FFont->SetPixelsPerInch(Device.PixelsPerInchY);
        FFont->SetSize(size);
    }
    if (!Painter || !Painter->isActive())
        return;
    FPainter = Painter;
    // The painter's state is saved here and restored in DetachPainter, so the canvas's modes and
    // clips do not leak to the painter's owner.
    Painter->save();
    // An existing clip is captured as the base clip, and Begin intersects the canvas's own clip
    // with it instead of replacing it.
    if (Painter->hasClipping())
        FBaseClip = std::make_unique<QRegion>(Painter->clipRegion());
}

// Restores only a painter that is still active, since restore needs an active painter. The base
// clip is dropped in every case.
void TCanvas::DetachPainter()
{
    if (FPainter) {
        if (FPainter->isActive())
            FPainter->restore();
        FPainter = nullptr;
    }
    FBaseClip.reset();
}

// Ending the owned painter lets the image be read or resized. The next Painter() call begins it
// again.
void TCanvas::Release()
{
    if (FOwnPainter && FOwnPainter->isActive())
        FOwnPainter->end();
}

// True as soon as there is a surface, even before the owned painter has been begun.
bool TCanvas::HandleAllocated() const
{
    return FPainter != nullptr || (FImage != nullptr && !FImage->isNull());
}

// A borrowed painter always wins. The owned painter is created once and reused. If it fails to
// begin, the result is null, and every drawing call then skips its painting but still sends its
// notifications.
QPainter* TCanvas::Painter()
{
    if (FPainter)
        return FPainter;
    if (!FImage || FImage->isNull())
        return nullptr;
    if (!FOwnPainter)
        FOwnPainter = std::make_unique<QPainter>();
    if (!FOwnPainter->isActive()) {
        // Keep the device size in step with an image that was resized while released.
        FDevice.Size = FDevice.PhysicalSize = {FImage->width(), FImage->height()};
        FDevice.BitsPerPixel = FImage->depth();
        if (!FOwnPainter->begin(FImage))
            return nullptr;
    }
    return FOwnPainter.get();
}

// Resets the state that earlier calls may have changed, such as raster composition modes or clips.
// Clipping then becomes one of three things: the base clip intersected with the canvas clip; the
// canvas clip alone; or no clip at all.
QPainter* TCanvas::Begin()
{
    QPainter* painter = Painter();
    if (!painter)
        return nullptr;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setBrushOrigin(0, 0);
    if (FBaseClip) {
        painter->setClipRegion(*FBaseClip);
        if (FHasClip)
            painter->setClipRect(ToQRect(FClip), Qt::IntersectClip);
    } else if (FHasClip) {
        painter->setClipRect(ToQRect(FClip));
    } else {
        painter->setClipping(false);
    }
    return painter;
}

// The attached image's size when there is one; otherwise the device size, for example a borrowed
// printer page.
TRect TCanvas::SurfaceRect() const
{
    if (FImage)
        return {0, 0, FImage->width(), FImage->height()};
    return {0, 0, FDevice.Size.cx, FDevice.Size.cy};
}

// Sizes in millimetres come from pixels and resolution. For example, 1920 pixels at 96 ppi give
// MulDiv(1920, 254, 960) = 508. NUMCOLORS gives 256 for 8 bits and -1 above 8. Unknown indexes
// give 0.
int32_t TCanvas::GetDeviceCaps(int32_t Index) const
{
    const TDeviceInfo& d = FDevice;
    switch (Index) {
    case TECHNOLOGY:
        return d.Technology;
    case HORZRES:
        return d.Size.cx;
    case VERTRES:
        return d.Size.cy;
    case HORZSIZE:
        return MulDiv(d.Size.cx, 254, d.PixelsPerInchX * 10);
    case VERTSIZE:
        return MulDiv(d.Size.cy, 254, d.PixelsPerInchY * 10);
    case LOGPIXELSX:
        return d.PixelsPerInchX;
    case LOGPIXELSY:
        return d.PixelsPerInchY;
    case PHYSICALWIDTH:
        return d.PhysicalSize.cx;
    case PHYSICALHEIGHT:
        return d.PhysicalSize.cy;
    case PHYSICALOFFSETX:
        return d.PhysicalOffset.X;
    case PHYSICALOFFSETY:
        return d.PhysicalOffset.Y;
    case BITSPIXEL:
        return d.BitsPerPixel;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return d.BitsPerPixel > 8 ? -1 : (1 << d.BitsPerPixel);
    default:
        return 0;
    }
}

// The canvas keeps its own font object, and the argument's settings are assigned into it rather
// than the argument being held.
void TCanvas::SetFont(const TFont& Font)
{
    FFont->Assign(const_cast<TFont*>(&Font));
}

void TCanvas::SetPen(const TPen& Pen)
{
    FPen->Assign(const_cast<TPen*>(&Pen));
}

void TCanvas::SetBrush(const TBrush& Brush)
{
    FBrush->Assign(const_cast<TBrush*>(&Brush));
}

// Every drawing call raises this before painting and Changed after, including calls that find no
// painter. Calls that return early on empty input raise neither.
void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ----- Clipping and saved states -----

TRect TCanvas::ClipRect() const
{
    // With no clip this is the whole surface.
    TRect result = SurfaceRect();
    if (FHasClip)
        IntersectRect(result, result, FClip);
    return result;
}

// Narrows the current clip, or the surface when there is none. The result is stored even when
// empty, so later drawing is clipped away entirely. For example, a 100 by 100 surface and {50, 50,
// 200, 200} give the clip {50, 50, 100, 100} and return true.
bool TCanvas::IntersectClipRect(const TRect& Rect)
{
    TRect base = FHasClip ? FClip : SurfaceRect();
    TRect result;
    const bool visible = IntersectRect(result, base, Rect);
    FClip = result;
    FHasClip = true;
    return visible;
}

// Null removes the clip. A rectangle replaces it as given, without being intersected with the
// surface or the old clip.
void TCanvas::SelectClipRect(const TRect* Rect)
{
    FHasClip = Rect != nullptr;
    FClip = Rect ? *Rect : TRect{};
}

// Returns the new depth, counting from 1; that number is what RestoreDC takes.
int32_t TCanvas::SaveDC()
{
    FSaved.push_back(TState{FFont->LogFont(), FFont->Color(), FFont->PixelsPerInch(), FPen->Color(),
                            FPen->Mode(), FPen->Style(), FPen->Width(), FBrush->Color(), FBrush->Style(),
                            FPenPos, FCopyMode, FTextFlags, FTextAlign, FCharacterExtra, FHasClip, FClip});
    return static_cast<int32_t>(FSaved.size());
}

// A negative level counts back from the top. For example, -1 with 3 saved means level 3. Restoring
// removes that level and every level above it. Level 0, or any level out of range, returns false
// and changes nothing.
bool TCanvas::RestoreDC(int32_t Level)
{
    const auto count = static_cast<int32_t>(FSaved.size());
    if (Level < 0)
        Level = count + Level + 1;
    if (Level < 1 || Level > count)
        return false;
    const TState state = FSaved[static_cast<size_t>(Level - 1)];
    FSaved.resize(static_cast<size_t>(Level - 1));
    // The resolution is set before the logical font, so the saved font is applied at the
    // resolution it was saved with.
    FFont->SetPixelsPerInch(state.FontPixelsPerInch);
    FFont->SetLogFont(state.Font);
    FFont->SetColor(state.FontColor);
    FPen->SetColor(state.PenColor);
    FPen->SetMode(state.PenMode);
    FPen->SetStyle(state.PenStyle);
    FPen->SetWidth(state.PenWidth);
    FBrush->SetColor(state.BrushColor);
    FBrush->SetStyle(state.BrushStyle);
    FPenPos = state.PenPos;
    FCopyMode = state.CopyMode;
    FTextFlags = state.TextFlags;
    FTextAlign = state.TextAlign;
    FCharacterExtra = state.CharacterExtra;
    FHasClip = state.HasClip;
    FClip = state.Clip;
    return true;
}

// ----- Lines and figures -----

// Strokes the polyline through points (closed: back to the first point) with the pen, leaving out
// the last point, so that every pixel is drawn once and XOR drawing undoes itself.
void TCanvas::StrokeSegments(QPainter& Painter, const std::vector<TPoint>& Points, bool Closed)
{
    // A clear pen or fewer than two points draws nothing. A width of 0 or less is treated as 1.
    if (Points.size() < 2 || FPen->Style() == psClear)
        return;
    QColor color = ToQColor(FPen->Color());
    if (!ApplyPenMode(Painter, FPen->Mode(), color))
        return;
    const int32_t width = std::clamp(FPen->Width(), 1, CoordinateLimit);
    // Styled pens wider than one pixel are drawn solid, as the platform's plain pens are.
    const std::vector<int32_t> runs = width == 1 ? DashRuns(FPen->Style()) : std::vector<int32_t>{};
    // The gaps of a styled pen are filled with the brush colour only when the brush is solid;
    // otherwise they are left untouched.
    const bool opaqueGaps = FBrush->Style() == bsSolid;

    std::vector<TPoint> path;
    path.reserve(Points.size() + 1);
    for (const TPoint& p : Points)
        path.push_back({Limited(p.X), Limited(p.Y)});
    if (Closed)
        path.push_back(path.front());

    // The pixel walk is used only for one-pixel pens on raster engines with every point within
    // MaxWalkedLine. Each segment leaves out its end point, so a shared vertex is drawn once. The
    // last point of an open polyline is not drawn, and a closed path ends on its first point
    // without drawing it twice.
    bool walk = width == 1 && IsRaster(Painter);
    for (const TPoint& p : path)
        if (std::abs(p.X) > MaxWalkedLine || std::abs(p.Y) > MaxWalkedLine)
            walk = false;

    if (walk) {
        std::vector<QPoint> pixels;
        for (size_t i = 0; i + 1 < path.size(); ++i)
            WalkLine(path[i], path[i + 1], pixels);
        if (runs.empty()) {
            Painter.setPen(QPen(color, 0));
            Painter.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
            return;
        }
        // The dash counters run on across segment joins instead of restarting. For example, with
        // psDot, pixels 0 to 2 are on, 3 to 5 off and 6 to 8 on, whatever the corners.
        std::vector<QPoint> on;
        std::vector<QPoint> off;
        size_t run = 0;
        int32_t left = runs[0];
        for (const QPoint& p : pixels) {
            (run % 2 == 0 ? on : off).push_back(p);
            if (--left == 0) {
                run = (run + 1) % runs.size();
                left = runs[run];
            }
        }
        Painter.setPen(QPen(color, 0));
        Painter.drawPoints(on.data(), static_cast<int>(on.size()));
        if (opaqueGaps) {
            QColor gap = ToQColor(FBrush->Color());
            // The gap pixels are combined with the same pen mode as the dashes.
            ApplyPenMode(Painter, FPen->Mode(), gap);
            Painter.setPen(QPen(gap, 0));
            Painter.drawPoints(off.data(), static_cast<int>(off.size()));
        }
        return;
    }

    // In Qt's drawing, width 1 becomes a cosmetic pen of width 0. Wider pens get round caps and
    // joins, and their dash pattern, which only a one-pixel pen can have, is given in pen widths.
    QPen pen(color, width == 1 ? 0 : width);
    pen.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (!runs.empty()) {
        QList<qreal> pattern;
        for (int32_t r : runs)
            pattern.append(r);
        pen.setDashPattern(pattern);
    }
    Painter.setPen(pen);
    Painter.setBrush(Qt::NoBrush);
    QPolygon polygon;
    for (const TPoint& p : path)
        polygon.append(QPoint(p.X, p.Y));
    Painter.drawPolyline(polygon);
}

// Only moves the position; it neither draws nor sends notifications.
void TCanvas::MoveTo(int32_t X, int32_t Y)
{
    FPenPos = {X, Y};
}

// The pen position moves to the end point even when there is no painter.
void TCanvas::LineTo(int32_t X, int32_t Y)
{
    Changing();
    if (QPainter* painter = Begin())
        StrokeSegments(*painter, {FPenPos, {X, Y}}, false);
    FPenPos = {X, Y};
    Changed();
}

// Unlike LineTo, this leaves the pen position where it was.
void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    Changing();
    if (QPainter* painter = Begin())
        StrokeSegments(*painter, Points, false);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
    // Fewer than two points returns before Changing, so no notifications are sent.
    if (Points.size() < 2)
        return;
    Changing();
    // The inside is filled first, with the brush colour combined by the pen mode and using
    // even-odd filling. The closed outline is then stroked over it.
    if (QPainter* painter = Begin()) {
        if (FBrush->Style() != bsClear) {
            QColor color = ToQColor(FBrush->Color());
            if (ApplyPenMode(*painter, FPen->Mode(), color)) {
                QPolygon polygon;
                for (const TPoint& p : Points)
                    polygon.append(QPoint(p.X, p.Y));
                painter->setPen(Qt::NoPen);
                painter->setBrush(QBrush(color, HatchOf(FBrush->Style())));
                painter->drawPolygon(polygon, Qt::OddEvenFill);
            }
        }
        StrokeSegments(*painter, Points, true);
    }
    Changed();
}

// Fills rect with the brush, combined by the pen mode as figures are.
void TCanvas::FillShape(QPainter& Painter, const TRect& Rect)
{
    if (FBrush->Style() == bsClear || IsRectEmpty(Rect))
        return;
    QColor color = ToQColor(FBrush->Color());
    if (!ApplyPenMode(Painter, FPen->Mode(), color))
        return;
    Painter.fillRect(ToQRect(Rect), QBrush(color, HatchOf(FBrush->Style())));
}

// The outline lies on r.Left and r.Top and on r.Right - 1 and r.Bottom - 1. With no usable pen,
// {0, 0, 10, 10} fills only the 9 by 9 pixels from (0,0) to (8,8).
void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    Changing();
    QPainter* painter = Begin();
    if (!painter) {
        Changed();
        return;
    }
    const TRect r = Normalized(X1, Y1, X2, Y2);
    if (FPen->Style() == psClear || FPen->Mode() == pmNop) {
        // Without a pen the platform fills up to, not including, where the right and bottom line
        // would have been.
        FillShape(*painter, {r.Left, r.Top, r.Right - 1, r.Bottom - 1});
        Changed();
        return;
    }
    const int32_t w = std::clamp(FPen->Width(), 1, CoordinateLimit);
    TRect outer = r;
    // With w = 3, {0, 0, 10, 10} gives outer = {-1, -1, 11, 11}, so three columns around 0 and
    // around 9 are covered. psInsideFrame and one-pixel pens keep outer = r.
    if (w > 1 && FPen->Style() != psInsideFrame) {
        // A wide pen is centred on the figure's outline (left/top edge and right-1/bottom-1).
        outer = {r.Left - w / 2, r.Top - w / 2, r.Right - 1 - w / 2 + w, r.Bottom - 1 - w / 2 + w};
    }
    // The brush fills only inside the pen bands. For example, a one-pixel pen on {0, 0, 10, 10}
    // gives inner = {1, 1, 9, 9}.
    const TRect inner{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
    FillShape(*painter, inner);
    // A styled one-pixel pen is walked around the four corners as a closed path, so its dash
    // pattern runs continuously around the rectangle.
    if (w == 1 && FPen->Style() != psSolid && FPen->Style() != psInsideFrame) {
        StrokeSegments(
            *painter,
            {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}},
            true);
        Changed();
        return;
    }
    QColor color = ToQColor(FPen->Color());
    if (ApplyPenMode(*painter, FPen->Mode(), color)) {
        // Four bands that do not overlap, so that each pixel is combined once.
        const int32_t bandH = std::min(w, outer.Height());
        const QRect bands[] = {
            QRect(outer.Left, outer.Top, outer.Width(), bandH),
            QRect(outer.Left, std::max(outer.Top + bandH, outer.Bottom - w), outer.Width(),
                  outer.Bottom - std::max(outer.Top + bandH, outer.Bottom - w)),
            QRect(outer.Left, outer.Top + bandH, std::min(w, outer.Width()),
                  std::max(0, outer.Height() - 2 * w)),
            QRect(std::max(outer.Left + w, outer.Right - w), outer.Top + bandH,
                  outer.Right - std::max(outer.Left + w, outer.Right - w),
                  std::max(0, outer.Height() - 2 * w)),
        };
        for (const QRect& band : bands)
            if (band.width() > 0 && band.height() > 0)
                painter->fillRect(band, color);
    }
    Changed();
}

// The shape is one pixel smaller than r, so Qt's outline falls on the last included pixel.
// psInsideFrame insets it by half the pen width so a wide pen stays inside. X3 and Y3 are the
// corner ellipse's full width and height, so they are halved into radii.
void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3)
{
    Changing();
    if (QPainter* painter = Begin()) {
        const TRect r = Normalized(X1, Y1, X2, Y2);
        const int32_t w = std::max(1, FPen->Width());
        const double inset = FPen->Style() == psInsideFrame ? w / 2.0 : 0;
        const QRectF shape(r.Left + inset, r.Top + inset, r.Width() - 1 - 2 * inset,
                           r.Height() - 1 - 2 * inset);
        if (FBrush->Style() != bsClear) {
            QColor color = ToQColor(FBrush->Color());
            if (ApplyPenMode(*painter, FPen->Mode(), color)) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(QBrush(color, HatchOf(FBrush->Style())));
                painter->drawRoundedRect(shape, X3 / 2.0, Y3 / 2.0);
            }
        }
        QColor color = ToQColor(FPen->Color());
        if (FPen->Style() != psClear && ApplyPenMode(*painter, FPen->Mode(), color)) {
            painter->setPen(QPen(color, w == 1 ? 0 : w));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(shape, X3 / 2.0, Y3 / 2.0);
        }
    }
    Changed();
}

// Built the same way as RoundRect. The inset applies only when a pen is drawn, and the fill uses
// the pen mode just as the outline does.
void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    Changing();
    if (QPainter* painter = Begin()) {
        const TRect r = Normalized(X1, Y1, X2, Y2);
        const int32_t w = std::max(1, FPen->Width());
        const bool pen = FPen->Style() != psClear;
        const double inset = pen && FPen->Style() == psInsideFrame ? w / 2.0 : 0;
        const QRectF shape(r.Left + inset, r.Top + inset, r.Width() - 1 - 2 * inset,
                           r.Height() - 1 - 2 * inset);
        if (FBrush->Style() != bsClear) {
            QColor color = ToQColor(FBrush->Color());
            if (ApplyPenMode(*painter, FPen->Mode(), color)) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(QBrush(color, HatchOf(FBrush->Style())));
                painter->drawEllipse(shape);
            }
        }
        QColor color = ToQColor(FPen->Color());
        if (pen && ApplyPenMode(*painter, FPen->Mode(), color)) {
            painter->setPen(QPen(color, w == 1 ? 0 : w));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(shape);
        }
    }
    Changed();
}

// The brush is painted with plain SourceOver, unlike FillShape, so the pen mode has no effect. A
// clear brush or an empty rectangle returns before any notification.
void TCanvas::FillRect(const TRect& Rect)
{
    if (FBrush->Style() == bsClear || IsRectEmpty(Rect))
        return;
    Changing();
    if (QPainter* painter = Begin())
        painter->fillRect(ToQRect(Rect), QBrush(ToQColor(FBrush->Color()), HatchOf(FBrush->Style())));
    Changed();
}

// The frame is one pixel wide and uses the brush, not the pen. The rows are drawn first and the
// columns only between them, so no pixel is painted twice. A rectangle one row high gets just its
// top row.
void TCanvas::FrameRect(const TRect& Rect)
{
    if (FBrush->Style() == bsClear || IsRectEmpty(Rect))
        return;
    Changing();
    if (QPainter* painter = Begin()) {
        const TRect r = Limited(Rect);
        const QBrush brush(ToQColor(FBrush->Color()), HatchOf(FBrush->Style()));
        const int32_t w = r.Width();
        const int32_t h = r.Height();
        painter->fillRect(QRect(r.Left, r.Top, w, 1), brush);
        if (h > 1)
            painter->fillRect(QRect(r.Left, r.Bottom - 1, w, 1), brush);
        if (h > 2) {
            painter->fillRect(QRect(r.Left, r.Top + 1, 1, h - 2), brush);
            if (w > 1)
                painter->fillRect(QRect(r.Right - 1, r.Top + 1, 1, h - 2), brush);
        }
    }
    Changed();
}

// Pixels whose X + Y is even make a checkerboard. For example, (0,0) is drawn and (1,0) is
// skipped. XOR with white inverts them, so drawing the same rectangle twice restores the surface.
// Each side is capped at MaxWalkedLine pixels. A non-raster engine draws black dots instead.
void TCanvas::DrawFocusRect(const TRect& Rectangle)
{
    if (IsRectEmpty(Rectangle))
        return;
    Changing();
    if (QPainter* painter = Begin()) {
        const TRect rect = Limited(Rectangle);
        // Every other pixel of the frame, inverted.
        std::vector<QPoint> pixels;
        auto add = [&](int32_t X, int32_t Y) {
            if (((X + Y) & 1) == 0)
                pixels.emplace_back(X, Y);
        };
        const int32_t right = std::min(rect.Right, rect.Left + MaxWalkedLine);
        const int32_t bottom = std::min(rect.Bottom, rect.Top + MaxWalkedLine);
        for (int32_t x = rect.Left; x < right; ++x) {
            add(x, rect.Top);
            if (bottom - 1 > rect.Top)
                add(x, bottom - 1);
        }
        for (int32_t y = rect.Top + 1; y < bottom - 1; ++y) {
            add(rect.Left, y);
            if (right - 1 > rect.Left)
                add(right - 1, y);
        }
        if (IsRaster(*painter)) {
            painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter->setPen(QPen(Qt::white, 0));
        } else {
            painter->setPen(QPen(Qt::black, 0));
        }
        painter->drawPoints(pixels.data(), static_cast<int>(pixels.size()));
    }
    Changed();
}

void TCanvas::DrawEdge(TRect& Rect, uint32_t Edge, uint32_t Flags)
{
    const TColor light = clBtnHighlight, face = clBtnFace, shadow = clBtnShadow, dark = cl3DDkShadow,
                 light3d = cl3DLight;
    TRect r = Rect;
    // One line of the edge on each asked side: top and left in one colour, bottom and right in the other.
    auto line = [&](TColor TopLeft, TColor BottomRight) {
        if (IsRectEmpty(r))
            return;
        TColor saved = FBrush->Color();
        TBrushStyle savedStyle = FBrush->Style();
        FBrush->SetColor(TopLeft);
        if (Flags & BF_TOP)
            FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1});
        if (Flags & BF_LEFT)
            FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1});
        FBrush->SetColor(BottomRight);
        if (Flags & BF_BOTTOM)
            FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
        if (Flags & BF_RIGHT)
            FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
        FBrush->SetColor(saved);
        FBrush->SetStyle(savedStyle);
        if (Flags & BF_LEFT)
            ++r.Left;
        if (Flags & BF_TOP)
            ++r.Top;
        if (Flags & BF_RIGHT)
            --r.Right;
        if (Flags & BF_BOTTOM)
            --r.Bottom;
    };
    // In 3D mode, an outer or inner part with both its raised and sunken bits set matches neither
    // branch and is not drawn; flat and mono modes draw for any bit.
    const uint32_t outer = Edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const uint32_t inner = Edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    if (Flags & BF_MONO) {
        if (outer)
            line(clWindowFrame, clWindowFrame);
        if (inner)
            line(clWindow, clWindow);
    } else if (Flags & BF_FLAT) {
        if (outer)
            line(shadow, shadow);
        if (inner)
            line(face, face);
    } else {
        if (outer == BDR_RAISEDOUTER)
            line(light3d, dark);
        else if (outer == BDR_SUNKENOUTER)
            line(shadow, light);
        if (inner == BDR_RAISEDINNER)
            line(light, shadow);
        else if (inner == BDR_SUNKENINNER)
            line(dark, light3d);
    }
    // The middle fill covers what is left inside the drawn rings.
    if (Flags & BF_MIDDLE) {
        TColor saved = FBrush->Color();
        TBrushStyle savedStyle = FBrush->Style();
        FBrush->SetColor(face);
        FillRect(r);
        FBrush->SetColor(saved);
        FBrush->SetStyle(savedStyle);
    }
    // For example, both raised bits with all four sides on {0, 0, 10, 10} leave {2, 2, 8, 8}.
    if (Flags & BF_ADJUST)
        Rect = r;
}

// Reads from the attached image, or from a borrowed painter's device when that device is a QImage.
// Any other device, or a point outside the image, gives clNone.
TColor TCanvas::Pixel(int32_t X, int32_t Y)
{
    const QImage* image = FImage;
    if (!image && FPainter && FPainter->device() && FPainter->device()->devType() == QInternal::Image)
        image = static_cast<const QImage*>(FPainter->device());
    if (!image || !image->valid(X, Y))
        return clNone;
    const QRgb pixel = image->pixel(X, Y);
    return RGB(static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
               static_cast<uint8_t>(qBlue(pixel)));
}

// Begin has reset the composition, so the pixel is written plainly within the current clip.
void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color)
{
    Changing();
    if (QPainter* painter = Begin())
        painter->fillRect(QRect(X, Y, 1, 1), ToQColor(Color));
    Changed();
}

// ----- Pictures -----

void TCanvas::Draw(int32_t X, int32_t Y, const TGraphic& Graphic)
{
    // The destination takes the graphic's own size. An empty graphic sends no notifications. The
    // outer Changing and Changed pair brackets whatever the graphic draws through this canvas.
    if (Graphic.Empty())
        return;
    Changing();
    Graphic.Draw(*this, {X, Y, X + Graphic.Width(), Y + Graphic.Height()});
    Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, const TGraphic& Graphic)
{
    if (Graphic.Empty())
        return;
    Changing();
    Graphic.Draw(*this, Rect);
    Changed();
}

// The source rectangle is scaled into Dest.
void TCanvas::DrawImage(const TRect& Dest, const QImage& Image, const TRect& Source)
{
    if (Image.isNull() || IsRectEmpty(Dest))
        return;
    Changing();
    if (QPainter* painter = Begin()) {
        bool fill = false;
        QColor fillColor;
        QPainter::CompositionMode mode =
            CopyComposition(FCopyMode, fill, fillColor, ToQColor(FBrush->Color()));
        // This relies on QPainter's enum order, in which every raster operation comes at or after
        // RasterOp_SourceOrDestination. On a non-raster engine those modes become a plain draw.
        if (mode >= QPainter::RasterOp_SourceOrDestination && !IsRaster(*painter))
            mode = QPainter::CompositionMode_SourceOver;
        painter->setCompositionMode(mode);
        if (fill) {
            // An invalid fill colour marks inversion; RasterOp_NotDestination ignores the source,
            // so white only gives fillRect a colour.
            painter->fillRect(ToQRect(Dest), fillColor.isValid() ? fillColor : QColor(Qt::white));
        } else {
            painter->drawImage(ToQRect(Dest), Image, ToQRect(Source));
        }
    }
    Changed();
}

// Only a source canvas backed by an image can be read; otherwise nothing is drawn and no
// notifications are sent.
void TCanvas::CopyRect(const TRect& Dest, TCanvas& Canvas, const TRect& Source)
{
    const QImage* image = Canvas.FImage;
    if (!image && Canvas.FPainter && Canvas.FPainter->device() &&
        Canvas.FPainter->device()->devType() == QInternal::Image)
        image = static_cast<const QImage*>(Canvas.FPainter->device());
    if (!image)
        return;
    // A copy first: the source may be the very image being painted on.
    const TRect src = Normalized(Source.Left, Source.Top, Source.Right, Source.Bottom);
    // The source is normalised, so its corners may come in either order.
    const QImage part = image->copy(ToQRect(src));
    DrawImage(Dest, part, {0, 0, src.Width(), src.Height()});
}

// ----- Text -----

std::u16string TCanvas::ToUnicode(std::string_view Text) const
{
    // Code page 0 maps each byte to the code point of the same value, so byte 0xE9 becomes U+00E9.
    const uint32_t codePage = CharsetToCodePage(FFont->Charset());
    if (codePage == 0) {
        std::u16string result(Text.size(), u'\0');
        for (size_t i = 0; i < Text.size(); ++i)
            result[i] = static_cast<unsigned char>(Text[i]);
        return result;
    }
    return CodePageToUnicode(Text, codePage);
}

const TFontFace& TCanvas::Face()
{
    // The face is realised again when the font's change count or the global text metrics
    // generation changes. A reference returned earlier is then replaced.
    if (!FFace || FFaceFontVersion != FFont->ChangeCount() || FFaceGeneration != TextMetricsGeneration()) {
        FFace = RealizeFont(FFont->LogFont());
        FFaceFontVersion = FFont->ChangeCount();
        FFaceGeneration = TextMetricsGeneration();
    }
    return *FFace;
}

// Advances of the characters as drawn (dx or the font's, plus the character extra); returns the sum.
int32_t TCanvas::MeasureRun(std::u16string_view Text, const int32_t* Dx, std::vector<int32_t>& Advances)
{
    // A non-null Dx must hold one advance per UTF-16 unit. The character extra is added to each
    // unit except the low half of a surrogate pair, so a pair gets it once. For example, advances
    // 7 and 8 with an extra of 2 give 9 and 10, and a sum of 19. The sum is clamped to 32 bits.
    Advances.resize(Text.size());
    if (Text.empty())
        return 0;
    if (Dx)
        std::copy(Dx, Dx + Text.size(), Advances.begin());
    else
        Face().Advances(Text, Advances.data());
    int64_t total = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        const bool secondHalf = i > 0 && (Text[i] & 0xFC00) == 0xDC00 && (Text[i - 1] & 0xFC00) == 0xD800;
        if (!secondHalf)
            Advances[i] = Limited(int64_t{Advances[i]} + FCharacterExtra);
        total += Advances[i];
    }
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

TSize TCanvas::GetTextExtentPoint32(std::u16string_view Text)
{
    // FAdvances is a reused scratch buffer; the width includes the character extra.
    const int32_t width = MeasureRun(Text, nullptr, FAdvances);
    return {width, Face().Metrics().tmHeight};
}

TSize TCanvas::GetTextExtentPoint32(std::string_view Text)
{
    return GetTextExtentPoint32(ToUnicode(Text));
}

TSize TCanvas::TextExtent(std::string_view Text)
{
    return GetTextExtentPoint32(Text);
}

TSize TCanvas::TextExtent(std::u16string_view Text)
{
    return GetTextExtentPoint32(Text);
}

// Fit counts the leading units whose running width stays within MaxExtent, and stops at the first
// one that overflows. Dx gets running widths. For example, advances 5, 6 and 7 with a limit of 12
// give Dx {5, 11, 18} and a fit of 2.
TSize TCanvas::GetTextExtentExPoint(std::u16string_view Text, int32_t MaxExtent, int32_t* Fit,
                                    std::vector<int32_t>* Dx)
{
    const int32_t width = MeasureRun(Text, nullptr, FAdvances);
    if (Dx)
        Dx->resize(Text.size());
    int32_t fitted = 0;
    int64_t running = 0;
    bool fits = true;
    for (size_t i = 0; i < Text.size(); ++i) {
        running += FAdvances[i];
        if (Dx)
            (*Dx)[i] = static_cast<int32_t>(std::clamp<int64_t>(running, INT32_MIN, INT32_MAX));
        if (fits && running <= MaxExtent)
            fitted = static_cast<int32_t>(i + 1);
        else
            fits = false;
    }
    if (Fit)
        *Fit = fitted;
    return {width, Face().Metrics().tmHeight};
}

// Maps the results for UTF-16 units back to bytes. With bytes per character {2, 1} and partial
// widths {10, 16}, Dx becomes {10, 10, 16}, and a fit of one character becomes 2 bytes. Bytes past
// the mapped units keep the total width.
TSize TCanvas::GetTextExtentExPoint(std::string_view Text, int32_t MaxExtent, int32_t* Fit,
                                    std::vector<int32_t>* Dx)
{
    const std::u16string wide = ToUnicode(Text);
    std::vector<int32_t> partial;
    int32_t fitted = 0;
    const TSize size = GetTextExtentExPoint(wide, MaxExtent, &fitted, &partial);
    const std::vector<int32_t> bytes = BytesPerCharacter(Text, wide, CharsetToCodePage(FFont->Charset()));
    if (Fit) {
        int32_t count = 0;
        for (int32_t i = 0; i < fitted && static_cast<size_t>(i) < bytes.size(); ++i)
            count += bytes[static_cast<size_t>(i)];
        *Fit = std::min<int32_t>(count, static_cast<int32_t>(Text.size()));
    }
    if (Dx) {
        Dx->assign(Text.size(), size.cx);
        size_t at = 0;
        for (size_t i = 0; i < wide.size() && at < Text.size(); ++i)
            for (int32_t b = 0; b < bytes[i] && at < Text.size(); ++b)
                (*Dx)[at++] = partial[i];
    }
    return size;
}

// Always succeeds, because the metrics come from the cached face.
bool TCanvas::GetTextMetrics(TTextMetric& Metrics)
{
    Metrics = Face().Metrics();
    return true;
}

bool TCanvas::GetOutlineTextMetrics(TOutlineTextMetric& Metrics)
{
    Metrics = Face().OutlineMetrics();
    return true;
}

// RTL reading comes from the text alignment. Each unit that ResolveBidi marks as right-to-left
// gets the Hebrew class; every other unit gets the Latin class.
bool TCanvas::GetCharacterPlacement(std::u16string_view Text, TCharacterPlacement& Placement)
{
    Placement.Width = MeasureRun(Text, nullptr, FAdvances);
    Placement.Height = Face().Metrics().tmHeight;
    Placement.Dx = FAdvances;
    std::vector<uint8_t> rightToLeft;
    ResolveBidi(Text, (FTextAlign & TA_RTLREADING) != 0, Placement.Order, rightToLeft);
    Placement.Class.resize(Text.size());
    for (size_t i = 0; i < Text.size(); ++i)
        Placement.Class[i] = rightToLeft[i] ? GCPCLASS_HEBREW : GCPCLASS_LATIN;
    return true;
}

bool TCanvas::GetCharacterPlacement(std::string_view Text, TCharacterPlacement& Placement)
{
    return GetCharacterPlacement(ToUnicode(Text), Placement);
}

// Returns the previous value, so a caller can put it back.
int32_t TCanvas::SetTextCharacterExtra(int32_t Extra)
{
    const int32_t previous = FCharacterExtra;
    FCharacterExtra = Extra;
    return previous;
}

uint32_t TCanvas::SetTextAlign(uint32_t Align)
{
    const uint32_t previous = FTextAlign;
    FTextAlign = Align;
    return previous;
}

// The reference point is limited before alignment, and the aligned left edge is limited again
// after the width is subtracted.
void TCanvas::DrawTextRun(QPainter& Painter, std::u16string_view Text, int32_t X, int32_t Y, uint32_t Options,
                          const TRect* Rect, const int32_t* Dx)
{
    const TFontFace& face = Face();
    const TTextMetric& tm = face.Metrics();
    std::vector<int32_t> advances;
    const int32_t width = MeasureRun(Text, Dx, advances);

    X = Limited(X);
    Y = Limited(Y);
    int32_t left = X;
    // Masking with TA_CENTER picks out the horizontal alignment bits. For example, X = 100 with a
    // width of 40 gives left = 80 when centred and 60 when right-aligned.
    switch (FTextAlign & TA_CENTER) {
    case TA_RIGHT:
        left = Limited(int64_t{X} - width);
        break;
    case TA_CENTER:
        left = Limited(int64_t{X} - width / 2);
        break;
    default:
        break;
    }
    // Top alignment is the default, which puts the baseline one ascent below Y.
    int32_t baseline = Y + tm.tmAscent;
    switch (FTextAlign & TA_BASELINE) {
    case TA_BASELINE:
        baseline = Y;
        break;
    case TA_BOTTOM:
        baseline = Y - tm.tmDescent;
        break;
    default:
        break;
    }

    Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Saved after the composition reset, so that the clip and rotation set below are undone by the
    // restore at the end.
    Painter.save();
    if ((Options & ETO_CLIPPED) && Rect)
        Painter.setClipRect(ToQRect(*Rect), Painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const QColor back = ToQColor(FBrush->Color());
    // The ETO_OPAQUE rectangle is filled before the rotation, so it stays axis-aligned.
    if ((Options & ETO_OPAQUE) && Rect && !IsRectEmpty(*Rect))
        Painter.fillRect(ToQRect(*Rect), back);
    // Escapement turns the whole line, its background included, around the reference point.
    if (const int32_t escapement = FFont->Escapement(); escapement % 3600 != 0) {
        Painter.translate(X, Y);
        // Escapement is in tenths of a degree. It is negated because Qt rotates clockwise with y
        // pointing down, so 900 turns the line to run upward.
        Painter.rotate(-(escapement % 3600) / 10.0);
        Painter.translate(-X, -Y);
    }
    // A solid brush acts as an opaque background: the cell from ascent to descent behind the run
    // is filled in the brush colour.
    if (FBrush->Style() == bsSolid && width > 0)
        Painter.fillRect(
            ToQRect({left, baseline - tm.tmAscent, Limited(int64_t{left} + width), baseline + tm.tmDescent}),
            back);

    if (!Text.empty()) {
        // Logical characters placed in visual order from the left edge.
        std::vector<int32_t> positions(Text.size());
        const bool rtl = (Options & ETO_RTLREADING) || (FTextAlign & TA_RTLREADING);
        // order maps each logical index to its visual slot, and logicalAt reverses that mapping.
        // For example, order {2, 1, 0} puts unit 2 leftmost, then 1, then 0. Each unit keeps its
        // own logical advance.
        if (rtl || HasRightToLeft(Text)) {
            std::vector<int32_t> order;
            std::vector<uint8_t> rightToLeft;
            ResolveBidi(Text, rtl, order, rightToLeft);
            std::vector<int32_t> logicalAt(Text.size());
            for (size_t i = 0; i < Text.size(); ++i)
                logicalAt[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
            int64_t at = left;
            for (int32_t logical : logicalAt) {
                positions[static_cast<size_t>(logical)] = Limited(at);
                at += advances[static_cast<size_t>(logical)];
            }
        } else {
            int64_t at = left;
            for (size_t i = 0; i < Text.size(); ++i) {
                positions[i] = Limited(at);
                at += advances[i];
            }
        }
        Painter.setPen(QPen(ToQColor(FFont->Color()), 0));
        face.DrawGlyphs(Painter, Text, positions.data(), baseline);
    }
    Painter.restore();
}

// In update-position mode the pen position is the reference point, and it then moves by the run's
// width: left for right alignment, right for any other. The run is measured again for this, and
// the call always returns true.
bool TCanvas::ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, std::u16string_view Text,
                         const int32_t* Dx)
{
    Changing();
    if (FTextAlign & TA_UPDATECP) {
        X = FPenPos.X;
        Y = FPenPos.Y;
    }
    if (QPainter* painter = Begin())
        DrawTextRun(*painter, Text, X, Y, Options, Rect, Dx);
    if (FTextAlign & TA_UPDATECP) {
        std::vector<int32_t> advances;
        const int32_t width = MeasureRun(Text, Dx, advances);
        FPenPos.X =
            Limited(int64_t{FPenPos.X} + ((FTextAlign & TA_CENTER) == TA_RIGHT ? -int64_t{width} : width));
    }
    Changed();
    return true;
}

bool TCanvas::ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, std::string_view Text,
                         const int32_t* Dx)
{
    const std::u16string wide = ToUnicode(Text);
    // Without Dx, or when each byte became one unit, Dx can be passed through unchanged.
    if (!Dx || wide.size() == Text.size())
        return ExtTextOut(X, Y, Options, Rect, std::u16string_view(wide), Dx);
    // Advances are given per byte: a character of several bytes advances by their sum.
    const std::vector<int32_t> bytes = BytesPerCharacter(Text, wide, CharsetToCodePage(FFont->Charset()));
    // For example, bytes {2, 1} with Dx {4, 5, 6} give per-character advances {9, 6}.
    std::vector<int32_t> perChar(wide.size(), 0);
    size_t at = 0;
    for (size_t i = 0; i < wide.size(); ++i)
        for (int32_t b = 0; b < bytes[i] && at < Text.size(); ++b)
            perChar[i] += Dx[at++];
    return ExtTextOut(X, Y, Options, Rect, std::u16string_view(wide), perChar.data());
}

void TCanvas::TextOut(int32_t X, int32_t Y, std::u16string_view Text)
{
    // The canvas's text flags are used as the options, with no rectangle.
    ExtTextOut(X, Y, FTextFlags, nullptr, Text, nullptr);
    // In update-position mode ExtTextOut has already moved the position; otherwise it goes to the
    // end of the text, at X plus its width, on row Y.
    if (!(FTextAlign & TA_UPDATECP))
        FPenPos = {Limited(int64_t{X} + TextWidth(Text)), Y};
}

void TCanvas::TextOut(int32_t X, int32_t Y, std::string_view Text)
{
    TextOut(X, Y, std::u16string_view(ToUnicode(Text)));
}

void TCanvas::TextRect(const TRect& Rect, int32_t X, int32_t Y, std::u16string_view Text)
{
    // Always clips to Rect. A brush that is not clear also fills Rect with the brush colour as a
    // solid fill, whatever its hatch.
    uint32_t options = ETO_CLIPPED | FTextFlags;
    if (FBrush->Style() != bsClear)
        options |= ETO_OPAQUE;
    ExtTextOut(X, Y, options, &Rect, Text, nullptr);
}

void TCanvas::TextRect(const TRect& Rect, int32_t X, int32_t Y, std::string_view Text)
{
    TextRect(Rect, X, Y, std::u16string_view(ToUnicode(Text)));
}

// ----- DrawText -----

namespace {

// One output line of DrawText, after prefixes and tabs have been handled.
struct TTextLine {
    std::u16string Text;
    std::vector<int32_t> Underlined; // indexes of mnemonic characters
};

// Removes the '&' prefixes: "&&" stands for '&', "&x" underlines x, a last lone '&' is dropped.
void StripPrefixes(std::u16string_view Text, std::u16string& Out, std::vector<int32_t>& Underlined)
{
    Out.clear();
    Underlined.clear();
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'&') {
            Out += Text[i];
            continue;
        }
        if (i + 1 >= Text.size())
            break;
        ++i;
        if (Text[i] != u'&')
            Underlined.push_back(static_cast<int32_t>(Out.size()));
        Out += Text[i];
    }
}

} // namespace

int32_t TCanvas::DrawTextImpl(std::u16string_view Source, TRect& Rect, uint32_t Format)
{
    const TTextMetric tm = Face().Metrics();
    const TRect box = Limited(Rect);
    // External leading is added to each line only when DT_EXTERNALLEADING asks for it.
    const int32_t lineHeight = tm.tmHeight + ((Format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const bool single = (Format & DT_SINGLELINE) != 0;

    // Empty text draws nothing and sends no notifications. DT_CALCRECT gives zero width, and one
    // line of height only in single-line mode. The result is one line height either way.
    if (Source.empty()) {
        if (Format & DT_CALCRECT) {
            Rect.Right = box.Left;
            Rect.Bottom = box.Top + (single ? lineHeight : 0);
        }
        return lineHeight;
    }

    std::u16string text;
    std::vector<int32_t> mnemonics;
    if (Format & DT_NOPREFIX)
        text.assign(Source);
    else
        StripPrefixes(Source, text, mnemonics);

    // Tab stops are every 8 average character widths, measured in pixels from the start of the
    // current line. Spaces are added until the next stop is reached or passed. For example, with
    // stops of 56, 30 pixels used and a 4-pixel space, 7 spaces are added. Mnemonic indexes move
    // with the expanded text.
    if (Format & DT_EXPANDTABS) {
        const int32_t tabWidth = std::max(1, 8 * tm.tmAveCharWidth);
        std::u16string expanded;
        std::vector<int32_t> moved;
        int32_t lineStart = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            for (int32_t m : mnemonics)
                if (m == static_cast<int32_t>(i))
                    moved.push_back(static_cast<int32_t>(expanded.size()));
            if (c == u'\r' || c == u'\n') {
                expanded += c;
                lineStart = static_cast<int32_t>(expanded.size());
                continue;
            }
            if (c != u'\t') {
                expanded += c;
                continue;
            }
            // Spaces up to the next tab stop, measured in pixels.
            const int32_t used =
                TextWidth(std::u16string_view(expanded).substr(static_cast<size_t>(lineStart)));
            const int32_t target = (used / tabWidth + 1) * tabWidth;
            const int32_t space = std::max(1, TextWidth(u" "));
            for (int32_t w = used; w < target; w += space)
                expanded += u' ';
        }
        text = std::move(expanded);
        mnemonics = std::move(moved);
    }

    // Lines: hard breaks unless single-line, then word breaks within the width.
    std::vector<TTextLine> lines;
    std::vector<std::pair<size_t, size_t>> spans; // start, length in text
    // Single-line text stays whole, including any CR or LF characters in it.
    if (single) {
        spans.emplace_back(0, text.size());
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            // CR, LF and CR LF each end a line, and a break at the end of the text leaves an empty
            // last line.
            if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
                spans.emplace_back(start, i - start);
                if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            }
        }
    }
    const int32_t available = box.Width();
    for (const auto& [start, length] : spans) {
        std::vector<std::pair<size_t, size_t>> pieces;
        // GetTextExtentExPoint gives how many units fit within the width; the break then falls
        // back to a blank. For example, "aaa bbb" with 5 units fitting breaks at the blank at
        // index 3, which gives "aaa" and "bbb". Blanks at the end of a piece are trimmed, and
        // blanks at the start of the next piece are skipped.
        if ((Format & DT_WORDBREAK) && !single) {
            std::vector<int32_t> partial;
            size_t at = start;
            const size_t end = start + length;
            do {
                int32_t fit = 0;
                GetTextExtentExPoint(std::u16string_view(text).substr(at, end - at), available, &fit,
                                     &partial);
                size_t cut = end;
                if (at + static_cast<size_t>(fit) < end) {
                    // Break after the last blank that fits; a word wider than the line stays whole.
                    size_t blank = at + static_cast<size_t>(fit);
                    while (blank > at && text[blank] != u' ')
                        --blank;
                    if (text[blank] == u' ' && blank > at) {
                        cut = blank;
                    } else {
                        // No blank fits, so the line runs on to the word's end and overflows the
                        // width.
                        cut = at;
                        while (cut < end && text[cut] != u' ')
                            ++cut;
                    }
                }
                size_t pieceEnd = cut;
                while (pieceEnd > at && text[pieceEnd - 1] == u' ')
                    --pieceEnd;
                pieces.emplace_back(at, pieceEnd - at);
                at = cut;
                while (at < end && text[at] == u' ')
                    ++at;
            } while (at < end);
        } else {
            pieces.emplace_back(start, length);
        }
        for (const auto& [pieceStart, pieceLength] : pieces) {
            TTextLine line;
            line.Text = text.substr(pieceStart, pieceLength);
            // Mnemonics are renumbered within their line; one that falls on a trimmed blank is
            // left out.
            for (int32_t m : mnemonics)
                if (m >= static_cast<int32_t>(pieceStart) &&
                    m < static_cast<int32_t>(pieceStart + pieceLength))
                    line.Underlined.push_back(m - static_cast<int32_t>(pieceStart));
            lines.push_back(std::move(line));
        }
    }

    const int32_t total = Limited(int64_t{lineHeight} * static_cast<int64_t>(lines.size()));
    int32_t top = box.Top;
    // Only single-line text is centred or bottom-aligned vertically. For example, a 30-pixel box
    // with 16-pixel lines starts 7 pixels down.
    if (single && (Format & DT_VCENTER))
        top = box.Top + (box.Height() - lineHeight) / 2;
    else if (single && (Format & DT_BOTTOM))
        top = box.Bottom - lineHeight;

    // Only measures: Right and Bottom are set from the box's left and top edges, nothing is drawn,
    // and the total height is returned.
    if (Format & DT_CALCRECT) {
        int32_t widest = 0;
        for (const TTextLine& line : lines)
            widest = std::max(widest, TextWidth(line.Text));
        Rect.Right = Limited(int64_t{box.Left} + widest);
        Rect.Bottom = Limited(int64_t{box.Top} + total);
        return total;
    }

    Changing();
    if (QPainter* painter = Begin()) {
        const uint32_t savedAlign = FTextAlign;
        // Swapped out for the loop so that each line is drawn from its top-left corner,
        // right-to-left only if asked, and restored afterwards.
        FTextAlign = (Format & DT_RTLREADING) ? TA_RTLREADING : 0;
        // Without ETO_OPAQUE, a background is filled only when the brush is solid, and then only
        // behind each run.
        const uint32_t options = (Format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
        int32_t y = top;
        for (const TTextLine& line : lines) {
            std::vector<int32_t> advances;
            const int32_t width = MeasureRun(line.Text, nullptr, advances);
            int32_t x = box.Left;
            if (Format & DT_CENTER)
                x = box.Left + (box.Width() - width) / 2;
            else if (Format & DT_RIGHT)
                x = box.Right - width;
            DrawTextRun(*painter, line.Text, x, y, options, &box, nullptr);
            if (!line.Underlined.empty()) {
                const TOutlineTextMetric& otm = Face().OutlineMetrics();
                painter->save();
                if (!(Format & DT_NOCLIP))
                    painter->setClipRect(ToQRect(box), Qt::IntersectClip);
                for (int32_t index : line.Underlined) {
                    // The underline starts after the advances of the mnemonic's preceding units.
                    // Its width leaves out the character extra, and its offset and thickness come
                    // from the outline metrics.
                    int32_t at = x;
                    for (int32_t i = 0; i < index; ++i)
                        at += advances[static_cast<size_t>(i)];
                    painter->fillRect(QRect(at, y + tm.tmAscent - otm.otmsUnderscorePosition,
                                            advances[static_cast<size_t>(index)] - FCharacterExtra,
                                            otm.otmsUnderscoreSize),
                                      ToQColor(FFont->Color()));
                }
                painter->restore();
            }
            y += lineHeight;
        }
        FTextAlign = savedAlign;
    }
    Changed();
    // In this case the result is the offset from the box's top plus one line. In the example above
    // that is 7 + 16 = 23.
    if (single && (Format & (DT_VCENTER | DT_BOTTOM)))
        return top - box.Top + lineHeight;
    return total;
}

int32_t TCanvas::DrawText(std::u16string_view Text, TRect& Rect, uint32_t Format)
{
    return DrawTextImpl(Text, Rect, Format);
}

int32_t TCanvas::DrawText(std::string_view Text, TRect& Rect, uint32_t Format)
{
    return DrawTextImpl(ToUnicode(Text), Rect, Format);
}

// ----- Free helpers -----

void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width)
{
    // Draws Width nested one-pixel frames and leaves the pen at width 1, coloured BottomColor.
    // Right and Bottom are made inclusive for the corners and made exclusive again at the end. For
    // example, {0, 0, 10, 10} with Width 2 ends as {2, 2, 8, 8}.
    Canvas.Pen().SetWidth(1);
    --Rect.Bottom;
    --Rect.Right;
    while (Width > 0) {
        --Width;
        TPoint topRight{Rect.Right, Rect.Top};
        TPoint bottomLeft{Rect.Left, Rect.Bottom};
        Canvas.Pen().SetColor(TopColor);
        // Polyline leaves out its last point, so the top-right pixel is left to the bottom-right
        // line.
        Canvas.Polyline({bottomLeft, Rect.TopLeft(), topRight});
        Canvas.Pen().SetColor(BottomColor);
        // One pixel further left, so the bottom line still covers the bottom-left corner even
        // though the end point is not drawn.
        --bottomLeft.X;
        Canvas.Polyline({topRight, Rect.BottomRight(), bottomLeft});
        InflateRect(Rect, -1, -1);
    }
    ++Rect.Bottom;
    ++Rect.Right;
}
