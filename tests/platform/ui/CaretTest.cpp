/*
 * Tests the caret functions: creating a caret for a window, showing and hiding it with a count,
 * moving it, keeping it with one window at a time, and blinking. SetUp puts a white 60 x 40
 * recording control on a shown form and sets a very long blink time so the caret stays drawn while
 * a test looks at it. TearDown destroys the caret and sets the blink time back to 530, because
 * both are shared across tests. Pixel reads the control's grab with alpha forced opaque so it
 * compares equal to qRgb values.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "platform/ui/Caret.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class CaretTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The blink must not turn the caret off while a test looks at it.
        SetCaretBlinkTime(1000000);
        Form = std::make_unique<TForm>(nullptr);
        Control = new TRecordingControl(Form.get());
        Control->SetParent(Form.get());
        Control->SetBounds(0, 0, 60, 40);
        Control->SetColor(clWhite);
        Form->Show();
    }
    void TearDown() override
    {
        DestroyCaret();
        // Restored so the next test starts with the normal blink.
        SetCaretBlinkTime(530);
    }
    // OR-ing in 0xFF000000 makes the alpha full, so only the colour is compared.
    QRgb Pixel(int X, int Y) { return Control->Widget()->grab().toImage().pixel(X, Y) | 0xFF000000u; }

    std::unique_ptr<TForm> Form;
    TRecordingControl* Control = nullptr;
};

TEST_F(CaretTest, ShownCaretInvertsThePixelsUnderIt)
{
    // Width 2 and height 10 at (5, 6) cover x 5..6 and y 6..15. Those pixels turn from white to
    // black, while (7, 6) and (5, 16), just outside, stay white.
    ASSERT_TRUE(CreateCaret(Control->Handle(), 0, 2, 10));
    EXPECT_FALSE(CaretDrawn()); // made hidden
    ASSERT_TRUE(SetCaretPos(5, 6));
    ASSERT_TRUE(ShowCaret(Control->Handle()));
    EXPECT_TRUE(CaretDrawn());
    EXPECT_EQ(Pixel(5, 6), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(6, 15), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(7, 6), qRgb(255, 255, 255));
    EXPECT_EQ(Pixel(5, 16), qRgb(255, 255, 255));
    TPoint pos;
    ASSERT_TRUE(GetCaretPos(pos));
    EXPECT_EQ(pos, (TPoint{5, 6}));
    SetCaretPos(20, 6);
    // Moving the caret puts back the pixels it had inverted at its old place.
    EXPECT_EQ(Pixel(5, 6), qRgb(255, 255, 255));
    EXPECT_EQ(Pixel(20, 6), qRgb(0, 0, 0));
}

TEST_F(CaretTest, HideAndShowCount)
{
    CreateCaret(Control->Handle(), 0, 2, 10);
    ShowCaret(nullptr);
    HideCaret(nullptr);
    HideCaret(nullptr);
    ShowCaret(nullptr);
    // Each hide must be paid back by a show: after one show, two hides and one show, the caret is
    // still hidden, and only the next show draws it.
    EXPECT_FALSE(CaretDrawn());
    EXPECT_EQ(Pixel(0, 0), qRgb(255, 255, 255));
    ShowCaret(nullptr);
    EXPECT_TRUE(CaretDrawn());
    EXPECT_EQ(Pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(CaretTest, BelongsToOneWindowAtATime)
{
    auto* other = new TRecordingControl(Form.get());
    other->SetParent(Form.get());
    CreateCaret(Control->Handle(), 0, 2, 10);
    EXPECT_EQ(CaretWindow(), Control->Handle());
    // Another window's ShowCaret is refused; its CreateCaret takes the caret over.
    EXPECT_FALSE(ShowCaret(other->Handle()));
    CreateCaret(other->Handle(), 0, 1, 5);
    EXPECT_EQ(CaretWindow(), other->Handle());
    EXPECT_FALSE(ShowCaret(Control->Handle()));
    // The caret goes with its window.
    delete other;
    EXPECT_EQ(CaretWindow(), nullptr);
    TPoint pos;
    EXPECT_FALSE(GetCaretPos(pos));
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(DestroyCaret());
}

TEST_F(CaretTest, BlinksOnItsOwn)
{
    SetCaretBlinkTime(10);
    CreateCaret(Control->Handle(), 0, 2, 10);
    ShowCaret(nullptr);
    // With a 10 ms blink, the loop waits first for the caret to go off and then for it to come
    // back.
    ASSERT_TRUE(ProcessUntil([] { return !CaretDrawn(); }));
    ASSERT_TRUE(ProcessUntil([] { return CaretDrawn(); }));
}

} // namespace
