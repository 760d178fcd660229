// The wizard's fields as a person types into them and sees them.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/WizardForm.h"
#include "controls/ExSpinEdit.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class WizardKeysTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Form = std::make_unique<TWizardForm>(nullptr);
    }
    void TearDown() override
    {
        Form.reset();
        DataFolderTest::TearDown();
    }
    void GoTo(int32_t Index)
    {
        while (Form->ActivePageIndex() < Index)
            Form->NextButton->Click();
    }

    std::unique_ptr<TWizardForm> Form;
};

// "12.5" typed with the numeric keypad's point is a building of 12,5 m, not of 125 m (which would
// cross the 45 m criterion).
TEST_F(WizardKeysTest, TheBuildingHeightTakesThePointAsTheDecimalSeparator)
{
    ShowAndActivate(*Form);
    GoTo(5);
    Form->BudovaAno->SetChecked(true);
    Form->BudovaVyska->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Form->BudovaVyska->Focused(); }));
    Form->BudovaVyska->SelectAll();
    for (const char* key : {"1", "2", ".", "5"})
        PressKey(key[0] == '.' ? Qt::Key_Period : Qt::Key_0 + (key[0] - '0'), Qt::NoModifier, key);
    EXPECT_EQ(Form->BudovaVyska->Text(), "12,5");
    EXPECT_DOUBLE_EQ(Form->BudovaVyska->Value(), 12.5);
}

// The wizard opens in the first page's first field, and Tab walks only stops a person sees: the fields
// of the page shown and the buttons, never the page control whose tabs are hidden.
TEST_F(WizardKeysTest, TheFocusStartsInThePageAndTabStopsOnlyWhereItShows)
{
    ShowAndActivate(*Form);
    ASSERT_TRUE(ProcessUntil([&] { return Form->MaterialsNameList1->Focused(); }))
        << "focused: " << (Form->ActiveControl() ? Form->ActiveControl()->Name() : std::string("none"));
    Application->ProcessMessages();
    Form->Widget()->grab().toImage().save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/wizard-first-page.png"));
    for (int32_t page : {0, 1, 4, 5, 17}) {
        GoTo(page);
        Form->BudovaAno->SetChecked(page == 5);
        Form->UpdateAnswerPanels();
        std::vector<std::string> walked;
        bool backAtTheStart = false;
        TWinControl* start = Form->ActiveControl();
        for (int i = 0; i < 40 && !backAtTheStart; ++i) {
            PressKey(Qt::Key_Tab);
            Application->ProcessMessages();
            TWinControl* focused = Form->ActiveControl();
            ASSERT_NE(focused, nullptr) << page;
            walked.push_back(focused->Name());
            EXPECT_TRUE(focused->Showing()) << "page " << page << ": " << focused->Name();
            EXPECT_NE(focused, static_cast<TWinControl*>(Form->PageControl3)) << "page " << page;
            EXPECT_TRUE(focused->Widget() && focused->Widget()->hasFocus()) << focused->Name();
            backAtTheStart = focused == start;
        }
        EXPECT_TRUE(backAtTheStart) << "page " << page;
    }
}

// Enter in a field goes to the next page, and the focus to that page's first field, not left behind
// on the page that went away.
TEST_F(WizardKeysTest, ThePageReachedByEnterHasTheFocusInItsFirstField)
{
    ShowAndActivate(*Form);
    GoTo(3);
    Form->PAPAno->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Form->PAPAno->Focused(); }));
    PressKey(Qt::Key_Return);
    ASSERT_EQ(Form->ActivePageIndex(), 4);
    EXPECT_TRUE(ProcessUntil([&] { return Form->PZSpin->Focused(); }))
        << "focused: " << (Form->ActiveControl() ? Form->ActiveControl()->Name() : std::string("none"));
}

// A page whose rule disables "Ano" still shows its caption, in the grey-text colour.
TEST_F(WizardKeysTest, ADisabledAnoShowsItsCaption)
{
    Form->Show();
    GoTo(9); // open fire: no substances, so "Ano" is disabled
    ASSERT_FALSE(Form->OhenAno->Enabled());
    Application->ProcessMessages();
    const QImage shot = Form->Widget()->grab().toImage();
    shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/wizard-disabled-ano.png"));
    QWidget* radio = Form->OhenAno->Widget();
    const QPoint origin = radio->mapTo(Form->Widget(), QPoint(0, 0));
    int caption = 0;
    for (int y = origin.y() + 2; y < origin.y() + radio->height() - 2; ++y)
        for (int x = origin.x() + 20; x < origin.x() + radio->width(); ++x)
            caption += QColor(shot.pixel(x, y)).lightness() < 150 ? 1 : 0;
    EXPECT_GT(caption, 20) << "the disabled caption does not show";
}

} // namespace
