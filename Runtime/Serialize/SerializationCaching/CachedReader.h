#pragma once
// CachedReader: the read cursor of the streamed and safe transferers.
//
// The cursor holds exactly one locked block of its cacher. Reads that stay inside that block are an
// inline bounds test and a copy; everything else takes the slow path, which runs the range check,
// walks the blocks and reads whole blocks straight into the destination.
//
// Failure contract: an access outside [minimum, maximum) or past the file's end, a block or direct
// read that the cacher could not satisfy, and an element count that cannot fit in the remaining
// bytes all log the corrupted-file message once, set the out-of-bounds flag and yield zero bytes.
// From then on the reader is silent: every read returns zeros, inside the locked block too, and
// positioning calls do nothing. IsOutOfBounds() tells the caller the read failed.

#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"

#include <cstring>
#include <type_traits>

struct ResourceImageGroup;

class CachedReader
{
public:
    static constexpr size_t kNoBlock = size_t(-1);

    CachedReader() = default;
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Readable range [position, position + size).
    void InitRead(CacheReaderBase& cacher, size_t position, size_t size);
    void InitResourceImages(ResourceImageGroup& group) { m_ResourceImageGroup = &group; }
    ResourceImageGroup* GetResourceImageGroup() const { return m_ResourceImageGroup; }

    void SetPosition(size_t position);
    size_t GetPosition() const { return size_t(m_Cursor - m_BlockBegin) + m_Block * m_CacheSize; }
    void Skip(size_t n);
    void Align4Read() { m_Cursor = m_BlockBegin + ((size_t(m_Cursor - m_BlockBegin) + 3) & ~size_t(3)); }

    // The next n bytes.
    void Read(void* data, size_t n)
    {
        if (ptrdiff_t(n) <= m_BlockEnd - m_Cursor)
        {
            memcpy(data, m_Cursor, n);
            m_Cursor += n;
        }
        else
            ReadSlow(data, n);
    }

    // One basic value at the cursor.
    template <class T>
        requires std::is_arithmetic_v<T>
    void Read(T& value)
    {
        if (ptrdiff_t(sizeof(T)) <= m_BlockEnd - m_Cursor)
        {
            memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            UpdateReadCache(&value, sizeof(T));
    }

    // One basic value at an absolute position; the cursor ends right after it.
    template <class T>
        requires std::is_arithmetic_v<T>
    void Read(T& value, size_t position)
    {
        const size_t blockStart = m_Block * m_CacheSize;
        if (position >= blockStart && ptrdiff_t(position - blockStart + sizeof(T)) <= m_BlockEnd - m_BlockBegin)
        {
            m_Cursor = m_BlockBegin + (position - blockStart);
            memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            ReadAt(&value, sizeof(T), position);
    }

    // The slow path of all reads; n is at most one block.
    void UpdateReadCache(void* data, size_t n);

    // Finishes: returns the final absolute position and unlocks the block.
    size_t End();

    // The range check; logs and sets the out-of-bounds flag when [position, position + size) leaves
    // the readable range. Returns true when the flag is set.
    bool OutOfBoundsError(size_t position, size_t size);
    bool IsOutOfBounds() const { return m_OutOfBoundsRead; }

    // An element count read from the stream must be non-negative and its elements, of at least
    // minimumElementSize bytes each, must fit in the bytes left before the end of the readable range.
    // A refused count is logged like an out-of-bounds read; returns false then.
    bool CheckElementCount(int64_t count, size_t minimumElementSize);
    // Bytes left between the cursor and the end of the readable range (0 once out of bounds).
    size_t GetRemainingBytes() const;

    size_t GetMinimumPosition() const { return m_MinimumPosition; }
    size_t GetMaximumPosition() const { return m_MaximumPosition; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }

private:
    void ReadSlow(void* data, size_t n);
    void ReadAt(void* data, size_t n, size_t position);
    void LockBlock(size_t block);
    void ReportCorrupted();
    // An empty window: every read and skip takes the slow path, which refuses it once out of bounds.
    void StopFastPath() { m_BlockEnd = m_BlockBegin; }

    uint8_t* m_Cursor = s_Empty;
    uint8_t* m_BlockBegin = s_Empty;
    uint8_t* m_BlockEnd = s_Empty;
    CacheReaderBase* m_Cacher = nullptr;
    size_t m_Block = kNoBlock;
    size_t m_CacheSize = 0;
    size_t m_MinimumPosition = 0;
    size_t m_MaximumPosition = 0;
    bool m_OutOfBoundsRead = false;
    ResourceImageGroup* m_ResourceImageGroup = nullptr;

    static uint8_t s_Empty[4];
};
