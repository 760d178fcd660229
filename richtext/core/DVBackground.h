#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/object/Object.h"

class TBitmap;
class TCanvas;

// How the background image of a viewer is laid out.
enum TBackgroundStyle { bsNoBitmap, bsStretched, bsTiled, bsTiledAndScrolled, bsCentered };

// The background of a viewer: a colour, or an image stretched, tiled (fixed to the window or moving
// with the text) or centred.
class TDVBackground : public TPersistent {
    QVX_CLASS(TDVBackground, TPersistent)
public:
    TDVBackground();
    ~TDVBackground() override;

    // The image; its change notification is the owner's to hook.
    TBitmap* Image() const { return FImage.get(); }
    void SetImage(const TBitmap* Value);
    TBackgroundStyle Style() const { return FStyle; }
    void SetStyle(TBackgroundStyle Value) { FStyle = Value; }

    bool HasImage() const;
    // Scrolling must repaint the whole window (the image does not move with the text).
    bool ScrollRepaintsAll() const;
    // Fills Rect (client pixels) of a client area ClientWidth x ClientHeight scrolled by (HOffs, VOffs);
    // Canvas's origin stands for Rect's top-left corner.
    void Draw(TCanvas& Canvas, const TRect& Rect, TColor Color, int32_t ClientHeight, int32_t ClientWidth,
              int32_t VOffs, int32_t HOffs) const;
    // Pictures are not adjusted to palettes on this platform: there is never an adjusted copy.
    void PreparePalette() {}

private:
    // Tiles the image over Rect with tiles at multiples of its size counted from (OriginX, OriginY).
    void DrawTiles(TCanvas& Canvas, const TRect& Rect, int32_t OriginX, int32_t OriginY) const;

    std::unique_ptr<TBitmap> FImage;
    TBackgroundStyle FStyle = bsNoBitmap;
};
