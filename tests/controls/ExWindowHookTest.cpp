/*
 * Tests the message hook, which gives a windowed control a before-callback that runs ahead of the
 * control's own window procedure and an after-callback that runs behind it. The fixture builds a
 * form holding one recording control. The control and every hook append to the shared Log, so each
 * test checks the exact order of the entries. Hooks added later act first, and Handled set in a
 * before-callback skips the procedure and all after-callbacks, except for the destroy message. The
 * remaining tests cover window recreation, deactivation, a throwing callback, removal during
 * dispatch, a freed control, moving a hook and how WinControl is stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ExWindowHook.h"
#include "platform/base/Exception.h"
#include "platform/object/Properties.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Window.h"

namespace {

// A private message number, so the logs ignore traffic the platform sends on its own; the
// recording control answers it with 42, which the after-callbacks print.
constexpr uint32_t TestMessage = WM_USER + 77;

// A control that writes down what reaches its own window procedure.
class TRecordingControl : public TWinControl {
public:
    TRecordingControl(TComponent* AOwner, std::vector<std::string>& Log) : TWinControl(AOwner), FLog(Log) {}

protected:
    void WndProc(TMessage& Message) override
    {
        // Only this message and WM_DESTROY are logged, so a log's content does not depend on other
        // window traffic.
        if (Message.Msg == TestMessage || Message.Msg == WM_DESTROY)
            FLog.push_back(Message.Msg == WM_DESTROY ? "proc destroy" : "proc");
        if (Message.Msg == TestMessage)
            Message.Result = 42;
        // The base procedure still runs, so the control keeps working; the 42 set above becomes
        // SendMessage's result when no hook handled the message.
        TWinControl::WndProc(Message);
    }

private:
    // A reference into the fixture's vector; TearDown resets the form, and with it the control,
    // before the fixture's vectors are destroyed.
    std::vector<std::string>& FLog;
};

class ExWindowHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        // The form owns the control and frees it, so the pointer is kept raw.
        Control = new TRecordingControl(Form.get(), Log);
        Control->SetParent(Form.get());
        Control->SetBounds(10, 10, 50, 50);
    }
    void TearDown() override
    {
        Form.reset();
        // Processing messages after the form is gone lets deferred work finish before the next
        // test, as the hook-list counts in the removal tests rely on.
        Application->ProcessMessages();
    }

    // A hook on Control that logs under Name and, in "before", sets Handled when asked.
    TExWindowHook* AddHook(const std::string& Name, bool HandleBefore = false)
    {
        // The hook is owned by the form, not the control, so it outlives a deleted control.
        auto* hook = new TExWindowHook(Form.get());
        hook->BeforeMessage = [this, Name, HandleBefore](TObject*, TMessage& Msg, bool& Handled) {
            if (Msg.Msg == TestMessage || Msg.Msg == WM_DESTROY) {
                Log.push_back(Name + " before");
                // Handled is touched only for the two logged messages, so any other message always
                // reaches the procedure.
                Handled = HandleBefore;
            }
        };
        // Printing Msg.Result shows the value the procedure left, for example "A after 42".
        hook->AfterMessage = [this, Name](TObject*, TMessage& Msg, bool&) {
            if (Msg.Msg == TestMessage || Msg.Msg == WM_DESTROY)
                Log.push_back(Name + " after " + std::to_string(Msg.Result));
        };
        // Attaching comes last, so both callbacks are in place before the first message can
        // arrive.
        hook->SetWinControl(Control);
        return hook;
    }

    // SendMessage is synchronous, so the log is complete when it returns, and its value is the
    // message's final Result.
    LRESULT Send() { return SendMessage(Control->Handle(), TestMessage, 0, 0); }

    std::vector<std::string> Log;
    std::vector<std::string> OtherLog;
    std::unique_ptr<TForm> Form;
    TRecordingControl* Control = nullptr;
};

TEST_F(ExWindowHookTest, TheLaterHookSeesMessagesFirstAndAfterTheProcedure)
{
    AddHook("A");
    AddHook("B");
    EXPECT_EQ(Send(), 42);
    // Both the before-callbacks and the after-callbacks run newest hook first, and the procedure
    // sits between them.
    EXPECT_EQ(Log, (std::vector<std::string>{"B before", "A before", "proc", "B after 42", "A after 42"}));
}

TEST_F(ExWindowHookTest, AHandledMessageSkipsTheProcedureAndEveryAfterHandler)
{
    AddHook("A");
    AddHook("B", true);
    Send();
    // B handled the message, so A's before-callback, the procedure and both after-callbacks are
    // skipped.
    EXPECT_EQ(Log, (std::vector<std::string>{"B before"}));
}

TEST_F(ExWindowHookTest, TheDestroyMessageAlwaysReachesTheProcedure)
{
    // The window must exist first, or recreation would have no window to destroy and no WM_DESTROY
    // would be sent.
    Control->HandleNeeded();
    AddHook("A", true);
    Control->RecreateWnd();
    // Only the first two entries are checked, because recreating the window may log more.
    ASSERT_GE(Log.size(), 2u);
    EXPECT_EQ(Log[0], "A before");
    // A set Handled, yet the destroy message still reached the procedure.
    EXPECT_EQ(Log[1], "proc destroy");
}

TEST_F(ExWindowHookTest, ARecreatedWindowKeepsItsHooks)
{
    Form->Show();
    AddHook("A");
    const HWND before = Control->Handle();
    Control->RecreateWnd();
    // Messages are processed before the handle check, so the recreated window is in place.
    Application->ProcessMessages();
    ASSERT_NE(Control->Handle(), before);
    // Clearing the log drops the entries written while the window was rebuilt.
    Log.clear();
    Send();
    EXPECT_EQ(Log, (std::vector<std::string>{"A before", "proc", "A after 42"}));
}

TEST_F(ExWindowHookTest, AnInactiveHookSeesNothingUntilActivatedAgain)
{
    TExWindowHook* hook = AddHook("A");
    hook->SetActive(false);
    Send();
    // With the hook inactive, only the procedure logs.
    EXPECT_EQ(Log, (std::vector<std::string>{"proc"}));
    Log.clear();
    hook->SetActive(true);
    Send();
    EXPECT_EQ(Log, (std::vector<std::string>{"A before", "proc", "A after 42"}));
}

TEST_F(ExWindowHookTest, AHandlerThatThrowsIsReportedAndTheNextHookRuns)
{
    AddHook("A");
    TExWindowHook* thrower = AddHook("B");
    // Only B's before-callback is replaced, so B's after-callback still logs.
    thrower->BeforeMessage = [](TObject*, TMessage& Msg, bool&) {
        if (Msg.Msg == TestMessage)
            throw Exception("broken handler");
    };
    int reported = 0;
    const auto oldHandler = Application->OnException;
    // The exception does not leave SendMessage; it is passed to Application->OnException, counted
    // here.
    Application->OnException = [&](TObject*, const Exception&) { ++reported; };
    EXPECT_EQ(Send(), 42);
    // The global handler is put back at once, so later tests see it unchanged.
    Application->OnException = oldHandler;
    EXPECT_EQ(reported, 1);
    // "B before" is missing because the callback threw; A's before-callback, the procedure and
    // both after-callbacks still run.
    EXPECT_EQ(Log, (std::vector<std::string>{"A before", "proc", "B after 42", "A after 42"}));
}

// Removing hooks from inside a handler: the control hook stays until the message is done and goes
// afterwards, when nobody watches the control any more.
TEST_F(ExWindowHookTest, AHookRemovedWhileItsMessageIsHandledIsSafe)
{
    const int32_t hooksBefore = THookList::Instance().Count();
    TExWindowHook* first = AddHook("A");
    TExWindowHook* second = AddHook("B");
    // Two hooks on one control add a single list entry.
    EXPECT_EQ(THookList::Instance().Count(), hooksBefore + 1);
    second->BeforeMessage = [&](TObject*, TMessage& Msg, bool&) {
        if (Msg.Msg != TestMessage)
            return;
        Log.push_back("B leaves");
        // A is deleted before its turn, so "A before" never appears.
        delete first;
        second->SetWinControl(nullptr);
    };
    EXPECT_EQ(Send(), 42);
    // Both hooks are gone by the time the procedure returns, so no after-callback runs.
    EXPECT_EQ(Log, (std::vector<std::string>{"B leaves", "proc"}));
    EXPECT_EQ(second->WinControl(), nullptr);
    Application->ProcessMessages();
    // The list entry disappears only once messages are processed.
    EXPECT_EQ(THookList::Instance().Count(), hooksBefore);
    Log.clear();
    Send();
    EXPECT_EQ(Log, (std::vector<std::string>{"proc"}));
}

TEST_F(ExWindowHookTest, AFreedControlLeavesTheHookWithoutControl)
{
    const int32_t hooksBefore = THookList::Instance().Count();
    TExWindowHook* hook = AddHook("A");
    Control->HandleNeeded();
    // Deleting a control whose window exists leaves the hook detached, as the next check shows.
    delete Control;
    Control = nullptr;
    EXPECT_EQ(hook->WinControl(), nullptr);
    // Destroyed on purpose: the hook saw no destroy message and is not put back anywhere.
    EXPECT_EQ(Log, (std::vector<std::string>{}));
    Application->ProcessMessages();
    EXPECT_EQ(THookList::Instance().Count(), hooksBefore);
}

TEST_F(ExWindowHookTest, AHookMovesToAnotherControl)
{
    TExWindowHook* hook = AddHook("A");
    // The second control logs into OtherLog, so the two procedures can be told apart.
    auto* other = new TRecordingControl(Form.get(), OtherLog);
    other->SetParent(Form.get());
    hook->SetWinControl(other);
    Send();
    EXPECT_EQ(Log, (std::vector<std::string>{"proc"}));
    Log.clear();
    SendMessage(other->Handle(), TestMessage, 0, 0);
    // The callbacks still write into Log, while the new control's procedure writes into OtherLog.
    EXPECT_EQ(Log, (std::vector<std::string>{"A before", "A after 42"}));
    EXPECT_EQ(OtherLog, (std::vector<std::string>{"proc"}));
}

TEST_F(ExWindowHookTest, TheOwningFormIsStoredAsAFlag)
{
    auto* hook = new TExWindowHook(Form.get());
    hook->SetWinControl(Form.get());
    // Attached to its own owning form, the hook does not store WinControl; attached to another
    // control, it does.
    EXPECT_FALSE(IsStoredProp(hook, "WinControl"));
    hook->SetWinControl(Control);
    EXPECT_TRUE(IsStoredProp(hook, "WinControl"));
}

} // namespace
