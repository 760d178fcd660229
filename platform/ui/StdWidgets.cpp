/*
 * Helpers that join the controls to Qt widgets. They convert fonts both ways, colour a widget's
 * palette from a control's colour and font, and pass the mouse and context-menu events of widgets
 * inside a control's widget to that control's window procedure. They also keep exceptions in
 * signal handlers out of Qt, take the keyboard focus from a widget that is about to go, and answer
 * text and command messages. TInnerMouseLink holds the control's window handle from its
 * construction on and checks it with IsWindow before and after each dispatch, so a control freed
 * in a handler is noticed.
 */
#include "platform/ui/StdWidgets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/QtMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QWidget>

QFont ToQFont(const TFont& Font)
{
    // A negative height is the character height, a positive one the cell height; widgets take both
    // as the pixel size.
    const int32_t pixels = std::abs(Font.Height());
    // The absolute value serves both signs: a height of -13 and one of 13 both give 13 pixels, and
    // a zero height falls back to 13 pixels.
    return QtFontFor(Font.LogFont(), pixels == 0 ? 13 : pixels);
}

// A positive point size wins over the pixel size. A pixel size is stored as a negative height, the
// character-height form that ToQFont reads back.
void AssignQFont(TFont& Font, const QFont& Source)
{
    Font.SetName(FromQString(Source.family()));
    if (Source.pointSize() > 0)
        Font.SetSize(Source.pointSize());
    else if (Source.pixelSize() > 0)
        Font.SetHeight(-Source.pixelSize());
    // The style set starts empty, so every style Source lacks is cleared from Font, not kept.
    TFontStyles styles;
    if (Source.bold())
        styles = styles + fsBold;
    if (Source.italic())
        styles = styles + fsItalic;
    if (Source.underline())
        styles = styles + fsUnderline;
    if (Source.strikeOut())
        styles = styles + fsStrikeOut;
    Font.SetStyle(styles);
}

void ApplyWidgetColors(QWidget* Widget, TColor Color, QPalette::ColorRole Background, const TFont& Font,
                       QPalette::ColorRole Foreground)
{
    if (!Widget)
        return;
    QPalette palette = Widget->palette();
    const QColor back = ToQColor(Color);
    const QColor fore = ToQColor(Font.Color());
    // Active and Inactive get the same colours, so the widget looks the same whether or not its
    // window is the active one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, Background, back);
        palette.setColor(group, Foreground, fore);
    }
    // Disabled keeps the control's background; only its text colour changes.
    palette.setColor(QPalette::Disabled, Background, back);
    // Disabled text in the grey-text colour, readable on a silver face as well as on white.
    palette.setColor(QPalette::Disabled, Foreground, ToQColor(clGrayText));
    Widget->setPalette(palette);
}

// The link's QObject parent is Inner, so Qt deletes the link together with the inner widget. The
// handle is taken now so later checks test this very window.
TInnerMouseLink::TInnerMouseLink(TWinControl* Control, QWidget* Inner)
    : QObject(Inner), FControl(Control), FInner(Inner), FHandle(Control->WindowHandle())
{
    Inner->installEventFilter(this);
}

bool TInnerMouseLink::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only the inner widget this link was made for is handled; events of other watched objects go
    // on untouched.
    if (Watched != FInner)
        return false;
    const QEvent::Type type = Event->type();
    if (type == QEvent::ContextMenu)
        return HandContextMenu(static_cast<QContextMenuEvent*>(Event));
    // Events other than mouse presses, releases, double clicks and moves go on to the inner widget
    // as usual.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return false;
    // Once the window is gone, mouse events are swallowed so the widget does nothing more on its
    // own.
    if (!IsWindow(FHandle))
        return true; // the control went; its widget waits to be deleted
    QWidget* outer = WindowWidget(FHandle);
    if (!outer)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(Event);
    // The modifier keys, buttons and cursor position are noted before dispatch, so the handlers
    // see the state this event carries.
    NoteInputState(mouse->modifiers(), mouse->buttons());
    NoteCursorPos(mouse->globalPosition().toPoint());
    // The position is mapped from the inner widget to the outer widget, which gives the control's
    // client coordinates.
    const QPoint local = FInner->mapTo(outer, mouse->position().toPoint());
    // Whether the control has csDoubleClicks goes to MouseMessage. A result of 0 means no message
    // is sent, and the inner widget gets the event as usual.
    const uint32_t msg = MouseMessage(*mouse, FControl->ControlStyle().Contains(csDoubleClicks));
    if (msg == 0)
        return false;
    TMessage message{msg, MouseKeyFlags(mouse->buttons(), mouse->modifiers()),
                     PointToLParam({local.x(), local.y()}), 0};
    // The window-procedure call runs between EnterWidgetDispatch and LeaveWidgetDispatch.
    EnterWidgetDispatch();
    CallWindowProcedureOf(FHandle, message);
    LeaveWidgetDispatch();
    // A handler may have freed the control: its widget must then take nothing more.
    return !IsWindow(FHandle);
}

bool TInnerMouseLink::HandContextMenu(QContextMenuEvent* Event)
{
    // The inner widget's own menu never shows.
    QWidget* outer = WindowWidget(FHandle);
    // A keyboard-reason request, or one that comes after the window is gone, is swallowed with no
    // message, so the inner widget's menu does not show for it either.
    if (!IsWindow(FHandle) || !outer || Event->reason() == QContextMenuEvent::Keyboard)
        return true;
    TMessage message = ContextMenuMessage(*FControl, FInner->mapTo(outer, Event->pos()));
    EnterWidgetDispatch();
    CallWindowProcedureOf(FHandle, message);
    LeaveWidgetDispatch();
    return true;
}

// Every exception, of any type, stops here and goes to the application's handler with Sender, so
// none unwinds through Qt's signal code.
void GuardedCall(TObject* Sender, const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (...) {
        Application->HandleException(Sender);
    }
}

void ReleaseWidgetFocus(QWidget* Widget)
{
    if (!Widget)
        return;
    QWidget* focus = QApplication::focusWidget();
    // Focus is cleared only when Widget itself or one of its descendants holds it. Focus anywhere
    // else is left alone.
    if (focus && (focus == Widget || Widget->isAncestorOf(focus)))
        focus->clearFocus();
}

// LParam carries a pointer to a NUL-terminated 8-bit string. A null pointer gives an empty string.
std::string MessageText(LPARAM LParam)
{
    const char* text = reinterpret_cast<const char*>(LParam);
    return text ? std::string(text) : std::string();
}

// WParam is the buffer size, terminator included. For example, "Hello" into a buffer of size 4
// copies "Hel" plus a NUL, and Result is 3. With no buffer or a size of 0, nothing is written and
// Result is 0.
void AnswerGetText(TMessage& Message, const std::string& Text)
{
    char* buffer = reinterpret_cast<char*>(Message.LParam);
    const size_t size = Message.WParam;
    if (!buffer || size == 0) {
        Message.Result = 0;
        return;
    }
    const size_t count = std::min(Text.size(), size - 1);
    std::memcpy(buffer, Text.data(), count);
    buffer[count] = '\0';
    Message.Result = static_cast<LRESULT>(count);
}

void SendCommand(TWinControl* Control, uint16_t Code)
{
    // The notification code goes in WParam's high word, with 0 in the low word, and the control's
    // own window handle goes in LParam.
    Control->Perform(CN_COMMAND, MakeWParam(0, Code), HandleToLParam(Control->WindowHandle()));
}

// QFile::decodeName and encodeName use Qt's local 8-bit file-name encoding, not the code-page-1250
// conversion that ToQString uses for text.
QString FileNameToQString(const std::string& Name)
{
    return QFile::decodeName(QByteArray::fromStdString(Name));
}

std::string FileNameFromQString(const QString& Name)
{
    return QFile::encodeName(Name).toStdString();
}

std::string DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location is used only when it is not empty and exists on disk; otherwise the
    // home folder is returned.
    return FileNameFromQString(!documents.isEmpty() && QDir(documents).exists() ? documents
                                                                                : QDir::homePath());
}
