#pragma once
// The engine side of the internal calls of AssetBundleManifest, Caching and Hash128.

#include "Runtime/ScriptApi/Caching.h"

namespace ReravUveruv
{
ScriptingArray* AssetBundleManifest_CUSTOM_GetAllAssetBundles(ScriptingObject* self);
ScriptingArray* AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant(ScriptingObject* self);
void AssetBundleManifest_CUSTOM_INTERNAL_CALL_GetAssetBundleHash(ScriptingObject* self, ScriptingString* name,
                                                                 Hash128& result);
ScriptingArray* AssetBundleManifest_CUSTOM_GetAllDependencies(ScriptingObject* self, ScriptingString* name);
bool Caching_CUSTOM_CleanCache();
bool Caching_CUSTOM_INTERNAL_CALL_IsVersionCached(ScriptingString* url, Hash128& hash);
bool Caching_Get_Custom_PropReady();
ScriptingString* Hash128_CUSTOM_Internal_Hash128ToString(uint32_t u0, uint32_t u1, uint32_t u2, uint32_t u3);
}
