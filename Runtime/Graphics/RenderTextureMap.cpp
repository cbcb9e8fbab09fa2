#include "Runtime/Graphics/RenderTextureMap.h"

#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"

#include <sparsehash/dense_hash_map>

#include <new>

namespace
{
// Buckets come from the C library, as for the device's texture ID map: from the labelled heap the
// player's runs under LeakSanitizer reported them lost.
typedef google::dense_hash_map<const RenderSurfaceBase*, RenderTexture*, RenderTextureMap::HashFunctor,
                               std::equal_to<const RenderSurfaceBase*>>
    SurfaceToTexture;

// Neither reserved key can be a surface: all-ones marks an empty bucket, one less a deleted one.
const RenderSurfaceBase* const kEmptyKey = reinterpret_cast<const RenderSurfaceBase*>(~uintptr_t(0));
const RenderSurfaceBase* const kDeletedKey = reinterpret_cast<const RenderSurfaceBase*>(~uintptr_t(0) - 1);

// The map lives for the rest of the run, in static storage, never destroyed.
alignas(SurfaceToTexture) unsigned char s_MapStorage[sizeof(SurfaceToTexture)];
SurfaceToTexture* s_Map = nullptr;

bool IsUsableKey(const RenderSurfaceBase* surface)
{
    return surface != nullptr && surface != kEmptyKey && surface != kDeletedKey;
}

// Linking the map lets a new device start it (a pointer store, no construction).
struct RenderTextureMapHookInstaller
{
    RenderTextureMapHookInstaller()
    {
        GetGfxDeviceResourceHooks().initializeRenderTextureMap = &RenderTextureMap::Initialize;
    }
} s_RenderTextureMapHookInstaller;
} // namespace

size_t RenderTextureMap::HashFunctor::operator()(const RenderSurfaceBase* surface) const
{
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(surface));
    const uint32_t folded = uint32_t(address) ^ uint32_t(address >> 32);
    return uint32_t(folded * 0x5497FDB5u);
}

void RenderTextureMap::Initialize()
{
    if (s_Map == nullptr)
        s_Map = new (s_MapStorage) SurfaceToTexture();
    // A fresh table: clearing would leave fewer than the 32 starting buckets.
    SurfaceToTexture fresh;
    fresh.set_empty_key(kEmptyKey);
    fresh.set_deleted_key(kDeletedKey);
    s_Map->swap(fresh);
}

void RenderTextureMap::Update(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (!IsUsableKey(surface))
        return;
    if (s_Map == nullptr)
        Initialize();
    (*s_Map)[surface] = texture;
}

void RenderTextureMap::Remove(const RenderSurfaceBase* surface)
{
    if (s_Map == nullptr || !IsUsableKey(surface))
        return;
    s_Map->erase(surface);
}

RenderTexture* RenderTextureMap::Query(const RenderSurfaceBase* surface)
{
    if (s_Map == nullptr || !IsUsableKey(surface))
        return nullptr;
    const SurfaceToTexture::const_iterator it = s_Map->find(surface);
    return it == s_Map->end() ? nullptr : it->second;
}

size_t RenderTextureMap::Size() { return s_Map ? s_Map->size() : 0; }
size_t RenderTextureMap::BucketCount() { return s_Map ? s_Map->bucket_count() : 0; }
