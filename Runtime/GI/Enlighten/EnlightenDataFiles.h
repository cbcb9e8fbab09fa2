#pragma once
// The precomputed GI data files of systems and probe sets: the hash-named paths, the eight
// readers, and the chart mask and probe positions objects. Every reader bounds what it allocates
// by what the file still holds. Main thread only.

#include "Platform/GIKit/EnlightenObjects.h"
#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <string>

class FileAccessor;

// One chart index per texel of a system's albedo atlas, row by row.
struct ChartMask
{
    int32_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    // Null when width × height does not fit a 32-bit index count; the array is uninitialised.
    static ChartMask* Create(int32_t width, int32_t height);
    // Width, height, then width × height indices; nothing follows when the product is 0 or less.
    bool Load(Geo::IGeoStream& stream);
    void Release();
    // Whether the mask holds an index for every texel of a width × height image.
    bool Covers(int32_t imageWidth, int32_t imageHeight) const;
};

struct alignas(16) ProbePosition
{
    float x, y, z, w;
};

struct ProbeSetPositions
{
    dynamic_array<ProbePosition, 16> positions;

    static ProbeSetPositions* Create();
    // A count N, then N records of four floats.
    bool Load(Geo::IGeoStream& stream);
    void Release();
};

// "3f/3fa0…" (32 hex digits of the hash bytes in memory order) "." extension.
std::string GetRelativeHashFilePath(const Hash128& hash, const std::string& extension);
std::string GetAbsoluteHashFilePath(const std::string& folder, const std::string& relativePath);
// The solver suffix: 0 "ref", 1 "sse", 2 "nil", 3 "ps3", 4 "nil", 5 "neo", above "nil", -1 "neo".
const char* GetCurrentPlatformExtension(int solverType);
const char* GetPlatformSpecificExtension(const Enlighten::InputWorkspace* object);
const char* GetPlatformSpecificExtension(const Enlighten::RadSystemCore* object);
const char* GetPlatformSpecificExtension(const Enlighten::RadProbeSetCore* object);

// Opens read-only; a missing file under "archive:/" is tried once more in the folder's parent's
// parent joined with "Lightmaps".
bool OpenFileForReading(FileAccessor& file, const std::string& folder, const std::string& relativePath, bool silent);

// The kit object kinds and the visibility blob from a stream; null on any failure.
template <class T>
T* LoadStream(Geo::IGeoStream& stream);
template <>
Enlighten::InputWorkspace* LoadStream<Enlighten::InputWorkspace>(Geo::IGeoStream& stream);
template <>
Enlighten::RadSystemCore* LoadStream<Enlighten::RadSystemCore>(Geo::IGeoStream& stream);
template <>
Enlighten::ClusterAlbedoWorkspaceMaterialData* LoadStream<Enlighten::ClusterAlbedoWorkspaceMaterialData>(
    Geo::IGeoStream& stream);
template <>
Enlighten::RadProbeSetCore* LoadStream<Enlighten::RadProbeSetCore>(Geo::IGeoStream& stream);
template <>
Enlighten::PrecomputedVisibilityData* LoadStream<Enlighten::PrecomputedVisibilityData>(Geo::IGeoStream& stream);

// Reads the hash's file of kind T from the folder into out; false (with the error logged unless
// silent) when it does not open or read.
template <class T>
bool ReadHashedData(T*& out, const std::string& folder, const Hash128& hash, int solverType, bool silent);

// Releases any object a reader made.
void ReleaseGIObject(Enlighten::InputWorkspace* object);
void ReleaseGIObject(Enlighten::PrecomputedVisibilityData* object);
void ReleaseGIObject(Enlighten::RadSystemCore* object);
void ReleaseGIObject(Enlighten::ClusterAlbedoWorkspaceMaterialData* object);
void ReleaseGIObject(Geo::GeoRGBXTexture* object);
void ReleaseGIObject(ChartMask* object);
void ReleaseGIObject(Enlighten::RadProbeSetCore* object);
void ReleaseGIObject(ProbeSetPositions* object);
