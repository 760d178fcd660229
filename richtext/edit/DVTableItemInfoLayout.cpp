// Measuring and laying out a table: minimum width, columns, rows and cell rectangles.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#include "platform/base/NumberText.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTablePrintInfo.h"

namespace {

// The states are ordered: CandidatesUpTo compares them with <=, so free columns come before pixel
// ones and pixel before percent.
enum TColumnState : uint8_t { csFree, csPixel, csPercent };

// Clamped to a quarter of the 32-bit range, so that adding a few such values still fits into an
// int32_t.
int32_t Saturate(int64_t Value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN / 4, INT32_MAX / 4));
}

// Grows Sizes[i] of the candidates so that their sum grows by Growth, in proportion to
// Sizes[i] + Extra; with nothing to weigh by the growth is shared equally, the rest to the last.
void GrowProportionally(std::vector<int32_t>& Sizes, const std::vector<int32_t>& Candidates, int32_t Extra,
                        int64_t Growth)
{
    // No candidates or no growth leaves the sizes unchanged.
    if (Candidates.empty() || Growth <= 0)
        return;
    int64_t Denominator = 0;
    for (int32_t c : Candidates)
        Denominator += static_cast<int64_t>(Sizes[c]) + Extra;
    if (Denominator <= 0) {
        // Equal shares with the rounding loss going to the last candidate: a growth of 10 over
        // three columns gives 3, 3 and 4.
        const int64_t Part = Growth / static_cast<int64_t>(Candidates.size());
        for (int32_t c : Candidates)
            Sizes[c] = Saturate(Sizes[c] + Part);
        Sizes[Candidates.back()] =
            Saturate(Sizes[Candidates.back()] + Growth - Part * static_cast<int64_t>(Candidates.size()));
        return;
    }
    // Target and Denominator shrink as each candidate is handled, so rounding never loses growth.
    // Sizes 10 and 30 growing by 20 give 10*60/40 = 15, then 30*45/30 = 45, which adds up to 60.
    int64_t Target = Growth + Denominator;
    for (int32_t c : Candidates) {
        const int64_t Old = static_cast<int64_t>(Sizes[c]) + Extra;
        const int64_t New = Denominator > 0 ? Old * Target / Denominator : Old;
        Sizes[c] = Saturate(New - Extra);
        Target -= New;
        Denominator -= Old;
    }
}

} // namespace

// One layout pass of a table for a device (the screen when the scaling is the identity).
class TDVTableLayout {
public:
    // One pass works on a fixed grid: the column count C and row count R are taken once, here.
    TDVTableLayout(TDVTableItemInfo& Table, const TDVScreenAndDevice& sad, TCanvas& Canvas, bool Printing)
        : T(Table), Rows(Table.Rows()), Fsad(sad), FCanvas(Canvas), FPrinting(Printing),
          C(Rows.GetColCount()), R(Rows.Count())
    {
    }

    // Content heights of the printed copy's cells (row-major slots); empty on the screen.
    std::function<int32_t(int32_t Row, int32_t Col)> PrintedHeight;

    // Values are saturated before scaling to the device, so sums of widths cannot overflow on the
    // way.
    int32_t SX(int64_t V) const { return ScaleToDeviceX(Saturate(V), Fsad); }
    int32_t SY(int64_t V) const { return ScaleToDeviceY(Saturate(V), Fsad); }
    const TDVScreenAndDevice* ScaleOrNull() const
    {
        // Null when the device resolution matches the screen's, so that cells are measured
        // unscaled.
        return Fsad.ppixDevice == Fsad.ppixScreen && Fsad.ppiyDevice == Fsad.ppiyScreen ? nullptr : &Fsad;
    }
    int32_t Hov() const
    {
        // The room outside the columns' content: spacing between the C columns, border and border
        // spacing on both sides, and two cell borders per column. With 3 columns, spacing 2,
        // border 1, border spacing 2 and cell border 1, this is 4 + 6 + 6 = 16.
        return SX(static_cast<int64_t>(C - 1) * T.CellHSpacing + (T.BorderWidth + T.BorderHSpacing) * 2LL +
                  static_cast<int64_t>(C) * T.CellBorderWidth * 2);
    }
    // Pad is the padding of every column together; Pad2 is one cell's padding on both sides.
    int32_t Pad() const { return SX(static_cast<int64_t>(C) * T.CellPadding * 2); }
    int32_t Pad2() const { return SX(2LL * T.CellPadding); }

    int32_t MinWidth()
    {
        if (Rows.IsEmpty())
            return SX((T.BorderWidth + T.BorderHSpacing) * 2LL);
        std::vector<int32_t> W(C);
        for (int32_t c = 0; c < C; ++c) {
            // Without a table best width, each column's minimum is raised to its pixel width.
            W[c] = Rows.GetMinColWidth(c, ScaleOrNull(), FCanvas);
            if (T.BestWidth == 0)
                W[c] = std::max(W[c], SX(Rows.GetPixelColWidth(c)));
        }
        Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t Col) {
            if (Cell.ColSpan <= 1)
                return;
            int32_t Need = Cell.GetCellMinWidth(ScaleOrNull(), FCanvas);
            if (T.BestWidth == 0)
                Need = std::max(Need, SX(Cell.BestWidth));
            // Cells spanning several columns widen their columns until the span holds their
            // minimum width.
            WidenSpan(W, Col, Cell.ColSpan, Need, AllColumns(Col, Cell.ColSpan), nullptr);
        });
        const int64_t Sum = std::accumulate(W.begin(), W.end(), int64_t{0});
        // The result is at least the scaled table best width; a negative (percentage) best width
        // scales to a negative value, so the column sum decides.
        return Saturate(std::max<int64_t>(Pad() + Hov() + Sum, SX(T.BestWidth)));
    }

    // Lays the grid out into Info for the available width W.
    void Layout(TDVTableItemFormattingInfo& Info, int32_t W, bool Force)
    {
        if (Rows.IsEmpty()) {
            Info.Clear();
            Info.Width = SX((T.BorderWidth + T.BorderHSpacing) * 2LL);
            Info.Height = SY((T.BorderWidth + T.BorderVSpacing) * 2LL);
            return;
        }
        const bool AllPixel = IsAllPixel();
        const int32_t Target = TargetWidth(W, AllPixel);
        // The layout is kept when its target width is unchanged, it is not forced, and it has one
        // width per column and one height per row. Target 0 (all-pixel tables) always lays out
        // again.
        if (Target != 0 && Target == Info.Width && !Force &&
            static_cast<int32_t>(Info.ColWidths.size()) == C &&
            static_cast<int32_t>(Info.RowHeights.size()) == R)
            return;
        // The order matters: column widths give the cell widths, cells are formatted at those
        // widths, and the formatted heights give the row heights and row positions.
        PlaceColumns(Info, Target, AllPixel);
        PlaceCellsAcross(Info);
        FormatCells(Info);
        MeasureRows(Info);
        PlaceRows(Info);
    }

    // Only the columns of a layout for the available width W (the rows stay empty); the cells and
    // their documents are left as they are.
    TDVTableItemFormattingInfo Columns(int32_t W)
    {
        TDVTableItemFormattingInfo Info;
        if (!Rows.IsEmpty()) {
            const bool AllPixel = IsAllPixel();
            PlaceColumns(Info, TargetWidth(W, AllPixel), AllPixel);
        }
        return Info;
    }

    // The rows again after a cell's content height changed (the columns stay).
    void LayoutRows(TDVTableItemFormattingInfo& Info)
    {
        // Needs a column layout for the current column count; otherwise it does nothing.
        if (Rows.IsEmpty() || static_cast<int32_t>(Info.ColWidths.size()) != C)
            return;
        MeasureRows(Info);
        PlaceRows(Info);
    }

private:
    // The width the table asks for out of W; 0 when its pixel columns alone decide it.
    int32_t TargetWidth(int32_t W, bool AllPixel) const
    {
        if (T.BestWidth > 0)
            return SX(T.BestWidth);
        // A negative best width is a percentage of W: W 800 with best width -50 gives 400.
        if (T.BestWidth < 0)
            return Saturate(static_cast<int64_t>(W) * -static_cast<int64_t>(T.BestWidth) / 100);
        return AllPixel ? 0 : W;
    }

    // The column widths and starts (and the whole width) for the target width; these need no more of
    // the cells than their minimum widths.
    void PlaceColumns(TDVTableItemFormattingInfo& Info, int32_t Target, bool AllPixel)
    {
        Info.Width = Target;
        // Wc is the room for the columns including their padding; F is the room for their content
        // alone.
        const int32_t Wc = AllPixel ? 0 : Info.Width - Hov();
        const int32_t F = AllPixel ? 0 : Wc - Pad();

        std::vector<int32_t>& CW = Info.ColWidths;
        CW.assign(C, 0);
        for (int32_t c = 0; c < C; ++c)
            CW[c] = Rows.GetMinColWidth(c, ScaleOrNull(), FCanvas);
        Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t Col) {
            if (Cell.ColSpan > 1)
                WidenSpan(CW, Col, Cell.ColSpan, Cell.GetCellMinWidth(ScaleOrNull(), FCanvas),
                          AllColumns(Col, Cell.ColSpan), nullptr);
        });
        const int64_t M = std::accumulate(CW.begin(), CW.end(), int64_t{0});
        // When the minimum widths fit, the spare room F-M is shared out. Otherwise the table grows
        // by the overflow: F 300 with minimums summing to 340 widens it by 40.
        if (AllPixel || M < F)
            ShareSpare(CW, Wc, F - M, AllPixel, Info);
        else
            Info.Width = Saturate(Info.Width + M - F);
        PlaceColumnStarts(Info);
    }

    std::vector<int32_t> AllColumns(int32_t Col, int32_t Span) const
    {
        std::vector<int32_t> Result;
        for (int32_t c = Col; c < Col + Span && c < C; ++c)
            Result.push_back(c);
        return Result;
    }

    // Widens columns Col..Col+Span-1 (only the candidates) until the span holds Need; the growth is
    // taken from Spare when one is given.
    void WidenSpan(std::vector<int32_t>& W, int32_t Col, int32_t Span, int32_t Need,
                   const std::vector<int32_t>& Candidates, int64_t* Spare)
    {
        const int32_t Last = std::min(Col + Span, C);
        int64_t Available = 0;
        for (int32_t c = Col; c < Last; ++c)
            Available += W[c];
        // The span's room is its columns' widths, each column's padding, and the spacing and
        // borders between the spanned columns. Two columns 40 wide, with Pad2 4 and 4 between
        // them, give 92; a Need of 100 requires 104, so they grow by 12 in proportion to width
        // plus padding.
        Available += static_cast<int64_t>(Span) * Pad2() +
                     static_cast<int64_t>(Span - 1) * SX(T.CellHSpacing + 2LL * T.CellBorderWidth);
        const int64_t Required = static_cast<int64_t>(Need) + Pad2();
        if (Available >= Required || Candidates.empty())
            return;
        int64_t Growth = Required - Available;
        if (Spare) {
            // Growth taken from Spare is capped at what is left of it, and Spare is reduced by
            // what is used.
            Growth = std::min(Growth, std::max<int64_t>(*Spare, 0));
            *Spare -= Growth;
        }
        GrowProportionally(W, Candidates, Pad2(), Growth);
    }

    std::vector<int32_t> CandidatesUpTo(const std::vector<TColumnState>& States, int32_t Col, int32_t Span,
                                        TColumnState MaxState) const
    {
        // Returns the span's columns of the lowest tier that has any: free columns first, then
        // free and pixel, up to MaxState.
        for (int State = csFree; State <= MaxState; ++State) {
            std::vector<int32_t> Result;
            for (int32_t c = Col; c < Col + Span && c < C; ++c)
                if (States[c] <= State)
                    Result.push_back(c);
            if (!Result.empty())
                return Result;
        }
        return {};
    }

    bool IsAllPixel() const
    {
        std::vector<bool> PixelEnding(C, false), Percent(C, false), OwnCell(C, false);
        Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t Col) {
            const int32_t End = std::min(Col + Cell.ColSpan, C) - 1;
            OwnCell[Col] = true;
            if (Cell.BestWidth > 0)
                PixelEnding[End] = true;
            else if (Cell.BestWidth < 0)
                for (int32_t c = Col; c <= End; ++c)
                    Percent[c] = true;
        });
        // All-pixel means every column has a cell starting in it and a pixel-width cell ending in
        // it, and no percentage cell covers it.
        for (int32_t c = 0; c < C; ++c)
            if (!PixelEnding[c] || Percent[c] || !OwnCell[c])
                return false;
        return true;
    }

    // Spare room is given out in this order: percentage columns, spanning percentage cells, pixel
    // columns, spanning pixel cells, then the rest to free columns or by weight.
    void ShareSpare(std::vector<int32_t>& CW, int32_t Wc, int64_t S, bool AllPixel,
                    TDVTableItemFormattingInfo& Info)
    {
        std::vector<TColumnState> States(C, csFree);
        int64_t* Limit = AllPixel ? nullptr : &S;
        if (!AllPixel) {
            // Percentage columns first.
            std::vector<int64_t> P(C, 0);
            int64_t SumP = 0;
            for (int32_t c = 0; c < C; ++c) {
                const int32_t Percent = Rows.GetPercentColWidth(c, Wc);
                P[c] = Percent > 0 ? std::max<int64_t>(Percent - Pad2(), 0) : 0;
                SumP += P[c];
            }
            const int64_t S0 = S;
            for (int32_t c = 0; c < C && SumP > 0 && S > 0; ++c) {
                // Percentages that exceed the spare room are scaled down to fit it: 300 and 300
                // with 400 spare give 200 each. When they fit, each column asks for its own
                // percentage.
                const int64_t V = P[c] * S0 / std::max(SumP, S0);
                if (V <= 0)
                    continue;
                States[c] = csPercent;
                if (V > CW[c]) {
                    const int64_t Grow = std::min<int64_t>(V - CW[c], S);
                    CW[c] = Saturate(CW[c] + Grow);
                    S -= Grow;
                }
            }
            if (S > 0)
                Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t Col) {
                    if (Cell.ColSpan <= 1 || Cell.BestWidth >= 0)
                        return;
                    // A spanning percentage cell needs its share of Wc less its own padding.
                    const int32_t Need = Saturate(static_cast<int64_t>(-Cell.BestWidth) * Wc / 100 - Pad2());
                    WidenSpan(CW, Col, Cell.ColSpan, Need,
                              CandidatesUpTo(States, Col, Cell.ColSpan, csPercent), &S);
                    for (int32_t c = Col; c < Col + Cell.ColSpan && c < C; ++c)
                        if (States[c] == csFree)
                            States[c] = csPercent;
                });
        }
        if (AllPixel || S > 0)
            for (int32_t c = 0; c < C && (AllPixel || S > 0); ++c) {
                // Pixel widths grow columns without limit in an all-pixel table, and otherwise
                // only as far as the spare room allows.
                const int32_t B = SX(Rows.GetPixelColWidth(c));
                if (States[c] != csFree || B <= 0)
                    continue;
                States[c] = csPixel;
                if (CW[c] < B) {
                    int64_t Grow = B - CW[c];
                    if (!AllPixel) {
                        Grow = std::min(Grow, S);
                        S -= Grow;
                    }
                    CW[c] = Saturate(CW[c] + Grow);
                }
            }
        if (AllPixel || S > 0)
            Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t Col) {
                if (Cell.ColSpan <= 1 || Cell.BestWidth <= 0)
                    return;
                WidenSpan(CW, Col, Cell.ColSpan, SX(Cell.BestWidth),
                          CandidatesUpTo(States, Col, Cell.ColSpan, csPixel), Limit);
                for (int32_t c = Col; c < Col + Cell.ColSpan && c < C; ++c)
                    if (States[c] == csFree)
                        States[c] = csPixel;
            });
        if (AllPixel) {
            // An all-pixel table is exactly as wide as its columns and their overheads.
            Info.Width = Saturate(Hov() + static_cast<int64_t>(Pad()) +
                                  std::accumulate(CW.begin(), CW.end(), int64_t{0}));
            return;
        }
        if (S <= 0)
            return;
        std::vector<int32_t> Free;
        for (int32_t c = 0; c < C; ++c)
            if (States[c] == csFree)
                Free.push_back(c);
        if (!Free.empty()) {
            int64_t Left = static_cast<int64_t>(Free.size());
            for (int32_t c : Free) {
                // Dividing by the count still left spreads the remainder: 10 over three free
                // columns gives 3, 3 and 4.
                const int64_t Part = S / Left--;
                CW[c] = Saturate(CW[c] + Part);
                S -= Part;
            }
            return;
        }
        // With no free column, the room goes to the non-percentage columns weighted by pixel width
        // when any pixel column exists, and otherwise to the percentage columns weighted by their
        // percentage widths.
        const bool AnyPixel = std::find(States.begin(), States.end(), csPixel) != States.end();
        std::vector<std::pair<int32_t, int64_t>> Weighted;
        for (int32_t c = 0; c < C; ++c) {
            if (!AnyPixel && Rows.IsPercentCol(c))
                Weighted.emplace_back(c, std::max<int64_t>(1, Rows.GetPercentColWidth(c, Wc) - Pad2()));
            else if (AnyPixel && States[c] != csPercent)
                Weighted.emplace_back(c, std::max<int64_t>(1, Rows.GetPixelColWidth(c)));
        }
        int64_t Remaining = 0;
        for (const auto& Entry : Weighted)
            Remaining += Entry.second;
        for (const auto& [c, Weight] : Weighted) {
            if (S <= 0 || Remaining <= 0)
                break;
            // Remaining shrinks with each weight, so the last weighted column takes what rounding
            // left.
            const int64_t Share = std::min(S, S * Weight / Remaining);
            CW[c] = Saturate(CW[c] + Share);
            S -= Share;
            Remaining -= Weight;
        }
    }

    // The room each column adds beside its width (padding, cell borders, spacing), all columns together.
    int64_t ColumnsOverhead() const
    {
        return SX(static_cast<int64_t>(C) * ((T.CellPadding + T.CellBorderWidth) * 2LL + T.CellHSpacing));
    }

    void PlaceColumnStarts(TDVTableItemFormattingInfo& Info)
    {
        Info.ColStarts.assign(C, 0);
        int64_t X = SX(static_cast<int64_t>(T.BorderWidth) + T.BorderHSpacing + T.CellBorderWidth);
        int64_t RestO = ColumnsOverhead();
        for (int32_t c = 0; c < C; ++c) {
            // The overhead is spread so that parts differ by at most one: 10 over three columns
            // gives 3, 3 and 4.
            const int64_t Part = RestO / (C - c);
            RestO -= Part;
            Info.ColStarts[c] = Saturate(X);
            X += Part + Info.ColWidths[c];
        }
    }

    void PlaceCellsAcross(const TDVTableItemFormattingInfo& Info)
    {
        const int64_t O = ColumnsOverhead();
        Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t Col) {
            const int32_t Last = std::min(Col + Cell.ColSpan, C);
            int64_t Width = 0;
            for (int32_t c = Col; c < Last; ++c)
                Width += Info.ColWidths[c];
            Cell.Left = Info.ColStarts[Col];
            // A spanning cell also covers the overhead between its columns, taken as (span-1)/C of
            // the whole overhead.
            Cell.Width = Saturate(Width + Pad2() + MulDiv(Saturate(O), Cell.ColSpan - 1, C));
        });
    }

    void FormatCells(TDVTableItemFormattingInfo& Info)
    {
        // When printing, cells are not formatted here; their heights come from PrintedHeight.
        if (FPrinting)
            return;
        Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
            Cell.FormatForWidth(Cell.Width - Pad2(), FCanvas);
        });
    }

    int32_t ContentHeight(TDVTableCellData& Cell, int32_t Row, int32_t Col) const
    {
        if (!FPrinting)
            return Cell.GetCellHeight();
        // Printed cells are at least 10 high, or their best height if larger, before scaling.
        return std::max(SY(std::max(Cell.BestHeight, 10)), PrintedHeight ? PrintedHeight(Row, Col) : 0);
    }

    void MeasureRows(TDVTableItemFormattingInfo& Info)
    {
        const int32_t Pad2Y = SY(2LL * T.CellPadding);
        std::vector<int32_t>& RH = Info.RowHeights;
        RH.assign(R, 0);
        // The table height starts from padding, borders, spacing and cell borders; row heights are
        // added below.
        int64_t Height = SY((static_cast<int64_t>(T.CellPadding) * R + T.BorderWidth + T.BorderVSpacing) * 2 +
                            static_cast<int64_t>(T.CellVSpacing) * (R - 1) +
                            static_cast<int64_t>(R) * T.CellBorderWidth * 2);
        for (int32_t r = 0; r < R; ++r) {
            if (FPrinting) {
                // A printed row is as high as its best height (at least 10) and as its single-row
                // cells' printed heights.
                int32_t H = std::max(SY(Rows.GetBestRowHeight(r)), SY(10));
                const TDVTableRow& Row = *Rows.GetRow(r);
                for (int32_t c = 0; c < C; ++c)
                    if (TDVTableCellData* Cell = Row.Cell(c); Cell && Cell->RowSpan == 1 && PrintedHeight)
                        H = std::max(H, PrintedHeight(r, c));
                RH[r] = H;
            } else {
                RH[r] = Rows.GetMinRowHeight(r);
            }
            Height += RH[r];
        }
        // Cells spanning rows grow their rows until the span holds their content and padding. Rows
        // without a cell of their own ending within the span grow first; otherwise every spanned
        // row grows in proportion to its height.
        Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t Col) {
            if (Cell.RowSpan <= 1)
                return;
            const int32_t Last = std::min(Row + Cell.RowSpan, R);
            const int64_t Required = static_cast<int64_t>(ContentHeight(Cell, Row, Col)) + Pad2Y;
            int64_t Available =
                static_cast<int64_t>(Cell.RowSpan) * Pad2Y +
                static_cast<int64_t>(Cell.RowSpan - 1) * SY(T.CellVSpacing + 2LL * T.CellBorderWidth);
            for (int32_t r = Row; r < Last; ++r)
                Available += RH[r];
            if (Available >= Required)
                return;
            const int64_t Shortfall = Required - Available;
            Height += Shortfall;
            std::vector<int32_t> WithoutOwn;
            std::vector<int32_t> All;
            for (int32_t r = Row; r < Last; ++r) {
                All.push_back(r);
                if (!RowHasOwnCell(r, Last - 1))
                    WithoutOwn.push_back(r);
            }
            GrowProportionally(RH, WithoutOwn.empty() ? All : WithoutOwn, 0, Shortfall);
        });
        Info.Height = Saturate(Height);
    }

    // Whether a slot of row r holds a cell that ends at or before row Last.
    bool RowHasOwnCell(int32_t r, int32_t Last) const
    {
        const TDVTableRow& Row = *Rows.GetRow(r);
        for (int32_t c = 0; c < C; ++c)
            if (const TDVTableCellData* Cell = Row.Cell(c); Cell && r + Cell->RowSpan - 1 <= Last)
                return true;
        return false;
    }

    void PlaceRows(TDVTableItemFormattingInfo& Info)
    {
        Info.RowStarts.assign(R, 0);
        int64_t Y = SY(static_cast<int64_t>(T.BorderWidth) + T.BorderVSpacing + T.CellBorderWidth);
        const int64_t O =
            SY(static_cast<int64_t>(R) * ((T.CellPadding + T.CellBorderWidth) * 2LL + T.CellVSpacing));
        int64_t RestO = O;
        for (int32_t r = 0; r < R; ++r) {
            // Row overhead is spread like the column overhead, the parts differing by at most one.
            const int64_t Part = RestO / (R - r);
            RestO -= Part;
            Info.RowStarts[r] = Saturate(Y);
            Y += Info.RowHeights[r] + Part;
        }
        const int32_t Pad2Y = SY(2LL * T.CellPadding);
        Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t) {
            const int32_t Last = std::min(Row + Cell.RowSpan, R);
            int64_t Height = 0;
            for (int32_t r = Row; r < Last; ++r)
                Height += Info.RowHeights[r];
            Cell.Top = Info.RowStarts[Row];
            // A spanning cell covers its rows' heights, its padding, and (span-1)/R of the row
            // overhead.
            Cell.Height = Saturate(Height + Pad2Y + MulDiv(Saturate(O), Cell.RowSpan - 1, R));
        });
    }

    TDVTableItemInfo& T;
    TDVTableRows& Rows;
    TDVScreenAndDevice Fsad;
    TCanvas& FCanvas;
    bool FPrinting;
    int32_t C;
    int32_t R;
};

int32_t TDVTableItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData)
{
    const TDVScreenAndDevice Scale = sad ? *sad : TDVScreenAndDevice{};
    TCanvas* Measure = Canvas;
    // Without a canvas the host's format canvas is used; without either the minimum width is 0.
    if (!Measure)
        if (auto* Formatted = dynamic_cast<TCustomDVFormattedData*>(DVData ? DVData : HostData()))
            Measure = Formatted->GetFormatCanvas();
    if (!Measure)
        return 0;
    return TDVTableLayout(*this, Scale, *Measure, false).MinWidth();
}

void TDVTableItemInfo::LayoutForWidth(int32_t W, TCanvas& Canvas, bool Force)
{
    // A pending change forces a full layout and zeroes the width, so the layout cannot be skipped.
    if (FChanged) {
        FFormat.Width = 0;
        FChanged = false;
        Force = true;
    }
    TDVTableLayout(*this, TDVScreenAndDevice{}, Canvas, false).Layout(FFormat, W, Force);
}

TDVTableItemFormattingInfo TDVTableItemInfo::ColumnsForWidth(int32_t W, TCanvas& Canvas)
{
    return TDVTableLayout(*this, TDVScreenAndDevice{}, Canvas, false).Columns(W);
}

bool TDVTableItemInfo::RelayoutForEditedCell(TCanvas& Canvas, bool ColumnsToo)
{
    // Only rows are laid out again in place. When columns must change or there is no layout yet,
    // the table is marked changed and false is returned, so the caller formats the whole document.
    if (ColumnsToo || FChanged || FFormat.Width == 0) {
        FChanged = true;
        return false;
    }
    TDVTableLayout(*this, TDVScreenAndDevice{}, Canvas, false).LayoutRows(FFormat);
    return true;
}

void TDVTableItemInfo::AdjustToDocWidth(int32_t DocWidth, TDVDrawLineInfo* DrawItem, bool AdjustFlag,
                                        TCanvas& Canvas, const TDVScreenAndDevice& sad, TCustomDVData* DVData,
                                        int32_t& HShift, bool& Changed)
{
    const int32_t OldWidth = FFormat.Width;
    const int32_t OldHeight = FFormat.Height;
    // For a printed copy the layout goes to the print info, and Changed and HShift are left as
    // they are.
    if (auto* PrintInfo = dynamic_cast<TDVTablePrintInfo*>(DrawItem)) {
        LayoutForPrinting(*PrintInfo, DocWidth, Canvas);
        return;
    }
    LayoutForWidth(DocWidth, Canvas, AdjustFlag);
    Changed = OldWidth != FFormat.Width || OldHeight != FFormat.Height;
    if (DrawItem) {
        DrawItem->Width = FFormat.Width;
        DrawItem->Height = FFormat.Height;
    }
}

void TDVTableItemInfo::LayoutForPrinting(TDVTablePrintInfo& PrintInfo, int32_t W, TCanvas& Canvas)
{
    // Rows are measured from the print info's cell content heights, at the print info's scale.
    TDVTableLayout Layout(*this, PrintInfo.ScaleInfo(), Canvas, true);
    Layout.PrintedHeight = [&](int32_t Row, int32_t Col) {
        return PrintInfo.CellContentHeight(Row, Col, Canvas);
    };
    // The printed copy keeps the screen's cell rectangles untouched.
    std::vector<std::array<int32_t, 4>> Saved;
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
        Saved.push_back({Cell.Left, Cell.Top, Cell.Width, Cell.Height});
    });
    // Zeroing the width, together with Force, makes this layout run regardless of the previous
    // one.
    PrintInfo.FormattingInfo().Width = 0;
    Layout.Layout(PrintInfo.FormattingInfo(), W, true);
    // The printed rectangles are read out of the cells here, before the screen rectangles saved
    // above are restored.
    PrintInfo.StoreCellRects();
    size_t i = 0;
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
        Cell.Left = Saved[i][0];
        Cell.Top = Saved[i][1];
        Cell.Width = Saved[i][2];
        Cell.Height = Saved[i][3];
        ++i;
    });
    PrintInfo.Width = PrintInfo.FormattingInfo().Width;
    PrintInfo.Height = PrintInfo.FormattingInfo().Height;
}
