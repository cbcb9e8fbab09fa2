#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include "Platform/ScriptRuntime/ScriptingContext.h"

void IEnumerator::Reset()
{
    ScriptRuntime::ThrowCorlibException("NotSupportedException", "Reset is not supported by this enumerator.");
}

namespace ScriptRuntime
{
IEnumeratorRef CoroutinePromise::get_return_object()
{
    const auto frame = std::coroutine_handle<CoroutinePromise>::from_promise(*this);
    CoroutineEnumerator* enumerator = reused;
    reused = nullptr;
    if (enumerator != nullptr && enumerator->Spent())
    {
        enumerator->Rebind(frame);
        return IEnumeratorRef(enumerator);
    }
    enumerator = static_cast<CoroutineEnumerator*>(AllocateObject(ClassOf<CoroutineEnumerator>()));
    enumerator->m_Frame = frame;
    return IEnumeratorRef(enumerator);
}

CoroutineEnumerator::~CoroutineEnumerator()
{
    DestroyFrame();
}

void CoroutineEnumerator::DestroyFrame()
{
    if (!m_Frame)
        return;
    std::coroutine_handle<CoroutinePromise> frame = m_Frame;
    m_Frame = nullptr;
    frame.destroy();
}

void CoroutineEnumerator::ThrowRunning()
{
    ThrowCorlibException("InvalidOperationException", "The coroutine is already running.");
}

bool CoroutineEnumerator::HasStep() const
{
    if (m_Running)
        ThrowRunning();
    return m_Frame && !m_Frame.done();
}

bool CoroutineEnumerator::MoveNext()
{
    if (!HasStep())
        return false;
    // A step may drop the last other reference and reach a safe point (a load ending inside it).
    const Ref<CoroutineEnumerator> self(this);
    return Step();
}

bool CoroutineEnumerator::Step()
{
    m_Running = true;
    m_Frame.resume();
    m_Running = false;
    return EndStep();
}

bool CoroutineEnumerator::EndStep()
{
    if (m_Stopped)
    {
        DestroyFrame();
        return false;
    }
    if (std::exception_ptr error = m_Frame.promise().error)
    {
        m_Frame.promise().error = nullptr;
        m_Frame.promise().current = nullptr;
        std::rethrow_exception(error);
    }
    if (m_Frame.done())
    {
        m_Frame.promise().current = nullptr;
        return false;
    }
    return true;
}

ScriptingObject* CoroutineEnumerator::Current()
{
    return CurrentHeld();
}

void CoroutineEnumerator::Reset()
{
    ThrowCorlibException("NotSupportedException", "A coroutine cannot be reset.");
}

void CoroutineEnumerator::Stop()
{
    m_Stopped = true;
    if (!m_Running)
        DestroyFrame();
}

bool CoroutineEnumerator::IsFinished() const
{
    return m_Stopped || !m_Frame || m_Frame.done();
}

bool CoroutineEnumerator::Spent() const
{
    return !m_Running && IsFinished() && GetReferenceCount() == 1 &&
           !(ScriptingObjectAccess::Flags(this).load(kAtomicAcquire) & kObjectHasWeakReferences);
}

void CoroutineEnumerator::Rebind(std::coroutine_handle<CoroutinePromise> frame)
{
    // The ended frame's references are released here (freed at the next safe point, as ever).
    DestroyFrame();
    m_Frame = frame;
    m_Stopped = false;
    SetMethod(nullptr);
}
}
