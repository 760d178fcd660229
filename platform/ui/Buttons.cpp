/*
 * Implements the bitmap button and the speed button around a glyph helper and a shared layout
 * routine. Each button owns a TButtonGlyph whose change callback repaints it. The bitmap button's
 * Qt widget lets the style draw the frame and then calls back into PaintFace; the speed button is
 * a graphic control that draws its own edges in Paint. Both paint the face through
 * DrawGlyphAndCaption, which runs CalcButtonLayout. Speed buttons with the same nonzero GroupIndex
 * under one parent form a group by broadcasting CM_BUTTONPRESSED when one goes down.
 */
#include "platform/ui/Buttons.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <functional>

#include "platform/ui/Menus.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

// The glyph of a button: a strip of up to four images, with the colour of its bottom-left pixel
// transparent.
class TButtonGlyph {
public:
    explicit TButtonGlyph(std::function<void()> Changed)
        : FGlyph(std::make_unique<TBitmap>()), FChanged(std::move(Changed))
    {
        // Edits made directly to the bitmap returned by Glyph also reach GlyphChanged through this
        // hook.
        FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
    }
    // The hook captures this, so it is cleared before the bitmap is freed with the object.
    ~TButtonGlyph() { FGlyph->OnChange = nullptr; }

    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value)
    {
        if (Value)
            FGlyph->Assign(Value);
        else
            FGlyph->SetSize(0, 0);
        GlyphChanged();
    }
    int32_t NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int32_t Value)
    {
        // Clamped to 1..4, so Size always divides by a nonzero count; for example, 0 becomes 1.
        FNumGlyphs = std::clamp(Value, 1, 4);
        if (FChanged)
            FChanged();
    }
    TSize Size() const
    {
        if (FGlyph->Empty())
            return {0, 0};
        // Each image is the strip's width divided by the count: a 40-wide strip with 3 images
        // gives 13, leaving the last column unused.
        return {FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
    }
    // The image for a state: its own image in the strip, or for a disabled button without one a
    // greyed copy of the up image.
    QImage Image(TButtonState State) const
    {
        const TSize size = Size();
        if (size.cx <= 0 || size.cy <= 0)
            return {};
        int32_t index = static_cast<int32_t>(State);
        // Only a one-image strip is greyed for bsDisabled; with two or more images, the disabled
        // image at index 1 is used as drawn.
        const bool grey = State == bsDisabled && FNumGlyphs < 2;
        // States beyond the strip use the up image; for example, bsExclusive (index 3) with three
        // images shows image 0.
        if (index >= FNumGlyphs)
            index = 0;
        const QImage& strip = FGlyph->Image();
        // The bottom-left pixel's colour, with alpha masked off, marks the pixels that are cleared
        // to fully transparent.
        const QRgb transparent = strip.pixel(0, strip.height() - 1) & 0xFFFFFF;
        QImage image =
            strip.copy(index * size.cx, 0, size.cx, size.cy).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0xFFFFFF) == transparent)
                    line[x] = 0;
                else if (grey) {
                    // Lightens towards grey: qGray 0 gives 128 and 255 gives 255.
                    const int level = 128 + qGray(line[x]) / 2;
                    line[x] = qRgb(level, level, level);
                }
            }
        }
        return image;
    }

private:
    void GlyphChanged()
    {
        // A strip of square images tells its own count.
        if (FGlyph->Height() > 0 && FGlyph->Width() % FGlyph->Height() == 0) {
            // A 32 by 16 strip gives 2; widths that are not a multiple of the height keep the
            // current count, and ratios above 4 reset it to 1.
            const int32_t count = FGlyph->Width() / FGlyph->Height();
            FNumGlyphs = count >= 1 && count <= 4 ? count : 1;
        }
        if (FChanged)
            FChanged();
    }

    std::unique_ptr<TBitmap> FGlyph;
    int32_t FNumGlyphs = 1;
    std::function<void()> FChanged;
};

TButtonLayoutResult CalcButtonLayout(TCanvas& Canvas, const TRect& Client, const std::string& Caption,
                                     TButtonLayout Layout, int32_t Margin, int32_t Spacing, TSize GlyphSize)
{
    const TSize client{Client.Width(), Client.Height()};
    TRect textBounds;
    TSize textSize{0, 0};
    if (!Caption.empty()) {
        textBounds = Rect(0, 0, client.cx, 0);
        // Measures the caption with the canvas's current font, so callers set the font first.
        Canvas.DrawText(Caption, textBounds, DT_CALCRECT | DT_SINGLELINE);
        textSize = {textBounds.Width(), textBounds.Height()};
    }
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    TPoint glyphPos{0, 0}, textPos{0, 0};
    if (horizontal) {
        // Horizontal layouts centre the glyph and the text vertically, each by its own height;
        // vertical layouts centre them horizontally.
        glyphPos.Y = (client.cy - GlyphSize.cy + 1) / 2;
        textPos.Y = (client.cy - textSize.cy + 1) / 2;
    } else {
        glyphPos.X = (client.cx - GlyphSize.cx + 1) / 2;
        textPos.X = (client.cx - textSize.cx + 1) / 2;
    }
    // With no text or no glyph the gap is dropped, which also turns a Spacing of -1 into 0 before
    // the shared-room cases.
    if (textSize.cx == 0 || GlyphSize.cx == 0)
        Spacing = 0;
    const int32_t clientExtent = horizontal ? client.cx : client.cy;
    const int32_t glyphExtent = horizontal ? GlyphSize.cx : GlyphSize.cy;
    const int32_t textExtent = horizontal ? textSize.cx : textSize.cy;
    if (Margin == -1) {
        if (Spacing == -1) {
            // Both -1 splits the free room into three equal parts. Example with width 75, glyph 16
            // and text 30: (75 - 46) / 3 = 9 for both margin and gap.
            Margin = (clientExtent - (glyphExtent + textExtent)) / 3;
            Spacing = Margin;
        } else {
            // Margin -1 alone centres glyph, gap and text as one block; the +1 rounds an odd
            // remainder up.
            Margin = (clientExtent - (glyphExtent + Spacing + textExtent) + 1) / 2;
        }
    } else if (Spacing == -1) {
        // Spacing -1 alone gives the gap half of what is left after the margin, glyph and text.
        Spacing = (clientExtent - (Margin + glyphExtent) - textExtent) / 2;
    }
    switch (Layout) {
    case blGlyphLeft:
        glyphPos.X = Margin;
        textPos.X = glyphPos.X + GlyphSize.cx + Spacing;
        break;
    case blGlyphRight:
        // Example: a 75-wide client, margin 4 and a 16-wide glyph put the glyph at 55, and the
        // text ends Spacing pixels before it.
        glyphPos.X = client.cx - Margin - GlyphSize.cx;
        textPos.X = glyphPos.X - Spacing - textSize.cx;
        break;
    case blGlyphTop:
        glyphPos.Y = Margin;
        textPos.Y = glyphPos.Y + GlyphSize.cy + Spacing;
        break;
    case blGlyphBottom:
        glyphPos.Y = client.cy - Margin - GlyphSize.cy;
        textPos.Y = glyphPos.Y - Spacing - textSize.cy;
        break;
    }
    TButtonLayoutResult result;
    // Results move from Client-relative to canvas coordinates.
    result.GlyphPos = {glyphPos.X + Client.Left, glyphPos.Y + Client.Top};
    const int32_t left = textPos.X + Client.Left;
    const int32_t top = textPos.Y + Client.Top;
    result.TextBounds = Rect(left, top, left + textSize.cx, top + textSize.cy);
    return result;
}

namespace {

// Draws a glyph and caption laid out in Client; the caption greyed when disabled.
void DrawGlyphAndCaption(TCanvas& Canvas, const TFont& Font, const TRect& Client, const std::string& Caption,
                         TButtonLayout Layout, int32_t Margin, int32_t Spacing, const TButtonGlyph& Glyph,
                         TButtonState State, TPoint Offset)
{
    // The font must be on the canvas before CalcButtonLayout measures the caption.
    Canvas.SetFont(Font);
    const TSize glyphSize = Glyph.Size();
    TRect client = Client;
    // Offset shifts the whole face; both callers pass 1,1 when the button is pressed.
    client.Left += Offset.X, client.Right += Offset.X, client.Top += Offset.Y, client.Bottom += Offset.Y;
    const TButtonLayoutResult layout =
        CalcButtonLayout(Canvas, client, Caption, Layout, Margin, Spacing, glyphSize);
    const QImage image = Glyph.Image(State);
    if (!image.isNull())
        Canvas.DrawImage(Bounds(layout.GlyphPos.X, layout.GlyphPos.Y, glyphSize.cx, glyphSize.cy), image,
                         Rect(0, 0, image.width(), image.height()));
    // A button without a caption draws only its glyph.
    if (Caption.empty())
        return;
    // A clear brush keeps the text drawing from filling its rectangle over the face.
    Canvas.Brush().SetStyle(bsClear);
    TRect text = layout.TextBounds;
    const uint32_t flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // Disabled text is embossed: a highlight copy one pixel down and right lies under the
    // shadow-coloured caption.
    if (State == bsDisabled) {
        TRect shifted = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
        Canvas.Font().SetColor(clBtnHighlight);
        Canvas.DrawText(Caption, shifted, flags);
        Canvas.Font().SetColor(clBtnShadow);
    }
    Canvas.DrawText(Caption, text, flags);
}

// The bitmap button's widget: the style draws the frame, the control its glyph and caption.
class TBitBtnWidget : public QPushButton {
public:
    // FControl is the owning bitmap button; each paint calls back into it.
    TBitBtnWidget(TBitBtn* Control, QWidget* Parent) : QPushButton(Parent), FControl(Control) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Text and icon are cleared so the style draws only the frame and background, leaving the
        // glyph and caption to PaintFace.
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        // The contents rectangle lies inside the frame, so the face is painted within it.
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        TCanvas canvas;
        canvas.AttachPainter(&painter, TDeviceInfo::Screen({width(), height()}));
        // A checked widget is painted as pressed as well.
        const bool down = isDown() || isChecked();
        GuardedCall(FControl, [&] {
            FControl->PaintFace(
                canvas, Bounds(contents.x(), contents.y(), contents.width(), contents.height()), down);
        });
        // Detaches the canvas before the painter goes out of scope at the end of the handler.
        canvas.DetachPainter();
    }

private:
    TBitBtn* FControl;
};

// The caption and modal result that a kind gives a bitmap button.
struct TKindInfo {
    const char* Caption;
    TModalResult Result;
};
// Indexed by TBitBtnKind, so the order must match the enum: entry 0 is bkCustom and entry 10 is
// bkAll.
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

// ----- TBitBtn -----

TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner), FGlyph(std::make_unique<TButtonGlyph>([this] {
          // The glyph's change callback repaints the widget when one exists.
          if (QWidget* widget = Widget())
              widget->update();
      }))
{
}

TBitBtn::~TBitBtn() = default;

QWidget* TBitBtn::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* button = new TBitBtnWidget(this, ParentWidget);
    // Auto-default is off, as for the plain push button, so Default and IsActive decide Enter.
    button->setAutoDefault(false);
    return button;
}

void TBitBtn::UpdateWidgetText()
{
    // The widget keeps the caption for its accelerator; the control paints it.
    TButton::UpdateWidgetText();
    // The face is painted by PaintFace, so setting the text alone would not refresh it; SetLayout,
    // SetMargin and SetSpacing also call this method to repaint.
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
    // bkCustom leaves the caption, Default, Cancel and ModalResult as they are.
    if (Value == bkCustom)
        return;
    // OK and Yes make the button the default, Cancel and No make it the cancel button, and every
    // other kind clears both.
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
    // While loading, a caption that is already set is kept; otherwise the kind's caption replaces
    // it.
    if (!(ComponentState().Contains(csLoading) && !Caption().empty()))
        SetCaption(KindInfo[Value].Caption);
    // Example: bkClose gives mrNone, and its Click closes the form instead of setting a result.
    SetModalResult(KindInfo[Value].Result);
}

void TBitBtn::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    UpdateWidgetText();
}

void TBitBtn::SetMargin(int32_t Value)
{
    // Values below -1 are raised to -1, the value that lets the layout work out the amount itself.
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
    // A close button with a parent form closes it and skips TButton::Click; without a form, it
    // clicks as a push button does.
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
    // Disabled takes priority over pressed.
    const TButtonState state = !Enabled() ? bsDisabled : Down ? bsDown : bsUp;
    DrawGlyphAndCaption(Canvas, *Font(), Client, Caption(), FLayout, FMargin, FSpacing, *FGlyph, state,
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

// ----- TSpeedButton -----

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TButtonGlyph>([this] { Invalidate(); }))
{
    // Clicks come from the button's own mouse handling, not from the plain control's.
    FControlStyle = {csCaptureMouse, csDoubleClicks};
    FWidth = 23;
    FHeight = 22;
    FColor = clBtnFace;
}

TSpeedButton::~TSpeedButton() = default;

TBitmap* TSpeedButton::Glyph() const
{
    return FGlyph->Glyph();
}
void TSpeedButton::SetGlyph(TBitmap* Value)
{
    FGlyph->SetGlyph(Value);
}
TNumGlyphs TSpeedButton::NumGlyphs() const
{
    return FGlyph->NumGlyphs();
}
void TSpeedButton::SetNumGlyphs(TNumGlyphs Value)
{
    FGlyph->SetNumGlyphs(Value);
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    Invalidate();
}

void TSpeedButton::SetMargin(int32_t Value)
{
    FMargin = std::max(-1, Value);
    Invalidate();
}

void TSpeedButton::SetSpacing(int32_t Value)
{
    FSpacing = std::max(-1, Value);
    Invalidate();
}

void TSpeedButton::SetFlat(bool Value)
{
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool Value)
{
    // An unchanged value returns early; a change is broadcast so every button in the group copies
    // it.
    if (FAllowAllUp == Value)
        return;
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int32_t Value)
{
    if (FGroupIndex == Value)
        return;
    FGroupIndex = Value;
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value)
{
    // With GroupIndex 0, a request to go down becomes a request to go up.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // The down button of a group without AllowAllUp goes up only when another goes down.
    if (FDown && !FAllowAllUp)
        return;
    FDown = Value;
    // A down button shows the lighter bsExclusive face.
    FState = Value ? bsExclusive : bsUp;
    Invalidate();
    if (Value)
        UpdateExclusive();
}

void TSpeedButton::UpdateExclusive()
{
    TWinControl* parent = Parent();
    if (FGroupIndex == 0 || !parent)
        return;
    // Every control under the parent gets CM_BUTTONPRESSED with the group index in WParam and this
    // button in LParam; speed buttons of the same group act on it.
    for (int32_t i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->Perform(CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex),
                                     reinterpret_cast<LPARAM>(this));
}

void TSpeedButton::Click()
{
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    // A button that is already down keeps its bsExclusive face while pressed.
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    // FDragging marks a press that began on this button; MouseMove and MouseUp ignore the mouse
    // without it.
    FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging)
        return;
    // While dragging, the face follows the pointer, pressed inside and up outside, and a down
    // button stays bsExclusive either way.
    TButtonState state = FDown ? bsExclusive : bsUp;
    if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight())
        state = FDown ? bsExclusive : bsDown;
    if (state != FState) {
        FState = state;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging)
        return;
    FDragging = false;
    // The click counts only when the mouse is released over the button.
    const bool doClick = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
    // An ungrouped button simply pops back up.
    if (FGroupIndex == 0) {
        FState = bsUp;
        FMouseInControl = false;
    } else if (doClick) {
        // A grouped button toggles; SetDown refuses to go up when AllowAllUp is false, so the
        // button stays down.
        SetDown(!FDown);
    } else if (FDown) {
        // Released outside the button, a down button returns to its stay-down face.
        FState = bsExclusive;
    }
    Invalidate();
    if (doClick)
        Click();
}

void TSpeedButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
        // LParam carries the sending button, as UpdateExclusive sends it.
        auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
        if (static_cast<int32_t>(Message.WParam) == FGroupIndex && sender != this) {
            // This button goes up only when the sender is now down; AllowAllUp is copied either
            // way so the group shares one value.
            if (sender->Down() && FDown) {
                FDown = false;
                FState = bsUp;
                Invalidate();
            }
            FAllowAllUp = sender->AllowAllUp();
        }
        break;
    }
    case CM_DIALOGCHAR:
        // The accelerator clicks the button only when it is enabled and visible and its parent is
        // showing.
        if (IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && Enabled() && Visible() && Parent() &&
            Parent()->Showing()) {
            Click();
            Message.Result = 1;
        }
        break;
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    case CM_MOUSEENTER:
        FMouseInControl = true;
        // Only flat buttons change their look on hover, so only they repaint.
        if (FFlat && Enabled())
            Invalidate();
        TGraphicControl::Dispatch(Message);
        break;
    case CM_MOUSELEAVE:
        FMouseInControl = false;
        if (FFlat && Enabled())
            Invalidate();
        TGraphicControl::Dispatch(Message);
        break;
    default:
        TGraphicControl::Dispatch(Message);
        break;
    }
}

void TSpeedButton::Paint()
{
    // The enabled state is read at paint time; a disabled button drops any drag in progress.
    if (!Enabled()) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        // When re-enabled, a grouped down button returns to bsExclusive and every other button to
        // up.
        FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }
    TCanvas& canvas = *GetCanvas();
    TRect rect = ClientRect();
    const bool pushed = FState == bsDown || FState == bsExclusive;
    canvas.Brush().SetStyle(bsSolid);
    if (!FFlat) {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(rect);
        // BF_ADJUST shrinks rect to inside the edge, so the later fill and face stay within it.
        canvas.DrawEdge(rect, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        if (FState == bsExclusive) {
            // A button that stays down shows a lighter face.
            canvas.Brush().SetColor(cl3DLight);
            canvas.FillRect(rect);
        }
    } else {
        // A transparent flat button fills only while pressed, so the parent shows through while it
        // is up.
        if (!FTransparent || pushed) {
            canvas.Brush().SetColor(FState == bsExclusive ? cl3DLight : Color());
            canvas.FillRect(rect);
        }
        // Flat buttons draw an edge only when pressed or when the enabled button is hovered.
        if (pushed || (FMouseInControl && FState != bsDisabled))
            canvas.DrawEdge(rect, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    }
    DrawGlyphAndCaption(canvas, *Font(), rect, Caption(), FLayout, FMargin, FSpacing, *FGlyph, FState,
                        pushed ? TPoint{1, 1} : TPoint{0, 0});
}

void TSpeedButton::DeclareProperties(TProperties<TSpeedButton>& P)
{
    P.Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
    P.String("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption);
    P.Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
    P.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
    P.Object("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
    P.Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
    P.Enumeration("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout, ButtonLayoutNames)
        .Default(blGlyphLeft);
    P.Integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
    P.Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
    P.Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
    P.Boolean("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent).Default(true);
    P.Event("OnClick", &TSpeedButton::OnClick);
}
