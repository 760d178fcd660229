// Screenshot smoke test: a small window of standard controls rendered offscreen. The texts must
// show where the controls are; what "showing" means is judged against renderings made here and now
// (the same text drawn by the canvas, or the same control without its text), never against pixels
// stored from another machine.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdWidgets.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Each test gets a fresh form from SetUp, with one control of each kind at fixed bounds, and
// TearDown destroys it. The tests only grab the form's widget and compare the images pixel by
// pixel, so nothing depends on images stored elsewhere.
class ControlsScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is owned by the unique_ptr, and every control below is created with the form as
        // owner. Only raw pointers are kept, and nothing here deletes the controls themselves.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBorderStyle(bsDialog);
        Form->SetCaption("Hodnocení"_cp1250);
        // 420 by 260 is the image size the first test expects from a grab.
        Form->SetClientSize({420, 260});

        Label = Make<TLabel>(Form.get(), 10, 12, 10, 10);
        Label->SetCaption("Název provozovny:"_cp1250);
        Edit = Make<TEdit>(Form.get(), 130, 8, 150, 21);
        Edit->SetText("Sklad hořlavin"_cp1250);
        // The two-argument Make gives the button the form as parent and a 90 by 25 size, so it
        // spans 300 to 390 across.
        Button = Make<TButton>(300, 8);
        Button->SetCaption("&Hodnotit");
        Check = Make<TCheckBox>(Form.get(), 10, 40, 200, 20);
        Check->SetCaption("Hořlavé kapaliny"_cp1250);
        Check->SetChecked(true);
        // With these bounds the edit, button, check box, panel and list view do not overlap.
        // Blanking one of their texts in the last test therefore leaves the other areas unchanged.
        Panel = Make<TPanel>(Form.get(), 220, 40, 190, 24);
        Panel->SetCaption("Stav hodnocení"_cp1250);
        List = Make<TListView>(Form.get(), 10, 70, 250, 120);
        List->SetViewStyle(vsReport);
        TListColumn* column = List->Columns()->Add();
        column->SetCaption("Název"_cp1250);
        column->SetWidth(200);
        List->Items()->Add()->SetCaption("Databáze 2005"_cp1250);
        // The status bar gets no bounds here; its panel's place is read back from the control in
        // the last test.
        Status = new TStatusBar(Form.get());
        Status->SetParent(Form.get());
        TStatusPanel* panel = Status->Panels()->Add();
        panel->SetWidth(200);
        panel->SetText("Připraveno"_cp1250);
        Form->Show();
        // A grab before the widget exists and is shown would yield nothing, so events are pumped
        // until it is.
        ProcessUntil([&] { return Form->Widget() && Form->Widget()->isVisible(); });
    }
    void TearDown() override { Form.reset(); }

    template <class T> T* Make(TWinControl* Parent, int32_t Left, int32_t Top, int32_t Width, int32_t Height)
    {
        // The owner is always the form, while the parent may be any windowed control.
        auto* control = new T(Form.get());
        control->SetParent(Parent);
        control->SetBounds(Left, Top, Width, Height);
        return control;
    }
    template <class T> T* Make(int32_t Left, int32_t Top) { return Make<T>(Form.get(), Left, Top, 90, 25); }

    // Each call renders the widget anew, which the first test relies on to check that rendering is
    // repeatable.
    QImage Shot() const { return Form->Widget()->grab().toImage(); }
    static QImage Region(const QImage& Image, const TRect& R)
    {
        // R is in form coordinates, the same as the grabbed image.
        return Image.copy(R.Left, R.Top, R.Width(), R.Height());
    }
    static int DifferentPixels(const QImage& A, const QImage& B)
    {
        // A size mismatch returns -1, which fails both the equality-to-0 checks and the
        // greater-than checks below.
        if (A.size() != B.size())
            return -1;
        int count = 0;
        for (int y = 0; y < A.height(); ++y)
            for (int x = 0; x < A.width(); ++x)
                count += (A.pixel(x, y) & 0xFFFFFF) != (B.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        return count;
    }
    // How many pixels of the control's area change when its text goes: the pixels of the text.
    int TextPixels(TControl* Control, const TRect& Area, const std::function<void()>& RemoveText)
    {
        const QImage with = Region(Shot(), Area);
        // The removal is not undone. ProcessMessages lets the control repaint before the second
        // grab; without it, both images could still show the text and the count would be 0.
        RemoveText();
        Application->ProcessMessages();
        const QImage without = Region(Shot(), Area);
        return DifferentPixels(with, without);
    }

    std::unique_ptr<TForm> Form;
    TLabel* Label = nullptr;
    TEdit* Edit = nullptr;
    TButton* Button = nullptr;
    TCheckBox* Check = nullptr;
    TPanel* Panel = nullptr;
    TListView* List = nullptr;
    TStatusBar* Status = nullptr;
};

TEST_F(ControlsScreenshotTest, RendersTheSameTwiceAndKeepsACopyForPeople)
{
    const QImage first = Shot();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.width(), 420);
    EXPECT_EQ(first.height(), 260);
    // A second grab must match pixel for pixel, or comparisons between two grabs in one run would
    // mean nothing.
    EXPECT_EQ(DifferentPixels(first, Shot()), 0);
    // The PNG goes to the test build folder for people to look at; nothing reads it back.
    first.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/controls-screenshot.png"));
}

TEST_F(ControlsScreenshotTest, TheLabelShowsExactlyWhatTheCanvasDrawsForItsText)
{
    const QImage shot = Shot();
    const TRect area = Label->BoundsRect();
    // The reference uses the shot's format so DifferentPixels compares like with like, and it is
    // filled with the label's colour.
    QImage reference(area.Width(), area.Height(), shot.format());
    reference.fill(ToQColor(Label->Color()));
    {
        TCanvas canvas(&reference);
        canvas.SetFont(*Label->Font());
        // A clear brush makes DrawText paint only the glyphs and keep the fill.
        canvas.Brush().SetStyle(bsClear);
        TRect r = Rect(0, 0, area.Width(), area.Height());
        canvas.DrawText(Label->Caption(), r, DT_EXPANDTABS | DT_LEFT);
        canvas.Release();
    }
    const QImage drawn = Region(shot, area);
    // Zero differences means the label drew its caption with the same font, alignment, tab
    // expansion and origin at its top-left.
    EXPECT_EQ(DifferentPixels(drawn, reference), 0);
    // And there is text in it: more than a handful of pixels differ from the bare background.
    QImage background(area.Width(), area.Height(), shot.format());
    background.fill(ToQColor(Label->Color()));
    // This guards against both images being bare background, which would also give zero above.
    EXPECT_GT(DifferentPixels(drawn, background), 40);
}

TEST_F(ControlsScreenshotTest, EveryControlsTextShowsInsideTheControl)
{
    struct Case {
        const char* name;
        TControl* control;
        TRect area;
        std::function<void()> removeText;
    };
    // PanelRect is relative to the status bar, so it is shifted by the bar's Left and Top into
    // form coordinates. The list row's rectangle is shifted by the list's position in the same
    // way.
    const TRect statusText = Status->PanelRect(0);
    const TRect statusArea = Bounds(Status->Left() + statusText.Left, Status->Top() + statusText.Top,
                                    statusText.Width(), statusText.Height());
    const TRect row = List->Items()->Item(0)->DisplayRect(drBounds);
    const TRect rowArea = Bounds(List->Left() + row.Left, List->Top() + row.Top, row.Width(), row.Height());
    // Each case goes through TextPixels, and 30 changed pixels is the least that counts as visible
    // text. The name is added to the failure message.
    for (const Case& c : std::initializer_list<Case>{
             {"edit", Edit, Edit->BoundsRect(), [&] { Edit->SetText(""); }},
             {"button", Button, Button->BoundsRect(), [&] { Button->SetCaption(""); }},
             {"check box", Check, Check->BoundsRect(), [&] { Check->SetCaption(""); }},
             {"panel", Panel, Panel->BoundsRect(), [&] { Panel->SetCaption(""); }},
             {"list view", List, rowArea, [&] { List->Items()->Item(0)->SetCaption(""); }},
             {"status bar", Status, statusArea, [&] { Status->Panels()->Items(0)->SetText(""); }}}) {
        const int pixels = TextPixels(c.control, c.area, c.removeText);
        EXPECT_GT(pixels, 30) << c.name;
    }
}

} // namespace
