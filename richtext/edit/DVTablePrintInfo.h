#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Geometry.h"
#include "richtext/core/MultiImagePrintInfo.h"
#include "richtext/core/PrintableDVData.h"
#include "richtext/edit/DVTableFormattingInfo.h"
#include "richtext/support/DVGraphics.h"

class TCanvas;
class TDVTableCellData;
class TDVTableItemInfo;

// The printed form of one cell's document: its items (or those of the cell's editor while the cell
// is edited) formatted for the printer, inside the cell's padding.
class TCellPtblDVData : public TRectPtblDVData {
    QVX_CLASS(TCellPtblDVData, TRectPtblDVData)
public:
    TCellPtblDVData(TDVTableCellData& Cell, TCustomMainPtblDVData& MainData);
    TDVStyle* GetDVStyle() override;

private:
    TCustomDVData* FSource;
};

// A page part of a printed table: rows StartRow..StartRow+RowCount-1.
class TDVTablePrintPart : public TDVMultiDrawItemPart {
public:
    int32_t StartRow = 0;
    int32_t RowCount = 0;
};

// The printed copy of a table: its own layout for the printer's resolution, split between rows
// into page parts, never inside a group of rows that a merged cell holds together.
class TDVTablePrintInfo : public TDVMultiDrawItemInfo {
    QVX_CLASS(TDVTablePrintInfo, TDVMultiDrawItemInfo)
public:
    // Table must outlive the copy. PrintingData is the printed document the table lies in: its
    // page's document formats the cells (without one, cell heights come from the screen's).
    TDVTablePrintInfo(TDVTableItemInfo* ATable, const TDVScreenAndDevice& Asad,
                      TCustomDVData* PrintingData = nullptr);

    TDVTableItemFormattingInfo& FormattingInfo() { return FFormat; }
    const TDVScreenAndDevice& ScaleInfo() const { return Fsad; }
    TDVTableItemInfo* Table() const { return FTable; }
    // Whether the heading rows start every part (fixed when the copy is made).
    bool RepeatHeading() const { return FRepeatHeading; }
    TDVTablePrintPart* Part(int32_t Index) const;

    // The printed content height of the cell at (Row, Col), in device pixels.
    int32_t CellContentHeight(int32_t Row, int32_t Col, TCanvas& Canvas);
    // Keeps the cells' rectangles the printer layout gave them (the screen's stay with the cells).
    void StoreCellRects();
    // The printer layout's rectangle of the main cell at (Row, Col), relative to the table.
    const TRect& CellRect(int32_t Row, int32_t Col) const;
    // The printed document of the cell at (Row, Col); null for covered and empty cells.
    TCellPtblDVData* CellDocument(int32_t Row, int32_t Col) const;

    bool InitSplit() override;
    bool CanSplitFirst(int32_t Y) override;
    bool SplitAt(int32_t Y) override;

    // The last row of the unbreakable group that starts at r, and the first of the group holding r.
    int32_t GroupEnd(int32_t r) const;
    int32_t GroupStart(int32_t r) const;

private:
    int32_t HeadingCount() const;
    int32_t RowBottom(int32_t r) const { return FFormat.RowStarts[r] + FFormat.RowHeights[r]; }
    int32_t SpaceBelowRows() const;

    TDVTableItemInfo* FTable;
    TDVScreenAndDevice Fsad;
    TDVTableItemFormattingInfo FFormat;
    bool FRepeatHeading = false;
    // Per slot, row-major (empty for covered slots).
    std::vector<TRect> FCellRects;
};
