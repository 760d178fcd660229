#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"
#include "platform/ui/Messages.h"

class QScrollBar;
class QWidget;
class TWinControl;

// Scroll-info flags beside SIF_RANGE, SIF_PAGE and SIF_POS.
inline constexpr uint32_t SIF_DISABLENOSCROLL = 0x0008;
inline constexpr uint32_t SIF_TRACKPOS = 0x0010;

// The window scroll bars of a control that paints itself (the bars a window gets with WS_HSCROLL and
// WS_VSCROLL): range, page and position per bar, kept by the control across a recreated window and
// shown as Qt scroll bars along the window's edges while the window exists. What the user does on a
// bar reaches the control's own window procedure as WM_HSCROLL / WM_VSCROLL; the position changes
// only when the control sets it.
class TWindowScrollBars {
public:
    explicit TWindowScrollBars(TWinControl& Control);
    ~TWindowScrollBars();
    TWindowScrollBars(const TWindowScrollBars&) = delete;
    TWindowScrollBars& operator=(const TWindowScrollBars&) = delete;

    // The window was made (the bars appear on it) or is going.
    void WindowCreated();
    void WindowDestroying();

    // Bar is SB_HORZ or SB_VERT; SetScrollInfo returns the position after the change.
    int32_t SetScrollInfo(int32_t Bar, const TScrollInfo& Info, bool Redraw);
    bool GetScrollInfo(int32_t Bar, TScrollInfo& Info) const;
    // Where the thumb is being dragged (SIF_TRACKPOS answers it).
    void SetTrackPosition(int32_t Bar, int32_t Value);
    // Allows (or forbids) a bar; an allowed bar shows while its range exceeds its page, or disabled
    // when the last SetScrollInfo asked so with SIF_DISABLENOSCROLL. SB_BOTH: both.
    void ShowScrollBar(int32_t Bar, bool Show);
    // Whether the bar takes room now.
    bool IsShown(int32_t Bar) const;
    // The vertical bar on the left (right-to-left windows).
    void SetLeftScrollBar(bool Value);
    bool LeftScrollBar() const { return FLeftScrollBar; }
    // The width of the window's frame on each side: the bars lie inside it.
    void SetBorderWidth(int32_t Value);
    int32_t BorderWidth() const { return FBorderWidth; }
    // The client area inside the frame and the shown bars, in the window's coordinates.
    TRect ClientArea(int32_t WindowWidth, int32_t WindowHeight) const;
    // Places the bars again after the window's size changed.
    void Layout();

    // The control's window that the bars serve (nullptr when none).
    static TWindowScrollBars* Of(HWND Wnd);

private:
    struct TBar {
        TScrollInfo Info;
        bool Allowed = true;
        // The last SetScrollInfo asked for a disabled bar instead of none when nothing scrolls.
        bool DisableNoScroll = false;
        QScrollBar* Widget = nullptr;
    };
    TBar& BarOf(int32_t Bar) { return Bar == SB_VERT ? FVert : FHorz; }
    const TBar& BarOf(int32_t Bar) const { return Bar == SB_VERT ? FVert : FHorz; }
    static bool NeedsBar(const TBar& Bar);
    // The range exceeds the page: the bar has something to scroll.
    static bool CanScroll(const TBar& Bar);
    static int32_t MaxPosition(const TScrollInfo& Info);
    void MakeWidget(TBar& Bar, int32_t Kind);
    void SyncWidget(TBar& Bar);
    void ClientSizeChanged();
    // A user action on a Qt bar becomes the message; the bar then shows the control's position.
    void SendScroll(int32_t Kind, uint16_t Code, int32_t TrackPos);

    TWinControl& FControl;
    HWND FRegistered = nullptr;
    TBar FHorz;
    TBar FVert;
    bool FLeftScrollBar = false;
    int32_t FBorderWidth = 0;
    bool FSyncing = false;
};

// The platform's scroll-bar calls on a window handle; a handle without window scroll bars is refused
// (0 / false).
int32_t SetScrollInfo(HWND Wnd, int32_t Bar, const TScrollInfo& Info, bool Redraw);
bool GetScrollInfo(HWND Wnd, int32_t Bar, TScrollInfo& Info);
bool ShowScrollBar(HWND Wnd, int32_t Bar, bool Show);
// Moves the pixels of the client area (or of Rect) by (DX, DY) and marks what was uncovered for
// painting; child windows stay where they are.
bool ScrollWindow(HWND Wnd, int32_t DX, int32_t DY, const TRect* Rect = nullptr);
