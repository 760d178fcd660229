// Positions stored inside a table (a cell kept as its row and column), and editing a cell's document
// on demand.

#include <algorithm>
#include <vector>

#include "richtext/core/DVScroller.h"
#include "richtext/edit/DVTableInplaceEdit.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTableStoreSubDVData.h"
#include "richtext/support/DocViewError.h"

namespace {

// Message thrown by EditCellOnDemand when a cell in the chain cannot be found in the table it
// names.
inline constexpr const char* SDVInternalError = "Internal error";

} // namespace

// Scans row by row, left to right, comparing pointers, so the first matching position wins; Row
// and Col are left untouched when nothing matches.
bool TDVTableItemInfo::FindCell(const TDVTableCellData* Cell, int32_t& Row, int32_t& Col) const
{
    for (int32_t r = 0; r < RowCount(); ++r)
        for (int32_t c = 0; c < ColCount(); ++c)
            if (FRows.GetCell(r, c) == Cell) {
                Row = r;
                Col = c;
                return true;
            }
    return false;
}

// Picks a position by Kind, then maps it to the main cell covering it, so a merged block is always
// stored by its top-left position. Store is written only when true is returned, and for dvscNext
// and dvscPrev its current Row and Col are the starting point.
bool TDVTableItemInfo::GetStoredCell(TDVStoredCellKind Kind, TDVTableStoreSubDVData& Store) const
{
    if (FRows.IsEmpty())
        return false;
    int32_t Row = 0, Col = 0;
    switch (Kind) {
    case dvscFirst:
        break;
    case dvscLast:
        Row = RowCount() - 1;
        Col = ColCount() - 1;
        break;
    case dvscSelectionStart:
    case dvscSelectionEnd: {
        int32_t Top = 0, Left = 0, Rows = 0, Cols = 0;
        if (GetSelectionBounds(Top, Left, Rows, Cols, true)) {
            // For a selection with Top 1, Left 2, Rows 3 and Cols 2, the start is (1, 2) and the
            // end is (3, 3).
            Row = Kind == dvscSelectionStart ? Top : Top + Rows - 1;
            Col = Kind == dvscSelectionStart ? Left : Left + Cols - 1;
        } else if (FFocusedRow >= 0 && FFocusedRow < RowCount() && FFocusedCol >= 0 &&
                   FFocusedCol < ColCount()) {
            Row = FFocusedRow;
            Col = FFocusedCol;
        } else {
            return false;
        }
        break;
    }
    case dvscNext:
    case dvscPrev:
        Row = Store.Row;
        Col = Store.Col;
        if (!GetNextCell(Row, Col, Kind == dvscNext ? dvcdNext : dvcdPrev, true))
            return false;
        break;
    }
    int32_t MainRow = Row, MainCol = Col;
    if (!FRows.GetMainCell(Row, Col, MainRow, MainCol))
        return false;
    Store.Row = MainRow;
    Store.Col = MainCol;
    return true;
}

// Returns null for any position outside the current grid, so a stored position that no longer fits
// yields no cell.
TDVTableCellData* TDVTableItemInfo::StoredCellData(const TDVTableStoreSubDVData& Store) const
{
    if (Store.Row < 0 || Store.Row >= RowCount() || Store.Col < 0 || Store.Col >= ColCount())
        return nullptr;
    return FRows.GetCell(Store.Row, Store.Col);
}

bool TDVTableItemInfo::ChooseStoredCell(const TDVTableStoreSubDVData& Store)
{
    TDVTableCellData* Cell = StoredCellData(Store);
    if (!Cell)
        return false;
    // Focus moves even when no scroller is found or an inplace editor is open; only the active
    // sub-document is left unchanged then.
    FFocusedRow = Store.Row;
    FFocusedCol = Store.Col;
    if (auto* Host = dynamic_cast<TCustomDVFormattedData*>(FRows.MainDVData))
        if (auto* View = dynamic_cast<TDVScroller*>(Host->GetOwnerControl()); View && !FInplaceEditor)
            View->SetActiveSubData(Cell, this);
    return true;
}

TDVEditDVData* TDVTableItemInfo::EditCellOnDemand(TDVTableCellData& Cell, bool Forced)
{
    // The cells from the outermost table's down to this one: each is edited before the one it holds,
    // so that the table inside lies in an editor's document when its cell is edited.
    std::vector<TDVTableCellData*> Chain{&Cell};
    // Climbs while the table holding the current cell lies in another cell's document, and stops
    // at a table whose document is not a cell.
    for (TDVTableCellData* Inner = &Cell; Inner->Table();) {
        auto* Outer = dynamic_cast<TDVTableCellData*>(Inner->Table()->Rows().MainDVData);
        if (!Outer)
            break;
        Chain.push_back(Outer);
        Inner = Outer;
    }
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) {
        TDVTableCellData& Link = **It;
        // Cells already being edited are skipped, so only the missing links are opened.
        if (Link.EditedBy)
            continue;
        TDVTableItemInfo* Table = Link.Table();
        int32_t Row = -1, Col = -1;
        if (!Table || !Table->FindCell(&Link, Row, Col))
            throw EDocViewError(SDVInternalError);
        // If a link fails to open, the outer cells opened so far stay in edit and nullptr is
        // returned.
        if (!Table->EditCell(-1, Row, Col, Forced, false, false, true, false) || !Link.EditedBy)
            return nullptr;
    }
    return dynamic_cast<TDVEditDVData*>(Cell.EditedBy);
}
