#include "Runtime/Serialize/SerializationCaching/CachedWriter.h"

#include <algorithm>

void CachedWriter::InitWrite(CacheWriterBase& cacher)
{
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    m_Block = 0;
    cacher.LockCacheBlock(0, &m_BlockBegin, &m_BlockEnd);
    m_Cursor = m_BlockBegin;
}

void CachedWriter::WriteSlow(const void* data, size_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(data);
    while (n > 0)
    {
        const size_t piece = std::min(n, m_CacheSize);
        UpdateWriteCache(in, piece);
        in += piece;
        n -= piece;
    }
}

void CachedWriter::UpdateWriteCache(const void* data, size_t n)
{
    if (n > m_CacheSize)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    const size_t position = GetPosition();
    const size_t first = std::min(n, size_t(m_BlockEnd - m_Cursor));
    memcpy(m_Cursor, in, first);
    SetPosition(position + n);
    if (n > first)
        memcpy(m_BlockBegin, in + first, n - first);
}

void CachedWriter::SetPosition(size_t position)
{
    const size_t block = position / m_CacheSize;
    if (block == m_Block + 1)
    {
        m_Cacher->UnlockCacheBlock(m_Block);
        m_Block = block;
        m_Cacher->LockCacheBlock(block, &m_BlockBegin, &m_BlockEnd);
    }
    else if (block != m_Block)
        return;
    m_Cursor = m_BlockBegin + (position - block * m_CacheSize);
}

void CachedWriter::Align4Write()
{
    static const uint8_t zeros[4] = {};
    const size_t pad = (4 - (size_t(m_Cursor - m_BlockBegin) & 3)) & 3;
    if (pad > 0)
        Write(zeros, pad);
}

bool CachedWriter::CompleteWriting()
{
    const size_t position = GetPosition();
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = kNoBlock;
    return m_Cacher->CompleteWriting(position);
}
