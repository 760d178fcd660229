/*
 * Puts edits made in table cells on the host document's undo and redo lists and plays them back.
 * AddCellModifyUndo moves a cell editor's groups into one TDVUndoCellModify inside a table edit
 * group, and undoing that record lets the table at ItemNo replay them. TDVUndoMultiCellsModify
 * replays its groups cell by cell in a scratch editor and gathers the reversal into an opposite
 * record.
 */
#include "richtext/edit/DVCellUndo.h"

#include <algorithm>
#include <memory>

#include "richtext/edit/CustomDocViewEdit.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVTableScratchEditor.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/support/DocViewError.h"

void TDVUndoCellModify::Undo(TDVEditDVData& Data)
{
    // A record whose item number is out of range, or whose item is no longer a table, raises an
    // undo error.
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
    // Nothing is left once the empty group is dropped, so no host group is opened.
    if (Source.GroupCount() == 0)
        return;
    // Opening the host group sets Host.Recording; it is put back so this call leaves the host's
    // recording state as it was.
    const TDVUndoRecording SavedRecording = Host.Recording;
    TDVUndoList* Target = nullptr;
    if (IsRedo) {
        if (Host.BeginRedoSequence(gkTableEdit, std::string()))
            Target = Host.RedoList();
    } else if (Host.BeginUndoSequence(gkTableEdit, false)) {
        Target = Host.UndoList();
    }
    Host.Recording = SavedRecording;
    // When no group opened, the cell's groups are discarded.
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
    // Taking group 0 each time keeps the groups oldest first in the record's list.
    while (Source.GroupCount() > 0)
        Source.MoveGroupTo(0, *Record->UndoList);
    Target->AddUndoItem(Record);
}

void TDVUndoMultiCellsModify::Undo(TDVEditDVData& Data)
{
    auto* Table = ItemNo >= 0 && ItemNo < Data.ItemCount() ? dynamic_cast<TDVTableItemInfo*>(Data.GetItem(ItemNo))
                                                           : nullptr;
    auto* Host = dynamic_cast<TCustomDocViewEdit*>(Data.DocView());
    if (!Table || !Host)
        throw EDocViewError(ResourceStrings::SDVUndoError);
    // Null when the host records nothing; then no opposite record is built.
    TDVUndoList* Recording = Data.GetUndoListForRecording();
    std::unique_ptr<TDVUndoMultiCellsModify> Opposite;
    if (Recording) {
        Opposite = std::make_unique<TDVUndoMultiCellsModify>();
        Opposite->ItemNo = ItemNo;
        Opposite->IsRedo = !IsRedo;
    }
    TDVTableScratchEditor Scratch(*Host);
    TDVEditDVData& Cell = Scratch.Data();
    const TDVUndoRecording SavedRecording = Data.Recording;
    // Rows, Cols and GroupCounts are parallel and consumed from the front; the loop ends early if
    // the nested list runs out of groups.
    while (!GroupCounts.empty() && UndoList->GroupCount() > 0) {
        TDVTableCellData* Target = Table->GetCell(Rows.front(), Cols.front());
        const int32_t Count = std::min(GroupCounts.front(), UndoList->GroupCount());
        if (Target) {
            // The cell is loaded at its inner width: for example, width 120 with padding 5 gives
            // 110.
            Scratch.Load(*Target, Target->Width - 2 * Table->CellPadding);
            // Undo pops from the cell's undo list and redo from its redo list, so the groups go to
            // the list that is replayed.
            TDVUndoList& Own = IsRedo ? *Cell.RedoList() : *Cell.UndoList();
            for (int32_t i = 0; i < Count; ++i)
                UndoList->MoveGroupTo(0, Own);
            Cell.NoCaretUpdate = true;
            for (int32_t i = 0; i < Count && Own.GroupCount() > 0; ++i)
                IsRedo ? Own.RedoLastGroup(Cell) : Own.UndoLastGroup(Cell);
            Cell.NoCaretUpdate = false;
            // The replay recorded its reversal on the other list; those groups and the cell's
            // position become the opposite record's entries.
            TDVUndoList& Reversed = IsRedo ? *Cell.UndoList() : *Cell.RedoList();
            if (Opposite) {
                Opposite->Rows.push_back(Rows.front());
                Opposite->Cols.push_back(Cols.front());
                Opposite->GroupCounts.push_back(Reversed.GroupCount());
                while (Reversed.GroupCount() > 0)
                    Reversed.MoveGroupTo(0, *Opposite->UndoList);
            }
            // Emptied so the next cell loaded into the scratch editor starts with empty lists.
            Cell.ClearUndo();
            Scratch.Store(*Target);
        } else {
            for (int32_t i = 0; i < Count; ++i)
                UndoList->DeleteGroup(0);
        }
        Rows.erase(Rows.begin());
        Cols.erase(Cols.begin());
        GroupCounts.erase(GroupCounts.begin());
    }
    UndoList->Clear();
    Data.Recording = SavedRecording;
    Table->Changed();
    if (Opposite && Opposite->UndoList->GroupCount() > 0)
        Recording->AddUndoItem(Opposite.release());
}
