// Text and paragraph styles applied to a table's selected cells.

#include <memory>

#include "richtext/edit/CustomDocViewEdit.h"
#include "richtext/edit/DVCellUndo.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTableScratchEditor.h"

// Runs Apply on each selected cell in turn through one scratch editor and gathers the undo groups
// into one multi-cell record, then reformats the host document once.
void TDVTableItemInfo::ApplyToSelectedCells(const std::function<void(TDVEditDVData& Cell)>& Apply)
{
    TDVEditDVData* Data = EditingHost();
    TCustomDocViewEdit* Host = HostEditor();
    const int32_t ItemNo = CachedItemNo();
    // Without a host editor, a known item index or a changeable sub-selection, nothing is applied
    // and the owner beeps.
    if (!Data || !Host || ItemNo < 0 || !CanChangeSubSelection()) {
        if (TCustomDVData* Owner = HostData())
            Owner->Beep();
        return;
    }
    const std::vector<std::pair<int32_t, int32_t>> Cells = SelectedCellsForEditing();
    auto Record = std::make_unique<TDVUndoMultiCellsModify>();
    Record->ItemNo = ItemNo;
    {
        TDVTableScratchEditor Scratch(*Host);
        TDVEditDVData& Cell = Scratch.Data();
        for (const auto& [Row, Col] : Cells) {
            TDVTableCellData& Target = *GetCell(Row, Col);
            Scratch.Load(Target, Target.Width - 2 * CellPadding);
            try {
                Cell.RunEditCommand([&] { Apply(Cell); });
            } catch (...) {
                // The cell's content is stored back before rethrowing, so it is not left inside
                // the scratch editor.
                Scratch.Store(Target);
                throw;
            }
            TDVUndoList& Done = *Cell.UndoList();
            // Only cells whose edit left undo groups are recorded, with their group count, so undo
            // knows how many groups belong to each cell.
            if (Done.GroupCount() > 0) {
                Record->Rows.push_back(Row);
                Record->Cols.push_back(Col);
                Record->GroupCounts.push_back(Done.GroupCount());
                while (Done.GroupCount() > 0)
                    Done.MoveGroupTo(0, *Record->UndoList);
            }
            Cell.ClearUndo();
            Scratch.Store(Target);
        }
    }
    Changed();
    // With no groups, or when the undo sequence cannot begin, the record is freed when it leaves
    // scope.
    if (Record->UndoList->GroupCount() > 0 && Data->BeginUndoSequence(gkTextStyle, true))
        if (TDVUndoList* List = Data->GetUndoListForRecording())
            List->AddUndoItem(Record.release());
    Data->FormatDocument(true, true, false, false, nullptr);
    UpdateCellSelection();
    Data->InvalidateControl();
    Host->Change(true);
}
