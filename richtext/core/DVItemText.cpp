#include "richtext/core/DVItemText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "richtext/core/DVItemPool.h"

namespace {

constexpr size_t MaxSize = std::numeric_limits<uint32_t>::max();
constexpr size_t ExactGrowthLimit = 256;

// Blocks come from the items' pool in its steps of 16 bytes, so a block has room for what its step
// holds.
size_t BlockSizeFor(size_t Needed)
{
    if (Needed > MaxSize)
        throw std::length_error("an item's text cannot be longer than 4 GB");
    return std::min((Needed + TDVSlabPool::Granule - 1) / TDVSlabPool::Granule * TDVSlabPool::Granule, MaxSize);
}

char* NewBlock(size_t Size)
{
    return static_cast<char*>(DVItemPool::Allocate(Size));
}

} // namespace

TDVItemText::TDVItemText(std::string_view Text)
{
    SetInline(0);
    Assign(Text);
}

TDVItemText::TDVItemText(TDVItemText&& Source) noexcept
{
    std::memcpy(FBytes, Source.FBytes, sizeof FBytes);
    Source.SetInline(0);
}

TDVItemText& TDVItemText::operator=(const TDVItemText& Source)
{
    if (this != &Source)
        Assign(Source.View());
    return *this;
}

TDVItemText& TDVItemText::operator=(TDVItemText&& Source) noexcept
{
    if (this != &Source) {
        Release();
        std::memcpy(FBytes, Source.FBytes, sizeof FBytes);
        Source.SetInline(0);
    }
    return *this;
}

char* TDVItemText::HeapData() const noexcept
{
    char* Data;
    std::memcpy(&Data, FBytes, sizeof Data);
    return Data;
}

uint32_t TDVItemText::HeapField(size_t At) const noexcept
{
    uint32_t Value;
    std::memcpy(&Value, FBytes + At, sizeof Value);
    return Value;
}

void TDVItemText::SetHeap(char* Data, size_t Size, size_t Capacity) noexcept
{
    std::memcpy(FBytes, &Data, sizeof Data);
    const auto Size32 = static_cast<uint32_t>(Size);
    const auto Capacity32 = static_cast<uint32_t>(Capacity);
    std::memcpy(FBytes + SizeAt, &Size32, sizeof Size32);
    std::memcpy(FBytes + CapacityAt, &Capacity32, sizeof Capacity32);
}

void TDVItemText::SetHeapSize(size_t Size) noexcept
{
    const auto Size32 = static_cast<uint32_t>(Size);
    std::memcpy(FBytes + SizeAt, &Size32, sizeof Size32);
}

void TDVItemText::Release() noexcept
{
    if (!IsInline())
        DVItemPool::Release(HeapData(), HeapField(CapacityAt));
}

char* TDVItemText::Reserve(size_t Needed)
{
    if (IsInline() && Needed <= InlineCapacity)
        return reinterpret_cast<char*>(FBytes) + 1;
    const size_t Capacity = IsInline() ? 0 : HeapField(CapacityAt);
    if (Needed <= Capacity)
        return HeapData();
    // A long text grows by doubling its block, so that text added piece by piece is copied a bounded
    // number of times in all; a short one (most runs a reader joins from pieces) takes no more room
    // than it needs.
    const size_t BlockSize = BlockSizeFor(Needed < ExactGrowthLimit ? Needed : std::max(Needed, Capacity * 2));
    char* Data = NewBlock(BlockSize);
    const std::string_view Old = View();
    std::memcpy(Data, Old.data(), Old.size());
    Release();
    SetHeap(Data, Old.size(), BlockSize);
    return Data;
}

void TDVItemText::Assign(std::string_view Text)
{
    if (Text.size() <= InlineCapacity) {
        // Text may lie in this item's own block: move it in place before the block goes.
        unsigned char Copy[InlineCapacity];
        std::memcpy(Copy, Text.data(), Text.size());
        Release();
        std::memcpy(FBytes + 1, Copy, Text.size());
        SetInline(Text.size());
        return;
    }
    if (!IsInline() && Text.size() <= HeapField(CapacityAt)) {
        std::memmove(HeapData(), Text.data(), Text.size());
        SetHeapSize(Text.size());
        return;
    }
    const size_t BlockSize = BlockSizeFor(Text.size());
    char* Data = NewBlock(BlockSize);
    std::memcpy(Data, Text.data(), Text.size());
    Release();
    SetHeap(Data, Text.size(), BlockSize);
}

void TDVItemText::Append(std::string_view Text)
{
    if (Text.empty())
        return;
    const size_t Size = this->Size();
    // Text may be a part of this very text, which Reserve can move: remember where it lies in it.
    const std::string_view Own = View();
    const bool FromSelf = Text.data() >= Own.data() && Text.data() < Own.data() + Own.size();
    const size_t SelfOffset = FromSelf ? static_cast<size_t>(Text.data() - Own.data()) : 0;
    char* Data = Reserve(Size + Text.size());
    std::memmove(Data + Size, FromSelf ? Data + SelfOffset : Text.data(), Text.size());
    if (IsInline())
        SetInline(Size + Text.size());
    else
        SetHeapSize(Size + Text.size());
}
