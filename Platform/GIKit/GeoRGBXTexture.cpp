#include "Platform/GIKit/GeoRGBXTexture.h"

#include <cstring>
#include <new>

namespace Geo
{
namespace
{
bool ReadExact(IGeoStream& stream, void* data, size_t size)
{
    return stream.Read(data, size, 1) == 1;
}

bool ReadChunkHeader(IGeoStream& stream, char (&id)[4], uint32_t& length)
{
    return ReadExact(stream, id, 4) && ReadExact(stream, &length, 4);
}

bool IsId(const char (&id)[4], const char* expected)
{
    return memcmp(id, expected, 4) == 0;
}
}

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    void* memory = AlignedMalloc(sizeof(GeoRGBXTexture), 16);
    return memory ? new (memory) GeoRGBXTexture() : nullptr;
}

void GeoRGBXTexture::Release()
{
    this->~GeoRGBXTexture();
    AlignedFree(this);
}

GeoRGBXTexture::~GeoRGBXTexture()
{
    Clear();
}

void GeoRGBXTexture::Clear()
{
    AlignedFree(m_Texels);
    m_Texels = nullptr;
    m_Width = m_Height = 0;
    m_Extra[0] = m_Extra[1] = 0;
}

bool GeoRGBXTexture::SetSize(int32_t width, int32_t height)
{
    AlignedFree(m_Texels);
    m_Texels = nullptr;
    m_Width = m_Height = 0;
    if (width < 0 || height < 0)
        return false;
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (count > (static_cast<uint64_t>(INT32_MAX) / 4))
        return false;
    if (count > 0)
    {
        m_Texels = static_cast<uint32_t*>(AlignedMalloc(static_cast<size_t>(count) * 4, 16));
        if (m_Texels == nullptr)
            return false;
        memset(m_Texels, 0, static_cast<size_t>(count) * 4);
    }
    m_Width = width;
    m_Height = height;
    return true;
}

bool GeoRGBXTexture::Load(IGeoStream& stream, uint32_t)
{
    Clear();
    char id[4];
    uint32_t formLength = 0;
    if (!ReadChunkHeader(stream, id, formLength) || !IsId(id, "FORM"))
    {
        ReportMessage(kMessageError, "Stream is not a GeoRGBXTexture object");
        return false;
    }
    char formType[4];
    if (formLength < 4 || !ReadExact(stream, formType, 4) || !IsId(formType, "RTEX"))
    {
        ReportMessage(kMessageError, "Stream is not a GeoRGBXTexture object");
        return false;
    }
    const int64_t formEnd = stream.GetPosition() + static_cast<int64_t>(formLength) - 4;

    uint32_t length = 0;
    uint32_t version = 0;
    if (!ReadChunkHeader(stream, id, length) || !IsId(id, "VERS") || length != 4 || !ReadExact(stream, &version, 4))
        return false;

    bool haveBody = false;
    while (stream.GetPosition() < formEnd)
    {
        if (!ReadChunkHeader(stream, id, length))
            return false;
        const int64_t chunkEnd = stream.GetPosition() + static_cast<int64_t>(length);
        if (chunkEnd > formEnd)
            return false;
        if (IsId(id, "BODY") && !haveBody)
        {
            int32_t size[2];
            if (length < 16 || !ReadExact(stream, size, sizeof(size)) || !ReadExact(stream, m_Extra, sizeof(m_Extra)))
                return false;
            if (size[0] < 0 || size[1] < 0)
                return false;
            const uint64_t bytes = static_cast<uint64_t>(size[0]) * static_cast<uint64_t>(size[1]) * 4;
            if (bytes > length - 16u || !StreamHoldsBytes(stream, bytes))
                return false;
            const uint32_t extra[2] = {m_Extra[0], m_Extra[1]};
            if (!SetSize(size[0], size[1]))
                return false;
            m_Extra[0] = extra[0];
            m_Extra[1] = extra[1];
            if (bytes > 0 && !ReadExact(stream, m_Texels, static_cast<size_t>(bytes)))
            {
                Clear();
                return false;
            }
            haveBody = true;
        }
        else if (!IsId(id, "BODY"))
        {
            ReportMessage(kMessageWarning, "Unknown block : %c%c%c%c\n", id[0], id[1], id[2], id[3]);
        }
        if (!StreamHoldsBytes(stream, static_cast<uint64_t>(chunkEnd - stream.GetPosition())) ||
            !stream.SetPosition(chunkEnd))
        {
            Clear();
            return false;
        }
    }
    if (!haveBody || !stream.IsOk())
    {
        Clear();
        return false;
    }
    return true;
}
}
