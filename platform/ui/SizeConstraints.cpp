/*
 * Holds the minimum and maximum width and height for a control and clamps sizes to them, with zero
 * meaning no limit. Each setter keeps a nonzero maximum at or above its minimum by dragging the
 * other value along. Every change to a value, Assign included, ends in Change, which raises
 * OnChange.
 */
#include "platform/ui/SizeConstraints.h"

#include <cstdint>

#include "platform/ui/Control.h"

void TSizeConstraints::SetMaxHeight(int32_t Value)
{
    if (Value == FMaxHeight)
        return;
    FMaxHeight = Value;
    // A maximum below the minimum pulls the minimum down: with MinHeight 100, SetMaxHeight(50)
    // leaves both at 50. A maximum of 0 leaves the minimum alone.
    if (Value > 0 && Value < FMinHeight)
        FMinHeight = Value;
    Change();
}

void TSizeConstraints::SetMaxWidth(int32_t Value)
{
    if (Value == FMaxWidth)
        return;
    FMaxWidth = Value;
    if (Value > 0 && Value < FMinWidth)
        FMinWidth = Value;
    Change();
}

void TSizeConstraints::SetMinHeight(int32_t Value)
{
    if (Value == FMinHeight)
        return;
    FMinHeight = Value;
    // Only a nonzero maximum is raised: with MaxHeight 150, SetMinHeight(200) sets both to 200.
    if (FMaxHeight > 0 && Value > FMaxHeight)
        FMaxHeight = Value;
    Change();
}

void TSizeConstraints::SetMinWidth(int32_t Value)
{
    if (Value == FMinWidth)
        return;
    FMinWidth = Value;
    if (FMaxWidth > 0 && Value > FMaxWidth)
        FMaxWidth = Value;
    Change();
}

void TSizeConstraints::Constrain(int32_t& Width, int32_t& Height) const
{
    // The maximum is checked after the minimum, so if the two ever cross the maximum wins; Assign
    // copies values without the setters' adjustment.
    if (FMinWidth > 0 && Width < FMinWidth)
        Width = FMinWidth;
    if (FMaxWidth > 0 && Width > FMaxWidth)
        Width = FMaxWidth;
    if (FMinHeight > 0 && Height < FMinHeight)
        Height = FMinHeight;
    if (FMaxHeight > 0 && Height > FMaxHeight)
        Height = FMaxHeight;
}

void TSizeConstraints::Assign(TPersistent* Source)
{
    // Copies all four values directly and raises OnChange once, not once per value; any other kind
    // of source goes to the base class.
    if (auto* source = dynamic_cast<TSizeConstraints*>(Source)) {
        FMinHeight = source->FMinHeight;
        FMaxHeight = source->FMaxHeight;
        FMinWidth = source->FMinWidth;
        FMaxWidth = source->FMaxWidth;
        Change();
        return;
    }
    TPersistent::Assign(Source);
}

TPersistent* TSizeConstraints::GetOwner()
{
    return FControl;
}

void TSizeConstraints::Change()
{
    if (OnChange)
        OnChange(this);
}

void TSizeConstraints::DeclareProperties(TProperties<TSizeConstraints>& P)
{
    P.Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
    P.Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
    P.Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
    P.Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}
