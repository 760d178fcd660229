#include "tests/app/MainFormFixture.h"
#include "tests/app/ReferenceWindowFixture.h"

#include "app/DataLatkyForm.h"
#include "app/DefiniceForm.h"
#include "app/ReferenceWindows.h"
#include "app/SubstanceCatalogue.h"
#include "controls/FormPlacementIni.h"
#include "controls/FormStorage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/IniFile.h"
#include "platform/ui/Menus.h"

namespace {

// The main window's commands of the reference windows and its stored placement.
class MainFormReferenceTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        Content = std::make_unique<TSampleContent>(FRoot / "content");
    }
    void TearDown() override
    {
        CloseGlossary();
        SetDataLatkyFormHook(nullptr);
        Content.reset();
        MainFormFixture::TearDown();
    }

    // The main window freed and made again, as by quitting and starting the program.
    void RestartMainWindow()
    {
        delete Form;
        Form = new TMainForm(nullptr);
        Form->AfterConstruction();
        MainForm = Form;
        Form->Show();
    }

    std::unique_ptr<TSampleContent> Content;
};

TEST_F(MainFormReferenceTest, TheGlossaryCommandOpensTheGlossary)
{
    Content->MakeStore("Definice.ini",
                       {"[set]", "Norem=1", "[N1]", "Nazev=ČSN 73 0802"_cp1250, "Definici=0"});
    ASSERT_TRUE(Form->Vkladpojm1->Enabled());
    Form->Vkladpojm1->Click();
    ASSERT_NE(GlossaryForm, nullptr);
    EXPECT_TRUE(GlossaryForm->Visible());
    EXPECT_EQ(GlossaryForm->ComboBoxNormy->Items()->Get(0), "ČSN 73 0802"_cp1250);
}

TEST_F(MainFormReferenceTest, TheSubstancesCommandShowsTheCatalogueAndClosesItsTable)
{
    ASSERT_TRUE(Form->Edit1->Enabled());
    std::filesystem::create_directories(DataFolder);
    bool openWhileShown = false;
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
    Form->SetWindowState(wsMaximized);
    RestartMainWindow();
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    EXPECT_EQ(Form->NormalBounds(), Rect(30, 40, 930, 690));
    TIniFile ini(DefaultIniFileName());
    EXPECT_EQ(ini.ReadString("TMainForm", "NormPos", ""), "30,40,930,690");
}

} // namespace
