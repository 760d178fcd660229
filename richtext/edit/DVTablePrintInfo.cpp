#include "richtext/edit/DVTablePrintInfo.h"

#include <algorithm>
#include <memory>

#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/support/DocViewError.h"

TDVTablePrintInfo::TDVTablePrintInfo(TDVTableItemInfo* ATable, const TDVScreenAndDevice& Asad)
    : FTable(ATable), Fsad(Asad)
{
    const TDVTableRows& Rows = FTable->Rows();
    const int32_t H = std::min(std::max(FTable->HeadingRowCount, 0), Rows.Count());
    FRepeatHeading = H > 0;
    for (int32_t c = 0; FRepeatHeading && c < Rows.GetColCount(); ++c) {
        int32_t MainRow = 0, MainCol = 0;
        const TDVTableCellData* Cell = Rows.GetMainCell(H - 1, c, MainRow, MainCol);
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
    return ScaleToDeviceY(Cell->DocumentHeight, Fsad);
}

void TDVTablePrintInfo::StoreCellRects()
{
    FCellRects.clear();
    FTable->Rows().ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
        FCellRects.insert(FCellRects.end(), {Cell.Left, Cell.Top, Cell.Width, Cell.Height});
    });
}

int32_t TDVTablePrintInfo::HeadingCount() const
{
    return FRepeatHeading ? std::min(FTable->HeadingRowCount, FTable->RowCount()) : 0;
}

int32_t TDVTablePrintInfo::SpaceBelowRows() const
{
    const int32_t Last = static_cast<int32_t>(FFormat.RowStarts.size()) - 1;
    return Last < 0 ? FFormat.Height : FFormat.Height - RowBottom(Last);
}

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
            c = std::min(c, MainCol);
        }
    }
    return r;
}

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
    return RowBottom(GroupEnd(H)) + SpaceBelowRows() < Y;
}

bool TDVTablePrintInfo::SplitAt(int32_t Y)
{
    if (PartsList.empty())
        throw EDocViewError(ResourceStrings::SDVInternalPrintingError);
    TDVTablePrintPart& P = *Part(static_cast<int32_t>(PartsList.size()) - 1);
    const int32_t H = HeadingCount();
    if (P.RowCount <= 1 || Y >= P.Height || H >= FTable->RowCount())
        return false;
    const int32_t Heading = H > 0 ? FFormat.RowStarts[H] : 0;
    const int32_t G = Heading + SpaceBelowRows();
    const int32_t Top = FFormat.RowStarts[P.StartRow];
    const int32_t End = P.StartRow + P.RowCount;
    int32_t D = P.StartRow + 1;
    while (D < End && RowBottom(D) - Top + G < Y)
        ++D;
    if (D >= End)
        return false;
    int32_t NewStart = GroupStart(D);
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
    P.Height = G + RowBottom(NewStart - 1) - Top;
    PartsList.push_back(std::move(Rest));
    return true;
}
