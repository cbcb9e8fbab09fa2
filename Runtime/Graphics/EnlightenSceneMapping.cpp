#include "Runtime/Graphics/EnlightenSceneMapping.h"

#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <utility>

// [SECTION] Scene ranges

int FindSceneIndex(const dynamic_array<SceneRange>& ranges, int sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == sceneHandle)
            return int(i);
    return -1;
}

void InitializeMainSceneRange(int sceneHandle, int count, dynamic_array<SceneRange>& ranges)
{
    if (count == 0)
        return;
    ranges.clear();
    AppendSceneRange(sceneHandle, 0, count, ranges);
}

void AppendSceneRange(int sceneHandle, int start, int count, dynamic_array<SceneRange>& ranges)
{
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.startIndex = start;
    range.count = count;
    ranges.push_back(range);
}

// [SECTION] Look-ups

const EnlightenRendererInformation* EnlightenSceneMapping::GetRenderersBegin(int systemId) const
{
    if (!IsValidSystem(systemId))
        return nullptr;
    const EnlightenSystemInformation& system = m_Systems[size_t(systemId)];
    if (uint64_t(system.rendererIndex) + system.rendererSize > m_Renderers.size() ||
        system.rendererIndex >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[system.rendererIndex];
}

int EnlightenSceneMapping::GetRenderersSize(int systemId) const
{
    return IsValidSystem(systemId) ? int(m_Systems[size_t(systemId)].rendererSize) : 0;
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererInformation(int instanceID) const
{
    vector_map<int32_t, uint32_t>::const_iterator it = m_RendererInstanceIDToIndex.find(instanceID);
    if (it == m_RendererInstanceIDToIndex.end() || it->second >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[it->second];
}

Hash128 EnlightenSceneMapping::GetInputSystemHash(int instanceID) const
{
    const EnlightenRendererInformation* info = GetRendererInformation(instanceID);
    if (info == nullptr || !IsValidSystem(info->systemId))
        return Hash128();
    return m_Systems[size_t(info->systemId)].inputSystemHash;
}

void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    out.clear();
    out.reserve(m_Systems.size());
    for (const EnlightenSystemInformation& system : m_Systems)
        out.push_back(system.radiositySystemHash);
}

void EnlightenSceneMapping::GetProbesetHashes(dynamic_array<Hash128>& out) const
{
    out.clear();
    for (const SerializedHash128& hash : m_Probesets)
        out.push_back(hash.value);
}

int EnlightenSceneMapping::GetSystemIdFromInputSystemHash(const Hash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash)
            return int(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::GetEnlightenSystemForInputSystemHash(const Hash128& hash) const
{
    const int id = GetSystemIdFromInputSystemHash(hash);
    return id >= 0 ? &m_Systems[size_t(id)] : nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlasForInputSystemHash(const Hash128& hash) const
{
    return GetSystemAtlas(GetEnlightenSystemForInputSystemHash(hash));
}

bool EnlightenSceneMapping::TerrainEntryMatches(const EnlightenTerrainChunksInformation& terrain,
                                                int terrainInstanceID) const
{
    if (GetRenderersSize(terrain.firstSystemId) <= 0)
        return false;
    const EnlightenRendererInformation* first = GetRenderersBegin(terrain.firstSystemId);
    return first != nullptr && first->renderer.GetInstanceID() == terrainInstanceID;
}

bool EnlightenSceneMapping::GetTerrainMainChunkSystemId(int& systemId, int terrainInstanceID, int* numChunksInX,
                                                        int* numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!TerrainEntryMatches(terrain, terrainInstanceID))
            continue;
        systemId = terrain.firstSystemId;
        if (numChunksInX != nullptr)
            *numChunksInX = terrain.numChunksInX;
        if (numChunksInY != nullptr)
            *numChunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainNumChunks(int& numChunksInX, int& numChunksInY,
                                                const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!IsValidSystem(terrain.firstSystemId) ||
            m_Systems[size_t(terrain.firstSystemId)].inputSystemHash != inputSystemHash)
            continue;
        numChunksInX = terrain.numChunksInX;
        numChunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkUVST(Vector4f& st, int terrainInstanceID, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (terrain.numChunksInX <= 0 || terrain.numChunksInY <= 0 || !TerrainEntryMatches(terrain, terrainInstanceID))
            continue;
        const int64_t chunks = int64_t(terrain.numChunksInX) * terrain.numChunksInY;
        const int64_t available = int64_t(m_Systems.size()) - terrain.firstSystemId;
        for (int64_t j = 0; j < std::min(chunks, available); ++j)
        {
            if (m_Systems[size_t(terrain.firstSystemId + j)].inputSystemHash != inputSystemHash)
                continue;
            const float sx = 1.0f / float(terrain.numChunksInX);
            const float sy = 1.0f / float(terrain.numChunksInY);
            const int x = int(j % terrain.numChunksInX);
            const int y = int(j / terrain.numChunksInX);
            st = Vector4f(sx, sy, sx * float(x), sy * float(y));
            return true;
        }
    }
    return false;
}

Vector4f EnlightenSceneMapping::GetDynamicLightmapSTInSystem(const BaseRenderer* renderer,
                                                             const EnlightenRendererInformation& info)
{
    const Vector4f& s = info.dynamicLightmapSTInSystem;
    if (renderer == nullptr || renderer->GetStaticBatchIndex() == 0)
        return s;
    const Vector4f& r = renderer->GetLightmapSTDynamic();
    if (r.x == 0.0f || r.y == 0.0f)
        return s;
    return Vector4f(s.x / r.x, s.y / r.y, s.z - s.x * r.z / r.x, s.w - s.y * r.w / r.y);
}

// [SECTION] Changes

void EnlightenSceneMapping::BuildRemapTables()
{
    struct Entry
    {
        int32_t instanceID;
        uint32_t index;
    };
    dynamic_array<Entry> entries(kMemTempAlloc);
    entries.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        entries.push_back(Entry{int32_t(m_Renderers[i].renderer.GetInstanceID()), uint32_t(i)});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
    m_RendererInstanceIDToIndex.clear();
    m_RendererInstanceIDToIndex.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        if (i == 0 || entries[i].instanceID != entries[i - 1].instanceID)
            m_RendererInstanceIDToIndex.push_unsorted(std::make_pair(entries[i].instanceID, entries[i].index));
}

void EnlightenSceneMapping::SetSceneHandle(int sceneHandle)
{
    m_SceneRanges.clear();
    InitializeMainSceneRange(sceneHandle, int(m_Systems.size()), m_SceneRanges);
    m_ProbesetRanges.clear();
    InitializeMainSceneRange(sceneHandle, int(m_Probesets.size()), m_ProbesetRanges);
}

void EnlightenSceneMapping::Append(int sceneHandle, const EnlightenSceneMapping& other)
{
    const uint32_t R = uint32_t(m_Renderers.size());
    const int32_t S = int32_t(m_Systems.size());
    const int32_t A = int32_t(m_SystemAtlases.size());
    if (!other.m_Systems.empty())
        AppendSceneRange(sceneHandle, S, int(other.m_Systems.size()), m_SceneRanges);
    // The scene's probe sets join the wanted ones until it unloads.
    if (!other.m_Probesets.empty())
    {
        AppendSceneRange(sceneHandle, int(m_Probesets.size()), int(other.m_Probesets.size()), m_ProbesetRanges);
        m_Probesets.insert(m_Probesets.end(), other.m_Probesets.begin(), other.m_Probesets.end());
    }

    const size_t r = m_Renderers.size(), s = m_Systems.size(), a = m_SystemAtlases.size(), t = m_TerrainChunks.size();
    m_Renderers.insert(m_Renderers.end(), other.m_Renderers.begin(), other.m_Renderers.end());
    m_Systems.insert(m_Systems.end(), other.m_Systems.begin(), other.m_Systems.end());
    m_SystemAtlases.insert(m_SystemAtlases.end(), other.m_SystemAtlases.begin(), other.m_SystemAtlases.end());
    m_TerrainChunks.insert(m_TerrainChunks.end(), other.m_TerrainChunks.begin(), other.m_TerrainChunks.end());

    for (size_t i = r; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += S;
    for (size_t i = s; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += R;
        m_Systems[i].atlasIndex += A;
    }
    for (size_t i = a; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += S;
    for (size_t i = t; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += S;
    BuildRemapTables();
}

LightmapIndexShift EnlightenSceneMapping::Erase(int sceneIndex)
{
    if (sceneIndex < 0 || size_t(sceneIndex) >= m_SceneRanges.size())
        return LightmapIndexShift();
    const SceneRange range = m_SceneRanges[size_t(sceneIndex)];
    const bool wasLast = size_t(sceneIndex) + 1 == m_SceneRanges.size();
    m_SceneRanges.erase(m_SceneRanges.begin() + sceneIndex);

    const int64_t systemCount = int64_t(m_Systems.size());
    const int64_t s64 = std::clamp<int64_t>(range.startIndex, 0, systemCount);
    const int64_t n64 = std::clamp<int64_t>(range.count, 0, systemCount - s64);
    const int32_t s = int32_t(s64), n = int32_t(n64);

    // Renderers and atlases of the scene, clamped to the tables.
    uint32_t r0 = 0, r1 = 0;
    int32_t a0 = 0, a1 = 0;
    if (n > 0)
    {
        const EnlightenSystemInformation& first = m_Systems[size_t(s)];
        const EnlightenSystemInformation& last = m_Systems[size_t(s + n - 1)];
        const uint64_t rendererCount = m_Renderers.size();
        r0 = uint32_t(std::min<uint64_t>(first.rendererIndex, rendererCount));
        r1 = uint32_t(std::clamp<uint64_t>(uint64_t(last.rendererIndex) + last.rendererSize, r0, rendererCount));
        int32_t lo = m_Systems[size_t(s)].atlasIndex, hi = lo;
        for (int32_t i = s; i < s + n; ++i)
        {
            lo = std::min(lo, m_Systems[size_t(i)].atlasIndex);
            hi = std::max(hi, m_Systems[size_t(i)].atlasIndex);
        }
        const int32_t atlasCount = int32_t(m_SystemAtlases.size());
        a0 = std::clamp(lo, 0, atlasCount);
        a1 = std::clamp(hi < atlasCount ? hi + 1 : atlasCount, a0, atlasCount);
    }
    const uint32_t removedRenderers = r1 - r0;
    const int32_t removedAtlases = a1 - a0;

    m_Renderers.erase(m_Renderers.begin() + r0, m_Renderers.begin() + r1);
    m_Systems.erase(m_Systems.begin() + s, m_Systems.begin() + s + n);
    m_SystemAtlases.erase(m_SystemAtlases.begin() + a0, m_SystemAtlases.begin() + a1);

    for (size_t i = r0; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= n;
    for (size_t i = size_t(s); i < m_Systems.size(); ++i)
    {
        EnlightenSystemInformation& system = m_Systems[i];
        system.rendererIndex = system.rendererIndex >= removedRenderers ? system.rendererIndex - removedRenderers : 0;
        system.atlasIndex -= removedAtlases;
    }
    for (size_t i = size_t(sceneIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].startIndex -= n;
    for (size_t i = size_t(a0); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= n;
    for (size_t i = 0; i < m_TerrainChunks.size();)
    {
        EnlightenTerrainChunksInformation& terrain = m_TerrainChunks[i];
        if (terrain.firstSystemId >= s && terrain.firstSystemId < s + n)
        {
            m_TerrainChunks.erase(m_TerrainChunks.begin() + i);
            continue;
        }
        if (terrain.firstSystemId >= s + n)
            terrain.firstSystemId -= n;
        ++i;
    }
    BuildRemapTables();

    if (wasLast)
        return LightmapIndexShift();
    LightmapIndexShift shift;
    shift.first = a1;
    shift.amount = -removedAtlases;
    return shift;
}

bool EnlightenSceneMapping::EraseProbesets(int sceneHandle)
{
    const int index = ::FindSceneIndex(m_ProbesetRanges, sceneHandle);
    if (index < 0)
        return false;
    const SceneRange range = m_ProbesetRanges[size_t(index)];
    m_ProbesetRanges.erase(m_ProbesetRanges.begin() + index);
    const int64_t count = int64_t(m_Probesets.size());
    const int64_t first = std::clamp<int64_t>(range.startIndex, 0, count);
    const int64_t n = std::clamp<int64_t>(range.count, 0, count - first);
    m_Probesets.erase(m_Probesets.begin() + first, m_Probesets.begin() + first + n);
    for (size_t i = size_t(index); i < m_ProbesetRanges.size(); ++i)
        m_ProbesetRanges[i].startIndex -= int32_t(n);
    return true;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SceneRanges.clear();
    m_ProbesetRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererInstanceIDToIndex.clear();
}

// [SECTION] Validation

int EnlightenSceneMapping::CountInvalidIndices() const
{
    const int64_t R = int64_t(m_Renderers.size());
    const int64_t S = int64_t(m_Systems.size());
    const int64_t A = int64_t(m_SystemAtlases.size());
    int invalid = 0;
    for (const EnlightenRendererInformation& renderer : m_Renderers)
        invalid += renderer.systemId < 0 || renderer.systemId >= S ? 1 : 0;
    // Systems cover the renderers in order without gaps, and their atlases run from 0 in steps of at
    // most one: Erase removes a scene's part as one block of each.
    int64_t nextRenderer = 0;
    int64_t previousAtlas = 0;
    for (const EnlightenSystemInformation& system : m_Systems)
    {
        const bool inTables = int64_t(system.rendererIndex) + int64_t(system.rendererSize) <= R &&
                              system.atlasIndex >= 0 && system.atlasIndex < A;
        const bool inOrder = int64_t(system.rendererIndex) == nextRenderer &&
                             (&system == m_Systems.begin() ? system.atlasIndex == 0
                                                           : system.atlasIndex - previousAtlas >= 0 &&
                                                                 system.atlasIndex - previousAtlas <= 1);
        invalid += inTables && inOrder ? 0 : 1;
        nextRenderer = int64_t(system.rendererIndex) + int64_t(system.rendererSize);
        previousAtlas = system.atlasIndex;
    }
    if (nextRenderer != R || (S == 0 ? A != 0 : previousAtlas != A - 1))
        ++invalid;
    for (const EnlightenSystemAtlasInformation& atlas : m_SystemAtlases)
        invalid += atlas.firstSystemId < 0 || atlas.firstSystemId >= S ? 1 : 0;
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
        invalid += terrain.numChunksInX <= 0 || terrain.numChunksInY <= 0 || terrain.firstSystemId < 0 ||
                           terrain.firstSystemId + int64_t(terrain.numChunksInX) * terrain.numChunksInY > S
                       ? 1
                       : 0;
    return invalid;
}

bool EnlightenSceneMapping::ValidateAfterLoad()
{
    const int invalid = CountInvalidIndices();
    if (invalid == 0)
        return true;
    ErrorString(Format("The GI scene mapping has %d entries naming a renderer, system, atlas or terrain chunk outside "
                       "its tables; the mapping is dropped.",
                       invalid));
    m_Renderers.clear();
    m_Systems.clear();
    m_SceneRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererInstanceIDToIndex.clear();
    return false;
}
