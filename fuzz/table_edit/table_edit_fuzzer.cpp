// Random editing of a document that holds a table whose cells hold text and numbered paragraphs. The
// input is a sequence of commands, one byte each followed by its arguments: editing a cell, typing,
// Enter, Backspace and Delete in it, list markers on (a numbered paragraph pasted as DVF) and off
// (Home and Backspace), inserting rows and columns, deleting columns (which splits merged cells),
// merging, clearing cells, Delete on a cell selection, deleting everything by keys, undo, redo,
// ClearUndo and a small undo limit. Keys go to the window of the cell editor (of the host editor when
// no cell is edited). After each command the grid must be well formed and every marker in the
// document's marker list must still be an item of the document. Crashes, sanitizer reports, hangs and
// a broken grid or marker list are findings.

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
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

struct TEditTarget {
    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TDocViewEdit* Editor = nullptr;
    // A numbered paragraph "x" as DVF: pasting it turns a list marker on.
    std::string NumberedParagraph;
    // A text style that may not be deleted.
    int32_t GuardedStyle = 0;
};

TEditTarget& Target()
{
    static TEditTarget* Made = [] {
        auto* Result = new TEditTarget;
        Result->Form = std::make_unique<TForm>(nullptr);
        Result->Form->SetBounds(0, 0, 500, 400);
        Result->Sheet = new TDVStyle(Result->Form.get());
        TDVListLevel* Level = Result->Sheet->ListStyles()->Add()->Levels()->Add();
        Level->SetListType(dvlstDecimal);
        Level->SetFormatString("%0:s.");
        Level->SetLeftIndent(24);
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
        Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 0, false));
        Data.AddTextItem("x", 0, -1);
        TMemoryStream Stream;
        if (!SaveDVFToStream(Data, Stream))
            __builtin_trap();
        Result->NumberedParagraph = Stream.Bytes();
        Data.Clear();
        return Result;
    }();
    return *Made;
}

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

void ProcessPosted()
{
    for (int i = 0; i < 2; ++i)
        QCoreApplication::processEvents();
}

TDVTableItemInfo* FindTable(TDVEditDVData& Data)
{
    for (int32_t i = 0; i < Data.ItemCount(); ++i)
        if (auto* Table = dynamic_cast<TDVTableItemInfo*>(Data.GetItem(i)))
            return Table;
    return nullptr;
}

// The editor that keys reach: the cell editor while a cell is edited.
TCustomDocViewEdit& KeyTarget(TEditTarget& T)
{
    if (TDVTableItemInfo* Table = FindTable(*T.Editor->EditData()))
        if (TDVTableInplaceEdit* Cell = Table->InplaceEditor())
            return *Cell;
    return *T.Editor;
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

// "before", a Rows x Cols table whose cells hold "rc" (numbered paragraphs where the shape byte's bits
// are clear, the eighth cell's text protected from deletion), "after". The cells are filled in the document,
// as stored cell editing fills them.
void LoadDocument(TEditTarget& T, TInput& In)
{
    TDVEditDVData& Data = *T.Editor->EditData();
    const int32_t Rows = 1 + In.Below(3);
    const int32_t Cols = 1 + In.Below(3);
    const uint8_t Shape = In.Byte();
    Data.AddTextItem("before", 0, 0);
    auto Owned = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data);
    Owned->ParaNo = 0;
    std::string Text;
    Owned->Inserting(&Data, Text, false);
    TDVTableItemInfo* Table = Owned.get();
    Data.AddItem("", Owned.release());
    Data.AddTextItem("after", 0, 0);
    for (int32_t r = 0; r < Rows; ++r)
        for (int32_t c = 0; c < Cols; ++c) {
            TDVTableCellData& Cell = *Table->GetCell(r, c);
            const int32_t Bit = (r * Cols + c) % 8;
            Cell.Clear();
            const bool Numbered = ((Shape >> Bit) & 1) == 0;
            if (Numbered)
                Cell.AddItem("", new TDVMarkerItemInfo(&Cell, 0, 0, 0, false));
            Cell.AddTextItem(std::to_string(r) + std::to_string(c), Bit == 7 ? T.GuardedStyle : 0,
                             Numbered ? -1 : 0);
        }
    T.Editor->Format();
    Data.SetCaretAtItem(0, Data.GetOffsBeforeItem(0));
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

void PasteNumberedParagraph(TEditTarget& T)
{
    TMemoryStream Stream(T.NumberedParagraph);
    KeyTarget(T).InsertDVFFromStream(Stream);
    ProcessPosted();
}

// One command; false when the input has ended.
bool RunCommand(TEditTarget& T, TInput& In)
{
    if (In.AtEnd())
        return false;
    TDocViewEdit& Editor = *T.Editor;
    TDVTableItemInfo* Table = FindTable(*Editor.EditData());
    const uint8_t Command = In.Byte() % 20;
    // The grid commands need a table with cells.
    if (Command >= 8 && Command <= 13 && (!Table || Table->Rows().IsEmpty()))
        return true;
    switch (Command) {
    case 0: // edit a cell, the caret at its start or end
        if (Table && !Table->Rows().IsEmpty()) {
            const int32_t Row = In.Below(Table->RowCount());
            const int32_t Col = In.Below(Table->ColCount());
            const bool AtEnd = In.Byte() & 1;
            Table->EditCell(-1, Row, Col, false, false, AtEnd, !AtEnd, false);
            ProcessPosted();
        }
        break;
    case 1:
    case 2: { // type a letter
        const char Letter = static_cast<char>('a' + In.Below(26));
        Key(T, Qt::Key_A + (Letter - 'a'), Qt::NoModifier, QString(QChar(Letter)));
        break;
    }
    case 3: // list marker on
        PasteNumberedParagraph(T);
        break;
    case 4: // list marker off: at the start of the line, after the marker
        Key(T, Qt::Key_Home);
        Key(T, Qt::Key_Backspace, Qt::NoModifier, "\b");
        break;
    case 5:
        Key(T, Qt::Key_Return, Qt::NoModifier, "\r");
        break;
    case 6:
        Key(T, In.Byte() & 1 ? Qt::Key_Backspace : Qt::Key_Delete, Qt::NoModifier, In.Byte() & 1 ? "\b" : "");
        break;
    case 7: { // caret movement, with Shift it selects
        static const int Keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                   Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
        const int Moved = Keys[In.Below(6)];
        Key(T, Moved, In.Byte() & 1 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
    case 8: { // insert rows
        const int32_t Index = In.Below(Table->RowCount() + 1);
        Table->InsertRows(Index, 1 + In.Below(2), In.Below(Table->RowCount() + 1) - 1, In.Byte() & 1);
        break;
    }
    case 9: { // insert columns
        const int32_t Index = In.Below(Table->ColCount() + 1);
        Table->InsertCols(Index, 1 + In.Below(2), In.Below(Table->ColCount() + 1) - 1, In.Byte() & 1);
        break;
    }
    case 10: { // delete columns
        const int32_t Index = In.Below(Table->ColCount());
        const int32_t Count = 1 + In.Below(Table->ColCount() - Index);
        Table->DeleteCols(Index, Count, In.Byte() & 1);
        break;
    }
    case 11: { // merge
        const TRect R = NextRect(*Table, In);
        Table->MergeCells(R.Row, R.Col, R.Cols, R.Rows, In.Byte() & 1);
        break;
    }
    case 12: { // clear cells
        const TRect R = NextRect(*Table, In);
        Table->ClearCells(MainCellsIn(*Table, R));
        break;
    }
    case 13: { // Delete on a cell selection
        const TRect R = NextRect(*Table, In);
        Table->Select(R.Row, R.Col, R.Rows - 1, R.Cols - 1);
        ProcessPosted();
        Key(T, Qt::Key_Delete);
        break;
    }
    case 14: // everything selected by keys, then Delete
        if (Table)
            Table->DestroyInplaceEditor(true);
        Key(T, Qt::Key_Home, Qt::ControlModifier);
        Key(T, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        Key(T, Qt::Key_Delete);
        break;
    case 15:
    case 16:
        Editor.Undo();
        ProcessPosted();
        break;
    case 17:
        Editor.Redo();
        ProcessPosted();
        break;
    case 18:
        Editor.ClearUndo();
        break;
    case 19: // a small undo limit, or none
        Editor.SetUndoLimit(In.Below(5) - 1);
        break;
    }
    return true;
}

// Every marker of the document's list is an item of the document (of a cell, or of a cell editor).
void CheckDocument(TEditTarget& T)
{
    TDVEditDVData& Data = *T.Editor->EditData();
    std::set<const TDVMarkerItemInfo*> Present;
    const std::function<void(TCustomDVData&)> Walk = [&](TCustomDVData& Doc) {
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            TCustomDVItemInfo* Item = Doc.GetItem(i);
            if (const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(Item))
                Present.insert(Marker);
            if (auto* Nested = dynamic_cast<TDVTableItemInfo*>(Item)) {
                if (!Nested->Rows().IsWellFormed())
                    __builtin_trap();
                Nested->Rows().ForEachMainCell(
                    [&](TDVTableCellData& Cell, int32_t, int32_t) { Walk(*Cell.GetEditedData()); });
            }
        }
    };
    Walk(Data);
    if (const TDVMarkerList* Markers = Data.GetMarkers(false))
        for (int32_t i = 0; i < Markers->Count(); ++i)
            if (!Present.count(Markers->Items(i)))
                __builtin_trap();
}

void Reset(TEditTarget& T)
{
    if (TDVTableItemInfo* Table = FindTable(*T.Editor->EditData()))
        Table->DestroyInplaceEditor(true);
    ProcessPosted();
    T.Editor->SetUndoLimit(-1);
    T.Editor->ClearUndo();
    T.Editor->EditData()->Clear();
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
