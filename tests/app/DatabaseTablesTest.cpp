/*
 * Tests how the establishment and section tables of a database work copy are opened, created,
 * rebuilt and closed. The fixture makes the database folders and builds work-copy paths from a
 * database number and a file index. In these tests index 0 is the establishment table, 1 the
 * section table, and 2 and 3 the memo files beside them. Each test writes files directly or fills
 * tables, opens them through OpenEstablishmentTable or OpenSectionTable, and then checks fields,
 * records, set-aside files and the dialogs captured by TDialogAnswers. The two fixture tables are
 * reused by both open functions and must be closed with CloseDatabaseTable before they are opened
 * again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/DatabaseFiles.h"
#include "app/DatabaseTables.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/Table.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/app/DialogAnswers.h"

namespace {

// cp1250 texts for the records.
const std::string SkolaLower = "škola"_cp1250;
const std::string Zlutoucky = "žluťoučký kůň"_cp1250;

// Field values of one record, as text, in field order.
std::vector<std::string> RecordValues(TTable& Table)
{
    std::vector<std::string> values;
    // Every field is read through AsString, so integers, strings and memos can all be compared as
    // text.
    for (int32_t i = 0; i < Table.Fields().Count(); ++i)
        values.push_back(Table.Fields()[i]->AsString());
    return values;
}

// A value for field Index of record Row: Czech text, memos of varied length (some empty, some
// spanning blocks), integers of both signs and empty ones.
std::string ValueFor(TField* Field, int Row)
{
    switch (Field->DataType()) {
    case ftInteger:
        // Row 0 and every seventh row after it leave the integer empty. Otherwise the value falls
        // in -10000..10000. For example, row 1 and field number 3 give (37 + 3) % 20001 - 10000 =
        // -9960.
        return Row % 7 == 0 ? std::string() : std::to_string((Row * 37 + Field->FieldNo()) % 20001 - 10000);
    case ftMemo:
        // Every fifth memo, starting with row 0, is left empty.
        if (Row % 5 == 0)
            return {};
        // The padding repeats one letter (Row * 131) % 1500 times, so its length runs from 0 to
        // 1499. For example, row 3 gets 393 'd' characters.
        return "{\\rtf1 " + Zlutoucky + " " + std::to_string(Row) + "}\r\n" +
               std::string(static_cast<size_t>((Row * 131) % 1500), static_cast<char>('a' + Row % 26));
    default:
        // String fields alternate between the two texts by row parity, and the row number keeps
        // each value distinct.
        return (Row % 2 ? SkolaLower : Zlutoucky) + " " + std::to_string(Row);
    }
}

std::vector<std::vector<std::string>> FillTable(TTable& Table, int Rows)
{
    std::vector<std::vector<std::string>> written;
    for (int row = 0; row < Rows; ++row) {
        Table.Append();
        for (int32_t i = 0; i < Table.Fields().Count(); ++i)
            Table.Fields()[i]->SetAsString(ValueFor(Table.Fields()[i], row));
        Table.Post();
        // The values are read back after Post, so the expected list holds what the table stored
        // rather than what was passed in.
        written.push_back(RecordValues(Table));
    }
    return written;
}

class DatabaseTablesTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base setup must run before MakeDatabaseFolders.
        DataFolderTest::SetUp();
        MakeDatabaseFolders();
    }
    std::string Work(int32_t N, int32_t Index)
    {
        return WorkDatabaseFolder() + "/" + DatabaseFileName(N, Index);
    }
    // The work copy as the database manager leaves a new database: four empty files.
    void MakeEmptyWorkCopy(int32_t N)
    {
        for (int32_t i = 0; i < DatabaseFileCount; ++i)
            WriteBytes(Work(N, i), "");
    }
    static std::vector<std::string> FieldNames(TTable& Table)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Table.Fields().Count(); ++i)
            names.push_back(Table.Fields()[i]->FieldName());
        return names;
    }

    // Both tables have no owner. Each test opens them itself through the functions under test.
    std::unique_ptr<TTable> FTable1 = std::make_unique<TTable>(nullptr);
    std::unique_ptr<TTable> FTable2 = std::make_unique<TTable>(nullptr);
};

TEST_F(DatabaseTablesTest, EmptyFilesBecomeTablesWithTheirFields)
{
    // The work copy is all-empty files, as for a new database.
    MakeEmptyWorkCopy(7);
    OpenEstablishmentTable(*FTable1, 7);
    OpenSectionTable(*FTable2, 7);
    ASSERT_TRUE(FTable1->Active());
    ASSERT_TRUE(FTable2->Active());
    EXPECT_EQ(FTable1->TableName(), Work(7, 0));
    EXPECT_EQ(FTable2->TableName(), Work(7, 1));
    EXPECT_EQ(FieldNames(*FTable1), (std::vector<std::string>{"NazevProv", "Ulice", "CP", "Mesto", "PSC",
                                                              "Poznamka", "ParentPos", "Pos", "PointNode"}));
    EXPECT_EQ(FieldNames(*FTable2),
              (std::vector<std::string>{"NazevPU", "Stav", "Hodnoceni", "Ini", "ParentPos", "Pos",
                                        "ParentProv", "Poznamka", "PointNode"}));
    EXPECT_EQ(FTable1->FieldByName("NazevProv")->Size(), 50);
    EXPECT_EQ(FTable1->FieldByName("Poznamka")->DataType(), ftMemo);
    EXPECT_EQ(FTable2->FieldByName("Ini")->DataType(), ftMemo);
    EXPECT_EQ(FTable2->RecordCount(), 0);
    CloseDatabaseTable(*FTable1);
    CloseDatabaseTable(*FTable2);
    EXPECT_FALSE(FTable1->Active());
    // Closing drops the field definitions, so the next open defines the fields again from scratch.
    EXPECT_EQ(FTable1->FieldDefs().Count(), 0);
    // The memo files were made beside the tables under their exact names.
    EXPECT_GT(ReadBytes(Work(7, 2)).size(), 0u);
    EXPECT_GT(ReadBytes(Work(7, 3)).size(), 0u);
    // Exactly four files remain, so no .old copies were set aside for these all-empty files.
    EXPECT_EQ(FolderNames(WorkDatabaseFolder()).size(), 4u);
}

TEST_F(DatabaseTablesTest, RecordsSurviveClosingWithAPendingEdit)
{
    MakeEmptyWorkCopy(1);
    OpenSectionTable(*FTable2, 1);
    FTable2->Append();
    FTable2->FieldByName("NazevPU")->SetAsString("Sklad školních pomůcek"_cp1250);
    FTable2->FieldByName("Stav")->SetAsInteger(2);
    // The memo value contains CR LF line breaks, which must come back unchanged after reopening.
    FTable2->FieldByName("Ini")->SetAsString("[Strana1]\r\nVyska=12,5\r\n");
    FTable2->FieldByName("PointNode")->SetAsInteger(0);
    // Closing posts the record that is still being appended.
    CloseDatabaseTable(*FTable2);

    // Reopening reads the record back from the files on disk.
    OpenSectionTable(*FTable2, 1);
    ASSERT_EQ(FTable2->RecordCount(), 1);
    EXPECT_EQ(FTable2->FieldByName("NazevPU")->AsString(), "Sklad školních pomůcek"_cp1250);
    EXPECT_EQ(FTable2->FieldByName("Stav")->AsInteger(), 2);
    EXPECT_EQ(FTable2->FieldByName("Ini")->AsString(), "[Strana1]\r\nVyska=12,5\r\n");
}

TEST_F(DatabaseTablesTest, ATableShorterThanARecordIsMadeAfreshWithItsFormerFilesKeptAsideAndSaid)
{
    struct Case {
        const char* what;
        std::string table, memo;
    };
    // An emptied table beside its 2 MB memo file, and a table cut inside its header.
    std::string bigMemo = std::string(2 * 1024 * 1024, 'm');
    // The first case has an empty table beside a large memo. The second has 127 bytes in the table
    // file and an empty memo.
    const std::vector<Case> cases = {{"emptied", "", bigMemo}, {"cut header", std::string(127, '\x03'), ""}};
    int32_t n = 2;
    for (const Case& c : cases) {
        // n is incremented before use, so the cases use databases 3 and 4. The last part of the
        // test reopens database 3.
        ++n;
        MakeEmptyWorkCopy(n);
        WriteBytes(Work(n, 1), c.table);
        WriteBytes(Work(n, 3), c.memo);
        // answers is made before the open so that it collects the one warning shown during this
        // iteration.
        TDialogAnswers answers;
        OpenSectionTable(*FTable2, n);
        EXPECT_TRUE(FTable2->Active()) << c.what;
        EXPECT_EQ(FTable2->RecordCount(), 0) << c.what;
        // The rebuilt table file is not empty again.
        EXPECT_GE(GetTableFileSize(Work(n, 1)), 1) << c.what;
        EXPECT_EQ(ReadBytes(Work(n, 1) + ".old"), c.table) << c.what;
        EXPECT_EQ(ReadBytes(Work(n, 3) + ".old"), c.memo) << c.what;
        // The message names the table and then both kept files, each quoted and separated by a
        // carriage return.
        EXPECT_EQ(answers.Messages,
                  std::vector<std::string>{
                      "Tabulka \""_cp1250 + Work(n, 1) +
                      "\" byla prázdná nebo poškozená, proto byla vytvořena znovu bez záznamů. "
                      "Původní soubory jsou uchovány jako:\r\""_cp1250 +
                      Work(n, 1) + ".old\"\r\"" + Work(n, 3) + ".old\""})
            << c.what;
        EXPECT_EQ(answers.Kinds, std::vector<std::string>{"Upozornění"_cp1250}) << c.what;
        CloseDatabaseTable(*FTable2);
    }

    // Emptied again: the files kept the first time stay as they are.
    TDialogAnswers answers;
    WriteBytes(Work(3, 1), "");
    WriteBytes(Work(3, 3), "second");
    OpenSectionTable(*FTable2, 3);
    EXPECT_EQ(ReadBytes(Work(3, 3) + ".old"), bigMemo);
    // A second rebuild does not overwrite the first .old copy. The new copy goes to .old2.
    EXPECT_EQ(ReadBytes(Work(3, 3) + ".old2"), "second");
    // A fresh answers object is used here, so exactly one warning comes from the second rebuild.
    EXPECT_EQ(answers.Messages.size(), 1u);
}

// An all-empty work copy is turned into tables with no dialog, unlike the rebuild case above.
TEST_F(DatabaseTablesTest, ANewDatabasesEmptyFilesAreMadeTablesWithoutAWord)
{
    MakeEmptyWorkCopy(2);
    TDialogAnswers answers;
    OpenEstablishmentTable(*FTable1, 2);
    OpenSectionTable(*FTable2, 2);
    EXPECT_TRUE(answers.Messages.empty());
    EXPECT_EQ(FolderNames(WorkDatabaseFolder()).size(), 4u);
}

TEST_F(DatabaseTablesTest, AStoredTableWithFurtherFieldsIsReadByName)
{
    {
        TTable old(nullptr);
        old.SetTableType(ttDBase);
        old.SetTableName(Work(3, 0));
        // Three extra string fields come before the establishment fields. After opening, there are
        // 3 + 9 = 12 fields.
        for (const char* name : {"test", "adr", "ul"})
            old.FieldDefs().Add(name, ftString, 20);
        DefineEstablishmentFields(old.FieldDefs());
        old.CreateTable();
        old.Open();
        old.Append();
        old.FieldByName("test")->SetAsString("x");
        old.FieldByName("NazevProv")->SetAsString("Hlavní"_cp1250);
        old.FieldByName("Pos")->SetAsInteger(0);
        old.Post();
        old.Close();
    }
    OpenEstablishmentTable(*FTable1, 3);
    EXPECT_EQ(FTable1->Fields().Count(), 12);
    EXPECT_EQ(FTable1->FieldByName("NazevProv")->AsString(), "Hlavní"_cp1250);
    EXPECT_EQ(FTable1->FieldByName("Pos")->AsInteger(), 0);
}

// The layout must be what any dBase reader expects, not only our own engine.
TEST_F(DatabaseTablesTest, AnIndependentReaderSeesTheFieldLayout)
{
    // The test is skipped when Python's dbfread module cannot be imported.
    if (std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the independent dBase reader (Debian package python3-dbfread) is not installed";
    MakeEmptyWorkCopy(9);
    OpenEstablishmentTable(*FTable1, 9);
    FTable1->Append();
    FTable1->FieldByName("NazevProv")->SetAsString("Kotelna školy"_cp1250);
    FTable1->FieldByName("CP")->SetAsInteger(12);
    FTable1->FieldByName("Poznamka")->SetAsString("Popis\r\nčást"_cp1250);
    FTable1->FieldByName("ParentPos")->SetAsInteger(-1);
    FTable1->Post();
    CloseDatabaseTable(*FTable1);
    // The section table is opened and closed so that its file holds a header for the reader.
    OpenSectionTable(*FTable2, 9);
    CloseDatabaseTable(*FTable2);

    const std::string script = DataFolder + "/read.py";
    // The script prints each field's name, type, length and decimal count, then the chosen columns
    // of every record. With strict decoding, any byte that is not valid cp1250 makes the script
    // fail.
    WriteBytes(
        script,
        "import sys, dbfread\n"
        "for name in sys.argv[1:]:\n"
        "    t = dbfread.DBF(name, encoding='cp1250', char_decode_errors='strict')\n"
        "    for f in t.fields:\n"
        "        print(f.name, f.type, f.length, f.decimal_count)\n"
        "    for r in t:\n"
        "        print(repr(r['NazevProv']), r['CP'], repr(r['Poznamka']), r['ParentPos'], r['PSC'])\n");
    // stderr is merged into the output, so a Python error shows up in the comparison.
    const std::string command = "/usr/bin/python3 " + script + " " + Work(9, 0) + " " + Work(9, 1) + " 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        // The loop reads until fread returns 0, at end of file or on error.
        while (size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, count);
        ::pclose(pipe);
    }
    // Strings appear as C 50, integers as N 11 and memos as M 10. The unset PSC reads as None. The
    // section table has no records, so only its fields are printed.
    EXPECT_EQ(output, "NazevProv C 50 0\n"
                      "Ulice C 50 0\n"
                      "CP N 11 0\n"
                      "Mesto C 50 0\n"
                      "PSC N 11 0\n"
                      "Poznamka M 10 0\n"
                      "ParentPos N 11 0\n"
                      "Pos N 11 0\n"
                      "PointNode N 11 0\n"
                      "'Kotelna školy' 12 'Popis\\r\\nčást' -1 None\n"
                      "NazevPU C 50 0\n"
                      "Stav N 11 0\n"
                      "Hodnoceni M 10 0\n"
                      "Ini M 10 0\n"
                      "ParentPos N 11 0\n"
                      "Pos N 11 0\n"
                      "ParentProv N 11 0\n"
                      "Poznamka M 10 0\n"
                      "PointNode N 11 0\n");
}

TEST_F(DatabaseTablesTest, EstablishmentAndFireSectionTablesRoundTripAThousandRecords)
{
    struct TableCase {
        std::string file;
        void (*define)(TFieldDefs&);
    };
    for (const TableCase& c :
         {TableCase{Work(1, 0), DefineEstablishmentFields}, TableCase{Work(1, 1), DefineSectionFields}}) {
        std::vector<std::vector<std::string>> written;
        {
            TTable table(nullptr);
            DefineDatabaseTable(table, c.file, c.define);
            table.CreateTable();
            table.Open();
            written = FillTable(table, 1000);
            EXPECT_EQ(table.RecordCount(), 1000);
            // Buffers are flushed before Close so the later open reads everything from disk.
            table.FlushBuffers();
            table.Close();
        }
        // A fresh table object is used, so nothing from the writing table is reused.
        TTable table(nullptr);
        DefineDatabaseTable(table, c.file, c.define);
        table.Open();
        ASSERT_EQ(table.RecordCount(), 1000) << c.file;
        size_t row = 0;
        // Records are compared in order, one by one, against what FillTable read back after each
        // Post.
        for (table.First(); !table.Eof(); table.Next(), ++row) {
            ASSERT_LT(row, written.size());
            ASSERT_EQ(RecordValues(table), written[row]) << c.file << " record " << row;
        }
        // This confirms the iteration reached exactly 1000 records, not fewer.
        EXPECT_EQ(row, 1000u);
    }
}

} // namespace
