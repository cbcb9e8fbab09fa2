#pragma once
// The 3D physics manager (manager slot 9): the kit and its one scene, the project's physics
// settings, the fixed step on the job system and the depth buckets of the pose write-back.
// Main thread only; the kit's step runs on a job worker while the main thread runs queued jobs.

#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Transform/TransformTransferTraits.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <atomic>
#include <cstdint>
#include <vector>

class Rigidbody;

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
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    const std::vector<std::uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    double GetSimulationTime() const { return m_SimulationTime; }
    void SetTransformMessageEnabled(bool enabled) { m_TransformMessagesEnabled = enabled; }
    bool GetTransformMessageEnabled() const { return m_TransformMessagesEnabled; }

    // Depth buckets of the write-back: parents before children, deeper than 62 goes last.
    void AddBody(int depth, Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    const std::vector<Rigidbody*>& GetBodiesAtDepth(int depth) const { return m_DepthBuckets[depth]; }

    // The kit's report callbacks, called inside fetchResults on the main thread.
    void onConstraintBreak(physx::PxConstraintInfo*, physx::PxU32) override {}
    void onWake(physx::PxRigidActor**, physx::PxU32) override {}
    void onSleep(physx::PxRigidActor**, physx::PxU32) override {}
    void onContact(const physx::PxContactPairHeader&, const physx::PxContactPair*, physx::PxU32 count) override
    {
        m_ContactReportCount += count;
    }
    void onTrigger(physx::PxTriggerPair*, physx::PxU32 count) override { m_TriggerReportCount += count; }
    std::size_t GetContactReportCount() const { return m_ContactReportCount; }
    std::size_t GetTriggerReportCount() const { return m_TriggerReportCount; }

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

    bool m_TransformMessagesEnabled = true;
    double m_SimulationTime = 0;
    std::vector<Rigidbody*> m_DepthBuckets[kDepthBucketCount];
    std::size_t m_ContactReportCount = 0;
    std::size_t m_TriggerReportCount = 0;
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
