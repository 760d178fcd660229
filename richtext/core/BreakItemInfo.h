#pragma once

#include <cstdint>

#include "platform/graphics/Color.h"
#include "richtext/core/CustomDVItemInfo.h"

// A horizontal line across the document (StyleNo dvsBreak).
class TDVBreakItemInfo : public TDVFullLineItemInfo {
    QVX_CLASS(TDVBreakItemInfo, TDVFullLineItemInfo)
public:
    explicit TDVBreakItemInfo(TCustomDVData* DVData);
    TDVBreakItemInfo(TCustomDVData* DVData, uint8_t ALineWidth, uint8_t ABreakStyle, TColor ABreakColor);

    uint8_t LineWidth = 1;
    uint8_t BreakStyle = 0;
    // clNone: the colour of text style 0.
    TColor BreakColor = clNone;

    // The colour the line is drawn in.
    TColor GetLineColor(TDVStyle& DVStyle) const;

    bool GetBoolProperty(TDVItemBoolProperty Code) const override;
    bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const override;
    void PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas& Canvas, TDVItemDrawStates State,
                        TDVStyle& DVStyle, TCustomDVData* DVData) override;
    void Print(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview, const TDVScreenAndDevice& sad,
               TDVStyle& DVStyle, TCustomDVData* DVData) override;
    void AssignProperties(const TCustomDVItemInfo& Source) override;
    // LineWidth characters (at least one): "-" for a thin line, "=" from width 2 on.
    std::string AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text, const std::string& Path,
                       bool TextOnly, bool Unicode) override;
    // RTF and HTML forms.
    void SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData, int32_t ItemNo) override;
    void SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                    int32_t ItemNo) override;
    void FillRTFTables(TDVColorList& ColorList, TDVIntegerList& ListCounts, TCustomDVData* DVData) override;
};
