#pragma once
// EnlightenSceneMapping: the baked table that ties a scene's renderers to precomputed realtime GI
// systems (which renderers form a system and where each one's realtime lightmap lies inside it),
// the systems to their atlas textures, terrains to their chunk systems, and lists the scene's probe
// sets. Stored inside the lightmap settings, which merge the mappings of additively loaded scenes
// through Append and remove a scene's part through Erase; the scene ranges make that possible.
//
// Stored indices are checked when the mapping is read: a mapping naming a renderer, system, atlas
// or chunk outside its tables, or whose systems do not cover its renderers and atlases in order
// (as Erase needs), is dropped whole with one log line. Every look-up checks its index again.
// Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Containers/vector_map.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializedHash128.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class BaseRenderer;

// A Vector4f as a field of type "Vector4f" ("x", "y", "z", "w").
struct SerializedVector4f
{
    Vector4f value;
    static const char* GetTypeString() { return "Vector4f"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
        transfer.Transfer(value.w, "w");
    }
};

// The part of an array that one loaded scene contributed.
struct SceneRange
{
    int32_t sceneHandle = 0;
    int32_t startIndex = 0;
    int32_t count = 0;
};

// A lightmap index shift: indices at or above `first` move by `amount`; (-1, 0) moves nothing.
struct LightmapIndexShift
{
    int first = -1;
    int amount = 0;
};

// Index of the first range of the handle, or -1.
int FindSceneIndex(const dynamic_array<SceneRange>& ranges, int sceneHandle);
// Nothing with count 0; otherwise `ranges` becomes the single range (handle, 0, count).
void InitializeMainSceneRange(int sceneHandle, int count, dynamic_array<SceneRange>& ranges);
void AppendSceneRange(int sceneHandle, int start, int count, dynamic_array<SceneRange>& ranges);

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem = Vector4f(1, 1, 0, 0);
    int32_t systemId = -1;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    static constexpr bool kMightContainPPtr = true;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(reinterpret_cast<SerializedVector4f&>(dynamicLightmapSTInSystem), "dynamicLightmapSTInSystem");
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(reinterpret_cast<SerializedHash128&>(instanceHash), "instanceHash");
    }
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(reinterpret_cast<SerializedHash128&>(inputSystemHash), "inputSystemHash");
        transfer.Transfer(reinterpret_cast<SerializedHash128&>(radiositySystemHash), "radiositySystemHash");
    }
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(reinterpret_cast<SerializedHash128&>(atlasHash), "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

// A terrain split into chunk systems: the main chunk's system, then the others row by row.
struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

class EnlightenSceneMapping
{
public:
    EnlightenSceneMapping() = default;

    // [SECTION] Look-ups
    // The system's first renderer entry, or null for a system outside the table.
    const EnlightenRendererInformation* GetRenderersBegin(int systemId) const;
    int GetRenderersSize(int systemId) const;
    const EnlightenRendererInformation* GetRendererInformation(int instanceID) const;
    Hash128 GetInputSystemHash(int instanceID) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& out) const;
    void GetProbesetHashes(dynamic_array<Hash128>& out) const;
    int GetSystemIdFromInputSystemHash(const Hash128& hash) const;
    const EnlightenSystemInformation* GetEnlightenSystemForInputSystemHash(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlasForInputSystemHash(const Hash128& hash) const;
    bool GetTerrainMainChunkSystemId(int& systemId, int terrainInstanceID, int* numChunksInX,
                                     int* numChunksInY) const;
    bool GetTerrainNumChunks(int& numChunksInX, int& numChunksInY, const Hash128& inputSystemHash) const;
    bool GetTerrainChunkUVST(Vector4f& st, int terrainInstanceID, const Hash128& inputSystemHash) const;
    // The stored scale-offset, rebased onto the renderer's own realtime scale-offset when the
    // renderer is statically batched. A zero scale in the renderer's offset leaves it unchanged.
    static Vector4f GetDynamicLightmapSTInSystem(const BaseRenderer* renderer, const EnlightenRendererInformation& info);
    int FindSceneIndex(int sceneHandle) const { return ::FindSceneIndex(m_SceneRanges, sceneHandle); }

    // [SECTION] Changes
    void BuildRemapTables();
    void SetSceneHandle(int sceneHandle);
    void Append(int sceneHandle, const EnlightenSceneMapping& other);
    // Removes the part of the scene at range index `sceneIndex`; the realtime index shift.
    LightmapIndexShift Erase(int sceneIndex);
    // Removes the probe sets the scene brought (its own range of m_Probesets); false when it had none.
    bool EraseProbesets(int sceneHandle);
    void Clear();

    // The number of entries that name a renderer, system, atlas or chunk outside the tables, plus
    // the systems out of order and one for renderers or atlases left uncovered at the end.
    int CountInvalidIndices() const;
    // Drops the whole mapping (one log line) when it names anything out of range; true when kept.
    bool ValidateAfterLoad();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Renderers, "m_Renderers");
        transfer.Transfer(m_Systems, "m_Systems");
        transfer.Transfer(m_Probesets, "m_Probesets");
        transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
        transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
        if constexpr (TransferFunction::IsReading())
        {
            ValidateAfterLoad();
            BuildRemapTables();
        }
    }
    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    static constexpr bool kMightContainPPtr = true;

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<SerializedHash128> m_Probesets;
    dynamic_array<SceneRange> m_SceneRanges;
    // Ranges over m_Probesets, one per scene that brought probe sets (not serialized).
    dynamic_array<SceneRange> m_ProbesetRanges;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
    vector_map<int32_t, uint32_t> m_RendererInstanceIDToIndex;

private:
    bool IsValidSystem(int systemId) const { return systemId >= 0 && size_t(systemId) < m_Systems.size(); }
    bool TerrainEntryMatches(const EnlightenTerrainChunksInformation& terrain, int terrainInstanceID) const;
};
