#pragma once
// StoppableCoroutine: a coroutine that another party can stop from outside and that can be waited
// for. The wrapper steps the routine on the owner, handing each yielded value to the engine, with
// the routine's method on the shadow stack during each step; the waiter, which the caller yields,
// ends at its first step after the routine ran out, raised or was stopped, or its owner went.
// The engine drops a wrapper whose awaited coroutine threw or was stopped: that routine was
// abandoned. An exception the engine caught and logged inside one of the routine's own steps (in a
// coroutine the step started) is noted as well.
// WaitRealTime pauses for real time, unaffected by the time scale.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <memory>
#include <string>

namespace Game
{
class StoppableCoroutine
{
public:
    StoppableCoroutine(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> owner, ScriptRuntime::IEnumeratorRef routine);

    // Starts the wrapper, then the waiter, and returns the waiter.
    ScriptRuntime::Ref<ReravUveruv::Coroutine> WaitFor();
    // Marks it finished and stops the wrapper; never raises.
    void Stop();
    bool get_finished() const { return m_State->finished; }
    // A step of the routine raised (the exception is passed on to the engine as well).
    bool get_raised() const { return m_State->raised; }
    const std::string& get_raisedMessage() const { return m_State->raisedMessage; }
    // The engine dropped the wrapper before the routine ran out, without Stop and without a raise
    // of its own (a coroutine it waited for threw or was stopped, or the owner went).
    bool get_abandoned() const { return m_State->abandoned; }
    // An exception was logged during one of the routine's steps (the first such message).
    bool get_caught() const { return m_State->caught; }
    const std::string& get_caughtMessage() const { return m_State->caughtMessage; }
    // Finished, or the owner is gone (its coroutines with it).
    bool get_over() const;

    struct State
    {
        bool finished = false;
        bool raised = false;
        std::string raisedMessage;
        bool ranOut = false;
        bool abandoned = false;
        bool caught = false;
        std::string caughtMessage;
    };

private:
    std::shared_ptr<State> m_State;
    ScriptRuntime::IEnumeratorRef m_Routine;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Handle;
    // Weak: the owner may hold this coroutine itself.
    ScriptRuntime::WeakRef<ReravUveruv::ViroZizuvadez> m_Owner;
};

class ViroZizuvadezExtension
{
public:
    // A new stoppable coroutine for the owner and routine; not started.
    static std::shared_ptr<StoppableCoroutine> StartCoroutineEx(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> owner,
                                                                ScriptRuntime::IEnumeratorRef routine);
};

// Ends once the real time since start-up has reached its start plus the seconds, checked once a
// frame; at once for 0 or less.
ScriptRuntime::IEnumeratorRef WaitRealTime(float seconds);

// Inside a catch: the text of the error being handled (empty for one that carries none).
std::string RaisedText();
}
