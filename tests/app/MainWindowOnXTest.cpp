// The main window's menu from the keyboard on a real X server, with keys sent through it (xdotool).
// ctest runs these under Xvfb (tests/platform/ui/run_on_x_server.sh); in the offscreen runs they skip.

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AboutBox.h"
#include "app/RSVForm.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Menus.h"
#include "tests/app/MainFormFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class MainWindowOnXServer : public MainFormFixture {
protected:
    void SetUp() override
    {
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        MainFormFixture::SetUp();
    }
    // As the program's start shows it, after its other forms are made.
    void ShowForm() override
    {
        Others.push_back(std::make_unique<TRSVForm>(nullptr));
        Others.push_back(std::make_unique<TAboutBox>(nullptr));
        Form->SetVisible(true);
    }
    std::vector<std::unique_ptr<TForm>> Others;

    static void XKeys(const std::string& Keys)
    {
        ASSERT_EQ(std::system(("xdotool key --delay 30 " + Keys).c_str()), 0) << Keys;
    }
    std::string BarEntry() const
    {
        auto* menu = dynamic_cast<TMainMenu*>(Form->Menu());
        QMenuBar* bar = menu ? menu->MenuBar() : nullptr;
        return bar && bar->activeAction() ? bar->activeAction()->text().toStdString() : "";
    }
};

// F10 pressed and released through the X server selects the main menu, and it stays selected.
TEST_F(MainWindowOnXServer, F10SelectsTheMainMenu)
{
    ASSERT_TRUE(ProcessUntil([&] { return Form->Active(); }, 3000));
    // Pressed and released as a person does, the program handling each as it comes.
    ASSERT_EQ(std::system("xdotool keydown F10"), 0);
    EXPECT_TRUE(ProcessUntil([&] { return BarEntry() == "Soubor"; }, 3000)) << "F10 selected no menu";
    ProcessUntil([] { return false; }, 200);
    ASSERT_EQ(std::system("xdotool keyup F10"), 0);
    ProcessUntil([] { return false; }, 500);
    EXPECT_EQ(BarEntry(), "Soubor") << "the bar did not stay selected";
}

// The main menu's captions carry no "&" marks: Alt and a first letter opens the menu of that letter.
TEST_F(MainWindowOnXServer, AltAndAFirstLetterOpensItsMenu)
{
    ASSERT_TRUE(ProcessUntil([&] { return Form->Active(); }, 3000));
    XKeys("alt+s");
    EXPECT_TRUE(ProcessUntil(
        [&] {
            auto* menu = dynamic_cast<TMainMenu*>(Form->Menu());
            QAction* open = menu ? menu->MenuBar()->activeAction() : nullptr;
            return open && open->menu() && open->menu()->isVisible() && BarEntry() == "Soubor";
        },
        3000))
        << "Alt+S opened nothing";
    XKeys("Escape");
}

// With no database open the commands that need one are disabled and look it: the tree's buttons (a
// click on one asks nothing) and "Uložit databázi", "Uzavřít databázi" in the open "Soubor" menu.
TEST_F(MainWindowOnXServer, WithoutADatabaseItsCommandsAreDisabled)
{
    ASSERT_TRUE(ProcessUntil([&] { return Form->Active(); }, 3000));
    ASSERT_TRUE(ClickOnXServer(*Form->InsertProvoz));
    ProcessUntil([] { return false; }, 300);
    EXPECT_TRUE(Answers->Messages.empty());
    EXPECT_TRUE(Answers->Prompts.empty());
    for (TControl* button : std::initializer_list<TControl*>{Form->InsertProvoz, Form->AddPU, Form->EditItem,
                                                             Form->DeleteItem, Form->adrButton})
        EXPECT_FALSE(button->Enabled()) << button->Name();
    XKeys("alt+s");
    ASSERT_TRUE(ProcessUntil([&] { return Form->Soubor1->SubMenu()->isVisible(); }, 3000));
    ProcessUntil([] { return false; }, 300);
    for (TMenuItem* item : {Form->Ulozitdatabzi, Form->Uzavt1})
        EXPECT_FALSE(item->Action()->isEnabled()) << item->Name();
    EXPECT_TRUE(Form->Load1->Action()->isEnabled());
    // The screen where the window stands, so that the open menu shows too.
    QGuiApplication::primaryScreen()
        ->grabWindow(0)
        .copy(Form->TopLevelWidget()->frameGeometry())
        .save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/main-window-no-database.png"));
    XKeys("Escape Escape");
}

} // namespace
