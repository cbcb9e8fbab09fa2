#pragma once
// The 3D physics manager (manager slot 9): the kit and its one scene, the project's physics
// settings, the fixed step on the job system and the depth buckets of the pose write-back.
// Main thread only; the kit's step runs on a job worker while the main thread runs queued jobs.

#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Transform/TransformTransferTraits.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SkinnedMeshRenderer;

class Collider;
class Rigidbody;
struct MessageIdentifier;

// A body's pose at the last fixed step, for interpolation between steps; skipped (disabled) from
// a move between steps until the next step records the pose again.
struct RigidbodyInterpolationInfo
{
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    Rigidbody* body = nullptr;
    bool disabled = true;
};

// A trigger pair that is inside: {trigger shape, other shape}.
typedef std::pair<physx::PxShape*, physx::PxShape*> ShapePair;
struct TriggerStayState
{
    bool erasePending = false;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

// Runs the kit's tasks as jobs; without a job queue or workers a task runs at once.
class PhysxJobDispatcher : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override;
    physx::PxU32 getWorkerCount() const override;
    // Kit tasks submitted that no worker has begun yet.
    int GetWaitingTaskCount() const { return m_Waiting.load(); }

private:
    struct Submitted;
    static void Run(void* data);
    std::atomic<int> m_Waiting{0};
};

// Marks the end of a step.
class CompletionTask : public physx::PxLightCpuTask
{
public:
    void run() override { m_Done.store(true); }
    const char* getName() const override { return "Completion Task"; }
    void Arm(physx::PxCpuDispatcher* dispatcher)
    {
        m_Done.store(false);
        setContinuation(dispatcher);
    }
    bool IsDone() const { return m_Done.load(); }

private:
    std::atomic<bool> m_Done{false};
};

class ClothingSceneCloth;

class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    KORVO_DECLARE_OBJECT(PhysicsManager, GlobalGameManager, 55)
    KORVO_DECLARE_SERIALIZE
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDepthBucketCount = 64;

    PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    // Starts the kit with the allocator given (the engine's by default) and fills the frame-loop
    // callbacks; false, with "Couldn't load physics" logged, when the kit did not start.
    static bool StartKit(physx::PxAllocatorCallback* allocator = nullptr);
    static void StopKit();
    static void InitializeClass();
    static void CleanupClass();
    static bool HasKit();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void MainThreadCleanup() override;
    void SetupDefaultMaterial();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void FixedUpdate();
    // Interpolates the bodies between the last two steps (once a frame after the fixed steps).
    void Update();
    // Puts the simulated poses of awake bodies into their transforms without change messages.
    void ResetInterpolatedTransformPosition();
    // The frame's cloth step: the smoothed frame delta, then with a clothing scene the cloth
    // renderers skinned into their cloths and the scene released when it holds no cloth, else
    // simulated. FinishUpdatingCloths uploads the renderers skinned there and forgets them.
    void UpdateCloths();
    void FinishUpdatingCloths();
    // The skinned renderers' cloth pass, set by the physics module (which sits above the renderers):
    // `update` skins the cloth renderers into memory, hands the buffers to their cloths and lists the
    // renderers; `upload` sends the listed renderers' vertices to the device. Null: no pass.
    using ClothRenderersUpdate = void (*)(std::vector<SkinnedMeshRenderer*>& renderers);
    using ClothRenderersUpload = void (*)(const std::vector<SkinnedMeshRenderer*>& renderers);
    static void SetClothRendererHooks(ClothRenderersUpdate update, ClothRenderersUpload upload);
    float GetSmoothedClothDelta() const { return m_SmoothedClothDelta; }
    // The second scene that holds the cloths, made on first use with m_Gravity; a scene re-creation
    // forgets it and the scene clean-up releases it.
    physx::PxScene* GetClothingScene();
    static bool HasClothingScene();
    static void AddToClothingScene(ClothingSceneCloth* cloth);
    static void RemoveFromClothingScene(ClothingSceneCloth* cloth);
    static std::size_t GetClothingSceneClothCount();
    // Steps the scene by the frame delta when the world plays and it is above 0, then reads every
    // cloth back.
    static void SimulateClothingScene(physx::PxScene& scene);
    // Rebuilds the scene when the world was destroyed and the scene is empty.
    static void RecreateScene();
    static void CreateDynamicsScene(bool adaptiveForce);
    static void CleanupDynamicsScene();

    bool GetIgnoreCollision(int layerA, int layerB) const;
    bool GetIgnoreCollision(const physx::PxFilterData& a, const physx::PxFilterData& b) const;
    void SetDefaultContactOffset(float offset);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    const std::vector<std::uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    double GetSimulationTime() const { return m_SimulationTime; }
    // Switches the transform-change handler of every collider class and stores the flag.
    void SetTransformMessageEnabled(bool enabled);
    bool GetTransformMessageEnabled() const { return m_TransformMessagesEnabled; }

    // Depth buckets of the write-back: parents before children, deeper than 62 goes last. AddBody
    // answers the bucket used; RemoveBody looks in that bucket, or in all of them for -1.
    int AddBody(int depth, Rigidbody* body);
    void RemoveBody(Rigidbody* body, int bucket = -1);
    const std::vector<Rigidbody*>& GetBodiesAtDepth(int depth) const { return m_DepthBuckets[depth]; }
    void AddInterpolationInfo(RigidbodyInterpolationInfo* info) { m_InterpolationInfos.push_back(info); }
    void RemoveInterpolationInfo(RigidbodyInterpolationInfo* info);
    const std::vector<RigidbodyInterpolationInfo*>& GetInterpolationInfos() const { return m_InterpolationInfos; }

    // Class IDs of every registered class derived from the collider, and whether the rigid body is
    // registered.
    const std::vector<int>& GetColliderClasses() const { return m_ColliderClasses; }
    bool HasRigidbodyClass() const { return m_HasRigidbodyClass; }

    // A collider's message, logged at the next fixed step with its hierarchy path.
    void AddPendingColliderReport(Collider* collider, const std::string& message);
    // Drops the collider's queued messages (it was set up again before they were logged).
    void RemovePendingColliderReports(const Collider* collider);
    std::size_t GetPendingColliderReportCount() const { return m_PendingColliderReports.size(); }

    // Trigger pairs that are inside each other: the stay states (some game object wants
    // OnTriggerStay) and the enter cache (the others), each with its deferred erase queue.
    std::map<ShapePair, TriggerStayState>& GetTriggerStayStates() { return m_TriggerStayStates; }
    std::map<ShapePair, TriggerStayState>& GetTriggerEnterCache() { return m_TriggerEnterCache; }
    void AddToTriggerStayStatesIfRequired(Rigidbody* body);
    void AddToTriggerStayStatesIfRequired(Collider* collider);
    void RemoveFromTriggerEnterCacheIfRequired(Rigidbody* body);
    void RemoveFromTriggerEnterCacheIfRequired(Collider* collider);
    void ExecuteDeferredTriggerErase();

    // Queues the vehicle's filter refresh for the next step (the vehicle set, PhysicsVehicles.h).
    void InvalidateVehicle(int index);
    static void ResetWheelQueriesTouchingCollider(Collider* collider);

    // Releases the kit material of every physic material (none is registered in this system).
    static void ReleasePxMaterials();

    // The kit's report callbacks, called inside fetchResults on the main thread: they only record.
    // The constraint's external reference is the joint component.
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override;
    void onWake(physx::PxRigidActor**, physx::PxU32) override {}
    void onSleep(physx::PxRigidActor**, physx::PxU32) override {}
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                   physx::PxU32 count) override;
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;
    std::size_t GetContactReportCount() const { return m_ContactReportCount; }
    std::size_t GetTriggerReportCount() const { return m_TriggerReportCount; }

    // The recorded reports as messages, after the write-back, with immediate destruction off:
    // trigger enters and exits, trigger stays, contacts, joint breaks, in that order.
    void ProcessRecordedReports();
    // `message` to the trigger, to the other's body (or the other), to the other when it is a
    // trigger on a child of its body, and to the trigger's body when that is on another object.
    void SendTriggerEvent(Collider& trigger, Collider& other, const MessageIdentifier& message);
    struct RecordedTrigger
    {
        physx::PxU32 status = 0; // touch found 4 or touch lost 16
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };
    const std::vector<RecordedTrigger>& GetRecordedTriggers() const { return m_RecordedTriggers; }
    const std::vector<Collision>& GetRecordedContacts() const { return m_RecordedContacts; }

    // Ray queries (unit directions), through the manager's query object.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& out, int layerMask, int queryTriggerInteraction) const
    {
        return m_PhysicsQuery.Raycast(ray, maxDistance, out, layerMask, queryTriggerInteraction);
    }
    // Valid until the next call.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                              int queryTriggerInteraction)
    {
        return m_PhysicsQuery.RaycastAll(ray, maxDistance, layerMask, queryTriggerInteraction);
    }

    static physx::PxPhysics* GetDynamicsSDK();
    static physx::PxScene* GetDynamicsScene();
    static physx::PxMaterial* s_HoleMaterial;
    static physx::PxMaterial* s_WheelMaterial;

private:
    Vector3f m_Gravity;
    PPtr<Object> m_DefaultMaterial; // a physic material; none resolves in this system
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int m_SolverIterationCount;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    std::vector<std::uint32_t> m_LayerCollisionMatrix;

    void GatherColliderClasses();
    void WriteBackPoses();
    template <class Match>
    void MarkTriggerPairs(Match match);

    bool m_TransformMessagesEnabled = true;
    double m_SimulationTime = 0;
    std::vector<Rigidbody*> m_DepthBuckets[kDepthBucketCount];
    std::vector<RigidbodyInterpolationInfo*> m_InterpolationInfos;
    std::vector<int> m_ColliderClasses;
    bool m_HasRigidbodyClass = false;
    struct PendingColliderReport
    {
        int colliderID;
        std::string message;
    };
    std::vector<PendingColliderReport> m_PendingColliderReports;
    std::map<ShapePair, TriggerStayState> m_TriggerStayStates;
    std::map<ShapePair, TriggerStayState> m_TriggerEnterCache;
    std::vector<ShapePair> m_TriggerStayErase;
    std::vector<ShapePair> m_TriggerEnterErase;
    float m_SmoothedClothDelta = -1; // none before the first frame
    std::size_t m_ContactReportCount = 0;
    std::size_t m_TriggerReportCount = 0;

    void ProcessTriggerEnterExits();
    void ProcessTriggerStays();
    void ProcessContacts();
    void ProcessJointBreaks();
    std::vector<RecordedTrigger> m_RecordedTriggers;
    std::vector<Collision> m_RecordedContacts;
    std::vector<int> m_BrokenJoints; // instance IDs of the joints
    Korvo::PhysicsQuery m_PhysicsQuery;
};

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int iterations = m_SolverIterationCount;
    transfer.Transfer(iterations, "m_SolverIterationCount");
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if constexpr (TransferFunction::IsReading())
    {
        if (HasKit())
        {
            m_SleepThreshold = sleepThreshold;
            m_SolverIterationCount = iterations < 1 ? 1 : (iterations > 100 ? 100 : iterations);
        }
        if (contactOffset != m_DefaultContactOffset)
            SetDefaultContactOffset(contactOffset);
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    }
}

void RegisterClass_PhysicsManager();

// The manager in context slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

// Interpolation of a body between steps: the ratio of the time since the last fixed step to the
// step (0..1), and the turn by the angular velocity over a time (identity for |w| <= 1e-5).
float PhysicsInterpolationRatio(double time, double fixedTime, float fixedDeltaTime);
Quaternionf ExtrapolationRotation(const Vector3f& angularVelocity, float elapsed);
