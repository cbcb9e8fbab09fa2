#pragma once
// Enumerators over C++20 coroutines. A function returning IEnumeratorRef is a coroutine:
//
//     KORVO_COROUTINE IEnumeratorRef Enemy::Patrol(float pause)
//     {
//         while (true)
//         {
//             co_yield New<WaitForSeconds>(pause); // any script object, or nullptr
//             Hit(0);
//         }
//     }
//
// The body starts on the first MoveNext and runs to each co_yield; Current is the last value yielded.
// An exception of the body leaves the coroutine finished and is rethrown by MoveNext. The frame
// belongs to the enumerator and is destroyed with it, when the enumerator is freed at a safe point
// (or at once by Stop): its locals' destructors run and the code after its last yield never does.
// Its memory is a block of ScriptingBlocks.h, reused by later coroutines.
// A member coroutine's frame holds a strong reference to its object; parameters are taken by value.
// A free coroutine whose first parameter is a ReuseEnumerator (below) may get the enumerator object
// of an ended coroutine instead of a new one.
// Mark each coroutine's definition KORVO_COROUTINE (below).

#include "Platform/ScriptRuntime/ScriptingBlocks.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <coroutine>
#include <exception>
#include <type_traits>

// Clang before 15 cannot emit a coroutine checked by the function sanitizer together with coverage
// counters (the sanitizer build of the fuzzers): such coroutines skip that one check.
#if defined(__clang__) && __clang_major__ < 15
#define KORVO_COROUTINE __attribute__((no_sanitize("function")))
#else
#define KORVO_COROUTINE
#endif

namespace ScriptRuntime
{
using IEnumeratorRef = Ref<IEnumerator>;
struct CoroutinePromise;

// The enumerator of one coroutine (System.Collections.CoroutineEnumerator).
class CoroutineEnumerator final : public IEnumerator
{
    KORVO_SCRIPT_CLASS(CoroutineEnumerator, ScriptingObject)

    ~CoroutineEnumerator() override;
    bool MoveNext() override;
    // MoveNext for a caller that holds a reference to this enumerator throughout the step: no
    // reference of its own is taken.
    inline bool MoveNextHeld();
    ScriptingObject* Current() override;
    // Current without a virtual call.
    inline ScriptingObject* CurrentHeld() const;
    // A coroutine cannot start over: NotSupportedException.
    void Reset() override;

    // Ends the coroutine without running on. From inside its own step, the frame goes when the
    // step reaches its next yield.
    void Stop();
    bool IsFinished() const;

private:
    friend struct CoroutinePromise;
    void DestroyFrame();
    // Whether there is a step to run; throws while one is running.
    bool HasStep() const;
    bool Step();
    [[noreturn]] static void ThrowRunning();
    // The end of a step that stopped, threw or finished the coroutine.
    bool EndStep();

    // Whether a new coroutine may take this enumerator over: ended (finished or stopped), not in a
    // step, and the caller's reference its only one (no other, no weak one).
    bool Spent() const;
    // Takes the frame of a new coroutine in place of the ended one's.
    void Rebind(std::coroutine_handle<CoroutinePromise> frame);

    std::coroutine_handle<CoroutinePromise> m_Frame;
    bool m_Running = false;
    bool m_Stopped = false;
};

// The first parameter of a free coroutine that is started again and again on one holder (a tween
// runner): the coroutine takes over the enumerator object `held` names when that coroutine has ended
// and `held` is its only reference, so the holder sees the same object back; otherwise it gets a
// new enumerator, as any coroutine does. Nothing that still holds the old enumerator can see it
// change: its coroutine would not have ended, or the count would not be one.
//
//     m_Tween = Fade(ReuseEnumerator(spent), info);   // spent: the holder's ended enumerator
class ReuseEnumerator
{
public:
    explicit ReuseEnumerator(const IEnumeratorRef& held) : m_Held(dynamic_cast<CoroutineEnumerator*>(held.Get())) {}
    // The candidate, once (a copy in the frame keeps nothing to use).
    CoroutineEnumerator* Take()
    {
        CoroutineEnumerator* held = m_Held;
        m_Held = nullptr;
        return held;
    }

private:
    CoroutineEnumerator* m_Held;
};

struct CoroutinePromise
{
    CoroutinePromise() = default;
    // A member coroutine: its object stays alive as long as the frame. (Some compilers deduce Self
    // as a reference type.)
    template <class Self, class... A>
    explicit CoroutinePromise(Self& self, A&...)
    {
        using Object = std::remove_cvref_t<Self>;
        if constexpr (std::is_base_of_v<ScriptingObject, Object>)
            owner = const_cast<Object*>(&self);
    }
    // A free coroutine started with an ended enumerator to take over.
    template <class... A>
    explicit CoroutinePromise(ReuseEnumerator& reuse, A&...) : reused(reuse.Take())
    {
    }

    // Frames come from the runtime's block lists: a coroutine started every frame allocates
    // nothing once warm.
    static void* operator new(size_t bytes) { return TakeBlock(bytes); }
    static void operator delete(void* frame, size_t bytes) noexcept { GiveBlock(frame, bytes); }

    IEnumeratorRef get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t)
    {
        current = nullptr;
        return {};
    }
    template <class T>
    std::suspend_always yield_value(const Ref<T>& value)
    {
        current = value.Get();
        return {};
    }
    template <class T>
        requires std::is_base_of_v<ScriptingObject, T>
    std::suspend_always yield_value(T* value)
    {
        current = value;
        return {};
    }

    Ref<ScriptingObject> owner;
    Ref<ScriptingObject> current;
    std::exception_ptr error;
    // The enumerator get_return_object takes over when it is spent.
    CoroutineEnumerator* reused = nullptr;
};
}

namespace ScriptRuntime
{
inline bool CoroutineEnumerator::MoveNextHeld()
{
    if (m_Running)
        ThrowRunning();
    if (!m_Frame || m_Frame.done())
        return false;
    m_Running = true;
    m_Frame.resume();
    m_Running = false;
    if (m_Stopped || m_Frame.promise().error || m_Frame.done())
        return EndStep();
    return true;
}

inline ScriptingObject* CoroutineEnumerator::CurrentHeld() const
{
    return m_Frame ? m_Frame.promise().current.Get() : nullptr;
}
}

template <class... Args>
struct std::coroutine_traits<ScriptRuntime::IEnumeratorRef, Args...>
{
    using promise_type = ScriptRuntime::CoroutinePromise;
};
