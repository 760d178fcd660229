// Streams a generated 2 MB RTF protocol into the rich-edit window's text and out again. The protocol
// looks like the ones the program composes: Czech paragraphs in a few sizes, bold and underlined
// headings, centred and right-aligned lines, empty lines between sections.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/richedit/ProtocolRTF.h"
#include "platform/richedit/RichEditText.h"

namespace {

void EnsureApplication()
{
    static QGuiApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "richedit_bench";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

const std::string& Protocol()
{
    static const std::string rtf = ProtocolRTF(2 * 1024 * 1024);
    return rtf;
}

void StreamIn(benchmark::State& State)
{
    EnsureApplication();
    const std::string& rtf = Protocol();
    for (auto _ : State) {
        TRichEditText text;
        text.SetTextLimit(0x7FFFFFFF);
        if (!text.StreamIn(rtf, SF_RTF))
            State.SkipWithError("the protocol did not read");
        benchmark::DoNotOptimize(text.Length());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(StreamIn)->Unit(benchmark::kMillisecond);

void StreamOut(benchmark::State& State)
{
    EnsureApplication();
    TRichEditText text;
    text.SetTextLimit(0x7FFFFFFF);
    text.StreamIn(Protocol(), SF_RTF);
    for (auto _ : State) {
        const std::string rtf = text.StreamOut(SF_RTF);
        benchmark::DoNotOptimize(rtf.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                            static_cast<int64_t>(Protocol().size()));
}
BENCHMARK(StreamOut)->Unit(benchmark::kMillisecond);

} // namespace
