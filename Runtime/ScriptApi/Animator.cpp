#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace ReravUveruv
{
void Animator::Play(String stateName) { m_TriggerCalls.push_back("play:" + stateName.ToUTF8()); }

void Animator::SetTrigger(String name)
{
    const std::string text = name.ToUTF8();
    m_TriggerCalls.push_back("set:" + text);
    if (std::find(m_SetTriggers.begin(), m_SetTriggers.end(), text) == m_SetTriggers.end())
        m_SetTriggers.push_back(text);
}

void Animator::ResetTrigger(String name)
{
    const std::string text = name.ToUTF8();
    m_TriggerCalls.push_back("reset:" + text);
    m_SetTriggers.erase(std::remove(m_SetTriggers.begin(), m_SetTriggers.end(), text), m_SetTriggers.end());
}

bool Animator::IsTriggerSet(const std::string& name) const
{
    return std::find(m_SetTriggers.begin(), m_SetTriggers.end(), name) != m_SetTriggers.end();
}

void Animation::Play()
{
    m_Calls.push_back("play");
    m_Playing = true;
}

void Animation::Stop()
{
    m_Calls.push_back("stop");
    m_Playing = false;
}

void AnimationEvent::Init()
{
    m_FunctionName = String("");
    m_StringParameter = String("");
}

void RegisterAnimatorClasses(ScriptRuntime::ImageBuilder& image)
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
    image.ValueType<AnimatorClipInfo>(ns, "AnimatorClipInfo")
        .Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, kFieldAttributePrivate)
        .Field("m_Weight", &AnimatorClipInfo::m_Weight, kFieldAttributePrivate);
    image.Class<AnimationEvent>(ns, "AnimationEvent")
        .Field("m_Time", &AnimationEvent::m_Time)
        .Field("m_FunctionName", &AnimationEvent::m_FunctionName)
        .Field("m_StringParameter", &AnimationEvent::m_StringParameter)
        .Field("m_ObjectReferenceParameter", &AnimationEvent::m_ObjectReferenceParameter)
        .Field("m_FloatParameter", &AnimationEvent::m_FloatParameter)
        .Field("m_IntParameter", &AnimationEvent::m_IntParameter)
        .Field("m_MessageOptions", &AnimationEvent::m_MessageOptions)
        .Field("m_Source", &AnimationEvent::m_Source)
        .Field("m_StateSender", &AnimationEvent::m_StateSender)
        .Field("m_AnimatorStateInfo", &AnimationEvent::m_AnimatorStateInfo)
        .Field("m_AnimatorClipInfo", &AnimationEvent::m_AnimatorClipInfo)
        .Constructor<&AnimationEvent::Init>();
    image.Class<RuntimeAnimatorController>(ns, "RuntimeAnimatorController").TypeAttributes(kTypeAttributeAbstract);
    image.Class<Animator>(ns, "Animator")
        .Method<&Animator::get_runtimeAnimatorController>("get_runtimeAnimatorController")
        .Method<&Animator::set_runtimeAnimatorController>("set_runtimeAnimatorController")
        .Property("runtimeAnimatorController", "get_runtimeAnimatorController", "set_runtimeAnimatorController")
        .Method<&Animator::Play>("Play")
        .Method<&Animator::SetTrigger>("SetTrigger")
        .Method<&Animator::ResetTrigger>("ResetTrigger");
    image.Class<Animation>(ns, "Animation")
        .Method<&Animation::Play>("Play")
        .Method<&Animation::Stop>("Stop")
        .Method<&Animation::get_isPlaying>("get_isPlaying")
        .Property("isPlaying", "get_isPlaying");
}
} // namespace ReravUveruv
