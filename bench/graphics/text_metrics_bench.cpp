// Measuring a long line and fitting it into a column, as formatting does for every paragraph, on the
// Qt backend and on the fixed-metrics backend.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Canvas.h"

// Fontconfig keeps some of its caches unreachable at exit; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

void EnsureApplication()
{
    static QGuiApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "text_metrics_bench";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

// 1 000 characters of Czech text in code page 1250.
std::string Line()
{
    const std::string words = "Příliš žluťoučký kůň úpěl "
                              "ďábelské ódy. "_cp1250;
    std::string line;
    while (line.size() < 1000)
        line += words;
    line.resize(1000);
    return line;
}

void Prepare(TCanvas& canvas)
{
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(10);
}

void BM_ExtentOfLine(benchmark::State& state, bool fixed)
{
    EnsureApplication();
    UseFixedMetrics(fixed);
    TCanvas canvas;
    Prepare(canvas);
    const std::string line = Line();
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas.TextExtent(line));
    UseFixedMetrics(false);
}

void BM_FitLineInto300(benchmark::State& state, bool fixed)
{
    EnsureApplication();
    UseFixedMetrics(fixed);
    TCanvas canvas;
    Prepare(canvas);
    const std::string line = Line();
    std::vector<int32_t> dx;
    int32_t fit = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(canvas.GetTextExtentExPoint(line, 300, &fit, &dx));
        benchmark::DoNotOptimize(fit);
    }
    UseFixedMetrics(false);
}

BENCHMARK_CAPTURE(BM_ExtentOfLine, Qt, false);
BENCHMARK_CAPTURE(BM_ExtentOfLine, Fixed, true);
BENCHMARK_CAPTURE(BM_FitLineInto300, Qt, false);
BENCHMARK_CAPTURE(BM_FitLineInto300, Fixed, true);

} // namespace
