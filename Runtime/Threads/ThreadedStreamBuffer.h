#pragma once
// ThreadedStreamBuffer: a byte stream from exactly one writer thread to one reader thread, laid
// out as a ring both sides walk in the same order of reservations. It also serves one thread as a
// growable buffer, or as a read-only view of existing bytes.
//
// Writer: ReserveForWrite, fill, WriteSubmitData (publish). Reader: ReserveForRead, read,
// ReadReleaseData (hand the space back). The reader must reserve exactly the sizes and alignments
// the writer reserved, in the same order, so both wrap at the same places. Each side spins for a
// while, then sleeps on a semaphore when the other is behind.
//
// Every reservation is rounded up to a multiple of 4 bytes. Positions and lap offsets are 32-bit
// and wrap after 4 GiB of traffic; only their differences matter.
//
// Caller limits: in threaded mode one reservation never exceeds the buffer size (it could never be
// satisfied); a block larger than GetMaxNonStreamSize() is streamed instead. A read-only or
// growable buffer has no writer to wait for: reading past the data written logs an error and
// yields null.

#include <atomic>
#include <cstdint>
#include <cstring>

class Semaphore;

class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0, // ring between two threads; owns its buffer
        kModeReadOnly = 1, // view of the caller's bytes
        kModeGrowable = 2, // one thread; owns its buffer; never wraps or waits
    };
    // Called with true just before a side blocks and with false after it wakes.
    typedef void (*WaitHook)(bool blocking);
    // Called on each reader spin; true when it did useful work.
    typedef bool (*SpinHook)();

    ThreadedStreamBuffer();
    ThreadedStreamBuffer(Mode mode, uint32_t size);
    ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    void Create(Mode mode, uint32_t size);
    void CreateReadOnly(const void* data, uint32_t size);
    void Destroy();
    // Empties a growable buffer without freeing it.
    void ResetGrowable();

    Mode GetMode() const { return m_Mode; }
    // Growable: the bytes written so far; otherwise the buffer size.
    uint32_t GetCurrentSize() const;
    uint32_t GetBufferSize() const { return m_BufferSize; }
    uint8_t* GetBuffer() const { return m_Buffer; }
    // A block up to this size is written with one reservation; a larger one is streamed.
    uint32_t GetMaxNonStreamSize() const { return m_BufferSize / 2; }

    // [SECTION] Writer
    // Null (with an error) only for a read-only buffer, which has no room to write.
    void* ReserveForWrite(uint32_t size, uint32_t alignment = 4)
    {
        uint32_t start = m_WriterPos;
        if (alignment > 4)
            start = AlignUp(start, alignment);
        uint32_t end = start + AlignUp(size, alignment > 4 ? alignment : 4);
        if (end > m_WriterEnd && !HandleWriteOverflow(start, end))
            return nullptr;
        m_WriterPos = end;
        return m_Buffer + start;
    }
    // size bytes (4-aligned) when they fit before the ring's end, so that reserving them in parts
    // would place every part at the same offset; null otherwise, with nothing reserved.
    void* ReserveContiguousForWrite(uint32_t size)
    {
        const uint32_t end = m_WriterPos + AlignUp(size, 4);
        if (m_Mode == kModeThreaded && end > m_BufferSize)
            return nullptr;
        return ReserveForWrite(size);
    }
    // size bytes (a multiple of 4) at the write position when they lie in the space known to be
    // free, which never reaches the ring's end; null otherwise, with nothing reserved.
    uint8_t* ReserveInFreeSpace(uint32_t size)
    {
        const uint32_t start = m_WriterPos;
        if (start + size > m_WriterEnd || start + size < start)
            return nullptr;
        m_WriterPos = start + size;
        return m_Buffer + start;
    }
    template <class T> void WriteValueType(const T& value, uint32_t alignment = 4)
    {
        if (void* data = ReserveForWrite(sizeof(T), alignment))
            memcpy(data, &value, sizeof(T));
    }
    // Starts taking the line `ahead` past the write position for writing when the reader has
    // handed it back (the stores then find it in place instead of waiting for it).
    void PrefetchForWrite(uint32_t ahead) const
    {
        if (m_WriterPos + ahead < m_WriterEnd)
        {
#if defined(__x86_64__) || defined(__i386__)
            // PREFETCHW (a no-op where the processor lacks it); the generic hint only reads.
            __asm__ volatile("prefetchw %0" : : "m"(m_Buffer[m_WriterPos + ahead]));
#else
            __builtin_prefetch(m_Buffer + m_WriterPos + ahead, 1);
#endif
        }
    }
    // Publishes everything reserved so far to the reader.
    void WriteSubmitData();
    // A block of any size, in chunks of at most chunkSize bytes each published on its own (0 or a
    // chunk beyond GetMaxNonStreamSize() in threaded mode: that maximum). The reader calls
    // ReadStreamingData with the same size, alignment and chunk size.
    void WriteStreamingData(const void* data, uint32_t size, uint32_t alignment = 4, uint32_t chunkSize = 0);

    // [SECTION] Reader
    // Null (with an error) when a read-only or growable buffer would be read past its data.
    void* ReserveForRead(uint32_t size, uint32_t alignment = 4)
    {
        uint32_t start = m_ReaderPos;
        if (alignment > 4)
            start = AlignUp(start, alignment);
        uint32_t end = start + AlignUp(size, alignment > 4 ? alignment : 4);
        if (end > m_ReaderEnd && !HandleReadOverflow(start, end))
            return nullptr;
        m_ReaderPos = end;
        return m_Buffer + start;
    }
    // A value-initialised T when nothing is left to read.
    template <class T> T ReadValueType(uint32_t alignment = 4)
    {
        T value{};
        if (const void* data = ReserveForRead(sizeof(T), alignment))
            memcpy(&value, data, sizeof(T));
        return value;
    }
    // The next size bytes in place when they are readable without waiting or wrapping (null
    // otherwise); nothing is read until ConsumeRead. Bytes a writer reserved in one piece that
    // did not reach the ring's end are found whole here, where reading them item by item would.
    const void* PeekForRead(uint32_t size) const
    {
        return m_ReaderPos + AlignUp(size, 4) <= m_ReaderEnd ? m_Buffer + m_ReaderPos : nullptr;
    }
    // Reads size bytes just peeked.
    void ConsumeRead(uint32_t size) { m_ReaderPos += AlignUp(size, 4); }
    // The bytes readable from the read position without waiting or wrapping, in place; a reader
    // walks them and then consumes what it read. The writer's published end is read only when the
    // end last seen has been reached.
    const uint8_t* PeekReadable(uint32_t& size)
    {
        if (m_ReaderPos >= m_ReaderEnd)
            RefreshReaderEnd();
        size = m_ReaderEnd > m_ReaderPos ? m_ReaderEnd - m_ReaderPos : 0;
        return m_Buffer + m_ReaderPos;
    }
    // Starts fetching the bytes `ahead` past the read position when they are already published (the
    // reader then finds them near, not in the writer's cache).
    void PrefetchForRead(uint32_t ahead) const
    {
        if (m_ReaderPos + ahead < m_ReaderEnd)
            __builtin_prefetch(m_Buffer + m_ReaderPos + ahead);
    }
    // Hands the space read so far back to the writer.
    void ReadReleaseData();
    // The bytes read since the last ReadReleaseData.
    uint32_t GetUnreleasedReadSize() const { return GetReadTotal() - m_ReadReleased.load(std::memory_order_relaxed); }
    // Everything published so far has been read: the next read waits for the writer.
    // Short of the published end last seen, the writer's position is not read (its line stays put).
    bool HasReadAllPublished() const
    {
        return (m_Mode != kModeThreaded || m_ReaderPos >= m_ReaderEnd) &&
               GetReadTotal() == m_WriteSubmitted.load(std::memory_order_acquire);
    }
    // A null destination consumes the chunks without copying.
    void ReadStreamingData(void* destination, uint32_t size, uint32_t alignment = 4, uint32_t chunkSize = 0);

    // [SECTION] Tuning and statistics
    // The total bytes each side has passed so far (its own side only: not synchronised).
    uint32_t GetWriteTotal() const { return m_WriterPos + m_WriterLapOffset; }
    uint32_t GetReadTotal() const { return m_ReaderPos + m_ReaderLapOffset; }
    // How often the writer has published.
    uint32_t GetSubmitCount() const { return m_SubmitCount; }
    void SetSpinCount(uint32_t count) { m_SpinCount = count; }
    void SetGrowthStep(uint32_t bytes) { m_GrowthStep = bytes; }
    void SetWaitHooks(WaitHook reader, WaitHook writer, SpinHook readerSpin);
    // Seconds each side has spent blocked.
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }
    // Each side zeroes its own count.
    void ResetReaderWaitTime() { m_ReaderWaitTime = 0.0; }
    void ResetWriterWaitTime() { m_WriterWaitTime = 0.0; }

private:
    static uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
    void SetDefaults();
    bool HandleWriteOverflow(uint32_t& start, uint32_t& end);
    bool HandleReadOverflow(uint32_t& start, uint32_t& end);
    uint32_t ComputeWriterEnd(uint32_t released) const;
    uint32_t ComputeReaderEnd(uint32_t submitted) const;
    void RefreshReaderEnd();
    void SendWriteSignal();
    void SendReadSignal();
    uint32_t StreamChunkSize(uint32_t chunkSize) const;

    Mode m_Mode;
    uint8_t* m_Buffer;
    uint32_t m_BufferSize;
    uint32_t m_GrowthStep;
    uint32_t m_SpinCount;
    Semaphore* m_ReadSignal;  // the reader freed space; the writer waits on it
    Semaphore* m_WriteSignal; // the writer published data; the reader waits on it
    std::atomic<int32_t> m_WriterWaiting;
    std::atomic<int32_t> m_ReaderWaiting;
    double m_ReaderWaitTime;
    double m_WriterWaitTime;

    // Shared, each on its own line: the only fields both sides write or read.
    alignas(64) std::atomic<uint32_t> m_ReadReleased;  // reader position + reader lap offset
    alignas(64) std::atomic<uint32_t> m_WriteSubmitted; // writer position + writer lap offset

    alignas(64) uint32_t m_ReaderPos;
    uint32_t m_ReaderEnd;
    uint32_t m_ReaderLapOffset;

    alignas(64) uint32_t m_WriterPos;
    uint32_t m_WriterEnd;
    uint32_t m_WriterLapOffset;
    uint32_t m_SubmitCount;

    alignas(64) WaitHook m_ReaderWaitHook;
    WaitHook m_WriterWaitHook;
    SpinHook m_ReaderSpinHook;
};
