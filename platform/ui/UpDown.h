#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/UpDownMessages.h"
#include "platform/ui/WinControl.h"

// The up-down control: two arrow buttons that step a position within a range. It answers the
// platform's up-down messages (UpDownMessages.h) and tells its parent of every step the way the
// platform's control does: first WM_NOTIFY with UDN_DELTAPOS and the record TNMUpDown (a non-zero
// answer cancels the step), then WM_VSCROLL (WM_HSCROLL when horizontal) with SB_THUMBPOSITION and the
// new position in the high word of WParam and its own handle in LParam, and SB_ENDSCROLL when the
// button is released. Held down, a button repeats after 400 ms, then every 100 ms.

enum TUDOrientation { udHorizontal, udVertical };
enum TUDBtnType { btNext, btPrev };
inline const TEnumNames<TUDOrientation> UDOrientationNames{"TUDOrientation", {"udHorizontal", "udVertical"}};

using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TCustomUpDown : public TCustomControl {
    QVX_CLASS(TCustomUpDown, TCustomControl)
public:
    explicit TCustomUpDown(TComponent* AOwner);
    ~TCustomUpDown() override;

    int32_t Min() const { return FMin; }
    void SetMin(int32_t Value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t Value);
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value);
    int32_t Increment() const { return FIncrement; }
    void SetIncrement(int32_t Value) { FIncrement = Value; }
    // Stepping past one end of the range goes on at the other.
    bool Wrap() const { return FWrap; }
    void SetWrap(bool Value) { FWrap = Value; }
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation Value);

    // Which button is held down now: btNext (up or right), btPrev, or -1 for none.
    int32_t PressedButton() const { return FPressed; }
    // What a press of the button does: the notification, the new position and the scroll message.
    void StepButton(TUDBtnType Button);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomUpDown>& P);

protected:
    // Asks OnChanging; false keeps the position.
    virtual bool CanChange();
    using TCustomControl::Click;
    virtual void Click(TUDBtnType Button);
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
    // The button under a client point.
    TUDBtnType ButtonAt(int32_t X, int32_t Y) const;
    TRect ButtonRect(TUDBtnType Button) const;
    void Release();
    void TimerTick();

    int32_t FMin = 0;
    int32_t FMax = 100;
    int32_t FPosition = 0;
    int32_t FIncrement = 1;
    bool FWrap = false;
    TUDOrientation FOrientation = udVertical;
    int32_t FPressed = -1;  // the button held down and shown pressed
    int32_t FTracking = -1; // the button the press began on
    bool FRepeating = false;
};

class TUpDown : public TCustomUpDown {
    QVX_CLASS(TUpDown, TCustomUpDown)
public:
    using TCustomUpDown::TCustomUpDown;
};
