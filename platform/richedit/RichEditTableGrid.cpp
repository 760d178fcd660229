/*
 * Builds a table from rows of RTF cells in two passes. The first pass gives each cell a right
 * boundary that grows along its row, folds horizontally merged cells into the cell before them,
 * and gathers the rows' boundaries into one sorted list of distinct values that makes the columns.
 * The second pass walks an owner grid of row-by-column slots. It places each cell over the free
 * columns between its left and right boundary and stretches cells above for vertical merges.
 * Leftover slots get empty cells, and the cells are then sorted into row and column order.
 */
#include "platform/richedit/RichEditTableGrid.h"

#include <QColor>
#include <QTextLength>

#include <algorithm>

#include "platform/base/NumberText.h"
#include "platform/richedit/RichEditFormat.h"

namespace {

// The width a cell without a boundary of its own takes.
constexpr int32_t DefaultCellWidth = 1440;

// Background colour, vertical alignment and borders of one cell. The shifts read red from the low
// byte of ColorToRGB's value and blue from its third byte. A VAlign of 0, or of any value other
// than 1 and 2, leaves the default alignment.
QTextTableCellFormat CellFormatOf(const TReadCell& Cell)
{
    QTextTableCellFormat format;
    if (Cell.Color != clNone) {
        const TColor rgb = ColorToRGB(Cell.Color);
        format.setBackground(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    }
    if (Cell.VAlign == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    else if (Cell.VAlign == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    SetBorders(format, Cell.Borders);
    ShowCellBorders(format, Cell.Borders);
    return format;
}

// The table draws no borders of its own: its cells draw theirs.
QTextTableFormat TableFormatOf(const std::vector<int32_t>& Boundaries)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    // Each column is as wide as the gap between its boundary and the one before it, given in
    // pixels for layout and in twips under ColumnWidths; boundaries {1440, 2880, 5000} give 1440,
    // 1440 and 2120 twips.
    QList<QTextLength> widths;
    QVariantList twips;
    int32_t left = 0;
    for (int32_t right : Boundaries) {
        widths.append(QTextLength(QTextLength::FixedLength, TwipsToPixels(right - left)));
        twips.append(right - left);
        left = right;
    }
    format.setColumnWidthConstraints(widths);
    format.setProperty(RichEditProperty::ColumnWidths, twips);
    return format;
}

} // namespace

std::shared_ptr<TRichTable> LayTableOnGrid(std::vector<std::vector<TReadCell>> Rows)
{
    // Boundaries that do not grow take the default width; a horizontally merged cell widens the cell
    // before it.
    std::vector<int32_t> boundaries;
    // An empty list of rows gets one empty row, so the table always has at least one row and,
    // further down, at least one column.
    if (Rows.empty())
        Rows.emplace_back();
    for (std::vector<TReadCell>& row : Rows) {
        std::vector<TReadCell> cells;
        int32_t left = 0;
        for (TReadCell& cell : row) {
            // A boundary at or before the previous one, including the 0 of a row that gave none,
            // becomes 1440 past it: rights 0, 0 become 1440, 2880.
            if (cell.Right <= left)
                cell.Right = ClampedSum(left, DefaultCellWidth);
            left = cell.Right;
            // A merged cell at the start of its row has nothing to join, so it stays a cell of its
            // own.
            if (cell.HMerge == 2 && !cells.empty()) {
                cells.back().Right = cell.Right;
                cells.back().Content.Append(std::move(cell.Content));
                continue;
            }
            cells.push_back(std::move(cell));
        }
        row = std::move(cells);
        for (const TReadCell& cell : row)
            boundaries.push_back(cell.Right);
    }
    std::sort(boundaries.begin(), boundaries.end());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
    // Only the 63 smallest boundaries make columns; columnOf maps every larger boundary onto the
    // last column.
    if (boundaries.size() > static_cast<size_t>(MaxTableColumns))
        boundaries.resize(static_cast<size_t>(MaxTableColumns));
    // Reached only when every row is empty: the table gets one column of the default width.
    if (boundaries.empty())
        boundaries.push_back(DefaultCellWidth);
    const auto columns = static_cast<int32_t>(boundaries.size());

    auto table = std::make_shared<TRichTable>();
    table->Rows = static_cast<int32_t>(Rows.size());
    table->Columns = columns;
    table->Format = TableFormatOf(boundaries);
    // The cell that covers each slot (-1: none yet).
    std::vector<std::vector<int32_t>> owner(Rows.size(),
                                            std::vector<int32_t>(static_cast<size_t>(columns), -1));
    // Gives the column a boundary falls in: the index of the first boundary at or past it, capped
    // at the last column. With boundaries {1440, 2880}, both 1441 and 2880 give column 1.
    auto columnOf = [&](int32_t Boundary) {
        const auto at = std::lower_bound(boundaries.begin(), boundaries.end(), Boundary) - boundaries.begin();
        return std::min(static_cast<int32_t>(at), columns - 1);
    };
    for (size_t r = 0; r < Rows.size(); ++r) {
        int32_t left = 0;
        int32_t previous = -1;
        for (TReadCell& cell : Rows[r]) {
            // A cell covers the columns from the one just past its left boundary to the one at its
            // right. Columns already taken in this row, by an earlier cell or by a cell stretched
            // down from above, are passed over.
            int32_t first = std::min(columnOf(ClampedSum(left, 1)), columnOf(cell.Right));
            const int32_t last = columnOf(cell.Right);
            left = cell.Right;
            while (first <= last && owner[r][static_cast<size_t>(first)] >= 0)
                ++first;
            // A vertical merge stretches the cell above only when that cell starts at the same
            // column and its last row is the one just above. Otherwise the merged cell is laid out
            // as a new cell.
            if (cell.VMerge == 2 && r > 0 && first <= last) {
                const int32_t above = owner[r - 1][static_cast<size_t>(first)];
                TRichTable::TCell* start = above >= 0 ? &table->Cells[static_cast<size_t>(above)] : nullptr;
                if (start && start->Column == first &&
                    start->Row + start->RowSpan == static_cast<int32_t>(r)) {
                    start->RowSpan += 1;
                    for (int32_t c = start->Column; c < start->Column + start->ColumnSpan; ++c)
                        owner[r][static_cast<size_t>(c)] = above;
                    if (cell.Content.Length() > 0)
                        start->Content.Append(std::move(cell.Content));
                    previous = above;
                    continue;
                }
            }
            if (first > last) {
                // No room left in the row: the content joins the cell before it.
                if (previous >= 0)
                    table->Cells[static_cast<size_t>(previous)].Content.Append(std::move(cell.Content));
                continue;
            }
            // The cell takes free columns up to its right boundary and stops before the first
            // column that is taken.
            int32_t end = first;
            while (end < last && owner[r][static_cast<size_t>(end + 1)] < 0)
                ++end;
            const auto index = static_cast<int32_t>(table->Cells.size());
            for (int32_t c = first; c <= end; ++c)
                owner[r][static_cast<size_t>(c)] = index;
            table->Cells.push_back({static_cast<int32_t>(r), first, 1, end - first + 1, CellFormatOf(cell),
                                    std::move(cell.Content)});
            previous = index;
        }
    }
    // Every slot belongs to a cell, as in the text's own tables.
    for (size_t r = 0; r < Rows.size(); ++r)
        for (int32_t c = 0; c < columns; ++c)
            if (owner[r][static_cast<size_t>(c)] < 0)
                table->Cells.push_back({static_cast<int32_t>(r), c, 1, 1, QTextTableCellFormat(), {}});
    // The sort changes the cells' indices, so it has to come after the last use of the indices
    // held in owner.
    std::sort(table->Cells.begin(), table->Cells.end(), [](const auto& A, const auto& B) {
        return A.Row != B.Row ? A.Row < B.Row : A.Column < B.Column;
    });
    return table;
}
