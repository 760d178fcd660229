// Names typed through a real X server (keys sent with xdotool) into the fields that hold them: a field
// takes no more characters than its record keeps, so nothing typed is cut afterwards. ctest runs these
// under Xvfb (tests/platform/ui/run_on_x_server.sh); in the offscreen runs they skip.

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <string>

#include "app/InputDialog.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/DBEdit.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/MainFormFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

constexpr size_t FieldSize = 50;
const std::string SixtyLetters(60, 'a');

bool TypeLettersOnXServer(const std::string& Letters)
{
    return std::system(("xdotool type --delay 5 " + Letters).c_str()) == 0;
}

class NameFieldsOnXServer : public MainFormFixture {
protected:
    void SetUp() override
    {
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        MainFormFixture::SetUp();
    }
};

// The name of a new establishment or section: the input window's edit stops at 50 characters.
TEST_F(NameFieldsOnXServer, TheNameInputTakesNoMoreThanTheFieldHolds)
{
    std::string shown;
    const TInputDialogHook before = SetInputDialogHook([&](TDialogForm& Dialog) {
        ProcessUntil([&] { return Dialog.Edit1->Widget() && Dialog.Edit1->Widget()->hasFocus(); }, 3000);
        Dialog.Edit1->SelectAll();
        ASSERT_TRUE(TypeLettersOnXServer(SixtyLetters));
        ProcessUntil([&] { return Dialog.Edit1->Text().size() >= FieldSize; }, 3000);
        ProcessUntil([] { return false; }, 300);
        shown = Dialog.Edit1->Text();
        Dialog.Button1->Click();
    });
    std::string name;
    InputText("Zapiš název provozovny"_cp1250, "Provozovna1", name);
    SetInputDialogHook(before);
    EXPECT_EQ(shown, std::string(FieldSize, 'a'));
    EXPECT_EQ(name, std::string(FieldSize, 'a'));
}

// The street and town of an establishment: their edits stop where their fields end.
TEST_F(NameFieldsOnXServer, TheAddressFieldsTakeNoMoreThanTheirFieldsHold)
{
    CreateDatabase("Pila");
    ShowAndActivate(*Form);
    for (TDBEdit* edit : {Form->DBEdit_UL, Form->DBEdit_ME}) {
        edit->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return edit->Widget()->hasFocus(); }, 3000)) << edit->Name();
        edit->SelectAll();
        ASSERT_TRUE(TypeLettersOnXServer(SixtyLetters));
        ProcessUntil([&] { return edit->Text().size() >= FieldSize; }, 3000);
        ProcessUntil([] { return false; }, 300);
        EXPECT_EQ(edit->Text(), std::string(FieldSize, 'a')) << edit->Name();
    }
}

} // namespace
