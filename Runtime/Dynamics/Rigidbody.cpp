#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PxConversions.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace physx;

KORVO_IMPLEMENT_CLASS_INIT(Rigidbody, false, &Rigidbody::InitializeClass, nullptr, &Rigidbody::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Rigidbody)

namespace
{
const char* kRotationNotUnit = "Rotation quaternions must be unit length.";
const float kInertiaEpsilon = 1.1920929e-7f;

Rigidbody& AsRigidbody(void* receiver) { return *static_cast<Rigidbody*>(static_cast<Object*>(receiver)); }
void OnRigidbodyTransformChanged(void* receiver, int, MessageData& data) { AsRigidbody(receiver).TransformChanged(int(data.data)); }
void OnAnimatorMoveBuiltin(void* receiver, int, MessageData& data)
{
    if (RootMotionData* motion = data.GetObject<RootMotionData>())
        AsRigidbody(receiver).ApplyRootMotionBuiltin(*motion);
}

bool IsUnitQuaternion(const Quaternionf& q) { return IsFinite(q) && std::fabs(Magnitude(q) - 1.0f) < 1e-3f; }

// Velocity components on the world axes that position bits 2/4/8 (or rotation bits 16/32/64) freeze.
PxVec3 ZeroFrozenAxes(PxVec3 v, int constraints, int firstBit)
{
    if (constraints & firstBit)
        v.x = 0;
    if (constraints & (firstBit << 1))
        v.y = 0;
    if (constraints & (firstBit << 2))
        v.z = 0;
    return v;
}

PxVec3 ClosestPointOnBox(const PxBounds3& box, const PxVec3& p)
{
    return PxVec3(std::clamp(p.x, box.minimum.x, box.maximum.x), std::clamp(p.y, box.minimum.y, box.maximum.y),
                  std::clamp(p.z, box.minimum.z, box.maximum.z));
}

// Colliders are re-created by instance ID: one may have gone while the body changed.
std::vector<int> InstanceIDs(const std::vector<Collider*>& colliders)
{
    std::vector<int> ids;
    for (const Collider* collider : colliders)
        ids.push_back(collider->GetInstanceID());
    return ids;
}

void RecreateColliders(const std::vector<int>& ids, const Rigidbody* ignore)
{
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id))
            static_cast<Collider*>(object)->RecreateCollider(ignore);
}

bool HasSolidShape(const PxRigidActor& actor)
{
    PxShape* shape = nullptr;
    for (PxU32 i = 0; actor.getShapes(&shape, 1, i) == 1; ++i)
        if ((shape->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) == 0)
            return true;
    return false;
}
} // namespace

Rigidbody::Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_Mass(1)
    , m_Drag(0)
    , m_AngularDrag(0.05f)
    , m_UseGravity(true)
    , m_IsKinematic(false)
    , m_Interpolate(kNoInterpolation)
    , m_Constraints(0)
    , m_CollisionDetection(0)
{
}

Rigidbody::~Rigidbody()
{
    CleanupInternal(false);
}

void Rigidbody::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnRigidbodyTransformChanged, kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnAnimatorMoveBuiltin,
                                              kAnimatorMoveBuiltin.parameterClassID);
}

Transform* Rigidbody::GetTransformPtr() const
{
    Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

std::vector<Collider*> Rigidbody::GetAttachedColliders() const
{
    std::vector<Collider*> colliders;
    if (m_Actor == nullptr)
        return colliders;
    PxShape* shape = nullptr;
    for (PxU32 i = 0; m_Actor->getShapes(&shape, 1, i) == 1; ++i)
        if (shape->userData != nullptr)
            colliders.push_back(static_cast<Collider*>(shape->userData));
    return colliders;
}

// [SECTION] Lifecycle

void Rigidbody::Create(bool addToScene)
{
    if (m_Actor != nullptr && m_InScene == addToScene)
        return;
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    PxScene* scene = PhysicsManager::GetDynamicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (sdk == nullptr || scene == nullptr)
        return;
    PxRigidDynamic* actor = sdk->createRigidDynamic(PxTransform());
    if (actor == nullptr)
        return;
    actor->setSolverIterationCounts(PxU32(manager != nullptr ? manager->GetSolverIterationCount() : 6), 1);
    actor->setSleepThreshold(manager != nullptr ? manager->GetSleepThreshold() : 0.005f);
    actor->userData = this;

    if (m_Actor != nullptr)
    {
        // A new body in the old one's place keeps its pose, velocities and explicit mass properties.
        PxRigidDynamic* old = m_Actor;
        const PxTransform pose = old->getGlobalPose();
        const PxTransform massPose = old->getCMassLocalPose();
        const PxVec3 inertia = old->getMassSpaceInertiaTensor();
        const PxVec3 velocity = old->getLinearVelocity();
        const PxVec3 spin = old->getAngularVelocity();
        PxU32 positionIterations = 0, velocityIterations = 0;
        old->getSolverIterationCounts(positionIterations, velocityIterations);
        const float sleepThreshold = old->getSleepThreshold();
        const std::vector<Collider*> colliders = GetAttachedColliders();
        const std::vector<int> ids = InstanceIDs(colliders);
        for (Collider* collider : colliders)
            collider->Cleanup();
        if (m_InScene)
            scene->removeActor(*old, true);
        old->release();
        m_Actor = actor;
        m_InScene = false;
        actor->setGlobalPose(pose, false);
        if (!m_ImplicitTensor)
        {
            actor->setCMassLocalPose(PxTransform(actor->getCMassLocalPose().p, massPose.q));
            actor->setMassSpaceInertiaTensor(inertia);
        }
        if (!m_ImplicitCenterOfMass)
            actor->setCMassLocalPose(PxTransform(massPose.p, actor->getCMassLocalPose().q));
        actor->setLinearVelocity(velocity, false);
        actor->setAngularVelocity(spin, false);
        actor->setSolverIterationCounts(positionIterations, velocityIterations);
        actor->setSleepThreshold(sleepThreshold);
        ApplyStoredState();
        if (addToScene)
        {
            scene->addActor(*actor);
            m_InScene = true;
            SupportedMessagesDidChange(GetGameObjectPtr() != nullptr ? GetGameObject().GetSupportedMessages() : 0);
        }
        // The colliders come back on the new body, or, when it leaves the scene, wherever they now belong.
        RecreateColliders(ids, addToScene ? nullptr : this);
    }
    else
    {
        m_Actor = actor;
        m_CollisionDetectionInEffect = m_CollisionDetection;
        m_DetectCollisionsInEffect = m_DetectCollisions;
        actor->setMassSpaceInertiaTensor(PxVec3(1, 1, 1));
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlagDisableGravity(!m_UseGravity);
        actor->setKinematic(m_IsKinematic);
        if (addToScene)
        {
            scene->addActor(*actor);
            m_InScene = true;
            SupportedMessagesDidChange(GetGameObjectPtr() != nullptr ? GetGameObject().GetSupportedMessages() : 0);
        }
    }
    UpdateInterpolationNode();
}

void Rigidbody::ApplyStoredState()
{
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetDetectCollisions(m_DetectCollisions);
    const int constraints = m_Constraints;
    m_Constraints = ~constraints; // applied again even when unchanged
    SetConstraints(constraints);
}

void Rigidbody::CleanupInternal(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        const std::vector<Collider*> colliders = GetAttachedColliders();
        const std::vector<int> ids = InstanceIDs(colliders);
        for (Collider* collider : colliders)
            collider->Cleanup();
        if (m_InScene)
            if (PxScene* scene = m_Actor->getScene())
                scene->removeActor(*m_Actor, true);
        m_Actor->release();
        m_Actor = nullptr;
        m_InScene = false;
        if (recreateColliders)
            RecreateColliders(ids, this);
        if (m_InterpolationInfo != nullptr)
        {
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                manager->RemoveInterpolationInfo(m_InterpolationInfo.get());
            m_InterpolationInfo.reset();
        }
        m_CollisionDetectionInEffect = m_CollisionDetection;
        m_DetectCollisionsInEffect = m_DetectCollisions;
    }
    if (m_DepthBucket >= 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveBody(this, m_DepthBucket);
        m_DepthBucket = -1;
    }
}

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Component::AwakeFromLoad(mode);
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    Create(active);
    if ((mode & 1) == 0)
        ApplyStoredState();
    UpdateInterpolationNode();
    if (active)
        FetchPoseFromTransform();
    if (!m_IsKinematic)
        SetTransformDriven(false);
    if ((mode & kActivateAwakeFromLoad) != 0)
        if (Transform* transform = GetTransformPtr())
        {
            MessageData none;
            transform->BroadcastMessageAny(kForceRecreateCollider, none);
        }
    UpdateSortedBody();
}

void Rigidbody::Reset()
{
    Super::Reset();
    if (m_Actor != nullptr)
    {
        SetMass(1);
        SetAngularDrag(0.05f);
        SetDrag(0);
        SetConstraints(0);
        SetIsKinematic(false);
        WakeUp();
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1;
        m_Drag = 0;
        m_AngularDrag = 0.05f;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_Constraints = 0;
        m_CollisionDetection = 0;
        m_DetectCollisions = m_DetectCollisionsInEffect = true;
    }
    m_Interpolate = kNoInterpolation;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN compares false both ways, so it becomes the default mass.
    if (!(m_Mass >= kMinMass))
        m_Mass = std::isnan(m_Mass) ? 1.0f : kMinMass;
    m_Mass = std::min(m_Mass, kMaxMass);
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveFromTriggerEnterCacheIfRequired(this);
    if (operation != kDeprecatedDeactivateToggleForLevelLoad)
        Create(false);
    if (m_DepthBucket >= 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveBody(this, m_DepthBucket);
        m_DepthBucket = -1;
    }
}

// [SECTION] Mass

void Rigidbody::SetMass(float mass)
{
    if (std::isnan(mass))
    {
        ErrorStringObjectID("Rigidbody mass is not a number; the mass is unchanged.", GetInstanceID());
        return;
    }
    m_Mass = std::clamp(mass, kMinMass, kMaxMass);
    if (m_Actor == nullptr)
        return;
    if (m_ImplicitTensor)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
    // Vehicles (spring masses) come with the wheel colliders.
}

void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    m_ImplicitCenterOfMass = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassLocalPose(PxTransform(ToPx(centre), m_Actor->getCMassLocalPose().q));
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getCMassLocalPose().p) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (m_Actor == nullptr)
        return Vector3f(0, 0, 0);
    return FromPx(m_Actor->getGlobalPose().transform(m_Actor->getCMassLocalPose().p));
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitTensor = false;
    if (!(tensor.x > kInertiaEpsilon && tensor.y > kInertiaEpsilon && tensor.z > kInertiaEpsilon))
    {
        ErrorStringObjectID("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToPx(tensor)); // the kit refuses an infinite one
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1, 1, 1);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_ImplicitTensor = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassLocalPose(PxTransform(m_Actor->getCMassLocalPose().p, ToPx(rotation)));
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->isKinematic())
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_ImplicitTensor && !m_ImplicitCenterOfMass)
        return;
    if (HasSolidShape(*m_Actor))
    {
        const PxTransform massPose = m_Actor->getCMassLocalPose();
        const PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_ImplicitCenterOfMass ? nullptr : &massPose.p);
        if (!m_ImplicitTensor)
        {
            m_Actor->setCMassLocalPose(PxTransform(m_Actor->getCMassLocalPose().p, massPose.q));
            m_Actor->setMassSpaceInertiaTensor(inertia);
        }
    }
    else
    {
        if (m_ImplicitCenterOfMass)
            m_Actor->setCMassLocalPose(PxTransform(PxVec3(0, 0, 0), m_Actor->getCMassLocalPose().q));
        if (m_ImplicitTensor)
            m_Actor->setMassSpaceInertiaTensor(PxVec3(1, 1, 1));
        m_Actor->setMass(m_Mass);
    }
    if (m_Constraints != 0)
        ApplyConstraints();
}

// [SECTION] Constraints

void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr)
        return;
    const PxTransform massLocal = m_Actor->getCMassLocalPose();
    PxTransform centre = m_Actor->getGlobalPose() * massLocal;
    const bool moving = !m_Actor->isKinematic();
    if (m_Constraints & kFreezePosition)
    {
        // Frozen axes keep the centre where the transform (the pose before the step) has it.
        if (const Transform* transform = GetTransformPtr())
        {
            const PxTransform before =
                PxTransform(ToPx(transform->GetPosition()), ToPx(transform->GetRotation())) * massLocal;
            if (before.isValid())
                for (int axis = 0; axis < 3; ++axis)
                    if (m_Constraints & (kFreezePositionX << axis))
                        (&centre.p.x)[axis] = (&before.p.x)[axis];
        }
        if (moving)
            m_Actor->setLinearVelocity(ZeroFrozenAxes(m_Actor->getLinearVelocity(), m_Constraints, kFreezePositionX),
                                       false);
    }
    if (m_Constraints & kFreezeRotation)
    {
        // Axes of the mass frame: a zero principal moment locks that axis.
        const PxQuat frame = centre.q;
        PxVec3 spin = frame.getConjugate().rotate(m_Actor->getAngularVelocity());
        PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        if (m_Constraints & kFreezeRotationX)
            spin.x = inertia.x = 0;
        if (m_Constraints & kFreezeRotationY)
            spin.y = inertia.y = 0;
        if ((m_Constraints & kFreezeRotationZ) && inertia.z > 0)
            spin.z = inertia.z = 0;
        m_Actor->setMassSpaceInertiaTensor(inertia);
        if (moving)
            m_Actor->setAngularVelocity(frame.rotate(spin), true);
    }
    m_Actor->setGlobalPose(centre * massLocal.getInverse(), false);
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    const bool released = (m_Constraints & ~constraints) != 0;
    m_Constraints = constraints;
    if (m_Actor == nullptr)
        return;
    if (released)
        WakeUp();
    UpdateMassDistribution();
}

// [SECTION] Motion

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ZeroFrozenAxes(ToPx(velocity), m_Constraints, kFreezePositionX), true);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ZeroFrozenAxes(ToPx(velocity), m_Constraints, kFreezeRotationX), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getGlobalPose().p) : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getGlobalPose().q) : Quaternionf::identity();
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToPx(position);
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(&pose.p, nullptr);
        SetTransformDriven(false);
    }
    else if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->disabled = true;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringObjectID(kRotationNotUnit, GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    PxTransform pose = m_Actor->getGlobalPose();
    pose.q = ToPx(rotation);
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(nullptr, &pose.q);
        SetTransformDriven(false);
    }
    else if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->disabled = true;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringObjectID(kRotationNotUnit, GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    const PxQuat q = ToPx(rotation);
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(nullptr, &q);
        SetTransformDriven(false);
        return;
    }
    PxTransform pose = m_Actor->getGlobalPose();
    pose.q = q;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::UpdateKinematicTarget(const PxVec3* position, const PxQuat* rotation)
{
    if (!m_InScene)
        return;
    PxTransform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    if (position != nullptr)
        target.p = *position;
    if (rotation != nullptr)
        target.q = *rotation;
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (!m_InScene || m_Actor == nullptr || (force.x == 0 && force.y == 0 && force.z == 0) || m_Actor->isKinematic())
        return;
    const PxVec3 f = ToPx(force);
    switch (mode)
    {
    case kForceModeImpulse: m_Actor->addForce(f, PxForceMode::eIMPULSE, true); break;
    case kForceModeVelocityChange: m_Actor->addForce(f * m_Mass, PxForceMode::eIMPULSE, true); break;
    case kForceModeAcceleration: m_Actor->addForce(f * m_Mass, PxForceMode::eFORCE, true); break;
    default: m_Actor->addForce(f, PxForceMode::eFORCE, true); break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (!m_InScene || m_Actor == nullptr || (force.x == 0 && force.y == 0 && force.z == 0) || m_Actor->isKinematic())
        return;
    const PxVec3 f = ToPx(force), at = ToPx(position);
    switch (mode)
    {
    case kForceModeImpulse: PxRigidBodyExt::addForceAtPos(*m_Actor, f, at, PxForceMode::eIMPULSE, true); break;
    case kForceModeVelocityChange:
        PxRigidBodyExt::addForceAtPos(*m_Actor, f * m_Mass, at, PxForceMode::eIMPULSE, true);
        break;
    case kForceModeAcceleration:
        PxRigidBodyExt::addForceAtPos(*m_Actor, f * m_Mass, at, PxForceMode::eFORCE, true);
        break;
    default: PxRigidBodyExt::addForceAtPos(*m_Actor, f, at, PxForceMode::eFORCE, true); break;
    }
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (!m_InScene || m_Actor == nullptr || (torque.x == 0 && torque.y == 0 && torque.z == 0) ||
        m_Actor->isKinematic())
        return;
    const PxVec3 t = ToPx(torque);
    switch (mode)
    {
    case kForceModeImpulse: m_Actor->addTorque(t, PxForceMode::eIMPULSE, true); break;
    case kForceModeVelocityChange: m_Actor->addTorque(t, PxForceMode::eVELOCITY_CHANGE, true); break;
    case kForceModeAcceleration: m_Actor->addTorque(t, PxForceMode::eACCELERATION, true); break;
    default: m_Actor->addTorque(t, PxForceMode::eFORCE, true); break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier,
                                  int mode)
{
    if (!m_InScene || m_Actor == nullptr)
        return;
    const Vector3f lowered(position.x, position.y - upwardsModifier, position.z);
    Vector3f closest;
    float sqrDistance = 0;
    ClosestPointOnBounds(position, closest, sqrDistance);
    if (upwardsModifier != 0)
    {
        float ignored = 0;
        ClosestPointOnBounds(lowered, closest, ignored);
    }
    const float falloff = radius > 1e-5f ? 1.0f - std::clamp(std::sqrt(sqrDistance) / radius, 0.0f, 1.0f) : 1.0f;
    Vector3f direction = closest - lowered;
    const float length = Magnitude(direction);
    if (length > 1e-5f)
        direction = direction / length;
    else
    {
        // The centre is inside the body: push along the vector to its centre of mass, its length
        // kept (a centre near the centre of mass pushes gently), or straight up on it.
        direction = GetWorldCenterOfMass() - lowered;
        if (!(Magnitude(direction) > 1e-5f))
            direction = Vector3f(0, 1, 0);
    }
    AddForceAtPosition(direction * (force * falloff), closest, mode);
}

void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    closest = GetWorldCenterOfMass();
    sqrDistance = SqrMagnitude(closest - point);
    if (m_Actor == nullptr || m_Actor->getNbShapes() == 0)
        return;
    const PxVec3 p = ToPx(point);
    const PxTransform pose = m_Actor->getGlobalPose();
    float best = std::numeric_limits<float>::infinity();
    PxShape* shape = nullptr;
    for (PxU32 i = 0; m_Actor->getShapes(&shape, 1, i) == 1; ++i)
    {
        const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(shape->getGeometry(), pose * shape->getLocalPose(), 1.0f);
        const PxVec3 onBox = ClosestPointOnBox(bounds, p);
        const PxVec3 d = onBox - p;
        const float sqr = d.dot(d);
        if (sqr < best)
        {
            best = sqr;
            closest = FromPx(onBox);
            sqrDistance = sqr;
        }
    }
}

// [SECTION] State

bool Rigidbody::HasConcaveMeshCollider() const
{
    const Transform* root = GetTransformPtr();
    if (root == nullptr)
        return false;
    std::vector<const Transform*> pending{root};
    while (!pending.empty())
    {
        const Transform* t = pending.back();
        pending.pop_back();
        const Korvo::GameObject& go = t->GetGameObject();
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            Korvo::Component& component = go.GetComponentAtIndex(i);
            if (!component.IsDerivedFrom(Collider::GetClassIDStatic()))
                continue;
            const Collider& collider = static_cast<const Collider&>(component);
            if (collider.IsConcaveMesh() && collider.FindNewAttachedRigidbody(nullptr) == this)
                return true;
        }
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            pending.push_back(&t->GetChild(i));
    }
    return false;
}

void Rigidbody::BroadcastRecreateColliders()
{
    if (Transform* transform = GetTransformPtr())
    {
        MessageData none;
        transform->BroadcastMessageAny(kForceRecreateCollider, none);
    }
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr || m_Actor->isKinematic() == kinematic)
        return;
    // Non-convex mesh colliders need a kinematic body: they are made again while it is one.
    const bool recreate = m_Actor->getScene() != nullptr && HasConcaveMeshCollider();
    if (recreate && !kinematic)
        BroadcastRecreateColliders();
    m_Actor->setKinematic(kinematic);
    if (recreate && kinematic)
        BroadcastRecreateColliders();
    UpdateInterpolationNode();
    UpdateMassDistribution();
    m_IsKinematic = m_Actor->isKinematic();
    SetTransformDriven(false);
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor != nullptr)
    {
        if (useGravity && m_Actor->getDisableGravity())
            WakeUp();
        m_Actor->setActorFlagDisableGravity(!useGravity);
    }
    m_UseGravity = useGravity;
}

void Rigidbody::SetDrag(float drag)
{
    if (!std::isfinite(drag) || drag < 0)
        return;
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (!std::isfinite(drag) || drag < 0)
        return;
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = mode;
    if (mode == m_CollisionDetectionInEffect)
        return;
    m_CollisionDetectionInEffect = mode;
    for (Collider* collider : GetAttachedColliders())
        collider->ReCreate();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (detect == m_DetectCollisionsInEffect)
        return;
    m_DetectCollisionsInEffect = detect;
    for (Collider* collider : GetAttachedColliders())
        collider->ReCreate();
}

void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = uint8_t(std::clamp(interpolation, 0, 2));
    UpdateInterpolationNode();
}

bool Rigidbody::IsSleeping() const { return m_Actor == nullptr || m_Actor->isSleeping(); }

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr && m_InScene)
        m_Actor->putToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        WakeupPxActorIfPossible(*m_Actor);
}

void Rigidbody::WakeupPxActorIfPossible(PxRigidActor& actor)
{
    if (actor.getType() != PxActorType::eRIGID_DYNAMIC || actor.getScene() == nullptr)
        return;
    PxRigidDynamic& body = static_cast<PxRigidDynamic&>(actor);
    if (!body.isKinematic())
        body.wakeUp();
}

void Rigidbody::SetTransformDriven(bool driven)
{
    m_Flags = driven ? (m_Flags | kTransformDriven) : (m_Flags & ~kTransformDriven);
}

// [SECTION] Engine hooks

void Rigidbody::FetchPoseFromTransform()
{
    const Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const PxTransform pose(ToPx(transform->GetPosition()), ToPx(transform->GetRotation()));
    if (!pose.isValid())
        return; // the kit would refuse it; the collider reports the pose with its path
    if (m_Actor->isKinematic() && m_InScene)
    {
        m_Actor->setKinematicTarget(pose);
        SetTransformDriven(true);
    }
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::TransformChanged(int mask)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool kinematic = m_Actor->isKinematic();
    if (manager != nullptr && !manager->GetTransformMessageEnabled() && !kinematic && !m_Actor->isSleeping())
        return; // the manager's own write-back
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    const bool whole = (mask & (kChangedPosition | kChangedRotation)) == (kChangedPosition | kChangedRotation) ||
                       (mask & kChangedScale) != 0;
    const bool position = (mask & kChangedPosition) != 0;
    const bool rotation = (mask & kChangedRotation) != 0;
    if (!whole && !position && !rotation)
        return;
    PxTransform pose = m_Actor->getGlobalPose();
    if (whole || position)
        pose.p = ToPx(transform->GetPosition());
    if (whole || rotation)
        pose.q = ToPx(transform->GetRotation());
    if (!pose.isValid())
        return;
    if (!kinematic)
    {
        m_Actor->setGlobalPose(pose, true);
        if (m_InterpolationInfo != nullptr)
            m_InterpolationInfo->disabled = true;
        return;
    }
    if ((mask & 0x10) == 0)
        m_Actor->setGlobalPose(pose, true);
    if (whole)
    {
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
    }
    else
        UpdateKinematicTarget(position ? &pose.p : nullptr, rotation ? &pose.q : nullptr);
    SetTransformDriven(true);
}

void Rigidbody::ApplyRootMotionBuiltin(RootMotionData& data)
{
    if (data.didApply || m_Actor == nullptr)
        return;
    if (!m_Actor->isKinematic())
    {
        const Quaternionf r = GetRotation();
        const Quaternionf inverse = Inverse(r);
        TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const float w = data.gravityWeight;
        const Vector3f local = RotateVectorByQuat(inverse, data.deltaPosition * inverseDelta);
        const Vector3f current = RotateVectorByQuat(inverse, GetVelocity());
        const Vector3f velocity =
            RotateVectorByQuat(r, Vector3f(local.x, w * current.y + (1 - w) * local.y, local.z));
        if (!m_Actor->getDisableGravity())
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(manager->GetGravity() * -(1 - w), kForceModeForce);
        SetVelocity(velocity);
        MoveRotation(data.targetRotation);
    }
    else
    {
        SetPosition(GetPosition() + data.deltaPosition);
        SetRotation(data.targetRotation);
    }
    data.didApply = true;
}

void Rigidbody::SupportedMessagesDidChange(int mask)
{
    if (m_Actor == nullptr)
        return;
    if (mask & kHasOnTriggerStay)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddToTriggerStayStatesIfRequired(this);
    const PxU32 bits = ContactNotificationBits(mask);
    PxShape* shape = nullptr;
    for (PxU32 i = 0; m_Actor->getShapes(&shape, 1, i) == 1; ++i)
    {
        PxFilterData data = shape->getSimulationFilterData();
        data.word0 = (data.word0 & 0xFF) | bits;
        shape->setSimulationFilterData(data);
    }
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate == kNoInterpolation || !m_InScene || manager == nullptr)
    {
        if (m_InterpolationInfo != nullptr)
        {
            if (manager != nullptr)
                manager->RemoveInterpolationInfo(m_InterpolationInfo.get());
            m_InterpolationInfo.reset();
        }
        return;
    }
    if (m_InterpolationInfo != nullptr)
        return;
    m_InterpolationInfo = std::make_unique<RigidbodyInterpolationInfo>();
    m_InterpolationInfo->body = this;
    manager->AddInterpolationInfo(m_InterpolationInfo.get());
}

void Rigidbody::UpdateSortedBody()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    if (m_DepthBucket >= 0)
        manager->RemoveBody(this, m_DepthBucket);
    m_DepthBucket = -1;
    const Transform* transform = GetTransformPtr();
    if (m_InScene && transform != nullptr)
        m_DepthBucket = manager->AddBody(GetTransformDepth(*transform), this);
}

void Rigidbody::InvalidateAssociatedVehicle()
{
    if (m_VehicleIndex == -1)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->InvalidateVehicle(m_VehicleIndex);
}
