#pragma once
// The packer of one state serialization: while writing it appends each value to its bytes, while
// reading it takes them back in the same order. Values are little-endian, texts a 32-bit length and
// the UTF-8 bytes. A read past the end leaves the value as it was and marks the stream failed, so
// bytes from a peer never reach past what arrived.

#include "Runtime/Network/NetworkManager.h"

#include <cstdint>
#include <string>
#include <vector>

class BitstreamPacker
{
public:
    // A writer.
    BitstreamPacker() = default;
    // A reader of the given bytes.
    explicit BitstreamPacker(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)), m_IsReading(true) {}

    bool IsReading() const { return m_IsReading; }
    bool IsWriting() const { return !m_IsReading; }
    bool HasReadOutOfBounds() const { return m_Failed; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

    void Serialize(bool& value);
    void Serialize(char& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    // The delta threshold matters only against an earlier state, which this stand-in never keeps.
    void Serialize(float& value, float maxDelta);
    void Serialize(float (&quaternion)[4], float maxDelta);
    void Serialize(float (&vector)[3], float maxDelta);
    void Serialize(NetworkViewIDValue& id);
    void Serialize(std::string& text);

private:
    void Transfer(void* value, size_t size);

    std::vector<uint8_t> m_Bytes;
    size_t m_ReadAt = 0;
    bool m_IsReading = false;
    bool m_Failed = false;
};
