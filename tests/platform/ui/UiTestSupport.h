#pragma once

// Small fixtures shared by the window layer's tests: a control that records its messages, and
// helpers that drive Qt the way a person would (keys, mouse) without waiting for one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinControl.h"

// Remembers the messages that reach its Dispatch, in order.
class TRecordingControl : public TCustomControl {
public:
    explicit TRecordingControl(TComponent* AOwner) : TCustomControl(AOwner) {}
    std::vector<TMessage> Messages;
    std::function<void(TMessage&)> OnMessage;
    LRESULT DialogCode = 0;
    // The control frees itself when this message arrives (as a form's release does).
    uint32_t FreeSelfOn = 0;
    std::function<void(TCanvas&)> OnPaintCanvas;

    bool Received(uint32_t Msg) const
    {
        for (const TMessage& m : Messages)
            if (m.Msg == Msg)
                return true;
        return false;
    }
    int Count(uint32_t Msg) const
    {
        int n = 0;
        for (const TMessage& m : Messages)
            n += m.Msg == Msg ? 1 : 0;
        return n;
    }
    void Dispatch(TMessage& Message) override
    {
        if (FreeSelfOn != 0 && Message.Msg == FreeSelfOn) {
            delete this;
            return;
        }
        Messages.push_back(Message);
        if (OnMessage)
            OnMessage(Message);
        if (Message.Msg == WM_GETDLGCODE) {
            Message.Result = DialogCode;
            return;
        }
        TCustomControl::Dispatch(Message);
    }

protected:
    void Paint() override
    {
        if (OnPaintCanvas)
            OnPaintCanvas(*Canvas());
    }
};

// A test of controls on a form of the given size at (60, 60); the form, and its controls with it, is
// freed after each test.
class ControlsOnFormTest : public ::testing::Test {
protected:
    ControlsOnFormTest(int32_t Width, int32_t Height) : FWidth(Width), FHeight(Height) {}
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(60, 60, FWidth, FHeight);
    }
    void TearDown() override { Form.reset(); }

    // A control owned by the form and placed on it.
    template <class T> T* Make(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
    {
        auto* control = new T(Form.get());
        control->SetParent(Form.get());
        control->SetBounds(Left, Top, Width, Height);
        return control;
    }

    std::unique_ptr<TForm> Form;

private:
    int32_t FWidth;
    int32_t FHeight;
};

// Why a test that types through the X server cannot run here; empty when it can. Such tests run
// under Xvfb with keys sent by xdotool (tests/platform/ui/run_on_x_server.sh).
inline std::string WhyNoXServerToTypeOn()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "needs an X server: ctest runs it under Xvfb (tests/platform/ui/run_on_x_server.sh)";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0)
        return "xdotool is not installed";
    return {};
}

// Types Keys, as xdotool names them ("F10", "alt+s", "Escape Escape"), through the X server: each is
// pressed and released as a person's key is. False when xdotool failed.
inline bool TypeOnXServer(const std::string& Keys)
{
    return std::system(("xdotool key --delay 30 " + Keys).c_str()) == 0;
}

// Clicks the left button Count times at the screen point (X, Y) through the X server, DelayMs apart,
// as a person's clicks come (a double click when they are close enough). False when xdotool failed.
inline bool ClickOnXServer(int X, int Y, int Count = 1, int DelayMs = 80)
{
    return std::system(("xdotool mousemove --sync " + std::to_string(X) + " " + std::to_string(Y) +
                        " click --repeat " + std::to_string(Count) + " --delay " + std::to_string(DelayMs) +
                        " 1")
                           .c_str()) == 0;
}

// A left click at Pos of Widget through the X server, as a person's mouse gives it.
inline bool ClickOnXServer(QWidget* Widget, QPoint Pos)
{
    const QPoint at = Widget->mapToGlobal(Pos);
    return ClickOnXServer(at.x(), at.y());
}

// Where a click in the middle of a control lands: on its own window, or on its parent's for a control
// without one.
inline std::pair<QWidget*, QPoint> MiddleOf(TControl& Control)
{
    if (auto* windowed = dynamic_cast<TWinControl*>(&Control); windowed && windowed->Widget())
        return {windowed->Widget(), windowed->Widget()->rect().center()};
    const TRect bounds = Control.BoundsRect();
    return {Control.Parent()->Widget(),
            QPoint((bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2)};
}

// A click in the middle of a control through the X server.
inline bool ClickOnXServer(TControl& Control)
{
    const auto [widget, pos] = MiddleOf(Control);
    return ClickOnXServer(widget, pos);
}

// Handles events until Done answers true or the time is up (a safety net; tests never rely on it).
inline bool ProcessUntil(const std::function<bool()>& Done, int TimeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!Done()) {
        if (timer.elapsed() > TimeoutMs)
            return false;
        Application->ProcessMessages();
    }
    return true;
}

// Shows the form and waits until its window is active (activation is asynchronous in Qt).
inline void ShowAndActivate(TCustomForm& Form)
{
    Form.Show();
    ProcessUntil([&] { return Form.Active(); });
}

inline void SendKey(QWidget* Widget, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
                    const QString& Text = QString())
{
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
    QCoreApplication::sendEvent(Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
    QCoreApplication::sendEvent(Widget, &release);
}

// The key goes where a person's key would go: to the focused widget.
inline void TypeKey(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
                    const QString& Text = QString())
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        SendKey(target, Key, Modifiers, Text);
}

// Qt's own entry for a key a person presses: the window's shortcuts (the menu bar's) see it first.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// The widget that gets the keys a person types: an open menu, else the focused widget, else the
// active window.
inline QWidget* KeyReceiver()
{
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

// The text the window system gives the keys that type a control character, when no Ctrl or Alt is held.
inline QString ControlKeyText(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (Modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Space:
        return QStringLiteral(" ");
    default:
        return {};
    }
}

// A key pressed and released as the window system delivers it: the window's shortcuts see the
// press first; each half goes to the widget that has the keyboard at that moment. Without Text,
// Enter, Tab, Escape, Backspace and Space bring the text they type.
inline void PressKey(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, QString Text = QString())
{
    if (Text.isEmpty())
        Text = ControlKeyText(Key, Modifiers);
    if (QWidget* target = KeyReceiver();
        target &&
        !qt_sendShortcutOverrideEvent(target->window()->windowHandle(), 0, Key, Modifiers, Text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
        QCoreApplication::sendEvent(target, &press);
    }
    Qt::KeyboardModifiers after = Modifiers;
    if (Key == Qt::Key_Alt)
        after &= ~Qt::AltModifier;
    if (QWidget* target = KeyReceiver()) {
        QKeyEvent release(QEvent::KeyRelease, Key, after, Text);
        QCoreApplication::sendEvent(target, &release);
    }
}

inline void SendMouse(QWidget* Widget, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
                      Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QMouseEvent event(Type, QPointF(Pos), Widget->mapToGlobal(QPointF(Pos)), Button, Buttons, Modifiers);
    QCoreApplication::sendEvent(Widget, &event);
}

inline void Click(QWidget* Widget, QPoint Pos, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    SendMouse(Widget, QEvent::MouseButtonPress, Pos, Qt::LeftButton, Qt::LeftButton, Modifiers);
    SendMouse(Widget, QEvent::MouseButtonRelease, Pos, Qt::LeftButton, Qt::NoButton, Modifiers);
}

// Whether the bar paints Entry highlighted, as a person sees it: at least a third of the entry's
// pixels in the highlight colour.
inline bool MenuBarEntryHighlighted(QMenuBar& Bar, QAction* Entry)
{
    const QRect area = Entry ? Bar.actionGeometry(Entry) : QRect();
    if (area.isEmpty())
        return false;
    const QImage image = Bar.grab(area).toImage();
    const QRgb highlight = Bar.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    qsizetype lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += image.pixel(x, y) == highlight ? 1 : 0;
    return lit * 3 >= qsizetype(image.width()) * image.height();
}

// A menu item of Owner with Caption; choosing it, when it opens no submenu, adds Caption to Chosen.
inline TMenuItem* RecordingMenuItem(TComponent* Owner, const std::string& Caption,
                                    std::vector<std::string>& Chosen)
{
    auto* item = new TMenuItem(Owner);
    item->SetCaption(Caption);
    item->OnClick = [&Chosen, Caption](TObject* Sender) {
        if (static_cast<TMenuItem*>(Sender)->Count() == 0)
            Chosen.push_back(Caption);
    };
    return item;
}

// The entries of the bar painted highlighted, by their captions.
inline std::vector<std::string> HighlightedMenuBarEntries(QMenuBar& Bar)
{
    std::vector<std::string> entries;
    for (QAction* action : Bar.actions())
        if (MenuBarEntryHighlighted(Bar, action))
            entries.push_back(action->text().toStdString());
    return entries;
}

// Records what the application's message box was asked to show, and answers with Answer.
class TMessageBoxRecorder {
public:
    explicit TMessageBoxRecorder(int32_t Answer = IDOK)
    {
        FPrevious = SetMessageBoxHook(
            [this, Answer](const std::string& Text, const std::string& Caption, uint32_t Flags) {
                Texts.push_back(Text);
                LastFlags = Flags;
                return Answer;
            });
    }
    ~TMessageBoxRecorder() { SetMessageBoxHook(FPrevious); }
    std::vector<std::string> Texts;
    uint32_t LastFlags = 0;

private:
    TMessageBoxHook FPrevious;
};
