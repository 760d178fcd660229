#pragma once

#include <cstdint>

#include "platform/object/Object.h"

class TControl;

// The smallest and largest size a control may take.
class TSizeConstraints : public TPersistent {
    QVX_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* Control = nullptr) : FControl(Control) {}

    int32_t MaxHeight() const { return FMaxHeight; }
    int32_t MaxWidth() const { return FMaxWidth; }
    int32_t MinHeight() const { return FMinHeight; }
    int32_t MinWidth() const { return FMinWidth; }
    // 0 means no limit; a minimum above the maximum raises the maximum with it, as the class library does.
    void SetMaxHeight(int32_t Value);
    void SetMaxWidth(int32_t Value);
    void SetMinHeight(int32_t Value);
    void SetMinWidth(int32_t Value);
    // Applies the limits to a size.
    void Constrain(int32_t& Width, int32_t& Height) const;

    void Assign(TPersistent* Source) override;
    TNotifyEvent OnChange;

    static void DeclareProperties(TProperties<TSizeConstraints>& P);

protected:
    TPersistent* GetOwner() override;

private:
    void Change();
    TControl* FControl;
    int32_t FMaxHeight = 0;
    int32_t FMaxWidth = 0;
    int32_t FMinHeight = 0;
    int32_t FMinWidth = 0;
};
