#pragma once

// The window layer's own edge to Qt: the widget that stands for a window, the event filter that
// turns a widget's events into messages, and the table of window handles. Only the layer's sources
// include this header.

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "platform/ui/Messages.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class TWinControl;

// The plain widget of a window control that paints itself.
class TWindowWidget : public QWidget {
public:
    explicit TWindowWidget(QWidget* Parent, Qt::WindowFlags Flags = {});
};

// Sits on a window control's widget (as its event filter) and turns the widget's events into
// messages for the control's window procedure. Once detached (the control is going) it lets
// nothing through any more.
class TWidgetLink : public QObject {
public:
    TWidgetLink(TWinControl* Control, QWidget* Widget, HWND Handle);
    ~TWidgetLink() override;

    TWinControl* Control() const { return FControl; }
    QWidget* Widget() const { return FWidget; }
    HWND Handle() const { return FHandle; }
    void Detach();

    // Asked by the control's default handler: the message made from the event being translated
    // goes on to the widget's own handling.
    bool ClaimNative(const TMessage& Message);

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool Translate(QEvent* Event);
    bool TranslateMouse(QEvent* Event);
    bool TranslateKey(QKeyEvent* Event);
    bool TranslatePaint(QEvent* Event);
    // Sends through the window procedure; false when the control went away meanwhile.
    bool Send(TMessage& Message, bool Native = false);

    TWinControl* FControl;
    QWidget* FWidget;
    HWND FHandle;
    // The message made from the event now being translated, and whether the control's default
    // handler let it go on to the widget.
    const TMessage* FNativeMessage = nullptr;
    bool FNativeWanted = false;
    bool FLastNativeWanted = false;
    bool FForwarding = false;
};

// ----- The handle table -----

// Gives the object (a control's widget or a utility object) a new handle.
HWND RegisterWindow(QObject* Object, TWinControl* Control, TWndMethod Procedure);
void UnregisterWindow(HWND Wnd);
QObject* WindowObject(HWND Wnd);
QWidget* WindowWidget(HWND Wnd);
HWND HandleOfWidget(const QWidget* Widget);
// Whether a widget event is being translated anywhere (a widget must then not be deleted at once).
bool InWidgetDispatch();
void EnterWidgetDispatch();
void LeaveWidgetDispatch();
// Calls the window procedure of Wnd (hooks included) with exceptions handed to the application.
void CallWindowProcedureOf(HWND Wnd, TMessage& Message);

// The context-menu request of a mouse click at a point of the control's widget. Requests from the
// keyboard are made from the keys (the menu key, Shift+F10), never from the widget's own event.
TMessage ContextMenuMessage(TWinControl& Control, QPoint ClientPos);

// ----- Input state -----
void NoteInputState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
void NoteKey(int Key, bool Down);
void NoteCursorPos(QPoint GlobalPos);
// The time stamp of the input event being translated (0: made inside the program, not stamped).
void NoteMessageTime(unsigned long Timestamp);
uint16_t VirtualKeyFromQt(const QKeyEvent& Event);
// The MK_* flags of the buttons and modifiers.
WPARAM MouseKeyFlags(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers);
// The window message of a Qt mouse event: WM_MOUSEMOVE, or the button's down, up or double-click
// message (a double click is a second down message unless the target takes DoubleClicks); 0 for a
// button that has no messages.
uint32_t MouseMessage(const QMouseEvent& Mouse, bool DoubleClicks);
void NoteFocusIn(HWND Wnd);
HWND FocusBefore();

// The Qt cursor of a cursor number of the screen's table.
QCursor CursorShapeOf(int16_t Cursor);

// ----- Painting -----
// The paint a window is in the middle of: BeginPaint hands out its canvas.
struct TPaintContext;
TPaintContext* CurrentPaint(HWND Wnd);
// Draws the caret of Wnd, if shown, with the painter of the widget being painted.
void PaintCaret(HWND Wnd, QPainter& Painter);
// A window is going: its caret and timers go with it.
void ForgetWindowCaret(HWND Wnd);
void KillWindowTimers(HWND Wnd);
