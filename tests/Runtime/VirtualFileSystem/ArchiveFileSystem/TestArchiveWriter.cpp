#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/TestArchiveWriter.h"

#include <lz4.h>
#include <lzma.h>
#include <openssl/evp.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace archivetest
{
void PutU16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutU64(Bytes& out, uint64_t v)
{
    for (int i = 7; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutString(Bytes& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

void SetU32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * (3 - i)));
}

uint32_t GetU32(const Bytes& in, size_t at)
{
    return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 | in[at + 3];
}

static void Append(Bytes& out, const Bytes& in)
{
    out.insert(out.end(), in.begin(), in.end());
}

Bytes Lz4(const Bytes& in)
{
    Bytes out(LZ4_compressBound(int(in.size())));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()),
                                       int(in.size()), int(out.size()));
    if (n <= 0)
        throw std::runtime_error("lz4");
    out.resize(n);
    return out;
}

Bytes LzmaAlone(const Bytes& in)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1 << 20;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw std::runtime_error("lzma init");
    Bytes out(in.size() + in.size() / 2 + 4096);
    stream.next_in = in.data();
    stream.avail_in = in.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    const size_t produced = out.size() - stream.avail_out;
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END)
        throw std::runtime_error("lzma");
    out.resize(produced);
    return out;
}

Bytes LzmaRaw(const Bytes& in)
{
    Bytes alone = LzmaAlone(in);
    Bytes out(alone.begin(), alone.begin() + 5);
    out.insert(out.end(), alone.begin() + 13, alone.end());
    return out;
}

Bytes Stream(const std::vector<File>& files)
{
    Bytes out;
    for (const File& f : files)
        Append(out, f.data);
    return out;
}

namespace
{
Bytes Encode(uint32_t code, const Bytes& in)
{
    switch (code)
    {
        case 1: return LzmaRaw(in);
        case 2:
        case 3: return Lz4(in);
        default: return in;
    }
}

Bytes Directory(const std::vector<File>& files, const std::vector<NodeSpec>& extra)
{
    Bytes out;
    PutU32(out, uint32_t(files.size() + extra.size()));
    uint64_t offset = 0;
    for (const File& f : files)
    {
        PutU64(out, offset);
        PutU64(out, f.data.size());
        PutU32(out, f.flags);
        PutString(out, f.path);
        offset += f.data.size();
    }
    for (const NodeSpec& n : extra)
    {
        PutU64(out, n.offset);
        PutU64(out, n.size);
        PutU32(out, n.flags);
        PutString(out, n.path);
    }
    return out;
}
}

Bytes BuildFs(const FsSpec& layout)
{
    const Bytes stream = Stream(layout.files);
    Bytes data, info(16, 0);
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    std::vector<uint16_t> flags;
    size_t at = 0;
    for (size_t i = 0; i < layout.blocks.size(); ++i)
    {
        const BlockSpec& b = layout.blocks[i];
        const size_t size = i + 1 == layout.blocks.size() ? stream.size() - at : std::min<size_t>(b.size, stream.size() - at);
        const Bytes raw(stream.begin() + at, stream.begin() + at + size);
        at += size;
        const Bytes stored = Encode(b.code, raw);
        Append(data, stored);
        sizes.emplace_back(uint32_t(raw.size()), uint32_t(stored.size()));
        flags.push_back(uint16_t((b.flagsCode != ~0u ? b.flagsCode : b.code) | (b.streamed ? 0x40 : 0)));
    }
    PutU32(info, uint32_t(sizes.size()));
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        PutU32(info, sizes[i].first);
        PutU32(info, sizes[i].second);
        PutU16(info, flags[i]);
    }
    if (layout.directoryInInfo)
        Append(info, Directory(layout.files, layout.extraNodes));
    const Bytes storedInfo = Encode(layout.infoCode, info);

    uint32_t headerFlags = layout.infoCode | (layout.directoryInInfo ? 0x40 : 0) | (layout.infoAtEnd ? 0x80 : 0) |
                           (layout.webSignature ? 0x100 : 0);
    Bytes header;
    PutString(header, layout.webSignature ? "KorvoWeb" : "KorvoFS");
    PutU32(header, layout.version);
    PutString(header, "5.x.x");
    PutString(header, "5.3.6p1");
    const uint64_t total = header.size() + 8 + 4 + 4 + 4 + storedInfo.size() + data.size();
    PutU64(header, layout.zeroSizeField ? 0 : total);
    PutU32(header, uint32_t(storedInfo.size()));
    PutU32(header, uint32_t(info.size()));
    PutU32(header, headerFlags);
    Bytes out = header;
    if (layout.infoAtEnd)
    {
        Append(out, data);
        Append(out, storedInfo);
    }
    else
    {
        Append(out, storedInfo);
        Append(out, data);
    }
    return out;
}

namespace
{
Bytes LegacyDirectoryAndData(const std::vector<File>& files)
{
    size_t directorySize = 4;
    for (const File& f : files)
        directorySize += f.path.size() + 1 + 8;
    Bytes out;
    PutU32(out, uint32_t(files.size()));
    uint32_t offset = uint32_t(directorySize);
    for (const File& f : files)
    {
        PutString(out, f.path);
        PutU32(out, offset);
        PutU32(out, uint32_t(f.data.size()));
        offset += uint32_t(f.data.size());
    }
    Append(out, Stream(files));
    return out;
}

Bytes LegacyHeader(const char* signature, uint32_t version, uint32_t compressed, uint32_t uncompressed,
                   uint32_t totalExtra)
{
    Bytes h;
    PutString(h, signature);
    PutU32(h, version);
    PutString(h, "2.x.x");
    PutString(h, "2.6.1f1");
    if (version >= 4)
    {
        h.insert(h.end(), 16, 0xAB);
        PutU32(h, 0);
    }
    PutU32(h, 0); // ignored
    const size_t headerSizeAt = h.size();
    PutU32(h, 0); // header size, patched below
    PutU32(h, 1); // leading entries
    PutU32(h, 2); // entries: only the last counts
    PutU32(h, compressed / 2);
    PutU32(h, uncompressed / 2);
    PutU32(h, compressed);
    PutU32(h, uncompressed);
    const size_t sizeAt = h.size();
    if (version >= 2)
        PutU32(h, 0);
    if (version >= 3)
        PutU32(h, 0);
    h.resize((h.size() + 3) & ~size_t(3), 0); // padding before the data
    SetU32(h, headerSizeAt, uint32_t(h.size()));
    if (version >= 2)
        SetU32(h, sizeAt, uint32_t(h.size() + totalExtra));
    return h;
}
}

Bytes BuildLegacyWeb(const std::vector<File>& files, uint32_t version)
{
    const Bytes plain = LegacyDirectoryAndData(files);
    const Bytes lzma = LzmaAlone(plain);
    Bytes out = LegacyHeader("KorvoWeb", version, uint32_t(lzma.size()), uint32_t(plain.size()), uint32_t(lzma.size()));
    Append(out, lzma);
    return out;
}

Bytes BuildLegacyRaw(const std::vector<File>& files, uint32_t version)
{
    const Bytes plain = LegacyDirectoryAndData(files);
    Bytes out = LegacyHeader("KorvoRaw", version, uint32_t(plain.size()), uint32_t(plain.size()), uint32_t(plain.size()));
    Append(out, plain);
    return out;
}

Bytes BuildLegacyArchive(const std::vector<File>& files, uint32_t blockSize)
{
    const Bytes stream = Stream(files);
    std::vector<Bytes> stored;
    std::vector<uint64_t> uncompressedEnds{0};
    if (blockSize)
        for (size_t at = 0; at < stream.size(); at += blockSize)
        {
            const size_t n = std::min<size_t>(blockSize, stream.size() - at);
            stored.push_back(Lz4(Bytes(stream.begin() + at, stream.begin() + at + n)));
            uncompressedEnds.push_back(at + n);
        }
    Bytes out;
    PutString(out, "KorvoArchive");
    const uint64_t headerPosition = out.size() + 8 + 3; // a small gap after the position field
    PutU64(out, headerPosition);
    out.resize(headerPosition, 0xEE);
    PutU32(out, 5);
    PutString(out, "4.x.x");
    PutString(out, "4.7.2f1");
    out.insert(out.end(), 16, 0x11);
    PutU32(out, 0);
    PutU32(out, 0);
    const size_t directoryOffsetAt = out.size();
    PutU32(out, 0);
    SetU32(out, directoryOffsetAt, uint32_t(out.size() + 2 - headerPosition));
    out.push_back(0xEE);
    out.push_back(0xEE);
    const size_t dataOffsetAt = out.size();
    PutU32(out, 0);
    PutU32(out, uint32_t(files.size()));
    uint64_t offset = 0;
    for (const File& f : files)
    {
        PutU64(out, offset);
        PutU64(out, f.data.size());
        PutU32(out, f.flags);
        PutString(out, f.path);
        offset += f.data.size();
    }
    PutU32(out, uint32_t(stored.size()));
    if (!stored.empty())
    {
        for (uint64_t end : uncompressedEnds)
            PutU64(out, end);
        uint64_t compressed = 0;
        for (size_t i = 0; i <= stored.size(); ++i)
        {
            PutU64(out, compressed);
            PutU32(out, i < stored.size() ? 2 : 0);
            PutU32(out, 0);
            if (i < stored.size())
                compressed += stored[i].size();
        }
    }
    SetU32(out, dataOffsetAt, uint32_t(out.size()));
    for (const Bytes& b : stored)
        Append(out, b);
    return out;
}

Bytes Pattern(size_t size, uint32_t seed)
{
    Bytes out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        if (i % 64 == 0)
            x = x * 1664525u + 1013904223u;
        out[i] = uint8_t("the quick brown fox jumps over the lazy dog "[(i + (x >> 28)) % 44] ^ ((x >> 20) & 1));
    }
    return out;
}

Bytes Noise(size_t size, uint32_t seed)
{
    Bytes out(size);
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 7;
    for (size_t i = 0; i < size; ++i)
    {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        out[i] = uint8_t(x >> 24);
    }
    return out;
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Sha256(const Bytes& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char buf[3];
    for (unsigned i = 0; i < length; ++i)
    {
        snprintf(buf, sizeof(buf), "%02x", digest[i]);
        hex += buf;
    }
    return hex;
}
}
