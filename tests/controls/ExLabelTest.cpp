/*
 * Tests a shadowed label by painting it onto its own image under fixed font metrics and reading
 * single pixels, so that every expected position follows from the cell sizes given below. Each
 * test changes the fixture label's caption, shadow, layout, alignment or size and repaints. Other
 * tests show the form and drive the label with CM_DIALOGCHAR and mouse messages, to check its
 * accelerator, its focus control and its enter/leave tracking.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include <QApplication>
#include <QImage>

#include "controls/ExLabel.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Form.h"
#include "platform/ui/Window.h"

// On the fixed-metrics backend a font of height -13 has cells 15 high (ascent 12) and 6 wide; a
// character is drawn as a box 5 wide over rows 2..11 of its line.
namespace {

constexpr int32_t CharWidth = 6;
constexpr int32_t LineHeight = 15;
constexpr int32_t GlyphTop = 2;
constexpr int32_t GlyphBottom = 11;

// The distinct pure colours let each pixel tell paper, text, shadow and background apart.
constexpr TColor Paper = 0x00FFFF;   // yellow
constexpr TColor Ink = 0xFF0000;     // blue
constexpr TColor Shadow = 0x0000FF;  // red
constexpr TColor Outside = 0x00FF00; // what lies under the label

class ExLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Label = new TExLabel(Form.get());
        Label->SetParent(Form.get());
        Label->Font()->SetName("MS Sans Serif");
        Label->Font()->SetHeight(-13);
        Label->Font()->SetColor(Ink);
        Label->SetColor(Paper);
        Label->SetShadowColor(Shadow);
    }

    // The label painted on its own image, which holds Outside before.
    QImage Paint()
    {
        // The image is sized to the label, so pixel coordinates are the label's client
        // coordinates.
        QImage image(Label->Width(), Label->Height(), QImage::Format_RGB32);
        image.fill(QColor(0, 255, 0));
        TCanvas canvas(&image);
        // The canvas is passed in WPARAM so that the label paints onto this image instead of a
        // window.
        Label->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
        canvas.Release();
        return image;
    }

    static TColor At(const QImage& image, int32_t x, int32_t y)
    {
        const QRgb pixel = image.pixel(x, y);
        return RGB(static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
                   static_cast<uint8_t>(qBlue(pixel)));
    }

    static bool Contains(const QImage& image, TColor color)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(image, x, y) == color)
                    return true;
        return false;
    }

    // Held for the whole fixture so every measurement below uses the fixed cells.
    TFixedMetricsScope Metrics;
    std::unique_ptr<TForm> Form;
    TExLabel* Label = nullptr;
};

} // namespace

TEST_F(ExLabelTest, StartsWithItsDefaults)
{
    TExLabel label(nullptr);
    EXPECT_EQ(label.Alignment(), taLeftJustify);
    EXPECT_TRUE(label.AutoSize());
    EXPECT_EQ(label.Layout(), tlTop);
    EXPECT_EQ(label.ShadowColor(), clBtnHighlight);
    EXPECT_EQ(label.ShadowSize(), 1);
    EXPECT_EQ(label.ShadowPos(), spLeftTop);
    EXPECT_TRUE(label.ShowAccelChar());
    EXPECT_FALSE(label.ShowFocus());
    EXPECT_FALSE(label.Transparent());
    EXPECT_FALSE(label.WordWrap());
    EXPECT_EQ(label.FocusControl(), nullptr);
    // The default size is what the default caption measures to with a one-pixel shadow and border.
    EXPECT_EQ(label.Width(), 65);
    EXPECT_EQ(label.Height(), 17);
}

TEST_F(ExLabelTest, AutoSizeTakesTheTextWithItsShadowAndAPixelEachSide)
{
    struct Case {
        const char* caption;
        uint8_t shadow;
        int32_t width, height;
    };
    // The width is the text plus the shadow plus one pixel on each side. For "Abc" with shadow 3
    // that is 18 + 3 + 2 = 23, and the height is 15 + 3 = 18. An empty caption and a lone "&" are
    // still expected to measure one cell wide.
    for (auto [caption, shadow, width, height] : std::initializer_list<Case>{
             {"Abc", 1, 3 * CharWidth + 1 + 2, LineHeight + 1},
             {"Abc", 0, 3 * CharWidth + 2, LineHeight},
             {"Abc", 3, 3 * CharWidth + 3 + 2, LineHeight + 3},
             {"&Abc", 1, 3 * CharWidth + 1 + 2, LineHeight + 1}, // the accelerator mark takes no room
             {"", 1, CharWidth + 1 + 2, LineHeight + 1},         // an empty label keeps one line
             {"&", 1, CharWidth + 1 + 2, LineHeight + 1}}) {
        Label->SetShadowSize(shadow);
        Label->SetCaption(caption);
        EXPECT_EQ(Label->Width(), width) << caption << " " << int{shadow};
        EXPECT_EQ(Label->Height(), height) << caption << " " << int{shadow};
    }
}

TEST_F(ExLabelTest, AutoSizeFollowsTheFontAndKeepsTheRightEdgeWhenRightAligned)
{
    Label->SetCaption("Abcd");
    Label->SetAlignment(taRightJustify);
    Label->SetLeft(100);
    // "Abcd" is 4 * 6 + 3 = 27 wide, so the right edge is 127. Shrinking to "Ab" (15 wide) must
    // move Left to 112, not keep it at 100.
    const int32_t right = Label->Left() + Label->Width();
    Label->SetCaption("Ab");
    EXPECT_EQ(Label->Width(), 2 * CharWidth + 3);
    EXPECT_EQ(Label->Left() + Label->Width(), right);

    // With the double font "Ab" is 2 * 13 + 3 = 29 wide, so Left has to move to 98 to keep the
    // right edge at 127.
    Label->Font()->SetHeight(-26); // cells 31 high, 13 wide
    EXPECT_EQ(Label->Height(), 31 + 1);
    EXPECT_EQ(Label->Width(), 2 * 13 + 3);
    EXPECT_EQ(Label->Left() + Label->Width(), right);
}

TEST_F(ExLabelTest, WordWrapMeasuresTheLinesWithinTheWidth)
{
    Label->SetCaption("ab cd ef");
    EXPECT_EQ(Label->Height(), LineHeight + 1);
    Label->SetAutoSize(false);
    // AutoSize is switched off while the width is set, so the narrow width is kept when wrapping
    // is turned on.
    Label->SetBounds(0, 0, 5 * CharWidth + 2, 17);
    Label->SetWordWrap(true);
    Label->SetAutoSize(true);
    // "ab cd" fills the first line, "ef" goes to the second.
    EXPECT_EQ(Label->Height(), 2 * LineHeight + 1);
    // The autosized width is the widest line, "ab cd" at 30 pixels, plus the shadow and the two
    // border pixels.
    EXPECT_EQ(Label->Width(), 5 * CharWidth + 1 + 2);
}

TEST_F(ExLabelTest, DrawsTheShadowFirstThenTheTextOverIt)
{
    // The glyph cell starts at column 1 and the shadow lies one pixel right and down, covering
    // columns 2..6 and rows 3..12. The ink is expected on top where the two overlap.
    Label->SetShadowPos(spRightBottom);
    Label->SetCaption("A");
    const QImage image = Paint();
    // Text box: columns 1..5, rows 2..11; the shadow one pixel right and down.
    EXPECT_EQ(At(image, 0, 0), Paper);
    EXPECT_EQ(At(image, 1, GlyphTop), Ink);
    EXPECT_EQ(At(image, 5, GlyphBottom), Ink);
    EXPECT_EQ(At(image, 6, GlyphTop + 1), Shadow);
    EXPECT_EQ(At(image, 2, GlyphBottom + 1), Shadow);
    // Column 1 of row 12 is below the text but left of the shadow's first column, so it stays
    // paper.
    EXPECT_EQ(At(image, 1, GlyphBottom + 1), Paper);
    EXPECT_EQ(At(image, 6, GlyphTop), Paper);
}

TEST_F(ExLabelTest, ShadowGoesWhereItsPositionSays)
{
    struct Case {
        TShadowPosition position;
        int32_t x, y; // a pixel that only the shadow covers
    };
    Label->SetAutoSize(false);
    Label->SetBounds(0, 0, 20, 20);
    Label->SetCaption("A");
    Label->SetShadowSize(2);
    // Each pixel lies two pixels beyond the glyph box (columns 1..5, rows 2..11) in the named
    // direction. For example, spRightBottom gives column 7 and row 13, and spLeftTop gives row 0.
    // Point (3, 6) is inside the glyph for every position, so the text does not move with the
    // shadow.
    for (auto [position, x, y] : std::initializer_list<Case>{{spLeftTop, 0, GlyphTop - 2},
                                                             {spLeftBottom, 0, GlyphBottom + 2},
                                                             {spRightBottom, 7, GlyphBottom + 2},
                                                             {spRightTop, 7, GlyphTop - 2}}) {
        Label->SetShadowPos(position);
        const QImage image = Paint();
        EXPECT_EQ(At(image, x, y), Shadow) << position;
        EXPECT_EQ(At(image, 3, 6), Ink) << position;
    }
}

TEST_F(ExLabelTest, NoShadowAtSizeZeroButAnEngravedLookWhenDisabled)
{
    Label->SetShadowSize(0);
    Label->SetShadowPos(spLeftTop);
    Label->SetCaption("A");
    QImage image = Paint();
    EXPECT_FALSE(Contains(image, Shadow));
    EXPECT_EQ(At(image, 1, GlyphTop), Ink);

    Label->SetAutoSize(false);
    // The fixed bounds keep the size from changing when the label is disabled, so the same pixels
    // can be compared.
    Label->SetBounds(0, 0, 12, 17);
    Label->SetEnabled(false);
    image = Paint();
    const TColor gray = ColorToRGB(clGrayText);
    const TColor highlight = ColorToRGB(clBtnHighlight);
    // Disabled text is drawn in gray with a highlight copy one pixel right and down. That happens
    // even though the shadow size is 0 and its position is left-top.
    EXPECT_EQ(At(image, 1, GlyphTop), gray);
    EXPECT_EQ(At(image, 6, GlyphTop + 1), highlight);
    EXPECT_EQ(At(image, 2, GlyphBottom + 1), highlight);
    EXPECT_FALSE(Contains(image, Ink));
    EXPECT_FALSE(Contains(image, Shadow));
}

TEST_F(ExLabelTest, LayoutMovesTheTextAndRoundsTheCentreTowardZero)
{
    struct Case {
        TTextLayout layout;
        int32_t height;
        int32_t glyphTop;
    };
    Label->SetShadowSize(0);
    Label->SetCaption("A");
    Label->SetAutoSize(false);
    // The measured text is 15 high.
    for (auto [layout, height, glyphTop] :
         std::initializer_list<Case>{{tlTop, 20, GlyphTop},
                                     {tlCenter, 20, GlyphTop + 2}, // 5 / 2
                                     {tlCenter, 21, GlyphTop + 3}, // 6 / 2
                                     {tlCenter, 10, GlyphTop - 2}, // -5 / 2 is -2, not -3
                                     {tlBottom, 20, GlyphTop + 5},
                                     {tlBottom, 10, GlyphTop - 5}}) {
        Label->SetLayout(layout);
        Label->SetBounds(0, 0, 10, height);
        const QImage image = Paint();
        // -100 marks that no ink has been found yet, and the loop stops at the first inked row of
        // column 2.
        int32_t top = -100;
        for (int32_t y = 0; y < height && top == -100; ++y)
            if (At(image, 2, y) == Ink)
                top = y;
        // Only tlBottom at height 10 moves the glyph's top above the image (row -3). Then the
        // first inked row seen is the edge.
        if (glyphTop < 0)
            EXPECT_EQ(top, 0) << layout << " " << height; // cut at the top edge
        else
            EXPECT_EQ(top, glyphTop) << layout << " " << height;
    }
}

TEST_F(ExLabelTest, TransparentLeavesWhatLiesUnderneath)
{
    Label->SetCaption("A");
    Label->SetTransparent(true);
    // Dropping csOpaque tells the parent to paint what lies under the label first.
    EXPECT_FALSE(Label->ControlStyle().Contains(csOpaque));
    const QImage image = Paint();
    // The image was filled with Outside before painting, so finding it here means no paper was
    // painted.
    EXPECT_EQ(At(image, 0, 0), Outside);
    EXPECT_EQ(At(image, 1, GlyphTop), Ink);
    EXPECT_FALSE(Contains(image, Paper));
    Label->SetTransparent(false);
    EXPECT_TRUE(Label->ControlStyle().Contains(csOpaque));
}

TEST_F(ExLabelTest, AlignmentPlacesTheTextInTheWidth)
{
    struct Case {
        TAlignment alignment;
        int32_t firstColumn;
    };
    Label->SetShadowSize(0);
    Label->SetCaption("A");
    Label->SetAutoSize(false);
    Label->SetBounds(0, 0, 32, 17); // 30 pixels for the text, from column 1
    for (auto [alignment, firstColumn] :
         std::initializer_list<Case>{{taLeftJustify, 1}, {taCenter, 1 + 12}, {taRightJustify, 1 + 24}}) {
        Label->SetAlignment(alignment);
        const QImage image = Paint();
        int32_t column = -1;
        for (int32_t x = 0; x < image.width() && column < 0; ++x)
            if (At(image, x, GlyphTop) == Ink)
                column = x;
        EXPECT_EQ(column, firstColumn) << alignment;
    }
}

TEST_F(ExLabelTest, AcceleratorFocusesTheFocusControl)
{
    auto* other = new TWinControl(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(10, 20, 100, 20);
    other->SetTabStop(true);
    auto* edit = new TWinControl(Form.get());
    edit->SetParent(Form.get());
    edit->SetBounds(10, 50, 100, 20);
    edit->SetTabStop(true);
    Label->SetCaption("&Jméno"_cp1250);
    Label->SetFocusControl(edit);
    Form->Show();
    QApplication::processEvents();
    // Focus is moved to the other control first, so a focus change on edit can come only from the
    // accelerator.
    other->SetFocus();

    // The result is 1 when the label takes the character and 0 when it leaves it to others. "x" is
    // not the marked letter, and the lowercase "j" matches the marked "J".
    EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'x'), 0);
    EXPECT_FALSE(edit->Focused());
    EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'j'), 1);
    EXPECT_TRUE(edit->Focused());

    other->SetFocus();
    Label->SetShowAccelChar(false);
    // Hiding the accelerator and disabling the label each stop the label from taking the
    // character.
    EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'j'), 0);
    Label->SetShowAccelChar(true);
    Label->SetEnabled(false);
    EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'j'), 0);
    Form->Hide();
}

TEST_F(ExLabelTest, AFreedFocusControlIsForgotten)
{
    auto* edit = new TWinControl(Form.get());
    Label->SetFocusControl(edit);
    // The label must drop its pointer when the control is destroyed, so that later dialog
    // characters do not touch freed memory.
    delete edit;
    EXPECT_EQ(Label->FocusControl(), nullptr);
    EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'j'), 0);
}

TEST_F(ExLabelTest, MouseEnterAndLeaveFireOnChangesOnly)
{
    int entered = 0;
    int left = 0;
    Label->OnMouseEnter = [&](TObject*) { ++entered; };
    Label->OnMouseLeave = [&](TObject*) { ++left; };
    Label->SetBounds(10, 10, 40, 20);
    Form->Show();
    QApplication::setActiveWindow(Form->Widget());
    QApplication::processEvents();
    // The test needs an active window to go on, so it stops here if activation failed.
    ASSERT_NE(GetActiveWindow(), nullptr);
    // The cursor is moved far away so that any check of the real cursor position finds it outside
    // the label.
    SetCursorPos(-1000, -1000);

    Label->Perform(CM_MOUSEENTER);
    // A second enter while the mouse is already in the label must not fire again.
    Label->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(Label->MouseInControl());
    EXPECT_EQ(entered, 1);

    // A drag that starts on the label keeps the mouse in it until the button comes up.
    Label->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({2, 2}));
    // While the left button is held, a leave message is ignored.
    Label->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(left, 0);
    // On button up the label checks where the cursor is. The cursor is off the label, so leave
    // fires then.
    Label->Perform(WM_LBUTTONUP, 0, PointToLParam({2, 2}));
    EXPECT_EQ(left, 1); // the cursor is far away
    Label->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(left, 1);

    // Tracking looks where the cursor is: over the label the mouse is in it, disabled it is not.
    const TPoint over = Form->ClientToScreen({20, 15});
    SetCursorPos(over.X, over.Y);
    // A button-up with the cursor over the label makes it track the mouse as entered again.
    Label->Perform(WM_RBUTTONUP, 0, PointToLParam({2, 2}));
    EXPECT_EQ(entered, 2);
    // Disabling takes the mouse out of the control and fires leave, and an enter message is
    // ignored while disabled.
    Label->SetEnabled(false);
    EXPECT_FALSE(Label->MouseInControl());
    EXPECT_EQ(left, 2);
    Label->Perform(CM_MOUSEENTER);
    EXPECT_EQ(entered, 2);
    Form->Hide();
}
