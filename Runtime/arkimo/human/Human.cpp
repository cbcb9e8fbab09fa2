#include "Runtime/arkimo/human/Human.h"

#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace arkimo
{
using math::float4;
using math::trsX;

// [SECTION] Hands
namespace hand
{
namespace
{
const char* const kFingerNames[kLastFinger] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kLastPhalange] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[kLastFingerDoF] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
// Per phalange, the finger muscle on z, y, x.
const int32_t kPhalange2DoF[kLastPhalange][3] = {{0, 1, -1}, {2, -1, -1}, {3, -1, -1}};
const int32_t kDoF2Bone[s_DoFCount] = {0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14};
}

const char* FingerName(int32_t finger) { return kFingerNames[finger]; }
const char* PhalangeName(int32_t phalange) { return kPhalangeNames[phalange]; }
const char* FingerDoFName(int32_t fingerDoF) { return kFingerDoFNames[fingerDoF]; }

int32_t MuscleFromBone(int32_t bone, int32_t axis)
{
    if (bone < 0 || bone >= s_BoneCount || axis < 0 || axis > 2)
        return -1;
    const int32_t muscle = kPhalange2DoF[bone % kLastPhalange][2 - axis];
    return muscle == -1 ? -1 : muscle + kLastFingerDoF * (bone / kLastPhalange);
}

int32_t BoneFromMuscle(int32_t muscle)
{
    return muscle >= 0 && muscle < s_DoFCount ? kDoF2Bone[muscle] : -1;
}

void HandPoseCopy(const HandPose& source, HandPose& destination)
{
    for (int i = 0; i < s_DoFCount; i++)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}

void Hand2SkeletonPose(const Hand& hand, const skeleton::Skeleton* skeleton, const HandPose& pose,
                       skeleton::SkeletonPose* local)
{
    for (int finger = 0; finger < kLastFinger; finger++)
        for (int phalange = 0; phalange < kLastPhalange; phalange++)
        {
            const int32_t node = hand.m_HandBoneIndex[finger * kLastPhalange + phalange];
            if (node == -1)
                continue;
            const float* dof = pose.m_DoFArray + finger * kLastFingerDoF;
            const float spread = phalange == 0 ? dof[1] : 0.0f;
            const float stretch = phalange == 0 ? dof[0] : dof[1 + phalange];
            skeleton::SkeletonSetDoF(skeleton, local, float4(0.0f, spread, stretch, 0.0f), node);
        }
}
}

namespace human
{
namespace
{
const char* const kBoneNames[kLastBone] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

const char* const kMuscleNames[kLastDoF] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up",
    "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up",
    "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
    "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

// Per bone, its muscles on z, y, x (-1 for none).
const int32_t kBone2DoF[kLastBone][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1}, {31, 32, -1}, {0, 1, 2},
    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1}, {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40},
    {48, -1, 49}, {41, 42, -1}, {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1}};

const int32_t kDoF2Bone[kLastDoF] = {
    kSpine,         kSpine,         kSpine,         kChest,         kChest,         kChest,         kNeck,
    kNeck,          kNeck,          kHead,          kHead,          kHead,          kLeftEye,       kLeftEye,
    kRightEye,      kRightEye,      kJaw,           kJaw,           kLeftUpperLeg,  kLeftUpperLeg,  kLeftUpperLeg,
    kLeftLowerLeg,  kLeftLowerLeg,  kLeftFoot,      kLeftFoot,      kLeftToes,      kRightUpperLeg, kRightUpperLeg,
    kRightUpperLeg, kRightLowerLeg, kRightLowerLeg, kRightFoot,     kRightFoot,     kRightToes,     kLeftShoulder,
    kLeftShoulder,  kLeftUpperArm,  kLeftUpperArm,  kLeftUpperArm,  kLeftLowerArm,  kLeftLowerArm,  kLeftHand,
    kLeftHand,      kRightShoulder, kRightShoulder, kRightUpperArm, kRightUpperArm, kRightUpperArm, kRightLowerArm,
    kRightLowerArm, kRightHand,     kRightHand};

const float kBoneMass[kLastBone] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
                                    0.5f,  2.0f,  2.0f,  1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f,  0.0f, 0.0f, 0.0f};

const int32_t kTDoF2Bone[kLastTDoF] = {kSpine, kChest, kNeck, kLeftUpperLeg, kRightUpperLeg, kLeftShoulder,
                                       kRightShoulder};
const int32_t kTDoF2BoneParent[kLastTDoF] = {kHips, kSpine, kChest, kHips, kHips, kChest, kChest};

const int32_t kRequiredBones[] = {kHips,         kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg,  kRightLowerLeg,
                                  kLeftFoot,     kRightFoot,    kSpine,         kHead,          kLeftUpperArm,
                                  kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand,      kRightHand};

float FloatFromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// 0x3F3504F7: four units in the last place above the float nearest √½, used as stored.
const float kHalfSqrt2 = FloatFromBits(0x3F3504F7u);

inline float4 Mirror(const float4& q) { return float4(q.x, -q.y, -q.z, q.w); }

inline bool MaskBit(const HumanPoseMask& mask, int bit) { return mask.test(bit); }

const float4& P(const Human* human, const skeleton::SkeletonPose* global, int32_t bone)
{
    return global->m_X[human->m_HumanBoneIndex[bone]].t;
}

bool Mapped(const Human* human, int32_t bone) { return human->m_HumanBoneIndex[bone] != -1; }

// What the per-part operations below share: every float of the pose's muscles, fingers and
// translation offsets, by mask bit.
template <class F>
void ForEachFloatPart(HumanPose& pose, const HumanPose& other, F f)
{
    for (int i = 0; i < kLastDoF; i++)
        f(kMaskDoFStartIndex + i, pose.m_DoFArray[i], other.m_DoFArray[i]);
    for (int i = 0; i < hand::s_DoFCount; i++)
        f(kMaskLeftHand, pose.m_LeftHandPose.m_DoFArray[i], other.m_LeftHandPose.m_DoFArray[i]);
    for (int i = 0; i < hand::s_DoFCount; i++)
        f(kMaskRightHand, pose.m_RightHandPose.m_DoFArray[i], other.m_RightHandPose.m_DoFArray[i]);
    for (int i = 0; i < kLastTDoF; i++)
        for (int k = 0; k < 4; k++)
            f(kMaskTDoFStartIndex + i, pose.m_TDoFArray[i][k], other.m_TDoFArray[i][k]);
}

// The root and each goal transform, by mask bit.
template <class F>
void ForEachTransform(HumanPose& pose, const HumanPose& other, F f)
{
    f(kMaskRootIndex, pose.m_RootX, other.m_RootX);
    for (int g = 0; g < kLastGoal; g++)
        f(kMaskGoalStartIndex + g, pose.m_GoalArray[g].m_X, other.m_GoalArray[g].m_X);
}
}

const HumanGoalInfo s_HumanGoalInfo[kLastGoal] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                                  {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                                  {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                                  {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand}};
const float BodyDoFMirror[6] = {1, -1, -1, 1, -1, -1};
const float HeadDoFMirror[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};

Human::Human()
{
    for (int i = 0; i < kLastBone; i++)
    {
        m_HumanBoneIndex[i] = -1;
        m_HumanBoneMass[i] = kBoneMass[i] / 82.5f;
        m_ColliderIndex[i] = -1;
    }
}

const char* BoneName(int32_t bone) { return kBoneNames[bone]; }
const char* MuscleName(int32_t muscle) { return kMuscleNames[muscle]; }
float HumanBoneDefaultMass(int32_t bone) { return kBoneMass[bone]; }

int32_t MuscleFromBone(int32_t bone, int32_t axis)
{
    if (bone < 0 || bone >= kLastBone || axis < 0 || axis > 2)
        return -1;
    return kBone2DoF[bone][2 - axis];
}

int32_t BoneFromMuscle(int32_t muscle) { return muscle >= 0 && muscle < kLastDoF ? kDoF2Bone[muscle] : -1; }
int32_t BoneFromTDoF(int32_t tdof) { return tdof >= 0 && tdof < kLastTDoF ? kTDoF2Bone[tdof] : -1; }
int32_t BoneParentFromTDoF(int32_t tdof) { return tdof >= 0 && tdof < kLastTDoF ? kTDoF2BoneParent[tdof] : -1; }

HumanPoseMask FullBodyMask()
{
    HumanPoseMask mask;
    mask.set_all();
    return mask;
}

bool MaskHasLeftFootGoal(const HumanPoseMask& mask) { return mask.test(int(kMaskGoalStartIndex) + int(kLeftFootGoal)); }
bool MaskHasRightFootGoal(const HumanPoseMask& mask) { return mask.test(int(kMaskGoalStartIndex) + int(kRightFootGoal)); }

float4 HumanGetGoalOrientationOffset(Goal goal)
{
    switch (goal)
    {
        case kLeftHandGoal: return float4(kHalfSqrt2, 0.0f, kHalfSqrt2, 0.0f);
        case kRightHandGoal: return float4(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2);
        default: return float4(0.5f, -0.5f, 0.5f, 0.5f);
    }
}

bool ValidateHuman(const Human& human, const memory::BlobExtent& extent)
{
    if (!extent.Holds(&human, 1, sizeof(Human), 16))
    {
        ErrorString("Human: it lies outside its data");
        return false;
    }
    const skeleton::Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || !extent.Holds(skeleton, 1, sizeof(skeleton::Skeleton), 4))
    {
        ErrorString("Human: it has no skeleton inside its data");
        return false;
    }
    if (!skeleton::ValidateSkeleton(*skeleton, extent))
        return false;
    if (const skeleton::SkeletonPose* pose = human.m_SkeletonPose.Get())
        if (!extent.Holds(pose, 1, sizeof(skeleton::SkeletonPose), 4) ||
            !skeleton::ValidateSkeletonPose(*pose, *skeleton, extent))
            return false;
    const int32_t nodes = int32_t(skeleton->m_Count);
    for (int b = 0; b < kLastBone; b++)
    {
        const int32_t node = human.m_HumanBoneIndex[b];
        if (node < -1 || node >= nodes)
        {
            ErrorString("Human: a bone index names no node of its skeleton");
            return false;
        }
        if (node != -1 && skeleton->m_Node[node].m_AxesId == -1)
        {
            ErrorString("Human: a mapped bone's node has no joint axes");
            return false;
        }
    }
    for (int32_t bone : kRequiredBones)
        if (human.m_HumanBoneIndex[bone] == -1)
        {
            ErrorString("Human: a required bone is not mapped");
            return false;
        }
    for (int b = 0; b < kLastBone; b++)
        if (human.m_ColliderIndex[b] < -1 || human.m_ColliderIndex[b] >= int32_t(human.m_ColliderCount))
        {
            ErrorString("Human: a collider index is out of range");
            return false;
        }
    if (!extent.HoldsArray(human.m_Handles.Get(), human.m_HandlesCount, 16) ||
        !extent.HoldsArray(human.m_ColliderArray.Get(), human.m_ColliderCount, 16))
    {
        ErrorString("Human: its handles or colliders lie outside its data");
        return false;
    }
    // Flags are single bytes in the stored data: anything but 0 or 1 is not a flag.
    const bool* flags[3] = {&human.m_HasLeftHand, &human.m_HasRightHand, &human.m_HasTDoF};
    for (const bool* flag : flags)
    {
        uint8_t byte;
        std::memcpy(&byte, flag, 1);
        if (byte > 1)
        {
            ErrorString("Human: a flag holds neither 0 nor 1");
            return false;
        }
    }
    const hand::Hand* hands[2] = {human.m_HasLeftHand ? human.m_LeftHand.Get() : nullptr,
                                  human.m_HasRightHand ? human.m_RightHand.Get() : nullptr};
    const bool flagged[2] = {human.m_HasLeftHand, human.m_HasRightHand};
    for (int h = 0; h < 2; h++)
    {
        if (!flagged[h])
            continue;
        if (hands[h] == nullptr || !extent.Holds(hands[h], 1, sizeof(hand::Hand), 4))
        {
            ErrorString("Human: a hand it uses lies outside its data");
            return false;
        }
        for (int32_t node : hands[h]->m_HandBoneIndex)
            if (node < -1 || node >= nodes)
            {
                ErrorString("Human: a finger bone index names no node of its skeleton");
                return false;
            }
    }
    return true;
}

void HumanPoseClear(HumanPose& pose)
{
    pose.m_RootX = trsX();
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = trsX();
    ForEachFloatPart(pose, pose, [](int, float& value, const float&) { value = 0.0f; });
}

void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachTransform(pose, pose, [&](int bit, trsX& x, const trsX&) {
        if (!MaskBit(mask, bit))
            x = trsX();
    });
    ForEachFloatPart(pose, pose, [&](int bit, float& value, const float&) {
        if (!MaskBit(mask, bit))
            value = 0.0f;
    });
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    if (!musclesOnly)
        ForEachTransform(destination, source, [](int, trsX& d, const trsX& s) { d = s; });
    ForEachFloatPart(destination, source, [](int, float& d, const float& s) { d = s; });
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask == FullBodyMask())
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    // Parts whose bit is off are reset, not left alone.
    ForEachTransform(destination, source,
                     [&](int bit, trsX& d, const trsX& s) { d = MaskBit(mask, bit) ? s : trsX(); });
    ForEachFloatPart(destination, source,
                     [&](int bit, float& d, const float& s) { d = MaskBit(mask, bit) ? s : 0.0f; });
}

void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    out.m_RootX = math::mul(a.m_RootX, b.m_RootX);
    for (int g = 0; g < kLastGoal; g++)
        out.m_GoalArray[g].m_X = math::mul(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    HumanPose sum = a;
    ForEachFloatPart(sum, b, [](int, float& s, const float& v) { s += v; });
    ForEachFloatPart(out, sum, [](int, float& o, const float& s) { o = s; });
}

void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    auto sub = [](const trsX& x, const trsX& y) {
        const float4 c = math::quatConj(y.q);
        return trsX(math::quatMulVec(c, x.t - y.t), math::quatNormalize(math::quatMul(c, x.q)), float4(1.0f));
    };
    out.m_RootX = sub(a.m_RootX, b.m_RootX);
    for (int g = 0; g < kLastGoal; g++)
        out.m_GoalArray[g].m_X = sub(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    HumanPose difference = a;
    ForEachFloatPart(difference, b, [](int, float& d, const float& v) { d -= v; });
    ForEachFloatPart(out, difference, [](int, float& o, const float& d) { o = d; });
}

void HumanPoseWeight(HumanPose& out, const HumanPose& source, float w)
{
    ForEachTransform(out, source, [&](int, trsX& o, const trsX& s) {
        o = trsX(w * s.t, math::quatWeight(s.q, w), float4(1.0f));
    });
    ForEachFloatPart(out, source, [&](int, float& o, const float& s) { o = w * s; });
}

void HumanPoseMirror(HumanPose& pose, const HumanPose&)
{
    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q = Mirror(pose.m_RootX.q);

    for (int i = 0; i < 6; i++)
        pose.m_DoFArray[i] *= BodyDoFMirror[i];
    for (int i = 0; i < 12; i++)
        pose.m_DoFArray[6 + i] *= HeadDoFMirror[i];
    for (int i = 0; i < 8; i++)
        std::swap(pose.m_DoFArray[18 + i], pose.m_DoFArray[26 + i]);
    for (int i = 0; i < 9; i++)
        std::swap(pose.m_DoFArray[34 + i], pose.m_DoFArray[43 + i]);
    for (int i = 0; i < hand::s_DoFCount; i++)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);

    std::swap(pose.m_TDoFArray[3], pose.m_TDoFArray[4]);
    std::swap(pose.m_TDoFArray[5], pose.m_TDoFArray[6]);
    for (float4& t : pose.m_TDoFArray)
        t.x = -t.x;

    // The goals change sides; each carries its end bone's frame across through the offsets.
    trsX source[kLastGoal];
    for (int g = 0; g < kLastGoal; g++)
        source[g] = pose.m_GoalArray[g].m_X;
    const int from[kLastGoal] = {kRightFootGoal, kLeftFootGoal, kRightHandGoal, kLeftHandGoal};
    for (int d = 0; d < kLastGoal; d++)
    {
        const int s = from[d];
        const trsX& x = source[s];
        trsX& out = pose.m_GoalArray[d].m_X;
        out.t = float4(-x.t.x, x.t.y, x.t.z, x.t.w);
        out.q = math::quatMul(Mirror(math::quatMul(x.q, HumanGetGoalOrientationOffset(Goal(s)))),
                              math::quatConj(HumanGetGoalOrientationOffset(Goal(d))));
        out.s = x.s;
    }
}

void HumanPoseBlendBegin(HumanPose& accumulator)
{
    ForEachTransform(accumulator, accumulator, [](int, trsX& x, const trsX&) {
        x = trsX(float4(0.0f), float4(0.0f), float4(1.0f));
    });
    ForEachFloatPart(accumulator, accumulator, [](int, float& v, const float&) { v = 0.0f; });
}

void HumanPoseBlendNode(HumanPose& accumulator, const HumanPose& pose, float w)
{
    ForEachTransform(accumulator, pose, [&](int, trsX& acc, const trsX& x) {
        acc.t += w * x.t;
        const float4 weighted = w * x.q;
        // The sign bit of the dot product: a negative one, −0 included, flips the input.
        acc.q += std::signbit(math::dot(acc.q, x.q)) ? -weighted : weighted;
    });
    ForEachFloatPart(accumulator, pose, [&](int, float& acc, const float& v) { acc += w * v; });
}

void HumanPoseBlendEnd(HumanPose& accumulator, const float& weightSum)
{
    float k = 1.0f - weightSum;
    k = k < 0.0f ? 0.0f : k > 1.0f ? 1.0f : k;
    ForEachTransform(accumulator, accumulator, [&](int, trsX& x, const trsX&) {
        x.q = math::quatNormalize(x.q + k * math::quatIdentity());
    });
}

void HumanPoseAddOverrideLayer(HumanPose& pose, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    const bool copy = !(w < 1.0f);
    ForEachTransform(pose, layer, [&](int bit, trsX& p, const trsX& l) {
        if (!MaskBit(mask, bit))
            return;
        if (copy)
        {
            p.t = l.t;
            p.q = l.q;
            return;
        }
        p.t = p.t + (l.t - p.t) * w;
        p.q = math::quatNormalize(p.q + (math::quatAlign(p.q, l.q) - p.q) * w);
    });
    ForEachFloatPart(pose, layer, [&](int bit, float& p, const float& l) {
        if (MaskBit(mask, bit))
            p = copy ? l : p + (l - p) * w;
    });
}

void HumanPoseAddAdditiveLayer(HumanPose& pose, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    ForEachTransform(pose, layer, [&](int bit, trsX& p, const trsX& l) {
        if (!MaskBit(mask, bit))
            return;
        const float4 old = p.q;
        p.t = p.t + math::quatMulVec(old, w * l.t);
        p.q = math::quatNormalize(math::quatMul(old, math::quatWeight(l.q, w)));
    });
    ForEachFloatPart(pose, layer, [&](int bit, float& p, const float& l) {
        if (MaskBit(mask, bit))
            p += w * l;
    });
}

float4 HumanComputeBoneMassCenter(const Human* human, const skeleton::SkeletonPose* global, int32_t bone)
{
    auto mid = [&](int32_t a, int32_t b) { return 0.5f * (P(human, global, a) + P(human, global, b)); };
    switch (bone)
    {
        case kHips:
            return (P(human, global, kLeftUpperLeg) + P(human, global, kRightUpperLeg) + P(human, global, kSpine)) *
                   (1.0f / 3.0f);
        case kLeftUpperLeg: return mid(kLeftUpperLeg, kLeftLowerLeg);
        case kRightUpperLeg: return mid(kRightUpperLeg, kRightLowerLeg);
        case kLeftLowerLeg: return mid(kLeftLowerLeg, kLeftFoot);
        case kRightLowerLeg: return mid(kRightLowerLeg, kRightFoot);
        case kSpine:
            if (Mapped(human, kChest))
                return mid(kSpine, kChest);
            return 0.1f * P(human, global, kSpine) +
                   0.45f * (P(human, global, kLeftUpperArm) + P(human, global, kRightUpperArm));
        case kChest:
            if (Mapped(human, kNeck) && Mapped(human, kLeftShoulder) && Mapped(human, kRightShoulder))
                return (P(human, global, kChest) + P(human, global, kNeck) + P(human, global, kLeftShoulder) +
                        P(human, global, kRightShoulder)) *
                       0.25f;
            return (P(human, global, kChest) + P(human, global, kLeftUpperArm) + P(human, global, kRightUpperArm)) *
                   (1.0f / 3.0f);
        case kNeck: return mid(kNeck, kHead);
        case kLeftShoulder: return mid(kLeftShoulder, kLeftUpperArm);
        case kRightShoulder: return mid(kRightShoulder, kRightUpperArm);
        case kLeftUpperArm: return mid(kLeftUpperArm, kLeftLowerArm);
        case kRightUpperArm: return mid(kRightUpperArm, kRightLowerArm);
        // Unlike the right side, the left forearm's centre is taken between the upper arm and the
        // hand. Kept so: avatar data baked with this function must keep matching it.
        case kLeftLowerArm: return mid(kLeftUpperArm, kLeftHand);
        case kRightLowerArm: return mid(kRightLowerArm, kRightHand);
        default: return P(human, global, bone);
    }
}

float4 HumanComputeOrientation(const Human* human, const skeleton::SkeletonPose* global)
{
    const float4 hipsMid = 0.5f * (P(human, global, kLeftUpperLeg) + P(human, global, kRightUpperLeg));
    const float4 shouldersMid = 0.5f * (P(human, global, kLeftUpperArm) + P(human, global, kRightUpperArm));
    const float4 up = math::normalize3(shouldersMid - hipsMid);
    const float4 right = math::normalize3((P(human, global, kRightUpperLeg) - P(human, global, kLeftUpperLeg)) +
                                          (P(human, global, kRightUpperArm) - P(human, global, kLeftUpperArm)));
    const float4 forward = math::normalize3(math::cross(right, up));
    const float4 x = math::cross(up, forward);
    const float4 frame = math::quatFromMatrix(x, up, forward);
    return math::quatNormalize(math::quatMul(frame, math::quatConj(human->m_RootX.q)));
}

trsX HumanComputeRootXform(const Human* human, const skeleton::SkeletonPose* global)
{
    float4 sum(0.0f);
    float mass = 0.0f;
    for (int b = 0; b < kLastBone; b++)
    {
        if (!Mapped(human, b))
            continue;
        sum += human->m_HumanBoneMass[b] * HumanComputeBoneMassCenter(human, global, b);
        mass += human->m_HumanBoneMass[b];
    }
    return trsX(sum / float4(mass), HumanComputeOrientation(human, global), float4(1.0f));
}

float HumanGetFootHeight(const Human* human, bool left)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int32_t node = human->m_HumanBoneIndex[left ? kLeftFoot : kRightFoot];
    return skeleton->m_AxesArray[skeleton->m_Node[node].m_AxesId].m_Length;
}

float4 HumanGetHintPosition(const Human* human, const skeleton::SkeletonPose* global, Goal goal)
{
    const HumanGoalInfo& info = s_HumanGoalInfo[goal];
    const float4 middle = P(human, global, info.m_MidIndex);
    if (goal == kLeftHandGoal || goal == kRightHandGoal)
        return middle;
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int32_t foot = human->m_HumanBoneIndex[info.m_EndIndex];
    const math::Axes& axes = skeleton->m_AxesArray[skeleton->m_Node[foot].m_AxesId];
    const float4 q = math::quatNormalize(math::quatMul(global->m_X[foot].q, axes.m_PostQ));
    return middle - (0.25f * human->m_Scale) * math::quatMulVec(q, float4(0.0f, 1.0f, 0.0f, 0.0f));
}

void HumanPoseAdjustForMissingBones(const Human* human, HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    if (!Mapped(human, kNeck))
        for (int i = 0; i < 3; i++)
        {
            dof[9 + i] += dof[6 + i];
            dof[6 + i] = 0.0f;
        }
    if (!Mapped(human, kChest))
        for (int i = 0; i < 3; i++)
        {
            dof[0 + i] += dof[3 + i];
            dof[3 + i] = 0.0f;
        }
    if (!Mapped(human, kLeftShoulder))
    {
        dof[36] += 0.15f * dof[34];
        dof[37] += 0.28125f * dof[35];
        dof[34] = 0.0f;
        dof[35] = 0.0f;
    }
    if (!Mapped(human, kRightShoulder))
    {
        dof[45] += 0.15f * dof[43];
        dof[46] += 0.28125f * dof[44];
        dof[43] = 0.0f;
        dof[44] = 0.0f;
    }
}

void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local, int32_t bone)
{
    const int32_t node = human->m_HumanBoneIndex[bone];
    if (node == -1)
        return;
    float4 dof(0.0f);
    for (int axis = 0; axis < 3; axis++)
    {
        const int32_t muscle = kBone2DoF[bone][2 - axis];
        dof[axis] = muscle == -1 ? 0.0f : pose.m_DoFArray[muscle];
    }
    skeleton::SkeletonSetDoF(human->m_Skeleton.Get(), local, dof, node);
}

void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local)
{
    for (int bone = 1; bone < kLastBone; bone++)
        Human2SkeletonPose(human, pose, local, bone);
    if (human->m_HasLeftHand)
        hand::Hand2SkeletonPose(*human->m_LeftHand, human->m_Skeleton.Get(), pose.m_LeftHandPose, local);
    if (human->m_HasRightHand)
        hand::Hand2SkeletonPose(*human->m_RightHand, human->m_Skeleton.Get(), pose.m_RightHandPose, local);
}
}
}
