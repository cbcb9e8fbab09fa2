#pragma once
// Writes the GI data files of systems and probe sets, byte by byte from the file layouts, so the
// readers are tested against files made independently of them.

#include "Platform/GIKit/GeoCore.h"
#include "Runtime/Utilities/Hash128.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvotest
{
// A read-only kit stream over bytes in memory.
class MemoryGeoStream : public Geo::IGeoStream
{
public:
    explicit MemoryGeoStream(std::string bytes) : m_Bytes(std::move(bytes)) {}
    size_t Write(const void*, size_t, size_t) override { return 0; }
    size_t Read(void* data, size_t size, size_t count) override;
    int64_t GetPosition() const override { return m_Position; }
    bool SetPosition(int64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return m_Position >= int64_t(m_Bytes.size()); }
    bool IsOk() const override { return m_Ok; }

private:
    std::string m_Bytes;
    int64_t m_Position = 0;
    bool m_Ok = true;
};

struct GIBlock
{
    std::string payload;
    uint16_t header = 0;
    uint16_t solverType = 5;
    // The length written; the payload size unless set.
    int64_t length = -1;
};

void AppendU16(std::string& out, uint16_t value);
void AppendU32(std::string& out, uint32_t value);
void AppendF32(std::string& out, float value);

// Magic, version, metadata and blocks.
std::string KitObjectBytes(uint32_t version, const std::string& metadata, const std::vector<GIBlock>& blocks,
                           uint32_t magic = 0xAD105174u);
// The four kinds with this kit's payload meaning.
std::string InputWorkspaceBytes(uint32_t pointCount);
std::string SystemCoreBytes(const Hash128& inputSystem, uint32_t width, uint32_t height);
std::string AlbedoWorkspaceBytes(uint32_t payloadSize = 64);
std::string ProbeSetCoreBytes(const Hash128& guid, uint32_t probeCount);
std::string VisibilityBytes(const std::string& blob);
std::string RGBXBytes(int32_t width, int32_t height, uint32_t texel, const std::string& extraChunkId = "");
std::string ChartMaskBytes(int32_t width, int32_t height, const std::vector<int32_t>& indices);
std::string PositionsBytes(uint32_t announced, const std::vector<std::array<float, 4>>& records);

// The fixture hash number i (never zero).
Hash128 FixtureHash(uint32_t i);
// The file's path under the folder, as the readers name it ("iws.neo" and so on).
std::string GIFilePath(const std::string& folder, const Hash128& hash, const std::string& extension);
bool WriteGIFile(const std::string& folder, const Hash128& hash, const std::string& extension,
                 const std::string& bytes);
// All six files of a system whose output is width × height, and both files of a probe set.
bool WriteSystemFiles(const std::string& folder, const Hash128& hash, uint32_t width, uint32_t height);
bool WriteProbeSetFiles(const std::string& folder, const Hash128& hash, uint32_t probeCount);
}
