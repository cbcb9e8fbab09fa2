// Unloading bundles mounted from archives written on disk: with and without their objects, the
// storage folder, the cache hand-back, the mount point and a second unload; and the build
// information of a scene a loaded bundle provides.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/TestArchiveWriter.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestPaths.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace unloadtest;

namespace
{
class BundleUnloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeUnloadTestWorld();
        m_StartedFileSystem = !IsFileSystemStarted();
        if (m_StartedFileSystem)
            FileSystem::Start();
        m_Dir = korvotest::MakeTempDir("unloadbundle");
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        DestroyAllObjects();
        CleanupPersistentManager();
        SetPersistentManagerFactory(nullptr);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    // A mounted, registered bundle over an archive holding the serialized file `cab` and a
    // resource, with a storage folder holding one file.
    AssetBundle* MountBundle(const std::string& cab, bool cachedFolder)
    {
        archivetest::FsSpec layout;
        layout.files = {{cab, archivetest::Pattern(100, 1), 4}, {cab + ".resS", archivetest::Pattern(60, 2), 0}};
        layout.blocks = {{0, 0}};
        const std::string archivePath = m_Dir + "/" + cab + ".korvo";
        EXPECT_TRUE(archivetest::WriteFileBytes(archivePath, archivetest::BuildFs(layout)));
        ArchiveStorageReader* reader = new ArchiveStorageReader();
        EXPECT_EQ(0, reader->Initialize(archivePath.c_str(), 0));
        reader->SetNodePrefix(GetAssetBundlePrefix(cab)); // as the bundle load mounts it
        EXPECT_TRUE(GetAssetBundleFileSystem().AddArchive(reader));
        AssetBundle* bundle = ProduceObject<AssetBundle>();
        bundle->m_ArchiveStorage = reader;
        bundle->m_StorageFolder = m_Dir + "/" + cab + "-store";
        bundle->m_StorageFolderIsCached = cachedFolder;
        EXPECT_TRUE(CreateDirectory(bundle->m_StorageFolder.c_str()));
        EXPECT_TRUE(WriteBytesToFile("x", 1, (bundle->m_StorageFolder + "/__data").c_str()));
        bundle->m_AssetBundleName.assign(cab.c_str(), kMemDefault);
        GetAssetBundleManager().RegisterAssetBundle(bundle);
        return bundle;
    }
    // An asset "loaded" from the file: bound to (path, file ID) in the persistent manager.
    static Object* LoadedFrom(const std::string& path, long long fileID)
    {
        const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID(path, fileID);
        Object* object = Object::Produce(unloadtest::GcTexture::GetClassIDStatic(), id, kMemBaseObject,
                                         kCreateObjectDefault);
        object->SetIsPersistent(true);
        return object;
    }

    bool m_StartedFileSystem = false;
    std::string m_Dir;
    ConsoleCapture m_Console;
};
}

TEST_F(BundleUnloadTest, WithAndWithoutObjectsAndTheMountPoint)
{
    AssetBundle* keep = MountBundle("CAB-keep", false);
    AssetBundle* drop = MountBundle("CAB-drop", false);
    const std::string keepPath = "archive:/CAB-keep/CAB-keep", dropPath = "archive:/CAB-drop/CAB-drop";
    ASSERT_TRUE(IsFileCreated(keepPath.c_str()));
    Object* kept = LoadedFrom(keepPath, 5);
    Object* dropped = LoadedFrom(dropPath, 5);
    const int keptID = kept->GetInstanceID(), droppedID = dropped->GetInstanceID();
    const int keepBundleID = keep->GetInstanceID(), dropBundleID = drop->GetInstanceID();
    const std::string keepFolder = keep->m_StorageFolder;

    UnloadAssetBundle(*keep, false);
    EXPECT_TRUE(IsAlive(keptID)) << "a loaded asset stays usable";
    EXPECT_NE(keptID, GetPersistentManager().GetInstanceIDFromPathAndFileID(keepPath, 5))
        << "but no longer comes from the bundle";
    EXPECT_FALSE(IsAlive(keepBundleID));
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindAssetBundleByName("CAB-keep"));
    EXPECT_FALSE(IsDirectoryCreated(keepFolder.c_str())) << "its own storage folder is deleted";
    EXPECT_FALSE(IsFileCreated(keepPath.c_str()));
    EXPECT_TRUE(GetAssetBundleFileSystem().IsMountedInGlobalFileSystem()) << "another bundle is loaded";

    UnloadAssetBundle(*drop, true);
    EXPECT_FALSE(IsAlive(droppedID)) << "everything loaded from its files goes";
    EXPECT_FALSE(IsAlive(dropBundleID));
    EXPECT_FALSE(GetAssetBundleFileSystem().IsMountedInGlobalFileSystem()) << "unmounted after the last bundle";
}

TEST_F(BundleUnloadTest, ACachedFolderIsHandedBackNotDeleted)
{
    AssetBundle* bundle = MountBundle("CAB-cached", true);
    const std::string folder = bundle->m_StorageFolder;
    UnloadAssetBundle(*bundle, true);
    EXPECT_TRUE(IsFileCreated((folder + "/__data").c_str()));
}

TEST_F(BundleUnloadTest, ABundleWithoutItsArchiveIsAlreadyUnloaded)
{
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    bundle->m_AssetBundleName.assign("gone", kMemDefault);
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    UnloadAssetBundle(*bundle, true);
    EXPECT_TRUE(m_Console.Contains("Resource file has already been unloaded."));
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindAssetBundleByName("gone"));
    EXPECT_TRUE(IsAlive(bundle->GetInstanceID())) << "nothing else happens";
}

TEST_F(BundleUnloadTest, ALoadedBundleSceneGivesItsBuildInformation)
{
    // The scene's serialized file, held by the persistent manager once its stream is open.
    GcAsset* content = MakeAsset("content", false);
    SerializedFileWriter writer;
    writer.AddObject(*content, 1);
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(writer.Write(written));
    delete_object_internal(content);

    archivetest::FsSpec layout;
    layout.files = {{"BuildPlayer-Level1.sharedAssets", archivetest::Pattern(64, 1), 4},
                    {"BuildPlayer-Level1", archivetest::Bytes(written.begin(), written.end()), 4}};
    layout.blocks = {{0, 0}};
    const std::string archivePath = m_Dir + "/scene.korvo";
    ASSERT_TRUE(archivetest::WriteFileBytes(archivePath, archivetest::BuildFs(layout)));
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    ASSERT_EQ(0, reader->Initialize(archivePath.c_str(), 0));
    reader->SetNodePrefix(GetAssetBundlePrefix("BuildPlayer-Level1.sharedAssets"));
    ASSERT_TRUE(GetAssetBundleFileSystem().AddArchive(reader));
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    bundle->m_ArchiveStorage = reader;
    bundle->m_IsStreamedSceneAssetBundle = true;
    bundle->m_Container.emplace("Level1", AssetBundle::AssetInfo());
    bundle->BuildLookupAndNameContainerFromPathContainer();
    GetAssetBundleManager().RegisterAssetBundle(bundle);

    const std::string scenePath = "archive:/BuildPlayer-Level1/BuildPlayer-Level1";
    SceneBuildInfo info;
    EXPECT_FALSE(GetSceneBuildInfo("Level1", -1, info)) << "its file is not held yet";
    ASSERT_TRUE(GetSerializedFilePersistentManager()->LoadFileStream(scenePath, scenePath, 0));
    ASSERT_TRUE(GetSceneBuildInfo("Level1", -1, info));
    EXPECT_EQ(scenePath, info.scenePath);
    EXPECT_EQ(scenePath, info.filePath);
    EXPECT_EQ(scenePath + ".sharedAssets", info.assetPath);
    EXPECT_EQ(-1, info.buildIndex);
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(GetSceneBuildInfo("Level1", -1, info));
}
