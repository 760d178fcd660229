/*
 * Builds the document item for a picture found by the RTF reader. A missing or empty graphic is
 * replaced by a copy of the sheet's invalid picture. The item is a hot picture or a plain picture.
 * An explicit display size is set only for metafiles, for scaled pictures, or when the goal size
 * differs from the graphic's own. That size is the goal converted to screen pixels (or the
 * graphic's own pixel size), times the percentage scale.
 */
#include "richtext/rtf/bridge/RTFPictureItems.h"

#include <algorithm>

#include "platform/base/NumberText.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/ScreenMetrics.h"
#include "richtext/core/DVOptions.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/rtf/reader/RTFPicture.h"

namespace {

bool IsMetafile(uint8_t PicType)
{
    return PicType == rtfpicEmf || PicType == rtfpicWmf || PicType == rtfpicOS2Metafile;
}

int32_t GoalPixels(int32_t Twips)
{
    // 1440 twips make an inch. Example at 96 pixels per inch: 1440 twips give 96 pixels.
    return static_cast<int32_t>(Round(static_cast<double>(Twips) * ScreenPixelsPerInch() / 1440.0));
}

// One side: the goal (or the picture's own size) scaled, kept within what a document can show.
int32_t ScaledSide(int32_t GoalTwips, int32_t OwnPixels, int32_t Scale)
{
    // The goal is capped at 32767*15 twips before conversion; with no goal, the graphic's own size
    // is the base.
    const int32_t Base = GoalTwips > 0 ? GoalPixels(std::min(GoalTwips, 32767 * 15)) : OwnPixels;
    // The scale is a percentage clamped to 1..10000. Example at 96 ppi: goal 2880 twips with scale
    // 50 gives 192 * 50 / 100 = 96.
    const int32_t Side = MulDiv(std::clamp(Base, 0, MaxRTFPictureSide), std::clamp(Scale, 1, 10000), 100);
    // A result of 0, such as from a graphic with no size, becomes 1.
    return std::clamp(Side, 1, MaxRTFPictureSide);
}

} // namespace

std::unique_ptr<TDVGraphicItemInfo> MakeRTFPictureItem(TCustomDVData* DVData, TDVStyle& Sheet,
                                                       const TDVRTFPicture* RTFPicture,
                                                       std::unique_ptr<TGraphic> Graphic, bool Hot)
{
    const bool Decoded = Graphic && !Graphic->Empty();
    if (!Decoded) {
        TPicture* Invalid = Sheet.InvalidPicture();
        Graphic = CopyGraphic(Invalid ? Invalid->Graphic() : nullptr);
    }
    std::unique_ptr<TDVGraphicItemInfo> Item =
        Hot ? std::make_unique<TDVHotGraphicItemInfo>(DVData, std::move(Graphic), dvvaBaseline)
            : std::make_unique<TDVGraphicItemInfo>(DVData, std::move(Graphic), dvvaBaseline);
    Item->StyleNo = Hot ? dvsHotPicture : dvsPicture;
    // Replacement pictures, pictures without RTF data (named by a field) and items without a
    // graphic keep their default size.
    if (!Decoded || !RTFPicture || !Item->Graphic)
        return Item;
    const TDVRTFPicture& P = *RTFPicture;
    // A goal size other than the picture's own is the size it is shown at, whatever its kind.
    const bool GoalDiffers = (P.WidthGoal > 0 && GoalPixels(P.WidthGoal) != Item->Graphic->Width()) ||
                             (P.HeightGoal > 0 && GoalPixels(P.HeightGoal) != Item->Graphic->Height());
    // When none of these holds, the item keeps its default size.
    if (IsMetafile(P.PicType) || P.ScaleX != 100 || P.ScaleY != 100 || GoalDiffers) {
        Item->ImageWidth = ScaledSide(P.WidthGoal, Item->Graphic->Width(), P.ScaleX);
        Item->ImageHeight = ScaledSide(P.HeightGoal, Item->Graphic->Height(), P.ScaleY);
    }
    return Item;
}
