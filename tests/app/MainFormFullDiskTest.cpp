#include "tests/app/MainFormFixture.h"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "app/DatabaseFiles.h"
#include "app/DatabaseList.h"
#include "controls/MRUManager.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/Table.h"
#include "platform/ui/Menus.h"
#include "tests/support/FileSizeLimit.h"

namespace {

std::string NoRoomText(const std::string& Name, const std::string& Folder,
                       const char* Verb = "otevřít"_cp1250)
{
    return "Databázi \""_cp1250 + Name + "\" nelze "_cp1250 + Verb + ": na disku ve složce \""_cp1250 +
           Folder + "\" není dost místa."_cp1250;
}

std::string UnwritableText(const std::string& Name, const std::string& Folder, const char* Verb)
{
    return "Databázi \""_cp1250 + Name + "\" nelze "_cp1250 + Verb + ": do složky \""_cp1250 + Folder +
           "\" nelze zapisovat."_cp1250;
}

// While it lives, the folder has no write permission (as a folder of another user or on a read-only
// medium has none).
class TUnwritableFolder {
public:
    explicit TUnwritableFolder(std::string Folder) : FFolder(std::move(Folder))
    {
        ::chmod(FFolder.c_str(), 0555);
    }
    ~TUnwritableFolder() { ::chmod(FFolder.c_str(), 0755); }
    TUnwritableFolder(const TUnwritableFolder&) = delete;
    TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;

private:
    std::string FFolder;
};

// A full disk while a database is opened says so, names the folder and keeps the database in the
// recent list: nothing is wrong with its files.
class MainFormFullDiskTest : public MainFormFixture {
protected:
    // A database with a long protocol, saved and closed: the first recent entry. Its number.
    int32_t MakeSavedRecentDatabase()
    {
        CreateDatabase("Pila");
        Form->Table2->Append();
        Form->Table2->FieldByName("NazevPU")->SetAsString("PU1");
        Form->Table2->FieldByName("Hodnoceni")->SetAsString(std::string(20000, 'p'));
        Form->Table2->Post();
        const int32_t number = Form->CurrentDatabaseNumber;
        Answers->Replies = {mrYes, mrOk}; // save at closing
        Form->CloseDatabase();
        Answers->Messages.clear();
        Answers->Kinds.clear();
        return number;
    }
    void ExpectNotOpenedAndStillRecent(int32_t Number)
    {
        EXPECT_EQ(Answers->Messages,
                  std::vector<std::string>{NoRoomText(GetDatabaseName(Number), WorkDatabaseFolder())});
        EXPECT_EQ(Answers->Kinds, std::vector<std::string>{"Chyba"});
        EXPECT_FALSE(Form->DatabaseOpen);
        EXPECT_EQ(Form->CurrentDatabaseNumber, -1);
        ASSERT_EQ(Form->MRUManager1->Strings()->Count(), 1);
        EXPECT_EQ(Form->MRUManager1->Strings()->UserData(0), Number);
    }
};

TEST_F(MainFormFullDiskTest, CopyingTheSavedFilesIntoTheWorkFolder)
{
    const int32_t number = MakeSavedRecentDatabase();
    {
        const TFileSizeLimit fullDisk(4096);
        Form->MRUManager1->MenuItems().at(0)->Click();
    }
    ExpectNotOpenedAndStillRecent(number);

    // With room again it opens from the recent list as before.
    Answers->Messages.clear();
    Form->MRUManager1->MenuItems().at(0)->Click();
    EXPECT_TRUE(Form->DatabaseOpen);
    EXPECT_EQ(Form->Table2->FieldByName("Hodnoceni")->AsString(), std::string(20000, 'p'));
}

TEST_F(MainFormFullDiskTest, MakingTheTablesOfADatabaseOfEmptyFiles)
{
    MakeDatabaseFolders();
    const int32_t number = CreateDatabaseRecord(DataFolder);
    Form->AddRecentDatabase(GetDatabaseName(number), number);
    {
        const TFileSizeLimit fullDisk(100);
        Form->MRUManager1->MenuItems().at(0)->Click();
    }
    ExpectNotOpenedAndStillRecent(number);
}

TEST_F(MainFormFullDiskTest, DamagedFilesStillLeaveTheRecentList)
{
    const int32_t number = MakeSavedRecentDatabase();
    std::filesystem::remove(DataFolder + "/QVX_data/" + DatabaseFileName(number, 3));
    Form->MRUManager1->MenuItems().at(0)->Click();
    EXPECT_EQ(Answers->Messages,
              std::vector<std::string>{"Soubory databáze \""_cp1250 + GetDatabaseName(number) +
                                       "\" jsou poškozené nebo byly odstraněny"_cp1250});
    EXPECT_EQ(Form->MRUManager1->Strings()->Count(), 0);
}

// A work folder that cannot be written is named at open; nothing is wrong with the database's files.
TEST_F(MainFormFullDiskTest, AWorkFolderThatCannotBeWrittenIsSaidToBeSuchAtOpen)
{
    const int32_t number = MakeSavedRecentDatabase();
    {
        const TUnwritableFolder unwritable(WorkDatabaseFolder());
        Form->MRUManager1->MenuItems().at(0)->Click();
    }
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{UnwritableText(
                                     GetDatabaseName(number), WorkDatabaseFolder(), "otevřít"_cp1250)});
    EXPECT_FALSE(Form->DatabaseOpen);
    ASSERT_EQ(Form->MRUManager1->Strings()->Count(), 1);
    EXPECT_EQ(Form->MRUManager1->Strings()->UserData(0), number);

    Answers->Messages.clear();
    Form->MRUManager1->MenuItems().at(0)->Click();
    EXPECT_TRUE(Form->DatabaseOpen);
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{});
}

// A save refused for want of room, or by a folder that cannot be written, says why and names the
// folder; the changes stay unsaved in the work copy.
TEST_F(MainFormFullDiskTest, ASaveRefusedByTheSavedFolderSaysWhyAndNamesIt)
{
    CreateDatabase("Pila");
    Form->Table2->Append();
    Form->Table2->FieldByName("NazevPU")->SetAsString("PU1");
    Form->Table2->FieldByName("Hodnoceni")->SetAsString(std::string(20000, 'p'));
    Form->Table2->Post();
    const std::string name = Form->CurrentDatabaseName;
    {
        const TFileSizeLimit fullDisk(4096);
        Form->Ulozitdatabzi->Click();
    }
    {
        const TUnwritableFolder unwritable(SavedDatabaseFolder());
        Form->Ulozitdatabzi->Click();
    }
    EXPECT_EQ(Answers->Messages,
              (std::vector<std::string>{NoRoomText(name, SavedDatabaseFolder(), "uložit"_cp1250),
                                        UnwritableText(name, SavedDatabaseFolder(), "uložit"_cp1250)}));
    EXPECT_EQ(Answers->Kinds, (std::vector<std::string>{"Chyba", "Chyba"}));
    EXPECT_FALSE(Form->DatabaseSaved);

    // With room and permission again the save goes through.
    Answers->Messages.clear();
    Form->Ulozitdatabzi->Click();
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{"Uložení proběhlo úspěšně"_cp1250});
    EXPECT_TRUE(Form->DatabaseSaved);
}

} // namespace
