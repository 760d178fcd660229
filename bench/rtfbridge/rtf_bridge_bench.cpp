// BM_RowCellTextCold reads the hostile shape "row-cell-text" (a row of one short cell under a row
// definition that grows by one cell a row) into a document as the first thing of a fresh process, at
// 1 MiB and at 4 MiB: the memory the read adds per MiB of input (goal at most 30) and the ratio of
// the two times (linear near 4).
// BM_ReadIntoDocument reads the generated document into an empty document with styles added as
// needed (no formatting) and reports MB/s and the peak memory above the baseline against the goal of
// 8 x the input; BM_ReadIntoDocumentCold does the same read as the first thing of a fresh process
// (the goal there is 40 MB/s). BM_TenTimesTheInput reads a tenth of it and all of it and reports the ratio of
// the fastest times: at most 11 is the goal. Only reading is timed; freeing the document afterwards is not.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <sys/resource.h>

#include "bench/BenchCold.h"
#include "bench/rtf/RTFBenchDocument.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"

namespace {

using namespace RTFBench;

class TBenchData : public TCustomDVData {
public:
    TBenchData()
    {
        FSheet.LoadDefaultTextStyles();
        FSheet.LoadDefaultParaStyles();
    }
    ~TBenchData() override { Clear(); }
    TDVStyle* GetDVStyle() override { return &FSheet; }

private:
    TDVStyle FSheet{nullptr};
};

const char ListTable[] =
    "{\\*\\listtable{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
    "\\li720\\fi-360\\jclisttab\\tx720}"
    "{\\listlevel\\levelnfc23\\leveljc0{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\li1440\\fi-360}"
    "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}\r\n";

// The reader benchmark's document with a list table, every seventh paragraph in a list and the
// tables' middle cells merged.
std::string ExtendedDocument(size_t Size)
{
    std::string Rtf = MakeDocument().Rtf;
    // Whole paragraphs only; the closing brace comes back at the end.
    Rtf.resize(Rtf.rfind("\\par\r\n", std::min(Rtf.size(), Size)) + 6);
    const size_t Header = Rtf.find("}}\r\n", Rtf.find("{\\stylesheet")) + 4;
    Rtf.insert(Header, ListTable);
    std::string Out;
    Out.reserve(Rtf.size() + Rtf.size() / 20);
    const std::string Para = "\\pard\\plain\\f0\\fs20\\li";
    const std::string Merged = "\\clcbpat3\\cellx4000\r\n";
    size_t At = 0, Count = 0;
    while (At < Rtf.size()) {
        const size_t Next = Rtf.find('\\', At);
        if (Next == std::string::npos) {
            Out.append(Rtf, At);
            break;
        }
        Out.append(Rtf, At, Next - At);
        if (Rtf.compare(Next, Para.size(), Para) == 0 && ++Count % 7 == 0) {
            Out += "\\pard\\plain\\ls1\\ilvl" + std::to_string(Count % 2) + "\\f0\\fs20\\li";
            At = Next + Para.size();
        } else if (Rtf.compare(Next, 19, "\\cellx2000\\clcbpat3") == 0) {
            Out += "\\clmgf\\cellx2000\\clmrg\\clcbpat3";
            At = Next + 19;
        } else {
            Out += '\\';
            At = Next + 1;
        }
    }
    Out += "}";
    return Out;
}

int64_t PeakKilobytes()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

// Reads Rtf into Data; the reader's result.
int32_t ReadDocument(std::string_view Rtf, TBenchData& Data)
{
    TDVRTFReaderProperties Reading;
    Reading.TextStyleMode = dvrsAddIfNeeded;
    Reading.ParaStyleMode = dvrsAddIfNeeded;
    TBytesStream Stream(Rtf);
    int32_t ItemNo = 0;
    const int32_t Result = Reading.ReadRTFFromStream(Stream, &Data, ItemNo);
    benchmark::DoNotOptimize(Data.ItemCount());
    return Result;
}

// Reads Rtf into an empty document; the seconds the read took (freeing the document afterwards is
// not counted) and the reader's result.
double TimedRead(std::string_view Rtf, int32_t& Result)
{
    auto Data = std::make_unique<TBenchData>();
    const auto Start = std::chrono::steady_clock::now();
    Result = ReadDocument(Rtf, *Data);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void StartApplication()
{
    static int Argc = 1;
    static char Name[] = "rtf_bridge_bench";
    static char* Argv[] = {Name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication Application(Argc, Argv);
}

struct TFixture {
    TFixture()
    {
        StartApplication();
        Baseline = BenchCold::StatusKilobytes("VmRSS");
        Document = ExtendedDocument(DocumentSize);
    }
    int64_t Baseline = 0;
    std::string Document;
};

const TFixture& Fixture()
{
    static const TFixture Made;
    return Made;
}

void BM_ReadIntoDocument(benchmark::State& State)
{
    const TFixture& F = Fixture();
    int32_t Result = 0;
    for (auto _ : State)
        State.SetIterationTime(TimedRead(F.Document, Result));
    if (Result != 0)
        State.SkipWithError("the read did not return 0");
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                            static_cast<int64_t>(F.Document.size()));
    State.counters["input_MB"] = static_cast<double>(F.Document.size()) / (1024.0 * 1024.0);
    State.counters["peak_MB"] = static_cast<double>(PeakKilobytes() - F.Baseline) / 1024.0;
    State.counters["goal_MB"] = 8.0 * static_cast<double>(F.Document.size()) / (1024.0 * 1024.0);
}

// The same read as the first thing a fresh process does.
const bool ColdReadRegistered = BenchCold::RegisterCase("read", [] {
    const TFixture& F = Fixture();
    auto Data = std::make_shared<TBenchData>();
    return std::function<void()>([&F, Data] { ReadDocument(F.Document, *Data); });
});

void BM_ReadIntoDocumentCold(benchmark::State& State)
{
    for (auto _ : State)
        BenchCold::Report(State, "read", static_cast<double>(Fixture().Document.size()));
    State.counters["goal_MB_per_s"] = 40;
}

// The fastest of Runs reads: on a shared machine the others carry what other work cost.
double SecondsToRead(std::string_view Rtf, int Runs)
{
    double Fastest = 0;
    int32_t Result = 0;
    for (int i = 0; i < Runs; ++i) {
        const double Seconds = TimedRead(Rtf, Result);
        Fastest = i == 0 ? Seconds : std::min(Fastest, Seconds);
    }
    return Fastest;
}

void BM_TenTimesTheInput(benchmark::State& State)
{
    const TFixture& F = Fixture();
    const std::string Tenth = ExtendedDocument(DocumentSize / 10);
    for (auto _ : State)
        State.counters["ratio"] = SecondsToRead(F.Document, 3) / SecondsToRead(Tenth, 10);
    State.counters["goal_ratio"] = 11;
}

// The shape at 1 or 4 MiB, made once.
const std::string& RowCellText(int MiB)
{
    static const THostileShape& Shape =
        *std::find_if(HostileShapes().begin(), HostileShapes().end(), [](const THostileShape& Candidate) {
            return std::string_view(Candidate.Name) == "row-cell-text";
        });
    static const std::string Small = Shape.Make(size_t{1} << 20), Large = Shape.Make(size_t{4} << 20);
    return MiB == 1 ? Small : Large;
}

// The shape read cold at MiB mebibytes; it is made before the step, outside what the step measures.
bool RegisterRowCellTextCase(const char* Name, int MiB)
{
    return BenchCold::RegisterCase(Name, [MiB] {
        StartApplication();
        const std::string* Rtf = &RowCellText(MiB);
        auto Data = std::make_shared<TBenchData>();
        return std::function<void()>([Rtf, Data] { ReadDocument(*Rtf, *Data); });
    });
}

const bool RowCellTextSmallRegistered = RegisterRowCellTextCase("row-cell-text-1MiB", 1);
const bool RowCellTextLargeRegistered = RegisterRowCellTextCase("row-cell-text-4MiB", 4);

void BM_RowCellTextCold(benchmark::State& State)
{
    for (auto _ : State) {
        const BenchCold::TFigure Small = BenchCold::Run("row-cell-text-1MiB");
        const BenchCold::TFigure Large = BenchCold::Run("row-cell-text-4MiB");
        if (!Small.Valid || !Large.Valid) {
            State.SkipWithError("a cold read of row-cell-text failed");
            return;
        }
        const double LargeMiB = static_cast<double>(RowCellText(4).size()) / (1024.0 * 1024.0);
        State.counters["cold_ms"] = Large.Seconds * 1000.0;
        State.counters["cold_MB_per_s"] = LargeMiB / Large.Seconds;
        State.counters["cold_peak_MB"] = Large.PeakMB;
        State.counters["MB_per_input_MB"] = Large.PeakMB / LargeMiB;
        State.counters["goal_MB_per_input_MB"] = 30;
        State.counters["ratio_4_to_1"] = Large.Seconds / Small.Seconds;
    }
}

} // namespace

BENCHMARK(BM_RowCellTextCold)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadIntoDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();
BENCHMARK(BM_ReadIntoDocumentCold)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TenTimesTheInput)->Unit(benchmark::kMillisecond)->Iterations(1);
