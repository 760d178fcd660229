#pragma once

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

// The style draws a button's focus frame only after a key moved the focus; a dialog that opens with
// the focus on a button (Enter answers it) must show which one. Only the layer's sources include this.
inline void ShowFocusFrame(QStyleOptionButton& Option, const QWidget& Button)
{
    if (Button.hasFocus())
        Option.state |= QStyle::State_KeyboardFocusChange;
}

// A Qt push, check or radio button (QtButton) drawn as Element, with the focus frame whenever it has
// the focus.
template <class QtButton, QStyle::ControlElement Element> class TFocusFrameButton : public QtButton {
public:
    using QtButton::QtButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        ShowFocusFrame(option, *this);
        painter.drawControl(Element, option);
    }
};
