#include "game/automation/framework/StoppableCoroutine.h"

#include "game/automation/framework/AutoConsole.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingStack.h"

#include <exception>
#include <optional>
#include <utility>

namespace Game
{
namespace
{
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;

// Marks the coroutine finished however its frame ends: run out, raised or destroyed; destroyed
// first, it was abandoned.
struct FinishOnExit
{
    std::shared_ptr<StoppableCoroutine::State> state;
    ~FinishOnExit()
    {
        if (!state->finished && !state->ranOut && !state->raised)
            state->abandoned = true;
        state->finished = true;
    }
};

KORVO_COROUTINE IEnumeratorRef StoppableWrapper(std::shared_ptr<StoppableCoroutine::State> state, IEnumeratorRef routine)
{
    const FinishOnExit finish{state};
    // Stopped from inside the routine's own step, the wrapper may still be resumed once: it runs
    // no further step of a finished routine.
    while (routine && !state->finished)
    {
        bool more = false;
        const uint64_t logged = AutoConsole::ExceptionsReceived();
        try
        {
            std::optional<ScriptRuntime::StackFrameScope> frame;
            if (routine->GetMethod() != nullptr)
                frame.emplace(routine->GetMethod());
            more = routine->MoveNext();
        }
        catch (...)
        {
            state->raised = true;
            state->raisedMessage = RaisedText();
            throw;
        }
        if (AutoConsole::ExceptionsReceived() != logged && !state->caught)
        {
            state->caught = true;
            state->caughtMessage = AutoConsole::LastExceptionReceived();
        }
        if (!more || state->finished)
            break;
        co_yield Ref<ScriptingObject>(routine->Current());
    }
    state->ranOut = true;
}

KORVO_COROUTINE IEnumeratorRef StoppableWaiter(std::shared_ptr<StoppableCoroutine::State> state)
{
    while (!state->finished)
        co_yield nullptr;
}

// The end is kept in double: a float sum loses the fraction of a short pause late in a session.
KORVO_COROUTINE IEnumeratorRef RealTimeWait(float seconds)
{
    const double end = double(ReravUveruv::Time::get_realtimeSinceStartup()) + double(seconds);
    do
        co_yield nullptr;
    while (double(ReravUveruv::Time::get_realtimeSinceStartup()) < end);
}

KORVO_COROUTINE IEnumeratorRef NoWait()
{
    co_return;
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

bool StoppableCoroutine::get_over() const
{
    if (m_State->finished)
        return true;
    Ref<ReravUveruv::ViroZizuvadez> owner = m_Owner.Lock();
    return !owner || !ReravUveruv::Object::IsNativeObjectAlive(owner.Get());
}

std::shared_ptr<StoppableCoroutine> ViroZizuvadezExtension::StartCoroutineEx(Ref<ReravUveruv::ViroZizuvadez> owner, IEnumeratorRef routine)
{
    return std::make_shared<StoppableCoroutine>(std::move(owner), std::move(routine));
}

IEnumeratorRef WaitRealTime(float seconds) { return seconds > 0 ? RealTimeWait(seconds) : NoWait(); }

std::string RaisedText()
{
    try
    {
        throw;
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return thrown.what();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    catch (...)
    {
        return std::string();
    }
}
}
