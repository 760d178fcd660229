#pragma once

#include <cstdint>
#include <vector>

#include "richtext/edit/DVCompositeUndo.h"

class TDVTableItemInfo;

// The edits made in one cell's in-place editor: undoing it opens the editor on that cell, hands the
// kept groups back to the editor's undo (or redo) list and lets the editor undo there.
class TDVUndoCellModify : public TDVCompositeUndo {
    QVX_CLASS(TDVUndoCellModify, TDVCompositeUndo)
public:
    TDVUndoCellModify() = default;

    int32_t Row = 0;
    int32_t Col = 0;
    // The editor's caret when the groups were taken.
    int32_t CaretItemNo = 0;
    int32_t CaretOffs = 0;

    void Undo(TDVEditDVData& Data) override;
};

// Moves the groups of Source (a cell editor's list) into a new cell record added to Host's undo list
// (its redo list when IsRedo), in a table edit group. Nothing is added when Source is empty.
void AddCellModifyUndo(TDVEditDVData& Host, int32_t ItemNo, int32_t Row, int32_t Col, int32_t CaretItemNo,
                       int32_t CaretOffs, TDVUndoList& Source, bool IsRedo);

// The same command applied to several cells (a style on a cell selection): per cell its row, column
// and the number of groups it recorded, all groups in the nested list. Undoing replays each cell's
// groups in a hidden editor and records their reversal in the opposite record.
class TDVUndoMultiCellsModify : public TDVCompositeUndo {
    QVX_CLASS(TDVUndoMultiCellsModify, TDVCompositeUndo)
public:
    TDVUndoMultiCellsModify() = default;

    std::vector<int32_t> Rows;
    std::vector<int32_t> Cols;
    std::vector<int32_t> GroupCounts;

    bool NeedsFormat() override { return true; }
    bool NeedsFullReformatAfter(TDVEditDVData& Data) override { return true; }
    void Undo(TDVEditDVData& Data) override;
};
