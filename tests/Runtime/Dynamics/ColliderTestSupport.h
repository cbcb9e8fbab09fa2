#pragma once
// A small world of game objects with transforms and colliders on a fresh physics manager.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

#include <vector>

// A renderer (class 25) whose local box is fixed, for the colliders' fit to the renderer bounds.
class FixedBoundsRenderer : public Korvo::Component, public BaseRenderer
{
    KORVO_DECLARE_OBJECT(FixedBoundsRenderer, Korvo::Component, 25)
public:
    FixedBoundsRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override;
    AABB localBox = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
};

// The object model with the physics manager, transforms, the colliders and the rigid body.
void InitializeObjectModelWithColliders();

// Not a PhysicsManagerFixture: the object model here has message tables, made once per program.
// Bodies fall under gravity unless a test turns it off.
class ColliderWorld
{
public:
    ColliderWorld();
    ~ColliderWorld();
    // An active game object with a transform at `position`, optionally under `parent`.
    Korvo::GameObject* MakeObject(const Vector3f& position, Transform* parent = nullptr, bool active = true);
    BoxCollider* AddBox(Korvo::GameObject& go, bool awake = true);
    Rigidbody* AddBody(Korvo::GameObject& go, bool awake = true);
    // A box of the given size with a body on a new object at `position`.
    Rigidbody* MakeBodyBox(const Vector3f& position, const Vector3f& size = Vector3f(1, 1, 1), Transform* parent = nullptr);
    // Fixed steps of the manager at its fixed time step.
    void Step(int count = 1);
    static Transform& TransformOf(Korvo::GameObject& go)
    {
        return *static_cast<Transform*>(go.QueryComponentTransform());
    }

    PhysicsManager* physics = nullptr;
    std::vector<int> objects; // instance IDs, destroyed while they live
};
