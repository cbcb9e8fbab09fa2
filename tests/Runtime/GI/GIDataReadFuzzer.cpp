// Any bytes as each of the eight GI data file kinds, through the engine's stream over a real file
// and through a memory stream: every reader answers an object or null, never reads past what it
// allocated and never sizes a buffer beyond the input; the objects it makes are released again.

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/GI/Enlighten/EnlightenDataFiles.h"
#include "Runtime/GI/Enlighten/KorvoGeoStream.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Runtime/GI/GIDataFixtures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// Counts what the readers allocate; a reader that asks for more than the input could hold fails.
class BoundedAllocator : public Geo::AnsiAllocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        if (size > limit)
            abort();
        return AnsiAllocator::Allocate(size, alignment);
    }
    size_t limit = 0;
};
BoundedAllocator s_Allocator;

void Quiet(Geo::MessageSeverity, const char*) {}

const std::string& FilePath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/gi-fuzz-XXXXXX";
        const char* made = mkdtemp(folder);
        const std::string root = made ? made : "/tmp";
        SetKorvoDirectoryRoots((root + "/app").c_str(), (root + "/home").c_str());
        FileSystem::Start();
        return root + "/input.bin";
    }();
    return path;
}

template <class T>
void ReadAs(Geo::IGeoStream& stream)
{
    ReleaseGIObject(LoadStream<T>(stream));
}

void ReadEveryKind(const std::string& bytes, Geo::IGeoStream& (*open)(const std::string&, int))
{
    ReadAs<Enlighten::InputWorkspace>(open(bytes, 0));
    ReadAs<Enlighten::RadSystemCore>(open(bytes, 1));
    ReadAs<Enlighten::ClusterAlbedoWorkspaceMaterialData>(open(bytes, 2));
    ReadAs<Enlighten::RadProbeSetCore>(open(bytes, 3));
    ReadAs<Enlighten::PrecomputedVisibilityData>(open(bytes, 4));
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    texture->Load(open(bytes, 5), Geo::GeoRGBXTexture::kLoadAll);
    texture->Release();
    ChartMask* mask = ChartMask::Create(0, 0);
    if (mask->Load(open(bytes, 6)) && mask->data != nullptr &&
        (mask->width <= 0 || mask->height <= 0 || int64_t(mask->width) * mask->height > INT32_MAX))
        abort();
    mask->Release();
    ProbeSetPositions* positions = ProbeSetPositions::Create();
    positions->Load(open(bytes, 7));
    positions->Release();
}

Geo::IGeoStream& MemoryStream(const std::string& bytes, int slot)
{
    static korvotest::MemoryGeoStream* streams[8] = {};
    delete streams[slot];
    streams[slot] = new korvotest::MemoryGeoStream(bytes);
    return *streams[slot];
}

FileAccessor* s_File = nullptr;
Geo::IGeoStream& FileStream(const std::string&, int slot)
{
    static KorvoGeoStream* streams[8] = {};
    delete streams[slot];
    streams[slot] = new KorvoGeoStream(*s_File);
    return *streams[slot];
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = FilePath();
    Geo::SetMemoryAllocator(&s_Allocator);
    Geo::SetMessageHandler(&Quiet);
    // Objects and headers are small; every payload is bounded by the input.
    s_Allocator.limit = size + 4096;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadEveryKind(bytes, &MemoryStream);

    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    fwrite(data, 1, size, out);
    fclose(out);
    FileAccessor file;
    if (!file.Open(path.c_str(), kFilePermissionRead))
        return 0;
    s_File = &file;
    ReadEveryKind(bytes, &FileStream);

    // The stream alone: reads of fuzzed sizes at fuzzed positions never write past the buffer.
    KorvoGeoStream stream(file);
    korvotest::MemoryGeoStream plan(bytes);
    static uint8_t buffer[9000];
    for (int i = 0; i < 16; ++i)
    {
        uint16_t step[3] = {0, 0, 0};
        if (plan.Read(step, sizeof(step), 1) != 1)
            break;
        stream.SetPosition(step[0]);
        const size_t elementSize = 1 + step[1] % 16;
        const size_t count = step[2] % (sizeof(buffer) / elementSize);
        if (stream.Read(buffer, elementSize, count) > count)
            abort();
    }
    s_File = nullptr;
    file.Close();
    return 0;
}
