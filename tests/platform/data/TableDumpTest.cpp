/*
 * Runs the tabledump executable through the shell on tables the program writes and checks its exit
 * code, standard output and standard error. MakeSubstances builds one two-record table, its
 * extension choosing Paradox or dBase; RunTableDump redirects the tool's streams into files in the
 * test folder and reads them back. Output is checked as a head line with count and format, a field
 * line somewhere, and one line per record at the end; a damaged header and a missing file must
 * both end with exit code 1.
 */
#include <sys/wait.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/data/Table.h"
#include "tests/platform/data/TableFixture.h"

// The tabledump tool prints a table as the program opens it, and refuses a damaged one.

namespace {

struct TToolRun {
    // Stays -1 when the tool did not exit normally.
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

TToolRun RunTableDump(const TTableFolder& Folder, const std::string& Table)
{
    const std::string out = Folder / "out.txt";
    const std::string err = Folder / "err.txt";
    // TABLEDUMP_PATH is a macro giving the tool's path; stdout and stderr go to out.txt and
    // err.txt in the folder, which each run overwrites.
    const std::string command =
        std::string(TABLEDUMP_PATH) + " '" + Table + "' > '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    TToolRun run;
    // WIFEXITED tells a normal exit from termination by a signal, which is reported as -1.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadFileBytes(out);
    run.Err = ReadFileBytes(err);
    return run;
}

void MakeSubstances(const std::string& FileName)
{
    TTable table(nullptr);
    table.SetTableName(FileName);
    table.FieldDefs().Add("NazevLatky", ftString, 40);
    table.FieldDefs().Add("Pocet", ftInteger);
    table.FieldDefs().Add("Hustota", ftFloat);
    table.FieldDefs().Add("Horlava", ftBoolean);
    table.CreateTable();
    table.Open();
    table.Append();
    table.FieldByName("NazevLatky")->SetAsString(Zlutoucky);
    table.FieldByName("Pocet")->SetAsInteger(-12);
    table.FieldByName("Hustota")->SetAsFloat(0.75);
    table.FieldByName("Horlava")->SetAsBoolean(true);
    table.Post();
    // The second record sets only the name, so its other three fields stay empty and must print as
    // null.
    table.Append();
    table.FieldByName("NazevLatky")->SetAsString("Voda");
    table.Post();
    table.Close();
}

} // namespace

TEST(TableDump, PrintsParadoxAndDBaseTablesAlike)
{
    TTableFolder folder;
    struct Case {
        const char* name;
        const char* format;
    };
    // The same rows written as Paradox (.db) and dBase (.dbf) must dump identically apart from the
    // format name.
    for (auto [name, format] :
         std::initializer_list<Case>{{"Latky01.db", "Paradox"}, {"latky.dbf", "dBase"}}) {
        const std::string fileName = folder / name;
        MakeSubstances(fileName);
        const TToolRun run = RunTableDump(folder, fileName);
        EXPECT_EQ(run.ExitCode, 0) << name << ": " << run.Err;
        EXPECT_EQ(run.Err, "") << name;
        const std::string head = std::string("{\"count\":2,\"format\":\"") + format + "\"}\n";
        ASSERT_EQ(run.Out.substr(0, head.size()), head) << name;
        // The record lines list the keys in alphabetical order, with null for the fields left
        // empty.
        const std::string records =
            "{\"record\":{\"Horlava\":true,\"Hustota\":0.75,\"NazevLatky\":\"žluťoučký "
            "kůň\",\"Pocet\":-12}}\n"
            "{\"record\":{\"Horlava\":null,\"Hustota\":null,\"NazevLatky\":\"Voda\",\"Pocet\":null}}\n";
        // Guards the substr below, which would throw on a shorter output.
        ASSERT_GE(run.Out.size(), records.size()) << name;
        EXPECT_EQ(run.Out.substr(run.Out.size() - records.size()), records) << name;
        // The field line may appear anywhere between the head and the records.
        EXPECT_NE(run.Out.find("{\"field\":\"NazevLatky\",\"size\":40,\"type\":\"String\"}\n"),
                  std::string::npos)
            << name << ": " << run.Out;
    }
}

TEST(TableDump, ADamagedTableExitsWithItsError)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    MakeSubstances(fileName);
    std::string bytes = ReadFileBytes(fileName);
    bytes.replace(0x06, 4, LittleEndianBytes(3, 4)); // one record more than the blocks hold
    WriteFileBytes(fileName, bytes);
    const TToolRun run = RunTableDump(folder, fileName);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    // rfind from position 0 only matches at the start, so the error must begin with the tool's
    // prefix and the file name.
    EXPECT_EQ(run.Err.rfind("tabledump: Damaged table file " + fileName, 0), 0u) << run.Err;

    // A file that does not exist fails the same way.
    EXPECT_EQ(RunTableDump(folder, folder / "missing.db").ExitCode, 1);
}
