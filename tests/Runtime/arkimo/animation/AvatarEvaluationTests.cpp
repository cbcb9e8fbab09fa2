#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "Runtime/arkimo/animation/ControllerBinding.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Shared/ArkimoAvatar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace arkimo;
using namespace arkimo::animation;
using math::float4;
using math::trsX;

namespace
{
void ExpectNear4(const float4& v, float x, float y, float z, float eps = 1e-5f)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// One animator's records over a built avatar.
struct AvatarRecords
{
    AvatarRecords(bool human, bool allTransforms = true)
    {
        constant = korvotest::BuildAvatar(alloc, human);
        input = CreateAvatarInput(constant, alloc);
        memory = CreateAvatarMemory(constant, alloc);
        workspace = CreateAvatarWorkspace(constant, alloc);
        output = CreateAvatarOutput(constant, allTransforms, true, alloc);
    }
    // A step of dt seconds whose root moves by delta.
    void SetMotion(const float4& delta, float dt = 0.1f, const float4& rotation = math::quatIdentity())
    {
        output->m_MotionOutput->m_DeltaTime = dt;
        MotionOutputSetDeltaTransform(output->m_MotionOutput, trsX(delta, rotation, float4(1.0f)));
        input->m_DeltaTime = dt;
    }
    human::HumanGoal& Goal(int g) { return output->m_HumanPose->m_GoalArray[g]; }

    memory::ChainedAllocator alloc;
    AvatarConstant* constant = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
};

float4 QuatAboutX(float angle)
{
    return float4(std::sin(angle * 0.5f), 0.0f, 0.0f, std::cos(angle * 0.5f));
}
float4 QuatAboutY(float angle)
{
    return float4(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f));
}
}

TEST(AvatarDataSets, CreateWithDefaultsAndDestroyWithTheSameAllocator)
{
    // The constant's relative pointers reach its skeletons within one chained range; the records
    // are plain allocations.
    memory::ArkimoAllocator alloc(kMemAnimation);
    memory::ChainedAllocator blobs;
    AvatarConstant* built = korvotest::BuildAvatar(blobs, true);
    AvatarConstant* c = CreateAvatarConstant(built->m_AvatarSkeleton.Get(), built->m_AvatarSkeletonPose.Get(),
                                             built->m_DefaultPose.Get(), built->m_Human.Get(), nullptr, -1, trsX(),
                                             blobs);
    ASSERT_NE(c, nullptr);
    // Human node i is avatar node i + 1; the avatar root has no human node.
    ASSERT_EQ(c->m_HumanSkeletonIndexCount, built->m_Human->m_Skeleton->m_Count);
    EXPECT_EQ(c->m_HumanSkeletonIndexArray[0], 1);
    EXPECT_EQ(c->m_HumanSkeletonIndexArray[5], 6);
    ASSERT_EQ(c->m_HumanSkeletonReverseIndexCount, built->m_AvatarSkeleton->m_Count);
    EXPECT_EQ(c->m_HumanSkeletonReverseIndexArray[0], -1);
    EXPECT_EQ(c->m_HumanSkeletonReverseIndexArray[6], 5);
    EXPECT_EQ(c->m_SkeletonNameIDCount, 0u);
    EXPECT_TRUE(c->m_RootMotionSkeletonPose.IsNull());
    EXPECT_TRUE(CheckConsistency(*c, memory::BlobExtent()));

    AvatarInput* input = CreateAvatarInput(c, alloc);
    EXPECT_EQ(input->m_TargetTime, 1.0f);
    EXPECT_EQ(input->m_FeetPivotActive, 1.0f);
    EXPECT_EQ(input->m_TargetIndex, -1);
    AvatarMemory* memory = CreateAvatarMemory(c, alloc);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    EXPECT_EQ(memory->m_AvatarX.q.w, 1.0f);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(c, alloc);
    ASSERT_NE(workspace->m_BodyPoseLocal, nullptr);
    EXPECT_EQ(workspace->m_BodyPoseScratch->m_Count, built->m_Human->m_Skeleton->m_Count);
    EXPECT_FALSE(workspace->m_DoIK);
    AvatarOutput* full = CreateAvatarOutput(c, true, false, alloc);
    EXPECT_NE(full->m_LocalPose, nullptr);
    EXPECT_EQ(full->m_LocalPoseMatrices, nullptr);
    EXPECT_NE(full->m_MotionOutput, nullptr);
    EXPECT_NE(full->m_HumanPose, nullptr);
    AvatarOutput* matrices = CreateAvatarOutput(c, false, false, alloc);
    EXPECT_EQ(matrices->m_LocalPose, nullptr);
    EXPECT_NE(matrices->m_LocalPoseMatrices, nullptr);

    DestroyAvatarOutput(matrices, alloc);
    DestroyAvatarOutput(full, alloc);
    DestroyAvatarWorkspace(workspace, alloc);
    DestroyAvatarMemory(memory, alloc);
    DestroyAvatarInput(input, alloc);
    DestroyAvatarConstant(c, blobs);
    DestroyAvatarOutput(nullptr, alloc);
    DestroyAvatarWorkspace(nullptr, alloc);
    DestroyAvatarMemory(nullptr, alloc);
    DestroyAvatarInput(nullptr, alloc);
    DestroyAvatarConstant(nullptr, alloc);

    // A generic avatar without root motion: no workspace poses, no motion output unless asked for.
    AvatarConstant* generic = CreateAvatarConstant(built->m_AvatarSkeleton.Get(), built->m_AvatarSkeletonPose.Get(),
                                                   nullptr, nullptr, nullptr, -1, trsX(), blobs);
    AvatarWorkspace* genericWorkspace = CreateAvatarWorkspace(generic, alloc);
    EXPECT_EQ(genericWorkspace->m_BodyPoseLocal, nullptr);
    AvatarOutput* genericOutput = CreateAvatarOutput(generic, true, false, alloc);
    EXPECT_EQ(genericOutput->m_LocalPose, nullptr);
    EXPECT_EQ(genericOutput->m_MotionOutput, nullptr);
    EXPECT_EQ(genericOutput->m_HumanPose, nullptr);
    DestroyAvatarOutput(genericOutput, alloc);
    DestroyAvatarWorkspace(genericWorkspace, alloc);
    DestroyAvatarConstant(generic, blobs);
}

TEST(AvatarSteps, AGenericAvatarOnlyMovesItsTransform)
{
    AvatarRecords r(false);
    r.constant->m_RootMotionBoneIndex = 2;
    r.SetMotion(float4(0.0f, 0.0f, 0.5f, 0.0f));
    r.memory->m_AvatarX.s = float4(2.0f);
    const AvatarMemory before = *r.memory;
    EvaluateAvatarDX(r.constant, r.input, r.memory, r.workspace, r.output);
    EvaluateAvatarRetarget(r.constant, r.input, r.output, r.memory, r.workspace, true);
    EvaluateAvatarIK(r.constant, r.input, r.output, r.memory, r.workspace, true);
    EvaluateAvatarEnd(r.constant, r.input, r.output, r.memory, r.workspace);
    EXPECT_EQ(0, std::memcmp(&before, r.memory, offsetof(AvatarMemory, m_FirstEval)));
    ExpectNear4(r.workspace->m_AvatarX.t, 0, 0, 0);

    EvaluateAvatarX(r.constant, r.input, r.output, r.memory, r.workspace);
    // Not scaled by any human scale; the avatar's own scale applies as for any child transform.
    ExpectNear4(r.memory->m_AvatarX.t, 0, 0, 1.0f);
}

TEST(AvatarSteps, FeetPivotWeightsTheSlowerFootAndHoldsItOnLaterSteps)
{
    AvatarRecords r(true);
    r.constant->m_Human->m_Scale = 2.0f;
    r.SetMotion(float4(0.0f, 0.0f, 0.1f, 0.0f));
    MotionOutput& m = *r.output->m_MotionOutput;
    m.m_MotionXZWeight = 1.0f;
    r.Goal(0).m_X.t = float4(-0.1f, 0, 0, 0);
    r.Goal(1).m_X.t = float4(0.1f, 0, 0, 0);
    // The left foot was where it is; the right one where the step carries it, so it stands still.
    m.m_PrevLeftFootX.t = float4(-0.1f, 0, 0, 0);
    m.m_PrevRightFootX.t = float4(0.1f, 0, 0.1f, 0);

    // First evaluation: no correction, but the pivot is computed.
    EvaluateAvatarDX(r.constant, r.input, r.memory, r.workspace, r.output);
    ExpectNear4(MotionOutputGetDeltaPosition(&m), 0, 0, 0.1f);
    EXPECT_NEAR(r.memory->m_PivotWeight, 1.0f, 1e-6f);
    ExpectNear4(r.memory->m_Pivot, 0.1f, 0, 0);
    ExpectNear4(r.workspace->m_AvatarX.t, 0, 0, 0.2f); // the human's scale
    ExpectNear4(r.memory->m_AvatarX.t, 0, 0, 0);

    // Later: the root moves so that the planted right foot stays at the pivot.
    r.memory->m_FirstEval = false;
    EvaluateAvatarDX(r.constant, r.input, r.memory, r.workspace, r.output);
    ExpectNear4(MotionOutputGetDeltaPosition(&m), 0, 0, 0);
    // Switched off, the pivot does not move the root.
    r.input->m_FeetPivotActive = 0.0f;
    r.SetMotion(float4(0.0f, 0.0f, 0.1f, 0.0f));
    EvaluateAvatarDX(r.constant, r.input, r.memory, r.workspace, r.output);
    ExpectNear4(MotionOutputGetDeltaPosition(&m), 0, 0, 0.1f);
}

// The animator calls the pivot step with its controller binding constant, whose avatar it uses.
TEST(AvatarSteps, ThePivotStepThroughTheControllerBindingConstant)
{
    AvatarRecords direct(true), bound(true);
    for (AvatarRecords* r : {&direct, &bound})
    {
        r->SetMotion(float4(0.0f, 0.0f, 0.1f, 0.0f));
        r->output->m_MotionOutput->m_MotionXZWeight = 1.0f;
        r->output->m_MotionOutput->m_PrevRightFootX.t = float4(0.1f, 0, 0.1f, 0);
        r->Goal(1).m_X.t = float4(0.1f, 0, 0, 0);
    }
    ControllerBindingConstant* binding =
        CreateControllerBindingConstant(nullptr, nullptr, nullptr, 0, bound.constant, bound.alloc);
    ASSERT_NE(binding, nullptr);
    EvaluateAvatarDX(direct.constant, direct.input, direct.memory, direct.workspace, direct.output);
    EvaluateAvatarDX(binding, bound.input, bound.memory, bound.workspace, bound.output);
    EXPECT_EQ(0, std::memcmp(direct.memory, bound.memory, offsetof(AvatarMemory, m_FirstEval)));
    ExpectNear4(bound.workspace->m_AvatarX.t, direct.workspace->m_AvatarX.t.x, direct.workspace->m_AvatarX.t.y,
                direct.workspace->m_AvatarX.t.z);
    // Without an avatar nothing moves.
    binding->avatar = nullptr;
    const AvatarMemory before = *bound.memory;
    EvaluateAvatarDX(binding, bound.input, bound.memory, bound.workspace, bound.output);
    EXPECT_EQ(0, std::memcmp(&before, bound.memory, offsetof(AvatarMemory, m_FirstEval)));
    DestroyControllerBindingConstant(binding, bound.alloc);
}

TEST(AvatarSteps, PivotWeightIsOneHalfWithoutFootSpeedsOrPivotFactor)
{
    struct Case
    {
        const char* name;
        float dt;
        float pivotFactor;
        bool feetStill;
    };
    const Case cases[] = {
        {"feet still", 0.1f, 1.0f, true},
        {"no delta time", 0.0f, 1.0f, false},
        {"loop-blended position", 0.1f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        AvatarRecords r(true);
        r.SetMotion(c.feetStill ? float4(0.0f) : float4(0.0f, 0.0f, 0.1f, 0.0f), 0.1f);
        MotionOutput& m = *r.output->m_MotionOutput;
        m.m_DeltaTime = c.dt;
        m.m_MotionXZWeight = c.pivotFactor;
        r.Goal(0).m_X.t = float4(-0.1f, 0, 0, 0);
        r.Goal(1).m_X.t = float4(0.3f, 0, 0, 0);
        m.m_PrevLeftFootX.t = r.Goal(0).m_X.t;
        m.m_PrevRightFootX.t = c.feetStill ? r.Goal(1).m_X.t : float4(0.3f, 0, 0.1f, 0);
        r.memory->m_PivotWeight = 0.9f;
        EvaluateAvatarDX(r.constant, r.input, r.memory, r.workspace, r.output);
        EXPECT_EQ(r.memory->m_PivotWeight, 0.5f) << c.name;
        ExpectNear4(r.memory->m_Pivot, 0.1f, 0, 0);
    }
}

TEST(AvatarSteps, IKWithoutWeightsOrHintsCopiesTheFeetAndSolvesNothing)
{
    AvatarRecords r(true);
    human::HumanPose& pose = *r.output->m_HumanPose;
    pose.m_RootX.t = float4(0, 1, 0, 0);
    r.Goal(0).m_X.t = float4(-0.2f, 0.05f, 0.3f, 0);
    r.Goal(1).m_X.q = QuatAboutY(0.5f);
    for (uint32_t i = 0; i < r.workspace->m_BodyPoseGlobal->m_Count; i++)
        r.workspace->m_BodyPoseGlobal->m_X[i].t = float4(9.0f);
    EvaluateAvatarIK(r.constant, r.input, r.output, r.memory, r.workspace, false);
    ExpectNear4(r.memory->m_LeftFootX.t, -0.2f, 0.05f, 0.3f, 0.0f);
    EXPECT_EQ(0, std::memcmp(&r.memory->m_RightFootX.q, &r.Goal(1).m_X.q, sizeof(float4)));
    ExpectNear4(r.workspace->m_BodyPoseLocal->m_X[0].t, 0, 1, 0, 0.0f);
    // The global pose was not even computed.
    ExpectNear4(r.workspace->m_BodyPoseGlobal->m_X[3].t, 9, 9, 9, 0.0f);

    // Weights above 0 solve and are cleared afterwards.
    r.Goal(0).m_WeightT = 1.0f;
    pose.m_LookAtWeight = float4(0.5f, 0, 0, 0);
    EvaluateAvatarIK(r.constant, r.input, r.output, r.memory, r.workspace, true);
    EXPECT_EQ(r.Goal(0).m_WeightT, 0.0f);
    EXPECT_EQ(pose.m_LookAtWeight.x, 0.0f);
    EXPECT_NE(r.workspace->m_BodyPoseGlobal->m_X[3].t.x, 9.0f);
}

TEST(AvatarSteps, RetargetAndEndWriteTheBodyUnderTheAvatarsRoot)
{
    for (bool allTransforms : {true, false})
    {
        AvatarRecords r(true, allTransforms);
        r.memory->m_AvatarX.t = float4(1, 0, 2, 0);
        human::HumanPose& pose = *r.output->m_HumanPose;
        r.Goal(0).m_WeightT = 1.0f;
        EvaluateAvatarRetarget(r.constant, r.input, r.output, r.memory, r.workspace, true);
        EXPECT_EQ(r.Goal(0).m_WeightT, 0.0f);
        EvaluateAvatarIK(r.constant, r.input, r.output, r.memory, r.workspace, false);
        EvaluateAvatarEnd(r.constant, r.input, r.output, r.memory, r.workspace);
        const trsX hips = r.workspace->m_BodyPoseGlobal->m_X[1];
        const float4 root = allTransforms ? r.output->m_LocalPose->m_X[0].t : r.output->m_LocalPoseMatrices->m_X[0].t;
        ExpectNear4(root, 1, 0, 2);
        // The hips' avatar node (2) holds the body's local hips.
        const float4 written =
            allTransforms ? r.output->m_LocalPose->m_X[2].t : r.output->m_LocalPoseMatrices->m_X[2].t;
        ExpectNear4(written, hips.t.x, hips.t.y, hips.t.z, 1e-4f);
        (void)pose;
    }
}

TEST(AvatarSteps, EndSkipsHumanNodesWithoutAnAvatarNode)
{
    AvatarRecords r(true);
    r.constant->m_HumanSkeletonIndexArray[7] = -1;
    for (uint32_t i = 0; i < r.output->m_LocalPose->m_Count; i++)
        r.output->m_LocalPose->m_X[i].t = float4(5.0f);
    EvaluateAvatarRetarget(r.constant, r.input, r.output, r.memory, r.workspace, true);
    EvaluateAvatarEnd(r.constant, r.input, r.output, r.memory, r.workspace);
    // Avatar node 8 (human node 7) keeps the avatar's pose; its neighbours get the body.
    const trsX& base = r.constant->m_AvatarSkeletonPose->m_X[8];
    ExpectNear4(r.output->m_LocalPose->m_X[8].t, base.t.x, base.t.y, base.t.z, 0.0f);
    EXPECT_FALSE(CheckConsistency(*r.constant, memory::BlobExtent()));
}

// [SECTION] Foot IK

TEST(FootIK, AllowedSpeedThresholdsAndRotationVectors)
{
    struct Case
    {
        float speed, low, high, allowed;
    };
    const Case cases[] = {
        {0.1f, 0.1f, 1.0f, 0.0f},
        {0.10001f, 0.1f, 1.0f, 0.10001f},
        {1.0f, 0.1f, 1.0f, 1.0f},
        {1.0001f, 0.1f, 1.0f, 2.0002f},
        {0.17453292f, 0.17453292f, 1.7453293f, 0.0f},
        {1.7453293f, 0.17453292f, 1.7453293f, 1.7453293f},
        {1.7454f, 0.17453292f, 1.7453293f, 3.4908f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FootAllowedSpeed(c.speed, c.low, c.high), c.allowed, 1e-5f) << c.speed;

    const float4 v = FootRotationVector(QuatAboutY(0.6f));
    ExpectNear4(v, 0, 0.6f, 0);
    const float4 back = FootRotationFromVector(v);
    ExpectNear4(back, 0, std::sin(0.3f), 0);
    // A w of 0 stands in as 0.000001; a half turn rebuilt clamps just inside a quarter turn.
    EXPECT_NEAR(FootRotationVector(float4(0, 1, 0, 0)).y, 3.14159f, 1e-4f);
    const float4 clamped = FootRotationFromVector(float4(0, 3.14159265f, 0, 0));
    EXPECT_NEAR(std::tan(1.5707954f) / std::sqrt(1 + std::tan(1.5707954f) * std::tan(1.5707954f)), clamped.y, 1e-6f);
    EXPECT_GT(clamped.w, 0.0f);
}

TEST(FootIK, AStandingAvatarKeepsItsGoalsAtTheMemoryFeetPlusSpacing)
{
    AvatarRecords r(true);
    r.constant->m_Human->m_FeetSpacing = 0.05f;
    r.constant->m_Human->m_Scale = 2.0f;
    r.input->m_DeltaTime = 0.1f;
    r.input->m_StabilizeFeet = true;
    r.memory->m_FirstEval = false;
    r.memory->m_LeftFootX.t = float4(-0.1f, 0, 0, 0);
    r.memory->m_RightFootX.t = float4(0.1f, 0, 0, 0);
    r.memory->m_RightFootX.q = QuatAboutY(0.2f);
    // The clips want the feet elsewhere but say they do not move.
    r.Goal(0).m_X.t = float4(-0.1f, 0, 0.04f, 0);
    r.Goal(1).m_X.q = QuatAboutY(0.5f);
    SetIKOnFeet(true, r.constant, r.input, r.memory, r.workspace, r.output);
    SetIKOnFeet(false, r.constant, r.input, r.memory, r.workspace, r.output);
    EXPECT_EQ(r.Goal(0).m_WeightT, 1.0f);
    EXPECT_EQ(r.Goal(1).m_WeightR, 1.0f);
    // Spacing: 2 × 0.05 along the goal's own −z (left) and +z (right).
    ExpectNear4(r.Goal(0).m_X.t, -0.1f, 0, -0.1f);
    ExpectNear4(r.Goal(1).m_X.t, 0.1f + 0.1f * std::sin(0.2f), 0, 0.1f * std::cos(0.2f));
    ExpectNear4(r.Goal(1).m_X.q, 0, std::sin(0.1f), 0);
    // The memory keeps the held feet without the spacing.
    ExpectNear4(r.memory->m_LeftFootX.t, -0.1f, 0, 0);
    ExpectNear4(r.memory->m_RightFootX.q, 0, std::sin(0.1f), 0);
}

TEST(FootIK, FastMotionIsAllowedDoubledAndSpacingIsNeverVertical)
{
    // The clip's left foot moves at 0.8 units/s, the goal 1.0 away in a 0.1 s step (10 units/s).
    for (float clipSpeed : {0.8f, 1.01f})
    {
        AvatarRecords r(true);
        r.input->m_DeltaTime = 0.1f;
        r.input->m_StabilizeFeet = true;
        r.memory->m_FirstEval = false;
        r.output->m_MotionOutput->m_LeftFootLinearSpeed = clipSpeed;
        r.Goal(0).m_X.t = float4(1.0f, 0, 0, 0);
        SetIKOnFeet(true, r.constant, r.input, r.memory, r.workspace, r.output);
        const float allowed = clipSpeed > 1.0f ? 2.0f * clipSpeed : clipSpeed;
        ExpectNear4(r.Goal(0).m_X.t, allowed * 0.1f, 0, 0);
        ExpectNear4(r.memory->m_LeftFootX.t, allowed * 0.1f, 0, 0);
    }

    // Stabilisation off: the memory is untouched, and spacing on a tilted foot stays horizontal.
    AvatarRecords r(true);
    r.constant->m_Human->m_FeetSpacing = 0.1f;
    r.input->m_DeltaTime = 0.1f;
    r.memory->m_FirstEval = false;
    r.memory->m_AvatarX.s = float4(3.0f);
    r.Goal(1).m_X.q = QuatAboutX(0.7f);
    const AvatarMemory before = *r.memory;
    SetIKOnFeet(false, r.constant, r.input, r.memory, r.workspace, r.output);
    EXPECT_EQ(0, std::memcmp(&before, r.memory, offsetof(AvatarMemory, m_FirstEval)));
    ExpectNear4(r.Goal(1).m_X.t, 0, 0, 3.0f * 0.1f * std::cos(0.7f));
}

// [SECTION] Relocation

namespace
{
struct RelocHolder
{
    AvatarConstant* constant = nullptr;
    memory::Allocator* allocator = nullptr;
    static const char* GetTypeString() { return "RelocHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        memory::SetTransferAllocator(transfer, allocator);
        if (constant == nullptr)
            constant = allocator->Construct<AvatarConstant>(16);
        transfer.Transfer(*constant, "m_Avatar");
        memory::SetTransferAllocator(transfer, nullptr);
    }
};

// Every step on one constant and memory, with fresh records around them.
std::vector<uint8_t> EvaluateOnce(const AvatarConstant* c, AvatarMemory* memory)
{
    memory::ChainedAllocator alloc;
    AvatarInput* input = CreateAvatarInput(c, alloc);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(c, alloc);
    AvatarOutput* output = CreateAvatarOutput(c, true, true, alloc);
    input->m_DeltaTime = 0.1f;
    input->m_IKOnFeet = true;
    input->m_StabilizeFeet = true;
    output->m_MotionOutput->m_DeltaTime = 0.1f;
    MotionOutputSetDeltaTransform(output->m_MotionOutput, trsX(float4(0, 0, 0.1f, 0), QuatAboutY(0.1f), float4(1.0f)));
    output->m_MotionOutput->m_MotionXZWeight = 1.0f;
    output->m_HumanPose->m_DoFArray[10] = 0.3f;
    EvaluateAvatarDX(c, input, memory, workspace, output);
    EvaluateAvatarX(c, input, output, memory, workspace);
    EvaluateAvatarRetarget(c, input, output, memory, workspace, true);
    EvaluateAvatarIK(c, input, output, memory, workspace, true);
    EvaluateAvatarEnd(c, input, output, memory, workspace);
    std::vector<uint8_t> result(reinterpret_cast<const uint8_t*>(output->m_LocalPose->m_X.Get()),
                                reinterpret_cast<const uint8_t*>(output->m_LocalPose->m_X.Get() +
                                                                 output->m_LocalPose->m_Count));
    result.insert(result.end(), reinterpret_cast<const uint8_t*>(memory),
                  reinterpret_cast<const uint8_t*>(memory) + offsetof(AvatarMemory, m_FirstEval));
    return result;
}
}

TEST(AvatarRelocation, CopiedConstantsAndMemoryBlobsEvaluateIdentically)
{
    memory::ChainedAllocator source;
    RelocHolder written{korvotest::BuildAvatar(source, true), &source};
    written.constant->m_Human->m_FeetSpacing = 0.1f;
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(written);

    // The constant read into one buffer, then moved by memcpy.
    const size_t kBytes = 256 * 1024;
    std::unique_ptr<float4[]> first(new float4[kBytes / sizeof(float4)]);
    std::unique_ptr<float4[]> second(new float4[kBytes / sizeof(float4)]);
    memory::InPlaceAllocator inPlace(first.get(), kBytes);
    RelocHolder read{nullptr, &inPlace};
    ASSERT_TRUE(serializetest::ReadFromBytes(read, bytes));
    ASSERT_EQ(reinterpret_cast<uint8_t*>(read.constant), reinterpret_cast<uint8_t*>(first.get()));
    std::memcpy(second.get(), first.get(), kBytes);
    const AvatarConstant* moved = reinterpret_cast<const AvatarConstant*>(second.get());
    ASSERT_TRUE(CheckConsistency(*moved, memory::BlobExtent(second.get(), kBytes)));

    AvatarMemory seed;
    seed.m_FirstEval = false;
    seed.m_LeftFootX.t = float4(-0.1f, 0, 0, 0);
    BlobWrite::container blob;
    BlobWrite write(blob, 0, kBuildNoTargetPlatform);
    write.Transfer(seed, "Base");
    BlobWrite::container blobCopy(blob);

    const std::vector<uint8_t> a = EvaluateOnce(read.constant, reinterpret_cast<AvatarMemory*>(blob.data()));
    const std::vector<uint8_t> b = EvaluateOnce(moved, reinterpret_cast<AvatarMemory*>(blobCopy.data()));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}
