// Opening a database of 1 000 fire sections as the main window does it: both tables opened, the
// window's data controls bound to them and the tree built from their records. The sections'
// protocols are empty, 1 KB or 10 KB; only the protocol of the current record is to be read, so
// the goal is that 10 KB protocols cost at most twice the processor time of empty ones.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/DatabaseTables.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "bench/BenchApplication.h"
#include "bench/BenchCold.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/Table.h"

namespace {

constexpr int Sections = 1000;

// A protocol of about Size bytes, written as the editor keeps it: RTF paragraphs of Czech text.
std::string Protocol(size_t Size)
{
    if (Size == 0)
        return {};
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Times New Roman;}}"
        "\\pard\\qc\\b\\fs32 Doklad o za\\'f8azen\\'ed \\'e8innosti\\par\\pard\\b0\\fs24 ";
    while (rtf.size() + 120 < Size)
        rtf += "Provozovna zpracov\\'e1v\\'e1 ho\\'f8lav\\'e9 l\\'e1tky v mno\\'9estv\\'ed, kter\\'e9 "
               "nep\\'f8ekra\\'e8uje limity.\\par\r\n";
    return rtf + "}";
}

class TBench {
public:
    TBench()
    {
        EnsureBenchApplication("database_open_bench");
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        FRoot = pattern;
        setenv("QVX_DATA_HOME", FRoot.c_str(), 1);
        setenv("QVX_CONFIG_HOME", FRoot.c_str(), 1);
        SettleDataFolder();
        std::filesystem::create_directories(DataFolder + "/Temp");
        Form = new TMainForm(nullptr);
        Form->AfterConstruction();
        Form->Show();
    }
    // The window and its tables live to the end of the process: closing them in a static
    // destructor would meet code-page converters already gone. Only the folder goes.
    void RemoveFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FRoot, ignored);
    }

    // The database numbered after its protocols' size, made on first use: the main establishment
    // and its sections.
    int32_t Database(size_t ProtocolSize)
    {
        auto [found, added] =
            FDatabases.try_emplace(ProtocolSize, static_cast<int32_t>(FDatabases.size() + 1));
        if (!added)
            return found->second;
        const int32_t number = found->second;
        OpenEstablishmentTable(*Form->Table1, number);
        OpenSectionTable(*Form->Table2, number);
        Append(Form->Table1, "NazevProv", "Hlavní"_cp1250, -1, 0, "");
        const std::string protocol = Protocol(ProtocolSize);
        for (int s = 0; s < Sections; ++s)
            Append(Form->Table2, "NazevPU", "PÚ "_cp1250 + std::to_string(s + 1), 0, s + 1, protocol);
        Form->Table1->Close();
        Form->Table2->Close();
        return number;
    }

    // What opening a database does with its tables.
    void Open(int32_t Number)
    {
        Form->ClearTree();
        Form->Table1->Close();
        Form->Table2->Close();
        OpenEstablishmentTable(*Form->Table1, Number);
        OpenSectionTable(*Form->Table2, Number);
        Form->BindDataFields();
        Form->BuildTreeFromTables();
    }

    TMainForm* Form = nullptr;

private:
    static void Append(TTable* Table, const char* Field, const std::string& Name, int32_t Parent, int32_t Pos,
                       const std::string& Protocol)
    {
        Table->Append();
        Table->FieldByName(Field)->SetAsString(Name);
        Table->FieldByName("ParentPos")->SetAsInteger(Parent);
        Table->FieldByName("Pos")->SetAsInteger(Pos);
        if (!Protocol.empty())
            Table->FieldByName("Hodnoceni")->SetAsString(Protocol);
        Table->Post();
    }
    std::filesystem::path FRoot;
    std::map<size_t, int32_t> FDatabases;
};

TBench& Bench()
{
    static TBench* bench = [] {
        auto* made = new TBench;
        std::atexit([] { Bench().RemoveFolder(); });
        return made;
    }();
    return *bench;
}

void BM_OpenDatabase(benchmark::State& State)
{
    const int32_t number = Bench().Database(static_cast<size_t>(State.range(0)));
    for (auto _ : State)
        Bench().Open(number);
    if (Bench().Form->TreeEx1->Items()->GetCount() != 1 + Sections)
        State.SkipWithError("wrong node count");
}
BENCHMARK(BM_OpenDatabase)->Arg(0)->Arg(1024)->Arg(10240)->Unit(benchmark::kMillisecond);

bool RegisterColdOpen(const char* Name, size_t ProtocolSize)
{
    return BenchCold::RegisterCase(Name, [ProtocolSize] {
        const int32_t number = Bench().Database(ProtocolSize);
        return std::function<void()>([number] { Bench().Open(number); });
    });
}
const bool ColdEmptyRegistered = RegisterColdOpen("open-empty", 0);
const bool Cold10KRegistered = RegisterColdOpen("open-10k", 10240);

// The same opening as the first thing of a fresh process; goal_ratio is the most the 10 KB
// protocols may cost against empty ones.
void BM_OpenDatabaseCold(benchmark::State& State)
{
    for (auto _ : State) {
        const BenchCold::TFigure empty = BenchCold::Run("open-empty");
        const BenchCold::TFigure full = BenchCold::Run("open-10k");
        if (!empty.Valid || !full.Valid) {
            State.SkipWithError("a cold run failed");
            return;
        }
        State.counters["cold_empty_ms"] = empty.Seconds * 1000.0;
        State.counters["cold_10k_ms"] = full.Seconds * 1000.0;
        State.counters["cold_ratio"] = full.Seconds / empty.Seconds;
    }
    State.counters["goal_ratio"] = 2;
}
BENCHMARK(BM_OpenDatabaseCold)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
