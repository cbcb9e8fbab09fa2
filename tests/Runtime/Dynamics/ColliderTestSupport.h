#pragma once
// A small world of game objects with transforms and colliders on a fresh physics manager.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

#include <functional>
#include <string>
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

// A component that records the physics messages its game object gets: "<object> <message>", with
// the argument (the collider's object, the collision record or the float) kept beside it. `mask`
// is its supported-message mask; `onMessage` runs inside each delivery.
class ReportRecorder : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(ReportRecorder, Korvo::Component, 322)
public:
    ReportRecorder(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    static void InitializeClass();
    int CalculateSupportedMessages() override { return mask; }

    struct Entry
    {
        std::string text;
        int type = 0;
        Object* argument = nullptr;
        CollisionForReceiver collision; // for collision messages
        float value = 0;                // for OnJointBreak
    };
    static std::vector<Entry>& Log();
    static std::vector<std::string> Texts();
    int mask = 0;
    std::function<void(ReportRecorder&, const Entry&)> onMessage;
};

// A joint whose kit constraint carries a linear force of length 5.
class TestJoint : public Korvo::JointComponent
{
    KORVO_DECLARE_OBJECT(TestJoint, Korvo::JointComponent, 323)
public:
    TestJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::JointComponent(label, mode) {}
    void GetBreakForces(Vector3f& linear, Vector3f& angular) const override
    {
        linear = Vector3f(3, 4, 0);
        angular = Vector3f(9, 9, 9);
    }
};

// The object model with the physics manager, transforms, the colliders and the rigid body.
void InitializeObjectModelWithColliders();
// A program's own classes, registered with those (set before the first world starts).
void (*&ColliderWorldExtraClasses())();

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
