/*
 * Checks the about box: its version label is refreshed from the global VersionText each time the
 * box is shown, its fixed layout and colours match set values, and its OK button ends a modal run
 * with mrOk. The fixture saves VersionText before each test and restores it afterwards, because
 * the first test overwrites that global.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AboutBox.h"
#include "app/Globals.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Window.h"

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    // Taken before any test body runs so TearDown can put the global back; otherwise later tests
    // would see the last version string set here.
    void SetUp() override { SavedVersion = VersionText; }
    void TearDown() override { VersionText = SavedVersion; }

    std::string SavedVersion;
};

} // namespace

TEST_F(AboutBoxTest, ShowsTheVersionAsItIsEachTimeItIsShown)
{
    TAboutBox box(nullptr);
    VersionText = "Verze 1.2.3.4";
    // The caption is checked right after Show, using the value set just before it, so the label
    // must be read from VersionText when the box is shown.
    box.Show();
    EXPECT_EQ(box.Version->Caption(), "Verze 1.2.3.4");
    box.Hide();
    // Changing the global while the box is hidden and then showing it again proves the caption is
    // not fixed at the first Show.
    VersionText = "Verze 2.0.0.0";
    box.Show();
    EXPECT_EQ(box.Version->Caption(), "Verze 2.0.0.0");
    box.Hide();
}

TEST_F(AboutBoxTest, HasAShadowedTitleOnBlack)
{
    TAboutBox box(nullptr);
    EXPECT_EQ(box.Caption(), "O programu");
    EXPECT_EQ(box.ClientWidth(), 526);
    EXPECT_EQ(box.ClientHeight(), 319);
    EXPECT_EQ(box.Color(), clBlack);
    EXPECT_EQ(box.BorderStyle(), bsDialog);
    EXPECT_EQ(box.Position(), poScreenCenter);

    // Painted in this order: black, lime, then green on top.
    struct Expected {
        TLabel* label;
        TColor color;
        int32_t left, top;
    };
    const Expected titles[] = {
        {box.Title1, clBlack, 9, 3}, {box.Title2, clLime, 11, 6}, {box.Title3, clGreen, 10, 5}};
    // Index i in the titles table must match the control order, so Controls(i) returns the label
    // painted i-th. The three captions sit one or two pixels apart (9,3; 11,6; 10,5) to form the
    // shadow.
    for (int i = 0; i < 3; ++i) {
        const auto& [label, color, left, top] = titles[i];
        EXPECT_EQ(box.Controls(i), label);
        EXPECT_EQ(label->Caption(), "Ferundo");
        EXPECT_EQ(label->Font()->Color(), color);
        EXPECT_EQ(label->Font()->Height(), -32);
        EXPECT_TRUE(label->Font()->Style().Contains(fsBold));
        EXPECT_EQ(label->Alignment(), taCenter);
        EXPECT_TRUE(label->WordWrap());
        EXPECT_EQ(label->Left(), left);
        EXPECT_EQ(label->Top(), top);
    }
    EXPECT_EQ(box.Version->Left(), 373);
    EXPECT_EQ(box.Version->Top(), 15);
    EXPECT_EQ(box.Version->Font()->Color(), clYellow);
    EXPECT_EQ(box.CreditsPanel->Color(), clSilver);
}

TEST_F(AboutBoxTest, OKClosesTheBoxWithOK)
{
    TAboutBox box(nullptr);
    EXPECT_TRUE(box.OKButton->Default());
    // A timer plays the person: it presses OK while the box is shown.
    const HWND person = AllocateHWnd([&](TMessage& Message) {
        // The fsModal check stops a tick that arrives before ShowModal has entered its loop from
        // clicking OK too early.
        if (Message.Msg == WM_TIMER && box.FormState().Contains(fsModal))
            box.OKButton->Click();
    });
    // Timer id 1 with interval 10; it is killed and its window released only after ShowModal has
    // returned.
    SetTimer(person, 1, 10);
    EXPECT_EQ(box.ShowModal(), mrOk);
    KillTimer(person, 1);
    DeallocateHWnd(person);
}
