// Painting a table on the screen: background, rules, borders, grid lines and cells.
#include <algorithm>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTablePrintInfo.h"

TColor TDVTableItemInfo::GetCellColor(const TDVTableCellData& Cell) const
{
    if (Cell.Color != clNone)
        return Cell.Color;
    if (Color != clNone)
        return Color;
    TCustomDVData* Host = HostData();
    TDVStyle* Style = Host ? Host->GetDVStyle() : nullptr;
    if (!Style)
        return clNone;
    if (const TDVBackgroundRect* Background = Style->ParaStyles()->Items(ParaNo)->Background();
        Background && Background->Color() != clNone)
        return Background->Color();
    return Style->Color();
}

TDVCellVAlign TDVTableItemInfo::CellVAlignInUse(const TDVTableCellData& Cell, int32_t Row) const
{
    if (Cell.VAlign != dvcVDefault)
        return Cell.VAlign;
    const TDVCellVAlign RowAlign = Row >= 0 && Row < RowCount() ? FRows.GetRow(Row)->VAlign : dvcTop;
    return RowAlign == dvcVDefault ? dvcMiddle : RowAlign;
}

TCanvas* TDVTableItemInfo::MeasureCanvas()
{
    for (int32_t r = 0; r < RowCount(); ++r)
        for (int32_t c = 0; c < ColCount(); ++c)
            if (TDVTableCellData* Cell = FRows.GetCell(r, c))
                return Cell->GetFormatCanvas();
    return nullptr;
}

std::unique_ptr<TDVDrawLineInfo> TDVTableItemInfo::CreatePrintingDrawItem(TCustomDVData* DVData,
                                                                          const TDVScreenAndDevice& sad)
{
    return std::make_unique<TDVTablePrintInfo>(this, sad, DVData);
}

void TDVTableItemInfo::DrawBorder(TCanvas& Canvas, const TRect& Rect, int32_t Width,
                                  TDVTableBorderStyle Style, TColor BorderColor, TColor LightColor,
                                  TColor BackgroundColor, const TDVBooleanRect& Visible, bool Printing,
                                  bool GridAllowed)
{
    const TRect Clip = Canvas.ClipRect();
    if (Rect.Right < Clip.Left || Rect.Left > Clip.Right || Rect.Bottom < Clip.Top || Rect.Top > Clip.Bottom)
        return;
    if (OnDrawBorder) {
        bool DoDefault = true;
        OnDrawBorder(this, Canvas, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Width, LightColor,
                     BorderColor, BackgroundColor, Style, Printing, Visible, DoDefault);
        if (!DoDefault)
            return;
    }
    const bool Grid = GridAllowed && !Printing && TableGridPenStyle() != psClear;
    const auto UseGridPen = [&] {
        Canvas.Pen().SetWidth(1);
        Canvas.Pen().SetStyle(TableGridPenStyle());
        Canvas.Pen().SetColor(clBtnFace);
        Canvas.Brush().SetStyle(bsClear);
    };
    const auto Line = [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
        Canvas.MoveTo(X1, Y1);
        Canvas.LineTo(X2, Y2);
    };
    if (Width == 0) {
        if (Grid) {
            UseGridPen();
            Canvas.Rectangle(Rect);
        }
        return;
    }
    const bool Sides[4] = {Visible.Left(), Visible.Top(), Visible.Right(), Visible.Bottom()};
    if (Grid && !(Sides[0] && Sides[1] && Sides[2] && Sides[3])) {
        UseGridPen();
        if (!Sides[0])
            Line(Rect.Left, Rect.Top, Rect.Left, Rect.Bottom);
        if (!Sides[1])
            Line(Rect.Left, Rect.Top, Rect.Right, Rect.Top);
        if (!Sides[2])
            Line(Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom);
        if (!Sides[3])
            Line(Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom - 1);
    }
    const int32_t N = ScaleToDeviceY(Width, FScale);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetWidth(1);
    if (Style == dvtbColor) {
        if (BorderColor == clNone)
            return;
        Canvas.Pen().SetColor(BorderColor);
        if (Sides[0] && Sides[1] && Sides[2] && Sides[3]) {
            Canvas.Pen().SetStyle(psInsideFrame);
            Canvas.Pen().SetWidth(N);
            Canvas.Brush().SetStyle(bsClear);
            Canvas.Rectangle(Rect);
            return;
        }
        TRect R = Rect;
        for (int32_t i = 0; i < N; ++i) {
            if (Sides[0])
                Line(R.Left, R.Top, R.Left, R.Bottom);
            if (Sides[1])
                Line(R.Left, R.Top, R.Right, R.Top);
            if (Sides[2])
                Line(R.Right - 1, R.Top, R.Right - 1, R.Bottom);
            if (Sides[3])
                Line(R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
            if (!Options.Contains(dvtoOverlappingCorners))
                R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
        }
        return;
    }
    const bool LightBackground = BackgroundColor == clBtnHighlight;
    TColor TopLeft = clBtnShadow, BottomRight = clBtnHighlight;
    switch (Style) {
    case dvtbRaised:
        TopLeft = LightBackground ? clBtnFace : clBtnHighlight;
        BottomRight = clBtnShadow;
        break;
    case dvtbLowered:
        TopLeft = clBtnShadow;
        BottomRight = LightBackground ? clBtnFace : clBtnHighlight;
        break;
    case dvtbRaisedColor:
        TopLeft = LightColor;
        BottomRight = BorderColor;
        break;
    default:
        TopLeft = BorderColor;
        BottomRight = LightColor;
    }
    const int32_t Right = Rect.Right - 1;
    const int32_t Bottom = Rect.Bottom - 1;
    for (int32_t i = 0; i < N; ++i) {
        Canvas.Pen().SetColor(TopLeft);
        if (Sides[1])
            Line(Rect.Left + i, Rect.Top + i, Right - i, Rect.Top + i);
        if (Sides[0])
            Line(Rect.Left + i, Rect.Top + i, Rect.Left + i, Bottom - i);
        Canvas.Pen().SetColor(BottomRight);
        if (Sides[3])
            Line(Rect.Left + i, Bottom - i, Right - i + 1, Bottom - i);
        if (Sides[2])
            Line(Right - i, Rect.Top + i, Right - i, Bottom - i);
    }
}

void TDVTableItemInfo::PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas& Canvas,
                                      TDVItemDrawStates State, TDVStyle& DVStyle, TCustomDVData* DVData)
{
    const TRect Table{Left, Top, Left + FFormat.Width, Top + FFormat.Height};
    const TRect Clip = Canvas.ClipRect();
    if (Color != clNone) {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(Color);
        Canvas.FillRect(Table);
    }
    const bool GridAllowed = InEditor && !Options.Contains(dvtoHideGridLines);
    const TDVBooleanRect AllSides(true);
    DrawBorder(Canvas, Table, BorderWidth, BorderStyle, BorderColor, BorderLightColor, DVStyle.Color(),
               AllSides, false, GridAllowed);
    if (Rows().IsEmpty() || static_cast<int32_t>(FFormat.RowStarts.size()) != RowCount() ||
        static_cast<int32_t>(FFormat.ColStarts.size()) != ColCount())
        return;
    // A rule of width w is w one-pixel lines starting w div 2 before its centre.
    const auto DrawRules = [&](int32_t Width, TColor RuleColor, bool Vertical,
                               const std::vector<int32_t>& Centres, int32_t From, int32_t To) {
        Canvas.Pen().SetStyle(psSolid);
        Canvas.Pen().SetWidth(1);
        Canvas.Pen().SetColor(RuleColor);
        for (int32_t Centre : Centres)
            for (int32_t i = 0; i < Width; ++i) {
                const int32_t At = Centre - Width / 2 + i;
                Canvas.MoveTo(Vertical ? At : From, Vertical ? From : At);
                Canvas.LineTo(Vertical ? At : To, Vertical ? To : At);
            }
    };
    const int32_t VInset = HOutermostRule ? BorderWidth + BorderVSpacing / 2 : 0;
    if (VRuleWidth != 0 && VRuleColor != clNone) {
        std::vector<int32_t> Centres;
        for (int32_t c = 1; c < ColCount() && Left + FFormat.ColStarts[c] < Clip.Right; ++c)
            Centres.push_back(Left + FFormat.ColStarts[c] - (CellHSpacing + 2 * CellBorderWidth + 1) / 2);
        if (VOutermostRule) {
            Centres.push_back(Table.Left + BorderWidth + BorderHSpacing / 2);
            Centres.push_back(Table.Right - BorderWidth - BorderHSpacing / 2 - (VRuleWidth % 2));
        }
        DrawRules(VRuleWidth, VRuleColor, true, Centres, Table.Top + VInset, Table.Bottom - VInset);
    }
    if (HRuleWidth != 0 && HRuleColor != clNone) {
        std::vector<int32_t> Centres;
        for (int32_t r = 1; r < RowCount(); ++r)
            Centres.push_back(Top + FFormat.RowStarts[r] - (CellVSpacing + 2 * CellBorderWidth + 1) / 2);
        if (HOutermostRule) {
            Centres.push_back(Table.Top + BorderWidth + BorderVSpacing / 2);
            Centres.push_back(Table.Bottom - BorderWidth - BorderVSpacing / 2 - (HRuleWidth % 2));
        }
        DrawRules(HRuleWidth, HRuleColor, false, Centres, Table.Left, Table.Right);
    }
    const TColor SelColor = ItemSelectionColor(State, DVStyle);
    const int32_t FirstRow = std::min(FFormat.FindRowAt(Clip.Top - Top - BorderWidth), RowCount() - 1);
    // Cells that start above the first painted row and reach into it are painted too.
    int32_t StartRow = FirstRow;
    for (int32_t c = 0; c < ColCount(); ++c) {
        int32_t MainRow = FirstRow, MainCol = c;
        if (FRows.GetMainCell(FirstRow, c, MainRow, MainCol))
            StartRow = std::min(StartRow, MainRow);
    }
    for (int32_t r = StartRow; r < RowCount(); ++r) {
        if (Top + FFormat.RowStarts[r] - CellBorderWidth > Clip.Bottom)
            break;
        for (int32_t c = 0; c < ColCount(); ++c) {
            TDVTableCellData* Cell = FRows.GetCell(r, c);
            if (!Cell || r + Cell->RowSpan - 1 < FirstRow)
                continue;
            if (Left + Cell->Left - CellBorderWidth > Clip.Right)
                break;
            TRect CellRect{Left + Cell->Left, Top + Cell->Top, Left + Cell->Left + Cell->Width,
                           Top + Cell->Top + Cell->Height};
            const TColor Background =
                State.Contains(dvidsSelected) || Cell->Selected ? SelColor : Cell->Color;
            if (Background != clNone) {
                TRect Fill = CellRect;
                if (Options.Contains(dvtoCellBelowBorders))
                    Fill = Rect(Fill.Left - CellBorderWidth, Fill.Top - CellBorderWidth,
                                Fill.Right + CellBorderWidth, Fill.Bottom + CellBorderWidth);
                Canvas.Brush().SetStyle(bsSolid);
                Canvas.Brush().SetColor(Background);
                Canvas.FillRect(Fill);
            }
            const int32_t ContentX = CellRect.Left + CellPadding;
            const int32_t ContentY =
                CellRect.Top + CellPadding + Cell->VAlignOffset(CellVAlignInUse(*Cell, r), CellPadding);
            Cell->DrawContents(Canvas,
                               Rect(-ContentX, -ContentY, Clip.Right - ContentX, Clip.Bottom - ContentY));
            DrawBorder(Canvas, CellRect, CellBorderWidth, CellBorderStyle,
                       Cell->BorderColor != clNone ? Cell->BorderColor : CellBorderColor,
                       Cell->BorderLightColor != clNone ? Cell->BorderLightColor : CellBorderLightColor,
                       Color, *Cell->VisibleBorders(), false, GridAllowed);
        }
    }
}
