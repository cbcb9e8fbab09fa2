// Ray queries on real Bullet: closest and all hits with the layer, trigger and inside rules, more
// hits than the touch buffer, the body's game object of a hit, and the batched segment test, also
// from several threads at once.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

void InitializeModule_Physics();
void CleanupModule_Physics();

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

class PhysicsQueryTest : public ::testing::Test, public ColliderWorld
{
protected:
    // Linked by name as in PhysicsModuleTests: the mesh collider's file may not be in the program.
    PhysicsQueryTest()
    {
        LinkPhysicsModule();
        InitializeModule_Physics();
    }
    ~PhysicsQueryTest() override { CleanupModule_Physics(); }

    BoxCollider* Box(const Vector3f& position, int layer = 0, bool trigger = false)
    {
        Korvo::GameObject* go = MakeObject(position);
        go->SetLayer(layer);
        BoxCollider* box = AddBox(*go);
        box->SetIsTrigger(trigger);
        return box;
    }
    IRaycast& Raycasts() { return *GetRaycastInterface(); }
    std::vector<RaycastHit> All(const Ray& ray, float distance, int mask, int qti = 0)
    {
        std::vector<RaycastHit> hits;
        Raycasts().RaycastAll(ray, distance, mask, qti, hits);
        return hits;
    }
};

TEST_F(PhysicsQueryTest, ClosestAndAllHitsFollowLayersTriggersAndTheInsideRule)
{
    BoxCollider* near = Box(Vector3f(0, 0, 5));
    BoxCollider* far = Box(Vector3f(0, 0, 10), 31);
    BoxCollider* zone = Box(Vector3f(0, 0, 7.5f), 0, true);
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));

    RaycastHit hit;
    ASSERT_TRUE(Raycasts().Raycast(ray, kInf, -1, 1, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
    EXPECT_EQ(hit.faceID, -1);

    struct Case
    {
        int mask, qti;
        bool globalTriggers;
        std::vector<Collider*> expected; // in any order
    } cases[] = {
        {-1, 1, true, {near, far}},
        {-1, 2, false, {near, far, zone}},
        {-1, 0, true, {near, far, zone}},
        {-1, 0, false, {near, far}},
        {int(0x80000000u), 1, false, {far}},
        {0, 2, false, {}},
    };
    for (const Case& c : cases)
    {
        physics->SetQueriesHitTriggers(c.globalTriggers);
        std::vector<Collider*> found;
        for (const RaycastHit& h : All(ray, kInf, c.mask, c.qti))
            found.push_back(h.collider);
        std::sort(found.begin(), found.end());
        std::vector<Collider*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.mask << " " << c.qti << " " << c.globalTriggers;
    }
    physics->SetQueriesHitTriggers(true);

    // A ray that starts inside a box does not report it; beyond the distance nothing is found.
    const Ray inside(Vector3f(0, 0, 5), Vector3f(0, 0, 1));
    ASSERT_TRUE(Raycasts().Raycast(inside, kInf, -1, 1, hit));
    EXPECT_EQ(hit.collider, far);
    for (const RaycastHit& h : All(inside, kInf, -1, 1))
        EXPECT_NE(h.collider, near);
    // An unlimited distance reaches the kit as the largest float; finite ones as they are.
    EXPECT_EQ(KitQueryDistance(kInf), 3.4028235e38f);
    EXPECT_EQ(KitQueryDistance(12.5f), 12.5f);
    EXPECT_EQ(KitQueryDistance(-kInf), -kInf);

    RaycastHit untouched;
    untouched.distance = 77;
    EXPECT_FALSE(Raycasts().Raycast(ray, 4, -1, 1, untouched));
    EXPECT_EQ(untouched.distance, 77);
}

TEST_F(PhysicsQueryTest, RaycastAllReturnsEveryHitPastTheTouchBuffer)
{
    for (int i = 0; i < 200; ++i)
        Box(Vector3f(0, 0, 2.0f * float(i) + 2));
    EXPECT_EQ(All(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), kInf, -1).size(), 200u);
    EXPECT_EQ(All(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 10.6f, -1).size(), 5u);
}

TEST_F(PhysicsQueryTest, HitsOnABodysChildGiveTheBodysGameObject)
{
    Korvo::GameObject* ship = MakeObject(Vector3f(0, 0, 5));
    Rigidbody* body = AddBody(*ship);
    body->SetUseGravity(false);
    Korvo::GameObject* hull = MakeObject(Vector3f(0, 0, 5), &TransformOf(*ship));
    AddBox(*hull);
    BoxCollider* rock = Box(Vector3f(3, 0, 5));
    RaycastHit hit;
    ASSERT_TRUE(Raycasts().Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), kInf, -1, 0, hit));
    EXPECT_EQ(Raycasts().GetGameObjectForRaycastHit(hit), ship);
    ASSERT_TRUE(Raycasts().Raycast(Ray(Vector3f(3, 0, 0), Vector3f(0, 0, 1)), kInf, -1, 0, hit));
    EXPECT_EQ(Raycasts().GetGameObjectForRaycastHit(hit), &rock->GetGameObject());
    EXPECT_EQ(Raycasts().GetGameObjectForRaycastHit(RaycastHit()), nullptr);
    // Bodies that detect no collisions are not found.
    body->SetDetectCollisions(false);
    ASSERT_TRUE(Raycasts().Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 20, -1, 0, hit) == false);
}

TEST_F(PhysicsQueryTest, BatchIntersectTestsEachShortSegment)
{
    BoxCollider* a = Box(Vector3f(0, 0, 0));
    Box(Vector3f(5, 0, 0), 0, true); // triggers never answer a batch
    Korvo::GameObject* moving = MakeObject(Vector3f(10, 0, 0));
    Rigidbody* body = AddBody(*moving);
    body->SetUseGravity(false);
    BoxCollider* b = AddBox(*moving);
    const BatchedRaycast casts[] = {
        {0, Vector3f(0, 2, 0), Vector3f(0, -2, 0)},     // through a from above
        {1, Vector3f(5, 2, 0), Vector3f(5, -2, 0)},     // only the trigger
        {2, Vector3f(0, 0.1f, 0), Vector3f(0, 0.1f, 0)}, // no length
        {3, Vector3f(0, 0, 0), Vector3f(0, 3, 0)},      // starts inside a
        {4, Vector3f(10, 2, 0), Vector3f(10, -2, 0)},   // the body's box
    };
    BatchedRaycastResult results[5];
    struct Case
    {
        bool includeDynamic, acceptInside;
        std::vector<int> indices;
    } cases[] = {{true, false, {0, 4}}, {false, false, {0}}, {true, true, {0, 3, 4}}};
    for (const Case& c : cases)
    {
        const int n = Raycasts().BatchIntersect(casts, 5, results, ~0u, c.includeDynamic, 16, 2, c.acceptInside);
        std::vector<int> indices;
        for (int i = 0; i < n; ++i)
            indices.push_back(results[i].index);
        EXPECT_EQ(indices, c.indices) << c.includeDynamic << c.acceptInside;
    }
    Raycasts().BatchIntersect(casts, 5, results, ~0u, true, 16, 2, false);
    EXPECT_NEAR(results[0].point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(results[0].normal.y, 1, 1e-4f);
    EXPECT_EQ(results[0].colliderInstanceID, a->GetInstanceID());
    EXPECT_EQ(results[0].rigidbodyInstanceID, a->GetInstanceID());
    EXPECT_EQ(results[1].colliderInstanceID, b->GetInstanceID());
    EXPECT_EQ(results[1].rigidbodyInstanceID, body->GetInstanceID());
    EXPECT_EQ(Raycasts().BatchIntersect(casts, 5, results, ~0u, true, 0, 2, false), 0);
    EXPECT_EQ(Raycasts().BatchIntersect(casts, 5, results, 0u, true, 16, 2, false), 0);
}

// Particle jobs cast batches on worker threads between steps; they only read.
TEST_F(PhysicsQueryTest, BatchesFromSeveralThreadsAtOnce)
{
    for (int i = 0; i < 50; ++i)
        Box(Vector3f(float(i % 10) * 2, 0, float(i / 10) * 2));
    std::vector<BatchedRaycast> casts;
    for (int i = 0; i < 100; ++i)
        casts.push_back({i, Vector3f(float(i % 20), 3, float(i % 10)), Vector3f(float(i % 20), -3, float(i % 10))});
    std::vector<int> counts(4, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<BatchedRaycastResult> results(casts.size());
            int n = 0;
            for (int repeat = 0; repeat < 20; ++repeat)
                n = Raycasts().BatchIntersect(casts.data(), int(casts.size()), results.data(), ~0u, true, 64, 1, false);
            counts[std::size_t(t)] = n;
        });
    for (std::thread& t : threads)
        t.join();
    for (int n : counts)
        EXPECT_EQ(n, counts[0]);
    EXPECT_GT(counts[0], 0);
}
} // namespace

TEST_F(PhysicsQueryTest, HeightFieldsAreHitAndKeptFirstAmongTooManyCandidates)
{
    using namespace physx;
    // A 5 x 5 field, flat but for a peak of 4 (scaled to 2) at row 2, column 2.
    std::vector<PxHeightFieldSample> samples(25);
    samples[2 * 5 + 2].height = 4;
    PxHeightFieldDesc desc;
    desc.nbRows = desc.nbColumns = 5;
    desc.samples = samples.data();
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    PxHeightField* field = sdk->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    const PxHeightFieldGeometry terrain(field, 0.5f, 1, 1);

    // The geometry alone: the peak, a flat cell from above and from below, and the peak's slope.
    struct Case
    {
        PxVec3 from, direction;
        float distance, normalY;
    } cases[] = {
        {{2, 10, 2}, {0, -1, 0}, 8, -2}, // the peak's corner: any upward face
        {{0.5f, 10, 0.25f}, {0, -1, 0}, 10, 1},
        {{0.5f, -1, 0.25f}, {0, 1, 0}, 1, -1},
        {{-5, 1, 2}, {1, 0, 0}, 6.5f, -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        PxRaycastHit hit;
        ASSERT_EQ(PxGeometryQuery::raycast(c.from, c.direction, terrain, PxTransform(), 100, 0, 1, &hit), 1u);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        if (c.normalY > -2)
            EXPECT_NEAR(hit.normal.y, c.normalY, 1e-5f);
        EXPECT_LT(hit.normal.dot(c.direction), 0) << "the normal faces the ray";
    }
    PxRaycastHit miss;
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(9, 10, 9), PxVec3(0, -1, 0), terrain, PxTransform(), 100, 0, 1, &miss), 0u)
        << "outside the grid";
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(2, 10, 2), PxVec3(0, -1, 0), terrain, PxTransform(), 7, 0, 1, &miss), 0u)
        << "short of the peak";

    // In the scene, with a collider standing in for the terrain's (that collider's own box is far away).
    BoxCollider* standIn = Box(Vector3f(500, 500, 500));
    PxMaterial* material = sdk->createMaterial(0.5f, 0.5f, 0);
    PxRigidStatic* actor = sdk->createRigidStatic(PxTransform(PxVec3(-2, 0, -2)));
    PxShape* shape = actor->createShape(terrain, *material);
    ASSERT_NE(shape, nullptr);
    shape->userData = standIn;
    PhysicsManager::GetDynamicsScene()->addActor(*actor);
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 12; ++i)
        boxes.push_back(Box(Vector3f(float(i % 4) - 1.5f, 5, float(i / 4) - 1.5f)));

    MinMaxAABB around(Vector3f(-2, -1, -2), Vector3f(2, 6, 2));
    PxOverlapHit found[5];
    const int n = PhysXRaycast::GetShapes(around, 5, found, ~0u, true, 1);
    ASSERT_EQ(n, 5);
    EXPECT_TRUE(std::any_of(found, found + n, [&](const PxOverlapHit& h) { return h.shape == shape; }))
        << "the height field takes the place of an ordinary candidate";

    // A segment down through the peak (below the boxes) meets the terrain.
    BatchedRaycast cast;
    cast.from = Vector3f(0, 2.5f, 0);
    cast.to = Vector3f(0, -1, 0);
    BatchedRaycastResult result;
    ASSERT_EQ(Raycasts().BatchIntersect(&cast, 1, &result, ~0u, true, 4, 1, false), 1);
    EXPECT_EQ(result.colliderInstanceID, standIn->GetInstanceID());
    EXPECT_NEAR(result.point.y, 2, 1e-4f);

    PhysicsManager::GetDynamicsScene()->removeActor(*actor);
    actor->release();
    material->release();
    field->release();

    // The module's height-field slots make and release kit height fields; a bad description makes none.
    ASSERT_NE(GetIPhysics(), nullptr);
    void* made = GetIPhysics()->CreateNxHeightField(&desc);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<PxHeightField*>(made)->getMaxHeight(), 4);
    GetIPhysics()->ReleaseHeightField(made);
    GetIPhysics()->ReleaseHeightField(nullptr);
    EXPECT_EQ(GetIPhysics()->CreateNxHeightField(nullptr), nullptr);
    desc.nbRows = 0;
    EXPECT_EQ(GetIPhysics()->CreateNxHeightField(&desc), nullptr);
}
