#pragma once
// AssetBundleLoadAssetOperation: loads one asset of a loaded bundle, an asset with its sub-assets,
// or every asset of a type, on the loading thread. At construction it picks the container entries
// that match the request and the objects they need preloaded; the loading thread adds the preload
// data of the bundles the bundle depends on and loads the list; once done it hands out the loaded
// assets of the requested script class.
//
// A script-hosting asset (class 114) matches before it is loaded, since its script class is known
// only then; it is preloaded, and returned only when its script class matches.
//
// The bundle registry knows the operation from construction to destruction. Results are only
// given once the operation is done (before: null and an empty list).
//
// The operation holds its bundle through a slot the registry clears when the bundle goes (unloaded
// while the load is in flight, say); the loading thread then loads nothing more, and the load ends
// handing out nothing.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/PreloadManager/LoadOperation.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

class AssetBundleLoadAssetOperation : public LoadOperation
{
public:
    // A new operation; the caller holds one reference.
    static AssetBundleLoadAssetOperation* LoadAsset(AssetBundle& bundle, const std::string& name,
                                                    ScriptingObject* type, bool withSubAssets);

    AssetBundleLoadAssetOperation(AssetBundle& bundle, const std::string& name, ScriptingObject* type,
                                  bool withSubAssets);
    ~AssetBundleLoadAssetOperation() override;

    void Perform() override;

    Object* GetLoadedAsset();
    void GetAllLoadedAssets(std::vector<Object*>& out);
    void GetLoadedAssets(std::vector<Object*>& out, bool onlyFirst);

    const std::multimap<std::string, AssetBundle::AssetInfo>& GetSelectedAssets() const { return m_SelectedAssets; }
    // Sorted and unique after construction; the loading thread replaces it with the closure across
    // the dependencies, so read it once the operation is done.
    const std::vector<int>& GetPreloadAssets() const { return m_PreloadAssets; }

    // Appends the instance IDs of `count` preload-table entries from `index` on (none for a
    // count of 0 or less, and none reaching past the table).
    static void AddAssetsToPreload(const AssetBundle& bundle, int index, int count, std::vector<int>& list);

private:
    void PreparePreloadAssets(const AssetBundle& bundle, bool withSubAssets);
    void CollectFullPreloadDataDependencies(AssetBundle* bundle, std::vector<int>& list);
    static bool QueryPreloadAssets(AssetBundleLoadAssetOperation* operation, std::vector<int>& out);

    std::atomic<AssetBundle*> m_AssetBundle; // null once the bundle is gone
    std::vector<ConstantString> m_Dependencies; // the bundle's, copied at construction
    std::string m_AssetName;
    ScriptingClass* m_Class; // of the requested System.Type
    std::multimap<std::string, AssetBundle::AssetInfo> m_SelectedAssets;
    std::vector<int> m_PreloadAssets;
};
