#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveTestSupport.h"

using namespace ArchiveStorageHeader;
using namespace archivetest;

class ArchiveCreatorTest : public ArchiveTest
{
};

TEST_F(ArchiveCreatorTest, ChunksAreCutAndStoredCompressedOnlyWhenSmaller)
{
    const std::string path = Path("chunks.korvo");
    Bytes data = Pattern(300000, 5);
    const Bytes noise = Noise(131072, 6);
    std::copy(noise.begin(), noise.end(), data.begin() + 131072); // the second chunk does not compress
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path.c_str(), false, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelFastest, 131072));
    ASSERT_TRUE(creator.AppendData(data.data(), 1000));
    ASSERT_TRUE(creator.AppendData(data.data() + 1000, data.size() - 1000));
    ASSERT_TRUE(creator.AppendRawNode("CAB-x", kNodeSerializedFile, 0, 200000));
    ASSERT_TRUE(creator.AppendRawNode("CAB-x.resS", 0, 200000, 100000));
    uint32_t crc = 0;
    ASSERT_TRUE(creator.Finalize(&crc));
    EXPECT_EQ(CRCDone(CRCFeed(CRCBegin(), data.data(), data.size())), crc);

    const std::vector<StorageBlock>& blocks = creator.GetBlocksInfo().blocks;
    ASSERT_EQ(3u, blocks.size());
    const uint32_t sizes[] = {131072, 131072, 37856};
    const uint16_t codes[] = {2, 0, 2};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sizes[i], blocks[i].uncompressedSize);
        EXPECT_EQ(codes[i], blocks[i].flags);
    }
    EXPECT_LT(blocks[0].compressedSize, blocks[0].uncompressedSize);
    EXPECT_EQ(131072u, blocks[1].compressedSize);

    // Info at the end, raw, with the directory; the reader gives the bytes back.
    const Bytes file = ReadFileBytes(path);
    EXPECT_EQ(file.size(), creator.GetHeader().size);
    EXPECT_EQ(0xC0u, creator.GetHeader().flags);
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    ASSERT_EQ(2u, reader->GetDirectoryInfo().nodes.size());
    Bytes back(data.size());
    uint64_t got = 0;
    ASSERT_TRUE(reader->Read(0, back.size(), back.data(), &got));
    EXPECT_EQ(data, back);
    reader->MakeStorageUnused();
}

TEST_F(ArchiveCreatorTest, EveryHeaderPlacementRoundTrips)
{
    const Bytes data = Pattern(70000, 8);
    for (int mode = 0; mode < 4; ++mode)
    {
        const bool infoAfterHeader = mode & 1, web = mode & 2;
        SCOPED_TRACE(mode);
        const std::string path = Path("round.korvo");
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(path.c_str(), infoAfterHeader, web));
        ASSERT_TRUE(creator.BeginBlock(kCompressionNone, kCompressionLevelNone, 30000));
        ASSERT_TRUE(creator.AppendData(data.data(), 40000));
        ASSERT_TRUE(creator.BeginStreamBlock(kCompressionNone, kCompressionLevelNone));
        ASSERT_TRUE(creator.AppendData(data.data() + 40000, 30000));
        ASSERT_TRUE(creator.AppendRawNode("x", 0, 0, data.size()));
        ASSERT_TRUE(creator.Finalize());
        EXPECT_FALSE(DiskExists(path + ".tmp"));
        const Bytes file = ReadFileBytes(path);
        EXPECT_EQ(web ? 'W' : 'F', file[5]);
        ASSERT_EQ(3u, creator.GetBlocksInfo().blocks.size());
        EXPECT_EQ(0x40, creator.GetBlocksInfo().blocks[2].flags);

        ReaderRef reader;
        ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
        EXPECT_EQ(data, ReadNode(reader.reader, reader->GetDirectoryInfo().nodes[0]));
        reader->MakeStorageUnused();
    }
}

TEST_F(ArchiveCreatorTest, RefusalsAreLogged)
{
    const std::string path = Path("bad.korvo");
    {
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(path.c_str(), false, false));
        EXPECT_FALSE(creator.BeginBlock(kCompressionLzma, kCompressionLevelMaximum, 1024));
        EXPECT_FALSE(creator.BeginBlock(kCompressionLz4HC, kCompressionLevelMaximum, 1024));
        EXPECT_FALSE(creator.BeginStreamBlock(kCompressionLz4, kCompressionLevelMaximum));

        LogCapture log;
        EXPECT_FALSE(creator.AppendData("x", 1));
        EXPECT_FALSE(creator.Finalize());
        const std::vector<std::string> lines = log.Take();
        ASSERT_EQ(3u, lines.size());
        EXPECT_EQ("BeginBlock must be called before adding any data to the archive '" + path + "'!", lines[0]);
        EXPECT_EQ(lines[0], lines[1]);
        EXPECT_EQ("Unable to process final block of to archive file: '" + path + "'", lines[2]);
    }
    {
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(path.c_str(), false, false));
        LogCapture log;
        ASSERT_TRUE(creator.AppendRawNode("a", 0, 0, 10));
        EXPECT_FALSE(creator.AppendRawNode("a", 0, 20, 10));
        EXPECT_TRUE(creator.AppendRawNode("b", 0, 10, 10)); // touching is not overlapping
        EXPECT_FALSE(creator.AppendRawNode("c", 0, 5, 0));  // empty but inside "a"
        EXPECT_TRUE(creator.AppendRawNode("d", 0, 0, 0));   // empty at a node's start
        const std::vector<std::string> lines = log.Take();
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ("Node 'a' already exists in the archive", lines[0]);
        EXPECT_EQ("Node 'c' overlaps with existing node 'a' in the archive", lines[1]);
    }
    LogCapture log;
    ArchiveStorageCreator creator;
    EXPECT_FALSE(creator.Initialize(Path("no/such/dir/x.korvo").c_str(), true, false));
    ASSERT_EQ(1u, log.Take().size());
    EXPECT_NE(std::string::npos, log.Take()[0].find("x.korvo.tmp"));
}

TEST_F(ArchiveCreatorTest, EmptyArchiveMeasuresHeaderAndEmptyInfo)
{
    const std::string path = Path("empty.korvo");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path.c_str(), false, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelFastest, 131072));
    uint32_t crc = 1;
    ASSERT_TRUE(creator.Finalize(&crc));
    EXPECT_EQ(0u, crc);
    EXPECT_EQ(70u, ReadFileBytes(path).size());
    EXPECT_TRUE(creator.GetBlocksInfo().blocks.empty());
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    EXPECT_TRUE(reader->GetDirectoryInfo().nodes.empty());
    reader->MakeStorageUnused();
}
