#include "Runtime/arkimo/human/Human.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "tests/Shared/ArkimoHumanoid.h"
#include "tests/Shared/ConsoleCapture.h"

#include "tests/Shared/ArkimoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace arkimo;
using namespace arkimo::human;
using math::float4;
using korvotest::AxisAngle;
using korvotest::ExpectVec;
using math::trsX;

namespace
{

// A pose with every part set to something distinct.
HumanPose BusyPose(float seed)
{
    HumanPose p;
    p.m_RootX = trsX(float4(seed, 2 * seed, -seed, 0), math::quatNormalize(float4(0.1f, seed, 0.3f, 0.9f)),
                     float4(1.5f, 1, 1, 1));
    for (int g = 0; g < kLastGoal; g++)
    {
        p.m_GoalArray[g].m_X = trsX(float4(g + seed, -seed, 0.5f * g, 0),
                                    math::quatNormalize(float4(0.2f * g, -0.3f, seed, 0.8f)), float4(1.0f));
        p.m_GoalArray[g].m_WeightT = 0.25f * g;
    }
    for (int i = 0; i < kLastDoF; i++)
        p.m_DoFArray[i] = seed + 0.01f * i;
    for (int i = 0; i < hand::s_DoFCount; i++)
    {
        p.m_LeftHandPose.m_DoFArray[i] = seed - 0.02f * i;
        p.m_RightHandPose.m_DoFArray[i] = seed + 0.03f * i;
    }
    for (int i = 0; i < kLastTDoF; i++)
        p.m_TDoFArray[i] = float4(seed + i, -i, 0.5f * i, 0);
    return p;
}

void ExpectPosesNear(const HumanPose& a, const HumanPose& b, float eps)
{
    ExpectVec(a.m_RootX.t, b.m_RootX.t, eps, "root t");
    ExpectVec(math::quatAlign(b.m_RootX.q, a.m_RootX.q), b.m_RootX.q, eps, "root q");
    for (int g = 0; g < kLastGoal; g++)
    {
        ExpectVec(a.m_GoalArray[g].m_X.t, b.m_GoalArray[g].m_X.t, eps, "goal t");
        ExpectVec(math::quatAlign(b.m_GoalArray[g].m_X.q, a.m_GoalArray[g].m_X.q), b.m_GoalArray[g].m_X.q, eps,
                  "goal q");
    }
    for (int i = 0; i < kLastDoF; i++)
        EXPECT_NEAR(a.m_DoFArray[i], b.m_DoFArray[i], eps) << "muscle " << i;
    for (int i = 0; i < hand::s_DoFCount; i++)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], eps);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], eps);
    }
    for (int i = 0; i < kLastTDoF; i++)
        ExpectVec(a.m_TDoFArray[i], b.m_TDoFArray[i], eps, "tdof");
}
}

TEST(ArkimoHumanTables, BonesMusclesGoalsAndFingers)
{
    float mass = 0.0f;
    for (int b = 0; b < kLastBone; b++)
        mass += HumanBoneDefaultMass(b);
    EXPECT_NEAR(mass, 82.5f, 1e-4f);
    EXPECT_STREQ(BoneName(kLeftLowerArm), "LeftLowerArm");
    EXPECT_STREQ(BoneName(kJaw), "Jaw");
    EXPECT_STREQ(MuscleName(21), "Left Lower Leg Stretch");
    EXPECT_STREQ(MuscleName(29), "Right Lower Leg Stretch");
    EXPECT_STREQ(MuscleName(51), "Right Hand In-Out");

    for (int axis = 0; axis < 3; axis++)
        EXPECT_EQ(MuscleFromBone(kHips, axis), -1);
    EXPECT_EQ(MuscleFromBone(kLeftLowerLeg, 1), -1);
    EXPECT_EQ(MuscleFromBone(24, 0), -1);
    EXPECT_EQ(MuscleFromBone(1, 3), -1);
    EXPECT_EQ(MuscleFromBone(kLeftUpperLeg, 2), 18);
    EXPECT_EQ(MuscleFromBone(kLeftUpperLeg, 0), 20);
    EXPECT_EQ(MuscleFromBone(kRightHand, 1), 51);
    EXPECT_EQ(BoneFromMuscle(52), -1);
    EXPECT_EQ(BoneFromMuscle(-1), -1);
    EXPECT_EQ(BoneFromTDoF(7), -1);
    EXPECT_EQ(BoneFromTDoF(5), kLeftShoulder);
    EXPECT_EQ(BoneParentFromTDoF(5), kChest);
    // Every muscle's bone has that muscle.
    for (int m = 0; m < kLastDoF; m++)
    {
        const int bone = BoneFromMuscle(m);
        EXPECT_TRUE(MuscleFromBone(bone, 0) == m || MuscleFromBone(bone, 1) == m || MuscleFromBone(bone, 2) == m) << m;
    }

    EXPECT_EQ(hand::MuscleFromBone(3, 2), 4);
    EXPECT_EQ(hand::MuscleFromBone(3, 1), 5);
    EXPECT_EQ(hand::MuscleFromBone(4, 2), 6);
    for (int bone = 0; bone < hand::s_BoneCount; bone++)
    {
        EXPECT_EQ(hand::MuscleFromBone(bone, 0), -1) << bone;
        if (bone % 3 != 0)
        {
            EXPECT_EQ(hand::MuscleFromBone(bone, 1), -1) << bone;
        }
    }
    EXPECT_EQ(hand::BoneFromMuscle(19), 14);
    EXPECT_EQ(hand::BoneFromMuscle(5), 3);
    EXPECT_STREQ(hand::FingerName(4), "Little");
    EXPECT_STREQ(hand::PhalangeName(1), "Intermediate");
    EXPECT_STREQ(hand::FingerDoFName(1), "Spread");

    const HumanPoseMask full = FullBodyMask();
    EXPECT_EQ(full.words[0], 0xFFFFFFFFu);
    EXPECT_EQ(full.words[1], 0xFFFFFFFFu);
    EXPECT_EQ(full.words[2], 0x00000003u);
    HumanPoseMask feet;
    feet.set(53);
    EXPECT_TRUE(MaskHasLeftFootGoal(feet));
    EXPECT_FALSE(MaskHasRightFootGoal(feet));

    ExpectVec(HumanGetGoalOrientationOffset(kLeftFootGoal), float4(0.5f, -0.5f, 0.5f, 0.5f), 0.0f);
    ExpectVec(HumanGetGoalOrientationOffset(kRightFootGoal), float4(0.5f, -0.5f, 0.5f, 0.5f), 0.0f);
    const float4 left = HumanGetGoalOrientationOffset(kLeftHandGoal);
    const float4 right = HumanGetGoalOrientationOffset(kRightHandGoal);
    EXPECT_EQ(korvotest::FloatBits(left.x), 0x3F3504F7u);
    EXPECT_EQ(korvotest::FloatBits(left.z), 0x3F3504F7u);
    EXPECT_EQ(left.y, 0.0f);
    EXPECT_EQ(left.w, 0.0f);
    EXPECT_EQ(korvotest::FloatBits(right.y), 0x3F3504F7u);
    EXPECT_EQ(korvotest::FloatBits(right.w), 0x3F3504F7u);
    EXPECT_EQ(right.x, 0.0f);

    const float body[6] = {1, -1, -1, 1, -1, -1};
    const float head[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(BodyDoFMirror[i], body[i]);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(HeadDoFMirror[i], head[i]);
    EXPECT_EQ(s_HumanGoalInfo[kLeftHandGoal].m_MidIndex, kLeftLowerArm);

    const Human human;
    EXPECT_EQ(human.m_HumanBoneIndex[5], -1);
    EXPECT_NEAR(human.m_HumanBoneMass[kChest], 24.0f / 82.5f, 1e-7f);
    EXPECT_EQ(human.m_ArmStretch, 0.05f);
    EXPECT_EQ(human.m_Scale, 1.0f);
}

TEST(ArkimoHumanPose, IdentityClearAndCopies)
{
    const HumanPose identity;
    ExpectVec(identity.m_RootX.q, math::quatIdentity(), 0.0f);
    ExpectVec(identity.m_GoalArray[3].m_X.s, float4(1.0f), 0.0f);
    EXPECT_EQ(identity.m_DoFArray[51], 0.0f);
    ExpectVec(identity.m_TDoFArray[6], float4(0.0f), 0.0f);

    HumanPose cleared = BusyPose(0.3f);
    HumanPoseClear(cleared);
    ExpectVec(cleared.m_RootX.t, float4(0.0f), 0.0f);
    EXPECT_EQ(cleared.m_DoFArray[10], 0.0f);
    EXPECT_EQ(cleared.m_GoalArray[2].m_WeightT, 0.5f); // weights stay

    // The full-body mask copies as the plain copy; any other mask resets the parts whose bit is off.
    const HumanPose source = BusyPose(0.4f);
    HumanPose plain = BusyPose(0.9f), masked = BusyPose(0.9f);
    HumanPoseCopy(plain, source, false);
    HumanPoseCopy(masked, source, FullBodyMask());
    ExpectPosesNear(masked, plain, 0.0f);
    ExpectPosesNear(plain, source, 0.0f);
    EXPECT_EQ(plain.m_GoalArray[1].m_WeightT, BusyPose(0.9f).m_GoalArray[1].m_WeightT);

    HumanPoseMask some = FullBodyMask();
    some.set(kMaskRootIndex, false);
    some.set(kMaskDoFStartIndex + 7, false);
    some.set(int(kMaskGoalStartIndex) + int(kRightHandGoal), false);
    some.set(kMaskLeftHand, false);
    some.set(kMaskTDoFStartIndex + 2, false);
    HumanPose partial = BusyPose(0.9f);
    HumanPoseCopy(partial, source, some);
    ExpectVec(partial.m_RootX.t, float4(0.0f), 0.0f, "root reset");
    ExpectVec(partial.m_RootX.q, math::quatIdentity(), 0.0f);
    EXPECT_EQ(partial.m_DoFArray[7], 0.0f);
    EXPECT_EQ(partial.m_DoFArray[8], source.m_DoFArray[8]);
    ExpectVec(partial.m_GoalArray[kRightHandGoal].m_X.t, float4(0.0f), 0.0f, "goal reset");
    ExpectVec(partial.m_GoalArray[kLeftHandGoal].m_X.t, source.m_GoalArray[kLeftHandGoal].m_X.t, 0.0f);
    EXPECT_EQ(partial.m_LeftHandPose.m_DoFArray[3], 0.0f);
    EXPECT_EQ(partial.m_RightHandPose.m_DoFArray[3], source.m_RightHandPose.m_DoFArray[3]);
    ExpectVec(partial.m_TDoFArray[2], float4(0.0f), 0.0f, "tdof reset");

    HumanPose clearedByMask = BusyPose(0.4f);
    HumanPoseClear(clearedByMask, some);
    EXPECT_EQ(clearedByMask.m_DoFArray[7], 0.0f);
    EXPECT_EQ(clearedByMask.m_DoFArray[8], source.m_DoFArray[8]);

    HumanPose musclesOnly = BusyPose(0.9f);
    HumanPoseCopy(musclesOnly, source, true);
    ExpectVec(musclesOnly.m_RootX.t, BusyPose(0.9f).m_RootX.t, 0.0f);
    EXPECT_EQ(musclesOnly.m_DoFArray[3], source.m_DoFArray[3]);
}

TEST(ArkimoHumanPose, AddSubtractWeightAndMirror)
{
    const HumanPose a = BusyPose(0.2f), b = BusyPose(0.5f);
    HumanPose difference;
    HumanPoseSub(difference, a, b);
    ExpectVec(difference.m_RootX.s, float4(1.0f), 0.0f, "unit scale");
    ExpectVec(difference.m_GoalArray[2].m_X.s, float4(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(difference.m_DoFArray[4], a.m_DoFArray[4] - b.m_DoFArray[4]);
    // b + (a − b) gives a back (the scale of b aside: the root's 1.5 scales the difference's t).
    HumanPose b1 = b;
    b1.m_RootX.s = float4(1.0f);
    HumanPose sum;
    HumanPoseAdd(sum, b1, difference);
    ExpectVec(sum.m_RootX.t, a.m_RootX.t, 1e-5f, "add");
    ExpectVec(math::quatAlign(a.m_RootX.q, sum.m_RootX.q), a.m_RootX.q, 1e-5f, "add q");
    EXPECT_NEAR(sum.m_DoFArray[4], a.m_DoFArray[4], 1e-6f);

    HumanPose weighted;
    HumanPoseWeight(weighted, a, 0.0f);
    ExpectVec(weighted.m_RootX.q, math::quatIdentity(), 1e-6f, "weight 0");
    EXPECT_EQ(weighted.m_DoFArray[9], 0.0f);
    HumanPoseWeight(weighted, a, 1.0f);
    ExpectVec(weighted.m_RootX.q, a.m_RootX.q, 1e-6f, "weight 1");
    ExpectVec(weighted.m_RootX.s, float4(1.0f), 0.0f);

    // Mirroring: the body's side-to-side muscles change sign, the limbs change sides.
    HumanPose mirrored = a;
    HumanPoseMirror(mirrored, a);
    EXPECT_EQ(mirrored.m_RootX.t.x, -a.m_RootX.t.x);
    EXPECT_EQ(mirrored.m_DoFArray[0], a.m_DoFArray[0]);
    EXPECT_EQ(mirrored.m_DoFArray[1], -a.m_DoFArray[1]);
    EXPECT_EQ(mirrored.m_DoFArray[12], a.m_DoFArray[12]); // the eyes are not exchanged
    EXPECT_EQ(mirrored.m_DoFArray[13], -a.m_DoFArray[13]);
    EXPECT_EQ(mirrored.m_DoFArray[18], a.m_DoFArray[26]);
    EXPECT_EQ(mirrored.m_DoFArray[51], a.m_DoFArray[42]);
    EXPECT_EQ(mirrored.m_LeftHandPose.m_DoFArray[2], a.m_RightHandPose.m_DoFArray[2]);
    EXPECT_EQ(mirrored.m_TDoFArray[3].x, -a.m_TDoFArray[4].x);
    EXPECT_EQ(mirrored.m_GoalArray[kLeftFootGoal].m_X.t.x, -a.m_GoalArray[kRightFootGoal].m_X.t.x);
    EXPECT_EQ(mirrored.m_GoalArray[kLeftFootGoal].m_WeightT, a.m_GoalArray[kLeftFootGoal].m_WeightT);
    // Twice is the identity, goal transforms included.
    HumanPoseMirror(mirrored, a);
    ExpectPosesNear(mirrored, a, 1e-5f);
}

TEST(ArkimoHumanPose, BlendsAndLayers)
{
    const float4 q = math::quatNormalize(float4(0.3f, -0.2f, 0.1f, 0.9f));
    HumanPose p1, p2;
    p1.m_RootX.q = q;
    p2.m_RootX.q = -q;
    p1.m_DoFArray[5] = 1.0f;
    p2.m_DoFArray[5] = 3.0f;
    p1.m_RootX.t = float4(2, 0, 0, 0);

    // q and −q with equal weights blend to q, not to zero.
    HumanPose acc;
    HumanPoseBlendBegin(acc);
    HumanPoseBlendNode(acc, p1, 0.5f);
    HumanPoseBlendNode(acc, p2, 0.5f);
    float sum = 1.0f;
    HumanPoseBlendEnd(acc, sum);
    ExpectVec(math::quatAlign(q, acc.m_RootX.q), q, 1e-5f, "q and -q");
    EXPECT_FLOAT_EQ(acc.m_DoFArray[5], 2.0f);

    // A sum of 0.75 completes the rotations with 0.25 of the identity; nothing is divided by it.
    HumanPoseBlendBegin(acc);
    HumanPoseBlendNode(acc, p1, 0.75f);
    sum = 0.75f;
    HumanPoseBlendEnd(acc, sum);
    EXPECT_EQ(sum, 0.75f);
    ExpectVec(acc.m_RootX.q, math::quatNormalize(0.75f * q + 0.25f * math::quatIdentity()), 1e-5f, "0.75");
    ExpectVec(acc.m_RootX.t, float4(1.5f, 0, 0, 0), 1e-6f);
    EXPECT_FLOAT_EQ(acc.m_DoFArray[5], 0.75f);

    // Override: weight ≤ 0 changes nothing, ≥ 1 copies the masked parts, between lerps.
    const HumanPose base = BusyPose(0.1f), layer = BusyPose(0.6f);
    HumanPoseMask mask = FullBodyMask();
    mask.set(kMaskDoFStartIndex + 3, false);
    for (float w : {0.0f, -1.0f})
    {
        HumanPose p = base;
        HumanPoseAddOverrideLayer(p, layer, w, mask);
        ExpectPosesNear(p, base, 0.0f);
        HumanPoseAddAdditiveLayer(p, layer, w, mask);
        ExpectPosesNear(p, base, 0.0f);
    }
    HumanPose copied = base;
    HumanPoseAddOverrideLayer(copied, layer, 1.0f, mask);
    EXPECT_EQ(copied.m_DoFArray[2], layer.m_DoFArray[2]);
    EXPECT_EQ(copied.m_DoFArray[3], base.m_DoFArray[3]);
    ExpectVec(copied.m_RootX.t, layer.m_RootX.t, 0.0f);
    ExpectVec(copied.m_RootX.s, base.m_RootX.s, 0.0f);
    HumanPose half = base;
    HumanPoseAddOverrideLayer(half, layer, 0.5f, mask);
    EXPECT_FLOAT_EQ(half.m_DoFArray[2], 0.5f * (base.m_DoFArray[2] + layer.m_DoFArray[2]));

    // Additive: muscles add, the root turns by the weighted layer rotation.
    HumanPose added = base;
    HumanPoseAddAdditiveLayer(added, layer, 2.0f, mask);
    EXPECT_FLOAT_EQ(added.m_DoFArray[2], base.m_DoFArray[2] + 2.0f * layer.m_DoFArray[2]);
    ExpectVec(added.m_RootX.t, base.m_RootX.t + math::quatMulVec(base.m_RootX.q, 2.0f * layer.m_RootX.t), 1e-5f);
}

class HumanoidFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blob = korvotest::BuildHumanoid(alloc);
        ASSERT_NE(blob.human, nullptr);
        human = blob.human;
        skel = human->m_Skeleton.Get();
        global = skeleton::CreateSkeletonPose<trsX>(skel, alloc);
        skeleton::SkeletonPoseComputeGlobal(skel, human->m_SkeletonPose.Get(), global);
    }
    const float4& P(int bone) const { return global->m_X[human->m_HumanBoneIndex[bone]].t; }

    memory::ChainedAllocator alloc;
    korvotest::HumanoidBlob blob;
    Human* human = nullptr;
    skeleton::Skeleton* skel = nullptr;
    skeleton::SkeletonPose* global = nullptr;
};

TEST_F(HumanoidFixture, ValidationAcceptsTheHumanoidAndRejectsBrokenMappings)
{
    ConsoleCapture console;
    EXPECT_TRUE(ValidateHuman(*human, memory::BlobExtent(human, blob.size)));
    struct Case
    {
        const char* what;
        int bone;
        int node;
        const char* message;
    } cases[] = {
        {"node past the skeleton", kHead, 24, "names no node"},
        {"negative node", kHead, -2, "names no node"},
        {"required bone unmapped", kLeftHand, -1, "required bone"},
    };
    for (const Case& c : cases)
    {
        const int32_t keep = human->m_HumanBoneIndex[c.bone];
        human->m_HumanBoneIndex[c.bone] = c.node;
        console.Clear();
        EXPECT_FALSE(ValidateHuman(*human, memory::BlobExtent(human, blob.size))) << c.what;
        EXPECT_TRUE(console.Contains(c.message)) << c.what;
        human->m_HumanBoneIndex[c.bone] = keep;
    }
    // Optional bones may be missing.
    human->m_HumanBoneIndex[kChest] = -1;
    human->m_HumanBoneIndex[kJaw] = -1;
    EXPECT_TRUE(ValidateHuman(*human, memory::BlobExtent(human, blob.size)));
    // A mapped node without axes; a finger index out of range; a skeleton parent out of order.
    skel->m_Node[kHead].m_AxesId = -1;
    EXPECT_FALSE(ValidateHuman(*human, memory::BlobExtent(human, blob.size)));
    skel->m_Node[kHead].m_AxesId = kHead;
    human->m_LeftHand->m_HandBoneIndex[4] = 99;
    EXPECT_FALSE(ValidateHuman(*human, memory::BlobExtent(human, blob.size)));
    human->m_LeftHand->m_HandBoneIndex[4] = -1;
    skel->m_Node[3].m_ParentId = 5;
    EXPECT_FALSE(ValidateHuman(*human, memory::BlobExtent(human, blob.size)));
    skel->m_Node[3].m_ParentId = 1;
    // A flag byte that is neither 0 nor 1.
    const uint8_t two = 2;
    std::memcpy(static_cast<void*>(&human->m_HasTDoF), &two, 1);
    EXPECT_FALSE(ValidateHuman(*human, memory::BlobExtent(human, blob.size)));
    human->m_HasTDoF = false;
    // Outside its data: the extent ends before the skeleton's arrays.
    EXPECT_FALSE(ValidateHuman(*human, memory::BlobExtent(human, sizeof(Human) + 16)));
}

TEST_F(HumanoidFixture, MassCentresOrientationRootAndHints)
{
    auto mid = [&](int a, int b) { return 0.5f * (P(a) + P(b)); };
    ExpectVec(HumanComputeBoneMassCenter(human, global, kHips),
              (P(kLeftUpperLeg) + P(kRightUpperLeg) + P(kSpine)) * (1.0f / 3.0f), 1e-6f, "hips");
    ExpectVec(HumanComputeBoneMassCenter(human, global, kRightLowerArm), mid(kRightLowerArm, kRightHand), 1e-6f);
    // Pinned: the left forearm's centre lies between the upper arm and the hand.
    ExpectVec(HumanComputeBoneMassCenter(human, global, kLeftLowerArm), mid(kLeftUpperArm, kLeftHand), 1e-6f,
              "left forearm");
    ExpectVec(HumanComputeBoneMassCenter(human, global, kChest),
              (P(kChest) + P(kNeck) + P(kLeftShoulder) + P(kRightShoulder)) * 0.25f, 1e-6f, "chest");
    ExpectVec(HumanComputeBoneMassCenter(human, global, kHead), P(kHead), 0.0f);

    // A T pose facing +z: the identity with an identity root, else the root's conjugate.
    ExpectVec(HumanComputeOrientation(human, global), math::quatIdentity(), 1e-5f, "T pose");
    human->m_RootX.q = AxisAngle(0, 1, 0, 0.7f);
    ExpectVec(math::quatAlign(math::quatConj(human->m_RootX.q), HumanComputeOrientation(human, global)),
              math::quatConj(human->m_RootX.q), 1e-5f, "conjugate of the root");

    const trsX root = HumanComputeRootXform(human, global);
    float4 sum(0.0f);
    float mass = 0.0f;
    for (int b = 0; b < kLastBone; b++)
    {
        sum += human->m_HumanBoneMass[b] * HumanComputeBoneMassCenter(human, global, b);
        mass += human->m_HumanBoneMass[b];
    }
    ExpectVec(root.t, sum * (1.0f / mass), 1e-5f, "root");
    ExpectVec(root.s, float4(1.0f), 0.0f);

    EXPECT_EQ(HumanGetFootHeight(human, true), 0.08f);
    EXPECT_EQ(HumanGetFootHeight(human, false), 0.09f);
    ExpectVec(HumanGetHintPosition(human, global, kLeftHandGoal), P(kLeftLowerArm), 0.0f, "elbow");
    human->m_Scale = 2.0f;
    const float4 hint = HumanGetHintPosition(human, global, kRightFootGoal);
    EXPECT_NEAR(math::length3(hint - P(kRightLowerLeg)), 0.25f * 2.0f, 1e-5f);
}

TEST_F(HumanoidFixture, MissingBonesAndMusclesToTheSkeleton)
{
    human->m_HumanBoneIndex[kNeck] = -1;
    human->m_HumanBoneIndex[kChest] = -1;
    human->m_HumanBoneIndex[kLeftShoulder] = -1;
    HumanPose pose = BusyPose(0.1f);
    const HumanPose before = pose;
    HumanPoseAdjustForMissingBones(human, pose);
    for (int i = 0; i < 3; i++)
    {
        EXPECT_FLOAT_EQ(pose.m_DoFArray[9 + i], before.m_DoFArray[9 + i] + before.m_DoFArray[6 + i]);
        EXPECT_EQ(pose.m_DoFArray[6 + i], 0.0f);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[i], before.m_DoFArray[i] + before.m_DoFArray[3 + i]);
        EXPECT_EQ(pose.m_DoFArray[3 + i], 0.0f);
    }
    EXPECT_FLOAT_EQ(pose.m_DoFArray[36], before.m_DoFArray[36] + 0.15f * before.m_DoFArray[34]);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[37], before.m_DoFArray[37] + 0.28125f * before.m_DoFArray[35]);
    EXPECT_EQ(pose.m_DoFArray[34], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[43], before.m_DoFArray[43]); // the right shoulder is mapped

    // Muscles to rotations: each mapped bone reads back its own muscles.
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose<trsX>(skel, alloc);
    skeleton::SkeletonPoseCopy(human->m_SkeletonPose.Get(), local);
    HumanPose muscles;
    muscles.m_DoFArray[MuscleFromBone(kLeftUpperArm, 2)] = 0.3f;
    muscles.m_DoFArray[MuscleFromBone(kLeftUpperArm, 0)] = -0.2f;
    muscles.m_LeftHandPose.m_DoFArray[4] = 0.4f; // index "1 Stretched"
    Human2SkeletonPose(human, muscles, local);
    const float4 dof = skeleton::SkeletonGetDoF(skel, local, kLeftUpperArm);
    EXPECT_NEAR(dof.z, 0.3f, 5e-4f);
    EXPECT_NEAR(dof.x, -0.2f, 5e-4f);
    EXPECT_NEAR(dof.y, 0.0f, 5e-4f);
    // The hips are placed elsewhere; the index's distal phalange (on the hand node) wrote last.
    ExpectVec(local->m_X[kHips].q, math::quatIdentity(), 0.0f);
    EXPECT_NEAR(skeleton::SkeletonGetDoF(skel, local, kLeftHand).z, 0.0f, 5e-4f);
}
