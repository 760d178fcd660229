#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/richedit/RichEditBorders.h"
#include "platform/richedit/RichEditDocument.h"

// A cell of a table row as RTF gives it: its content, its right boundary (twips from the row's left
// edge; 0 when the row gave none), its merges (0 none, 1 first, 2 merged), colour, vertical
// alignment (0 top, 1 bottom, 2 centre) and its own borders.
struct TReadCell {
    TRichTextPiece Content;
    int32_t Right = 0;
    uint8_t HMerge = 0;
    uint8_t VMerge = 0;
    TColor Color = clNone;
    uint8_t VAlign = 0;
    TRichBorders Borders;
};

// The most columns a table keeps; cells beyond them join the last column.
inline constexpr int32_t MaxTableColumns = 63;

// Lays rows of cells read from RTF onto a grid: a column between each two distinct boundaries, each
// cell spanning the columns between its boundaries, horizontally merged cells joining the cell before
// them and vertically merged ones the cell above. No content is lost: a cell without room joins its
// content to the cell before it. Each cell keeps its own borders.
std::shared_ptr<TRichTable> LayTableOnGrid(std::vector<std::vector<TReadCell>> Rows);
