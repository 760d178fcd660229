#pragma once

#include <cstdint>
#include <memory>

#include "richtext/edit/DVUndoItems.h"
#include "richtext/edit/DVUndoList.h"

// An undo item that carries a list of its own: edits made inside an item (a table cell's editor).
// Undo performs one nested group per call; the outer group is done when the nested list is empty.
class TDVCompositeUndo : public TDVUndoInfo {
    QVX_CLASS(TDVCompositeUndo, TDVUndoInfo)
public:
    TDVCompositeUndo() : UndoList(std::make_unique<TDVUndoList>(nullptr)) { UndoKind = ukModifyItem; }

    // The item that holds the nested edits.
    int32_t ItemNo = -1;
    // The nested groups are redo groups.
    bool IsRedo = false;
    std::unique_ptr<TDVUndoList> UndoList;

    bool NeedsFormat() override { return false; }
    void GetItemsRange(int32_t& First, int32_t& Last) override;
    void Undo(TDVEditDVData& Data) override;
};
