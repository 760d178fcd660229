/*
 * Tests a progress bar that paints a shaded cylinder fill inside bevels and a border into a
 * bitmap. SetUp parents the bar on a 400 by 100 form. MakeWizardBar applies one configuration,
 * with colours, done text and a maximum of 18, that several tests then paint through PaintBar. The
 * tests check how the setters clamp or refuse min, max, position, widths and style values. They
 * also check percent rounding, the fill edge in both orientations, bevel colours and inverted
 * text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/ProgressCyl.h"
#include "platform/ui/Form.h"

namespace {

class ProgressCylTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 100);
        Bar = new TProgressCyl(Form.get());
        Bar->SetParent(Form.get());
    }

    // The bar of the evaluation wizard.
    void MakeWizardBar()
    {
        Bar->SetBounds(0, 0, 319, 26);
        Bar->SetForeColor(clLime);
        Bar->SetForeLineColor(clGreen);
        Bar->SetBackColor(clSilver);
        Bar->SetFontEffect(feNone);
        Bar->SetTextDone("Hotovo");
        Bar->ForeStyle()->SetIntensityRGB(254);
        Bar->ForeStyle()->SetColorRGB(254);
        Bar->SetMax(18);
    }

    std::unique_ptr<TForm> Form;
    TProgressCyl* Bar = nullptr;
};

TEST_F(ProgressCylTest, WizardBarShadesTheFilledRowsLikeACylinder)
{
    MakeWizardBar();
    Bar->SetPosition(18);
    TBitmap bitmap;
    Bar->PaintBar(bitmap);
    ASSERT_EQ(bitmap.Width(), 319);
    // Inner rows 4..21; the column is far from the text in the middle.
    const std::vector<int> green{169, 183, 197, 211, 225, 239, 253, 239, 225,
                                 211, 197, 183, 169, 155, 141, 127, 113, 99};
    // Column 20 is far from the centred text. The expected green rises to a peak and falls again
    // down the rows, and row 0, at y 4, must be the black frame.
    for (int row = 0; row < 18; ++row) {
        if (row == 0 || row == 17)
            continue; // the black frame around the inner rectangle
        EXPECT_EQ(GetGValue(bitmap.Pixel(20, 4 + row)), green[row]) << "row " << row;
    }
    EXPECT_EQ(bitmap.Pixel(20, 4), clBlack);
}

TEST_F(ProgressCylTest, PositionBeyondMaxShowsTheDoneTextAndReportsOnce)
{
    MakeWizardBar();
    int done = 0;
    Bar->OnProgressDone = [&](TObject*) { ++done; };
    // A position past the maximum is held at 18, and the done text replaces the percent.
    // OnProgressDone fires once, not again for 200, and with empty done text the percent shows.
    Bar->SetPosition(150);
    EXPECT_EQ(Bar->Position(), 18);
    EXPECT_EQ(Bar->Percent(), 100);
    EXPECT_EQ(Bar->DisplayText(), "Hotovo");
    Bar->SetPosition(200);
    EXPECT_EQ(done, 1);
    Bar->SetTextDone("");
    EXPECT_EQ(Bar->DisplayText(), "100%");
}

TEST_F(ProgressCylTest, BoundsStayApart)
{
    Bar->SetMax(0); // equal to Min: moved one step up
    EXPECT_EQ(Bar->Max(), 1);
    Bar->SetMin(1); // equal to Max: moved one step down
    EXPECT_EQ(Bar->Min(), 0);
    Bar->SetMin(5); // above Max: refused
    EXPECT_EQ(Bar->Min(), 0);
    Bar->SetMax(10);
    Bar->SetPosition(10);
    // Lowering Max below the position pulls the position down with it.
    Bar->SetMax(4);
    EXPECT_EQ(Bar->Position(), 4);
}

TEST_F(ProgressCylTest, PercentRoundsHalvesToEven)
{
    Bar->SetMax(8);
    struct Case {
        int position;
        int percent;
    };
    // Halves round to even: 1 of 8 is 12.5 percent, giving 12, and 3 of 8 is 37.5, giving 38.
    for (auto [position, percent] : std::initializer_list<Case>{{1, 12}, {3, 38}, {4, 50}, {8, 100}}) {
        Bar->SetPosition(position);
        EXPECT_EQ(Bar->Percent(), percent) << position;
    }
}

TEST_F(ProgressCylTest, FillEdgeRunsFromTheInsetToTheFarSide)
{
    Bar->SetBounds(0, 0, 150, 22); // inset f = 4
    Bar->SetPosition(0);
    // At position 0 the edge is one past the inset, 4 + 1. At 100 it is the width less the inset,
    // 150 − 4.
    EXPECT_EQ(Bar->FillEdge(), 5);
    Bar->SetPosition(100);
    EXPECT_EQ(Bar->FillEdge(), 146);
    Bar->SetOrientation(pbVertical);
    EXPECT_EQ(Bar->FontOrientation(), foBottomToTop);
    Bar->SetBounds(0, 0, 22, 150);
    Bar->SetPosition(0);
    EXPECT_EQ(Bar->FillEdge(), 146); // the inner bottom: the bar grows upward
    Bar->SetPosition(100);
    EXPECT_EQ(Bar->FillEdge(), 4);
}

TEST_F(ProgressCylTest, StylesRefuseZeroDivisorsAndMakeTheEffectCustom)
{
    TPCColorStyle* style = Bar->ForeStyle();
    // Each zero would serve as a divisor, so each is refused and the defaults stay.
    style->SetIntensity(0);
    style->SetRangeRGB(0);
    style->SetLightAngle(0);
    EXPECT_EQ(style->Intensity(), 4.0f);
    EXPECT_EQ(style->RangeRGB(), 255);
    EXPECT_EQ(style->LightAngle(), -3.0f);
    // With the defaults a full channel gives 1 and an empty one 0.25.
    EXPECT_FLOAT_EQ(style->ChannelCoefficient(255), 1.0f);
    EXPECT_FLOAT_EQ(style->ChannelCoefficient(0), 0.25f);
    // Changing a style value switches the effect preset to custom.
    style->SetIntensity(2);
    EXPECT_EQ(Bar->ProEffect(), peCustom);
}

TEST_F(ProgressCylTest, TooSmallForItsFramesPaintsNothingAndRefusesWiderFrames)
{
    Bar->SetBounds(0, 0, 150, 22);
    Bar->SetBorderWidth(10); // 2 * (10 + 2) leaves no inner height
    // The refused width leaves the earlier value of 2.
    EXPECT_EQ(Bar->BorderWidth(), 2);
    Bar->SetBevelWidth(-1);
    // A negative bevel width is not taken; the width stays 1.
    EXPECT_EQ(Bar->BevelWidth(), 1);
    // Eight pixels of height cannot hold the frames, so PaintBar leaves the bitmap empty.
    Bar->SetBounds(0, 0, 150, 8);
    TBitmap bitmap;
    Bar->PaintBar(bitmap);
    EXPECT_TRUE(bitmap.Empty());
}

TEST_F(ProgressCylTest, BevelsUseTheButtonColoursOrTheBevelColourShifted)
{
    Bar->SetBounds(0, 0, 150, 22);
    TBitmap bitmap;
    Bar->PaintBar(bitmap);
    // Outer bevel lowered: dark at the top left, light at the bottom right.
    EXPECT_EQ(bitmap.Pixel(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(bitmap.Pixel(149, 21), ColorToRGB(clBtnHighlight));
    // Inner bevel raised around the border rectangle (inset 3).
    EXPECT_EQ(bitmap.Pixel(3, 3), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(bitmap.Pixel(146, 18), ColorToRGB(clBtnShadow));
    // With a bevel colour, the dark and light edges are that colour moved down and up by 64 per
    // channel, capped at 255. 100 and 200 give 36 and 136, and 164 and 255.
    Bar->SetBevelColor(RGB(100, 100, 200));
    Bar->PaintBar(bitmap);
    EXPECT_EQ(bitmap.Pixel(0, 0), RGB(36, 36, 136));
    EXPECT_EQ(bitmap.Pixel(3, 3), RGB(164, 164, 255));
}

TEST_F(ProgressCylTest, InvertedTextInvertsWhateverLiesUnderIt)
{
    MakeWizardBar();
    Bar->SetPosition(9);
    TBitmap plain;
    Bar->SetShowText(false);
    Bar->PaintBar(plain);
    Bar->SetShowText(true);
    Bar->SetFontEffect(feInvert);
    TBitmap invertedBar;
    Bar->PaintBar(invertedBar);
    // The text's mask is smoothed at its edges: its core inverts fully, nothing else changes.
    int fullyInverted = 0;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x) {
            const TColor a = plain.Pixel(x, y);
            const TColor b = invertedBar.Pixel(x, y);
            fullyInverted += b == (a ^ 0xFFFFFF) ? 1 : 0;
            if (x < 100 || x > 220) {
                ASSERT_EQ(a, b) << x << "," << y;
            }
        }
    EXPECT_GT(fullyInverted, 10);
}

} // namespace
