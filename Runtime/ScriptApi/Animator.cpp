#include "Runtime/ScriptApi/EngineClasses.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/ValueTypeSupport.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace ReravUveruv
{
namespace
{
InternalCall<int32_t (*)(ScriptingString*)> s_StringToHash(KORVO_ICALL_SIGNATURE(ReravUveruv_Animator_StringToHash));
}

int32_t Animator::StringToHash(String name) { return s_StringToHash(name.Get()); }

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

void AnimationEvent::Init()
{
    m_FunctionName = String("");
    m_StringParameter = String("");
}

namespace
{
void LogWrongSource(const char* property, const char* component)
{
    Debug::LogError(Ref<ScriptingObject>(
        String(std::string(property) + " is only valid for events fired by " + component + " components.").Get()));
}
} // namespace

Ref<AnimationState> AnimationEvent::get_animationState()
{
    if (m_Source != 1)
        LogWrongSource("AnimationEvent.animationState", "legacy Animation");
    return As<AnimationState>(m_StateSender.Get());
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
{
    if (m_Source != 2)
        LogWrongSource("AnimationEvent.animatorStateInfo", "Animator");
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
{
    if (m_Source != 2)
        LogWrongSource("AnimationEvent.animatorClipInfo", "Animator");
    return m_AnimatorClipInfo;
}

int32_t AnimationEvent::GetHash() const
{
    // The string's hash as the class library's attributes take it; the float's is its bits.
    const uint32_t name = uint32_t(std::hash<std::u16string_view>()(m_FunctionName.Units()));
    return int32_t(name * 33u + uint32_t(ComponentHash(m_Time)));
}

void RegisterAnimatorClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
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
    image.Class<Animator>(ns, "Animator")
        .Method<&Animator::get_runtimeAnimatorController>("get_runtimeAnimatorController")
        .Method<&Animator::set_runtimeAnimatorController>("set_runtimeAnimatorController")
        .Property("runtimeAnimatorController", "get_runtimeAnimatorController", "set_runtimeAnimatorController")
        .Method<&Animator::Play>("Play")
        .Method<&Animator::SetTrigger>("SetTrigger")
        .Method<&Animator::ResetTrigger>("ResetTrigger")
        .Method<&Animator::StringToHash>("StringToHash");
}
} // namespace ReravUveruv
