#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace physx;

KORVO_IMPLEMENT_CLASS_INIT(Collider, true, &Collider::InitializeClass, nullptr, &Collider::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Collider)

namespace
{
const char* kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

Collider& AsCollider(void* receiver) { return *static_cast<Collider*>(static_cast<Object*>(receiver)); }
void OnLayerChanged(void* receiver, int, MessageData&) { AsCollider(receiver).SetupLayer(); }
void OnForceRecreate(void* receiver, int, MessageData&) { AsCollider(receiver).CreateWithoutIgnoreAttach(); }
void OnTransformChanged(void* receiver, int, MessageData& data) { AsCollider(receiver).TransformChanged(int(data.data)); }

bool IgnoreTest(const Collider* a, const Collider* b) { return a->ShouldIgnoreCollision(b); }

PxTransform PoseFromMatrix(const Matrix4x4f& m)
{
    Matrix3x3f rotation(m);
    Quaternionf q;
    MatrixToQuaternion(rotation, q);
    const Vector3f p = m.GetPosition();
    return PxTransform(PxVec3(p.x, p.y, p.z), PxQuat(q.x, q.y, q.z, q.w));
}

PxFilterData WithCollider(PxFilterData data, const Collider* collider)
{
    PointerToWords(collider, data);
    return data;
}
} // namespace

PxU32 ContactNotificationBits(int supportedMessages)
{
    if (supportedMessages & kHasCollisionStay)
        return 0x21C00;
    if (supportedMessages & kHasCollisionEnterExit)
        return 0x21400;
    return 0;
}

PxU32 ColliderShapeFlags(PxU32 flags, bool trigger, PxGeometryType::Enum geometry, const PxRigidActor& actor)
{
    if (trigger)
        return (flags & 0xF8) | PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE;
    const bool meshLike = geometry == PxGeometryType::eTRIANGLEMESH || geometry == PxGeometryType::eHEIGHTFIELD;
    const bool movingBody = actor.getType() == PxActorType::eRIGID_DYNAMIC &&
                            !static_cast<const PxRigidDynamic&>(actor).isKinematic();
    if (meshLike && movingBody)
        flags &= ~PxU32(PxShapeFlag::eSIMULATION_SHAPE);
    else
        flags |= PxShapeFlag::eSIMULATION_SHAPE;
    return (flags | PxShapeFlag::eSCENE_QUERY_SHAPE) & ~PxU32(PxShapeFlag::eTRIGGER_SHAPE);
}

void SetShapeLocalPoseAndWakeUpActor(PxShape& shape, PxRigidActor& actor, const Matrix4x4f& m)
{
    shape.setLocalPose(PoseFromMatrix(m));
    if (actor.getType() != PxActorType::eRIGID_DYNAMIC || actor.getScene() == nullptr)
        return;
    PxRigidDynamic& body = static_cast<PxRigidDynamic&>(actor);
    if (!body.isKinematic())
        body.wakeUp();
}

Collider::Collider(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() = default;

void Collider::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OnLayerChanged, kMessageParameterNone);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnForceRecreate,
                                              kMessageParameterNone);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChanged, kMessageParameterInt);
    SetColliderIgnoreTest(&IgnoreTest);
}

Transform* Collider::GetTransformPtr() const
{
    Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

PxMaterial* Collider::ResolveMaterial() const
{
    // No physic material resolves yet: the kit's first material is the default one.
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    PxMaterial* material = nullptr;
    if (sdk != nullptr)
        sdk->getMaterials(&material, 1);
    return material;
}

void Collider::ApplyShapeFlags()
{
    m_Shape->setFlags(ColliderShapeFlags(m_Shape->getFlags(), m_IsTrigger, m_Shape->getGeometryType(),
                                         *m_Shape->getActor()));
}

Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    auto bodyOf = [ignore](const Korvo::GameObject* go) -> Rigidbody* {
        if (go == nullptr || !go->IsActive())
            return nullptr;
        Rigidbody* body =
            static_cast<Rigidbody*>(go->QueryComponentExactTypeImplementation(Rigidbody::GetClassIDStatic()));
        return body != ignore ? body : nullptr;
    };
    if (Rigidbody* own = bodyOf(GetGameObjectPtr()))
        return own;
    const Transform* transform = GetTransformPtr();
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (Rigidbody* body = bodyOf(parent->GetGameObjectPtr()))
            return body;
    return nullptr;
}

void Collider::FinalizeCreate(const PxGeometry& geometry, const Rigidbody* ignore)
{
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    PxScene* scene = PhysicsManager::GetDynamicsScene();
    if (Rigidbody* body = FindNewAttachedRigidbody(ignore))
    {
        body->Create(true);
        PxRigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringObjectID(kCouldNotCreateActor, GetInstanceID());
            return;
        }
        // A non-finite place under the body gives no shape rather than one at a wrong pose.
        const Transform* bodyTransform = static_cast<const Transform*>(body->GetGameObject().QueryComponentTransform());
        Matrix4x4f local;
        if (bodyTransform == nullptr || !GetRelativePositionAndRotation(*bodyTransform, local))
            return;
        CreateShapeInternal(geometry, *actor, body->GetCollisionDetectionMode(), !body->GetDetectCollisions());
        if (m_Shape == nullptr)
        {
            ErrorStringObjectID(kCouldNotCreateActor, GetInstanceID());
            return;
        }
        m_Shape->setLocalPose(PoseFromMatrix(local));
        // The swept sphere of continuous detection is sized from the shapes, so it follows them.
        const int mode = body->GetCollisionDetectionMode();
        actor->setCcd(mode == 1 || mode == 2);
        if (body->IsInertiaAutomatic() && (m_Shape->getFlags() & PxShapeFlag::eSIMULATION_SHAPE) &&
            !actor->isKinematic())
            PxRigidBodyExt::setMassAndUpdateInertia(*actor, body->GetMass());
        body->InvalidateAssociatedVehicle();
        return;
    }
    Matrix4x4f pose;
    GetPositionAndRotation(*transform, pose);
    if (!PoseFromMatrix(pose).isValid())
    {
        LogPoseError();
        return;
    }
    PxRigidStatic* actor = sdk != nullptr && scene != nullptr ? sdk->createRigidStatic(PxTransform()) : nullptr;
    if (actor == nullptr)
    {
        ErrorStringObjectID(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    actor->userData = nullptr;
    CreateShapeInternal(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        actor->release();
        ErrorStringObjectID(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    FetchPoseFromTransform();
    scene->addActor(*actor);
    SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
}

void Collider::CreateShapeInternal(const PxGeometry& geometry, PxRigidActor& actor, int mode, bool disable)
{
    PxMaterial* material = ResolveMaterial();
    if (material == nullptr)
        return;
    m_Shape = actor.createShape(geometry, *material, 0x0B);
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;
    ApplyShapeFlags();

    int messages = GetGameObject().GetSupportedMessages();
    if (const Rigidbody* body = static_cast<const Rigidbody*>(actor.userData))
        if (body->GetGameObjectPtr() != nullptr)
            messages |= body->GetGameObject().GetSupportedMessages();
    const PxU32 word0 = PxU32(GetGameObject().GetLayer() & 0xFF) | ContactNotificationBits(messages);
    PxU32 word2 = mode == 1 ? 4 : (mode == 2 ? 12 : 0);
    word2 += actor.getType() == PxActorType::eRIGID_DYNAMIC ? 2 : 1;
    if (disable)
        word2 |= 0x10;
    m_Shape->setSimulationFilterData(WithCollider(PxFilterData(word0, 0, word2, 0), this));
    m_Shape->setQueryFilterData(WithCollider(PxFilterData(word0, 0, 0, 0), this));
    m_Shape->setFlags(m_Shape->getFlags());
    m_Shape->setRestOffset(0);
    m_Shape->setContactOffset(m_ContactOffset);
    SetDisableCollision(disable);
}

void Collider::SetDisableCollision(bool disable)
{
    if (m_Shape == nullptr)
        return;
    PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disable ? (data.word2 | 0x10) : (data.word2 & ~PxU32(0x10));
    m_Shape->setSimulationFilterData(data);
}

void Collider::SupportedMessagesDidChange(int mask)
{
    if (m_Shape == nullptr || m_Shape->getActor()->getType() != PxActorType::eRIGID_STATIC)
        return;
    if (mask & kHasOnTriggerStay)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddToTriggerStayStatesIfRequired(this);
    PxFilterData data = m_Shape->getSimulationFilterData();
    data.word0 = (data.word0 & 0xFF) | ContactNotificationBits(mask);
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetupLayer()
{
    if (m_Shape == nullptr)
        return;
    PxFilterData sim = m_Shape->getSimulationFilterData();
    PxFilterData query = m_Shape->getQueryFilterData();
    const PxU32 word0 = PxU32(GetGameObject().GetLayer() & 0xFF) | (sim.word0 & ~PxU32(0xFF));
    sim.word0 = query.word0 = word0;
    m_Shape->setSimulationFilterData(WithCollider(sim, this));
    m_Shape->setQueryFilterData(WithCollider(query, this));
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    ApplyShapeFlags();
    RigidbodyMassDistributionChanged();
}

void Collider::SetMaterial(PPtr<Object> material)
{
    if (!SupportsMaterial())
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Setting the Material property is not supported for Colliders of type %s.",
                      GetClassName());
        ErrorStringObjectID(message, GetInstanceID());
    }
    m_Material = material;
    if (m_Shape == nullptr)
        return;
    PxMaterial* resolved = ResolveMaterial();
    if (resolved != nullptr)
        m_Shape->setMaterials(&resolved, 1);
}

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    if (!enabled)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveFromTriggerEnterCacheIfRequired(this);
    Cleanup();
    CreatePhysXObjIfNeeded();
}

void Collider::CreatePhysXObjIfNeeded()
{
    if (m_Shape == nullptr && GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Enabled)
        Create(nullptr);
}

void Collider::RecreateCollider(const Rigidbody* ignore)
{
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Enabled)
        Create(ignore);
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    PhysicsManager::ResetWheelQueriesTouchingCollider(this);
    PxRigidActor* actor = m_Shape->getActor();
    if (actor->userData != nullptr)
        actor->detachShape(*m_Shape, true);
    else
        actor->release();
    m_Shape = nullptr;
}

void Collider::Deactivate(DeactivateOperation)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveFromTriggerEnterCacheIfRequired(this);
    Cleanup();
    for (Collider* other : m_IgnoredColliders)
    {
        if (other == this)
            continue;
        auto& list = other->m_IgnoredColliders;
        auto it = std::lower_bound(list.begin(), list.end(), this);
        if (it != list.end() && *it == this)
            list.erase(it);
    }
    m_IgnoredColliders.clear();
}

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Component::AwakeFromLoad(mode);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Enabled)
    {
        if (m_Shape != nullptr)
        {
            if (SupportsMaterial())
                SetMaterial(m_Material);
            SetIsTrigger(m_IsTrigger);
        }
        CreatePhysXObjIfNeeded();
        RigidbodyMassDistributionChanged();
    }
    else
    {
        Cleanup();
    }
}

void Collider::TransformChanged(int mask)
{
    // A new parent may bring or take away the body that owns the shape.
    if ((mask & kChangedParent) == 0 || m_Shape == nullptr)
        return;
    if (GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::ShapeTransformChanged(int mask, int massBits)
{
    if (m_Shape == nullptr)
        return;
    if (mask & kChangedScale)
        ScaleChanged();
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        FetchPoseFromTransform();
        return;
    }
    const Transform* bodyTransform = static_cast<const Transform*>(body->GetGameObject().QueryComponentTransform());
    Matrix4x4f local;
    if (bodyTransform != nullptr && GetRelativePositionAndRotation(*bodyTransform, local))
        SetShapeLocalPoseAndWakeUpActor(*m_Shape, *m_Shape->getActor(), local);
    if ((mask & massBits) != 0 || body->GetGameObjectPtr() != GetGameObjectPtr())
        RigidbodyMassDistributionChanged();
}

bool Collider::GetLocalRendererBounds(AABB& out) const
{
    Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && CalculateLocalAABB(*go, out);
}

Vector3f Collider::GetWorldScale(const Vector3f& scale) const
{
    const Transform* transform = GetTransformPtr();
    const Vector3f world = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    return Vector3f(scale.x * world.x, scale.y * world.y, scale.z * world.z);
}

void Collider::ShapeSizeChanged()
{
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    RigidbodyMassDistributionChanged();
}

void Collider::ShapeCentreChanged()
{
    if (m_Shape != nullptr)
        TransformChanged(kChangedPosition | kChangedRotation | kColliderOwnChange);
}

void Collider::ApplyLoadedShape()
{
    ShapeSizeChanged();
    ShapeCentreChanged();
}

bool Collider::GetRelativePositionAndRotation(const Transform& bodyTransform, Matrix4x4f& out) const
{
    Matrix4x4f own;
    GetPositionAndRotation(*GetTransformPtr(), own);
    const Matrix4x4f toBody = bodyTransform.GetWorldToLocalMatrixNoScale();
    MultiplyMatrices4x4(&toBody, &own, &out);
    for (int i = 0; i < 16; ++i)
    {
        if ((i == 3 || i == 7 || i == 11))
            continue;
        if (!std::isfinite(out[i]))
        {
            LogPoseError();
            return false;
        }
    }
    return true;
}

void Collider::LogPoseError() const
{
    ErrorStringObjectID("Infinity or NaN floating point numbers appear when calculating the transform matrix for a "
                        "Collider. " +
                            GetSceneHierarchyPathDescriptive(const_cast<Collider*>(this)),
                        GetInstanceID());
}

void Collider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    out.SetTR(transform.GetPosition(), transform.GetRotation());
}

void Collider::GetPositionAndRotationUtility(const Transform& transform, const Vector3f& centre, Matrix4x4f& out) const
{
    out.SetTR(transform.TransformPoint(centre), transform.GetRotation());
}

void Collider::FetchPoseFromTransform() { FetchPoseFromTransformUtility(Vector3f(0, 0, 0)); }

void Collider::FetchPoseFromTransformUtility(const Vector3f& centre)
{
    if (m_Shape == nullptr)
        return;
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    Matrix4x4f pose;
    GetPositionAndRotationUtility(*transform, centre, pose);
    SetStaticPose(pose);
}

void Collider::SetStaticPose(const Matrix4x4f& pose)
{
    if (m_Shape == nullptr)
        return;
    const PxTransform global = PoseFromMatrix(pose);
    if (!global.isValid())
    {
        LogPoseError();
        return;
    }
    m_Shape->getActor()->setGlobalPose(global, true);
}

void Collider::RigidbodyMassDistributionChanged()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

AABB Collider::GetBounds() const
{
    if (m_Shape == nullptr)
    {
        const Transform* transform = GetTransformPtr();
        return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    const PxTransform pose = m_Shape->getActor()->getGlobalPose() * m_Shape->getLocalPose();
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(m_Shape->getGeometry(), pose, 1.0f);
    const PxVec3 c = bounds.getCenter(), e = bounds.getExtents();
    return AABB(Vector3f(c.x, c.y, c.z), Vector3f(e.x, e.y, e.z));
}

bool Collider::ShouldIgnoreCollision(const Collider* other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(other));
}

void Collider::IgnoreCollision(Collider& other, bool ignore)
{
    auto update = [ignore](std::vector<Collider*>& list, Collider* c) {
        auto it = std::lower_bound(list.begin(), list.end(), c);
        const bool present = it != list.end() && *it == c;
        if (ignore && !present)
            list.insert(it, c);
        else if (!ignore && present)
            list.erase(it);
    };
    update(m_IgnoredColliders, &other);
    update(other.m_IgnoredColliders, this);
}
