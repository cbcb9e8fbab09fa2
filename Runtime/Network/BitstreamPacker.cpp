#include "Runtime/Network/BitstreamPacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
static_assert(sizeof(NetworkViewID) == 12 && std::is_trivially_copyable_v<NetworkViewID>);
}

BitstreamPacker::BitstreamPacker(PeerNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                                 int previousSize, bool reading)
    : m_Stream(stream), m_Previous(previous), m_PreviousSize(previous != nullptr ? std::max(previousSize, 0) : 0),
      m_NewState(newState), m_IsReading(reading)
{
}

BitstreamPacker::BitstreamPacker(PeerNet::BitStream& stream, bool reading) : m_Stream(stream), m_IsReading(reading) {}

template <class T>
T BitstreamPacker::ReadPackState()
{
    T value{};
    if (m_ReadPosition >= 0 && size_t(m_ReadPosition) + sizeof(T) <= size_t(m_PreviousSize))
        std::memcpy(&value, m_Previous + m_ReadPosition, sizeof(T));
    m_ReadPosition += int(sizeof(T));
    return value;
}

template <class T>
void BitstreamPacker::WritePackState(const T& value)
{
    const size_t end = size_t(m_WritePosition) + sizeof(T);
    if (m_NewState->size() < end)
        m_NewState->resize(end);
    std::memcpy(m_NewState->data() + m_WritePosition, &value, sizeof(T));
    m_WritePosition = int(end);
}

std::string BitstreamPacker::ReadPackStateString()
{
    if (m_ReadPosition < 0 || m_PreviousSize - m_ReadPosition < 4)
        return std::string();
    uint32_t length = 0;
    std::memcpy(&length, m_Previous + m_ReadPosition, 4);
    const size_t start = size_t(m_ReadPosition) + 4;
    const size_t end = start + length;
    // The position moves past the claimed length even when the bytes are not all there.
    m_ReadPosition = end > size_t(INT32_MAX) ? INT32_MAX : int(end);
    if (end > size_t(m_PreviousSize))
        return std::string();
    return std::string(reinterpret_cast<const char*>(m_Previous + start), length);
}

void BitstreamPacker::WritePackStateString(const std::string& value)
{
    WritePackState(uint32_t(value.size()));
    const size_t end = size_t(m_WritePosition) + value.size();
    if (m_NewState->size() < end)
        m_NewState->resize(end);
    std::memcpy(m_NewState->data() + m_WritePosition, value.data(), value.size());
    m_WritePosition = int(end);
}

template <class T, class Put, class Take>
void BitstreamPacker::SerializeAgainst(T& value, const T& previous, Put put, Take take)
{
    const bool delta = m_NewState != nullptr;
    if (!m_IsReading)
    {
        if (delta && value == previous)
            m_Stream.Write0();
        else
        {
            if (delta)
                m_Stream.Write1();
            put();
            m_Changed = true;
        }
        return;
    }
    bool changed = true;
    // With delta a missing changed bit gives the previous value.
    if (delta && !m_Stream.ReadBit(changed))
    {
        m_NoError = false;
        value = previous;
    }
    else if (!changed)
        value = previous;
    else
        take();
}

template <class T>
void BitstreamPacker::SerializeFixed(T& value)
{
    const bool delta = m_NewState != nullptr;
    const T previous = delta ? ReadPackState<T>() : T();
    SerializeAgainst(
        value, previous, [&] { m_Stream.Write(value); },
        [&] {
            if (!m_Stream.Read(value))
                m_NoError = false;
        });
    if (delta)
        WritePackState(value);
}

void BitstreamPacker::Serialize(bool& value)
{
    const bool delta = m_NewState != nullptr;
    const uint8_t previous = delta ? ReadPackState<uint8_t>() : 0;
    if (!m_IsReading)
    {
        m_Stream.Write(value);
        if (!delta || uint8_t(value ? 1 : 0) != previous)
            m_Changed = true;
    }
    else if (!m_Stream.ReadBit(value))
        m_NoError = false;
    if (delta)
        WritePackState(uint8_t(value ? 1 : 0));
}

void BitstreamPacker::Serialize(unsigned char& value) { SerializeFixed(value); }
void BitstreamPacker::Serialize(short& value) { SerializeFixed(value); }
void BitstreamPacker::Serialize(unsigned int& value) { SerializeFixed(value); }

void BitstreamPacker::Serialize(float& value, float maxDelta)
{
    if (m_NewState == nullptr || m_IsReading)
    {
        SerializeFixed(value);
        return;
    }
    const float previous = ReadPackState<float>();
    // Small steps are not sent and the state keeps what the receiver holds, so they add up until
    // they pass the threshold; a NaN difference counts as a change.
    if (std::fabs(value - previous) <= maxDelta)
    {
        m_Stream.Write0();
        WritePackState(previous);
        return;
    }
    m_Stream.Write1();
    m_Stream.Write(value);
    WritePackState(value);
    m_Changed = true;
}

void BitstreamPacker::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void BitstreamPacker::Serialize(Quaternionf& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void BitstreamPacker::Serialize(NetworkViewID& value)
{
    const bool delta = m_NewState != nullptr;
    const NetworkViewID previous = delta ? ReadPackState<NetworkViewID>() : NetworkViewID();
    // An ID that cannot be read is left unassigned by Read.
    SerializeAgainst(
        value, previous, [&] { value.Write(m_Stream); },
        [&] {
            if (!value.Read(m_Stream))
                m_NoError = false;
        });
    if (delta)
        WritePackState(value);
}

void BitstreamPacker::SerializeBytes(std::string& value, size_t fixedLength)
{
    const bool delta = m_NewState != nullptr;
    const bool block = fixedLength != std::string::npos;
    const std::string previous = delta ? ReadPackStateString() : std::string();
    auto put = [&] {
        if (block)
            m_Stream.WriteBytes(value.data(), value.size());
        else
            m_Stream.WriteString(value);
    };
    // A refused string becomes the previous one (the empty string without delta); a block cut
    // short marks the read failed and keeps the bytes.
    auto take = [&] {
        if (block)
        {
            std::string bytes(fixedLength, '\0');
            if (m_Stream.ReadBytes(bytes.data(), fixedLength))
                value = std::move(bytes);
            else
                m_NoError = false;
        }
        else if (!m_Stream.ReadString(value))
            value = previous;
    };
    SerializeAgainst(value, previous, put, take);
    if (delta)
        WritePackStateString(value);
}

void BitstreamPacker::Serialize(std::string& value) { SerializeBytes(value, std::string::npos); }

void BitstreamPacker::Serialize(char* data, int length)
{
    if (data == nullptr || length <= 0)
        return;
    std::string bytes(data, size_t(length));
    SerializeBytes(bytes, size_t(length));
    if (m_IsReading)
        std::memcpy(data, bytes.data(), std::min(bytes.size(), size_t(length)));
}

void BitstreamPacker::Serialize(char& value)
{
    unsigned char byte = static_cast<unsigned char>(value);
    Serialize(byte);
    value = static_cast<char>(byte);
}

void BitstreamPacker::Serialize(int& value)
{
    unsigned int bits = static_cast<unsigned int>(value);
    Serialize(bits);
    value = static_cast<int>(bits);
}

void BitstreamPacker::Serialize(NetworkViewIDValue& value)
{
    NetworkViewID id = NetworkManager::FromScriptValue(value);
    Serialize(id);
    if (m_IsReading)
        value = NetworkManager::ToScriptValue(id);
}
