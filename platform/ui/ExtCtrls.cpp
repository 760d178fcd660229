/*
 * Implements a bevelled panel, a picture control, a splitter that resizes a neighbouring aligned
 * control, and a scroll box with its two scroll-bar settings. Every panel setter that changes the
 * frame goes through Changed, which realigns the children, because AdjustClientRect takes the same
 * border and bevel widths that Paint draws. TImage places its picture by means of DestRect, and
 * its FDrawing flag keeps picture-change notifications from re-entering while it draws or adjusts
 * transparency. TSplitter finds its target and its limits on a left-button press, then resizes the
 * target on mouse moves or on release, depending on ResizeStyle. TControlScrollBar holds a range
 * and a position and reaches its owning TScrollBox through the FChanged and FScroll callbacks. The
 * box moves its children by the scroll offset and keeps the Qt scroll-bar widgets in step, while
 * FUpdatingBars and FScrolling stop the feedback loops between them.
 */
#include "platform/ui/ExtCtrls.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/StdWidgets.h"

// ----- TCustomPanel -----

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    // This replaces the inherited style set as a whole instead of adding to it.
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                     csOpaque,          csDoubleClicks, csReplicatable};
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FParentColor = false;
    Brush()->SetColor(clBtnFace);
}

// A realign is needed and not only a repaint, because the bevels and the border change the client
// rectangle that AdjustClientRect gives the aligned children.
void TCustomPanel::Changed()
{
    Realign();
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    Changed();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    Changed();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value)
{
    // A width below 1 is raised to 1, so a bevel that is turned on always takes at least one
    // pixel; for example, 0 becomes 1.
    FBevelWidth = std::max(1, Value);
    Changed();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value)
{
    FBorderWidth = std::max(0, Value);
    Changed();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    // Any style other than bsSingle is stored as bsNone.
    FBorderStyle = Value == bsSingle ? bsSingle : bsNone;
    Changed();
}

// The inset is the sum of the frames that Paint draws, so the children never cover them. For
// example, with bsSingle, BorderWidth 0, a raised outer bevel of width 1 and no inner bevel, the
// inset is 3, and a 185×41 client becomes (3, 3, 182, 38).
void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    int32_t inset = FBorderWidth;
    if (FBorderStyle == bsSingle)
        inset += 2;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    Rect.Left += inset, Rect.Top += inset, Rect.Right -= inset, Rect.Bottom -= inset;
}

namespace {

// A lowered cut has its shadow on the top and left and its highlight below; a raised one is the
// other way round; bvSpace takes the face colour on both sides. Callers skip bvNone.
void BevelColors(TBevelCut Bevel, TColor& Top, TColor& Bottom)
{
    Top = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    Bottom = Bevel == bvLowered ? clBtnHighlight : clBtnShadow;
    if (Bevel == bvSpace)
        Top = Bottom = clBtnFace;
}

} // namespace

void TCustomPanel::Paint()
{
    TCanvas& canvas = *Canvas();
    TRect rect = ClientRect();
    // The frames are drawn from the outside in — sunken edge, outer bevel, border band in the
    // panel colour, inner bevel — in the same order in which AdjustClientRect adds up its insets.
    if (FBorderStyle == bsSingle)
        canvas.DrawEdge(rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    TColor top = clBtnFace, bottom = clBtnFace;
    if (FBevelOuter != bvNone) {
        BevelColors(FBevelOuter, top, bottom);
        Frame3D(canvas, rect, top, bottom, FBevelWidth);
    }
    Frame3D(canvas, rect, Color(), Color(), FBorderWidth);
    if (FBevelInner != bvNone) {
        BevelColors(FBevelInner, top, bottom);
        Frame3D(canvas, rect, top, bottom, FBevelWidth);
    }
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
    canvas.Brush().SetStyle(bsClear);
    canvas.SetFont(*Font());
    // The caption is centred vertically on the height of one line. For example, with a rect from 3
    // to 38 and a height of 16, the top becomes (38 + 3 − 16) / 2 = 12 and the bottom becomes 28.
    const int32_t height = canvas.TextHeight("W");
    rect.Top = (rect.Bottom + rect.Top - height) / 2;
    rect.Bottom = rect.Top + height;
    // The table is indexed by FAlignment, so its order must follow the order of TAlignment's
    // values.
    static const uint32_t alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    canvas.DrawText(Caption(), rect, DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE | alignments[FAlignment]);
}

void TCustomPanel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // A caption change only needs a repaint, and it is not passed on to the base handler.
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        Invalidate();
        break;
    default:
        TCustomControl::Dispatch(Message);
        break;
    }
}

void TCustomPanel::DeclareProperties(TProperties<TCustomPanel>& P)
{
    P.Enumeration("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, AlignmentNames)
        .Default(taCenter);
    P.Enumeration("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, BevelCutNames)
        .Default(bvNone);
    P.Enumeration("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, BevelCutNames)
        .Default(bvRaised);
    P.Integer("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
    P.Integer("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).Default(0);
    P.String("Caption", &TCustomPanel::Caption, &TCustomPanel::SetCaption);
    P.Boolean("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).Default(true);
}

// ----- TImage -----

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    FControlStyle += csReplicatable;
    FWidth = 105;
    FHeight = 105;
    // The handler captures this, which is why the destructor clears it; FPicture outlives the
    // destructor body, and any change it reports while it is destroyed must not reach this image.
    FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
}

TImage::~TImage()
{
    FPicture->OnChange = nullptr;
}

TCanvas* TImage::Canvas()
{
    // An empty picture first gets a bitmap the size of the control, so drawing has a surface. Any
    // graphic other than a bitmap makes this throw EInvalidOperation.
    if (!FPicture->Graphic()) {
        TBitmap& bitmap = FPicture->Bitmap();
        bitmap.SetSize(Width(), Height());
    }
    auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
    if (!bitmap)
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    return &bitmap->Canvas();
}

void TImage::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    // AutoSize and Transparent go through PictureChanged, because turning them on has to resize
    // the control or update the graphic, not only repaint.
    PictureChanged(this);
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
}

void TImage::SetProportional(bool Value)
{
    FProportional = Value;
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    FTransparent = Value;
    PictureChanged(this);
}

void TImage::PictureChanged(TObject* Sender)
{
    // FDrawing is set while Paint draws and while transparency is applied below, so a change
    // notification raised by either of those returns here at once instead of recursing.
    if (FDrawing)
        return;
    TGraphic* graphic = FPicture->Graphic();
    if (graphic && graphic->Transparent() != FTransparent) {
        FDrawing = true;
        graphic->SetTransparent(FTransparent);
        FDrawing = false;
    }
    // AutoSize only resizes to a picture of positive size, and it keeps Left and Top.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
}

// Proportional scaling happens when Stretch is on, or when the picture is larger than the control;
// a smaller picture keeps its own size unless Stretch is set. For example, a 200×100 picture in a
// 105×105 control with Proportional has an aspect of 2, so w = 105 and h = 52, and with Center the
// result is (0, 26, 105, 78).
TRect TImage::DestRect() const
{
    int32_t w = FPicture->Width();
    int32_t h = FPicture->Height();
    const int32_t cw = Width();
    const int32_t ch = Height();
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            const double aspect = static_cast<double>(w) / h;
            if (w > h) {
                w = cw;
                h = static_cast<int32_t>(cw / aspect);
                if (h > ch) {
                    h = ch;
                    w = static_cast<int32_t>(ch * aspect);
                }
            } else {
                h = ch;
                w = static_cast<int32_t>(ch * aspect);
                if (w > cw) {
                    w = cw;
                    h = static_cast<int32_t>(cw / aspect);
                }
            }
        } else {
            // This is plain Stretch, or Proportional with a zero dimension: the picture fills the
            // whole control.
            w = cw;
            h = ch;
        }
    }
    TRect result = Rect(0, 0, w, h);
    if (FCenter) {
        const int32_t dx = (cw - w) / 2;
        const int32_t dy = (ch - h) / 2;
        result = Rect(dx, dy, dx + w, dy + h);
    }
    return result;
}

void TImage::Paint()
{
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty())
        return;
    // The flag is cleared on both paths, so an exception thrown while drawing does not leave later
    // picture changes ignored.
    FDrawing = true;
    try {
        GetCanvas()->StretchDraw(DestRect(), *graphic);
    } catch (...) {
        FDrawing = false;
        throw;
    }
    FDrawing = false;
}

void TImage::DeclareProperties(TProperties<TImage>& P)
{
    P.Boolean("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
    P.Boolean("Center", &TImage::Center, &TImage::SetCenter).Default(false);
    P.Object("Picture", &TImage::Picture, &TImage::SetPicture);
    P.Boolean("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
    P.Boolean("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
    P.Boolean("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
}

// ----- TSplitter -----

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetAlign(alLeft);
    FWidth = 3;
    FHeight = 100;
    SetCursor(crHSplit);
}

void TSplitter::SetMinSize(int32_t Value)
{
    FMinSize = std::max(1, Value);
}

void TSplitter::SetBeveled(bool Value)
{
    FBeveled = Value;
    Invalidate();
}

void TSplitter::Paint()
{
    // The cursor follows the side the splitter lies on.
    if (Cursor() == crHSplit || Cursor() == crVSplit)
        SetCursor(Horizontal() ? crHSplit : crVSplit);
    TCanvas& canvas = *GetCanvas();
    TRect rect = ClientRect();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
    if (!FBeveled)
        return;
    if (Horizontal())
        rect = Rect(rect.Left + 1, rect.Top + 2, rect.Right - 1, rect.Bottom - 2);
    else
        rect = Rect(rect.Left + 2, rect.Top + 1, rect.Right - 2, rect.Bottom - 1);
    // The highlight frame is offset one pixel down and right and the shadow frame one pixel up and
    // left, which draws the groove.
    TRect light = Rect(rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1);
    canvas.Brush().SetColor(clBtnHighlight);
    canvas.FrameRect(light);
    TRect dark = Rect(rect.Left - 1, rect.Top - 1, rect.Right - 1, rect.Bottom - 1);
    canvas.Brush().SetColor(clBtnShadow);
    canvas.FrameRect(dark);
}

TControl* TSplitter::FindResizedControl() const
{
    TWinControl* parent = Parent();
    if (!parent)
        return nullptr;
    // The probe point lies one pixel outside the splitter, on the side it is aligned against. For
    // example, a left-aligned splitter at Left 100 probes x = 99, which lies inside a left-aligned
    // control spanning 0 to 100.
    TPoint p;
    switch (Align()) {
    case alLeft:
        p = {Left() - 1, Top()};
        break;
    case alRight:
        p = {Left() + Width(), Top()};
        break;
    case alTop:
        p = {Left(), Top() - 1};
        break;
    case alBottom:
        p = {Left(), Top() + Height()};
        break;
    default:
        return nullptr;
    }
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        if (control == this || !control->Visible() || !control->Enabled() || control->Align() != Align())
            continue;
        TRect r = control->BoundsRect();
        // A control of zero width or height, such as one that snapped shut, is widened by one
        // pixel toward the probe so that it can still be found. For example, a control at Left 100
        // with width 0 becomes 99 to 100.
        if (r.Width() == 0) {
            if (Align() == alLeft || Align() == alTop)
                --r.Left;
            else
                ++r.Right;
        }
        if (r.Height() == 0) {
            if (Align() == alLeft || Align() == alTop)
                --r.Top;
            else
                ++r.Bottom;
        }
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
            return control;
    }
    return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FControl = FindResizedControl();
    if (!FControl)
        return;
    FDownPos = {X, Y};
    TWinControl* parent = Parent();
    const bool horizontal = Horizontal();
    // What the parent has left once the other controls on these sides have their room.
    FMaxSize = (horizontal ? parent->ClientWidth() : parent->ClientHeight()) - FMinSize;
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        if (!control->Visible())
            continue;
        if (horizontal && (control->Align() == alLeft || control->Align() == alRight))
            FMaxSize -= control->Width();
        else if (!horizontal && (control->Align() == alTop || control->Align() == alBottom))
            FMaxSize -= control->Height();
    }
    FOldSize = horizontal ? FControl->Width() : FControl->Height();
    FMaxSize += FOldSize;
    FNewSize = FOldSize;
    FTracking = true;
}

void TSplitter::CalcSplitSize(int32_t X, int32_t Y, int32_t& NewSize) const
{
    int32_t split = Horizontal() ? X - FDownPos.X : Y - FDownPos.Y;
    // For a right or bottom splitter, dragging toward the origin grows the control, so the offset
    // is reversed.
    if (Align() == alRight || Align() == alBottom)
        split = -split;
    NewSize = FOldSize + split;
    // The new size stays within MinSize and FMaxSize. For example, an old size of 150 dragged by
    // +200 gives 350, which is clamped to 317.
    if (NewSize < FMinSize)
        NewSize = FMinSize;
    else if (NewSize > FMaxSize)
        NewSize = FMaxSize;
}

bool TSplitter::CanResize(int32_t& NewSize)
{
    bool accept = true;
    // The handler may change NewSize or refuse the resize. With AutoSnap on, a size that the
    // handler leaves at MinSize or below becomes 0.
    if (OnCanResize)
        OnCanResize(this, NewSize, accept);
    // Dragged down to the minimum, the control snaps shut.
    if (accept && FAutoSnap && NewSize <= FMinSize)
        NewSize = 0;
    return accept;
}

void TSplitter::UpdateControlSize(int32_t NewSize)
{
    if (!FControl || NewSize == FOldSize)
        return;
    switch (Align()) {
    case alLeft:
        FControl->SetWidth(NewSize);
        break;
    case alTop:
        FControl->SetHeight(NewSize);
        break;
    case alRight:
        // A right or bottom control keeps its far edge fixed and moves its near edge. For example,
        // Left 300 with Width 100 and a new size of 150 gives Left 250.
        FControl->SetBounds(FControl->Left() + FControl->Width() - NewSize, FControl->Top(), NewSize,
                            FControl->Height());
        break;
    case alBottom:
        FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - NewSize,
                            FControl->Width(), NewSize);
        break;
    default:
        break;
    }
    // The realign moves the splitter and the other aligned controls to the new size. FOldSize then
    // records the size actually applied, so the same size is not applied twice.
    if (TWinControl* parent = Parent())
        parent->Realign();
    FOldSize = NewSize;
    if (OnMoved)
        OnMoved(this);
}

void TSplitter::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FTracking || !FControl)
        return;
    int32_t size = 0;
    CalcSplitSize(X, Y, size);
    // Only rsUpdate resizes while dragging; every other style, or a refused size, just records
    // FNewSize.
    if (FResizeStyle == rsUpdate && CanResize(size))
        UpdateControlSize(size);
    else
        FNewSize = size;
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FTracking)
        return;
    FTracking = false;
    // On release the final size is applied through CanResize whatever the style, and the target is
    // forgotten until the next press.
    if (FControl) {
        int32_t size = 0;
        CalcSplitSize(X, Y, size);
        if (CanResize(size))
            UpdateControlSize(size);
    }
    FControl = nullptr;
}

void TSplitter::DeclareProperties(TProperties<TSplitter>& P)
{
    P.Boolean("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(true);
    P.Boolean("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
    P.Integer("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
    P.Enumeration("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle, ResizeStyleNames)
        .Default(rsPattern);
    P.Event("OnMoved", &TSplitter::OnMoved);
}

// ----- TControlScrollBar -----

void TControlScrollBar::SetRange(int32_t Value)
{
    // An explicit range turns off AutoRange, so CalcAutoRange no longer overwrites it. A negative
    // value is stored as 0.
    FAutoRange = false;
    FRange = std::max(0, Value);
    if (FChanged)
        FChanged();
}

void TControlScrollBar::SetPosition(int32_t Value)
{
    // With an owning box, the new position goes through ScrollTo, which clamps it and moves the
    // children. Without an owner, it is only stored, with negatives raised to 0.
    if (FScroll)
        FScroll(Value);
    else
        FPosition = std::max(0, Value);
}

void TControlScrollBar::SetVisible(bool Value)
{
    FVisible = Value;
    if (FChanged)
        FChanged();
}

void TControlScrollBar::DeclareProperties(TProperties<TControlScrollBar>& P)
{
    P.Integer("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(8);
    P.Integer("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
    P.Integer("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
    P.Boolean("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false);
    P.Boolean("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
}

// ----- TScrollBox -----

TScrollBox::TScrollBox(TComponent* AOwner)
    : TWinControl(AOwner), FHorzScrollBar(std::make_unique<TControlScrollBar>()),
      FVertScrollBar(std::make_unique<TControlScrollBar>())
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FControlState += csCustomPaint;
    FWidth = 185;
    FHeight = 41;
    FTabStop = false;
    // These callbacks tie both bar objects to this box, which is why the destructor clears them
    // before the bars can outlive it.
    for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
        bar->FChanged = [this] { UpdateScrollBars(); };
        bar->FScroll = [this, bar](int32_t Position) { ScrollTo(bar, Position); };
    }
}

TScrollBox::~TScrollBox()
{
    FHorzScrollBar->FChanged = nullptr;
    FHorzScrollBar->FScroll = nullptr;
    FVertScrollBar->FChanged = nullptr;
    FVertScrollBar->FScroll = nullptr;
}

void TScrollBox::SetAutoScroll(bool Value)
{
    FAutoScroll = Value;
    if (Value) {
        FHorzScrollBar->FAutoRange = FVertScrollBar->FAutoRange = true;
        CalcAutoRange();
    }
    UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value == bsSingle ? bsSingle : bsNone;
    UpdateScrollBars();
    Realign();
    Invalidate();
}

TRect TScrollBox::ClientRect() const
{
    int32_t width = FWidth - 2 * BorderSize();
    int32_t height = FHeight - 2 * BorderSize();
    if (FVertScrollBar->FShown)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    if (FHorzScrollBar->FShown)
        height -= GetSystemMetrics(SM_CYHSCROLL);
    return Rect(0, 0, std::max(0, width), std::max(0, height));
}

void TScrollBox::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    QWidget* widget = Widget();
    FHorzWidget = new QScrollBar(Qt::Horizontal, widget);
    FVertWidget = new QScrollBar(Qt::Vertical, widget);
    for (QScrollBar* bar : {FHorzWidget, FVertWidget}) {
        // The bars take no keyboard focus. Their value changes are ignored while FUpdatingBars is
        // set, so the values that UpdateScrollBars writes do not scroll a second time.
        bar->setFocusPolicy(Qt::NoFocus);
        TControlScrollBar* own = bar == FHorzWidget ? FHorzScrollBar.get() : FVertScrollBar.get();
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [this, own](int Value) {
            if (!FUpdatingBars)
                GuardedCall(this, [&] { ScrollTo(own, Value); });
        });
    }
    UpdateScrollBars();
}

void TScrollBox::DestroyWnd()
{
    FHorzWidget = nullptr; // they go with the window
    FVertWidget = nullptr;
    TWinControl::DestroyWnd();
}

// The ranges are measured in content coordinates: each child's offset is shifted back by the
// current position. For example, at a horizontal position of 40, a child at Left 60 that is 100
// wide reaches 200. Right- and bottom-aligned children add their full size on top, and alClient
// children are not counted.
void TScrollBox::CalcAutoRange()
{
    if (!FAutoScroll)
        return;
    int32_t right = 0, bottom = 0, rightMargin = 0, bottomMargin = 0;
    for (int32_t i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (!control->Visible())
            continue;
        switch (control->Align()) {
        case alNone:
            right = std::max(right, FHorzScrollBar->FPosition + control->Left() + control->Width());
            bottom = std::max(bottom, FVertScrollBar->FPosition + control->Top() + control->Height());
            break;
        case alLeft:
            right = std::max(right, FHorzScrollBar->FPosition + control->Left() + control->Width());
            break;
        case alTop:
            bottom = std::max(bottom, FVertScrollBar->FPosition + control->Top() + control->Height());
            break;
        case alRight:
            rightMargin += control->Width();
            break;
        case alBottom:
            bottomMargin += control->Height();
            break;
        default:
            break;
        }
    }
    if (FHorzScrollBar->FAutoRange)
        FHorzScrollBar->FRange = right + rightMargin;
    if (FVertScrollBar->FAutoRange)
        FVertScrollBar->FRange = bottom + bottomMargin;
}

void TScrollBox::UpdateScrollBars()
{
    if (FUpdatingBars)
        return;
    FUpdatingBars = true;
    const int32_t border = BorderSize();
    const int32_t width = FWidth - 2 * border;
    const int32_t height = FHeight - 2 * border;
    const int32_t vsWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int32_t hsHeight = GetSystemMetrics(SM_CYHSCROLL);
    bool horz = false, vert = false;
    // Each bar takes room from the other's view, so the decision is made twice.
    for (int pass = 0; pass < 2; ++pass) {
        horz = FHorzScrollBar->FVisible && FHorzScrollBar->FRange > width - (vert ? vsWidth : 0);
        vert = FVertScrollBar->FVisible && FVertScrollBar->FRange > height - (horz ? hsHeight : 0);
    }
    FHorzScrollBar->FShown = horz;
    FVertScrollBar->FShown = vert;
    const TRect client = ClientRect();
    const int32_t maxX = std::max(0, FHorzScrollBar->FRange - client.Width());
    const int32_t maxY = std::max(0, FVertScrollBar->FRange - client.Height());
    // The guard is dropped while the position is scrolled back, so ScrollTo also updates the bar
    // widgets, and UpdateScrollBars calls made inside it are not skipped.
    FUpdatingBars = false;
    // A view beyond the new ranges comes back.
    if (FHorzScrollBar->FPosition > maxX)
        ScrollTo(FHorzScrollBar.get(), maxX);
    if (FVertScrollBar->FPosition > maxY)
        ScrollTo(FVertScrollBar.get(), maxY);
    FUpdatingBars = true;
    if (FHorzWidget) {
        FHorzWidget->setVisible(horz);
        // The horizontal bar runs along the bottom inside the border and is only as wide as the
        // view, so it stops short of the vertical bar. Values are written under FUpdatingBars, so
        // the valueChanged handler ignores them.
        FHorzWidget->setGeometry(border, FHeight - border - hsHeight, std::max(0, client.Width()), hsHeight);
        FHorzWidget->setRange(0, maxX);
        FHorzWidget->setPageStep(std::max(1, client.Width()));
        FHorzWidget->setSingleStep(FHorzScrollBar->FIncrement);
        FHorzWidget->setValue(FHorzScrollBar->FPosition);
        // Raising the bars keeps them above the child widgets, which otherwise could cover them.
        FHorzWidget->raise();
    }
    if (FVertWidget) {
        FVertWidget->setVisible(vert);
        FVertWidget->setGeometry(FWidth - border - vsWidth, border, vsWidth, std::max(0, client.Height()));
        FVertWidget->setRange(0, maxY);
        FVertWidget->setPageStep(std::max(1, client.Height()));
        FVertWidget->setSingleStep(FVertScrollBar->FIncrement);
        FVertWidget->setValue(FVertScrollBar->FPosition);
        FVertWidget->raise();
    }
    FUpdatingBars = false;
}

void TScrollBox::ScrollTo(TControlScrollBar* Bar, int32_t Position)
{
    const TRect client = ClientRect();
    const bool horizontal = Bar == FHorzScrollBar.get();
    const int32_t extent = horizontal ? client.Width() : client.Height();
    // The position is clamped to the range minus the view. For example, with a range of 300 and a
    // view of 100, a request of 250 becomes 200. Scrolling forward gives a negative delta, which
    // moves the children up or left.
    Position = std::clamp(Position, 0, std::max(0, Bar->FRange - extent));
    const int32_t delta = Bar->FPosition - Position;
    if (delta == 0)
        return;
    Bar->FPosition = Position;
    if (horizontal)
        ScrollBy(delta, 0);
    else
        ScrollBy(0, delta);
    if (!FUpdatingBars) {
        QScrollBar* widget = horizontal ? FHorzWidget : FVertWidget;
        if (widget) {
            // The signal blocker keeps this setValue from calling back into ScrollTo through
            // valueChanged.
            const QSignalBlocker blocker(widget);
            widget->setValue(Position);
        }
    }
}

void TScrollBox::ScrollBy(int32_t DeltaX, int32_t DeltaY)
{
    // Alignment is switched off while the children move, so each SetBounds does not trigger a
    // realign halfway through. AlignControls also returns early while FScrolling is set, so
    // aligned children keep their shifted places.
    if (FScrolling || (DeltaX == 0 && DeltaY == 0))
        return;
    FScrolling = true;
    DisableAlign();
    for (int32_t i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        control->SetBounds(control->Left() + DeltaX, control->Top() + DeltaY, control->Width(),
                           control->Height());
    }
    EnableAlign();
    FScrolling = false;
    Invalidate();
}

void TScrollBox::ScrollInView(TControl* AControl)
{
    if (!AControl || !ContainsControl(AControl))
        return;
    const TRect client = ClientRect();
    // The control's rectangle in this box's client coordinates.
    TPoint origin = AControl->ClientToScreen({0, 0});
    origin = ScreenToClient(origin);
    const TRect r = Bounds(origin.X, origin.Y, AControl->Width(), AControl->Height());
    // An overflow on the right scrolls by at most r.Left, so the left edge of a control wider than
    // the view stays in sight. For example, with a view 200 wide and a control from 50 to 400, the
    // box scrolls by min(200, 50) = 50, and the control starts at 0.
    if (r.Left < 0)
        ScrollTo(FHorzScrollBar.get(), FHorzScrollBar->FPosition + r.Left);
    else if (r.Right > client.Width())
        ScrollTo(FHorzScrollBar.get(),
                 FHorzScrollBar->FPosition + std::min(r.Right - client.Width(), r.Left));
    if (r.Top < 0)
        ScrollTo(FVertScrollBar.get(), FVertScrollBar->FPosition + r.Top);
    else if (r.Bottom > client.Height())
        ScrollTo(FVertScrollBar.get(),
                 FVertScrollBar->FPosition + std::min(r.Bottom - client.Height(), r.Top));
}

void TScrollBox::AlignControls(TControl* AControl, TRect& Rect)
{
    CalcAutoRange();
    UpdateScrollBars();
    // Aligned children fill the scrolled area, not only the view.
    const TRect client = ClientRect();
    // Aligned children are laid out over the whole content area, which starts at minus the scroll
    // position and is never smaller than the view. While scrolling, only this rectangle is
    // computed.
    Rect = Bounds(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition,
                  std::max(FHorzScrollBar->FRange, client.Width()),
                  std::max(FVertScrollBar->FRange, client.Height()));
    if (FScrolling)
        return;
    TWinControl::AlignControls(AControl, Rect);
    // The range and the bars are worked out again after alignment, because the alignment may have
    // moved or resized children.
    CalcAutoRange();
    UpdateScrollBars();
}

void TScrollBox::PaintWindow(HDC DC)
{
    if (!DC || FBorderStyle != bsSingle)
        return;
    TRect frame = Rect(0, 0, FWidth, FHeight);
    DC->DrawEdge(frame, EDGE_SUNKEN, BF_RECT);
}

bool TScrollBox::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos)
{
    if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // The wheel scrolls the vertical bar unless only the horizontal bar is shown. One notch of 120
    // with an increment of 8 moves the position by 3 × 8 = 24 pixels. The box reports the wheel as
    // handled even when nothing moved.
    TControlScrollBar* bar =
        FVertScrollBar->FShown || !FHorzScrollBar->FShown ? FVertScrollBar.get() : FHorzScrollBar.get();
    ScrollTo(bar, bar->FPosition - WheelDelta * 3 * bar->FIncrement / WHEEL_DELTA);
    return true;
}

void TScrollBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
        TWinControl::Dispatch(Message);
        // A new size changes the view, so the ranges and the bar layout are worked out again after
        // the base handler runs.
        CalcAutoRange();
        UpdateScrollBars();
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TScrollBox::DeclareProperties(TProperties<TScrollBox>& P)
{
    P.Boolean("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true);
    P.Object("HorzScrollBar", &TScrollBox::HorzScrollBar);
    P.Object("VertScrollBar", &TScrollBox::VertScrollBar);
}
