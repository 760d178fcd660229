// Random editing of a document that holds a table whose cells hold text, numbered paragraphs and
// tables of their own (two levels deep). The input starts with the table's shape (rows, columns,
// which cells are numbered, which cells hold tables) and goes on with a sequence of commands, one
// byte each followed by its arguments:
// - in the focused editor (the innermost cell editor, the host editor when no cell is edited), as
//   key events to its window: typing, Enter, Backspace, Delete, caret movement and selection, Ctrl+Z
//   and Ctrl+Shift+Z, list markers off (Home and Backspace); pasted as DVF at its caret: numbered
//   paragraphs of two lists and two levels, and tables (one with a table in a cell);
// - on a table chosen among all tables of the document at every depth: editing one of its cells (a
//   table inside a cell that is not edited is reached through the cells around it), inserting rows
//   and columns, deleting columns, merging, clearing cells, Delete on a cell selection; the grid
//   commands reach a table only while it lies in an editor's document (the host's or a cell
//   editor's), as a user reaches it;
// - on the host: deleting everything by keys, Undo, Redo, ClearUndo, a small undo limit; closing
//   the innermost cell editor.
// After each command, for the host's document and for the document of each open cell editor (an
// edited cell's items, inner tables included, live in its editor's document, which keeps its own
// marker list; the cell itself is empty then):
// - every grid at every depth is well formed;
// - the document's marker list holds exactly the marker items of the document at every depth, in
//   document order (the cells of a table row by row, main cells left to right);
// - the numbers of each list and level run in document order (worked out again from that order);
// - every table keeps its height when the documents are formatted again from scratch (unless the
//   new layout chose other column widths: the cell editor keeps the columns while its text fits).
// Crashes, sanitizer reports, hangs and a failed check (named on stderr) are findings.

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/edit/CustomDocViewEdit.h"
#include "richtext/edit/DVTableInplaceEdit.h"
#include "richtext/edit/DVTableItemInfo.h"

namespace {

// ----- The editor and the pieces pasted into it -----

// A numbered paragraph "x" of a list and level, as a marker of it is made.
struct TNumbering {
    int32_t ListNo, Level, StartFrom;
    bool Reset;
};
const TNumbering PastedNumberings[] = {{0, 0, 0, false}, {0, 1, 0, false}, {1, 0, 0, false}, {0, 0, 5, true}};

struct TEditTarget {
    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TDocViewEdit* Editor = nullptr;
    // PastedNumberings as DVF: pasting one turns a list marker on.
    std::vector<std::string> NumberedParagraphs;
    // Tables as DVF: a 1 x 2 table of numbered cells, and a 2 x 2 one whose cell (0,1) holds a
    // 1 x 2 table of numbered cells.
    std::vector<std::string> PastedTables;
    // A text style that may not be deleted.
    int32_t GuardedStyle = 0;
    // Which table the table commands aim at: an index into AllTables.
    int32_t ChosenTable = 0;
};

// A failed check: named on stderr, then a finding.
[[noreturn]] void Fail(const char* Check, const std::string& Details)
{
    std::fprintf(stderr, "table_edit_fuzzer: %s: %s\n", Check, Details.c_str());
    __builtin_trap();
}

// List 0 numbers "1." with "a)" below it, list 1 "(1)".
void AddLists(TDVStyle& Sheet)
{
    const auto AddLevel = [](TDVListInfo& List, TDVListType Type, const char* Format, int32_t Indent) {
        TDVListLevel* Level = List.Levels()->Add();
        Level->SetListType(Type);
        Level->SetFormatString(Format);
        Level->SetLeftIndent(Indent);
    };
    TDVListInfo& Outline = *Sheet.ListStyles()->Add();
    AddLevel(Outline, dvlstDecimal, "%0:s.", 24);
    AddLevel(Outline, dvlstLowerAlpha, "%1:s)", 48);
    AddLevel(*Sheet.ListStyles()->Add(), dvlstDecimal, "(%0:s)", 24);
}

void AddNumberedParagraph(TCustomDVData& Doc, const TNumbering& N, const std::string& Text, int32_t Style)
{
    Doc.AddItem("", new TDVMarkerItemInfo(&Doc, N.ListNo, N.Level, N.StartFrom, N.Reset));
    Doc.AddTextItem(Text, Style, -1);
}

// A Rows x Cols table added to Doc (a document or a cell), its cells left for the caller to fill.
TDVTableItemInfo& AddTable(TCustomDVData& Doc, int32_t Rows, int32_t Cols)
{
    auto Owned = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Doc);
    Owned->ParaNo = 0;
    std::string Text;
    Owned->Inserting(&Doc, Text, false);
    TDVTableItemInfo& Table = *Owned;
    Doc.AddItem("", Owned.release());
    return Table;
}

// Fills every cell of Table with a numbered paragraph "<Prefix>rc" at Level of list 0.
void FillNumbered(TDVTableItemInfo& Table, const std::string& Prefix, int32_t Level)
{
    Table.Rows().ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t Col) {
        Cell.Clear();
        AddNumberedParagraph(Cell, {0, Level, 0, false}, Prefix + std::to_string(Row) + std::to_string(Col),
                             0);
    });
}

// Data's items as DVF; Data is emptied.
std::string TakeAsDVF(TDVEditDVData& Data)
{
    TMemoryStream Stream;
    if (!SaveDVFToStream(Data, Stream))
        Fail("setup", "a pasted piece was not saved");
    Data.Clear();
    return Stream.Bytes();
}

TEditTarget& Target()
{
    static TEditTarget* Made = [] {
        auto* Result = new TEditTarget;
        Result->Form = std::make_unique<TForm>(nullptr);
        Result->Form->SetBounds(0, 0, 500, 400);
        Result->Sheet = new TDVStyle(Result->Form.get());
        AddLists(*Result->Sheet);
        TFontInfo* Guarded = Result->Sheet->TextStyles()->Add();
        Guarded->Assign(Result->Sheet->TextStyles()->Items(0));
        Guarded->SetProtection({dvprDeleteProtect});
        Result->GuardedStyle = Guarded->Index();
        Result->Editor = new TDocViewEdit(Result->Form.get());
        Result->Editor->SetParent(Result->Form.get());
        Result->Editor->SetBounds(0, 0, 480, 380);
        Result->Editor->SetStyle(Result->Sheet);
        Result->Editor->HandleNeeded();

        TDVEditDVData& Data = *Result->Editor->EditData();
        for (const TNumbering& N : PastedNumberings) {
            AddNumberedParagraph(Data, N, "x", 0);
            Result->NumberedParagraphs.push_back(TakeAsDVF(Data));
        }
        FillNumbered(AddTable(Data, 1, 2), "p", 0);
        Result->PastedTables.push_back(TakeAsDVF(Data));
        TDVTableItemInfo& Outer = AddTable(Data, 2, 2);
        FillNumbered(Outer, "q", 0);
        FillNumbered(AddTable(*Outer.GetCell(0, 1), 1, 2), "r", 1);
        Result->PastedTables.push_back(TakeAsDVF(Data));
        return Result;
    }();
    return *Made;
}

// ----- The input -----

// The input read a byte at a time; past its end every byte is 0.
class TInput {
public:
    TInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool AtEnd() const { return FPos >= FSize; }
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    // A number in 0..Count-1 (0 when Count is 0).
    int32_t Below(int32_t Count) { return Count > 0 ? Byte() % Count : 0; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// ----- Walking the documents -----

// What a document holds at every depth, in document order: a table's cells row by row, main cells
// left to right, each cell's own items (an edited cell's items are in its editor's document).
struct TDocContents {
    std::vector<TDVMarkerItemInfo*> Markers;
    std::vector<TDVTableItemInfo*> Tables;
};

void CollectContents(TCustomDVData& Doc, TDocContents& Into)
{
    for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
        TCustomDVItemInfo* Item = Doc.GetItem(i);
        if (auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(Item))
            Into.Markers.push_back(Marker);
        if (auto* Table = dynamic_cast<TDVTableItemInfo*>(Item)) {
            Into.Tables.push_back(Table);
            Table->Rows().ForEachMainCell(
                [&](TDVTableCellData& Cell, int32_t, int32_t) { CollectContents(Cell, Into); });
        }
    }
}

TDocContents ContentsOf(TCustomDVData& Doc)
{
    TDocContents Contents;
    CollectContents(Doc, Contents);
    return Contents;
}

// The host editor and every open cell editor, outer ones first: each holds a document of its own.
std::vector<TCustomDocViewEdit*> OpenEditors(TEditTarget& T)
{
    std::vector<TCustomDocViewEdit*> Editors{T.Editor};
    for (size_t e = 0; e < Editors.size(); ++e) {
        TDVEditDVData& Data = *Editors[e]->EditData();
        for (int32_t i = 0; i < Data.ItemCount(); ++i)
            if (auto* Table = dynamic_cast<TDVTableItemInfo*>(Data.GetItem(i)))
                if (TDVTableInplaceEdit* Cell = Table->InplaceEditor())
                    Editors.push_back(Cell);
    }
    return Editors;
}

// The editor that keys reach: the innermost cell editor, or the host.
TCustomDocViewEdit& KeyTarget(TEditTarget& T)
{
    return *OpenEditors(T).back();
}

// Every table of every open editor's document at every depth.
std::vector<TDVTableItemInfo*> AllTables(TEditTarget& T)
{
    std::vector<TDVTableItemInfo*> Tables;
    for (TCustomDocViewEdit* Editor : OpenEditors(T)) {
        const TDocContents Contents = ContentsOf(*Editor->EditData());
        Tables.insert(Tables.end(), Contents.Tables.begin(), Contents.Tables.end());
    }
    return Tables;
}

TDVTableItemInfo* ChosenTable(TEditTarget& T)
{
    const std::vector<TDVTableItemInfo*> Tables = AllTables(T);
    return Tables.empty() ? nullptr : Tables[static_cast<size_t>(T.ChosenTable) % Tables.size()];
}

// ----- Loading the document -----

// Adds a table of two columns to Cell, its cells numbered as the nesting byte of LoadDocument says;
// at Depth 1 its last cell may hold a table of its own.
void FillInnerTable(TCustomDVData& Cell, uint8_t Nesting, int32_t Depth)
{
    TDVTableItemInfo& Inner = AddTable(Cell, Depth == 1 && (Nesting & 8) ? 2 : 1, 2);
    const int32_t Level = Nesting & 128 ? 1 : 0;
    const int32_t Last = Inner.RowCount() * Inner.ColCount() - 1;
    Inner.Rows().ForEachMainCell([&](TDVTableCellData& InnerCell, int32_t Row, int32_t Col) {
        const int32_t Index = Row * Inner.ColCount() + Col;
        const std::string Text =
            std::string(Depth == 1 ? "i" : "j") + std::to_string(Row) + std::to_string(Col);
        InnerCell.Clear();
        if ((Nesting & 64) && Index % 2 == 1)
            InnerCell.AddTextItem(Text, 0, 0);
        else
            AddNumberedParagraph(InnerCell, {0, Level, 0, false}, Text, 0);
        if (Depth == 1 && (Nesting & 16) && Index == Last)
            FillInnerTable(InnerCell, Nesting, 2);
    });
}

// "before", a Rows x Cols table, "after". Each cell holds "rc" (a numbered paragraph where the shape
// byte's bit is clear, the eighth cell's text protected from deletion). The nesting byte puts
// tables into cells (none when it is 0):
//   bits 0-2  the cell (in reading order) that holds a table after its text
//   bit 3     that table has two rows (else one), always two columns
//   bit 4     its last cell holds a 1 x 2 table too (a third level)
//   bit 5     the next cell holds such a table as well
//   bit 6     only the even cells of the inner tables are numbered
//   bit 7     the inner tables number at level 1
// The cells are filled in the document, as stored cell editing fills them.
void LoadDocument(TEditTarget& T, TInput& In)
{
    TDVEditDVData& Data = *T.Editor->EditData();
    const int32_t Rows = 1 + In.Below(3);
    const int32_t Cols = 1 + In.Below(3);
    const uint8_t Shape = In.Byte();
    const uint8_t Nesting = In.Byte();
    const int32_t CellCount = Rows * Cols;
    const int32_t NestedCell = (Nesting & 7) % CellCount;
    Data.AddTextItem("before", 0, 0);
    TDVTableItemInfo& Table = AddTable(Data, Rows, Cols);
    Data.AddTextItem("after", 0, 0);
    for (int32_t r = 0; r < Rows; ++r)
        for (int32_t c = 0; c < Cols; ++c) {
            TDVTableCellData& Cell = *Table.GetCell(r, c);
            const int32_t Index = r * Cols + c;
            const int32_t Bit = Index % 8;
            const std::string Text = std::to_string(r) + std::to_string(c);
            const int32_t Style = Bit == 7 ? T.GuardedStyle : 0;
            Cell.Clear();
            if (((Shape >> Bit) & 1) == 0)
                AddNumberedParagraph(Cell, PastedNumberings[0], Text, Style);
            else
                Cell.AddTextItem(Text, Style, 0);
            const bool Nested = Nesting != 0 && (Index == NestedCell ||
                                                 ((Nesting & 32) && Index == (NestedCell + 1) % CellCount));
            if (Nested)
                FillInnerTable(Cell, Nesting, 1);
        }
    T.Editor->Format();
    Data.SetCaretAtItem(0, Data.GetOffsBeforeItem(0));
}

// ----- Commands -----

void ProcessPosted()
{
    for (int i = 0; i < 2; ++i)
        QCoreApplication::processEvents();
}

void Key(TEditTarget& T, int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
         const QString& Text = QString())
{
    QWidget* Window = KeyTarget(T).Widget();
    QKeyEvent Press(QEvent::KeyPress, QtKey, Modifiers, Text);
    QCoreApplication::sendEvent(Window, &Press);
    QKeyEvent Release(QEvent::KeyRelease, QtKey, Modifiers, Text);
    QCoreApplication::sendEvent(Window, &Release);
    ProcessPosted();
}

void Paste(TEditTarget& T, const std::string& Dvf)
{
    TMemoryStream Stream(Dvf);
    KeyTarget(T).InsertDVFFromStream(Stream);
    ProcessPosted();
}

// The rectangle (Row, Col, RowCount, ColCount) chosen by the next bytes inside the grid.
struct TRect {
    int32_t Row, Col, Rows, Cols;
};
TRect NextRect(TDVTableItemInfo& Table, TInput& In)
{
    TRect R{};
    R.Row = In.Below(Table.RowCount());
    R.Col = In.Below(Table.ColCount());
    R.Rows = 1 + In.Below(Table.RowCount() - R.Row);
    R.Cols = 1 + In.Below(Table.ColCount() - R.Col);
    return R;
}

std::vector<std::pair<int32_t, int32_t>> MainCellsIn(TDVTableItemInfo& Table, const TRect& R)
{
    std::vector<std::pair<int32_t, int32_t>> Cells;
    Table.Rows().ForEachMainCell([&](TDVTableCellData&, int32_t Row, int32_t Col) {
        if (Row >= R.Row && Row < R.Row + R.Rows && Col >= R.Col && Col < R.Col + R.Cols)
            Cells.emplace_back(Row, Col);
    });
    return Cells;
}

// Starts editing a cell of Table, the caret at its start or end. A table inside a cell that is not
// edited is reached as a click reaches it: the cells around it are edited first.
void EditCell(TDVTableItemInfo& Table, int32_t Row, int32_t Col, bool AtEnd)
{
    if (dynamic_cast<TDVEditDVData*>(Table.Rows().MainDVData)) {
        Table.EditCell(-1, Row, Col, false, false, AtEnd, !AtEnd, false);
    } else {
        int32_t MainRow = Row, MainCol = Col;
        if (TDVTableCellData* Cell = Table.Rows().GetMainCell(Row, Col, MainRow, MainCol))
            TDVTableItemInfo::EditCellOnDemand(*Cell, false);
    }
    ProcessPosted();
}

// Formats every open editor's document again from scratch, innermost first: an edited cell is
// measured by its editor's document.
void FormatEditors(const std::vector<TCustomDocViewEdit*>& Editors)
{
    for (size_t e = Editors.size(); e-- > 0;)
        Editors[e]->Format();
}

// The cell editor's table whose editor keys reach (null when no cell is edited).
TDVTableItemInfo* InnermostEditedTable(TEditTarget& T)
{
    auto* Cell = dynamic_cast<TDVTableInplaceEdit*>(&KeyTarget(T));
    return Cell ? Cell->Table() : nullptr;
}

enum TCommand : uint8_t {
    cmEditCell,
    cmTypeLetter,
    cmTypeLetter2,
    cmMarkerOn,
    cmMarkerOff,
    cmEnter,
    cmBackspaceOrDelete,
    cmMoveCaret,
    cmInsertRows,
    cmInsertCols,
    cmDeleteCols,
    cmMerge,
    cmClearCells,
    cmDeleteCellSelection,
    cmDeleteEverything,
    cmUndo,
    cmUndo2,
    cmRedo,
    cmClearUndo,
    cmUndoLimit,
    cmPasteNumbering,
    cmPasteTable,
    cmChooseTable,
    cmUndoKey,
    cmRedoKey,
    cmCloseCellEditor,
    cmCommandCount
};

bool IsGridCommand(uint8_t Command)
{
    return Command >= cmInsertRows && Command <= cmDeleteCellSelection;
}

// The grid operation Command on Table, through the table's interface.
void RunGridOperation(TDVTableItemInfo& Table, uint8_t Command, TInput& In)
{
    switch (Command) {
    case cmInsertRows: {
        const int32_t Index = In.Below(Table.RowCount() + 1);
        Table.InsertRows(Index, 1 + In.Below(2), In.Below(Table.RowCount() + 1) - 1, In.Byte() & 1);
        break;
    }
    case cmInsertCols: {
        const int32_t Index = In.Below(Table.ColCount() + 1);
        Table.InsertCols(Index, 1 + In.Below(2), In.Below(Table.ColCount() + 1) - 1, In.Byte() & 1);
        break;
    }
    case cmDeleteCols: {
        const int32_t Index = In.Below(Table.ColCount());
        const int32_t Count = 1 + In.Below(Table.ColCount() - Index);
        Table.DeleteCols(Index, Count, In.Byte() & 1);
        break;
    }
    case cmMerge: {
        const TRect R = NextRect(Table, In);
        Table.MergeCells(R.Row, R.Col, R.Cols, R.Rows, In.Byte() & 1);
        break;
    }
    case cmClearCells: {
        const TRect R = NextRect(Table, In);
        Table.ClearCells(MainCellsIn(Table, R));
        break;
    }
    }
}

// The grid commands on Table. The grid operations leave the layout to their caller (the table only
// notes that it changed): the caller formats the documents afterwards, as the application does.
void RunGridCommand(TEditTarget& T, TDVTableItemInfo& Table, uint8_t Command, TInput& In)
{
    if (Command != cmDeleteCellSelection) {
        RunGridOperation(Table, Command, In);
        FormatEditors(OpenEditors(T));
        return;
    }
    const TRect R = NextRect(Table, In);
    Table.Select(R.Row, R.Col, R.Rows - 1, R.Cols - 1);
    ProcessPosted();
    Key(T, Qt::Key_Delete);
}

// One command; false when the input has ended.
bool RunCommand(TEditTarget& T, TInput& In)
{
    if (In.AtEnd())
        return false;
    TDocViewEdit& Editor = *T.Editor;
    TDVTableItemInfo* Table = ChosenTable(T);
    const uint8_t Command = In.Byte() % cmCommandCount;
    if (IsGridCommand(Command)) {
        // A table inside a cell that is not edited is out of the user's reach.
        if (Table && !Table->Rows().IsEmpty() && dynamic_cast<TDVEditDVData*>(Table->Rows().MainDVData))
            RunGridCommand(T, *Table, Command, In);
        return true;
    }
    switch (Command) {
    case cmEditCell:
        if (Table && !Table->Rows().IsEmpty()) {
            const int32_t Row = In.Below(Table->RowCount());
            const int32_t Col = In.Below(Table->ColCount());
            EditCell(*Table, Row, Col, In.Byte() & 1);
        }
        break;
    case cmTypeLetter:
    case cmTypeLetter2: {
        const char Letter = static_cast<char>('a' + In.Below(26));
        Key(T, Qt::Key_A + (Letter - 'a'), Qt::NoModifier, QString(QChar(Letter)));
        break;
    }
    case cmMarkerOn:
        Paste(T, T.NumberedParagraphs[0]);
        break;
    case cmMarkerOff: // at the start of the line, after the marker
        Key(T, Qt::Key_Home);
        Key(T, Qt::Key_Backspace, Qt::NoModifier, "\b");
        break;
    case cmEnter:
        Key(T, Qt::Key_Return, Qt::NoModifier, "\r");
        break;
    case cmBackspaceOrDelete:
        Key(T, In.Byte() & 1 ? Qt::Key_Backspace : Qt::Key_Delete, Qt::NoModifier, In.Byte() & 1 ? "\b" : "");
        break;
    case cmMoveCaret: { // with Shift it selects; Ctrl+Home and Ctrl+End reach the document's ends
        static const int Keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                   Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
        const int Moved = Keys[In.Below(6)];
        const uint8_t How = In.Byte();
        Qt::KeyboardModifiers Modifiers = How & 1 ? Qt::ShiftModifier : Qt::NoModifier;
        if (How & 2)
            Modifiers |= Qt::ControlModifier;
        Key(T, Moved, Modifiers);
        break;
    }
    case cmDeleteEverything: // in the host: everything selected by keys, then Delete
        for (TDVTableItemInfo* Top : ContentsOf(*Editor.EditData()).Tables)
            Top->DestroyInplaceEditor(true);
        Key(T, Qt::Key_Home, Qt::ControlModifier);
        Key(T, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        Key(T, Qt::Key_Delete);
        break;
    case cmUndo:
    case cmUndo2:
        Editor.Undo();
        ProcessPosted();
        break;
    case cmRedo:
        Editor.Redo();
        ProcessPosted();
        break;
    case cmClearUndo:
        Editor.ClearUndo();
        break;
    case cmUndoLimit: // a small undo limit, or none
        Editor.SetUndoLimit(In.Below(5) - 1);
        break;
    case cmPasteNumbering:
        Paste(T, T.NumberedParagraphs[static_cast<size_t>(
                     In.Below(static_cast<int32_t>(std::size(PastedNumberings))))]);
        break;
    case cmPasteTable:
        Paste(T, T.PastedTables[static_cast<size_t>(In.Below(static_cast<int32_t>(T.PastedTables.size())))]);
        break;
    case cmChooseTable:
        T.ChosenTable = In.Byte();
        break;
    case cmUndoKey:
        Key(T, Qt::Key_Z, Qt::ControlModifier);
        break;
    case cmRedoKey:
        Key(T, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case cmCloseCellEditor:
        if (TDVTableItemInfo* Edited = InnermostEditedTable(T))
            Edited->DestroyInplaceEditor(true);
        ProcessPosted();
        break;
    }
    return true;
}

// ----- Checks -----

void CheckGrids(const TDocContents& Contents)
{
    for (const TDVTableItemInfo* Table : Contents.Tables)
        if (!Table->Rows().IsWellFormed())
            Fail("grid", "a table's grid is not well formed");
}

// What sets a marker list apart from the markers of its document: listed markers that belong to
// another open document (a cell editor's, or the host's) or to none (freed, or in an undo record),
// listed twice, missing, or listed in another order. The markers are compared as addresses only: a
// listed marker that was freed is not touched.
std::string ListDifference(const std::vector<TDVMarkerItemInfo*>& Listed,
                           const std::vector<TDVMarkerItemInfo*>& Present,
                           const std::set<const TDVMarkerItemInfo*>& InOpenDocuments)
{
    const std::set<const TDVMarkerItemInfo*> PresentSet(Present.begin(), Present.end());
    std::set<const TDVMarkerItemInfo*> Seen;
    size_t Elsewhere = 0, Nowhere = 0, Twice = 0, Missing = 0;
    for (const TDVMarkerItemInfo* Marker : Listed) {
        if (!Seen.insert(Marker).second)
            ++Twice;
        else if (!PresentSet.count(Marker))
            ++(InOpenDocuments.count(Marker) ? Elsewhere : Nowhere);
    }
    for (const TDVMarkerItemInfo* Marker : Present)
        Missing += Seen.count(Marker) ? 0 : 1;
    std::string Text = std::to_string(Listed.size()) + " markers listed for " +
                       std::to_string(Present.size()) + " in the document: " + std::to_string(Elsewhere) +
                       " of another open document, " + std::to_string(Nowhere) + " of no document, " +
                       std::to_string(Twice) + " listed twice, " + std::to_string(Missing) + " missing";
    if (Elsewhere + Nowhere + Twice + Missing == 0)
        Text += ", out of document order";
    return Text;
}

// The document's marker list is its marker items, in document order.
void CheckMarkerList(TCustomDVData& Doc, const TDocContents& Contents,
                     const std::set<const TDVMarkerItemInfo*>& InOpenDocuments, const char* Whose)
{
    std::vector<TDVMarkerItemInfo*> Listed;
    if (const TDVMarkerList* Markers = Doc.GetMarkers(false))
        for (int32_t i = 0; i < Markers->Count(); ++i)
            Listed.push_back(Markers->Items(i));
    if (Listed != Contents.Markers)
        Fail("marker list", std::string("the ") + Whose + " has " +
                                ListDifference(Listed, Contents.Markers, InOpenDocuments));
}

// The numbering of markers: a marker that restarts its list takes its StartFrom; the others count
// on from the nearest earlier marker of their list and level, unless a marker of a higher level of
// the list comes first (then a resetting level starts again at its StartFrom; a level without reset
// looks further back); markers of lower levels passed on the way make it at least StartFrom + 1.
class TNumberingModel {
public:
    explicit TNumberingModel(TDVStyle& Sheet) : FSheet(Sheet) {}

    // The counters the markers of Sequence, in this order, must show (0 for markers without a level).
    std::vector<int32_t> Counters(const std::vector<TDVMarkerItemInfo*>& Sequence) const
    {
        std::vector<int32_t> Result(Sequence.size(), 0);
        for (size_t i = 0; i < Sequence.size(); ++i) {
            const TDVMarkerItemInfo& Marker = *Sequence[i];
            const int32_t Level = LevelOf(Marker);
            if (Level < 0)
                continue;
            if (Marker.Reset) {
                Result[i] = Marker.StartFrom;
                continue;
            }
            const TDVListLevel& Info = LevelInfo(Marker.ListNo, Level);
            Result[i] = Info.StartFrom();
            for (size_t j = i; j-- > 0;) {
                if (Sequence[j]->ListNo != Marker.ListNo || LevelOf(*Sequence[j]) < 0)
                    continue;
                const int32_t Earlier = LevelOf(*Sequence[j]);
                if (Earlier == Level) {
                    Result[i] = Result[j] + 1;
                    break;
                }
                if (Earlier > Level) {
                    Result[i] = Info.StartFrom() + 1;
                } else if (Info.Options().Contains(dvloLevelReset)) {
                    Result[i] = Info.StartFrom();
                    break;
                }
            }
        }
        return Result;
    }

private:
    // The level the marker uses (its last one when Level is beyond the list's), -1 for none.
    int32_t LevelOf(const TDVMarkerItemInfo& Marker) const
    {
        if (Marker.ListNo < 0 || Marker.ListNo >= FSheet.ListStyles()->Count() || Marker.Level < 0)
            return -1;
        const int32_t Levels = FSheet.ListStyles()->Items(Marker.ListNo)->Levels()->Count();
        return Levels == 0 ? -1 : std::min(Marker.Level, Levels - 1);
    }
    const TDVListLevel& LevelInfo(int32_t ListNo, int32_t Level) const
    {
        return *FSheet.ListStyles()->Items(ListNo)->Levels()->Items(Level);
    }

    TDVStyle& FSheet;
};

void CheckNumbering(TEditTarget& T, const TDocContents& Contents, const char* Whose)
{
    const std::vector<int32_t> Expected = TNumberingModel(*T.Sheet).Counters(Contents.Markers);
    // Each marker as list.level:counter.
    std::string Shown, Wanted;
    for (size_t i = 0; i < Contents.Markers.size(); ++i) {
        const TDVMarkerItemInfo& Marker = *Contents.Markers[i];
        const std::string Name =
            " " + std::to_string(Marker.ListNo) + "." + std::to_string(Marker.Level) + ":";
        Shown += Name + std::to_string(Marker.Counter);
        Wanted += Name + std::to_string(Expected[i]);
    }
    if (Shown != Wanted)
        Fail("numbering",
             std::string("the ") + Whose + " numbers its markers" + Shown + " instead of" + Wanted);
}

// A table's laid-out size as the host sees it.
struct TTableSize {
    TDVTableItemInfo* Table;
    int32_t Height;
    std::vector<int32_t> ColWidths;
};

std::vector<TTableSize> TableSizes(const std::vector<TCustomDocViewEdit*>& Editors)
{
    std::vector<TTableSize> Sizes;
    for (TCustomDocViewEdit* Editor : Editors)
        for (TDVTableItemInfo* Table : ContentsOf(*Editor->EditData()).Tables)
            Sizes.push_back({Table, Table->GetHeight(nullptr), Table->FormattingInfo().ColWidths});
    return Sizes;
}

// Every table is as high as a full formatting of the documents makes it, innermost editors first.
// Where the columns came out other than before, the heights may differ: while its text fits, the
// edited cell keeps the columns it had.
void CheckTableHeights(const std::vector<TCustomDocViewEdit*>& Editors)
{
    const std::vector<TTableSize> Before = TableSizes(Editors);
    FormatEditors(Editors);
    const std::vector<TTableSize> After = TableSizes(Editors);
    if (After.size() != Before.size())
        Fail("height", "formatting changed the tables of the document");
    for (size_t i = 0; i < Before.size(); ++i)
        if (Before[i].ColWidths == After[i].ColWidths && Before[i].Height != After[i].Height)
            Fail("height", "a table was " + std::to_string(Before[i].Height) + " px high, " +
                               std::to_string(After[i].Height) + " px after formatting the document again");
}

void CheckDocument(TEditTarget& T)
{
    const std::vector<TCustomDocViewEdit*> Editors = OpenEditors(T);
    std::vector<TDocContents> Contents;
    std::set<const TDVMarkerItemInfo*> InOpenDocuments;
    for (TCustomDocViewEdit* Editor : Editors) {
        Contents.push_back(ContentsOf(*Editor->EditData()));
        InOpenDocuments.insert(Contents.back().Markers.begin(), Contents.back().Markers.end());
    }
    for (size_t e = 0; e < Editors.size(); ++e) {
        const char* Whose = e == 0 ? "host" : "cell editor";
        CheckGrids(Contents[e]);
        CheckMarkerList(*Editors[e]->EditData(), Contents[e], InOpenDocuments, Whose);
        CheckNumbering(T, Contents[e], Whose);
    }
    CheckTableHeights(Editors);
}

void Reset(TEditTarget& T)
{
    for (TDVTableItemInfo* Table : ContentsOf(*T.Editor->EditData()).Tables)
        Table->DestroyInplaceEditor(true);
    ProcessPosted();
    T.Editor->SetUndoLimit(-1);
    T.Editor->ClearUndo();
    T.Editor->EditData()->Clear();
    T.ChosenTable = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "table_edit_fuzzer";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed among the exit handlers, it would meet the input
    // devices of the key events already gone.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    Application->Initialize();
    // An exception inside a key handler is shown by the message loop and swallowed.
    Application->OnException = [](TObject*, const Exception&) {};
    static TFixedMetricsScope Fixed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TEditTarget& T = Target();
    TInput In(data, size);
    LoadDocument(T, In);
    for (int Steps = 0; Steps < 64; ++Steps) {
        try {
            if (!RunCommand(T, In))
                break;
        } catch (const std::exception&) {
            // A refused command (bad index, a limit) changes nothing and is no finding.
        }
        CheckDocument(T);
    }
    Reset(T);
    return 0;
}
