#pragma once
// EnlightenRuntimeManager: keeps the GI kit in step with the loaded scenes. Each frame it compares
// what the scene mapping, the lights and the environment ask for with what the kit holds and sends
// only the differences; SyncRuntimeData loads missing data and repairs systems and probe sets. The
// kit solves probe sets into buffers this manager owns (one per held probe set, so reallocating
// the realtime coefficient array never leaves the kit a stale pointer); they are copied into the
// realtime coefficients after each kit step. Main thread only.

#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GI/Enlighten/EnlightenLights.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/GI/GIHashSets.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class HLRTThreadGroup;
class Texture2D;

// The kind of a GI runtime or debug texture.
enum GITextureType
{
    kGITextureTypeAlbedo = 1,
    kGITextureTypeEmissive = 2,
    kGITextureTypeIrradiance = 3,
    kGITextureTypeDirectionality = 4,
    kGITextureTypeLitInputPoints = 7,
};

// One realtime lightmap atlas: slots 0 and 1 hold the kit's output types 0 and 1, slot 2 the
// precomputed directionality. Released only when no system uses it.
struct DynamicOutputTextures
{
    PPtr<Texture2D> textures[3];
    uint8_t dirty[3] = {0, 0, 0};
    std::atomic<int32_t> useCount{1};
    // False (and nothing destroyed) while in use.
    bool ReleaseTextures();
};

// Kit output type 1 shows in slot 1, everything else in slot 0.
inline int GetDynamicTextureType(int outputType)
{
    return outputType == 1 ? 1 : 0;
}

// One lit sample point of a system's input workspace.
struct EnlightenDebugPoint
{
    uint32_t id = 0;
    ColorRGBAf colour = ColorRGBAf(0, 0, 0, 1);
    float positionAndNormal[6] = {};
};

struct LoadedSystemData
{
    Hash128 hash;
    Geo::GeoGuid guid;
};

struct LoadedProbeSetData
{
    Hash128 hash;
    Geo::GeoGuid guid;
};

struct LightData
{
    Hash128 hash;
    int32_t instanceID = 0;
};

struct GeoGuidLess
{
    bool operator()(const Geo::GeoGuid& a, const Geo::GeoGuid& b) const { return a < b; }
};

// The kit's worker properties, in the kit's member order.
struct UpdateManagerWorkerProperties
{
    int32_t m_State = 1;
    float m_IndirectOutputScale = 1.0f;
    float m_BounceScale = 0.9f;
    float m_TemporalCoherenceThreshold = 1.0f;
    float m_ProbeSetSolveFraction = 0.0625f;
    float m_Reserved = 1.0f;
    int32_t m_Flags = 0;
    uint8_t m_Switches[5] = {0, 1, 1, 1, 0};
};

// Keeps the manager's start-up registration in a statically linked engine; the engine start calls it.
void LinkEnlightenRuntimeManager();

class EnlightenRuntimeManager : public IEnlighten
{
public:
    // Installs the kit allocator, the module interface and the frame hook; CleanupClass undoes it.
    static void InitializeClass();
    static void CleanupClass();
    static bool IsAvailable() { return s_Instance != nullptr; }
    static EnlightenRuntimeManager* Get() { return s_Instance; }

    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;

    // [SECTION] Module interface
    bool FastUpdateEmissive(Renderer* renderer, const ColorRGBAf& color) override;
    void SyncRuntimeData(int sceneHandle) override;
    void SyncRuntimeData(const std::string& dataFolder) override;
    // False when the scene mapping knows no such renderer.
    bool ScheduleMaterialUpdate(int rendererInstanceID);
    void UpdateAllMaterials();

    // [SECTION] The frame
    void Update();
    void Clear();
    // One texture-ID triple per atlas of the scene mapping into the lightmap settings.
    void PatchLightmapsOnLightmapSettings();

    // [SECTION] Atlases
    Texture2D* GetSystemTexture(const Hash128& radiositySystemHash, int slot) const;
    // The first byte of the system's rectangle in its atlas (null when the system has no atlas or
    // its rectangle does not fit); atlas receives the record, whose use the caller holds.
    void* GetSystemTexturePointer(const Geo::GeoGuid& guid, DynamicOutputTextures*& atlas, int outputType, int width,
                                  int height);
    int32_t GetSystemTexturePitch(const Geo::GeoGuid& guid, int outputType) const;
    // Uploads dirty slots and destroys the atlases no system uses.
    void UpdateAtlasTextures();
    const std::map<Hash128, DynamicOutputTextures*, Hash128Less>& GetAtlases() const { return m_Atlases; }
    uint32_t GetOutputTextureCounter() const { return m_OutputTextureCounter; }

    // [SECTION] Debug textures, by input-system hash
    bool GetRuntimeTextureSize(const Hash128& hash, int type, int& width, int& height) const;
    bool GetRuntimeTextureData(const Hash128& hash, int type, ColorRGBA32* out, int count) const;
    Hash128 GetRuntimeTextureHash(const Hash128& hash, int type) const;
    Texture2D* CreateRuntimeTexture(const Hash128& hash, int type);
    int GetNumLitDusterPoints(const Hash128& hash) const;
    bool GetLitDusterPoints(const Hash128& hash, dynamic_array<EnlightenDebugPoint>& out);
    // usage percent of processors, at least 1 and at most processorCount.
    static int ComputeThreadCount(int processorCount);

    // [SECTION] Look-ups
    Hash128 GetSystemHash(const Geo::GeoGuid& guid) const;
    const Enlighten::InputLightFalloffTable& GetFalloffTable();
    Enlighten::MultithreadCpuUpdateManager* GetUpdateManager() const { return m_UpdateManager; }
    RadiosityDataManager& GetRadiosityDataManager() { return m_DataManager; }
    const SortedHashArray<LoadedSystemData>& GetLoadedSystems() const { return m_LoadedSystems; }
    const SortedHashArray<LoadedProbeSetData>& GetLoadedProbeSets() const { return m_LoadedProbeSets; }
    const SortedHashArray<LightData>& GetHeldLights() const { return m_HeldLights; }
    const dynamic_array<SphericalHarmonicsL2>& GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }
    const UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    const Geo::GeoGuid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    int GetEnvironmentResolution() const { return m_EnvironmentResolution; }
    size_t GetEnvironmentBufferSize() const { return m_EnvironmentBufferSize; }
    int GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    uint64_t GetUpdateStepCount() const { return m_UpdateStepCount; }
    uint32_t GetAlbedoCounter() const { return m_AlbedoCounter; }
    const Hash128& GetEnvironmentHashLastSent() const { return m_EnvironmentHashLastSent; }
    size_t GetMaterialsScheduledCount() const { return m_MaterialsScheduled.size(); }
    // Tests set the processor count the thread count is computed from.
    void SetProcessorCountForTests(int count) { m_ProcessorCount = count; }

private:
    // A light of the last UpdateLights, in extraction order, with what its hash was made from.
    struct ExtractedLight
    {
        int32_t instanceID = 0;
        LightHashInputs inputs;
        Hash128 hash;
    };
    struct HeldProbeSet
    {
        Enlighten::CpuProbeSet* probeSet = nullptr;
        dynamic_array<float> output;
        int32_t coefficientOffset = 0;
    };

    void Prepare();
    void ReleaseUpdateManager();
    void SetWorkerProperties(bool force);
    void RepairSystemState(const SortedHashArray<Hash128>& wanted, bool freeData);
    void RepairProbeSetState(const SortedHashArray<Hash128>& wanted, bool freeData, const ProbeSetIndexMap& map);
    void IssueSystemUpdates(const JobArray<Hash128, LoadedSystemData>& jobs);
    void IssueProbeSetUpdates(const JobArray<Hash128, LoadedProbeSetData>& jobs, const ProbeSetIndexMap& map);
    void RemoveRuntimeSystemAndProbeState(bool freeData);
    void UpdateFromDataManager(const ProbeSetIndexMap& map);
    void LoadSystemsData(const std::string& folder, const SortedHashArray<Hash128>& wanted);
    void LoadProbeSetsData(const std::string& folder, const SortedHashArray<Hash128>& wanted);
    void ReallocatePendingCoefficients(size_t count);
    void CopyProbeSetOutput();
    void UpdateMaterialsScheduled();
    bool ApplyAlbedoData(const Geo::GeoGuid& guid);
    void UpdateLights();
    void UpdateEnvironmentLighting();
    void FlushCommands();

    void DestroyAllAtlases();
    const SystemCoreData* GetSystemDataForInputHash(const Hash128& inputSystemHash) const;

    static EnlightenRuntimeManager* s_Instance;

    SortedHashArray<Geo::GeoGuid> m_MaterialsScheduled;
    SortedHashArray<Geo::GeoGuid> m_AlbedoUpdates;
    uint32_t m_AlbedoCounter = 0;
    uint32_t m_OutputTextureCounter = 0;
    RadiosityDataManager m_DataManager;
    int m_WorkerThreadCount = 1;
    Enlighten::MultithreadCpuUpdateManager* m_UpdateManager = nullptr;
    HLRTThreadGroup* m_ThreadGroup = nullptr;
    UpdateManagerWorkerProperties m_WorkerProperties;
    KorvoGPUTextureAllocator m_TextureAllocator;
    std::map<Geo::GeoGuid, Hash128, GeoGuidLess> m_GuidToHash;
    std::map<Geo::GeoGuid, Enlighten::CpuSystem*, GeoGuidLess> m_Systems;
    std::map<Hash128, DynamicOutputTextures*, Hash128Less> m_Atlases;
    SortedHashArray<LightData> m_HeldLights;
    // Valid while the held lights are exactly what these lights want: the same lights with the
    // same inputs then need neither hashing nor a comparison.
    dynamic_array<ExtractedLight> m_ExtractedLights;
    dynamic_array<ExtractedLight> m_ExtractedLightsScratch;
    bool m_ExtractedLightsValid = false;
    std::map<Geo::GeoGuid, HeldProbeSet, GeoGuidLess> m_ProbeSets;
    dynamic_array<SphericalHarmonicsL2> m_RealtimeCoefficients;
    SortedHashArray<LoadedSystemData> m_LoadedSystems;
    SortedHashArray<LoadedProbeSetData> m_LoadedProbeSets;
    Hash128 m_EnvironmentHashLastSent;
    int m_EnvironmentResolution = 8;
    float* m_EnvironmentBuffer = nullptr;
    size_t m_EnvironmentBufferSize = 0;
    Geo::GeoGuid m_EnvironmentGuid{0, 0, 8, 0};
    uint64_t m_UpdateStepCount = 0;
    int m_ProcessorCount = 1;
    // What an unchanged frame skips: the probe copy until the kit solves again or the coefficient
    // array or a probe set changes, the atlas pass until the kit hands output on or a system or
    // atlas changes.
    uint32_t m_KitSolvesCopied = 0;
    uint32_t m_KitHandOnsApplied = 0;
    bool m_CoefficientsChanged = true;
    bool m_AtlasesChanged = true;
};

// The frame hook stored in the player loop's GI slot.
void UpdateEnlightenRuntimeManager();

// Fills the six-face linear environment (+X, -X, +Y, -Y, +Z, -Z; RGBA floats) from the ambient
// source; false for a null buffer, a resolution below 1 or without render settings.
bool GenerateEnvironmentData(int resolution, float* out);
// Renders a held system's albedo and emission into the kit's material buffers.
bool UpdateAlbedo(const Geo::GeoGuid& system, bool renderEmission, bool);
bool FastUpdateEmissive(const Geo::GeoGuid& instance, SystemCoreData* systemData, const ColorRGBAf& color);
