// A modal form on a real X server, with clicks and keys sent through it (xdotool): the windows that
// were there when it started take nothing, a window shown while it runs works as any other. ctest
// runs these under Xvfb (run_on_x_server.sh); in the offscreen runs they skip.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/platform/ui/XServerSteps.h"

namespace {

// A window with one control that records the clicks and keys it gets.
struct TRecordingWindow {
    TRecordingWindow(const std::string& Caption, int32_t Left, int32_t Top)
        : Form(std::make_unique<TForm>(nullptr))
    {
        Form->SetCaption(Caption);
        Form->SetBounds(Left, Top, 300, 200);
        Control = new TRecordingControl(Form.get());
        Control->SetParent(Form.get());
        Control->SetBounds(10, 10, 200, 100);
        Control->SetTabStop(true);
    }
    QWidget* Window() const { return Form->Visible() ? Form->TopLevelWidget() : nullptr; }
    QWidget* ControlWidget() const { return Form->Visible() ? Control->Widget() : nullptr; }
    bool Clicked() const { return Control->Received(WM_LBUTTONDOWN); }
    bool Typed(char Char) const
    {
        for (const TMessage& message : Control->Messages)
            if (message.Msg == WM_CHAR && message.WParam == static_cast<WPARAM>(Char))
                return true;
        return false;
    }

    std::unique_ptr<TForm> Form;
    TRecordingControl* Control = nullptr;
};

class ModalFormOnXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        Before = std::make_unique<TRecordingWindow>("Before", 20, 20);
        Modal = std::make_unique<TRecordingWindow>("Modal", 360, 20);
        Later = std::make_unique<TRecordingWindow>("Later", 20, 300);
        Show = new TButton(Modal->Form.get());
        Show->SetParent(Modal->Form.get());
        Show->SetBounds(10, 120, 100, 30);
        Show->SetCaption("Show");
        Show->OnClick = [this](TObject*) { Later->Form->Show(); };
        ShowAndActivate(*Before->Form);
    }

    // Runs Modal modally while the person takes the steps; what did not show, "" when all did.
    std::string RunModal(std::vector<TPersonStep> Steps)
    {
        std::string failure;
        TPersonAtXServer person(
            std::move(Steps), [this] { return Seen(); },
            [&](const std::string& Failure) {
                failure = Failure;
                Modal->Form->SetModalResult(mrOk);
            });
        person.Start();
        Modal->Form->ShowModal();
        return failure;
    }

    std::string Seen() const
    {
        QWidget* active = QApplication::activeWindow();
        QWidget* modal = QApplication::activeModalWidget();
        return std::string("active window \"") + (active ? active->windowTitle().toStdString() : "") +
               "\", modal \"" + (modal ? modal->windowTitle().toStdString() : "") + "\", Later " +
               (Later->Form->Visible() ? "shown" : "hidden") + (Later->Clicked() ? ", clicked" : "") +
               ", Before " + (Before->Clicked() ? "clicked" : "not clicked");
    }

    std::unique_ptr<TRecordingWindow> Before;
    std::unique_ptr<TRecordingWindow> Modal;
    std::unique_ptr<TRecordingWindow> Later;
    TButton* Show = nullptr;
};

TEST_F(ModalFormOnXServer, AWindowShownWhileAModalFormRunsTakesClicksAndKeys)
{
    const auto later = [this] { return Later->ControlWidget(); };
    const std::vector<TPersonStep> steps{
        {nullptr, "the modal form active", [this] { return Modal->Form->Active(); }},
        {XClickMiddle([this] { return Show->Widget(); }), "Later shown and active",
         [this] { return Later->Form->Visible() && Later->Form->Active(); }},
        {XClickMiddle(later), "Later's control clicked and focused",
         [this] { return Later->Clicked() && Later->Control->Focused(); }},
        {XKeys("x"), "\"x\" typed into Later's control", [this] { return Later->Typed('x'); }},
        // The window that was there before the modal form still takes nothing: the modal form comes
        // to the front instead.
        {XClickMiddle([this] { return Before->ControlWidget(); }),
         "the modal form active, Before not clicked",
         [this] { return Modal->Form->Active() && !Before->Clicked(); }},
        {XClickMiddle(later), "Later active again", [this] { return Later->Form->Active(); }},
        {XCloseButton([this] { return Later->Window(); }),
         "Later closed by its close button, the modal form active again",
         [this] { return !Later->Form->Visible() && Modal->Form->Active(); }},
    };
    EXPECT_EQ(RunModal(steps), "");
    EXPECT_FALSE(Before->Clicked());
    EXPECT_FALSE(Before->Typed('x'));
}

// Still shown when the modal form runs again, the window is one of those that its next run blocks.
TEST_F(ModalFormOnXServer, AWindowShownWhileAModalFormRanIsBlockedByItsNextRun)
{
    const std::vector<TPersonStep> show{
        {nullptr, "the modal form active", [this] { return Modal->Form->Active(); }},
        {XClickMiddle([this] { return Show->Widget(); }), "Later shown",
         [this] { return Later->Form->Visible() && Later->Form->Active(); }},
    };
    ASSERT_EQ(RunModal(show), "");
    ASSERT_TRUE(Later->Form->Visible());
    Later->Control->Messages.clear();
    const std::vector<TPersonStep> again{
        {nullptr, "the modal form active", [this] { return Modal->Form->Active(); }},
        {XClickMiddle([this] { return Later->ControlWidget(); }), "the modal form still active",
         [this] { return Modal->Form->Active(); }},
    };
    EXPECT_EQ(RunModal(again), "");
    EXPECT_FALSE(Later->Clicked());
}

} // namespace
