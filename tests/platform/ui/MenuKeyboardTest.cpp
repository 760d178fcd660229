// The main menu from the keyboard: F10 or a lone Alt selects the bar, the arrows, Enter and Escape
// walk it, and letters choose entries by their "&" mark or else by their first letter.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/MenuKeyboard.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

TEST(MenuLetters, AcceleratorFirstElseFirstLettersInTurn)
{
    const std::vector<QString> bar{"Soubor", "Nástroje", "",         "Nápověda",
                                   "Úpravy", "&&Co",     "O&tevřít", "Tisk"};
    struct Case {
        const char* letter;
        int current;
        int index;
        bool choose;
        bool accelerator;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"s", -1, 0, true, false},
             {"S", 3, 0, true, false},
             {"n", -1, 1, false, false}, // two start with N: highlighted in turn
             {"n", 1, 3, false, false},
             {"N", 3, 1, false, false}, // round the end
             {"ú", -1, 4, true, false},
             {"t", -1, 6, true, true}, // the mark wins over "Tisk"
             {"&", -1, 5, true, false},
             {"c", -1, -1, false, false}, // "&&Co" shows "&Co"
             {"x", 0, -1, false, false},
         }) {
        const TMenuLetterTarget target = FindMenuLetterTarget(bar, c.current, QString::fromUtf8(c.letter)[0]);
        EXPECT_EQ(target.Index, c.index) << c.letter << " after " << c.current;
        EXPECT_EQ(target.Choose, c.choose) << c.letter << " after " << c.current;
        EXPECT_EQ(target.Accelerator, c.accelerator) << c.letter << " after " << c.current;
    }
    // An entry that cannot be chosen (empty caption) is passed over.
    EXPECT_EQ(FindMenuLetterTarget({"", "Konec"}, -1, QChar('k')).Index, 1);
}

// "Soubor" (Nová, Správce, -, Uložit, Uzavřít, disabled Undo), "Nástroje" (Látky) and "Nápověda"
// (O programu), captions without marks, on a form with a focused control.
class MenuKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(50, 60, 300, 200);
        Menu = new TMainMenu(Form.get());
        File = Item("Soubor");
        TMenuItem* disabled = Item("Uvolnit");
        disabled->SetEnabled(false);
        File->Add({Item("Nová"_cp1250), Item("Správce"_cp1250), NewLine(), Item("Uložit"_cp1250),
                   Item("Uzavřít"_cp1250), disabled});
        Tools = Item("Nástroje"_cp1250);
        Tools->Add(Item("Látky"_cp1250));
        Help = Item("Nápověda"_cp1250);
        Help->Add(Item("O programu"));
        Menu->Items()->Add({File, Tools, Help});
        Form->SetMenu(Menu);
        Pad = new TRecordingControl(Form.get());
        Pad->SetParent(Form.get());
        Pad->SetBounds(5, 5, 100, 21);
        Pad->SetTabStop(true);
        ShowAndActivate(*Form);
        Pad->SetFocus();
        ProcessUntil([&] { return Pad->Focused(); });
        Bar = Menu->MenuBar();
    }
    void TearDown() override
    {
        for (TMenuItem* item : {File, Tools, Help})
            item->SubMenu()->hide();
        Form.reset();
    }

    TMenuItem* Item(const std::string& Caption) { return RecordingMenuItem(Form.get(), Caption, Chosen); }

    // The highlighted entry of the bar, and of the open menu ("" for none).
    std::string BarEntry() const
    {
        return Bar->activeAction() ? Bar->activeAction()->text().toStdString() : "";
    }
    std::string MenuEntry() const
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->activeAction() ? menu->activeAction()->text().toStdString() : "";
    }
    bool MenuOpen(TMenuItem* Item) const { return Item->SubMenu()->isVisible(); }
    // The commands chosen, once the menu has closed.
    std::vector<std::string> ChosenAfterwards()
    {
        Application->ProcessMessages();
        return Chosen;
    }

    std::unique_ptr<TForm> Form;
    TMainMenu* Menu = nullptr;
    TMenuItem* File = nullptr;
    TMenuItem* Tools = nullptr;
    TMenuItem* Help = nullptr;
    TRecordingControl* Pad = nullptr;
    QMenuBar* Bar = nullptr;
    std::vector<std::string> Chosen;
};

TEST_F(MenuKeyboardTest, F10SelectsTheBarAndTheArrowsWalkItUntilEscapeGivesTheFocusBack)
{
    PressKey(Qt::Key_F10);
    EXPECT_EQ(BarEntry(), "Soubor");
    EXPECT_FALSE(MenuOpen(File));
    PressKey(Qt::Key_Right);
    EXPECT_EQ(BarEntry(), "Nástroje");
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Left);
    EXPECT_EQ(BarEntry(), "Nápověda"); // round the end
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Down);
    ASSERT_TRUE(MenuOpen(File));
    EXPECT_EQ(MenuEntry(), "Nová");
    PressKey(Qt::Key_Down);
    EXPECT_EQ(MenuEntry(), "Správce");
    PressKey(Qt::Key_Up);
    PressKey(Qt::Key_Up);
    EXPECT_EQ(MenuEntry(), "Uzavřít"); // round the top, past the disabled item
    // Right in a menu goes on to the next menu of the bar.
    PressKey(Qt::Key_Right);
    EXPECT_TRUE(ProcessUntil([&] { return MenuOpen(Tools); }));
    EXPECT_FALSE(MenuOpen(File));
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(MenuOpen(Tools));
    EXPECT_EQ(BarEntry(), "Nástroje");
    EXPECT_FALSE(Pad->Focused());
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(BarEntry(), "");
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));
    EXPECT_TRUE(ChosenAfterwards().empty());
    // No key of the walk reached the control.
    EXPECT_FALSE(Pad->Received(WM_KEYDOWN));

    // F10 again leaves the bar as well, and from an open menu.
    PressKey(Qt::Key_F10);
    EXPECT_EQ(BarEntry(), "Soubor");
    PressKey(Qt::Key_F10);
    EXPECT_EQ(BarEntry(), "");
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));
    PressKey(Qt::Key_F10);
    PressKey(Qt::Key_Down);
    ASSERT_TRUE(MenuOpen(File));
    PressKey(Qt::Key_F10);
    EXPECT_FALSE(MenuOpen(File));
    EXPECT_EQ(BarEntry(), "");
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));
}

// The entry the keyboard selects is painted highlighted, with no menu open, until the bar is left.
TEST_F(MenuKeyboardTest, TheEntrySelectedFromTheKeyboardIsShownHighlighted)
{
    using Entries = std::vector<std::string>;
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        Entries highlighted;
    };
    EXPECT_EQ(HighlightedMenuBarEntries(*Bar), Entries{});
    const std::vector<Step> steps{
        {Qt::Key_F10, Qt::NoModifier, "", {"Soubor"}},
        {Qt::Key_Right, Qt::NoModifier, "", {"Nástroje"}},
        {Qt::Key_Escape, Qt::NoModifier, "", {}},
        {Qt::Key_Alt, Qt::AltModifier, "", {"Soubor"}},
        {Qt::Key_Left, Qt::NoModifier, "", {"Nápověda"}},
        {Qt::Key_F10, Qt::NoModifier, "", {}},
        // Of two menus of the letter, the first is selected, not opened.
        {Qt::Key_N, Qt::AltModifier, "n", {"Nástroje"}},
        {Qt::Key_N, Qt::NoModifier, "n", {"Nápověda"}},
        {Qt::Key_Escape, Qt::NoModifier, "", {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        PressKey(steps[i].key, steps[i].modifiers, steps[i].text);
        EXPECT_FALSE(MenuOpen(File) || MenuOpen(Tools) || MenuOpen(Help)) << "step " << i;
        EXPECT_EQ(HighlightedMenuBarEntries(*Bar), steps[i].highlighted) << "step " << i;
    }
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));
}

TEST_F(MenuKeyboardTest, ALoneAltSelectsTheBarAndEnterChoosesTheHighlightedCommand)
{
    PressKey(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(BarEntry(), "Soubor");
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(MenuOpen(File));
    EXPECT_EQ(MenuEntry(), "Nová");
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(MenuOpen(File));
    EXPECT_EQ(ChosenAfterwards(), (std::vector<std::string>{"Správce"_cp1250}));
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));

    // Alt held with another key is no lone press.
    PressKey(Qt::Key_X, Qt::AltModifier, "x");
    EXPECT_EQ(BarEntry(), "");
}

TEST_F(MenuKeyboardTest, LettersHighlightMenusInTurnAndChooseTheOnlyItemOfTheirLetter)
{
    PressKey(Qt::Key_F10);
    PressKey(Qt::Key_N, Qt::NoModifier, "n");
    EXPECT_EQ(BarEntry(), "Nástroje");
    EXPECT_FALSE(MenuOpen(Tools));
    PressKey(Qt::Key_N, Qt::NoModifier, "n");
    EXPECT_EQ(BarEntry(), "Nápověda");
    // The only menu of its letter opens at its first item.
    PressKey(Qt::Key_S, Qt::NoModifier, "s");
    ASSERT_TRUE(MenuOpen(File));
    EXPECT_EQ(MenuEntry(), "Nová");
    // Two items start with U (the disabled one does not count): highlighted in turn.
    PressKey(Qt::Key_U, Qt::NoModifier, "u");
    EXPECT_EQ(MenuEntry(), "Uložit");
    PressKey(Qt::Key_U, Qt::NoModifier, "u");
    EXPECT_EQ(MenuEntry(), "Uzavřít");
    EXPECT_TRUE(MenuOpen(File));
    EXPECT_TRUE(ChosenAfterwards().empty());
    // A letter without an item changes nothing; the only item of its letter is chosen.
    PressKey(Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_TRUE(MenuOpen(File));
    PressKey(Qt::Key_S, Qt::NoModifier, "s");
    EXPECT_FALSE(MenuOpen(File));
    EXPECT_EQ(ChosenAfterwards(), (std::vector<std::string>{"Správce"_cp1250}));
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));
}

// Alt and a letter from the window: the only menu of its letter opens; of several, the first is
// highlighted; a letter of no menu selects nothing.
TEST_F(MenuKeyboardTest, AltAndAFirstLetterChoosesFromTheWindow)
{
    PressKey(Qt::Key_S, Qt::AltModifier, "s");
    ASSERT_TRUE(MenuOpen(File));
    EXPECT_EQ(MenuEntry(), "Nová");
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_Escape);
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));
    PressKey(Qt::Key_N, Qt::AltModifier, "n");
    EXPECT_EQ(BarEntry(), "Nástroje");
    EXPECT_FALSE(MenuOpen(Tools));
    PressKey(Qt::Key_Escape);
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));
    PressKey(Qt::Key_Q, Qt::AltModifier, "q");
    EXPECT_EQ(BarEntry(), "");
    EXPECT_TRUE(ChosenAfterwards().empty());
}

TEST_F(MenuKeyboardTest, AnAcceleratorMarkWinsOverFirstLetters)
{
    TMenuItem* marked = Item("Uk&ončit"_cp1250);
    File->Add(marked);
    PressKey(Qt::Key_F10);
    PressKey(Qt::Key_S, Qt::NoModifier, "s");
    ASSERT_TRUE(MenuOpen(File));
    PressKey(Qt::Key_O, Qt::NoModifier, "o");
    EXPECT_FALSE(MenuOpen(File));
    EXPECT_EQ(ChosenAfterwards(), (std::vector<std::string>{"Uk&ončit"_cp1250}));
}

// The menu was activated when it showed; its late activation must not pull the keyboard away from
// the window its command opened.
TEST_F(MenuKeyboardTest, AModalWindowOpenedByAChosenCommandKeepsTheKeyboard)
{
    TForm dialog(nullptr);
    dialog.SetBounds(80, 80, 200, 100);
    bool dialogWasActive = false;
    bool closed = false;
    TMenuItem* open = Item("Otevřít"_cp1250);
    open->OnClick = [&](TObject*) {
        QTimer::singleShot(0, [&] {
            dialogWasActive = ProcessUntil([&] { return dialog.Active() && !Form->Active(); }, 2000);
            dialog.SetModalResult(mrOk);
        });
        dialog.ShowModal();
        closed = true;
    };
    File->Add(open);
    PressKey(Qt::Key_F10);
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_O, Qt::NoModifier, "o");
    EXPECT_TRUE(ProcessUntil([&] { return closed; }));
    EXPECT_TRUE(dialogWasActive);
    EXPECT_TRUE(ProcessUntil([&] { return Pad->Focused(); }));
}

TEST_F(MenuKeyboardTest, APopupMenuTakesFirstLettersToo)
{
    TPopupMenu popup(nullptr);
    std::vector<std::string> chosen;
    for (const char* caption : {"Upravit", "Zamknout", "-", "Smazat"}) {
        auto* item = new TMenuItem(&popup);
        item->SetCaption(caption);
        item->OnClick = [&chosen, caption](TObject*) { chosen.push_back(caption); };
        popup.Items()->Add(item);
    }
    popup.Popup(100, 100);
    ASSERT_TRUE(ProcessUntil([&] { return popup.PopupWidget()->isVisible(); }));
    PressKey(Qt::Key_Z, Qt::NoModifier, "z");
    EXPECT_FALSE(popup.PopupWidget()->isVisible());
    Application->ProcessMessages();
    EXPECT_EQ(chosen, (std::vector<std::string>{"Zamknout"}));
}

} // namespace
