#include "Runtime/WebRequest/DownloadHandler.h"

#include <algorithm>
#include <cstring>

void DownloadHandlerBuffer::ReserveLocked(size_t capacity)
{
    if (capacity > m_Buffer.capacity())
        m_Buffer.reserve(capacity);
}

void DownloadHandlerBuffer::OnReceiveContentLength(uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ExpectedLength = std::max(m_ExpectedLength, length);
    // Announced again with every chunk: only the first reservation happens here, the rest grows
    // by doubling as data arrives.
    ReserveLocked(std::min<size_t>(length, kMaxReserveAhead));
}

uint32_t DownloadHandlerBuffer::OnReceiveData(const void* bytes, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const size_t needed = m_Buffer.size() + length;
    if (needed > m_Buffer.capacity())
    {
        // Doubling, but not past an announced length the data has not outgrown.
        size_t grown = std::max(needed, m_Buffer.capacity() * 2);
        if (needed <= m_ExpectedLength)
            grown = std::min<size_t>(grown, m_ExpectedLength);
        ReserveLocked(grown);
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    m_Buffer.insert(m_Buffer.end(), p, p + length);
    m_TotalReceived += length;
    return length;
}

const uint8_t* DownloadHandlerBuffer::GetBytes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Buffer.data();
}

uint32_t DownloadHandlerBuffer::GetMemorySize() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return uint32_t(m_Buffer.capacity());
}

uint32_t DownloadHandlerBuffer::GetLength() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return uint32_t(m_Buffer.size());
}

uint32_t DownloadHandlerBuffer::GetTotalBytesReceived() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_TotalReceived;
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsComplete())
        return 1.0f;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const size_t denominator = std::max<size_t>(m_ExpectedLength, m_Buffer.capacity());
    if (denominator == 0)
        return 0.5f;
    return float(uint32_t(m_Buffer.size())) / float(uint32_t(denominator));
}
