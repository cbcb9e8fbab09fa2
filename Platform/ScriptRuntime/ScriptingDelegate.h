#pragma once
// Multicast delegates (System.MulticastDelegate): the one delegate type behind KorvoAction and the
// game's events.
//
// An entry is a target with a method record, or a native function. A delegate object is immutable:
// combining appends in a new object, removing takes out the last entry equal by target identity and
// method-record identity (or the very native function), and invoking runs the entries of the object
// it started with, in combine order, so a listener that removes itself or another never skips or
// dangles. An entry whose target is a destroyed engine object is skipped. A delegate bound to a
// member pointer holds the very method record the registry holds, so it equals one bound by name;
// a lambda is removable only through the delegate made from it. Exceptions of a listener reach the
// caller of the invoke.
//
// BeginInvoke copies (boxes) the arguments and runs the invocation on a new thread attached to the
// runtime; the AsyncResult it returns completes when the entries have run, then the callback, if
// any, gets it on that thread. EndInvoke waits and raises again what the invocation raised.

#include "Platform/ScriptRuntime/ScriptingBlocks.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace ScriptRuntime
{
struct DelegateEntry
{
    Ref<ScriptingObject> target;
    const ScriptingMethodRecord* method = nullptr;
    std::shared_ptr<void> native;
    void (*callNative)(void* function, void* const* args) = nullptr;

    bool SameAs(const DelegateEntry& other) const
    {
        return target.Get() == other.target.Get() && method == other.method && native == other.native;
    }
};

// On the runtime's block lists: a delegate made every frame allocates nothing once warm.
using DelegateEntries = std::vector<DelegateEntry, BlockAllocator<DelegateEntry>>;

class MulticastDelegate final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MulticastDelegate, ScriptingObject)
    DelegateEntries entries;

    // New objects: a's entries then b's; a without the last run of b's entries (null when empty).
    static MulticastDelegate* Combine(const MulticastDelegate* a, const MulticastDelegate* b);
    static MulticastDelegate* Remove(const MulticastDelegate* a, const MulticastDelegate* b);
    static MulticastDelegate* Single(DelegateEntry entry);
    // Runs every entry of the delegate with the argument slots (as a thunk takes them).
    static void InvokeEntries(const MulticastDelegate* delegate, void* const* args);

    // The entries' targets, for the collection of cycles.
    void VisitReferences(ScriptingReferenceVisitor& visitor) const
    {
        for (const DelegateEntry& entry : entries)
            visitor.Visit(entry.target.Get());
    }
    void DropReferences()
    {
        for (DelegateEntry& entry : entries)
            entry.target = nullptr;
    }
};

// An asynchronous delegate call (System.IAsyncResult).
class AsyncResult final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AsyncResult, ScriptingObject)
    // The state object given to BeginInvoke.
    Ref<ScriptingObject> asyncState;
    // The box a delegate type that returns a value writes its result into (null for void ones);
    // read only after End.
    std::shared_ptr<void> returnValue;
    const void* returnType = nullptr;

    bool IsCompleted() const;
    // Blocks until the call has ended; returns at once once it has.
    void Wait() const;
    // Waits, then raises again the exception the call raised. Only once per call: a second end
    // raises InvalidOperationException.
    void End();

    // Shared with the thread that runs the call: its lock, completion and exception
    // (ScriptingDelegate.cpp).
    struct Progress;
    std::shared_ptr<Progress> progress = MakeProgress();

private:
    static std::shared_ptr<Progress> MakeProgress();
};

namespace Detail
{
// Starts run(work) on a new attached thread, which lets go of the work once it has run; the
// callback delegate (taking the AsyncResult) runs after it there. An exception the callback lets
// out has nobody to reach: it is unhandled. A delegate type returning a value passes the box run
// writes into, tagged by its type; the result holds it from before the thread starts.
Ref<AsyncResult> BeginAsyncCall(std::shared_ptr<void> work, void (*run)(void* work), Ref<MulticastDelegate> callback,
                                ScriptingObject* asyncState, std::shared_ptr<void> returnValue = nullptr,
                                const void* returnType = nullptr);
}

// True for null and for a wrapper whose engine object is destroyed.
inline bool IsScriptNull(const ScriptingObject* object)
{
    if (!object)
        return true;
    auto test = object->GetScriptingClass()->lifecycle.isScriptNull;
    return test && test(object);
}

namespace Detail
{
// Argument slot of a value as a thunk reads it back: the object of a reference, else the value's address.
template <class A>
void* ArgumentSlot(A& value)
{
    using D = std::remove_cvref_t<A>;
    if constexpr (IsRef<D>::value || std::is_same_v<D, String>)
        return value.Get();
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<ScriptingObject, std::remove_pointer_t<D>>)
        return const_cast<std::remove_const_t<std::remove_pointer_t<D>>*>(value);
    else
        return const_cast<D*>(&value);
}

// The method takes exactly these parameter types; otherwise an ArgumentException.
// With narrowing, a reference parameter may also be of a class derived from the delegate's.
void CheckDelegateSignature(const ScriptingMethodRecord* method, std::initializer_list<const ScriptingType*> types,
                            bool narrowing = false);
}

template <class Signature>
class Delegate;

template <class... Args>
class Delegate<void(Args...)>
{
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // The target's registered method: the very record the registry holds.
    template <auto M, class T>
    static Delegate Bind(const Ref<T>& target)
    {
        const ScriptingMethodRecord* method = MethodRecordOf<M>();
        if (!method)
            ThrowCorlibException("ArgumentException", "The method of the delegate is not registered.");
        return FromMethod(target.Get(), method);
    }
    // A registered static function.
    template <auto F>
    static Delegate Bind()
    {
        const ScriptingMethodRecord* method = MethodRecordOf<F>();
        if (!method)
            ThrowCorlibException("ArgumentException", "The method of the delegate is not registered.");
        return FromMethod(nullptr, method);
    }
    // A method found by name (stored listeners); its parameters must be exactly Args.
    static Delegate FromMethod(ScriptingObject* target, const ScriptingMethodRecord* method)
    {
        Detail::CheckDelegateSignature(method, {TypeOf<Args>()...});
        DelegateEntry entry;
        entry.target = method->IsStatic() ? nullptr : target;
        entry.method = method;
        return Delegate(MulticastDelegate::Single(std::move(entry)));
    }
    // As FromMethod, for a method whose reference parameters may be of classes derived from those
    // of Args; the caller passes only arguments that fit the method's own parameter classes.
    static Delegate FromMethodNarrowing(ScriptingObject* target, const ScriptingMethodRecord* method)
    {
        Detail::CheckDelegateSignature(method, {TypeOf<Args>()...}, true);
        DelegateEntry entry;
        entry.target = method->IsStatic() ? nullptr : target;
        entry.method = method;
        return Delegate(MulticastDelegate::Single(std::move(entry)));
    }
    // A native function; removable only through the delegate returned here.
    template <class F>
    static Delegate From(F&& function)
    {
        DelegateEntry entry;
        using Function = std::decay_t<F>;
        entry.native = std::allocate_shared<Function>(BlockAllocator<Function>(), std::forward<F>(function));
        entry.callNative = &CallNative<Function>;
        return Delegate(MulticastDelegate::Single(std::move(entry)));
    }

    Delegate& operator+=(const Delegate& other)
    {
        m_List = MulticastDelegate::Combine(m_List.Get(), other.m_List.Get());
        return *this;
    }
    Delegate& operator-=(const Delegate& other)
    {
        m_List = MulticastDelegate::Remove(m_List.Get(), other.m_List.Get());
        return *this;
    }

    void Invoke(Args... args) const
    {
        void* slots[sizeof...(Args) + 1] = {Detail::ArgumentSlot(args)...};
        MulticastDelegate::InvokeEntries(m_List.Get(), slots);
    }
    void operator()(Args... args) const { Invoke(args...); }

    // The asynchronous form: the arguments are copied now; the entries as of this call run on
    // another thread. `callback` takes the returned result.
    Ref<AsyncResult> BeginInvoke(Args... args, const Delegate<void(Ref<AsyncResult>)>& callback = nullptr,
                                 ScriptingObject* asyncState = nullptr) const
    {
        auto work = [list = m_List, boxed = std::tuple<std::remove_cvref_t<Args>...>(args...)]() mutable {
            std::apply(
                [&](auto&... values) {
                    void* slots[sizeof...(Args) + 1] = {Detail::ArgumentSlot(values)...};
                    MulticastDelegate::InvokeEntries(list.Get(), slots);
                },
                boxed);
        };
        using Work = decltype(work);
        return Detail::BeginAsyncCall(
            std::make_shared<Work>(std::move(work)), [](void* boxed) { (*static_cast<Work*>(boxed))(); },
            Ref<MulticastDelegate>(callback.Get()), asyncState);
    }
    static void EndInvoke(AsyncResult* result)
    {
        if (!result)
            ThrowCorlibException("ArgumentNullException", "The IAsyncResult object is null.");
        result->End();
    }

    bool IsNull() const { return !m_List; }
    explicit operator bool() const { return !IsNull(); }
    size_t Count() const { return m_List ? m_List->entries.size() : 0; }
    MulticastDelegate* Get() const { return m_List.Get(); }
    // Equal entries in the same order.
    friend bool operator==(const Delegate& a, const Delegate& b)
    {
        if (a.Count() != b.Count())
            return false;
        for (size_t i = 0; i < a.Count(); ++i)
            if (!a.m_List->entries[i].SameAs(b.m_List->entries[i]))
                return false;
        return true;
    }

private:
    explicit Delegate(MulticastDelegate* list) : m_List(list) {}

    template <class Function>
    static void CallNative(void* function, void* const* args)
    {
        CallNativeAt(*static_cast<Function*>(function), args, std::index_sequence_for<Args...>());
    }
    template <class Function, size_t... I>
    static void CallNativeAt(Function& function, void* const* args, std::index_sequence<I...>)
    {
        function(Detail::Argument<Args>(args[I])...);
    }

    Ref<MulticastDelegate> m_List;
};

template <class... Args>
using Action = Delegate<void(Args...)>;
}
