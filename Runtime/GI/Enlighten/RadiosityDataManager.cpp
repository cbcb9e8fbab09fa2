#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include <cstring>

namespace
{
const int kThisPlatformSolver = -1;

// Replaces the member with what the file holds; a failed read leaves it as it was.
template <class T>
bool ReadInto(T*& member, const std::string& folder, const Hash128& hash)
{
    T* loaded = nullptr;
    if (!ReadHashedData(loaded, folder, hash, kThisPlatformSolver, false) || loaded == nullptr)
        return false;
    ReleaseGIObject(member);
    member = loaded;
    return true;
}

template <class T>
T* AllocateKitBuffer(uint32_t size)
{
    return static_cast<T*>(Geo::AlignedMalloc(size, 16));
}

void Purge(const SortedHashArray<Hash128>& loaded, const SortedHashArray<Hash128>& wanted,
           dynamic_array<Hash128>& removed)
{
    JobArray<Hash128, Hash128> jobs;
    CompareHashes(loaded, wanted, jobs);
    removed = jobs.remove;
}
}

uint8_t* SystemCoreData::GetAlbedoTextureData()
{
    if (albedoImage == nullptr)
        AllocateTextureData();
    return albedoImage;
}

uint8_t* SystemCoreData::GetEmissiveTextureData()
{
    if (emissionImage == nullptr)
        AllocateTextureData();
    return emissionImage;
}

Enlighten::AlbedoBuffer* SystemCoreData::GetAlbedoBuffer()
{
    if (albedoBuffer == nullptr)
        AllocateTextureData();
    return albedoBuffer;
}

Enlighten::EmissiveBuffer* SystemCoreData::GetEmissiveBuffer()
{
    if (emissionBuffer == nullptr)
        AllocateTextureData();
    return emissionBuffer;
}

Enlighten::DynamicMaterialWorkspace* SystemCoreData::GetDynamicMaterialWorkspace()
{
    if (dynamicMaterialWorkspace == nullptr)
        AllocateTextureData();
    return dynamicMaterialWorkspace;
}

bool SystemCoreData::GetAlbedoSize(int32_t& width, int32_t& height) const
{
    return radiosityCore != nullptr && Enlighten::GetTextureSize(radiosityCore, 1.0f, width, height);
}

bool SystemCoreData::AllocateTextureData()
{
    if (radiosityCore == nullptr || albedoWorkspaceData == nullptr || inputWorkspace == nullptr)
        return false;
    if (dynamicMaterialWorkspace == nullptr)
    {
        void* memory = AllocateKitBuffer<void>(Enlighten::CalcMaterialWorkspaceSize(albedoWorkspaceData));
        dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(albedoWorkspaceData, memory);
        if (dynamicMaterialWorkspace == nullptr)
            Geo::AlignedFree(memory);
    }
    if (albedoBuffer == nullptr)
    {
        void* memory = AllocateKitBuffer<void>(Enlighten::CalcAlbedoBufferSize(inputWorkspace));
        albedoBuffer = Enlighten::CreateAlbedoBuffer(inputWorkspace, memory);
        if (albedoBuffer == nullptr)
            Geo::AlignedFree(memory);
    }
    if (emissionBuffer == nullptr)
    {
        void* memory = AllocateKitBuffer<void>(Enlighten::CalcEmissiveBufferSize(inputWorkspace));
        emissionBuffer = Enlighten::CreateEmissiveBuffer(inputWorkspace, memory);
        if (emissionBuffer == nullptr)
            Geo::AlignedFree(memory);
    }
    int32_t width = 0, height = 0;
    Geo::AlignedFree(albedoImage);
    Geo::AlignedFree(emissionImage);
    albedoImage = emissionImage = nullptr;
    if (GetAlbedoSize(width, height) && width > 0 && height > 0 &&
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= static_cast<uint64_t>(INT32_MAX) / 4)
    {
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        albedoImage = static_cast<uint8_t*>(Geo::AlignedMalloc(bytes, 16));
        emissionImage = static_cast<uint8_t*>(Geo::AlignedMalloc(bytes, 16));
        if (albedoImage != nullptr)
            memset(albedoImage, 0, bytes);
        if (emissionImage != nullptr)
            memset(emissionImage, 0, bytes);
    }
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissionBuffer != nullptr &&
           albedoImage != nullptr && emissionImage != nullptr;
}

void SystemCoreData::ReleaseTextureData()
{
    Geo::AlignedFree(dynamicMaterialWorkspace);
    Geo::AlignedFree(albedoBuffer);
    Geo::AlignedFree(emissionBuffer);
    Geo::AlignedFree(albedoImage);
    Geo::AlignedFree(emissionImage);
    dynamicMaterialWorkspace = nullptr;
    albedoBuffer = nullptr;
    emissionBuffer = nullptr;
    albedoImage = emissionImage = nullptr;
}

void SystemCoreData::ReleaseData()
{
    ReleaseGIObject(inputWorkspace);
    ReleaseGIObject(visibilityData);
    ReleaseGIObject(radiosityCore);
    ReleaseGIObject(albedoWorkspaceData);
    ReleaseGIObject(rgbxTexture);
    ReleaseGIObject(chartMask);
    inputWorkspace = nullptr;
    visibilityData = nullptr;
    radiosityCore = nullptr;
    albedoWorkspaceData = nullptr;
    rgbxTexture = nullptr;
    chartMask = nullptr;
    ReleaseTextureData();
}

void ProbeSetData::ReleaseData()
{
    ReleaseGIObject(probeSetCore);
    ReleaseGIObject(positions);
    probeSetCore = nullptr;
    positions = nullptr;
}

bool RadiosityDataManager::AddInputWorkspace(const std::string& folder, const Hash128& hash)
{
    return ReadInto(SystemRecord(hash).inputWorkspace, folder, hash);
}

bool RadiosityDataManager::AddVisibilityData(const std::string& folder, const Hash128& hash)
{
    return ReadInto(SystemRecord(hash).visibilityData, folder, hash);
}

bool RadiosityDataManager::AddAlbedoData(const std::string& folder, const Hash128& hash)
{
    return ReadInto(SystemRecord(hash).albedoWorkspaceData, folder, hash);
}

bool RadiosityDataManager::AddRadiosityData(const std::string& folder, const Hash128& hash)
{
    if (!ReadInto(SystemRecord(hash).radiosityCore, folder, hash))
        return false;
    if (!ReadInto(SystemRecord(hash).rgbxTexture, folder, hash) || !ReadInto(SystemRecord(hash).chartMask, folder, hash))
    {
        RemoveSystemCoreData(hash);
        return false;
    }
    m_PendingSystems.add(hash);
    return true;
}

bool RadiosityDataManager::AddProbeSetData(const std::string& folder, const Hash128& hash)
{
    if (!ReadInto(m_ProbeSets[hash].probeSetCore, folder, hash))
        return false;
    if (!ReadInto(m_ProbeSets[hash].positions, folder, hash))
    {
        RemoveProbeSetData(hash);
        return false;
    }
    m_PendingProbeSets.add(hash);
    return true;
}

void RadiosityDataManager::RemoveSystemCoreData(const Hash128& hash)
{
    SystemMap::iterator it = m_Systems.find(hash);
    if (it != m_Systems.end())
    {
        it->second.ReleaseData();
        m_Systems.erase(it);
    }
    m_LoadedSystems.remove(hash);
    m_PendingSystems.remove(hash);
}

void RadiosityDataManager::RemoveProbeSetData(const Hash128& hash)
{
    ProbeSetMap::iterator it = m_ProbeSets.find(hash);
    if (it != m_ProbeSets.end())
    {
        it->second.ReleaseData();
        m_ProbeSets.erase(it);
    }
    m_LoadedProbeSets.remove(hash);
    m_PendingProbeSets.remove(hash);
}

void RadiosityDataManager::AppendPending()
{
    for (const Hash128& hash : m_PendingSystems)
        m_LoadedSystems.add(hash);
    m_PendingSystems.clear();
    for (const Hash128& hash : m_PendingProbeSets)
        m_LoadedProbeSets.add(hash);
    m_PendingProbeSets.clear();
}

void RadiosityDataManager::PurgeSystems(const SortedHashArray<Hash128>& wanted)
{
    dynamic_array<Hash128> removed;
    Purge(m_LoadedSystems, wanted, removed);
    for (const Hash128& hash : removed)
        RemoveSystemCoreData(hash);
}

void RadiosityDataManager::PurgeProbeSets(const SortedHashArray<Hash128>& wanted)
{
    dynamic_array<Hash128> removed;
    Purge(m_LoadedProbeSets, wanted, removed);
    for (const Hash128& hash : removed)
        RemoveProbeSetData(hash);
}

const SystemCoreData* RadiosityDataManager::GetSystemData(const Hash128& hash) const
{
    SystemMap::const_iterator it = m_Systems.find(hash);
    return it != m_Systems.end() ? &it->second : nullptr;
}

SystemCoreData* RadiosityDataManager::GetSystemData(const Hash128& hash)
{
    SystemMap::iterator it = m_Systems.find(hash);
    return it != m_Systems.end() ? &it->second : nullptr;
}

const ProbeSetData* RadiosityDataManager::GetProbeSetData(const Hash128& hash) const
{
    ProbeSetMap::const_iterator it = m_ProbeSets.find(hash);
    return it != m_ProbeSets.end() ? &it->second : nullptr;
}
