#include "platform/richedit/RichEditPicture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/richedit/RichEditFormat.h"

namespace {

namespace P = RichEditProperty;

// The largest side a picture is drawn at to become PNG bytes.
constexpr int32_t MaxPictureSide = 4096;

QString PictureResourceName(const QByteArray& Png)
{
    return QStringLiteral("qvx-picture:") +
           QString::fromLatin1(QCryptographicHash::hash(Png, QCryptographicHash::Sha1).toHex());
}

} // namespace

bool IsPictureFormat(const QTextCharFormat& Format)
{
    return Format.hasProperty(P::PictureData);
}

QTextCharFormat PictureFormat(const QTextCharFormat& Base, const QByteArray& Png, int32_t WidthTwips,
                              int32_t HeightTwips)
{
    QTextImageFormat format;
    format.merge(Base);
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(PictureResourceName(Png));
    format.setWidth(TwipsToPixels(WidthTwips));
    format.setHeight(TwipsToPixels(HeightTwips));
    format.setProperty(P::PictureData, Png);
    format.setProperty(P::PictureWidth, WidthTwips);
    format.setProperty(P::PictureHeight, HeightTwips);
    return format;
}

void AddPictureResource(QTextDocument& Document, const QTextCharFormat& Format)
{
    if (!IsPictureFormat(Format))
        return;
    const QUrl name(Format.toImageFormat().name());
    if (!Document.resource(QTextDocument::ImageResource, name).isNull())
        return;
    Document.addResource(QTextDocument::ImageResource, name,
                         QImage::fromData(Format.property(P::PictureData).toByteArray(), "PNG"));
}

QByteArray PictureBytes(const TGraphic& Graphic, int32_t Width, int32_t Height)
{
    if (Graphic.Empty() || Width <= 0 || Height <= 0)
        return {};
    TBitmap bitmap(std::min(Width, MaxPictureSide), std::min(Height, MaxPictureSide));
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
    Graphic.Draw(bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    bitmap.Image().save(&buffer, "PNG");
    return png;
}
