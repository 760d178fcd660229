/*
 * Tests the main window's glossary and substance-catalogue commands, the wizard's link to the
 * shared reference windows, and the stored placement of the main window, all on the main-window
 * fixture. Each test gets a fresh sample content folder in which it writes reference files with
 * MakeStore; PathOf gives a file's place there, so a test can move a file into the data folder.
 * Glossary windows are released by a queued message, so every close is followed by message
 * processing before the next open or the end of the test. Tear-down undoes set-up in reverse
 * order.
 */
#include "tests/app/MainFormFixture.h"
#include "tests/app/ReferenceWindowFixture.h"

#include "app/DataLatkyForm.h"
#include "app/DefiniceForm.h"
#include "app/ReferenceWindows.h"
#include "app/SubstanceCatalogue.h"
#include "controls/FormPlacementIni.h"
#include "controls/FormStorage.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"

namespace {

// The main window's commands of the reference windows and its stored placement.
class MainFormReferenceTest : public MainFormFixture {
protected:
    // The content folder is placed under FRoot, so it is made only after the base fixture is set
    // up.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        Content = std::make_unique<TSampleContent>(FRoot / "content");
    }
    void TearDown() override
    {
        // Any glossary a test left open is closed here, so one test's window cannot show up in the
        // next test.
        CloseGlossary();
        // The closed glossary is freed when its release message comes.
        Application->ProcessMessages();
        // Cleared even when unset, so a hook lambda that captures a test's locals by reference
        // never outlives that test.
        SetDataLatkyFormHook(nullptr);
        // Reset before the base tear-down, in the reverse of the order SetUp made it.
        Content.reset();
        MainFormFixture::TearDown();
    }

    std::unique_ptr<TSampleContent> Content;
};

TEST_F(MainFormReferenceTest, TheGlossaryCommandOpensTheGlossary)
{
    // The first norm name in the store is what the glossary's norm list must show as its first
    // item.
    Content->MakeStore("Definice.ini",
                       {"[set]", "Norem=1", "[N1]", "Nazev=ČSN 73 0802"_cp1250, "Definici=0"});
    ASSERT_TRUE(Form->Vkladpojm1->Enabled());
    Form->Vkladpojm1->Click();
    // GlossaryForm stays null unless the command builds the window, so this assertion guards the
    // dereferences below.
    ASSERT_NE(GlossaryForm, nullptr);
    EXPECT_TRUE(GlossaryForm->Visible());
    EXPECT_EQ(GlossaryForm->ComboBoxNormy->Items()->Get(0), "ČSN 73 0802"_cp1250);
}

// The reference files are the users' own: the data folder is looked in first, then the program's.
TEST_F(MainFormReferenceTest, TheGlossaryFileIsLookedForInTheDataFolderThenBesideTheProgram)
{
    // Builds stores that differ only in the norm name, so the first item of the norm list shows
    // which file won the lookup.
    const auto glossary = [](const char* Norm) {
        return std::vector<std::string>{"[set]", "Norem=1", "[N1]", std::string("Nazev=") + Norm,
                                        "Definici=0"};
    };
    // In neither: the command says which file is missing and where it goes.
    Form->Vkladpojm1->Click();
    EXPECT_EQ(GlossaryForm, nullptr);
    ASSERT_EQ(Answers->Messages.size(), 1u);
    const std::string& message = Answers->Messages[0];
    // Both folder paths are converted to code page 1250 before the search, because the message
    // texts use that encoding; the data folder shows with a trailing delimiter.
    EXPECT_NE(message.find("„Definice.ini“ nebyl nalezen"_cp1250), std::string::npos) << message;
    EXPECT_NE(message.find(Utf8ToCp1250(IncludeTrailingPathDelimiter(DataFolder))), std::string::npos);
    EXPECT_NE(message.find(Utf8ToCp1250(ContentFolder())), std::string::npos);
    EXPECT_EQ(Answers->Kinds[0], "Upozornění"_cp1250);

    // With the file only in the content folder, the lookup falls back to it.
    Content->MakeStore("Definice.ini", glossary("Program"));
    Form->Vkladpojm1->Click();
    ASSERT_NE(GlossaryForm, nullptr);
    EXPECT_EQ(GlossaryForm->ComboBoxNormy->Items()->Get(0), "Program");
    CloseGlossary();
    // Lets the queued release of the closed window run before the command is used again.
    Application->ProcessMessages();

    // MakeStore writes into the content folder, so the file is made there and moved into the data
    // folder, which may not exist yet; the content copy from before stays, so both folders now
    // hold one.
    Content->MakeStore("data.ini", glossary("Data"));
    std::filesystem::create_directories(DataFolder);
    std::filesystem::rename(Content->PathOf("data.ini"), std::filesystem::path(DataFolder) / "Definice.ini");
    Form->Vkladpojm1->Click();
    ASSERT_NE(GlossaryForm, nullptr);
    EXPECT_EQ(GlossaryForm->ComboBoxNormy->Items()->Get(0), "Data");
    // Still the single warning from the first click: the opens that succeeded added no message.
    EXPECT_EQ(Answers->Messages.size(), 1u);
}

TEST_F(MainFormReferenceTest, TheSubstancesCommandShowsTheCatalogueAndClosesItsTable)
{
    ASSERT_TRUE(Form->Edit1->Enabled());
    std::filesystem::create_directories(DataFolder);
    bool openWhileShown = false;
    // The hook runs with the catalogue window; it records whether the substance table is open at
    // that moment and closes the window so the test needs no person.
    SetDataLatkyFormHook([&](TDataLatkyForm& Catalogue) {
        openWhileShown = SubstanceCatalogueOpen();
        Catalogue.Close();
    });
    Form->Edit1->Click();
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(SubstanceCatalogueOpen());
}

TEST_F(MainFormReferenceTest, TheWizardReachesTheReferenceWindows)
{
    EXPECT_EQ(WizardReferences(), &ReferenceWindows());
}

TEST_F(MainFormReferenceTest, TheMainWindowKeepsItsPlaceAndStateBetweenRuns)
{
    EXPECT_EQ(Form->FormStorage1->Options(), (TPlacementOptions{fpState, fpPosition, fpActiveControl}));
    // A size above the window's least.
    Form->SetBounds(30, 40, 900, 650);
    // Maximising after SetBounds keeps 30,40 with 900 by 650 as the normal bounds that the
    // placement stores.
    Form->SetWindowState(wsMaximized);
    RestartMainWindow();
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    // Stored as left, top, right, bottom: 30+900=930 and 40+650=690.
    EXPECT_EQ(Form->NormalBounds(), Rect(30, 40, 930, 690));
    TIniFile ini(DefaultIniFileName());
    // Written to the default ini in a section named after the window class.
    EXPECT_EQ(ini.ReadString("TMainForm", "NormPos", ""), "30,40,930,690");
}

} // namespace
