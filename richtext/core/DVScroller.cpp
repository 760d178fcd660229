/*
 * Scrolls a window over a document area whose width is in pixels and whose height is in steps of
 * VSmallStep pixels. UpdateScrollRange stores the area and pushes ranges, pages and clamped
 * positions to the TWindowScrollBars object. ScrollToVPos and ScrollToHPos route a wanted position
 * through the bar, or through a clamp when the bar is hidden, and then shift the window's pixels
 * and the child controls by the change. Bar messages, scrolling keys and the wheel all reach those
 * two methods through VScrollRequest and HScrollRequest. The in-place editor is placed from its
 * document y rather than by shifting it.
 */
#include "richtext/core/DVScroller.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/ui/Window.h"
#include "richtext/core/FormattedData.h"

namespace {

// Where a child control's top may go: far enough for a control above or below the view to stay
// out of sight, near enough for the window system's coordinates.
int32_t LimitChildTop(int64_t Top)
{
    // Example: a top of -25000 becomes -10000, which still keeps a control above the view out of
    // sight.
    return static_cast<int32_t>(std::clamp<int64_t>(Top, -10000, 10000));
}

} // namespace

// The scroll bars are bound to this control before any window exists; ClientRect falls back to the
// base while FScrollBars is null.
TDVScroller::TDVScroller(TComponent* AOwner)
    : TCustomControl(AOwner), FScrollBars(std::make_unique<TWindowScrollBars>(*this))
{
    FTabStop = true;
    FControlStyle = FControlStyle + csCaptureMouse + csClickEvents + csDoubleClicks;
}

TDVScroller::~TDVScroller()
{
    // The window is destroyed in the body, while FScrollBars still exists, because DestroyWnd
    // calls into it.
    DestroyHandle();
}

// ----- Properties -----

void TDVScroller::SetUseXPThemes(bool Value)
{
    if (FUseXPThemes == Value)
        return;
    FUseXPThemes = Value;
    // Without a window nothing is reopened here; CreateWindowHandleDone opens the theme data when
    // the window is made.
    if (HandleAllocated()) {
        CloseThemeData();
        OpenThemeData();
        Invalidate();
    }
}

// Example: VPos 30 at a step of 10 is pixel 300, and a new step of 5 gives VPos 60. A value of 0
// or below, or an old step of 0, leaves VPos unchanged. The ranges are not recomputed here.
void TDVScroller::SetVSmallStep(int32_t Value)
{
    // The view stays at the same pixel: the position in steps follows the step.
    if (Value > 0 && FVSmallStep > 0)
        FVPos = static_cast<int32_t>(int64_t{FVPos} * FVSmallStep / Value);
    FVSmallStep = Value;
}

void TDVScroller::SetVScrollVisible(bool Value)
{
    if (FVScrollVisible == Value)
        return;
    FVScrollVisible = Value;
    // The stored area is reapplied, so the bar is shown or hidden and both positions are clamped
    // again.
    UpdateScrollRange(FAreaWidth, FAreaSteps);
}

void TDVScroller::SetHScrollVisible(bool Value)
{
    if (FHScrollVisible == Value)
        return;
    FHScrollVisible = Value;
    UpdateScrollRange(FAreaWidth, FAreaSteps);
}

void TDVScroller::SetBorderStyle(TBorderStyle Value)
{
    // Any style other than bsSingle becomes bsNone.
    Value = Value == bsSingle ? bsSingle : bsNone;
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The bars learn the new border width first; RecreateWnd then rebuilds the window, and
    // CreateParams picks up the new style bits.
    ApplyBorder();
    if (HandleAllocated())
        RecreateWnd();
}

void TDVScroller::SetCtl3D(bool Value)
{
    if (FCtl3D == Value)
        return;
    FCtl3D = Value;
    // Ctl3D only changes the window when there is a single border.
    if (HandleAllocated() && FBorderStyle == bsSingle)
        RecreateWnd();
}

void TDVScroller::SetDoInPaletteMode(TDVPaletteAction Value)
{
    // The screen is never palette-based here: no logical palette is made.
    FDoInPaletteMode = Value;
}

void TDVScroller::SetBiDiMode(TDVBiDiMode Value)
{
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    // Right-to-left puts the vertical bar on the left.
    FScrollBars->SetLeftScrollBar(Value == dvbdRightToLeft);
    if (HandleAllocated())
        RecreateWnd();
}

void TDVScroller::ApplyBorder()
{
    FScrollBars->SetBorderWidth(BorderWidth());
}

// ----- Window -----

void TDVScroller::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // WS_CLIPCHILDREN keeps the child controls out of this window's painting.
    Params.Style |= WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D)
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

void TDVScroller::CreateWindowHandleDone()
{
    TCustomControl::CreateWindowHandleDone();
    ApplyBorder();
    FScrollBars->SetLeftScrollBar(FBiDiMode == dvbdRightToLeft);
    FScrollBars->WindowCreated();
    // Each window creation sets the step to 10 pixels before the ranges are computed, replacing
    // any earlier value.
    FVSmallStep = 10;
    InitializeScrolling();
    OpenThemeData();
}

void TDVScroller::InitializeScrolling()
{
    ResetScrollPositions();
    // The first area is one page high. Example: a client height of 305 with a step of 10 gives 30
    // steps.
    UpdateScrollRange(ClientWidth(), ClientHeight() / std::max(FVSmallStep, 1));
}

void TDVScroller::DestroyWnd()
{
    CloseThemeData();
    FScrollBars->WindowDestroying();
    TCustomControl::DestroyWnd();
}

TRect TDVScroller::ClientRect() const
{
    if (!FScrollBars)
        return TCustomControl::ClientRect();
    // The area is left after the bars and the border are taken off, and it is rebased at 0,0.
    const TRect Area = FScrollBars->ClientArea(FWidth, FHeight);
    return Rect(0, 0, Area.Width(), Area.Height());
}

void TDVScroller::BoundsChanged()
{
    TCustomControl::BoundsChanged();
    FScrollBars->Layout();
}

void TDVScroller::PaintWindow(HDC DC)
{
    TCustomControl::PaintWindow(DC);
    // A frame is drawn only for a single border and a valid DC: a sunken edge when Ctl3D is set, a
    // window-frame line otherwise.
    if (!DC || FBorderStyle != bsSingle)
        return;
    TRect Frame = Rect(0, 0, FWidth, FHeight);
    if (FCtl3D) {
        DC->DrawEdge(Frame, EDGE_SUNKEN, BF_RECT);
    } else {
        DC->Brush().SetColor(clWindowFrame);
        DC->FrameRect(Frame);
    }
}

// ----- Ranges and positions -----

int32_t TDVScroller::VPageSteps() const
{
    // The max with 1 keeps a zero step from dividing by zero. Example: 305 / 10 = 30 steps.
    return ClientHeight() / std::max(FVSmallStep, 1);
}

int32_t TDVScroller::PositionThroughBar(int32_t Bar, int32_t Value, int32_t Max)
{
    const bool Visible = Bar == SB_VERT ? FVScrollVisible : FHScrollVisible;
    // A hidden bar cannot limit the position, so it is clamped to 0..Max. Example: a Max of -5
    // gives 0. A shown bar clamps the position itself and answers it.
    if (!Visible)
        return std::clamp(Value, 0, std::max(Max, 0));
    TScrollInfo Info;
    Info.fMask = SIF_POS;
    Info.nPos = Value;
    return FScrollBars->SetScrollInfo(Bar, Info, true);
}

void TDVScroller::UpdateScrollRange(int32_t Width, int32_t Steps)
{
    // A call that arrives while an update runs returns at once, so a nested call cannot restart
    // the passes.
    if (FUpdatingRange)
        return;
    FUpdatingRange = true;
    try {
        FAreaWidth = std::max(Width, 0);
        FAreaSteps = std::max(Steps, 0);
        const int32_t OldH = FHPos, OldV = FVPos;
        FScrollBars->ShowScrollBar(SB_HORZ, FHScrollVisible);
        FScrollBars->ShowScrollBar(SB_VERT, FVScrollVisible);
        // A bar that comes or goes changes the other's page: a second pass settles both.
        for (int Pass = 0; Pass < 2; ++Pass) {
            TScrollInfo Info;
            Info.fMask = SIF_ALL;
            Info.nMin = 0;
            // Example: an area 800 wide in a client 600 wide gives max 799, page 600 and a
            // position clamped to 0..200.
            Info.nMax = FHScrollVisible ? std::max(FAreaWidth - 1, 0) : 0;
            Info.nPage = FHScrollVisible ? static_cast<uint32_t>(std::max(ClientWidth(), 0)) : 0;
            Info.nPos = std::clamp(FHPos, 0, std::max(FAreaWidth - ClientWidth(), 0));
            FHPos = FHScrollVisible ? FScrollBars->SetScrollInfo(SB_HORZ, Info, true) : Info.nPos;
            // Only the vertical bar gets SIF_DISABLENOSCROLL, because the flag is added after the
            // horizontal bar has been set.
            if (KeepVScrollBar)
                Info.fMask |= SIF_DISABLENOSCROLL;
            Info.nMax = FVScrollVisible ? std::max(FAreaSteps - 1, 0) : 0;
            Info.nPage = FVScrollVisible ? static_cast<uint32_t>(std::max(VPageSteps(), 0)) : 0;
            // Example: 100 steps with a 30-step page clamp VPos to 0..70.
            Info.nPos = std::clamp(FVPos, 0, std::max(FAreaSteps - VPageSteps(), 0));
            FVPos = FVScrollVisible ? FScrollBars->SetScrollInfo(SB_VERT, Info, true) : Info.nPos;
        }
        if (FHPos != OldH || FVPos != OldV) {
            // The vertical change in steps is turned into pixels by multiplying it by the step.
            MoveChildControls(OldH - FHPos, (OldV - FVPos) * FVSmallStep);
            Invalidate();
        }
    } catch (...) {
        // The flag is cleared before the exception goes on, so later updates are not blocked.
        FUpdatingRange = false;
        throw;
    }
    FUpdatingRange = false;
}

void TDVScroller::ScrollToVPos(int32_t Value, bool Redraw)
{
    const int32_t Old = FVPos;
    // The furthest position puts the last page at the bottom; SB_BOTTOM relies on this to stop
    // there.
    FVPos = PositionThroughBar(SB_VERT, Value, FAreaSteps - VPageSteps());
    if (FVPos == Old)
        return;
    // Example: going from VPos 10 to 13 with a step of 10 moves the content by -30 pixels, that
    // is, up.
    ScrollPixels(0, (Old - FVPos) * FVSmallStep, Redraw);
    // The event fires only when the position really changed.
    DoVScrolled();
}

void TDVScroller::ScrollToHPos(int32_t Value)
{
    const int32_t Old = FHPos;
    FHPos = PositionThroughBar(SB_HORZ, Value, FAreaWidth - ClientWidth());
    if (FHPos == Old)
        return;
    // Horizontal scrolling always redraws.
    ScrollPixels(Old - FHPos, 0, true);
    DoHScrolled();
}

void TDVScroller::ScrollPixels(int32_t DX, int32_t DY, bool Redraw)
{
    // Without a redraw, or without a window, only the children move.
    if (!Redraw || !HandleAllocated()) {
        MoveChildControls(DX, DY);
        return;
    }
    if (FullRedraw) {
        MoveChildControls(DX, DY);
        Invalidate();
    } else {
        // ScrollWindow moves the existing pixels, and only the uncovered strip needs painting;
        // Update then paints it at once.
        ScrollWindow(Handle(), DX, DY);
        MoveChildControls(DX, DY);
    }
    Update();
}

void TDVScroller::MoveChildControls(int32_t DX, int32_t DY)
{
    // The editor is placed from InplaceEditorDocumentY; the other children are shifted by DY. The
    // sums are done in 64 bits before the clamp. Example: a document y of 500, VPos 20 and a step
    // of 10 give a top of 300.
    TControl* Editor = GetInplaceEditor();
    for (int32_t i = 0; i < ControlCount(); ++i) {
        TControl* Child = Controls(i);
        const int32_t Top =
            Child == Editor ? LimitChildTop(int64_t{InplaceEditorDocumentY} - int64_t{FVPos} * FVSmallStep)
                            : LimitChildTop(int64_t{Child->Top()} + DY);
        Child->SetBounds(Child->Left() + DX, Top, Child->Width(), Child->Height());
    }
}

void TDVScroller::DoVScrolled()
{
    if (OnVScrolled)
        OnVScrolled(this);
}

void TDVScroller::DoHScrolled()
{
    if (OnHScrolled)
        OnHScrolled(this);
}

// ----- The document edited in place -----

void TDVScroller::SetActiveSubData(TCustomDVFormattedData* Data, TCustomDVItemInfo* Item)
{
    if (Data == FActiveSubData && Item == FActiveSubItem)
        return;
    TCustomDVFormattedData* Previous = FActiveSubData;
    FActiveSubData = Data;
    FActiveSubItem = Item;
    // The previous document loses its selection, except while this control is being destroyed.
    if (Previous && !ComponentState().Contains(csDestroying))
        Previous->Deselect(nullptr, true);
}

TControl* TDVScroller::GetInplaceEditor() const
{
    return FActiveSubData ? FActiveSubData->GetOwnInplaceEditor() : nullptr;
}

// ----- Input -----

int32_t TDVScroller::TrackPosition(int32_t Bar)
{
    TScrollInfo Info;
    // SIF_TRACKPOS reads where the thumb is while it is being dragged.
    Info.fMask = SIF_TRACKPOS;
    FScrollBars->GetScrollInfo(Bar, Info);
    return Info.nTrackPos;
}

void TDVScroller::VScrollRequest(uint16_t Code)
{
    switch (Code) {
    case SB_LINEUP:
        // A vertical line is one step.
        ScrollToVPos(FVPos - 1, true);
        break;
    case SB_LINEDOWN:
        ScrollToVPos(FVPos + 1, true);
        break;
    case SB_PAGEUP:
        ScrollToVPos(FVPos - VPageSteps(), true);
        break;
    case SB_PAGEDOWN:
        ScrollToVPos(FVPos + VPageSteps(), true);
        break;
    case SB_THUMBTRACK:
        // While dragging, the view follows the thumb only when Tracking is on; otherwise it waits
        // for SB_THUMBPOSITION.
        if (FTracking)
            ScrollToVPos(TrackPosition(SB_VERT), true);
        break;
    case SB_THUMBPOSITION:
        ScrollToVPos(TrackPosition(SB_VERT), true);
        break;
    case SB_TOP:
        ScrollToVPos(0, true);
        break;
    case SB_BOTTOM:
        // FAreaSteps is past the end; the clamp reduces it to the last page.
        ScrollToVPos(FAreaSteps, true);
        break;
    default:
        break;
    }
}

void TDVScroller::HScrollRequest(uint16_t Code)
{
    switch (Code) {
    case SB_LINELEFT:
        // A horizontal line is VSmallStep pixels.
        ScrollToHPos(FHPos - FVSmallStep);
        break;
    case SB_LINERIGHT:
        ScrollToHPos(FHPos + FVSmallStep);
        break;
    case SB_PAGELEFT:
        ScrollToHPos(FHPos - ClientWidth());
        break;
    case SB_PAGERIGHT:
        ScrollToHPos(FHPos + ClientWidth());
        break;
    case SB_THUMBTRACK:
        if (FTracking)
            ScrollToHPos(TrackPosition(SB_HORZ));
        break;
    case SB_THUMBPOSITION:
        ScrollToHPos(TrackPosition(SB_HORZ));
        break;
    case SB_LEFT:
        ScrollToHPos(0);
        break;
    case SB_RIGHT:
        // FAreaWidth is past the end; the clamp reduces it to the last full view.
        ScrollToHPos(FAreaWidth);
        break;
    default:
        break;
    }
}

void TDVScroller::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const int32_t Bar = Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        const uint16_t Code = Message.WParamLo();
        if (Code == SB_THUMBTRACK || Code == SB_THUMBPOSITION) {
            // A message made by hand carries its position in the high word; the bar's own keeps the
            // full one.
            if (static_cast<uint16_t>(TrackPosition(Bar)) != Message.WParamHi())
                FScrollBars->SetTrackPosition(Bar, Message.WParamHi());
        }
        if (Bar == SB_VERT)
            VScrollRequest(Code);
        else
            HScrollRequest(Code);
        // Both scroll messages are handled here and never reach the base.
        Message.Result = 0;
        return;
    }
    case WM_GETDLGCODE:
        // In a dialog the arrow keys come to this control instead of moving the focus.
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_ERASEBKGND:
        // Answering 1 marks the background as erased, so painting covers it and nothing is erased
        // first.
        Message.Result = 1;
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

void TDVScroller::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The base runs first; if it sets Key to 0, none of the cases below match.
    TCustomControl::KeyDown(Key, Shift);
    if (!KeyboardScroll)
        return;
    switch (Key) {
    case VK_PRIOR:
        VScrollRequest(SB_PAGEUP);
        break;
    case VK_NEXT:
        VScrollRequest(SB_PAGEDOWN);
        break;
    case VK_HOME:
        VScrollRequest(SB_TOP);
        break;
    case VK_END:
        VScrollRequest(SB_BOTTOM);
        break;
    case VK_UP:
        VScrollRequest(SB_LINEUP);
        break;
    case VK_DOWN:
        VScrollRequest(SB_LINEDOWN);
        break;
    case VK_LEFT:
        HScrollRequest(SB_LINELEFT);
        break;
    case VK_RIGHT:
        HScrollRequest(SB_LINERIGHT);
        break;
    default:
        break;
    }
}

bool TDVScroller::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos)
{
    // The base handler gets the first chance; scrolling here happens only when it declines.
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // A wheel step of 0 turns wheel scrolling off.
    if (FWheelStep == 0 || WheelDelta == 0)
        return false;
    // One notch is 120. Smaller deltas still count as one notch. Example: -240 with a wheel step
    // of 2 moves down 4 steps.
    const int32_t Notches = std::max(std::abs(WheelDelta) / 120, 1);
    ScrollToVPos(FVPos + (WheelDelta > 0 ? -1 : 1) * Notches * FWheelStep, true);
    return true;
}
