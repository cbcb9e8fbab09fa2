#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/FileTextureUploadInstruction.h"
#include "Runtime/Graphics/Texture2DPixels.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS(Cubemap, false)
KORVO_IMPLEMENT_SERIALIZE(Cubemap)

namespace
{
const int kCubeFaceCount = 6;

bool IsPowerOfTwoFace(int v) { return v > 0 && (v & (v - 1)) == 0; }
} // namespace

Cubemap::Cubemap(MemLabelIdentifier label, ObjectCreationMode mode) : Texture2D(label, mode)
{
    m_SourceTextures.resize(kCubeFaceCount);
}

Cubemap::~Cubemap() = default;

bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int, int mipCount,
                          intptr_t nativeTexture)
{
    if (!IsPowerOfTwoFace(width) || !IsPowerOfTwoFace(height))
    {
        ErrorStringObjectID("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObjectID("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, kCubeFaceCount, mipCount, nativeTexture))
        return false;
    m_TextureDimension = kTexDimCUBE;
    return true;
}

void Cubemap::CheckLoadedFaces()
{
    if (m_TexData == nullptr)
        return;
    const char* fault = m_TexData->GetImageCount() != kCubeFaceCount              ? "a cubemap needs 6 images"
                        : m_TexData->GetWidth() != m_TexData->GetHeight() ? "cubemap faces must be square"
                                                                          : nullptr;
    if (fault == nullptr)
        return;
    ErrorStringObjectID(std::string("Texture '") + GetName() + "' has bad image data: " + fault, GetInstanceID());
    DestroyTexture();
    m_DataWidth = m_DataHeight = 0;
    m_GLWidth = m_GLHeight = 0;
    m_MipCount = 1;
    m_TexelSizeX = m_TexelSizeY = 1.0f;
}

void Cubemap::UploadTexture(bool dontUseSubImage)
{
    if (GetGLWidth() != GetGLHeight() || m_TexData == nullptr || GetImageCount() != kCubeFaceCount)
        ErrorStringObjectID("GetGLWidth() != GetGLHeight() || GetImageCount() != 6", GetInstanceID());
    if (m_TexData == nullptr || !IsGfxDevice())
        return;
    // The device reads six faces of one image size each: a block holding less is not handed over.
    const int faceBytes = m_TexData->GetImageSize();
    if (!m_TexData->HasData() || faceBytes <= 0 ||
        m_TexData->GetDataSize() < uint64_t(faceBytes) * uint64_t(kCubeFaceCount))
    {
        ErrorStringObjectID(Format("Cubemap '%s' holds less pixel data than six faces need; nothing uploaded",
                                   GetName()),
                            GetInstanceID());
        return;
    }
    UnshareTextureData();
    m_TexData->AddRef();
    GfxDevice& device = GetGfxDevice();
    const unsigned flags = dontUseSubImage || !m_TextureUploaded ? 3u : 1u;
    device.UploadTextureCube(m_TexID, m_TexData->GetData(), faceBytes * kCubeFaceCount, faceBytes, GetGLWidth(),
                             m_TexData->GetFormat(), std::max(m_TexData->GetMipCount(), 1), flags,
                             GetDeviceColorSpace());
    device.ReleaseSharedTextureData(m_TexData);
    AddTextureToIDMap(m_TexID, this);
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_TextureUploaded = true;
    device.SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
    {
        m_TexData->Release(kMemTexture);
        m_TexData = nullptr;
    }
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (IsCompressedTextureFormat(m_DataFormat))
    {
        ErrorStringObjectID("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || GetImageCount() != kCubeFaceCount)
    {
        ErrorStringObjectID("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    RebuildTexture2DMipMap(m_TexData, GetInstanceID());
}

void Cubemap::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction)
{
    typedef FileTextureUploadInstruction Instruction;
    if (m_TexData == nullptr)
        return;
    instruction.faceDataSize = m_TexData->GetImageSize();
    instruction.dataSize = m_TexData->GetImageSize() * m_TexData->GetImageCount();
    instruction.imageCount = 1;
    instruction.uploadWidth = GetGLWidth();
    instruction.uploadHeight = GetGLHeight();
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    instruction.SetField(Instruction::kWrapModeShift, Instruction::kWrapModeMask, uint32_t(kTexWrapClamp));
    instruction.SetBit(Instruction::kScaledAndPaddedBit, false);
    instruction.SetBit(Instruction::kUploadUnscaledBit, false);
}
