#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "richtext/core/CustomDVItemInfo.h"

class TGraphic;

// A picture (StyleNo dvsPicture). It owns its graphic and the copy made for a palette.
class TDVGraphicItemInfo : public TDVRectItemInfo {
    QVX_CLASS(TDVGraphicItemInfo, TDVRectItemInfo)
public:
    explicit TDVGraphicItemInfo(TCustomDVData* DVData);
    // CreateEx: the item takes Graphic.
    TDVGraphicItemInfo(TCustomDVData* DVData, std::unique_ptr<TGraphic> AGraphic, TDVVAlign AVAlign);
    ~TDVGraphicItemInfo() override;

    std::unique_ptr<TGraphic> Graphic;
    // The picture as rendered for the current palette, or null.
    std::unique_ptr<TGraphic> PaletteCopy;
    // 0 or less: the picture's own size.
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;

    TGraphic* GetImage() override { return Graphic.get(); }
    bool GetBoolProperty(TDVItemBoolProperty Code) const override;
    bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const override;
    int32_t GetImageWidth(TDVStyle* DVStyle) const override;
    int32_t GetImageHeight(TDVStyle* DVStyle) const override;
    int32_t GetWidth(TDVStyle* DVStyle) const override { return WithFrame(GetImageWidth(DVStyle)); }
    int32_t GetHeight(TDVStyle* DVStyle) const override { return WithFrame(GetImageHeight(DVStyle)); }
    void Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State, TDVStyle& DVStyle,
               TCustomDVData* DVData) override;
    void Print(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview, const TDVScreenAndDevice& sad,
               TDVStyle& DVStyle, TCustomDVData* DVData) override;
    bool PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex, TDVDrawLineInfo* PrintInfo,
                       TCustomDVData* DVData) override;
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData,
                                                            const TDVScreenAndDevice& sad) override;
    void AssignProperties(const TCustomDVItemInfo& Source) override;
    void UpdatePaletteInfo(TDVPaletteAction PaletteAction, bool ForceRecreate, TDVPalette Palette,
                           TDVLogPalette LogPalette) override;
    void MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData) override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int32_t Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int32_t& Value) const override;
    // RTF and HTML forms.
    void SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData, int32_t ItemNo) override;
    void SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                    int32_t ItemNo) override;

private:
    // The picture's own size set in ImageWidth / ImageHeight.
    bool HasForcedSize() const { return ImageWidth > 0 || ImageHeight > 0; }
};

// A picture that is a hyperlink (StyleNo dvsHotPicture).
class TDVHotGraphicItemInfo : public TDVGraphicItemInfo {
    QVX_CLASS(TDVHotGraphicItemInfo, TDVGraphicItemInfo)
public:
    explicit TDVHotGraphicItemInfo(TCustomDVData* DVData);
    TDVHotGraphicItemInfo(TCustomDVData* DVData, std::unique_ptr<TGraphic> AGraphic, TDVVAlign AVAlign);

    bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const override;
    void Click(TCustomDVData* DVData, int32_t ItemNo) override { JumpClick(DVData); }
};

// The class a picture is saved under: a picture kept undecoded is saved as the class that reads its
// bytes.
std::string StoredGraphicClass(const TGraphic& Graphic);

// A copy of Source of the same class, made through CreateGraphicHook; null for null or a class the
// hook cannot make.
std::unique_ptr<TGraphic> CopyGraphic(const TGraphic* Source);
