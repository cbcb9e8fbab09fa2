#include "Runtime/Network/ForwardLinearAllocator.h"

#include <algorithm>
#include <cstring>

void* ForwardLinearAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = std::max(alignment, kAlignment);
    if (!m_Blocks.empty())
    {
        Block& block = m_Blocks.back();
        const size_t start = (block.used + alignment - 1) & ~(alignment - 1);
        if (start <= block.size && block.size - start >= size)
        {
            block.used = start + size;
            return reinterpret_cast<uint8_t*>(block.data.get()) + start;
        }
    }
    Block block;
    block.size = std::max(size, m_BlockSize);
    const size_t units = (block.size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    block.data.reset(new std::max_align_t[units == 0 ? 1 : units]);
    std::memset(block.data.get(), 0, units * sizeof(std::max_align_t));
    block.used = size;
    m_Blocks.push_back(std::move(block));
    return m_Blocks.back().data.get();
}
