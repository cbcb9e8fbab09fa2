// Editing a mesh: vertex limits and resizing, channel setters, bone weights, indices and
// sub-meshes, clearing and the transformed copy; every refused edit leaves the data as it was.

#include "tests/Runtime/Graphics/Mesh/MeshAssetFixture.h"

#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace meshtest;

namespace
{
struct EditLogLine
{
    std::string message;
    int instanceID;
};
std::vector<EditLogLine>& EditLog()
{
    static std::vector<EditLogLine> s_Lines;
    return s_Lines;
}
void RecordEditLog(const std::string& message, std::string&, std::string&, int, std::string&, int*, int,
                   int instanceID)
{
    EditLog().push_back({message, instanceID});
}

class BoundsNoticeCounter : public IntermediateUser
{
public:
    void OnAssetDeleted() override {}
    void OnAssetBoundsChanged() override { ++notices; }
    int notices = 0;
};

std::vector<Vector3f> Grid(unsigned count)
{
    std::vector<Vector3f> points(count);
    for (unsigned i = 0; i < count; ++i)
        points[i] = Vector3f(float(i % 7), float(i % 11), float(i % 13));
    return points;
}

// Everything an edit can change, compared by value.
struct MeshSnapshot
{
    explicit MeshSnapshot(const Mesh& mesh)
    {
        const VertexData& v = mesh.GetVertexData();
        vertexCount = v.GetVertexCount();
        channels = v.GetChannelMask();
        const uint8_t* data = v.GetDataPtr();
        if (data)
            vertexBytes.assign(data, data + v.GetDataSize());
        const SharedMeshData& payload = mesh.GetSharedMeshData();
        indexBytes.assign(payload.m_IndexBuffer.begin(), payload.m_IndexBuffer.end());
        for (const SubMesh& sm : payload.m_SubMeshes)
            subMeshes.push_back({uint32_t(sm.topology), sm.firstByte, sm.indexCount, sm.firstVertex, sm.vertexCount});
        skinCount = payload.m_Skin.size();
        center = mesh.GetLocalAABB().GetCenter();
        extent = mesh.GetLocalAABB().GetExtent();
    }
    bool operator==(const MeshSnapshot& o) const
    {
        return vertexCount == o.vertexCount && channels == o.channels && vertexBytes == o.vertexBytes &&
               indexBytes == o.indexBytes && subMeshes == o.subMeshes && skinCount == o.skinCount &&
               center == o.center && extent == o.extent;
    }
    unsigned vertexCount;
    uint32_t channels;
    std::vector<uint8_t> vertexBytes, indexBytes;
    std::vector<std::vector<uint32_t>> subMeshes;
    size_t skinCount;
    Vector3f center, extent;
};
} // namespace

class MeshEditing : public MeshAssetFixture
{
protected:
    MeshEditing()
    {
        EditLog().clear();
        RegisterLogPreprocessor(&RecordEditLog);
    }
    ~MeshEditing() override
    {
        RegisterLogPreprocessor(nullptr);
        GetGraphicsCaps().needsVertexColorSwizzle = false;
    }
    int LoggedCount(const std::string& text, int instanceID) const
    {
        int n = 0;
        for (const EditLogLine& line : EditLog())
            n += line.message.find(text) != std::string::npos && line.instanceID == instanceID;
        return n;
    }
    // Positions 0..count-1 set through the editing call, and one triangles sub-mesh.
    Mesh* EditedMesh(unsigned count, const std::vector<uint32_t>& triangles)
    {
        Mesh* mesh = Make();
        const std::vector<Vector3f> points = Grid(count);
        mesh->SetVertices(points.data(), points.size());
        EXPECT_TRUE(mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles));
        return mesh;
    }
    // Three triangles sub-meshes over 6 vertices holding {0,1,2}, {3,4,5} and {0,2,4}.
    Mesh* ThreeSubMeshes()
    {
        Mesh* mesh = EditedMesh(6, {0, 1, 2});
        mesh->SetSubMeshCount(3, false);
        const uint32_t second[] = {3, 4, 5}, third[] = {0, 2, 4};
        EXPECT_TRUE(mesh->SetIndices(second, 3, 1, kPrimitiveTriangles));
        EXPECT_TRUE(mesh->SetIndices(third, 3, 2, kPrimitiveTriangles));
        return mesh;
    }
    static std::vector<uint32_t> Indices(const Mesh& mesh, int submesh)
    {
        dynamic_array<uint32_t> out(kMemTempAlloc);
        mesh.GetIndices(out, submesh);
        return std::vector<uint32_t>(out.begin(), out.end());
    }
};

// [SECTION] Vertices

TEST_F(MeshEditing, VertexCountLimitIs65535AndTheLogNamesTheMesh)
{
    Mesh* mesh = Make();
    const std::vector<Vector3f> points = Grid(65536);
    mesh->SetVertices(points.data(), 65536);
    EXPECT_EQ(LoggedCount("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
                          mesh->GetInstanceID()),
              1);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    mesh->SetVertices(points.data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    EXPECT_EQ(EditLog().size(), 1u);
}

TEST_F(MeshEditing, ShrinkingStopsAtTheHighestIndexInUse)
{
    Mesh* mesh = EditedMesh(5, {0, 1, 3});
    const std::vector<Vector3f> points = Grid(4);
    mesh->SetVertices(points.data(), 3);
    EXPECT_EQ(LoggedCount("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                          "referenced by the triangles array.",
                          mesh->GetInstanceID()),
              1);
    EXPECT_EQ(mesh->GetVertexCount(), 5u);
    mesh->SetVertices(points.data(), 4);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(EditLog().size(), 1u);
}

TEST_F(MeshEditing, GrowingGivesNewVerticesWhiteColoursAndZeroUv)
{
    Mesh* mesh = EditedMesh(3, {0, 1, 2});
    const ColorRGBA32 colors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    mesh->SetColors(colors, 3);
    const Vector2f uv[3] = {{1, 2}, {3, 4}, {5, 6}};
    mesh->SetUv(0, uv, 3);
    const std::vector<Vector3f> points = Grid(5);
    mesh->SetVertices(points.data(), 5);

    const VertexData& v = mesh->GetVertexData();
    ASSERT_EQ(v.GetVertexCount(), 5u);
    EXPECT_EQ(ReadAt<uint32_t>(v, kShaderChannelColor, 2), 0x0C0B0A09u);
    for (unsigned i : {3u, 4u})
    {
        EXPECT_EQ(ReadAt<uint32_t>(v, kShaderChannelColor, i), 0xFFFFFFFFu) << i;
        EXPECT_EQ(ReadAt<float>(v, kShaderChannelTexCoord0, i, 0), 0.0f) << i;
        EXPECT_EQ(ReadAt<float>(v, kShaderChannelTexCoord0, i, 1), 0.0f) << i;
        EXPECT_EQ(ReadAt<Vector3f>(v, kShaderChannelVertex, i), points[i]) << i;
    }
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelTexCoord0, 2, 1), 6.0f);
}

TEST_F(MeshEditing, OnlyANewVertexCountRecomputesTheBounds)
{
    Mesh* mesh = Make();
    BoundsNoticeCounter user;
    mesh->GetIntermediateUsers().AddUser(user);
    const Vector3f small[2] = {{0, 0, 0}, {2, 2, 2}};
    mesh->SetVertices(small, 2);
    EXPECT_EQ(mesh->GetLocalAABB().GetCenter(), Vector3f(1, 1, 1));
    EXPECT_EQ(user.notices, 1);

    const Vector3f moved[2] = {{10, 10, 10}, {20, 20, 20}};
    mesh->SetVertices(moved, 2);
    EXPECT_EQ(mesh->GetLocalAABB().GetCenter(), Vector3f(1, 1, 1)) << "the same count keeps the old bounds";
    EXPECT_EQ(user.notices, 1);
    EXPECT_TRUE(mesh->GetVerticesDirty());

    const Vector3f three[3] = {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}};
    mesh->SetVertices(three, 3);
    EXPECT_EQ(mesh->GetLocalAABB().GetCenter(), Vector3f(20, 20, 20));
    EXPECT_EQ(mesh->GetLocalAABB().GetExtent(), Vector3f(10, 10, 10));
    EXPECT_EQ(user.notices, 2);
}

TEST_F(MeshEditing, AnEditCopiesAPayloadSomeoneElseHolds)
{
    Mesh* mesh = EditedMesh(3, {0, 1, 2});
    SharedMeshData* held = mesh->AcquireSharedMeshData();
    const Vector3f moved[3] = {{5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
    mesh->SetVertices(moved, 3);
    EXPECT_NE(&mesh->GetSharedMeshData(), held);
    EXPECT_EQ(ReadAt<Vector3f>(held->m_VertexData, kShaderChannelVertex, 0), Grid(3)[0]);
    EXPECT_EQ(ReadAt<Vector3f>(mesh->GetVertexData(), kShaderChannelVertex, 0), moved[0]);
    held->Release(kMemVertexData);
}

// [SECTION] Channels

TEST_F(MeshEditing, NormalsAndTangentsAreSetRemovedOrRefusedByCount)
{
    Mesh* mesh = EditedMesh(3, {0, 1, 2});
    const Vector3f normals[3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->SetNormals(normals, 3);
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    EXPECT_EQ(ReadAt<Vector3f>(mesh->GetVertexData(), kShaderChannelNormal, 1), normals[1]);

    mesh->SetNormals(normals, 2);
    EXPECT_EQ(LoggedCount("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                          "Mesh.vertices array.",
                          0),
              1)
        << "the count error names no object";
    EXPECT_EQ(ReadAt<Vector3f>(mesh->GetVertexData(), kShaderChannelNormal, 1), normals[1]);

    const Vector4f tangents[3] = {{1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    mesh->SetTangents(tangents, 3);
    EXPECT_EQ(ReadAt<float>(mesh->GetVertexData(), kShaderChannelTangent, 0, 3), -1.0f);
    mesh->SetTangents(tangents, 4);
    EXPECT_EQ(LoggedCount("Mesh.tangents is out of bounds.", 0), 1);

    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelTangent));
}

TEST_F(MeshEditing, UvChannelsAndDimensionsOutsideTheirRangeChangeNothing)
{
    Mesh* mesh = EditedMesh(3, {0, 1, 2});
    const float uv[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const MeshSnapshot before(*mesh);
    mesh->SetUv(4, uv, 2, 3);
    mesh->SetUv(-1, uv, 2, 3);
    mesh->SetUv(0, uv, 5, 3);
    mesh->SetUv(0, uv, 0, 3);
    EXPECT_TRUE(MeshSnapshot(*mesh) == before);
    EXPECT_TRUE(EditLog().empty());

    mesh->SetUv(3, uv, 4, 3);
    const ChannelInfo& c = mesh->GetVertexData().GetChannel(kShaderChannelTexCoord3);
    EXPECT_EQ(c.format, kChannelFormatFloat);
    EXPECT_EQ(c.dimension, 4);
    EXPECT_EQ(ReadAt<float>(mesh->GetVertexData(), kShaderChannelTexCoord3, 2, 3), 12.0f);
    mesh->SetUv(2, uv, 2, 2);
    EXPECT_EQ(LoggedCount("Mesh.uv3 is out of bounds.", 0), 1);
    mesh->SetUv(3, nullptr, 4, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord3));
}

TEST_F(MeshEditing, FloatColoursStayFloatsAndByteColoursTakeTheSwizzleCapability)
{
    Mesh* mesh = EditedMesh(2, {});
    const ColorRGBAf floats[2] = {{0.25f, 0.5f, 2.0f, 1.0f}, {0, 0, 0, 0}};
    mesh->SetColors(floats, 2);
    ChannelInfo c = mesh->GetVertexData().GetChannel(kShaderChannelColor);
    EXPECT_EQ(c.format, kChannelFormatFloat);
    EXPECT_EQ(c.dimension, 4);
    EXPECT_EQ(ReadAt<float>(mesh->GetVertexData(), kShaderChannelColor, 0, 2), 2.0f);
    EXPECT_FALSE(mesh->GetVertexColorsSwizzled());
    ColorRGBA32 asBytes[2];
    mesh->ExtractColorArray(asBytes);
    EXPECT_EQ(asBytes[0], ColorRGBA32(64, 128, 255, 255));

    for (bool swizzle : {true, false})
    {
        GetGraphicsCaps().needsVertexColorSwizzle = swizzle;
        const ColorRGBA32 bytes[2] = {{10, 20, 30, 40}, {50, 60, 70, 255}};
        mesh->SetColors(bytes, 2);
        c = mesh->GetVertexData().GetChannel(kShaderChannelColor);
        EXPECT_EQ(c.format, kChannelFormatColor);
        EXPECT_EQ(c.dimension, 4);
        EXPECT_EQ(mesh->GetVertexColorsSwizzled(), swizzle);
        ColorRGBAf back[2];
        mesh->ExtractColorArray(back);
        EXPECT_FLOAT_EQ(back[1].g, 60 / 255.0f);
    }
    mesh->SetColors(static_cast<const ColorRGBA32*>(nullptr), 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelColor));
}

TEST_F(MeshEditing, BoneWeightsMustMatchTheVertexCountAndSplitTheStreams)
{
    Mesh* mesh = EditedMesh(3, {0, 1, 2});
    const Vector3f normals[3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh->SetNormals(normals, 3);
    const Vector2f uv[3] = {{1, 2}, {3, 4}, {5, 6}};
    mesh->SetUv(0, uv, 3);
    BoneInfluence skin[3];
    skin[2].boneIndex[0] = 1;
    skin[2].weight[0] = 1;
    EXPECT_FALSE(mesh->SetBoneWeights(skin, 2));
    EXPECT_EQ(LoggedCount("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                          "Mesh.vertices array.",
                          mesh->GetInstanceID()),
              1);
    EXPECT_TRUE(mesh->GetSharedMeshData().m_Skin.empty());

    EXPECT_TRUE(mesh->SetBoneWeights(skin, 3));
    const VertexData& v = mesh->GetVertexData();
    EXPECT_EQ(v.GetStream(0).channelMask, Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal));
    EXPECT_EQ(v.GetStream(1).channelMask, Bit(kShaderChannelTexCoord0));
    EXPECT_EQ(ReadAt<Vector3f>(v, kShaderChannelVertex, 2), Grid(3)[2]);
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelTexCoord0, 2, 1), 6.0f);
    EXPECT_EQ(mesh->GetSharedMeshData().m_Skin[2].boneIndex[0], 1);

    // Without skin the channels stay where they are; new ones go to stream 0.
    EXPECT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    EXPECT_TRUE(mesh->GetSharedMeshData().m_Skin.empty());
    const Vector4f tangents[3] = {};
    mesh->SetTangents(tangents, 3);
    EXPECT_EQ(mesh->GetVertexData().GetStream(1).channelMask, Bit(kShaderChannelTexCoord0));
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelTangent).stream, 0);
}

// [SECTION] Indices and sub-meshes

TEST_F(MeshEditing, IndexChecksRefuseInTheirOrder)
{
    Mesh* mesh = EditedMesh(3, {0, 1, 2});
    const uint32_t four[4] = {0, 1, 2, 1};
    const uint32_t outside[3] = {0, 1, 3};
    struct Case
    {
        const char* what;
        const void* data;
        size_t count;
        int submesh;
        GfxPrimitiveType topology;
        int flags;
        const char* message;
    };
    const Case cases[] = {
        {"null data", nullptr, 3, 0, kPrimitiveTriangles, 0, "failed setting triangles. triangles is NULL"},
        {"past the sub-meshes", four, 3, 1, kPrimitiveTriangles, 0,
         "Failed setting triangles. Submesh index is out of bounds."},
        {"negative sub-mesh", four, 3, -1, kPrimitiveTriangles, 0,
         "Failed setting triangles. Submesh index is out of bounds."},
        {"4 as triangles", four, 4, 0, kPrimitiveTriangles, 0,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"index past the vertices", outside, 3, 0, kPrimitiveTriangles, 0,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 3"},
    };
    const MeshSnapshot before(*mesh);
    for (const Case& c : cases)
    {
        EditLog().clear();
        EXPECT_FALSE(mesh->SetIndicesComplex(c.data, c.count, c.submesh, c.topology, c.flags)) << c.what;
        EXPECT_EQ(LoggedCount(c.message, mesh->GetInstanceID()), 1) << c.what;
        EXPECT_TRUE(MeshSnapshot(*mesh) == before) << c.what;
    }
    // A 32-bit index is checked whole before it is cut to 16 bits.
    const uint32_t wraps[3] = {0, 1, 65536 + 1};
    EXPECT_FALSE(mesh->SetIndices(wraps, 3, 0, kPrimitiveTriangles));
    EXPECT_TRUE(mesh->SetIndices(four, 4, 0, kPrimitiveQuads));
    EXPECT_EQ(mesh->GetSubMeshFast(0).topology, kPrimitiveQuads);
    EXPECT_EQ(Indices(*mesh, 0), std::vector<uint32_t>({0, 1, 2, 1}));
}

TEST_F(MeshEditing, ResizingASubMeshRepacksTheLaterOnes)
{
    Mesh* mesh = EditedMesh(6, {0, 1, 2});
    mesh->SetSubMeshCount(2, false);
    const uint32_t second[3] = {3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(second, 3, 1, kPrimitiveTriangles));
    EXPECT_EQ(mesh->GetSubMeshFast(1).firstByte, 6u);

    const uint32_t six[6] = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(mesh->SetIndices(six, 6, 0, kPrimitiveTriangles));
    EXPECT_EQ(mesh->GetSubMeshFast(1).firstByte, 12u);
    EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 18u);
    EXPECT_EQ(Indices(*mesh, 1), std::vector<uint32_t>({3, 4, 5}));
    EXPECT_EQ(mesh->GetSubMeshFast(1).firstVertex, 3u);
    EXPECT_EQ(mesh->GetSubMeshFast(1).vertexCount, 3u);

    ASSERT_TRUE(mesh->SetIndices(nullptr, 0, 0, kPrimitiveTriangles));
    EXPECT_EQ(mesh->GetSubMeshFast(1).firstByte, 0u);
    EXPECT_EQ(mesh->GetSubMeshFast(0).vertexCount, 0u);
    EXPECT_EQ(Indices(*mesh, 1), std::vector<uint32_t>({3, 4, 5}));
}

TEST_F(MeshEditing, SizeOnlyWholeRangeAndKeptBoundsFlags)
{
    Mesh* mesh = EditedMesh(4, {0, 1, 2});
    BoundsNoticeCounter user;
    mesh->GetIntermediateUsers().AddUser(user);

    // Flag 8: the range grows zero-filled, no data needed, nothing checked.
    ASSERT_TRUE(mesh->SetIndicesComplex(nullptr, 6, 0, kPrimitiveTriangles, Mesh::kIndicesSizeOnly));
    EXPECT_EQ(Indices(*mesh, 0), std::vector<uint32_t>({0, 1, 2, 0, 0, 0}));
    EXPECT_EQ(user.notices, 1);

    // 0x10: every vertex, the mesh's bounds; 0x20: no bounds work at all.
    const uint16_t small[3] = {1, 2, 1};
    ASSERT_TRUE(mesh->SetIndicesComplex(small, 3, 0, kPrimitiveLines,
                                        Mesh::kIndices16Bit | Mesh::kIndicesWholeRange));
    const SubMesh& sm = mesh->GetSubMeshFast(0);
    EXPECT_EQ(sm.firstVertex, 0u);
    EXPECT_EQ(sm.vertexCount, 4u);
    EXPECT_EQ(sm.localAABB.GetCenter(), mesh->GetLocalAABB().GetCenter());
    EXPECT_EQ(user.notices, 1);
    const AABB kept = mesh->GetSubMeshFast(0).localAABB;
    ASSERT_TRUE(mesh->SetIndicesComplex(small, 3, 0, kPrimitiveLines,
                                        Mesh::kIndices16Bit | Mesh::kIndicesKeepBounds));
    EXPECT_EQ(mesh->GetSubMeshFast(0).firstVertex, 1u);
    EXPECT_EQ(mesh->GetSubMeshFast(0).vertexCount, 2u);
    EXPECT_EQ(mesh->GetSubMeshFast(0).localAABB.GetExtent(), kept.GetExtent());
    EXPECT_EQ(user.notices, 1);
    EXPECT_EQ(Indices(*mesh, 0), std::vector<uint32_t>({1, 2, 1}));
}

TEST_F(MeshEditing, GetIndicesAndSubMeshCount)
{
    Mesh* mesh = ThreeSubMeshes();
    EXPECT_EQ(Indices(*mesh, 2), std::vector<uint32_t>({0, 2, 4}));
    for (int bad : {3, -1})
    {
        EditLog().clear();
        EXPECT_TRUE(Indices(*mesh, bad).empty()) << bad;
        EXPECT_EQ(LoggedCount("Failed getting indices. Submesh index is out of bounds.", mesh->GetInstanceID()), 1)
            << bad;
    }

    mesh->SetSubMeshCount(2, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 2);
    EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 12u) << "the third's indices are dropped";
    EXPECT_EQ(Indices(*mesh, 1), std::vector<uint32_t>({3, 4, 5}));

    mesh->SetSubMeshCount(4, true);
    ASSERT_EQ(mesh->GetSubMeshCount(), 4);
    EXPECT_EQ(mesh->GetSubMeshFast(3).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMeshFast(3).indexCount, 0u);
    mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0);
    EXPECT_TRUE(mesh->GetSharedMeshData().m_IndexBuffer.empty());
}

// [SECTION] Whole-mesh edits

TEST_F(MeshEditing, ClearKeepsOrDropsTheChannelsButNeverTheBounds)
{
    for (bool keep : {true, false})
    {
        Mesh* mesh = ThreeSubMeshes();
        const Vector3f normals[6] = {};
        mesh->SetNormals(normals, 6);
        mesh->RecalculateBounds();
        const AABB bounds = mesh->GetLocalAABB();
        mesh->Clear(keep);
        EXPECT_EQ(mesh->GetVertexCount(), 0u) << keep;
        EXPECT_EQ(mesh->GetAvailableChannels(), keep ? Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) : 0u);
        EXPECT_EQ(mesh->GetSubMeshCount(), 1);
        EXPECT_EQ(mesh->GetSubMeshFast(0).indexCount, 0u);
        EXPECT_TRUE(mesh->GetSharedMeshData().m_IndexBuffer.empty());
        EXPECT_EQ(mesh->GetLocalAABB().GetCenter(), bounds.GetCenter()) << keep;
        EXPECT_EQ(mesh->GetLocalAABB().GetExtent(), bounds.GetExtent()) << keep;
        EXPECT_TRUE(mesh->GetVerticesDirty() && mesh->GetIndicesDirty());
    }
}

// A payload another holder keeps (a renderer's last mesh) stays as it was; the mesh is cleared as
// one that shares nothing: the same channels in the same layout, the bind poses kept.
TEST_F(MeshEditing, ClearingASharedPayloadLeavesItAndClearsAsAnUnsharedOne)
{
    for (bool keep : {true, false})
    {
        Mesh* alone = ThreeSubMeshes();
        Mesh* shared = ThreeSubMeshes();
        const Vector3f normals[6] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
        for (Mesh* mesh : {alone, shared})
        {
            mesh->SetNormals(normals, 6);
            mesh->SetBindPoses(&Matrix4x4f::identity, 1);
        }
        SharedMeshData* held = shared->AcquireSharedMeshData();
        const std::vector<uint8_t> heldBytes(held->m_VertexData.GetDataPtr(),
                                             held->m_VertexData.GetDataPtr() + held->m_VertexData.GetDataSize());
        alone->Clear(keep);
        shared->Clear(keep);
        EXPECT_NE(&shared->GetSharedMeshData(), held) << keep;
        EXPECT_EQ(held->m_VertexData.GetVertexCount(), 6u) << keep << ": the holder's payload is left";
        EXPECT_EQ(std::vector<uint8_t>(held->m_VertexData.GetDataPtr(),
                                       held->m_VertexData.GetDataPtr() + held->m_VertexData.GetDataSize()),
                  heldBytes)
            << keep;
        EXPECT_EQ(held->m_SubMeshes.size(), 3u) << keep;
        const SharedMeshData& a = alone->GetSharedMeshData();
        const SharedMeshData& b = shared->GetSharedMeshData();
        EXPECT_EQ(b.m_VertexData.GetVertexCount(), 0u) << keep;
        EXPECT_EQ(b.m_VertexData.GetChannelMask(), a.m_VertexData.GetChannelMask()) << keep;
        EXPECT_EQ(b.m_VertexData.GetVertexSize(), a.m_VertexData.GetVertexSize()) << keep;
        EXPECT_EQ(b.m_VertexData.GetStream(0).stride, a.m_VertexData.GetStream(0).stride) << keep;
        EXPECT_EQ(b.m_VertexData.GetDataPtr(), nullptr) << keep;
        EXPECT_EQ(b.m_SubMeshes.size(), 1u) << keep;
        EXPECT_TRUE(b.m_IndexBuffer.empty()) << keep;
        EXPECT_EQ(b.m_BindPose.size(), a.m_BindPose.size()) << keep;
        EXPECT_EQ(b.m_BindPose.size(), 1u) << keep;
        EXPECT_EQ(shared->GetVerticesDirty(), alone->GetVerticesDirty()) << keep;
        EXPECT_EQ(shared->GetIndicesDirty(), alone->GetIndicesDirty()) << keep;
        // Filled again, the two agree.
        for (Mesh* mesh : {alone, shared})
            mesh->SetNormals(normals, 6);
        EXPECT_EQ(shared->GetAvailableChannels(), alone->GetAvailableChannels()) << keep;
        held->Release(kMemVertexData);
    }
}

TEST_F(MeshEditing, CopyTransformedScalesPositionsKeepsUnitNormalsAndCopiesTheBounds)
{
    Mesh* source = EditedMesh(3, {0, 1, 2});
    const Vector3f normals[3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    source->SetNormals(normals, 3);
    const Vector4f tangents[3] = {{1, 0, 0, -1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    source->SetTangents(tangents, 3);
    const Vector2f uv[3] = {{1, 2}, {3, 4}, {5, 6}};
    source->SetUv(1, uv, 3);
    source->RecalculateBounds();

    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    Mesh* copy = Make();
    copy->CopyTransformed(*source, scale);
    const VertexData& v = copy->GetVertexData();
    ASSERT_EQ(v.GetVertexCount(), 3u);
    EXPECT_EQ(v.GetChannelMask(), source->GetAvailableChannels());
    for (unsigned i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ReadAt<Vector3f>(v, kShaderChannelVertex, i), Grid(3)[i] * 2.0f) << i;
        EXPECT_FLOAT_EQ(Magnitude(ReadAt<Vector3f>(v, kShaderChannelNormal, i)), 1.0f) << i;
        EXPECT_FLOAT_EQ(Magnitude(ReadAt<Vector3f>(v, kShaderChannelTangent, i)), 1.0f) << i;
    }
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelTangent, 0, 3), -1.0f);
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelTexCoord1, 2, 1), 6.0f);
    EXPECT_EQ(copy->GetLocalAABB().GetCenter(), source->GetLocalAABB().GetCenter()) << "not transformed";
    EXPECT_EQ(copy->GetLocalAABB().GetExtent(), source->GetLocalAABB().GetExtent());
    EXPECT_EQ(Indices(*copy, 0), std::vector<uint32_t>({0, 1, 2}));

    // A mesh copied onto itself reads the positions as they were.
    copy->CopyTransformed(*copy, scale);
    EXPECT_EQ(ReadAt<Vector3f>(copy->GetVertexData(), kShaderChannelVertex, 2), Grid(3)[2] * 4.0f);

    // Normals in a half format are neither transformed nor copied.
    Mesh* halves = EditedMesh(2, {});
    halves->ResizeVertices(2, Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal), Bit(kShaderChannelNormal),
                           DefaultWith(kShaderChannelNormal, kChannelFormatFloat16, 4));
    WriteAt<uint16_t>(halves->GetWritableSharedMeshData().m_VertexData, kShaderChannelNormal, 0, 1, 0x3C00);
    copy->CopyTransformed(*halves, scale);
    EXPECT_EQ(copy->GetVertexData().GetChannel(kShaderChannelNormal).format, kChannelFormatFloat16);
    EXPECT_EQ(ReadAt<uint16_t>(copy->GetVertexData(), kShaderChannelNormal, 0, 1), 0u);
}

TEST_F(MeshEditing, EveryRefusedEditLeavesTheDataAsItWas)
{
    const Vector3f three[3] = {};
    const Vector4f four[4] = {};
    const ColorRGBA32 bytes[2] = {};
    const ColorRGBAf floats[2] = {};
    const float uv[8] = {};
    BoneInfluence skin[2];
    const std::vector<Vector3f> many = Grid(70000);
    const std::vector<std::pair<const char*, std::function<void(Mesh&)>>> edits = {
        {"too many vertices", [&](Mesh& m) { m.SetVertices(many.data(), many.size()); }},
        {"too few vertices", [&](Mesh& m) { m.SetVertices(three, 2); }},
        {"normals", [&](Mesh& m) { m.SetNormals(three, 3); }},
        {"tangents", [&](Mesh& m) { m.SetTangents(four, 4); }},
        {"uv", [&](Mesh& m) { m.SetUv(1, uv, 2, 3); }},
        {"colours", [&](Mesh& m) { m.SetColors(bytes, 2); }},
        {"float colours", [&](Mesh& m) { m.SetColors(floats, 2); }},
        {"bone weights", [&](Mesh& m) { m.SetBoneWeights(skin, 2); }},
    };
    for (const auto& [what, edit] : edits)
    {
        Mesh* mesh = ThreeSubMeshes();
        SharedMeshData* held = mesh->AcquireSharedMeshData();
        const MeshSnapshot before(*mesh);
        edit(*mesh);
        EXPECT_TRUE(MeshSnapshot(*mesh) == before) << what;
        EXPECT_FALSE(EditLog().empty()) << what;
        EditLog().clear();
        held->Release(kMemVertexData);
    }
}
