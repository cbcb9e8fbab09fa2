// The 2D queries: ray casts, circle casts, point overlaps, a 3D ray through the 2D world and the
// particles' batch, with their bad-input bounds.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kAllLayers = -1;

class Physics2DQueriesTest : public ::testing::Test, public Physics2DWorld
{
protected:
    void SetUp() override { settings->SetGravity(Vector2f(0, 0)); }
    TestBoxCollider2D* Box(const char* name, const Vector3f& position, const Vector2f& size = Vector2f(1, 1),
                           bool trigger = false)
    {
        return AddBox(*MakeObject(name, position), size, trigger);
    }
    static std::string NameOf(const RaycastHit2D& hit)
    {
        return hit.collider != nullptr ? hit.collider->GetGameObject().GetName() : "none";
    }
    // The names of the ray's hits, nearest first.
    std::vector<std::string> Ray(Vector2f origin, Vector2f direction, float distance, bool fromInside = false,
                                 int mask = kAllLayers)
    {
        RaycastHit2D hits[8];
        const int count = manager->Raycast(origin, direction, distance, mask, -kInf, kInf, fromInside, hits, 8);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(NameOf(hits[i]));
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(Physics2DQueriesTest, RayCasts)
{
    Box("inside", Vector3f(0, 0, 0));
    Box("near", Vector3f(3, 0, 0));
    Box("overlapping", Vector3f(3.5f, 0, 0));
    TestBoxCollider2D* pieces = ProduceObject<TestBoxCollider2D>();
    pieces->pieces = 3;
    pieces->size = Vector2f(3, 1);
    Korvo::GameObject* far = MakeObject("pieces", Vector3f(8, 0, 0));
    far->AddComponentInternal(pieces);
    pieces->AwakeFromLoad(kDefaultAwakeFromLoad);
    Box("trigger", Vector3f(12, 0, 0), Vector2f(1, 1), true);
    Box("layered", Vector3f(14, 0, 0))->GetGameObject().SetLayer(4);

    struct Case
    {
        const char* what;
        Physics2DFlags flags;
        Vector2f origin, direction;
        float distance;
        bool fromInside;
        int mask;
        Names want;
    };
    Physics2DFlags noStart;
    noStart.m_QueriesStartInColliders = false;
    Physics2DFlags noTriggers;
    noTriggers.m_QueriesHitTriggers = false;
    const Case cases[] = {
        {"from inside, nearest first, multi-fixture once", Physics2DFlags(), Vector2f(0, 0), Vector2f(1, 0), 20, false,
         kAllLayers, {"inside", "near", "overlapping", "pieces", "trigger", "layered"}},
        {"from inside asked", noStart, Vector2f(0, 0), Vector2f(1, 0), 20, true, kAllLayers,
         {"inside", "near", "overlapping", "pieces", "trigger", "layered"}},
        {"start inside off", noStart, Vector2f(0, 0), Vector2f(1, 0), 20, false, kAllLayers,
         {"near", "overlapping", "pieces", "trigger", "layered"}},
        {"triggers hidden", noTriggers, Vector2f(-5, 0), Vector2f(2, 0), 30, false, kAllLayers,
         {"inside", "near", "overlapping", "pieces", "layered"}},
        {"layer mask", Physics2DFlags(), Vector2f(-5, 0), Vector2f(1, 0), 30, false, 1 << 4, {"layered"}},
        {"mask 0", Physics2DFlags(), Vector2f(-5, 0), Vector2f(1, 0), 30, false, 0, {}},
        {"short", Physics2DFlags(), Vector2f(-5, 0), Vector2f(1, 0), 2, false, kAllLayers, {}},
        {"backwards", Physics2DFlags(), Vector2f(9, 0), Vector2f(-1, 0), kInf, false, kAllLayers,
         {"pieces", "overlapping", "near", "inside"}},
        {"no length: only what holds the origin", Physics2DFlags(), Vector2f(2.9f, 0), Vector2f(0, 0), 5, false,
         kAllLayers, {"near"}},
        {"NaN origin", Physics2DFlags(), Vector2f(kNaN, 0), Vector2f(1, 0), 5, true, kAllLayers, {}},
        {"infinite direction", Physics2DFlags(), Vector2f(-5, 0), Vector2f(kInf, 0), 5, true, kAllLayers, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Apply(c.flags);
        EXPECT_EQ(Ray(c.origin, c.direction, c.distance, c.fromInside, c.mask), c.want);
    }
}

TEST_F(Physics2DQueriesTest, RayHitRecords)
{
    Box("inside", Vector3f(0, 0, 0));
    Box("ahead", Vector3f(5, 0, 0));
    RaycastHit2D hits[3];
    ASSERT_EQ(manager->Raycast(Vector2f(0, 0), Vector2f(2, 0), 10, kAllLayers, -kInf, kInf, true, hits, 3), 2);
    EXPECT_EQ(hits[0].fraction, 0);
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0)); // back along the ray
    EXPECT_EQ(hits[0].point, Vector2f(0, 0));
    EXPECT_NEAR(hits[1].point.x, 4.5f, 1e-5f);
    EXPECT_NEAR(hits[1].fraction, 0.45f, 1e-5f);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-5f);
    EXPECT_EQ(hits[1].normal, Vector2f(-1, 0));

    // Infinite: the fraction is the distance along the ray.
    ASSERT_EQ(manager->Raycast(Vector2f(0, 0), Vector2f(1, 0), kInf, kAllLayers, -kInf, kInf, false, hits, 3), 2);
    EXPECT_NEAR(hits[1].fraction, 4.5f, 1e-2f);
    // A result array smaller than the hits is filled to its size; none asked, none written.
    hits[1] = RaycastHit2D();
    EXPECT_EQ(manager->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, kAllLayers, -kInf, kInf, true, hits, 1), 1);
    EXPECT_EQ(hits[1].collider, nullptr);
    EXPECT_EQ(manager->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, kAllLayers, -kInf, kInf, true, hits, 0), 0);
    // Below the squared-length threshold of 1.4210855e-14 the ray is cast no further than its start.
    EXPECT_EQ(manager->Raycast(Vector2f(0, 0), Vector2f(1, 0), 1e-7f, kAllLayers, -kInf, kInf, true, hits, 3), 1);
    EXPECT_EQ(hits[0].normal, Vector2f(0, 0));
    EXPECT_EQ(manager->Raycast(Vector2f(4.4f, 0), Vector2f(1, 0), 2e-7f, kAllLayers, -kInf, kInf, true, hits, 3), 0);
}

TEST_F(Physics2DQueriesTest, CircleCasts)
{
    Box("wall", Vector3f(5, 0, 0));
    Box("start", Vector3f(0, 0, 0));
    RaycastHit2D hits[4];
    Physics2DFlags noStart;
    noStart.m_QueriesStartInColliders = false;
    Apply(noStart);
    ASSERT_EQ(manager->CircleCast(Vector2f(0, 0), 0.5f, Vector2f(1, 0), 10, kAllLayers, -kInf, kInf, hits, 4), 1);
    EXPECT_EQ(NameOf(hits[0]), "wall");
    EXPECT_NEAR(hits[0].centroid.x, 4.0f, 0.01f); // the circle's centre when it meets the wall
    EXPECT_NEAR(hits[0].point.x, 4.5f, 0.01f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-4f); // from the wall towards the circle
    EXPECT_NEAR(hits[0].fraction, 0.4f, 0.001f);
    EXPECT_NEAR(hits[0].distance, 4.0f, 0.01f);

    Apply(Physics2DFlags()); // starting inside allowed: the box around the start comes first
    ASSERT_EQ(manager->CircleCast(Vector2f(0, 0), 0.5f, Vector2f(1, 0), kInf, kAllLayers, -kInf, kInf, hits, 4), 2);
    EXPECT_EQ(NameOf(hits[0]), "start");
    EXPECT_EQ(hits[0].fraction, 0);
    EXPECT_NEAR(hits[1].fraction, 4.0f, 0.02f); // infinite distance: fraction along the ray

    struct Bad
    {
        const char* what;
        Vector2f origin, direction;
        float radius;
        int maxHits;
    } bad[] = {
        {"radius at the minimum", Vector2f(0, 0), Vector2f(1, 0), 0.0001f, 4},
        {"negative radius", Vector2f(0, 0), Vector2f(1, 0), -1, 4},
        {"NaN radius", Vector2f(0, 0), Vector2f(1, 0), kNaN, 4},
        {"no hits asked", Vector2f(0, 0), Vector2f(1, 0), 0.5f, 0},
        {"NaN origin", Vector2f(kNaN, 0), Vector2f(1, 0), 0.5f, 4},
        {"infinite direction", Vector2f(0, 0), Vector2f(0, -kInf), 0.5f, 4},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(manager->CircleCast(b.origin, b.radius, b.direction, 10, kAllLayers, -kInf, kInf, hits, b.maxHits), 0)
            << b.what;
}

TEST_F(Physics2DQueriesTest, PointOnTheBoundaryOfTwo)
{
    Box("deep", Vector3f(0, 0, 4));
    Box("shallow", Vector3f(1, 0, -2));
    dynamic_array<Collider2D*> found;
    ASSERT_EQ(manager->OverlapPointAll(Vector2f(0.5f, 0), kAllLayers, -kInf, kInf, &found), 2);
    EXPECT_EQ(found[0]->GetGameObject().GetName(), std::string("shallow"));
    EXPECT_EQ(found[1]->GetGameObject().GetName(), std::string("deep"));
    EXPECT_EQ(manager->OverlapPointAll(Vector2f(0.5f, 0), kAllLayers, 0, 10, &found), 1);
    EXPECT_EQ(manager->OverlapPointAll(Vector2f(0.5f, 0), kAllLayers, 10, 0, &found), 1); // the range swapped
    EXPECT_EQ(manager->OverlapPointAll(Vector2f(kNaN, 0), kAllLayers, -kInf, kInf, &found), 0);
    EXPECT_TRUE(found.empty());
}

TEST_F(Physics2DQueriesTest, ThreeDRayFollowsDepth)
{
    Box("z3", Vector3f(0, 0, 3));
    Box("z1", Vector3f(0, 0, 1));
    Box("z2", Vector3f(0, 0, 2));
    Box("aside", Vector3f(5, 0, 2));
    struct Case
    {
        const char* what;
        Vector3f origin, direction;
        float distance;
        Names want;
    } cases[] = {
        {"along +z", Vector3f(0.1f, 0, -10), Vector3f(0, 0, 1), kInf, {"z1", "z2", "z3"}},
        {"along -z", Vector3f(0.1f, 0, 10), Vector3f(0, 0, -1), kInf, {"z3", "z2", "z1"}},
        {"slanted, +z", Vector3f(-0.3f, 0, 0), Vector3f(0.1f, 0, 1), 100, {"z1", "z2", "z3"}},
        {"short", Vector3f(0.1f, 0, 0), Vector3f(0, 0, 1), 1.5f, {"z1"}},
        {"in a plane of constant z", Vector3f(-5, 0, 2), Vector3f(1, 0, 0), kInf, {}},
        {"NaN direction", Vector3f(0, 0, -10), Vector3f(0, kNaN, 1), kInf, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<RaycastHit2D> hits;
        hits.push_back(RaycastHit2D()); // emptied first
        manager->GetRayIntersectionAll(c.origin, c.direction, c.distance, kAllLayers, &hits);
        Names names;
        for (const RaycastHit2D& hit : hits)
            names.push_back(NameOf(hit));
        EXPECT_EQ(names, c.want);
    }
    dynamic_array<RaycastHit2D> hits;
    manager->GetRayIntersectionAll(Vector3f(0.1f, 0.2f, -10), Vector3f(0, 0, 1), 20, kAllLayers, &hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].point, Vector2f(0.1f, 0.2f));
    EXPECT_NEAR(hits[0].distance, 11.0f / 20, 1e-5f);

    // The module's interface: the first hit and the object that owns it.
    IPhysics2D* physics = manager;
    RaycastHit2D hit;
    ASSERT_TRUE(physics->Raycast(::Ray(Vector3f(0.1f, 0, 10), Vector3f(0, 0, -1)), kInf, kAllLayers, hit));
    EXPECT_EQ(NameOf(hit), "z3");
    EXPECT_EQ(physics->GetGameObjectForRaycastHit(hit), &hit.collider->GetGameObject());
    EXPECT_EQ(physics->GetGameObjectForRaycastHit(RaycastHit2D()), nullptr);
    EXPECT_FALSE(physics->Raycast(::Ray(Vector3f(0.1f, 0, 10), Vector3f(1, 0, 0)), kInf, kAllLayers, hit));
    RaycastHit2D none[1];
    EXPECT_EQ(manager->GetRayIntersection(Vector3f(0.1f, 0, -10), Vector3f(0, 0, 1), kInf, kAllLayers, none, 0), 0);
}

TEST_F(Physics2DQueriesTest, HitOfAChildColliderNamesTheBody)
{
    Korvo::GameObject* parent = MakeObject("body", Vector3f(0, 0, 0));
    AddBody(*parent);
    AddBox(*MakeObject("child", Vector3f(0, 0, 0), &TransformOf(*parent)));
    RaycastHit2D hit;
    ASSERT_TRUE(manager->Raycast(::Ray(Vector3f(0.1f, 0, -5), Vector3f(0, 0, 1)), kInf, kAllLayers, hit));
    EXPECT_EQ(manager->GetGameObjectForRaycastHit(hit), parent);
}

TEST_F(Physics2DQueriesTest, ParticleBatch)
{
    Box("wall", Vector3f(5, 0, 0));
    Korvo::GameObject* moving = MakeObject("moving", Vector3f(5, 10, 0));
    Rigidbody2D* body = AddBody(*moving, b2_kinematicBody);
    TestBoxCollider2D* movingBox = AddBox(*moving);
    dynamic_array<BatchedRaycast> rays;
    for (int i = 0; i < 4; ++i)
    {
        BatchedRaycast ray;
        ray.index = 100 + i;
        ray.from = Vector3f(0, i == 1 ? 5.0f : (i == 3 ? 10.0f : 0.0f), 1);
        ray.to = Vector3f(10, ray.from.y, 7);
        ray.radius = 0.25f;
        rays.push_back(ray);
    }
    dynamic_array<BatchedRaycastResult> results(rays.size(), BatchedRaycastResult());
    IPhysics2D* physics = manager;
    ASSERT_EQ(physics->BatchIntersect(rays, results, 0xFFFFFFFFu, 10), 3); // ray 1 misses
    EXPECT_EQ(results[0].index, 100);
    EXPECT_EQ(results[1].index, 102);
    EXPECT_EQ(results[2].index, 103);
    // The circle's centre at the hit, pushed out along the normal by the polygon radius; z from `to`.
    RaycastHit2D cast;
    ASSERT_EQ(manager->CircleCast(Vector2f(0, 0), 0.25f, Vector2f(1, 0), 10, kAllLayers, -kInf, kInf, &cast, 1), 1);
    EXPECT_FLOAT_EQ(results[0].point.x, cast.centroid.x + cast.normal.x * b2_polygonRadius);
    EXPECT_FLOAT_EQ(results[0].point.y, cast.centroid.y + cast.normal.y * b2_polygonRadius);
    EXPECT_NEAR(results[0].point.x, 4.25f, 0.02f);
    EXPECT_EQ(results[0].point.z, 7);
    EXPECT_NEAR(results[0].normal.x, -1, 1e-4f);
    EXPECT_EQ(results[0].normal.z, 0);
    EXPECT_EQ(results[0].colliderInstanceID, results[0].rigidbodyInstanceID);
    EXPECT_EQ(results[2].colliderInstanceID, movingBox->GetInstanceID());
    EXPECT_EQ(results[2].rigidbodyInstanceID, body->GetInstanceID());

    // After the result at index `limit`: limit + 1 results.
    EXPECT_EQ(physics->BatchIntersect(rays, results, 0xFFFFFFFFu, 0), 1);
    EXPECT_EQ(physics->BatchIntersect(rays, results, 0xFFFFFFFFu, 1), 2);
    // Never past the results, whatever the limit says.
    dynamic_array<BatchedRaycastResult> small(2, BatchedRaycastResult());
    EXPECT_EQ(physics->BatchIntersect(rays, small, 0xFFFFFFFFu, 10), 2);
    dynamic_array<BatchedRaycastResult> empty;
    EXPECT_EQ(physics->BatchIntersect(rays, empty, 0xFFFFFFFFu, 10), 0);
    EXPECT_EQ(physics->BatchIntersect(rays, results, 0, 10), 0);
}
} // namespace
