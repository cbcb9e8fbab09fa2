// The engine side of the script Animator: all 133 internal calls by their full names, each reaching
// the engine animator, and the edge arguments of every call on a live, a null and a destroyed animator.
#include "tests/Runtime/Animation/AnimatorTestSupport.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Export/Animation/AnimatorInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ReravUveruv::animatorfront
{
using Exception = std::pair<std::string, std::string>;
const Exception kNothing{"nothing", ""};
const Exception kNullReference{"System.NullReferenceException", ""};
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The member names of the script class, as its callers know them.
const char* const kAnimatorCalls[] = {
    "ApplyBuiltinRootMotion",
    "CheckIfInIKPassInternal",
    "CrossFade",
    "CrossFadeInFixedTime",
    "GetAnimatorTransitionInfo",
    "GetBehaviour",
    "GetBehaviours",
    "GetBoneTransform",
    "GetBoolID",
    "GetBoolString",
    "GetCurrentAnimatorClipInfo",
    "GetCurrentAnimatorStateInfo",
    "GetFloatID",
    "GetFloatString",
    "GetHintWeightPositionInternal",
    "GetIKPositionWeightInternal",
    "GetIKRotationWeightInternal",
    "GetIntegerID",
    "GetIntegerString",
    "GetLayerIndex",
    "GetLayerName",
    "GetLayerWeight",
    "GetNextAnimatorClipInfo",
    "GetNextAnimatorStateInfo",
    "GetStats",
    "HasState",
    "INTERNAL_CALL_GetIKHintPositionInternal",
    "INTERNAL_CALL_GetIKPositionInternal",
    "INTERNAL_CALL_GetIKRotationInternal",
    "INTERNAL_CALL_MatchTarget",
    "INTERNAL_CALL_SetBoneLocalRotationInternal",
    "INTERNAL_CALL_SetIKHintPositionInternal",
    "INTERNAL_CALL_SetIKPositionInternal",
    "INTERNAL_CALL_SetIKRotationInternal",
    "INTERNAL_CALL_SetLookAtPositionInternal",
    "INTERNAL_get_angularVelocity",
    "INTERNAL_get_bodyPosition",
    "INTERNAL_get_bodyRotation",
    "INTERNAL_get_deltaPosition",
    "INTERNAL_get_deltaRotation",
    "INTERNAL_get_pivotPosition",
    "INTERNAL_get_rootPosition",
    "INTERNAL_get_rootRotation",
    "INTERNAL_get_targetPosition",
    "INTERNAL_get_targetRotation",
    "INTERNAL_get_velocity",
    "INTERNAL_set_bodyPosition",
    "INTERNAL_set_bodyRotation",
    "INTERNAL_set_rootPosition",
    "INTERNAL_set_rootRotation",
    "InterruptMatchTarget",
    "IsBoneTransform",
    "IsControlled",
    "IsInTransition",
    "IsParameterControlledByCurveID",
    "IsParameterControlledByCurveString",
    "Play",
    "PlayInFixedTime",
    "Rebind",
    "ResetTriggerID",
    "ResetTriggerString",
    "ResolveHash",
    "SetBoolID",
    "SetBoolString",
    "SetFloatID",
    "SetFloatIDDamp",
    "SetFloatString",
    "SetFloatStringDamp",
    "SetIKHintPositionWeightInternal",
    "SetIKPositionWeightInternal",
    "SetIKRotationWeightInternal",
    "SetIntegerID",
    "SetIntegerString",
    "SetLayerWeight",
    "SetLookAtWeightInternal",
    "SetTarget",
    "SetTriggerID",
    "SetTriggerString",
    "StartPlayback",
    "StartRecording",
    "StopPlayback",
    "StopRecording",
    "StringToHash",
    "Update",
    "get_allowConstantClipSamplingOptimization",
    "get_applyRootMotion",
    "get_avatar",
    "get_avatarRoot",
    "get_cullingMode",
    "get_feetPivotActive",
    "get_fireEvents",
    "get_gravityWeight",
    "get_hasRootMotion",
    "get_hasTransformHierarchy",
    "get_humanScale",
    "get_isHuman",
    "get_isInitialized",
    "get_isMatchingTarget",
    "get_isOptimizable",
    "get_isRootPositionOrRotationControlledByCurves",
    "get_layerCount",
    "get_layersAffectMassCenter",
    "get_leftFeetBottomHeight",
    "get_linearVelocityBlending",
    "get_logWarnings",
    "get_parameterCount",
    "get_parameters",
    "get_pivotWeight",
    "get_playbackTime",
    "get_recorderMode",
    "get_recorderStartTime",
    "get_recorderStopTime",
    "get_rightFeetBottomHeight",
    "get_runtimeAnimatorController",
    "get_speed",
    "get_stabilizeFeet",
    "get_updateMode",
    "set_allowConstantClipSamplingOptimization",
    "set_applyRootMotion",
    "set_avatar",
    "set_cullingMode",
    "set_feetPivotActive",
    "set_fireEvents",
    "set_layersAffectMassCenter",
    "set_linearVelocityBlending",
    "set_logWarnings",
    "set_playbackTime",
    "set_recorderStartTime",
    "set_recorderStopTime",
    "set_runtimeAnimatorController",
    "set_speed",
    "set_stabilizeFeet",
    "set_updateMode",
};

std::vector<std::string> AnimatorSignatures()
{
    std::vector<std::string> out;
    for (int i = 0; i < kInternalCallRowCount; ++i)
        if (std::string(kInternalCallRows[i].signature).rfind("ReravUveruv.Animator::", 0) == 0)
            out.push_back(kInternalCallRows[i].signature);
    return out;
}

// Every call with edge arguments: unknown hashes, null names and objects, indices outside their
// ranges, non-finite floats.
using Call = std::function<void(ScriptingObject*)>;
std::vector<std::pair<const char*, Call>> EdgeCalls()
{
    static Vector3 v(kNaN, kInf, -kInf);
    static Quaternion q(0.0f, 0.0f, 0.0f, 0.0f);
    static MatchTargetWeightMask mask{Vector3(kNaN, 1.0f, 1.0f), kNaN};
    return {
        {"SetFloatString", [](ScriptingObject* a) { Animator_CUSTOM_SetFloatString(a, nullptr, kNaN); }},
        {"SetFloatID", [](ScriptingObject* a) { Animator_CUSTOM_SetFloatID(a, 12345, kInf); }},
        {"SetFloatStringDamp", [](ScriptingObject* a) { Animator_CUSTOM_SetFloatStringDamp(a, nullptr, 1.0f, kNaN, -kInf); }},
        {"SetFloatIDDamp", [](ScriptingObject* a) { Animator_CUSTOM_SetFloatIDDamp(a, 0, kNaN, -1.0f, kNaN); }},
        {"GetFloatString", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetFloatString(a, nullptr), 0.0f); }},
        {"GetFloatID", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetFloatID(a, 12345), 0.0f); }},
        {"SetBoolString", [](ScriptingObject* a) { Animator_CUSTOM_SetBoolString(a, nullptr, true); }},
        {"SetBoolID", [](ScriptingObject* a) { Animator_CUSTOM_SetBoolID(a, INT_MIN, true); }},
        {"GetBoolString", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetBoolString(a, nullptr), 0); }},
        {"GetBoolID", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetBoolID(a, INT_MAX), 0); }},
        {"SetIntegerString", [](ScriptingObject* a) { Animator_CUSTOM_SetIntegerString(a, nullptr, INT_MIN); }},
        {"SetIntegerID", [](ScriptingObject* a) { Animator_CUSTOM_SetIntegerID(a, -1, INT_MAX); }},
        {"GetIntegerString", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetIntegerString(a, nullptr), 0); }},
        {"GetIntegerID", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetIntegerID(a, 7), 0); }},
        {"SetTriggerString", [](ScriptingObject* a) { Animator_CUSTOM_SetTriggerString(a, nullptr); }},
        {"SetTriggerID", [](ScriptingObject* a) { Animator_CUSTOM_SetTriggerID(a, 0); }},
        {"ResetTriggerString", [](ScriptingObject* a) { Animator_CUSTOM_ResetTriggerString(a, nullptr); }},
        {"ResetTriggerID", [](ScriptingObject* a) { Animator_CUSTOM_ResetTriggerID(a, 0); }},
        {"IsParameterControlledByCurveString",
         [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_IsParameterControlledByCurveString(a, nullptr), 0); }},
        {"IsParameterControlledByCurveID",
         [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_IsParameterControlledByCurveID(a, 3), 0); }},
        {"Play", [](ScriptingObject* a) { Animator_CUSTOM_Play(a, 0, INT_MAX, -kInf); }},
        {"PlayInFixedTime", [](ScriptingObject* a) { Animator_CUSTOM_PlayInFixedTime(a, 1, -2, kNaN); }},
        {"CrossFade", [](ScriptingObject* a) { Animator_CUSTOM_CrossFade(a, 1, kNaN, 99, -kInf); }},
        {"CrossFadeInFixedTime", [](ScriptingObject* a) { Animator_CUSTOM_CrossFadeInFixedTime(a, 1, -1.0f, -1, kInf); }},
        {"GetCurrentAnimatorStateInfo", [](ScriptingObject* a) { Animator_CUSTOM_GetCurrentAnimatorStateInfo(a, 99); }},
        {"GetNextAnimatorStateInfo", [](ScriptingObject* a) { Animator_CUSTOM_GetNextAnimatorStateInfo(a, -1); }},
        {"GetAnimatorTransitionInfo", [](ScriptingObject* a) { Animator_CUSTOM_GetAnimatorTransitionInfo(a, INT_MIN); }},
        {"GetCurrentAnimatorClipInfo",
         [](ScriptingObject* a) { EXPECT_EQ(GetScriptingArraySize(Animator_CUSTOM_GetCurrentAnimatorClipInfo(a, 99)), 0u); }},
        {"GetNextAnimatorClipInfo", [](ScriptingObject* a) { Animator_CUSTOM_GetNextAnimatorClipInfo(a, -1); }},
        {"IsInTransition", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_IsInTransition(a, -1), 0); }},
        {"HasState", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_HasState(a, 99, 0), 0); }},
        {"GetLayerName", [](ScriptingObject* a) { Animator_CUSTOM_GetLayerName(a, -1); }},
        {"GetLayerIndex", [](ScriptingObject* a) { Animator_CUSTOM_GetLayerIndex(a, nullptr); }},
        {"GetLayerWeight", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetLayerWeight(a, 0), -1.0f); }},
        {"SetLayerWeight", [](ScriptingObject* a) { Animator_CUSTOM_SetLayerWeight(a, 99, kNaN); }},
        {"ResolveHash", [](ScriptingObject* a) { Animator_CUSTOM_ResolveHash(a, 12345); }},
        {"GetStats", [](ScriptingObject* a) { Animator_CUSTOM_GetStats(a); }},
        {"GetBehaviour", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetBehaviour(a, nullptr), nullptr); }},
        {"GetBehaviours", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetBehaviours(a, nullptr), nullptr); }},
        {"INTERNAL_get_deltaPosition", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_deltaPosition(a, &v); }},
        {"INTERNAL_get_deltaRotation", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_deltaRotation(a, &q); }},
        {"INTERNAL_get_velocity", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_velocity(a, &v); }},
        {"INTERNAL_get_angularVelocity", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_angularVelocity(a, &v); }},
        {"INTERNAL_get_rootPosition", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_rootPosition(a, &v); }},
        {"INTERNAL_get_rootRotation", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_rootRotation(a, &q); }},
        {"INTERNAL_get_bodyPosition", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_bodyPosition(a, &v); }},
        {"INTERNAL_get_bodyRotation", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_bodyRotation(a, &q); }},
        {"INTERNAL_get_pivotPosition", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_pivotPosition(a, &v); }},
        {"INTERNAL_get_targetPosition", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_targetPosition(a, &v); }},
        {"INTERNAL_get_targetRotation", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_get_targetRotation(a, &q); }},
        {"INTERNAL_set_rootPosition",
         [](ScriptingObject* a) { Vector3 nan(kNaN, kNaN, kNaN); Animator_CUSTOM_INTERNAL_set_rootPosition(a, &nan); }},
        {"INTERNAL_set_rootRotation",
         [](ScriptingObject* a) { Quaternion zero(0, 0, 0, 0); Animator_CUSTOM_INTERNAL_set_rootRotation(a, &zero); }},
        {"INTERNAL_set_bodyPosition",
         [](ScriptingObject* a) { Vector3 inf(kInf, 0, 0); Animator_CUSTOM_INTERNAL_set_bodyPosition(a, &inf); }},
        {"INTERNAL_set_bodyRotation",
         [](ScriptingObject* a) { Quaternion nan(kNaN, 0, 0, 1); Animator_CUSTOM_INTERNAL_set_bodyRotation(a, &nan); }},
        {"get_gravityWeight", [](ScriptingObject* a) { Animator_Get_Custom_PropGravityWeight(a); }},
        {"get_pivotWeight", [](ScriptingObject* a) { Animator_Get_Custom_PropPivotWeight(a); }},
        {"SetTarget", [](ScriptingObject* a) { Animator_CUSTOM_SetTarget(a, 6, kNaN); }},
        {"ApplyBuiltinRootMotion", [](ScriptingObject* a) { Animator_CUSTOM_ApplyBuiltinRootMotion(a); }},
        {"INTERNAL_CALL_MatchTarget", [](ScriptingObject* a) {
             Vector3 p(kNaN, 0, 0);
             Quaternion r(0, 0, 0, 0);
             Animator_CUSTOM_INTERNAL_CALL_MatchTarget(a, &p, &r, 99, &mask, 0.8f, 0.2f);
         }},
        {"InterruptMatchTarget", [](ScriptingObject* a) { Animator_CUSTOM_InterruptMatchTarget(a, true); }},
        {"get_isMatchingTarget", [](ScriptingObject* a) { EXPECT_EQ(Animator_Get_Custom_PropIsMatchingTarget(a), 0); }},
        {"CheckIfInIKPassInternal", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_CheckIfInIKPassInternal(a), 0); }},
        {"INTERNAL_CALL_GetIKPositionInternal", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal(a, 4, &v); }},
        {"INTERNAL_CALL_SetIKPositionInternal", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_CALL_SetIKPositionInternal(a, -1, &v); }},
        {"INTERNAL_CALL_GetIKRotationInternal", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_CALL_GetIKRotationInternal(a, 4, &q); }},
        {"INTERNAL_CALL_SetIKRotationInternal", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_CALL_SetIKRotationInternal(a, INT_MAX, &q); }},
        {"GetIKPositionWeightInternal", [](ScriptingObject* a) { Animator_CUSTOM_GetIKPositionWeightInternal(a, 4); }},
        {"SetIKPositionWeightInternal", [](ScriptingObject* a) { Animator_CUSTOM_SetIKPositionWeightInternal(a, 0, kNaN); }},
        {"GetIKRotationWeightInternal", [](ScriptingObject* a) { Animator_CUSTOM_GetIKRotationWeightInternal(a, -1); }},
        {"SetIKRotationWeightInternal", [](ScriptingObject* a) { Animator_CUSTOM_SetIKRotationWeightInternal(a, 4, 1.0f); }},
        {"INTERNAL_CALL_GetIKHintPositionInternal", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_CALL_GetIKHintPositionInternal(a, 4, &v); }},
        {"INTERNAL_CALL_SetIKHintPositionInternal", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_CALL_SetIKHintPositionInternal(a, -1, &v); }},
        {"GetHintWeightPositionInternal", [](ScriptingObject* a) { Animator_CUSTOM_GetHintWeightPositionInternal(a, 4); }},
        {"SetIKHintPositionWeightInternal", [](ScriptingObject* a) { Animator_CUSTOM_SetIKHintPositionWeightInternal(a, 4, kNaN); }},
        {"INTERNAL_CALL_SetLookAtPositionInternal", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_CALL_SetLookAtPositionInternal(a, &v); }},
        {"SetLookAtWeightInternal", [](ScriptingObject* a) { Animator_CUSTOM_SetLookAtWeightInternal(a, kNaN, 0, 1, 0, 0.5f); }},
        {"INTERNAL_CALL_SetBoneLocalRotationInternal", [](ScriptingObject* a) { Animator_CUSTOM_INTERNAL_CALL_SetBoneLocalRotationInternal(a, 55, &q); }},
        {"GetBoneTransform", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetBoneTransform(a, -1), nullptr); }},
        {"IsBoneTransform", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_IsBoneTransform(a, nullptr), 0); }},
        {"IsControlled", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_IsControlled(a, nullptr), 0); }},
        {"StartRecording", [](ScriptingObject* a) { Animator_CUSTOM_StartRecording(a, -1); }},
        {"StopRecording", [](ScriptingObject* a) { Animator_CUSTOM_StopRecording(a); }},
        {"StartPlayback", [](ScriptingObject* a) { Animator_CUSTOM_StartPlayback(a); }},
        {"StopPlayback", [](ScriptingObject* a) { Animator_CUSTOM_StopPlayback(a); }},
        {"set_playbackTime", [](ScriptingObject* a) { Animator_Set_Custom_PropPlaybackTime(a, kNaN); }},
        {"get_playbackTime", [](ScriptingObject* a) { EXPECT_EQ(Animator_Get_Custom_PropPlaybackTime(a), -1.0f); }},
        {"set_recorderStartTime", [](ScriptingObject* a) { Animator_Set_Custom_PropRecorderStartTime(a, 5.0f); }},
        {"set_recorderStopTime", [](ScriptingObject* a) { Animator_Set_Custom_PropRecorderStopTime(a, 5.0f); }},
        {"get_recorderMode", [](ScriptingObject* a) { EXPECT_EQ(Animator_Get_Custom_PropRecorderMode(a), 0); }},
        {"Update", [](ScriptingObject* a) { Animator_CUSTOM_Update(a, kNaN); }},
        {"Rebind", [](ScriptingObject* a) { Animator_CUSTOM_Rebind(a); }},
        {"set_speed", [](ScriptingObject* a) { Animator_Set_Custom_PropSpeed(a, kNaN); }},
        {"set_feetPivotActive", [](ScriptingObject* a) { Animator_Set_Custom_PropFeetPivotActive(a, kInf); }},
        {"set_cullingMode", [](ScriptingObject* a) { Animator_Set_Custom_PropCullingMode(a, 99); }},
        {"set_updateMode", [](ScriptingObject* a) { Animator_Set_Custom_PropUpdateMode(a, -1); }},
        {"set_avatar", [](ScriptingObject* a) { Animator_Set_Custom_PropAvatar(a, nullptr); }},
        {"set_runtimeAnimatorController", [](ScriptingObject* a) { Animator_Set_Custom_PropRuntimeAnimatorController(a, nullptr); }},
        {"get_parameters", [](ScriptingObject* a) { EXPECT_EQ(GetScriptingArraySize(Animator_Get_Custom_PropParameters(a)), 0u); }},
        {"get_parameterCount", [](ScriptingObject* a) { EXPECT_EQ(Animator_Get_Custom_PropParameterCount(a), 0); }},
        {"get_layerCount", [](ScriptingObject* a) { EXPECT_EQ(Animator_Get_Custom_PropLayerCount(a), 0); }},
        {"get_avatarRoot", [](ScriptingObject* a) { Animator_Get_Custom_PropAvatarRoot(a); }},
        {"get_isHuman", [](ScriptingObject* a) { EXPECT_EQ(Animator_Get_Custom_PropIsHuman(a), 0); }},
    };
}
} // namespace ReravUveruv::animatorfront

namespace
{
const bool s_Classes = [] {
    ScriptComponentTests::ScriptComponentExtraClasses() = &animatortest::RegisterClasses;
    return true;
}();
}

class AnimatorFrontTest : public animatortest::AnimatorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_Classes);
        AnimatorTest::SetUp();
        RegisterAllInternalCalls();
    }
    // The wrapper the script side holds for the engine animator.
    static ScriptingObject* WrapperOf(::Animator& animator)
    {
        if (ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&animator))
            return wrapper;
        return Scripting::ConnectScriptingWrapperToObject(
            scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::Animator>()), &animator);
    }
};

TEST_F(AnimatorFrontTest, EveryCallResolvesByItsNameAndParameterTypes)
{
    using namespace ReravUveruv;
    using namespace ReravUveruv::animatorfront;
    const std::vector<std::string> signatures = AnimatorSignatures();
    EXPECT_EQ(std::size(kAnimatorCalls), 133u);
    EXPECT_EQ(signatures.size(), std::size(kAnimatorCalls));
    for (const char* name : kAnimatorCalls)
    {
        const std::string prefix = std::string("ReravUveruv.Animator::") + name + "(";
        int rows = 0;
        for (const std::string& signature : signatures)
            if (signature.rfind(prefix, 0) == 0)
            {
                ++rows;
                EXPECT_NE(scripting_resolve_internal_call(signature.c_str()), nullptr) << signature;
            }
        EXPECT_EQ(rows, 1) << name;
    }
    // The parameter types as the script side writes them.
    const std::pair<const char*, const void*> known[] = {
        {"ReravUveruv.Animator::SetFloatString(System.String,System.Single)", (const void*)&Animator_CUSTOM_SetFloatString},
        {"ReravUveruv.Animator::SetFloatIDDamp(System.Int32,System.Single,System.Single,System.Single)",
         (const void*)&Animator_CUSTOM_SetFloatIDDamp},
        {"ReravUveruv.Animator::Play(System.Int32,System.Int32,System.Single)", (const void*)&Animator_CUSTOM_Play},
        {"ReravUveruv.Animator::INTERNAL_CALL_GetIKPositionInternal(ReravUveruv.Animator,ReravUveruv.AvatarIKGoal,"
         "ReravUveruv.Vector3&)",
         (const void*)&Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal},
        {"ReravUveruv.Animator::INTERNAL_get_deltaPosition(ReravUveruv.Vector3&)",
         (const void*)&Animator_CUSTOM_INTERNAL_get_deltaPosition},
        {"ReravUveruv.Animator::set_updateMode(ReravUveruv.AnimatorUpdateMode)", (const void*)&Animator_Set_Custom_PropUpdateMode},
        {"ReravUveruv.Animator::StringToHash(System.String)", (const void*)&Animator_CUSTOM_StringToHash},
    };
    for (const auto& [signature, thunk] : known)
        EXPECT_EQ(scripting_resolve_internal_call(signature), thunk) << signature;
    InternalCall<void (*)(ScriptingObject*)> missing("ReravUveruv.Animator::NoSuchCall()");
    EXPECT_EQ(scripttest::Raised([&] { missing(nullptr); }).first, "System.MissingMethodException");
}

TEST_F(AnimatorFrontTest, EdgeArgumentsReachTheEngineChecksAndANullOrDestroyedAnimatorRaisesFirst)
{
    using namespace ReravUveruv::animatorfront;
    Korvo::GameObject* go = MakeHierarchy("A", 2);
    ::Animator* animator = AddAnimator(*go);
    ASSERT_NE(animator, nullptr);
    ScriptingObject* live = WrapperOf(*animator);
    ASSERT_NE(live, nullptr);
    for (const auto& entry : EdgeCalls())
    {
        const Call& call = entry.second;
        EXPECT_EQ(scripttest::Raised([&] { call(live); }), kNothing) << entry.first;
        EXPECT_EQ(scripttest::Raised([&] { call(nullptr); }), kNullReference) << entry.first;
    }

    DestroyObjectHighLevel(animator);
    for (const auto& entry : EdgeCalls())
    {
        const Call& call = entry.second;
        EXPECT_EQ(scripttest::Raised([&] { call(live); }), kNullReference) << entry.first;
    }
}

TEST_F(AnimatorFrontTest, TheCallsReachTheEngineAnimator)
{
    using namespace ReravUveruv;
    Korvo::GameObject* go = MakeHierarchy("A", 2);
    ::Animator* animator = AddAnimator(*go);
    ScriptingObject* a = WrapperOf(*animator);
    Animator_Set_Custom_PropSpeed(a, 0.5f);
    EXPECT_EQ(animator->GetSpeed(), 0.5f);
    EXPECT_EQ(Animator_Get_Custom_PropSpeed(a), 0.5f);
    Animator_Set_Custom_PropUpdateMode(a, ::kPhysicsUpdate);
    EXPECT_EQ(animator->GetUpdateMode(), int(::kPhysicsUpdate));
    Animator_Set_Custom_PropLogWarnings(a, false);
    EXPECT_FALSE(animator->m_LogWarnings);
    Animator_Set_Custom_PropApplyRootMotion(a, true);
    EXPECT_TRUE(animator->GetApplyRootMotion());
    // Without controller playables a float answers 0 and a trigger 64: nothing is written, nothing raised.
    EXPECT_EQ(Animator_CUSTOM_GetFloatID(a, Animator_CUSTOM_StringToHash(nullptr)), 0.0f);
    EXPECT_EQ(Animator_CUSTOM_StringToHash(nullptr), 0);
    EXPECT_EQ(Animator_CUSTOM_StringToHash(scripting_string_new("Idle")), ::Animator::ScriptingStringToCRC32("Idle"));
    const std::string stats = ScriptRuntime::String(Animator_CUSTOM_GetStats(a)).ToUTF8();
    EXPECT_EQ(stats, animator->GetStats());
}
