#pragma once
// A test-only box collider (class 65) over the collider base, and a small world of game objects
// with transforms and colliders on a fresh physics manager.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

#include <vector>

class TestBoxCollider : public Collider
{
    KORVO_DECLARE_OBJECT(TestBoxCollider, Collider, 65)
    KORVO_DECLARE_SERIALIZE
public:
    TestBoxCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Size, "m_Size");
    }

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override { ReCreate(); }
    void TransformChanged(int mask) override;

    Vector3f m_Size = Vector3f(1, 1, 1);
};

void RegisterClass_TestBoxCollider();

// The object model with the physics manager, transforms, the collider base, the rigid body and the
// test box.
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
    TestBoxCollider* AddBox(Korvo::GameObject& go, bool awake = true);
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
