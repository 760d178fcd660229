#include "tests/app/MainFormFixture.h"

#include "app/DatabaseList.h"
#include "controls/MRUManager.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Menus.h"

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
    delete Form;
    Form = new TMainForm(nullptr);
    Form->AfterConstruction();
    MainForm = Form;
    Form->Show();
    ASSERT_EQ(Form->MRUManager1->Strings()->Count(), 1);
    EXPECT_EQ(Form->MRUManager1->Strings()->UserData(0), number);
    EXPECT_TRUE(Form->Posledniotevrene1->Enabled());
}

} // namespace
