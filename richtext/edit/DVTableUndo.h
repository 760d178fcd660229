#pragma once

#include <cstdint>
#include <string>

#include "richtext/edit/DVUndoItems.h"

class TDVTableCellData;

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

// Several cell attributes changed at once (assigned from another cell).
class TDVUndoModifyCellIntProperties : public TDVUndoModifyItemIntProperties {
    QVX_CLASS(TDVUndoModifyCellIntProperties, TDVUndoModifyItemIntProperties)
public:
    TDVUndoModifyCellIntProperties() = default;

    int32_t Row = 0;
    int32_t Col = 0;

    void SetRedoItemProps(TDVUndoModifyItemProps& RedoItem) override;
    void Undo(TDVEditDVData& Data) override;
};

// The cell at (Row, Col) of the table at ItemNo of Data; null when there is none.
TDVTableCellData* FindTableCell(TDVEditDVData& Data, int32_t ItemNo, int32_t Row, int32_t Col);
// Gives the record the last primitive added to Data's recording group its cell's row and column.
void SetRecordedCell(TDVEditDVData& Data, int32_t Row, int32_t Col);

class TDVTableItemInfo;

// A grid change of a table (rows or columns inserted, columns deleted, cells merged or cleared),
// kept as the table's saved form from before it. Undoing puts that form back and records the form
// it replaces, so redo restores the change byte for byte.
class TDVUndoTableGrid : public TDVUndoModifyItemProps {
    QVX_CLASS(TDVUndoTableGrid, TDVUndoModifyItemProps)
public:
    TDVUndoTableGrid()
    {
        AffectSize = true;
        AffectWidth = true;
    }

    std::string Snapshot;

    void Undo(TDVEditDVData& Data) override;
};

// The table's saved form with every row.
std::string TableSnapshot(TDVTableItemInfo& Table);
