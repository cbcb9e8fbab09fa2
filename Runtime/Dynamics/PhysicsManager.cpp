#include "Runtime/Dynamics/PhysicsManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

KORVO_IMPLEMENT_CLASS_INIT(PhysicsManager, false, &PhysicsManager::InitializeClass, nullptr,
                           &PhysicsManager::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(PhysicsManager)

using namespace physx;

physx::PxMaterial* PhysicsManager::s_HoleMaterial = nullptr;
physx::PxMaterial* PhysicsManager::s_WheelMaterial = nullptr;

namespace
{
// Kit allocations, 16-byte aligned.
class NovodexAllocator : public PxAllocatorCallback
{
public:
    void* allocate(std::size_t size, const char*, const char*, int) override
    {
        return std::aligned_alloc(16, (size + 15) & ~std::size_t(15));
    }
    void deallocate(void* ptr) override { std::free(ptr); }
};

// Kit errors into the engine log: debug information as a message first, then every code as an
// error with the kit's file and line.
class ErrorStream : public PxErrorCallback
{
public:
    void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) override
    {
        if (code == PxErrorCode::eDEBUG_INFO)
            printf_console("%s\n", message);
        DebugStringToFile(message, 0, file, line, kModeError);
    }
};

NovodexAllocator gAllocator;
ErrorStream gErrorStream;
PhysxJobDispatcher gCpuDispatcher;
CompletionTask s_SceneCompletionTask;
PxFoundation* gFoundation = nullptr;
PxPhysics* gPhysicsSDK = nullptr;
PxScene* gPhysicsScene = nullptr;
ColliderIgnoreTest s_ColliderIgnoreTest = nullptr;

void RunKitTask(void* data)
{
    PxBaseTask* task = static_cast<PxBaseTask*>(data);
    task->run();
    task->release();
}

void PhysicsFixedUpdateCallback()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedUpdate();
}
void PhysicsRefreshWhenPausedCallback() {}
} // namespace

// [SECTION] Jobs

struct PhysxJobDispatcher::Submitted
{
    PhysxJobDispatcher* dispatcher;
    PxBaseTask* task;
};

void PhysxJobDispatcher::Run(void* data)
{
    Submitted submitted = *static_cast<Submitted*>(data);
    delete static_cast<Submitted*>(data);
    submitted.dispatcher->m_Waiting.fetch_sub(1);
    RunKitTask(submitted.task);
}

void PhysxJobDispatcher::submitTask(PxBaseTask& task)
{
    if (getWorkerCount() == 0)
    {
        RunKitTask(&task);
        return;
    }
    m_Waiting.fetch_add(1);
    JobFence fence;
    ScheduleJobInternal(fence, &Run, new Submitted{this, &task});
    ClearFenceWithoutSync(fence); // the completion task says when the work is done
}

PxU32 PhysxJobDispatcher::getWorkerCount() const { return JobQueueCreated() ? GetJobQueueThreadCount() : 0; }

// [SECTION] Filter

void SetColliderIgnoreTest(ColliderIgnoreTest test) { s_ColliderIgnoreTest = test; }

PxU32 _SimulationFilterShader(PxU32 attributes0, PxFilterData data0, PxU32 attributes1, PxFilterData data1,
                              PxU32& pairFlags)
{
    pairFlags = 0;
    if ((data0.word2 | data1.word2) & 0x10)
        return PxFilterFlag::eSUPPRESS;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        if (manager->GetIgnoreCollision(data0, data1))
            return PxFilterFlag::eSUPPRESS;
    const Collider* a = WordsToPointer(data0.word1, data0.word3);
    const Collider* b = WordsToPointer(data1.word1, data1.word3);
    if (a && b && s_ColliderIgnoreTest && s_ColliderIgnoreTest(a, b))
        return PxFilterFlag::eSUPPRESS;
    pairFlags = (data0.word0 | data1.word0) >> 8;
    if ((attributes0 | attributes1) & kPxFilterObjectFlagTrigger)
        pairFlags |= PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    else
        pairFlags |= PxPairFlag::eRESOLVE_CONTACTS | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    if ((((data0.word2 >> 2) & data1.word2) | ((data1.word2 >> 2) & data0.word2)) & 0x3FF3)
        pairFlags |= PxPairFlag::eRESOLVE_CONTACTS | PxPairFlag::eDETECT_CCD_CONTACT;
    return PxFilterFlag::eDEFAULT;
}

// [SECTION] The kit

bool PhysicsManager::HasKit() { return gPhysicsSDK != nullptr; }
PxPhysics* PhysicsManager::GetDynamicsSDK() { return gPhysicsSDK; }
PxScene* PhysicsManager::GetDynamicsScene() { return gPhysicsScene; }

bool PhysicsManager::StartKit(PxAllocatorCallback* allocator)
{
    if (gPhysicsSDK)
        return true;
    gFoundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator ? *allocator : gAllocator, gErrorStream);
    if (!gFoundation)
    {
        ErrorString("Couldn't load physics");
        return false;
    }
    gFoundation->setErrorLevel(PxErrorCode::eMASK_ALL & ~(PxErrorCode::eDEBUG_WARNING | PxErrorCode::ePERF_WARNING));
    PxTolerancesScale scale;
    scale.length = 1;
    scale.mass = 1000;
    scale.speed = 10;
    gPhysicsSDK = PxCreateBasePhysics(PX_PHYSICS_VERSION, *gFoundation, scale);
    if (!gPhysicsSDK)
    {
        ErrorString("Couldn't load physics");
        gFoundation->release();
        gFoundation = nullptr;
        return false;
    }
    if (!PxInitExtensions(*gPhysicsSDK))
        ErrorString("PxInitExtensions failed!");
    CreateDynamicsScene(false);
    gPlayerLoopCallbacks.PhysicsFixedUpdate = &PhysicsFixedUpdateCallback;
    gPlayerLoopCallbacks.PhysicsRefreshWhenPaused = &PhysicsRefreshWhenPausedCallback;
    GlobalCallbacks::Get().didDestroyWorld.Register(&PhysicsManager::RecreateScene);
    return true;
}

void PhysicsManager::StopKit()
{
    if (!gPhysicsSDK)
        return;
    GlobalCallbacks::Get().didDestroyWorld.Unregister(&PhysicsManager::RecreateScene);
    if (gPlayerLoopCallbacks.PhysicsFixedUpdate == &PhysicsFixedUpdateCallback)
        gPlayerLoopCallbacks.PhysicsFixedUpdate = nullptr;
    if (gPlayerLoopCallbacks.PhysicsRefreshWhenPaused == &PhysicsRefreshWhenPausedCallback)
        gPlayerLoopCallbacks.PhysicsRefreshWhenPaused = nullptr;
    if (gPhysicsScene)
        gPhysicsScene->setSimulationEventCallback(nullptr);
    CleanupDynamicsScene();
    PxCloseExtensions();
    gPhysicsSDK->release();
    gPhysicsSDK = nullptr;
    s_HoleMaterial = s_WheelMaterial = nullptr;
    gFoundation->release();
    gFoundation = nullptr;
}

void PhysicsManager::InitializeClass()
{
    // "m_BounceTreshold" is read as "m_BounceThreshold" through the engine's rename table.
    InitializeGlobalNameConversion();
    StartKit();
}
void PhysicsManager::CleanupClass() { StopKit(); }

void PhysicsManager::CreateDynamicsScene(bool adaptiveForce)
{
    if (!gPhysicsSDK)
        return;
    PxSceneDesc desc(gPhysicsSDK->getTolerancesScale());
    desc.gravity = PxVec3(0, -9.81f, 0);
    desc.filterShader = &_SimulationFilterShader;
    desc.cpuDispatcher = &gCpuDispatcher;
    desc.flags = PxSceneFlag::eENABLE_CCD | (adaptiveForce ? PxSceneFlag::eADAPTIVE_FORCE : 0);
    gPhysicsScene = gPhysicsSDK->createScene(desc);
    gPhysicsScene->setGravity(PxVec3(0, -9.81f, 0));
    // The first material made is the kit's default material.
    if (!s_HoleMaterial)
        s_HoleMaterial = gPhysicsSDK->createMaterial(1, 1, 0.01f);
    else
    {
        s_HoleMaterial->setStaticFriction(1);
        s_HoleMaterial->setDynamicFriction(1);
        s_HoleMaterial->setRestitution(0.01f);
    }
    if (!s_WheelMaterial)
        s_WheelMaterial = gPhysicsSDK->createMaterial(0, 0, 1);
    else
    {
        s_WheelMaterial->setStaticFriction(0);
        s_WheelMaterial->setDynamicFriction(0);
        s_WheelMaterial->setRestitution(1);
    }
    s_WheelMaterial->setDisableFriction(true);
}

void PhysicsManager::CleanupDynamicsScene()
{
    if (!gPhysicsScene)
        return;
    gPhysicsScene->release();
    gPhysicsScene = nullptr;
}

void PhysicsManager::RecreateScene()
{
    if (!gPhysicsScene)
        return;
    gPhysicsScene->fetchResults(true);
    if (gPhysicsScene->getNbActors(PxActorType::eRIGID_DYNAMIC | PxActorType::eRIGID_STATIC) != 0)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    gPhysicsScene->setSimulationEventCallback(nullptr);
    CleanupDynamicsScene();
    CreateDynamicsScene(manager && manager->m_EnableAdaptiveForce);
    if (manager)
    {
        gPhysicsScene->setSimulationEventCallback(manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
}

// [SECTION] The manager

PhysicsManager* GetPhysicsManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kPhysicsManager);
    return manager != nullptr && manager->Is<PhysicsManager>() ? static_cast<PhysicsManager*>(manager) : nullptr;
}

PhysicsManager& GetPhysicsManager() { return *GetPhysicsManagerPtr(); }

PhysicsManager::PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Gravity(0, -9.81f, 0)
    , m_BounceThreshold(2)
    , m_SleepThreshold(0.005f)
    , m_DefaultContactOffset(0.01f)
    , m_SolverIterationCount(6)
    , m_QueriesHitTriggers(true)
    , m_EnableAdaptiveForce(false)
    , m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
    if (gPhysicsSDK)
    {
        SetupDefaultMaterial();
        if (gPhysicsScene)
            gPhysicsScene->setSimulationEventCallback(this);
    }
}

PhysicsManager::~PhysicsManager()
{
    if (gPhysicsScene && gPhysicsScene->getSimulationEventCallback() == this)
        gPhysicsScene->setSimulationEventCallback(nullptr);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    m_BounceThreshold = 2;
    m_Gravity = Vector3f(0, -9.81f, 0);
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    if (gPhysicsSDK)
        m_SolverIterationCount = 6;
}

void PhysicsManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_SolverIterationCount = std::clamp(m_SolverIterationCount, 1, 100);
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    if (!(m_DefaultContactOffset > 0))
        m_DefaultContactOffset = 0.01f;
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!gPhysicsScene)
        return;
    SetGravity(m_Gravity);
    gPhysicsScene->setBounceThresholdVelocity(m_BounceThreshold);
    SetupDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (gPhysicsScene)
        gPhysicsScene->setGravity(PxVec3(gravity.x, gravity.y, gravity.z)); // the kit refuses a non-finite one
}

void PhysicsManager::SetupDefaultMaterial()
{
    if (!gPhysicsSDK || gPhysicsSDK->getNbMaterials() == 0)
        return;
    PxMaterial* first = nullptr;
    gPhysicsSDK->getMaterials(&first, 1);
    // No physic material class is registered here, so the reference never resolves.
    first->setDynamicFriction(0.6f);
    first->setStaticFriction(0.6f);
    first->setRestitution(0);
}

void PhysicsManager::MainThreadCleanup()
{
    for (std::vector<Rigidbody*>& bucket : m_DepthBuckets)
        bucket.clear();
    if (gPhysicsScene && gPhysicsScene->getSimulationEventCallback() == this)
        gPhysicsScene->setSimulationEventCallback(nullptr);
}

bool PhysicsManager::GetIgnoreCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

bool PhysicsManager::GetIgnoreCollision(const PxFilterData& a, const PxFilterData& b) const
{
    return GetIgnoreCollision(int(a.word0 & 0xFF), int(b.word0 & 0xFF));
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (!(offset > 0))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::AddBody(int depth, Rigidbody* body)
{
    if (depth > kDepthBucketCount - 2)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthBucketCount - 1;
    }
    m_DepthBuckets[std::max(depth, 0)].push_back(body);
}

void PhysicsManager::RemoveBody(Rigidbody* body)
{
    for (std::vector<Rigidbody*>& bucket : m_DepthBuckets)
        bucket.erase(std::remove(bucket.begin(), bucket.end(), body), bucket.end());
}

void PhysicsManager::FixedUpdate()
{
    if (!gPhysicsScene)
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedTimestep;
    s_SceneCompletionTask.Arm(&gCpuDispatcher);
    gPhysicsScene->simulate(dt, &s_SceneCompletionTask);
    s_SceneCompletionTask.removeReference();
    // The main thread runs other queued jobs meanwhile; the kit's own go to the workers.
    while (!s_SceneCompletionTask.IsDone())
    {
        if (gCpuDispatcher.GetWaitingTaskCount() == 0)
            ExecuteOneJobQueueJob();
        else
            std::this_thread::yield();
    }
    gPhysicsScene->fetchResults(true);
    m_SimulationTime += dt;
    SetTransformMessageEnabled(false);
    SetTransformMessageEnabled(true);
}

// [SECTION] Interpolation

float PhysicsInterpolationRatio(double time, double fixedTime, float fixedDeltaTime)
{
    if (!(fixedDeltaTime > 0))
        return 1;
    const double t = (time - fixedTime) / fixedDeltaTime;
    return float(std::clamp(t, 0.0, 1.0));
}

Quaternionf ExtrapolationRotation(const Vector3f& angularVelocity, float elapsed)
{
    const float speed = Magnitude(angularVelocity);
    if (!(speed > 1e-5f))
        return Quaternionf::identity();
    const Vector3f axis = angularVelocity / speed;
    Quaternionf q = AxisAngleToQuaternion(axis, speed * elapsed);
    const float length = Magnitude(q);
    if (!(length > 1e-5f))
        return Quaternionf::identity();
    return q / length;
}
