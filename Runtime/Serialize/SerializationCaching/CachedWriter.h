#pragma once
// CachedWriter: the write cursor of the streamed writer. It only moves forward, one block at a
// time; a writer never fails by itself, CompleteWriting returns the cacher's answer.

#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"

#include <cstring>
#include <type_traits>

class CachedWriter
{
public:
    static constexpr size_t kNoBlock = size_t(-1);

    CachedWriter() = default;
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    void InitWrite(CacheWriterBase& cacher);

    void Write(const void* data, size_t n)
    {
        // Strictly below: a write that exactly fills the block moves on into the next one.
        if (ptrdiff_t(n) < m_BlockEnd - m_Cursor)
        {
            memcpy(m_Cursor, data, n);
            m_Cursor += n;
        }
        else
            WriteSlow(data, n);
    }

    template <class T>
    void Write(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (ptrdiff_t(sizeof(T)) < m_BlockEnd - m_Cursor)
        {
            memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            UpdateWriteCache(&value, sizeof(T));
    }

    // Slow path; n at most one block (larger writes are ignored).
    void UpdateWriteCache(const void* data, size_t n);

    // Inside the current block or into the next one; any other block is ignored.
    void SetPosition(size_t position);
    size_t GetPosition() const { return size_t(m_Cursor - m_BlockBegin) + m_Block * m_CacheSize; }
    void Align4Write();
    bool CompleteWriting();
    CacheWriterBase* GetCacher() const { return m_Cacher; }

private:
    void WriteSlow(const void* data, size_t n);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    size_t m_Block = kNoBlock;
    size_t m_CacheSize = 0;
    CacheWriterBase* m_Cacher = nullptr;
};
