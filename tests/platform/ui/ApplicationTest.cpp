/*
 * Tests the global Application and Screen objects. Message boxes are captured by
 * TMessageBoxRecorder, and the help handler and message box hook are swapped in and then restored.
 * Some tests run the message loop and use ProcessUntil to pump events until a condition holds or a
 * wait ends. Because Application is shared, every handler a test installs is reset to nullptr or
 * restored before the test ends, so later tests see the default behaviour.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// HandleException is called from inside the catch block, which is where it can see the exception
// in flight. Any exception type is caught, so non-library exceptions reach it too.
void Raise(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (...) {
        Application->HandleException(nullptr);
    }
}

TEST(HandleException, ShowsTheMessageWithAFullStopInTheApplicationsBox)
{
    TMessageBoxRecorder boxes;
    struct Case {
        std::function<void()> Throw;
        std::string Shown;
    };
    // A full stop is added only when the last character sorts above ".": "?" gets one, while "!"
    // and "." do not. A non-library exception shows its what() text with the same rule. Anything
    // else shows a fixed text.
    const Case cases[] = {
        {[] { throw EConvertError("'x' is not a valid integer value"); },
         "'x' is not a valid integer value."},
        {[] { throw EInvalidOperation("Done."); }, "Done."},
        // Only a last character above the full stop gets one, as the class library does.
        {[] { throw EInvalidOperation("Stop!"); }, "Stop!"},
        {[] { throw EInvalidOperation("Really?"); }, "Really?."},
        {[] { throw std::runtime_error("plain"); }, "plain."},
        {[] { throw 42; }, "Unknown exception."},
    };
    for (const Case& c : cases)
        Raise(c.Throw);
    ASSERT_EQ(boxes.Texts.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(boxes.Texts[i], cases[i].Shown);
    // Every exception box uses OK with the stop icon.
    EXPECT_EQ(boxes.LastFlags, MB_OK | MB_ICONSTOP);
}

TEST(HandleException, AbortIsSilentAndOnExceptionTakesOver)
{
    TMessageBoxRecorder boxes;
    // Abort raises an exception that HandleException swallows without a box.
    Raise([] { Abort(); });
    EXPECT_TRUE(boxes.Texts.empty());
    std::string seen;
    // Once OnException is set, it receives the exception instead of the message box being shown.
    Application->OnException = [&](TObject*, const Exception& E) { seen = E.Message(); };
    Raise([] { throw EInvalidOperation("Quiet"); });
    Application->OnException = nullptr;
    EXPECT_EQ(seen, "Quiet");
    EXPECT_TRUE(boxes.Texts.empty());
    // Outside a catch block it does nothing (and does not end the program).
    Application->HandleException(nullptr);
}

TEST(HandleException, FailingMessageBoxDoesNotEscape)
{
    // The hook throws, which checks that HandleException does not let a failure inside the message
    // box escape.
    TMessageBoxHook previous =
        SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) -> int32_t {
            throw EInvalidOperation("box failed");
        });
    EXPECT_NO_THROW(Raise([] { throw EInvalidOperation("first"); }));
    SetMessageBoxHook(previous);
}

TEST(MessageBox, TheHookAnswers)
{
    // The recorder answers every box with IDNO. The flags reach it unchanged.
    TMessageBoxRecorder boxes(IDNO);
    EXPECT_EQ(Application->MessageBox("Uložit?", "Dotaz", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(boxes.LastFlags, MB_YESNO | MB_ICONQUESTION);
}

TEST(Help, CallsGoToTheHelpHandlerUnlessOnHelpKeepsThem)
{
    struct TCall {
        std::string File;
        uint16_t Command;
        intptr_t Data;
    };
    std::vector<TCall> calls;
    // The handler records each call and reports success, so the test can see which requests got
    // through.
    THelpHandler previous = SetHelpHandler([&](const std::string& File, uint16_t Command, intptr_t Data) {
        calls.push_back({File, Command, Data});
        return true;
    });
    Application->SetHelpFile("QVX.HLP");
    // HelpContext sends command 1 with the context number as data, together with the current help
    // file.
    EXPECT_TRUE(Application->HelpContext(120));
    // Setting CallHelp to false keeps the request from the handler. HelpContext still returns what
    // OnHelp returns.
    Application->OnHelp = [](uint16_t, intptr_t, bool& CallHelp) {
        CallHelp = false;
        return true;
    };
    EXPECT_TRUE(Application->HelpContext(121));
    Application->OnHelp = nullptr;
    SetHelpHandler(previous);
    Application->SetHelpFile("");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].File, "QVX.HLP");
    EXPECT_EQ(calls[0].Command, 1);
    EXPECT_EQ(calls[0].Data, 120);
}

TEST(ApplicationLoop, KnowsTheProgramFile)
{
    const std::string exe = Application->ExeName();
    ASSERT_GE(exe.size(), std::string("platform_ui_tests").size());
    EXPECT_EQ(exe.substr(exe.size() - std::string("platform_ui_tests").size()), "platform_ui_tests");
    EXPECT_EQ(Application->Title(), "platform_ui_tests");
}

TEST(ApplicationLoop, TerminateBeforeRunEndsItAtOnce)
{
    // A terminate requested before Run makes Run return at once. Run also clears the Terminated
    // flag, so the next Run can proceed.
    Application->Terminate();
    EXPECT_TRUE(Application->Terminated());
    Application->Run();
    EXPECT_FALSE(Application->Terminated());
}

TEST(ApplicationLoop, IdleIsCalledWhenNothingWaits)
{
    int idles = 0;
    // Called when the queue is empty. Terminating from inside it is what ends Run here.
    Application->OnIdle = [&](TObject*, bool& Done) {
        ++idles;
        Application->Terminate();
    };
    Application->Run();
    Application->OnIdle = nullptr;
    EXPECT_GE(idles, 1);
}

TEST(ApplicationLoop, MinimizeAndRestoreThroughTheApplicationWindow)
{
    std::vector<std::string> log;
    Application->OnMinimize = [&](TObject*) { log.push_back("minimize"); };
    Application->OnRestore = [&](TObject*) { log.push_back("restore"); };
    // The minimize command is posted to the application window and handled by ProcessMessages,
    // which fires OnMinimize.
    PostMessage(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Application->ProcessMessages();
    EXPECT_TRUE(Application->IsMinimized());
    Application->Restore();
    // Both handlers are cleared in one chained assignment, so they do not linger into later tests.
    Application->OnMinimize = Application->OnRestore = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"minimize", "restore"}));
}

TEST(Timer, FiresWhileEnabledAndStopsOtherwise)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    // Setting a non-zero interval is enough to make the timer tick; it is never enabled
    // explicitly.
    timer.SetInterval(10);
    ASSERT_TRUE(ProcessUntil([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    const int stopped = ticks;
    ProcessUntil([] { return false; }, 50);
    EXPECT_EQ(ticks, stopped);
    timer.SetEnabled(true);
    // An interval of 0 stops ticking even while the timer is enabled.
    timer.SetInterval(0);
    ProcessUntil([] { return false; }, 50);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, MayFreeItselfInItsOwnEvent)
{
    auto* timer = new TTimer(nullptr);
    bool fired = false;
    timer->SetInterval(10);
    timer->OnTimer = [&](TObject* Sender) {
        fired = true;
        // Deleting the timer from its own OnTimer must leave the loop able to go on.
        delete static_cast<TTimer*>(Sender);
    };
    ASSERT_TRUE(ProcessUntil([&] { return fired; }));
    // Keeps pumping events after the delete, so any later tick of the freed timer would show up
    // here.
    ProcessUntil([] { return false; }, 50);
}

TEST(Timer, ExceptionIsShownAndTheTimerGoesOn)
{
    TMessageBoxRecorder boxes;
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        // Only the first tick throws. The exception is shown with a full stop added, and the timer
        // keeps running to reach a second tick.
        if (++ticks == 1)
            throw EInvalidOperation("tick failed");
    };
    ASSERT_TRUE(ProcessUntil([&] { return ticks >= 2; }));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "tick failed.");
}

TEST(ScreenTest, KnowsItsSizeResolutionAndForms)
{
    EXPECT_EQ(Screen->PixelsPerInch(), ScreenPixelsPerInch());
    EXPECT_EQ(Screen->Width(), ScreenSize().cx);
    EXPECT_EQ(Screen->Height(), ScreenSize().cy);
    // Other tests may leave forms behind, so the counts are compared with this starting value.
    const int32_t before = Screen->FormCount();
    {
        TForm first(nullptr);
        TForm second(nullptr);
        EXPECT_EQ(Screen->FormCount(), before + 2);
        ShowAndActivate(second);
        EXPECT_EQ(Screen->ActiveForm(), &second);
        // Forms(0) is the most recently activated form.
        EXPECT_EQ(Screen->Forms(0), &second);
        ShowAndActivate(first);
        EXPECT_EQ(Screen->ActiveForm(), &first);
        EXPECT_EQ(Screen->Forms(0), &first);
    }
    EXPECT_EQ(Screen->FormCount(), before);
    // Once the two forms are destroyed they leave the list, and the index they used is out of
    // range.
    EXPECT_THROW(Screen->Forms(before), EListError);
}

TEST(ScreenTest, CursorTableHasTheStandardAndRegisteredCursors)
{
    HCURSOR arrow = Screen->Cursors(crArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(Screen->Cursors(crHourGlass), arrow);
    // An unknown number gives the default cursor.
    EXPECT_EQ(Screen->Cursors(12345), Screen->Cursors(crDefault));
    HCURSOR hand = LoadCursor("EX_HANDCUR");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursor("NO_SUCH_CURSOR"), nullptr);
    Screen->SetCursors(14000, hand);
    EXPECT_EQ(Screen->Cursors(14000), hand);
    // Replacing frees the old one; nullptr removes the entry.
    Screen->SetCursors(14000, LoadCursor("EX_DRAGCUR"));
    // Replacing an entry destroyed the old cursor, so destroying it again fails.
    EXPECT_FALSE(DestroyCursor(hand));
    Screen->SetCursors(14000, nullptr);
    EXPECT_EQ(Screen->Cursors(14000), Screen->Cursors(crDefault));
    // Standard cursors are shared and stay.
    EXPECT_TRUE(DestroyCursor(arrow));
    EXPECT_EQ(Screen->Cursors(crArrow), arrow);
}

TEST(ScreenTest, CursorOverrideCoversEveryControl)
{
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crSQLWait);
    // Setting crDefault removes the override even after two other cursors were set in a row, so
    // the settings do not stack.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScreenTest, FontsListTheFamilies)
{
    TStrings* fonts = Screen->Fonts();
    ASSERT_NE(fonts, nullptr);
    EXPECT_GE(fonts->IndexOf("Arial"), 0);
}

} // namespace
