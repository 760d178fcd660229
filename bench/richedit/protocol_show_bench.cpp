// A 1 MB protocol shown in the rich edit of a shown window (read in and its first page painted),
// beside the same protocol streamed into a text without a window. Goal: showing costs at most 1.5
// times the windowless stream-in.

#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchApplication.h"
#include "bench/BenchCold.h"
#include "bench/richedit/ProtocolRTF.h"
#include "controls/RichEdit.h"
#include "platform/base/Stream.h"
#include "platform/richedit/RichEditText.h"
#include "platform/ui/Form.h"

namespace {

const std::string& Protocol()
{
    static const std::string rtf = ProtocolRTF(1024 * 1024);
    return rtf;
}

void StreamInWithoutWindow()
{
    TRichEditText text;
    text.SetTextLimit(0x7FFFFFFF);
    if (!text.StreamIn(Protocol(), SF_RTF))
        std::abort();
    benchmark::DoNotOptimize(text.Length());
}

// A window the size of the program's protocol page, shown, with its rich edit.
class TShownEdit {
public:
    TShownEdit()
    {
        EnsureBenchApplication("protocol_show_bench");
        FForm = std::make_unique<TForm>(nullptr);
        FForm->SetBounds(40, 40, 800, 600);
        FEdit = new TExRichEdit(FForm.get());
        FEdit->SetParent(FForm.get());
        FEdit->SetBounds(0, 0, 780, 560);
        FForm->Show();
    }
    void Show(const std::string& RTF)
    {
        TMemoryStream stream(RTF);
        FEdit->Lines()->LoadFromStream(stream);
        FEdit->Widget()->repaint();
    }

private:
    std::unique_ptr<TForm> FForm;
    TExRichEdit* FEdit = nullptr;
};

void BM_StreamInWithoutWindow(benchmark::State& State)
{
    EnsureBenchApplication("protocol_show_bench");
    for (auto _ : State)
        StreamInWithoutWindow();
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                            static_cast<int64_t>(Protocol().size()));
}
BENCHMARK(BM_StreamInWithoutWindow)->Unit(benchmark::kMillisecond);

void BM_ShowInWindow(benchmark::State& State)
{
    TShownEdit edit;
    for (auto _ : State)
        edit.Show(Protocol());
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                            static_cast<int64_t>(Protocol().size()));
}
BENCHMARK(BM_ShowInWindow)->Unit(benchmark::kMillisecond);

const bool ColdStreamRegistered = BenchCold::RegisterCase("stream-in", [] {
    EnsureBenchApplication("protocol_show_bench");
    Protocol();
    return std::function<void()>(StreamInWithoutWindow);
});
const bool ColdShowRegistered = BenchCold::RegisterCase("show", [] {
    auto edit = std::make_shared<TShownEdit>();
    Protocol();
    return std::function<void()>([edit] { edit->Show(Protocol()); });
});

// Both as the first thing of a fresh process; goal_ratio is the most showing may cost against the
// windowless stream-in.
void BM_ShowCold(benchmark::State& State)
{
    for (auto _ : State) {
        const BenchCold::TFigure stream = BenchCold::Run("stream-in");
        const BenchCold::TFigure show = BenchCold::Run("show");
        if (!stream.Valid || !show.Valid) {
            State.SkipWithError("a cold run failed");
            return;
        }
        State.counters["cold_stream_in_ms"] = stream.Seconds * 1000.0;
        State.counters["cold_show_ms"] = show.Seconds * 1000.0;
        State.counters["cold_ratio"] = show.Seconds / stream.Seconds;
    }
    State.counters["goal_ratio"] = 1.5;
}
BENCHMARK(BM_ShowCold)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
