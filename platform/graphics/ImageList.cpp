#include "platform/graphics/ImageList.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <QPainter>

namespace {

QRgb ToRgb(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QRgb Mix(QRgb pixel, QRgb color, int colorPercent)
{
    const auto part = [&](int a, int b) { return (a * (100 - colorPercent) + b * colorPercent) / 100; };
    return qRgba(part(qRed(pixel), qRed(color)), part(qGreen(pixel), qGreen(color)),
                 part(qBlue(pixel), qBlue(color)), qAlpha(pixel));
}

} // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int32_t width, int32_t height) : TComponent(AOwner)
{
    SetSize(width, height);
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

void TCustomImageList::SetWidth(int32_t value)
{
    SetSize(value, FHeight);
}

void TCustomImageList::SetHeight(int32_t value)
{
    SetSize(FWidth, value);
}

void TCustomImageList::SetSize(int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > GraphicLimits::MaxDimension ||
        height > GraphicLimits::MaxDimension)
        throw EInvalidOperation(ResourceStrings::SInvalidImageSize);
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    FImages.clear();
    Change();
}

void TCustomImageList::SetBkColor(TColor value)
{
    if (value == FBkColor)
        return;
    FBkColor = value;
    Change();
}

void TCustomImageList::SetBlendColor(TColor value)
{
    if (value == FBlendColor)
        return;
    FBlendColor = value;
    Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle value)
{
    if (value == FDrawingStyle)
        return;
    FDrawingStyle = value;
    Change();
}

void TCustomImageList::SetImageType(TImageType value)
{
    if (value == FImageType)
        return;
    FImageType = value;
    Change();
}

void TCustomImageList::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw EInvalidOperation(ResourceStrings::SImageIndexError);
}

int32_t TCustomImageList::AddStrip(const QImage& pixels)
{
    const int32_t first = Count();
    const int32_t squares = std::max(1, pixels.width() / FWidth);
    std::vector<QImage> added;
    added.reserve(static_cast<size_t>(squares));
    for (int32_t i = 0; i < squares; ++i) {
        // Pixels beyond the strip come out transparent.
        QImage square = pixels.copy(i * FWidth, 0, FWidth, FHeight);
        if (square.isNull())
            throw EOutOfResources(ResourceStrings::SOutOfResources);
        added.push_back(std::move(square));
    }
    FImages.insert(FImages.end(), std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    Change();
    return first;
}

int32_t TCustomImageList::Add(const TBitmap& image, const TBitmap* mask)
{
    if (image.Empty())
        return -1;
    QImage pixels = image.Image().convertToFormat(QImage::Format_ARGB32);
    if (mask != nullptr && !mask->Empty()) {
        const QImage maskPixels = mask->Image().convertToFormat(QImage::Format_RGB32);
        const int32_t rows = std::min(pixels.height(), maskPixels.height());
        const int32_t columns = std::min(pixels.width(), maskPixels.width());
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

int32_t TCustomImageList::AddMasked(const TBitmap& image, TColor maskColor)
{
    if (image.Empty())
        return -1;
    QImage pixels = image.Image().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = (maskColor == clDefault ? pixels.pixel(0, 0) : ToRgb(maskColor)) & 0xFFFFFF;
    for (int32_t y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int32_t x = 0; x < pixels.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
    }
    return AddStrip(pixels);
}

int32_t TCustomImageList::AddImage(const QImage& image)
{
    if (image.isNull())
        return -1;
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QImage square = pixels.copy(0, 0, FWidth, FHeight);
    if (square.isNull())
        throw EOutOfResources(ResourceStrings::SOutOfResources);
    FImages.push_back(std::move(square));
    Change();
    return Count() - 1;
}

void TCustomImageList::Delete(int32_t index)
{
    CheckIndex(index);
    FImages.erase(FImages.begin() + index);
    Change();
}

void TCustomImageList::Clear()
{
    if (FImages.empty())
        return;
    FImages.clear();
    Change();
}

const QImage& TCustomImageList::Image(int32_t index) const
{
    CheckIndex(index);
    return FImages[static_cast<size_t>(index)];
}

QImage TCustomImageList::Rendered(int32_t index, TDrawingStyle style, TImageType type, bool enabled) const
{
    const QImage& source = FImages[static_cast<size_t>(index)];
    QImage image = source.copy();
    const int32_t width = image.width();
    const int32_t height = image.height();

    if (type == itMask) {
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int32_t x = 0; x < width; ++x)
                row[x] = qAlpha(row[x]) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        return image;
    }

    if (!enabled) {
        // The dark parts of the image, etched: highlight one pixel down and right, shadow on top.
        const QRgb highlight = ToRgb(clBtnHighlight);
        const QRgb shadow = ToRgb(clBtnShadow);
        auto dark = [&](int32_t x, int32_t y) {
            const QRgb p = reinterpret_cast<const QRgb*>(source.constScanLine(y))[x];
            return qAlpha(p) != 0 && qGray(p) < 192;
        };
        image.fill(Qt::transparent);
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

    if (style == dsSelected || style == dsFocus) {
        const TColor blend = FBlendColor == clNone || FBlendColor == clDefault ? clHighlight : FBlendColor;
        const QRgb color = ToRgb(blend);
        const int percent = style == dsSelected ? 50 : 25;
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int32_t x = 0; x < width; ++x)
                if (qAlpha(row[x]) != 0)
                    row[x] = Mix(row[x], color, percent);
        }
    }
    if (style == dsNormal && FBkColor != clNone) {
        QImage filled(width, height, QImage::Format_ARGB32);
        filled.fill(ToRgb(FBkColor));
        QPainter painter(&filled);
        painter.drawImage(0, 0, image);
        painter.end();
        return filled;
    }
    return image;
}

void TCustomImageList::Draw(TCanvas& canvas, int32_t x, int32_t y, int32_t index, bool enabled) const
{
    Draw(canvas, x, y, index, FDrawingStyle, FImageType, enabled);
}

void TCustomImageList::Draw(TCanvas& canvas, int32_t x, int32_t y, int32_t index, TDrawingStyle style,
                            TImageType type, bool enabled) const
{
    // An index outside the list draws nothing, as the platform's list does.
    if (index < 0 || index >= Count())
        return;
    DrawImageOnCanvas(canvas, Bounds(x, y, FWidth, FHeight), Rendered(index, style, type, enabled));
}

void TCustomImageList::GetBitmap(int32_t index, TBitmap& image) const
{
    QImage pixels(FWidth, FHeight, QImage::Format_RGB32);
    if (pixels.isNull())
        throw EOutOfResources(ResourceStrings::SOutOfResources);
    pixels.fill(FBkColor == clNone ? qRgb(255, 255, 255) : ToRgb(FBkColor));
    if (index >= 0 && index < Count()) {
        QPainter painter(&pixels);
        painter.drawImage(0, 0, FImages[static_cast<size_t>(index)]);
    }
    image.SetImage(pixels);
}
