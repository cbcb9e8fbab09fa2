#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/NoBackupFlag.h"
#include "Runtime/VirtualFileSystem/VfsPath.h"
#include "tests/Runtime/VirtualFileSystem/VfsTestSupport.h"

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
FileEntryData LocalEntry(const std::string& path)
{
    FileEntryData data;
    data.SetPath(path.c_str());
    GetFileSystem().LocalFileSystem().InitializeFileEntry(data);
    return data;
}

std::vector<std::string> Names(const FileEntryInfoArray& items)
{
    std::vector<std::string> names;
    for (const FileEntryInfo& item : items)
        names.push_back(vfs::FilenameOfPath(item.path));
    std::sort(names.begin(), names.end());
    return names;
}
}

TEST(LocalFileSystemErrors, ErrnoMapsToFileErrors)
{
    const std::pair<int, int> cases[] = {{0, 0}, {EPERM, 9}, {EACCES, 9}, {ENOENT, 1}, {EXDEV, 10}, {EEXIST, 14},
                                         {EIO, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, FileErrorFromErrno(c.first)) << c.first;
}

TEST_F(VfsTest, LocalOpenModesAndErrors)
{
    LocalFileSystemiPhone& disk = GetFileSystem().LocalFileSystem();
    FileEntryData missing = LocalEntry(Path("missing"));
    EXPECT_FALSE(disk.Open(missing, kFilePermissionRead, kFileAutoBehaviorNone));
    EXPECT_EQ(kFileErrorNotFound, missing.lastError);
    EXPECT_EQ(&disk, missing.ioHandler);

    // Read-write creates a missing file; append continues at the end.
    FileEntryData rw = LocalEntry(Path("rw"));
    ASSERT_TRUE(disk.Open(rw, kFilePermissionReadWrite, kFileAutoBehaviorNone));
    uint64_t n = 0;
    ASSERT_TRUE(disk.Write(rw, 5, "hello", &n));
    EXPECT_EQ(5u, disk.Size(rw)); // counts what the stream still buffers
    ASSERT_TRUE(disk.Close(rw));
    FileEntryData app = LocalEntry(Path("rw"));
    ASSERT_TRUE(disk.Open(app, kFilePermissionAppend, kFileAutoBehaviorNone));
    EXPECT_EQ(5u, disk.Position(app));
    ASSERT_TRUE(disk.Write(app, 6, " world", &n));
    ASSERT_TRUE(disk.Close(app));
    EXPECT_EQ("hello world", ReadDisk(Path("rw")));

    // Sequential read at the end: false with error 0; read at an offset past the end: true, 0 bytes.
    FileEntryData rd = LocalEntry(Path("rw"));
    ASSERT_TRUE(disk.Open(rd, kFilePermissionRead, kFileAutoBehaviorNone));
    char buf[32];
    ASSERT_TRUE(disk.Read(rd, 6, 5, buf, &n));
    EXPECT_EQ("world", std::string(buf, n));
    EXPECT_FALSE(disk.Read(rd, 5, buf, &n));
    EXPECT_EQ(kFileErrorNone, rd.lastError);
    EXPECT_TRUE(disk.Read(rd, 100, 5, buf, &n));
    EXPECT_EQ(0u, n);
    EXPECT_TRUE(disk.Seek(rd, -5, kFileOriginEnd));
    EXPECT_EQ(6u, disk.Position(rd));
    EXPECT_TRUE(disk.Close(rd));
    EXPECT_TRUE(disk.Close(rd)); // no stream: true
    EXPECT_FALSE(disk.Read(rd, 5, buf, &n));

    FileEntryData trunc = LocalEntry(Path("rw"));
    EXPECT_TRUE(disk.SetLength(trunc, 5));
    EXPECT_EQ("hello", ReadDisk(Path("rw")));
}

TEST_F(VfsTest, LocalOffsetsAreSixtyFourBit)
{
    // A sparse file past 4 GiB: seeks, positions and sizes keep their high bits.
    LocalFileSystemiPhone& disk = GetFileSystem().LocalFileSystem();
    FileEntryData big = LocalEntry(Path("sparse"));
    ASSERT_TRUE(disk.Open(big, kFilePermissionWrite, kFileAutoBehaviorNone));
    const uint64_t far = (5ull << 30) + 3;
    uint64_t n = 0;
    ASSERT_TRUE(disk.Write(big, far, 4, "tail", &n));
    EXPECT_EQ(far + 4, disk.Position(big));
    EXPECT_EQ(far + 4, disk.Size(big));
    ASSERT_TRUE(disk.Close(big));

    FileEntryData rd = LocalEntry(Path("sparse"));
    ASSERT_TRUE(disk.Open(rd, kFilePermissionRead, kFileAutoBehaviorNone));
    char buf[4];
    ASSERT_TRUE(disk.Read(rd, far, 4, buf, &n));
    EXPECT_EQ("tail", std::string(buf, 4));
    disk.Close(rd);

    uint64_t bytes = 0;
    struct statvfs st;
    ASSERT_EQ(0, statvfs(m_Root.c_str(), &st));
    ASSERT_TRUE(GetFileSystem().GetAvailableDiskSpace(m_Root.c_str(), bytes));
    EXPECT_NEAR(double(uint64_t(st.f_frsize) * st.f_bavail), double(bytes), double(1ull << 30));
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    SetConsoleFile(f);
    EXPECT_FALSE(GetFileSystem().GetAvailableDiskSpace(Path("no/such").c_str(), bytes));
    SetConsoleFile(nullptr);
    fclose(f);
    EXPECT_EQ("statvfs failed with errno=2; path was " + Path("no/such") + "\n", std::string(text, size));
    free(text);
}

TEST_F(VfsTest, LocalPathQuestions)
{
    LocalFileSystemiPhone& disk = GetFileSystem().LocalFileSystem();
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home && *home);
    EXPECT_EQ(std::string(home) + "/notes", disk.ToAbsolute("~/notes"));
    EXPECT_EQ("/abs/x", disk.ToAbsolute("/abs/x"));
    const std::string previous = GetFileSystem().SetCurrentDirectory("/work/dir");
    EXPECT_EQ("/work/dir/rel", disk.ToAbsolute("rel"));
    EXPECT_EQ("/work/dir", GetFileSystem().SetCurrentDirectory(previous));

    std::string parent;
    EXPECT_TRUE(disk.Parent(LocalEntry("/a/b/c//"), parent));
    EXPECT_EQ("/a/b", parent);
    EXPECT_FALSE(disk.Parent(LocalEntry("name"), parent));
    EXPECT_STREQ("c", disk.Filename(LocalEntry("/a/b/c")));

    WriteDisk(Path("file"), "x");
    ASSERT_EQ(0, symlink(Path("file").c_str(), Path("link").c_str()));
    EXPECT_TRUE(disk.IsSymLink(LocalEntry(Path("link"))));
    EXPECT_FALSE(disk.IsSymLink(LocalEntry(Path("file"))));
    FileSystemEntry target;
    ASSERT_TRUE(disk.Target(LocalEntry(Path("link")), target));
    EXPECT_EQ(Path("file"), target.Path());
    ASSERT_TRUE(disk.Target(LocalEntry(Path("file")), target));
    EXPECT_EQ(Path("file"), target.Path());
    EXPECT_GT(disk.LastModified(LocalEntry(Path("file"))).lowSeconds, 1600000000u);
    EXPECT_TRUE(disk.LastModified(LocalEntry(Path("none"))).IsEmpty());
    FileEntryData existing = LocalEntry(Path("file"));
    EXPECT_TRUE(disk.MakeLocal(existing, false));
    EXPECT_FALSE(disk.MakeLocal(existing, true));
}

TEST_F(VfsTest, LocalEnumerationFlags)
{
    ASSERT_EQ(0, mkdir(Path("e").c_str(), 0755));
    for (const char* name : {"keep", ".git", "CVS", "backup~", "scratch.TMP", ".hidden"})
        WriteDisk(Path("e/") + name, "x");
    ASSERT_EQ(0, mkdir(Path("e/dir").c_str(), 0755));
    ASSERT_EQ(0, mkdir(Path("e/dir.tmp").c_str(), 0755));
    WriteDisk(Path("e/dir/inner"), "x");

    struct Case
    {
        uint32_t flags;
        bool recursive;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, false, {".git", ".hidden", "CVS", "backup~", "dir", "dir.tmp", "keep", "scratch.TMP"}},
        {kEnumerateSkipDotCvsTilde, false, {"dir", "dir.tmp", "keep", "scratch.TMP"}},
        {kEnumerateSkipTmpFiles, false, {".git", ".hidden", "CVS", "backup~", "dir", "dir.tmp", "keep"}},
        {kEnumerateSkipHiddenFiles, false, {"CVS", "backup~", "dir", "dir.tmp", "keep", "scratch.TMP"}},
        {kEnumerateSkipFiles, false, {".git", ".hidden", "dir", "dir.tmp"}},
        {kEnumerateSkipDirectories, true, {".git", ".hidden", "CVS", "backup~", "keep", "scratch.TMP"}},
        {kEnumerateAll, true, {".git", ".hidden", "CVS", "backup~", "dir", "dir.tmp", "inner", "keep", "scratch.TMP"}},
    };
    for (const Case& c : cases)
    {
        FileEntryInfoArray items(kMemFile);
        void* cookie = nullptr;
        ASSERT_TRUE(GetFileSystem().LocalFileSystem().Enumerate(Path("e").c_str(), items, c.recursive, &cookie, c.flags));
        EXPECT_EQ(c.names, Names(items)) << "flags " << c.flags;
    }
    FileEntryInfoArray items(kMemFile);
    void* cookie = nullptr;
    ASSERT_TRUE(GetFileSystem().LocalFileSystem().Enumerate((Path("e") + "/").c_str(), items, false, &cookie, 0));
    for (const FileEntryInfo& item : items)
    {
        EXPECT_EQ(std::string(item.path).find(Path("e/")), 0u);
        EXPECT_EQ(item.isHidden, vfs::FilenameOfPath(item.path)[0] == '.');
        EXPECT_FALSE(item.isSymLink);
    }
    EXPECT_FALSE(GetFileSystem().LocalFileSystem().Enumerate(Path("nothing").c_str(), items, false, &cookie, 0));
}

TEST_F(VfsTest, LocalDeleteCreateAndRename)
{
    LocalFileSystemiPhone& disk = GetFileSystem().LocalFileSystem();
    FileEntryData dir = LocalEntry(Path("d"));
    ASSERT_TRUE(disk.CreateAsDir(dir));
    EXPECT_FALSE(disk.CreateAsDir(dir));
    FileEntryData file = LocalEntry(Path("d/f"));
    ASSERT_TRUE(disk.CreateAsFile(file));
    EXPECT_FALSE(disk.Delete(dir, false)); // not empty
    EXPECT_TRUE(DiskExists(Path("d/f")));

    // A link to a folder is unlinked, never followed.
    ASSERT_EQ(0, symlink(Path("d").c_str(), Path("dlink").c_str()));
    FileEntryData link = LocalEntry(Path("dlink"));
    EXPECT_TRUE(disk.Delete(link, true));
    EXPECT_TRUE(DiskExists(Path("d/f")));

    EXPECT_TRUE(disk.Delete(dir, true));
    EXPECT_FALSE(DiskExists(Path("d")));

    FileEntryData from = LocalEntry(Path("nothing")), to = LocalEntry(Path("else"));
    EXPECT_FALSE(disk.AtomicMove(from, to));
    EXPECT_EQ(kFileErrorNotFound, from.lastError);
}

TEST_F(VfsTest, LocalLocksUseFlock)
{
    LocalFileSystemiPhone& disk = GetFileSystem().LocalFileSystem();
    WriteDisk(Path("lockme"), "data");
    ASSERT_EQ(0, mkdir(Path("folder").c_str(), 0755));
    WriteDisk(Path("folder/inside"), "x");
    EXPECT_FALSE(disk.IsLocked(LocalEntry(Path("lockme"))));
    EXPECT_FALSE(disk.IsLocked(LocalEntry(Path("missing"))));

    FileEntryData holder = LocalEntry(Path("folder/inside"));
    ASSERT_TRUE(disk.Lock(holder, kFileLockExclusive));
    EXPECT_TRUE(disk.IsLocked(LocalEntry(Path("folder/inside"))));
    EXPECT_TRUE(disk.IsLocked(LocalEntry(Path("folder"))));
    FileEntryData second = LocalEntry(Path("folder/inside"));
    EXPECT_FALSE(disk.Lock(second, kFileLockShared));
    EXPECT_EQ(nullptr, second.file);
    ASSERT_TRUE(disk.Lock(holder, kFileLockUnlock));
    EXPECT_EQ(nullptr, holder.file);
    EXPECT_FALSE(disk.Lock(holder, kFileLockUnlock)); // nothing open
    EXPECT_FALSE(disk.IsLocked(LocalEntry(Path("folder"))));

    // Through an entry with an accessor: the accessor reads the locked file and its close unlocks.
    FileSystemEntry entry(Path("lockme").c_str());
    FileAccessor accessor;
    ASSERT_TRUE(entry.Lock(kFileLockExclusive, &accessor));
    EXPECT_TRUE(disk.IsLocked(LocalEntry(Path("lockme"))));
    char buf[4];
    uint64_t n = 0;
    ASSERT_TRUE(accessor.Read(0, 4, buf, &n));
    EXPECT_EQ("data", std::string(buf, n));
    EXPECT_TRUE(accessor.Close());
    EXPECT_FALSE(disk.IsLocked(LocalEntry(Path("lockme"))));
}

TEST_F(VfsTest, NoBackupFlagFollowsFileFlags)
{
    const std::string file = Path("flagged");
    WriteDisk(file, "x");
    FileSystemEntry entry(file.c_str());
    struct Case
    {
        uint32_t mask, values;
        bool expectFlag;
    };
    // Mask without 0x1/0x8 does nothing; 0x8 in the mask or 0x1/0x8 in the values decides.
    const Case cases[] = {{0x2, 0x9, false}, {0x9, 0x1, true}, {0x8, 0x0, false}, {0x1, 0x8, true},
                          {0x1, 0x0, true}, {0x9, 0x0, false}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(entry.SetFlags(c.mask, c.values));
        EXPECT_EQ(c.expectFlag, KorvoHasNoBackupFlag(file.c_str())) << c.mask << "/" << c.values;
    }
    EXPECT_FALSE(KorvoUpdateNoBackupFlag(Path("missing").c_str(), true));
}

TEST_F(VfsTest, WellKnownFolders)
{
    LocalFileSystemiPhone& disk = GetFileSystem().LocalFileSystem();
    EXPECT_EQ(m_Root + "/app", disk.GetApplicationPath());
    EXPECT_EQ(m_Root + "/app", disk.GetApplicationFolder());
    EXPECT_EQ(m_Root + "/app", GetFileSystem().GetApplicationFolder());
    EXPECT_EQ(m_Root + "/app/Data", disk.GetApplicationContentsPath());
    EXPECT_EQ(m_Root + "/app/Data/Managed", disk.GetApplicationManagedPath());
    EXPECT_EQ(std::string(KorvoCachesDir()), disk.GetUserAppCacheFolder());

    // The config folder lives under HOME and is created once, with a console line.
    const std::string savedHome = std::getenv("HOME");
    setenv("HOME", m_Root.c_str(), 1);
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    SetConsoleFile(f);
    const std::string config = disk.GetUserConfigFolder();
    disk.GetUserConfigFolder();
    SetConsoleFile(nullptr);
    fclose(f);
    EXPECT_EQ(m_Root + "/.config/korvo3d", config);
    EXPECT_EQ("Creating user config folder: " + config + "\n", std::string(text, size));
    free(text);
    EXPECT_TRUE(DiskExists(config));
    LocalFileSystemPosix posix;
    EXPECT_EQ(config + "/Caches", posix.GetUserAppCacheFolder());
    EXPECT_TRUE(DiskExists(config + "/Caches"));
    setenv("HOME", "", 1);
    EXPECT_EQ("", posix.GetUserConfigFolder());
    setenv("HOME", savedHome.c_str(), 1);
}
