/*
 * Tests the dBase table and memo file layer, mostly by writing or reading the file bytes directly
 * and checking them against the table's view of the records. Helpers from the table fixture build
 * raw files (RawDbf, Padded, RightAligned, LittleEndianBytes) and read numbers back out of them
 * (LittleEndian). The tests cover the header and descriptor layout, memo blocks, deleted records,
 * old field types, letter case in memo file names, damaged files and compact copies. The failure
 * tests check that an error names the file involved and that the files stay unchanged.
 */
#include "platform/data/DbfFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/data/DbtFile.h"
#include "platform/data/Table.h"
#include "tests/platform/data/TableFixture.h"

namespace {

// A table with one string, one integer and one memo field, in the given file.
void DefineSmallTable(TTable& Table, const std::string& FileName)
{
    // Defines the fields without creating the file, so callers can either CreateTable or Open an
    // existing file with the same definitions.
    Table.SetTableName(FileName);
    Table.SetTableType(ttDBase);
    // Clears earlier definitions, since some tests define the same table object more than once.
    Table.FieldDefs().Clear();
    Table.FieldDefs().Add("Name", ftString, 20);
    Table.FieldDefs().Add("Count", ftInteger);
    Table.FieldDefs().Add("Note", ftMemo);
}

// Appends and posts one record with all three fields set.
void AppendRow(TTable& Table, const std::string& Name, int32_t Count, const std::string& Note)
{
    Table.Append();
    Table.FieldByName("Name")->SetAsString(Name);
    Table.FieldByName("Count")->SetAsInteger(Count);
    Table.FieldByName("Note")->SetAsString(Note);
    Table.Post();
}

} // namespace

TEST(DbfFile, NewTableHasTheDBase4LayoutWithCodePage1250)
{
    TTableFolder folder;
    TTable table(nullptr);
    DefineSmallTable(table, folder / "Work_a1.db1");
    table.CreateTable();

    const std::string bytes = ReadFileBytes(folder / "Work_a1.db1");
    // A 32-byte header, one 32-byte descriptor for each of the three fields and a terminator byte:
    // 32 + 96 + 1 = 129.
    const uint32_t headerLength = 32 + 3 * 32 + 1;
    // A new table holds no record, only the header and one end-of-file byte after it.
    ASSERT_EQ(bytes.size(), headerLength + 1);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x8B); // dBase IV with memo
    EXPECT_EQ(LittleEndian(bytes, 4, 4), 0u);
    EXPECT_EQ(LittleEndian(bytes, 8, 2), headerLength);
    // A record is a deletion flag byte plus the field widths 20 + 11 + 10, 42 bytes in all.
    EXPECT_EQ(LittleEndian(bytes, 10, 2), 1u + 20 + 11 + 10);
    EXPECT_EQ(static_cast<uint8_t>(bytes[29]), 0xC8);
    struct Descriptor {
        const char* name;
        char type;
        int length;
    };
    const Descriptor expected[] = {{"Name", 'C', 20}, {"Count", 'N', 11}, {"Note", 'M', 10}};
    // Each descriptor holds its name padded with zeros to 11 bytes, the type letter at byte 11,
    // the length at byte 16 and zero decimals at byte 17.
    for (size_t i = 0; i < std::size(expected); ++i) {
        const std::string descriptor = bytes.substr(32 + 32 * i, 32);
        std::string name = expected[i].name;
        name.resize(11, '\0');
        EXPECT_EQ(descriptor.substr(0, 11), name);
        EXPECT_EQ(descriptor[11], expected[i].type);
        EXPECT_EQ(static_cast<uint8_t>(descriptor[16]), expected[i].length);
        EXPECT_EQ(descriptor[17], 0);
    }
    // The header ends with 0x0D, and the file ends with 0x1A right after the header.
    EXPECT_EQ(bytes[headerLength - 1], '\x0D');
    EXPECT_EQ(bytes[headerLength], '\x1A');

    // The memo file: exactly the table's name with ".DBT", a 512-byte header block.
    const std::string memo = ReadFileBytes(folder / "Work_a1.DBT");
    // The memo file has one 512-byte block, with 1 at offset 0 and 512 at offset 20.
    ASSERT_EQ(memo.size(), 512u);
    EXPECT_EQ(LittleEndian(memo, 0, 4), 1u);
    EXPECT_EQ(LittleEndian(memo, 20, 2), 512u);
}

TEST(DbfFile, PostWritesRecordCountAndMemoBeforeItReturns)
{
    TTableFolder folder;
    TTable table(nullptr);
    DefineSmallTable(table, folder / "t.dbf");
    table.CreateTable();
    table.Open();
    // Six characters, the Zlutoucky text, CR LF and 600 x's exceed one 512-byte block, so the memo
    // takes two.
    const std::string note = "Popis " + Zlutoucky + "\r\n" + std::string(600, 'x');
    AppendRow(table, SkolaLower, -5, note);

    // Read while the table is still open: nothing may wait inside the program.
    const std::string bytes = ReadFileBytes(folder / "t.dbf");
    const uint32_t headerLength = LittleEndian(bytes, 8, 2);
    // The file is the header, one 42-byte record and the end byte.
    ASSERT_EQ(bytes.size(), headerLength + 42 + 1);
    EXPECT_EQ(LittleEndian(bytes, 4, 4), 1u);
    // The record is a blank deletion flag, the padded name, -5 right-aligned in 11 and the memo
    // reference 1 right-aligned in 10.
    EXPECT_EQ(bytes.substr(headerLength),
              " " + Padded(SkolaLower, 20) + RightAligned("-5", 11) + RightAligned("1", 10) + "\x1A");

    const std::string memo = ReadFileBytes(folder / "t.DBT");
    // The header block plus two memo blocks; the next free block is therefore 3.
    ASSERT_EQ(memo.size(), 512u * 3);
    EXPECT_EQ(LittleEndian(memo, 0, 4), 3u); // next free block
    EXPECT_EQ(memo.substr(512, 4), std::string("\xFF\xFF\x08\x00", 4));
    // The length at offset 516 counts the 8 bytes before the text, so it is note.size() + 8.
    EXPECT_EQ(LittleEndian(memo, 516, 4), note.size() + 8);
    EXPECT_EQ(memo.substr(520, note.size()), note);

    // A changed memo goes to fresh blocks; the record then points there.
    table.Edit();
    table.FieldByName("Note")->SetAsString("short");
    table.Post();
    // The memo reference sits at 1 + 20 + 11 = 32 bytes into the record; the new memo went to
    // block 3, and the next free block becomes 4.
    EXPECT_EQ(ReadFileBytes(folder / "t.dbf").substr(headerLength + 32, 10), RightAligned("3", 10));
    EXPECT_EQ(LittleEndian(ReadFileBytes(folder / "t.DBT"), 0, 4), 4u);
    table.Close();

    // Reopening reads the memo from block 3, so the new reference was written.
    table.Open();
    EXPECT_EQ(table.FieldByName("Note")->AsString(), "short");
}

TEST(DbfFile, DeletedRecordsAreFlaggedAndSkipped)
{
    TTableFolder folder;
    TTable table(nullptr);
    DefineSmallTable(table, folder / "t.dbf");
    table.CreateTable();
    table.Open();
    for (int i = 1; i <= 3; ++i)
        AppendRow(table, "row" + std::to_string(i), i, "");
    table.First();
    table.Next();
    // Deleting the second record moves to the next one, "row3".
    table.Delete();
    // After the delete the table shows the record that followed.
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "row3");
    table.Close();

    const std::string bytes = ReadFileBytes(folder / "t.dbf");
    const uint32_t headerLength = LittleEndian(bytes, 8, 2);
    EXPECT_EQ(LittleEndian(bytes, 4, 4), 3u);
    // The deleted record stays in the file, and the header still counts 3; its first byte at
    // headerLength + 42, the flag of the second record, is '*'.
    EXPECT_EQ(bytes[headerLength + 42], '*');

    table.Open();
    // After reopening, the count and the walk skip the flagged record.
    EXPECT_EQ(table.RecordCount(), 2);
    std::vector<std::string> names;
    for (table.First(); !table.Eof(); table.Next())
        names.push_back(table.FieldByName("Name")->AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"row1", "row3"}));
}

TEST(DbfFile, ReadsOldTablesWithUnusedFieldsAndOtherNumericTypes)
{
    // An old establishment table: three leading string fields, a float, a binary integer and a date.
    TTableFolder folder;
    // A header written with first byte 0x03 and field types F, I, D and L beside C; each of these
    // fields maps to one type of the table's fields.
    const std::vector<TRawField> fields = {{"test", 'C', 20},      {"adr", 'C', 20},     {"ul", 'C', 20},
                                           {"NAZEVPROV", 'C', 50}, {"CENA", 'F', 10, 2}, {"POCET", 'I', 4},
                                           {"DATUM", 'D', 8},      {"PLATNY", 'L', 1}};
    // The binary integer is the 4-byte little-endian pattern of -7; the date is 8 digits and the
    // logical a single 'T'.
    const std::string record = Padded("t", 20) + Padded("a", 20) + Padded("u", 20) + Padded(SkolaLower, 50) +
                               RightAligned("-12.50", 10) + LittleEndianBytes(static_cast<uint32_t>(-7), 4) +
                               "20240131" + "T";
    WriteFileBytes(folder / "old.db1", RawDbf(0x03, fields, {record}));

    TTable table(nullptr);
    table.SetTableName(folder / "old.db1");
    table.SetTableType(ttDBase);
    table.Open();
    EXPECT_EQ(table.Fields().Count(), 8);
    // Field names are found without regard to case: "NazevProv" finds "NAZEVPROV".
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), SkolaLower);
    EXPECT_EQ(table.FieldByName("CENA")->DataType(), ftFloat);
    EXPECT_DOUBLE_EQ(table.FieldByName("CENA")->AsFloat(), -12.5);
    // The float is formatted as text with a decimal comma and no trailing zero.
    EXPECT_EQ(table.FieldByName("CENA")->AsString(), "-12,5");
    EXPECT_EQ(table.FieldByName("POCET")->DataType(), ftInteger);
    EXPECT_EQ(table.FieldByName("POCET")->AsInteger(), -7);
    EXPECT_EQ(table.FieldByName("DATUM")->AsString(), "20240131");
    EXPECT_TRUE(table.FieldByName("PLATNY")->AsBoolean());

    // Writing the fields it knows keeps the ones it does not use as they were.
    table.Edit();
    table.FieldByName("NazevProv")->SetAsString("Nová"_cp1250);
    table.FieldByName("POCET")->SetAsInteger(1000);
    table.Post();
    table.Close();
    const std::string bytes = ReadFileBytes(folder / "old.db1");
    // The header is 32 + 8·32 + 1 bytes; skipping one more byte, the deletion flag, gives the
    // first record's 60 bytes of the three leading fields, which must be unchanged.
    EXPECT_EQ(bytes.substr(32 + 8 * 32 + 1 + 1, 60), Padded("t", 20) + Padded("a", 20) + Padded("u", 20));
    // The date and logical bytes are found together in the file after the write.
    EXPECT_NE(bytes.find("20240131T"), std::string::npos);
    table.Open();
    EXPECT_EQ(table.FieldByName("POCET")->AsInteger(), 1000);
    EXPECT_DOUBLE_EQ(table.FieldByName("CENA")->AsFloat(), -12.5);
}

TEST(DbfFile, ReadsDBase3MemosAndWritesThemBackInTheirOwnForm)
{
    TTableFolder folder;
    // Its header is written with first byte 0x83, and the records refer to memo blocks 1 and 2.
    const std::string table3 =
        RawDbf(0x83, {{"NAME", 'C', 10}, {"NOTE", 'M', 10}},
               {Padded("a", 10) + RightAligned("1", 10), Padded("b", 10) + RightAligned("2", 10)});
    WriteFileBytes(folder / "old.dbf", table3);
    std::string memo(512, '\0');
    // The memo header gives 3 as the next free block.
    memo.replace(0, 4, LittleEndianBytes(3, 4));
    std::string first = "first " + Zlutoucky + "\x1A\x1A";
    first.resize(512, '\0');
    // Each memo text ends with two 0x1A bytes; the first is padded to a full block so "second"
    // starts at block 2.
    memo += first + "second\x1A\x1A";
    memo.resize(512 * 3, '\0');
    WriteFileBytes(folder / "old.DBT", memo);

    TTable table(nullptr);
    table.SetTableName(folder / "old.dbf");
    table.Open();
    // The read text stops before the 0x1A bytes.
    EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "first " + Zlutoucky);
    table.Next();
    EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "second");
    table.Edit();
    table.FieldByName("NOTE")->SetAsString("third");
    table.Post();
    const std::string after = ReadFileBytes(folder / "old.DBT");
    // The new memo goes to block 3, at offset 512·3, in the same form: the text and two 0x1A
    // bytes.
    EXPECT_EQ(after.substr(512 * 3, 7), "third\x1A\x1A");
    table.Close();
    table.Open();
    table.Last();
    EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "third");
}

TEST(DbfFile, DBase3MemoRefusesTextWithItsEndMarkAndKeepsTheRecord)
{
    TTableFolder folder;
    WriteFileBytes(folder / "old.dbf", RawDbf(0x83, {{"NAME", 'C', 10}, {"NOTE", 'M', 10}},
                                              {Padded("a", 10) + RightAligned("1", 10)}));
    std::string memo(512, '\0');
    // The next free block is 2, after the one memo in block 1.
    memo.replace(0, 4, LittleEndianBytes(2, 4));
    memo += "kept\x1A\x1A";
    memo.resize(512 * 2, '\0');
    WriteFileBytes(folder / "old.DBT", memo);
    const std::string tableBefore = ReadFileBytes(folder / "old.dbf");

    TTable table(nullptr);
    table.SetTableName(folder / "old.dbf");
    table.Open();
    table.Edit();
    // 0x1A in the text would end the memo on reading, so this form of memo cannot store it.
    table.FieldByName("NOTE")->SetAsString("cut\x1Ahere");
    try {
        // The refusal names the memo file and the byte 0x1A.
        table.Post();
        FAIL() << "posted text the memo file cannot hold";
    } catch (const EDBEngineError& error) {
        EXPECT_NE(error.Message().find(folder / "old.DBT"), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("0x1A"), std::string::npos) << error.Message();
    }
    // The failed post leaves the record in edit, so the caller can still cancel or change it.
    EXPECT_EQ(table.State(), dsEdit);
    table.Cancel();
    EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "kept");
    table.Close();
    // Neither file changed: nothing was written before the refusal.
    EXPECT_EQ(ReadFileBytes(folder / "old.DBT"), memo);
    EXPECT_EQ(ReadFileBytes(folder / "old.dbf"), tableBefore);
}

TEST(DbfFile, MemoFileNamedInAnotherLetterCaseIsFound)
{
    TTableFolder folder;
    {
        TTable table(nullptr);
        DefineSmallTable(table, folder / "work_a1.db1");
        table.CreateTable();
        table.Open();
        AppendRow(table, "a", 1, "memo text");
    }
    // The created memo file is renamed so that only a case-insensitive match finds it.
    ASSERT_EQ(std::rename((folder / "work_a1.DBT").c_str(), (folder / "WORK_A1.dbt").c_str()), 0);
    TTable table(nullptr);
    DefineSmallTable(table, folder / "work_a1.db1");
    table.Open();
    EXPECT_EQ(table.FieldByName("Note")->AsString(), "memo text");
    table.Close();

    // The exact name wins over a file that only matches without regard to case.
    std::filesystem::copy_file(folder / "WORK_A1.dbt", folder / "work_a1.DBT");
    table.Open();
    table.Edit();
    table.FieldByName("Note")->SetAsString("changed");
    table.Post();
    table.Close();
    // The file matching only without regard to case keeps its 1024 bytes (header and one block);
    // the exact name got the changed memo.
    EXPECT_EQ(ReadFileBytes(folder / "WORK_A1.dbt").size(), 1024u);
    EXPECT_GT(ReadFileBytes(folder / "work_a1.DBT").size(), 1024u);
}

TEST(DbfFile, MissingMemoFileIsAnErrorNamingIt)
{
    TTableFolder folder;
    {
        TTable table(nullptr);
        DefineSmallTable(table, folder / "t.db1");
        table.CreateTable();
    }
    // A table with a memo field whose memo file is gone.
    std::filesystem::remove(folder / "t.DBT");
    TTable table(nullptr);
    DefineSmallTable(table, folder / "t.db1");
    try {
        table.Open();
        FAIL() << "opened without its memo file";
    } catch (const EDatabaseError& error) {
        // The message must contain the full path of the missing memo file.
        EXPECT_NE(error.Message().find(folder / "t.DBT"), std::string::npos) << error.Message();
    }
    // The failed open leaves the table closed.
    EXPECT_FALSE(table.Active());
}

TEST(DbfFile, ReadOnlyFileOpensReadOnly)
{
    TTableFolder folder;
    TTable table(nullptr);
    DefineSmallTable(table, folder / "t.dbf");
    table.CreateTable();
    table.Open();
    AppendRow(table, "a", 1, "");
    table.Close();
    ::chmod((folder / "t.dbf").c_str(), 0444);
    table.Open();
    EXPECT_FALSE(table.CanModify());
    EXPECT_THROW(table.Edit(), EDatabaseError);
}

// Damaged files: each raises an error naming the file, reads nothing beyond the end (the sanitizers
// watch) and leaves the file as it was.
TEST(DbfFile, DamagedTablesRaiseErrorsNamingTheFile)
{
    // The good file has a 97-byte header (32 + 2·32 + 1), one 21-byte record and the end byte.
    const std::vector<TRawField> fields = {{"NAME", 'C', 10}, {"NOTE", 'M', 10}};
    const std::string good = RawDbf(0x8B, fields, {Padded("a", 10) + RightAligned("1", 10)});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Returns a copy of the good file with the bytes at the given offset overwritten.
    auto patched = [&](size_t At, std::string_view Bytes) {
        std::string bytes = good;
        bytes.replace(At, Bytes.size(), Bytes);
        return bytes;
    };
    // Each case corrupts one piece: offset 4 the record count, 8 the header length, 10 the record
    // length, and 32 + 16 the first field's length byte.
    const std::vector<Case> cases = {
        {"truncated header", good.substr(0, 20)},
        {"two records cut off", patched(4, LittleEndianBytes(2, 4)).substr(0, good.size() - 8)},
        {"empty file", ""},
        {"header length beyond the file", patched(8, LittleEndianBytes(4000, 2))},
        {"header length without fields", patched(8, LittleEndianBytes(40, 2))},
        {"record count larger than the file", patched(4, LittleEndianBytes(1000, 4))},
        {"huge record count", patched(4, LittleEndianBytes(0xFFFFFFFF, 4))},
        {"record length shorter than the fields", patched(10, LittleEndianBytes(5, 2))},
        {"record length 0", patched(10, LittleEndianBytes(0, 2))},
        {"field of length 0", patched(32 + 16, std::string(1, '\0'))},
    };
    // Each case gets its own folder, so a file left behind by one case cannot affect another.
    for (const Case& c : cases) {
        TTableFolder folder;
        WriteFileBytes(folder / "bad.dbf", c.bytes);
        // A valid memo file is written beside the table, so the only damage lies in the table
        // file.
        WriteFileBytes(folder / "bad.DBT", TDbtFile::NewFileBytes("BAD"));
        TTable table(nullptr);
        table.SetTableName(folder / "bad.dbf");
        try {
            table.Open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const EDBEngineError& error) {
            EXPECT_NE(error.Message().find(folder / "bad.dbf"), std::string::npos)
                << c.what << ": " << error.Message();
        }
        EXPECT_FALSE(table.Active()) << c.what;
        // Opening must not repair or change the damaged file.
        EXPECT_EQ(ReadFileBytes(folder / "bad.dbf"), c.bytes) << c.what;
    }
}

TEST(DbfFile, CutOffLastRecordOpensReadOnlyWithTheWholeRecords)
{
    const std::vector<TRawField> fields = {{"NAME", 'C', 10}};
    // The header is 32 + 32 + 1 = 65 bytes, followed by two records of 11 bytes and the end byte,
    // 88 bytes in all.
    const std::string whole = RawDbf(0x03, fields, {Padded("first", 10), Padded("second", 10)});
    // Without its end-of-file byte, with part of the last record and with none of it.
    for (const size_t cut : {size_t{1}, size_t{6}, size_t{12}}) {
        TTableFolder folder;
        // Cutting 1 removes the end byte, 6 the end byte and part of the second record, 12 the end
        // byte and the whole second record.
        const std::string bytes = whole.substr(0, whole.size() - cut);
        WriteFileBytes(folder / "cut.dbf", bytes);
        TTable table(nullptr);
        table.SetTableName(folder / "cut.dbf");
        table.Open();
        // A file without only its end byte is not damaged: both records are read and the table may
        // change.
        if (cut == 1) {
            EXPECT_EQ(table.RecordCount(), 2);
            EXPECT_TRUE(table.CanModify());
            EXPECT_EQ(table.DamageNote(), "");
            continue;
        }
        // Only the whole first record is read; the table opens read-only, and its damage note
        // names the file and contains "(2)".
        EXPECT_EQ(table.RecordCount(), 1) << cut;
        EXPECT_EQ(table.FieldByName("NAME")->AsString(), "first") << cut;
        EXPECT_FALSE(table.CanModify()) << cut;
        EXPECT_THROW(table.Append(), EDatabaseError) << cut;
        EXPECT_NE(table.DamageNote().find(folder / "cut.dbf"), std::string::npos) << table.DamageNote();
        EXPECT_NE(table.DamageNote().find("(2)"), std::string::npos) << table.DamageNote();
        table.Close();
        // Opening and closing the cut file leaves its bytes as they were.
        EXPECT_EQ(ReadFileBytes(folder / "cut.dbf"), bytes) << cut;
    }
}

TEST(DbfFile, DamagedMemosRaiseErrorsAndLeaveTheRestReadable)
{
    const std::vector<TRawField> fields = {{"NAME", 'C', 10}, {"NOTE", 'M', 10}};
    // Block 1 holds a valid memo with a length of 8 + 5, the text "hello".
    std::string memo = TDbtFile::NewFileBytes("BAD");
    std::string block = std::string("\xFF\xFF\x08\x00", 4) + LittleEndianBytes(8 + 5, 4) + "hello";
    block.resize(512, '\0');
    memo += block;
    struct Case {
        const char* what;
        std::string reference;
        std::string memo;
    };
    // Each case gives the first record's memo reference and the memo file; the second record
    // always refers to block 1.
    const std::vector<Case> cases = {
        {"block beyond the end", "         9", memo},
        {"length past the end", "         1",
         memo.substr(0, 512) + block.substr(0, 4) + LittleEndianBytes(5000, 4) + "hello"},
        {"length below its header", "         1",
         memo.substr(0, 512) + block.substr(0, 4) + LittleEndianBytes(3, 4) + "hello"},
        {"no block number", "      abc ", memo},
        // Block 1 holds a valid memo, so these would read "hello" if taken for block 1.
        {"block number with an exponent", "       1e0", memo},
        {"block number with a fraction", "       1.0", memo},
        // A memo of two blocks; block 2 is its middle, not a memo of its own.
        {"block in the middle of a memo", "         2",
         memo.substr(0, 512) + block.substr(0, 4) + LittleEndianBytes(8 + 600, 4) + std::string(600, 'x')},
    };
    for (const Case& c : cases) {
        TTableFolder folder;
        WriteFileBytes(
            folder / "bad.dbf",
            RawDbf(0x8B, fields, {Padded("first", 10) + c.reference, Padded("second", 10) + "         1"}));
        WriteFileBytes(folder / "bad.DBT", c.memo);
        TTable table(nullptr);
        table.SetTableName(folder / "bad.dbf");
        table.Open();
        EXPECT_EQ(table.FieldByName("NAME")->AsString(), "first") << c.what;
        try {
            // Only the damaged memo fails to read; the name field of the same record was read.
            table.FieldByName("NOTE")->AsString();
            ADD_FAILURE() << c.what << ": read";
        } catch (const EDBEngineError& error) {
            EXPECT_NE(error.Message().find("bad."), std::string::npos) << c.what << ": " << error.Message();
        }
        // The table can still move on after the failed memo read.
        table.Next();
        EXPECT_EQ(table.FieldByName("NAME")->AsString(), "second") << c.what;
    }
}

TEST(DbfFile, AMemoFileShorterThanItsHeaderIsRefusedBeforeAnythingIsWritten)
{
    // Every length is below the 512-byte header block, from an empty file to one byte short.
    for (const size_t length : {size_t{0}, size_t{10}, size_t{21}, size_t{100}, size_t{511}}) {
        TTableFolder folder;
        {
            TTable table(nullptr);
            DefineSmallTable(table, folder / "t.db1");
            table.CreateTable();
            table.Open();
            AppendRow(table, "first", 1, "");
        }
        // A header cut short, as a full disk or a careless copy leaves it.
        WriteFileBytes(folder / "t.DBT", TDbtFile::NewFileBytes("T").substr(0, length));
        const std::string tableBefore = ReadFileBytes(folder / "t.db1");
        const std::string memoBefore = ReadFileBytes(folder / "t.DBT");

        TTable table(nullptr);
        DefineSmallTable(table, folder / "t.db1");
        try {
            table.Open();
            table.Edit();
            table.FieldByName("Note")->SetAsString("a memo");
            table.Post();
            ADD_FAILURE() << length << ": written";
        } catch (const EDBEngineError& error) {
            EXPECT_NE(error.Message().find(folder / "t.DBT"), std::string::npos) << error.Message();
            EXPECT_NE(error.Message().find("shorter than its header"), std::string::npos) << error.Message();
        }
        // Close after the refusal writes nothing either.
        table.Close();
        EXPECT_EQ(ReadFileBytes(folder / "t.DBT"), memoBefore) << length;
        EXPECT_EQ(ReadFileBytes(folder / "t.db1"), tableBefore) << length;
    }
}

TEST(DbfFile, ACompactCopyHoldsOnlyTheMemosOfLiveRecords)
{
    TTableFolder folder;
    TTable table(nullptr);
    DefineSmallTable(table, folder / "Work_a1.db1");
    table.CreateTable();
    table.Open();
    AppendRow(table, "a", 1, "first");
    // The second record's memo is long enough to fill two blocks.
    AppendRow(table, "b", 2, std::string(600, 'x') + Zlutoucky); // two blocks
    AppendRow(table, "c", 3, "of a deleted record");
    AppendRow(table, "d", 4, "");
    // Each edit leaves the old memo behind.
    table.First();
    for (const char* note : {"v1", "v2", "v3"}) {
        table.Edit();
        table.FieldByName("Note")->SetAsString(note);
        table.Post();
    }
    // Two moves reach "c", which is then deleted.
    table.Next();
    table.Next();
    table.Delete();
    table.Close();
    const std::string sourceTable = ReadFileBytes(folder / "Work_a1.db1");
    const std::string sourceMemo = ReadFileBytes(folder / "Work_a1.DBT");

    // Writes the copy from the source table and memo file, which must stay unchanged.
    TDbfFile::WriteCompactCopy(folder / "Work_a1.db1", folder / "Work_a1.DBT", folder / "copy.db1",
                               folder / "copy.DBT");
    EXPECT_EQ(ReadFileBytes(folder / "Work_a1.db1"), sourceTable);
    EXPECT_EQ(ReadFileBytes(folder / "Work_a1.DBT"), sourceMemo);
    // The header, "v3" in one block and the long note in two: the next free block is 4.
    const std::string memo = ReadFileBytes(folder / "copy.DBT");
    // The copy holds the header block, v3 in one block and the long note in two, so the next free
    // block is 4.
    EXPECT_EQ(LittleEndian(memo, 0, 4), 4u);
    EXPECT_LE(memo.size(), 4u * 512);
    // The source memo file holds at least header, first, long note (2), c, v1, v2 and v3, more
    // than 6 blocks.
    EXPECT_GT(sourceMemo.size(), 6u * 512);

    // Same records in the same places, the deleted one without its memo.
    const std::string copy = ReadFileBytes(folder / "copy.db1");
    ASSERT_EQ(copy.size(), sourceTable.size());
    const uint32_t header = LittleEndian(copy, 8, 2), recordSize = LittleEndian(copy, 10, 2);
    // The third record, at index 2, is the deleted one.
    const std::string deleted = copy.substr(header + 2 * recordSize, recordSize);
    EXPECT_EQ(deleted[0], '*');
    EXPECT_EQ(deleted.substr(0, 1 + 20 + 11), sourceTable.substr(header + 2 * recordSize, 1 + 20 + 11));
    // Its flag, name and count are kept, but its memo reference is blanked to 10 spaces.
    EXPECT_EQ(deleted.substr(1 + 20 + 11), std::string(10, ' '));
    table.SetTableName(folder / "copy.db1");
    table.Open();
    // The deleted record is skipped, leaving three live ones.
    ASSERT_EQ(table.RecordCount(), 3);
    std::vector<std::string> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back(table.FieldByName("Name")->AsString() + "=" + table.FieldByName("Note")->AsString());
    EXPECT_EQ(rows, (std::vector<std::string>{"a=v3", "b=" + std::string(600, 'x') + Zlutoucky, "d="}));
}

TEST(DbfFile, ACompactCopyOfADamagedMemoFileFails)
{
    TTableFolder folder;
    // The record refers to block 9 of a memo file that has only its header.
    WriteFileBytes(folder / "bad.dbf", RawDbf(0x8B, {{"NAME", 'C', 10}, {"NOTE", 'M', 10}},
                                              {Padded("first", 10) + "         9"}));
    WriteFileBytes(folder / "bad.DBT", TDbtFile::NewFileBytes("BAD"));
    EXPECT_THROW(TDbfFile::WriteCompactCopy(folder / "bad.dbf", folder / "bad.DBT", folder / "copy.dbf",
                                            folder / "copy.DBT"),
                 EDBEngineError);
}

TEST(DbfFile, ReadsTablesFromStreams)
{
    // The reader works on any stream, as the fuzzer feeds it.
    const std::string bytes = RawDbf(0x03, {{"A", 'C', 3}, {"B", 'N', 5}},
                                     {"abc" + RightAligned("42", 5), "xyz    -1"}, {false, true});
    // TDbfFile reads the bytes from a memory stream under the name "memory".
    TDbfFile file(std::make_unique<TMemoryStream>(bytes), "memory", true);
    EXPECT_EQ(file.PhysicalCount(), 2);
    // The physical count includes the deleted record; RecordCount counts only the live one.
    EXPECT_EQ(file.RecordCount(), 1);
    std::string record;
    // Physical indexes run from 0 to PhysicalCount() − 1; 2 and -1 throw.
    EXPECT_TRUE(file.ReadPhysical(1, record));
    EXPECT_THROW(file.ReadPhysical(2, record), EDBEngineError);
    EXPECT_THROW(file.ReadPhysical(-1, record), EDBEngineError);
    // Live record 0 is the first one, whose field B holds "   42".
    file.ReadRecord(0, record);
    int64_t value = 0;
    ASSERT_TRUE(FieldStorage::GetInteger(record.data(), file.Fields()[1], value));
    EXPECT_EQ(value, 42);
}

TEST(DbfFile, CreateRefusesFieldDefinitionsATableCannotHoldAndTouchesNoFile)
{
    const TDbfFieldDef memo{"NOTE", 'M', 10, 0};
    std::vector<TDbfFieldDef> tooLong;
    // 300 text fields of 254 characters make a record far longer than 65535 bytes.
    for (int i = 0; i < 300; ++i)
        tooLong.push_back({"F" + std::to_string(i), 'C', 254, 0});
    struct Case {
        const char* what;
        std::vector<TDbfFieldDef> fields;
    };
    const std::vector<Case> cases = {
        {"no fields", {}},
        {"empty name", {memo, {"", 'C', 10, 0}}},
        {"name of 11 characters", {memo, {"ABCDEFGHIJK", 'C', 10, 0}}},
        {"name starting with a digit", {memo, {"1A", 'C', 10, 0}}},
        {"name with a blank", {memo, {"A B", 'C', 10, 0}}},
        {"name with a NUL", {memo, {std::string("A\0B", 3), 'C', 10, 0}}},
        {"name repeated in another case", {memo, {"Name", 'C', 10, 0}, {"NAME", 'N', 5, 0}}},
        {"text of length 0", {memo, {"A", 'C', 0, 0}}},
        {"text longer than 254", {memo, {"A", 'C', 255, 0}}},
        {"negative length", {memo, {"A", 'C', -1, 0}}},
        {"text with decimals", {memo, {"A", 'C', 10, 2}}},
        {"number longer than 20", {memo, {"A", 'N', 21, 0}}},
        {"decimals leaving no room for the point", {memo, {"A", 'N', 5, 4}}},
        {"negative decimals", {memo, {"A", 'F', 5, -1}}},
        {"binary integer of 2 bytes", {memo, {"A", 'I', 2, 0}}},
        {"logical of 2", {memo, {"A", 'L', 2, 0}}},
        {"memo of 4", {{"A", 'M', 4, 0}}},
        {"unknown type", {memo, {"A", 'X', 5, 0}}},
        {"record longer than 65535", tooLong},
    };
    // Each case starts from a file that already holds "old table", which a refused create must
    // leave as it is.
    for (const Case& c : cases) {
        TTableFolder folder;
        WriteFileBytes(folder / "t.dbf", "old table");
        try {
            TDbfFile::Create(folder / "t.dbf", c.fields);
            ADD_FAILURE() << c.what << ": created";
        } catch (const EDBEngineError& error) {
            EXPECT_FALSE(error.Message().empty()) << c.what;
        }
        EXPECT_EQ(ReadFileBytes(folder / "t.dbf"), "old table") << c.what;
        // No memo file is created for a refused definition.
        EXPECT_FALSE(std::filesystem::exists(folder / "t.DBT")) << c.what;
    }
}

TEST(DbfFile, CreateAcceptsEveryTypeAtItsLimits)
{
    TTableFolder folder;
    // Every type at its largest accepted length: 254-character text, a 20-digit number with 18
    // decimals, and a 10-character name.
    TDbfFile::Create(folder / "t.dbf", {{"A", 'C', 254, 0},
                                        {"B_2", 'N', 20, 18},
                                        {"C", 'F', 10, 2},
                                        {"D", 'I', 4, 0},
                                        {"E", 'L', 1, 0},
                                        {"F", 'M', 10, 0},
                                        {"ABCDEFGHIJ", 'B', 10, 0}});
    const auto file = TDbfFile::Open(folder / "t.dbf", false);
    ASSERT_EQ(file->Fields().size(), 7u);
    // A deletion flag byte plus the widths of all seven fields: 1 + 254 + 20 + 10 + 4 + 1 + 10 +
    // 10 = 310.
    EXPECT_EQ(file->RecordSize(), 1 + 254 + 20 + 10 + 4 + 1 + 10 + 10);
    EXPECT_EQ(file->Fields()[1].Decimals, 18);
    EXPECT_EQ(file->Fields()[6].Name, "ABCDEFGHIJ");
}
