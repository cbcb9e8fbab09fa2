#include "Runtime/arkimo/human/Retarget.h"

namespace arkimo
{
namespace human
{
using math::float4;
using math::trsX;

namespace
{
const math::Axes* AxesOf(const skeleton::Skeleton* s, int32_t node)
{
    const int32_t id = s->m_Node[node].m_AxesId;
    return id >= 0 ? &s->m_AxesArray[id] : nullptr;
}

// The node on the path from node up to ancestor whose parent is ancestor; −1 when ancestor is not
// above node.
int32_t ChildOnPath(const skeleton::Skeleton* s, int32_t node, int32_t ancestor)
{
    while (node != -1)
    {
        const int32_t parent = s->m_Node[node].m_ParentId;
        if (parent == ancestor)
            return node;
        node = parent;
    }
    return -1;
}
}

void RetargetTo(const Human* human, const HumanPose* bodyPose, const HumanPose* musclePose, const trsX& x,
                HumanPose* out, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose)
{
    const skeleton::Skeleton* s = human->m_Skeleton.Get();
    const float scale = human->m_Scale;

    HumanPoseCopy(*out, *bodyPose, false);
    out->m_RootX.t = out->m_RootX.t * scale;
    out->m_RootX = math::mul(x, out->m_RootX);

    const HumanPose& goals = musclePose != nullptr ? *musclePose : *bodyPose;
    for (int g = 0; g < kLastGoal; g++)
    {
        trsX goal = goals.m_GoalArray[g].m_X;
        goal.t = goal.t * scale;
        goal = math::mul(x, goal);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            const float h = HumanGetFootHeight(human, g == kLeftFootGoal);
            goal.t += math::quatMulVec(goal.q, float4(-h, 0.0f, 0.0f, 0.0f));
        }
        out->m_GoalArray[g].m_X = goal;
    }

    skeleton::SkeletonPoseCopy(human->m_SkeletonPose.Get(), localPose);
    HumanPoseAdjustForMissingBones(human, *out);
    Human2SkeletonPose(human, *out, localPose);

    skeleton::SkeletonPoseComputeGlobal(s, localPose, globalPose);
    const trsX r = HumanComputeRootXform(human, globalPose);
    const int32_t hips = human->m_HumanBoneIndex[kHips];
    const trsX& h = globalPose->m_X[hips];
    const float4 rc = math::quatConj(r.q);
    localPose->m_X[hips] = trsX(math::quatMulVec(rc, h.t - r.t), math::quatNormalize(math::quatMul(rc, h.q)), float4(1.0f));

    if (musclePose != nullptr)
    {
        HumanPoseCopy(*out, *musclePose, true);
        HumanPoseAdjustForMissingBones(human, *out);
        Human2SkeletonPose(human, *out, localPose);
    }
    if (human->m_HasTDoF)
        RetargetToTDoF(human, out, localPose, globalPose);
    localPose->m_X[0] = out->m_RootX;
}

void RetargetToTDoF(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose,
                    skeleton::SkeletonPose* globalPose)
{
    const skeleton::Skeleton* s = human->m_Skeleton.Get();
    trsX* g = globalPose->m_X.Get();
    for (int i = 0; i < kLastTDoF; i++)
    {
        const int32_t bone = BoneFromTDoF(i), parentBone = BoneParentFromTDoF(i);
        const int32_t b = human->m_HumanBoneIndex[bone], p = human->m_HumanBoneIndex[parentBone];
        if (b < 0 || p < 0)
            continue;
        // B relative to P's parent.
        const int32_t above = s->m_Node[p].m_ParentId;
        if (above >= 0)
            g[above] = trsX::identity();
        g[p] = localPose->m_X[p];
        skeleton::SkeletonPoseComputeGlobal(s, localPose, globalPose, b, p);
        const math::Axes* axes = AxesOf(s, p);
        const float4 post = axes != nullptr ? axes->m_PostQ : math::quatIdentity();
        const float4 q = math::quatNormalize(math::quatMul(g[p].q, post));
        g[b].t += math::quatMulVec(q, pose->m_TDoFArray[i] * human->m_Scale);
        skeleton::SkeletonPoseComputeLocal(s, globalPose, localPose, b, b);
    }
}

void HumanFixTwist(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose,
                   int32_t bone, int32_t childBone, float share)
{
    const skeleton::Skeleton* s = human->m_Skeleton.Get();
    const int32_t n = human->m_HumanBoneIndex[bone], c = human->m_HumanBoneIndex[childBone];
    const math::Axes* axes = AxesOf(s, n);
    const int32_t below = ChildOnPath(s, c, n);
    if (axes == nullptr || below < 0)
        return;
    trsX* l = localPose->m_X.Get();
    trsX* w = workPose->m_X.Get();

    // C relative to N's parent, before the change.
    const float4 previous = l[n].q;
    w[n].q = math::quatIdentity();
    skeleton::SkeletonPoseComputeGlobalQ(s, localPose, workPose, c, below);
    const float4 childTarget = math::quatNormalize(math::quatMul(previous, w[c].q));

    float4 angles = math::ToAxes(*axes, previous);
    angles.x *= share;
    float4 q = math::FromAxes(*axes, angles);
    skeleton::SkeletonAlign(s, previous, q, n);
    l[n].q = q;

    w[n].q = q;
    skeleton::SkeletonPoseComputeGlobalQ(s, localPose, workPose, c, below);
    w[c].q = childTarget;
    skeleton::SkeletonPoseComputeLocalQ(s, workPose, localPose, c, c);
}

void TwistSolve(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose)
{
    const struct
    {
        int32_t bone, child;
        float share;
    } steps[8] = {
        {kLeftLowerArm, kLeftHand, human->m_ForeArmTwist},     {kLeftUpperArm, kLeftLowerArm, human->m_ArmTwist},
        {kRightLowerArm, kRightHand, human->m_ForeArmTwist},   {kRightUpperArm, kRightLowerArm, human->m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human->m_LegTwist},         {kLeftUpperLeg, kLeftLowerLeg, human->m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human->m_LegTwist},       {kRightUpperLeg, kRightLowerLeg, human->m_UpperLegTwist},
    };
    for (const auto& step : steps)
        HumanFixTwist(human, localPose, workPose, step.bone, step.child, step.share);
}
}
}
