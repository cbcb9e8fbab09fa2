#include "Runtime/arkimo/human/Retarget.h"

#include <algorithm>
#include <cmath>

namespace arkimo
{
namespace human
{
using math::float4;
using math::trsX;

namespace
{
const float4 kLookAxis(0.0f, 1.0f, 0.0f, 0.0f);
const float4 kEyeAxis(-1.0f, 0.0f, 0.0f, 0.0f);

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float4 PostQ(const skeleton::Skeleton* s, int32_t node)
{
    const int32_t id = s->m_Node[node].m_AxesId;
    return id >= 0 ? s->m_AxesArray[id].m_PostQ : math::quatIdentity();
}

// v rotated by q that need not be unit: v + 2w (q × v) + 2 q × (q × v).
float4 RotateRaw(const float4& q, const float4& v)
{
    return math::quatMulVec(q, v);
}

// Normalised linear blend from a towards b, b taken on a's side.
float4 Nlerp(const float4& a, const float4& b, float t)
{
    return math::quatNormalize(a + (math::quatAlign(a, b) - a) * t);
}

struct Solver
{
    const Human* human;
    const skeleton::Skeleton* s;
    skeleton::SkeletonPose* local;
    skeleton::SkeletonPose* global;

    int32_t Node(int32_t bone) const { return human->m_HumanBoneIndex[bone]; }
    float4 P(int32_t node) const { return global->m_X[node].t; }
    float4 R(int32_t node) const { return global->m_X[node].q; }
    float4 Frame(int32_t node) const { return math::quatNormalize(math::quatMul(R(node), PostQ(s, node))); }
    void Refresh(int32_t node, int32_t upTo) { skeleton::SkeletonPoseComputeGlobal(s, local, global, node, upTo); }
    void Turn(int32_t node, const float4& delta)
    {
        global->m_X[node].q = math::quatNormalize(math::quatMul(delta, R(node)));
        skeleton::SkeletonPoseComputeLocalQ(s, global, local, node, node);
    }

    float4 EyePoint() const
    {
        const int32_t head = Node(kHead), left = Node(kLeftEye), right = Node(kRightEye);
        if (left < 0 || right < 0)
            return P(head);
        const trsX* rest = human->m_SkeletonPose->m_X.Get();
        return P(head) + math::quatMulVec(R(head), (rest[left].t + rest[right].t) * 0.5f);
    }
};

// cos((1 − clamp) × π/2) by the fixed polynomial of the look-at clamp.
float CosLimit(float clamp)
{
    const float x = ((1.0f - clamp) * 180.0f * 0.0174533f * 0.5f) * 0.1591549f;
    const float y = 0.25f - std::fabs(x - std::nearbyint(x));
    const float y2 = y * y;
    return y * (6.2831855f - 41.2831841f * y2 + 76.0354614f * y2 * y2);
}
}

float4 GetLookAtDeltaQ(const float4& pivot, const float4& eye, const float4& frame, const float4& axis,
                       const float4& target, float weight)
{
    const float d = math::length3(target - eye);
    const float4 look = eye - math::quatMulVec(frame, axis * d);
    const float4 u = look - pivot, v = target - pivot;
    const float4 c = math::cross(u, v);
    const float lengths = math::length3(u) * math::length3(v);
    const float4 arc(c.x, c.y, c.z, math::dot3(u, v) + lengths);
    // A target opposite the look direction, or on the pivot, has no shortest arc: no turn.
    if (!(lengths > 0.0f) || !(math::dot(arc, arc) > 1e-12f * lengths * lengths))
        return math::quatIdentity();
    return math::quatWeight(math::quatNormalize(arc), weight);
}

void HumanFixEndDoF(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose,
                    int32_t middleBone, int32_t endBone, float tolerance, int32_t passes)
{
    const skeleton::Skeleton* s = human->m_Skeleton.Get();
    const int32_t m = human->m_HumanBoneIndex[middleBone], e = human->m_HumanBoneIndex[endBone];
    const int32_t mAxes = s->m_Node[m].m_AxesId, eAxes = s->m_Node[e].m_AxesId;
    if (mAxes < 0 || eAxes < 0)
        return;
    int32_t below = e;
    while (below != -1 && s->m_Node[below].m_ParentId != m)
        below = s->m_Node[below].m_ParentId;
    if (below < 0)
        return;
    trsX* l = localPose->m_X.Get();
    trsX* w = workPose->m_X.Get();
    float previousMagnitude = 360.0f;
    for (int32_t pass = 0; pass < passes; pass++)
    {
        const float4 previousM = l[m].q;
        w[m].q = math::quatIdentity();
        skeleton::SkeletonPoseComputeGlobalQ(s, localPose, workPose, e, below);
        const float4 relative = w[e].q;
        float4 mAngles = math::ToAxes(s->m_AxesArray[mAxes], previousM);
        const float4 eAngles = math::ToAxes(s->m_AxesArray[eAxes], relative);
        const float twist = std::fabs(eAngles.x * (180.0f / 3.14159265f));
        if (twist < tolerance || (pass >= 2 && twist > previousMagnitude))
            break;
        previousMagnitude = twist;

        // M takes E's twist; E keeps its global rotation.
        mAngles.x += eAngles.x;
        float4 q = math::FromAxes(s->m_AxesArray[mAxes], mAngles);
        skeleton::SkeletonAlign(s, previousM, q, m);
        const float4 endTarget = math::quatNormalize(math::quatMul(previousM, relative));
        l[m].q = q;
        w[m].q = q;
        skeleton::SkeletonPoseComputeGlobalQ(s, localPose, workPose, e, below);
        w[e].q = endTarget;
        skeleton::SkeletonPoseComputeLocalQ(s, workPose, localPose, e, e);
    }
}

void ReachGoalRotation(const Human* human, const float4& rotation, Goal goal, skeleton::SkeletonPose* localPose,
                       skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* workPose)
{
    const skeleton::Skeleton* s = human->m_Skeleton.Get();
    const HumanGoalInfo& info = s_HumanGoalInfo[goal];
    const int32_t e = human->m_HumanBoneIndex[info.m_EndIndex];
    const int32_t p = s->m_Node[e].m_ParentId;
    const float4 parent = p >= 0 ? globalPose->m_X[p].q : math::quatIdentity();
    localPose->m_X[e].q = math::quatNormalize(math::quatMul(math::quatConj(parent), rotation));
    HumanFixEndDoF(human, localPose, workPose, info.m_MidIndex, info.m_EndIndex, 0.05f, 1);
}

void FullBodySolve(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose,
                   skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* workPose)
{
    Solver k{human, human->m_Skeleton.Get(), localPose, globalPose};
    const float4 w(Clamp01(pose->m_LookAtWeight.x), Clamp01(pose->m_LookAtWeight.y), Clamp01(pose->m_LookAtWeight.z),
                   Clamp01(pose->m_LookAtWeight.w));
    float4 target = pose->m_LookAtPosition;
    const int32_t hips = k.Node(kHips), spine = k.Node(kSpine), chest = k.Node(kChest), neck = k.Node(kNeck),
                  head = k.Node(kHead);
    // The highest node turned so far: reads below it refresh up to it.
    int32_t turned = -1;

    if (w.x > 0.0f)
    {
        const float4 e = k.EyePoint();
        const float dist = math::length3(target - e);
        const float4 look = math::quatMulVec(k.Frame(head), float4(0.0f, -dist, 0.0f, 0.0f));
        float4 a = math::quatArcRotate(look, target - e);
        if (a.w < 0.0f)
            a = -a;
        const float cosLimit = CosLimit(w.x);
        if (cosLimit > a.w)
        {
            const float f = 1.0f - (cosLimit - a.w) / cosLimit;
            const float4 q(a.x * f, a.y * f, a.z * f, cosLimit + (1.0f - cosLimit) * (1.0f - f));
            const float4 moved = e + RotateRaw(q, look);
            // An arc of no direction (target on the eye point or straight behind) keeps the target.
            if (std::isfinite(moved.x) && std::isfinite(moved.y) && std::isfinite(moved.z))
                target = float4(moved.x, moved.y, moved.z, target.w);
        }
    }

    if (w.y > 0.0f)
    {
        const float4 delta = GetLookAtDeltaQ(k.P(spine), k.P(head), k.Frame(head), kLookAxis, target,
                                             chest >= 0 ? 0.5f * w.y : w.y);
        k.Turn(spine, delta);
        turned = spine;
        if (chest >= 0)
        {
            k.Refresh(head, spine);
            const float4 chestDelta = GetLookAtDeltaQ(k.P(chest), k.P(head), k.Frame(head), kLookAxis, target, w.y);
            k.Turn(chest, chestDelta);
            turned = chest;
        }
    }

    if (w.z > 0.0f)
    {
        if (turned >= 0)
            k.Refresh(head, turned);
        if (neck >= 0)
        {
            const float4 delta = GetLookAtDeltaQ(k.P(neck), k.EyePoint(), k.Frame(head), kLookAxis, target, 0.5f * w.z);
            k.Turn(neck, delta);
            k.Refresh(head, neck);
        }
        for (int pass = 0; pass < 3; pass++)
        {
            const float4 delta = GetLookAtDeltaQ(k.P(head), k.EyePoint(), k.Frame(head), kLookAxis, target, w.z * w.z);
            k.Turn(head, delta);
        }
        turned = head;
    }
    else if (turned >= 0)
        k.Refresh(head, turned);

    if (w.w > 0.0f)
        for (int32_t bone : {kLeftEye, kRightEye})
        {
            const int32_t eye = k.Node(bone);
            if (eye < 0)
                continue;
            k.Refresh(eye, head);
            const float4 delta = GetLookAtDeltaQ(k.P(eye), k.P(eye), k.Frame(eye), kEyeAxis, target, w.w);
            k.Turn(eye, delta);
        }

    for (int g = 0; g < kLastGoal; g++)
    {
        const HumanGoal& goal = pose->m_GoalArray[g];
        const HumanGoalInfo& info = s_HumanGoalInfo[g];
        const int32_t top = k.Node(info.m_TopIndex), mid = k.Node(info.m_MidIndex), end = k.Node(info.m_EndIndex);
        const bool foot = g == kLeftFootGoal || g == kRightFootGoal;
        bool fresh = false;
        if (goal.m_WeightT > 0.0f)
        {
            k.Refresh(end, hips);
            const float wt = Clamp01(goal.m_WeightT);
            const float4 reach = k.P(end) + (goal.m_X.t - k.P(end)) * wt;
            const float stretch = wt * (foot ? human->m_LegStretch : human->m_ArmStretch);
            skeleton::Skeleton2BoneAdjustLength(k.s, top, mid, end, reach, stretch, localPose, globalPose);
            k.Refresh(end, top);
            skeleton::Skeleton2BoneIK(k.s, top, mid, end, goal.m_X.t, wt, localPose, globalPose);
            fresh = true;
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            // Without a position pass the limb's parents may be stale from the look-at turns.
            k.Refresh(end, fresh ? top : hips);
            skeleton::Skeleton2BoneAdjustHint(k.s, top, mid, end, goal.m_HintT, Clamp01(goal.m_HintWeightT), localPose,
                                              globalPose, 0.05f);
        }
    }

    for (int g = 0; g < kLastGoal; g++)
    {
        const HumanGoal& goal = pose->m_GoalArray[g];
        if (!(goal.m_WeightR > 0.0f))
            continue;
        const int32_t end = k.Node(s_HumanGoalInfo[g].m_EndIndex);
        k.Refresh(end, hips);
        const float4 blended = Nlerp(k.Frame(end), goal.m_X.q, Clamp01(goal.m_WeightR));
        const float4 q = math::quatNormalize(math::quatMul(blended, math::quatConj(PostQ(k.s, end))));
        ReachGoalRotation(human, q, Goal(g), localPose, globalPose, workPose);
    }
}
}
}
