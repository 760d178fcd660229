#pragma once

// The standard controls' edge to Qt: 8-bit text (code page 1250) to and from Qt strings, colours and
// fonts for widgets, and the mouse of widgets inside a control's widget. Only the layer's sources
// include this header.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/CodePage.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

class QContextMenuEvent;
class QWidget;
class TWinControl;

inline QString ToQString(std::string_view Text)
{
    const std::u16string wide = Cp1250ToUnicode(Text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

inline std::string FromQString(const QString& Text)
{
    return UnicodeToCp1250(std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()),
                                               static_cast<size_t>(Text.size())));
}

inline QColor ToQColor(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

inline TColor FromQColor(const QColor& Color)
{
    return RGB(static_cast<uint8_t>(Color.red()), static_cast<uint8_t>(Color.green()),
               static_cast<uint8_t>(Color.blue()));
}

// File names as the file system holds them, to and from Qt.
QString FileNameToQString(const std::string& Name);
std::string FileNameFromQString(const QString& Name);
// The user's documents folder (XDG), where file dialogs start; the home folder when it is missing.
std::string DocumentsFolder();

// The Qt font a widget shows the font with (pixel size from the height).
QFont ToQFont(const TFont& Font);
// Takes name, size and styles of a Qt font (the resolution of Font stays).
void AssignQFont(TFont& Font, const QFont& Source);

// Colours a widget's role (and the font colour its text role) as the control says.
void ApplyWidgetColors(QWidget* Widget, TColor Color, QPalette::ColorRole Background, const TFont& Font,
                       QPalette::ColorRole Foreground);

// Sits on a widget inside a control's widget (the viewport of a list or an edit area) and hands its
// mouse events to the control's window procedure in the control's client coordinates, as the
// control's own widget's events are; the inner widget then handles them as usual. A right click's
// context-menu request goes to the control too, and never to the inner widget.
class TInnerMouseLink : public QObject {
public:
    TInnerMouseLink(TWinControl* Control, QWidget* Inner);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool HandContextMenu(QContextMenuEvent* Event);

    TWinControl* FControl;
    QWidget* FInner;
    HWND FHandle;
};

// A widget about to go gives up the keyboard focus first, so that Qt does not hand it to another
// widget while the window is taken down.
void ReleaseWidgetFocus(QWidget* Widget);

// Runs a handler on Qt's side of the edge: an exception goes to the application, never into Qt.
void GuardedCall(TObject* Sender, const std::function<void()>& Handler);

// Connects a widget's signal to a handler of the control; the handler runs only while the control's
// window is there, and its exceptions go to the application.
template <class Sender, class Signal, class Handler>
void Connect(TWinControl* Control, Sender* Widget, Signal Sig, Handler Fn)
{
    const HWND handle = Control->WindowHandle();
    QObject::connect(Widget, Sig, Widget, [Control, handle, Fn](auto... Args) {
        if (IsWindow(handle))
            GuardedCall(Control, [&] { Fn(Args...); });
    });
}

// A 8-bit text from a message's LParam.
std::string MessageText(LPARAM LParam);
// WM_GETTEXT: copies Text into the caller's buffer.
void AnswerGetText(TMessage& Message, const std::string& Text);
// Tells the control of a notification of its widget, as its parent reflects WM_COMMAND to it.
void SendCommand(TWinControl* Control, uint16_t Code);
