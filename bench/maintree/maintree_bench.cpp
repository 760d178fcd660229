// The main window's tree of 10 000 nodes (100 establishments, each below the main one, of 99
// sections each) built from its two work tables, and renumbered into them. The goal is under
// 100 ms for each.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DatabaseTables.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "bench/BenchApplication.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/Table.h"
#include "platform/ui/Application.h"

namespace {

// Each of the 100 establishments gets 99 sections, so the tree has 1 + 100 × (1 + 99) = 10 001
// nodes, the count checked after the build benchmark.
constexpr int Establishments = 100;
constexpr int SectionsEach = 99;

// Holds the set-up window and its filled tables for the whole run, behind a temporary data and
// config folder that it removes when destroyed.
class TBench {
public:
    TBench()
    {
        EnsureBenchApplication("maintree_bench");
        // mkdtemp overwrites the XXXXXX in place, so pattern itself becomes the created folder's
        // path; without a folder nothing after could work, hence the abort.
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        FRoot = pattern;
        // Both variables point at the fresh folder before SettleDataFolder runs next.
        setenv("QVX_DATA_HOME", FRoot.c_str(), 1);
        setenv("QVX_CONFIG_HOME", FRoot.c_str(), 1);
        SettleDataFolder();
        std::filesystem::create_directories(DataFolder + "/Temp");
        Form = new TMainForm(nullptr);
        Form->AfterConstruction();
        // With its window, as the program shows it.
        Form->Show();
        OpenEstablishmentTable(*Form->Table1, 1);
        OpenSectionTable(*Form->Table2, 1);
        Form->DatabaseOpen = true;
        // Depth-first positions: each establishment, then its sections.
        int32_t position = 0;
        Append(Form->Table1, "NazevProv", "Hlavní"_cp1250, -1, position++);
        for (int e = 0; e < Establishments; ++e) {
            const int32_t parent = position;
            Append(Form->Table1, "NazevProv", "Provozovna " + std::to_string(e + 1), 0, position++);
            for (int s = 0; s < SectionsEach; ++s)
                Append(Form->Table2, "NazevPU",
                       "PÚ "_cp1250 + std::to_string(e + 1) + "/" + std::to_string(s + 1), parent,
                       position++);
        }
    }
    // The tables are closed while the form that owns them still exists; the error_code overload
    // keeps a failed removal from throwing out of the destructor.
    ~TBench()
    {
        Form->Table1->Close();
        Form->Table2->Close();
        delete Form;
        std::error_code ignored;
        std::filesystem::remove_all(FRoot, ignored);
    }

    TMainForm* Form = nullptr;

private:
    // Appends one record, fills the name field, ParentPos and Pos, and posts it.
    static void Append(TTable* Table, const char* Field, const std::string& Name, int32_t Parent, int32_t Pos)
    {
        Table->Append();
        Table->FieldByName(Field)->SetAsString(Name);
        Table->FieldByName("ParentPos")->SetAsInteger(Parent);
        Table->FieldByName("Pos")->SetAsInteger(Pos);
        Table->Post();
    }
    std::filesystem::path FRoot;
};

TBench& Bench()
{
    // Function-local static, so the set-up runs once, on the first benchmark that asks, and both
    // benchmarks share it.
    static TBench bench;
    return bench;
}

void BM_BuildTreeFromTables(benchmark::State& State)
{
    TMainForm* form = Bench().Form;
    for (auto _ : State) {
        // Clearing first makes each build start from an empty tree; otherwise nodes would pile up
        // and the count check would fail.
        form->ClearTree();
        form->BuildTreeFromTables();
    }
    if (form->TreeEx1->Items()->GetCount() != 1 + Establishments * (1 + SectionsEach))
        State.SkipWithError("wrong node count");
}
BENCHMARK(BM_BuildTreeFromTables)->Unit(benchmark::kMillisecond);

void BM_RenumberTreePositions(benchmark::State& State)
{
    TMainForm* form = Bench().Form;
    // Builds the tree only when it is empty, e.g. when this benchmark runs without the build
    // benchmark before it.
    if (form->TreeIsEmpty())
        form->BuildTreeFromTables();
    for (auto _ : State)
        form->RenumberTreePositions();
}
BENCHMARK(BM_RenumberTreePositions)->Unit(benchmark::kMillisecond);

} // namespace
