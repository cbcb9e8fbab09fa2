#include "Runtime/AssetBundles/AssetBundleManager.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace
{
const int kZamoScriptClassID = 115;
AssetBundleManager::OperationPreloadQuery s_OperationPreloadQuery = nullptr;

void AddPreloadData(int instanceID, std::vector<AssetBundleManager::PreloadData>& records, bool scriptsOnly)
{
    PersistentManager* manager = GetSerializedFilePersistentManager();
    const int classID = manager != nullptr ? manager->GetSerializedClassID(instanceID) : -1;
    if (scriptsOnly && classID != kZamoScriptClassID)
        return;
    AssetBundleManager::PreloadData record;
    record.instanceID = instanceID;
    if (manager == nullptr || !manager->InstanceIDToSerializedObjectIdentifier(instanceID, record.identifier))
        record.identifier = SerializedObjectIdentifier{0, 0};
    record.classOrder = classID == kZamoScriptClassID ? -1 : 0;
    records.push_back(record);
}

bool IsInMemory(int instanceID)
{
    ObjectCreationLock lock;
    return Object::IDToPointer(instanceID) != nullptr;
}
}

bool AssetBundleManager::SortPreloadDataByIdentifier(const PreloadData& a, const PreloadData& b)
{
    if (a.classOrder != b.classOrder)
        return a.classOrder < b.classOrder;
    if (a.identifier.serializedFileIndex != b.identifier.serializedFileIndex)
        return a.identifier.serializedFileIndex < b.identifier.serializedFileIndex;
    return a.identifier.pathID < b.identifier.pathID;
}

size_t AssetBundleManager::LowerBoundLocked(const char* name) const
{
    auto it = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                               [](const std::pair<ConstantString, AssetBundle*>& entry, const char* key) {
                                   return strcmp(entry.first.c_str(), key) < 0;
                               });
    return size_t(it - m_BundlesByName.begin());
}

bool AssetBundleManager::FoundAtLocked(size_t at, const char* name) const
{
    return at < m_BundlesByName.size() && strcmp(m_BundlesByName[at].first.c_str(), name) == 0;
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    std::vector<std::string> scenes;
    GetAllSceneNamesFromAssetBundle(bundle, scenes);

    Mutex::AutoLock lock(m_Mutex);
    if (!bundle->m_AssetBundleName.empty())
    {
        const size_t at = LowerBoundLocked(bundle->m_AssetBundleName.c_str());
        if (FoundAtLocked(at, bundle->m_AssetBundleName.c_str()))
            m_BundlesByName[at].second = bundle;
        else
            m_BundlesByName.insert(m_BundlesByName.begin() + ptrdiff_t(at), {bundle->m_AssetBundleName, bundle});
    }
    for (const std::string& scene : scenes)
    {
        if (!m_SceneBundles.emplace(scene, bundle).second)
            WarningString(Format("Level '%s' is already registered with another AssetBundle", scene.c_str()));
    }
}

void AssetBundleManager::UnloadAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    std::vector<std::string> scenes;
    GetAllSceneNamesFromAssetBundle(bundle, scenes);

    Mutex::AutoLock lock(m_Mutex);
    if (!bundle->m_AssetBundleName.empty())
    {
        const size_t at = LowerBoundLocked(bundle->m_AssetBundleName.c_str());
        if (FoundAtLocked(at, bundle->m_AssetBundleName.c_str()))
            m_BundlesByName.erase(m_BundlesByName.begin() + ptrdiff_t(at));
    }
    for (const std::string& scene : scenes)
    {
        auto found = m_SceneBundles.find(scene);
        if (found != m_SceneBundles.end() && found->second == bundle)
            m_SceneBundles.erase(found);
    }
}

AssetBundle* AssetBundleManager::FindAssetBundleByName(const char* name)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t at = LowerBoundLocked(name);
    return FoundAtLocked(at, name) ? m_BundlesByName[at].second : nullptr;
}

AssetBundle* AssetBundleManager::FindSceneAssetBundle(const std::string& sceneName)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_SceneBundles.find(sceneName);
    return found != m_SceneBundles.end() ? found->second : nullptr;
}

size_t AssetBundleManager::GetRegisteredNameCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BundlesByName.size();
}

void AssetBundleManager::AddAssetBundleLoadAssetOperation(AssetBundleLoadAssetOperation* operation)
{
    if (operation == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    m_LoadAssetOperations.insert(operation);
}

void AssetBundleManager::RemoveAssetBundleLoadAssetOperation(AssetBundleLoadAssetOperation* operation)
{
    if (operation == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    m_LoadAssetOperations.erase(operation);
}

void AssetBundleManager::SetOperationPreloadQuery(OperationPreloadQuery query)
{
    s_OperationPreloadQuery = query;
}

void AssetBundleManager::CollectPreloadObjectsFromAssetBundleLoadAssetOperations(std::vector<int>& list)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_LoadAssetOperations.empty())
        return;
    list.clear();
    if (s_OperationPreloadQuery == nullptr)
        return;
    for (AssetBundleLoadAssetOperation* operation : m_LoadAssetOperations)
        s_OperationPreloadQuery(operation, list);
}

void AssetBundleManager::AddLiveBundle(AssetBundle* bundle)
{
    Mutex::AutoLock lock(m_Mutex);
    m_LiveBundles.insert(bundle);
}

void AssetBundleManager::ForgetBundle(AssetBundle* bundle)
{
    Mutex::AutoLock lock(m_Mutex);
    m_LiveBundles.erase(bundle);
    for (std::atomic<AssetBundle*>* slot : m_BundleHolders)
    {
        AssetBundle* expected = bundle;
        slot->compare_exchange_strong(expected, nullptr);
    }
    m_BundlesByName.erase(std::remove_if(m_BundlesByName.begin(), m_BundlesByName.end(),
                                         [&](const auto& entry) { return entry.second == bundle; }),
                          m_BundlesByName.end());
    for (auto it = m_SceneBundles.begin(); it != m_SceneBundles.end();)
        it = it->second == bundle ? m_SceneBundles.erase(it) : std::next(it);
}

void AssetBundleManager::AddBundleHolder(std::atomic<AssetBundle*>* slot)
{
    Mutex::AutoLock lock(m_Mutex);
    m_BundleHolders.insert(slot);
}

void AssetBundleManager::RemoveBundleHolder(std::atomic<AssetBundle*>* slot)
{
    Mutex::AutoLock lock(m_Mutex);
    m_BundleHolders.erase(slot);
}

AssetBundle* AssetBundleManager::CollectPreloadData(int instanceID, AssetBundle* bundle,
                                                    const std::vector<ConstantString>& dependencyNames,
                                                    std::vector<int>& out,
                                                    std::vector<ConstantString>& ownerDependencies)
{
    Mutex::AutoLock lock(m_Mutex);
    AssetBundle* owner = nullptr;
    if (bundle != nullptr && m_LiveBundles.count(bundle) != 0 && bundle->GetPreloadData(instanceID, out))
        owner = bundle;
    for (size_t i = 0; owner == nullptr && i < dependencyNames.size(); ++i)
    {
        const char* text = dependencyNames[i].c_str() != nullptr ? dependencyNames[i].c_str() : "";
        const size_t at = LowerBoundLocked(text);
        if (!FoundAtLocked(at, text))
            continue;
        AssetBundle* dependency = m_BundlesByName[at].second;
        if (dependency->GetPreloadData(instanceID, out))
            owner = dependency;
    }
    if (owner != nullptr)
        ownerDependencies = owner->m_Dependencies;
    return owner;
}

void AssetBundleManager::CollectPreloadDataRecursively(AssetBundle* bundle,
                                                       const std::vector<ConstantString>& dependencyNames,
                                                       const std::vector<int>& ids, std::unordered_set<int>& visited,
                                                       std::vector<int>& order)
{
    // A frame's bundle is only a key: it is looked at again, under the lock, for each object.
    struct Frame
    {
        AssetBundle* bundle;
        std::vector<ConstantString> dependencies;
        std::vector<int> ids;
        size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({bundle, dependencyNames, ids, 0});
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next == frame.ids.size())
        {
            stack.pop_back();
            continue;
        }
        const int id = frame.ids[frame.next++];
        if (!visited.insert(id).second)
            continue;
        order.push_back(id);
        if (IsInMemory(id))
            continue;
        std::vector<int> more;
        std::vector<ConstantString> ownerDependencies;
        AssetBundle* owner = CollectPreloadData(id, frame.bundle, frame.dependencies, more, ownerDependencies);
        if (owner != nullptr)
            stack.push_back({owner, std::move(ownerDependencies), std::move(more), 0}); // invalidates `frame`
    }
}

void AssetBundleManager::CollectPreloadDataDependencies(AssetBundle* bundle,
                                                        const std::vector<ConstantString>& dependencyNames,
                                                        bool scriptsOnly, std::vector<int>& list)
{
    if (list.empty())
        return;
    std::vector<PreloadData> records;
    records.reserve(list.size());
    if (dependencyNames.empty())
    {
        for (int id : list)
            AddPreloadData(id, records, scriptsOnly);
    }
    else
    {
        std::unordered_set<int> visited;
        std::vector<int> order;
        CollectPreloadDataRecursively(bundle, dependencyNames, list, visited, order);
        for (int id : order)
            AddPreloadData(id, records, scriptsOnly);
    }
    std::stable_sort(records.begin(), records.end(), SortPreloadDataByIdentifier);
    list.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        list[i] = records[i].instanceID;
}

std::string AssetBundleManager::GetAssetBundleScenePath(const std::string& sceneName)
{
    std::string firstFile;
    {
        Mutex::AutoLock lock(m_Mutex);
        auto found = m_SceneBundles.find(sceneName);
        if (found == m_SceneBundles.end())
            return std::string();
        ArchiveStorageReader* storage = found->second->m_ArchiveStorage;
        if (storage == nullptr || !storage->IsDirectoryRead() || storage->GetDirectoryInfo().nodes.empty())
            return std::string();
        firstFile = storage->GetDirectoryInfo().nodes.front().path;
    }
    return AppendPathName(GetAbsoluteAssetBundlePrefix(firstFile), "BuildPlayer-" + sceneName);
}

AssetBundleManager& GetAssetBundleManager()
{
    static AssetBundleManager s_Manager;
    return s_Manager;
}
