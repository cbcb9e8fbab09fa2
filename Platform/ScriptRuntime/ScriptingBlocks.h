#pragma once
// Small heap blocks kept for reuse: objects made and dropped every frame (coroutine frames and
// records, tweens) take their memory from free lists by size class instead of the heap, so a warm
// frame allocates nothing. A block comes back uninitialised; a released block goes to the list of
// its size class, up to a bound per class, and the rest to the heap. Blocks above the largest
// class come from the heap directly. Thread-safe (one lock); the lists are never freed.
//
//   void* p = ScriptRuntime::TakeBlock(sizeof(Frame));
//   ScriptRuntime::GiveBlock(p, sizeof(Frame));       // the same size as taken
//   std::allocate_shared<Tween>(ScriptRuntime::BlockAllocator<Tween>(), ...);

#include <cstddef>
#include <new>

namespace ScriptRuntime
{
inline constexpr size_t kBlockGranule = 32;
inline constexpr size_t kLargestBlock = 2048;
inline constexpr size_t kBlocksKeptPerSize = 512;

void* TakeBlock(size_t bytes);
// Null is ignored; bytes must be what the block was taken with.
void GiveBlock(void* block, size_t bytes) noexcept;
// Blocks waiting for reuse in the size class of bytes.
size_t FreeBlockCount(size_t bytes);

// An allocator over the blocks, for allocate_shared and node containers.
template <class T>
struct BlockAllocator
{
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept
    {
    }
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks have the heap's default alignment");
    T* allocate(size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept
    {
        return true;
    }
};
}
