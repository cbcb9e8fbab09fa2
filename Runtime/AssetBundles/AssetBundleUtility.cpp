#include "Runtime/AssetBundles/AssetBundleUtility.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
Hash128 HashFromBytes(const uint8_t bytes[16])
{
    Hash128 hash;
    memcpy(hash.hashData.bytes, bytes, 16);
    return hash;
}

void ProcessAssetBundleEntries(AssetBundle& bundle, AssetBundle::range entries, ScriptingObject* scriptType,
                               std::vector<Object*>& out, bool firstOnly)
{
    ScriptingClass* wanted = scripting_class_from_systemtypeinstance(scriptType);
    for (auto it = entries.first; it != entries.second; ++it)
    {
        const AssetBundle::AssetInfo& info = it->second;
        ForcePreload(bundle, info, true);
        Object* object = InstanceIDToObject(info.asset.GetInstanceID());
        if (object == nullptr)
            continue;
        ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(object);
        if (wrapper == nullptr || wanted == nullptr)
            continue;
        ScriptingClass* klass = scripting_object_get_class(wrapper);
        if (klass != wanted && !scripting_class_is_subclass_of(klass, wanted))
            continue;
        ForcePreload(bundle, info, false);
        out.push_back(object);
        if (firstOnly)
            return;
    }
}
}

bool TestAssetBundleCompatibility(AssetBundle& bundle, const std::string& name, std::string& error)
{
    error.clear();
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    error = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version "
                   "of the Korvo runtime. Rebuild the AssetBundle to fix this error.",
                   name.c_str());
    return false;
}

bool TestAssetBundleCompatibility(const std::string& path, const std::string& name, std::string& error)
{
    error.clear();
    PersistentManager* manager = GetSerializedFilePersistentManager();
    SerializedFile* file = manager != nullptr ? manager->GetSerializedFileInternal(path) : nullptr;
    if (file == nullptr || file->HasTypeTrees())
        return true;
    const BuildSettings* settings = GetBuildSettingsPtr();
    for (const auto& [typeID, type] : file->GetTypes())
    {
        const bool script = IsTypeIDScript(typeID);
        Hash128 expected;
        if (settings != nullptr)
            expected = script ? settings->GetHashOfScript(HashFromBytes(type.scriptID)) : settings->GetHashOfClass(typeID);
        if (memcmp(expected.hashData.bytes, type.typeHash, 16) == 0)
            continue;
        if (script)
            error = Format("The AssetBundle '%s' could not be loaded because it references scripts that are not "
                           "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                           name.c_str());
        else
            error = Format("The AssetBundle '%s' could not be loaded because it contains run-time classes of "
                           "incompatible version. Rebuild the AssetBundle to fix this error.",
                           name.c_str());
        return false;
    }
    return true;
}

std::string GetAssetBundlePrefix(const std::string& path)
{
    if (BeginsWith(path, "CustomAssetBundle") || BeginsWith(path, "CAB"))
        return path + "/";
    if (BeginsWith(path, "BuildPlayer"))
        return DeletePathNameExtension(GetLastPathNameComponent(path)) + "/";
    return std::string();
}

std::string GetAbsoluteAssetBundlePrefix(const std::string& path)
{
    return std::string(AssetBundle::kAssetBundleRootPath) + GetAssetBundlePrefix(path);
}

void UnloadAssetBundleFileStreams(const std::vector<std::string>& paths)
{
    PersistentManager* manager = GetSerializedFilePersistentManager();
    if (manager == nullptr)
        return;
    for (const std::string& path : paths)
        manager->UnloadStream(path, true);
}

void ForcePreload(AssetBundle& bundle, const AssetBundle::AssetInfo& info, bool scriptsOnly)
{
    std::vector<int> ids;
    const size_t tableSize = bundle.m_PreloadTable.size();
    if (info.preloadIndex >= 0 && info.preloadSize > 0 && uint64_t(info.preloadIndex) + uint64_t(info.preloadSize) <= tableSize)
        for (int32_t i = 0; i < info.preloadSize; ++i)
            ids.push_back(bundle.m_PreloadTable[size_t(info.preloadIndex + i)].GetInstanceID());
    GetAssetBundleManager().CollectPreloadDataDependencies(&bundle, bundle.m_Dependencies, scriptsOnly, ids);
    for (int id : ids)
        InstanceIDToObject(id);
}

Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name, ScriptingObject* scriptType)
{
    std::vector<Object*> found;
    ProcessAssetBundleEntries(bundle, bundle.GetPathRange(name), scriptType, found, true);
    return found.empty() ? nullptr : found.front();
}

void LoadAssetWithSubAssetFromAssetBundle(AssetBundle& bundle, const std::string& name, ScriptingObject* scriptType,
                                          std::vector<Object*>& out)
{
    ProcessAssetBundleEntries(bundle, name.empty() ? bundle.GetAll() : bundle.GetPathRange(name), scriptType, out,
                              false);
}

void GetAllSceneNamesFromAssetBundle(AssetBundle* bundle, std::vector<std::string>& out)
{
    if (bundle == nullptr || !bundle->m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle->m_Container)
        out.push_back(DeletePathNameExtension(GetLastPathNameComponent(entry.first)));
}
