/*
 * Implements the table item: it registers itself with the item registry at program start, declares
 * its stored properties with their defaults, and runs grid edits through one undo bracket. Grid
 * edits, cell attributes and table properties go through undo records only when the host is an
 * editing document that records undo; otherwise they change the table directly. Every change ends
 * in Changed, which only raises a flag. The lifecycle hooks (Inserting, Inserted,
 * MovingToUndoList) pass the table's moves in and out of a document on to every main cell's items,
 * and keep the cells' list markers in step with the host's list. A table may enter a document only
 * while the tables around it plus its own nesting stay within MaxTableNesting.
 */
#include "richtext/edit/DVTableItemInfo.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/object/Properties.h"
#include "richtext/core/ItemRegistry.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVTableInplaceEdit.h"
#include "richtext/edit/DVTablePrintInfo.h"
#include "richtext/edit/DVTableUndo.h"
#include "richtext/edit/DVUndoList.h"
#include "richtext/support/DocViewError.h"

// A single function-local static shared by all callers; the non-const reference lets a change made
// through it reach every later caller.
TPenStyle& TableGridPenStyle()
{
    static TPenStyle Style = psDot;
    return Style;
}

void RegisterTableItemType()
{
    // The lambda runs once, on the first call (function-local static initialization); every later
    // call does nothing.
    static const bool Registered = [] {
        RegisterItemType<TDVTableItemInfo>(dvsTable);
        return true;
    }();
    (void)Registered;
}

namespace {
// Readers find the table through the registry as soon as the table code is part of the program.
const bool TableRegisteredAtStart = (RegisterTableItemType(), true);
} // namespace

// A one-row, one-column table.
TDVTableItemInfo::TDVTableItemInfo(TCustomDVData* DVData) : TDVTableItemInfo(1, 1, DVData) {}

TDVTableItemInfo::TDVTableItemInfo(int32_t nRows, int32_t nCols, TCustomDVData* AMainDVData)
    : TDVFullLineItemInfo(AMainDVData), FRows(this), FCreatorData(AMainDVData)
{
    (void)TableRegisteredAtStart;
    StyleNo = dvsTable;
    // Builds the nRows × nCols grid of cells.
    FRows.Reset(nRows, nCols);
}

TDVTableItemInfo::~TDVTableItemInfo()
{
    // The cells are freed as documents of their own: the host may be going too. Whoever freed the
    // table took its markers out of the host's list; the cell given back by an open editor must not
    // list them again.
    FRows.MainDVData = nullptr;
    FCreatorData = nullptr;
    // The open editor is dropped while the grid still holds the cell it belongs to; only then is
    // the grid emptied.
    DropInplaceEditor();
    FRows.Reset(0, 0);
}

// Names each stored property with its accessor and default; the two text separators are declared
// with no default, and the color properties are typed as TColor.
void TDVTableItemInfo::DeclareProperties(TProperties<TDVTableItemInfo>& P)
{
    using T = TDVTableItemInfo;
    P.Set("Options", &T::Options, &T::Options, DVTableOptionNames)
        .Default(TDVTableOptions{dvtoEditing, dvtoRowSizing, dvtoColSizing, dvtoRowSelect, dvtoColSelect});
    P.Set("PrintOptions", &T::PrintOptions, &T::PrintOptions, DVTablePrintOptionNames)
        .Default(TDVTablePrintOptions{dvtoHalftoneBorders, dvtoRowsSplit});
    P.Integer("BestWidth", &T::BestWidth).Default(0);
    P.Integer("Color", &T::Color).Type("TColor").Default(clWindow);
    P.Integer("HeadingRowCount", &T::HeadingRowCount).Default(0);
    P.String("TextRowSeparator", &T::TextRowSeparator).NoDefault();
    P.String("TextColSeparator", &T::TextColSeparator).NoDefault();
    P.Integer("BorderWidth", &T::BorderWidth).Default(0);
    P.Integer("BorderColor", &T::BorderColor).Type("TColor").Default(clWindowText);
    P.Integer("BorderLightColor", &T::BorderLightColor).Type("TColor").Default(clBtnHighlight);
    P.Enumeration("BorderStyle", &T::BorderStyle, &T::BorderStyle, DVTableBorderStyleNames)
        .Default(dvtbRaised);
    P.Integer("BorderVSpacing", &T::BorderVSpacing).Default(2);
    P.Integer("BorderHSpacing", &T::BorderHSpacing).Default(2);
    P.Integer("CellBorderWidth", &T::CellBorderWidth).Default(0);
    P.Integer("CellBorderColor", &T::CellBorderColor).Type("TColor").Default(clWindowText);
    P.Integer("CellBorderLightColor", &T::CellBorderLightColor).Type("TColor").Default(clBtnHighlight);
    P.Integer("CellPadding", &T::CellPadding).Default(1);
    P.Enumeration("CellBorderStyle", &T::CellBorderStyle, &T::CellBorderStyle, DVTableBorderStyleNames)
        .Default(dvtbLowered);
    P.Integer("VRuleWidth", &T::VRuleWidth).Default(0);
    P.Integer("VRuleColor", &T::VRuleColor).Type("TColor").Default(clWindowText);
    P.Integer("HRuleWidth", &T::HRuleWidth).Default(0);
    P.Integer("HRuleColor", &T::HRuleColor).Type("TColor").Default(clWindowText);
    P.Integer("CellVSpacing", &T::CellVSpacing).Default(2);
    P.Integer("CellHSpacing", &T::CellHSpacing).Default(2);
    P.Boolean("VOutermostRule", &T::VOutermostRule).Default(false);
    P.Boolean("HOutermostRule", &T::HOutermostRule).Default(false);
}

// ----- Grid -----

TDVTableCellData* TDVTableItemInfo::GetCell(int32_t Row, int32_t Col) const
{
    // Out-of-range indices throw; an in-range slot is returned as FRows gives it, so callers still
    // test the result for null.
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount())
        throw EDocViewError(ResourceStrings::SDVInvalidRowColIndex);
    return FRows.GetCell(Row, Col);
}

// Brackets a grid edit: BeginTableUndo opens the undo sequence, and the log is handed to FRows
// only while recording. A table-limit exception is caught here and beeps, leaving Done false.
// Changed is raised only when the operation reports that it did something.
template <class F> bool TDVTableItemInfo::RunGridOperation(F&& Operation)
{
    int32_t ItemNo = -1;
    TDVEditDVData* Data = BeginTableUndo(ItemNo);
    // Each step records what it changed; the steps are bracketed as one change of the table item.
    TDVTableStepLog Log(Data ? Data->GetUndoListForRecording() : nullptr, ItemNo, true);
    bool Done = false;
    {
        TDVTableStepLogScope Scope(FRows, Data ? &Log : nullptr);
        try {
            Done = Operation();
        } catch (const EDVTableLimit&) {
            if (TCustomDVData* Host = HostData())
                Host->Beep();
        }
    }
    // Closed after the scope's block has ended, so FRows no longer writes into the log; it is also
    // closed when nothing was done or the limit was hit.
    Log.Close();
    if (Done)
        Changed();
    return Done;
}

void TDVTableItemInfo::InsertRows(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select)
{
    const bool Done = RunGridOperation([&] {
        FRows.InsertRows(Index, Count, CopyIndex, true);
        return true;
    });
    // Selection follows only a completed insert.
    if (Done && Select)
        SelectRows(Index, Count);
}

void TDVTableItemInfo::InsertCols(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select)
{
    const bool Done = RunGridOperation([&] {
        FRows.InsertCols(Index, Count, CopyIndex, true);
        return true;
    });
    if (Done && Select)
        SelectCols(Index, Count);
}

void TDVTableItemInfo::DeleteCols(int32_t Index, int32_t Count, bool DecreaseWidth)
{
    // The edited cell is taken before the delete changes column indices.
    int32_t EditedRow = -1, EditedCol = -1;
    GetEditedCell(EditedRow, EditedCol);
    const bool Done = RunGridOperation([&] {
        if (FRows.IsEmpty())
            return false;
        FRows.DeleteCols(Index, Count, DecreaseWidth);
        return true;
    });
    if (!Done)
        return;
    // Editing goes on where it was (the column moved with the deleted ones before it), or at the
    // first row's cell that took the place of the deleted columns.
    int32_t Row = 0, Col = Index;
    if (EditedRow >= 0) {
        Row = EditedRow;
        // For example, Index 2 and Count 3 delete columns 2 to 4: an edited column 6 becomes 3,
        // and column 1 stays 1. A deleted column 3 stays 3 and is clamped below to the last
        // column.
        Col = EditedCol > Index + Count - 1 ? EditedCol - Count : EditedCol;
    }
    // No editing resumes when the grid became empty, the table has no editing option, there is no
    // editing host, or the row no longer exists.
    if (FRows.IsEmpty() || !Options.Contains(dvtoEditing) || !EditingHost() || Row >= RowCount())
        return;
    EditCell(-1, Row, std::min(Col, ColCount() - 1), false, false, false, true, false);
}

void TDVTableItemInfo::MergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                                  bool AllowMergeRC)
{
    // FRows.MergeCells decides whether anything merged; when it returns false, Changed is not
    // raised.
    RunGridOperation([&] { return FRows.MergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC, true); });
}

// Returns the editing document only when the table sits in one as an item and that document
// records undo. ItemNo is overwritten with the table's index in either case, so the value callers
// pass in is ignored. The undo sequence is begun whenever the table is found, even if nothing will
// be recorded.
TDVEditDVData* TDVTableItemInfo::BeginTableUndo(int32_t& ItemNo)
{
    auto* Data = dynamic_cast<TDVEditDVData*>(FRows.MainDVData);
    ItemNo = Data ? Data->GetItemNo(this) : -1;
    if (ItemNo < 0)
        return nullptr;
    Data->BeginUndoSequence(gkTableEdit, true);
    return Data->GetUndoListForRecording() ? Data : nullptr;
}

void TDVTableItemInfo::AssignCellAttributes(int32_t ItemNo, int32_t Row, int32_t Col,
                                            const TDVTableCellData& Source, bool IncludeSize,
                                            int32_t DivColCount, int32_t DivRowCount)
{
    TDVTableCellData* Cell = GetCell(Row, Col);
    if (!Cell)
        throw EDocViewError(ResourceStrings::SDVInvalidRowColIndex);
    // Without recording, the attributes are copied straight in and nothing goes to undo.
    TDVEditDVData* Data = BeginTableUndo(ItemNo);
    if (!Data) {
        Cell->AssignAttributes(Source, IncludeSize, DivColCount, DivRowCount);
        Changed();
        return;
    }
    // The attribute values are gathered from Source, then applied through one undo record of the
    // cell class; IncludeSize is passed both as "affects size" and as "affects width".
    const TDVIntPropertyValues Values = CellAttributeValues(Source, IncludeSize, DivColCount, DivRowCount);
    Data->ModifyItemIntProperties(ItemNo, Cell, TDVUndoModifyCellIntProperties::StaticClass(), IncludeSize,
                                  IncludeSize, Values);
    SetRecordedCell(*Data, Row, Col);
    Changed();
}

void TDVTableItemInfo::SetCellIntProperty(int32_t ItemNo, const std::string& PropName, int32_t Value,
                                          int32_t Row, int32_t Col, bool AffectSize, bool AffectWidth)
{
    TDVTableCellData* Cell = GetCell(Row, Col);
    if (!Cell)
        throw EDocViewError(ResourceStrings::SDVInvalidRowColIndex);
    if (TDVEditDVData* Data = BeginTableUndo(ItemNo)) {
        Data->ModifyItemIntProperty(ItemNo, Cell, TDVUndoModifyCellIntProperty::StaticClass(), AffectSize,
                                    AffectWidth, Value, PropName);
        SetRecordedCell(*Data, Row, Col);
    } else {
        // Without recording, the property is set by name on the cell directly.
        SetOrdProp(Cell, PropName, Value);
    }
    Changed();
}

void TDVTableItemInfo::SetTableIntProperty(const std::string& PropName, int32_t Value, bool AffectSize)
{
    int32_t ItemNo = -1;
    // A null cell makes the record change the table itself rather than one of its cells.
    if (TDVEditDVData* Data = BeginTableUndo(ItemNo))
        Data->ModifyItemIntProperty(ItemNo, nullptr, TDVUndoModifyItemIntProperty::StaticClass(), AffectSize,
                                    AffectSize, Value, PropName);
    else
        SetOrdProp(this, PropName, Value);
    Changed();
}

void TDVTableItemInfo::SetCellBestWidth(int32_t Value, int32_t Row, int32_t Col)
{
    // Best width affects both size and width; best height below affects size only.
    SetCellIntProperty(-1, "BestWidth", Value, Row, Col, true, true);
}

void TDVTableItemInfo::SetCellBestHeight(int32_t Value, int32_t Row, int32_t Col)
{
    SetCellIntProperty(-1, "BestHeight", Value, Row, Col, true, false);
}

void TDVTableItemInfo::ClearCells(const std::vector<std::pair<int32_t, int32_t>>& Cells)
{
    // Every pair is checked first, so an invalid one throws before anything changes.
    for (const auto& [Row, Col] : Cells)
        GetCell(Row, Col);
    // Keeps each filled cell once. With IgnoreStyle, an empty text item of another style counts as
    // filled and is cleared too. For example, {(0,0),(0,0),(1,1)} with both cells filled yields
    // two entries.
    std::vector<std::pair<int32_t, int32_t>> Filled;
    for (const auto& [Row, Col] : Cells)
        if (TDVTableCellData* Cell = GetCell(Row, Col);
            Cell && !Cell->IsEmptyCell(true) &&
            std::find(Filled.begin(), Filled.end(), std::pair{Row, Col}) == Filled.end())
            Filled.emplace_back(Row, Col);
    RunGridOperation([&] {
        // Nothing filled: the operation reports false, so Changed is not raised, though the undo
        // sequence was already begun.
        if (Filled.empty())
            return false;
        FRows.ClearCells(Filled);
        return true;
    });
}

void TDVTableItemInfo::Changed()
{
    FChanged = true;
}

void TDVTableItemInfo::ForgetLayout()
{
    // Unlike Changed, this also drops the column and row sizes, so the table must be laid out
    // again.
    FFormat.Clear();
    FChanged = true;
}

// Counts the cell documents from the host upward, the host included: 0 for a table in the main
// document, 1 for a table whose host is a cell of a top-level table.
int32_t TDVTableItemInfo::NestingLevel() const
{
    int32_t Level = 0;
    for (TCustomDVData* Data = HostData(); Data; Data = Data->GetParentData())
        if (dynamic_cast<TDVTableCellData*>(Data))
            ++Level;
    return Level;
}

// Like NestingLevel, but it starts from any document. When it meets an in-place editor's document,
// it jumps to the edited cell, whose items live there during editing.
int32_t TDVTableItemInfo::TablesAround(TCustomDVData* Data)
{
    int32_t Count = 0;
    while (Data) {
        if (dynamic_cast<TDVTableCellData*>(Data)) {
            ++Count;
            Data = Data->GetParentData();
        } else if (auto* Editor = dynamic_cast<TDVTableInplaceEdit*>(Data->GetOwnerControl());
                   Editor && Editor->Cell()) {
            // A cell edited in place keeps its items in its editor's document.
            Data = Editor->Cell();
        } else {
            Data = Data->GetParentData();
        }
    }
    return Count;
}

// The table itself counts as depth 1, and a table inside one of its cells as 2. Edited cells are
// read through their editor's document.
int32_t TDVTableItemInfo::NestedDepth() const
{
    // Walked with a list rather than by recursion: the depth is what is being checked.
    int32_t Deepest = 0;
    std::vector<std::pair<const TDVTableItemInfo*, int32_t>> Pending{{this, 1}};
    while (!Pending.empty()) {
        const auto [Table, Depth] = Pending.back();
        Pending.pop_back();
        Deepest = std::max(Deepest, Depth);
        Table->FRows.ForEachMainCell([&, Depth = Depth](TDVTableCellData& Cell, int32_t, int32_t) {
            const TCustomDVData& Items = Cell.EditedBy ? *Cell.EditedBy : Cell;
            for (int32_t i = 0; i < Items.ItemCount(); ++i)
                if (auto* Nested = dynamic_cast<const TDVTableItemInfo*>(Items.GetItem(i)))
                    Pending.emplace_back(Nested, Depth + 1);
        });
    }
    return Deepest;
}

bool TDVTableItemInfo::CellsHoldTables() const
{
    bool Found = false;
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
        // The StyleNo check skips the cast for ordinary items. Once a table is found, the
        // remaining items are skipped, but the remaining cells are still visited.
        for (int32_t i = 0; i < Cell.ItemCount() && !Found; ++i)
            Found = Cell.GetItem(i)->StyleNo < 0 && dynamic_cast<const TDVTableItemInfo*>(Cell.GetItem(i));
    });
    return Found;
}

// For example, a document inside one table's cell (1) plus a table holding one nested table (2)
// gives 3, which must not exceed MaxTableNesting.
bool TDVTableItemInfo::CanEnter(TCustomDVData* DVData) const
{
    return TablesAround(DVData) + NestedDepth() <= MaxTableNesting;
}

// ----- Item operations -----

bool TDVTableItemInfo::GetBoolProperty(TDVItemBoolProperty Code) const
{
    // Tables are always valid, read DVF lines, and have a Unicode text form; other questions go to
    // the full-line base.
    switch (Code) {
    case dvbpValid:
    case dvbpReadsDVFLines:
    case dvbpHasTextForm:
    case dvbpTextIsUnicode:
        return true;
    default:
        return TDVFullLineItemInfo::GetBoolProperty(Code);
    }
}

// Only dvbsActualSize holds, for every style; DVStyle is not consulted.
bool TDVTableItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    // Tables split between rows, never as a picture.
    return Code == dvbsActualSize;
}

// The base runs first. FCreatorData keeps the last non-null document, and InEditor follows whether
// the root document is an editing one. Each cell's items are then told, with the cell as their
// document.
void TDVTableItemInfo::Inserting(TCustomDVData* DVData, std::string& Text, bool Safe)
{
    TDVFullLineItemInfo::Inserting(DVData, Text, Safe);
    FRows.MainDVData = DVData;
    if (DVData)
        FCreatorData = DVData;
    InEditor = DVData && dynamic_cast<TDVEditDVData*>(DVData->GetRootData()) != nullptr;
    FRows.ForEachMainCell(
        [&](TDVTableCellData& Cell, int32_t, int32_t) { Cell.NotifyItemsInserting(&Cell, Safe); });
}

void TDVTableItemInfo::Inserted(TCustomDVData* DVData, int32_t ItemNo)
{
    // Sends the pending per-item notification only when the flag is set.
    if (FOwesInsertedNotification)
        NotifyCellItemsInserted();
    if (DVData)
        RegisterCellMarkers(*DVData, ItemNo);
}

// Markers are registered only when the index really points at this table.
void TDVTableItemInfo::RegisterCellMarkers(TCustomDVData& DVData, int32_t ItemNo)
{
    // The table may not be in its list of items yet (an item being appended learns its index first).
    if (ItemNo >= 0 && ItemNo < DVData.ItemCount() && DVData.GetItem(ItemNo) == this)
        DVData.RegisterMarkersOf(ItemNo);
}

void TDVTableItemInfo::NotifyCellItemsInserted()
{
    // The flag is cleared first. Each item of each main cell then hears Inserted with its own cell
    // and index.
    FOwesInsertedNotification = false;
    FRows.ForEachMainCell([](TDVTableCellData& Cell, int32_t, int32_t) {
        for (int32_t i = 0; i < Cell.ItemCount(); ++i)
            Cell.GetItem(i)->Inserted(&Cell, i);
    });
}

void TDVTableItemInfo::MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData)
{
    // The editor goes first, so the edited items are back in their cell before markers are
    // unregistered and the cells are notified.
    DropInplaceEditor();
    ClearSubSelection();
    // The cells leave the document with the table: their markers leave its list, all at once, while
    // they still reach it.
    if (DVData)
        DVData->UnregisterMarkersOf(this, false);
    FRows.ForEachMainCell([](TDVTableCellData& Cell, int32_t, int32_t) { Cell.NotifyItemsMovingToUndo(); });
    TDVFullLineItemInfo::MovingToUndoList(ItemNo, DVData);
    // Cleared last, after the base class and the cells have been told of the move.
    FRows.MainDVData = nullptr;
}

void TDVTableItemInfo::GetSubDocuments(std::vector<TCustomDVData*>& Documents)
{
    // Adds one document per main cell, in the order ForEachMainCell visits them.
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) { Documents.push_back(&Cell); });
}

bool TDVTableItemInfo::HoldsItem(const TCustomDVItemInfo* Item) const
{
    bool Found = false;
    // Looks through each main cell's items from index 0; after a hit, the remaining cells are
    // skipped.
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
        if (!Found && Cell.FindItemFrom(0, Item) >= 0)
            Found = true;
    });
    return Found;
}

void TDVTableItemInfo::MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                                       TDVIntegerList& UsedList)
{
    // The table's own styles are marked first, then those used in every main cell.
    TDVFullLineItemInfo::MarkStylesInUse(UsedText, UsedPara, UsedList);
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
        Cell.MarkStylesInUse(UsedText, UsedPara, UsedList);
    });
}

void TDVTableItemInfo::UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                                    const TDVIntegerList& ListMap)
{
    // The same maps are applied to the table's own styles and to every main cell's items.
    TDVFullLineItemInfo::UpdateStyles(TextMap, ParaMap, ListMap);
    FRows.ForEachMainCell(
        [&](TDVTableCellData& Cell, int32_t, int32_t) { Cell.UpdateItemStyles(TextMap, ParaMap, ListMap); });
}
