#pragma once

#include "platform/graphics/Canvas.h"

class TControl;

// A canvas that belongs to a control. It draws while the control paints (the paint's surface is
// attached for the duration); outside a paint it only measures.
class TControlCanvas : public TCanvas {
public:
    TControl* Control() const { return FControl; }
    void SetControl(TControl* Value) { FControl = Value; }

private:
    TControl* FControl = nullptr;
};
