#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

ParticleSystemManager* gParticleSystemManager = nullptr;

namespace
{
// The job lists live on the stack below this many bytes (count * 8 + 15).
const int kStackJobBytes = 2000;
const int kMaxStackJobs = (kStackJobBytes - 15 + 7) / 8;
// Lists of at most this many jobs are sorted, largest systems first.
const int kMaxSortedJobs = 64;

// A stable sort of at most kMaxSortedJobs jobs in place (std::stable_sort takes a heap buffer).
template <class Less>
void StableSortJobs(Job* jobs, int count, Less less)
{
    for (int i = 1; i < count; ++i)
    {
        const Job job = jobs[i];
        int j = i;
        for (; j > 0 && less(job, jobs[j - 1]); --j)
            jobs[j] = jobs[j - 1];
        jobs[j] = job;
    }
}

void RendererCullingOutputReady(BaseRenderer** renderers, int count, Camera* camera)
{
    ParticleSystem::SyncJobs(true);
    if (camera != nullptr)
        ParticleSystemGeometryJob::ScheduleJobs(renderers, count, *camera);
}

float FrameDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

double ClockNow()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void OnTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<ParticleSystem*>(static_cast<Object*>(receiver))->TransformChanged(int(data.data));
}

// The shape module's mesh data change with these; wait for this frame's jobs first, since an update
// job may be reading them.
void OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    ParticleSystem::SyncJobs(false);
    static_cast<ParticleSystem*>(static_cast<Object*>(receiver))->GetShapeModule().DidDeleteMesh();
}

void OnDidModifyMesh(void* receiver, int, MessageData&)
{
    ParticleSystem::SyncJobs(false);
    static_cast<ParticleSystem*>(static_cast<Object*>(receiver))->GetShapeModule().DidModifyMeshData();
}

void BeginUpdateAllCallback()
{
    ParticleSystem::BeginUpdateAll();
}

void EndUpdateAllCallback()
{
    ParticleSystem::EndUpdateAll();
}

void CleanupAfterLoad()
{
    if (gParticleSystemManager == nullptr)
        return;
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

class ParticlesModule : public IParticleSystem
{
public:
    void SyncJobs() override { ParticleSystem::SyncJobs(true); }
};

ParticlesModule* s_Module = nullptr;

// Holds one job list: on the stack when it is small, else in temporary memory.
class JobList
{
public:
    explicit JobList(int count)
    {
        onStack = count * 8 + 15 < kStackJobBytes;
        if (!onStack)
            m_Heap = static_cast<Job*>(malloc_internal(sizeof(Job) * size_t(count), alignof(Job), kMemTempAlloc, 0,
                                                       __FILE__, __LINE__));
    }
    ~JobList()
    {
        if (m_Heap != nullptr)
            free_alloc_internal(m_Heap, kMemTempAlloc);
    }
    JobList(const JobList&) = delete;
    JobList& operator=(const JobList&) = delete;
    Job* data() { return onStack ? m_Stack : m_Heap; }
    bool onStack;

private:
    Job m_Stack[kMaxStackJobs];
    Job* m_Heap = nullptr;
};

bool s_LastJobListsOnStack = false;
void (*s_JobObserver)(ParticleSystem&) = nullptr;
} // namespace

// [SECTION] Registration

void InitializeParticleSystemModule()
{
    if (s_Module == nullptr)
        s_Module = KORVO_NEW_ALIGNED(ParticlesModule, kMemParticles, 16)();
    SetIParticleSystem(s_Module);
}

void CleanupParticleSystemModule()
{
    SetIParticleSystem(nullptr);
    if (s_Module != nullptr)
        KORVO_DELETE(s_Module, kMemParticles);
    s_Module = nullptr;
}

void LinkParticleSystemModule()
{
    SetParticleSystemModuleFunctions(&InitializeParticleSystemModule, &CleanupParticleSystemModule);
}

ParticleSystemManager::ParticleSystemManager() : systems(kMemParticles)
{
    systems.reserve(32);
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Register(&RendererCullingOutputReady);
}

ParticleSystemManager::~ParticleSystemManager()
{
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Unregister(&RendererCullingOutputReady);
}

void ParticleSystem::InitializeClass()
{
    if (gParticleSystemManager == nullptr)
        gParticleSystemManager = KORVO_NEW(ParticleSystemManager, kMemParticles)();
    // The deleted-mesh message carries the mesh (class 43); the modified-mesh message nothing.
    const int kMeshClassID = 43;
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChanged, kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnDidDeleteMesh, kMeshClassID);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, &OnDidModifyMesh, kMessageParameterNone);
    gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll = &BeginUpdateAllCallback;
    gPlayerLoopCallbacks.ParticleSystemEndUpdateAll = &EndUpdateAllCallback;
    static bool s_AfterLoadRegistered = false;
    if (!s_AfterLoadRegistered)
    {
        s_AfterLoadRegistered = true;
        GlobalCallbacks::Get().cleanupAfterLoad.Register(&CleanupAfterLoad);
    }
}

void ParticleSystem::CleanupClass()
{
    if (gParticleSystemManager != nullptr)
    {
        SyncJobs(true);
        for (ParticleSystem* system : gParticleSystemManager->systems)
            system->m_ManagerIndex = -1;
        KORVO_DELETE(gParticleSystemManager, kMemParticles);
    }
    gParticleSystemManager = nullptr;
    gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll = nullptr;
    gPlayerLoopCallbacks.ParticleSystemEndUpdateAll = nullptr;
}

// [SECTION] Membership

void ParticleSystem::AddToManager()
{
    if (m_ManagerIndex >= 0 || gParticleSystemManager == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = gParticleSystemManager->systems;
    m_ManagerIndex = int(systems.size());
    systems.push_back(this);
    const size_t cap = std::min(size_t(std::max(0, m_InitialModule->GetMaxNumParticles())),
                                std::min(CalculateMaxActiveParticles(), size_t(50000)));
    m_Particles->array_reserve(cap);
}

void ParticleSystem::RemoveFromManager()
{
    if (m_ManagerIndex < 0 || gParticleSystemManager == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = gParticleSystemManager->systems;
    const int index = m_ManagerIndex;
    m_ManagerIndex = -1;
    ParticleSystem* last = systems.back();
    systems[size_t(index)] = last;
    if (last != this)
        last->m_ManagerIndex = index;
    systems.pop_back();
}

// [SECTION] Jobs

void ParticleSystem::SyncJobs(bool renderJobsToo)
{
    ParticleSystemManager* manager = gParticleSystemManager;
    if (manager == nullptr)
        return;
    if (manager->jobsInFlight)
    {
        CompleteFenceInternal(manager->jobFence);
        manager->jobsInFlight = false;
        if (FrameDeltaTime() != 0.0f)
            for (size_t i = 0; i < manager->systems.size(); ++i)
                Update2(*manager->systems[i]);
    }
    if (renderJobsToo)
        SyncRenderJobs();
}

void ParticleSystem::SyncRenderJobs()
{
    ParticleSystemManager* manager = gParticleSystemManager;
    if (manager == nullptr || manager->geometryFence == 0)
        return;
    if (IsGfxDevice())
        GetGfxDevice().WaitOnCPUFence(manager->geometryFence);
    manager->geometryFence = 0;
}

void ParticleSystem::OnGeometryJobsScheduled(uint32_t fence)
{
    if (gParticleSystemManager != nullptr)
        gParticleSystemManager->geometryFence = fence;
}

bool ParticleSystem::CompareJobs(const ParticleSystem& a, const ParticleSystem& b)
{
    return a.GetParticleCount() > b.GetParticleCount();
}

void ParticleSystem::UpdateFunction(void* userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    if (s_JobObserver != nullptr)
        s_JobObserver(system);
    Update1(system, *system.m_Particles, system.m_JobDeltaTime, false, false, system.m_RayBudget);
}

bool ParticleSystem::SystemWannaRayCast(const ParticleSystem& system)
{
    const CollisionModule& collision = *system.m_CollisionModule;
    return collision.GetEnabled() && collision.GetType() == CollisionModule::kWorldCollision &&
           system.m_RayCountdown == 0 && system.IsGameObjectActive();
}

void ParticleSystem::AssignRayBudgets()
{
    ParticleSystemManager* manager = gParticleSystemManager;
    dynamic_array<ParticleSystem*> budgeted(kMemTempAlloc);
    for (ParticleSystem* system : manager->systems)
    {
        const int quality = system->m_CollisionModule->GetQuality();
        if (quality != system->m_CachedCollisionQuality)
        {
            system->m_RayInterval = quality == 2 ? 4 : 0;
            system->m_RayCountdown = system->m_RayInterval;
            system->m_CachedCollisionQuality = quality;
        }
        system->m_RayBudget = 0;
        if (SystemWannaRayCast(*system))
        {
            if (quality >= 1)
                budgeted.push_back(system);
            else
                system->m_RayBudget = int(system->GetParticleCount());
        }
        system->m_RayCountdown = system->m_RayCountdown == 0 ? system->m_RayInterval : system->m_RayCountdown - 1;
    }
    if (budgeted.empty())
        return;
    int total = GetCurrentQualityLevel().particleRaycastBudget;
    const int share = std::max(0, total / int(budgeted.size()));
    for (ParticleSystem* system : budgeted)
    {
        const int b = std::min(share, int(system->GetParticleCount()));
        system->m_RayBudget = b;
        total = std::max(0, total - b);
    }
    for (ParticleSystem* system : budgeted)
    {
        const int extra = std::min(int(system->GetParticleCount()) - system->m_RayBudget, total);
        system->m_RayBudget += extra;
        total -= extra;
    }
}

void ParticleSystem::BeginUpdateAll()
{
    ParticleSystemManager* manager = gParticleSystemManager;
    if (manager == nullptr)
        return;
    const float dt = FrameDeltaTime();
    if (dt == 0.0f)
        return;
    SyncRenderJobs();

    dynamic_array<ParticleSystem*>& systems = manager->systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        if (system.IsGameObjectActive())
        {
            system.m_State->threadedUpdate = true;
            Update0(system, dt);
            ++i;
        }
        else
            system.RemoveFromManager(); // the system moved into slot i is looked at next
    }
    manager->jobsInFlight = true;
    AssignRayBudgets();

    const int count = int(systems.size());
    JobList collisionJobs(count), jobs(count);
    s_LastJobListsOnStack = jobs.onStack;
    int collisionCount = 0, jobCount = 0;
    for (ParticleSystem* system : systems)
    {
        system->m_JobDeltaTime = dt;
        Job job = {&UpdateFunction, system};
        if (system->m_CollisionModule->GetEnabled())
            collisionJobs.data()[collisionCount++] = job;
        else
            jobs.data()[jobCount++] = job;
    }
    auto byParticles = [](const Job& a, const Job& b) {
        return CompareJobs(*static_cast<ParticleSystem*>(a.userData), *static_cast<ParticleSystem*>(b.userData));
    };
    if (collisionCount <= kMaxSortedJobs)
        StableSortJobs(collisionJobs.data(), collisionCount, byParticles);
    if (jobCount <= kMaxSortedJobs)
        StableSortJobs(jobs.data(), jobCount, byParticles);
    if (!JobQueueCreated())
    {
        // Without the job system the systems update here, in the order the jobs would start.
        for (int i = 0; i < collisionCount; ++i)
            collisionJobs.data()[i].function(collisionJobs.data()[i].userData);
        for (int i = 0; i < jobCount; ++i)
            jobs.data()[i].function(jobs.data()[i].userData);
        return;
    }
    ScheduleDifferentJobsConcurrent(manager->collisionJobFence, collisionJobs.data(), collisionCount, kJobPriorityHigh);
    ScheduleDifferentJobsConcurrent(manager->jobFence, jobs.data(), jobCount, kJobPriorityNormal);
    if (!manager->collisionJobFence.IsNull())
        CompleteFenceInternal(manager->collisionJobFence);
}

void ParticleSystem::EndUpdateAll()
{
    ParticleSystemManager* manager = gParticleSystemManager;
    if (manager == nullptr)
        return;
    SyncJobs(true);
    dynamic_array<ParticleSystem*>& systems = manager->systems;
    // Receivers of the collision messages may destroy, deactivate or add systems: each listed system
    // is looked up and checked at its turn, and sends what its own update found (even when its
    // module was turned off since).
    dynamic_array<int> listed(kMemTempAlloc);
    for (ParticleSystem* system : systems)
    {
        listed.push_back(system->GetInstanceID());
        system->m_State->threadedUpdate = false;
    }
    for (int id : listed)
    {
        ParticleSystem* system = dynamic_cast<ParticleSystem*>(Object::IDToPointer(id));
        if (system == nullptr || !system->m_CollisionModule->GetSendCollisionMessages() || !system->IsGameObjectActive())
            continue;
        system->m_Particles->collisionEvents.SwapCollisionEventArrays();
        SendCollisionEvents(*system);
    }
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        if (system.GetParticleCount() == 0 && system.m_State->playing && system.m_State->stopEmitting)
        {
            system.m_State->playing = false;
            system.RemoveFromManager();
        }
        else
            ++i;
    }
}

bool ParticleSystemJobListsWereOnStack()
{
    return s_LastJobListsOnStack;
}

void SetParticleJobObserverForTests(void (*observer)(ParticleSystem& system))
{
    s_JobObserver = observer;
}

// [SECTION] Transforms and culling

void ParticleSystem::TransformChanged(int mask)
{
    SyncJobs(false);
    if ((mask & 0x20) != 0 && (mask & 0x100) == 0)
    {
        ParticleSystem* root = GetRootSystem();
        SetPlayOnAwakeDirectChildren(*root, root->m_ReadOnlyState->playOnAwake);
    }
    // The renderer's box follows the transform before the next update.
    ParticleSystemRenderer* renderer = GetRenderer();
    const Korvo::GameObject* go = GetGameObjectPtr();
    if (renderer == nullptr || !IsGameObjectActive() || go->QueryComponentTransform() == nullptr)
        return;
    const Transform& transform = *static_cast<const Transform*>(go->QueryComponentTransform());
    Matrix4x4f emitter, move;
    Vector3f shapeScale, particleScale;
    UpdateLocalToWorldMatrixAndScales(*this, transform, m_ReadOnlyState->scalingMode, emitter, shapeScale,
                                      particleScale);
    MultiplyMatrices4x4(&emitter, &m_State->worldToLocal, &move);
    AABB moved;
    TransformAABB(CalculateWorldBounds(), move, moved);
    renderer->Update(moved);
}

void ParticleSystem::RendererBecameInvisible()
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->IsInScene() && !m_State->culled && CheckSupportsProcedural())
        Cull();
}

void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    m_State->cullTime = ClockNow();
    RemoveFromManager();
}

void ParticleSystem::RendererBecameVisible()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled)
        return;
    state.culled = false;
    if (!state.playing || !IsWorldPlaying())
        return;
    const double now = ClockNow();
    const double elapsed = now - state.cullTime;
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    const double lifetime = m_InitialModule->GetLifeTimeCurve().scalar;
    const bool stopEmittingBefore = state.stopEmitting;
    const double stopTimeBefore = state.stopTime;
    auto wrap = [&ro](double t) { return ro.looping ? std::fmod(t, double(ro.lengthInSec)) : t; };
    if ((!ro.looping && elapsed + state.playbackTime > ro.lengthInSec + lifetime) ||
        (state.stopEmitting && now - state.stopTime > lifetime))
    {
        state.restartOnPlay = true;
        state.stopEmitting = true;
        state.stopTime = now;
        Clear(true, false);
        return;
    }
    if (state.stopTime > state.cullTime)
    {
        const double part = state.stopTime - state.cullTime;
        state.stopEmitting = false;
        Simulate(float(wrap(part)), false);
        state.stopEmitting = true;
        Simulate(float(wrap(elapsed - part)), false);
    }
    else
        Simulate(float(wrap(elapsed)), false);
    if (!IsGameObjectActive())
        return;
    Play(true);
    state.stopEmitting = stopEmittingBefore;
    state.stopTime = stopTimeBefore;
}
