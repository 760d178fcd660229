// The program as it starts and runs - its start-up, its forms and its message loop - with the main menu
// walked from the keyboard through a real X server (keys typed with xdotool), and what the menu bar
// paints checked as a person would see it. ctest runs these under Xvfb
// (tests/platform/ui/run_on_x_server.sh); in the offscreen runs they skip.

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AboutBox.h"
#include "app/MainForm.h"
#include "app/RSVForm.h"
#include "app/Startup.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/platform/ui/XServerSteps.h"

namespace {

using Entries = std::vector<std::string>;

// Keys a person types (as xdotool names them; empty for none) and what the program shows afterwards.
struct TKeyStep {
    std::string Keys;
    std::string Shows;
    std::function<bool()> Done;
};

// Runs the program's own message loop while the steps are typed one after another. Returns what did
// not show and what Seen tells was there instead, empty when every step showed.
std::string TypeInProgramLoop(const std::vector<TKeyStep>& Steps, const std::function<std::string()>& Seen)
{
    std::vector<TPersonStep> steps;
    for (const TKeyStep& step : Steps)
        steps.push_back({step.Keys.empty() ? TPersonAction() : XKeys(step.Keys), step.Shows, step.Done});
    std::string failure;
    TPersonAtXServer person(std::move(steps), Seen, [&](const std::string& Failure) {
        failure = Failure;
        Application->Terminate();
    });
    person.Start();
    Application->Run();
    return failure;
}

class ProgramOnXServer : public DataFolderTest {
protected:
    void SetUp() override
    {
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        DataFolderTest::SetUp();
        FTestBoxes = SetMessageBoxHook(nullptr);
        SetMessageBoxHook(FTestBoxes);
        ASSERT_TRUE(StartApplication());
        Bar = MainForm->MainMenu1->MenuBar();
    }
    void TearDown() override
    {
        if (!MainForm)
            return;
        for (TMenuItem* menu : {MainForm->Soubor1, MainForm->Nastroje1, MainForm->Napoveda1})
            menu->SubMenu()->hide();
        delete MainForm;
        delete AboutBox;
        AboutBox = nullptr;
        delete RSVForm;
        RSVForm = nullptr;
        SetMessageBoxHook(FTestBoxes);
        DataFolderTest::TearDown();
    }

    // The bar's entries painted highlighted, and no menu open.
    std::function<bool()> Highlighted(Entries Expected)
    {
        return [this, Expected] { return !AnyMenuOpen() && HighlightedMenuBarEntries(*Bar) == Expected; };
    }
    // The menu open, its entry in the bar highlighted.
    std::function<bool()> Open(TMenuItem* Menu)
    {
        return [this, Menu] {
            return Menu->SubMenu()->isVisible() && Bar->activeAction() == Menu->Action() &&
                   HighlightedMenuBarEntries(*Bar) == Entries{Bar->activeAction()->text().toStdString()};
        };
    }
    // What the menu shows, for a failure's message.
    std::string Seen() const
    {
        std::string seen = "highlighted {";
        for (const std::string& entry : HighlightedMenuBarEntries(*Bar))
            seen += " \"" + entry + "\"";
        seen += " }, open {";
        for (TMenuItem* menu : {MainForm->Soubor1, MainForm->Nastroje1, MainForm->Napoveda1})
            if (menu->SubMenu()->isVisible())
                seen += " \"" + menu->Action()->text().toStdString() + "\"";
        return seen + " }";
    }
    bool AnyMenuOpen() const
    {
        for (TMenuItem* menu : {MainForm->Soubor1, MainForm->Nastroje1, MainForm->Napoveda1})
            if (menu->SubMenu()->isVisible())
                return true;
        return false;
    }

    QMenuBar* Bar = nullptr;

private:
    TMessageBoxHook FTestBoxes;
};

TEST_F(ProgramOnXServer, F10AltAndAltWithALetterWalkTheMainMenu)
{
    TMenuItem* file = MainForm->Soubor1;
    TMenuItem* tools = MainForm->Nastroje1;
    const std::vector<TKeyStep> steps{
        {"", "the main window active", [] { return MainForm->Active(); }},
        {"F10", "\"Soubor\" highlighted", Highlighted({"Soubor"})},
        {"Down", "\"Soubor\" open", Open(file)},
        {"Escape", "\"Soubor\" closed and still highlighted", Highlighted({"Soubor"})},
        {"Right", "\"Nástroje\" highlighted", Highlighted({"Nástroje"})},
        {"Return", "\"Nástroje\" open", Open(tools)},
        {"Escape", "\"Nástroje\" closed and still highlighted", Highlighted({"Nástroje"})},
        {"Escape", "the bar left", Highlighted({})},
        {"F10", "\"Soubor\" highlighted", Highlighted({"Soubor"})},
        {"F10", "the bar left", Highlighted({})},
        {"alt", "\"Soubor\" highlighted", Highlighted({"Soubor"})},
        {"Escape", "the bar left", Highlighted({})},
        {"alt+s", "\"Soubor\" open", Open(file)},
        {"Escape", "\"Soubor\" closed and still highlighted", Highlighted({"Soubor"})},
        {"Escape", "the bar left", Highlighted({})},
        // "Nástroje" and "Nápověda" both begin with N: the first is selected, N again goes on.
        {"alt+n", "\"Nástroje\" highlighted", Highlighted({"Nástroje"})},
        {"n", "\"Nápověda\" highlighted", Highlighted({"Nápověda"})},
        {"Down", "\"Nápověda\" open", Open(MainForm->Napoveda1)},
        {"F10", "the bar left", Highlighted({})},
    };
    EXPECT_EQ(TypeInProgramLoop(steps, [this] { return Seen(); }), "");
}

} // namespace
