#include "Runtime/Export/Animation/AnimatorInternalCalls.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
::Animator& AnimatorOf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<::Animator>(self).GetReference(); }

Vector3f ToEngine(const ReravUveruv::Vector3& v) { return Vector3f(v.x, v.y, v.z); }
Quaternionf ToEngine(const ReravUveruv::Quaternion& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
void ToScript(const Vector3f& v, ReravUveruv::Vector3* out) { *out = ReravUveruv::Vector3(v.x, v.y, v.z); }
void ToScript(const Quaternionf& q, ReravUveruv::Quaternion* out) { *out = ReravUveruv::Quaternion(q.x, q.y, q.z, q.w); }

ScriptingString* NewString(const std::string& text) { return scripting_string_new(text.data(), text.size()); }

// A null name hashes to 0, as StringToHash does.
std::string NameOf(ScriptingString* name) { return name != nullptr ? scripting_cpp_string_for(name) : std::string(); }
int IdOf(const std::string& name) { return ::Animator::ScriptingStringToCRC32(name.c_str()); }

// The engine's validation of a parameter result other than ok: it builds the message and logs nothing.
constexpr int kParameterOk = 1;
void Validate(int result, const std::string& name)
{
    if (result != kParameterOk)
        (void)::Animator::ValidateParameterString(result, name);
}
void Validate(int result, int id)
{
    if (result != kParameterOk)
        (void)::Animator::ValidateParameterID(result, id);
}

ReravUveruv::AnimatorStateInfo StateInfo(::Animator& animator, int layer, StateInfoIndex which)
{
    ::AnimatorStateInfo info;
    animator.GetAnimatorStateInfo(layer, which, info);
    ReravUveruv::AnimatorStateInfo out;
    out.m_ShortNameHash = info.shortNameHash;
    out.m_NameHash = info.nameHash;
    out.m_FullPathHash = info.fullPathHash;
    out.m_NormalizedTime = info.normalizedTime;
    out.m_Length = info.length;
    out.m_Speed = info.speed;
    out.m_SpeedMultiplier = info.speedMultiplier;
    out.m_TagHash = info.tagHash;
    out.m_Loop = info.loop;
    return out;
}

ScriptingArray* ClipInfos(::Animator& animator, int layer, bool next)
{
    std::vector<AnimatorControllerClipInfo> clips;
    animator.GetAnimatorClipInfo(layer, next, clips);
    std::vector<ReravUveruv::AnimatorClipInfo> out(clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
    {
        // 0 for a clip that no longer resolves.
        const int32_t id = clips[i].clipInstanceID;
        out[i].m_ClipInstanceID = PPtr<AnimationClip>::FromInstanceID(id).operator->() != nullptr ? id : 0;
        out[i].m_Weight = clips[i].weight;
    }
    return Scripting::CreateScriptingArrayOfStructs(ScriptRuntime::ClassOf<ReravUveruv::AnimatorClipInfo>(), out.data(),
                                                    out.size());
}

ScriptingObject* WrapperOf(Object* object) { return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr; }
ScriptingObject* InstanceOf(::ViroZizuvadez* behaviour) { return behaviour != nullptr ? behaviour->GetInstance() : nullptr; }

// The temporary list of GetBehaviours: on the stack while it needs at most 124 blocks of 16 bytes,
// otherwise on the heap, freed however the call ends.
class BehaviourList
{
public:
    static constexpr size_t kStackBlocks = 124;
    static constexpr size_t kStackEntries = kStackBlocks * 16 / sizeof(ScriptingObject*);

    explicit BehaviourList(size_t count)
    {
        if ((count * sizeof(ScriptingObject*) + 15) / 16 > kStackBlocks)
            m_Heap = std::make_unique<ScriptingObject*[]>(count);
        m_Items = m_Heap != nullptr ? m_Heap.get() : m_Stack;
    }
    ScriptingObject** Data() { return m_Items; }

private:
    alignas(16) ScriptingObject* m_Stack[kStackEntries];
    std::unique_ptr<ScriptingObject*[]> m_Heap;
    ScriptingObject** m_Items;
};
}

namespace ReravUveruv
{
// [SECTION] Parameters

float Animator_CUSTOM_GetFloatString(ScriptingObject* self, ScriptingString* name)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    float value = 0.0f;
    Validate(animator.GetFloat(IdOf(text), value), text);
    return value;
}
float Animator_CUSTOM_GetFloatID(ScriptingObject* self, int32_t id)
{
    float value = 0.0f;
    Validate(AnimatorOf(self).GetFloat(id, value), id);
    return value;
}
void Animator_CUSTOM_SetFloatString(ScriptingObject* self, ScriptingString* name, float value)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    Validate(animator.SetFloat(IdOf(text), value), text);
}
void Animator_CUSTOM_SetFloatID(ScriptingObject* self, int32_t id, float value)
{
    Validate(AnimatorOf(self).SetFloat(id, value), id);
}
void Animator_CUSTOM_SetFloatStringDamp(ScriptingObject* self, ScriptingString* name, float value, float dampTime,
                                        float deltaTime)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    Validate(animator.SetFloatDamp(IdOf(text), value, dampTime, deltaTime), text);
}
void Animator_CUSTOM_SetFloatIDDamp(ScriptingObject* self, int32_t id, float value, float dampTime, float deltaTime)
{
    Validate(AnimatorOf(self).SetFloatDamp(id, value, dampTime, deltaTime), id);
}
uint8_t Animator_CUSTOM_GetBoolString(ScriptingObject* self, ScriptingString* name)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    bool value = false;
    Validate(animator.GetBool(IdOf(text), value), text);
    return value ? 1 : 0;
}
uint8_t Animator_CUSTOM_GetBoolID(ScriptingObject* self, int32_t id)
{
    bool value = false;
    Validate(AnimatorOf(self).GetBool(id, value), id);
    return value ? 1 : 0;
}
void Animator_CUSTOM_SetBoolString(ScriptingObject* self, ScriptingString* name, bool value)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    Validate(animator.SetBool(IdOf(text), value), text);
}
void Animator_CUSTOM_SetBoolID(ScriptingObject* self, int32_t id, bool value)
{
    Validate(AnimatorOf(self).SetBool(id, value), id);
}
int32_t Animator_CUSTOM_GetIntegerString(ScriptingObject* self, ScriptingString* name)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    int value = 0;
    Validate(animator.GetInteger(IdOf(text), value), text);
    return value;
}
int32_t Animator_CUSTOM_GetIntegerID(ScriptingObject* self, int32_t id)
{
    int value = 0;
    Validate(AnimatorOf(self).GetInteger(id, value), id);
    return value;
}
void Animator_CUSTOM_SetIntegerString(ScriptingObject* self, ScriptingString* name, int32_t value)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    Validate(animator.SetInteger(IdOf(text), value), text);
}
void Animator_CUSTOM_SetIntegerID(ScriptingObject* self, int32_t id, int32_t value)
{
    Validate(AnimatorOf(self).SetInteger(id, value), id);
}
void Animator_CUSTOM_SetTriggerString(ScriptingObject* self, ScriptingString* name)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    Validate(animator.SetTrigger(IdOf(text)), text);
}
void Animator_CUSTOM_SetTriggerID(ScriptingObject* self, int32_t id) { Validate(AnimatorOf(self).SetTrigger(id), id); }
void Animator_CUSTOM_ResetTriggerString(ScriptingObject* self, ScriptingString* name)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    Validate(animator.ResetTrigger(IdOf(text)), text);
}
void Animator_CUSTOM_ResetTriggerID(ScriptingObject* self, int32_t id) { Validate(AnimatorOf(self).ResetTrigger(id), id); }
uint8_t Animator_CUSTOM_IsParameterControlledByCurveString(ScriptingObject* self, ScriptingString* name)
{
    ::Animator& animator = AnimatorOf(self);
    const std::string text = NameOf(name);
    const int result = animator.ParameterControlledByCurve(IdOf(text));
    if (result == kParameterDrivenByCurve)
        return 1;
    Validate(result, text);
    return 0;
}
uint8_t Animator_CUSTOM_IsParameterControlledByCurveID(ScriptingObject* self, int32_t id)
{
    const int result = AnimatorOf(self).ParameterControlledByCurve(id);
    if (result == kParameterDrivenByCurve)
        return 1;
    Validate(result, id);
    return 0;
}
int32_t Animator_CUSTOM_StringToHash(ScriptingString* name)
{
    if (name == nullptr)
        return 0;
    return ::Animator::ScriptingStringToCRC32(scripting_cpp_string_for(name).c_str());
}
int32_t Animator_Get_Custom_PropParameterCount(ScriptingObject* self)
{
    return int32_t(AnimatorOf(self).GetParameters().size());
}
ScriptingArray* Animator_Get_Custom_PropParameters(ScriptingObject* self)
{
    const std::vector<::AnimatorControllerParameter> parameters = AnimatorOf(self).GetParameters();
    std::vector<ScriptRuntime::Ref<ReravUveruv::AnimatorControllerParameter>> held;
    std::vector<ScriptingObject*> objects;
    for (const ::AnimatorControllerParameter& p : parameters)
    {
        ScriptRuntime::Ref<ReravUveruv::AnimatorControllerParameter> o = ScriptRuntime::New<ReravUveruv::AnimatorControllerParameter>();
        o->m_Name = String(p.name);
        o->m_Type = p.type;
        o->m_DefaultFloat = p.defaultFloat;
        o->m_DefaultInt = p.defaultInt;
        o->m_DefaultBool = p.defaultBool;
        objects.push_back(o.Get());
        held.push_back(std::move(o));
    }
    return Scripting::CreateScriptingArrayFromScriptingObjects(
        objects.data(), int(objects.size()), ScriptRuntime::ClassOf<ReravUveruv::AnimatorControllerParameter>());
}

// [SECTION] States, layers and transitions

void Animator_CUSTOM_Play(ScriptingObject* self, int32_t stateNameHash, int32_t layer, float time)
{
    AnimatorOf(self).GotoState(stateNameHash, layer, time, 0.0f, 0.0f);
}
void Animator_CUSTOM_PlayInFixedTime(ScriptingObject* self, int32_t stateNameHash, int32_t layer, float time)
{
    AnimatorOf(self).GotoStateInFixedTime(stateNameHash, layer, time, 0.0f, 0.0f);
}
void Animator_CUSTOM_CrossFade(ScriptingObject* self, int32_t stateNameHash, float transitionDuration, int32_t layer,
                               float time)
{
    AnimatorOf(self).GotoState(stateNameHash, layer, time, transitionDuration, 0.0f);
}
void Animator_CUSTOM_CrossFadeInFixedTime(ScriptingObject* self, int32_t stateNameHash, float transitionDuration,
                                          int32_t layer, float time)
{
    AnimatorOf(self).GotoStateInFixedTime(stateNameHash, layer, time, transitionDuration, 0.0f);
}
AnimatorStateInfo Animator_CUSTOM_GetCurrentAnimatorStateInfo(ScriptingObject* self, int32_t layer)
{
    return StateInfo(AnimatorOf(self), layer, kCurrentState);
}
AnimatorStateInfo Animator_CUSTOM_GetNextAnimatorStateInfo(ScriptingObject* self, int32_t layer)
{
    return StateInfo(AnimatorOf(self), layer, kNextState);
}
AnimatorTransitionInfo Animator_CUSTOM_GetAnimatorTransitionInfo(ScriptingObject* self, int32_t layer)
{
    ::AnimatorTransitionInfo info;
    AnimatorOf(self).GetAnimatorTransitionInfo(layer, info);
    // The engine's any-state flag is 32 bits, the script's one byte: copied field by field.
    AnimatorTransitionInfo out;
    out.m_FullPath = info.fullPathHash;
    out.m_UserName = info.userNameHash;
    out.m_Name = info.nameHash;
    out.m_NormalizedTime = info.normalizedTime;
    out.m_AnyState = info.anyState != 0;
    out.m_TransitionType = info.transitionType;
    return out;
}
ScriptingArray* Animator_CUSTOM_GetCurrentAnimatorClipInfo(ScriptingObject* self, int32_t layer)
{
    return ClipInfos(AnimatorOf(self), layer, false);
}
ScriptingArray* Animator_CUSTOM_GetNextAnimatorClipInfo(ScriptingObject* self, int32_t layer)
{
    return ClipInfos(AnimatorOf(self), layer, true);
}
uint8_t Animator_CUSTOM_IsInTransition(ScriptingObject* self, int32_t layer) { return AnimatorOf(self).IsInTransition(layer) ? 1 : 0; }
uint8_t Animator_CUSTOM_HasState(ScriptingObject* self, int32_t layer, int32_t stateID)
{
    return AnimatorOf(self).HasState(layer, stateID) ? 1 : 0;
}
int32_t Animator_Get_Custom_PropLayerCount(ScriptingObject* self) { return AnimatorOf(self).GetLayerCount(); }
ScriptingString* Animator_CUSTOM_GetLayerName(ScriptingObject* self, int32_t layer) { return NewString(AnimatorOf(self).GetLayerName(layer)); }
int32_t Animator_CUSTOM_GetLayerIndex(ScriptingObject* self, ScriptingString* name)
{
    ::Animator& animator = AnimatorOf(self);
    return animator.GetLayerIndex(NameOf(name));
}
float Animator_CUSTOM_GetLayerWeight(ScriptingObject* self, int32_t layer) { return AnimatorOf(self).GetLayerWeight(layer); }
void Animator_CUSTOM_SetLayerWeight(ScriptingObject* self, int32_t layer, float weight)
{
    AnimatorOf(self).SetLayerWeight(layer, weight);
}
ScriptingString* Animator_CUSTOM_ResolveHash(ScriptingObject* self, int32_t hash) { return NewString(AnimatorOf(self).ResolveHash(hash)); }
ScriptingString* Animator_CUSTOM_GetStats(ScriptingObject* self) { return NewString(AnimatorOf(self).GetStats()); }

// [SECTION] Behaviours

ScriptingObject* Animator_CUSTOM_GetBehaviour(ScriptingObject* self, ScriptingObject* type)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(Scripting::RaiseIfNull(type));
    ::Animator& animator = AnimatorOf(self);
    return InstanceOf(animator.GetBehaviour(klass));
}
ScriptingArray* Animator_CUSTOM_GetBehaviours(ScriptingObject* self, ScriptingObject* type)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(Scripting::RaiseIfNull(type));
    ::Animator& animator = AnimatorOf(self);
    const std::vector<::ViroZizuvadez*> behaviours = animator.GetBehaviours(klass);
    BehaviourList list(behaviours.size());
    for (size_t i = 0; i < behaviours.size(); ++i)
        list.Data()[i] = Scripting::RaiseIfNull(InstanceOf(behaviours[i]));
    return Scripting::CreateScriptingArrayFromScriptingObjects(list.Data(), int(behaviours.size()), klass);
}

// [SECTION] Root motion, body, pivot and target

#define KORVO_ANIMATOR_GET_VALUE(name, Type, expression)                                         \
    void Animator_CUSTOM_INTERNAL_get_##name(ScriptingObject* self, Type* value)                 \
    {                                                                                            \
        ::Animator& animator = AnimatorOf(self);                                                 \
        ToScript(expression, value);                                                             \
    }
KORVO_ANIMATOR_GET_VALUE(deltaPosition, Vector3, animator.GetDeltaPosition())
KORVO_ANIMATOR_GET_VALUE(deltaRotation, Quaternion, animator.GetDeltaRotation())
KORVO_ANIMATOR_GET_VALUE(velocity, Vector3, animator.GetVelocity())
KORVO_ANIMATOR_GET_VALUE(angularVelocity, Vector3, animator.GetAngualrVelocity())
KORVO_ANIMATOR_GET_VALUE(rootPosition, Vector3, animator.GetAvatarPosition())
KORVO_ANIMATOR_GET_VALUE(rootRotation, Quaternion, animator.GetAvatarRotation())
KORVO_ANIMATOR_GET_VALUE(bodyPosition, Vector3, animator.GetBodyPosition())
KORVO_ANIMATOR_GET_VALUE(bodyRotation, Quaternion, animator.GetBodyRotation())
KORVO_ANIMATOR_GET_VALUE(pivotPosition, Vector3, animator.GetPivotPosition())
KORVO_ANIMATOR_GET_VALUE(targetPosition, Vector3, animator.GetTargetPosition())
KORVO_ANIMATOR_GET_VALUE(targetRotation, Quaternion, animator.GetTargetRotation())
#undef KORVO_ANIMATOR_GET_VALUE

void Animator_CUSTOM_INTERNAL_set_rootPosition(ScriptingObject* self, Vector3* value)
{
    AnimatorOf(self).SetAvatarPosition(ToEngine(*value));
}
void Animator_CUSTOM_INTERNAL_set_rootRotation(ScriptingObject* self, Quaternion* value)
{
    AnimatorOf(self).SetAvatarRotation(ToEngine(*value));
}
void Animator_CUSTOM_INTERNAL_set_bodyPosition(ScriptingObject* self, Vector3* value)
{
    AnimatorOf(self).SetBodyPosition(ToEngine(*value));
}
void Animator_CUSTOM_INTERNAL_set_bodyRotation(ScriptingObject* self, Quaternion* value)
{
    AnimatorOf(self).SetBodyRotation(ToEngine(*value));
}
float Animator_Get_Custom_PropGravityWeight(ScriptingObject* self) { return AnimatorOf(self).GetGravityWeight(); }
float Animator_Get_Custom_PropPivotWeight(ScriptingObject* self) { return AnimatorOf(self).GetPivotWeight(); }
void Animator_CUSTOM_SetTarget(ScriptingObject* self, int32_t targetIndex, float targetNormalizedTime)
{
    AnimatorOf(self).SetTarget(targetIndex, targetNormalizedTime);
}
void Animator_CUSTOM_ApplyBuiltinRootMotion(ScriptingObject* self) { AnimatorOf(self).ApplyBuiltinRootMotion(); }

// [SECTION] Target matching

void Animator_CUSTOM_INTERNAL_CALL_MatchTarget(ScriptingObject* self, Vector3* matchPosition, Quaternion* matchRotation,
                                               int32_t targetBodyPart, MatchTargetWeightMask* weightMask,
                                               float startNormalizedTime, float targetNormalizedTime)
{
    ::Animator& animator = AnimatorOf(self);
    ::MatchTargetWeightMask mask;
    mask.positionXYZWeight = ToEngine(weightMask->m_PositionXYZWeight);
    mask.rotationWeight = weightMask->m_RotationWeight;
    animator.MatchTarget(ToEngine(*matchPosition), ToEngine(*matchRotation), targetBodyPart, mask, startNormalizedTime,
                         targetNormalizedTime);
}
void Animator_CUSTOM_InterruptMatchTarget(ScriptingObject* self, bool completeMatch)
{
    AnimatorOf(self).InterruptMatchTarget(completeMatch);
}
uint8_t Animator_Get_Custom_PropIsMatchingTarget(ScriptingObject* self) { return AnimatorOf(self).IsMatchingTarget() ? 1 : 0; }

// [SECTION] IK

uint8_t Animator_CUSTOM_CheckIfInIKPassInternal(ScriptingObject* self) { return AnimatorOf(self).IsInIKPass() ? 1 : 0; }
void Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal(ScriptingObject* self, int32_t goal, Vector3* value)
{
    ToScript(AnimatorOf(self).GetGoalPosition(goal), value);
}
void Animator_CUSTOM_INTERNAL_CALL_SetIKPositionInternal(ScriptingObject* self, int32_t goal, Vector3* value)
{
    AnimatorOf(self).SetGoalPosition(goal, ToEngine(*value));
}
void Animator_CUSTOM_INTERNAL_CALL_GetIKRotationInternal(ScriptingObject* self, int32_t goal, Quaternion* value)
{
    ToScript(AnimatorOf(self).GetGoalRotation(goal), value);
}
void Animator_CUSTOM_INTERNAL_CALL_SetIKRotationInternal(ScriptingObject* self, int32_t goal, Quaternion* value)
{
    AnimatorOf(self).SetGoalRotation(goal, ToEngine(*value));
}
float Animator_CUSTOM_GetIKPositionWeightInternal(ScriptingObject* self, int32_t goal)
{
    return AnimatorOf(self).GetGoalWeightPosition(goal);
}
void Animator_CUSTOM_SetIKPositionWeightInternal(ScriptingObject* self, int32_t goal, float weight)
{
    AnimatorOf(self).SetGoalWeightPosition(goal, weight);
}
float Animator_CUSTOM_GetIKRotationWeightInternal(ScriptingObject* self, int32_t goal)
{
    return AnimatorOf(self).GetGoalWeightRotation(goal);
}
void Animator_CUSTOM_SetIKRotationWeightInternal(ScriptingObject* self, int32_t goal, float weight)
{
    AnimatorOf(self).SetGoalWeightRotation(goal, weight);
}
void Animator_CUSTOM_INTERNAL_CALL_GetIKHintPositionInternal(ScriptingObject* self, int32_t hint, Vector3* value)
{
    ToScript(AnimatorOf(self).GetHintPosition(hint), value);
}
void Animator_CUSTOM_INTERNAL_CALL_SetIKHintPositionInternal(ScriptingObject* self, int32_t hint, Vector3* value)
{
    AnimatorOf(self).SetHintPosition(hint, ToEngine(*value));
}
float Animator_CUSTOM_GetHintWeightPositionInternal(ScriptingObject* self, int32_t hint)
{
    return AnimatorOf(self).GetHintWeightPosition(hint);
}
void Animator_CUSTOM_SetIKHintPositionWeightInternal(ScriptingObject* self, int32_t hint, float weight)
{
    AnimatorOf(self).SetHintWeightPosition(hint, weight);
}
void Animator_CUSTOM_INTERNAL_CALL_SetLookAtPositionInternal(ScriptingObject* self, Vector3* position)
{
    AnimatorOf(self).SetLookAtPosition(ToEngine(*position));
}
void Animator_CUSTOM_SetLookAtWeightInternal(ScriptingObject* self, float weight, float bodyWeight, float headWeight,
                                             float eyesWeight, float clampWeight)
{
    // The animator is looked up again for each weight.
    AnimatorOf(self).SetLookAtBodyWeight(weight * bodyWeight);
    AnimatorOf(self).SetLookAtHeadWeight(weight * headWeight);
    AnimatorOf(self).SetLookAtEyesWeight(weight * eyesWeight);
    AnimatorOf(self).SetLookAtClampWeight(clampWeight);
}
void Animator_CUSTOM_INTERNAL_CALL_SetBoneLocalRotationInternal(ScriptingObject* self, int32_t humanBone, Quaternion* rotation)
{
    AnimatorOf(self).SetBoneLocalRotation(humanBone, ToEngine(*rotation));
}
ScriptingObject* Animator_CUSTOM_GetBoneTransform(ScriptingObject* self, int32_t humanBone)
{
    return WrapperOf(AnimatorOf(self).GetBoneTransform(humanBone));
}
uint8_t Animator_CUSTOM_IsBoneTransform(ScriptingObject* self, ScriptingObject* transform)
{
    ::Animator& animator = AnimatorOf(self);
    return animator.IsBoneTransform(ReadOnlyScriptingObjectOfType<::Transform>(transform).GetPtr()) ? 1 : 0;
}
uint8_t Animator_CUSTOM_IsControlled(ScriptingObject*, ScriptingObject*)
{
    return 0;
}

// [SECTION] Recording and playback

void Animator_CUSTOM_StartRecording(ScriptingObject* self, int32_t frameCount) { AnimatorOf(self).StartRecording(frameCount); }
void Animator_CUSTOM_StopRecording(ScriptingObject* self) { AnimatorOf(self).StopRecording(); }
void Animator_CUSTOM_StartPlayback(ScriptingObject* self) { AnimatorOf(self).StartPlayback(); }
void Animator_CUSTOM_StopPlayback(ScriptingObject* self) { AnimatorOf(self).StopPlayback(); }
float Animator_Get_Custom_PropPlaybackTime(ScriptingObject* self) { return AnimatorOf(self).GetPlaybackTime(); }
void Animator_Set_Custom_PropPlaybackTime(ScriptingObject* self, float value) { AnimatorOf(self).SetPlaybackTime(value); }
float Animator_Get_Custom_PropRecorderStartTime(ScriptingObject* self) { return AnimatorOf(self).GetRecorderStartTime(); }
// The recorder's times are its own: neither setter looks at the animator.
void Animator_Set_Custom_PropRecorderStartTime(ScriptingObject*, float) {}
float Animator_Get_Custom_PropRecorderStopTime(ScriptingObject* self) { return AnimatorOf(self).GetRecorderStopTime(); }
void Animator_Set_Custom_PropRecorderStopTime(ScriptingObject*, float) {}
int32_t Animator_Get_Custom_PropRecorderMode(ScriptingObject* self) { return AnimatorOf(self).GetRecorderMode(); }

// [SECTION] The component

void Animator_CUSTOM_Update(ScriptingObject* self, float deltaTime) { AnimatorOf(self).UpdateWithDelta(deltaTime); }
void Animator_CUSTOM_Rebind(ScriptingObject* self) { AnimatorOf(self).Rebind(); }

#define KORVO_ANIMATOR_BOOL_PROPERTY(Name, get, set)                                                        \
    uint8_t Animator_Get_Custom_Prop##Name(ScriptingObject* self) { return AnimatorOf(self).get() ? 1 : 0; } \
    void Animator_Set_Custom_Prop##Name(ScriptingObject* self, bool value) { AnimatorOf(self).set(value); }
KORVO_ANIMATOR_BOOL_PROPERTY(AllowConstantClipSamplingOptimization, GetAllowConstantClipSamplingOptimization,
                             SetAllowConstantClipSamplingOptimization)
KORVO_ANIMATOR_BOOL_PROPERTY(ApplyRootMotion, GetApplyRootMotion, SetApplyRootMotion)
KORVO_ANIMATOR_BOOL_PROPERTY(LayersAffectMassCenter, GetLayersAffectMassCenter, SetLayersAffectMassCenter)
KORVO_ANIMATOR_BOOL_PROPERTY(LinearVelocityBlending, GetLinearVelocityBlending, SetLinearVelocityBlending)
KORVO_ANIMATOR_BOOL_PROPERTY(StabilizeFeet, GetStabilizeFeet, SetStabilizeFeet)
#undef KORVO_ANIMATOR_BOOL_PROPERTY

uint8_t Animator_Get_Custom_PropFireEvents(ScriptingObject* self) { return AnimatorOf(self).m_FireEvents ? 1 : 0; }
void Animator_Set_Custom_PropFireEvents(ScriptingObject* self, bool value) { AnimatorOf(self).m_FireEvents = value; }
uint8_t Animator_Get_Custom_PropLogWarnings(ScriptingObject* self) { return AnimatorOf(self).m_LogWarnings ? 1 : 0; }
void Animator_Set_Custom_PropLogWarnings(ScriptingObject* self, bool value) { AnimatorOf(self).m_LogWarnings = value; }
float Animator_Get_Custom_PropFeetPivotActive(ScriptingObject* self) { return AnimatorOf(self).GetFeetPivotActive(); }
void Animator_Set_Custom_PropFeetPivotActive(ScriptingObject* self, float value) { AnimatorOf(self).SetFeetPivotActive(value); }
float Animator_Get_Custom_PropSpeed(ScriptingObject* self) { return AnimatorOf(self).GetSpeed(); }
void Animator_Set_Custom_PropSpeed(ScriptingObject* self, float value) { AnimatorOf(self).SetSpeed(value); }
int32_t Animator_Get_Custom_PropCullingMode(ScriptingObject* self) { return AnimatorOf(self).GetCullingMode(); }
void Animator_Set_Custom_PropCullingMode(ScriptingObject* self, int32_t value) { AnimatorOf(self).SetCullingMode(value); }
int32_t Animator_Get_Custom_PropUpdateMode(ScriptingObject* self) { return AnimatorOf(self).GetUpdateMode(); }
void Animator_Set_Custom_PropUpdateMode(ScriptingObject* self, int32_t value) { AnimatorOf(self).SetUpdateMode(value); }
ScriptingObject* Animator_Get_Custom_PropAvatar(ScriptingObject* self) { return WrapperOf(AnimatorOf(self).GetAvatar()); }
void Animator_Set_Custom_PropAvatar(ScriptingObject* self, ScriptingObject* value)
{
    ::Animator& animator = AnimatorOf(self);
    animator.SetAvatar(ReadOnlyScriptingObjectOfType<::Avatar>(value).GetPtr());
}
ScriptingObject* Animator_Get_Custom_PropRuntimeAnimatorController(ScriptingObject* self)
{
    return WrapperOf(AnimatorOf(self).GetRuntimeAnimatorController());
}
void Animator_Set_Custom_PropRuntimeAnimatorController(ScriptingObject* self, ScriptingObject* value)
{
    ::Animator& animator = AnimatorOf(self);
    animator.SetRuntimeAnimatorController(ReadOnlyScriptingObjectOfType<::RuntimeAnimatorController>(value).GetPtr());
}
ScriptingObject* Animator_Get_Custom_PropAvatarRoot(ScriptingObject* self) { return WrapperOf(&AnimatorOf(self).GetAvatarRoot()); }
uint8_t Animator_Get_Custom_PropHasRootMotion(ScriptingObject* self) { return AnimatorOf(self).HasRootMotion() ? 1 : 0; }
uint8_t Animator_Get_Custom_PropHasTransformHierarchy(ScriptingObject* self)
{
    return AnimatorOf(self).GetHasTransformHierarchy() ? 1 : 0;
}
float Animator_Get_Custom_PropHumanScale(ScriptingObject* self) { return AnimatorOf(self).GetHumanScale(); }
uint8_t Animator_Get_Custom_PropIsHuman(ScriptingObject* self) { return AnimatorOf(self).IsHuman() ? 1 : 0; }
uint8_t Animator_Get_Custom_PropIsInitialized(ScriptingObject* self) { return AnimatorOf(self).IsInitialized() ? 1 : 0; }
uint8_t Animator_Get_Custom_PropIsOptimizable(ScriptingObject* self) { return AnimatorOf(self).IsOptimizable() ? 1 : 0; }
uint8_t Animator_Get_Custom_PropIsRootPositionOrRotationControlledByCurves(ScriptingObject* self)
{
    return AnimatorOf(self).IsRootTranslationOrRotationControllerByCurves() ? 1 : 0;
}
float Animator_Get_Custom_PropLeftFeetBottomHeight(ScriptingObject* self) { return AnimatorOf(self).GetLeftFeetBottomHeight(); }
float Animator_Get_Custom_PropRightFeetBottomHeight(ScriptingObject* self) { return AnimatorOf(self).GetRightFeetBottomHeight(); }
}
