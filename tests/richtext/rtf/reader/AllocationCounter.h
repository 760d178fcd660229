#pragma once

#include <cstdint>

// Bytes this test program has allocated with operator new so far. Tests compare two reads to show
// that a shape of input costs no memory per repetition, without timing anything.
int64_t AllocatedBytes();
