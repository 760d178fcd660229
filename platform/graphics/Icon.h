#pragma once

#include "platform/graphics/Graphic.h"

#include <QImage>

#include <string>

// An icon in the ICO file form (a cursor file, of the same form, is read too and keeps its hot spot).
// Of several images in one file the largest is shown, the deepest of equal size. An icon read from a
// stream saves the same bytes; one made from an image saves a single 32-bit entry with its mask.
class TIcon : public TGraphic {
    QVX_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;

    bool Empty() const override { return FImage.isNull(); }
    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    // The size of an icon comes from its image.
    void SetWidth(int32_t Value) override;
    void SetHeight(int32_t Value) override;

    // The shown image, 32-bit with alpha.
    const QImage& Image() const { return FImage; }
    void SetImage(const QImage& Image);
    // The hot spot of a cursor file; (0, 0) for an icon.
    TPoint HotSpot() const { return FHotSpot; }
    bool IsCursor() const { return FCursor; }

    // TIcon copies; a TBitmap becomes the icon's image, its transparent colour cleared when the
    // bitmap is transparent.
    void Assign(TPersistent* Source) override;

    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) const override;
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;

private:
    std::string FData;
    QImage FImage;
    TPoint FHotSpot;
    bool FCursor = false;
};
