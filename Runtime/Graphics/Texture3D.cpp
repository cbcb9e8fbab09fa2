#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <algorithm>
#include <cstring>

KORVO_IMPLEMENT_CLASS(Texture3D, false)
KORVO_IMPLEMENT_SERIALIZE(Texture3D)

namespace
{
const int kMaxTexture3DSize = 2048;
const uint64_t kMaxTexture3DBytes = uint64_t(1) << 31;
const size_t kTexture3DAlignment = 32;

bool IsPowerOfTwoExtent(int v) { return v > 0 && (v & (v - 1)) == 0; }
bool SizeInRange(int v) { return unsigned(v) <= unsigned(kMaxTexture3DSize); }
// Formats 1-9: the uncompressed formats with a fixed pixel size.
bool IsTexture3DFormat(TextureFormat format) { return IsValidTextureFormat(format) && format <= kTexFormatUnnamed9; }
} // namespace

uint64_t CalculateMipOffset3D(int mipCount, int width, int height, int depth, TextureFormat format)
{
    const uint64_t bytes = uint64_t(std::max(GetBytesFromTextureFormat(format), 0));
    uint64_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        // A shift of 31 or more leaves nothing of a 32-bit size.
        const auto extent = [level](int size) { return uint64_t(level < 31 ? std::max(1, size >> level) : 1); };
        total += bytes * extent(width) * extent(height) * extent(depth);
    }
    return total;
}

const char* CheckLoadedTexture3DImage(int width, int height, int depth, TextureFormat format, int mipCount,
                                      uint64_t dataSize, uint64_t imageBytes)
{
    if (width < 1 || height < 1 || depth < 1 || !SizeInRange(width) || !SizeInRange(height) || !SizeInRange(depth))
        return "width, height or depth out of range";
    if (!IsTexture3DFormat(format))
        return "invalid texture format";
    if (mipCount < 1 || mipCount > CalculateMipMapCount3D(width, height, depth))
        return "mip count outside the chain";
    if (dataSize != CalculateMipOffset3D(mipCount, width, height, depth, format))
        return "data size does not match width, height, depth, format and mip count";
    if (dataSize >= kMaxTexture3DBytes)
        return "image data too large";
    if (imageBytes != dataSize)
        return "image data size does not match the data size";
    return nullptr;
}

Texture3D::Texture3D(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D()
{
    FreeTextureData();
    DeleteGfxTexture();
}

void Texture3D::MainThreadCleanup()
{
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture3D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kDefaultAwakeFromLoad || (mode == kCreatedFromCodeAwakeMode && m_Data == nullptr))
        return;
    UploadTexture(false);
}

uint8_t* Texture3D::AllocateTextureData(size_t size, TextureFormat format, bool initialize)
{
    const size_t total = size + size_t(std::max(GetBytesFromTextureFormat(format), 0));
    uint8_t* data = static_cast<uint8_t*>(malloc_internal(total, kTexture3DAlignment, kMemTexture,
                                                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (data != nullptr && initialize)
        std::memset(data, 0xCD, total);
    return data;
}

void Texture3D::FreeTextureData()
{
    KORVO_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::DeleteGfxTexture()
{
    if (m_TextureUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_TextureUploaded = false;
}

void Texture3D::SetTexelSize()
{
    m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
    m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps)
{
    // Negative sizes fall to the range check.
    const auto notPowerOfTwo = [](int v) { return v >= 0 && !IsPowerOfTwoExtent(v); };
    if (notPowerOfTwo(width) || notPowerOfTwo(height) || notPowerOfTwo(depth))
    {
        ErrorStringObjectID("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (!IsTexture3DFormat(format))
    {
        ErrorStringObjectID("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (!SizeInRange(width) || !SizeInRange(height) || !SizeInRange(depth))
    {
        ErrorStringObjectID("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const int mipCount = mipmaps ? CalculateMipMapCount3D(width, height, depth) : 1;
    const uint64_t size = CalculateMipOffset3D(mipCount, width, height, depth, format);
    if (size >= kMaxTexture3DBytes)
    {
        ErrorStringObjectID("Texture3D is too large", GetInstanceID());
        return false;
    }
    uint8_t* data = AllocateTextureData(size_t(size), format, true);
    if (data == nullptr)
        return false;
    FreeTextureData();
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_Data = data;
    m_DataSize = uint32_t(size);
    SetTexelSize();
    return true;
}

bool Texture3D::PrepareLoadedImage(int width, int height, int depth, TextureFormat format, int mipCount,
                                   uint32_t dataSize, unsigned imageBytes)
{
    FreeTextureData();
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    const bool empty = width == 0 && height == 0 && depth == 0 && dataSize == 0 && imageBytes == 0;
    const char* fault = empty ? nullptr
                              : CheckLoadedTexture3DImage(width, height, depth, format, mipCount, dataSize, imageBytes);
    uint8_t* data = nullptr;
    if (!empty && fault == nullptr)
    {
        data = AllocateTextureData(dataSize, format, false);
        if (data == nullptr)
            fault = "out of memory";
    }
    if (data == nullptr)
    {
        // The bytes are skipped; the texture loads without pixels.
        if (fault != nullptr)
            ErrorStringObjectID(std::string("Texture3D '") + GetName() + "' has bad image data: " + fault,
                                GetInstanceID());
        m_Width = m_Height = m_Depth = 0;
        m_MipCount = 1;
        SetTexelSize();
        return false;
    }
    m_Data = data;
    m_DataSize = dataSize;
    SetTexelSize();
    return true;
}

bool Texture3D::UploadTexture(bool force)
{
    if (!GetGraphicsCaps().has3DTextures || !IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    const unsigned flags = force || !m_TextureUploaded ? 2u : 0u;
    device.UploadTexture3D(m_TexID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format, m_MipCount, flags);
    AddTextureToIDMap(m_TexID, this);
    ApplySettings();
    device.SetTextureName(m_TexID, GetName());
    m_TextureUploaded = true;
    return true;
}

void Texture3D::UpdateImageData(bool rebuildMipmaps)
{
    if (rebuildMipmaps)
        RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount <= 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObjectID("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The generator writes the volume's whole chain: a shorter chain's buffer is left alone.
    if (m_MipCount != CalculateMipMapCount3D(m_Width, m_Height, m_Depth))
        return;
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::ExtractImageImpl(ImageReference* image, int blitMode, bool, int) const
{
    if (m_Data == nullptr)
        return false;
    const ImageReference source(m_Width, m_Height, GetRowBytesFromWidthAndFormat(m_Width, m_Format), m_Format,
                                m_Data);
    image->BlitImage(source, blitMode);
    return true;
}
