/*
 * Drives the database manager window, TOpenDialogForm, against a real data folder: listing,
 * creating, deleting and renaming databases, editing their notes, and taking screenshots.
 * ShowManager builds and shows the form. Rows reads the list view back as strings of number, name
 * and time. TDialogAnswers records every message the form shows, and its Replies answer the
 * questions the form asks. Some tests call the form's handlers and controls directly; others press
 * keys and type through the real widgets, then wait with ProcessUntil. TearDown destroys the form
 * before the answers.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <set>

#include "app/DatabaseFiles.h"
#include "app/DatabaseList.h"
#include "app/DatabaseLock.h"
#include "app/DatabaseManager.h"
#include "app/InputDialog.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/app/DialogAnswers.h"
#include "tests/app/PersonInput.h"

namespace {

// The note's background colour while it is locked, compared with what Color() reports.
constexpr TColor LockedColor = 15132390;

class DatabaseManagerTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Answers = std::make_unique<TDialogAnswers>();
    }
    void TearDown() override
    {
        // The form is destroyed first so that any message it raises while closing still meets the
        // answers.
        Manager.reset();
        Answers.reset();
        DataFolderTest::TearDown();
    }
    // The list file with these sections, and the saved files of their numbers.
    void WriteList(const std::string& Text)
    {
        MakeDatabaseFolders();
        WriteBytes(DatabaseListFile(), Text);
    }
    void ShowManager()
    {
        // The form is built, shown and given one pass of the event loop before the test reads it.
        Manager = std::make_unique<TOpenDialogForm>(nullptr);
        Manager->AfterConstruction();
        Manager->Show();
        Application->ProcessMessages();
    }
    std::vector<std::string> Rows() const
    {
        // Each row's Indent holds the database number, so a row reads like "2 Druhá | Není".
        std::vector<std::string> rows;
        TListItems* items = Manager->ListView1->Items();
        for (int32_t i = 0; i < items->Count(); ++i)
            rows.push_back(std::to_string(items->Item(i)->Indent()) + " " + items->Item(i)->Caption() +
                           " | " + items->Item(i)->SubItems()->Strings(0));
        return rows;
    }
    std::string Status() const { return Manager->StatusBar1->SimpleText(); }
    void Select(int32_t Row) { Manager->ListView1->Items()->Item(Row)->SetSelected(true); }

    std::unique_ptr<TDialogAnswers> Answers;
    std::unique_ptr<TOpenDialogForm> Manager;
};

TEST_F(DatabaseManagerTest, ShowingMakesTheDataFolderAndListsTheDatabases)
{
    // Showing the window alone makes the data folder.
    ShowManager();
    EXPECT_TRUE(DirectoryExists(DataFolder));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Status(), "Počet záznamů [ 0 ]"_cp1250);
    EXPECT_FALSE(Manager->OpenButton->Enabled());
    EXPECT_EQ(Manager->Caption(), "Správce databází"_cp1250);
    EXPECT_EQ(Manager->Width(), 498);
    EXPECT_EQ(Manager->Height(), 287);
}

TEST_F(DatabaseManagerTest, RowsAreInNumberOrderWithDefaults)
{
    WriteList("[rec4]\r\nName=Čtvrtá\r\nTime=4.4.2004 4:04:04\r\n"
              "[REC2]\r\nName=Druhá\r\n"
              "[rec1000]\r\nName=Daleko\r\n"
              "[rec1]\r\nTime=1.1.2001 1:01:01\r\n"_cp1250);
    ShowManager();
    // rec1000 is left out, REC2 is read as 2, and rows follow number order, not file order.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Záznam | 1.1.2001 1:01:01"_cp1250, "2 Druhá | Není"_cp1250,
                                                "4 Čtvrtá | 4.4.2004 4:04:04"_cp1250}));
    EXPECT_EQ(Status(), "Počet záznamů [ 3 ]"_cp1250);
}

TEST_F(DatabaseManagerTest, NewTakesTheFreeNumberAndSelectsItsRow)
{
    WriteList("[rec1]\r\nName=A\r\nLink=1\r\n[rec2]\r\nName=B\r\nLink=2\r\n[rec4]\r\nName=D\r\nLink=4\r\n");
    // The work folder is removed to show that creating a record makes it again.
    std::filesystem::remove_all(DataFolder + "/Temp");
    ShowManager();
    Manager->Createbutton->Click();

    EXPECT_TRUE(DirectoryExists(DataFolder + "/Temp"));
    ASSERT_EQ(Rows().size(), 4u);
    // Row 2, because the rows are sorted and 3 falls between 2 and 4.
    TListItem* row = Manager->ListView1->Items()->Item(2);
    EXPECT_EQ(row->Indent(), 3);
    EXPECT_EQ(row->Caption(), "Záznam"
                              "3"_cp1250);
    EXPECT_TRUE(row->Selected());
    EXPECT_TRUE(row->Focused());
    EXPECT_EQ(Manager->SelectedDatabaseNumber, 3);
    EXPECT_TRUE(Manager->OpenButton->Enabled());
    EXPECT_EQ(Manager->Memo1->Text(), "memo3");
    EXPECT_EQ(Status(), "Počet záznamů [ 4 ]"_cp1250);
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        EXPECT_TRUE(FileExists(DataFolder + "/QVX_data/" + DatabaseFileName(3, i))) << i;
}

TEST_F(DatabaseManagerTest, AFolderThatCannotBeMadeIsReported)
{
    // The data folder's place is taken by a file; its name, UTF-8 on disk, is shown in code page 1250.
    const std::string parent = DataFolder;
    DataFolder = parent + "/Složka";
    std::filesystem::create_directories(parent);
    WriteBytes(DataFolder, "not a folder");
    ShowManager();
    Manager->Createbutton->Click();
    // Two messages in order: the folder that cannot be made, then the refused creation.
    EXPECT_EQ(Answers->Messages,
              (std::vector<std::string>{"Nelze vytvořit adresář "_cp1250 + parent + "/Složka"_cp1250,
                                        "Nemohu vytvořit nový záznam"_cp1250}));
    EXPECT_EQ(Answers->Kinds, (std::vector<std::string>{"Informace", "Informace"}));
    EXPECT_TRUE(Rows().empty());
}

TEST_F(DatabaseManagerTest, AListThatCannotBeReadIsReported)
{
    WriteList("[rec1]\r\nName=A\r\n;" + std::string(5 * 1024 * 1024, 'x') + "\r\n");
    ShowManager();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0],
              "Seznam databází \""_cp1250 + DatabaseListFile() + "\" nelze přečíst"_cp1250);
    EXPECT_EQ(Answers->Kinds[0], "Chyba");
    EXPECT_TRUE(Rows().empty());
}

TEST_F(DatabaseManagerTest, DeleteAsksAndRemovesTheSelectedDatabase)
{
    MakeDatabaseFolders();
    for (int32_t n : {1, 2, 3})
        ASSERT_EQ(CreateDatabaseRecord(DataFolder), n);
    RenameDatabase(2, "Sklad");
    ShowManager();
    // Row 1 is database 2, the one renamed to Sklad.
    Select(1);

    // The question is answered No, so nothing is removed.
    Answers->Replies = {mrNo};
    Manager->DeleteButton->Click();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Answers->Messages,
              std::vector<std::string>{"Přejete si opravdu smazat záznam \"Sklad\""_cp1250});
    EXPECT_EQ(Answers->Kinds, std::vector<std::string>{"Upozornění"_cp1250});

    Select(1);
    Answers->Replies = {mrYes};
    Manager->DeleteButton->Click();
    ASSERT_EQ(Rows().size(), 2u);
    // Database 3 is now the second row.
    EXPECT_EQ(Manager->ListView1->Items()->Item(1)->Indent(), 3);
    EXPECT_FALSE(TIniFile(DatabaseListFile()).SectionExists("rec2"));
    EXPECT_FALSE(FileExists(DataFolder + "/QVX_data/" + DatabaseFileName(2, 0)));
    EXPECT_TRUE(FileExists(DataFolder + "/QVX_data/" + DatabaseFileName(3, 0)));
    // After the deletion no row is selected, so the note empties and Open is disabled.
    EXPECT_EQ(Manager->Memo1->Text(), "");
    EXPECT_FALSE(Manager->OpenButton->Enabled());
    EXPECT_EQ(Status(), "Počet záznamů [ 2 ]"_cp1250);

    // Without a selected row there is nothing to ask.
    Manager->DeleteButton->Click();
    // Still two messages: no new question was asked.
    EXPECT_EQ(Answers->Messages.size(), 2u);
}

TEST_F(DatabaseManagerTest, DeleteTakesTheWorkCopyAlongButNotOfADatabaseOpenElsewhere)
{
    MakeDatabaseFolders();
    for (int32_t n : {1, 2})
        ASSERT_EQ(CreateDatabaseRecord(DataFolder), n);
    for (int32_t n : {1, 2})
        for (int32_t i = 0; i < DatabaseFileCount; ++i)
            WriteBytes(DataFolder + "/Temp/" + DatabaseFileName(n, i), "kept");
    // Another program has database 1 open.
    TDatabaseLock other;
    // A second lock in this process stands for another program holding database 1.
    ASSERT_EQ(other.Acquire(1), TDatabaseLock::Taken);
    ShowManager();

    Select(0);
    Answers->Replies = {mrYes};
    Manager->DeleteButton->Click();
    // The question is still asked, and the refusal comes after the Yes.
    EXPECT_EQ(Answers->Messages,
              (std::vector<std::string>{"Přejete si opravdu smazat záznam \"Záznam1\""_cp1250,
                                        "Databáze \"Záznam1\" je otevřena v jiném okně programu"_cp1250}));
    EXPECT_EQ(Rows().size(), 2u);
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        EXPECT_TRUE(FileExists(DataFolder + "/QVX_data/" + DatabaseFileName(1, i))) << i;
        EXPECT_TRUE(FileExists(DataFolder + "/Temp/" + DatabaseFileName(1, i))) << i;
    }

    // Changes kept for database 2 go with it: a later database 2 must not be offered them.
    Select(1);
    Answers->Replies = {mrYes};
    Manager->DeleteButton->Click();
    EXPECT_EQ(Rows().size(), 1u);
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        EXPECT_FALSE(FileExists(DataFolder + "/QVX_data/" + DatabaseFileName(2, i))) << i;
        EXPECT_FALSE(FileExists(DataFolder + "/Temp/" + DatabaseFileName(2, i))) << i;
    }
}

TEST_F(DatabaseManagerTest, RenamingInPlaceWritesTheNameAndTime)
{
    WriteList("[rec1]\r\nName=Starý\r\nTime=1.1.2000\r\n"_cp1250);
    ShowManager();
    TListItem* row = Manager->ListView1->Items()->Item(0);
    row->SetSelected(true);
    // Editing starts only on a selected row, and EditDone delivers the typed text as the editor
    // would.
    ASSERT_TRUE(row->EditCaption());
    Manager->ListView1->EditDone(row, "Nový název"_cp1250);

    TIniFile ini(DatabaseListFile());
    EXPECT_EQ(ini.ReadString("rec1", "Name", ""), "Nový název"_cp1250);
    const std::string time = ini.ReadString("rec1", "Time", "");
    EXPECT_NE(time, "1.1.2000");
    EXPECT_EQ(row->Caption(), "Nový název"_cp1250);
    EXPECT_EQ(row->SubItems()->Strings(0), time);
}

TEST_F(DatabaseManagerTest, AnEmptyOrOverlongNameIsRefusedWithAMessage)
{
    struct Case {
        const char* Name;
        std::string Typed;
        std::string Message;
    };
    const std::vector<Case> cases{
        {"empty", "", "Název databáze nesmí být prázdný."_cp1250},
        {"blanks", "   ", "Název databáze nesmí být prázdný."_cp1250},
        {"51 characters", std::string(51, 'x'), "Název databáze smí mít nejvýše 50 znaků."_cp1250},
    };
    WriteList("[rec1]\r\nName=Starý\r\nTime=1.1.2000\r\n"_cp1250);
    ShowManager();
    TListItem* row = Manager->ListView1->Items()->Item(0);
    row->SetSelected(true);
    for (const Case& c : cases) {
        Answers->Messages.clear();
        // Each case starts a fresh edit of the same row.
        ASSERT_TRUE(row->EditCaption()) << c.Name;
        Manager->ListView1->EditDone(row, c.Typed);
        EXPECT_EQ(Answers->Messages, std::vector<std::string>{c.Message}) << c.Name;
        EXPECT_EQ(row->Caption(), "Starý"_cp1250) << c.Name;
        TIniFile ini(DatabaseListFile());
        EXPECT_EQ(ini.ReadString("rec1", "Name", ""), "Starý"_cp1250) << c.Name;
    }
    // Fifty characters are a name.
    ASSERT_TRUE(row->EditCaption());
    Manager->ListView1->EditDone(row, std::string(50, 'x'));
    EXPECT_EQ(row->Caption(), std::string(50, 'x'));
}

// The row's editor takes no more characters than a name may have: typing on past them adds nothing,
// and the name is kept whole without a word.
TEST_F(DatabaseManagerTest, TheNameEditorTakesNoMoreCharactersThanANameMayHave)
{
    WriteList("[rec1]\r\nName=Sklad\r\n"_cp1250);
    ShowManager();
    // The window must be active and the list focused before key presses reach the row's editor.
    ShowAndActivate(*Manager);
    Select(0);
    Manager->ListView1->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Manager->ListView1->Focused(); }));
    PressKey(Qt::Key_F2);
    ASSERT_TRUE(ProcessUntil([&] { return Manager->ListView1->IsEditing(); }));
    // Ctrl+A selects the current name so that the typed text replaces it.
    PressKey(Qt::Key_A, Qt::ControlModifier);
    // Ten characters past the limit.
    PersonTypes(std::string(InputTextMaxLength, 'x') + "yyyyyyyyyy");
    PressKey(Qt::Key_Return);
    // The wait's result is not asserted; the checks below show the outcome.
    ProcessUntil([&] { return !Manager->ListView1->IsEditing(); });
    EXPECT_TRUE(Answers->Messages.empty());
    EXPECT_EQ(Manager->ListView1->Items()->Item(0)->Caption(), std::string(InputTextMaxLength, 'x'));
    TIniFile ini(DatabaseListFile());
    EXPECT_EQ(ini.ReadString("rec1", "Name", ""), std::string(InputTextMaxLength, 'x'));
}

// Another program removed the database from the list while its row was shown: renaming it or
// changing its note is refused with a message, and the list gets no entry without files.
TEST_F(DatabaseManagerTest, ChangesOfADatabaseRemovedMeanwhileAreRefusedWithAMessage)
{
    WriteList("[rec1]\r\nName=Sklad\r\nMemo=první\r\n[rec2]\r\nName=Dílna\r\n"_cp1250);
    ShowManager();
    ShowAndActivate(*Manager);
    Select(0);
    Manager->ListView1->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Manager->ListView1->Focused(); }));
    const std::string remaining = "[rec2]\r\nName=Dílna\r\n"_cp1250;
    // The list is rewritten behind the shown form, dropping rec1 while its row is still displayed.
    WriteBytes(DatabaseListFile(), remaining);

    PressKey(Qt::Key_F2);
    ASSERT_TRUE(ProcessUntil([&] { return Manager->ListView1->IsEditing(); }));
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PersonTypes("Sklad nový"_cp1250);
    PressKey(Qt::Key_Return);
    // Waits for the refusal instead of a fixed delay.
    ProcessUntil([&] { return !Answers->Messages.empty(); });
    EXPECT_EQ(
        Answers->Messages,
        std::vector<std::string>{
            "Databázi \"Sklad\" nelze přejmenovat, mezitím byla odstraněna ze seznamu databází."_cp1250});
    // The row keeps its old caption.
    EXPECT_EQ(Manager->ListView1->Items()->Item(0)->Caption(), "Sklad");
    EXPECT_EQ(ReadBytes(DatabaseListFile()), remaining);

    Answers->Messages.clear();
    // Unlocks the note. Clicking the list afterwards moves focus away from it, and that is what
    // tries to store the note.
    Manager->Upravit1->Click();
    ASSERT_TRUE(ProcessUntil([&] { return Manager->Memo1->Focused(); }));
    PersonTypes(" a druhá"_cp1250);
    PersonClick(Manager->ListView1->Widget());
    ProcessUntil([&] { return !Answers->Messages.empty(); });
    EXPECT_EQ(
        Answers->Messages,
        std::vector<std::string>{"Popis databáze \"Sklad\" nelze uložit, databáze byla mezitím odstraněna "
                                 "ze seznamu databází."_cp1250});
    EXPECT_EQ(ReadBytes(DatabaseListFile()), remaining);
}

TEST_F(DatabaseManagerTest, TheNoteIsEditedUnlockedAndStoredOnOneLine)
{
    WriteList("[rec1]\r\nName=A\r\nMemo=první\r\n[rec2]\r\nName=B\r\nMemo=druhá\r\n"_cp1250);
    ShowManager();
    Select(0);
    EXPECT_EQ(Manager->Memo1->Text(), "první"_cp1250);
    // A selected row's note is shown locked.
    EXPECT_TRUE(Manager->Memo1->ReadOnly());
    EXPECT_EQ(Manager->Memo1->Color(), LockedColor);

    Manager->Upravit1->Click();
    EXPECT_FALSE(Manager->Memo1->ReadOnly());
    EXPECT_EQ(Manager->Memo1->Color(), clWindow);
    Manager->Memo1->SetText("jeden\r\ndva");
    // Locking stores the note, with its line break turned into a space.
    Manager->Zamknout1->Click();
    EXPECT_TRUE(Manager->Memo1->ReadOnly());
    EXPECT_EQ(Manager->Memo1->Color(), LockedColor);
    EXPECT_EQ(GetDatabaseMemo(1), "jeden dva");

    // An unlocked note goes to its own database when another row is chosen.
    Manager->Upravit1->Click();
    Manager->Memo1->SetText("změna"_cp1250);
    // Choosing another row stores the unlocked note under database 1 before database 2's note is
    // loaded.
    Select(1);
    EXPECT_EQ(GetDatabaseMemo(1), "změna"_cp1250);
    EXPECT_EQ(GetDatabaseMemo(2), "druhá"_cp1250);
    EXPECT_EQ(Manager->Memo1->Text(), "druhá"_cp1250);

    // "Smazat" empties an unlocked note; closing the window stores it.
    Manager->Upravit1->Click();
    // Smazat1 only empties the unlocked text; Close then stores it.
    Manager->Smazat1->Click();
    Manager->Close();
    EXPECT_EQ(GetDatabaseMemo(2), "");
}

TEST_F(DatabaseManagerTest, TheNoteTakesNoLineBreaks)
{
    WriteList("[rec1]\r\nName=A\r\n");
    ShowManager();
    for (char key : {'\r', '\n'}) {
        char pressed = key;
        // Carriage return and line feed are set to 0, which drops the key; other keys pass
        // unchanged.
        Manager->Memo1KeyPress(Manager->Memo1, pressed);
        EXPECT_EQ(pressed, 0);
    }
    char letter = 'a';
    Manager->Memo1KeyPress(Manager->Memo1, letter);
    EXPECT_EQ(letter, 'a');
    // The pop-up menu of the note only with a row selected.
    bool handled = false;
    // With no row selected, handled comes back true, which suppresses the menu.
    Manager->Memo1ContextPopup(Manager->Memo1, {1, 1}, handled);
    EXPECT_TRUE(handled);
    Select(0);
    handled = false;
    // With a row selected, handled stays false.
    Manager->Memo1ContextPopup(Manager->Memo1, {1, 1}, handled);
    EXPECT_FALSE(handled);
}

TEST_F(DatabaseManagerTest, OpenFollowsTheSelection)
{
    WriteList("[rec1]\r\nName=A\r\n[rec5]\r\nName=E\r\n");
    ShowManager();
    Select(1);
    EXPECT_TRUE(Manager->OpenButton->Enabled());
    EXPECT_EQ(Manager->SelectedDatabaseNumber, 5);
    // Clearing the selection alone disables Open.
    Manager->ListView1->ClearSelection();
    EXPECT_FALSE(Manager->OpenButton->Enabled());
    // The click handler, called with nothing selected, then empties and disables the note.
    Manager->ListView1Click(Manager->ListView1);
    EXPECT_FALSE(Manager->Memo1->Enabled());
    EXPECT_EQ(Manager->Memo1->Text(), "");
}

// Screenshot of the manager with three databases: their names and times show in the list. What
// "show" means is judged against the same window rendered here with the rows' texts removed.
TEST_F(DatabaseManagerTest, ScreenshotShowsTheNamesAndTimes)
{
    WriteList("[rec1]\r\nName=Kotelna\r\nTime=1.2.2003 4:05:06\r\n"
              "[rec2]\r\nName=Sklad hořlavin\r\nTime=15.10.2004 12:30:00\r\n"
              "[rec3]\r\nName=Dílna údržby\r\nTime=31.12.2005 23:59:59\r\n"_cp1250);
    ShowManager();
    QElapsedTimer timer;
    timer.start();
    // Waits at most five seconds for the window to become visible before grabbing it.
    while (!(Manager->Widget() && Manager->Widget()->isVisible()) && timer.elapsed() < 5000)
        Application->ProcessMessages();

    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Kotelna | 1.2.2003 4:05:06",
                                                "2 Sklad hořlavin | 15.10.2004 12:30:00"_cp1250,
                                                "3 Dílna údržby | 31.12.2005 23:59:59"_cp1250}));
    // Saved next to the test binaries for inspection.
    const QImage shot = Manager->Widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/database-manager.png"));
    // Every second pixel in each direction, with the alpha byte masked off.
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    // More than three colours shows that the grab is not blank.
    EXPECT_GT(colours.size(), 3u);

    // Each row's texts are ink in the list: removing them changes its pixels, row by row.
    const TRect list = Manager->ListView1->BoundsRect();
    // The list view's rectangle, cut from a fresh grab of the whole window.
    const auto listImage = [&] {
        return Manager->Widget()->grab().toImage().copy(list.Left, list.Top, list.Width(), list.Height());
    };
    QImage before = listImage();
    for (int32_t i = 0; i < 3; ++i) {
        TListItem* row = Manager->ListView1->Items()->Item(i);
        row->SetCaption("");
        Application->ProcessMessages();
        QImage noName = listImage();
        row->SubItems()->SetStrings(0, "");
        Application->ProcessMessages();
        QImage noTime = listImage();
        // nameInk counts pixels changed by clearing the caption, and timeInk counts pixels changed
        // by then clearing the time.
        int nameInk = 0, timeInk = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                nameInk += before.pixel(x, y) != noName.pixel(x, y);
                timeInk += noName.pixel(x, y) != noTime.pixel(x, y);
            }
        EXPECT_GT(nameInk, 20) << i;
        EXPECT_GT(timeInk, 20) << i;
        // The next row is compared against this row's cleared image, so each count covers only
        // that row's texts.
        before = noTime;
    }
}

TEST_F(DatabaseManagerTest, ReferenceScreenshotWithANoteBeingEdited)
{
    WriteList("[rec1]\r\nName=Kotelna\r\nTime=1.2.2003 4:05:06\r\nMemo=Plynová kotelna\r\n"
              "[rec2]\r\nName=Sklad hořlavin\r\nTime=15.10.2004 12:30:00\r\n"_cp1250);
    ShowManager();
    Select(0);
    Manager->Upravit1Click(Manager.get());
    // The caret is put at the end so that the inserted text is appended to the note.
    Manager->Memo1->SetSelStart(static_cast<int32_t>(Manager->Memo1->Text().size()));
    Manager->Memo1->SetSelText(" v suterénu"_cp1250);
    Application->ProcessMessages();
    EXPECT_FALSE(Manager->Memo1->ReadOnly());
    const QImage shot = Manager->Widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/database-manager-note.png"));
    // Each of the five buttons has a glyph loaded.
    for (TBitBtn* button : {Manager->Createbutton, Manager->DeleteButton, Manager->BitBtn3,
                            Manager->OpenButton, Manager->BitBtn5})
        EXPECT_FALSE(button->Glyph()->Empty()) << button->Name();
}

TEST_F(DatabaseManagerTest, TheNotePanelKeepsItsWidthBetweenRuns)
{
    ShowManager();
    // The width set here must come back in a newly made form after Close.
    Manager->Panel3->SetWidth(210);
    Manager->Close();
    Manager.reset();
    ShowManager();
    EXPECT_EQ(Manager->Panel3->Width(), 210);
}

} // namespace
