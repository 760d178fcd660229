/*
 * Runs a lazily made QTimer for the component. Each change to Enabled or Interval goes through
 * UpdateTimer, which stops the timer and starts it again when it may run. Fire runs Timer inside
 * an exception guard. FLifeToken is reset first in the destructor, so a Fire that is running
 * notices that OnTimer freed the component and then touches no member.
 */
#include "platform/ui/Timer.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/ui/Application.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    // With the defaults (enabled, 1000 ms), the timer starts at once, unless the component is
    // being designed or there is no Qt application yet.
    UpdateTimer();
}

TTimer::~TTimer()
{
    // Resetting the token first makes the weak pointer held by a running Fire expire before the
    // timer goes.
    FLifeToken.reset();
    if (FTimer) {
        FTimer->stop();
        // Disconnecting first stops any later timeout from calling Fire on this freed object.
        QObject::disconnect(FTimer, nullptr, nullptr, nullptr);
        // Freed from its own OnTimer, the Qt timer is still in its timeout: let Qt free it afterwards.
        if (FFiring)
            FTimer->deleteLater();
        else
            delete FTimer;
    }
}

void TTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value)
{
    if (FInterval == Value)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // Stopping first means each change restarts the count from the new setting, and a disallowed
    // state leaves the timer stopped.
    if (FTimer)
        FTimer->stop();
    if (!FEnabled || FInterval == 0 || ComponentState().Contains(csDesigning) ||
        !QCoreApplication::instance())
        return;
    if (!FTimer) {
        // The QTimer is made on first need only and is then reused; the connection is made once,
        // together with it.
        FTimer = new QTimer;
        QObject::connect(FTimer, &QTimer::timeout, [this] { Fire(); });
    }
    // QTimer takes an int, so the interval is capped. For example, 0xFFFFFFFF ms becomes
    // 0x7FFFFFFF ms.
    FTimer->start(static_cast<int>(std::min<uint32_t>(FInterval, 0x7FFFFFFF)));
}

void TTimer::Fire()
{
    // The weak copy is taken before OnTimer runs; if it has expired afterwards, the handler freed
    // this timer.
    const std::weak_ptr<int> alive = FLifeToken;
    FFiring = true;
    try {
        Timer();
    } catch (...) {
        // When the timer was freed, the exception is reported with no sender, so the handler never
        // gets a dangling pointer.
        Application->HandleException(alive.expired() ? nullptr : this);
    }
    // FFiring is cleared only while the object still lives. The destructor reads it to defer the
    // QTimer's deletion until its timeout has returned.
    if (!alive.expired())
        FFiring = false;
}

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}

void TTimer::DeclareProperties(TProperties<TTimer>& P)
{
    P.Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
    P.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
    P.Event("OnTimer", &TTimer::OnTimer);
}
