#pragma once
// The scripts' bundle-version queries: the value type Hash128, the static class Caching (the download
// cache) and AssetBundleManifest (the front of the engine's manifest object). Every engine call is an
// internal call.

#include "Runtime/ScriptApi/Object.h"

#include <cstdint>

namespace ReravUveruv
{
// Four 32-bit words, the engine hash's 16 bytes in memory order; crosses the boundary by reference.
struct Hash128
{
    uint32_t m_u32_0 = 0;
    uint32_t m_u32_1 = 0;
    uint32_t m_u32_2 = 0;
    uint32_t m_u32_3 = 0;

    Hash128() = default;
    Hash128(uint32_t u0, uint32_t u1, uint32_t u2, uint32_t u3) : m_u32_0(u0), m_u32_1(u1), m_u32_2(u2), m_u32_3(u3) {}

    // Any word non-zero.
    bool get_isValid() const;
    // The 32 digits of the engine's hash text.
    String ToString() const;
    // False for null and for anything but a boxed Hash128.
    bool Equals(ScriptingObject* other) const;
    // The XOR of the four words.
    int32_t GetHashCode() const;

    static bool op_Equality(Hash128 a, Hash128 b);
    static bool op_Inequality(Hash128 a, Hash128 b) { return !op_Equality(a, b); }
};
static_assert(sizeof(Hash128) == 16, "the engine's sixteen bytes");

class Caching : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Caching, ScriptingObject)
public:
    // False until the cache index has been read after start.
    static bool get_ready();
    // True when the cache was deleted; false while a bundle from it is loaded or deleting failed.
    static bool CleanCache();
    // Reads the entry's info file directly: may be true before get_ready.
    static bool IsVersionCached(String url, Hash128 hash);
};

class AssetBundleManifest : public Object
{
    KORVO_SCRIPT_CLASS(AssetBundleManifest, Object)
public:
    Ref<Array<String>> GetAllAssetBundles();
    Ref<Array<String>> GetAllAssetBundlesWithVariant();
    // All zero (with the manifest's warning) for a name the manifest does not list.
    Hash128 GetAssetBundleHash(String assetBundleName);
    // Empty, never null, for a bundle without dependencies.
    Ref<Array<String>> GetAllDependencies(String assetBundleName);
};

void RegisterCachingClasses(ScriptRuntime::ImageBuilder& image);
}
