#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

#include "Runtime/VirtualFileSystem/VfsMemory.h"

#include <algorithm>
#include <cstring>

// [SECTION] SingleBlockMemoryFileData

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelIdentifier label, void* data, uint64_t length,
                                                     bool takeOwnership)
    : MemoryFileData(label)
{
    if (data && length)
    {
        m_Data = static_cast<uint8_t*>(data);
        m_Size = length;
        m_Capacity = length;
        m_Owned = takeOwnership;
    }
    else if (length)
    {
        m_Data = static_cast<uint8_t*>(VfsMalloc(m_Label, static_cast<size_t>(length)));
        m_Capacity = m_Data ? length : 0;
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned)
        VfsFree(m_Label, m_Data);
}

bool SingleBlockMemoryFileData::Reallocate(uint64_t capacity)
{
    uint8_t* data;
    if (m_Owned)
        data = static_cast<uint8_t*>(VfsRealloc(m_Label, m_Data, static_cast<size_t>(capacity)));
    else
    {
        // A borrowed buffer is copied into one of our own.
        data = static_cast<uint8_t*>(VfsMalloc(m_Label, static_cast<size_t>(capacity)));
        if (data && m_Data)
            std::memcpy(data, m_Data, static_cast<size_t>(std::min(m_Size, capacity)));
    }
    if (!data)
        return false;
    m_Data = data;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

bool SingleBlockMemoryFileData::Lock(void** out)
{
    m_Mutex.Lock();
    *out = m_Size ? m_Data : nullptr;
    return true;
}

void SingleBlockMemoryFileData::Unlock(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t offset, uint64_t size, void* dst)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Size)
        return 0;
    const uint64_t n = std::min(size, m_Size - offset);
    std::memcpy(dst, m_Data + offset, static_cast<size_t>(n));
    return n;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t offset, uint64_t size, const void* src)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Owned)
    {
        if (offset >= m_Capacity)
            return 0;
        size = std::min(size, m_Capacity - offset);
    }
    const uint64_t end = offset + size;
    if (end > m_Capacity && !Reallocate(std::max(m_Capacity * 2, end)))
        return 0;
    // Bytes skipped by a write beyond the end read as zeros, not as old heap contents.
    if (offset > m_Size)
        std::memset(m_Data + m_Size, 0, static_cast<size_t>(offset - m_Size));
    if (size)
        std::memcpy(m_Data + offset, src, static_cast<size_t>(size));
    m_Size = std::max(m_Size, end);
    return size;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    if (length > m_Capacity && !Reallocate(length))
        return;
    if (length > m_Size)
        std::memset(m_Data + m_Size, 0, static_cast<size_t>(length - m_Size));
    m_Size = length;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

// [SECTION] MultiBlocksMemoryFileData

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelIdentifier label, uint32_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize ? blockSize : uint32_t(kDefaultBlockSize)), m_Blocks(label)
{
    m_Blocks.reserve(kReservedBlockSlots);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    AdjustBlocksCount(0);
}

void MultiBlocksMemoryFileData::AdjustBlocksCount(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
        VfsFree(m_Label, m_Blocks[i]);
    m_Blocks.resize_initialized(count, nullptr);
}

bool MultiBlocksMemoryFileData::Lock(void** out)
{
    m_Mutex.Lock();
    if (m_Size == 0)
    {
        *out = nullptr;
        return true;
    }
    if (m_Size <= m_BlockSize)
    {
        // A store sized by SetLength alone has no block yet.
        if (!m_Blocks[0])
        {
            m_Blocks[0] = static_cast<uint8_t*>(VfsMalloc(m_Label, m_BlockSize));
            if (m_Blocks[0])
                std::memset(m_Blocks[0], 0, m_BlockSize);
        }
        *out = m_Blocks[0];
        return true;
    }
    uint8_t* copy = static_cast<uint8_t*>(VfsMalloc(m_Label, static_cast<size_t>(m_Size)));
    if (copy)
    {
        for (uint64_t pos = 0, block = 0; pos < m_Size; pos += m_BlockSize, ++block)
        {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(m_BlockSize, m_Size - pos));
            if (block < m_Blocks.size() && m_Blocks[block])
                std::memcpy(copy + pos, m_Blocks[block], n);
            else
                std::memset(copy + pos, 0, n);
        }
    }
    *out = copy;
    return true;
}

void MultiBlocksMemoryFileData::Unlock(void* p)
{
    if (p && (m_Blocks.empty() || p != m_Blocks[0]))
        VfsFree(m_Label, p);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t offset, uint64_t size, void* dst)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Size)
        return 0;
    const uint64_t total = std::min(size, m_Size - offset);
    uint8_t* out = static_cast<uint8_t*>(dst);
    uint64_t done = 0;
    while (done < total)
    {
        const uint64_t pos = offset + done;
        const uint64_t block = pos / m_BlockSize;
        if (block >= m_Blocks.size())
            break;
        const uint64_t inBlock = pos % m_BlockSize;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(m_BlockSize - inBlock, total - done));
        if (m_Blocks[block])
            std::memcpy(out + done, m_Blocks[block] + inBlock, n);
        else
            std::memset(out + done, 0, n);
        done += n;
    }
    return done;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t offset, uint64_t size, const void* src)
{
    Mutex::AutoLock lock(m_Mutex);
    // Only ever grow the slots here: a write inside the file must not drop the blocks after it.
    const size_t slots = static_cast<size_t>((offset + size) / m_BlockSize + 1);
    if (slots > m_Blocks.size())
        AdjustBlocksCount(slots);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t pos = offset + done;
        const uint64_t block = pos / m_BlockSize;
        const uint64_t inBlock = pos % m_BlockSize;
        if (!m_Blocks[block])
        {
            m_Blocks[block] = static_cast<uint8_t*>(VfsMalloc(m_Label, m_BlockSize));
            if (!m_Blocks[block])
                break;
            std::memset(m_Blocks[block], 0, m_BlockSize);
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(m_BlockSize - inBlock, size - done));
        std::memcpy(m_Blocks[block] + inBlock, in + done, n);
        done += n;
    }
    m_Size = std::max(m_Size, offset + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t slots = static_cast<size_t>((length + m_BlockSize - 1) / m_BlockSize);
    AdjustBlocksCount(slots);
    // The tail of a cut block reads as zeros if the file grows again.
    const uint64_t inBlock = length % m_BlockSize;
    if (length < m_Size && inBlock && m_Blocks[slots - 1])
        std::memset(m_Blocks[slots - 1] + inBlock, 0, static_cast<size_t>(m_BlockSize - inBlock));
    m_Size = length;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

size_t MultiBlocksMemoryFileData::BlockSlotCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Blocks.size();
}

size_t MultiBlocksMemoryFileData::AllocatedBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return static_cast<size_t>(std::count_if(m_Blocks.begin(), m_Blocks.end(), [](uint8_t* b) { return b != nullptr; }));
}

// [SECTION] RingBufferMemoryFileData

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelIdentifier label, uint32_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize ? blockSize : 65536), m_LiveBlocks(label), m_FreeBlocks(label)
{
    m_LiveBlocks.reserve(kReservedBlocks);
    m_FreeBlocks.reserve(kReservedBlocks);
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    m_Closing = true;
    m_NonBlocking = true;
    m_Semaphore.Signal();
    for (uint8_t* block : m_LiveBlocks)
        VfsFree(m_Label, block);
    for (uint8_t* block : m_FreeBlocks)
        VfsFree(m_Label, block);
}

void* RingBufferMemoryFileData::GetWritePtr(uint64_t offset, uint64_t& length)
{
    m_Mutex.Lock();
    // Wait until the reader has consumed enough. Signals left over from consumptions the writer
    // did not wait for must not let it run ahead, so the limit is checked again after each wake.
    while (!m_NonBlocking && m_LiveBytes > uint64_t(kMaxBufferedBlocks) * m_BlockSize)
    {
        m_Mutex.Unlock();
        if (!m_NonBlocking)
            m_Semaphore.WaitForSignal();
        m_Mutex.Lock();
    }
    if (offset < m_BaseOffset)
    {
        m_Mutex.Unlock();
        return nullptr;
    }
    const uint64_t index = (offset - m_BaseOffset) / m_BlockSize;
    const uint64_t inBlock = (offset - m_BaseOffset) % m_BlockSize;
    length = std::min(length, m_BlockSize - inBlock);
    uint8_t* block = nullptr;
    if (index < m_LiveBlocks.size())
        block = m_LiveBlocks[static_cast<size_t>(index)];
    else if (index == m_LiveBlocks.size())
    {
        if (!m_FreeBlocks.empty())
        {
            block = m_FreeBlocks.back();
            m_FreeBlocks.pop_back();
        }
        else
            block = static_cast<uint8_t*>(VfsMalloc(m_Label, m_BlockSize));
        if (block)
            m_LiveBlocks.push_back(block);
    }
    // An offset beyond the next block would leave a hole the blocks cannot represent: refused.
    m_Mutex.Unlock();
    return block ? block + inBlock : nullptr;
}

uint64_t RingBufferMemoryFileData::Write(uint64_t offset, uint64_t size, const void* src)
{
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t length = size - done;
        void* p = GetWritePtr(offset + done, length);
        if (!p)
            break;
        std::memcpy(p, in + done, static_cast<size_t>(length));
        Mutex::AutoLock lock(m_Mutex);
        m_LiveBytes += length;
        done += length;
    }
    return done;
}

uint64_t RingBufferMemoryFileData::Read(uint64_t offset, uint64_t size, void* dst)
{
    if (size == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(dst);
    uint64_t done = 0;
    Mutex::AutoLock lock(m_Mutex);
    if (offset < m_BaseOffset)
        return 0;
    while (done < size)
    {
        const uint64_t pos = offset + done;
        const uint64_t end = m_BaseOffset + m_LiveBytes;
        const uint64_t index = (pos - m_BaseOffset) / m_BlockSize;
        if (pos >= end || index >= m_LiveBlocks.size())
            break;
        const uint64_t inBlock = (pos - m_BaseOffset) % m_BlockSize;
        const uint64_t n = std::min({m_BlockSize - inBlock, size - done, end - pos});
        std::memcpy(out + done, m_LiveBlocks[static_cast<size_t>(index)] + inBlock, static_cast<size_t>(n));
        done += n;
    }
    return done;
}

void RingBufferMemoryFileData::ConsumeReadBytes(uint64_t offset)
{
    Mutex::AutoLock lock(m_Mutex);
    size_t released = 0;
    while (released < m_LiveBlocks.size() && m_BaseOffset + m_BlockSize < offset && m_LiveBytes >= m_BlockSize)
    {
        m_FreeBlocks.push_back(m_LiveBlocks[released]);
        ++released;
        m_BaseOffset += m_BlockSize;
        m_LiveBytes -= m_BlockSize;
    }
    if (released)
    {
        m_LiveBlocks.erase(m_LiveBlocks.begin(), m_LiveBlocks.begin() + released);
        if (!m_NonBlocking)
            m_Semaphore.Signal();
    }
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    if (blocking)
    {
        m_Semaphore.Reset();
        if (!m_Closing)
            m_NonBlocking = false;
    }
    else
    {
        m_NonBlocking = true;
        m_Semaphore.Signal();
    }
}

uint64_t RingBufferMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BaseOffset + m_LiveBytes;
}

uint64_t RingBufferMemoryFileData::BaseOffset()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BaseOffset;
}

size_t RingBufferMemoryFileData::LiveBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_LiveBlocks.size();
}
