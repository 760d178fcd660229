/*
 * Tests the glossary window opened by ShowGlossary. The window reads norms and their terms from
 * the store file Definice.ini, which MakeStore writes with a passphrase. The fixture records the
 * form count at setup. Teardown closes the glossary, runs the message loop, and then checks that
 * GlossaryForm is null and the form count is back to where it started. The tests cover the initial
 * selection, search by term, a missing or unreadable store, closing and reopening, the kept
 * layout, damaged counts and a screenshot.
 */
#include "tests/app/ReferenceWindowFixture.h"

#include "app/DefiniceForm.h"
#include "tests/app/DialogAnswers.h"
#include "controls/FormStorage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"

namespace {

class DefiniceFormTest : public ReferenceWindowTest {
protected:
    void SetUp() override
    {
        ReferenceWindowTest::SetUp();
        // The count is taken after the base setup, so teardown can spot a window that was left
        // behind.
        FormsBefore = Screen->FormCount();
    }
    void TearDown() override
    {
        CloseGlossary();
        // Running the message loop lets the closed window be freed before the form count is
        // compared.
        Application->ProcessMessages();
        EXPECT_EQ(GlossaryForm, nullptr);
        EXPECT_EQ(Screen->FormCount(), FormsBefore);
        ReferenceWindowTest::TearDown();
    }

    void MakeGlossary()
    {
        // Norem gives the number of norms. Each [N<i>] has Nazev, Popis and the term count
        // Definici. Each [N<i>def<j>] holds a term, with an optional Poznamka. The second term of
        // norm 1 has no note.
        MakeStore("Definice.ini", {
                                      "[set]",
                                      "Norem=2",
                                      "[N1]",
                                      "Nazev=ČSN 73 0802"_cp1250,
                                      "Popis=Požární bezpečnost staveb – nevýrobní objekty"_cp1250,
                                      "Definici=3",
                                      "[N1def1]",
                                      "Nazev=Požární úsek"_cp1250,
                                      "Popis=Prostor stavebního objektu oddělený od ostatních částí."_cp1250,
                                      "Poznamka=Viz též požárně dělicí konstrukce."_cp1250,
                                      "[N1def2]",
                                      "Nazev=Budova"_cp1250,
                                      "Popis=Nadzemní stavba prostorově soustředěná."_cp1250,
                                      "[N1def3]",
                                      "Nazev=Evakuace"_cp1250,
                                      "Popis=Přemístění osob z ohroženého prostoru."_cp1250,
                                      "Poznamka=Únikovými cestami."_cp1250,
                                      "[N2]",
                                      "Nazev=ČSN 73 0804"_cp1250,
                                      "Popis=Výrobní objekty"_cp1250,
                                      "Definici=1",
                                      "[N2def1]",
                                      "Nazev=Hořlavá kapalina"_cp1250,
                                      "Popis=Kapalina s bodem vzplanutí do 100 °C."_cp1250,
                                  });
    }

    static std::vector<std::string> Items(TStrings* Strings)
    {
        std::vector<std::string> items;
        for (int32_t i = 0; i < Strings->Count(); ++i)
            items.push_back(Strings->Get(i));
        return items;
    }

    int32_t FormsBefore = 0;
};

TEST_F(DefiniceFormTest, OpensOnTheFirstNormWithTheAlphabeticallyFirstTermShown)
{
    MakeGlossary();
    ShowGlossary("");
    ASSERT_NE(GlossaryForm, nullptr);
    TDefiniceForm& form = *GlossaryForm;
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Caption(), "Termíny a definice"_cp1250);
    EXPECT_EQ(Items(form.ComboBoxNormy->Items()),
              (std::vector<std::string>{"ČSN 73 0802"_cp1250, "ČSN 73 0804"_cp1250}));
    EXPECT_EQ(form.ComboBoxNormy->ItemIndex(), 0);
    EXPECT_EQ(form.Label2->Caption(), "Požární bezpečnost staveb – nevýrobní objekty"_cp1250);
    // ListBox1 lists the terms sorted alphabetically, while ListBoxSeznamDefinic keeps their order
    // in the store.
    EXPECT_EQ(Items(form.ListBox1->Items()),
              (std::vector<std::string>{"Budova", "Evakuace", "Požární úsek"_cp1250}));
    EXPECT_EQ(Items(form.ListBoxSeznamDefinic->Items()),
              (std::vector<std::string>{"Požární úsek"_cp1250, "Budova", "Evakuace"}));
    // Nothing is selected in the sorted list, yet the memos show its first term. The note shows
    // only its prefix when the term has no Poznamka.
    EXPECT_EQ(form.ListBox1->ItemIndex(), -1);
    EXPECT_EQ(form.MemoPopisdefinice->Text(), "Popis : Nadzemní stavba prostorově soustředěná."_cp1250);
    EXPECT_EQ(form.MemoPoznamka->Text(), "Poznamka : ");
}

TEST_F(DefiniceFormTest, AClickedTermShowsItsDefinitionAndNote)
{
    MakeGlossary();
    ShowGlossary("");
    TDefiniceForm& form = *GlossaryForm;
    // Index 2 of the sorted list is the third term alphabetically. The click handler is called by
    // hand after setting the index.
    form.ListBox1->SetItemIndex(2);
    form.ListBox1Click(form.ListBox1);
    EXPECT_EQ(form.MemoPopisdefinice->Text(),
              "Popis : Prostor stavebního objektu oddělený od ostatních částí."_cp1250);
    EXPECT_EQ(form.MemoPoznamka->Text(), "Poznamka : Viz též požárně dělicí konstrukce."_cp1250);
}

TEST_F(DefiniceFormTest, ATermIsFoundInAnyNormWithoutRegardToCase)
{
    MakeGlossary();
    // The search text differs in case from the stored term and is found in the second norm. That
    // switches the combo to index 1.
    ShowGlossary("HOŘLAVÁ kapalina"_cp1250);
    ASSERT_NE(GlossaryForm, nullptr);
    TDefiniceForm& form = *GlossaryForm;
    EXPECT_EQ(form.ComboBoxNormy->ItemIndex(), 1);
    EXPECT_EQ(form.Label2->Caption(), "Výrobní objekty"_cp1250);
    EXPECT_EQ(form.ListBox1->ItemIndex(), 0);
    EXPECT_EQ(form.MemoPopisdefinice->Text(), "Popis : Kapalina s bodem vzplanutí do 100 °C."_cp1250);

    // A later call selects in the window that is open.
    TDefiniceForm* open = GlossaryForm;
    // The second call reuses the open window and switches back to the norm that holds the term.
    ShowGlossary("evakuace");
    EXPECT_EQ(GlossaryForm, open);
    EXPECT_EQ(form.ComboBoxNormy->ItemIndex(), 0);
    EXPECT_EQ(form.ListBox1->Items()->Get(form.ListBox1->ItemIndex()), "Evakuace");
    EXPECT_EQ(form.MemoPoznamka->Text(), "Poznamka : Únikovými cestami."_cp1250);
}

TEST_F(DefiniceFormTest, WithoutItsFileTheGlossaryIsNeverShownAndSaysWhichFileItLacks)
{
    // No store was written in this test.
    TDialogAnswers answers;
    ShowGlossary("Budova");
    EXPECT_EQ(GlossaryForm, nullptr);
    EXPECT_EQ(Screen->FormCount(), FormsBefore);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_NE(answers.Messages[0].find("„Definice.ini“ nebyl nalezen"_cp1250), std::string::npos);
    // With no window open, selecting a term shows nothing and adds no second message.
    SelectGlossaryTerm("Budova");
    EXPECT_EQ(GlossaryForm, nullptr);
    EXPECT_EQ(answers.Messages.size(), 1u);
}

TEST_F(DefiniceFormTest, AStoreThatCannotBeReadIsNamedInTheWindow)
{
    struct Case {
        const char* name;
        bool wrongPassphrase;
        bool withoutSetting;
    };
    // One case writes the store under a different passphrase. The other writes a qvx.conf holding
    // only an empty [Content] section.
    for (const Case& c : std::initializer_list<Case>{{"other passphrase", true, false},
                                                     {"no passphrase setting", false, true}}) {
        MakeStore("Definice.ini", {"[set]", "Norem=1", "[N1]", "Nazev=A"},
                  c.wrongPassphrase ? "jine-heslo" : Passphrase);
        if (c.withoutSetting)
            WriteFile("qvx.conf", "[Content]\r\n");
        ShowGlossary("");
        // The window still opens, names the store in its description memo and lists no norms.
        ASSERT_NE(GlossaryForm, nullptr) << c.name;
        EXPECT_NE(GlossaryForm->MemoPopisdefinice->Text().find("„Definice.ini“"_cp1250), std::string::npos)
            << c.name;
        EXPECT_EQ(GlossaryForm->ComboBoxNormy->Items()->Count(), 0) << c.name;
        // Each case closes the window, so the next one starts with a new window.
        CloseGlossary();
        Application->ProcessMessages();
    }
}

TEST_F(DefiniceFormTest, ClosingFreesTheWindowAndTheNextCallStartsAnew)
{
    MakeGlossary();
    ShowGlossary("Hořlavá kapalina"_cp1250);
    // Close clears GlossaryForm at once, and the form count returns after the message loop runs.
    GlossaryForm->Close();
    EXPECT_EQ(GlossaryForm, nullptr);
    Application->ProcessMessages();
    EXPECT_EQ(Screen->FormCount(), FormsBefore);
    ShowGlossary("");
    ASSERT_NE(GlossaryForm, nullptr);
    EXPECT_EQ(GlossaryForm->ComboBoxNormy->ItemIndex(), 0);
}

TEST_F(DefiniceFormTest, TheSplitAndTheNoteHeightAreKeptBetweenRuns)
{
    MakeGlossary();
    ShowGlossary("");
    // The panel width and note height set here must come back when the window is reopened.
    GlossaryForm->Panel2->SetWidth(260);
    GlossaryForm->MemoPoznamka->SetHeight(140);
    CloseGlossary();
    Application->ProcessMessages();
    ShowGlossary("");
    ASSERT_NE(GlossaryForm, nullptr);
    EXPECT_EQ(GlossaryForm->Panel2->Width(), 260);
    EXPECT_EQ(GlossaryForm->MemoPoznamka->Height(), 140);
}

TEST_F(DefiniceFormTest, ADamagedCountListsOnlyWhatIsThere)
{
    // The counts claim far more norms and terms than the store holds. The test only bounds both
    // lists to 3 entries and checks that the one real norm comes first.
    MakeStore("Definice.ini", {"[set]", "Norem=2000000000", "[N1]", "Nazev=Jediná"_cp1250,
                               "Definici=99999999", "[N1def1]", "Nazev=Pojem"});
    ShowGlossary("");
    ASSERT_NE(GlossaryForm, nullptr);
    EXPECT_LE(GlossaryForm->ComboBoxNormy->Items()->Count(), 3);
    EXPECT_LE(GlossaryForm->ListBox1->Items()->Count(), 3);
    EXPECT_EQ(GlossaryForm->ComboBoxNormy->Items()->Get(0), "Jediná"_cp1250);
}

TEST_F(DefiniceFormTest, Screenshot)
{
    MakeGlossary();
    ShowGlossary("Požární úsek"_cp1250);
    ASSERT_NE(GlossaryForm, nullptr);
    // The window image is saved as glossary.png, and its width must equal the client width.
    const QImage shot = Screenshot(*GlossaryForm, "glossary.png");
    EXPECT_EQ(shot.width(), GlossaryForm->ClientWidth());
}

} // namespace
