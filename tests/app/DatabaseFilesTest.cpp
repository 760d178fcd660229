/*
 * Checks the database file layer: the names of database N's four files, the saved and work
 * folders, record counts of table files, file access checks, and copying a whole set between
 * folders, including recovery after a copy is cut off. The fixture makes the data folders and
 * points FSource at the saved folder and FTarget at the work folder; tests that model a save swap
 * the two. SetDatabaseCopyHook installs a callback that the copy calls at each of its steps.
 * SaveSteps records those steps, and the cut-off test replays the save and fails or throws at each
 * step in turn. TearDown clears the hook so that no test's hook reaches the next test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <utility>

#include "app/DatabaseFiles.h"
#include "app/DatabaseTables.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/data/Table.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/app/DialogAnswers.h"

namespace {

class DatabaseFilesTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        MakeDatabaseFolders();
        // These are the saved folder and the work folder, the same paths SavedDatabaseFolder and
        // WorkDatabaseFolder give; a plain Copy therefore goes from saved to work.
        FSource = DataFolder + "/QVX_data";
        FTarget = DataFolder + "/Temp";
    }
    void TearDown() override
    {
        // The hook is cleared before the base teardown because hooks capture a test's locals by
        // reference; a hook left set would be called with dangling captures in a later test.
        SetDatabaseCopyHook(nullptr);
        DataFolderTest::TearDown();
    }
    // Database N in a folder, each file's bytes marked with the tag.
    void WriteSet(const std::string& Folder, int32_t N, const std::string& Tag)
    {
        // File i gets the tag followed by i, so the tag "new" gives "new0" to "new3" and a
        // read-back shows both which set and which file each content came from.
        for (int32_t i = 0; i < DatabaseFileCount; ++i)
            WriteBytes(Folder + "/" + DatabaseFileName(N, i), Tag + std::to_string(i));
    }
    std::vector<std::string> ReadSet(const std::string& Folder, int32_t N)
    {
        std::vector<std::string> set;
        // A missing file reads as "<missing>", which no WriteSet content matches, so a lost file
        // fails a comparison instead of passing as some other content.
        for (int32_t i = 0; i < DatabaseFileCount; ++i)
            set.push_back(Exists(Folder + "/" + DatabaseFileName(N, i))
                              ? ReadBytes(Folder + "/" + DatabaseFileName(N, i))
                              : "<missing>");
        return set;
    }
    bool Copy(int32_t N, bool CompactMemos = false)
    {
        // Reset before every copy so that FReadOnly reports only this copy's source and never a
        // true left by an earlier call.
        FReadOnly = false;
        return CopyDatabaseFileSet(FSource, FTarget, N, FReadOnly, CompactMemos);
    }

    std::string FSource, FTarget;
    bool FReadOnly = false;
};

TEST_F(DatabaseFilesTest, FileNamesAndOrder)
{
    // Indexes 0 and 1 are the two tables, and 2 and 3 are their memo files with the same a/b stem;
    // the number is written without padding, as 999 and 40 show.
    EXPECT_EQ(DatabaseFileName(1, 0), "Work_a1.db1");
    EXPECT_EQ(DatabaseFileName(1, 1), "Work_b1.db2");
    EXPECT_EQ(DatabaseFileName(1, 2), "Work_a1.DBT");
    EXPECT_EQ(DatabaseFileName(1, 3), "Work_b1.DBT");
    EXPECT_EQ(DatabaseFileName(999, 2), "Work_a999.DBT");
    EXPECT_EQ(DatabaseFileName(40, 1), "Work_b40.db2");
    EXPECT_EQ(SavedDatabaseFolder(), DataFolder + "/QVX_data");
    EXPECT_EQ(WorkDatabaseFolder(), DataFolder + "/Temp");
}

TEST_F(DatabaseFilesTest, TheDataFolderIsMadeWithEveryMissingFolderAboveIt)
{
    // An account whose per-user data folder does not exist yet.
    const std::string Saved = DataFolder;
    // Several levels below the fixture's folder, none of which exist yet, so every level must be
    // created.
    DataFolder = Saved + "/home/.local/share/QVX";
    EXPECT_TRUE(ForceDatabaseFolders());
    for (const std::string& Folder : {DataFolder, DataFolder + "/QVX_data", DataFolder + "/Temp"}) {
        struct stat Info {};
        EXPECT_EQ(::stat(Folder.c_str(), &Info), 0) << Folder;
        EXPECT_TRUE(S_ISDIR(Info.st_mode)) << Folder;
    }
    // Restored so that the rest of the fixture works on the folder it made.
    DataFolder = Saved;
}

TEST_F(DatabaseFilesTest, TableFileSizeCountsWholeRecords)
{
    struct Case {
        size_t bytes;
        int32_t records;
    };
    const std::string name = DataFolder + "/t.db1";
    // The cases fit whole 128-byte records with any remainder dropped: 127 bytes give 0, 255 give
    // 1, and 321 give 2 (256 bytes plus 65 left over).
    for (auto [bytes, records] :
         std::initializer_list<Case>{{0, 0}, {127, 0}, {128, 1}, {255, 1}, {321, 2}, {1280, 10}}) {
        WriteBytes(name, std::string(bytes, 'x'));
        EXPECT_EQ(GetTableFileSize(name), records) << bytes;
    }
    // A missing file counts as zero records and is not an error.
    EXPECT_EQ(GetTableFileSize(DataFolder + "/missing.db1"), 0);
}

TEST_F(DatabaseFilesTest, AccessOfEmptyReadOnlyAndWritableFiles)
{
    const std::string name = DataFolder + "/f.db1";
    WriteBytes(name, "");
    // An empty file gives -2, a writable file with data gives 0, and a read-only file gives 1; the
    // next test shows -1 for a missing file.
    EXPECT_EQ(CheckFileAccess(name), -2);
    WriteBytes(name, "data");
    EXPECT_EQ(CheckFileAccess(name), 0);
    ::chmod(name.c_str(), 0444);
    EXPECT_EQ(CheckFileAccess(name), 1);
    // Checking a read-only file leaves its contents as they were.
    EXPECT_EQ(ReadBytes(name), "data");
    ::chmod(name.c_str(), 0644);
    // Nothing of the earlier test lasts.
    EXPECT_EQ(CheckFileAccess(name), 0);
}

TEST_F(DatabaseFilesTest, AMissingFileIsReportedByItsName)
{
    // Made before the call so that the error message the check raises is recorded in Messages and
    // Kinds.
    TDialogAnswers answers;
    // The file system's names are UTF-8; the message is code page 1250.
    EXPECT_EQ(CheckFileAccess(DataFolder + "/chybí.db1"), -1);
    // Exactly one message, with the quoted path after a carriage return.
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0], "Soubor nebyl nalezen \r\"" + DataFolder + "/chybí.db1\""_cp1250);
    EXPECT_EQ(answers.Kinds[0], "Chyba");
}

TEST_F(DatabaseFilesTest, CopiesTheFourFilesOverTheOldSet)
{
    WriteSet(FSource, 3, "new");
    WriteSet(FTarget, 3, "old");
    WriteSet(FSource, 4, "other");
    // Database 4's files in the same source folder must not come along with database 3's files.
    ASSERT_TRUE(Copy(3));
    EXPECT_EQ(ReadSet(FTarget, 3), (std::vector<std::string>{"new0", "new1", "new2", "new3"}));
    EXPECT_FALSE(FReadOnly);
    // Nothing else arrives and no temporary file stays.
    EXPECT_EQ(FolderNames(FTarget),
              (std::vector<std::string>{"Work_a3.DBT", "Work_a3.db1", "Work_b3.DBT", "Work_b3.db2"}));
}

TEST_F(DatabaseFilesTest, EmptyFilesAreCopied)
{
    // Zero-length files are a valid set, and the copy must not treat them as missing.
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        WriteBytes(FSource + "/" + DatabaseFileName(1, i), "");
    ASSERT_TRUE(Copy(1));
    EXPECT_EQ(ReadSet(FTarget, 1), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(DatabaseFilesTest, AMissingSourceFileLeavesTheTargetAsItWas)
{
    TDialogAnswers answers;
    // Each file of the set is left out once, so the refusal is shown wherever the missing file
    // falls in the copy order.
    for (int32_t missing = 0; missing < DatabaseFileCount; ++missing) {
        // Both sets are rewritten each round because the previous round removed a source file.
        WriteSet(FSource, 2, "new");
        WriteSet(FTarget, 2, "old");
        std::filesystem::remove(FSource + "/" + DatabaseFileName(2, missing));
        EXPECT_FALSE(Copy(2)) << missing;
        EXPECT_EQ(ReadSet(FTarget, 2), (std::vector<std::string>{"old0", "old1", "old2", "old3"})) << missing;
        // Four names means the refused copy left no pending or temporary file behind.
        EXPECT_EQ(FolderNames(FTarget).size(), 4u) << missing;
    }
    // The copy tests for the file itself and shows nothing.
    EXPECT_TRUE(answers.Messages.empty());
}

// Stands for the program being killed: thrown from the copy hook, it stops the copy where it is.
struct TCrash {};

// Every step of a save of database 5 from the work folder into the saved folder, in order.
std::vector<std::pair<TDatabaseCopyStep, int32_t>> SaveSteps(const std::function<bool()>& Save)
{
    // The hook records each step and lets it go on, so Save runs to the end. The hook is cleared
    // before returning because it captures steps by reference.
    std::vector<std::pair<TDatabaseCopyStep, int32_t>> steps;
    SetDatabaseCopyHook([&](TDatabaseCopyStep Step, int32_t Index) {
        steps.emplace_back(Step, Index);
        return true;
    });
    Save();
    SetDatabaseCopyHook(nullptr);
    return steps;
}

TEST_F(DatabaseFilesTest, ASaveCutOffAtAnyStepLeavesTheOldOrTheNewSetWholeAtTheNextOpen)
{
    const std::vector<std::string> saved{"saved0", "saved1", "saved2", "saved3"};
    const std::vector<std::string> edited{"edited0", "edited1", "edited2", "edited3"};
    const std::vector<std::string> fourFiles{"Work_a5.DBT", "Work_a5.db1", "Work_b5.DBT", "Work_b5.db2"};
    const std::string opened = DataFolder + "/opened";
    std::filesystem::create_directories(opened);
    std::swap(FSource, FTarget); // saving goes from the work folder to the saved folder
    const auto prepare = [&] {
        WriteSet(FSource, 5, "edited");
        WriteSet(FTarget, 5, "saved");
    };
    prepare();
    // One clean run counts the steps, giving the positions to cut at below.
    const auto steps = SaveSteps([&] { return Copy(5); });
    ASSERT_EQ(steps.size(), 10u); // four copies, the marker, four swaps, the marker's removal

    // A crash throws from the hook and stops the copy mid-step with nothing undone. A failure
    // returns false, so the copy sees that step fail and returns on its own.
    for (bool crash : {true, false})
        for (size_t cut = 0; cut < steps.size(); ++cut) {
            SCOPED_TRACE(std::string(crash ? "crash" : "failure") + " at step " + std::to_string(cut));
            // Every round starts from the same two sets and an empty folder for the next open.
            prepare();
            std::filesystem::remove_all(opened);
            std::filesystem::create_directories(opened);
            size_t step = 0;
            // Only the step numbered cut is disturbed. For example, cut 4 disturbs the marker
            // write, so committed is false and the next open must find the old saved files. Cut 5
            // disturbs the first swap after the marker, so the edited set must appear.
            SetDatabaseCopyHook([&](TDatabaseCopyStep, int32_t) {
                if (step++ != cut)
                    return true;
                if (crash)
                    throw TCrash();
                return false;
            });
            bool saved5 = false;
            try {
                // TCrash escapes Copy and is caught here, which leaves saved5 false.
                saved5 = Copy(5);
            } catch (const TCrash&) {
            }
            SetDatabaseCopyHook(nullptr);
            // A marker that cannot be removed is the next recovery's to remove: the set is saved.
            EXPECT_EQ(saved5, !crash && cut == steps.size() - 1);
            // Committed once the marker is written (step 4 is writing it).
            const bool committed = cut > 4;

            // The next open copies the saved set out whole, old or new.
            bool readOnly = false;
            // The open runs over whatever the cut-off left in the saved folder. The checks after
            // it show that it finds one whole set and that no pending file or marker survives in
            // either folder.
            ASSERT_TRUE(CopyDatabaseFileSet(FTarget, opened, 5, readOnly));
            EXPECT_EQ(ReadSet(opened, 5), committed ? edited : saved);
            EXPECT_EQ(ReadSet(FTarget, 5), committed ? edited : saved);
            EXPECT_EQ(FolderNames(FTarget), fourFiles);
            EXPECT_EQ(FolderNames(opened), fourFiles);
            // The work copy is untouched and the save can be made again.
            EXPECT_EQ(ReadSet(FSource, 5), edited);
            // A second save after any cut-off must succeed and bring the edited set across.
            ASSERT_TRUE(Copy(5));
            EXPECT_EQ(ReadSet(FTarget, 5), edited);
            EXPECT_EQ(FolderNames(FTarget), fourFiles);
        }
}

TEST_F(DatabaseFilesTest, RecoveryRollsForwardWithTheMarkerAndBackWithoutIt)
{
    struct Case {
        bool marker;
        std::vector<std::string> expected;
    };
    // With the marker, the pending files replace the set. Without it, they are dropped, and only
    // file 1, which was already swapped, keeps its new content.
    for (const auto& [marker, expected] : std::initializer_list<Case>{
             {true, {"new0", "new1", "new2", "new3"}}, {false, {"old0", "new1", "old2", "old3"}}}) {
        SCOPED_TRACE(marker);
        std::filesystem::remove_all(FTarget);
        std::filesystem::create_directories(FTarget);
        WriteSet(FTarget, 7, "old");
        // File 1 already swapped, the other three pending, and a temporary the file layer left.
        WriteBytes(FTarget + "/" + DatabaseFileName(7, 1), "new1");
        for (int32_t i : {0, 2, 3})
            WriteBytes(FTarget + "/." + DatabaseFileName(7, i) + ".new", "new" + std::to_string(i));
        // A leftover temporary of the file layer: the pending name with a further leading dot and
        // a .tmp suffix.
        WriteBytes(FTarget + "/.." + DatabaseFileName(7, 3) + ".new.Ab12Cd.tmp", "cut");
        // The commit marker for database 7 is a leading dot, Work, the number and .commit.
        if (marker)
            WriteBytes(FTarget + "/.Work7.commit", "");
        // Database 17's pending file is none of 7's business.
        WriteBytes(FTarget + "/.Work_a17.db1.new", "other");
        EXPECT_TRUE(RecoverDatabaseFileSet(FTarget, 7));
        EXPECT_EQ(ReadSet(FTarget, 7), expected);
        // Recovery leaves no pending file, temporary or marker, but database 17's pending file
        // stays.
        EXPECT_EQ(FolderNames(FTarget),
                  (std::vector<std::string>{".Work_a17.db1.new", "Work_a7.DBT", "Work_a7.db1", "Work_b7.DBT",
                                            "Work_b7.db2"}));
    }
}

TEST_F(DatabaseFilesTest, DeleteTakesTheLeftoversOfACutOffCopyWithIt)
{
    WriteSet(FTarget, 2, "x");
    WriteBytes(FTarget + "/.Work_b2.DBT.new", "pending");
    WriteBytes(FTarget + "/.Work2.commit", "");
    // The folder is passed with a trailing slash here; the last test passes it without one.
    DeleteDatabaseFiles(2, FTarget + "/");
    EXPECT_TRUE(FolderNames(FTarget).empty());
}

TEST_F(DatabaseFilesTest, ASaveWritesTheMemoFilesCompacted)
{
    std::swap(FSource, FTarget); // from the work folder to the saved folder
    {
        // Both tables are opened as database 6 in the work folder, so every Post writes to the
        // table and memo files there.
        TTable establishments(nullptr), sections(nullptr);
        OpenEstablishmentTable(establishments, 6);
        OpenSectionTable(sections, 6);
        sections.Append();
        sections.FieldByName("NazevPU")->SetAsString("PU1");
        sections.Post();
        // Every edit of the protocol leaves the earlier text in the memo file.
        for (char letter : std::string("abcde")) {
            sections.Edit();
            sections.FieldByName("Hodnoceni")->SetAsString(std::string(2000, letter));
            sections.Post();
        }
        CloseDatabaseTable(establishments);
        CloseDatabaseTable(sections);
    }
    bool readOnly = false;
    // The final true asks for compacted memo files in the copy.
    ASSERT_TRUE(CopyDatabaseFileSet(FSource, FTarget, 6, readOnly, true));
    const int64_t work = FileSize(FSource + "/" + DatabaseFileName(6, 3));
    const int64_t saved = FileSize(FTarget + "/" + DatabaseFileName(6, 3));
    // All five 2000-byte texts are still in the work memo file.
    EXPECT_GT(work, 5 * 2000);
    // The saved memo file stays within 512 bytes plus 512 for each of the five edits, far below
    // the work file's size.
    EXPECT_LE(saved, 512 + 5 * 512);

    TTable table(nullptr);
    // The sections table is reopened from the saved folder to show that compaction kept the one
    // record and its latest text.
    DefineDatabaseTable(table, FTarget + "/" + DatabaseFileName(6, 1), DefineSectionFields);
    table.Open();
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("NazevPU")->AsString(), "PU1");
    EXPECT_EQ(table.FieldByName("Hodnoceni")->AsString(), std::string(2000, 'e'));
}

TEST_F(DatabaseFilesTest, AWorkFileThatCannotBeReadRefusesTheSaveNamingItAndTheSavedSetStays)
{
    std::swap(FSource, FTarget); // the save: from the work folder to the saved folder
    struct Case {
        const char* what;
        int32_t file; // the file of the set that is damaged
        std::function<std::string(const std::string&)> damage;
    };
    // Each case damages one file of an otherwise sound work set: a table replaced, a table cut
    // mid-record, a memo file cut to 512 bytes, or a memo file emptied.
    const std::vector<Case> cases = {
        {"no table at all", 0, [](const std::string&) { return std::string("damaged"); }},
        {"a table cut inside its last record", 1,
         [](const std::string& Bytes) { return Bytes.substr(0, Bytes.size() - 10); }},
        {"a memo file without the memos its records use", 3,
         [](const std::string& Bytes) { return Bytes.substr(0, 512); }},
        {"a memo file shorter than its header", 2, [](const std::string&) { return std::string(); }},
    };
    // Each case gets its own database number, starting at 21, so no case sees another case's
    // files.
    int32_t n = 20;
    for (const Case& c : cases) {
        ++n;
        {
            // A work copy as the program leaves it, a memo in each table.
            TTable establishments(nullptr), sections(nullptr);
            OpenEstablishmentTable(establishments, n);
            OpenSectionTable(sections, n);
            establishments.Append();
            establishments.FieldByName("Poznamka")->SetAsString("popis");
            establishments.Post();
            sections.Append();
            sections.FieldByName("Hodnoceni")->SetAsString(std::string(700, 'h'));
            sections.Post();
            CloseDatabaseTable(establishments);
            CloseDatabaseTable(sections);
        }
        const std::string damaged = FSource + "/" + DatabaseFileName(n, c.file);
        // The damage is applied to the bytes the program itself wrote.
        WriteBytes(damaged, c.damage(ReadBytes(damaged)));
        WriteSet(FTarget, n, "saved");
        const std::vector<std::string> savedNames = FolderNames(FTarget);

        TDialogAnswers answers;
        EXPECT_FALSE(Copy(n, true)) << c.what;
        EXPECT_EQ(answers.Messages,
                  std::vector<std::string>{"Soubor \""_cp1250 + damaged +
                                           "\" nelze přečíst, je poškozený. Uložená databáze "
                                           "zůstává beze změny."_cp1250})
            << c.what;
        EXPECT_EQ(answers.Kinds, std::vector<std::string>{"Chyba"}) << c.what;
        EXPECT_EQ(ReadSet(FTarget, n), (std::vector<std::string>{"saved0", "saved1", "saved2", "saved3"}))
            << c.what;
        // The saved folder's names are unchanged, so the refused save left no pending file or
        // marker.
        EXPECT_EQ(FolderNames(FTarget), savedNames) << c.what;
    }
}

TEST_F(DatabaseFilesTest, ReadOnlySourceGivesAWritableCopyAndSaysSo)
{
    WriteSet(FSource, 1, "ro");
    ::chmod((FSource + "/" + DatabaseFileName(1, 1)).c_str(), 0444);
    // Only file 1 is read-only, yet FReadOnly is set and every copied file is writable.
    ASSERT_TRUE(Copy(1));
    EXPECT_TRUE(FReadOnly);
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        struct stat info {};
        ASSERT_EQ(::stat((FTarget + "/" + DatabaseFileName(1, i)).c_str(), &info), 0);
        EXPECT_NE(info.st_mode & S_IWUSR, 0u) << i;
    }
}

TEST_F(DatabaseFilesTest, AReadOnlyTargetIsNotReplaced)
{
    WriteSet(FSource, 1, "new");
    WriteSet(FTarget, 1, "old");
    ::chmod((FTarget + "/" + DatabaseFileName(1, 3)).c_str(), 0444);
    // One read-only target file refuses the whole copy, and the other three target files keep
    // their old content as well.
    EXPECT_FALSE(Copy(1));
    EXPECT_EQ(ReadSet(FTarget, 1), (std::vector<std::string>{"old0", "old1", "old2", "old3"}));
}

TEST_F(DatabaseFilesTest, RefusesMissingFoldersAndNumbersOutsideTheList)
{
    WriteSet(FSource, 1, "x");
    // The numbers -1, 0 and 1000 lie outside 1 to 999. Set 1 is written first as a valid set for
    // the folder checks below.
    for (int32_t n : {-1, 0, 1000}) {
        WriteSet(FSource, n, "x");
        EXPECT_FALSE(Copy(n)) << n;
        EXPECT_FALSE(Exists(FTarget + "/" + DatabaseFileName(n, 0))) << n;
    }
    // The target folder does not exist.
    EXPECT_FALSE(CopyDatabaseFileSet(FSource, DataFolder + "/none", 1, FReadOnly));
    // The source folder does not exist.
    EXPECT_FALSE(CopyDatabaseFileSet(DataFolder + "/none", FTarget, 1, FReadOnly));
}

TEST_F(DatabaseFilesTest, DeleteRemovesTheFourFilesOfTheNumberOnly)
{
    WriteSet(FTarget, 1, "a");
    WriteSet(FTarget, 11, "b");
    // A file that is already missing does not stop the other three being deleted.
    std::filesystem::remove(FTarget + "/" + DatabaseFileName(1, 2));
    DeleteDatabaseFiles(1, FTarget + "/");
    // Database 11's files survive even though their names begin with database 1's names.
    EXPECT_EQ(FolderNames(FTarget),
              (std::vector<std::string>{"Work_a11.DBT", "Work_a11.db1", "Work_b11.DBT", "Work_b11.db2"}));
    // The folder is given without the trailing slash here.
    DeleteDatabaseFiles(-1, FTarget);
    DeleteDatabaseFiles(11, FTarget);
    EXPECT_TRUE(FolderNames(FTarget).empty());
}

} // namespace
