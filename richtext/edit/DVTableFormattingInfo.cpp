/*
 * Keeps a table's per-device layout, which Clear resets and FindRowAt searches to map a vertical
 * position to a row.
 */
#include "richtext/edit/DVTableFormattingInfo.h"

#include <algorithm>

#include "richtext/core/FormattedData.h"

void TDVTableItemFormattingInfo::Clear()
{
    ColWidths.clear();
    RowHeights.clear();
    ColStarts.clear();
    RowStarts.clear();
    Width = 0;
    Height = 0;
}

int32_t TDVTableItemFormattingInfo::FindRowAt(int32_t Y) const
{
    int32_t Low = 0;
    // Only rows with both a start and a height count, and the bottoms must ascend: starts
    // {0,20,50} with heights {20,30,10} and Y=25 give row 1.
    int32_t High = static_cast<int32_t>(std::min(RowStarts.size(), RowHeights.size()));
    while (Low < High) {
        const int32_t Mid = (Low + High) / 2;
        if (RowStarts[Mid] + RowHeights[Mid] <= Y)
            Low = Mid + 1;
        else
            High = Mid;
    }
    return Low;
}
