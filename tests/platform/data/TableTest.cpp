/*
 * Exercises TTable as a dataset over files in a temporary folder: navigation, edit, insert, cancel
 * and delete, Locate with exact, partial and case-insensitive keys, field conversions and their
 * error texts, memo streams, and the choice of table format. Most tests build the small dBase
 * table through DefineSmallTable and OpenNewSmallTable, append records and read them back,
 * sometimes after Close and Open or through a second reader. Error texts are compared word for
 * word, and several tests snapshot the files to show a refused operation writes nothing.
 */
#include "platform/data/Table.h"

#include <gtest/gtest.h>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "tests/platform/data/TableFixture.h"

namespace {

// A small dBase table of its own: two texts, a number, a memo and a position.
void DefineSmallTable(TTable& Table, const std::string& FileName)
{
    Table.SetTableName(FileName);
    // Forcing dBase makes a .db1 name, which the extension alone makes Paradox, still give a dBase
    // table.
    Table.SetTableType(ttDBase);
    TFieldDefs& defs = Table.FieldDefs();
    // Clear lets a second TTable define the same fields again before opening the same file.
    defs.Clear();
    defs.Add("NazevProv", ftString, 50);
    defs.Add("Ulice", ftString, 50);
    defs.Add("CP", ftInteger);
    defs.Add("Poznamka", ftMemo);
    defs.Add("Pos", ftInteger);
}

// The small table made afresh on FileName and opened.
void OpenNewSmallTable(TTable& Table, const std::string& FileName)
{
    DefineSmallTable(Table, FileName);
    Table.CreateTable();
    Table.Open();
}

} // namespace

TEST(Table, LocateFindsExactAndCaseInsensitiveMatches)
{
    TTableFolder folder;
    TTable table(nullptr);
    OpenNewSmallTable(table, folder / "Work_a1.db1");
    for (const std::string& name : {std::string("Sklad"), SkolaLower, std::string("Dílna"_cp1250)}) {
        table.Append();
        table.FieldByName("NazevProv")->SetAsString(name);
        // RecordCount is read before Post, so the three records get Pos 0, 1 and 2; Pos 1 is the
        // second, škola.
        table.FieldByName("Pos")->SetAsInteger(table.RecordCount());
        table.Post();
    }
    struct Case {
        std::string key;
        TLocateOptions options;
        int32_t recNo; // 0: not found
    };
    // recNo 0 means not found. Without loPartialKey the whole value must match, so ŠKO fails even
    // case-insensitively; a partial key longer than the value, Sklady, fails; an empty key matches
    // no nonempty name.
    const std::vector<Case> cases = {
        {SkolaLower, {}, 2},
        {SkolaUpper, {}, 0},
        {SkolaUpper, {loCaseInsensitive}, 2},
        {"SKLAD", {loCaseInsensitive}, 1},
        {"ško"_cp1250, {loPartialKey}, 2},
        {"ŠKO"_cp1250, {loCaseInsensitive, loPartialKey}, 2},
        {"ŠKO"_cp1250, {loCaseInsensitive}, 0},
        {"Sklady", {loPartialKey}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        // Each search starts at the last record, so a miss must leave RecNo at 3.
        table.Last();
        const bool found = table.Locate("NazevProv", c.key, c.options);
        EXPECT_EQ(found, c.recNo != 0) << c.key;
        EXPECT_EQ(table.RecNo(), c.recNo != 0 ? c.recNo : 3)
            << c.key << ": a failed search keeps the position";
    }
    // Integer fields compare as numbers.
    EXPECT_TRUE(table.Locate("Pos", "1", {}));
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), SkolaLower);
    // x matches no integer value and raises nothing; Locate just returns false.
    EXPECT_FALSE(table.Locate("Pos", "x", {}));
    // CP is never set, so the first record matches an empty key.
    EXPECT_TRUE(table.Locate("CP", "", {})); // empty matches empty
    EXPECT_EQ(table.RecNo(), 1);
}

TEST(Table, LongStringsAreCutBeforeTheyAreStoredAndCompared)
{
    TTableFolder folder;
    TTable table(nullptr);
    OpenNewSmallTable(table, folder / "t.db1");
    // 45 + 5 + 6 bytes, škola being five cp1250 bytes; the field holds 50, so the cut value ends
    // with škola.
    const std::string longName = std::string(45, 'a') + SkolaLower + "123456"; // 56 characters
    table.Append();
    table.FieldByName("NazevProv")->SetAsString(longName);
    // The cut happens as the value is set, before Post.
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), longName.substr(0, 50));
    table.FieldByName("Ulice")->SetAsString("  trailing blanks go   ");
    // Trailing blanks are dropped, leading ones kept.
    EXPECT_EQ(table.FieldByName("Ulice")->AsString(), "  trailing blanks go");
    table.Post();
    table.Close();
    table.Open();
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), longName.substr(0, 50));
    // An empty record moves the position to record 2, so the Locate that follows has to move back
    // to 1.
    table.Append();
    table.Post();
    // The 56-character key is cut the same way before comparing, so it matches the stored 50.
    EXPECT_TRUE(table.Locate("NazevProv", longName, {}));
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_TRUE(table.Locate("Ulice", "  trailing blanks go   ", {}));
}

TEST(Table, RequiredFieldLeftEmptyRaisesAndWritesNothing)
{
    TTableFolder folder;
    TTable table(nullptr);
    // The .dbf name gives dBase; its memo lives in t.DBT beside it.
    table.SetTableName(folder / "t.dbf");
    table.FieldDefs().Add("Name", ftString, 20, true);
    table.FieldDefs().Add("Note", ftMemo);
    table.CreateTable();
    table.Open();
    const std::string before = ReadFileBytes(folder / "t.dbf");
    const std::string memoBefore = ReadFileBytes(folder / "t.DBT");
    table.Append();
    table.FieldByName("Note")->SetAsString("memo");
    try {
        table.Post();
        FAIL() << "posted without the required value";
    } catch (const EDatabaseError& error) {
        // This message carries no component prefix, unlike the dataset errors in
        // ErrorsUseTheClassLibraryTexts.
        EXPECT_EQ(error.Message(), "Field 'Name' must have a value");
    }
    // The record stays in insert mode, so the missing value can be given and Post tried again.
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(ReadFileBytes(folder / "t.dbf"), before);
    EXPECT_EQ(ReadFileBytes(folder / "t.DBT"), memoBefore);
    table.FieldByName("Name")->SetAsString("x");
    table.Post();
    EXPECT_EQ(table.RecordCount(), 1);
}

TEST(Table, EmptyIntegerReadsAsEmptyTextAndZero)
{
    TTableFolder folder;
    TTable table(nullptr);
    OpenNewSmallTable(table, folder / "t.db1");
    table.Append();
    table.Post();
    TField* cp = table.FieldByName("CP");
    EXPECT_TRUE(cp->IsNull());
    EXPECT_EQ(cp->AsString(), "");
    // A null integer reads as empty text but as 0, so AsInteger alone cannot tell null from zero.
    EXPECT_EQ(cp->AsInteger(), 0);
    table.Edit();
    cp->SetAsInteger(0);
    // Setting 0 makes the field non-null even though AsInteger reads the same as before.
    EXPECT_FALSE(cp->IsNull());
    EXPECT_EQ(cp->AsString(), "0");
    cp->Clear();
    EXPECT_TRUE(cp->IsNull());
}

TEST(Table, NavigatesWithBofEofAndRecordNumbers)
{
    TTableFolder folder;
    TTable table(nullptr);
    OpenNewSmallTable(table, folder / "t.db1");
    // On an empty table both Bof and Eof hold, RecNo is 0 and fields read empty.
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), "");
    for (int i = 1; i <= 4; ++i) {
        table.Append();
        table.FieldByName("Pos")->SetAsInteger(i);
        table.Post();
    }
    table.First();
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    // MoveBy returns how far it actually moved: 2 from record 1 reaches record 3; 5 from there
    // moves only 1, to record 4, and sets Eof.
    EXPECT_EQ(table.MoveBy(2), 2);
    EXPECT_EQ(table.FieldByName("Pos")->AsInteger(), 3);
    EXPECT_EQ(table.MoveBy(5), 1);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 4);
    // Next at the end stays on record 4.
    table.Next();
    EXPECT_EQ(table.RecNo(), 4);
    table.Prior();
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), 3);
    // From record 3, -10 moves only 2, to record 1, and sets Bof.
    EXPECT_EQ(table.MoveBy(-10), -2);
    EXPECT_TRUE(table.Bof());
    table.Last();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.FieldByName("Pos")->AsInteger(), 4);
    // Record numbers start at 1, matching Pos.
    table.SetRecNo(2);
    EXPECT_EQ(table.FieldByName("Pos")->AsInteger(), 2);
}

TEST(Table, EditCancelInsertAndDelete)
{
    TTableFolder folder;
    TTable table(nullptr);
    OpenNewSmallTable(table, folder / "t.db1");
    // Edit on an empty table inserts.
    table.Edit();
    EXPECT_EQ(table.State(), dsInsert);
    table.FieldByName("NazevProv")->SetAsString("one");
    table.Post();
    table.Append();
    table.FieldByName("NazevProv")->SetAsString("two");
    table.Post();

    table.First();
    table.Edit();
    table.FieldByName("NazevProv")->SetAsString("changed");
    table.FieldByName("Poznamka")->SetAsString("memo");
    table.Cancel();
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), "one");
    EXPECT_EQ(table.FieldByName("Poznamka")->AsString(), "");

    table.Insert();
    // Insert on the first record of this dBase table gets RecNo 3, one past the two stored
    // records.
    EXPECT_EQ(table.RecNo(), 3);
    table.FieldByName("NazevProv")->SetAsString("dropped");
    // Cancel drops the inserted record and returns to the record that was current, "one".
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), "one");

    // Moving away from a modified record posts it; an unmodified edit is just left.
    table.Edit();
    table.FieldByName("NazevProv")->SetAsString("posted by scrolling");
    // Next posts the modified record and leaves the table in browse state.
    table.Next();
    EXPECT_EQ(table.State(), dsBrowse);
    table.First();
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), "posted by scrolling");

    table.Last();
    // Deleting the last record moves to the remaining one.
    table.Delete();
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("NazevProv")->AsString(), "posted by scrolling");
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    // Delete on an empty table raises.
    EXPECT_THROW(table.Delete(), EDatabaseError);
}

TEST(Table, ErrorsUseTheClassLibraryTexts)
{
    TTableFolder folder;
    TTable table(nullptr);
    // The component name prefixes dataset messages as "Table1: ".
    table.SetName("Table1");
    DefineSmallTable(table, folder / "t.db1");
    // Navigating a table that is not open raises.
    EXPECT_THROW(table.First(), EDatabaseError);
    table.CreateTable();
    table.Open();
    // Returns the message of any Exception thrown by Action, or "no error".
    auto message = [](auto&& Action) {
        try {
            Action();
        } catch (const Exception& error) {
            return error.Message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { table.FieldByName("Nazev"); }), "Table1: Field 'Nazev' not found");
    EXPECT_EQ(message([&] { table.FieldByName("NazevProv")->SetAsString("x"); }),
              "Table1: Dataset not in edit or insert mode");
    EXPECT_EQ(message([&] { table.Post(); }), "Table1: Dataset not in edit or insert mode");
    EXPECT_EQ(message([&] { table.SetTableName("x"); }),
              "Table1: Cannot perform this operation on an open dataset");
    table.Append();
    // Field conversion messages carry no component prefix.
    EXPECT_EQ(message([&] { table.FieldByName("CP")->SetAsString("12a"); }),
              "'12a' is not a valid integer value");
    EXPECT_EQ(message([&] { table.FieldByName("CP")->AsBoolean(); }),
              "Cannot access field 'CP' as type Boolean");
    table.Cancel();
    table.Close();

    table.SetReadOnly(true);
    table.Open();
    // The read-only table still opens; only modifying it raises.
    EXPECT_EQ(message([&] { table.Append(); }), "Table1: Cannot modify a read-only dataset");
}

TEST(Table, FieldKindsConvertAsTheClassLibraryDoes)
{
    TTableFolder folder;
    TTable table(nullptr);
    table.SetTableName(folder / "kinds.dbf");
    table.FieldDefs().Add("S", ftString, 10);
    table.FieldDefs().Add("I", ftInteger);
    table.FieldDefs().Add("F", ftFloat);
    table.FieldDefs().Add("B", ftBoolean);
    table.FieldDefs().Add("SM", ftSmallint);
    table.CreateTable();
    table.Open();
    table.Append();
    struct Case {
        const char* field;
        const char* input;
        const char* text;
        double number;
    };
    // Each input is set as text, then read back as text and as a number; floats use a decimal
    // comma. -2147483648 and SM -32768 are accepted in this dBase table, while the Paradox test
    // refuses both.
    const std::vector<Case> cases = {
        {"S", "42", "42", 42},
        {"I", "-2147483648", "-2147483648", -2147483648.0},
        {"I", "17", "17", 17},
        {"F", "2,5", "2,5", 2.5},
        {"F", "-0,0001", "-0,0001", -0.0001},
        {"F", "1234567890", "1234567890", 1234567890},
        {"SM", "-32768", "-32768", -32768},
    };
    for (const Case& c : cases) {
        TField* field = table.FieldByName(c.field);
        field->SetAsString(c.input);
        EXPECT_EQ(field->AsString(), c.text) << c.field << " " << c.input;
        EXPECT_DOUBLE_EQ(field->AsFloat(), c.number) << c.field << " " << c.input;
    }
    TField* flag = table.FieldByName("B");
    // Booleans accept True and False in any case and the single letters t and f, and read back as
    // True or False.
    for (auto [input, value] : std::initializer_list<std::pair<const char*, bool>>{
             {"True", true}, {"f", false}, {"t", true}, {"FALSE", false}}) {
        flag->SetAsString(input);
        EXPECT_EQ(flag->AsBoolean(), value) << input;
        EXPECT_EQ(flag->AsString(), value ? "True" : "False");
    }
    // yes is not among the accepted spellings.
    EXPECT_THROW(flag->SetAsString("yes"), EDatabaseError);
    // The point is not the decimal separator here, so "2.5" fails conversion.
    EXPECT_THROW(table.FieldByName("F")->SetAsString("2.5"), EConvertError);
    EXPECT_THROW(table.FieldByName("SM")->SetAsInteger(1000000), EDatabaseError); // six digits in the file
    // 1e30 is too large for the float field and is refused.
    EXPECT_THROW(table.FieldByName("F")->SetAsFloat(1e30), EDatabaseError);
    table.FieldByName("I")->SetAsFloat(2.5); // halves to even
    EXPECT_EQ(table.FieldByName("I")->AsInteger(), 2);
    table.Post();
    table.Close();
    table.Open();
    // After reopening, each field holds the last value set: I 2, F 1234567890, B FALSE.
    EXPECT_EQ(table.FieldByName("I")->AsInteger(), 2);
    EXPECT_DOUBLE_EQ(table.FieldByName("F")->AsFloat(), 1234567890);
    EXPECT_FALSE(table.FieldByName("B")->AsBoolean());
    // A minus sign is valid for integers, a comma only for floats.
    EXPECT_TRUE(table.FieldByName("I")->IsValidChar('-'));
    EXPECT_FALSE(table.FieldByName("I")->IsValidChar(','));
    EXPECT_TRUE(table.FieldByName("F")->IsValidChar(','));
}

TEST(Table, MemoFieldsLoadAndSaveStreamsAndStrings)
{
    TTableFolder folder;
    TTable table(nullptr);
    table.SetTableName(folder / "t.dbf");
    table.FieldDefs().Add("Hodnoceni", ftMemo);
    table.FieldDefs().Add("Ini", ftMemo);
    table.CreateTable();
    table.Open();
    table.Append();
    auto* memo = dynamic_cast<TBlobField*>(table.FieldByName("Hodnoceni"));
    ASSERT_NE(memo, nullptr);
    // An empty memo displays as (Memo), one with content as (MEMO).
    EXPECT_EQ(memo->DisplayText(), "(Memo)");
    TMemoryStream source(std::string("{\\rtf1 ") + Zlutoucky + "}");
    source.SetPosition(5);
    memo->LoadFromStream(source); // the whole stream, whatever its position
    EXPECT_EQ(memo->AsString(), std::string("{\\rtf1 ") + Zlutoucky + "}");
    EXPECT_EQ(memo->DisplayText(), "(MEMO)");

    TStringList lines;
    lines.Add("[Answers]");
    lines.Add("Q1=" + SkolaLower);
    auto* ini = dynamic_cast<TBlobField*>(table.FieldByName("Ini"));
    // Assign joins the lines with CRLF after each line, including the last.
    ini->Assign(lines);
    table.Post();
    table.Close();
    table.Open();
    ini = dynamic_cast<TBlobField*>(table.FieldByName("Ini"));
    EXPECT_EQ(ini->AsString(), "[Answers]\r\nQ1=" + SkolaLower + "\r\n");
    TStringList back;
    // AssignTo splits the text back into the same lines.
    ini->AssignTo(back);
    EXPECT_TRUE(back.Equals(lines));
    TMemoryStream target;
    // SaveToStream writes at the target's position, after the x already there.
    target.WriteString("x");
    dynamic_cast<TBlobField*>(table.FieldByName("Hodnoceni"))->SaveToStream(target);
    EXPECT_EQ(target.Bytes(), std::string("x{\\rtf1 ") + Zlutoucky + "}");
}

TEST(Table, PostedRecordsAreSeenByAnotherReader)
{
    TTableFolder folder;
    TTable writer(nullptr);
    OpenNewSmallTable(writer, folder / "t.db1");
    writer.Append();
    writer.FieldByName("NazevProv")->SetAsString(SkolaLower);
    writer.FieldByName("Poznamka")->SetAsString("memo " + Zlutoucky);
    // The writer stays open; Post alone puts the record and its memo in the files a second reader
    // sees.
    writer.Post();

    TTable reader(nullptr);
    DefineSmallTable(reader, folder / "t.db1");
    reader.SetReadOnly(true);
    reader.Open();
    ASSERT_EQ(reader.RecordCount(), 1);
    EXPECT_EQ(reader.FieldByName("NazevProv")->AsString(), SkolaLower);
    EXPECT_EQ(reader.FieldByName("Poznamka")->AsString(), "memo " + Zlutoucky);
}

TEST(Table, TableTypeFollowsTheExtensionUnlessSet)
{
    struct Case {
        const char* name;
        TTableType type;
        TTableType effective;
    };
    // The extension is compared regardless of case: .db and .db1 give Paradox, .dbf dBase, and a
    // type set explicitly wins over the extension.
    for (const Case& c : {Case{"a.dbf", ttDefault, ttDBase}, Case{"a.DBF", ttDefault, ttDBase},
                          Case{"Latky01.db", ttDefault, ttParadox}, Case{"Work_a1.db1", ttDefault, ttParadox},
                          Case{"Work_a1.db1", ttDBase, ttDBase}}) {
        TTable table(nullptr);
        table.SetTableName(c.name);
        table.SetTableType(c.type);
        EXPECT_EQ(table.EffectiveTableType(), c.effective) << c.name;
    }
}

TEST(Table, CreateRefusesDefinitionsTheFormatCannotHold)
{
    TTableFolder folder;
    struct Case {
        const char* name;
        TFieldType type;
        int32_t size;
    };
    // This dBase table refuses a string of 0 or 255 characters, a twelve-character name, a name
    // starting with a digit, and a bytes field.
    for (const Case& c :
         {Case{"Name", ftString, 0}, Case{"Name", ftString, 255}, Case{"TooLongAName", ftString, 5},
          Case{"1st", ftInteger, 0}, Case{"When", ftBytes, 4}}) {
        TTable table(nullptr);
        table.SetTableName(folder / "t.dbf");
        table.FieldDefs().Add(c.name, c.type, c.size);
        EXPECT_THROW(table.CreateTable(), EDatabaseError) << c.name;
    }
    // No refused definition leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "t.dbf"));
}
