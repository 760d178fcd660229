/*
 * Declares the bevel cut enum with its name table, the integer width aliases, the panel class with
 * its frame settings and caption alignment, and TPanel. TPanel only inherits the constructors.
 */
#pragma once

#include <cstdint>

#include "platform/ui/Alignment.h"
#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// The names are listed in enum order, so a new TBevelCut value needs its name in the same
// position.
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
    // Only stores the flag; unlike the other setters, it neither realigns nor repaints.
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomPanel>& P);

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;

private:
    // Shared by every setter that changes the frame, because those changes move the client area.
    void Changed();

    // These initial values are the defaults declared in DeclareProperties and must stay in step
    // with them.
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    TBevelWidth FBevelWidth = 1;
    TBorderWidth FBorderWidth = 0;
    // After SetBorderStyle this is only ever bsSingle or bsNone.
    TBorderStyle FBorderStyle = bsNone;
    bool FFullRepaint = true;
};

class TPanel : public TCustomPanel {
    QVX_CLASS(TPanel, TCustomPanel)
public:
    using TCustomPanel::TCustomPanel;
};
