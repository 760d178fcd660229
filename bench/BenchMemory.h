#pragma once

#include <malloc.h>

// Memory freed by one round stays with the process for the next: the figures measure the code,
// not the first touch of fresh pages, which costs microseconds per page on a virtual machine and
// would otherwise be most of the time. A benchmark including this also runs one untimed round
// first.
inline const bool KeepFreedMemory = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();
