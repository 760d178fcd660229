/*
 * Win32-style window handles, messages, timers and input state, built on Qt. A global table maps
 * integer handles to a Qt object plus either a control (whose CallWindowProcedure gets the
 * messages) or a plain procedure from AllocateHWnd. SendMessage calls the procedure at once.
 * PostMessage and the quit request go through Qt's event queue to one queue object that is never
 * freed. Timers are QTimers keyed by handle and id, and their ticks arrive as WM_TIMER. The widget
 * code reports modifiers, buttons, cursor position, focus and message time through the Note
 * functions, and the Get functions read them back; UnregisterWindow clears every trace of a handle
 * from these.
 */
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WinControl.h"

namespace {

// One registered handle. Object is a QPointer, so it reads null once the Qt object is deleted. A
// non-null Control sends messages through the control. Otherwise Procedure is used, and it is null
// when none was given.
struct TWindowEntry {
    QPointer<QObject> Object;
    TWinControl* Control = nullptr;
    // Shared so that a procedure that deallocates its own window keeps running safely.
    std::shared_ptr<TWndMethod> Procedure;
};

// Entries maps handle ids to their entries. ByObject maps Qt objects back to ids: the widget, plus
// any frame added by SetWindowFrame. NextId starts at 0x10 and grows by 0x10, so ids run 0x10,
// 0x20, 0x30. Zero is never handed out, so nullptr is never a valid handle, and the counter does
// not hand out an id again.
struct TWindowTable {
    std::unordered_map<uintptr_t, TWindowEntry> Entries;
    std::unordered_map<const QObject*, uintptr_t> ByObject;
    uintptr_t NextId = 0x10;
};

TWindowTable& Windows()
{
    static TWindowTable table;
    return table;
}

uintptr_t Id(HWND Wnd)
{
    return reinterpret_cast<uintptr_t>(Wnd);
}

// A null handle fails without a lookup. The returned pointer stays valid until that entry is
// erased, because unordered_map keeps element addresses through inserts.
const TWindowEntry* Find(HWND Wnd)
{
    if (!Wnd)
        return nullptr;
    auto& table = Windows();
    auto it = table.Entries.find(Id(Wnd));
    if (it == table.Entries.end())
        return nullptr;
    return &it->second;
}

// A message on its way through Qt's queue. It owns what the message points to.
class TPostedMessageEvent : public QEvent {
public:
    // Each event class registers its own type once per process, through the function-local static.
    static QEvent::Type EventType()
    {
        static const int type = QEvent::registerEventType();
        return static_cast<QEvent::Type>(type);
    }
    // Owner keeps alive whatever WParam or LParam points to. It lives until Qt deletes the event,
    // which happens after delivery or after a drop.
    TPostedMessageEvent(HWND Wnd, const TMessage& Message, std::shared_ptr<void> Owner)
        : QEvent(EventType()), FWnd(Wnd), FMessage(Message), FOwner(std::move(Owner))
    {
    }
    HWND FWnd;
    TMessage FMessage;
    std::shared_ptr<void> FOwner;
};

class TQuitEvent : public QEvent {
public:
    static QEvent::Type EventType()
    {
        static const int type = QEvent::registerEventType();
        return static_cast<QEvent::Type>(type);
    }
    TQuitEvent() : QEvent(EventType()) {}
};

// Receives the posted messages of every window, in the order they were posted, and looks the
// window up only when the message is due: a window freed meanwhile is simply not found.
class TMessageQueue : public QObject {
public:
    // A posted message is handled on a copy, so a handler may set Result freely. An event for a
    // handle that no longer exists is still consumed (true) and is simply dropped.
    bool event(QEvent* Event) override
    {
        if (Event->type() == TPostedMessageEvent::EventType()) {
            auto* posted = static_cast<TPostedMessageEvent*>(Event);
            if (IsWindow(posted->FWnd)) {
                TMessage message = posted->FMessage;
                CallWindowProcedureOf(posted->FWnd, message);
            }
            return true;
        }
        if (Event->type() == TQuitEvent::EventType()) {
            Application->Terminate();
            return true;
        }
        return QObject::event(Event);
    }
};

// Allocated with new and never deleted, so it is not destroyed along with other statics. Timers
// are its children as well.
TMessageQueue& Queue()
{
    // Never freed: timers and queued messages may outlive every other object of the program.
    static TMessageQueue* queue = new TMessageQueue;
    return *queue;
}

// Orders by handle, then by id. The same id on two windows is therefore two separate timers.
struct TTimerKey {
    uintptr_t Wnd;
    UINT_PTR Id;
    friend bool operator<(const TTimerKey& A, const TTimerKey& B)
    {
        return std::pair(A.Wnd, A.Id) < std::pair(B.Wnd, B.Id);
    }
};

std::map<TTimerKey, QTimer*>& Timers()
{
    static std::map<TTimerKey, QTimer*> timers;
    return timers;
}

// The timer is stopped and all its connections are cut first. Without that, a tick still due could
// call the lambda for a handle that has just been dropped.
void DropTimer(QTimer* Timer)
{
    // The timer may be the one whose timeout is running: let Qt free it afterwards.
    Timer->stop();
    QObject::disconnect(Timer, nullptr, nullptr, nullptr);
    Timer->deleteLater();
}

// Process-wide input state. The Note functions fill it from widget events, and GetKeyState,
// GetCursorPos, GetCapture and FocusBefore read it. UnregisterWindow resets Capture and LastFocus
// when they name the freed handle.
struct TInputState {
    Qt::KeyboardModifiers Modifiers;
    Qt::MouseButtons Buttons;
    bool CapsLock = false;
    bool NumLock = false;
    TPoint CursorPos;
    uint32_t MessageTime = 0;
    HWND Capture = nullptr;
    HWND LastFocus = nullptr;
    uint32_t Beeps = 0;
};

TInputState& Input()
{
    static TInputState state;
    return state;
}

// Nesting depth of widget event dispatch. EnterWidgetDispatch and LeaveWidgetDispatch must come in
// pairs, or InWidgetDispatch stays wrong.
int DispatchDepth = 0;

} // namespace

// ----- The handle table -----

HWND RegisterWindow(QObject* Object, TWinControl* Control, TWndMethod Procedure)
{
    // The handle is simply the id cast to a pointer. Object may be null, as it is for
    // AllocateHWnd; such a handle never appears in ByObject and is reached only through its id.
    auto& table = Windows();
    const uintptr_t id = table.NextId;
    table.NextId += 0x10;
    TWindowEntry entry;
    entry.Object = Object;
    entry.Control = Control;
    if (Procedure)
        entry.Procedure = std::make_shared<TWndMethod>(std::move(Procedure));
    table.Entries.emplace(id, std::move(entry));
    // If the same object is registered again, ByObject keeps only the newest id.
    if (Object)
        table.ByObject[Object] = id;
    return reinterpret_cast<HWND>(id);
}

// An unknown handle does nothing. Otherwise every ByObject mapping to the id is removed (widget
// and frame), then the entry. After that the handle's timers and caret are dropped, and capture
// and last focus are cleared if they name it.
void UnregisterWindow(HWND Wnd)
{
    auto& table = Windows();
    auto it = table.Entries.find(Id(Wnd));
    if (it == table.Entries.end())
        return;
    for (auto b = table.ByObject.begin(); b != table.ByObject.end();) {
        if (b->second == Id(Wnd))
            b = table.ByObject.erase(b);
        else
            ++b;
    }
    table.Entries.erase(it);
    KillWindowTimers(Wnd);
    ForgetWindowCaret(Wnd);
    auto& input = Input();
    if (input.Capture == Wnd)
        input.Capture = nullptr;
    if (input.LastFocus == Wnd)
        input.LastFocus = nullptr;
}

QObject* WindowObject(HWND Wnd)
{
    const TWindowEntry* entry = Find(Wnd);
    return entry ? entry->Object.data() : nullptr;
}

// Only control windows yield a widget. The result is nullptr once the widget is deleted, or when
// the object is not a QWidget.
QWidget* WindowWidget(HWND Wnd)
{
    const TWindowEntry* entry = Find(Wnd);
    if (!entry || !entry->Control)
        return nullptr;
    return qobject_cast<QWidget*>(entry->Object.data());
}

// Walks up the parent chain to the first registered widget. For example, the inner edit of a combo
// box gives the combo's handle. It returns nullptr when no ancestor is registered.
HWND HandleOfWidget(const QWidget* Widget)
{
    auto& table = Windows();
    // A widget inside a native control (the edit of a combo box) belongs to the control's window.
    for (const QWidget* w = Widget; w; w = w->parentWidget()) {
        auto it = table.ByObject.find(w);
        if (it != table.ByObject.end())
            return reinterpret_cast<HWND>(it->second);
    }
    return nullptr;
}

bool InWidgetDispatch()
{
    return DispatchDepth > 0;
}
void EnterWidgetDispatch()
{
    ++DispatchDepth;
}
void LeaveWidgetDispatch()
{
    --DispatchDepth;
}

// An unknown handle is ignored, and the Result of the message stays as given.
void CallWindowProcedureOf(HWND Wnd, TMessage& Message)
{
    const TWindowEntry* entry = Find(Wnd);
    if (!entry)
        return;
    // A control window goes through the control's hooks and MainWndProc, and this entry pointer is
    // not used after that call.
    if (entry->Control) {
        entry->Control->CallWindowProcedure(Message);
        return;
    }
    // The shared_ptr copy keeps the std::function alive if the procedure calls DeallocateHWnd on
    // its own handle, which erases the entry in the middle of the call.
    std::shared_ptr<TWndMethod> procedure = entry->Procedure;
    if (!procedure || !*procedure)
        return;
    try {
        (*procedure)(Message);
    } catch (...) {
        Application->HandleException(nullptr);
    }
}

TWinControl* FindControl(HWND Handle)
{
    const TWindowEntry* entry = Find(Handle);
    return entry ? entry->Control : nullptr;
}

// ----- Messages -----

HWND AllocateHWnd(TWndMethod Method)
{
    return RegisterWindow(nullptr, nullptr, std::move(Method));
}

// Only handles without a control are freed here. Passing a control's handle leaves it registered.
void DeallocateHWnd(HWND Wnd)
{
    const TWindowEntry* entry = Find(Wnd);
    if (entry && !entry->Control)
        UnregisterWindow(Wnd);
}

// Drops every extra object mapped to this handle except the widget itself, then maps Frame. A
// handle therefore has at most one frame, and a null Frame just removes the old one.
void SetWindowFrame(HWND Wnd, QWidget* Frame)
{
    const TWindowEntry* entry = Find(Wnd);
    if (!entry)
        return;
    auto& table = Windows();
    for (auto it = table.ByObject.begin(); it != table.ByObject.end();) {
        if (it->second == Id(Wnd) && it->first != entry->Object.data())
            it = table.ByObject.erase(it);
        else
            ++it;
    }
    if (Frame)
        table.ByObject[Frame] = Id(Wnd);
}

bool IsWindow(HWND Wnd)
{
    return Find(Wnd) != nullptr;
}

// Synchronous. An unknown handle returns 0, because Result starts at zero and nothing sets it.
LRESULT SendMessage(HWND Wnd, uint32_t Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage message{Msg, WParam, LParam, 0};
    CallWindowProcedureOf(Wnd, message);
    return message.Result;
}

bool PostMessage(HWND Wnd, uint32_t Msg, WPARAM WParam, LPARAM LParam)
{
    return PostOwnedMessage(Wnd, Msg, WParam, LParam, nullptr);
}

// Returns false when the handle is unknown or no Qt application exists, and no event is made then.
// Otherwise Qt owns the event and deletes it after delivery.
bool PostOwnedMessage(HWND Wnd, uint32_t Msg, WPARAM WParam, LPARAM LParam, std::shared_ptr<void> Owner)
{
    if (!IsWindow(Wnd) || !QCoreApplication::instance())
        return false;
    QCoreApplication::postEvent(
        &Queue(), new TPostedMessageEvent(Wnd, TMessage{Msg, WParam, LParam, 0}, std::move(Owner)));
    return true;
}

// Posted to the same queue object, so the quit comes after any message posted before it.
void PostQuitMessage(int32_t ExitCode)
{
    if (QCoreApplication::instance())
        QCoreApplication::postEvent(&Queue(), new TQuitEvent);
}

// ----- Timers -----

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, uint32_t Elapse)
{
    // Returns 0 on failure, so an IDEvent of 0 cannot be told apart from an error.
    if (!IsWindow(Wnd) || !QCoreApplication::instance())
        return 0;
    // Clamped so the interval fits an int and is not too short. Elapse 0 or 5 becomes 10 ms, and
    // 4000000000 becomes 2147483647.
    const int interval = static_cast<int>(std::clamp<uint32_t>(Elapse, 10, 0x7FFFFFFF));
    auto& timers = Timers();
    const TTimerKey key{Id(Wnd), IDEvent};
    auto it = timers.find(key);
    // Setting an existing timer again restarts it with the new interval and keeps its connection.
    if (it != timers.end()) {
        it->second->start(interval);
        return IDEvent;
    }
    // The lambda captures the handle, not the control. A tick after the window is gone finds no
    // entry and is ignored.
    auto* timer = new QTimer(&Queue());
    QObject::connect(timer, &QTimer::timeout, [Wnd, IDEvent] {
        TMessage message{WM_TIMER, IDEvent, 0, 0};
        CallWindowProcedureOf(Wnd, message);
    });
    timers.emplace(key, timer);
    timer->start(interval);
    return IDEvent;
}

// Returns false when no timer exists for this handle and id.
bool KillTimer(HWND Wnd, UINT_PTR IDEvent)
{
    auto& timers = Timers();
    auto it = timers.find(TTimerKey{Id(Wnd), IDEvent});
    if (it == timers.end())
        return false;
    DropTimer(it->second);
    timers.erase(it);
    return true;
}

// Erasing returns the next iterator, so the scan can continue while entries are removed.
void KillWindowTimers(HWND Wnd)
{
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first.Wnd == Id(Wnd)) {
            DropTimer(it->second);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

// ----- Focus and capture -----

HWND GetFocus()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? HandleOfWidget(focus) : nullptr;
}

// Returns the previous focus handle even when Wnd has no widget. The top-level window is activated
// first, so the focus takes effect at once rather than when the window is next activated.
HWND SetFocus(HWND Wnd)
{
    HWND previous = GetFocus();
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return previous;
    if (!widget->window()->isActiveWindow())
        widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    return active ? HandleOfWidget(active) : nullptr;
}

// Records the last handle the widget code reported as gaining focus. FocusBefore reads it back
// until that window is unregistered.
void NoteFocusIn(HWND Wnd)
{
    Input().LastFocus = Wnd;
}
HWND FocusBefore()
{
    return Input().LastFocus;
}

HWND GetCapture()
{
    return Input().Capture;
}

// An unknown handle, or the handle that already holds capture, changes nothing. Otherwise the old
// holder gets WM_CAPTURECHANGED with the new handle in LParam, after the capture has already
// moved.
HWND SetCapture(HWND Wnd)
{
    auto& input = Input();
    HWND previous = input.Capture;
    if (!IsWindow(Wnd) || previous == Wnd)
        return previous;
    input.Capture = Wnd;
    if (previous)
        SendMessage(previous, WM_CAPTURECHANGED, 0, HandleToLParam(Wnd));
    return previous;
}

// Always succeeds. The old holder, if any, is told with LParam 0.
bool ReleaseCapture()
{
    auto& input = Input();
    HWND previous = input.Capture;
    input.Capture = nullptr;
    if (previous)
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

// ----- Positions -----

bool GetCursorPos(TPoint& Point)
{
    // The last position noted from events or SetCursorPos; the system is not queried.
    Point = Input().CursorPos;
    return true;
}

bool SetCursorPos(int32_t X, int32_t Y)
{
    Input().CursorPos = {X, Y};
    if (QGuiApplication::instance())
        QCursor::setPos(X, Y);
    return true;
}

void NoteCursorPos(QPoint GlobalPos)
{
    Input().CursorPos = {GlobalPos.x(), GlobalPos.y()};
}

// Uses the event's timestamp. A zero timestamp falls back to milliseconds since the first call,
// and the value is truncated to 32 bits.
void NoteMessageTime(unsigned long Timestamp)
{
    static QElapsedTimer Clock;
    if (!Clock.isValid())
        Clock.start();
    Input().MessageTime = static_cast<uint32_t>(Timestamp != 0 ? Timestamp : Clock.elapsed());
}

uint32_t GetMessageTime()
{
    return Input().MessageTime;
}

bool ClientToScreen(HWND Wnd, TPoint& Point)
{
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return false;
    Point = control->ClientToScreen(Point);
    return true;
}

bool ScreenToClient(HWND Wnd, TPoint& Point)
{
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return false;
    Point = control->ScreenToClient(Point);
    return true;
}

bool GetClientRect(HWND Wnd, TRect& Rect)
{
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return false;
    Rect = control->ClientRect();
    return true;
}

// A top-level control uses Left and Top as they are. A child's origin is mapped through its
// parent's client area to the screen.
bool GetWindowRect(HWND Wnd, TRect& Rect)
{
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return false;
    TPoint origin{control->Left(), control->Top()};
    if (control->Parent())
        origin = control->Parent()->ClientToScreen(origin);
    Rect = Bounds(origin.X, origin.Y, control->Width(), control->Height());
    return true;
}

HWND GetParent(HWND Wnd)
{
    TWinControl* control = FindControl(Wnd);
    if (!control || !control->Parent())
        return nullptr;
    return control->Parent()->WindowHandle();
}

bool IsWindowVisible(HWND Wnd)
{
    QWidget* widget = WindowWidget(Wnd);
    return widget && widget->isVisible();
}

bool IsWindowEnabled(HWND Wnd)
{
    QWidget* widget = WindowWidget(Wnd);
    return widget && widget->isEnabled();
}

// Returns the disabled state before the call. WM_ENABLE is sent only on a real change. For
// example, an enabled widget with Enable false is disabled, gets WM_ENABLE with WParam 0, and the
// call returns false.
bool EnableWindow(HWND Wnd, bool Enable)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return false;
    const bool wasDisabled = !widget->isEnabled();
    if (widget->isEnabled() != Enable) {
        widget->setEnabled(Enable);
        SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

bool InvalidateRect(HWND Wnd, const TRect* Rect, bool Erase)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return false;
    // Schedules a paint of only the given rectangle, converted by its width and height. A null
    // Rect schedules a paint of the whole widget.
    if (Rect)
        widget->update(QRect(Rect->Left, Rect->Top, Rect->Width(), Rect->Height()));
    else
        widget->update();
    return true;
}

// repaint paints synchronously, and only for a visible widget. A hidden one still returns true.
bool UpdateWindow(HWND Wnd)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return false;
    if (widget->isVisible())
        widget->repaint();
    return true;
}

// ----- Key state -----

void NoteInputState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    auto& input = Input();
    input.Modifiers = Modifiers;
    input.Buttons = Buttons;
}

// Shift, Ctrl and Alt follow each press and release. CapsLock and NumLock flip on each press, and
// their release is ignored.
void NoteKey(int Key, bool Down)
{
    auto& input = Input();
    const auto set = [&](Qt::KeyboardModifier modifier) {
        if (Down)
            input.Modifiers |= modifier;
        else
            input.Modifiers &= ~Qt::KeyboardModifiers(modifier);
    };
    switch (Key) {
    case Qt::Key_Shift:
        set(Qt::ShiftModifier);
        break;
    case Qt::Key_Control:
        set(Qt::ControlModifier);
        break;
    case Qt::Key_Alt:
        set(Qt::AltModifier);
        break;
    case Qt::Key_CapsLock:
        if (Down)
            input.CapsLock = !input.CapsLock;
        break;
    case Qt::Key_NumLock:
        if (Down)
            input.NumLock = !input.NumLock;
        break;
    default:
        break;
    }
}

// Bit 0x8000 means down and bit 1 means toggled. For example, Shift held gives 0x8000, which as
// int16 is -32768, so a test for negative works, and CapsLock on gives 1. Left and right variants
// share one modifier flag, and keys not listed return 0.
int16_t GetKeyState(int32_t VirtKey)
{
    const auto& input = Input();
    bool down = false;
    bool toggled = false;
    switch (VirtKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        down = input.Modifiers.testFlag(Qt::ShiftModifier);
        break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        down = input.Modifiers.testFlag(Qt::ControlModifier);
        break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        down = input.Modifiers.testFlag(Qt::AltModifier);
        break;
    case VK_LBUTTON:
        down = input.Buttons.testFlag(Qt::LeftButton);
        break;
    case VK_RBUTTON:
        down = input.Buttons.testFlag(Qt::RightButton);
        break;
    case VK_MBUTTON:
        down = input.Buttons.testFlag(Qt::MiddleButton);
        break;
    case VK_CAPITAL:
        toggled = input.CapsLock;
        break;
    case VK_NUMLOCK:
        toggled = input.NumLock;
        break;
    default:
        break;
    }
    return static_cast<int16_t>((down ? 0x8000 : 0) | (toggled ? 1 : 0));
}

// Reads the same recorded state as GetKeyState, keeping only the down bit.
int16_t GetAsyncKeyState(int32_t VirtKey)
{
    return static_cast<int16_t>(GetKeyState(VirtKey) & 0x8000);
}

WPARAM MouseKeyFlags(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers)
{
    WPARAM keys = 0;
    if (Buttons.testFlag(Qt::LeftButton))
        keys |= MK_LBUTTON;
    if (Buttons.testFlag(Qt::RightButton))
        keys |= MK_RBUTTON;
    if (Buttons.testFlag(Qt::MiddleButton))
        keys |= MK_MBUTTON;
    if (Modifiers.testFlag(Qt::ShiftModifier))
        keys |= MK_SHIFT;
    if (Modifiers.testFlag(Qt::ControlModifier))
        keys |= MK_CONTROL;
    return keys;
}

// Buttons other than left, right and middle give 0. A double click with DoubleClicks false gives a
// plain down message. For example, a right button release gives WM_RBUTTONDOWN + 1.
uint32_t MouseMessage(const QMouseEvent& Mouse, bool DoubleClicks)
{
    if (Mouse.type() == QEvent::MouseMove)
        return WM_MOUSEMOVE;
    uint32_t down = 0;
    switch (Mouse.button()) {
    case Qt::LeftButton:
        down = WM_LBUTTONDOWN;
        break;
    case Qt::RightButton:
        down = WM_RBUTTONDOWN;
        break;
    case Qt::MiddleButton:
        down = WM_MBUTTONDOWN;
        break;
    default:
        return 0;
    }
    // The up and double-click messages of a button follow its down message.
    if (Mouse.type() == QEvent::MouseButtonRelease)
        return down + 1;
    if (Mouse.type() == QEvent::MouseButtonDblClick && DoubleClicks)
        return down + 2;
    return down;
}

// Qt codes for digits and for A to Z equal their ASCII values, which are also the virtual-key
// codes. Keypad digits map onto the numpad range, so keypad 7 gives VK_NUMPAD0 + 7. F1 to F24 map
// by offset.
uint16_t VirtualKeyFromQt(const QKeyEvent& Event)
{
    const int key = Event.key();
    const bool keypad = Event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<uint16_t>(keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Asterisk:
        // With no keypad modifier, the asterisk is treated as the shifted 8, like the shifted
        // digits below.
        return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    // The shifted digits of the usual layout.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    default:
        break;
    }
    // Keys that only type a character (the accented letters of a national layout).
    return Event.text().isEmpty() ? 0 : VK_PACKET;
}

// ----- Beep and timing -----

bool MessageBeep(uint32_t Type)
{
    // Counted on every call, even with no widget application. The sound plays only when the
    // instance is a QApplication.
    ++Input().Beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return true;
}

uint32_t MessageBeepCount()
{
    return Input().Beeps;
}

uint32_t GetDoubleClickTime()
{
    // The desktop's setting, as the toolkit reads it from the platform (and uses it for its own
    // double clicks); the usual half second without an application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const int Interval = QGuiApplication::styleHints()->mouseDoubleClickInterval(); Interval > 0)
            return static_cast<uint32_t>(Interval);
    // Also used when the toolkit reports an interval of zero or less.
    return 500;
}
