// Tables nested 16, 32 and 64 deep (a table in the only cell of a table, with a line of text beside
// each), saved as hex and binary DVF and read back. Time and size grow with the depth, not with a
// power of it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchApplication.h"
#include "platform/base/Stream.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/edit/DVTableItemInfo.h"

namespace {

// A document that owns its style sheet. The constructor flag decides whether GetDVFOptions asks
// for binary saving or for the default.
class TBenchDocument : public TCustomDVFormattedData {
public:
    explicit TBenchDocument(bool Binary) : Style(std::make_unique<TDVStyle>(nullptr)), FBinary(Binary) {}
    // Clear runs in the destructor body, before the Style member is destroyed, so the items are
    // removed while the style sheet still exists.
    ~TBenchDocument() override { Clear(); }

    std::unique_ptr<TDVStyle> Style;
    TDVStyle* GetDVStyle() override { return Style.get(); }
    TDVFOptions GetDVFOptions() override { return FBinary ? TDVFOptions{dvfoSaveBinary} : TDVFOptions{}; }

private:
    bool FBinary;
};

// Builds Depth tables nested through cell (0, 0). Each level but the last clears its cell, adds
// the text "level N" and then a new one-cell table. Depth 3 therefore gives an outer table holding
// "level 1" and a table that holds "level 2" plus the innermost table, whose cell is left as
// constructed. The outer table joins the document last.
void AddNestedTables(TBenchDocument& Doc, int32_t Depth)
{
    auto Outer = std::make_unique<TDVTableItemInfo>(1, 1, &Doc);
    TDVTableItemInfo* Current = Outer.get();
    for (int32_t Level = 1; Level < Depth; ++Level) {
        TDVTableCellData* Cell = Current->GetCell(0, 0);
        Cell->Clear();
        Cell->AddTextItem("level " + std::to_string(Level), 0, 0);
        auto Inner = std::make_unique<TDVTableItemInfo>(1, 1, Cell);
        Current = Inner.get();
        Inner->ParaNo = 0;
        // AddItem receives the released pointer, and Current keeps pointing at the inner table for
        // the next level.
        Cell->AddItem("", Inner.release());
    }
    Outer->ParaNo = 0;
    Doc.AddItem("", Outer.release());
}

std::string Saved(TBenchDocument& Doc)
{
    TMemoryStream Stream;
    SaveDVFToStream(Doc, Stream);
    return Stream.Bytes();
}

void BM_NestedTablesSave(benchmark::State& State)
{
    EnsureBenchApplication("nested_tables_bench");
    RegisterTableItemType();
    // Range 0 is the depth and range 1 picks binary (1) or hex (0). The document is built once,
    // outside the loop, so only saving is timed.
    TBenchDocument Doc(State.range(1) != 0);
    AddNestedTables(Doc, static_cast<int32_t>(State.range(0)));
    size_t Bytes = 0;
    for (auto _ : State) {
        TMemoryStream Stream;
        SaveDVFToStream(Doc, Stream);
        Bytes = Stream.Bytes().size();
        benchmark::DoNotOptimize(Bytes);
    }
    State.counters["bytes"] = static_cast<double>(Bytes);
}

void BM_NestedTablesRead(benchmark::State& State)
{
    EnsureBenchApplication("nested_tables_bench");
    RegisterTableItemType();
    TBenchDocument Source(State.range(1) != 0);
    AddNestedTables(Source, static_cast<int32_t>(State.range(0)));
    const std::string Bytes = Saved(Source);
    for (auto _ : State) {
        // A fresh target each iteration, so every load starts from an empty document with the same
        // format flag as the source.
        TBenchDocument Target(State.range(1) != 0);
        TMemoryStream Stream(Bytes);
        TColor Color = clNone;
        if (!LoadDVF(Target, Stream, Color))
            State.SkipWithError("the DVF did not read");
    }
    State.counters["bytes"] = static_cast<double>(Bytes.size());
}

// Depth, binary (1) or hex (0).
BENCHMARK(BM_NestedTablesSave)->ArgsProduct({{16, 32, 64}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NestedTablesRead)->ArgsProduct({{16, 32, 64}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
