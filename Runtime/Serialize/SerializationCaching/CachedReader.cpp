#include "Runtime/Serialize/SerializationCaching/CachedReader.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

uint8_t CachedReader::s_Empty[4] = {};

void CachedReader::ReportCorrupted()
{
    const std::string message = "The file '" + m_Cacher->GetPathName() +
                                "' is corrupted! Remove it and launch korvo again!\n[Position out of bounds!]";
    ErrorString(message);
    m_OutOfBoundsRead = true;
    StopFastPath();
}

void CachedReader::LockBlock(size_t block)
{
    m_Block = block;
    if (!m_Cacher->LockCacheBlock(block, &m_BlockBegin, &m_BlockEnd) || m_BlockBegin == nullptr ||
        m_BlockEnd < m_BlockBegin)
    {
        // A block whose bytes could not be read is never handed out as data.
        m_BlockBegin = m_BlockEnd = s_Empty;
        if (!m_OutOfBoundsRead)
            ReportCorrupted();
    }
    if (m_OutOfBoundsRead)
        StopFastPath();
}

void CachedReader::InitRead(CacheReaderBase& cacher, size_t position, size_t size)
{
    if (m_Cacher != nullptr && m_Block != kNoBlock)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    m_MinimumPosition = position;
    m_MaximumPosition = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    const size_t block = position / m_CacheSize;
    LockBlock(block);
    const size_t blockStart = block * m_CacheSize;
    if (m_MaximumPosition - blockStart < size_t(m_BlockEnd - m_BlockBegin))
        m_BlockEnd = m_BlockBegin + (m_MaximumPosition - blockStart);
    m_Cursor = m_BlockBegin;
    SetPosition(position);
}

bool CachedReader::OutOfBoundsError(size_t position, size_t size)
{
    if (m_OutOfBoundsRead)
        return true;
    const size_t end = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    // Each failing check logs; one bad access logs one to three lines, then the reader is silent.
    bool failed = false;
    if (m_Cacher->GetFileLength() < end)
    {
        ReportCorrupted();
        failed = true;
    }
    if (m_MaximumPosition < end)
    {
        ReportCorrupted();
        failed = true;
    }
    if (position < m_MinimumPosition)
    {
        ReportCorrupted();
        failed = true;
    }
    return failed;
}

void CachedReader::SetPosition(size_t position)
{
    if (OutOfBoundsError(position, 0))
        return;
    const size_t block = position / m_CacheSize;
    if (block != m_Block)
    {
        if (m_Block != kNoBlock)
            m_Cacher->UnlockCacheBlock(m_Block);
        LockBlock(block);
    }
    m_Cursor = m_BlockBegin + (position - block * m_CacheSize);
}

void CachedReader::Skip(size_t n)
{
    if (ptrdiff_t(n) <= m_BlockEnd - m_Cursor)
        m_Cursor += n;
    else
        SetPosition(GetPosition() + n);
}

void CachedReader::UpdateReadCache(void* data, size_t n)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    const size_t position = GetPosition();
    if (OutOfBoundsError(position, n))
    {
        memset(out, 0, n);
        return;
    }
    SetPosition(position);
    const ptrdiff_t available = std::max<ptrdiff_t>(0, m_BlockEnd - m_Cursor);
    const size_t first = std::min(n, size_t(available));
    if (first > 0)
        memcpy(out, m_Cursor, first);
    if (first == n)
    {
        m_Cursor += n;
        return;
    }
    SetPosition(position + n);
    const size_t rest = n - first;
    if (m_OutOfBoundsRead || m_BlockEnd - m_BlockBegin < ptrdiff_t(rest) ||
        m_Cursor - m_BlockBegin != ptrdiff_t(rest))
    {
        // The cacher gave a short block in the middle of the stream.
        if (!m_OutOfBoundsRead)
            ReportCorrupted();
        memset(out, 0, n);
        return;
    }
    memcpy(out + first, m_BlockBegin, rest);
}

void CachedReader::ReadSlow(void* data, size_t n)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t position = GetPosition();
    if (OutOfBoundsError(position, n))
    {
        memset(out, 0, n);
        return;
    }
    size_t remaining = n;
    const size_t inBlock = position % m_CacheSize;
    if (inBlock != 0)
    {
        const size_t first = std::min(remaining, m_CacheSize - inBlock);
        UpdateReadCache(out, first);
        out += first;
        position += first;
        remaining -= first;
    }
    const size_t wholeBlocks = (std::min(m_Cacher->GetFileLength(), position + remaining) - position) / m_CacheSize;
    if (wholeBlocks > 0 && !m_OutOfBoundsRead)
    {
        const size_t bytes = wholeBlocks * m_CacheSize;
        if (!m_Cacher->DirectRead(out, position, bytes))
        {
            memset(out, 0, bytes);
            ReportCorrupted();
        }
        m_Cursor += bytes;
        out += bytes;
        position += bytes;
        remaining -= bytes;
    }
    while (remaining > 0)
    {
        const size_t piece = std::min(remaining, m_CacheSize);
        UpdateReadCache(out, piece);
        out += piece;
        remaining -= piece;
    }
}

void CachedReader::ReadAt(void* data, size_t n, size_t position)
{
    if (m_OutOfBoundsRead)
    {
        memset(data, 0, n);
        return;
    }
    SetPosition(position);
    UpdateReadCache(data, n);
}

size_t CachedReader::End()
{
    const size_t position = GetPosition();
    OutOfBoundsError(position, 0);
    if (m_Block != kNoBlock)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = kNoBlock;
    m_BlockBegin = m_BlockEnd = m_Cursor = s_Empty;
    return position;
}

size_t CachedReader::GetRemainingBytes() const
{
    if (m_OutOfBoundsRead || m_Cacher == nullptr)
        return 0;
    const size_t end = std::min(m_MaximumPosition, m_Cacher->GetFileLength());
    const size_t position = GetPosition();
    return position < end ? end - position : 0;
}

bool CachedReader::CheckElementCount(int64_t count, size_t minimumElementSize)
{
    if (count >= 0)
    {
        const uint64_t needed = uint64_t(count) * std::max<size_t>(minimumElementSize, 1);
        if ((minimumElementSize <= 1 || needed / minimumElementSize == uint64_t(count)) && needed <= GetRemainingBytes())
            return true;
    }
    if (!m_OutOfBoundsRead)
        ReportCorrupted();
    return false;
}
