#include "Runtime/Director/Core/DirectorManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/RuntimeStatic.h"

#include <algorithm>

AtomicStack DirectorManager::m_PlayableControllersScheduledForAdd;
AtomicStack DirectorManager::m_PlayableControllersScheduledForRemoval;
AtomicStack DirectorManager::m_PlayablesBeingAdded;
AtomicStack DirectorManager::m_PlayablesBeingRemoved;
std::atomic<int> DirectorManager::m_NextUniqueId{0};
float DirectorManager::m_DeltaTime = 0.0f;
float DirectorManager::m_FixedDeltaTime = 0.0f;
float DirectorManager::m_DspTime = 0.0f;
float DirectorManager::m_UnscaledDeltaTime = 0.0f;
ConnectionPool DirectorManager::m_ConnectionPool;

const char* const PlayableMethods::kNames[PlayableMethods::kCount] = {"PrepareFrame", "ProcessFrame", "OnSetTime",
                                                                       "OnSetPlayState"};

namespace
{
RuntimeStatic<DirectorManager> gDirectorManager(kMemDirector);
const int s_DirectorManagerSetup = (gDirectorManager.Setup("Director", "DirectorManager", kInitializeOnFirstUse, 0), 0);

DirectorManager::DetachScriptPlayableCallback s_DetachScriptPlayable = nullptr;
// The game's time scale as the main thread last read it; ticks on workers read this copy.
std::atomic<float> s_TimeScale{1.0f};

// The lock-free stacks carry one pointer per node.
void PushPointer(AtomicStack& stack, void* pointer)
{
    AtomicNode* node = KORVO_NEW(AtomicNode, kMemDirector)();
    node->SetData(0, pointer);
    stack.Push(node);
}

// Every pointer of the stack, oldest first, each once (a controller may have been scheduled twice).
template <class T>
std::vector<T*> PopAllPointers(AtomicStack& stack)
{
    std::vector<T*> result;
    AtomicNode* node = stack.PopAll();
    while (node != nullptr)
    {
        AtomicNode* next = node->Next();
        T* pointer = static_cast<T*>(node->GetData(0));
        if (std::find(result.begin(), result.end(), pointer) == result.end())
            result.push_back(pointer);
        KORVO_DELETE(node, kMemDirector);
        node = next;
    }
    std::reverse(result.begin(), result.end());
    return result;
}

template <class Array, class Predicate>
void EraseSwapBackIf(Array& jobs, Predicate predicate)
{
    for (size_t i = 0; i < jobs.size();)
    {
        if (predicate(jobs[i]))
        {
            jobs[i] = jobs[jobs.size() - 1];
            jobs.pop_back();
        }
        else
            ++i;
    }
}

bool RemoveController(std::vector<AdvanceTimeJob>& list, PlayableController* controller)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].controller == controller)
        {
            list[i] = list.back();
            list.pop_back();
            return true;
        }
    return false;
}

bool Contains(const std::vector<AdvanceTimeJob>& list, const PlayableController* controller)
{
    for (const AdvanceTimeJob& job : list)
        if (job.controller == controller)
            return true;
    return false;
}

// Runs count for-each jobs on the queue, or here when there is none.
void RunForEach(JobForEachFunc* func, void* userData, int count, void (*whileRunning)(void*), void* context)
{
    if (count <= 0 && whileRunning == nullptr)
        return;
    if (!JobQueueCreated())
    {
        for (int i = 0; i < count; ++i)
            func(userData, unsigned(i));
        if (whileRunning)
            whileRunning(context);
        return;
    }
    JobFence fence;
    if (count > 0)
        ScheduleJobForEachInternal(fence, func, userData, count, nullptr);
    if (whileRunning)
        whileRunning(context);
    CompleteFenceInternal(fence);
}
}

DirectorManager& GetDirectorManager()
{
    if (gDirectorManager.IsNull())
        gDirectorManager.Initialize();
    return *gDirectorManager;
}

DirectorManager* GetDirectorManagerPtr()
{
    return gDirectorManager.Get();
}

void DestroyDirectorManager()
{
    gDirectorManager.Destroy();
}

// [SECTION] Controller

PlayableController::PlayableController() = default;

PlayableController::~PlayableController()
{
    if (m_PlayerDataHandle != 0)
        scripting_gchandle_free(m_PlayerDataHandle);
}

void PlayableController::Bind(Playable* root, DirectorPlayer* player, int port, ScriptingObject* data)
{
    if (root == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    Playable::Connect(root, Playable::PlayerSentinel(), -1, -1);
    m_Players.push_back(player);
    if (port < 0)
        port = root->GetOutputCount() - 1;
    m_Ports.push_back(port);
    m_Roots.push_back(root);
    m_FrameData.m_UpdateId = 0;
    if (m_PlayerDataHandle != 0)
        scripting_gchandle_free(m_PlayerDataHandle);
    m_PlayerDataHandle = data != nullptr ? scripting_gchandle_new(data) : 0;
    uint64_t hash = 0;
    RecursivePlayableTraverser traverser(&Playable::PrepareFrameVisitor, true);
    traverser.Traverse(m_FrameData, root, nullptr, nullptr, 0, nullptr, 1.0f);
    hash = traverser.m_TopologyHash;
    m_FrameData.m_Multithreadable = traverser.m_Multithreadable;
    m_Hashes.push_back(hash);
}

void PlayableController::Play()
{
    // A destroyed controller only waits to be freed.
    if (m_Playing || m_Destroyed)
        return;
    m_FrameData.m_PlayerData = m_PlayerDataHandle != 0 ? scripting_gchandle_get_target(m_PlayerDataHandle) : nullptr;
    if (m_TimeUpdateMode != kDirectorUpdateModeManual)
        GetDirectorManager().ScheduleForAdd(this);
    m_Playing = true;
}

void PlayableController::Stop()
{
    if (!m_Playing)
        return;
    GetDirectorManager().ScheduleForRemoval(this);
    m_Playing = false;
}

void PlayableController::Destroy()
{
    if (!m_Playing && !m_Destroyed)
    {
        // Never added, or already out: still handed to the manager, which frees it.
        m_Destroyed = true;
        if (m_PlayerDataHandle != 0)
            scripting_gchandle_free(m_PlayerDataHandle);
        m_PlayerDataHandle = 0;
        GetDirectorManager().ScheduleForRemoval(this);
        return;
    }
    m_Destroyed = true;
    if (m_PlayerDataHandle != 0)
        scripting_gchandle_free(m_PlayerDataHandle);
    m_PlayerDataHandle = 0;
    Stop();
}

void PlayableController::Tick(float deltaTime)
{
    m_FrameData.m_TopologyFlags = 0;
    m_FrameData.m_TimeScale = s_TimeScale.load(std::memory_order_relaxed);
    m_FrameData.m_LastTime = m_FrameData.m_Time;
    ++m_FrameData.m_UpdateId;
    m_FrameData.m_Time = m_FrameData.m_Time + double(deltaTime);
}

void PlayableController::PrepareFrame(Playable* root, uint64_t& hash)
{
    RecursivePlayableTraverser traverser(&Playable::PrepareFrameVisitor, true);
    traverser.Traverse(m_FrameData, root, nullptr, nullptr, 0, nullptr, 1.0f);
    hash = traverser.m_TopologyHash;
}

void PlayableController::SetPrepareStage(DirectorStage stage)
{
    if (!m_Playing)
        m_PrepareStage = stage;
}

void PlayableController::SetTimeUpdateMode(DirectorUpdateMode mode)
{
    if (mode == kDirectorUpdateModeManual)
        GetDirectorManager().RemoveFromManager(this);
    m_TimeUpdateMode = mode;
}

void PlayableController::GetBindingInfo(std::vector<DirectorPlayer*>& players, std::vector<Playable*>& playables,
                                        std::vector<int>& ports) const
{
    players = m_Players;
    playables = m_Roots;
    ports = m_Ports;
}

void PlayableController::ReleaseBindings()
{
    std::vector<DirectorPlayer*>().swap(m_Players);
    std::vector<Playable*>().swap(m_Roots);
    std::vector<int>().swap(m_Ports);
    std::vector<uint64_t>().swap(m_Hashes);
}

// [SECTION] Manager life cycle

DirectorManager::DirectorManager()
{
    InitializeClass();
}

DirectorManager::~DirectorManager()
{
    StopPlayableControllersScheduledForRemoval();
    ReleaseResourcesCreatedViaScripting(true);
    CleanupClass();
}

void DirectorManager::InitializeClass()
{
    gPlayerLoopCallbacks.DirectorUpdate = &DirectorUpdate;
    gPlayerLoopCallbacks.DirectorLateUpdate = &DirectorLateUpdate;
    gPlayerLoopCallbacks.DirectorFixedUpdate = &DirectorFixedUpdate;
    gPlayerLoopCallbacks.DirectorUpdateAnimationBegin = &DirectorUpdateAnimationBegin;
    gPlayerLoopCallbacks.DirectorUpdateAnimationEnd = &DirectorUpdateAnimationEnd;
    gPlayerLoopCallbacks.DirectorFixedUpdatePostPhysics = &DirectorFixedUpdatePostPhysics;
    gPlayerLoopCallbacks.DirectorRenderImage = &DirectorRenderImage;
    gPlayerLoopCallbacks.DirectorAdvanceTime = &DirectorAdvanceTime;
    gPlayerLoopCallbacks.DirectorFixedAdvanceTime = &DirectorFixedAdvanceTime;

    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.didDestroyWorld.Register(&ReleaseScriptResources);
    callbacks.exitPlayMode.Register(&ReleaseScriptResources);
    callbacks.shutdownBeforeCleanupAllObjects.Register(&ShutdownBeforeObjectCleanup);

    m_ConnectionPool.SetGrowFactor(1.0f);
    m_NextUniqueId.store(0, std::memory_order_relaxed);
}

void DirectorManager::CleanupClass()
{
    m_ConnectionPool.Destruct();
    // Whatever is still scheduled belongs to nobody now.
    for (AtomicStack* stack : {&m_PlayableControllersScheduledForAdd, &m_PlayableControllersScheduledForRemoval})
        PopAllPointers<void>(*stack);

    // A destroyed manager is not called again: the slots and lists that name it are emptied.
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.didDestroyWorld.Unregister(&ReleaseScriptResources);
    callbacks.exitPlayMode.Unregister(&ReleaseScriptResources);
    callbacks.shutdownBeforeCleanupAllObjects.Unregister(&ShutdownBeforeObjectCleanup);
    PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    for (PlayerLoopCallbacks::Callback* slot :
         {&slots.DirectorUpdate, &slots.DirectorLateUpdate, &slots.DirectorFixedUpdate, &slots.DirectorUpdateAnimationBegin,
          &slots.DirectorUpdateAnimationEnd, &slots.DirectorFixedUpdatePostPhysics, &slots.DirectorRenderImage,
          &slots.DirectorAdvanceTime, &slots.DirectorFixedAdvanceTime})
        *slot = nullptr;
}

void DirectorManager::ReleaseScriptResources()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->ReleaseResourcesCreatedViaScripting(false);
}

void DirectorManager::ShutdownBeforeObjectCleanup()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->OnShutdownBeforeObjectCleanup();
}

void DirectorManager::OnShutdownBeforeObjectCleanup()
{
    StopPlayableControllersScheduledForRemoval();
    for (std::vector<AdvanceTimeJob>* list : {&m_GameTimeControllers, &m_FixedTimeControllers})
    {
        const std::vector<AdvanceTimeJob> controllers = *list;
        for (const AdvanceTimeJob& job : controllers)
            for (int i = 0; i < job.controller->GetBindingCount(); ++i)
                job.controller->GetPlayer(i)->OnShutdown();
    }
    ReleaseResourcesCreatedViaScripting(false);
}

// [SECTION] Frame-loop callbacks

void DirectorManager::DirectorAdvanceTime()
{
    GetDirectorManager().OnAdvanceTime();
}
void DirectorManager::DirectorFixedAdvanceTime()
{
    GetDirectorManager().OnFixedAdvanceTime();
}
void DirectorManager::DirectorFixedUpdate()
{
    GetDirectorManager().ExecuteStage(kDirectorStageFixedUpdate);
}
void DirectorManager::DirectorFixedUpdatePostPhysics()
{
    GetDirectorManager().ExecuteStage(kDirectorStageFixedUpdatePostPhysics);
}
void DirectorManager::DirectorUpdate()
{
    GetDirectorManager().ExecuteStage(kDirectorStageUpdate);
}
void DirectorManager::DirectorUpdateAnimationBegin()
{
    GetDirectorManager().ExecuteStage(kDirectorStageUpdateAnimationBegin);
}
void DirectorManager::DirectorUpdateAnimationEnd()
{
    GetDirectorManager().ExecuteStage(kDirectorStageUpdateAnimationEnd);
}
void DirectorManager::DirectorLateUpdate()
{
    GetDirectorManager().ExecuteStage(kDirectorStageLateUpdate);
}
void DirectorManager::DirectorRenderImage()
{
    GetDirectorManager().ExecuteStage(kDirectorStageRenderImage);
}

// [SECTION] Time

void DirectorManager::AdvanceTimeFunc(void* userData, unsigned index)
{
    PlayableController* controller = (*static_cast<std::vector<AdvanceTimeJob>*>(userData))[index].controller;
    float delta = 0.0f;
    switch (controller->GetTimeUpdateMode())
    {
        case kDirectorUpdateModeDspTime: delta = m_DspTime; break;
        case kDirectorUpdateModeDeltaTime: delta = m_DeltaTime; break;
        case kDirectorUpdateModeUnscaledDeltaTime: delta = m_UnscaledDeltaTime; break;
        default: break;
    }
    controller->Tick(delta);
}

void DirectorManager::FixedAdvanceTimeFunc(void* userData, unsigned index)
{
    (*static_cast<std::vector<AdvanceTimeJob>*>(userData))[index].controller->Tick(m_FixedDeltaTime);
}

void DirectorManager::RunAdvanceJobs(std::vector<AdvanceTimeJob>& list, void (*func)(void*, unsigned))
{
    RunForEach(func, &list, int(list.size()), nullptr, nullptr);
}

void DirectorManager::OnAdvanceTime()
{
    m_ConnectionPool.GrowEmptyBuckets();
    if (m_GameTimeControllers.empty())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    m_DeltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_DspTime = m_DeltaTime;
    m_UnscaledDeltaTime = time != nullptr ? float(time->GetUnscaledDeltaTime()) : 0.0f;
    s_TimeScale.store(time != nullptr ? time->GetTimeScale() : 1.0f, std::memory_order_relaxed);
    RunAdvanceJobs(m_GameTimeControllers, &AdvanceTimeFunc);
}

void DirectorManager::OnFixedAdvanceTime()
{
    if (m_FixedTimeControllers.empty())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    m_FixedDeltaTime = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    s_TimeScale.store(time != nullptr ? time->GetTimeScale() : 1.0f, std::memory_order_relaxed);
    RunAdvanceJobs(m_FixedTimeControllers, &FixedAdvanceTimeFunc);
}

// [SECTION] Stages

void DirectorManager::RunPrepareJob(DirectorJob& job)
{
    uint64_t hash = 0;
    job.controller->PrepareFrame(job.root, hash);
    if (hash == job.topologyHash)
        return;
    // Two bindings of one controller may prepare on two workers at once.
    __atomic_fetch_or(&job.controller->GetFrameData().m_TopologyFlags, int(FrameData::kTopologyChanged),
                      __ATOMIC_RELAXED);
    job.player->PostProcessTopologyChangeMultithreaded(job.controller->GetFrameData(), job.root, job.port);
    job.topologyHash = hash;
}

void DirectorManager::RunMainThreadPrepareJob(dynamic_array<DirectorJob>& jobs, size_t index)
{
    // Script methods run here: one may destroy a player, whose jobs then leave the array.
    const DirectorJob job = jobs[index];
    uint64_t hash = 0;
    job.controller->PrepareFrame(job.root, hash);
    if (hash == job.topologyHash)
        return;
    const bool stillListed = index < jobs.size() && jobs[index].controller == job.controller &&
                             jobs[index].player == job.player && jobs[index].root == job.root;
    if (!stillListed)
        return;
    job.controller->GetFrameData().m_TopologyFlags |= FrameData::kTopologyChanged;
    job.player->PostProcessTopologyChangeMultithreaded(job.controller->GetFrameData(), job.root, job.port);
    jobs[index].topologyHash = hash;
}

void DirectorManager::PrepareFrameFunc(void* userData, unsigned index)
{
    RunPrepareJob((*static_cast<dynamic_array<DirectorJob>*>(userData))[index]);
}

void DirectorManager::ExecuteStage(DirectorStage stage)
{
    if (unsigned(stage) >= unsigned(kDirectorStageCount))
        return;
    AddScheduledPlayableControllers();
    StopPlayableControllersScheduledForRemoval();
    InsertAndDestroyPendingPlayables();
    m_ExecutingStage = true;

    StageJobs& jobs = m_Stages[stage];
    RunForEach(&PrepareFrameFunc, &jobs.parallelPrepare, int(jobs.parallelPrepare.size()),
               [](void* context) {
                   dynamic_array<DirectorJob>& mainThread = *static_cast<dynamic_array<DirectorJob>*>(context);
                   for (size_t i = 0; i < mainThread.size(); ++i)
                       RunMainThreadPrepareJob(mainThread, i);
               },
               &jobs.mainThreadPrepare);

    // By index: a callback may remove the jobs of a destroyed player; groups are never added meanwhile.
    for (size_t i = 0; i < jobs.groups.size(); ++i)
        jobs.groups[i].callback(jobs.groups[i].jobs);
    m_ExecutingStage = false;
}

void DirectorManager::ScheduleForAdd(PlayableController* controller)
{
    if (m_ExecutingStage)
        PushPointer(m_PlayableControllersScheduledForAdd, controller);
    else
        AddToManager(controller);
}

void DirectorManager::ScheduleForRemoval(PlayableController* controller)
{
    PushPointer(m_PlayableControllersScheduledForRemoval, controller);
}

void DirectorManager::AddScheduledPlayableControllers()
{
    for (PlayableController* controller : PopAllPointers<PlayableController>(m_PlayableControllersScheduledForAdd))
        AddToManager(controller);
}

void DirectorManager::StopPlayableControllersScheduledForRemoval()
{
    // A controller about to be freed must not wait in the add list.
    AddScheduledPlayableControllers();
    for (PlayableController* controller : PopAllPointers<PlayableController>(m_PlayableControllersScheduledForRemoval))
    {
        // Played again since its stop: it stays.
        if (controller->IsPlaying() && !controller->IsDestroyed())
            continue;
        RemoveFromManager(controller);
        if (controller->IsDestroyed())
        {
            controller->ReleaseBindings();
            KORVO_DELETE(controller, kMemDirector);
        }
    }
}

void DirectorManager::AddToManager(PlayableController* controller)
{
    // Stop and Play again before the removal ran: it is in already.
    if (Contains(m_GameTimeControllers, controller) || Contains(m_FixedTimeControllers, controller))
        return;
    const DirectorStage prepareStage = controller->GetPrepareStage();
    if (prepareStage == kDirectorStageFixedUpdate)
        m_FixedTimeControllers.push_back({controller});
    else
        m_GameTimeControllers.push_back({controller});

    dynamic_array<StageDesc> stages(kMemTempAlloc);
    for (int i = 0; i < controller->GetBindingCount(); ++i)
    {
        DirectorJob job;
        job.controller = controller;
        job.player = controller->GetPlayer(i);
        job.port = controller->GetPort(i);
        job.root = controller->GetRoot(i);
        job.topologyHash = controller->GetTopologyHash(i);
        StageJobs& prepare = m_Stages[prepareStage];
        (controller->GetFrameData().m_Multithreadable ? prepare.parallelPrepare : prepare.mainThreadPrepare).push_back(job);

        job.topologyHash = 0;
        stages.clear();
        job.player->GetStages(stages);
        for (const StageDesc& desc : stages)
        {
            if (unsigned(desc.stage) >= unsigned(kDirectorStageCount) || desc.callback == nullptr)
                continue;
            std::vector<ProcessFrameJobGroup>& groups = m_Stages[desc.stage].groups;
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const ProcessFrameJobGroup& g) { return g.callback == desc.callback; });
            if (group == groups.end())
            {
                groups.emplace_back();
                groups.back().callback = desc.callback;
                group = groups.end() - 1;
            }
            group->jobs.push_back(job);
        }
    }
}

void DirectorManager::RemoveFromManager(PlayableController* controller)
{
    const bool inGameTime = RemoveController(m_GameTimeControllers, controller);
    const bool inFixedTime = RemoveController(m_FixedTimeControllers, controller);
    if (!inGameTime && !inFixedTime)
        return;
    // Every stage's prepare jobs: the prepare stage may have been changed since the controller stopped.
    auto ofController = [controller](const DirectorJob& job) { return job.controller == controller; };
    for (StageJobs& stage : m_Stages)
    {
        EraseSwapBackIf(stage.parallelPrepare, ofController);
        EraseSwapBackIf(stage.mainThreadPrepare, ofController);
        for (ProcessFrameJobGroup& group : stage.groups)
            EraseSwapBackIf(group.jobs, ofController);
    }
}

void DirectorManager::RemoveFromManager(DirectorPlayer* player)
{
    std::vector<PlayableController*> alone;
    for (const std::vector<AdvanceTimeJob>* list : {&m_GameTimeControllers, &m_FixedTimeControllers})
        for (const AdvanceTimeJob& job : *list)
        {
            PlayableController* controller = job.controller;
            bool bound = false;
            for (int i = 0; i < controller->GetBindingCount(); ++i)
                bound = bound || controller->GetPlayer(i) == player;
            if (bound && controller->GetBindingCount() == 1)
                alone.push_back(controller);
        }
    for (PlayableController* controller : alone)
        RemoveFromManager(controller);

    // A controller bound to several players stays, without the jobs of the player that went away.
    auto ofPlayer = [player](const DirectorJob& job) { return job.player == player; };
    for (StageJobs& stage : m_Stages)
    {
        EraseSwapBackIf(stage.parallelPrepare, ofPlayer);
        EraseSwapBackIf(stage.mainThreadPrepare, ofPlayer);
        for (ProcessFrameJobGroup& group : stage.groups)
            EraseSwapBackIf(group.jobs, ofPlayer);
    }
}

// [SECTION] Playables

int DirectorManager::GenerateUniqueId()
{
    return m_NextUniqueId.fetch_add(1, std::memory_order_relaxed) + 1;
}

int16_t DirectorManager::CacheScriptingMethodsForClass(ScriptingClass* klass)
{
    if (klass == nullptr)
        return -1;
    if (auto found = m_ClassCache.find(klass); found != m_ClassCache.end())
        return found->second;
    ScriptingClass* base = GetCoreScriptingClasses().playable;
    ScriptingClass* p = klass;
    while ((scripting_class_is_generic(p) || scripting_class_is_inflated(p)) && p->parent != nullptr &&
           p->parent != base)
        p = p->parent;
    if (auto found = m_ClassCache.find(p); found != m_ClassCache.end())
        return found->second;

    PlayableMethods methods;
    bool any = false;
    for (int i = 0; i < PlayableMethods::kCount; ++i)
    {
        ScriptingMethod method = scripting_class_get_method_from_name(p, PlayableMethods::kNames[i], -1);
        if (method.IsNull())
            continue;
        // An override is declared below the playable base class.
        ScriptingClass* declaring = scripting_method_get_class(method);
        if (declaring == base || (base != nullptr && !scripting_class_has_parent(declaring, base)))
            continue;
        methods.methods[i] = method;
        methods.present[i] = 1;
        any = true;
    }
    if (!any)
    {
        m_ClassCache[p] = -1;
        return -1;
    }
    m_Methods.push_back(methods);
    const int16_t index = int16_t(m_Methods.size());
    m_ClassCache[p] = index;
    return index;
}

void DirectorManager::SetDetachScriptPlayableCallback(DetachScriptPlayableCallback callback)
{
    s_DetachScriptPlayable = callback;
}

void DirectorManager::ScheduleForInsertion(Playable* playable)
{
    PushPointer(m_PlayablesBeingAdded, playable);
}

void DirectorManager::ScheduleForDestruction(Playable* playable)
{
    if (ScriptingObject* instance = Playable::GetScriptInstance(playable); instance != nullptr && s_DetachScriptPlayable)
        s_DetachScriptPlayable(instance);
    PushPointer(m_PlayablesBeingRemoved, playable);
}

void DirectorManager::InsertAndDestroyPendingPlayables()
{
    for (Playable* playable : PopAllPointers<Playable>(m_PlayablesBeingAdded))
        m_ScriptPlayables.push_back(playable);
    for (Playable* playable : PopAllPointers<Playable>(m_PlayablesBeingRemoved))
    {
        auto found = std::find(m_ScriptPlayables.begin(), m_ScriptPlayables.end(), playable);
        if (found != m_ScriptPlayables.end())
        {
            *found = m_ScriptPlayables.back();
            m_ScriptPlayables.pop_back();
        }
        playable->DeallocateResources();
        delete playable;
    }
}

void DirectorManager::ReleaseResourcesCreatedViaScripting(bool)
{
    m_ClassCache.clear();
    m_Methods.clear();
    // Playables still waiting for insertion are listed first, so they are released too.
    for (Playable* playable : PopAllPointers<Playable>(m_PlayablesBeingAdded))
        m_ScriptPlayables.push_back(playable);
    const std::vector<Playable*> playables = m_ScriptPlayables;
    for (Playable* playable : playables)
        ScheduleForDestruction(playable);
    InsertAndDestroyPendingPlayables();
}
