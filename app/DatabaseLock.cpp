/*
 * Releases any lock held so far, then locks a file of database N's own in the work folder and
 * turns the file lock's outcome into TResult.
 */
#include "app/DatabaseLock.h"

#include <string>

#include "app/DatabaseFiles.h"

TDatabaseLock::TResult TDatabaseLock::Acquire(int32_t N)
{
    Release();
    if (!IsDatabaseNumber(N))
        return Unavailable;
    switch (FLock.Acquire(WorkDatabaseFolder() + "/.Work" + std::to_string(N) + ".lock", false)) {
    case TFileLock::Taken:
        return Taken;
    case TFileLock::HeldElsewhere:
        return HeldElsewhere;
    default:
        return Unavailable;
    }
}
