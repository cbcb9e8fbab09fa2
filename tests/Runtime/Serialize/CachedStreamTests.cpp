#include "SerializeTestSupport.h"

#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Serialize/SerializationCaching/CachedWriter.h"
#include "Runtime/Serialize/SerializationCaching/FileCacherRead.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <unistd.h>

using namespace serializetest;

namespace
{
// A memory cacher with any block size that records how its bytes are fetched.
class RecordingCacher : public CacheReaderBase
{
public:
    RecordingCacher(size_t length, size_t blockSize) : m_Data(length), m_BlockSize(blockSize)
    {
        for (size_t i = 0; i < length; ++i)
            m_Data[i] = uint8_t(i * 7 + 3);
    }
    bool DirectRead(void* data, size_t position, size_t size) override
    {
        directReads.push_back({position, size});
        memcpy(data, m_Data.data() + position, size);
        return true;
    }
    bool LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override
    {
        locks.push_back(block);
        ++lockCount;
        const size_t start = std::min(block * m_BlockSize, m_Data.size());
        *begin = m_Data.data() + start;
        *end = m_Data.data() + std::min(start + m_BlockSize, m_Data.size());
        return failBlock != block;
    }
    void UnlockCacheBlock(size_t) override { --lockCount; }
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "recorded"; }
    size_t GetFileLength() const override { return m_Data.size(); }

    const std::vector<uint8_t>& Data() const { return m_Data; }
    std::vector<std::pair<size_t, size_t>> directReads;
    std::vector<size_t> locks;
    int lockCount = 0;
    size_t failBlock = size_t(-1);

private:
    std::vector<uint8_t> m_Data;
    size_t m_BlockSize;
};

std::string WriteTempFile(const char* tag, size_t length)
{
    std::string path = korvotest::MakeTempDir(tag) + "/data.bin";
    FILE* f = fopen(path.c_str(), "wb");
    for (size_t i = 0; i < length; ++i)
        fputc(int(i * 13 + 1) & 0xFF, f);
    fclose(f);
    return path;
}

std::vector<AsyncReadCommand> s_Requests;
size_t s_FailOffset = size_t(-1);
void RecordingHandler(AsyncReadCommand& command)
{
    s_Requests.push_back(command);
    AsyncReadFromFile(command);
    if (command.offset == s_FailOffset)
        command.status = AsyncReadCommand::kReadFailed;
}

class FileCacherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Requests.clear();
        s_FailOffset = size_t(-1);
        SetAsyncReadHandler(&RecordingHandler);
    }
    void TearDown() override { SetAsyncReadHandler(nullptr); }
};
}

TEST(CachedReader, ValueStraddlingABlockBoundaryIsAssembledFromBothBlocks)
{
    RecordingCacher cacher(64, 8);
    CachedReader reader;
    reader.InitRead(cacher, 0, 64);
    for (size_t position : {6u, 5u, 7u, 60u})
    {
        uint32_t value = 0, expected;
        memcpy(&expected, cacher.Data().data() + position, 4);
        reader.Read(value, position);
        EXPECT_EQ(expected, value) << position;
        EXPECT_EQ(position + 4, reader.GetPosition());
    }
    reader.SetPosition(4);
    uint64_t wide = 0, expectedWide;
    memcpy(&expectedWide, cacher.Data().data() + 4, 8);
    reader.Read(wide);
    EXPECT_EQ(expectedWide, wide);
    EXPECT_EQ(12u, reader.End());
    EXPECT_FALSE(reader.IsOutOfBounds());
    EXPECT_EQ(0, cacher.lockCount);
}

TEST(CachedReader, BulkReadGoesThroughTheCacheThenDirectForWholeBlocks)
{
    RecordingCacher cacher(30000, 7168);
    CachedReader reader;
    reader.InitRead(cacher, 0, 30000);
    reader.SetPosition(100);
    cacher.locks.clear();
    std::vector<uint8_t> out(20000);
    reader.Read(out.data(), out.size());

    // 7,068 bytes from block 0, 7,168 by one direct read, 5,764 from block 2.
    ASSERT_EQ(1u, cacher.directReads.size());
    EXPECT_EQ(7168u, cacher.directReads[0].first);
    EXPECT_EQ(7168u, cacher.directReads[0].second);
    EXPECT_EQ(std::vector<size_t>{2}, cacher.locks);
    EXPECT_EQ(20100u, reader.GetPosition());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), cacher.Data().begin() + 100));
    reader.End();
}

TEST(CachedReader, OutOfBoundsIsLoggedOnceThenSilentWithZeros)
{
    LogRecorder log;
    RecordingCacher cacher(64, 16);
    CachedReader reader;
    reader.InitRead(cacher, 0, 10); // the first block ends at the maximum position

    uint8_t buffer[24];
    reader.Read(buffer, 10);
    EXPECT_FALSE(reader.IsOutOfBounds());
    uint8_t one = 0xAA;
    reader.Read(one); // one byte past the maximum position
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(0, one);
    ASSERT_EQ(1u, log.CorruptedCount());
    EXPECT_NE(std::string::npos, log.Lines()[0].find("The file 'recorded' is corrupted!"));

    // Past the file's end as well: still silent, still zeros.
    memset(buffer, 0xAA, sizeof(buffer));
    reader.SetPosition(100);
    reader.Read(buffer, sizeof(buffer));
    EXPECT_EQ(0, std::accumulate(buffer, buffer + sizeof(buffer), 0));
    EXPECT_EQ(1u, log.CorruptedCount());
    reader.End();
}

namespace
{
// A name and the two fields after it.
struct NamedPair
{
    std::string name;
    int32_t width = -1, height = -1;
    static const char* GetTypeString() { return "NamedPair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
    }
};
} // namespace

TEST(CachedReader, AfterAFailedReadEveryReadYieldsZerosAndThePositionStays)
{
    // One locked block holds all the bytes: without the failure every read below would be served
    // from it.
    struct Case
    {
        const char* what;
        void (*fail)(CachedReader&);
    } cases[] = {
        {"refused count", [](CachedReader& r) { EXPECT_FALSE(r.CheckElementCount(1000, 1)); }},
        {"position past the range", [](CachedReader& r) { r.SetPosition(1000); }},
        {"read past the range",
         [](CachedReader& r) {
             uint8_t big[100];
             r.Read(big, sizeof(big));
         }},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        RecordingCacher cacher(64, 64);
        CachedReader reader;
        reader.InitRead(cacher, 0, 64);
        reader.SetPosition(4);
        c.fail(reader);
        ASSERT_TRUE(reader.IsOutOfBounds()) << c.what;
        const size_t logged = log.CorruptedCount();
        uint32_t value = 0xAAAAAAAA, at = 0xAAAAAAAA;
        uint8_t buffer[8];
        memset(buffer, 0xAA, sizeof(buffer));
        reader.Read(value);
        reader.Read(buffer, sizeof(buffer));
        reader.Skip(4);
        reader.Read(at, 12);
        EXPECT_EQ(0u, value) << c.what;
        EXPECT_EQ(0, std::accumulate(buffer, buffer + sizeof(buffer), 0)) << c.what;
        EXPECT_EQ(0u, at) << c.what;
        EXPECT_EQ(4u, reader.GetPosition()) << c.what;
        EXPECT_EQ(logged, log.CorruptedCount()) << c.what; // silent from the failure on
        reader.End();
    }

    // A refused name length: the fields after it read as zeros, not from the name's bytes.
    LogRecorder log;
    NamedPair pair;
    EXPECT_FALSE(ReadFromBytes(pair, Bytes({0x63, 0x75, 0x62, 0x65, 4, 0, 0, 0, 2, 0, 0, 0})));
    EXPECT_EQ(0, pair.width);
    EXPECT_EQ(0, pair.height);
}

TEST(CachedReader, EachFailingRangeCheckLogsItsOwnLine)
{
    LogRecorder log;
    RecordingCacher cacher(16, 16);
    CachedReader reader;
    reader.InitRead(cacher, 0, 16);
    uint8_t buffer[32];
    reader.Read(buffer, 32); // past the file length and the maximum position
    EXPECT_EQ(2u, log.CorruptedCount());
    reader.End();
}

TEST(CachedReader, RefusedBlockAndRefusedCountFailTheRead)
{
    LogRecorder log;
    RecordingCacher cacher(64, 16);
    cacher.failBlock = 1;
    CachedReader reader;
    reader.InitRead(cacher, 0, 64);
    uint8_t buffer[16];
    reader.Read(buffer, 14);
    uint32_t value = 0xFFFFFFFF;
    reader.Read(value); // crosses into the block that cannot be read
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(1u, log.CorruptedCount());
    reader.End();

    struct Case
    {
        int64_t count;
        size_t elementSize;
        bool accepted;
    } cases[] = {{0, 4, true}, {15, 4, true}, {16, 4, false}, {-1, 1, false}, {60, 1, true},
                 {61, 1, false}, {INT64_C(0x4000000000000001), 4, false}, {1, SIZE_MAX, false}};
    for (const Case& c : cases)
    {
        LogRecorder countLog;
        CachedReader counted;
        RecordingCacher plain(64, 16);
        counted.InitRead(plain, 0, 64);
        counted.SetPosition(4);
        EXPECT_EQ(c.accepted, counted.CheckElementCount(c.count, c.elementSize)) << c.count;
        EXPECT_EQ(c.accepted ? 0u : 1u, countLog.CorruptedCount()) << c.count;
        counted.End();
    }
}

TEST_F(FileCacherTest, ReadsAFileWithReadAheadAndNoneBeyondTheEnd)
{
    const size_t length = 7168 * 2 + 1000;
    const std::string path = WriteTempFile("filecacher", length);
    FileCacherRead cacher(path, 7168);
    EXPECT_EQ(length, cacher.GetFileLength());
    CachedReader reader;
    reader.InitRead(cacher, 0, length);
    // Block 0 and the read-ahead of block 1.
    ASSERT_EQ(2u, s_Requests.size());
    EXPECT_EQ(0u, s_Requests[0].offset);
    EXPECT_EQ(7168u, s_Requests[1].offset);

    std::vector<uint8_t> all(length);
    reader.Read(all.data(), 7168 - 2);
    uint32_t straddling;
    reader.Read(straddling);
    reader.Read(all.data() + 7168 + 2, length - 7168 - 2);
    for (size_t i = 7168 + 2; i < length; ++i)
        ASSERT_EQ(uint8_t(i * 13 + 1), all[i]) << i;
    EXPECT_EQ(length, reader.End());
    EXPECT_FALSE(reader.IsOutOfBounds());
    for (const AsyncReadCommand& command : s_Requests)
    {
        EXPECT_LT(command.offset, length);
        EXPECT_LE(command.offset + command.size, length);
    }
    // The last block: 1,000 bytes, requested once, nothing after it.
    EXPECT_EQ(1000u, s_Requests.back().size);
}

TEST_F(FileCacherTest, FailedOrShortBlockReadIsNotHandedOutAsData)
{
    const size_t length = 7168 * 3;
    const std::string path = WriteTempFile("filecacherfail", length);
    {
        LogRecorder log;
        s_FailOffset = 7168;
        FileCacherRead cacher(path, 7168);
        CachedReader reader;
        reader.InitRead(cacher, 0, length);
        std::vector<uint8_t> head(7168 - 4);
        reader.Read(head.data(), head.size());
        uint64_t crossing = ~0ull;
        reader.Read(crossing);
        EXPECT_TRUE(reader.IsOutOfBounds());
        EXPECT_EQ(0u, crossing);
        EXPECT_EQ(1u, log.CorruptedCount());
        reader.End();
    }
    {
        // The file shrinks after it was opened: the short block is refused.
        LogRecorder log;
        s_FailOffset = size_t(-1);
        FileCacherRead cacher(path, 7168);
        ASSERT_EQ(0, truncate(path.c_str(), 7168 + 100));
        CachedReader reader;
        reader.InitRead(cacher, 7168 * 2, 7168);
        uint32_t value = 0xFFFFFFFF;
        reader.Read(value);
        EXPECT_EQ(0u, value);
        EXPECT_TRUE(reader.IsOutOfBounds());
        EXPECT_EQ(1u, log.CorruptedCount());
        reader.End();
    }
}

TEST_F(FileCacherTest, FilesOfTheVirtualFileSystemReadLikeLocalFiles)
{
    // A memory file stands for any file that is not on the local disk (a mounted archive's too):
    // its length, its blocks and a resource image of it all come through the file system.
    GetFileSystem().MountMemoryFileSystem();
    const std::string path = "mem:/serialize/cached.bin";
    std::vector<uint8_t> bytes(7168 + 500);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 5 + 2);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));

    FileCacherRead cacher(path, 7168);
    ASSERT_EQ(bytes.size(), cacher.GetFileLength());
    CachedReader reader;
    reader.InitRead(cacher, 0, bytes.size());
    std::vector<uint8_t> read(bytes.size());
    reader.Read(read.data(), read.size());
    EXPECT_EQ(bytes.size(), reader.End());
    EXPECT_FALSE(reader.IsOutOfBounds());
    EXPECT_EQ(bytes, read);

    ResourceImage image(path);
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(bytes.size(), image.GetSize());
    EXPECT_EQ(0, memcmp(bytes.data(), image.GetData(), bytes.size()));
    EXPECT_EQ(0u, uintptr_t(image.GetData()) % 16);

    LogRecorder log;
    ResourceImage missing("mem:/serialize/none.resS");
    EXPECT_FALSE(missing.IsValid());
    DeleteFileOrDirectory(path.c_str());
}

TEST(CachedWriter, FillingABlockMovesIntoTheNextAndCompleteWritingTrims)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    CachedWriter writer;
    writer.InitWrite(cacher);
    std::vector<uint8_t> data(256, 9);
    writer.Write(data.data(), data.size());
    EXPECT_EQ(256u, writer.GetPosition());
    EXPECT_EQ(512u, bytes.size());

    writer.SetPosition(10); // an earlier block: ignored
    EXPECT_EQ(256u, writer.GetPosition());
    uint8_t odd = 1;
    writer.Write(odd);
    writer.Align4Write();
    EXPECT_EQ(260u, writer.GetPosition());
    EXPECT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(260u, bytes.size());
    EXPECT_EQ(1, bytes[256]);
    EXPECT_EQ(0, bytes[257] | bytes[258] | bytes[259]);

    // A large write spans many blocks and reads back through the memory reader.
    dynamic_array<uint8_t> big;
    MemoryCacheWriter bigCacher(big);
    CachedWriter bigWriter;
    bigWriter.InitWrite(bigCacher);
    std::vector<uint8_t> pattern(1000);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i);
    bigWriter.Write(pattern.data(), 3);
    bigWriter.Write(pattern.data() + 3, pattern.size() - 3);
    EXPECT_TRUE(bigWriter.CompleteWriting());
    ASSERT_EQ(1000u, big.size());
    MemoryCacheReader reader(big);
    CachedReader cursor;
    cursor.InitRead(reader, 0, big.size());
    std::vector<uint8_t> back(1000);
    cursor.Read(back.data(), back.size());
    EXPECT_EQ(pattern, back);
    EXPECT_EQ(1000u, cursor.End());
    EXPECT_EQ(0, reader.GetLockCount());
}

TEST(MemoryCachers, BlockListAndBaseAddressQueries)
{
    uint8_t a[256], b[256];
    for (int i = 0; i < 256; ++i)
    {
        a[i] = uint8_t(i);
        b[i] = uint8_t(255 - i);
    }
    uint8_t* blocks[] = {a, b};
    MemoryCacherReadBlocks cacher(blocks, 300, 256);
    CachedReader reader;
    reader.InitRead(cacher, 0, 300);
    reader.SetPosition(254);
    uint32_t value;
    reader.Read(value);
    EXPECT_EQ(uint32_t(254 | 255 << 8 | 255 << 16 | 254 << 24), value);
    uint8_t tail[42];
    reader.Read(tail, sizeof(tail));
    EXPECT_EQ(300u, reader.End());
    EXPECT_EQ(a, cacher.GetAddressOfMemory());
    EXPECT_EQ("none", cacher.GetPathName());

    LogRecorder log;
    RecordingCacher recording(4, 4);
    EXPECT_EQ(nullptr, recording.GetAddressOfMemory());
    EXPECT_EQ(1u, log.Count("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}
