#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/ui/Messages.h"

class QWidget;

// The window functions of the platform, over the window handles of this program: messages sent and
// posted to a window, utility windows, timers, focus, mouse capture, the cursor position,
// coordinate conversion and key state. A handle that names no window (any more) is refused
// quietly: sending returns 0, posting returns false, and nothing is touched. Like the windows
// themselves, these belong to the user-interface thread.

// A window with no control, whose window procedure is Method (a utility target for posted
// messages and timers). DeallocateHWnd ends it; messages still queued for it are dropped.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);

bool IsWindow(HWND Wnd);

// The widget that stands for the whole window when it is not the window's own widget (a form's
// frame, which holds the menu bar above the client area): the frame and what lies in it belong to
// Wnd (the active window, the focus). nullptr forgets the frame; the window's end forgets it too.
void SetWindowFrame(HWND Wnd, QWidget* Frame);

// Calls the window procedure now and returns its result.
LRESULT SendMessage(HWND Wnd, uint32_t Msg, WPARAM WParam, LPARAM LParam);

// Queues the message; the window procedure gets it when the event loop comes to it. A message to a
// window that has gone by then is dropped. False when Wnd is no window.
bool PostMessage(HWND Wnd, uint32_t Msg, WPARAM WParam, LPARAM LParam);
// Queues the message with something it owns (freed with the message); LParam is passed as given.
bool PostOwnedMessage(HWND Wnd, uint32_t Msg, WPARAM WParam, LPARAM LParam, std::shared_ptr<void> Owner);
// Queues a message whose LParam points to Data; the queued message owns Data and frees it after
// the window procedure returned, or when the message is dropped. The procedure must not keep the
// pointer.
template <class T> bool PostMessage(HWND Wnd, uint32_t Msg, WPARAM WParam, std::unique_ptr<T> Data)
{
    const LPARAM lparam = reinterpret_cast<LPARAM>(Data.get());
    return PostOwnedMessage(Wnd, Msg, WParam, lparam, std::shared_ptr<void>(std::move(Data)));
}
// Ends the application's message loop (Run) with the exit code.
void PostQuitMessage(int32_t ExitCode);

// A timer of a window: WM_TIMER with WParam = IDEvent every Elapse milliseconds (at least 10),
// also while a modal loop runs. The same id again restarts the timer with the new period. Returns
// IDEvent, or 0 when Wnd is no window. The timers of a window end with it.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, uint32_t Elapse);
bool KillTimer(HWND Wnd, UINT_PTR IDEvent);

// The keyboard focus (nullptr when no window of this program has it).
HWND GetFocus();
// Moves the focus to the window and returns the window that had it.
HWND SetFocus(HWND Wnd);
HWND GetActiveWindow();

// Mouse capture: the window gets every mouse message until released.
HWND GetCapture();
HWND SetCapture(HWND Wnd);
bool ReleaseCapture();

// The cursor position in screen coordinates.
bool GetCursorPos(TPoint& Point);
bool SetCursorPos(int32_t X, int32_t Y);
bool ClientToScreen(HWND Wnd, TPoint& Point);
bool ScreenToClient(HWND Wnd, TPoint& Point);
bool GetClientRect(HWND Wnd, TRect& Rect);
// The window's rectangle in screen coordinates.
bool GetWindowRect(HWND Wnd, TRect& Rect);
HWND GetParent(HWND Wnd);
bool IsWindowVisible(HWND Wnd);
bool IsWindowEnabled(HWND Wnd);
bool EnableWindow(HWND Wnd, bool Enable);
// Marks (part of) the client area for painting; null Rect is the whole of it.
bool InvalidateRect(HWND Wnd, const TRect* Rect, bool Erase);
// Paints what is invalid now.
bool UpdateWindow(HWND Wnd);

// Key state as the last input event left it: the high bit (a negative result) when the key is
// down, bit 0 for a toggled key. Knows the Shift, Ctrl and Alt keys (also their left and right
// forms) and the mouse buttons.
int16_t GetKeyState(int32_t VirtKey);
int16_t GetAsyncKeyState(int32_t VirtKey);

// The beep of the given kind (MB_OK, MB_ICONHAND, ... or 0xFFFFFFFF for the simple beep).
bool MessageBeep(uint32_t Type);
// How many beeps were asked for since the program began (so that tests can see a beep).
uint32_t MessageBeepCount();

// The time between two caret blinks, in milliseconds.
uint32_t GetCaretBlinkTime();
// The greatest time between the clicks of a double click, in milliseconds.
uint32_t GetDoubleClickTime();
// When the window system made the input message being handled (milliseconds of a clock that only
// runs forward; for input made inside the program, when it was handled).
uint32_t GetMessageTime();

// The paint of a window: between BeginPaint and EndPaint hdc draws on the window (inside a paint
// message only; elsewhere it is a canvas that only measures). BeginPaint erases the background
// through WM_ERASEBKGND first; fErase tells that the window did not erase it.
struct TPaintStruct {
    HDC hdc = nullptr;
    bool fErase = false;
    TRect rcPaint;
};
HDC BeginPaint(HWND Wnd, TPaintStruct& PS);
bool EndPaint(HWND Wnd, const TPaintStruct& PS);
