#include "richtext/edit/DVTableUndo.h"

#include "platform/base/Stream.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTableSW.h"
#include "richtext/edit/DVUndoList.h"
#include <memory>

namespace {

template <class TCellUndo> void CopyCell(const TCellUndo& Source, TDVUndoModifyItemProps& RedoItem)
{
    if (auto* Target = dynamic_cast<TCellUndo*>(&RedoItem)) {
        Target->Row = Source.Row;
        Target->Col = Source.Col;
    }
}

} // namespace

TDVTableCellData* FindTableCell(TDVEditDVData& Data, int32_t ItemNo, int32_t Row, int32_t Col)
{
    if (ItemNo < 0 || ItemNo >= Data.ItemCount())
        return nullptr;
    auto* Table = dynamic_cast<TDVTableItemInfo*>(Data.GetItem(ItemNo));
    if (!Table || Row < 0 || Col < 0 || Row >= Table->RowCount() || Col >= Table->ColCount())
        return nullptr;
    return Table->Rows().GetCell(Row, Col);
}

void SetRecordedCell(TDVEditDVData& Data, int32_t Row, int32_t Col)
{
    TDVUndoList* List = Data.GetUndoListForRecording();
    TDVUndoInfos* Group = List ? List->LastGroup() : nullptr;
    if (!Group || Group->Count() == 0)
        return;
    TDVUndoInfo* Last = Group->Items(Group->Count() - 1);
    if (auto* One = dynamic_cast<TDVUndoModifyCellIntProperty*>(Last)) {
        One->Row = Row;
        One->Col = Col;
    } else if (auto* Several = dynamic_cast<TDVUndoModifyCellIntProperties*>(Last)) {
        Several->Row = Row;
        Several->Col = Col;
    }
}

void TDVUndoModifyCellIntProperty::SetRedoItemProps(TDVUndoModifyItemProps& RedoItem)
{
    CopyCell(*this, RedoItem);
}

void TDVUndoModifyCellIntProperty::Undo(TDVEditDVData& Data)
{
    SubObject = FindTableCell(Data, ItemNo, Row, Col);
    if (SubObject)
        inherited::Undo(Data);
}

void TDVUndoModifyCellIntProperties::SetRedoItemProps(TDVUndoModifyItemProps& RedoItem)
{
    CopyCell(*this, RedoItem);
}

void TDVUndoModifyCellIntProperties::Undo(TDVEditDVData& Data)
{
    SubObject = FindTableCell(Data, ItemNo, Row, Col);
    if (SubObject)
        inherited::Undo(Data);
}

std::string TableSnapshot(TDVTableItemInfo& Table)
{
    TMemoryStream Stream;
    WriteTableComponent(Stream, Table);
    return Stream.Bytes();
}

void TDVUndoTableGrid::Undo(TDVEditDVData& Data)
{
    if (ItemNo < 0 || ItemNo >= Data.ItemCount())
        return;
    auto* Table = dynamic_cast<TDVTableItemInfo*>(Data.GetItem(ItemNo));
    if (!Table)
        return;
    auto Reverse = std::make_unique<TDVUndoTableGrid>();
    Reverse->ItemNo = ItemNo;
    Reverse->Snapshot = TableSnapshot(*Table);
    ReadTableComponent(Snapshot, *Table);
    Table->Changed();
    if (TDVUndoList* List = Data.GetUndoListForRecording())
        List->AddUndoItem(Reverse.release());
}
