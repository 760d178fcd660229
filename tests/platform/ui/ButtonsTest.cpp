/*
 * Tests the button controls: the layout sum that places a glyph and a caption in a client
 * rectangle, the TBitBtn kinds, glyphs drawn from a bitmap strip or an image list, grouped speed
 * buttons, focus frames and disabled captions on silver. The fixture puts each control on a 300 x
 * 200 form through Make. It drives the controls either with mouse messages sent through Perform or
 * with clicks on their Qt widgets. Results are read back from widget grabs, whose pixels are
 * counted, and from Log, which records click and close events in order so counts and sequences can
 * be checked.
 */
#include "platform/ui/Buttons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/FixedMetrics.h"
#include "platform/graphics/ImageList.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Counts only exact colour matches. One fully drawn 12 x 12 square from GlyphStrip gives 144.
int CountPixels(const QImage& Image, QColor Color)
{
    int count = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            count += Image.pixelColor(x, y) == Color ? 1 : 0;
    return count;
}

// A strip of solid squares: red, then blue, on a white ground that is the transparent colour.
std::unique_ptr<TBitmap> GlyphStrip(int Count)
{
    // One 16 x 16 cell per glyph, side by side, which is how NumGlyphs can be read from the
    // strip's width.
    auto strip = std::make_unique<TBitmap>(16 * Count, 16);
    TCanvas& canvas = strip->Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 16 * Count, 16));
    // Only four colours, so Count may be at most 4 or the loop reads past the array.
    const TColor colors[] = {clRed, clBlue, clLime, clYellow};
    for (int i = 0; i < Count; ++i) {
        canvas.Brush().SetColor(colors[i]);
        // Each square runs from 16i+2 to 16i+14 across and from 2 to 14 down, so 12 x 12 = 144
        // pixels inside a 2-pixel white border.
        canvas.FillRect(Rect(16 * i + 2, 2, 16 * i + 14, 14));
    }
    return strip;
}

TEST(ButtonLayout, PlacesGlyphAndCaptionAsTheClassLibraryDoes)
{
    // Kept alive for the whole test; the cell size noted on the font line relies on it.
    TFixedMetricsScope fixed;
    TCanvas canvas;
    TFont font;
    font.SetHeight(-10); // cells 5 wide and 12 high
    canvas.SetFont(font);
    struct Case {
        TButtonLayout layout;
        int32_t margin, spacing;
        TPoint glyph;
        TRect text;
    };
    // Client 100 x 30, glyph 16 x 16, caption "OK" 10 x 12.
    for (auto [layout, margin, spacing, glyph, text] :
         std::initializer_list<Case>{{blGlyphLeft, -1, 4, {35, 7}, Rect(55, 9, 65, 21)},
                                     {blGlyphRight, -1, 4, {49, 7}, Rect(35, 9, 45, 21)},
                                     {blGlyphLeft, 5, 4, {5, 7}, Rect(25, 9, 35, 21)},
                                     {blGlyphLeft, -1, -1, {24, 7}, Rect(64, 9, 74, 21)},
                                     {blGlyphTop, -1, 0, {42, 1}, Rect(45, 17, 55, 29)}}) {
        // Traced for the first case: glyph 16 + spacing 4 + text 10 = 30, centred in 100 gives x
        // 35, so the text starts at 35+16+4 = 55, and vertically (30-16)/2 = 7 and (30-12)/2 = 9.
        // With spacing -1 the free 74 pixels split in three, so margin and spacing are 24 and the
        // text is at 24+16+24 = 64. For blGlyphTop, 16+0+12 = 28 gives glyph y (30-28)/2 = 1, text
        // y 17, and x (100-16)/2 = 42 and (100-10)/2 = 45.
        const TButtonLayoutResult result =
            CalcButtonLayout(canvas, Rect(0, 0, 100, 30), "OK", layout, margin, spacing, {16, 16});
        EXPECT_EQ(result.GlyphPos, glyph) << layout << " " << margin << " " << spacing;
        EXPECT_EQ(result.TextBounds, text) << layout << " " << margin << " " << spacing;
    }
}

// Hands the base a 300 x 200 form and adds a mouse helper and an event log.
class ButtonsTest : public ControlsOnFormTest {
protected:
    ButtonsTest() : ControlsOnFormTest(300, 200) {}

    // Press and release at (3, 3) in client coordinates, inside every button these tests make,
    // sent straight to the control rather than through Qt events.
    static void ClickOn(TControl* Control)
    {
        Control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({3, 3}));
        Control->Perform(WM_LBUTTONUP, 0, PointToLParam({3, 3}));
    }

    // Filled by OnClick and OnClose handlers so tests can check how many events fired and in what
    // order.
    std::vector<std::string> Log;
};

TEST_F(ButtonsTest, BitBtnKindsSetCaptionModalResultAndDefaultOrCancel)
{
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
        bool isDefault, isCancel;
    };
    // One button serves every kind, so each SetKind must overwrite the caption, modal result,
    // Default and Cancel left by the kind before it.
    auto* button = Make<TBitBtn>(10, 10, 75, 25);
    for (auto [kind, caption, result, isDefault, isCancel] :
         std::initializer_list<Case>{{bkOK, "OK", mrOk, true, false},
                                     {bkCancel, "Cancel", mrCancel, false, true},
                                     {bkYes, "&Yes", mrYes, true, false},
                                     {bkNo, "&No", mrNo, false, true},
                                     {bkAbort, "Abort", mrAbort, false, false},
                                     {bkRetry, "&Retry", mrRetry, false, false},
                                     {bkIgnore, "&Ignore", mrIgnore, false, false},
                                     {bkAll, "&All", mrAll, false, false}}) {
        button->SetKind(kind);
        EXPECT_EQ(button->Caption(), caption) << kind;
        EXPECT_EQ(button->ModalResult(), result) << kind;
        EXPECT_EQ(button->Default(), isDefault) << kind;
        EXPECT_EQ(button->Cancel(), isCancel) << kind;
    }
    // The program's own caption stays when the kind is custom.
    button->SetKind(bkCustom);
    button->SetCaption("Ano");
    EXPECT_EQ(button->Caption(), "Ano");

    // A caption set after the kind keeps the kind's modal result, as the click below shows.
    button->SetKind(bkYes);
    button->SetCaption("&Ano");
    Form->Show();
    // Clicks the Qt widget itself, so the route from the widget's click to the form's modal result
    // is tested too.
    qobject_cast<QPushButton*>(button->Widget())->click();
    EXPECT_EQ(Form->ModalResult(), mrYes);
}

TEST_F(ButtonsTest, CloseKindClosesTheForm)
{
    auto* button = Make<TBitBtn>(10, 10, 75, 25);
    button->SetKind(bkClose);
    // The handler leaves the close action as it comes, so the form's default action applies and
    // the form ends up hidden.
    Form->OnClose = [&](TObject*, TCloseAction&) { Log.push_back("close"); };
    Form->Show();
    qobject_cast<QPushButton*>(button->Widget())->click();
    EXPECT_EQ(Log, std::vector<std::string>{"close"});
    EXPECT_FALSE(Form->Visible());
}

TEST_F(ButtonsTest, BitBtnShowsItsGlyphAndTheDisabledImageWhenDisabled)
{
    auto* button = Make<TBitBtn>(10, 10, 90, 30);
    button->SetCaption("Tisk");
    auto strip = GlyphStrip(2);
    button->SetGlyph(strip.get());
    EXPECT_EQ(button->NumGlyphs(), 2); // a strip of squares tells its count
    Form->Show();
    QImage face = button->Widget()->grab().toImage();
    // Enabled, only the first cell shows: one whole red square and none of the blue one.
    EXPECT_EQ(CountPixels(face, QColor(Qt::red)), 144);
    EXPECT_EQ(CountPixels(face, QColor(Qt::blue)), 0);
    button->SetEnabled(false);
    face = button->Widget()->grab().toImage();
    // Disabled, the second cell of the two-glyph strip takes the first one's place.
    EXPECT_EQ(CountPixels(face, QColor(Qt::red)), 0);
    EXPECT_EQ(CountPixels(face, QColor(Qt::blue)), 144);
}

TEST_F(ButtonsTest, GlyphsComeFromAnImageList)
{
    TImageList images(nullptr);
    auto strip = GlyphStrip(1);
    // White is given as the mask colour when the strip goes into the list.
    images.AddMasked(*strip, clWhite);
    auto* button = Make<TSpeedButton>(10, 10, 30, 30);
    // GetBitmap writes into the button's own glyph object, so Modify follows to report that
    // change.
    images.GetBitmap(0, *button->Glyph());
    button->Glyph()->Modify();
    Form->Show();
    // Grabs the form's area where the button lies instead of a widget of the button.
    const QImage face = Form->Widget()->grab(QRect(10, 10, 30, 30)).toImage();
    EXPECT_EQ(CountPixels(face, QColor(Qt::red)), 144);
}

TEST_F(ButtonsTest, SpeedButtonsOfAGroupStayDownOneAtATime)
{
    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* button = Make<TSpeedButton>(10 + 30 * i, 10, 25, 25);
        // All three share group 1, which ties their Down states together; plain stays in no group.
        button->SetGroupIndex(1);
        button->SetCaption(std::string(1, static_cast<char>('A' + i)));
        button->OnClick = [this, button](TObject*) { Log.push_back(button->Caption()); };
        buttons.push_back(button);
    }
    auto* plain = Make<TSpeedButton>(120, 10, 25, 25);
    Form->Show();

    ClickOn(buttons[0]);
    EXPECT_TRUE(buttons[0]->Down());
    ClickOn(buttons[1]);
    EXPECT_TRUE(buttons[1]->Down());
    EXPECT_FALSE(buttons[0]->Down());
    // Without AllowAllUp the down button stays down, and still clicks.
    ClickOn(buttons[1]);
    EXPECT_TRUE(buttons[1]->Down());
    // Three clicks logged: clicking the button that is already down still fires OnClick.
    EXPECT_EQ(Log, (std::vector<std::string>{"A", "B", "B"}));

    // The program's Down changes the group without clicking.
    buttons[2]->SetDown(true);
    EXPECT_FALSE(buttons[1]->Down());
    // Still three entries: SetDown changes the group without firing OnClick.
    EXPECT_EQ(Log.size(), 3u);

    buttons[2]->SetAllowAllUp(true); // the whole group takes it
    EXPECT_TRUE(buttons[0]->AllowAllUp());
    // With AllowAllUp, clicking the only down button raises it, leaving no member of the group
    // down.
    ClickOn(buttons[2]);
    EXPECT_FALSE(buttons[2]->Down());
    EXPECT_TRUE(std::none_of(buttons.begin(), buttons.end(), [](TSpeedButton* b) { return b->Down(); }));

    // A button outside any group never stays down.
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
    ClickOn(plain);
    EXPECT_FALSE(plain->Down());

    // A press released outside the button does not click.
    Log.clear();
    buttons[0]->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({3, 3}));
    // x = 60 is outside the 25-pixel-wide button, so the press ends away from it.
    buttons[0]->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam({60, 3}));
    buttons[0]->Perform(WM_LBUTTONUP, 0, PointToLParam({60, 3}));
    EXPECT_TRUE(Log.empty());
    EXPECT_FALSE(buttons[0]->Down());
}

// A button that has the focus shows it, also when the program put the focus there (a message box
// opens with it on a button, and Enter answers that one), not only after a key moved it.
TEST_F(ButtonsTest, EveryFocusedButtonShowsAFocusFrame)
{
    auto* push = Make<TButton>(10, 10, 75, 25);
    push->SetCaption("Ano");
    auto* bit = Make<TBitBtn>(10, 45, 75, 25);
    bit->SetCaption("Ne");
    auto* radio = Make<TRadioButton>(100, 10, 80, 20);
    radio->SetCaption("Ano");
    auto* check = Make<TCheckBox>(100, 45, 80, 20);
    check->SetCaption("Upravit");
    // Gives the focus somewhere else to go, so each button starts from an unfocused face.
    auto* elsewhere = Make<TButton>(10, 120, 75, 25);
    ShowAndActivate(*Form);
    for (TWinControl* button : std::initializer_list<TWinControl*>{push, bit, radio, check}) {
        elsewhere->SetFocus();
        // Focus changes arrive through the event loop, so the test waits for them instead of
        // reading Focused at once.
        ASSERT_TRUE(ProcessUntil([&] { return elsewhere->Focused(); }));
        const QImage plain = button->Widget()->grab().toImage();
        button->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return button->Focused(); })) << button->ClassName();
        // Any pixel difference from the unfocused grab counts as a focus frame.
        EXPECT_NE(button->Widget()->grab().toImage(), plain) << button->ClassName() << " shows no focus";
    }
}

// Disabled captions are drawn in the grey-text colour: readable on the silver of the wizard's panels.
TEST_F(ButtonsTest, DisabledCaptionsAreReadableOnSilver)
{
    Form->SetColor(clSilver);
    auto* radio = Make<TRadioButton>(10, 10, 80, 20);
    radio->SetCaption("Ano");
    auto* check = Make<TCheckBox>(10, 40, 80, 20);
    check->SetCaption("Ano");
    auto* push = Make<TButton>(10, 70, 75, 25);
    push->SetCaption("Ano");
    Form->Show();
    for (TWinControl* button : std::initializer_list<TWinControl*>{radio, check, push}) {
        button->SetEnabled(false);
        const QImage face = button->Widget()->grab().toImage();
        // The caption's pixels: right of a check or radio box's indicator, inside a push button's frame.
        const int left = dynamic_cast<TButton*>(button) ? 8 : 22;
        int text = 0;
        // The scan skips 3 pixels at the top and bottom and 8 at the right. Silver is lightness
        // 192, so only pixels darker than 150 count as caption; more than 20 of them must be
        // found.
        for (int y = 3; y < face.height() - 3; ++y)
            for (int x = left; x < face.width() - 8; ++x)
                text += face.pixelColor(x, y).lightness() < 150 ? 1 : 0;
        EXPECT_GT(text, 20) << button->ClassName() << ": disabled caption not readable";
    }
}

} // namespace
