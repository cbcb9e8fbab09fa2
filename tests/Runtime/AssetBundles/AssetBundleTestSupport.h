#pragma once
// The bundle tests' environment: the bundle classes registered before the object model starts,
// a persistent-manager fixture that unregisters its bundles from the registry, and the stored
// shapes of older bundle layouts for fixture files (StoredBundleLayouts.h).

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Misc/BuildSettings.h"
#include "tests/Runtime/AssetBundles/StoredBundleLayouts.h"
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
}
