#include "Runtime/Export/Caching/CachingInternalCalls.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>
#include <string>
#include <vector>

namespace ReravUveruv
{
namespace
{
std::string ToUTF8(ScriptingString* text)
{
    return ICallString(text).AsUTF8();
}

::Hash128 ToEngine(const Hash128& hash)
{
    ::Hash128 out;
    static_assert(sizeof(out.hashData) == sizeof(hash));
    std::memcpy(out.hashData.bytes, &hash, sizeof(hash));
    return out;
}
}

ScriptingArray* AssetBundleManifest_CUSTOM_GetAllAssetBundles(ScriptingObject* self)
{
    std::vector<std::string> names;
    ReadOnlyScriptingObjectOfType<::AssetBundleManifest>(self).GetReference().GetAllAssetBundles(names);
    return Scripting::StringVectorToScripting(names);
}

ScriptingArray* AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant(ScriptingObject* self)
{
    std::vector<std::string> names;
    ReadOnlyScriptingObjectOfType<::AssetBundleManifest>(self).GetReference().GetAllAssetBundlesWithVariant(names);
    return Scripting::StringVectorToScripting(names);
}

void AssetBundleManifest_CUSTOM_INTERNAL_CALL_GetAssetBundleHash(ScriptingObject* self, ScriptingString* name,
                                                                 Hash128& result)
{
    const ::AssetBundleManifest& manifest = ReadOnlyScriptingObjectOfType<::AssetBundleManifest>(self).GetReference();
    const ::Hash128 hash = manifest.GetAssetBundleHash(ToUTF8(name));
    std::memcpy(&result, hash.hashData.bytes, sizeof(result));
}

ScriptingArray* AssetBundleManifest_CUSTOM_GetAllDependencies(ScriptingObject* self, ScriptingString* name)
{
    const ::AssetBundleManifest& manifest = ReadOnlyScriptingObjectOfType<::AssetBundleManifest>(self).GetReference();
    std::vector<std::string> names;
    manifest.CollectAllDependencies(ToUTF8(name), names);
    return Scripting::StringVectorToScripting(names);
}

bool Caching_CUSTOM_CleanCache()
{
    return GetCachingManager().GetCurrentCache().CleanCache();
}

bool Caching_CUSTOM_INTERNAL_CALL_IsVersionCached(ScriptingString* url, Hash128& hash)
{
    return GetCachingManager().IsCached(ToUTF8(url), ToEngine(hash));
}

bool Caching_Get_Custom_PropReady()
{
    return GetCachingManager().GetIsReady();
}

ScriptingString* Hash128_CUSTOM_Internal_Hash128ToString(uint32_t u0, uint32_t u1, uint32_t u2, uint32_t u3)
{
    const std::string text = Hash128ToString(u0, u1, u2, u3);
    return scripting_string_new(text.data(), text.size());
}
}
