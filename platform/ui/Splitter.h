#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/Control.h"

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
