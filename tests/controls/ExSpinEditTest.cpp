/*
 * Tests a numeric spin edit and its diagonal two-half button on a shown form with a second edit to
 * move focus to. Value and Text convert each other according to the value kind, the decimals and
 * the bounds. The Up/Down clicks step the value and then report the button, and keys are typed
 * through the real key path. A refused key beeps, blocks every key after it until a caret move or
 * Backspace, and shows a note under the field. Leaving the field ends a refusal and puts back a
 * valid value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>

#include "controls/ExSpinButton.h"
#include "controls/ExSpinEdit.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class ExSpinEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(60, 60, 300, 120);
        Spin = new TExSpinEdit(Form.get());
        Spin->SetParent(Form.get());
        Spin->SetBounds(10, 10, 100, 24);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(10, 50, 100, 24);
    }

    // The form shown with the spin edit focused, so that keys go where a person's would.
    void FocusSpin()
    {
        ShowAndActivate(*Form);
        Spin->SetFocus();
        ProcessUntil([&] { return Spin->Focused(); });
    }

    static void Type(const std::string& Text)
    {
        // Each character is sent as text with no key code, as a typed printable key would be.
        for (char c : Text)
            TypeKey(0, Qt::NoModifier, QString(QChar(c)));
    }

    std::unique_ptr<TForm> Form;
    TExSpinEdit* Spin = nullptr;
    TEdit* Other = nullptr;
};

TEST_F(ExSpinEditTest, ReadsTheTextByItsKindOrTheMinimum)
{
    struct Case {
        TValueType type;
        const char* text;
        double min, max;
        double value;
    };
    // Text that is not a number of the kind gives the minimum. In the whole kinds the minimum is
    // cut to its whole part, so 3.7 gives 3 and 2.9 gives 2. In the float kind a point and a comma
    // are each accepted, but "1.5,2" and "1.5.2" give the minimum 0.5.
    for (const Case& c : std::initializer_list<Case>{
             {vtInteger, "abc", 5, 10, 5},
             {vtInteger, "42", 0, 0, 42},
             {vtInteger, "-7", 0, 0, -7},
             {vtFloat, "2,5", 0, 0, 2.5},
             {vtFloat, "1.5", 0.5, 9, 1.5}, // the keypad's point, pasted or typed
             {vtFloat, "1.5,2", 0.5, 9, 0.5},
             {vtFloat, "1.5.2", 0.5, 9, 0.5},
             {vtInteger, "1.5", 0, 9, 0},
             {vtFloat, "1,5E2", 0, 0, 150},
             {vtHex, "1F", 0, 0, 31},
             {vtHex, "zz", 3.7, 9, 3},
             {vtInteger, "", 2.9, 9, 2},
         }) {
        // The bounds are zeroed before the kind changes, so the previous case's limits play no
        // part.
        Spin->SetMinValue(0);
        Spin->SetMaxValue(0);
        Spin->SetValueType(c.type);
        Spin->SetMinValue(c.min);
        Spin->SetMaxValue(c.max);
        Spin->SetText(c.text);
        EXPECT_DOUBLE_EQ(Spin->Value(), c.value) << c.text;
    }
}

TEST_F(ExSpinEditTest, WritesTheValueClampedInItsKind)
{
    struct Case {
        TValueType type;
        uint8_t decimal;
        double min, max;
        double value;
        const char* text;
    };
    // The expected texts follow rounding half to even: 2.5 gives "2" and 3.5 gives "4". Hex is
    // written in uppercase. With bounds 0..10, 15 is written as 10 and -3 as 0.
    for (const Case& c : std::initializer_list<Case>{
             {vtFloat, 1, 0, 0, 3.14159, "3,1"},
             {vtFloat, 2, 0, 0, 22.5, "22,50"},
             {vtInteger, 2, 0, 0, 2.5, "2"},
             {vtInteger, 2, 0, 0, 3.5, "4"},
             {vtHex, 2, 0, 0, 255, "FF"},
             {vtHex, 2, 0, 0, 0, "0"},
             {vtInteger, 2, 0, 10, 15, "10"},
             {vtInteger, 2, 0, 10, -3, "0"},
             {vtInteger, 2, 0, 0, -5000000, "-5000000"}, // equal bounds: no limit
         }) {
        Spin->SetMinValue(0);
        Spin->SetMaxValue(0);
        Spin->SetValueType(c.type);
        Spin->SetDecimal(c.decimal);
        Spin->SetMinValue(c.min);
        Spin->SetMaxValue(c.max);
        Spin->SetValue(c.value);
        EXPECT_EQ(Spin->Text(), c.text) << c.value;
    }
}

TEST_F(ExSpinEditTest, IntegerKindsRoundTheIncrement)
{
    Spin->SetValueType(vtFloat);
    // 0.4 would round to 0, yet the integer kind expects 1, so a whole increment is at least 1.
    // 2.6 gives 3.
    Spin->SetIncrement(0.4);
    Spin->SetValueType(vtInteger);
    EXPECT_EQ(Spin->Increment(), 1);
    Spin->SetValueType(vtFloat);
    Spin->SetIncrement(2.6);
    Spin->SetValueType(vtHex);
    EXPECT_EQ(Spin->Increment(), 3);
}

TEST_F(ExSpinEditTest, UpAndDownChangeOnceThenReportTheButton)
{
    std::vector<std::string> events;
    Spin->OnChange = [&](TObject*) { events.push_back("change " + Spin->Text()); };
    Spin->OnTopClick = [&](TObject*) { events.push_back("top"); };
    Spin->OnBottomClick = [&](TObject*) { events.push_back("bottom"); };
    Spin->SetValue(4);
    events.clear();
    Spin->UpClick(Spin);
    Spin->DownClick(Spin);
    Spin->DownClick(Spin);
    // Each click first changes the value and fires OnChange, then reports its button. Starting
    // from 4 this gives 5, then 4, then 3.
    EXPECT_EQ(events,
              (std::vector<std::string>{"change 5", "top", "change 4", "bottom", "change 3", "bottom"}));
    EXPECT_TRUE(Spin->Modified());

    // At a limit the text stays: no change, the button is still reported.
    Spin->SetMinValue(3);
    Spin->SetMaxValue(9);
    events.clear();
    Spin->DownClick(Spin);
    EXPECT_EQ(events, (std::vector<std::string>{"bottom"}));
}

TEST_F(ExSpinEditTest, ReadOnlyEditOnlyBeeps)
{
    Spin->SetReadOnly(true);
    bool fired = false;
    Spin->OnChange = [&](TObject*) { fired = true; };
    Spin->OnTopClick = [&](TObject*) { fired = true; };
    const uint32_t beeps = MessageBeepCount();
    Spin->UpClick(Spin);
    // A read-only field answers a step with one beep, with no change and no button event, and its
    // text stays at the initial "0".
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    EXPECT_FALSE(fired);
    EXPECT_EQ(Spin->Text(), "0");
}

TEST_F(ExSpinEditTest, TypingKeepsToTheCharactersOfTheKind)
{
    Spin->SetValueType(vtFloat);
    FocusSpin();
    Spin->SetText("");
    const uint32_t beeps = MessageBeepCount();
    // The second separator, the second E and x are refused; the caret moved on lets typing go on.
    for (const char* part : {"1,2,", "5e3E", "4x"}) {
        Type(part);
        EXPECT_TRUE(Spin->Refusing()) << part;
        TypeKey(Qt::Key_End);
    }
    EXPECT_EQ(Spin->Text(), "1,25e34");
    EXPECT_EQ(MessageBeepCount(), beeps + 3);

    Spin->SetValueType(vtHex);
    Spin->SetText("");
    // "g" is refused, and so is the "0" after it, because the refusal is still on.
    Type("1aFg0");
    EXPECT_EQ(Spin->Text(), "1aF");

    Spin->SetValueType(vtInteger);
    // With the editor disabled, typing does not reach the text at all.
    Spin->SetEditorEnabled(false);
    Spin->SetText("12");
    Type("3");
    EXPECT_EQ(Spin->Text(), "12");
}

// "12.5" typed with the numeric keypad's point is 12,5 m, not 125 m; a second separator of either
// kind beeps and is not taken.
TEST_F(ExSpinEditTest, ARealTakesThePointAsItsDecimalSeparator)
{
    Spin->SetValueType(vtFloat);
    Spin->SetDecimal(1);
    FocusSpin();
    Spin->SetText("");
    const uint32_t beeps = MessageBeepCount();
    // The point is taken as the decimal separator and shown as a comma.
    Type("12.5");
    EXPECT_EQ(Spin->Text(), "12,5");
    EXPECT_DOUBLE_EQ(Spin->Value(), 12.5);
    // The text already has a separator, so "." is refused and "," is refused after it, two beeps.
    Type(".,");
    EXPECT_EQ(Spin->Text(), "12,5");
    EXPECT_EQ(MessageBeepCount(), beeps + 2);
}

// A key that cannot make the number the person means is refused, visibly, and so is every key after
// it until the entry is corrected: "300,5" in a whole-number box is never 3005, "3 000" never 3, "-5"
// never 5 where the box takes nothing below 0.
TEST_F(ExSpinEditTest, ARefusedKeyStopsTheTypingAndSaysWhy)
{
    struct Case {
        TValueType type;
        double min, max;
        const char* typed;
        const char* text;
        const char* note; // empty: nothing refused
    };
    // These notes are built once before the loop, so the c_str pointers in the cases stay valid
    // throughout it.
    const std::string whole = "Zadejte celé číslo, bez desetinné čárky"_cp1250;
    const std::string blanks = "Zadejte číslo bez mezer"_cp1250;
    // With 0..99, "3" and "30" pass and the next "0" would make 300, so it is refused along with
    // "," and "5", three beeps. With 5..72, "3" passes although it is below 5, because more digits
    // can still bring it into range. With 0..300, "-" is refused at once, leaving the text empty.
    for (const Case& c : std::initializer_list<Case>{
             {vtInteger, 0, 0, "300,5", "300", whole.c_str()},
             {vtInteger, 0, 0, "300.5", "300", whole.c_str()},
             {vtInteger, 0, 0, "3 000", "3", blanks.c_str()},
             {vtInteger, 0, 0, "-5", "-5", ""},
             {vtInteger, 0, 0, "5-", "5", "Znaménko patří na začátek čísla"_cp1250},
             {vtInteger, 0, 300, "-5", "", "Zadejte celé číslo od 0 do 300"_cp1250},
             {vtInteger, 0, 99, "300,5", "30", "Zadejte celé číslo od 0 do 99"_cp1250},
             {vtInteger, 5, 72, "300.5", "30", "Zadejte celé číslo od 5 do 72"_cp1250},
             {vtInteger, 0, 0, "12x3", "12", "Zadejte celé číslo"_cp1250},
             {vtFloat, 0, 0, "300,5", "300,5", ""},
             {vtFloat, 0, 0, "300.5", "300,5", ""},
             {vtFloat, 0, 0, "3 000", "3", blanks.c_str()},
             {vtFloat, 0, 0, "-5", "-5", ""},
             {vtFloat, 0, 100, "-5", "", "Zadejte číslo od 0,0 do 100,0"_cp1250},
             {vtFloat, 0, 0, "1,5e-3", "1,5e-3", ""},
         }) {
        Spin->SetMinValue(0);
        Spin->SetMaxValue(0);
        Spin->SetValueType(c.type);
        Spin->SetDecimal(1);
        Spin->SetMinValue(c.min);
        Spin->SetMaxValue(c.max);
        FocusSpin();
        Spin->SetText("");
        const uint32_t beeps = MessageBeepCount();
        Type(c.typed);
        const std::string typed = c.typed;
        EXPECT_EQ(Spin->Text(), c.text) << typed;
        // An empty note marks a case in which nothing is refused.
        const bool refused = *c.note != 0;
        EXPECT_EQ(Spin->Refusing(), refused) << typed;
        if (refused) {
            // Every key from the refused one on beeps, and the note says why, beside the field.
            EXPECT_EQ(MessageBeepCount() - beeps, typed.size() - std::string(c.text).size()) << typed;
            ASSERT_NE(Spin->RefusalNote(), nullptr) << typed;
            EXPECT_TRUE(Spin->RefusalNote()->Showing()) << typed;
            EXPECT_EQ(Spin->RefusalNote()->Caption(), c.note) << typed;
            // The note is placed at the field's left edge, directly under it, within a 4-pixel
            // gap.
            EXPECT_EQ(Spin->RefusalNote()->Left(), Spin->Left()) << typed;
            EXPECT_GE(Spin->RefusalNote()->Top(), Spin->Top() + Spin->Height()) << typed;
            EXPECT_LE(Spin->RefusalNote()->Top(), Spin->Top() + Spin->Height() + 4) << typed;
        } else {
            EXPECT_EQ(MessageBeepCount(), beeps) << typed;
            EXPECT_TRUE(!Spin->RefusalNote() || !Spin->RefusalNote()->Showing()) << typed;
        }
        // Leaving ends the refusal; the field keeps its last whole number.
        Other->SetFocus();
        ProcessUntil([&] { return Other->Focused(); });
        EXPECT_FALSE(Spin->Refusing()) << typed;
        EXPECT_TRUE(!Spin->RefusalNote() || !Spin->RefusalNote()->Visible()) << typed;
    }
}

// The correction is the person's: Backspace (or moving the caret) ends the refusal and typing goes on.
TEST_F(ExSpinEditTest, ACorrectionEndsTheRefusal)
{
    FocusSpin();
    Spin->SetText("");
    Type("300,5");
    ASSERT_TRUE(Spin->Refusing());
    // Backspace ends the refusal and removes the last "0", so the "1" turns 30 into 301.
    TypeKey(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_FALSE(Spin->Refusing());
    EXPECT_FALSE(Spin->RefusalNote()->Visible());
    Type("1");
    EXPECT_EQ(Spin->Text(), "301");

    Type(",");
    ASSERT_TRUE(Spin->Refusing());
    // Home both ends the refusal and moves the caret to the start, so the next "1" goes in front:
    // 1301.
    TypeKey(Qt::Key_Home);
    EXPECT_FALSE(Spin->Refusing());
    Type("1");
    EXPECT_EQ(Spin->Text(), "1301");
}

// Enter does not take a refused entry: the default button waits for the correction.
TEST_F(ExSpinEditTest, EnterWaitsForTheCorrection)
{
    auto* button = new TButton(Form.get());
    button->SetParent(Form.get());
    button->SetBounds(150, 10, 75, 25);
    button->SetDefault(true);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    FocusSpin();
    Spin->SetText("");
    // The space is refused after "3", so Return comes while the refusal is on.
    Type("3 000");
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Spin->Refusing());
    TypeKey(Qt::Key_End);
    // End ends the refusal, so the next Return reaches the default button.
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(clicks, 1);
}

TEST_F(ExSpinEditTest, ArrowKeysStep)
{
    FocusSpin();
    // Starting from 0, two steps up and one down leave 1.
    TypeKey(Qt::Key_Up);
    TypeKey(Qt::Key_Up);
    TypeKey(Qt::Key_Down);
    EXPECT_EQ(Spin->Text(), "1");
    Spin->SetArrowKeys(false);
    TypeKey(Qt::Key_Up);
    EXPECT_EQ(Spin->Text(), "1");
}

TEST_F(ExSpinEditTest, LeavingPutsBackTheLastValidValueOrClamps)
{
    Spin->SetValueType(vtFloat);
    Spin->SetDecimal(1);
    Spin->SetMinValue(0);
    Spin->SetMaxValue(100);
    FocusSpin();
    Spin->SetValue(12.5);
    // The text is set directly, not typed, so no key is refused. The unreadable text makes Value
    // fall back to the minimum 0.
    Spin->SetText("30.5.1"); // pasted, no number
    EXPECT_EQ(Spin->Value(), 0);
    const uint32_t beeps = MessageBeepCount();
    Other->SetFocus();
    ProcessUntil([&] { return Other->Focused(); });
    // Leaving puts back the last valid value, 12,5, with one beep.
    EXPECT_EQ(Spin->Text(), "12,5");
    EXPECT_EQ(MessageBeepCount(), beeps + 1);

    Spin->SetFocus();
    ProcessUntil([&] { return Spin->Focused(); });
    Spin->SetText("250");
    Other->SetFocus();
    ProcessUntil([&] { return Other->Focused(); });
    // 250 is a number but above the maximum, so leaving clamps it to 100 and writes it with one
    // decimal.
    EXPECT_EQ(Spin->Text(), "100,0");
}

TEST_F(ExSpinEditTest, EnterPressesTheDefaultButtonOnce)
{
    auto* button = new TButton(Form.get());
    button->SetParent(Form.get());
    button->SetBounds(150, 10, 75, 25);
    button->SetDefault(true);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    FocusSpin();
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    // The edit and the form must not both pass Return on to the button.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ExSpinEditTest, HeightIsAtLeastTheFontAndBorders)
{
    Spin->SetHeight(5);
    EXPECT_EQ(Spin->Height(), Spin->MinHeight());
    EXPECT_GT(Spin->MinHeight(), 10);
}

TEST_F(ExSpinEditTest, StandardButtonsStepThroughTheUpDown)
{
    Spin->SetButtonKind(bkStandard);
    ASSERT_NE(Spin->UpDown(), nullptr);
    EXPECT_EQ(Spin->SpinButton(), nullptr);
    // The standard up-down is 15 pixels wide and sits at the right end of the client area.
    EXPECT_EQ(Spin->UpDown()->Width(), 15);
    EXPECT_EQ(Spin->UpDown()->Left(), Spin->ClientWidth() - 15);
    ShowAndActivate(*Form);
    Spin->UpDown()->StepButton(btNext);
    Spin->UpDown()->StepButton(btNext);
    EXPECT_EQ(Spin->Text(), "2");
    // The up-down's own position stays 0, so only the edit holds the value.
    EXPECT_EQ(Spin->UpDown()->Position(), 0);
    Spin->UpDown()->StepButton(btPrev);
    EXPECT_EQ(Spin->Text(), "1");
    EXPECT_TRUE(Spin->Focused());
}

// ----- The diagonal button -----

TEST_F(ExSpinEditTest, DiagonalSplitsTheButton)
{
    auto* button = new TExSpinButton(Form.get());
    button->SetParent(Form.get());
    button->SetBounds(0, 0, 20, 20);
    struct Case {
        int x, y;
        TSpinButtonState half;
    };
    // The expected halves put every point with x + y up to 20 in the top half and above 20 in the
    // bottom. For example, (10, 10) sums to 20 and (11, 10) to 21.
    for (auto [x, y, half] : std::initializer_list<Case>{{0, 0, sbTopDown},
                                                         {19, 0, sbTopDown},
                                                         {10, 10, sbTopDown},
                                                         {11, 10, sbBottomDown},
                                                         {0, 19, sbTopDown},
                                                         {19, 19, sbBottomDown},
                                                         {5, 16, sbBottomDown}})
        EXPECT_EQ(button->HalfAt(x, y), half) << x << "," << y;
}

TEST_F(ExSpinEditTest, HoldingAHalfRepeatsAfter400ThenEvery100Ms)
{
    ASSERT_NE(Spin->SpinButton(), nullptr);
    TExSpinButton* button = Spin->SpinButton();
    ShowAndActivate(*Form);
    int tops = 0;
    Spin->OnTopClick = [&](TObject*) { ++tops; };
    // The mouse events go to the window of the button's parent, at a point inside the upper half.
    auto* window = button->Parent()->Widget();
    ASSERT_NE(window, nullptr);
    SendMouse(window, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    // Pressing fires one top click at once and arms the timer with the 400 ms first delay.
    EXPECT_EQ(tops, 1);
    EXPECT_EQ(button->Down(), sbTopDown);
    EXPECT_TRUE(button->RepeatTimer().Enabled());
    EXPECT_EQ(button->RepeatTimer().Interval(), 400u);
    ASSERT_TRUE(ProcessUntil([&] { return tops >= 2; }));
    // After the first repeat, the interval drops to 100 ms.
    EXPECT_EQ(button->RepeatTimer().Interval(), 100u);
    ASSERT_TRUE(ProcessUntil([&] { return tops >= 3; }));
    SendMouse(window, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(button->Down(), sbNotDown);
    EXPECT_FALSE(button->RepeatTimer().Enabled());
    // Each top click stepped the value from 0 by 1, so the text equals the number of clicks.
    EXPECT_EQ(Spin->Text(), std::to_string(tops));
    EXPECT_TRUE(Spin->Focused());
}

TEST_F(ExSpinEditTest, DiagonalFacesFollowThePressedHalf)
{
    auto* button = new TExSpinButton(Form.get());
    button->SetBounds(0, 0, 20, 20);
    TBitmap up, top, bottom;
    // Each state is drawn into its own bitmap, so the same pixels can be compared across the three
    // faces.
    button->DrawButton(up, sbNotDown);
    button->DrawButton(top, sbTopDown);
    button->DrawButton(bottom, sbBottomDown);
    EXPECT_EQ(up.Pixel(0, 0), ColorToRGB(clWindowFrame));
    // Upper half's edge: light when up, shadow when pressed.
    EXPECT_EQ(up.Pixel(1, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(top.Pixel(1, 5), ColorToRGB(clBtnShadow));
    // Lower half's edge: shadow when up, light when pressed.
    EXPECT_EQ(up.Pixel(18, 12), ColorToRGB(clBtnShadow));
    EXPECT_EQ(bottom.Pixel(18, 12), ColorToRGB(clBtnHighlight));
}

} // namespace
