#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "richtext/core/DVItemPool.h"

namespace {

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

} // namespace
