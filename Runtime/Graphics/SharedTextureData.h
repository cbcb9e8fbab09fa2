#pragma once
// SharedTextureData: the reference-counted block of CPU pixels a 2D texture or cubemap holds and
// hands to the device: image count images of one mip chain each, back to back. Holders that write
// first take a private copy (copy on write); readers on other threads keep their own reference.
// TextureData: the plain descriptor of pixel memory owned elsewhere, as upload instructions carry it.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>

struct TextureData
{
    uint8_t* data = nullptr;
    int imageSize = 0;
    int width = 0;
    int height = 0;
    int imageCount = 0;
    TextureFormat format = 0;
    int mipCount = 0;

    void Reset() { *this = TextureData(); }
    // The image of one level of one image; the caller has checked the descriptor.
    ImageReference GetImageReference(int imageIndex, int mipLevel) const;
};

class SharedTextureData : public ThreadSharedObject
{
public:
    // With allocate: imageSize x imageCount bytes plus one spare pixel, filled with 0xCD when
    // initialize is set. Without allocate the block holds no bytes (a texture without CPU pixels).
    SharedTextureData(MemLabelIdentifier label, int width, int height, TextureFormat format, int imageSize,
                      int imageCount, int mipCount, bool initialize = true, bool allocate = true);
    // A private copy of other's bytes and header under label.
    SharedTextureData(MemLabelIdentifier label, const SharedTextureData& other);

    // False for an empty block, a compressed format or one images cannot hold, or an image or level
    // the block lacks; else the level of the image.
    bool GetImageReference(ImageReference* image, int imageIndex, int mipLevel) const;
    TextureData GetTextureData() const;

    uint8_t* GetData() { return m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.data(); }
    // Bytes held, with the spare pixel.
    size_t GetDataSize() const { return m_Data.size(); }
    bool HasData() const { return !m_Data.empty(); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }

private:
    dynamic_array<uint8_t> m_Data;
    int m_Width;
    int m_Height;
    TextureFormat m_Format;
    int m_ImageSize;
    int m_ImageCount;
    int m_MipCount;
};
