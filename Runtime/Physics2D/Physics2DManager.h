#pragma once
// The one Box2D world of the engine with its static ground body, and the module object that steps
// it. The state lives from the 2D settings' class initialisation to their clean-up. Main thread only.

#include "Platform/Box2D/Box2DCompat.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <vector>

struct Physics2DState
{
    IPhysics2D* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;

    void CreateWorld(const Vector2f& gravity);
    void DestroyWorld();
    // Creates the world again with the settings' gravity when it holds nothing but the ground body.
    void RecreateWorld();
};

extern Physics2DState* g_Physics2DState;

// Creates the state and a world with gravity (0, -9.81); the clean-up destroys both.
void InitializePhysicsManager2D();
void CleanupPhysicsManager2D();
void RecreatePhysicsWorld2D();

b2World* GetPhysicsWorld2D();
b2Body* GetPhysicsGroundBody2D();
IPhysics2D* GetPhysicsManager2D();

// The module object: the 2D fixed step and the frame update, reached through IPhysics2D.
class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager();

    void FixedUpdate() override;
    void DynamicUpdate() override;

    // Switches the transform-change handler of every collider class and stores the flag.
    void SetTransformMessageEnabled(bool enabled);
    bool GetTransformMessageEnabled() const { return m_TransformMessagesEnabled; }
    const std::vector<int>& GetColliderClasses() const { return m_ColliderClasses; }

private:
    std::vector<int> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    bool m_InterpolatedListDirty = true;
};

// The module's start-up (a manager published with SetIPhysics2D) and shut-down, handed over to
// the module registration when the library loads.
void InitializePhysics2DModule();
void CleanupPhysics2DModule();
void LinkPhysics2DModule();

// The pose helpers of the write-back and the frame update.
// q with its rotation about z replaced by `angle` radians; the tilt about x and y is kept.
Quaternionf ReplaceTwistAboutZ(const Quaternionf& q, float angle);
// How far the frame lies between the last fixed step and the next: 0 before it, 1 a step or more after.
float Physics2DInterpolationFactor(float elapsed, float fixedDeltaTime);
// The turn about +z by omega (radians per second) over elapsed seconds; identity for a tiny omega.
Quaternionf Extrapolation2DRotation(float omega, float elapsed);
