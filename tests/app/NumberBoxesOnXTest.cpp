// The number boxes of the wizard and of the main window, typed into through a real X server (keys sent
// with xdotool) as a person types: a separator, a blank or a sign the box cannot take is refused with a
// visible note, and nothing typed after it joins the number. ctest runs these under Xvfb
// (tests/platform/ui/run_on_x_server.sh); in the offscreen runs they skip.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/WizardForm.h"
#include "controls/EntryRefusal.h"
#include "controls/ExSpinEdit.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/DBEdit.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/MainFormEvaluationFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// The four entries of the check, as xdotool names their keys.
struct TTyped {
    const char* Text;
    const char* Keys;
};
constexpr TTyped Typed[] = {
    {"300,5", "3 0 0 comma 5"},
    {"300.5", "3 0 0 period 5"},
    {"3 000", "3 space 0 0 0"},
    {"-5", "minus 5"},
};

// What a box shows after each of the four entries, in their order.
struct TBoxCase {
    const char* Name;
    std::vector<std::string> Shown;
};

// A whole number without limits, one within 0 and at least 300, a real without limits.
const std::vector<std::string> Unbounded{"300", "300", "3", "-5"};
const std::vector<std::string> UpTo300{"300", "300", "3", ""};
const std::vector<std::string> Real{"300,5", "300,5", "3", "-5"};

// Types each entry into the box (emptied first) through the X server; checks the text and, for an
// entry that is refused, that the note shows beside the box in Czech and that Enter is not taken.
// The refusal a number field keeps among its components.
const TEntryRefusal* RefusalOf(const TComponent& Field)
{
    for (int32_t i = 0; i < Field.ComponentCount(); ++i)
        if (auto* refusal = dynamic_cast<const TEntryRefusal*>(Field.Components(i)))
            return refusal;
    return nullptr;
}

void CheckBox(TCustomEdit& Box, const std::vector<std::string>& Shown, const std::function<int32_t()>& Page)
{
    const TEntryRefusal* refusal = RefusalOf(Box);
    ASSERT_NE(refusal, nullptr) << Box.Name();
    Box.SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Box.Focused() && Box.Widget()->hasFocus(); }, 3000)) << Box.Name();
    for (size_t i = 0; i < std::size(Typed); ++i) {
        Box.SetText("");
        const int32_t page = Page();
        ASSERT_TRUE(TypeOnXServer(Typed[i].Keys));
        const std::string typed = Typed[i].Text;
        const bool refused = Shown[i] != typed && !(typed == "300.5" && Shown[i] == "300,5");
        ProcessUntil([&] { return Box.Text() == Shown[i] && refusal->Refusing() == refused; }, 3000);
        EXPECT_EQ(Box.Text(), Shown[i]) << Box.Name() << " typed " << typed;
        EXPECT_EQ(refusal->Refusing(), refused) << Box.Name() << " typed " << typed;
        if (!refused)
            continue;
        ASSERT_NE(refusal->Note(), nullptr) << Box.Name();
        EXPECT_TRUE(refusal->Note()->Showing()) << Box.Name() << " typed " << typed;
        EXPECT_NE(refusal->Note()->Caption().find("Zadejte"), std::string::npos) << Box.Name();
        // Enter waits for the correction: the page stays, the box keeps its text.
        ASSERT_TRUE(TypeOnXServer("Return"));
        ProcessUntil([] { return false; }, 200);
        EXPECT_EQ(Page(), page) << Box.Name() << " typed " << typed;
        EXPECT_EQ(Box.Text(), Shown[i]) << Box.Name() << " typed " << typed;
        EXPECT_TRUE(refusal->Refusing()) << Box.Name();
    }
    Box.SetText("");
}

class NumberBoxesOnXServer : public MainFormEvaluationFixture {
protected:
    void SetUp() override
    {
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        MainFormEvaluationFixture::SetUp();
    }
    // A wizard of the test's own, left to the keys (the main window's evaluation answers its own).
    std::unique_ptr<TWizardForm> ShowWizard()
    {
        SetWizardFormHook(nullptr);
        auto wizard = std::make_unique<TWizardForm>(nullptr);
        ShowAndActivate(*wizard);
        return wizard;
    }
};

TEST_F(NumberBoxesOnXServer, EveryWizardBoxRefusesWhatItCannotTakeAndSaysSo)
{
    const auto wizard = ShowWizard();
    TWizardForm& w = *wizard;
    ASSERT_TRUE(ProcessUntil([&] { return w.Active(); }, 3000));
    const auto page = [&] { return w.ActivePageIndex(); };
    const auto goTo = [&](int32_t Index) {
        while (w.ActivePageIndex() < Index)
            w.NextButton->Click();
    };
    struct TWizardBox {
        int32_t Page;
        TExSpinEdit* Box;
        std::vector<std::string> Shown;
    };
    w.BudovaAno->SetChecked(true);
    w.VyrobaAno->SetChecked(true);
    w.UpdateAnswerPanels();
    for (const TWizardBox& box : std::vector<TWizardBox>{
             {0, w.MnozstviSpinEdit, Unbounded},
             {1, w.MnozstviSpinEdit2, Unbounded},
             {1, w.MnozstviSpinEdit3, Unbounded},
             {2, w.VAPSpin, UpTo300},
             {4, w.PZSpin, UpTo300},
             {4, w.PZspin2, {"30", "30", "3", ""}},
             {5, w.BudovaPodlazi, UpTo300},
             {5, w.BudovaVyska, Real},
             {6, w.PocetPracovniku, Unbounded},
         }) {
        goTo(box.Page);
        w.PageControl1->SetActivePageIndex(box.Box == w.MnozstviSpinEdit3 ? 1 : 0);
        CheckBox(*box.Box, box.Shown, page);
        if (HasFailure())
            return;
    }
}

// Nothing joins a refused amount: "300,5" and Enter adds no row; corrected, the row is 300.
TEST_F(NumberBoxesOnXServer, ARefusedAmountAddsNothingUntilCorrected)
{
    const auto wizard = ShowWizard();
    TWizardForm& w = *wizard;
    w.MaterialsNameList1->SetText("Benzin");
    w.JednotkaComboBox->SetItemIndex(1);
    w.MnozstviSpinEdit->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return w.MnozstviSpinEdit->Widget()->hasFocus(); }, 3000));
    w.MnozstviSpinEdit->SelectAll();
    ASSERT_TRUE(TypeOnXServer("3 0 0 comma 5 Return"));
    ProcessUntil([&] { return w.MnozstviSpinEdit->Refusing(); }, 3000);
    ProcessUntil([] { return false; }, 200);
    EXPECT_EQ(w.MnozstviSpinEdit->Text(), "300");
    EXPECT_EQ(w.ActivePageIndex(), 0);
    EXPECT_EQ(w.LitrCountPanel->Caption(), "0 L");
    ASSERT_TRUE(w.MnozstviSpinEdit->RefusalNote() && w.MnozstviSpinEdit->RefusalNote()->Showing());

    // The note and the first page as the person sees them.
    const QImage shot = w.Widget()->grab().toImage();
    shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/wizard-refused-amount.png"));

    ASSERT_TRUE(TypeOnXServer("BackSpace 1"));
    ProcessUntil([&] { return w.MnozstviSpinEdit->Text() == "301"; }, 3000);
    EXPECT_EQ(w.MnozstviSpinEdit->Text(), "301");
    EXPECT_FALSE(w.MnozstviSpinEdit->RefusalNote()->Visible());
    w.AddButton->Click();
    EXPECT_EQ(w.LitrCountPanel->Caption(), "301 L");
}

// The house number and the post code of an establishment answer the same.
TEST_F(NumberBoxesOnXServer, TheAddressNumbersRefuseWhatTheyCannotTake)
{
    ShowAndActivate(*Form);
    Select("Pila");
    for (TDBEdit* edit : {Form->DBEdit_CP, Form->DBEdit_PSC}) {
        CheckBox(*edit, {"300", "300", "3", ""}, [] { return 0; });
        if (HasFailure())
            return;
    }
}

// The main window's font size box (5 to 72) answers the same.
TEST_F(NumberBoxesOnXServer, TheFontSizeBoxRefusesWhatItCannotTake)
{
    Wizard = Finish;
    Form->HodnoceniButton->Click();
    ASSERT_EQ(State(), 2);
    Form->CheckBoxUprav->SetChecked(true);
    ShowAndActivate(*Form);
    ASSERT_TRUE(ProcessUntil([&] { return Form->Active(); }, 3000));
    CheckBox(*Form->ExSpinEdit1, {"30", "30", "3", ""}, [] { return 0; });
}

} // namespace
