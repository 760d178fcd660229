/*
 * Bridges Qt widgets to the message-based controls. TWidgetLink filters the events of one widget
 * and turns them into window messages that it sends through the control's window procedure. Its
 * return value decides whether Qt still handles the event. Own widgets (TWindowWidget) always
 * consume what they translate; a foreign widget passes an event on when the handler called
 * ClaimNative during Send. Paint events push a TPaintContext onto a stack, so BeginPaint, called
 * from a WM_PAINT handler, can find the painter or buffer for that widget. Finish then shows the
 * result.
 */
#include "platform/ui/QtBridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <string>

#include "platform/base/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

TWindowWidget::TWindowWidget(QWidget* Parent, Qt::WindowFlags Flags) : QWidget(Parent, Flags)
{
    // Painting goes through the control; Qt must neither clear nor propagate the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The focus moves as the controls decide (tab order, clicks they handle), not by Qt's rules.
    setFocusPolicy(Qt::NoFocus);
    // Without mouse tracking, Qt reports moves only while a button is held, and the control would
    // miss hover moves.
    setMouseTracking(true);
}

// ----- Painting -----

struct TPaintContext {
    HWND Wnd = nullptr;
    QWidget* Widget = nullptr;
    // The paint event's rectangle; it clips both the drawing and the copy of the buffer onto the
    // widget.
    QRect Region;
    bool DoubleBuffered = false;
    std::unique_ptr<QImage> Buffer;
    std::unique_ptr<QPainter> Painter;
    std::unique_ptr<TCanvas> DC;
    // Set only when BeginPaint has created the painter and canvas; a paint whose handler never
    // called BeginPaint leaves it false.
    bool Begun = false;
    // Links to the enclosing paint context, so paint events can nest.
    TPaintContext* Outer = nullptr;

    void Finish(bool Show)
    {
        // Without a BeginPaint there is nothing to copy, but the caret is still drawn when the
        // paint is shown.
        if (!Begun) {
            if (Show && Widget) {
                QPainter painter(Widget);
                PaintCaret(Wnd, painter);
            }
            return;
        }
        DC->DetachPainter();
        if (Buffer) {
            // The image painter must end before the image is drawn onto the widget.
            Painter->end();
            if (Show) {
                QPainter painter(Widget);
                painter.setClipRect(Region);
                painter.drawImage(0, 0, *Buffer);
                PaintCaret(Wnd, painter);
            }
        } else {
            // Without a buffer the caret is drawn on the live painter before it ends.
            if (Show)
                PaintCaret(Wnd, *Painter);
            Painter->end();
        }
        Begun = false;
    }
};

namespace {

// The innermost active paint; TranslatePaint pushes and pops entries on it.
TPaintContext* PaintTop = nullptr;

TCanvas& IdleCanvas()
{
    // Allocated once and never freed, so it stays valid through program exit.
    static TCanvas* canvas = new TCanvas;
    return *canvas;
}

bool IsOwnWidget(const QWidget* Widget)
{
    return dynamic_cast<const TWindowWidget*>(Widget) != nullptr;
}

LPARAM KeyData(const QKeyEvent& Event, bool Up)
{
    // Repeat count 1 in the low word and the low byte of the scan code at bit 16. A release also
    // sets the repeat flag, since the key was down before it.
    LPARAM data = 1 | ((static_cast<LPARAM>(Event.nativeScanCode()) & 0xFF) << 16);
    if (Event.modifiers().testFlag(Qt::AltModifier))
        data |= KF_ALTDOWN_BIT;
    if (Event.isAutoRepeat() || Up)
        data |= KF_REPEAT_BIT;
    if (Up)
        data |= KF_UP_BIT;
    // Truncates to 32 bits and sign-extends, so a set top bit gives a negative LPARAM.
    return static_cast<LPARAM>(static_cast<int32_t>(data));
}

} // namespace

TPaintContext* CurrentPaint(HWND Wnd)
{
    // Searches from the innermost paint outwards, so a nested paint of the same handle finds its
    // own context.
    for (TPaintContext* ctx = PaintTop; ctx; ctx = ctx->Outer)
        if (ctx->Wnd == Wnd)
            return ctx;
    return nullptr;
}

HDC BeginPaint(HWND Wnd, TPaintStruct& PS)
{
    PS = TPaintStruct{};
    TPaintContext* ctx = CurrentPaint(Wnd);
    // Outside a paint event the shared idle canvas is returned, with an empty rcPaint.
    if (!ctx) {
        PS.hdc = &IdleCanvas();
        return PS.hdc;
    }
    PS.rcPaint = Bounds(ctx->Region.x(), ctx->Region.y(), ctx->Region.width(), ctx->Region.height());
    // A second BeginPaint in the same paint gets the same canvas and sends no second erase.
    if (ctx->Begun) {
        PS.hdc = ctx->DC.get();
        return PS.hdc;
    }
    const QSize size = ctx->Widget->size();
    if (ctx->DoubleBuffered) {
        ctx->Buffer = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        // The buffer starts white because it covers the whole widget, not just the region.
        ctx->Buffer->fill(Qt::white);
        ctx->Painter = std::make_unique<QPainter>(ctx->Buffer.get());
    } else {
        ctx->Painter = std::make_unique<QPainter>(ctx->Widget);
    }
    ctx->Painter->setClipRect(ctx->Region);
    ctx->DC = std::make_unique<TCanvas>();
    ctx->DC->AttachPainter(ctx->Painter.get(), TDeviceInfo::Screen({size.width(), size.height()}));
    ctx->Begun = true;
    PS.hdc = ctx->DC.get();
    // fErase is true when the erase handler returned 0, meaning it did not erase the background.
    PS.fErase = SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(PS.hdc), 0) == 0;
    return PS.hdc;
}

bool EndPaint(HWND Wnd, const TPaintStruct& PS)
{
    // The paint ends with the paint event; drawing on after EndPaint is harmless.
    return true;
}

TMessage ContextMenuMessage(TWinControl& Control, QPoint ClientPos)
{
    const TPoint screen = Control.ClientToScreen({ClientPos.x(), ClientPos.y()});
    // wParam carries the control's handle and lParam the point in screen coordinates.
    return TMessage{WM_CONTEXTMENU, HandleToWParam(Control.WindowHandle()), PointToLParam(screen), 0};
}

// ----- The link -----

TWidgetLink::TWidgetLink(TWinControl* Control, QWidget* Widget, HWND Handle)
    : QObject(Widget), FControl(Control), FWidget(Widget), FHandle(Handle)
{
    // The link is a child QObject of the widget, so Qt deletes it with the widget.
    Widget->installEventFilter(this);
}

TWidgetLink::~TWidgetLink() = default;

void TWidgetLink::Detach()
{
    // From here on the filter swallows input and Send reports the control as gone.
    FControl = nullptr;
    FNativeMessage = nullptr;
}

bool TWidgetLink::ClaimNative(const TMessage& Message)
{
    // Only the message being sent natively at this moment can be claimed.
    if (&Message != FNativeMessage)
        return false;
    FNativeWanted = true;
    return true;
}

bool TWidgetLink::Send(TMessage& Message, bool Native)
{
    // Sends nest (a handler may cause another event of the same widget): each keeps its own claim.
    const TMessage* savedMessage = FNativeMessage;
    const bool savedWanted = FNativeWanted;
    FNativeMessage = Native ? &Message : nullptr;
    FNativeWanted = false;
    EnterWidgetDispatch();
    CallWindowProcedureOf(FHandle, Message);
    LeaveWidgetDispatch();
    // Callers read this right after Send, before any other Send overwrites it.
    FLastNativeWanted = FNativeWanted;
    FNativeMessage = savedMessage;
    FNativeWanted = savedWanted;
    // False tells the caller the control was detached or its window destroyed during the handler,
    // so it must stop touching them.
    return FControl != nullptr && IsWindow(FHandle);
}

bool TWidgetLink::eventFilter(QObject* Watched, QEvent* Event)
{
    // FForwarding lets the replacement key event sent by TranslateKey reach the widget without
    // being translated again.
    if (Watched != FWidget || FForwarding)
        return false;
    if (!FControl) {
        // The control has gone and the widget waits to be deleted: it takes no input any more.
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
    try {
        return Translate(Event);
    } catch (...) {
        // Nothing may escape into Qt's event dispatch.
        Application->HandleException(FControl);
        // After an exception the event counts as handled.
        return true;
    }
}

bool TWidgetLink::Translate(QEvent* Event)
{
    const bool own = IsOwnWidget(FWidget);
    switch (Event->type()) {
    case QEvent::Paint:
        return TranslatePaint(Event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return TranslateMouse(Event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return TranslateKey(static_cast<QKeyEvent*>(Event));
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(Event);
        NoteInputState(wheel->modifiers(), wheel->buttons());
        const int delta = wheel->angleDelta().y();
        // A purely horizontal wheel step has no vertical delta and sends nothing.
        if (delta == 0)
            return own;
        const QPoint local = wheel->position().toPoint();
        const TPoint screen = FControl->ClientToScreen({local.x(), local.y()});
        NoteCursorPos({screen.X, screen.Y});
        TMessage message{
            WM_MOUSEWHEEL,
            MakeWParam(static_cast<uint16_t>(MouseKeyFlags(wheel->buttons(), wheel->modifiers())),
                       static_cast<uint16_t>(static_cast<int16_t>(delta))),
            PointToLParam(screen), 0};
        Send(message, true);
        // Own widgets consume the event; a foreign widget also gets it when the handler claimed
        // it.
        return own || !FLastNativeWanted;
    }
    case QEvent::Enter: {
        TMessage message{CM_MOUSEENTER, 0, 0, 0};
        Send(message);
        return false;
    }
    case QEvent::Leave: {
        TMessage message{CM_MOUSELEAVE, 0, 0, 0};
        Send(message);
        return false;
    }
    case QEvent::FocusIn: {
        // Focus moving to or from a popup is not reported to the control.
        if (static_cast<QFocusEvent*>(Event)->reason() == Qt::PopupFocusReason)
            return false;
        HWND before = FocusBefore();
        // The previous focus is reported as none when it is this window or no longer exists.
        if (before == FHandle || !IsWindow(before))
            before = nullptr;
        NoteFocusIn(FHandle);
        TMessage message{WM_SETFOCUS, HandleToWParam(before), 0, 0};
        Send(message);
        return false;
    }
    case QEvent::FocusOut: {
        if (static_cast<QFocusEvent*>(Event)->reason() == Qt::PopupFocusReason)
            return false;
        QWidget* next = QApplication::focusWidget();
        HWND nextHandle = next ? HandleOfWidget(next) : nullptr;
        if (nextHandle == FHandle)
            nextHandle = nullptr;
        TMessage message{WM_KILLFOCUS, HandleToWParam(nextHandle), 0, 0};
        Send(message);
        return false;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        // Only top-level widgets report activation.
        if (!FWidget->isWindow())
            return false;
        const bool active = Event->type() == QEvent::WindowActivate;
        QWidget* other = active ? nullptr : QApplication::activeWindow();
        TMessage message{WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE,
                         HandleToLParam(other ? HandleOfWidget(other) : nullptr), 0};
        Send(message);
        return false;
    }
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::WindowStateChange: {
        const QRect geometry = FWidget->geometry();
        FControl->WidgetGeometryChanged(
            Bounds(geometry.x(), geometry.y(), geometry.width(), geometry.height()));
        return false;
    }
    case QEvent::Show:
    case QEvent::Hide: {
        TMessage message{WM_SHOWWINDOW, Event->type() == QEvent::Show ? WPARAM{1} : WPARAM{0}, 0, 0};
        Send(message);
        return false;
    }
    case QEvent::Close: {
        // The window closes as the control decides (a form asks its close query first).
        Event->ignore();
        TMessage message{WM_CLOSE, 0, 0, 0};
        Send(message);
        return true;
    }
    case QEvent::ToolTip: {
        // The short hint of the control under the mouse, when it shows hints.
        auto* help = static_cast<QHelpEvent*>(Event);
        // Falls back to the linked control when no child is under the mouse.
        TControl* control = FControl->ControlAtPos({help->pos().x(), help->pos().y()}, true);
        if (!control)
            control = FControl;
        const std::string hint = GetShortHint(GetHint(control));
        // Hints are stored in CP1250 and converted to UTF-8 for Qt.
        if (Application->ShowHint && control->ShowHint() && !hint.empty())
            QToolTip::showText(help->globalPos(), QString::fromStdString(Cp1250ToUtf8(hint)), FWidget);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::ContextMenu: {
        // The request goes to the control and, unanswered, to its parents; the widget's own menu
        // never shows.
        auto* menu = static_cast<QContextMenuEvent*>(Event);
        // A request from the keyboard sends no message here but is still consumed.
        if (menu->reason() != QContextMenuEvent::Keyboard) {
            TMessage message = ContextMenuMessage(*FControl, menu->pos());
            Send(message);
        }
        return true;
    }
    default:
        return false;
    }
}

bool TWidgetLink::TranslatePaint(QEvent* Event)
{
    auto* paint = static_cast<QPaintEvent*>(Event);
    TPaintContext ctx;
    ctx.Wnd = FHandle;
    ctx.Widget = FWidget;
    ctx.Region = paint->rect();
    ctx.DoubleBuffered = FControl->DoubleBuffered();
    ctx.Outer = PaintTop;
    PaintTop = &ctx;
    TMessage message{WM_PAINT, 0, 0, 0};
    bool alive = false;
    try {
        alive = Send(message, true);
    } catch (...) {
        // The context is popped and its drawing discarded before the exception goes on.
        PaintTop = ctx.Outer;
        ctx.Finish(false);
        throw;
    }
    PaintTop = ctx.Outer;
    // A foreign widget whose handler claimed the paint shows nothing from this context, and Qt
    // paints the widget itself.
    const bool native = alive && FLastNativeWanted && !IsOwnWidget(FWidget);
    ctx.Finish(alive && !native);
    return !native;
}

bool TWidgetLink::TranslateMouse(QEvent* Event)
{
    auto* mouse = static_cast<QMouseEvent*>(Event);
    const bool own = IsOwnWidget(FWidget);
    NoteInputState(mouse->modifiers(), mouse->buttons());
    const QPoint local = mouse->position().toPoint();
    TPoint point{local.x(), local.y()};
    const TPoint screen = FControl->ClientToScreen(point);
    NoteCursorPos({screen.X, screen.Y});
    NoteMessageTime(mouse->timestamp());

    // A window that has captured the mouse gets the message, in its own coordinates.
    TWinControl* target = FControl;
    HWND capture = GetCapture();
    // A capture held by another window redirects the message to it, with the point converted to
    // its client coordinates.
    if (capture && capture != FHandle) {
        if (TWinControl* captured = FindControl(capture)) {
            target = captured;
            point = captured->ScreenToClient(screen);
        }
    }

    const uint32_t msg = MouseMessage(*mouse, target->ControlStyle().Contains(csDoubleClicks));
    // A zero message means no mouse message is sent; own widgets still consume the event.
    if (msg == 0)
        return own;
    TMessage message{msg, MouseKeyFlags(mouse->buttons(), mouse->modifiers()), PointToLParam(point), 0};
    if (target == FControl) {
        Send(message, true);
        return own || !FLastNativeWanted;
    }
    // The message goes directly to the captured window, with no native claim, and the event is
    // always consumed.
    EnterWidgetDispatch();
    CallWindowProcedureOf(target->WindowHandle(), message);
    LeaveWidgetDispatch();
    return true;
}

bool TWidgetLink::TranslateKey(QKeyEvent* Event)
{
    const bool own = IsOwnWidget(FWidget);
    // A key the focused widget left alone comes up to its parents; the focused control had it.
    QWidget* focus = QApplication::focusWidget();
    // A key that reaches an ancestor of the focused widget was already handled at the focused
    // control.
    if (focus && focus != FWidget && FWidget->isAncestorOf(focus))
        return true;

    const bool up = Event->type() == QEvent::KeyRelease;
    NoteInputState(Event->modifiers(), QApplication::mouseButtons());
    NoteKey(Event->key(), !up);
    const uint16_t key = VirtualKeyFromQt(*Event);
    if (key == 0)
        return own;
    const bool alt = Event->modifiers().testFlag(Qt::AltModifier);
    // Alt without Ctrl, or F10, makes a system key.
    const bool system = (alt && !Event->modifiers().testFlag(Qt::ControlModifier)) || key == VK_F10;
    const LPARAM data = KeyData(*Event, up);

    if (up) {
        TMessage cn{system ? CN_BASE + WM_SYSKEYUP : CN_KEYUP, key, data, 0};
        // The control notification gets the key first; a nonzero Result consumes it.
        if (!Send(cn) || cn.Result != 0)
            return true;
        TMessage message{system ? WM_SYSKEYUP : WM_KEYUP, key, data, 0};
        if (!Send(message, true))
            return true;
        return own || !FLastNativeWanted;
    }

    TMessage cn{system ? CN_SYSKEYDOWN : CN_KEYDOWN, key, data, 0};
    if (!Send(cn) || cn.Result != 0)
        return true;
    TMessage down{system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, data, 0};
    if (!Send(down, true))
        return true;
    // Collects native claims from the key-down and from every character message.
    bool nativeWanted = FLastNativeWanted;
    // Key-down set the key to 0: the key is swallowed and types nothing.
    if (LoWord(down.WParam) == 0)
        return own || !nativeWanted;

    const std::u16string text = Event->text().toStdU16String();
    std::u16string typed;
    bool changed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        // Joins a surrogate pair. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (ch == 0x7F)
            continue; // Delete types nothing
        std::string byte;
        if (ch < 0x10000)
            byte = UnicodeToCp1250(std::u16string(1, static_cast<char16_t>(ch)));
        // A character with no single CP1250 byte (a '?' substitute, several bytes, or above the
        // BMP) goes as WM_UNICHAR. Only a BMP character is kept in typed.
        if (byte.size() != 1 || (byte[0] == '?' && ch != U'?')) {
            TMessage uni{WM_UNICHAR, static_cast<WPARAM>(ch), data, 0};
            if (!Send(uni, true))
                return true;
            nativeWanted = nativeWanted || FLastNativeWanted;
            if (ch < 0x10000)
                typed += static_cast<char16_t>(ch);
            continue;
        }
        const auto code = static_cast<uint8_t>(byte[0]);
        TMessage dialog{system ? CN_SYSCHAR : CN_CHAR, code, data, 0};
        if (!Send(dialog))
            return true;
        // A character handled at the control notification types nothing.
        if (dialog.Result != 0) {
            changed = true;
            continue;
        }
        TMessage message{system ? WM_SYSCHAR : WM_CHAR, code, data, 0};
        if (!Send(message, true))
            return true;
        nativeWanted = nativeWanted || FLastNativeWanted;
        // The handler may replace the character; a result of 0 swallows it.
        const auto result = static_cast<uint8_t>(LoWord(message.WParam));
        if (result != code)
            changed = true;
        if (result != 0)
            typed += Cp1250ToUnicode(std::string(1, static_cast<char>(result)));
    }
    if (own || !nativeWanted)
        return true;
    // Unchanged text lets Qt handle the original event.
    if (!changed)
        return false;
    // The widget gets the key with the characters the handlers left.
    QKeyEvent replacement(Event->type(), Event->key(), Event->modifiers(), QString::fromStdU16String(typed),
                          Event->isAutoRepeat(), static_cast<ushort>(Event->count()));
    FForwarding = true;
    QCoreApplication::sendEvent(FWidget, &replacement);
    FForwarding = false;
    return true;
}
