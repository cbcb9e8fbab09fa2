#include "Runtime/Camera/ShadowMapCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"

#include <cstddef>
#include <functional>
#include <map>
#include <new>

static_assert(kMemShadow == 64, "the cache is reported under the shadow label");

namespace
{
// Map nodes come from the shadow label, 16-byte aligned.
template <class T>
struct ShadowCacheAllocator
{
    typedef T value_type;
    ShadowCacheAllocator() = default;
    template <class U>
    ShadowCacheAllocator(const ShadowCacheAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        return static_cast<T*>(KORVO_MALLOC_ALIGNED(kMemShadow, n * sizeof(T), alignof(T) > 16 ? alignof(T) : 16));
    }
    void deallocate(T* p, size_t) { KORVO_FREE(kMemShadow, p); }
    template <class U>
    bool operator==(const ShadowCacheAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const ShadowCacheAllocator<U>&) const
    {
        return false;
    }
};
} // namespace

class ShadowMapCache
{
public:
    typedef std::map<int, ShadowCachingData, std::less<int>,
                     ShadowCacheAllocator<std::pair<const int, ShadowCachingData>>>
        Entries;
    Entries entries;
};

ShadowMapCache* CreateShadowMapCache() { return KORVO_NEW_ALIGNED(ShadowMapCache, kMemShadow, 16)(); }

void DestroyShadowMapCache(ShadowMapCache* cache)
{
    if (cache != nullptr)
        KORVO_DELETE(cache, kMemShadow);
}

void ClearShadowMapCache(ShadowMapCache* cache)
{
    if (cache == nullptr)
        return;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (auto& entry : cache->entries)
        if (entry.second.shadowMap != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(entry.second.shadowMap);
    cache->entries.clear();
}

ShadowCachingData* FindShadowMapInCache(ShadowMapCache* cache, int lightInstanceID)
{
    if (cache == nullptr)
        return nullptr;
    auto it = cache->entries.find(lightInstanceID);
    return it != cache->entries.end() ? &it->second : nullptr;
}

void StoreShadowMapInCache(ShadowMapCache* cache, const ShadowCachingData& data, int lightInstanceID)
{
    if (cache != nullptr)
        cache->entries.emplace(lightInstanceID, data);
}

int GetShadowMapCacheSize(const ShadowMapCache* cache) { return cache != nullptr ? int(cache->entries.size()) : 0; }
