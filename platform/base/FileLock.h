#pragma once

#include <string>

// An exclusive advisory lock on a lock file, held from Acquire until Release or the end of the
// object. It excludes every other holder of the same file: other processes, and other objects of
// this one (each opens the file for itself). The system drops the lock when the process ends,
// however it ends. The lock file is made when missing and never deleted: a process waiting on a
// removed file would lock a name nobody else uses.
class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes the lock on FileName, releasing the one held so far. With Wait it waits for a holder to
    // let go; without, it answers HeldElsewhere at once. Unavailable: the lock file cannot be opened
    // or made (a missing or read-only folder).
    enum TResult { Taken, HeldElsewhere, Unavailable };
    TResult Acquire(const std::string& FileName, bool Wait);
    void Release();
    bool Held() const { return FHandle >= 0; }

private:
    int FHandle = -1;
};
