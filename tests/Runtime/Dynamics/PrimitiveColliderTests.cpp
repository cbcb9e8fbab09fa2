// The box, sphere and capsule colliders on real Bullet: the world size rules and their minimums,
// the capsule's turn onto the kit's X axis and its bounds, resizing in place, centres, the fit to
// the renderer bounds, and the stored forms (the old box extents, a capsule direction out of range).

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/Dynamics/PhysicMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace physx;

namespace
{
class PrimitiveColliderTest : public ::testing::Test, public ColliderWorld
{
protected:
    template <class T>
    T* Add(const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1), bool awake = true)
    {
        Korvo::GameObject* go = MakeObject(position);
        TransformOf(*go).SetLocalScale(scale);
        T* collider = ProduceObject<T>();
        go->AddComponentInternal(collider);
        go->SetSupportedMessagesDirty();
        if (awake)
            collider->AwakeFromLoad(kDefaultAwakeFromLoad);
        return collider;
    }
};

void ExpectVector(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-6f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "axis " << i;
}

void ExpectVector(const Vector3f& expected, const PxVec3& actual, float tolerance = 1e-6f)
{
    ExpectVector(expected, Vector3f(actual.x, actual.y, actual.z), tolerance);
}

TEST(PrimitiveColliderSizes, WorldSizeRules)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const float minBox = 1.1920929e-7f;
    struct BoxCase
    {
        Vector3f size, scale, half;
    } boxes[] = {
        {Vector3f(1, 1, 1), Vector3f(2, 1, -3), Vector3f(1, 0.5f, 1.5f)},
        {Vector3f(0, -4, 2), Vector3f(1, 1, 0), Vector3f(minBox, 2, minBox)},
        {Vector3f(nan, 1, 1), Vector3f(1, nan, 1), Vector3f(minBox, minBox, 0.5f)},
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1e-9f), Vector3f(0.5f, 0.5f, minBox)},
    };
    for (const BoxCase& c : boxes)
        ExpectVector(c.half, BoxCollider::HalfExtents(c.size, c.scale));
    EXPECT_EQ(BoxCollider::HalfExtents(Vector3f(inf, 1, 1), Vector3f(1, 1, 1)).x, inf); // refused by the kit

    struct SphereCase
    {
        float radius;
        Vector3f scale;
        float expected;
    } spheres[] = {
        {0.5f, Vector3f(1, 3, 2), 1.5f}, {0.5f, Vector3f(-4, 1, 1), 2}, {-1, Vector3f(1, 1, 1), 1},
        {0, Vector3f(1, 1, 1), 1e-5f},   {nan, Vector3f(1, 1, 1), 1e-5f}, {inf, Vector3f(1, 1, 1), 1e-5f},
        {1, Vector3f(0, 0, 0), 1e-5f},
    };
    for (const SphereCase& c : spheres)
        EXPECT_FLOAT_EQ(SphereCollider::ScaledRadius(c.radius, c.scale), c.expected) << c.radius;

    struct CapsuleCase
    {
        float radius, height;
        int direction;
        Vector3f scale;
        float expectedRadius, expectedCylinder;
    } capsules[] = {
        {0.5f, 1, 1, Vector3f(2, 1, 1), 1, 1e-5f},      // shorter than its caps: a sphere
        {0.5f, 4, 1, Vector3f(1, 1, 1), 0.5f, 3},
        {0.5f, 4, 0, Vector3f(2, 1, 3), 1.5f, 5},       // X: height by x, radius by max(y, z)
        {0.5f, 4, 2, Vector3f(1, 2, -1), 1, 2},         // Z: height by |z|, radius by max(x, y)
        {0, 0, 1, Vector3f(1, 1, 1), 1e-5f, 1e-5f},
        {nan, nan, 1, Vector3f(1, 1, 1), 1e-5f, 1e-5f},
        {0.5f, 4, 7, Vector3f(2, 1, 3), 1.5f, 5},       // out of range reads as X
    };
    for (const CapsuleCase& c : capsules)
    {
        const Vector2f e = CapsuleCollider::Extents(c.radius, c.height, c.direction, c.scale);
        EXPECT_FLOAT_EQ(e.x, c.expectedRadius) << c.direction << " " << c.height;
        EXPECT_FLOAT_EQ(e.y, c.expectedCylinder) << c.direction << " " << c.height;
    }
}

TEST(PrimitiveColliderSizes, CapsuleAxisTurnsTheKitXAxis)
{
    const float k = 0.70710677f;
    struct Case
    {
        int direction;
        Quaternionf q;
        Vector3f axis;
    } cases[] = {{0, Quaternionf::identity(), Vector3f(1, 0, 0)},
                 {1, Quaternionf(0, 0, k, k), Vector3f(0, 1, 0)},
                 {2, Quaternionf(0, k, 0, k), Vector3f(0, 0, -1)},
                 {5, Quaternionf::identity(), Vector3f(1, 0, 0)}};
    for (const Case& c : cases)
    {
        const Quaternionf q = CapsuleCollider::AxisRotation(c.direction);
        EXPECT_EQ(q.x, c.q.x);
        EXPECT_EQ(q.y, c.q.y);
        EXPECT_EQ(q.z, c.q.z);
        EXPECT_EQ(q.w, c.q.w);
        ExpectVector(c.axis, RotateVectorByQuat(q, Vector3f(1, 0, 0)), 1e-6f);
    }
}

TEST_F(PrimitiveColliderTest, ShapesTakeTheScaledGeometryAndResizeInPlace)
{
    BoxCollider* box = Add<BoxCollider>(Vector3f(0, 0, 0), Vector3f(2, 1, -3));
    ASSERT_NE(box->GetShape(), nullptr);
    ExpectVector(Vector3f(1, 0.5f, 1.5f), box->GetShape()->getGeometry().halfExtents);

    PxShape* shape = box->GetShape();
    ColliderWorld::TransformOf(box->GetGameObject()).SetLocalScale(Vector3f(4, 4, 4));
    EXPECT_EQ(box->GetShape(), shape);
    ExpectVector(Vector3f(2, 2, 2), box->GetShape()->getGeometry().halfExtents);
    box->SetSize(Vector3f(1, 0, 2));
    EXPECT_EQ(box->GetShape(), shape);
    ExpectVector(Vector3f(2, 1.1920929e-7f, 4), box->GetShape()->getGeometry().halfExtents);

    SphereCollider* sphere = Add<SphereCollider>(Vector3f(5, 0, 0), Vector3f(1, 3, 2));
    ASSERT_NE(sphere->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(sphere->GetShape()->getGeometry().radius, 1.5f);
    shape = sphere->GetShape();
    sphere->SetRadius(std::nanf(""));
    EXPECT_EQ(sphere->GetShape(), shape);
    EXPECT_FLOAT_EQ(sphere->GetShape()->getGeometry().radius, 1e-5f);

    CapsuleCollider* capsule = Add<CapsuleCollider>(Vector3f(-5, 0, 0), Vector3f(2, 1, 1));
    ASSERT_NE(capsule->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().radius, 1);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().halfHeight, 5e-6f);
    shape = capsule->GetShape();
    capsule->SetHeight(6);
    EXPECT_EQ(capsule->GetShape(), shape);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().halfHeight, 2);
    capsule->SetRadius(0.25f);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().radius, 0.5f);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().halfHeight, 2.5f);
    // A zero scale never reaches the kit as a zero extent.
    ColliderWorld::TransformOf(capsule->GetGameObject()).SetLocalScale(Vector3f(0, 0, 0));
    EXPECT_EQ(capsule->GetShape(), shape);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().radius, 1e-5f);
    Step(2);
}

TEST_F(PrimitiveColliderTest, CentresPoseTheShapeOrWaitForIt)
{
    Korvo::GameObject* inactive = MakeObject(Vector3f(1, 0, 0), nullptr, false);
    TransformOf(*inactive).SetLocalScale(Vector3f(2, 2, 2));
    BoxCollider* pending = AddBox(*inactive);
    pending->SetCenter(Vector3f(0, 1, 0));
    EXPECT_EQ(pending->GetShape(), nullptr);
    EXPECT_EQ(pending->GetCenter(), Vector3f(0, 1, 0));
    inactive->Activate();
    ASSERT_NE(pending->GetShape(), nullptr);
    ExpectVector(Vector3f(1, 2, 0), pending->GetBounds().m_Center, 1e-5f);

    // On a body the centre moves the local pose, scaled by the transform.
    Rigidbody* body = MakeBodyBox(Vector3f(0, 10, 0));
    body->SetUseGravity(false);
    SphereCollider* sphere = ProduceObject<SphereCollider>();
    body->GetGameObject().AddComponentInternal(sphere);
    sphere->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(sphere->GetRigidbody(), body);
    sphere->SetCenter(Vector3f(0, 0, 3));
    EXPECT_NEAR(sphere->GetShape()->getLocalPose().p.z, 3, 1e-5f);
    ExpectVector(Vector3f(0, 10, 3), sphere->GetBounds().m_Center, 1e-5f);
    ExpectVector(Vector3f(0.5f, 0.5f, 0.5f), sphere->GetBounds().m_Extent);
}

TEST_F(PrimitiveColliderTest, CapsuleDirectionTurnsTheShapeAndItsBounds)
{
    CapsuleCollider* capsule = Add<CapsuleCollider>(Vector3f(0, 0, 0), Vector3f(1, 1, 1), false);
    capsule->SetHeight(4);
    capsule->SetDirection(2);
    capsule->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(capsule->GetShape(), nullptr);
    const PxQuat q = capsule->GetShape()->getActor()->getGlobalPose().q;
    EXPECT_NEAR(q.y, 0.70710677f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710677f, 1e-6f);
    ExpectVector(Vector3f(0.5f, 0.5f, 2), capsule->GetBounds().m_Extent, 1e-5f);
    // The kit agrees: its bounds of the turned X capsule grow along world Z.
    const PxBounds3 kit = PxGeometryQuery::getWorldBounds(capsule->GetShape()->getGeometry(),
                                                          capsule->GetShape()->getActor()->getGlobalPose(), 1.0f);
    EXPECT_NEAR(kit.getExtents().z, 2, 0.05f);
    EXPECT_NEAR(kit.getExtents().x, 0.5f, 0.05f);

    capsule->SetDirection(1);
    ExpectVector(Vector3f(0.5f, 2, 0.5f), capsule->GetBounds().m_Extent, 1e-5f);
}

TEST_F(PrimitiveColliderTest, SmartResetFitsTheRendererBounds)
{
    BoxCollider* box = Add<BoxCollider>(Vector3f(0, 0, 0));
    box->SmartReset();
    EXPECT_EQ(box->GetSize(), Vector3f(1, 1, 1));

    Korvo::GameObject* go = MakeObject(Vector3f(3, 0, 0));
    FixedBoundsRenderer* renderer = ProduceObject<FixedBoundsRenderer>();
    renderer->localBox = AABB(Vector3f(0, 1, 0), Vector3f(1, 2, 3));
    go->AddComponentInternal(renderer);
    BoxCollider* fitted = ProduceObject<BoxCollider>();
    go->AddComponentInternal(fitted);
    fitted->SmartReset();
    ExpectVector(Vector3f(2, 4, 6), fitted->GetSize(), 1e-5f);
    ExpectVector(Vector3f(0, 1, 0), fitted->GetCenter(), 1e-5f);
    SphereCollider* sphere = ProduceObject<SphereCollider>();
    go->AddComponentInternal(sphere);
    sphere->SmartReset();
    EXPECT_NEAR(sphere->GetRadius(), 3, 1e-5f);
    CapsuleCollider* capsule = ProduceObject<CapsuleCollider>();
    go->AddComponentInternal(capsule);
    capsule->SetDirection(0);
    capsule->SmartReset();
    EXPECT_NEAR(capsule->GetRadius(), 3, 1e-5f);
    EXPECT_NEAR(capsule->GetHeight(), 4, 1e-5f);
    EXPECT_EQ(capsule->GetDirection(), 1);
}

struct OldBox
{
    Vector3f m_Extents = Vector3f(0.5f, 1, 2);
    Vector3f m_Center = Vector3f(0, 3, 0);
    static const char* GetTypeString() { return "BoxCollider"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(1);
        t.Transfer(m_Extents, "m_Extents");
        t.Transfer(m_Center, "m_Center");
    }
};

struct StoredCapsule
{
    float m_Radius = 1;
    float m_Height = 3;
    int m_Direction = 5;
    Vector3f m_Center = Vector3f(0, 0, 0);
    static const char* GetTypeString() { return "CapsuleCollider"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(m_Radius, "m_Radius");
        t.Transfer(m_Height, "m_Height");
        t.Transfer(m_Direction, "m_Direction");
        t.Transfer(m_Center, "m_Center");
    }
};

TEST_F(PrimitiveColliderTest, StoredFormsReadSafely)
{
    BoxCollider* box = Add<BoxCollider>(Vector3f(0, 0, 0), Vector3f(1, 1, 1), false);
    OldBox old;
    ASSERT_TRUE(ReadStoredInto(old, *box));
    EXPECT_EQ(box->GetSize(), Vector3f(1, 2, 4));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, 3, 0));

    CapsuleCollider* capsule = Add<CapsuleCollider>(Vector3f(0, 0, 0), Vector3f(1, 1, 1), false);
    StoredCapsule stored;
    ASSERT_TRUE(ReadStoredInto(stored, *capsule));
    EXPECT_EQ(capsule->GetDirection(), 0);
    EXPECT_EQ(capsule->GetHeight(), 3);
    capsule->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(capsule->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().halfHeight, 0.5f);
}
} // namespace

namespace
{
TEST_F(PrimitiveColliderTest, PhysicMaterialValuesReachTheKitMaterial)
{
    PxMaterial* target = PhysicsManager::GetDynamicsSDK()->createMaterial(0, 0, 0);
    PhysicMaterial material;
    material.dynamicFriction = 0.25f;
    material.staticFriction = 0.75f;
    material.frictionCombine = PxCombineMode::eMIN;
    material.bounceCombine = PxCombineMode::eMAX;
    struct Case
    {
        float bounciness, restitution;
    } cases[] = {{1.5f, 1}, {-0.2f, 0}, {0.4f, 0.4f}};
    for (const Case& c : cases)
    {
        material.bounciness = c.bounciness;
        material.InitPxMaterial(target);
        EXPECT_FLOAT_EQ(target->getRestitution(), c.restitution) << c.bounciness;
    }
    EXPECT_FLOAT_EQ(target->getDynamicFriction(), 0.25f);
    EXPECT_FLOAT_EQ(target->getStaticFriction(), 0.75f);
    EXPECT_EQ(target->getFrictionCombineMode(), PxCombineMode::eMIN);
    EXPECT_EQ(target->getRestitutionCombineMode(), PxCombineMode::eMAX);
    material.InitPxMaterial(); // no own kit material: nothing
    target->release();
}
} // namespace
