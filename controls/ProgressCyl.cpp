/*
 * Draws a shaded, cylinder-like progress bar into an offscreen 24-bit bitmap and copies it to the
 * control on Paint. TPCColorStyle holds the shading parameters of one half (fore is the filled
 * part, back is the rest) and reports changes through StyleChanged. StyleChanged turns each colour
 * into per-channel coefficients in UpdateColors. Range, border and bevel setters go through
 * UpdateGeometry, which derives the shading step and then, in UpdatePosition, the fill edge and
 * the percent. Painting reads only these cached values. PaintBar layers the background, the
 * cylinder pixels, the bevel frames and the text, in that order.
 */
#include "controls/ProgressCyl.h"

#include <algorithm>
#include <cmath>

#include "platform/base/NumberText.h"

// ----- TPCColorStyle -----

template <class V> void TPCColorStyle::Change(V& Field, V Value)
{
    // Equal values return without notifying, so repeated sets cause no repaint; the owner is told
    // only after the field holds the new value.
    if (Field == Value)
        return;
    Field = Value;
    if (FOwner)
        FOwner->StyleChanged();
}

void TPCColorStyle::SetIntensityRGB(int32_t Value)
{
    Change(FIntensityRGB, Value);
}

void TPCColorStyle::SetIntensity(float Value)
{
    // Zero is ignored because Intensity is a divisor in ChannelCoefficient.
    if (Value != 0.0f)
        Change(FIntensity, Value);
}

void TPCColorStyle::SetIntensityFactor(float Value)
{
    Change(FIntensityFactor, Value);
}

void TPCColorStyle::SetRangeRGB(int32_t Value)
{
    // Zero is ignored because RangeRGB is a divisor in ChannelCoefficient.
    if (Value != 0)
        Change(FRangeRGB, Value);
}

void TPCColorStyle::SetColorRGB(int32_t Value)
{
    Change(FColorRGB, Value);
}

void TPCColorStyle::SetColorFactor(float Value)
{
    Change(FColorFactor, Value);
}

void TPCColorStyle::SetLightAngle(float Value)
{
    // Zero is ignored because PaintCylinder divides the inner size by LightAngle.
    if (Value != 0.0f)
        Change(FLightAngle, Value);
}

float TPCColorStyle::ChannelCoefficient(int32_t Channel) const
{
    // With IntensityRGB 255, Intensity 4, IntensityFactor -1 and RangeRGB 255, channel 255 gives
    // ((−255+255)/4+255)/255 = 1 and channel 0 gives (255/4)/255 = 0.25, so dark channels are
    // lifted toward grey rather than staying black.
    const float c = static_cast<float>(Channel);
    return ((c * FIntensityFactor + static_cast<float>(FIntensityRGB)) / FIntensity + c) /
           static_cast<float>(FRangeRGB);
}

uint8_t TPCColorStyle::ShadeChannel(int32_t G, float Step, float Coefficient) const
{
    // ColorRGB is reduced by |G|·Step for each unit of a negative ColorFactor and then scaled by
    // the channel coefficient. With ColorRGB 255, ColorFactor -1, Step 18 and coefficient 1, G = 0
    // gives 255 and G = 9 gives 255 − 162 = 93. The result is truncated and clamped to 0..255.
    const double value = (std::abs(G) * static_cast<double>(Step) * FColorFactor + FColorRGB) *
                         static_cast<double>(Coefficient);
    return static_cast<uint8_t>(std::clamp(std::trunc(value), 0.0, 255.0));
}

void TPCColorStyle::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TPCColorStyle*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // The fields are copied directly rather than through the setters, so the owner is told once at
    // the end instead of once per field.
    FIntensityRGB = source->FIntensityRGB;
    FIntensity = source->FIntensity;
    FIntensityFactor = source->FIntensityFactor;
    FRangeRGB = source->FRangeRGB;
    FColorRGB = source->FColorRGB;
    FColorFactor = source->FColorFactor;
    FLightAngle = source->FLightAngle;
    if (FOwner)
        FOwner->StyleChanged();
}

void TPCColorStyle::DeclareProperties(TProperties<TPCColorStyle>& P)
{
    P.Integer("IntensityRGB", &TPCColorStyle::IntensityRGB, &TPCColorStyle::SetIntensityRGB).Default(255);
    P.Float("Intensity", &TPCColorStyle::Intensity, &TPCColorStyle::SetIntensity, ftSingle).Default(4.0f);
    P.Float("IntensityFactor", &TPCColorStyle::IntensityFactor, &TPCColorStyle::SetIntensityFactor, ftSingle)
        .Default(-1.0f);
    P.Integer("RangeRGB", &TPCColorStyle::RangeRGB, &TPCColorStyle::SetRangeRGB).Default(255);
    P.Integer("ColorRGB", &TPCColorStyle::ColorRGB, &TPCColorStyle::SetColorRGB).Default(255);
    P.Float("ColorFactor", &TPCColorStyle::ColorFactor, &TPCColorStyle::SetColorFactor, ftSingle)
        .Default(-1.0f);
    P.Float("LightAngle", &TPCColorStyle::LightAngle, &TPCColorStyle::SetLightAngle, ftSingle).Default(-3.0f);
}

// ----- TProgressCyl -----

namespace {

// The geometry of the frames: the border rectangle is inset by the border and one bevel, the bar's
// inner rectangle by the border and both bevels.
int32_t BorderInset(int32_t Border, int32_t Bevel)
{
    return Border + Bevel;
}

int32_t InnerInset(int32_t Border, int32_t Bevel)
{
    return Border + 2 * Bevel;
}

// Each channel moves by Delta and is clamped; Value + Delta is computed as int, so it cannot wrap
// first. RGB(200,100,0) shifted by 64 gives (255,164,64), and shifted by -64 gives (136,36,0).
TColor ShiftChannels(TColor Color, int32_t Delta)
{
    const TColor rgb = ColorToRGB(Color);
    auto channel = [Delta](uint8_t Value) { return static_cast<uint8_t>(std::clamp(Value + Delta, 0, 255)); };
    return RGB(channel(GetRValue(rgb)), channel(GetGValue(rgb)), channel(GetBValue(rgb)));
}

void PutPixel(TBitmap& Target, int32_t X, int32_t Y, uint8_t Red, uint8_t Green, uint8_t Blue)
{
    // A 24-bit row stores three bytes per pixel in blue, green, red order; this relies on the
    // pf24bit format that the constructor and PaintBar set.
    uint8_t* pixel = Target.ScanLine(Y) + 3 * X;
    pixel[0] = Blue;
    pixel[1] = Green;
    pixel[2] = Red;
}

} // namespace

TProgressCyl::TProgressCyl(TComponent* AOwner)
    : TGraphicControl(AOwner), FForeStyle(std::make_unique<TPCColorStyle>(this)),
      FBackStyle(std::make_unique<TPCColorStyle>(this)), FBitmap(std::make_unique<TBitmap>())
{
    // csOpaque fits because PaintBar fills the whole client area before drawing anything else.
    SetControlStyle(ControlStyle() + csOpaque + csFramed);
    FBitmap->SetPixelFormat(pf24bit);
    Font()->SetName("Arial");
    Font()->SetSize(9);
    Font()->SetStyle(TFontStyles{fsBold});
    Font()->SetColor(clBlack);
    SetBounds(Left(), Top(), 150, 22);
    // Until this point ColorChanged leaves ProEffect alone; from here on any colour or style
    // change marks it peCustom.
    FConstructing = false;
    UpdateColors();
    UpdateGeometry();
}

TProgressCyl::~TProgressCyl() = default;

// ----- Range and position -----

void TProgressCyl::SetMin(int32_t Value)
{
    if (Value == FMin)
        return;
    // Setting Min equal to Max moves it one below (Max 100 and Min 100 gives 99), and any value
    // above Max is ignored. Min therefore stays strictly below Max, and the 1/(Max−Min) scale
    // never divides by zero.
    if (Value == FMax)
        --Value;
    if (Value >= FMax)
        return;
    FMin = Value;
    FPosition = std::clamp(FPosition, FMin, FMax);
    UpdateGeometry();
}

void TProgressCyl::SetMax(int32_t Value)
{
    if (Value == FMax)
        return;
    // This mirrors SetMin: a Max equal to Min becomes Min + 1, and anything lower is ignored.
    if (Value == FMin)
        ++Value;
    if (Value <= FMin)
        return;
    FMax = Value;
    FPosition = std::clamp(FPosition, FMin, FMax);
    UpdateGeometry();
}

void TProgressCyl::SetPosition(int32_t Value)
{
    // The position is always clamped into Min..Max, and UpdatePosition then decides whether
    // anything visible changed.
    FPosition = std::clamp(Value, FMin, FMax);
    UpdatePosition();
}

void TProgressCyl::SetOrientation(TProgressBarOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    // The text turns with the bar (vertical reads bottom to top); SetFontOrientation can change it
    // afterwards.
    FFontOrientation = Value == pbVertical ? foBottomToTop : foLeftToRight;
    UpdateGeometry();
}

void TProgressCyl::UpdatePosition()
{
    const int32_t p = FPosition - FMin;
    const double scale = 1.0 / (FMax - FMin);
    const int32_t f = InnerInset(FBorderWidth, FBevelWidth);
    const int32_t percent = static_cast<int32_t>(Round(p * scale * 100.0));
    int32_t extent;
    if (FOrientation == pbHorizontal) {
        // extent is the filled length including the insets at both ends: with Width 150 and f = 4,
        // 0% gives 8 and 100% gives 150. With border 2, bevel 1, Min 0, Max 100 and Position 50,
        // it is 75 + 8 − 4 = 79, so FFillEdge = 75 and FPercent = 50.
        extent = static_cast<int32_t>(Round(scale * Width() * p) + 2 * f - Round(p * f * scale * 2));
        FFillEdge = std::max(extent - f, f + 1);
    } else {
        extent = static_cast<int32_t>(Round(Height() * p * scale) + 2 * f - Round(p * 2.0 * f * scale));
        // Vertically the fill grows from the bottom: the edge row is counted up from the bottom,
        // and PaintCylinder paints the rows above it as background.
        FFillEdge = Height() + f - extent;
    }
    // Nothing changed on screen, so there is no repaint and no OnProgressDone; the event fires
    // only when reaching Max also changes the extent or the percent.
    if (extent == FFillExtent && percent == FPercent)
        return;
    FFillExtent = extent;
    FPercent = percent;
    if (FPosition == FMax && OnProgressDone)
        OnProgressDone(this);
    Invalidate();
}

void TProgressCyl::UpdateGeometry()
{
    FScale = static_cast<float>(1.0 / (FMax - FMin));
    const int32_t f = InnerInset(FBorderWidth, FBevelWidth);
    const int32_t innerWidth = Width() - 2 * f;
    const int32_t innerHeight = Height() - 2 * f;
    const int32_t cylinder = CylinderValue();
    if (innerHeight > 0)
        FVerticalStep = static_cast<float>(cylinder / innerHeight);
    if (innerWidth > 0)
        FHorizontalStep = static_cast<float>(cylinder / innerWidth);
    // A new size or inset changes the extent for the same position, so the fill is recomputed
    // here.
    UpdatePosition();
    Invalidate();
}

uint8_t TProgressCyl::CylinderValue() const
{
    static constexpr uint8_t Values[] = {1, 51, 102, 153, 204, 255};
    return Values[FCylinderEffect];
}

void TProgressCyl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    const bool resized = AWidth != Width() || AHeight != Height();
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Geometry is rebuilt only on a real size change and only once FForeStyle exists.
    if (resized && FForeStyle)
        UpdateGeometry();
}

// ----- Colours and frames -----

void TProgressCyl::ColorChanged()
{
    // Any colour change after construction marks ProEffect as peCustom.
    if (!FConstructing)
        FProEffect = peCustom;
    UpdateColors();
    Invalidate();
}

void TProgressCyl::StyleChanged()
{
    ColorChanged();
}

void TProgressCyl::SetForeColor(TColor Value)
{
    if (FForeColor == Value)
        return;
    FForeColor = Value;
    ColorChanged();
}

void TProgressCyl::SetForeLineColor(TColor Value)
{
    if (FForeLineColor == Value)
        return;
    FForeLineColor = Value;
    ColorChanged();
}

void TProgressCyl::SetBackColor(TColor Value)
{
    if (FBackColor == Value)
        return;
    FBackColor = Value;
    ColorChanged();
}

void TProgressCyl::SetBackBorderColor(TColor Value)
{
    if (FBackBorderColor == Value)
        return;
    FBackBorderColor = Value;
    ColorChanged();
}

void TProgressCyl::SetBevelColor(TColor Value)
{
    if (FBevelColor == Value)
        return;
    FBevelColor = Value;
    ColorChanged();
}

TProgressCyl::TRgbCoefficients TProgressCyl::Coefficients(TColor Color, const TPCColorStyle& Style) const
{
    const TColor rgb = ColorToRGB(Color);
    TRgbCoefficients result;
    // There is one coefficient per channel, in red, green, blue order, and PaintCylinder passes
    // them to PutPixel in that same order.
    result.K = {Style.ChannelCoefficient(GetRValue(rgb)), Style.ChannelCoefficient(GetGValue(rgb)),
                Style.ChannelCoefficient(GetBValue(rgb))};
    return result;
}

void TProgressCyl::UpdateColors()
{
    // Both styles are needed; until they exist, the coefficients keep their old values.
    if (!FForeStyle || !FBackStyle)
        return;
    FForeK = Coefficients(FForeColor, *FForeStyle);
    // The fill-edge line uses the fore style with its own colour.
    FLineK = Coefficients(FForeLineColor, *FForeStyle);
    FBackK = Coefficients(FBackColor, *FBackStyle);
}

bool TProgressCyl::HasRoomFor(int32_t Border, int32_t Bevel) const
{
    // On a 150×22 control, border 2 and bevel 1 leave 14 rows (22 − 8). A bevel of 5 would need 24
    // and is refused, so the previous value stays.
    if (Border < 0 || Bevel < 0)
        return false;
    const int32_t f = InnerInset(Border, Bevel);
    return Width() - 2 * f > 0 && Height() - 2 * f > 0;
}

void TProgressCyl::SetBevelInner(TBevelCut Value)
{
    if (FBevelInner == Value)
        return;
    FBevelInner = Value;
    Invalidate();
}

void TProgressCyl::SetBevelOuter(TBevelCut Value)
{
    if (FBevelOuter == Value)
        return;
    FBevelOuter = Value;
    Invalidate();
}

void TProgressCyl::SetBevelWidth(int32_t Value)
{
    if (FBevelWidth == Value || !HasRoomFor(FBorderWidth, Value))
        return;
    FBevelWidth = Value;
    UpdateGeometry();
}

void TProgressCyl::SetBorderWidth(int32_t Value)
{
    if (FBorderWidth == Value || !HasRoomFor(Value, FBevelWidth))
        return;
    FBorderWidth = Value;
    UpdateGeometry();
}

void TProgressCyl::SetCylinderEffect(TCylinderEffect Value)
{
    if (FCylinderEffect == Value)
        return;
    FCylinderEffect = Value;
    UpdateGeometry();
}

// ----- Text -----

void TProgressCyl::SetShowText(bool Value)
{
    if (FShowText == Value)
        return;
    FShowText = Value;
    Invalidate();
}

void TProgressCyl::SetText(const std::string& Value)
{
    if (FTextSuffix == Value)
        return;
    FTextSuffix = Value;
    Invalidate();
}

void TProgressCyl::SetTextDone(const std::string& Value)
{
    if (FTextDone == Value)
        return;
    FTextDone = Value;
    Invalidate();
}

void TProgressCyl::SetFontEffect(TFontEffect Value)
{
    if (FFontEffect == Value)
        return;
    FFontEffect = Value;
    Invalidate();
}

void TProgressCyl::SetFontShadowColor(TColor Value)
{
    if (FFontShadowColor == Value)
        return;
    FFontShadowColor = Value;
    ColorChanged();
}

void TProgressCyl::SetFontOrientation(TFontOrientation Value)
{
    if (FFontOrientation == Value)
        return;
    FFontOrientation = Value;
    Invalidate();
}

std::string TProgressCyl::DisplayText() const
{
    if (!FShowText)
        return "";
    // TextDone replaces the text only at a rounded 100%, which can show before Position reaches
    // Max (999 of 1000 already rounds to 100). Otherwise the text is the percent plus the suffix,
    // so 50 and "%" gives "50%".
    if (!FTextDone.empty() && FPercent == 100)
        return FTextDone;
    return IntToStr(FPercent) + FTextSuffix;
}

// ----- Painting -----

void TProgressCyl::Paint()
{
    // PaintBar leaves an empty bitmap when the insets use up the control, and then nothing is
    // drawn.
    PaintBar(*FBitmap);
    if (!FBitmap->Empty())
        Canvas()->Draw(0, 0, *FBitmap);
}

void TProgressCyl::PaintBar(TBitmap& Target)
{
    const int32_t f = InnerInset(FBorderWidth, FBevelWidth);
    const int32_t b = BorderInset(FBorderWidth, FBevelWidth);
    if (Width() <= 0 || Height() <= 0 || Width() - 2 * f <= 0 || Height() - 2 * f <= 0 ||
        Width() - 2 * b <= 0 || Height() - 2 * b <= 0) {
        Target.SetSize(0, 0);
        return;
    }
    // Order matters: the background is filled first, then the cylinder pixels go inside the inner
    // rectangle, then the frames go over the edges, and the text comes last so it sits on top.
    Target.SetPixelFormat(pf24bit);
    Target.SetSize(Width(), Height());
    TCanvas& canvas = Target.Canvas();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(Rect(0, 0, Width(), Height()));
    canvas.Release();
    PaintCylinder(Target);
    PaintFrames(Target.Canvas());
    Target.Canvas().Release();
    PaintText(Target);
    Target.Canvas().Release();
}

void TProgressCyl::PaintCylinder(TBitmap& Target)
{
    const int32_t f = InnerInset(FBorderWidth, FBevelWidth);
    const int32_t innerRight = Width() - f;
    const int32_t innerBottom = Height() - f;
    const int32_t innerWidth = innerRight - f;
    const int32_t innerHeight = innerBottom - f;
    auto shade = [&](int32_t X, int32_t Y, int32_t G, const TPCColorStyle& Style, const TRgbCoefficients& K,
                     float Step) {
        PutPixel(Target, X, Y, Style.ShadeChannel(G, Step, K.K[0]), Style.ShadeChannel(G, Step, K.K[1]),
                 Style.ShadeChannel(G, Step, K.K[2]));
    };
    if (FOrientation == pbHorizontal) {
        // G starts at innerHeight / LightAngle and rises by one per row; shading uses |G|, so the
        // brightest row is where G is 0. With 14 rows and LightAngle -3, G runs from −4 to 9 and
        // the highlight falls on the fifth row.
        const int32_t foreStart = static_cast<int32_t>(std::trunc(innerHeight / FForeStyle->LightAngle()));
        const int32_t backStart = static_cast<int32_t>(std::trunc(innerHeight / FBackStyle->LightAngle()));
        for (int32_t y = f, r = 0; y < innerBottom; ++y, ++r) {
            const int32_t gF = foreStart + r;
            const int32_t gB = backStart + r;
            for (int32_t x = f; x < innerRight; ++x) {
                // Columns left of the edge are fill, the edge column takes the line colour, and
                // the rest is background.
                if (x < FFillEdge)
                    shade(x, y, gF, *FForeStyle, FForeK, FVerticalStep);
                else if (x == FFillEdge)
                    shade(x, y, gF, *FForeStyle, FLineK, FVerticalStep);
                else
                    shade(x, y, gB, *FBackStyle, FBackK, FVerticalStep);
            }
        }
    } else {
        const int32_t foreStart = static_cast<int32_t>(std::trunc(innerWidth / FForeStyle->LightAngle()));
        const int32_t backStart = static_cast<int32_t>(std::trunc(innerWidth / FBackStyle->LightAngle()));
        for (int32_t x = f, c = 0; x < innerRight; ++x, ++c) {
            const int32_t gF = foreStart + c;
            const int32_t gB = backStart + c;
            for (int32_t y = f; y < innerBottom; ++y) {
                // Rows above the edge are background and the filled part is below, matching the
                // bottom-up edge from UpdatePosition.
                if (y < FFillEdge)
                    shade(x, y, gB, *FBackStyle, FBackK, FHorizontalStep);
                else if (y == FFillEdge)
                    shade(x, y, gF, *FForeStyle, FLineK, FHorizontalStep);
                else
                    shade(x, y, gF, *FForeStyle, FForeK, FHorizontalStep);
            }
        }
    }
    Target.Modify();
}

void TProgressCyl::PaintFrames(TCanvas& Canvas)
{
    const int32_t f = InnerInset(FBorderWidth, FBevelWidth);
    const int32_t b = BorderInset(FBorderWidth, FBevelWidth);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(FBackBorderColor);
    // This is a one-pixel frame in BackBorderColor around the inner (cylinder) rectangle.
    Canvas.FrameRect(Rect(f, f, Width() - f, Height() - f));

    TColor light1, dark1, light2, dark2;
    // The button-face colour maps to the system 3D colours. Any other colour is lightened and
    // darkened by 64 per channel, giving one pair that both bevels use.
    if (FBevelColor == clBtnFace) {
        light1 = clBtnHighlight;
        dark1 = clBtnShadow;
        light2 = cl3DLight;
        dark2 = cl3DDkShadow;
    } else {
        light1 = light2 = ShiftChannels(FBevelColor, 64);
        dark1 = dark2 = ShiftChannels(FBevelColor, -64);
    }
    const bool noBorder = FBorderWidth == 0;
    auto innerColors = [&](TColor& Top, TColor& Bottom) {
        switch (FBevelInner) {
        case bvLowered:
            // With no border the two bevels touch, so where they share a cut the second colour
            // pair keeps their edges apart.
            Top = FBevelOuter == bvLowered && noBorder ? dark2 : dark1;
            Bottom = FBevelOuter == bvLowered && noBorder ? light2 : light1;
            break;
        case bvRaised:
            Top = FBevelOuter == bvRaised && noBorder ? light2 : light1;
            Bottom = dark1;
            break;
        default:
            Top = Bottom = Color();
        }
    };
    auto outerColors = [&](TColor& Top, TColor& Bottom) {
        switch (FBevelOuter) {
        case bvLowered:
            Top = dark1;
            Bottom = light1;
            break;
        case bvRaised:
            Top = light1;
            Bottom = FBevelInner == bvRaised && noBorder ? dark2 : dark1;
            break;
        default:
            Top = Bottom = Color();
        }
    };
    TColor top, bottom;
    if (FBevelInner != bvNone) {
        innerColors(top, bottom);
        // The inner bevel sits inside the border at inset b, and the outer one is at the control's
        // edge.
        TRect rect{b, b, Width() - b, Height() - b};
        Frame3D(Canvas, rect, top, bottom, FBevelWidth);
    }
    if (FBevelOuter != bvNone) {
        outerColors(top, bottom);
        TRect rect{0, 0, Width(), Height()};
        Frame3D(Canvas, rect, top, bottom, FBevelWidth);
    }
}

void TProgressCyl::PaintText(TBitmap& Target)
{
    const std::string text = DisplayText();
    if (text.empty())
        return;
    // A tenth of a degree (the level text's escapement) draws level; it is left out so that the
    // text is not turned at all.
    const int32_t escapement = FFontOrientation == foTopToBottom   ? 2700
                               : FFontOrientation == foBottomToTop ? 900
                                                                   : 0;
    // Escapement is in tenths of a degree: 2700 makes the text read top to bottom, and 900 makes
    // it read bottom to top.
    auto place = [&](TCanvas& Canvas, int32_t& X, int32_t& Y) {
        Canvas.SetFont(*Font());
        Canvas.Font().SetEscapement(escapement);
        Canvas.Brush().SetStyle(bsClear);
        const TSize size = Canvas.TextExtent(text);
        switch (FFontOrientation) {
        case foTopToBottom:
            // For turned text, the extent's cx and cy swap roles, because the text's width runs
            // along the control's height.
            X = size.cy + (Width() - size.cy) / 2;
            Y = (Height() - size.cx) / 2;
            break;
        case foBottomToTop:
            X = (Width() - size.cy) / 2 + 1;
            Y = size.cx + (Height() - size.cx) / 2;
            break;
        default:
            X = (Width() - size.cx) / 2;
            Y = (Height() - size.cy) / 2 + 1;
        }
    };
    int32_t x = 0, y = 0;
    if (FFontEffect == feInvert) {
        // Invert mode draws white text on a black mask and XORs the mask into the bar's bytes.
        // Text pixels flip (a byte of 200 becomes 55), while black leaves the bar unchanged.
        TBitmap mask(Width(), Height());
        mask.SetPixelFormat(pf24bit);
        TCanvas& canvas = mask.Canvas();
        canvas.Brush().SetColor(clBlack);
        canvas.FillRect(Rect(0, 0, Width(), Height()));
        place(canvas, x, y);
        canvas.Font().SetColor(clWhite);
        canvas.TextOut(x, y, text);
        canvas.Release();
        for (int32_t row = 0; row < Height(); ++row) {
            const uint8_t* source = mask.ScanLine(row);
            uint8_t* target = Target.ScanLine(row);
            for (int32_t i = 0; i < 3 * Width(); ++i)
                target[i] ^= source[i];
        }
        Target.Modify();
        return;
    }
    TCanvas& canvas = Target.Canvas();
    place(canvas, x, y);
    if (FFontEffect == feShadowTopLeft || FFontEffect == feShadowBottomRight) {
        // The shadow is drawn one pixel up-left or down-right first, then the text is drawn over
        // it in the font colour.
        const int32_t offset = FFontEffect == feShadowTopLeft ? -1 : 1;
        canvas.Font().SetColor(FFontShadowColor);
        canvas.TextOut(x + offset, y + offset, text);
    }
    canvas.Font().SetColor(Font()->Color());
    canvas.TextOut(x, y, text);
}

// ----- Messages -----

void TProgressCyl::Dispatch(TMessage& Message)
{
    // Mouse enter and leave only record FMouseOver and repaint; every message still reaches the
    // base class afterwards.
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        FMouseOver = true;
        Repaint();
        break;
    case CM_MOUSELEAVE:
        FMouseOver = false;
        Repaint();
        break;
    case CM_SYSCOLORCHANGE:
        // System colours such as clHighlight resolve to new RGB values, so the coefficients are
        // recomputed.
        UpdateColors();
        Invalidate();
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

void TProgressCyl::DeclareProperties(TProperties<TProgressCyl>& P)
{
    P.Integer("Min", &TProgressCyl::Min, &TProgressCyl::SetMin).Default(0);
    P.Integer("Max", &TProgressCyl::Max, &TProgressCyl::SetMax).Default(100);
    P.Integer("Position", &TProgressCyl::Position, &TProgressCyl::SetPosition).Default(0);
    P.Integer("Step", &TProgressCyl::Step, &TProgressCyl::SetStep).Default(1);
    P.Boolean("StopAtMax", &TProgressCyl::StopAtMax, &TProgressCyl::SetStopAtMax).Default(true);
    P.Enumeration("Orientation", &TProgressCyl::Orientation, &TProgressCyl::SetOrientation,
                  ProgressBarOrientationNames)
        .Default(pbHorizontal);
    P.Integer("ForeColor", &TProgressCyl::ForeColor, &TProgressCyl::SetForeColor)
        .Type("TColor")
        .Default(clWhite);
    P.Integer("ForeLineColor", &TProgressCyl::ForeLineColor, &TProgressCyl::SetForeLineColor)
        .Type("TColor")
        .Default(clHighlight);
    P.Integer("BackColor", &TProgressCyl::BackColor, &TProgressCyl::SetBackColor)
        .Type("TColor")
        .Default(clSilver);
    P.Integer("BackBorderColor", &TProgressCyl::BackBorderColor, &TProgressCyl::SetBackBorderColor)
        .Type("TColor")
        .Default(clBlack);
    P.Integer("BevelColor", &TProgressCyl::BevelColor, &TProgressCyl::SetBevelColor)
        .Type("TColor")
        .Default(clBtnFace);
    P.Enumeration("BevelInner", &TProgressCyl::BevelInner, &TProgressCyl::SetBevelInner, BevelCutNames)
        .Default(bvRaised);
    P.Enumeration("BevelOuter", &TProgressCyl::BevelOuter, &TProgressCyl::SetBevelOuter, BevelCutNames)
        .Default(bvLowered);
    P.Integer("BevelWidth", &TProgressCyl::BevelWidth, &TProgressCyl::SetBevelWidth).Default(1);
    P.Integer("BorderWidth", &TProgressCyl::BorderWidth, &TProgressCyl::SetBorderWidth).Default(2);
    P.Enumeration("CylinderEffect", &TProgressCyl::CylinderEffect, &TProgressCyl::SetCylinderEffect,
                  CylinderEffectNames)
        .Default(ceMaximum);
    P.Object("ForeStyle", &TProgressCyl::ForeStyle, &TProgressCyl::SetForeStyle);
    P.Object("BackStyle", &TProgressCyl::BackStyle, &TProgressCyl::SetBackStyle);
    P.Boolean("ShowText", &TProgressCyl::ShowText, &TProgressCyl::SetShowText).Default(true);
    P.String("Text", &TProgressCyl::Text, &TProgressCyl::SetText).Default("%");
    P.String("TextDone", &TProgressCyl::TextDone, &TProgressCyl::SetTextDone);
    P.Enumeration("FontEffect", &TProgressCyl::FontEffect, &TProgressCyl::SetFontEffect, FontEffectNames)
        .Default(feShadowBottomRight);
    P.Integer("FontShadowColor", &TProgressCyl::FontShadowColor, &TProgressCyl::SetFontShadowColor)
        .Type("TColor")
        .Default(clBtnFace);
    P.Enumeration("FontOrientation", &TProgressCyl::FontOrientation, &TProgressCyl::SetFontOrientation,
                  FontOrientationNames)
        .Default(foLeftToRight);
    P.Enumeration("ProEffect", &TProgressCyl::ProEffect, &TProgressCyl::SetProEffect, ProEffectNames)
        .Default(peCustom);
    P.Event("OnProgressDone", &TProgressCyl::OnProgressDone);
}
