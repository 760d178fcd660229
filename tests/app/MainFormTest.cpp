/*
 * Drives the main window's database life cycle through its handlers and methods: making a
 * database, opening a numbered one, saving, closing, and the questions each step asks. A database
 * is DatabaseFileCount saved files under QVX_data plus a work copy of them under Temp. The
 * window's tables open the work copy and a save copies it back. A close without saving removes the
 * work copy, but one whose save failed keeps it, and the next open offers those changes. Answers
 * feeds replies and inputs in order and records each message and its kind, so tests compare exact
 * message sequences. A per-database lock keeps a second program off a database that is already
 * open.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QTimer>

#include "app/DatabaseFiles.h"
#include "app/DatabaseList.h"
#include "app/DatabaseLock.h"
#include "app/DatabaseManager.h"
#include "app/MainForm.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/DateTime.h"
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/data/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "tests/app/MainFormFixture.h"
#include "tests/app/MainFormTreeSelection.h"

namespace {

// The texts of the flows, code page 1250.
const std::string SavedText = "Uložení proběhlo úspěšně"_cp1250;
const std::string SaveFailedText = "Nelze provést uložení"_cp1250;
const std::string CloseQuestion = "Přejete si ukončení práce s touto databází?"_cp1250;
// Each builder puts the code page 1250 database name between two cp1250 literals, so the result
// matches the form's message byte for byte.
std::string SaveQuestion(const std::string& Name)
{
    return "Databáze \""_cp1250 + Name + "\" není uložena přejete si ji uložit?"_cp1250;
}
std::string DamagedText(const std::string& Name)
{
    return "Soubory databáze \""_cp1250 + Name + "\" jsou poškozené nebo byly odstraněny"_cp1250;
}
std::string ReadOnlyText(const std::string& Name)
{
    return "Databáze \""_cp1250 + Name +
           "\" je otevřena jen pro čtení, jakékoliv změny nebudou moci být uloženy"_cp1250;
}
std::string KeptText(const std::string& Name)
{
    return "Změny databáze \""_cp1250 + Name +
           "\" zůstávají uchovány v pracovní kopii. Při příštím otevření databáze budou nabídnuty k obnovení."_cp1250;
}
std::string OfferText(const std::string& Name)
{
    // The \r characters are the dialog's line breaks; the kept-changes tests show Ano continuing,
    // Ne discarding and a cancel opening nothing.
    return "Databáze \""_cp1250 + Name +
           "\" má neuložené změny z minulé práce.\rPřejete si v nich pokračovat?\r\rAno - pokračovat se "
           "změnami\rNe - změny zahodit a otevřít uloženou databázi"_cp1250;
}
std::string OpenElsewhereText(const std::string& Name)
{
    return "Databáze \""_cp1250 + Name + "\" je otevřena v jiném okně programu"_cp1250;
}
// Adjacent literals join before the suffix applies, so this is one cp1250 string; it is the name
// the list gives database 1, whatever establishment name was typed.
const std::string Record1 = "Záznam"
                            "1"_cp1250;

class MainFormTest : public MainFormFixture {
protected:
    // Saved and Work give the same file name in two folders, so a byte comparison of the pair
    // checks that a save copied the file.
    std::string Saved(int32_t N, int32_t Index) const
    {
        return DataFolder + "/QVX_data/" + DatabaseFileName(N, Index);
    }
    std::string Work(int32_t N, int32_t Index) const
    {
        return DataFolder + "/Temp/" + DatabaseFileName(N, Index);
    }

    // The establishments' names in the saved copy of N, read with a table of its own.
    std::vector<std::string> SavedEstablishments(int32_t N)
    {
        std::vector<std::string> names;
        // Saved files stay empty until the first save; such a file is not opened as a table and
        // counts as having no establishments.
        if (GetTableFileSize(Saved(N, 0)) == 0)
            return names;
        // A separate table with no owner reads the saved file, apart from the form's Table1, which
        // has the work copy open.
        TTable table(nullptr);
        table.SetTableType(ttDBase);
        table.SetTableName(Saved(N, 0));
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
            names.push_back(table.FieldByName("NazevProv")->AsString());
        return names;
    }

    bool WorkCopyExists(int32_t N) const
    {
        // Any one file left in Temp counts, so false means that every file of the work copy is
        // gone.
        for (int32_t i = 0; i < DatabaseFileCount; ++i)
            if (Exists(Work(N, i)))
                return true;
        return false;
    }
};

TEST_F(MainFormTest, NewDatabaseOpensWithItsMainEstablishment)
{
    Answers->Inputs.push_back("Kotelna školy"_cp1250);
    // The handler is called directly; the queued input answers the name prompt.
    Form->Nov1Click(Form);

    ASSERT_EQ(Answers->Prompts.size(), 1u);
    EXPECT_EQ(Answers->Prompts[0], "Zapiš název provozovny"_cp1250);
    EXPECT_EQ(Answers->Defaults[0], "Provozovna1");
    // The folders were made; the list names the new database.
    EXPECT_TRUE(DirectoryExists(DataFolder + "/QVX_data"));
    EXPECT_TRUE(DirectoryExists(DataFolder + "/Temp"));
    EXPECT_EQ(GetDatabaseName(1), Record1);

    EXPECT_TRUE(Form->DatabaseOpen);
    EXPECT_FALSE(Form->DatabaseSaved);
    EXPECT_EQ(Form->CurrentDatabaseNumber, 1);
    EXPECT_EQ(Form->CurrentDatabaseName, Record1);
    EXPECT_EQ(Form->Caption(), "QVX - " + Record1);
    EXPECT_TRUE(Form->Table1->Active());
    EXPECT_TRUE(Form->Table2->Active());
    // Both tables work on the Temp copy, never on the saved files.
    EXPECT_EQ(Form->Table1->TableName(), Work(1, 0));
    EXPECT_EQ(Form->Table2->TableName(), Work(1, 1));
    ASSERT_EQ(Form->Table1->RecordCount(), 1);
    EXPECT_EQ(Form->Table1->FieldByName("NazevProv")->AsString(), "Kotelna školy"_cp1250);
    EXPECT_EQ(Form->Table1->FieldByName("PointNode")->AsInteger(), 0);
    EXPECT_EQ(Form->Table2->RecordCount(), 0);
    EXPECT_TRUE(Form->PanelTlacitek->Enabled());
    EXPECT_TRUE(Form->PridatProvozovnu1->Enabled());
    EXPECT_EQ(Form->PageControl2->ActivePage(), Form->TabSheetStrom);
    EXPECT_EQ(Form->StatusBar1->Panels()->Items(0)->Text(), "");
    // Nothing is saved yet: the saved files are still the empty ones of a new database.
    EXPECT_EQ(ReadBytes(Saved(1, 0)), "");
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(MainFormTest, NewDatabaseWithAnEmptyNameOpensNothing)
{
    // With no input queued, the prompt yields an empty name and nothing is made, not even the list
    // file.
    Form->Nov1Click(Form); // cancelled
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_EQ(Form->CurrentDatabaseNumber, -1);
    EXPECT_FALSE(Exists(DatabaseListFile()));
}

TEST_F(MainFormTest, SaveCopiesTheWorkCopyBackWithAPendingEdit)
{
    CreateDatabase("Hlavní"_cp1250);
    // An edit the user has not finished goes into the saved copy too.
    Form->Table1->Edit();
    Form->Table1->FieldByName("Mesto")->SetAsString("Brno");
    // The saved files must equal the work copy byte for byte and hold the unfinished Mesto edit,
    // so the save writes the edit out before it copies.
    Form->UlozitdatabziClick(Form);

    EXPECT_EQ(Answers->Messages, std::vector<std::string>{SavedText});
    EXPECT_EQ(Answers->Kinds, std::vector<std::string>{"Informace"});
    EXPECT_TRUE(Form->DatabaseSaved);
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        EXPECT_EQ(ReadBytes(Saved(1, i)), ReadBytes(Work(1, i))) << i;
    EXPECT_EQ(SavedEstablishments(1), std::vector<std::string>{"Hlavní"_cp1250});
    // The tables are open again on the same record.
    EXPECT_TRUE(Form->Table1->Active());
    // Brno still shows after the reopen, so the save kept the pending edit instead of cancelling
    // it.
    EXPECT_EQ(Form->Table1->FieldByName("Mesto")->AsString(), "Brno");
}

TEST_F(MainFormTest, ClosingUnsavedAndSavingKeepsTheChanges)
{
    CreateDatabase("Sklad");
    // Yes answers the save question and Ok dismisses the success message; CloseDatabase itself
    // asks nothing about ending the work.
    Answers->Replies = {mrYes, mrOk};
    Form->CloseDatabase();

    EXPECT_EQ(Answers->Messages, (std::vector<std::string>{SaveQuestion(Record1), SavedText}));
    EXPECT_EQ(SavedEstablishments(1), std::vector<std::string>{"Sklad"});
    EXPECT_FALSE(WorkCopyExists(1));
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_FALSE(Form->Table1->Active());
    EXPECT_EQ(Form->CurrentDatabaseNumber, -1);
    EXPECT_EQ(Form->CurrentDatabaseName, "");
    // After a close the caption keeps a trailing space; after a failed open it has none.
    EXPECT_EQ(Form->Caption(), "QVX ");
    EXPECT_FALSE(Form->PanelTlacitek->Enabled());
    EXPECT_FALSE(Form->PridatProvozovnu1->Enabled());
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->TabSheetStart);
    EXPECT_EQ(Form->PageControl2->ActivePage(), nullptr);

    // A second close asks nothing.
    Form->CloseDatabase();
    EXPECT_EQ(Answers->Messages.size(), 2u);
}

// Enter answers a question as the safe choice: at the end of work it keeps the database open, and
// at the save question, where "Ne" would throw the changes away, it saves them.
TEST_F(MainFormTest, EnterNeverThrowsUnsavedWorkAway)
{
    CreateDatabase("Sklad");
    Answers->Replies = {TDialogAnswers::PressEnter};
    Form->Uzavt1->Click();
    EXPECT_TRUE(Form->DatabaseOpen);
    // Yes ends the work, Enter at the save question saves, and Enter then dismisses the success
    // message.
    Answers->Replies = {mrYes, TDialogAnswers::PressEnter, TDialogAnswers::PressEnter};
    Form->Uzavt1->Click();
    EXPECT_EQ(Answers->Messages,
              (std::vector<std::string>{CloseQuestion, CloseQuestion, SaveQuestion(Record1), SavedText}));
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_EQ(SavedEstablishments(1), std::vector<std::string>{"Sklad"});
}

TEST_F(MainFormTest, ClosingWithoutSavingDiscardsTheChanges)
{
    CreateDatabase("Sklad");
    Answers->Replies = {mrNo};
    Form->CloseDatabase();
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{SaveQuestion(Record1)});
    EXPECT_TRUE(SavedEstablishments(1).empty());
    EXPECT_FALSE(WorkCopyExists(1));

    // Opened again, it is the empty database it was when saved.
    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_EQ(Form->Table1->RecordCount(), 0);
}

TEST_F(MainFormTest, ASavedDatabaseReopensWithItsRecords)
{
    CreateDatabase("Dílna"_cp1250);
    Form->Table2->Append();
    Form->Table2->FieldByName("NazevPU")->SetAsString("PU1");
    // A multi-line value with CRLF breaks and a comma must survive a save and a reopen unchanged.
    Form->Table2->FieldByName("Ini")->SetAsString("[A]\r\nB=1,5\r\n");
    Form->Table2->Post();
    Answers->Replies = {mrYes, mrOk};
    Form->CloseDatabase();

    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_TRUE(Form->DatabaseOpen);
    EXPECT_EQ(Form->Table1->FieldByName("NazevProv")->AsString(), "Dílna"_cp1250);
    ASSERT_EQ(Form->Table2->RecordCount(), 1);
    EXPECT_EQ(Form->Table2->FieldByName("Ini")->AsString(), "[A]\r\nB=1,5\r\n");
    // Each open makes a fresh work copy from the saved files.
    EXPECT_TRUE(WorkCopyExists(1));
}

TEST_F(MainFormTest, ADatabaseOfEmptyFilesOpensWithEmptyTables)
{
    MakeDatabaseFolders();
    // The record is added straight to the list, with empty saved files and no work copy, without
    // the form.
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 1);
    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_EQ(Form->Table1->RecordCount(), 0);
    EXPECT_EQ(Form->Table2->RecordCount(), 0);
    // Even from empty files, each table comes up with its full set of 9 fields.
    EXPECT_EQ(Form->Table1->Fields().Count(), 9);
    EXPECT_EQ(Form->Table2->Fields().Count(), 9);
    EXPECT_TRUE(Answers->Messages.empty());
    // The saved files stay empty until a save.
    EXPECT_EQ(ReadBytes(Saved(1, 0)), "");
}

TEST_F(MainFormTest, AMissingSavedFileFailsTheOpenAndResetsTheState)
{
    MakeDatabaseFolders();
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 1);
    // Index 2 belongs to neither table, yet its absence alone fails the open.
    std::filesystem::remove(Saved(1, 2));
    EXPECT_FALSE(Form->OpenDatabaseFiles(odGiven, 1));

    EXPECT_EQ(Answers->Messages, std::vector<std::string>{DamagedText(Record1)});
    EXPECT_EQ(Answers->Kinds, std::vector<std::string>{"Chyba"});
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_EQ(Form->CurrentDatabaseNumber, -1);
    EXPECT_EQ(Form->CurrentDatabaseName, "");
    EXPECT_EQ(Form->Caption(), "QVX");
    EXPECT_FALSE(Form->Table1->Active());
    EXPECT_FALSE(Form->PanelTlacitek->Enabled());
    // Nothing was copied.
    EXPECT_FALSE(WorkCopyExists(1));
}

TEST_F(MainFormTest, ADamagedTableFailsTheOpenLikeAMissingOne)
{
    MakeDatabaseFolders();
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 1);
    // A header that claims far more than the file holds.
    std::string bytes(200, '\0');
    bytes[0] = 0x03;
    bytes[4] = '\x7F';
    bytes[8] = '\x41';
    bytes[10] = '\x10';
    // Only file 0 is overwritten: a damaged table fails the whole open with the same message as a
    // missing file, and both tables end inactive.
    WriteBytes(Saved(1, 0), bytes);
    EXPECT_FALSE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{DamagedText(Record1)});
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_FALSE(Form->Table1->Active());
    EXPECT_FALSE(Form->Table2->Active());
    EXPECT_EQ(Form->CurrentDatabaseNumber, -1);
}

TEST_F(MainFormTest, NumbersOutsideTheListAreNotOpened)
{
    MakeDatabaseFolders();
    // No records exist here, so 0, a negative and a large number all lie outside the list; each
    // fails without any message.
    for (int32_t n : {0, -5, 1000})
        EXPECT_FALSE(Form->OpenDatabaseFiles(odGiven, n)) << n;
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(MainFormTest, AReadOnlySavedDatabaseWarnsAndCannotBeSaved)
{
    CreateDatabase("Archiv");
    Answers->Replies = {mrYes, mrOk};
    Form->CloseDatabase();
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        ::chmod(Saved(1, i).c_str(), 0444);
    const std::string before = ReadBytes(Saved(1, 0));
    Answers->Messages.clear();
    // Cleared so that the open's warning is the only message to compare.
    Answers->Kinds.clear();

    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_TRUE(Form->ReadOnlyDatabase);
    EXPECT_EQ(Form->StatusBar1->Panels()->Items(0)->Text(), "Jen pro čtení"_cp1250);
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{ReadOnlyText(Record1)});
    EXPECT_EQ(Answers->Kinds, std::vector<std::string>{"Upozornění"_cp1250});
    // The work copy is writable.
    Form->Table1->Edit();
    Form->Table1->FieldByName("Ulice")->SetAsString("Nová"_cp1250);
    Form->Table1->Post();

    Answers->Messages.clear();
    // The save fails on the read-only files, leaves the database unsaved and leaves the saved
    // bytes as they were.
    Form->UlozitdatabziClick(Form);
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{SaveFailedText});
    EXPECT_FALSE(Form->DatabaseSaved);
    EXPECT_EQ(ReadBytes(Saved(1, 0)), before);

    // The save at closing fails too: the work copy holds the only copy of the change and stays.
    Answers->Messages.clear();
    Answers->Replies = {mrYes, mrOk};
    Form->CloseDatabase();
    EXPECT_EQ(Answers->Messages,
              (std::vector<std::string>{SaveQuestion(Record1), SaveFailedText, KeptText(Record1)}));
    EXPECT_FALSE(Form->DatabaseOpen);
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        EXPECT_TRUE(Exists(Work(1, i))) << i;
    // Closing clears the read-only status text.
    EXPECT_EQ(Form->StatusBar1->Panels()->Items(0)->Text(), "");
}

TEST_F(MainFormTest, OpeningAnotherAsksToCloseFirst)
{
    CreateDatabase("První"_cp1250);
    MakeDatabaseFolders();
    // Records are numbered in the order they are made, so the second one is 2.
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 2);

    // No: the open database stays as it was, still unsaved.
    Answers->Replies = {mrNo};
    EXPECT_FALSE(Form->OpenDatabaseFiles(odGiven, 2));
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{CloseQuestion});
    EXPECT_EQ(Form->CurrentDatabaseNumber, 1);
    EXPECT_FALSE(Form->DatabaseSaved);

    // "Správce databází" answered no keeps the unsaved mark, so closing still offers to save.
    Answers->Replies = {mrNo};
    Form->Load1Click(Form);
    EXPECT_FALSE(Form->DatabaseSaved);
    EXPECT_EQ(Form->CurrentDatabaseNumber, 1);

    // Yes, then no to saving: database 2 opens.
    Answers->Messages.clear();
    // Yes ends the work on database 1 and No declines to save it.
    Answers->Replies = {mrYes, mrNo};
    EXPECT_TRUE(Form->OpenDatabaseFiles(odGiven, 2));
    EXPECT_EQ(Answers->Messages, (std::vector<std::string>{CloseQuestion, SaveQuestion(Record1)}));
    EXPECT_EQ(Form->CurrentDatabaseNumber, 2);
    EXPECT_EQ(Form->CurrentDatabaseName, "Záznam"
                                         "2"_cp1250);
    // Declining to save removes database 1's work copy before database 2 opens.
    EXPECT_FALSE(WorkCopyExists(1));
}

TEST_F(MainFormTest, TheCloseCommandsAskFirst)
{
    CreateDatabase("Sklad");
    // Marked saved, so the close commands ask only the end-of-work question.
    Form->DatabaseSaved = true;
    Answers->Replies = {mrNo};
    Form->Uzavt1Click(Form);
    EXPECT_TRUE(Form->DatabaseOpen);

    bool canClose = true;
    Answers->Replies = {mrNo};
    // canClose is an in-and-out flag: No sets it false and Yes sets it back to true.
    Form->FormCloseQuery(Form, canClose);
    EXPECT_FALSE(canClose);
    Answers->Replies = {mrYes};
    Form->FormCloseQuery(Form, canClose);
    EXPECT_TRUE(canClose);
    // The close command and each window close asked the same question.
    EXPECT_EQ(Answers->Messages, (std::vector<std::string>{CloseQuestion, CloseQuestion, CloseQuestion}));

    Answers->Replies = {mrYes};
    Form->Uzavt1Click(Form);
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_FALSE(WorkCopyExists(1));
}

// Without a database the tree's buttons, "Uložit databázi" and "Uzavřít databázi" are disabled, from
// the start, after an open that failed and after a close; an open database offers them.
TEST_F(MainFormTest, TheCommandsThatNeedADatabaseAreOfferedOnlyWhileOneIsOpen)
{
    // AddPU and DeleteItem depend on the tree selection, so they are checked only in the closed
    // states, through this list.
    const std::vector<TControl*> buttons{Form->InsertProvoz, Form->AddPU,     Form->EditItem,
                                         Form->DeleteItem,   Form->adrButton, Form->treebutton};
    // Each menu item is checked with its action too, so the item and its action must agree in
    // every state; Load1 stays enabled throughout.
    const auto expectOffered = [&](bool Open, const char* When) {
        for (TMenuItem* item : {Form->Ulozitdatabzi, Form->Uzavt1}) {
            EXPECT_EQ(item->Enabled(), Open) << item->Name() << " " << When;
            EXPECT_EQ(item->Action()->isEnabled(), Open) << item->Name() << " " << When;
        }
        EXPECT_EQ(Form->PanelTlacitek->Enabled(), Open) << When;
        for (TControl* button : {Form->InsertProvoz, Form->EditItem, Form->adrButton, Form->treebutton})
            EXPECT_EQ(button->Enabled(), Open) << button->Name() << " " << When;
        EXPECT_TRUE(Form->Load1->Enabled()) << When;
    };
    expectOffered(false, "at the start");
    for (TControl* button : buttons)
        EXPECT_FALSE(button->Enabled()) << button->Name();

    MakeDatabaseFolders();
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 1);
    // The same missing file as in the failed-open test.
    std::filesystem::remove(Saved(1, 2));
    EXPECT_FALSE(Form->OpenDatabaseFiles(odGiven, 1));
    expectOffered(false, "after a failed open");
    Answers->Messages.clear();

    CreateDatabase("Sklad");
    expectOffered(true, "while open");
    // The main establishment is selected: a section can be added to it, and it cannot be deleted.
    EXPECT_TRUE(Form->AddPU->Enabled());
    // A section selected offers its deletion, from the button and the menu, until the database closes.
    Answers->Inputs.push_back("PU1");
    // The queued input names the new section.
    Form->AddPU->Click();
    SelectTreeNode(*Form, "PU1");
    EXPECT_TRUE(Form->DeleteItem->Enabled());
    EXPECT_TRUE(Form->OdstranitProvozPU1->Enabled());

    // Marked saved so that a single Yes to ending the work closes the database.
    Form->DatabaseSaved = true;
    Answers->Replies = {mrYes};
    Form->Uzavt1->Click();
    ASSERT_FALSE(Form->DatabaseOpen);
    expectOffered(false, "after closing");
    for (TControl* button : buttons)
        EXPECT_FALSE(button->Enabled()) << button->Name();
    EXPECT_FALSE(Form->OdstranitProvozPU1->Enabled());
    // Offered again with the next database.
    CreateDatabase("Dilna");
    expectOffered(true, "with the next database");
}

TEST_F(MainFormTest, ClosingTheWindowClosesTheDatabase)
{
    CreateDatabase("Sklad");
    // Closing the window asks to end the work, then to save; Ok dismisses the success message.
    Answers->Replies = {mrYes, mrYes, mrOk};
    Form->Close();
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_EQ(Answers->Messages, (std::vector<std::string>{CloseQuestion, SaveQuestion(Record1), SavedText}));
    EXPECT_EQ(SavedEstablishments(1), std::vector<std::string>{"Sklad"});
}

TEST_F(MainFormTest, TheDatabaseManagerChoosesAndStampsTheDatabase)
{
    MakeDatabaseFolders();
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 1);
    ASSERT_EQ(CreateDatabaseRecord(DataFolder), 2);
    TIniFile ini(DatabaseListFile());
    // An old fixed time and a changed name let the test see the manager stamp the time and read
    // the name from the list.
    ini.WriteString("rec2", "Time", "1.1.2001 1:00:00");
    ini.WriteString("rec2", "Name", "Druhá"_cp1250);

    // The person chooses the second row and presses "Otevřít".
    bool chosen = false;
    // The timer fires once events are processed while Load1Click shows the manager; it finds the
    // dialog among the screen's forms, selects row 1 and presses Open, and if no dialog is found,
    // chosen stays false.
    QTimer::singleShot(0, [&] {
        TOpenDialogForm* manager = nullptr;
        for (int32_t i = 0; i < Screen->FormCount(); ++i)
            if (auto* form = dynamic_cast<TOpenDialogForm*>(Screen->Forms(i)))
                manager = form;
        if (!manager)
            return;
        manager->ListView1->Items()->Item(1)->SetSelected(true);
        manager->OpenButton->Click();
        chosen = true;
    });
    Form->Load1Click(Form);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(Form->CurrentDatabaseNumber, 2);
    EXPECT_EQ(Form->CurrentDatabaseName, "Druhá"_cp1250);
    EXPECT_TRUE(Form->DatabaseSaved);
    EXPECT_TRUE(Form->InsertProvoz->Enabled());
    // Opening through the manager writes a new time for rec2.
    EXPECT_NE(ini.ReadString("rec2", "Time", ""), "1.1.2001 1:00:00");
}

// A saved database 1 whose street was changed in a session whose save at closing failed (one saved
// file read-only meanwhile): the change lies in the kept work copy.
class KeptChangesTest : public MainFormTest {
protected:
    // Saves Sklad, reopens it, changes Ulice, and makes saved file 3 read-only so the save at
    // closing fails; the file's mode is restored afterwards so later saves can succeed.
    void KeepAChange()
    {
        CreateDatabase("Sklad");
        Answers->Replies = {mrYes, mrOk};
        Form->CloseDatabase();
        ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
        Form->Table1->Edit();
        Form->Table1->FieldByName("Ulice")->SetAsString("Nová"_cp1250);
        Form->Table1->Post();
        // Set false directly so CloseDatabase asks the save question.
        Form->DatabaseSaved = false;
        ::chmod(Saved(1, 3).c_str(), 0444);
        Answers->Messages.clear();
        // Yes to saving, then Ok to the failure message and Ok to the kept-changes message.
        Answers->Replies = {mrYes, mrOk, mrOk};
        Form->CloseDatabase();
        ASSERT_EQ(Answers->Messages,
                  (std::vector<std::string>{SaveQuestion(Record1), SaveFailedText, KeptText(Record1)}));
        ::chmod(Saved(1, 3).c_str(), 0644);
        Answers->Messages.clear();
    }
};

TEST_F(KeptChangesTest, AreOfferedAtTheNextOpenAndNeverOverwrittenUnasked)
{
    KeepAChange();
    // Enter takes them up ("Ne" would throw them away).
    Answers->Replies = {TDialogAnswers::PressEnter};
    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{OfferText(Record1)});
    EXPECT_EQ(Form->Table1->FieldByName("Ulice")->AsString(), "Nová"_cp1250);
    // Taken up, they are still to be saved.
    EXPECT_FALSE(Form->DatabaseSaved);
    EXPECT_EQ(Form->Caption(), "QVX - " + Record1);

    // Saved now, the next open asks nothing.
    Answers->Messages.clear();
    Answers->Replies = {mrYes, mrOk};
    Form->CloseDatabase();
    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    // Only the close's messages appear: after a successful save, reopening offers nothing.
    EXPECT_EQ(Answers->Messages, (std::vector<std::string>{SaveQuestion(Record1), SavedText}));
    EXPECT_EQ(Form->Table1->FieldByName("Ulice")->AsString(), "Nová"_cp1250);
    EXPECT_TRUE(Form->DatabaseSaved);
}

TEST_F(KeptChangesTest, AreReplacedOnlyWhenThePersonSaysSo)
{
    KeepAChange();
    // The kept bytes of file 0, to show that a cancelled open does not overwrite them.
    const std::string kept = ReadBytes(Work(1, 0));
    // Cancel: nothing opens and the kept copy stays as it was.
    Answers->Replies = {mrCancel};
    EXPECT_FALSE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_EQ(Form->CurrentDatabaseNumber, -1);
    // A cancelled open resets the caption just as a failed open does.
    EXPECT_EQ(Form->Caption(), "QVX");
    EXPECT_EQ(ReadBytes(Work(1, 0)), kept);
    // It is offered again; no: the saved copy opens.
    Answers->Replies = {mrNo};
    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_EQ(Answers->Messages, (std::vector<std::string>{OfferText(Record1), OfferText(Record1)}));
    // No discards the kept change: Ulice is empty as it was saved, and the database counts as
    // saved.
    EXPECT_EQ(Form->Table1->FieldByName("Ulice")->AsString(), "");
    EXPECT_TRUE(Form->DatabaseSaved);
}

TEST_F(MainFormTest, ADatabaseOpenInAnotherWindowIsNeitherOpenedNorTouched)
{
    CreateDatabase("Sklad");
    Answers->Replies = {mrYes, mrOk};
    Form->CloseDatabase();
    // Another program has database 1 open: its lock, and its work copy with its own changes.
    TDatabaseLock other;
    // A second lock object in this process takes the part of the other program.
    ASSERT_EQ(other.Acquire(1), TDatabaseLock::Taken);
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        WriteBytes(Work(1, i), "other" + std::to_string(i));
    Answers->Messages.clear();

    EXPECT_FALSE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{OpenElsewhereText(Record1)});
    EXPECT_FALSE(Form->DatabaseOpen);
    EXPECT_EQ(Form->CurrentDatabaseNumber, -1);
    EXPECT_FALSE(Form->Table1->Active());
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        EXPECT_EQ(ReadBytes(Work(1, i)), "other" + std::to_string(i)) << i;

    // Once the other program is gone, this one opens it and holds the lock in turn.
    other.Release();
    // The other program's work files are removed, so the open starts from the saved files alone.
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        std::filesystem::remove(Work(1, i));
    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    // While this window has database 1 open, any other Acquire reports HeldElsewhere.
    EXPECT_EQ(other.Acquire(1), TDatabaseLock::HeldElsewhere);
    // Marked saved so that CloseDatabase asks nothing and needs no reply.
    Form->DatabaseSaved = true;
    Form->CloseDatabase();
    // Closing released the lock, so it can be taken again.
    EXPECT_EQ(other.Acquire(1), TDatabaseLock::Taken);
}

} // namespace
