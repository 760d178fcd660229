#pragma once

// The list markers of a document in document order, for the tests of marker lists.

#include <vector>

#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/edit/DVTableItemInfo.h"

enum class TEditedCells { AsTheyAre, ThroughTheirEditors };

// The marker items of Doc in document order: a table's main cells row by row and left to right,
// tables in cells at any depth. An edited cell holds no items (they are in its editor's document,
// which lists them itself) unless its editor's items are asked for.
inline std::vector<const TDVMarkerItemInfo*>
MarkersInDocumentOrder(const TCustomDVData& Doc, TEditedCells Edited = TEditedCells::AsTheyAre)
{
    std::vector<const TDVMarkerItemInfo*> Result;
    const auto Walk = [&](const auto& Self, const TCustomDVData& Part) -> void {
        for (int32_t i = 0; i < Part.ItemCount(); ++i) {
            const TCustomDVItemInfo* Item = Part.GetItem(i);
            if (const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(Item))
                Result.push_back(Marker);
            if (const auto* Nested = dynamic_cast<const TDVTableItemInfo*>(Item))
                Nested->Rows().ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
                    Self(Self, Edited == TEditedCells::ThroughTheirEditors ? *Cell.GetEditedData() : Cell);
                });
        }
    };
    Walk(Walk, Doc);
    return Result;
}

// A list style of one decimal level ("1.", "2.", ...) added to Sheet.
inline void AddDecimalList(TDVStyle& Sheet)
{
    TDVListLevel* Level = Sheet.ListStyles()->Add()->Levels()->Add();
    Level->SetListType(dvlstDecimal);
    Level->SetFormatString("%0:s.");
}
