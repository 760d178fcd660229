#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Graphic.h"
#include "platform/object/Component.h"

#include <QImage>

#include <vector>

class TBitmap;

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };

inline const TEnumNames<TDrawingStyle> DrawingStyleNames{
    "TDrawingStyle", {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"}};
inline const TEnumNames<TImageType> ImageTypeNames{"TImageType", {"itImage", "itMask"}};

// A list of images of one size, each with its transparent parts.
//
// Drawing styles: dsNormal and dsTransparent draw the image over what is there (dsNormal fills the
// cell with BkColor first unless that is clNone); dsSelected blends the image 50 % with BlendColor,
// dsFocus 25 % (BlendColor clNone or clDefault means the highlight colour). A disabled image is drawn
// as an etched shape in the 3-D highlight and shadow colours.
class TCustomImageList : public TComponent {
    QVX_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* AOwner);
    TCustomImageList(TComponent* AOwner, int32_t Width, int32_t Height);
    ~TCustomImageList() override;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // Changing the size empties the list. Sizes must be 1..16384 (EInvalidOperation otherwise).
    void SetWidth(int32_t Value);
    void SetHeight(int32_t Value);
    void SetSize(int32_t AWidth, int32_t AHeight);
    int32_t Count() const { return static_cast<int32_t>(FImages.size()); }

    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor Value);
    TColor BlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor Value);
    TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle Value);
    TImageType ImageType() const { return FImageType; }
    void SetImageType(TImageType Value);

    // Adds the images of a strip (image width / list width of them, at least one); mask pixels that
    // are not black mark transparent pixels (no mask: all opaque). Returns the index of the first.
    int32_t Add(const TBitmap& Image, const TBitmap* Mask);
    // The same with the pixels of maskColor transparent (clDefault: the colour of the top-left pixel).
    int32_t AddMasked(const TBitmap& Image, TColor MaskColor);
    // Adds a picture as it is, with its own transparency; returns its index.
    int32_t AddImage(const QImage& Image);
    void Delete(int32_t Index);
    void Clear();

    void Draw(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled = true) const;
    void Draw(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, TDrawingStyle Style, TImageType Type,
              bool Enabled = true) const;
    // The image in a bitmap of the list's size: transparent parts in BkColor, white when that is clNone.
    void GetBitmap(int32_t Index, TBitmap& Image) const;
    // The image with its transparency (32-bit with alpha); EInvalidOperation for a bad index.
    const QImage& Image(int32_t Index) const;

    TNotifyEvent OnChange;

    static void DeclareProperties(TProperties<TCustomImageList>& P);

protected:
    void Change();

private:
    void CheckIndex(int32_t Index) const;
    int32_t AddStrip(const QImage& Pixels);
    QImage Rendered(int32_t Index, TDrawingStyle Style, TImageType Type, bool Enabled) const;

    int32_t FWidth = 16;
    int32_t FHeight = 16;
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    TImageType FImageType = itImage;
    std::vector<QImage> FImages;
};

class TImageList : public TCustomImageList {
    QVX_CLASS(TImageList, TCustomImageList)
public:
    using TCustomImageList::TCustomImageList;
};
