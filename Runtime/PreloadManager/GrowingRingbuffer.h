#pragma once
// GrowingRingbuffer: an unbounded single-producer single-consumer queue of trivially copyable
// entries, kept as a chain of blocks. The producer only appends, the consumer only takes from the
// front; the counts move by atomic adds and a block is freed once the consumer has passed its end.
// Every block holds as many entries as the first.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

template <class T>
class GrowingRingbuffer
{
    static_assert(std::is_trivially_copyable<T>::value, "entries are copied as bytes");

public:
    explicit GrowingRingbuffer(size_t firstBlockBytes)
        : m_BlockCapacity(firstBlockBytes / sizeof(T) > 0 ? firstBlockBytes / sizeof(T) : 1)
    {
    }
    ~GrowingRingbuffer() { Reset(); }
    GrowingRingbuffer(const GrowingRingbuffer&) = delete;
    GrowingRingbuffer& operator=(const GrowingRingbuffer&) = delete;

    // Producer. False when memory ran out (nothing is appended).
    bool PushBack(const T& value)
    {
        if (m_WriteBlock == nullptr || m_WriteIndex == m_BlockCapacity)
        {
            Block* block = NewBlock();
            if (block == nullptr)
                return false;
            if (m_WriteBlock)
                m_WriteBlock->next.store(block, std::memory_order_release);
            else
                m_FirstBlock.store(block, std::memory_order_release);
            m_WriteBlock = block;
            m_WriteIndex = 0;
        }
        Entries(m_WriteBlock)[m_WriteIndex++] = value;
        m_Written.fetch_add(1, std::memory_order_release);
        return true;
    }

    // Consumer.
    bool IsEmpty() const { return m_Written.load(std::memory_order_acquire) == m_Read.load(std::memory_order_relaxed); }
    size_t Size() const { return m_Written.load(std::memory_order_acquire) - m_Read.load(std::memory_order_relaxed); }
    // The front entry; only when not empty.
    const T& Front()
    {
        Advance();
        return Entries(m_ReadBlock)[m_ReadIndex];
    }
    void PopFront()
    {
        Advance();
        ++m_ReadIndex;
        m_Read.fetch_add(1, std::memory_order_release);
    }

    // Frees every block. Neither side may use the buffer meanwhile.
    void Reset()
    {
        Block* block = m_FirstBlock.load(std::memory_order_acquire);
        if (m_ReadBlock)
            block = m_ReadBlock;
        while (block)
        {
            Block* next = block->next.load(std::memory_order_acquire);
            std::free(block);
            block = next;
        }
        m_FirstBlock.store(nullptr, std::memory_order_relaxed);
        m_WriteBlock = m_ReadBlock = nullptr;
        m_WriteIndex = m_ReadIndex = 0;
        m_Written.store(0, std::memory_order_relaxed);
        m_Read.store(0, std::memory_order_relaxed);
    }

private:
    // A block is its link followed by m_BlockCapacity entries.
    struct Block
    {
        std::atomic<Block*> next;
    };
    static constexpr size_t kEntriesOffset = (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);
    static T* Entries(Block* block) { return reinterpret_cast<T*>(reinterpret_cast<char*>(block) + kEntriesOffset); }

    Block* NewBlock()
    {
        const size_t bytes = kEntriesOffset + sizeof(T) * m_BlockCapacity;
        void* memory = std::malloc(bytes);
        if (memory == nullptr)
            return nullptr;
        Block* block = static_cast<Block*>(memory);
        new (&block->next) std::atomic<Block*>(nullptr);
        return block;
    }

    // Moves the consumer to the block holding the front entry, freeing the one it leaves.
    void Advance()
    {
        if (m_ReadBlock == nullptr)
        {
            m_ReadBlock = m_FirstBlock.load(std::memory_order_acquire);
            m_ReadIndex = 0;
        }
        if (m_ReadIndex == m_BlockCapacity)
        {
            Block* next = m_ReadBlock->next.load(std::memory_order_acquire);
            std::free(m_ReadBlock);
            m_ReadBlock = next;
            m_ReadIndex = 0;
        }
    }

    const size_t m_BlockCapacity;
    std::atomic<Block*> m_FirstBlock{nullptr};
    std::atomic<size_t> m_Written{0};
    std::atomic<size_t> m_Read{0};
    Block* m_WriteBlock = nullptr; // producer only
    size_t m_WriteIndex = 0;
    Block* m_ReadBlock = nullptr; // consumer only
    size_t m_ReadIndex = 0;
};
