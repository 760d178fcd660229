#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "richtext/edit/DVUndoItems.h"

class TDVTableCellData;
class TDVTableItemInfo;
class TDVTableRow;
class TDVTableRows;

// A cell attribute change. The cell is kept by its row and column and found again in the table when
// the change is undone, so a record never points at a cell that is gone.
class TDVUndoModifyCellIntProperty : public TDVUndoModifyItemIntProperty {
    QVX_CLASS(TDVUndoModifyCellIntProperty, TDVUndoModifyItemIntProperty)
public:
    TDVUndoModifyCellIntProperty() = default;

    int32_t Row = 0;
    int32_t Col = 0;

    void SetRedoItemProps(TDVUndoModifyItemProps& RedoItem) override;
    void Undo(TDVEditDVData& Data) override;
};

// Several cell attributes changed at once (assigned from another cell). Inside a grid change the
// grid may be half done while it is undone: the values are then set without measuring the table,
// which the ends of the grid change's bracket do.
class TDVUndoModifyCellIntProperties : public TDVUndoModifyItemIntProperties {
    QVX_CLASS(TDVUndoModifyCellIntProperties, TDVUndoModifyItemIntProperties)
public:
    TDVUndoModifyCellIntProperties() = default;

    int32_t Row = 0;
    int32_t Col = 0;
    bool InGridChange = false;

    void SetRedoItemProps(TDVUndoModifyItemProps& RedoItem) override;
    void Undo(TDVEditDVData& Data) override;
};

// The cell at (Row, Col) of the table at ItemNo of Data; null when there is none.
TDVTableCellData* FindTableCell(TDVEditDVData& Data, int32_t ItemNo, int32_t Row, int32_t Col);
// Gives the record the last primitive added to Data's recording group its cell's row and column.
void SetRecordedCell(TDVEditDVData& Data, int32_t Row, int32_t Col);
// The attributes a cell takes from Source (Color, the border colours, VAlign, the visible borders and,
// with IncludeSize, the best sizes divided by the span counts given), by property name.
TDVIntPropertyValues CellAttributeValues(const TDVTableCellData& Source, bool IncludeSize,
                                         int32_t DivColCount, int32_t DivRowCount);

// Where the elementary steps of a grid change are recorded: each step adds the record that undoes
// it. Bracketed, the first step opens a terminator bracket and Close ends it, so that undoing the
// change measures the table only at the bracket's ends.
class TDVTableStepLog {
public:
    TDVTableStepLog(TDVUndoList* List, int32_t ItemNo, bool Bracketed)
        : FList(List), FItemNo(ItemNo), FBracketed(Bracketed)
    {
    }
    TDVTableStepLog(const TDVTableStepLog&) = delete;
    TDVTableStepLog& operator=(const TDVTableStepLog&) = delete;

    // Whether records reach a list (Add drops them otherwise).
    bool Records() const { return FList != nullptr; }
    void Add(std::unique_ptr<TDVUndoModifyItemProps> Record);
    void Close();

private:
    TDVUndoList* FList;
    int32_t FItemNo;
    bool FBracketed;
    bool FOpened = false;
};

// Sets the rows' log for a scope (the rows record nothing outside it).
class TDVTableStepLogScope {
public:
    TDVTableStepLogScope(TDVTableRows& Rows, TDVTableStepLog* Log);
    ~TDVTableStepLogScope();
    TDVTableStepLogScope(const TDVTableStepLogScope&) = delete;
    TDVTableStepLogScope& operator=(const TDVTableStepLogScope&) = delete;

private:
    TDVTableRows& FRows;
    TDVTableStepLog* FSaved;
};

// An elementary step of a grid change. Undoing it does the opposite step on the table's rows, which
// record (while recording) the step that undoes that. Forward tells which of the two ways the
// record goes.
class TDVUndoTableStep : public TDVUndoModifyItemProps {
    QVX_CLASS(TDVUndoTableStep, TDVUndoModifyItemProps)
public:
    TDVUndoTableStep()
    {
        AffectSize = true;
        AffectWidth = true;
    }

    bool Forward = false;
    int32_t Row = 0;
    int32_t Col = 0;

    void Undo(TDVEditDVData& Data) override;

protected:
    virtual void Apply(TDVTableRows& Rows) = 0;
};

// Forward: Count new rows at Row; else they are removed.
class TDVUndoInsertTableRows : public TDVUndoTableStep {
    QVX_CLASS(TDVUndoInsertTableRows, TDVUndoTableStep)
public:
    TDVUndoInsertTableRows() = default;
    int32_t Count = 0;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// Forward: a new cell at (Row, Col); else the slot is removed.
class TDVUndoInsertTableCell : public TDVUndoTableStep {
    QVX_CLASS(TDVUndoInsertTableCell, TDVUndoTableStep)
public:
    TDVUndoInsertTableCell() = default;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// Forward: the cell spans ColSpan columns over the cells right of it, which are freed; else it
// spans one and new cells fill the slots right of it.
class TDVUndoSpreadOverEmptyCells : public TDVUndoTableStep {
    QVX_CLASS(TDVUndoSpreadOverEmptyCells, TDVUndoTableStep)
public:
    TDVUndoSpreadOverEmptyCells() = default;
    int32_t ColSpan = 1;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// Sets the cell's RowSpan (or ColSpan) back to Value.
class TDVUndoSpan : public TDVUndoTableStep {
    QVX_CLASS(TDVUndoSpan, TDVUndoTableStep)
public:
    TDVUndoSpan() = default;
    bool IsRowSpan = false;
    int32_t Value = 1;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// Forward: the cells of the rectangle are freed (their slots covered); else new cells fill it.
class TDVUndoFreeEmptyCell : public TDVUndoTableStep {
    QVX_CLASS(TDVUndoFreeEmptyCell, TDVUndoTableStep)
public:
    TDVUndoFreeEmptyCell() = default;
    int32_t RowCount = 1;
    int32_t ColCount = 1;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// Forward: ColCount covered slots at Col in RowCount rows from Row; else they are removed.
class TDVUndoInsertEmptyCell : public TDVUndoTableStep {
    QVX_CLASS(TDVUndoInsertEmptyCell, TDVUndoTableStep)
public:
    TDVUndoInsertEmptyCell() = default;
    int32_t RowCount = 1;
    int32_t ColCount = 1;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// Forward: the cell is split, a new cell taking its last ColSpan columns; else the two are joined
// and the cell gets OldBestWidth back.
class TDVUndoCellSpitVert : public TDVUndoTableStep {
    QVX_CLASS(TDVUndoCellSpitVert, TDVUndoTableStep)
public:
    TDVUndoCellSpitVert() = default;
    int32_t ColSpan = 1;
    bool DecreaseWidth = false;
    int32_t OldBestWidth = 0;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// A step that keeps cells taken out of the table. A kept cell is held by the record (its items told
// that they left the document) until it is given back or freed with the record.
class TCustomDVUndoWithCells : public TDVUndoTableStep {
    QVX_CLASS(TCustomDVUndoWithCells, TDVUndoTableStep)
public:
    TCustomDVUndoWithCells();
    ~TCustomDVUndoWithCells() override;
    // In the order they were kept; null for a covered slot.
    std::vector<std::unique_ptr<TDVTableCellData>> Cells;

    // Takes the cell of slot Col of Row into the record; the kept cell (null for a covered slot).
    TDVTableCellData* KeepCell(TDVTableRow& Row, int32_t Col);
    // Puts kept cell Index back into slot Col of Row.
    void GiveBack(size_t Index, TDVTableRow& Row, int32_t Col);
};

// Forward: columns Col..Col+Count-1 are deleted; else the kept slots are put back (row by row, right
// to left within a row, null for covered slots).
class TDVUndoDeleteCols : public TCustomDVUndoWithCells {
    QVX_CLASS(TDVUndoDeleteCols, TCustomDVUndoWithCells)
public:
    TDVUndoDeleteCols() = default;
    int32_t Count = 0;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// A cell absorbed by a merge, kept whole (the merged cell got a copy of its items).
struct TDVUndoMergeItem {
    int32_t Row = 0;
    int32_t Col = 0;
    std::unique_ptr<TDVTableCellData> Cell;
};

// Forward: the rectangle is merged; else the cell gets its spans, BestWidth and content back and
// the absorbed cells return to their slots.
class TDVUndoMerge : public TDVUndoTableStep {
    QVX_CLASS(TDVUndoMerge, TDVUndoTableStep)
public:
    TDVUndoMerge();
    ~TDVUndoMerge() override;
    int32_t ColSpan = 1;
    int32_t RowSpan = 1;
    int32_t OldColSpan = 1;
    int32_t OldRowSpan = 1;
    int32_t OldBestWidth = 0;
    bool SumBestWidth = true;
    // The merged cell's content before the merge (DVF), empty when the merge added nothing to it.
    std::string OldContent;
    std::vector<TDVUndoMergeItem> Items;

protected:
    void Apply(TDVTableRows& Rows) override;
};

// Forward: the listed cells are cleared (each replaced by a new cell with its attributes, the old one
// kept here); else the current cells are freed and the kept ones put back.
class TDVUndoCellsClear : public TCustomDVUndoWithCells {
    QVX_CLASS(TDVUndoCellsClear, TCustomDVUndoWithCells)
public:
    TDVUndoCellsClear() = default;
    std::vector<std::pair<int32_t, int32_t>> Positions;

protected:
    void Apply(TDVTableRows& Rows) override;
};
