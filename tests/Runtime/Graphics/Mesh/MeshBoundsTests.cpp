#include "tests/Runtime/Graphics/Mesh/MeshAssetFixture.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace
{
void ExpectVec(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}

BoneInfluence Influence(float w0, float w1, float w2, float w3, int b0, int b1, int b2 = 0, int b3 = 0)
{
    BoneInfluence b;
    b.weight[0] = w0;
    b.weight[1] = w1;
    b.weight[2] = w2;
    b.weight[3] = w3;
    b.boneIndex[0] = b0;
    b.boneIndex[1] = b1;
    b.boneIndex[2] = b2;
    b.boneIndex[3] = b3;
    return b;
}
} // namespace

class MeshBounds : public MeshAssetFixture
{
};

TEST_F(MeshBounds, MeshAndSubMeshBoxes)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {2, 4, 6}, {9, 9, 9}}, {0, 1});
    SetIndices(*mesh, {0, 1}, {{kPrimitiveLines, 0, 2}, {kPrimitiveTriangles, 4, 0}});
    mesh->ResizeVertices(2, Bit(kShaderChannelVertex));
    mesh->RecalculateBounds();
    ExpectVec({1, 2, 3}, mesh->GetLocalAABB().GetCenter());
    ExpectVec({1, 2, 3}, mesh->GetLocalAABB().GetExtent());
    ExpectVec({1, 2, 3}, mesh->GetSubMeshFast(0).localAABB.GetCenter());
    // No indices: a zero box although the mesh has vertices.
    ExpectVec({0, 0, 0}, mesh->GetSubMeshFast(1).localAABB.GetCenter());
    ExpectVec({0, 0, 0}, mesh->GetSubMeshFast(1).localAABB.GetExtent());

    BlendShapeVertex moved;
    moved.vertex = Vector3f(-4, 0, 0);
    moved.index = 0;
    mesh->GetWritableBlendShapeData().vertices.push_back(moved);
    mesh->RecalculateBounds();
    ExpectVec({-1, 2, 3}, mesh->GetLocalAABB().GetCenter());
    ExpectVec({3, 2, 3}, mesh->GetLocalAABB().GetExtent());
    // Sub-mesh boxes leave blend shapes out.
    ExpectVec({1, 2, 3}, mesh->GetSubMeshFast(0).localAABB.GetExtent());

    Mesh* empty = Make();
    empty->SetLocalAABB(AABB(Vector3f(5, 5, 5), Vector3f(1, 1, 1)));
    empty->RecalculateBounds();
    ExpectVec({0, 0, 0}, empty->GetLocalAABB().GetCenter());
}

TEST_F(MeshBounds, NegativeBoneIndexEmptiesThePerBoneBoxesUntilNewWeights)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 1, 1}}, {0, 1});
    Matrix4x4f poses[2];
    mesh->SetBindPoses(poses, 2);
    const BoneInfluence bad[2] = {Influence(1, 0, 0, 0, 0, 0), Influence(1, 0, 0, 0, -1, 0)};
    mesh->SetBoneWeights(bad, 2);
    LogRecorder log;
    for (int call = 0; call < 3; ++call)
        EXPECT_TRUE(mesh->GetCachedBonesBounds().empty());
    EXPECT_EQ(3u, log.Count("Bone influences index is not within the number of bones."));

    const BoneInfluence good[2] = {Influence(1, 0, 0, 0, 0, 0), Influence(1, 0, 0, 0, 1, 0)};
    mesh->SetBoneWeights(good, 2);
    EXPECT_EQ(2u, mesh->GetCachedBonesBounds().size());
    EXPECT_EQ(3u, log.Count("Bone influences index is not within the number of bones."));
    // A bone past the bind poses is refused too.
    const BoneInfluence far[2] = {Influence(1, 0, 0, 0, 0, 0), Influence(1, 0, 0, 0, 2, 0)};
    mesh->SetBoneWeights(far, 2);
    EXPECT_FALSE(mesh->VerifyBoneIndices(2));
    EXPECT_TRUE(mesh->VerifyBoneIndices(3));
}

TEST_F(MeshBounds, InfluencesWidenOnlyTheirBones)
{
    Mesh* mesh = MakeMesh({{1, 2, 3}, {-1, 0, 0}}, {0, 1});
    Matrix4x4f poses[4];
    poses[3].Get(0, 3) = 10; // a translation on bone 3
    mesh->SetBindPoses(poses, 4);
    const BoneInfluence skin[2] = {Influence(0.5f, 0.5f, 0, 0, 1, 3), Influence(0, 0, 0, 0, 2, 2)};
    mesh->SetBoneWeights(skin, 2);
    const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    ASSERT_EQ(4u, boxes.size());
    ExpectVec({1, 2, 3}, boxes[1].GetMin());
    ExpectVec({1, 2, 3}, boxes[1].GetMax());
    ExpectVec({11, 2, 3}, boxes[3].GetMin());
    for (int b : {0, 2})
        EXPECT_EQ(Vector3f::infinityVec.x, boxes[b].GetMin().x) << b;

    // With blend shapes each vertex gives its smallest and largest shape position.
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0, -5, 1);
    moved.index = 0;
    mesh->GetWritableBlendShapeData().vertices.push_back(moved);
    mesh->SetBoneWeights(skin, 2);
    const dynamic_array<MinMaxAABB>& shaped = mesh->GetCachedBonesBounds();
    ExpectVec({1, -3, 3}, shaped[1].GetMin());
    ExpectVec({1, 2, 4}, shaped[1].GetMax());
    EXPECT_EQ(Vector3f::infinityVec.x, shaped[2].GetMin().x);
}

TEST_F(MeshBounds, ReducedWeightsAndSkinSources)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1});
    EXPECT_EQ(nullptr, mesh->GetSkinInfluence(2));
    const BoneInfluence skin[2] = {Influence(0.6f, 0.2f, 0.2f, 0, 4, 5, 6), Influence(0, 0, 1, 0, 1, 2, 3)};
    mesh->SetBoneWeights(skin, 2);
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    ASSERT_NE(nullptr, two);
    EXPECT_FLOAT_EQ(0.75f, two[0].weight[0]);
    EXPECT_FLOAT_EQ(0.25f, two[0].weight[1]);
    EXPECT_EQ(5, two[0].boneIndex[1]);
    // No weight on the first two bones: all on the first rather than 0/0.
    EXPECT_EQ(1.0f, two[1].weight[0]);
    EXPECT_EQ(0.0f, two[1].weight[1]);
    EXPECT_EQ(1, static_cast<const int32_t*>(mesh->GetSkinInfluence(1))[1]);
    EXPECT_EQ(mesh->GetSharedMeshData().m_Skin.data(), mesh->GetSkinInfluence(4));
    EXPECT_EQ(nullptr, mesh->GetSkinInfluence(3));

    struct Case
    {
        int bones;
        unsigned long size;
    };
    for (const Case& c : {Case{1, 4}, Case{2, 16}, Case{4, 32}})
    {
        device->Log().Clear();
        GfxBuffer* buffer = mesh->QueryGpuSkinSourceBuffer(c.bones);
        ASSERT_NE(nullptr, buffer);
        EXPECT_EQ(buffer, mesh->QueryGpuSkinSourceBuffer(c.bones));
        const GfxCallLog updates = device->Log().Filter({"UpdateBuffer"});
        ASSERT_EQ(1u, updates.Size()) << c.bones;
        EXPECT_NE(std::string::npos, updates.Calls()[0].args.find(std::to_string(c.size * 2) + " bytes")) << updates.Calls()[0].args;
    }
    GfxBuffer* before = mesh->QueryGpuSkinSourceBuffer(2);
    const size_t live = device->LiveBufferCount();
    mesh->SetBoneWeights(skin, 2);
    EXPECT_EQ(live - 3, device->LiveBufferCount());
    GfxBuffer* after = mesh->QueryGpuSkinSourceBuffer(2);
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(live - 2, device->LiveBufferCount());
    (void)before;
}
