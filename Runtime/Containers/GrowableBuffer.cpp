#include "Runtime/Containers/GrowableBuffer.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
const size_t kBufferAlignment = 64;
}

GrowableBuffer::GrowableBuffer(const GrowableBuffer& other) : m_GrowSize(other.m_GrowSize)
{
    *this = other;
}

GrowableBuffer& GrowableBuffer::operator=(const GrowableBuffer& other)
{
    if (this == &other)
        return *this;
    Free();
    if (other.m_Capacity)
    {
        m_Data = (uint8_t*)malloc_internal(other.m_Capacity, kBufferAlignment, kMemUtility, 0, __FILE__, __LINE__);
        if (m_Data)
        {
            memcpy(m_Data, other.m_Data, other.m_Size);
            m_Capacity = other.m_Capacity;
            m_Size = other.m_Size;
        }
    }
    m_GrowSize = other.m_GrowSize;
    return *this;
}

GrowableBuffer::~GrowableBuffer()
{
    Free();
}

void GrowableBuffer::Free()
{
    free_alloc_internal(m_Data, kMemUtility);
    m_Data = nullptr;
    m_Capacity = m_Size = 0;
}

bool GrowableBuffer::Reserve(size_t bytes)
{
    const size_t needed = m_Size + bytes;
    if (needed <= m_Capacity)
        return true;
    size_t capacity = m_GrowSize ? m_Capacity + m_GrowSize : m_Capacity * 2;
    if (capacity < needed)
        capacity = needed;
    uint8_t* data = (uint8_t*)realloc_internal(m_Data, capacity, kBufferAlignment, kMemUtility, 0, __FILE__, __LINE__);
    if (!data)
        return false;
    m_Data = data;
    m_Capacity = capacity;
    return true;
}

void* GrowableBuffer::Append(const void* data, size_t bytes)
{
    if (!Reserve(bytes))
        return nullptr;
    uint8_t* at = m_Data + m_Size;
    if (bytes)
        memcpy(at, data, bytes);
    m_Size += bytes;
    return at;
}
