/*
 * Keeps one caret record for the whole process and lets one window own it at a time, with
 * ShowCaret and HideCaret moving a hide counter so the caret shows only when the counter is zero.
 * One QTimer flips the blink phase and asks the owning widget to repaint the caret's rectangle.
 * PaintCaret, given that window's painter, inverts the rectangle whenever CaretDrawn says the
 * caret is on screen. Each move, show or hide repaints the old and the new rectangle, so no
 * inverted pixels are left behind.
 */
#include "platform/ui/Caret.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

namespace {

// HideCount starts at 1, so a new caret stays hidden until one ShowCaret. Phase true is the
// visible half of the blink. Timer is made on first need and reused.
struct TCaret {
    HWND Wnd = nullptr;
    TRect Rect;
    bool Grey = false;
    int32_t HideCount = 1;
    bool Phase = true;
    uint32_t BlinkTime = 530;
    QTimer* Timer = nullptr;
};

// A function-local static, so the record exists from its first use.
TCaret& Caret()
{
    static TCaret caret;
    return caret;
}

// Repaints only the caret's rectangle, and does nothing when WindowWidget gives no widget.
void InvalidateCaret()
{
    const TCaret& caret = Caret();
    if (QWidget* widget = WindowWidget(caret.Wnd))
        widget->update(QRect(caret.Rect.Left, caret.Rect.Top, caret.Rect.Width(), caret.Rect.Height()));
}

// A timer tick flips the phase only while a window owns a shown caret, so a tick that arrives
// after a hide changes nothing.
void Blink()
{
    TCaret& caret = Caret();
    if (!caret.Wnd || caret.HideCount > 0)
        return;
    caret.Phase = !caret.Phase;
    InvalidateCaret();
}

// Shown again or moved: the caret is seen at once and the blink starts over.
void RestartBlink()
{
    TCaret& caret = Caret();
    caret.Phase = true;
    // A QTimer needs an application object, so without one the phase is reset but no timer is
    // made.
    if (!QCoreApplication::instance())
        return;
    if (!caret.Timer) {
        caret.Timer = new QTimer;
        QObject::connect(caret.Timer, &QTimer::timeout, [] { Blink(); });
    }
    // The timer runs only while the caret is owned and shown. Starting it again resets the
    // interval, so after a move the caret stays visible for a full period.
    if (caret.Wnd && caret.HideCount <= 0)
        caret.Timer->start(static_cast<int>(caret.BlinkTime));
    else
        caret.Timer->stop();
}

} // namespace

bool CreateCaret(HWND Wnd, uintptr_t Bitmap, int32_t Width, int32_t Height)
{
    if (!WindowWidget(Wnd))
        return false;
    DestroyCaret();
    TCaret& caret = Caret();
    caret.Wnd = Wnd;
    // A width or height of 0 or less falls back to the border size, e.g. (2, 0) gives a caret 2
    // wide and SM_CYBORDER tall.
    caret.Rect = Bounds(0, 0, Width > 0 ? Width : GetSystemMetrics(SM_CXBORDER),
                        Height > 0 ? Height : GetSystemMetrics(SM_CYBORDER));
    // Only 1 selects grey; any other value gives a solid caret.
    caret.Grey = Bitmap == 1;
    caret.HideCount = 1;
    RestartBlink();
    return true;
}

bool DestroyCaret()
{
    TCaret& caret = Caret();
    if (!caret.Wnd)
        return false;
    // Erases the caret only if it could be on screen.
    if (caret.HideCount <= 0)
        InvalidateCaret();
    caret.Wnd = nullptr;
    caret.HideCount = 1;
    RestartBlink();
    return true;
}

bool SetCaretPos(int32_t X, int32_t Y)
{
    TCaret& caret = Caret();
    if (!caret.Wnd)
        return false;
    InvalidateCaret();
    // Moving by the difference keeps the size: (5,5)-(7,20) moved to (10,0) becomes
    // (10,0)-(12,15).
    OffsetRect(caret.Rect, X - caret.Rect.Left, Y - caret.Rect.Top);
    RestartBlink();
    InvalidateCaret();
    return true;
}

bool GetCaretPos(TPoint& Point)
{
    const TCaret& caret = Caret();
    if (!caret.Wnd)
        return false;
    Point = caret.Rect.TopLeft();
    return true;
}

bool ShowCaret(HWND Wnd)
{
    TCaret& caret = Caret();
    if (!caret.Wnd || (Wnd && Wnd != caret.Wnd))
        return false;
    // Only the step from 1 to 0 shows the caret; further calls at 0 return true and leave the
    // counter at 0.
    if (caret.HideCount > 0 && --caret.HideCount == 0) {
        RestartBlink();
        InvalidateCaret();
    }
    return true;
}

bool HideCaret(HWND Wnd)
{
    TCaret& caret = Caret();
    if (!caret.Wnd || (Wnd && Wnd != caret.Wnd))
        return false;
    // Only the first hide (0 to 1) erases the caret; later hides just deepen the counter.
    if (caret.HideCount++ == 0) {
        InvalidateCaret();
        RestartBlink();
    }
    return true;
}

bool SetCaretBlinkTime(uint32_t MilliSeconds)
{
    // A zero period is refused and the old one is kept.
    if (MilliSeconds == 0)
        return false;
    Caret().BlinkTime = MilliSeconds;
    RestartBlink();
    return true;
}

uint32_t GetCaretBlinkTime()
{
    return Caret().BlinkTime;
}

HWND CaretWindow()
{
    return Caret().Wnd;
}

bool CaretDrawn()
{
    const TCaret& caret = Caret();
    return caret.Wnd && caret.HideCount <= 0 && caret.Phase;
}

void PaintCaret(HWND Wnd, QPainter& Painter)
{
    const TCaret& caret = Caret();
    // A paint of any other window leaves its pixels untouched.
    if (caret.Wnd != Wnd || !CaretDrawn())
        return;
    Painter.save();
    // Inverting keeps the text under the caret readable, as the platform's caret does.
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white inverts each pixel; XOR with 0x80 grey flips only the top bit of each
    // channel.
    const QColor colour = caret.Grey ? QColor(0x80, 0x80, 0x80) : QColor(0xFF, 0xFF, 0xFF);
    Painter.fillRect(QRect(caret.Rect.Left, caret.Rect.Top, caret.Rect.Width(), caret.Rect.Height()), colour);
    Painter.restore();
}

// Unlike DestroyCaret this repaints nothing and stops the timer directly; the blink time is kept.
void ForgetWindowCaret(HWND Wnd)
{
    TCaret& caret = Caret();
    if (caret.Wnd == Wnd) {
        caret.Wnd = nullptr;
        caret.HideCount = 1;
        if (caret.Timer)
            caret.Timer->stop();
    }
}
