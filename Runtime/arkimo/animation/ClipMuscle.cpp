#include "Runtime/arkimo/animation/ClipMuscle.h"

#include "Runtime/arkimo/human/Human.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/arkimo/math/FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace arkimo
{
namespace animation
{
using math::float4;
using math::trsX;

namespace
{
// [SECTION] Rigid transforms

trsX Rigid(const float4& t, const float4& q)
{
    return trsX(float4(t.x, t.y, t.z, 0.0f), q, float4(1.0f));
}

trsX MulR(const trsX& a, const trsX& b)
{
    return Rigid(a.t + math::quatMulVec(a.q, b.t), math::quatNormalize(math::quatMul(a.q, b.q)));
}

trsX InvR(const trsX& a)
{
    const float4 c = math::quatConj(a.q);
    return Rigid(math::quatMulVec(c, -a.t), c);
}

float4 Yaw(const float4& q)
{
    return math::quatNormalize(float4(0.0f, q.y, 0.0f, q.w));
}

float4 MirrorQ(const float4& q)
{
    return float4(q.x, -q.y, -q.z, q.w);
}

trsX MirrorX(const trsX& x)
{
    return Rigid(float4(-x.t.x, x.t.y, x.t.z, 0.0f), MirrorQ(x.q));
}

// A goal carried to the other side: its end bone's frame goes across through the goal offsets.
trsX MirrorGoal(const trsX& x, int32_t source, int32_t destination)
{
    const float4 q = math::quatMul(MirrorQ(math::quatMul(x.q, human::HumanGetGoalOrientationOffset(human::Goal(source)))),
                                   math::quatConj(human::HumanGetGoalOrientationOffset(human::Goal(destination))));
    return Rigid(float4(-x.t.x, x.t.y, x.t.z, 0.0f), q);
}

// The partial transform w of x: translation w·t, rotation from identity towards q.
trsX WeightX(const trsX& x, float w)
{
    return Rigid(x.t * w, math::quatWeight(x.q, w));
}

int32_t OppositeGoal(int32_t goal)
{
    return goal ^ 1;
}

// [SECTION] Channels

int32_t Row(const ClipMuscleConstant& c, int32_t row)
{
    return c.m_IndexArray[row];
}

template <class Read>
trsX ChannelX(const ClipMuscleConstant& c, int32_t first, Read read)
{
    float v[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 7; i++)
    {
        const int32_t index = Row(c, first + i);
        if (index >= 0)
            v[i] = read(index);
    }
    return Rigid(float4(v[0], v[1], v[2], 0.0f), math::quatNormalize(float4(v[3], v[4], v[5], v[6])));
}

trsX SampledX(const ClipMuscleConstant& c, ClipMemory& memory, float clipTime, int32_t first)
{
    const Clip& clip = *c.m_Clip;
    ClipInput input;
    input.m_Time = clipTime;
    return ChannelX(c, first, [&](int32_t index) { return EvaluateClipAtIndex(clip, input, memory, index); });
}

// A delta value of a curve; a curve beyond the delta array reads 0.
float DeltaValue(const ClipMuscleConstant& c, int32_t index, bool stop)
{
    if (uint32_t(index) >= c.m_ValueArrayDeltaCount)
        return 0.0f;
    const ValueDelta& d = c.m_ValueArrayDelta[index];
    return stop ? d.m_Stop : d.m_Start;
}

template <class Read>
void ReadPose(const ClipMuscleConstant& c, human::HumanPose& pose, Read read)
{
    auto value = [&](int32_t row) {
        const int32_t index = Row(c, row);
        return index >= 0 ? read(index) : 0.0f;
    };
    pose.m_RootX = ChannelX(c, kClipRootStart, read);
    for (int g = 0; g < human::kLastGoal; g++)
        pose.m_GoalArray[g].m_X = ChannelX(c, kClipGoalStart + kClipGoalRows * g, read);
    for (int i = 0; i < human::kLastDoF; i++)
        pose.m_DoFArray[i] = value(kClipDoFStart + i);
    for (int i = 0; i < hand::s_DoFCount; i++)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = value(kClipLeftHandStart + i);
        pose.m_RightHandPose.m_DoFArray[i] = value(kClipRightHandStart + i);
    }
    for (int i = 0; i < human::kLastTDoF; i++)
    {
        const int32_t row = kClipTDoFStart + 3 * i;
        pose.m_TDoFArray[i] = float4(value(row), value(row + 1), value(row + 2), 0.0f);
    }
}

// [SECTION] Times

// A whole number of cycles as a count: 0 for not-a-number, clamped to the 32-bit range.
int32_t CycleCount(float cycles)
{
    if (!(cycles == cycles))
        return 0;
    return int32_t(std::clamp(cycles, -2147483520.0f, 2147483520.0f));
}

struct StepTimes
{
    float t, u, k;    // current clip time, normalized time, integral part
    float tp, up, kp; // the same at the previous time
    float dt;
    int32_t loops;
    bool swap; // the step crosses its boundaries backward: start and stop exchange
};

StepTimes ComputeStep(const ClipMuscleConstant& c, const ClipMuscleInput& input)
{
    StepTimes s;
    const float offset = c.m_CycleOffset + input.m_CycleOffset;
    const bool negative = input.m_Time < 0.0f;
    s.t = ComputeClipTime(input.m_Time, c.m_StartTime, c.m_StopTime, offset, c.m_LoopTime, input.m_PlaybackSpeed, s.u,
                          s.k, negative);
    s.tp = ComputeClipTime(input.m_PreviousTime, c.m_StartTime, c.m_StopTime, offset, c.m_LoopTime,
                           input.m_PlaybackSpeed, s.up, s.kp, negative);
    const float length = c.m_StopTime - c.m_StartTime;
    const float speed = std::fabs(input.m_PlaybackSpeed);
    s.dt = speed != 0.0f ? (input.m_Time - input.m_PreviousTime) * length / speed : 0.0f;
    s.loops = 0;
    s.swap = false;
    if (c.m_LoopTime)
    {
        const float crossed = s.k - s.kp;
        s.loops = CycleCount(std::fabs(crossed));
        const bool backwardSpeed = std::signbit(input.m_PlaybackSpeed);
        s.swap = (crossed < 0.0f) != backwardSpeed;
    }
    return s;
}

trsX StepDelta(const ClipMuscleConstant& c, const StepTimes& s, const trsX& current, const trsX& previous,
               const trsX& start, const trsX& stop)
{
    if (!c.m_LoopTime)
        return MulR(InvR(previous), current);
    return s.swap ? GetDeltaX(current, previous, stop, start, s.loops) : GetDeltaX(current, previous, start, stop, s.loops);
}

void WriteDelta(MotionOutput& motion, float dt, const trsX& delta)
{
    motion.m_DeltaTime = dt;
    if (dt == 0.0f)
    {
        motion.m_Velocity = float4(0.0f);
        motion.m_AngularVelocity = float4(0.0f);
        return;
    }
    MotionOutputSetDeltaTransform(&motion, delta);
}

// [SECTION] Root-derived motion

float WrapRadians(float degrees)
{
    float a = degrees * (math::kPi / 180.0f);
    a = std::remainder(a, 2.0f * math::kPi);
    return a;
}

struct Deriver
{
    const ClipMuscleConstant& c;
    trsX x0, f0l, f0r;
    bool heightFromFeet;
    bool haveFeet;
    trsX start;

    Deriver(const ClipMuscleConstant& constant, const trsX& root0, const trsX* left0, const trsX* right0, bool feet)
        : c(constant), x0(root0), heightFromFeet(feet && constant.m_HeightFromFeet), haveFeet(left0 != nullptr)
    {
        if (haveFeet)
        {
            f0l = *left0;
            f0r = *right0;
        }
        start = Raw(x0, haveFeet ? &f0l : nullptr, haveFeet ? &f0r : nullptr);
    }

    trsX Raw(const trsX& root, const trsX* left, const trsX* right) const
    {
        float4 q = Yaw(root.q);
        if (c.m_KeepOriginalOrientation)
            q = math::quatNormalize(math::quatMul(math::quatConj(Yaw(x0.q)), q));
        const float angle = WrapRadians(c.m_OrientationOffsetY);
        if (angle != 0.0f)
        {
            const float4 turn(0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle));
            q = math::quatNormalize(math::quatMul(turn, q));
        }
        float4 t = root.t;
        if (heightFromFeet && left != nullptr)
            t.y = std::min(MulR(root, *left).t.y, MulR(root, *right).t.y);
        if (c.m_KeepOriginalPositionY)
            t.y -= x0.t.y;
        if (c.m_KeepOriginalPositionXZ)
        {
            t.x -= x0.t.x;
            t.z -= x0.t.z;
        }
        t.y += c.m_Level;
        return Rigid(t, q);
    }

    trsX operator()(const trsX& root, const trsX* left = nullptr, const trsX* right = nullptr) const
    {
        trsX m = Raw(root, left, right);
        if (c.m_LoopBlendOrientation)
            m.q = start.q;
        if (c.m_LoopBlendPositionY)
            m.t.y = start.t.y;
        if (c.m_LoopBlendPositionXZ)
        {
            m.t.x = start.t.x;
            m.t.z = start.t.z;
        }
        return m;
    }
};
}

// [SECTION] Validation and queries

bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, const memory::BlobExtent& extent)
{
    if (!extent.Holds(&constant, 1, sizeof(ClipMuscleConstant), alignof(ClipMuscleConstant)))
    {
        ErrorString("Muscle clip: the constant lies outside its data");
        return false;
    }
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr || !extent.Holds(clip, 1, sizeof(Clip), 4))
    {
        ErrorString("Muscle clip: it has no clip inside its data");
        return false;
    }
    if (!ValidateClip(*clip, extent))
        return false;
    const int64_t curves = int64_t(GetCurveCount(*clip));
    for (int32_t row = 0; row < s_ClipMuscleCount; row++)
    {
        const int32_t index = constant.m_IndexArray[row];
        if (index != -1 && (index < 0 || index >= curves))
        {
            ErrorString(Format("Muscle clip: channel %d names curve %d of %d", row, index, int(curves)));
            return false;
        }
    }
    // Flags are single bytes in the stored data: anything but 0 or 1 is not a flag.
    const uint8_t* flags = reinterpret_cast<const uint8_t*>(&constant.m_Mirror);
    for (size_t i = 0; i <= size_t(reinterpret_cast<const uint8_t*>(&constant.m_HeightFromFeet) - flags); i++)
        if (flags[i] > 1)
        {
            ErrorString("Muscle clip: a flag holds neither 0 nor 1");
            return false;
        }
    if (!extent.HoldsArray(constant.m_ValueArrayDelta.Get(), constant.m_ValueArrayDeltaCount, 4) ||
        !extent.HoldsArray(constant.m_ValueArrayReferencePose.Get(), constant.m_ValueArrayReferencePoseCount, 4))
    {
        ErrorString("Muscle clip: a value array lies outside the clip");
        return false;
    }
    return true;
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    return GetCurveCount(*constant.m_Clip);
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    for (int32_t i = kClipMotionStart; i < kClipRootStart; i++)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    for (int32_t i = kClipRootStart; i < kClipGoalStart; i++)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

float ComputeClipTime(float normalizedTimeIn, float startTime, float stopTime, float cycleOffset, bool loop,
                      float speed, float& normalizedTimeOut, float& cycleCountOut, bool timeIsNegative)
{
    float integral = 0.0f;
    const float fraction = std::modf(normalizedTimeIn + cycleOffset, &integral);
    cycleCountOut = integral;
    float n = loop ? fraction + (timeIsNegative ? 1.0f : 0.0f) : std::clamp(normalizedTimeIn, 0.0f, 1.0f);
    if (std::signbit(speed))
        n = 1.0f - n;
    normalizedTimeOut = n;
    return startTime + n * (stopTime - startTime);
}

trsX EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime)
{
    return SampledX(constant, memory, clipTime, kClipMotionStart);
}

trsX EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime)
{
    return SampledX(constant, memory, clipTime, kClipRootStart);
}

trsX EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime, int32_t goalIndex)
{
    return SampledX(constant, memory, clipTime, kClipGoalStart + kClipGoalRows * goalIndex);
}

trsX GetMotionStartX(const ClipMuscleConstant& c)
{
    return ChannelX(c, kClipMotionStart, [&](int32_t i) { return DeltaValue(c, i, false); });
}

trsX GetMotionStopX(const ClipMuscleConstant& c)
{
    return ChannelX(c, kClipMotionStart, [&](int32_t i) { return DeltaValue(c, i, true); });
}

trsX GetRootStartX(const ClipMuscleConstant& c)
{
    return ChannelX(c, kClipRootStart, [&](int32_t i) { return DeltaValue(c, i, false); });
}

trsX GetRootStopX(const ClipMuscleConstant& c)
{
    return ChannelX(c, kClipRootStart, [&](int32_t i) { return DeltaValue(c, i, true); });
}

void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose)
{
    ReadPose(constant, pose, [&](int32_t index) { return values[index]; });
}

void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* values, human::HumanPose& pose)
{
    ReadPose(constant, pose, [&](int32_t index) {
        return uint32_t(index) < constant.m_ValueArrayDeltaCount ? values[index].m_Start : 0.0f;
    });
}

// [SECTION] Deltas

trsX xformPow(const trsX& x, int32_t n)
{
    // n cycles of x composed by binary powering: the powers of one transform commute, so the order
    // of the factors does not matter, and a step of many cycles costs log n products.
    trsX r;
    if (n <= 0)
        return r;
    if (n == 1)
        return Rigid(x.t, x.q);
    trsX p = Rigid(x.t, x.q);
    bool first = true;
    for (uint32_t m = uint32_t(n);;)
    {
        if (m & 1u)
        {
            r = first ? p : MulR(r, p);
            first = false;
        }
        m >>= 1;
        if (m == 0)
            break;
        p = MulR(p, p);
    }
    return r;
}

trsX GetDeltaX(const trsX& current, const trsX& previous, const trsX& start, const trsX& stop, int32_t loops)
{
    if (loops == 0)
        return MulR(InvR(previous), current);
    const trsX toStop = MulR(InvR(previous), stop);
    const trsX fromStart = MulR(InvR(start), current);
    if (loops >= 2)
        return MulR(MulR(toStop, xformPow(MulR(InvR(start), stop), loops - 1)), fromStart);
    return MulR(toStop, fromStart);
}

// [SECTION] Evaluation

void EvaluateClipMusclePrevTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                MotionOutput& motion, ClipMemory& memory)
{
    float u = 0.0f, k = 0.0f;
    const float tp = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime,
                                     constant.m_CycleOffset + input.m_CycleOffset, constant.m_LoopTime,
                                     input.m_PlaybackSpeed, u, k, input.m_Time < 0.0f);
    motion.m_PrevMotionX = EvaluateMotion(constant, memory, tp);
    motion.m_PrevRootX = EvaluateRoot(constant, memory, tp);
    motion.m_PrevLeftFootX = EvaluateGoal(constant, memory, tp, human::kLeftFootGoal);
    motion.m_PrevRightFootX = EvaluateGoal(constant, memory, tp, human::kRightFootGoal);
}

void EvaluateClipRootMotionDeltaX(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                  MotionOutput& motion, ClipMemory& memory)
{
    motion.m_Velocity = float4(0.0f);
    motion.m_AngularVelocity = float4(0.0f);
    motion.m_MotionX = trsX::identity();
    const bool hasMotion = HasMotionCurves(constant), hasRoot = HasRootCurves(constant);
    if (!hasMotion && !hasRoot)
        return;

    const StepTimes s = ComputeStep(constant, input);
    trsX current, previous, start, stop;
    if (hasMotion)
    {
        current = EvaluateMotion(constant, memory, s.t);
        previous = EvaluateMotion(constant, memory, s.tp);
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
    }
    else
    {
        const Deriver derive(constant, GetRootStartX(constant), nullptr, nullptr, false);
        current = derive(EvaluateRoot(constant, memory, s.t));
        previous = derive(EvaluateRoot(constant, memory, s.tp));
        start = derive(GetRootStartX(constant));
        stop = derive(GetRootStopX(constant));
    }
    motion.m_MotionX = current;
    motion.m_MotionStartX = start;
    motion.m_MotionStopX = stop;

    trsX delta = StepDelta(constant, s, current, previous, start, stop);
    if (hasRoot)
    {
        float4 q(0.0f, delta.q.y, 0.0f, delta.q.w);
        if (q.w == 0.0f)
            q.w = 1e-6f;
        delta.q = math::quatNormalize(q);
        if (constant.m_LoopBlendPositionY)
            delta.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
        {
            delta.t.x = 0.0f;
            delta.t.z = 0.0f;
        }
        if (constant.m_LoopBlendOrientation)
            delta.q = math::quatIdentity();
    }
    WriteDelta(motion, s.dt, delta);
}

void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipOutput& values,
                        MotionOutput& motion, human::HumanPose& pose, ClipMemory& memory)
{
    const ClipMuscleConstant& c = constant;
    const StepTimes s = ComputeStep(c, input);
    const bool mirror = input.m_Mirror != c.m_Mirror;
    const bool loopBlend = c.m_LoopTime && c.m_LoopBlend;
    const bool hasMotion = HasMotionCurves(c);

    // The pose as sampled; the root and goals are kept for the motion and the feet.
    GetHumanPose(c, values.m_Values, pose);
    const trsX root = pose.m_RootX;
    trsX goals[human::kLastGoal];
    for (int g = 0; g < human::kLastGoal; g++)
        goals[g] = pose.m_GoalArray[g].m_X;

    const Deriver derive(c, c.m_StartX, &c.m_LeftFootStartX, &c.m_RightFootStartX, true);
    const trsX& deltaRoot = c.m_DeltaPose.m_RootX;
    const trsX& deltaLeft = c.m_DeltaPose.m_GoalArray[human::kLeftFootGoal].m_X;
    const trsX& deltaRight = c.m_DeltaPose.m_GoalArray[human::kRightFootGoal].m_X;

    trsX m, previous, start, stop;
    if (hasMotion)
    {
        m = EvaluateMotion(c, memory, s.t);
        previous = motion.m_PrevMotionX;
        start = GetMotionStartX(c);
        stop = GetMotionStopX(c);
    }
    else
    {
        m = derive(root, &goals[human::kLeftFootGoal], &goals[human::kRightFootGoal]);
        previous = derive(motion.m_PrevRootX, &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX);
        start = derive(c.m_StartX, &c.m_LeftFootStartX, &c.m_RightFootStartX);
        const trsX stopRoot = MulR(c.m_StartX, InvR(deltaRoot));
        const trsX stopLeft = MulR(c.m_LeftFootStartX, InvR(deltaLeft));
        const trsX stopRight = MulR(c.m_RightFootStartX, InvR(deltaRight));
        stop = derive(stopRoot, &stopLeft, &stopRight);
        motion.m_MotionXZWeight = c.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // Loop blending: the body correction C(w) and each goal's Wg(w).
    trsX a;
    if (loopBlend)
        a = MulR(MulR(MulR(MulR(deltaRoot, InvR(c.m_StartX)), stop), InvR(start)), c.m_StartX);
    auto bodyCorrection = [&](float w) { return loopBlend ? WeightX(a, w) : trsX(); };
    auto goalCorrection = [&](int32_t g, float w) {
        return loopBlend ? WeightX(c.m_DeltaPose.m_GoalArray[g].m_X, w) : trsX();
    };
    if (loopBlend)
    {
        human::HumanPose weighted = pose;
        human::HumanPoseWeight(weighted, c.m_DeltaPose, s.u);
        human::HumanPoseAdd(pose, pose, weighted);
    }

    // Target matching.
    const int32_t targetIndex = std::clamp(input.m_TargetIndex, 0, 5);
    int32_t targetGoal = targetIndex >= 2 ? targetIndex - 2 : -1;
    if (targetGoal >= 0 && mirror)
        targetGoal = OppositeGoal(targetGoal);
    trsX mt, rt, gt;
    float ut = 0.0f, kt = 0.0f;
    {
        float tt = 0.0f;
        auto derivedAt = [&](float time) {
            const trsX r = EvaluateRoot(c, memory, time);
            const trsX l = EvaluateGoal(c, memory, time, human::kLeftFootGoal);
            const trsX rr = EvaluateGoal(c, memory, time, human::kRightFootGoal);
            return derive(r, &l, &rr);
        };
        if (input.m_TargetTime == 1.0f)
        {
            tt = c.m_StopTime;
            mt = stop;
            ut = 1.0f;
            kt = 0.0f;
        }
        else
        {
            tt = ComputeClipTime(input.m_TargetTime, c.m_StartTime, c.m_StopTime, c.m_CycleOffset + input.m_CycleOffset,
                                 c.m_LoopTime, input.m_PlaybackSpeed, ut, kt, input.m_TargetTime < 0.0f);
            mt = hasMotion ? EvaluateMotion(c, memory, tt) : derivedAt(tt);
        }
        rt = EvaluateRoot(c, memory, tt);
        if (targetGoal >= 0)
            gt = EvaluateGoal(c, memory, tt, targetGoal);
    }
    trsX ma = mt;
    if (loopBlend)
    {
        ma = MulR(mt, xformPow(MulR(InvR(start), stop), CycleCount(kt - s.k)));
        rt = MulR(rt, bodyCorrection(ut));
        if (targetGoal >= 0)
            gt = MulR(gt, goalCorrection(targetGoal, ut));
    }
    const trsX invM = InvR(m);
    trsX target = MulR(invM, ma);
    if (targetIndex >= 1)
        target = MulR(MulR(target, InvR(mt)), rt);
    if (targetGoal >= 0)
        target = MulR(target, gt);

    // The pose relative to the motion.
    pose.m_RootX = MulR(MulR(invM, root), bodyCorrection(s.u));
    for (int g = 0; g < human::kLastGoal; g++)
        pose.m_GoalArray[g].m_X = MulR(pose.m_RootX, pose.m_GoalArray[g].m_X);

    trsX delta = StepDelta(c, s, m, previous, start, stop);

    // The feet at both times, in clip space and in motion space.
    const trsX prevBody = MulR(motion.m_PrevRootX, bodyCorrection(s.up));
    const trsX prevLeft = MulR(MulR(prevBody, motion.m_PrevLeftFootX), goalCorrection(human::kLeftFootGoal, s.up));
    const trsX prevRight = MulR(MulR(prevBody, motion.m_PrevRightFootX), goalCorrection(human::kRightFootGoal, s.up));
    const trsX body = MulR(root, bodyCorrection(s.u));
    const trsX curLeft = MulR(MulR(body, goals[human::kLeftFootGoal]), goalCorrection(human::kLeftFootGoal, s.u));
    const trsX curRight = MulR(MulR(body, goals[human::kRightFootGoal]), goalCorrection(human::kRightFootGoal, s.u));
    const trsX invPrevious = InvR(previous);
    trsX prevLeftMotion = MulR(invPrevious, prevLeft);
    trsX prevRightMotion = MulR(invPrevious, prevRight);

    auto speeds = [&](const trsX& now, const trsX& before, float& linear, float& angular) {
        if (s.dt == 0.0f)
        {
            linear = 0.0f;
            angular = 0.0f;
            return;
        }
        linear = math::length3(now.t - before.t) / s.dt;
        const float4 d = math::quatMul(math::quatConj(before.q), now.q);
        const float4 v(2.0f * std::atan(d.x / d.w), 2.0f * std::atan(d.y / d.w), 2.0f * std::atan(d.z / d.w), 0.0f);
        angular = math::length3(v) / s.dt;
    };
    float leftLinear, leftAngular, rightLinear, rightAngular;
    speeds(curLeft, prevLeft, leftLinear, leftAngular);
    speeds(curRight, prevRight, rightLinear, rightAngular);

    if (mirror)
    {
        human::HumanPoseMirror(pose, pose);
        delta = MirrorX(delta);
        if (targetGoal >= 0)
            target = MirrorGoal(target, targetGoal, OppositeGoal(targetGoal));
        else
            target = MirrorX(target);
        const trsX left = MirrorGoal(prevRightMotion, human::kRightFootGoal, human::kLeftFootGoal);
        const trsX right = MirrorGoal(prevLeftMotion, human::kLeftFootGoal, human::kRightFootGoal);
        prevLeftMotion = left;
        prevRightMotion = right;
        std::swap(leftLinear, rightLinear);
        std::swap(leftAngular, rightAngular);
    }

    motion.m_MotionX = m;
    WriteDelta(motion, s.dt, delta);
    motion.m_TargetX = target;
    motion.m_PrevLeftFootX = prevLeftMotion;
    motion.m_PrevRightFootX = prevRightMotion;
    motion.m_LeftFootLinearSpeed = leftLinear;
    motion.m_LeftFootAngularSpeed = leftAngular;
    motion.m_RightFootLinearSpeed = rightLinear;
    motion.m_RightFootAngularSpeed = rightAngular;
}
}
}
