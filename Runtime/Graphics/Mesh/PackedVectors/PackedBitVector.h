#pragma once
// Bit-packed arrays. Values follow one another without padding, each least significant bit first
// from the current bit of the current byte; the byte array is sized for the whole stream and
// zero-filled before the values are OR-ed in.
//
//   PackedFloatVector v;
//   v.PackFloats(uvs, 1, sizeof(float), count, 10, true);
//   v.UnpackFloats(out, 1, sizeof(float), 0, -1);
//
// Readers of stored vectors call the Is...Consistent checks before unpacking: the byte array must
// hold m_NumItems x m_BitSize bits.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Quaternion.h"

#include <cstddef>
#include <cstdint>

namespace packedbits
{
// Bytes of count values of bits each.
inline size_t ByteCount(uint64_t count, unsigned bits) { return size_t((count * bits + 7) / 8); }
}

class PackedFloatVector
{
public:
    static const char* GetTypeString() { return "PackedBitVector"; }

    // Packs chunkCount chunks of itemsPerChunk floats, chunk k at data + k x chunkStride bytes.
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize);
    // Decodes chunkCount chunks (-1: all) beginning with packed value start into chunks chunkStride
    // bytes apart. The caller keeps start + the decoded values within m_NumItems.
    void UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int start = 0, int chunkCount = -1) const;
    float Decode(unsigned q) const;

    bool IsEmpty() const { return m_NumItems == 0; }
    // The byte array holds every value and the bit size is at most 32.
    bool IsConsistent() const { return m_BitSize <= 32 && m_Data.size() == packedbits::ByteCount(m_NumItems, m_BitSize); }
    void Clear();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemAnimation);
};

class PackedIntVector
{
public:
    static const char* GetTypeString() { return "PackedBitVector"; }

    template <class T>
    void PackInts(const T* data, int count);
    // Unpacks all m_NumItems values.
    template <class T>
    void UnpackInts(T* out) const;

    bool IsEmpty() const { return m_NumItems == 0; }
    bool IsConsistent() const { return m_BitSize <= 32 && m_Data.size() == packedbits::ByteCount(m_NumItems, m_BitSize); }
    void Clear();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemAnimation);
};

class PackedQuatVector
{
public:
    static const char* GetTypeString() { return "PackedBitVector"; }

    void PackQuats(const Quaternionf* data, int count);
    void UnpackQuats(Quaternionf* out) const;

    bool IsEmpty() const { return m_NumItems == 0; }
    bool IsConsistent() const { return m_Data.size() == size_t(m_NumItems) * 4; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }

    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemAnimation);
};

// Reads and writes bit fields of a packed byte array.
namespace packedbits
{
// Value of bits (0..32) bits at bit position bitIndex.
inline uint32_t Read(const uint8_t* data, uint64_t bitIndex, unsigned bits)
{
    uint64_t value = 0;
    size_t byte = size_t(bitIndex >> 3);
    unsigned shift = unsigned(bitIndex & 7);
    unsigned got = 0;
    while (got < bits)
    {
        value |= uint64_t(data[byte] >> shift) << got;
        got += 8 - shift;
        shift = 0;
        ++byte;
    }
    return bits >= 32 ? uint32_t(value) : uint32_t(value & ((uint64_t(1) << bits) - 1));
}

inline void Write(uint8_t* data, uint64_t bitIndex, unsigned bits, uint32_t value)
{
    uint64_t v = bits >= 32 ? value : (value & ((uint64_t(1) << bits) - 1));
    size_t byte = size_t(bitIndex >> 3);
    unsigned shift = unsigned(bitIndex & 7);
    int left = int(bits);
    while (left > 0)
    {
        data[byte] |= uint8_t(v << shift);
        v >>= 8 - shift;
        left -= int(8 - shift);
        shift = 0;
        ++byte;
    }
}

inline unsigned BitsFor(uint32_t maxValue)
{
    unsigned bits = 0;
    while (bits < 32 && (maxValue >> bits) != 0)
        ++bits;
    return bits;
}
} // namespace packedbits

template <class T>
void PackedIntVector::PackInts(const T* data, int count)
{
    uint32_t maxValue = 0;
    for (int i = 0; i < count; ++i)
        maxValue = data[i] > maxValue ? uint32_t(data[i]) : maxValue;
    m_NumItems = uint32_t(count);
    m_BitSize = uint8_t(packedbits::BitsFor(maxValue));
    m_Data.clear();
    m_Data.resize_initialized(packedbits::ByteCount(m_NumItems, m_BitSize), 0);
    for (int i = 0; i < count; ++i)
        packedbits::Write(m_Data.data(), uint64_t(i) * m_BitSize, m_BitSize, uint32_t(data[i]));
}

template <class T>
void PackedIntVector::UnpackInts(T* out) const
{
    const unsigned bits = m_BitSize > 32 ? 32 : m_BitSize;
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = T(packedbits::Read(m_Data.data(), uint64_t(i) * bits, bits));
}
