/*
 * Keeps a hidden, borderless editor without scroll bars, parented to the host and sharing its
 * options and style. Load moves a cell's items into it, formats them and selects them all; Store
 * deselects them and moves them back into a cell.
 */
#include "richtext/edit/DVTableScratchEditor.h"

#include <algorithm>

#include "richtext/edit/CustomDocViewEdit.h"
#include "richtext/edit/DVTableCellData.h"

TDVTableScratchEditor::TDVTableScratchEditor(TCustomDocViewEdit& Host) : FEditor(new TDocViewEdit(&Host))
{
    FEditor->SetVisible(false);
    FEditor->SetBorderStyle(bsNone);
    FEditor->SetVScrollVisible(false);
    FEditor->SetHScrollVisible(false);
    FEditor->SetOptions(Host.Options());
    FEditor->SetEditorOptions(Host.EditorOptions());
    FEditor->SetStyle(Host.Style());
    FEditor->LeftMargin = FEditor->RightMargin = FEditor->TopMargin = FEditor->BottomMargin = 0;
    FEditor->SetParent(&Host);
}

TDVTableScratchEditor::~TDVTableScratchEditor()
{
    delete FEditor;
}

TDVEditDVData& TDVTableScratchEditor::Data() const
{
    return *FEditor->EditData();
}

void TDVTableScratchEditor::Load(TDVTableCellData& Cell, int32_t ContentWidth)
{
    Cell.MoveItemsTo(Data());
    // A ContentWidth of 0 or less becomes 1 pixel; the height of 100 is fixed.
    FEditor->SetBounds(0, 0, std::max(ContentWidth, 1), 100);
    FEditor->Format();
    Data().SelectAll();
}

void TDVTableScratchEditor::Store(TDVTableCellData& Cell)
{
    // The selection is cleared before the items leave the editor.
    Data().Deselect(nullptr, false);
    Cell.TakeItemsFrom(Data());
}
