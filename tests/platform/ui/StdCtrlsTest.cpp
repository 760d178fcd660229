/*
 * Exercises the standard controls (edit, memo, buttons, check and radio boxes, label, combo box
 * and list box) on a 400×300 form, checking that each property reaches its Qt widget and comes
 * back, and that events fire as the Windows edit and list windows would. Most tests set properties
 * before Form->Show() to prove they are carried into the widget when it is created, then act
 * through the widget as the user would. Event handlers come from Logger, which appends a name to
 * the shared Log. Assertions on Log therefore check both which events fired and in what order.
 * Controls hold text as _cp1250 bytes, while the widgets hold Unicode.
 */
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Each test gets a fresh fixture, so Log starts empty in every test.
class StdCtrlsTest : public ControlsOnFormTest {
protected:
    StdCtrlsTest() : ControlsOnFormTest(400, 300) {}

    // Name is captured by value; the handler captures this, so it must not be called after the
    // fixture is gone.
    TNotifyEvent Logger(const std::string& Name)
    {
        return [this, Name](TObject*) { Log.push_back(Name); };
    }

    std::vector<std::string> Log;
};

// ----- Edit -----

TEST_F(StdCtrlsTest, EditTextTravelsBothWaysAndChangeFiresOncePerChange)
{
    auto* edit = Make<TEdit>(10, 10, 120, 21);
    // Text set before the widget exists must be copied into it by Form->Show().
    edit->SetText("Příprava"_cp1250); // before the window exists
    edit->OnChange = Logger("change");
    Form->Show();
    auto* line = qobject_cast<QLineEdit*>(edit->Widget());
    ASSERT_NE(line, nullptr);
    // The widget holds Unicode, so the cp1250 bytes of the control are compared with the UTF-8
    // form of the same word.
    EXPECT_EQ(line->text(), QString::fromUtf8("Příprava"));
    // Neither the early SetText nor the widget's creation may fire OnChange.
    EXPECT_TRUE(Log.empty());

    edit->SetText("Hodnocení"_cp1250);
    EXPECT_EQ(line->text(), QString::fromUtf8("Hodnocení"));
    // One real change fires OnChange exactly once.
    EXPECT_EQ(Log.size(), 1u);
    edit->SetText("Hodnocení"_cp1250); // the same text again changes nothing
    EXPECT_EQ(Log.size(), 1u);

    // What the user types is the control's text.
    edit->SetFocus();
    // The caret goes to the end (9 characters) so the typed "x" is appended rather than inserted.
    line->setCursorPosition(line->text().size());
    SendKey(line, Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(edit->Text(), "Hodnoceníx"_cp1250);
    // Typing counts as a change, so OnChange fires a second time and Modified turns on.
    EXPECT_EQ(Log.size(), 2u);
    EXPECT_TRUE(edit->Modified());

    // Setting the text clears the modified flag, as the edit window does.
    edit->SetText("");
    EXPECT_FALSE(edit->Modified());
}

TEST_F(StdCtrlsTest, EditKeepsItsStateAcrossARecreatedWindow)
{
    auto* edit = Make<TEdit>(10, 10, 120, 21);
    Form->Show();
    edit->SetText("abc");
    edit->SetMaxLength(5);
    edit->SetReadOnly(true);
    edit->SetPasswordChar('*');
    edit->SetModified(true);
    // RecreateWnd builds a new widget, so every property set above must be reapplied to it; the
    // widget pointer is fetched only afterwards.
    edit->RecreateWnd();
    auto* line = qobject_cast<QLineEdit*>(edit->Widget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(line->maxLength(), 5);
    EXPECT_TRUE(line->isReadOnly());
    // A non-zero PasswordChar shows as Qt's Password echo mode.
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit->Modified());

    // Read-only: the program's paste and cut leave the text alone.
    edit->SelectAll();
    edit->CutToClipboard();
    EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(StdCtrlsTest, EditSelectionAndItsReplacement)
{
    auto* edit = Make<TEdit>(10, 10, 120, 21);
    Form->Show();
    edit->SetText("požární úsek"_cp1250);
    // "požární úsek" has 12 characters and position 8 is "ú".
    edit->SetSelStart(8);
    // The length is clipped at the end of the text: 12 − 8 = 4, which the next checks confirm.
    edit->SetSelLength(10); // no further than the end
    EXPECT_EQ(edit->SelStart(), 8);
    EXPECT_EQ(edit->SelLength(), 4);
    EXPECT_EQ(edit->SelText(), "úsek"_cp1250);
    edit->SetSelText("prostor");
    EXPECT_EQ(edit->Text(), "požární prostor"_cp1250);
    edit->SelectAll();
    // After the replacement the text is "požární " (8) plus "prostor" (7), which is 15 characters.
    EXPECT_EQ(edit->SelLength(), 15);
    // SetSelText is recorded as an undoable step, so Undo restores the text as it was before the
    // replacement.
    EXPECT_TRUE(edit->CanUndo());
    edit->Undo();
    EXPECT_EQ(edit->Text(), "požární úsek"_cp1250);
    // ClearUndo drops the history but leaves the text as it is.
    edit->ClearUndo();
    EXPECT_FALSE(edit->CanUndo());
    EXPECT_EQ(edit->Text(), "požární úsek"_cp1250);
}

TEST_F(StdCtrlsTest, EditTextRectangleLeavesRoomForButtonsInside)
{
    auto* edit = Make<TEdit>(10, 10, 120, 21);
    Form->Show();
    // The rectangle stops 17 pixels short of the client width, and that gap becomes the widget's
    // right text margin.
    const TRect inner = Rect(0, 0, edit->ClientWidth() - 17, edit->ClientHeight());
    edit->SetTextRect(inner);
    EXPECT_EQ(edit->TextRect(), inner);
    auto* line = qobject_cast<QLineEdit*>(edit->Widget());
    EXPECT_EQ(line->textMargins().right(), 17);
    // Kept when the window is made again.
    edit->RecreateWnd();
    EXPECT_EQ(qobject_cast<QLineEdit*>(edit->Widget())->textMargins().right(), 17);
    // The margins message sets one side at a time.
    edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN, MakeLParam(4, 0));
    EXPECT_EQ(edit->TextRect().Left, 4);
    EXPECT_EQ(edit->TextRect().Right, edit->ClientWidth() - 17);
}

TEST_F(StdCtrlsTest, AutoSelectSelectsTheTextWhenTheEditIsEntered)
{
    auto* first = Make<TEdit>(10, 10, 120, 21);
    auto* second = Make<TEdit>(10, 40, 120, 21);
    second->SetText("vybrat");
    // The form is shown and activated so that focus can actually move between the edits.
    ShowAndActivate(*Form);
    first->SetFocus();
    second->SetFocus();
    // Focus arrives through Qt events, so the test waits until the second edit reports it.
    ProcessUntil([&] { return second->Focused(); });
    // All 6 characters of "vybrat" are selected on entry.
    EXPECT_EQ(second->SelLength(), 6);
}

// ----- Memo -----

TEST_F(StdCtrlsTest, MemoLinesAreBoundToTheWidget)
{
    auto* memo = Make<TMemo>(10, 10, 200, 100);
    memo->Lines()->Add("[Podzemi]");
    memo->Lines()->Add("Exist=1");
    // Before any window exists, Text joins the lines with CRLF and ends every line with one.
    EXPECT_EQ(memo->Text(), "[Podzemi]\r\nExist=1\r\n");
    Form->Show();
    auto* widget = qobject_cast<QPlainTextEdit*>(memo->Widget());
    ASSERT_NE(widget, nullptr);
    // The widget uses bare LF where the control's text uses CRLF.
    EXPECT_EQ(widget->toPlainText(), QString("[Podzemi]\nExist=1\n"));
    ASSERT_EQ(memo->Lines()->Count(), 2);

    // The program's changes show at once ...
    memo->Lines()->Add("Pocet=3");
    memo->Lines()->Insert(0, ";zacatek");
    memo->Lines()->SetStrings(2, "Exist=0");
    memo->Lines()->Delete(1);
    // Trace: Add gives [Podzemi], Exist=1, Pocet=3; Insert(0) puts ;zacatek first; SetStrings(2)
    // turns Exist=1 into Exist=0; Delete(1) drops [Podzemi].
    EXPECT_EQ(widget->toPlainText(), QString(";zacatek\nExist=0\nPocet=3\n"));
    // ... and what the user types is in the lines.
    widget->moveCursor(QTextCursor::End);
    // Text typed after the final line break becomes a fourth line that has no trailing break.
    widget->insertPlainText(QString::fromUtf8("Poznámka"));
    ASSERT_EQ(memo->Lines()->Count(), 4);
    EXPECT_EQ(memo->Lines()->Get(3), "Poznámka"_cp1250);
    EXPECT_EQ(memo->Text(), ";zacatek\r\nExist=0\r\nPocet=3\r\nPoznámka"_cp1250);
    // Index 4 equals Count, so Get throws EStringListError instead of returning anything.
    EXPECT_THROW(memo->Lines()->Get(4), EStringListError);

    // The lines go with a recreated window and come back.
    memo->RecreateWnd();
    EXPECT_EQ(memo->Lines()->Count(), 4);
    EXPECT_EQ(memo->Lines()->Get(0), ";zacatek");
}

TEST_F(StdCtrlsTest, MemoLineCountsAsTheEditWindowDoes)
{
    struct Case {
        const char* text;
        int32_t count;
    };
    auto* memo = Make<TMemo>(10, 10, 200, 100);
    // The same table runs first against the control's own storage and then against the widget, and
    // both must count alike.
    for (bool window : {false, true}) {
        if (window)
            Form->Show();
        // A trailing break opens no extra line, "\r\n" alone is one empty line, and a lone LF or
        // lone CR each end a line.
        for (auto [text, count] : std::initializer_list<Case>{{"", 0},
                                                              {"a", 1},
                                                              {"a\r\n", 1},
                                                              {"a\r\n\r\n", 2},
                                                              {"\r\n", 1},
                                                              {"a\r\nb", 2},
                                                              {"a\nb\rc", 3}}) {
            memo->SetText(text);
            EXPECT_EQ(memo->Lines()->Count(), count) << text << (window ? " (window)" : "");
        }
        // Adding to a memo whose text ends without a line break starts a new line.
        memo->SetText("a");
        // Add first supplies the missing break, giving "a\r\nb", and the added line itself gets no
        // trailing break.
        memo->Lines()->Add("b");
        EXPECT_EQ(memo->Text(), "a\r\nb") << window;
        memo->Lines()->Clear();
        memo->Lines()->Add("x");
        // After Clear, Add behaves as on a fresh memo: "x" plus CRLF.
        EXPECT_EQ(memo->Text(), "x\r\n") << window;
    }
}

TEST_F(StdCtrlsTest, MemoSelectionCountsLineBreaksAsTwoCharacters)
{
    auto* memo = Make<TMemo>(10, 10, 200, 100);
    Form->Show();
    memo->SetText("ab\r\ncd\r\nef");
    // Positions: a0 b1 CR2 LF3 c4 d5 CR6 LF7 e8; the widget counts each break as one character, so
    // the control converts offsets.
    memo->SetSelStart(4); // "c"
    memo->SetSelLength(4);
    EXPECT_EQ(memo->SelText(), "cd\r\n");
    EXPECT_EQ(memo->SelStart(), 4);
    EXPECT_EQ(memo->SelLength(), 4);
    EXPECT_EQ(memo->CaretPos(), (TPoint{0, 2}));
    memo->SetSelText("X\r\nY");
    EXPECT_EQ(memo->Text(), "ab\r\nX\r\nYef");
}

TEST_F(StdCtrlsTest, MemoOptionsReachTheWidgetAndMaxLengthHolds)
{
    auto* memo = Make<TMemo>(10, 10, 200, 100);
    memo->SetScrollBars(ssVertical);
    memo->SetWordWrap(false);
    memo->SetReadOnly(true);
    memo->SetAlignment(taCenter);
    Form->Show();
    auto* widget = qobject_cast<QPlainTextEdit*>(memo->Widget());
    // ssVertical maps to a vertical scroll bar that is always shown.
    EXPECT_EQ(widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(widget->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(widget->isReadOnly());
    // taCenter maps to horizontal centring in the document's default text option.
    EXPECT_EQ(widget->document()->defaultTextOption().alignment(), Qt::AlignHCenter);

    memo->SetReadOnly(false);
    memo->SetMaxLength(6);
    widget->insertPlainText("abcd\nefgh");
    // MaxLength counts a line break as two characters: "abcd\r\n" already uses all 6, so "efgh" is
    // dropped.
    EXPECT_EQ(memo->Text(), "abcd\r\n");
}

TEST_F(StdCtrlsTest, MemoWithoutWantReturnsLeavesEnterToTheDialog)
{
    auto* memo = Make<TMemo>(10, 10, 200, 100);
    auto* ok = Make<TButton>(10, 150, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = Logger("ok");
    memo->SetWantReturns(false);
    memo->SetText("abc");
    ShowAndActivate(*Form);
    memo->SetFocus();
    ProcessUntil([&] { return memo->Focused(); });
    // With WantReturns off, Enter goes to the default button: the text stays "abc" and "ok" is
    // logged.
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(memo->Text(), "abc");
    EXPECT_EQ(Log, (std::vector<std::string>{"ok"}));

    memo->SetWantReturns(true);
    // With WantReturns on, Enter breaks the line in the memo, and the default button does not
    // click again.
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(Log.size(), 1u);
}

// ----- Buttons -----

TEST_F(StdCtrlsTest, ButtonClickSetsTheFormsModalResultAndEnterAndEscapeReachTheRightButtons)
{
    auto* edit = Make<TEdit>(10, 10, 120, 21);
    auto* ok = Make<TButton>(10, 50, 75, 25);
    auto* cancel = Make<TButton>(100, 50, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCaption("Storno");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    ok->OnClick = Logger("ok");
    cancel->OnClick = Logger("cancel");
    ShowAndActivate(*Form);
    EXPECT_EQ(qobject_cast<QPushButton*>(ok->Widget())->text(), QString("OK"));

    // A click on the widget fires OnClick and copies the button's ModalResult to the form.
    qobject_cast<QPushButton*>(cancel->Widget())->click();
    EXPECT_EQ(Log, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(Form->ModalResult(), mrCancel);

    // The result is reset so the next one can only come from Enter.
    Form->SetModalResult(mrNone);
    edit->SetFocus();
    ProcessUntil([&] { return edit->Focused(); });
    // Enter in a single-line edit reaches the default button, which both clicks and sets mrOk.
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Form->ModalResult(), mrOk);
    // Escape reaches the Cancel button from anywhere on the form.
    TypeKey(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(Log, (std::vector<std::string>{"cancel", "ok", "cancel"}));

    // A disabled button neither clicks nor answers Enter.
    ok->SetEnabled(false);
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Log.size(), 3u);
}

TEST_F(StdCtrlsTest, ButtonMnemonicClicksFromAnywhereInTheForm)
{
    auto* edit = Make<TEdit>(10, 10, 120, 21);
    auto* save = Make<TButton>(10, 50, 75, 25);
    // The ampersand makes "U" the accelerator, and it is not shown as part of the caption.
    save->SetCaption("&Uložit"_cp1250);
    save->OnClick = Logger("save");
    ShowAndActivate(*Form);
    edit->SetFocus();
    ProcessUntil([&] { return edit->Focused(); });
    // Alt+U is the button's accelerator.
    Form->Perform(CM_DIALOGCHAR, 'u', KF_ALTDOWN_BIT);
    EXPECT_EQ(Log, (std::vector<std::string>{"save"}));
    // A character that no caption marks fires nothing.
    Form->Perform(CM_DIALOGCHAR, 'x', KF_ALTDOWN_BIT);
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(StdCtrlsTest, CheckBoxStatesCycleAndEveryChangeFiresClickOnce)
{
    auto* box = Make<TCheckBox>(10, 10, 150, 17);
    box->SetCaption("Hořlavé kapaliny"_cp1250);
    box->OnClick = Logger("click");
    box->SetChecked(true); // before the window: the program's change clicks too
    // Even before the widget exists, a change made by the program fires OnClick.
    EXPECT_EQ(Log.size(), 1u);
    Form->Show();
    auto* widget = qobject_cast<QCheckBox*>(box->Widget());
    EXPECT_EQ(widget->checkState(), Qt::Checked);

    widget->click(); // the user
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(widget->checkState(), Qt::Unchecked);
    EXPECT_EQ(Log.size(), 2u);

    // AllowGrayed adds a third state to the user's cycle: unchecked, then grayed, then checked.
    box->SetAllowGrayed(true);
    widget->click();
    EXPECT_EQ(box->State(), cbGrayed);
    widget->click();
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_EQ(widget->checkState(), Qt::Checked);
    // Each of the two user clicks fired exactly once more.
    EXPECT_EQ(Log.size(), 4u);
    box->SetChecked(true); // no change, no click
    EXPECT_EQ(Log.size(), 4u);
}

TEST_F(StdCtrlsTest, RadioButtonsAreGroupedByTheirParent)
{
    auto* yes = Make<TRadioButton>(10, 10, 80, 17);
    auto* no = Make<TRadioButton>(10, 30, 80, 17);
    auto* group = Make<TGroupBox>(150, 10, 200, 100);
    // This button is owned by the form but parented to the group box, so it belongs to a different
    // group.
    auto* other = new TRadioButton(Form.get());
    other->SetParent(group);
    other->SetBounds(10, 20, 80, 17);
    yes->OnClick = Logger("yes");
    no->OnClick = Logger("no");
    Form->Show();

    yes->SetChecked(true);
    // Both stay checked because their parents differ.
    other->SetChecked(true);
    EXPECT_TRUE(yes->Checked());
    EXPECT_TRUE(other->Checked());

    // A user click unchecks the sibling in the same parent, both in the control and in its widget.
    qobject_cast<QRadioButton*>(no->Widget())->click();
    EXPECT_TRUE(no->Checked());
    EXPECT_FALSE(yes->Checked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(yes->Widget())->isChecked());
    EXPECT_TRUE(other->Checked()); // another parent, another group
    EXPECT_TRUE(no->TabStop());
    // Only the checked button of a group is a tab stop.
    EXPECT_FALSE(yes->TabStop());

    // Clicking the checked one keeps it checked and clicks nothing.
    qobject_cast<QRadioButton*>(no->Widget())->click();
    EXPECT_TRUE(no->Checked());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(no->Widget())->isChecked());
    // "yes" came from the program's SetChecked and "no" from the first user click; the second
    // click added nothing.
    EXPECT_EQ(Log, (std::vector<std::string>{"yes", "no"}));
}

// ----- Label -----

TEST_F(StdCtrlsTest, LabelSizesItselfToItsCaptionAndItsAcceleratorFocusesItsControl)
{
    // The 10×10 bounds are replaced as soon as a caption is set, because the label sizes itself to
    // its text.
    auto* label = Make<TLabel>(10, 10, 10, 10);
    auto* edit = Make<TEdit>(10, 40, 120, 21);
    label->SetCaption("&Jméno"_cp1250);
    const int32_t shortWidth = label->Width();
    EXPECT_GT(shortWidth, 10);
    EXPECT_GT(label->Height(), 5);
    label->SetCaption("&Jméno provozovny"_cp1250);
    EXPECT_GT(label->Width(), shortWidth);

    // Right-aligned, it grows to the left.
    label->SetAlignment(taRightJustify);
    // The right edge is recorded before the shorter caption is set, to show that the label shrinks
    // from the left.
    const int32_t right = label->Left() + label->Width();
    label->SetCaption("&Jméno"_cp1250);
    EXPECT_EQ(label->Left() + label->Width(), right);

    label->SetFocusControl(edit);
    ShowAndActivate(*Form);
    // Alt+J, matching "&J", moves focus to FocusControl.
    Form->Perform(CM_DIALOGCHAR, 'j', KF_ALTDOWN_BIT);
    ProcessUntil([&] { return edit->Focused(); });
    EXPECT_TRUE(edit->Focused());
    // Destroying the edit clears the label's reference to it.
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

// ----- Combo box -----

const std::vector<std::string> Towns{"škola"_cp1250, "chata", "hrad", "Chrudim", "cesta", "ulice"};

TEST_F(StdCtrlsTest, SortedComboBoxUsesTheCzechCollationAndKeepsObjects)
{
    auto* combo = Make<TComboBox>(10, 10, 150, 21);
    combo->SetSorted(true);
    int data[6] = {};
    for (size_t i = 0; i < Towns.size(); ++i)
        combo->Items()->AddObject(Towns[i], &data[i]);
    // Czech collation puts "ch" after "h" and "š" after "s", and ignores case at this level, so
    // chata precedes Chrudim.
    const std::vector<std::string> expected{"cesta", "hrad", "chata", "Chrudim", "škola"_cp1250, "ulice"};
    ASSERT_EQ(combo->Items()->Count(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(combo->Items()->Get(i), expected[static_cast<size_t>(i)]) << i;
    // Objects move with their strings: "chata" was added second with &data[1] and is now at index
    // 2.
    EXPECT_EQ(combo->Items()->Objects(2), &data[1]); // "chata"
    Form->Show();
    auto* widget = qobject_cast<QComboBox*>(combo->Widget());
    ASSERT_EQ(widget->count(), 6);
    EXPECT_EQ(widget->itemText(2), QString("chata"));
    EXPECT_EQ(widget->itemText(4), QString::fromUtf8("škola"));

    // An unsorted box sorts what it has when Sorted is set.
    auto* plain = Make<TComboBox>(10, 40, 150, 21);
    for (const std::string& town : Towns)
        plain->Items()->Add(town);
    EXPECT_EQ(plain->Items()->Get(0), "škola"_cp1250);
    // Setting Sorted reorders items that are already in the box.
    plain->SetSorted(true);
    EXPECT_EQ(plain->Items()->Get(0), "cesta");
    EXPECT_EQ(plain->Items()->Get(2), "chata");
}

TEST_F(StdCtrlsTest, ComboBoxUserChoiceFiresClickThenSelectAndTheProgramsChangesNothing)
{
    auto* combo = Make<TComboBox>(10, 10, 150, 21);
    combo->SetStyle(csDropDownList);
    // CommaText splits the string into the three items Kilo, Litr and Tuna.
    combo->Items()->SetCommaText("Kilo,Litr,Tuna");
    combo->OnClick = Logger("click");
    combo->OnSelect = Logger("select");
    combo->OnChange = Logger("change");
    // Choosing an item from the program, before the window exists, fires no event.
    combo->SetItemIndex(0);
    ShowAndActivate(*Form);
    auto* widget = qobject_cast<QComboBox*>(combo->Widget());
    EXPECT_EQ(widget->currentIndex(), 0);
    EXPECT_EQ(combo->Text(), "Kilo");
    EXPECT_TRUE(Log.empty());

    combo->SetFocus();
    ProcessUntil([&] { return combo->Focused(); });
    // A user's Down key moves to index 1 and fires OnClick then OnSelect, but not OnChange.
    SendKey(widget, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Litr");
    EXPECT_EQ(Log, (std::vector<std::string>{"click", "select"}));

    // Without OnSelect the choice reports as a change.
    Log.clear();
    combo->OnSelect = nullptr;
    SendKey(widget, Qt::Key_Down);
    EXPECT_EQ(Log, (std::vector<std::string>{"click", "change"}));

    // A drop-down list takes a text only as the item it names.
    Log.clear();
    // The lookup ignores case: "kilo" selects Kilo. The index was 2 (Tuna) before this call.
    combo->SetText("kilo");
    EXPECT_EQ(combo->ItemIndex(), 0);
    // A text that names no item leaves the choice where it was.
    combo->SetText("Metr");
    EXPECT_EQ(combo->ItemIndex(), 0);
    // Index −1 empties both the text and the widget's current index.
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(widget->currentIndex(), -1);
    // None of these changes made by the program fired an event.
    EXPECT_TRUE(Log.empty());
}

TEST_F(StdCtrlsTest, DropDownComboBoxTypingFiresChangeAndItemsDoNotMoveTheText)
{
    auto* combo = Make<TComboBox>(10, 10, 150, 21);
    combo->OnChange = Logger("change");
    ShowAndActivate(*Form);
    // The default style is editable, so any text is accepted without matching an item.
    combo->SetText("Hal");
    // Adding items to an empty box neither picks one nor touches the text.
    combo->Items()->Add("Hala");
    combo->Items()->Add("Sklad");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "Hal");
    EXPECT_TRUE(Log.empty());

    combo->SetFocus();
    ProcessUntil([&] { return combo->Focused(); });
    auto* widget = qobject_cast<QComboBox*>(combo->Widget());
    // The cursor goes after "Hal" (3 characters) so the typed "a" is appended.
    widget->lineEdit()->setCursorPosition(3);
    SendKey(widget, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(combo->Text(), "Hala");
    // Typing fires OnChange once, even though the result matches an item text.
    EXPECT_EQ(Log, (std::vector<std::string>{"change"}));

    // Choosing an item from the program replaces the text without firing OnChange.
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Sklad");
    EXPECT_EQ(Log.size(), 1u);

    // A new style makes a new window that keeps the items and the choice.
    combo->SetStyle(csDropDownList);
    widget = qobject_cast<QComboBox*>(combo->Widget());
    // csDropDownList makes the recreated widget non-editable.
    EXPECT_FALSE(widget->isEditable());
    EXPECT_EQ(widget->count(), 2);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Sklad");
}

TEST_F(StdCtrlsTest, OwnerDrawnComboBoxDrawsItsItemsThroughDrawItem)
{
    auto* combo = Make<TComboBox>(10, 10, 150, 24);
    combo->SetStyle(csOwnerDrawFixed);
    // Items are 20 pixels high inside a 24-pixel combo box.
    combo->SetItemHeight(20);
    combo->Items()->SetCommaText("Červená,Modrá"_cp1250);
    combo->SetItemIndex(1);
    std::vector<std::pair<int32_t, TOwnerDrawState>> drawn;
    // The handler fills each item's rectangle on the control's canvas: red for index 0, blue for
    // the others.
    combo->OnDrawItem = [&](TWinControl* Control, int32_t Index, TRect Rect, TOwnerDrawState State) {
        drawn.emplace_back(Index, State);
        auto* box = static_cast<TComboBox*>(Control);
        box->Canvas()->Brush().SetColor(Index == 0 ? clRed : clBlue);
        box->Canvas()->FillRect(Rect);
    };
    Form->Show();
    // Grabbing the widget paints it, which makes it call OnDrawItem.
    const QImage face = combo->Widget()->grab().toImage();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().first, 1);
    // The face is painted with the current item, index 1, and its state includes odComboBoxEdit.
    EXPECT_TRUE(drawn.back().second.Contains(odComboBoxEdit));
    // The item was painted blue inside the face.
    const QColor middle = face.pixelColor(face.width() / 3, face.height() / 2);
    EXPECT_EQ(middle, QColor(Qt::blue));
}

// ----- List box -----

TEST_F(StdCtrlsTest, ListBoxSelectionStaysInStepAndOnlyTheUserClicks)
{
    auto* list = Make<TListBox>(10, 10, 150, 120);
    // Sorted order: cesta, hrad, chata, Chrudim, škola, ulice.
    list->SetSorted(true);
    for (const std::string& town : Towns)
        list->Items()->Add(town);
    list->OnClick = Logger("click");
    list->SetItemIndex(2);           // before the window
    EXPECT_EQ(list->SelCount(), -1); // single selection answers the count with an error
    ShowAndActivate(*Form);
    auto* widget = qobject_cast<QListWidget*>(list->Widget());
    // Index 2 in sorted order is "chata", and the widget shows the selection that was set before
    // it existed.
    EXPECT_EQ(widget->item(2)->text(), QString("chata"));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_TRUE(Log.empty());

    list->SetFocus();
    ProcessUntil([&] { return list->Focused(); });
    // Down moves from 2 to 3 (Chrudim), and only this user move fires OnClick.
    SendKey(widget, Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(Log, (std::vector<std::string>{"click"}));

    // Deleting item 0 shifts the selection with its item, from 3 to 2, and it is still Chrudim.
    list->Items()->Delete(0);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->Items()->Get(2), "Chrudim");
    list->SetItemIndex(-1);
    EXPECT_EQ(list->ItemIndex(), -1);
    // Clearing the selection from the program fired no further click.
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(StdCtrlsTest, MultiSelectListBoxCountsItsSelectionAndKeepsItAcrossARecreatedWindow)
{
    auto* list = Make<TListBox>(10, 10, 150, 120);
    list->SetMultiSelect(true);
    list->Items()->SetCommaText("a,b,c,d");
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    // Selections made before the window exists are already counted.
    EXPECT_EQ(list->SelCount(), 2);
    Form->Show();
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(3));
    list->SetSelected(1, false);
    // The single selection left (item 3) must survive the new widget.
    list->RecreateWnd();
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(list->Selected(3));
    EXPECT_FALSE(list->Selected(1));
    list->SelectAll();
    EXPECT_EQ(list->SelCount(), 4);
    // Index 4 is one past the last item of four, so Selected throws.
    EXPECT_THROW(list->Selected(4), EStringListError);
}

TEST_F(StdCtrlsTest, OwnerDrawnListBoxPaintsItemsAtItsItemHeight)
{
    auto* list = Make<TListBox>(10, 10, 150, 120);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(16);
    list->Items()->SetCommaText("jedna,dva,tři"_cp1250);
    std::vector<int32_t> drawn;
    TRect second;
    list->OnDrawItem = [&](TWinControl*, int32_t Index, TRect Rect, TOwnerDrawState) {
        drawn.push_back(Index);
        if (Index == 1)
            second = Rect;
    };
    Form->Show();
    // Grabbing the widget paints it, and painting calls OnDrawItem for each visible item.
    list->Widget()->grab();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end());
    // The rectangle handed to the handler for item 1 is one ItemHeight, 16 pixels, tall.
    EXPECT_EQ(second.Height(), 16);
    // The item under a point and its rectangle agree.
    const TRect rect = list->ItemRect(1);
    EXPECT_EQ(rect.Height(), 16);
    EXPECT_EQ(list->ItemAtPos({rect.Left + 2, rect.Top + 2}, true), 1);
    // Three items fill only 48 pixels, so y = 110 hits no item when Existing is true.
    EXPECT_EQ(list->ItemAtPos({rect.Left + 2, 110}, true), -1);
    // With Existing false the answer is the item count, 3, wherever below the last item the point
    // lies.
    EXPECT_EQ(list->ItemAtPos({rect.Left + 2, 110}, false), 3);
}

TEST_F(StdCtrlsTest, VariableOwnerDrawnListBoxAsksEachItemsHeight)
{
    auto* list = Make<TListBox>(10, 10, 150, 150);
    list->SetStyle(lbOwnerDrawVariable);
    list->Items()->SetCommaText("a,b,c");
    // Heights come out as 12, 22 and 32 for items 0, 1 and 2.
    list->OnMeasureItem = [](TWinControl*, int32_t Index, int32_t& Height) { Height = 12 + 10 * Index; };
    Form->Show();
    EXPECT_EQ(list->ItemRect(0).Height(), 12);
    EXPECT_EQ(list->ItemRect(2).Height(), 32);
    // Rows are stacked without gaps, so item 2 starts at 12 + 22 = 34.
    EXPECT_EQ(list->ItemRect(2).Top, list->ItemRect(1).Bottom);
}

} // namespace
