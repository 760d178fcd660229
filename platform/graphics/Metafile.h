#pragma once

#include "platform/graphics/Graphic.h"

#include <string>
#include <string_view>

// A metafile kept as bytes: enhanced (EMF) or a Windows metafile (WMF). Its headers give the size in
// 0.01 mm and, for a WMF, the units per inch. Nothing here plays metafile records, so drawing shows
// a neutral placeholder frame of the picture's size.
class TMetafile : public TGraphic {
    QVX_CLASS(TMetafile, TGraphic)
public:
    TMetafile();
    ~TMetafile() override;

    bool Empty() const override { return FData.empty(); }
    // In screen pixels, from the size in 0.01 mm.
    int32_t Width() const override;
    int32_t Height() const override;
    void SetWidth(int32_t Value) override;
    void SetHeight(int32_t Value) override;

    int32_t MMWidth() const { return FMMWidth; }
    int32_t MMHeight() const { return FMMHeight; }
    void SetMMWidth(int32_t Value);
    void SetMMHeight(int32_t Value);
    // Logical units per inch of a WMF (0 for an EMF that has not been given one).
    int32_t Inch() const { return FInch; }
    void SetInch(int32_t Value);
    bool Enhanced() const { return FEnhanced; }

    // An EMF, or a WMF with its 22-byte placeable header.
    void LoadFromStream(TStream& Stream) override;
    // An EMF as it was read; a WMF with a placeable header made from the current size and units.
    void SaveToStream(TStream& Stream) const override;

    // Takes the bits of a Windows metafile without a placeable header, as RTF and the clipboard carry
    // them, like the platform's conversion call: positive mmWidth and mmHeight (0.01 mm) give the
    // picture's size; otherwise the size comes from the metafile's window extent taken as screen
    // pixels. Raises EInvalidGraphic("Invalid metafile") for bits that are not a metafile.
    void LoadFromWMFBits(std::string_view Bits, int32_t MmWidth, int32_t MmHeight);
    // The EMF bytes, or the WMF bits without the placeable header.
    const std::string& Data() const { return FData; }

    void Assign(TPersistent* Source) override;
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;

private:
    std::string FData;
    int32_t FMMWidth = 0;
    int32_t FMMHeight = 0;
    int32_t FInch = 0;
    bool FEnhanced = true;
};
