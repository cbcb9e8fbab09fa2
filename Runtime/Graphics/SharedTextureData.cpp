#include "Runtime/Graphics/SharedTextureData.h"

#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Linking the texture data lets the device release it (a pointer store, no construction).
struct TextureDataReleaseInstaller
{
    TextureDataReleaseInstaller()
    {
        GetGfxDeviceResourceHooks().releaseSharedTextureData = [](SharedTextureData* data) {
            data->Release(kMemTexture);
        };
    }
} s_TextureDataReleaseInstaller;
} // namespace

ImageReference TextureData::GetImageReference(int imageIndex, int mipLevel) const
{
    const int w = std::max(1, width >> mipLevel);
    const int h = std::max(1, height >> mipLevel);
    uint8_t* pixels = data + CalculateMipMapOffset(width, height, format, mipLevel) + size_t(imageIndex) * imageSize;
    return ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, format), format, pixels);
}

SharedTextureData::SharedTextureData(MemLabelIdentifier label, int width, int height, TextureFormat format,
                                     int imageSize, int imageCount, int mipCount, bool initialize, bool allocate)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (!allocate)
        return;
    const size_t bytes = size_t(std::max(imageSize, 0)) * size_t(std::max(imageCount, 0)) +
                         size_t(std::max(GetBytesForOnePixel(format), 0));
    m_Data.resize_uninitialized(bytes);
    if (initialize && bytes != 0)
        std::memset(m_Data.data(), 0xCD, bytes);
}

SharedTextureData::SharedTextureData(MemLabelIdentifier label, const SharedTextureData& other)
    : m_Data(label), m_Width(other.m_Width), m_Height(other.m_Height), m_Format(other.m_Format),
      m_ImageSize(other.m_ImageSize), m_ImageCount(other.m_ImageCount), m_MipCount(other.m_MipCount)
{
    m_Data.resize_uninitialized(other.m_Data.size());
    if (!other.m_Data.empty())
        std::memcpy(m_Data.data(), other.m_Data.data(), other.m_Data.size());
}

bool SharedTextureData::GetImageReference(ImageReference* image, int imageIndex, int mipLevel) const
{
    if (m_Data.empty() || IsCompressedTextureFormat(m_Format))
        return false;
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= std::max(m_MipCount, 1))
        return false;
    // The level must lie inside the bytes held, whatever the header says.
    const int64_t w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    const int64_t end = int64_t(CalculateMipMapOffset(m_Width, m_Height, m_Format, mipLevel)) +
                        int64_t(imageIndex) * m_ImageSize + h * GetRowBytesFromWidthAndFormat(int(w), m_Format);
    if (m_Width <= 0 || m_Height <= 0 || end > int64_t(m_Data.size()) ||
        !ImageReference::IsValidImage(int(w), int(h), m_Format))
        return false;
    *image = GetTextureData().GetImageReference(imageIndex, mipLevel);
    return true;
}

TextureData SharedTextureData::GetTextureData() const
{
    TextureData d;
    d.data = const_cast<uint8_t*>(m_Data.data());
    d.imageSize = m_ImageSize;
    d.width = m_Width;
    d.height = m_Height;
    d.imageCount = m_ImageCount;
    d.format = m_Format;
    d.mipCount = m_MipCount;
    return d;
}
