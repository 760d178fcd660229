#pragma once

#include <cstdint>
#include <vector>

#include "richtext/core/MultiImagePrintInfo.h"
#include "richtext/edit/DVTableFormattingInfo.h"
#include "richtext/support/DVGraphics.h"

class TCanvas;
class TDVTableItemInfo;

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
    // Table must outlive the copy.
    TDVTablePrintInfo(TDVTableItemInfo* ATable, const TDVScreenAndDevice& Asad);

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
    // Left, Top, Width, Height of each main cell in row-major order.
    std::vector<int32_t> FCellRects;
};
