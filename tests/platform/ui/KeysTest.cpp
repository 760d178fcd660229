/*
 * Sends keystrokes through a shown form with TypeKey or PressKey and checks the order of
 * OnKeyDown, OnKeyPress, OnEnter and OnExit. It also checks focus moves by Tab and arrows,
 * dialog-key routing, key preview, shift state and how characters outside code page 1250 arrive.
 * The fixture builds three tab-stop TRecordingControl children whose handlers append lines such as
 * "A down 65" to Log, and SwallowKey lets a test zero one key code in OnKeyDown. SetUp waits until
 * A has the focus and then clears Log, so A's own enter is never logged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A shown, active form with three focusable controls in tab order A, B, C.
class KeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The controls are created with the form as owner and are never deleted here; Controls
        // holds plain pointers that stay valid only until Form is reset.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(100, 100, 300, 200);
        for (int i = 0; i < 3; ++i) {
            auto* control = new TRecordingControl(Form.get());
            // Each name is one letter taken from the loop index: i = 1 gives "B".
            control->SetName(std::string(1, static_cast<char>('A' + i)));
            control->SetParent(Form.get());
            // The controls sit side by side at x = 10, 70 and 130, 50 pixels wide, so none
            // overlap.
            control->SetBounds(10 + 60 * i, 10, 50, 30);
            control->SetTabStop(true);
            control->OnKeyDown = [this, control](TObject*, uint16_t& Key, TShiftState Shift) {
                Log.push_back(control->Name() + " down " + std::to_string(Key));
                LastShift = Shift;
                // Setting Key to 0 is how OnKeyDown swallows a key; the default 0xFFFF is a code
                // no test types.
                if (Key == SwallowKey)
                    Key = 0;
            };
            control->OnKeyPress = [this, control](TObject*, char& Key) {
                // The character is cast to unsigned before logging, so code page 1250 letters
                // above 127 print as 128 to 255 (č as 232) and not as negative numbers.
                Log.push_back(control->Name() + " press " + std::to_string(static_cast<uint8_t>(Key)));
            };
            control->OnEnter = [this, control](TObject*) { Log.push_back(control->Name() + " enter"); };
            control->OnExit = [this, control](TObject*) { Log.push_back(control->Name() + " exit"); };
            Controls.push_back(control);
        }
        ShowAndActivate(*Form);
        A()->SetFocus();
        // The focus change arrives through the event loop, so SetUp pumps it until A reports the
        // focus.
        ProcessUntil([&] { return A()->Focused(); });
        Log.clear();
    }
    void TearDown() override
    {
        // Handlers are detached before the form is destroyed, so no handler runs while the form
        // and its children are torn down.
        for (TRecordingControl* control : Controls)
            control->OnKeyDown = nullptr, control->OnKeyPress = nullptr, control->OnEnter = nullptr,
            control->OnExit = nullptr;
        Form.reset();
    }
    TRecordingControl* A() { return Controls[0]; }
    TRecordingControl* B() { return Controls[1]; }
    TRecordingControl* C() { return Controls[2]; }

    std::unique_ptr<TForm> Form;
    std::vector<TRecordingControl*> Controls;
    std::vector<std::string> Log;
    // Key code that OnKeyDown sets to 0.
    uint16_t SwallowKey = 0xFFFF;
    // Shift state passed to the most recent OnKeyDown.
    TShiftState LastShift;
};

TEST_F(KeysTest, KeyDownComesBeforeKeyPressWithTheCharacter)
{
    TypeKey(Qt::Key_A, Qt::NoModifier, "a");
    // The down carries the virtual key 65 for A, and the press carries the character 'a' = 97.
    EXPECT_EQ(Log, (std::vector<std::string>{"A down 65", "A press 97"}));
}

TEST_F(KeysTest, KeyDownCanSwallowTheKeySoKeyPressNeverSeesIt)
{
    SwallowKey = 'A';
    TypeKey(Qt::Key_A, Qt::NoModifier, "a");
    TypeKey(Qt::Key_B, Qt::NoModifier, "b");
    // 'A' = 65 is zeroed in the down, so its press never comes; 'b' passes both ways, with press
    // 98.
    EXPECT_EQ(Log, (std::vector<std::string>{"A down 65", "A down 66", "A press 98"}));
}

TEST_F(KeysTest, EnterReachesKeyPressWhenKeyDownLetsItPass)
{
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    // Return has virtual key 13, and its character '\r' is also 13.
    EXPECT_EQ(Log, (std::vector<std::string>{"A down 13", "A press 13"}));
}

TEST_F(KeysTest, EnterAndEscapeGoToTheDialogFirstUnlessTheControlWantsAllKeys)
{
    // A default button among the children takes Enter.
    C()->OnMessage = [](TMessage& M) {
        // A Result of 1 marks Enter as handled by the dialog, so A's OnKeyDown and OnKeyPress
        // never run.
        if (M.Msg == CM_DIALOGKEY && M.WParam == VK_RETURN)
            M.Result = 1;
    };
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(C()->Received(CM_DIALOGKEY));
    // With DLGC_WANTALLKEYS A keeps Enter for itself, although C would still accept CM_DIALOGKEY.
    A()->DialogCode = DLGC_WANTALLKEYS;
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    C()->OnMessage = nullptr;
    EXPECT_EQ(Log, (std::vector<std::string>{"A down 13", "A press 13"}));
}

TEST_F(KeysTest, TabMovesTheFocusInTabOrderAndShiftTabBack)
{
    TypeKey(Qt::Key_Tab, Qt::NoModifier, "\t");
    // Tab is used up in moving the focus, so A logs no down or press, only the exit followed by
    // B's enter.
    EXPECT_TRUE(B()->Focused());
    EXPECT_EQ(Log, (std::vector<std::string>{"A exit", "B enter"}));
    EXPECT_EQ(Form->ActiveControl(), B());
    // Shift+Tab arrives as Key_Backtab with Shift held and no text.
    TypeKey(Qt::Key_Backtab, Qt::ShiftModifier, "");
    EXPECT_TRUE(A()->Focused());
    // Tab from the last control wraps to the first.
    C()->SetFocus();
    TypeKey(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(A()->Focused());
}

TEST_F(KeysTest, TabGoesToAControlThatAsksForIt)
{
    // DLGC_WANTTAB keeps Tab at A as an ordinary key, with virtual key and character both 9.
    A()->DialogCode = DLGC_WANTTAB;
    TypeKey(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(A()->Focused());
    EXPECT_EQ(Log, (std::vector<std::string>{"A down 9", "A press 9"}));
}

TEST_F(KeysTest, TabSkipsControlsThatCannotTakeTheFocus)
{
    // B is skipped for lacking a tab stop and C for being disabled, so Tab wraps straight back to
    // A; once C is enabled, the next Tab goes to C.
    B()->SetTabStop(false);
    C()->SetEnabled(false);
    TypeKey(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(A()->Focused());
    C()->SetEnabled(true);
    TypeKey(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(C()->Focused());
}

TEST_F(KeysTest, ArrowsMoveAmongSiblingsUnlessTheControlWantsThem)
{
    // Right moves the focus from A to B, and Left moves it back.
    TypeKey(Qt::Key_Right);
    EXPECT_TRUE(B()->Focused());
    TypeKey(Qt::Key_Left);
    EXPECT_TRUE(A()->Focused());
    Log.clear();
    A()->DialogCode = DLGC_WANTARROWS;
    TypeKey(Qt::Key_Right);
    EXPECT_TRUE(A()->Focused());
    // With DLGC_WANTARROWS the Right key (VK 39) reaches A's OnKeyDown and the focus stays on A.
    EXPECT_EQ(Log, (std::vector<std::string>{"A down 39"}));
}

TEST_F(KeysTest, FocusMessagesNameTheOtherControl)
{
    // Cleared so only messages from this focus change are inspected.
    A()->Messages.clear();
    B()->SetFocus();
    ASSERT_TRUE(B()->Received(WM_SETFOCUS));
    ASSERT_TRUE(A()->Received(WM_KILLFOCUS));
    for (const TMessage& m : B()->Messages)
        if (m.Msg == WM_SETFOCUS)
            EXPECT_EQ(WParamToHandle(m.WParam), A()->Handle());
    for (const TMessage& m : A()->Messages)
        if (m.Msg == WM_KILLFOCUS)
            EXPECT_EQ(WParamToHandle(m.WParam), B()->Handle());
    EXPECT_EQ(GetFocus(), B()->Handle());
    EXPECT_EQ(Screen->ActiveControl(), B());
    EXPECT_EQ(Screen->ActiveForm(), Form.get());
}

TEST_F(KeysTest, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst)
{
    // With KeyPreview the form's OnKeyDown runs before the focused control's. Zeroing Escape (27)
    // there keeps A from seeing it at all, while X (88) goes on to A and types 'x' (120).
    Form->KeyPreview = true;
    Form->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
        Log.push_back("form down " + std::to_string(Key));
        if (Key == VK_ESCAPE)
            Key = 0;
    };
    TypeKey(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    TypeKey(Qt::Key_X, Qt::NoModifier, "x");
    Form->OnKeyDown = nullptr;
    EXPECT_EQ(Log, (std::vector<std::string>{"form down 27", "form down 88", "A down 88", "A press 120"}));
}

TEST_F(KeysTest, ShiftStateComesWithTheKey)
{
    TypeKey(Qt::Key_A, Qt::ShiftModifier, "A");
    // ShiftModifier alone yields ssShift and no ssCtrl.
    EXPECT_TRUE(LastShift.Contains(ssShift));
    EXPECT_FALSE(LastShift.Contains(ssCtrl));
    // Ctrl+C is sent with the control character 3 as its text, and the shift state holds ssCtrl
    // only.
    TypeKey(Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_TRUE(LastShift.Contains(ssCtrl));
    EXPECT_FALSE(LastShift.Contains(ssShift));
}

TEST_F(KeysTest, CharactersArriveInCodePage1250AndOthersAsUnicode)
{
    // č has a code page 1250 byte, so it reaches OnKeyPress as 232.
    TypeKey(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("č"));
    EXPECT_EQ(Log.back(), "A press 232");
    A()->Messages.clear();
    Log.clear();
    // ж has no code page 1250 byte: A receives WM_UNICHAR with code point 0x436. OnKeyDown sees
    // VK_PACKET, and OnKeyPress is never called.
    TypeKey(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ж"));
    ASSERT_TRUE(A()->Received(WM_UNICHAR));
    for (const TMessage& m : A()->Messages)
        if (m.Msg == WM_UNICHAR)
            EXPECT_EQ(m.WParam, 0x436u);
    EXPECT_EQ(Log, (std::vector<std::string>{"A down " + std::to_string(VK_PACKET)}));
}

// A Czech keyboard gives its letters key codes the window layer has no virtual key for: the keys
// still go down and type their letters into an edit and its handlers.
TEST(CzechKeyboard, LettersReachAnEditAndItsKeyHandlers)
{
    // Stands alone without the fixture; the edit has the stack form as owner and parent.
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 100);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 200, 21);
    std::vector<uint16_t> downs;
    std::string pressed;
    edit->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { downs.push_back(Key); };
    edit->OnKeyPress = [&](TObject*, char& Key) { pressed += Key; };
    ShowAndActivate(form);
    edit->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return edit->Focused(); }));

    struct Case {
        int key; // as the keyboard layout reports it: the capital letter's code
        const char* text;
    };
    // Each lower-case letter is sent with its capital's key code, for example 0x11A for ě; the
    // last case sends the same 0x11A with Shift for Ě, making 11 keys in all.
    for (const Case& c : std::initializer_list<Case>{{0x11A, "ě"},
                                                     {0x160, "š"},
                                                     {0x10C, "č"},
                                                     {0x158, "ř"},
                                                     {0x17D, "ž"},
                                                     {Qt::Key_Yacute, "ý"},
                                                     {Qt::Key_Aacute, "á"},
                                                     {Qt::Key_Iacute, "í"},
                                                     {Qt::Key_Eacute, "é"},
                                                     {0x16E, "ů"},
                                                     {0x11A, "Ě"}}) {
        const QString text = QString::fromUtf8(c.text);
        // Shift is held only when the text's first character is upper case.
        PressKey(c.key, text[0].isUpper() ? Qt::ShiftModifier : Qt::NoModifier, text);
    }
    EXPECT_EQ(pressed, "ěščřžýáíéůĚ"_cp1250);
    EXPECT_EQ(edit->Text(), "ěščřžýáíéůĚ"_cp1250);
    // Each of the 11 keys produces one down, and every one has a nonzero code although the window
    // layer has no virtual key for it.
    EXPECT_EQ(downs.size(), 11u);
    for (uint16_t key : downs)
        EXPECT_NE(key, 0);
}

TEST_F(KeysTest, AltKeysAreSystemKeysAndDialogCharactersReachTheForm)
{
    // A child that takes the accelerator Alt+O swallows it.
    B()->OnMessage = [](TMessage& M) {
        // Both cases are accepted, since Alt+O is typed with the text "o".
        if (M.Msg == CM_DIALOGCHAR && (M.WParam == 'o' || M.WParam == 'O'))
            M.Result = 1;
    };
    TypeKey(Qt::Key_O, Qt::AltModifier, "o");
    B()->OnMessage = nullptr;
    // With Alt held, A gets the down as WM_SYSKEYDOWN and never as WM_KEYDOWN; the character goes
    // to B as CM_DIALOGCHAR, and because B returns 1, A gets no WM_SYSCHAR.
    EXPECT_TRUE(A()->Received(WM_SYSKEYDOWN));
    EXPECT_FALSE(A()->Received(WM_KEYDOWN));
    EXPECT_TRUE(B()->Received(CM_DIALOGCHAR));
    EXPECT_FALSE(A()->Received(WM_SYSCHAR));
}

TEST_F(KeysTest, KeyUpFollowsWithTheKeyCode)
{
    std::vector<uint16_t> ups;
    A()->OnKeyUp = [&](TObject*, uint16_t& Key, TShiftState) { ups.push_back(Key); };
    // The key up carries the same code as its down: VK_F5.
    TypeKey(Qt::Key_F5);
    A()->OnKeyUp = nullptr;
    EXPECT_EQ(ups, (std::vector<uint16_t>{VK_F5}));
}

} // namespace
