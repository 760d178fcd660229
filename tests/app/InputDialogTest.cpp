/*
 * Tests InputText's input window through the dialog hook. SetUp installs a hook that counts each
 * showing and hands the dialog to the test's Answer. That Answer edits the field and clicks OK
 * (Button1) or Zrušit (Button2), or does nothing so the window is closed. Ask starts its result as
 * "untouched", so every expected value also shows that InputText wrote the result, including an
 * empty one on cancel. TFixedMetricsScope fixes text widths, so the layout checks can use exact
 * pixel counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "app/InputDialog.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {

class InputDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetInputDialogHook([this](TDialogForm& Dialog) {
            ++Shown;
            Answer(Dialog);
        });
    }
    void TearDown() override { SetInputDialogHook(nullptr); }

    std::string Ask(const std::string& Prompt, const std::string& Default)
    {
        std::string result = "untouched";
        InputText(Prompt, Default, result);
        return result;
    }

    // What the person does; by default nothing (the window is then closed).
    std::function<void(TDialogForm&)> Answer = [](TDialogForm&) {};
    int Shown = 0;
    // Lives for the whole test, so every dialog in it is laid out with the fixed metrics.
    TFixedMetricsScope Metrics;
};

// Types the text into the focused edit as key presses would.
void Type(TDialogForm& Dialog, const std::string& Text)
{
    QWidget* widget = Dialog.Edit1->Widget();
    ASSERT_NE(widget, nullptr);
    for (char c : Text) {
        // Each byte is sent as a Latin-1 character with key code 0, so only single-byte text types
        // as written. Only the event's text carries the character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar::fromLatin1(c)));
        QApplication::sendEvent(widget, &press);
    }
}

} // namespace

TEST_F(InputDialogTest, OKGivesTheEditedText)
{
    Answer = [](TDialogForm& Dialog) {
        Dialog.Edit1->SetText("Sklad č. 2"_cp1250);
        Dialog.Button1->Click();
    };
    EXPECT_EQ(Ask("Název:"_cp1250, "Nová"_cp1250), "Sklad č. 2"_cp1250);
}

TEST_F(InputDialogTest, TheDefaultIsShownFocusedAndSelected)
{
    Answer = [](TDialogForm& Dialog) {
        EXPECT_EQ(Dialog.Edit1->Text(), "Provozovna");
        EXPECT_EQ(Dialog.ActiveControl(), Dialog.Edit1);
        EXPECT_EQ(Dialog.Edit1->SelStart(), 0);
        // All ten characters of Provozovna are selected, so typing replaces the default.
        EXPECT_EQ(Dialog.Edit1->SelLength(), 10);
        EXPECT_TRUE(Dialog.Button1->Default());
        Dialog.Button1->Click();
    };
    EXPECT_EQ(Ask("Název:"_cp1250, "Provozovna"), "Provozovna");
    // One showing per InputText call.
    EXPECT_EQ(Shown, 1);
}

TEST_F(InputDialogTest, CancelEscapeAndClosingGiveAnEmptyResult)
{
    const std::function<void(TDialogForm&)> answers[] = {
        [](TDialogForm& Dialog) {
            Dialog.Edit1->SetText("Změna"_cp1250);
            Dialog.Button2->Click();
        },
        [](TDialogForm& Dialog) {
            Dialog.Edit1->SetText("Změna"_cp1250);
            // Esc in the edit reaches the window first, which clicks "Zrušit".
            Dialog.Edit1->Perform(WM_CHAR, 0x1B);
        },
        [](TDialogForm& Dialog) { Dialog.Edit1->SetText("Změna"_cp1250); },
    };
    for (const auto& answer : answers) {
        Answer = answer;
        // Each answer changes the text first, so the empty result comes from cancelling rather
        // than from the edit's contents.
        EXPECT_EQ(Ask("Název:"_cp1250, "Starý"_cp1250), "");
    }
    EXPECT_EQ(Shown, 3);
}

TEST_F(InputDialogTest, AnEmptyFieldConfirmedGivesAnEmptyResult)
{
    Answer = [](TDialogForm& Dialog) {
        Dialog.Edit1->SetText("");
        Dialog.Button1->Click();
    };
    EXPECT_EQ(Ask("Název:"_cp1250, "Starý"_cp1250), "");
}

TEST_F(InputDialogTest, AtMostFiftyCharactersGetThrough)
{
    const std::string sixty(60, 'a');
    Answer = [&](TDialogForm& Dialog) {
        EXPECT_EQ(Dialog.Edit1->MaxLength(), 50);
        Dialog.Edit1->SetText("");
        Type(Dialog, sixty);
        // MaxLength refuses the key presses beyond the fiftieth.
        EXPECT_EQ(Dialog.Edit1->Text(), std::string(50, 'a'));
        Dialog.Button1->Click();
    };
    EXPECT_EQ(Ask("Název:"_cp1250, ""), std::string(50, 'a'));

    // A longer default is cut too.
    Answer = [](TDialogForm& Dialog) { Dialog.Button1->Click(); };
    // A 53-character default keeps its first 50: the 49 b's and the c.
    EXPECT_EQ(Ask("Název:"_cp1250, std::string(49, 'b') + "cdef"), std::string(49, 'b') + "c");
    EXPECT_EQ(Shown, 2);
}

TEST_F(InputDialogTest, TheWindowIsAsWideAsThePromptPlusForty)
{
    // The prompt's 16-pixel font is 8 pixels a character on the fixed-metrics backend; this prompt
    // is wider than the fifty characters of the edit.
    const std::string prompt = "Zadejte prosím název nové databáze, pod kterým ji najdete:"_cp1250;
    Answer = [&](TDialogForm& Dialog) {
        // The prompt is single-byte CP1250, so its byte count equals its character count, at 8
        // pixels each.
        EXPECT_EQ(Dialog.Label1->Width(), static_cast<int32_t>(8 * prompt.size()));
        EXPECT_EQ(Dialog.Width(), Dialog.Label1->Width() + 40);
        EXPECT_EQ(Dialog.BorderStyle(), bsNone);
        EXPECT_EQ(Dialog.FormStyle(), fsStayOnTop);
        // The same prompt three times: black, white, then blue on top.
        const TLabel* labels[] = {Dialog.Label1, Dialog.Label2, Dialog.Label3};
        const TColor colors[] = {clBlack, clWhite, clBlue};
        // The white copy sits one pixel right and two down from the black one, and the blue copy
        // one pixel below the black one.
        const TPoint places[] = {{15, 7}, {16, 9}, {15, 8}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(labels[i]->Caption(), prompt);
            EXPECT_EQ(labels[i]->Font()->Color(), colors[i]);
            EXPECT_EQ(labels[i]->Left(), places[i].X);
            EXPECT_EQ(labels[i]->Top(), places[i].Y);
            // Each label is also expected at the same index among Panel2's controls.
            EXPECT_EQ(Dialog.Panel2->Controls(i), labels[i]);
        }
        // The edit follows the width; the buttons stay at the right.
        const int32_t right = Dialog.Panel2->Width() - 15;
        EXPECT_EQ(Dialog.Edit1->Left() + Dialog.Edit1->Width(), right);
        EXPECT_EQ(Dialog.Button2->Left() + Dialog.Button2->Width(), right);
        EXPECT_EQ(Dialog.Panel1->Width(), 4);
        // Panel1 is a 4-pixel strip flush with the window's right client edge.
        EXPECT_EQ(Dialog.Panel1->Left() + 4, Dialog.ClientWidth());
        EXPECT_EQ(Dialog.Button2->Caption(), "Zrušit"_cp1250);
    };
    Ask(prompt, "");

    // A short prompt leaves the window wide enough for the edit to show fifty characters whole.
    Answer = [](TDialogForm& Dialog) {
        TBitmap measure(1, 1);
        measure.Canvas().SetFont(*Dialog.Edit1->Font());
        // Width of fifty n's in the edit's own font, measured on a scratch 1×1 bitmap's canvas.
        const int32_t fifty = measure.Canvas().TextWidth(std::string(50, 'n'));
        EXPECT_GT(Dialog.Width(), 100);
        EXPECT_GE(Dialog.Edit1->ClientWidth(), fifty);
        // For a prompt as short as "A", the width comes from WidthForWholeText instead of the
        // label plus 40.
        EXPECT_EQ(Dialog.Width(), Dialog.WidthForWholeText());
    };
    Ask("A", "");
    EXPECT_EQ(Shown, 2);
}
