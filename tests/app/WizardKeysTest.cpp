// The wizard's fields as a person types into them and sees them.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>

#include "app/WizardForm.h"
#include "controls/ExSpinEdit.h"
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
