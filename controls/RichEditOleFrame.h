#pragma once

#include "platform/object/Component.h"
#include "platform/richedit/Ole.h"

class TCustomForm;
class TWinControl;

// The OLE frame of a form, made for the form on first use and freed with it: the frame window an
// object active in place would share its menu and borders with, and the form's active OLE control.
class TOleFormFrame : public TComponent {
    QVX_CLASS(TOleFormFrame, TComponent)
public:
    explicit TOleFormFrame(TCustomForm* Form);
    ~TOleFormFrame() override;

    TCustomForm* Form() const { return FForm; }
    // The frame's interface (no reference taken).
    IOleInPlaceFrame* Frame() const;
    TWinControl* ActiveOleControl() const { return FActiveOleControl; }
    void SetActiveOleControl(TWinControl* Control);
    // Whether a shared menu is set and border space taken, as the frame was last told.
    bool HasSharedMenu() const;
    bool HasBorderSpace() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class TFrame;
    TCustomForm* FForm;
    TFrame* FFrame;
    TWinControl* FActiveOleControl = nullptr;
};

// The OLE frame of Form, made on first use.
TOleFormFrame* FormOleFrame(TCustomForm* Form);
