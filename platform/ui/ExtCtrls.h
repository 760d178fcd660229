#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/graphics/Picture.h"
#include "platform/ui/StdCtrls.h"

class QScrollBar;

// Panels, pictures, splitters and the scroll box.

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
inline const TEnumNames<TBevelCut> BevelCutNames{"TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
using TBevelWidth = int32_t;
using TBorderWidth = int32_t;

// A panel paints itself: an outer bevel, a border of its colour, an inner bevel, then its caption
// in the middle. Its children lie inside the bevels and the border.
class TCustomPanel : public TCustomControl {
    QVX_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelWidth BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth Value);
    TBorderWidth BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(TBorderWidth Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomPanel>& P);

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;

private:
    void Changed();

    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    TBevelWidth FBevelWidth = 1;
    TBorderWidth FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FFullRepaint = true;
};

class TPanel : public TCustomPanel {
    QVX_CLASS(TPanel, TCustomPanel)
public:
    using TCustomPanel::TCustomPanel;
};

// A picture on its parent: as it is, centred, or stretched (keeping its proportions when asked).
class TImage : public TGraphicControl {
    QVX_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    // The canvas of the picture's bitmap (made in the control's size when the picture is empty).
    TCanvas* Canvas();
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // Where the picture is drawn, in client coordinates.
    TRect DestRect() const;

    TNotifyEvent OnProgress;

    static void DeclareProperties(TProperties<TImage>& P);

protected:
    void Paint() override;

private:
    void PictureChanged(TObject* Sender);

    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FStretch = false;
    bool FTransparent = false;
    bool FDrawing = false;
};

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
inline const TEnumNames<TResizeStyle> ResizeStyleNames{"TResizeStyle",
                                                       {"rsNone", "rsLine", "rsUpdate", "rsPattern"}};
using TCanResizeEvent = std::function<void(TObject* Sender, int32_t& NewSize, bool& Accept)>;

// A bar the user drags to resize the control aligned on the same side just before it. Neither that
// control nor what is left of the parent's client area gets smaller than MinSize.
class TSplitter : public TGraphicControl {
    QVX_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* AOwner);

    int32_t MinSize() const { return FMinSize; }
    void SetMinSize(int32_t Value);
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool Value);
    TResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
    bool AutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool Value) { FAutoSnap = Value; }

    TCanResizeEvent OnCanResize;
    TNotifyEvent OnMoved;

    static void DeclareProperties(TProperties<TSplitter>& P);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    virtual bool CanResize(int32_t& NewSize);

private:
    // The control the splitter resizes: aligned as it is and touching it on the aligned side.
    TControl* FindResizedControl() const;
    void CalcSplitSize(int32_t X, int32_t Y, int32_t& NewSize) const;
    void UpdateControlSize(int32_t NewSize);
    bool Horizontal() const { return Align() == alLeft || Align() == alRight; }

    int32_t FMinSize = 30;
    bool FBeveled = false;
    bool FAutoSnap = true;
    TResizeStyle FResizeStyle = rsPattern;
    TControl* FControl = nullptr;
    TPoint FDownPos;
    int32_t FOldSize = 0;
    int32_t FNewSize = 0;
    int32_t FMaxSize = 0;
    bool FTracking = false;
};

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
