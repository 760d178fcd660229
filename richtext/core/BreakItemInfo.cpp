/*
 * Paints, prints and exports a full-width horizontal line item. Its colour comes from
 * GetLineColor, which falls back to the colour of text style 0 when BreakColor is clNone. Screen
 * painting uses fixed 5-pixel insets, while printing scales the same insets and the pen width to
 * the device. Plain text, RTF and HTML export each turn LineWidth and BreakColor into their own
 * form. FillRTFTables adds BreakColor to the RTF colour list, and SaveRTF writes the index that
 * State.ColorIndex gives for it.
 */
#include "richtext/core/BreakItemInfo.h"

#include <algorithm>

#include "platform/base/Stream.h"
#include "platform/graphics/Canvas.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFText.h"
#include "richtext/support/HTMLUtils.h"

namespace {

void DrawHorizontalLine(TCanvas& Canvas, int32_t Left, int32_t Right, int32_t Y)
{
    Canvas.MoveTo(Left, Y);
    Canvas.LineTo(Right, Y);
}

} // namespace

TDVBreakItemInfo::TDVBreakItemInfo(TCustomDVData* DVData) : TDVFullLineItemInfo(DVData)
{
    // Every break starts with StyleNo dvsBreak; the four-argument constructor delegates here so it
    // gets the same value.
    StyleNo = dvsBreak;
}

TDVBreakItemInfo::TDVBreakItemInfo(TCustomDVData* DVData, uint8_t ALineWidth, uint8_t ABreakStyle,
                                   TColor ABreakColor)
    : TDVBreakItemInfo(DVData)
{
    LineWidth = ALineWidth;
    BreakStyle = ABreakStyle;
    BreakColor = ABreakColor;
}

TColor TDVBreakItemInfo::GetLineColor(TDVStyle& DVStyle) const
{
    // With BreakColor clNone and a black text style 0 the line is black; any other BreakColor is
    // used unchanged.
    return BreakColor != clNone ? BreakColor : DVStyle.TextStyles()->Items(0)->Color();
}

bool TDVBreakItemInfo::GetBoolProperty(TDVItemBoolProperty Code) const
{
    // dvbpReadsDVFLines is always false for a break whatever the base says; every other code is
    // answered by TDVFullLineItemInfo.
    return Code != dvbpReadsDVFLines && TDVFullLineItemInfo::GetBoolProperty(Code);
}

bool TDVBreakItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    // dvbsPrintToBitmap is always false here; other codes go to the base class.
    return Code != dvbsPrintToBitmap && TDVFullLineItemInfo::GetBoolPropertyForStyle(Code, DVStyle);
}

void TDVBreakItemInfo::PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas& Canvas,
                                      TDVItemDrawStates State, TDVStyle& DVStyle, TCustomDVData* DVData)
{
    // The whole pen is set on each paint instead of relying on what earlier drawing left on the
    // canvas.
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetMode(pmCopy);
    Canvas.Pen().SetColor(GetLineColor(DVStyle));
    Canvas.Pen().SetWidth(LineWidth);
    // The line sits 5 pixels in from each side and 5 below Top: Left 0, Right 200, Top 10 draws
    // from (5,15) to (195,15).
    DrawHorizontalLine(Canvas, Left + 5, Right - 5, Top + 5);
    // A selected break gets 1-pixel lines in the selection colour at Top+4 and Top+6, bracketing
    // the line; a clNone selection colour leaves only the plain line.
    if (State.Contains(dvidsSelected)) {
        const TColor SelColor = ItemSelectionColor(State, DVStyle);
        if (SelColor == clNone)
            return;
        Canvas.Pen().SetWidth(1);
        Canvas.Pen().SetColor(SelColor);
        DrawHorizontalLine(Canvas, Left + 5, Right - 5, Top + 4);
        DrawHorizontalLine(Canvas, Left + 5, Right - 5, Top + 6);
    }
}

void TDVBreakItemInfo::Print(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview,
                             const TDVScreenAndDevice& sad, TDVStyle& DVStyle, TCustomDVData* DVData)
{
    Canvas.Pen().SetStyle(psInsideFrame);
    Canvas.Pen().SetMode(pmCopy);
    Canvas.Pen().SetColor(GetLineColor(DVStyle));
    Canvas.Pen().SetWidth(ScaleToDeviceY(LineWidth, sad));
    // The horizontal inset is scaled with the X factor and the vertical offset with the Y factor,
    // so devices with unequal resolutions keep the 5-pixel screen margins.
    const int32_t InsetX = ScaleToDeviceX(5, sad);
    DrawHorizontalLine(Canvas, X + InsetX, X2 - InsetX, Y + ScaleToDeviceY(5, sad));
}

void TDVBreakItemInfo::AssignProperties(const TCustomDVItemInfo& Source)
{
    TDVFullLineItemInfo::AssignProperties(Source);
    // The line fields are copied only when Source is a break too; otherwise they keep their
    // current values.
    if (const auto* Break = dynamic_cast<const TDVBreakItemInfo*>(&Source)) {
        LineWidth = Break->LineWidth;
        BreakStyle = Break->BreakStyle;
        BreakColor = Break->BreakColor;
    }
}

std::string TDVBreakItemInfo::AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text,
                                     const std::string& Path, bool TextOnly, bool Unicode)
{
    // Width characters, at least one: Width 0 or negative still gives one. LineWidth 1 gives "-",
    // 2 and above give "=".
    return std::string(static_cast<size_t>(std::max(Width, 1)), LineWidth < 2 ? '-' : '=');
}

// ----- RTF and HTML -----

void TDVBreakItemInfo::SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData,
                               int32_t ItemNo)
{
    // Level 0 adds nothing, level 1 gives "\intbl\itap1", and deeper levels give only "\itap<n>",
    // for example "\itap3".
    const std::string Nesting = State.Level == 0   ? std::string()
                                : State.Level == 1 ? std::string("\\intbl\\itap1")
                                                   : "\\itap" + std::to_string(State.Level);
    // clNone writes colour index 0; any other colour writes the index State.ColorIndex returns.
    const int32_t Color = BreakColor == clNone ? 0 : State.ColorIndex(BreakColor);
    // The line is a tiny empty paragraph (\fs6) with a single bottom border LineWidth wide in
    // twips. The closing "\pard" plus nesting resets paragraph formatting for what follows.
    Stream.WriteString("\\pard" + Nesting + "\\plain\\fs6\\brdrb\\brdrs\\brdrw" +
                       std::to_string(State.Twips(LineWidth)) + "\\brdrcf" + std::to_string(Color) +
                       "\\par\\pard" + Nesting);
}

void TDVBreakItemInfo::FillRTFTables(TDVColorList& ColorList, TDVIntegerList& ListCounts,
                                     TCustomDVData* DVData)
{
    ColorList.AddUniqueColor(BreakColor);
}

void TDVBreakItemInfo::SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                                  int32_t ItemNo)
{
    std::string Tag = "<HR noshade size=" + std::to_string(LineWidth);
    // The colour is written only for a set BreakColor, and only with CSS or HTMLOptionBreakColors.
    // Example: width 2 with CSS gives "<HR noshade size=2 style="color: …">".
    if (BreakColor != clNone && (State.UseCSS || (State.Options & HTMLOptionBreakColors)))
        Tag += " style=\"color: " + ColorToHTMLColor(BreakColor) + "\"";
    Stream.WriteString(Tag + ">");
}
