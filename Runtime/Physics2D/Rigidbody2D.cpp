#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"

#include <cmath>
#include <vector>

KORVO_IMPLEMENT_CLASS(Rigidbody2D, false)

namespace
{
constexpr float kRadiansToDegrees = 57.29578f;

Transform* TransformOf(const Korvo::GameObject* go)
{
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

// The colliders of the object and its descendants.
void CollectColliders(Transform& transform, std::vector<int>& out)
{
    Korvo::GameObject* go = transform.GetGameObjectPtr();
    if (go != nullptr)
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (Collider2D* collider = dynamic_cast<Collider2D*>(go->GetComponentPtrAtIndex(i)))
                out.push_back(collider->GetInstanceID());
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(transform.GetChild(i), out);
}

void RecreateColliders(const std::vector<int>& colliders, Rigidbody2D* ignore)
{
    for (int id : colliders)
        if (Collider2D* collider = dynamic_cast<Collider2D*>(InstanceIDToObject(id)))
            if (collider->IsAddedToManager())
                collider->RecreateCollider(true, ignore);
}
} // namespace

// [SECTION] Movement state

void RigidbodyMovementState2D::SetInterpolationState()
{
    previousPosition = currentPosition;
    previousRotation = currentRotation;
    interpolationValid = true;
}

void RigidbodyMovementState2D::ResetInterpolationState(bool resetPoses)
{
    interpolationValid = false;
    if (!resetPoses)
        return;
    previousPosition = currentPosition = writtenPosition;
    previousRotation = currentRotation = writtenRotation;
}

void RigidbodyMovementState2D::ResetLinearMoveState()
{
    if (!linearMovePending)
        return;
    linearMovePending = false;
    b2Body* body = rigidbody->GetBody();
    if (body == nullptr || body->GetType() == b2_staticBody)
        return;
    body->SetLinearVelocity(b2Vec2(savedLinearVelocity.x, savedLinearVelocity.y)); // wakes for a non-zero one
    body->SetLinearDamping(rigidbody->GetDrag());
}

void RigidbodyMovementState2D::ResetAngularMoveState()
{
    if (!angularMovePending)
        return;
    angularMovePending = false;
    b2Body* body = rigidbody->GetBody();
    if (body == nullptr || body->GetType() == b2_staticBody || body->IsFixedRotation())
        return;
    body->SetAngularVelocity(savedAngularVelocity);
    body->SetAngularDamping(rigidbody->GetAngularDrag());
}

// [SECTION] Rigidbody2D

Rigidbody2D::Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Korvo::Component(label, mode), m_MovementState(this), m_BodyListNode(this)
{
}

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

void Rigidbody2D::CreateBody(b2BodyType type)
{
    DestroyBody();
    b2World* world = GetPhysicsWorld2D();
    Transform* transform = TransformOf(GetGameObjectPtr());
    if (world == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    b2BodyDef def;
    def.type = type;
    def.position.Set(position.x, position.y);
    def.angle = TwistAboutZ(rotation);
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    box2d::SetUserData(def, this);
    m_Body = world->CreateBody(&def);

    m_MovementState.writtenPosition = position;
    m_MovementState.writtenRotation = rotation;
    m_MovementState.ResetInterpolationState(true);
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
    {
        int depth = 0;
        for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
            depth++;
        manager->AddRigidbody(*this, depth);
    }
    // The colliders of the hierarchy that now belong to this body move onto it.
    std::vector<int> colliders;
    CollectColliders(*transform, colliders);
    RecreateColliders(colliders, nullptr);
    UpdateConstraints(false);
}

void Rigidbody2D::DestroyBody()
{
    if (m_Body == nullptr)
        return;
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->RemoveRigidbody(*this);
    DestroyConstraintJoints();
    // Joints and fixtures would go with the body: their components let go of them first.
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr;)
    {
        b2JointEdge* next = edge->next;
        if (Joint2D* joint = box2d::GetUserData<Joint2D>(edge->joint))
            joint->Cleanup(false);
        edge = next;
    }
    std::vector<int> colliders;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (Collider2D* collider = box2d::GetUserData<Collider2D>(fixture))
            if (colliders.empty() || colliders.back() != collider->GetInstanceID())
                colliders.push_back(collider->GetInstanceID());
    for (int id : colliders)
        if (Collider2D* collider = dynamic_cast<Collider2D*>(InstanceIDToObject(id)))
            collider->Cleanup(false);
    b2Body* body = m_Body;
    m_Body = nullptr;
    if (b2World* world = GetPhysicsWorld2D())
        world->DestroyBody(body);
    // They hang on the next body up, or on the ground body.
    RecreateColliders(colliders, this);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0, 0);
    if (m_MovementState.linearMovePending)
        return m_MovementState.savedLinearVelocity;
    const b2Vec2 v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0;
    const float omega = m_MovementState.angularMovePending ? m_MovementState.savedAngularVelocity
                                                           : m_Body->GetAngularVelocity();
    return omega * kRadiansToDegrees;
}

void Rigidbody2D::CorrectBodyState()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(b2Vec2(0, 0), 0);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0, 0));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0);
    }
    RecreateJoints();
}

void Rigidbody2D::RecreateJoints()
{
    if (m_Body == nullptr)
        return;
    const bool notPlaying = !IsWorldPlaying();
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr;)
    {
        b2JointEdge* next = edge->next;
        if (Joint2D* joint = box2d::GetUserData<Joint2D>(edge->joint))
            joint->ReCreate(notPlaying);
        edge = next;
    }
}

void Rigidbody2D::DestroyConstraintJoints()
{
    b2World* world = GetPhysicsWorld2D();
    for (b2Joint** joint : {&m_XConstraint, &m_YConstraint})
    {
        if (*joint != nullptr && world != nullptr)
            world->DestroyJoint(*joint);
        *joint = nullptr;
    }
}

void Rigidbody2D::UpdateConstraints(bool skipJoints)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    DestroyConstraintJoints();
    b2World* world = GetPhysicsWorld2D();
    b2Body* ground = GetPhysicsGroundBody2D();
    if (world == nullptr || ground == nullptr)
        return;
    if (!IsWorldPlaying())
        box2d::FlushPendingPairs(*world);
    if (skipJoints)
        return;
    const struct
    {
        int bit;
        b2Vec2 axis;
        b2Joint** joint;
    } axes[] = {{kFreezePositionX, b2Vec2(0, 1), &m_XConstraint}, {kFreezePositionY, b2Vec2(1, 0), &m_YConstraint}};
    for (const auto& axis : axes)
    {
        if ((m_Constraints & axis.bit) == 0)
            continue;
        b2WheelJointDef def;
        box2d::InitWheelJointDef(def, ground, m_Body, m_Body->GetWorldCenter(), axis.axis, 0.0f, 0.7f);
        def.collideConnected = true;
        def.enableMotor = false;
        def.maxMotorTorque = 0;
        def.motorSpeed = 0;
        *axis.joint = world->CreateJoint(&def);
    }
}

void Rigidbody2D::ResetMassData()
{
    if (m_Body == nullptr)
        return;
    m_Body->ResetMassData();
    UpdateConstraints(false);
}

void Rigidbody2D::SetConstraints(int constraints)
{
    m_Constraints = constraints;
    UpdateConstraints(false);
}

void Rigidbody2D::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode);
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->SetInterpolatedListDirty();
}

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = drag;
    if (m_Body != nullptr)
        m_Body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Body != nullptr)
        m_Body->SetAngularDamping(drag);
}

Rigidbody2D* Rigidbody2D::FindRigidbody(const Korvo::GameObject* gameObject, const Rigidbody2D* ignore)
{
    for (Transform* transform = TransformOf(gameObject); transform != nullptr; transform = transform->GetParent())
    {
        Korvo::GameObject* go = transform->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        Rigidbody2D* body = go->QueryComponent<Rigidbody2D>();
        if (body != nullptr && body != ignore && go->IsActive())
            return body;
    }
    if (gameObject != nullptr && TransformOf(gameObject) == nullptr)
    {
        Rigidbody2D* body = gameObject->QueryComponent<Rigidbody2D>();
        if (body != nullptr && body != ignore && gameObject->IsActive())
            return body;
    }
    return nullptr;
}
