// BM_ReadRTF reads the generated 20 MB word-processor-style document with no-op handlers and reports
// the throughput and the peak memory above what the process used before the document was made, against
// the goal: the input size plus the largest picture plus 16 MB.
// BM_HostileShape reads each hostile shape at 1 MB and at 4 MB and reports both times and their ratio:
// reading is linear when the ratio stays near 4.

#include "bench/rtf/RTFBenchDocument.h"
#include "richtext/rtf/reader/RTFReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace {

using namespace RTFBench;

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
int64_t StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    return -1;
}

// The process's resident high-water mark in kilobytes.
int64_t PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Made once; the baseline is the resident size before it was made.
struct TFixture {
    int64_t Baseline = StatusKilobytes("VmRSS");
    TDocument Document = MakeDocument();
};

// Every handler attached, counting events; the reader's base path is set so that INCLUDEPICTURE
// fields do their work.
int32_t ReadWithAllHandlers(std::string_view Rtf, int64_t& Events)
{
    TBytesStream stream(Rtf);
    TDVRTFReader reader(nullptr);
    reader.BasePath = "/nonexistent";
    reader.OnNewText = [&](TDVRTFReader*, const std::string&, TDVRTFPosition) { ++Events; };
    reader.OnNewUnicodeText = [&](TDVRTFReader*, const std::u16string&, TDVRTFPosition) { ++Events; };
    reader.OnNewPicture = [&](TDVRTFReader*, TDVRTFPicture*, std::unique_ptr<TGraphic>, TDVRTFPosition) {
        ++Events;
    };
    reader.OnTable = [&](TDVRTFReader*, TDVRTFTableEventKind) { ++Events; };
    reader.OnUpdateMarker = [&](TObject*) {};
    reader.OnRequiredPageBreak = [&](TObject*) {};
    reader.OnHeaderFooter = [&](TDVRTFReader*, TDVRTFHeaderFooterType, bool) {};
    const int32_t result = reader.ReadStream(stream);
    benchmark::DoNotOptimize(Events);
    return result;
}

void BM_ReadRTF(benchmark::State& state)
{
    static const TFixture fixture;
    const int64_t baseline = fixture.Baseline;
    const TDocument& document = fixture.Document;
    int32_t result = 0;
    int64_t events = 0;
    for (auto _ : state)
        result = ReadWithAllHandlers(document.Rtf, events);
    const int64_t peak = PeakKilobytes();
    if (result != 0)
        state.SkipWithError("the reader did not return 0");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(document.Rtf.size()));
    state.counters["input_MB"] = static_cast<double>(document.Rtf.size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = static_cast<double>(peak - baseline) / 1024.0;
    state.counters["goal_MB"] =
        static_cast<double>(document.Rtf.size() + document.LargestPicture) / (1024.0 * 1024.0) + 16.0;
    state.counters["events"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}

double SecondsToRead(const std::string& Rtf)
{
    int64_t events = 0;
    const auto start = std::chrono::steady_clock::now();
    ReadWithAllHandlers(Rtf, events);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HostileShape(benchmark::State& state)
{
    const THostileShape& shape = HostileShapes()[static_cast<size_t>(state.range(0))];
    state.SetLabel(shape.Name);
    const std::string small = shape.Make(1 << 20);
    const std::string large = shape.Make(4 << 20);
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : state) {
        smallSeconds += SecondsToRead(small);
        largeSeconds += SecondsToRead(large);
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["ms_1MB"] = smallSeconds / rounds * 1000.0;
    state.counters["ms_4MB"] = largeSeconds / rounds * 1000.0;
    state.counters["ratio"] = largeSeconds / smallSeconds;
}

} // namespace

BENCHMARK(BM_ReadRTF)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HostileShape)
    ->DenseRange(0, static_cast<int64_t>(HostileShapes().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
