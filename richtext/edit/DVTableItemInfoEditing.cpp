// Editing a table's cells in place, moving between them, and the cell selection.

#include <algorithm>

#include "platform/ui/Window.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/CustomDocViewEdit.h"
#include "richtext/edit/DVCellUndo.h"
#include "richtext/edit/DVTableInplaceEdit.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/EditorMessages.h"

namespace {

// Editors are never taller than this; a taller cell's editor scrolls.
constexpr int32_t MaxInplaceEditorHeight = 10000;

} // namespace

// Hands out the current in-place editor, or null while no cell is being edited.
TControl* TDVTableItemInfo::InplaceEditorControl() const
{
    return FInplaceEditor;
}

// Null when the table's host document is not an editing document; every editing path below returns
// early on null.
TDVEditDVData* TDVTableItemInfo::EditingHost() const
{
    return dynamic_cast<TDVEditDVData*>(FRows.MainDVData);
}

// Null when there is no editing host or its view is not an editing control.
TCustomDocViewEdit* TDVTableItemInfo::HostEditor() const
{
    TDVEditDVData* Data = EditingHost();
    return Data ? dynamic_cast<TCustomDocViewEdit*>(Data->DocView()) : nullptr;
}

// Looked up in the host on each call; -1 when there is no editing host or the host does not hold
// this table.
int32_t TDVTableItemInfo::CachedItemNo() const
{
    TDVEditDVData* Data = EditingHost();
    return Data ? Data->GetItemNo(this) : -1;
}

// Editing is allowed unless an OnCellEditing handler clears Allow. Automatic is false for a cell
// the user opens and true for cells changed as part of a selection command.
bool TDVTableItemInfo::AllowsCellEditing(int32_t Row, int32_t Col, bool Automatic)
{
    bool Allow = true;
    if (OnCellEditing)
        OnCellEditing(this, Row, Col, Automatic, Allow);
    return Allow;
}

// False when the host is not formatted data or does not hold the table. Otherwise Left and Top are
// the table's position in the host control's client area.
bool TDVTableItemInfo::TableClientPos(int32_t& Left, int32_t& Top) const
{
    auto* Host = dynamic_cast<TCustomDVFormattedData*>(FRows.MainDVData);
    const int32_t ItemNo = Host ? Host->GetItemNo(this) : -1;
    return ItemNo >= 0 && Host->GetItemClientCoords(ItemNo, Left, Top);
}

// Both come back as -1 while no editor is open, which callers test as "no edited cell".
void TDVTableItemInfo::GetEditedCell(int32_t& Row, int32_t& Col) const
{
    Row = FInplaceEditor ? FInplaceEditor->Row() : -1;
    Col = FInplaceEditor ? FInplaceEditor->Col() : -1;
}

// ----- Opening and closing the editor -----

bool TDVTableItemInfo::EditCell(int32_t ItemNo, int32_t Row, int32_t Col, bool Forced, bool RememberClick,
                                bool CaretAtEnd, bool CaretAtStart, bool ReadOnlyMode)
{
    // Both the host document and its control are needed, and the table must still be in the host
    // and have cells.
    TDVEditDVData* Data = EditingHost();
    TCustomDocViewEdit* Host = HostEditor();
    if (!Data || !Host || Data->GetItemNo(this) < 0 || FRows.IsEmpty())
        return false;
    // The caller's ItemNo is replaced by the table's current number in the host.
    ItemNo = Data->GetItemNo(this);
    // The requested slot may be covered by a spanning cell; the editor opens on the cell that
    // covers it, at that cell's main row and column.
    int32_t MainRow = Row, MainCol = Col;
    TDVTableCellData* Cell = FRows.GetMainCell(Row, Col, MainRow, MainCol);
    if (!Cell)
        return false;
    // Forced skips the OnCellEditing veto; ReplayCellEdits relies on it to reopen a cell for undo.
    if (!Forced && !AllowsCellEditing(MainRow, MainCol, false))
        return false;

    // A previous editor's content is stored first, and the cell selection and any host selection
    // are dropped, so the table never holds an editor and a multi-cell selection together.
    DestroyInplaceEditor(true);
    FMultiSelected = false;
    FMouseSelecting = false;
    FSelStartRow = FSelStartCol = -1;
    UpdateCellSelection();
    Data->DeselectPartial(nullptr);
    Data->Selection.Reset();
    ReadOnlyMode = ReadOnlyMode || Host->ReadOnly();

    auto* Editor = new TDVTableInplaceEdit(Host, this, Cell, MainRow, MainCol);
    FInplaceEditor = Editor;
    Editor->SetOptions(Host->Options());
    Editor->SetEditorOptions(Host->EditorOptions() + dvoWantTabs);
    // The editor gets -1 whenever the host's undo limit is non-zero, and 0 when the host's is 0.
    Editor->SetUndoLimit(Host->UndoLimit() != 0 ? -1 : 0);
    Editor->SetDVFOptions(Host->DVFOptions());
    Editor->SetRTFOptions(Host->RTFOptions());
    Editor->AssignEvents(Host);
    Editor->SetColor(GetCellColor(*Cell));
    Editor->SetParent(Host);
    Editor->SetStyle(Host->Style());
    // Measured before loading, so that a change in height caused by formatting inside the editor
    // can be detected below.
    const int32_t LaidOutHeight = Cell->GetCellHeight();
    Editor->LoadCell();
    PlaceInplaceEditor();
    // Baseline for FollowCellContent, which compares later minimum widths against it to decide
    // whether the columns must be laid out again.
    FEditorMinWidth = Cell->GetCellMinWidth(nullptr, *Data->GetFormatCanvas());
    // The table was laid out for the cell's own formatting; formatted in the editor, the content may
    // come out otherwise (tables inside it laid out anew): the table follows the editor then.
    if (Cell->GetCellHeight() != LaidOutHeight)
        InplaceEditorChanged();
    // Takes the resize flag raised while loading and placing, so that InplaceEditorChanged's loop
    // only reacts to later resizes.
    Editor->InplaceData().TakeAreaResized();
    if (RememberClick)
        Editor->RememberClick();
    if (ReadOnlyMode)
        Editor->SetReadOnly(true);
    Editor->Show();
    Host->SetActiveSubData(Cell, this);
    FFocusedRow = MainRow;
    FFocusedCol = MainCol;
    TDVEditDVData& Own = *Editor->EditData();
    // The caret is placed only when the cell has items. CaretAtStart is applied after CaretAtEnd,
    // so it wins when both are set.
    if (Own.ItemCount() > 0) {
        if (CaretAtEnd)
            Own.SetCaretAtItem(Own.ItemCount() - 1, Own.GetOffsAfterItem(Own.ItemCount() - 1));
        if (CaretAtStart)
            Own.SetCaretAtItem(0, Own.GetOffsBeforeItem(0));
    }
    if (Host->Showing() && Editor->CanFocus()) {
        // The host keeps its hyperlink mode while the focus moves into its cell.
        TDVEditDVData& HostData = *Host->EditData();
        // The previous value of the bit is restored rather than cleared, so an outer caller that
        // had set it keeps it set.
        const uint32_t Focusing = HostData.State & dvstFocusingCellEditor;
        HostData.State |= dvstFocusingCellEditor;
        Editor->SetFocus();
        HostData.State = (HostData.State & ~dvstFocusingCellEditor) | Focusing;
    }
    Host->Invalidate();
    return true;
}

void TDVTableItemInfo::PlaceInplaceEditor()
{
    TDVTableInplaceEdit* Editor = FInplaceEditor;
    TDVTableCellData* Cell = Editor ? Editor->Cell() : nullptr;
    TCustomDocViewEdit* Host = HostEditor();
    int32_t Left = 0, Top = 0;
    // Nothing is placed when there is no editor, cell or host, or when the table has no position
    // in the host.
    if (!Cell || !Host || !TableClientPos(Left, Top))
        return;
    const auto Place = [&] {
        // The editor starts below the cell's vertical-alignment offset (never negative) and fills
        // the rest of the cell. For a 120-pixel cell with an offset of 30, it is 90 high and
        // starts 30 below the cell's top.
        const int32_t Offset =
            std::max(Cell->VAlignOffset(CellVAlignInUse(*Cell, Editor->Row()), CellPadding), 0);
        const int32_t Height = Cell->Height - Offset;
        // A cell taller than the cap gets a vertical scrollbar, and the editor is cut to the cap:
        // a 12000-pixel height becomes 10000.
        Editor->HeightCapped = Height > MaxInplaceEditorHeight;
        Editor->SetVScrollVisible(Editor->HeightCapped);
        const int32_t ClientTop = Top + Cell->Top + Offset;
        // The host's vertical scroll offset is added, so the editor's top is held in document
        // coordinates rather than client ones.
        Host->InplaceEditorDocumentY = ClientTop + Host->EditData()->GetVOffs();
        Editor->SetBounds(Left + Cell->Left, ClientTop, Cell->Width,
                          std::min(Height, MaxInplaceEditorHeight));
    };
    Place();
    Editor->Format();
    // The content's height decides the alignment offset: place it again now that it is known.
    Place();
}

// Stores the editor's content back into its cell, hands the editor's undo and redo history to the
// host, reformats the table and frees the editor.
void TDVTableItemInfo::DestroyInplaceEditor(bool StoreContent)
{
    TDVTableInplaceEdit* Editor = FInplaceEditor;
    if (!Editor)
        return;
    // Destroying the editor while it is mouse-selecting is refused with an exception.
    if (Editor->MouseSelecting())
        throw EDVTableInplaceError(ResourceStrings::SDVCannotDestroyInplaceEditor);
    TDVEditDVData& Own = *Editor->EditData();
    TDVEditDVData* Host = EditingHost();
    const int32_t ItemNo = CachedItemNo();
    // The fast path skips the reformatting and hyperlink steps: it is taken when content is not to
    // be stored, there is no host, or the host control is being destroyed.
    const bool Fast = !StoreContent || !Host || Host->IsControlDestroying();
    // The editor's undo and redo lists become cell-modify entries in the host, tagged with the
    // cell and the caret position to return to.
    if (Host && ItemNo >= 0 && !Host->IsControlDestroying()) {
        const int32_t CaretItemNo = Own.GetCaretItemNo();
        const int32_t CaretOffs = Own.GetCaretItemOffs();
        AddCellModifyUndo(*Host, ItemNo, Editor->Row(), Editor->Col(), CaretItemNo, CaretOffs,
                          *Own.UndoList(), false);
        AddCellModifyUndo(*Host, ItemNo, Editor->Row(), Editor->Col(), CaretItemNo, CaretOffs,
                          *Own.RedoList(), true);
    }
    TDVTableCellData* Cell = Editor->Cell();
    // Cleared before storing and detaching, so callbacks made during them (InplaceEditorChanged
    // among them) see no editor and return early.
    FInplaceEditor = nullptr;
    Editor->StoreCell();
    Editor->Detach();
    if (!Fast && Cell) {
        if (TCanvas* Canvas = Host->GetFormatCanvas()) {
            // Content width is the cell width less the padding on both sides, as in the table
            // layout.
            Cell->FormatForWidth(Cell->Width - 2 * CellPadding, *Canvas);
            // Formatted without the editor's margins, the cell may differ in height from the editor.
            if (ItemNo >= 0)
                FollowCellContent(*Cell, *Host, ItemNo);
        }
        // A table in an edited cell: the cell around it follows its new size in turn.
        if (auto* Around = dynamic_cast<TDVTableInplaceEdit*>(HostEditor()))
            Around->FollowResizedDocument();
        Host->InvalidateControl();
    }
    // Freeing may be deferred to a posted message when the editor is inside its own message
    // handling.
    ReleaseEditor(Editor);
    // A read-only host control goes back into hyperlink mode once its cell editor is gone.
    if (!Fast)
        if (TCustomDocViewEdit* Control = HostEditor(); Control && Control->ReadOnly())
            Host->EnterHyperlinkMode(true);
}

// ----- Moving between cells -----

bool TDVTableItemInfo::GetNextCell(int32_t& Row, int32_t& Col, TDVCellDirection Direction, bool Quiet) const
{
    // Fails for an empty table or a starting slot outside the grid; Row and Col are changed only
    // on success.
    if (FRows.IsEmpty() || Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount())
        return false;
    // Null for a slot covered by a spanning cell; the moves right and down then step by one.
    const TDVTableCellData* Cell = FRows.GetCell(Row, Col);
    int32_t r = Row, c = Col;
    switch (Direction) {
    case dvcdLeft:
        c = Col - 1;
        break;
    case dvcdUp:
        r = Row - 1;
        break;
    case dvcdRight:
        // Right steps past the whole span: from column 2 with ColSpan 3 the next column tried is
        // 5.
        c = Col + (Cell ? Cell->ColSpan : 1);
        break;
    case dvcdDown:
        r = Row + (Cell ? Cell->RowSpan : 1);
        break;
    case dvcdNext:
    case dvcdPrev: {
        // Next and Prev walk the slots in row-major order (index Row*ColCount+Col) and stop at the
        // first one that holds its own cell. With 3 columns, Next from (0,2) tries index 3, which
        // is (1,0).
        const int64_t Last = static_cast<int64_t>(RowCount()) * ColCount();
        const int64_t Step = Direction == dvcdNext ? 1 : -1;
        for (int64_t i = static_cast<int64_t>(Row) * ColCount() + Col + Step; i >= 0 && i < Last; i += Step)
            if (FRows.GetCell(static_cast<int32_t>(i / ColCount()), static_cast<int32_t>(i % ColCount()))) {
                Row = static_cast<int32_t>(i / ColCount());
                Col = static_cast<int32_t>(i % ColCount());
                return true;
            }
        // At either end of the grid the host beeps unless Quiet is set.
        if (!Quiet)
            if (TCustomDVData* Host = HostData())
                Host->Beep();
        return false;
    }
    default:
        return false;
    }
    // A left or up move can land inside a spanning cell; GetMainCell turns it into that cell's
    // main slot.
    if (r < 0 || r >= RowCount() || c < 0 || c >= ColCount())
        return false;
    int32_t MainRow = r, MainCol = c;
    if (!FRows.GetMainCell(r, c, MainRow, MainCol))
        return false;
    Row = MainRow;
    Col = MainCol;
    return true;
}

// Opens the neighbouring cell in the given direction; when there is none, it may move the caret
// out of the table into the host document.
void TDVTableItemInfo::MoveFromEditedCell(TDVCellDirection Direction)
{
    int32_t Row = -1, Col = -1;
    GetEditedCell(Row, Col);
    TDVEditDVData* Data = EditingHost();
    TCustomDocViewEdit* Host = HostEditor();
    const int32_t ItemNo = CachedItemNo();
    if (Row < 0 || !Data || !Host || ItemNo < 0)
        return;
    int32_t r = Row, c = Col;
    if (GetNextCell(r, c, Direction, false)) {
        // Moving backward puts the caret at the end of the target cell, and moving forward puts it
        // at the start.
        const bool AtEnd = Direction == dvcdLeft || Direction == dvcdUp || Direction == dvcdPrev;
        EditCell(ItemNo, r, c, false, false, AtEnd, !AtEnd, false);
        return;
    }
    // No neighbouring cell. Left and up leave the table only from the first column or row, with
    // the caret before the table (offset 0). Right and down always leave it after the table
    // (offset 1). Next and Prev stay in the cell.
    int32_t CaretItemNo = -1, CaretOffs = 0;
    switch (Direction) {
    case dvcdLeft:
    case dvcdUp:
        if ((Direction == dvcdLeft ? Col : Row) == 0) {
            CaretItemNo = ItemNo;
            CaretOffs = 0;
        }
        break;
    case dvcdRight:
    case dvcdDown:
        CaretItemNo = ItemNo;
        CaretOffs = 1;
        break;
    case dvcdDocStart:
        CaretItemNo = 0;
        CaretOffs = Data->GetOffsBeforeItem(0);
        break;
    case dvcdDocEnd:
        CaretItemNo = Data->ItemCount() - 1;
        CaretOffs = Data->GetOffsAfterItem(CaretItemNo);
        break;
    default:
        break;
    }
    if (CaretItemNo < 0)
        return;
    // The host's DestroyInplaceEditor is called here, not this table's own.
    Data->DestroyInplaceEditor();
    Data->SetCaretAtItem(CaretItemNo, CaretOffs);
    if (Host->Showing() && Host->CanFocus())
        Host->SetFocus();
    Host->Invalidate();
}

// Direction 0 enters the first cell with the caret at its start, and 1 enters the last slot with
// the caret at its end. Directions 2 and 3 enter the column under X in the top or bottom row.
bool TDVTableItemInfo::EnterFromCaret(int32_t Direction, int32_t X)
{
    if (!Options.Contains(dvtoEditing) || FRows.IsEmpty())
        return false;
    const int32_t ItemNo = CachedItemNo();
    int32_t Row = 0, Col = 0;
    bool AtEnd = false;
    switch (Direction) {
    case 0:
        break;
    case 1:
        Row = RowCount() - 1;
        Col = ColCount() - 1;
        AtEnd = true;
        break;
    case 2:
    case 3: {
        Col = -1;
        // A column matches when X falls from its start up to its width plus both paddings, and a
        // later match overrides an earlier one. A column starting at 10 and 50 wide, with padding
        // 2, takes X from 10 to 63.
        for (int32_t c = 0; c < ColCount() && c < static_cast<int32_t>(FFormat.ColStarts.size()); ++c)
            if (FFormat.ColStarts[c] <= X &&
                X < FFormat.ColStarts[c] + FFormat.ColWidths[c] + 2 * CellPadding)
                Col = c;
        if (Col < 0)
            return false;
        Row = Direction == 2 ? 0 : RowCount() - 1;
        AtEnd = Direction == 3;
        break;
    }
    default:
        return false;
    }
    int32_t MainRow = Row, MainCol = Col;
    // The last slot or a slot under X may lie inside a spanning cell; editing opens on that cell's
    // main slot.
    if (!FRows.GetMainCell(Row, Col, MainRow, MainCol))
        return false;
    return EditCell(ItemNo, MainRow, MainCol, false, false, AtEnd, !AtEnd, false);
}

// Only entries from the top and bottom use Coord, as the horizontal position used to pick the
// column.
bool TDVTableItemInfo::EnterItem(TDVEnterDirection From, int32_t Coord)
{
    switch (From) {
    case dvedFromLeft:
        return EnterFromCaret(0, 0);
    case dvedFromRight:
        return EnterFromCaret(1, 0);
    case dvedFromTop:
        return EnterFromCaret(2, Coord);
    case dvedFromBottom:
        return EnterFromCaret(3, Coord);
    }
    return false;
}

// ----- Changes in the edited cell -----

void TDVTableItemInfo::InplaceEditorChanged()
{
    TDVTableInplaceEdit* Editor = FInplaceEditor;
    TDVEditDVData* Data = EditingHost();
    const int32_t ItemNo = CachedItemNo();
    // The guard stops re-entry, because placing and formatting the editor below can report a
    // change again.
    if (FInChangeCallback || !Editor || !Data || ItemNo < 0)
        return;
    FInChangeCallback = true;
    try {
        // The editor is formatted again where the table places it: when that changes its height,
        // the table follows once more (the width stays, so this settles at once).
        for (int32_t Round = 0; Round < 3; ++Round) {
            FollowCellContent(*Editor->Cell(), *Data, ItemNo);
            PlaceInplaceEditor();
            if (!Editor->InplaceData().TakeAreaResized())
                break;
        }
        Data->InvalidateControl();
    } catch (...) {
        FInChangeCallback = false;
        throw;
    }
    FInChangeCallback = false;
}

// Lays the table out again for the edited cell's new content. It then has the host reformat either
// the whole document or only from the table's first drawing item.
void TDVTableItemInfo::FollowCellContent(TDVTableCellData& Cell, TDVEditDVData& Data, int32_t ItemNo)
{
    TCanvas* Canvas = Data.GetFormatCanvas();
    if (!Canvas)
        return;
    const int32_t MinWidth = Cell.GetCellMinWidth(nullptr, *Canvas);
    const int32_t ContentWidth = Cell.Width - 2 * CellPadding;
    // The columns stay while the edited cell fits and did not hold its column open.
    const bool ColumnsToo =
        MinWidth != FEditorMinWidth && (MinWidth > ContentWidth || FEditorMinWidth >= ContentWidth);
    FEditorMinWidth = MinWidth;
    const int32_t OldWidth = FFormat.Width;
    const int32_t OldHeight = FFormat.Height;
    // False means only FChanged was set, with no rows laid out; the full document format below
    // then lays the table out from scratch.
    const bool LaidOut = RelayoutForEditedCell(*Canvas, ColumnsToo);
    // A changed width, or no row layout, needs the whole document formatted. A changed height
    // alone reformats from the table's first drawing item.
    if (!LaidOut || OldWidth != FFormat.Width) {
        Data.FormatDocument(true, true, false, false, nullptr);
    } else if (OldHeight != FFormat.Height) {
        const int32_t DrawNo = Data.GetItemFirstDrawItem(ItemNo);
        Data.ReformatAfterEdit(false, DrawNo, DrawNo, 0);
    }
}

// Reopens the cell named by an undo or redo entry and moves that entry's edit groups into the
// editor's own history, so the editor can replay them.
void TDVTableItemInfo::ReplayCellEdits(int32_t ItemNo, int32_t Row, int32_t Col, TDVUndoList& List,
                                       bool IsRedo, int32_t CaretItemNo, int32_t CaretOffs)
{
    int32_t EditedRow = -1, EditedCol = -1;
    GetEditedCell(EditedRow, EditedCol);
    // Forced, so an OnCellEditing veto cannot stop an undo from reaching its cell.
    if (EditedRow != Row || EditedCol != Col)
        EditCell(ItemNo, Row, Col, true, false, false, false, false);
    GetEditedCell(EditedRow, EditedCol);
    if (EditedRow != Row || EditedCol != Col) {
        // The cell cannot be edited (the table left the editor): the edits are lost with it.
        List.Clear();
        return;
    }
    TDVEditDVData& Own = *FInplaceEditor->EditData();
    TDVUndoList& Target = IsRedo ? *Own.RedoList() : *Own.UndoList();
    // Taking group 0 each time moves the groups in their original order.
    while (List.GroupCount() > 0)
        List.MoveGroupTo(0, Target);
    if (Own.ItemCount() > 0) {
        // The caret is clamped to what the cell now holds. Item 7 of a 5-item cell becomes item 4,
        // with its offset kept between that item's before and after offsets.
        const int32_t CaretItem = std::clamp(CaretItemNo, 0, Own.ItemCount() - 1);
        Own.SetCaretAtItem(CaretItem, std::clamp(CaretOffs, Own.GetOffsBeforeItem(CaretItem),
                                                 Own.GetOffsAfterItem(CaretItem)));
    }
    FInplaceEditor->ReplayAfterMessage(IsRedo);
}

// ----- Cell selection -----

void TDVTableItemInfo::StartMouseSelectionAt(int32_t Row, int32_t Col)
{
    // Only the anchor is set; no cells count as selected until Select sets FMultiSelected.
    FSelStartRow = Row;
    FSelStartCol = Col;
    FSelRowOffs = FSelColOffs = 0;
    FMultiSelected = false;
    FMouseSelecting = true;
}

// The selection runs from the start cell to StartRow+RowOffs and StartCol+ColOffs; negative
// offsets select up or left. Nothing happens unless the host allows selection and both corners lie
// inside the grid.
void TDVTableItemInfo::Select(int32_t StartRow, int32_t StartCol, int32_t RowOffs, int32_t ColOffs)
{
    auto* Data = dynamic_cast<TCustomDVFormattedData*>(FRows.MainDVData);
    if (!Data || Data->GetItemNo(this) < 0 || !Data->GetOptions().Contains(dvoAllowSelection))
        return;
    if (StartRow < 0 || StartRow >= RowCount() || StartCol < 0 || StartCol >= ColCount() ||
        StartRow + RowOffs < 0 || StartRow + RowOffs >= RowCount() || StartCol + ColOffs < 0 ||
        StartCol + ColOffs >= ColCount())
        return;
    // An open editor is stored and closed, and the table becomes the host's partially selected
    // item.
    DestroyInplaceEditor(true);
    Data->ReleaseActiveSubData(nullptr);
    Data->SetPartialSelectedItem(this);
    FSelStartRow = StartRow;
    FSelStartCol = StartCol;
    FSelRowOffs = RowOffs;
    FSelColOffs = ColOffs;
    FMultiSelected = true;
    UpdateCellSelection();
    Data->InvalidateControl();
}

void TDVTableItemInfo::SelectRows(int32_t StartRow, int32_t Count)
{
    // Selects Count rows across all columns: StartRow 2 with Count 3 selects rows 2 to 4.
    Select(StartRow, 0, Count - 1, ColCount() - 1);
}

void TDVTableItemInfo::SelectCols(int32_t StartCol, int32_t Count)
{
    Select(0, StartCol, RowCount() - 1, Count - 1);
}

void TDVTableItemInfo::Deselect()
{
    DestroyInplaceEditor(true);
    ClearSubSelection();
    if (auto* Data = dynamic_cast<TCustomDVFormattedData*>(FRows.MainDVData))
        Data->InvalidateControl();
}

// Resets the anchor and offsets and refreshes every cell's Selected flag, but does not repaint.
void TDVTableItemInfo::ClearSubSelection()
{
    FSelStartRow = FSelStartCol = -1;
    FSelRowOffs = FSelColOffs = 0;
    FMultiSelected = false;
    FMouseSelecting = false;
    UpdateCellSelection();
}

bool TDVTableItemInfo::GetSelectionBounds(int32_t& TopRow, int32_t& LeftCol, int32_t& RowCount_,
                                          int32_t& ColCount_, bool IncludeEditedCell) const
{
    TopRow = LeftCol = -1;
    RowCount_ = ColCount_ = 0;
    // Without a multi-cell selection, only the edited cell's own span is reported, and only when
    // IncludeEditedCell asks for it.
    if (!FMultiSelected || FSelStartRow < 0) {
        if (!IncludeEditedCell || !FInplaceEditor)
            return false;
        TopRow = FInplaceEditor->Row();
        LeftCol = FInplaceEditor->Col();
        RowCount_ = FInplaceEditor->Cell()->RowSpan;
        ColCount_ = FInplaceEditor->Cell()->ColSpan;
        return true;
    }
    // A selection whose corners a grid change left outside the grid selects nothing.
    const auto Inside = [&](int32_t Row, int32_t Col) {
        return Row >= 0 && Row < RowCount() && Col >= 0 && Col < ColCount();
    };
    if (!Inside(FSelStartRow, FSelStartCol) ||
        !Inside(FSelStartRow + FSelRowOffs, FSelStartCol + FSelColOffs))
        return false;
    // The rectangle is first the one spanned by the two corners. Only the cells at those corners
    // then widen it by their spans: corners (1,1) and (2,3), where (2,3) lies in a cell at (2,2)
    // with spans 2 by 2, give rows 1 to 3 and columns 1 to 3.
    int32_t Top = std::min(FSelStartRow, FSelStartRow + FSelRowOffs);
    int32_t Bottom = std::max(FSelStartRow, FSelStartRow + FSelRowOffs);
    int32_t Left = std::min(FSelStartCol, FSelStartCol + FSelColOffs);
    int32_t Right = std::max(FSelStartCol, FSelStartCol + FSelColOffs);
    for (const auto [r, c] : {std::pair{FSelStartRow, FSelStartCol},
                              std::pair{FSelStartRow + FSelRowOffs, FSelStartCol + FSelColOffs}}) {
        int32_t MainRow = r, MainCol = c;
        if (const TDVTableCellData* Cell = FRows.GetMainCell(r, c, MainRow, MainCol)) {
            Top = std::min(Top, MainRow);
            Left = std::min(Left, MainCol);
            Bottom = std::max(Bottom, MainRow + Cell->RowSpan - 1);
            Right = std::max(Right, MainCol + Cell->ColSpan - 1);
        }
    }
    TopRow = Top;
    LeftCol = Left;
    RowCount_ = Bottom - Top + 1;
    ColCount_ = Right - Left + 1;
    return true;
}

bool TDVTableItemInfo::IsCellSelected(int32_t Row, int32_t Col) const
{
    int32_t Top = 0, Left = 0, Rows = 0, Cols = 0;
    if (!GetSelectionBounds(Top, Left, Rows, Cols))
        return false;
    int32_t MainRow = Row, MainCol = Col;
    const TDVTableCellData* Cell = FRows.GetMainCell(Row, Col, MainRow, MainCol);
    if (!Cell)
        return false;
    // A cell counts as selected when its spanned rectangle overlaps the bounds. A cell at (0,0)
    // spanning 2 by 2 is selected by a selection that starts at (1,1).
    return MainRow < Top + Rows && MainRow + Cell->RowSpan > Top && MainCol < Left + Cols &&
           MainCol + Cell->ColSpan > Left;
}

void TDVTableItemInfo::UpdateCellSelection()
{
    // Cells leaving the selection have their inner selection cleared, except the cell at the
    // anchor.
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t Col) {
        const bool Selected = FMultiSelected && IsCellSelected(Row, Col);
        if (!Selected && Cell.Selected && !(Row == FSelStartRow && Col == FSelStartCol))
            Cell.Deselect(nullptr, false);
        Cell.Selected = Selected;
    });
}

// ----- Commands on the selected cells -----

bool TDVTableItemInfo::CanChangeSubSelection()
{
    TCustomDocViewEdit* Host = HostEditor();
    return FMultiSelected && Host && !Host->ReadOnly() && Options.Contains(dvtoEditing);
}

std::vector<std::pair<int32_t, int32_t>> TDVTableItemInfo::SelectedCellsForEditing()
{
    std::vector<std::pair<int32_t, int32_t>> Cells;
    FRows.ForEachMainCell([&](TDVTableCellData&, int32_t Row, int32_t Col) {
        if (IsCellSelected(Row, Col))
            Cells.emplace_back(Row, Col);
    });
    // Cells the OnCellEditing handler refuses (asked with Automatic true) are dropped. The rest
    // keep the order in which ForEachMainCell visits them.
    std::erase_if(Cells, [&](const auto& Cell) { return !AllowsCellEditing(Cell.first, Cell.second, true); });
    return Cells;
}

bool TDVTableItemInfo::SelectionHoldsDeleteProtectedText() const
{
    bool Found = false;
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t Col) {
        // Only selected cells are searched, and the search stops at the first delete-protected
        // text item.
        if (Found || !IsCellSelected(Row, Col))
            return;
        TCustomDVData& Items = *Cell.GetEditedData();
        TDVStyle* Style = Items.GetDVStyle();
        for (int32_t i = 0; i < Items.ItemCount() && !Found; ++i) {
            // Non-text items, which have negative style numbers, and style numbers outside the
            // style's list never count as protected.
            const int32_t StyleNo = Items.GetItemStyle(i);
            Found = StyleNo >= 0 && Style && StyleNo < Style->TextStyles()->Count() &&
                    Style->TextStyles()->Items(StyleNo)->Protection().Contains(dvprDeleteProtect);
        }
    });
    return Found;
}

void TDVTableItemInfo::DeleteSubSelection()
{
    TDVEditDVData* Data = EditingHost();
    const int32_t ItemNo = CachedItemNo();
    if (!Data || ItemNo < 0)
        return;
    // One delete-protected item anywhere in the selection blocks the whole delete: the host beeps
    // and no cell is cleared.
    if (SelectionHoldsDeleteProtectedText()) {
        Data->Beep();
        return;
    }
    const std::vector<std::pair<int32_t, int32_t>> Cells = SelectedCellsForEditing();
    if (Cells.empty())
        return;
    // The width returned by BeginItemResize is given back to EndItemResize, so the host can
    // reformat the table around its new size.
    const int32_t OldWidth = Data->BeginItemResize(ItemNo);
    ClearCells(Cells);
    Data->EndItemResize(ItemNo, OldWidth);
    UpdateCellSelection();
    Data->InvalidateControl();
    if (TCustomDocViewEdit* Host = HostEditor())
        Host->Change(true);
}

void TDVTableItemInfo::ApplyStyleConversionToSubSelection(int32_t UserData,
                                                          const TDVEditDVData::TDVStyleConversion& Convert)
{
    ApplyToSelectedCells([&](TDVEditDVData& Cell) { Cell.ApplyTextStyleConversion(UserData, Convert); });
}

void TDVTableItemInfo::ApplyParaStyleToSubSelection(int32_t ParaNo, int32_t UserData, bool ByConversion,
                                                    const TDVEditDVData::TDVStyleConversion& Convert)
{
    ApplyToSelectedCells([&](TDVEditDVData& Cell) {
        // Each cell starts its own paragraph-style undo sequence before the style is applied at
        // its caret.
        Cell.BeginUndoSequence(gkParaStyle, true);
        Cell.ApplyParaStyleAtCaret(ParaNo, UserData, ByConversion, Convert);
    });
}

// ----- Releasing the editor -----

void TDVTableItemInfo::ReleaseEditor(TDVTableInplaceEdit* Editor)
{
    // Inside one of its own messages the editor is freed by the loop afterwards.
    if (Editor->InsideDispatch() && Editor->HandleAllocated()) {
        // Inside one of its own messages, the editor is hidden and freed later by the posted
        // message; otherwise it is deleted at once.
        Editor->Hide();
        PostMessage(Editor->Handle(), WM_DVRELEASECELLEDITOR, 0, 0);
    } else {
        delete Editor;
    }
}

// Stores the content and frees the editor without adding undo entries or reformatting the table.
void TDVTableItemInfo::DropInplaceEditor()
{
    TDVTableInplaceEdit* Editor = FInplaceEditor;
    if (!Editor)
        return;
    FInplaceEditor = nullptr;
    Editor->StoreCell();
    Editor->Detach();
    ReleaseEditor(Editor);
}
