#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"

#include <algorithm>

namespace
{
// The script class that fronts a class ID: its own or its nearest base class's.
ScriptingClass* FrontScriptingClass(int classID)
{
    for (int id = classID; id > 0; id = Object::GetSuperClassID(ClassIDType(id)))
        if (ScriptingClass* klass = Scripting::ClassIDToScriptingType(id))
            return klass;
    return nullptr;
}

bool IsClassOrSubclass(ScriptingClass* klass, ScriptingClass* wanted)
{
    return klass != nullptr && wanted != nullptr && (klass == wanted || scripting_class_is_subclass_of(klass, wanted));
}
}

AssetBundleLoadAssetOperation* AssetBundleLoadAssetOperation::LoadAsset(AssetBundle& bundle, const std::string& name,
                                                                        ScriptingObject* type, bool withSubAssets)
{
    return new AssetBundleLoadAssetOperation(bundle, name, type, withSubAssets);
}

AssetBundleLoadAssetOperation::AssetBundleLoadAssetOperation(AssetBundle& bundle, const std::string& name,
                                                             ScriptingObject* type, bool withSubAssets)
    : m_AssetBundle(&bundle), m_Dependencies(bundle.m_Dependencies), m_AssetName(name),
      m_Class(scripting_class_from_systemtypeinstance(type))
{
    AssetBundleManager::SetOperationPreloadQuery(&QueryPreloadAssets);
    GetAssetBundleManager().AddAssetBundleLoadAssetOperation(this);
    GetAssetBundleManager().AddBundleHolder(&m_AssetBundle);
    PreparePreloadAssets(bundle, withSubAssets);
    if (m_PreloadAssets.empty())
        SetNoWorkToDo();
    else
        GetPreloadManager().AddToQueue(this);
}

AssetBundleLoadAssetOperation::~AssetBundleLoadAssetOperation()
{
    GetAssetBundleManager().RemoveBundleHolder(&m_AssetBundle);
    GetAssetBundleManager().RemoveAssetBundleLoadAssetOperation(this);
}

void AssetBundleLoadAssetOperation::AddAssetsToPreload(const AssetBundle& bundle, int index, int count,
                                                       std::vector<int>& list)
{
    if (count <= 0 || index < 0 || uint64_t(index) + uint64_t(count) > bundle.m_PreloadTable.size())
        return;
    for (int i = 0; i < count; ++i)
        list.push_back(bundle.m_PreloadTable[size_t(index + i)].GetInstanceID());
}

void AssetBundleLoadAssetOperation::PreparePreloadAssets(const AssetBundle& bundle, bool withSubAssets)
{
    const AssetBundle::range candidates = m_AssetName.empty() ? bundle.GetAll() : bundle.GetPathRange(m_AssetName);
    PersistentManager* pm = GetSerializedFilePersistentManager();
    for (auto it = candidates.first; it != candidates.second; ++it)
    {
        const AssetBundle::AssetInfo& info = it->second;
        const int instanceID = info.asset.GetInstanceID();
        const int classID = pm != nullptr ? pm->GetSerializedClassID(instanceID) : -1;
        if (classID == -1)
            continue;
        const bool classMatches = IsClassOrSubclass(FrontScriptingClass(classID), m_Class);
        if (!classMatches && classID != kScriptBehaviourClassID)
            continue;
        m_SelectedAssets.emplace(it->first, info);
        if (Object::IDToPointer(instanceID) == nullptr)
            AddAssetsToPreload(bundle, info.preloadIndex, info.preloadSize, m_PreloadAssets);
        if (!withSubAssets && classMatches)
            break;
    }
    std::sort(m_PreloadAssets.begin(), m_PreloadAssets.end());
    m_PreloadAssets.erase(std::unique(m_PreloadAssets.begin(), m_PreloadAssets.end()), m_PreloadAssets.end());
}

void AssetBundleLoadAssetOperation::CollectFullPreloadDataDependencies(AssetBundle* bundle, std::vector<int>& list)
{
    list = m_PreloadAssets;
    GetAssetBundleManager().CollectPreloadDataDependencies(bundle, m_Dependencies, false, list);
    m_PreloadAssets = list;
}

void AssetBundleLoadAssetOperation::Perform()
{
    // The bundle is only a key here: the registry reads it under its lock while it exists.
    if (AssetBundle* bundle = m_AssetBundle.load())
        CollectFullPreloadDataDependencies(bundle, GetInstanceIDs());
    else
    {
        GetInstanceIDs().clear(); // unloaded before the load began: nothing is left to load
        m_PreloadAssets.clear();
    }
    LoadOperation::Perform();
}

bool AssetBundleLoadAssetOperation::QueryPreloadAssets(AssetBundleLoadAssetOperation* operation, std::vector<int>& out)
{
    if (!operation->IsDone())
        return false;
    out.insert(out.end(), operation->m_PreloadAssets.begin(), operation->m_PreloadAssets.end());
    return true;
}

void AssetBundleLoadAssetOperation::GetLoadedAssets(std::vector<Object*>& out, bool onlyFirst)
{
    out.clear();
    // A load whose bundle went before it ended hands out nothing.
    if (!IsDone() || m_AssetBundle.load() == nullptr)
        return;
    for (const auto& entry : m_SelectedAssets)
    {
        Object* object = InstanceIDToObject(entry.second.asset.GetInstanceID());
        if (object == nullptr)
            continue;
        ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(object);
        if (wrapper == nullptr || !IsClassOrSubclass(scripting_object_get_class(wrapper), m_Class))
            continue;
        out.push_back(object);
        if (onlyFirst)
            return;
    }
}

Object* AssetBundleLoadAssetOperation::GetLoadedAsset()
{
    std::vector<Object*> found;
    GetLoadedAssets(found, true);
    return found.empty() ? nullptr : found.front();
}

void AssetBundleLoadAssetOperation::GetAllLoadedAssets(std::vector<Object*>& out)
{
    GetLoadedAssets(out, false);
}
