// The main menu from the keyboard on a real X server: the keys come through the X server (typed with
// xdotool), as a person's do, with the window system's own modifier state and focus. ctest runs these
// under Xvfb (run_on_x_server.sh); in the offscreen runs they skip.

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using Entries = std::vector<std::string>;

// Fixture for typing through the X server: it builds a form whose main menu has "&Soubor" (marked
// S, with Nová, Uložit, Konec) and "Nástroje" (no mark, with Látky and Tisk), plus an edit that
// holds the focus. SetUp skips the test when there is no X server to type on.
class MenuKeyboardOnXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip comes before anything is built, so Form stays null and TearDown's guard skips
        // the menu cleanup.
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(50, 60, 360, 200);
        Menu = new TMainMenu(Form.get());
        File = Item("&Soubor");
        File->Add({Item("Nová"_cp1250), Item("Uložit"_cp1250), Item("Konec")});
        Tools = Item("Nástroje"_cp1250);
        Tools->Add({Item("Látky"_cp1250), Item("Tisk")});
        Menu->Items()->Add({File, Tools});
        Form->SetMenu(Menu);
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 150, 22);
        ShowAndActivate(*Form);
        // Keys typed through the X server go to whichever window the server has focused, so the
        // form must be active and the edit focused before any test types.
        ASSERT_TRUE(ProcessUntil([&] { return Form->Active(); }));
        Edit->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return Edit->Focused(); }));
        Bar = Menu->MenuBar();
    }
    void TearDown() override
    {
        // File and Tools exist only when SetUp got past the skip, which the Form check stands for.
        // Any menu a test left open is hidden before the form and its items are freed.
        if (Form)
            for (TMenuItem* item : {File, Tools})
                item->SubMenu()->hide();
        Form.reset();
    }

    // Items are owned by the form, and each records its caption into Chosen when its command runs.
    TMenuItem* Item(const std::string& Caption) { return RecordingMenuItem(Form.get(), Caption, Chosen); }

    // Keys as xdotool names them ("F10", "alt", "alt+s"), pressed and released through the X server.
    static void XKeys(const std::string& Keys) { ASSERT_TRUE(TypeOnXServer(Keys)) << Keys; }
    // The returned text keeps the "&" mark, which is why the tests compare against "&Soubor".
    std::string BarEntry() const
    {
        return Bar->activeAction() ? Bar->activeAction()->text().toStdString() : "";
    }
    bool MenuOpen(TMenuItem* Item) const { return Item->SubMenu()->isVisible(); }
    std::string MenuEntry() const
    {
        // Empty when no pop-up is open, or when the open one has no highlighted entry.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->activeAction() ? menu->activeAction()->text().toStdString() : "";
    }

    std::unique_ptr<TForm> Form;
    TMainMenu* Menu = nullptr;
    TMenuItem* File = nullptr;
    TMenuItem* Tools = nullptr;
    TEdit* Edit = nullptr;
    QMenuBar* Bar = nullptr;
    std::vector<std::string> Chosen;
};

TEST_F(MenuKeyboardOnXServer, F10SelectsTheBarAndLeavesIt)
{
    XKeys("F10");
    // Keys arrive asynchronously through the X server, so every check polls for up to 3000 ms
    // instead of testing once.
    EXPECT_TRUE(ProcessUntil([&] { return BarEntry() == "&Soubor"; }, 3000)) << "F10 selected no menu";
    EXPECT_TRUE(ProcessUntil([&] { return HighlightedMenuBarEntries(*Bar) == Entries{"&Soubor"}; }, 3000))
        << "the selected menu is not shown";
    XKeys("Down");
    EXPECT_TRUE(ProcessUntil([&] { return MenuOpen(File); }, 3000));
    XKeys("F10");
    // A second F10 from an open menu closes it, leaves the bar, and gives the keyboard back to the
    // edit.
    EXPECT_TRUE(ProcessUntil([&] { return !MenuOpen(File) && BarEntry().empty() && Edit->Focused(); }, 3000));
}

// Without a focused control the keys come to the window itself.
TEST_F(MenuKeyboardOnXServer, F10SelectsTheBarWithNoControlFocused)
{
    // A disabled edit cannot keep the focus, so no widget of the application has it.
    Edit->SetEnabled(false);
    ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == nullptr; }, 3000));
    XKeys("F10");
    EXPECT_TRUE(ProcessUntil([&] { return BarEntry() == "&Soubor"; }, 3000)) << "F10 selected no menu";
}

TEST_F(MenuKeyboardOnXServer, ALoneAltSelectsTheBarAndEscapeGivesTheKeyboardBack)
{
    XKeys("alt");
    EXPECT_TRUE(ProcessUntil([&] { return BarEntry() == "&Soubor"; }, 3000)) << "Alt selected no menu";
    EXPECT_TRUE(ProcessUntil([&] { return HighlightedMenuBarEntries(*Bar) == Entries{"&Soubor"}; }, 3000))
        << "the selected menu is not shown";
    XKeys("Escape");
    EXPECT_TRUE(ProcessUntil([&] { return BarEntry().empty() && Edit->Focused(); }, 3000));
    // Once the bar is left, no entry may still be painted highlighted.
    EXPECT_EQ(HighlightedMenuBarEntries(*Bar), Entries{});
}

TEST_F(MenuKeyboardOnXServer, AltAndALetterOpensItsMenuByMarkOrFirstLetter)
{
    // The S comes from the "&" mark of "&Soubor".
    XKeys("alt+s");
    ASSERT_TRUE(ProcessUntil([&] { return MenuOpen(File); }, 3000)) << "Alt+S opened nothing";
    XKeys("Escape");
    EXPECT_TRUE(ProcessUntil([&] { return !MenuOpen(File); }, 3000));
    // The first Escape only closes the menu and keeps the bar selected. The second leaves the bar.
    XKeys("Escape");
    EXPECT_TRUE(ProcessUntil([&] { return !MenuOpen(File) && Edit->Focused(); }, 3000));
    // "Nástroje" has no mark: its first letter.
    XKeys("alt+n");
    ASSERT_TRUE(ProcessUntil([&] { return MenuOpen(Tools); }, 3000)) << "Alt+N opened nothing";
    // "Tisk" is the only item starting with T, so the letter chooses it and closes the menu.
    XKeys("t");
    EXPECT_TRUE(ProcessUntil([&] { return !MenuOpen(Tools); }, 3000));
    // Commands run after the menu closes, so pending messages are processed before Chosen is read.
    Application->ProcessMessages();
    EXPECT_EQ(Chosen, std::vector<std::string>{"Tisk"});
}

} // namespace
