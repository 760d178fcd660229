#include "richtext/core/DVItemPool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define QVX_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVX_POOL_ASAN 1
#endif
#endif
#ifdef QVX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define QVX_POOL_VALGRIND 1
#endif

struct TDVSlabPool::TChunk {
    struct TFreeSlot {
        TFreeSlot* Next;
    };
    TFreeSlot* FreeSlots = nullptr; // slots given back
    char* Unused = nullptr;         // the first slot never handed out
    char* End = nullptr;
    int64_t Live = 0;
    size_t SlotSize = 0;
    size_t Class = 0;
    TChunk* Previous = nullptr; // in the class's list of chunks with room
    TChunk* Next = nullptr;
    bool Listed = false;

    bool HasRoom() const { return FreeSlots || Unused + SlotSize <= End; }
    char* FirstSlot() { return reinterpret_cast<char*>(this) + SlotsOffset; }
    void Reset()
    {
        FreeSlots = nullptr;
        Unused = FirstSlot();
        Live = 0;
    }
    static constexpr size_t SlotsOffset = 128;
};

namespace {

// ----- What the memory checkers see of the pool -----
// The checkers watch the general allocator only. So that they catch a pool item used after it was
// freed, or freed twice, the pool tells them about its slots: under the address sanitizer a slot is
// poisoned while no item lives in it, and its chunk is a root region of the leak checker (which does
// not look for pointers in mapped memory itself); under valgrind a slot handed out is a block
// allocated and a slot given back a block freed (its client requests, free when valgrind is absent).

void ChunkMapped(void* Chunk, char* FirstSlot, char* End)
{
#ifdef QVX_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(FirstSlot, static_cast<size_t>(End - FirstSlot));
    __lsan_register_root_region(Chunk, TDVSlabPool::ChunkSize);
#endif
#ifdef QVX_POOL_VALGRIND
    VALGRIND_MAKE_MEM_NOACCESS(FirstSlot, static_cast<size_t>(End - FirstSlot));
#endif
}

void ChunkUnmapping(void* Chunk)
{
#ifdef QVX_POOL_ASAN
    __lsan_unregister_root_region(Chunk, TDVSlabPool::ChunkSize);
    ASAN_UNPOISON_MEMORY_REGION(Chunk, TDVSlabPool::ChunkSize);
#endif
}

// The pool's own look at the link a free slot keeps in its first bytes.
template <class TLink> TLink* OpenLink(void* Slot)
{
#ifdef QVX_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(Slot, sizeof(TLink));
#endif
#ifdef QVX_POOL_VALGRIND
    VALGRIND_MAKE_MEM_DEFINED(Slot, sizeof(TLink));
#endif
    return static_cast<TLink*>(Slot);
}

template <class TLink> void CloseLink(TLink* Link)
{
#ifdef QVX_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(Link, sizeof(TLink));
#endif
#ifdef QVX_POOL_VALGRIND
    VALGRIND_MAKE_MEM_NOACCESS(Link, sizeof(TLink));
#endif
}

void SlotHandedOut(void* Slot, size_t Size)
{
#ifdef QVX_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(Slot, Size);
#endif
#ifdef QVX_POOL_VALGRIND
    VALGRIND_MALLOCLIKE_BLOCK(Slot, Size, 0, 0);
#endif
}

void SlotGivenBack(void* Slot, size_t SlotSize)
{
#ifdef QVX_POOL_ASAN
    if (__asan_address_is_poisoned(Slot)) {
        std::fprintf(stderr, "ERROR: items' pool: double free (or free of a block never handed out) at %p\n",
                     Slot);
        __sanitizer_print_stack_trace();
        std::abort();
    }
    // Pointers left in a freed item would keep what they pointed to alive for the leak checker.
    ASAN_UNPOISON_MEMORY_REGION(Slot, SlotSize);
    std::memset(Slot, 0, SlotSize);
    ASAN_POISON_MEMORY_REGION(Slot, SlotSize);
#endif
#ifdef QVX_POOL_VALGRIND
    VALGRIND_FREELIKE_BLOCK(Slot, 0);
#endif
}

size_t ClassOf(size_t Size)
{
    return (Size == 0 ? 0 : (Size - 1) / TDVSlabPool::Granule);
}

// A chunk aligned to its size, so that a slot finds its chunk by masking its address.
void* MapAlignedChunk(bool Busy)
{
    const size_t Size = TDVSlabPool::ChunkSize;
    void* Region = ::mmap(nullptr, 2 * Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Region == MAP_FAILED)
        throw std::bad_alloc();
    const auto Start = reinterpret_cast<uintptr_t>(Region);
    const uintptr_t Aligned = (Start + Size - 1) & ~(uintptr_t{Size} - 1);
    if (Aligned > Start)
        ::munmap(Region, Aligned - Start);
    if (const uintptr_t Tail = Start + 2 * Size - (Aligned + Size); Tail > 0)
        ::munmap(reinterpret_cast<void*>(Aligned + Size), Tail);
    // A size that needs a second chunk is busy: its chunks take huge pages, which a process meets
    // fresh at a fraction of the cost of as many small ones. The first chunk keeps small pages, so
    // that a small document does not hold a huge page per size.
    if (Busy)
        ::madvise(reinterpret_cast<void*>(Aligned), Size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(Aligned);
}

} // namespace

TDVSlabPool::~TDVSlabPool()
{
    // Every mapped chunk is listed, a spare or full; full chunks are only reachable through their
    // items, which outlive the pool only by a fault of their owner. Spares and listed chunks go back.
    for (TSizeClass& SizeClass : FClasses) {
        while (TChunk* Chunk = SizeClass.Available) {
            MakeUnavailable(Chunk);
            Unmap(Chunk);
        }
        if (SizeClass.Spare)
            Unmap(SizeClass.Spare);
        SizeClass.Spare = nullptr;
    }
}

void* TDVSlabPool::Allocate(size_t Size)
{
    if (Size > MaxPooledSize)
        return ::operator new(Size);
    const size_t Class = ClassOf(Size);
    TChunk* Chunk = FClasses[Class].Available;
    if (!Chunk)
        Chunk = NewChunk(Class);
    void* Slot;
    if (Chunk->FreeSlots) {
        Slot = Chunk->FreeSlots;
        TChunk::TFreeSlot* Link = OpenLink<TChunk::TFreeSlot>(Slot);
        Chunk->FreeSlots = Link->Next;
        CloseLink(Link);
    } else {
        Slot = Chunk->Unused;
        Chunk->Unused += Chunk->SlotSize;
    }
    SlotHandedOut(Slot, Size);
    ++Chunk->Live;
    ++FLive;
    if (!Chunk->HasRoom())
        MakeUnavailable(Chunk);
    return Slot;
}

void TDVSlabPool::Release(void* Memory, size_t Size) noexcept
{
    if (!Memory)
        return;
    if (Size > MaxPooledSize) {
        ::operator delete(Memory);
        return;
    }
    auto* Chunk = reinterpret_cast<TChunk*>(reinterpret_cast<uintptr_t>(Memory) & ~(uintptr_t{ChunkSize} - 1));
    SlotGivenBack(Memory, Chunk->SlotSize);
    TChunk::TFreeSlot* Slot = OpenLink<TChunk::TFreeSlot>(Memory);
    Slot->Next = Chunk->FreeSlots;
    CloseLink(Slot);
    Chunk->FreeSlots = Slot;
    --FLive;
    if (--Chunk->Live > 0) {
        if (!Chunk->Listed)
            MakeAvailable(Chunk);
        return;
    }
    if (Chunk->Listed)
        MakeUnavailable(Chunk);
    TSizeClass& SizeClass = FClasses[Chunk->Class];
    if (SizeClass.Spare) {
        Unmap(Chunk);
        return;
    }
    Chunk->Reset();
    SizeClass.Spare = Chunk;
}

TDVSlabPool::TChunk* TDVSlabPool::NewChunk(size_t Class)
{
    static_assert(sizeof(TChunk) <= TChunk::SlotsOffset);
    TSizeClass& SizeClass = FClasses[Class];
    TChunk* Chunk = SizeClass.Spare;
    SizeClass.Spare = nullptr;
    if (!Chunk) {
        Chunk = new (MapAlignedChunk(SizeClass.Chunks > 0)) TChunk;
        Chunk->SlotSize = (Class + 1) * Granule;
        Chunk->Class = Class;
        Chunk->End = reinterpret_cast<char*>(Chunk) + ChunkSize;
        Chunk->Reset();
        ChunkMapped(Chunk, Chunk->FirstSlot(), Chunk->End);
        ++SizeClass.Chunks;
        ++FChunkCount;
    }
    MakeAvailable(Chunk);
    return Chunk;
}

void TDVSlabPool::MakeAvailable(TChunk* Chunk)
{
    TSizeClass& SizeClass = FClasses[Chunk->Class];
    Chunk->Previous = nullptr;
    Chunk->Next = SizeClass.Available;
    if (Chunk->Next)
        Chunk->Next->Previous = Chunk;
    SizeClass.Available = Chunk;
    Chunk->Listed = true;
}

void TDVSlabPool::MakeUnavailable(TChunk* Chunk)
{
    TSizeClass& SizeClass = FClasses[Chunk->Class];
    if (Chunk->Previous)
        Chunk->Previous->Next = Chunk->Next;
    else
        SizeClass.Available = Chunk->Next;
    if (Chunk->Next)
        Chunk->Next->Previous = Chunk->Previous;
    Chunk->Previous = Chunk->Next = nullptr;
    Chunk->Listed = false;
}

void TDVSlabPool::Unmap(TChunk* Chunk) noexcept
{
    --FClasses[Chunk->Class].Chunks;
    --FChunkCount;
    Chunk->~TChunk();
    ChunkUnmapping(Chunk);
    ::munmap(Chunk, ChunkSize);
}

// ----- The items' pool -----

namespace DVItemPool {

namespace {

// Items freed while the program ends (by static owners) still find their pool: it is never destroyed.
TDVSlabPool& Pool()
{
    static TDVSlabPool* const Instance = new TDVSlabPool;
    return *Instance;
}

} // namespace

void* Allocate(size_t Size)
{
    return Pool().Allocate(Size);
}

void Release(void* Memory, size_t Size) noexcept
{
    Pool().Release(Memory, Size);
}

int64_t MappedBytes()
{
    return Pool().Chunks() * static_cast<int64_t>(TDVSlabPool::ChunkSize);
}

} // namespace DVItemPool
