#pragma once

// A person at a real X server: keys and clicks sent through it with xdotool, one step after another
// while the program's own loops run (its message loop, a modal window's), each step once the one
// before shows what it should. Only under Xvfb (tests/platform/ui/run_on_x_server.sh).

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/ui/UiTestSupport.h"

// What a person does in one step; false when it could not be done (the window is not there, xdotool
// failed). Done when the step comes, since windows are placed only once they show.
using TPersonAction = std::function<bool()>;

// One step: what the person does (nothing: the step only waits) and what the program shows afterwards.
struct TPersonStep {
    TPersonAction Does;
    std::string Shows;
    std::function<bool()> Done;
};

inline bool RunXdotool(const std::string& Arguments)
{
    return std::system(("xdotool " + Arguments).c_str()) == 0;
}

// Keys typed as xdotool names them ("F10", "alt+s", "Escape Escape").
inline TPersonAction XKeys(std::string Keys)
{
    return [Keys = std::move(Keys)] { return TypeOnXServer(Keys); };
}

// The mouse moved to Pos of Widget: xdotool's arguments. A window system without a window manager
// puts windows where they ask to be.
inline std::string XMoveTo(QWidget* Widget, QPoint Pos)
{
    const QPoint global = Widget->mapToGlobal(Pos);
    return "mousemove " + std::to_string(global.x()) + " " + std::to_string(global.y());
}

// Count left clicks in a row (2 is a double click) at the point Where gives in the widget, which is
// asked for when the step comes.
inline TPersonAction XClick(std::function<QWidget*()> Widget, std::function<QPoint(QWidget*)> Where,
                            int Count = 1)
{
    return [Widget = std::move(Widget), Where = std::move(Where), Count] {
        QWidget* widget = Widget();
        return widget && RunXdotool(XMoveTo(widget, Where(widget)) + " click --repeat " +
                                    std::to_string(Count) + " --delay 120 1");
    };
}

// Clicks in the middle of the widget.
inline TPersonAction XClickMiddle(std::function<QWidget*()> Widget, int Count = 1)
{
    return XClick(
        std::move(Widget), [](QWidget* W) { return W->rect().center(); }, Count);
}

// The mouse wheel turned Notches towards the person (down) over the middle of the widget.
inline TPersonAction XWheelDown(std::function<QWidget*()> Widget, int Notches)
{
    return [Widget = std::move(Widget), Notches] {
        QWidget* widget = Widget();
        return widget && RunXdotool(XMoveTo(widget, widget->rect().center()) + " click --repeat " +
                                    std::to_string(Notches) + " --delay 60 5");
    };
}

// The close button of the window's frame, as the window manager passes it on: the window is asked to
// close (WM_DELETE_WINDOW). Xvfb runs no window manager, so the test sends what one would. False
// when the message could not be sent.
inline bool CloseByWindowFrame(QWidget* Window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!Window || !Window->windowHandle() || !x11)
        return false;
    // On the program's own connection, so that the message follows every request the program made.
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(Window->windowHandle()->winId());
    const auto atom = [connection](const char* Name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(Name)), Name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    return xcb_flush(connection) > 0;
}

// The close button of the window's frame clicked.
inline TPersonAction XCloseButton(std::function<QWidget*()> Window)
{
    return [Window = std::move(Window)] { return CloseByWindowFrame(Window()); };
}

// Takes the steps one after another while the program's loops run: each once the step before shows
// what it should and has shown it for a moment (a state shown and gone again at once is not shown).
// Finished gets, once, what did not show and what Seen tells was there instead, or "" when every step
// showed. Start returns at once; the steps run from the loops' timers.
class TPersonAtXServer {
public:
    TPersonAtXServer(std::vector<TPersonStep> Steps, std::function<std::string()> Seen,
                     std::function<void(const std::string& Failure)> Finished)
        : FSteps(std::move(Steps)), FSeen(std::move(Seen)), FFinished(std::move(Finished))
    {
        FTick.setInterval(20);
        QObject::connect(&FTick, &QTimer::timeout, [this] { Tick(); });
    }

    void Start() { FTick.start(); }

private:
    static constexpr int StepTimeoutMs = 3000;
    static constexpr int SteadyMs = 300;

    void Stop(const std::string& Failure)
    {
        FTick.stop();
        FFinished(Failure);
    }

    void Tick()
    {
        if (FNext == FSteps.size())
            return Stop({});
        const TPersonStep& step = FSteps[FNext];
        if (!FActed) {
            if (step.Does && !step.Does())
                return Stop("step " + std::to_string(FNext) + ", before " + step.Shows +
                            ": could not be done");
            FActed = true;
            FSinceActed.start();
            FSteady.invalidate();
            return;
        }
        if (!step.Done()) {
            FSteady.invalidate();
            if (FSinceActed.elapsed() > StepTimeoutMs)
                Stop("step " + std::to_string(FNext) + ": not " + step.Shows + " but " + FSeen());
            return;
        }
        if (!FSteady.isValid())
            FSteady.start();
        if (FSteady.elapsed() >= SteadyMs) {
            ++FNext;
            FActed = false;
        }
    }

    std::vector<TPersonStep> FSteps;
    std::function<std::string()> FSeen;
    std::function<void(const std::string&)> FFinished;
    QTimer FTick;
    size_t FNext = 0;
    bool FActed = false;
    QElapsedTimer FSinceActed;
    QElapsedTimer FSteady;
};
