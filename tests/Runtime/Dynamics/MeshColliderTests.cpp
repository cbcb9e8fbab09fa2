// Mesh colliders on real Bullet: shared and baked kit meshes, the concave rules, the mesh's
// notifications, scale changes, pre-cooking on load and a body resting on a concave floor.

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "tests/Runtime/Dynamics/MeshColliderTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physx;
using serializetest::LogRecorder;

namespace
{
const char* kReadable =
    "This MeshCollider requires the mesh to be marked as readable in order to be usable with the given transform.";
const char* kConcaveTrigger = "Triggers on concave MeshColliders are not supported";
const char* kConcaveOnBody = "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Korvo 5.\n"
                             "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the "
                             "Rigidbody component.";

PxVec3 MeshScaleOf(const MeshCollider& c) { return c.GetShape()->getGeometry().meshScale; }
PxTriangleMesh* TrianglesOf(const MeshCollider& c) { return c.GetShape()->getGeometry().triangleMesh; }
} // namespace

TEST(MeshColliderTest, PlainScalesShareOneCookedMesh)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    const Vector3f scales[] = {{1, 1, 1}, {2, 2, 2}, {1, 3, 0.5f}};
    std::vector<MeshCollider*> colliders;
    for (const Vector3f& scale : scales)
    {
        Korvo::GameObject* go = world.MakeObject(Vector3f(0, 0, 0));
        MeshColliderWorld::TransformOf(*go).SetLocalScale(scale);
        colliders.push_back(world.AddMeshCollider(*go, cube, false));
    }
    EXPECT_EQ(world.module.cooks, 1);
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        ASSERT_NE(colliders[i]->GetShape(), nullptr) << i;
        EXPECT_TRUE(colliders[i]->UsesSharedMesh());
        EXPECT_EQ(TrianglesOf(*colliders[i]), cube->GetCollisionMesh().GetTriangleMesh());
        EXPECT_FLOAT_EQ(MeshScaleOf(*colliders[i]).y, scales[i].y);
        EXPECT_FLOAT_EQ(MeshScaleOf(*colliders[i]).z, scales[i].z);
    }
    // The convex form is cooked once more, also shared.
    Korvo::GameObject* go = world.MakeObject(Vector3f(5, 0, 0));
    MeshCollider* hull = world.AddMeshCollider(*go, cube, true);
    ASSERT_NE(hull->GetShape(), nullptr);
    EXPECT_EQ(hull->GetShape()->getGeometryType(), PxGeometryType::eCONVEXMESH);
    EXPECT_EQ(world.module.cooks, 2);
    EXPECT_EQ(static_cast<PxConvexMesh*>(cube->GetCollisionMesh().GetConvexMesh())->getNbVertices(), 8u);
}

TEST(MeshColliderTest, MirroredAndSkewedScalesBakeAPrivateCopy)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    dynamic_array<Vector3f> vertices;
    dynamic_array<std::uint32_t> triangles;
    dynamic_array<int> remap;
    ASSERT_TRUE(ExtractDataFromMesh(*cube, vertices, triangles, remap));

    Korvo::GameObject* mirrored = world.MakeObject(Vector3f(0, 0, 0));
    MeshColliderWorld::TransformOf(*mirrored).SetLocalScale(Vector3f(1, -2, 1));
    MeshCollider* collider = world.AddMeshCollider(*mirrored, cube, false);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_FALSE(collider->UsesSharedMesh());
    EXPECT_TRUE(collider->IsScaleBakingRequired());
    const PxTriangleMesh* baked = TrianglesOf(*collider);
    EXPECT_NE(baked, cube->GetCollisionMesh().GetTriangleMesh());
    EXPECT_FLOAT_EQ(MeshScaleOf(*collider).y, 1.0f);
    // The scale is in the vertices and the winding is flipped; the triangle order is kept.
    ASSERT_EQ(baked->getNbTriangles() * 3, triangles.size());
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        EXPECT_EQ(baked->indices()[t + 1], triangles[t + 2]);
        EXPECT_EQ(baked->indices()[t + 2], triangles[t + 1]);
    }
    EXPECT_FLOAT_EQ(baked->vertices()[0].y, -2 * vertices[0].y);

    // Skew: a non-uniform child under a rotated parent.
    Korvo::GameObject* parent = world.MakeObject(Vector3f(0, 0, 0));
    MeshColliderWorld::TransformOf(*parent).SetLocalScale(Vector3f(3, 1, 1));
    Korvo::GameObject* child = world.MakeObject(Vector3f(0, 0, 0), &MeshColliderWorld::TransformOf(*parent));
    MeshColliderWorld::TransformOf(*child).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7f));
    MeshCollider* skewed = world.AddMeshCollider(*child, cube, true);
    ASSERT_NE(skewed->GetShape(), nullptr);
    EXPECT_FALSE(skewed->UsesSharedMesh());

    // The private copies go with their shapes; the shared one is never released by a collider.
    const int before = world.module.releases;
    DestroyObjectHighLevel(mirrored);
    DestroyObjectHighLevel(parent);
    EXPECT_EQ(world.module.releases, before + 2);
    EXPECT_EQ(cube->GetCollisionMesh().GetTriangleMesh(), nullptr); // a baked-only mesh never cooked shared
}

TEST(MeshColliderTest, NonReadableMeshUnderSkewGetsNoShape)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    cube->SetIsReadable(false);
    Korvo::GameObject* plain = world.MakeObject(Vector3f(0, 0, 0));
    EXPECT_NE(world.AddMeshCollider(*plain, cube, false)->GetShape(), nullptr); // shared: fine

    Korvo::GameObject* mirrored = world.MakeObject(Vector3f(0, 0, 0));
    MeshColliderWorld::TransformOf(*mirrored).SetLocalScale(Vector3f(-1, 1, 1));
    LogRecorder log;
    MeshCollider* collider = world.AddMeshCollider(*mirrored, cube, false);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_GE(log.Count(kReadable), 1u);
}

TEST(MeshColliderTest, ConcaveNeedsAKinematicBodyAndNoTrigger)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    Korvo::GameObject* go = world.MakeObject(Vector3f(0, 10, 0));
    Rigidbody* body = world.AddBody(*go, false);
    cube->SetName("crate");
    MeshCollider* collider = world.AddMeshCollider(*go, cube, false);
    EXPECT_EQ(collider->GetShape(), nullptr);
    {
        LogRecorder log;
        world.Step();
        world.Step();
        EXPECT_EQ(log.Count(kConcaveOnBody), 1u); // once per attempt, at the next step
        EXPECT_EQ(log.Count(", Mesh asset path \"\" Mesh name \"crate\""), 1u);
    }
    // Becoming kinematic makes it again, now with a shape on the body.
    body->SetIsKinematic(true);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetRigidbody(), body);
    EXPECT_EQ(collider->GetShape()->getGeometryType(), PxGeometryType::eTRIANGLEMESH);
    {
        LogRecorder log;
        world.Step();
        EXPECT_EQ(log.Count("Non-convex MeshCollider"), 0u);
    }

    // No concave trigger either way round.
    LogRecorder log;
    collider->SetIsTrigger(true);
    EXPECT_FALSE(collider->GetIsTrigger());
    Korvo::GameObject* other = world.MakeObject(Vector3f(5, 0, 0));
    MeshCollider* trigger = world.AddMeshCollider(*other, cube, true);
    trigger->SetIsTrigger(true);
    trigger->SetConvex(false);
    EXPECT_TRUE(trigger->GetConvex());
    EXPECT_TRUE(trigger->GetIsTrigger());
    EXPECT_EQ(log.Count(kConcaveTrigger), 2u);
}

TEST(MeshColliderTest, MeshNotificationsAndUnsupportedTopology)
{
    MeshColliderWorld world;
    Mesh* cube = MakeCubeMesh();
    Korvo::GameObject* go = world.MakeObject(Vector3f(0, 0, 0));
    MeshCollider* collider = world.AddMeshCollider(*go, cube, false);
    ASSERT_NE(collider->GetShape(), nullptr);

    // A modified mesh is made again by the next assignment of the same mesh.
    const Vector3f moved[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    const std::uint32_t one[3] = {0, 1, 2};
    cube->SetIndices(one, 3, 0, kPrimitiveTriangles);
    cube->SetVertices(moved, 3);
    EXPECT_TRUE(cube->GetCollisionMesh().NeedsRebuild());
    collider->SetSharedMesh(PPtr<Mesh>(cube));
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_FALSE(collider->UsesSharedMesh()); // stale shared data: cooked privately
    EXPECT_EQ(TrianglesOf(*collider)->getNbTriangles(), 1u);

    // A deleted mesh takes the shape with it.
    DestroySingleObject(cube);
    EXPECT_EQ(collider->GetShape(), nullptr);

    Mesh* quads = world.Own(ProduceObject<Mesh>());
    quads->SetVertices(moved, 3);
    const std::uint32_t quad[4] = {0, 1, 2, 1};
    quads->SetIndices(quad, 4, 0, kPrimitiveQuads);
    LogRecorder log;
    collider->SetSharedMesh(PPtr<Mesh>(quads));
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_EQ(log.Count("Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings."), 1u);
}

TEST(MeshColliderTest, ScaleChangesSwitchBetweenSharedAndBaked)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    Korvo::GameObject* go = world.MakeObject(Vector3f(0, 0, 0));
    Transform& transform = MeshColliderWorld::TransformOf(*go);
    MeshCollider* collider = world.AddMeshCollider(*go, cube, false);
    PxTriangleMesh* shared = TrianglesOf(*collider);
    const PxShape* shape = collider->GetShape();

    transform.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(MeshScaleOf(*collider).x, 2.0f);
    EXPECT_EQ(TrianglesOf(*collider), shared);

    transform.SetLocalScale(Vector3f(1, -1, 1));
    EXPECT_FALSE(collider->UsesSharedMesh());
    EXPECT_NE(TrianglesOf(*collider), shared);

    const int released = world.module.releases;
    transform.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(collider->UsesSharedMesh());
    EXPECT_EQ(TrianglesOf(*collider), shared);
    EXPECT_EQ(world.module.releases, released + 1); // the baked copy
    EXPECT_EQ(collider->GetShape(), shape) << "every change resized the one shape in place";

    // A flat axis keeps the old shape.
    LogRecorder log;
    transform.SetLocalScale(Vector3f(1, 0, 1));
    EXPECT_EQ(log.Count("Setting scale failed, ignoring request. Please check all scaling axes are non-zero."), 1u);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(TrianglesOf(*collider), shared);
    EXPECT_EQ(world.module.cooks, 2);
}

TEST(MeshColliderTest, LoadingThreadPreCooksByUsageFlagsAndResetTakesTheFilterMesh)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    cube->SetMeshUsageFlags(CollisionMeshData::kUsageTriangleMesh);
    cube->AwakeFromLoadThreaded();
    EXPECT_NE(cube->GetCollisionMesh().GetTriangleMesh(), nullptr);
    EXPECT_EQ(cube->GetCollisionMesh().GetConvexMesh(), nullptr);
    cube->SetMeshUsageFlags(CollisionMeshData::kUsageTriangleMesh | CollisionMeshData::kUsageConvexMesh);
    cube->AwakeFromLoadThreaded();
    EXPECT_NE(cube->GetCollisionMesh().GetConvexMesh(), nullptr);
    EXPECT_EQ(world.module.cooks, 2);

    Korvo::GameObject* go = world.MakeObject(Vector3f(0, 0, 0));
    MeshFilter* filter = ProduceObject<MeshFilter>();
    go->AddComponentInternal(filter);
    filter->SetSharedMesh(PPtr<Mesh>(cube));
    MeshCollider* collider = world.AddMeshCollider(*go, nullptr, true);
    EXPECT_EQ(collider->GetShape(), nullptr);
    collider->Reset();
    EXPECT_EQ(collider->GetSharedMesh(), PPtr<Mesh>(cube));
    EXPECT_FALSE(collider->GetConvex());
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(world.module.cooks, 2); // the pre-cooked mesh is used
}

TEST(MeshColliderTest, ABodyRestsOnAConcaveFloor)
{
    MeshColliderWorld world;
    Mesh* floor = world.Own(MakeFloorMesh(20));
    Mesh* cube = world.Own(MakeCubeMesh());
    world.AddMeshCollider(*world.MakeObject(Vector3f(0, 0, 0)), floor, false);
    Korvo::GameObject* box = world.MakeObject(Vector3f(0, 3, 0));
    Rigidbody* body = world.AddBody(*box, false);
    world.AddMeshCollider(*box, cube, true);
    world.Step(150);
    EXPECT_NEAR(body->GetPosition().y, 0.5f, 0.1f);
    EXPECT_LT(std::fabs(body->GetVelocity().y), 0.1f);
}

TEST(MeshColliderTest, RaysHitCookedTrianglesWithTheirFaceAndTextureCoordinate)
{
    MeshColliderWorld world;
    Mesh* floor = world.Own(MakeFloorMesh(10));
    const Vector2f uvs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; // (x / 10 + 0.5, z / 10 + 0.5)
    floor->SetUv(0, uvs, 4);
    // Shared (scale 1 and a plain scale of 2) and baked (mirrored) copies of the same triangles.
    MeshCollider* plain = world.AddMeshCollider(*world.MakeObject(Vector3f(0, 0, 0)), floor, false);
    Korvo::GameObject* wideObject = world.MakeObject(Vector3f(100, 0, 0));
    MeshColliderWorld::TransformOf(*wideObject).SetLocalScale(Vector3f(2, 1, 2));
    MeshCollider* wide = world.AddMeshCollider(*wideObject, floor, false);
    Korvo::GameObject* mirroredObject = world.MakeObject(Vector3f(200, 0, 0));
    MeshColliderWorld::TransformOf(*mirroredObject).SetLocalScale(Vector3f(-1, 1, 1));
    MeshCollider* mirrored = world.AddMeshCollider(*mirroredObject, floor, false);
    ASSERT_TRUE(plain->UsesSharedMesh() && wide->UsesSharedMesh() && !mirrored->UsesSharedMesh());
    // The same floor as a strip (0, 2, 1, 3): converted to the list (0, 2, 1), (1, 2, 3) first.
    Mesh* strip = world.Own(ProduceObject<Mesh>());
    const Vector3f corners[] = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    const uint32_t stripIndices[] = {0, 2, 1, 3};
    strip->SetVertices(corners, 4);
    strip->SetIndices(stripIndices, 4, 0, kPrimitiveTriangleStrip);
    strip->SetUv(0, uvs, 4);
    MeshCollider* stripped = world.AddMeshCollider(*world.MakeObject(Vector3f(300, 0, 0)), strip, false);

    struct Case
    {
        Vector3f from;
        const MeshCollider* collider;
        int face;
        Vector2f uv;
    } cases[] = {
        {{-2, 5, -1}, plain, 0, {0.3f, 0.4f}},
        {{3, 5, 1}, plain, 1, {0.8f, 0.6f}},
        {{104, 5, 2}, wide, 1, {0.7f, 0.6f}},
        {{197, 5, 1}, mirrored, 1, {0.8f, 0.6f}},
        {{298, 5, -1}, stripped, 0, {0.3f, 0.4f}},
        {{303, 5, 1}, stripped, 1, {0.8f, 0.6f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face);
        RaycastHit hit;
        ASSERT_TRUE(world.physics->Raycast(Ray(c.from, Vector3f(0, -1, 0)), 100, hit, -1, 0));
        EXPECT_EQ(hit.collider, c.collider);
        EXPECT_NEAR(hit.distance, 5, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
        EXPECT_EQ(hit.faceID, c.face);
        const Vector2f uv = CalculateRaycastTexcoord(hit.collider, hit.textureCoord, hit.point, hit.faceID, 0);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(uv.y, c.uv.y, 1e-4f);
        // Channel 1 is missing: channel 0 answers.
        const Vector2f fallback = CalculateRaycastTexcoord(hit.collider, hit.textureCoord, hit.point, hit.faceID, 1);
        EXPECT_NEAR(fallback.x, c.uv.x, 1e-4f);
    }

    // From below the floor's back face is hit too, facing the ray.
    RaycastHit below;
    ASSERT_TRUE(world.physics->Raycast(Ray(Vector3f(-2, -5, -1), Vector3f(0, 1, 0)), 100, below, -1, 0));
    EXPECT_EQ(below.faceID, 0);
    EXPECT_NEAR(below.normal.y, -1, 1e-5f);

    // A second channel is used when asked for; a face the mesh lacks, or another collider kind, gives (0, 0).
    const Vector2f second[] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    floor->SetUv(1, second, 4);
    RaycastHit hit;
    ASSERT_TRUE(world.physics->Raycast(Ray(Vector3f(-2, 5, -1), Vector3f(0, -1, 0)), 100, hit, -1, 0));
    EXPECT_EQ(CalculateRaycastTexcoord(hit.collider, hit.textureCoord, hit.point, hit.faceID, 1), Vector2f(5, 5));
    EXPECT_EQ(CalculateRaycastTexcoord(hit.collider, hit.textureCoord, hit.point, 2, 0), Vector2f(0, 0));
    EXPECT_EQ(CalculateRaycastTexcoord(hit.collider, hit.textureCoord, hit.point, -1, 0), Vector2f(0, 0));
    EXPECT_EQ(CalculateRaycastTexcoord(nullptr, hit.textureCoord, hit.point, 0, 0), Vector2f(0, 0));
}
