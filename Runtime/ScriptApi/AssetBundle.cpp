#include "Runtime/ScriptApi/EngineClasses.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingString*)> s_Contains(KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundle_Contains));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*, ScriptingObject*)> s_LoadAsset(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundle_LoadAsset_Internal));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*, ScriptingObject*)> s_LoadAssetAsync(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundle_LoadAssetAsync_Internal));
InternalCall<ScriptingArray* (*)(ScriptingObject*, ScriptingString*, ScriptingObject*)> s_LoadAssetWithSubAssets(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundle_LoadAssetWithSubAssets_Internal));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*, ScriptingObject*)> s_LoadAssetWithSubAssetsAsync(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundle_LoadAssetWithSubAssetsAsync_Internal));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_Unload(KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundle_Unload));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_RequestAsset(KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundleRequest_get_asset));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_RequestAllAssets(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundleRequest_get_allAssets));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_CreatedBundle(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundleCreateRequest_get_assetBundle));
InternalCall<void (*)(ScriptingObject*)> s_DisableCompatibilityChecks(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundleCreateRequest_DisableCompatibilityChecks));

Ref<Array<Ref<Object>>> ObjectArrayOf(ScriptingArray* array)
{
    PrepareArrayOf<Object>();
    return CastToArrayOf<Object>(array);
}

void CheckType(const Ref<ScriptRuntime::TypeObject>& type)
{
    if (type.Get() == nullptr)
        Scripting::RaiseNullException("%s", AssetBundleText::kNullType);
}
} // namespace

// [SECTION] AssetBundle
void AssetBundle::CheckNameAndType(const String& name, const Ref<ScriptRuntime::TypeObject>& type)
{
    if (name.Get() == nullptr)
        Scripting::RaiseNullException("%s", AssetBundleText::kNullName);
    if (name.Length() == 0)
        Scripting::RaiseArgumentException("%s", AssetBundleText::kEmptyName);
    CheckType(type);
}

bool AssetBundle::Contains(String name) { return s_Contains(this, name.Get()) != 0; }

Ref<Object> AssetBundle::LoadAsset(String name, Ref<ScriptRuntime::TypeObject> type)
{
    CheckNameAndType(name, type);
    return Ref<Object>(static_cast<Object*>(s_LoadAsset(this, name.Get(), type.Get())));
}

Ref<AssetBundleRequest> AssetBundle::LoadAssetAsync(String name, Ref<ScriptRuntime::TypeObject> type)
{
    CheckNameAndType(name, type);
    return CastTo<AssetBundleRequest>(s_LoadAssetAsync(this, name.Get(), type.Get()));
}

Ref<Array<Ref<Object>>> AssetBundle::LoadAssetWithSubAssets(String name, Ref<ScriptRuntime::TypeObject> type)
{
    CheckNameAndType(name, type);
    return ObjectArrayOf(s_LoadAssetWithSubAssets(this, name.Get(), type.Get()));
}

Ref<Array<Ref<Object>>> AssetBundle::LoadAllAssets(Ref<ScriptRuntime::TypeObject> type)
{
    CheckType(type);
    return ObjectArrayOf(s_LoadAssetWithSubAssets(this, String("").Get(), type.Get()));
}

Ref<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(Ref<ScriptRuntime::TypeObject> type)
{
    CheckType(type);
    return CastTo<AssetBundleRequest>(s_LoadAssetWithSubAssetsAsync(this, String("").Get(), type.Get()));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) { s_Unload(this, unloadAllLoadedObjects ? 1 : 0); }

// [SECTION] Requests
Ref<Object> AssetBundleRequest::get_asset() { return Ref<Object>(static_cast<Object*>(s_RequestAsset(this))); }
Ref<Array<Ref<Object>>> AssetBundleRequest::get_allAssets() { return ObjectArrayOf(s_RequestAllAssets(this)); }
Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle() { return CastTo<AssetBundle>(s_CreatedBundle(this)); }
void AssetBundleCreateRequest::DisableCompatibilityChecks() { s_DisableCompatibilityChecks(this); }

void RegisterAssetBundleClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    auto bundle = image.Class<AssetBundle>(ns, "AssetBundle");
    image.Class<AssetBundleCreateRequest>(ns, "AssetBundleCreateRequest")
        .Method<&AssetBundleCreateRequest::get_assetBundle>("get_assetBundle")
        .Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks")
        .Property("assetBundle", "get_assetBundle");
    image.Class<AssetBundleRequest>(ns, "AssetBundleRequest")
        .Method<&AssetBundleRequest::get_asset>("get_asset")
        .Method<&AssetBundleRequest::get_allAssets>("get_allAssets")
        .Property("asset", "get_asset")
        .Property("allAssets", "get_allAssets");
    bundle
        .Method<&AssetBundle::Contains>("Contains")
        .Method<static_cast<Ref<Object> (AssetBundle::*)(String, Ref<ScriptRuntime::TypeObject>)>(&AssetBundle::LoadAsset)>(
            "LoadAsset")
        .Method<static_cast<Ref<AssetBundleRequest> (AssetBundle::*)(String, Ref<ScriptRuntime::TypeObject>)>(
            &AssetBundle::LoadAssetAsync)>("LoadAssetAsync")
        .Method<&AssetBundle::LoadAssetWithSubAssets>("LoadAssetWithSubAssets")
        .Method<static_cast<Ref<Array<Ref<Object>>> (AssetBundle::*)(Ref<ScriptRuntime::TypeObject>)>(
            &AssetBundle::LoadAllAssets)>("LoadAllAssets")
        .Method<static_cast<Ref<AssetBundleRequest> (AssetBundle::*)(Ref<ScriptRuntime::TypeObject>)>(
            &AssetBundle::LoadAllAssetsAsync)>("LoadAllAssetsAsync")
        .Method<&AssetBundle::Unload>("Unload");
}
}
