/*
 * Checks that WinHelp and the application's help calls, running through the handler
 * InstallHelpStandIn installs, answer every command that would open help with one OK message box
 * and return false, while setup and quit commands return true and show nothing. The fixture
 * records each box through the message box hook and answers it at once. It sets the title so the
 * box caption is known. TearDown restores the help handler, hook, title and help file that SetUp
 * saved.
 */
#include "platform/ui/Help.h"

#include "platform/base/Cp1250Literal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One recorded box, with the text, caption and style flags exactly as they reached the hook.
struct TShownBox {
    std::string Text;
    std::string Caption;
    uint32_t Flags;
};

// Answers every message box at once and remembers what it showed; puts the application's hooks
// and help settings back afterwards.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Title and help file are saved before any test changes them, so TearDown can put both
        // back.
        FOldTitle = Application->Title();
        FOldHelpFile = Application->HelpFile();
        // The hook returns IDOK without showing anything, so no test blocks on a box; the previous
        // hook is kept for TearDown.
        FOldHook =
            SetMessageBoxHook([this](const std::string& text, const std::string& caption, uint32_t flags) {
                FShown.push_back({text, caption, flags});
                return IDOK;
            });
        FOldHandler = InstallHelpStandIn();
        // The caption "QVX" that the tests expect comes from this title.
        Application->SetTitle("QVX");
    }
    void TearDown() override
    {
        SetHelpHandler(FOldHandler);
        SetMessageBoxHook(FOldHook);
        Application->SetTitle(FOldTitle);
        Application->SetHelpFile(FOldHelpFile);
    }

    std::vector<TShownBox> FShown;
    TMessageBoxHook FOldHook;
    THelpHandler FOldHandler;
    std::string FOldTitle;
    std::string FOldHelpFile;
};

} // namespace

TEST_F(HelpTest, CommandsThatWouldShowHelpSayItCannotBeShown)
{
    const std::string keyword = "Požární úsek"_cp1250;
    struct Case {
        uint16_t command;
        intptr_t data;
    };
    // Each case is a command that would open the viewer; HELP_KEY passes the address of its
    // keyword string as the data, as WinHelp does.
    for (const Case c :
         {Case{HELP_FINDER, 0}, Case{HELP_CONTEXT, 1234}, Case{HELP_CONTENTS, 0}, Case{HELP_CONTEXTPOPUP, 7},
          Case{HELP_KEY, reinterpret_cast<intptr_t>(keyword.c_str())}, Case{HELP_HELPONHELP, 0},
          Case{HELP_PARTIALKEY, 0}}) {
        // Cleared for each case, so the size check counts only this command's box.
        FShown.clear();
        EXPECT_FALSE(WinHelp("/opt/qvx/QVX.HLP", c.command, c.data)) << c.command;
        ASSERT_EQ(FShown.size(), 1u) << c.command;
        EXPECT_EQ(FShown[0].Text, "Nápovědu nelze na tomto systému zobrazit."_cp1250);
        EXPECT_EQ(FShown[0].Caption, "QVX");
        // Only the button-type bits are compared, so icon or modality flags may also be set.
        EXPECT_EQ(FShown[0].Flags & MB_TYPEMASK, MB_OK);
    }
}

TEST_F(HelpTest, SetupAndQuitCommandsShowNothing)
{
    for (const uint16_t command : {HELP_QUIT, HELP_SETCONTENTS, HELP_SETWINPOS, HELP_SETPOPUP_POS})
        EXPECT_TRUE(WinHelp("QVX.HLP", command, 0)) << command;
    EXPECT_TRUE(FShown.empty());
}

TEST_F(HelpTest, TheApplicationsHelpCallsReachTheStandIn)
{
    Application->SetHelpFile("QVX.HLP");
    // Each of the three calls yields exactly one box with the SHelpNotAvailable text.
    EXPECT_FALSE(HelpContents());
    EXPECT_FALSE(Application->HelpContext(42));
    EXPECT_FALSE(Application->HelpCommand(HELP_FINDER, 0));
    ASSERT_EQ(FShown.size(), 3u);
    for (const TShownBox& box : FShown)
        EXPECT_EQ(box.Text, SHelpNotAvailable);
    // Quitting the viewer when the program ends is quiet.
    EXPECT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
    EXPECT_EQ(FShown.size(), 3u);
}
