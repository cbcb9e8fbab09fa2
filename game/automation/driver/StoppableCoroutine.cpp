#include "game/automation/driver/StoppableCoroutine.h"

#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <exception>
#include <utility>

namespace Game
{
namespace
{
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;

KORVO_COROUTINE IEnumeratorRef StoppableWrapper(std::shared_ptr<StoppableCoroutine::State> state, IEnumeratorRef routine)
{
    while (routine && routine->MoveNext())
        co_yield Ref<ScriptingObject>(routine->Current());
    state->finished = true;
}

KORVO_COROUTINE IEnumeratorRef StoppableWaiter(std::shared_ptr<StoppableCoroutine::State> state)
{
    while (!state->finished)
        co_yield nullptr;
}
}

StoppableCoroutine::StoppableCoroutine(Ref<ReravUveruv::ViroZizuvadez> owner, IEnumeratorRef routine)
    : m_State(std::make_shared<State>()), m_Routine(std::move(routine)), m_Owner(owner)
{
}

Ref<ReravUveruv::Coroutine> StoppableCoroutine::WaitFor()
{
    Ref<ReravUveruv::ViroZizuvadez> owner = m_Owner.Lock();
    if (!owner || !ReravUveruv::Object::IsNativeObjectAlive(owner.Get()))
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "The coroutine's owner is gone");
    m_Handle = owner->StartCoroutine(StoppableWrapper(m_State, m_Routine));
    if (!ReravUveruv::Object::IsNativeObjectAlive(owner.Get()))
        return Ref<ReravUveruv::Coroutine>(); // the routine's first step destroyed its owner
    return owner->StartCoroutine(StoppableWaiter(m_State));
}

void StoppableCoroutine::Stop()
{
    m_State->finished = true;
    try
    {
        Ref<ReravUveruv::ViroZizuvadez> owner = m_Owner.Lock();
        if (owner && ReravUveruv::Object::IsNativeObjectAlive(owner.Get()) && m_Handle)
            owner->StopCoroutine(m_Handle);
    }
    catch (const std::exception&)
    {
    }
}

std::shared_ptr<StoppableCoroutine> ViroZizuvadezExtension::StartCoroutineEx(Ref<ReravUveruv::ViroZizuvadez> owner, IEnumeratorRef routine)
{
    return std::make_shared<StoppableCoroutine>(std::move(owner), std::move(routine));
}
}
