#pragma once
// The 3D rigid body (class 54): one dynamic kit body that the colliders of its game object and of
// its children attach their shapes to, with mass and automatic mass distribution, constraints,
// forces by mode, kinematic targets, interpolation and its place in the write-back order.
// Main thread only, between simulation steps.

#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <memory>
#include <vector>

class Collider;
class Transform;
struct RigidbodyInterpolationInfo;

// Root motion handed to a body by the animator: delta position, target rotation, gravity weight.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight = 0;
    bool didApply = false;
};

// Constraint bits.
enum RigidbodyConstraints
{
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

// Force modes of the script API; any other value acts as a force.
enum ForceMode
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

enum RigidbodyInterpolation
{
    kNoInterpolation = 0,
    kInterpolate = 1,
    kExtrapolate = 2,
};

class Rigidbody : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(Rigidbody, Korvo::Component, 54)
    KORVO_DECLARE_SERIALIZE
public:
    static constexpr float kMinMass = 1e-7f;
    static constexpr float kMaxMass = 1e9f;
    // Flags word: a kinematic body placed through its transform.
    static constexpr int kTransformDriven = 1 << 1;

    Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Rigidbody() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void Deactivate(DeactivateOperation operation) override;
    void MainThreadCleanup() override { CleanupInternal(false); }
    void SupportedMessagesDidChange(int mask) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Makes the kit body (or a new one that keeps the old one's state) in or out of the scene.
    void Create(bool addToScene);
    void CleanupInternal(bool recreateColliders);

    // Mass.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetCenterOfMass(const Vector3f& centre);
    Vector3f GetCenterOfMass() const;
    Vector3f GetWorldCenterOfMass() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void UpdateMassDistribution();
    bool IsInertiaAutomatic() const { return m_ImplicitTensor; }
    bool IsCenterOfMassAutomatic() const { return m_ImplicitCenterOfMass; }

    // Motion.
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetPosition(const Vector3f& position);
    Vector3f GetPosition() const;
    void SetRotation(const Quaternionf& rotation);
    Quaternionf GetRotation() const;
    void MoveRotation(const Quaternionf& rotation);
    void AddForce(const Vector3f& force, int mode = kForceModeForce);
    void AddTorque(const Vector3f& torque, int mode = kForceModeForce);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode = kForceModeForce);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier,
                           int mode = kForceModeForce);
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;

    // State.
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetUseGravity(bool useGravity);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetDrag(float drag);
    float GetDrag() const { return m_Drag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void ApplyConstraints();
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetectionInEffect; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisionsInEffect; }
    void SetInterpolation(int interpolation);
    int GetInterpolation() const { return m_Interpolate; }
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    static void WakeupPxActorIfPossible(physx::PxRigidActor& actor);

    // Engine hooks.
    void TransformChanged(int mask);
    void ApplyRootMotionBuiltin(RootMotionData& data);
    void FetchPoseFromTransform();
    void UpdateInterpolationNode();
    void UpdateSortedBody();
    void InvalidateAssociatedVehicle();

    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    bool IsTransformDriven() const { return (m_Flags & kTransformDriven) != 0; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo.get(); }
    // The colliders whose shapes are on this body's actor.
    std::vector<Collider*> GetAttachedColliders() const;

private:
    Transform* GetTransformPtr() const;
    // A non-convex mesh collider whose shape would sit on this body.
    bool HasConcaveMeshCollider() const;
    void BroadcastRecreateColliders();
    void UpdateKinematicTarget(const physx::PxVec3* position, const physx::PxQuat* rotation);
    void ApplyStoredState();
    void SetTransformDriven(bool driven);

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    int m_Constraints;
    int m_CollisionDetection;

    physx::PxRigidDynamic* m_Actor = nullptr;
    bool m_InScene = false;
    int m_VehicleIndex = -1;
    bool m_ImplicitTensor = true;
    bool m_ImplicitCenterOfMass = true;
    int m_CollisionDetectionInEffect = 0;
    bool m_DetectCollisions = true;
    bool m_DetectCollisionsInEffect = true;
    int m_Flags = 0;
    std::unique_ptr<RigidbodyInterpolationInfo> m_InterpolationInfo;
    int m_DepthBucket = -1;
};

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    if (transfer.IsOldVersion(1))
    {
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
    }
    else
    {
        transfer.Align();
        transfer.Transfer(m_Constraints, "m_Constraints");
    }
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

void RegisterClass_Rigidbody();
