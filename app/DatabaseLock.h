#pragma once

#include <cstdint>

#include "platform/base/FileLock.h"

// An advisory lock on the work copy of database N, held while the database is open, so that a
// second running program (or window) neither opens nor manages the same database meanwhile. The lock
// lives on a file of its own in the work folder, which outlives the copies that are replaced under
// it; the system drops the lock when the program ends, however it ends.
class TDatabaseLock {
public:
    // Takes the lock of N, releasing the one held so far. Unavailable: the lock file cannot be made
    // (the work folder is missing), so nobody else can hold it either.
    enum TResult { Taken, HeldElsewhere, Unavailable };
    TResult Acquire(int32_t N);
    void Release() { FLock.Release(); }
    bool Held() const { return FLock.Held(); }

private:
    TFileLock FLock;
};
