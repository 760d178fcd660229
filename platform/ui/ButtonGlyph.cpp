/*
 * Holds a button glyph as an owned bitmap strip and lays it out beside a caption. Any change to
 * the bitmap, through SetGlyph or the bitmap's own OnChange, runs GlyphChanged. GlyphChanged may
 * recount the images and then calls the owner's Changed callback; SetNumGlyphs calls that callback
 * too. Draw asks CalcButtonLayout for the glyph and caption positions, then paints the image that
 * Image picks for the state, with the caption next to it.
 */
#include "platform/ui/ButtonGlyph.h"

#include <QImage>

#include <algorithm>

TButtonGlyph::TButtonGlyph(std::function<void()> Changed)
    : FGlyph(std::make_unique<TBitmap>()), FChanged(std::move(Changed))
{
    // The bitmap can be edited in place through Glyph(), so its OnChange hook keeps the image
    // count and the owner's repaint in step.
    FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
}

TButtonGlyph::~TButtonGlyph()
{
    // Detaches the hook, which captures this, before the bitmap is freed with the object.
    FGlyph->OnChange = nullptr;
}

void TButtonGlyph::SetGlyph(TBitmap* Value)
{
    if (Value)
        FGlyph->Assign(Value);
    else
        FGlyph->SetSize(0, 0);
    GlyphChanged();
}

void TButtonGlyph::SetNumGlyphs(int32_t Value)
{
    // Values outside 1..4 are clamped: 0 becomes 1 and 7 becomes 4, so Size always divides by a
    // nonzero count.
    FNumGlyphs = std::clamp(Value, 1, 4);
    if (FChanged)
        FChanged();
}

TSize TButtonGlyph::Size() const
{
    if (FGlyph->Empty())
        return {0, 0};
    // Example: a 64 by 16 strip holding four images gives 16 by 16 per image.
    return {FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

QImage TButtonGlyph::Image(TButtonState State) const
{
    const TSize size = Size();
    if (size.cx <= 0 || size.cy <= 0)
        return {};
    int32_t index = static_cast<int32_t>(State);
    // Greying applies only when the strip has no disabled image of its own at index 1.
    const bool grey = State == bsDisabled && FNumGlyphs < 2;
    // A state with no image in the strip falls back to the up image; for example, bsDown with two
    // images uses index 0.
    if (index >= FNumGlyphs)
        index = 0;
    const QImage& strip = FGlyph->Image();
    // Alpha is masked off so the key colour matches pixels whatever their alpha.
    const QRgb transparent = strip.pixel(0, strip.height() - 1) & 0xFFFFFF;
    QImage image = strip.copy(index * size.cx, 0, size.cx, size.cy).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == transparent)
                line[x] = 0;
            else if (grey) {
                // Maps grey 0..255 onto 128..255, lightening the image: black gives 128 and white
                // gives 255.
                const int level = 128 + qGray(line[x]) / 2;
                line[x] = qRgb(level, level, level);
            }
        }
    }
    return image;
}

void TButtonGlyph::GlyphChanged()
{
    // A strip of square images tells its own count.
    if (FGlyph->Height() > 0 && FGlyph->Width() % FGlyph->Height() == 0) {
        const int32_t count = FGlyph->Width() / FGlyph->Height();
        // Example: 48 by 16 gives 3, while 80 by 16 gives 5, which is out of range and becomes 1.
        // A width that is not a multiple of the height keeps the current count.
        FNumGlyphs = count >= 1 && count <= 4 ? count : 1;
    }
    if (FChanged)
        FChanged();
}

void TButtonGlyph::Draw(TCanvas& Canvas, const TFont& Font, const TRect& Client, const std::string& Caption,
                        TButtonLayout Layout, int32_t Margin, int32_t Spacing, TButtonState State,
                        TPoint Offset) const
{
    Canvas.SetFont(Font);
    const TSize glyphSize = Size();
    TRect client = Client;
    client.Left += Offset.X, client.Right += Offset.X, client.Top += Offset.Y, client.Bottom += Offset.Y;
    const TButtonLayoutResult layout =
        CalcButtonLayout(Canvas, client, Caption, Layout, Margin, Spacing, glyphSize);
    const QImage image = Image(State);
    if (!image.isNull())
        Canvas.DrawImage(Bounds(layout.GlyphPos.X, layout.GlyphPos.Y, glyphSize.cx, glyphSize.cy), image,
                         Rect(0, 0, image.width(), image.height()));
    if (Caption.empty())
        return;
    Canvas.Brush().SetStyle(bsClear);
    TRect text = layout.TextBounds;
    const uint32_t flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // Disabled text is drawn twice: first a highlight copy one pixel down and right, then the
    // shadow-coloured caption over it.
    if (State == bsDisabled) {
        TRect shifted = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
        Canvas.Font().SetColor(clBtnHighlight);
        Canvas.DrawText(Caption, shifted, flags);
        Canvas.Font().SetColor(clBtnShadow);
    }
    Canvas.DrawText(Caption, text, flags);
}

TButtonLayoutResult CalcButtonLayout(TCanvas& Canvas, const TRect& Client, const std::string& Caption,
                                     TButtonLayout Layout, int32_t Margin, int32_t Spacing, TSize GlyphSize)
{
    const TSize client{Client.Width(), Client.Height()};
    TRect textBounds;
    TSize textSize{0, 0};
    if (!Caption.empty()) {
        textBounds = Rect(0, 0, client.cx, 0);
        // Measures the caption into textBounds with the canvas's current font; only its size is
        // used.
        Canvas.DrawText(Caption, textBounds, DT_CALCRECT | DT_SINGLELINE);
        textSize = {textBounds.Width(), textBounds.Height()};
    }
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    TPoint glyphPos{0, 0}, textPos{0, 0};
    if (horizontal) {
        glyphPos.Y = (client.cy - GlyphSize.cy + 1) / 2;
        textPos.Y = (client.cy - textSize.cy + 1) / 2;
    } else {
        glyphPos.X = (client.cx - GlyphSize.cx + 1) / 2;
        textPos.X = (client.cx - textSize.cx + 1) / 2;
    }
    // With no glyph or no text there is nothing to space apart; this also turns a Spacing of -1
    // into 0 before the shared-room cases.
    if (textSize.cx == 0 || GlyphSize.cx == 0)
        Spacing = 0;
    const int32_t clientExtent = horizontal ? client.cx : client.cy;
    const int32_t glyphExtent = horizontal ? GlyphSize.cx : GlyphSize.cy;
    const int32_t textExtent = horizontal ? textSize.cx : textSize.cy;
    if (Margin == -1) {
        if (Spacing == -1) {
            // Example with client 75, glyph 16 and text 30: (75 - 46) / 3 = 9 for both the margin
            // and the gap.
            Margin = (clientExtent - (glyphExtent + textExtent)) / 3;
            Spacing = Margin;
        } else {
            // Example with client 75, glyph 16, spacing 4 and text 30: (75 - 50 + 1) / 2 = 13,
            // which centres the block.
            Margin = (clientExtent - (glyphExtent + Spacing + textExtent) + 1) / 2;
        }
    } else if (Spacing == -1) {
        // Example with client 75, margin 2, glyph 16 and text 30: (75 - 18 - 30) / 2 = 13.
        Spacing = (clientExtent - (Margin + glyphExtent) - textExtent) / 2;
    }
    switch (Layout) {
    case blGlyphLeft:
        glyphPos.X = Margin;
        textPos.X = glyphPos.X + GlyphSize.cx + Spacing;
        break;
    case blGlyphRight:
        // Right and bottom layouts measure Margin from the far edge and place the text before the
        // glyph.
        glyphPos.X = client.cx - Margin - GlyphSize.cx;
        textPos.X = glyphPos.X - Spacing - textSize.cx;
        break;
    case blGlyphTop:
        glyphPos.Y = Margin;
        textPos.Y = glyphPos.Y + GlyphSize.cy + Spacing;
        break;
    case blGlyphBottom:
        glyphPos.Y = client.cy - Margin - GlyphSize.cy;
        textPos.Y = glyphPos.Y - Spacing - textSize.cy;
        break;
    }
    TButtonLayoutResult result;
    // Positions so far are relative to Client; adding its corner gives canvas coordinates.
    result.GlyphPos = {glyphPos.X + Client.Left, glyphPos.Y + Client.Top};
    const int32_t left = textPos.X + Client.Left;
    const int32_t top = textPos.Y + Client.Top;
    result.TextBounds = Rect(left, top, left + textSize.cx, top + textSize.cy);
    return result;
}
