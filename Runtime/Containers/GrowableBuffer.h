#pragma once
// GrowableBuffer: a byte stream in one 64-byte-aligned block under the Utility label; the byte
// stream of recorded command buffers. Copies take the source's capacity, used bytes and growth
// setting.

#include <cstddef>
#include <cstdint>

class GrowableBuffer
{
public:
    // growSize: the least number of bytes the block grows by (0: it doubles).
    explicit GrowableBuffer(uint32_t growSize = 0) : m_GrowSize(growSize) {}
    GrowableBuffer(const GrowableBuffer& other);
    GrowableBuffer& operator=(const GrowableBuffer& other);
    ~GrowableBuffer();

    // Room for bytes more at the end; false (nothing changed) when the memory cannot be had.
    bool Reserve(size_t bytes);
    // Appends bytes and returns where they went (null when the block could not grow).
    void* Append(const void* data, size_t bytes);
    template <class T> bool Write(const T& value) { return Append(&value, sizeof(T)) != nullptr; }
    // Forgets the contents and keeps the block.
    void ResetSize() { m_Size = 0; }
    void Free();

    uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    size_t GetCapacity() const { return m_Capacity; }
    uint32_t GetGrowSize() const { return m_GrowSize; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Size = 0;
    uint32_t m_GrowSize;
};
