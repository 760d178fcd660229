// A 1 000 x 20 table of short texts in a document, on the Qt metrics backend: the layout of every
// column and row, painting one screen of it, its DVF written and read back, and typing into one of
// its cells in an editor on a shown form. Besides, 300 small tables never laid out written to RTF,
// warm and as the first thing of a fresh process.

#include <benchmark/benchmark.h>

#include <QImage>

#include <malloc.h>
#include <random>

#include <memory>
#include <string>

#include "bench/BenchApplication.h"
#include "bench/BenchCold.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/edit/DVTableInplaceEdit.h"
#include "richtext/edit/DVTableItemInfo.h"

namespace {

class TBenchDocument : public TCustomDVFormattedData {
public:
    TBenchDocument() : Style(std::make_unique<TDVStyle>(nullptr)) {}
    ~TBenchDocument() override { Clear(); }

    std::unique_ptr<TDVStyle> Style;
    TDVStyle* GetDVStyle() override { return Style.get(); }
    TDVFOptions GetDVFOptions() override { return TDVFOptions{dvfoSaveBinary}; }
};

// The document with one 1 000 x 20 table of short texts, laid out 1 200 pixels wide.
struct TBenchTable {
    TBenchTable()
    {
        EnsureBenchApplication("richtext_table_bench");
        RegisterTableItemType();
        auto Made = std::make_unique<TDVTableItemInfo>(1000, 20, &Doc);
        for (int32_t r = 0; r < Made->RowCount(); ++r)
            for (int32_t c = 0; c < Made->ColCount(); ++c) {
                TDVTableCellData& Cell = *Made->GetCell(r, c);
                Cell.Clear();
                Cell.AddTextItem("r" + std::to_string(r) + "c" + std::to_string(c), 0, 0);
            }
        Table = Made.get();
        Made->ParaNo = 0;
        Doc.AddItem("", Made.release());
        Table->LayoutForWidth(1200, *Doc.GetFormatCanvas(), true);
    }
    TBenchDocument Doc;
    TDVTableItemInfo* Table = nullptr;
};

TBenchTable& Shared()
{
    static TBenchTable Bench;
    return Bench;
}

void BM_TableLayout(benchmark::State& State)
{
    TBenchTable& Bench = Shared();
    for (auto _ : State)
        Bench.Table->LayoutForWidth(1200, *Bench.Doc.GetFormatCanvas(), true);
}
BENCHMARK(BM_TableLayout)->Unit(benchmark::kMillisecond);

void BM_TablePaintScreen(benchmark::State& State)
{
    TBenchTable& Bench = Shared();
    QImage Image(1200, 800, QImage::Format_RGB32);
    TCanvas Canvas(&Image);
    // The screen shows rows from the middle of the table.
    const int32_t Top = -Bench.Table->FormattingInfo().Height / 2;
    for (auto _ : State)
        Bench.Table->PaintFullWidth(0, 1200, Top, Canvas, {}, *Bench.Doc.Style, &Bench.Doc);
}
BENCHMARK(BM_TablePaintScreen)->Unit(benchmark::kMillisecond);

void BM_TableSaveDVF(benchmark::State& State)
{
    TBenchTable& Bench = Shared();
    for (auto _ : State) {
        TMemoryStream Stream;
        SaveDVFToStream(Bench.Doc, Stream);
        benchmark::DoNotOptimize(Stream.Bytes().data());
    }
}
BENCHMARK(BM_TableSaveDVF)->Unit(benchmark::kMillisecond);

void BM_TableLoadDVF(benchmark::State& State)
{
    TBenchTable& Bench = Shared();
    TMemoryStream Saved;
    SaveDVFToStream(Bench.Doc, Saved);
    for (auto _ : State) {
        TBenchDocument Target;
        TMemoryStream Stream(Saved.Bytes());
        TColor Color = clNone;
        if (!LoadDVF(Target, Stream, Color))
            State.SkipWithError("the table did not read back");
    }
}
BENCHMARK(BM_TableLoadDVF)->Unit(benchmark::kMillisecond);

// The same load as the first thing of a fresh process (the table made and saved untimed first).
const bool ColdLoadRegistered = BenchCold::RegisterCase("table-load", [] {
    auto Saved = std::make_shared<TMemoryStream>();
    SaveDVFToStream(Shared().Doc, *Saved);
    auto Target = std::make_shared<TBenchDocument>();
    return std::function<void()>([Saved, Target] {
        Saved->SetPosition(0);
        TColor Color = clNone;
        LoadDVF(*Target, *Saved, Color);
    });
});

void BM_TableLoadDVFCold(benchmark::State& State)
{
    for (auto _ : State)
        BenchCold::Report(State, "table-load");
    State.counters["goal_ms"] = 100;
}
BENCHMARK(BM_TableLoadDVFCold)->Unit(benchmark::kMillisecond)->Iterations(1);

// A document of 300 tables of 6 x 4 cells of short texts in three faces, the first two cells of
// each row merged, as a document read from RTF is: its tables never laid out.
std::unique_ptr<TBenchDocument> MakeTablesToWrite()
{
    EnsureBenchApplication("richtext_table_bench");
    auto Doc = std::make_unique<TBenchDocument>();
    const int32_t Serif = Doc->Style->TextStyles()->Count();
    Doc->Style->TextStyles()->Add()->SetFontName("Times New Roman");
    Doc->Style->TextStyles()->Add()->SetFontName("Courier New");
    for (int32_t t = 0; t < 300; ++t) {
        Doc->AddTextItem("table " + std::to_string(t), 0, 0);
        auto Made = std::make_unique<TDVTableItemInfo>(6, 4, Doc.get());
        for (int32_t r = 0; r < Made->RowCount(); ++r)
            for (int32_t c = 0; c < Made->ColCount(); ++c) {
                TDVTableCellData& Cell = *Made->GetCell(r, c);
                Cell.Clear();
                Cell.AddTextItem("r" + std::to_string(r) + "c" + std::to_string(c), (r + c) % 2 ? Serif : 0,
                                 0);
                Cell.AddTextItem(" text", Serif + 1, -1);
            }
        for (int32_t r = 0; r < Made->RowCount(); ++r)
            Made->MergeCells(r, 0, 2, 1, true);
        Made->ParaNo = 0;
        Doc->AddItem("", Made.release());
    }
    return Doc;
}

void WriteRTF(TBenchDocument& Doc, TMemoryStream& Stream)
{
    Stream.Clear();
    WriteRTFBody(Doc, Stream, clNone, false);
    benchmark::DoNotOptimize(Stream.Bytes().data());
}

// Writing the tables to RTF; each round writes a fresh document (made untimed), as writing can lay
// the tables out. The output keeps its memory between rounds: handing megabytes back to the system
// and faulting them in again would blur the figure.
void BM_TablesWriteRTF(benchmark::State& State)
{
    TMemoryStream Stream;
    for (auto _ : State) {
        State.PauseTiming();
        std::unique_ptr<TBenchDocument> Doc = MakeTablesToWrite();
        State.ResumeTiming();
        WriteRTF(*Doc, Stream);
        State.PauseTiming();
        Doc.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_TablesWriteRTF)->Unit(benchmark::kMillisecond);

// The same writing as the first thing of a fresh process, where no font has been looked up yet.
const bool ColdWriteRTFRegistered = BenchCold::RegisterCase("tables-rtf", [] {
    std::shared_ptr<TBenchDocument> Doc = MakeTablesToWrite();
    auto Stream = std::make_shared<TMemoryStream>();
    return std::function<void()>([Doc, Stream] { WriteRTF(*Doc, *Stream); });
});

void BM_TablesWriteRTFCold(benchmark::State& State)
{
    for (auto _ : State)
        BenchCold::Report(State, "tables-rtf");
}
BENCHMARK(BM_TablesWriteRTFCold)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same table in an editor on a shown form, a cell near the top edited in place.
class TBenchTableEditor {
public:
    // Shown with a cell edited (typing), or hidden with no cell edited (grid operations).
    explicit TBenchTableEditor(bool EditingACell = true)
    {
        EnsureBenchApplication("richtext_table_bench");
        RegisterTableItemType();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1240, 840);
        Sheet = new TDVStyle(Form.get());
        Editor = new TDocViewEdit(Form.get());
        Editor->SetParent(Form.get());
        Editor->SetBounds(0, 0, 1210, 800);
        Editor->SetStyle(Sheet);
        TDVEditDVData& Data = *Editor->EditData();
        Data.AddTextItem("Above the table", 0, 0);
        auto Made = std::make_unique<TDVTableItemInfo>(1000, 20, &Data);
        for (int32_t r = 0; r < Made->RowCount(); ++r)
            for (int32_t c = 0; c < Made->ColCount(); ++c) {
                TDVTableCellData& Cell = *Made->GetCell(r, c);
                Cell.Clear();
                Cell.AddTextItem("r" + std::to_string(r) + "c" + std::to_string(c), 0, 0);
            }
        Made->ParaNo = 0;
        std::string Text;
        Made->Inserting(&Data, Text, false);
        Table = Made.get();
        Data.AddItem("", Made.release());
        // Shown, so that repainting is part of what is measured.
        if (EditingACell)
            Form->Show();
        Editor->HandleNeeded();
        Editor->Format();
        if (EditingACell)
            Table->EditCell(1, 5, 3, true, false, true, false, false);
    }

    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TDocViewEdit* Editor = nullptr;
    TDVTableItemInfo* Table = nullptr;
};

// Typing runs in bursts of 10 characters (the cell keeps its width); the burst is taken back outside
// the timing.
void BM_TableTypeInCell(benchmark::State& State)
{
    static TBenchTableEditor* Bench = new TBenchTableEditor;
    TDVTableInplaceEdit* Cell = Bench->Table->InplaceEditor();
    if (!Cell) {
        State.SkipWithError("the cell editor did not open");
        return;
    }
    int32_t Typed = 0;
    for (auto _ : State) {
        Cell->Perform(WM_CHAR, 'x', 0);
        Bench->Editor->Repaint();
        Cell->Repaint();
        if (++Typed == 10) {
            State.PauseTiming();
            for (; Typed > 0; --Typed)
                Cell->Perform(WM_KEYDOWN, VK_BACK, 0);
            State.ResumeTiming();
        }
    }
    for (; Typed > 0; --Typed)
        Cell->Perform(WM_KEYDOWN, VK_BACK, 0);
}
BENCHMARK(BM_TableTypeInCell)->Unit(benchmark::kMillisecond);

// 100 grid operations of one kind (0 rows inserted as copies of a row, 1 columns inserted as copies
// of a column, 2 2 x 2 merges, 3 columns deleted, 4 cells cleared) on the table in an editor: what the
// undo list keeps per operation, measured as what emptying the list gives back, beside the table's
// saved form (what a step would keep if it kept the whole table).
void BM_TableGridUndoMemory(benchmark::State& State)
{
    const int64_t Kind = State.range(0);
    for (auto _ : State) {
        State.PauseTiming();
        auto Bench = std::make_unique<TBenchTableEditor>(false);
        TDVTableItemInfo& Table = *Bench->Table;
        TMemoryStream Saved;
        SaveDVFToStream(*Bench->Editor->EditData(), Saved);
        std::mt19937 Random(7);
        const auto Pick = [&](int32_t High) {
            return std::uniform_int_distribution<int32_t>(0, High)(Random);
        };
        State.ResumeTiming();
        constexpr int Operations = 100;
        for (int i = 0; i < Operations; ++i) {
            const int32_t Row = Pick(Table.RowCount() - 2), Col = Pick(Table.ColCount() - 2);
            switch (Kind) {
            case 0:
                Table.InsertRows(Row, 1, Row);
                break;
            case 1:
                Table.InsertCols(Col, 1, Col);
                break;
            case 2:
                Table.MergeCells(Row, Col, 2, 2, true);
                break;
            case 3:
                // Columns come back first, so that the table keeps its 20.
                Table.InsertCols(Col, 1, -1);
                Table.DeleteCols(Col + 1, 1, true);
                break;
            default:
                Table.ClearCells({{Row, Col}});
            }
        }
        State.PauseTiming();
        const size_t Held = mallinfo2().uordblks;
        Bench->Editor->EditData()->ClearUndo();
        const size_t Freed = Held - mallinfo2().uordblks;
        State.counters["undo_bytes_per_step"] = static_cast<double>(Freed) / Operations;
        State.counters["table_saved_bytes"] = static_cast<double>(Saved.Bytes().size());
        Bench.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_TableGridUndoMemory)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 2 000 x 10 table whose every cell is a numbered paragraph of one list, put into a document and
// taken out again: its 20 000 markers join the document's list in document order and leave it. The
// time grows with the number of markers, not with its square.
void BM_NumberedCellsListed(benchmark::State& State)
{
    EnsureBenchApplication("richtext_table_bench");
    RegisterTableItemType();
    const auto Rows = static_cast<int32_t>(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        TBenchDocument Doc;
        TDVListLevel* Level = Doc.Style->ListStyles()->Add()->Levels()->Add();
        Level->SetListType(dvlstDecimal);
        Level->SetFormatString("%0:s.");
        auto Made = std::make_unique<TDVTableItemInfo>(Rows, 10, &Doc);
        Made->ParaNo = 0;
        for (int32_t r = 0; r < Rows; ++r)
            for (int32_t c = 0; c < 10; ++c) {
                TDVTableCellData& Cell = *Made->GetCell(r, c);
                Cell.Clear();
                Cell.AddItem("", new TDVMarkerItemInfo(&Cell, 0, 0, 0, false));
                Cell.AddTextItem("x", 0, -1);
            }
        Doc.AddTextItem("before", 0, 0);
        State.ResumeTiming();
        Doc.AddItem("", Made.release());
        Doc.DeleteItems(1, 1);
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_NumberedCellsListed)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
