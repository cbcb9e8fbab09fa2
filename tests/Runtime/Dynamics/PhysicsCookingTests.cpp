// The cooking path: the memory stream, welding, extraction from meshes, the cooker and the reader
// of cooked streams.

#include "Platform/PhysX/PxCooking.h"
#include "Runtime/Dynamics/PhysicsCooking.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "tests/Runtime/Dynamics/MeshColliderTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace physx;
using serializetest::LogRecorder;

namespace
{
template <class T>
void Put(std::vector<std::uint8_t>& out, T value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

std::vector<std::uint8_t> TriangleStream(std::uint32_t flags, const std::vector<PxVec3>& points,
                                         const std::vector<std::uint32_t>& indices, std::uint32_t triangleCount)
{
    std::vector<std::uint8_t> out = {'K', 'T', 'R', 'I'};
    Put<std::uint32_t>(out, 1);
    Put(out, flags);
    Put<std::uint32_t>(out, std::uint32_t(points.size()));
    Put(out, triangleCount);
    for (const PxVec3& p : points)
        Put(out, p);
    for (std::uint32_t i : indices)
        Put(out, i);
    return out;
}

const std::vector<PxVec3> kTetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
} // namespace

TEST(MemoryStreamTest, GrowsByPageOrTwiceTheWriteAndReadsOnlyWrittenBytes)
{
    MemoryStream small(nullptr, 0);
    std::uint8_t bytes[5000] = {};
    for (int i = 0; i < 5000; ++i)
        bytes[i] = std::uint8_t(i);
    EXPECT_EQ(small.write(bytes, 100), 100u);
    EXPECT_EQ(small.capacity(), 4096u);

    MemoryStream large(nullptr, 0);
    EXPECT_EQ(large.write(bytes, 5000), 5000u);
    EXPECT_EQ(large.capacity(), 10000u);
    EXPECT_EQ(std::memcmp(large.data(), bytes, 5000), 0);

    // The capacity beyond the written bytes is never read back.
    std::uint8_t out[200];
    std::memset(out, 0xEE, sizeof(out));
    EXPECT_EQ(small.read(out, 60), 60u);
    EXPECT_EQ(small.read(out + 60, 140), 40u);
    EXPECT_EQ(std::memcmp(out, bytes, 100), 0);
    EXPECT_EQ(out[100], 0xEE);
    EXPECT_EQ(small.read(out, 10), 0u);

    // A stream over given bytes counts them as written.
    std::uint8_t given[3] = {7, 8, 9};
    MemoryStream over(given, 3);
    EXPECT_EQ(over.getLength(), 3u);
    EXPECT_EQ(over.read(out, 10), 3u);
    EXPECT_EQ(out[2], 9);
}

TEST(WeldVertexArrayTest, MergesExactCopiesAndRewritesIndices)
{
    // Vertex 0 appears three times (0, 3, 6) among six triangles.
    dynamic_array<Vector3f> vertices;
    const Vector3f p(1.5f, -2, 3), others[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}};
    vertices.push_back(p);
    vertices.push_back(others[0]);
    vertices.push_back(others[1]);
    vertices.push_back(p);
    vertices.push_back(others[2]);
    vertices.push_back(others[3]);
    vertices.push_back(p);
    vertices.push_back(others[4]);
    vertices.push_back(others[5]);
    dynamic_array<std::uint32_t> triangles;
    for (std::uint32_t i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 4, 7, 3, 5, 8, 6, 1, 2})
        triangles.push_back(i);
    dynamic_array<int> remap;
    ASSERT_TRUE(WeldVertexArray(vertices, triangles, remap));
    ASSERT_EQ(vertices.size(), 7u);
    EXPECT_EQ(remap[3], 0);
    EXPECT_EQ(remap[6], 0);
    const std::uint32_t expected[] = {0, 1, 2, 0, 3, 4, 0, 5, 6, 0, 3, 5, 0, 4, 6, 0, 1, 2};
    for (size_t i = 0; i < triangles.size(); ++i)
        EXPECT_EQ(triangles[i], expected[i]) << i;
    for (std::uint32_t i : triangles)
        EXPECT_LT(i, vertices.size());

    // Nothing to merge: false, nothing changed.
    dynamic_array<Vector3f> distinct;
    for (const Vector3f& v : others)
        distinct.push_back(v);
    dynamic_array<std::uint32_t> same;
    for (std::uint32_t i : {5, 4, 3})
        same.push_back(i);
    EXPECT_FALSE(WeldVertexArray(distinct, same, remap));
    EXPECT_EQ(distinct.size(), 6u);
    EXPECT_EQ(distinct[5], others[5]);
    EXPECT_EQ(same[0], 5u);
}

TEST(WeldVertexArrayTest, ManyVerticesInSharedBucketsAndInfluences)
{
    // 1000 distinct points, each written twice: every chain walk must find its own copy.
    dynamic_array<Vector3f> vertices;
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < 1000; ++i)
            vertices.push_back(Vector3f(float(i % 10), float(i / 10 % 10), float(i / 100)));
    dynamic_array<std::uint32_t> triangles;
    triangles.push_back(1999);
    dynamic_array<int> remap;
    ASSERT_TRUE(WeldVertexArray(vertices, triangles, remap));
    EXPECT_EQ(vertices.size(), 1000u);
    EXPECT_EQ(triangles[0], 999u);

    // With influences, equal positions with other weights stay apart; near-equal weights merge.
    dynamic_array<Vector3f> skinned;
    for (int i = 0; i < 3; ++i)
        skinned.push_back(Vector3f(1, 2, 3));
    dynamic_array<BoneInfluence> influences;
    for (float w : {1.0f, 1 + 5e-7f, 0.5f})
    {
        BoneInfluence influence;
        influence.weight[0] = w;
        influences.push_back(influence);
    }
    dynamic_array<std::uint32_t> none;
    ASSERT_TRUE(WeldVertexArray(skinned, &influences, none, remap));
    EXPECT_EQ(skinned.size(), 2u);
    EXPECT_EQ(influences.size(), 2u);
    EXPECT_EQ(remap[1], 0);
    EXPECT_EQ(remap[2], 1);
    EXPECT_EQ(influences[1].weight[0], 0.5f);
}

class ExtractionTest : public ::testing::Test
{
protected:
    ExtractionTest() { InitializeObjectModelWithMeshColliders(); }
    ~ExtractionTest() override
    {
        for (Mesh* mesh : meshes)
            DestroySingleObject(mesh);
    }
    Mesh* Make(const std::vector<Vector3f>& points, const std::vector<std::uint32_t>& indices, GfxPrimitiveType topology)
    {
        Mesh* mesh = ProduceObject<Mesh>();
        meshes.push_back(mesh);
        mesh->SetName("probe");
        mesh->SetVertices(points.data(), points.size());
        if (!indices.empty())
            EXPECT_TRUE(mesh->SetIndices(indices.data(), indices.size(), 0, topology));
        return mesh;
    }
    std::vector<Mesh*> meshes;
    dynamic_array<Vector3f> vertices;
    dynamic_array<std::uint32_t> triangles;
    dynamic_array<int> remap;
};

TEST_F(ExtractionTest, TrianglesStripsAndWelding)
{
    Mesh* cube = Make({}, {}, kPrimitiveTriangles);
    LogRecorder log;
    EXPECT_FALSE(ExtractDataFromMesh(*cube, vertices, triangles, remap)); // no vertices, no message
    EXPECT_TRUE(log.Lines().empty());

    cube = MakeCubeMesh();
    meshes.push_back(cube);
    ASSERT_TRUE(ExtractDataFromMesh(*cube, vertices, triangles, remap));
    EXPECT_EQ(vertices.size(), 8u); // 24 face corners weld into the cube's corners
    EXPECT_EQ(triangles.size(), 36u);

    Mesh* strip = Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 3}, kPrimitiveTriangleStrip);
    ASSERT_TRUE(ExtractDataFromMesh(*strip, vertices, triangles, remap));
    ASSERT_EQ(triangles.size(), 6u);
    const std::uint32_t expected[] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(triangles[i], expected[i]);
}

TEST_F(ExtractionTest, BadMeshesGiveTheirMessages)
{
    struct Case
    {
        GfxPrimitiveType topology;
        const char* text;
    };
    const Case cases[] = {
        {kPrimitiveQuads, "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". Please "
                          "use either \"TriangleStrip\" or \"Triangles\". Please make sure you have unchecked \"Keep "
                          "Quads\" on your model's Import Settings. Mesh name \"probe\""},
        {kPrimitiveLines, "Submesh 0 uses unsupported primitive type \"Lines\". Please use either \"TriangleStrip\" or "
                          "\"Triangles\". Mesh name"},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 3}, c.topology);
        LogRecorder log;
        EXPECT_FALSE(ExtractDataFromMesh(*mesh, vertices, triangles, remap));
        EXPECT_EQ(log.Count(c.text), 1u) << c.text;
    }

    // A non-finite vertex is reported once; extraction goes on.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Mesh* odd = Make({{0, 0, 0}, {nan, 1, 2}, {0, 1, 0}, {0, std::numeric_limits<float>::infinity(), 0}}, {0, 1, 2},
                     kPrimitiveTriangles);
    {
        LogRecorder log;
        EXPECT_TRUE(ExtractDataFromMesh(*odd, vertices, triangles, remap));
        EXPECT_EQ(log.Count("Collision mesh vertex at index 1 contains a non-finite value (nan, 1.000000, 2.000000). "
                            "This might cause a crash. Mesh name \"probe\""),
                  1u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }

    // Stored data can name indices past the vertices or a range past the index buffer.
    Mesh* bad = Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    reinterpret_cast<std::uint16_t*>(bad->GetWritableSharedMeshData().m_IndexBuffer.data())[2] = 3;
    {
        LogRecorder log;
        EXPECT_FALSE(ExtractDataFromMesh(*bad, vertices, triangles, remap));
        EXPECT_EQ(log.Count("Submesh 0 has an index (3) past the 3 vertices."), 1u);
    }
    bad->GetWritableSharedMeshData().m_SubMeshes[0].indexCount = 300;
    {
        LogRecorder log;
        EXPECT_FALSE(ExtractDataFromMesh(*bad, vertices, triangles, remap));
        EXPECT_EQ(log.Count("Failed getting triangles. Submesh 0 has no indices. Mesh name \"probe\""), 1u);
    }
    bad->GetWritableSharedMeshData().m_SubMeshes[0].indexCount = 1;
    bad->GetWritableSharedMeshData().m_SubMeshes[0].firstByte = 1; // between two indices
    {
        LogRecorder log;
        EXPECT_FALSE(ExtractDataFromMesh(*bad, vertices, triangles, remap));
        EXPECT_EQ(log.Count("Failed getting triangles. Submesh 0 has no indices."), 1u);
    }
    bad->GetWritableSharedMeshData().m_IndexBuffer.clear();
    {
        LogRecorder log;
        EXPECT_FALSE(ExtractDataFromMesh(*bad, vertices, triangles, remap));
        EXPECT_EQ(log.Count("Failed getting triangles. Submesh 0 has no indices."), 1u);
    }
}

TEST(PxCookingTest, ConvexHullsAreComputedAndLimited)
{
    MeshColliderWorld world;
    PxPhysics& sdk = *PhysicsManager::GetDynamicsSDK();
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, sdk.getFoundation(), PxCookingParams(sdk.getTolerancesScale()));
    ASSERT_NE(cooking, nullptr);

    // A cube with its centre: the hull keeps the eight corners.
    std::vector<PxVec3> cube = {{0, 0, 0}};
    for (int i = 0; i < 8; ++i)
        cube.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    PxConvexMeshDesc desc;
    desc.points = {cube.data(), PxU32(cube.size()), 12};
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(cooking->cookConvexMesh(desc, stream));
    PxConvexMesh* hull = sdk.createConvexMesh(stream);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 8u);
    hull->release();

    // 2000 points on a sphere are reduced to the limit or below.
    std::vector<PxVec3> sphere;
    for (int i = 0; i < 2000; ++i)
    {
        const float z = 1 - 2 * (i + 0.5f) / 2000, r = std::sqrt(1 - z * z), a = i * 2.3999632f;
        sphere.emplace_back(r * std::cos(a), r * std::sin(a), z);
    }
    desc.points = {sphere.data(), PxU32(sphere.size()), 12};
    MemoryStream big(nullptr, 0);
    ASSERT_TRUE(cooking->cookConvexMesh(desc, big));
    hull = sdk.createConvexMesh(big);
    ASSERT_NE(hull, nullptr);
    EXPECT_LE(hull->getNbVertices(), 256u);
    EXPECT_GE(hull->getNbVertices(), 4u);
    hull->release();

    // Fewer than four points, or a non-finite one, cook nothing.
    const PxVec3 few[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    desc.points = {few, 3, 12};
    MemoryStream none(nullptr, 0);
    EXPECT_FALSE(cooking->cookConvexMesh(desc, none));
    cube[3].y = std::numeric_limits<float>::quiet_NaN();
    desc.points = {cube.data(), PxU32(cube.size()), 12};
    EXPECT_FALSE(cooking->cookConvexMesh(desc, none));
    EXPECT_EQ(none.written(), 0u);
    cooking->release();
}

TEST(PxCookingTest, TriangleMeshesKeepTheirOrderAndFlip)
{
    MeshColliderWorld world;
    PxPhysics& sdk = *PhysicsManager::GetDynamicsSDK();
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, sdk.getFoundation(), PxCookingParams(sdk.getTolerancesScale()));
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3, 1, 3, 2};
    PxTriangleMeshDesc desc;
    desc.points = {kTetra.data(), 4, 12};
    desc.triangles = {indices, 3, 6};
    desc.flags = PxMeshFlag::e16_BIT_INDICES;
    for (bool flip : {false, true})
    {
        if (flip)
            desc.flags |= PxMeshFlag::eFLIPNORMALS;
        MemoryStream stream(nullptr, 0);
        ASSERT_TRUE(cooking->cookTriangleMesh(desc, stream));
        PxTriangleMesh* mesh = sdk.createTriangleMesh(stream);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->getNbTriangles(), 3u);
        for (int t = 0; t < 3; ++t)
        {
            EXPECT_EQ(mesh->indices()[t * 3], indices[t * 3]);
            EXPECT_EQ(mesh->indices()[t * 3 + 1], indices[t * 3 + (flip ? 2 : 1)]);
            EXPECT_EQ(mesh->indices()[t * 3 + 2], indices[t * 3 + (flip ? 1 : 2)]);
        }
        mesh->release();
    }
    // An index past the points cooks nothing.
    const std::uint16_t past[] = {0, 1, 4};
    desc.triangles = {past, 1, 6};
    MemoryStream stream(nullptr, 0);
    EXPECT_FALSE(cooking->cookTriangleMesh(desc, stream));
    // Neither does a non-finite point.
    std::vector<PxVec3> odd = kTetra;
    odd[2].y = std::numeric_limits<float>::infinity();
    desc.points = {odd.data(), 4, 12};
    desc.triangles = {indices, 3, 6};
    MemoryStream oddStream(nullptr, 0);
    EXPECT_FALSE(cooking->cookTriangleMesh(desc, oddStream));
    cooking->release();

    PxHeightFieldSample samples[6];
    PxHeightFieldDesc field;
    field.nbRows = 2;
    field.nbColumns = 3;
    field.samples = samples;
    PxHeightField* heights = sdk.createHeightField(field);
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->getNbColumns(), 3u);
    heights->release();
    field.nbRows = 0;
    EXPECT_EQ(sdk.createHeightField(field), nullptr);
}

TEST(PxCookingTest, TheStreamReaderRefusesWhatTheCookerDidNotWrite)
{
    MeshColliderWorld world;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::uint8_t> good = TriangleStream(0, kTetra, {0, 1, 2}, 1);
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> wrongVersion = good;
    wrongVersion[4] = 2;
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool ok;
    };
    const Case cases[] = {
        {"good", good, true},
        {"truncated", truncated, false},
        {"version", wrongVersion, false},
        {"index past the points", TriangleStream(0, kTetra, {0, 1, 4}, 1), false},
        {"nan point", TriangleStream(0, {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 1), false},
        {"huge count", TriangleStream(0, kTetra, {0, 1, 2}, 0x40000000), false},
        {"no triangles", TriangleStream(0, kTetra, {}, 0), false},
        {"convex bytes", {'K', 'C', 'V', 'X', 1, 0, 0, 0, 4, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        void* mesh = CreatePxMeshFromPxStream(false, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(mesh != nullptr, c.ok) << c.name;
        ReleasePxTriangleMesh(mesh);
    }
    EXPECT_EQ(CreatePxMeshFromPxStream(true, good.data(), good.size()), nullptr);
    EXPECT_EQ(CreatePxMeshFromPxStream(true, nullptr, 0), nullptr);
}

TEST_F(ExtractionTest, BakedStreamsLoadAsTheSameMesh)
{
    MeshColliderWorld world;
    Mesh* cube = MakeCubeMesh(2);
    meshes.push_back(cube);
    for (bool convex : {true, false})
    {
        std::vector<std::uint8_t> pc, arm;
        BakePxMeshStreamFromKorvoMesh(cube, convex, false, pc);
        BakePxMeshStreamFromKorvoMesh(cube, convex, true, arm);
        ASSERT_FALSE(pc.empty());
        EXPECT_EQ(pc, arm);
        void* mesh = CreatePxMeshFromPxStream(convex, pc.data(), pc.size());
        ASSERT_NE(mesh, nullptr);
        if (convex)
        {
            EXPECT_EQ(static_cast<PxConvexMesh*>(mesh)->getNbVertices(), 8u);
            ReleasePxConvexMesh(mesh);
        }
        else
        {
            EXPECT_EQ(static_cast<PxTriangleMesh*>(mesh)->getNbTriangles(), 12u);
            ReleasePxTriangleMesh(mesh);
        }
    }
    Mesh* quads = Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 3}, kPrimitiveQuads);
    std::vector<std::uint8_t> bytes = {1};
    LogRecorder log;
    BakePxMeshStreamFromKorvoMesh(quads, false, false, bytes);
    EXPECT_TRUE(bytes.empty());
}
