#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/CharacterControllerSupport.h"
#include "Runtime/Dynamics/ClothingScene.h"
#include "Runtime/Dynamics/PhysicsVehicles.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PxConversions.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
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
CompletionTask s_ClothCompletionTask;
PxScene* gClothingScene = nullptr;
std::vector<ClothingSceneCloth*> gClothingCloths;
std::vector<SkinnedMeshRenderer*> gClothRenderers; // skinned this frame, uploaded at its finish
PhysicsManager::ClothRenderersUpdate gUpdateClothRenderers = nullptr;
PhysicsManager::ClothRenderersUpload gUploadClothRenderers = nullptr;

void ReleaseClothingScene()
{
    if (gClothingScene != nullptr)
    {
        gClothingScene->fetchResults(true);
        gClothingScene->release();
    }
    gClothingScene = nullptr;
}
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
void PhysicsUpdateCallback()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Update();
}
void PhysicsResetInterpolatedTransformPositionCallback()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolatedTransformPosition();
}
void PhysicsSkinnedClothUpdateCallback()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->UpdateCloths();
        manager->FinishUpdatingCloths();
    }
}

// A live body awake in the scene.
bool IsAwakeBody(const Rigidbody* body)
{
    return body != nullptr && body->GetActor() != nullptr && body->IsInScene() && !body->GetActor()->isSleeping();
}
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
    CharacterController::CreateControllerManager();
    gPlayerLoopCallbacks.PhysicsFixedUpdate = &PhysicsFixedUpdateCallback;
    gPlayerLoopCallbacks.PhysicsRefreshWhenPaused = &PhysicsRefreshWhenPausedCallback;
    gPlayerLoopCallbacks.PhysicsUpdate = &PhysicsUpdateCallback;
    gPlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition = &PhysicsResetInterpolatedTransformPositionCallback;
    gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate = &PhysicsSkinnedClothUpdateCallback;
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
    if (gPlayerLoopCallbacks.PhysicsUpdate == &PhysicsUpdateCallback)
        gPlayerLoopCallbacks.PhysicsUpdate = nullptr;
    if (gPlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition ==
        &PhysicsResetInterpolatedTransformPositionCallback)
        gPlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition = nullptr;
    if (gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate == &PhysicsSkinnedClothUpdateCallback)
        gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate = nullptr;
    if (gPhysicsScene)
        gPhysicsScene->setSimulationEventCallback(nullptr);
    CharacterController::CleanupControllerManager();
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
    CreateVehicleSet(*gPhysicsScene);
    // A controller manager follows every new scene.
    CharacterController::UpdateControllerManager();
}

void PhysicsManager::CleanupDynamicsScene()
{
    ReleaseClothingScene();
    if (!gPhysicsScene)
        return;
    CleanupVehicleSet();
    gPhysicsScene->release();
    gPhysicsScene = nullptr;
}

void PhysicsManager::RecreateScene()
{
    if (!gPhysicsScene)
        return;
    PhysicsManager* current = GetPhysicsManagerPtr();
    if (current)
    {
        current->m_TriggerStayStates.clear();
        current->m_TriggerEnterCache.clear();
        current->m_TriggerStayErase.clear();
        current->m_TriggerEnterErase.clear();
    }
    gPhysicsScene->fetchResults(true);
    if (gPhysicsScene->getNbActors(PxActorType::eRIGID_DYNAMIC | PxActorType::eRIGID_STATIC) != 0)
        return;
    PhysicsManager* manager = current;
    ReleasePxMaterials();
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
        GatherColliderClasses();
        m_HasRigidbodyClass = Object::ClassIDToRTTI(Rigidbody::GetClassIDStatic()) != nullptr;
    }
}

void PhysicsManager::GatherColliderClasses()
{
    dynamic_array<ClassIDType> classes;
    Object::FindAllDerivedClasses(Collider::GetClassIDStatic(), classes, false);
    m_ColliderClasses.assign(classes.begin(), classes.end());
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
    m_TriggerStayStates.clear();
    m_TriggerEnterCache.clear();
    m_TriggerStayErase.clear();
    m_TriggerEnterErase.clear();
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
    m_InterpolationInfos.clear();
    m_PendingColliderReports.clear();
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

int PhysicsManager::AddBody(int depth, Rigidbody* body)
{
    if (depth > kDepthBucketCount - 2)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthBucketCount - 1;
    }
    depth = std::max(depth, 0);
    m_DepthBuckets[depth].push_back(body);
    return depth;
}

void PhysicsManager::RemoveBody(Rigidbody* body, int bucket)
{
    auto erase = [body](std::vector<Rigidbody*>& list) {
        auto it = std::find(list.begin(), list.end(), body);
        if (it != list.end())
            list.erase(it);
    };
    if (bucket >= 0 && bucket < kDepthBucketCount)
        erase(m_DepthBuckets[bucket]);
    else
        for (std::vector<Rigidbody*>& list : m_DepthBuckets)
            erase(list);
}

void PhysicsManager::RemoveInterpolationInfo(RigidbodyInterpolationInfo* info)
{
    auto it = std::find(m_InterpolationInfos.begin(), m_InterpolationInfos.end(), info);
    if (it != m_InterpolationInfos.end())
        m_InterpolationInfos.erase(it);
}

void PhysicsManager::SetTransformMessageEnabled(bool enabled)
{
    MessageHandler& handler = Korvo::GameObject::GetMessageHandler();
    for (int classID : m_ColliderClasses)
        handler.SetMessageEnabled(classID, kTransformChanged.messageID, enabled);
    m_TransformMessagesEnabled = enabled;
}

void PhysicsManager::AddPendingColliderReport(Collider* collider, const std::string& message)
{
    if (collider != nullptr)
        m_PendingColliderReports.push_back({collider->GetInstanceID(), message});
}

void PhysicsManager::RemovePendingColliderReports(const Collider* collider)
{
    if (collider == nullptr)
        return;
    const int id = collider->GetInstanceID();
    std::erase_if(m_PendingColliderReports, [id](const PendingColliderReport& r) { return r.colliderID == id; });
}

void PhysicsManager::InvalidateVehicle(int index) { InvalidateVehicleIndex(index); }

void PhysicsManager::ResetWheelQueriesTouchingCollider(Collider* collider)
{
    if (collider != nullptr)
        ResetWheelQueriesTouchingShape(collider->GetShape());
}

void PhysicsManager::ReleasePxMaterials()
{
    // Physic materials (class 134) are not registered in this system, so none holds a kit material.
}

void PhysicsManager::FixedUpdate()
{
    // Messages queued by colliders since the last step, with the collider's hierarchy path.
    std::vector<PendingColliderReport> reports;
    reports.swap(m_PendingColliderReports);
    for (const PendingColliderReport& report : reports)
    {
        Object* collider = Object::IDToPointer(report.colliderID);
        std::string where = collider ? GetSceneHierarchyPathDescriptive(collider) : std::string();
        if (collider != nullptr && collider->IsDerivedFrom(Collider::GetClassIDStatic()))
            where += static_cast<Collider*>(collider)->GetReportDetail();
        ErrorStringObjectID(report.message + " " + where, report.colliderID);
    }
    if (!gPhysicsScene)
        return;
    for (RigidbodyInterpolationInfo* info : m_InterpolationInfos)
    {
        info->disabled = false;
        if (info->body->GetInterpolation() == kInterpolate)
        {
            info->position = info->body->GetPosition();
            info->rotation = info->body->GetRotation();
        }
    }
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedTimestep;
    UpdateVehicles(*gPhysicsScene, dt, gPhysicsScene->getGravity());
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
    WriteBackPoses();
    SetTransformMessageEnabled(true);
    ProcessRecordedReports();
    ExecuteDeferredTriggerErase();
}

void PhysicsManager::WriteBackPoses()
{
    // Parents before children; a body is looked up again after each write, as a change handler may
    // have ended it.
    std::vector<std::pair<Rigidbody*, int>> bucket;
    for (const std::vector<Rigidbody*>& bodies : m_DepthBuckets)
    {
        if (bodies.empty())
            continue;
        bucket.clear();
        for (Rigidbody* body : bodies)
            bucket.emplace_back(body, body->GetInstanceID());
        for (const auto& [body, id] : bucket)
        {
            if (Object::IDToPointer(id) != body || !IsAwakeBody(body))
                continue;
            if (body->GetConstraints() != 0)
                body->ApplyConstraints();
            if (body->IsTransformDriven() || body->GetGameObjectPtr() == nullptr)
                continue;
            Transform* transform = static_cast<Transform*>(body->GetGameObject().QueryComponentTransform());
            if (transform == nullptr)
                continue;
            const PxTransform pose = body->GetActor()->getGlobalPose();
            transform->SetPositionAndRotationSafe(FromPx(pose.p), FromPx(pose.q));
        }
    }
}

void PhysicsManager::Update()
{
    if (!m_HasRigidbodyClass || m_InterpolationInfos.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    MessageHandler& handler = Korvo::GameObject::GetMessageHandler();
    SetTransformMessageEnabled(false);
    handler.SetMessageEnabled(Rigidbody::GetClassIDStatic(), kTransformChanged.messageID, false);
    const float elapsed = float(time->GetCurTime() - time->GetFixedTime());
    const float t = PhysicsInterpolationRatio(time->GetCurTime(), time->GetFixedTime(), time->GetFixedDeltaTime());
    for (size_t i = 0; i < m_InterpolationInfos.size(); ++i)
    {
        RigidbodyInterpolationInfo& info = *m_InterpolationInfos[i];
        Rigidbody* body = info.body;
        if (info.disabled || !IsAwakeBody(body) || body->GetGameObjectPtr() == nullptr)
            continue;
        Transform* transform = static_cast<Transform*>(body->GetGameObject().QueryComponentTransform());
        if (transform == nullptr)
            continue;
        const Vector3f position = body->GetPosition();
        const Quaternionf rotation = body->GetRotation();
        if (body->GetInterpolation() == kInterpolate)
            transform->SetPositionAndRotationSafe(Lerp(info.position, position, t), Slerp(info.rotation, rotation, t));
        else if (body->GetInterpolation() == kExtrapolate)
            transform->SetPositionAndRotationSafe(
                position + body->GetVelocity() * elapsed,
                ExtrapolationRotation(body->GetAngularVelocity(), elapsed) * rotation);
    }
    handler.SetMessageEnabled(Rigidbody::GetClassIDStatic(), kTransformChanged.messageID, true);
    SetTransformMessageEnabled(true);
}

void PhysicsManager::ResetInterpolatedTransformPosition()
{
    for (RigidbodyInterpolationInfo* info : m_InterpolationInfos)
    {
        Rigidbody* body = info->body;
        if (!IsAwakeBody(body) || body->GetGameObjectPtr() == nullptr)
            continue;
        if (Transform* transform = static_cast<Transform*>(body->GetGameObject().QueryComponentTransform()))
        {
            transform->SetPositionAndRotationSafeWithoutNotification(body->GetPosition(), body->GetRotation());
            transform->SetCacheDirty();
        }
    }
}

void PhysicsManager::UpdateCloths()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    const float delta = time->GetDeltaTime();
    m_SmoothedClothDelta = m_SmoothedClothDelta < 0 ? delta : 0.99f * m_SmoothedClothDelta + 0.01f * delta;
    if (gClothingScene == nullptr)
        return;
    if (gUpdateClothRenderers != nullptr)
        gUpdateClothRenderers(gClothRenderers);
    if (gClothingCloths.empty())
        ReleaseClothingScene();
    else
        SimulateClothingScene(*gClothingScene);
}

void PhysicsManager::FinishUpdatingCloths()
{
    // The renderers' skinning finished inside UpdateCloths; a renderer destroyed since is not listed
    // (the list lives within one frame callback).
    if (gUploadClothRenderers != nullptr && !gClothRenderers.empty())
        gUploadClothRenderers(gClothRenderers);
    gClothRenderers.clear();
}

void PhysicsManager::SetClothRendererHooks(ClothRenderersUpdate update, ClothRenderersUpload upload)
{
    gUpdateClothRenderers = update;
    gUploadClothRenderers = upload;
}

// [SECTION] Clothing scene

PxScene* PhysicsManager::GetClothingScene()
{
    if (gClothingScene == nullptr && gPhysicsSDK != nullptr)
    {
        PxSceneDesc desc(gPhysicsSDK->getTolerancesScale());
        desc.gravity = ToPx(m_Gravity);
        desc.filterShader = &_SimulationFilterShader;
        desc.cpuDispatcher = &gCpuDispatcher;
        gClothingScene = gPhysicsSDK->createScene(desc);
    }
    return gClothingScene;
}

bool PhysicsManager::HasClothingScene() { return gClothingScene != nullptr; }

void PhysicsManager::AddToClothingScene(ClothingSceneCloth* cloth)
{
    if (cloth != nullptr && std::find(gClothingCloths.begin(), gClothingCloths.end(), cloth) == gClothingCloths.end())
        gClothingCloths.push_back(cloth);
}

void PhysicsManager::RemoveFromClothingScene(ClothingSceneCloth* cloth)
{
    gClothingCloths.erase(std::remove(gClothingCloths.begin(), gClothingCloths.end(), cloth), gClothingCloths.end());
}

std::size_t PhysicsManager::GetClothingSceneClothCount() { return gClothingCloths.size(); }

void PhysicsManager::SimulateClothingScene(PxScene& scene)
{
    TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (IsWorldPlaying() && delta > 0)
    {
        s_ClothCompletionTask.Arm(&gCpuDispatcher);
        scene.simulate(delta, &s_ClothCompletionTask);
        s_ClothCompletionTask.removeReference();
        while (!s_ClothCompletionTask.IsDone())
        {
            if (gCpuDispatcher.GetWaitingTaskCount() == 0)
                ExecuteOneJobQueueJob();
            else
                std::this_thread::yield();
        }
    }
    scene.fetchResults(true);
    // A read-back may take its cloth out of the scene.
    const std::vector<ClothingSceneCloth*> cloths = gClothingCloths;
    for (ClothingSceneCloth* cloth : cloths)
        if (std::find(gClothingCloths.begin(), gClothingCloths.end(), cloth) != gClothingCloths.end())
            cloth->ReadBackSkinnedBuffers();
}

// [SECTION] Trigger pairs

template <class Match>
void PhysicsManager::MarkTriggerPairs(Match match)
{
    auto mark = [&match](std::map<ShapePair, TriggerStayState>& pairs, std::vector<ShapePair>& erase) {
        for (auto& [key, state] : pairs)
            if (!state.erasePending && match(state))
            {
                state.erasePending = true;
                erase.push_back(key);
            }
    };
    mark(m_TriggerStayStates, m_TriggerStayErase);
    mark(m_TriggerEnterCache, m_TriggerEnterErase);
}

void PhysicsManager::RemoveFromTriggerEnterCacheIfRequired(Collider* collider)
{
    MarkTriggerPairs([collider](const TriggerStayState& s) { return s.trigger == collider || s.other == collider; });
}

void PhysicsManager::RemoveFromTriggerEnterCacheIfRequired(Rigidbody* body)
{
    MarkTriggerPairs([body](const TriggerStayState& s) {
        return (s.trigger && s.trigger->GetRigidbody() == body) || (s.other && s.other->GetRigidbody() == body);
    });
}

void PhysicsManager::AddToTriggerStayStatesIfRequired(Collider* collider)
{
    for (const auto& [key, state] : m_TriggerEnterCache)
        if (!state.erasePending && (state.trigger == collider || state.other == collider))
            m_TriggerStayStates[key] = TriggerStayState{false, state.trigger, state.other};
}

void PhysicsManager::AddToTriggerStayStatesIfRequired(Rigidbody* body)
{
    for (const auto& [key, state] : m_TriggerEnterCache)
        if (!state.erasePending && ((state.trigger && state.trigger->GetRigidbody() == body) ||
                                    (state.other && state.other->GetRigidbody() == body)))
            m_TriggerStayStates[key] = TriggerStayState{false, state.trigger, state.other};
}

void PhysicsManager::ExecuteDeferredTriggerErase()
{
    auto erase = [](std::map<ShapePair, TriggerStayState>& pairs, std::vector<ShapePair>& queue) {
        for (const ShapePair& key : queue)
        {
            auto it = pairs.find(key);
            if (it != pairs.end() && it->second.erasePending)
                pairs.erase(it);
        }
        queue.clear();
    };
    erase(m_TriggerStayStates, m_TriggerStayErase);
    erase(m_TriggerEnterCache, m_TriggerEnterErase);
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
