/*
 * Locks with flock on a descriptor opened afresh by each Acquire. The descriptor is the held
 * state: -1 means no lock, and closing it drops the lock.
 */
#include "platform/base/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TFileLock::~TFileLock()
{
    Release();
}

TFileLock::TResult TFileLock::Acquire(const std::string& FileName, bool Wait)
{
    Release();
    const int handle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0)
        return Unavailable;
    int locked = 0;
    // EINTR retries the call. EWOULDBLOCK can only come without Wait and means another holder; any
    // other error counts as Unavailable.
    do
        locked = ::flock(handle, LOCK_EX | (Wait ? 0 : LOCK_NB));
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(handle);
        return busy ? HeldElsewhere : Unavailable;
    }
    FHandle = handle;
    return Taken;
}

void TFileLock::Release()
{
    if (FHandle < 0)
        return;
    ::flock(FHandle, LOCK_UN);
    ::close(FHandle);
    FHandle = -1;
}
