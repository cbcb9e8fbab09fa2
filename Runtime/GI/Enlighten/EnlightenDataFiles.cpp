#include "Runtime/GI/Enlighten/EnlightenDataFiles.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GI/Enlighten/KorvoGeoStream.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
const char kArchiveRoot[] = "archive:/";

// Block masks this system asks for.
const uint32_t kInputWorkspaceBlocks = 0xFFFFFFFFu;
const uint32_t kRadSystemCoreBlocks = 0x4;
const uint32_t kRadProbeSetCoreBlocks = 0xFF;
const uint32_t kAlbedoWorkspaceBlocks = 0x1;

bool ReadExact(Geo::IGeoStream& stream, void* data, size_t size)
{
    return stream.Read(data, size, 1) == 1;
}

// The file kind of each reader: extension and whether the solver suffix follows it.
template <class T>
struct FileKind;
template <>
struct FileKind<Enlighten::InputWorkspace>
{
    static constexpr const char* kExtension = "iws";
    static constexpr bool kSuffixed = true;
};
template <>
struct FileKind<Enlighten::PrecomputedVisibilityData>
{
    static constexpr const char* kExtension = "vis";
    static constexpr bool kSuffixed = false;
};
template <>
struct FileKind<Enlighten::RadSystemCore>
{
    static constexpr const char* kExtension = "rsc";
    static constexpr bool kSuffixed = true;
};
template <>
struct FileKind<Enlighten::ClusterAlbedoWorkspaceMaterialData>
{
    static constexpr const char* kExtension = "caw";
    static constexpr bool kSuffixed = false;
};
template <>
struct FileKind<Geo::GeoRGBXTexture>
{
    static constexpr const char* kExtension = "rgb";
    static constexpr bool kSuffixed = false;
};
template <>
struct FileKind<ChartMask>
{
    static constexpr const char* kExtension = "ecm";
    static constexpr bool kSuffixed = false;
};
template <>
struct FileKind<Enlighten::RadProbeSetCore>
{
    static constexpr const char* kExtension = "rpc";
    static constexpr bool kSuffixed = true;
};
template <>
struct FileKind<ProbeSetPositions>
{
    static constexpr const char* kExtension = "pos";
    static constexpr bool kSuffixed = false;
};

template <class T>
T* LoadObject(Geo::IGeoStream& stream)
{
    return LoadStream<T>(stream);
}
template <>
Geo::GeoRGBXTexture* LoadObject<Geo::GeoRGBXTexture>(Geo::IGeoStream& stream)
{
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    if (texture != nullptr && !texture->Load(stream, Geo::GeoRGBXTexture::kLoadAll))
    {
        texture->Release();
        texture = nullptr;
    }
    return texture;
}
template <>
ChartMask* LoadObject<ChartMask>(Geo::IGeoStream& stream)
{
    ChartMask* mask = ChartMask::Create(0, 0);
    if (mask != nullptr && !mask->Load(stream))
    {
        mask->Release();
        mask = nullptr;
    }
    return mask;
}
template <>
ProbeSetPositions* LoadObject<ProbeSetPositions>(Geo::IGeoStream& stream)
{
    ProbeSetPositions* positions = ProbeSetPositions::Create();
    if (positions != nullptr && !positions->Load(stream))
    {
        positions->Release();
        positions = nullptr;
    }
    return positions;
}
}

ChartMask* ChartMask::Create(int32_t width, int32_t height)
{
    const int64_t count = static_cast<int64_t>(width) * static_cast<int64_t>(height);
    if (count > INT32_MAX || static_cast<uint64_t>(count > 0 ? count : 0) > SIZE_MAX / sizeof(int32_t))
        return nullptr;
    ChartMask* mask = KORVO_NEW(ChartMask, kMemGI)();
    mask->width = width;
    mask->height = height;
    if (width > 0 && height > 0)
        mask->data = static_cast<int32_t*>(KORVO_MALLOC(kMemGI, static_cast<size_t>(count) * sizeof(int32_t)));
    return mask;
}

bool ChartMask::Load(Geo::IGeoStream& stream)
{
    int32_t size[2];
    if (!ReadExact(stream, &size[0], 4) || !ReadExact(stream, &size[1], 4))
        return false;
    KORVO_FREE(kMemGI, data);
    data = nullptr;
    width = size[0];
    height = size[1];
    const int64_t count = static_cast<int64_t>(width) * static_cast<int64_t>(height);
    if (width <= 0 || height <= 0)
        // Nothing follows an empty mask; two negative sizes are no mask either.
        return count <= 0;
    if (count > INT32_MAX || !Geo::StreamHoldsBytes(stream, static_cast<uint64_t>(count) * sizeof(int32_t)))
        return false;
    data = static_cast<int32_t*>(KORVO_MALLOC(kMemGI, static_cast<size_t>(count) * sizeof(int32_t)));
    return ReadExact(stream, data, static_cast<size_t>(count) * sizeof(int32_t));
}

void ChartMask::Release()
{
    KORVO_FREE(kMemGI, data);
    data = nullptr;
    ChartMask* self = this;
    KORVO_DELETE(self, kMemGI);
}

bool ChartMask::Covers(int32_t imageWidth, int32_t imageHeight) const
{
    return data != nullptr && imageWidth >= 0 && imageHeight >= 0 && width == imageWidth && height == imageHeight;
}

ProbeSetPositions* ProbeSetPositions::Create()
{
    void* memory = Geo::AlignedMalloc(sizeof(ProbeSetPositions), 16);
    return memory ? new (memory) ProbeSetPositions() : nullptr;
}

bool ProbeSetPositions::Load(Geo::IGeoStream& stream)
{
    uint32_t count = 0;
    if (!ReadExact(stream, &count, 4))
        return false;
    if (!Geo::StreamHoldsBytes(stream, static_cast<uint64_t>(count) * sizeof(ProbePosition)))
        return false;
    positions.resize_uninitialized(count);
    return count == 0 || ReadExact(stream, positions.data(), count * sizeof(ProbePosition));
}

void ProbeSetPositions::Release()
{
    this->~ProbeSetPositions();
    Geo::AlignedFree(this);
}

std::string GetRelativeHashFilePath(const Hash128& hash, const std::string& extension)
{
    char text[33];
    for (int i = 0; i < 16; ++i)
        snprintf(text + 2 * i, 3, "%02hhx", hash.hashData.bytes[i]);
    std::string path(text, 2);
    path += '/';
    path.append(text, 32);
    path += '.';
    path += extension;
    return path;
}

std::string GetAbsoluteHashFilePath(const std::string& folder, const std::string& relativePath)
{
    const std::string joined = AppendPathName(folder, relativePath);
    if (IsAbsoluteFilePath(joined.c_str()))
        return joined;
    return PathToAbsolutePath(joined.c_str());
}

const char* GetCurrentPlatformExtension(int solverType)
{
    static const char* const kSuffixes[] = {"ref", "sse", "nil", "ps3", "nil", "neo"};
    if (solverType == -1)
        return "neo";
    if (solverType < 0 || solverType > 5)
        return "nil";
    return kSuffixes[solverType];
}

const char* GetPlatformSpecificExtension(const Enlighten::InputWorkspace* object)
{
    return GetCurrentPlatformExtension(Enlighten::GetSolverType(object));
}
const char* GetPlatformSpecificExtension(const Enlighten::RadSystemCore* object)
{
    return GetCurrentPlatformExtension(Enlighten::GetSolverType(object));
}
const char* GetPlatformSpecificExtension(const Enlighten::RadProbeSetCore* object)
{
    return GetCurrentPlatformExtension(Enlighten::GetSolverType(object));
}

bool OpenFileForReading(FileAccessor& file, const std::string& folder, const std::string& relativePath, bool silent)
{
    if (file.Open(GetAbsoluteHashFilePath(folder, relativePath).c_str(), kFilePermissionRead))
        return true;
    if (folder.compare(0, sizeof(kArchiveRoot) - 1, kArchiveRoot) == 0)
    {
        const std::string fallback =
            AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder)), "Lightmaps");
        if (file.Open(GetAbsoluteHashFilePath(fallback, relativePath).c_str(), kFilePermissionRead))
            return true;
    }
    if (!silent)
        ErrorString(Format("Failed opening GI file: '%s'.\n", relativePath.c_str()));
    return false;
}

template <>
Enlighten::InputWorkspace* LoadStream<Enlighten::InputWorkspace>(Geo::IGeoStream& stream)
{
    return Enlighten::ReadInputWorkspaceFromStream(stream, kInputWorkspaceBlocks);
}
template <>
Enlighten::RadSystemCore* LoadStream<Enlighten::RadSystemCore>(Geo::IGeoStream& stream)
{
    return Enlighten::ReadRadSystemCoreFromStream(stream, kRadSystemCoreBlocks);
}
template <>
Enlighten::ClusterAlbedoWorkspaceMaterialData* LoadStream<Enlighten::ClusterAlbedoWorkspaceMaterialData>(
    Geo::IGeoStream& stream)
{
    return Enlighten::ReadClusterAlbedoWorkspaceMaterialDataFromStream(stream, kAlbedoWorkspaceBlocks);
}
template <>
Enlighten::RadProbeSetCore* LoadStream<Enlighten::RadProbeSetCore>(Geo::IGeoStream& stream)
{
    return Enlighten::ReadRadProbeSetCoreFromStream(stream, kRadProbeSetCoreBlocks);
}
template <>
Enlighten::PrecomputedVisibilityData* LoadStream<Enlighten::PrecomputedVisibilityData>(Geo::IGeoStream& stream)
{
    uint32_t length = 0;
    if (!ReadExact(stream, &length, 4) || !Geo::StreamHoldsBytes(stream, length))
        return nullptr;
    // An empty blob is still an object.
    void* blob = Geo::AlignedMalloc(length > 0 ? length : 16, 16);
    if (blob == nullptr)
        return nullptr;
    if ((length > 0 && !ReadExact(stream, blob, length)) || !stream.IsOk())
    {
        Geo::AlignedFree(blob);
        return nullptr;
    }
    Enlighten::PrecomputedVisibilityData* data = static_cast<Enlighten::PrecomputedVisibilityData*>(blob);
    Enlighten::ConvertEndian(0, data);
    return data;
}

template <class T>
bool ReadHashedData(T*& out, const std::string& folder, const Hash128& hash, int solverType, bool silent)
{
    std::string extension = FileKind<T>::kExtension;
    if (FileKind<T>::kSuffixed)
    {
        extension += '.';
        extension += GetCurrentPlatformExtension(solverType);
    }
    const std::string relativePath = GetRelativeHashFilePath(hash, extension);
    FileAccessor file;
    if (!OpenFileForReading(file, folder, relativePath, silent))
        return false;
    KorvoGeoStream stream(file);
    out = LoadObject<T>(stream);
    file.Close();
    if (out != nullptr)
        return true;
    // A failed read is a failure in silent mode too; only the message is left out.
    if (!silent)
        ErrorString(Format("Failed reading from: '%s'.\n", relativePath.c_str()));
    return false;
}

template bool ReadHashedData(Enlighten::InputWorkspace*&, const std::string&, const Hash128&, int, bool);
template bool ReadHashedData(Enlighten::PrecomputedVisibilityData*&, const std::string&, const Hash128&, int, bool);
template bool ReadHashedData(Enlighten::RadSystemCore*&, const std::string&, const Hash128&, int, bool);
template bool ReadHashedData(Enlighten::ClusterAlbedoWorkspaceMaterialData*&, const std::string&, const Hash128&,
                             int, bool);
template bool ReadHashedData(Geo::GeoRGBXTexture*&, const std::string&, const Hash128&, int, bool);
template bool ReadHashedData(ChartMask*&, const std::string&, const Hash128&, int, bool);
template bool ReadHashedData(Enlighten::RadProbeSetCore*&, const std::string&, const Hash128&, int, bool);
template bool ReadHashedData(ProbeSetPositions*&, const std::string&, const Hash128&, int, bool);

void ReleaseGIObject(Enlighten::InputWorkspace* object) { Enlighten::FreeKitObject(object); }
void ReleaseGIObject(Enlighten::PrecomputedVisibilityData* object) { Geo::AlignedFree(object); }
void ReleaseGIObject(Enlighten::RadSystemCore* object) { Enlighten::FreeKitObject(object); }
void ReleaseGIObject(Enlighten::ClusterAlbedoWorkspaceMaterialData* object) { Enlighten::FreeKitObject(object); }
void ReleaseGIObject(Geo::GeoRGBXTexture* object)
{
    if (object != nullptr)
        object->Release();
}
void ReleaseGIObject(ChartMask* object)
{
    if (object != nullptr)
        object->Release();
}
void ReleaseGIObject(Enlighten::RadProbeSetCore* object) { Enlighten::FreeKitObject(object); }
void ReleaseGIObject(ProbeSetPositions* object)
{
    if (object != nullptr)
        object->Release();
}
