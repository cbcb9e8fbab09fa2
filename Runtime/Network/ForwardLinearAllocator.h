#pragma once
// Scratch memory for one short job: values are placed one after another in blocks of a fixed size
// (a larger request gets a block of its own), each on a 4-byte boundary unless it asks for more,
// and every block is freed together.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ForwardLinearAllocator
{
public:
    static constexpr size_t kDefaultBlockSize = 1024;
    static constexpr size_t kAlignment = 4;

    explicit ForwardLinearAllocator(size_t blockSize = kDefaultBlockSize) : m_BlockSize(blockSize) {}
    ForwardLinearAllocator(const ForwardLinearAllocator&) = delete;
    ForwardLinearAllocator& operator=(const ForwardLinearAllocator&) = delete;

    // Zeroed memory; alignment is raised to at least 4 and must not exceed 16.
    void* Allocate(size_t size, size_t alignment = kAlignment);
    template <class T>
    T* Allocate()
    {
        return static_cast<T*>(Allocate(sizeof(T), alignof(T) > kAlignment ? alignof(T) : kAlignment));
    }
    void FreeAll() { m_Blocks.clear(); }

    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetBlockSize(size_t index) const { return m_Blocks[index].size; }

private:
    struct Block
    {
        std::unique_ptr<std::max_align_t[]> data;
        size_t size = 0;
        size_t used = 0;
    };
    size_t m_BlockSize;
    std::vector<Block> m_Blocks;
};
