#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"
#include "tests/Runtime/VirtualFileSystem/VfsTestSupport.h"

#include <cstring>
#include <vector>

namespace
{
std::vector<double> s_Sleeps;
void RecordSleep(double seconds)
{
    s_Sleeps.push_back(seconds);
}
}

TEST_F(VfsTest, CreateDirectoryAndPathQuestions)
{
    const std::string dir = Path("made");
    std::string console = CaptureConsole([&] { EXPECT_TRUE(CreateDirectory(dir.c_str())); });
    EXPECT_EQ("", console);
    EXPECT_TRUE(IsDirectoryCreated(dir.c_str()));
    EXPECT_FALSE(IsFileCreated(dir.c_str()));
    EXPECT_TRUE(CreateDirectory(dir.c_str())); // already there

    WriteDisk(Path("plain"), "x");
    console = CaptureConsole([&] { EXPECT_FALSE(CreateDirectory(Path("plain").c_str())); });
    EXPECT_EQ("", console);
    EXPECT_TRUE(IsFileCreated(Path("plain").c_str()));
    EXPECT_FALSE(IsDirectoryCreated(Path("plain").c_str()));

    // Only the last component is created.
    const std::string deep = Path("no/such/dir");
    console = CaptureConsole([&] { EXPECT_FALSE(CreateDirectory(deep.c_str())); });
    EXPECT_EQ("CreateDirectory '" + deep + "' failed: \n", console);

    // Relative paths resolve against the current directory.
    File::SetCurrentDirectory(m_Root);
    EXPECT_TRUE(IsFileCreated("plain"));
    EXPECT_EQ(Path("plain"), PathToAbsolutePath("plain"));
    File::CleanupClass();
    EXPECT_EQ("", GetFileSystem().CurrentDirectory());
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));

    std::set<std::string> contents;
    WriteDisk(Path("made/.hidden"), "h");
    WriteDisk(Path("made/seen"), "s");
    EXPECT_TRUE(GetFolderContentsAtPath(dir.c_str(), kEnumerateSkipDotCvsTilde, contents));
    EXPECT_EQ(std::set<std::string>{Path("made/seen")}, contents);
    EXPECT_TRUE(DeleteFileOrDirectory(dir.c_str()));
    EXPECT_FALSE(DiskExists(dir));
}

TEST_F(VfsTest, WholeFileHelpers)
{
    std::string text = "kept";
    EXPECT_FALSE(ReadStringFromFile(&text, Path("missing").c_str()));
    EXPECT_EQ("kept", text);

    WriteDisk(Path("empty"), "");
    EXPECT_TRUE(ReadStringFromFile(&text, Path("empty").c_str()));
    EXPECT_EQ("", text);

    const std::string payload("binary\0payload", 14);
    ASSERT_TRUE(WriteBytesToFile(payload.data(), payload.size(), Path("bytes").c_str()));
    EXPECT_TRUE(ReadStringFromFile(&text, Path("bytes").c_str()));
    EXPECT_EQ(payload, text);
    EXPECT_EQ(payload.size(), GetFileLength(Path("bytes").c_str()));
    char part[7] = {};
    EXPECT_TRUE(ReadFromFile(Path("bytes").c_str(), part, 7, 7));
    EXPECT_EQ("payload", std::string(part, 7));
    EXPECT_FALSE(ReadFromFile(Path("bytes").c_str(), part, 10, 7)); // runs past the end
    EXPECT_FALSE(ReadFromFile(Path("missing").c_str(), part, 0, 1));
    EXPECT_FALSE(WriteBytesToFile("x", 1, Path("no/such/file").c_str()));

    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("bytes").c_str()));
    EXPECT_TRUE(SetFileFlags(Path("bytes").c_str(), 0x1, 0x1));
}

TEST_F(VfsTest, FileOpenRetriesWithTheInjectedSleep)
{
    RetriableOperation::SetSleepFunction(RecordSleep);
    File file;
    s_Sleeps.clear();
    EXPECT_FALSE(file.Open(Path("missing").c_str(), kFilePermissionRead, kFileAutoBehaviorRetryOpen));
    EXPECT_EQ(std::vector<double>(4, 0.2), s_Sleeps);
    EXPECT_FALSE(file.IsValid());

    s_Sleeps.clear();
    EXPECT_FALSE(file.Open(Path("missing").c_str(), kFilePermissionRead));
    EXPECT_TRUE(s_Sleeps.empty());

    // The file appears between attempts: the retry succeeds.
    struct AppearsLater : RetriableOperation
    {
        int runs = 0;
        bool Run() override { return ++runs == 3; }
    } op;
    s_Sleeps.clear();
    EXPECT_TRUE(RetriableOperation::Perform(op, 5, 0.2));
    EXPECT_EQ(3, op.runs);
    EXPECT_EQ(2u, s_Sleeps.size());
    RetriableOperation::SetSleepFunction(nullptr);
}

TEST_F(VfsTest, FileReadsWritesAndLocks)
{
    File file;
    ASSERT_TRUE(file.Open(Path("f").c_str(), kFilePermissionWrite));
    EXPECT_TRUE(file.IsValid());
    EXPECT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(10u, file.GetPosition());
    EXPECT_EQ(10u, file.GetFileLength());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsValid());

    ASSERT_TRUE(file.Open(Path("f").c_str(), kFilePermissionRead));
    char buf[16];
    EXPECT_EQ(4u, file.Read(3, buf, 4));
    EXPECT_EQ("3456", std::string(buf, 4));
    EXPECT_EQ(7u, file.GetPosition());
    EXPECT_EQ(2u, file.Read(8, buf, 10));
    EXPECT_EQ(10u, file.GetPosition());

    ASSERT_TRUE(file.Lock(kFileLockExclusive, false));
    EXPECT_TRUE(IsFileOrDirectoryInUse(Path("f").c_str()));
    EXPECT_TRUE(file.Close()); // releases the lock
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("f").c_str()));
}

TEST_F(VfsTest, ShortWriteAdvancesAndAnswersFalse)
{
    // A borrowed 100-byte buffer cannot grow: a write across its end is cut.
    std::vector<char> buffer(100, '.');
    FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kFilePermissionReadWrite, buffer.data(),
                                                              buffer.size(), false);
    File file;
    ASSERT_TRUE(file.OpenFileSystemEntry(entry, kFilePermissionReadWrite));
    std::string data(150, 'w');
    EXPECT_FALSE(file.Write(data.data(), data.size()));
    EXPECT_EQ(100u, file.GetPosition());
    EXPECT_EQ(std::string(100, 'w'), std::string(buffer.begin(), buffer.end()));
    EXPECT_TRUE(file.Close());
}

TEST(IFileAdapter, ForwardsToTheFileAndOwnsItOnRequest)
{
    MultiBlocksMemoryFileData* data = VfsNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 16u);
    data->Write(0, 10, "abcdefghij");

    // Not owned: the file outlives the entry.
    MemoryFile* kept = VfsNew<MemoryFile>(kMemFile, kMemFile, data, kFilePermissionReadWrite);
    {
        FileSystemEntry entry = IFileAdapter::CreateFileSystemEntry(kMemFile, kept, false);
        EXPECT_EQ(nullptr, entry.Data().handler);
        EXPECT_STREQ("", entry.Path());
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(entry, kFilePermissionReadWrite));
        uint64_t n = 0;
        ASSERT_TRUE(accessor.Write(4, 3, "XYZ", &n));
        EXPECT_EQ(10u, accessor.Size());
        EXPECT_TRUE(accessor.Seek(2, kFileOriginBegin));
        EXPECT_EQ(2u, accessor.Position());
        EXPECT_TRUE(accessor.Close());
        EXPECT_EQ(nullptr, accessor.Data().ioHandler);
        EXPECT_EQ(nullptr, accessor.Data().file);
    }
    EXPECT_TRUE(kept->IsOpen());
    char buf[10];
    uint64_t n = 0;
    ASSERT_TRUE(kept->Read(0, 10, buf, &n));
    EXPECT_EQ("abcdXYZhij", std::string(buf, n));

    // Owned: closing the entry closes and destroys the file, giving back its data reference.
    EXPECT_EQ(2, data->GetRefCount());
    MemoryFile* owned = VfsNew<MemoryFile>(kMemFile, kMemFile, data, kFilePermissionRead);
    EXPECT_EQ(3, data->GetRefCount());
    {
        FileSystemEntry entry = IFileAdapter::CreateFileSystemEntry(kMemFile, owned, true);
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(entry, kFilePermissionRead));
    }
    EXPECT_EQ(2, data->GetRefCount());
    VfsDelete(kMemFile, kept);
    EXPECT_EQ(1, data->GetRefCount());
    data->Release();
}
