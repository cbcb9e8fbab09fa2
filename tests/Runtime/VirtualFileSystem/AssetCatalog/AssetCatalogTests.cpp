#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/VirtualFileSystem/AssetCatalog/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/AssetCatalog/DataAsset.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// A catalog with foo (120 bytes 0..119), an empty asset, a nested one, and a file beside the
// catalog that no name may reach.
class AssetCatalogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RuntimeInitialize(); }
    static void TearDownTestSuite() { RuntimeCleanup(); }
    void SetUp() override
    {
        const std::string root = korvotest::MakeTempDir("catalog");
        m_Folder = root + "/AssetCatalog";
        mkdir(m_Folder.c_str(), 0755);
        mkdir((m_Folder + "/dir").c_str(), 0755);
        std::string bytes;
        for (int i = 0; i < 120; ++i)
            bytes += char(i);
        Write(m_Folder + "/foo", bytes);
        Write(m_Folder + "/empty", "");
        Write(m_Folder + "/dir/inner", "xyz");
        Write(root + "/secret", "outside");
        SetAssetCatalogFolder(m_Folder);
        SetDataAssetsAvailableForTests(true);
    }
    void TearDown() override { SetAssetCatalogFolder(""); }
    static void Write(const std::string& path, const std::string& bytes)
    {
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    FileEntryData Entry(const char* path)
    {
        FileEntryData entry;
        entry.SetPath(path);
        handler.InitializeFileEntry(entry);
        return entry;
    }

    std::string m_Folder;
    AssetCatalogFileSystemHandler handler{"res:"};
};
}

TEST_F(AssetCatalogTest, NamesAfterTheMountPointOpenTheirAsset)
{
    for (const char* path : {"res:foo", "res:/foo", "res://foo"})
    {
        FileEntryData entry = Entry(path);
        ASSERT_TRUE(handler.Open(entry, kFilePermissionRead, kFileAutoBehaviorNone)) << path;
        EXPECT_EQ(&handler, entry.handler);
        EXPECT_EQ(120u, handler.Size(entry));
        EXPECT_TRUE(handler.Close(entry));
        EXPECT_EQ(nullptr, entry.file);
    }
    EXPECT_EQ("foo", StripMountPoint("res://foo", "res:"));
    EXPECT_EQ("dir/inner", StripMountPoint("res:dir/inner", "res:"));
    EXPECT_TRUE(handler.CanHandle("res:anything"));
    EXPECT_FALSE(handler.CanHandle("re:foo"));
    EXPECT_TRUE(handler.IsAbsoluteFilePath("res:x"));
    EXPECT_EQ("res:/foo", handler.ToAbsolute("foo"));
    EXPECT_STREQ("AssetCatalog", handler.Name());

    FileEntryData nested = Entry("res:dir/inner");
    EXPECT_TRUE(handler.Exists(nested));
    EXPECT_EQ(3u, handler.Size(nested));
    // Missing, empty and escaping names are no asset.
    for (const char* path : {"res:missing", "res:empty", "res:dir", "res:../secret", "res:dir/../foo", "res:", "res:./foo"})
    {
        FileEntryData entry = Entry(path);
        EXPECT_FALSE(handler.Exists(entry)) << path;
        EXPECT_EQ(0u, handler.Size(entry)) << path;
        EXPECT_FALSE(handler.Open(entry, kFilePermissionRead, kFileAutoBehaviorNone)) << path;
    }
}

TEST_F(AssetCatalogTest, ReadsAndSeeksFollowTheirOrigins)
{
    FileEntryData entry = Entry("res:foo");
    EXPECT_EQ(0u, handler.Position(entry));
    EXPECT_FALSE(handler.Seek(entry, 0, kFileOriginBegin)); // nothing open
    EXPECT_FALSE(handler.Close(entry));
    ASSERT_TRUE(handler.Open(entry, kFilePermissionRead, kFileAutoBehaviorNone));

    std::vector<unsigned char> buffer(100, 0xEE);
    uint64_t read = 0;
    EXPECT_TRUE(handler.Read(entry, 90, 100, buffer.data(), &read));
    EXPECT_EQ(30u, read);
    EXPECT_EQ(90, buffer[0]);
    EXPECT_EQ(119, buffer[29]);
    EXPECT_EQ(0xEE, buffer[30]);
    EXPECT_EQ(120u, handler.Position(entry));
    EXPECT_TRUE(handler.Read(entry, 121, 10, buffer.data(), &read));
    EXPECT_EQ(0u, read);
    EXPECT_EQ(121u, handler.Position(entry));

    EXPECT_TRUE(handler.Seek(entry, 20, kFileOriginEnd));
    EXPECT_EQ(100u, handler.Position(entry));
    EXPECT_TRUE(handler.Read(entry, 4, buffer.data(), &read)); // from the position
    EXPECT_EQ(4u, read);
    EXPECT_EQ(100, buffer[0]);
    EXPECT_EQ(104u, handler.Position(entry));
    EXPECT_TRUE(handler.Seek(entry, -4, kFileOriginCurrent));
    EXPECT_EQ(100u, handler.Position(entry));
    EXPECT_TRUE(handler.Seek(entry, 120, kFileOriginBegin));

    struct
    {
        int64_t offset;
        int origin;
    } refused[] = {{121, kFileOriginBegin}, {-1, kFileOriginBegin}, {1, kFileOriginCurrent},
                   {-121, kFileOriginCurrent}, {121, kFileOriginEnd}, {-1, kFileOriginEnd},
                   {0, 0}, {5, 4}};
    for (const auto& r : refused)
    {
        EXPECT_FALSE(handler.Seek(entry, r.offset, FileOrigin(r.origin))) << r.offset << " " << r.origin;
        EXPECT_EQ(120u, handler.Position(entry)); // left where it was
    }
    EXPECT_TRUE(handler.Close(entry));
}

TEST_F(AssetCatalogTest, ReadOnlyAndUnsupportedOperations)
{
    FileEntryData entry = Entry("res:foo");
    for (FilePermission p : {kFilePermissionWrite, kFilePermissionReadWrite, kFilePermissionAppend})
        EXPECT_FALSE(handler.Open(entry, p, kFileAutoBehaviorNone));
    EXPECT_EQ(nullptr, entry.file);
    ASSERT_TRUE(handler.Open(entry, kFilePermissionRead, kFileAutoBehaviorNone));
    uint64_t written = 7;
    EXPECT_FALSE(handler.Write(entry, 0, 1, "x", &written));
    EXPECT_FALSE(handler.Write(entry, 1, "x", &written));
    EXPECT_FALSE(handler.SetLength(entry, 1));
    EXPECT_FALSE(handler.IsDir(entry));
    EXPECT_FALSE(handler.CreateAsDir(entry));
    EXPECT_FALSE(handler.Delete(entry, true));
    EXPECT_TRUE(handler.Lock(entry, kFileLockShared));
    FileEntryInfoArray list;
    void* cookie = nullptr;
    EXPECT_FALSE(handler.Enumerate("res:", list, true, &cookie, 0));
    entry.lastError = 0;
    EXPECT_FALSE(handler.IsHidden(entry));
    EXPECT_EQ(kFileErrorNotSupported, entry.lastError);
    entry.lastError = 0;
    EXPECT_FALSE(handler.MakeLocal(entry, true));
    EXPECT_EQ(kFileErrorNotSupported, entry.lastError);
    // An entry that goes away while open releases its file (checked by the sanitizer builds).
    entry.Reset();
}

TEST_F(AssetCatalogTest, MountedUnderResAndMissingWithoutDataAssets)
{
    GetFileSystem().MountHandler(&handler);
    FileAccessor file;
    ASSERT_TRUE(file.Open("res:dir/inner", kFilePermissionRead));
    char text[4] = {};
    uint64_t read = 0;
    EXPECT_TRUE(file.Read(3, text, &read));
    EXPECT_STREQ("xyz", text);
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(FileSystemEntry("res:foo").Exists());

    // On systems without data assets every lookup is missing and says why.
    SetDataAssetsAvailableForTests(false);
    char* captured = nullptr;
    size_t capturedSize = 0;
    FILE* console = open_memstream(&captured, &capturedSize);
    SetConsoleFile(console);
    EXPECT_FALSE(FileSystemEntry("res:foo").Exists());
    SetConsoleFile(nullptr);
    fclose(console);
    EXPECT_NE(std::string::npos, std::string(captured, capturedSize).find("Asset catalog file system is since iOS9 (path: \"res:foo\")"));
    free(captured);
    SetDataAssetsAvailableForTests(true);
    GetFileSystem().UnmountHandler(&handler);
}

TEST_F(AssetCatalogTest, DataAssetsExistFromSystemVersionNineOn)
{
    ClearDataAssetsAvailableForTests();
    const std::string saved = UIDeviceSystemVersion();
    const struct
    {
        const char* version;
        bool available;
    } cases[] = {{"8.4.1", false}, {"9.0", true}, {"9.3.5", true}, {"10.2", true}, {"7.1", false}};
    for (const auto& c : cases)
    {
        SetUIDeviceSystemVersion(c.version);
        EXPECT_EQ(c.available, DataAssetsAvailable()) << c.version;
        FileEntryData entry = Entry("res:foo");
        EXPECT_EQ(c.available ? 120u : 0u, handler.Size(entry)) << c.version;
    }
    SetUIDeviceSystemVersion(saved.c_str());
    SetDataAssetsAvailableForTests(true);
}
