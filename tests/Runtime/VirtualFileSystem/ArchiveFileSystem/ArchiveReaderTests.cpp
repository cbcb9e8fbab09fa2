#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveTestSupport.h"

#include <functional>

using namespace ArchiveStorageHeader;
using namespace archivetest;

namespace
{
struct Fixture
{
    const char* name;
    std::function<Bytes()> build;
};

FsSpec WithFlags(std::function<void(FsSpec&)> change)
{
    FsSpec layout = MixedSpec();
    change(layout);
    return layout;
}

// Every layout the reader accepts, built by the test-only writer.
const std::vector<Fixture>& Fixtures()
{
    static const std::vector<Fixture> s_Fixtures = {
        {"mixed v6", [] { return BuildFs(MixedSpec()); }},
        {"many LZ4 chunks", [] { return BuildFs(ManyChunksSpec()); }},
        {"info LZ4", [] { return BuildFs(WithFlags([](FsSpec& s) { s.infoCode = 2; })); }},
        {"info LZMA", [] { return BuildFs(WithFlags([](FsSpec& s) { s.infoCode = 1; })); }},
        {"info at end", [] { return BuildFs(WithFlags([](FsSpec& s) { s.infoAtEnd = true; })); }},
        {"info at end, LZ4", [] { return BuildFs(WithFlags([](FsSpec& s) { s.infoAtEnd = true; s.infoCode = 2; })); }},
        {"web signature", [] { return BuildFs(WithFlags([](FsSpec& s) { s.webSignature = true; })); }},
        {"version 0", [] { return BuildFs(WithFlags([](FsSpec& s) { s.version = 0; })); }},
        {"legacy web v3", [] { return BuildLegacyWeb(SampleFiles(), 3); }},
        {"legacy web v5", [] { return BuildLegacyWeb(SampleFiles(), 5); }},
        {"legacy raw v1", [] { return BuildLegacyRaw(SampleFiles(), 1); }},
        {"legacy raw v4", [] { return BuildLegacyRaw(SampleFiles(), 4); }},
        {"legacy archive", [] { return BuildLegacyArchive(SampleFiles(), 40000); }},
    };
    return s_Fixtures;
}

const File* FindFile(const std::vector<File>& files, const std::string& path)
{
    for (const File& f : files)
        if (f.path == path)
            return &f;
    return nullptr;
}
}

class ArchiveReaderTest : public ArchiveTest
{
};

TEST_F(ArchiveReaderTest, EveryNodeOfEveryLayoutReadsBack)
{
    const std::vector<File> files = SampleFiles();
    for (const Fixture& fixture : Fixtures())
    {
        SCOPED_TRACE(fixture.name);
        const std::string path = Put("fixture.korvo", fixture.build());
        ReaderRef reader;
        ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
        if (!reader->IsDirectoryRead())
        {
            // A legacy web stream begins with its directory: the first read delivers it.
            uint8_t first[4096];
            uint64_t got = 0;
            ASSERT_TRUE(reader->Read(0, sizeof(first), first, &got));
            ASSERT_TRUE(reader->IsDirectoryRead());
        }
        const DirectoryInfo& directory = reader->GetDirectoryInfo();
        ASSERT_EQ(files.size(), directory.nodes.size());
        for (const Node& node : directory.nodes)
        {
            const File* source = FindFile(files, node.path);
            ASSERT_TRUE(source) << node.path;
            EXPECT_EQ(source->data, ReadNode(reader.reader, node)) << node.path;
        }
        reader->MakeStorageUnused();
    }
}

TEST_F(ArchiveReaderTest, ReadsAcrossBlocksAndAtTheEdges)
{
    const FsSpec layout = MixedSpec();
    const Bytes stream = Stream(layout.files);
    const std::string path = Put("mixed.korvo", BuildFs(layout));
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    ASSERT_EQ(5u, reader->GetBlocksInfo().blocks.size());

    // From inside the raw block through the LZ4 block into the LZMA block.
    Bytes out(40000);
    uint64_t got = 0;
    ASSERT_TRUE(reader->Read(15000, out.size(), out.data(), &got));
    ASSERT_EQ(out.size(), got);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), stream.begin() + 15000));

    // A read past the end is cut; at the end it fails; 0 bytes inside is fine.
    ASSERT_TRUE(reader->Read(stream.size() - 10, 100, out.data(), &got));
    EXPECT_EQ(10u, got);
    EXPECT_FALSE(reader->Read(stream.size(), 1, out.data(), &got));
    EXPECT_TRUE(reader->Read(5, 0, out.data(), &got));
    EXPECT_EQ(0u, got);

    // The whole stream in one read, in order.
    Bytes all(stream.size());
    ASSERT_TRUE(reader->Read(0, all.size(), all.data(), &got));
    EXPECT_EQ(stream, all);
    reader->MakeStorageUnused();
    EXPECT_EQ(0u, reader->GetCachedBlockCount());
}

TEST_F(ArchiveReaderTest, StreamedLzmaBlockDecodesInWindows)
{
    FsSpec layout;
    layout.files = {{"big", Pattern(400000, 9), 0}};
    layout.blocks = {{0, 1, true}};
    const std::string path = Put("stream.korvo", BuildFs(layout));
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    EXPECT_TRUE(reader->HasStreamBlocks());

    Bytes out(layout.files[0].data.size());
    uint64_t done = 0;
    while (done < out.size())
    {
        uint64_t got = 0;
        ASSERT_TRUE(reader->Read(done, 50000, out.data() + done, &got));
        ASSERT_GT(got, 0u);
        done += got;
    }
    EXPECT_EQ(layout.files[0].data, out);
    EXPECT_EQ(4u, reader->GetDecodeCount()); // windows of 131072 bytes: 3 full and the rest
    EXPECT_EQ(1u, reader->GetCachedBlockCount());

    // Going back restarts the stream in the idle cached block.
    uint8_t byte = 0;
    uint64_t got = 0;
    ASSERT_TRUE(reader->Read(10, 1, &byte, &got));
    EXPECT_EQ(layout.files[0].data[10], byte);
    EXPECT_EQ(1u, reader->GetCachedBlockCount());
    EXPECT_EQ(5u, reader->GetDecodeCount());
    reader->MakeStorageUnused();
}

TEST_F(ArchiveReaderTest, StoredSizeEqualToSizeIsCopiedWhateverTheCode)
{
    // The writer stores LZ4 "compressed" bytes; patch the block to claim code 2 over raw bytes.
    FsSpec layout;
    layout.files = {{"raw", Noise(5000, 4), 0}};
    layout.blocks = {{0, 0}};
    Bytes bytes = BuildFs(layout);
    const size_t blockFlagsAt = 46 + 16 + 4 + 8;
    bytes[blockFlagsAt + 1] = 2;
    const std::string path = Put("equal.korvo", bytes);
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    EXPECT_EQ(layout.files[0].data, ReadNode(reader.reader, reader->GetDirectoryInfo().nodes[0]));
    EXPECT_EQ(0u, reader->GetDecodeCount());
    reader->MakeStorageUnused();
}

TEST_F(ArchiveReaderTest, ReadFileSeeksInsideTheNodeAndClosingDropsTheCache)
{
    const std::string path = Put("mixed.korvo", BuildFs(MixedSpec()));
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    reader->MakeStorageUnused();
    const Node& node = reader->GetDirectoryInfo().nodes[0];
    const Bytes source = SampleFiles()[0].data;
    {
        ArchiveReadFile file(reader.reader, &node);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(2, reader->GetRefCount());
        EXPECT_FALSE(file.Seek(int64_t(node.size), kFileOriginBegin));
        EXPECT_FALSE(file.Seek(-1, kFileOriginBegin));
        ASSERT_TRUE(file.Seek(1, kFileOriginEnd));
        EXPECT_EQ(node.size - 1, file.Position());
        uint8_t byte = 0;
        uint64_t got = 0;
        ASSERT_TRUE(file.Read(1, &byte, &got));
        EXPECT_EQ(source.back(), byte);
        EXPECT_EQ(node.size, file.Position());
        EXPECT_FALSE(file.Read(node.size + 1, 1, &byte, &got));
        ASSERT_TRUE(file.Seek(-10, kFileOriginCurrent));
        EXPECT_FALSE(file.Write(1, &byte, &got));
        EXPECT_GT(reader->GetCachedBlockCount(), 0u);
    }
    EXPECT_EQ(0u, reader->GetCachedBlockCount());
    EXPECT_EQ(1, reader->GetRefCount());
}

TEST_F(ArchiveReaderTest, LegacyWebLengthIsSkipped)
{
    const Bytes bytes = BuildLegacyWeb(SampleFiles(), 3);
    const std::string path = Put("web.korvo", bytes);
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    EXPECT_FALSE(reader->IsDirectoryRead());
    const StorageBlock& block = reader->GetBlocksInfo().blocks[0];
    EXPECT_EQ(0x41, block.flags);
    EXPECT_EQ(bytes.size() - reader->GetDataOffset() - 8, block.compressedSize);
    // Reading in small pieces: the directory is collected until it parses.
    uint8_t piece[7];
    uint64_t got = 0;
    for (uint64_t at = 0; !reader->IsDirectoryRead() && at < 200; at += got)
        ASSERT_TRUE(reader->Read(at, sizeof(piece), piece, &got));
    EXPECT_TRUE(reader->IsDirectoryRead());
    EXPECT_EQ(4u, reader->GetDirectoryInfo().nodes[0].flags); // "CAB-1234" is a serialized file
    EXPECT_EQ(0u, reader->GetDirectoryInfo().nodes[1].flags);
    reader->MakeStorageUnused();
}

TEST_F(ArchiveReaderTest, ArchiveAtAnOriginInsideAFile)
{
    Bytes bytes(1000, 0x5A);
    const Bytes archive = BuildFs(MixedSpec());
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    const std::string path = Put("embedded.bin", bytes);
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 1000));
    EXPECT_EQ(SampleFiles()[1].data, ReadNode(reader.reader, reader->GetDirectoryInfo().nodes[1]));
    reader->MakeStorageUnused();
}

TEST_F(ArchiveReaderTest, CorruptArchivesFailCleanlyWithOneLine)
{
    const Bytes good = BuildFs(MixedSpec());
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> change;
        int expected;
    } cases[] = {
        {"missing file", nullptr, -1},
        {"empty", [](Bytes& b) { b.clear(); }, 1},
        {"garbage", [](Bytes& b) { b.assign(300, 0x7F); }, -1},
        {"version 7", [](Bytes& b) { SetU32(b, 8, 7); }, -1},
        {"info size beyond the file", [](Bytes& b) { SetU32(b, 34, 0x7FFFFFF0); SetU32(b, 38, 0x7FFFFFF0); }, 1},
        {"huge block count", [](Bytes& b) { SetU32(b, 46 + 16, 0xFFFFFFF0u); }, 1},
        {"no decoder for the info", [](Bytes& b) { b[45] = 0x45; }, -1},
        {"truncated header", [](Bytes& b) { b.resize(40); }, 1},
        {"truncated info", [](Bytes& b) { b.resize(100); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = Path("missing.korvo");
        if (c.change)
        {
            Bytes bytes = good;
            c.change(bytes);
            path = Put("corrupt.korvo", bytes);
        }
        LogCapture log;
        ReaderRef reader;
        EXPECT_EQ(c.expected, reader->Initialize(path.c_str(), 0));
        const std::vector<std::string> lines = log.Take();
        EXPECT_EQ(c.expected < 0 ? 1u : 0u, lines.size());
        if (c.change && c.expected < 0 && !lines.empty())
        {
            EXPECT_NE(std::string::npos, lines[0].find("Unable to read header from archive file: " + path));
        }
        EXPECT_EQ(0u, reader->GetCachedBlockCount());
    }

    // A data area cut short reads short, not wrong; also for blocks whose stored bytes are read
    // ahead.
    for (const FsSpec& layout : {MixedSpec(), ManyChunksSpec()})
    {
        const Bytes whole = BuildFs(layout);
        Bytes cut = whole;
        cut.resize(whole.size() - 5000);
        const std::string path = Put("cut.korvo", cut);
        ReaderRef reader;
        ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
        const Bytes stream = Stream(layout.files);
        Bytes all(stream.size());
        uint64_t got = 0;
        ASSERT_TRUE(reader->Read(0, all.size(), all.data(), &got));
        EXPECT_LT(got, stream.size());
        EXPECT_TRUE(std::equal(all.begin(), all.begin() + got, stream.begin()));

        // Once the rest of the file arrives, the same open reader reads the whole stream.
        FILE* f = fopen(path.c_str(), "ab");
        ASSERT_TRUE(f);
        ASSERT_EQ(5000u, fwrite(whole.data() + cut.size(), 1, 5000, f));
        fclose(f);
        ASSERT_TRUE(reader->Read(0, all.size(), all.data(), &got));
        EXPECT_EQ(stream.size(), got);
        EXPECT_EQ(stream, all);
        reader->MakeStorageUnused();
    }
}

// Blocks that cannot be decoded open with the archive; only reads that reach them fail.
TEST_F(ArchiveReaderTest, UndecodableBlocksFailOnlyTheReadsThatReachThem)
{
    const std::vector<File> files = {{"good", Pattern(20000, 1), 0}, {"bad", Pattern(30000, 2), 0}};
    const size_t secondBlockSizeAt = 46 + 20 + 10; // uncompressedSize of block 1
    struct Case
    {
        const char* name;
        BlockSpec bad;
        uint32_t claimedSize; // written over block 1's size when not 0
    } cases[] = {
        {"code 7 (no decoder)", {0, 2, false, 7}, 0},
        {"code 4 (decoder slot, no decoder)", {0, 2, false, 4}, 0},
        {"code 63, streamed", {0, 1, true, 63}, 0},
        {"more than LZ4 can make of its bytes", {0, 2}, 0xFFFFFFF0u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FsSpec layout;
        layout.files = files;
        layout.blocks = {{20000, 2}, c.bad};
        Bytes bytes = BuildFs(layout);
        if (c.claimedSize)
            SetU32(bytes, secondBlockSizeAt, c.claimedSize);
        const std::string path = Put("bad-block.korvo", bytes);
        LogCapture log;
        ReaderRef reader;
        ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
        const DirectoryInfo& directory = reader->GetDirectoryInfo();
        ASSERT_EQ(2u, directory.nodes.size());
        for (int pass = 0; pass < 2; ++pass)
        {
            EXPECT_EQ(files[0].data, ReadNode(reader.reader, directory.nodes[0]));
            Bytes out(100, 0);
            uint64_t got = 7;
            EXPECT_FALSE(reader->Read(20000, out.size(), out.data(), &got));
            EXPECT_EQ(0u, got);
            // A read that starts in the good block and runs into the bad one fails as a whole.
            EXPECT_FALSE(reader->Read(19950, out.size(), out.data(), &got));
        }
        EXPECT_EQ(0u, log.Take().size());
        reader->MakeStorageUnused();
    }
}

// Through a node's file: reads follow the reader's steps in order (no blocks, at or beyond the
// stream's end, then size 0), so a node reaching past the end reads as far as the stream goes.
TEST_F(ArchiveReaderTest, NodeReadsAnswerForTheStreamTheyReach)
{
    FsSpec layout;
    layout.files = {{"a", Pattern(3000, 1), 0}, {"b", Pattern(2000, 2), 0}};
    layout.blocks = {{2500, 2}, {0, 0}};
    const uint64_t end = 5000;
    layout.extraNodes = {{"past", end - 100, 1000}, {"beyond", end + 10, 50}, {"wraps", ~0ull - 5, 100}};
    const Bytes stream = Stream(layout.files);
    const std::vector<File> legacyFiles = {{"x", Pattern(300, 3), 0}, {"y", Pattern(20, 4), 0}};

    struct Case
    {
        const char* name;
        int archive; // 0 the layout above, 1 an archive without blocks
        const char* node;
        uint64_t offset, size;
        bool ok;
        uint64_t got;
        uint64_t streamAt; // where the bytes read come from
    } cases[] = {
        {"inside", 0, "a", 10, 100, true, 100, 10},
        {"0 bytes inside", 0, "a", 10, 0, true, 0, 0},
        {"0 bytes at a node's end inside the stream", 0, "a", 3000, 0, true, 0, 0},
        {"0 bytes at the stream's end", 0, "b", 2000, 0, false, 0, 0},
        {"past the node's size", 0, "b", 2001, 0, false, 0, 0},
        {"node past the end: cut at the end", 0, "past", 0, 1000, true, 100, end - 100},
        {"node past the end: at the end", 0, "past", 100, 10, false, 0, 0},
        {"node past the end: 0 bytes inside", 0, "past", 50, 0, true, 0, 0},
        {"node beyond the end", 0, "beyond", 0, 50, false, 0, 0},
        {"node beyond the end: 0 bytes", 0, "beyond", 0, 0, false, 0, 0},
        {"node whose offset overflows", 0, "wraps", 10, 10, false, 0, 0},
        {"no blocks", 1, "x", 0, 300, false, 0, 0},
        {"no blocks: 0 bytes", 1, "x", 0, 0, false, 0, 0},
    };
    const std::string paths[] = {Put("nodes.korvo", BuildFs(layout)), Put("noblocks.korvo", BuildLegacyArchive(legacyFiles, 0))};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReaderRef reader;
        ASSERT_EQ(0, reader->Initialize(paths[c.archive].c_str(), 0));
        ASSERT_TRUE(reader->IsDirectoryRead());
        const Node* node = nullptr;
        for (const Node& n : reader->GetDirectoryInfo().nodes)
            if (n.path == c.node)
                node = &n;
        ASSERT_TRUE(node);
        ArchiveReadFile file(reader.reader, node);
        Bytes out(std::max<uint64_t>(c.size, 1), 0xCC);
        uint64_t got = 99;
        EXPECT_EQ(c.ok, file.Read(c.offset, c.size, out.data(), &got));
        EXPECT_EQ(c.got, got);
        if (c.offset <= node->size)
        {
            EXPECT_EQ(c.offset + got, file.Position());
        }
        if (c.got)
        {
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + c.got, stream.begin() + c.streamAt));
        }
        reader->MakeStorageUnused();
    }
}

TEST_F(ArchiveReaderTest, EveryTruncationOfEveryLayoutIsSafe)
{
    for (const Fixture& fixture : Fixtures())
    {
        SCOPED_TRACE(fixture.name);
        const Bytes bytes = fixture.build();
        const size_t step = std::max<size_t>(1, bytes.size() / 41);
        for (size_t size = 0; size < bytes.size(); size += (size < 160 ? 1 : step))
        {
            const std::string path = Put("t.korvo", Bytes(bytes.begin(), bytes.begin() + size));
            ReaderRef reader;
            const int result = reader->Initialize(path.c_str(), 0);
            ASSERT_TRUE(result == 0 || result == 1 || result == -1);
            if (result != 0)
                continue;
            Bytes out(64 * 1024);
            uint64_t got = 0;
            for (uint64_t at = 0; at < 200000; at += 90001)
                reader->Read(at, out.size(), out.data(), &got);
            reader->MakeStorageUnused();
        }
    }
}
