// The animator's parameter, layer and state operations (forwarded to the controller playables of
// the bound playable) and the IK operations on the avatar's human pose, which work only inside the
// IK callbacks.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorMath.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/arkimo/generic/CRC32.h"

#include <cmath>
#include <cstdio>

using namespace Korvo::Animation;
namespace am = arkimo::animation;
using namespace animatormath;

namespace
{
// The human skeleton node of a human bone, -1 without one.
int HumanBoneNode(const am::AvatarConstant& avatar, int bone)
{
    if (bone < 0 || bone >= HumanTrait::kBoneCount || !am::IsHuman(avatar))
        return -1;
    const arkimo::human::Human& human = *avatar.m_Human;
    if (bone < HumanTrait::kBodyBoneCount)
        return human.m_HumanBoneIndex[bone];
    const bool left = bone < HumanTrait::kRightHandBoneStart;
    const arkimo::hand::Hand* hand = left ? human.m_LeftHand.Get() : human.m_RightHand.Get();
    return hand != nullptr
               ? hand->m_HandBoneIndex[bone - (left ? HumanTrait::kLeftHandBoneStart : HumanTrait::kRightHandBoneStart)]
               : -1;
}

Quaternionf GoalOffset(int goal)
{
    return Q(arkimo::human::HumanGetGoalOrientationOffset(arkimo::human::Goal(goal)));
}
}

// [SECTION] Controller playables

bool Animator::HasControllerPlayables()
{
    CollectControllerPlayables();
    return !m_ControllerPlayables.empty();
}

AnimatorControllerPlayable* Animator::FirstControllerPlayable()
{
    if (m_BoundPlayable == nullptr || !HasControllerPlayables())
        return nullptr;
    return m_ControllerPlayables[0];
}

// [SECTION] Parameters

// The OR of set over every controller playable; 64 without a bound playable, 0 without any.
template <class Set>
int Animator::SetOnControllerPlayables(Set set)
{
    if (m_BoundPlayable == nullptr)
        return kParameterNoPlayable;
    if (!HasControllerPlayables())
        return 0;
    int result = 0;
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        result |= set(*p);
    return result;
}

int Animator::SetFloat(int id, float value)
{
    // A value that is not finite would reach the blend trees: refused, nothing set.
    if (m_BoundPlayable != nullptr && !std::isfinite(value))
        return 0;
    return SetOnControllerPlayables([&](AnimatorControllerPlayable& p) { return p.SetFloat(id, value); });
}

int Animator::SetFloatDamp(int id, float value, float dampTime, float deltaTime)
{
    if (m_BoundPlayable != nullptr &&
        (!std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)))
        return 0;
    float target = value;
    if (dampTime > 0.0f && m_BoundPlayable != nullptr && HasControllerPlayables())
    {
        float current = value;
        for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        {
            float read = 0.0f;
            if ((p->GetFloat(id, read) & kParameterOk) != 0)
                current = read;
        }
        const float step = std::fabs(deltaTime);
        target = current + step * (value - current) / (step + dampTime);
    }
    return SetOnControllerPlayables([&](AnimatorControllerPlayable& p) { return p.SetFloat(id, target); });
}

int Animator::SetBool(int id, bool value)
{
    return SetOnControllerPlayables([&](AnimatorControllerPlayable& p) { return p.SetBool(id, value); });
}

int Animator::SetInteger(int id, int value)
{
    return SetOnControllerPlayables([&](AnimatorControllerPlayable& p) { return p.SetInteger(id, value); });
}

int Animator::GetFloat(int id, float& value, bool fromDefaults)
{
    value = 0.0f;
    if (fromDefaults)
    {
        Prepare();
        if (m_BoundPlayable == nullptr)
            return kParameterNoPlayable;
        const AutoArkimoDataSet& d = m_DefaultDataSet;
        if (d.m_GenericBindingConstant == nullptr || d.m_ControllerConstant == nullptr ||
            d.m_ControllerMemory == nullptr)
            return kParameterNoDefaults;
        const int index = int(arkimo::FindValueIndex(d.m_ControllerConstant->m_Values.Get(), uint32_t(id)));
        if (index == -1)
            return kParameterNotFound;
        const arkimo::ValueArray* values = d.m_ControllerMemory->m_Values.Get();
        const uint32_t slot = d.m_ControllerConstant->m_Values->m_ValueArray[uint32_t(index)].m_Index;
        if (values == nullptr || slot >= values->m_FloatCount)
            return kParameterNotFound;
        value = values->m_FloatValues[slot];
        return kParameterOk;
    }
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->GetFloat(id, value) : kParameterNoPlayable;
}

int Animator::GetBool(int id, bool& value)
{
    value = false;
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->GetBool(id, value) : kParameterNoPlayable;
}

int Animator::GetInteger(int id, int& value)
{
    value = 0;
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->GetInteger(id, value) : kParameterNoPlayable;
}

int Animator::SetTrigger(int id)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->SetTrigger(id) : kParameterNoPlayable;
}

int Animator::ResetTrigger(int id)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->ResetTrigger(id) : kParameterNoPlayable;
}

int Animator::ParameterControlledByCurve(int id)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->ParameterControlledByCurve(id) : kParameterNoPlayable;
}

std::string Animator::ValidateParameterString(int result, const std::string& name)
{
    const char* format = result == kParameterDrivenByCurve ? "Parameter '%s' is controlled by a curve."
                         : result == kParameterNotFound    ? "Parameter '%s' does not exist."
                         : result == kParameterTypeMismatch ? "Parameter type '%s' does not match."
                                                            : nullptr;
    if (format == nullptr)
        return std::string();
    const int size = std::snprintf(nullptr, 0, format, name.c_str());
    std::string message(size_t(size > 0 ? size : 0), '\0');
    std::snprintf(message.data(), message.size() + 1, format, name.c_str());
    return message;
}

std::string Animator::ValidateParameterID(int result, int id)
{
    char name[32];
    std::snprintf(name, sizeof name, "Hash %d", id);
    return ValidateParameterString(result, name);
}

int Animator::ScriptingStringToCRC32(const char* name)
{
    return name != nullptr ? int(arkimo::CRC32(name)) : 0;
}

// [SECTION] Layers, states and transitions

int Animator::GetLayerCount()
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->GetLayerCount() : 0;
}

std::string Animator::GetLayerName(int layer)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->GetLayerName(layer) : std::string();
}

int Animator::GetLayerIndex(const std::string& name)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->GetLayerIndex(name) : -1;
}

float Animator::GetLayerWeight(int layer)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->GetLayerWeight(layer) : -1.0f;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    if (m_BoundPlayable == nullptr || !HasControllerPlayables() || !std::isfinite(weight))
        return;
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        p->SetLayerWeight(layer, weight);
}

std::vector<AnimatorControllerParameter> Animator::GetParameters()
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr ? p->GetParameters() : std::vector<AnimatorControllerParameter>();
}

bool Animator::IsInTransition(int layer)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr && p->IsInTransition(layer);
}

bool Animator::GetAnimatorClipInfo(int layer, bool next, std::vector<AnimatorControllerClipInfo>& clips)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr && p->GetAnimatorClipInfo(layer, next, clips);
}

bool Animator::GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr && p->GetAnimatorStateInfo(layer, which, info);
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr && p->GetAnimatorTransitionInfo(layer, info);
}

bool Animator::HasState(int layer, int stateId)
{
    AnimatorControllerPlayable* p = FirstControllerPlayable();
    return p != nullptr && p->HasState(layer, stateId);
}

std::string Animator::ResolveHash(int hash)
{
    if (m_RuntimeController.Resolve() == nullptr || m_ControllerPlayable == nullptr)
        return std::string();
    return m_ControllerPlayable->ResolveHash(hash);
}

void Animator::GotoState(int stateId, int layer, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (m_RuntimeController.Resolve() == nullptr || m_ControllerPlayable == nullptr || !HasControllerPlayables())
        return;
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        p->GotoState(layer, stateId, normalizedTime, transitionDuration, transitionTime);
}

void Animator::GotoStateInFixedTime(int stateId, int layer, float fixedTime, float transitionDuration,
                                    float transitionTime)
{
    if (m_RuntimeController.Resolve() == nullptr || m_ControllerPlayable == nullptr || !HasControllerPlayables())
        return;
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        p->GotoStateInFixedTime(layer, stateId, fixedTime, transitionDuration, transitionTime);
}

// [SECTION] Avatar input settings

void Animator::SetLayersAffectMassCenter(bool affect)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter = affect;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return m_AvatarDataSet.m_IsInitialized && m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter;
}

void Animator::SetFeetPivotActive(float value)
{
    if (m_AvatarDataSet.m_IsInitialized && std::isfinite(value))
        m_AvatarDataSet.m_AvatarInput->m_FeetPivotActive = value;
}

float Animator::GetFeetPivotActive() const
{
    return m_AvatarDataSet.m_IsInitialized ? m_AvatarDataSet.m_AvatarInput->m_FeetPivotActive : 0.0f;
}

void Animator::SetStabilizeFeet(bool stabilize)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarInput->m_StabilizeFeet = stabilize;
}

bool Animator::GetStabilizeFeet() const
{
    return m_AvatarDataSet.m_IsInitialized && m_AvatarDataSet.m_AvatarInput->m_StabilizeFeet;
}

// [SECTION] IK

arkimo::human::HumanPose* Animator::IKPose() const
{
    if (!m_AvatarDataSet.m_IsInitialized || !IsInIKPass())
        return nullptr;
    const am::AvatarConstant* avatar = m_AvatarDataSet.m_AvatarConstant;
    if (avatar == nullptr || !am::IsHuman(*avatar) || avatar->m_Human->m_Skeleton.IsNull())
        return nullptr;
    return m_AvatarDataSet.m_AvatarOutput->m_HumanPose;
}

bool Animator::IKAllowed(int goal) const
{
    return goal >= 0 && goal < 4 && IKPose() != nullptr;
}

Vector3f Animator::GetGoalPosition(int goal) const
{
    return IKAllowed(goal) ? V(IKPose()->m_GoalArray[goal].m_X.t) : Vector3f(0, 0, 0);
}

void Animator::SetGoalPosition(int goal, const Vector3f& position)
{
    if (IKAllowed(goal) && IsFinite(position))
        IKPose()->m_GoalArray[goal].m_X.t = F(position);
}

Quaternionf Animator::GetGoalRotation(int goal) const
{
    if (!IKAllowed(goal))
        return Quaternionf(0, 0, 0, 1);
    return NormalizeOrIdentity(Q(IKPose()->m_GoalArray[goal].m_X.q) * GoalOffset(goal));
}

void Animator::SetGoalRotation(int goal, const Quaternionf& rotation)
{
    if (IKAllowed(goal) && IsFinite(rotation))
        IKPose()->m_GoalArray[goal].m_X.q = F(NormalizeOrIdentity(rotation * Conjugate(GoalOffset(goal))));
}

float Animator::GetGoalWeightPosition(int goal) const
{
    return IKAllowed(goal) ? IKPose()->m_GoalArray[goal].m_WeightT : 0.0f;
}

void Animator::SetGoalWeightPosition(int goal, float weight)
{
    if (IKAllowed(goal) && std::isfinite(weight))
        IKPose()->m_GoalArray[goal].m_WeightT = weight;
}

float Animator::GetGoalWeightRotation(int goal) const
{
    return IKAllowed(goal) ? IKPose()->m_GoalArray[goal].m_WeightR : 0.0f;
}

void Animator::SetGoalWeightRotation(int goal, float weight)
{
    if (IKAllowed(goal) && std::isfinite(weight))
        IKPose()->m_GoalArray[goal].m_WeightR = weight;
}

Vector3f Animator::GetHintPosition(int goal) const
{
    return IKAllowed(goal) ? V(IKPose()->m_GoalArray[goal].m_HintT) : Vector3f(0, 0, 0);
}

void Animator::SetHintPosition(int goal, const Vector3f& position)
{
    if (IKAllowed(goal) && IsFinite(position))
        IKPose()->m_GoalArray[goal].m_HintT = F(position);
}

float Animator::GetHintWeightPosition(int goal) const
{
    return IKAllowed(goal) ? IKPose()->m_GoalArray[goal].m_HintWeightT : 0.0f;
}

void Animator::SetHintWeightPosition(int goal, float weight)
{
    if (IKAllowed(goal) && std::isfinite(weight))
        IKPose()->m_GoalArray[goal].m_HintWeightT = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (arkimo::human::HumanPose* pose = IKPose(); pose != nullptr && IsFinite(position))
        pose->m_LookAtPosition = F(position);
}

void Animator::SetLookAtClampWeight(float weight)
{
    if (arkimo::human::HumanPose* pose = IKPose(); pose != nullptr && std::isfinite(weight))
        pose->m_LookAtWeight.x = weight;
}

void Animator::SetLookAtBodyWeight(float weight)
{
    if (arkimo::human::HumanPose* pose = IKPose(); pose != nullptr && std::isfinite(weight))
        pose->m_LookAtWeight.y = weight;
}

void Animator::SetLookAtHeadWeight(float weight)
{
    if (arkimo::human::HumanPose* pose = IKPose(); pose != nullptr && std::isfinite(weight))
        pose->m_LookAtWeight.z = weight;
}

void Animator::SetLookAtEyesWeight(float weight)
{
    if (arkimo::human::HumanPose* pose = IKPose(); pose != nullptr && std::isfinite(weight))
        pose->m_LookAtWeight.w = weight;
}

// [SECTION] Bones

void Animator::SetBoneLocalRotation(int humanBone, const Quaternionf& rotation)
{
    if (!m_AvatarDataSet.m_IsInitialized || !IsFinite(rotation))
        return;
    const am::AvatarConstant& avatar = *m_AvatarDataSet.m_AvatarConstant;
    const arkimo::skeleton::SkeletonPose* pose = m_AvatarDataSet.m_AvatarWorkspace->m_BodyPoseLocal;
    if (!am::IsHuman(avatar) || pose == nullptr)
        return;
    const int node = HumanBoneNode(avatar, humanBone);
    if (node < 0 || uint32_t(node) >= pose->m_Count)
        return;
    const_cast<arkimo::skeleton::SkeletonPose*>(pose)->m_X[node].q = F(rotation);
}

Transform* Animator::GetBoneTransform(int humanBone)
{
    if (!m_AvatarDataSet.m_IsInitialized)
        return nullptr;
    const am::AvatarConstant& avatar = *m_AvatarDataSet.m_AvatarConstant;
    const AvatarBindingConstant* binding = m_AvatarDataSet.m_AvatarBindingConstant;
    if (!am::IsHuman(avatar) || binding == nullptr)
        return nullptr;
    const int bone = HumanBoneNode(avatar, humanBone);
    if (bone < 0 || uint32_t(bone) >= avatar.m_HumanSkeletonIndexCount)
        return nullptr;
    const int node = avatar.m_HumanSkeletonIndexArray[bone];
    if (node < 0)
        return nullptr;
    if (m_HasTransformHierarchy)
        return uint32_t(node) < binding->skeletonBindingsCount ? binding->skeletonBindings[node] : nullptr;
    for (uint32_t i = 0; i < binding->exposedTransformCount; ++i)
        if (binding->exposedTransforms[i].skeletonIndex == node)
            return binding->exposedTransforms[i].transform;
    return nullptr;
}

bool Animator::IsBoneTransform(const Transform* transform) const
{
    const AvatarBindingConstant* binding = m_AvatarDataSet.m_AvatarBindingConstant;
    if (!m_AvatarDataSet.m_IsInitialized || binding == nullptr || transform == nullptr)
        return false;
    if (m_HasTransformHierarchy)
    {
        for (uint32_t i = 0; i < binding->skeletonBindingsCount; ++i)
            if (binding->skeletonBindings[i] == transform)
                return true;
        return false;
    }
    for (uint32_t i = 0; i < binding->exposedTransformCount; ++i)
        if (binding->exposedTransforms[i].transform == transform && binding->exposedTransforms[i].skeletonIndex != -1)
            return true;
    return false;
}
