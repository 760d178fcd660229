// The table's share of its host's jump list: the links in its cells.
#include "richtext/core/FormattedData.h"
#include "richtext/edit/DVTableItemInfo.h"

void TDVTableItemInfo::BuildJumps(TCustomDVData* DVData, int32_t& NextId, TDVJumpList* List)
{
    // Ids are reported with the host's first number added, wherever a link is written or clicked.
    auto* Host = dynamic_cast<TCustomDVFormattedData*>(DVData);
    const int32_t HostFirstJumpNo = Host ? Host->FirstJumpNo : 0;
    TDVJumpList Unkept;
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
        if (TCustomDVFormattedData* Editor = Cell.EditedBy) {
            // The editor numbers its links from 0 as it lays them out; they follow the host's.
            Editor->FirstJumpNo = HostFirstJumpNo + NextId;
            NextId += Editor->JumpCount;
            return;
        }
        Cell.FirstJumpNo = HostFirstJumpNo;
        Cell.BuildJumpsList(NextId, List ? *List : Unkept);
    });
}
