#include "richtext/edit/DVCellUndo.h"

#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/support/DocViewError.h"

void TDVUndoCellModify::Undo(TDVEditDVData& Data)
{
    auto* Table = ItemNo >= 0 && ItemNo < Data.ItemCount()
                      ? dynamic_cast<TDVTableItemInfo*>(Data.GetItem(ItemNo))
                      : nullptr;
    if (!Table)
        throw EDocViewError(ResourceStrings::SDVUndoError);
    Table->ReplayCellEdits(ItemNo, Row, Col, *UndoList, IsRedo, CaretItemNo, CaretOffs);
}

void AddCellModifyUndo(TDVEditDVData& Host, int32_t ItemNo, int32_t Row, int32_t Col, int32_t CaretItemNo,
                       int32_t CaretOffs, TDVUndoList& Source, bool IsRedo)
{
    // An empty group left by a command that changed nothing is not worth a record.
    if (TDVUndoInfos* Last = Source.LastGroup(); Last && Last->Count() == 0)
        Source.DeleteGroup(Source.GroupCount() - 1);
    if (Source.GroupCount() == 0)
        return;
    const TDVUndoRecording SavedRecording = Host.Recording;
    TDVUndoList* Target = nullptr;
    if (IsRedo) {
        if (Host.BeginRedoSequence(gkTableEdit, std::string()))
            Target = Host.RedoList();
    } else if (Host.BeginUndoSequence(gkTableEdit, false)) {
        Target = Host.UndoList();
    }
    Host.Recording = SavedRecording;
    if (!Target) {
        Source.Clear();
        return;
    }
    auto* Record = new TDVUndoCellModify;
    Record->ItemNo = ItemNo;
    Record->Row = Row;
    Record->Col = Col;
    Record->CaretItemNo = CaretItemNo;
    Record->CaretOffs = CaretOffs;
    Record->IsRedo = IsRedo;
    while (Source.GroupCount() > 0)
        Source.MoveGroupTo(0, *Record->UndoList);
    Target->AddUndoItem(Record);
}
