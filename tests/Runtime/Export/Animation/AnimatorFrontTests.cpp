// The engine side of the script Animator: all 133 internal calls by their full names, each reaching
// the engine animator, and the edge arguments of every call on a live, a null and a destroyed animator.
#include "tests/Runtime/Animation/AnimatorTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Export/Animation/AnimatorInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Animator.h"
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

TEST_F(AnimatorFrontTest, RecordingAndPlaybackReachTheEngineAnimator)
{
    using namespace ReravUveruv;
    Korvo::GameObject* go = MakeHierarchy("A", 1);
    ::Animator* animator = AddAnimator(*go);
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    ::AnimationClip* clip = animatortest::MakeClip({1});
    assets.push_back(clip);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {clip}));
    ScriptingObject* a = WrapperOf(*animator);
    Frames(1);
    EXPECT_EQ(Animator_Get_Custom_PropRecorderStartTime(a), -1.0f) << "nothing recorded yet";
    EXPECT_EQ(Animator_Get_Custom_PropPlaybackTime(a), -1.0f);

    Animator_CUSTOM_StartRecording(a, 0);
    EXPECT_EQ(Animator_Get_Custom_PropRecorderMode(a), int(kRecorderRecord));
    Frames(3);
    Animator_CUSTOM_StopRecording(a);
    EXPECT_EQ(animator->GetRecorder().GetFrames().size(), 3u);
    EXPECT_EQ(Animator_Get_Custom_PropRecorderStartTime(a), animator->GetRecorderStartTime());
    EXPECT_EQ(Animator_Get_Custom_PropRecorderStopTime(a), animator->GetRecorderStopTime());
    EXPECT_GT(Animator_Get_Custom_PropRecorderStopTime(a), Animator_Get_Custom_PropRecorderStartTime(a));
    Animator_Set_Custom_PropRecorderStartTime(a, 5.0f);
    Animator_Set_Custom_PropRecorderStopTime(a, 5.0f);
    EXPECT_EQ(Animator_Get_Custom_PropRecorderStartTime(a), animator->GetRecorderStartTime()) << "the setters do nothing";
    EXPECT_NE(Animator_Get_Custom_PropRecorderStopTime(a), 5.0f);

    Animator_CUSTOM_StartPlayback(a);
    EXPECT_EQ(Animator_Get_Custom_PropRecorderMode(a), int(kRecorderPlayback));
    Animator_Set_Custom_PropPlaybackTime(a, 0.02f);
    EXPECT_FLOAT_EQ(Animator_Get_Custom_PropPlaybackTime(a), 0.02f);
    EXPECT_FLOAT_EQ(animator->GetPlaybackTime(), 0.02f);
    Animator_CUSTOM_StopPlayback(a);
    EXPECT_EQ(Animator_Get_Custom_PropRecorderMode(a), int(kRecorderIdle));
    EXPECT_EQ(Animator_Get_Custom_PropPlaybackTime(a), -1.0f);
}

// [SECTION] The script Animator class: the overloads' defaults, the managed members, the typed
// behaviour lookups.

namespace ReravUveruv::animatorfront
{
class Calm : public StateMachineBehaviour
{
    KORVO_SCRIPT_CLASS(Calm, StateMachineBehaviour)
};
class Restless : public StateMachineBehaviour
{
    KORVO_SCRIPT_CLASS(Restless, StateMachineBehaviour)
};
void RegisterBehaviourClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Calm>("Game", "Calm");
    image.Class<Restless>("Game", "Restless");
}

// What reached an internal call a test put in place of the engine's: the integer arguments (a
// hash, a layer, a body part, a flag), then the floats in order.
struct Reached
{
    std::string call;
    int32_t first = 0;
    int32_t second = 0;
    std::vector<float> floats;
};
std::vector<Reached>& ReachedCalls()
{
    static std::vector<Reached> s_Calls;
    return s_Calls;
}

// Each records, then hands on to the engine's thunk.
void RecordPlay(ScriptingObject* self, int32_t hash, int32_t layer, float time)
{
    ReachedCalls().push_back({"Play", hash, layer, {time}});
    Animator_CUSTOM_Play(self, hash, layer, time);
}
void RecordPlayInFixedTime(ScriptingObject* self, int32_t hash, int32_t layer, float time)
{
    ReachedCalls().push_back({"PlayInFixedTime", hash, layer, {time}});
    Animator_CUSTOM_PlayInFixedTime(self, hash, layer, time);
}
void RecordCrossFade(ScriptingObject* self, int32_t hash, float duration, int32_t layer, float time)
{
    ReachedCalls().push_back({"CrossFade", hash, layer, {duration, time}});
    Animator_CUSTOM_CrossFade(self, hash, duration, layer, time);
}
void RecordCrossFadeInFixedTime(ScriptingObject* self, int32_t hash, float duration, int32_t layer, float time)
{
    ReachedCalls().push_back({"CrossFadeInFixedTime", hash, layer, {duration, time}});
    Animator_CUSTOM_CrossFadeInFixedTime(self, hash, duration, layer, time);
}
void RecordLookAtWeight(ScriptingObject* self, float weight, float body, float head, float eyes, float clamp)
{
    ReachedCalls().push_back({"SetLookAtWeightInternal", 0, 0, {weight, body, head, eyes, clamp}});
    Animator_CUSTOM_SetLookAtWeightInternal(self, weight, body, head, eyes, clamp);
}
void RecordMatchTarget(ScriptingObject* self, Vector3* position, Quaternion* rotation, int32_t target,
                       MatchTargetWeightMask* mask, float start, float end)
{
    ReachedCalls().push_back({"MatchTarget", target, 0, {start, end}});
    Animator_CUSTOM_INTERNAL_CALL_MatchTarget(self, position, rotation, target, mask, start, end);
}
void RecordInterruptMatchTarget(ScriptingObject* self, bool complete)
{
    ReachedCalls().push_back({"InterruptMatchTarget", complete ? 1 : 0, 0, {}});
    Animator_CUSTOM_InterruptMatchTarget(self, complete);
}
// An engine answer the IK pass would give.
void AnswerIKPosition(ScriptingObject* self, int32_t goal, Vector3* value)
{
    Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal(self, goal, value);
    *value = Vector3(1.0f, 2.0f, 3.0f);
}

// What the behaviour lookups answer, whatever class is asked for; the class asked for is kept.
Ref<ScriptingObject> s_Behaviour;
Ref<ScriptingArray> s_Behaviours;
ScriptingClass* s_AskedFor = nullptr;
ScriptingObject* AnswerBehaviour(ScriptingObject* self, ScriptingObject* type)
{
    Animator_CUSTOM_GetBehaviour(self, type);
    s_AskedFor = scripting_class_from_systemtypeinstance(type);
    return s_Behaviour.Get();
}
ScriptingArray* AnswerBehaviours(ScriptingObject* self, ScriptingObject* type)
{
    Animator_CUSTOM_GetBehaviours(self, type);
    s_AskedFor = scripting_class_from_systemtypeinstance(type);
    return s_Behaviours.Get();
}

void Replace(const char* method, const void* fn)
{
    scripting_add_internal_call((std::string("ReravUveruv.Animator::") + method).c_str(), fn);
}
} // namespace ReravUveruv::animatorfront

class AnimatorScriptTest : public AnimatorFrontTest
{
protected:
    void SetUp() override
    {
        AnimatorFrontTest::SetUp();
        if (!ScriptRuntime::FindImage("AnimatorFrontGame.dll"))
            ScriptRuntime::RegisterImage("AnimatorFrontGame.dll", &ReravUveruv::animatorfront::RegisterBehaviourClasses);
        ReravUveruv::animatorfront::ReachedCalls().clear();
        engine = AddAnimator(*MakeHierarchy("A", 1));
        animator = ScriptRuntime::Ref<ReravUveruv::Animator>(static_cast<ReravUveruv::Animator*>(WrapperOf(*engine)));
    }
    void TearDown() override
    {
        using namespace ReravUveruv::animatorfront;
        animator = nullptr;
        s_Behaviour = nullptr;
        s_Behaviours = nullptr;
        s_AskedFor = nullptr;
        AnimatorFrontTest::TearDown();
    }
    ::Animator* engine = nullptr;
    ScriptRuntime::Ref<ReravUveruv::Animator> animator;
};

TEST_F(AnimatorScriptTest, AnimatorDefaultsReachTheEngineAsTheOverloadsFillThem)
{
    using namespace ReravUveruv;
    using namespace ReravUveruv::animatorfront;
    Replace("Play", (const void*)&RecordPlay);
    Replace("PlayInFixedTime", (const void*)&RecordPlayInFixedTime);
    Replace("CrossFade", (const void*)&RecordCrossFade);
    Replace("CrossFadeInFixedTime", (const void*)&RecordCrossFadeInFixedTime);
    Replace("SetLookAtWeightInternal", (const void*)&RecordLookAtWeight);
    Replace("INTERNAL_CALL_MatchTarget", (const void*)&RecordMatchTarget);
    Replace("InterruptMatchTarget", (const void*)&RecordInterruptMatchTarget);
    const int32_t idle = ReravUveruv::Animator::StringToHash(String("Idle"));
    const int32_t run = ReravUveruv::Animator::StringToHash(String("Run"));
    EXPECT_EQ(idle, ::Animator::ScriptingStringToCRC32("Idle"));
    ReravUveruv::Animator& a = *animator;
    const ReravUveruv::MatchTargetWeightMask mask{Vector3(1.0f, 1.0f, 1.0f), 0.0f};
    struct Case
    {
        const char* what;
        std::function<void()> call;
        Reached expected;
    };
    const Case cases[] = {
        {"Play(name)", [&] { a.Play(String("Idle")); }, {"Play", idle, -1, {-kInf}}},
        {"Play(hash)", [&] { a.Play(idle); }, {"Play", idle, -1, {-kInf}}},
        {"Play(name, layer)", [&] { a.Play(String("Idle"), 2); }, {"Play", idle, 2, {-kInf}}},
        {"PlayInFixedTime(name)", [&] { a.PlayInFixedTime(String("Idle")); }, {"PlayInFixedTime", idle, -1, {-kInf}}},
        {"PlayInFixedTime(hash, layer)", [&] { a.PlayInFixedTime(idle, 1); }, {"PlayInFixedTime", idle, 1, {-kInf}}},
        {"CrossFade(name, 0.2)", [&] { a.CrossFade(String("Run"), 0.2f); }, {"CrossFade", run, -1, {0.2f, -kInf}}},
        {"CrossFade(hash, 0.2, layer)", [&] { a.CrossFade(run, 0.2f, 1); }, {"CrossFade", run, 1, {0.2f, -kInf}}},
        {"CrossFadeInFixedTime(name, 0.2)", [&] { a.CrossFadeInFixedTime(String("Run"), 0.2f); },
         {"CrossFadeInFixedTime", run, -1, {0.2f, 0.0f}}},
        {"CrossFadeInFixedTime(hash, 0.2, layer)", [&] { a.CrossFadeInFixedTime(run, 0.2f, 1); },
         {"CrossFadeInFixedTime", run, 1, {0.2f, 0.0f}}},
        {"ForceStateNormalizedTime(t)", [&] { a.ForceStateNormalizedTime(0.5f); }, {"Play", 0, 0, {0.5f}}},
        {"SetLookAtWeight(w)", [&] { a.SetLookAtWeight(0.7f); },
         {"SetLookAtWeightInternal", 0, 0, {0.7f, 0.0f, 1.0f, 0.0f, 0.5f}}},
        {"SetLookAtWeight(w, body)", [&] { a.SetLookAtWeight(0.7f, 0.2f); },
         {"SetLookAtWeightInternal", 0, 0, {0.7f, 0.2f, 1.0f, 0.0f, 0.5f}}},
        {"SetLookAtWeight(w, body, head)", [&] { a.SetLookAtWeight(0.7f, 0.2f, 0.3f); },
         {"SetLookAtWeightInternal", 0, 0, {0.7f, 0.2f, 0.3f, 0.0f, 0.5f}}},
        {"SetLookAtWeight(w, body, head, eyes)", [&] { a.SetLookAtWeight(0.7f, 0.2f, 0.3f, 0.4f); },
         {"SetLookAtWeightInternal", 0, 0, {0.7f, 0.2f, 0.3f, 0.4f, 0.5f}}},
        {"MatchTarget(..., start)",
         [&] { a.MatchTarget(Vector3(1, 2, 3), Quaternion(0, 0, 0, 1), AvatarTarget::LeftHand, mask, 0.25f); },
         {"MatchTarget", int32_t(AvatarTarget::LeftHand), 0, {0.25f, 1.0f}}},
        {"InterruptMatchTarget()", [&] { a.InterruptMatchTarget(); }, {"InterruptMatchTarget", 1, 0, {}}},
        {"InterruptMatchTarget(false)", [&] { a.InterruptMatchTarget(false); }, {"InterruptMatchTarget", 0, 0, {}}},
    };
    ConsoleCapture console; // the look-at weights warn outside the IK pass
    for (const Case& c : cases)
    {
        ReachedCalls().clear();
        EXPECT_EQ(scripttest::Raised(c.call), kNothing) << c.what;
        ASSERT_EQ(ReachedCalls().size(), 1u) << c.what;
        const Reached& got = ReachedCalls()[0];
        EXPECT_EQ(got.call, c.expected.call) << c.what;
        EXPECT_EQ(got.first, c.expected.first) << c.what;
        EXPECT_EQ(got.second, c.expected.second) << c.what;
        EXPECT_EQ(got.floats, c.expected.floats) << c.what;
    }
}

TEST_F(AnimatorScriptTest, TheManagedMembersAnswerWithoutAskingOrOverTheEngine)
{
    using namespace ReravUveruv;
    ReravUveruv::Animator& a = *animator;
    EXPECT_EQ(ReravUveruv::Animator::StringToHash(String()), 0);
    EXPECT_FALSE(a.IsControlled(a.get_transform()));

    // The recorder's times are read only.
    a.set_recorderStartTime(5.0f);
    a.set_recorderStopTime(5.0f);
    EXPECT_EQ(a.get_recorderStartTime(), -1.0f);
    EXPECT_EQ(a.get_recorderStopTime(), -1.0f);

    // animatePhysics is updateMode 1.
    a.set_animatePhysics(true);
    EXPECT_TRUE(a.get_animatePhysics());
    EXPECT_EQ(engine->GetUpdateMode(), int(::kPhysicsUpdate));
    a.set_updateMode(ReravUveruv::AnimatorUpdateMode::UnscaledTime);
    EXPECT_FALSE(a.get_animatePhysics());
    a.set_animatePhysics(false);
    EXPECT_EQ(a.get_updateMode(), ReravUveruv::AnimatorUpdateMode::Normal);

    // The engine's behaviours without a controller: none.
    EXPECT_FALSE(a.GetBehaviour<animatorfront::Calm>());
    const Ref<Array<Ref<animatorfront::Calm>>> none = a.GetBehaviours<animatorfront::Calm>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetLength(), 0u);

    // Vector and rotation parameters do not exist.
    EXPECT_EQ(a.GetVector(String("Speed")), Vector3(0, 0, 0));
    const Quaternion identity = a.GetQuaternion(7);
    EXPECT_EQ(std::vector<float>({identity.x, identity.y, identity.z, identity.w}), std::vector<float>({0, 0, 0, 1}));
}

TEST_F(AnimatorScriptTest, TheIKMembersWarnOutsideTheIKPassOnlyWithLogWarningsAndStillCallTheEngine)
{
    using namespace ReravUveruv;
    using namespace ReravUveruv::animatorfront;
    Replace("INTERNAL_CALL_GetIKPositionInternal", (const void*)&AnswerIKPosition);
    ReravUveruv::Animator& a = *animator;
    auto warnings = [](const ConsoleCapture& console) {
        int n = 0;
        for (const std::string& line : console.Lines())
            n += line.find("OnAnimatorIK") != std::string::npos;
        return n;
    };
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"GetIKPosition", [&] { EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::LeftHand), Vector3(1, 2, 3)); }},
        {"SetIKRotationWeight", [&] { a.SetIKRotationWeight(AvatarIKGoal::RightFoot, 0.5f); }},
        {"GetIKHintPositionWeight", [&] { a.GetIKHintPositionWeight(AvatarIKHint::LeftKnee); }},
        {"SetLookAtWeight(w)", [&] { a.SetLookAtWeight(1.0f); }},
        {"SetBoneLocalRotation", [&] { a.SetBoneLocalRotation(HumanBodyBones::Head, Quaternion(0, 0, 0, 1)); }},
    };
    for (const bool logWarnings : {true, false})
    {
        a.set_logWarnings(logWarnings);
        for (const Case& c : cases)
        {
            ConsoleCapture console;
            c.call();
            EXPECT_EQ(warnings(console), logWarnings ? 1 : 0) << c.what << " logWarnings " << logWarnings;
        }
    }
    // The Internal forms never check.
    a.set_logWarnings(true);
    ConsoleCapture console;
    EXPECT_EQ(a.GetIKPositionInternal(AvatarIKGoal::LeftHand), Vector3(1, 2, 3));
    a.SetLookAtWeightInternal(1.0f, 0.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(warnings(console), 0);
}

TEST_F(AnimatorScriptTest, GetParameterChecksItsIndexAgainstTheParameters)
{
    using namespace ReravUveruv;
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    ::AnimationClip* clip = animatortest::MakeClip({1});
    assets.push_back(clip);
    engine->SetRuntimeAnimatorController(MakeController({machine}, {clip}));
    ASSERT_EQ(animator->get_parameterCount(), 4);
    // Jump, Speed, Count, On: a trigger, a float, an int, a bool.
    const int32_t types[] = {9, 1, 3, 4};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(animator->GetParameter(i)->get_type(), types[i]) << i;
    for (const int32_t index : {-1, 4, INT_MAX})
        EXPECT_EQ(scripttest::Raised([&] { animator->GetParameter(index); }).first, "System.IndexOutOfRangeException")
            << index;
}

TEST_F(AnimatorScriptTest, TheTypedBehaviourLookupsFilterByClassAndAWrongElementRaisesInvalidCast)
{
    using namespace ReravUveruv;
    using namespace ReravUveruv::animatorfront;
    Replace("GetBehaviour", (const void*)&AnswerBehaviour);
    Replace("GetBehaviours", (const void*)&AnswerBehaviours);
    const Ref<Calm> calm = ScriptableObject::CreateInstance<Calm>();
    const Ref<Restless> restless = ScriptableObject::CreateInstance<Restless>();
    s_Behaviour = Ref<ScriptingObject>(calm.Get());
    EXPECT_EQ(animator->GetBehaviour<Calm>().Get(), calm.Get());
    EXPECT_EQ(s_AskedFor, ScriptRuntime::ClassOf<Calm>());
    EXPECT_FALSE(animator->GetBehaviour<Restless>()) << "an answer of another class is null";
    EXPECT_EQ(s_AskedFor, ScriptRuntime::ClassOf<Restless>());
    EXPECT_EQ(animator->GetBehaviour(SystemTypeOf<Calm>()).Get(), calm.Get());

    auto answer = [](std::initializer_list<StateMachineBehaviour*> elements) {
        const Ref<Array<Ref<StateMachineBehaviour>>> array = ScriptRuntime::NewArray<Ref<StateMachineBehaviour>>(elements.size());
        size_t i = 0;
        for (StateMachineBehaviour* e : elements)
            (*array)[i++] = Ref<StateMachineBehaviour>(e);
        s_Behaviours = Ref<ScriptingArray>(array.Get());
    };
    answer({calm.Get(), nullptr});
    const Ref<Array<Ref<Calm>>> calms = animator->GetBehaviours<Calm>();
    ASSERT_TRUE(calms);
    ASSERT_EQ(calms->GetLength(), 2u);
    EXPECT_EQ((*calms)[0].Get(), calm.Get());
    EXPECT_FALSE((*calms)[1]) << "a null element stays null";
    EXPECT_NE(static_cast<ScriptingArray*>(calms.Get()), s_Behaviours.Get()) << "a new array of the class asked for";

    answer({calm.Get(), restless.Get()});
    EXPECT_EQ(scripttest::Raised([&] { animator->GetBehaviours<Calm>(); }).first, "System.InvalidCastException");
    const Ref<Array<Ref<StateMachineBehaviour>>> both = animator->GetBehaviours(SystemTypeOf<StateMachineBehaviour>());
    ASSERT_TRUE(both);
    EXPECT_EQ(both->GetLength(), 2u);
    s_Behaviours = nullptr;
    EXPECT_FALSE(animator->GetBehaviours<Calm>()) << "no array, no array";
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(calm.Get()));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(restless.Get()));
}
