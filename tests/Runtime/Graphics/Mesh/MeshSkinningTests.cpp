// CPU deformation of skinned meshes: the skinning routines for 1, 2 and 4 bones with and without
// normals and tangents (the vector kernels equal to the generic ones on the packed layout), blend
// shapes with several frames, the plain copy without bones or shapes, and the job record.

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
enum Channels
{
    kFloatsPosition = 3,
    kFloatsPositionNormal = 6,
    kFloatsPositionNormalTangent = 10,
};

Matrix4x4f SkinTranslation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// Influence records for `bones` per vertex, all naming the given bones and weights.
std::vector<uint8_t> SkinInfluences(int bones, int vertexCount, const std::vector<int32_t>& index,
                                const std::vector<float>& weight)
{
    std::vector<uint8_t> out;
    for (int v = 0; v < vertexCount; ++v)
    {
        if (bones == 1)
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&index[0]);
            out.insert(out.end(), p, p + 4);
            continue;
        }
        const uint8_t* w = reinterpret_cast<const uint8_t*>(weight.data());
        const uint8_t* i = reinterpret_cast<const uint8_t*>(index.data());
        out.insert(out.end(), w, w + 4 * bones);
        out.insert(out.end(), i, i + 4 * bones);
    }
    return out;
}

struct SkinCase
{
    std::vector<float> in, out;
    std::vector<uint8_t> influences;
    std::vector<Matrix4x4f> poses;
    SkinMeshInfo info;

    SkinCase(int bones, int floats, int vertexCount)
    {
        in.assign(size_t(floats * vertexCount), 0.0f);
        out.assign(in.size(), -7.0f);
        info.bonesPerVertex = bones;
        info.inStride = info.outStride = floats * 4;
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.skinNormals = floats >= kFloatsPositionNormal;
        info.skinTangents = floats == kFloatsPositionNormalTangent;
        info.vertexCount = vertexCount;
        info.influenceCount = vertexCount;
    }
    void Bind()
    {
        info.inVertices = in.data();
        info.outVertices = out.data();
        info.compactSkin = influences.data();
        info.cachedPose = poses.data();
        info.boneCount = int(poses.size());
    }
};
} // namespace

TEST(MeshSkinning, KnownPosesForEveryBoneCountAndChannelSet)
{
    for (int bones : {1, 2, 4})
        for (int floats : {kFloatsPosition, kFloatsPositionNormal, kFloatsPositionNormalTangent})
        {
            SCOPED_TRACE(testing::Message() << bones << " bones, " << floats << " floats");
            // Identity through bone 0 leaves a vertex unchanged.
            SkinCase identity(bones, floats, 1);
            for (int i = 0; i < floats; ++i)
                identity.in[size_t(i)] = float(i + 1) * 0.5f;
            identity.poses = {Matrix4x4f::identity, Matrix4x4f::identity};
            identity.influences = SkinInfluences(bones, 1, {0, 0, 0, 0}, {1, 0, 0, 0});
            identity.Bind();
            DeformSkinnedMesh(identity.info);
            EXPECT_EQ(identity.out, identity.in);

            if (bones == 1)
                continue;
            // Half on a bone moving by (2, 0, 0) and half on one moving by (0, 2, 0): the origin
            // goes to (1, 1, 0); normals and tangents see only the upper 3x3 (here none); w is kept.
            SkinCase blend(bones, floats, 1);
            if (floats == kFloatsPositionNormalTangent)
                blend.in = {0, 0, 0, 0, 0, 1, 1, 0, 0, -1};
            else if (floats == kFloatsPositionNormal)
                blend.in = {0, 0, 0, 0, 0, 1};
            blend.poses = {SkinTranslation(2, 0, 0), SkinTranslation(0, 2, 0)};
            blend.influences = SkinInfluences(bones, 1, {0, 1, 0, 0}, {0.5f, 0.5f, 0, 0});
            blend.Bind();
            DeformSkinnedMesh(blend.info);
            EXPECT_EQ(std::vector<float>(blend.out.begin(), blend.out.begin() + 3), (std::vector<float>{1, 1, 0}));
            if (floats >= kFloatsPositionNormal)
            {
                EXPECT_EQ(std::vector<float>(blend.out.begin() + 3, blend.out.begin() + 6), (std::vector<float>{0, 0, 1}));
            }
            if (floats == kFloatsPositionNormalTangent)
            {
                EXPECT_EQ(std::vector<float>(blend.out.begin() + 6, blend.out.end()), (std::vector<float>{1, 0, 0, -1}));
            }
        }
}

TEST(MeshSkinning, VectorKernelsEqualTheGenericRoutinesOnThePackedLayout)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const int kVertices = 37, kBones = 5;
    for (int bones : {1, 2, 4})
        for (int floats : {kFloatsPosition, kFloatsPositionNormal, kFloatsPositionNormalTangent})
        {
            SCOPED_TRACE(testing::Message() << bones << " bones, " << floats << " floats");
            SkinCase generic(bones, floats, kVertices);
            for (float& f : generic.in)
                f = value(random);
            for (int b = 0; b < kBones; ++b)
            {
                Matrix4x4f m;
                for (float& f : m.m_Data)
                    f = value(random);
                generic.poses.push_back(m);
            }
            for (int v = 0; v < kVertices; ++v)
            {
                const std::vector<uint8_t> one =
                    SkinInfluences(bones, 1, {v % kBones, (v + 1) % kBones, (v + 2) % kBones, (v + 3) % kBones},
                               {0.4f, 0.3f, 0.2f, 0.1f});
                generic.influences.insert(generic.influences.end(), one.begin(), one.end());
            }
            SkinCase fast = generic;
            generic.Bind();
            fast.Bind();
            SkinMeshMathLib(generic.info);
            ASSERT_TRUE(SkinMeshOptimizedMobile(fast.info));
            EXPECT_EQ(std::memcmp(generic.out.data(), fast.out.data(), generic.out.size() * 4), 0);
        }
}

TEST(MeshSkinning, OddCasesLeaveTheOutputAsTheRulesSay)
{
    // No bones and no shapes: a plain copy, then the first matrix's 3x3 on the positions when set.
    SkinCase copy(1, kFloatsPositionNormal, 2);
    copy.in = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    copy.Bind();
    copy.info.boneCount = 0;
    copy.info.cachedPose = nullptr;
    DeformSkinnedMesh(copy.info);
    EXPECT_EQ(copy.out, copy.in);
    Matrix4x4f scaleAndMove;
    scaleAndMove.SetScale(Vector3f(2, 2, 2));
    scaleAndMove.m_Data[12] = 100;
    copy.info.cachedPose = &scaleAndMove;
    DeformSkinnedMesh(copy.info);
    EXPECT_EQ(copy.out, (std::vector<float>{2, 4, 6, 4, 5, 6, 14, 16, 18, 10, 11, 12}));

    // Three bones per vertex: both routines leave the output untouched.
    SkinCase three(3, kFloatsPosition, 2);
    three.poses = {Matrix4x4f::identity};
    three.influences.assign(64, 0);
    three.Bind();
    EXPECT_TRUE(SkinMeshOptimizedMobile(three.info));
    SkinMeshMathLib(three.info);
    EXPECT_EQ(three.out, std::vector<float>(6, -7.0f));

    // Tangents without normals are not the kernels' case.
    SkinCase tangentsOnly(1, kFloatsPositionNormalTangent, 1);
    tangentsOnly.info.skinNormals = false;
    EXPECT_FALSE(SkinMeshOptimizedMobile(tangentsOnly.info));

    // A stream wider than the packed layout (a position and 4 more bytes) is skinned by the
    // generic routines, stride by stride, and the bytes between positions stay as they were.
    SkinCase wide(1, 4, 2);
    wide.in = {1, 0, 0, 99, 2, 0, 0, 99};
    wide.out = wide.in;
    wide.info.skinNormals = false;
    wide.poses = {SkinTranslation(0, 5, 0)};
    wide.influences = SkinInfluences(1, 2, {0}, {1});
    wide.Bind();
    EXPECT_FALSE(SkinMeshOptimizedMobile(wide.info));
    DeformSkinnedMesh(wide.info);
    EXPECT_EQ(wide.out, (std::vector<float>{1, 5, 0, 99, 2, 5, 0, 99}));

    // No vertices, and too few influences for the vertices: nothing is written.
    SkinCase empty(2, kFloatsPosition, 0);
    empty.poses = {Matrix4x4f::identity};
    empty.Bind();
    SkinMeshMathLib(empty.info);
    DeformSkinnedMesh(empty.info);
    SkinCase shortSkin(4, kFloatsPosition, 3);
    shortSkin.poses = {Matrix4x4f::identity};
    shortSkin.influences = SkinInfluences(4, 1, {0, 0, 0, 0}, {1, 0, 0, 0});
    shortSkin.Bind();
    shortSkin.info.influenceCount = 1;
    DeformSkinnedMesh(shortSkin.info);
    EXPECT_EQ(shortSkin.out, std::vector<float>(9, -7.0f));
}

// A channel "Smile" of two frames at full weights 50 and 100 moving vertex 1 by (1, 0, 0) and
// (0, 1, 0) with normal deltas, and a channel "Blink" of one frame at 100 moving vertex 0 by (0, 0, 1).
class BlendShapeTest : public ::testing::Test
{
protected:
    BlendShapeTest()
    {
        auto addFrame = [&](uint32_t index, Vector3f delta, Vector3f normal, bool hasNormals) {
            MeshBlendShape shape;
            shape.firstVertex = uint32_t(data.vertices.size());
            shape.vertexCount = 1;
            shape.hasNormals = hasNormals;
            BlendShapeVertex v;
            v.vertex = delta;
            v.normal = normal;
            v.index = index;
            data.vertices.push_back(v);
            data.shapes.push_back(shape);
        };
        addFrame(1, Vector3f(1, 0, 0), Vector3f(0, 0, 1), true);
        addFrame(1, Vector3f(0, 1, 0), Vector3f(0, 0, 2), true);
        addFrame(0, Vector3f(0, 0, 1), Vector3f(1, 1, 1), false);
        data.fullWeights.push_back(50);
        data.fullWeights.push_back(100);
        data.fullWeights.push_back(100);
        data.channels.resize(2);
        data.channels[0].name.assign("Smile", kMemGeometry);
        data.channels[0].nameHash = 11;
        data.channels[0].frameIndex = 0;
        data.channels[0].frameCount = 2;
        data.channels[1].name.assign("Blink", kMemGeometry);
        data.channels[1].nameHash = 22;
        data.channels[1].frameIndex = 2;
        data.channels[1].frameCount = 1;
    }

    // Vertex positions and normals after the weights; no bones.
    std::vector<float> Shaped(float smile, float blink)
    {
        std::vector<float> in(12, 0.0f), out(12, 0.0f);
        float weights[2] = {smile, blink};
        SkinMeshInfo info;
        info.inVertices = in.data();
        info.outVertices = out.data();
        info.inStride = info.outStride = 24;
        info.normalOffset = 12;
        info.skinNormals = true;
        info.vertexCount = 2;
        info.blendshapes = &data;
        info.blendshapeWeights = weights;
        info.blendshapeCount = 2;
        DeformSkinnedMesh(info);
        return out;
    }

    BlendShapeData data;
};

TEST_F(BlendShapeTest, FramesBlendByTheirFullWeightsAndClampAtOne)
{
    struct Case
    {
        float smile, blink;
        std::vector<float> vertex0, vertex1; // position then normal
    } cases[] = {
        {25, 0, {0, 0, 0, 0, 0, 0}, {0.5f, 0, 0, 0, 0, 0.5f}},    // frame 0 at 0.5
        {75, 0, {0, 0, 0, 0, 0, 0}, {0.5f, 0.5f, 0, 0, 0, 1.5f}}, // frames 0 and 1 at 0.5 each
        {100, 0, {0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 2}},         // frame 1 fully
        {150, 0, {0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 2}},         // still frame 1 fully
        {0, 200, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},         // one frame, clamped to 1; no normals
        {0.0001f, 0.0001f, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<float> out = Shaped(c.smile, c.blink);
        EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 6), c.vertex0) << c.smile << " " << c.blink;
        EXPECT_EQ(std::vector<float>(out.begin() + 6, out.end()), c.vertex1) << c.smile << " " << c.blink;
    }
}

TEST_F(BlendShapeTest, ShapesApplyBeforeTheBonesAndChannelsAreFoundByNameOrHash)
{
    // Shapes first, then one bone moving by (0, 0, 5).
    std::vector<float> in(6, 0.0f), out(6, 0.0f);
    SkinMeshInfo* info = SkinMeshInfo::Allocate(1, 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info) % 64, 0u);
    ASSERT_NE(info->cachedPose, nullptr);
    EXPECT_EQ(size_t(reinterpret_cast<uint8_t*>(info->cachedPose) - reinterpret_cast<uint8_t*>(info)),
              (sizeof(SkinMeshInfo) + 63) / 64 * 64); // the record, then the matrices
    EXPECT_EQ(reinterpret_cast<uint8_t*>(info->blendshapeWeights), reinterpret_cast<uint8_t*>(info->cachedPose + 1));
    info->cachedPose[0] = SkinTranslation(0, 0, 5);
    info->blendshapeWeights[0] = 100;
    info->blendshapeWeights[1] = 0;
    const int32_t bone = 0;
    const int32_t bones[2] = {bone, bone};
    info->bonesPerVertex = 1;
    info->compactSkin = bones;
    info->influenceCount = 2;
    info->inVertices = in.data();
    info->outVertices = out.data();
    info->inStride = info->outStride = 12;
    info->vertexCount = 2;
    info->blendshapes = &data;
    DeformSkinnedMesh(*info);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 5, 0, 1, 5}));
    SkinMeshInfo::Deallocate(info);
    SkinMeshInfo::Deallocate(nullptr);

    EXPECT_EQ(GetChannelIndex(data, "Blink"), 1);
    EXPECT_EQ(GetChannelIndex(data, "Frown"), -1);
    EXPECT_EQ(GetChannelIndex(data, uint32_t(11)), 0);
    EXPECT_EQ(GetChannelName(data, 1), "Blink");
    EXPECT_EQ(GetChannelName(data, 2), "");
    EXPECT_EQ(GetChannelName(data, -1), "");
    ClearBlendShapes(data);
    EXPECT_TRUE(data.vertices.empty() && data.shapes.empty() && data.channels.empty() && data.fullWeights.empty());
}

TEST(MeshSkinning, TheJobWritesIntoMappedMemoryAndFreesItsRecord)
{
    std::vector<float> in = {1, 2, 3}, mapped(3, 0.0f), own(3, 0.0f);
    SkinMeshInfo* info = SkinMeshInfo::Allocate(0, 0);
    ASSERT_EQ(info->cachedPose, nullptr);
    info->inVertices = in.data();
    info->outVertices = own.data();
    info->inStride = info->outStride = 12;
    info->vertexCount = 1;
    info->geometry.vertexData = mapped.data();
    DeformSkinnedMeshJob(&info->geometry); // deallocates: the sanitizers see a leak or a double free
    EXPECT_EQ(mapped, in);
    EXPECT_EQ(own, std::vector<float>(3, 0.0f));
}
