#pragma once
// Class IDs of the test classes stay below the object model's limit (327).
// A 2D world of game objects with transforms, test-only colliders (boxes), bodies, joints and
// effectors on fresh 2D settings and a published manager, with a recorder of the 2D messages.

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "tests/Runtime/Input/TimeTestSupport.h"
#include "tests/Shared/Physics2DTestColliders.h"

#include <functional>
#include <string>
#include <vector>

// A circle of `radius` at the object's place.
class TestCircleCollider2D : public Collider2D
{
    KORVO_DECLARE_OBJECT(TestCircleCollider2D, Collider2D, 325)
public:
    TestCircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Collider2D(label, mode) {}
    void Create(Rigidbody2D* ignore) override;
    float radius = 0.5f;
};

// A joint that answers the reaction it is given, or the Box2D joint's when `useBox2D`.
class TestJoint2D : public Joint2D
{
    KORVO_DECLARE_OBJECT(TestJoint2D, Joint2D, 322)
public:
    TestJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Joint2D(label, mode) {}
    void Create() override;
    Vector2f GetReactionForce(float timeStep) const override
    {
        return useBox2D ? Joint2D::GetReactionForce(timeStep) : force;
    }
    float GetReactionTorque(float timeStep) const override
    {
        return useBox2D ? Joint2D::GetReactionTorque(timeStep) : torque;
    }
    Vector2f force = Vector2f(0, 0);
    float torque = 0;
    bool useBox2D = false;
    // A revolute joint from the ground body to this object's body, made in Create.
    b2Body* connected = nullptr;
    int createCount = 0;
};

class TestEffector2D : public Effector2D
{
    KORVO_DECLARE_OBJECT(TestEffector2D, Effector2D, 323)
public:
    TestEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Effector2D(label, mode) {}
    void OnFixedUpdate(float dt) override { fixedUpdates.push_back(dt); }
    bool TracksContacts() const override { return tracks; }
    bool RejectsMaskedContacts() const override { return rejects; }
    bool tracks = true;
    bool rejects = false;
    std::vector<float> fixedUpdates;
};

// Records the 2D messages of its game object: "<object> <message> <other>", where other is the
// argument collider's object (triggers) or the collision's collider's object as seen by this side.
class MessageRecorder2D : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(MessageRecorder2D, Korvo::Component, 324)
public:
    MessageRecorder2D(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    static void InitializeClass();
    struct Entry
    {
        std::string text;
        Collision2D collision; // as delivered, with its flipped flag
    };
    static std::vector<Entry>& Log();
    static std::vector<std::string> Texts();
    std::function<void(MessageRecorder2D&, const Entry&)> onMessage;
};

// Once per program; returns false for the time fixture (the object model is ready).
bool InitializeObjectModelWithPhysics2DWorld();
// A program's own classes, registered with those (set before the first world starts).
void (*&Physics2DWorldExtraClasses())();

// The settings' query and callback flags and the layer matrix, read in as stored data would be.
struct Physics2DFlags
{
    bool m_QueriesHitTriggers = true;
    bool m_QueriesStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;
    std::vector<std::uint32_t> m_LayerCollisionMatrix = std::vector<std::uint32_t>(32, 0xFFFFFFFFu);
    static const char* GetTypeString() { return "Physics2DSettings"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(2);
        t.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        t.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
        t.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
        t.Align();
        t.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
};

class Physics2DWorld
{
public:
    Physics2DWorld();
    ~Physics2DWorld();
    Korvo::GameObject* MakeObject(const char* name, const Vector3f& position, Transform* parent = nullptr);
    TestBoxCollider2D* AddBox(Korvo::GameObject& go, const Vector2f& size = Vector2f(1, 1), bool trigger = false);
    TestCircleCollider2D* AddCircle(Korvo::GameObject& go, float radius = 0.5f);
    Rigidbody2D* AddBody(Korvo::GameObject& go, b2BodyType type = b2_dynamicBody);
    MessageRecorder2D* AddRecorder(Korvo::GameObject& go);
    // Added as scripts add components: awake, with the object's components told.
    template <class T>
    T* AddBehaviour(Korvo::GameObject& go)
    {
        return static_cast<T*>(AddComponent(go, T::GetClassIDStatic()));
    }
    void Step(int count = 1);
    void Apply(Physics2DFlags flags);
    static Transform& TransformOf(Korvo::GameObject& go)
    {
        return *static_cast<Transform*>(go.QueryComponentTransform());
    }

    VirtualTimeFixture time;
    Physics2DSettings* settings = nullptr;
    Physics2DManager* manager = nullptr;
    std::vector<int> objects;
};
