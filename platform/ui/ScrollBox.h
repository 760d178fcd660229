#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"

class QScrollBar;

// A scroll bar of a scrolling control: how far its children reach and where the view is.
class TControlScrollBar : public TPersistent {
    QVX_CLASS(TControlScrollBar, TPersistent)
public:
    TControlScrollBar() = default;

    int32_t Range() const { return FRange; }
    void SetRange(int32_t Value);
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value);
    int32_t Increment() const { return FIncrement; }
    void SetIncrement(int32_t Value) { FIncrement = std::max(1, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Tracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    // Whether the bar shows now (visible and the range beyond the view).
    bool IsScrollBarVisible() const { return FShown; }

    static void DeclareProperties(TProperties<TControlScrollBar>& P);

private:
    int32_t FRange = 0;
    int32_t FPosition = 0;
    int32_t FIncrement = 8;
    bool FVisible = true;
    bool FTracking = false;
    bool FShown = false;
    bool FAutoRange = true;
    std::function<void()> FChanged;
    std::function<void(int32_t)> FScroll;

    friend class TScrollBox;
};

// A window whose children may reach beyond its client area; scrolling moves them, as the class
// library's scrolling controls do. With AutoScroll the ranges follow the children.
class TScrollBox : public TWinControl {
    QVX_CLASS(TScrollBox, TWinControl)
public:
    explicit TScrollBox(TComponent* AOwner);
    ~TScrollBox() override;

    TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
    TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // Scrolls so that the control is in view.
    void ScrollInView(TControl* AControl);
    // Moves the children by the distances (the view the other way).
    void ScrollBy(int32_t DeltaX, int32_t DeltaY);
    TRect ClientRect() const override;

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TScrollBox>& P);

protected:
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void PaintWindow(HDC DC) override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;

private:
    void CalcAutoRange();
    void UpdateScrollBars();
    void ScrollTo(TControlScrollBar* Bar, int32_t Position);
    int32_t BorderSize() const { return FBorderStyle == bsSingle ? 2 : 0; }

    std::unique_ptr<TControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TControlScrollBar> FVertScrollBar;
    bool FAutoScroll = true;
    TBorderStyle FBorderStyle = bsSingle;
    QScrollBar* FHorzWidget = nullptr;
    QScrollBar* FVertWidget = nullptr;
    bool FUpdatingBars = false;
    bool FScrolling = false;
};
