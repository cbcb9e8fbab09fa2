#include "Runtime/Graphics/RenderBufferManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureCameraHooks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/Word.h"

namespace
{
RenderBufferManager* s_RenderBufferManager = nullptr;

// The pooled texture when it is still alive; never loads anything.
RenderTexture* LiveTexture(const PPtr<RenderTexture>& texture)
{
    Object* object = Object::IDToPointer(texture.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(RenderTexture::GetClassIDStatic())
               ? static_cast<RenderTexture*>(object)
               : nullptr;
}

void DestroyPooledTexture(const PPtr<RenderTexture>& texture)
{
    if (RenderTexture* live = LiveTexture(texture))
        DestroySingleObject(live);
}

bool IsPooledCubeSize(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The viewport dimension for a requested size of 0 or below: -n divides it by n.
int SizeFromViewport(int requested, int viewport) { return requested < 0 ? viewport / -requested : viewport; }
} // namespace

void RenderBufferManager::InitRenderBufferManager()
{
    if (s_RenderBufferManager == nullptr)
        s_RenderBufferManager = new RenderBufferManager();
}

void RenderBufferManager::CleanupRenderBufferManager()
{
    delete s_RenderBufferManager;
    s_RenderBufferManager = nullptr;
}

RenderBufferManager& GetRenderBufferManager()
{
    RenderBufferManager::InitRenderBufferManager();
    return *s_RenderBufferManager;
}

RenderBufferManager* GetRenderBufferManagerPtr() { return s_RenderBufferManager; }

bool RenderBufferManager::IsReusableWithParameters(const FreeEntry& entry, const RenderTextureParameters& parameters)
{
    // The cheap comparison first: most entries differ in their description.
    return entry.parameters == parameters && LiveTexture(entry.texture) != nullptr;
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depthFormat,
                                                  RenderTextureFormat colorFormat, unsigned flags, int readWrite,
                                                  int antiAliasing)
{
    RenderTextureFormat defaultHDR = kRTFormatDefaultHDR;
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        defaultHDR = device.GetDefaultHDRRTFormat();
        if (colorFormat == kRTFormatDefaultHDR)
            colorFormat = defaultHDR;
        else if (colorFormat == kRTFormatDefault)
            colorFormat = device.GetDefaultRTFormat();
    }
    const bool sRGB =
        readWrite != kRTReadWriteLinear && GetActiveColorSpace() == kLinearColorSpace && colorFormat != defaultHDR;
    const bool cube = (flags & kRBCubemap) != 0;

    if (width <= 0 || height <= 0)
    {
        if (cube)
            return nullptr;
        const auto currentViewport = GetRenderTextureCameraHooks().currentCameraViewport;
        RectInt viewport;
        if (currentViewport == nullptr || !currentViewport(viewport))
            return nullptr;
        width = SizeFromViewport(width, viewport.width);
        height = SizeFromViewport(height, viewport.height);
    }
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;
    if (cube && (width != height || !IsPooledCubeSize(width)))
        return nullptr;

    RenderTextureParameters parameters;
    parameters.depthFormat = depthFormat;
    parameters.colorFormat = colorFormat;
    parameters.dimension = cube ? kTexDimCUBE : kTexDim2D;
    parameters.sRGB = sRGB;
    parameters.antiAliasing = antiAliasing;
    parameters.depthOption = (flags & kRBDepthOption) != 0;
    parameters.width = width;
    parameters.height = height;

    const bool discardable = (flags & kRBCreateDiscardableLater) != 0;
    for (FreeList::iterator it = m_FreeTextures.begin(); it != m_FreeTextures.end(); ++it)
    {
        if (!IsReusableWithParameters(*it, parameters))
            continue;
        RenderTexture* texture = LiveTexture(it->texture);
        m_TakenTextures[it->texture] = it->parameters;
        m_FreeTextures.erase(it);
        TextureSettings& settings = texture->GetSettings();
        settings.Reset();
        settings.m_WrapMode = kTexWrapClamp;
        settings.m_Aniso = 0;
        texture->ApplySettings();
        texture->SetDiscardable(discardable);
        if (discardable)
            texture->DiscardContents();
        return texture;
    }

    ++m_CreatedCount;
    RenderTexture* texture = ProduceObject<RenderTexture>(0, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(61);
    texture->SetName(Format("TempBuffer %d %ix%i", m_CreatedCount, width, height).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(parameters.dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthOption(parameters.depthOption);
    texture->SetDiscardable(discardable);
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
    // A target whose surfaces were asked for and cannot be made is useless to the caller (it would
    // render to the back buffer instead): it is not handed out. One line per description.
    if (!discardable && !texture->Create())
    {
        DestroySingleObject(texture);
        LogRepeatingStringWithFlags(Format("Temporary render texture %ix%i (format %d, depth %d) could not be created",
                                           width, height, int(colorFormat), int(depthFormat)),
                                    kModeError);
        return nullptr;
    }
    m_TakenTextures[PPtr<RenderTexture>(texture)] = parameters;
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    TakenMap::iterator found = m_TakenTextures.find(PPtr<RenderTexture>(texture));
    if (found == m_TakenTextures.end())
    {
        ErrorStringObjectID("Attempting to release RenderTexture that were not gotten as a temp buffer",
                            texture->GetInstanceID());
        return;
    }
    m_FreeTextures.push_back(FreeEntry{m_FrameCounter, found->first, found->second});
    m_TakenTextures.erase(found);
}

void RenderBufferManager::GarbageCollect(int maxAge)
{
    ++m_FrameCounter;
    for (FreeList::iterator it = m_FreeTextures.begin(); it != m_FreeTextures.end();)
    {
        const int age = m_FrameCounter - it->frame;
        if (age > maxAge || age < 0)
        {
            DestroyPooledTexture(it->texture);
            it = m_FreeTextures.erase(it);
        }
        else
            ++it;
    }
}

void RenderBufferManager::Cleanup()
{
    // Destroying a texture may call back into the pool; empty the containers first.
    TakenMap taken;
    taken.swap(m_TakenTextures);
    FreeList free;
    free.swap(m_FreeTextures);
    for (const TakenMap::value_type& entry : taken)
        DestroyPooledTexture(entry.first);
    for (const FreeEntry& entry : free)
        DestroyPooledTexture(entry.texture);
}
