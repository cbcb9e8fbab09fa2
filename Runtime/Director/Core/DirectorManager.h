#pragma once
// The director: one global manager that advances the local time of every playing controller once per
// frame (and once per fixed step for controllers preparing at FixedUpdate), and at each of seven
// stages lets the controllers preparing there walk their graphs (in parallel jobs when the graph is
// multithreadable), then calls the stage callbacks the bound players registered, one call per
// callback with all its jobs.
//
// Requests made while a stage runs (adding controllers, creating or destroying script playables)
// wait on lock-free stacks until the next stage starts; removals always wait for it. The stage
// functions and every add and remove run on the main thread.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Director/Core/Playable.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <atomic>
#include <unordered_map>
#include <vector>

class DirectorPlayer;
class PlayableController;

enum DirectorStage : int32_t
{
    kDirectorStageFixedUpdate = 0,
    kDirectorStageFixedUpdatePostPhysics = 1,
    kDirectorStageUpdate = 2,
    kDirectorStageUpdateAnimationBegin = 3,
    kDirectorStageUpdateAnimationEnd = 4,
    kDirectorStageLateUpdate = 5,
    kDirectorStageRenderImage = 6,
    kDirectorStageCount = 7,
};

enum DirectorUpdateMode : int32_t
{
    kDirectorUpdateModeDspTime = 0,
    kDirectorUpdateModeDeltaTime = 1,
    kDirectorUpdateModeUnscaledDeltaTime = 2,
    kDirectorUpdateModeManual = 3,
};

struct DirectorJob
{
    PlayableController* controller = nullptr;
    DirectorPlayer* player = nullptr;
    int port = 0;
    Playable* root = nullptr;
    uint64_t topologyHash = 0; // prepare jobs only
};

typedef void (*DirectorStageCallback)(const dynamic_array<DirectorJob>& jobs);

struct StageDesc
{
    DirectorStageCallback callback;
    DirectorStage stage;
};

struct ProcessFrameJobGroup
{
    DirectorStageCallback callback = nullptr;
    dynamic_array<DirectorJob> jobs{kMemDirector};
};

struct AdvanceTimeJob
{
    PlayableController* controller;
};

// The overrides of one script playable class, in the order of the method names below.
struct PlayableMethods
{
    enum
    {
        kPrepareFrame = 0,
        kProcessFrame,
        kOnSetTime,
        kOnSetPlayState,
        kCount,
    };
    static const char* const kNames[kCount];
    ScriptingMethod methods[kCount];
    uint8_t present[kCount] = {};

    bool Has(int which) const { return present[which] != 0; }
};

class PlayableController
{
public:
    PlayableController();
    ~PlayableController();
    PlayableController(const PlayableController&) = delete;
    PlayableController& operator=(const PlayableController&) = delete;

    void Bind(Playable* root, DirectorPlayer* player, int port, ScriptingObject* data);
    void Play();
    void Stop();
    // Marks the controller destroyed and stops it; the manager frees it at its removal.
    void Destroy();
    void Tick(float deltaTime);
    // A prepare walk of root; hash becomes the walk's topology hash.
    void PrepareFrame(Playable* root, uint64_t& hash);

    void SetTime(double time) { m_FrameData.m_Time = time; }
    double GetTime() const { return m_FrameData.m_Time; }
    // Ignored while playing.
    void SetPrepareStage(DirectorStage stage);
    DirectorStage GetPrepareStage() const { return m_PrepareStage; }
    // Manual takes the controller out of the manager at once.
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    DirectorUpdateMode GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    bool IsPlaying() const { return m_Playing; }
    bool IsDestroyed() const { return m_Destroyed; }

    const FrameData& GetFrameData() const { return m_FrameData; }
    FrameData& GetFrameData() { return m_FrameData; }
    void GetBindingInfo(std::vector<DirectorPlayer*>& players, std::vector<Playable*>& playables,
                        std::vector<int>& ports) const;
    int GetBindingCount() const { return int(m_Players.size()); }
    DirectorPlayer* GetPlayer(int binding) const { return m_Players[size_t(binding)]; }
    Playable* GetRoot(int binding) const { return m_Roots[size_t(binding)]; }
    int GetPort(int binding) const { return m_Ports[size_t(binding)]; }
    uint64_t GetTopologyHash(int binding) const { return m_Hashes[size_t(binding)]; }

    // Releases the binding arrays (the manager, before freeing a destroyed controller).
    void ReleaseBindings();

private:
    DirectorUpdateMode m_TimeUpdateMode = kDirectorUpdateModeDspTime;
    std::vector<DirectorPlayer*> m_Players;
    std::vector<Playable*> m_Roots;
    std::vector<int> m_Ports;
    std::vector<uint64_t> m_Hashes;
    FrameData m_FrameData;
    DirectorStage m_PrepareStage = kDirectorStageUpdate;
    bool m_Playing = false;
    bool m_Destroyed = false;
    uint32_t m_PlayerDataHandle = 0;
};

class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // The nine frame-loop callbacks.
    static void DirectorAdvanceTime();
    static void DirectorFixedAdvanceTime();
    static void DirectorFixedUpdate();
    static void DirectorFixedUpdatePostPhysics();
    static void DirectorUpdate();
    static void DirectorUpdateAnimationBegin();
    static void DirectorUpdateAnimationEnd();
    static void DirectorLateUpdate();
    static void DirectorRenderImage();

    void OnAdvanceTime();
    void OnFixedAdvanceTime();
    void ExecuteStage(DirectorStage stage);

    void ScheduleForAdd(PlayableController* controller);
    void ScheduleForRemoval(PlayableController* controller);
    void AddToManager(PlayableController* controller);
    void RemoveFromManager(PlayableController* controller);
    void RemoveFromManager(DirectorPlayer* player);
    void StopPlayableControllersScheduledForRemoval();
    void AddScheduledPlayableControllers();

    void OnShutdownBeforeObjectCleanup();
    void MainThreadCleanup() {}

    // Playables.
    static int GenerateUniqueId();
    const PlayableMethods& GetScriptMethods(int16_t index) const { return m_Methods[size_t(index - 1)]; }
    int16_t CacheScriptingMethodsForClass(ScriptingClass* klass);
    static void ScheduleForInsertion(Playable* playable);
    static void ScheduleForDestruction(Playable* playable);
    void InsertAndDestroyPendingPlayables();
    void ReleaseResourcesCreatedViaScripting(bool unused);

    // The script side's view of a playable is cut loose through this hook (set by the script
    // wrapper of playables); without one nothing is told.
    typedef void (*DetachScriptPlayableCallback)(ScriptingObject* instance);
    static void SetDetachScriptPlayableCallback(DetachScriptPlayableCallback callback);

    static ConnectionPool& GetConnectionPool() { return m_ConnectionPool; }

    bool IsExecutingStage() const { return m_ExecutingStage; }
    const std::vector<Playable*>& GetScriptPlayables() const { return m_ScriptPlayables; }
    const std::vector<AdvanceTimeJob>& GetGameTimeControllers() const { return m_GameTimeControllers; }
    const std::vector<AdvanceTimeJob>& GetFixedTimeControllers() const { return m_FixedTimeControllers; }
    const dynamic_array<DirectorJob>& GetParallelPrepareJobs(DirectorStage s) const { return m_Stages[s].parallelPrepare; }
    const dynamic_array<DirectorJob>& GetMainThreadPrepareJobs(DirectorStage s) const { return m_Stages[s].mainThreadPrepare; }
    const std::vector<ProcessFrameJobGroup>& GetProcessGroups(DirectorStage s) const { return m_Stages[s].groups; }

    static float GetDeltaTime() { return m_DeltaTime; }
    static float GetFixedDeltaTime() { return m_FixedDeltaTime; }
    static float GetDspTime() { return m_DspTime; }
    static float GetUnscaledDeltaTime() { return m_UnscaledDeltaTime; }

private:
    void InitializeClass();
    void CleanupClass();
    static void ReleaseScriptResources();
    static void ShutdownBeforeObjectCleanup();
    static void PrepareFrameFunc(void* userData, unsigned index);
    static void AdvanceTimeFunc(void* userData, unsigned index);
    static void FixedAdvanceTimeFunc(void* userData, unsigned index);
    static void RunPrepareJob(DirectorJob& job);
    static void RunMainThreadPrepareJob(dynamic_array<DirectorJob>& jobs, size_t index);
    void RunAdvanceJobs(std::vector<AdvanceTimeJob>& list, void (*func)(void*, unsigned));

    struct StageJobs
    {
        dynamic_array<DirectorJob> parallelPrepare{kMemDirector};
        dynamic_array<DirectorJob> mainThreadPrepare{kMemDirector};
        std::vector<ProcessFrameJobGroup> groups;
    };
    StageJobs m_Stages[kDirectorStageCount];
    std::vector<AdvanceTimeJob> m_GameTimeControllers;
    std::vector<AdvanceTimeJob> m_FixedTimeControllers;
    std::unordered_map<ScriptingClass*, int16_t> m_ClassCache;
    std::vector<PlayableMethods> m_Methods;
    std::vector<Playable*> m_ScriptPlayables;
    bool m_ExecutingStage = false;

    static AtomicStack m_PlayableControllersScheduledForAdd;
    static AtomicStack m_PlayableControllersScheduledForRemoval;
    static AtomicStack m_PlayablesBeingAdded;
    static AtomicStack m_PlayablesBeingRemoved;
    static std::atomic<int> m_NextUniqueId;
    static float m_DeltaTime;
    static float m_FixedDeltaTime;
    static float m_DspTime;
    static float m_UnscaledDeltaTime;
    static ConnectionPool m_ConnectionPool;
};

// The manager, created on first use: the director player class creates it when it initialises.
DirectorManager& GetDirectorManager();
DirectorManager* GetDirectorManagerPtr();
// Destroys the manager (engine clean-up and tests); the next GetDirectorManager creates a new one.
void DestroyDirectorManager();
