/*
 * Tests how context-menu requests reach the program's popup menus. Requests come from right clicks
 * on a control's widget or a widget inside it, or from Shift+F10 and the menu key. The fixture
 * swaps the popup-menu hook for one that records each menu it is asked to show, so no menu ever
 * opens. OnShown lets a test click an item while the recorded menu is "up". Edits and the edit
 * part of a combo box fall back to a built-in menu with the captions in EditCommands, whose items
 * are enabled by the edit's state and act on the edit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Right clicks and the context-menu keys, on the control's widget or a widget inside it, reach the
// program's menus; the toolkit's own menu never shows.
class ContextMenuTest : public ControlsOnFormTest {
protected:
    ContextMenuTest() : ControlsOnFormTest(400, 300) {}

    // Installs the recording hook after the base setup, so every menu request in a test lands in
    // Shown instead of opening. The hook that was in place is kept so TearDown can put it back.
    void SetUp() override
    {
        ControlsOnFormTest::SetUp();
        FPreviousHook = SetPopupMenuHook([this](TPopupMenu* Menu, TPoint) {
            Shown.push_back(Menu);
            if (OnShown)
                OnShown(Menu);
        });
    }
    void TearDown() override
    {
        // The previous hook goes back before the base teardown frees the form and its controls.
        SetPopupMenuHook(FPreviousHook);
        // A toolkit menu that showed after all must not linger into the next test.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ControlsOnFormTest::TearDown();
    }

    // Each call makes a new one-item menu owned by the form, so it is freed with the form and
    // needs no delete in the tests.
    TPopupMenu* ProgramMenu()
    {
        auto* menu = new TPopupMenu(Form.get());
        menu->Items()->Add(NewItem("Upravit"_cp1250, 0, false, true, nullptr, 0, "EditItem"));
        return menu;
    }

    // Sends a mouse-kind context-menu event straight to Widget, with Pos in that widget's
    // coordinates and the matching global point. The event skips the window system and arrives
    // synchronously.
    static void RightClick(QWidget* Widget, QPoint Pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, Pos, Widget->mapToGlobal(Pos));
        QCoreApplication::sendEvent(Widget, &event);
    }

    std::vector<TPopupMenu*> Shown;
    std::function<void(TPopupMenu*)> OnShown;

private:
    TPopupMenuHook FPreviousHook;
};

// Separator lines are skipped, so the result can be compared with EditCommands item for item.
std::vector<std::string> Captions(TPopupMenu* Menu)
{
    std::vector<std::string> captions;
    for (int32_t i = 0; i < Menu->Items()->Count(); ++i)
        if (!Menu->Items()->Items(i)->IsLine())
            captions.push_back(Menu->Items()->Items(i)->Caption());
    return captions;
}

// Returns the first item whose caption matches, or nullptr if there is none.
TMenuItem* ItemCaptioned(TPopupMenu* Menu, const std::string& Caption)
{
    for (int32_t i = 0; i < Menu->Items()->Count(); ++i)
        if (Menu->Items()->Items(i)->Caption() == Caption)
            return Menu->Items()->Items(i);
    return nullptr;
}

TEST_F(ContextMenuTest, RightClickInsideAMemoShowsTheProgramsMenu)
{
    auto* memo = Make<TMemo>(10, 10, 200, 100);
    memo->SetReadOnly(true);
    TPopupMenu* menu = ProgramMenu();
    memo->SetPopupMenu(menu);
    Form->Show();
    auto* widget = dynamic_cast<QPlainTextEdit*>(memo->Widget());
    ASSERT_NE(widget, nullptr);

    // The click goes to the viewport because a QPlainTextEdit is a scroll area that takes its
    // mouse events there, not on the outer widget.
    RightClick(widget->viewport(), {20, 15});
    ASSERT_EQ(Shown, (std::vector<TPopupMenu*>{menu}));
    EXPECT_EQ(menu->PopupComponent(), memo);
    // The expected point is the viewport's (20, 15) shifted by the viewport's offset inside the
    // memo widget, then converted to screen coordinates. This shows the point is reported in the
    // memo's client space, not the viewport's.
    const QPoint inMemo = widget->viewport()->mapTo(widget, QPoint(20, 15));
    EXPECT_EQ(menu->PopupPoint(), memo->ClientToScreen({inMemo.x(), inMemo.y()}));
    // No active Qt popup means the toolkit's own text-edit menu did not open beside the program's.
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
    // All three control kinds get the same two keys, and the menu is detached after each one. Only
    // the focused control then holds the menu while its keys are sent.
    for (TWinControl* control : std::initializer_list<TWinControl*>{memo, edit, custom}) {
        control->SetPopupMenu(menu);
        control->SetFocus();
        for (const Case& key : {Case{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
                                Case{"menu key", Qt::Key_Menu, Qt::NoModifier}}) {
            Shown.clear();
            SendKey(control->Widget(), key.Key, key.Modifiers);
            // Shown is cleared before each key, so exactly one entry means the key asked once.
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
    // A keyboard-kind event, the kind Qt itself sends for the menu key, sent directly to the
    // edit's widget.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                            edit->Widget()->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(edit->Widget(), &event);
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// ----- The edit's own menu -----

const std::vector<std::string> EditCommands{"Zpět"_cp1250,   "Vyjmout"_cp1250,   "Kopírovat"_cp1250,
                                            "Vložit"_cp1250, "Odstranit"_cp1250, "Vybrat vše"_cp1250};

// The edit's own menu as the hook saw it on a right click, or nullptr.
TPopupMenu* RightClickMenu(TCustomEdit* Edit, std::vector<TPopupMenu*>& Shown)
{
    // Cleared here so the result reflects only this click.
    Shown.clear();
    QWidget* widget = Edit->Widget();
    // A memo's widget is a QPlainTextEdit, whose mouse events belong to its viewport. A
    // single-line edit takes the event on its own widget.
    if (auto* memo = dynamic_cast<QPlainTextEdit*>(widget))
        widget = memo->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), widget->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(widget, &event);
    // Zero menus, or more than one, both come back as nullptr.
    return Shown.size() == 1 ? Shown[0] : nullptr;
}

TEST_F(ContextMenuTest, EditsWithoutAProgramMenuShowTheCzechEditMenu)
{
    auto* edit = Make<TEdit>(10, 10, 150, 21);
    auto* memo = Make<TMemo>(10, 40, 200, 100);
    Form->Show();
    for (TCustomEdit* control : std::initializer_list<TCustomEdit*>{edit, memo}) {
        TPopupMenu* menu = RightClickMenu(control, Shown);
        ASSERT_NE(menu, nullptr) << control->ClassName();
        EXPECT_EQ(Captions(menu), EditCommands);
        EXPECT_EQ(menu->PopupComponent(), control);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // The program's own menu wins over the edit's.
    TPopupMenu* program = ProgramMenu();
    edit->SetPopupMenu(program);
    EXPECT_EQ(RightClickMenu(edit, Shown), program);
    // And an edit whose owner answers the request itself shows nothing.
    edit->SetPopupMenu(nullptr);
    // Handled set to true stops the request before any menu is chosen, so the hook records
    // nothing.
    edit->OnContextPopup = [](TObject*, TPoint, bool& Handled) { Handled = true; };
    EXPECT_EQ(RightClickMenu(edit, Shown), nullptr);
}

TEST_F(ContextMenuTest, EditMenuCommandsAreEnabledAsTheEditAllows)
{
    struct Case {
        const char* Name;
        std::string Text;
        int32_t SelStart, SelLength;
        bool ReadOnly;
        char PasswordChar;
        std::string Clipboard;
        bool Typed;                // the user typed into it, so there is something to undo
        std::vector<bool> Enabled; // Zpět, Vyjmout, Kopírovat, Vložit, Odstranit, Vybrat vše
    };
    // Each Enabled list follows the order of EditCommands. For example, in "all selected" all five
    // characters of "Požár" are selected, so the select-all item is off. The clipboard is empty
    // there, so paste is off too. "read-only" leaves only copy and select-all on, even with an
    // undo step present.
    const std::vector<Case> cases{
        {"empty", "", 0, 0, false, '\0', "", false, {false, false, false, false, false, false}},
        {"caret only",
         "Požár"_cp1250,
         2,
         0,
         false,
         '\0',
         "x",
         false,
         {false, false, false, true, false, true}},
        {"selection", "Požár"_cp1250, 1, 3, false, '\0', "", true, {true, true, true, false, true, true}},
        {"all selected",
         "Požár"_cp1250,
         0,
         5,
         false,
         '\0',
         "",
         false,
         {false, true, true, false, true, false}},
        {"read-only", "Požár"_cp1250, 1, 3, true, '\0', "x", true, {false, false, true, false, false, true}},
        {"password", "tajné"_cp1250, 1, 3, false, '*', "", false, {false, false, false, false, true, true}},
    };
    auto* edit = Make<TEdit>(10, 10, 150, 21);
    Form->Show();
    for (const Case& c : cases) {
        // Read-only and the password character are cleared first, so the text can be set and typed
        // into. The case's own values go on only after the typing.
        edit->SetReadOnly(false);
        edit->SetPasswordChar('\0');
        edit->SetText(c.Text);
        // Emptied after SetText, so only the typing below can leave an undo step.
        edit->ClearUndo();
        if (c.Typed) {
            // A letter typed and taken back again leaves the text as it was, with steps to undo.
            edit->SetSelStart(static_cast<int32_t>(c.Text.size()));
            SendKey(edit->Widget(), Qt::Key_A, Qt::NoModifier, "a");
            SendKey(edit->Widget(), Qt::Key_Backspace);
            ASSERT_EQ(edit->Text(), c.Text);
        }
        edit->SetSelStart(c.SelStart);
        edit->SetSelLength(c.SelLength);
        edit->SetReadOnly(c.ReadOnly);
        edit->SetPasswordChar(c.PasswordChar);
        // An empty Clipboard string in a case means an empty clipboard, not a clipboard holding an
        // empty string.
        if (c.Clipboard.empty())
            Clipboard()->Clear();
        else
            Clipboard()->SetAsText(c.Clipboard);
        TPopupMenu* menu = RightClickMenu(edit, Shown);
        ASSERT_NE(menu, nullptr) << c.Name;
        for (size_t i = 0; i < EditCommands.size(); ++i)
            EXPECT_EQ(ItemCaptioned(menu, EditCommands[i])->Enabled(), c.Enabled[i]) << c.Name << " " << i;
    }
}

TEST_F(ContextMenuTest, EditMenuCommandsWorkOnTheEdit)
{
    auto* edit = Make<TEdit>(10, 10, 150, 21);
    ShowAndActivate(*Form);
    edit->SetFocus();
    std::string choice;
    // Runs while the hook records the menu, clicking the item captioned choice as if the user had
    // picked it.
    OnShown = [&](TPopupMenu* Menu) {
        if (TMenuItem* item = ItemCaptioned(Menu, choice))
            item->Click();
    };
    const auto choose = [&](const std::string& Caption) {
        choice = Caption;
        ASSERT_NE(RightClickMenu(edit, Shown), nullptr);
    };

    // In CP1250 each character here is one byte. The first 7 characters, "Hasicí " with its
    // trailing space, are selected, and the whole text is 15 long.
    edit->SetText("Hasicí přístroj"_cp1250);
    edit->ClearUndo();
    edit->SetSelStart(0);
    edit->SetSelLength(7);
    choose("Kopírovat"_cp1250);
    EXPECT_EQ(Clipboard()->AsText(), "Hasicí"_cp1250 + std::string(" "));
    // Cut removes those 7 characters and leaves the 8-character "přístroj".
    choose("Vyjmout"_cp1250);
    EXPECT_EQ(edit->Text(), "přístroj"_cp1250);
    choose("Zpět"_cp1250);
    EXPECT_EQ(edit->Text(), "Hasicí přístroj"_cp1250);
    choose("Vybrat vše"_cp1250);
    EXPECT_EQ(edit->SelLength(), 15);
    // With all 15 characters selected, this item deletes them all.
    choose("Odstranit"_cp1250);
    EXPECT_EQ(edit->Text(), "");
    // Paste puts back the 7 characters copied earlier.
    choose("Vložit"_cp1250);
    EXPECT_EQ(edit->Text(), "Hasicí "_cp1250);
}

} // namespace

namespace {

// Same command trace as the edit test, but the right click goes to the combo box's inner
// QLineEdit. The menu's popup component must still be the combo itself.
TEST_F(ContextMenuTest, TheEditPartOfAComboBoxShowsTheCzechEditMenuAndItsCommandsWork)
{
    auto* combo = Make<TComboBox>(10, 10, 150, 21);
    ShowAndActivate(*Form);
    combo->SetFocus();
    auto* widget = dynamic_cast<QComboBox*>(combo->Widget());
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->lineEdit(), nullptr);
    std::string choice;
    OnShown = [&](TPopupMenu* Menu) {
        if (TMenuItem* item = ItemCaptioned(Menu, choice))
            item->Click();
    };
    const auto choose = [&](const std::string& Caption) {
        choice = Caption;
        Shown.clear();
        RightClick(widget->lineEdit(), {3, 3});
        ASSERT_EQ(Shown.size(), 1u) << Caption;
        EXPECT_EQ(Captions(Shown[0]), EditCommands);
        EXPECT_EQ(Shown[0]->PopupComponent(), combo);
    };

    // There is no undo step here. After the cut, select-all covers the 8 remaining characters, and
    // paste replaces them with the copied "Hasicí ".
    combo->SetText("Hasicí přístroj"_cp1250);
    combo->SetSelStart(0);
    combo->SetSelLength(7);
    choose("Kopírovat"_cp1250);
    EXPECT_EQ(Clipboard()->AsText(), "Hasicí"_cp1250 + std::string(" "));
    choose("Vyjmout"_cp1250);
    EXPECT_EQ(combo->Text(), "přístroj"_cp1250);
    choose("Vybrat vše"_cp1250);
    EXPECT_EQ(combo->SelLength(), 8);
    choose("Vložit"_cp1250);
    EXPECT_EQ(combo->Text(), "Hasicí "_cp1250);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ContextMenuTest, ADropDownListHasNoEditMenuAndAsksItsParent)
{
    auto* combo = Make<TComboBox>(10, 10, 150, 21);
    // A drop-down-list combo has no edit part. The right click on its widget therefore goes to the
    // form's menu rather than the edit menu.
    combo->SetStyle(csDropDownList);
    TPopupMenu* menu = ProgramMenu();
    Form->SetPopupMenu(menu);
    Form->Show();
    RightClick(combo->Widget(), {3, 3});
    EXPECT_EQ(Shown, (std::vector<TPopupMenu*>{menu}));
}

} // namespace
