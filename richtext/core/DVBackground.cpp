/*
 * Paints a viewer's background into one part of its client area: a colour fill, or the owned
 * bitmap stretched over the whole client, tiled from the window's corner, tiled from a point that
 * follows the scroll offsets, or centred over the fill. Draw chooses the layout by style and falls
 * back to the fill when there is no usable image. All drawing is shifted by Rect's top-left
 * corner.
 */
#include "richtext/core/DVBackground.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

// FImage is made here and never reset, so the other methods use it without a null check.
TDVBackground::TDVBackground() : FImage(std::make_unique<TBitmap>()) {}

TDVBackground::~TDVBackground() = default;

void TDVBackground::SetImage(const TBitmap* Value)
{
    FImage->Assign(const_cast<TBitmap*>(Value));
}

bool TDVBackground::HasImage() const
{
    return !FImage->Empty() && FImage->Width() > 0 && FImage->Height() > 0;
}

bool TDVBackground::ScrollRepaintsAll() const
{
    // Only a tiled-and-scrolled image moves with the text, so a scroll can shift pixels; every
    // other image style stays fixed to the window.
    return HasImage() && FStyle != bsNoBitmap && FStyle != bsTiledAndScrolled;
}

void TDVBackground::Draw(TCanvas& Canvas, const TRect& Rect, TColor Color, int32_t ClientHeight,
                         int32_t ClientWidth, int32_t VOffs, int32_t HOffs) const
{
    const TRect Local = ::Rect(0, 0, Rect.Width(), Rect.Height());
    if (HasImage()) {
        switch (FStyle) {
        case bsStretched:
            // The destination is the whole client area moved back by Rect's corner, so each
            // partial repaint cuts the same stretched picture.
            Canvas.StretchDraw(
                ::Rect(-Rect.Left, -Rect.Top, ClientWidth - Rect.Left, ClientHeight - Rect.Top), *FImage);
            return;
        case bsTiled:
            DrawTiles(Canvas, Rect, 0, 0);
            return;
        case bsTiledAndScrolled:
            DrawTiles(Canvas, Rect, -HOffs, -VOffs);
            return;
        default:
            break;
        }
    }
    // This fill serves bsNoBitmap, bsCentered and any style whose image is empty; clNone is
    // painted as clWindow.
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color == clNone ? clWindow : Color);
    Canvas.FillRect(Local);
    // Example: ClientWidth 500, image width 100, Rect.Left 50 gives x = 200 - 50 = 150.
    if (HasImage() && FStyle == bsCentered)
        Canvas.Draw((ClientWidth - FImage->Width()) / 2 - Rect.Left,
                    (ClientHeight - FImage->Height()) / 2 - Rect.Top, *FImage);
}

void TDVBackground::DrawTiles(TCanvas& Canvas, const TRect& Rect, int32_t OriginX, int32_t OriginY) const
{
    const int32_t W = FImage->Width();
    const int32_t H = FImage->Height();
    // The first tile that reaches into Rect, in client pixels.
    auto FirstTile = [](int32_t From, int32_t Origin, int32_t Size) {
        int32_t K = (From - Origin) / Size;
        // Division truncates toward zero, so a tile left of From needs one step back. Example:
        // From 0, Origin 10, Size 16 gives K 0 and 10 > 0, so K becomes -1 and the tile starts at
        // -6.
        if (Origin + K * Size > From)
            --K;
        return Origin + K * Size;
    };
    for (int32_t Y = FirstTile(Rect.Top, OriginY, H); Y < Rect.Bottom; Y += H)
        for (int32_t X = FirstTile(Rect.Left, OriginX, W); X < Rect.Right; X += W)
            Canvas.Draw(X - Rect.Left, Y - Rect.Top, *FImage);
}
