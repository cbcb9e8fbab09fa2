#include "Runtime/Graphics/Substance/ProceduralTexture.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

KORVO_IMPLEMENT_CLASS(ProceduralTexture, false)
KORVO_IMPLEMENT_SERIALIZE(ProceduralTexture)

namespace
{
const TextureUsageMode kUsageNormalMapAlphaPacked = 3;
const TextureUsageMode kUsageNormalMapPlain = 4;
} // namespace

TextureFormat SubstanceResultFormatToTextureFormat(int pixelFormat)
{
    switch (pixelFormat)
    {
    case kSubstancePixelRGBA:
        return kTexFormatRGBA32;
    case kSubstancePixelDXT1:
        return 10;
    case kSubstancePixelPVRTC4:
        return 33;
    case kSubstancePixelETC1:
        return 34;
    case kSubstancePixelDXT5:
        return 12;
    default:
        return -1;
    }
}

TextureFormat GetSubstanceTextureFormat(int format)
{
    if (format == 0)
        return 33;
    if (format == 2)
        return 32;
    return kTexFormatRGBA32;
}

void ProceduralTextureData::CopyFromTexture(const ProceduralTexture* texture)
{
    if (texture == nullptr)
    {
        *this = ProceduralTextureData();
        return;
    }
    *this = texture->GetOutputData();
    hasData = texture->GetDataWidth() != 0;
    usageMode = texture->GetUsageMode();
}

ProceduralTexture::ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode), m_BakedData(kMemTexture)
{
}

ProceduralTexture::~ProceduralTexture() = default;

void ProceduralTexture::MainThreadCleanup()
{
    RemoveTexture();
    Super::MainThreadCleanup();
}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_OutputData.textureInstanceID = GetInstanceID();
    if ((int(mode) & 2) == 0)
        (void)m_SubstanceMaterial.Resolve();
    const bool stored = m_BakedParameters.width != 0 && !m_BakedData.empty();
    if (stored && (m_OutputData.uploadState == kProceduralUploadNone ||
                   m_OutputData.uploadState == kProceduralUploadPlaceholder))
        UploadBakedTexture();
    else if (!stored && m_OutputData.uploadState == kProceduralUploadNone)
        UploadWaitingTexture();
    FixNormalUsageAndFormatAtRuntime();
}

void ProceduralTexture::AwakeFromLoadThreaded() { FixNormalUsageAndFormatAtRuntime(); }

void ProceduralTexture::FixNormalUsageAndFormatAtRuntime()
{
    m_OutputData.runtimeFormat = GetSubstanceTextureFormat(m_OutputData.format);
    if (m_UsageMode == kUsageNormalMapAlphaPacked)
        m_UsageMode = kUsageNormalMapPlain;
    m_OutputData.usageMode = m_UsageMode;
}

void ProceduralTexture::ApplyProceduralSettings(bool mipmaps, TextureColorSpace colorSpace)
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), mipmaps, colorSpace, GetShadowSamplingMode(), false);
}

void ProceduralTexture::RemoveTexture()
{
    if ((m_OutputData.textureFlags & kProceduralTextureOnDevice) == 0)
        return;
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_OutputData.textureFlags &= ~kProceduralTextureOnDevice;
    m_OutputData.uploadState = kProceduralUploadNone;
}

void ProceduralTexture::UnloadFromGfxDevice(bool) { RemoveTexture(); }

void ProceduralTexture::Invalidate()
{
    m_DataWidth = 0;
    m_DataHeight = 0;
    m_MipCount = 0;
    m_DeviceFormat = 62;
}

void ProceduralTexture::UploadWaitingTexture()
{
    if (!IsGfxDevice())
        return;
    RemoveTexture();
    static const uint8_t kPlaceholder[4] = {255, 0, 0, 255};
    UploadTexture2DData(m_TexID, kPlaceholder, 4, 1, 1, 1, kTexFormatARGB32, kUploadTextureDefault, m_UsageMode, 0, 0,
                        GetGfxDevice());
    AddTextureToIDMap(m_TexID, this);
    m_OutputData.textureFlags |= kProceduralTextureOnDevice;
    m_OutputData.uploadState = kProceduralUploadPlaceholder;
    ApplyProceduralSettings(false, 0);
}

void ProceduralTexture::UploadBakedTexture()
{
    if (!IsGfxDevice())
        return;
    RemoveTexture();
    const TextureParameters& p = m_BakedParameters;
    // The stored block must hold the chain its parameters describe.
    const int needed = CalculateMipMapOffset(p.width, p.height, p.textureFormat, std::max(p.mipLevels, 1));
    if (p.width <= 0 || p.height <= 0 || p.textureFormat < 0 || size_t(needed) > m_BakedData.size() || needed <= 0)
    {
        ErrorStringObjectID(Format("Procedural texture '%s' holds less baked pixel data than its parameters need",
                                   GetName()),
                            GetInstanceID());
        return;
    }
    m_TexelSizeX = 1.0f / float(p.width);
    m_TexelSizeY = 1.0f / float(p.height);
    const TextureColorSpace colorSpace = GetDeviceColorSpace();
    UploadTexture2DData(m_TexID, m_BakedData.data(), int(m_BakedData.size()), p.width, p.height, std::max(p.mipLevels, 1),
                        p.textureFormat, kUploadTextureFirstUpload, m_UsageMode, colorSpace, GetMasterTextureLimit(),
                        GetGfxDevice());
    AddTextureToIDMap(m_TexID, this);
    m_OutputData.textureFlags |= kProceduralTextureOnDevice;
    m_OutputData.uploadState = kProceduralUploadBaked;
    ApplyProceduralSettings(p.mipLevels != 1, colorSpace);
    m_DataWidth = p.width;
    m_DataHeight = p.height;
    m_MipCount = p.mipLevels;
    m_DeviceFormat = p.textureFormat;
    m_BakedData.clear_dealloc_none();
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
    {
        UploadBakedTexture();
        return;
    }
    GetPersistentManager().ReloadFromDisk(*this);
}

bool ProceduralTexture::UploadSubstanceTexture(SubstanceTexture_& result, size_t resultBytes)
{
    const int width = result.level0Width, height = result.level0Height;
    if (width == 0 || height == 0 || result.buffer == nullptr || !IsGfxDevice())
        return false;
    int mipCount = result.mipmapCount;
    if (mipCount == 0)
    {
        mipCount = CalculateMipMapCount3D(width, height, 1);
        result.mipmapCount = uint8_t(mipCount);
    }
    TextureFormat format = SubstanceResultFormatToTextureFormat(result.pixelFormat);
    if (format < 0)
    {
        ErrorString(Format("Substance output format %d is not supposed to be generated by the Substance engine",
                           int(result.pixelFormat)));
        format = kTexFormatRGBA32;
    }
    // The chain's bytes are read from the result: one that holds less is not uploaded.
    const int byteSize = CalculateMipMapOffset(width, height, format, mipCount);
    if (byteSize <= 0 || resultBytes < size_t(byteSize))
    {
        ErrorStringObjectID(Format("Substance output of '%s' holds %zu bytes, less than its %d-byte mip chain; not "
                                   "uploaded",
                                   GetName(), resultBytes, byteSize),
                            GetInstanceID());
        return false;
    }
    unsigned flags = 0;
    if (width != m_DataWidth || height != m_DataHeight || mipCount != m_MipCount || format != m_DeviceFormat ||
        (m_OutputData.textureFlags & kProceduralTextureOnDevice) == 0)
    {
        RemoveTexture();
        flags = kUploadTextureFirstUpload;
    }
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    const TextureColorSpace colorSpace = GetDeviceColorSpace();
    UploadTexture2DData(m_TexID, static_cast<const uint8_t*>(result.buffer), byteSize, width, height, mipCount, format,
                        flags, m_UsageMode, colorSpace, GetMasterTextureLimit(), *GetUncheckedGfxDevice());
    AddTextureToIDMap(m_TexID, this);
    m_OutputData.textureFlags |= kProceduralTextureOnDevice;
    m_DataWidth = width;
    m_DataHeight = height;
    m_MipCount = mipCount;
    m_DeviceFormat = format;
    ProceduralMaterial* owner = m_Owner;
    if (owner != nullptr && owner->IsFlag(kProceduralFlagReadable) && format == kTexFormatRGBA32)
    {
        const size_t level0 = size_t(width) * height * 4;
        m_BakedData.assign(static_cast<const uint8_t*>(result.buffer),
                           static_cast<const uint8_t*>(result.buffer) + level0);
        m_BakedParameters = TextureParameters{width, height, mipCount, kTexFormatRGBA32};
    }
    if (m_OutputData.textureFlags & kProceduralTextureAwaitingAwakeClone)
        AwakeClone();
    ApplyProceduralSettings(mipCount != 1, colorSpace);
    m_OutputData.uploadState = kProceduralUploadGenerated;
    return true;
}

ProceduralTexture* ProceduralTexture::Clone(ProceduralMaterial* owner)
{
    ProceduralTexture* clone = CreateObjectFromCode<ProceduralTexture>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    if (clone == nullptr)
        return nullptr;
    clone->m_SubstanceMaterial = PPtr<ProceduralMaterial>(owner);
    clone->m_Owner = PPtr<ProceduralMaterial>(owner);
    // The clone's own device texture (its placeholder) stays described by its own bit and state.
    const uint32_t ownDevice = clone->m_OutputData.textureFlags & kProceduralTextureOnDevice;
    const int32_t ownState = clone->m_OutputData.uploadState;
    clone->m_OutputData.CopyFromData(m_OutputData);
    clone->m_OutputData.textureInstanceID = clone->GetInstanceID();
    clone->m_OutputData.textureFlags =
        ((m_OutputData.textureFlags & ~(kProceduralTextureOnDevice | kProceduralTextureFlag3)) |
         kProceduralTextureAwaitingAwakeClone | ownDevice);
    clone->m_OutputData.uploadState = ownState;
    clone->m_ReplacedTexture = m_TexID;
    clone->SetName(GetName());
    clone->m_UsageMode = m_UsageMode;
    clone->m_ColorSpace = m_ColorSpace;
    clone->m_OutputData.usageMode = m_UsageMode;
    return clone;
}

void ProceduralTexture::AwakeClone()
{
    m_OutputData.textureFlags &= ~kProceduralTextureAwaitingAwakeClone;
    ProceduralMaterial* owner = m_Owner;
    if (owner == nullptr)
        return;
    if (!owner->ArePropertiesBuilt())
        owner->BuildProperties();
    owner->UnshareMaterialData();
    SharedMaterialData& shared = owner->GetSharedMaterialData();
    shared.Set(SharedMaterialData::kDisplayListsStale, true);
    std::vector<Vistrel::FastPropertyName> replaced;
    const ShaderPropertySheet& sheet = shared.properties;
    for (int i = sheet.GetTypeStart(ShaderPropertySheet::kTexture); i < sheet.GetTypeEnd(ShaderPropertySheet::kTexture);
         ++i)
    {
        const ShaderPropertySheet::TextureProperty* property = sheet.GetTexturePropertyAt(sheet.GetOffsets()[i]);
        if (property != nullptr && property->texEnv.textureID == m_ReplacedTexture)
            replaced.push_back(sheet.GetNames()[i]);
    }
    for (const Vistrel::FastPropertyName& name : replaced)
        owner->SetTexture(name, this);
}

void ProceduralTexture::OnSyncMaterial(const ProceduralTextureData& data)
{
    const uint32_t flags = m_OutputData.textureFlags;
    const int32_t state = m_OutputData.uploadState;
    m_OutputData.CopyFromData(data);
    m_OutputData.textureFlags = flags;
    m_OutputData.uploadState = state;
    m_OutputData.hasData = m_DataWidth != 0;
}

void ProceduralTexture::SetOwner(ProceduralMaterial* material)
{
    if (m_Owner.Resolve() == nullptr)
        m_Owner = PPtr<ProceduralMaterial>(material);
}

bool ProceduralTexture::GetPixels32(int, int, int, int, ColorRGBA32* out, size_t outCount) const
{
    ProceduralMaterial* owner = m_Owner;
    const char* ownerName = owner != nullptr ? owner->GetName() : "";
    if (m_OutputData.format != 1)
    {
        WarningString(Format("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
                             ownerName));
        return false;
    }
    if (owner == nullptr || !owner->IsFlag(kProceduralFlagReadable))
    {
        WarningString(Format("The isReadable property of Substance %s should be set to true in order to use "
                             "GetPixels32 on its texture outputs.",
                             ownerName));
        return false;
    }
    const TextureParameters& p = m_BakedParameters;
    if (m_BakedData.empty() || (p.textureFormat != kTexFormatRGBA32 && p.textureFormat != kTexFormatARGB32) ||
        p.width <= 0 || p.height <= 0)
        return false;
    const size_t pixels = size_t(p.width) * size_t(p.height);
    // The whole level 0 goes to out: a smaller target, or a block shorter than level 0, is refused.
    if (out == nullptr || outCount < pixels || m_BakedData.size() < pixels * 4)
        return false;
    ImageReference source(p.width, p.height, p.width * 4, p.textureFormat, const_cast<uint8_t*>(m_BakedData.data()));
    ImageReference target(p.width, p.height, p.width * 4, kTexFormatRGBA32, out);
    target.BlitImage(source, ImageReference::kBlitCopy);
    return true;
}

bool ProceduralTexture::ExtractImageImpl(ImageReference* image, int blitMode, bool, int) const
{
    if (image == nullptr || image->GetImageData() == nullptr)
        return false;
    const int width = m_BakedParameters.width, height = m_BakedParameters.height;
    bool extracted = false;
    const bool straight = image->GetFormat() == kTexFormatRGBA32;
    // An RGBA32 target takes the whole baked image: a smaller one is refused.
    if (straight && int64_t(image->GetWidth()) * image->GetHeight() < int64_t(width) * height)
        extracted = false;
    else if (straight && image->GetWidth() == width && image->GetHeight() == height &&
        image->GetRowBytes() == width * 4)
    {
        extracted = GetPixels32(0, 0, width, height, reinterpret_cast<ColorRGBA32*>(image->GetImageData()),
                                size_t(width) * size_t(height));
    }
    else if (width > 0 && height > 0)
    {
        Image temporary(width, height, kTexFormatRGBA32);
        extracted = temporary.GetImageData() != nullptr &&
                    GetPixels32(0, 0, width, height, reinterpret_cast<ColorRGBA32*>(temporary.GetImageData()),
                                size_t(width) * size_t(height));
        if (extracted)
            image->BlitImage(temporary, blitMode);
    }
    if (!extracted)
        ErrorStringObjectID("Texture data not accessible.", GetInstanceID());
    return extracted;
}
