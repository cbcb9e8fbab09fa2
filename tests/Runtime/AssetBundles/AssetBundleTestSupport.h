#pragma once
// The bundle tests' environment: the bundle classes registered before the object model starts,
// a persistent-manager fixture that unregisters its bundles from the registry, and the stored
// shapes of older bundle layouts for fixture files.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Misc/BuildSettings.h"
#include "tests/Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bundletest
{
// The sftest environment initialises the classes; these hooks must be in before it runs.
inline const bool kBundleClassesRegistered = [] {
    Object::StaticInitialize();
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
    RegisterClass_BuildSettings();
    return true;
}();

inline AssetBundle::AssetInfo Info(int index, int size, int assetID)
{
    AssetBundle::AssetInfo info;
    info.preloadIndex = index;
    info.preloadSize = size;
    info.asset.SetInstanceID(assetID);
    return info;
}

class BundleTest : public sftest::PersistentManagerTest
{
protected:
    void TearDown() override
    {
        for (AssetBundle* bundle : m_Registered)
            GetAssetBundleManager().UnloadAssetBundle(bundle);
        m_Registered.clear();
        sftest::PersistentManagerTest::TearDown();
    }

    AssetBundle* MakeBundle(std::initializer_list<std::pair<const char*, AssetBundle::AssetInfo>> entries,
                            std::vector<int> preloadTable = {})
    {
        AssetBundle* bundle = ProduceObject<AssetBundle>();
        for (int id : preloadTable)
        {
            PPtr<Object> ref;
            ref.SetInstanceID(id);
            bundle->m_PreloadTable.push_back(ref);
        }
        for (const auto& entry : entries)
            bundle->m_Container.emplace(entry.first, entry.second);
        bundle->BuildLookupAndNameContainerFromPathContainer();
        return bundle;
    }
    void Register(AssetBundle* bundle, const char* name, std::initializer_list<const char*> dependencies = {})
    {
        bundle->m_AssetBundleName.assign(name, kMemDefault);
        for (const char* dependency : dependencies)
            bundle->m_Dependencies.push_back(ConstantString(dependency, kMemDefault));
        GetAssetBundleManager().RegisterAssetBundle(bundle);
        m_Registered.push_back(bundle);
    }
    void Unregister(AssetBundle* bundle)
    {
        GetAssetBundleManager().UnloadAssetBundle(bundle);
        m_Registered.erase(std::remove(m_Registered.begin(), m_Registered.end(), bundle), m_Registered.end());
    }

    std::vector<AssetBundle*> m_Registered;
};

// Stored shapes of older layouts, for fixture files with their own type trees.
struct StoredPPtr
{
    int32_t m_FileID = 0;
    int64_t m_PathID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID");
        transfer.Transfer(m_PathID, "m_PathID");
    }
};

struct StoredAssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    StoredPPtr asset;
    static const char* GetTypeString() { return "AssetInfo"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

struct StoredBundleV1
{
    std::string m_Name;
    std::multimap<std::string, StoredPPtr> m_Container;
    StoredPPtr m_MainAsset;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
    }
};

struct StoredBundleV2
{
    std::string m_Name;
    std::vector<StoredPPtr> m_PreloadTable;
    std::multimap<std::string, StoredAssetInfo> m_Container;
    StoredAssetInfo m_MainAsset;
    std::string m_AssetBundleName;
    std::vector<std::string> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }
};
}
