/*
 * These tests drive the message box through a hook that runs each time a box is shown, in place of
 * the person at the screen. The fixture's SetUp installs a hook that counts each showing in Shown
 * and then calls the current Answer, and TearDown removes it. Answer may click buttons, send keys
 * or inspect the box, and the test then checks what ShowMessageDialog or MessageBoxAsDialog
 * returned. The fixed-metrics scope keeps text sizes fixed, so the tests can check exact pixel
 * widths, heights and positions.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "app/MessageDialog.h"
#include "controls/ExLabel.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollBox.h"
#include "tests/platform/ui/UiTestSupport.h"

// On the fixed-metrics backend the box's 13-pixel font is 6 pixels a character and 15 a line, so a
// label with its one-pixel shadow is 6n + 3 wide and 16 high.
namespace {

// One text line is 15 pixels plus the one-pixel shadow, giving 16.
constexpr int32_t LabelLine = 16;
constexpr const char* YesToAll = "Ano vše"_cp1250;
constexpr const char* NoToAll = "Ne vše"_cp1250;
constexpr const char* All = "Vše"_cp1250;
// For example, 40 characters give 6 * 40 + 3 = 243 pixels.
int32_t LabelWidth(size_t Characters)
{
    return static_cast<int32_t>(6 * Characters + 3);
}

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook runs with the box built and laid out, before it waits for an answer, so Answer
        // sees the final layout.
        SetMessageDialogHook([this](TMessageDialog& Dialog) {
            ++Shown;
            Answer(Dialog);
        });
    }
    void TearDown() override { SetMessageDialogHook(nullptr); }

    // What the person does; by default nothing (the box is closed by its system box).
    std::function<void(TMessageDialog&)> Answer = [](TMessageDialog&) {};
    int Shown = 0;
    // As a fixture member, the scope spans every box a test shows, from SetUp until the fixture is
    // destroyed.
    TFixedMetricsScope Metrics;
};

// One single-button case: the caption the box must give the button, and the result clicking it
// must return.
struct TButtonCase {
    TMsgDlgBtn button;
    const char* caption; // code page 1250
    int32_t result;
};
// The results 1 to 10 are the modal results each button answers, and the tests below look buttons
// up by them.
const std::initializer_list<TButtonCase> ButtonCases = {
    {mbYes, "Ano", 6},
    {mbNo, "Ne", 7},
    {mbOK, "Ok", 1},
    {mbCancel, "Storno", 2},
    {mbAbort, "Zrušit"_cp1250, 3},
    {mbRetry, "Znovu", 4},
    {mbIgnore, "Ignoruj", 5},
    {mbAll, All, 8},
    {mbNoToAll, NoToAll, 9},
    {mbYesToAll, YesToAll, 10},
};

} // namespace

TEST_F(MessageDialogTest, EachButtonAnswersItsModalResult)
{
    // The bindings are copies of each case, so the lambda below must not outlive this iteration's
    // values.
    for (auto [button, caption, result] : ButtonCases) {
        std::string seen;
        // A structured binding cannot be captured directly, so result is copied by an
        // init-capture.
        Answer = [&, result = result](TMessageDialog& Dialog) {
            ASSERT_EQ(Dialog.Buttons().size(), 1u);
            seen = Dialog.Buttons()[0]->Caption();
            Dialog.ButtonFor(result)->Click();
        };
        // Called with the text, the kind and the button set, the box returns the clicked button's
        // result. GetMessageResult must then report the same value.
        EXPECT_EQ(ShowMessageDialog("Text", 3, TMsgDlgButtons{button}), result) << caption;
        EXPECT_EQ(GetMessageResult(), result) << caption;
        EXPECT_EQ(seen, caption);
    }
}

TEST_F(MessageDialogTest, ClosingTheBoxAnswersTwo)
{
    // Nothing is clicked, so the hook returns with the box still open, and it is closed as if by
    // its system box.
    Answer = [](TMessageDialog&) {};
    EXPECT_EQ(ShowMessageDialog("Opravdu?", 3, TMsgDlgButtons{mbYes, mbNo}), 2);
    EXPECT_EQ(Shown, 1);
}

TEST_F(MessageDialogTest, HelpKeepsTheBoxOpenAndItsAnswer)
{
    bool stillOpen = false;
    Answer = [&](TMessageDialog& Dialog) {
        // The help button has no modal result, so it is found under mrNone.
        TBitBtn* help = Dialog.ButtonFor(mrNone);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->Caption(), "Pomoc");
        help->Click();
        // Clicking help leaves the modal result at mrNone, so the box stays open. The hook then
        // returns without an answer, and closing gives 2.
        stillOpen = Dialog.ModalResult() == mrNone;
    };
    EXPECT_EQ(ShowMessageDialog("Text", 2, TMsgDlgButtons{mbOK, mbHelp}), 2);
    EXPECT_TRUE(stillOpen);
}

TEST_F(MessageDialogTest, KindChoosesCaptionAndIcon)
{
    struct Case {
        uint8_t kind;
        const char* caption;
        int32_t icon;
    };
    // Each kind picks its caption and icon index. Kind 7 is outside the listed kinds and gets an
    // empty caption with icon 0.
    for (auto [kind, caption, icon] : std::initializer_list<Case>{{0, "Upozornění"_cp1250, 2},
                                                                  {1, "Chyba", 3},
                                                                  {2, "Informace", 0},
                                                                  {3, "Potvrzení"_cp1250, 1},
                                                                  {7, "", 0}}) {
        Answer = [&, caption = caption, icon = icon](TMessageDialog& Dialog) {
            EXPECT_EQ(Dialog.Caption(), caption) << int{kind};
            EXPECT_EQ(Dialog.IconIndex(), icon) << int{kind};
            // Whatever the kind, the picture shown is 58 by 58.
            const TGraphic* picture = Dialog.Image1->Picture()->Graphic();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->Width(), 58);
            EXPECT_EQ(picture->Height(), 58);
        };
        ShowMessageDialog("Text", kind, TMsgDlgButtons{mbOK});
    }
    EXPECT_EQ(Shown, 5);
}

TEST_F(MessageDialogTest, OneButtonBoxIsAsWideAsTheTextPlusAHundred)
{
    const std::string text(40, 'x');
    Answer = [&](TMessageDialog& Dialog) {
        // 40 characters make a 243-pixel label and a 343-pixel box. The OK button then sits at 343
        // / 2 - 40 = 131 on the panel, 75 by 25.
        EXPECT_EQ(Dialog.ExLabel1->Width(), LabelWidth(text.size()));
        EXPECT_EQ(Dialog.Width(), LabelWidth(text.size()) + 100);
        TBitBtn* ok = Dialog.ButtonFor(mrOk);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->BoundsRect(), Bounds(Dialog.Width() / 2 - 40, 0, 75, 25));
        EXPECT_EQ(ok->Parent(), Dialog.Panel1);
    };
    // The fourth argument is the width limit. 243 is below 300, so the label stays on one line.
    ShowMessageDialog(text, 2, TMsgDlgButtons{mbOK}, 300);
    EXPECT_EQ(Shown, 1);
}

TEST_F(MessageDialogTest, AllElevenButtonsMakeARowAtLeast880Wide)
{
    Answer = [](TMessageDialog& Dialog) {
        // Eleven buttons, 75 wide, step 80 apart, so the row needs 11 * 80 = 880, which is wider
        // than the text demands.
        EXPECT_EQ(Dialog.Width(), 880);
        std::vector<std::string> captions;
        std::vector<int32_t> lefts;
        for (TBitBtn* button : Dialog.Buttons()) {
            captions.push_back(button->Caption());
            lefts.push_back(button->Left());
            EXPECT_EQ(button->Width(), 75);
            EXPECT_EQ(button->Height(), 25);
        }
        // Buttons() lists the buttons in the order they were made, from the right-most at 800 down
        // to 0.
        EXPECT_EQ(lefts, (std::vector<int32_t>{800, 720, 640, 560, 480, 400, 320, 240, 160, 80, 0}));
        // Made right to left, they read "Ano", "Ne", "Ok", ... "Pomoc" on screen.
        EXPECT_EQ(captions, (std::vector<std::string>{"Pomoc", YesToAll, NoToAll, All, "Ignoruj", "Znovu",
                                                      "Zrušit"_cp1250, "Storno", "Ok", "Ne", "Ano"}));
    };
    ShowMessageDialog("Hm", 2,
                      TMsgDlgButtons{mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,
                                     mbNoToAll, mbYesToAll, mbHelp});
    EXPECT_EQ(Shown, 1);
}

TEST_F(MessageDialogTest, QuestionFocusesNoSoThatEnterDoesNotConfirm)
{
    Answer = [](TMessageDialog& Dialog) {
        const int32_t middle = Dialog.Width() / 2;
        // With two buttons, No starts at the middle and Yes one step of 80 to its left.
        EXPECT_EQ(Dialog.ButtonFor(mrNo)->Left(), middle);
        EXPECT_EQ(Dialog.ButtonFor(mrYes)->Left(), middle - 80);
        EXPECT_EQ(Dialog.ActiveControl(), Dialog.ButtonFor(mrNo));
        // The window system activates the box; offscreen the test does.
        QApplication::setActiveWindow(Dialog.Widget());
        QApplication::processEvents();
        // Enter is handled by the focused No button, so the box answers mrNo rather than
        // confirming.
        Dialog.Perform(CM_DIALOGKEY, VK_RETURN, 0);
    };
    EXPECT_EQ(ShowMessageDialog("Smazat?", 3, TMsgDlgButtons{mbYes, mbNo}), mrNo);
    EXPECT_EQ(Shown, 1);
}

// Where "Ne" would throw away unsaved work the caller puts the focus on "Ano": Enter keeps the work.
TEST_F(MessageDialogTest, TheCallerCanGiveTheFocusToYesSoThatEnterConfirms)
{
    // Both with and without Cancel, the fifth argument mbYes must put the focus on Yes.
    for (const TMsgDlgButtons buttons :
         {TMsgDlgButtons{mbYes, mbNo}, TMsgDlgButtons{mbYes, mbNo, mbCancel}}) {
        Answer = [](TMessageDialog& Dialog) {
            EXPECT_EQ(Dialog.ActiveControl(), Dialog.ButtonFor(mrYes));
            QApplication::setActiveWindow(Dialog.Widget());
            // The key press goes to whichever control has focus, so the loop waits until Yes
            // really holds it.
            ProcessUntil([&] { return Dialog.ButtonFor(mrYes)->Focused(); });
            PressKey(Qt::Key_Return);
        };
        // The fourth argument 0 sets no width limit.
        EXPECT_EQ(ShowMessageDialog("Uložit změny?"_cp1250, mkConfirmation, buttons, 0, mbYes), mrYes);
    }
    // A button the box does not have leaves the focus on the right-most.
    Answer = [](TMessageDialog& Dialog) { EXPECT_EQ(Dialog.ActiveControl(), Dialog.ButtonFor(mrOk)); };
    ShowMessageDialog("Hotovo", mkInformation, TMsgDlgButtons{mbOK}, 0, mbYes);
    // Two boxes from the loop and one with only OK.
    EXPECT_EQ(Shown, 3);
}

// A text of several lines that also wraps (the offer of changes kept from an earlier run) is as high
// as its lines: all of them show, as far from the buttons as a one-line text is, no nearer, no further.
TEST_F(MessageDialogTest, ATextOfSeveralLinesThatWrapsTakesTheHeightOfItsLines)
{
    int32_t oneLineMargin = 0;
    Answer = [&](TMessageDialog& Dialog) {
        // The room left between the label's bottom and the panel, measured on a one-line text, is
        // the gap a longer text must keep.
        oneLineMargin = Dialog.ClientHeight() - Dialog.Panel1->Height() - Dialog.ExLabel1->Top() -
                        Dialog.ExLabel1->Height();
    };
    ShowMessageDialog("Přejete si přerušit hodnocení"_cp1250, mkConfirmation, TMsgDlgButtons{mbYes, mbNo},
                      350);
    // The gap must be at least one line, so the buttons do not crowd the text.
    ASSERT_GE(oneLineMargin, LabelLine);

    std::string first;
    // 20 times 6 characters is 120, so the run is 6 * 120 + 3 = 723 pixels.
    for (int i = 0; i < 20; ++i)
        first += "slovo "; // 723 pixels: two lines at 500
    const std::string text =
        first + "\rPřejete si v nich pokračovat?\r\rAno - pokračovat\rNe - zahodit"_cp1250;
    // Six lines: the run wrapped into two, then the question, the empty line and the two answers.
    // That gives 6 * 15 + 1 = 91.
    const int32_t textHeight = 6 * 15 + 1;
    Answer = [&](TMessageDialog& Dialog) {
        const TExLabel& label = *Dialog.ExLabel1;
        EXPECT_TRUE(label.WordWrap());
        EXPECT_GE(label.Height(), textHeight);
        // The gap is measured from the text's own height rather than the label's, since the label
        // may be taller than its lines.
        const int32_t room = Dialog.ClientHeight() - Dialog.Panel1->Height() - label.Top() - textHeight;
        EXPECT_EQ(room, oneLineMargin);
    };
    ShowMessageDialog(text, mkConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel}, 500, mbYes);
    EXPECT_EQ(Shown, 2);
}

TEST_F(MessageDialogTest, LongTextWrapsAtTheMaximumWidth)
{
    // 6 * 208 + 3 = 1251, well past the 500 limit given below.
    const std::string text(208, 'x'); // one line would be 1251 pixels
    int32_t designHeight = 0;
    {
        // A box built with no parent gives the height the box has before any text is laid out. The
        // block ends its life before the boxes below are shown.
        TMessageDialog design(nullptr);
        designHeight = design.Height();
    }
    Answer = [&](TMessageDialog& Dialog) {
        TExLabel& label = *Dialog.ExLabel1;
        EXPECT_FALSE(label.AutoSize());
        EXPECT_TRUE(label.WordWrap());
        EXPECT_EQ(label.Width(), 500);
        // The box grows by the two added lines, 32 pixels, and stays 500 + 100 wide.
        EXPECT_EQ(label.Height(), 4 * LabelLine); // 1251 div 500 = 2 lines more, 2 lines spare
        EXPECT_EQ(Dialog.Height(), designHeight + 2 * LabelLine);
        EXPECT_EQ(Dialog.Width(), 600);
    };
    ShowMessageDialog(text, 1, TMsgDlgButtons{mbOK}, 500);

    // A text narrower than the limit stays on one line.
    Answer = [&](TMessageDialog& Dialog) {
        EXPECT_TRUE(Dialog.ExLabel1->AutoSize());
        EXPECT_EQ(Dialog.ExLabel1->Height(), LabelLine);
        EXPECT_EQ(Dialog.Height(), designHeight);
    };
    // 80 characters are 483 pixels, under 500, so the label keeps AutoSize and a single line.
    ShowMessageDialog(std::string(80, 'x'), 1, TMsgDlgButtons{mbOK}, 500);
    EXPECT_EQ(Shown, 2);
}

TEST_F(MessageDialogTest, TheLabelShowsTheTextAsItIs)
{
    Answer = [](TMessageDialog& Dialog) {
        const TExLabel& label = *Dialog.ExLabel1;
        // The ampersand stays in the caption and is shown, not taken as an accelerator mark.
        EXPECT_EQ(label.Caption(), "Soubor A&B.db nebyl nalezen");
        EXPECT_FALSE(label.ShowAccelChar());
        EXPECT_EQ(label.Left(), 64);
        EXPECT_EQ(label.Top(), 18);
        EXPECT_EQ(label.Alignment(), taCenter);
        EXPECT_EQ(label.ShadowColor(), clWhite);
        EXPECT_EQ(label.ShadowPos(), spRightBottom);
        EXPECT_EQ(label.Font()->Color(), clBlue);
        EXPECT_TRUE(label.Font()->Style().Contains(fsBold));
        EXPECT_EQ(label.Font()->Name(), "MS Sans Serif");
        EXPECT_EQ(Dialog.Panel1->Height(), 34);
    };
    ShowMessageDialog("Soubor A&B.db nebyl nalezen", 1, TMsgDlgButtons{mbOK});
    EXPECT_EQ(Shown, 1);
}

TEST_F(MessageDialogTest, ASecondBoxWhileOneIsOpenAnswersTwoWithoutShowing)
{
    // The -1 start value shows whether the inner call returned at all.
    int32_t inner = -1;
    Answer = [&](TMessageDialog& Dialog) {
        Dialog.ButtonFor(mrYes)->Click();
        // Asked for after the answer, the second box must not spoil it.
        inner = ShowMessageDialog("Druhý"_cp1250, 3, TMsgDlgButtons{mbYes, mbNo});
    };
    // The outer box returns the Yes clicked before the inner call, and the inner box returns 2
    // without reaching the hook, so Shown stays 1.
    EXPECT_EQ(ShowMessageDialog("První"_cp1250, 3, TMsgDlgButtons{mbYes, mbNo}), 6);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(Shown, 1);
    // Once closed, the next box shows again.
    Answer = [](TMessageDialog& Dialog) { Dialog.ButtonFor(mrNo)->Click(); };
    EXPECT_EQ(ShowMessageDialog("Další"_cp1250, 3, TMsgDlgButtons{mbYes, mbNo}), 7);
    EXPECT_EQ(Shown, 2);
}

TEST_F(MessageDialogTest, ButtonsCarryTheirGlyphs)
{
    Answer = [](TMessageDialog& Dialog) {
        for (TBitBtn* button : Dialog.Buttons()) {
            // Buttons whose result is mrAll or higher carry no glyph, and every other button, help
            // included, carries a 16 by 16 one.
            const bool hasGlyph = button->ModalResult() < mrAll;
            EXPECT_EQ(!button->Glyph()->Empty(), hasGlyph) << button->Caption();
            if (hasGlyph) {
                EXPECT_EQ(button->Glyph()->Width(), 16);
                EXPECT_EQ(button->Glyph()->Height(), 16);
            }
        }
        // Four icons match the icon indexes 0 to 3 chosen by kind.
        EXPECT_EQ(Dialog.ImageList1->Count(), 4);
        EXPECT_EQ(Dialog.ImageList2->Count(), 6);
    };
    ShowMessageDialog("Hm", 2,
                      TMsgDlgButtons{mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,
                                     mbNoToAll, mbYesToAll, mbHelp});
    EXPECT_EQ(Shown, 1);
}

TEST_F(MessageDialogTest, IconsAreDrawnSmooth)
{
    // Smooth edges blend each shape into its neighbour: many shades, where shapes of flat colour
    // give only a handful.
    Answer = [](TMessageDialog& Dialog) {
        for (int32_t index = 0; index < Dialog.ImageList1->Count(); ++index) {
            const QImage icon = Dialog.ImageList1->Image(index);
            std::set<QRgb> shades;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    shades.insert(icon.pixel(x, y));
            // Each icon must hold at least 24 distinct pixel colours.
            EXPECT_GE(shades.size(), 24u) << index;
        }
    };
    ShowMessageDialog("Hm", mkConfirmation, TMsgDlgButtons{mbOK});
    EXPECT_EQ(Shown, 1);
}

TEST_F(MessageDialogTest, ThePlatformsBoxShowsAsTheProgramsBox)
{
    struct Case {
        uint32_t Flags;
        const char* Caption;              // the kind's caption, whatever caption the platform asked for
        std::vector<std::string> Buttons; // right to left
        int32_t Chosen;
    };
    const std::vector<Case> cases{
        {MB_OK | MB_ICONSTOP, "Chyba", {"Ok"}, IDOK},
        {MB_OK | MB_ICONINFORMATION, "Informace", {"Ok"}, IDOK},
        {MB_YESNO | MB_ICONWARNING, "Upozornění"_cp1250, {"Ne", "Ano"}, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION, "Potvrzení"_cp1250, {"Storno", "Ne", "Ano"}, IDNO},
        {MB_OKCANCEL, "Informace", {"Storno", "Ok"}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, "Chyba", {"Ignoruj", "Znovu", "Zrušit"_cp1250}, IDRETRY},
        {MB_RETRYCANCEL | MB_ICONWARNING, "Upozornění"_cp1250, {"Znovu", "Storno"}, IDRETRY},
    };
    for (const Case& c : cases) {
        Answer = [&](TMessageDialog& Dialog) {
            // The "Error" caption passed below is ignored, and the icon flag picks the caption.
            // MB_OKCANCEL without an icon flag gets the information caption.
            EXPECT_EQ(Dialog.Caption(), c.Caption) << c.Flags;
            std::vector<std::string> captions;
            for (TBitBtn* button : Dialog.Buttons())
                captions.push_back(button->Caption());
            EXPECT_EQ(captions, c.Buttons) << c.Flags;
            // Chosen is a platform result such as IDRETRY, and the box finds the button by it and
            // returns it unchanged.
            Dialog.ButtonFor(c.Chosen)->Click();
        };
        EXPECT_EQ(MessageBoxAsDialog("Text", "Error", c.Flags), c.Chosen) << c.Flags;
    }
    EXPECT_EQ(Shown, static_cast<int>(cases.size()));
}

TEST_F(MessageDialogTest, ALongTextWrapsAndATallOneScrollsWithinTheScreen)
{
    std::string longLine;
    for (int i = 0; i < 60; ++i)
        longLine += "slovo slovo ";
    std::string manyLines;
    for (int i = 0; i < 150; ++i)
        manyLines += "řádek "_cp1250 + std::to_string(i) + "\n";
    struct Case {
        const char* Name;
        std::string Text;
        int32_t MaxWidth;
        bool Scrolls;
    };
    const std::vector<Case> cases{
        {"one long line, no width given", longLine, 0, false},
        {"one long line, a width wider than the screen", longLine, 5000, false},
        {"many lines", manyLines, 0, true},
    };
    for (const Case& c : cases) {
        Answer = [&](TMessageDialog& Dialog) {
            // A width limit of 0 or wider than the screen still keeps the box within the screen.
            EXPECT_LE(Dialog.Width(), Screen->Width()) << c.Name;
            EXPECT_LE(Dialog.Height(), Screen->Height()) << c.Name;
            // Only text too tall for the screen gets the scroll box. Otherwise ScrollBox1 is null,
            // so the check against null tells the cases apart.
            EXPECT_EQ(Dialog.ScrollBox1 != nullptr, c.Scrolls) << c.Name;
            if (c.Scrolls) {
                EXPECT_EQ(Dialog.ExLabel1->Parent(), Dialog.ScrollBox1);
                // The label is moved onto the scroll box and is taller than its visible client
                // area.
                EXPECT_GT(Dialog.ExLabel1->Height(), Dialog.ScrollBox1->ClientHeight()) << c.Name;
                // The buttons stay below the text, on the box, with the room a one-line text has.
                EXPECT_LE(Dialog.ScrollBox1->Top() + Dialog.ScrollBox1->Height() + LabelLine,
                          Dialog.Panel1->Top());
            } else {
                // A long line that fits the screen's height wraps instead of scrolling.
                EXPECT_TRUE(Dialog.ExLabel1->WordWrap()) << c.Name;
            }
        };
        ShowMessageDialog(c.Text, mkInformation, TMsgDlgButtons{mbOK}, c.MaxWidth);
    }
    EXPECT_EQ(Shown, 3);
}
