#include "Runtime/Export/Scripting/AssetBundleInternalCalls.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Export/Scripting/SceneInternalCalls.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <string>
#include <vector>

namespace Scripting
{
const char* const kStreamedSceneBundleMessage = "This method cannot be used on a streamed scene AssetBundle.";
}

namespace
{
AssetBundle& BundleOf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<AssetBundle>(self).GetReference();
}

// The bundle, refused when it carries streamed scenes.
AssetBundle& LoadableBundleOf(ScriptingObject* self)
{
    AssetBundle& bundle = BundleOf(self);
    if (bundle.m_IsStreamedSceneAssetBundle)
        Scripting::RaiseInvalidOperationException("%s", Scripting::kStreamedSceneBundleMessage);
    return bundle;
}

ScriptingArray* ObjectArray(const std::vector<Object*>& objects)
{
    return Scripting::CreateScriptingArrayOfWrappers(objects, GetCoreScriptingClasses().object);
}

ScriptingObject* NewRequest(AssetBundleLoadAssetOperation* operation)
{
    return Scripting::CreateScriptingAsyncOperation(GetCoreScriptingClasses().assetBundleRequest, operation);
}
} // namespace

uint8_t AssetBundle_CUSTOM_Contains(ScriptingObject* self, ScriptingString* name)
{
    AssetBundle& bundle = BundleOf(self);
    std::string lowered = scripting_cpp_string_for(name);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    const AssetBundle::range entries = bundle.GetPathRange(lowered);
    return ToScriptingBool(entries.first != entries.second);
}

ScriptingObject* AssetBundle_CUSTOM_LoadAsset_Internal(ScriptingObject* self, ScriptingString* name, ScriptingObject* type)
{
    AssetBundle& bundle = LoadableBundleOf(self);
    return Scripting::ScriptingWrapperFor(LoadNamedObjectFromAssetBundle(bundle, scripting_cpp_string_for(name), type));
}

ScriptingObject* AssetBundle_CUSTOM_LoadAssetAsync_Internal(ScriptingObject* self, ScriptingString* name,
                                                            ScriptingObject* type)
{
    AssetBundle& bundle = LoadableBundleOf(self);
    return NewRequest(AssetBundleLoadAssetOperation::LoadAsset(bundle, scripting_cpp_string_for(name), type, false));
}

ScriptingArray* AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal(ScriptingObject* self, ScriptingString* name,
                                                                   ScriptingObject* type)
{
    AssetBundle& bundle = LoadableBundleOf(self);
    std::vector<Object*> objects;
    LoadAssetWithSubAssetFromAssetBundle(bundle, scripting_cpp_string_for(name), type, objects);
    return ObjectArray(objects);
}

ScriptingObject* AssetBundle_CUSTOM_LoadAssetWithSubAssetsAsync_Internal(ScriptingObject* self, ScriptingString* name,
                                                                         ScriptingObject* type)
{
    AssetBundle& bundle = LoadableBundleOf(self);
    return NewRequest(AssetBundleLoadAssetOperation::LoadAsset(bundle, scripting_cpp_string_for(name), type, true));
}

void AssetBundle_CUSTOM_Unload(ScriptingObject* self, uint8_t unloadAllLoadedObjects)
{
    UnloadAssetBundle(BundleOf(self), FromScriptingBool(unloadAllLoadedObjects));
}

ScriptingObject* AssetBundleRequest_Get_Custom_PropAsset(ScriptingObject* self)
{
    AsyncOperation& operation = ScriptingObjectWithIntPtrField<AsyncOperation>(self).GetReference();
    return Scripting::ScriptingWrapperFor(static_cast<AssetBundleLoadAssetOperation&>(operation).GetLoadedAsset());
}

ScriptingArray* AssetBundleRequest_Get_Custom_PropAllAssets(ScriptingObject* self)
{
    AsyncOperation& operation = ScriptingObjectWithIntPtrField<AsyncOperation>(self).GetReference();
    std::vector<Object*> objects;
    static_cast<AssetBundleLoadAssetOperation&>(operation).GetAllLoadedAssets(objects);
    return ObjectArray(objects);
}

ScriptingObject* AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObject* self)
{
    AsyncOperation& operation = ScriptingObjectWithIntPtrField<AsyncOperation>(self).GetReference();
    const int id = static_cast<AssetBundleLoadFromAsyncOperation&>(operation).GetAssetBundleInstanceID();
    return Scripting::GetScriptingWrapperForInstanceID(id);
}

void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObject* self)
{
    AsyncOperation& operation = ScriptingObjectWithIntPtrField<AsyncOperation>(self).GetReference();
    static_cast<AssetBundleLoadFromAsyncOperation&>(operation).DisableCompatibilityChecks();
}
