#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"
#include "tests/Runtime/VirtualFileSystem/VfsTestSupport.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<std::string> EnumeratePaths(const char* path, bool recursive, uint32_t flags = 0)
{
    FileEntryInfoArray items(kMemFile);
    if (!GetFileSystem().Enumerate(path, items, recursive, flags))
        return {"<failed>"};
    std::vector<std::string> paths;
    for (const FileEntryInfo& item : items)
        paths.push_back(std::string(item.path) + (item.isDirectory ? "/" : ""));
    return paths;
}

class MemoryFsTest : public VfsTest
{
protected:
    void SetUp() override
    {
        VfsTest::SetUp();
        mem = GetFileSystem().MountMemoryFileSystem();
    }
    MemoryFileSystem* mem = nullptr;
};

std::string Pattern(size_t size)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = char('a' + (i * 7) % 26);
    return s;
}
}

TEST_F(MemoryFsTest, KeysIgnoreCaseAndOpenStatesExclude)
{
    EXPECT_STREQ("Memory", mem->Name());
    EXPECT_EQ("mem:", mem->MountPoint());
    EXPECT_EQ("cab-1/__data", mem->KeyOfPath("mem:/CAB-1/__DATA"));
    EXPECT_EQ("cab-1/__data", mem->KeyOfPath("mem://cab-1/__data/"));
    ASSERT_TRUE(WriteVfs("mem:/CAB-1/__data", "bundle"));
    EXPECT_EQ("bundle", ReadVfs("mem:/cab-1/__DATA"));
    EXPECT_EQ(mem, GetFileSystem().GetHandlerForPath("archive:/mem:/x")); // the text anywhere
    EXPECT_EQ("mem:/x", mem->ToAbsolute("x"));

    FileAccessor writer, reader, reader2, writer2;
    ASSERT_TRUE(writer.Open("mem:/f", kFilePermissionWrite));
    EXPECT_EQ(MemoryFileSystem::kOpenForWriting, mem->OpenStateOf("mem:/f"));
    EXPECT_TRUE(FileSystemEntry("mem:/f").IsLocked());
    EXPECT_FALSE(reader.Open("mem:/f", kFilePermissionRead));
    EXPECT_EQ(kFileErrorOther, reader.LastError());
    EXPECT_FALSE(writer2.Open("mem:/f", kFilePermissionAppend));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(MemoryFileSystem::kNotOpen, mem->OpenStateOf("mem:/f"));

    ASSERT_TRUE(reader.Open("mem:/f", kFilePermissionRead));
    ASSERT_TRUE(reader2.Open("mem:/f", kFilePermissionRead)); // readers overlap
    reader.Close();
    EXPECT_EQ(MemoryFileSystem::kOpenForReading, mem->OpenStateOf("mem:/f"));
    reader2.Close();
    EXPECT_EQ(MemoryFileSystem::kNotOpen, mem->OpenStateOf("mem:/f"));
    EXPECT_FALSE(reader.Open("mem:/missing", kFilePermissionRead));
    EXPECT_FALSE(FileSystemEntry("mem:/missing").Exists());
    EXPECT_FALSE(reader.Open("mem:/f", static_cast<FilePermission>(7)));
}

TEST_F(MemoryFsTest, WriteTruncatesAppendContinuesReadWriteKeeps)
{
    ASSERT_TRUE(WriteVfs("mem:/log", "first"));
    ASSERT_TRUE(WriteVfs("mem:/log", "2nd"));
    EXPECT_EQ("2nd", ReadVfs("mem:/log"));

    FileAccessor append;
    ASSERT_TRUE(append.Open("mem:/log", kFilePermissionAppend));
    uint64_t n = 0;
    ASSERT_TRUE(append.Write(4, "+end", &n));
    append.Close();
    EXPECT_EQ("2nd+end", ReadVfs("mem:/log"));

    FileAccessor rw;
    ASSERT_TRUE(rw.Open("mem:/log", kFilePermissionReadWrite));
    ASSERT_TRUE(rw.Write(0, 1, "3", &n));
    char buf[8];
    ASSERT_TRUE(rw.Read(0, 7, buf, &n));
    EXPECT_EQ("3nd+end", std::string(buf, n));
    EXPECT_EQ(7u, FileSystemEntry("mem:/log").Size());
    rw.Close();

    // A read-only file refuses writes and length changes.
    FileAccessor ro;
    ASSERT_TRUE(ro.Open("mem:/log", kFilePermissionRead));
    EXPECT_FALSE(ro.Write(1, "x", &n));
    EXPECT_FALSE(ro.SetLength(0));
    EXPECT_TRUE(ro.Read(100, 4, buf, &n)); // past the end: true, nothing
    EXPECT_EQ(0u, n);
}

TEST_F(MemoryFsTest, FoldersDeleteAndEnumerateOnlyWhatIsBelow)
{
    ASSERT_TRUE(FileSystemEntry("mem:/a").CreateAsDir());
    EXPECT_FALSE(FileSystemEntry("mem:/a/").CreateAsDir()); // exists
    ASSERT_TRUE(WriteVfs("mem:/a/b", "1"));
    ASSERT_TRUE(WriteVfs("mem:/a/sub/c", "2")); // no node for a/sub
    ASSERT_TRUE(WriteVfs("mem:/a.txt", "3"));   // sorts between "a" and "a/b"
    ASSERT_TRUE(WriteVfs("mem:/ab", "4"));
    ASSERT_TRUE(FileSystemEntry("mem:/a").IsDir());
    EXPECT_FALSE(FileSystemEntry("mem:/a/b").IsDir());

    EXPECT_EQ((std::vector<std::string>{"mem:/a/b"}), EnumeratePaths("mem:/a", false));
    EXPECT_EQ((std::vector<std::string>{"mem:/a/b", "mem:/a/sub/c"}), EnumeratePaths("mem:/a/", true));
    EXPECT_EQ((std::vector<std::string>{"mem:/a/", "mem:/a.txt", "mem:/ab"}), EnumeratePaths("mem:/", false));
    EXPECT_EQ((std::vector<std::string>{"mem:/a.txt", "mem:/ab"}),
              EnumeratePaths("mem:/", false, kEnumerateSkipDirectories));
    EXPECT_EQ((std::vector<std::string>{"<failed>"}), EnumeratePaths("mem:/nothing", false));

    std::string parent;
    EXPECT_TRUE(mem->Parent(FileSystemEntry("mem:/a/b").Data(), parent));
    EXPECT_EQ("mem:/a", parent);
    EXPECT_FALSE(mem->Parent(FileSystemEntry("mem:/a/sub/c").Data(), parent));

    FileSystemEntry folder("mem:/a");
    EXPECT_FALSE(folder.Delete(false));
    EXPECT_TRUE(FileSystemEntry("mem:/a/b").Exists());
    EXPECT_TRUE(folder.Delete(true));
    for (const char* gone : {"mem:/a", "mem:/a/b", "mem:/a/sub/c"})
        EXPECT_FALSE(FileSystemEntry(gone).Exists()) << gone;
    EXPECT_TRUE(FileSystemEntry("mem:/ab").Exists());
    EXPECT_TRUE(FileSystemEntry("mem:/a.txt").Exists());
    EXPECT_FALSE(FileSystemEntry("mem:/").Delete(true)); // the root stays
    EXPECT_FALSE(FileSystemEntry("mem:/none").Delete(true));
}

TEST_F(MemoryFsTest, AtomicMoveHandsOverTheData)
{
    ASSERT_TRUE(WriteVfs("mem:/src", "moved"));
    ASSERT_TRUE(WriteVfs("mem:/dst", "replaced"));
    FileSystemEntry src("mem:/src"), dst("mem:/dst"), other("mem:/other");
    ASSERT_TRUE(src.Move(dst));
    EXPECT_FALSE(src.Exists());
    EXPECT_EQ("moved", ReadVfs("mem:/dst"));
    ASSERT_TRUE(dst.Move(other));
    EXPECT_EQ("moved", ReadVfs("mem:/other"));

    // Refused: a target open for writing, the same node, a missing source, a folder.
    FileAccessor busy;
    ASSERT_TRUE(WriteVfs("mem:/x", "x"));
    ASSERT_TRUE(busy.Open("mem:/x", kFilePermissionWrite));
    EXPECT_FALSE(mem->AtomicMove(other.Data(), FileSystemEntry("mem:/x").Data()));
    busy.Close();
    EXPECT_FALSE(mem->AtomicMove(other.Data(), FileSystemEntry("mem:/OTHER").Data()));
    EXPECT_FALSE(mem->AtomicMove(FileSystemEntry("mem:/none").Data(), other.Data()));
    ASSERT_TRUE(FileSystemEntry("mem:/dir").CreateAsDir());
    ASSERT_TRUE(WriteVfs("mem:/dir/in", "i"));
    FileSystemEntry dir("mem:/dir"), dir2("mem:/dir2");
    EXPECT_FALSE(mem->AtomicMove(dir.Data(), dir2.Data()));
    EXPECT_FALSE(dir.Move(dir2));
    EXPECT_EQ("i", ReadVfs("mem:/dir/in"));
    EXPECT_FALSE(dir2.Exists());
}

TEST(MemoryFileData, MultiBlockGrowsInPlaceAndTruncates)
{
    MultiBlocksMemoryFileData* data = VfsNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192u);
    const std::string content = Pattern(20000);
    ASSERT_EQ(20000u, data->Write(0, content.size(), content.data()));
    EXPECT_EQ(3u, data->AllocatedBlockCount());

    // Overwriting the start keeps everything after it.
    ASSERT_EQ(4u, data->Write(0, 4, "HEAD"));
    std::string back(20000, '\0');
    ASSERT_EQ(20000u, data->Read(0, back.size(), &back[0]));
    EXPECT_EQ("HEAD" + content.substr(4), back);

    data->SetLength(10000);
    EXPECT_EQ(10000u, data->Size());
    EXPECT_EQ(2u, data->BlockSlotCount());
    ASSERT_EQ(10000u, data->Read(0, 20000, &back[0]));
    EXPECT_EQ(("HEAD" + content.substr(4)).substr(0, 10000), back.substr(0, 10000));

    // Growing again reads zeros where nothing was written.
    data->SetLength(12000);
    std::string tail(2000, 'x');
    ASSERT_EQ(2000u, data->Read(10000, 2000, &tail[0]));
    EXPECT_EQ(std::string(2000, '\0'), tail);

    data->SetLength(0);
    EXPECT_EQ(0u, data->AllocatedBlockCount());
    void* p = nullptr;
    ASSERT_TRUE(data->Lock(&p));
    EXPECT_EQ(nullptr, p);
    data->Unlock(p);

    // A hole reads as zeros; Lock of more than one block gives a contiguous copy.
    ASSERT_EQ(3u, data->Write(20000, 3, "end"));
    EXPECT_EQ(1u, data->AllocatedBlockCount());
    ASSERT_TRUE(data->Lock(&p));
    const char* bytes = static_cast<const char*>(p);
    EXPECT_EQ(0, bytes[100]);
    EXPECT_EQ("end", std::string(bytes + 20000, 3));
    data->Unlock(p);
    data->Release();
}

TEST(MemoryFileData, SingleBlockBorrowedAndOwned)
{
    std::vector<char> buffer(100, '.');
    SingleBlockMemoryFileData* borrowed =
        VfsNew<SingleBlockMemoryFileData>(kMemFile, kMemFile, buffer.data(), uint64_t(buffer.size()), false);
    EXPECT_EQ(20u, borrowed->Write(80, 50, Pattern(50).data()));
    EXPECT_EQ(0u, borrowed->Write(100, 10, "xxxxxxxxxx"));
    EXPECT_EQ(100u, borrowed->Size());
    EXPECT_EQ(Pattern(20), std::string(buffer.data() + 80, 20));
    void* p = nullptr;
    ASSERT_TRUE(borrowed->Lock(&p));
    EXPECT_EQ(buffer.data(), p); // no copy
    borrowed->Unlock(p);
    // Growing past the capacity copies into an owned buffer; the caller's stays as it was.
    borrowed->SetLength(150);
    EXPECT_EQ(150u, borrowed->Size());
    EXPECT_EQ(10u, borrowed->Write(140, 10, "0123456789"));
    EXPECT_EQ('.', buffer[0]);
    borrowed->Release();

    SingleBlockMemoryFileData* owned = VfsNew<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, 16u, false);
    EXPECT_EQ(0u, owned->Size());
    EXPECT_EQ(5u, owned->Write(40, 5, "later"));
    EXPECT_EQ(45u, owned->Size());
    std::string back(45, 'x');
    ASSERT_EQ(45u, owned->Read(0, 45, &back[0]));
    EXPECT_EQ(std::string(40, '\0') + "later", back);
    owned->Release();
}

TEST(MemoryFileData, FileSeekAndPermissions)
{
    MemoryFile file(kMemFile, nullptr, kFilePermissionReadWrite);
    uint64_t n = 0;
    const std::string content = Pattern(100);
    ASSERT_TRUE(file.Write(0, content.size(), content.data(), &n));
    EXPECT_EQ(100u, file.Position());
    struct Case
    {
        int64_t offset;
        FileOrigin origin;
        bool ok;
        uint64_t position;
    };
    const Case cases[] = {{10, kFileOriginEnd, true, 90},    {5, kFileOriginCurrent, true, 95},
                          {6, kFileOriginCurrent, false, 95}, {100, kFileOriginBegin, true, 100},
                          {101, kFileOriginBegin, false, 100}, {-1, kFileOriginBegin, false, 100},
                          {0, static_cast<FileOrigin>(9), true, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.ok, file.Seek(c.offset, c.origin)) << c.offset << "/" << c.origin;
        EXPECT_EQ(c.position, file.Position()) << c.offset << "/" << c.origin;
    }
    MemoryFile writeOnly(kMemFile, file.Data(), kFilePermissionWrite);
    char buf[4];
    EXPECT_FALSE(writeOnly.Read(0, 4, buf, &n));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Read(0, 4, buf, &n));
    EXPECT_EQ(0u, file.Size());
}

TEST(MemoryFileData, RingBufferRecyclesConsumedBlocks)
{
    RingBufferMemoryFileData* ring = VfsNew<RingBufferMemoryFileData>(kMemFile, kMemFile, 65536u);
    const std::string content = Pattern(3 * 65536 + 100);
    ASSERT_EQ(content.size(), ring->Write(0, content.size(), content.data()));
    EXPECT_EQ(content.size(), ring->Size());
    EXPECT_EQ(4u, ring->LiveBlockCount());

    ring->ConsumeReadBytes(1000); // inside the first block: nothing released
    EXPECT_EQ(0u, ring->BaseOffset());
    ring->ConsumeReadBytes(65536 + 1);
    EXPECT_EQ(65536u, ring->BaseOffset());
    EXPECT_EQ(3u, ring->LiveBlockCount());
    EXPECT_EQ(content.size(), ring->Size());

    char byte = 0;
    EXPECT_EQ(0u, ring->Read(10, 1, &byte)); // consumed
    std::string back(content.size(), '\0');
    EXPECT_EQ(content.size() - 65536, ring->Read(65536, back.size(), &back[0])); // never waits for more
    EXPECT_EQ(content.substr(65536), back.substr(0, content.size() - 65536));
    uint64_t length = 10;
    EXPECT_EQ(nullptr, ring->GetWritePtr(100, length)); // below the base
    length = 1 << 20;
    ASSERT_NE(nullptr, ring->GetWritePtr(content.size(), length));
    EXPECT_EQ(65536u - 100, length); // cut at the block's end
    void* p = nullptr;
    EXPECT_FALSE(ring->Lock(&p));
    ring->Release();
}
