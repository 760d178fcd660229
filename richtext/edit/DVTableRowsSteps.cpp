// The elementary steps the grid changes are made of. Each records the step that undoes it before it
// changes the slots; the records' undo runs the opposite step, which records this one again.

#include <algorithm>
#include <utility>

#include "platform/object/Properties.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTableRows.h"
#include "richtext/edit/DVTableUndo.h"

namespace {

int32_t Scaled(int32_t Width, int32_t Part, int32_t Whole)
{
    // The product is taken in 64 bits, so it cannot overflow; the result is truncated, for example
    // Scaled(301, 2, 3) = 200. Whole must not be 0.
    return static_cast<int32_t>(static_cast<int64_t>(Width) * Part / Whole);
}

template <class TStep> std::unique_ptr<TStep> NewStep(bool Forward, int32_t Row, int32_t Col)
{
    // One record type serves a step and its opposite, and Forward tells which of them recorded it.
    // For example, InsertRowsOfNewCells records false and RemoveRows records true with the same
    // type.
    auto Step = std::make_unique<TStep>();
    Step->Forward = Forward;
    Step->Row = Row;
    Step->Col = Col;
    return Step;
}

} // namespace

template <class TRecord> TRecord* TDVTableRows::Record(std::unique_ptr<TRecord> Made)
{
    // A record that no list takes is gone after Add: nothing may be kept in it.
    if (!Log || !Log->Records())
        return nullptr;
    TRecord* Kept = Made.get();
    Log->Add(std::move(Made));
    return Kept;
}

// ----- Rows and slots -----

void TDVTableRows::InsertRowsOfNewCells(int32_t Index, int32_t Count)
{
    if (Log) {
        auto Step = NewStep<TDVUndoInsertTableRows>(false, Index, 0);
        Step->Count = Count;
        Record(std::move(Step));
    }
    // The new rows take the current column count; in a table without rows they have no slots.
    const int32_t Cols = GetColCount();
    for (int32_t i = 0; i < Count; ++i)
        InsertRow(Index + i, Cols);
}

void TDVTableRows::RemoveRows(int32_t Index, int32_t Count)
{
    if (Log) {
        auto Step = NewStep<TDVUndoInsertTableRows>(true, Index, 0);
        Step->Count = Count;
        Record(std::move(Step));
    }
    DeleteRows(Index, Count);
}

void TDVTableRows::InsertNewCell(int32_t Row, int32_t Col)
{
    if (Log)
        Record(NewStep<TDVUndoInsertTableCell>(false, Row, Col));
    // This shifts only this row's slots; callers must shift every row the same way to keep slot
    // counts equal.
    GetRow(Row)->InsertNewCells(Col, 1);
}

void TDVTableRows::RemoveSlot(int32_t Row, int32_t Col)
{
    if (Log)
        Record(NewStep<TDVUndoInsertTableCell>(true, Row, Col));
    GetRow(Row)->RemoveSlots(Col, 1);
}

void TDVTableRows::InsertCoveredSlots(int32_t Row, int32_t Col, int32_t RowCount, int32_t ColCount)
{
    // Zero counts return before a record is made; InsertCols relies on this when Span-1 is 0.
    if (RowCount <= 0 || ColCount <= 0)
        return;
    if (Log) {
        auto Step = NewStep<TDVUndoInsertEmptyCell>(false, Row, Col);
        Step->RowCount = RowCount;
        Step->ColCount = ColCount;
        Record(std::move(Step));
    }
    for (int32_t r = Row; r < Row + RowCount; ++r)
        GetRow(r)->InsertEmptySlots(Col, ColCount);
}

void TDVTableRows::RemoveCoveredSlots(int32_t Row, int32_t Col, int32_t RowCount, int32_t ColCount)
{
    if (Log) {
        auto Step = NewStep<TDVUndoInsertEmptyCell>(true, Row, Col);
        Step->RowCount = RowCount;
        Step->ColCount = ColCount;
        Record(std::move(Step));
    }
    for (int32_t r = Row; r < Row + RowCount; ++r)
        GetRow(r)->RemoveSlots(Col, ColCount);
}

void TDVTableRows::FreeEmptyCells(int32_t Row, int32_t Col, int32_t RowCount, int32_t ColCount)
{
    // Zero counts return before a record is made.
    if (RowCount <= 0 || ColCount <= 0)
        return;
    if (Log) {
        auto Step = NewStep<TDVUndoFreeEmptyCell>(false, Row, Col);
        Step->RowCount = RowCount;
        Step->ColCount = ColCount;
        Record(std::move(Step));
    }
    // The slots stay but become null, so they are covered by a neighbouring cell.
    for (int32_t r = Row; r < Row + RowCount; ++r)
        for (int32_t c = Col; c < Col + ColCount; ++c)
            GetRow(r)->FreeCell(c);
}

void TDVTableRows::RecreateEmptyCells(int32_t Row, int32_t Col, int32_t RowCount, int32_t ColCount)
{
    if (Log) {
        auto Step = NewStep<TDVUndoFreeEmptyCell>(true, Row, Col);
        Step->RowCount = RowCount;
        Step->ColCount = ColCount;
        Record(std::move(Step));
    }
    // Each slot must be null here, as PutCell requires, and gets a fresh cell of its row.
    for (int32_t r = Row; r < Row + RowCount; ++r)
        for (int32_t c = Col; c < Col + ColCount; ++c)
            GetRow(r)->PutCell(c, new TDVTableCellData(GetRow(r)));
}

// ----- Spans -----

void TDVTableRows::SpreadOverEmptyCells(int32_t Row, int32_t Col, int32_t ColSpan)
{
    if (Log) {
        auto Step = NewStep<TDVUndoSpreadOverEmptyCells>(false, Row, Col);
        Step->ColSpan = ColSpan;
        Record(std::move(Step));
    }
    TDVTableRow& Slots = *GetRow(Row);
    // The cells to the right are freed, and UnspreadCell only recreates empty ones, so this step
    // is meant for cells without content.
    Slots.Cell(Col)->ColSpan = ColSpan;
    for (int32_t c = Col + 1; c < Col + ColSpan; ++c)
        Slots.FreeCell(c);
}

void TDVTableRows::UnspreadCell(int32_t Row, int32_t Col)
{
    TDVTableRow& Slots = *GetRow(Row);
    TDVTableCellData& Cell = *Slots.Cell(Col);
    if (Log) {
        auto Step = NewStep<TDVUndoSpreadOverEmptyCells>(true, Row, Col);
        // The current span is recorded before it is reset, so redoing the step spreads the cell
        // over as many slots again.
        Step->ColSpan = Cell.ColSpan;
        Record(std::move(Step));
    }
    // The loop reads ColSpan before it is set back to 1 below; reversing the two lines would put
    // no cells back.
    for (int32_t c = Col + 1; c < Col + Cell.ColSpan; ++c)
        Slots.PutCell(c, new TDVTableCellData(&Slots));
    Cell.ColSpan = 1;
}

void TDVTableRows::SetSpan(int32_t Row, int32_t Col, bool IsRowSpan, int32_t Value)
{
    TDVTableCellData& Cell = *GetRow(Row)->Cell(Col);
    int32_t& Span = IsRowSpan ? Cell.RowSpan : Cell.ColSpan;
    // An unchanged span is neither set nor recorded; the record keeps the old value.
    if (Span == Value)
        return;
    if (Log) {
        auto Step = NewStep<TDVUndoSpan>(false, Row, Col);
        Step->IsRowSpan = IsRowSpan;
        Step->Value = Span;
        Record(std::move(Step));
    }
    Span = Value;
}

void TDVTableRows::SplitCellVertically(int32_t Row, int32_t Col, int32_t RestSpan, bool DecreaseWidth)
{
    TDVTableRow& Slots = *GetRow(Row);
    TDVTableCellData& Cell = *Slots.Cell(Col);
    if (Log) {
        auto Step = NewStep<TDVUndoCellSpitVert>(false, Row, Col);
        Step->ColSpan = RestSpan;
        Step->DecreaseWidth = DecreaseWidth;
        Step->OldBestWidth = Cell.BestWidth;
        Record(std::move(Step));
    }
    const int32_t OldSpan = Cell.ColSpan;
    // Example: ColSpan 3, BestWidth 300 and RestSpan 2 give the new cell BestWidth 200, and the
    // old cell keeps 1 column. With DecreaseWidth the old cell gets 100; without it, it stays at
    // 300.
    auto Rest = std::make_unique<TDVTableCellData>(&Slots);
    Rest->AssignAttributes(Cell, false, 1, 1);
    Rest->RowSpan = Cell.RowSpan;
    Rest->ColSpan = RestSpan;
    // This reads the old cell's width before it is decreased below, so the order matters.
    Rest->BestWidth = Scaled(Cell.BestWidth, RestSpan, OldSpan);
    Rest->BestHeight = Cell.BestHeight;
    if (DecreaseWidth)
        Cell.BestWidth = Scaled(Cell.BestWidth, OldSpan - RestSpan, OldSpan);
    Cell.ColSpan -= RestSpan;
    // The slot right after the shortened cell was covered by it and is null, so PutCell may fill
    // it.
    Slots.PutCell(Col + Cell.ColSpan, Rest.release());
}

void TDVTableRows::JoinSplitCell(int32_t Row, int32_t Col, bool DecreaseWidth, int32_t OldBestWidth)
{
    TDVTableRow& Slots = *GetRow(Row);
    TDVTableCellData& Cell = *Slots.Cell(Col);
    const int32_t RightCol = Col + Cell.ColSpan;
    // The split-off cell must sit right after the shortened cell, in the slot it had when split.
    const int32_t RestSpan = Slots.Cell(RightCol)->ColSpan;
    if (Log) {
        auto Step = NewStep<TDVUndoCellSpitVert>(true, Row, Col);
        Step->ColSpan = RestSpan;
        Step->DecreaseWidth = DecreaseWidth;
        Record(std::move(Step));
    }
    // The recorded width is restored rather than recomputed, because the scaled widths were
    // truncated.
    Cell.BestWidth = OldBestWidth;
    Cell.ColSpan += RestSpan;
    Slots.FreeCell(RightCol);
}

// ----- Columns -----

void TDVTableRows::RemoveColumns(int32_t Index, int32_t Count)
{
    TDVUndoDeleteCols* Kept = nullptr;
    if (Log) {
        auto Step = NewStep<TDVUndoDeleteCols>(false, 0, Index);
        Step->Count = Count;
        Kept = Record(std::move(Step));
    }
    for (int32_t r = 0; r < this->Count(); ++r) {
        TDVTableRow& Slots = *GetRow(r);
        // Cells are kept right to left within each row, and RestoreColumns gives them back in the
        // same order.
        if (Kept)
            for (int32_t c = Index + Count - 1; c >= Index; --c)
                Kept->KeepCell(Slots, c);
        Slots.RemoveSlots(Index, Count);
    }
}

void TDVTableRows::RestoreColumns(int32_t Index, int32_t Count, TCustomDVUndoWithCells& Kept)
{
    if (Log) {
        auto Step = NewStep<TDVUndoDeleteCols>(true, 0, Index);
        Step->Count = Count;
        Record(std::move(Step));
    }
    size_t Next = 0;
    for (int32_t r = 0; r < this->Count(); ++r) {
        TDVTableRow& Slots = *GetRow(r);
        Slots.InsertEmptySlots(Index, Count);
        // Next walks Kept.Cells in stored order across all rows; the loop stops if they run out.
        for (int32_t c = Index + Count - 1; c >= Index && Next < Kept.Cells.size(); --c)
            Kept.GiveBack(Next++, Slots, c);
    }
    // Every kept cell has been handed back, so the record keeps none.
    Kept.Cells.clear();
}

// ----- Merging and clearing -----

int32_t TDVTableRows::MergedBestWidth(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan) const
{
    int32_t Percent = 0;
    int32_t Pixels = 0;
    for (int32_t r = TopRow; r < TopRow + RowSpan; ++r) {
        const int32_t RowWidth = SumRowBestWidth(*GetRow(r), LeftCol, ColSpan);
        if (RowWidth < 0)
            Percent = std::min(Percent, RowWidth);
        else
            Pixels = std::max(Pixels, RowWidth);
    }
    // Any percent row wins, and the most negative (largest) percentage is used; otherwise the
    // widest pixel row is. For example, rows of -20 and 300 give -20, and rows of 100 and 250 give
    // 250.
    return Percent < 0 ? Percent : Pixels;
}

void TDVTableRows::MergeRect(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                             bool SumBestWidth)
{
    TDVTableCellData* Main = GetCell(TopRow, LeftCol);
    TDVUndoMerge* Kept = nullptr;
    if (Log) {
        auto Step = NewStep<TDVUndoMerge>(false, TopRow, LeftCol);
        Step->ColSpan = ColSpan;
        Step->RowSpan = RowSpan;
        Step->OldColSpan = Main->ColSpan;
        Step->OldRowSpan = Main->RowSpan;
        Step->OldBestWidth = Main->BestWidth;
        Step->SumBestWidth = SumBestWidth;
        Kept = Record(std::move(Step));
    }
    // The combined width is computed before any cell leaves the rectangle, since it reads every
    // row's cells.
    if (SumBestWidth)
        Main->BestWidth = MergedBestWidth(TopRow, LeftCol, ColSpan, RowSpan);
    for (int32_t r = TopRow; r < TopRow + RowSpan; ++r)
        for (int32_t c = LeftCol; c < LeftCol + ColSpan; ++c) {
            if (r == TopRow && c == LeftCol)
                continue;
            TDVTableCellData* Cell = GetCell(r, c);
            // Moved while still in its row, so that it answers the document's options (tag kind).
            // A recorded merge keeps the absorbed cell whole and gives the merged cell a copy.
            if (Cell && !Cell->IsEmptyCell(false)) {
                if (Kept) {
                    // The main cell's content is saved once, before the first append, so Unmerge
                    // can load it back.
                    if (Kept->OldContent.empty())
                        Kept->OldContent = Main->SavedContent();
                    TDVTableCellData Copy(GetRow(r));
                    Copy.CopyContentFrom(*Cell);
                    Main->AppendFrom(&Copy);
                } else {
                    Main->AppendFrom(Cell);
                }
            }
            // Null slots were already covered and are skipped. Recorded cells go into the record;
            // without a record they are freed.
            if (Kept && Cell)
                Kept->Items.push_back({r, c, GetRow(r)->TakeCellIntoUndo(c, *Kept)});
            else if (Cell)
                GetRow(r)->FreeCell(c);
        }
    // The spans are set last, after every other slot of the rectangle has been nulled.
    Main->ColSpan = ColSpan;
    Main->RowSpan = RowSpan;
}

void TDVTableRows::Unmerge(TDVUndoMerge& Merged)
{
    TDVTableCellData& Main = *GetCell(Merged.Row, Merged.Col);
    if (Log) {
        auto Step = NewStep<TDVUndoMerge>(true, Merged.Row, Merged.Col);
        Step->ColSpan = Main.ColSpan;
        Step->RowSpan = Main.RowSpan;
        Step->SumBestWidth = Merged.SumBestWidth;
        Record(std::move(Step));
    }
    // Content is loaded back only when the merge absorbed some; otherwise the main cell's content
    // was never changed.
    if (!Merged.OldContent.empty())
        Main.LoadSavedContent(Merged.OldContent);
    Main.ColSpan = Merged.OldColSpan;
    Main.RowSpan = Merged.OldRowSpan;
    Main.BestWidth = Merged.OldBestWidth;
    for (TDVUndoMergeItem& Item : Merged.Items)
        GetRow(Item.Row)->PutCellFromUndo(Item.Col, Item.Cell.release());
    // The items' pointers were released into the rows, so the list is emptied.
    Merged.Items.clear();
}

void TDVTableRows::ClearCells(const std::vector<std::pair<int32_t, int32_t>>& Positions)
{
    TDVUndoCellsClear* Kept = nullptr;
    if (Log) {
        auto Step = NewStep<TDVUndoCellsClear>(false, 0, 0);
        Step->Positions = Positions;
        Kept = Record(std::move(Step));
    }
    for (const auto& [Row, Col] : Positions) {
        TDVTableRow& Slots = *GetRow(Row);
        if (!Kept) {
            // Without a record the old cell is emptied in place and keeps its slot.
            Slots.Cell(Col)->MakeEmpty();
            continue;
        }
        // The record keeps the old cell deselected; the new one shows the table's selection.
        TDVTableCellData& Old = *Kept->KeepCell(Slots, Col);
        Old.Selected = false;
        auto Fresh = std::make_unique<TDVTableCellData>(&Slots);
        // The fresh cell copies the old attributes and spans, so the grid keeps its shape.
        Fresh->AssignAttributes(Old, true, 1, 1);
        Fresh->RowSpan = Old.RowSpan;
        Fresh->ColSpan = Old.ColSpan;
        Fresh->Selected = IsInTableSelection(Row, Col);
        Slots.PutCell(Col, Fresh.release());
    }
}

bool TDVTableRows::IsInTableSelection(int32_t Row, int32_t Col) const
{
    // Only a multi-cell selection marks cells as selected.
    return FTable && FTable->HasMultiCellSelection() && FTable->IsCellSelected(Row, Col);
}

void TDVTableRows::RestoreClearedCells(TDVUndoCellsClear& Cleared)
{
    const std::vector<std::pair<int32_t, int32_t>>& Positions = Cleared.Positions;
    if (Log) {
        auto Step = NewStep<TDVUndoCellsClear>(true, 0, 0);
        Step->Positions = Positions;
        Record(std::move(Step));
    }
    for (size_t i = 0; i < Positions.size() && i < Cleared.Cells.size(); ++i) {
        TDVTableRow& Slots = *GetRow(Positions[i].first);
        // The empty cell put in by ClearCells is freed, so the slot is null for GiveBack. Cells
        // and Positions pair up by index.
        Slots.FreeCell(Positions[i].second);
        Cleared.GiveBack(i, Slots, Positions[i].second);
        if (TDVTableCellData* Back = Slots.Cell(Positions[i].second))
            Back->Selected = IsInTableSelection(Positions[i].first, Positions[i].second);
    }
    // Every cell has been handed back, so the record keeps none.
    Cleared.Cells.clear();
}

// ----- Attributes -----

void TDVTableRows::SetCellAttributes(int32_t Row, int32_t Col, const TDVIntPropertyValues& Values)
{
    TDVTableCellData* Cell = GetRow(Row)->Cell(Col);
    TDVIntPropertyValues Old;
    for (const TDVIntPropertyValue& Value : Values) {
        // Properties are read and set by name through the platform's property functions; only the
        // ones whose value changes are touched.
        const auto Was = static_cast<int32_t>(GetOrdProp(Cell, Value.Name));
        if (Was == Value.Value)
            continue;
        Old.push_back({Value.Name, Was});
        SetOrdProp(Cell, Value.Name, Value.Value);
    }
    // Only the old values of changed properties are recorded; nothing is recorded if none changed
    // or no Log is set.
    if (Old.empty() || !Log)
        return;
    auto Step = std::make_unique<TDVUndoModifyCellIntProperties>();
    Step->Row = Row;
    Step->Col = Col;
    Step->InGridChange = true;
    Step->AffectSize = true;
    Step->AffectWidth = true;
    Step->PropList = std::move(Old);
    Record(std::move(Step));
}
