// Changing an edit's options while the user types must leave the typing alone: the caret, the
// selection, the modified flag and what Undo takes back stay as they were.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Each character is upper-cased and turned into an offset from Qt::Key_A, and the original
// character goes along as the key's text; for 'h', toupper gives 'H', so the key is Key_A + 7 =
// Key_H with text "h". The strings typed here are all lowercase letters.
void Type(const std::string& Text)
{
    for (char ch : Text)
        TypeKey(Qt::Key_A + (std::toupper(static_cast<unsigned char>(ch)) - 'A'), Qt::NoModifier,
                QString(QChar(ch)));
}

// One option change under test: Name labels every failed expectation, Apply performs the change on
// the edit, and KeepsUndo says whether the Undo checks apply.
struct TOptionChange {
    const char* Name;
    std::function<void(TEdit&)> Apply;
    // A new length limit truncates the widget's text, which forgets its history.
    bool KeepsUndo = true;
};

TEST(EditOptions, ChangingAnOptionKeepsCaretSelectionAndUndo)
{
    // Each case either sets an option and then sets it back, or sets it to the value it already
    // has, so the edit ends with its options unchanged. Only the last case leaves a different
    // length limit.
    const TOptionChange changes[] = {
        {"read-only on and off",
         [](TEdit& Edit) {
             Edit.SetReadOnly(true);
             Edit.SetReadOnly(false);
         }},
        {"read-only set as it is", [](TEdit& Edit) { Edit.SetReadOnly(false); }},
        {"same max length", [](TEdit& Edit) { Edit.SetMaxLength(Edit.MaxLength()); }},
        {"password character on and off",
         [](TEdit& Edit) {
             Edit.SetPasswordChar('*');
             Edit.SetPasswordChar('\0');
         }},
        {"border off and on",
         [](TEdit& Edit) {
             Edit.SetBorderStyle(bsNone);
             Edit.SetBorderStyle(bsSingle);
         }},
        {"new max length", [](TEdit& Edit) { Edit.SetMaxLength(Edit.MaxLength() == 40 ? 50 : 40); }, false},
    };
    // Every case builds its own form and edit, so typing and undo history from one case cannot
    // carry into the next.
    for (const TOptionChange& change : changes) {
        TForm form(nullptr);
        form.SetBounds(60, 60, 300, 120);
        auto* edit = new TEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(8, 8, 200, 21);
        ShowAndActivate(form);
        edit->SetFocus();
        // The keys below are sent only once the edit reports that it holds the focus.
        ProcessUntil([&] { return edit->Focused(); });

        Type("hala");
        ASSERT_EQ(edit->Text(), "hala") << change.Name;
        // Home moves the caret from the end of "hala" to 0. A change that put the caret back at
        // the end would then show in the next check.
        TypeKey(Qt::Key_Home);
        ASSERT_EQ(edit->SelStart(), 0) << change.Name;
        // Apply runs between the caret move and the next keystroke, so the following checks see
        // only what the option change did.
        change.Apply(*edit);
        EXPECT_EQ(edit->SelStart(), 0) << change.Name;
        // With the caret still at 0 the text becomes "vhala"; a caret moved to the end would give
        // "halav".
        Type("v");
        EXPECT_EQ(edit->Text(), "vhala") << change.Name;

        // A selection in the middle survives too.
        edit->SetSelStart(1);
        // Start 1 and length 2 in "vhala" cover indices 1 and 2, which hold "ha".
        edit->SetSelLength(2);
        change.Apply(*edit);
        EXPECT_EQ(edit->SelStart(), 1) << change.Name;
        EXPECT_EQ(edit->SelLength(), 2) << change.Name;
        EXPECT_EQ(edit->SelText(), "ha") << change.Name;
        EXPECT_TRUE(edit->Modified()) << change.Name;
        // Undo takes back the typed "v" and leaves "hala". A new length limit skips this check.
        if (change.KeepsUndo) {
            EXPECT_TRUE(edit->CanUndo()) << change.Name;
            edit->Undo();
            EXPECT_EQ(edit->Text(), "hala") << change.Name;
        }
    }
}

TEST(EditOptions, MemoKeepsItsCaretAcrossAReadOnlySwitch)
{
    TForm form(nullptr);
    form.SetBounds(60, 60, 300, 160);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(8, 8, 200, 100);
    ShowAndActivate(form);
    memo->SetFocus();
    ProcessUntil([&] { return memo->Focused(); });
    Type("hala");
    TypeKey(Qt::Key_Home);
    // The read-only switch comes after Home and before typing, the same order as the edit test.
    memo->SetReadOnly(true);
    memo->SetReadOnly(false);
    Type("v");
    EXPECT_EQ(memo->Text(), "vhala");
    EXPECT_TRUE(memo->CanUndo());
}

TEST(EditOptions, OptionsStillReachTheWidget)
{
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("abcdef");
    form.Show();
    edit->SetReadOnly(true);
    edit->SetPasswordChar('*');
    edit->SetBorderStyle(bsNone);
    // The limit of 3 applies to text that is already there: "abcdef" becomes "abc".
    edit->SetMaxLength(3);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_EQ(edit->PasswordChar(), '*');
    EXPECT_EQ(edit->MaxLength(), 3);
    // What the widget does with them shows: the read-only edit refuses a replacement, the limit
    // cut the text.
    edit->SetSelText("x");
    EXPECT_EQ(edit->Text(), "abc");
    edit->SetReadOnly(false);
    edit->SelectAll();
    // After read-only is cleared, a 4-character replacement of the whole text is cut to the limit
    // of 3, giving "wxy".
    edit->SetSelText("wxyz");
    EXPECT_EQ(edit->Text(), "wxy");
    // The options survive a window made again.
    edit->SetMaxLength(0);
    edit->SetPasswordChar('\0');
    edit->SetReadOnly(true);
    // A new form border recreates the form's window. The edit's read-only flag must still hold
    // afterwards, so "q" is refused and the text stays "wxy".
    form.SetBorderStyle(bsDialog);
    EXPECT_TRUE(edit->ReadOnly());
    edit->SetSelText("q");
    EXPECT_EQ(edit->Text(), "wxy");
}

} // namespace
