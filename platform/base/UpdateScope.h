#pragma once

#include <exception>

// Keeps a list, a collection or any other object with BeginUpdate/EndUpdate in one update while a
// scope lasts, and ends the update also when an exception leaves the scope. EndUpdate may notify
// and raise: on the normal way out its exception passes; while another one is on its way, the first
// error is the one reported.
template <typename TUpdatable> class TUpdateScope {
public:
    explicit TUpdateScope(TUpdatable& Target) : FTarget(Target) { FTarget.BeginUpdate(); }
    ~TUpdateScope() noexcept(false)
    {
        if (std::uncaught_exceptions() == FUncaught) {
            FTarget.EndUpdate();
            return;
        }
        try {
            FTarget.EndUpdate();
        } catch (...) {
        }
    }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TUpdatable& FTarget;
    const int FUncaught = std::uncaught_exceptions();
};
