#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemiPhone.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveTestSupport.h"

using namespace archivetest;

namespace
{
class BundleMountPointTest : public ArchiveTest
{
protected:
    // A bundle archive with one serialized file, opened with its bundle prefix.
    ArchiveStorageReader* OpenBundle(const std::string& name, const std::string& cab)
    {
        FsSpec layout;
        layout.files = {{cab, Pattern(600, 7), 4}};
        layout.blocks = {{0, 2}};
        const std::string path = Put(name, BuildFs(layout));
        ArchiveStorageReader* reader = new ArchiveStorageReader();
        EXPECT_EQ(0, reader->Initialize(path.c_str(), 0));
        reader->SetNodePrefix(cab + "/");
        m_Readers.push_back(reader);
        return reader;
    }
    void TearDown() override
    {
        for (ArchiveStorageReader* reader : m_Readers)
        {
            reader->MakeStorageUnused();
            reader->Release();
        }
        ArchiveTest::TearDown();
    }
    std::vector<ArchiveStorageReader*> m_Readers;
};
}

TEST_F(BundleMountPointTest, HandlerSlots)
{
    AssetBundleFileSystem fs("archive:/");
    EXPECT_STREQ("ArchiveRedirect", fs.Name());
    EXPECT_TRUE(fs.CanHandle("archive:/CAB-1/CAB-1"));
    EXPECT_TRUE(fs.IsAbsoluteFilePath("archive:/"));
    EXPECT_FALSE(fs.CanHandle("/data/archive:/x"));
    EXPECT_FALSE(fs.CanHandle("archive:"));
    EXPECT_EQ("archive:/CAB-1/x", fs.ToAbsolute("archive:/CAB-1/x"));
    EXPECT_EQ("archive:/CAB-1/x", fs.ToAbsolute("CAB-1/x"));

    // Before any archive, entries go to the local file system.
    FileEntryData entry;
    entry.SetPath("archive:/CAB-1/CAB-1");
    fs.InitializeFileEntry(entry);
    EXPECT_EQ(static_cast<FileSystemHandler*>(&GetFileSystem().LocalFileSystem()), entry.handler);

    FileEntryData own;
    own.SetPath("archive:/x");
    EXPECT_FALSE(fs.Lock(own, kFileLockExclusive));
    EXPECT_EQ(kFileErrorNotSupported, own.lastError);
    EXPECT_FALSE(fs.Open(own, kFilePermissionRead, kFileAutoBehaviorNone));
    EXPECT_FALSE(fs.Exists(own));
    EXPECT_FALSE(fs.IsDir(own));
    EXPECT_EQ(0u, fs.Size(own));
    EXPECT_EQ(0u, fs.Position(own));
    EXPECT_FALSE(fs.IsMountedInGlobalFileSystem());
}

TEST_F(BundleMountPointTest, MountedOnlyWhileAnArchiveIsMounted)
{
    AssetBundleFileSystem& fs = GetAssetBundleFileSystem();
    ArchiveStorageReader* first = OpenBundle("first.bundle", "CAB-aa11");
    ArchiveStorageReader* second = OpenBundle("second.bundle", "CAB-bb22");
    const char* firstPath = "archive:/CAB-aa11/CAB-aa11";
    const char* secondPath = "archive:/CAB-bb22/CAB-bb22";
    FileSystemHandler* before = GetFileSystem().GetHandlerForPath(firstPath);
    EXPECT_NE(static_cast<FileSystemHandler*>(&fs), before);

    ASSERT_TRUE(fs.AddArchive(first));
    ASSERT_TRUE(fs.AddArchive(second));
    EXPECT_TRUE(fs.IsMountedInGlobalFileSystem());
    EXPECT_EQ(static_cast<FileSystemHandler*>(&fs), GetFileSystem().GetHandlerForPath(firstPath));
    {
        FileSystemEntry entry(secondPath);
        EXPECT_EQ(static_cast<FileSystemHandler*>(fs.GetArchiveFileSystem()), entry.Data().handler);
        EXPECT_TRUE(entry.Data().handler->Exists(entry.Data()));
        EXPECT_EQ(600u, entry.Data().handler->Size(entry.Data()));
    }

    fs.RemoveArchive(first);
    EXPECT_TRUE(fs.IsMountedInGlobalFileSystem());
    {
        FileSystemEntry gone(firstPath);
        EXPECT_FALSE(gone.Data().handler->Exists(gone.Data()));
        FileSystemEntry kept(secondPath);
        EXPECT_TRUE(kept.Data().handler->Exists(kept.Data()));
    }
    fs.RemoveArchive(second);
    EXPECT_FALSE(fs.IsMountedInGlobalFileSystem());
    EXPECT_EQ(before, GetFileSystem().GetHandlerForPath(secondPath));
    FileSystemEntry after(secondPath);
    EXPECT_NE(static_cast<FileSystemHandler*>(fs.GetArchiveFileSystem()), after.Data().handler);
    EXPECT_FALSE(after.Data().handler->Exists(after.Data()));
}
