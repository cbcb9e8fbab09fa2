#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveTestSupport.h"

using namespace ArchiveStorageHeader;
using namespace archivetest;

namespace
{
// Runs fn over an accessor of the bytes.
template <typename Fn> int OverBytes(Bytes bytes, Fn fn)
{
    FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kFilePermissionRead, bytes.data(), bytes.size(), false);
    FileAccessor accessor;
    if (!accessor.Open(entry, kFilePermissionRead))
        return 99;
    return fn(accessor);
}

int ReadSignatureAndHeader(const Bytes& bytes, Header& header)
{
    return OverBytes(bytes, [&](FileAccessor& a) {
        int r = ReadHeaderSignature(a, header);
        return r ? r : ReadHeader(a, header);
    });
}
}

TEST(ArchiveFormat, SizesFollowTheLayout)
{
    Header header;
    EXPECT_EQ(46u, GetHeaderSize(header));
    header.MakeWebPluginCompatible();
    EXPECT_EQ("KorvoWeb", header.signature);
    EXPECT_EQ(6u, header.version);
    EXPECT_EQ(47u, GetHeaderSize(header));

    BlocksInfo blocks;
    EXPECT_EQ(20u, GetBlocksInfoSize(blocks));
    blocks.blocks.resize(3);
    EXPECT_EQ(50u, GetBlocksInfoSize(blocks));
    DirectoryInfo directory;
    EXPECT_EQ(4u, GetDirectoryInfoSize(directory));
    directory.nodes.resize(2);
    directory.nodes[0].path = "abc";
    EXPECT_EQ(4u + 21 + 3 + 21, GetDirectoryInfoSize(directory));

    Header atEnd;
    atEnd.flags = kInfoAtEnd;
    EXPECT_EQ(~0ull, GetBlocksInfoOffset(atEnd));
    EXPECT_EQ(0u, GetSizeRequiredToParseHeaderAndBlocksInfo(atEnd));
    EXPECT_EQ(46u, GetDataOffset(atEnd));
    atEnd.size = 1000;
    atEnd.compressedBlocksInfoSize = 100;
    EXPECT_EQ(900u, GetBlocksInfoOffset(atEnd));
    EXPECT_EQ(1000u, GetSizeRequiredToParseHeaderAndBlocksInfo(atEnd));
    Header front;
    front.compressedBlocksInfoSize = 30;
    EXPECT_EQ(46u, GetBlocksInfoOffset(front));
    EXPECT_EQ(76u, GetDataOffset(front));
    EXPECT_EQ(76u, GetSizeRequiredToParseHeaderAndBlocksInfo(front));
}

TEST(ArchiveFormat, WritersAreBigEndianAndReadBack)
{
    Header header;
    header.size = 0x0102030405060708ull;
    header.compressedBlocksInfoSize = 0x11;
    header.uncompressedBlocksInfoSize = 0x22;
    header.flags = 0x140;
    BlocksInfo blocks;
    blocks.blocks.push_back({0xA0B0C0D0u, 7, 0x42});
    DirectoryInfo directory;
    directory.nodes.push_back({5, 6, 4, "a/b"});

    FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kFilePermissionReadWrite, nullptr, 0, true);
    FileAccessor a;
    ASSERT_TRUE(a.Open(entry, kFilePermissionReadWrite));
    ASSERT_TRUE(WriteHeader(a, header) && WriteBlocksInfo(a, header, blocks) && WriteDirectoryInfo(a, header, directory));
    Bytes bytes(a.Size());
    uint64_t got = 0;
    ASSERT_TRUE(a.Read(0, bytes.size(), bytes.data(), &got));
    ASSERT_EQ(46u + 30 + 4 + 21 + 3, bytes.size());
    const Bytes start{'K', 'o', 'r', 'v', 'o', 'F', 'S', 0, 0, 0, 0, 6};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin()));
    EXPECT_EQ(0x01u, bytes[26]);
    EXPECT_EQ(0x08u, bytes[33]);
    EXPECT_EQ(0xA0u, bytes[46 + 20]); // first byte of the block's uncompressed size

    Header back;
    BlocksInfo blocksBack;
    DirectoryInfo directoryBack;
    EXPECT_EQ(0, OverBytes(bytes, [&](FileAccessor& r) {
                  int e = ReadHeaderSignature(r, back);
                  e = e ? e : ReadHeader(r, back);
                  e = e ? e : ReadBlocksInfo(r, back, blocksBack);
                  return e ? e : ReadDirectoryInfo(r, back, directoryBack);
              }));
    EXPECT_EQ(header.size, back.size);
    EXPECT_EQ(0x140u, back.flags);
    ASSERT_EQ(1u, blocksBack.blocks.size());
    EXPECT_EQ(0xA0B0C0D0u, blocksBack.blocks[0].uncompressedSize);
    EXPECT_EQ(0x42, blocksBack.blocks[0].flags);
    ASSERT_EQ(1u, directoryBack.nodes.size());
    EXPECT_EQ("a/b", directoryBack.nodes[0].path);
    EXPECT_EQ(5u, directoryBack.nodes[0].offset);
}

TEST(ArchiveFormat, HeaderReaderResults)
{
    FsSpec layout;
    layout.files = {{"a", Pattern(100, 1), 0}};
    layout.blocks = {{0, 0}};
    const Bytes good = BuildFs(layout);
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> change;
        int expected;
    } cases[] = {
        {"valid", [](Bytes&) {}, 0},
        {"version 0", [](Bytes& b) { SetU32(b, 8, 0); }, 0},
        {"version 7", [](Bytes& b) { SetU32(b, 8, 7); }, -1},
        {"uncompressed info below stored", [](Bytes& b) { SetU32(b, 38, 0); }, -1},
        {"not an archive", [](Bytes& b) { b[0] = 'X'; }, -1},
        {"truncated in a string", [](Bytes& b) { b.resize(15); }, 1},
        {"truncated in the flags", [](Bytes& b) { b.resize(44); }, 1},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = good;
        c.change(bytes);
        Header header;
        EXPECT_EQ(c.expected, ReadSignatureAndHeader(bytes, header)) << c.name;
    }
}

TEST(ArchiveFormat, SignaturesClassifyTheLayout)
{
    // A web-signed version-6 archive is the current layout and keeps the web flag.
    FsSpec layout;
    layout.files = {{"a", Pattern(10, 1), 0}};
    layout.blocks = {{0, 0}};
    layout.webSignature = true;
    Header web;
    ASSERT_EQ(0, ReadSignatureAndHeader(BuildFs(layout), web));
    EXPECT_EQ("KorvoFS", web.signature);
    EXPECT_TRUE(web.flags & kWebSignature);
    EXPECT_EQ(47u, GetHeaderSize(web));

    Header legacy;
    EXPECT_EQ(0, OverBytes(BuildLegacyWeb(layout.files, 3), [&](FileAccessor& a) { return ReadHeaderSignature(a, legacy); }));
    EXPECT_EQ("KorvoWeb", legacy.signature);
    EXPECT_TRUE(CanReadHeaderAndBlocksInfo(legacy));
    EXPECT_FALSE(CanReadAll(legacy));
    Header raw;
    EXPECT_EQ(0, OverBytes(BuildLegacyRaw(layout.files, 1), [&](FileAccessor& a) { return ReadHeaderSignature(a, raw); }));
    EXPECT_EQ(0x40u, raw.flags & 0x7F);
    EXPECT_TRUE(CanReadAll(raw) && CanReadHeaderAndBlocksInfo(raw));

    for (const char* text : {"KorvoFS", "KorvoWeb", "KorvoRaw", "KorvoArchive"})
    {
        Bytes b;
        PutString(b, text);
        EXPECT_TRUE(OverBytes(b, [](FileAccessor& a) { return int(IsArchiveFile(a)); })) << text;
    }
    Bytes other(4096, 'K'); // no NUL: refused without reading it all
    EXPECT_FALSE(OverBytes(other, [](FileAccessor& a) { return int(IsArchiveFile(a)); }));
}

TEST(ArchiveFormat, LegacyHeadersAndCountsAreChecked)
{
    const std::vector<File> files = {{"level0", Pattern(300, 1), 0}, {"x.resS", Pattern(20, 2), 0}};
    // The leading entry count may not exceed the entry count.
    Bytes web = BuildLegacyWeb(files, 3);
    const size_t leadingAt = 9 + 4 + 6 + 8 + 4 + 4;
    SetU32(web, leadingAt, 3);
    Header h;
    BlocksInfo b;
    EXPECT_EQ(1, OverBytes(web, [&](FileAccessor& a) {
                  int r = ReadHeaderSignature(a, h);
                  return r ? r : ReadHeaderAndBlocksInfo(a, h, b);
              }));

    // A "KorvoArchive" without blocks still reads its directory; version other than 5 is invalid.
    Bytes archive = BuildLegacyArchive(files, 0);
    Header ah;
    BlocksInfo ab;
    DirectoryInfo ad;
    EXPECT_EQ(0, OverBytes(archive, [&](FileAccessor& a) {
                  int r = ReadHeaderSignature(a, ah);
                  return r ? r : ReadAll(a, ah, ab, ad);
              }));
    EXPECT_TRUE(ab.blocks.empty());
    ASSERT_EQ(2u, ad.nodes.size());
    EXPECT_EQ("x.resS", ad.nodes[1].path);
    SetU32(archive, 24, 4);
    EXPECT_EQ(-1, OverBytes(archive, [&](FileAccessor& a) {
                  Header h2;
                  int r = ReadHeaderSignature(a, h2);
                  return r ? r : ReadAll(a, h2, ab, ad);
              }));

    // A count larger than the bytes that follow is a short read, not an allocation.
    Bytes counts(16, 0);
    PutU32(counts, 0xFFFFFFFFu);
    Header current;
    BlocksInfo many;
    EXPECT_EQ(1, OverBytes(counts, [&](FileAccessor& a) { return ReadBlocksInfo(a, current, many); }));
    Bytes nodes;
    PutU32(nodes, 0x7FFFFFFFu);
    DirectoryInfo d;
    EXPECT_EQ(1, OverBytes(nodes, [&](FileAccessor& a) { return ReadDirectoryInfo(a, current, d); }));
    Header archiveHeader;
    archiveHeader.signature = kSignatureArchive;
    EXPECT_EQ(-1, OverBytes(nodes, [&](FileAccessor& a) { return ReadDirectoryInfo(a, archiveHeader, d); }));
}

TEST(ArchiveFormat, SerializedFilePaths)
{
    const std::pair<const char*, bool> cases[] = {
        {"CAB-abc", true}, {"level0", true}, {"x.assets", true}, {"sharedassets0.sharedAssets", true},
        {"x.resS", false}, {"x.Assets", false}, {"dir.d/file", true}, {"a.resource", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, IsSerializedFileAssetFilePath(c.first)) << c.first;
}
