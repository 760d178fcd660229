#include "tests/app/MainFormFixture.h"

#include "platform/base/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Help.h"
#include "platform/ui/Menus.h"

namespace {

class MainFormHelpTest : public MainFormFixture {};

// "Témata" asks the help stand-in for the contents of the program's help file, and the stand-in
// says in a message box that help cannot be shown here.
TEST_F(MainFormHelpTest, TheTopicsCommandOpensTheHelpStandIn)
{
    const THelpHandler oldHandler = InstallHelpStandIn();
    std::vector<std::string> shown;
    const TMessageBoxHook oldHook =
        SetMessageBoxHook([&](const std::string& Text, const std::string&, uint32_t) {
            shown.push_back(Text);
            return IDOK;
        });
    Form->Tmata1->Click();
    SetMessageBoxHook(oldHook);
    SetHelpHandler(oldHandler);
    EXPECT_EQ(Application->HelpFile(), ProgramFolder() + "QVX.HLP");
    EXPECT_EQ(shown, std::vector<std::string>{SHelpNotAvailable});
}

} // namespace
