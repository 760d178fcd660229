#pragma once

#include <cstdint>

// The process-wide source of pseudo-random numbers. It is the 32-bit Mersenne Twister (std::mt19937)
// with our own mapping to ranges, so a seed gives the same numbers on every machine and library.

// Seeds from the clock and the system's entropy source.
void Randomize();
// Sets the seed; the numbers that follow depend on it alone.
void RandSeed(uint32_t Seed);
// 0 .. range - 1; 0 when range <= 0.
int32_t Random(int32_t Range);
// [0, 1) with 53 random bits.
double RandomFloat();
