#include "Runtime/Network/BitstreamPacker.h"

#include <cstring>

void BitstreamPacker::Transfer(void* value, size_t size)
{
    if (!m_IsReading)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return;
    }
    if (m_Bytes.size() - m_ReadAt < size)
    {
        m_Failed = true;
        m_ReadAt = m_Bytes.size();
        return;
    }
    std::memcpy(value, m_Bytes.data() + m_ReadAt, size);
    m_ReadAt += size;
}

void BitstreamPacker::Serialize(bool& value)
{
    uint8_t byte = value ? 1 : 0;
    Transfer(&byte, 1);
    if (m_IsReading && !m_Failed)
        value = byte != 0;
}

void BitstreamPacker::Serialize(char& value) { Transfer(&value, 1); }
void BitstreamPacker::Serialize(int16_t& value) { Transfer(&value, sizeof(value)); }
void BitstreamPacker::Serialize(int32_t& value) { Transfer(&value, sizeof(value)); }
void BitstreamPacker::Serialize(float& value, float) { Transfer(&value, sizeof(value)); }
void BitstreamPacker::Serialize(float (&quaternion)[4], float) { Transfer(quaternion, sizeof(quaternion)); }
void BitstreamPacker::Serialize(float (&vector)[3], float) { Transfer(vector, sizeof(vector)); }

void BitstreamPacker::Serialize(NetworkViewIDValue& id)
{
    Transfer(&id.a, sizeof(id.a));
    Transfer(&id.b, sizeof(id.b));
    Transfer(&id.c, sizeof(id.c));
}

void BitstreamPacker::Serialize(std::string& text)
{
    uint32_t length = uint32_t(text.size());
    Transfer(&length, sizeof(length));
    if (!m_IsReading)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return;
    }
    if (m_Failed || m_Bytes.size() - m_ReadAt < length)
    {
        m_Failed = true;
        m_ReadAt = m_Bytes.size();
        return;
    }
    text.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_ReadAt), length);
    m_ReadAt += length;
}
