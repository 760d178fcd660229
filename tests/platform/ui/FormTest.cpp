/*
 * Tests forms: modal results and the ShowModal loop, close actions, the order of form events,
 * centring, frames and window flags, size limits, window placement and the active control.
 * ShowModal returns only once a result is set, so tests queue the action that ends it with Later
 * or a TTimer before calling it; that action then runs inside the modal loop. Most forms live on
 * the stack, and the controls they own are freed along with them. Tests that use
 * Application->CreateForm delete the forms they made themselves.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

TEST(ModalResult, HasThePlatformValues)
{
    const TModalResult values[] = {mrNone, mrOk, mrCancel, mrAbort,   mrRetry,   mrIgnore,
                                   mrYes,  mrNo, mrAll,    mrNoToAll, mrYesToAll};
    // The array is in declaration order, so each value must equal its position: mrNone is 0 and
    // mrYesToAll is 10.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(values[i], i);
    EXPECT_EQ(mrOk, IDOK);
    EXPECT_EQ(mrCancel, IDCANCEL);
    EXPECT_EQ(mrNo, IDNO);
}

// Runs Action from inside the next loop that handles events (the modal loop, once it waits).
void Later(std::function<void()> Action)
{
    // A zero-delay single shot runs on the next pass of whichever loop handles events. Queued
    // before ShowModal, it runs inside the modal loop.
    QTimer::singleShot(0, std::move(Action));
}

TEST(ShowModal, ReturnsTheModalResultSetWhileItRuns)
{
    TForm form(nullptr);
    Later([&] { form.SetModalResult(mrYes); });
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.FormState().Contains(fsModal));
}

TEST(ShowModal, TheWindowThatOpenedTheFormIsActiveAgainWithItsFocus)
{
    TForm owner(nullptr);
    owner.SetBounds(10, 10, 300, 200);
    auto* first = new TEdit(&owner);
    first->SetParent(&owner);
    first->SetBounds(10, 10, 100, 21);
    auto* second = new TEdit(&owner);
    second->SetParent(&owner);
    second->SetBounds(10, 40, 100, 21);
    ShowAndActivate(owner);
    second->SetFocus();
    // The second edit, not the first, holds the focus, so the check after the dialog shows the
    // focus comes back to that same control.
    ASSERT_TRUE(ProcessUntil([&] { return second->Focused(); }));

    TForm dialog(nullptr);
    dialog.SetBounds(50, 50, 200, 100);
    Later([&] {
        // This waits inside the queued action until the dialog is active, so closing starts from
        // the dialog being the active window.
        ProcessUntil([&] { return dialog.Active(); });
        dialog.SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // The next click or key goes to the window, not to nowhere.
    EXPECT_TRUE(ProcessUntil([&] { return owner.Active(); }));
    EXPECT_EQ(QApplication::activeWindow(), owner.Widget());
    EXPECT_TRUE(second->Focused());
}

TEST(ShowModal, CloseBoxGivesCancel)
{
    TForm form(nullptr);
    Later([&] {
        QCloseEvent close;
        // This is the close event that the close box sends; the modal result becomes mrCancel,
        // which equals 2.
        QCoreApplication::sendEvent(form.Widget(), &close);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(mrCancel, 2);
}

TEST(ShowModal, TimersFireInsideTheModalLoop)
{
    TForm form(nullptr);
    auto* timer = new TTimer(&form);
    timer->SetInterval(10);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        // The third 10 ms tick sets the result; the count stays at exactly 3 once ShowModal has
        // returned.
        if (++ticks == 3)
            form.SetModalResult(mrOk);
    };
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(ticks, 3);
}

TEST(ShowModal, ExceptionInAHandlerIsShownAndTheLoopGoesOn)
{
    TMessageBoxRecorder boxes;
    TForm form(nullptr);
    auto* timer = new TTimer(&form);
    timer->SetInterval(10);
    int ticks = 0;
    // The first tick throws. ShowModal shows the message with a full stop added, as MB_OK |
    // MB_ICONSTOP, and keeps looping; the second tick sets mrRetry.
    timer->OnTimer = [&](TObject*) {
        if (++ticks == 1)
            throw EInvalidOperation("Something went wrong");
        form.SetModalResult(mrRetry);
    };
    EXPECT_EQ(form.ShowModal(), mrRetry);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Something went wrong.");
    EXPECT_EQ(boxes.LastFlags, MB_OK | MB_ICONSTOP);
}

TEST(ShowModal, CloseQueryCanKeepAModalFormOpen)
{
    TForm form(nullptr);
    int queries = 0;
    // The first query gives 1 > 1, false, so the form stays open. The timer sets mrAbort again,
    // and the second query allows the close, so there are exactly 2 queries.
    form.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++queries > 1; };
    auto* timer = new TTimer(&form);
    timer->SetInterval(10);
    timer->OnTimer = [&](TObject*) { form.SetModalResult(mrAbort); };
    EXPECT_EQ(form.ShowModal(), mrAbort);
    EXPECT_EQ(queries, 2);
}

TEST(ShowModal, NestedModalFormsReturnInTurn)
{
    TForm outer(nullptr);
    TForm inner(nullptr);
    TModalResult innerResult = mrNone;
    // The outer loop's action opens the inner form. The Later queued from inside it runs in the
    // inner loop, so the inner form returns mrNo before the outer form gets mrYesToAll.
    Later([&] {
        Later([&] { inner.SetModalResult(mrNo); });
        innerResult = inner.ShowModal();
        outer.SetModalResult(mrYesToAll);
    });
    EXPECT_EQ(outer.ShowModal(), mrYesToAll);
    EXPECT_EQ(innerResult, mrNo);
}

TEST(ShowModal, RefusesAVisibleForm)
{
    TForm form(nullptr);
    form.Show();
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST(ShowModal, FormFreedInsideItsLoopEndsTheLoopSafely)
{
    auto* form = new TForm(nullptr);
    // The form is released while its own loop runs, and the loop ends with mrCancel.
    Later([&] { form->Release(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST(Close, CloseActionsHideMinimizeFreeOrKeep)
{
    struct Case {
        TCloseAction Action;
        bool Visible;
        TWindowState State;
    };
    for (const Case& c :
         {Case{caHide, false, wsNormal}, Case{caNone, true, wsNormal}, Case{caMinimize, true, wsMinimized}}) {
        TForm form(nullptr);
        // OnClose receives caHide; the case's action replaces it. caNone keeps the form shown, and
        // caMinimize keeps it visible but minimized.
        form.OnClose = [&](TObject*, TCloseAction& Action) {
            EXPECT_EQ(Action, caHide);
            Action = c.Action;
        };
        form.Show();
        form.Close();
        EXPECT_EQ(form.Visible(), c.Visible) << c.Action;
        EXPECT_EQ(form.WindowState(), c.State) << c.Action;
    }
}

TEST(Close, CaFreeReleasesTheFormAfterItsMessages)
{
    auto* form = new TForm(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    form->Show();
    form->Close();
    // caFree does not free the form during Close; the form is destroyed only when pending messages
    // are processed.
    EXPECT_FALSE(destroyed);
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

TEST(Close, CloseQueryFalseKeepsTheFormOpen)
{
    TForm form(nullptr);
    form.OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
    form.Show();
    form.Close();
    EXPECT_TRUE(form.Visible());
}

TEST(Close, ClosingTheMainFormEndsRun)
{
    TForm* main = nullptr;
    // The first form made by CreateForm becomes the main form, and the second one does not replace
    // it.
    Application->CreateForm(main);
    ASSERT_EQ(Application->MainForm(), main);
    TForm* second = nullptr;
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), main);
    bool shown = false;
    bool terminated = false;
    main->OnShow = [&](TObject*) { shown = true; };
    Later([&] {
        main->Close();
        // Closing the main form inside Run sets Terminated. Once Run returns, Terminated is false
        // again.
        terminated = Application->Terminated();
    });
    Application->Run();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(terminated);
    EXPECT_FALSE(Application->Terminated());
    delete second;
    delete main;
    // Deleting the main form clears MainForm.
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(FormEvents, FireInTheirOrder)
{
    std::vector<std::string> log;
    {
        TForm form(nullptr);
        form.OnCreate = [&](TObject*) { log.push_back("create"); };
        form.OnShow = [&](TObject*) { log.push_back("show"); };
        form.OnActivate = [&](TObject*) { log.push_back("activate"); };
        form.OnHide = [&](TObject*) { log.push_back("hide"); };
        form.OnResize = [&](TObject*) { log.push_back("resize"); };
        form.OnDestroy = [&](TObject*) { log.push_back("destroy"); };
        ShowAndActivate(form);
        // The width change adds "resize" between "activate" and "hide". "destroy" is logged when
        // the form leaves the block.
        form.SetWidth(form.Width() + 10);
        form.Hide();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"create", "show", "activate", "resize", "hide", "destroy"}));
}

TEST(FormEvents, ActivatingAnotherFormDeactivatesThisOne)
{
    std::vector<std::string> log;
    TForm first(nullptr);
    TForm second(nullptr);
    first.OnActivate = [&](TObject*) { log.push_back("first activate"); };
    first.OnDeactivate = [&](TObject*) { log.push_back("first deactivate"); };
    second.OnActivate = [&](TObject*) { log.push_back("second activate"); };
    ShowAndActivate(first);
    ShowAndActivate(second);
    EXPECT_EQ(log, (std::vector<std::string>{"first activate", "first deactivate", "second activate"}));
    EXPECT_FALSE(first.Active());
    first.OnDeactivate = nullptr;
}

TEST(FormEvents, WindowSizedFromOutsideUpdatesTheFormAndFiresResize)
{
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 200);
    auto* child = new TRecordingControl(&form);
    child->SetParent(&form);
    child->SetAlign(alClient);
    int resized = 0;
    form.OnResize = [&](TObject*) { ++resized; };
    form.Show();
    child->Messages.clear();
    // What the window system does when the user drags the frame.
    form.Widget()->resize(400, 250);
    ProcessUntil([&] { return form.ClientWidth() == 400; });
    EXPECT_EQ(form.ClientWidth(), 400);
    EXPECT_EQ(form.ClientHeight(), 250);
    EXPECT_EQ(form.NormalBounds().Width(), form.Width());
    EXPECT_GE(resized, 1);
    // The alClient child follows the new client size, 400 x 250.
    EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 400, 250));
    form.Hide();
    EXPECT_TRUE(child->Received(WM_SHOWWINDOW));
}

TEST(FormEvents, VisibleCannotChangeInOnShow)
{
    TMessageBoxRecorder boxes;
    TForm form(nullptr);
    bool threw = false;
    form.OnShow = [&](TObject*) {
        try {
            // SetVisible throws inside OnShow; the handler catches it and checks the message text.
            form.SetVisible(false);
        } catch (const EInvalidOperation& e) {
            threw = e.Message() == "Cannot change Visible in OnShow or OnHide";
        }
    };
    form.Show();
    EXPECT_TRUE(threw);
}

TEST(FormPosition, CentresOnTheScreenAndOnTheMainForm)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.SetPosition(poScreenCenter);
    form.Show();
    // The form is centred on the screen: (screen width - 200) / 2 and (screen height - 100) / 2.
    EXPECT_EQ(form.Left(), (Screen->Width() - 200) / 2);
    EXPECT_EQ(form.Top(), (Screen->Height() - 100) / 2);

    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(100, 100, 400, 300);
    TForm child(nullptr);
    child.SetBounds(0, 0, 100, 50);
    child.SetPosition(poMainFormCenter);
    child.Show();
    // The form is centred on the main form: 100 + (400-100)/2 = 250 across and 100 + (300-50)/2 =
    // 225 down.
    EXPECT_EQ(child.Left(), 100 + (400 - 100) / 2);
    EXPECT_EQ(child.Top(), 100 + (300 - 50) / 2);
    delete main;
}

TEST(FormFrame, ClientAreaLiesInsideTheFrameOfTheBorderStyle)
{
    struct Case {
        TFormBorderStyle Style;
        int32_t Frame;
        int32_t Caption;
    };
    const int32_t caption = GetSystemMetrics(SM_CYCAPTION);
    // The frame is taken from each side, and the caption only from the top. For bsSizeable the
    // client height is 200 - 2 * SM_CXFRAME - SM_CYCAPTION; bsNone keeps the full 300 x 200.
    for (const Case& c :
         {Case{bsNone, 0, 0}, Case{bsSingle, GetSystemMetrics(SM_CXBORDER), caption},
          Case{bsSizeable, GetSystemMetrics(SM_CXFRAME), caption},
          Case{bsDialog, GetSystemMetrics(SM_CXDLGFRAME), caption},
          Case{bsToolWindow, GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYSMCAPTION)}}) {
        TForm form(nullptr);
        form.SetBorderStyle(c.Style);
        form.SetBounds(50, 60, 300, 200);
        EXPECT_EQ(form.ClientWidth(), 300 - 2 * c.Frame) << c.Style;
        EXPECT_EQ(form.ClientHeight(), 200 - 2 * c.Frame - c.Caption) << c.Style;
        EXPECT_EQ(form.ClientOrigin(), (TPoint{50 + c.Frame, 60 + c.Frame + c.Caption})) << c.Style;
        form.SetClientSize({100, 80});
        EXPECT_EQ(form.Width(), 100 + 2 * c.Frame) << c.Style;
    }
}

TEST(FormFrame, ChangingTheBorderRecreatesTheWindowKeepingItsState)
{
    TForm form(nullptr);
    form.SetCaption("Okno");
    auto* child = new TRecordingControl(&form);
    child->SetParent(&form);
    child->SetBounds(5, 5, 40, 20);
    form.Show();
    HWND before = form.Handle();
    const TSize client{form.ClientWidth(), form.ClientHeight()};
    // The new border style gives a new handle, but the caption, client size, child bounds and
    // shown state all carry over.
    form.SetBorderStyle(bsDialog);
    EXPECT_NE(form.Handle(), before);
    EXPECT_TRUE(form.Showing());
    EXPECT_TRUE(child->Showing());
    EXPECT_EQ(form.Caption(), "Okno");
    EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "Okno");
    EXPECT_EQ(TSize({form.ClientWidth(), form.ClientHeight()}), client);
    EXPECT_EQ(child->BoundsRect(), Bounds(5, 5, 40, 20));
}

TEST(FormFrame, StylesAndIconsBecomeWindowFlags)
{
    struct Case {
        TFormBorderStyle Style;
        TBorderIcons Icons;
        TFormStyle FormStyle;
        Qt::WindowFlags Present;
        Qt::WindowFlags Absent;
    };
    // A dialog border drops the minimize and maximize buttons even when they are asked for. bsNone
    // is frameless with no title. bsSingle with no icons has no close button.
    const Case cases[] = {
        {bsSizeable,
         {biSystemMenu, biMinimize, biMaximize},
         fsNormal,
         Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint,
         Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint},
        {bsDialog,
         {biSystemMenu, biMinimize, biMaximize},
         fsNormal,
         Qt::WindowCloseButtonHint,
         Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint},
        {bsNone, {biSystemMenu}, fsNormal, Qt::FramelessWindowHint, Qt::WindowTitleHint},
        {bsSingle,
         {},
         fsStayOnTop,
         Qt::WindowStaysOnTopHint | Qt::WindowTitleHint,
         Qt::WindowCloseButtonHint},
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBorderStyle(c.Style);
        form.SetBorderIcons(c.Icons);
        form.SetFormStyle(c.FormStyle);
        // Calling Handle makes the window exist, so its flags can be read.
        form.Handle();
        const Qt::WindowFlags made = form.Widget()->windowFlags();
        EXPECT_EQ(made & c.Present, c.Present) << c.Style;
        EXPECT_EQ(made & c.Absent, Qt::WindowFlags()) << c.Style;
    }
}

TEST(FormFrame, SizeLimitsComeFromTheWindowProcedureAndTheConstraints)
{
    TForm form(nullptr);
    form.Constraints()->SetMinWidth(208);
    struct TLimit : TWindowProcHook {
        void AfterMessage(TMessage& Message, bool& Handled) override
        {
            if (Message.Msg == WM_GETMINMAXINFO) {
                // The hook runs after the window procedure and sets the maximum track size to 408
                // x 327, while Constraints give a minimum width of 208.
                reinterpret_cast<TMinMaxInfo*>(Message.LParam)->ptMaxTrackSize = {408, 327};
                Handled = true;
            }
        }
    } limit;
    form.AttachWindowHook(&limit);
    form.Show();
    form.SetBounds(10, 10, 300, 200);
    const TRect frame = form.FrameMargins();
    const int32_t across = frame.Left + frame.Right;
    const int32_t down = frame.Top + frame.Bottom;
    // The widget's limits are client sizes, so the frame margins are subtracted; 208 becomes 208 -
    // across.
    EXPECT_EQ(form.Widget()->minimumWidth(), 208 - across);
    EXPECT_EQ(form.Widget()->maximumSize(), QSize(408 - across, 327 - down));
    // limit is declared after form, so it is destroyed first; it is detached here while it still
    // exists.
    form.DetachWindowHook(&limit);
}

TEST(WindowPlacement, SavedAndRestoredPlacementKeepsTheRectangle)
{
    TForm form(nullptr);
    form.SetBounds(120, 80, 350, 260);
    form.Show();
    TWindowPlacement saved;
    // rcNormalPosition is compared with Bounds(left, top, width, height) made from the SetBounds
    // values.
    ASSERT_TRUE(GetWindowPlacement(form.Handle(), &saved));
    EXPECT_EQ(saved.showCmd, static_cast<uint32_t>(SW_SHOWNORMAL));
    EXPECT_EQ(saved.rcNormalPosition, Bounds(120, 80, 350, 260));

    form.SetBounds(10, 10, 100, 100);
    saved.showCmd = SW_SHOWNORMAL;
    // Applying the saved placement moves the form back from 10,10,100,100 to 120,80,350,260.
    ASSERT_TRUE(SetWindowPlacement(form.Handle(), &saved));
    EXPECT_EQ(form.BoundsRect(), Bounds(120, 80, 350, 260));
    TWindowPlacement again;
    GetWindowPlacement(form.Handle(), &again);
    EXPECT_EQ(again.rcNormalPosition, saved.rcNormalPosition);
    // Where the window system puts the client area agrees with the rectangle.
    ProcessUntil([&] {
        return form.Widget()->geometry().topLeft() == QPoint(form.ClientOrigin().X, form.ClientOrigin().Y);
    });
    EXPECT_EQ(form.Widget()->geometry(),
              QRect(form.ClientOrigin().X, form.ClientOrigin().Y, form.ClientWidth(), form.ClientHeight()));
}

TEST(WindowPlacement, ShowCommandSetsTheStateAndNormalRectangleSurvivesIt)
{
    TForm form(nullptr);
    form.SetBounds(30, 40, 200, 150);
    TWindowPlacement placement;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = Bounds(60, 70, 250, 180);
    placement.ptMaxPosition = {-4, -4};
    // On a form not yet shown, SW_SHOWMAXIMIZED both shows and maximizes it. The normal rectangle
    // is kept apart from the maximized size: it is read back unchanged and used on return to
    // wsNormal.
    ASSERT_TRUE(SetWindowPlacement(form.Handle(), &placement));
    EXPECT_EQ(form.WindowState(), wsMaximized);
    EXPECT_TRUE(form.Visible());
    TWindowPlacement read;
    GetWindowPlacement(form.Handle(), &read);
    EXPECT_EQ(read.showCmd, static_cast<uint32_t>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(read.rcNormalPosition, Bounds(60, 70, 250, 180));
    EXPECT_EQ(read.ptMaxPosition, (TPoint{-4, -4}));
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.BoundsRect(), Bounds(60, 70, 250, 180));

    // SW_HIDE hides the form, and SW_SHOWMINIMIZED then sets wsMinimized and is read back.
    placement.showCmd = SW_HIDE;
    SetWindowPlacement(form.Handle(), &placement);
    EXPECT_FALSE(form.Visible());
    placement.showCmd = SW_SHOWMINIMIZED;
    SetWindowPlacement(form.Handle(), &placement);
    EXPECT_EQ(form.WindowState(), wsMinimized);
    GetWindowPlacement(form.Handle(), &read);
    EXPECT_EQ(read.showCmd, static_cast<uint32_t>(SW_SHOWMINIMIZED));
}

TEST(ActiveControl, CannotBeAnInvisibleControl)
{
    TForm form(nullptr);
    auto* control = new TRecordingControl(&form);
    control->SetParent(&form);
    control->SetVisible(false);
    try {
        // An invisible control is refused with this exact message. Once it is visible again, the
        // same call succeeds.
        form.SetActiveControl(control);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Cannot focus a disabled or invisible window");
    }
    control->SetVisible(true);
    form.SetActiveControl(control);
    EXPECT_EQ(form.ActiveControl(), control);
    // A control that goes stops being the active one.
    delete control;
    // Deleting the control clears ActiveControl.
    EXPECT_EQ(form.ActiveControl(), nullptr);
}

TEST(ActiveControl, FirstTabStopGetsTheFocusWhenTheFormActivates)
{
    TForm form(nullptr);
    auto* first = new TRecordingControl(&form);
    first->SetParent(&form);
    auto* second = new TRecordingControl(&form);
    second->SetParent(&form);
    // Only the second control is given a tab stop here, and it is the one focused when the form
    // activates.
    second->SetTabStop(true);
    ShowAndActivate(form);
    ProcessUntil([&] { return second->Focused(); });
    EXPECT_EQ(form.ActiveControl(), second);
    EXPECT_TRUE(second->Focused());
}

} // namespace
