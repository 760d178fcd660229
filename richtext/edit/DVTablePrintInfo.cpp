/*
 * Prepares a table for printing and cuts it into page parts. The constructor gives each merged or
 * non-empty main cell a printed document, read from the cell's editor when one is open, and
 * decides whether heading rows repeat on each part. Row splitting needs FFormat.RowStarts filled
 * with one entry per row: InitSplit makes one part of all body rows, and each SplitAt call cuts
 * the last part at a height, never between rows joined by a row span.
 */
#include "richtext/edit/DVTablePrintInfo.h"

#include <algorithm>
#include <memory>

#include "richtext/edit/DVTableCellData.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/support/DocViewError.h"

namespace {

// The page's document of a printed document (itself, or the page a cell's printed document lies on).
TCustomMainPtblDVData* PageDocumentOf(TCustomDVData* PrintingData)
{
    if (auto* Main = dynamic_cast<TCustomMainPtblDVData*>(PrintingData))
        return Main;
    if (auto* Rect = dynamic_cast<TRectPtblDVData*>(PrintingData))
        return Rect->MainData();
    return nullptr;
}

} // namespace

// Base and FSource both use the cell's editor when the cell is being edited, so content and styles
// come from the same document.
TCellPtblDVData::TCellPtblDVData(TDVTableCellData& Cell, TCustomMainPtblDVData& MainData)
    : TRectPtblDVData(MainData.DocView(), Cell.EditedBy ? static_cast<TCustomDVData*>(Cell.EditedBy) : &Cell,
                      &MainData),
      FSource(Cell.EditedBy ? static_cast<TCustomDVData*>(Cell.EditedBy) : &Cell)
{
}

TDVStyle* TCellPtblDVData::GetDVStyle()
{
    return FSource->GetDVStyle();
}

TDVTablePrintInfo::TDVTablePrintInfo(TDVTableItemInfo* ATable, const TDVScreenAndDevice& Asad,
                                     TCustomDVData* PrintingData)
    : FTable(ATable), Fsad(Asad)
{
    // Without a page document no printed documents are made, and every cell's height then comes
    // from its scaled screen height.
    if (TCustomMainPtblDVData* Page = PageDocumentOf(PrintingData)) {
        const TDVTableRows& Rows = FTable->Rows();
        FFormat.Rows.resize(static_cast<size_t>(Rows.Count()) * Rows.GetColCount());
        Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t Col) {
            if (Cell.RowSpan == 1 && Cell.ColSpan == 1 && Cell.IsEmptyCell(true))
                return;
            FFormat.Rows[static_cast<size_t>(Row) * Rows.GetColCount() + Col] =
                std::make_unique<TCellPtblDVData>(Cell, *Page);
        });
    }
    const TDVTableRows& Rows = FTable->Rows();
    const int32_t H = std::min(std::max(FTable->HeadingRowCount, 0), Rows.Count());
    FRepeatHeading = H > 0;
    for (int32_t c = 0; FRepeatHeading && c < Rows.GetColCount(); ++c) {
        int32_t MainRow = 0, MainCol = 0;
        const TDVTableCellData* Cell = Rows.GetMainCell(H - 1, c, MainRow, MainCol);
        // A cell in the last heading row that spans below the heading stops repetition; with H 2,
        // a cell at row 1 with RowSpan 2 ends at 3, past 2.
        if (!Cell || MainRow + Cell->RowSpan > H)
            FRepeatHeading = false;
    }
}

TDVTablePrintPart* TDVTablePrintInfo::Part(int32_t Index) const
{
    if (Index < 0 || Index >= static_cast<int32_t>(PartsList.size()))
        throw EDocViewError(ResourceStrings::SDVInternalPrintingError);
    return static_cast<TDVTablePrintPart*>(PartsList[Index].get());
}

int32_t TDVTablePrintInfo::CellContentHeight(int32_t Row, int32_t Col, TCanvas& Canvas)
{
    const TDVTableCellData* Cell = FTable->Rows().GetCell(Row, Col);
    if (!Cell || (Cell->RowSpan == 1 && Cell->ColSpan == 1 && Cell->IsEmptyCell(true)))
        return 0;
    TCellPtblDVData* Printed = CellDocument(Row, Col);
    if (!Printed)
        return ScaleToDeviceY(Cell->DocumentHeight, Fsad);
    // While the printer layout runs, the cell holds the width it gives.
    Printed->Width = std::max(Cell->Width - ScaleToDeviceX(2 * FTable->CellPadding, Fsad), 1);
    Printed->FormatDocument(false, true, true, false, &Canvas);
    return Printed->DocumentHeight;
}

void TDVTablePrintInfo::StoreCellRects()
{
    const TDVTableRows& Rows = FTable->Rows();
    // Positions covered by a merged cell keep an empty rectangle; only main cells are filled.
    FCellRects.assign(static_cast<size_t>(Rows.Count()) * Rows.GetColCount(), TRect{});
    Rows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t Col) {
        FCellRects[static_cast<size_t>(Row) * Rows.GetColCount() + Col] =
            TRect{Cell.Left, Cell.Top, Cell.Left + Cell.Width, Cell.Top + Cell.Height};
    });
}

const TRect& TDVTablePrintInfo::CellRect(int32_t Row, int32_t Col) const
{
    return FCellRects.at(static_cast<size_t>(Row) * FTable->ColCount() + Col);
}

TCellPtblDVData* TDVTablePrintInfo::CellDocument(int32_t Row, int32_t Col) const
{
    const size_t Index = static_cast<size_t>(Row) * FTable->ColCount() + Col;
    return Index < FFormat.Rows.size() ? static_cast<TCellPtblDVData*>(FFormat.Rows[Index].get()) : nullptr;
}

int32_t TDVTablePrintInfo::HeadingCount() const
{
    return FRepeatHeading ? std::min(FTable->HeadingRowCount, FTable->RowCount()) : 0;
}

int32_t TDVTablePrintInfo::SpaceBelowRows() const
{
    const int32_t Last = static_cast<int32_t>(FFormat.RowStarts.size()) - 1;
    // The table's height below its last row; for Height 500 and a last row ending at 480 this is
    // 20.
    return Last < 0 ? FFormat.Height : FFormat.Height - RowBottom(Last);
}

// Extends r downward while a cell covering row r spans past it, rechecking each new row, so the
// result ends a block no row span crosses.
int32_t TDVTablePrintInfo::GroupEnd(int32_t r) const
{
    const TDVTableRows& Rows = FTable->Rows();
    for (bool Moved = true; Moved && r < Rows.Count() - 1;) {
        Moved = false;
        for (int32_t c = Rows.GetColCount() - 1; c >= 0; --c) {
            int32_t MainRow = 0, MainCol = 0;
            const TDVTableCellData* Cell = Rows.GetMainCell(r, c, MainRow, MainCol);
            if (Cell && MainRow + Cell->RowSpan - 1 > r) {
                r = std::min(MainRow + Cell->RowSpan - 1, Rows.Count() - 1);
                Moved = true;
                break;
            }
            // Jumps to the merged cell's main column, so the next step lands to its left instead
            // of revisiting it.
            c = std::min(c, MainCol);
        }
    }
    return r;
}

// Mirror of GroupEnd: moves r up to the main row of any cell covering it from above, until none
// does.
int32_t TDVTablePrintInfo::GroupStart(int32_t r) const
{
    const TDVTableRows& Rows = FTable->Rows();
    for (bool Moved = true; Moved && r > 0;) {
        Moved = false;
        for (int32_t c = Rows.GetColCount() - 1; c >= 0; --c) {
            int32_t MainRow = 0, MainCol = 0;
            const TDVTableCellData* Cell = Rows.GetMainCell(r, c, MainRow, MainCol);
            if (Cell && MainRow < r) {
                r = MainRow;
                Moved = true;
                break;
            }
            c = std::min(c, MainCol);
        }
    }
    return r;
}

bool TDVTablePrintInfo::InitSplit()
{
    if (!FTable->PrintOptions.Contains(dvtoRowsSplit))
        return false;
    const int32_t H = HeadingCount();
    if (FTable->RowCount() - H <= 0 || static_cast<int32_t>(FFormat.RowStarts.size()) != FTable->RowCount())
        return false;
    PartsList.clear();
    auto Part = std::make_unique<TDVTablePrintPart>();
    Part->StartRow = H;
    Part->RowCount = FTable->RowCount() - H;
    Part->Height = FFormat.Height;
    PartsList.push_back(std::move(Part));
    return true;
}

bool TDVTablePrintInfo::CanSplitFirst(int32_t Y)
{
    const int32_t H = HeadingCount();
    if (H >= FTable->RowCount() || static_cast<int32_t>(FFormat.RowStarts.size()) != FTable->RowCount())
        return false;
    // True when the heading and the first body block, plus the space below the rows, fit strictly
    // above Y.
    return RowBottom(GroupEnd(H)) + SpaceBelowRows() < Y;
}

bool TDVTablePrintInfo::SplitAt(int32_t Y)
{
    if (PartsList.empty())
        throw EDocViewError(ResourceStrings::SDVInternalPrintingError);
    TDVTablePrintPart& P = *Part(static_cast<int32_t>(PartsList.size()) - 1);
    const int32_t H = HeadingCount();
    // No split for a single-row part, a part already shorter than Y, or a table with no body rows.
    if (P.RowCount <= 1 || Y >= P.Height || H >= FTable->RowCount())
        return false;
    const int32_t Heading = H > 0 ? FFormat.RowStarts[H] : 0;
    // G is the height every part carries besides its own rows: the repeated heading and the space
    // below.
    const int32_t G = Heading + SpaceBelowRows();
    const int32_t Top = FFormat.RowStarts[P.StartRow];
    const int32_t End = P.StartRow + P.RowCount;
    int32_t D = P.StartRow + 1;
    // Finds the first row after the part's first whose bottom overflows Y; the first row is never
    // tested, so it always stays.
    while (D < End && RowBottom(D) - Top + G < Y)
        ++D;
    if (D >= End)
        return false;
    int32_t NewStart = GroupStart(D);
    // When the block would leave at most the first row, the cut moves after the part's first
    // block, which may itself overflow.
    if (NewStart <= P.StartRow + 1)
        NewStart = GroupEnd(P.StartRow) + 1;
    const int32_t Kept = NewStart - P.StartRow;
    if (Kept == P.RowCount)
        return false;
    if (Kept > P.RowCount)
        throw EDocViewError(ResourceStrings::SDVInternalPrintingError);
    auto Rest = std::make_unique<TDVTablePrintPart>();
    Rest->StartRow = NewStart;
    Rest->RowCount = P.RowCount - Kept;
    Rest->Height = G + RowBottom(End - 1) - FFormat.RowStarts[NewStart];
    P.RowCount = Kept;
    // With G 30, Top 100, rows ending at 150, 200, 260 and Y 150, D stops at the third row, two
    // rows stay with height 130, and the rest gets 30 + 260 - 200 = 90.
    P.Height = G + RowBottom(NewStart - 1) - Top;
    PartsList.push_back(std::move(Rest));
    return true;
}
