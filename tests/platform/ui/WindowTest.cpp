/*
 * Tests the message layer that windows sit on: Perform and SendMessage results, text messages, and
 * the posted-message queue with its order, payload ownership and dropping. It also covers utility
 * windows, exceptions in the loop, timers and hooks around the window procedure. Most tests use a
 * form owning one recording control, freed with the form by the fixture's unique_ptr.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A private message number above WM_USER, so that no system message is mistaken for it.
constexpr uint32_t WM_TEST = WM_USER + 1;

// A form with one recording control on it, freed at the end of each test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Control = new TRecordingControl(Form.get());
        Control->SetParent(Form.get());
        Control->SetBounds(10, 10, 100, 50);
    }
    std::unique_ptr<TForm> Form;
    TRecordingControl* Control = nullptr;
};

TEST_F(WindowTest, PerformAndSendMessageReturnTheHandlersResult)
{
    Control->OnMessage = [](TMessage& M) {
        if (M.Msg == WM_TEST)
            M.Result = static_cast<LRESULT>(M.WParam + M.LParam);
    };
    // The handler writes WParam + LParam into Result: 40 + 2 = 42 through Perform, and 1 + 2 = 3
    // through the handle.
    EXPECT_EQ(Control->Perform(WM_TEST, 40, 2), 42);
    EXPECT_EQ(SendMessage(Control->Handle(), WM_TEST, 1, 2), 3);
    // A handle that names no window answers 0 and touches nothing.
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x7FFFFFF0), WM_TEST, 1, 2), 0);
    EXPECT_EQ(SendMessage(nullptr, WM_TEST, 1, 2), 0);
}

TEST_F(WindowTest, TextTravelsThroughTheTextMessages)
{
    // In code page 1250 each letter of Počet takes one byte, so the length is 5.
    Control->SetText("Počet"_cp1250);
    EXPECT_TRUE(Control->Received(WM_SETTEXT));
    EXPECT_TRUE(Control->Received(CM_TEXTCHANGED));
    EXPECT_EQ(Control->Text(), "Počet"_cp1250);
    EXPECT_EQ(Control->GetTextLen(), 5);
    // A buffer of 3 takes 2 characters and the terminator. The returned count, 2, leaves the
    // terminator out.
    char small[3] = {'x', 'x', 'x'};
    EXPECT_EQ(Control->Perform(WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_EQ(std::string(small), "Po");
    // Setting the same text again sends nothing.
    Control->Messages.clear();
    Control->SetText("Počet"_cp1250);
    EXPECT_FALSE(Control->Received(WM_SETTEXT));
}

TEST_F(WindowTest, PostedMessagesArriveLaterAndInOrder)
{
    std::vector<WPARAM> seen;
    Control->OnMessage = [&](TMessage& M) {
        if (M.Msg == WM_TEST)
            seen.push_back(M.WParam);
    };
    HWND handle = Control->Handle();
    EXPECT_TRUE(PostMessage(handle, WM_TEST, 1, 0));
    EXPECT_TRUE(PostMessage(handle, WM_TEST, 2, 0));
    // Posted messages wait in a queue until ProcessMessages, then arrive in posting order. A null
    // handle is refused at posting time.
    EXPECT_TRUE(seen.empty());
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
    EXPECT_FALSE(PostMessage(nullptr, WM_TEST, 3, 0));
}

// Counts its own destruction through a reference, so a test can see when, and how often, the
// message freed it.
struct TPayload {
    explicit TPayload(int& Freed, std::string Text) : FreedCount(Freed), Value(std::move(Text)) {}
    ~TPayload() { ++FreedCount; }
    int& FreedCount;
    std::string Value;
};

TEST_F(WindowTest, PostedPayloadIsOwnedByTheMessageAndFreedAfterDelivery)
{
    int freed = 0;
    std::string received;
    Control->OnMessage = [&](TMessage& M) {
        if (M.Msg == WM_TEST) {
            received = reinterpret_cast<TPayload*>(M.LParam)->Value;
            EXPECT_EQ(freed, 0);
        }
    };
    // The unique_ptr overload hands the payload to the queued message, and the handler reads it
    // through LParam before it is freed.
    EXPECT_TRUE(PostMessage(Control->Handle(), WM_TEST, 0, std::make_unique<TPayload>(freed, "data")));
    EXPECT_EQ(freed, 0);
    Application->ProcessMessages();
    EXPECT_EQ(received, "data");
    EXPECT_EQ(freed, 1);
}

TEST_F(WindowTest, MessageToAControlFreedBeforeDeliveryIsDroppedAndItsPayloadFreed)
{
    int freed = 0;
    bool delivered = false;
    auto* doomed = new TRecordingControl(Form.get());
    doomed->SetParent(Form.get());
    doomed->OnMessage = [&](TMessage& M) { delivered = delivered || M.Msg == WM_TEST; };
    HWND handle = doomed->Handle();
    EXPECT_TRUE(PostMessage(handle, WM_TEST, 0, 0));
    EXPECT_TRUE(PostMessage(handle, WM_TEST, 0, std::make_unique<TPayload>(freed, "lost")));
    // The control is deleted with two messages queued for it. Both are dropped, and the payload of
    // the second is freed exactly once.
    delete doomed;
    EXPECT_FALSE(IsWindow(handle));
    Application->ProcessMessages();
    EXPECT_FALSE(delivered);
    EXPECT_EQ(freed, 1);
    // The handle stays unknown: a later post to it is refused.
    EXPECT_FALSE(PostMessage(handle, WM_TEST, 0, 0));
}

TEST_F(WindowTest, MessageToARecreatedWindowsOldHandleIsDropped)
{
    int count = 0;
    Control->OnMessage = [&](TMessage& M) { count += M.Msg == WM_TEST ? 1 : 0; };
    HWND old = Control->Handle();
    PostMessage(old, WM_TEST, 0, 0);
    // RecreateWnd gives the control a new handle. The message queued for the old one is dropped,
    // so only the post to the new handle is counted.
    Control->RecreateWnd();
    PostMessage(Control->Handle(), WM_TEST, 0, 0);
    EXPECT_NE(Control->Handle(), old);
    Application->ProcessMessages();
    EXPECT_EQ(count, 1);
}

TEST(UtilityWindow, ReceivesPostedMessagesUntilDeallocated)
{
    std::vector<uint32_t> seen;
    // A window made only of a callback. It answers sends with its Result and gets posts during
    // ProcessMessages. A post still queued when DeallocateHWnd runs never arrives.
    HWND utility = AllocateHWnd([&](TMessage& M) {
        seen.push_back(M.Msg);
        M.Result = 7;
    });
    EXPECT_EQ(SendMessage(utility, WM_TEST, 0, 0), 7);
    PostMessage(utility, WM_TEST + 1, 0, 0);
    Application->ProcessMessages();
    PostMessage(utility, WM_TEST + 2, 0, 0);
    DeallocateHWnd(utility);
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_TEST, WM_TEST + 1}));
}

TEST(UtilityWindow, ApplicationWindowTakesPostedMessages)
{
    std::vector<uint32_t> seen;
    HWND utility = AllocateHWnd([&](TMessage& M) { seen.push_back(M.Msg); });
    // A procedure that deallocates its own window keeps running safely.
    HWND self = AllocateHWnd([&](TMessage& M) {
        DeallocateHWnd(WParamToHandle(M.WParam));
        seen.push_back(M.Msg);
    });
    // The window's own handle travels in WParam, so the procedure frees the very window it runs
    // for and still records the message afterwards.
    PostMessage(self, WM_TEST, HandleToWParam(self), 0);
    EXPECT_TRUE(PostMessage(Application->Handle(), WM_NULL, 0, 0));
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_TEST}));
    EXPECT_FALSE(IsWindow(self));
    DeallocateHWnd(utility);
}

TEST_F(WindowTest, ExceptionInAPostedMessageIsShownAndTheLoopGoesOn)
{
    TMessageBoxRecorder boxes;
    int later = 0;
    Control->OnMessage = [&](TMessage& M) {
        if (M.Msg == WM_TEST)
            throw EConvertError("Bad value");
        if (M.Msg == WM_TEST + 1)
            ++later;
    };
    PostMessage(Control->Handle(), WM_TEST, 0, 0);
    PostMessage(Control->Handle(), WM_TEST + 1, 0, 0);
    Application->ProcessMessages();
    ASSERT_EQ(boxes.Texts.size(), 1u);
    // The exception text is shown in a message box with a full stop added, and the message posted
    // after it is still delivered.
    EXPECT_EQ(boxes.Texts[0], "Bad value.");
    EXPECT_EQ(later, 1);
}

TEST_F(WindowTest, TimerByIdDeliversWmTimerUntilKilled)
{
    std::vector<WPARAM> ids;
    Control->OnMessage = [&](TMessage& M) {
        if (M.Msg != WM_TIMER)
            return;
        ids.push_back(M.WParam);
        // The third tick kills its own timer from inside its WM_TIMER handler.
        if (ids.size() == 3)
            KillTimer(Control->Handle(), M.WParam);
    };
    EXPECT_EQ(SetTimer(Control->Handle(), 5, 10), 5u);
    ASSERT_TRUE(ProcessUntil([&] { return ids.size() >= 3; }));
    const size_t count = ids.size();
    // Killed from its own message: no more ticks, and a second kill finds nothing.
    ProcessUntil([] { return false; }, 60);
    // The loop ran with a condition that never holds, giving a killed timer every chance to tick
    // again.
    EXPECT_EQ(ids.size(), count);
    EXPECT_EQ(ids, std::vector<WPARAM>(count, 5));
    EXPECT_FALSE(KillTimer(Control->Handle(), 5));
    EXPECT_EQ(SetTimer(nullptr, 1, 10), 0u);
}

TEST_F(WindowTest, TimersEndWithTheirWindow)
{
    auto* doomed = new TRecordingControl(Form.get());
    doomed->SetParent(Form.get());
    HWND handle = doomed->Handle();
    // A timer left running when its window is deleted goes with the window, and KillTimer then
    // finds nothing.
    SetTimer(handle, 1, 10);
    delete doomed;
    // Nothing fires into the freed control (the sanitizers would see it).
    ProcessUntil([] { return false; }, 60);
    EXPECT_FALSE(KillTimer(handle, 1));
}

// ----- Hooks around the window procedure -----

class TLoggingHook : public TWindowProcHook {
public:
    // Logs only WM_TEST and WM_DESTROY, keeping other traffic out of the log. HandleBefore marks
    // the message handled, and ThrowBefore throws from the before call after its log entry.
    TLoggingHook(std::string Name, std::vector<std::string>& Log) : FName(std::move(Name)), FLog(Log) {}
    bool HandleBefore = false;
    bool ThrowBefore = false;
    void BeforeMessage(TMessage& Message, bool& Handled) override
    {
        if (Message.Msg != WM_TEST && Message.Msg != WM_DESTROY)
            return;
        FLog.push_back(FName + " before");
        if (ThrowBefore)
            throw EInvalidOperation("Hook failed");
        if (HandleBefore)
            Handled = true;
    }
    void AfterMessage(TMessage& Message, bool& Handled) override
    {
        if (Message.Msg == WM_TEST || Message.Msg == WM_DESTROY)
            FLog.push_back(FName + " after");
    }

private:
    std::string FName;
    std::vector<std::string>& FLog;
};

class WindowHookTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Control->OnMessage = [this](TMessage& M) {
            if (M.Msg == WM_TEST || M.Msg == WM_DESTROY)
                Log.push_back("procedure");
        };
        Control->AttachWindowHook(&First);
        Control->AttachWindowHook(&Second);
    }
    // Log and the hooks belong to this derived fixture and die before the base's Form, which frees
    // the control. Detaching and clearing the handler here keeps that destruction away from them.
    void TearDown() override
    {
        Control->OnMessage = nullptr;
        Control->DetachWindowHook(&First);
        Control->DetachWindowHook(&Second);
    }
    std::vector<std::string> Log;
    TLoggingHook First{"first", Log};
    TLoggingHook Second{"second", Log};
};

TEST_F(WindowHookTest, LastAttachedSeesTheMessageFirstThenTheProcedureThenTheAfters)
{
    SendMessage(Control->Handle(), WM_TEST, 0, 0);
    // Befores run from the last attached hook to the first, and the afters run in that same order,
    // not reversed.
    EXPECT_EQ(Log, (std::vector<std::string>{"second before", "first before", "procedure", "second after",
                                             "first after"}));
}

TEST_F(WindowHookTest, HandledBeforeSkipsTheRest)
{
    Second.HandleBefore = true;
    SendMessage(Control->Handle(), WM_TEST, 0, 0);
    // Handled, set by the first hook to run, stops the other hook, the procedure and every after
    // call.
    EXPECT_EQ(Log, (std::vector<std::string>{"second before"}));
}

TEST_F(WindowHookTest, ThrowingHookIsReportedAndTheNextStillRuns)
{
    TMessageBoxRecorder boxes;
    Second.ThrowBefore = true;
    SendMessage(Control->Handle(), WM_TEST, 0, 0);
    // The throwing before call is reported once, and the message goes on as if it had not thrown.
    EXPECT_EQ(Log, (std::vector<std::string>{"second before", "first before", "procedure", "second after",
                                             "first after"}));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Hook failed.");
}

TEST_F(WindowHookTest, PerformBypassesTheWindowProcedureButPostedAndQtMessagesPassIt)
{
    // Perform reaches the handler directly, so no hook sees it. A posted message goes through the
    // window procedure and its hooks.
    Control->Perform(WM_TEST);
    EXPECT_EQ(Log, (std::vector<std::string>{"procedure"}));
    Log.clear();
    PostMessage(Control->Handle(), WM_TEST, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Log.front(), "second before");
}

TEST_F(WindowHookTest, DestroyReachesTheProcedureEvenWhenHandledAndHooksStayAcrossRecreation)
{
    First.HandleBefore = true;
    Second.HandleBefore = true;
    Control->Handle();
    // Recreating destroys the old window. WM_DESTROY reaches the procedure even though the second
    // hook marked it handled, which also skipped the first hook.
    Control->RecreateWnd();
    ASSERT_GE(Log.size(), 2u);
    EXPECT_EQ(Log[0], "second before");
    EXPECT_EQ(Log[1], "procedure");
    Log.clear();
    First.HandleBefore = Second.HandleBefore = false;
    SendMessage(Control->Handle(), WM_TEST, 0, 0);
    // Both hooks are still attached to the new window, giving two befores, the procedure and two
    // afters.
    EXPECT_EQ(Log.size(), 5u);
}

TEST_F(WindowHookTest, HookDetachedByAnEarlierHookIsNotCalled)
{
    struct TDetacher : TWindowProcHook {
        TWinControl* Control;
        TWindowProcHook* Victim;
        void BeforeMessage(TMessage& Message, bool&) override
        {
            if (Message.Msg == WM_TEST)
                Control->DetachWindowHook(Victim);
        }
    } detacher;
    detacher.Control = Control;
    detacher.Victim = &First;
    // Attached last, the detacher runs first and removes First in the middle of dispatch, so First
    // is called neither before nor after.
    Control->AttachWindowHook(&detacher);
    SendMessage(Control->Handle(), WM_TEST, 0, 0);
    Control->DetachWindowHook(&detacher);
    EXPECT_EQ(Log, (std::vector<std::string>{"second before", "procedure", "second after"}));
}

TEST_F(WindowTest, ControlFreedByItsOwnMessageLeavesTheHooksAlone)
{
    std::vector<std::string> log;
    TLoggingHook hook("hook", log);
    auto* doomed = new TRecordingControl(Form.get());
    doomed->SetParent(Form.get());
    doomed->AttachWindowHook(&hook);
    doomed->FreeSelfOn = WM_TEST;
    SendMessage(doomed->Handle(), WM_TEST, 0, 0);
    // The control frees itself while handling WM_TEST, so the hook's after call never comes.
    EXPECT_EQ(log, (std::vector<std::string>{"hook before"}));
}

TEST_F(WindowTest, HooksHearThatTheirControlIsGoing)
{
    struct TWatcher : TWindowProcHook {
        TWinControl* Gone = nullptr;
        void ControlDestroying(TWinControl* Control) override { Gone = Control; }
    } watcher;
    Control->AttachWindowHook(&watcher);
    // The hook receives the pointer of the control being deleted. The test compares it with a
    // saved copy and never dereferences it.
    TWinControl* control = Control;
    delete Control;
    EXPECT_EQ(watcher.Gone, control);
}

TEST(MessageBeep, IsCounted)
{
    const uint32_t before = MessageBeepCount();
    EXPECT_TRUE(MessageBeep(0));
    EXPECT_EQ(MessageBeepCount(), before + 1);
}

} // namespace

TEST(DoubleClickTime, FollowsTheDesktopsSetting)
{
    QStyleHints* Hints = QGuiApplication::styleHints();
    // The desktop interval is saved and restored so later tests see it unchanged.
    // GetDoubleClickTime follows each new value at once.
    const int Saved = Hints->mouseDoubleClickInterval();
    for (const int Interval : {250, 900}) {
        Hints->setMouseDoubleClickInterval(Interval);
        EXPECT_EQ(GetDoubleClickTime(), static_cast<uint32_t>(Interval));
    }
    Hints->setMouseDoubleClickInterval(Saved);
}
