#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "richtext/core/ItemFormattedData.h"
#include "richtext/edit/DVTableCellData.h"
#include "richtext/edit/DVUndoItems.h"
#include "richtext/support/TableNesting.h"

class TDVTableRows;
class TDVTableItemInfo;
class TDVTableStepLog;
class TCustomDVUndoWithCells;
class TDVUndoCellsClear;
class TDVUndoInfo;
class TDVUndoMerge;

namespace ResourceStrings {
inline constexpr const char* SDVInvalidRowColIndex = "Invalid row or column index";
inline constexpr const char* SDVInvalidMergeParams = "Parameters for cell merging are not correct";
} // namespace ResourceStrings

// What one table may hold: every table that can be saved can be read back.
inline constexpr int32_t MaxTableColCount = 1000;
inline constexpr int32_t MaxTableSlotCount = 250000;

// The slots of one row: a cell, or null for a position covered by a merged cell.
class TDVTableRow : public TDVDataList {
public:
    explicit TDVTableRow(TDVTableRows* ARows) : FRows(ARows) {}
    // The cells go while the row still answers for them.
    ~TDVTableRow() override { Clear(); }

    TDVCellVAlign VAlign = dvcTop;

    TDVTableRows* Rows() const { return FRows; }
    int32_t SlotCount() const { return Count(); }
    TDVTableCellData* Cell(int32_t Col) const { return static_cast<TDVTableCellData*>(Items(Col)); }
    // Puts Cell into slot Col (the slot must be empty) and sets its row.
    void PutCell(int32_t Col, TDVTableCellData* Cell);
    // Takes the cell out of slot Col (the slot becomes null); the caller owns it.
    std::unique_ptr<TDVTableCellData> TakeCell(int32_t Col);
    // Frees the cell of slot Col while it still answers for the row, so that its items leave the
    // document (list markers its list); the slot becomes null.
    void FreeCell(int32_t Col);
    // Takes the cell of slot Col into the undo record Holder, its items told first; the caller owns it.
    std::unique_ptr<TDVTableCellData> TakeCellIntoUndo(int32_t Col, TDVUndoInfo& Holder);
    // Puts a cell that an undo record kept into slot Col (which must be empty); its items are told.
    void PutCellFromUndo(int32_t Col, TDVTableCellData* Cell);
    // Inserts Count new cells at Index.
    void InsertNewCells(int32_t Index, int32_t Count);
    // Inserts Count null slots at Index.
    void InsertEmptySlots(int32_t Index, int32_t Count);
    // Frees the cells of slots Index..Index+Count-1 and removes the slots.
    void RemoveSlots(int32_t Index, int32_t Count);

    TCustomDVData* GetParentData() override;

private:
    TDVTableRows* FRows;
};

// The rows of a table and the span model: a merged cell sits in its top-left slot with its RowSpan
// and ColSpan; the other slots of its rectangle are null. Every row has the same slot count.
class TDVTableRows {
public:
    explicit TDVTableRows(TDVTableItemInfo* ATable) : FTable(ATable) {}
    ~TDVTableRows();
    TDVTableRows(const TDVTableRows&) = delete;
    TDVTableRows& operator=(const TDVTableRows&) = delete;

    // The document that holds the table; null while the table is not inserted.
    TCustomDVData* MainDVData = nullptr;
    TDVTableItemInfo* Table() const { return FTable; }

    int32_t Count() const { return static_cast<int32_t>(FRows.size()); }
    TDVTableRow* GetRow(int32_t Index) const { return FRows[static_cast<size_t>(Index)].get(); }
    int32_t GetColCount() const { return FRows.empty() ? 0 : GetRow(0)->SlotCount(); }
    bool IsEmpty() const { return FRows.empty() || GetRow(0)->SlotCount() == 0; }
    TDVTableCellData* GetCell(int32_t Row, int32_t Col) const { return GetRow(Row)->Cell(Col); }

    // Frees everything and makes nRows x nCols new cells.
    void Reset(int32_t nRows, int32_t nCols);
    void AddRow(int32_t nCols);
    void InsertRow(int32_t Index, int32_t nCols);
    // Frees rows Index..Index+Count-1.
    void DeleteRows(int32_t Index, int32_t Count);
    // The cell covering (Row, Col) and where it starts.
    TDVTableCellData* GetMainCell(int32_t Row, int32_t Col, int32_t& MainRow, int32_t& MainCol) const;

    // Merging.
    bool CanMergeCells(int32_t TopRow, int32_t LeftCol, int32_t& ColSpan, int32_t& RowSpan) const;
    bool CanMergeRect(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                      bool AllowMergeRC) const;
    // False when nothing was merged (a refused merge sounds the document's Beep).
    bool MergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan, bool AllowMergeRC,
                    bool SumBestWidth);

    void InsertRows(int32_t Index, int32_t Count, int32_t CopyIndex, bool DivideHeight);
    void InsertCols(int32_t Index, int32_t Count, int32_t CopyIndex, bool DivideWidth);
    void DeleteCols(int32_t Index, int32_t Count, bool DecreaseWidth);
    // Replaces the cells at the positions by empty cells with their attributes (recorded: the old
    // cells go into the log's record).
    void ClearCells(const std::vector<std::pair<int32_t, int32_t>>& Positions);

    // ----- Elementary steps of the grid changes -----
    // Each step adds the record that undoes it to Log when one is set. They work on the slots alone
    // (a grid change is half done between them) and each has its opposite.

    TDVTableStepLog* Log = nullptr;
    void InsertRowsOfNewCells(int32_t Index, int32_t Count);
    void RemoveRows(int32_t Index, int32_t Count);
    void InsertNewCell(int32_t Row, int32_t Col);
    void RemoveSlot(int32_t Row, int32_t Col);
    void InsertCoveredSlots(int32_t Row, int32_t Col, int32_t RowCount, int32_t ColCount);
    void RemoveCoveredSlots(int32_t Row, int32_t Col, int32_t RowCount, int32_t ColCount);
    void FreeEmptyCells(int32_t Row, int32_t Col, int32_t RowCount, int32_t ColCount);
    void RecreateEmptyCells(int32_t Row, int32_t Col, int32_t RowCount, int32_t ColCount);
    void SpreadOverEmptyCells(int32_t Row, int32_t Col, int32_t ColSpan);
    void UnspreadCell(int32_t Row, int32_t Col);
    void SetSpan(int32_t Row, int32_t Col, bool IsRowSpan, int32_t Value);
    // The cell keeps ColSpan - RestSpan columns; a new cell with its attributes takes the others.
    void SplitCellVertically(int32_t Row, int32_t Col, int32_t RestSpan, bool DecreaseWidth);
    void JoinSplitCell(int32_t Row, int32_t Col, bool DecreaseWidth, int32_t OldBestWidth);
    void RemoveColumns(int32_t Index, int32_t Count);
    // Cells as RemoveColumns recorded them: row by row, right to left.
    void RestoreColumns(int32_t Index, int32_t Count, TCustomDVUndoWithCells& Kept);
    void MergeRect(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan, bool SumBestWidth);
    // Takes the merge back as Merged (the record MergeRect made) keeps it.
    void Unmerge(TDVUndoMerge& Merged);
    // Puts back the cells that Cleared (the record ClearCells made) keeps.
    void RestoreClearedCells(TDVUndoCellsClear& Cleared);
    // Sets cell attributes by property name.
    void SetCellAttributes(int32_t Row, int32_t Col, const TDVIntPropertyValues& Values);

    // Column measures over the cells with ColSpan 1 of a column.
    int32_t GetMinColWidth(int32_t Col, const TDVScreenAndDevice* sad, TCanvas& Canvas) const;
    int32_t GetPixelColWidth(int32_t Col) const;
    int32_t GetPercentColWidth(int32_t Col, int32_t Total) const;
    bool IsPercentCol(int32_t Col) const;
    // Row measures over the cells with RowSpan 1 of a row.
    int32_t GetBestRowHeight(int32_t Row) const;
    int32_t GetMinRowHeight(int32_t Row) const;

    // Calls Proc for every main cell, row by row, left to right.
    void
    ForEachMainCell(const std::function<void(TDVTableCellData& Cell, int32_t Row, int32_t Col)>& Proc) const;
    // Every slot covered by exactly one main cell, spans at least 1 and inside the grid.
    bool IsWellFormed() const;

private:
    std::unique_ptr<TDVTableRow> NewRow(int32_t nCols);
    // Whether a grid of Rows x Cols stays within the table limits.
    static bool FitsLimits(int64_t Rows, int64_t Cols);
    // Whether the table's cell selection covers the position (cells put in its slots show it).
    bool IsInTableSelection(int32_t Row, int32_t Col) const;
    static int32_t SumRowBestWidth(const TDVTableRow& Row, int32_t LeftCol, int32_t ColSpan);
    // The combined best width of a rectangle about to be merged.
    int32_t MergedBestWidth(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan) const;
    // Adds the record to the log (when one is set).
    template <class TRecord> TRecord* Record(std::unique_ptr<TRecord> Made);
    void CheckInsertLimits(int64_t Rows, int64_t Cols) const;

    TDVTableItemInfo* FTable;
    std::vector<std::unique_ptr<TDVTableRow>> FRows;
};

// Raised when a grid operation would pass the table limits; the table beeps and changes nothing.
QVX_DECLARE_EXCEPTION(EDVTableLimit, Exception);
