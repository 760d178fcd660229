/*
 * Keeps one process-wide Mersenne Twister behind a mutex and maps its 32-bit outputs to integer
 * ranges and to doubles in [0, 1). Randomize mixes clock ticks with a random_device value and
 * hands the result to RandSeed. Every draw and reseed takes the same lock, so calls from several
 * threads never interleave inside the engine.
 */
#include "platform/base/Random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

struct TRandomSource {
    std::mutex Lock;
    std::mt19937 Engine{std::mt19937::default_seed};
};

TRandomSource& Source()
{
    static TRandomSource source;
    return source;
}

} // namespace

void Randomize()
{
    auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint32_t seed = static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32);
    try {
        std::random_device device;
        seed ^= device();
    } catch (const std::exception&) {
        // No entropy source: the clock alone will do.
    }
    RandSeed(seed);
}

void RandSeed(uint32_t Seed)
{
    TRandomSource& source = Source();
    std::lock_guard guard(source.Lock);
    source.Engine.seed(Seed);
}

int32_t Random(int32_t Range)
{
    if (Range <= 0)
        return 0;
    TRandomSource& source = Source();
    std::lock_guard guard(source.Lock);
    // The high word of a 32x32 product; std's distributions differ between libraries.
    uint64_t product = static_cast<uint64_t>(source.Engine()) * static_cast<uint32_t>(Range);
    // Example: an engine output of 2^31 with Range 10 gives a product of 10 * 2^31, whose high
    // word is 5, the middle of the range.
    return static_cast<int32_t>(product >> 32);
}

double RandomFloat()
{
    TRandomSource& source = Source();
    std::lock_guard guard(source.Lock);
    uint32_t high = source.Engine() >> 5; // 27 bits
    uint32_t low = source.Engine() >> 6;  // 26 bits
    return (static_cast<double>(high) * 67108864.0 + static_cast<double>(low)) / 9007199254740992.0;
}
