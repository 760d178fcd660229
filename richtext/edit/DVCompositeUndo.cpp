/*
 * Gives a composite record a one-item range and undoes one nested group per call.
 */
#include "richtext/edit/DVCompositeUndo.h"

void TDVCompositeUndo::GetItemsRange(int32_t& First, int32_t& Last)
{
    First = ItemNo;
    Last = ItemNo;
}

void TDVCompositeUndo::Undo(TDVEditDVData& Data)
{
    if (UndoList->GroupCount() > 0)
        UndoList->UndoLastGroup(Data);
}
