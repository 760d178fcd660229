#pragma once

#include <cstdint>

class TCustomDocViewEdit;
class TDocViewEdit;
class TDVEditDVData;
class TDVTableCellData;

// A hidden editor of the host in which one cell's items are changed at a time (styles applied to
// selected cells, and their undo): the cell's items move in, are formatted and selected, and move back.
class TDVTableScratchEditor {
public:
    explicit TDVTableScratchEditor(TCustomDocViewEdit& Host);
    ~TDVTableScratchEditor();
    TDVTableScratchEditor(const TDVTableScratchEditor&) = delete;
    TDVTableScratchEditor& operator=(const TDVTableScratchEditor&) = delete;

    TDVEditDVData& Data() const;
    // The cell's items, formatted for ContentWidth and all selected.
    void Load(TDVTableCellData& Cell, int32_t ContentWidth);
    void Store(TDVTableCellData& Cell);

private:
    TDocViewEdit* FEditor;
};
