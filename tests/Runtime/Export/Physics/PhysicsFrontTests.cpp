// The script 3D physics classes over real colliders: the internal calls by their full names, the
// query rules and defaults, the collider and body fronts, the records' accessors, the script
// Collision of a contact for each receiver, and the marshalling refusals.

#include "tests/Shared/ScriptObjectApiTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/Physics/PhysicsInternalCalls.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/ScriptApi/Physics.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingMarshal.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
namespace S = ReravUveruv;
using S::Vector2;
using S::Vector3;
using ObjectApiTests::ObjectApiTest;
using ScriptRuntime::Ref;

const bool s_PhysicsClasses = [] {
    auto earlier = ScriptComponentTests::ScriptComponentExtraClasses();
    static void (*s_Earlier)() = earlier;
    ScriptComponentTests::ScriptComponentExtraClasses() = [] {
        s_Earlier();
        RegisterScriptPhysicsClasses();
    };
    return true;
}();

// Records "<object>.<message> <other object>" for the physics messages it gets, with the collision.
class CollisionProbe : public ObjectApiTests::VZ
{
    KORVO_SCRIPT_CLASS(CollisionProbe, ObjectApiTests::VZ)
public:
    static inline std::vector<std::string> s_Log;
    static inline std::vector<Ref<S::Collision>> s_Collisions;
    void OnCollisionEnter(Ref<S::Collision> collision)
    {
        s_Collisions.push_back(collision);
        s_Log.push_back(Name() + ".OnCollisionEnter " +
                        (collision.Get() != nullptr ? collision->get_gameObject()->get_name().ToUTF8() : "null"));
    }
    void OnTriggerEnter(Ref<S::Collider> other)
    {
        s_Log.push_back(Name() + ".OnTriggerEnter " + (other.Get() != nullptr ? other->get_gameObject()->get_name().ToUTF8() : "null"));
    }

private:
    std::string Name() { return get_gameObject()->get_name().ToUTF8(); }
};

void RegisterPhysicsFrontGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CollisionProbe>("PhysicsFrontTests", "CollisionProbe").Messages();
}

template <class T>
T& Native(const Ref<S::Object>& wrapper)
{
    return *static_cast<T*>(static_cast<::Object*>(wrapper->GetCachedPtr()));
}

class PhysicsFrontTest : public ObjectApiTest
{
protected:
    void SetUp() override
    {
        if (!ScriptRuntime::FindImage("PhysicsFrontGame.dll"))
            ScriptRuntime::RegisterImage("PhysicsFrontGame.dll", &RegisterPhysicsFrontGameClasses);
        ObjectApiTest::SetUp();
    }
    void TearDown() override
    {
        CollisionProbe::s_Log.clear();
        CollisionProbe::s_Collisions.clear();
        ObjectApiTest::TearDown();
    }
    // A box of the size at the position, on the layer.
    Ref<S::BoxCollider> Box(const char* name, Vector3 position, int32_t layer = 0, Vector3 size = Vector3(1, 1, 1))
    {
        Ref<S::GameObject> go = Make(name);
        go->set_layer(layer);
        go->get_transform()->set_position(position);
        return ScriptPhysicsWorld::AddBox(go, size);
    }
    ScriptPhysicsWorld world;
};
} // namespace

TEST_F(PhysicsFrontTest, EveryInternalCallResolvesByItsFullName)
{
    int count = 0;
#define KORVO_CHECK_PHYSICS_ROW(Id, className, methodName, parameters, thunk)                               \
    ++count;                                                                                               \
    EXPECT_EQ(scripting_resolve_internal_call(className "::" methodName parameters), (const void*)&thunk) \
        << className "::" methodName parameters;
    KORVO_ICALLS_PHYSICS(KORVO_CHECK_PHYSICS_ROW)
#undef KORVO_CHECK_PHYSICS_ROW
    EXPECT_EQ(count, 21);
    EXPECT_STREQ(KORVO_ICALL_SIGNATURE(ReravUveruv_Physics_INTERNAL_CALL_Internal_Raycast),
                 "ReravUveruv.Physics::INTERNAL_CALL_Internal_Raycast(ReravUveruv.Vector3&,ReravUveruv.Vector3&,"
                 "ReravUveruv.RaycastHit&,System.Single,System.Int32,ReravUveruv.QueryTriggerInteraction)");
    EXPECT_NE(scripting_resolve_internal_call("ReravUveruv.Physics::INTERNAL_CALL_Internal_Raycast(ReravUveruv.Vector3&,"
                                              "ReravUveruv.Vector3&,ReravUveruv.RaycastHit&,System.Single,System.Int32,"
                                              "ReravUveruv.QueryTriggerInteraction)"),
              nullptr);
}

TEST_F(PhysicsFrontTest, QueriesKeepTheDirectionRuleAndTheDefaults)
{
    Ref<S::BoxCollider> near = Box("Near", Vector3(0, 0, 5));
    Ref<S::BoxCollider> ignored = Box("Ignored", Vector3(0, 0, 3), 2); // "Ignore Raycast"
    Ref<S::BoxCollider> far = Box("Far", Vector3(0, 0, 1e6f));

    // A zero or too short direction: false, the collider cleared, and an empty array.
    for (const Vector3& direction : {Vector3(0, 0, 0), Vector3(0, 0, 1e-5f), Vector3(0, 0, 0.9e-5f)})
    {
        S::RaycastHit hit;
        hit.m_Collider = near;
        EXPECT_FALSE(S::Physics::Raycast(Vector3(0, 0, 0), direction, hit));
        EXPECT_EQ(hit.get_collider().Get(), nullptr);
        Ref<ScriptRuntime::Array<S::RaycastHit>> all = S::Physics::RaycastAll(Vector3(0, 0, 0), direction);
        ASSERT_NE(all.Get(), nullptr);
        EXPECT_EQ(all->GetLength(), 0u);
    }

    // The defaults: every layer but 2, no distance limit; the direction need not be a unit.
    S::RaycastHit hit;
    ASSERT_TRUE(S::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 7), hit));
    EXPECT_EQ(hit.get_collider().Get(), near.Get());
    EXPECT_NEAR(hit.get_distance(), 4.5f, 1e-4f);
    EXPECT_NEAR(hit.get_point().z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.get_normal().z, -1, 1e-5f);
    EXPECT_EQ(hit.m_FaceID, -1);
    EXPECT_EQ(S::Physics::RaycastAll(S::Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)))->GetLength(), 2u) << "near and far";
    EXPECT_EQ(S::Physics::RaycastAll(S::Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), S::Physics::kInfinity, -1)->GetLength(), 3u);
    ASSERT_TRUE(S::Physics::Raycast(S::Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), hit, 10, 1 << 2));
    EXPECT_EQ(hit.get_collider().Get(), ignored.Get());
    EXPECT_FALSE(S::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 4.4f)) << "short of the near face";

    // A trigger counts by the query-trigger interaction.
    Native<::Collider>(near).SetIsTrigger(true);
    EXPECT_FALSE(S::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 10, S::kDefaultRaycastLayers,
                                     S::QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(S::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 10, S::kDefaultRaycastLayers,
                                    S::QueryTriggerInteraction::Collide));
    // By default the global setting decides.
    world.physics->SetQueriesHitTriggers(false);
    EXPECT_FALSE(S::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 10));
    world.physics->SetQueriesHitTriggers(true);
    EXPECT_TRUE(S::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 10));
    (void)far;
}

TEST_F(PhysicsFrontTest, DirectionsAreCheckedAndNormalisedBeforeTheQuery)
{
    Ref<S::BoxCollider> ahead = Box("Ahead", Vector3(0, 0, 5));
    Ref<S::BoxCollider> right = Box("Right", Vector3(5, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Vector3 direction;
        bool hits;
    } cases[] = {
        {Vector3(0, 0, 0), false},           {Vector3(0, 0, 1e-5f), false},   {Vector3(1e-6f, 0, 0), false},
        {Vector3(nan, 0, 1), false},         {Vector3(0, 0, 1.2e-5f), true},  {Vector3(0, 0, 10), true},
        {Vector3(0, 0, 0.5f), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y << "," << c.direction.z);
        S::RaycastHit hit;
        hit.m_Collider = right;
        hit.m_Distance = -3;
        EXPECT_EQ(S::Physics::Raycast(Vector3(0, 0, 0), c.direction, hit), c.hits);
        Ref<ScriptRuntime::Array<S::RaycastHit>> all = S::Physics::RaycastAll(Vector3(0, 0, 0), c.direction);
        ASSERT_NE(all.Get(), nullptr);
        if (!c.hits)
        {
            // No query was made: the hit keeps what the caller passed but its collider, and a query
            // along +x would have found the box on the right.
            EXPECT_EQ(hit.get_collider().Get(), nullptr);
            EXPECT_EQ(hit.m_Distance, -3);
            EXPECT_EQ(all->GetLength(), 0u);
            continue;
        }
        EXPECT_EQ(hit.get_collider().Get(), ahead.Get());
        EXPECT_NEAR(hit.get_distance(), 4.5f, 1e-4f) << "along the unit ray";
        ASSERT_EQ(all->GetLength(), 1u);
        EXPECT_NEAR((*all)[0].get_distance(), 4.5f, 1e-4f);
    }
}

TEST_F(PhysicsFrontTest, ScriptHitsAreTheManagersHitsWithWrappersInItsOrder)
{
    std::vector<Ref<S::Collider>> colliders;
    for (int i = 0; i < 4; ++i)
        colliders.push_back(Box("Box", Vector3(float(i), 0, 3 + 2.5f * float(i)), 0, Vector3(1, 2, 1)));
    for (int i = 0; i < 3; ++i)
    {
        Ref<S::GameObject> go = Make("Ball");
        go->get_transform()->set_position(Vector3(0.5f * float(i), 0.3f, 20 + 3 * float(i)));
        Ref<S::SphereCollider> ball = go->AddComponent<S::SphereCollider>();
        ball->set_radius(1.0f);
        colliders.push_back(ball);
    }
    const struct
    {
        Vector3 origin, direction;
    } rays[] = {
        {Vector3(0, 0, -5), Vector3(0, 0, 1)},    {Vector3(0.4f, 0.5f, -5), Vector3(0.02f, 0, 3)},
        {Vector3(-3, 0.2f, 10), Vector3(1, 0, 0)}, {Vector3(0, 10, 21), Vector3(0, -1, 0.1f)},
        {Vector3(0, 0, 0), Vector3(0, 1, 0)},
    };
    for (const auto& r : rays)
    {
        SCOPED_TRACE(testing::Message() << r.origin.x << "," << r.origin.y << "," << r.origin.z);
        const Vector3f d = Normalize(Vector3f(r.direction.x, r.direction.y, r.direction.z));
        const ::Ray ray(Vector3f(r.origin.x, r.origin.y, r.origin.z), d);
        const std::vector<::RaycastHit> expected = world.physics->RaycastAll(ray, S::Physics::kInfinity, -5, 0);
        Ref<ScriptRuntime::Array<S::RaycastHit>> all = S::Physics::RaycastAll(r.origin, r.direction);
        ASSERT_EQ(all->GetLength(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const S::RaycastHit& hit = (*all)[i];
            EXPECT_EQ(hit.get_collider()->GetCachedPtr(), static_cast<::Object*>(expected[i].collider)) << i;
            EXPECT_EQ(hit.get_point(), Vector3(expected[i].point.x, expected[i].point.y, expected[i].point.z));
            EXPECT_EQ(hit.get_normal(), Vector3(expected[i].normal.x, expected[i].normal.y, expected[i].normal.z));
            EXPECT_EQ(hit.get_distance(), expected[i].distance);
            EXPECT_EQ(hit.m_FaceID, expected[i].faceID);
        }
        ::RaycastHit nearest;
        S::RaycastHit hit;
        const bool found = world.physics->Raycast(ray, S::Physics::kInfinity, nearest, -5, 0);
        ASSERT_EQ(S::Physics::Raycast(r.origin, r.direction, hit), found);
        if (!found)
            continue;
        EXPECT_EQ(hit.get_collider()->GetCachedPtr(), static_cast<::Object*>(nearest.collider));
        EXPECT_EQ(hit.get_distance(), nearest.distance);
        EXPECT_EQ(hit.get_point(), Vector3(nearest.point.x, nearest.point.y, nearest.point.z));
    }

    // A destroyed collider gives the zero coordinate and raises nothing.
    Ref<S::Collider> doomed = colliders[0];
    S::Object::DestroyImmediate(Ref<S::Object>(doomed.Get()));
    EXPECT_EQ(S::RaycastHit::CalculateRaycastTexCoord(doomed, Vector2(0.2f, 0.3f), Vector3(), 0, 1), Vector2(0, 0));
}

TEST_F(PhysicsFrontTest, ExplosionForceFallsOffAndPushesByTheRule)
{
    // A unit box with its centre of mass at its centre; each explosion is relative to that centre
    // and changes the velocity by force x falloff x direction.
    const struct
    {
        const char* name;
        Vector3 at;
        float radius, upwards;
        Vector3 change;
    } cases[] = {
        {"radius 0, far", Vector3(0, 0, -100), 0, 0, Vector3(0, 0, 10)},
        {"radius 10, at 5", Vector3(0, 0, -5.5f), 10, 0, Vector3(0, 0, 5)},
        {"radius 10, at 12", Vector3(0, 0, -12.5f), 10, 0, Vector3(0, 0, 0)},
        {"negative radius", Vector3(0, 0, -5.5f), -3, 0, Vector3(0, 0, 10)},
        // Lowered to (0, -1, -3): the closest point is (0, -0.5, -0.5), the line from there (0, 0.5, 2.5).
        {"upwards 2", Vector3(0, 1, -3), 0, 2, Vector3(0, 0.5f, 2.5f) * (10 / std::sqrt(6.5f))},
        {"inside", Vector3(0, 0, 0.2f), 10, 0, Vector3(0, 0, -2)},
        {"inside, lowered", Vector3(0.1f, 0.3f, 0), 10, 0.5f, Vector3(-1, 2, 0)},
        {"at the centre of mass", Vector3(0, 0, 0), 10, 0, Vector3(0, 10, 0)},
    };
    float x = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        x += 10;
        Ref<S::GameObject> go = Make("Crate");
        go->get_transform()->set_position(Vector3(x, 0, 0));
        ScriptPhysicsWorld::AddBox(go);
        Ref<S::Rigidbody> body = go->AddComponent<S::Rigidbody>();
        ::Rigidbody& native = Native<::Rigidbody>(body);
        native.SetUseGravity(false);
        body->AddExplosionForce(10, Vector3(x + c.at.x, c.at.y, c.at.z), c.radius, c.upwards,
                                S::ForceMode::VelocityChange);
        const Vector3f v = native.GetVelocity();
        EXPECT_NEAR(v.x, c.change.x, 1e-4f);
        EXPECT_NEAR(v.y, c.change.y, 1e-4f);
        EXPECT_NEAR(v.z, c.change.z, 1e-4f);
    }

    // A body whose game object is inactive gets nothing.
    Ref<S::GameObject> go = Make("Stored");
    ScriptPhysicsWorld::AddBox(go);
    Ref<S::Rigidbody> body = go->AddComponent<S::Rigidbody>();
    ::Rigidbody& native = Native<::Rigidbody>(body);
    native.SetUseGravity(false);
    go->SetActive(false);
    body->AddExplosionForce(10, Vector3(0, 0, -1), 0, 0, S::ForceMode::VelocityChange);
    go->SetActive(true);
    EXPECT_EQ(native.GetVelocity(), Vector3f(0, 0, 0));
}

TEST_F(PhysicsFrontTest, NonFiniteScriptValuesReachTheBridgesWithoutHarm)
{
    Ref<S::BoxCollider> box = Box("Box", Vector3(0, 0, 5));
    Ref<S::Rigidbody> body = box->get_gameObject()->AddComponent<S::Rigidbody>();
    Native<::Rigidbody>(body).SetUseGravity(false);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 vectors[] = {Vector3(inf, 0, 0), Vector3(nan, nan, nan), Vector3(-inf, inf, 1), Vector3(0, 0, 1)};
    const float scalars[] = {inf, -inf, nan, -1, 0, 3.4e38f};
    for (const Vector3& v : vectors)
    {
        S::RaycastHit hit;
        (void)S::Physics::Raycast(v, Vector3(0, 0, 1), hit);
        (void)S::Physics::Raycast(Vector3(0, 0, 0), v, hit);
        (void)S::Physics::RaycastAll(Vector3(0, 0, 0), v);
        for (float f : scalars)
        {
            (void)S::Physics::Raycast(Vector3(0, 0, 0), v, hit, f, -1);
            (void)S::Physics::RaycastAll(v, Vector3(0, 0, 1), f);
            body->AddExplosionForce(f, v, f, f, S::ForceMode::Impulse);
            body->AddExplosionForce(1, v, f, 0, S::ForceMode(int32_t(7)));
            (void)S::RaycastHit::CalculateRaycastTexCoord(box, Vector2(f, f), v, int32_t(-1), int32_t(99));
        }
    }
    SUCCEED() << "the sanitize build checks the conversions";
}

TEST_F(PhysicsFrontTest, ColliderAndBodyFrontsReachTheNativeComponents)
{
    Ref<S::BoxCollider> box = Box("Box", Vector3(0, 0, 5));
    box->set_extents(Vector3(1, 2, 3));
    EXPECT_EQ(box->get_size(), Vector3(2, 4, 6));
    EXPECT_EQ(Native<::BoxCollider>(box).GetSize(), Vector3f(2, 4, 6));
    EXPECT_EQ(box->get_extents(), Vector3(1, 2, 3));
    box->set_center(Vector3(0, 1, 0));
    EXPECT_EQ(box->get_center(), Vector3(0, 1, 0));

    Ref<S::SphereCollider> sphere = Make("Sphere")->AddComponent<S::SphereCollider>();
    sphere->set_radius(2.5f);
    sphere->set_center(Vector3(1, 0, 0));
    EXPECT_EQ(sphere->get_radius(), 2.5f);
    EXPECT_EQ(sphere->get_center(), Vector3(1, 0, 0));
    Ref<S::CapsuleCollider> capsule = Make("Capsule")->AddComponent<S::CapsuleCollider>();
    EXPECT_EQ(capsule->get_center(), Vector3(0, 0, 0));

    EXPECT_FALSE(box->get_isTrigger());
    EXPECT_EQ(box->get_attachedRigidbody().Get(), nullptr);
    box->set_enabled(false);
    EXPECT_FALSE(Native<::Collider>(box).GetEnabled());
    EXPECT_FALSE(S::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1))) << "a disabled collider has no shape";
    box->set_enabled(true);
    EXPECT_TRUE(S::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1)));

    // A collider on a child of a body: the hit's body and transform are the body's.
    Ref<S::GameObject> parent = Make("Ship");
    parent->get_transform()->set_position(Vector3(10, 0, 5));
    Ref<S::Rigidbody> body = parent->AddComponent<S::Rigidbody>();
    Native<::Rigidbody>(body).SetUseGravity(false);
    Ref<S::GameObject> child = Make("Hull", parent);
    child->get_transform()->set_localPosition(Vector3(0, 0, 0));
    Ref<S::BoxCollider> hull = ScriptPhysicsWorld::AddBox(child);
    EXPECT_EQ(hull->get_attachedRigidbody().Get(), body.Get());
    S::RaycastHit hit;
    ASSERT_TRUE(S::Physics::Raycast(Vector3(10, 0, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.get_collider().Get(), hull.Get());
    EXPECT_EQ(hit.get_rigidbody().Get(), body.Get());
    EXPECT_EQ(hit.get_transform().Get(), parent->get_transform().Get());
    EXPECT_EQ(hit.get_textureCoord(), Vector2(0, 0)) << "not a mesh collider";

    // A destroyed collider: no body, no transform.
    S::Object::DestroyImmediate(Ref<S::Object>(body.Get()));
    S::Object::DestroyImmediate(Ref<S::Object>(hull.Get()));
    EXPECT_EQ(hit.get_rigidbody().Get(), nullptr);
    EXPECT_EQ(hit.get_transform().Get(), nullptr);
    EXPECT_EQ(S::RaycastHit::CalculateRaycastTexCoord(nullptr, Vector2(0.2f, 0.3f), Vector3(), 0, 0), Vector2(0, 0));

    // The body's calls.
    Ref<S::GameObject> moverObject = Make("Mover");
    moverObject->get_transform()->set_position(Vector3(0, 50, 0));
    ScriptPhysicsWorld::AddBox(moverObject);
    Ref<S::Rigidbody> mover = moverObject->AddComponent<S::Rigidbody>();
    ::Rigidbody& native = Native<::Rigidbody>(mover);
    native.SetUseGravity(false);
    mover->set_velocity(Vector3(1, 2, 3));
    EXPECT_EQ(native.GetVelocity(), Vector3f(1, 2, 3));
    mover->Sleep();
    EXPECT_TRUE(native.IsSleeping());
    EXPECT_EQ(native.GetVelocity(), Vector3f(0, 0, 0)) << "sleep stops the body";
    mover->WakeUp();
    EXPECT_FALSE(native.IsSleeping());
    mover->AddTorque(Vector3(0, 5, 0), S::ForceMode::VelocityChange);
    mover->AddExplosionForce(10, Vector3(0, 48, 0), 5, 0, S::ForceMode::VelocityChange);
    world.physics->FixedUpdate();
    EXPECT_GT(native.GetAngularVelocity().y, 0) << "the torque";
    EXPECT_GT(native.GetVelocity().y, 0) << "the explosion pushes up from below";
}

TEST_F(PhysicsFrontTest, TheScriptCollisionIsTheReceiversView)
{
    Ref<S::GameObject> moving = Make("Moving");
    Ref<S::Rigidbody> body = moving->AddComponent<S::Rigidbody>();
    Ref<S::BoxCollider> movingBox = ScriptPhysicsWorld::AddBox(moving);
    Ref<S::BoxCollider> floor = Box("Floor", Vector3(0, -1, 0));
    ::Collision record;
    record.events = 4;
    record.rigidbody0 = &Native<::Rigidbody>(body);
    record.collider0 = &Native<::Collider>(movingBox);
    record.collider1 = &Native<::Collider>(floor);
    record.impulse = Vector3f(0, 3, 0);
    record.relativeVelocity = Vector3f(0, -2, 0);
    record.contacts.push_back({record.collider0, record.collider1, Vector3f(0, -0.5f, 0), Vector3f(0, 1, 0)});
    record.contacts.push_back({record.collider0, record.collider1, Vector3f(0.5f, -0.5f, 0), Vector3f(0, 1, 0)});
    ASSERT_NE(GetIPhysics(), nullptr);

    struct Case
    {
        bool side;
        S::Object* other;       // rigidbody when there is one, else collider
        S::Object* collider;
        S::Object* rigidbody;
        float velocityY;
        float normalY;
        int thisID, otherID;
    } cases[] = {
        {false, floor.Get(), floor.Get(), nullptr, 2, 1, movingBox->GetInstanceID(), floor->GetInstanceID()},
        {true, body.Get(), movingBox.Get(), body.Get(), -2, -1, floor->GetInstanceID(), movingBox->GetInstanceID()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        record.side = c.side;
        Ref<S::Collision> collision(static_cast<S::Collision*>(GetIPhysics()->ConvertContactToZamo(&record)));
        ASSERT_NE(collision.Get(), nullptr);
        EXPECT_EQ(collision->get_other().Get(), c.other);
        EXPECT_EQ(collision->get_collider().Get(), c.collider);
        EXPECT_EQ(collision->get_rigidbody().Get(), c.rigidbody);
        EXPECT_EQ(collision->get_gameObject().Get(), c.other == floor.Get() ? floor->get_gameObject().Get() : moving.Get());
        EXPECT_EQ(collision->get_relativeVelocity(), Vector3(0, c.velocityY, 0));
        EXPECT_EQ(collision->get_impactForceSum(), collision->get_relativeVelocity());
        EXPECT_EQ(collision->get_frictionForceSum(), Vector3(0, 0, 0));
        EXPECT_EQ(collision->get_impulse(), Vector3(0, 3, 0));
        ASSERT_EQ(collision->get_contacts()->GetLength(), 2u);
        const S::ContactPoint& second = (*collision->get_contacts())[1];
        EXPECT_EQ(second.get_point(), Vector3(0.5f, -0.5f, 0));
        EXPECT_EQ(second.get_normal(), Vector3(0, c.normalY, 0));
        EXPECT_EQ(second.m_ThisColliderInstanceID, c.thisID);
        EXPECT_EQ(second.m_OtherColliderInstanceID, c.otherID);
        int enumerated = 0;
        Ref<IEnumerator> points = collision->GetEnumerator();
        while (points->MoveNext())
            enumerated += points->Current() != nullptr;
        EXPECT_EQ(enumerated, 2);
    }
}

TEST_F(PhysicsFrontTest, ScriptsOnBothSidesOfARealContactGetTheirCollision)
{
    Ref<S::BoxCollider> floor = Box("Floor", Vector3(0, 0, 0), 0, Vector3(10, 1, 10));
    floor->get_gameObject()->AddComponent<CollisionProbe>();
    Ref<S::GameObject> faller = Make("Faller");
    faller->get_transform()->set_position(Vector3(0, 1.6f, 0));
    Ref<S::BoxCollider> fallerBox = ScriptPhysicsWorld::AddBox(faller);
    Ref<S::Rigidbody> body = faller->AddComponent<S::Rigidbody>();
    faller->AddComponent<CollisionProbe>();
    Ref<S::GameObject> zone = Make("Zone");
    zone->get_transform()->set_position(Vector3(5, 5, 5));
    Ref<S::BoxCollider> zoneBox = ScriptPhysicsWorld::AddBox(zone);
    Native<::Collider>(zoneBox).SetIsTrigger(true);
    zone->AddComponent<CollisionProbe>();

    for (int i = 0; i < 100 && CollisionProbe::s_Collisions.size() < 2; ++i)
        world.physics->FixedUpdate();
    ASSERT_EQ(CollisionProbe::s_Log.size(), 2u);
    EXPECT_EQ(CollisionProbe::s_Log, (std::vector<std::string>{"Floor.OnCollisionEnter Faller", "Faller.OnCollisionEnter Floor"}))
        << "the static side 0 first";
    // The floor's view: the other side's body; the faller's: the static floor's collider.
    Ref<S::Collision> atFloor = CollisionProbe::s_Collisions[0], atFaller = CollisionProbe::s_Collisions[1];
    EXPECT_EQ(atFloor->get_other().Get(), body.Get());
    EXPECT_EQ(atFloor->get_collider().Get(), fallerBox.Get());
    EXPECT_EQ(atFaller->get_other().Get(), floor.Get());
    EXPECT_EQ(atFaller->get_rigidbody().Get(), nullptr);
    ASSERT_GT(atFaller->get_contacts()->GetLength(), 0u);
    const S::ContactPoint& point = (*atFaller->get_contacts())[0];
    EXPECT_EQ(point.m_ThisColliderInstanceID, fallerBox->GetInstanceID());
    EXPECT_EQ(point.m_OtherColliderInstanceID, floor->GetInstanceID());
    EXPECT_GT(point.get_normal().y, 0.9f) << "from the floor towards the faller";
    EXPECT_LT(atFaller->get_relativeVelocity().y, 0) << "falling onto the floor";

    // The body enters the trigger: both get OnTriggerEnter with the other's collider.
    Native<::Rigidbody>(body).SetPosition(Vector3f(5, 5, 5));
    world.physics->FixedUpdate();
    EXPECT_EQ(std::count(CollisionProbe::s_Log.begin(), CollisionProbe::s_Log.end(), "Zone.OnTriggerEnter Faller"), 1);
    EXPECT_EQ(std::count(CollisionProbe::s_Log.begin(), CollisionProbe::s_Log.end(), "Faller.OnTriggerEnter Zone"), 1);
}

// The debris: bodies falling onto a static floor, a script on each getting OnCollisionEnter.
TEST_F(PhysicsFrontTest, ScriptsOnEachDebrisBoxGetOnCollisionEnterFromTheFloor)
{
    Ref<S::BoxCollider> floor = Box("Floor", Vector3(0, -0.5f, 0), 0, Vector3(40, 1, 40));
    for (int i = 0; i < 5; ++i)
    {
        Ref<S::GameObject> piece = Make("Debris");
        piece->get_transform()->set_position(Vector3(float(i) * 2, 2 + float(i), 3));
        ScriptPhysicsWorld::AddBox(piece, Vector3(0.5f, 0.5f, 0.5f));
        piece->AddComponent<S::Rigidbody>();
        piece->AddComponent<CollisionProbe>();
    }
    for (int i = 0; i < 150; ++i)
        world.physics->FixedUpdate();
    EXPECT_EQ(std::count(CollisionProbe::s_Log.begin(), CollisionProbe::s_Log.end(), "Debris.OnCollisionEnter Floor"), 5);
    for (const Ref<S::Collision>& collision : CollisionProbe::s_Collisions)
        EXPECT_EQ(collision->get_collider().Get(), floor.Get());
}

TEST_F(PhysicsFrontTest, RecordsWithReferencesRefuseMarshallingWithTheirTexts)
{
    struct Case
    {
        ScriptingClass* klass;
        const char* message;
    } cases[] = {
        {ScriptRuntime::ClassOf<S::RaycastHit>(),
         "Cannot marshal field 'm_Collider' of type 'RaycastHit': Reference type field marshaling is not supported."},
        {ScriptRuntime::ClassOf<S::Collision>(),
         "Cannot marshal field 'm_Rigidbody' of type 'Collision': Reference type field marshaling is not supported."},
        {ScriptRuntime::ClassOf<S::ControllerColliderHit>(),
         "Cannot marshal field 'm_Controller' of type 'ControllerColliderHit': Reference type field marshaling is not "
         "supported."},
    };
    alignas(16) unsigned char fields[256] = {};
    alignas(16) unsigned char native[256] = {};
    for (const Case& c : cases)
    {
        try
        {
            ScriptRuntime::MarshalStructureToNative(c.klass, fields, native);
            ADD_FAILURE() << c.message;
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            EXPECT_EQ(std::string(thrown.what()).find(c.message) != std::string::npos, true) << thrown.what();
        }
    }
    // A contact point marshals field by field.
    S::ContactPoint point;
    point.m_Point = Vector3(1, 2, 3);
    point.m_Normal = Vector3(0, 1, 0);
    point.m_ThisColliderInstanceID = 7;
    point.m_OtherColliderInstanceID = -9;
    S::ContactPoint copy;
    ScriptRuntime::MarshalStructureToNative(ScriptRuntime::ClassOf<S::ContactPoint>(), &point, native);
    ScriptRuntime::MarshalStructureFromNative(ScriptRuntime::ClassOf<S::ContactPoint>(), native, &copy);
    EXPECT_EQ(std::memcmp(&point, &copy, sizeof(S::ContactPoint)), 0);
    static_assert(sizeof(S::ContactPoint) == 32, "the script layout of ContactPoint");
    static_assert(offsetof(S::RaycastHit, m_Collider) == 40, "the script layout of RaycastHit");
}
