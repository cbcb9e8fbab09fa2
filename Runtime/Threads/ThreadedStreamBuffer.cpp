#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/AtomicList.h"
#include "Runtime/Threads/Semaphore.h"

#include <algorithm>
#include <ctime>

namespace
{
    const uint32_t kDefaultGrowthStep = 8192;
    const uint32_t kDefaultSpinCount = 10000;
    const uint32_t kStreamMarker = 1234;

    uint64_t MonotonicNanoseconds()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (uint64_t)now.tv_sec * 1000000000ull + (uint64_t)now.tv_nsec;
    }

    // Waits on semaphore, adding the seconds spent to total (in single precision, as measured).
    void TimedWait(Semaphore& semaphore, double& total)
    {
        const uint64_t start = MonotonicNanoseconds();
        semaphore.WaitForSignal();
        total += (float)((double)(MonotonicNanoseconds() - start) * 1e-9);
    }
}

ThreadedStreamBuffer::ThreadedStreamBuffer()
{
    SetDefaults();
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, uint32_t size)
{
    SetDefaults();
    Create(mode, size);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

void ThreadedStreamBuffer::SetDefaults()
{
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowthStep = kDefaultGrowthStep;
    m_SpinCount = kDefaultSpinCount;
    m_ReadSignal = nullptr;
    m_WriteSignal = nullptr;
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderWaitTime = 0.0;
    m_WriterWaitTime = 0.0;
    m_ReadReleased.store(0);
    m_WriteSubmitted.store(0);
    m_ReaderPos = m_ReaderEnd = m_ReaderLapOffset = 0;
    m_WriterPos = m_WriterEnd = m_WriterLapOffset = 0;
    m_SubmitCount = 0;
    m_ReaderWaitHook = nullptr;
    m_WriterWaitHook = nullptr;
    m_ReaderSpinHook = nullptr;
}

void ThreadedStreamBuffer::Create(Mode mode, uint32_t size)
{
    m_Mode = mode;
    if (size != 0)
        m_Buffer = static_cast<uint8_t*>(KORVO_MALLOC_ALIGNED(kMemUtility, size, 64));
    m_BufferSize = size;
    m_ReadReleased.store(0);
    m_WriteSubmitted.store(0);
    m_ReaderPos = m_ReaderEnd = m_ReaderLapOffset = 0;
    m_WriterPos = 0;
    m_WriterLapOffset = 0;
    m_WriterEnd = size;
    if (mode == kModeThreaded)
    {
        m_ReadSignal = KORVO_NEW(Semaphore, kMemThread)();
        m_WriteSignal = KORVO_NEW(Semaphore, kMemThread)();
    }
}

void ThreadedStreamBuffer::CreateReadOnly(const void* data, uint32_t size)
{
    m_Mode = kModeReadOnly;
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
    m_BufferSize = size;
    m_ReadReleased.store(0);
    m_WriteSubmitted.store(size);
    m_ReaderPos = m_ReaderLapOffset = 0;
    m_ReaderEnd = size;
    m_WriterPos = m_WriterEnd = m_WriterLapOffset = 0;
}

void ThreadedStreamBuffer::Destroy()
{
    // The semaphores go even without a buffer: a threaded buffer of size 0 still made them.
    if (m_ReadSignal)
        KORVO_DELETE(m_ReadSignal, kMemThread);
    if (m_WriteSignal)
        KORVO_DELETE(m_WriteSignal, kMemThread);
    if (m_Buffer && m_Mode != kModeReadOnly)
        KORVO_FREE(kMemUtility, m_Buffer);
    SetDefaults();
}

void ThreadedStreamBuffer::ResetGrowable()
{
    m_ReadReleased.store(0);
    m_WriteSubmitted.store(0);
    m_ReaderPos = m_ReaderEnd = m_ReaderLapOffset = 0;
    m_WriterPos = m_WriterLapOffset = 0;
    m_WriterEnd = m_BufferSize;
}

uint32_t ThreadedStreamBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? m_WriterPos : m_BufferSize;
}

void ThreadedStreamBuffer::SetWaitHooks(WaitHook reader, WaitHook writer, SpinHook readerSpin)
{
    m_ReaderWaitHook = reader;
    m_WriterWaitHook = writer;
    m_ReaderSpinHook = readerSpin;
}

// [SECTION] Publishing and signals
void ThreadedStreamBuffer::WriteSubmitData()
{
    // Sequentially consistent: the full barriers on both sides of the published position.
    m_WriteSubmitted.store(m_WriterPos + m_WriterLapOffset);
    ++m_SubmitCount;
    SendWriteSignal();
}

void ThreadedStreamBuffer::ReadReleaseData()
{
    m_ReadReleased.store(m_ReaderPos + m_ReaderLapOffset);
    SendReadSignal();
}

// A side that is not waiting is seen with a plain load; only a waiting one costs the exchange.
void ThreadedStreamBuffer::SendWriteSignal()
{
    int32_t expected = 1;
    if (m_ReaderWaiting.load() == 1 && m_ReaderWaiting.compare_exchange_strong(expected, 0))
        m_WriteSignal->Signal();
}

void ThreadedStreamBuffer::SendReadSignal()
{
    int32_t expected = 1;
    if (m_WriterWaiting.load() == 1 && m_WriterWaiting.compare_exchange_strong(expected, 0))
        m_ReadSignal->Signal();
}

// [SECTION] Overflow
uint32_t ThreadedStreamBuffer::ComputeWriterEnd(uint32_t released) const
{
    // Modular difference: how far the reader's released total lies beyond this lap's start.
    const int64_t end = (int64_t)m_BufferSize + (int32_t)(released - m_WriterLapOffset);
    return (uint32_t)std::clamp<int64_t>(end, 0, m_BufferSize);
}

uint32_t ThreadedStreamBuffer::ComputeReaderEnd(uint32_t submitted) const
{
    const int64_t end = (int32_t)(submitted - m_ReaderLapOffset);
    return (uint32_t)std::clamp<int64_t>(end, 0, m_BufferSize);
}

void ThreadedStreamBuffer::RefreshReaderEnd()
{
    if (m_Mode == kModeThreaded)
        m_ReaderEnd = ComputeReaderEnd(m_WriteSubmitted.load());
    else if (m_Mode == kModeGrowable)
        m_ReaderEnd = std::min(m_WriteSubmitted.load(), m_BufferSize);
}

bool ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        const uint32_t grow = std::max(end - start, m_GrowthStep);
        m_BufferSize += grow;
        m_Buffer = static_cast<uint8_t*>(KORVO_REALLOC_ALIGNED(kMemUtility, m_Buffer, m_BufferSize, 64));
        m_WriterEnd = m_BufferSize;
        // One step may not cover a reservation that starts beyond the old end (alignment).
        if (end > m_WriterEnd)
            return HandleWriteOverflow(start, end);
        return m_Buffer != nullptr;
    }
    if (m_Mode != kModeThreaded)
    {
        ErrorString("ThreadedStreamBuffer: a read-only buffer cannot be written");
        return false;
    }
    AssertMsg(end - start <= m_BufferSize, "ThreadedStreamBuffer: a reservation larger than the ring never fits");

    if (end > m_BufferSize)
    {
        // Wrap: the bytes skipped at the ring's end are never read.
        end -= start;
        start = 0;
        m_WriterPos = 0;
        m_WriterLapOffset += m_BufferSize;
    }
    uint32_t released = m_ReadReleased.load();
    m_WriterEnd = ComputeWriterEnd(released);
    while (end > m_WriterEnd)
    {
        for (uint32_t spin = 0; spin < m_SpinCount && end > m_WriterEnd; ++spin)
        {
            AtomicList::Relax();
            released = m_ReadReleased.load();
            m_WriterEnd = ComputeWriterEnd(released);
        }
        if (end <= m_WriterEnd)
            break;

        m_WriterWaiting.fetch_add(1);
        if (m_ReadReleased.load() != released)
            SendReadSignal(); // clears our own flag and signals us: the wait below passes at once
        SendWriteSignal();    // a reader blocking at the same moment wakes
        if (m_WriterWaitHook)
            m_WriterWaitHook(true);
        TimedWait(*m_ReadSignal, m_WriterWaitTime);
        if (m_WriterWaitHook)
            m_WriterWaitHook(false);
        released = m_ReadReleased.load();
        m_WriterEnd = ComputeWriterEnd(released);
    }
    return true;
}

bool ThreadedStreamBuffer::HandleReadOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        // No writer to wait for: refuse instead of reading past the data.
        const uint32_t submitted = m_WriteSubmitted.load();
        m_ReaderEnd = std::min(submitted, m_BufferSize);
        if (end <= m_ReaderEnd)
            return true;
        ErrorString("ThreadedStreamBuffer: read past the end of the data");
        return false;
    }

    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        m_ReaderPos = 0;
        m_ReaderLapOffset += m_BufferSize;
    }
    uint32_t submitted = m_WriteSubmitted.load();
    m_ReaderEnd = ComputeReaderEnd(submitted);
    uint32_t spins = 0;
    while (end > m_ReaderEnd)
    {
        if (m_ReaderSpinHook)
        {
            if (m_ReaderSpinHook())
            {
                spins = 0;
                submitted = m_WriteSubmitted.load();
                m_ReaderEnd = ComputeReaderEnd(submitted);
                continue;
            }
            AtomicList::Relax();
        }
        if (spins < m_SpinCount)
        {
            ++spins;
            if (!m_ReaderSpinHook)
                AtomicList::Relax(); // a pause between looks at the line the writer stores to
            submitted = m_WriteSubmitted.load();
            m_ReaderEnd = ComputeReaderEnd(submitted);
            continue;
        }

        m_ReaderWaiting.fetch_add(1);
        if (m_WriteSubmitted.load() != submitted)
            SendWriteSignal();
        SendReadSignal();
        if (m_ReaderWaitHook)
            m_ReaderWaitHook(true);
        TimedWait(*m_WriteSignal, m_ReaderWaitTime);
        if (m_ReaderWaitHook)
            m_ReaderWaitHook(false);
        submitted = m_WriteSubmitted.load();
        m_ReaderEnd = ComputeReaderEnd(submitted);
    }
    return true;
}

// [SECTION] Streaming
uint32_t ThreadedStreamBuffer::StreamChunkSize(uint32_t chunkSize) const
{
    // A chunk must fit the ring together with its marker, or the writer would wait forever.
    uint32_t limit = m_Mode == kModeThreaded ? GetMaxNonStreamSize() : 0;
    if (limit == 0)
        return chunkSize == 0 ? kDefaultGrowthStep : chunkSize;
    return (chunkSize == 0 || chunkSize > limit) ? limit : chunkSize;
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    chunkSize = StreamChunkSize(chunkSize);
    WriteValueType<uint32_t>(size);
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t chunk = std::min(size - done, chunkSize);
        void* target = ReserveForWrite(chunk, alignment);
        if (!target)
            return;
        memcpy(target, source + done, chunk);
        WriteValueType<uint32_t>(kStreamMarker);
        WriteSubmitData();
        done += chunk;
    }
    WriteSubmitData();
}

void ThreadedStreamBuffer::ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    chunkSize = StreamChunkSize(chunkSize);
    // The size word is not read back: the reader already knows the size.
    if (!ReserveForRead(sizeof(uint32_t)) || size == 0)
        return;
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t chunk = std::min(size - done, chunkSize);
        const void* source = ReserveForRead(chunk, alignment);
        if (!source)
            return;
        if (target)
            memcpy(target + done, source, chunk);
        ReserveForRead(sizeof(uint32_t)); // the marker, not compared
        ReadReleaseData();
        done += chunk;
    }
}
