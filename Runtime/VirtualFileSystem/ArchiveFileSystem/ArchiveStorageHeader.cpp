#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstdint>
#include <cstring>

// Layout index
//   [SECTION] Field reading and writing
//   [SECTION] Signature and current header
//   [SECTION] Legacy layouts
//   [SECTION] Blocks info and directory
//   [SECTION] Writers
//   [SECTION] Sizes and offsets

namespace ArchiveStorageHeader
{
const char* const kSignatureFS = "KorvoFS";
const char* const kSignatureWeb = "KorvoWeb";
const char* const kSignatureRaw = "KorvoRaw";
const char* const kSignatureArchive = "KorvoArchive";

namespace
{
// Smallest stored sizes of a directory node and a legacy directory node (empty path).
const uint64_t kMinNodeSize = 8 + 8 + 4 + 1;
const uint64_t kMinLegacyNodeSize = 1 + 4 + 4;
const uint64_t kBlockRecordSize = 4 + 4 + 2;

// [SECTION] Field reading and writing

int ReadBytes(FileAccessor& accessor, void* out, uint64_t size)
{
    uint64_t got = 0;
    if (size == 0)
        return kOk;
    if (!accessor.Read(size, out, &got) || got != size)
        return kReadFailure;
    return kOk;
}

uint64_t Remaining(FileAccessor& accessor)
{
    const uint64_t size = accessor.Size();
    const uint64_t position = accessor.Position();
    return position < size ? size - position : 0;
}

template <typename T> int ReadBE(FileAccessor& accessor, T& value)
{
    uint8_t bytes[sizeof(T)];
    if (int r = ReadBytes(accessor, bytes, sizeof(T)))
        return r;
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<T>((v << 8) | bytes[i]);
    value = v;
    return kOk;
}

// Byte by byte up to the NUL; the file's end bounds the length. A string longer than maxLength
// is invalid (used for signatures, so a non-archive file is not read to its end).
int ReadString(FileAccessor& accessor, std::string& out, size_t maxLength = SIZE_MAX)
{
    out.clear();
    for (;;)
    {
        char c;
        if (int r = ReadBytes(accessor, &c, 1))
            return r;
        if (c == '\0')
            return kOk;
        if (out.size() == maxLength)
            return kInvalid;
        out.push_back(c);
    }
}

const size_t kMaxSignatureLength = 12; // "KorvoArchive"

bool WriteBytes(FileAccessor& accessor, const void* data, uint64_t size)
{
    uint64_t written = 0;
    if (size == 0)
        return true;
    return accessor.Write(size, data, &written) && written == size;
}

template <typename T> bool WriteBE(FileAccessor& accessor, T value)
{
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * (sizeof(T) - 1 - i)));
    return WriteBytes(accessor, bytes, sizeof(T));
}

bool WriteString(FileAccessor& accessor, const std::string& text)
{
    return WriteBytes(accessor, text.c_str(), text.size() + 1);
}

#define KORVO_READ(expr)       \
    do                         \
    {                          \
        if (int r_ = (expr))   \
            return r_;         \
    } while (0)

int ReadLegacyDirectory(FileAccessor& accessor, DirectoryInfo& directory)
{
    uint32_t count = 0;
    KORVO_READ(ReadBE(accessor, count));
    if (static_cast<uint64_t>(count) * kMinLegacyNodeSize > Remaining(accessor))
        return kReadFailure;
    std::vector<Node> nodes(count);
    for (Node& node : nodes)
    {
        uint32_t offset = 0, size = 0;
        KORVO_READ(ReadString(accessor, node.path));
        KORVO_READ(ReadBE(accessor, offset));
        KORVO_READ(ReadBE(accessor, size));
        node.offset = offset;
        node.size = size;
        node.flags = IsSerializedFileAssetFilePath(node.path) ? uint32_t(kNodeSerializedFile) : 0u;
    }
    directory.nodes.swap(nodes);
    return kOk;
}

int ReadNodes(FileAccessor& accessor, std::vector<Node>& out)
{
    uint32_t count = 0;
    KORVO_READ(ReadBE(accessor, count));
    if (static_cast<uint64_t>(count) * kMinNodeSize > Remaining(accessor))
        return kReadFailure;
    std::vector<Node> nodes(count);
    for (Node& node : nodes)
    {
        KORVO_READ(ReadBE(accessor, node.offset));
        KORVO_READ(ReadBE(accessor, node.size));
        KORVO_READ(ReadBE(accessor, node.flags));
        KORVO_READ(ReadString(accessor, node.path));
    }
    out.swap(nodes);
    return kOk;
}
}

// [SECTION] Signature and current header

void Header::MakeWebPluginCompatible()
{
    signature = kSignatureWeb;
    flags |= kWebSignature;
}

bool IsCurrentLayout(const Header& header)
{
    return header.signature == kSignatureFS;
}

// "KorvoFS": nothing more. "KorvoWeb" followed by version 6 is the current layout written
// web-compatible: the signature becomes "KorvoFS" and the web flag is set; any other version is
// the legacy layout. Either way bits 0x7F are cleared. "KorvoRaw" and "KorvoArchive" carry their
// directory with the header: bits 0x7F become 0x40. Anything else is not an archive.
int ReadHeaderSignature(FileAccessor& accessor, Header& header)
{
    std::string signature;
    KORVO_READ(ReadString(accessor, signature, kMaxSignatureLength));
    header.signature = signature;
    if (signature == kSignatureFS)
        return kOk;
    if (signature == kSignatureWeb)
    {
        uint32_t version = 0;
        KORVO_READ(ReadBE(accessor, version));
        if (!accessor.Seek(-4, kFileOriginCurrent))
            return kReadFailure;
        header.flags &= ~0x7Fu;
        if (version == kCurrentVersion)
        {
            header.signature = kSignatureFS;
            header.flags |= kWebSignature;
        }
        return kOk;
    }
    if (signature == kSignatureRaw || signature == kSignatureArchive)
    {
        header.flags = (header.flags & ~0x7Fu) | kDirectoryInInfo;
        return kOk;
    }
    return kInvalid;
}

int ReadHeader(FileAccessor& accessor, Header& header)
{
    if (!IsCurrentLayout(header))
        return kInvalid;
    KORVO_READ(ReadBE(accessor, header.version));
    if (header.version > kCurrentVersion)
        return kInvalid;
    KORVO_READ(ReadString(accessor, header.generation));
    KORVO_READ(ReadString(accessor, header.engineVersion));
    KORVO_READ(ReadBE(accessor, header.size));
    KORVO_READ(ReadBE(accessor, header.compressedBlocksInfoSize));
    KORVO_READ(ReadBE(accessor, header.uncompressedBlocksInfoSize));
    if (header.uncompressedBlocksInfoSize < header.compressedBlocksInfoSize)
        return kInvalid;
    uint32_t stored = 0;
    KORVO_READ(ReadBE(accessor, stored));
    // A web signature read from the file decides the header's size whatever the stored flags say.
    header.flags = stored | (header.flags & kWebSignature);
    return kOk;
}

// [SECTION] Legacy layouts

bool CanReadHeaderAndBlocksInfo(const Header& header)
{
    return header.signature == kSignatureWeb || header.signature == kSignatureRaw;
}

int ReadHeaderAndBlocksInfo(FileAccessor& accessor, Header& header, BlocksInfo& blocks)
{
    if (!CanReadHeaderAndBlocksInfo(header))
        return kInvalid;
    uint32_t ignored = 0, headerSize = 0, leadingCount = 0, entryCount = 0;
    KORVO_READ(ReadBE(accessor, header.version));
    KORVO_READ(ReadString(accessor, header.generation));
    KORVO_READ(ReadString(accessor, header.engineVersion));
    if (header.version >= 4)
    {
        KORVO_READ(ReadBytes(accessor, blocks.hash, kHashSize));
        KORVO_READ(ReadBE(accessor, ignored));
    }
    KORVO_READ(ReadBE(accessor, ignored));
    KORVO_READ(ReadBE(accessor, headerSize));
    KORVO_READ(ReadBE(accessor, leadingCount));
    KORVO_READ(ReadBE(accessor, entryCount));
    if (leadingCount > entryCount || static_cast<uint64_t>(entryCount) * 8 > Remaining(accessor))
        return kReadFailure;
    StorageBlock block;
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        KORVO_READ(ReadBE(accessor, block.compressedSize));
        KORVO_READ(ReadBE(accessor, block.uncompressedSize));
    }
    uint32_t size = 0;
    if (header.version >= 2)
        KORVO_READ(ReadBE(accessor, size));
    if (header.version >= 3)
        KORVO_READ(ReadBE(accessor, ignored));

    header.size = size;
    header.compressedBlocksInfoSize = headerSize;
    header.uncompressedBlocksInfoSize = headerSize;
    header.flags = 0;
    block.flags = header.signature == kSignatureWeb ? (kBlockStreamed | 1) : kBlockStreamed;
    blocks.blocks.assign(1, block);
    return kOk;
}

bool CanReadAll(const Header& header)
{
    return header.signature == kSignatureArchive || header.signature == kSignatureRaw;
}

namespace
{
int ReadAllArchive(FileAccessor& accessor, Header& header, BlocksInfo& blocks, DirectoryInfo& directory)
{
    uint64_t headerPosition = 0;
    KORVO_READ(ReadBE(accessor, headerPosition));
    if (headerPosition > accessor.Size() || !accessor.Seek(static_cast<int64_t>(headerPosition), kFileOriginBegin))
        return kReadFailure;
    KORVO_READ(ReadBE(accessor, header.version));
    if (header.version != 5)
        return kInvalid;
    KORVO_READ(ReadString(accessor, header.generation));
    KORVO_READ(ReadString(accessor, header.engineVersion));
    KORVO_READ(ReadBytes(accessor, blocks.hash, kHashSize));
    uint32_t unused = 0, directoryOffset = 0;
    KORVO_READ(ReadBE(accessor, unused));
    KORVO_READ(ReadBE(accessor, unused));
    KORVO_READ(ReadBE(accessor, directoryOffset));
    const uint64_t directoryPosition = headerPosition + directoryOffset;
    if (directoryPosition > accessor.Size() ||
        !accessor.Seek(static_cast<int64_t>(directoryPosition), kFileOriginBegin))
        return kReadFailure;

    uint32_t dataOffset = 0;
    KORVO_READ(ReadBE(accessor, dataOffset));
    KORVO_READ(ReadNodes(accessor, directory.nodes));
    uint32_t blockCount = 0;
    KORVO_READ(ReadBE(accessor, blockCount));
    std::vector<StorageBlock> list;
    if (blockCount > 0)
    {
        const uint64_t records = static_cast<uint64_t>(blockCount) + 1;
        if (records * (8 + 16) > Remaining(accessor))
            return kReadFailure;
        list.resize(blockCount);
        uint64_t previous = 0;
        for (uint64_t i = 0; i < records; ++i)
        {
            uint64_t offset = 0;
            KORVO_READ(ReadBE(accessor, offset));
            if (i > 0)
                list[i - 1].uncompressedSize = static_cast<uint32_t>(offset - previous);
            previous = offset;
        }
        for (uint64_t i = 0; i < records; ++i)
        {
            uint64_t offset = 0;
            uint32_t code = 0, streamed = 0;
            KORVO_READ(ReadBE(accessor, offset));
            KORVO_READ(ReadBE(accessor, code));
            KORVO_READ(ReadBE(accessor, streamed));
            if (i > 0)
                list[i - 1].compressedSize = static_cast<uint32_t>(offset - previous);
            if (i < blockCount)
                list[i].flags = static_cast<uint16_t>((code & kBlockCompressionMask) | ((streamed & 1) * kBlockStreamed));
            previous = offset;
        }
    }
    blocks.blocks.swap(list);
    header.compressedBlocksInfoSize = dataOffset;
    header.uncompressedBlocksInfoSize = dataOffset;
    header.flags = kDirectoryInInfo;
    return kOk;
}
}

int ReadAll(FileAccessor& accessor, Header& header, BlocksInfo& blocks, DirectoryInfo& directory)
{
    if (header.signature == kSignatureArchive)
        return ReadAllArchive(accessor, header, blocks, directory);
    if (header.signature != kSignatureRaw)
        return kInvalid;
    // The legacy header's position is where its signature ended; the data offset counts from
    // the archive's origin, 9 bytes before that.
    const uint64_t origin = accessor.Position() - (strlen(kSignatureRaw) + 1);
    KORVO_READ(ReadHeaderAndBlocksInfo(accessor, header, blocks));
    if (!accessor.Seek(static_cast<int64_t>(origin + GetDataOffset(header)), kFileOriginBegin))
        return kReadFailure;
    return ReadDirectoryInfo(accessor, header, directory);
}

// [SECTION] Blocks info and directory

int ReadBlocksInfo(FileAccessor& accessor, const Header& header, BlocksInfo& blocks)
{
    KORVO_READ(ReadBytes(accessor, blocks.hash, kHashSize));
    uint32_t count = 0;
    KORVO_READ(ReadBE(accessor, count));
    if (static_cast<uint64_t>(count) * kBlockRecordSize > Remaining(accessor))
        return kReadFailure;
    std::vector<StorageBlock> list(count);
    for (StorageBlock& block : list)
    {
        KORVO_READ(ReadBE(accessor, block.uncompressedSize));
        KORVO_READ(ReadBE(accessor, block.compressedSize));
        KORVO_READ(ReadBE(accessor, block.flags));
    }
    blocks.blocks.swap(list);
    return kOk;
}

int ReadDirectoryInfo(FileAccessor& accessor, const Header& header, DirectoryInfo& directory)
{
    if (header.signature == kSignatureRaw || header.signature == kSignatureWeb)
        return ReadLegacyDirectory(accessor, directory);
    if (!IsCurrentLayout(header))
        return kInvalid;
    return ReadNodes(accessor, directory.nodes);
}

// [SECTION] Writers

bool WriteHeader(FileAccessor& accessor, const Header& header)
{
    return WriteString(accessor, header.signature) && WriteBE(accessor, header.version) &&
           WriteString(accessor, header.generation) && WriteString(accessor, header.engineVersion) &&
           WriteBE(accessor, header.size) && WriteBE(accessor, header.compressedBlocksInfoSize) &&
           WriteBE(accessor, header.uncompressedBlocksInfoSize) && WriteBE(accessor, header.flags);
}

bool WriteBlocksInfo(FileAccessor& accessor, const Header&, const BlocksInfo& blocks)
{
    if (!WriteBytes(accessor, blocks.hash, kHashSize) ||
        !WriteBE(accessor, static_cast<uint32_t>(blocks.blocks.size())))
        return false;
    for (const StorageBlock& block : blocks.blocks)
        if (!WriteBE(accessor, block.uncompressedSize) || !WriteBE(accessor, block.compressedSize) ||
            !WriteBE(accessor, block.flags))
            return false;
    return true;
}

bool WriteDirectoryInfo(FileAccessor& accessor, const Header&, const DirectoryInfo& directory)
{
    if (!WriteBE(accessor, static_cast<uint32_t>(directory.nodes.size())))
        return false;
    for (const Node& node : directory.nodes)
        if (!WriteBE(accessor, node.offset) || !WriteBE(accessor, node.size) || !WriteBE(accessor, node.flags) ||
            !WriteString(accessor, node.path))
            return false;
    return true;
}

// [SECTION] Sizes and offsets

uint64_t GetHeaderSize(const Header& header)
{
    // "KorvoWeb" and its NUL are 9 bytes whatever the in-memory signature says.
    const uint64_t signature = (header.flags & kWebSignature) ? 9 : header.signature.size() + 1;
    return signature + 4 + header.generation.size() + 1 + header.engineVersion.size() + 1 + 8 + 4 + 4 + 4;
}

uint64_t GetBlocksInfoSize(const BlocksInfo& blocks)
{
    return kHashSize + 4 + kBlockRecordSize * blocks.blocks.size();
}

uint64_t GetDirectoryInfoSize(const DirectoryInfo& directory)
{
    uint64_t size = 4;
    for (const Node& node : directory.nodes)
        size += kMinNodeSize + node.path.size();
    return size;
}

uint64_t GetBlocksInfoOffset(const Header& header)
{
    if (!IsCurrentLayout(header))
        return 9; // right after a legacy signature
    if (!(header.flags & kInfoAtEnd))
        return GetHeaderSize(header);
    if (header.size == 0)
        return ~0ull;
    return header.size - header.compressedBlocksInfoSize;
}

uint64_t GetDataOffset(const Header& header)
{
    // Legacy layouts keep their data offset in the info-size fields.
    if (!IsCurrentLayout(header))
        return header.compressedBlocksInfoSize;
    if (header.flags & kInfoAtEnd)
        return GetHeaderSize(header);
    return GetHeaderSize(header) + header.compressedBlocksInfoSize;
}

uint64_t GetSizeRequiredToParseHeaderAndBlocksInfo(const Header& header)
{
    if (CanReadHeaderAndBlocksInfo(header))
        return header.compressedBlocksInfoSize;
    if ((header.flags & kInfoAtEnd) && header.size == 0)
        return 0;
    return GetBlocksInfoOffset(header) + header.compressedBlocksInfoSize;
}

bool IsArchiveFile(FileAccessor& accessor)
{
    std::string signature;
    if (ReadString(accessor, signature, kMaxSignatureLength) != kOk)
        return false;
    return signature == kSignatureFS || signature == kSignatureWeb || signature == kSignatureRaw ||
           signature == kSignatureArchive;
}
}

bool IsSerializedFileAssetFilePath(const std::string& path)
{
    const std::string extension = GetPathNameExtension(path);
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}
