#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"

class TTimer;

enum TSpinButtonState { sbNotDown, sbTopDown, sbBottomDown };

// A square button split by its diagonal from the bottom-left to the top-right corner: the upper-left
// half steps up, the lower-right half steps down. A held half fires its event at once, after 400 ms
// and then every 100 ms. Pressing it gives the focus to FocusControl.
class TExSpinButton : public TGraphicControl {
    QVX_CLASS(TExSpinButton, TGraphicControl)
public:
    explicit TExSpinButton(TComponent* AOwner);
    ~TExSpinButton() override;

    // The glyphs come from the program's pictures "EXSPINUP" and "EXSPINDOWN"; setting an empty
    // bitmap (or none) loads them again.
    TBitmap* UpGlyph() const { return FUpGlyph.get(); }
    void SetUpGlyph(TBitmap* Value);
    TBitmap* DownGlyph() const { return FDownGlyph.get(); }
    void SetDownGlyph(TBitmap* Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);

    TSpinButtonState Down() const { return FDown; }
    // The auto-repeat timer: 400 ms after the press, then 100 ms.
    const TTimer& RepeatTimer() const { return *FRepeatTimer; }
    // The half under a client point (sbTopDown or sbBottomDown).
    TSpinButtonState HalfAt(int32_t X, int32_t Y) const;
    // The button as it is drawn for a state: W x H, faces, lines and glyphs.
    void DrawButton(TBitmap& Target, TSpinButtonState State);

    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TExSpinButton>& P);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void TopClick();
    virtual void BottomClick();

private:
    void GlyphChanged();
    // Fires the event of the half that is down; releases the look when the mouse button is up again.
    void FireDownEvent();
    void RepeatTimerTick(TObject* Sender);
    void StopRepeat();
    void SetDown(TSpinButtonState Value);

    std::unique_ptr<TBitmap> FUpGlyph;
    std::unique_ptr<TBitmap> FDownGlyph;
    TWinControl* FFocusControl = nullptr;
    TSpinButtonState FDown = sbNotDown;
    TSpinButtonState FLastDown = sbNotDown;
    bool FDragging = false;
    std::unique_ptr<TTimer> FRepeatTimer;
    // The faces drawn for each state, made again when the size, a glyph or the enabled state changes.
    std::unique_ptr<TBitmap> FFaces[3];
    bool FFacesValid = false;
};
