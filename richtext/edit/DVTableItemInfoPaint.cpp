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
    // Colours fall back in order: the cell's, the table's, the background of the table's paragraph
    // style, then the style's colour. The result is clNone when there is no style.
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
    // A cell without its own alignment uses its row's. A row with the default alignment means
    // middle, and a row index out of range means top.
    if (Cell.VAlign != dvcVDefault)
        return Cell.VAlign;
    const TDVCellVAlign RowAlign = Row >= 0 && Row < RowCount() ? FRows.GetRow(Row)->VAlign : dvcTop;
    return RowAlign == dvcVDefault ? dvcMiddle : RowAlign;
}

TCanvas* TDVTableItemInfo::MeasureCanvas()
{
    // This returns the format canvas of the first existing cell in row order, or null for a table
    // without cells.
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
    // A border entirely outside the clip is not drawn.
    if (Rect.Right < Clip.Left || Rect.Left > Clip.Right || Rect.Bottom < Clip.Top || Rect.Top > Clip.Bottom)
        return;
    if (OnDrawBorder) {
        bool DoDefault = true;
        // The handler can draw the border itself and clear DoDefault to skip the default drawing.
        OnDrawBorder(this, Canvas, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Width, LightColor,
                     BorderColor, BackgroundColor, Style, Printing, Visible, DoDefault);
        if (!DoDefault)
            return;
    }
    // Grid lines are for the screen only, and never with a psClear grid pen.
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
    // A zero-width border draws only a grid rectangle, when grids are allowed.
    if (Width == 0) {
        if (Grid) {
            UseGridPen();
            Canvas.Rectangle(Rect);
        }
        return;
    }
    const bool Sides[4] = {Visible.Left(), Visible.Top(), Visible.Right(), Visible.Bottom()};
    // Grid lines go only on hidden sides, so an invisible border still shows as a grid line on
    // screen.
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
    // N is the border width in device pixels, using FScale. PrintPart swaps FScale for the printer
    // scale while printing.
    const int32_t N = ScaleToDeviceY(Width, FScale);
    // A printer finer than the screen gets borders a pixel wider, so that they never break up.
    const int32_t Finer = Printing && FScale.ppiyDevice > FScale.ppiyScreen ? 1 : 0;
    // Printed halftone borders: one wide line per visible side, n div 2 inside the rectangle.
    const auto WideSides = [&](TRect R, TColor TopLeft, TColor BottomRight) {
        // With Finer, the rectangle grows one pixel to the left and the top, matching the wider
        // pen.
        if (Finer)
            R = TRect{R.Left - 1, R.Top - 1, R.Right, R.Bottom};
        // The centre of the wide pen sits N/2 inside the edge. For N=5, the top line is 2 pixels
        // below R.Top.
        const int32_t In = N / 2;
        Canvas.Pen().SetStyle(psInsideFrame);
        Canvas.Pen().SetWidth(N + Finer);
        Canvas.Pen().SetColor(TopLeft);
        if (Sides[1])
            Line(R.Left, R.Top + In, R.Right, R.Top + In);
        if (Sides[0])
            Line(R.Left + In, R.Top, R.Left + In, R.Bottom);
        Canvas.Pen().SetColor(BottomRight);
        if (Sides[3])
            Line(R.Left, R.Bottom - In, R.Right, R.Bottom - In);
        if (Sides[2])
            Line(R.Right - In, R.Top, R.Right - In, R.Bottom);
        Canvas.Pen().SetWidth(1);
        Canvas.Pen().SetStyle(psSolid);
    };
    const bool Halftone = Printing && PrintOptions.Contains(dvtoHalftoneBorders);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetWidth(1);
    if (Style == dvtbColor) {
        // A color border with no colour draws nothing.
        if (BorderColor == clNone)
            return;
        Canvas.Pen().SetColor(BorderColor);
        // With all four sides visible, one inside-frame rectangle N pixels wide does the job.
        if (Sides[0] && Sides[1] && Sides[2] && Sides[3]) {
            Canvas.Pen().SetStyle(psInsideFrame);
            Canvas.Pen().SetWidth(N + Finer);
            Canvas.Brush().SetStyle(bsClear);
            Canvas.Rectangle(Rect);
            return;
        }
        if (Halftone) {
            WideSides(TRect{Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1}, BorderColor, BorderColor);
            return;
        }
        TRect R = Rect;
        // Otherwise N one-pixel frames are drawn, each shrinking by one pixel. For N=2 on
        // {0,0,10,10}, the left lines fall at x=0 and then 1, and the right lines at x=9 and then
        // 8. With dvtoOverlappingCorners, the same frame repeats instead.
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
    // On a clBtnHighlight background, clBtnFace replaces the highlight colour so the light edge
    // stays visible.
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
        // Any other style uses BorderColor for the top and left edges and LightColor for the
        // bottom and right edges.
        TopLeft = BorderColor;
        BottomRight = LightColor;
    }
    const int32_t Right = Rect.Right - 1;
    const int32_t Bottom = Rect.Bottom - 1;
    if (Halftone) {
        WideSides(TRect{Rect.Left, Rect.Top, Right, Bottom}, TopLeft, BottomRight);
        return;
    }
    // Pass i draws the ring inset by i pixels. Top and left go first, then bottom and right in the
    // second colour, which goes over their shared corners.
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

// Paints a table: on the screen from its own layout and its cells' documents, or, printing, from a
// printed copy's layout and printable documents, a page part's rows moved up under the heading rows.
// Printing shows no selection and no grid lines, and applies the white background and halftone
// borders of PrintOptions.
class TDVTablePainter {
public:
    // The rows a printed part shows: the heading rows where they are, then First..End-1 moved up
    // by Shift.
    struct TPrintedRows {
        // Print info supplying the printed cell rectangles and cell documents.
        const TDVTablePrintInfo* Info = nullptr;
        // Passed on to DrawPage of each printed cell document.
        bool Preview = false;
        // The number of heading rows, counted from row 0.
        int32_t Heading = 0;
        // The part's first row. Rows from here on move by Shift.
        int32_t First = 0;
        // One past the part's last row.
        int32_t End = 0;
        // Added to the top of every row from First onward.
        int32_t Shift = 0;
    };

    TDVTablePainter(TDVTableItemInfo& Table, TCanvas& Canvas, const TDVTableItemFormattingInfo& Layout,
                    const TRect& Outline, const TPrintedRows* Printed)
        : T(Table), FCanvas(Canvas), FLayout(Layout), FOutline(Outline), FPrinted(Printed),
          FWhite(Printed && Table.PrintOptions.Contains(dvtoWhiteBackground))
    {
    }

    void Paint(TDVItemDrawStates State, TDVStyle& DVStyle)
    {
        // The whole outline is filled first. Rules, borders and cells paint over it.
        const TColor Background = Paper(T.Color);
        if (Background != clNone) {
            FCanvas.Brush().SetStyle(bsSolid);
            FCanvas.Brush().SetColor(Background);
            FCanvas.FillRect(FOutline);
        }
        // If the layout is out of step with the rows, only the background and the outer border are
        // painted.
        if (T.Rows().IsEmpty() || static_cast<int32_t>(FLayout.RowStarts.size()) != T.RowCount() ||
            static_cast<int32_t>(FLayout.ColStarts.size()) != T.ColCount()) {
            PaintOuterBorder(DVStyle);
            return;
        }
        const std::vector<int32_t> Rows = PaintedRows();
        // Rules run up to the table's edges: the outer border goes over their ends.
        PaintRules(Rows);
        PaintOuterBorder(DVStyle);
        // Selection colours are used on screen only. When the whole item is selected, every cell
        // takes the selection colour.
        const TColor SelColor = Printing() ? clNone : ItemSelectionColor(State, DVStyle);
        const bool ItemSelected = !Printing() && State.Contains(dvidsSelected);
        const TRect Clip = FCanvas.ClipRect();
        for (const int32_t r : Rows)
            for (int32_t c = 0; c < T.ColCount(); ++c) {
                TDVTableCellData* Cell = T.Rows().GetCell(r, c);
                // Empty positions are skipped, and so are cells whose span ends above the first
                // painted row. On paper FFirstRow is 0, so this test skips nothing there.
                if (!Cell || r + Cell->RowSpan - 1 < FFirstRow)
                    continue;
                // On screen, the rest of a row is skipped once a cell starts to the right of the
                // clip.
                if (!Printing() && FOutline.Left + Cell->Left - T.CellBorderWidth > Clip.Right)
                    break;
                PaintCell(*Cell, r, c, ItemSelected || Cell->Selected ? SelColor : Cell->Color);
            }
    }

private:
    bool Printing() const { return FPrinted != nullptr; }
    void PaintOuterBorder(TDVStyle& DVStyle)
    {
        const TDVBooleanRect AllSides(true);
        T.DrawBorder(FCanvas, FOutline, T.BorderWidth, T.BorderStyle, T.BorderColor, T.BorderLightColor,
                     FWhite ? clWhite : DVStyle.Color(), AllSides, Printing(), GridAllowed());
    }
    bool GridAllowed() const { return !Printing() && T.InEditor && !T.Options.Contains(dvtoHideGridLines); }
    // A background as it goes on paper.
    TColor Paper(TColor Color) const { return FWhite && Color != clNone ? clWhite : Color; }
    int32_t ScaledX(int32_t Value) const { return ScaleToDeviceX(Value, T.ScaleInfo()); }
    int32_t ScaledY(int32_t Value) const { return ScaleToDeviceY(Value, T.ScaleInfo()); }

    // Heading rows keep their place, and only the part's rows move.
    int32_t RowShift(int32_t Row) const { return FPrinted && Row >= FPrinted->First ? FPrinted->Shift : 0; }
    int32_t RowTop(int32_t Row) const { return FOutline.Top + FLayout.RowStarts[Row] + RowShift(Row); }

    // The rows painted, top to bottom. On the screen those the clip shows, starting with the rows of
    // cells that reach into the first one from above.
    std::vector<int32_t> PaintedRows()
    {
        std::vector<int32_t> Rows;
        // When printing, the heading rows come first, then the part's rows.
        if (FPrinted) {
            for (int32_t r = 0; r < FPrinted->Heading; ++r)
                Rows.push_back(r);
            for (int32_t r = FPrinted->First; r < FPrinted->End; ++r)
                Rows.push_back(r);
            FFirstRow = 0;
            return Rows;
        }
        const TRect Clip = FCanvas.ClipRect();
        // This is the row under the clip's top, measured from inside the outer border and clamped
        // to the last row.
        FFirstRow = std::min(FLayout.FindRowAt(Clip.Top - FOutline.Top - T.BorderWidth), T.RowCount() - 1);
        int32_t StartRow = FFirstRow;
        // Cells spanning into FFirstRow from above are painted from their main row. A cell over
        // rows 2–4 with the clip starting in row 3 makes StartRow 2.
        for (int32_t c = 0; c < T.ColCount(); ++c) {
            int32_t MainRow = FFirstRow, MainCol = c;
            if (T.Rows().GetMainCell(FFirstRow, c, MainRow, MainCol))
                StartRow = std::min(StartRow, MainRow);
        }
        // Painting stops at the first row whose top lies below the clip.
        for (int32_t r = StartRow; r < T.RowCount() && RowTop(r) - T.CellBorderWidth <= Clip.Bottom; ++r)
            Rows.push_back(r);
        return Rows;
    }

    // A rule of width w is w one-pixel lines starting w div 2 before its centre.
    void DrawRules(int32_t Width, TColor RuleColor, bool Vertical, const std::vector<int32_t>& Centres,
                   int32_t From, int32_t To)
    {
        FCanvas.Pen().SetStyle(psSolid);
        FCanvas.Pen().SetWidth(1);
        FCanvas.Pen().SetColor(RuleColor);
        for (int32_t Centre : Centres)
            for (int32_t i = 0; i < Width; ++i) {
                // For Width 3 and centre 10, the lines fall at 9, 10 and 11. For Width 4, they
                // fall at 8 to 11.
                const int32_t At = Centre - Width / 2 + i;
                FCanvas.MoveTo(Vertical ? At : From, Vertical ? From : At);
                FCanvas.LineTo(Vertical ? At : To, Vertical ? To : At);
            }
    }

    void PaintRules(const std::vector<int32_t>& Rows)
    {
        const TRect Clip = FCanvas.ClipRect();
        // When an outermost horizontal rule is drawn, the vertical rules stop at its position at
        // both ends.
        const int32_t VInset = T.HOutermostRule ? ScaledY(T.BorderWidth + T.BorderVSpacing / 2) : 0;
        if (const int32_t Width = ScaledX(T.VRuleWidth); Width != 0 && T.VRuleColor != clNone) {
            std::vector<int32_t> Centres;
            // Gap is half the space between columns, rounded up. Each rule is centred Gap pixels
            // before a column's start, up to the clip's right edge.
            const int32_t Gap = (ScaledX(T.CellHSpacing) + 2 * ScaledX(T.CellBorderWidth) + 1) / 2;
            for (int32_t c = 1; c < T.ColCount() && FOutline.Left + FLayout.ColStarts[c] < Clip.Right; ++c)
                Centres.push_back(FOutline.Left + FLayout.ColStarts[c] - Gap);
            if (T.VOutermostRule) {
                const int32_t Inset = ScaledX(T.BorderWidth + T.BorderHSpacing / 2);
                Centres.push_back(FOutline.Left + Inset);
                // An odd width moves the right outer rule one more pixel left. For Width 3, it
                // moves 1.
                Centres.push_back(FOutline.Right - Inset - (Width % 2));
            }
            DrawRules(Width, T.VRuleColor, true, Centres, FOutline.Top + VInset, FOutline.Bottom - VInset);
        }
        if (const int32_t Width = ScaledY(T.HRuleWidth); Width != 0 && T.HRuleColor != clNone) {
            std::vector<int32_t> Centres;
            const int32_t Gap = (ScaledY(T.CellVSpacing) + 2 * ScaledY(T.CellBorderWidth) + 1) / 2;
            // Between the rows shown: on the screen every row after the first, on paper every row
            // the part shows after the first it shows.
            if (Printing()) {
                // On paper, the list of shown rows puts a rule between the last heading row and
                // the first row of the part.
                for (size_t i = 1; i < Rows.size(); ++i)
                    Centres.push_back(RowTop(Rows[i]) - Gap);
            } else {
                // On screen, a rule goes above every row but the first, whatever the clip.
                for (int32_t r = 1; r < T.RowCount(); ++r)
                    Centres.push_back(RowTop(r) - Gap);
            }
            if (T.HOutermostRule) {
                const int32_t Inset = ScaledY(T.BorderWidth + T.BorderVSpacing / 2);
                Centres.push_back(FOutline.Top + Inset);
                Centres.push_back(FOutline.Bottom - Inset - (Width % 2));
            }
            DrawRules(Width, T.HRuleColor, false, Centres, FOutline.Left, FOutline.Right);
        }
    }

    void PaintCell(TDVTableCellData& Cell, int32_t Row, int32_t Col, TColor Color)
    {
        // Printing takes the print info's cell rectangle, and the screen takes the cell's own
        // geometry. Both are relative to the outline and are then offset by it and by the row
        // shift.
        TRect Box = FPrinted ? FPrinted->Info->CellRect(Row, Col)
                             : TRect{Cell.Left, Cell.Top, Cell.Left + Cell.Width, Cell.Top + Cell.Height};
        OffsetRect(Box, FOutline.Left, FOutline.Top + RowShift(Row));
        if (const TColor Background = Paper(Color); Background != clNone) {
            TRect Fill = Box;
            // With dvtoCellBelowBorders, the fill grows by the cell border width to run under the
            // border.
            if (T.Options.Contains(dvtoCellBelowBorders)) {
                const int32_t GrowX = ScaledX(T.CellBorderWidth), GrowY = ScaledY(T.CellBorderWidth);
                Fill = Rect(Fill.Left - GrowX, Fill.Top - GrowY, Fill.Right + GrowX, Fill.Bottom + GrowY);
            }
            FCanvas.Brush().SetStyle(bsSolid);
            FCanvas.Brush().SetColor(Background);
            FCanvas.FillRect(Fill);
        }
        const TDVCellVAlign Alignment = T.CellVAlignInUse(Cell, Row);
        if (FPrinted) {
            if (TCellPtblDVData* Printed = FPrinted->Info->CellDocument(Row, Col)) {
                const int32_t PaddingY = ScaledY(T.CellPadding);
                Printed->Left = Box.Left + ScaledX(T.CellPadding);
                // The printed document sits below the top padding. It is then offset by its
                // alignment within the box height minus both paddings. Page 1 is drawn at that
                // spot.
                Printed->Top =
                    Box.Top + PaddingY +
                    VAlignedOffset(Alignment, Box.Height() - 2 * PaddingY, Printed->DocumentHeight);
                Printed->Height = Printed->DocumentHeight;
                Printed->DrawPage(1, FCanvas, FPrinted->Preview, true);
            }
        } else {
            const TRect Clip = FCanvas.ClipRect();
            const int32_t ContentX = Box.Left + T.CellPadding;
            const int32_t ContentY = Box.Top + T.CellPadding + Cell.VAlignOffset(Alignment, T.CellPadding);
            // The clip is moved into the cell's content coordinates, so the cell draws from its
            // own origin.
            Cell.DrawContents(FCanvas,
                              Rect(-ContentX, -ContentY, Clip.Right - ContentX, Clip.Bottom - ContentY));
        }
        // Each cell border colour falls back to the table's. The background passed is the table
        // colour as it goes on paper.
        T.DrawBorder(FCanvas, Box, T.CellBorderWidth, T.CellBorderStyle,
                     Cell.BorderColor != clNone ? Cell.BorderColor : T.CellBorderColor,
                     Cell.BorderLightColor != clNone ? Cell.BorderLightColor : T.CellBorderLightColor,
                     Paper(T.Color), *Cell.VisibleBorders(), Printing(), GridAllowed());
    }

    TDVTableItemInfo& T;
    TCanvas& FCanvas;
    const TDVTableItemFormattingInfo& FLayout;
    // The table's rectangle on the canvas. All layout positions are offset by its top-left corner.
    TRect FOutline;
    const TPrintedRows* FPrinted;
    bool FWhite;
    // Set by PaintedRows and read by Paint to skip cells that end above it.
    int32_t FFirstRow = 0;
};

void TDVTableItemInfo::PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas& Canvas,
                                      TDVItemDrawStates State, TDVStyle& DVStyle, TCustomDVData* DVData)
{
    // On screen, the outline has the formatted size at the given position.
    const TRect Outline{Left, Top, Left + FFormat.Width, Top + FFormat.Height};
    TDVTablePainter(*this, Canvas, FFormat, Outline, nullptr).Paint(State, DVStyle);
}

namespace {

// Borders are measured for the printer while a table prints.
class TScaleScope {
public:
    // FScale is swapped for the printing scale. The destructor restores it on every way out of
    // PrintPart.
    TScaleScope(TDVScreenAndDevice& Scale, const TDVScreenAndDevice& Printing) : FScale(Scale), FSaved(Scale)
    {
        FScale = Printing;
    }
    ~TScaleScope() { FScale = FSaved; }
    // Copying is disabled so that only one scope restores FScale.
    TScaleScope(const TScaleScope&) = delete;
    TScaleScope& operator=(const TScaleScope&) = delete;

private:
    TDVScreenAndDevice& FScale;
    TDVScreenAndDevice FSaved;
};

} // namespace

void TDVTableItemInfo::PrintPart(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview,
                                 const TDVScreenAndDevice& sad, TDVStyle& DVStyle, TCustomDVData* DVData,
                                 TDVDrawLineInfo* PrintInfo, int32_t PartIndex)
{
    auto* Info = dynamic_cast<TDVTablePrintInfo*>(PrintInfo);
    // Only table print info can be printed.
    if (!Info)
        return;
    const TDVTableItemFormattingInfo& Layout = Info->FormattingInfo();
    // An empty layout, or one that doesn't match the row count, prints nothing.
    if (Layout.Width == 0 || static_cast<int32_t>(Layout.RowStarts.size()) != RowCount())
        return;
    TDVTablePainter::TPrintedRows Rows;
    Rows.Info = Info;
    Rows.Preview = Preview;
    // Without a valid part index, the whole table prints with no heading repeat and no shift.
    Rows.End = RowCount();
    int32_t Height = Layout.Height;
    if (PartIndex >= 0 && PartIndex < static_cast<int32_t>(Info->PartsList.size())) {
        const TDVTablePrintPart& Part = *Info->Part(PartIndex);
        // The heading is limited to rows before the part. HeadingRowCount 2 with StartRow 0 gives
        // 0, and with StartRow 1 gives 1.
        Rows.Heading = Info->RepeatHeading() ? std::min(HeadingRowCount, Part.StartRow) : 0;
        Rows.First = Part.StartRow;
        Rows.End = Part.StartRow + Part.RowCount;
        Height = Part.Height;
    }
    // Shift brings row First up to where row Heading starts, right under the heading rows.
    // RowStarts[1]=25 and RowStarts[10]=205 give -180.
    Rows.Shift = Rows.First > 0 ? Layout.RowStarts[Rows.Heading] - Layout.RowStarts[Rows.First] : 0;
    TScaleScope Scale(FScale, Info->ScaleInfo());
    TDVTablePainter(*this, Canvas, Layout, TRect{X, Y, X + Layout.Width, Y + Height}, &Rows)
        .Paint({}, DVStyle);
    // The brush is left clear after painting.
    Canvas.Brush().SetStyle(bsClear);
}
