#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/object/Component.h"

class QTimer;

// Fires OnTimer every Interval milliseconds while Enabled (also inside a modal loop). An exception
// in OnTimer is shown by the application and the timer goes on.
class TTimer : public TComponent {
    QVX_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // 0 stops the timer.
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t Value);
    TNotifyEvent OnTimer;

    static void DeclareProperties(TProperties<TTimer>& P);

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void Fire();

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    QTimer* FTimer = nullptr;
    bool FFiring = false;
    // Lets a firing timer notice that OnTimer freed it.
    std::shared_ptr<int> FLifeToken = std::make_shared<int>(0);
};
