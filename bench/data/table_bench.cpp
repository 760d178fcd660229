// Appends 100 000 records with a memo to an establishment table, then scans them all reading three
// fields. Reports records per second; the goal for the scan is at least a million.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DatabaseTables.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/Table.h"

namespace {

// Used both for filling and for the items reported by the append benchmark.
constexpr int RecordCount = 100000;

// A folder of the benchmark's own, removed when the program ends.
class TBenchFolder {
public:
    TBenchFolder() : FPath((std::filesystem::temp_directory_path() / "qvx-bench-XXXXXX").string())
    {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's own writable
        // buffer; without a folder the benchmark has nowhere to write, so it aborts.
        if (!::mkdtemp(FPath.data()))
            std::abort();
    }
    ~TBenchFolder()
    {
        // The error code keeps a failed removal at exit from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

std::string BenchFolder()
{
    // Made on the first call and removed when the program ends, so both benchmarks share one
    // folder.
    static const TBenchFolder folder;
    return folder.Path();
}

void FillTable(const std::string& FileName)
{
    TTable table(nullptr);
    DefineDatabaseTable(table, FileName, DefineEstablishmentFields);
    table.CreateTable();
    table.Open();
    TField* name = table.FieldByName("NazevProv");
    TField* number = table.FieldByName("CP");
    TField* memo = table.FieldByName("Poznamka");
    TField* pos = table.FieldByName("Pos");
    // A Czech phrase in code page 1250 followed by 200 'x', written as every record's memo.
    const std::string note = "Popis provozovny škola, žluťoučký kůň "_cp1250 + std::string(200, 'x');
    for (int i = 0; i < RecordCount; ++i) {
        table.Append();
        name->SetAsString("Provozovna " + std::to_string(i));
        // The numbers repeat every 1 000 records, while Pos is unique.
        number->SetAsInteger(i % 1000);
        memo->SetAsString(note);
        pos->SetAsInteger(i);
        table.Post();
    }
    table.Close();
}

void AppendWithMemo(benchmark::State& State)
{
    const std::string fileName = BenchFolder() + "/append.db1";
    // Each iteration creates the file again and appends all records; only one iteration is
    // registered.
    for (auto _ : State)
        FillTable(fileName);
    State.SetItemsProcessed(State.iterations() * RecordCount);
}

void ScanThreeFields(benchmark::State& State)
{
    // The scan table is filled once, on first use, before the timed loop.
    static const std::string fileName = [] {
        const std::string name = BenchFolder() + "/scan.db1";
        FillTable(name);
        return name;
    }();
    TTable table(nullptr);
    DefineDatabaseTable(table, fileName, DefineEstablishmentFields);
    table.Open();
    TField* name = table.FieldByName("NazevProv");
    TField* number = table.FieldByName("CP");
    TField* pos = table.FieldByName("Pos");
    for (auto _ : State) {
        int64_t sum = 0;
        size_t length = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            length += name->AsString().size();
            sum += number->AsInteger() + pos->AsInteger();
        }
        // The sum and length of the fields read keep the reads from being optimised away.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(length);
    }
    // For example, 10 iterations over 100 000 records report 1 000 000 items.
    State.SetItemsProcessed(State.iterations() * table.RecordCount());
}

} // namespace

// One append is timed in milliseconds; the scan lets the library pick its iteration count.
BENCHMARK(AppendWithMemo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ScanThreeFields)->Unit(benchmark::kMillisecond);
