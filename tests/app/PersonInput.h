#pragma once

// A person's mouse and keyboard on the program's windows: events that Qt handles as it handles
// those of the window system, so that a click moves the focus as a real one does.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <string>

#include "platform/base/CodePage.h"
#include "platform/ui/WinControl.h"
#include "tests/platform/ui/UiTestSupport.h"

// A left click at Pos of Widget, pressed and released, on the innermost widget there.
inline void PersonClick(QWidget* Widget, QPoint Pos)
{
    QWidget* target = Widget->childAt(Pos) ? Widget->childAt(Pos) : Widget;
    const QPoint local = target->mapFrom(Widget, Pos);
    // A click on a window activates it, as the window manager does (offscreen nothing else would).
    if (QApplication::activeWindow() != target->window()) {
        QApplication::setActiveWindow(target->window());
        QApplication::processEvents();
    }
    for (const auto& [type, buttons] :
         {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
          std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, QPointF(local), target->mapToGlobal(QPointF(local)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // As from the window system: Qt gives the focus to a widget that takes it by click.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(target, &event);
    }
}

// A click in the middle of the control.
inline void PersonClick(QWidget* Widget)
{
    PersonClick(Widget, Widget->rect().center());
}

// A click in the middle of a control.
inline void PersonClick(TControl& Control)
{
    const auto [widget, pos] = MiddleOf(Control);
    PersonClick(widget, pos);
}

// Types Text (code page 1250) key by key into whatever has the keyboard.
inline void PersonTypes(const std::string& Text)
{
    for (QChar ch : QString::fromStdU16String(Cp1250ToUnicode(Text))) {
        const int key = ch.isLetterOrNumber() ? ch.toUpper().unicode() : ch.unicode();
        PressKey(ch == QLatin1Char(' ') ? Qt::Key_Space : key,
                 ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
    }
}
