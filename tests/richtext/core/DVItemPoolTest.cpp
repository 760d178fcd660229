#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "richtext/core/DVItemPool.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define QVX_TEST_VALGRIND 1
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

struct TBlock {
    unsigned char* Memory;
    size_t Size;
    unsigned char Fill;
};

// Every live block keeps what was written into it, whatever was allocated and freed meanwhile.
void ExpectIntact(const std::vector<TBlock>& Blocks)
{
    for (const TBlock& Block : Blocks)
        for (size_t i = 0; i < Block.Size; ++i)
            ASSERT_EQ(Block.Memory[i], Block.Fill) << "a block of " << Block.Size << " bytes was overwritten";
}

TEST(DVSlabPoolTest, BlocksOfEverySizeAreAlignedAndKeepTheirContentThroughRandomFreeing)
{
    TDVSlabPool Pool;
    std::mt19937 Random(7);
    std::vector<TBlock> Blocks;
    for (int Round = 0; Round < 60000; ++Round) {
        if (!Blocks.empty() && Random() % 3 == 0) {
            const size_t At = Random() % Blocks.size();
            Pool.Release(Blocks[At].Memory, Blocks[At].Size);
            Blocks[At] = Blocks.back();
            Blocks.pop_back();
            continue;
        }
        // Mostly item sizes, now and then one above what the pool serves itself.
        const size_t Size = Random() % 50 == 0 ? 600 + Random() % 2000 : 1 + Random() % TDVSlabPool::MaxPooledSize;
        auto* Memory = static_cast<unsigned char*>(Pool.Allocate(Size));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(Memory) % TDVSlabPool::Granule, 0u);
        const auto Fill = static_cast<unsigned char>(Random());
        std::memset(Memory, Fill, Size);
        Blocks.push_back({Memory, Size, Fill});
    }
    ExpectIntact(Blocks);
    const auto Pooled = std::count_if(Blocks.begin(), Blocks.end(),
                                      [](const TBlock& B) { return B.Size <= TDVSlabPool::MaxPooledSize; });
    EXPECT_EQ(Pool.LiveObjects(), Pooled);
    for (const TBlock& Block : Blocks)
        Pool.Release(Block.Memory, Block.Size);
    EXPECT_EQ(Pool.LiveObjects(), 0);
}

TEST(DVSlabPoolTest, FreedItemsGiveTheirChunksBackKeepingOneSparePerSize)
{
    TDVSlabPool Pool;
    constexpr size_t Size = 48;
    // Enough items of one size for several chunks.
    const size_t PerChunk = TDVSlabPool::ChunkSize / Size;
    std::vector<void*> Items;
    for (size_t i = 0; i < 3 * PerChunk; ++i)
        Items.push_back(Pool.Allocate(Size));
    EXPECT_GE(Pool.Chunks(), 3);
    for (void* Item : Items)
        Pool.Release(Item, Size);
    EXPECT_EQ(Pool.LiveObjects(), 0);
    EXPECT_EQ(Pool.Chunks(), 1) << "empty chunks beyond one spare stay mapped";

    // The spare serves the next item, and an item freed and taken again reuses its place.
    void* First = Pool.Allocate(Size);
    EXPECT_EQ(Pool.Chunks(), 1);
    Pool.Release(First, Size);
    EXPECT_EQ(Pool.Allocate(Size), First);
    Pool.Release(First, Size);
}

TEST(DVSlabPoolTest, AChunkWithRoomAgainServesBeforeANewOneIsMapped)
{
    TDVSlabPool Pool;
    constexpr size_t Size = 256;
    const size_t PerChunk = TDVSlabPool::ChunkSize / Size;
    std::vector<void*> Items;
    // Fill chunks completely (the header takes a slot's room, so PerChunk items need two chunks).
    for (size_t i = 0; i < PerChunk; ++i)
        Items.push_back(Pool.Allocate(Size));
    const int64_t Mapped = Pool.Chunks();
    // Free one item in the middle of a full chunk: the next item takes its place.
    void* Middle = Items[Items.size() / 3];
    Pool.Release(Middle, Size);
    EXPECT_EQ(Pool.Allocate(Size), Middle);
    EXPECT_EQ(Pool.Chunks(), Mapped);
    for (void* Item : Items)
        Pool.Release(Item, Size);
    EXPECT_EQ(Pool.LiveObjects(), 0);
}

// Faults of a pool block's owner, each done on a block of the items' pool and of a pool of its own.
struct TBlockFault {
    const char* Name;
    size_t Size;
    void (*Commit)(void* (*Allocate)(size_t), void (*Release)(void*, size_t), size_t Size);
};

TDVSlabPool& OwnPool()
{
    static TDVSlabPool Pool;
    return Pool;
}
void* OwnAllocate(size_t Size)
{
    return OwnPool().Allocate(Size);
}
void OwnRelease(void* Memory, size_t Size)
{
    OwnPool().Release(Memory, Size);
}

const TBlockFault BlockFaults[] = {
    {"read after free", 40,
     [](void* (*Allocate)(size_t), void (*Release)(void*, size_t), size_t Size) {
         auto* Block = static_cast<volatile char*>(Allocate(Size));
         Block[0] = 1;
         Release(const_cast<char*>(Block), Size);
         (void)Block[8];
     }},
    {"write after free", 200,
     [](void* (*Allocate)(size_t), void (*Release)(void*, size_t), size_t Size) {
         auto* Block = static_cast<volatile char*>(Allocate(Size));
         Release(const_cast<char*>(Block), Size);
         Block[Size - 1] = 1;
     }},
    {"double free", 24,
     [](void* (*Allocate)(size_t), void (*Release)(void*, size_t), size_t Size) {
         void* Block = Allocate(Size);
         Release(Block, Size);
         Release(Block, Size);
     }},
    {"write past the end", 20,
     [](void* (*Allocate)(size_t), void (*Release)(void*, size_t), size_t Size) {
         auto* Block = static_cast<volatile char*>(Allocate(Size));
         Block[Size + 4] = 1;
         Release(const_cast<char*>(Block), Size);
     }},
};

// The address sanitizer stops the program at each fault, as it does for the general allocator's.
TEST(DVSlabPoolDeathTest, TheAddressSanitizerCatchesFaultsWithPoolBlocks)
{
    if (!AddressSanitizer)
        GTEST_SKIP() << "needs the address sanitizer build";
    for (const TBlockFault& Fault : BlockFaults) {
        EXPECT_DEATH(Fault.Commit(DVItemPool::Allocate, DVItemPool::Release, Fault.Size),
                     "AddressSanitizer|items' pool: double free")
            << Fault.Name << " in the items' pool";
        EXPECT_DEATH(Fault.Commit(OwnAllocate, OwnRelease, Fault.Size),
                     "AddressSanitizer|items' pool: double free")
            << Fault.Name << " in a pool";
    }
}

// Run under valgrind (a build without the sanitizers), memcheck reports each fault.
TEST(DVSlabPoolUnderValgrind, MemcheckReportsFaultsWithPoolBlocks)
{
#ifdef QVX_TEST_VALGRIND
    if (!RUNNING_ON_VALGRIND)
        GTEST_SKIP() << "runs under valgrind only";
    for (const TBlockFault& Fault : BlockFaults) {
        if (std::string_view(Fault.Name) == "double free")
            continue; // memcheck reports it, but the pool's list of free places is spoilt after it
        const unsigned Before = VALGRIND_COUNT_ERRORS;
        Fault.Commit(DVItemPool::Allocate, DVItemPool::Release, Fault.Size);
        const unsigned After = VALGRIND_COUNT_ERRORS;
        EXPECT_GT(After, Before) << Fault.Name << " went unreported";
    }
#else
    GTEST_SKIP() << "built without valgrind's headers";
#endif
}

} // namespace
