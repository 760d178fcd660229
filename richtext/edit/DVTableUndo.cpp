/*
 * Undo records for table edits. Cell attribute records find their cell by the table's item index
 * plus row and column. Grid-change steps call Apply, which picks the forward or backward rows
 * operation by Forward. TDVUndoTableStep::Undo finds the table and, while Apply runs, sets the
 * rows' Log through TDVTableStepLogScope to a TDVTableStepLog writing into the list returned by
 * GetUndoListForRecording, then calls Changed. TDVTableStepLog stamps each record with the table's
 * item index and can wrap them in opening and closing terminators. Cells removed from a grid are
 * held in TCustomDVUndoWithCells until given back.
 */
#include "richtext/edit/DVTableUndo.h"

#include "platform/base/Stream.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVUndoList.h"
#include <algorithm>
#include <memory>

namespace {

// The position is copied only when the redo record has the same class; any other record is left
// unchanged.
template <class TCellUndo> void CopyCell(const TCellUndo& Source, TDVUndoModifyItemProps& RedoItem)
{
    if (auto* Target = dynamic_cast<TCellUndo*>(&RedoItem)) {
        Target->Row = Source.Row;
        Target->Col = Source.Col;
    }
}

TDVTableItemInfo* TableAt(TDVEditDVData& Data, int32_t ItemNo)
{
    // An out-of-range index or an item that is not a table gives null, and callers then do
    // nothing.
    if (ItemNo < 0 || ItemNo >= Data.ItemCount())
        return nullptr;
    return dynamic_cast<TDVTableItemInfo*>(Data.GetItem(ItemNo));
}

} // namespace

TDVTableCellData* FindTableCell(TDVEditDVData& Data, int32_t ItemNo, int32_t Row, int32_t Col)
{
    // The row's own slots: while a grid change is undone, rows may differ in length.
    TDVTableItemInfo* Table = TableAt(Data, ItemNo);
    // Any negative or too-large row or column yields null, so the Undo methods skip the record.
    if (!Table || Row < 0 || Col < 0 || Row >= Table->RowCount() ||
        Col >= Table->Rows().GetRow(Row)->SlotCount())
        return nullptr;
    return Table->Rows().GetCell(Row, Col);
}

void SetRecordedCell(TDVEditDVData& Data, int32_t Row, int32_t Col)
{
    TDVUndoList* List = Data.GetUndoListForRecording();
    TDVUndoInfos* Group = List ? List->LastGroup() : nullptr;
    // With no recording list or an empty last group, there is nothing to stamp.
    if (!Group || Group->Count() == 0)
        return;
    // Only the group's last record is stamped, and only when it is one of the two cell-property
    // classes.
    TDVUndoInfo* Last = Group->Items(Group->Count() - 1);
    if (auto* One = dynamic_cast<TDVUndoModifyCellIntProperty*>(Last)) {
        One->Row = Row;
        One->Col = Col;
    } else if (auto* Several = dynamic_cast<TDVUndoModifyCellIntProperties*>(Last)) {
        Several->Row = Row;
        Several->Col = Col;
    }
}

void TDVUndoModifyCellIntProperty::SetRedoItemProps(TDVUndoModifyItemProps& RedoItem)
{
    CopyCell(*this, RedoItem);
}

void TDVUndoModifyCellIntProperty::Undo(TDVEditDVData& Data)
{
    SubObject = FindTableCell(Data, ItemNo, Row, Col);
    if (SubObject)
        inherited::Undo(Data);
}

void TDVUndoModifyCellIntProperties::SetRedoItemProps(TDVUndoModifyItemProps& RedoItem)
{
    CopyCell(*this, RedoItem);
}

void TDVUndoModifyCellIntProperties::Undo(TDVEditDVData& Data)
{
    SubObject = FindTableCell(Data, ItemNo, Row, Col);
    if (!SubObject)
        return;
    // Outside a grid change, the base class restores the values on SubObject. Inside one, they go
    // through SetCellAttributes with a log set on the rows.
    if (!InGridChange) {
        inherited::Undo(Data);
        return;
    }
    TDVTableItemInfo& Table = *TableAt(Data, ItemNo);
    TDVTableStepLog Log(Data.GetUndoListForRecording(), ItemNo, false);
    TDVTableStepLogScope Scope(Table.Rows(), &Log);
    Table.Rows().SetCellAttributes(Row, Col, PropList);
    Table.Changed();
}

TDVIntPropertyValues CellAttributeValues(const TDVTableCellData& Source, bool IncludeSize,
                                         int32_t DivColCount, int32_t DivRowCount)
{
    const TDVBooleanRect& Borders = *Source.VisibleBorders();
    TDVIntPropertyValues Values = {{"Color", Source.Color},
                                   {"BorderColor", Source.BorderColor},
                                   {"BorderLightColor", Source.BorderLightColor},
                                   {"VAlign", Source.VAlign},
                                   {"VisibleBorders.Left", Borders.Left()},
                                   {"VisibleBorders.Top", Borders.Top()},
                                   {"VisibleBorders.Right", Borders.Right()},
                                   {"VisibleBorders.Bottom", Borders.Bottom()}};
    if (IncludeSize) {
        // Sizes are split over the division with integer division. BestWidth 300 over 3 columns
        // gives 100 each, 100 over 3 gives 33, and a divisor of 0 or less counts as 1.
        Values.push_back({"BestWidth", Source.BestWidth / std::max(DivColCount, 1)});
        Values.push_back({"BestHeight", Source.BestHeight / std::max(DivRowCount, 1)});
    }
    return Values;
}

// ----- The log of a grid change -----

void TDVTableStepLog::Add(std::unique_ptr<TDVUndoModifyItemProps> Record)
{
    if (!FList)
        return;
    // The opening terminator is added only before the first record, so a bracketed log that
    // receives nothing adds no terminators. Close likewise adds the closing one only after an
    // opening.
    if (FBracketed && !FOpened) {
        auto Opening = std::make_unique<TDVUndoModifyItemTerminator>();
        Opening->ItemNo = FItemNo;
        Opening->Opening = true;
        FList->AddUndoItem(Opening.release());
        FOpened = true;
    }
    Record->ItemNo = FItemNo;
    // The undo list is handed the released record.
    FList->AddUndoItem(Record.release());
}

void TDVTableStepLog::Close()
{
    if (!FList || !FOpened)
        return;
    auto Closing = std::make_unique<TDVUndoModifyItemTerminator>();
    Closing->ItemNo = FItemNo;
    Closing->Opening = false;
    FList->AddUndoItem(Closing.release());
    FOpened = false;
}

TDVTableStepLogScope::TDVTableStepLogScope(TDVTableRows& Rows, TDVTableStepLog* Log)
    : FRows(Rows), FSaved(Rows.Log)
{
    FRows.Log = Log;
}

TDVTableStepLogScope::~TDVTableStepLogScope()
{
    FRows.Log = FSaved;
}

// ----- The steps -----

void TDVUndoTableStep::Undo(TDVEditDVData& Data)
{
    TDVTableItemInfo* Table = TableAt(Data, ItemNo);
    if (!Table)
        return;
    TDVTableStepLog Log(Data.GetUndoListForRecording(), ItemNo, false);
    TDVTableStepLogScope Scope(Table->Rows(), &Log);
    Apply(Table->Rows());
    Table->Changed();
}

void TDVUndoInsertTableRows::Apply(TDVTableRows& Rows)
{
    if (Forward)
        Rows.InsertRowsOfNewCells(Row, Count);
    else
        Rows.RemoveRows(Row, Count);
}

void TDVUndoInsertTableCell::Apply(TDVTableRows& Rows)
{
    if (Forward)
        Rows.InsertNewCell(Row, Col);
    else
        Rows.RemoveSlot(Row, Col);
}

void TDVUndoSpreadOverEmptyCells::Apply(TDVTableRows& Rows)
{
    if (Forward)
        Rows.SpreadOverEmptyCells(Row, Col, ColSpan);
    else
        Rows.UnspreadCell(Row, Col);
}

void TDVUndoSpan::Apply(TDVTableRows& Rows)
{
    // This step has no direction: both ways, it sets the span to Value.
    Rows.SetSpan(Row, Col, IsRowSpan, Value);
}

void TDVUndoFreeEmptyCell::Apply(TDVTableRows& Rows)
{
    if (Forward)
        Rows.FreeEmptyCells(Row, Col, RowCount, ColCount);
    else
        Rows.RecreateEmptyCells(Row, Col, RowCount, ColCount);
}

void TDVUndoInsertEmptyCell::Apply(TDVTableRows& Rows)
{
    if (Forward)
        Rows.InsertCoveredSlots(Row, Col, RowCount, ColCount);
    else
        Rows.RemoveCoveredSlots(Row, Col, RowCount, ColCount);
}

void TDVUndoCellSpitVert::Apply(TDVTableRows& Rows)
{
    if (Forward)
        Rows.SplitCellVertically(Row, Col, ColSpan, DecreaseWidth);
    else
        Rows.JoinSplitCell(Row, Col, DecreaseWidth, OldBestWidth);
}

TCustomDVUndoWithCells::TCustomDVUndoWithCells() = default;
TCustomDVUndoWithCells::~TCustomDVUndoWithCells() = default;

TDVTableCellData* TCustomDVUndoWithCells::KeepCell(TDVTableRow& Row, int32_t Col)
{
    // The cell leaves the row and is owned by Cells. The returned pointer stays valid while Cells
    // holds it.
    Cells.push_back(Row.TakeCellIntoUndo(Col, *this));
    return Cells.back().get();
}

void TCustomDVUndoWithCells::GiveBack(size_t Index, TDVTableRow& Row, int32_t Col)
{
    // Ownership goes back to the row and Cells[Index] becomes null, so each entry can be given
    // back only once.
    Row.PutCellFromUndo(Col, Cells[Index].release());
}

void TDVUndoDeleteCols::Apply(TDVTableRows& Rows)
{
    if (Forward)
        Rows.RemoveColumns(Col, Count);
    else
        Rows.RestoreColumns(Col, Count, *this);
}

TDVUndoMerge::TDVUndoMerge() = default;
TDVUndoMerge::~TDVUndoMerge() = default;

void TDVUndoMerge::Apply(TDVTableRows& Rows)
{
    // The forward merge uses SumBestWidth; Unmerge takes what it needs from this record.
    if (Forward)
        Rows.MergeRect(Row, Col, ColSpan, RowSpan, SumBestWidth);
    else
        Rows.Unmerge(*this);
}

void TDVUndoCellsClear::Apply(TDVTableRows& Rows)
{
    if (Forward)
        Rows.ClearCells(Positions);
    else
        Rows.RestoreClearedCells(*this);
}
