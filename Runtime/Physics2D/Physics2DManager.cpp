#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>

Physics2DState* g_Physics2DState = nullptr;

void Physics2DState::CreateWorld(const Vector2f& gravity)
{
    world = new b2World(b2Vec2(gravity.x, gravity.y));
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

// [SECTION] The module

void InitializePhysics2DModule()
{
    if (GetIPhysics2D() != nullptr)
        return;
    Physics2DManager* manager = new Physics2DManager();
    SetIPhysics2D(manager);
    if (g_Physics2DState != nullptr)
        g_Physics2DState->manager = manager;
}

void CleanupPhysics2DModule()
{
    IPhysics2D* manager = GetIPhysics2D();
    SetIPhysics2D(nullptr);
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

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysicsWorld2D();
    TimeManager* time = GetTimeManagerPtr();
    if (world == nullptr || time == nullptr)
        return;
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const float dt = time->GetFixedDeltaTime();
    world->Step(dt, settings != nullptr ? settings->GetVelocityIterations() : 8,
                settings != nullptr ? settings->GetPositionIterations() : 3);
    SetTransformMessageEnabled(false);
    m_InterpolatedListDirty = false;
    SetTransformMessageEnabled(true);
    // Collision reports are delivered with immediate destruction disabled.
    const bool wasDisabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    SetDisableImmediateDestruction(wasDisabled);
}

void Physics2DManager::DynamicUpdate()
{
    // Nothing is interpolated until bodies join the manager.
}

// [SECTION] Pose helpers

namespace
{
Quaternionf AboutZ(float angle) { return Quaternionf(0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f)); }
} // namespace

Quaternionf ReplaceTwistAboutZ(const Quaternionf& rotation, float angle)
{
    Quaternionf q = rotation;
    if (q.w < 0)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    const float twist = 2.0f * std::atan2(q.z, q.w);
    return AboutZ(angle) * Inverse(AboutZ(twist)) * q;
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
    return Normalize(AboutZ(omega * elapsed));
}
