#pragma once

#include <cstdint>

#include "platform/ui/WinControl.h"

// Makes a control owned by Owner on Parent at the given bounds, named Name unless it is empty: how
// the windows that are built in code put their controls in place.
template <class T>
T* PlaceControl(TComponent* Owner, TWinControl* Parent, const char* Name, int32_t X, int32_t Y, int32_t Width,
                int32_t Height)
{
    auto* control = new T(Owner);
    if (Name && *Name)
        control->SetName(Name);
    control->SetParent(Parent);
    control->SetBounds(X, Y, Width, Height);
    return control;
}
