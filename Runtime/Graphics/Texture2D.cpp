#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Graphics/PixelAccess.h"
#include "Runtime/Graphics/Texture2DReadPixels.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS(Texture2D, false)
KORVO_IMPLEMENT_SERIALIZE(Texture2D)

bool Texture2D::s_ScreenReadAllowed = true;

namespace
{
// Instruction bit that asks readers to keep CPU pixels even for unreadable textures.
const TransferInstructionFlags kTexture2DKeepPixelsTransfer = 1u << 24;

bool IsPowerOfTwoSize(int v) { return v > 0 && (v & (v - 1)) == 0; }

Texture2D::PNGEncoder s_Texture2DPNGEncoder = nullptr;
const ColorRGBAf kTexture2DWhite(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

Texture2D::Texture2D(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_UnscaledTexID = IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0;
}

Texture2D::~Texture2D()
{
    if (m_TexData != nullptr)
        m_TexData->Release(kMemTexture);
}

void Texture2D::MainThreadCleanup()
{
    DeleteGfxTexture();
    RemoveTextureFromIDMap(m_UnscaledTexID);
    if (m_UnscaledTexID != 0 && IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_UnscaledTexID);
    m_UnscaledTexID = 0;
    Super::MainThreadCleanup();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture2D::DeleteGfxTexture()
{
    if (!IsGfxDevice())
        return;
    if (m_TextureUploaded)
        GetGfxDevice().DeleteTexture(m_TexID);
    if (m_UnscaledTextureUploaded)
        GetGfxDevice().DeleteTexture(m_UnscaledTexID);
    m_TextureUploaded = false;
    m_UnscaledTextureUploaded = false;
}

void Texture2D::DestroyTexture()
{
    if (m_TexData != nullptr)
        m_TexData->Release(kMemTexture);
    m_TexData = nullptr;
    DeleteGfxTexture();
}

bool Texture2D::ExtractImageImpl(ImageReference* image, int blitMode, bool scaled, int imageIndex) const
{
    if (m_TexData == nullptr || !m_TexData->HasData())
    {
        ErrorStringObjectID("Texture is not accessible.", GetInstanceID());
        return false;
    }
    return TextureOp<SharedTextureData>::ExtractImage(*m_TexData, *image, blitMode, scaled, imageIndex);
}

bool Texture2D::IsNPOTAllowed() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotTextures == 0)
        return false;
    if (caps.npotTextures == 1 && caps.compressedTexturesNeedPOT && IsCompressedTextureFormat(m_DataFormat))
        return false;
    return IsNPOTTextureAllowed(HasMipMap());
}

void Texture2D::UpdatePOTStatus()
{
    m_PowerOfTwo = IsPowerOfTwoSize(m_DataWidth) && IsPowerOfTwoSize(m_DataHeight);
    if (!m_PowerOfTwo && !HasMipMap() && GetGraphicsCaps().npotTextures == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

void Texture2D::SetTexelSize()
{
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                            intptr_t nativeTexture)
{
    Texture2DInitSize size;
    switch (CalculateTexture2DInitSize(width, height, format, flags, imageCount, mipCount, size))
    {
    case kTexInitBadSize:
        ErrorStringObjectID("Texture has out of range width / height", GetInstanceID());
        return false;
    case kTexInitBadFormat:
        ErrorStringObjectID("TextureFormat is invalid!", GetInstanceID());
        return false;
    case kTexInitOverflow:
        return false;
    case kTexInitOK:
        break;
    }
    if (nativeTexture != 0 && IsGfxDevice())
    {
        GetGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        flags |= kTexInitNoCPUData;
    }

    if (flags & kTexInitKeepDeviceTextures)
    {
        if (m_TexData != nullptr)
            m_TexData->Release(kMemTexture);
        m_TexData = nullptr;
    }
    else
    {
        DestroyTexture();
    }
    m_InitFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_DataWidth = width;
    m_DataHeight = height;
    m_DataFormat = format;
    const bool mipmaps = (flags & kTexInitMipmaps) != 0;
    m_GLWidth = GetNextAllowedTextureSize(width, mipmaps, format);
    m_GLHeight = GetNextAllowedTextureSize(height, mipmaps, format);
    m_MipCount = ClampTexture2DMipCount(size.mipCount, m_GLWidth, m_GLHeight);
    if (!(flags & kTexInitNoCPUData))
        m_TexData = KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, width, height, format, size.imageSize,
                                                             imageCount, m_MipCount,
                                                             !(flags & kTexInitUninitialized), true);
    SetTexelSize();
    UpdatePOTStatus();
    return true;
}

void Texture2D::ReadImageBlock(int width, int height, TextureFormat format, int mipCount, int imageSize,
                               int imageCount, unsigned byteCount, TransferInstructionFlags flags,
                               uint64_t heldBytes)
{
    m_DataWidth = width;
    m_DataHeight = height;
    m_DataFormat = format;
    m_MipCount = mipCount;
    DestroyTexture();
    if (const char* fault = CheckLoadedTexture2DImage(width, height, format, mipCount, imageSize, imageCount,
                                                      byteCount, heldBytes))
    {
        // The bytes are skipped; the texture loads without CPU pixels.
        ErrorStringObjectID(std::string("Texture '") + GetName() + "' has bad image data: " + fault, GetInstanceID());
        m_DataWidth = m_DataHeight = 0;
        m_GLWidth = m_GLHeight = 0;
        m_MipCount = 1;
        SetTexelSize();
        return;
    }
    m_GLWidth = GetNextAllowedTextureSize(width, mipCount > 1, format);
    m_GLHeight = GetNextAllowedTextureSize(height, mipCount > 1, format);
    const bool allocate = byteCount != 0 || m_IsReadable || (flags & kTexture2DKeepPixelsTransfer) != 0;
    m_TexData = KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, width, height, format, imageSize, imageCount,
                                                         mipCount, true, allocate);
    SetTexelSize();
    UpdatePOTStatus();
}

bool Texture2D::GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel)
{
    if (m_TexData == nullptr)
        return false;
    ::UnshareTextureData(m_TexData);
    return m_TexData->GetImageReference(image, imageIndex, mipLevel);
}

uint8_t* Texture2D::GetWriteRawImageData()
{
    if (m_TexData == nullptr || !m_TexData->HasData())
        return nullptr;
    ::UnshareTextureData(m_TexData);
    return m_TexData->GetData();
}

bool Texture2D::CheckHasPixelData() const
{
    return CheckTexture2DHasPixelData(m_TexData, m_IsReadable, GetName(), GetInstanceID());
}

bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* colors, int count) const
{
    return GetTexture2DPixels32(m_TexData, mipLevel, colors, count, GetInstanceID());
}

bool Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int count)
{
    return SetTexture2DPixels32(m_TexData, mipLevel, colors, count, GetInstanceID());
}

void Texture2D::SetPNGEncoder(PNGEncoder encoder) { s_Texture2DPNGEncoder = encoder; }

uint8_t* Texture2D::LevelPixels(int image, int mipLevel) const
{
    if (m_TexData == nullptr || !m_TexData->HasData() || image < 0 || image >= m_TexData->GetImageCount() ||
        mipLevel < 0 || mipLevel >= std::max(m_TexData->GetMipCount(), 1))
        return nullptr;
    const int width = m_TexData->GetWidth(), height = m_TexData->GetHeight();
    const TextureFormat format = m_TexData->GetFormat();
    const int w = std::max(1, width >> mipLevel), h = std::max(1, height >> mipLevel);
    const int64_t start = int64_t(CalculateMipMapOffset(width, height, format, mipLevel)) +
                          int64_t(image) * m_TexData->GetImageSize();
    const int64_t end = start + std::max(CalculateImageSize(w, h, format), 0);
    if (width <= 0 || height <= 0 || m_TexData->GetImageSize() < 0 || end > int64_t(m_TexData->GetDataSize()))
        return nullptr;
    return const_cast<uint8_t*>(m_TexData->GetData()) + start;
}

bool Texture2D::CheckImageIndex(int image, const char* what) const
{
    const int count = GetImageCount();
    if (image >= 0 && image < count)
        return true;
    ErrorStringObjectID(Format("%s called on an undefined image (valid values are 0 - %d", what, count - 1),
                        GetInstanceID());
    return false;
}

bool Texture2D::CheckMipLevel(int mipLevel) const
{
    if (mipLevel >= 0 && mipLevel < std::max(m_TexData->GetMipCount(), 1))
        return true;
    ErrorStringObjectID("Invalid mip level", GetInstanceID());
    return false;
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckHasPixelData() || !CheckImageIndex(image, "SetPixel"))
        return;
    ImageReference level;
    if (GetWriteImageReference(&level, image, 0))
    {
        SetImagePixel(level, x, y, m_TextureSettings.m_WrapMode, color);
        return;
    }
    ErrorStringObjectID(IsCompressedTextureFormat(m_TexData->GetFormat()) ? kUnsupportedSetPixelOpFormatMessage
                                                                          : "Unable to retrieve image reference",
                        GetInstanceID());
}

void Texture2D::SetPixels(int x, int y, int width, int height, int count, const ColorRGBAf* colors, int mipLevel,
                          int image)
{
    if (width == 0 || height == 0)
        return;
    if (!CheckHasPixelData() || !CheckMipLevel(mipLevel) || !CheckImageIndex(image, "SetPixels"))
        return;
    UnshareTextureData();
    uint8_t* pixels = LevelPixels(image, mipLevel);
    if (pixels == nullptr)
    {
        ErrorStringObjectID("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    SetImagePixelBlock(pixels, std::max(1, m_TexData->GetWidth() >> mipLevel),
                       std::max(1, m_TexData->GetHeight() >> mipLevel), m_TexData->GetFormat(), x, y, width, height,
                       count, colors);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    if (!CheckHasPixelData())
        return kTexture2DWhite;
    if (image < 0 || image >= GetImageCount())
    {
        ErrorStringObjectID(Format("GetPixelBilinear called on an undefined image (valid values are 0 - %d",
                                   GetImageCount() - 1),
                            GetInstanceID());
        return kTexture2DWhite;
    }
    const uint8_t* pixels = LevelPixels(image, 0);
    if (pixels == nullptr)
        return kTexture2DWhite;
    return GetImagePixelBilinear(pixels, m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(),
                                 m_TextureSettings.m_WrapMode, u, v);
}

template <class Color>
bool Texture2D::GetPixelsImpl(int x, int y, int width, int height, int mipLevel, Color* colors, int image) const
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckHasPixelData() || !CheckMipLevel(mipLevel) || !CheckImageIndex(image, "GetPixels"))
        return false;
    const uint8_t* pixels = LevelPixels(image, mipLevel);
    return pixels != nullptr &&
           GetImagePixelBlock(pixels, std::max(1, m_TexData->GetWidth() >> mipLevel),
                              std::max(1, m_TexData->GetHeight() >> mipLevel), m_TexData->GetFormat(), x, y, width,
                              height, colors);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int image) const
{
    return GetPixelsImpl(x, y, width, height, mipLevel, colors, image);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBA32* colors, int image) const
{
    return GetPixelsImpl(x, y, width, height, mipLevel, colors, image);
}

bool Texture2D::ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX, int destY, bool flip,
                           bool computeMipmaps)
{
    if (!IsGfxDevice())
        return false;
    return ReadPixelsIntoTexture2D(GetGfxDevice(), m_TexData, image, sourceX, sourceY, width, height, destX, destY,
                                   flip, computeMipmaps, GetInstanceID());
}

bool Texture2D::EncodeToPNG(dynamic_array<uint8_t>& buffer)
{
    if (IsCompressedTextureFormat(m_DataFormat))
    {
        ErrorStringObjectID(kUnsupportedSetPixelOpFormatMessage, GetInstanceID());
        return false;
    }
    ImageReference image;
    if (!GetWriteImageReference(&image, 0, 0))
    {
        ErrorStringObjectID("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    if (s_Texture2DPNGEncoder == nullptr || !s_Texture2DPNGEncoder(image, buffer))
    {
        ErrorStringObjectID(Format("Failed to encode to %s", "PNG"), GetInstanceID());
        return false;
    }
    return true;
}
