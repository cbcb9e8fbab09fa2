#include "Runtime/arkimo/human/Retarget.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include "tests/Shared/ArkimoHumanoid.h"
#include "tests/Shared/ArkimoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace arkimo;
using namespace arkimo::human;
using korvotest::AxisAngle;
using korvotest::ExpectVec;
using korvotest::ExpectX;
using math::float4;
using math::trsX;

namespace
{
bool Same(const float4& a, const float4& b)
{
    return std::memcmp(&a, &b, sizeof(float4)) == 0;
}

float TwistOf(const float4& q)
{
    return 2.0f * std::atan2(q.x, q.w);
}

// The T-posed humanoid under an avatar root node, with its three poses.
class AvatarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        human = korvotest::BuildHumanoid(alloc, true, true).human;
        ASSERT_NE(human, nullptr);
        s = human->m_Skeleton.Get();
        local = skeleton::CreateSkeletonPose<trsX>(s, alloc);
        global = skeleton::CreateSkeletonPose<trsX>(s, alloc);
        work = skeleton::CreateSkeletonPose<trsX>(s, alloc);
        skeleton::SkeletonPose* rest = skeleton::CreateSkeletonPose<trsX>(s, alloc);
        skeleton::SkeletonPoseComputeGlobal(s, human->m_SkeletonPose.Get(), rest);
        human->m_RootX = HumanComputeRootXform(human, rest);
        body.m_RootX = human->m_RootX;
    }
    int32_t N(int32_t bone) const { return human->m_HumanBoneIndex[bone]; }
    void Retarget(const HumanPose* muscles = nullptr, const trsX& x = trsX())
    {
        RetargetTo(human, &body, muscles, x, &out, local, global);
    }
    // Retargets, then brings the global pose up to date for the solvers.
    void Pose()
    {
        Retarget();
        skeleton::SkeletonPoseComputeGlobal(s, local, global);
    }
    std::vector<trsX> Locals() const { return std::vector<trsX>(local->m_X.Get(), local->m_X.Get() + s->m_Count); }

    memory::ChainedAllocator alloc;
    Human* human = nullptr;
    const skeleton::Skeleton* s = nullptr;
    skeleton::SkeletonPose *local = nullptr, *global = nullptr, *work = nullptr;
    HumanPose body, out;
};
}

TEST_F(AvatarFixture, IdentityRetargetReproducesTheDefaultPose)
{
    Retarget();
    const trsX* rest = human->m_SkeletonPose->m_X.Get();
    for (uint32_t i = 1; i < s->m_Count; i++)
    {
        if (int32_t(i) == N(kHips))
            continue;
        ExpectX(local->m_X[i], rest[i], 1e-6f, "default");
    }
    ExpectX(local->m_X[0], human->m_RootX, 1e-6f, "node 0 holds the root");
    const trsX hipsGlobal = rest[N(kHips)]; // under an identity node 0
    ExpectX(local->m_X[N(kHips)], math::invMul(human->m_RootX, hipsGlobal), 1e-5f, "hips");
    // The global pose is left at the retarget's own evaluation, root node at its default.
    ExpectX(global->m_X[0], rest[0], 0.0f, "stale global");
    // Whole: recomputed, the centre of mass lands on the root.
    skeleton::SkeletonPoseComputeGlobal(s, local, global);
    ExpectVec(HumanComputeRootXform(human, global).t, human->m_RootX.t, 1e-5f, "centre of mass");
}

TEST_F(AvatarFixture, ScaleDoublesTranslationsButNotTheFootHeight)
{
    const_cast<math::Axes&>(s->m_AxesArray[s->m_Node[N(kLeftFoot)].m_AxesId]).m_Length = 0.11f;
    Retarget();
    ExpectVec(out.m_GoalArray[kLeftFootGoal].m_X.t, float4(-0.11f, 0, 0, 0), 1e-6f, "foot height");
    ExpectVec(out.m_GoalArray[kLeftHandGoal].m_X.t, float4(0.0f), 0.0f, "no hand offset");

    human->m_Scale = 2.0f;
    body.m_GoalArray[kLeftFootGoal].m_X.t = float4(0.2f, 0.1f, 0.3f, 0);
    body.m_GoalArray[kRightHandGoal].m_X.t = float4(0.5f, 1.0f, 0, 0);
    const trsX x(float4(1, 0, 0, 0), AxisAngle(0, 1, 0, 1.5707964f), float4(1.0f));
    Retarget(nullptr, x);
    ExpectVec(out.m_RootX.t, x.t + math::quatMulVec(x.q, human->m_RootX.t * 2.0f), 1e-5f, "root");
    // (0.4, 0.2, 0.6) turned a quarter about y, then the unscaled foot height along the goal's −x.
    const float4 foot = x.t + math::quatMulVec(x.q, float4(0.4f, 0.2f, 0.6f, 0)) +
                        math::quatMulVec(x.q, float4(-0.11f, 0, 0, 0));
    ExpectVec(out.m_GoalArray[kLeftFootGoal].m_X.t, foot, 1e-5f, "scaled foot");
    ExpectVec(out.m_GoalArray[kRightHandGoal].m_X.t, x.t + math::quatMulVec(x.q, float4(1.0f, 2.0f, 0, 0)), 1e-5f,
              "scaled hand");
}

TEST_F(AvatarFixture, MusclePoseShapesTheLimbsWhileTheBodyPlacesTheHips)
{
    body.m_DoFArray[0] = 0.4f; // spine bend: moves the centre of mass
    HumanPose muscles;
    muscles.m_DoFArray[39] = 0.5f; // left forearm stretch
    muscles.m_GoalArray[kLeftHandGoal].m_X.t = float4(0.3f, 0.2f, 0.1f, 0);

    Retarget();
    const trsX bodyHips = local->m_X[N(kHips)];
    HumanPose saved = body;
    body = muscles;
    body.m_RootX = saved.m_RootX;
    Retarget();
    const trsX muscleForearm = local->m_X[N(kLeftLowerArm)];
    const trsX muscleSpine = local->m_X[N(kSpine)];
    body = saved;

    Retarget(&muscles);
    ExpectX(local->m_X[N(kHips)], bodyHips, 1e-6f, "hips from the body pose");
    ExpectX(local->m_X[N(kLeftLowerArm)], muscleForearm, 1e-6f, "forearm from the muscles");
    ExpectX(local->m_X[N(kSpine)], muscleSpine, 1e-6f, "spine from the muscles");
    ExpectVec(out.m_GoalArray[kLeftHandGoal].m_X.t, float4(0.3f, 0.2f, 0.1f, 0), 1e-6f, "goal from the muscles");
    EXPECT_EQ(out.m_DoFArray[39], 0.5f);
}

TEST_F(AvatarFixture, TranslationDoFMovesTheSpineOnlyWhenTheHumanHasThem)
{
    human->m_Scale = 1.5f;
    body.m_TDoFArray[0] = float4(0.1f, 0, 0, 0);
    Retarget();
    const float4 plain = local->m_X[N(kSpine)].t;
    ExpectVec(plain, human->m_SkeletonPose->m_X[N(kSpine)].t, 0.0f, "no translation DoF");
    human->m_HasTDoF = true;
    Retarget();
    ExpectVec(local->m_X[N(kSpine)].t, plain + float4(0.15f, 0, 0, 0), 1e-5f, "moved");
    ExpectVec(local->m_X[N(kChest)].t, human->m_SkeletonPose->m_X[N(kChest)].t, 1e-6f, "chest has none");
}

TEST_F(AvatarFixture, TwistKeepsItsShareAndTheChildsGlobalRotation)
{
    Pose();
    human->m_ForeArmTwist = 0.7f;
    local->m_X[N(kLeftLowerArm)].q = AxisAngle(1, 0, 0, 0.3f);
    local->m_X[N(kLeftHand)].q = AxisAngle(0, 0, 1, 0.2f);
    skeleton::SkeletonPoseComputeGlobal(s, local, global);
    const float4 hand = global->m_X[N(kLeftHand)].q;
    HumanFixTwist(human, local, work, kLeftLowerArm, kLeftHand, human->m_ForeArmTwist);
    EXPECT_NEAR(TwistOf(local->m_X[N(kLeftLowerArm)].q), 0.21f, 2e-4f);
    skeleton::SkeletonPoseComputeGlobal(s, local, global);
    ExpectVec(math::quatAlign(hand, global->m_X[N(kLeftHand)].q), hand, 1e-5f, "hand unchanged");
}

TEST_F(AvatarFixture, TwistSolveRunsTheLowerSegmentFirst)
{
    Pose();
    human->m_ForeArmTwist = 0.7f;
    human->m_ArmTwist = 0.5f;
    local->m_X[N(kLeftUpperArm)].q = AxisAngle(1, 0, 0, 0.2f);
    local->m_X[N(kLeftLowerArm)].q = AxisAngle(1, 0, 0, 0.3f);
    TwistSolve(human, local, work);
    // Lower first: 0.3 × 0.7, then the upper arm hands over half of its 0.2.
    EXPECT_NEAR(TwistOf(local->m_X[N(kLeftUpperArm)].q), 0.1f, 2e-4f);
    EXPECT_NEAR(TwistOf(local->m_X[N(kLeftLowerArm)].q), 0.31f, 2e-4f);
}

TEST_F(AvatarFixture, ZeroWeightsChangeNothing)
{
    body.m_DoFArray[3] = 0.2f;
    Pose();
    out.m_LookAtPosition = float4(0, 1.5f, 1, 0);
    out.m_GoalArray[kLeftHandGoal].m_X.t = float4(1, 1, 1, 0);
    const std::vector<trsX> before = Locals();
    FullBodySolve(human, &out, local, global, work);
    EXPECT_EQ(0, std::memcmp(before.data(), local->m_X.Get(), sizeof(trsX) * before.size()));
}

namespace
{
class LookAtFixture : public AvatarFixture
{
protected:
    void SetUp() override
    {
        AvatarFixture::SetUp();
        Pose();
        // The head looks down its −y; the target sits in front of the chest and to the side.
        out.m_LookAtPosition = global->m_X[N(kHead)].t + float4(0.4f, -0.3f, 0.6f, 0);
    }
    float4 Frame(int32_t bone) const { return global->m_X[N(bone)].q; } // identity post rotations
    float4 Eye() const
    {
        const trsX* rest = human->m_SkeletonPose->m_X.Get();
        const trsX& h = global->m_X[N(kHead)];
        return h.t + math::quatMulVec(h.q, (rest[N(kLeftEye)].t + rest[N(kRightEye)].t) * 0.5f);
    }
};
}

TEST_F(LookAtFixture, BodyWeightSplitsBetweenSpineAndChest)
{
    for (bool chest : {true, false})
    {
        SetUp();
        if (!chest)
            human->m_HumanBoneIndex[kChest] = -1;
        out.m_LookAtWeight = float4(0, 1, 0, 0);
        const float4 head = global->m_X[N(kHead)].t;
        const float4 delta = GetLookAtDeltaQ(global->m_X[N(kSpine)].t, head, Frame(kHead), float4(0, 1, 0, 0),
                                             out.m_LookAtPosition, chest ? 0.5f : 1.0f);
        const float4 expected = math::quatNormalize(math::quatMul(delta, global->m_X[N(kSpine)].q));
        const float4 chestBefore = local->m_X[N(kChest)].q;
        FullBodySolve(human, &out, local, global, work);
        ExpectVec(math::quatAlign(expected, global->m_X[N(kSpine)].q), expected, 1e-6f, "spine");
        if (chest)
            EXPECT_GT(std::fabs(math::dot(local->m_X[N(kChest)].q, chestBefore)), 0.0f);
        EXPECT_EQ(Same(local->m_X[N(kChest)].q, chestBefore), !chest) << chest;
    }
}

TEST_F(LookAtFixture, HeadWeightGivesTheNeckHalfAndEachHeadPassItsSquare)
{
    out.m_LookAtWeight = float4(0, 0, 0.5f, 0);
    const float4 delta = GetLookAtDeltaQ(global->m_X[N(kNeck)].t, Eye(), Frame(kHead), float4(0, 1, 0, 0),
                                         out.m_LookAtPosition, 0.25f);
    const float4 neck = math::quatNormalize(math::quatMul(delta, global->m_X[N(kNeck)].q));
    // The three head passes, step by step.
    skeleton::SkeletonPose* copy = skeleton::CreateSkeletonPose<trsX>(s, alloc);
    skeleton::SkeletonPose* copyLocal = skeleton::CreateSkeletonPose<trsX>(s, alloc);
    skeleton::SkeletonPoseCopy(global, copy);
    skeleton::SkeletonPoseCopy(local, copyLocal);
    copy->m_X[N(kNeck)].q = neck;
    skeleton::SkeletonPoseComputeLocalQ(s, copy, copyLocal, N(kNeck), N(kNeck));
    skeleton::SkeletonPoseComputeGlobal(s, copyLocal, copy, N(kHead), N(kNeck));
    for (int pass = 0; pass < 3; pass++)
    {
        const trsX& h = copy->m_X[N(kHead)];
        const trsX* rest = human->m_SkeletonPose->m_X.Get();
        const float4 eye = h.t + math::quatMulVec(h.q, (rest[N(kLeftEye)].t + rest[N(kRightEye)].t) * 0.5f);
        const float4 d = GetLookAtDeltaQ(h.t, eye, h.q, float4(0, 1, 0, 0), out.m_LookAtPosition, 0.25f);
        copy->m_X[N(kHead)].q = math::quatNormalize(math::quatMul(d, h.q));
    }
    FullBodySolve(human, &out, local, global, work);
    ExpectVec(math::quatAlign(neck, global->m_X[N(kNeck)].q), neck, 1e-6f, "neck");
    const float4 head = copy->m_X[N(kHead)].q;
    ExpectVec(math::quatAlign(head, global->m_X[N(kHead)].q), head, 1e-6f, "head");
}

TEST_F(LookAtFixture, EyesAndTheirAbsence)
{
    // Without eyes the head's passes look from the head itself.
    human->m_HumanBoneIndex[kLeftEye] = -1;
    human->m_HumanBoneIndex[kRightEye] = -1;
    out.m_LookAtWeight = float4(0, 0, 1, 1);
    const trsX h = global->m_X[N(kHead)];
    const float4 delta = GetLookAtDeltaQ(h.t, h.t, h.q, float4(0, 1, 0, 0), out.m_LookAtPosition, 1.0f);
    const std::vector<trsX> before = Locals();
    FullBodySolve(human, &out, local, global, work);
    EXPECT_NE(local->m_X[N(kHead)].q.x, before[N(kHead)].q.x);
    (void)delta;

    // One eye mapped: only it turns.
    SetUp();
    human->m_HumanBoneIndex[kRightEye] = -1;
    out.m_LookAtWeight = float4(0, 0, 0, 1);
    const std::vector<trsX> rest = Locals();
    FullBodySolve(human, &out, local, global, work);
    const int32_t rightEyeNode = 22 + 1;
    EXPECT_TRUE(Same(local->m_X[rightEyeNode].q, rest[rightEyeNode].q));
    EXPECT_FALSE(Same(local->m_X[N(kLeftEye)].q, rest[N(kLeftEye)].q));
    // The left eye's +x now points at the target.
    skeleton::SkeletonPoseComputeGlobal(s, local, global);
    const trsX& eye = global->m_X[N(kLeftEye)];
    const float4 along = math::quatMulVec(eye.q, float4(1, 0, 0, 0));
    const float4 toTarget = math::normalize3(out.m_LookAtPosition - eye.t);
    EXPECT_NEAR(math::dot3(along, toTarget), 1.0f, 1e-4f);
}

TEST_F(LookAtFixture, ClampMovesOnlyTargetsOutsideTheCone)
{
    const float4 e = Eye();
    const float4 down(0, -1, 0, 0);
    auto spineAfter = [&](float clamp, float degrees) {
        SetUp();
        const float a = degrees * 3.14159265f / 180.0f;
        out.m_LookAtPosition = e + float4(0, -std::cos(a), std::sin(a), 0) * 0.8f;
        out.m_LookAtWeight = float4(clamp, 1, 0, 0);
        FullBodySolve(human, &out, local, global, work);
        return global->m_X[N(kSpine)].q;
    };
    (void)down;
    const struct
    {
        float clamp, degrees;
        bool moved;
    } rows[] = {{0.5f, 60.0f, false}, {0.5f, 120.0f, true}, {1.0f, 40.0f, true}, {1.0f, 0.0f, false}};
    for (const auto& r : rows)
    {
        const float4 clamped = spineAfter(r.clamp, r.degrees);
        const float4 free = spineAfter(0.0f, r.degrees);
        const float diff = math::length3(clamped - free) + std::fabs(clamped.w - free.w);
        if (r.moved)
            EXPECT_GT(diff, 1e-4f) << r.clamp << " " << r.degrees;
        else
            EXPECT_LT(diff, 1e-6f) << r.clamp << " " << r.degrees;
    }
}

TEST_F(LookAtFixture, DegenerateTargetsLeaveThePoseFinite)
{
    // Straight behind: the look point is at −y, the target at +y.
    EXPECT_TRUE(Same(GetLookAtDeltaQ(float4(0.0f), float4(0.0f), math::quatIdentity(), float4(0, 1, 0, 0),
                                     float4(0, 1, 0, 0), 1.0f),
                     math::quatIdentity()));
    EXPECT_TRUE(Same(GetLookAtDeltaQ(float4(1.0f), float4(1.0f), math::quatIdentity(), float4(0, 1, 0, 0),
                                     float4(1.0f), 1.0f),
                     math::quatIdentity())); // on the eye
    const float4 head = global->m_X[N(kHead)].t;
    for (const float4& target : {Eye(), head, head + float4(0, 1, 0, 0), Eye() + float4(0, 2, 0, 0)})
    {
        SetUp();
        out.m_LookAtPosition = target;
        out.m_LookAtWeight = float4(1, 1, 1, 1);
        FullBodySolve(human, &out, local, global, work);
        for (uint32_t i = 0; i < s->m_Count; i++)
            for (int c = 0; c < 4; c++)
            {
                ASSERT_TRUE(std::isfinite(local->m_X[i].q[c])) << i;
                ASSERT_TRUE(std::isfinite(local->m_X[i].t[c])) << i;
            }
    }
}

TEST_F(AvatarFixture, LimbGoals)
{
    // A foot goal with no position weight still bends the knee toward its hint.
    Pose();
    out.m_GoalArray[kLeftFootGoal].m_HintT = global->m_X[N(kLeftLowerLeg)].t + float4(0, 0, 1, 0);
    out.m_GoalArray[kLeftFootGoal].m_HintWeightT = 0.5f;
    // A bent knee first, so that the hint has a plane to turn.
    local->m_X[N(kLeftLowerLeg)].q = AxisAngle(1, 0, 0, -0.4f);
    skeleton::SkeletonPoseComputeGlobal(s, local, global);
    const float4 knee = global->m_X[N(kLeftLowerLeg)].t;
    FullBodySolve(human, &out, local, global, work);
    skeleton::SkeletonPoseComputeGlobal(s, local, global);
    EXPECT_GT(math::length3(global->m_X[N(kLeftLowerLeg)].t - knee), 1e-3f);

    // A rotation goal of full weight: the hand's frame is the goal, with no twist against the forearm.
    Pose();
    const float4 goal = math::quatNormalize(float4(0.3f, 0.5f, -0.2f, 0.8f));
    out.m_GoalArray[kLeftHandGoal].m_X.q = goal;
    out.m_GoalArray[kLeftHandGoal].m_WeightR = 1.0f;
    FullBodySolve(human, &out, local, global, work);
    skeleton::SkeletonPoseComputeGlobal(s, local, global);
    ExpectVec(math::quatAlign(goal, global->m_X[N(kLeftHand)].q), goal, 1e-4f, "hand frame");
    const math::Axes& axes = s->m_AxesArray[s->m_Node[N(kLeftHand)].m_AxesId];
    EXPECT_NEAR(math::ToAxes(axes, local->m_X[N(kLeftHand)].q).x, 0.0f, 0.05f * 3.14159265f / 180.0f);
}
