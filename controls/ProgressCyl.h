#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Control.h"
#include "platform/ui/ExtCtrls.h"

class TProgressCyl;

enum TProgressBarOrientation { pbHorizontal, pbVertical };
enum TCylinderEffect { ceFlat, ceUltraLow, ceLow, ceMedium, ceHigh, ceMaximum };
enum TFontEffect { feNone, feInvert, feShadowTopLeft, feShadowBottomRight };
enum TFontOrientation { foLeftToRight, foTopToBottom, foBottomToTop };
enum TProEffect { peCustom };

inline const TEnumNames<TProgressBarOrientation> ProgressBarOrientationNames{"TProgressBarOrientation",
                                                                             {"pbHorizontal", "pbVertical"}};
inline const TEnumNames<TCylinderEffect> CylinderEffectNames{
    "TCylinderEffect", {"ceFlat", "ceUltraLow", "ceLow", "ceMedium", "ceHigh", "ceMaximum"}};
inline const TEnumNames<TFontEffect> FontEffectNames{
    "TFontEffect", {"feNone", "feInvert", "feShadowTopLeft", "feShadowBottomRight"}};
inline const TEnumNames<TFontOrientation> FontOrientationNames{
    "TFontOrientation", {"foLeftToRight", "foTopToBottom", "foBottomToTop"}};
inline const TEnumNames<TProEffect> ProEffectNames{"TProEffect", {"peCustom"}};

using TOnProgressDoneEvent = TNotifyEvent;
using TOnMouseEnterEvent = TNotifyEvent;
using TOnMouseLeaveEvent = TNotifyEvent;

// How one part of the cylinder (filled or empty) is lit: the brightness of a row falls off with its
// distance from the row the light comes from.
class TPCColorStyle : public TPersistent {
    QVX_CLASS(TPCColorStyle, TPersistent)
public:
    explicit TPCColorStyle(TProgressCyl* Owner = nullptr) : FOwner(Owner) {}

    int32_t IntensityRGB() const { return FIntensityRGB; }
    void SetIntensityRGB(int32_t Value);
    float Intensity() const { return FIntensity; }
    // 0 is refused (it divides).
    void SetIntensity(float Value);
    float IntensityFactor() const { return FIntensityFactor; }
    void SetIntensityFactor(float Value);
    // 0 is refused (it divides).
    int32_t RangeRGB() const { return FRangeRGB; }
    void SetRangeRGB(int32_t Value);
    int32_t ColorRGB() const { return FColorRGB; }
    void SetColorRGB(int32_t Value);
    float ColorFactor() const { return FColorFactor; }
    void SetColorFactor(float Value);
    float LightAngle() const { return FLightAngle; }
    // 0 is refused (it divides).
    void SetLightAngle(float Value);

    // The coefficient of a colour channel (0..255) under this light.
    float ChannelCoefficient(int32_t Channel) const;
    // A channel of the pixel at distance G from the light row, with the shading step and the channel's
    // coefficient.
    uint8_t ShadeChannel(int32_t G, float Step, float Coefficient) const;

    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TPCColorStyle>& P);

private:
    template <class V> void Change(V& Field, V Value);

    TProgressCyl* FOwner;
    int32_t FIntensityRGB = 255;
    float FIntensity = 4.0f;
    float FIntensityFactor = -1.0f;
    int32_t FRangeRGB = 255;
    int32_t FColorRGB = 255;
    float FColorFactor = -1.0f;
    float FLightAngle = -3.0f;
};

// A window-less progress bar drawn as a lit cylinder inside a frame and two bevels, with the
// percentage (or TextDone at 100 percent) written over it. It paints every pixel itself into an
// off-screen bitmap, which is then drawn in one piece.
class TProgressCyl : public TGraphicControl {
    QVX_CLASS(TProgressCyl, TGraphicControl)
public:
    explicit TProgressCyl(TComponent* AOwner);
    ~TProgressCyl() override;

    int32_t Min() const { return FMin; }
    void SetMin(int32_t Value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t Value);
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value);
    int32_t Step() const { return FStep; }
    void SetStep(int32_t Value) { FStep = Value; }
    // Moves the position by Step.
    void StepIt() { SetPosition(FPosition + FStep); }
    bool StopAtMax() const { return FStopAtMax; }
    void SetStopAtMax(bool Value) { FStopAtMax = Value; }
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation Value);

    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    TColor ForeLineColor() const { return FForeLineColor; }
    void SetForeLineColor(TColor Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TColor BackBorderColor() const { return FBackBorderColor; }
    void SetBackBorderColor(TColor Value);
    TColor BevelColor() const { return FBevelColor; }
    void SetBevelColor(TColor Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int32_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int32_t Value);
    int32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int32_t Value);
    TCylinderEffect CylinderEffect() const { return FCylinderEffect; }
    void SetCylinderEffect(TCylinderEffect Value);
    TPCColorStyle* ForeStyle() const { return FForeStyle.get(); }
    void SetForeStyle(TPCColorStyle* Value) { FForeStyle->Assign(Value); }
    TPCColorStyle* BackStyle() const { return FBackStyle.get(); }
    void SetBackStyle(TPCColorStyle* Value) { FBackStyle->Assign(Value); }
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    const std::string& Text() const { return FTextSuffix; }
    void SetText(const std::string& Value);
    const std::string& TextDone() const { return FTextDone; }
    void SetTextDone(const std::string& Value);
    TFontEffect FontEffect() const { return FFontEffect; }
    void SetFontEffect(TFontEffect Value);
    TColor FontShadowColor() const { return FFontShadowColor; }
    void SetFontShadowColor(TColor Value);
    TFontOrientation FontOrientation() const { return FFontOrientation; }
    void SetFontOrientation(TFontOrientation Value);
    TProEffect ProEffect() const { return FProEffect; }
    void SetProEffect(TProEffect Value) { FProEffect = Value; }

    // The percentage shown (0..100) and the fill edge in pixels.
    int32_t Percent() const { return FPercent; }
    int32_t FillEdge() const { return FFillEdge; }
    // The text written over the bar now ("" when ShowText is off).
    std::string DisplayText() const;
    bool MouseOver() const { return FMouseOver; }

    // Draws the whole control into Target (resized to the control's size); nothing when the control
    // has no room for its frames.
    void PaintBar(TBitmap& Target);

    TOnProgressDoneEvent OnProgressDone;

    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TProgressCyl>& P);

    // A colour style changed: the bar's effect becomes custom and the colours are worked out again.
    void StyleChanged();

protected:
    void Paint() override;

private:
    struct TRgbCoefficients {
        std::array<float, 3> K{}; // red, green, blue
    };
    TRgbCoefficients Coefficients(TColor Color, const TPCColorStyle& Style) const;
    void UpdateColors();
    void UpdateGeometry();
    void UpdatePosition();
    void ColorChanged();
    // Whether frames of these widths leave room for the bar.
    bool HasRoomFor(int32_t Border, int32_t Bevel) const;
    void PaintCylinder(TBitmap& Target);
    void PaintFrames(TCanvas& Canvas);
    void PaintText(TBitmap& Target);
    uint8_t CylinderValue() const;

    int32_t FMin = 0;
    int32_t FMax = 100;
    int32_t FPosition = 0;
    int32_t FStep = 1;
    bool FStopAtMax = true;
    TProgressBarOrientation FOrientation = pbHorizontal;
    TColor FForeColor = clWhite;
    TColor FForeLineColor = clHighlight;
    TColor FBackColor = clSilver;
    TColor FBackBorderColor = clBlack;
    TColor FBevelColor = clBtnFace;
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    int32_t FBevelWidth = 1;
    int32_t FBorderWidth = 2;
    TCylinderEffect FCylinderEffect = ceMaximum;
    std::unique_ptr<TPCColorStyle> FForeStyle;
    std::unique_ptr<TPCColorStyle> FBackStyle;
    bool FShowText = true;
    std::string FTextSuffix = "%";
    std::string FTextDone;
    TFontEffect FFontEffect = feShadowBottomRight;
    TColor FFontShadowColor = clBtnFace;
    TFontOrientation FFontOrientation = foLeftToRight;
    TProEffect FProEffect = peCustom;

    std::unique_ptr<TBitmap> FBitmap;
    float FScale = 0.01f;
    int32_t FPercent = 0;
    int32_t FFillEdge = 0;
    int32_t FFillExtent = -1; // the last d of the position formula
    TRgbCoefficients FForeK;
    TRgbCoefficients FBackK;
    TRgbCoefficients FLineK;
    float FVerticalStep = 0.0f;
    float FHorizontalStep = 0.0f;
    bool FConstructing = true;
    bool FMouseOver = false;
};
