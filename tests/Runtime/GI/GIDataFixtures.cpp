#include "tests/Runtime/GI/GIDataFixtures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace korvotest
{
size_t MemoryGeoStream::Read(void* data, size_t size, size_t count)
{
    if (size == 0 || count == 0)
        return 0;
    const int64_t available = m_Position >= 0 && m_Position < int64_t(m_Bytes.size()) ? int64_t(m_Bytes.size()) - m_Position : 0;
    const size_t whole = size_t(available) / size < count ? size_t(available) / size : count;
    if (whole < count)
        m_Ok = false;
    if (whole > 0)
        memcpy(data, m_Bytes.data() + m_Position, whole * size);
    m_Position += int64_t(whole * size);
    return whole;
}

void AppendU16(std::string& out, uint16_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

void AppendU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void AppendF32(std::string& out, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    AppendU32(out, bits);
}

std::string KitObjectBytes(uint32_t version, const std::string& metadata, const std::vector<GIBlock>& blocks,
                           uint32_t magic)
{
    std::string out;
    AppendU32(out, magic);
    AppendU32(out, version);
    out += metadata;
    for (const GIBlock& block : blocks)
    {
        AppendU16(out, block.header);
        AppendU16(out, block.solverType);
        AppendU32(out, uint32_t(block.length >= 0 ? block.length : int64_t(block.payload.size())));
        out += block.payload;
    }
    return out;
}

static std::string HashBytes(const Hash128& hash)
{
    return std::string(reinterpret_cast<const char*>(hash.hashData.bytes), 16);
}

std::string InputWorkspaceBytes(uint32_t pointCount)
{
    std::string points;
    AppendU32(points, pointCount);
    for (uint32_t i = 0; i < pointCount; ++i)
    {
        for (float v : {float(i), 0.0f, 1.0f, 0.0f, 1.0f, 0.0f})
            AppendF32(points, v);
        AppendU32(points, i % 8);
        AppendU32(points, i / 8);
    }
    std::vector<GIBlock> blocks(5);
    blocks[0].payload = points;
    for (int i = 1; i < 5; ++i)
        blocks[i].payload = std::string(16 * i, char(i));
    return KitObjectBytes(16, std::string(16, '\x01'), blocks);
}

std::string SystemCoreBytes(const Hash128& inputSystem, uint32_t width, uint32_t height)
{
    std::string core = HashBytes(inputSystem);
    AppendU32(core, width);
    AppendU32(core, height);
    std::vector<GIBlock> blocks(4);
    blocks[0].payload = core;
    blocks[1].payload = std::string(32, '\x11');
    blocks[2].payload = std::string(48, '\x22');
    blocks[3].payload = std::string(8, '\x33');
    return KitObjectBytes(36, std::string(48, '\x02'), blocks);
}

std::string AlbedoWorkspaceBytes(uint32_t payloadSize)
{
    std::vector<GIBlock> blocks(3);
    blocks[0].payload = std::string(8, '\x44');
    blocks[1].payload = std::string(payloadSize, '\x55');
    blocks[2].payload = std::string(24, '\x66');
    return KitObjectBytes(11, std::string(16, '\x03'), blocks);
}

std::string ProbeSetCoreBytes(const Hash128& guid, uint32_t probeCount)
{
    std::string core = HashBytes(guid);
    AppendU32(core, probeCount);
    std::vector<GIBlock> blocks(6);
    blocks[0].payload = core;
    for (int i = 1; i < 6; ++i)
        blocks[i].payload = std::string(4 * i, char(0x70 + i));
    return KitObjectBytes(29, std::string(128, '\x04'), blocks);
}

std::string VisibilityBytes(const std::string& blob)
{
    std::string out;
    AppendU32(out, uint32_t(blob.size()));
    return out + blob;
}

static void AppendChunk(std::string& out, const char* id, const std::string& content)
{
    out.append(id, 4);
    const bool odd = content.size() % 2 != 0;
    AppendU32(out, uint32_t(content.size() + (odd ? 1 : 0)));
    out += content;
    if (odd)
        out.push_back('\0');
}

std::string RGBXBytes(int32_t width, int32_t height, uint32_t texel, const std::string& extraChunkId)
{
    std::string version;
    AppendU32(version, 1);
    std::string body;
    AppendU32(body, uint32_t(width));
    AppendU32(body, uint32_t(height));
    AppendU32(body, 7);
    AppendU32(body, 9);
    for (int64_t i = 0; i < int64_t(width) * height; ++i)
        AppendU32(body, texel);
    std::string inner = "RTEX";
    AppendChunk(inner, "VERS", version);
    if (!extraChunkId.empty())
        AppendChunk(inner, extraChunkId.c_str(), "odd");
    AppendChunk(inner, "BODY", body);
    std::string out;
    AppendChunk(out, "FORM", inner);
    return out;
}

std::string ChartMaskBytes(int32_t width, int32_t height, const std::vector<int32_t>& indices)
{
    std::string out;
    AppendU32(out, uint32_t(width));
    AppendU32(out, uint32_t(height));
    for (int32_t index : indices)
        AppendU32(out, uint32_t(index));
    return out;
}

std::string PositionsBytes(uint32_t announced, const std::vector<std::array<float, 4>>& records)
{
    std::string out;
    AppendU32(out, announced);
    for (const std::array<float, 4>& record : records)
        for (float v : record)
            AppendF32(out, v);
    return out;
}

Hash128 FixtureHash(uint32_t i)
{
    // Spread over the first byte so the files land in several folders.
    return Hash128(0x0123456789ABCD00ull + uint64_t(i) * 0x9E3779B97F4A7C15ull + 1, 0xFEDCBA9876543210ull ^ i);
}

static std::string HexOf(const Hash128& hash)
{
    char text[33];
    for (int i = 0; i < 16; ++i)
        snprintf(text + 2 * i, 3, "%02x", hash.hashData.bytes[i]);
    return std::string(text, 32);
}

std::string GIFilePath(const std::string& folder, const Hash128& hash, const std::string& extension)
{
    const std::string hex = HexOf(hash);
    return folder + "/" + hex.substr(0, 2) + "/" + hex + "." + extension;
}

static void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

bool WriteGIFile(const std::string& folder, const Hash128& hash, const std::string& extension,
                 const std::string& bytes)
{
    const std::string path = GIFilePath(folder, hash, extension);
    MakeFolders(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool WriteSystemFiles(const std::string& folder, const Hash128& hash, uint32_t width, uint32_t height)
{
    std::vector<int32_t> charts(size_t(width) * height * 4);
    for (size_t i = 0; i < charts.size(); ++i)
        charts[i] = int32_t(i % (width * 2) < width ? 1 : 2);
    return WriteGIFile(folder, hash, "iws.neo", InputWorkspaceBytes(width * height)) &&
           WriteGIFile(folder, hash, "vis", VisibilityBytes(std::string(40, 'v'))) &&
           WriteGIFile(folder, hash, "rsc.neo", SystemCoreBytes(hash, width, height)) &&
           WriteGIFile(folder, hash, "caw", AlbedoWorkspaceBytes()) &&
           WriteGIFile(folder, hash, "rgb", RGBXBytes(int32_t(width), int32_t(height), 0x00C08040u)) &&
           WriteGIFile(folder, hash, "ecm", ChartMaskBytes(int32_t(width * 2), int32_t(height * 2), charts));
}

bool WriteProbeSetFiles(const std::string& folder, const Hash128& hash, uint32_t probeCount)
{
    std::vector<std::array<float, 4>> records;
    for (uint32_t i = 0; i < probeCount; ++i)
        records.push_back({float(i), 1.0f, 2.0f, 0.5f});
    return WriteGIFile(folder, hash, "rpc.neo", ProbeSetCoreBytes(hash, probeCount)) &&
           WriteGIFile(folder, hash, "pos", PositionsBytes(probeCount, records));
}
}
