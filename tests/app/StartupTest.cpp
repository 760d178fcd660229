/*
 * Tests start-up: where the per-user data folder lies, which file the version comes from, the
 * letter and number helpers, the objects StartApplication creates, and the main window's menus.
 * Tests that touch folders use the DataFolderTest fixture, whose FRoot holds the per-test folders.
 * TEnvironmentValue changes one environment variable for the length of a scope. The start test
 * routes message boxes through hooks, restoring each hook it replaces, and deletes the global
 * forms it made so later tests begin without them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/AboutBox.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MessageDialog.h"
#include "app/RSVForm.h"
#include "app/Startup.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Version.h"
#include "tests/app/DataFolderFixture.h"

namespace {

// Sets an environment variable (or removes it) for one test.
class TEnvironmentValue {
public:
    // std::optional tells an unset variable apart from one set to an empty string, so the
    // destructor can restore either state exactly. A null Value removes the variable.
    TEnvironmentValue(const char* Name, const char* Value) : FName(Name)
    {
        if (const char* old = std::getenv(Name))
            FOld = old;
        if (Value)
            ::setenv(Name, Value, 1);
        else
            ::unsetenv(Name);
    }
    // Puts back the old value, or removes the variable if it was unset before the constructor ran.
    ~TEnvironmentValue()
    {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }

private:
    // Only the pointer is kept, so Name must outlive the object. The string literals used here do.
    const char* FName;
    std::optional<std::string> FOld;
};

using StartupTest = DataFolderTest;

TEST_F(StartupTest, DataFolderIsThePerUserFolderNotTheProgramFolder)
{
    // DataFolder is the QVX folder under the fixture's data root. The program folder is the
    // directory of the program file and ends in a slash, so the two cannot coincide even after a
    // trailing delimiter is added.
    EXPECT_EQ(DataFolder, (FRoot / "data").string() + "/QVX");
    EXPECT_EQ(GetProgramFolder(), ExtractFilePath(ProgramFileName()));
    EXPECT_EQ(GetProgramFolder().back(), '/');
    EXPECT_NE(IncludeTrailingPathDelimiter(DataFolder), GetProgramFolder());
    // The folder is made by the database manager, not at start-up.
    EXPECT_FALSE(DirectoryExists(DataFolder));
}

// With all three home variables removed, SettleDataFolder fails and must leave DataFolder as it
// was. The sentinel text shows that nothing was written.
TEST_F(StartupTest, WithoutAHomeFolderThereIsNoDataFolder)
{
    TEnvironmentValue data("QVX_DATA_HOME", nullptr);
    TEnvironmentValue xdg("XDG_DATA_HOME", nullptr);
    TEnvironmentValue home("HOME", nullptr);
    DataFolder = "unchanged";
    EXPECT_FALSE(SettleDataFolder());
    EXPECT_EQ(DataFolder, "unchanged");
}

TEST_F(StartupTest, FileVersionComesFromTheProgramFileOnly)
{
    // The sentinel shows that asking for any file other than the program file leaves the string
    // untouched.
    std::string version = "kept";
    GetFileVersionString(DataFolder + "/other.exe", version);
    EXPECT_EQ(version, "kept");
    GetFileVersionString(ProgramFileName(), version);
    EXPECT_EQ(version, ProgramFileVersion());
}

TEST(ContainsLetter, IgnoresCase)
{
    struct Case {
        char letter;
        const char* text;
        bool found;
    };
    // Matching ignores case for code page 1250 letters too (č against Č), and empty text never
    // contains a letter.
    for (auto [letter, text, found] : std::initializer_list<Case>{{'j', "a,J,", true},
                                                                  {'J', "a,j,", true},
                                                                  {'a', "", false},
                                                                  {'k', "a,b,c,", false},
                                                                  {"č"_cp1250[0], "Č"_cp1250, true}})
        EXPECT_EQ(ContainsLetter(letter, text), found) << letter << " in " << text;
}

TEST(NumberTexts, TheCommaIsTheDecimalSeparator)
{
    EXPECT_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_EQ(StrToFloat("12,5"), 12.5);
    // Only the comma is accepted as a decimal separator; a period makes StrToFloat throw
    // EConvertError.
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
}

TEST_F(StartupTest, StartsWithTheMainWindowShowingTheVersion)
{
    // SetMessageBoxHook returns the current hook, so setting null and restoring at once reads that
    // hook without changing it. It is set again after the dialogs are checked.
    TMessageBoxHook testBoxes = SetMessageBoxHook(nullptr);
    SetMessageBoxHook(testBoxes);
    ASSERT_TRUE(StartApplication());
    // The platform's boxes (the help notice, errors) show as the program's own box.
    int32_t shownKind = -1;
    // The hook records the dialog's icon and presses No, so MessageBox returns IDNO without a
    // user.
    const TMessageDialogHook previousDialogs = SetMessageDialogHook([&](TMessageDialog& Dialog) {
        shownKind = Dialog.IconIndex();
        Dialog.ButtonFor(mrNo)->Click();
    });
    EXPECT_EQ(Application->MessageBox("Text", "QVX", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(shownKind, 1);
    SetMessageDialogHook(previousDialogs);
    SetMessageBoxHook(testBoxes);
    ASSERT_NE(MainForm, nullptr);
    ASSERT_NE(AboutBox, nullptr);
    // The hidden host of the rich-text viewer, made between the two.
    ASSERT_NE(RSVForm, nullptr);
    EXPECT_FALSE(RSVForm->Visible());
    EXPECT_EQ(Application->MainForm(), MainForm);
    EXPECT_EQ(Application->Title(), "QVX");
    EXPECT_EQ(Application->HelpFile(), "QVX.HLP");
    EXPECT_EQ(Application->HintHidePause, 20000);
    EXPECT_EQ(VersionText, "Verze " + ProgramFileVersion());

    // ProcessMessages lets the show take effect before Showing is read.
    MainForm->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(MainForm->Showing());
    EXPECT_EQ(MainForm->Caption(), "QVX");
    EXPECT_EQ(MainForm->StatusBar1->Panels()->Items(1)->Text(), "  Verze " + ProgramFileVersion());
    EXPECT_EQ(MainForm->StatusBar1->Panels()->Items(0)->Text(), "");
    // The start page, with every tab hidden.
    EXPECT_EQ(MainForm->PageControl1->ActivePage(), MainForm->TabSheetStart);
    // A tab index of -1 with the start page active follows from every tab being hidden.
    EXPECT_EQ(MainForm->PageControl1->TabIndex(), -1);
    for (TPageControl* pages : {MainForm->PageControl1, MainForm->PageControl2})
        for (int32_t i = 0; i < pages->PageCount(); ++i)
            EXPECT_FALSE(pages->Pages(i)->TabVisible()) << i;
    EXPECT_FALSE(MainForm->DatabaseOpen);
    EXPECT_EQ(MainForm->CurrentDatabaseNumber, -1);

    // MainForm is not reset here by hand, unlike AboutBox and RSVForm. The check below expects
    // deleting the form to clear the global itself.
    delete MainForm;
    delete AboutBox;
    AboutBox = nullptr;
    delete RSVForm;
    RSVForm = nullptr;
    EXPECT_EQ(MainForm, nullptr);
}

TEST_F(StartupTest, TheMenusOfTheMainWindow)
{
    TMainForm form(nullptr);
    // The form is built on the stack, so AfterConstruction is called explicitly before the menus
    // are read.
    form.AfterConstruction();
    ASSERT_EQ(form.Menu(), form.MainMenu1);
    // Caption, and "+" for an item that starts enabled and visible.
    const auto items = [](TMenuItem* Menu) {
        std::vector<std::string> captions;
        for (int32_t i = 0; i < Menu->Count(); ++i)
            captions.push_back(Menu->Items(i)->Caption() +
                               (Menu->Items(i)->Enabled() && Menu->Items(i)->Visible() ? " +" : ""));
        return captions;
    };
    EXPECT_EQ(items(form.MainMenu1->Items()),
              (std::vector<std::string>{"Soubor +", "Nástroje +"_cp1250, "Nápověda +"_cp1250}));
    // Saving and closing wait for a database.
    EXPECT_EQ(items(form.Soubor1),
              (std::vector<std::string>{"Nová databáze"_cp1250, "Správce databází +"_cp1250, "- +",
                                        "Uložit databázi"_cp1250, "Uzavřít databázi"_cp1250, "- +",
                                        "Poslední otevřené"_cp1250, "- +", "Ukončit program +"_cp1250}));
    EXPECT_EQ(items(form.Nastroje1),
              (std::vector<std::string>{"Látky +"_cp1250, "Výklad pojmů +"_cp1250, "- +",
                                        "Přidat Provozovnu"_cp1250, "Přidat Pú/Prostor"_cp1250,
                                        "Odstranit Provoz / Pú"_cp1250, "- +", "Provést hodnocení"_cp1250,
                                        "Aktualizovat hodnocení"_cp1250, "- +", "Tisk protokolu",
                                        "Uložit prokol"_cp1250}));
    EXPECT_EQ(items(form.Napoveda1), (std::vector<std::string>{"Témata +"_cp1250, "O programu +"}));
    // The exit item carries the Alt+F4 shortcut.
    EXPECT_EQ(ShortCutToText(form.Exit1->ShortCut()), "Alt+F4");
}

} // namespace
