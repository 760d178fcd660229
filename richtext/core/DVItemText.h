#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The text of one document item (8-bit, or two bytes a character) in sixteen bytes. A document read
// from a file holds a million runs, nearly all a few words long: up to 15 bytes stay in place; a
// longer text takes one block of the items' pool (DVItemPool.h), which grows by doubling when text is
// appended to it.
// The text is not terminated by a zero byte.
class TDVItemText {
public:
    static constexpr size_t InlineCapacity = 15;

    TDVItemText() noexcept { SetInline(0); }
    explicit TDVItemText(std::string_view Text);
    TDVItemText(const TDVItemText& Source) : TDVItemText(Source.View()) {}
    TDVItemText(TDVItemText&& Source) noexcept;
    TDVItemText& operator=(const TDVItemText& Source);
    TDVItemText& operator=(TDVItemText&& Source) noexcept;
    ~TDVItemText() { Release(); }

    std::string_view View() const noexcept
    {
        return IsInline() ? std::string_view(reinterpret_cast<const char*>(FBytes) + 1, FBytes[0] >> 1)
                          : std::string_view(HeapData(), HeapField(SizeAt));
    }
    size_t Size() const noexcept { return IsInline() ? FBytes[0] >> 1 : HeapField(SizeAt); }
    bool Empty() const noexcept { return Size() == 0; }

    void Assign(std::string_view Text);
    void Append(std::string_view Text);

private:
    // Byte 0 tells the two forms apart: with its lowest bit set, it holds twice the length of a text
    // kept in bytes 1-15; clear, bytes 0-7 hold the block's address (blocks are aligned, so that
    // bit is clear in every address), bytes 8-11 the length and bytes 12-15 the block's size.
    static constexpr size_t SizeAt = 8;
    static constexpr size_t CapacityAt = 12;

    bool IsInline() const noexcept { return (FBytes[0] & 1) != 0; }
    void SetInline(size_t Size) noexcept { FBytes[0] = static_cast<unsigned char>(Size << 1 | 1); }
    char* HeapData() const noexcept;
    uint32_t HeapField(size_t At) const noexcept;
    void SetHeap(char* Data, size_t Size, size_t Capacity) noexcept;
    void SetHeapSize(size_t Size) noexcept;
    // Gives a block back; the text is then whatever the bytes say, so callers set a form after it.
    void Release() noexcept;
    // Makes room for Needed bytes, keeping the text; the result is where the text now starts.
    char* Reserve(size_t Needed);

    alignas(8) unsigned char FBytes[16];
};

static_assert(sizeof(TDVItemText) == 16);
