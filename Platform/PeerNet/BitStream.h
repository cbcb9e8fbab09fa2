#pragma once
// A stream of bits: single bits, right-aligned bit fields, big-endian integers and floats, byte
// blocks and length-prefixed strings. Bits are written most significant first. A read that would
// run past the written bits fails and leaves the read position where it was.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace PeerNet
{
class BitStream
{
public:
    // Strings longer than this are cut when written; a longer length field fails to read.
    static constexpr uint32_t kMaxStringLength = 4096;

    BitStream() = default;
    // A stream over a copy of the bytes, every bit of them readable.
    BitStream(const unsigned char* data, size_t lengthBytes);

    void Reset();
    void ResetReadPointer() { m_ReadBits = 0; }

    void WriteBit(bool bit);
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    bool ReadBit(bool& bit);

    // The low `count` bits of value (count <= 64), most significant first.
    void WriteBits(uint64_t value, unsigned count);
    bool ReadBits(uint64_t& value, unsigned count);
    // The first `count` bits of the bytes, each byte most significant bit first.
    void WriteBitsFrom(const unsigned char* data, size_t count);
    bool ReadBitsInto(unsigned char* data, size_t count);

    void WriteBytes(const void* data, size_t length);
    bool ReadBytes(void* data, size_t length);

    template <typename T>
    void Write(T value)
    {
        if constexpr (std::is_same_v<T, bool>)
            WriteBit(value);
        else
            WriteBits(ToBits(value), sizeof(T) * 8);
    }
    template <typename T>
    bool Read(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return ReadBit(value);
        else
        {
            uint64_t bits = 0;
            if (!ReadBits(bits, sizeof(T) * 8))
                return false;
            value = FromBits<T>(bits);
            return true;
        }
    }

    // A 16-bit length, then the bytes; at most kMaxStringLength of them.
    void WriteString(std::string_view text);
    bool ReadString(std::string& text);

    bool IgnoreBits(size_t count);
    bool IgnoreBytes(size_t count) { return IgnoreBits(count * 8); }
    void AlignWriteToByteBoundary() { m_WriteBits = (m_WriteBits + 7) & ~size_t(7); Grow(m_WriteBits); }
    void AlignReadToByteBoundary();

    size_t GetNumberOfBitsUsed() const { return m_WriteBits; }
    size_t GetNumberOfBytesUsed() const { return (m_WriteBits + 7) / 8; }
    size_t GetNumberOfUnreadBits() const { return m_WriteBits - m_ReadBits; }
    size_t GetReadOffset() const { return m_ReadBits; }
    bool SetReadOffset(size_t bits);
    const unsigned char* GetData() const { return m_Bytes.data(); }

private:
    template <typename T>
    static uint64_t ToBits(T value)
    {
        static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
        if constexpr (std::is_floating_point_v<T>)
        {
            std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t> raw;
            std::memcpy(&raw, &value, sizeof(T));
            return raw;
        }
        else
            return static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    }
    template <typename T>
    static T FromBits(uint64_t bits)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t> raw = static_cast<decltype(raw)>(bits);
            T value;
            std::memcpy(&value, &raw, sizeof(T));
            return value;
        }
        else
            return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
    }
    void Grow(size_t bits);

    std::vector<unsigned char> m_Bytes;
    size_t m_WriteBits = 0;
    size_t m_ReadBits = 0;
};
}
