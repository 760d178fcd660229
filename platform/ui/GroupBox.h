#pragma once

#include "platform/ui/WinControl.h"

// A frame with a caption around other controls; it paints itself.
class TCustomGroupBox : public TCustomControl {
    QVX_CLASS(TCustomGroupBox, TCustomControl)
public:
    explicit TCustomGroupBox(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;
};

class TGroupBox : public TCustomGroupBox {
    QVX_CLASS(TGroupBox, TCustomGroupBox)
public:
    using TCustomGroupBox::TCustomGroupBox;
};
