#pragma once
// A test-only archive writer, written from the byte layout alone and sharing no code with the
// engine's creator or reader: its own big-endian fields, LZ4 through liblz4 and LZMA through
// liblzma (whose ".lzma" output is exactly the legacy stream, with its 8-byte length). Fixtures
// built here check the reader; the engine's creator is checked against the reader separately.

#include <cstdint>
#include <string>
#include <vector>

namespace archivetest
{
typedef std::vector<uint8_t> Bytes;

struct File
{
    std::string path;
    Bytes data;
    uint32_t flags = 0;
};

struct BlockSpec
{
    uint32_t size;   // uncompressed bytes taken from the stream
    uint32_t code;   // 0 raw, 1 LZMA, 2 LZ4, 3 LZ4HC
    bool streamed = false;
    uint32_t flagsCode = ~0u; // code written in the flags instead of `code` (say, one without a decoder)
};

// A directory entry over any range, past the stream's end included.
struct NodeSpec
{
    std::string path;
    uint64_t offset;
    uint64_t size;
    uint32_t flags = 0;
};

struct FsSpec
{
    std::vector<File> files;            // concatenated into the stream, in order
    std::vector<BlockSpec> blocks;      // the last block takes whatever is left
    std::vector<NodeSpec> extraNodes;   // directory entries after the files' own
    uint32_t version = 6;
    uint32_t infoCode = 0;              // compression of the blocks-info section
    bool directoryInInfo = true;
    bool infoAtEnd = false;
    bool webSignature = false;
    bool zeroSizeField = false;         // header size 0 (an archive still arriving)
};

Bytes Lz4(const Bytes& in);
// 5 property bytes + raw stream (the archive's LZMA code).
Bytes LzmaRaw(const Bytes& in);
// The ".lzma" file format: properties, 8-byte length, raw stream.
Bytes LzmaAlone(const Bytes& in);

Bytes Stream(const std::vector<File>& files);
Bytes BuildFs(const FsSpec& layout);
// Legacy layouts; the directory leads the stream (offsets counted from the stream's start).
Bytes BuildLegacyWeb(const std::vector<File>& files, uint32_t version);
Bytes BuildLegacyRaw(const std::vector<File>& files, uint32_t version);
// "KorvoArchive" version 5 with LZ4 blocks of blockSize bytes (0 blocks for an empty list).
Bytes BuildLegacyArchive(const std::vector<File>& files, uint32_t blockSize);

Bytes Pattern(size_t size, uint32_t seed);    // compressible
Bytes Noise(size_t size, uint32_t seed);      // incompressible

// Big-endian helpers for hand-made corrupt headers.
void PutU16(Bytes& out, uint16_t v);
void PutU32(Bytes& out, uint32_t v);
void PutU64(Bytes& out, uint64_t v);
void PutString(Bytes& out, const std::string& s);
void SetU32(Bytes& out, size_t at, uint32_t v);
uint32_t GetU32(const Bytes& in, size_t at);

bool WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);
std::string Sha256(const Bytes& bytes);
}
