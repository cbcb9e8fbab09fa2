#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

bool MemoryCacherReadBlocks::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    const size_t start = block * m_BlockSize;
    if (start >= m_Length)
    {
        static uint8_t s_Empty[4];
        *begin = *end = s_Empty;
        return true;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_Length - start);
    return true;
}

bool MemoryCacheReader::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    ++m_LockCount;
    uint8_t* data = const_cast<uint8_t*>(m_Bytes.data());
    const size_t start = block * kCacheSize;
    if (data == nullptr)
    {
        static uint8_t s_Empty[4];
        *begin = *end = s_Empty;
        return true;
    }
    if (start >= m_Bytes.size())
    {
        *begin = *end = data + m_Bytes.size();
        return true;
    }
    *begin = data + start;
    *end = *begin + std::min(kCacheSize, m_Bytes.size() - start);
    return true;
}

bool MemoryCacheReader::DirectRead(void* data, size_t position, size_t size)
{
    if (position > m_Bytes.size() || m_Bytes.size() - position < size)
    {
        memset(data, 0, size);
        return false;
    }
    if (size > 0)
        memcpy(data, m_Bytes.data() + position, size);
    return true;
}

void MemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    ++m_LockCount;
    const size_t needed = (block + 1) * kCacheSize;
    if (needed > m_Bytes.size())
    {
        if (needed > m_Bytes.capacity())
            m_Bytes.reserve(std::max(needed, m_Bytes.capacity() * 2));
        m_Bytes.resize_initialized(needed, 0);
    }
    *begin = m_Bytes.data() + block * kCacheSize;
    *end = *begin + kCacheSize;
}

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Bytes.resize_uninitialized(size);
    if (m_Bytes.owns_data())
        m_Bytes.shrink_to_fit();
    return m_Bytes.size() == size;
}
