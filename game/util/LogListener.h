#pragma once
// A component's subscription to the engine's log-message event. The handler holds the component
// weakly, so a destroyed component hears nothing; subscribing twice keeps the first subscription.
//
//     void OnEnable() { SubscribeLog<Trigger, &Trigger::OnHandleLogCallback>(this, m_Listener); }
//     void OnDisable() { UnsubscribeLog(m_Listener); }

#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"

namespace Game
{
template <class T, void (T::*Handler)(ScriptRuntime::String, ScriptRuntime::String, ReravUveruv::LogType)>
void SubscribeLog(T* component, ReravUveruv::LogCallback& slot)
{
    if (!slot.IsNull())
        return;
    const ScriptRuntime::WeakRef<T> weak{ScriptRuntime::Ref<T>(component)};
    slot = ReravUveruv::LogCallback::From([weak](ScriptRuntime::String message, ScriptRuntime::String stackTrace, ReravUveruv::LogType type) {
        const ScriptRuntime::Ref<T> target = weak.Lock();
        if (IsLive(target))
            ((*target).*Handler)(message, stackTrace, type);
    });
    ReravUveruv::Application::add_logMessageReceived(slot);
}

inline void UnsubscribeLog(ReravUveruv::LogCallback& slot)
{
    if (slot.IsNull())
        return;
    ReravUveruv::Application::remove_logMessageReceived(slot);
    slot = nullptr;
}
}
