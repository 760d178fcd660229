/*
 * Paints, prints and exports an item that shows one image of an image list it does not own. A
 * hotspot variant switches to HotImageIndex under the mouse and acts as a link. Every drawing or
 * export path first checks HasImage, so a null list or an out-of-range index yields no image
 * instead of a failure. In that case Paint draws only the frames, PrintToBitmap returns false, and
 * SaveRTF and SaveToHTML write nothing. A selected item is shown by blending its image halfway to
 * the selection colour.
 */
#include "richtext/core/BulletItemInfo.h"

#include <QImage>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLImages.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFText.h"

namespace {

// The image with its colours halfway to Color and its transparency kept.
QImage BlendedImage(const QImage& Image, TColor Color)
{
    const TColor RGB = ColorToRGB(Color);
    // Red is read from the low byte and blue from bits 16–23 of the converted colour. Blending
    // pixel (200,0,0) with (0,0,255) gives (100,0,127).
    const int R = RGB & 0xFF, G = (RGB >> 8) & 0xFF, B = (RGB >> 16) & 0xFF;
    // The conversion gives 32-bit pixels whatever the list's format, which the QRgb cast of each
    // scan line below relies on.
    QImage Result = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Result.height(); ++y) {
        auto* Line = reinterpret_cast<QRgb*>(Result.scanLine(y));
        for (int x = 0; x < Result.width(); ++x) {
            const QRgb P = Line[x];
            // Each colour channel is halved with integer division; alpha is kept, so transparent
            // pixels stay transparent.
            Line[x] = qRgba((qRed(P) + R) / 2, (qGreen(P) + G) / 2, (qBlue(P) + B) / 2, qAlpha(P));
        }
    }
    return Result;
}

} // namespace

// ----- TDVBulletItemInfo -----

TDVBulletItemInfo::TDVBulletItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData)
{
    StyleNo = dvsBullet;
}

TDVBulletItemInfo::TDVBulletItemInfo(TCustomDVData* DVData, TCustomImageList* AImageList, int32_t AImageIndex,
                                     TDVVAlign AVAlign)
    : TDVBulletItemInfo(DVData)
{
    ImageList = AImageList;
    ImageIndex = AImageIndex;
    VAlign = AVAlign;
}

bool TDVBulletItemInfo::HasImage(int32_t Index) const
{
    // False for a null list or an index outside 0..Count()-1; every ImageList->Image and Draw call
    // below is guarded by it.
    return ImageList && Index >= 0 && Index < ImageList->Count();
}

bool TDVBulletItemInfo::GetBoolProperty(TDVItemBoolProperty Code) const
{
    switch (Code) {
    case dvbpValid:
        // Validity needs only a list; the index is not checked here, so a valid item may still
        // have no image to draw.
        return ImageList != nullptr;
    case dvbpWholeObject:
        return true;
    default:
        return TDVRectItemInfo::GetBoolProperty(Code);
    }
}

int32_t TDVBulletItemInfo::GetImageWidth(TDVStyle* DVStyle) const
{
    // The size is the list's cell size, not that of the chosen image; without a list it is 0, so
    // GetWidth and GetHeight come down to the frame alone.
    return ImageList ? ImageList->Width() : 0;
}

int32_t TDVBulletItemInfo::GetImageHeight(TDVStyle* DVStyle) const
{
    return ImageList ? ImageList->Height() : 0;
}

void TDVBulletItemInfo::Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State,
                              TDVStyle& DVStyle, TCustomDVData* DVData)
{
    // dvidsCurrent in the state selects the hot image; a plain bullet's GetImageIndex ignores it.
    const int32_t Index = GetImageIndex(State.Contains(dvidsCurrent));
    if (HasImage(Index)) {
        const QImage& Image = ImageList->Image(Index);
        const TColor SelColor = ItemSelectionColor(State, DVStyle);
        // The image is stretched to the list's cell at (X+1, Y+1): X 10, Y 20 with 16×16 cells
        // gives Dest (11,21)–(27,37).
        const TRect Dest{X + 1, Y + 1, X + 1 + ImageList->Width(), Y + 1 + ImageList->Height()};
        const TRect Source{0, 0, Image.width(), Image.height()};
        if (State.Contains(dvidsSelected) && SelColor != clNone)
            Canvas.DrawImage(Dest, BlendedImage(Image, SelColor), Source);
        else
            Canvas.DrawImage(Dest, Image, Source);
    }
    // PaintFrames gets the state without dvidsSelected; the selection shows only through the
    // blended image.
    PaintFrames(Canvas, X, Y, GetImageWidth(&DVStyle), GetImageHeight(&DVStyle), State - dvidsSelected,
                DVStyle);
}

bool TDVBulletItemInfo::PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex,
                                      TDVDrawLineInfo* PrintInfo, TCustomDVData* DVData)
{
    // Printing uses ImageIndex, never the hot image. Without an image the bitmap is left untouched
    // and false is returned.
    if (!HasImage(ImageIndex))
        return false;
    ImageList->Draw(Bitmap.Canvas(), 0, 0, ImageIndex);
    return true;
}

void TDVBulletItemInfo::AssignProperties(const TCustomDVItemInfo& Source)
{
    TDVRectItemInfo::AssignProperties(Source);
    if (const auto* Bullet = dynamic_cast<const TDVBulletItemInfo*>(&Source)) {
        // Only the list pointer is copied, so both items then draw from the same list, which is
        // owned elsewhere.
        ImageList = Bullet->ImageList;
        ImageIndex = Bullet->ImageIndex;
    }
}

// ----- TDVHotspotItemInfo -----

TDVHotspotItemInfo::TDVHotspotItemInfo(TCustomDVData* DVData) : TDVBulletItemInfo(DVData)
{
    StyleNo = dvsHotspot;
}

TDVHotspotItemInfo::TDVHotspotItemInfo(TCustomDVData* DVData, TCustomImageList* AImageList,
                                       int32_t AImageIndex, int32_t AHotImageIndex, TDVVAlign AVAlign)
    : TDVBulletItemInfo(DVData, AImageList, AImageIndex, AVAlign)
{
    // Reset because the delegated bullet constructor has just set dvsBullet.
    StyleNo = dvsHotspot;
    HotImageIndex = AHotImageIndex;
}

bool TDVHotspotItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    switch (Code) {
    case dvbsJump:
    case dvbsAllowsFocus:
    case dvbsXorFocus:
        return true;
    case dvbsHover:
        // The hover effect is reported only when the hot image differs; with equal indexes
        // hovering changes nothing visible.
        return ImageIndex != HotImageIndex;
    default:
        return TDVBulletItemInfo::GetBoolPropertyForStyle(Code, DVStyle);
    }
}

void TDVHotspotItemInfo::AssignProperties(const TCustomDVItemInfo& Source)
{
    TDVBulletItemInfo::AssignProperties(Source);
    // HotImageIndex is taken only from another hotspot; a plain bullet as Source leaves it
    // unchanged.
    if (const auto* Hotspot = dynamic_cast<const TDVHotspotItemInfo*>(&Source))
        HotImageIndex = Hotspot->HotImageIndex;
}

// ----- RTF and HTML -----

void TDVBulletItemInfo::SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData,
                                int32_t ItemNo)
{
    // Without an image nothing is written, so the item is absent from the RTF output.
    if (HasImage(ImageIndex))
        Stream.WriteString(RTFPicture(State, *ImageListImage(*ImageList, ImageIndex, clNone), 0, 0));
}

void TDVBulletItemInfo::SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                                   int32_t ItemNo)
{
    if (!HasImage(ImageIndex))
        return;
    // Saving is passed as a lambda, so the image file is written only if PictureLocation calls it.
    const std::string Location = State.PictureLocation(
        *DVData, ItemNo, [&] { return State.Images->SaveImage(*ImageList, ImageIndex, State.BackColor); });
    // An empty location writes no tag; the tag gives the list's cell size as the image size.
    if (!Location.empty())
        Stream.WriteString(State.ImageTag(*this, Location, ImageList->Width(), ImageList->Height()));
}
