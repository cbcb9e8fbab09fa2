#include "tests/Runtime/Graphics/Mesh/MeshAssetFixture.h"

#include "Runtime/Graphics/Mesh/MeshTopology.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace
{
std::vector<uint32_t> AsVector32(const dynamic_array<uint32_t>& a) { return std::vector<uint32_t>(a.begin(), a.end()); }

std::vector<uint32_t> StripToList(std::vector<uint16_t> strip)
{
    dynamic_array<uint32_t> out(kMemTempAlloc);
    out.push_back(99); // appended after what the vector holds
    Destripify(strip.data(), int(strip.size()), out);
    return std::vector<uint32_t>(out.begin() + 1, out.end());
}
} // namespace

TEST(IndexTopology, StripsAndQuadsToTriangleLists)
{
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 2, 1, 3}), StripToList({0, 1, 2, 3}));
    // Degenerates dropped; the winding follows the strip position.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 2, 4}), StripToList({0, 1, 2, 2, 3, 4}));
    EXPECT_EQ(std::vector<uint32_t>{}, StripToList({0, 1}));
    const uint16_t strip[6] = {0, 1, 2, 2, 3, 4};
    EXPECT_EQ(2, CountTrianglesInStrip(strip, 6));
    uint16_t narrow[6] = {};
    Destripify<uint16_t>(strip, 6, narrow, 6);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 2, 4}), std::vector<uint16_t>(narrow, narrow + 6));

    const uint16_t quads[5] = {0, 1, 2, 3, 4};
    dynamic_array<uint32_t> out(kMemTempAlloc);
    QuadsToTriangles(quads, 5, out);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3}), AsVector32(out));
}

TEST(IndexTopology, UploadConversionAppendsRangesBehindTheIndices)
{
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    for (uint16_t i : {0, 1, 2, 2, 1, 3, /* strip */ 4, 5, 6, 7, /* short strip */ 0, 1, /* short quads */ 0, 1, 2,
                       /* lines */ 0, 1})
        indices.push_back(i);
    dynamic_array<SubMesh> subMeshes(kMemTempAlloc);
    const auto add = [&](GfxPrimitiveType t, uint32_t first, uint32_t count) {
        SubMesh sm;
        sm.topology = t;
        sm.firstByte = first * 2;
        sm.indexCount = count;
        sm.triangleFirstByte = 1234;
        sm.triangleIndexCount = 77;
        subMeshes.push_back(sm);
    };
    add(kPrimitiveTriangles, 0, 6);
    add(kPrimitiveTriangleStrip, 6, 4);
    add(kPrimitiveTriangleStrip, 10, 2);
    add(kPrimitiveQuads, 12, 3);
    add(kPrimitiveLines, 15, 2);
    ConvertSubMeshesToTriangles(subMeshes, indices);

    ASSERT_EQ(23u, indices.size());
    EXPECT_EQ(34u, subMeshes[1].triangleFirstByte);
    EXPECT_EQ(6u, subMeshes[1].triangleIndexCount);
    EXPECT_EQ((std::vector<uint16_t>{4, 5, 6, 6, 5, 7}), std::vector<uint16_t>(indices.begin() + 17, indices.end()));
    // Too short: an empty range at the array's end, never an older one.
    EXPECT_EQ(46u, subMeshes[2].triangleFirstByte);
    EXPECT_EQ(0u, subMeshes[2].triangleIndexCount);
    EXPECT_EQ(46u, subMeshes[3].triangleFirstByte);
    EXPECT_EQ(0u, subMeshes[3].triangleIndexCount);
    // Other topologies keep their words.
    EXPECT_EQ(1234u, subMeshes[0].triangleFirstByte);
    EXPECT_EQ(77u, subMeshes[4].triangleIndexCount);
}

TEST(IndexTopology, TrianglesPlusStripGiveSixteenIndexUpload)
{
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    for (uint16_t i : {0, 1, 2, 0, 2, 3, 4, 5, 6, 7})
        indices.push_back(i);
    dynamic_array<SubMesh> subMeshes(2, kMemTempAlloc);
    subMeshes[0].indexCount = 6;
    subMeshes[1].topology = kPrimitiveTriangleStrip;
    subMeshes[1].firstByte = 12;
    subMeshes[1].indexCount = 4;
    ConvertSubMeshesToTriangles(subMeshes, indices);
    EXPECT_EQ(16u, indices.size());
    EXPECT_EQ(20u, subMeshes[1].triangleFirstByte);
    EXPECT_EQ(6u, subMeshes[1].triangleIndexCount);
}

class MeshTopology : public MeshAssetFixture
{
};

TEST_F(MeshTopology, TrianglesOfEverySubMesh)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 2}},
                          {0, 1, 2, /* quads */ 0, 1, 2, 3, /* lines */ 0, 4, /* strip */ 1, 2, 3, 4});
    SetIndices(*mesh, {0, 1, 2, 0, 1, 2, 3, 0, 4, 1, 2, 3, 4},
               {{kPrimitiveTriangles, 0, 3}, {kPrimitiveQuads, 3, 4}, {kPrimitiveLines, 7, 2}, {kPrimitiveTriangleStrip, 9, 4}});
    LogRecorder log;
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh->GetTriangles(triangles);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3, 1, 2, 3, 3, 2, 4}), AsVector32(triangles));
    EXPECT_EQ(1u, log.Count("Failed getting triangles. Submesh topology is lines or points."));

    triangles.push_back(5);
    EXPECT_EQ(int(kAppendTrianglesOutOfBounds), mesh->AppendTriangles(triangles, 4));
    EXPECT_EQ(int(kAppendTrianglesLinesOrPoints), mesh->AppendTriangles(triangles, 2));
    EXPECT_EQ(16u, triangles.size()); // nothing appended
    EXPECT_EQ(1u, log.Count("Failed getting triangles. Submesh index is out of bounds."));
    EXPECT_EQ(int(kAppendTrianglesSuccess), mesh->AppendTriangles(triangles, 1));
    mesh->GetTriangles(triangles, 3);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 3, 2, 4}), AsVector32(triangles));

    uint32_t tri[3] = {9, 9, 9};
    EXPECT_TRUE(mesh->ExtractTriangle(4, tri));
    EXPECT_EQ(3u, tri[0]);
    EXPECT_FALSE(mesh->ExtractTriangle(5, tri));
    EXPECT_EQ(3u, tri[0]);
}

TEST_F(MeshTopology, ExtractTriangleBeyondTheOnlyTriangle)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    uint32_t tri[3] = {7, 7, 7};
    EXPECT_FALSE(mesh->ExtractTriangle(1, tri));
    EXPECT_EQ(7u, tri[0]);
    EXPECT_TRUE(mesh->ExtractTriangle(0, tri));
    EXPECT_EQ(2u, tri[2]);
}

TEST_F(MeshTopology, PrimitiveCountsAndDrawRanges)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<uint16_t>(12, 0));
    struct Case
    {
        GfxPrimitiveType topology;
        uint32_t count;
        int primitives;
    };
    for (const Case& c : {Case{kPrimitiveTriangles, 7, 2}, Case{kPrimitiveTriangleStrip, 6, 4}, Case{kPrimitiveQuads, 11, 4},
                          Case{kPrimitiveLines, 5, 2}, Case{kPrimitiveLineStrip, 5, 4}, Case{kPrimitivePoints, 5, 5},
                          Case{GfxPrimitiveType(9), 5, 0}})
    {
        SetIndices(*mesh, std::vector<uint16_t>(12, 0), {{c.topology, 0, c.count}});
        EXPECT_EQ(c.primitives, mesh->GetPrimitiveCount()) << c.topology;
    }
    SetIndices(*mesh, std::vector<uint16_t>(12, 0), {{kPrimitiveTriangles, 0, 3}, {kPrimitiveQuads, 3, 4}});
    EXPECT_EQ(3, mesh->GetPrimitiveCount());

    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    data.m_SubMeshes[1].triangleFirstByte = 24;
    data.m_SubMeshes[1].triangleIndexCount = 6;
    data.m_SubMeshes[1].vertexCount = 3;
    DrawBuffersRange r = mesh->GetSubMeshDrawBuffersRange(1, false);
    EXPECT_EQ(kPrimitiveTriangles, r.topology);
    EXPECT_EQ(24u, r.firstIndexByte);
    EXPECT_EQ(6u, r.indexCount);
    EXPECT_EQ(3u, r.vertexCount);
    r = mesh->GetSubMeshDrawBuffersRange(1, true);
    EXPECT_EQ(kPrimitiveQuads, r.topology);
    EXPECT_EQ(6u, r.firstIndexByte);
    EXPECT_EQ(4u, r.indexCount);
    data.m_SubMeshes[1].topology = kPrimitiveTriangleStrip;
    EXPECT_EQ(kPrimitiveTriangleStrip, mesh->GetSubMeshDrawBuffersRange(1, false).topology);
    r = mesh->GetSubMeshDrawBuffersRange(1, true);
    EXPECT_EQ(kPrimitiveTriangles, r.topology);
    EXPECT_EQ(24u, r.firstIndexByte);
}
