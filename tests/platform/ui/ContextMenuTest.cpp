#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Right clicks and the context-menu keys, on the control's widget or a widget inside it, reach the
// program's menus; the toolkit's own menu never shows.
class ContextMenuTest : public ControlsOnFormTest {
protected:
    ContextMenuTest() : ControlsOnFormTest(400, 300) {}

    void SetUp() override
    {
        ControlsOnFormTest::SetUp();
        FPreviousHook = SetPopupMenuHook([this](TPopupMenu* Menu, TPoint) { Shown.push_back(Menu); });
    }
    void TearDown() override
    {
        SetPopupMenuHook(FPreviousHook);
        // A toolkit menu that showed after all must not linger into the next test.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ControlsOnFormTest::TearDown();
    }

    TPopupMenu* ProgramMenu()
    {
        auto* menu = new TPopupMenu(Form.get());
        menu->Items()->Add(NewItem("Upravit"_cp1250, 0, false, true, nullptr, 0, "EditItem"));
        return menu;
    }

    static void RightClick(QWidget* Widget, QPoint Pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, Pos, Widget->mapToGlobal(Pos));
        QCoreApplication::sendEvent(Widget, &event);
    }

    std::vector<TPopupMenu*> Shown;

private:
    TPopupMenuHook FPreviousHook;
};

TEST_F(ContextMenuTest, RightClickInsideAMemoShowsTheProgramsMenu)
{
    auto* memo = Make<TMemo>(10, 10, 200, 100);
    memo->SetReadOnly(true);
    TPopupMenu* menu = ProgramMenu();
    memo->SetPopupMenu(menu);
    Form->Show();
    auto* widget = dynamic_cast<QPlainTextEdit*>(memo->Widget());
    ASSERT_NE(widget, nullptr);

    RightClick(widget->viewport(), {20, 15});
    ASSERT_EQ(Shown, (std::vector<TPopupMenu*>{menu}));
    EXPECT_EQ(menu->PopupComponent(), memo);
    const QPoint inMemo = widget->viewport()->mapTo(widget, QPoint(20, 15));
    EXPECT_EQ(menu->PopupPoint(), memo->ClientToScreen({inMemo.x(), inMemo.y()}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ContextMenuTest, ContextMenuKeysShowTheMenuOfTheFocusedControl)
{
    struct Case {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
    };
    auto* memo = Make<TMemo>(10, 10, 200, 100);
    auto* edit = Make<TEdit>(10, 120, 200, 21);
    auto* custom = Make<TRecordingControl>(10, 150, 100, 40);
    TPopupMenu* menu = ProgramMenu();
    ShowAndActivate(*Form);
    for (TWinControl* control : std::initializer_list<TWinControl*>{memo, edit, custom}) {
        control->SetPopupMenu(menu);
        control->SetFocus();
        for (const Case& key : {Case{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
                                Case{"menu key", Qt::Key_Menu, Qt::NoModifier}}) {
            Shown.clear();
            SendKey(control->Widget(), key.Key, key.Modifiers);
            ASSERT_EQ(Shown, (std::vector<TPopupMenu*>{menu})) << control->ClassName() << " " << key.Name;
            EXPECT_EQ(menu->PopupComponent(), control);
            // From the keyboard the menu shows at the control, not where the mouse happens to be.
            EXPECT_EQ(menu->PopupPoint(), control->ClientToScreen({0, 0}));
        }
        control->SetPopupMenu(nullptr);
    }
    // F10 alone and other keys ask for no menu.
    Shown.clear();
    edit->SetPopupMenu(menu);
    edit->SetFocus();
    SendKey(edit->Widget(), Qt::Key_F10);
    SendKey(edit->Widget(), Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_TRUE(Shown.empty());
}

TEST_F(ContextMenuTest, ANativeControlWithoutAMenuPassesTheRequestToItsParent)
{
    auto* list = Make<TListBox>(10, 10, 150, 100);
    TPopupMenu* menu = ProgramMenu();
    Form->SetPopupMenu(menu);
    Form->Show();
    RightClick(list->Widget(), {5, 5});
    ASSERT_EQ(Shown, (std::vector<TPopupMenu*>{menu}));
    EXPECT_EQ(menu->PopupComponent(), Form.get());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ContextMenuTest, AKeyboardRequestFromTheToolkitShowsNothingTwice)
{
    // The keys themselves ask for the menu; the toolkit's own keyboard request is not a second one.
    auto* edit = Make<TEdit>(10, 10, 150, 21);
    edit->SetPopupMenu(ProgramMenu());
    Form->Show();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                            edit->Widget()->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(edit->Widget(), &event);
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

} // namespace
