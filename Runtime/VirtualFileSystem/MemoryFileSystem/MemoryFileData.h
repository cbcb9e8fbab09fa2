#pragma once
// The stores behind memory files. Each kind guards its state with its own mutex, so one store
// may be read and written from different threads. Stores are reference counted (the count
// starts at 1) and are made with VfsNew under their label; Release() frees them at 0.
//
// - SingleBlockMemoryFileData: one contiguous buffer, owned (grows by doubling) or borrowed
//   (never grows; lets a received buffer be read as a file without copying).
// - MultiBlocksMemoryFileData: fixed-size blocks allocated on first write; growing never moves
//   what was written.
// - RingBufferMemoryFileData: one writer appends, one reader consumes; consumed blocks are
//   recycled. In blocking mode the writer waits while more than 7 blocks are buffered, so
//   at most 8 blocks and the one being filled are live.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <atomic>
#include <cstdint>

class MemoryFileData : public ThreadSharedObject
{
public:
    MemLabelIdentifier GetLabel() const { return m_Label; }
    void Release() const { ThreadSharedObject::Release(m_Label); }

    // Gives the whole data as one buffer (null when empty) and keeps the store locked until
    // Unlock(pointer); false when the kind cannot.
    virtual bool Lock(void** out) = 0;
    virtual void Unlock(void* p) = 0;
    // `offset` must not exceed Size(). Answers the bytes read.
    virtual uint64_t Read(uint64_t offset, uint64_t size, void* dst) = 0;
    virtual uint64_t Write(uint64_t offset, uint64_t size, const void* src) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;

protected:
    explicit MemoryFileData(MemLabelIdentifier label) : m_Label(label) {}

    MemLabelIdentifier m_Label;
};

class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With a buffer and a length, wraps the buffer (freed with the data under `label` when
    // takeOwnership); without a buffer, reserves `length` bytes.
    SingleBlockMemoryFileData(MemLabelIdentifier label, void* data, uint64_t length, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool Lock(void** out) override;
    void Unlock(void* p) override;
    uint64_t Read(uint64_t offset, uint64_t size, void* dst) override;
    uint64_t Write(uint64_t offset, uint64_t size, const void* src) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

private:
    bool Reallocate(uint64_t capacity);

    Mutex m_Mutex;
    uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Capacity = 0;
    bool m_Owned = true;
};

class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    enum
    {
        kDefaultBlockSize = 8192,
        kReservedBlockSlots = 64,
    };

    MultiBlocksMemoryFileData(MemLabelIdentifier label, uint32_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    bool Lock(void** out) override;
    void Unlock(void* p) override;
    uint64_t Read(uint64_t offset, uint64_t size, void* dst) override;
    uint64_t Write(uint64_t offset, uint64_t size, const void* src) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

    size_t BlockSlotCount();
    size_t AllocatedBlockCount();

private:
    // Frees every block from slot `count` on and makes `count` slots, new ones empty.
    void AdjustBlocksCount(size_t count);

    Mutex m_Mutex;
    uint32_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks; // a null slot is a block never written
    uint64_t m_Size = 0;
};

class RingBufferMemoryFileData : public MemoryFileData
{
public:
    enum
    {
        kReservedBlocks = 8,
        kMaxBufferedBlocks = 7, // a blocking writer waits above this many
    };

    RingBufferMemoryFileData(MemLabelIdentifier label, uint32_t blockSize);
    ~RingBufferMemoryFileData() override;

    // The write address of `offset` and the room there (length is cut to the block's end); null
    // below the first live block. In blocking mode waits while more than 7 blocks are buffered.
    void* GetWritePtr(uint64_t offset, uint64_t& length);
    void SetBlocking(bool blocking);
    // Recycles the live blocks that end before `offset`.
    void ConsumeReadBytes(uint64_t offset);

    bool Lock(void**) override { return false; }
    void Unlock(void*) override {}
    // Never waits for data: answers what is buffered.
    uint64_t Read(uint64_t offset, uint64_t size, void* dst) override;
    uint64_t Write(uint64_t offset, uint64_t size, const void* src) override;
    void SetLength(uint64_t) override {}
    uint64_t Size() override;

    uint64_t BaseOffset();
    size_t LiveBlockCount();

private:
    Mutex m_Mutex;
    Semaphore m_Semaphore;
    uint32_t m_BlockSize;
    uint64_t m_BaseOffset = 0;
    dynamic_array<uint8_t*> m_LiveBlocks;
    dynamic_array<uint8_t*> m_FreeBlocks;
    uint64_t m_LiveBytes = 0;
    std::atomic<bool> m_NonBlocking{true};
    std::atomic<bool> m_Closing{false};
};
