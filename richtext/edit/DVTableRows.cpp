/*
 * Keeps a table's rows of slots and the span model built on them: each TDVTableRow is a list of
 * cell pointers where null marks a slot covered by a merged cell, and TDVTableRows owns the rows
 * and edits the grid. The grid edits (InsertCols, InsertRows, DeleteCols, MergeCells) first check
 * indexes and size limits. They then change the slots only through the elementary steps such as
 * SetSpan, InsertNewCell and InsertCoveredSlots, which add undo records when a Log is set.
 * GetMainCell maps any slot to the cell covering it; merging, inserting, deleting and the column
 * measures all rely on it.
 */
#include "richtext/edit/DVTableRows.h"

#include <algorithm>
#include <vector>

#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTableUndo.h"
#include "richtext/support/DocViewError.h"

namespace {

[[noreturn]] void InvalidIndex()
{
    throw EDocViewError(ResourceStrings::SDVInvalidRowColIndex);
}

// The message of the EDVTableLimit that CheckInsertLimits throws.
inline constexpr const char* SDVTableTooLarge = "The table would pass its size limits";

} // namespace

// ----- TDVTableRow -----

void TDVTableRow::PutCell(int32_t Col, TDVTableCellData* Cell)
{
    // The pointer goes into the list first; SetRow then links the cell back to this row, so that
    // it can answer for its parent. A null Cell just leaves the slot covered.
    TList::SetItem(Col, static_cast<TObject*>(Cell));
    if (Cell)
        Cell->SetRow(this);
}

std::unique_ptr<TDVTableCellData> TDVTableRow::TakeCell(int32_t Col)
{
    // The pointer is wrapped before the slot is cleared, so ownership passes to the caller. An
    // already null slot gives an empty pointer, and nothing is detached.
    std::unique_ptr<TDVTableCellData> Cell(this->Cell(Col));
    TList::SetItem(Col, nullptr);
    if (Cell)
        Cell->SetRow(nullptr);
    return Cell;
}

void TDVTableRow::FreeCell(int32_t Col)
{
    // The cell is destroyed when Cell leaves scope, after the slot is nulled but with its row link
    // still set, because SetRow is never cleared here.
    std::unique_ptr<TDVTableCellData> Cell(this->Cell(Col));
    TList::SetItem(Col, nullptr);
}

std::unique_ptr<TDVTableCellData> TDVTableRow::TakeCellIntoUndo(int32_t Col, TDVUndoInfo& Holder)
{
    // The cell is told while it still sits in its slot and row; only then does TakeCell detach it.
    if (TDVTableCellData* Cell = this->Cell(Col))
        Cell->MovingToUndo(Holder);
    return TakeCell(Col);
}

void TDVTableRow::PutCellFromUndo(int32_t Col, TDVTableCellData* Cell)
{
    // The cell is placed first, so that it has its row again before TakenFromUndo runs.
    PutCell(Col, Cell);
    if (Cell)
        Cell->TakenFromUndo();
}

void TDVTableRow::InsertNewCells(int32_t Index, int32_t Count)
{
    for (int32_t i = 0; i < Count; ++i)
        Insert(Index + i, new TDVTableCellData(this));
}

void TDVTableRow::InsertEmptySlots(int32_t Index, int32_t Count)
{
    // Null items are covered slots; the row's slot count grows by Count.
    for (int32_t i = 0; i < Count; ++i)
        TList::Insert(Index + i, nullptr);
}

void TDVTableRow::RemoveSlots(int32_t Index, int32_t Count)
{
    // Each Delete at the same Index removes the next slot, because the later slots shift left into
    // its place.
    for (int32_t i = 0; i < Count; ++i)
        Delete(Index);
}

TCustomDVData* TDVTableRow::GetParentData()
{
    // Null when the row has no owner, or when the owner has no table.
    return FRows && FRows->Table() ? FRows->Table()->HostData() : nullptr;
}

// ----- TDVTableRows: rows -----

TDVTableRows::~TDVTableRows() = default;

std::unique_ptr<TDVTableRow> TDVTableRows::NewRow(int32_t nCols)
{
    auto Row = std::make_unique<TDVTableRow>(this);
    // Room for just its cells: a table read from a file may have many rows, each with few cells.
    Row->SetCapacity(nCols);
    Row->InsertNewCells(0, nCols);
    return Row;
}

void TDVTableRows::Reset(int32_t nRows, int32_t nCols)
{
    // Limits are checked before anything is cleared, so a Reset that is too large throws and
    // leaves the old rows as they were.
    CheckInsertLimits(nRows, nCols);
    // Destroying the rows clears their cells through ~TDVTableRow.
    FRows.clear();
    for (int32_t i = 0; i < nRows; ++i)
        AddRow(nCols);
}

void TDVTableRows::AddRow(int32_t nCols)
{
    FRows.push_back(NewRow(nCols));
}

void TDVTableRows::InsertRow(int32_t Index, int32_t nCols)
{
    // Neither Index nor the range is checked here; callers must pass positions inside the vector.
    FRows.insert(FRows.begin() + Index, NewRow(nCols));
}

void TDVTableRows::DeleteRows(int32_t Index, int32_t Count)
{
    FRows.erase(FRows.begin() + Index, FRows.begin() + Index + Count);
}

bool TDVTableRows::FitsLimits(int64_t Rows, int64_t Cols)
{
    // The product is taken in 64 bits, so it cannot overflow. For example, 1000 columns by 250
    // rows gives 250000 and passes, while 251 rows fails.
    return Rows >= 0 && Cols >= 0 && Cols <= MaxTableColCount && Rows * Cols <= MaxTableSlotCount;
}

void TDVTableRows::CheckInsertLimits(int64_t Rows, int64_t Cols) const
{
    if (!FitsLimits(Rows, Cols))
        throw EDVTableLimit(SDVTableTooLarge);
}

TDVTableCellData* TDVTableRows::GetMainCell(int32_t Row, int32_t Col, int32_t& MainRow,
                                            int32_t& MainCol) const
{
    // Walks up from Row. In each row it steps left from Col to the nearest non-null slot (or slot
    // 0) and accepts that cell if its spans reach back to (Row, Col). Example: a cell at (1,2)
    // with ColSpan 2 and RowSpan 2, queried at (2,3). Row 2 finds no cell reaching column 3. In
    // row 1 it finds the cell at c=2, and since 3-2 < 2 and 2-1 < 2, the result is (1,2).
    for (int32_t r = Row; r >= 0; --r) {
        const TDVTableRow& Current = *GetRow(r);
        int32_t c = Col;
        while (c > 0 && !Current.Cell(c))
            --c;
        TDVTableCellData* Cell = Current.Cell(c);
        if (Cell && Col - c < Cell->ColSpan && Row - r < Cell->RowSpan) {
            MainRow = r;
            MainCol = c;
            return Cell;
        }
    }
    // No covering cell was found: the outputs echo the queried position and the result is null.
    MainRow = Row;
    MainCol = Col;
    return nullptr;
}

void TDVTableRows::ForEachMainCell(
    const std::function<void(TDVTableCellData& Cell, int32_t Row, int32_t Col)>& Proc) const
{
    // Null slots are skipped, so each merged cell is visited once, at its top-left slot.
    for (int32_t r = 0; r < Count(); ++r) {
        const TDVTableRow& Row = *GetRow(r);
        for (int32_t c = 0; c < Row.SlotCount(); ++c)
            if (TDVTableCellData* Cell = Row.Cell(c))
                Proc(*Cell, r, c);
    }
}

bool TDVTableRows::IsWellFormed() const
{
    const int32_t Rows = Count();
    const int32_t Cols = GetColCount();
    // One mark per slot. A slot marked twice, or a non-null slot found inside another cell's
    // rectangle, fails the check; a slot left unmarked fails the final test.
    std::vector<uint8_t> Covered(static_cast<size_t>(Rows) * static_cast<size_t>(Cols), 0);
    bool Ok = true;
    for (int32_t r = 0; r < Rows && Ok; ++r) {
        if (GetRow(r)->SlotCount() != Cols)
            return false;
        for (int32_t c = 0; c < Cols && Ok; ++c) {
            const TDVTableCellData* Cell = GetCell(r, c);
            if (!Cell)
                continue;
            // A span below 1 or one that runs past the last row or column is rejected before it
            // can index outside Covered.
            if (Cell->RowSpan < 1 || Cell->ColSpan < 1 || Cell->RowSpan > Rows - r ||
                Cell->ColSpan > Cols - c)
                return false;
            for (int32_t rr = r; rr < r + Cell->RowSpan && Ok; ++rr)
                for (int32_t cc = c; cc < c + Cell->ColSpan && Ok; ++cc) {
                    uint8_t& Slot = Covered[static_cast<size_t>(rr) * Cols + cc];
                    Ok = Slot == 0 && (rr == r && cc == c ? true : GetCell(rr, cc) == nullptr);
                    Slot = 1;
                }
        }
    }
    return Ok && std::all_of(Covered.begin(), Covered.end(), [](uint8_t Slot) { return Slot == 1; });
}

// ----- Merging -----

bool TDVTableRows::CanMergeCells(int32_t TopRow, int32_t LeftCol, int32_t& ColSpan, int32_t& RowSpan) const
{
    // The spans are in-out parameters and are clipped to the grid. For example, RowSpan 5 at
    // TopRow 3 of a 5-row table becomes 2.
    if (TopRow < 0 || LeftCol < 0 || TopRow >= Count() || LeftCol >= GetColCount())
        InvalidIndex();
    RowSpan = std::min(RowSpan, Count() - TopRow);
    ColSpan = std::min(ColSpan, GetColCount() - LeftCol);
    // A 1x1 result, including one from zero spans on both axes, means nothing to merge and does
    // not throw. A zero span on only one axis reaches the throw below.
    if (RowSpan <= 1 && ColSpan <= 1)
        return false;
    if (RowSpan < 1 || ColSpan < 1)
        throw EDocViewError(ResourceStrings::SDVInvalidMergeParams);
    const TDVTableCellData* Cell = GetCell(TopRow, LeftCol);
    // Mergeable only when the top-left slot holds a cell that is smaller than the requested
    // rectangle on at least one axis.
    return Cell && (Cell->RowSpan < RowSpan || Cell->ColSpan < ColSpan);
}

bool TDVTableRows::CanMergeRect(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                                bool AllowMergeRC) const
{
    // The spans are copies here, so the clipping done by CanMergeCells only affects this check.
    if (!CanMergeCells(TopRow, LeftCol, ColSpan, RowSpan))
        return false;
    const TDVTableCellData* First = nullptr;
    bool SeveralCells = false;
    for (int32_t r = TopRow; r < TopRow + RowSpan; ++r)
        for (int32_t c = LeftCol; c < LeftCol + ColSpan; ++c) {
            int32_t MainRow = 0, MainCol = 0;
            const TDVTableCellData* Cell = GetMainCell(r, c, MainRow, MainCol);
            // Every slot's covering cell must lie wholly inside the rectangle; a cell sticking out
            // of it refuses the merge.
            if (!Cell || MainRow < TopRow || MainCol < LeftCol ||
                MainRow + Cell->RowSpan > TopRow + RowSpan || MainCol + Cell->ColSpan > LeftCol + ColSpan)
                return false;
            if (!First)
                First = Cell;
            else if (Cell != First)
                SeveralCells = true;
        }
    // When row or column merging is allowed, the only other condition is that at least two
    // distinct cells are joined.
    if (AllowMergeRC)
        return SeveralCells;
    // A merge may not leave a row or a column without a cell of its own.
    const auto ColumnHasCellOutside = [&](int32_t c) {
        for (int32_t r = 0; r < Count(); ++r)
            if ((r < TopRow || r >= TopRow + RowSpan) && GetCell(r, c))
                return true;
        return false;
    };
    const auto RowHasCellOutside = [&](int32_t r) {
        for (int32_t c = 0; c < GetColCount(); ++c)
            if ((c < LeftCol || c >= LeftCol + ColSpan) && GetCell(r, c))
                return true;
        return false;
    };
    // The first column and first row keep the merged cell itself; every other column and row of
    // the rectangle needs a main cell outside it.
    for (int32_t c = LeftCol + 1; c < LeftCol + ColSpan; ++c)
        if (!ColumnHasCellOutside(c))
            return false;
    for (int32_t r = TopRow + 1; r < TopRow + RowSpan; ++r)
        if (!RowHasCellOutside(r))
            return false;
    return true;
}

// Pixels add up; the first percentage drops the pixels before it and the ones after it count no more.
int32_t TDVTableRows::SumRowBestWidth(const TDVTableRow& Row, int32_t LeftCol, int32_t ColSpan)
{
    // Example: widths 100, -20, 50 give 100. At -20 the sum is dropped to 0 and becomes -20. The
    // 50 is then skipped because the sum is negative, so the result is -20. Percentages add among
    // themselves (-20 and -30 give -50), and zero widths are ignored.
    int64_t Sum = 0;
    for (int32_t c = LeftCol; c < LeftCol + ColSpan; ++c) {
        const TDVTableCellData* Cell = Row.Cell(c);
        if (!Cell)
            continue;
        if (Cell->BestWidth > 0 && Sum >= 0) {
            Sum += Cell->BestWidth;
        } else if (Cell->BestWidth < 0) {
            if (Sum > 0)
                Sum = 0;
            Sum += Cell->BestWidth;
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(Sum, INT32_MIN, INT32_MAX));
}

bool TDVTableRows::MergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                              bool AllowMergeRC, bool SumBestWidth)
{
    // ColSpan and RowSpan are passed by reference and clipped in place, so CanMergeRect and
    // MergeRect get spans that fit the grid. This first refusal is silent; only the second beeps.
    if (!CanMergeCells(TopRow, LeftCol, ColSpan, RowSpan))
        return false;
    if (!CanMergeRect(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC)) {
        if (FTable && FTable->HostData())
            FTable->HostData()->Beep();
        return false;
    }
    MergeRect(TopRow, LeftCol, ColSpan, RowSpan, SumBestWidth);
    return true;
}

// ----- Inserting and deleting -----

void TDVTableRows::InsertCols(int32_t Index, int32_t Count, int32_t CopyIndex, bool DivideWidth)
{
    const int32_t Cols = GetColCount();
    // CopyIndex -1 means there is no column to copy attributes from.
    if (Index < 0 || Index > Cols || CopyIndex < -1 || CopyIndex >= Cols || Count < 1)
        InvalidIndex();
    CheckInsertLimits(this->Count(), static_cast<int64_t>(Cols) + Count);
    // Marks the rows where a cell starting left of Index spans across it. Those rows get covered
    // slots instead of new cells, because the widened cell covers them.
    std::vector<bool> Marked(static_cast<size_t>(this->Count()), false);
    if (Index < Cols) {
        // The walk goes bottom-up. After widening a cell it jumps above the cell's top row, so the
        // rows that cell covers are not visited again and it is widened only once. A cell starting
        // exactly at Index is not widened; the new columns go before it.
        for (int32_t r = this->Count() - 1; r >= 0;) {
            int32_t MainRow = 0, MainCol = 0;
            TDVTableCellData* Cell = GetMainCell(r, Index, MainRow, MainCol);
            if (Cell && MainCol < Index) {
                SetSpan(MainRow, MainCol, false, Cell->ColSpan + Count);
                for (int32_t rr = MainRow; rr < MainRow + Cell->RowSpan && rr < this->Count(); ++rr)
                    Marked[rr] = true;
                r = MainRow - 1;
            } else {
                --r;
            }
        }
    }
    for (int32_t r = 0; r < this->Count();) {
        if (Marked[r]) {
            // One row at a time, because the cell spanning this row may start on a row above it.
            InsertCoveredSlots(r, Index, 1, Count);
            ++r;
            continue;
        }
        TDVTableCellData* Source = CopyIndex >= 0 ? GetCell(r, CopyIndex) : nullptr;
        // The source's width is shared with the new columns. For example, BestWidth 300, ColSpan 1
        // and Count 2 give 300*1/3 = 100. The value is computed before it is set, and the
        // attribute copy below reads the reduced width.
        if (Source && DivideWidth)
            SetCellAttributes(
                r, CopyIndex,
                {{"BestWidth", static_cast<int32_t>(static_cast<int64_t>(Source->BestWidth) *
                                                    Source->ColSpan / (Count + Source->ColSpan))}});
        for (int32_t i = 0; i < Count; ++i)
            InsertNewCell(r, Index + i);
        // The new cells span the source's rows, but never into a row that a widened cell covers.
        int32_t Span = 1;
        if (Source) {
            // Example: a source with RowSpan 3 at row r, where row r+2 is marked, gives Span 2.
            while (Span < Source->RowSpan && r + Span < this->Count() && !Marked[r + Span])
                ++Span;
            const TDVIntPropertyValues Attributes = CellAttributeValues(*Source, true, Source->ColSpan, 1);
            for (int32_t i = 0; i < Count; ++i) {
                SetCellAttributes(r, Index + i, Attributes);
                SetSpan(r, Index + i, true, Span);
            }
        }
        // Fills the rows below that the new cells span with null slots at Index. With Span 1 (or
        // no source) the count is 0 and nothing is inserted.
        InsertCoveredSlots(r + 1, Index, Span - 1, Count);
        r += Span;
    }
}

void TDVTableRows::InsertRows(int32_t Index, int32_t Count, int32_t CopyIndex, bool DivideHeight)
{
    const int32_t Rows = this->Count();
    // CopyIndex -1 means there is no row to copy attributes from.
    if (Index < 0 || Index > Rows || CopyIndex < -1 || CopyIndex >= Rows || Count < 1)
        InvalidIndex();
    const int32_t Cols = GetColCount();
    CheckInsertLimits(static_cast<int64_t>(Rows) + Count, Cols);
    // Marks the columns where a cell starting above Index covers row Index. Those cells are
    // lengthened by Count, and the new rows hold covered slots in their columns.
    std::vector<bool> Marked(static_cast<size_t>(Cols), false);
    if (Index < Rows) {
        for (int32_t c = 0; c < Cols;) {
            int32_t MainRow = 0, MainCol = 0;
            TDVTableCellData* Cell = GetMainCell(Index, c, MainRow, MainCol);
            if (Cell && MainRow < Index) {
                SetSpan(MainRow, MainCol, true, Cell->RowSpan + Count);
                for (int32_t cc = MainCol; cc < MainCol + Cell->ColSpan && cc < Cols; ++cc)
                    Marked[cc] = true;
                // Jumps past the columns of the lengthened cell. The max keeps the walk moving
                // when the covering cell lies left of c.
                c = std::max(MainCol + Cell->ColSpan, c + 1);
            } else {
                ++c;
            }
        }
    }
    // The new rows push the source down. For example, Index 2, Count 3 and CopyIndex 2 give 5.
    if (CopyIndex >= Index)
        CopyIndex += Count;
    // The new rows are full of new cells; marked columns then free theirs, leaving null slots
    // under the lengthened cell.
    InsertRowsOfNewCells(Index, Count);
    for (int32_t c = 0; c < Cols;) {
        if (Marked[c]) {
            FreeEmptyCells(Index, c, Count, 1);
            ++c;
            continue;
        }
        TDVTableCellData* Source = CopyIndex >= 0 ? GetCell(CopyIndex, c) : nullptr;
        if (!Source) {
            ++c;
            continue;
        }
        // Example: BestHeight 60, RowSpan 1 and Count 2 give 60*1/3 = 20.
        if (DivideHeight)
            SetCellAttributes(
                CopyIndex, c,
                {{"BestHeight", static_cast<int32_t>(static_cast<int64_t>(Source->BestHeight) *
                                                     Source->RowSpan / (Count + Source->RowSpan))}});
        // The new cells span the source's columns, but never into a column a lengthened cell covers.
        int32_t Span = 1;
        while (Span < Source->ColSpan && c + Span < Cols && !Marked[c + Span])
            ++Span;
        const TDVIntPropertyValues Attributes = CellAttributeValues(*Source, true, 1, Source->RowSpan);
        for (int32_t i = 0; i < Count; ++i) {
            SetCellAttributes(Index + i, c, Attributes);
            if (Span > 1)
                SpreadOverEmptyCells(Index + i, c, Span);
        }
        c += Span;
    }
}

void TDVTableRows::DeleteCols(int32_t Index, int32_t Count, bool DecreaseWidth)
{
    // An empty table has nothing to delete, whatever the arguments.
    if (IsEmpty())
        return;
    const int32_t Cols = GetColCount();
    if (Index < 0 || Index >= Cols || Count <= 0 || (Index == 0 && Count > Cols))
        InvalidIndex();
    // An overlong Count is cut at the last column, except from column 0, which the check above
    // rejects.
    Count = std::min(Count, Cols - Index);
    // Example: Index 2 and Count 2 give Last 3. A cell at column 3 with ColSpan 3 reaches column
    // 5. It gets RestSpan 3+3-4 = 2, so it keeps column 3, and a new cell with span 2 takes
    // columns 4 and 5, which survive the removal.
    const int32_t Last = Index + Count - 1;
    // Cells starting inside the range and reaching past it keep their part right of it.
    for (int32_t r = 0; r < this->Count(); ++r)
        for (int32_t c = Index; c <= Last; ++c)
            if (TDVTableCellData* Cell = GetCell(r, c); Cell && c + Cell->ColSpan - 1 > Last)
                SplitCellVertically(r, c, c + Cell->ColSpan - (Index + Count), DecreaseWidth);
    // Cells starting left of the range and reaching into it get shorter.
    for (int32_t r = 0; r < this->Count(); ++r) {
        int32_t MainRow = 0, MainCol = 0;
        TDVTableCellData* Cell = GetMainCell(r, Index, MainRow, MainCol);
        // MainRow != r skips the lower rows of a multi-row cell, so each cell is shortened once,
        // in its top row.
        if (!Cell || MainRow != r || MainCol >= Index)
            continue;
        const int32_t OldSpan = Cell->ColSpan;
        // Example with Index 2 and Count 2: a cell at 0 with span 3 ends at 2, which is not past
        // Last, so it keeps 2-0 = 2 columns. A cell at 1 with span 4 ends at 4, so it gets 4-2 =
        // 2. With DecreaseWidth, a BestWidth of 300 and spans 3 to 2 gives 200.
        const int32_t NewSpan = MainCol + OldSpan - 1 > Last ? OldSpan - Count : Index - MainCol;
        if (DecreaseWidth)
            SetCellAttributes(r, MainCol,
                              {{"BestWidth", static_cast<int32_t>(static_cast<int64_t>(Cell->BestWidth) *
                                                                  NewSpan / OldSpan)}});
        SetSpan(r, MainCol, false, NewSpan);
    }
    // The spans no longer reach into the range, so the slots can go.
    RemoveColumns(Index, Count);
}

// ----- Measures -----

int32_t TDVTableRows::GetMinColWidth(int32_t Col, const TDVScreenAndDevice* sad, TCanvas& Canvas) const
{
    int32_t Result = 0;
    // Only single-column cells count; spanning cells don't constrain one column. Zero when there
    // are none.
    for (int32_t r = 0; r < Count(); ++r)
        if (TDVTableCellData* Cell = GetCell(r, Col); Cell && Cell->ColSpan == 1)
            Result = std::max(Result, Cell->GetCellMinWidth(sad, Canvas));
    return Result;
}

int32_t TDVTableRows::GetPixelColWidth(int32_t Col) const
{
    int32_t Result = 0;
    for (int32_t r = 0; r < Count(); ++r)
        if (const TDVTableCellData* Cell = GetCell(r, Col); Cell && Cell->ColSpan == 1) {
            // Any percent cell makes the column a percent column, which has no pixel width.
            if (Cell->BestWidth < 0)
                return 0;
            Result = std::max(Result, Cell->BestWidth);
        }
    return Result;
}

int32_t TDVTableRows::GetPercentColWidth(int32_t Col, int32_t Total) const
{
    int32_t Result = 0;
    for (int32_t r = 0; r < Count(); ++r)
        if (const TDVTableCellData* Cell = GetCell(r, Col); Cell && Cell->ColSpan == 1 && Cell->BestWidth < 0)
            Result = std::max(Result, static_cast<int32_t>(static_cast<int64_t>(Total) *
                                                           -static_cast<int64_t>(Cell->BestWidth) / 100));
    return Result;
}

bool TDVTableRows::IsPercentCol(int32_t Col) const
{
    const int32_t Cols = GetColCount();
    for (int32_t r = 0; r < Count(); ++r) {
        if (const TDVTableCellData* Cell = GetCell(r, Col)) {
            if (Cell->ColSpan <= 1 && Cell->BestWidth < 0)
                return true;
            continue;
        }
        int32_t MainRow = 0, MainCol = 0;
        const TDVTableCellData* Main = GetMainCell(r, Col, MainRow, MainCol);
        if (!Main || Main->BestWidth >= 0)
            continue;
        // A covered slot counts only when it is the rightmost one the percent cell covers in this
        // row: the table ends, the next slot holds a cell, or the main cell's last column is Col.
        const bool LastCovered = Col + 1 >= Cols || GetCell(r, Col + 1) || MainCol + Main->ColSpan - 1 == Col;
        if (LastCovered)
            return true;
    }
    return false;
}

int32_t TDVTableRows::GetBestRowHeight(int32_t Row) const
{
    int32_t Result = 0;
    const TDVTableRow& Slots = *GetRow(Row);
    for (int32_t c = 0; c < Slots.SlotCount(); ++c)
        if (const TDVTableCellData* Cell = Slots.Cell(c); Cell && Cell->RowSpan <= 1)
            Result = std::max(Result, Cell->BestHeight);
    return Result;
}

int32_t TDVTableRows::GetMinRowHeight(int32_t Row) const
{
    int32_t Result = 0;
    const TDVTableRow& Slots = *GetRow(Row);
    for (int32_t c = 0; c < Slots.SlotCount(); ++c)
        if (const TDVTableCellData* Cell = Slots.Cell(c); Cell && Cell->RowSpan <= 1)
            Result = std::max(Result, Cell->GetCellHeight());
    // 10 is used when no single-row cell gives a height above 0.
    return Result == 0 ? 10 : Result;
}
