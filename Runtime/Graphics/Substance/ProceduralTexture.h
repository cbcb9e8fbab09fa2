#pragma once
// ProceduralTexture (class 186): the 2D texture one output of a procedural material's graph
// produces. Its pixels are the baked ones stored with it, a one-pixel placeholder until the first
// generation, or the kit's results; its ProceduralTextureData is the per-output record that
// travels to the substance worker inside material data copies. Main thread only.

#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Texture.h"

#include <cstdint>
#include <type_traits>

namespace Korvo
{
class Material;
}
class ProceduralMaterial;
class ProceduralTexture;

// Upload states of a procedural texture.
enum ProceduralUploadState : int32_t
{
    kProceduralUploadNone = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4,
};

// Texture flags of the output record.
enum : uint32_t
{
    kProceduralTextureOnDevice = 1u << 1,
    kProceduralTextureAwaitingAwakeClone = 1u << 2,
    kProceduralTextureFlag3 = 1u << 3,
};

struct ProceduralTextureData
{
    int32_t textureInstanceID = 0;
    int32_t type = 0;
    uint32_t textureFlags = 0;
    int32_t alphaSource = 0;
    uint32_t sourceUID = 0;
    int32_t runtimeFormat = 4;
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    uint64_t substanceTextureUID = 0;
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = kProceduralUploadNone;
    bool hasData = false;
    int32_t usageMode = 0;

    void CopyFromData(const ProceduralTextureData& other) { *this = other; }
    // Null resets every member.
    void CopyFromTexture(const ProceduralTexture* texture);
    uint32_t GetPackageUID() const { return uint32_t(substanceTextureUID >> 32); }
    uint32_t GetLinkedUID() const { return uint32_t(substanceTextureUID); }
    void SetSubstanceShuffledUID(uint32_t uid) { substanceTextureUID = (substanceTextureUID & ~0xFFFFFFFFull) | uid; }
    uint32_t GetAlphaSourcePackageUID() const { return uint32_t(alphaSourceUID >> 32); }
    uint32_t GetAlphaSourceLinkedUID() const { return uint32_t(alphaSourceUID); }
    void SetAlphaSourceLinkedUID(uint32_t uid) { alphaSourceUID = (alphaSourceUID & ~0xFFFFFFFFull) | uid; }
};

struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 62;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// Device format of a kit result pixel format; -1 for one outside the table.
TextureFormat SubstanceResultFormatToTextureFormat(int pixelFormat);
// The run-time format of an output Format: 0 -> PVRTC_RGBA4, 2 -> PVRTC_RGB4, else RGBA32.
TextureFormat GetSubstanceTextureFormat(int format);

class ProceduralTexture : public Texture
{
    KORVO_DECLARE_OBJECT(ProceduralTexture, Texture, 186)
    KORVO_DECLARE_SERIALIZE
public:
    ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return false; }

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    // Nothing without baked parameters; the baked pixels when held; otherwise reloaded from disk.
    void UploadToGfxDevice() override;
    bool ExtractImageImpl(ImageReference* image, int blitMode, bool scaled, int imageIndex) const override;

    void UploadBakedTexture();
    void UploadWaitingTexture();
    // One kit result to the device; false (the device texture kept) for a result that holds less
    // than its chain.
    bool UploadSubstanceTexture(SubstanceTexture_& result, size_t resultBytes);
    void RemoveTexture();
    void Invalidate();
    ProceduralTexture* Clone(ProceduralMaterial* owner);
    void AwakeClone();
    void OnSyncMaterial(const ProceduralTextureData& data);
    void SetOwner(ProceduralMaterial* material);
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    PPtr<ProceduralMaterial> GetSubstanceMaterialPPtr() const { return m_SubstanceMaterial; }
    // The baked level 0 as RGBA32 into out (which holds outCount pixels); the block arguments do
    // not narrow it.
    bool GetPixels32(int x, int y, int width, int height, ColorRGBA32* out, size_t outCount) const;

    ProceduralTextureData& GetOutputData() { return m_OutputData; }
    const ProceduralTextureData& GetOutputData() const { return m_OutputData; }
    const dynamic_array<uint8_t>& GetBakedData() const { return m_BakedData; }
    dynamic_array<uint8_t>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    TextureFormat GetDeviceFormat() const { return m_DeviceFormat; }
    TextureID GetReplacedTexture() const { return m_ReplacedTexture; }
    int GetUploadState() const { return m_OutputData.uploadState; }

private:
    void FixNormalUsageAndFormatAtRuntime();
    void ApplyProceduralSettings(bool mipmaps, TextureColorSpace colorSpace);

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    // By instance: a texture may outlive the material that owns it.
    PPtr<ProceduralMaterial> m_Owner;
    int32_t m_DataWidth = 0;
    int32_t m_DataHeight = 0;
    TextureFormat m_DeviceFormat = 62;
    dynamic_array<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    TextureID m_ReplacedTexture = 0;
    ProceduralTextureData m_OutputData;
};

template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        if (m_OutputData.format > 3)
            m_OutputData.format = 0;
        return;
    }
    else
    {
        transfer.Transfer(m_OutputData.substanceTextureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_OutputData.type, "Type");
        transfer.Transfer(m_OutputData.alphaSource, "AlphaSource");
        transfer.Transfer(m_OutputData.alphaSourceUID, "m_AlphaSourceUID");
        transfer.Transfer(m_OutputData.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Transfer(m_OutputData.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
        transfer.Align();
        transfer.Transfer(m_OutputData.mipmaps, "m_Mipmaps");
        transfer.Transfer(m_OutputData.format, "Format");
        if constexpr (TransferFunction::IsReading())
            if (m_OutputData.format > 3)
                m_OutputData.format = 0;
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_UsageMode, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }
}

void RegisterClass_ProceduralTexture();
