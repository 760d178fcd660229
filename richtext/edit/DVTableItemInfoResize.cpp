// Resizing a table's columns and rows by dragging the spaces between its cells.

#include <algorithm>

#include "richtext/edit/CustomDocViewEdit.h"
#include "richtext/edit/DVTableItemInfo.h"

void TDVTableItemInfo::StartResize(bool Column, int32_t Index, int32_t Pos, int32_t Mouse, bool KeepNeighbour,
                                   TCustomDVData* DVData)
{
    auto* Doc = dynamic_cast<TCustomDVFormattedData*>(DVData);
    if (!Doc)
        return;
    // The editor goes while the line is dragged and comes back on its cell afterwards.
    FSavedEditRow = FSavedEditCol = -1;
    // The edited cell is recorded before the editor is destroyed, and ReopenSavedEditor opens it
    // again after FinishResize.
    if (FInplaceEditor) {
        GetEditedCell(FSavedEditRow, FSavedEditCol);
        DestroyInplaceEditor(true);
    }
    const int32_t Count = Column ? ColCount() : RowCount();
    // Outer is the thickness at the table's edge. Gap is half the space between two cells, both of
    // their borders included, so the line sits in the middle of that space. For example,
    // CellBorderWidth 1 and CellHSpacing 2 give Gap (2+2)/2 = 2, so with ColStarts[3] = 100 the
    // line is at 98.
    const int32_t Outer = Column ? BorderWidth + BorderHSpacing + CellBorderWidth
                                 : BorderWidth + BorderVSpacing + CellBorderWidth;
    const int32_t Gap =
        Column ? (2 * CellBorderWidth + CellHSpacing) / 2 : (2 * CellBorderWidth + CellVSpacing) / 2;
    int32_t Border = 0;
    // The far edge is the table's width or height less half the outer thickness.
    if (Index >= Count)
        Border = (Column ? FFormat.Width : FFormat.Height) - Outer / 2;
    else
        Border = (Column ? FFormat.ColStarts : FFormat.RowStarts)[static_cast<size_t>(Index)] - Gap;
    (void)Pos;
    FResizeIndex = Index;
    FResizingColumn = Column;
    FResizeKeepsNeighbour = KeepNeighbour;
    // The distance between the mouse and the line, kept together with the line's starting
    // position.
    FResizeOffset = Mouse - Border;
    FResizePos = Border;
    int32_t Left = 0, Top = 0;
    Doc->CaptureMouseForItem(this, Left, Top);
    // The token is handed to BeginXorDrawing along with the repaint callback, and FinishResize
    // resets both the drawing and the token.
    FResizeOwner = std::make_shared<int>(0);
    // The line follows the mouse over the whole document; the view repaints under it.
    FResizeDrawing = Doc->BeginXorDrawing(
        [](TCustomDVFormattedData& Data, int32_t, int32_t) { Data.InvalidateControl(); }, FResizeOwner);
}

void TDVTableItemInfo::FinishResize(int32_t Pos, TCustomDVData* DVData)
{
    const int32_t Index = FResizeIndex;
    FResizeIndex = -1;
    FResizeDrawing.reset();
    FResizeOwner.reset();
    TDVEditDVData* Host = EditingHost();
    TCustomDocViewEdit* Control = HostEditor();
    const int32_t ItemNo = CachedItemNo();
    // If BeforeChange refuses, or the host, the control or the item's number is missing, only the
    // editor is reopened.
    if (Host && Control && ItemNo >= 0 && Index > 0 && Control->BeforeChange(false)) {
        Host->RunEditCommand([&] {
            // All cell property changes go into one undo group. Group mode is turned off before an
            // exception is thrown on, as well as on the normal path.
            Host->BeginUndoSequence(gkTableEdit, true);
            Host->SetGroupMode(true);
            try {
                if (FResizingColumn)
                    ResizeColumn(*Host, ItemNo, Index - 1, Pos);
                else
                    ResizeRow(*Host, ItemNo, Index - 1, Pos);
            } catch (...) {
                Host->SetGroupMode(false);
                throw;
            }
            Host->SetGroupMode(false);
        });
        Changed();
        Host->FormatDocument(true, true, false, false, nullptr);
        Control->Change(true);
        Control->Invalidate();
    }
    // The saved editor is reopened whether or not the resize was applied.
    ReopenSavedEditor();
}

void TDVTableItemInfo::ReopenSavedEditor()
{
    const int32_t Row = FSavedEditRow;
    const int32_t Col = FSavedEditCol;
    FSavedEditRow = FSavedEditCol = -1;
    // Saved values of -1 mean no editor was open, and the range check keeps EditCell inside the
    // table.
    if (Row >= 0 && Row < RowCount() && Col >= 0 && Col < ColCount())
        EditCell(CachedItemNo(), Row, Col, false, false, false, false, false);
}

// Pos is the new far edge of column Col in table coordinates. Each single-column cell gets the new
// BestWidth, and cells spanning into Col from the left are then adjusted.
void TDVTableItemInfo::ResizeColumn(TDVEditDVData& Host, int32_t ItemNo, int32_t Col, int32_t Pos)
{
    (void)Host;
    const bool Last = Col == ColCount() - 1;
    const int32_t Start = FFormat.ColStarts[static_cast<size_t>(Col)];
    const int32_t OldWidth = FFormat.ColWidths[static_cast<size_t>(Col)];
    const bool Percent = FRows.IsPercentCol(Col);
    int32_t NewValue = 0;
    int32_t NewWidth = 0;
    if (Percent) {
        const int32_t Overhead = (ColCount() - 1) * CellHSpacing + 2 * (BorderWidth + BorderHSpacing) +
                                 2 * ColCount() * CellBorderWidth;
        const int32_t Content = std::max(FFormat.Width - Overhead, 1);
        // Example with Width 500, 3 columns, CellHSpacing 2, BorderWidth 1, BorderHSpacing 2 and
        // CellBorderWidth 1. Overhead is 4+6+6 = 16 and Content is 484. With Start 100 and Pos 220
        // in a middle column, Span is 220-100-1-1 = 118. NewValue is -11800/484, truncated to -24,
        // which means 24 percent.
        const int32_t Span = Pos - Start - CellBorderWidth -
                             (Last ? (BorderWidth + BorderHSpacing + CellBorderWidth) / 2 : CellHSpacing / 2);
        NewValue = std::min(-Span * 100 / Content, -1);
        NewWidth = Span - 2 * CellPadding;
    } else {
        // Example with CellPadding 3, CellBorderWidth 1 and CellHSpacing 2: Start 100 and Pos 220
        // give 220-100-6-1-1 = 112 pixels. The half spacing is rounded up here, but it is not
        // rounded up for percent columns.
        NewWidth = Pos - Start - 2 * CellPadding - CellBorderWidth -
                   (Last ? (BorderWidth + BorderHSpacing + CellBorderWidth + 1) / 2 : (CellHSpacing + 1) / 2);
        NewValue = std::max(NewWidth, 1);
    }
    bool HasSingle = false;
    // Only cells spanning one column take the new width, and HasSingle records whether the column
    // has any such cell.
    for (int32_t r = 0; r < RowCount(); ++r)
        if (TDVTableCellData* Cell = FRows.GetCell(r, Col); Cell && Cell->ColSpan == 1) {
            HasSingle = true;
            SetCellIntProperty(ItemNo, "BestWidth", NewValue, r, Col, true, true);
        }
    // This pass is for cells that start left of Col and end at it. If Col has single cells, these
    // cells' BestWidth is cleared to 0. Otherwise a percent cell keeps its own value, at most -1,
    // and a pixel cell's width takes on the change.
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t r, int32_t c) {
        if (c >= Col || c + Cell.ColSpan - 1 != Col)
            return;
        int32_t Value = 0;
        if (!HasSingle)
            Value = Percent ? std::min(Cell.BestWidth, -1)
                            : std::max(Cell.Width + (NewWidth - OldWidth) - 2 * CellPadding, 1);
        SetCellIntProperty(ItemNo, "BestWidth", Value, r, c, true, true);
    });
    // Without Shift the right neighbour gives or takes what this column took or gave.
    if (FResizeKeepsNeighbour || Last || FRows.IsPercentCol(Col + 1))
        return;
    // The right neighbour changes by the opposite amount, and never falls below 1. For example,
    // OldWidth 120 and NewWidth 112 make the neighbour 8 wider.
    const int32_t Neighbour =
        std::max(FFormat.ColWidths[static_cast<size_t>(Col + 1)] + (OldWidth - std::max(NewWidth, 1)), 1);
    for (int32_t r = 0; r < RowCount(); ++r)
        if (TDVTableCellData* Cell = FRows.GetCell(r, Col + 1); Cell && Cell->ColSpan == 1)
            SetCellIntProperty(ItemNo, "BestWidth", Neighbour, r, Col + 1, true, true);
}

// Pos is the new bottom of row Row. The height of a single-row cell's content is stored as
// BestHeight, never below 0.
void TDVTableItemInfo::ResizeRow(TDVEditDVData& Host, int32_t ItemNo, int32_t Row, int32_t Pos)
{
    (void)Host;
    const bool Last = Row == RowCount() - 1;
    const int32_t NewHeight = Pos - FFormat.RowStarts[static_cast<size_t>(Row)];
    const int32_t Value = NewHeight - 2 * CellPadding -
                          (Last ? (BorderWidth + BorderVSpacing + CellBorderWidth + 1) / 2
                                : CellVSpacing / 2 + CellBorderWidth);
    bool HasSingle = false;
    for (int32_t c = 0; c < ColCount(); ++c)
        if (TDVTableCellData* Cell = FRows.GetCell(Row, c); Cell && Cell->RowSpan == 1) {
            HasSingle = true;
            SetCellIntProperty(ItemNo, "BestHeight", std::max(Value, 0), Row, c, true, false);
        }
    const int32_t OldHeight = FFormat.RowHeights[static_cast<size_t>(Row)];
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t r, int32_t c) {
        if (r >= Row || r + Cell.RowSpan - 1 != Row)
            return;
        // Cells that start above Row and end at it get 0 when Row has single cells. Otherwise they
        // move by Value less the formatted old height.
        const int32_t NewValue = HasSingle ? 0 : std::max(Cell.BestHeight + (Value - OldHeight), 0);
        SetCellIntProperty(ItemNo, "BestHeight", NewValue, r, c, true, false);
    });
}
