/*
 * Makes button pictures from icon-theme names. The desktop theme is tried first and a compiled-in
 * resource second; each found icon is drawn at Size pixels as ARGB32. OnButtonFace then mixes the
 * half-covered pixels with the button face and gives fully see-through pixels the key colour
 * ThemePictureTransparent. The result is a TBitmap that has that key as its transparent colour.
 */
#include "platform/ui/ThemePicture.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <string>

#include "platform/base/Exception.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"

namespace {

QImage IconImage(const QIcon& Icon, int32_t Size)
{
    // A null icon gives a null image, which ThemePicture takes as "not found".
    if (Icon.isNull())
        return {};
    // The device pixel ratio is fixed at 1.0, so Size is the image's real width and height in
    // pixels.
    return Icon.pixmap(QSize(Size, Size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Source centred in a Size x Size square on the button face; see-through pixels get the key colour.
QImage OnButtonFace(const QImage& Source, int32_t Size)
{
    const TColor face = ColorToRGB(clBtnFace);
    const int faceRed = GetRValue(face), faceGreen = GetGValue(face), faceBlue = GetBValue(face);
    const QRgb key = qRgb(GetRValue(ThemePictureTransparent), GetGValue(ThemePictureTransparent),
                          GetBValue(ThemePictureTransparent));
    QImage result(Size, Size, QImage::Format_RGB32);
    result.fill(key);
    // The source is centred. For example, a 16-pixel source in a 24-pixel square starts at offset
    // 4. A source larger than the square gets negative offsets, and the valid() check drops its
    // pixels that fall outside.
    const int left = (Size - Source.width()) / 2;
    const int top = (Size - Source.height()) / 2;
    for (int y = 0; y < Source.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(Source.constScanLine(y));
        for (int x = 0; x < Source.width(); ++x) {
            const int alpha = qAlpha(from[x]);
            // A fully transparent pixel keeps the key colour, and so does one outside the square.
            if (alpha == 0 || !result.valid(left + x, top + y))
                continue;
            // Each channel is mixed by alpha. For example, with alpha 128, Over 0 and Under 200,
            // the result is (0 + 200*127)/255 = 99.
            const auto blend = [alpha](int Over, int Under) {
                return (Over * alpha + Under * (255 - alpha)) / 255;
            };
            result.setPixel(left + x, top + y,
                            qRgb(blend(qRed(from[x]), faceRed), blend(qGreen(from[x]), faceGreen),
                                 blend(qBlue(from[x]), faceBlue)));
        }
    }
    // The controls key out the bottom-left pixel's colour: it must be the key.
    result.setPixel(0, Size - 1, key);
    return result;
}

} // namespace

std::unique_ptr<TBitmap> ThemePicture(std::string_view StandardName, int32_t Size)
{
    const QString name =
        QString::fromLatin1(StandardName.data(), static_cast<qsizetype>(StandardName.size()));
    // The desktop's icon theme comes first; the resource ":/qvx/icons/<name>.png" is tried only
    // when the theme has no such icon.
    QImage image = IconImage(QIcon::fromTheme(name), Size);
    if (image.isNull())
        image = IconImage(QIcon(QStringLiteral(":/qvx/icons/") + name + QStringLiteral(".png")), Size);
    if (image.isNull())
        throw Exception("No picture named \"" + std::string(StandardName) +
                        "\" in the icon theme or the program");
    auto picture = std::make_unique<TBitmap>();
    // The face-composed image already has the key at its see-through pixels and its bottom-left
    // pixel; the transparent colour is set to match.
    picture->SetImage(OnButtonFace(image, Size));
    picture->SetTransparentColor(ThemePictureTransparent);
    return picture;
}
