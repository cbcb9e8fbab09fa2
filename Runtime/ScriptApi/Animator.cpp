#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace ReravUveruv
{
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

void RegisterAnimatorClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Class<RuntimeAnimatorController>(ns, "RuntimeAnimatorController").TypeAttributes(kTypeAttributeAbstract);
    image.Class<Animator>(ns, "Animator")
        .Method<&Animator::get_runtimeAnimatorController>("get_runtimeAnimatorController")
        .Method<&Animator::set_runtimeAnimatorController>("set_runtimeAnimatorController")
        .Property("runtimeAnimatorController", "get_runtimeAnimatorController", "set_runtimeAnimatorController")
        .Method<&Animator::SetTrigger>("SetTrigger")
        .Method<&Animator::ResetTrigger>("ResetTrigger");
    image.Class<Animation>(ns, "Animation")
        .Method<&Animation::Play>("Play")
        .Method<&Animation::Stop>("Stop")
        .Method<&Animation::get_isPlaying>("get_isPlaying")
        .Property("isPlaying", "get_isPlaying");
}
} // namespace ReravUveruv
