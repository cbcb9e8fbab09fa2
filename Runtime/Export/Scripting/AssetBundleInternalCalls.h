#pragma once
// The internal calls of the script classes AssetBundle, AssetBundleRequest and
// AssetBundleCreateRequest. The four loading calls refuse a bundle of streamed scenes with
// InvalidOperationException; a wrapper whose bundle is gone raises NullReferenceException with an
// empty message, a request without its operation "GetRef".

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

namespace Scripting
{
extern const char* const kStreamedSceneBundleMessage;
}

uint8_t AssetBundle_CUSTOM_Contains(ScriptingObject* self, ScriptingString* name);
ScriptingObject* AssetBundle_CUSTOM_LoadAsset_Internal(ScriptingObject* self, ScriptingString* name, ScriptingObject* type);
ScriptingObject* AssetBundle_CUSTOM_LoadAssetAsync_Internal(ScriptingObject* self, ScriptingString* name,
                                                            ScriptingObject* type);
ScriptingArray* AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal(ScriptingObject* self, ScriptingString* name,
                                                                   ScriptingObject* type);
ScriptingObject* AssetBundle_CUSTOM_LoadAssetWithSubAssetsAsync_Internal(ScriptingObject* self, ScriptingString* name,
                                                                         ScriptingObject* type);
void AssetBundle_CUSTOM_Unload(ScriptingObject* self, uint8_t unloadAllLoadedObjects);
ScriptingObject* AssetBundleRequest_Get_Custom_PropAsset(ScriptingObject* self);
ScriptingArray* AssetBundleRequest_Get_Custom_PropAllAssets(ScriptingObject* self);
ScriptingObject* AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObject* self);
void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObject* self);
