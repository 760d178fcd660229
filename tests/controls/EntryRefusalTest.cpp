/*
 * Checks the digits-only refusal on a plain edit in a shown form. SetUp gives the edit its own
 * change, exit and key handlers, hands it to AcceptDigitsOnly, and then focuses it so that typed
 * keys reach it. Each test types through the real key path. It then reads the edit's text, the
 * handlers' counters, the beep count and the refusal's note panel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>

#include "controls/EntryRefusal.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class EntryRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(60, 60, 300, 120);
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 100, 24);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(10, 70, 100, 24);
        // The field's own handlers, which must keep running.
        Edit->OnChange = [this](TObject*) { ++Changes; };
        Edit->OnExit = [this](TObject*) { ++Exits; };
        Edit->OnKeyPress = [this](TObject*, char& Key) { Passed += Key; };
        // Only the refusal's state and its note are read through this pointer.
        Refusal = AcceptDigitsOnly(*Edit);
        ShowAndActivate(*Form);
        Edit->SetFocus();
        ProcessUntil([&] { return Edit->Focused(); });
    }

    // Each character goes as a key with text and no key code, like a typed printable key.
    static void Type(const std::string& Text)
    {
        for (char c : Text)
            TypeKey(0, Qt::NoModifier, QString(QChar(c)));
    }

    std::unique_ptr<TForm> Form;
    TEdit* Edit = nullptr;
    TEdit* Other = nullptr;
    TEntryRefusal* Refusal = nullptr;
    int Changes = 0;
    int Exits = 0;
    std::string Passed;
};

// "300,5" in a house number stays 300 with a note saying why, never 3005; the field's own handlers see
// the digits only and still hear of changes and of leaving.
TEST_F(EntryRefusalTest, ADigitsOnlyFieldRefusesTheRestAfterAForeignKey)
{
    const uint32_t beeps = MessageBeepCount();
    Type("300,5");
    EXPECT_EQ(Edit->Text(), "300");
    EXPECT_EQ(Passed, "300");
    // "3", "0" and "0" pass. The "," is refused and so is the "5" after it, one beep each, which
    // makes two.
    EXPECT_EQ(MessageBeepCount(), beeps + 2);
    ASSERT_TRUE(Refusal->Refusing());
    ASSERT_NE(Refusal->Note(), nullptr);
    EXPECT_TRUE(Refusal->Note()->Showing());
    EXPECT_EQ(Refusal->Note()->Caption(), "Zadejte celé číslo, bez desetinné čárky"_cp1250);
    EXPECT_EQ(Refusal->Note()->Parent(), Form.get());

    // Backspace removes the last "0", so the "1" turns 30 into 301. Counting the three digits, the
    // backspace and the "1" gives five changes.
    TypeKey(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_FALSE(Refusal->Refusing());
    EXPECT_FALSE(Refusal->Note()->Visible());
    Type("1");
    EXPECT_EQ(Edit->Text(), "301");
    EXPECT_GE(Changes, 5);

    // The space is refused, and so is the "0" after it, so the text stays 301 and the note now
    // gives the reason for the space.
    Type(" 0");
    EXPECT_EQ(Edit->Text(), "301");
    EXPECT_EQ(Refusal->Note()->Caption(), "Zadejte číslo bez mezer"_cp1250);
    Other->SetFocus();
    ProcessUntil([&] { return Other->Focused(); });
    EXPECT_EQ(Exits, 1);
    EXPECT_FALSE(Refusal->Refusing());
    EXPECT_FALSE(Refusal->Note()->Visible());
}

// Near the window's bottom the note goes above the field, and it never leaves the window's sides.
TEST_F(EntryRefusalTest, TheNoteStaysWithinTheWindow)
{
    // The edit is pushed into the form's bottom-right corner, so there is no room below it or to
    // its right.
    Edit->SetBounds(Form->ClientWidth() - 30, Form->ClientHeight() - 24, 30, 24);
    Type("-");
    ASSERT_TRUE(Refusal->Refusing());
    const TPanel& note = *Refusal->Note();
    EXPECT_LE(note.Top() + note.Height(), Edit->Top());
    EXPECT_GE(note.Left(), 0);
    EXPECT_LE(note.Left() + note.Width(), Form->ClientWidth());
}

} // namespace
