#pragma once

#include <cstdint>

#include "platform/object/Object.h"

// A position inside a table kept for later: the cell's row and column (the table itself is kept as
// its item index in the document that holds it).
class TDVTableStoreSubDVData : public TObject {
    QVX_CLASS(TDVTableStoreSubDVData, TObject)
public:
    TDVTableStoreSubDVData() = default;
    TDVTableStoreSubDVData(int32_t ARow, int32_t ACol) : Row(ARow), Col(ACol) {}

    int32_t Row = -1;
    int32_t Col = -1;
};

// Which cell a request for a stored position names.
enum TDVStoredCellKind : uint8_t {
    // Cell (0, 0).
    dvscFirst,
    // The main cell of the bottom-right position.
    dvscLast,
    // The top-left and the bottom-right cell of the selection (or of the edited cell's span), else
    // the focused cell.
    dvscSelectionStart,
    dvscSelectionEnd,
    // The cell after (before) the stored one in reading order.
    dvscNext,
    dvscPrev
};
