#include "Runtime/Video/BaseVideoTexture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Every live video texture, in the order they were awakened.
std::vector<BaseVideoTexture*>& VideoList()
{
    static std::vector<BaseVideoTexture*> s_List;
    return s_List;
}

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Visits a copy of the list: a texture's operation may destroy textures.
template <class Visit> void ForEachVideoTexture(Visit visit)
{
    const std::vector<BaseVideoTexture*> list = VideoList();
    for (BaseVideoTexture* texture : list)
        if (std::find(VideoList().begin(), VideoList().end(), texture) != VideoList().end())
            visit(*texture);
}
}

Object* BaseVideoTexture::PRODUCE(MemLabelIdentifier, ObjectCreationMode) { return nullptr; }
// Not registered: only the concrete video textures are.
void BaseVideoTexture::RegisterClass() {}

BaseVideoTexture::BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TexelSizeX = m_TexelSizeY = 1.0f / 16.0f;
}

BaseVideoTexture::~BaseVideoTexture() { BaseVideoTexture::ReleaseVideoMemory(); }

void BaseVideoTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    std::vector<BaseVideoTexture*>& list = VideoList();
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void BaseVideoTexture::MainThreadCleanup()
{
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    std::vector<BaseVideoTexture*>& list = VideoList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    Super::MainThreadCleanup();
}

void BaseVideoTexture::SetVideoTexelSize(int width, int height)
{
    m_TexelSizeX = width != 0 ? 1.0f / (float)width : 1.0f;
    m_TexelSizeY = height != 0 ? 1.0f / (float)height : 1.0f;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    if ((!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && !IsNPOTTextureAllowed(false))
        WarningString("Warning! Video texture requires non-power-of-two-textures support in hardware.");
    m_VideoWidth = width;
    m_VideoHeight = height;
    m_TexelSizeX = 1.0f / (float)width;
    m_TexelSizeY = 1.0f / (float)height;
    if (!m_UsesImageBuffer)
    {
        CreateGfxTextureAndUploadData();
        return;
    }

    if (height == std::numeric_limits<int>::max())
    {
        ErrorString("integer overflow in addition");
        return;
    }
    // Negative sizes are refused with the multiplication: nothing to allocate for them.
    const int64_t pixels = (int64_t)width * (int64_t)(height + 1);
    if (width < 0 || height < 0 || pixels > std::numeric_limits<int32_t>::max() || pixels * 4 > std::numeric_limits<uint32_t>::max())
    {
        ErrorString("integer overflow in multiplication");
        return;
    }
    ReleaseVideoMemory();
    m_ImageAllocation = static_cast<uint32_t*>(malloc_internal((size_t)pixels * 4, 16, kMemTexture,
                                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (!m_ImageAllocation)
        return;
    m_ImageBuffer = m_ImageAllocation + width;
    // The value 255: in ARGB32 byte order alpha 255, colour 0 (opaque black).
    const uint32_t value = 255;
    std::fill(m_ImageBuffer, m_ImageBuffer + (size_t)width * height, value);
    CreateGfxTextureAndUploadData();
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_ImageAllocation)
        KORVO_FREE(kMemTexture, m_ImageAllocation);
    m_ImageAllocation = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::CreateGfxTextureAndUploadData()
{
    if (m_UsesImageBuffer)
    {
        UploadGfxTextureBuffer(m_ImageBuffer);
        m_DidUpdateThisFrame = true;
    }
    SetVideoTextureParams(GetDeviceColorSpace());
}

void BaseVideoTexture::SetVideoTextureParams(TextureColorSpace colorSpace)
{
    if (!IsGfxDevice())
        return;
    GetGfxDevice().SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, colorSpace, 0);
}

void BaseVideoTexture::UploadGfxTextureBuffer(const uint32_t* buffer)
{
    if (!IsGfxDevice() || !buffer)
        return;
    GfxDevice& device = GetGfxDevice();
    device.DeleteTexture(m_TexID);
    const int bytes = m_VideoWidth * m_VideoHeight * 4;
    device.UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const unsigned char*>(buffer), bytes, m_VideoWidth,
                           m_VideoHeight, GetBufferTextureFormat(), 1, 2, 0, GetDeviceColorSpace());
    if (!FindTextureByID(m_TexID))
        AddTextureToIDMap(m_TexID, this);
}

void BaseVideoTexture::UploadTextureData()
{
    if (m_ImageBuffer && IsGfxDevice())
        GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const unsigned char*>(m_ImageBuffer),
                                              m_VideoWidth * m_VideoHeight * 4, 0, 0, 0, m_VideoWidth, m_VideoHeight,
                                              GetBufferTextureFormat(), GetDeviceColorSpace());
    m_DidUpdateThisFrame = m_ImageBuffer != nullptr || !m_UsesImageBuffer;
}

bool BaseVideoTexture::ExtractImageImpl(ImageReference* image, int blitMode, bool, int) const
{
    if (!m_ImageBuffer || !image)
        return false;
    ImageReference source(m_VideoWidth, m_VideoHeight, m_VideoWidth * 4, GetBufferTextureFormat(), m_ImageBuffer);
    image->BlitImage(source, blitMode);
    return true;
}

void BaseVideoTexture::UpdateVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) {
        texture.m_DidUpdateThisFrame = false;
        if (texture.m_IsPlaying)
            texture.Update();
    });
}

void BaseVideoTexture::PauseVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.Pause(); });
}

void BaseVideoTexture::StopVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) {
        texture.Stop();
        texture.UnloadFromGfxDevice(false);
        texture.UploadToGfxDevice();
    });
}

void BaseVideoTexture::SuspendVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.Suspend(); });
}

void BaseVideoTexture::ResumeVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.Resume(); });
}

size_t BaseVideoTexture::GetVideoTextureCount() { return VideoList().size(); }

std::string BaseWebCamTexture::GetDevice() const
{
    if (!m_DeviceName.empty())
        return m_DeviceName;
    std::vector<std::string> names;
    GetDeviceNameList(names);
    return names.empty() ? std::string("no camera available.") : names[0];
}
