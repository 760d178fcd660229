/*
 * Keeps the state of a window's horizontal and vertical scroll bars and shows them as QScrollBar
 * children of the window's widget. WindowCreated registers the object under the window handle and
 * builds the bars; WindowDestroying unregisters it, and the platform calls at the end find it
 * through that registry. Clicks and drags on a Qt bar become WM_HSCROLL or WM_VSCROLL messages
 * sent straight to the window procedure. The stored TScrollInfo is what counts: SyncWidget copies
 * it onto the widgets, and FSyncing stops those writes from coming back as scroll messages. When a
 * bar appears or disappears, the bars are laid out again and the window gets WM_SIZE with the new
 * client size.
 */
#include "platform/ui/WindowScrollBars.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <map>

#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WinControl.h"

namespace {

// The map is a function-local static, so it is built on first use; a handle that is registered
// again replaces the earlier object.
std::map<HWND, TWindowScrollBars*>& Registry()
{
    static std::map<HWND, TWindowScrollBars*> Bars;
    return Bars;
}

} // namespace

TWindowScrollBars::TWindowScrollBars(TWinControl& Control) : FControl(Control) {}

TWindowScrollBars::~TWindowScrollBars()
{
    WindowDestroying();
}

TWindowScrollBars* TWindowScrollBars::Of(HWND Wnd)
{
    auto It = Registry().find(Wnd);
    return It != Registry().end() ? It->second : nullptr;
}

void TWindowScrollBars::WindowCreated()
{
    // This runs first so that a window created again drops its old handle entry and widget
    // pointers before new ones are made.
    WindowDestroying();
    QWidget* Widget = FControl.Widget();
    if (!Widget)
        return;
    FRegistered = FControl.WindowHandle();
    Registry()[FRegistered] = this;
    MakeWidget(FHorz, SB_HORZ);
    MakeWidget(FVert, SB_VERT);
    Layout();
}

void TWindowScrollBars::WindowDestroying()
{
    if (FRegistered)
        Registry().erase(FRegistered);
    FRegistered = nullptr;
    // The bars are children of the window's widget and go with it.
    FHorz.Widget = nullptr;
    FVert.Widget = nullptr;
}

void TWindowScrollBars::MakeWidget(TBar& Bar, int32_t Kind)
{
    // The bar's parent is the control's widget, so Qt deletes the bar with that widget; this class
    // never deletes it.
    auto* Widget = new QScrollBar(Kind == SB_VERT ? Qt::Vertical : Qt::Horizontal, FControl.Widget());
    Widget->setFocusPolicy(Qt::NoFocus);
    Widget->setSingleStep(1);
    Bar.Widget = Widget;
    QObject::connect(Widget, &QAbstractSlider::actionTriggered, Widget, [this, Widget, Kind](int Action) {
        // Signals raised while SyncWidget writes the widget are ignored, so the stored state is
        // not echoed back as scroll messages.
        if (FSyncing)
            return;
        switch (Action) {
        case QAbstractSlider::SliderSingleStepAdd:
            SendScroll(Kind, SB_LINEDOWN, 0);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            SendScroll(Kind, SB_LINEUP, 0);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            SendScroll(Kind, SB_PAGEDOWN, 0);
            break;
        case QAbstractSlider::SliderPageStepSub:
            SendScroll(Kind, SB_PAGEUP, 0);
            break;
        case QAbstractSlider::SliderToMinimum:
            SendScroll(Kind, SB_TOP, 0);
            break;
        case QAbstractSlider::SliderToMaximum:
            SendScroll(Kind, SB_BOTTOM, 0);
            break;
        case QAbstractSlider::SliderMove:
            // The thumb follows the mouse; the control decides whether the view does.
            SendScroll(Kind, SB_THUMBTRACK, Widget->sliderPosition());
            return;
        default:
            return;
        }
        // Qt applies the slider position after this signal: it shows the control's position.
        if (BarOf(Kind).Widget == Widget)
            Widget->setSliderPosition(BarOf(Kind).Info.nPos);
    });
    QObject::connect(Widget, &QAbstractSlider::sliderReleased, Widget, [this, Widget, Kind] {
        if (FSyncing)
            return;
        // On release the final thumb position goes out as SB_THUMBPOSITION, then SB_ENDSCROLL, and
        // the thumb is then moved to whatever nPos the control set.
        SendScroll(Kind, SB_THUMBPOSITION, Widget->sliderPosition());
        SendScroll(Kind, SB_ENDSCROLL, 0);
        if (BarOf(Kind).Widget == Widget)
            SyncWidget(BarOf(Kind));
    });
    SyncWidget(Bar);
}

void TWindowScrollBars::SendScroll(int32_t Kind, uint16_t Code, int32_t TrackPos)
{
    // The track position is stored before sending, so a handler that asks for SIF_TRACKPOS sees
    // it; codes other than thumb moves store 0.
    SetTrackPosition(Kind, TrackPos);
    TMessage Message{Kind == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                     MakeWParam(Code, static_cast<uint16_t>(TrackPos)), 0, 0};
    if (HWND Wnd = FControl.WindowHandle())
        CallWindowProcedureOf(Wnd, Message);
}

bool TWindowScrollBars::NeedsBar(const TBar& Bar)
{
    // Allowed is switched by ShowScrollBar; DisableNoScroll keeps a bar visible, though disabled,
    // when there is nothing to scroll.
    return Bar.Allowed && (Bar.DisableNoScroll || CanScroll(Bar));
}

bool TWindowScrollBars::CanScroll(const TBar& Bar)
{
    const TScrollInfo& Info = Bar.Info;
    // Without a page, the range only has to hold more than one value. With a page, 0..99 and page
    // 100 give a span of 100, which is not more than 100, so the bar cannot scroll, while page 50
    // can; int64 keeps the span from overflowing.
    if (Info.nPage == 0)
        return Info.nMax > Info.nMin;
    return int64_t{Info.nMax} - Info.nMin + 1 > int64_t{Info.nPage};
}

int32_t TWindowScrollBars::MaxPosition(const TScrollInfo& Info)
{
    // The last position shows the last page: 0..99 with page 10 gives 90, with page 0 it gives 99,
    // and the result is never below nMin.
    const int64_t Max = int64_t{Info.nMax} - std::max<int64_t>(int64_t{Info.nPage} - 1, 0);
    return static_cast<int32_t>(std::max<int64_t>(Max, Info.nMin));
}

bool TWindowScrollBars::IsShown(int32_t Bar) const
{
    return NeedsBar(BarOf(Bar));
}

int32_t TWindowScrollBars::SetScrollInfo(int32_t Bar, const TScrollInfo& Info, bool Redraw)
{
    // Any other bar kind returns 0 and changes nothing.
    if (Bar != SB_HORZ && Bar != SB_VERT)
        return 0;
    TBar& Target = BarOf(Bar);
    const bool WasShown = NeedsBar(Target);
    if (Info.fMask & SIF_RANGE) {
        Target.Info.nMin = Info.nMin;
        Target.Info.nMax = std::max(Info.nMin, Info.nMax);
    }
    if (Info.fMask & SIF_PAGE)
        Target.Info.nPage = Info.nPage;
    if (Info.fMask & SIF_POS)
        Target.Info.nPos = Info.nPos;
    // The flag comes from each call's mask, so a call without SIF_DISABLENOSCROLL clears it.
    Target.DisableNoScroll = (Info.fMask & SIF_DISABLENOSCROLL) != 0;
    const int64_t Span = int64_t{Target.Info.nMax} - Target.Info.nMin + 1;
    // The page is clamped to the span and then the position to the range: 0..99 with page 150
    // becomes page 100, whose last position is 0.
    Target.Info.nPage = static_cast<uint32_t>(std::min<int64_t>(Target.Info.nPage, Span));
    Target.Info.nPos = std::clamp(Target.Info.nPos, Target.Info.nMin, MaxPosition(Target.Info));
    // Visibility is compared with its value before the change. A bar that comes or goes needs a
    // full layout and WM_SIZE; otherwise only this bar's widget is updated.
    if (NeedsBar(Target) != WasShown)
        ClientSizeChanged();
    else
        SyncWidget(Target);
    return Target.Info.nPos;
}

bool TWindowScrollBars::GetScrollInfo(int32_t Bar, TScrollInfo& Info) const
{
    if (Bar != SB_HORZ && Bar != SB_VERT)
        return false;
    // Only the fields named in the caller's mask are written; the others keep the caller's values.
    const TScrollInfo& Own = BarOf(Bar).Info;
    if (Info.fMask & SIF_RANGE) {
        Info.nMin = Own.nMin;
        Info.nMax = Own.nMax;
    }
    if (Info.fMask & SIF_PAGE)
        Info.nPage = Own.nPage;
    if (Info.fMask & SIF_POS)
        Info.nPos = Own.nPos;
    if (Info.fMask & SIF_TRACKPOS)
        Info.nTrackPos = Own.nTrackPos;
    return true;
}

void TWindowScrollBars::SetTrackPosition(int32_t Bar, int32_t Value)
{
    if (Bar == SB_HORZ || Bar == SB_VERT)
        BarOf(Bar).Info.nTrackPos = Value;
}

void TWindowScrollBars::ShowScrollBar(int32_t Bar, bool Show)
{
    // Only Allowed changes here; whether a bar is shown still depends on NeedsBar, so WM_SIZE
    // follows only a real change.
    const bool WasHorz = NeedsBar(FHorz), WasVert = NeedsBar(FVert);
    if (Bar == SB_HORZ || Bar == SB_BOTH)
        FHorz.Allowed = Show;
    if (Bar == SB_VERT || Bar == SB_BOTH)
        FVert.Allowed = Show;
    if (NeedsBar(FHorz) != WasHorz || NeedsBar(FVert) != WasVert)
        ClientSizeChanged();
}

void TWindowScrollBars::SetLeftScrollBar(bool Value)
{
    FLeftScrollBar = Value;
    Layout();
}

void TWindowScrollBars::SetBorderWidth(int32_t Value)
{
    FBorderWidth = std::max(0, Value);
    Layout();
}

// Gives the client area in window coordinates, inside the border and beside the bars. For 200x100,
// border 2, a left vertical bar and an SM_CXVSCROLL of 17: Left 19, width 179, height 96, so the
// result is Rect(19, 2, 198, 98).
TRect TWindowScrollBars::ClientArea(int32_t WindowWidth, int32_t WindowHeight) const
{
    int32_t Left = FBorderWidth;
    int32_t Width = WindowWidth - 2 * FBorderWidth;
    int32_t Height = WindowHeight - 2 * FBorderWidth;
    if (NeedsBar(FVert)) {
        Width -= GetSystemMetrics(SM_CXVSCROLL);
        if (FLeftScrollBar)
            Left += GetSystemMetrics(SM_CXVSCROLL);
    }
    if (NeedsBar(FHorz))
        Height -= GetSystemMetrics(SM_CYHSCROLL);
    return Rect(Left, FBorderWidth, Left + std::max(0, Width), FBorderWidth + std::max(0, Height));
}

void TWindowScrollBars::Layout()
{
    const int32_t W = FControl.Width();
    const int32_t H = FControl.Height();
    const int32_t VW = GetSystemMetrics(SM_CXVSCROLL);
    const int32_t HH = GetSystemMetrics(SM_CYHSCROLL);
    const bool Vert = NeedsBar(FVert);
    const bool Horz = NeedsBar(FHorz);
    const int32_t Inner = W - 2 * FBorderWidth;
    if (FVert.Widget) {
        const int32_t X = FLeftScrollBar ? FBorderWidth : W - FBorderWidth - VW;
        // When both bars are shown, the vertical bar stops above the horizontal one, so they do
        // not overlap.
        FVert.Widget->setGeometry(X, FBorderWidth, VW, std::max(0, H - 2 * FBorderWidth - (Horz ? HH : 0)));
        FVert.Widget->setVisible(Vert);
        SyncWidget(FVert);
    }
    if (FHorz.Widget) {
        const int32_t X = FBorderWidth + (FLeftScrollBar && Vert ? VW : 0);
        // The horizontal bar starts after a vertical bar that sits on the left.
        FHorz.Widget->setGeometry(X, H - FBorderWidth - HH, std::max(0, Inner - (Vert ? VW : 0)), HH);
        FHorz.Widget->setVisible(Horz);
        SyncWidget(FHorz);
    }
}

void TWindowScrollBars::ClientSizeChanged()
{
    Layout();
    // A bar that comes or goes changes the client area, as a resize would.
    if (HWND Wnd = FControl.WindowHandle()) {
        // WM_SIZE carries the client size that ClientArea reports, width in the low word and
        // height in the high word, as a real resize would.
        const TRect Client = ClientArea(FControl.Width(), FControl.Height());
        TMessage Message{
            WM_SIZE, 0,
            MakeLParam(static_cast<uint16_t>(Client.Width()), static_cast<uint16_t>(Client.Height())), 0};
        CallWindowProcedureOf(Wnd, Message);
    }
}

void TWindowScrollBars::SyncWidget(TBar& Bar)
{
    if (!Bar.Widget)
        return;
    FSyncing = true;
    // Qt's maximum is MaxPosition, so the thumb cannot go past the last page. The page step is at
    // least 1, and the bar is enabled only when it can scroll.
    Bar.Widget->setRange(Bar.Info.nMin, MaxPosition(Bar.Info));
    Bar.Widget->setPageStep(static_cast<int>(std::max<uint32_t>(Bar.Info.nPage, 1)));
    Bar.Widget->setValue(Bar.Info.nPos);
    Bar.Widget->setEnabled(CanScroll(Bar));
    Bar.Widget->raise();
    FSyncing = false;
}

// ----- The platform calls -----

int32_t SetScrollInfo(HWND Wnd, int32_t Bar, const TScrollInfo& Info, bool Redraw)
{
    // A handle without registered bars gives 0 here, false from GetScrollInfo and ShowScrollBar.
    TWindowScrollBars* Bars = TWindowScrollBars::Of(Wnd);
    return Bars ? Bars->SetScrollInfo(Bar, Info, Redraw) : 0;
}

bool GetScrollInfo(HWND Wnd, int32_t Bar, TScrollInfo& Info)
{
    TWindowScrollBars* Bars = TWindowScrollBars::Of(Wnd);
    return Bars && Bars->GetScrollInfo(Bar, Info);
}

bool ShowScrollBar(HWND Wnd, int32_t Bar, bool Show)
{
    TWindowScrollBars* Bars = TWindowScrollBars::Of(Wnd);
    if (!Bars)
        return false;
    Bars->ShowScrollBar(Bar, Show);
    return true;
}

bool ScrollWindow(HWND Wnd, int32_t DX, int32_t DY, const TRect* Rect)
{
    QWidget* Widget = WindowWidget(Wnd);
    if (!Widget)
        return false;
    TRect Area;
    // With no rectangle given, only the client area inside the border and bars scrolls, so the
    // bars stay put; a window without bars scrolls its whole widget.
    if (Rect)
        Area = *Rect;
    else if (TWindowScrollBars* Bars = TWindowScrollBars::Of(Wnd))
        Area = Bars->ClientArea(Widget->width(), Widget->height());
    else
        Area = ::Rect(0, 0, Widget->width(), Widget->height());
    Widget->scroll(DX, DY, QRect(Area.Left, Area.Top, Area.Width(), Area.Height()));
    return true;
}
