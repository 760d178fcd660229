#pragma once

#include <cstdint>
#include <memory>

#include "platform/object/ClassRegistry.h"
#include "richtext/core/CustomDVItemInfo.h"

class TControl;

// A window control inside a document (StyleNo dvsComponent). The item owns its control and keeps the
// control's document position itself.
class TDVControlItemInfo : public TDVRectItemInfo {
    QVX_CLASS(TDVControlItemInfo, TDVRectItemInfo)
public:
    explicit TDVControlItemInfo(TCustomDVData* DVData);
    // The item takes Control.
    TDVControlItemInfo(TCustomDVData* DVData, std::unique_ptr<TControl> AControl, TDVVAlign AVAlign);
    ~TDVControlItemInfo() override;

    std::unique_ptr<TControl> Control;
    // 1 to 100: the control's width is that percentage of the document width.
    int32_t PercentWidth = 0;
    // The document y of the control (inside the frame) as PlaceAt last put it.
    int32_t DocumentY = 0;

    bool GetBoolProperty(TDVItemBoolProperty Code) const override;
    bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const override;
    int32_t GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) override;
    int32_t GetImageWidth(TDVStyle* DVStyle) const override;
    int32_t GetImageHeight(TDVStyle* DVStyle) const override;
    int32_t GetWidth(TDVStyle* DVStyle) const override { return WithFrame(GetImageWidth(DVStyle)); }
    int32_t GetHeight(TDVStyle* DVStyle) const override { return WithFrame(GetImageHeight(DVStyle)); }
    void PlaceAt(int32_t X, int32_t Y, bool MoveNow, int32_t VOffs) override;
    void Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State, TDVStyle& DVStyle,
               TCustomDVData* DVData) override;
    bool PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex, TDVDrawLineInfo* PrintInfo,
                       TCustomDVData* DVData) override;
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData,
                                                            const TDVScreenAndDevice& sad) override;
    void Inserting(TCustomDVData* DVData, std::string& Text, bool Safe) override;
    void AdjustToDocWidth(int32_t DocWidth, TDVDrawLineInfo* DrawItem, bool AdjustFlag, TCanvas& Canvas,
                          const TDVScreenAndDevice& sad, TCustomDVData* DVData, int32_t& HShift,
                          bool& Changed) override;
    void AssignProperties(const TCustomDVItemInfo& Source) override;
    bool OwnsControl(const TControl* AControl) const override
    {
        return AControl && AControl == Control.get();
    }
    // The application's text form of the control.
    std::string AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text, const std::string& Path,
                       bool TextOnly, bool Unicode) override;
    void MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData) override;
    void AttachMainData(int32_t ItemNo, TCustomDVData* DVData) override;
    bool IsControlFocused() const override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int32_t Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int32_t& Value) const override;
    // RTF and HTML forms: what the application answers for the control.
    void SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData, int32_t ItemNo) override;
    void SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                    int32_t ItemNo) override;
};

// The control classes DVF may create from a component stream; none unless the application
// registers them.
void RegisterDVFControlClass(TClass ControlClass);
const TClassAllowList& DVFControlClasses();
