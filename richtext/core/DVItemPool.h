#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The memory of document items. A document read from a large file holds millions of small items;
// taking each from the general allocator costs more than reading them. Items come instead from
// chunks of 2 MB that each serve one size, so reading allocates per chunk, not per item; a freed
// item's place is reused, and a chunk whose items are all freed goes back to the system (one empty
// chunk per size is kept for the next item).
//
// Documents live on the program's one user-interface thread; a pool takes no lock. The address
// sanitizer and valgrind see its items as they see the general allocator's: a use after free or a
// second free is reported.
class TDVSlabPool {
public:
    static constexpr size_t Granule = 16;
    static constexpr size_t MaxPooledSize = 512;
    static constexpr size_t ChunkSize = size_t{2} << 20;

    TDVSlabPool() = default;
    // Gives every chunk back; whatever still lives in them is gone with them.
    ~TDVSlabPool();
    TDVSlabPool(const TDVSlabPool&) = delete;
    TDVSlabPool& operator=(const TDVSlabPool&) = delete;

    // Memory for Size bytes aligned to Granule; sizes above MaxPooledSize come from operator new.
    void* Allocate(size_t Size);
    // Gives back what Allocate(Size) returned, with the same Size.
    void Release(void* Memory, size_t Size) noexcept;

    int64_t LiveObjects() const { return FLive; }
    // Chunks mapped now, spares included.
    int64_t Chunks() const { return FChunkCount; }

private:
    struct TChunk;
    struct TSizeClass {
        TChunk* Available = nullptr; // chunks with room, most recently freed into first
        TChunk* Spare = nullptr;     // an empty chunk kept for the next item
        int64_t Chunks = 0;
    };
    static constexpr size_t ClassCount = MaxPooledSize / Granule;

    TChunk* NewChunk(size_t Class);
    void MakeAvailable(TChunk* Chunk);
    void MakeUnavailable(TChunk* Chunk);
    void Unmap(TChunk* Chunk) noexcept;

    std::array<TSizeClass, ClassCount> FClasses{};
    int64_t FLive = 0;
    int64_t FChunkCount = 0;
};

namespace DVItemPool {

// The pool of the document items (TCustomDVItemInfo's operator new and delete).
void* Allocate(size_t Size);
void Release(void* Memory, size_t Size) noexcept;
// The bytes of the chunks the pool has mapped now.
int64_t MappedBytes();

// An allocator for the containers that hold a document's items (its item list's blocks).
template <class T> struct TAllocator {
    using value_type = T;
    TAllocator() = default;
    template <class U> TAllocator(const TAllocator<U>&) noexcept {}
    T* allocate(size_t Count) { return static_cast<T*>(Allocate(Count * sizeof(T))); }
    void deallocate(T* Memory, size_t Count) noexcept { Release(Memory, Count * sizeof(T)); }
    template <class U> bool operator==(const TAllocator<U>&) const noexcept { return true; }
};

} // namespace DVItemPool
