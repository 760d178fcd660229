/*
 * Tests the evaluation wizard on two levels. Whole runs go through RunWizard: it reads answers
 * from WizardAnswersStream, runs unshown or with a window driven by the form hook, writes the
 * answers back, and sets state 1 when interrupted or 2 when finished, in which case the
 * classification hook runs. Page-level tests build a TWizardForm directly and check navigation,
 * page names, entry rules that force No, answer panels, substance lists, fire-load tables, help
 * and glossary calls, keys and layout. TFakeReferences replaces every reference window and records
 * each call in order. The fixture clears every hook in TearDown.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AnswersIni.h"
#include "app/Wizard.h"
#include "app/WizardForm.h"
#include "app/WizardServices.h"
#include "controls/ExSpinEdit.h"
#include "controls/ProgressCyl.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/AnswersFixture.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/app/DialogAnswers.h"

namespace {

// Reference windows that answer as set and remember what they were asked.
class TFakeReferences : public TWizardReferences {
public:
    // A negative value stands for a table closed without a choice. ChooseFireLoad returns it as is
    // and copies Description into the text only when it is 0 or more.
    double FireLoad = -1.0;
    std::string Description;
    // Starting at mrCancel means the hazardous-substance table answers nothing unless a test sets
    // mrOk.
    TModalResult Hazardous = mrCancel;
    // Calls are kept in the order made, so a test can compare the whole sequence, e.g. "open help
    // 0", then "help 1".
    std::vector<std::string> Calls;
    // PageHelpShown reports this flag and OpenPageHelp and ClosePageHelp toggle it, so the wizard
    // sees help as open between those two calls.
    bool HelpOpen = false;

    double ChooseFireLoad(std::string& Text, bool HideValuePanels, const std::string& Caption,
                          int32_t Area) override
    {
        // Records the caption, the area, and " hidden" when the value panels are hidden, e.g.
        // "fireload Výrobní provozy 4 hidden".
        Calls.push_back("fireload " + Caption + " " + std::to_string(Area) +
                        (HideValuePanels ? " hidden" : ""));
        if (FireLoad >= 0)
            Text = Description;
        return FireLoad;
    }
    TModalResult ShowHazardousSubstances() override { return Hazardous; }
    void ShowGlossary(const std::string& Term) override { Calls.push_back("glossary " + Term); }
    void CloseGlossary() override { Calls.push_back("close glossary"); }
    bool PageHelpShown() override { return HelpOpen; }
    void OpenPageHelp(int32_t PageTag) override
    {
        HelpOpen = true;
        Calls.push_back("open help " + std::to_string(PageTag));
    }
    void ClosePageHelp() override
    {
        HelpOpen = false;
        Calls.push_back("close help");
    }
    void ShowPageHelp(int32_t PageTag) override { Calls.push_back("help " + std::to_string(PageTag)); }
};

class WizardTest : public DataFolderTest {
protected:
    // RunWizard gets a path inside DataFolder, so the folder must exist first.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        std::filesystem::create_directories(DataFolder);
        // From here on the wizard opens the fake windows instead of real ones, until TearDown
        // resets this to null.
        SetWizardReferences(&References);
        // The wizard reads its answers from this stream and writes them back into it; Run fills it
        // before each run.
        WizardAnswersStream = &Stream;
    }
    void TearDown() override
    {
        // Tests install hooks that capture their locals by reference, so every hook is cleared to
        // stop a later test from calling into a finished one.
        SetWizardReferences(nullptr);
        SetRunClassification(nullptr);
        SetWizardFormHook(nullptr);
        WizardAnswersStream = nullptr;
        DataFolderTest::TearDown();
    }

    // Loads Text as the stored answers, runs the wizard with the BackUp.bc path in DataFolder, and
    // returns the bytes the run wrote back. State receives 1 or 2.
    std::string Run(const std::string& Text, bool Show, int32_t& State)
    {
        // Clearing first keeps bytes from an earlier Run in the same test out of this run's input.
        Stream.Clear();
        Stream.Write(Text.data(), static_cast<int32_t>(Text.size()));
        RunWizard(DataFolder + "/BackUp.bc", State, Show);
        return Stream.Bytes();
    }

    // Writes expected answers with the same writer the wizard uses, so results can be compared
    // byte for byte.
    static std::string TextOf(const TAnswers& Answers)
    {
        TMemoryStream stream;
        WriteAnswersToStream(stream, Answers);
        return stream.Bytes();
    }

    TFakeReferences References;
    TMemoryStream Stream;
};

// A wizard window of its own, for the tests of its pages.
class WizardFormTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        Form = std::make_unique<TWizardForm>(nullptr);
    }
    void TearDown() override
    {
        Form.reset();
        WizardTest::TearDown();
    }
    void GoTo(int32_t Index)
    {
        while (Form->ActivePageIndex() < Index)
            Form->NextButton->Click();
    }
    std::unique_ptr<TWizardForm> Form;
};

// Answers that differ from the start values on every page, as an unshown run stores them.
TAnswers SampleAnswers()
{
    // Position 0 is what an unshown run writes, so a stored text built from these answers comes
    // back unchanged.
    TAnswers answers = AnswersOnEveryPage();
    answers.LastPosition = 0;
    return answers;
}

// ----- Runs -----

TEST_F(WizardTest, UnshownRunOnNothingStoresTheStartAnswers)
{
    int32_t state = 0;
    // Empty input means no stored answers, so the run starts from the defaults and, being unshown,
    // finishes with state 2.
    const std::string text = Run("", false, state);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(text, TextOf(TAnswers{}));
    EXPECT_EQ(text.find("LatkyPlyn2"), std::string::npos);
    // The first 34 bytes are the [Pages] section with position 0, its blank line, and the next
    // section's header, all with CRLF line ends.
    EXPECT_EQ(text.substr(0, 34), "[Pages]\r\nLastPosition=0\r\n\r\n[Latky]");
    // An unshown run leaves no wizard window behind.
    EXPECT_EQ(WizardForm, nullptr);
}

TEST_F(WizardTest, UnshownRunKeepsEveryAnswer)
{
    int32_t state = 0;
    const std::string stored = TextOf(SampleAnswers());
    EXPECT_EQ(Run(stored, false, state), stored);
}

TEST_F(WizardTest, ScratchFileIsNeverRead)
{
    // BackUp.bc is only the path handed to RunWizard; the answer Exist=1 in it must not reach the
    // output.
    WriteBytes(DataFolder + "/BackUp.bc", "[Podzemi]\r\nExist=1\r\n");
    int32_t state = 0;
    EXPECT_EQ(Run("", false, state), TextOf(TAnswers{}));
}

TEST_F(WizardTest, ClassificationCountsHiddenAnswersAsThePageStarts)
{
    TAnswers stored = SampleAnswers();
    std::vector<TAnswers> seen;
    // Records each set of answers the classification receives and adds one line of justification.
    SetRunClassification([&](const TAnswers& Answers, TStrings& Justification) {
        seen.push_back(Answers);
        Justification.Add("line");
    });
    int32_t state = 0;
    Run(TextOf(stored), false, state);
    ASSERT_EQ(seen.size(), 1u);
    TAnswers expected = stored;
    expected.LastPosition = 0;
    EXPECT_EQ(seen[0], expected);

    // The same answers with the panels hidden by their questions, in a shown run: the hidden values
    // count as the pages start.
    seen.clear();
    // Answering No hides the PAP, building and firefighter panels. Showing the last page then
    // pressing KonecButton finishes the run, which triggers classification.
    SetWizardFormHook([](TWizardForm& Form) {
        Form.PAPNe->SetChecked(true);
        Form.BudovaNe->SetChecked(true);
        Form.OhrozeniPozarnikuNe->SetChecked(true);
        EXPECT_FALSE(Form.PAPPanel->Visible());
        Form.ShowPage(WizardPageCount - 1);
        Form.KonecButton->Click();
    });
    // The classification below sees the hidden answers at their start values: VybuchAno and
    // VystraznaTabulkaAno checked, UsazAno clear, BudovaPodlazi 1. The unshown form starts with
    // the same values, as AnswersShowTheirPanels checks.
    Run(TextOf(stored), true, state);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].VybuchAno);
    EXPECT_FALSE(seen[0].UsazAno);
    EXPECT_EQ(seen[0].BudovaPodlazi, 1);
    EXPECT_TRUE(seen[0].VystraznaTabulkaAno);
    // An unshown rerun of what that run stored counts the same.
    const TAnswers shownRun = seen[0];
    seen.clear();
    const std::string storedByShownRun = Stream.Bytes();
    Run(storedByShownRun, false, state);
    ASSERT_EQ(seen.size(), 1u);
    TAnswers rerun = seen[0];
    // A shown run stores the page it ended on, while an unshown rerun counts from 0, so the
    // position is copied over before comparing.
    rerun.LastPosition = shownRun.LastPosition;
    EXPECT_EQ(rerun, shownRun);
}

TEST_F(WizardTest, InterruptedRunStoresEveryAnswerWithStateOne)
{
    TDialogAnswers dialogs;
    // This mrYes answers the interruption question that KonecButton asks on any page but the last.
    dialogs.Replies.push_back(mrYes);
    bool classified = false;
    SetRunClassification([&](const TAnswers&, TStrings&) { classified = true; });
    SetWizardFormHook([](TWizardForm& Form) {
        Form.NextButton->Click();
        Form.NextButton->Click();
        Form.PodzemiAno->SetChecked(true);
        Form.KonecButton->Click(); // "Zavřít": asks, and yes stops
    });
    int32_t state = 0;
    const std::string text = Run("", true, state);
    // Two Next clicks from page 0 reach page 2, hence position 2. State 1 means no classification
    // ran.
    EXPECT_EQ(state, 1);
    EXPECT_FALSE(classified);
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0], "Přejete si přerušit hodnocení"_cp1250);
    TAnswers expected;
    expected.PodzemiAno = true;
    expected.LastPosition = 2;
    EXPECT_EQ(text, TextOf(expected));
}

TEST_F(WizardTest, FinishingOnTheLastPageIsTheWayToStateTwo)
{
    bool classified = false;
    SetRunClassification([&](const TAnswers&, TStrings& Justification) {
        classified = true;
        Justification.Add("x");
    });
    std::vector<std::string> captions;
    SetWizardFormHook([&](TWizardForm& Form) {
        // 18 Next clicks walk from page 0 to page 18, recording the caption before each click; one
        // more caption on the last page makes 19.
        for (int32_t i = 1; i < WizardPageCount; ++i) {
            captions.push_back(Form.KonecButton->Caption());
            Form.NextButton->Click();
        }
        captions.push_back(Form.KonecButton->Caption());
        Form.KonecButton->Click();
    });
    int32_t state = 0;
    const std::string text = Run("", true, state);
    EXPECT_EQ(state, 2);
    EXPECT_TRUE(classified);
    EXPECT_NE(text.find("LastPosition=18\r\n"), std::string::npos);
    ASSERT_EQ(captions.size(), 19u);
    for (size_t i = 0; i + 1 < captions.size(); ++i)
        EXPECT_EQ(captions[i], "Zavřít"_cp1250) << i;
    EXPECT_EQ(captions.back(), "Dokončit"_cp1250);
}

TEST_F(WizardTest, ClosingTheWindowIsAnInterruptionWithoutQuestion)
{
    TDialogAnswers dialogs;
    // Closing the window directly asks nothing and still gives state 1; it must also close the
    // glossary, which the fake records.
    SetWizardFormHook([](TWizardForm& Form) { Form.Close(); });
    int32_t state = 0;
    Run("", true, state);
    EXPECT_EQ(state, 1);
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_NE(std::find(References.Calls.begin(), References.Calls.end(), "close glossary"),
              References.Calls.end());
}

// ----- Navigation -----

TEST_F(WizardFormTest, NavigationStopsAtBothEnds)
{
    EXPECT_FALSE(Form->PrevButton->Enabled());
    EXPECT_TRUE(Form->NextButton->Enabled());
    // On page 0 there is nothing before, so the call returns false and the page stays.
    EXPECT_FALSE(GoToPreviousPage(Form->PageControl3, 0));
    EXPECT_EQ(Form->ActivePageIndex(), 0);
    Form->NextButton->Click();
    EXPECT_TRUE(Form->PrevButton->Enabled());
    // The progress cylinder follows the page index: 1 after one Next.
    EXPECT_EQ(Form->ProgressCyl1->Position(), 1);
    Form->PrevButton->Click();
    EXPECT_FALSE(Form->PrevButton->Enabled());
    GoTo(18);
    EXPECT_FALSE(Form->NextButton->Enabled());
    EXPECT_FALSE(GoToNextPage(Form->PageControl3, 18));
    EXPECT_EQ(Form->ActivePageIndex(), 18);
    EXPECT_EQ(Form->KonecButton->Caption(), "Dokončit"_cp1250);
    // On the last page, Enter finishes and Escape is not bound to KonecButton. One page back, Next
    // takes Enter and KonecButton takes Escape again.
    EXPECT_TRUE(Form->KonecButton->Default());
    EXPECT_FALSE(Form->KonecButton->Cancel());
    EXPECT_EQ(Form->ProgressCyl1->DisplayText(), "Hotovo");
    Form->PrevButton->Click();
    EXPECT_EQ(Form->KonecButton->Caption(), "Zavřít"_cp1250);
    EXPECT_TRUE(Form->NextButton->Default());
    EXPECT_TRUE(Form->KonecButton->Cancel());
}

TEST_F(WizardFormTest, PagesHaveTheirTagsCaptionsAndNames)
{
    // Index 6 carries tag 7 and index 7 carries tag 6, so a page's tag is not its index. The last
    // two pages have tag -1.
    const std::vector<std::pair<int, std::string>> pages{{0, "LATKY P/K"},
                                                         {1, "LATKY P/S"},
                                                         {2, "Výroba,plnění NL"_cp1250},
                                                         {3, "Prach a páry"_cp1250},
                                                         {4, "Požární zatížení"_cp1250},
                                                         {5, "Výška, podlaží"_cp1250},
                                                         {7, "výrobní prostor"_cp1250},
                                                         {6, "podzemí"_cp1250},
                                                         {8, "přečerpávání,tlak"_cp1250},
                                                         {9, "Oheň a zapalení"_cp1250},
                                                         {10, "účel stavby"_cp1250},
                                                         {11, "podzemí obchod,služby"_cp1250},
                                                         {12, "strata orientace"},
                                                         {13, "ohrožení požarníků"_cp1250},
                                                         {14, "Výskyt vybraných chem.l"_cp1250},
                                                         {15, "Chem výroba"_cp1250},
                                                         {16, "Admin,škola,zdrav"_cp1250},
                                                         {-1, "unikove cesty"},
                                                         {-1, "Dokončení"_cp1250}};
    ASSERT_EQ(Form->PageControl3->PageCount(), 19);
    for (int32_t i = 0; i < 19; ++i) {
        EXPECT_EQ(Form->PageTag(i), pages[i].first) << i;
        EXPECT_EQ(Form->Pages[i]->Caption(), pages[i].second) << i;
        // All tabs are hidden; pages change only through the buttons.
        EXPECT_FALSE(Form->Pages[i]->TabVisible()) << i;
    }
    EXPECT_EQ(Form->Caption(), "Průvodce Ferundo"_cp1250);
    for (const char* name : {"ListView1", "MaterialsNameList2", "KiloCountPanel2", "VAPSpin", "PZspin2",
                             "BudovaVyska", "PocetPracovniku", "UcelStavby4Ano", "ChraneneCestyNe", "BMemo",
                             "ProgressCyl1", "BitBtn9", "ListBox11"})
        EXPECT_NE(Form->FindComponent(name), nullptr) << name;
    EXPECT_EQ(Form->HelpButton->Hint(), "Výklad zákona"_cp1250);
    EXPECT_EQ(Form->BitBtn4->Hint(), "Termíny a definice"_cp1250);
}

// The tabs are hidden: their names are the pages' inner names, which no page shows as its heading.
TEST_F(WizardFormTest, EveryQuestionPageShowsAHeadingOfItsOwn)
{
    for (int32_t i = 0; i < AnsweredPageCount; ++i) {
        std::string heading;
        for (int32_t c = 0; c < Form->ComponentCount(); ++c)
            if (auto* label = dynamic_cast<TLabel*>(Form->Components(c));
                label && label->Parent() == Form->Pages[i] && label->Top() == 10)
                heading = label->Caption();
        ASSERT_FALSE(heading.empty()) << i;
        // The heading is CP1250 bytes, so it goes through Unicode before Qt can check its first
        // letter for upper case.
        const QString text = QString::fromStdU16String(Cp1250ToUnicode(heading));
        EXPECT_TRUE(text.front().isUpper()) << i;
        // The pattern catches a comma or point followed by anything but a space, e.g.
        // "Admin,škola".
        EXPECT_FALSE(text.contains(QRegularExpression("[,.][^ ]"))) << i; // no "Admin,škola" or "chem.l"
        // From the production page on, the inner names are lower case or cut short.
        if (i >= 6)
            EXPECT_NE(heading, Form->Pages[i]->Caption()) << i;
    }
}

TEST_F(WizardFormTest, EntryRules)
{
    // page is where the rule applies. answers runs on a fresh form before navigating there. ano
    // and ne are member pointers to that page's pair. forced means the rule must disable Ano and
    // check Ne.
    struct Case {
        int32_t page; // reached with NextButton
        std::function<void(TWizardForm&)> answers;
        TRadioButton* TWizardForm::*ano;
        TRadioButton* TWizardForm::*ne;
        bool forced;
    };
    auto substances = [](TWizardForm& F) {
        F.MaterialsNameList1->SetText("Aceton");
        F.MnozstviSpinEdit->SetText("10");
        F.AddButton->Click();
    };
    auto building = [](TWizardForm& F) { F.BudovaAno->SetChecked(true); };
    auto production = [](TWizardForm& F) { F.VyrobaAno->SetChecked(true); };
    auto nothing = [](TWizardForm&) {};
    const std::vector<Case> cases{
        {2, nothing, &TWizardForm::VAPAno, &TWizardForm::VAPNe, true},
        {2, substances, &TWizardForm::VAPAno, &TWizardForm::VAPNe, false},
        {6, building, &TWizardForm::PodzemiAno, &TWizardForm::PodzemiNe, true},
        {6, nothing, &TWizardForm::PodzemiAno, &TWizardForm::PodzemiNe, false},
        {8, substances, &TWizardForm::TlakovaniAno, &TWizardForm::TlakovaniNe, true},
        {8,
         [&](TWizardForm& F) {
             substances(F);
             production(F);
         },
         &TWizardForm::TlakovaniAno, &TWizardForm::TlakovaniNe, false},
        {9, nothing, &TWizardForm::OhenAno, &TWizardForm::OhenNe, true},
        {9, substances, &TWizardForm::OhenAno, &TWizardForm::OhenNe, false},
        {11, building, &TWizardForm::PodzemiObchodAno, &TWizardForm::PodzemiObchodNe, true},
        {11, production, &TWizardForm::PodzemiObchodAno, &TWizardForm::PodzemiObchodNe, true},
        {11, nothing, &TWizardForm::PodzemiObchodAno, &TWizardForm::PodzemiObchodNe, false},
        {12, [](TWizardForm& F) { F.UcelStavbyAno[2]->SetChecked(true); }, &TWizardForm::OrientaceAno,
         &TWizardForm::OrientaceNe, true},
        {12, nothing, &TWizardForm::OrientaceAno, &TWizardForm::OrientaceNe, false},
        {14, nothing, &TWizardForm::VyskytChemAno, &TWizardForm::VyskytChemNe, true},
        {14, substances, &TWizardForm::VyskytChemAno, &TWizardForm::VyskytChemNe, false},
        {15, nothing, &TWizardForm::ChemVyrobaAno, &TWizardForm::ChemVyrobaNe, true},
        {15, production, &TWizardForm::ChemVyrobaAno, &TWizardForm::ChemVyrobaNe, false},
        {16, [](TWizardForm& F) { F.UcelStavbyAno[1]->SetChecked(true); }, &TWizardForm::AdminProvozAno,
         &TWizardForm::AdminProvozNe, true},
        {16,
         [&](TWizardForm& F) {
             F.UcelStavbyAno[1]->SetChecked(true);
             production(F);
         },
         &TWizardForm::AdminProvozAno, &TWizardForm::AdminProvozNe, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A fresh form for each case keeps one case's answers out of the next.
        Form = std::make_unique<TWizardForm>(nullptr);
        c.answers(*Form);
        TRadioButton* ano = (*Form).*c.ano;
        TRadioButton* ne = (*Form).*c.ne;
        // In the cases that are not forced, Ano is checked beforehand, except on page 2, so the
        // check below sees it still enabled.
        if (!c.forced && c.page != 2)
            ano->SetChecked(true);
        GoTo(c.page);
        // Ano stays enabled exactly when the rule does not force No.
        EXPECT_EQ(ano->Enabled(), !c.forced) << "case " << i;
        if (c.forced)
            EXPECT_TRUE(ne->Checked()) << "case " << i;
    }
    // The purposes are forced to no together with production, and the table buttons follow.
    Form = std::make_unique<TWizardForm>(nullptr);
    // Production alone forces every building purpose off on page 10. On later pages BitBtn2 is
    // disabled and BitBtn1 is enabled.
    production(*Form);
    GoTo(10);
    for (TRadioButton* purpose : Form->UcelStavbyAno)
        EXPECT_FALSE(purpose->Enabled());
    GoTo(14);
    EXPECT_FALSE(Form->BitBtn2->Enabled());
    GoTo(15);
    EXPECT_TRUE(Form->BitBtn1->Enabled());
}

TEST_F(WizardFormTest, AnswersShowTheirPanels)
{
    struct Case {
        TRadioButton* TWizardForm::*ano;
        TRadioButton* TWizardForm::*ne;
        TPanel* TWizardForm::*panel;
    };
    // For each of the four pairs, the panel is hidden at start, shown by Ano, and hidden again by
    // Ne.
    for (const Case& c : {Case{&TWizardForm::PAPAno, &TWizardForm::PAPNe, &TWizardForm::PAPPanel},
                          Case{&TWizardForm::BudovaAno, &TWizardForm::BudovaNe, &TWizardForm::BudovaPanel},
                          Case{&TWizardForm::VyrobaAno, &TWizardForm::VyrobaNe, &TWizardForm::VyrobaPanel},
                          Case{&TWizardForm::OhrozeniPozarnikuAno, &TWizardForm::OhrozeniPozarnikuNe,
                               &TWizardForm::OhrozeniPanel}}) {
        EXPECT_FALSE(((*Form).*c.panel)->Visible());
        ((*Form).*c.ano)->SetChecked(true);
        EXPECT_TRUE(((*Form).*c.panel)->Visible());
        ((*Form).*c.ne)->SetChecked(true);
        EXPECT_FALSE(((*Form).*c.panel)->Visible());
    }
    // These are the start values of answers inside hidden panels, the values the classification
    // counts when a panel is hidden.
    EXPECT_TRUE(Form->VybuchAno->Checked());
    EXPECT_TRUE(Form->UsazNe->Checked());
    EXPECT_TRUE(Form->VystraznaTabulkaAno->Checked());
}

// ----- Substance lists -----

TEST_F(WizardFormTest, AddingAndRemovingRowsDrivesTotalsAndTheAnswer)
{
    // Unit index 1 is Litr and 0 is Kilo, as the totals below show.
    auto add = [&](const char* Name, const char* Amount, int32_t Unit) {
        Form->MaterialsNameList1->SetText(Name);
        Form->MnozstviSpinEdit->SetText(Amount);
        Form->JednotkaComboBox->SetItemIndex(Unit);
        Form->AddButton->Click();
    };
    EXPECT_TRUE(Form->LatkyPKNe->Checked());
    EXPECT_FALSE(Form->LatkyPKAno->Visible());
    add("Aceton", "100", 1);
    add("Aceton", "100", 1);
    add("Aceton", "40", 0);
    // Two Litr adds of 100 merge into one row of 200; 40 Kilo has another unit and makes a second
    // row.
    ASSERT_EQ(Form->ListView1->Items()->Count(), 2);
    EXPECT_EQ(Form->ListView1->Items()->Item(0)->SubItems()->Strings(0), "200");
    EXPECT_EQ(Form->LitrCountPanel->Caption(), "200 L");
    // The panel's Tag holds the Litr total as a number next to its "200 L" caption.
    EXPECT_EQ(Form->LitrCountPanel->Tag(), 200);
    EXPECT_EQ(Form->KiloCountPanel->Caption(), "40 Kg");
    // A non-empty list checks Ano and leaves only Ano visible.
    EXPECT_TRUE(Form->LatkyPKAno->Checked());
    EXPECT_TRUE(Form->LatkyPKAno->Visible());
    EXPECT_FALSE(Form->LatkyPKNe->Visible());

    // A text that is no whole number changes nothing.
    Form->MnozstviSpinEdit->SetText("1.5");
    // The conversion error leaves Click as an exception, and no row is added.
    EXPECT_THROW(Form->AddButton->Click(), EConvertError);
    EXPECT_EQ(Form->ListView1->Items()->Count(), 2);

    // Removing puts the row into the entry fields and selects the row now at its place.
    Form->ListView1->SetItemIndex(0);
    Form->DelButton->Click();
    EXPECT_EQ(Form->MaterialsNameList1->Text(), "Aceton");
    EXPECT_EQ(Form->MnozstviSpinEdit->Text(), "200");
    EXPECT_EQ(Form->JednotkaComboBox->Text(), "Litr");
    EXPECT_EQ(Form->ListView1->ItemIndex(), 0);
    // The second delete empties the list, so both totals drop to 0 and the answer goes back to Ne.
    Form->DelButton->Click();
    EXPECT_EQ(Form->ListView1->Items()->Count(), 0);
    EXPECT_EQ(Form->LitrCountPanel->Caption(), "0 L");
    EXPECT_EQ(Form->KiloCountPanel->Caption(), "0 Kg");
    EXPECT_TRUE(Form->LatkyPKNe->Checked());
}

TEST_F(WizardFormTest, GasListsUseTheirUnitsAndDriveTheirAnswer)
{
    // List 3 is counted in kilos and list 2 in litres, whatever the combo shows.
    Form->MaterialsNameList3->SetText("LPG");
    Form->MnozstviSpinEdit3->SetText("70");
    Form->AddButton3->Click();
    EXPECT_EQ(Form->KiloCountPanel2->Caption(), "70 Kg");
    EXPECT_TRUE(Form->LatkyPSAno->Checked());
    Form->MaterialsNameList2->SetText("Propan");
    Form->MnozstviSpinEdit2->SetText("120");
    Form->AddButton2->Click();
    EXPECT_EQ(Form->LitrCountPanel2->Caption(), "120 L");
    EXPECT_EQ(Form->Substances(2)[0].Unit, "Litr");
    EXPECT_EQ(Form->Substances(3)[0].Unit, "Kilo");
    Form->MaterialsNameList3->SetText("");
    // An add with an empty name is ignored.
    Form->AddButton3->Click(); // no name: nothing
    EXPECT_EQ(Form->ListView3->Items()->Count(), 1);
}

TEST_F(WizardFormTest, ProductionListFollowsTheSubstances)
{
    Form->MaterialsNameList1->SetText("Aceton");
    Form->MnozstviSpinEdit->SetText("10");
    Form->AddButton->Click();
    Form->MaterialsNameList2->SetText("Propan");
    Form->MnozstviSpinEdit2->SetText("5");
    Form->AddButton2->Click();
    GoTo(2);
    // The combo on page 2 offers one entry for each substance entered on the earlier pages: Aceton
    // and Propan here.
    ASSERT_EQ(Form->PlneniCombobox->Items()->Count(), 2);
    Form->PlneniCombobox->SetItemIndex(1);
    Form->SpeedButton3->Click();
    // A second press with the same entry does not add it again.
    Form->SpeedButton3->Click(); // once only
    EXPECT_EQ(Form->RocniProdukceListBox->Items()->Count(), 1);
    EXPECT_TRUE(Form->VAPAno->Checked());
    Form->VAPSpin->SetValue(7000);
    Form->RocniProdukceListBox->SetItemIndex(0);
    // Removing the last production row resets the amount to 0, checks Ne, and hides Ano.
    Form->SpeedButton4->Click();
    EXPECT_EQ(Form->RocniProdukceListBox->Items()->Count(), 0);
    EXPECT_EQ(Form->VAPSpin->Value(), 0);
    EXPECT_TRUE(Form->VAPNe->Checked());
    EXPECT_FALSE(Form->VAPAno->Visible());
}

// ----- Fire load and the tables -----

TEST_F(WizardFormTest, FireLoadFromTheTableKeepsItsHundredths)
{
    // 15.7 splits into 15 whole units and 70 hundredths: PZSpin 15, PZspin2 70, panels "15," and
    // "70".
    References.FireLoad = 15.7;
    References.Description = "Sklady barev";
    Form->BitBtn3->Click();
    EXPECT_EQ(Form->PZSpin->Value(), 15);
    EXPECT_EQ(Form->PZspin2->Value(), 70);
    EXPECT_EQ(Form->PZPanel->Caption(), "15,");
    EXPECT_EQ(Form->PZPanel2->Caption(), "70");
    EXPECT_EQ(Form->MemoNPZ->Text(), "Sklady barev");
    EXPECT_DOUBLE_EQ(Form->CollectAnswers().FireLoad(), 15.7);
    // 15.05 gives 5 hundredths, shown with two digits as "05".
    References.FireLoad = 15.05;
    Form->BitBtn3->Click();
    EXPECT_EQ(Form->PZPanel2->Caption(), "05");
    // A table closed without a choice returns -1 and leaves the 5 hundredths from 15.05.
    References.FireLoad = -1.0; // closed: nothing changes
    Form->BitBtn3->Click();
    EXPECT_EQ(Form->PZspin2->Value(), 5);
    // This table passes area 0 and no " hidden", unlike the activity tables below.
    EXPECT_EQ(References.Calls[0], "fireload Tabulka nahodilého požárního zatížení 0"_cp1250);
}

TEST_F(WizardFormTest, ActivityTablesAnswerTheirQuestions)
{
    References.FireLoad = 40;
    References.Description = "Lakovna";
    // A chosen value of 40 or more from the production table checks VyrobaAno and copies the
    // description.
    Form->BitBtn5->Click();
    EXPECT_TRUE(Form->VyrobaAno->Checked());
    EXPECT_EQ(Form->MemoVyroba->Text(), "Lakovna");
    References.FireLoad = -1;
    // A closed table answers No.
    Form->BitBtn1->Click();
    EXPECT_TRUE(Form->ChemVyrobaNe->Checked());
    References.Hazardous = mrOk;
    // mrOk from the hazardous table answers Yes. That table records no call, so Calls lists only
    // the two fire-load tables.
    Form->BitBtn2->Click();
    EXPECT_TRUE(Form->VyskytChemAno->Checked());
    EXPECT_EQ(References.Calls,
              (std::vector<std::string>{"fireload Výrobní provozy 4 hidden"_cp1250,
                                        "fireload Vybrané chemické provozy 2 hidden"_cp1250}));
}

TEST_F(WizardFormTest, HelpFollowsThePagesWhileOpen)
{
    // Help opens for page 0. While it stays open, each Next shows help for the new page, hence
    // "help 1". The glossary button sends an empty term, and a double click on row 0 sends that
    // row's text. The second help click closes help, so the last Next records nothing.
    Form->HelpButton->Click();
    Form->NextButton->Click();
    Form->BitBtn4->Click();
    Form->ListBox2->SetItemIndex(0);
    Form->ListBox2->OnDblClick(Form->ListBox2);
    Form->HelpButton->Click();
    Form->NextButton->Click();
    EXPECT_EQ(References.Calls, (std::vector<std::string>{"open help 0", "help 1", "glossary ",
                                                          "glossary Hořlavé plyny"_cp1250, "close help"}));
}

// ----- Keyboard and looks -----

TEST_F(WizardFormTest, EnterGoesOnAndEscapeAsksWhileTheButtonCloses)
{
    TDialogAnswers dialogs;
    // mrNo answers the question Escape asks, so the wizard stays open and ModalResult stays
    // mrNone.
    dialogs.Replies.push_back(mrNo);
    Form->Show();
    // Return as a dialog key acts as Next, moving from page 0 to page 1.
    Form->Perform(CM_DIALOGKEY, VK_RETURN, 0);
    EXPECT_EQ(Form->ActivePageIndex(), 1);
    Form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
    EXPECT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(Form->ModalResult(), mrNone);
}

TEST_F(WizardFormTest, TabGoesThroughAPageInItsOrder)
{
    // Lists the named controls that are tab stops, in the page's tab order.
    auto names = [](TWinControl* Page) {
        std::vector<TWinControl*> order;
        Page->GetTabOrderList(order);
        std::vector<std::string> result;
        for (TWinControl* control : order)
            if (control->TabStop() && !control->Name().empty())
                result.push_back(control->Name());
        return result;
    };
    const std::vector<std::string> first = names(Form->Pages[0]);
    const std::vector<std::string> expected{
        "MaterialsNameList1", "MnozstviSpinEdit", "JednotkaComboBox", "AddButton", "DelButton",
        "ComboBox1",          "Id1Edit",          "FindButton",       "ListView1"};
    // Page 0 may have more stops after these nine, so only the start of its order is compared.
    ASSERT_GE(first.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + expected.size()), expected);
    EXPECT_EQ(names(Form->Pages[5]), (std::vector<std::string>{"BudovaAno", "BudovaNe", "BudovaPodlazi",
                                                               "BudovaVyska", "ListBox7"}));
}

// Every page of the wizard rendered offscreen: each visible control lies inside its parent and apart
// from its visible siblings, and every caption fits its control.
TEST_F(WizardFormTest, EveryPageShowsItsControlsWithoutClippingOrOverlap)
{
    // Walks the control tree of a parent. Visible children must stay inside it and apart from each
    // other, and label and button captions must fit. Tab sheets skip the bounds and overlap
    // checks, since sheets of one page control share the same place.
    std::function<void(TWinControl*, const std::string&)> check = [&](TWinControl* Parent,
                                                                      const std::string& Where) {
        const TRect client = Parent->ClientRect();
        std::vector<TControl*> shown;
        for (int32_t i = 0; i < Parent->ControlCount(); ++i)
            if (TControl* control = Parent->Controls(i); control->Visible())
                shown.push_back(control);
        for (size_t i = 0; i < shown.size(); ++i) {
            const TRect r = shown[i]->BoundsRect();
            const std::string name =
                Where + "/" + (shown[i]->Name().empty() ? shown[i]->Caption() : shown[i]->Name());
            if (!dynamic_cast<TTabSheet*>(shown[i])) {
                EXPECT_TRUE(r.Left >= client.Left && r.Top >= client.Top && r.Right <= client.Right &&
                            r.Bottom <= client.Bottom)
                    << name << " leaves its parent";
                for (size_t j = i + 1; j < shown.size(); ++j) {
                    TRect overlap;
                    if (!dynamic_cast<TTabSheet*>(shown[j]) &&
                        IntersectRect(overlap, r, shown[j]->BoundsRect()))
                        ADD_FAILURE()
                            << name << " overlaps " << shown[j]->Name() << " " << shown[j]->Caption();
                }
            }
            if (auto* label = dynamic_cast<TLabel*>(shown[i])) {
                TCanvas canvas;
                canvas.SetFont(*label->Font());
                TRect need(0, 0, label->Width(), 0);
                // DT_CALCRECT only measures the caption; with word wrap it reports the height the
                // wrapped lines need within the label's width.
                canvas.DrawText(label->Caption(), need, DT_CALCRECT | (label->WordWrap() ? DT_WORDBREAK : 0));
                EXPECT_LE(need.Right, label->Width()) << name << " is cut";
                EXPECT_LE(need.Bottom, label->Height()) << name << " is cut";
            }
            if (auto* button = dynamic_cast<TButtonControl*>(shown[i])) {
                TCanvas canvas;
                canvas.SetFont(*button->Font());
                // 8 pixels are kept beside the caption width for the button's edges.
                EXPECT_LE(canvas.TextWidth(button->Caption()) + 8, button->Width()) << name << " is cut";
            }
            if (auto* child = dynamic_cast<TWinControl*>(shown[i]))
                check(child, name);
        }
    };
    Form->Show();
    // The pages with answers that open panels, open.
    Form->PAPAno->SetChecked(true);
    Form->BudovaAno->SetChecked(true);
    Form->VyrobaAno->SetChecked(true);
    Form->OhrozeniPozarnikuAno->SetChecked(true);
    std::filesystem::create_directories(QVX_TEST_BINARY_DIR "/wizard");
    for (int32_t i = 0; i < WizardPageCount; ++i) {
        Form->ShowPage(i);
        Application->ProcessMessages();
        check(Form->Pages[i], "page " + std::to_string(i));
        const QImage shot = Form->Widget()->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        char name[64];
        // Two-digit numbers keep the page images in page order when sorted by name.
        std::snprintf(name, sizeof name, "/wizard/page-%02d.png", i);
        shot.save(QString::fromUtf8(std::string(QVX_TEST_BINARY_DIR + std::string(name)).c_str()));
    }
    check(Form->ButtonPanel, "buttons");
}

} // namespace
