#include "Runtime/GI/Enlighten/KorvoGeoStream.h"

#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>

namespace
{
// size × count in 64 bits; false when it does not fit.
bool RequestBytes(size_t size, size_t count, uint64_t& n)
{
    if (size != 0 && count > UINT64_MAX / size)
        return false;
    n = static_cast<uint64_t>(size) * count;
    return true;
}
}

bool KorvoGeoStream::SetPosition(int64_t position)
{
    m_Position = static_cast<uint64_t>(position);
    return true;
}

size_t KorvoGeoStream::Read(void* data, size_t size, size_t count)
{
    uint64_t n = 0;
    if (!RequestBytes(size, count, n))
    {
        m_Ok = false;
        return 0;
    }
    if (n == 0)
        return 0;
    const bool inWindow = m_Position >= m_CacheOrigin && n <= m_CacheLength &&
                          m_Position - m_CacheOrigin <= m_CacheLength - n;
    if (!inWindow && (m_Position % kCacheSize) + n <= kCacheSize)
    {
        const uint64_t origin = m_Position - m_Position % kCacheSize;
        uint64_t got = 0;
        if (!m_File.Read(origin, kCacheSize, m_Cache, &got) || got > kCacheSize)
        {
            m_CacheOrigin = m_CacheLength = 0;
            m_Ok = false;
            return 0;
        }
        m_CacheOrigin = origin;
        m_CacheLength = got;
    }
    if (m_Position >= m_CacheOrigin && n <= m_CacheLength && m_Position - m_CacheOrigin <= m_CacheLength - n)
    {
        memcpy(data, m_Cache + (m_Position - m_CacheOrigin), static_cast<size_t>(n));
        m_Position += n;
        return count;
    }
    uint64_t got = 0;
    if (!m_File.Read(m_Position, n, data, &got) || got != n)
    {
        m_Ok = false;
        return got < n ? static_cast<size_t>(got / size) : 0;
    }
    m_Position += n;
    return count;
}

bool KorvoGeoStream::Flush()
{
    if (m_CacheLength == 0)
        return true;
    uint64_t written = 0;
    if (!m_File.Write(m_CacheOrigin, m_CacheLength, m_Cache, &written) || written != m_CacheLength)
    {
        m_Ok = false;
        return false;
    }
    m_CacheLength = 0;
    return true;
}

size_t KorvoGeoStream::Write(const void* data, size_t size, size_t count)
{
    uint64_t n = 0;
    if (!RequestBytes(size, count, n))
    {
        m_Ok = false;
        return 0;
    }
    const uint64_t windowEnd = m_CacheOrigin + m_CacheLength;
    if (m_Position < m_CacheOrigin || m_Position > windowEnd || m_Position + n > m_CacheOrigin + kCacheSize)
    {
        if (!Flush())
            return 0;
        m_CacheOrigin = m_Position;
    }
    if (m_Position + n <= m_CacheOrigin + kCacheSize && m_Position <= m_CacheOrigin + m_CacheLength)
    {
        memcpy(m_Cache + (m_Position - m_CacheOrigin), data, static_cast<size_t>(n));
        m_Position += n;
        if (m_Position - m_CacheOrigin > m_CacheLength)
            m_CacheLength = m_Position - m_CacheOrigin;
        return count;
    }
    uint64_t written = 0;
    if (!m_File.Write(m_Position, n, data, &written) || written != n)
    {
        m_Ok = false;
        return 0;
    }
    m_Position += n;
    return count;
}
