#include "tests/app/MainFormFixture.h"

#include "app/DatabaseList.h"
#include "controls/MRUManager.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RegIniFile.h"

namespace {

const std::string RenamedText =
    "Soubor byl přejmenován, nebo odstraněn, výběr proveďte pomocí menu Soubor/Správce databází"_cp1250;

class MainFormRecentTest : public MainFormFixture {
protected:
    // A database made and closed: it is the first recent entry. Its number.
    int32_t MakeRecentDatabase(const std::string& Name)
    {
        CreateDatabase(Name);
        const int32_t number = Form->CurrentDatabaseNumber;
        Answers->Replies.push_back(mrYes); // end the work
        Answers->Replies.push_back(mrNo);  // do not save
        Form->Uzavt1->Click();
        return number;
    }
    TMenuItem* RecentItem(int32_t Index)
    {
        return Form->MRUManager1->MenuItems().at(static_cast<size_t>(Index));
    }
};

TEST_F(MainFormRecentTest, AClosedDatabaseBecomesARecentEntryThatOpensIt)
{
    EXPECT_FALSE(Form->Posledniotevrene1->Enabled());
    const int32_t number = MakeRecentDatabase("Pila");
    ASSERT_EQ(Form->MRUManager1->Strings()->Count(), 1);
    EXPECT_EQ(Form->MRUManager1->Strings()->Get(0), GetDatabaseName(number));
    EXPECT_EQ(Form->MRUManager1->Strings()->UserData(0), number);
    EXPECT_TRUE(Form->Posledniotevrene1->Enabled());
    EXPECT_EQ(RecentItem(0)->Caption(), "&1 " + GetDatabaseName(number));

    // The database was not saved, so its saved copy is the empty one the manager made.
    RecentItem(0)->Click();
    EXPECT_TRUE(Form->DatabaseOpen);
    EXPECT_EQ(Form->CurrentDatabaseNumber, number);
    EXPECT_TRUE(Form->DatabaseSaved);
    EXPECT_TRUE(Form->InsertProvoz->Enabled());
}

TEST_F(MainFormRecentTest, AnEntryWhoseDatabaseWasRenamedIsRemovedWithAMessage)
{
    const int32_t number = MakeRecentDatabase("Pila");
    RenameDatabase(number, "Jina");
    const size_t before = Answers->Messages.size();
    RecentItem(0)->Click();
    ASSERT_EQ(Answers->Messages.size(), before + 1);
    EXPECT_EQ(Answers->Messages.back(), RenamedText);
    EXPECT_EQ(Answers->Kinds.back(), "Informace");
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_EQ(Form->MRUManager1->Strings()->Count(), 0);
    EXPECT_FALSE(Form->Posledniotevrene1->Enabled());
}

TEST_F(MainFormRecentTest, TheRecentListOutlivesTheWindow)
{
    const int32_t number = MakeRecentDatabase("Pila");
    Form->DatabaseSaved = true;
    RestartMainWindow();
    ASSERT_EQ(Form->MRUManager1->Strings()->Count(), 1);
    EXPECT_EQ(Form->MRUManager1->Strings()->UserData(0), number);
    EXPECT_TRUE(Form->Posledniotevrene1->Enabled());
}

// The usual way to stop: "Ukončit program" with the database still open.
TEST_F(MainFormRecentTest, ADatabaseOpenWhenTheProgramEndsIsTheFirstRecentEntryNextTime)
{
    const int32_t older = MakeRecentDatabase("Pila");
    CreateDatabase("Sklad");
    const int32_t number = Form->CurrentDatabaseNumber;
    Answers->Replies = {mrYes, mrNo}; // end the work, do not save
    Form->Exit1->Click();
    ASSERT_FALSE(Form->Visible());
    RestartMainWindow();
    ASSERT_EQ(Form->MRUManager1->Strings()->Count(), 2);
    EXPECT_EQ(Form->MRUManager1->Strings()->UserData(0), number);
    EXPECT_EQ(Form->MRUManager1->Strings()->UserData(1), older);
    // In the settings store under the section named after the window's class and the list's name.
    TRegIniFile registry("\\Software\\Trux\\LWD");
    EXPECT_EQ(registry.ReadString("TMainForm\\TMainForm.MRUManager1", "Item_0", ""), GetDatabaseName(number));
    EXPECT_EQ(registry.ReadString("TMainForm\\TMainForm.MRUManager1", "Item_1", ""), GetDatabaseName(older));
}

} // namespace
