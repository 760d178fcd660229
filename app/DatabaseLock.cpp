#include "app/DatabaseLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "app/DatabaseFiles.h"

TDatabaseLock::~TDatabaseLock()
{
    Release();
}

TDatabaseLock::TResult TDatabaseLock::Acquire(int32_t N)
{
    Release();
    if (!IsDatabaseNumber(N))
        return Unavailable;
    // Never deleted: a program waiting on a removed lock file would lock a name nobody else uses.
    const std::string name = WorkDatabaseFolder() + "/.Work" + std::to_string(N) + ".lock";
    const int handle = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0)
        return Unavailable;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return HeldElsewhere;
    }
    FHandle = handle;
    return Taken;
}

void TDatabaseLock::Release()
{
    if (FHandle < 0)
        return;
    ::flock(FHandle, LOCK_UN);
    ::close(FHandle);
    FHandle = -1;
}
