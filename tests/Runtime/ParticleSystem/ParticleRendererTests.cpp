// ParticleSystemRenderer: its stored settings and their clamps, the mesh cache, visibility and
// bounds, sorting with the store permuted, the per-frame render data, the billboard vertices the
// geometry jobs write into the dynamic buffer, and the draws made of them.

#include "tests/Runtime/ParticleSystem/ParticleRendererTestWorld.h"

#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{
void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " component " << i;
}

// The render data of one renderer and camera, both halves.
struct Prepared
{
    ParticleSystemTempData temp;
    ParticleSystemParticlesTempData particleTemp;
    explicit Prepared(uint32_t count) : particleTemp(count, false) {}
};
} // namespace

class ParticleRendererTest : public ParticleRendererWorld
{
protected:
    explicit ParticleRendererTest(int workers = 0) : ParticleRendererWorld(workers) {}
    void Prepare(ParticleSystem& system, Camera& camera, float farWidth, Prepared& out)
    {
        ParticleSystemRenderer& renderer = *RendererOf(system);
        renderer.PrepareForRender(system, camera, farWidth, out.temp);
        ParticleSystemRenderer::PrepareForRenderThreaded(system.GetNonIncrementalModules(), out.particleTemp,
                                                         system.GetParticles(), out.temp, renderer.GetData());
    }
};

// [SECTION] Stored form and clamps

TEST_F(ParticleRendererTest, StoredFieldsInOrderWithoutVersionAndReadBack)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->GetVisible());
    EXPECT_EQ(renderer->GetChunkHandle().vbPtr, nullptr);
    EXPECT_EQ(renderer->GetChunkHandle().ibPtr, nullptr);
    EXPECT_EQ(renderer->GetChunkHandle().id, 0xFFFFFFFFu);
    EXPECT_EQ(renderer->GetChunkHandle().frame, 0u);
    const ParticleSystemRendererData& d = renderer->GetData();
    EXPECT_EQ(d.m_MaxParticleSize, 0.5f);
    EXPECT_EQ(d.m_LengthScale, 2.0f);
    EXPECT_EQ(d.m_NormalDirection, 1.0f);

    TypeTree tree;
    ProxyTransfer proxy(tree, 0, renderer, int(sizeof(ParticleSystemRenderer)));
    renderer->VirtualRedirectTransfer(proxy);
    Strings names, types;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
    {
        names.push_back(it.Name());
        types.push_back(it.Type().c_str());
    }
    const Strings expected = {"m_RenderMode",        "m_SortMode",       "m_MinParticleSize", "m_MaxParticleSize",
                              "m_CameraVelocityScale", "m_VelocityScale", "m_LengthScale",     "m_SortingFudge",
                              "m_NormalDirection",   "m_RenderAlignment", "m_Pivot",          "m_Mesh",
                              "m_Mesh1",             "m_Mesh2",          "m_Mesh3"};
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(Strings(names.end() - 15, names.end()), expected);
    EXPECT_EQ(Strings(types.end() - 15, types.end() - 4),
              (Strings{"UInt16", "UInt16", "float", "float", "float", "float", "float", "float", "float", "int",
                       "Vector3f"}));
    EXPECT_EQ(types.back(), "PPtr<Mesh>");
    EXPECT_STREQ(tree.Root().Type().c_str(), "ParticleSystemRenderer");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 1);
    const TypeTreeIterator pivot = serializetest::FindNode(tree, "m_Pivot");
    EXPECT_EQ(pivot.GetNode().m_MetaFlag & 0x200000u, 0x200000u);

    ParticleSystemRendererData& data = renderer->GetEditableData();
    data.m_RenderMode = kParticleRenderHorizontal;
    data.m_SortMode = kParticleSortByDistance;
    data.m_Pivot = Vector3f(1, 2, 3);
    data.m_RenderAlignment = kParticleAlignLocal;
    ParticleSystemRenderer* copy = ProduceObject<ParticleSystemRenderer>();
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(*renderer, kTransferSkipHierarchyLinks);
    ASSERT_TRUE(serializetest::ReadFromBytes(*copy, bytes, kTransferSkipHierarchyLinks));
    EXPECT_EQ(copy->GetData().m_RenderMode, kParticleRenderHorizontal);
    EXPECT_EQ(copy->GetData().m_SortMode, kParticleSortByDistance);
    EXPECT_EQ(copy->GetData().m_Pivot, Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetData().m_RenderAlignment, kParticleAlignLocal);
    DestroySingleObject(copy);
}

TEST_F(ParticleRendererTest, CheckConsistencyClampsSizesAndNormalDirection)
{
    struct Case
    {
        float min, max, normal;
        float wantMin, wantMax, wantNormal;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.3f, 0.2f, 1.5f, 0.3f, 0.3f, 1.0f},
        {-1.0f, 0.5f, -0.5f, 0.0f, 0.5f, 0.0f},
        {nan, 0.5f, 0.25f, 0.0f, 0.5f, 0.25f},
    };
    ParticleSystemRenderer* renderer = RendererOf(*MakeSystem());
    for (const Case& c : cases)
    {
        ParticleSystemRendererData& d = renderer->GetEditableData();
        d.m_MinParticleSize = c.min;
        d.m_MaxParticleSize = c.max;
        d.m_NormalDirection = c.normal;
        renderer->CheckConsistency();
        EXPECT_EQ(d.m_MinParticleSize, c.wantMin) << c.min;
        EXPECT_EQ(d.m_MaxParticleSize, c.wantMax) << c.max;
        EXPECT_EQ(d.m_NormalDirection, c.wantNormal) << c.normal;
    }
}

// [SECTION] Mesh cache

TEST_F(ParticleRendererTest, MeshCachePacksOneSubMeshMeshesRegistersOnceAndForgetsDeletedMeshes)
{
    ParticleSystemRenderer* renderer = RendererOf(*MakeSystem());
    Mesh* two = MakeCube({3, 3});
    Mesh* one = MakeCube({6});
    renderer->SetMeshReference(0, PPtr<Mesh>(two));
    renderer->SetMeshReference(1, PPtr<Mesh>(one));
    renderer->UpdateCachedMesh();
    const ParticleSystemRendererData& d = renderer->GetData();
    EXPECT_EQ(d.cachedMeshes[0], one);
    EXPECT_EQ(d.cachedMeshes[1], nullptr);
    EXPECT_EQ(d.cachedMeshes[2], nullptr);
    EXPECT_EQ(d.cachedMeshes[3], nullptr);
    EXPECT_EQ(renderer->GetMeshIndices(0).size(), 36u);
    EXPECT_NEAR(d.maxMeshExtent, std::sqrt(0.75f), 1e-5f);
    EXPECT_EQ(two->GetObjectUserCount(), 0u);

    // The same mesh twice: two slots, one user entry.
    renderer->SetMeshReference(0, PPtr<Mesh>(one));
    renderer->SetMeshReference(2, PPtr<Mesh>(one));
    Mesh* other = MakeCube({2});
    renderer->SetMeshReference(3, PPtr<Mesh>(other));
    renderer->UpdateCachedMesh();
    EXPECT_EQ(d.cachedMeshes[0], one);
    EXPECT_EQ(d.cachedMeshes[1], one);
    EXPECT_EQ(d.cachedMeshes[2], one);
    EXPECT_EQ(d.cachedMeshes[3], other);
    EXPECT_EQ(one->GetObjectUserCount(), 1u);

    // Deleting a cached mesh nulls its slots where they are.
    one->NotifyObjectUsers(kDidDeleteMesh);
    EXPECT_EQ(d.cachedMeshes[0], nullptr);
    EXPECT_EQ(d.cachedMeshes[1], nullptr);
    EXPECT_EQ(d.cachedMeshes[3], other);
}

TEST_F(ParticleRendererTest, RebuildingTheMeshCacheWaitsForTheGeometryJobs)
{
    ParticleSystemRenderer* renderer = RendererOf(*MakeSystem());
    ParticleSystem::OnGeometryJobsScheduled(7);
    renderer->UpdateCachedMesh();
    EXPECT_EQ(gParticleSystemManager->geometryFence, 0u);
}

// [SECTION] Visibility and bounds

TEST_F(ParticleRendererTest, RendererWithoutParticleSystemStaysInvisibleAndLeavesTheUpdateList)
{
    Korvo::GameObject* go = MakeObject("Lone");
    ParticleSystemRenderer* lone = Add<ParticleSystemRenderer>(*go);
    lone->UpdateManagerState(true);
    ASSERT_TRUE(lone->IsOnUpdateList());
    lone->UpdateRenderer();
    EXPECT_FALSE(lone->GetVisible());
    EXPECT_FALSE(lone->IsOnUpdateList());
    EXPECT_FALSE(lone->IsInScene());

    ParticleSystemRenderer* owned = RendererOf(*MakeSystem());
    owned->UpdateRenderer();
    EXPECT_TRUE(owned->GetVisible());
}

TEST_F(ParticleRendererTest, BoundsGrowByThePivotAndStretchedParticlesReachTheirTails)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    system->GetInitialModule().GetSizeCurve().SetScalar(1.0f);
    system->GetState().supportsProcedural = false;
    const float margin = 0.71f;
    ParticleSystem::UpdateBounds(*system, system->GetParticles(), system->GetState());
    ExpectNear(system->GetState().boundsMin, Vector3f(-margin, -margin, -margin), "empty min");

    renderer->GetEditableData().m_Pivot = Vector3f(0, -2, 0.5f);
    ParticleSystem::UpdateBounds(*system, system->GetParticles(), system->GetState());
    ExpectNear(system->GetState().boundsMax, Vector3f(margin + 2, margin + 2, margin + 2), "pivot max");
    renderer->GetEditableData().m_Pivot = Vector3f(0, 0, 0);

    // Stretched: never the closed form, and the tail position - w (velocityScale + lengthScale size / |w|).
    system->GetState().supportsProcedural = true;
    EXPECT_TRUE(system->CheckSupportsProcedural());
    // While the update jobs may run, the renderer is read as the frame's preparation found it.
    ParticleSystem::Update0(*system, 0.02f);
    system->GetState().threadedUpdate = true;
    renderer->SetRenderMode(kParticleRenderStretched);
    EXPECT_TRUE(system->CheckSupportsProcedural());
    system->GetState().threadedUpdate = false;
    EXPECT_FALSE(system->CheckSupportsProcedural());
    renderer->GetEditableData().m_VelocityScale = 0.5f;
    renderer->GetEditableData().m_LengthScale = 1.0f;
    system->GetParticles().array_resize(1);
    particletest::SetParticle(system->GetParticles(), 0, Vector3f(0, 0, 0), 2.0f, ColorRGBA32(255, 255, 255, 255), 0,
                              Vector3f(4, 0, 0));
    ParticleSystem::UpdateBounds(*system, system->GetParticles(), system->GetState());
    // Tail: 0 - 4 x (0.5 + 2 / 4) = -4.
    EXPECT_NEAR(system->GetState().boundsMin.x, -4.0f - margin, 1e-5f);
    EXPECT_NEAR(system->GetState().boundsMax.x, margin, 1e-5f);
}

TEST_F(ParticleRendererTest, CompletionHandsTheWorldBoundsToTheRenderer)
{
    ParticleSystem* system = MakeSystem();
    TransformOf(system->GetGameObject()).SetPosition(Vector3f(5, 0, 0));
    system->UpdateMatricesAndScales();
    system->GetState().boundsMin = Vector3f(-1, -1, -1);
    system->GetState().boundsMax = Vector3f(1, 1, 1);
    ParticleSystem::Update2(*system);
    const AABB& bounds = RendererOf(*system)->GetWorldBounds();
    ExpectNear(bounds.GetCenter(), Vector3f(5, 0, 0), "centre");
    ExpectNear(bounds.GetExtent(), Vector3f(1, 1, 1), "extent");
    EXPECT_TRUE(RendererOf(*system)->IsOnUpdateList());
}

// [SECTION] Sorting

TEST_F(ParticleRendererTest, SortByAgeDrawsYoungestFirstAndPermutesTheStore)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemParticles& p = system->GetParticles();
    p.array_resize(3);
    const float ages[3] = {10, 90, 50};
    for (size_t i = 0; i < 3; ++i)
        particletest::SetParticle(p, i, Vector3f(float(i), 0, 0), ages[i] / 10.0f, ColorRGBA32(255, 255, 255, 255),
                                  ages[i]);
    ParticleSystemRenderer::Sort(Matrix4x4f::identity, Matrix4x4f::identity, p, kParticleSortOldestInFront);
    EXPECT_EQ(p.agePercent[0], 10.0f);
    EXPECT_EQ(p.agePercent[1], 50.0f);
    EXPECT_EQ(p.agePercent[2], 90.0f);
    EXPECT_EQ(p.size[1], 5.0f); // every array moved with it
    EXPECT_EQ(p.position[2], Vector3f(1, 0, 0));

    ParticleSystemRenderer::Sort(Matrix4x4f::identity, Matrix4x4f::identity, p, kParticleSortYoungestInFront);
    EXPECT_EQ(p.agePercent[0], 90.0f);
    EXPECT_EQ(p.agePercent[2], 10.0f);

    // A stored mode past the three sorts keeps the storage order.
    ParticleSystemRenderer::Sort(Matrix4x4f::identity, Matrix4x4f::identity, p, 7);
    EXPECT_EQ(p.agePercent[0], 90.0f);
    EXPECT_EQ(p.agePercent[1], 50.0f);
}

TEST_F(ParticleRendererTest, SortByDistanceDrawsFarFirstAndEverythingBehindTheCameraLast)
{
    // Camera space is the particles' space: in front of the camera is negative z.
    struct Case
    {
        size_t count; // past 248 the entries come from temporary memory
    };
    for (size_t count : {size_t(5), size_t(300)})
    {
        SCOPED_TRACE(count);
        ParticleSystemParticles p;
        p.array_resize(count);
        for (size_t i = 0; i < count; ++i)
            particletest::SetParticle(p, i, Vector3f(0, 0, -float(i % 7) - 1.0f), 1.0f);
        particletest::SetParticle(p, 1, Vector3f(0, 0, 3), 2.0f);  // behind
        particletest::SetParticle(p, 3, Vector3f(0, 0, 0), 2.0f);  // at the camera
        particletest::SetParticle(p, 0, Vector3f(0, 0, -50), 3.0f); // farthest
        ParticleSystemRenderer::Sort(Matrix4x4f::identity, Matrix4x4f::identity, p, kParticleSortByDistance);
        EXPECT_EQ(p.size[0], 3.0f);
        EXPECT_EQ(p.size[count - 1], 2.0f);
        EXPECT_EQ(p.size[count - 2], 2.0f);
        for (size_t i = 1; i + 2 < count; ++i)
            EXPECT_LE(p.position[i].z, p.position[i + 1].z) << i;
    }
}

TEST_F(ParticleRendererTest, SortWithNaNPositionsKeepsEveryParticle)
{
    ParticleSystemParticles p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    p.array_resize(40);
    for (size_t i = 0; i < 40; ++i)
        particletest::SetParticle(p, i, i % 3 == 0 ? Vector3f(nan, nan, nan) : Vector3f(0, 0, -float(i)), float(i));
    ParticleSystemRenderer::Sort(Matrix4x4f::identity, Matrix4x4f::identity, p, kParticleSortByDistance);
    std::vector<bool> seen(40, false);
    for (size_t i = 0; i < 40; ++i)
        seen[size_t(p.size[i])] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 40);
}

// [SECTION] Per-frame render data

TEST_F(ParticleRendererTest, SizeLimitsFollowTheCamera)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 1);
    ParticleSystemRenderer* renderer = RendererOf(*system);
    renderer->GetEditableData().m_MaxParticleSize = 0.5f;
    Prepared ortho(1);
    Prepare(*system, *NewCamera(true), 20.0f, ortho);
    EXPECT_EQ(ortho.temp.maxSizeConstant, 10.0f);
    EXPECT_EQ(ortho.temp.maxSizePerDepth, 0.0f);

    // 100 units wide at a far clip of 1000: 0.01 of the width at 10 units is 0.01.
    renderer->GetEditableData().m_MinParticleSize = 0.01f;
    Camera* perspective = NewCamera(false);
    perspective->SetFar(1000.0f);
    Prepared p(1);
    Prepare(*system, *perspective, 100.0f, p);
    EXPECT_EQ(p.temp.minSizeConstant, 0.0f);
    EXPECT_NEAR(-10.0f * p.temp.minSizePerDepth + p.temp.minSizeConstant, 0.01f, 1e-7f);
}

TEST_F(ParticleRendererTest, NormalBendingAxesAndSameRotation)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 1);
    ParticleSystemRenderer* renderer = RendererOf(*system);
    Camera* camera = NewCamera(true);

    Prepared flat(1);
    Prepare(*system, *camera, 20.0f, flat);
    EXPECT_NEAR(flat.temp.normalCornerWeight, 0.0f, 1e-6f);
    ExpectNear(flat.temp.normalBendOffset, flat.temp.cameraToWorld.MultiplyVector3(Vector3f(0, 0, 1)), "bend");
    EXPECT_TRUE(flat.temp.sameRotation);

    renderer->GetEditableData().m_NormalDirection = 0.0f;
    Prepared round(1);
    Prepare(*system, *camera, 20.0f, round);
    EXPECT_NEAR(round.temp.normalCornerWeight, 0.70710677f, 1e-6f);
    ExpectNear(round.temp.normalBendOffset, Vector3f(0, 0, 0), "no bend");

    // A camera looking straight down: world z lies on its vertical axis, so the vertical quad has no x axis.
    Matrix4x4f down;
    down.SetTRInverse(Vector3f(0, 10, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    camera->SetWorldToCameraMatrix(down);
    renderer->SetRenderMode(kParticleRenderVertical);
    renderer->GetEditableData().m_NormalDirection = 1.0f;
    Prepared vertical(1);
    Prepare(*system, *camera, 20.0f, vertical);
    ExpectNear(vertical.temp.axisX, Vector3f(0, 0, 0), "axis x");
    ExpectNear(vertical.temp.normalBendOffset, Vector3f(0, 0, 0), "N = 0");

    // Two particles turned differently share no rotation.
    Fill(*system, 2);
    system->GetParticles().rotation[2][1] = 0.5f;
    Prepared turned(2);
    Prepare(*system, *camera, 20.0f, turned);
    EXPECT_FALSE(turned.temp.sameRotation);
}

// [SECTION] Vertices

TEST_F(ParticleRendererTest, OneViewAlignedParticleWritesItsQuadCornersUvsAndIndices)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 1);
    system->GetParticles().position[0] = Vector3f(1, 2, 0);
    system->GetParticles().color[0] = ColorRGBA32(10, 20, 30, 40);
    ParticleSystemRenderer* renderer = RendererOf(*system);
    renderer->GetEditableData().m_MaxParticleSize = 1.0f;
    Camera* camera = NewCamera(true);
    Schedule({renderer}, *camera);
    ASSERT_EQ(particles->batches, 1);
    ASSERT_EQ(particles->lastInstructions.size(), 2u); // the particles and the quad index list
    EXPECT_EQ(particles->lastInstructions[0].vertexStride, 52u);
    EXPECT_EQ(particles->lastInstructions[0].vertexCount, 4u);
    EXPECT_EQ(particles->lastInstructions[1].indexCount, 6u);
    EXPECT_EQ(particles->lastPrimitive, kPrimitiveTriangles);

    const std::vector<ParticleSystemVertex> v = VerticesOf(*renderer);
    ASSERT_EQ(v.size(), 4u);
    // The camera's right is world +x and its up world +y.
    const Vector3f corners[4] = {Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, -0.5f, 0),
                                 Vector3f(-0.5f, -0.5f, 0)};
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        ExpectNear(v[k].position, Vector3f(1, 2, 0) + corners[k], "corner");
        EXPECT_EQ(v[k].u, uvs[k][0]);
        EXPECT_EQ(v[k].v, uvs[k][1]);
        EXPECT_EQ(v[k].tangent[0], uvs[k][0]);
        EXPECT_EQ(v[k].tangent[1], uvs[k][1]);
        EXPECT_EQ(v[k].tangent[2], 0.0f);
        EXPECT_EQ(v[k].color, ColorRGBA32(10, 20, 30, 40));
    }
    EXPECT_EQ(offsetof(ParticleSystemVertex, normal), 12u);
    EXPECT_EQ(offsetof(ParticleSystemVertex, color), 24u);
    EXPECT_EQ(offsetof(ParticleSystemVertex, u), 28u);
    EXPECT_EQ(offsetof(ParticleSystemVertex, tangent), 36u);
    EXPECT_EQ(IndicesOf(*renderer, 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(ParticleRendererTest, HorizontalCornersLieOnTheDiagonalsOfWorldMinusXAndZ)
{
    ParticleSystemTempData t;
    t.worldToCamera.SetScale(Vector3f(1, 1, -1));
    Prepared prepared(1);
    ParticleSystemParticles p;
    p.array_resize(1);
    particletest::SetParticle(p, 0, Vector3f(0, 0, 0), 1.0f);
    ParticleSystemRendererData data;
    data.m_RenderMode = kParticleRenderHorizontal;
    data.m_MaxParticleSize = 1.0f;
    t.maxSizeConstant = 20.0f;
    ParticleSystemRenderer::PrepareForRenderThreaded(ParticleSystemNonIncrementalModules(), prepared.particleTemp, p, t,
                                                     data);
    ParticleSystemVertex v[4];
    ParticleSystemGeometryJob::DrawParticles(t, data, p, prepared.particleTemp, v);
    const float d = 0.5f * 0.70710677f;
    // Corner 0 at 45 degrees between -X and Z, and so on round the square; all 0.5 from the centre.
    ExpectNear(v[0].position, Vector3f(-d, 0, d), "corner 0");
    ExpectNear(v[1].position, Vector3f(d, 0, d), "corner 1");
    ExpectNear(v[2].position, Vector3f(d, 0, -d), "corner 2");
    ExpectNear(v[3].position, Vector3f(-d, 0, -d), "corner 3");

    // The particle scale's Y and Z trade places: (1, 2, 3) stretches world Y by 3 and Z by 2.
    t.particleScale = Vector3f(1, 2, 3);
    ParticleSystemGeometryJob::DrawParticles(t, data, p, prepared.particleTemp, v);
    ExpectNear(v[0].position, Vector3f(-d, 0, 2 * d), "scaled corner 0");
}

TEST_F(ParticleRendererTest, SheetFramesStretchedAtRestAndMeshModeInTheVertexWriter)
{
    ParticleSystemParticles p;
    p.array_resize(1);
    particletest::SetParticle(p, 0, Vector3f(0, 0, 5), 1.0f);
    ParticleSystemParticlesTempData temp(1, true);
    ParticleSystemTempData t;
    t.maxSizeConstant = 20.0f;
    t.numTilesX = 4;
    t.numTilesY = 4;
    ParticleSystemRendererData data;
    ParticleSystemRenderer::PrepareForRenderThreaded(ParticleSystemNonIncrementalModules(), temp, p, t, data);
    ASSERT_TRUE(t.HasSheetFrames());
    temp.sheetIndex[0] = 0.3f;
    ParticleSystemVertex v[4];
    ParticleSystemGeometryJob::DrawParticles(t, data, p, temp, v);
    // f = 4.8: frame 4 is column 0, row 1; frame 5 is column 1, row 1.
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[1].u, 0.25f);
    EXPECT_EQ(v[2].v, 0.5f);
    EXPECT_EQ(v[0].v, 0.75f);
    EXPECT_EQ(v[0].tangent[0], 0.25f);
    EXPECT_EQ(v[1].tangent[0], 0.5f);
    EXPECT_EQ(v[0].tangent[1], 0.75f);
    EXPECT_NEAR(v[0].tangent[2], 0.8f, 1e-6f);
    // The last frame blends into the cell below the texture.
    temp.sheetIndex[0] = 0.999f;
    ParticleSystemGeometryJob::DrawParticles(t, data, p, temp, v);
    EXPECT_EQ(v[2].tangent[1], -0.25f);
    // Out-of-range positions pick the first or last frame.
    for (float bad : {-3.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f})
    {
        temp.sheetIndex[0] = bad;
        ParticleSystemGeometryJob::DrawParticles(t, data, p, temp, v);
        EXPECT_TRUE(v[0].u >= 0.0f && v[0].u <= 1.0f) << bad;
    }

    // Stretched at rest: every corner at the centre.
    data.m_RenderMode = kParticleRenderStretched;
    temp.sheetIndex[0] = 0.0f;
    ParticleSystemRenderer::PrepareForRenderThreaded(ParticleSystemNonIncrementalModules(), temp, p, t, data);
    ParticleSystemGeometryJob::DrawParticles(t, data, p, temp, v);
    for (int k = 0; k < 4; ++k)
        ExpectNear(v[k].position, Vector3f(0, 0, 5), "collapsed");

    // Mesh mode writes nothing.
    data.m_RenderMode = kParticleRenderMesh;
    std::memset(v, 0xAB, sizeof(v));
    ParticleSystemGeometryJob::DrawParticles(t, data, p, temp, v);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(v);
    EXPECT_EQ(std::count(bytes, bytes + sizeof(v), 0xAB), long(sizeof(v)));
}

TEST_F(ParticleRendererTest, MaxSizeLimitsAndABehindCameraMinimumCollapse)
{
    ParticleSystemParticles p;
    p.array_resize(2);
    particletest::SetParticle(p, 0, Vector3f(0, 0, -10), 8.0f);
    particletest::SetParticle(p, 1, Vector3f(0, 0, 10), 1.0f); // behind a camera at the origin looking down -z
    ParticleSystemParticlesTempData temp(2, false);
    ParticleSystemTempData t;
    // Perspective: 100 wide at far 1000, max 0.1 and min 0.05 of the view.
    t.maxSizePerDepth = -(100.0f * 0.1f) / 1000.0f;
    t.minSizePerDepth = -(100.0f * 0.05f) / 1000.0f;
    ParticleSystemRendererData data;
    ParticleSystemRenderer::PrepareForRenderThreaded(ParticleSystemNonIncrementalModules(), temp, p, t, data);
    ParticleSystemVertex v[8];
    ParticleSystemGeometryJob::DrawParticles(t, data, p, temp, v);
    // At depth 10 the view is 1 unit wide: the quad is 10 % of it.
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 0.1f, 1e-5f);
    for (int k = 4; k < 8; ++k)
        ExpectNear(v[k].position, Vector3f(0, 0, 10), "behind");
}

TEST_F(ParticleRendererTest, EveryModeGivesTheSameBytesFromTheJobAsFromTheWriter)
{
    struct Case
    {
        int mode;
        int alignment;
        bool rotation3D;
        Vector3f pivot;
    };
    const Case cases[] = {
        {kParticleRenderBillboard, kParticleAlignView, false, Vector3f(0, 0, 0)},
        {kParticleRenderBillboard, kParticleAlignWorld, true, Vector3f(0, 0, 0)},
        {kParticleRenderBillboard, kParticleAlignLocal, false, Vector3f(0.5f, -1, 0.25f)},
        {kParticleRenderBillboard, kParticleAlignView, true, Vector3f(1, 0, 0)},
        {kParticleRenderStretched, kParticleAlignView, false, Vector3f(0, 1, 0)},
        {kParticleRenderHorizontal, kParticleAlignView, false, Vector3f(0, 0, 0)},
        {kParticleRenderVertical, kParticleAlignView, false, Vector3f(0.5f, 0.5f, 0.5f)},
    };
    Camera* camera = NewCamera(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode * 100 + c.alignment * 10 + int(c.rotation3D));
        ParticleSystem* system = MakeSystem();
        ParticleSystemRenderer* renderer = RendererOf(*system);
        if (c.rotation3D)
            system->SetUses3DRotation();
        Fill(*system, 5);
        ParticleSystemParticles& p = system->GetParticles();
        for (size_t i = 0; i < 5; ++i)
        {
            p.position[i] = Vector3f(float(i) - 2, 0.5f * float(i), 3 + float(i));
            p.velocity[i] = Vector3f(1, float(i), 0);
            p.rotation[2][i] = 0.3f * float(i);
            if (c.rotation3D)
                p.rotation[0][i] = 0.1f * float(i);
        }
        ParticleSystemRendererData& d = renderer->GetEditableData();
        d.m_RenderMode = uint16_t(c.mode);
        d.m_RenderAlignment = c.alignment;
        d.m_Pivot = c.pivot;
        d.m_NormalDirection = 0.5f;
        d.m_VelocityScale = 0.2f;

        // What the job wrote, against the writer run here on the same inputs.
        Prepared here(5);
        renderer->PrepareForRender(*system, *camera, 20.0f, here.temp);
        Schedule({renderer}, *camera);
        const std::vector<ParticleSystemVertex> written = VerticesOf(*renderer);
        ASSERT_EQ(written.size(), 20u);
        here.temp.drawMatrix = renderer->GetDrawMatrix();
        ParticleSystemRenderer::PrepareForRenderThreaded(system->GetNonIncrementalModules(), here.particleTemp, p,
                                                         here.temp, d);
        std::vector<ParticleSystemVertex> direct(20);
        ParticleSystemGeometryJob::DrawParticles(here.temp, d, p, here.particleTemp, direct.data());
        EXPECT_EQ(std::memcmp(direct.data(), written.data(), 20 * sizeof(ParticleSystemVertex)), 0);
        // The quads have area: nothing collapsed by accident.
        EXPECT_GT(Magnitude(written[0].position - written[2].position), 0.01f);
    }
}

// [SECTION] Scheduling and drawing

TEST_F(ParticleRendererTest, SameCameraStateSchedulesOnceAndIndexJobsFollowTheQuadCapability)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 20000);
    ParticleSystemRenderer* renderer = RendererOf(*system);
    Camera* camera = NewCamera(true);
    Schedule({renderer}, *camera);
    ASSERT_EQ(particles->batches, 1);
    ASSERT_EQ(particles->lastInstructions.size(), 2u);
    EXPECT_EQ(particles->lastInstructions[1].indexCount, 98304u);
    EXPECT_EQ(particles->lastInstructions[1].vertexStride, 1u);
    const std::vector<uint16_t> indices = IndicesOf(*renderer, 98304);
    ASSERT_EQ(indices.size(), 98304u);
    EXPECT_EQ(indices[98303], 4 * 16383 + 3);
    Schedule({renderer}, *camera);
    EXPECT_EQ(particles->batches, 1);

    // Another camera state, on a device that draws quads.
    GetGraphicsCaps().hasNativeQuads = true;
    camera->SetCullingMask(1);
    Schedule({renderer}, *camera);
    EXPECT_EQ(particles->batches, 2);
    EXPECT_EQ(particles->lastInstructions.size(), 1u);
    EXPECT_EQ(particles->lastPrimitive, kPrimitiveQuads);
}

TEST_F(ParticleRendererTest, FortyThousandParticlesDrawInRunsOf16384)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 40000);
    ParticleSystemRenderer* renderer = RendererOf(*system);
    Schedule({renderer}, *NewCamera(true));
    Draw({renderer});
    ASSERT_EQ(particles->vbo->draws.size(), 1u);
    const std::vector<DynamicVBO::DrawParams>& ranges = particles->vbo->draws[0].ranges;
    ASSERT_EQ(ranges.size(), 3u);
    const uint32_t runs[3] = {16384, 16384, 7232};
    uint32_t before = 0;
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_EQ(ranges[r].stride, 52u);
        EXPECT_EQ(ranges[r].vertexCount, 4 * runs[r]);
        EXPECT_EQ(ranges[r].indexCount, 6 * runs[r]);
        EXPECT_EQ(ranges[r].indexOffset, 0u);
        EXPECT_EQ(ranges[r].vertexOffset, renderer->GetVertexByteOffset() + 208 * before);
        before += runs[r];
    }
}

TEST_F(ParticleRendererTest, RenderersWithDifferentTintsDrawApartAndAlikeOnesTogether)
{
    std::vector<ParticleSystemRenderer*> renderers;
    for (int i = 0; i < 3; ++i)
    {
        ParticleSystem* system = MakeSystem();
        Fill(*system, 10);
        renderers.push_back(RendererOf(*system));
    }
    const Vistrel::FastPropertyName tint("_TintColor");
    const ColorRGBAf colors[3] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1)};
    for (int i = 0; i < 3; ++i)
    {
        ShaderPropertySheet& sheet = renderers[i]->GetCustomPropertiesRememberToUpdateHash();
        sheet.SetVector(tint, Vector4f(colors[i].r, colors[i].g, colors[i].b, colors[i].a), false);
        sheet.ComputeHash();
    }
    Schedule(renderers, *NewCamera(true));
    EXPECT_EQ(renderers[1]->GetChunkHandle().id, renderers[0]->GetChunkHandle().id);
    Draw(renderers);
    ASSERT_EQ(particles->vbo->draws.size(), 2u);
    EXPECT_EQ(particles->vbo->draws[0].ranges.size(), 2u); // the two red systems
    EXPECT_EQ(particles->vbo->draws[0].properties, renderers[0]->GetCustomProperties());
    EXPECT_EQ(particles->vbo->draws[1].ranges.size(), 1u);
    EXPECT_EQ(particles->vbo->draws[1].properties, renderers[2]->GetCustomProperties());
}

TEST_F(ParticleRendererTest, RenderersThatGetNoGeometryDrawNothing)
{
    // Empty, mesh mode without a mesh, and more particles than the device grants.
    ParticleSystem* empty = MakeSystem("Empty");
    ParticleSystem* meshes = MakeSystem("Meshes");
    Fill(*meshes, 3);
    RendererOf(*meshes)->SetRenderMode(kParticleRenderMesh);
    Schedule({RendererOf(*empty), RendererOf(*meshes)}, *NewCamera(true));
    EXPECT_EQ(particles->batches, 0);
    EXPECT_EQ(RendererOf(*empty)->GetRenderParticleCount(), 0u);

    ParticleSystem* big = MakeSystem("Big");
    Fill(*big, 1000);
    particles->vbo->limit = 208 * 999;
    Schedule({RendererOf(*big)}, *NewCamera(true));
    EXPECT_EQ(RendererOf(*big)->GetChunkHandle().vbPtr, nullptr);
    Draw({RendererOf(*empty), RendererOf(*meshes), RendererOf(*big)});
    EXPECT_TRUE(particles->vbo->draws.empty());
}

TEST_F(ParticleRendererTest, SystemDestroyedWhileItsJobRunsIsFreedByTheJob)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 4);
    ParticleSystemRenderer* renderer = RendererOf(*system);
    particles->holdJobs = true;
    Schedule({renderer}, *NewCamera(true));
    ASSERT_EQ(particles->held.size(), 2u);
    EXPECT_EQ(system->GetParticles().GetRefCount(), 2);
    Korvo::GameObject* go = &system->GetGameObject();
    objects.erase(std::find(objects.begin(), objects.end(), go));
    DestroyObjectHighLevel(go, true);
    // The jobs run now, after the system went (its store emptied by the deactivation); the particle
    // job holds the last reference and frees the store and the render-time modules (ASan checks).
    std::vector<ParticleSystemVertex> vertices(16);
    std::vector<uint16_t> indices(24); // six per particle
    for (size_t i = 0; i < particles->held.size(); ++i)
    {
        GeometryJobData* data = particles->held[i];
        const bool indexJob = particles->lastInstructions[i].indexCount != 0;
        data->vertexData = indexJob ? nullptr : vertices.data();
        data->indexData = indexJob ? indices.data() : nullptr;
        data->indexCount = particles->lastInstructions[i].indexCount;
        particles->heldJob(data);
    }
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 18, indices.end()),
              (std::vector<uint16_t>{12, 13, 14, 12, 14, 15}));
}

// [SECTION] Worker threads

class ParticleRendererThreadedTest : public ParticleRendererTest
{
protected:
    ParticleRendererThreadedTest() : ParticleRendererTest(3) {}
};

TEST_F(ParticleRendererThreadedTest, JobsOnWorkersWriteWhatTheWriterWritesAndFreeTheirData)
{
    std::vector<ParticleSystemRenderer*> renderers;
    for (int i = 0; i < 6; ++i)
    {
        ParticleSystem* system = MakeSystem();
        Fill(*system, size_t(500 + 300 * i));
        ParticleSystemRenderer* renderer = RendererOf(*system);
        renderer->SetRenderMode(i % 4);
        renderer->SetSortMode(i % 3);
        renderers.push_back(renderer);
    }
    Camera* camera = NewCamera(false);
    Schedule(renderers, *camera);
    ASSERT_EQ(particles->batches, 1);
    for (ParticleSystemRenderer* renderer : renderers)
    {
        ParticleSystem& system = *static_cast<ParticleSystem*>(
            renderer->GetGameObject().QueryComponentExactTypeImplementation(ParticleSystem::GetClassIDStatic()));
        // The job left the store in drawing order: the writer here runs on it unsorted.
        ParticleSystemRendererData data = renderer->GetData();
        data.m_SortMode = kParticleSortNone;
        Prepared here(uint32_t(system.GetParticleCount()));
        renderer->PrepareForRender(system, *camera, camera->CalculateFarPlaneWorldSpaceLength(), here.temp);
        ParticleSystemRenderer::PrepareForRenderThreaded(system.GetNonIncrementalModules(), here.particleTemp,
                                                         system.GetParticles(), here.temp, data);
        std::vector<ParticleSystemVertex> direct(4 * system.GetParticleCount());
        ParticleSystemGeometryJob::DrawParticles(here.temp, data, system.GetParticles(), here.particleTemp,
                                                 direct.data());
        const std::vector<ParticleSystemVertex> written = VerticesOf(*renderer);
        ASSERT_EQ(written.size(), direct.size());
        EXPECT_EQ(std::memcmp(direct.data(), written.data(), direct.size() * sizeof(ParticleSystemVertex)), 0);
        EXPECT_EQ(system.GetParticles().GetRefCount(), 1);
    }
}
