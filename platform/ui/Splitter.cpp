/*
 * Implements a bar that, when dragged, resizes the neighbouring control aligned to the same side.
 * MouseDown finds that control with FindResizedControl and works out the size range. MouseMove and
 * MouseUp turn the drag distance into a new size with CalcSplitSize. CanResize lets OnCanResize
 * veto or change that size and applies AutoSnap, and UpdateControlSize sets the control's size and
 * realigns the parent. FControl and FTracking hold the drag state between the mouse calls, and
 * MouseUp clears them.
 */
#include "platform/ui/Splitter.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/WinControl.h"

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
    // The bevel is inset from the ends and then framed twice: light one pixel down and right, dark
    // one pixel up and left.
    if (Horizontal())
        rect = Rect(rect.Left + 1, rect.Top + 2, rect.Right - 1, rect.Bottom - 2);
    else
        rect = Rect(rect.Left + 2, rect.Top + 1, rect.Right - 2, rect.Bottom - 1);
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
    // Probes the pixel just outside the splitter on its aligned side: an alLeft splitter at Left
    // 100 probes x 99, which a control spanning 0 to 100 contains.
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
        // A control collapsed to zero width or height is widened by one pixel toward the probe, so
        // a snapped-shut control can still be found and dragged open.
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
    // Adding the control's own size back gives the most it can take. With client width 500,
    // MinSize 30, this 3-pixel splitter and a 150-pixel left panel, the result is 500 - 30 - 3 -
    // 150 + 150 = 467.
    FMaxSize += FOldSize;
    FNewSize = FOldSize;
    FTracking = true;
}

void TSplitter::CalcSplitSize(int32_t X, int32_t Y, int32_t& NewSize) const
{
    int32_t split = Horizontal() ? X - FDownPos.X : Y - FDownPos.Y;
    // Right and bottom controls grow as the splitter moves toward them, so the distance is
    // mirrored: dragging an alRight splitter 20 pixels left gives +20.
    if (Align() == alRight || Align() == alBottom)
        split = -split;
    NewSize = FOldSize + split;
    if (NewSize < FMinSize)
        NewSize = FMinSize;
    else if (NewSize > FMaxSize)
        NewSize = FMaxSize;
}

bool TSplitter::CanResize(int32_t& NewSize)
{
    bool accept = true;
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
    // Right and bottom controls keep their far edge fixed by moving their left or top edge.
    case alRight:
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
    if (TWinControl* parent = Parent())
        parent->Realign();
    // The base size follows each applied resize because X and Y are measured from the splitter,
    // and the realign has moved the splitter by the same amount.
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
    // Only rsUpdate resizes during the drag; otherwise, or when the resize is refused, the size is
    // only recorded in FNewSize.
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
    if (FControl) {
        int32_t size = 0;
        CalcSplitSize(X, Y, size);
        // The final size is applied on release whatever the resize style.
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
