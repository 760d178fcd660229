/*
 * Keeps a list of equally sized ARGB32 images whose alpha marks their transparent parts, and draws
 * them in several styles. Add and AddMasked turn a bitmap plus a mask bitmap or key colour into
 * alpha, then AddStrip cuts it into list-sized squares and appends them; AddImage takes one
 * picture with its own alpha. Drawing goes through Rendered, which styles a fresh copy by image
 * type, enabled state and drawing style, and DrawImageOnCanvas places it in a cell of the list's
 * size at X, Y. Each setter or edit that changes something fires Change, and so OnChange.
 */
#include "platform/graphics/ImageList.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <QPainter>

namespace {

QRgb ToRgb(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Blends each colour channel linearly and keeps the pixel's alpha. Example: red 200 mixed with red
// 0 at 50 % gives (200 * 50 + 0 * 50) / 100 = 100.
QRgb Mix(QRgb Pixel, QRgb Color, int ColorPercent)
{
    const auto part = [&](int A, int B) { return (A * (100 - ColorPercent) + B * ColorPercent) / 100; };
    return qRgba(part(qRed(Pixel), qRed(Color)), part(qGreen(Pixel), qGreen(Color)),
                 part(qBlue(Pixel), qBlue(Color)), qAlpha(Pixel));
}

} // namespace

// Keeps the default 16 x 16 size without calling SetSize, so nothing is fired.
TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int32_t Width, int32_t Height) : TComponent(AOwner)
{
    SetSize(Width, Height);
}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::DeclareProperties(TProperties<TCustomImageList>& P)
{
    P.Integer("BlendColor", &TCustomImageList::BlendColor, &TCustomImageList::SetBlendColor)
        .Type("TColor")
        .Default(clNone);
    P.Integer("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor)
        .Type("TColor")
        .Default(clNone);
    P.Enumeration("DrawingStyle", &TCustomImageList::DrawingStyle, &TCustomImageList::SetDrawingStyle,
                  DrawingStyleNames)
        .Default(dsNormal);
    P.Integer("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
    P.Enumeration("ImageType", &TCustomImageList::ImageType, &TCustomImageList::SetImageType, ImageTypeNames)
        .Default(itImage);
    P.Integer("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
}

void TCustomImageList::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomImageList::SetWidth(int32_t Value)
{
    SetSize(Value, FHeight);
}

void TCustomImageList::SetHeight(int32_t Value)
{
    SetSize(FWidth, Value);
}

void TCustomImageList::SetSize(int32_t AWidth, int32_t AHeight)
{
    if (AWidth < 1 || AHeight < 1 || AWidth > GraphicLimits::MaxDimension ||
        AHeight > GraphicLimits::MaxDimension)
        throw EInvalidOperation(ResourceStrings::SInvalidImageSize);
    // Setting the current size again keeps the images and fires nothing.
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    FWidth = AWidth;
    FHeight = AHeight;
    // The stored squares were cut to the old size, so they are dropped rather than rescaled.
    FImages.clear();
    Change();
}

void TCustomImageList::SetBkColor(TColor Value)
{
    if (Value == FBkColor)
        return;
    FBkColor = Value;
    Change();
}

void TCustomImageList::SetBlendColor(TColor Value)
{
    if (Value == FBlendColor)
        return;
    FBlendColor = Value;
    Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value)
{
    if (Value == FDrawingStyle)
        return;
    FDrawingStyle = Value;
    Change();
}

void TCustomImageList::SetImageType(TImageType Value)
{
    if (Value == FImageType)
        return;
    FImageType = Value;
    Change();
}

void TCustomImageList::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EInvalidOperation(ResourceStrings::SImageIndexError);
}

int32_t TCustomImageList::AddStrip(const QImage& Pixels)
{
    const int32_t first = Count();
    // One square per full list width of the strip, at least one. Example: a 40-pixel strip in a
    // 16-wide list gives 2 squares and drops the last 8 columns; a 10-pixel strip gives 1 square
    // padded on the right.
    const int32_t squares = std::max(1, Pixels.width() / FWidth);
    // Squares are collected first and appended together, so a failed copy leaves the list
    // unchanged.
    std::vector<QImage> added;
    added.reserve(static_cast<size_t>(squares));
    for (int32_t i = 0; i < squares; ++i) {
        // Pixels beyond the strip come out transparent.
        QImage square = Pixels.copy(i * FWidth, 0, FWidth, FHeight);
        if (square.isNull())
            throw EOutOfResources(ResourceStrings::SOutOfResources);
        added.push_back(std::move(square));
    }
    FImages.insert(FImages.end(), std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    Change();
    // The first new square's index; the rest follow it in order.
    return first;
}

int32_t TCustomImageList::Add(const TBitmap& Image, const TBitmap* Mask)
{
    if (Image.Empty())
        return -1;
    QImage pixels = Image.Image().convertToFormat(QImage::Format_ARGB32);
    if (Mask != nullptr && !Mask->Empty()) {
        const QImage maskPixels = Mask->Image().convertToFormat(QImage::Format_RGB32);
        // Only the overlap of image and mask is masked; pixels beyond the mask stay opaque.
        const int32_t rows = std::min(pixels.height(), maskPixels.height());
        const int32_t columns = std::min(pixels.width(), maskPixels.width());
        // A mask pixel whose RGB is not 0 makes the image pixel fully transparent, all four
        // channels 0; the mask's alpha plays no part.
        for (int32_t y = 0; y < rows; ++y) {
            auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            const auto* maskRow = reinterpret_cast<const QRgb*>(maskPixels.constScanLine(y));
            for (int32_t x = 0; x < columns; ++x)
                if ((maskRow[x] & 0xFFFFFF) != 0)
                    row[x] = 0;
        }
    }
    return AddStrip(pixels);
}

int32_t TCustomImageList::AddMasked(const TBitmap& Image, TColor MaskColor)
{
    if (Image.Empty())
        return -1;
    QImage pixels = Image.Image().convertToFormat(QImage::Format_ARGB32);
    // Only the RGB part is compared, so the image's alpha is ignored; clDefault reads the top-left
    // pixel, which exists because an empty image returned above.
    const QRgb key = (MaskColor == clDefault ? pixels.pixel(0, 0) : ToRgb(MaskColor)) & 0xFFFFFF;
    for (int32_t y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int32_t x = 0; x < pixels.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
    }
    return AddStrip(pixels);
}

int32_t TCustomImageList::AddImage(const QImage& Image)
{
    if (Image.isNull())
        return -1;
    QImage pixels = Image.convertToFormat(QImage::Format_ARGB32);
    // Cropped to the list size from the top-left corner, or padded with transparent pixels when
    // smaller.
    QImage square = pixels.copy(0, 0, FWidth, FHeight);
    if (square.isNull())
        throw EOutOfResources(ResourceStrings::SOutOfResources);
    FImages.push_back(std::move(square));
    Change();
    return Count() - 1;
}

void TCustomImageList::Delete(int32_t Index)
{
    // A bad index throws EInvalidOperation before anything changes.
    CheckIndex(Index);
    FImages.erase(FImages.begin() + Index);
    Change();
}

void TCustomImageList::Clear()
{
    if (FImages.empty())
        return;
    FImages.clear();
    Change();
}

const QImage& TCustomImageList::Image(int32_t Index) const
{
    CheckIndex(Index);
    return FImages[static_cast<size_t>(Index)];
}

QImage TCustomImageList::Rendered(int32_t Index, TDrawingStyle Style, TImageType Type, bool Enabled) const
{
    // Index is not checked here; Draw checks it before calling.
    const QImage& source = FImages[static_cast<size_t>(Index)];
    QImage image = source.copy();
    const int32_t width = image.width();
    const int32_t height = image.height();

    // Each fully transparent pixel becomes white and every other pixel black, whatever the style
    // or enabled state.
    if (Type == itMask) {
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int32_t x = 0; x < width; ++x)
                row[x] = qAlpha(row[x]) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        return image;
    }

    if (!Enabled) {
        // The dark parts of the image, etched: highlight one pixel down and right, shadow on top.
        const QRgb highlight = ToRgb(clBtnHighlight);
        const QRgb shadow = ToRgb(clBtnShadow);
        // A pixel is dark when it is not fully transparent and its gray is below 192; it is read
        // from source because image is cleared below.
        auto dark = [&](int32_t X, int32_t Y) {
            const QRgb p = reinterpret_cast<const QRgb*>(source.constScanLine(Y))[X];
            return qAlpha(p) != 0 && qGray(p) < 192;
        };
        image.fill(Qt::transparent);
        // Two passes: all highlights first, then shadows overwrite them. A dark pixel at (3, 3)
        // puts highlight at (4, 4), which turns shadow if (4, 4) is dark too; highlights past the
        // last row or column are dropped.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (dark(x, y)) {
                    if (x + 1 < width && y + 1 < height)
                        image.setPixel(x + 1, y + 1, highlight);
                }
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (dark(x, y))
                    image.setPixel(x, y, shadow);
        return image;
    }

    // Only pixels with some opacity are blended, so transparent parts stay transparent; dsNormal
    // and dsTransparent skip this step.
    if (Style == dsSelected || Style == dsFocus) {
        const TColor blend = FBlendColor == clNone || FBlendColor == clDefault ? clHighlight : FBlendColor;
        const QRgb color = ToRgb(blend);
        const int percent = Style == dsSelected ? 50 : 25;
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int32_t x = 0; x < width; ++x)
                if (qAlpha(row[x]) != 0)
                    row[x] = Mix(row[x], color, percent);
        }
    }
    // The styled image is painted over a filled cell, so the result is fully opaque; dsTransparent
    // never gets a background.
    if (Style == dsNormal && FBkColor != clNone) {
        QImage filled(width, height, QImage::Format_ARGB32);
        filled.fill(ToRgb(FBkColor));
        QPainter painter(&filled);
        painter.drawImage(0, 0, image);
        painter.end();
        return filled;
    }
    return image;
}

void TCustomImageList::Draw(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled) const
{
    Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, TDrawingStyle Style,
                            TImageType Type, bool Enabled) const
{
    // An index outside the list draws nothing, as the platform's list does.
    if (Index < 0 || Index >= Count())
        return;
    DrawImageOnCanvas(Canvas, Bounds(X, Y, FWidth, FHeight), Rendered(Index, Style, Type, Enabled));
}

void TCustomImageList::GetBitmap(int32_t Index, TBitmap& Image) const
{
    // RGB32 has no alpha, so the image's transparency is flattened onto the fill colour.
    QImage pixels(FWidth, FHeight, QImage::Format_RGB32);
    if (pixels.isNull())
        throw EOutOfResources(ResourceStrings::SOutOfResources);
    pixels.fill(FBkColor == clNone ? qRgb(255, 255, 255) : ToRgb(FBkColor));
    // An index outside the list gives a bitmap of just the background colour, with no error.
    if (Index >= 0 && Index < Count()) {
        QPainter painter(&pixels);
        painter.drawImage(0, 0, FImages[static_cast<size_t>(Index)]);
    }
    Image.SetImage(pixels);
}
