#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Object.h"

class QImage;

// What the bitmap and speed buttons share: the glyph and its layout beside the caption.

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
using TNumGlyphs = int32_t;
inline const TEnumNames<TButtonLayout> ButtonLayoutNames{
    "TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}};

// Where a button's glyph and caption go: the glyph's top-left corner and the caption's rectangle.
struct TButtonLayoutResult {
    TPoint GlyphPos;
    TRect TextBounds;
};
// Lays out a glyph of GlyphSize and Caption (measured on Canvas) in Client: with Margin -1 the pair
// is centred, with Spacing -1 the free room is shared evenly.
TButtonLayoutResult CalcButtonLayout(TCanvas& Canvas, const TRect& Client, const std::string& Caption,
                                     TButtonLayout Layout, int32_t Margin, int32_t Spacing, TSize GlyphSize);

// The glyph of a button: a strip of up to four images (up, disabled, down, and stay-down), with the
// colour of its bottom-left pixel transparent. Changed is called whenever the glyph changes.
class TButtonGlyph {
public:
    explicit TButtonGlyph(std::function<void()> Changed);
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    int32_t NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int32_t Value);
    // The size of one image of the strip.
    TSize Size() const;
    // The image for a state: its own image in the strip, or for a disabled button without one a
    // greyed copy of the up image.
    QImage Image(TButtonState State) const;
    // Draws the glyph and Caption laid out in Client moved by Offset; the caption greyed when disabled.
    void Draw(TCanvas& Canvas, const TFont& Font, const TRect& Client, const std::string& Caption,
              TButtonLayout Layout, int32_t Margin, int32_t Spacing, TButtonState State, TPoint Offset) const;

private:
    void GlyphChanged();

    std::unique_ptr<TBitmap> FGlyph;
    int32_t FNumGlyphs = 1;
    std::function<void()> FChanged;
};
