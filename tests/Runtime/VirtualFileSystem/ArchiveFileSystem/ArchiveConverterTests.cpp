#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveTestSupport.h"

using namespace ArchiveStorageHeader;
using namespace archivetest;

namespace
{
// Chooses the target as the download cache does: LZ4 wanted, 131072-byte chunks.
struct CacheListener : IArchiveStorageConverterListener
{
    std::string target;
    bool blocksSeen = false, directorySeen = false, initialized = false;
    float progressAtParse = -1;
    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader*) override
    {
        blocksSeen = true;
        progressAtParse = converter->GetProgress();
        initialized = converter->InitializeTargetArchive(target.c_str(), kCompressionLz4, 131072);
        return initialized;
    }
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader*) override
    {
        directorySeen = true;
        return true;
    }
};

// Feeds the source in pieces of `piece` bytes; answers the finalize result.
bool Convert(const Bytes& source, const std::string& target, size_t piece, bool threaded, uint32_t* crc,
             CacheListener* seen = nullptr)
{
    CacheListener listener;
    listener.target = target;
    ArchiveStorageConverter converter(&listener, threaded);
    for (size_t at = 0; at < source.size(); at += piece)
        if (converter.ProcessData(source.data() + at, std::min(piece, source.size() - at)) < 0)
            return false;
    const bool ok = converter.FinalizeTargetArchive(crc);
    if (seen)
        *seen = listener;
    return ok;
}

Bytes LzmaSource()
{
    FsSpec layout;
    layout.files = SampleFiles(3);
    layout.blocks = {{0, 1, true}};
    return BuildFs(layout);
}
}

class ArchiveConverterTest : public ArchiveTest
{
};

TEST_F(ArchiveConverterTest, LzmaSourceBecomesLz4ChunksWithTheInfoAtTheEnd)
{
    const Bytes source = LzmaSource();
    const std::string target = Path("cache.korvo");
    uint32_t crc = 0;
    CacheListener seen;
    ASSERT_TRUE(Convert(source, target, source.size(), false, &crc, &seen));
    EXPECT_TRUE(seen.blocksSeen && seen.directorySeen && seen.initialized);
    EXPECT_EQ(0.0f, seen.progressAtParse);

    const Bytes stream = Stream(SampleFiles(3));
    EXPECT_EQ(CRCDone(CRCFeed(CRCBegin(), stream.data(), stream.size())), crc);
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(target.c_str(), 0));
    EXPECT_TRUE(reader->GetHeader().flags & kInfoAtEnd);
    const std::vector<StorageBlock>& blocks = reader->GetBlocksInfo().blocks;
    ASSERT_EQ((stream.size() + 131071) / 131072, blocks.size());
    for (size_t i = 0; i + 1 < blocks.size(); ++i)
        EXPECT_EQ(131072u, blocks[i].uncompressedSize);
    EXPECT_EQ(2, blocks[0].flags);
    const std::vector<File> files = SampleFiles(3);
    ASSERT_EQ(files.size(), reader->GetDirectoryInfo().nodes.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(files[i].path, reader->GetDirectoryInfo().nodes[i].path);
        EXPECT_EQ(files[i].data, ReadNode(reader.reader, reader->GetDirectoryInfo().nodes[i]));
    }
    reader->MakeStorageUnused();
}

TEST_F(ArchiveConverterTest, OutputDoesNotDependOnHowTheBytesArrive)
{
    FsSpec layout;
    layout.files = {{"CAB-1", Pattern(30000, 1), 4}, {"CAB-1.resS", Noise(9000, 2), 0}};
    layout.blocks = {{0, 1, true}};
    const Bytes source = BuildFs(layout);
    std::string hashes[4];
    const size_t pieces[] = {source.size(), 1, 1, 4099};
    const bool threaded[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i)
    {
        const std::string target = Path("out" + std::to_string(i));
        uint32_t crc = 0;
        ASSERT_TRUE(Convert(source, target, pieces[i], threaded[i], &crc)) << i;
        hashes[i] = Sha256(ReadFileBytes(target));
    }
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(hashes[0], hashes[i]) << i;
}

TEST_F(ArchiveConverterTest, Lz4SourceIsCopiedByteForByte)
{
    FsSpec layout;
    layout.files = SampleFiles(4);
    layout.blocks = {{131072, 2}, {131072, 0}, {0, 3}};
    const Bytes source = BuildFs(layout);
    for (bool threaded : {false, true})
    {
        const std::string target = Path(threaded ? "copy-t" : "copy");
        uint32_t crc = 7;
        ASSERT_TRUE(Convert(source, target, 65536 + 17, threaded, &crc));
        EXPECT_EQ(0u, crc);
        EXPECT_EQ(Sha256(source), Sha256(ReadFileBytes(target)));
    }
}

TEST_F(ArchiveConverterTest, IncompleteOrUnparsableSourcesFail)
{
    const Bytes source = LzmaSource();
    {
        // An early finalize answers false and leaves the partial target behind.
        CacheListener listener;
        listener.target = Path("early.korvo");
        ArchiveStorageConverter converter(&listener, false);
        EXPECT_EQ(1, converter.ProcessData(source.data(), source.size() / 2));
        EXPECT_GT(converter.GetOriginalArchiveSize(), 0u);
        EXPECT_GT(converter.GetUncompressedArchiveSize(), converter.GetOriginalArchiveSize());
        ASSERT_TRUE(converter.GetDirectoryInfo());
        LogCapture log;
        uint32_t crc = 0;
        EXPECT_FALSE(converter.FinalizeTargetArchive(&crc));
        EXPECT_EQ(1u, log.Take().size());
        EXPECT_TRUE(DiskExists(listener.target));
    }
    {
        // Info at the end and no size yet: never parsed.
        FsSpec layout = MixedSpec();
        layout.infoAtEnd = true;
        layout.zeroSizeField = true;
        const Bytes atEnd = BuildFs(layout);
        CacheListener listener;
        listener.target = Path("never.korvo");
        ArchiveStorageConverter converter(&listener, false);
        EXPECT_EQ(1, converter.ProcessData(atEnd.data(), atEnd.size()));
        EXPECT_FALSE(listener.blocksSeen);
        EXPECT_EQ(0.0f, converter.GetProgress());
        EXPECT_EQ(0u, converter.GetOriginalArchiveSize());
    }
    {
        // Not an archive: -1 at once and from then on.
        CacheListener listener;
        listener.target = Path("junk.korvo");
        ArchiveStorageConverter converter(&listener, false);
        const Bytes junk(100, 'j');
        LogCapture log;
        EXPECT_EQ(-1, converter.ProcessData(junk.data(), junk.size()));
        EXPECT_EQ(-1, converter.ProcessData(junk.data(), 1));
        EXPECT_EQ(1u, log.Take().size());
        EXPECT_FALSE(converter.FinalizeTargetArchive(nullptr));
    }
    {
        // A corrupt LZMA stream fails the threaded conversion; the producer is never stuck.
        Bytes corrupt = source;
        for (size_t i = corrupt.size() / 3; i < corrupt.size() - 100; i += 7)
            corrupt[i] ^= 0x5A;
        LogCapture log;
        uint32_t crc = 0;
        EXPECT_FALSE(Convert(corrupt, Path("corrupt.korvo"), 3000, true, &crc));
    }
}
