#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"
#include "platform/ui/Messages.h"

// The caret: a blinking block drawn by inverting the window's pixels, owned by one window at a time,
// as the platform has it. CreateCaret gives it to a window (taking it from any other) hidden;
// ShowCaret and HideCaret count, so each HideCaret needs its ShowCaret. The caret goes when its
// window goes.

// Bitmap: 0 for a solid caret, 1 for a grey one. A width or height of 0 is the border width.
bool CreateCaret(HWND Wnd, uintptr_t Bitmap, int32_t Width, int32_t Height);
bool DestroyCaret();
// In the client coordinates of the caret's window.
bool SetCaretPos(int32_t X, int32_t Y);
bool GetCaretPos(TPoint& Point);
// Wnd null means the caret's window; another window than the caret's is refused.
bool ShowCaret(HWND Wnd);
bool HideCaret(HWND Wnd);
// The blink period in milliseconds (530 by default).
bool SetCaretBlinkTime(uint32_t MilliSeconds);

// The window that owns the caret and whether the caret is drawn at this moment (shown and in the
// visible phase of its blink).
HWND CaretWindow();
bool CaretDrawn();
