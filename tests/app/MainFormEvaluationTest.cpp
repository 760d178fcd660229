/*
 * Tests the main window's evaluation commands: the wizard run from the button or the menu, the
 * update that recomposes the protocol without the wizard, the copying of wizard answers between
 * sections, and the formats of the composed protocol. Each test starts from the fixture's database
 * "Pila" with section "PU1" selected, sets what the stubbed wizard does through Wizard, and queues
 * replies to the message boxes in Answers->Replies before the command that asks. The checks read
 * the section's record: "Stav" is 2 after a finished evaluation and 1 after an interrupted or
 * failed one. "Ini" holds the answers, "Hodnoceni" the protocol, and the editor's lines are
 * compared with what the composer makes of the same answers.
 */
#include "tests/app/MainFormEvaluationFixture.h"

#include "app/Classification.h"
#include "app/ProtocolComposer.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/PersonInput.h"

namespace {

// The question expected whenever an evaluation would replace a section that already has an
// evaluation or any text in its protocol.
const std::string NewEvaluationQuestion = "Chceš vytvořit nové hodnocení"_cp1250;
// Asked by the update commands before they recompose; the tests expect it with the kind
// "Informace".
const std::string UpdateQuestion =
    "Provedením aktualizace se veškeré manuální úpravy odstraní, chcete opravdu provést aktualizaci ?"_cp1250;

// One substance, 300 l of "Aceton"; ClassifyActivity puts these answers in category 2, as the last
// test asserts.
TAnswers CategoryTwoAnswers()
{
    TAnswers answers;
    answers.ListView1.AddSubstanceAmount("Aceton", 300, LitrUnit);
    return answers;
}

class MainFormEvaluationTest : public MainFormEvaluationFixture {
protected:
    // The protocol the composer makes of the answers for the selected section, as lines.
    std::vector<std::string> ExpectedProtocol(const TAnswers& Given)
    {
        // Trailing empty paragraphs are dropped as in ProtocolLines, so the two lists compare
        // equal when the editor shows exactly the composed protocol.
        std::vector<std::string> lines;
        const TProtocolPlace place = ProtocolPlaceFromRecords(*Form->Table1, *Form->Table2);
        for (const TProtocolParagraph& paragraph :
             ProtocolParagraphs(ClassifyActivity(Given.Counted()), place, DateToStr(Date())))
            lines.push_back(paragraph.Text);
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }
};

// Two Next clicks leave the wizard on its third page, which is why the stored answers expect
// LastPosition 2 alongside the one checked box.
TEST_F(MainFormEvaluationTest, AnInterruptedWizardLeavesStateOneTheAnswersGivenAndNoProtocol)
{
    Wizard = [](TWizardForm& Window) {
        Window.NextButton->Click();
        Window.NextButton->Click();
        Window.PodzemiAno->SetChecked(true);
        Interrupt(Window);
    };
    // Marked saved first, so that the EXPECT_FALSE below shows the interrupted wizard marking the
    // database changed.
    Form->DatabaseSaved = true;
    Form->HodnoceniButton->Click();
    EXPECT_EQ(WizardShown, 1);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Field("Hodnoceni"), "");
    EXPECT_TRUE(ProtocolLines().empty());
    TAnswers expected;
    expected.PodzemiAno = true;
    expected.LastPosition = 2;
    EXPECT_EQ(Field("Ini"), AnswersText(expected));
    EXPECT_EQ(Form->PanelStavHodnoceni->Caption(), "Rozpracované"_cp1250);
    EXPECT_FALSE(Form->DatabaseSaved);
    // Nothing was asked: the section had no evaluation.
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(MainFormEvaluationTest, AFinishedWizardStoresStateTwoAndTheComposedProtocol)
{
    // State 1 with stored answers is a section in progress; the menu command finishes it through
    // the default Finish wizard.
    StoreSection(AnswersText(CategoryTwoAnswers()), 1);
    Form->ProvestHodnoceni1->Click();
    EXPECT_EQ(WizardShown, 1);
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Form->PanelStavHodnoceni->Caption(), "Hodnocen");
    EXPECT_EQ(ProtocolLines(), ExpectedProtocol(CategoryTwoAnswers()));
    // The record holds it as RTF, and a fresh visit shows the same.
    EXPECT_EQ(Field("Hodnoceni").rfind("{\\rtf", 0), 0u);
    // Reloads the node from the record, proving the protocol shown comes back from the stored RTF
    // and not from the editor's state.
    Form->RefreshSelectedNode();
    EXPECT_EQ(ProtocolLines(), ExpectedProtocol(CategoryTwoAnswers()));
}

TEST_F(MainFormEvaluationTest, ANewEvaluationOfAnEvaluatedSectionAsksFirstAndNoChangesNothing)
{
    // The first evaluation of a fresh section asks nothing; the default wizard finishes it, giving
    // state 2 and a protocol to protect.
    Form->HodnoceniButton->Click();
    ASSERT_EQ(State(), 2);
    const std::string protocol = Field("Hodnoceni");
    const std::string ini = Field("Ini");
    // Set so that a declined question can be shown to leave the database unchanged.
    Form->DatabaseSaved = true;

    Answers->Replies.push_back(mrNo);
    Form->HodnoceniButton->Click();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0], NewEvaluationQuestion);
    EXPECT_EQ(WizardShown, 1);
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Field("Hodnoceni"), protocol);
    EXPECT_EQ(Field("Ini"), ini);
    EXPECT_TRUE(Form->DatabaseSaved);

    // Yes starts the wizard; closed unfinished, it leaves the section in progress with its protocol.
    Wizard = Interrupt;
    // Yes shows the wizard a second time; the old protocol is kept even though the state drops
    // back to 1.
    Answers->Replies.push_back(mrYes);
    Form->HodnoceniButton->Click();
    EXPECT_EQ(WizardShown, 2);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Field("Hodnoceni"), protocol);
}

// "Hodnotit" clicked on an evaluated section, "Ano" to a new evaluation, then "Zavřít" in the wizard
// and "Ano" to ending it: the protocol stays as it was, the manual edits with it.
TEST_F(MainFormEvaluationTest, ANewEvaluationLeftUnfinishedKeepsTheProtocolAndItsManualEdits)
{
    // State 0 with answers and an empty protocol, so the first click asks nothing and finishes.
    StoreSection(AnswersText(CategoryTwoAnswers()), 0);
    Form->HodnoceniButton->Click();
    ASSERT_EQ(State(), 2);
    // The check box unlocks the editor for manual edits; it is unchecked again so the edit is
    // stored in the record read below.
    Form->CheckBoxUprav->SetChecked(true);
    Form->DBRichEdit1->SetSelStart(0);
    Form->DBRichEdit1->SetSelText("Ověřeno na místě. "_cp1250);
    Form->CheckBoxUprav->SetChecked(false);
    const std::string protocol = Field("Hodnoceni");
    const std::vector<std::string> shown = ProtocolLines();
    ASSERT_EQ(shown.front().rfind("Ověřeno na místě. "_cp1250, 0), 0u);

    Answers->ClickWithMouse = true;
    // The first Yes answers the new-evaluation question, the second the question the wizard asks
    // when "Zavřít" is clicked before its last page.
    Answers->Replies = {mrYes, mrYes};
    Wizard = [](TWizardForm& Window) {
        Window.NextButton->Click();
        Window.PodzemiAno->SetChecked(true);
        PersonClick(*Window.KonecButton);
    };
    PersonClick(*Form->HodnoceniButton);
    EXPECT_EQ(WizardShown, 2);
    EXPECT_EQ(Answers->Messages,
              (std::vector<std::string>{NewEvaluationQuestion, "Přejete si přerušit hodnocení"_cp1250}));
    EXPECT_EQ(Field("Hodnoceni"), protocol);
    EXPECT_EQ(ProtocolLines(), shown);
    // The answers given so far are kept, and the section is in progress again.
    EXPECT_TRUE(StoredAnswers().PodzemiAno);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Form->PanelStavHodnoceni->Caption(), "Rozpracované"_cp1250);
    Form->RefreshSelectedNode();
    EXPECT_EQ(ProtocolLines(), shown);
}

// Typed text alone, with state 0 and no answers, is enough for the new-evaluation question to be
// asked.
TEST_F(MainFormEvaluationTest, TextTypedIntoAnUnevaluatedSectionIsNotErasedUnasked)
{
    Form->CheckBoxUprav->SetChecked(true);
    Form->DBRichEdit1->SetSelText("Poznámka technika"_cp1250);
    Form->CheckBoxUprav->SetChecked(false);
    ASSERT_EQ(State(), 0);
    ASSERT_NE(Field("Hodnoceni"), "");

    Answers->Replies.push_back(mrNo);
    Form->HodnoceniButton->Click();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0], NewEvaluationQuestion);
    // Declining means the wizard is never shown, not even once.
    EXPECT_EQ(WizardShown, 0);
    EXPECT_EQ(ProtocolLines(), std::vector<std::string>{"Poznámka technika"_cp1250});
}

TEST_F(MainFormEvaluationTest, UpdatingAnEvaluatedSectionKeepsTheAnswersAndReplacesManualEdits)
{
    StoreSection(AnswersText(CategoryTwoAnswers()), 0);
    Form->HodnoceniButton->Click();
    ASSERT_EQ(State(), 2);
    const TAnswers stored = StoredAnswers();
    Form->CheckBoxUprav->SetChecked(true);
    Form->DBRichEdit1->SelectAll();
    Form->DBRichEdit1->SelectionAttributes()->SetStyle({fsItalic});
    Form->DBRichEdit1->SetSelText("Ručně přepsáno"_cp1250);
    Form->CheckBoxUprav->SetChecked(false);
    const std::string edited = Field("Hodnoceni");

    // No keeps the edits.
    Answers->Replies.push_back(mrNo);
    // Each update command asks the same question; No leaves the italic rewrite in the record.
    Form->Aktualizovat1->Click();
    EXPECT_EQ(Field("Hodnoceni"), edited);

    Answers->Replies.push_back(mrYes);
    Form->Aktualizovat2->Click();
    ASSERT_EQ(Answers->Messages.size(), 2u);
    EXPECT_EQ(Answers->Messages[1], UpdateQuestion);
    EXPECT_EQ(Answers->Kinds[1], "Informace");
    EXPECT_EQ(WizardShown, 1); // the update never shows the wizard
    EXPECT_EQ(State(), 2);
    // The update reuses the stored answers as they were.
    EXPECT_EQ(StoredAnswers().Counted(), stored.Counted());
    EXPECT_EQ(ProtocolLines(), ExpectedProtocol(CategoryTwoAnswers()));
    // Position 2 lies inside the first recomposed paragraph, so its attributes show that the
    // manual italic did not survive the update.
    Form->DBRichEdit1->SetSelStart(2);
    EXPECT_FALSE(Form->DBRichEdit1->SelectionAttributes()->Style().Contains(fsItalic));
}

TEST_F(MainFormEvaluationTest, AnEvaluationThatFailsMidwayKeepsTheOldProtocolAndStoresTheAnswers)
{
    StoreSection(AnswersText(CategoryTwoAnswers()), 0);
    Form->HodnoceniButton->Click();
    ASSERT_EQ(State(), 2);
    const std::string protocol = Field("Hodnoceni");
    // The composer gets halfway and fails.
    const TRunClassification composer = SetRunClassification([this](const TAnswers&, TStrings&) {
        Form->DBRichEdit1->SetSelText("napůl"_cp1250);
        throw Exception("Protokol nelze sestavit");
    });
    struct TCase {
        const char* Name;
        TMenuItem* Command;
    };
    // Both commands are run against the same failing composer, one after the other.
    for (const TCase& c :
         {TCase{"new evaluation", Form->ProvestHodnoceni1}, TCase{"update", Form->Aktualizovat1}}) {
        SCOPED_TRACE(c.Name);
        Answers->Replies.push_back(mrYes);
        // The composer's exception passes out of the click.
        EXPECT_THROW(c.Command->Click(), Exception);
        EXPECT_EQ(Field("Hodnoceni"), protocol);
        // The half-written "napůl" is gone: the editor shows the real composer's protocol, which
        // is what ExpectedProtocol builds directly without the replaced hook.
        EXPECT_EQ(ProtocolLines(), ExpectedProtocol(CategoryTwoAnswers()));
        EXPECT_EQ(State(), 1);
        EXPECT_EQ(StoredAnswers().Counted(), CategoryTwoAnswers().Counted());
        // Back to an evaluated section for the next command.
        StoreSection(Field("Ini"), 2);
    }
    SetRunClassification(composer);
}

// The selected PU1 is fresh with state 0, so the update asks no question and runs the wizard like
// a plain evaluation.
TEST_F(MainFormEvaluationTest, UpdatingASectionBelowStateTwoIsAPlainEvaluation)
{
    Form->Aktualizovat1->Click();
    EXPECT_TRUE(Answers->Messages.empty());
    EXPECT_EQ(WizardShown, 1);
    EXPECT_EQ(State(), 2);
}

TEST_F(MainFormEvaluationTest, CopiedAnswersApplyToOtherSectionsWithoutTheWizard)
{
    StoreSection(AnswersText(CategoryTwoAnswers()), 2);
    const TAnswers copied = StoredAnswers();
    OpenTreePopupMenu(*Form);
    // Before any copy, applying is disabled.
    EXPECT_FALSE(Form->ApplyWizard1->Enabled());
    Form->CopyWizard1->Click();
    EXPECT_TRUE(Form->AnswersCopied);
    AddSection("PU2");
    AddSection("PU3");

    // Each apply asks one question, naming source and target; the copy itself asked nothing, hence
    // exactly two messages after the loop.
    for (const char* target : {"PU2", "PU3"}) {
        Select(target);
        OpenTreePopupMenu(*Form);
        Answers->Replies.push_back(mrYes);
        Form->ApplyWizard1->Click();
        EXPECT_EQ(Answers->Messages.back(),
                  "Přejete si přenést hodnoty průvodce úseku \"PU1\" na úsek \""_cp1250 +
                      std::string(target) + "\"");
        EXPECT_EQ(WizardShown, 0);
        EXPECT_EQ(State(), 2);
        // The section name confirms that the record changed is the target's, not the copied PU1.
        EXPECT_EQ(Field("NazevPU"), target);
        EXPECT_EQ(ProtocolLines(), ExpectedProtocol(CategoryTwoAnswers()));
        EXPECT_EQ(StoredAnswers().Counted(), copied.Counted());
    }
    EXPECT_EQ(Answers->Messages.size(), 2u);

    // Declined, nothing changes.
    AddSection("PU4");
    // The target is PU4, the section added last, with nothing stored yet, so state 0 and empty
    // answers show the refusal took effect.
    OpenTreePopupMenu(*Form);
    Answers->Replies.push_back(mrNo);
    Form->ApplyWizard1->Click();
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Field("Ini"), "");
}

// The copied section deleted, alone or with its establishment: the copy goes with it, and the pop-up
// menu no longer offers to apply it.
TEST_F(MainFormEvaluationTest, TheCopyEndsWithItsSection)
{
    // The first round deletes only the section, the second the establishment holding it; each
    // round builds "Hala" and "Zdroj" anew.
    for (bool withEstablishment : {false, true}) {
        Answers->Inputs.push_back("Hala");
        Select("Pila");
        Form->InsertProvoz->Click();
        AddSection("Zdroj");
        StoreSection(AnswersText(CategoryTwoAnswers()), 2);
        OpenTreePopupMenu(*Form);
        Form->CopyWizard1->Click();
        ASSERT_TRUE(Form->AnswersCopied);

        Select(withEstablishment ? "Hala" : "Zdroj");
        Answers->Replies.push_back(mrYes);
        Form->DeleteItem->Click();
        EXPECT_FALSE(Form->AnswersCopied) << withEstablishment;
        EXPECT_EQ(Form->CopiedAnswersNode, nullptr);
        EXPECT_EQ(Form->CopiedAnswersMemo->Count(), 0);

        Select("PU1");
        OpenTreePopupMenu(*Form);
        EXPECT_TRUE(Form->CopyWizard1->Enabled());
        EXPECT_FALSE(Form->ApplyWizard1->Enabled()) << withEstablishment;
        const size_t asked = Answers->Messages.size();
        // The handler is called directly, since the disabled menu item would not run it; it must
        // still ask nothing and change nothing.
        Form->ApplyWizardClick(Form->ApplyWizard1);
        EXPECT_EQ(Answers->Messages.size(), asked) << "asked about a copy that is gone";
        EXPECT_EQ(State(), 0);
        // Only after the first round: "Hala" is still there and is removed with its own Yes before
        // the next round adds another.
        if (!withEstablishment) {
            Answers->Replies.push_back(mrYes);
            Select("Hala");
            Form->DeleteItem->Click();
        }
    }
}

TEST_F(MainFormEvaluationTest, ClosingTheDatabaseForgetsTheCopy)
{
    OpenTreePopupMenu(*Form);
    Form->CopyWizard1->Click();
    ASSERT_TRUE(Form->AnswersCopied);
    // Marked saved so the close asks nothing.
    Form->DatabaseSaved = true;
    Form->CloseDatabase();
    EXPECT_FALSE(Form->AnswersCopied);
    EXPECT_EQ(Form->CopiedAnswersNode, nullptr);
    EXPECT_EQ(Form->CopiedAnswersMemo->Count(), 0);
}

TEST_F(MainFormEvaluationTest, EveryCategoryIsComposedIntoTheMainWindowWithItsFormats)
{
    TAnswers categoryThree;
    categoryThree.VAPAno = true;
    categoryThree.VAPSpin = 5000;
    TAnswers firefighters = CategoryTwoAnswers();
    firefighters.OhrozeniPozarnikuAno = true;
    struct Case {
        const char* Name;
        TAnswers Given;
        int32_t Category;
    };
    // The categories expected are 1 for no answers, 2 for 300 l, 3 for the annual amount, and 2
    // again when the firefighter danger is added to the 300 l answers.
    for (const Case& c : std::initializer_list<Case>{{"nothing", TAnswers{}, 1},
                                                     {"300 l", CategoryTwoAnswers(), 2},
                                                     {"5000 t a year", categoryThree, 3},
                                                     {"firefighters", firefighters, 2}}) {
        SCOPED_TRACE(c.Name);
        StoreSection(AnswersText(c.Given), 0);
        // The protocol of the case before is asked about.
        if (!ProtocolLines().empty())
            Answers->Replies.push_back(mrYes);
        Form->HodnoceniButton->Click();
        ASSERT_EQ(State(), 2);
        const TClassification result = ClassifyActivity(c.Given.Counted());
        ASSERT_EQ(result.Category, c.Category);
        const std::vector<TProtocolParagraph> paragraphs = ProtocolParagraphs(
            result, ProtocolPlaceFromRecords(*Form->Table1, *Form->Table2), DateToStr(Date()));
        EXPECT_EQ(ProtocolLines(), ExpectedProtocol(c.Given));
        int32_t position = 0;
        for (const TProtocolParagraph& paragraph : paragraphs) {
            if (!paragraph.Text.empty()) {
                // The caret goes after the paragraph's first character, so SelectionAttributes
                // reports that character's format; empty paragraphs have no character and are
                // skipped.
                Form->DBRichEdit1->SetSelStart(position + 1);
                Form->DBRichEdit1->SetSelLength(0);
                TExTextAttributes& attributes = *Form->DBRichEdit1->SelectionAttributes();
                EXPECT_EQ(attributes.Size(), paragraph.Size) << paragraph.Text;
                EXPECT_EQ(attributes.Style(), paragraph.Style) << paragraph.Text;
                EXPECT_EQ(attributes.Name(), "Arial") << paragraph.Text;
                const TParaAlignment alignment = Form->DBRichEdit1->ParagraphAttributes()->Alignment();
                EXPECT_EQ(alignment, paragraph.Alignment == taCenter         ? TParaAlignment::paCenter
                                     : paragraph.Alignment == taRightJustify ? TParaAlignment::paRightJustify
                                                                             : TParaAlignment::paLeftJustify)
                    << paragraph.Text;
            }
            // Each paragraph takes its text plus one separator; for a first paragraph of 3
            // characters, the next starts at 4 and is checked at 5. Code page 1250 text has one
            // byte per character, so size() counts characters.
            position += static_cast<int32_t>(paragraph.Text.size()) + 1;
        }
    }
}

} // namespace
