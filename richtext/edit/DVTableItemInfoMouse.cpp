// The mouse over a table: hit tests, editing a cell by a click, selecting cells, rows and columns,
// and resizing columns and rows by dragging the spaces between cells.

#include <algorithm>

#include "platform/ui/Screen.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/CustomDocViewEdit.h"
#include "richtext/edit/DVTableInplaceEdit.h"
#include "richtext/edit/DVTableItemInfo.h"

namespace {

// Cursor identifiers for the row and column selecting cursors. RegisterTableCursors binds them to
// loaded cursors, and MouseMove passes them to Doc->SetCursor.
constexpr TCursor crSelectRow = 104;
constexpr TCursor crSelectCol = 105;

// The row and column selecting cursors, registered once.
void RegisterTableCursors()
{
    // A function-local static runs its initializer on the first call only, so the cursors load
    // once. A cursor that fails to load stays unregistered and is not tried again.
    static const bool Registered = [] {
        if (HCURSOR Row = LoadCursor("DV_SELECTROW_CURSOR"))
            Screen->SetCursors(crSelectRow, Row);
        if (HCURSOR Col = LoadCursor("DV_SELECTCOL_CURSOR"))
            Screen->SetCursors(crSelectCol, Col);
        return true;
    }();
    (void)Registered;
}

// Whether a border line at Line matches Pos within the tolerance.
bool NearLine(int32_t Pos, int32_t Line, int32_t HalfWidth)
{
    return std::abs(Pos - Line) <= std::max(HalfWidth, 2);
}

// The last index whose start is at most Pos (0 when none).
int32_t LastStartAtMost(const std::vector<int32_t>& Starts, int32_t Pos)
{
    // Starts must be ascending. upper_bound finds the first start greater than Pos, and the index
    // before it is the answer.
    const auto It = std::upper_bound(Starts.begin(), Starts.end(), Pos);
    // With Starts {0,50,120}: Pos 60 gives upper_bound index 2, so 1. A Pos before the first start
    // gives -1, which is clamped to 0.
    return std::max(static_cast<int32_t>(It - Starts.begin()) - 1, 0);
}

} // namespace

// ----- Hit tests -----

bool TDVTableItemInfo::GetCellAt(int32_t X, int32_t Y, int32_t& Row, int32_t& Col)
{
    // A layout whose start lists don't match the current row and column counts is out of date, so
    // nothing is hit.
    if (FRows.IsEmpty() || FFormat.ColStarts.size() != static_cast<size_t>(ColCount()) ||
        FFormat.RowStarts.size() != static_cast<size_t>(RowCount()))
        return false;
    // The cell hit last time is tried first. The test is strict and stops one pixel short of
    // Left+Width and Top+Height, so points on a cell's edges miss it.
    if (FHoverRow >= 0 && FHoverRow < RowCount() && FHoverCol >= 0 && FHoverCol < ColCount())
        if (const TDVTableCellData* Cell = FRows.GetCell(FHoverRow, FHoverCol);
            Cell && X > Cell->Left && X < Cell->Left + Cell->Width - 1 && Y > Cell->Top &&
            Y < Cell->Top + Cell->Height - 1) {
            Row = FHoverRow;
            Col = FHoverCol;
            return true;
        }
    const int32_t FirstLeft = FFormat.ColStarts[0];
    const int32_t FirstTop = FFormat.RowStarts[0];
    // Points outside the first start offsets, taken on both sides of the table, lie in the outer
    // border band.
    if (X < FirstLeft + 1 || X > FFormat.Width - FirstLeft - 1 || Y < FirstTop + 1 ||
        Y > FFormat.Height - FirstTop - 1)
        return false;
    int32_t MainRow = LastStartAtMost(FFormat.RowStarts, Y);
    int32_t MainCol = LastStartAtMost(FFormat.ColStarts, X);
    // GetMainCell maps a position inside a spanned cell to the cell that covers it, and writes
    // that cell's row and column back into MainRow and MainCol.
    const TDVTableCellData* Cell = FRows.GetMainCell(MainRow, MainCol, MainRow, MainCol);
    if (!Cell || X <= Cell->Left || X >= Cell->Left + Cell->Width - 1 || Y <= Cell->Top ||
        Y >= Cell->Top + Cell->Height - 1)
        return false;
    // The hit cell is cached as the hover cell for the fast path on the next call.
    Row = FHoverRow = MainRow;
    Col = FHoverCol = MainCol;
    return true;
}

int32_t TDVTableItemInfo::ColBorderAt(int32_t X) const
{
    if (X < 0 || X > FFormat.Width || FFormat.ColStarts.size() != static_cast<size_t>(ColCount()))
        return -1;
    // b is the outer band: table border, spacing and cell border. Its line is at b/2. For example,
    // 1+2+1 gives b=4, so X from 0 to 4 returns 0.
    const int32_t b = BorderWidth + BorderHSpacing + CellBorderWidth;
    if (NearLine(X, b / 2, b / 2))
        return 0;
    // The right edge returns ColCount, one past the last column index.
    if (NearLine(X, FFormat.Width - b / 2, b / 2))
        return ColCount();
    // Gap is half the space between two columns. Border k lies Gap pixels left of ColStarts[k], so
    // the result is k for the border before column k, or -1 for no border.
    const int32_t Gap = (2 * CellBorderWidth + CellHSpacing) / 2;
    for (int32_t k = 1; k < ColCount(); ++k)
        if (NearLine(X, FFormat.ColStarts[k] - Gap, Gap))
            return k;
    return -1;
}

int32_t TDVTableItemInfo::RowBorderAt(int32_t Y) const
{
    if (Y < 0 || Y > FFormat.Height || FFormat.RowStarts.size() != static_cast<size_t>(RowCount()))
        return -1;
    // Same scheme as ColBorderAt, vertically: 0 is the top edge, RowCount is the bottom edge, and
    // k is the border above row k.
    const int32_t b = BorderWidth + BorderVSpacing + CellBorderWidth;
    if (NearLine(Y, b / 2, b / 2))
        return 0;
    if (NearLine(Y, FFormat.Height - b / 2, b / 2))
        return RowCount();
    const int32_t Gap = (2 * CellBorderWidth + CellVSpacing) / 2;
    for (int32_t k = 1; k < RowCount(); ++k)
        if (NearLine(Y, FFormat.RowStarts[k] - Gap, Gap))
            return k;
    return -1;
}

bool TDVTableItemInfo::OwnsInplaceEditor(const TControl* Editor) const
{
    return Editor && Editor == FInplaceEditor;
}

TCustomDVData* TDVTableItemInfo::GetSubDVDataAt(int32_t X, int32_t Y)
{
    int32_t Row = -1, Col = -1;
    // The hit cell is returned as the sub-document. Like any GetCellAt call, this also updates the
    // hover cache.
    return GetCellAt(X, Y, Row, Col) ? FRows.GetCell(Row, Col) : nullptr;
}

// ----- Mouse events -----

bool TDVTableItemInfo::MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                                 TCustomDVData* DVData)
{
    auto* Doc = dynamic_cast<TCustomDVFormattedData*>(DVData);
    if (FRows.IsEmpty() || !Doc)
        return false;
    // During a resize drag, only the dragged position is tracked, minus the grab offset. No hit
    // test is done.
    if (FResizeIndex >= 0) {
        FResizePos = (FResizingColumn ? X : Y) - FResizeOffset;
        return true;
    }
    int32_t Row = -1, Col = -1;
    if (GetCellAt(X, Y, Row, Col)) {
        // A drag selection runs only while the left button is held. Offsets are measured from the
        // anchor cell set by StartMouseSelectionAt.
        if (FMouseSelecting && Shift.Contains(ssLeft)) {
            const int32_t RowOffs = Row - FSelStartRow;
            const int32_t ColOffs = Col - FSelStartCol;
            if (RowOffs != FSelRowOffs || ColOffs != FSelColOffs || (RowOffs | ColOffs) != 0) {
                FSelRowOffs = RowOffs;
                FSelColOffs = ColOffs;
                const bool WasMulti = FMultiSelected;
                // Moving off the anchor cell turns on multi-selection. On that first change, the
                // table registers as the document's partially selected item.
                FMultiSelected = RowOffs != 0 || ColOffs != 0;
                if (FMultiSelected && !WasMulti)
                    Doc->SetPartialSelectedItem(this);
                UpdateCellSelection();
                Doc->InvalidateControl();
                if (FInplaceEditor) {
                    TDVStyle* Style = Doc->GetDVStyle();
                    FInplaceEditor->SetSelectedLook(FMultiSelected, Style ? Style->SelColor() : clHighlight);
                }
            }
            return true;
        }
        // A plain move over a cell returns false and leaves the event to the caller.
        return false;
    }
    // Sizing cursors need an editing host. Selecting cursors need the table option and the
    // document's dvoAllowSelection. The left edge (column border 0) selects rows, and the top edge
    // (row border 0) selects columns.
    const bool InEditorDoc = EditingHost() != nullptr;
    TCursor Cursor = crDefault;
    const int32_t ColBorder = ColBorderAt(X);
    const int32_t RowBorder = RowBorderAt(Y);
    if (ColBorder == 0 && Options.Contains(dvtoRowSelect) && Doc->GetOptions().Contains(dvoAllowSelection))
        Cursor = crSelectRow;
    else if (ColBorder > 0 && Options.Contains(dvtoColSizing) && InEditorDoc)
        Cursor = crHSplit;
    else if (RowBorder == 0 && Options.Contains(dvtoColSelect) &&
             Doc->GetOptions().Contains(dvoAllowSelection))
        Cursor = crSelectCol;
    else if (RowBorder > 0 && Options.Contains(dvtoRowSizing) && InEditorDoc)
        Cursor = crVSplit;
    if (Cursor == crDefault)
        return false;
    RegisterTableCursors();
    Doc->SetCursor(Cursor);
    return true;
}

bool TDVTableItemInfo::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                                 TCustomDVData* DVData)
{
    auto* Doc = dynamic_cast<TCustomDVFormattedData*>(DVData);
    // Clicks are ignored while the document's dvstDblClickSelectedWord state is set.
    if (FRows.IsEmpty() || !Doc || (Doc->State & dvstDblClickSelectedWord))
        return false;
    int32_t Row = -1, Col = -1;
    const bool OnCell = GetCellAt(X, Y, Row, Col);
    TDVEditDVData* Host = EditingHost();
    if (OnCell && Host && Options.Contains(dvtoEditing) && (Button == mbLeft || Button == mbRight)) {
        // A context menu acts on the selected cells: a right click among them keeps them.
        if (Button == mbRight && FMultiSelected && IsCellSelected(Row, Col))
            return true;
        EditCell(ItemNo, Row, Col, false, Button == mbLeft, false, false, Shift.Contains(ssCtrl));
        int32_t EditedRow = -1, EditedCol = -1;
        GetEditedCell(EditedRow, EditedCol);
        // The forwarding below runs only if the editor now sits on the clicked cell.
        if (EditedRow == Row && EditedCol == Col) {
            // The click places the caret in the editor: it gets the press at the same point.
            const TPoint At{X - FInplaceEditor->Cell()->Left,
                            Y - FInplaceEditor->Cell()->Top -
                                (FInplaceEditor->Top() - HostClientTopOfCell())};
            // A press and release are sent together, so the editor places its caret at once.
            FInplaceEditor->EditData()->MouseDown(Button, Shift, At.X, At.Y);
            FInplaceEditor->EditData()->MouseUp(Button, Shift, At.X, At.Y);
            // Dragging on from here selects cells.
            if (Button == mbLeft && Doc->GetOptions().Contains(dvoAllowSelection)) {
                StartMouseSelectionAt(Row, Col);
                int32_t Left = 0, Top = 0;
                // Capturing the mouse sends the following moves and the release to this item, even
                // outside the cell.
                Doc->CaptureMouseForItem(this, Left, Top);
            }
        }
        return true;
    }
    if (OnCell) {
        TDVTableCellData* Cell = FRows.GetCell(Row, Col);
        // Without editing, a click only moves the focused cell and may start a drag selection.
        FFocusedRow = Row;
        FFocusedCol = Col;
        if (Button == mbLeft && Doc->GetOptions().Contains(dvoAllowSelection)) {
            StartMouseSelectionAt(Row, Col);
            int32_t Left = 0, Top = 0;
            Doc->CaptureMouseForItem(this, Left, Top);
        }
        (void)Cell;
        return true;
    }
    if (Button != mbLeft)
        return false;
    const int32_t ColBorder = ColBorderAt(X);
    const int32_t RowBorder = RowBorderAt(Y);
    // Border 0 is the outer edge used for selection, so only borders above 0 start a resize.
    if (ColBorder > 0 && Options.Contains(dvtoColSizing) && Host) {
        StartResize(true, ColBorder, FFormat.ColStarts.size() > 0 ? X : 0, X, Shift.Contains(ssShift),
                    DVData);
        return true;
    }
    if (RowBorder > 0 && Options.Contains(dvtoRowSizing) && Host) {
        StartResize(false, RowBorder, Y, Y, Shift.Contains(ssShift), DVData);
        return true;
    }
    // At the top-left corner, where both edges match, column selection wins over row selection.
    const bool SelectsCol = RowBorder == 0 && Options.Contains(dvtoColSelect);
    const bool SelectsRow = !SelectsCol && ColBorder == 0 && Options.Contains(dvtoRowSelect);
    if (!SelectsCol && !SelectsRow)
        return false;
    if (SelectsCol)
        SelectCols(LastStartAtMost(FFormat.ColStarts, X), 1);
    else
        SelectRows(LastStartAtMost(FFormat.RowStarts, Y), 1);
    // The item keeps the mouse until the release, so the document's own selection stays put.
    int32_t Left = 0, Top = 0;
    Doc->CaptureMouseForItem(this, Left, Top);
    return true;
}

bool TDVTableItemInfo::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                               TCustomDVData* DVData)
{
    auto* Doc = dynamic_cast<TCustomDVFormattedData*>(DVData);
    if (!Doc)
        return false;
    if (Button == mbLeft && FResizeIndex >= 0) {
        // The end position uses the same offset formula as MouseMove. The capture is then
        // released.
        FinishResize((FResizingColumn ? X : Y) - FResizeOffset, DVData);
        Doc->ForgetCapturedItem(this);
        return true;
    }
    if (Button == mbLeft && FMouseSelecting) {
        FMouseSelecting = false;
        // Once several cells are selected, the editor is destroyed before the active sub-document
        // is released. The cell selection is then committed and DoSelect is notified.
        if (FMultiSelected) {
            // The selected cells take over from the edited one.
            if (FInplaceEditor)
                DestroyInplaceEditor(true);
            Doc->ReleaseActiveSubData(nullptr);
            Doc->SetPartialSelectedItem(this);
            UpdateCellSelection();
            Doc->InvalidateControl();
            Doc->DoSelect();
        }
    }
    Doc->ForgetCapturedItem(this);
    // Apart from a finished resize, the release returns false.
    return false;
}

int32_t TDVTableItemInfo::HostClientTopOfCell() const
{
    int32_t Left = 0, Top = 0;
    // The result is 0 with no editor or no known table position. Otherwise it is the edited cell's
    // top in host client coordinates.
    if (!FInplaceEditor || !TableClientPos(Left, Top))
        return 0;
    return Top + FInplaceEditor->Cell()->Top;
}
