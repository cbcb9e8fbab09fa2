#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"

#include <set>
#include <string>
#include <vector>

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    GetAssetBundleManager().UnloadAssetBundle(&bundle);
    ArchiveStorageReader* archive = bundle.m_ArchiveStorage;
    if (archive == nullptr)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    const int bundleID = bundle.GetInstanceID();
    const std::string storageFolder = bundle.m_StorageFolder;
    const bool storageFolderIsCached = bundle.m_StorageFolderIsCached;
    const std::vector<ArchiveStorageHeader::Node>& nodes = archive->GetDirectoryInfo().nodes;
    const std::string prefix = GetAbsoluteAssetBundlePrefix(nodes.empty() ? std::string() : nodes.front().path);

    std::vector<std::string> files;
    for (const ArchiveStorageHeader::Node& node : nodes)
        if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
            files.push_back(AppendPathName(prefix, node.path));

    PersistentManager* manager = GetSerializedFilePersistentManager();
    if (manager != nullptr)
    {
        for (const std::string& path : files)
        {
            if (unloadAllLoadedObjects)
            {
                std::set<int> loaded;
                manager->GetLoadedInstanceIDsAtPath(path, loaded);
                ObjectCreationLock lock;
                for (int id : loaded)
                    if (Object* object = Object::IDToPointer(id))
                        if (id != bundleID)
                            delete_object_internal(object);
            }
            manager->RemoveObjectsFromPath(path);
        }
    }

    // The bundle no longer owns the archive; its object goes without touching its file.
    bundle.m_ArchiveStorage = nullptr;
    DestroyWithoutLoadingButDontDestroyFromFile(bundleID);

    if (manager != nullptr)
        for (const std::string& path : files)
            manager->UnloadStream(path);
    GetAssetBundleFileSystem().RemoveArchive(archive);
    archive->Release();
    ReleaseAssetBundleStorageFolder(storageFolder, storageFolderIsCached);
}
