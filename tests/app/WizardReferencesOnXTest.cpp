// The glossary and the law explanation opened from the evaluation wizard, used with clicks, the
// wheel and keys sent through a real X server (xdotool) while the wizard runs modally over the main
// window. ctest runs these under Xvfb (tests/platform/ui/run_on_x_server.sh); in the offscreen runs
// they skip.

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <memory>
#include <string>
#include <vector>

#include "app/DefiniceForm.h"
#include "app/HelpForm.h"
#include "app/ReferenceWindows.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/MainFormEvaluationFixture.h"
#include "tests/app/ReferenceWindowFixture.h"
#include "tests/platform/ui/XServerSteps.h"

namespace {

// Glossary terms besides the wizard's own: enough for the list to scroll.
constexpr int32_t OtherTerms = 30;

std::string OtherTerm(int32_t Number)
{
    return std::string("Pojem ") + (Number < 10 ? "0" : "") + IntToStr(Number);
}

class WizardReferencesOnXServer : public MainFormEvaluationFixture {
protected:
    void SetUp() override
    {
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        MainFormEvaluationFixture::SetUp();
        Content = std::make_unique<TSampleContent>(FRoot / "content");
        std::vector<std::string> glossary{"[set]",
                                          "Norem=1",
                                          "[N1]",
                                          "Nazev=ČSN 73 0802"_cp1250,
                                          "Popis=Požární bezpečnost staveb"_cp1250,
                                          "Definici=" + IntToStr(OtherTerms + 2),
                                          "[N1def1]",
                                          "Nazev=Hořlavé"_cp1250,
                                          "Popis=Látky, které hoří."_cp1250,
                                          "[N1def2]",
                                          "Nazev=Nebezpečné látky"_cp1250,
                                          "Popis=Látky podle zákona."_cp1250};
        for (int32_t i = 1; i <= OtherTerms; ++i)
            for (const std::string& line : {"[N1def" + IntToStr(i + 2) + "]", "Nazev=" + OtherTerm(i),
                                            "Popis=Výklad "_cp1250 + OtherTerm(i)})
                glossary.push_back(line);
        Content->MakeStore("Definice.ini", glossary);
        Content->MakeStore("QVX.ini", {"[sqvx]", "Popis=Zvýšené nebezpečí"_cp1250, "[42a]",
                                       "Popis=Písmeno a)"_cp1250, "Poznamka1=Poznámka k písmenu a)"_cp1250});
    }
    void TearDown() override
    {
        CloseGlossary();
        CloseHelpForm();
        Application->ProcessMessages();
        Content.reset();
        MainFormEvaluationFixture::TearDown();
    }

    // Runs the evaluation of the section while the person takes the steps in the wizard, which is
    // interrupted afterwards. What did not show, "" when every step showed.
    std::string EvaluateWith(std::vector<TPersonStep> Steps)
    {
        std::string failure = "the wizard did not show";
        Wizard = [&](TWizardForm& Window) {
            FWizard = &Window;
            bool finished = false;
            TPersonAtXServer person(
                std::move(Steps), [this] { return Seen(); },
                [&](const std::string& Failure) {
                    failure = Failure;
                    finished = true;
                });
            person.Start();
            // The wizard's modal loop goes on here until the person is done.
            ProcessUntil([&] { return finished; }, 120000);
            Window.Close();
        };
        Form->HodnoceniButton->Click();
        FWizard = nullptr;
        return failure;
    }

    std::string Seen() const
    {
        QWidget* active = QApplication::activeWindow();
        std::string seen = "active window \"" + (active ? active->windowTitle().toStdString() : "") + "\"";
        if (GlossaryForm)
            seen += ", glossary at term " + std::to_string(GlossaryForm->ListBox1->ItemIndex()) + ", top " +
                    std::to_string(GlossaryForm->ListBox1->TopIndex()) + ", \"" +
                    GlossaryForm->MemoPopisdefinice->Text() + "\"";
        if (HelpForm)
            seen += ", law explanation shown";
        return seen;
    }

    static QWidget* GlossaryWindow() { return GlossaryForm ? GlossaryForm->TopLevelWidget() : nullptr; }
    static QWidget* GlossaryTerms() { return GlossaryForm ? GlossaryForm->ListBox1->Widget() : nullptr; }
    // A control of the running wizard's window, none while it does not run.
    template <class T> std::function<QWidget*()> OfWizard(T* TWizardForm::*Control) const
    {
        return [this, Control] { return FWizard ? (FWizard->*Control)->Widget() : nullptr; };
    }
    // Count clicks in a row on row Index of the list box, which is asked for when the step comes.
    static TPersonAction ClickRow(std::function<TListBox*()> List, int32_t Index, int Count = 1)
    {
        return XClick([List] { return List() ? List()->Widget() : nullptr; },
                      [List, Index](QWidget*) {
                          const TRect rect = List()->ItemRect(Index);
                          return QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
                      },
                      Count);
    }
    static TListBox* GlossaryList() { return GlossaryForm ? GlossaryForm->ListBox1 : nullptr; }
    bool GlossaryShowsTerm(const std::string& Term) const
    {
        return GlossaryForm && GlossaryForm->Visible() && GlossaryForm->ListBox1->ItemIndex() >= 0 &&
               GlossaryForm->ListBox1->Items()->Get(GlossaryForm->ListBox1->ItemIndex()) == Term;
    }
    bool WizardStillModal() const
    {
        return FWizard && FWizard->Visible() && !Form->Active() &&
               QApplication::activeModalWidget() == FWizard->TopLevelWidget();
    }

    // The whole screen as a person sees it, saved beside the test program for a look.
    static bool SaveScreen(const std::string& FileName)
    {
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        return screen.save(QString::fromStdString(std::string(QVX_TEST_BINARY_DIR) + "/" + FileName));
    }

    std::unique_ptr<TSampleContent> Content;
    TWizardForm* FWizard = nullptr;
};

TEST_F(WizardReferencesOnXServer, TheGlossaryFromTheWizardTakesClicksTheWheelAndKeys)
{
    const std::vector<TPersonStep> steps{
        {nullptr, "the wizard active", [this] { return FWizard && FWizard->Active(); }},
        {XClickMiddle(OfWizard(&TWizardForm::BitBtn4)), "the glossary shown and active",
         [] { return GlossaryForm && GlossaryForm->Active(); }},
        {ClickRow(GlossaryList, 2), "the third term chosen with its definition",
         [] {
             return GlossaryForm && GlossaryForm->ListBox1->ItemIndex() == 2 &&
                    GlossaryForm->MemoPopisdefinice->Text() == "Popis : Výklad "_cp1250 + OtherTerm(1);
         }},
        {[] { return SaveScreen("glossary-over-wizard.png"); }, "the screen saved", [] { return true; }},
        {XWheelDown(GlossaryTerms, 3), "the terms scrolled",
         [] { return GlossaryForm && GlossaryForm->ListBox1->TopIndex() > 0; }},
        {XKeys("Down"), "the next term chosen from the keyboard",
         [] { return GlossaryForm && GlossaryForm->ListBox1->ItemIndex() == 3; }},
        // The main window beneath stays blocked while the wizard runs.
        {XClickMiddle([this] { return Form->TopLevelWidget(); }), "the wizard still modal",
         [this] { return WizardStillModal(); }},
        {XClickMiddle(GlossaryTerms), "the glossary active again",
         [] { return GlossaryForm && GlossaryForm->Active(); }},
        {XKeys("Escape"), "the glossary closed by Esc, the wizard active again",
         [this] { return GlossaryForm == nullptr && FWizard->Active(); }},
        // A double click on a term of the wizard's page opens the glossary at that term.
        {ClickRow([this] { return FWizard ? FWizard->ListBox1 : nullptr; }, 4, 2),
         "the glossary at \"Hořlavé\"", [this] { return GlossaryShowsTerm("Hořlavé"_cp1250); }},
        {ClickRow(GlossaryList, 1), "the second term chosen",
         [] { return GlossaryForm && GlossaryForm->ListBox1->ItemIndex() == 1; }},
        {XCloseButton(GlossaryWindow), "the glossary closed by its close button",
         [] { return GlossaryForm == nullptr; }},
        {nullptr, "the wizard still modal", [this] { return WizardStillModal(); }},
    };
    EXPECT_EQ(EvaluateWith(steps), "");
}

// "Z" shows and hides the law explanation; its texts take clicks and keys; Esc and the close button
// close it.
TEST_F(WizardReferencesOnXServer, TheLawExplanationFromTheWizardTakesClicksAndKeys)
{
    const auto notes = [] { return HelpForm ? HelpForm->MemoH->Widget() : nullptr; };
    const std::vector<TPersonStep> steps{
        {nullptr, "the wizard active", [this] { return FWizard && FWizard->Active(); }},
        {XClickMiddle(OfWizard(&TWizardForm::HelpButton)), "the law explanation shown and active",
         [] { return HelpForm && HelpForm->Active(); }},
        {XClickMiddle(notes), "its notes focused", [] { return HelpForm && HelpForm->MemoH->Focused(); }},
        {XKeys("ctrl+a"), "the notes selected from the keyboard",
         [] {
             return HelpForm &&
                    HelpForm->MemoH->SelText().find("Poznámka k písmenu a)"_cp1250) != std::string::npos;
         }},
        {XKeys("Escape"), "the law explanation closed by Esc", [] { return HelpForm == nullptr; }},
        {XClickMiddle(OfWizard(&TWizardForm::HelpButton)), "the law explanation shown again",
         [] { return HelpForm && HelpForm->Visible(); }},
        {XClickMiddle(OfWizard(&TWizardForm::HelpButton)), "the law explanation hidden by \"Z\"",
         [] { return HelpForm == nullptr; }},
        {XClickMiddle(OfWizard(&TWizardForm::HelpButton)), "the law explanation shown once more",
         [] { return HelpForm && HelpForm->Active(); }},
        {XClickMiddle(notes), "its notes focused again",
         [] { return HelpForm && HelpForm->MemoH->Focused(); }},
        {XCloseButton([] { return HelpForm ? HelpForm->TopLevelWidget() : nullptr; }),
         "the law explanation closed by its close button", [] { return HelpForm == nullptr; }},
        {nullptr, "the wizard still modal", [this] { return WizardStillModal(); }},
    };
    EXPECT_EQ(EvaluateWith(steps), "");
}

} // namespace
