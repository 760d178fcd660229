/*
 * A push button whose face, glyph and caption are drawn by the control through a TButtonGlyph,
 * placed by Layout, Margin and Spacing. The Qt widget paints only the bevel and focus frame, with
 * its own text and icon cleared, then passes a canvas and the contents rectangle to PaintFace.
 * Kind sets the caption, the default and cancel flags and the modal result from a table indexed by
 * the kind value. A Close kind closes the parent form when clicked.
 */
#include "platform/ui/BitBtn.h"

#include <QIcon>
#include <QPaintEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/ui/FocusFrameButton.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

namespace {

class TBitBtnWidget : public QPushButton {
public:
    TBitBtnWidget(TBitBtn* Control, QWidget* Parent) : QPushButton(Parent), FControl(Control) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        ShowFocusFrame(option, *this);
        // The style draws only the frame; PaintFace draws the text and glyph.
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        TCanvas canvas;
        // The canvas borrows the widget's painter and is detached before the painter ends.
        canvas.AttachPainter(&painter, TDeviceInfo::Screen({width(), height()}));
        // A checked button is drawn pressed, like one held down.
        const bool down = isDown() || isChecked();
        GuardedCall(FControl, [&] {
            FControl->PaintFace(
                canvas, Bounds(contents.x(), contents.y(), contents.width(), contents.height()), down);
        });
        canvas.DetachPainter();
    }

private:
    TBitBtn* FControl;
};

struct TKindInfo {
    const char* Caption;
    TModalResult Result;
};
// SetKind indexes this table by the kind value, so its entries follow the enum's order.
const TKindInfo KindInfo[] = {
    {"", mrNone},
    {ResourceStrings::SOKButton, mrOk},
    {ResourceStrings::SCancelButton, mrCancel},
    {ResourceStrings::SHelpButton, mrNone},
    {ResourceStrings::SYesButton, mrYes},
    {ResourceStrings::SNoButton, mrNo},
    {ResourceStrings::SCloseButton, mrNone},
    {ResourceStrings::SAbortButton, mrAbort},
    {ResourceStrings::SRetryButton, mrRetry},
    {ResourceStrings::SIgnoreButton, mrIgnore},
    {ResourceStrings::SAllButton, mrAll},
};

} // namespace

TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner), FGlyph(std::make_unique<TButtonGlyph>([this] {
          if (QWidget* widget = Widget())
              widget->update();
      }))
{
}

TBitBtn::~TBitBtn() = default;

QWidget* TBitBtn::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* button = new TBitBtnWidget(this, ParentWidget);
    // The button becomes default only through SetDefault, never by Qt on taking focus.
    button->setAutoDefault(false);
    return button;
}

void TBitBtn::UpdateWidgetText()
{
    // The widget keeps the caption for its accelerator; the control paints it.
    TButton::UpdateWidgetText();
    if (QWidget* widget = Widget())
        widget->update();
}

TBitmap* TBitBtn::Glyph() const
{
    return FGlyph->Glyph();
}
void TBitBtn::SetGlyph(TBitmap* Value)
{
    FGlyph->SetGlyph(Value);
}
TNumGlyphs TBitBtn::NumGlyphs() const
{
    return FGlyph->NumGlyphs();
}
void TBitBtn::SetNumGlyphs(TNumGlyphs Value)
{
    FGlyph->SetNumGlyphs(Value);
}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    // bkCustom keeps the current caption, flags and modal result.
    if (Value == bkCustom)
        return;
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
    // While loading, a caption already read is kept; otherwise the kind's caption replaces it.
    if (!(ComponentState().Contains(csLoading) && !Caption().empty()))
        SetCaption(KindInfo[Value].Caption);
    SetModalResult(KindInfo[Value].Result);
}

void TBitBtn::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    UpdateWidgetText();
}

void TBitBtn::SetMargin(int32_t Value)
{
    // Values below -1 are clamped: -5 becomes -1.
    FMargin = std::max(-1, Value);
    UpdateWidgetText();
}

void TBitBtn::SetSpacing(int32_t Value)
{
    FSpacing = std::max(-1, Value);
    UpdateWidgetText();
}

void TBitBtn::Click()
{
    // With no parent form, a Close button falls through to the ordinary click.
    if (FKind == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

void TBitBtn::PaintFace(TCanvas& Canvas, const TRect& Client, bool Down)
{
    // A disabled button is drawn disabled even while held down.
    const TButtonState state = !Enabled() ? bsDisabled : Down ? bsDown : bsUp;
    // A pressed face is shifted one pixel right and down.
    FGlyph->Draw(Canvas, *Font(), Client, Caption(), FLayout, FMargin, FSpacing, state,
                 Down ? TPoint{1, 1} : TPoint{0, 0});
}

void TBitBtn::DeclareProperties(TProperties<TBitBtn>& P)
{
    P.Object("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
    P.Enumeration("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, BitBtnKindNames).Default(bkCustom);
    P.Enumeration("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout, ButtonLayoutNames).Default(blGlyphLeft);
    P.Integer("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1);
    P.Integer("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
    P.Integer("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
}
