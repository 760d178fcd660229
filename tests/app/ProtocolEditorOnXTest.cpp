// The protocol editor and its toolbar driven as a person does, with keys and clicks that come through a
// real X server (xdotool). ctest runs these under Xvfb (tests/platform/ui/run_on_x_server.sh); in the
// offscreen runs they skip.

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <tuple>
#include <vector>

#include "controls/ExSpinEdit.h"
#include "controls/FontComboBox.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/MainFormEvaluationFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Keys as xdotool names them ("ctrl+b", "shift+ctrl+Right"), through the X server.
void XKeys(const std::string& Keys)
{
    ASSERT_TRUE(TypeOnXServer(Keys)) << Keys;
}

void XClick(TControl& Control)
{
    ASSERT_TRUE(ClickOnXServer(Control)) << Control.Name();
}

// The main window with a composed protocol in its editor, shown on the X server.
class ProtocolEditorOnXServer : public MainFormEvaluationFixture {
protected:
    void SetUp() override
    {
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        MainFormEvaluationFixture::SetUp();
    }
    void ShowForm() override
    {
        Form->SetBounds(0, 0, 1000, 760);
        ShowAndActivate(*Form);
    }

    // The protocol composed, "Upravit" ticked and the editor clicked, all as a person does; the
    // editor then holds Text, typed over the composed protocol.
    void EditProtocolAs(const std::string& Text)
    {
        Form->HodnoceniButton->Click();
        ASSERT_EQ(State(), 2);
        Composed = ProtocolLines();
        XClick(*Form->CheckBoxUprav);
        ASSERT_TRUE(ProcessUntil([&] { return Form->CheckBoxUprav->Checked(); }, 3000));
        XClick(*Form->DBRichEdit1);
        ASSERT_TRUE(ProcessUntil([&] { return Form->DBRichEdit1->Focused(); }, 3000));
        XKeys("ctrl+a");
        std::string keys;
        for (char c : Text)
            keys += (c == ' ' ? std::string("space") : std::string(1, c)) + " ";
        XKeys(keys);
        ASSERT_TRUE(ProcessUntil([&] { return ProtocolLines() == std::vector<std::string>{Text}; }, 3000))
            << (ProtocolLines().empty() ? "" : ProtocolLines()[0]);
    }
    // Keys through the X server, then the events they brought handled.
    void Keys(const std::string& Keys)
    {
        XKeys(Keys);
        ProcessUntil([] { return false; }, 300);
    }
    TExTextAttributes& Selection() { return *Form->DBRichEdit1->SelectionAttributes(); }
    void ExpectToolbarShowsTheSelection(const char* When)
    {
        const TFontStyles styles = Selection().Style();
        EXPECT_EQ(Form->SpeedButton5->Down(), styles.Contains(fsBold)) << When;
        EXPECT_EQ(Form->SpeedButton6->Down(), styles.Contains(fsItalic)) << When;
        EXPECT_EQ(Form->SpeedButton7->Down(), styles.Contains(fsUnderline)) << When;
        EXPECT_EQ(Form->FontComboBox1->FontName(), Selection().Name()) << When;
        EXPECT_EQ(static_cast<int32_t>(Form->ExSpinEdit1->Value()), Selection().Size()) << When;
    }

    std::vector<std::string> Composed;
};

// Ctrl+B, Ctrl+I and Ctrl+U toggle their style on the selected word and the toolbar's button follows;
// the word stays (Ctrl+I used to type a tab over it) and the database counts as changed.
TEST_F(ProtocolEditorOnXServer, CtrlBIAndUToggleTheStyleOfTheSelectionAndTheToolbarFollows)
{
    EditProtocolAs("Sklad barev");
    Keys("ctrl+Home shift+ctrl+Right");
    ASSERT_EQ(Form->DBRichEdit1->SelLength(), 6);
    struct Case {
        const char* Keys;
        TFontStyle Style;
        TSpeedButton* Button;
    };
    for (const Case& c :
         {Case{"ctrl+b", fsBold, Form->SpeedButton5}, Case{"ctrl+i", fsItalic, Form->SpeedButton6},
          Case{"ctrl+u", fsUnderline, Form->SpeedButton7}}) {
        const bool before = Selection().Style().Contains(c.Style);
        Form->DatabaseSaved = true;
        Keys(c.Keys);
        EXPECT_TRUE(ProcessUntil([&] { return Selection().Style().Contains(c.Style) != before; }, 3000))
            << c.Keys;
        EXPECT_EQ(c.Button->Down(), !before) << c.Keys;
        EXPECT_EQ(ProtocolLines(), std::vector<std::string>{"Sklad barev"}) << c.Keys;
        EXPECT_EQ(Form->DBRichEdit1->SelLength(), 6) << c.Keys;
        EXPECT_FALSE(Form->DatabaseSaved) << c.Keys;
        Keys(c.Keys);
        EXPECT_EQ(Selection().Style().Contains(c.Style), before) << c.Keys;
        EXPECT_EQ(c.Button->Down(), before) << c.Keys;
    }
    for (auto [keys, alignment, button] :
         {std::tuple{"ctrl+e", TParaAlignment::paCenter, Form->SpeedButton2},
          std::tuple{"ctrl+r", TParaAlignment::paRightJustify, Form->SpeedButton3},
          std::tuple{"ctrl+l", TParaAlignment::paLeftJustify, Form->SpeedButton1}}) {
        Keys(keys);
        EXPECT_EQ(Form->DBRichEdit1->ParagraphAttributes()->Alignment(), alignment) << keys;
        EXPECT_TRUE(button->Down()) << keys;
    }
    EXPECT_EQ(ProtocolLines(), std::vector<std::string>{"Sklad barev"});
}

// The toolbar shows what lies under the selection after Ctrl+Z and Ctrl+Y, though the selection stays;
// the words typed are one undo step, as the platform's control groups them.
TEST_F(ProtocolEditorOnXServer, TheToolbarFollowsUndoAndRedoAndARunOfTypingIsOneStep)
{
    EditProtocolAs("Sklad barev");
    Keys("ctrl+Home shift+ctrl+Right");
    const bool bold = Selection().Style().Contains(fsBold);
    XClick(*Form->SpeedButton5);
    ASSERT_TRUE(ProcessUntil([&] { return Selection().Style().Contains(fsBold) != bold; }, 3000));
    XClick(*Form->SpeedButton6);
    ASSERT_TRUE(ProcessUntil([&] { return Selection().Style().Contains(fsItalic); }, 3000));
    ExpectToolbarShowsTheSelection("after the clicks");
    ASSERT_TRUE(Form->DBRichEdit1->Focused());

    Keys("ctrl+z");
    EXPECT_FALSE(Selection().Style().Contains(fsItalic));
    ExpectToolbarShowsTheSelection("after one Ctrl+Z");
    Keys("ctrl+z");
    EXPECT_EQ(Selection().Style().Contains(fsBold), bold);
    ExpectToolbarShowsTheSelection("after two Ctrl+Z");
    Form->TopLevelWidget()->grab().save(
        QString::fromUtf8(QVX_TEST_BINARY_DIR "/protocol-editor-after-undo.png"));
    Keys("ctrl+y");
    EXPECT_NE(Selection().Style().Contains(fsBold), bold);
    ExpectToolbarShowsTheSelection("after Ctrl+Y");
    Keys("ctrl+z");
    EXPECT_EQ(ProtocolLines(), std::vector<std::string>{"Sklad barev"});

    // The typing goes in one step: the composed protocol is back.
    Keys("ctrl+z");
    EXPECT_EQ(ProtocolLines(), Composed);
    ExpectToolbarShowsTheSelection("after the typing was undone");

    // Typed at the end, the caret shows what it types with.
    Keys("ctrl+End space x y");
    ExpectToolbarShowsTheSelection("after typing");
    Keys("ctrl+z");
    EXPECT_EQ(ProtocolLines(), Composed);
}

} // namespace
