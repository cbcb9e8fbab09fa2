#include "Platform/PeerNet/BitStream.h"

namespace PeerNet
{
BitStream::BitStream(const unsigned char* data, size_t lengthBytes)
    : m_Bytes(data, data + lengthBytes), m_WriteBits(lengthBytes * 8)
{
}

void BitStream::Reset()
{
    m_Bytes.clear();
    m_WriteBits = 0;
    m_ReadBits = 0;
}

void BitStream::Grow(size_t bits)
{
    size_t bytes = (bits + 7) / 8;
    if (m_Bytes.size() < bytes)
        m_Bytes.resize(bytes, 0);
}

void BitStream::WriteBit(bool bit)
{
    Grow(m_WriteBits + 1);
    unsigned char mask = static_cast<unsigned char>(0x80u >> (m_WriteBits & 7));
    if (bit)
        m_Bytes[m_WriteBits >> 3] |= mask;
    else
        m_Bytes[m_WriteBits >> 3] &= static_cast<unsigned char>(~mask);
    ++m_WriteBits;
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadBits >= m_WriteBits)
        return false;
    bit = (m_Bytes[m_ReadBits >> 3] & (0x80u >> (m_ReadBits & 7))) != 0;
    ++m_ReadBits;
    return true;
}

void BitStream::WriteBits(uint64_t value, unsigned count)
{
    if (count > 64)
        count = 64;
    Grow(m_WriteBits + count);
    for (unsigned i = count; i-- > 0;)
        WriteBit(((value >> i) & 1u) != 0);
}

bool BitStream::ReadBits(uint64_t& value, unsigned count)
{
    if (count > 64 || GetNumberOfUnreadBits() < count)
        return false;
    uint64_t result = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        bool bit = false;
        ReadBit(bit);
        result = (result << 1) | (bit ? 1u : 0u);
    }
    value = result;
    return true;
}

void BitStream::WriteBitsFrom(const unsigned char* data, size_t count)
{
    if ((m_WriteBits & 7) == 0 && (count & 7) == 0)
    {
        WriteBytes(data, count / 8);
        return;
    }
    Grow(m_WriteBits + count);
    for (size_t i = 0; i < count; ++i)
        WriteBit((data[i >> 3] & (0x80u >> (i & 7))) != 0);
}

bool BitStream::ReadBitsInto(unsigned char* data, size_t count)
{
    if (GetNumberOfUnreadBits() < count)
        return false;
    std::memset(data, 0, (count + 7) / 8);
    for (size_t i = 0; i < count; ++i)
    {
        bool bit = false;
        ReadBit(bit);
        if (bit)
            data[i >> 3] |= static_cast<unsigned char>(0x80u >> (i & 7));
    }
    return true;
}

void BitStream::WriteBytes(const void* data, size_t length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if ((m_WriteBits & 7) == 0)
    {
        Grow(m_WriteBits + length * 8);
        if (length != 0)
            std::memcpy(m_Bytes.data() + m_WriteBits / 8, bytes, length);
        m_WriteBits += length * 8;
        return;
    }
    for (size_t i = 0; i < length; ++i)
        WriteBits(bytes[i], 8);
}

bool BitStream::ReadBytes(void* data, size_t length)
{
    if (GetNumberOfUnreadBits() < length * 8)
        return false;
    unsigned char* bytes = static_cast<unsigned char*>(data);
    if ((m_ReadBits & 7) == 0)
    {
        if (length != 0)
            std::memcpy(bytes, m_Bytes.data() + m_ReadBits / 8, length);
        m_ReadBits += length * 8;
        return true;
    }
    for (size_t i = 0; i < length; ++i)
    {
        uint64_t byte = 0;
        ReadBits(byte, 8);
        bytes[i] = static_cast<unsigned char>(byte);
    }
    return true;
}

void BitStream::WriteString(std::string_view text)
{
    if (text.size() > kMaxStringLength)
        text = text.substr(0, kMaxStringLength);
    Write(static_cast<uint16_t>(text.size()));
    WriteBytes(text.data(), text.size());
}

bool BitStream::ReadString(std::string& text)
{
    size_t start = m_ReadBits;
    uint16_t length = 0;
    if (!Read(length))
        return false;
    if (length > kMaxStringLength || GetNumberOfUnreadBits() < size_t(length) * 8)
    {
        m_ReadBits = start;
        return false;
    }
    std::string result(length, '\0');
    ReadBytes(result.data(), length);
    text = std::move(result);
    return true;
}

bool BitStream::IgnoreBits(size_t count)
{
    if (GetNumberOfUnreadBits() < count)
        return false;
    m_ReadBits += count;
    return true;
}

void BitStream::AlignReadToByteBoundary()
{
    size_t aligned = (m_ReadBits + 7) & ~size_t(7);
    m_ReadBits = aligned < m_WriteBits ? aligned : m_WriteBits;
}

bool BitStream::SetReadOffset(size_t bits)
{
    if (bits > m_WriteBits)
        return false;
    m_ReadBits = bits;
    return true;
}
}
