#include "tests/Runtime/Graphics/Mesh/MeshAssetFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace meshtest;

namespace
{
BoneInfluence Weights(float w0, float w1, float w2, float w3)
{
    BoneInfluence b;
    const float w[4] = {w0, w1, w2, w3};
    for (int i = 0; i < 4; ++i)
    {
        b.weight[i] = w[i];
        b.boneIndex[i] = i;
    }
    return b;
}

std::vector<uint32_t> Unpacked(const PackedIntVector& v)
{
    std::vector<uint32_t> out(v.m_NumItems);
    v.UnpackInts(out.data());
    return out;
}
} // namespace

class CompressedMeshes : public MeshAssetFixture
{
protected:
    // Four vertices with normals, tangents, two uv sets, colours and skin.
    Mesh* FullMesh()
    {
        const uint32_t channels = Bit(kShaderChannelNormal) | Bit(kShaderChannelTangent) | Bit(kShaderChannelTexCoord0) |
                                  Bit(kShaderChannelTexCoord1) | Bit(kShaderChannelColor);
        Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, -3}}, {0, 1, 2, 0, 2, 3}, channels);
        VertexData& v = mesh->GetWritableSharedMeshData().m_VertexData;
        const float normals[4][3] = {{0, 0, 1}, {0, 0.6f, -0.8f}, {1, 0, 0}, {0.6f, 0, 0.8f}};
        for (unsigned i = 0; i < 4; ++i)
        {
            for (unsigned k = 0; k < 3; ++k)
                WriteAt<float>(v, kShaderChannelNormal, i, k, normals[i][k]);
            for (unsigned k = 0; k < 3; ++k)
                WriteAt<float>(v, kShaderChannelTangent, i, k, normals[(i + 1) % 4][k]);
            WriteAt<float>(v, kShaderChannelTangent, i, 3, i % 2 ? 1.0f : -1.0f);
            WriteAt<float>(v, kShaderChannelTexCoord0, i, 0, float(i) * 0.25f);
            WriteAt<float>(v, kShaderChannelTexCoord0, i, 1, 1.0f - float(i) * 0.25f);
            WriteAt<float>(v, kShaderChannelTexCoord1, i, 0, float(i));
            WriteAt<float>(v, kShaderChannelTexCoord1, i, 1, 2.0f);
            for (unsigned k = 0; k < 4; ++k)
                WriteAt<uint8_t>(v, kShaderChannelColor, i, k, uint8_t(i * 60 + k * 10));
        }
        const BoneInfluence skin[4] = {Weights(1, 0, 0, 0), Weights(0.5f, 0.5f, 0, 0), Weights(0.25f, 0.25f, 0.25f, 0.25f),
                                       Weights(0.7f, 0.2f, 0.1f, 0)};
        mesh->SetBoneWeights(skin, 4);
        return mesh;
    }
};

TEST_F(CompressedMeshes, QualityRows)
{
    const CompressedMeshQuality low = CompressedMesh::GetQuality(1), medium = CompressedMesh::GetQuality(2),
                                high = CompressedMesh::GetQuality(3), none = CompressedMesh::GetQuality(0);
    EXPECT_EQ((std::vector<int>{20, 8, 16, 8}), (std::vector<int>{low.positionBits, low.normalBits, low.uvBits, low.colorBits}));
    EXPECT_EQ((std::vector<int>{16, 8, 10, 6}),
              (std::vector<int>{medium.positionBits, medium.normalBits, medium.uvBits, medium.colorBits}));
    EXPECT_EQ((std::vector<int>{10, 6, 8, 4}), (std::vector<int>{high.positionBits, high.normalBits, high.uvBits, high.colorBits}));
    EXPECT_EQ(-1, none.positionBits);
}

TEST_F(CompressedMeshes, StoredWeightsAndTheirDecoding)
{
    Mesh* mesh = FullMesh();
    CompressedMesh c;
    c.Compress(*mesh, CompressedMesh::GetQuality(1));
    // (1) -> 31; (0.5, 0.5) -> 15, 16; four of 0.25 -> 7, 7, 7 and bone 3; (0.7, 0.2, 0.1) -> 21, 6, 4.
    EXPECT_EQ((std::vector<uint32_t>{31, 15, 16, 7, 7, 7, 21, 6, 4}), Unpacked(c.m_Weights));
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 1, 0, 1, 2, 3, 0, 1, 2}), Unpacked(c.m_BoneIndices));
    EXPECT_EQ(0x55u, c.m_UVInfo & 0xFF); // two 2-dimensional channels

    Mesh* back = Make();
    ASSERT_TRUE(c.Decompress(*back));
    const dynamic_array<BoneInfluence>& skin = back->GetSharedMeshData().m_Skin;
    ASSERT_EQ(4u, skin.size());
    EXPECT_EQ(1.0f, skin[0].weight[0]);
    EXPECT_EQ(0.0f, skin[0].weight[1]);
    EXPECT_FLOAT_EQ(16.0f / 31, skin[1].weight[1]);
    EXPECT_FLOAT_EQ(10.0f / 31, skin[2].weight[3]);
    EXPECT_EQ(3, skin[2].boneIndex[3]);
    EXPECT_FLOAT_EQ(4.0f / 31, skin[3].weight[2]);
    EXPECT_EQ(0.0f, skin[3].weight[3]);
}

TEST_F(CompressedMeshes, RoundTripRebuildsTheChannels)
{
    Mesh* mesh = FullMesh();
    CompressedMesh c;
    c.Compress(*mesh, CompressedMesh::GetQuality(1));
    Mesh* back = Make();
    ASSERT_TRUE(c.Decompress(*back));
    const VertexData& a = mesh->GetVertexData();
    const VertexData& b = back->GetVertexData();
    EXPECT_EQ(a.GetChannelMask(), b.GetChannelMask());
    EXPECT_EQ(kChannelFormatColor, b.GetChannel(kShaderChannelColor).format);
    for (unsigned i = 0; i < 4; ++i)
    {
        for (unsigned k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(ReadAt<float>(a, kShaderChannelVertex, i, k), ReadAt<float>(b, kShaderChannelVertex, i, k), 1e-4f);
            EXPECT_NEAR(ReadAt<float>(a, kShaderChannelNormal, i, k), ReadAt<float>(b, kShaderChannelNormal, i, k), 0.02f);
            EXPECT_NEAR(ReadAt<float>(a, kShaderChannelTangent, i, k), ReadAt<float>(b, kShaderChannelTangent, i, k), 0.02f);
        }
        EXPECT_EQ(ReadAt<float>(a, kShaderChannelTangent, i, 3), ReadAt<float>(b, kShaderChannelTangent, i, 3));
        for (unsigned k = 0; k < 2; ++k)
        {
            EXPECT_NEAR(ReadAt<float>(a, kShaderChannelTexCoord0, i, k), ReadAt<float>(b, kShaderChannelTexCoord0, i, k), 1e-3f);
            EXPECT_NEAR(ReadAt<float>(a, kShaderChannelTexCoord1, i, k), ReadAt<float>(b, kShaderChannelTexCoord1, i, k), 1e-3f);
        }
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_NEAR(ReadAt<uint8_t>(a, kShaderChannelColor, i, k), ReadAt<uint8_t>(b, kShaderChannelColor, i, k), 1);
    }
    EXPECT_EQ(std::vector<uint8_t>(mesh->GetSharedMeshData().m_IndexBuffer.begin(), mesh->GetSharedMeshData().m_IndexBuffer.end()),
              std::vector<uint8_t>(back->GetSharedMeshData().m_IndexBuffer.begin(), back->GetSharedMeshData().m_IndexBuffer.end()));
}

TEST_F(CompressedMeshes, ColoursBeyondOneDecodeAsFloats)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 1, 1}}, {0, 1});
    CompressedMesh c;
    c.Compress(*mesh, CompressedMesh::GetQuality(2));
    const float colors[8] = {0, 0.5f, 1, 1, 1.5f, 0, 0, 1};
    c.m_FloatColors.PackFloats(colors, 4, 16, 2, 8, false);
    Mesh* back = Make();
    ASSERT_TRUE(c.Decompress(*back));
    const ChannelInfo& color = back->GetVertexData().GetChannel(kShaderChannelColor);
    EXPECT_EQ(kChannelFormatFloat, color.format);
    EXPECT_EQ(4, color.dimension);
    EXPECT_NEAR(1.5f, ReadAt<float>(back->GetVertexData(), kShaderChannelColor, 1, 0), 0.01f);
}

TEST_F(CompressedMeshes, OlderDataWithoutUVInfo)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 1, 1}}, {0, 1});
    CompressedMesh c;
    c.Compress(*mesh, CompressedMesh::GetQuality(2));
    const float uvs[8] = {0, 0.25f, 0.5f, 0.75f, 1, 0.5f, 0, 1};
    c.m_UV.PackFloats(uvs, 8, 32, 1, 10, false);
    c.m_UVInfo = 0;
    Mesh* back = Make();
    ASSERT_TRUE(c.Decompress(*back));
    EXPECT_TRUE(back->GetVertexData().HasChannel(kShaderChannelTexCoord0));
    EXPECT_TRUE(back->GetVertexData().HasChannel(kShaderChannelTexCoord1)); // exactly 4 per vertex
    EXPECT_NEAR(0.5f, ReadAt<float>(back->GetVertexData(), kShaderChannelTexCoord1, 0, 1), 1e-3f);
}

TEST_F(CompressedMeshes, CorruptDataIsRefusedAndChangesNothing)
{
    Mesh* source = FullMesh();
    CompressedMesh good;
    good.Compress(*source, CompressedMesh::GetQuality(1));
    using Corruption = void (*)(CompressedMesh&);
    const Corruption corruptions[] = {
        [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 13; },        // not a multiple of 3 (and short)
        [](CompressedMesh& c) { c.m_Normals.m_NumItems = 10; },         // not 2 per vertex
        [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 3; },      // not 1 per vertex
        [](CompressedMesh& c) { c.m_TangentSigns.m_NumItems = 4; },     // not 2 per vertex
        [](CompressedMesh& c) { c.m_FloatColors.m_NumItems = 12; },     // not 4 per vertex
        [](CompressedMesh& c) { c.m_Vertices.m_Data.pop_back(); },      // bytes short of the items
        [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 9; },         // bytes disagree with the bit size
        [](CompressedMesh& c) { c.m_UVInfo |= 0x600; },                 // a third channel the uvs do not hold
        [](CompressedMesh& c) { c.m_BoneIndices.m_NumItems = 9; },      // fewer bone indices than the weights use
        [](CompressedMesh& c) {                                         // an index past the vertices
            const uint16_t indices[3] = {0, 1, 7};
            c.m_Triangles.PackInts(indices, 3);
        },
        [](CompressedMesh& c) {                                         // weights for more vertices than there are
            const uint32_t w[5] = {31, 31, 31, 31, 31};
            c.m_Weights.PackInts(w, 5);
        },
    };
    for (size_t i = 0; i < std::size(corruptions); ++i)
    {
        CompressedMesh bad = good;
        corruptions[i](bad);
        if (bad.m_BoneIndices.m_NumItems == 9)
            bad.m_BoneIndices.m_Data.resize_initialized(packedbits::ByteCount(9, bad.m_BoneIndices.m_BitSize), 0);
        Mesh* target = MakeMesh({{5, 5, 5}}, {0});
        LogRecorder log;
        EXPECT_FALSE(bad.Validate()) << i;
        EXPECT_FALSE(bad.Decompress(*target)) << i;
        EXPECT_EQ(1u, log.Count("Corrupt compressed mesh")) << i;
        EXPECT_EQ(1u, target->GetVertexCount()) << i;
        EXPECT_EQ(5.0f, ReadAt<float>(target->GetVertexData(), kShaderChannelVertex, 0, 0)) << i;
    }
    EXPECT_TRUE(good.Validate());
}
