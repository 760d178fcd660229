// One unshown run of the evaluation wizard, as the main window's update command makes it: the stored
// answers of a section with substance lists on every list page are loaded into the wizard's pages,
// classified (justification into the wizard's memo) and written back. The goal is under 20 ms.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Answers.h"
#include "app/AnswersIni.h"
#include "app/Classification.h"
#include "app/Globals.h"
#include "app/Wizard.h"
#include "app/WizardServices.h"
#include "bench/BenchApplication.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"

namespace {

// Sets up what one wizard run needs, once. It makes a temporary DataFolder, stores the answer
// bytes and installs the classification hook. The destructor removes the hook and the folder.
class TBench {
public:
    TBench()
    {
        EnsureBenchApplication("wizard_bench");
        // mkdtemp replaces the trailing XXXXXX in place, so it gets the string's own buffer. A
        // failure stops the program.
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        FFolder = pattern;
        // The global DataFolder points at the temporary folder, which is where the run's path is
        // built from.
        DataFolder = FFolder;

        TAnswers answers;
        // 40 entries in each of the three lists; the first list alternates between the two units.
        for (int i = 0; i < 40; ++i) {
            answers.ListView1.AddSubstanceAmount("Latka " + std::to_string(i), 10 + i,
                                                 i % 2 ? "Litr" : "Kilo");
            answers.ListView2.AddSubstanceAmount("Plyn " + std::to_string(i), 5 + i, "Litr");
            answers.ListView3.AddSubstanceAmount("Nadoba " + std::to_string(i), 3 + i, "Kilo");
        }
        answers.VAPAno = true;
        answers.VAPSpin = 6000;
        answers.RocniProdukceListBox = {"Latka 1", "Plyn 2"};
        answers.BudovaAno = true;
        answers.BudovaPodlazi = 8;
        answers.BudovaVyska = 30.5;
        answers.MemoNPZ = "Sklad";
        TMemoryStream stream;
        WriteAnswersToStream(stream, answers);
        // Kept as bytes so that each round can read them from a fresh stream.
        FStored = stream.Bytes();
        // The hook runs the classification on the answers and appends each justification line to
        // the strings it is given.
        SetRunClassification([](const TAnswers& Answers, TStrings& Justification) {
            for (const std::string& line : ClassifyActivity(Answers).Justification)
                Justification.Add(line);
        });
    }
    ~TBench()
    {
        // The hook is cleared before the folder goes. The error_code form keeps a failed removal
        // from throwing inside the destructor.
        SetRunClassification(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }
    const std::string& Stored() const { return FStored; }

private:
    std::string FFolder;
    std::string FStored;
};

void BM_UnshownRun(benchmark::State& State)
{
    // Made on the first call, before the timed loop, so setup stays out of the figure.
    static TBench bench;
    for (auto _ : State) {
        TMemoryStream stream(bench.Stored());
        // The global points at this round's stream only during the run and is reset afterwards, so
        // it never outlives the stream.
        WizardAnswersStream = &stream;
        int32_t state = 0;
        RunWizard(DataFolder + "/BackUp.bc", state, false);
        WizardAnswersStream = nullptr;
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_UnshownRun)->Unit(benchmark::kMillisecond);

} // namespace
