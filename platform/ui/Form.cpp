/*
 * Maps forms onto Qt top-level windows. A form keeps its bounds as outer, frame-included
 * coordinates and derives its client area from FrameMargins. Its Qt widget holds only the client
 * area, or, with a main menu, sits in a TFormFrame that puts the menu bar above it.
 * UpdateWidgetGeometry pushes the bounds to Qt, and WidgetGeometryChanged turns Qt's moves,
 * resizes and state changes back into SetBounds, with FExpectedGeometry stopping the echo.
 * Showing, the ShowModal loop, closing and release run through messages the form dispatches.
 * SetFocusedControl sends activation, exit and enter messages and abandons a chain that a newer
 * focus change has overtaken.
 */
#include "platform/ui/Form.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "platform/base/CodePage.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// A function-local static, so it exists at its first use. SetMenuKeyHandler swaps it out, and
// IsShortCut calls it when it is set.
TMenuKeyHandler& MenuKeyHandler()
{
    static TMenuKeyHandler handler;
    return handler;
}

// Counts focus changes, so that a change that another change overtook is abandoned.
int32_t FocusCount = 0;

// Returns false when the handler started another focus change while it ran. For example, a CM_EXIT
// handler that focuses another control makes SetFocusedControl raise FocusCount, so the caller
// stops its own, now stale, chain.
bool SendFocusMessage(TWinControl* Target, uint32_t Msg)
{
    const int32_t count = ++FocusCount;
    // A focus change never makes a window: a control whose window has gone (or that is going) is
    // not told. Qt moves the focus on while windows are torn down, and a window made again then
    // would outlive its parent's.
    if (Target->HandleAllocated() && !Target->ComponentState().Contains(csDestroying))
        SendMessage(Target->WindowHandle(), Msg, 0, 0);
    return FocusCount == count;
}

// Marks a window that a modal window owns only because it was shown while that window ran.
const char* const ShownOverModalProperty = "qvxShownOverModal";

// The window system disables the windows that exist when a modal window starts; a window shown
// while it runs works. Qt blocks every window but the modal one and the windows it owns, so a window
// shown then is owned by the modal window; shown again later, it is owned by whatever modal window
// runs then, or by none.
void OwnByRunningModalWindow(QWidget* Widget)
{
    // While a modal window other than Widget runs, Widget becomes its transient child and is
    // marked. With no modal window, a marked widget has its transient parent cleared and its mark
    // dropped. An unmarked one returns early, without making a native window.
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* owner = modal && modal != Widget ? modal->windowHandle() : nullptr;
    if (!owner && !Widget->property(ShownOverModalProperty).toBool())
        return;
    // Needed so that windowHandle() exists before its transient parent is set.
    Widget->createWinId();
    Widget->windowHandle()->setTransientParent(owner);
    Widget->setProperty(ShownOverModalProperty, owner != nullptr);
}

// A modal window ends: the windows shown while it ran no longer belong to it, so that a later run
// of it blocks them as it blocks every other window.
void ReleaseWindowsShownOver(QWidget* Modal)
{
    QWindow* modal = Modal ? Modal->windowHandle() : nullptr;
    if (!modal)
        return;
    // Only windows that carry the mark and are owned by this modal window are released. Windows
    // that the modal window owns for other reasons keep it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->property(ShownOverModalProperty).toBool() && widget->windowHandle() &&
            widget->windowHandle()->transientParent() == modal) {
            widget->windowHandle()->setTransientParent(nullptr);
            widget->setProperty(ShownOverModalProperty, false);
        }
}

// The window system gives the activation to another window when the active one goes; without a
// window manager nobody does. While a modal window runs, it is the window to take it.
void ActivateRunningModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    const QWidget* active = QApplication::activeWindow();
    // The modal window takes the activation only when it is shown and no visible window holds it,
    // so an activation that moved elsewhere is left alone.
    if (modal && modal->isVisible() && (!active || !active->isVisible()))
        modal->activateWindow();
}

// Where the next form of default position goes: down and right from the last one, as the
// window system cascades new windows.
int32_t DefaultPositionIndex = 0;

} // namespace

// The window of a form with a main menu: the menu bar on top, the form's own widget (the client
// area) below it. The window system's events for the whole window arrive here and reach the form as
// they would from its own widget.
class TFormFrame : public QWidget {
public:
    // FForm is a plain pointer that Release clears before the form goes. Every handler checks it
    // before use.
    TFormFrame(TCustomForm* Form, Qt::WindowFlags Flags) : QWidget(nullptr, Flags), FForm(Form) {}

    void SetClient(QWidget* Client) { FClient = Client; }

    void SetMenuBar(QMenuBar* Bar)
    {
        // Handing over the bar it already holds does nothing, so the calls that UpdateMenuBar
        // repeats do not touch the widget.
        if (FBar == Bar)
            return;
        // The bar belongs to its menu: it leaves with the menu's change or the frame's end.
        if (FBar && FBar->parentWidget() == this) {
            FBar->removeEventFilter(this);
            FBar->hide();
            FBar->setParent(nullptr);
        }
        FBar = Bar;
        if (Bar) {
            Bar->setParent(this);
            Bar->installEventFilter(this);
        }
    }

    // The form goes: the frame passes nothing on any more and gives the bar back.
    void Release()
    {
        // Cleared first, so the SetMenuBar below and any event that arrives before deletion no
        // longer reach the form.
        FForm = nullptr;
        SetMenuBar(nullptr);
    }

    void LayOut()
    {
        // The height comes from the form and is 0 without one or while the bar is hidden. For
        // example, a frame 300 high with a 20-pixel bar puts the client at y 20, 280 high.
        const int bar = FForm ? FForm->MenuBarHeight() : 0;
        if (FBar && FBar->parentWidget() == this) {
            FBar->setGeometry(0, 0, width(), bar);
            FBar->setVisible(bar > 0);
        }
        if (FClient)
            FClient->setGeometry(0, bar, width(), std::max(0, height() - bar));
    }

protected:
    bool event(QEvent* Event) override
    {
        if (!FForm) {
            // The form has gone and the frame waits to be deleted: nothing closes it before that.
            if (Event->type() == QEvent::Close) {
                Event->ignore();
                return true;
            }
            return QWidget::event(Event);
        }
        switch (Event->type()) {
        case QEvent::Close:
            // The window closes as the form decides (its close query first).
            Event->ignore();
            // WM_CLOSE goes to the form's window procedure, and its Dispatch calls Close. The
            // close query and OnClose therefore decide, and the ignored event keeps Qt from hiding
            // the frame itself.
            Send(WM_CLOSE, 0, 0);
            return true;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            const bool active = Event->type() == QEvent::WindowActivate;
            // On deactivation LParam carries the handle of the window that now holds the
            // activation. On activation it carries none.
            QWidget* other = active ? nullptr : QApplication::activeWindow();
            Send(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE,
                 HandleToLParam(other ? HandleOfWidget(other) : nullptr));
            break;
        }
        case QEvent::Resize:
            LayOut();
            GeometryChanged();
            break;
        case QEvent::Move:
        case QEvent::WindowStateChange:
            GeometryChanged();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Without a focused widget the keys come to the window; the form takes them from its
            // client area, as it does without a menu.
            if (FClient && (!QApplication::focusWidget() || QApplication::focusWidget() == this)) {
                QCoreApplication::sendEvent(FClient, Event);
                return true;
            }
            break;
        default:
            break;
        }
        return QWidget::event(Event);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Always returns false, so the bar still handles every event itself. The filter only lets
        // the form recompute whether the bar shows.
        if (FForm && Watched == FBar) {
            switch (Event->type()) {
            case QEvent::ActionAdded:
            case QEvent::ActionChanged:
            case QEvent::ActionRemoved:
                // An item shown or hidden may show or hide the whole bar.
                Guarded([this] { FForm->UpdateMenuBar(); });
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void Send(uint32_t Msg, WPARAM WParam, LPARAM LParam)
    {
        // Goes through the form's window procedure, not straight to Dispatch, so whatever hooks
        // that procedure sees the message too. Nothing is sent before the form has a window.
        if (HWND handle = FForm ? FForm->WindowHandle() : nullptr) {
            TMessage message{Msg, WParam, LParam, 0};
            Guarded([&] { CallWindowProcedureOf(handle, message); });
        }
    }

    void GeometryChanged()
    {
        // The form takes the geometry from the frame itself.
        if (FForm)
            Guarded([this] { FForm->WidgetGeometryChanged({}); });
    }

    // A handler may free the form (the frame then waits to be deleted); nothing escapes into Qt.
    template <class F> void Guarded(F Action)
    {
        // The bracket lets DestroyWnd see that a frame handler is on the stack, and it defers the
        // frame's deletion in that case. FForm is read after the action, so a form that went
        // meanwhile reports with null.
        EnterWidgetDispatch();
        try {
            Action();
        } catch (...) {
            Application->HandleException(FForm);
        }
        LeaveWidgetDispatch();
    }

    TCustomForm* FForm;
    // A QPointer becomes null when the widget is deleted, so LayOut and the key path skip a client
    // that has gone.
    QPointer<QWidget> FClient;
    // Held as a plain widget: it is still looked at while its menu deletes it.
    QPointer<QWidget> FBar;
};

// Returns the previous handler so the caller can put it back.
TMenuKeyHandler SetMenuKeyHandler(TMenuKeyHandler Handler)
{
    return std::exchange(MenuKeyHandler(), std::move(Handler));
}

// The window starts hidden at an outer 320 by 240. FNormalBounds starts from those bounds, and the
// form registers with Screen.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FControlState += csCustomPaint;
    FVisible = false;
    FColor = clBtnFace;
    FParentColor = false;
    FParentFont = false;
    Brush()->SetColor(clBtnFace);
    FWidth = 320;
    FHeight = 240;
    FNormalBounds = BoundsRect();
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    // OnDestroy runs first, while the form is whole. Resetting FLifeToken then makes every
    // weak_ptr taken from it expire, so ShowModal and SetFocusedControl, still on the stack, stop
    // touching the form.
    BeforeDestruction();
    FLifeToken.reset();
    Destroying();
    DestroyHandle();
    // Screen and Application are looked up through Current and ApplicationIfCreated, so nothing is
    // called on them when they do not exist.
    if (TScreen* screen = TScreen::Current())
        screen->RemoveForm(this);
    if (TApplication* application = ApplicationIfCreated())
        application->FormDestroyed(this);
    if (FMenu)
        FMenu->RemoveFreeNotification(this);
}

void TCustomForm::AfterConstruction()
{
    // Called from construction and from SetVisible(true). The flag makes OnCreate run once.
    if (FCreated)
        return;
    FCreated = true;
    DoCreate();
}

void TCustomForm::BeforeDestruction()
{
    // Called from CM_RELEASE and again from the destructor. The flag makes OnDestroy run once.
    if (FDestroyed)
        return;
    FDestroyed = true;
    DoDestroy();
}

void TCustomForm::DoCreate()
{
    if (!OnCreate)
        return;
    // An exception from OnCreate goes to the application's handler and does not leave the call.
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::DoDestroy()
{
    if (!OnDestroy)
        return;
    try {
        OnDestroy(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

// ----- The window -----

TRect TCustomForm::FrameMargins() const
{
    // Returns the thickness between the outer bounds and the client area, as left, top, right and
    // bottom. For example, with a 4-pixel frame, a 20-pixel caption and a shown 20-pixel menu bar,
    // bsSizeable gives {4, 44, 4, 4}. bsNone keeps only the bar on top.
    int32_t x = 0;
    int32_t y = 0;
    switch (FBorderStyle) {
    case bsNone:
        return {0, MenuBarHeight(), 0, 0};
    case bsSingle:
    case bsToolWindow:
        x = GetSystemMetrics(SM_CXBORDER);
        y = GetSystemMetrics(SM_CYBORDER);
        break;
    case bsSizeable:
    case bsSizeToolWin:
        x = GetSystemMetrics(SM_CXFRAME);
        y = GetSystemMetrics(SM_CYFRAME);
        break;
    case bsDialog:
        x = GetSystemMetrics(SM_CXDLGFRAME);
        y = GetSystemMetrics(SM_CYDLGFRAME);
        break;
    }
    const bool tool = FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
    const int32_t caption = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    return {x, y + caption + MenuBarHeight(), x, y};
}

int32_t TCustomForm::MenuBarHeight() const
{
    return FMenuShown ? GetSystemMetrics(SM_CYMENU) : 0;
}

QWidget* TCustomForm::TopLevelWidget() const
{
    // The frame when one exists, otherwise the client widget. Both are null before the window is
    // made.
    return FFrame ? static_cast<QWidget*>(FFrame) : Widget();
}

TRect TCustomForm::ClientRect() const
{
    const TRect frame = FrameMargins();
    // The outer size minus the margins, never below 0. For example, 320 by 240 with {4, 44, 4, 4}
    // gives 312 by 192.
    return Rect(0, 0, std::max(0, FWidth - frame.Left - frame.Right),
                std::max(0, FHeight - frame.Top - frame.Bottom));
}

TPoint TCustomForm::ClientOrigin() const
{
    const TRect frame = FrameMargins();
    return {FLeft + frame.Left, FTop + frame.Top};
}

void TCustomForm::SetClientSize(TSize Value)
{
    const TRect frame = FrameMargins();
    // The inverse of ClientRect. The left and top stay and the outer size grows by the margins, so
    // 312 by 192 gives back 320 by 240.
    SetBounds(FLeft, FTop, Value.cx + frame.Left + frame.Right, Value.cy + frame.Top + frame.Bottom);
}

void TCustomForm::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // Forms are always top-level: the child and tab styles are removed and there is no parent
    // window.
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    Params.WndParent = nullptr;
    switch (FBorderStyle) {
    case bsNone:
        Params.Style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        Params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        Params.ClassStyle |= CS_DBLCLKS | CS_SAVEBITS;
        break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        Params.ExStyle |= WS_EX_TOOLWINDOW;
    // WS_CAPTION spans two bits, so only the full value passes. bsSingle also gets WS_BORDER,
    // which is one of those bits. bsNone gets no icons at all.
    if ((Params.Style & WS_CAPTION) == WS_CAPTION) {
        if (FBorderIcons.Contains(biSystemMenu))
            Params.Style |= WS_SYSMENU;
        const bool plain =
            FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin;
        if (plain && FBorderIcons.Contains(biMinimize))
            Params.Style |= WS_MINIMIZEBOX;
        if (plain && FBorderIcons.Contains(biMaximize))
            Params.Style |= WS_MAXIMIZEBOX;
        // The help button is kept only where no minimize or maximize box would show: on dialogs
        // and tool windows, or on plain forms that have neither icon.
        if (FBorderIcons.Contains(biHelp) &&
            (!plain || !(FBorderIcons.Contains(biMinimize) || FBorderIcons.Contains(biMaximize))))
            Params.ExStyle |= WS_EX_CONTEXTHELP;
    }
    if (FFormStyle == fsStayOnTop)
        Params.ExStyle |= WS_EX_TOPMOST;
    if (FWindowState == wsMinimized)
        Params.Style |= WS_MINIMIZE;
    else if (FWindowState == wsMaximized)
        Params.Style |= WS_MAXIMIZE;
}

QWidget* TCustomForm::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    // Tool windows take precedence over dialogs. CustomizeWindowHint makes Qt show only the hints
    // added below.
    Qt::WindowFlags flags = Qt::Window;
    if (Params.ExStyle & WS_EX_TOOLWINDOW)
        flags = Qt::Tool;
    else if (Params.ExStyle & WS_EX_DLGMODALFRAME)
        flags = Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if ((Params.Style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if (Params.Style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (Params.Style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (Params.Style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    if (Params.ExStyle & WS_EX_CONTEXTHELP)
        flags |= Qt::WindowContextHelpButtonHint;
    if (Params.ExStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    const QString title = QString::fromStdString(Cp1250ToUtf8(Params.Caption));
    // Only a TMainMenu needs a frame. Any other menu, or none, gets a single top-level widget.
    if (!dynamic_cast<TMainMenu*>(FMenu)) {
        auto* widget = new TWindowWidget(nullptr, flags);
        widget->setWindowTitle(title);
        return widget;
    }
    // The menu bar lies outside the client area, where the children and the painting stay: a frame
    // holds both.
    FFrame = new TFormFrame(this, flags);
    FFrame->setWindowTitle(title);
    // The client widget is the frame's child. FFrame is set before the return, so
    // CreateWindowHandleDone finds it.
    auto* widget = new TWindowWidget(FFrame);
    FFrame->SetClient(widget);
    return widget;
}

void TCustomForm::CreateWindowHandleDone()
{
    // ShowModal sets the modality only on a widget that already exists. A window made later, while
    // fsModal is set, gets it here.
    if (FFormState.Contains(fsModal))
        TopLevelWidget()->setWindowModality(Qt::ApplicationModal);
    if (FFrame) {
        SetWindowFrame(WindowHandle(), FFrame);
        // The frame is the window the user acts on, so it takes the form's enabled state, and
        // CM_ENABLEDCHANGED keeps it in step.
        FFrame->setEnabled(Enabled());
    }
    UpdateMenuBar();
}

void TCustomForm::DestroyWnd()
{
    FActive = false;
    // Read before the window goes, because afterwards TopLevelWidget no longer finds it.
    const bool wasActive = TopLevelWidget() && QApplication::activeWindow() == TopLevelWidget();
    TWinControl::DestroyWnd();
    if (wasActive)
        ActivateRunningModalWindow();
    // The frame goes only when the handle really went. Inside a frame handler, deleteLater is used
    // because that handler is still running on the frame.
    if (FFrame && !WindowHandle()) {
        TFormFrame* frame = FFrame;
        FFrame = nullptr;
        frame->Release();
        frame->hide();
        if (InWidgetDispatch())
            frame->deleteLater();
        else
            delete frame;
    }
}

void TCustomForm::UpdateMenuBar()
{
    auto* menu = dynamic_cast<TMainMenu*>(FMenu);
    QMenuBar* bar = menu ? menu->MenuBar() : nullptr;
    bool shown = false;
    if (bar)
        for (const QAction* action : bar->actions())
            shown = shown || action->isVisible();
    if (shown != FMenuShown) {
        // The bar takes its room from the window, not from the client area.
        const TSize client{ClientWidth(), ClientHeight()};
        FMenuShown = shown;
        SetClientSize(client);
    }
    if (FFrame) {
        FFrame->SetMenuBar(bar);
        UpdateWidgetGeometry();
        FFrame->LayOut();
    }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // FreeNotification from SetMenu delivers this. The bar is not updated while the form itself is
    // being destroyed.
    if (Operation == opRemove && AComponent && AComponent == FMenu) {
        FMenu = nullptr;
        if (!ComponentState().Contains(csDestroying))
            UpdateMenuBar();
    }
}

void TCustomForm::UpdateWidgetGeometry()
{
    QWidget* widget = TopLevelWidget();
    // Only a normal state is pushed: a minimized or maximized window keeps the geometry Qt gave
    // it. Nothing is pushed while ApplyWindowState runs.
    if (!widget || FWindowState != wsNormal || FApplyingState)
        return;
    const TPoint origin = ClientOrigin();
    const TRect client = ClientRect();
    const int32_t bar = MenuBarHeight();
    // Recorded before any change, so the geometry events caused by setGeometry below match it and
    // are not turned back into new bounds.
    FExpectedGeometry = Bounds(origin.X, origin.Y, client.Width(), client.Height());
    const bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
    if (sizeable)
        ApplyTrackLimits();
    else
        widget->setFixedSize(client.Width(), client.Height() + bar);
    // The Qt window starts at the bar's top, above the client. For example, client origin y 100
    // with a 20-pixel bar puts the widget at y 80 and makes it 20 higher.
    widget->setGeometry(origin.X, origin.Y - bar, client.Width(), client.Height() + bar);
    if (FFrame)
        FFrame->LayOut();
}

void TCustomForm::ApplyTrackLimits()
{
    // The window procedure (and whatever hooks it) answers how far the user may size the window.
    const TRect frame = FrameMargins();
    const TSize border{frame.Left + frame.Right, frame.Top + frame.Bottom};
    TMinMaxInfo info;
    // Maximized, the sizing frame lies outside the screen; the caption stays on it.
    info.ptMaxSize = {Screen->Width() + frame.Left + frame.Right, Screen->Height() + 2 * frame.Bottom};
    info.ptMaxPosition = {-frame.Left, -frame.Bottom};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // Dispatch applies the form's Constraints where they are positive, and any hook on the
    // procedure may change the values further.
    TMessage message{WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), 0};
    CallWindowProcedure(message);
    QWidget* widget = TopLevelWidget();
    if (!widget)
        return;
    // The Qt window holds the client area and the menu bar.
    const int32_t bar = MenuBarHeight();
    // Turns an outer size into a Qt window size: the border is taken off, the bar added back and
    // the result clamped. For example, 120 by 40 with a border of {8, 48} and a 20-pixel bar gives
    // 112 by 12.
    const auto clientSize = [&](TPoint Outer) {
        return QSize(std::clamp(Outer.X - border.cx, 0, QWIDGETSIZE_MAX),
                     std::clamp(Outer.Y - border.cy + bar, 0, QWIDGETSIZE_MAX));
    };
    widget->setMinimumSize(clientSize(info.ptMinTrackSize));
    // QWIDGETSIZE_MAX means no limit and is passed on unchanged, not converted.
    const TPoint maxTrack{info.ptMaxTrackSize.X >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : info.ptMaxTrackSize.X,
                          info.ptMaxTrackSize.Y >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : info.ptMaxTrackSize.Y};
    widget->setMaximumSize(maxTrack.X == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : clientSize(maxTrack).width(),
                           maxTrack.Y == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : clientSize(maxTrack).height());
}

void TCustomForm::WidgetGeometryChanged(const TRect& Geometry)
{
    QWidget* widget = TopLevelWidget();
    if (!widget)
        return;
    // Qt may apply a state such as showMinimized to the client widget. The state is moved to the
    // frame, and the frame's own state change calls back here.
    if (FFrame && Widget()) {
        // A window state asked of the client area's widget (showMinimized) is the frame's.
        const Qt::WindowStates asked =
            Widget()->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
        if (asked != Qt::WindowNoState) {
            Widget()->setWindowState(Qt::WindowNoState);
            FFrame->setWindowState(asked);
            return;
        }
    }
    // With a frame, the client area lies below the menu bar in it.
    TRect client = Geometry;
    if (FFrame) {
        const QRect outer = FFrame->geometry();
        const int32_t bar = MenuBarHeight();
        // With a frame, Geometry is replaced by the frame's rectangle minus the bar on top.
        client = Bounds(outer.x(), outer.y() + bar, outer.width(), std::max(0, outer.height() - bar));
    }
    // The window system may change the state itself (the user minimized the window).
    if (!FApplyingState && FShowing) {
        const Qt::WindowStates states = widget->windowState();
        const TWindowState state = states.testFlag(Qt::WindowMinimized)   ? wsMinimized
                                   : states.testFlag(Qt::WindowMaximized) ? wsMaximized
                                                                          : wsNormal;
        if (state != FWindowState) {
            FWindowState = state;
            if (state == wsNormal) {
                SetBoundsRect(FNormalBounds);
                UpdateWidgetGeometry();
                return;
            }
        }
    }
    // An echo of the pushed geometry, or any change while minimized, leaves the bounds alone.
    if (client == FExpectedGeometry || FWindowState == wsMinimized)
        return;
    FExpectedGeometry = client;
    const TRect frame = FrameMargins();
    // The client rectangle becomes outer bounds again by adding the margins, the inverse of
    // ClientOrigin and ClientRect.
    SetBounds(client.Left - frame.Left, client.Top - frame.Top, client.Width() + frame.Left + frame.Right,
              client.Height() + frame.Top + frame.Bottom);
}

void TCustomForm::BoundsChanged()
{
    // Only bounds in the normal state are saved, so maximized bounds never replace the size a
    // restore goes back to.
    if (FWindowState == wsNormal)
        FNormalBounds = BoundsRect();
    TWinControl::BoundsChanged();
}

void TCustomForm::SetPlacementPositions(TPoint MinPosition, TPoint MaxPosition, uint32_t Flags)
{
    // Stored only, so that GetWindowPlacement can return them.
    FMinPosition = MinPosition;
    FMaxPosition = MaxPosition;
    FPlacementFlags = Flags;
}

void TCustomForm::SetNormalBounds(const TRect& Value)
{
    FNormalBounds = Value;
    if (FWindowState == wsNormal)
        SetBoundsRect(Value);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    // The client area keeps its size; the frame around it changes.
    const TSize client{ClientWidth(), ClientHeight()};
    FBorderStyle = Value;
    SetClientSize(client);
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    if (FBorderIcons == Value)
        return;
    FBorderIcons = Value;
    // Icons and stay-on-top become Qt window flags at creation, so only a new window shows the
    // change.
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    if (FFormStyle == Value)
        return;
    FFormStyle = Value;
    RecreateWnd();
}

void TCustomForm::SetMenu(TComponent* Value)
{
    if (FMenu == Value)
        return;
    if (FMenu)
        FMenu->RemoveFreeNotification(this);
    FMenu = Value;
    if (Value)
        Value->FreeNotification(this);
    // A window made without a frame gets one for the bar.
    if (HandleAllocated() && !FFrame && dynamic_cast<TMainMenu*>(Value))
        RecreateWnd();
    UpdateMenuBar();
    Perform(CM_MENUCHANGED);
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (FWindowState == Value)
        return;
    FWindowState = Value;
    // The normal bounds go back before Qt changes the state, so a restore returns to them.
    if (Value == wsNormal)
        SetBoundsRect(FNormalBounds);
    if (FShowing && Widget())
        ApplyWindowState();
    const WPARAM kind = Value == wsMinimized   ? SIZE_MINIMIZED
                        : Value == wsMaximized ? SIZE_MAXIMIZED
                                               : SIZE_RESTORED;
    // The client size is packed into the low and high halves of LParam, cut to 16 bits each.
    Perform(WM_SIZE, kind,
            MakeLParam(static_cast<uint16_t>(ClientWidth()), static_cast<uint16_t>(ClientHeight())));
}

void TCustomForm::ApplyWindowState()
{
    QWidget* widget = TopLevelWidget();
    if (!widget)
        return;
    // Set while Qt changes the state, so WidgetGeometryChanged does not read the in-between
    // geometry back. The normal state then pushes the form's bounds.
    FApplyingState = true;
    switch (FWindowState) {
    case wsMinimized:
        widget->showMinimized();
        break;
    case wsMaximized:
        widget->showMaximized();
        break;
    case wsNormal:
        if (widget->isMinimized() || widget->isMaximized())
            widget->showNormal();
        else
            widget->show();
        break;
    }
    FApplyingState = false;
    if (FWindowState == wsNormal)
        UpdateWidgetGeometry();
}

// ----- Showing and closing -----

void TCustomForm::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    // Changing visibility from OnShow or OnHide is refused. ShowingChanged sets fsShowing around
    // those handlers.
    if (FFormState.Contains(fsShowing))
        throw EInvalidOperation(ResourceStrings::SVisibleChanged);
    // OnCreate has run before the first showing, even if AfterConstruction was not called yet.
    if (Value)
        AfterConstruction();
    TWinControl::SetVisible(Value);
}

void TCustomForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TCustomForm::PlaceOnScreen()
{
    if (FWindowState != wsNormal)
        return;
    // Centres the form in Area, never above or left of 0. For example, a 320-wide form on a
    // 1024-wide area gets x 352.
    const auto centreOn = [this](const TRect& Area) {
        int32_t x = Area.Left + (Area.Width() - Width()) / 2;
        int32_t y = Area.Top + (Area.Height() - Height()) / 2;
        SetBounds(std::max(0, x), std::max(0, y), Width(), Height());
    };
    const TRect screen = Rect(0, 0, Screen->Width(), Screen->Height());
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        centreOn(screen);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* other =
            FPosition == poMainFormCenter ? Application->MainForm() : dynamic_cast<TCustomForm*>(Owner());
        // Centring over the main form or the owner falls back to the screen when there is no such
        // form or when it is this one.
        if (other && other != this)
            centreOn(other->BoundsRect());
        else
            centreOn(screen);
        break;
    }
    case poDefault:
    case poDefaultPosOnly: {
        // Placed once, at the first showing; later showings keep where the window went.
        const int32_t step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        // The offset cycles through one to eight steps, so the ninth such form starts at the first
        // position again.
        const int32_t offset = (DefaultPositionIndex++ % 8 + 1) * step;
        SetBounds(offset, offset, Width(), Height());
        FPosition = poDesigned;
        break;
    }
    default:
        break;
    }
}

void TCustomForm::ShowingChanged()
{
    QWidget* widget = TopLevelWidget();
    if (!widget)
        return;
    if (FShowing) {
        // fsShowing is cleared again even if OnShow throws, so later SetVisible calls still work.
        FFormState += fsShowing;
        try {
            DoShow();
        } catch (...) {
            FFormState -= fsShowing;
            throw;
        }
        FFormState -= fsShowing;
        // The form is placed and given its owner before ApplyWindowState shows the widget.
        PlaceOnScreen();
        if (!FFormState.Contains(fsModal))
            OwnByRunningModalWindow(widget);
        ApplyWindowState();
        if (FWindowState != wsMinimized) {
            widget->raise();
            widget->activateWindow();
        }
    } else {
        FFormState += fsShowing;
        try {
            DoHide();
        } catch (...) {
            FFormState -= fsShowing;
            throw;
        }
        FFormState -= fsShowing;
        // Read before hide, which may move the activation.
        const bool wasActive = QApplication::activeWindow() == widget;
        widget->hide();
        if (wasActive)
            ActivateRunningModalWindow();
    }
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // In a modal loop, Close only sets a result. The loop then runs CloseModal, which asks the
    // close query.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // When the main form closes, the application terminates whatever OnClose chose, unless it
    // chose caNone.
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::Release()
{
    // Posted, not sent, so the form is deleted only after the current message has returned.
    // Dispatch does the deletion on CM_RELEASE.
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CloseModal()
{
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        // A refused query or caNone puts mrNone back, and the modal loop continues. caFree posts
        // the release, and the loop still ends.
        if (action == caNone)
            FModalResult = mrNone;
        else if (action == caFree)
            Release();
    } catch (...) {
        // An exception keeps the form open and is reported, not thrown into the loop.
        FModalResult = mrNone;
        Application->HandleException(this);
    }
}

TModalResult TCustomForm::ShowModal()
{
    // Only a hidden, enabled form that is not already modal and is not an MDI child can run
    // modally.
    if (Visible() || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation(ResourceStrings::SCannotShowModal);
    if (GetCapture())
        ReleaseCapture();
    // Expires when the form is destroyed during the loop, which tells ShowModal never to touch
    // this form again.
    const std::weak_ptr<int> alive = FLifeToken;
    FFormState += fsModal;
    TCustomForm* savedFocusedForm = Screen->FocusedForm();
    // The window that was active gets the focus back when the form closes: without a window manager
    // nobody else gives it, and the first click would only activate it.
    const QPointer<QWidget> savedActiveWindow = QApplication::activeWindow();
    Screen->SetFocusedForm(this);
    const TCursor savedCursor = Screen->Cursor();
    Screen->SetCursor(crDefault);
    if (QWidget* widget = TopLevelWidget())
        widget->setWindowModality(Qt::ApplicationModal);
    TModalResult result = mrCancel;
    const auto restore = [&] {
        Screen->SetCursor(savedCursor);
        if (TScreen* screen = TScreen::Current())
            screen->SetFocusedForm(savedFocusedForm);
    };
    try {
        Show();
        SendMessage(Handle(), CM_ACTIVATE, 0, 0);
        FModalResult = mrNone;
        // Messages are handled one at a time. Termination ends the loop with mrCancel, and any
        // other result goes through CloseModal, which may set mrNone again.
        do {
            Application->HandleMessage();
            // Checked before FModalResult is read, since a freed form must not be read.
            if (alive.expired())
                break;
            if (Application->Terminated())
                FModalResult = mrCancel;
            else if (FModalResult != mrNone)
                CloseModal();
        } while (FModalResult == mrNone);
        if (alive.expired()) {
            // Freed while it was shown: nothing of it may be touched any more.
            restore();
            return mrCancel;
        }
        result = FModalResult;
        SendMessage(Handle(), CM_DEACTIVATE, 0, 0);
        Hide();
        // Only a window that is still shown and is not this form gets the activation back.
        if (savedActiveWindow && savedActiveWindow->isVisible() && savedActiveWindow != TopLevelWidget())
            savedActiveWindow->activateWindow();
    } catch (...) {
        // The modal state is undone only on a form that still exists. The cursor and the focused
        // form are restored in every case.
        if (!alive.expired()) {
            FFormState -= fsModal;
            if (QWidget* widget = TopLevelWidget()) {
                widget->setWindowModality(Qt::NonModal);
                ReleaseWindowsShownOver(widget);
            }
            if (Visible())
                Hide();
        }
        restore();
        throw;
    }
    // The modality ends and the windows shown over the form go back to no owner before restore
    // runs.
    FFormState -= fsModal;
    if (QWidget* widget = TopLevelWidget()) {
        widget->setWindowModality(Qt::NonModal);
        ReleaseWindowsShownOver(widget);
    }
    restore();
    return result;
}

// ----- Focus and activation -----

bool TCustomForm::CanFocus() const
{
    return Visible() && Enabled();
}

void TCustomForm::SetFocus()
{
    // Nothing happens while the form is already active. A hidden or disabled form refuses the
    // focus.
    if (FActive)
        return;
    if (!(Visible() && Enabled()))
        throw EInvalidOperation(ResourceStrings::SCannotFocus);
    SetWindowFocus();
}

void TCustomForm::SetWindowFocus()
{
    if (ComponentState().Contains(csDestroying))
        return;
    // The focus goes to the active control, or to the form itself when there is none.
    TWinControl* target = FActiveControl ? FActiveControl : this;
    ::SetFocus(target->Handle());
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    const bool wasActive = FActive;
    SetActiveControl(Control);
    // An inactive form also takes the focus. An active one already moved it in SetActiveControl.
    if (!wasActive)
        SetFocus();
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (FActiveControl == Control)
        return;
    // The control must belong to this form. While loading, only that is checked, because CanFocus
    // is not asked then.
    if (Control && (Control == this || GetParentForm(Control) != this ||
                    (!ComponentState().Contains(csLoading) && !Control->CanFocus())))
        throw EInvalidOperation(ResourceStrings::SCannotFocus);
    FActiveControl = Control;
    if (!ComponentState().Contains(csLoading) && FActive)
        SetWindowFocus();
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    // Raised first, so a SendFocusMessage chain still running further up sees a newer change and
    // stops.
    ++FocusCount;
    // The focus Qt hands around while the form or the control is being freed changes nothing.
    if (ComponentState().Contains(csDestroying) || Control->ComponentState().Contains(csDestroying))
        return false;
    FActiveControl = Control != this ? Control : nullptr;
    Screen->SetActive(this, Control);
    // csFocusing stops a second focusing of the same control while the first is still running.
    // Done clears it only while the form lives.
    if (Control->ControlState().Contains(csFocusing))
        return false;
    Control->SetControlState(Control->ControlState() + csFocusing);
    const std::weak_ptr<int> alive = FLifeToken;
    const auto done = [&](bool Result) {
        if (!alive.expired())
            Control->SetControlState(Control->ControlState() - csFocusing);
        return Result;
    };
    try {
        if (Screen->FocusedForm() != this) {
            // The previous form is deactivated before this one activates. Either handler may start
            // a newer change or free the form, and both end the chain.
            if (TCustomForm* previous = Screen->FocusedForm()) {
                Screen->SetFocusedForm(nullptr);
                if (!SendFocusMessage(previous, CM_DEACTIVATE) || alive.expired())
                    return done(false);
            }
            Screen->SetFocusedForm(this);
            if (!SendFocusMessage(this, CM_ACTIVATE) || alive.expired())
                return done(false);
        }
        if (!FFocusedControl)
            FFocusedControl = this;
        if (FFocusedControl != Control) {
            // Leave the controls that do not hold the new one, then enter those that do.
            while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
                TWinControl* leaving = FFocusedControl;
                FFocusedControl = FFocusedControl->Parent();
                if (!SendFocusMessage(leaving, CM_EXIT) || alive.expired())
                    return done(false);
            }
            while (FFocusedControl != Control) {
                TWinControl* entering = Control;
                while (entering->Parent() != FFocusedControl)
                    entering = entering->Parent();
                FFocusedControl = entering;
                if (!SendFocusMessage(entering, CM_ENTER) || alive.expired())
                    return done(false);
            }
            // Sent only when the focused control actually changed.
            Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
        }
    } catch (...) {
        done(false);
        throw;
    }
    return done(true);
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    // When a removed control held the focused one, the focus chain moves up to the removed
    // control's parent.
    if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl))
        FFocusedControl = Control->Parent();
    if (FActiveControl && Control->ContainsControl(FActiveControl)) {
        FActiveControl = nullptr;
        // Screen is looked up through Current, so nothing is told when it does not exist.
        if (TScreen* screen = TScreen::Current())
            screen->ControlDestroyed(Control);
    }
}

void TCustomForm::SetActive(bool Value)
{
    FActive = Value;
    // The application hears whether any of its windows is active, which a form losing the
    // activation to another form still counts.
    if (TApplication* application = ApplicationIfCreated())
        application->ActiveChanged(Value || QApplication::activeWindow() != nullptr);
    if (!Value)
        return;
    // An activated form without an active control takes the first one that FindNextControl
    // returns.
    if (!FActiveControl)
        FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
}

void TCustomForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

bool TCustomForm::IsShortCut(TMessage& Message)
{
    bool handled = false;
    if (OnShortCut)
        OnShortCut(Message, handled);
    // The menu key handler runs only when OnShortCut did not handle the key and both a menu and a
    // handler exist.
    if (!handled && FMenu && MenuKeyHandler())
        handled = MenuKeyHandler()(FMenu, Message);
    return handled;
}

void TCustomForm::CMDialogKeyForm(TMessage& Message)
{
    // A negative key state means the key is down. With Alt held, every key goes straight to
    // CMDialogKey.
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.WParam) {
        case VK_TAB:
            // Tab without Ctrl moves forwards, or backwards with Shift. Ctrl+Tab falls through to
            // CMDialogKey.
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            // Arrows move among the active control's siblings: right and down forwards, left and
            // up backwards. Without an active control or its parent, they return unhandled and do
            // not reach CMDialogKey.
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(
                    FActiveControl, Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    CMDialogKey(Message);
}

void TCustomForm::SetZOrder(bool TopMost)
{
    TWinControl::SetZOrder(TopMost);
    // The frame is the top-level window, so it is raised or lowered as well. A shown form brought
    // to the top also takes the activation.
    if (FFrame) {
        if (TopMost)
            FFrame->raise();
        else
            FFrame->lower();
    }
    if (TopMost && Widget() && FShowing)
        TopLevelWidget()->activateWindow();
}

// ----- Painting -----

void TCustomForm::PaintWindow(HDC DC)
{
    PaintCanvasOn(DC, [this] { Paint(); });
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

// ----- Messages -----

void TCustomForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CLOSE:
        Close();
        break;
    case WM_GETMINMAXINFO:
        // The form's constraints replace the defaults only where they are positive.
        // ApplyTrackLimits sends this message.
        if (auto* info = reinterpret_cast<TMinMaxInfo*>(Message.LParam)) {
            // The form's constraints limit what the user can do as well.
            const TSizeConstraints* limits = Constraints();
            if (limits->MinWidth() > 0)
                info->ptMinTrackSize.X = limits->MinWidth();
            if (limits->MinHeight() > 0)
                info->ptMinTrackSize.Y = limits->MinHeight();
            if (limits->MaxWidth() > 0)
                info->ptMaxTrackSize.X = limits->MaxWidth();
            if (limits->MaxHeight() > 0)
                info->ptMaxTrackSize.Y = limits->MaxHeight();
        }
        break;
    case WM_ACTIVATE:
        SetActive(Message.WParamLo() != WA_INACTIVE);
        break;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before the command is compared. Other commands go to
        // the base class.
        switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE:
            SetWindowState(wsMinimized);
            break;
        case SC_MAXIMIZE:
            SetWindowState(wsMaximized);
            break;
        case SC_RESTORE:
            SetWindowState(wsNormal);
            break;
        case SC_CLOSE:
            Close();
            break;
        default:
            TWinControl::Dispatch(Message);
            break;
        }
        break;
    case CM_RELEASE:
        // OnDestroy runs before the delete. The return is immediate, because nothing of this form
        // may be touched afterwards.
        BeforeDestruction();
        delete this;
        return;
    case CM_ACTIVATE:
        Activate();
        break;
    case CM_DEACTIVATE:
        Deactivate();
        break;
    case CM_SHOWINGCHANGED:
        ShowingChanged();
        break;
    case CM_DIALOGKEY:
        CMDialogKeyForm(Message);
        break;
    case WM_SETTEXT:
        TWinControl::Dispatch(Message);
        // The frame is the window that shows the title, so it takes the new caption as well.
        if (FFrame)
            FFrame->setWindowTitle(QString::fromStdString(Cp1250ToUtf8(FText)));
        break;
    case CM_ENABLEDCHANGED:
        TWinControl::Dispatch(Message);
        if (FFrame)
            FFrame->setEnabled(Enabled());
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TCustomForm::DeclareProperties(TProperties<TCustomForm>& P)
{
    // The defaults for Color and Visible match what the constructor sets.
    P.Integer("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clBtnFace);
    P.Boolean("Visible", &TControl::Visible, &TCustomForm::SetVisible).Default(false);
    P.String("Caption", &TControl::Caption, &TControl::SetCaption);
    P.Integer("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth);
    P.Integer("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight);
    P.Enumeration("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle,
                  FormBorderStyleNames)
        .Default(bsSizeable);
    P.Set("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons, BorderIconNames)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    P.Enumeration("Position", &TCustomForm::Position, &TCustomForm::SetPosition, PositionNames)
        .Default(poDesigned);
    P.Enumeration("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState, WindowStateNames)
        .Default(wsNormal);
    P.Enumeration("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle, FormStyleNames)
        .Default(fsNormal);
    P.Boolean("KeyPreview", &TCustomForm::KeyPreview).Default(false);
    P.Object("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    P.Object("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    P.Event("OnActivate", &TCustomForm::OnActivate);
    P.Event("OnClose", &TCustomForm::OnClose);
    P.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
    P.Event("OnCreate", &TCustomForm::OnCreate);
    P.Event("OnDeactivate", &TCustomForm::OnDeactivate);
    P.Event("OnDestroy", &TCustomForm::OnDestroy);
    P.Event("OnHide", &TCustomForm::OnHide);
    P.Event("OnPaint", &TCustomForm::OnPaint);
    P.Event("OnShow", &TCustomForm::OnShow);
}

// ----- Answers by a test hook -----

bool AnswerModalFormByHook(TCustomForm& Form, TMessage& Message, uint32_t AnswerMessage, bool HookSet,
                           bool& HookPosted, const std::function<void()>& Answer)
{
    // The hook answer arrives as AnswerMessage. If the answer left a modal form without a result,
    // Close ends the form with mrCancel. Only this message counts as handled.
    if (Message.Msg == AnswerMessage) {
        Answer();
        if (Form.FormState().Contains(fsModal) && Form.ModalResult() == mrNone)
            Form.Close();
        return true;
    }
    // HookPosted makes the answer post once, on the first CM_ACTIVATE only.
    if (Message.Msg == CM_ACTIVATE && HookSet && !HookPosted) {
        HookPosted = true;
        // Posted now, it runs inside the modal loop, after the loop has cleared the modal result.
        PostMessage(Form.Handle(), AnswerMessage, 0, 0);
    }
    return false;
}

// ----- Window placement -----

bool GetWindowPlacement(HWND Wnd, TWindowPlacement* Placement)
{
    // Fails without a control or an output. A form reports its state, its stored positions and its
    // normal bounds. Any other control reports only its visibility and its bounds.
    TWinControl* control = FindControl(Wnd);
    if (!control || !Placement)
        return false;
    *Placement = TWindowPlacement{};
    if (auto* form = dynamic_cast<TCustomForm*>(control)) {
        Placement->flags = form->PlacementFlags();
        Placement->showCmd = form->WindowState() == wsMinimized   ? SW_SHOWMINIMIZED
                             : form->WindowState() == wsMaximized ? SW_SHOWMAXIMIZED
                                                                  : SW_SHOWNORMAL;
        Placement->ptMinPosition = form->MinimizedPosition();
        Placement->ptMaxPosition = form->MaximizedPosition();
        Placement->rcNormalPosition = form->NormalBounds();
        return true;
    }
    Placement->showCmd = control->Visible() ? SW_SHOWNORMAL : SW_HIDE;
    Placement->rcNormalPosition = control->BoundsRect();
    return true;
}

bool SetWindowPlacement(HWND Wnd, const TWindowPlacement* Placement)
{
    TWinControl* control = FindControl(Wnd);
    if (!control || !Placement)
        return false;
    auto* form = dynamic_cast<TCustomForm*>(control);
    if (!form) {
        control->SetBoundsRect(Placement->rcNormalPosition);
        control->SetVisible(Placement->showCmd != SW_HIDE);
        return true;
    }
    form->SetPlacementPositions(Placement->ptMinPosition, Placement->ptMaxPosition, Placement->flags);
    TWindowState state = form->WindowState();
    // A show command not listed here keeps the current state. SW_HIDE hides the form below.
    switch (Placement->showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        state = wsMinimized;
        break;
    case SW_SHOWMAXIMIZED:
        state = wsMaximized;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWDEFAULT:
        state = wsNormal;
        break;
    default:
        break;
    }
    // The normal bounds are set before the state, so a normal state applies them at once.
    // Visibility is set last, after both.
    form->SetNormalBounds(Placement->rcNormalPosition);
    form->SetWindowState(state);
    form->SetVisible(Placement->showCmd != SW_HIDE);
    return true;
}
