#include "Runtime/ScriptApi/AnimatorValues.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <functional>
#include <string_view>

namespace ReravUveruv
{
bool AnimatorStateInfo::IsName(String name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_FullPathHash || hash == m_ShortNameHash || hash == m_NameHash;
}

bool AnimatorStateInfo::IsTag(String tag) const { return Animator::StringToHash(tag) == m_TagHash; }

bool AnimatorTransitionInfo::IsName(String name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_FullPath;
}

bool AnimatorTransitionInfo::IsUserName(String name) const { return Animator::StringToHash(name) == m_UserName; }

bool AnimatorControllerParameter::Equals(ScriptingObject* other) const
{
    if (other == nullptr || scripting_object_get_class(other) != ClassOf<AnimatorControllerParameter>())
        return false;
    const auto& p = *static_cast<const AnimatorControllerParameter*>(other);
    return m_Name == p.m_Name && m_Type == p.m_Type && m_DefaultFloat == p.m_DefaultFloat &&
           m_DefaultInt == p.m_DefaultInt && m_DefaultBool == p.m_DefaultBool;
}

int32_t AnimatorControllerParameter::GetHashCode() const
{
    if (m_Name.IsNull())
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    // The string's hash as the class library's attributes take it.
    return int32_t(std::hash<std::u16string_view>()(m_Name.Units()));
}

void RegisterAnimatorValueClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.ValueType<AnimatorStateInfo>(ns, "AnimatorStateInfo")
        .Field("m_ShortNameHash", &AnimatorStateInfo::m_ShortNameHash, kFieldAttributePrivate)
        .Field("m_NameHash", &AnimatorStateInfo::m_NameHash, kFieldAttributePrivate)
        .Field("m_FullPathHash", &AnimatorStateInfo::m_FullPathHash, kFieldAttributePrivate)
        .Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime, kFieldAttributePrivate)
        .Field("m_Length", &AnimatorStateInfo::m_Length, kFieldAttributePrivate)
        .Field("m_Speed", &AnimatorStateInfo::m_Speed, kFieldAttributePrivate)
        .Field("m_SpeedMultiplier", &AnimatorStateInfo::m_SpeedMultiplier, kFieldAttributePrivate)
        .Field("m_TagHash", &AnimatorStateInfo::m_TagHash, kFieldAttributePrivate)
        .Field("m_Loop", &AnimatorStateInfo::m_Loop, kFieldAttributePrivate);
    image.ValueType<AnimatorTransitionInfo>(ns, "AnimatorTransitionInfo")
        .Field("m_FullPath", &AnimatorTransitionInfo::m_FullPath, kFieldAttributePrivate)
        .Field("m_UserName", &AnimatorTransitionInfo::m_UserName, kFieldAttributePrivate)
        .Field("m_Name", &AnimatorTransitionInfo::m_Name, kFieldAttributePrivate)
        .Field("m_NormalizedTime", &AnimatorTransitionInfo::m_NormalizedTime, kFieldAttributePrivate)
        .Field("m_AnyState", &AnimatorTransitionInfo::m_AnyState, kFieldAttributePrivate)
        .Field("m_TransitionType", &AnimatorTransitionInfo::m_TransitionType, kFieldAttributePrivate);
    image.ValueType<AnimatorClipInfo>(ns, "AnimatorClipInfo")
        .Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, kFieldAttributePrivate)
        .Field("m_Weight", &AnimatorClipInfo::m_Weight, kFieldAttributePrivate);
    image.ValueType<MatchTargetWeightMask>(ns, "MatchTargetWeightMask")
        .Field("m_PositionXYZWeight", &MatchTargetWeightMask::m_PositionXYZWeight, kFieldAttributePrivate)
        .Field("m_RotationWeight", &MatchTargetWeightMask::m_RotationWeight, kFieldAttributePrivate);
    image.Class<AnimatorControllerParameter>(ns, "AnimatorControllerParameter")
        .Field("m_Name", &AnimatorControllerParameter::m_Name, kFieldAttributePrivate)
        .Field("m_Type", &AnimatorControllerParameter::m_Type, kFieldAttributePrivate)
        .Field("m_DefaultFloat", &AnimatorControllerParameter::m_DefaultFloat, kFieldAttributePrivate)
        .Field("m_DefaultInt", &AnimatorControllerParameter::m_DefaultInt, kFieldAttributePrivate)
        .Field("m_DefaultBool", &AnimatorControllerParameter::m_DefaultBool, kFieldAttributePrivate)
        .Method<&AnimatorControllerParameter::get_name>("get_name")
        .Method<&AnimatorControllerParameter::get_type>("get_type")
        .Method<&AnimatorControllerParameter::set_type>("set_type")
        .Method<&AnimatorControllerParameter::get_defaultFloat>("get_defaultFloat")
        .Method<&AnimatorControllerParameter::set_defaultFloat>("set_defaultFloat")
        .Method<&AnimatorControllerParameter::get_defaultInt>("get_defaultInt")
        .Method<&AnimatorControllerParameter::set_defaultInt>("set_defaultInt")
        .Method<&AnimatorControllerParameter::get_defaultBool>("get_defaultBool")
        .Method<&AnimatorControllerParameter::set_defaultBool>("set_defaultBool")
        .Method<&AnimatorControllerParameter::Equals>("Equals")
        .Method<&AnimatorControllerParameter::GetHashCode>("GetHashCode")
        .Property("name", "get_name")
        .Property("type", "get_type", "set_type")
        .Property("defaultFloat", "get_defaultFloat", "set_defaultFloat")
        .Property("defaultInt", "get_defaultInt", "set_defaultInt")
        .Property("defaultBool", "get_defaultBool", "set_defaultBool");
    image.ValueType<HumanLimit>(ns, "HumanLimit")
        .Field("m_Min", &HumanLimit::m_Min, kFieldAttributePrivate)
        .Field("m_Max", &HumanLimit::m_Max, kFieldAttributePrivate)
        .Field("m_Center", &HumanLimit::m_Center, kFieldAttributePrivate)
        .Field("m_AxisLength", &HumanLimit::m_AxisLength, kFieldAttributePrivate)
        .Field("m_UseDefaultValues", &HumanLimit::m_UseDefaultValues, kFieldAttributePrivate);
    image.ValueType<HumanBone>(ns, "HumanBone")
        .Field("m_BoneName", &HumanBone::m_BoneName, kFieldAttributePrivate)
        .Field("m_HumanName", &HumanBone::m_HumanName, kFieldAttributePrivate)
        .Field("limit", &HumanBone::limit);
    image.ValueType<SkeletonBone>(ns, "SkeletonBone")
        .Field("name", &SkeletonBone::name)
        .Field("position", &SkeletonBone::position)
        .Field("rotation", &SkeletonBone::rotation)
        .Field("scale", &SkeletonBone::scale)
        .Field("transformModified", &SkeletonBone::transformModified);
}
}
