// Texture2D's way to the device: the upload of its CPU pixels (with scaled and padded copies), the
// wait for a streamed texture's asynchronous upload, unloading, re-uploading and the settings of
// both device textures.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/FileTextureUploadInstruction.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <algorithm>

namespace texture2dupload
{
// Load modes with this bit awaken without any device work.
const int kAwakeWithoutUpload = 32;
// Usage mode whose upload is the padded copy alone, to the main texture.
const TextureUsageMode kUsageAlwaysPadded = 6;

bool IsPowerOfTwoExtent(int v) { return v > 0 && (v & (v - 1)) == 0; }
} // namespace texture2dupload

void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    using namespace texture2dupload;
    Super::AwakeFromLoad(mode);
    if (int(mode) & kAwakeWithoutUpload)
        return;
    if (!m_StreamData.path.empty())
    {
        AddTextureToIDMap(m_TexID, this);
        if ((m_GLWidth != m_DataWidth || m_GLHeight != m_DataHeight) && m_UsageMode != kUsageAlwaysPadded)
            AddTextureToIDMap(m_UnscaledTexID, this);
        if (IsGfxDevice())
            GetGfxDevice().SyncAsyncResourceUpload(m_TexID, m_AsyncFence,
                                                   GetCurrentQualityLevel().asyncUploadBufferSize);
        if (m_TexData != nullptr)
            m_TexData->Release(kMemTexture);
        m_TexData = nullptr;
        return;
    }
    if (m_TexData != nullptr)
        UploadTexture(false);
}

void Texture2D::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    CreateFileTextureUploadInstruction();
}

void Texture2D::CreateFileTextureUploadInstruction()
{
    typedef FileTextureUploadInstruction Instruction;
    AsyncUploadManager* manager = GetAsyncUploadManagerPtr();
    if (m_StreamData.path.empty() || m_TexData == nullptr || manager == nullptr)
        return;
    Instruction& in = *manager->CreateInstruction();
    in.scaledData.Reset();
    in.paddedData.Reset();
    in.format = m_TexData->GetFormat();
    in.path = PathToAbsolutePath(m_StreamData.path.c_str());
    in.name = GetName();
    in.fileOffset = m_StreamData.offset;
    in.textureDataWidth = m_DataWidth;
    in.textureDataHeight = m_DataHeight;
    const bool levels = m_TexData->GetMipCount() > 1;
    in.settings = 0;
    in.SetField(Instruction::kMipCountShift, Instruction::kMipCountMask, uint32_t(m_TexData->GetMipCount()));
    in.SetField(Instruction::kUsageModeShift, Instruction::kUsageModeMask, uint32_t(m_UsageMode));
    in.SetField(Instruction::kColorSpaceShift, Instruction::kColorSpaceMask,
                GetCachedActiveColorSpace() == kLinearColorSpace ? uint32_t(m_ColorSpace) : 0u);
    in.SetField(Instruction::kDimensionShift, Instruction::kDimensionMask, uint32_t(GetDimension()));
    in.SetBit(Instruction::kHasMipMapsBit, levels);
    in.owner = this;
    UpdateFileTextureUploadInstruction(in);
    in.SetField(Instruction::kFilterModeShift, Instruction::kFilterModeMask, uint32_t(m_TextureSettings.m_FilterMode));
    in.SetField(Instruction::kAnisoShift, Instruction::kAnisoMask, uint32_t(m_TextureSettings.GetAniso()));
    in.mipBias = m_TextureSettings.m_MipBias;
    in.uploadFlags = m_TextureUploaded ? kUploadTextureDefault : kUploadTextureDefault | kUploadTextureFirstUpload;
    if ((m_InitFlags & kTexInitUploadFlag4) != 0 && GetClassID() == Texture2D::GetClassIDStatic())
        in.uploadFlags |= kUploadTextureInitFlag;
    m_TextureUploaded = true;
    in.textureID = m_TexID;
    m_AsyncFence = manager->UploadStreamingTexture(&in);
}

unsigned Texture2D::UploadFlags(bool uploaded, bool dontUseSubImage, bool mainTexture) const
{
    unsigned flags = kUploadTextureDefault;
    if (!uploaded || dontUseSubImage)
        flags |= kUploadTextureFirstUpload;
    if (m_InitFlags & kTexInitUploadFlag4)
        flags |= kUploadTextureInitFlag;
    if (mainTexture && m_IsReadable)
        flags |= kUploadTextureReadable;
    return flags;
}

SharedTextureData* Texture2D::AllocateScaledOrPaddedData(TextureFormat format) const
{
    const bool mipmaps = HasMipMap();
    const TextureFormat dataFormat = m_TexData->GetFormat();
    const int width = GetNextAllowedTextureSize(m_TexData->GetWidth(), mipmaps, dataFormat);
    const int height = GetNextAllowedTextureSize(m_TexData->GetHeight(), mipmaps, dataFormat);
    const int mipCount = mipmaps ? CalculateMipMapCount3D(width, height, 1) : 1;
    const int imageSize = mipmaps ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    return KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, width, height, format, imageSize,
                                                    m_TexData->GetImageCount(), mipCount, true, true);
}

void Texture2D::CreateScaledAndPaddedData(SharedTextureData*& scaled, SharedTextureData*& padded)
{
    using namespace texture2dupload;
    if (m_TextureDimension == kTexDimDeprecated1D)
        m_TextureDimension = kTexDim2D;
    const TextureFormat format = m_DataFormat == -1 ? TextureFormat(kTexFormatARGB32) : m_TexData->GetFormat();
    const int multiple = std::max(GetTextureSizeAllowedMultiple(format), 1);
    const int width = m_TexData->GetWidth(), height = m_TexData->GetHeight();
    if (width % multiple == 0 && height % multiple == 0 &&
        ((IsPowerOfTwoExtent(width) && IsPowerOfTwoExtent(height)) || IsNPOTAllowed()))
    {
        m_TexData->AddRef();
        m_TexData->AddRef();
        scaled = padded = m_TexData;
        m_TexelSizeX = 1.0f / float(width);
        m_TexelSizeY = 1.0f / float(height);
        return;
    }
    const bool alwaysPadded = m_UsageMode == kUsageAlwaysPadded;
    const TextureFormat scaledFormat = IsCompressedTextureFormat(format) ? TextureFormat(kTexFormatRGBA32) : format;
    scaled = alwaysPadded ? nullptr : AllocateScaledOrPaddedData(scaledFormat);
    padded = AllocateScaledOrPaddedData(format);
    const int levels = padded->GetMipCount();
    for (int image = 0; image < m_TexData->GetImageCount(); ++image)
        for (int level = 0; level < levels; ++level)
        {
            if (!alwaysPadded)
                TextureOp<SharedTextureData>::ExtractMipLevel(*m_TexData, *scaled, image, level, false, true);
            TextureOp<SharedTextureData>::ExtractMipLevel(*m_TexData, *padded, image, level, true, false);
        }
    if (alwaysPadded)
    {
        scaled = padded;
        m_TexData->AddRef();
        padded = m_TexData;
    }
}

void Texture2D::UploadTexture(bool dontUseSubImage)
{
    using namespace texture2dupload;
    if (m_TexData == nullptr)
    {
        ErrorStringObjectID("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0 || !IsGfxDevice())
        return;
    // The block must hold the images its header describes before the device or a copy reads it.
    const uint64_t needed = uint64_t(std::max(m_TexData->GetImageSize(), 0)) * uint64_t(std::max(m_TexData->GetImageCount(), 0));
    if (!m_TexData->HasData() || m_TexData->GetDataSize() < needed)
    {
        ErrorStringObjectID(Format("Texture '%s' holds less pixel data than its images need; nothing uploaded",
                                   GetName()),
                            GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    SharedTextureData* scaled = nullptr;
    SharedTextureData* padded = nullptr;
    CreateScaledAndPaddedData(scaled, padded);
    const bool alwaysPadded = m_UsageMode == kUsageAlwaysPadded;
    if (alwaysPadded)
    {
        m_GLWidth = scaled->GetWidth();
        m_GLHeight = scaled->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }
    const int mipCount = HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    const int limit = GetMasterTextureLimit();
    const TextureColorSpace colorSpace = GetDeviceColorSpace();
    const ShadowSamplingMode shadow = GetShadowSamplingMode();

    UploadTexture2DData(m_TexID, scaled->GetData(), scaled->GetImageSize(), scaled->GetWidth(), scaled->GetHeight(),
                        std::min(mipCount, std::max(scaled->GetMipCount(), 1)), scaled->GetFormat(),
                        UploadFlags(m_TextureUploaded, dontUseSubImage, true), m_UsageMode, colorSpace, limit, device);
    AddTextureToIDMap(m_TexID, this);
    const bool scaledPOT = IsPowerOfTwoExtent(scaled->GetWidth()) && IsPowerOfTwoExtent(scaled->GetHeight());
    m_TextureSettings.Apply(device, m_TexID, GetDimension(), scaled->GetMipCount() > 1, colorSpace, shadow, !scaledPOT);
    m_TextureUploaded = true;
    device.ReleaseSharedTextureData(scaled);

    if (!alwaysPadded && (m_GLWidth != m_DataWidth || m_GLHeight != m_DataHeight))
    {
        const bool uploaded = m_UnscaledTextureUploaded;
        m_UnscaledTextureUploaded = true;
        UploadTexture2DData(m_UnscaledTexID, padded->GetData(), padded->GetImageSize(), padded->GetWidth(),
                            padded->GetHeight(), std::max(padded->GetMipCount(), 1), padded->GetFormat(),
                            UploadFlags(uploaded, dontUseSubImage, false), m_UsageMode, colorSpace, limit, device);
        AddTextureToIDMap(m_UnscaledTexID, this);
        const bool paddedPOT = IsPowerOfTwoExtent(padded->GetWidth()) && IsPowerOfTwoExtent(padded->GetHeight());
        m_TextureSettings.Apply(device, m_UnscaledTexID, GetDimension(), padded->GetMipCount() > 1, colorSpace, shadow,
                                !paddedPOT);
        device.ReleaseSharedTextureData(padded);
    }
    else
    {
        padded->Release(kMemTexture);
    }
    device.SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
    {
        m_TexData->Release(kMemTexture);
        m_TexData = nullptr;
    }
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(),
                                GetDeviceColorSpace(), GetShadowSamplingMode(), false);
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    DeleteGfxTexture();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    if (!IsPersistent())
        return;
    // The file holds the settings as imported; the ones set since then stay.
    const TextureSettings settings = m_TextureSettings;
    GetPersistentManager().ReloadFromDisk(*this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::RebuildMipMap()
{
    if (HasMipMap())
        RebuildTexture2DMipMap(m_TexData, GetInstanceID());
}

void Texture2D::UpdateImageData()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    if (!IsCompressedTextureFormat(m_DataFormat) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction)
{
    using namespace texture2dupload;
    typedef FileTextureUploadInstruction Instruction;
    if (m_TexData == nullptr)
        return;
    const int width = m_TexData->GetWidth(), height = m_TexData->GetHeight();
    const TextureFormat format = m_TexData->GetFormat();
    instruction.dataSize = m_TexData->GetImageSize();
    instruction.faceDataSize = 0;
    instruction.imageCount = m_TexData->GetImageCount();
    instruction.uploadWidth = width;
    instruction.uploadHeight = height;
    instruction.SetField(Instruction::kWrapModeShift, Instruction::kWrapModeMask, uint32_t(m_TextureSettings.m_WrapMode));
    const int multiple = std::max(GetTextureSizeAllowedMultiple(format), 1);
    if (width % multiple == 0 && height % multiple == 0 &&
        ((IsPowerOfTwoExtent(width) && IsPowerOfTwoExtent(height)) || IsNPOTAllowed()))
    {
        instruction.SetBit(Instruction::kScaledAndPaddedBit, false);
        m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
        m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
    }
    else
    {
        instruction.SetBit(Instruction::kScaledAndPaddedBit, true);
        const bool levels = instruction.HasBit(Instruction::kHasMipMapsBit);
        const TextureFormat scaledFormat = IsCompressedTextureFormat(format) ? TextureFormat(kTexFormatRGBA32) : format;
        TextureOp<TextureData>::SetSize(instruction.scaledData, scaledFormat, levels, width, height);
        TextureOp<TextureData>::SetSize(instruction.paddedData, format, levels, width, height);
        if (m_UsageMode == kUsageAlwaysPadded)
        {
            m_GLWidth = instruction.scaledData.width;
            m_GLHeight = instruction.scaledData.height;
        }
        instruction.scaledData.imageCount = instruction.paddedData.imageCount = instruction.imageCount;
    }
    const int mipCount = HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    instruction.scaledData.mipCount = instruction.paddedData.mipCount = mipCount;
    instruction.SetField(Instruction::kMipCountShift, Instruction::kMipCountMask, uint32_t(mipCount));
    const bool unscaled = (m_GLWidth != width || m_GLHeight != height) && m_UsageMode != kUsageAlwaysPadded;
    instruction.SetBit(Instruction::kUploadUnscaledBit, unscaled);
    if (unscaled)
    {
        m_UnscaledTextureUploaded = true;
        instruction.unscaledTextureID = GetUnscaledTextureID();
    }
    else
    {
        m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
        m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
    }
}
