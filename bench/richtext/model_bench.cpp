// The document model at scale: adding 1 000 000 text items of 50 characters in mixed styles,
// exporting them as plain text, clearing them, and renumbering 20 000 list markers of one
// three-level list. Goals (release build, one core): adding under 150 ms, export at least 500 MB/s,
// renumbering under 20 ms, clearing under 50 ms (BM_ClearCold: in a fresh process, its first clear).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchApplication.h"
#include "bench/BenchCold.h"
#include "bench/BenchMemory.h"
#include "platform/ui/Application.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/MarkerItemInfo.h"

namespace {

constexpr int32_t TextItems = 1000000;
constexpr int32_t Markers = 20000;

// A document that is its own root, with a sheet.
class TBenchData : public TCustomDVData {
public:
    explicit TBenchData(TDVStyle* AStyle) : FStyle(AStyle) {}
    ~TBenchData() override { Clear(); }
    TDVStyle* GetDVStyle() override { return FStyle; }

private:
    TDVStyle* FStyle;
};

TDVStyle& Sheet()
{
    static TDVStyle* Style = [] {
        EnsureBenchApplication("model_bench");
        auto* Result = new TDVStyle(nullptr);
        // One list of three decimal levels: "1", "1.1", "1.1.1".
        TDVListInfo* List = Result->ListStyles()->Add();
        for (const char* Format : {"%0:s.", "%0:s.%1:s.", "%0:s.%1:s.%2:s."}) {
            TDVListLevel* Level = List->Levels()->Add();
            Level->SetListType(dvlstDecimal);
            Level->SetFormatString(Format);
        }
        return Result;
    }();
    return *Style;
}

const std::array<std::string, 6>& Texts()
{
    static const std::array<std::string, 6> texts = [] {
        std::array<std::string, 6> result;
        for (size_t i = 0; i < result.size(); ++i)
            for (int c = 0; c < 50; ++c)
                result[i] += static_cast<char>('a' + (c * 7 + static_cast<int>(i)) % 26);
        return result;
    }();
    return texts;
}

// Every tenth item starts a paragraph; the others continue the line.
void AddTextItems(TCustomDVData& Data)
{
    for (int32_t i = 0; i < TextItems; ++i)
        Data.AddTextItem(Texts()[static_cast<size_t>(i % 6)], i % 6, i % 10 == 0 ? 0 : -1);
}

void BM_AddTextItems(benchmark::State& State)
{
    {
        TBenchData WarmUp(&Sheet());
        AddTextItems(WarmUp);
    }
    for (auto _ : State) {
        TBenchData Data(&Sheet());
        AddTextItems(Data);
        benchmark::DoNotOptimize(Data.ItemCount());
        State.PauseTiming();
        Data.Clear();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * TextItems);
}
BENCHMARK(BM_AddTextItems)->Unit(benchmark::kMillisecond);

void BM_ExportPlainText(benchmark::State& State)
{
    TBenchData Data(&Sheet());
    AddTextItems(Data);
    size_t Bytes = Data.GetPlainText("", 80, false, false, false, false).size();
    for (auto _ : State) {
        const std::string Text = Data.GetPlainText("", 80, false, false, false, false);
        Bytes = Text.size();
        benchmark::DoNotOptimize(Text.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
}
BENCHMARK(BM_ExportPlainText)->Unit(benchmark::kMillisecond);

void BM_Clear(benchmark::State& State)
{
    {
        TBenchData WarmUp(&Sheet());
        AddTextItems(WarmUp);
    }
    for (auto _ : State) {
        State.PauseTiming();
        TBenchData Data(&Sheet());
        AddTextItems(Data);
        State.ResumeTiming();
        Data.Clear();
        benchmark::DoNotOptimize(Data.ItemCount());
    }
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);

// Clear of a document of a million items, the first one of a fresh process.
const bool ColdClearRegistered = BenchCold::RegisterCase("clear", [] {
    auto Data = std::make_shared<TBenchData>(&Sheet());
    AddTextItems(*Data);
    return std::function<void()>([Data] { Data->Clear(); });
});

void BM_ClearCold(benchmark::State& State)
{
    for (auto _ : State)
        BenchCold::Report(State, "clear");
    State.counters["goal_ms"] = 50;
}
BENCHMARK(BM_ClearCold)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RenumberMarkers(benchmark::State& State)
{
    TBenchData Data(&Sheet());
    // Levels 0, 1, 2, 2, 1, 2, 2, 0, ...: a list with sublists.
    constexpr std::array<int32_t, 7> Pattern{0, 1, 2, 2, 1, 2, 2};
    for (int32_t i = 0; i < Markers; ++i) {
        Data.AddItem(
            "", new TDVMarkerItemInfo(&Data, 0, Pattern[static_cast<size_t>(i) % Pattern.size()], 1, false));
        Data.AddTextItem("list item", 0, -1);
    }
    TDVMarkerList& List = *Data.GetMarkers(false);
    for (auto _ : State) {
        RenumberMarkers(List, 0, Sheet());
        benchmark::DoNotOptimize(List[List.Count() - 1]->Counter);
    }
    State.SetItemsProcessed(State.iterations() * Markers);
}
BENCHMARK(BM_RenumberMarkers)->Unit(benchmark::kMillisecond);

} // namespace
