#pragma once
// The manager's typed loaders (included by AssetBundleManager.h): synchronous loads from a bundle
// already loaded, a coroutine that fills a list with all assets of a type, and the conversion of a
// loaded game object into the component the caller asked for. AssetBundleReference names one
// asset in one bundle.

#include "game/core/assets/AssetTexts.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <type_traits>

namespace Game
{
template <class T>
Ref<T> AssetBundleManager::ConvertObject(Ref<ReravUveruv::Object> object)
{
    if constexpr (std::is_base_of_v<ReravUveruv::Component, T> && !std::is_same_v<T, ReravUveruv::Component>)
        if (Ref<ReravUveruv::GameObject> gameObject = ReravUveruv::As<ReravUveruv::GameObject>(object.Get()))
            return gameObject->GetComponent<T>();
    return ReravUveruv::As<T>(object.Get());
}

template <class T>
Ref<ScriptRuntime::Array<Ref<T>>> AssetBundleManager::ConvertObjects(const Ref<ScriptRuntime::Array<Ref<ReravUveruv::Object>>>& objects)
{
    const size_t count = objects ? objects->GetLength() : 0;
    Ref<ScriptRuntime::Array<Ref<T>>> converted = ScriptRuntime::NewArray<Ref<T>>(count);
    for (size_t i = 0; i < count; ++i)
        (*converted)[i] = ConvertObject<T>((*objects)[i]);
    return converted;
}

template <class T>
Ref<T> AssetBundleManager::GetAssetFromLoadedBundle(String bundleName, String assetName)
{
    String error;
    Ref<LoadedAssetBundle> loaded = GetLoadedAssetBundle(bundleName, error);
    if (!loaded || !loaded->assetBundle)
    {
        AssetLog::Error(Protocol::Assets::kAssetNotLoaded + error.ToUTF8() + ") " + bundleName.ToUTF8() + " " +
                        assetName.ToUTF8() + " " + baseDownloadURL.ToUTF8());
        return nullptr;
    }
    return ConvertObject<T>(loaded->assetBundle->LoadAsset(assetName));
}

template <class T>
Ref<T> AssetBundleManager::LoadAssetFromCachedBundle(String bundleName, String assetName)
{
    AssetLog::Info(Protocol::Assets::kLoadTrace + assetName.ToUTF8() + Protocol::Assets::kLoadTraceFrom + bundleName.ToUTF8());
    String error;
    Ref<LoadedAssetBundle> loaded = GetLoadedAssetBundle(bundleName, error);
    if (!loaded || !loaded->assetBundle || !loaded->assetBundle->Contains(assetName))
        return nullptr;
    AssetLog::Info(Protocol::Assets::kLoadTraceFound + assetName.ToUTF8() + Protocol::Assets::kLoadTraceFrom + bundleName.ToUTF8());
    return loaded->assetBundle->template LoadAsset<T>(assetName);
}

template <class T>
Ref<ScriptRuntime::Array<Ref<T>>> AssetBundleManager::GetAllAssetsFromLoadedBundle(String bundleName)
{
    String error;
    Ref<LoadedAssetBundle> loaded = GetLoadedAssetBundle(bundleName, error);
    if (!loaded || !loaded->assetBundle)
    {
        AssetLog::Error(Protocol::Assets::kAssetNotLoaded + error.ToUTF8() + ") " + bundleName.ToUTF8());
        return nullptr;
    }
    Ref<ScriptRuntime::Array<Ref<ReravUveruv::Object>>> all = loaded->assetBundle->LoadAllAssets();
    std::vector<Ref<T>> kept;
    for (size_t i = 0; all && i < all->GetLength(); ++i)
        if (Ref<T> converted = ConvertObject<T>((*all)[i]))
            kept.push_back(converted);
    Ref<ScriptRuntime::Array<Ref<T>>> result = ScriptRuntime::NewArray<Ref<T>>(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        (*result)[i] = kept[i];
    return result;
}

template <class T>
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AssetBundleManager::LoadAllFromAssetBundle(String bundleName,
                                                                                         Ref<ScriptRuntime::List<Ref<T>>> results)
{
    if (!results)
        results = ScriptRuntime::New<ScriptRuntime::List<Ref<T>>>();
    results->Clear();
    const String name = RemapVariantName(bundleName);
    LoadAssetBundle(name);
    Ref<LoadedAssetBundle> loaded;
    for (;;)
    {
        String error;
        loaded = GetLoadedAssetBundle(name, error);
        if (!error.IsEmpty())
            co_return;
        if (loaded)
            break;
        co_yield nullptr;
    }
    if (!loaded->assetBundle)
        co_return;
    Ref<ReravUveruv::AssetBundleRequest> request = loaded->assetBundle->template LoadAllAssetsAsync<T>();
    while (!request->get_isDone())
        co_yield nullptr;
    Ref<ScriptRuntime::Array<Ref<ReravUveruv::Object>>> all = request->get_allAssets();
    if (!all || all->GetLength() == 0)
        co_return;
    Ref<ScriptRuntime::Array<Ref<T>>> converted = ConvertObjects<T>(all);
    for (size_t i = 0; i < converted->GetLength(); ++i)
        results->Add((*converted)[i]);
}

// One asset in one bundle, as the game's components and data name it.
class AssetBundleReference final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(AssetBundleReference, ScriptingObject)
public:
    String assetName;
    String bundleName;

    static Ref<AssetBundleReference> New(String bundleName, String assetName);
    void Serialize(IStreamSerializer& stream) override;
    Ref<AssetBundleLoadAssetOperation> Load();
};

// Marks an asset-reference field with the asset type it expects; no run-time behaviour.
class AssetBundleReferenceAttribute final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AssetBundleReferenceAttribute, ScriptingObject)
public:
    Ref<ScriptRuntime::TypeObject> type;
};
}
