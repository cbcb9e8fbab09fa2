#pragma once
// The kit's light records and its update manager. The manager holds the systems and probe sets it
// is given and records every command in order, so a caller can see exactly what was sent. Until the
// first Update, commands run at once on the caller; Update starts the command thread, which runs
// them in order and runs each solve on the host's thread group. The solver is cheap: each input
// sample point gets the environment's mean plus the Lambert term of every light, written as RGBM
// into the system's irradiance output; probe sets get L0 and L1 of the same lighting.

#include "Platform/GIKit/EnlightenGpuTextures.h"
#include "Platform/GIKit/EnlightenObjects.h"
#include "Platform/GIKit/GeoCore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Enlighten
{
// Distance falloff of spot and point lights, sampled at kTableSize positions.
struct InputLightFalloffTable
{
    static constexpr int kTableSize = 16;
    // The normalised distance of each entry.
    static const float g_TableSampleIndices[kTableSize];
    float m_Table[kTableSize];
    InputLightFalloffTable();
};

enum LightType
{
    kSpotLight = 0,
    kPointLight = 1,
    kDirectionalLight = 2,
};

struct SpotLight
{
    Geo::GeoGuid m_Guid;
    Geo::v128 m_Position;
    Geo::v128 m_Direction;
    Geo::v128 m_Colour;
    float m_Radius = 0;
    float m_OuterAngle = 0;
    float m_InnerAngle = 0;
    const InputLightFalloffTable* m_FalloffTable = nullptr;
};

struct PointLight
{
    Geo::GeoGuid m_Guid;
    Geo::v128 m_Position;
    Geo::v128 m_Colour;
    float m_Radius = 0;
    const InputLightFalloffTable* m_FalloffTable = nullptr;
};

struct DirectionalLight
{
    Geo::GeoGuid m_Guid;
    Geo::v128 m_Direction;
    Geo::v128 m_Colour;
    int32_t m_Reserved = -1;
};

// What goes with a light description to the kit.
struct LightUpdateRecord
{
    Geo::GeoGuid m_Guid;
    const void* m_Light = nullptr;
    int32_t m_Index = 0;
    int32_t m_Count = 1;
    bool m_IsDirectional = false;
    bool m_Visible = true;
};

// The command that carries one light kind.
template <class T>
struct UpdateLightCommandGeneric
{
    LightUpdateRecord m_Record;
    T m_Light;
};

struct UpdateManagerProperties
{
    IGpuTextureAllocator* m_GpuTextureAllocator = nullptr;
    int32_t m_Reserved0 = 0;
    int32_t m_IrradianceOutputFormat = 6;
    int32_t m_DirectionalOutputFormat = 6;
    int32_t m_OutputByteOrder = 1;
    int32_t m_SolveType = 1;
    int32_t m_Reserved1 = 4;
    int32_t m_Reserved2 = 0;
    void* m_Profile = nullptr;
    IThreadGroup* m_ThreadGroup = nullptr;
    IUpdateLimiter* m_Limiter = nullptr;
    void* m_Command = nullptr;
    uint64_t m_CommandThreadAffinity = ~uint64_t(0);
    int32_t m_PrecisionHint = 0;
    bool m_Reserved3 = false;
    int32_t m_MaxSystems = 1024;
    int32_t m_MaxProbeSets = 1024;
    int32_t m_NumWorkers = 1;
};

// A system or probe set the kit holds.
struct HeldSystem
{
    Geo::GeoGuid m_Guid;
    int32_t m_UpdateCounter = 0;
};
struct HeldProbeSet
{
    Geo::GeoGuid m_Guid;
    bool m_Updated = false;
    // Where the solver writes 27 floats per probe; null writes nothing.
    float* m_Output = nullptr;
    int32_t m_NumProbes = 0;
};

// A system object made by AllocateSystem (through AllocateSystemInternal, which a host overrides
// to make its own kind); EnqueueAddSystem hands it to the kit's list, and the caller releases it
// after its removal has run.
class CpuSystem
{
public:
    CpuSystem() = default;
    virtual void Release();
    virtual ~CpuSystem();
    // The output texture of a kind, from the allocator (null when it makes none).
    virtual IGpuTexture* AllocateSolutionSpace(IGpuTextureAllocator* allocator, OutputTextureType kind,
                                               TextureFormat format);
    // Main thread, at the start of each Update: hands written output on and clears pending flags.
    virtual void UpdateGpuTexture();

    void* GetOutputPointer(OutputTextureType kind) const;
    int32_t GetOutputPitchInBytes(OutputTextureType kind) const;
    bool IsUpdatePending(OutputTextureType kind) const { return m_UpdatePending[kind] != 0; }
    void SetUpdateCounter(int32_t value) { m_UpdateCounter = value; }

    Geo::GeoGuid m_Guid;
    const RadSystemCore* m_Core = nullptr;
    const InputWorkspace* m_InputWorkspace = nullptr;
    int32_t m_UpdateCounter = 0;
    IGpuTexture* m_GpuTextures[ENLIGHTEN_NUM_OUTPUT_TEXTURE_TYPES] = {};
    uint8_t m_UpdatePending[ENLIGHTEN_NUM_OUTPUT_TEXTURE_TYPES] = {};
    // The material buffers last sent (null: white albedo, no emission).
    AlbedoBuffer* m_Albedo = nullptr;
    EmissiveBuffer* m_Emissive = nullptr;
};

// A probe set made by AllocateProbeSet; the caller releases it after its removal.
struct CpuProbeSet
{
    Geo::GeoGuid m_Guid;
    float* m_Output = nullptr;
    int32_t m_NumProbes = 0;
    void Release();
};

enum CommandKind
{
    kCommandAddSystem,
    kCommandRemoveSystem,
    kCommandAddProbeSet,
    kCommandRemoveProbeSet,
    kCommandUpdateLight,
    kCommandRemoveLight,
    kCommandUpdateEmissiveEnvironment,
    kCommandRemoveEmissiveEnvironment,
    kCommandSetEmissiveEnvironment,
    kCommandSetAlbedoData,
    kCommandSetDoFullSolveNextFrame,
    kCommandSetAllUpdateCounters,
    kCommandSetWorkerProperties,
};

// One recorded command; the light kinds keep a copy of their description.
struct RecordedCommand
{
    CommandKind m_Kind;
    Geo::GeoGuid m_Guid;
    LightType m_LightType = kSpotLight;
    SpotLight m_Spot;
    PointLight m_Point;
    DirectionalLight m_Directional;
    LightUpdateRecord m_Record;
    int32_t m_Value = 0;
};

class MultithreadCpuUpdateManager : public MultithreadCpuWorkerCommon
{
public:
    static MultithreadCpuUpdateManager* Create(const UpdateManagerProperties& properties);
    virtual void Release();
    ~MultithreadCpuUpdateManager() override;

    // Hands the last solve's output on (UpdateGpuTexture), then queues one solve when any command
    // was sent since the last one (EnqueueSetDoFullSolveNextFrame asks for one outright); the first
    // call starts the command thread.
    virtual void Update();
    // Returns once every queued command ran.
    void FlushCommands();
    // Ends and joins the command thread; commands run at once again afterwards.
    void StopWorking();
    bool IsUpdateLimited() const { return m_UpdateLimited; }
    void SetUpdateLimitedForTests(bool limited) { m_UpdateLimited = limited; }
    bool IsCommandThreadRunning() const { return m_Running; }
    bool DoNextTask(int32_t threadIndex) override;
    // The lit colour (RGBA) of each input sample point of a held system, as last solved; false for
    // a GUID that names nothing.
    bool CopyInputLighting(const Geo::GeoGuid& guid, std::vector<float>& out);
    int32_t GetUpdateCount() const { return m_UpdateCount; }
    // Solves queued by Update, and Updates that handed a solve's output on.
    uint32_t GetSolveCount() const { return m_SolveCount; }
    uint32_t GetHandOnCount() const { return m_HandOnCount; }

    // Null on failure: an unreadable core GUID, or the test knob.
    CpuSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace,
                              const PrecomputedVisibilityData* visibility, int32_t mode);
    // The output holds 27 floats for each of the core's probes; null on failure.
    CpuProbeSet* AllocateProbeSet(const RadProbeSetCore* core, bool, const void* positions, int32_t order,
                                  float* output);
    bool EnqueueAddSystem(CpuSystem* system);
    bool EnqueueAddProbeSet(CpuProbeSet* probeSet);
    void EnqueueUpdateEmissiveEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* buffer);
    // Test knobs: refuse allocations, refuse additions.
    void SetFailAllocations(bool systems, bool probeSets)
    {
        m_FailSystemAllocation = systems;
        m_FailProbeSetAllocation = probeSets;
    }
    void SetRefuseAdds(bool refuse) { m_RefuseAdds = refuse; }
    // The mean linear colour of the environment last sent (zero without one).
    const Geo::v128& GetEnvironmentAverage() const { return m_EnvironmentAverage; }

    bool EnqueueAddSystem(const Geo::GeoGuid& guid);
    void EnqueueRemoveSystem(const Geo::GeoGuid& guid);
    bool EnqueueAddProbeSet(const Geo::GeoGuid& guid);
    void EnqueueRemoveProbeSet(const Geo::GeoGuid& guid, int mode);
    void EnqueueUpdateLight(const UpdateLightCommandGeneric<SpotLight>& command);
    void EnqueueUpdateLight(const UpdateLightCommandGeneric<PointLight>& command);
    void EnqueueUpdateLight(const UpdateLightCommandGeneric<DirectionalLight>& command);
    void EnqueueRemoveLight(const Geo::GeoGuid& guid);
    void EnqueueUpdateEmissiveEnvironment(const Geo::GeoGuid& guid);
    void EnqueueRemoveEmissiveEnvironment(const Geo::GeoGuid& guid);
    void EnqueueSetDoFullSolveNextFrame();
    void EnqueueSetAllUpdateCounters(int32_t value);
    void EnqueueSetWorkerProperties() { Record(kCommandSetWorkerProperties, Geo::GeoGuid()); }
    // Setters that find a system by GUID; a GUID that names nothing is ignored.
    void SetEmissiveEnvironment(const Geo::GeoGuid& guid);
    void SetAlbedoData(const Geo::GeoGuid& guid);
    // The solver multiplies by the albedo and adds the emission from the next solve on.
    void SetAlbedoData(const Geo::GeoGuid& guid, AlbedoBuffer* albedo, EmissiveBuffer* emissive);

    CpuSystem* FindCpuSystem(const Geo::GeoGuid& guid);
    HeldSystem* FindSystem(const Geo::GeoGuid& guid);
    HeldProbeSet* FindProbeSet(const Geo::GeoGuid& guid);
    const std::vector<HeldSystem>& GetSystems() const { return m_Systems; }
    const std::vector<HeldProbeSet>& GetProbeSets() const { return m_ProbeSets; }
    const std::vector<RecordedCommand>& GetCommands() const { return m_Commands; }
    void ClearCommands() { m_Commands.clear(); }

protected:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties) : m_Properties(properties) {}
    // The system object AllocateSystem fills; null when it cannot be made.
    virtual CpuSystem* AllocateSystemInternal();

private:
    RecordedCommand& Record(CommandKind kind, const Geo::GeoGuid& guid);
    // Runs the command at once while no command thread runs, else queues it.
    void Submit(std::function<void()> command);
    void CommandThreadMain();
    void Solve();
    void SolveSystem(CpuSystem& system);
    void SolveProbeSets();
    // Irradiance at a point: environment mean plus every light's Lambert term.
    void Irradiance(const float position[3], const float normal[3], float out[3]) const;

    std::mutex m_QueueMutex;
    std::condition_variable m_QueueChanged;
    std::deque<std::function<void()>> m_Queue;
    bool m_Busy = false;
    bool m_Quit = false;
    bool m_Running = false;
    std::thread m_CommandThread;
    bool m_UpdateLimited = false;
    // Solver state: touched only by submitted commands (the command thread once it runs).
    std::vector<CpuSystem*> m_CpuSystems;
    std::vector<CpuSystem*> m_SolveList;
    std::vector<HeldProbeSet> m_SolverProbeSets;
    std::vector<RecordedCommand> m_Lights;
    Geo::v128 m_SolverEnvironment;
    std::atomic<size_t> m_NextTask{0};
    std::map<Geo::GeoGuid, std::vector<float>> m_InputLighting;
    std::mutex m_InputLightingMutex;
    // Caller-side list of the systems the solver holds, for UpdateGpuTexture.
    std::vector<CpuSystem*> m_HeldCpuSystems;

    UpdateManagerProperties m_Properties;
    std::vector<HeldSystem> m_Systems;
    std::vector<HeldProbeSet> m_ProbeSets;
    std::vector<RecordedCommand> m_Commands;
    int32_t m_UpdateCount = 0;
    bool m_SolveWanted = true;
    bool m_OutputPending = false;
    uint32_t m_SolveCount = 0;
    uint32_t m_HandOnCount = 0;
    Geo::v128 m_EnvironmentAverage;
    bool m_FailSystemAllocation = false;
    bool m_FailProbeSetAllocation = false;
    bool m_RefuseAdds = false;
};
}
