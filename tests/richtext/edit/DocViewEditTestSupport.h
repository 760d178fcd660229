#pragma once

// An editor on a form, on the fixed-metrics backend (every character of the default style is 6
// pixels wide, a line 16 pixels high), driven through the Qt events its window gets.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "platform/ui/Window.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/CustomDocViewEdit.h"
#include "tests/richtext/edit/DocumentDescription.h"

class DocViewEditFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(40, 40, 500, 400);
        Sheet = new TDVStyle(Form.get());
        Editor = new TDocViewEdit(Form.get());
        Editor->SetParent(Form.get());
        Editor->SetBounds(0, 0, 400, 300);
        Editor->SetStyle(Sheet);
        Editor->SetDVFOptions({dvfoSavePicturesBody});
        Clipboard()->Clear();
    }
    void TearDown() override
    {
        Form.reset();
        Clipboard()->Clear();
    }

    TDVEditDVData& Data() const { return *Editor->EditData(); }
    QWidget* Widget() const { return Editor->Widget(); }

    // One paragraph per text, formatted, the caret at the start.
    void Load(std::initializer_list<std::string> Paragraphs, int32_t StyleNo = 0)
    {
        for (const std::string& Text : Paragraphs)
            Data().AddTextItem(Text, StyleNo, 0);
        Editor->HandleNeeded();
        Editor->Format();
        Data().SetCaretAtItem(0, Data().GetOffsBeforeItem(0));
    }

    std::string Items() const { return DescribeItems(Data()); }
    std::string Dvf() const { return DVFBytes(Data()); }

    // A key pressed and released; Text is what the key types.
    void Key(int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = QString())
    {
        QKeyEvent Press(QEvent::KeyPress, QtKey, Modifiers, Text);
        QCoreApplication::sendEvent(Widget(), &Press);
        QKeyEvent Release(QEvent::KeyRelease, QtKey, Modifiers, Text);
        QCoreApplication::sendEvent(Widget(), &Release);
    }
    // Characters typed as keys; a character beyond ASCII comes from the key "2" of a national layout.
    void Type(const QString& Text)
    {
        for (const QChar Ch : Text) {
            const char16_t Unit = Ch.unicode();
            int QtKey = Qt::Key_2;
            if (Unit >= 'a' && Unit <= 'z')
                QtKey = Qt::Key_A + (Unit - 'a');
            else if ((Unit >= 'A' && Unit <= 'Z') || (Unit >= '0' && Unit <= '9') || Unit == ' ')
                QtKey = Unit;
            Key(QtKey, Unit >= 'A' && Unit <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier, QString(Ch));
        }
    }
    void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButtons Buttons,
               Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        const QPointF Local(X, Y);
        QMouseEvent Event(Type, Local, Widget()->mapToGlobal(Local),
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons, Modifiers);
        QCoreApplication::sendEvent(Widget(), &Event);
    }
    void Click(int X, int Y, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, X, Y, Qt::LeftButton, Modifiers);
        Mouse(QEvent::MouseButtonRelease, X, Y, Qt::NoButton, Modifiers);
    }

    uint32_t Beeps() const { return MessageBeepCount(); }

    TFixedMetricsScope Fixed;
    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TDocViewEdit* Editor = nullptr;
};
