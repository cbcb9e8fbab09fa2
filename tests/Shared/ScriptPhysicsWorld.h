#pragma once
// 3D physics in the script object API world: the physics classes for the world's object model, and
// a real physics manager (with the physics module's ray queries) while a ScriptPhysicsWorld lives.

#include "Runtime/ScriptApi/Physics.h"

class PhysicsManager;

// Registers the physics manager, the collider base, the rigid body and the box, sphere and capsule
// colliders; call it where the world registers its extra classes.
void RegisterScriptPhysicsClasses();

class ScriptPhysicsWorld
{
public:
    ScriptPhysicsWorld();
    ~ScriptPhysicsWorld();
    ScriptPhysicsWorld(const ScriptPhysicsWorld&) = delete;
    ScriptPhysicsWorld& operator=(const ScriptPhysicsWorld&) = delete;

    // A box collider of the size on the game object, at its position.
    static ScriptRuntime::Ref<ReravUveruv::BoxCollider> AddBox(const ScriptRuntime::Ref<ReravUveruv::GameObject>& go,
                                                               ReravUveruv::Vector3 size = ReravUveruv::Vector3(1, 1, 1));

    PhysicsManager* physics = nullptr;
};
