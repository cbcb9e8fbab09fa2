// The script Animator over a real animator: all 133 internal calls by their full names, each reaching
// the engine animator, the edge arguments of every call on a live, a null and a destroyed animator;
// then the script class's own members (the overloads' defaults, the IK-pass warning, the typed
// behaviour lookups).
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
#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstring>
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

ScriptingObject* BehaviourType()
{
    return scripting_class_get_object(ScriptRuntime::ClassOf<StateMachineBehaviour>());
}

// Every call with edge arguments: unknown hashes, null names and objects, indices outside their
// ranges, non-finite floats. (IsControlled and the recorder-time setters never look at the
// animator; they have a test of their own.)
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
        {"GetBehaviour", [](ScriptingObject* a) { EXPECT_EQ(Animator_CUSTOM_GetBehaviour(a, BehaviourType()), nullptr); }},
        {"GetBehaviours",
         [](ScriptingObject* a) { EXPECT_EQ(GetScriptingArraySize(Animator_CUSTOM_GetBehaviours(a, BehaviourType())), 0u); }},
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
        {"StartRecording", [](ScriptingObject* a) { Animator_CUSTOM_StartRecording(a, -1); }},
        {"StopRecording", [](ScriptingObject* a) { Animator_CUSTOM_StopRecording(a); }},
        {"StartPlayback", [](ScriptingObject* a) { Animator_CUSTOM_StartPlayback(a); }},
        {"StopPlayback", [](ScriptingObject* a) { Animator_CUSTOM_StopPlayback(a); }},
        {"set_playbackTime", [](ScriptingObject* a) { Animator_Set_Custom_PropPlaybackTime(a, kNaN); }},
        {"get_playbackTime", [](ScriptingObject* a) { EXPECT_EQ(Animator_Get_Custom_PropPlaybackTime(a), -1.0f); }},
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

// Two behaviour classes of a game, and a script that hands the IK callback to the test.
class Counted : public ReravUveruv::StateMachineBehaviour
{
    KORVO_SCRIPT_CLASS(Counted, ReravUveruv::StateMachineBehaviour)
};
class Uncounted : public ReravUveruv::StateMachineBehaviour
{
    KORVO_SCRIPT_CLASS(Uncounted, ReravUveruv::StateMachineBehaviour)
};
class IKHook : public ScriptComponentTests::VZ
{
    KORVO_SCRIPT_CLASS(IKHook, ScriptComponentTests::VZ)
public:
    static inline std::function<void(int)> s_OnIK;
    void OnAnimatorIK(int32_t layer)
    {
        if (s_OnIK)
            s_OnIK(layer);
    }
};

void RegisterFrontGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Counted>("Game", "Counted");
    image.Class<Uncounted>("Game", "Uncounted");
    image.Class<IKHook>("Game", "IKHook").Messages();
}

ScriptingString* Str(const char* text) { return scripting_string_new(text); }
int32_t Hash(const char* name) { return ::Animator::ScriptingStringToCRC32(name); }
}

class AnimatorFrontTest : public animatortest::AnimatorTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        if (!ScriptRuntime::FindImage("AnimatorFrontGame.dll"))
            ScriptRuntime::RegisterImage("AnimatorFrontGame.dll", &RegisterFrontGameClasses);
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Classes);
        AnimatorTest::SetUp();
        RegisterAllInternalCalls();
    }
    void TearDown() override
    {
        IKHook::s_OnIK = nullptr;
        // Behaviours hold script caches, which must go before the script world does.
        for (int id : behaviourIDs)
            if (Object* behaviour = Object::IDToPointer(id))
                DestroySingleObject(behaviour);
        AnimatorTest::TearDown();
    }
    // An animator on a root of `bones` bones running one Idle state (and Run when "On" is set).
    ::Animator* AnimatorWithController(const char* name, int bones, animatortest::ClipController** made = nullptr)
    {
        Korvo::GameObject* go = MakeHierarchy(name, bones);
        korvotest::StateMachineRecipe machine;
        machine.AddState("Idle", 0).transitions.push_back({1, {{arkimo::statemachine::kConditionModeIf, "On"}}, 0.25f});
        machine.AddState("Run", 1);
        AnimationClip* idle = animatortest::MakeClip({bones, 0.0f, 1.0f});
        AnimationClip* run = animatortest::MakeClip({bones, 10.0f, 0.5f});
        assets.push_back(idle);
        assets.push_back(run);
        animatortest::ClipController* controller = MakeController({machine}, {idle, run});
        if (made != nullptr)
            *made = controller;
        ::Animator* animator = AddAnimator(*go);
        animator->SetRuntimeAnimatorController(controller);
        return animator;
    }
    ::ViroZizuvadez* MakeBehaviour(ScriptingClass* klass)
    {
        auto* behaviour = ProduceObject<::ViroZizuvadez>();
        behaviour->SetClass(klass);
        behaviour->AwakeFromLoad(AwakeFromLoadMode(4));
        behaviourIDs.push_back(behaviour->GetInstanceID());
        return behaviour;
    }
    std::vector<int> behaviourIDs;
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

TEST_F(AnimatorFrontTest, StringToHashIsTheCrc32OfTheUtf8BytesUpToTheFirstNul)
{
    using namespace ReravUveruv;
    using ReravUveruv::animatorfront::kNothing;
    auto crc = [](const std::string& bytes) {
        return int32_t(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()))));
    };
    const std::string names[] = {
        "Idle", "Base Layer.Run", "Speed", "a", "Stra\xc3\x9f" "e \xc3\x84", "\xe6\x97\xa5\xe6\x9c\xac",
        "\xf0\x9f\x98\x80", std::string(1000, 'x'), "",
    };
    for (const std::string& name : names)
    {
        ScriptingString* text = scripting_string_new(name.data(), name.size());
        EXPECT_EQ(Animator_CUSTOM_StringToHash(text), crc(name)) << name;
        EXPECT_EQ(ReravUveruv::Animator::StringToHash(ScriptRuntime::String(text)), crc(name)) << name << ": through the script class";
    }
    EXPECT_EQ(Animator_CUSTOM_StringToHash(Str("")), 0);
    EXPECT_EQ(Animator_CUSTOM_StringToHash(nullptr), 0);
    EXPECT_EQ(ReravUveruv::Animator::StringToHash(ScriptRuntime::String(static_cast<ScriptingString*>(nullptr))), 0);
    const std::string withNul("Run\0Fast", 8);
    EXPECT_EQ(Animator_CUSTOM_StringToHash(scripting_string_new(withNul.data(), withNul.size())), crc("Run"));
    EXPECT_EQ(Animator_CUSTOM_StringToHash(Str("Speed")), -823668238) << "read as signed (0xcee7d1f2)";
}

TEST_F(AnimatorFrontTest, UnknownOrMistypedParametersChangeNothingLogNothingAndReadZero)
{
    using namespace ReravUveruv;
    using ReravUveruv::animatorfront::kNothing;
    ::Animator* animator = AnimatorWithController("A", 1);
    Frames(1);
    ScriptingObject* a = WrapperOf(*animator);
    Animator_CUSTOM_SetFloatString(a, Str("Speed"), 0.75f);
    Animator_CUSTOM_SetIntegerString(a, Str("Count"), 3);
    Animator_CUSTOM_SetBoolString(a, Str("On"), false);
    auto snapshot = [&] {
        float f = -1.0f;
        int i = -1;
        bool b = true, t = true;
        animator->GetFloat(Hash("Speed"), f);
        animator->GetInteger(Hash("Count"), i);
        animator->GetBool(Hash("On"), b);
        animator->GetBool(Hash("Jump"), t);
        return std::to_string(f) + " " + std::to_string(i) + " " + std::to_string(b) + " " + std::to_string(t);
    };
    const std::string before = snapshot();
    ASSERT_EQ(before, "0.750000 3 0 0");

    const int32_t unknown = Hash("Walk");
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"SetFloatString unknown", [&] { Animator_CUSTOM_SetFloatString(a, Str("Walk"), 9.0f); }},
        {"SetFloatID unknown", [&] { Animator_CUSTOM_SetFloatID(a, unknown, 9.0f); }},
        {"SetFloatStringDamp unknown", [&] { Animator_CUSTOM_SetFloatStringDamp(a, Str("Walk"), 9.0f, 0.1f, 0.1f); }},
        {"SetFloatIDDamp unknown", [&] { Animator_CUSTOM_SetFloatIDDamp(a, unknown, 9.0f, 0.1f, 0.1f); }},
        {"SetBoolString unknown", [&] { Animator_CUSTOM_SetBoolString(a, Str("Walk"), true); }},
        {"SetBoolID unknown", [&] { Animator_CUSTOM_SetBoolID(a, unknown, true); }},
        {"SetIntegerString unknown", [&] { Animator_CUSTOM_SetIntegerString(a, Str("Walk"), 9); }},
        {"SetIntegerID unknown", [&] { Animator_CUSTOM_SetIntegerID(a, unknown, 9); }},
        {"SetTriggerString unknown", [&] { Animator_CUSTOM_SetTriggerString(a, Str("Walk")); }},
        {"SetTriggerID unknown", [&] { Animator_CUSTOM_SetTriggerID(a, unknown); }},
        {"ResetTriggerString unknown", [&] { Animator_CUSTOM_ResetTriggerString(a, Str("Walk")); }},
        {"ResetTriggerID unknown", [&] { Animator_CUSTOM_ResetTriggerID(a, unknown); }},
        {"SetFloat on an int", [&] { Animator_CUSTOM_SetFloatString(a, Str("Count"), 9.0f); }},
        {"SetInteger on a float", [&] { Animator_CUSTOM_SetIntegerID(a, Hash("Speed"), 9); }},
        {"SetBool on a float", [&] { Animator_CUSTOM_SetBoolString(a, Str("Speed"), true); }},
        {"SetTrigger on a float", [&] { Animator_CUSTOM_SetTriggerString(a, Str("Speed")); }},
        {"a null name", [&] { Animator_CUSTOM_SetFloatString(a, nullptr, 9.0f); }},
        {"hash 0", [&] { Animator_CUSTOM_SetIntegerID(a, 0, 9); }},
    };
    ConsoleCapture console;
    for (const auto& [what, call] : setters)
    {
        EXPECT_EQ(scripttest::Raised(call), kNothing) << what;
        EXPECT_EQ(snapshot(), before) << what;
    }
    EXPECT_EQ(Animator_CUSTOM_GetFloatString(a, Str("Walk")), 0.0f);
    EXPECT_EQ(Animator_CUSTOM_GetFloatID(a, unknown), 0.0f);
    EXPECT_EQ(Animator_CUSTOM_GetFloatString(a, Str("Count")), 0.0f) << "an int read as a float";
    EXPECT_EQ(Animator_CUSTOM_GetIntegerString(a, Str("Walk")), 0);
    EXPECT_EQ(Animator_CUSTOM_GetIntegerID(a, Hash("Speed")), 0) << "a float read as an int";
    EXPECT_EQ(Animator_CUSTOM_GetBoolString(a, Str("Walk")), 0);
    EXPECT_EQ(Animator_CUSTOM_GetBoolID(a, Hash("Count")), 0);
    EXPECT_EQ(Animator_CUSTOM_IsParameterControlledByCurveID(a, Hash("Speed")), 0) << "no curve drives it";
    EXPECT_EQ(Animator_CUSTOM_IsParameterControlledByCurveID(a, unknown), 0);
    EXPECT_EQ(Animator_CUSTOM_IsParameterControlledByCurveString(a, Str("Walk")), 0);
    EXPECT_EQ(console.Text(), "") << "parameter errors are silent";

    // The known ones answer.
    EXPECT_EQ(Animator_CUSTOM_GetFloatString(a, Str("Speed")), 0.75f);
    EXPECT_EQ(Animator_CUSTOM_GetIntegerID(a, Hash("Count")), 3);
    Animator_CUSTOM_SetBoolID(a, Hash("On"), true);
    EXPECT_EQ(Animator_CUSTOM_GetBoolString(a, Str("On")), 1);
}

TEST_F(AnimatorFrontTest, StateInfosAreZeroWithoutAControllerAndOutsideItsLayers)
{
    using namespace ReravUveruv;
    using ReravUveruv::animatorfront::kNothing;
    auto isZero = [](const ReravUveruv::AnimatorStateInfo& info) {
        const ReravUveruv::AnimatorStateInfo zero{};
        return std::memcmp(&info, &zero, sizeof(info)) == 0;
    };
    auto transitionIsZero = [](const ReravUveruv::AnimatorTransitionInfo& info) {
        return info.m_FullPath == 0 && info.m_UserName == 0 && info.m_Name == 0 && info.m_NormalizedTime == 0.0f &&
               !info.m_AnyState && info.m_TransitionType == 0;
    };
    static_assert(sizeof(ReravUveruv::AnimatorStateInfo) == 36, "nine 4-byte fields");
    Korvo::GameObject* bare = MakeHierarchy("Bare", 1);
    ScriptingObject* none = WrapperOf(*AddAnimator(*bare));
    ::Animator* animator = AnimatorWithController("A", 1);
    Frames(2);
    ScriptingObject* a = WrapperOf(*animator);

    const ReravUveruv::AnimatorStateInfo current = Animator_CUSTOM_GetCurrentAnimatorStateInfo(a, 0);
    ASSERT_FALSE(isZero(current)) << "layer 0 of the controller";
    EXPECT_GT(current.m_Length, 0.0f);
    ScriptingArray* clips = Animator_CUSTOM_GetCurrentAnimatorClipInfo(a, 0);
    ASSERT_EQ(GetScriptingArraySize(clips), 1u);
    const auto* clipInfo = static_cast<const ReravUveruv::AnimatorClipInfo*>(clips->GetElements());
    EXPECT_NE(::Object::IDToPointer(clipInfo->m_ClipInstanceID), nullptr) << "the Idle clip";
    EXPECT_EQ(clipInfo->m_Weight, 1.0f);
    for (int32_t layer : {0, 1, -1, 99, INT_MAX, INT_MIN})
    {
        SCOPED_TRACE(layer);
        EXPECT_TRUE(isZero(Animator_CUSTOM_GetCurrentAnimatorStateInfo(none, layer))) << "no controller";
        EXPECT_TRUE(isZero(Animator_CUSTOM_GetNextAnimatorStateInfo(none, layer)));
        EXPECT_TRUE(transitionIsZero(Animator_CUSTOM_GetAnimatorTransitionInfo(none, layer)));
        EXPECT_EQ(GetScriptingArraySize(Animator_CUSTOM_GetCurrentAnimatorClipInfo(none, layer)), 0u);
        if (layer == 0)
            continue;
        EXPECT_TRUE(isZero(Animator_CUSTOM_GetCurrentAnimatorStateInfo(a, layer))) << "outside the layers";
        EXPECT_TRUE(isZero(Animator_CUSTOM_GetNextAnimatorStateInfo(a, layer)));
        EXPECT_TRUE(transitionIsZero(Animator_CUSTOM_GetAnimatorTransitionInfo(a, layer)));
        EXPECT_EQ(GetScriptingArraySize(Animator_CUSTOM_GetNextAnimatorClipInfo(a, layer)), 0u);
        EXPECT_EQ(Animator_CUSTOM_IsInTransition(a, layer), 0);
        EXPECT_EQ(Animator_CUSTOM_HasState(a, layer, Hash("Idle")), 0);
    }
}

TEST_F(AnimatorFrontTest, BehavioursOfAClassComeBackEveryOneInOrderOnTheStackOrTheHeap)
{
    using namespace ReravUveruv;
    using ReravUveruv::animatorfront::kNothing;
    ScriptingObject* counted = scripting_class_get_object(ScriptRuntime::ClassOf<Counted>());
    // 124 blocks of 16 bytes hold this many entries; one more goes to the heap.
    const size_t stackEntries = 124 * 16 / sizeof(ScriptingObject*);
    for (size_t count : {size_t(0), size_t(1), stackEntries, stackEntries + 1, size_t(500)})
    {
        SCOPED_TRACE(count);
        animatortest::ClipController* controller = nullptr;
        ::Animator* animator = AnimatorWithController("A", 1, &controller);
        animator->SetRuntimeAnimatorController(nullptr);
        controller->behaviours.push_back(PPtr<::ViroZizuvadez>(MakeBehaviour(ScriptRuntime::ClassOf<Uncounted>())));
        for (size_t i = 0; i < count; ++i)
            controller->behaviours.push_back(PPtr<::ViroZizuvadez>(MakeBehaviour(ScriptRuntime::ClassOf<Counted>())));
        animator->SetRuntimeAnimatorController(controller);
        ScriptingObject* a = WrapperOf(*animator);

        const std::vector<::ViroZizuvadez*> engine = animator->GetBehaviours(ScriptRuntime::ClassOf<Counted>());
        ASSERT_EQ(engine.size(), count);
        ScriptingArray* array = Animator_CUSTOM_GetBehaviours(a, counted);
        ASSERT_EQ(GetScriptingArraySize(array), count);
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, i), engine[i]->GetInstance()) << i;
        EXPECT_EQ(Animator_CUSTOM_GetBehaviour(a, counted), count > 0 ? engine[0]->GetInstance() : nullptr);
        EXPECT_EQ(GetScriptingArraySize(Animator_CUSTOM_GetBehaviours(a, animatorfront::BehaviourType())), count + 1)
            << "the base class matches both";
        DestroyObjectHighLevel(animator);
    }

    // A null type raises before the animator is looked at.
    const animatorfront::Exception nullType{"System.NullReferenceException", "(null)"};
    EXPECT_EQ(scripttest::Raised([] { Animator_CUSTOM_GetBehaviours(nullptr, nullptr); }), nullType);
    EXPECT_EQ(scripttest::Raised([] { Animator_CUSTOM_GetBehaviour(nullptr, nullptr); }), nullType);
    EXPECT_EQ(scripttest::Raised([&] { Animator_CUSTOM_GetBehaviours(nullptr, counted); }), animatorfront::kNullReference);
}

TEST_F(AnimatorFrontTest, IsControlledAndTheRecorderTimeSettersNeverLookAtTheAnimator)
{
    using namespace ReravUveruv;
    using ReravUveruv::animatorfront::kNothing;
    Korvo::GameObject* go = MakeHierarchy("A", 1);
    ::Animator* animator = AddAnimator(*go);
    ScriptingObject* live = WrapperOf(*animator);
    ScriptingObject* bone = Scripting::ScriptingWrapperFor(&Bone(*go, 0));
    Korvo::GameObject* other = MakeHierarchy("Other", 0);
    ScriptingObject* goneTransform = Scripting::ScriptingWrapperFor(&Tr(*other));
    DestroyObjectHighLevel(other);
    // The optional object arguments: null or destroyed objects pass as null.
    EXPECT_EQ(scripttest::Raised([&] { EXPECT_EQ(Animator_CUSTOM_IsBoneTransform(live, goneTransform), 0); }), kNothing);
    ::Avatar* avatar = ProduceObject<::Avatar>();
    ScriptingObject* goneAvatar = Scripting::ScriptingWrapperFor(avatar);
    DestroySingleObject(avatar);
    for (ScriptingObject* value : {static_cast<ScriptingObject*>(nullptr), goneAvatar})
    {
        EXPECT_EQ(scripttest::Raised([&] { Animator_Set_Custom_PropAvatar(live, value); }), kNothing);
        EXPECT_EQ(animator->GetAvatar(), nullptr);
        EXPECT_EQ(scripttest::Raised([&] { Animator_Set_Custom_PropRuntimeAnimatorController(live, value); }), kNothing);
    }

    ::Animator* destroyed = AddAnimator(*MakeHierarchy("B", 1));
    ScriptingObject* gone = WrapperOf(*destroyed);
    DestroyObjectHighLevel(destroyed);
    for (ScriptingObject* receiver : {live, gone, static_cast<ScriptingObject*>(nullptr)})
        for (ScriptingObject* transform : {bone, goneTransform, static_cast<ScriptingObject*>(nullptr)})
        {
            EXPECT_EQ(scripttest::Raised([&] { EXPECT_EQ(Animator_CUSTOM_IsControlled(receiver, transform), 0); }), kNothing);
            EXPECT_EQ(scripttest::Raised([&] { Animator_Set_Custom_PropRecorderStartTime(receiver, 2.0f); }), kNothing);
            EXPECT_EQ(scripttest::Raised([&] { Animator_Set_Custom_PropRecorderStopTime(receiver, -1.0f); }), kNothing);
        }
    EXPECT_EQ(scripttest::Raised([&] { Animator_Get_Custom_PropRecorderStartTime(gone); }), animatorfront::kNullReference)
        << "the getters do";
    EXPECT_EQ(animator->GetRecorderStartTime(), -1.0f) << "nothing recorded, nothing set";
}

TEST_F(AnimatorFrontTest, LookAtWeightsAreScaledByTheOverallWeightInsideTheIKPass)
{
    using namespace ReravUveruv;
    using ReravUveruv::animatorfront::kNothing;
    Korvo::GameObject* go = nullptr;
    ::Avatar* avatar = MakeHumanAvatar(go);
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    ::AnimationClip* clip = animatortest::MakeClip({1});
    assets.push_back(clip);
    animatortest::ClipController* controller = MakeController({machine}, {clip});
    const_cast<arkimo::animation::LayerConstant*>(controller->constant->m_LayerArray[0].Get())->m_IKPass = true;
    ::Animator* animator = AddAnimator(*go);
    AddScript<IKHook>(*go);
    animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsHuman());
    ScriptingObject* a = WrapperOf(*animator);

    struct Row
    {
        float weight, body, head, eyes, clamp;
        float expected[4]; // body, head, eyes, clamp
    };
    const Row rows[] = {
        {0.5f, 1.0f, 0.5f, 0.0f, 0.7f, {0.5f, 0.25f, 0.0f, 0.7f}},
        {1.0f, 0.0f, 1.0f, 0.0f, 0.5f, {0.0f, 1.0f, 0.0f, 0.5f}},
        {0.0f, 1.0f, 1.0f, 1.0f, 0.25f, {0.0f, 0.0f, 0.0f, 0.25f}},
        {2.0f, 0.25f, 0.5f, 1.0f, 0.0f, {0.5f, 1.0f, 2.0f, 0.0f}},
    };
    for (const Row& row : rows)
    {
        math::float4 weights(-1.0f);
        bool inPass = false;
        IKHook::s_OnIK = [&](int) {
            inPass = Animator_CUSTOM_CheckIfInIKPassInternal(a) != 0;
            Animator_CUSTOM_SetLookAtWeightInternal(a, row.weight, row.body, row.head, row.eyes, row.clamp);
            weights = animator->GetAvatarDataSet().m_AvatarOutput->m_HumanPose->m_LookAtWeight;
        };
        Frames(1);
        EXPECT_TRUE(inPass);
        EXPECT_EQ((std::vector<float>{weights.y, weights.z, weights.w, weights.x}),
                  (std::vector<float>(row.expected, row.expected + 4)))
            << row.weight;
    }
}

// A character driven for ten frames through the internal calls poses its bones as a twin does that
// receives the same calls on the engine animator.
TEST_F(AnimatorFrontTest, TenFramesThroughTheCallsPoseTheBonesAsTheSameEngineCallsDo)
{
    using namespace ReravUveruv;
    using ReravUveruv::animatorfront::kNothing;
    constexpr int kBones = 3;
    ::Animator* scripted = AnimatorWithController("Scripted", kBones);
    ::Animator* direct = AnimatorWithController("Direct", kBones);
    ScriptingObject* a = WrapperOf(*scripted);
    Korvo::GameObject& sRoot = scripted->GetGameObject();
    Korvo::GameObject& dRoot = direct->GetGameObject();
    const float negInf = -std::numeric_limits<float>::infinity();

    std::vector<float> start;
    for (int frame = 0; frame < 10; ++frame)
    {
        switch (frame)
        {
        case 1:
            Animator_CUSTOM_SetFloatString(a, Str("Speed"), 0.5f);
            direct->SetFloat(Hash("Speed"), 0.5f);
            Animator_CUSTOM_SetIntegerID(a, Hash("Count"), 2);
            direct->SetInteger(Hash("Count"), 2);
            break;
        case 2:
            Animator_CUSTOM_SetBoolString(a, Str("On"), true);
            direct->SetBool(Hash("On"), true);
            break;
        case 5:
            Animator_Set_Custom_PropSpeed(a, 1.5f);
            direct->SetSpeed(1.5f);
            break;
        case 7:
            Animator_CUSTOM_SetBoolID(a, Hash("On"), false);
            direct->SetBool(Hash("On"), false);
            Animator_CUSTOM_CrossFade(a, Hash("Base Layer.Idle"), 0.1f, 0, negInf);
            direct->GotoState(Hash("Base Layer.Idle"), 0, negInf, 0.1f, 0.0f);
            break;
        default:
            break;
        }
        Frames(1);
        for (int b = 0; b < kBones; ++b)
        {
            SCOPED_TRACE("frame " + std::to_string(frame) + " bone " + std::to_string(b));
            const Vector3f sp = Bone(sRoot, b).GetLocalPosition(), dp = Bone(dRoot, b).GetLocalPosition();
            const Quaternionf sq = Bone(sRoot, b).GetLocalRotation(), dq = Bone(dRoot, b).GetLocalRotation();
            EXPECT_EQ((std::vector<float>{sp.x, sp.y, sp.z, sq.x, sq.y, sq.z, sq.w}),
                      (std::vector<float>{dp.x, dp.y, dp.z, dq.x, dq.y, dq.z, dq.w}));
        }
        if (frame == 0)
            start = {Bone(sRoot, 0).GetLocalPosition().y};
        if (frame == 4)
        {
            EXPECT_NE(Bone(sRoot, 0).GetLocalPosition().y, start[0]) << "the bones moved";
            EXPECT_EQ(Animator_CUSTOM_IsInTransition(a, 0), 1) << "On starts the way to Run";
            EXPECT_EQ(Animator_CUSTOM_GetNextAnimatorStateInfo(a, 0).m_ShortNameHash, Hash("Run"));
        }
    }
}

// [SECTION] The script Animator class: the overloads' defaults, the managed members, the typed
// behaviour lookups.

namespace ReravUveruv::animatorfront
{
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
    EXPECT_FALSE(a.GetBehaviour<Counted>());
    const Ref<Array<Ref<Counted>>> none = a.GetBehaviours<Counted>();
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
    const Ref<Counted> counted = ScriptableObject::CreateInstance<Counted>();
    const Ref<Uncounted> uncounted = ScriptableObject::CreateInstance<Uncounted>();
    s_Behaviour = Ref<ScriptingObject>(counted.Get());
    EXPECT_EQ(animator->GetBehaviour<Counted>().Get(), counted.Get());
    EXPECT_EQ(s_AskedFor, ScriptRuntime::ClassOf<Counted>());
    EXPECT_FALSE(animator->GetBehaviour<Uncounted>()) << "an answer of another class is null";
    EXPECT_EQ(s_AskedFor, ScriptRuntime::ClassOf<Uncounted>());
    EXPECT_EQ(animator->GetBehaviour(SystemTypeOf<Counted>()).Get(), counted.Get());

    auto answer = [](std::initializer_list<StateMachineBehaviour*> elements) {
        const Ref<Array<Ref<StateMachineBehaviour>>> array = ScriptRuntime::NewArray<Ref<StateMachineBehaviour>>(elements.size());
        size_t i = 0;
        for (StateMachineBehaviour* e : elements)
            (*array)[i++] = Ref<StateMachineBehaviour>(e);
        s_Behaviours = Ref<ScriptingArray>(array.Get());
    };
    answer({counted.Get(), nullptr});
    const Ref<Array<Ref<Counted>>> counteds = animator->GetBehaviours<Counted>();
    ASSERT_TRUE(counteds);
    ASSERT_EQ(counteds->GetLength(), 2u);
    EXPECT_EQ((*counteds)[0].Get(), counted.Get());
    EXPECT_FALSE((*counteds)[1]) << "a null element stays null";
    EXPECT_NE(static_cast<ScriptingArray*>(counteds.Get()), s_Behaviours.Get()) << "a new array of the class asked for";

    answer({counted.Get(), uncounted.Get()});
    EXPECT_EQ(scripttest::Raised([&] { animator->GetBehaviours<Counted>(); }).first, "System.InvalidCastException");
    const Ref<Array<Ref<StateMachineBehaviour>>> both = animator->GetBehaviours(SystemTypeOf<StateMachineBehaviour>());
    ASSERT_TRUE(both);
    EXPECT_EQ(both->GetLength(), 2u);
    s_Behaviours = nullptr;
    EXPECT_FALSE(animator->GetBehaviours<Counted>()) << "no array, no array";
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(counted.Get()));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(uncounted.Get()));
}
