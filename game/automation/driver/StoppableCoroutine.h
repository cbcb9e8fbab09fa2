#pragma once
// StoppableCoroutine: a coroutine that another party can stop from outside and that can be waited
// for. The wrapper steps the routine on the owner, handing each yielded value to the engine; the
// waiter, which the caller yields, ends at its first step after the routine ran out or Stop.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <memory>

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

    struct State
    {
        bool finished = false;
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
}
