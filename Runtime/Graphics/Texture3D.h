#pragma once
// Texture3D: the volume texture. Its pixels (every level of the chain, depth slices back to back)
// live in one flat buffer it owns for its whole life; they stay after upload.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdint>
#include <string>

// Bytes of levels 0 .. mipCount-1 of a width x height x depth volume, in 64-bit arithmetic.
uint64_t CalculateMipOffset3D(int mipCount, int width, int height, int depth, TextureFormat format);

// The fault of a loaded header and image block, or null: sizes 1 .. 2048, an uncompressed format
// of 1-9, a mip count within the volume's chain, a data size equal to that chain's bytes and an
// image block of exactly the data size.
const char* CheckLoadedTexture3DImage(int width, int height, int depth, TextureFormat format, int mipCount,
                                      uint64_t dataSize, uint64_t imageBytes);

class Texture3D : public Texture
{
    KORVO_DECLARE_OBJECT(Texture3D, Texture, 117)
    KORVO_DECLARE_SERIALIZE
public:
    Texture3D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture3D() override;

    void MainThreadCleanup() override;
    // Uploads, except for the default mode and for a texture created from code without pixels.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override { return int(m_DataSize); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TextureDimension GetDimension() const override { return kTexDim3D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDepth() const { return m_Depth; }
    TextureFormat GetFormat() const { return m_Format; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override { DeleteGfxTexture(); }
    void UploadToGfxDevice() override { UploadTexture(true); }
    // The first width x height pixels of the buffer; false without a buffer.
    bool ExtractImageImpl(ImageReference* image, int blitMode, bool scaled, int imageIndex) const override;

    // Power-of-two sizes up to 2048, formats 1-9, under 2 GiB of levels. A failure logs one error
    // and leaves the texture (and its pixels) as it was.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps);
    // False (doing nothing) on a device without 3D textures.
    bool UploadTexture(bool force);
    void UpdateImageData(bool rebuildMipmaps);
    void RebuildMipMap();

    uint8_t* GetImageDataPointer() { return m_Data; }
    const uint8_t* GetImageDataPointer() const { return m_Data; }
    // Bytes of every level, without the spare pixel.
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_TextureUploaded; }

    // size bytes plus one spare pixel under the texture label, 32-byte aligned; filled with 0xCD
    // with initialize. Null when the allocation fails.
    static uint8_t* AllocateTextureData(size_t size, TextureFormat format, bool initialize);

private:
    void FreeTextureData();
    void DeleteGfxTexture();
    void SetTexelSize();
    // Reading: the buffer for the header read, or none (with the error) when the header is bad.
    bool PrepareLoadedImage(int width, int height, int depth, TextureFormat format, int mipCount, uint32_t dataSize,
                            unsigned imageBytes);

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_TextureUploaded = false;
};

void RegisterClass_Texture3D();

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    int32_t width = m_Width, height = m_Height, depth = m_Depth;
    TextureFormat format = m_Format;
    int32_t mipCount = m_MipCount;
    uint32_t dataSize = m_Data != nullptr ? m_DataSize : 0;
    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(depth, "m_Depth", 16);
    transfer.Transfer(format, "m_Format");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap", 16);
        mipCount = mipMap ? CalculateMipMapCount3D(width, height, depth) : 1;
    }
    else
    {
        transfer.Transfer(mipCount, "m_MipCount", 16);
    }
    transfer.Align();
    transfer.Transfer(dataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    unsigned byteCount = dataSize;
    transfer.TransferTypeless(&byteCount, "image data", 1);
    if constexpr (TransferFunction::IsReading())
    {
        const bool fits = PrepareLoadedImage(width, height, depth, format, mipCount, dataSize, byteCount);
        transfer.TransferTypelessData(byteCount, fits ? m_Data : nullptr);
    }
    else
    {
        transfer.TransferTypelessData(byteCount, m_Data);
    }
}
