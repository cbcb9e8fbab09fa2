#include "Runtime/WebRequest/UploadHandler.h"

#include <cstring>

UploadHandlerRaw::UploadHandlerRaw(const void* data, uint32_t length)
{
    if (data != nullptr && length != 0)
    {
        m_Data = new uint8_t[length];
        std::memcpy(m_Data, data, length);
        m_Length = length;
    }
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    delete[] m_Data;
}

int UploadHandlerRaw::TransmitBytes(void* destination, size_t elementSize, size_t elementCount)
{
    if (m_Data == nullptr)
        return -1;
    const uint32_t left = GetNumBytesLeft();
    if (left == 0)
        return 0;
    // elementSize * elementCount may overflow; compare without multiplying past the bytes left.
    size_t wanted = left;
    if (elementSize == 0 || elementCount == 0)
        wanted = 0;
    else if (elementCount <= left / elementSize)
        wanted = elementSize * elementCount;
    if (wanted > 0x7fffffff)
        wanted = 0x7fffffff;
    std::memcpy(destination, m_Data + m_BytesSent, wanted);
    m_BytesSent += uint32_t(wanted);
    return int(wanted);
}
