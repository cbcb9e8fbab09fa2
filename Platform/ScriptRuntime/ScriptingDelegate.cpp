#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace ScriptRuntime
{
namespace
{
MulticastDelegate* Make(DelegateEntries entries)
{
    if (entries.empty())
        return nullptr;
    auto* made = static_cast<MulticastDelegate*>(AllocateObject(ClassOf<MulticastDelegate>()));
    made->entries = std::move(entries);
    return made;
}
}

MulticastDelegate* MulticastDelegate::Single(DelegateEntry entry)
{
    DelegateEntries entries;
    entries.push_back(std::move(entry));
    return Make(std::move(entries));
}

MulticastDelegate* MulticastDelegate::Combine(const MulticastDelegate* a, const MulticastDelegate* b)
{
    if (!b)
        return const_cast<MulticastDelegate*>(a);
    if (!a)
        return const_cast<MulticastDelegate*>(b);
    DelegateEntries entries = a->entries;
    entries.insert(entries.end(), b->entries.begin(), b->entries.end());
    return Make(std::move(entries));
}

MulticastDelegate* MulticastDelegate::Remove(const MulticastDelegate* a, const MulticastDelegate* b)
{
    if (!a || !b)
        return const_cast<MulticastDelegate*>(a);
    const DelegateEntries& all = a->entries;
    const DelegateEntries& run = b->entries;
    // The last place where b's entries stand in a, in order.
    for (size_t start = all.size() >= run.size() ? all.size() - run.size() + 1 : 0; start-- > 0;)
    {
        bool matches = true;
        for (size_t i = 0; i < run.size() && matches; ++i)
            matches = all[start + i].SameAs(run[i]);
        if (!matches)
            continue;
        DelegateEntries kept(all.begin(), all.begin() + std::ptrdiff_t(start));
        kept.insert(kept.end(), all.begin() + std::ptrdiff_t(start + run.size()), all.end());
        return Make(std::move(kept));
    }
    return const_cast<MulticastDelegate*>(a);
}

void MulticastDelegate::InvokeEntries(const MulticastDelegate* delegate, void* const* args)
{
    if (!delegate)
        return;
    // The caller's reference may go while listeners run (a listener removing itself replaces it)
    // and a listener may reach a safe point; the object itself never changes.
    const Ref<MulticastDelegate> snapshot(const_cast<MulticastDelegate*>(delegate));
    for (const DelegateEntry& entry : snapshot->entries)
    {
        if (entry.callNative)
            entry.callNative(entry.native.get(), args);
        else if (entry.method->IsStatic())
            entry.method->thunk(*entry.method, nullptr, args);
        else if (!IsScriptNull(entry.target.Get()))
            entry.method->thunk(*entry.method, entry.target.Get(), args);
    }
}

struct AsyncResult::Progress
{
    std::mutex lock;
    std::condition_variable done;
    bool completed = false;
    bool ended = false;
    std::exception_ptr error;
};

std::shared_ptr<AsyncResult::Progress> AsyncResult::MakeProgress() { return std::make_shared<Progress>(); }

bool AsyncResult::IsCompleted() const
{
    std::lock_guard<std::mutex> guard(progress->lock);
    return progress->completed;
}

void AsyncResult::Wait() const
{
    std::unique_lock<std::mutex> guard(progress->lock);
    progress->done.wait(guard, [&] { return progress->completed; });
}

void AsyncResult::End()
{
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> guard(progress->lock);
        if (progress->ended)
            ThrowCorlibException("InvalidOperationException",
                                 "EndInvoke can only be called once for each asynchronous operation.");
        progress->ended = true;
        progress->done.wait(guard, [&] { return progress->completed; });
        error = std::exchange(progress->error, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}

void WaitForAsyncCalls()
{
    Context& context = GetContext();
    std::unique_lock<std::mutex> guard(context.asyncLock);
    context.asyncEnded.wait(guard, [&] { return context.asyncRunning == 0; });
}

namespace Detail
{
Ref<AsyncResult> BeginAsyncCall(std::shared_ptr<void> work, void (*run)(void* work), Ref<MulticastDelegate> callback,
                                ScriptingObject* asyncState, std::shared_ptr<void> returnValue,
                                const void* returnType)
{
    Ref<AsyncResult> result = New<AsyncResult>();
    result->asyncState = asyncState;
    result->returnValue = std::move(returnValue);
    result->returnType = returnType;
    Context& context = GetContext();
    {
        std::lock_guard<std::mutex> guard(context.asyncLock);
        ++context.asyncRunning;
    }
    std::thread([result, work = std::move(work), run, callback]() mutable {
        ScriptingThread* thread = scripting_thread_attach(scripting_domain_get());
        {
            const std::shared_ptr<AsyncResult::Progress> progress = result->progress;
            std::exception_ptr error;
            try
            {
                run(work.get());
            }
            catch (...)
            {
                error = std::current_exception();
            }
            work.reset(); // the boxed arguments go before anyone is told
            std::lock_guard<std::mutex> guard(progress->lock);
            progress->error = std::move(error);
            progress->completed = true;
            progress->done.notify_all();
        }
        if (callback)
        {
            try
            {
                void* slots[2] = {result.Get(), nullptr};
                MulticastDelegate::InvokeEntries(callback.Get(), slots);
            }
            catch (...)
            {
                UnhandledException(ExceptionFromCurrent());
            }
        }
        // Everything this thread counts goes now, and is freed (or handed to the main thread) while
        // it is still attached.
        callback = nullptr;
        result = nullptr;
        ReleaseThisThreadQueue();
        scripting_thread_detach(thread);
        Context& context = GetContext();
        {
            std::lock_guard<std::mutex> guard(context.asyncLock);
            --context.asyncRunning;
        }
        context.asyncEnded.notify_all();
    }).detach();
    return result;
}

void CheckDelegateSignature(const ScriptingMethodRecord* method, std::initializer_list<const ScriptingType*> types,
                            bool narrowing)
{
    if (!method || !method->thunk)
        ThrowCorlibException("ArgumentException", "A delegate needs a method that can be called.");
    bool same = method->parameters.size() == types.size();
    size_t i = 0;
    for (const ScriptingType* type : types)
    {
        const ScriptingType* parameter = same ? method->parameters[i++] : nullptr;
        if (!same || parameter == type)
            continue;
        same = narrowing && parameter->code == kScriptingTypeClass && type->code == kScriptingTypeClass;
        const ScriptingClass* klass = same ? parameter->klass : nullptr;
        while (klass && klass != type->klass)
            klass = klass->parent;
        same = klass != nullptr;
    }
    if (!same)
        ThrowCorlibException("ArgumentException",
                             Format("The method %s does not match the delegate's parameters.", method->name.c_str())
                                 .c_str());
}
}
}
