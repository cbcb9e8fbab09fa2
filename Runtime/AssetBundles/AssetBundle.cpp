#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/File.h"

const char* const AssetBundle::kAssetBundleRootPath = "archive:/";

KORVO_IMPLEMENT_CLASS(AssetBundle, false)
KORVO_IMPLEMENT_SERIALIZE(AssetBundle)

namespace
{
bool PreloadRangeFits(const AssetBundle::AssetInfo& info, size_t tableSize)
{
    return info.preloadIndex >= 0 && info.preloadSize >= 0 &&
           uint64_t(info.preloadIndex) + uint64_t(info.preloadSize) <= tableSize;
}
}

std::string ToAssetBundleLookupName(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = c == '\\' ? '/' : ToLower(c);
    return key;
}

AssetBundle::AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    SetHideFlags(61);
    GetAssetBundleManager().AddLiveBundle(this);
}

// First of all: a closure on the loading thread that is reading this bundle finishes before it goes.
// A bundle destroyed while still loaded (the engine's shut-down deletes every object) still owns its
// archive and its folder: the archive is unmounted and released here (files open on it keep their
// own references), and the folder handed back as unloading does.
AssetBundle::~AssetBundle()
{
    GetAssetBundleManager().ForgetBundle(this);
    if (m_ArchiveStorage == nullptr)
        return;
    GetAssetBundleFileSystem().RemoveArchive(m_ArchiveStorage);
    m_ArchiveStorage->Release();
    m_ArchiveStorage = nullptr;
    ReleaseAssetBundleStorageFolder(m_StorageFolder, m_StorageFolderIsCached);
}

void ReleaseAssetBundleStorageFolder(const std::string& folder, bool cached)
{
    if (folder.empty())
        return;
    if (!cached)
        DeleteFileOrDirectory(folder.c_str());
    // A cached folder was counted in by the download cache, which therefore exists.
    else if (CachingManager* caching = GetCachingManagerPtr())
        caching->DidUnloadAssetBundle(folder);
}

AssetBundle::range AssetBundle::GetPathRange(const std::string& name) const
{
    std::string key = ToAssetBundleLookupName(name);
    range found = m_Container.equal_range(key);
    if (found.first != found.second || key.find('/') != std::string::npos)
        return found;
    if (GetPathNameExtension(key).empty())
        return m_NameContainer.equal_range(key);
    for (const auto& entry : m_Container)
    {
        if (GetLastPathNameComponent(entry.first) == key)
            return m_Container.equal_range(entry.first);
    }
    return range(m_Container.end(), m_Container.end());
}

bool AssetBundle::GetPreloadData(int instanceID, std::vector<int>& list) const
{
    auto found = m_AssetLookup.find(instanceID);
    if (found == m_AssetLookup.end())
        return false;
    const AssetInfo& info = *found->second;
    if (!PreloadRangeFits(info, m_PreloadTable.size()))
        return true;
    for (int32_t i = 0; i < info.preloadSize; ++i)
        list.push_back(m_PreloadTable[size_t(info.preloadIndex + i)].GetInstanceID());
    return true;
}

void AssetBundle::BuildLookupAndNameContainerFromPathContainer()
{
    m_NameContainer.clear();
    m_AssetLookup.clear();
    int refused = 0;
    auto refuseBadRange = [&](AssetInfo& info) {
        if (PreloadRangeFits(info, m_PreloadTable.size()))
            return;
        info.preloadIndex = 0;
        info.preloadSize = 0;
        ++refused;
    };
    refuseBadRange(m_MainAsset);
    for (auto& entry : m_Container)
    {
        refuseBadRange(entry.second);
        m_NameContainer.emplace(DeletePathNameExtension(GetLastPathNameComponent(entry.first)), entry.second);
        m_AssetLookup.emplace(entry.second.asset.GetInstanceID(), &entry.second);
    }
    if (refused > 0)
        WarningString(Format("AssetBundle '%s' has %d preload ranges outside its preload table of %d entries; "
                             "they are ignored.",
                             GetName(), refused, int(m_PreloadTable.size())));
}

// The tolerant reader also takes the older layouts: version 1 stored plain references and no
// preload data, version 2 had no compatibility field.
void AssetBundle::TransferFields(SafeBinaryRead& transfer)
{
    m_RuntimeCompatibility = 0;
    if (transfer.IsOldVersion(1))
    {
        std::multimap<std::string, PPtr<Object>> container;
        PPtr<Object> mainAsset;
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        m_Container.clear();
        for (const auto& entry : container)
        {
            AssetInfo info;
            info.asset = entry.second;
            m_Container.emplace(entry.first, info);
        }
        m_MainAsset = AssetInfo();
        m_MainAsset.asset = mainAsset;
        return;
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if (!transfer.IsOldVersion(2))
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
}
