#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"
#include "tests/Shared/ConsoleCapture.h"

#include "tests/Shared/ArkimoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace arkimo;
using namespace arkimo::skeleton;
using math::float4;
using korvotest::AxisAngle;
using korvotest::ExpectVec;
using math::trsX;

namespace
{

class SkeletonFixture : public ::testing::Test
{
protected:
    // A chain 0 → 1 → … → n−1, every node with its own axes.
    Skeleton* Chain(int n)
    {
        Skeleton* s = CreateSkeleton(n, n, alloc);
        for (int i = 0; i < n; i++)
        {
            s->m_Node[i].m_ParentId = i - 1;
            s->m_Node[i].m_AxesId = i;
            s->m_ID[i] = 1000u + uint32_t(i);
        }
        return s;
    }
    memory::ChainedAllocator alloc;
};
}

TEST_F(SkeletonFixture, CreationDefaultsLookupsAndIndexMaps)
{
    Skeleton* s = CreateSkeleton(3, 1, alloc);
    EXPECT_EQ(s->m_Node[2].m_ParentId, -1);
    EXPECT_EQ(s->m_Node[2].m_AxesId, -1);
    EXPECT_EQ(s->m_ID[1], 0u);
    const math::Axes& axes = s->m_AxesArray[0];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&axes) % 16, 0u);
    ExpectVec(axes.m_Limit.m_Min, float4(1.0f), 0.0f);
    ExpectVec(axes.m_Limit.m_Max, float4(-1.0f), 0.0f);
    ExpectVec(axes.m_PreQ, math::quatIdentity(), 0.0f);
    ExpectVec(axes.m_Sgn, float4(1.0f), 0.0f);
    EXPECT_EQ(axes.m_Length, 1.0f);
    EXPECT_EQ(axes.m_Type, 3);
    Skeleton* empty = CreateSkeleton(0, 0, alloc);
    EXPECT_TRUE(empty->m_Node.IsNull() && empty->m_ID.IsNull() && empty->m_AxesArray.IsNull());
    DestroySkeleton(nullptr, alloc);

    s->m_ID[0] = 5;
    s->m_ID[1] = 7;
    s->m_ID[2] = 7;
    EXPECT_EQ(SkeletonFindNode(s, 7), 1);
    EXPECT_EQ(SkeletonFindNode(s, 9), -1);

    // A: ids 7, 5, 7, 4 against B: 5, 7, 7. A later index of A overwrites an earlier one.
    Skeleton* a = CreateSkeleton(4, 0, alloc);
    const uint32_t ids[4] = {7, 5, 7, 4};
    for (int i = 0; i < 4; i++)
        a->m_ID[i] = ids[i];
    int32_t aToB[4];
    SkeletonBuildIndexArray(aToB, a, s);
    EXPECT_EQ(aToB[0], 1);
    EXPECT_EQ(aToB[1], 0);
    EXPECT_EQ(aToB[2], 1);
    EXPECT_EQ(aToB[3], -1);
    int32_t bToA[3];
    SkeletonBuildReverseIndexArray(bToA, aToB, a, s);
    EXPECT_EQ(bToA[0], 1);
    EXPECT_EQ(bToA[1], 2);
    EXPECT_EQ(bToA[2], -1);

    Skeleton* copy = CreateSkeleton(4, 1, alloc);
    SkeletonCopy(s, copy);
    EXPECT_EQ(copy->m_Count, 3u);
    EXPECT_EQ(copy->m_ID[2], 7u);
    EXPECT_EQ(copy->m_AxesArray[0].m_Type, 3);
}

TEST_F(SkeletonFixture, LocalAndGlobalPosesWholeAndByChain)
{
    Skeleton* s = Chain(4);
    SkeletonPose* local = CreateSkeletonPose<trsX>(s, alloc);
    SkeletonPose* global = CreateSkeletonPose<trsX>(s, alloc);
    SkeletonPose* back = CreateSkeletonPose<trsX>(s, alloc);
    ExpectVec(local->m_X[3].q, math::quatIdentity(), 0.0f);
    ExpectVec(local->m_X[3].s, float4(1.0f), 0.0f);

    // A parent of scale (2, 1, 1): the child at (1, 1, 0) lands at the parent plus the rotated (2, 1, 0).
    local->m_X[0].t = float4(1, 2, 3, 0);
    local->m_X[1].t = float4(0, 1, 0, 0);
    local->m_X[1].q = AxisAngle(0, 0, 1, 1.5707963f);
    local->m_X[1].s = float4(2, 1, 1, 1);
    local->m_X[2].t = float4(1, 1, 0, 0);
    local->m_X[2].q = AxisAngle(1, 0, 0, 0.3f);
    local->m_X[3].t = float4(0, 0, 2, 0);
    SkeletonPoseComputeGlobal(s, local, global);
    const float4 parent = global->m_X[1].t;
    ExpectVec(global->m_X[2].t, parent + float4(-1, 2, 0, 0), 1e-5f, "scaled child");
    ExpectVec(global->m_X[2].s, float4(2, 1, 1, 1), 0.0f);

    // Back to local, whole and by chain.
    SkeletonPoseComputeLocal(s, global, back);
    for (int i = 0; i < 4; i++)
    {
        ExpectVec(back->m_X[i].t, local->m_X[i].t, 1e-5f, "round trip t");
        ExpectVec(math::quatAlign(local->m_X[i].q, back->m_X[i].q), local->m_X[i].q, 1e-5f, "round trip q");
    }
    // node = stop converts exactly that node.
    SkeletonPose* one = CreateSkeletonPose<trsX>(s, alloc);
    SkeletonPoseComputeLocal(s, global, one, 2, 2);
    ExpectVec(one->m_X[2].t, local->m_X[2].t, 1e-5f, "chain node");
    ExpectVec(one->m_X[1].t, float4(0.0f), 0.0f, "untouched parent");
    // A root copies its global transform.
    SkeletonPoseComputeLocal(s, global, one, 0, 0);
    ExpectVec(one->m_X[0].t, global->m_X[0].t, 0.0f);

    // Chain local to global recomputes from node up to stop and reads stop's parent.
    SkeletonPose* chain = CreateSkeletonPose<trsX>(s, alloc);
    chain->m_X[1] = global->m_X[1];
    SkeletonPoseComputeGlobal(s, local, chain, 3, 2);
    ExpectVec(chain->m_X[3].t, global->m_X[3].t, 1e-5f, "chain global");
    ExpectVec(chain->m_X[0].t, float4(0.0f), 0.0f, "above the stop node");

    // Rotation-only chains touch only q.
    SkeletonPose* rotations = CreateSkeletonPose<trsX>(s, alloc);
    SkeletonPoseComputeGlobalQ(s, local, rotations, 3, 0);
    ExpectVec(math::quatAlign(global->m_X[3].q, rotations->m_X[3].q), global->m_X[3].q, 1e-5f, "global q");
    ExpectVec(rotations->m_X[3].t, float4(0.0f), 0.0f);
    SkeletonPose* localQ = CreateSkeletonPose<trsX>(s, alloc);
    SkeletonPoseComputeLocalQ(s, global, localQ, 3, 1);
    ExpectVec(math::quatAlign(local->m_X[2].q, localQ->m_X[2].q), local->m_X[2].q, 1e-5f, "local q");
    ExpectVec(localQ->m_X[0].q, math::quatIdentity(), 0.0f, "above the stop node");

    // Affine poses agree with the transforms.
    SkeletonPoseAffine* affineLocal = CreateSkeletonPose<math::affineX>(s, alloc);
    SkeletonPoseAffine* affineGlobal = CreateSkeletonPose<math::affineX>(s, alloc);
    SkeletonPoseCopy(local, affineLocal);
    SkeletonPoseComputeGlobal(s, affineLocal, affineGlobal);
    ExpectVec(affineGlobal->m_X[3].t, global->m_X[3].t, 1e-5f, "affine global");
    SkeletonPoseAffine* affineBack = CreateSkeletonPose<math::affineX>(s, alloc);
    SkeletonPoseComputeLocal(s, affineGlobal, affineBack, 3, 1);
    ExpectVec(affineBack->m_X[2].t, float4(1, 1, 0, 0), 1e-5f, "affine local");
    ExpectVec(affineBack->m_X[1].c0, affineLocal->m_X[1].c0, 1e-5f, "affine local matrix");

    // A trsX of scale (2, 3, 4) as affineX: columns of lengths 2, 3, 4; index-array copies.
    local->m_X[0].s = float4(2, 3, 4, 1);
    local->m_X[0].q = AxisAngle(0.6f, 0.0f, 0.8f, 0.7f);
    const int32_t reversed[4] = {3, 2, 1, 0};
    SkeletonPoseCopy(local, affineLocal, 4, reversed);
    EXPECT_NEAR(math::length3(affineLocal->m_X[3].c0), 2.0f, 1e-5f);
    EXPECT_NEAR(math::length3(affineLocal->m_X[3].c1), 3.0f, 1e-5f);
    EXPECT_NEAR(math::length3(affineLocal->m_X[3].c2), 4.0f, 1e-5f);
    SkeletonPoseCopy(local, back, 4, reversed);
    ExpectVec(back->m_X[0].t, local->m_X[3].t, 0.0f);
    DestroySkeletonPose(affineBack, alloc);
    DestroySkeletonPose<trsX>(nullptr, alloc);
}

TEST_F(SkeletonFixture, ValidationRejectsMalformedSkeletons)
{
    ConsoleCapture console;
    struct Case
    {
        const char* what;
        int node;
        int parent;
        int axesId;
        int type;
        bool valid;
    } cases[] = {
        {"well formed", 2, 1, 2, 3, true},
        {"a second root", 2, -1, 2, 0, true},
        {"parent after the child", 1, 2, 1, 3, false},
        {"parent is the node", 1, 1, 1, 3, false},
        {"root with a parent", 0, 0, 0, 3, false},
        {"parent below -1", 2, -2, 2, 3, false},
        {"axes index out of range", 2, 1, 3, 3, false},
        {"axes type 4", 2, 1, 2, 4, false},
        {"axes type -1", 2, 1, 2, -1, false},
    };
    for (const Case& c : cases)
    {
        Skeleton* s = Chain(3);
        s->m_Node[c.node].m_ParentId = c.parent;
        s->m_Node[c.node].m_AxesId = c.axesId;
        s->m_AxesArray[2].m_Type = c.type;
        EXPECT_EQ(ValidateSkeleton(*s, memory::BlobExtent()), c.valid) << c.what;
    }
    EXPECT_TRUE(console.Contains("parent does not come before"));
    EXPECT_TRUE(console.Contains("type outside 0 to 3"));
}

TEST_F(SkeletonFixture, DegreesOfFreedomReadAndWriteThroughTheAxes)
{
    Skeleton* s = Chain(2);
    SkeletonPose* local = CreateSkeletonPose<trsX>(s, alloc);
    math::Axes& axes = s->m_AxesArray[1];

    struct Read
    {
        float angle;
        float min, max;
        float expected;
    } reads[] = {
        {0.4f, -0.5f, 2.0f, 0.2f}, {-0.4f, -0.5f, 2.0f, -0.8f}, // onto the muscle range
        {0.4f, -0.5f, 0.0f, 0.0f}, {1.2f, -0.5f, 0.0f, 0.0f},   // m_Max 0: every positive angle reads 0
        {-0.4f, 0.0f, 2.0f, 0.0f}, {-1.1f, 0.0f, 2.0f, 0.0f},   // m_Min 0: every negative one
        {0.4f, 1.0f, -1.0f, 0.4f}, {-0.4f, 1.0f, -1.0f, -0.4f}, // the inverted pair leaves radians
    };
    for (const Read& r : reads)
    {
        axes = math::Axes();
        axes.m_Type = 0;
        axes.m_Limit.m_Min = float4(r.min);
        axes.m_Limit.m_Max = float4(r.max);
        local->m_X[1].q = AxisAngle(1, 0, 0, r.angle);
        EXPECT_NEAR(SkeletonGetDoF(s, local, 1).x, r.expected, 1e-5f) << r.angle << " " << r.min << " " << r.max;
    }

    // A node without axes: (x/w, y/w, z/w, 0), a w of 0 read as 1e-6.
    s->m_Node[1].m_AxesId = -1;
    local->m_X[1].q = float4(0.1f, 0.2f, 0.3f, 0.5f);
    ExpectVec(SkeletonGetDoF(s, local, 1), float4(0.2f, 0.4f, 0.6f, 0.0f), 1e-6f, "no axes");
    local->m_X[1].q = float4(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(SkeletonGetDoF(s, local, 1).x, 1e6f);
    SkeletonSetDoF(s, local, float4(0.1f, 0.0f, 0.0f, 0.0f), 1);
    ExpectVec(local->m_X[1].q, math::quatNormalize(float4(0.1f, 0, 0, 1)), 1e-6f, "no axes write");
    s->m_Node[1].m_AxesId = 1;

    // Half a turn: the half angle is held just inside a quarter turn, so the rotation stays finite.
    axes = math::Axes();
    axes.m_Type = 0;
    SkeletonSetDoF(s, local, float4(3.14159265f, 0.0f, 0.0f, 0.0f), 1);
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(std::isfinite(local->m_X[1].q[i]));
    EXPECT_NEAR(std::fabs(local->m_X[1].q.x), 1.0f, 1e-5f);

    // Write then read, with pre- and post-rotations, signs and limits.
    const float4 written(0.3f, -0.6f, 0.9f, 0.0f);
    for (int type = 0; type <= 3; type++)
    {
        axes = math::Axes();
        axes.m_Type = type;
        axes.m_PreQ = math::quatNormalize(float4(0.1f, 0.2f, -0.1f, 0.95f));
        axes.m_PostQ = math::quatNormalize(float4(-0.2f, 0.1f, 0.3f, 0.9f));
        if (type == 3)
        {
            axes.m_Limit.m_Min = float4(-1.0f);
            axes.m_Limit.m_Max = float4(1.0f);
        }
        else
        {
            axes.m_Sgn = float4(1.0f, -1.0f, 1.0f, 1.0f);
            axes.m_Limit.m_Min = float4(-1.2f, -0.7f, -2.0f, 0.0f);
            axes.m_Limit.m_Max = float4(1.5f, 0.8f, 1.1f, 0.0f);
        }
        local->m_X[1].t = float4(3, 4, 5, 0);
        SkeletonSetDoF(s, local, written, 1);
        ExpectVec(local->m_X[1].t, float4(3, 4, 5, 0), 0.0f, "translation untouched");
        const float4 read = SkeletonGetDoF(s, local, 1);
        const float eps = type == 3 ? 0.0055f : 0.0005f;
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(read[i], written[i], eps) << "type " << type << " axis " << i;
        EXPECT_EQ(read.w, 0.0f);
    }
}

TEST_F(SkeletonFixture, AlignTurnsTheBoneOntoTheReference)
{
    Skeleton* s = Chain(2);
    s->m_AxesArray[1].m_PostQ = AxisAngle(0, 0, 1, 0.5f);
    float4 q = AxisAngle(0, 1, 0, 1.0f);
    const float4 reference = AxisAngle(0.6f, 0.8f, 0, 0.8f);
    SkeletonAlign(s, reference, q, 1);
    const float4 x(1, 0, 0, 0);
    const float4 post = s->m_AxesArray[1].m_PostQ;
    ExpectVec(math::quatMulVec(math::quatMul(q, post), x), math::quatMulVec(math::quatMul(reference, post), x), 1e-4f);
}

namespace
{
// A two-bone limb: start at the origin, middle 1 along +y, end 1 further; the middle joint bent by
// bend radians about z.
struct Limb
{
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;
};

Limb MakeLimb(memory::Allocator& alloc, float bend)
{
    Skeleton* s = CreateSkeleton(3, 3, alloc);
    for (int i = 0; i < 3; i++)
    {
        s->m_Node[i].m_ParentId = i - 1;
        s->m_Node[i].m_AxesId = i;
        s->m_AxesArray[i].m_Type = 0;
        // The bone along +y: the joint's x axis onto +y.
        s->m_AxesArray[i].m_PostQ = AxisAngle(0, 0, 1, 1.5707963f);
        s->m_AxesArray[i].m_PreQ = AxisAngle(0, 0, 1, 1.5707963f);
    }
    SkeletonPose* local = CreateSkeletonPose<trsX>(s, alloc);
    SkeletonPose* global = CreateSkeletonPose<trsX>(s, alloc);
    local->m_X[1].t = float4(0, 1, 0, 0);
    local->m_X[2].t = float4(0, 1, 0, 0);
    local->m_X[1].q = AxisAngle(0, 0, 1, bend);
    SkeletonPoseComputeGlobal(s, local, global);
    return {s, local, global};
}

bool Finite(const SkeletonPose* pose)
{
    for (uint32_t i = 0; i < pose->m_Count; i++)
        for (int k = 0; k < 4; k++)
            if (!std::isfinite(pose->m_X[i].t[k]) || !std::isfinite(pose->m_X[i].q[k]))
                return false;
    return true;
}
}

TEST_F(SkeletonFixture, TwoBoneStretchBendAimAndHint)
{
    // Stretch 0.1: the goal 2 away (r = 1) multiplies both translations by 1.025; 1.5 away nothing.
    Limb limb = MakeLimb(alloc, 0.0f);
    Skeleton2BoneAdjustLength(limb.skeleton, 0, 1, 2, float4(2, 0, 0, 0), 0.1f, limb.local, limb.global);
    ExpectVec(limb.local->m_X[1].t, float4(0, 1.025f, 0, 0), 1e-6f);
    ExpectVec(limb.local->m_X[2].t, float4(0, 1.025f, 0, 0), 1e-6f);
    Limb near = MakeLimb(alloc, 0.0f);
    Skeleton2BoneAdjustLength(near.skeleton, 0, 1, 2, float4(0, 1.5f, 0, 0), 0.1f, near.local, near.global);
    ExpectVec(near.local->m_X[1].t, float4(0, 1, 0, 0), 0.0f);

    // Full weight reaches a goal within reach.
    const float4 goal(0.6f, 1.2f, 0.3f, 0.0f);
    Limb full = MakeLimb(alloc, 0.6f);
    Skeleton2BoneIK(full.skeleton, 0, 1, 2, goal, 1.0f, full.local, full.global);
    SkeletonPoseComputeGlobal(full.skeleton, full.local, full.global);
    ExpectVec(full.global->m_X[2].t, goal, 0.02f, "reached");

    // Half weight: the bend halfway, the aim almost fully ((0.5)⁴ of the remembered rotation stays).
    Limb half = MakeLimb(alloc, 0.6f);
    const float4 start0 = half.local->m_X[0].q, middle0 = half.local->m_X[1].q;
    Skeleton2BoneIK(half.skeleton, 0, 1, 2, goal, 0.5f, half.local, half.global);
    const float4 bent = full.local->m_X[1].q;
    ExpectVec(half.local->m_X[1].q, math::quatNormalize(middle0 + 0.5f * (math::quatAlign(middle0, bent) - middle0)),
              1e-5f, "half bend");
    // The aim the weighting started from, rebuilt from the final middle joint.
    SkeletonPose* check = CreateSkeletonPose<trsX>(half.skeleton, alloc);
    SkeletonPoseCopy(half.local, check);
    check->m_X[0].q = start0;
    SkeletonPose* checkGlobal = CreateSkeletonPose<trsX>(half.skeleton, alloc);
    SkeletonPoseComputeGlobal(half.skeleton, check, checkGlobal);
    const float4 aim = math::quatNormalize(
        math::quatMul(math::quatArcRotate(checkGlobal->m_X[2].t - checkGlobal->m_X[0].t, goal), start0));
    ExpectVec(half.local->m_X[0].q, math::quatNormalize(aim + 0.0625f * (math::quatAlign(aim, start0) - aim)), 1e-4f,
              "aim keeps 0.0625");
    // Weight 0 gives back the remembered rotations.
    Limb none = MakeLimb(alloc, 0.6f);
    Skeleton2BoneIK(none.skeleton, 0, 1, 2, goal, 0.0f, none.local, none.global);
    ExpectVec(none.local->m_X[1].q, middle0, 1e-5f, "weight 0 middle");
    ExpectVec(none.local->m_X[0].q, start0, 1e-5f, "weight 0 start");

    // A fully straight limb with its goal behind it: the bend axis falls back to the joint's axes
    // and the pose stays finite.
    Limb straight = MakeLimb(alloc, 0.0f);
    Skeleton2BoneIK(straight.skeleton, 0, 1, 2, float4(0.1f, -0.5f, 0.0f, 0.0f), 1.0f, straight.local, straight.global);
    EXPECT_TRUE(Finite(straight.local));
    SkeletonPoseComputeGlobal(straight.skeleton, straight.local, straight.global);
    EXPECT_TRUE(Finite(straight.global));
    EXPECT_LT(math::length3(straight.global->m_X[2].t - float4(0.1f, -0.5f, 0, 0)), 0.1f);
    // Without axes there is no fallback: the bend is skipped, still finite.
    Limb bare = MakeLimb(alloc, 0.0f);
    bare.skeleton->m_Node[1].m_AxesId = -1;
    Skeleton2BoneIK(bare.skeleton, 0, 1, 2, float4(0.0f, -0.5f, 0.0f, 0.0f), 1.0f, bare.local, bare.global);
    EXPECT_TRUE(Finite(bare.local));

    // The hint: minimum bend 0 turns the chain fully onto the hint's side.
    Limb hinted = MakeLimb(alloc, 0.6f);
    const float4 hint(0.0f, 1.0f, 5.0f, 0.0f);
    Skeleton2BoneAdjustHint(hinted.skeleton, 0, 1, 2, hint, 1.0f, hinted.local, hinted.global, 0.0f);
    const float4 endBefore = hinted.global->m_X[2].t;
    SkeletonPoseComputeGlobal(hinted.skeleton, hinted.local, hinted.global);
    const float4 line = math::normalize3(endBefore);
    const float4 middle = hinted.global->m_X[1].t;
    const float4 off = middle - line * math::dot3(middle, line);
    const float4 hintOff = hint - line * math::dot3(hint, line);
    EXPECT_NEAR(math::dot3(math::normalize3(off), math::normalize3(hintOff)), 1.0f, 1e-4f);
    ExpectVec(hinted.global->m_X[2].t, endBefore, 1e-4f, "the end stays");
    // A minimum bend above the middle joint's offset from the line (over the chain length) does nothing.
    Limb tooStraight = MakeLimb(alloc, 0.6f);
    const float4 q0 = tooStraight.local->m_X[0].q;
    const float offset = math::length3(tooStraight.global->m_X[1].t -
                                       math::normalize3(tooStraight.global->m_X[2].t) *
                                           math::dot3(tooStraight.global->m_X[1].t,
                                                      math::normalize3(tooStraight.global->m_X[2].t)));
    Skeleton2BoneAdjustHint(tooStraight.skeleton, 0, 1, 2, hint, 1.0f, tooStraight.local, tooStraight.global,
                            offset / 2.0f + 0.01f);
    ExpectVec(tooStraight.local->m_X[0].q, q0, 0.0f, "too straight");
}

TEST(SkeletonPoseCreation, APoseFromAnyAllocatorReachesItsTransforms)
{
    // Separate heap blocks may lie further apart than a relative pointer reaches; one block never does.
    memory::ChainedAllocator constants;
    const skeleton::Skeleton* s = skeleton::CreateSkeleton(40, 0, constants);
    memory::ArkimoAllocator heap(kMemAnimation);
    for (int i = 0; i < 8; i++)
    {
        skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(s, heap);
        skeleton::SkeletonPoseAffine* matrices = skeleton::CreateSkeletonPose<math::affineX>(s, heap);
        ASSERT_EQ(pose->m_Count, 40u);
        ASSERT_NE(pose->m_X.Get(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pose->m_X.Get()) % 16, 0u);
        EXPECT_EQ(pose->m_X[39].q.w, 1.0f);
        ASSERT_NE(matrices->m_X.Get(), nullptr);
        EXPECT_EQ(matrices->m_X[39].c0.x, 1.0f);
        skeleton::DestroySkeletonPose(matrices, heap);
        skeleton::DestroySkeletonPose(pose, heap);
    }
}
