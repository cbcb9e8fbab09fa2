#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/GISettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/GI/Enlighten/EnlightenLights.h"
#include "Runtime/GI/Enlighten/EnlightenMemory.h"
#include "Runtime/GI/Enlighten/EnlightenUpdateWorkers.h"
#include "Runtime/GI/Enlighten/OverlayManager.h"
#include "Runtime/GI/GIHelpers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <cstdio>

EnlightenRuntimeManager* EnlightenRuntimeManager::s_Instance = nullptr;

namespace
{
std::string HashText(const Hash128& hash)
{
    return Hash128ToString(hash);
}

void LogWithHash(const char* format, const Hash128& hash, bool error)
{
    char line[256];
    snprintf(line, sizeof(line), format, HashText(hash).c_str());
    if (error)
        ErrorString(line);
    else
        WarningString(line);
}

template <class T>
SortedHashArray<Hash128> ToHashSet(const dynamic_array<T>& hashes)
{
    SortedHashArray<Hash128> set;
    for (const T& hash : hashes)
        set.add(reinterpret_cast<const Hash128&>(hash));
    return set;
}

const EnlightenSceneMapping* GetSceneMapping()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings ? &settings->GetEnlightenSceneMapping() : nullptr;
}

bool RealtimeLightmapsEnabled()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr && settings->GetGISettings().m_EnableRealtimeLightmaps;
}

ProbeSetIndexMap CurrentProbeSetIndexMap()
{
    LightProbes* probes = GetLightProbes();
    return probes ? probes->GetPendingProbeSets() : ProbeSetIndexMap();
}
}

// [SECTION] Start-up and shutdown

void EnlightenRuntimeManager::InitializeClass()
{
    if (s_Instance != nullptr)
        return;
    InstallGIKitHooks();
    s_Instance = new EnlightenRuntimeManager();
    SetIEnlighten(s_Instance);
    // The kit's threads and textures go before the objects they reference are destroyed.
    GlobalCallbacks::Get().shutdownBeforeCleanupAllObjects.Register(&CleanupClass);
    gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager = &UpdateEnlightenRuntimeManager;
    OverlayManager::InitializeClass();
}

void EnlightenRuntimeManager::CleanupClass()
{
    if (s_Instance == nullptr)
        return;
    OverlayManager::CleanupClass();
    gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager = nullptr;
    GlobalCallbacks::Get().shutdownBeforeCleanupAllObjects.Unregister(&CleanupClass);
    SetIEnlighten(nullptr);
    delete s_Instance;
    s_Instance = nullptr;
    RemoveGIKitHooks();
}

namespace
{
void InitializeEnlightenRuntimeManager(void*) { EnlightenRuntimeManager::InitializeClass(); }

// Runs with the other order-0 initialisers at engine start; the clean-up is the shutdown callback.
RegisterRuntimeInitializeAndCleanup s_EnlightenRuntimeManagerRegistrar(&InitializeEnlightenRuntimeManager, nullptr, 0);
}

void LinkEnlightenRuntimeManager() {}

void UpdateEnlightenRuntimeManager()
{
    if (EnlightenRuntimeManager* manager = EnlightenRuntimeManager::Get())
        manager->Update();
}

EnlightenRuntimeManager::EnlightenRuntimeManager()
{
    m_ProcessorCount = std::max(1, int(std::thread::hardware_concurrency()));
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    if (LightProbes* probes = GetLightProbes())
        if (probes->GetRealtimeCoefficients() == &m_RealtimeCoefficients)
            probes->SetRealtimeCoefficients(nullptr);
    Clear();
    ReleaseUpdateManager();
    SortedHashArray<Hash128> none;
    m_DataManager.PurgeSystems(none);
    m_DataManager.PurgeProbeSets(none);
    Geo::AlignedFree(m_EnvironmentBuffer);
    m_EnvironmentBuffer = nullptr;
}

void EnlightenRuntimeManager::ReleaseUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        m_UpdateManager->StopWorking();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (m_ThreadGroup != nullptr)
    {
        m_ThreadGroup->Release();
        m_ThreadGroup = nullptr;
    }
}

void EnlightenRuntimeManager::Clear()
{
    RemoveRuntimeSystemAndProbeState(true);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Update();
        ++m_UpdateStepCount;
    }
    m_MaterialsScheduled.clear();
    m_AlbedoUpdates.clear();
    DestroyAllAtlases();
    m_HeldLights.clear();
    m_ExtractedLightsValid = false;
    m_EnvironmentHashLastSent = Hash128();
}

void EnlightenRuntimeManager::FlushCommands()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushCommands();
}

int EnlightenRuntimeManager::ComputeThreadCount(int processorCount)
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    const int usage = settings ? settings->GetRuntimeCPUUsage() : 25;
    const float fraction = std::min(1.0f, std::max(0.0f, float(usage) / 100.0f));
    const int count = std::min(processorCount, int(float(processorCount) * fraction));
    return count <= 1 ? 1 : count;
}

void EnlightenRuntimeManager::Prepare()
{
    RemoveRuntimeSystemAndProbeState(false);
    ReleaseUpdateManager();
    m_HeldLights.clear();
    m_ExtractedLightsValid = false;
    m_EnvironmentHashLastSent = Hash128();
    m_WorkerThreadCount = ComputeThreadCount(m_ProcessorCount);
    m_ThreadGroup = HLRTThreadGroup::Create(m_WorkerThreadCount);
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = &m_TextureAllocator;
    properties.m_ThreadGroup = m_ThreadGroup;
    properties.m_NumWorkers = m_WorkerThreadCount;
    m_UpdateManager = HLRTManager::Create(properties);
    // The new kit counts its solves from 0.
    m_CoefficientsChanged = m_AtlasesChanged = true;
    if (m_UpdateManager == nullptr)
        return;
    SetWorkerProperties(true);
    UpdateFromDataManager(CurrentProbeSetIndexMap());
}

void EnlightenRuntimeManager::SetWorkerProperties(bool force)
{
    float bounce = 1.0f, indirect = 1.0f, coherence = 1.0f;
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        const GISettings& gi = settings->GetGISettings();
        bounce = gi.m_BounceScale;
        indirect = gi.m_IndirectOutputScale;
        coherence = gi.m_TemporalCoherenceThreshold;
    }
    UpdateManagerWorkerProperties& p = m_WorkerProperties;
    if (!force && p.m_BounceScale == bounce && p.m_IndirectOutputScale == indirect &&
        p.m_TemporalCoherenceThreshold == coherence && p.m_Switches[4] == 0 && p.m_State == 2)
        return;
    p.m_ProbeSetSolveFraction = 0.2f;
    p.m_Switches[4] = 0;
    p.m_BounceScale = bounce;
    p.m_IndirectOutputScale = indirect;
    p.m_TemporalCoherenceThreshold = coherence;
    p.m_State = 2;
    if (m_UpdateManager == nullptr)
        return;
    m_UpdateManager->EnqueueSetWorkerProperties();
    m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
}

// [SECTION] Systems and probe sets

void EnlightenRuntimeManager::RepairSystemState(const SortedHashArray<Hash128>& wanted, bool freeData)
{
    JobArray<Hash128, LoadedSystemData> jobs;
    if (CompareHashes(m_LoadedSystems, wanted, jobs) == 0)
        return;
    IssueSystemUpdates(jobs);
    if (!freeData)
        return;
    for (const LoadedSystemData& removed : jobs.remove)
    {
        FlushCommands();
        m_DataManager.RemoveSystemCoreData(removed.hash);
    }
}

void EnlightenRuntimeManager::IssueSystemUpdates(const JobArray<Hash128, LoadedSystemData>& jobs)
{
    for (const LoadedSystemData& removed : jobs.remove)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveSystem(removed.guid);
        // The kit may still read the system until its commands ran.
        FlushCommands();
        auto system = m_Systems.find(removed.guid);
        if (system != m_Systems.end())
        {
            system->second->Release();
            m_Systems.erase(system);
        }
        m_GuidToHash.erase(removed.guid);
        m_MaterialsScheduled.remove(reinterpret_cast<const Hash128&>(removed.guid));
        m_AlbedoUpdates.remove(reinterpret_cast<const Hash128&>(removed.guid));
        m_LoadedSystems.remove(removed.hash);
    }
    for (const Hash128& hash : jobs.add)
    {
        const SystemCoreData* data = m_DataManager.GetSystemData(hash);
        if (data == nullptr || data->radiosityCore == nullptr)
        {
            LogWithHash("Error adding Enlighten system data: %s. RadiosityData is missing.", hash, false);
            continue;
        }
        if (m_UpdateManager == nullptr)
            continue;
        Enlighten::CpuSystem* system =
            m_UpdateManager->AllocateSystem(data->radiosityCore, data->inputWorkspace, data->visibilityData, 1);
        if (system == nullptr)
        {
            LogWithHash("Error adding Enlighten system %s: Failed to allocate system.", hash, true);
            continue;
        }
        const Geo::GeoGuid guid = system->m_Guid;
        if (!m_UpdateManager->EnqueueAddSystem(system))
        {
            m_UpdateManager->EnqueueRemoveSystem(guid);
            system->Release();
            LogWithHash("Error adding Enlighten system %s: Failed to add system to manager.", hash, true);
            continue;
        }
        m_UpdateManager->SetEmissiveEnvironment(guid);
        m_LoadedSystems.add(LoadedSystemData{hash, guid});
        m_Systems[guid] = system;
        m_GuidToHash[guid] = hash;
        m_MaterialsScheduled.add(guid);
    }
    if (jobs.add.size() + jobs.remove.size() > 0)
    {
        m_AtlasesChanged = true;
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
    }
}

void EnlightenRuntimeManager::RepairProbeSetState(const SortedHashArray<Hash128>& wanted, bool freeData,
                                                  const ProbeSetIndexMap& map)
{
    JobArray<Hash128, LoadedProbeSetData> jobs;
    if (CompareHashes(m_LoadedProbeSets, wanted, jobs) == 0)
        return;
    IssueProbeSetUpdates(jobs, map);
    if (!freeData)
        return;
    for (const LoadedProbeSetData& removed : jobs.remove)
    {
        FlushCommands();
        m_DataManager.RemoveProbeSetData(removed.hash);
    }
}

void EnlightenRuntimeManager::IssueProbeSetUpdates(const JobArray<Hash128, LoadedProbeSetData>& jobs,
                                                   const ProbeSetIndexMap& map)
{
    for (const LoadedProbeSetData& removed : jobs.remove)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveProbeSet(removed.guid, 0);
        FlushCommands();
        auto held = m_ProbeSets.find(removed.guid);
        if (held != m_ProbeSets.end())
        {
            held->second.probeSet->Release();
            m_ProbeSets.erase(held);
        }
        m_GuidToHash.erase(removed.guid);
        m_LoadedProbeSets.remove(removed.hash);
    }
    for (const Hash128& hash : jobs.add)
    {
        const ProbeSetData* data = m_DataManager.GetProbeSetData(hash);
        if (data == nullptr || data->probeSetCore == nullptr)
        {
            LogWithHash("Error adding Enlighten probeset %s: Data not available.", hash, false);
            continue;
        }
        const int offset = LightProbes::GetPendingCoefficientsOffset(map, hash);
        if (offset < 0 || m_UpdateManager == nullptr)
            continue;
        const int32_t probes = std::max(0, Enlighten::GetNumProbes(data->probeSetCore));
        // The kit writes into a buffer of this probe set's own; see CopyProbeSetOutput.
        HeldProbeSet held;
        held.output.resize_initialized(size_t(probes) * SphericalHarmonicsL2::kFloatCount, 0.0f);
        held.coefficientOffset = offset;
        Enlighten::CpuProbeSet* set = m_UpdateManager->AllocateProbeSet(
            data->probeSetCore, false, data->positions, 9, held.output.empty() ? nullptr : held.output.data());
        if (set == nullptr)
        {
            LogWithHash("Error adding Enlighten probe set: Failed to allocate probe set %s.", hash, true);
            continue;
        }
        const Geo::GeoGuid guid = set->m_Guid;
        if (!m_UpdateManager->EnqueueAddProbeSet(set))
        {
            set->Release();
            LogWithHash("Error adding Enlighten probe set: Failed to add probe set %s to update manager.", hash, true);
            continue;
        }
        m_UpdateManager->SetEmissiveEnvironment(guid);
        held.probeSet = set;
        m_ProbeSets[guid] = std::move(held);
        m_GuidToHash[guid] = hash;
        m_LoadedProbeSets.add(LoadedProbeSetData{hash, guid});
    }
    if (jobs.add.size() + jobs.remove.size() > 0)
    {
        m_CoefficientsChanged = true;
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
    }
}

void EnlightenRuntimeManager::RemoveRuntimeSystemAndProbeState(bool freeData)
{
    const SortedHashArray<Hash128> none;
    RepairSystemState(none, freeData);
    RepairProbeSetState(none, freeData, ProbeSetIndexMap());
}

void EnlightenRuntimeManager::UpdateFromDataManager(const ProbeSetIndexMap& map)
{
    if (m_UpdateManager == nullptr)
    {
        Prepare();
        return; // Prepare ends with this same repair.
    }
    RepairSystemState(m_DataManager.GetLoadedSystems(), true);
    RepairProbeSetState(m_DataManager.GetLoadedProbeSets(), true, map);
}

void EnlightenRuntimeManager::LoadSystemsData(const std::string& folder, const SortedHashArray<Hash128>& wanted)
{
    for (const Hash128& hash : wanted)
    {
        const SystemCoreData* data = m_DataManager.GetSystemData(hash);
        if (data != nullptr && data->radiosityCore != nullptr)
            continue;
        bool ok = m_DataManager.AddInputWorkspace(folder, hash);
        ok = m_DataManager.AddVisibilityData(folder, hash) && ok;
        ok = m_DataManager.AddRadiosityData(folder, hash) && ok;
        ok = m_DataManager.AddAlbedoData(folder, hash) && ok;
        if (!ok)
        {
            char line[128];
            snprintf(line, sizeof(line), "Failed loading Enlighten system data for hash: 0x%s", HashText(hash).c_str());
            ErrorString(line);
            // A partly loaded record is not kept: the next sync loads it again.
            m_DataManager.RemoveSystemCoreData(hash);
        }
    }
}

void EnlightenRuntimeManager::LoadProbeSetsData(const std::string& folder, const SortedHashArray<Hash128>& wanted)
{
    for (const Hash128& hash : wanted)
        if (m_DataManager.GetProbeSetData(hash) == nullptr)
            m_DataManager.AddProbeSetData(folder, hash);
}

void EnlightenRuntimeManager::ReallocatePendingCoefficients(size_t count)
{
    FlushCommands();
    m_RealtimeCoefficients.resize_initialized(count);
    for (SphericalHarmonicsL2& sh : m_RealtimeCoefficients)
        sh.SetZero();
    m_CoefficientsChanged = true;
}

void EnlightenRuntimeManager::CopyProbeSetOutput()
{
    const size_t total = m_RealtimeCoefficients.size();
    for (auto& entry : m_ProbeSets)
    {
        HeldProbeSet& held = entry.second;
        const size_t probes = held.output.size() / SphericalHarmonicsL2::kFloatCount;
        const size_t offset = size_t(held.coefficientOffset);
        // A probe set that does not fit the current array (its range changed) copies nothing.
        if (probes == 0 || offset > total || probes > total - offset)
            continue;
        memcpy(m_RealtimeCoefficients[offset].sh, held.output.data(), probes * sizeof(SphericalHarmonicsL2));
    }
}

// [SECTION] Scenes

void EnlightenRuntimeManager::SyncRuntimeData(int sceneHandle)
{
    KorvoScene* scene = GetSceneManager().GetScene(sceneHandle);
    if (scene == nullptr)
        return;
    std::string path = scene->GetPath();
    if (scene->GetBuildIndex() != -1)
        if (BuildSettings* build = GetBuildSettingsPtr())
        {
            const std::string fromBuild = build->GetScenePathName(scene->GetBuildIndex());
            if (!fromBuild.empty())
                path = fromBuild;
        }
    const std::string folder = AppendPathName(AppendPathName(DeleteLastPathNameComponent(path), "GI"),
                                              DeletePathNameExtension(GetLastPathNameComponent(path)));
    SyncRuntimeData(folder);
}

void EnlightenRuntimeManager::SyncRuntimeData(const std::string& folder)
{
    FlushCommands();
    dynamic_array<Hash128> systemHashes, probeSetHashes;
    if (const EnlightenSceneMapping* mapping = GetSceneMapping())
    {
        mapping->GetRadiositySystemHashes(systemHashes);
        mapping->GetProbesetHashes(probeSetHashes);
    }
    const SortedHashArray<Hash128> wantedSystems = ToHashSet(systemHashes);
    const SortedHashArray<Hash128> wantedProbeSets = ToHashSet(probeSetHashes);
    LightProbes* probes = GetLightProbes();
    if (probes != nullptr)
        probes->ApplyFromSceneLoad();

    if (!folder.empty())
    {
        LoadSystemsData(folder, wantedSystems);
        LoadProbeSetsData(folder, wantedProbeSets);
    }

    const size_t probeCount = probes ? size_t(probes->GetData().GetNumProbes()) : 0;
    if (probeCount != m_RealtimeCoefficients.size() || wantedProbeSets != m_DataManager.GetLoadedProbeSets())
        ReallocatePendingCoefficients(probeCount);
    const ProbeSetIndexMap map = CurrentProbeSetIndexMap();
    // Held probe sets take their place in the array again.
    for (auto& entry : m_ProbeSets)
    {
        auto found = map.find(m_GuidToHash[entry.first]);
        entry.second.coefficientOffset = found == map.end() ? -1 : found->second.m_Offset;
    }
    m_CoefficientsChanged = true;

    if (m_UpdateManager == nullptr)
        Prepare();
    RepairSystemState(wantedSystems, true);
    RepairProbeSetState(wantedProbeSets, true, map);

    m_DataManager.AppendPending();
    m_DataManager.PurgeSystems(wantedSystems);
    m_DataManager.PurgeProbeSets(wantedProbeSets);
    UpdateFromDataManager(map);

    if (probes != nullptr)
        probes->SetRealtimeCoefficients(&m_RealtimeCoefficients);
    if (RealtimeLightmapsEnabled())
    {
        UpdateAllMaterials();
        m_EnvironmentHashLastSent = Hash128(~uint64_t(0), ~uint64_t(0));
    }
    PatchLightmapsOnLightmapSettings();
}

// [SECTION] Materials

bool EnlightenRuntimeManager::ScheduleMaterialUpdate(int rendererInstanceID)
{
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    const Hash128 hash = mapping ? mapping->GetInputSystemHash(rendererInstanceID) : Hash128();
    if (hash == Hash128())
        return false;
    m_MaterialsScheduled.add(Hash128ToGuid(hash));
    return true;
}

void EnlightenRuntimeManager::UpdateAllMaterials()
{
    for (const auto& entry : m_Systems)
        m_MaterialsScheduled.add(entry.first);
}

void EnlightenRuntimeManager::UpdateMaterialsScheduled()
{
    for (const Geo::GeoGuid& guid : m_MaterialsScheduled)
        if (UpdateAlbedo(guid, true, false))
            m_AlbedoUpdates.add(guid);
    m_MaterialsScheduled.clear();
}

bool EnlightenRuntimeManager::ApplyAlbedoData(const Geo::GeoGuid& guid)
{
    SystemCoreData* data = m_DataManager.GetSystemData(GetSystemHash(guid));
    if (data == nullptr || data->albedoBuffer == nullptr || data->emissionBuffer == nullptr ||
        data->dynamicMaterialWorkspace == nullptr || data->albedoWorkspaceData == nullptr || m_UpdateManager == nullptr)
        return false;
    Enlighten::UpdateAlbedoBuffer(data->inputWorkspace, data->dynamicMaterialWorkspace, data->albedoBuffer);
    Enlighten::UpdateEmissiveBuffer(data->inputWorkspace, data->dynamicMaterialWorkspace, data->emissionBuffer);
    m_UpdateManager->SetAlbedoData(guid, data->albedoBuffer, data->emissionBuffer);
    return true;
}

bool EnlightenRuntimeManager::FastUpdateEmissive(Renderer* renderer, const ColorRGBAf& color)
{
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    if (mapping == nullptr)
        return false;
    const EnlightenRendererInformation* info =
        mapping->GetRendererInformation(renderer ? renderer->GetInstanceID() : 0);
    if (info == nullptr)
        return false;
    if (info->systemId < 0 || size_t(info->systemId) >= mapping->m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping->m_Systems[size_t(info->systemId)];
    SystemCoreData* data = m_DataManager.GetSystemData(system.radiositySystemHash);
    if (!::FastUpdateEmissive(Hash128ToGuid(info->instanceHash), data, color))
        return false;
    m_AlbedoUpdates.add(Hash128ToGuid(system.inputSystemHash));
    return true;
}

// [SECTION] Lights and environment

void EnlightenRuntimeManager::UpdateLights()
{
    dynamic_array<Light*> lights;
    ExtractLights(lights, 4);
    // A light at the same place in the list with byte-equal inputs keeps its hash.
    bool unchanged = m_ExtractedLightsValid && lights.size() == m_ExtractedLights.size();
    dynamic_array<ExtractedLight>& extracted = m_ExtractedLightsScratch;
    extracted.resize_uninitialized(lights.size());
    for (size_t i = 0; i < lights.size(); ++i)
    {
        ExtractedLight& entry = extracted[i];
        entry.instanceID = lights[i]->GetInstanceID();
        entry.inputs = GetLightHashInputs(*lights[i]);
        const ExtractedLight* last = i < m_ExtractedLights.size() ? &m_ExtractedLights[i] : nullptr;
        if (m_ExtractedLightsValid && last != nullptr && last->instanceID == entry.instanceID &&
            memcmp(&last->inputs, &entry.inputs, sizeof(LightHashInputs)) == 0)
            entry.hash = last->hash;
        else
        {
            entry.hash = ComputeHashForLight(entry.inputs);
            unchanged = false;
        }
    }
    m_ExtractedLights.swap(extracted);
    m_ExtractedLightsValid = true;
    if (unchanged)
        return;
    SortedHashArray<LightData> wanted;
    for (const ExtractedLight& entry : m_ExtractedLights)
        wanted.add(LightData{entry.hash, entry.instanceID});
    JobArray<LightData, LightData> jobs;
    if (CompareHashes(m_HeldLights, wanted, jobs) == 0)
        return;
    for (const LightData& removed : jobs.remove)
    {
        m_UpdateManager->EnqueueRemoveLight(Hash128ToGuid(removed.hash));
        m_HeldLights.remove(removed.hash);
    }
    for (const LightData& added : jobs.add)
    {
        m_HeldLights.add(added);
        if (Light* light = GetLightFromInstanceId(added.instanceID))
            SetEnlightenLight(added.hash, *light, m_UpdateManager);
    }
}

void EnlightenRuntimeManager::UpdateEnvironmentLighting()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    // The environment hash reads the render settings; without them there is no environment.
    const bool realtime = settings != nullptr && settings->GetGISettings().IsRealtimeEnvironmentLighting() &&
                          GetRenderSettingsPtr() != nullptr;
    const Hash128 hash = realtime ? ComputeEnvironmentLightingHash() : Hash128();
    if (hash == m_EnvironmentHashLastSent)
        return;
    if (hash != Hash128())
    {
        const size_t size = size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 96;
        if (size != m_EnvironmentBufferSize)
        {
            Geo::AlignedFree(m_EnvironmentBuffer);
            m_EnvironmentBuffer = static_cast<float*>(Geo::AlignedMalloc(size, 16));
            m_EnvironmentBufferSize = m_EnvironmentBuffer ? size : 0;
        }
        if (GenerateEnvironmentData(m_EnvironmentResolution, m_EnvironmentBuffer))
            m_UpdateManager->EnqueueUpdateEmissiveEnvironment(m_EnvironmentGuid, m_EnvironmentResolution,
                                                              m_EnvironmentBuffer);
        else
            m_UpdateManager->EnqueueRemoveEmissiveEnvironment(m_EnvironmentGuid);
    }
    else
        m_UpdateManager->EnqueueRemoveEmissiveEnvironment(m_EnvironmentGuid);
    m_UpdateManager->EnqueueSetDoFullSolveNextFrame();
    m_EnvironmentHashLastSent = hash;
}

// [SECTION] The frame

void EnlightenRuntimeManager::Update()
{
    if (!RealtimeLightmapsEnabled())
        return;
    if (m_UpdateManager == nullptr)
        return;
    if (ComputeThreadCount(m_ProcessorCount) != m_WorkerThreadCount)
    {
        Prepare();
        if (m_UpdateManager == nullptr)
            return;
    }
    if (m_UpdateManager->IsUpdateLimited())
        return;
    UpdateMaterialsScheduled();
    UpdateEnvironmentLighting();
    UpdateLights();
    SetWorkerProperties(false);
    if (!m_AlbedoUpdates.empty())
    {
        for (const Geo::GeoGuid& guid : m_AlbedoUpdates)
            if (!ApplyAlbedoData(guid))
                ErrorString("Failed to issue albedo update.");
        ++m_AlbedoCounter;
        m_AlbedoUpdates.clear();
    }
    m_UpdateManager->Update();
    ++m_UpdateStepCount;
    // The solve writes the probe buffers and the atlas pixels; both are read only after it.
    FlushCommands();
    // An unchanged frame solves nothing and hands nothing on: both passes are skipped.
    const uint32_t solves = m_UpdateManager->GetSolveCount();
    if (m_CoefficientsChanged || solves != m_KitSolvesCopied)
    {
        CopyProbeSetOutput();
        m_KitSolvesCopied = solves;
        m_CoefficientsChanged = false;
    }
    const uint32_t handOns = m_UpdateManager->GetHandOnCount();
    if (m_AtlasesChanged || handOns != m_KitHandOnsApplied)
    {
        UpdateAtlasTextures();
        m_KitHandOnsApplied = handOns;
        m_AtlasesChanged = false;
    }
}

Hash128 EnlightenRuntimeManager::GetSystemHash(const Geo::GeoGuid& guid) const
{
    auto it = m_GuidToHash.find(guid);
    return it == m_GuidToHash.end() ? Hash128() : it->second;
}

const Enlighten::InputLightFalloffTable& EnlightenRuntimeManager::GetFalloffTable() { return GetLightFalloffTable(); }
