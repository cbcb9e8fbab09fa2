#pragma once
// AssetBundleManager: the engine's registry of loaded bundles (by bundle name and by scene name)
// and of running asynchronous asset loads, and the preload closure of a list of objects across a
// bundle and the loaded bundles it depends on.
//
// The registry holds plain pointers: a bundle unregisters before it is destroyed, an operation
// before it is freed. m_Mutex guards the tables; the closure takes it once per lookup and takes the
// object-creation lock separately for each in-memory test, never both at once.
//
// Every bundle that exists is known (its constructor and destructor tell the manager), so a
// closure on the loading thread reads a bundle only under the lock and only while it exists: a
// bundle destroyed meanwhile (unloaded, say) contributes nothing. Holders (the asynchronous asset
// loads) keep a bundle through a slot the manager clears when that bundle goes.

#include "Runtime/Serialize/SerializedFile/Remapper.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/ConstantString.h"

#include <atomic>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class AssetBundle;
class AssetBundleLoadAssetOperation;

class AssetBundleManager
{
public:
    struct PreloadData
    {
        int instanceID = 0;
        SerializedObjectIdentifier identifier;
        int classOrder = 0; // -1 for scripts (class 115), else 0
    };

    // Scripts first, then by serialized-file index, then by local identifier (signed).
    static bool SortPreloadDataByIdentifier(const PreloadData& a, const PreloadData& b);

    void RegisterAssetBundle(AssetBundle* bundle);
    void UnloadAssetBundle(AssetBundle* bundle);
    void AddAssetBundleLoadAssetOperation(AssetBundleLoadAssetOperation* operation);
    void RemoveAssetBundleLoadAssetOperation(AssetBundleLoadAssetOperation* operation);
    void CollectPreloadObjectsFromAssetBundleLoadAssetOperations(std::vector<int>& list);
    // Replaces the list by its ordered preload closure. `bundle` may have been destroyed since the
    // caller looked at it: it is then skipped.
    void CollectPreloadDataDependencies(AssetBundle* bundle, const std::vector<ConstantString>& dependencyNames,
                                        bool scriptsOnly, std::vector<int>& list);

    // Existing bundles: from construction to destruction. A bundle that goes is also dropped from
    // the name and scene tables (where it still stands) and cleared from every holder's slot.
    void AddLiveBundle(AssetBundle* bundle);
    void ForgetBundle(AssetBundle* bundle);
    // A slot that names a bundle until the bundle goes (then null); read it atomically.
    void AddBundleHolder(std::atomic<AssetBundle*>* slot);
    void RemoveBundleHolder(std::atomic<AssetBundle*>* slot);
    std::string GetAssetBundleScenePath(const std::string& sceneName);

    // The bundle registered last under a name, or null.
    AssetBundle* FindAssetBundleByName(const char* name);
    // The bundle that owns a scene name, or null.
    AssetBundle* FindSceneAssetBundle(const std::string& sceneName);
    size_t GetRegisteredNameCount();

    // The registered operations' preload lists: set by the asynchronous asset load, which knows
    // its own done state and list.
    typedef bool (*OperationPreloadQuery)(AssetBundleLoadAssetOperation* operation, std::vector<int>& out);
    static void SetOperationPreloadQuery(OperationPreloadQuery query);

private:
    // Every object reached, once, in visiting order. Runs as a loop over an explicit stack, so a
    // long chain of preload ranges cannot exhaust the thread's stack.
    void CollectPreloadDataRecursively(AssetBundle* bundle, const std::vector<ConstantString>& dependencyNames,
                                       const std::vector<int>& ids, std::unordered_set<int>& visited,
                                       std::vector<int>& order);
    // The bundle that had preload data for the object (its dependency names copied into
    // `ownerDependencies`), or null.
    AssetBundle* CollectPreloadData(int instanceID, AssetBundle* bundle,
                                    const std::vector<ConstantString>& dependencyNames, std::vector<int>& out,
                                    std::vector<ConstantString>& ownerDependencies);
    // Index of the first entry whose name is not below `name`; call under m_Mutex.
    size_t LowerBoundLocked(const char* name) const;
    // The entry at `at` carries exactly `name`; call under m_Mutex.
    bool FoundAtLocked(size_t at, const char* name) const;

    std::vector<std::pair<ConstantString, AssetBundle*>> m_BundlesByName;
    std::unordered_set<AssetBundleLoadAssetOperation*> m_LoadAssetOperations;
    std::map<std::string, AssetBundle*> m_SceneBundles;
    std::unordered_set<const AssetBundle*> m_LiveBundles;
    std::unordered_set<std::atomic<AssetBundle*>*> m_BundleHolders;
    Mutex m_Mutex;
};

AssetBundleManager& GetAssetBundleManager();
