#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/object/Object.h"

class QImage;
class QPainter;
class QRegion;
class TGraphic;

// Raster operations of CopyRect and picture drawing.
using TCopyMode = int32_t;
inline constexpr TCopyMode cmBlackness = 0x00000042;
inline constexpr TCopyMode cmDstInvert = 0x00550009;
inline constexpr TCopyMode cmMergeCopy = 0x00C000CA;
inline constexpr TCopyMode cmMergePaint = 0x00BB0226;
inline constexpr TCopyMode cmNotSrcCopy = 0x00330008;
inline constexpr TCopyMode cmNotSrcErase = 0x001100A6;
inline constexpr TCopyMode cmPatCopy = 0x00F00021;
inline constexpr TCopyMode cmPatInvert = 0x005A0049;
inline constexpr TCopyMode cmPatPaint = 0x00FB0A09;
inline constexpr TCopyMode cmSrcAnd = 0x008800C6;
inline constexpr TCopyMode cmSrcCopy = 0x00CC0020;
inline constexpr TCopyMode cmSrcErase = 0x00440328;
inline constexpr TCopyMode cmSrcInvert = 0x00660046;
inline constexpr TCopyMode cmSrcPaint = 0x00EE0086;
inline constexpr TCopyMode cmWhiteness = 0x00FF0062;

// Text alignment (TextAlign): one horizontal and one vertical value, plus flags.
inline constexpr uint32_t TA_NOUPDATECP = 0;
inline constexpr uint32_t TA_UPDATECP = 1;
inline constexpr uint32_t TA_LEFT = 0;
inline constexpr uint32_t TA_RIGHT = 2;
inline constexpr uint32_t TA_CENTER = 6;
inline constexpr uint32_t TA_TOP = 0;
inline constexpr uint32_t TA_BOTTOM = 8;
inline constexpr uint32_t TA_BASELINE = 24;
inline constexpr uint32_t TA_RTLREADING = 256;

// ExtTextOut options (also TextFlags).
inline constexpr uint32_t ETO_OPAQUE = 2;
inline constexpr uint32_t ETO_CLIPPED = 4;
inline constexpr uint32_t ETO_RTLREADING = 0x80;

// DrawText formats.
inline constexpr uint32_t DT_TOP = 0;
inline constexpr uint32_t DT_LEFT = 0;
inline constexpr uint32_t DT_CENTER = 1;
inline constexpr uint32_t DT_RIGHT = 2;
inline constexpr uint32_t DT_VCENTER = 4;
inline constexpr uint32_t DT_BOTTOM = 8;
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_EXPANDTABS = 0x40;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_EXTERNALLEADING = 0x200;
inline constexpr uint32_t DT_CALCRECT = 0x400;
inline constexpr uint32_t DT_NOPREFIX = 0x800;
inline constexpr uint32_t DT_RTLREADING = 0x20000;

// DrawEdge edges and sides.
inline constexpr uint32_t BDR_RAISEDOUTER = 1;
inline constexpr uint32_t BDR_SUNKENOUTER = 2;
inline constexpr uint32_t BDR_RAISEDINNER = 4;
inline constexpr uint32_t BDR_SUNKENINNER = 8;
inline constexpr uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr uint32_t EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr uint32_t EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr uint32_t BF_LEFT = 1;
inline constexpr uint32_t BF_TOP = 2;
inline constexpr uint32_t BF_RIGHT = 4;
inline constexpr uint32_t BF_BOTTOM = 8;
inline constexpr uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr uint32_t BF_MIDDLE = 0x800;
inline constexpr uint32_t BF_ADJUST = 0x2000;
inline constexpr uint32_t BF_FLAT = 0x4000;
inline constexpr uint32_t BF_MONO = 0x8000;

// What a canvas knows of the surface it paints on (its device capabilities).
struct TDeviceInfo {
    int32_t Technology = DT_RASDISPLAY;
    int32_t PixelsPerInchX = 96;
    int32_t PixelsPerInchY = 96;
    TSize Size;            // the printable area in pixels
    TSize PhysicalSize;    // the whole page (equal to Size on screens and bitmaps)
    TPoint PhysicalOffset; // where the printable area starts on the page
    int32_t BitsPerPixel = 32;

    // A screen surface (window or bitmap) of that size at the screen's resolution.
    static TDeviceInfo Screen(TSize Size);
};

// The class library's canvas over QPainter, with the platform's drawing geometry: lines leave out
// their end point, rectangles exclude their right and bottom edge, inside-frame pens stay inside the
// figure, pen modes and copy modes are raster operations (so XOR drawing undoes itself on bitmaps),
// and text is measured and drawn through the current text-metrics backend so that what is drawn
// matches what was measured. 8-bit text is converted through the code page of the font's charset.
//
// A canvas paints on one of three kinds of surface:
// - an image (a bitmap's canvas): the canvas begins its own painter on the first drawing call and ends
//   it in Release(); whoever owns the image calls Release() before resizing, replacing or freeing it;
// - a window being painted or a printer page: a painter someone else has begun, attached for the
//   duration with AttachPainter and dropped with DetachPainter (the canvas never ends it);
// - nothing: the canvas then only measures, at the screen's resolution, and drawing calls do nothing.
class TCanvas : public TPersistent {
    QVX_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    explicit TCanvas(QImage* Image);
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Surfaces.
    void AttachImage(QImage* Image);
    void AttachPainter(QPainter* Painter, const TDeviceInfo& Device);
    void DetachPainter();
    // Ends the canvas's own painter on its image (the drawing state is kept for the next call).
    void Release();
    bool HandleAllocated() const;
    QImage* Image() const { return FImage; }
    // The active painter, begun when needed; null without a surface.
    QPainter* Painter();
    const TDeviceInfo& DeviceInfo() const { return FDevice; }
    int32_t GetDeviceCaps(int32_t Index) const;

    // The drawing objects. Changing them changes what the next call draws.
    TFont& Font() { return *FFont; }
    TPen& Pen() { return *FPen; }
    TBrush& Brush() { return *FBrush; }
    void SetFont(const TFont& Font);
    void SetPen(const TPen& Pen);
    void SetBrush(const TBrush& Brush);
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint Pos) { FPenPos = Pos; }
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode Mode) { FCopyMode = Mode; }
    // Extra ExtTextOut options of TextOut and TextRect (ETO_RTLREADING).
    uint32_t TextFlags() const { return FTextFlags; }
    void SetTextFlags(uint32_t Flags) { FTextFlags = Flags; }

    // Clipping: the clip box (the whole surface without a clip rectangle).
    TRect ClipRect() const;
    // Narrows the clip rectangle; returns false when nothing is left visible.
    bool IntersectClipRect(const TRect& Rect);
    // Sets (or with null removes) the clip rectangle.
    void SelectClipRect(const TRect* Rect);

    // Saves the whole drawing state (objects, pen position, modes, clip, alignment, character extra);
    // returns the new save level (1, 2, ...). RestoreDC(level) goes back to that save (-1: the last
    // one) and drops it and the later ones; false for a level that was not saved.
    int32_t SaveDC();
    bool RestoreDC(int32_t Level);

    // Lines: the end point is not drawn.
    void MoveTo(int32_t X, int32_t Y);
    void LineTo(int32_t X, int32_t Y);
    // A connected line through the points (the last point is not drawn).
    void Polyline(const std::vector<TPoint>& Points);
    // A closed figure filled with the brush and outlined with the pen.
    void Polygon(const std::vector<TPoint>& Points);

    // Figures in the rectangle (x1, y1)-(x2, y2), right and bottom exclusive, filled with the brush and
    // outlined with the pen. An inside-frame pen keeps a wide outline inside the rectangle.
    void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
    void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    // Brush only, no pen.
    void FillRect(const TRect& Rect);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect& Rect);
    // The dotted focus frame, drawn by inverting: drawing it twice removes it.
    void DrawFocusRect(const TRect& Rect);
    // The platform's 3-D edges; with BF_ADJUST rect shrinks to the space inside them.
    void DrawEdge(TRect& Rect, uint32_t Edge, uint32_t Flags);

    // Pixels of an image surface; reading elsewhere gives clNone.
    TColor Pixel(int32_t X, int32_t Y);
    void SetPixel(int32_t X, int32_t Y, TColor Color);

    // Pictures.
    void Draw(int32_t X, int32_t Y, const TGraphic& Graphic);
    void StretchDraw(const TRect& Rect, const TGraphic& Graphic);
    // Copies a part of another canvas's image (stretched to dest) with the copy mode.
    void CopyRect(const TRect& Dest, TCanvas& Canvas, const TRect& Source);
    // Draws a part of an image stretched to dest with the copy mode; cmSrcCopy blends by the image's
    // alpha (so transparent pixels of a picture leave the surface alone). For graphics' Draw.
    void DrawImage(const TRect& Dest, const QImage& Image, const TRect& Source);

    // Text. The 8-bit forms convert through the code page of the font's charset.
    // TextOut fills the text's cell with the brush unless the brush is clear, and moves the pen position
    // to the end of the text.
    void TextOut(int32_t X, int32_t Y, std::string_view Text);
    void TextOut(int32_t X, int32_t Y, std::u16string_view Text);
    // The text clipped to rect (which is filled first unless the brush is clear).
    void TextRect(const TRect& Rect, int32_t X, int32_t Y, std::string_view Text);
    void TextRect(const TRect& Rect, int32_t X, int32_t Y, std::u16string_view Text);
    TSize TextExtent(std::string_view Text);
    TSize TextExtent(std::u16string_view Text);
    int32_t TextWidth(std::string_view Text) { return TextExtent(Text).cx; }
    int32_t TextWidth(std::u16string_view Text) { return TextExtent(Text).cx; }
    int32_t TextHeight(std::string_view Text) { return TextExtent(Text).cy; }
    int32_t TextHeight(std::u16string_view Text) { return TextExtent(Text).cy; }

    // Text at (x, y) as the alignment says. dx (one advance per character; may be null) replaces the
    // font's advances and the character extra. ETO_OPAQUE fills rect with the brush colour first,
    // ETO_CLIPPED clips the text to rect; ETO_RTLREADING lays it out right to left.
    bool ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, std::string_view Text,
                    const int32_t* Dx);
    bool ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, std::u16string_view Text,
                    const int32_t* Dx);
    // Formatted text in rect; returns the height of the text. With DT_CALCRECT nothing is drawn and
    // rect's right and bottom are set to what the text needs.
    int32_t DrawText(std::string_view Text, TRect& Rect, uint32_t Format);
    int32_t DrawText(std::u16string_view Text, TRect& Rect, uint32_t Format);

    // Pixels added after every character by measuring and drawing; SetTextCharacterExtra returns the
    // previous value.
    int32_t TextCharacterExtra() const { return FCharacterExtra; }
    int32_t SetTextCharacterExtra(int32_t Extra);
    // TA_* flags; SetTextAlign returns the previous value.
    uint32_t TextAlign() const { return FTextAlign; }
    uint32_t SetTextAlign(uint32_t Align);

    // Measuring with the selected font (width = sum of advances + characters x character extra;
    // height = the font's height, also for empty text).
    bool GetTextMetrics(TTextMetric& Metrics);
    bool GetOutlineTextMetrics(TOutlineTextMetric& Metrics);
    TSize GetTextExtentPoint32(std::string_view Text);
    TSize GetTextExtentPoint32(std::u16string_view Text);
    // The extent of the whole text, how many characters fit into maxExtent (when fit is given) and the
    // extent of every prefix (dx[i] = extent of characters 0..i; resized to the text's length).
    // The 8-bit form counts bytes.
    TSize GetTextExtentExPoint(std::string_view Text, int32_t MaxExtent, int32_t* Fit,
                               std::vector<int32_t>* Dx);
    TSize GetTextExtentExPoint(std::u16string_view Text, int32_t MaxExtent, int32_t* Fit,
                               std::vector<int32_t>* Dx);
    // The visual order, advances and directions of the characters; the paragraph runs right to left
    // when the text alignment has TA_RTLREADING. False only for a failure of the backend.
    bool GetCharacterPlacement(std::string_view Text, TCharacterPlacement& Placement);
    bool GetCharacterPlacement(std::u16string_view Text, TCharacterPlacement& Placement);

    // Fired around every drawing call (a bitmap marks itself modified).
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

private:
    struct TState;
    std::u16string ToUnicode(std::string_view Text) const;
    const TFontFace& Face();
    void Changing();
    void Changed();
    // The painter with the canvas's clip applied; null when there is nothing to paint on.
    QPainter* Begin();
    TRect SurfaceRect() const;
    int32_t MeasureRun(std::u16string_view Text, const int32_t* Dx, std::vector<int32_t>& Advances);
    void DrawTextRun(QPainter& Painter, std::u16string_view Text, int32_t X, int32_t Y, uint32_t Options,
                     const TRect* Rect, const int32_t* Dx);
    int32_t DrawTextImpl(std::u16string_view Text, TRect& Rect, uint32_t Format);
    void StrokeSegments(QPainter& Painter, const std::vector<TPoint>& Points, bool Closed);
    void FillShape(QPainter& Painter, const TRect& Rect);

    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos;
    TCopyMode FCopyMode = cmSrcCopy;
    uint32_t FTextFlags = 0;
    uint32_t FTextAlign = 0;
    int32_t FCharacterExtra = 0;
    bool FHasClip = false;
    TRect FClip;
    std::vector<TState> FSaved;

    QImage* FImage = nullptr;
    std::unique_ptr<QPainter> FOwnPainter;
    QPainter* FPainter = nullptr;
    std::unique_ptr<QRegion> FBaseClip; // what the owner of an attached painter had clipped to
    TDeviceInfo FDevice;

    std::shared_ptr<const TFontFace> FFace;
    uint32_t FFaceFontVersion = 0;
    uint32_t FFaceGeneration = 0;
    std::vector<int32_t> FAdvances;
};

// The class library's 3-D frame: width lines of topColor on the top and left and bottomColor on the
// bottom and right; rect shrinks by width on every side.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width);
