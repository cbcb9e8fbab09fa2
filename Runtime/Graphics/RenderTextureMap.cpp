#include "Runtime/Graphics/RenderTextureMap.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <sparsehash/dense_hash_map>

#include <new>

namespace
{
// Bucket storage under the map's memory label.
template <class T>
class BucketAllocator
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;

    BucketAllocator() {}
    template <class U>
    BucketAllocator(const BucketAllocator<U>&) {}

    pointer address(reference r) const { return &r; }
    const_pointer address(const_reference r) const { return &r; }
    pointer allocate(size_type n, const_pointer = nullptr)
    {
        void* memory = malloc_internal(n * sizeof(T), alignof(T), kMemSTL, 0, __FILE__, __LINE__);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<pointer>(memory);
    }
    void deallocate(pointer p, size_type) { free_alloc_internal(p, kMemSTL); }
    size_type max_size() const { return size_type(-1) / sizeof(T); }
    void construct(pointer p, const T& value) { new (p) T(value); }
    void destroy(pointer p) { p->~T(); }

    template <class U>
    struct rebind
    {
        typedef BucketAllocator<U> other;
    };
    bool operator==(const BucketAllocator&) const { return true; }
    bool operator!=(const BucketAllocator&) const { return false; }
};

typedef google::dense_hash_map<const RenderSurfaceBase*, RenderTexture*, RenderTextureMap::HashFunctor,
                               std::equal_to<const RenderSurfaceBase*>,
                               BucketAllocator<std::pair<const RenderSurfaceBase* const, RenderTexture*>>>
    SurfaceToTexture;

// Neither reserved key can be a surface: all-ones marks an empty bucket, one less a deleted one.
const RenderSurfaceBase* const kEmptyKey = reinterpret_cast<const RenderSurfaceBase*>(~uintptr_t(0));
const RenderSurfaceBase* const kDeletedKey = reinterpret_cast<const RenderSurfaceBase*>(~uintptr_t(0) - 1);

SurfaceToTexture* s_Map = nullptr;

bool IsUsableKey(const RenderSurfaceBase* surface)
{
    return surface != nullptr && surface != kEmptyKey && surface != kDeletedKey;
}
} // namespace

size_t RenderTextureMap::HashFunctor::operator()(const RenderSurfaceBase* surface) const
{
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(surface));
    const uint32_t folded = uint32_t(address) ^ uint32_t(address >> 32);
    return uint32_t(folded * 0x5497FDB5u);
}

void RenderTextureMap::Initialize()
{
    // The map lives for the rest of the run on the C heap (its buckets come from the labelled
    // allocator), where leak checkers see the pointer to its buckets.
    if (s_Map == nullptr)
        s_Map = new SurfaceToTexture();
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
