#pragma once
// The archive layout: records, flags and the readers and writers of its three parts (header,
// blocks info, directory). The current layout is signed "KorvoFS" (version 6; "KorvoWeb" when
// written web-compatible); "KorvoWeb" (other versions), "KorvoRaw" and "KorvoArchive" are older
// layouts that are read, never written. All integers are big-endian; strings end with a NUL.
//
// Readers take an accessor positioned where the part begins and answer 0 (success), 1 (a short
// or failed read) or -1 (unsupported or invalid content). Counts are checked against the bytes
// the accessor still holds, so a corrupt count is a short read, never a huge allocation.
// Writers answer false when any write comes up short.

#include <cstdint>
#include <string>
#include <vector>

class FileAccessor;

namespace ArchiveStorageHeader
{
// What the part readers answer.
enum ReadResult
{
    kOk = 0,
    kReadFailure = 1,
    kInvalid = -1,
};

enum HeaderFlags : uint32_t
{
    kInfoCompressionMask = 0x3F, // compression code of the blocks-info section
    kDirectoryInInfo = 0x40,     // the directory follows the blocks info in the same section
    kInfoAtEnd = 0x80,           // the blocks-info section is the last thing in the archive
    kWebSignature = 0x100,       // written with the signature "KorvoWeb"
};

enum BlockFlags : uint16_t
{
    kBlockCompressionMask = 0x3F,
    kBlockStreamed = 0x40, // one continuous stream, decoded in windows
};

enum NodeFlags : uint32_t
{
    kNodeDirectory = 0x1,
    kNodeSerializedFile = 0x4,
};

extern const char* const kSignatureFS;      // "KorvoFS"
extern const char* const kSignatureWeb;     // "KorvoWeb"
extern const char* const kSignatureRaw;     // "KorvoRaw"
extern const char* const kSignatureArchive; // "KorvoArchive"

enum
{
    kCurrentVersion = 6,
    kHashSize = 16,
};

struct Header
{
    std::string signature = kSignatureFS;
    uint32_t version = kCurrentVersion;
    std::string generation = "5.x.x";
    std::string engineVersion = "5.3.6p1";
    uint64_t size = 0; // the whole archive
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;

    // Signature "KorvoWeb" with the web flag; the version stays 6, so readers see the current layout.
    void MakeWebPluginCompatible();
};

struct StorageBlock
{
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
    uint16_t flags = 0;
};

struct BlocksInfo
{
    uint8_t hash[kHashSize] = {};
    std::vector<StorageBlock> blocks;
};

struct Node
{
    uint64_t offset = 0; // in the uncompressed stream
    uint64_t size = 0;
    uint32_t flags = 0;
    std::string path;
};

struct DirectoryInfo
{
    std::vector<Node> nodes;
};

// Reads the signature string and classifies it (see the layout notes in the source).
int ReadHeaderSignature(FileAccessor& accessor, Header& header);
// The rest of a current-layout header, after its signature.
int ReadHeader(FileAccessor& accessor, Header& header);
// "KorvoWeb" (legacy) and "KorvoRaw": the legacy header and its single block.
bool CanReadHeaderAndBlocksInfo(const Header& header);
int ReadHeaderAndBlocksInfo(FileAccessor& accessor, Header& header, BlocksInfo& blocks);
// "KorvoArchive" and "KorvoRaw": header, blocks and directory in one go, after the signature.
bool CanReadAll(const Header& header);
int ReadAll(FileAccessor& accessor, Header& header, BlocksInfo& blocks, DirectoryInfo& directory);
int ReadBlocksInfo(FileAccessor& accessor, const Header& header, BlocksInfo& blocks);
int ReadDirectoryInfo(FileAccessor& accessor, const Header& header, DirectoryInfo& directory);

bool WriteHeader(FileAccessor& accessor, const Header& header);
bool WriteBlocksInfo(FileAccessor& accessor, const Header& header, const BlocksInfo& blocks);
bool WriteDirectoryInfo(FileAccessor& accessor, const Header& header, const DirectoryInfo& directory);

uint64_t GetHeaderSize(const Header& header);
uint64_t GetBlocksInfoSize(const BlocksInfo& blocks);
uint64_t GetDirectoryInfoSize(const DirectoryInfo& directory);
// All bits set when unknown (info at the end of an archive whose size is not known yet).
uint64_t GetBlocksInfoOffset(const Header& header);
uint64_t GetDataOffset(const Header& header);
// 0 while undecided (info at the end, size not known).
uint64_t GetSizeRequiredToParseHeaderAndBlocksInfo(const Header& header);

bool IsCurrentLayout(const Header& header);
// True when the string at the accessor's position is one of the four signatures.
bool IsArchiveFile(FileAccessor& accessor);
}

// True for a path whose extension is empty, "assets" or "sharedAssets" (exact case).
bool IsSerializedFileAssetFilePath(const std::string& path);
