#pragma once
// Texture2D: the two-dimensional texture asset. Its CPU pixels live in a shared, copy-on-write
// block for as long as they may be needed; it reads and writes them in the asset format, creates
// them from code and gives checked pixel access to them.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2DData.h"
#include "Runtime/Graphics/Texture2DPixels.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"

#include <cstdint>
#include <cstring>
#include <string>

struct FileTextureUploadInstruction;

class Texture2D : public Texture
{
    KORVO_DECLARE_OBJECT(Texture2D, Texture, 28)
    KORVO_DECLARE_SERIALIZE
public:
    Texture2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture2D() override;

    void MainThreadCleanup() override;
    // Uploads the CPU pixels, or for a streamed texture waits for its asynchronous upload.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Loading thread: a streamed texture queues its asynchronous upload.
    void AwakeFromLoadThreaded() override;
    void Reset() override;
    int GetRuntimeMemorySize() const override { return int(sizeof(Texture2D)); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TextureDimension GetDimension() const override { return m_TextureDimension; }
    // The padded device texture when one was uploaded, else the main one.
    TextureID GetUnscaledTextureID() const override
    {
        return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID;
    }
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    bool IsNPOTAllowed() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void ApplySettings() override;
    // An unreloadable texture keeps its device textures unless forceUnloadAll.
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    // Uploads the CPU pixels again; a texture without them is read again from its file.
    void UploadToGfxDevice() override;
    // The image's pixels into image (decoded, scaled from the best level with scaled, or padded);
    // "Texture is not accessible." without CPU pixels.
    bool ExtractImageImpl(ImageReference* image, int blitMode, bool scaled, int imageIndex) const override;

    // Makes the device textures from the CPU pixels: scaled and padded copies where the device
    // cannot take the data size, then the CPU pixels dropped for a texture that is not readable.
    virtual void UploadTexture(bool dontUseSubImage);
    // The texture's part of a streamed upload: sizes, the wrap mode, whether scaled and padded
    // copies are needed (their descriptors then sized) and whether the unscaled texture is uploaded.
    virtual void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction);
    // With a stream path (and a header that passed the load checks): fills an instruction from the
    // upload manager and queues it; the texture keeps its fence. Nothing without a manager.
    void CreateFileTextureUploadInstruction();
    AsyncFence GetAsyncFence() const { return m_AsyncFence; }
    void SetAsyncFence(AsyncFence fence) { m_AsyncFence = fence; }
    TextureFormat GetDataFormat() const { return m_DataFormat; }
    // mipCount -1 is a full chain with kTexInitMipmaps, else one level.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags = kTexInitMipmaps,
                             int imageCount = 1, int mipCount = -1, intptr_t nativeTexture = 0);

    // Rebuilds the mipmaps, then uploads.
    void UpdateImageData();
    void UpdateImageDataDontTouchMipmap() { UploadTexture(false); }
    virtual void RebuildMipMap();
    // Uploads the edited pixels (rebuilding uncompressed mipmaps with updateMipmaps); with
    // makeNoLongerReadable the CPU pixels are dropped for good.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel);
    // The CPU pixel block (every image and level, back to back), unshared first; null without
    // pixels. For formats an image cannot view, such as compressed blocks.
    uint8_t* GetWriteRawImageData();
    void UnshareTextureData() { ::UnshareTextureData(m_TexData); }
    const SharedTextureData* GetTextureData() const { return m_TexData; }
    int GetImageCount() const { return m_TexData ? m_TexData->GetImageCount() : 0; }
    // Levels the CPU pixels hold (the texture's count without them).
    int CountDataMipmaps() const { return m_TexData ? m_TexData->GetMipCount() : m_MipCount; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool IsUnreloadable() const { return m_IsUnreloadable; }
    // An unreloadable texture's contents exist only on the device: unload and re-upload skip it.
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    bool IsUploaded() const { return m_TextureUploaded; }
    int GetInitFlags() const { return m_InitFlags; }
    const StreamingInfo& GetStreamData() const { return m_StreamData; }

    // [SECTION] Pixel access (image 0 for a 2D texture, the face for a cubemap)
    bool CheckHasPixelData() const;
    bool GetPixels32(int mipLevel, ColorRGBA32* colors, int count) const;
    bool SetPixels32(int mipLevel, const ColorRGBA32* colors, int count);
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    void SetPixels(int x, int y, int width, int height, int count, const ColorRGBAf* colors, int mipLevel = 0,
                   int image = 0);
    // White without CPU pixels or for a bad image.
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int image = 0) const;
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBA32* colors, int image = 0) const;
    // Reads a rectangle of the device's current colour target into level 0 at (destX, destY).
    bool ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX, int destY, bool flip,
                    bool computeMipmaps);
    // Image 0, level 0 as PNG bytes through the installed encoder.
    bool EncodeToPNG(dynamic_array<uint8_t>& buffer);
    // The PNG writer EncodeToPNG calls; the image codec module installs it (none: encoding fails).
    typedef bool (*PNGEncoder)(const ImageReference& image, dynamic_array<uint8_t>& bytes);
    static void SetPNGEncoder(PNGEncoder encoder);

    static bool s_ScreenReadAllowed;

protected:
    // The texture's wrap rule and allowed-size rule applied to the current data size.
    void UpdatePOTStatus();
    void DestroyTexture();
    void DeleteGfxTexture();

    SharedTextureData* m_TexData = nullptr;
    TextureDimension m_TextureDimension = kTexDim2D;
    int m_DataWidth = 0;
    int m_DataHeight = 0;
    TextureFormat m_DataFormat = -1;
    int m_GLWidth = 0;
    int m_GLHeight = 0;
    int m_InitFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;
    TextureID m_UnscaledTexID = 0;
    StreamingInfo m_StreamData;
    AsyncFence m_AsyncFence;

private:
    // Reading: the data block made from the header read, then the bytes into it.
    // heldBytes: what the stream holds from the image bytes on; a block claiming more is refused.
    void ReadImageBlock(int width, int height, TextureFormat format, int mipCount, int imageSize, int imageCount,
                        unsigned byteCount, TransferInstructionFlags flags, uint64_t heldBytes);
    template <class TransferFunction>
    static uint64_t BytesLeftInStream(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.GetCachedReader().GetRemainingBytes(); })
            return transfer.GetCachedReader().GetRemainingBytes();
        else
            return UINT64_MAX;
    }
    void SetTexelSize();
    // Scaled (main texture) and padded (unscaled texture) blocks, each holding one reference: the
    // texture's own block when the device takes the data size.
    void CreateScaledAndPaddedData(SharedTextureData*& scaled, SharedTextureData*& padded);
    SharedTextureData* AllocateScaledOrPaddedData(TextureFormat format) const;
    // The pixels of a level when the block holds all of its bytes; null otherwise.
    uint8_t* LevelPixels(int image, int mipLevel) const;
    // The image index check of the pixel functions; logs "<what> called on an undefined image".
    bool CheckImageIndex(int image, const char* what) const;
    bool CheckMipLevel(int mipLevel) const;
    unsigned UploadFlags(bool uploaded, bool dontUseSubImage, bool mainTexture) const;
    template <class Color>
    bool GetPixelsImpl(int x, int y, int width, int height, int mipLevel, Color* colors, int image) const;
};

void RegisterClass_Texture2D();

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    ::UnshareTextureData(m_TexData);

    int32_t width = 0, height = 0, imageSize = 0, imageCount = 0, mipCount = 1;
    TextureFormat format = 0;
    if (m_TexData != nullptr)
    {
        width = m_TexData->GetWidth();
        height = m_TexData->GetHeight();
        imageSize = m_TexData->GetImageSize();
        format = m_TexData->GetFormat();
        mipCount = m_TexData->GetMipCount();
        imageCount = m_TexData->GetImageCount();
    }
    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(imageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(format, "m_TextureFormat", 1);
    bool mipMap = false;
    const bool oldVersion = transfer.IsVersionSmallerOrEqual(1);
    if (oldVersion)
        transfer.Transfer(mipMap, "m_MipMap", 16);
    else
        transfer.Transfer(mipCount, "m_MipCount", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", 16);
    int32_t dimension = int32_t(m_TextureDimension);
    transfer.Transfer(dimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    unsigned byteCount = unsigned(uint32_t(imageSize) * uint32_t(imageCount));
    if (m_TexData == nullptr || !m_TexData->HasData())
        byteCount = 0;
    transfer.TransferTypeless(&byteCount, "image data", 1);
    if constexpr (TransferFunction::IsReading())
    {
        // Out-of-range dimensions are kept as 2D: the rest of the texture assumes a known kind.
        m_TextureDimension = dimension >= kTexDimUnknown && dimension <= kTexDimAny ? TextureDimension(dimension)
                                                                                    : kTexDim2D;
        if (oldVersion)
            mipCount = mipMap ? CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, format),
                                                       GetNextAllowedTextureSize(height, true, format), 1)
                              : 1;
        const uint64_t held = BytesLeftInStream(transfer);
        if (byteCount == 0)
        {
            // No pixels here: the stream data comes first, as pixels in a resource file are not held
            // to this stream's bytes.
            transfer.TransferTypelessData(0, nullptr);
            transfer.TransferResourceImage(ActiveResourceImage(2), "m_StreamData", m_StreamData);
            ReadImageBlock(width, height, format, mipCount, imageSize, imageCount, 0, transfer.GetFlags(),
                           m_StreamData.path.empty() ? held : UINT64_MAX);
            return;
        }
        ReadImageBlock(width, height, format, mipCount, imageSize, imageCount, byteCount, transfer.GetFlags(), held);
        const bool fits = m_TexData != nullptr && m_TexData->HasData() &&
                          uint64_t(byteCount) <= m_TexData->GetDataSize();
        transfer.TransferTypelessData(byteCount, fits ? m_TexData->GetData() : nullptr);
        bool swapping = transfer.ConvertEndianess();
        if constexpr (requires { TransferFunction::IsSwapping(); })
            swapping = swapping || TransferFunction::IsSwapping();
        if (fits && byteCount != 0 && swapping)
            SwapTexturePixelsAfterRead(format, m_TexData->GetData(), byteCount);
    }
    else
    {
        uint8_t* pixels = m_TexData != nullptr ? m_TexData->GetData() : nullptr;
        bool swapping = transfer.ConvertEndianess();
        if constexpr (requires { TransferFunction::IsSwapping(); })
            swapping = swapping || TransferFunction::IsSwapping();
        if constexpr (TransferFunction::IsWriting())
        {
            // Pixels in 16- and 32-bit units go out in the writer's byte order, as a reader swaps them.
            if (swapping && byteCount != 0)
            {
                dynamic_array<uint8_t> swapped(kMemTempAlloc);
                swapped.resize_uninitialized(byteCount);
                std::memcpy(swapped.data(), pixels, byteCount);
                SwapTexturePixelsAfterRead(format, swapped.data(), byteCount);
                transfer.TransferTypelessData(byteCount, swapped.data());
                pixels = nullptr;
            }
        }
        if (pixels != nullptr || byteCount == 0)
            transfer.TransferTypelessData(byteCount, pixels);
    }
    transfer.TransferResourceImage(ActiveResourceImage(2), "m_StreamData", m_StreamData);
}
