// Streams a generated 2 MB RTF protocol into the rich-edit window's text and out again. The protocol
// looks like the ones the program composes: Czech paragraphs in a few sizes, bold and underlined
// headings, centred and right-aligned lines, empty lines between sections.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/richedit/RichEditText.h"

namespace {

constexpr size_t ProtocolSize = 2 * 1024 * 1024;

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
    static const std::string rtf = [] {
        std::string text =
            "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\froman\\fprq2\\fcharset238 "
            "Times New Roman;}}\r\n\\viewkind4\\uc1";
        for (int section = 0; text.size() < ProtocolSize; ++section) {
            text += "\\pard\\qc\\b\\f0\\fs36 Doklad o za\\'f8azen\\'ed \\'e8innosti " +
                    std::to_string(section) + "\\par\r\n\\pard\\fs24\\b0\\par\r\n";
            text += "\\pard\\b\\ul 1) Druh provozovan\\'e9 \\'e8innosti:\\ulnone\\b0\\par\r\n";
            for (int line = 0; line < 8; ++line)
                text += "\\pard Provozovna zpracov\\'e1v\\'e1 ho\\'f8lav\\'e9 l\\'e1tky v mno\\'9estv\\'ed, "
                        "kter\\'e9 "
                        "nep\\'f8ekra\\'e8uje limity podle ustanoven\\'ed \\'a7 4, odst. 2 z\\'e1kona o "
                        "PO.\\par\r\n";
            text += "\\pard\\qr _________________ \\par\r\n\\pard\\qr Podpis statut\\'e1rn\\'edho "
                    "z\\'e1stupce  \\par\r\n";
            text += "\\pard\\par\r\n";
        }
        return text + "}\r\n";
    }();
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
