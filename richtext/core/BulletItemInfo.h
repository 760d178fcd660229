#pragma once

#include <cstdint>

#include "richtext/core/CustomDVItemInfo.h"

class TCustomImageList;

// An image of an image list (StyleNo dvsBullet). The image list belongs to someone else.
class TDVBulletItemInfo : public TDVRectItemInfo {
    QVX_CLASS(TDVBulletItemInfo, TDVRectItemInfo)
public:
    explicit TDVBulletItemInfo(TCustomDVData* DVData);
    TDVBulletItemInfo(TCustomDVData* DVData, TCustomImageList* AImageList, int32_t AImageIndex,
                      TDVVAlign AVAlign);

    TCustomImageList* ImageList = nullptr;
    int32_t ImageIndex = 0;

    // The image shown (Hot: the mouse is over the item).
    virtual int32_t GetImageIndex(bool Hot) const { return ImageIndex; }

    bool GetBoolProperty(TDVItemBoolProperty Code) const override;
    int32_t GetImageWidth(TDVStyle* DVStyle) const override;
    int32_t GetImageHeight(TDVStyle* DVStyle) const override;
    int32_t GetWidth(TDVStyle* DVStyle) const override { return WithFrame(GetImageWidth(DVStyle)); }
    int32_t GetHeight(TDVStyle* DVStyle) const override { return WithFrame(GetImageHeight(DVStyle)); }
    void Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State, TDVStyle& DVStyle,
               TCustomDVData* DVData) override;
    bool PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex, TDVDrawLineInfo* PrintInfo,
                       TCustomDVData* DVData) override;
    void AssignProperties(const TCustomDVItemInfo& Source) override;
    // RTF and HTML forms.
    void SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData, int32_t ItemNo) override;
    void SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                    int32_t ItemNo) override;

protected:
    // The image exists in the list.
    bool HasImage(int32_t Index) const;
};

// An image that is a hyperlink and shows HotImageIndex under the mouse (StyleNo dvsHotspot).
class TDVHotspotItemInfo : public TDVBulletItemInfo {
    QVX_CLASS(TDVHotspotItemInfo, TDVBulletItemInfo)
public:
    explicit TDVHotspotItemInfo(TCustomDVData* DVData);
    TDVHotspotItemInfo(TCustomDVData* DVData, TCustomImageList* AImageList, int32_t AImageIndex,
                       int32_t AHotImageIndex, TDVVAlign AVAlign);

    int32_t HotImageIndex = 0;

    int32_t GetImageIndex(bool Hot) const override { return Hot ? HotImageIndex : ImageIndex; }
    bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const override;
    void AssignProperties(const TCustomDVItemInfo& Source) override;
    void Click(TCustomDVData* DVData, int32_t ItemNo) override { JumpClick(DVData); }
};
