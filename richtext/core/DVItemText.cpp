#include "richtext/core/DVItemText.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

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
        std::free(HeapData());
}

char* TDVItemText::Reserve(size_t Needed)
{
    if (Needed > std::numeric_limits<uint32_t>::max())
        throw std::length_error("an item's text cannot be longer than 4 GB");
    if (IsInline()) {
        if (Needed <= InlineCapacity)
            return reinterpret_cast<char*>(FBytes) + 1;
        const size_t Size = FBytes[0] >> 1;
        char* Data = static_cast<char*>(std::malloc(Needed));
        if (!Data)
            throw std::bad_alloc();
        std::memcpy(Data, FBytes + 1, Size);
        SetHeap(Data, Size, Needed);
        return Data;
    }
    const size_t Capacity = HeapField(CapacityAt);
    if (Needed <= Capacity)
        return HeapData();
    // Appending doubles the block, so that text added piece by piece is copied a bounded number of
    // times in all.
    const size_t Grown = std::min<size_t>(std::max(Needed, Capacity * 2), std::numeric_limits<uint32_t>::max());
    char* Data = static_cast<char*>(std::realloc(HeapData(), Grown));
    if (!Data)
        throw std::bad_alloc();
    SetHeap(Data, HeapField(SizeAt), Grown);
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
    if (Text.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("an item's text cannot be longer than 4 GB");
    char* Data = static_cast<char*>(std::malloc(Text.size()));
    if (!Data)
        throw std::bad_alloc();
    std::memcpy(Data, Text.data(), Text.size());
    Release();
    SetHeap(Data, Text.size(), Text.size());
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
