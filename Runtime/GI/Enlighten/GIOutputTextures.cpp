#include "Runtime/GI/Enlighten/GIOutputTextures.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/TextureSettings.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
constexpr int kSystemTextureHideFlags = 61;

template <class T>
T* KitNew()
{
    void* memory = Geo::AlignedMalloc(sizeof(T), 16);
    return memory ? new (memory) T() : nullptr;
}

template <class T>
void KitDelete(T* object)
{
    object->~T();
    Geo::AlignedFree(object);
}

void ZeroPixels(const SharedTextureData* data)
{
    if (data != nullptr && data->HasData())
        memset(const_cast<uint8_t*>(data->GetData()), 0, data->GetDataSize());
}
}

// [SECTION] The system

AtlasedSystem::~AtlasedSystem()
{
    for (int kind = 0; kind < Enlighten::ENLIGHTEN_NUM_OUTPUT_TEXTURE_TYPES; ++kind)
    {
        if (m_Atlas != nullptr && m_GpuTextures[kind] != nullptr)
            m_Atlas->useCount.fetch_sub(1, std::memory_order_seq_cst);
        m_UpdatePending[kind] = 0;
    }
}

void AtlasedSystem::Release()
{
    KitDelete(this);
}

Enlighten::IGpuTexture* AtlasedSystem::AllocateSolutionSpace(Enlighten::IGpuTextureAllocator*,
                                                             Enlighten::OutputTextureType kind,
                                                             Enlighten::TextureFormat format)
{
    EnlightenRuntimeManager* manager = EnlightenRuntimeManager::Get();
    int32_t width = 0, height = 0;
    if (manager == nullptr || !Enlighten::GetTextureSize(m_Core, 1.0f, width, height))
        return nullptr;
    const int32_t pitch = manager->GetSystemTexturePitch(m_Guid, kind);
    DynamicOutputTextures* atlas = nullptr;
    void* pointer = manager->GetSystemTexturePointer(m_Guid, atlas, kind, width, height);
    if (pointer == nullptr)
    {
        // Nothing allocated: the atlas gains no use from this system.
        if (atlas != nullptr)
            atlas->useCount.fetch_sub(1, std::memory_order_seq_cst);
        return nullptr;
    }
    m_Atlas = atlas;
    KorvoGPUTexture* texture = KorvoGPUTexture::Create(KorvoGPUTextureUpdater::Create(
        format, pitch, pointer, width, height, int(GetActiveColorSpace()), 5, kind));
    if (texture == nullptr)
    {
        atlas->useCount.fetch_sub(1, std::memory_order_seq_cst);
        return nullptr;
    }
    m_GpuTextures[kind] = texture;
    return texture;
}

void AtlasedSystem::UpdateGpuTexture()
{
    for (int kind = 0; kind < Enlighten::ENLIGHTEN_NUM_OUTPUT_TEXTURE_TYPES; ++kind)
    {
        if (!m_UpdatePending[kind])
            continue;
        if (m_GpuTextures[kind] != nullptr)
            m_GpuTextures[kind]->GetUpdater()->Update();
        m_UpdatePending[kind] = 0;
        if (m_Atlas != nullptr)
            m_Atlas->dirty[GetDynamicTextureType(kind)] = 1;
    }
}

// [SECTION] Texture, updater, allocator

KorvoGPUTextureUpdater* KorvoGPUTextureUpdater::Create(Enlighten::TextureFormat format, int32_t rowPitch,
                                                       void* cpuPointer, int32_t width, int32_t height,
                                                       int colourSpace, int rgbmRanges,
                                                       Enlighten::OutputTextureType kind)
{
    KorvoGPUTextureUpdater* updater = KitNew<KorvoGPUTextureUpdater>();
    if (updater == nullptr)
        return nullptr;
    updater->m_Format = format;
    updater->m_RowPitch = rowPitch;
    updater->m_CpuPointer = cpuPointer;
    updater->m_Width = width;
    updater->m_Height = height;
    updater->m_ColourSpace = colourSpace;
    updater->m_RGBMRanges = rgbmRanges;
    updater->m_Kind = kind;
    return updater;
}

void KorvoGPUTextureUpdater::Release()
{
    KitDelete(this);
}

KorvoGPUTexture* KorvoGPUTexture::Create(KorvoGPUTextureUpdater* updater)
{
    if (updater == nullptr)
        return nullptr;
    KorvoGPUTexture* texture = KitNew<KorvoGPUTexture>();
    if (texture == nullptr)
    {
        updater->Release();
        return nullptr;
    }
    texture->m_Updater = updater;
    return texture;
}

KorvoGPUTexture::~KorvoGPUTexture()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
}

void KorvoGPUTexture::Release()
{
    KitDelete(this);
}

Enlighten::IGpuTexture* KorvoGPUTextureAllocator::CreateCubeMap(int32_t size, Enlighten::TextureFormat)
{
    Cubemap* cubemap = size > 0 ? BuildSystemTexture(size, true) : nullptr;
    if (cubemap == nullptr)
        ErrorString("Error allocating texture for dynamic cubemap.");
    else
        DestroySingleObject(cubemap); // neither returned nor kept
    return nullptr;
}

// [SECTION] Engine textures

Texture2D* BuildSystemTexture(int width, int height, int kind, const char* name)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    texture->SetHideFlags(kSystemTextureHideFlags);
    texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
    texture->SetName(name);
    const bool lightingKind = kind == 2 || kind == 3;
    texture->SetUsageMode(lightingKind ? 2 : 0);
    texture->SetStoredColorSpaceNoDirtyNoApply(lightingKind ? 0 : 1);
    texture->UnshareTextureData();
    ZeroPixels(texture->GetTextureData());
    texture->UpdateImageDataDontTouchMipmap();
    if (kind == 0 || kind == 1 || kind == 2 || kind == 7)
        texture->SetFilterMode(kTexFilterNearest);
    return texture;
}

Cubemap* BuildSystemTexture(int size, bool mipmaps)
{
    Cubemap* cubemap = CreateObjectFromCode<Cubemap>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    cubemap->SetHideFlags(kSystemTextureHideFlags);
    if (!cubemap->InitTexture(size, size, kTexFormatRGBA32, mipmaps ? kTexInitMipmaps : 0, 6))
    {
        DestroySingleObject(cubemap);
        return nullptr;
    }
    cubemap->SetFilterMode(kTexFilterTrilinear);
    cubemap->SetName("Korvo GI cubemap");
    cubemap->SetUsageMode(2);
    cubemap->SetStoredColorSpaceNoDirtyNoApply(0);
    cubemap->UnshareTextureData();
    ZeroPixels(cubemap->GetTextureData());
    cubemap->UpdateImageDataDontTouchMipmap();
    return cubemap;
}
