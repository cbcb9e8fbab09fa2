#pragma once
// RadiosityDataManager: the precomputed GI data loaded for each system and probe set hash, kept
// until purged. A system's record fills file by file; a complete radiosity load makes the hash
// pending, and AppendPending publishes the pending hashes as loaded. Main thread only; the
// runtime manager removes every record before it destroys the manager.

#include "Runtime/GI/Enlighten/EnlightenDataFiles.h"
#include "Runtime/GI/GIHashSets.h"

#include <map>
#include <string>

namespace Enlighten
{
struct AlbedoBuffer;
struct EmissiveBuffer;
struct DynamicMaterialWorkspace;
}

struct Hash128Less
{
    bool operator()(const Hash128& a, const Hash128& b) const { return a < b; }
};

struct SystemCoreData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    Enlighten::PrecomputedVisibilityData* visibilityData = nullptr;
    Enlighten::RadSystemCore* radiosityCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* albedoWorkspaceData = nullptr;
    Geo::GeoRGBXTexture* rgbxTexture = nullptr;
    ChartMask* chartMask = nullptr;
    uint8_t* albedoImage = nullptr;
    uint8_t* emissionImage = nullptr;
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer* albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer* emissionBuffer = nullptr;

    // Each allocates the on-demand buffers first when the member is null; null when that fails.
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    const uint8_t* GetAlbedoTextureData() const { return albedoImage; }
    const uint8_t* GetEmissiveTextureData() const { return emissionImage; }
    Enlighten::AlbedoBuffer* GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();

    // The radiosity core's output size at resolution scale 1; false without a core.
    bool GetAlbedoSize(int32_t& width, int32_t& height) const;
    bool AllocateTextureData();
    void ReleaseTextureData();
    void ReleaseData();
};

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;
    void ReleaseData();
};

class RadiosityDataManager
{
public:
    typedef std::map<Hash128, SystemCoreData, Hash128Less> SystemMap;
    typedef std::map<Hash128, ProbeSetData, Hash128Less> ProbeSetMap;

    bool AddInputWorkspace(const std::string& folder, const Hash128& hash);
    bool AddVisibilityData(const std::string& folder, const Hash128& hash);
    bool AddAlbedoData(const std::string& folder, const Hash128& hash);
    // "rsc", then "rgb" and "ecm": a failure of either of the last two drops the whole record.
    bool AddRadiosityData(const std::string& folder, const Hash128& hash);
    // "rpc", then "pos": a failed "pos" drops the record.
    bool AddProbeSetData(const std::string& folder, const Hash128& hash);

    void RemoveSystemCoreData(const Hash128& hash);
    void RemoveProbeSetData(const Hash128& hash);
    void AppendPending();
    void PurgeSystems(const SortedHashArray<Hash128>& wanted);
    void PurgeProbeSets(const SortedHashArray<Hash128>& wanted);

    const SystemCoreData* GetSystemData(const Hash128& hash) const;
    SystemCoreData* GetSystemData(const Hash128& hash);
    const ProbeSetData* GetProbeSetData(const Hash128& hash) const;

    const SortedHashArray<Hash128>& GetLoadedSystems() const { return m_LoadedSystems; }
    const SortedHashArray<Hash128>& GetPendingSystems() const { return m_PendingSystems; }
    const SortedHashArray<Hash128>& GetLoadedProbeSets() const { return m_LoadedProbeSets; }
    const SortedHashArray<Hash128>& GetPendingProbeSets() const { return m_PendingProbeSets; }
    const SystemMap& GetSystems() const { return m_Systems; }
    const ProbeSetMap& GetProbeSets() const { return m_ProbeSets; }

    void AssertIsEmpty() const {}

private:
    SystemCoreData& SystemRecord(const Hash128& hash) { return m_Systems[hash]; }

    SortedHashArray<Hash128> m_LoadedSystems;
    SortedHashArray<Hash128> m_PendingSystems;
    SystemMap m_Systems;
    SortedHashArray<Hash128> m_LoadedProbeSets;
    SortedHashArray<Hash128> m_PendingProbeSets;
    ProbeSetMap m_ProbeSets;
    SortedHashArray<Hash128> m_CubemapHashes;
    std::map<Hash128, void*, Hash128Less> m_Cubemaps;
};
