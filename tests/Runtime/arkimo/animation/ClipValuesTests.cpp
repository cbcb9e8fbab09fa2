// Clip values, node states and the pose-value bridges over a hand-made layout of one value of every
// kind but the second rotation, which only an Euler curve drives.
#include "Runtime/arkimo/animation/ClipValues.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace arkimo;
using namespace arkimo::animation;

namespace
{
// Layout: int 0, float 0, position 0, rotations 0 and 1, scale 0 (and one bool).
struct Layout
{
    memory::ArkimoAllocator alloc{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;

    Layout()
    {
        const uint32_t types[] = {kValueBool, kValueInt, kValueFloat, kValuePosition, kValueQuaternion,
                                  kValueQuaternion, kValueScale};
        const uint32_t indices[] = {0, 0, 0, 0, 0, 1, 0};
        constant = CreateValueArrayConstant(kValueNone, 7, alloc);
        for (uint32_t i = 0; i < 7; i++)
        {
            constant->m_ValueArray[i].m_Type = types[i];
            constant->m_ValueArray[i].m_Index = indices[i];
        }
        defaults = CreateValueArray(constant, alloc);
        values = CreateValueArray(constant, alloc);
        mask = CreateValueArrayMask(constant, alloc);
        defaults->m_IntValues[0] = -7;
        defaults->m_FloatValues[0] = -1.0f;
        defaults->m_PositionValues[0] = math::float4(9, 9, 9, 0);
        defaults->m_QuaternionValues[1] = math::float4(0, 0, 1, 0);
        defaults->m_ScaleValues[0] = math::float4(2, 2, 2, 1);
    }
    ~Layout()
    {
        DestroyValueArrayMask(mask, alloc);
        DestroyValueArray(values, alloc);
        DestroyValueArray(defaults, alloc);
        DestroyValueArrayConstant(constant, alloc);
    }
};

// Curves: position 0-2, quaternion 3-6, Euler 7-9, scale 10-12, float 13, object 14.
struct ClipData
{
    int16_t position[1] = {0}, rotation[2] = {3, -1}, euler[2] = {-1, 7}, orders[2] = {0, 4}, scale[1] = {10},
            floats[1] = {13}, objects[1] = {14};
    int32_t objectList[3] = {100, 200, 300};
    float samples[15] = {1, 2, 3, 0, 0, 0, 1, 0, 90, 0, 4, 5, 6, 0.5f, 2.0f};
    ClipBindings bindings;
    ClipOutput output;
    ClipMuscleConstant constant;

    ClipData()
    {
        bindings.positionCurveIndices = position;
        bindings.rotationCurveIndices = rotation;
        bindings.eulerCurveIndices = euler;
        bindings.eulerRotationOrders = orders;
        bindings.scaleCurveIndices = scale;
        bindings.floatCurveIndices = floats;
        bindings.objectCurveIndices = objects;
        bindings.objectList = objectList;
        bindings.objectListCount = 3;
        output.m_Values = samples;
    }
};

void ExpectFloat4(const math::float4& v, float x, float y, float z, float w, float tolerance = 0.0f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}
}

TEST(ClipValues, EveryKindFromItsCurvesWithEulerDegreesAndTheObjectList)
{
    Layout l;
    ClipData c;
    l.values->m_BoolValues[0] = 1;
    ValuesFromClip(*l.defaults, c.constant, c.output, c.bindings, 4, *l.values, *l.mask, false);
    ExpectFloat4(l.values->m_PositionValues[0], 1, 2, 3, 0);
    ExpectFloat4(l.values->m_QuaternionValues[0], 0, 0, 0, 1);
    // 90 degrees about y: (0, sin 45°, 0, cos 45°).
    ExpectFloat4(l.values->m_QuaternionValues[1], 0, std::sqrt(0.5f), 0, std::sqrt(0.5f), 1e-6f);
    ExpectFloat4(l.values->m_ScaleValues[0], 4, 5, 6, 1);
    EXPECT_EQ(l.values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(l.values->m_IntValues[0], 300) << "2.0 with stride 4 selects the third entry";
    EXPECT_EQ(l.values->m_BoolValues[0], 1) << "bools are not touched";
    EXPECT_EQ(l.mask->m_PositionValues[0], 1);
    EXPECT_EQ(l.mask->m_QuaternionValues[1], 1);
    EXPECT_EQ(l.mask->m_IntValues[0], 1);
}

TEST(ClipValues, UndrivenValuesTakeTheDefaultAndTheCallersFlag)
{
    for (bool flag : {false, true})
    {
        Layout l;
        ClipData c;
        c.position[0] = c.rotation[1] = c.euler[1] = c.scale[0] = c.floats[0] = c.objects[0] = -1;
        ValuesFromClip(*l.defaults, c.constant, c.output, c.bindings, 4, *l.values, *l.mask, flag);
        ExpectFloat4(l.values->m_PositionValues[0], 9, 9, 9, 0);
        ExpectFloat4(l.values->m_QuaternionValues[1], 0, 0, 1, 0);
        ExpectFloat4(l.values->m_ScaleValues[0], 2, 2, 2, 1);
        EXPECT_EQ(l.values->m_FloatValues[0], -1.0f);
        EXPECT_EQ(l.values->m_IntValues[0], -7);
        EXPECT_EQ(l.mask->m_PositionValues[0], uint8_t(flag));
        EXPECT_EQ(l.mask->m_QuaternionValues[1], uint8_t(flag));
        EXPECT_EQ(l.mask->m_QuaternionValues[0], 1);
        EXPECT_EQ(l.mask->m_IntValues[0], uint8_t(flag));
    }
}

// A clip's object curve may sample anything: outside the list it gives the default.
TEST(ClipValues, AnObjectIndexOutsideTheListGivesTheDefault)
{
    const float samples[] = {3.0f, 1e12f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float sample : samples)
    {
        Layout l;
        ClipData c;
        c.samples[14] = sample;
        ValuesFromClip(*l.defaults, c.constant, c.output, c.bindings, 4, *l.values, *l.mask, false);
        EXPECT_EQ(l.values->m_IntValues[0], -7) << sample;
        EXPECT_EQ(l.mask->m_IntValues[0], 0) << sample;
    }
    Layout l;
    ClipData c;
    c.bindings.objectList = nullptr;
    ValuesFromClip(*l.defaults, c.constant, c.output, c.bindings, 4, *l.values, *l.mask, false);
    EXPECT_EQ(l.values->m_IntValues[0], -7);
}

TEST(ClipValues, DeltasFromTheDeltaAndReferenceTablesUnderTheMask)
{
    Layout l;
    ClipData c;
    ValueDelta deltas[15];
    float reference[15];
    for (int i = 0; i < 15; i++)
    {
        deltas[i] = ValueDelta{float(i), float(i) + 100.0f};
        reference[i] = float(i) + 1000.0f;
    }
    c.constant.m_ValueArrayDelta.Reset(deltas);
    c.constant.m_ValueArrayDeltaCount = 15;
    SetValueMask(l.mask, true);
    l.mask->m_ScaleValues[0] = 0;
    Layout start, stop, ref;
    DeltasFromClip(c.constant, c.bindings, *l.mask, *start.values, *stop.values, *ref.values);
    ExpectFloat4(start.values->m_PositionValues[0], 0, 1, 2, 0);
    ExpectFloat4(stop.values->m_PositionValues[0], 100, 101, 102, 0);
    ExpectFloat4(ref.values->m_PositionValues[0], 0, 1, 2, 0); // no reference table: the start values
    ExpectFloat4(start.values->m_QuaternionValues[1], 7, 8, 9, 10); // four curves from the Euler index
    ExpectFloat4(start.values->m_ScaleValues[0], 1, 1, 1, 1); // masked off
    EXPECT_EQ(stop.values->m_FloatValues[0], 113.0f);

    c.constant.m_ValueArrayReferencePose.Reset(reference);
    c.constant.m_ValueArrayReferencePoseCount = 15;
    DeltasFromClip(c.constant, c.bindings, *l.mask, *start.values, *stop.values, *ref.values);
    ExpectFloat4(ref.values->m_PositionValues[0], 1000, 1001, 1002, 0);
    EXPECT_EQ(ref.values->m_FloatValues[0], 1013.0f);

    // Tables shorter than the curves the maps name: those values stay.
    c.constant.m_ValueArrayDeltaCount = 5;
    c.constant.m_ValueArrayReferencePoseCount = 0;
    Layout fresh;
    DeltasFromClip(c.constant, c.bindings, *l.mask, *fresh.values, *fresh.values, *fresh.values);
    ExpectFloat4(fresh.values->m_PositionValues[0], 0, 1, 2, 0);
    EXPECT_EQ(fresh.values->m_FloatValues[0], 0.0f);
}

TEST(AnimationNodeState, CreatedByItsFlagsAndCopied)
{
    Layout l;
    struct Case
    {
        bool rootMotion, human, noBasePose, motion, pose, basePose;
    } cases[] = {
        {false, false, false, false, false, false},
        {true, false, false, true, false, false},
        {false, true, false, true, true, true},
        {false, true, true, true, true, false},
    };
    for (const Case& k : cases)
    {
        AnimationNodeState* s = CreateAnimationNodeState(l.constant, k.rootMotion, k.human, k.noBasePose, l.alloc);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->m_Values, nullptr);
        EXPECT_NE(s->m_Mask, nullptr);
        EXPECT_EQ(s->m_MotionOutput != nullptr, k.motion);
        EXPECT_EQ(s->m_HumanPose != nullptr, k.pose);
        EXPECT_EQ(s->m_BaseHumanPose != nullptr, k.basePose);
        DestroyAnimationNodeState(s, l.alloc);
    }
    DestroyAnimationNodeState(nullptr, l.alloc);

    AnimationNodeState* a = CreateAnimationNodeState(l.constant, true, true, false, l.alloc);
    AnimationNodeState* b = CreateAnimationNodeState(l.constant, true, true, false, l.alloc);
    a->m_Values->m_FloatValues[0] = 4.0f;
    a->m_Mask->m_FloatValues[0] = 1;
    a->m_MotionOutput->m_GravityWeight = 0.25f;
    a->m_HumanPose->m_DoFArray[3] = 0.5f;
    a->m_BaseHumanPose->m_DoFArray[3] = 0.75f;
    human::HumanPoseMask all;
    all.set_all();
    CopyAnimationNodeState(a, b, true, true, all);
    EXPECT_EQ(b->m_Values->m_FloatValues[0], 4.0f);
    EXPECT_EQ(b->m_Mask->m_FloatValues[0], 1);
    EXPECT_EQ(b->m_MotionOutput->m_GravityWeight, 0.25f);
    EXPECT_EQ(b->m_HumanPose->m_DoFArray[3], 0.5f);
    EXPECT_EQ(b->m_BaseHumanPose->m_DoFArray[3], 0.75f);
    DestroyAnimationNodeState(a, l.alloc);
    DestroyAnimationNodeState(b, l.alloc);
}

// A three-node chain 0 <- 1 <- 2 whose node 1 has no values of its own.
TEST(PoseValueBridges, ChainsConvertUpToTheirStopAndFallBackOnTheDefaultPose)
{
    Layout l;
    memory::ChainedAllocator alloc; // a skeleton's arrays are linked by relative pointers
    skeleton::Skeleton* s = skeleton::CreateSkeleton(3, 0, alloc);
    s->m_Node[0].m_ParentId = -1;
    s->m_Node[1].m_ParentId = 0;
    s->m_Node[2].m_ParentId = 1;
    skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    for (int i = 0; i < 3; i++)
        defaults->m_X[i].t = math::float4(float(10 * i), 0, 0, 0);
    SkeletonTQSMap map[3];
    map[0] = {0, 0, 0};
    map[2] = {-1, 1, -1};
    const int32_t nodeMap[3] = {0, 1, 2};
    l.values->m_PositionValues[0] = math::float4(1, 2, 3, 0);
    l.values->m_QuaternionValues[1] = math::float4(0, 1, 0, 0);

    pose->m_X[0].t = pose->m_X[1].t = pose->m_X[2].t = math::float4(-5.0f);
    SkeletonPoseFromValue(s, defaults, *l.values, map, nodeMap, pose, 2, 2);
    ExpectFloat4(pose->m_X[2].t, -5, -5, -5, -5); // index == stopIndex converts nothing
    SkeletonPoseFromValue(s, defaults, *l.values, map, nodeMap, pose, 2, 0);
    ExpectFloat4(pose->m_X[0].t, -5, -5, -5, -5); // the stop node is not converted
    ExpectFloat4(pose->m_X[1].t, 10, 0, 0, 0);
    ExpectFloat4(pose->m_X[2].t, 20, 0, 0, 0);
    ExpectFloat4(pose->m_X[2].q, 0, 1, 0, 0);
    SkeletonPoseFromValue(s, defaults, *l.values, map, nodeMap, pose, 2, -1);
    ExpectFloat4(pose->m_X[0].t, 1, 2, 3, 0);

    Layout out;
    pose->m_X[0].t = math::float4(7, 7, 7, 0);
    pose->m_X[2].q = math::float4(1, 0, 0, 0);
    ValueFromSkeletonPose(s, pose, map, nodeMap, *out.values, 2, 2);
    ExpectFloat4(out.values->m_QuaternionValues[1], 0, 0, 0, 1);
    ValueFromSkeletonPose(s, pose, map, nodeMap, *out.values, 2, -1);
    ExpectFloat4(out.values->m_PositionValues[0], 7, 7, 7, 0);
    ExpectFloat4(out.values->m_QuaternionValues[1], 1, 0, 0, 0);
    Layout whole;
    ValueFromSkeletonPose(s, pose, map, *whole.values);
    ExpectFloat4(whole.values->m_PositionValues[0], 7, 7, 7, 0);
    ExpectFloat4(whole.values->m_QuaternionValues[1], 1, 0, 0, 0);
    ExpectFloat4(whole.values->m_ScaleValues[0], 1, 1, 1, 1);

    skeleton::DestroySkeletonPose(pose, alloc);
    skeleton::DestroySkeletonPose(defaults, alloc);
    skeleton::DestroySkeleton(s, alloc);
}
