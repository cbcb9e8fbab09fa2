// Root motion: the evaluator's avatar-space deltas turned into world space, the move callback and
// the built-in motion, the avatar transform kept in step with the scene; and target matching, which
// bends the delta so that a body part reaches a world target at a state time.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorMath.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <cmath>

using namespace Korvo::Animation;
namespace am = arkimo::animation;
using namespace animatormath;

namespace
{
bool IsZero(const Vector3f& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Guards the transient flag for the duration of a callback; the owner may not survive it.
struct ScopedFlag
{
    Object& owner;
    int id;
    uint32_t& flags;
    uint32_t bit;
    ScopedFlag(Object& o, uint32_t& f, uint32_t b) : owner(o), id(o.GetInstanceID()), flags(f), bit(b) { flags |= bit; }
    ~ScopedFlag()
    {
        if (Object::IDToPointer(id) == &owner)
            flags &= ~bit;
    }
};

}

// [SECTION] Deltas (job step)

void Animator::ComputeRootMotion()
{
    am::AvatarOutput& output = *m_AvatarDataSet.m_AvatarOutput;
    am::AvatarMemory& memory = *m_AvatarDataSet.m_AvatarMemory;
    const am::AvatarConstant& avatar = *m_AvatarDataSet.m_AvatarConstant;
    am::MotionOutput* motion = output.m_MotionOutput;
    const bool human = am::IsHuman(avatar);
    const Quaternionf r = NormalizeOrIdentity(Q(memory.m_AvatarX.q));
    const Vector3f s = V(memory.m_AvatarX.s);
    const float humanScale = human ? avatar.m_Human->m_Scale : 1.0f;
    if (motion != nullptr && HasRootMotionSource())
    {
        if (human)
        {
            motion->m_TargetX.t = motion->m_TargetX.t * humanScale;
            TargetMatch();
            m_MustCompleteMatch = false;
        }
        const math::trsX dx = am::MotionOutputGetDeltaTransform(motion);
        m_DeltaPosition = RotateVectorByQuat(r, Mul(V(dx.t), s) * humanScale);
        m_DeltaRotation = NormalizeOrIdentity(Q(dx.q));
        m_Velocity = RotateVectorByQuat(r, Mul(V(motion->m_Velocity), s) * humanScale);
        m_AngularVelocity = RotateVectorByQuat(r, V(motion->m_AngularVelocity));
        am::EvaluateAvatarX(&avatar, m_AvatarDataSet.m_AvatarInput, &output, &memory, m_AvatarDataSet.m_AvatarWorkspace);
    }
    if (human && motion != nullptr)
    {
        const Vector3f p = V(memory.m_AvatarX.t);
        const Quaternionf rot = NormalizeOrIdentity(Q(memory.m_AvatarX.q));
        const Vector3f scale = V(memory.m_AvatarX.s);
        m_TargetPosition = p + RotateVectorByQuat(rot, Mul(V(motion->m_TargetX.t), scale));
        m_TargetRotation = NormalizeOrIdentity(rot * Q(motion->m_TargetX.q));
        m_PivotPosition = p + RotateVectorByQuat(rot, Mul(V(memory.m_Pivot) * humanScale, scale));
    }
}

// [SECTION] Moving the object (main thread)

void Animator::ApplyOnAnimatorMove()
{
    ScopedFlag inMove(*this, m_Flags, kInOnAnimatorMove);
    const int id = GetInstanceID();
    Korvo::GameObject& go = GetGameObject();
    Transform& transform = *go.QueryComponent<Transform>();
    const AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    auto writeRootValues = [&] {
        if (Object::IDToPointer(id) != this || !IsInitialized())
            return;
        const AnimatorGenericBindingConstant& g = *m_BindingsDataSet.m_GenericBindingConstant;
        if (HasGenericRootTransformPropertyValues(g, m_ApplyRootMotion))
            SetGenericRootTransformPropertyValues(g, *m_AvatarDataSet.m_AvatarOutput->m_OutputValues, transform,
                                                  m_ApplyRootMotion);
    };
    if (IsPlayingBack())
    {
        if (m_ApplyRootMotion)
            transform.SetPositionAndRotationSafe(GetAvatarPosition(), GetAvatarRotation());
        writeRootValues();
        return;
    }
    (void)generic;
    bool handled = false;
    if ((go.GetSupportedMessages() & kHasOnAnimatorMove) != 0)
    {
        MessageData none;
        go.SendMessageAny(kAnimatorMove, none);
        handled = true;
    }
    if (Object::IDToPointer(id) != this || !IsInitialized())
        return;
    {
        DeferDestruction defer;
        handled = FireBehaviours(arkimo::statemachine::kStateMove) || handled;
    }
    if (Object::IDToPointer(id) != this || !IsInitialized())
        return;
    if (!handled)
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        writeRootValues();
    }
    if (Object::IDToPointer(id) != this || !m_AvatarDataSet.m_IsInitialized)
        return;
    Vector3f p;
    Quaternionf q;
    transform.GetPositionAndRotation(p, q);
    m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t = F(p);
    m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q = F(q);
}

void Animator::ApplyBuiltinRootMotion()
{
    if ((m_Flags & kInOnAnimatorMove) == 0 || IsPlayingBack())
        return;
    const int id = GetInstanceID();
    RootMotionData data;
    data.deltaPosition = m_DeltaPosition;
    data.targetRotation = GetAvatarRotation();
    data.gravityWeight = GetGravityWeight();
    data.didApply = false;
    MessageData message = MessageData::FromObject(&data, kRootMotionDataType);
    GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, message);
    if (Object::IDToPointer(id) != this || data.didApply || !m_AvatarDataSet.m_IsInitialized)
        return;
    const AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic != nullptr && generic->hasRectTransform && IsZero(m_Velocity) && IsZero(m_AngularVelocity))
        return;
    GetGameObject().QueryComponent<Transform>()->SetPositionAndRotationSafe(GetAvatarPosition(), GetAvatarRotation());
}

void Animator::TransformChanged(int mask)
{
    if (!m_AvatarDataSet.m_IsInitialized)
        return;
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    math::trsX& x = m_AvatarDataSet.m_AvatarMemory->m_AvatarX;
    if ((mask & 3) == 3)
    {
        Vector3f p;
        Quaternionf q;
        transform->GetPositionAndRotation(p, q);
        x.t = F(p);
        x.q = F(q);
    }
    else if ((mask & 1) != 0)
        x.t = F(transform->GetPosition());
    else if ((mask & 2) != 0)
        x.q = F(transform->GetRotation());
    if ((mask & 8) != 0)
        x.s = F(transform->GetWorldScaleLossy(), 1.0f);
}

// [SECTION] Queries

Vector3f Animator::GetAvatarPosition() const
{
    return m_AvatarDataSet.m_IsInitialized ? V(m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t) : Vector3f(0, 0, 0);
}

Quaternionf Animator::GetAvatarRotation() const
{
    return m_AvatarDataSet.m_IsInitialized ? NormalizeOrIdentity(Q(m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q))
                                           : Quaternionf(0, 0, 0, 1);
}

void Animator::SetAvatarPosition(const Vector3f& position)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t = F(position);
}

void Animator::SetAvatarRotation(const Quaternionf& rotation)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q = F(rotation);
}

float Animator::GetGravityWeight() const
{
    if (!m_AvatarDataSet.m_IsInitialized || m_AvatarDataSet.m_AvatarOutput->m_MotionOutput == nullptr)
        return 0.0f;
    return m_AvatarDataSet.m_AvatarOutput->m_MotionOutput->m_GravityWeight;
}

float Animator::GetPivotWeight() const
{
    return m_AvatarDataSet.m_IsInitialized ? m_AvatarDataSet.m_AvatarMemory->m_PivotWeight : 0.0f;
}

void Animator::SetTarget(int targetIndex, float targetNormalizedTime)
{
    if (targetIndex < 0 || targetIndex > 5 || !IsInitialized())
        return;
    m_AvatarDataSet.m_AvatarInput->m_TargetIndex = targetIndex;
    m_AvatarDataSet.m_AvatarInput->m_TargetTime = targetNormalizedTime;
}

Quaternionf Animator::GetTargetRotation() const
{
    if (m_AvatarDataSet.m_IsInitialized)
    {
        const int index = m_AvatarDataSet.m_AvatarInput->m_TargetIndex;
        if (index >= 2 && index <= 5)
        {
            const Quaternionf offset = NormalizeOrIdentity(
                Q(arkimo::human::HumanGetGoalOrientationOffset(arkimo::human::Goal(index - 2))));
            return m_TargetRotation * offset;
        }
    }
    return m_TargetRotation;
}

Vector3f Animator::GetBodyPosition() const
{
    if (!m_AvatarDataSet.m_IsInitialized || !am::IsHuman(*m_AvatarDataSet.m_AvatarConstant))
        return Vector3f(0, 0, 0);
    return V(m_AvatarDataSet.m_AvatarOutput->m_HumanPose->m_RootX.t);
}

Quaternionf Animator::GetBodyRotation() const
{
    if (!m_AvatarDataSet.m_IsInitialized || !am::IsHuman(*m_AvatarDataSet.m_AvatarConstant))
        return Quaternionf(0, 0, 0, 1);
    return NormalizeOrIdentity(Q(m_AvatarDataSet.m_AvatarOutput->m_HumanPose->m_RootX.q));
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (m_AvatarDataSet.m_IsInitialized && am::IsHuman(*m_AvatarDataSet.m_AvatarConstant))
        m_AvatarDataSet.m_AvatarOutput->m_HumanPose->m_RootX.t = F(position);
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (m_AvatarDataSet.m_IsInitialized && am::IsHuman(*m_AvatarDataSet.m_AvatarConstant))
        m_AvatarDataSet.m_AvatarOutput->m_HumanPose->m_RootX.q = F(rotation);
}

// [SECTION] Target matching

void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int part,
                           const MatchTargetWeightMask& mask, float start, float target)
{
    if (part < 0 || part > 5 || IsMatchingTarget() || !IsInitialized() || IsInTransition(0))
        return;
    if (!std::isfinite(start) || !std::isfinite(target) || !IsFinite(position) || !IsFinite(rotation) ||
        !IsFinite(mask.positionXYZWeight) || !std::isfinite(mask.rotationWeight))
        return;
    AnimatorStateInfo info;
    const bool hasState = GetAnimatorStateInfo(0, kCurrentState, info);
    const float x = hasState ? info.normalizedTime : 0.0f;
    const float n = std::floor(x);
    const float f = x - n;
    float startTime;
    float endTime;
    if (f <= start)
    {
        startTime = n + start;
        endTime = n + target;
    }
    else if (f < target)
    {
        startTime = n + f;
        endTime = n + target;
    }
    else
    {
        startTime = n + start + 1.0f;
        endTime = n + target + 1.0f;
    }
    if (start > target && !(hasState && info.loop != 0))
        return;
    m_MatchWeightMask = mask;
    m_MatchStartTime = startTime;
    m_MatchStateID = hasState ? info.shortNameHash : -1;
    m_MatchPosition = position;
    m_MatchRotation = SqrMagnitude(rotation) > 0.0f ? rotation : Quaternionf(0, 0, 0, 1);
    m_AvatarDataSet.m_AvatarInput->m_TargetIndex = part;
    m_AvatarDataSet.m_AvatarInput->m_TargetTime = endTime + (endTime < startTime ? 1.0f : 0.0f);
}

void Animator::InterruptMatchTarget(bool completeMatch)
{
    if (completeMatch)
    {
        m_MustCompleteMatch = true;
        return;
    }
    m_MatchStartTime = -1.0f;
    m_MatchStateID = -1;
}

bool Animator::IsInMatchTargetState() const
{
    if (!IsInitialized() || m_RuntimeController.Resolve() == nullptr || m_ControllerPlayable == nullptr)
        return false;
    AnimatorStateInfo info;
    if (!m_ControllerPlayable->GetAnimatorStateInfo(0, kCurrentState, info))
        return false;
    return m_MatchStateID == info.shortNameHash || m_MatchStateID == info.nameHash ||
           m_MatchStateID == info.fullPathHash;
}

bool Animator::ShouldInterruptMatchTarget() const
{
    if (!IsMatchingTarget())
        return false;
    const AnimatorControllerPlayable* p = m_ControllerPlayable;
    const bool inTransition = p != nullptr && p->IsInTransition(0);
    return inTransition || !IsInMatchTargetState();
}

void Animator::TargetMatch()
{
    if (ShouldInterruptMatchTarget())
        m_MustCompleteMatch = true;
    if (!IsInitialized() || !IsMatchingTarget())
        return;
    am::AvatarOutput& output = *m_AvatarDataSet.m_AvatarOutput;
    am::MotionOutput* motion = output.m_MotionOutput;
    if (motion == nullptr)
        return;
    const am::AvatarConstant& avatar = *m_AvatarDataSet.m_AvatarConstant;
    const math::trsX& X = m_AvatarDataSet.m_AvatarMemory->m_AvatarX;
    const float h = am::IsHuman(avatar) ? avatar.m_Human->m_Scale : 1.0f;
    const Vector3f Xt = V(X.t);
    const Quaternionf Xq = NormalizeOrIdentity(Q(X.q));
    const Vector3f Xs = V(X.s);
    math::trsX D = am::MotionOutputGetDeltaTransform(motion);
    const Vector3f Tp = Xt + RotateVectorByQuat(Xq, Mul(Xs, V(D.t) * h));
    const Quaternionf Qp = Xq * Q(D.q);

    float t = 0.0f;
    float length = 1.0f;
    AnimatorStateInfo info;
    if (m_ControllerPlayable != nullptr && m_ControllerPlayable->GetAnimatorStateInfo(0, kCurrentState, info))
    {
        t = info.normalizedTime;
        length = info.length;
    }
    if (t < m_MatchStartTime)
        return;
    const float remaining = std::max(m_AvatarDataSet.m_AvatarInput->m_TargetTime - t, 0.0f);
    float w = 1.0f;
    if (remaining != 0.0f && length > 0.0f)
        w = (m_AvatarDataSet.m_AvatarInput->m_DeltaTime / length) / remaining;
    w = m_MustCompleteMatch ? 1.0f : std::clamp(std::isfinite(w) ? w : 1.0f, 0.0f, 1.0f);

    const int part = m_AvatarDataSet.m_AvatarInput->m_TargetIndex;
    Vector3f gt = V(motion->m_TargetX.t);
    Quaternionf gq = Q(motion->m_TargetX.q);
    if (m_MustCompleteMatch)
    {
        gt = Vector3f(0, 0, 0);
        gq = Quaternionf(0, 0, 0, 1);
        const arkimo::human::HumanPose* pose = output.m_HumanPose;
        if (pose != nullptr && part == 1)
        {
            gt = V(pose->m_RootX.t);
            gq = Q(pose->m_RootX.q);
        }
        else if (pose != nullptr && part >= 2 && part <= 5)
        {
            gt = V(pose->m_GoalArray[part - 2].m_X.t);
            gq = Q(pose->m_GoalArray[part - 2].m_X.q);
        }
    }
    if (part >= 2 && part <= 5)
        gq = NormalizeOrIdentity(gq * Q(arkimo::human::HumanGetGoalOrientationOffset(arkimo::human::Goal(part - 2))));
    const Vector3f Gp = Tp + RotateVectorByQuat(Qp, Mul(Xs, gt));
    const Quaternionf Gq = Qp * gq;

    const Vector3f c = Mul(m_MatchWeightMask.positionXYZWeight, m_MatchPosition - Gp) * w;
    Quaternionf d = m_MatchRotation * Inverse(Gq);
    if (d.w < 0.0f)
        d = d * -1.0f;
    const Quaternionf identity(0, 0, 0, 1);
    const Quaternionf qc = NormalizeOrIdentity(identity + (d - identity) * (m_MatchWeightMask.rotationWeight * w));

    const Vector3f local = RotateVectorByQuat(Inverse(Xq), c);
    const Vector3f divisor = Xs * h;
    Vector3f dt = V(D.t);
    if (divisor.x != 0.0f)
        dt.x += local.x / divisor.x;
    if (divisor.y != 0.0f)
        dt.y += local.y / divisor.y;
    if (divisor.z != 0.0f)
        dt.z += local.z / divisor.z;
    D.t = F(dt);
    D.q = F(Inverse(Xq) * qc * Xq * Q(D.q));
    am::MotionOutputSetDeltaTransform(motion, D);
    if (w >= 1.0f)
    {
        m_MatchStartTime = -1.0f;
        m_MatchStateID = -1;
    }
}
