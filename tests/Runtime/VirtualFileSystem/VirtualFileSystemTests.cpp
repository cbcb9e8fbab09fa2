#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "tests/Runtime/VirtualFileSystem/VfsTestSupport.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// A local disk that claims one folder, records what passes through it and can fail writes once
// a byte budget is spent.
class RecordingDisk : public LocalFileSystemiPhone
{
public:
    explicit RecordingDisk(std::string prefix) : m_Prefix(std::move(prefix)) {}

    bool CanHandle(const char* path) override { return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0; }
    bool Copy(FileEntryData& from, FileEntryData& to) override
    {
        ++copyCalls;
        return LocalFileSystemiPhone::Copy(from, to);
    }
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        writeSizes.push_back(size);
        if (writeBudget >= 0 && int64_t(size) > writeBudget)
        {
            *bytesWritten = 0;
            return false;
        }
        if (writeBudget >= 0)
            writeBudget -= int64_t(size);
        return LocalFileSystemiPhone::Write(entry, size, data, bytesWritten);
    }

    bool AtomicMove(FileEntryData& from, FileEntryData& to) override
    {
        if (atomicMovesLeft == 0)
        {
            from.lastError = kFileErrorOther;
            return false;
        }
        if (atomicMovesLeft > 0)
            --atomicMovesLeft;
        return LocalFileSystemiPhone::AtomicMove(from, to);
    }
    bool Delete(FileEntryData& entry, bool recursive) override
    {
        return failDeletes ? false : LocalFileSystemiPhone::Delete(entry, recursive);
    }

    int copyCalls = 0;
    int64_t writeBudget = -1; // -1: unlimited
    int atomicMovesLeft = -1; // -1: unlimited
    bool failDeletes = false;
    std::vector<uint64_t> writeSizes;

private:
    std::string m_Prefix;
};

// Answers Exists and Open for one set of names, as an archive mounted over the data folder.
class FakeArchive : public MemoryFileSystem
{
public:
    explicit FakeArchive(std::string folder) : MemoryFileSystem("archive-fake:/"), m_Folder(std::move(folder)) {}
    bool CanHandle(const char* path) override { return std::strncmp(path, m_Folder.c_str(), m_Folder.size()) == 0; }
    bool Exists(const FileEntryData& entry) override
    {
        ++existsCalls;
        return std::strcmp(entry.path, (m_Folder + "/only-in-archive").c_str()) == 0;
    }
    bool AtomicMove(FileEntryData&, FileEntryData&) override { return false; }
    int existsCalls = 0;

private:
    std::string m_Folder;
};

FakeArchive* s_LastArchive = nullptr;
FileSystemHandler* MountFakeArchive(const char* dataFolder, const char*, std::string&)
{
    s_LastArchive = new FakeArchive(dataFolder);
    return s_LastArchive;
}

struct LoggedLine
{
    std::string message;
    int type;
};
std::vector<LoggedLine> s_Logged;
void RecordLog(const std::string& message, const std::string&, int type, bool)
{
    s_Logged.push_back({message, type});
}
}

TEST_F(VfsTest, EntryPathIsCutAndUsesSlashes)
{
    const std::string longPath = "/" + std::string(1100, 'x');
    FileSystemEntry entry(longPath.c_str());
    EXPECT_EQ(1039u, std::strlen(entry.Path()));
    EXPECT_EQ(longPath.substr(0, 1039), entry.Path());

    FileSystemEntry back("C:\\data\\level0");
    FileSystemEntry forward("C:/data/level0");
    EXPECT_STREQ(forward.Path(), back.Path());
    EXPECT_STREQ("level0", back.Filename());
    EXPECT_EQ(back.Data().handler, forward.Data().handler);
}

TEST_F(VfsTest, MountedHandlersAreAskedMostRecentFirst)
{
    FileSystem& fs = GetFileSystem();
    RecordingDisk first(Path("shared")), second(Path("shared"));
    EXPECT_EQ(fs.RootHandler(), fs.GetHandlerForPath(Path("shared/a").c_str()));
    fs.MountHandler(&first);
    fs.MountHandler(nullptr);
    fs.MountHandler(&second);
    fs.MountHandler(&first);
    EXPECT_EQ(&first, fs.GetHandlerForPath(Path("shared/a").c_str()));
    EXPECT_EQ(fs.RootHandler(), fs.GetHandlerForPath(Path("other").c_str()));
    fs.UnmountHandler(&first); // both occurrences
    EXPECT_EQ(&second, fs.GetHandlerForPath(Path("shared/a").c_str()));
    fs.UnmountHandler(&second);
    EXPECT_EQ(fs.RootHandler(), fs.GetHandlerForPath(Path("shared/a").c_str()));

    // A second MountMemoryFileSystem does not mount the handler again on top.
    MemoryFileSystem* mem = fs.MountMemoryFileSystem();
    RecordingDisk claimsMem("mem:/");
    fs.MountHandler(&claimsMem);
    EXPECT_EQ(mem, fs.MountMemoryFileSystem());
    EXPECT_EQ(&claimsMem, fs.GetHandlerForPath("mem:/x"));
    fs.UnmountHandler(&claimsMem);
    EXPECT_EQ(mem, fs.GetHandlerForPath("mem:/x"));

    EXPECT_TRUE(fs.IsAbsoluteFilePath("mem:/x"));
    EXPECT_EQ("mem:/x", fs.ToAbsolute("mem:/x"));
    EXPECT_TRUE(fs.IsAbsoluteFilePath("/abs"));
    EXPECT_FALSE(fs.IsAbsoluteFilePath("rel"));
}

TEST_F(VfsTest, DataArchiveChainAsksTheArchiveFirst)
{
    FileSystem& fs = GetFileSystem();
    const std::string data = Path("Data");
    ASSERT_EQ(0, mkdir(data.c_str(), 0755));
    WriteDisk(data + "/on-disk", "disk");
    const std::string archive = data + "/data.korvo3d";

    // No archive file: nothing happens. No mount function: the failure is printed.
    fs.MountDataFolderFileSystem(data.c_str(), archive.c_str());
    EXPECT_EQ(nullptr, fs.DataArchiveFileSystem());
    WriteDisk(archive, "archive");
    EXPECT_EQ("Failed to install Player data archive: " + archive + "!\n",
              CaptureConsole([&] { fs.MountDataFolderFileSystem(data.c_str(), archive.c_str()); }));

    FileSystem::SetDataArchiveMountFunction(MountFakeArchive);
    fs.MountDataFolderFileSystem(data.c_str(), archive.c_str());
    ASSERT_EQ(s_LastArchive, fs.DataArchiveFileSystem());
    EXPECT_STREQ("Chain", fs.RootHandler()->Name());
    EXPECT_EQ("Player data archive is already mounted!\n",
              CaptureConsole([&] { fs.MountDataFolderFileSystem(data.c_str(), archive.c_str()); }));

    FileSystemEntry archived((data + "/only-in-archive").c_str());
    FileSystemEntry disk((data + "/on-disk").c_str());
    FileSystemEntry missing((data + "/nowhere").c_str());
    s_LastArchive->existsCalls = 0;
    EXPECT_TRUE(archived.Exists());
    EXPECT_EQ(1, s_LastArchive->existsCalls); // answered by the archive alone
    EXPECT_TRUE(disk.Exists());
    EXPECT_FALSE(missing.Exists());

    // A file only the archive holds cannot move: the disk's rename fails with "not found".
    FileSystemEntry target(Path("moved").c_str());
    EXPECT_FALSE(archived.Move(target));
    EXPECT_EQ(kFileErrorNotFound, archived.LastError());
    EXPECT_FALSE(DiskExists(Path("moved")));
}

TEST_F(VfsTest, CopyUsesTheHandlersCopyOrStreamsInBoundedReads)
{
    FileSystem& fs = GetFileSystem();
    RecordingDisk disk(Path("rec"));
    fs.MountHandler(&disk);
    fs.MountMemoryFileSystem();
    ASSERT_EQ(0, mkdir(Path("rec").c_str(), 0755));

    WriteDisk(Path("rec/a"), "same handler");
    FileSystemEntry a(Path("rec/a").c_str()), b(Path("rec/b").c_str());
    ASSERT_TRUE(a.CopyTo(b));
    EXPECT_EQ(1, disk.copyCalls);
    EXPECT_EQ("same handler", ReadDisk(Path("rec/b")));

    std::string big(150000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 31 + 7);
    ASSERT_TRUE(WriteVfs("mem:/big", big));
    FileSystemEntry mem("mem:/big"), disked(Path("rec/big").c_str());
    disk.writeSizes.clear();
    ASSERT_TRUE(mem.CopyTo(disked));
    EXPECT_EQ(1, disk.copyCalls);
    EXPECT_EQ((std::vector<uint64_t>{65536, 65536, 150000 - 2 * 65536}), disk.writeSizes);
    EXPECT_EQ(big, ReadDisk(Path("rec/big")));

    // Empty source: an empty target. Skip flag: an existing target is kept.
    ASSERT_TRUE(WriteVfs("mem:/empty", ""));
    FileSystemEntry empty("mem:/empty"), emptyTarget(Path("rec/empty").c_str());
    ASSERT_TRUE(empty.CopyTo(emptyTarget));
    EXPECT_TRUE(DiskExists(Path("rec/empty")));
    EXPECT_EQ("", ReadDisk(Path("rec/empty")));
    EXPECT_TRUE(mem.CopyTo(b, kCopyMoveSkip));
    EXPECT_EQ("same handler", ReadDisk(Path("rec/b")));
    fs.UnmountHandler(&disk);
}

TEST_F(VfsTest, DirectoryCopyAndReplace)
{
    ASSERT_EQ(0, mkdir(Path("src").c_str(), 0755));
    ASSERT_EQ(0, mkdir(Path("src/sub").c_str(), 0755));
    WriteDisk(Path("src/one"), "1");
    WriteDisk(Path("src/sub/two"), "22");
    ASSERT_EQ(0, mkdir(Path("dst").c_str(), 0755));
    WriteDisk(Path("dst/stale"), "old");

    FileSystemEntry src(Path("src").c_str()), dst(Path("dst").c_str());
    ASSERT_TRUE(src.CopyTo(dst, kCopyMoveReplace));
    EXPECT_EQ("1", ReadDisk(Path("dst/one")));
    EXPECT_EQ("22", ReadDisk(Path("dst/sub/two")));
    EXPECT_FALSE(DiskExists(Path("dst/stale")));
}

TEST_F(VfsTest, MoveAcrossHandlersFallsBackToCopyAndDelete)
{
    GetFileSystem().MountMemoryFileSystem();
    ASSERT_TRUE(WriteVfs("mem:/file", "payload"));
    FileSystemEntry source("mem:/file"), target(Path("file").c_str());
    ASSERT_TRUE(source.Move(target));
    EXPECT_EQ(kFileErrorDifferentHandler, source.LastError());
    EXPECT_EQ("payload", ReadDisk(Path("file")));
    EXPECT_FALSE(source.Exists());

    // A folder tree from disk into memory: copied, then the source removed.
    ASSERT_EQ(0, mkdir(Path("tree").c_str(), 0755));
    WriteDisk(Path("tree/leaf"), "leaf");
    FileSystemEntry tree(Path("tree").c_str()), memTree("mem:/tree");
    ASSERT_TRUE(tree.Move(memTree));
    EXPECT_EQ("leaf", ReadVfs("mem:/tree/leaf"));
    EXPECT_FALSE(DiskExists(Path("tree")));
    EXPECT_FALSE(DiskExists(Path("tree.tmp")));

    // Same handler: one rename.
    FileSystemEntry disk(Path("file").c_str()), renamed(Path("renamed").c_str());
    ASSERT_TRUE(disk.Move(renamed));
    EXPECT_EQ("payload", ReadDisk(Path("renamed")));
}

TEST_F(VfsTest, FailedMoveRestoresTheBackupAndKeepsTheSource)
{
    FileSystem& fs = GetFileSystem();
    RecordingDisk faulty(Path("faulty"));
    fs.MountHandler(&faulty);
    ASSERT_EQ(0, mkdir(Path("faulty").c_str(), 0755));

    // Source: a folder of two files on the plain disk. Target: an existing folder on the faulty
    // disk, which accepts the first file and fails the second.
    ASSERT_EQ(0, mkdir(Path("source").c_str(), 0755));
    WriteDisk(Path("source/a"), std::string(3000, 'a'));
    WriteDisk(Path("source/b"), std::string(3000, 'b'));
    ASSERT_EQ(0, mkdir(Path("faulty/target").c_str(), 0755));
    WriteDisk(Path("faulty/target/original"), "keep me");
    faulty.writeBudget = 4000;

    FileSystemEntry source(Path("source").c_str()), target(Path("faulty/target").c_str());
    EXPECT_FALSE(source.Move(target, kCopyMoveBackup));
    EXPECT_EQ(std::string(3000, 'a'), ReadDisk(Path("source/a")));
    EXPECT_EQ(std::string(3000, 'b'), ReadDisk(Path("source/b")));
    EXPECT_EQ("keep me", ReadDisk(Path("faulty/target/original")));
    EXPECT_FALSE(DiskExists(Path("faulty/target/a")));
    EXPECT_FALSE(DiskExists(Path("faulty/target.bak")));

    // Without a backup the half-copied target is removed.
    faulty.writeBudget = 4000;
    FileSystemEntry fresh(Path("faulty/fresh").c_str());
    EXPECT_FALSE(source.Move(fresh));
    EXPECT_FALSE(DiskExists(Path("faulty/fresh")));
    EXPECT_TRUE(DiskExists(Path("source/b")));

    // With room enough the same move succeeds and drops the backup.
    faulty.writeBudget = -1;
    EXPECT_TRUE(source.Move(target, kCopyMoveBackup));
    EXPECT_EQ(std::string(3000, 'b'), ReadDisk(Path("faulty/target/b")));
    EXPECT_FALSE(DiskExists(Path("faulty/target/original")));
    EXPECT_FALSE(DiskExists(Path("faulty/target.bak")));
    EXPECT_FALSE(DiskExists(Path("source")));
    fs.UnmountHandler(&faulty);
}

TEST_F(VfsTest, FailedFileMoveRestoresAFileBackup)
{
    FileSystem& fs = GetFileSystem();
    RecordingDisk faulty(Path("faulty"));
    fs.MountHandler(&faulty);
    ASSERT_EQ(0, mkdir(Path("faulty").c_str(), 0755));
    WriteDisk(Path("file"), std::string(100000, 'n'));
    WriteDisk(Path("faulty/file"), "previous");
    faulty.writeBudget = 70000; // the second 65536-byte write fails

    FileSystemEntry source(Path("file").c_str()), target(Path("faulty/file").c_str());
    EXPECT_FALSE(source.Move(target, kCopyMoveBackup));
    EXPECT_EQ("previous", ReadDisk(Path("faulty/file")));
    EXPECT_EQ(100000u, ReadDisk(Path("file")).size());
    EXPECT_FALSE(DiskExists(Path("faulty/file.bak")));
    fs.UnmountHandler(&faulty);
}

TEST_F(VfsTest, AccessorWithoutHandlerFailsAndEnumeratesThroughTheFileSystem)
{
    FileAccessor accessor;
    FileSystemEntry none;
    EXPECT_FALSE(accessor.Open(none, kFilePermissionRead));
    EXPECT_TRUE(accessor.Close());
    EXPECT_FALSE(none.Exists());
    EXPECT_EQ(0u, none.Size());

    WriteDisk(Path("x"), "1");
    FileEntryInfoArray items(kMemFile);
    ASSERT_TRUE(GetFileSystem().Enumerate(m_Root.c_str(), items, false));
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(Path("x"), items[0].path);
}

TEST_F(VfsTest, CleanupAndRollBackFailuresAreLogged)
{
    FileSystem& fs = GetFileSystem();
    RecordingDisk faulty(Path("faulty"));
    fs.MountHandler(&faulty);
    ASSERT_EQ(0, mkdir(Path("faulty").c_str(), 0755));
    WriteDisk(Path("file"), std::string(100000, 'n'));
    WriteDisk(Path("faulty/file"), "previous");
    GlobalCallbacks::Get().logMessage.Register(RecordLog);
    FileSystemEntry source(Path("file").c_str()), target(Path("faulty/file").c_str());
    const std::string src = Path("file"), dst = Path("faulty/file");

    // The backup is made but cannot be moved back.
    s_Logged.clear();
    faulty.writeBudget = 70000;
    faulty.atomicMovesLeft = 1;
    EXPECT_FALSE(source.Move(target, kCopyMoveBackup));
    ASSERT_EQ(1u, s_Logged.size());
    EXPECT_EQ("Error while rolling data back after failed file move operation from '" + src + "' to '" + dst +
                  "'. Backup is located at '" + dst + ".bak'",
              s_Logged[0].message);
    EXPECT_EQ(LogTypeFromMode(17), s_Logged[0].type);
    EXPECT_EQ("previous", ReadDisk(dst + ".bak")); // nothing lost: the backup stays where the line says
    EXPECT_EQ(100000u, ReadDisk(src).size());

    // The half-copied target cannot be removed.
    s_Logged.clear();
    faulty.writeBudget = 70000;
    faulty.atomicMovesLeft = -1;
    faulty.failDeletes = true;
    FileSystemEntry other(Path("faulty/other").c_str());
    EXPECT_FALSE(source.Move(other));
    ASSERT_EQ(1u, s_Logged.size());
    EXPECT_EQ("Unable to cleanup copied data after failed file move operation from '" + src + "' to '" +
                  Path("faulty/other") + "'.",
              s_Logged[0].message);
    EXPECT_EQ(LogTypeFromMode(1), s_Logged[0].type);
    GlobalCallbacks::Get().logMessage.Unregister(RecordLog);
    fs.UnmountHandler(&faulty);
}

TEST_F(VfsTest, ChainForwardsNewestFirstAndUnitesEnumerations)
{
    MemoryFileSystem older("older:/"), newer("newer:/");
    HandlerChain chain;
    chain.PushHandler(&older);
    chain.PushHandler(nullptr);
    chain.PushHandler(&newer);
    EXPECT_STREQ("Chain", chain.Name());
    // Each member turns a relative path into its own absolute form: the newest answers.
    EXPECT_EQ("newer:/x", chain.ToAbsolute("x"));
    EXPECT_TRUE(chain.IsAbsoluteFilePath("older:/x"));

    FileEntryData a;
    a.SetPath("older:/a");
    older.CreateAsFile(a);
    FileEntryData b;
    b.SetPath("newer:/b");
    newer.CreateAsFile(b);
    FileEntryInfoArray items(kMemFile);
    void* cookie = nullptr;
    // Each member enumerates its own root (keys are relative to the mount point).
    ASSERT_TRUE(chain.Enumerate("", items, false, &cookie, 0));
    ASSERT_EQ(2u, items.size());
    EXPECT_STREQ("b", items[0].path);
    EXPECT_STREQ("a", items[1].path);

    // Questions go to the member that has the path; an open entry moves to that member.
    FileEntryData entry;
    entry.SetPath("older:/a");
    chain.InitializeFileEntry(entry);
    EXPECT_TRUE(chain.Exists(entry));
    EXPECT_FALSE(chain.IsDir(entry));
    ASSERT_TRUE(chain.Open(entry, kFilePermissionRead, kFileAutoBehaviorNone));
    EXPECT_EQ(&older, entry.ioHandler);
    EXPECT_EQ(&older, entry.handler);
    char c;
    uint64_t n = 0;
    EXPECT_FALSE(chain.Read(entry, 1, &c, &n)); // the chain itself serves no open file
    EXPECT_TRUE(entry.ioHandler->Read(entry, 1, &c, &n));
    EXPECT_EQ(0u, n);
    EXPECT_TRUE(entry.ioHandler->Close(entry));
}
