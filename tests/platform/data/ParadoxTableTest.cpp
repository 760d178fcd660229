/*
 * Checks Paradox tables written and read through TTable against pxlib, which reads the same files
 * on its own. The helpers define a seven-field alpha catalogue, read or append a row in
 * CatalogueFields order, and list every record as pxlib sees it; tests write rows, let the writing
 * TTable go out of scope, then compare what pxlib reads. Other tests cover required fields, exact
 * and case-insensitive Locate, damaged headers, field definitions Paradox cannot hold, numeric and
 * logical round trips with empty values, and whole numbers whose bytes would read back as empty.
 */
#include "platform/data/ParadoxFile.h"

extern "C" {
#include <paradox.h>
}

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/data/Table.h"
#include "tests/platform/data/TableFixture.h"

namespace {

// Row and AppendRow walk this array by index, so its order is the column order of every row
// literal below; AppendRow takes at most seven values, one per entry here.
const char* const CatalogueFields[] = {"NazevLatky", "CAS", "ES", "RVety", "SVety", "Index", "Poznamka"};

// Clears earlier definitions before adding the seven alpha fields, so it can be called again on a
// fresh TTable before reopening an existing file; the true on NazevLatky is what the
// required-field test relies on.
void DefineCatalogue(TTable& Table, const std::string& FileName)
{
    Table.SetTableName(FileName);
    TFieldDefs& defs = Table.FieldDefs();
    defs.Clear();
    defs.Add("NazevLatky", ftString, 255, true);
    defs.Add("CAS", ftString, 20);
    defs.Add("ES", ftString, 20);
    defs.Add("RVety", ftString, 20);
    defs.Add("SVety", ftString, 20);
    defs.Add("Index", ftString, 20);
    defs.Add("Poznamka", ftString, 255);
}

// Reads the current record's fields as strings in CatalogueFields order, so the result compares
// directly with a row literal.
std::vector<std::string> Row(TTable& Table)
{
    std::vector<std::string> values;
    for (const char* name : CatalogueFields)
        values.push_back(Table.FieldByName(name)->AsString());
    return values;
}

// Starts a new record, sets the first Values.size() fields by position and posts it; fields beyond
// the given values stay unset.
void AppendRow(TTable& Table, const std::vector<std::string>& Values)
{
    Table.Append();
    for (size_t i = 0; i < Values.size(); ++i)
        Table.FieldByName(CatalogueFields[i])->SetAsString(Values[i]);
    Table.Post();
}

// Every record as pxlib itself reads the file: an independent check of what was written.
std::vector<std::vector<std::string>> ReadWithPxlib(const std::string& FileName)
{
    std::vector<std::vector<std::string>> rows;
    pxdoc_t* doc = PX_new();
    // On an open failure the document is deleted and an empty list returned, so the comparison
    // that follows fails as well as the recorded failure.
    if (PX_open_file(doc, FileName.c_str()) < 0) {
        PX_delete(doc);
        ADD_FAILURE() << "pxlib cannot open " << FileName;
        return rows;
    }
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        pxval_t** values = PX_retrieve_record(doc, r);
        std::vector<std::string> row;
        for (int i = 0; i < PX_get_num_fields(doc); ++i) {
            // A null field becomes an empty string, so an empty alpha field compares equal to an
            // empty expected value.
            row.push_back(values[i]->isnull
                              ? std::string()
                              : std::string(values[i]->value.str.val, values[i]->value.str.len));
            // Each value, then the record's array, is released through the document's own free
            // function.
            doc->free(doc, values[i]->value.str.val);
            doc->free(doc, values[i]);
        }
        doc->free(doc, values);
        rows.push_back(row);
    }
    PX_close(doc);
    PX_delete(doc);
    return rows;
}

} // namespace

TEST(ParadoxTable, CatalogueRoundTripsItsSevenAlphaFields)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    // The first row fills both 255-character fields to their full size with one repeated byte, the
    // second carries cp1250 text, the third leaves every optional field empty.
    const std::vector<std::vector<std::string>> rows = {
        {std::string(255, '\x9A'), "50-00-0", "200-001-8", "R23/24/25", "S45", "605-001-00-5",
         std::string(255, '\xE8')},
        {Zlutoucky, "7664-93-9", "", "R35", "S26", "016-020-00-8", "poznámka"_cp1250},
        {"Aceton", "", "", "", "", "", ""},
    };
    {
        // This table is destroyed at the end of the inner scope, before pxlib reads the file.
        TTable table(nullptr);
        DefineCatalogue(table, fileName);
        table.CreateTable();
        table.Open();
        for (const auto& row : rows)
            AppendRow(table, row);
    }
    EXPECT_EQ(ReadWithPxlib(fileName), rows);

    // The same definitions are given again before Open, and the rows are read back through TTable.
    TTable table(nullptr);
    DefineCatalogue(table, fileName);
    table.Open();
    ASSERT_EQ(table.RecordCount(), 3);
    // Next runs in the loop's increment, so each row is compared at the current record before
    // moving on.
    for (size_t i = 0; i < rows.size(); ++i, table.Next())
        EXPECT_EQ(Row(table), rows[i]) << i;
    EXPECT_EQ(table.FieldByName("NazevLatky")->Size(), 255);
    EXPECT_EQ(table.FieldByName("CAS")->Size(), 20);

    // Update, delete, append: the order stays, an appended record comes last.
    table.First();
    table.Next();
    table.Edit();
    table.FieldByName("Poznamka")->SetAsString("nová"_cp1250);
    table.Post();
    table.First();
    table.Delete();
    AppendRow(table, {"Benzen", "71-43-2", "200-753-7", "R45", "S53", "601-020-00-8", ""});
    std::vector<std::vector<std::string>> expected = {
        rows[1], rows[2], {"Benzen", "71-43-2", "200-753-7", "R45", "S53", "601-020-00-8", ""}};
    // Index 6 is Poznamka, the field edited above.
    expected[0][6] = "nová"_cp1250;
    // Closing first so every change is in the file when pxlib reads it.
    table.Close();
    EXPECT_EQ(ReadWithPxlib(fileName), expected);
    // The file written from cp1250 text is expected to report code page 1250.
    TParadoxFile file(fileName, true);
    EXPECT_EQ(file.CodePage(), 1250);
}

TEST(ParadoxTable, RequiredNameIsKeptFromTheDefinitionsWhenReopened)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    {
        TTable table(nullptr);
        DefineCatalogue(table, fileName);
        table.CreateTable();
    }
    // The definitions are given again before Open; the required flag on NazevLatky has to come
    // from them.
    TTable table(nullptr);
    DefineCatalogue(table, fileName);
    table.Open();
    // A snapshot before the refused post, to show that it writes nothing.
    const std::string before = ReadFileBytes(fileName);
    table.Append();
    table.FieldByName("CAS")->SetAsString("50-00-0");
    EXPECT_THROW(table.Post(), EDatabaseError);
    // Cancel leaves insert mode after the failed Post, so AppendRow can start a new record.
    table.Cancel();
    EXPECT_EQ(ReadFileBytes(fileName), before);

    // Letter case counts in an exact search.
    AppendRow(table, {"Formaldehyd", "50-00-0", "", "", "", "", ""});
    EXPECT_TRUE(table.Locate("CAS", "50-00-0", {}));
    // An exact search without options fails when only the letter case differs.
    EXPECT_FALSE(table.Locate("NazevLatky", "formaldehyd", {}));
    EXPECT_TRUE(table.Locate("NazevLatky", "formaldehyd", {loCaseInsensitive}));
}

TEST(ParadoxTable, DamagedHeadersRaiseErrorsNamingTheFile)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    {
        TTable table(nullptr);
        DefineCatalogue(table, fileName);
        table.CreateTable();
        table.Open();
        AppendRow(table, {"Aceton", "67-64-1", "", "", "", "", ""});
    }
    // The undamaged file; every case below is derived from it.
    const std::string good = ReadFileBytes(fileName);
    // Overwrites Bytes.size() bytes at At in a copy of good, so the length stays the same.
    auto patched = [&](size_t At, std::string_view Bytes) {
        std::string bytes = good;
        bytes.replace(At, Bytes.size(), Bytes);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case either cuts the file or writes a little-endian value at a header offset; the case
    // name tells which check should refuse it, e.g. 100000 records against the blocks that hold
    // one appended record.
    const std::vector<Case> cases = {
        {"truncated header", good.substr(0, 100)},
        {"truncated blocks", good.substr(0, good.size() - 100)},
        {"record count beyond the blocks", patched(6, LittleEndianBytes(100000, 4))},
        {"header size beyond the file", patched(2, LittleEndianBytes(0xF000, 2))},
        {"no fields", patched(0x21, LittleEndianBytes(0, 2))},
        {"record size not the sum of the fields", patched(0, LittleEndianBytes(100, 2))},
    };
    // Each case rewrites the same file from its own bytes, so the cases don't depend on one
    // another.
    for (const Case& c : cases) {
        WriteFileBytes(fileName, c.bytes);
        TTable table(nullptr);
        table.SetTableName(fileName);
        // Only EDBEngineError is caught; any other exception ends the test with an error.
        try {
            table.Open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const EDBEngineError& error) {
            EXPECT_NE(error.Message().find(fileName), std::string::npos) << c.what << ": " << error.Message();
        }
        // A refused open must leave the damaged bytes untouched.
        EXPECT_EQ(ReadFileBytes(fileName), c.bytes) << c.what;
    }
}

TEST(ParadoxTable, RefusesFieldsItCannotHold)
{
    TTableFolder folder;
    // Alpha fields of 256 or 0 characters, and memo or blob fields of size 0, must each be refused
    // at creation.
    for (auto [type, size] : std::initializer_list<std::pair<TFieldType, int32_t>>{
             {ftString, 256}, {ftString, 0}, {ftMemo, 0}, {ftBlob, 0}}) {
        TTable table(nullptr);
        table.SetTableName(folder / "x.db");
        table.FieldDefs().Add("A", type, size);
        EXPECT_THROW(table.CreateTable(), EDatabaseError) << type << " " << size;
    }
}

TEST(ParadoxTable, NumbersAndLogicalsRoundTripWithTheirSignsAndEmptyValues)
{
    TTableFolder folder;
    const std::string fileName = folder / "Hodnoty.db";
    // The four numeric field names, indexed like Row::Numbers.
    const char* const numbers[] = {"Maly", "Velky", "Cislo", "Cena"};
    // Negative numbers and zero are stored differently from positive ones; all bytes 0 is empty.
    struct Row {
        std::optional<double> Numbers[4];
        std::optional<bool> Flag;
    };
    // std::nullopt means the field is never set, so it should read back as null; the fourth row
    // leaves only Cena empty, the last every field.
    const std::vector<Row> rows = {
        {{-12, -70000, -2.5, -0.01}, false},
        {{0, 0, 0, 0}, true},
        {{32767, 2147483647, 1e300, 12345.67}, std::nullopt},
        {{-32767, -2147483647, -1e-300, std::nullopt}, false},
        {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
    };
    {
        TTable table(nullptr);
        table.SetTableName(fileName);
        table.FieldDefs().Add("Maly", ftSmallint);
        table.FieldDefs().Add("Velky", ftInteger);
        table.FieldDefs().Add("Cislo", ftFloat);
        table.FieldDefs().Add("Cena", ftCurrency);
        table.FieldDefs().Add("Ano", ftBoolean);
        table.CreateTable();
        table.Open();
        for (const Row& row : rows) {
            table.Append();
            // Only fields with a value are set; the others keep the empty value of a new record.
            for (size_t i = 0; i < 4; ++i)
                if (row.Numbers[i])
                    table.FieldByName(numbers[i])->SetAsFloat(*row.Numbers[i]);
            if (row.Flag)
                table.FieldByName("Ano")->SetAsBoolean(*row.Flag);
            table.Post();
        }
    }
    TTable table(nullptr);
    table.SetTableName(fileName);
    table.Open();
    ASSERT_EQ(table.RecordCount(), static_cast<int32_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r, table.Next()) {
        for (size_t i = 0; i < 4; ++i) {
            TField* field = table.FieldByName(numbers[i]);
            // ASSERT stops the test at the first null mismatch, so AsFloat is only read from a
            // field expected to hold a value.
            ASSERT_EQ(field->IsNull(), !rows[r].Numbers[i]) << r << " " << numbers[i];
            if (rows[r].Numbers[i])
                EXPECT_DOUBLE_EQ(field->AsFloat(), *rows[r].Numbers[i]) << r << " " << numbers[i];
        }
        TField* flag = table.FieldByName("Ano");
        ASSERT_EQ(flag->IsNull(), !rows[r].Flag) << r;
        if (rows[r].Flag)
            EXPECT_EQ(flag->AsBoolean(), *rows[r].Flag) << r;
    }
}

// The smallest short and long have the bytes of an empty field: storing them would lose the value.
TEST(ParadoxTable, RefusesWholeNumbersThatWouldReadBackEmpty)
{
    TTableFolder folder;
    const std::string fileName = folder / "Hodnoty.db";
    TTable table(nullptr);
    table.SetTableName(fileName);
    table.FieldDefs().Add("Maly", ftSmallint);
    table.FieldDefs().Add("Velky", ftInteger);
    table.CreateTable();
    table.Open();
    const std::string before = ReadFileBytes(fileName);
    // -32768 and the smallest int32_t, the two values the comment above says share an empty
    // field's bytes.
    for (auto [name, value] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"Maly", -32768}, {"Velky", std::numeric_limits<int32_t>::min()}}) {
        table.Append();
        table.FieldByName(name)->SetAsInteger(value);
        try {
            table.Post();
            ADD_FAILURE() << name << ": posted";
        } catch (const EDatabaseError& error) {
            // The error has to name the field whose value it refuses.
            EXPECT_NE(error.Message().find(name), std::string::npos) << error.Message();
        }
        // Cancel drops the refused record, so the second case starts from an empty table.
        table.Cancel();
        EXPECT_EQ(table.RecordCount(), 0) << name;
        // The file still matches the snapshot, so the refused record was never written.
        EXPECT_EQ(ReadFileBytes(fileName), before) << name;
    }
}
