// The shape module's mesh types: the triangle table (areas, sub-mesh choice, dropped topologies,
// bad indices and positions), the three placements, normals and colours, skinning of the sampled
// vertices, holding the mesh data for one update, deleting and editing the mesh while the system
// runs, and the closed form with a shape.

#include "tests/Runtime/ParticleSystem/ParticleRendererTestWorld.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
struct SubMeshDesc
{
    GfxPrimitiveType topology;
    std::vector<uint16_t> indices;
};

class MeshEmission : public ParticleRendererWorld
{
protected:
    explicit MeshEmission(int workers = 0) : ParticleRendererWorld(workers) {}

    Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<SubMeshDesc>& subMeshes,
                   const std::vector<Vector3f>& normals = {}, const std::vector<ColorRGBA32>& colors = {})
    {
        Mesh* mesh = ProduceObject<Mesh>();
        meshIDs.push_back(mesh->GetInstanceID());
        mesh->SetVertices(positions.data(), positions.size());
        if (!normals.empty())
            mesh->SetNormals(normals.data(), normals.size());
        if (!colors.empty())
            mesh->SetColors(colors.data(), colors.size());
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_IndexBuffer.clear();
        data.m_SubMeshes.clear();
        for (const SubMeshDesc& desc : subMeshes)
        {
            SubMesh sm;
            sm.topology = desc.topology;
            sm.firstByte = uint32_t(data.m_IndexBuffer.size());
            sm.indexCount = uint32_t(desc.indices.size());
            sm.vertexCount = uint32_t(positions.size());
            data.m_IndexBuffer.resize_initialized(data.m_IndexBuffer.size() + 2 * desc.indices.size(), 0);
            if (!desc.indices.empty())
                std::memcpy(&data.m_IndexBuffer[sm.firstByte], desc.indices.data(), 2 * desc.indices.size());
            data.m_SubMeshes.push_back(sm);
        }
        mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
        return mesh;
    }

    // The system's shape on the mesh, its table built and its data held.
    ShapeModule& MeshShape(ParticleSystem& system, Mesh* mesh, int placement = kMeshPlacementTriangle)
    {
        ShapeModule& shape = system.GetShapeModule();
        shape.SetType(kShapeMesh);
        shape.SetMesh(PPtr<Mesh>(mesh));
        shape.SetPlacementMode(placement);
        shape.UpdateCachedMesh();
        shape.AcquireMeshData(Matrix4x4f::identity);
        return shape;
    }

    // n particles at the origin moving along +z, coloured `color`, started by the shape.
    static void StartAll(ShapeModule& shape, ParticleSystemParticles& p, size_t n,
                         ColorRGBA32 color = ColorRGBA32(200, 100, 50, 255))
    {
        p.array_resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            particletest::SetParticle(p, i, Vector3f(0, 0, 0), 1.0f, color, 0.0f, Vector3f(0, 0, 1));
        }
        ParticleSystemReadOnlyState ro;
        ParticleSystemState state;
        shape.Start(ro, state, p, Matrix4x4f::identity, 0, 0.0f, true);
    }
};

const std::vector<Vector3f> kTwoTriangles = {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {10, 0, 0}, {11, 0, 0}, {10, 2, 0}};

TEST_F(MeshEmission, SurfaceShareFollowsAreaAndEdgesAndVerticesPlaceOnThem)
{
    ParticleSystem* system = MakeSystem();
    Mesh* mesh = MakeMesh(kTwoTriangles, {{kPrimitiveTriangles, {3, 4, 5, 0, 1, 2}}});
    ShapeModule& shape = MeshShape(*system, mesh);
    ASSERT_EQ(shape.GetTriangleTable().size(), 2u);
    EXPECT_EQ(shape.GetTriangleTable()[0].area, 3.0f) << "largest first";
    EXPECT_EQ(shape.GetTotalArea(), 4.0f);
    ParticleSystemParticles p;
    StartAll(shape, p, 10000);
    size_t large = 0;
    for (size_t i = 0; i < p.array_size(); ++i)
        large += p.position[i].x < 5.0f;
    EXPECT_NEAR(double(large) / 10000.0, 0.75, 0.02);

    // Edge placement: every point on a side of its triangle.
    shape.SetPlacementMode(kMeshPlacementEdge);
    StartAll(shape, p, 2000);
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const Vector3f q = p.position[i];
        const bool onLarge = q.x < 5.0f;
        const float x = onLarge ? q.x / 3.0f : q.x - 10.0f, y = q.y / 2.0f;
        ASSERT_TRUE(std::fabs(x) < 1e-5f || std::fabs(y) < 1e-5f || std::fabs(x + y - 1.0f) < 1e-5f)
            << i << " (" << q.x << ", " << q.y << ")";
    }

    // Vertex placement: corner k % 3 of entry k / 3 with k = draw % (3 x triangles).
    shape.SetPlacementMode(kMeshPlacementVertex);
    Rand copy = shape.GetRandom();
    StartAll(shape, p, 50);
    for (size_t i = 0; i < 50; ++i)
    {
        const uint32_t k = copy.Get() % 6u;
        const MeshTriangleData& entry = shape.GetTriangleTable()[k / 3];
        ASSERT_EQ(p.position[i], kTwoTriangles[entry.indices[k % 3]]) << i;
    }
}

TEST_F(MeshEmission, TableBuildBySubMeshTopologyAndBadInput)
{
    ParticleSystem* system = MakeSystem();
    const std::vector<Vector3f> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}};
    struct Case
    {
        const char* name;
        std::vector<SubMeshDesc> subMeshes;
        bool useIndex;
        int materialIndex;
        size_t triangles; // 0 with dropped: the mesh is not used at all
        bool dropped;
    };
    const Case cases[] = {
        {"two triangle sub-meshes", {{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveTriangles, {0, 2, 3, 0, 3, 4}}}, false, 0, 3, false},
        {"material index 1: the second only", {{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveTriangles, {0, 2, 3, 0, 3, 4}}}, true, 1, 2, false},
        {"material index 7 clamped to 1", {{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveTriangles, {0, 2, 3, 0, 3, 4}}}, true, 7, 2, false},
        {"a strip becomes its triangles", {{kPrimitiveTriangleStrip, {0, 1, 3, 2}}}, false, 0, 2, false},
        {"a line sub-mesh drops the mesh", {{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveLines, {0, 1}}}, false, 0, 0, true},
        {"a point sub-mesh drops the mesh", {{kPrimitivePoints, {0, 1}}}, false, 0, 0, true},
        {"a line sub-mesh not in use is skipped", {{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveLines, {0, 1}}}, true, 0, 1, false},
        {"an index past the vertices skips its triangle", {{kPrimitiveTriangles, {0, 1, 2, 0, 9, 2, 60000, 1, 2}}}, false, 0, 1, false},
        {"a short index count keeps whole triangles", {{kPrimitiveTriangles, {0, 1, 2, 0, 2}}}, false, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = MakeMesh(quad, c.subMeshes);
        ShapeModule& shape = system->GetShapeModule();
        shape.SetUseMeshMaterialIndex(c.useIndex);
        shape.SetMeshMaterialIndex(c.materialIndex);
        MeshShape(*system, mesh);
        EXPECT_EQ(shape.GetResolvedMesh() == nullptr, c.dropped);
        EXPECT_EQ(shape.GetTriangleTable().size(), c.triangles);
        ParticleSystemParticles p;
        StartAll(shape, p, 200);
        for (size_t i = 0; i < p.array_size(); ++i)
        {
            if (c.dropped)
                ASSERT_EQ(p.position[i], Vector3f(0, 0, 0)) << "the initial module's origin stays";
            else
                ASSERT_TRUE(p.position[i].x >= 0 && p.position[i].x <= 1 && p.position[i].z == 0) << i;
        }
        if (c.materialIndex == 7)
            EXPECT_EQ(shape.GetMeshMaterialIndex(), 1);
        shape.ReleaseMeshData();
    }
}

TEST_F(MeshEmission, ZeroAndNaNAreasStayOnTheTable)
{
    ParticleSystem* system = MakeSystem();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Collinear triangles: the total area is 0 and every particle lands on the first entry.
    Mesh* flat = MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 7, 0}, {0, 8, 0}, {0, 9, 0}},
                          {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    ShapeModule& shape = MeshShape(*system, flat);
    EXPECT_EQ(shape.GetTotalArea(), 0.0f);
    const MeshTriangleData first = shape.GetTriangleTable()[0];
    ParticleSystemParticles p;
    StartAll(shape, p, 500);
    const bool firstOnX = first.indices[0] < 3;
    for (size_t i = 0; i < p.array_size(); ++i)
        ASSERT_EQ(firstOnX ? p.position[i].y : p.position[i].x, 0.0f) << i;
    shape.ReleaseMeshData();

    // NaN corners: no crash, every draw within the table.
    Mesh* broken = MakeMesh({{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                            {{kPrimitiveTriangles, {0, 1, 2, 1, 2, 3, 0, 2, 3}}});
    for (int placement : {0, 1, 2})
    {
        MeshShape(*system, broken, placement);
        EXPECT_EQ(shape.GetTriangleTable().size(), 3u);
        EXPECT_FALSE(std::isnan(shape.GetTotalArea()));
        StartAll(shape, p, 500);
        shape.ReleaseMeshData();
    }
}

TEST_F(MeshEmission, NormalOffsetDirectionAndColours)
{
    ParticleSystem* system = MakeSystem();
    const std::vector<Vector3f> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Vector3f> up = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const ColorRGBA32 start(200, 100, 50, 255);

    Mesh* withNormals = MakeMesh(tri, {{kPrimitiveTriangles, {0, 1, 2}}}, up);
    ShapeModule& shape = system->GetShapeModule();
    shape.SetMeshNormalOffset(0.5f);
    shape.SetUseMeshColors(false);
    for (int placement : {0, 1, 2})
    {
        MeshShape(*system, withNormals, placement);
        ParticleSystemParticles p;
        StartAll(shape, p, 100, start);
        for (size_t i = 0; i < p.array_size(); ++i)
        {
            ASSERT_FLOAT_EQ(p.position[i].z, 0.5f) << placement;
            ASSERT_EQ(p.velocity[i], Vector3f(0, 0, 1));
            ASSERT_EQ(p.color[i], start) << "a white tint is (c x 256) >> 8 = c";
        }
        shape.ReleaseMeshData();
    }

    // Without normals: no direction, so no speed.
    Mesh* bare = MakeMesh(tri, {{kPrimitiveTriangles, {0, 1, 2}}});
    MeshShape(*system, bare);
    ParticleSystemParticles p;
    StartAll(shape, p, 20);
    for (size_t i = 0; i < p.array_size(); ++i)
        ASSERT_EQ(p.velocity[i], Vector3f(0, 0, 0));
    shape.ReleaseMeshData();

    // Vertex colours tint when asked: one red corner and two blue ones.
    Mesh* coloured = MakeMesh(tri, {{kPrimitiveTriangles, {0, 1, 2}}}, up,
                              {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255), ColorRGBA32(0, 0, 255, 255)});
    shape.SetUseMeshColors(true);
    shape.SetMeshNormalOffset(0.0f);
    MeshShape(*system, coloured, kMeshPlacementVertex);
    StartAll(shape, p, 100, ColorRGBA32(255, 255, 255, 255));
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const bool red = p.position[i] == tri[0];
        ASSERT_EQ(p.color[i], red ? ColorRGBA32(255, 0, 0, 255) : ColorRGBA32(0, 0, 255, 255)) << i;
    }
    shape.ReleaseMeshData();
}

TEST_F(MeshEmission, RendererMaterialColourTintsWithoutVertexColours)
{
    Vistrel::CommonPropertyNames::StaticInitialize();
    ParticleSystem* system = MakeSystem();
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{kPrimitiveTriangles, {0, 1, 2}}});
    MeshRenderer* drawn = MakeDrawn(mesh);
    struct Case
    {
        const char* property;
        ColorRGBA32 expected;
    };
    // In this order, so that a material holding both "_TintColor" and "_Color" shows the latter wins.
    Korvo::Material* material = CreateObjectFromCode<Korvo::Material>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    for (const Case& c : {Case{"_Other", ColorRGBA32(255, 255, 255, 255)}, Case{"_TintColor", ColorRGBA32(0, 255, 0, 255)},
                          Case{"_Color", ColorRGBA32(255, 0, 0, 255)}})
    {
        SCOPED_TRACE(c.property);
        const bool red = std::strcmp(c.property, "_Color") == 0;
        material->SetColor(Korvo::Material::FastPropertyName(c.property), ColorRGBAf(red ? 1.0f : 0.0f, red ? 0.0f : 1.0f, 0, 1));
        drawn->SetMaterial(PPtr<Korvo::Material>(material), 0);
        ShapeModule& shape = system->GetShapeModule();
        shape.SetType(kShapeMeshRenderer);
        shape.SetMeshRenderer(PPtr<MeshRenderer>(drawn));
        shape.UpdateCachedMesh();
        shape.AcquireMeshData(Matrix4x4f::identity);
        ASSERT_EQ(shape.GetResolvedMesh(), mesh);
        ParticleSystemParticles p;
        StartAll(shape, p, 10, ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(p.color[0], c.expected);
        shape.ReleaseMeshData();
    }
    drawn->SetMaterial(PPtr<Korvo::Material>(), 0);
    DestroySingleObject(material);
}

TEST_F(MeshEmission, RendererTypesEmitFromTheRenderersTransform)
{
    ParticleSystem* system = MakeSystem();
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{kPrimitiveTriangles, {0, 1, 2}}});
    MeshRenderer* drawn = MakeDrawn(mesh);
    TransformOf(drawn->GetGameObject()).SetLocalPosition(Vector3f(5, 0, 0));
    ShapeModule& shape = system->GetShapeModule();
    shape.SetType(kShapeMeshRenderer);
    shape.SetMeshRenderer(PPtr<MeshRenderer>(drawn));
    ParticleSystem::Update0(*system, 0.1f);
    EXPECT_EQ(system->GetState().localToWorld.GetPosition(), Vector3f(5, 0, 0));
    EXPECT_TRUE(shape.HoldsMeshData());
    ParticleSystem::Update2(*system);
    // A renderer that is gone leaves the system's own transform and no mesh.
    Korvo::GameObject* rendererObject = &drawn->GetGameObject();
    objects.erase(std::remove(objects.begin(), objects.end(), rendererObject), objects.end());
    DestroyObjectHighLevel(rendererObject, true);
    ParticleSystem::Update0(*system, 0.1f);
    EXPECT_EQ(system->GetState().localToWorld.GetPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(shape.GetResolvedMesh(), nullptr);
    EXPECT_FALSE(shape.HoldsMeshData());
    ParticleSystem::Update2(*system);
}

TEST_F(MeshEmission, SkinnedVerticesFollowTheirBones)
{
    Vector3f positions[2] = {{1, 0, 0}, {0, 1, 0}};
    Vector3f normals[2] = {{0, 0, 1}, {0, 0, 1}};
    MeshSampleSource source;
    source.positions = StrideIterator<Vector3f>(positions, sizeof(Vector3f));
    source.normals = StrideIterator<Vector3f>(normals, sizeof(Vector3f));
    source.vertexCount = 2;
    SkinMeshInfo* skin = SkinMeshInfo::Allocate(2, 0);
    skin->boneCount = 2;
    skin->influenceCount = 2;
    skin->cachedPose[0].SetTranslate(Vector3f(10, 0, 0));
    skin->cachedPose[1].SetTranslate(Vector3f(0, 20, 0));
    const int32_t one[2] = {1, 0};
    const BoneInfluence2 two[2] = {{{0.5f, 0.5f}, {0, 1}}, {{1.0f, 0.0f}, {1, 0}}};
    BoneInfluence four[2];
    four[0].weight[0] = 0.25f, four[0].weight[1] = 0.75f, four[0].boneIndex[0] = 0, four[0].boneIndex[1] = 1;
    four[1].weight[0] = 1.0f, four[1].boneIndex[0] = 0;
    struct Case
    {
        int bones;
        const void* influences;
        Vector3f first, second;
    };
    const Case cases[] = {{1, one, {1, 20, 0}, {10, 1, 0}},
                          {2, two, {6, 10, 0}, {0, 21, 0}},
                          {4, four, {3.5f, 15, 0}, {10, 1, 0}}};
    source.skin = skin;
    for (const Case& c : cases)
    {
        skin->bonesPerVertex = c.bones;
        skin->compactSkin = c.influences;
        Vector3f p, n;
        ColorRGBA32 color;
        CalculateVertexData(p, n, color, 0, source);
        EXPECT_EQ(p, c.first) << c.bones;
        EXPECT_EQ(n, Vector3f(0, 0, 1)) << "a translation leaves the normal";
        CalculateVertexData(p, n, color, 1, source);
        EXPECT_EQ(p, c.second) << c.bones;
        EXPECT_EQ(color, ColorRGBA32(255, 255, 255, 255));
    }

    // Three bones per vertex has no record form: the vertex stays unskinned, even with the spare
    // matrix slots holding NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int e = 0; e < 16; ++e)
        skin->cachedPose[1].GetPtr()[e] = nan;
    skin->bonesPerVertex = 3;
    skin->compactSkin = four;
    Vector3f p, n;
    ColorRGBA32 color;
    CalculateVertexData(p, n, color, 0, source);
    EXPECT_EQ(p, positions[0]);
    EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    // A bone index outside the matrices leaves the vertex too.
    skin->bonesPerVertex = 1;
    const int32_t outside[2] = {7, -1};
    skin->compactSkin = outside;
    CalculateVertexData(p, n, color, 0, source);
    EXPECT_EQ(p, positions[0]);
    SkinMeshInfo::Deallocate(skin);
}

TEST_F(MeshEmission, DataHeldForOneUpdateAndDeletedMeshStopsEmission)
{
    ParticleSystem* system = MakeSystem();
    SetIsWorldPlaying(true);
    Mesh* mesh = MakeMesh(kTwoTriangles, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    ShapeModule& shape = system->GetShapeModule();
    shape.SetType(kShapeMesh);
    shape.SetMesh(PPtr<Mesh>(mesh));
    shape.UpdateCachedMesh();
    system->GetEmissionModule().GetEmissionData().rate.SetScalar(100.0f);
    system->Play();
    const int before = mesh->GetSharedMeshData().GetRefCount();
    for (int frame = 0; frame < 3; ++frame)
    {
        ParticleSystem::Update0(*system, 0.1f);
        EXPECT_TRUE(shape.HoldsMeshData());
        EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), before + 1) << "acquired once";
        ParticleSystem::Update1(*system, system->GetParticles(), 0.1f, false, false, 0);
        ParticleSystem::Update2(*system);
        EXPECT_FALSE(shape.HoldsMeshData());
        EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), before);
    }
    ASSERT_GT(system->GetParticleCount(), 0u);
    const ParticleSystemParticles& p = system->GetParticles();
    for (size_t i = 0; i < p.array_size(); ++i)
        ASSERT_EQ(p.position[i].z, 0.0f) << "on the mesh";

    // Deleted while playing, with the data held: the update finishes on the held data, then the
    // shape emits nothing more.
    ParticleSystem::Update0(*system, 0.1f);
    DestroySingleObject(mesh);
    EXPECT_EQ(shape.GetResolvedMesh(), nullptr);
    ParticleSystem::Update1(*system, system->GetParticles(), 0.1f, false, false, 0);
    ParticleSystem::Update2(*system);
    const size_t count = system->GetParticleCount();
    ParticleSystem::Update0(*system, 0.1f);
    EXPECT_FALSE(shape.HoldsMeshData());
    ParticleSystem::Update1(*system, system->GetParticles(), 0.1f, false, false, 0);
    ParticleSystem::Update2(*system);
    EXPECT_GT(system->GetParticleCount(), count) << "still emitting, from the origin";
}

TEST_F(MeshEmission, ClosedFormPlacesWithTheShapeAndBoundsHoldIt)
{
    ParticleSystem* system = MakeSystem();
    SetIsWorldPlaying(true);
    system->GetInitialModule().GetLifeTimeCurve().SetScalar(2.0f);
    system->GetInitialModule().GetSpeedCurve().SetScalar(0.5f);
    system->GetEmissionModule().GetEmissionData().rate.SetScalar(50.0f);
    ShapeModule& shape = system->GetShapeModule();
    shape.SetType(kShapeSphereShell);
    shape.SetRadius(3.0f);
    system->Simulate(4.0f, true);
    ASSERT_TRUE(system->DetermineSupportsProcedural());
    const ParticleSystemParticles& p = system->GetParticles();
    ASSERT_GT(p.array_size(), 50u);
    const ParticleSystemState& state = system->GetState();
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const float t = p.agePercent[i] * 0.01f * 2.0f;
        ASSERT_NEAR(Magnitude(p.position[i]), 3.0f + 0.5f * t, 1e-3f) << "started on the shell, moving out";
        for (int axis = 0; axis < 3; ++axis)
            ASSERT_TRUE(p.position[i][axis] >= state.boundsMin[axis] && p.position[i][axis] <= state.boundsMax[axis]);
    }
    EXPECT_LT(state.boundsMax.x, 3.0f + 1.0f + 0.71f + 1e-4f) << "the shape's box, not the particles'";
}

class MeshEmissionThreads : public MeshEmission
{
protected:
    MeshEmissionThreads() : MeshEmission(2) {}
};

TEST_F(MeshEmissionThreads, EditingTheMeshWhileJobsRunWaitsForThem)
{
    SetIsWorldPlaying(true);
    std::vector<Vector3f> positions = kTwoTriangles;
    Mesh* mesh = MakeMesh(positions, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    std::vector<ParticleSystem*> systems;
    for (int s = 0; s < 4; ++s)
    {
        ParticleSystem* system = MakeSystem();
        SetIsWorldPlaying(true);
        system->GetShapeModule().SetType(kShapeMesh);
        system->GetShapeModule().SetMesh(PPtr<Mesh>(mesh));
        system->GetShapeModule().UpdateCachedMesh();
        system->GetEmissionModule().GetEmissionData().rate.SetScalar(2000.0f);
        system->Play();
        systems.push_back(system);
    }
    // A time manager of captured frames: 1/30 s each.
    TimeManager* time = ProduceObject<TimeManager>();
    time->Reset();
    time->AwakeFromLoad(kDefaultAwakeFromLoad);
    time->ResetTime(true);
    SetManagerPtrInContext(kTimeManager, time);
    time->SetCaptureFramerate(30);
    for (int frame = 0; frame < 6; ++frame)
    {
        time->Update();
        ParticleSystem::BeginUpdateAll();
        // What a LateUpdate may do while the jobs run: move the vertices.
        for (Vector3f& v : positions)
            v.z += 1.0f;
        mesh->SetVertices(positions.data(), positions.size());
        ParticleSystem::EndUpdateAll();
    }
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(time);
    for (ParticleSystem* system : systems)
    {
        EXPECT_GT(system->GetParticleCount(), 0u);
        EXPECT_EQ(system->GetShapeModule().GetTriangleTable().size(), 2u);
    }
}
} // namespace
