#include "Runtime/WebRequest/DownloadHandler.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

DownloadHandlerBuffer::~DownloadHandlerBuffer()
{
    std::free(m_Data);
}

bool DownloadHandlerBuffer::ReserveLocked(size_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    void* grown = std::realloc(m_Data, capacity);
    if (grown == nullptr)
        return false;
    m_Data = static_cast<uint8_t*>(grown);
    m_Capacity = capacity;
    return true;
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
    const size_t needed = m_Length + length;
    if (needed > m_Capacity)
    {
        // Doubling, but not past an announced length the data has not outgrown.
        size_t grown = std::max(needed, m_Capacity * 2);
        if (needed <= m_ExpectedLength)
            grown = std::min<size_t>(grown, m_ExpectedLength);
        if (!ReserveLocked(grown) && !ReserveLocked(needed))
        {
            ErrorString("Out of memory while receiving a download; the rest of the body is dropped.");
            return 0;
        }
    }
    if (length != 0)
        std::memcpy(m_Data + m_Length, bytes, length);
    m_Length = needed;
    m_TotalReceived += length;
    return length;
}

const uint8_t* DownloadHandlerBuffer::GetBytes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Data;
}

uint32_t DownloadHandlerBuffer::GetMemorySize() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return uint32_t(m_Capacity);
}

uint32_t DownloadHandlerBuffer::GetLength() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return uint32_t(m_Length);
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
    const size_t denominator = std::max<size_t>(m_ExpectedLength, m_Capacity);
    if (denominator == 0)
        return 0.5f;
    return float(uint32_t(m_Length)) / float(uint32_t(denominator));
}
