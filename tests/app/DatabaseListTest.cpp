/*
 * Checks the database list and the functions that create, find, read, rename, annotate, stamp and
 * delete its entries along with their saved files. The list is an INI file with one section per
 * database, named rec followed by its number. Saved gives the path of file Index of database N in
 * the saved folder. Creating a record picks the lowest free number, makes that number's four files
 * and writes the section; the tests show that any failure along the way leaves neither an entry
 * nor files. Read and write errors surface as EDatabaseListError. A forked second process checks
 * that concurrent writers lose no entry.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "app/DatabaseFiles.h"
#include "app/DatabaseList.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/DateTime.h"
#include "platform/base/IniFile.h"
#include "tests/app/DataFolderFixture.h"

namespace {

class DatabaseListTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        MakeDatabaseFolders();
    }
    std::string Saved(int32_t N, int32_t Index)
    {
        return DataFolder + "/QVX_data/" + DatabaseFileName(N, Index);
    }
};

TEST_F(DatabaseListTest, CreateRegistersTheLowestFreeNumberWithEmptyFiles)
{
    // Section names match regardless of case, so REC2 holds 2, and 3 is the lowest free number.
    WriteBytes(DatabaseListFile(), "[rec1]\r\nName=A\r\n[REC2]\r\nName=B\r\n[rec4]\r\nName=D\r\n");
    const TDateTime before = Now();

    // Returns the number it registered; later tests show -1 on failure.
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 3);

    TIniFile ini(DatabaseListFile());
    EXPECT_EQ(ini.ReadString("rec3", "Name", ""), "Záznam"
                                                  "3"_cp1250);
    EXPECT_EQ(ini.ReadString("rec3", "Memo", ""), "memo3");
    EXPECT_EQ(ini.ReadInteger("rec3", "Link", -1), 3);
    const TDateTime stamped = StrToDateTime(ini.ReadString("rec3", "Time", ""));
    // TDateTime counts days, so 2.0 / 86400 allows two seconds either side of the call.
    EXPECT_GE(stamped, before - 2.0 / 86400);
    EXPECT_LE(stamped, Now() + 2.0 / 86400);
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        ASSERT_TRUE(Exists(Saved(3, i))) << i;
        // Newly made files are empty.
        EXPECT_EQ(ReadBytes(Saved(3, i)), "") << i;
    }
    // Written as "rec" + N.
    EXPECT_NE(ReadBytes(DatabaseListFile()).find("[rec3]"), std::string::npos);
}

TEST_F(DatabaseListTest, CreateKeepsSavedFilesThatAlreadyExist)
{
    // Only file 0 exists beforehand. It is kept as it is, and the three missing files are made
    // empty.
    WriteBytes(Saved(1, 0), "kept");
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 1);
    EXPECT_EQ(ReadBytes(Saved(1, 0)), "kept");
    EXPECT_EQ(ReadBytes(Saved(1, 3)), "");
}

TEST_F(DatabaseListTest, FreeNumberSearch)
{
    struct Case {
        const char* list;
        int32_t free;
    };
    // An empty list gives 1. A gap is filled before the end, so 1, 2, 3 and 5 give 4. Rec2 alone
    // leaves 1 free, and rec01 does not count as 1.
    for (auto [list, free] : std::initializer_list<Case>{{"", 1},
                                                         {"[rec1]\r\n[rec2]\r\n", 3},
                                                         {"[Rec2]\r\n", 1},
                                                         {"[rec1]\r\n[REC2]\r\n[rec3]\r\n[rec5]\r\n", 4},
                                                         {"[rec01]\r\n", 1}}) {
        WriteBytes(DatabaseListFile(), list);
        EXPECT_EQ(FindFreeRecordNumber("Rec", DatabaseListFile()), free) << list;
    }
    // A missing list file gives 1, not an error.
    EXPECT_EQ(FindFreeRecordNumber("Rec", DataFolder + "/missing.nf"), 1);
}

TEST_F(DatabaseListTest, ListShowsNumbersOneTo999WithDefaults)
{
    // Only rec1 to rec999 are databases; rec0, rec1000 and the other section are skipped.
    WriteBytes(DatabaseListFile(), "[rec1000]\r\nName=Far\r\n"
                                   "[REC2]\r\nName=Second\r\nTime=1.2.2003 4:05:06\r\n"
                                   "[rec999]\r\nMemo=x\r\n"
                                   "[rec0]\r\nName=Zero\r\n"
                                   "[other]\r\nName=Other\r\n");
    const std::vector<TDatabaseListEntry> list = ReadDatabaseList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Number, 2);
    EXPECT_EQ(list[0].Name, "Second");
    EXPECT_EQ(list[0].Time, "1.2.2003 4:05:06");
    EXPECT_EQ(list[1].Number, 999);
    // With no keys, the list shows a default name and a default time text.
    EXPECT_EQ(list[1].Name, "Záznam"_cp1250);
    EXPECT_EQ(list[1].Time, "Není"_cp1250);
    EXPECT_EQ(GetDatabaseName(2), "Second");
    // GetDatabaseName returns only a Name that was written, not the default the list shows, and
    // nothing for a number outside the list.
    EXPECT_EQ(GetDatabaseName(999), "");
    EXPECT_EQ(GetDatabaseName(1000), "");
}

TEST_F(DatabaseListTest, NoFreeNumberWithinTheListIsRefused)
{
    std::string list;
    // Every number from 1 to DatabaseListLimit is taken, each with its Link.
    for (int n = 1; n <= DatabaseListLimit; ++n)
        list += "[rec" + std::to_string(n) + "]\r\nLink=" + std::to_string(n) + "\r\n";
    WriteBytes(DatabaseListFile(), list);
    EXPECT_EQ(CreateDatabaseRecord(DataFolder), -1);
    // Neither files nor a section are made past the limit.
    EXPECT_FALSE(Exists(Saved(1000, 0)));
    EXPECT_FALSE(TIniFile(DatabaseListFile()).SectionExists("rec1000"));
}

TEST_F(DatabaseListTest, CreateFailsWithoutTheSavedFolder)
{
    std::filesystem::remove_all(DataFolder + "/QVX_data");
    // Creation fails before any entry is written, so the list stays empty.
    EXPECT_EQ(CreateDatabaseRecord(DataFolder), -1);
    EXPECT_TRUE(ReadDatabaseList().empty());
}

TEST_F(DatabaseListTest, NamesAndNotesReadBackAsWritten)
{
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 1);
    struct Case {
        const char* written;
        const char* read;
    };
    // Quotes, leading and trailing blanks and brackets survive the round trip. Each line break
    // becomes one space, with \r\n counted as a single break.
    for (auto [written, read] : std::initializer_list<Case>{
             {"Kotelna školy"_cp1250, "Kotelna školy"_cp1250},
             {"\"v uvozovkách\""_cp1250, "\"v uvozovkách\""_cp1250},
             {"'a'", "'a'"},
             {"  odsazeno ", "  odsazeno "},
             {"[rec5]", "[rec5]"},
             {"první\r\ndruhá\rtřetí\nkonec"_cp1250, "první druhá třetí konec"_cp1250}}) {
        SetDatabaseMemo(1, written);
        EXPECT_EQ(GetDatabaseMemo(1), read) << written;
        RenameDatabase(1, written);
        EXPECT_EQ(GetDatabaseName(1), read) << written;
    }
    EXPECT_EQ(ReadDatabaseList().size(), 1u);
    // Notes are cut to 1000 characters.
    SetDatabaseMemo(1, std::string(1500, 'x'));
    EXPECT_EQ(GetDatabaseMemo(1), std::string(1000, 'x'));
}

TEST_F(DatabaseListTest, RenameAndStampWriteTheTime)
{
    WriteBytes(DatabaseListFile(), "[rec1]\r\nName=A\r\nTime=1.1.2000\r\n");
    // RenameDatabase returns the time it wrote, which is what the Time key then holds.
    const std::string time = RenameDatabase(1, "B").value_or("");
    TIniFile ini(DatabaseListFile());
    EXPECT_EQ(ini.ReadString("rec1", "Time", ""), time);
    EXPECT_NE(time, "1.1.2000");

    // Set back to the old time so the test can see StampDatabaseTime rewrite it.
    ini.WriteString("rec1", "Time", "1.1.2000");
    StampDatabaseTime(1);
    EXPECT_NE(ini.ReadString("rec1", "Time", ""), "1.1.2000");
    // Only a listed database is stamped, renamed or given a note.
    StampDatabaseTime(2);
    EXPECT_EQ(RenameDatabase(2, "C"), std::nullopt);
    EXPECT_FALSE(SetDatabaseMemo(2, "poznámka"_cp1250));
    // None of the writers made a section for the unlisted 2.
    EXPECT_FALSE(ini.SectionExists("rec2"));
    EXPECT_TRUE(SetDatabaseMemo(1, "poznámka"_cp1250));
    EXPECT_EQ(GetDatabaseMemo(1), "poznámka"_cp1250);
}

TEST_F(DatabaseListTest, DeleteRemovesOnlyItsOwnFiles)
{
    for (int32_t n : {1, 2, 3}) {
        ASSERT_EQ(CreateDatabaseRecord(DataFolder), n);
        WriteBytes(Saved(n, 0), "data" + std::to_string(n));
    }
    TIniFile ini(DatabaseListFile());
    ini.WriteInteger("rec2", "Link", 3); // names another database
    ini.DeleteKey("rec3", "Link");
    WriteBytes(DataFolder + "/Temp/" + DatabaseFileName(1, 0), "work copy");

    // Its Link names itself, so its saved files go with the entry while the work copy in Temp
    // stays.
    DeleteDatabaseRecord(1);
    EXPECT_FALSE(ini.SectionExists("rec1"));
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        EXPECT_FALSE(Exists(Saved(1, i))) << i;
    EXPECT_TRUE(Exists(DataFolder + "/Temp/" + DatabaseFileName(1, 0)));

    // rec2 links to 3, so only the entry goes, and neither 2's nor 3's saved files are touched.
    DeleteDatabaseRecord(2);
    EXPECT_FALSE(ini.SectionExists("rec2"));
    EXPECT_EQ(ReadBytes(Saved(2, 0)), "data2");
    EXPECT_EQ(ReadBytes(Saved(3, 0)), "data3");

    // With no Link at all, the files stay too.
    DeleteDatabaseRecord(3);
    EXPECT_FALSE(ini.SectionExists("rec3"));
    EXPECT_EQ(ReadBytes(Saved(3, 0)), "data3");
}

TEST_F(DatabaseListTest, AListThatCannotBeWrittenGetsNoEntryAndNoFiles)
{
    const std::string list = "[rec1]\r\nName=A\r\nMemo=m\r\nLink=1\r\n";
    WriteBytes(DatabaseListFile(), list);
    ::chmod(DatabaseListFile().c_str(), 0444);
    // The list is read-only, so every write to it fails; creation gives -1 and leaves the saved
    // folder empty.
    EXPECT_EQ(CreateDatabaseRecord(DataFolder), -1);
    EXPECT_TRUE(FolderNames(DataFolder + "/QVX_data").empty());

    // The other writers say so in Czech and change nothing.
    const std::string message = "Seznam databází \""_cp1250 + DatabaseListFile() + "\" nelze zapsat";
    // Each writer must throw with the message instead of returning.
    for (const std::function<void()>& write : std::initializer_list<std::function<void()>>{
             [] { RenameDatabase(1, "B"); }, [] { SetDatabaseMemo(1, "n"); }, [] { StampDatabaseTime(1); },
             [] { DeleteDatabaseRecord(1); }}) {
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseListError& Error) {
            EXPECT_EQ(Error.Message(), message);
        }
    }
    // The list's bytes are unchanged after all four attempts.
    EXPECT_EQ(ReadBytes(DatabaseListFile()), list);
}

TEST_F(DatabaseListTest, AFileThatCannotBeMadeTakesTheOthersBackAndWritesNoEntry)
{
    // A folder where the establishments' memo file should go.
    std::filesystem::create_directories(Saved(1, 2));
    EXPECT_EQ(CreateDatabaseRecord(DataFolder), -1);
    // The three files that were made are removed again, and only the blocking folder remains.
    EXPECT_EQ(FolderNames(DataFolder + "/QVX_data"), std::vector<std::string>{DatabaseFileName(1, 2)});
    EXPECT_FALSE(Exists(DatabaseListFile()));
}

TEST_F(DatabaseListTest, AnOversizedListIsAnErrorNotAnEmptyList)
{
    // A 5 MiB comment line makes the list larger than the reader takes.
    const std::string list = "[rec1]\r\nName=A\r\nLink=1\r\n;" + std::string(5 * 1024 * 1024, 'x') + "\r\n";
    WriteBytes(DatabaseListFile(), list);
    const std::string message = "Seznam databází \""_cp1250 + DatabaseListFile() + "\" nelze přečíst"_cp1250;
    try {
        ReadDatabaseList();
        ADD_FAILURE() << "read as a list";
    } catch (const EDatabaseListError& Error) {
        EXPECT_EQ(Error.Message(), message);
    }
    // The free-number search reports the same error instead of treating the list as empty.
    EXPECT_THROW(FindFreeRecordNumber("Rec", DatabaseListFile()), EDatabaseListError);
    // Nothing is added to a list that could not be read (and would be written back without it).
    EXPECT_EQ(CreateDatabaseRecord(DataFolder), -1);
    EXPECT_THROW(DeleteDatabaseRecord(1), EDatabaseListError);
    EXPECT_TRUE(FolderNames(DataFolder + "/QVX_data").empty());
    // The list keeps its full size, so nothing was written back over it.
    EXPECT_EQ(ReadBytes(DatabaseListFile()).size(), list.size());
}

// Two programs on one data folder, each making databases and naming them while the other does the
// same and renames the first database: every entry of both is there, each under its own number.
TEST_F(DatabaseListTest, TwoProgramsChangingTheListAtOnceLoseNoEntry)
{
    // Each process makes Count databases.
    constexpr int Count = 40;
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 1);
    const auto makeAndName = [](const std::string& Prefix) {
        for (int i = 0; i < Count; ++i) {
            const int32_t n = CreateDatabaseRecord(DataFolder);
            if (n < 0)
                return false;
            RenameDatabase(n, Prefix + std::to_string(i));
            SetDatabaseMemo(1, Prefix + std::to_string(i));
        }
        return true;
    };
    // The child runs the same loop on the same data folder while the parent runs its own.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        bool done = false;
        // Any exception counts as failure. The child's exit status carries the result because
        // _exit ends it without running atexit handlers or gtest's teardown.
        try {
            done = makeAndName("other ");
        } catch (...) {
        }
        ::_exit(done ? 0 : 1);
    }
    EXPECT_TRUE(makeAndName("this "));
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::set<std::string> names;
    for (const TDatabaseListEntry& entry : ReadDatabaseList())
        names.insert(entry.Name);
    // Database 1 plus 2 * Count distinct names; an entry lost or overwritten by the other process
    // would leave fewer.
    EXPECT_EQ(names.size(), 1u + 2 * Count);
    for (int i = 0; i < Count; ++i)
        for (const std::string& prefix : {"this ", "other "})
            EXPECT_TRUE(names.count(prefix + std::to_string(i))) << prefix << i;
    // Four saved files for each of the 81 databases.
    EXPECT_EQ(FolderNames(DataFolder + "/QVX_data").size(), static_cast<size_t>(4 * (1 + 2 * Count)));
}

TEST_F(DatabaseListTest, ANewEntryFollowsAListWithoutAFinalLineBreak)
{
    // Unix line endings and no final newline: the new section must start on its own line and not
    // run into Name=A.
    WriteBytes(DatabaseListFile(), "[rec1]\nName=A");
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 2);
    const std::vector<TDatabaseListEntry> list = ReadDatabaseList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "A");
    EXPECT_EQ(list[1].Name, "Záznam2"_cp1250);
    EXPECT_EQ(TIniFile(DatabaseListFile()).ReadInteger("rec2", "Link", -1), 2);
}

} // namespace
