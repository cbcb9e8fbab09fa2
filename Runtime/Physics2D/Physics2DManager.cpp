#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

Physics2DState* g_Physics2DState = nullptr;

void Physics2DState::CreateWorld(const Vector2f& gravity)
{
    world = new b2World(b2Vec2(gravity.x, gravity.y));
    world->SetContactListener(&contactListener);
    world->SetContactFilter(&contactFilter);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0, 0);
    def.angle = 0;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    box2d::SetActive(def, true);
    def.gravityScale = 1;
    groundBody = world->CreateBody(&def);
}

void Physics2DState::DestroyWorld()
{
    if (world == nullptr)
        return;
    world->DestroyBody(groundBody);
    delete world;
    world = nullptr;
    groundBody = nullptr;
    contactListener.ClearPersistentlyDisabledContacts();
}

void Physics2DState::RecreateWorld()
{
    if (world == nullptr || world->GetBodyCount() > 1 || world->GetJointCount() != 0)
        return;
    if (groundBody != nullptr && (groundBody->GetFixtureList() != nullptr || groundBody->GetJointList() != nullptr))
        return;
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0, -9.81f);
    DestroyWorld();
    CreateWorld(gravity);
}

namespace
{
constexpr int kCollider2DClassID = 53;

void Physics2DFixedUpdateCallback()
{
    if (IPhysics2D* manager = GetPhysicsManager2D())
        manager->FixedUpdate();
}
void Physics2DUpdateCallback()
{
    if (IPhysics2D* manager = GetPhysicsManager2D())
        manager->DynamicUpdate();
}
} // namespace

void InitializePhysicsManager2D()
{
    if (g_Physics2DState != nullptr)
        return;
    g_Physics2DState = new Physics2DState();
    g_Physics2DState->manager = GetIPhysics2D();
    g_Physics2DState->CreateWorld(Vector2f(0, -9.81f));
    gPlayerLoopCallbacks.Physics2DFixedUpdate = &Physics2DFixedUpdateCallback;
    gPlayerLoopCallbacks.Physics2DUpdate = &Physics2DUpdateCallback;
}

void CleanupPhysicsManager2D()
{
    if (g_Physics2DState == nullptr)
        return;
    if (gPlayerLoopCallbacks.Physics2DFixedUpdate == &Physics2DFixedUpdateCallback)
        gPlayerLoopCallbacks.Physics2DFixedUpdate = nullptr;
    if (gPlayerLoopCallbacks.Physics2DUpdate == &Physics2DUpdateCallback)
        gPlayerLoopCallbacks.Physics2DUpdate = nullptr;
    g_Physics2DState->DestroyWorld();
    delete g_Physics2DState;
    g_Physics2DState = nullptr;
}

void RecreatePhysicsWorld2D()
{
    if (g_Physics2DState != nullptr)
        g_Physics2DState->RecreateWorld();
}

b2World* GetPhysicsWorld2D() { return g_Physics2DState != nullptr ? g_Physics2DState->world : nullptr; }
b2Body* GetPhysicsGroundBody2D() { return g_Physics2DState != nullptr ? g_Physics2DState->groundBody : nullptr; }
IPhysics2D* GetPhysicsManager2D() { return g_Physics2DState != nullptr ? g_Physics2DState->manager : nullptr; }
CollisionListener2D* GetCollisionListener2D()
{
    return g_Physics2DState != nullptr ? &g_Physics2DState->contactListener : nullptr;
}

namespace
{
Physics2DManager* s_Manager = nullptr;
} // namespace

Physics2DManager* GetPhysics2DManagerPtr() { return s_Manager; }

// [SECTION] The module

void InitializePhysics2DModule()
{
    if (GetIPhysics2D() != nullptr)
        return;
    Physics2DManager* manager = new Physics2DManager();
    s_Manager = manager;
    SetIPhysics2D(manager);
    if (g_Physics2DState != nullptr)
        g_Physics2DState->manager = manager;
}

void CleanupPhysics2DModule()
{
    IPhysics2D* manager = GetIPhysics2D();
    SetIPhysics2D(nullptr);
    if (manager == s_Manager)
        s_Manager = nullptr;
    if (g_Physics2DState != nullptr && g_Physics2DState->manager == manager)
        g_Physics2DState->manager = nullptr;
    delete manager;
}

void LinkPhysics2DModule() { SetPhysics2DModuleFunctions(&InitializePhysics2DModule, &CleanupPhysics2DModule); }

// [SECTION] The manager

Physics2DManager::Physics2DManager()
{
    dynamic_array<ClassIDType> classes;
    Object::FindAllDerivedClasses(kCollider2DClassID, classes, true);
    m_ColliderClasses.assign(classes.begin(), classes.end());
}

void Physics2DManager::SetTransformMessageEnabled(bool enabled)
{
    MessageHandler& handler = Korvo::GameObject::GetMessageHandler();
    for (int classID : m_ColliderClasses)
        handler.SetMessageEnabled(classID, kTransformChanged.messageID, enabled);
    m_TransformMessagesEnabled = enabled;
}

Physics2DManager::~Physics2DManager()
{
    if (s_Manager == this)
        s_Manager = nullptr;
}

void Physics2DManager::AddRigidbody(Rigidbody2D& body, int listIndex)
{
    listIndex = std::clamp(listIndex, 0, Rigidbody2D::kBodyListCount - 1);
    m_BodyLists[listIndex].push_back(body.GetBodyListNode());
    m_InterpolatedListDirty = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    body.GetBodyListNode().RemoveFromList();
    body.GetMovementState().node.RemoveFromList();
    m_InterpolatedListDirty = true;
}

void Physics2DManager::AddJoint(Joint2D& joint) { m_Joints.push_back(joint.GetListNode()); }
void Physics2DManager::AddEffector(Effector2D& effector) { m_Effectors.push_back(effector.GetListNode()); }

void Physics2DManager::SetIgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    if (ignore)
        m_IgnoredPairs[Collider2D::ColliderPair(a, b)] = 1;
    else
        m_IgnoredPairs.erase(Collider2D::ColliderPair(a, b));
}

bool Physics2DManager::GetIgnoreCollision(Collider2D* a, Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoredPairs.count(Collider2D::ColliderPair(a, b)) != 0;
}

void Physics2DManager::SetColliderCollisions(Collider2D* collider, Collision2D::ContactMode mode)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->SetColliderCollisions(collider, mode);
}

void Physics2DManager::ForgetCollider(Collider2D* collider)
{
    std::erase_if(m_IgnoredPairs, [collider](const auto& entry) { return entry.first.Contains(collider); });
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->ForgetCollider(collider);
}

namespace
{
Transform* TransformOf(const Korvo::Component& component)
{
    Korvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}
} // namespace

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysicsWorld2D();
    TimeManager* time = GetTimeManagerPtr();
    if (world == nullptr || time == nullptr)
        return;
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const float dt = time->GetFixedDeltaTime();

    {
        InPlaceIterator<RigidbodyMovementState2D> it(m_InterpolatedList);
        while (ListNode<RigidbodyMovementState2D>* node = it.Next())
        {
            RigidbodyMovementState2D& state = **node;
            if (!state.rigidbody->GetSimulated())
                continue;
            if (state.rigidbody->GetInterpolation() != kNoInterpolation2D)
                state.SetInterpolationState();
            else
                state.ResetInterpolationState(false);
        }
    }

    world->Step(dt, settings != nullptr ? settings->GetVelocityIterations() : 8,
                settings != nullptr ? settings->GetPositionIterations() : 3);

    SetTransformMessageEnabled(false);
    const bool rebuild = m_InterpolatedListDirty;
    if (rebuild)
        m_InterpolatedList.clear();
    for (List<Rigidbody2D>& list : m_BodyLists)
    {
        InPlaceIterator<Rigidbody2D> it(list);
        while (ListNode<Rigidbody2D>* node = it.Next())
        {
            Rigidbody2D& body = **node;
            if (!body.GetSimulated())
                continue;
            RigidbodyMovementState2D& state = body.GetMovementState();
            state.ResetLinearMoveState();
            state.ResetAngularMoveState();
            if (rebuild && body.GetInterpolation() != kNoInterpolation2D)
                m_InterpolatedList.push_back(state.node);
            if (body.GetBody()->IsAwake())
                WriteBack(body);
        }
    }
    m_InterpolatedListDirty = false;
    SetTransformMessageEnabled(true);

    {
        InPlaceIterator<Effector2D> it(m_Effectors);
        while (ListNode<Effector2D>* node = it.Next())
            if (!(*node)->GetContacts().empty())
                (*node)->OnFixedUpdate(dt);
    }

    BreakJoints(dt);

    // Collision reports are delivered with immediate destruction disabled.
    const bool wasDisabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->ReportCollisions();
    SetDisableImmediateDestruction(wasDisabled);
}

void Physics2DManager::WriteBack(Rigidbody2D& rigidbody)
{
    b2Body* body = rigidbody.GetBody();
    if (!std::isfinite(body->GetPosition().x) || !std::isfinite(body->GetPosition().y) ||
        !std::isfinite(body->GetAngle()))
        rigidbody.CorrectBodyState();
    Transform* transform = TransformOf(rigidbody);
    if (transform == nullptr)
        return;
    const b2Vec2 origin = body->GetPosition();
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    position.x = origin.x;
    position.y = origin.y;
    rotation = ReplaceTwistAboutZ(rotation, body->GetAngle());

    RigidbodyMovementState2D& state = rigidbody.GetMovementState();
    const int instanceID = rigidbody.GetInstanceID();
    state.writingTransform = true;
    transform->SetPositionAndRotationSafe(position, rotation);
    if (!IsObjectAvailable(instanceID)) // a transform-change receiver destroyed the body
        return;
    state.currentPosition = state.writtenPosition = position;
    state.currentRotation = state.writtenRotation = rotation;
    state.writingTransform = false;
}

void Physics2DManager::BreakJoints(float dt)
{
    InPlaceIterator<Joint2D> it(m_Joints);
    while (ListNode<Joint2D>* node = it.Next())
    {
        Joint2D& joint = **node;
        bool breaks = false;
        if (joint.GetBreakForce() != std::numeric_limits<float>::infinity())
            breaks = std::sqrt(SqrMagnitude(joint.GetReactionForce(dt))) > joint.GetBreakForce();
        if (!breaks && joint.GetBreakTorque() != std::numeric_limits<float>::infinity())
            breaks = std::fabs(joint.GetReactionTorque(dt)) > joint.GetBreakTorque();
        if (!breaks)
            continue;
        const int instanceID = joint.GetInstanceID();
        if (Korvo::GameObject* go = joint.GetGameObjectPtr())
        {
            MessageData data = MessageData::FromObject(&joint, Joint2D::kClassID);
            const bool wasDisabled = GetDisableImmediateDestruction();
            SetDisableImmediateDestruction(true);
            go->SendMessageAny(kJointBreak2D, data);
            SetDisableImmediateDestruction(wasDisabled);
        }
        Joint2D* alive = dynamic_cast<Joint2D*>(InstanceIDToObject(instanceID));
        if (alive != nullptr && alive->GetGameObjectPtr() != nullptr)
            DestroyObjectHighLevel(alive);
    }
}

void Physics2DManager::DynamicUpdate()
{
    if (m_InterpolatedList.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    constexpr int kRigidbody2DClassID = 50;
    MessageHandler& handler = Korvo::GameObject::GetMessageHandler();
    SetTransformMessageEnabled(false);
    handler.SetMessageEnabled(kRigidbody2DClassID, kTransformChanged.messageID, false);

    const float elapsed = float(time->GetCurTime()) - float(time->GetFixedTime());
    const float t = Physics2DInterpolationFactor(elapsed, time->GetFixedDeltaTime());
    InPlaceIterator<RigidbodyMovementState2D> it(m_InterpolatedList);
    while (ListNode<RigidbodyMovementState2D>* node = it.Next())
    {
        RigidbodyMovementState2D& state = **node;
        Rigidbody2D& rigidbody = *state.rigidbody;
        const int mode = rigidbody.GetInterpolation();
        if (!rigidbody.GetSimulated() || mode == kNoInterpolation2D || !state.interpolationValid ||
            !rigidbody.GetBody()->IsAwake())
            continue;
        Transform* transform = TransformOf(rigidbody);
        if (transform == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (mode == kInterpolate2D)
        {
            position = Lerp(state.previousPosition, state.currentPosition, t);
            rotation = Slerp(state.previousRotation, state.currentRotation, t);
        }
        else
        {
            const Vector2f v = rigidbody.GetVelocity();
            position = state.currentPosition;
            position.x += elapsed * v.x;
            position.y += elapsed * v.y;
            const float omega = state.angularMovePending ? state.savedAngularVelocity
                                                         : rigidbody.GetBody()->GetAngularVelocity();
            rotation = std::fabs(omega) <= 0.000001f ? state.currentRotation
                                                     : Extrapolation2DRotation(omega, elapsed) * state.currentRotation;
        }
        position.z = transform->GetPosition().z;
        const int instanceID = rigidbody.GetInstanceID();
        state.writingTransform = true;
        transform->SetPositionAndRotationSafe(position, rotation);
        if (!IsObjectAvailable(instanceID))
            continue;
        state.writtenPosition = position;
        state.writtenRotation = rotation;
        state.writingTransform = false;
    }

    handler.SetMessageEnabled(kRigidbody2DClassID, kTransformChanged.messageID, true);
    SetTransformMessageEnabled(true);
}

// [SECTION] Pose helpers

Quaternionf RotationAboutZ(float angle) { return Quaternionf(0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f)); }

float TwistAboutZ(const Quaternionf& rotation)
{
    const Quaternionf q = rotation.w < 0 ? Quaternionf(-rotation.x, -rotation.y, -rotation.z, -rotation.w) : rotation;
    return 2.0f * std::atan2(q.z, q.w);
}

Quaternionf ReplaceTwistAboutZ(const Quaternionf& rotation, float angle)
{
    Quaternionf q = rotation;
    if (q.w < 0)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return RotationAboutZ(angle) * Inverse(RotationAboutZ(TwistAboutZ(q))) * q;
}

float Physics2DInterpolationFactor(float elapsed, float fixedDeltaTime)
{
    const float t = elapsed / fixedDeltaTime;
    return t >= 0 ? std::min(t, 1.0f) : 0.0f; // NaN (no step length) gives 0
}

Quaternionf Extrapolation2DRotation(float omega, float elapsed)
{
    if (std::fabs(omega) <= 0.00001f)
        return Quaternionf::identity();
    return Normalize(RotationAboutZ(omega * elapsed));
}
