/*
 * Stores pictures as image characters of a QTextDocument. Their character format carries the
 * picture's bytes, kind, own size and shown size as properties, and the image name is a SHA-1 of
 * the bytes, so equal pictures share one document resource. PictureFormat writes these properties
 * and PictureDataOf reads them back. AddPictureResource must run for a format before the document
 * has an image to draw under its name. PictureBytes renders a graphic to PNG.
 */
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

// The name depends only on the picture's own bytes, not on its shown PNG.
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

QTextCharFormat PictureFormat(const QTextCharFormat& Base, const TPictureData& Picture, int32_t WidthTwips,
                              int32_t HeightTwips)
{
    QTextImageFormat format;
    format.merge(Base);
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(PictureResourceName(Picture.Bytes));
    // Only the shown size is capped. The properties keep the full twips, so a picture 40000 twips
    // wide shows at 31680 but is written back as 40000.
    format.setWidth(TwipsToPixels(std::min(WidthTwips, MaxShownPictureTwips)));
    format.setHeight(TwipsToPixels(std::min(HeightTwips, MaxShownPictureTwips)));
    format.setProperty(P::PictureData, Picture.Bytes);
    format.setProperty(P::PictureWidth, WidthTwips);
    format.setProperty(P::PictureHeight, HeightTwips);
    format.setProperty(P::PictureKind, Picture.Kind);
    format.setProperty(P::PictureOwnWidth, Picture.OwnWidth);
    format.setProperty(P::PictureOwnHeight, Picture.OwnHeight);
    format.setProperty(P::PictureMapMode, Picture.MapMode);
    // The property is left out when there is no shown PNG; PictureDataOf then reads an empty
    // array.
    if (!Picture.Shown.isEmpty())
        format.setProperty(P::PictureShown, Picture.Shown);
    return format;
}

TPictureData PictureDataOf(const QTextCharFormat& Format)
{
    TPictureData picture;
    picture.Bytes = Format.property(P::PictureData).toByteArray();
    // Without the property, Kind keeps its default "png".
    if (Format.hasProperty(P::PictureKind))
        picture.Kind = Format.property(P::PictureKind).toByteArray();
    picture.OwnWidth = Format.intProperty(P::PictureOwnWidth);
    picture.OwnHeight = Format.intProperty(P::PictureOwnHeight);
    picture.MapMode = Format.intProperty(P::PictureMapMode);
    picture.Shown = Format.property(P::PictureShown).toByteArray();
    return picture;
}

void AddPictureResource(QTextDocument& Document, const QTextCharFormat& Format)
{
    if (!IsPictureFormat(Format))
        return;
    const QUrl name(Format.toImageFormat().name());
    // A picture whose name already has a resource is decoded only once per document.
    if (!Document.resource(QTextDocument::ImageResource, name).isNull())
        return;
    const QByteArray shown = Format.property(P::PictureShown).toByteArray();
    // The shown PNG is decoded when there is one, otherwise the picture's own bytes.
    Document.addResource(
        QTextDocument::ImageResource, name,
        QImage::fromData(shown.isEmpty() ? Format.property(P::PictureData).toByteArray() : shown));
}

QByteArray PictureBytes(const TGraphic& Graphic, int32_t Width, int32_t Height)
{
    if (Graphic.Empty() || Width <= 0 || Height <= 0)
        return {};
    // Each side is capped at MaxPictureSide. The white fill becomes the background behind any
    // transparent part of the graphic.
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
