#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveTestSupport.h"

#include <algorithm>

using namespace archivetest;

namespace
{
Bytes ArchiveOf(const std::vector<File>& files)
{
    FsSpec layout;
    layout.files = files;
    layout.blocks = {{0, 2}};
    return BuildFs(layout);
}

std::vector<std::string> Paths(const FileEntryInfoArray& infos)
{
    std::vector<std::string> out;
    for (const FileEntryInfo& info : infos)
        out.push_back(info.path);
    return out;
}
}

class ArchiveFileSystemTest : public ArchiveTest
{
};

TEST_F(ArchiveFileSystemTest, MountedNodesAreFilesUnderTheMountPoint)
{
    const std::string path = Put("a.korvo", ArchiveOf({{"a/b.txt", Pattern(3000, 1), 0}, {"a", {}, 1}}));
    ArchiveFileSystem fs("/data/");
    EXPECT_EQ("/data", fs.MountPoint());
    EXPECT_FALSE(fs.HasMountedArchives());
    ASSERT_TRUE(fs.MountArchive(path.c_str()));
    EXPECT_TRUE(fs.HasMountedArchives());
    EXPECT_FALSE(fs.MountArchive(path.c_str())); // the same path twice
    EXPECT_FALSE(fs.MountArchive(Path("none.korvo").c_str()));

    EXPECT_TRUE(fs.CanHandle("/data/a/b.txt"));
    EXPECT_TRUE(fs.CanHandle("/x/data/y"));
    EXPECT_FALSE(fs.CanHandle("/dat"));
    EXPECT_TRUE(fs.IsAbsoluteFilePath("/data/a"));
    EXPECT_FALSE(fs.IsAbsoluteFilePath("/x/data"));
    EXPECT_EQ("/data/a/b.txt", fs.ToAbsolute("a/b.txt"));
    EXPECT_STREQ("Archive", fs.Name());

    ArchiveFileSystem::ArchiveItem item;
    ASSERT_TRUE(fs.FindItemByPath("/data/a/b.txt", item));
    ASSERT_TRUE(fs.FindItemByPath("a/b.txt", item));
    EXPECT_EQ(3000u, item.node->size);

    FileEntryData entry;
    entry.SetPath("/data/a/b.txt");
    fs.InitializeFileEntry(entry);
    EXPECT_TRUE(fs.Exists(entry));
    EXPECT_FALSE(fs.IsDir(entry));
    EXPECT_EQ(3000u, fs.Size(entry));
    std::string parent;
    EXPECT_TRUE(fs.Parent(entry, parent));
    EXPECT_EQ("/data/a", parent);
    FileEntryData folder;
    folder.SetPath("/data/a");
    EXPECT_TRUE(fs.IsDir(folder));
    EXPECT_FALSE(fs.Delete(entry, true));
    EXPECT_FALSE(fs.AtomicMove(entry, folder));
    EXPECT_EQ(kFileErrorNotSupported, entry.lastError);
}

TEST_F(ArchiveFileSystemTest, OpenReadsAndRefusesWriting)
{
    const Bytes data = Pattern(3000, 1);
    const std::string path = Put("a.korvo", ArchiveOf({{"f.bin", data, 0}}));
    ArchiveFileSystem fs("/data");
    ASSERT_TRUE(fs.MountArchive(path.c_str()));

    FileEntryData entry;
    entry.SetPath("/data/f.bin");
    fs.InitializeFileEntry(entry);
    EXPECT_FALSE(fs.Open(entry, kFilePermissionWrite, kFileAutoBehaviorNone));
    EXPECT_FALSE(fs.Open(entry, kFilePermissionReadWrite, kFileAutoBehaviorNone));
    EXPECT_FALSE(fs.Close(entry));

    FileEntryData second = entry;
    ASSERT_TRUE(fs.Open(entry, kFilePermissionRead, kFileAutoBehaviorNone));
    ASSERT_TRUE(fs.Open(second, kFilePermissionRead, kFileAutoBehaviorNone));
    uint8_t a[10], b[10];
    uint64_t got = 0;
    ASSERT_TRUE(fs.Seek(entry, 100, kFileOriginBegin));
    ASSERT_TRUE(fs.Read(entry, 10, a, &got));
    ASSERT_TRUE(fs.Read(second, 10, b, &got));
    EXPECT_EQ(110u, fs.Position(entry));
    EXPECT_EQ(10u, fs.Position(second));
    EXPECT_TRUE(std::equal(a, a + 10, data.begin() + 100));
    EXPECT_TRUE(std::equal(b, b + 10, data.begin()));
    EXPECT_FALSE(fs.Seek(entry, 3000, kFileOriginBegin));
    EXPECT_TRUE(fs.Seek(entry, 2999, kFileOriginBegin));
    EXPECT_FALSE(fs.Write(entry, 1, a, &got));
    EXPECT_TRUE(fs.Close(entry));
    EXPECT_TRUE(fs.Close(second));

    // The archive file disappeared: opening a node fails with "other".
    ASSERT_EQ(0, unlink(path.c_str()));
    FileEntryData gone;
    gone.SetPath("f.bin");
    fs.InitializeFileEntry(gone);
    LogCapture log;
    EXPECT_FALSE(fs.Open(gone, kFilePermissionRead, kFileAutoBehaviorNone));
    EXPECT_EQ(kFileErrorOther, gone.lastError);
}

// An archive whose first block has no decoder and whose directory reaches past the stream still
// mounts: its good files read, the rest fail or come short where they are read.
TEST_F(ArchiveFileSystemTest, BadBlocksAndNodesPastTheEndStillMount)
{
    FsSpec layout;
    layout.files = {{"bad.bin", Pattern(4000, 1), 0}, {"good.bin", Pattern(4000, 2), 0}};
    layout.blocks = {{4000, 2, false, 9}, {0, 2}};
    layout.extraNodes = {{"past.bin", 6000, 5000}};
    const Bytes stream = Stream(layout.files);
    const std::string path = Put("odd.korvo", BuildFs(layout));
    ArchiveFileSystem fs("/data");
    ASSERT_TRUE(fs.MountArchive(path.c_str()));

    struct Case
    {
        const char* path;
        uint64_t size;
        bool ok;
        uint64_t got, streamAt;
    } cases[] = {
        {"/data/good.bin", 4000, true, 4000, 4000},
        {"/data/bad.bin", 4000, false, 0, 0},
        {"/data/past.bin", 5000, true, 2000, 6000}, // the stream ends 2000 bytes in
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        FileEntryData entry;
        entry.SetPath(c.path);
        fs.InitializeFileEntry(entry);
        EXPECT_EQ(c.size, fs.Size(entry));
        ASSERT_TRUE(fs.Open(entry, kFilePermissionRead, kFileAutoBehaviorNone));
        Bytes out(6000);
        uint64_t got = 0;
        EXPECT_EQ(c.ok, fs.Read(entry, out.size(), out.data(), &got));
        EXPECT_EQ(c.got, got);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + got, stream.begin() + c.streamAt));
        EXPECT_TRUE(fs.Close(entry));
    }
}

TEST_F(ArchiveFileSystemTest, LaterArchivesOverrideAndUnmountErases)
{
    ReaderRef first, second;
    const std::string a = Put("a.korvo", ArchiveOf({{"k", Pattern(10, 1), 0}, {"only-a", Pattern(5, 2), 0}}));
    const std::string b = Put("b.korvo", ArchiveOf({{"k", Pattern(20, 3), 0}}));
    ASSERT_EQ(0, first->Initialize(a.c_str(), 0));
    ASSERT_EQ(0, second->Initialize(b.c_str(), 0));
    first->MakeStorageUnused();
    second->MakeStorageUnused();
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(first.reader));
    ASSERT_TRUE(fs.MountArchive(second.reader));
    ArchiveFileSystem::ArchiveItem item;
    ASSERT_TRUE(fs.FindItemByPath("k", item));
    EXPECT_EQ(second.reader, item.reader);
    EXPECT_EQ(20u, item.node->size);

    ASSERT_TRUE(fs.UnmountArchive(second.reader));
    EXPECT_FALSE(fs.FindItemByPath("k", item)); // erased, not restored
    EXPECT_TRUE(fs.FindItemByPath("only-a", item));
    ASSERT_TRUE(fs.UnmountArchive(first.reader));
    EXPECT_FALSE(fs.HasMountedArchives());
    EXPECT_EQ(1, first->GetRefCount()); // not owned

    // A node prefix goes before every key.
    const std::string c = Put("c.korvo", ArchiveOf({{"n", Pattern(7, 4), 0}}));
    ASSERT_TRUE(fs.MountArchive(c.c_str(), "CAB-9/"));
    EXPECT_TRUE(fs.FindItemByPath("archive:/CAB-9/n", item));
}

TEST_F(ArchiveFileSystemTest, EnumerationWalksOneFolder)
{
    const std::string path = Put("e.korvo", ArchiveOf({{"dir", {}, 1},
                                                       {"dir!x", Pattern(3, 1), 0},
                                                       {"dir/a", Pattern(3, 2), 0},
                                                       {"dir/.hidden", Pattern(3, 3), 0},
                                                       {"dir/sub", {}, 1},
                                                       {"dir/sub/b", Pattern(3, 4), 0},
                                                       {"dir/x.TMP", Pattern(3, 5), 0},
                                                       {"dir2", Pattern(3, 6), 0}}));
    ArchiveFileSystem fs("/m");
    FileEntryInfoArray out;
    EXPECT_FALSE(fs.Enumerate("/m", out, false, nullptr, 0)); // nothing mounted
    ASSERT_TRUE(fs.MountArchive(path.c_str()));

    struct Case
    {
        const char* path;
        bool recursive;
        uint32_t flags;
        std::vector<std::string> expected;
    } cases[] = {
        {"dir", false, 0, {"dir/.hidden", "dir/a", "dir/sub", "dir/x.TMP"}},
        {"/m/dir/", true, 0, {"/m/dir/.hidden", "/m/dir/a", "/m/dir/sub", "/m/dir/sub/b", "/m/dir/x.TMP"}},
        {"dir", true, kEnumerateSkipDotCvsTilde | kEnumerateSkipTmpFiles, {"dir/a", "dir/sub", "dir/sub/b"}},
        {"dir", true, kEnumerateSkipDirectories, {"dir/.hidden", "dir/a", "dir/sub/b", "dir/x.TMP"}},
        {"dir", false, kEnumerateSkipFiles, {"dir/sub"}},
        {"", false, 0, {"dir", "dir!x", "dir2"}},
    };
    for (const Case& c : cases)
    {
        FileEntryInfoArray infos;
        ASSERT_TRUE(fs.Enumerate(c.path, infos, c.recursive, nullptr, c.flags)) << c.path;
        EXPECT_EQ(c.expected, Paths(infos)) << c.path << " flags " << c.flags;
    }
    FileEntryInfoArray none;
    EXPECT_FALSE(fs.Enumerate("nope", none, true, nullptr, 0));
}

TEST_F(ArchiveFileSystemTest, DataArchiveServesTheDataFolder)
{
    const std::string data = Path("Data");
    ASSERT_EQ(0, mkdir(data.c_str(), 0755));
    WriteDisk(data + "/on-disk.txt", "disk");
    Put("Data/data.korvo3d", ArchiveOf({{"globalgamemanagers", Pattern(500, 1), 0}}));
    FileSystem::SetDataArchiveMountFunction(MountDataArchiveFileSystem);
    GetFileSystem().MountDataFolderFileSystem(data.c_str(), (data + "/data.korvo3d").c_str());
    ASSERT_TRUE(GetFileSystem().DataArchiveFileSystem());

    FileSystemEntry archived((data + "/globalgamemanagers").c_str());
    EXPECT_TRUE(archived.Exists());
    EXPECT_EQ(500u, archived.Size());
    EXPECT_TRUE(FileSystemEntry((data + "/on-disk.txt").c_str()).Exists());
    EXPECT_FALSE(FileSystemEntry((data + "/missing").c_str()).Exists());
    const Bytes expected = Pattern(500, 1);
    EXPECT_EQ(std::string(expected.begin(), expected.end()), ReadVfs(data + "/globalgamemanagers"));
    EXPECT_EQ("disk", ReadVfs(data + "/on-disk.txt"));
}
