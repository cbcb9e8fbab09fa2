// Ray queries on real Bullet: closest and all hits with the layer, trigger and inside rules, more
// hits than the touch buffer, the body's game object of a hit, and the batched segment test, also
// from several threads at once.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQuery.h"

#include <gtest/gtest.h>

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
    PhysicsQueryTest() { InitializeModule_Physics(); }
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
