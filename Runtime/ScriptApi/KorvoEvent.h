#pragma once
// Serializable events (namespace ReravUveruv.Events): KorvoEvent<> and KorvoEvent<T0> to
// KorvoEvent<T0, T1, T2, T3>.
//
// An event holds persistent calls, stored with the object that owns it (target, method name,
// argument mode, a fixed argument, a call state), and run-time listeners added by code. Persistent
// calls are bound by name on the first invoke after the event was made or loaded; an invoke runs
// the bound persistent calls in stored order, then the run-time listeners in the order added.
// Binding sees only methods registered with the runtime: instance methods of the target's class and
// its bases. A call that does not bind is left out silently. A listener's exception reaches the
// caller of Invoke.

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingBlocks.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <vector>

namespace ReravUveruv::Events
{
using ObjectArray = Array<Ref<ScriptingObject>>;

// The argument a persistent call passes.
enum class PersistentListenerMode : int32_t
{
    PassEventArguments = 0,
    PassNothing = 1,
    PassObject = 2,
    PassInt = 3,
    PassFloat = 4,
    PassString = 5,
    PassBool = 6,
};

enum class KorvoEventCallState : int32_t
{
    Off = 0,
    On = 1,
    OnByDefault = 2,
};

// "ReravUveruv, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
extern const char* const kEngineAssemblyQualifiedName;
// The texts of the argument errors and of ToString.
extern const char* const kInvalidArgumentCountMessage;
extern const char* const kInvalidArgumentTypeFormat;
extern const char* const kToStringSeparator;

// The class an assembly-qualified type name names: as given when it carries an assembly part,
// otherwise first in the engine assembly, then in any; null when none does.
ScriptingClass* ResolveTypeName(const String& assemblyQualifiedName);
// The name without its version, culture and public-key-token parts.
String TidyTypeName(const String& assemblyQualifiedName);

// A method found for a listener, by identity: the target, the method record and, for a native
// function, the function itself.
struct ListenerMethod
{
    ScriptingObject* target = nullptr;
    const ScriptingMethodRecord* method = nullptr;
    const void* native = nullptr;
};
template <class... T>
ListenerMethod MethodOf(const KorvoAction<T...>& action)
{
    if (action.IsNull())
        return {};
    const ScriptRuntime::DelegateEntry& entry = action.Get()->entries.front();
    return {entry.target.Get(), entry.method, entry.native.get()};
}

// [SECTION] Stored data
class ArgumentCache final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ArgumentCache, ScriptingObject)
public:
    Ref<Object> m_ObjectArgument;
    String m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    String m_StringArgument;
    bool m_BoolArgument;

    Ref<Object> korvoObjectArgument() const { return m_ObjectArgument; }
    String korvoObjectArgumentAssemblyTypeName() const { return m_ObjectArgumentAssemblyTypeName; }
    int32_t intArgument() const { return m_IntArgument; }
    float floatArgument() const { return m_FloatArgument; }
    String stringArgument() const { return m_StringArgument; }
    bool boolArgument() const { return m_BoolArgument; }

    void TidyAssemblyTypeName();
    void OnBeforeSerialize() { TidyAssemblyTypeName(); }
    void OnAfterDeserialize() { TidyAssemblyTypeName(); }
};

class BaseInvokableCall;
class KorvoEventBase;

class PersistentCall final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PersistentCall, ScriptingObject)
public:
    Ref<Object> m_Target;
    String m_MethodName;
    PersistentListenerMode m_Mode;
    Ref<ArgumentCache> m_Arguments;
    KorvoEventCallState m_CallState;

    void Init(); // a new ArgumentCache, call state OnByDefault

    Ref<Object> target() const { return m_Target; }
    String methodName() const { return m_MethodName; }
    PersistentListenerMode mode() const { return m_Mode; }
    Ref<ArgumentCache> arguments() const { return m_Arguments; }

    bool IsValid() const;
    Ref<BaseInvokableCall> GetRuntimeCall(KorvoEventBase* owner) const;
    static Ref<BaseInvokableCall> GetObjectCall(Object* target, const ScriptingMethodRecord* method,
                                                ArgumentCache* arguments);
};

class InvokableCallList;

class PersistentCallGroup final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PersistentCallGroup, ScriptingObject)
public:
    Ref<ScriptRuntime::List<Ref<PersistentCall>>> m_Calls;

    void Init();
    void Initialize(InvokableCallList& invokableList, KorvoEventBase* owner) const;
};

// [SECTION] Bound calls
class BaseInvokableCall : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(BaseInvokableCall, ScriptingObject)
public:
    virtual void Invoke(ObjectArray* args) = 0;
    virtual bool Find(const ListenerMethod& method) const = 0;

    // Argument-null errors for a null target (first) or method.
    static void CheckTargetAndMethod(ScriptingObject* target, const ScriptingMethodRecord* method);
    // False only for a delegate whose target is a destroyed engine object; a null delegate is a
    // null-reference error.
    template <class... T>
    static bool AllowInvoke(const KorvoAction<T...>& action)
    {
        if (action.IsNull())
            Scripting::RaiseNullException("(null)");
        return AllowInvokeTarget(action.Get()->entries.front().target.Get());
    }
    static bool AllowInvokeTarget(ScriptingObject* target);
    // Nothing for null or a T; an argument error naming both types otherwise.
    template <class T>
    static void ThrowOnInvalidArg(ScriptingObject* argument)
    {
        ThrowOnInvalidArgOfClass(argument, ScriptRuntime::SlotClassOf<T>());
    }
    static void ThrowOnInvalidArgOfClass(ScriptingObject* argument, ScriptingClass* expected);
};

namespace Detail
{
// Element i of an invoke array as parameter type T: a null at a value type is a null-reference error.
template <class T>
T ArgumentAs(ScriptingObject* element)
{
    using D = std::remove_cvref_t<T>;
    if constexpr (ScriptRuntime::IsRef<D>::value)
        return D(static_cast<typename ScriptRuntime::IsRef<D>::Target*>(element));
    else if constexpr (std::is_same_v<D, String>)
        return String(static_cast<ScriptingString*>(element));
    else
    {
        if (!element)
            Scripting::RaiseNullException("(null)");
        return *static_cast<D*>(ScriptRuntime::UnboxValue(element));
    }
}
// An object to store in an invoke array: a value type boxed.
template <class T>
Ref<ScriptingObject> ArgumentObject(const T& value)
{
    using D = std::remove_cvref_t<T>;
    if constexpr (ScriptRuntime::IsRef<D>::value || std::is_same_v<D, String>)
        return Ref<ScriptingObject>(static_cast<ScriptingObject*>(value.Get()));
    else
        return Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<D>(), &value));
}
// An argument stored into its slot of an event's invoke array: the slot's box of an earlier
// invoke is rewritten when nothing else kept it.
template <class T>
void StoreArgument(Ref<ScriptingObject>& slot, const T& value)
{
    using D = std::remove_cvref_t<T>;
    if constexpr (ScriptRuntime::IsRef<D>::value || std::is_same_v<D, String>)
        slot = ArgumentObject(value);
    else
    {
        ScriptingObject* held = slot.Get();
        ScriptingObject* box = ScriptRuntime::ReboxValue(held, ScriptRuntime::ClassOf<D>(), &value);
        if (box != held)
            slot = Ref<ScriptingObject>(box);
    }
}
ScriptingClass* GenericDefinition(const char* name);
}

// A call over a KorvoAction of the same arity.
template <class... T>
class InvokableCall : public BaseInvokableCall
{
    KORVO_SCRIPT_CLASS(InvokableCall, BaseInvokableCall)
public:
    KorvoAction<T...> m_Delegate;

    static Ref<InvokableCall> Create(const KorvoAction<T...>& action)
    {
        Ref<InvokableCall> call = New<InvokableCall>();
        call->m_Delegate += action;
        return call;
    }
    // The method bound to the target; its parameters must be exactly T.
    static Ref<InvokableCall> Create(ScriptingObject* target, const ScriptingMethodRecord* method)
    {
        CheckTargetAndMethod(target, method);
        Ref<InvokableCall> call = New<InvokableCall>();
        call->m_Delegate += KorvoAction<T...>::FromMethod(target, method);
        return call;
    }

    void Invoke(ObjectArray* args) override
    {
        if constexpr (sizeof...(T) == 0)
        {
            if (AllowInvoke(m_Delegate))
                m_Delegate.Invoke();
        }
        else
        {
            if (!args || args->GetLength() != sizeof...(T))
                Scripting::RaiseArgumentException("%s", kInvalidArgumentCountMessage);
            InvokeWith(*args, std::index_sequence_for<T...>());
        }
    }
    bool Find(const ListenerMethod& method) const override
    {
        const ListenerMethod own = MethodOf(m_Delegate);
        return own.target == method.target && own.method == method.method && own.native == method.native;
    }

    static ScriptingClass* ResolveScriptClass()
    {
        if constexpr (sizeof...(T) == 0)
            return nullptr;
        else
            return ScriptRuntime::CloseGeneric<InvokableCall>(Detail::GenericDefinition(ScriptName()),
                                                              {ScriptRuntime::SlotClassOf<T>()...});
    }
    static void FillScriptClass(ScriptRuntime::ClassBuilder<InvokableCall>& builder)
    {
        builder.template NativeReferences<&InvokableCall::VisitReferences, &InvokableCall::DropReferences>();
    }
    // The delegate, for the collection of cycles: a call whose target holds its event is one.
    void VisitReferences(ScriptingReferenceVisitor& visitor) const { visitor.Visit(m_Delegate.Get()); }
    void DropReferences() { m_Delegate = nullptr; }

protected:
    template <size_t... I>
    void InvokeWith(ObjectArray& args, std::index_sequence<I...>)
    {
        (ThrowOnInvalidArg<T>(args[I].Get()), ...);
        if (AllowInvoke(m_Delegate))
            m_Delegate.Invoke(Detail::ArgumentAs<T>(args[I].Get())...);
    }
    static const char* ScriptName()
    {
        static const char* const kNames[] = {"InvokableCall", "InvokableCall`1", "InvokableCall`2",
                                             "InvokableCall`3", "InvokableCall`4"};
        return kNames[sizeof...(T)];
    }
};

// A one-argument call that passes its stored argument whatever it is invoked with.
template <class T>
class CachedInvokableCall final : public InvokableCall<T>
{
    KORVO_SCRIPT_CLASS(CachedInvokableCall, InvokableCall<T>)
public:
    Ref<ObjectArray> m_Arg1;

    static Ref<CachedInvokableCall> Create(Object* target, const ScriptingMethodRecord* method, const T& argument)
    {
        BaseInvokableCall::CheckTargetAndMethod(target, method);
        Ref<CachedInvokableCall> call = New<CachedInvokableCall>();
        if constexpr (std::is_same_v<T, Ref<Object>>)
            // The method may take any class of engine object; the caller passes only an argument that fits.
            call->m_Delegate += KorvoAction<T>::FromMethodNarrowing(target, method);
        else
            call->m_Delegate += KorvoAction<T>::FromMethod(target, method);
        call->m_Arg1 = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
        (*call->m_Arg1)[0] = Detail::ArgumentObject(argument);
        return call;
    }
    void Invoke(ObjectArray*) override { InvokableCall<T>::Invoke(m_Arg1.Get()); }

    static ScriptingClass* ResolveScriptClass()
    {
        return ScriptRuntime::CloseGeneric<CachedInvokableCall>(Detail::GenericDefinition("CachedInvokableCall`1"),
                                                                {ScriptRuntime::SlotClassOf<T>()});
    }
    static void FillScriptClass(ScriptRuntime::ClassBuilder<CachedInvokableCall>& builder)
    {
        builder.template NativeReferences<&CachedInvokableCall::VisitReferences, &CachedInvokableCall::DropReferences>();
    }
    void VisitReferences(ScriptingReferenceVisitor& visitor) const { visitor.Visit(m_Arg1.Get()); }
    void DropReferences() { m_Arg1 = nullptr; }
};

// The bound calls of one event; never stored.
class InvokableCallList final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(InvokableCallList, ScriptingObject)
public:
    // On the runtime's block lists: an event made every frame (a UI colour tween's) allocates
    // nothing once warm.
    using Calls = std::vector<Ref<BaseInvokableCall>, ScriptRuntime::BlockAllocator<Ref<BaseInvokableCall>>>;
    Calls m_PersistentCalls;
    Calls m_RuntimeCalls;
    Calls m_ExecutingCalls;
    bool m_NeedsUpdate;

    void Init() { m_NeedsUpdate = true; }
    int Count() const { return int(m_PersistentCalls.size() + m_RuntimeCalls.size()); }
    void AddPersistentInvokableCall(Ref<BaseInvokableCall> call);
    void AddListener(Ref<BaseInvokableCall> call);
    void RemoveListener(const ListenerMethod& method);
    void Clear();
    void ClearPersistent();
    void Invoke(ObjectArray* args);

    void VisitReferences(ScriptingReferenceVisitor& visitor) const;
    void DropReferences();
};

// [SECTION] Events
class KorvoEventBase : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(KorvoEventBase, ScriptingObject)
public:
    Ref<InvokableCallList> m_Calls;
    Ref<PersistentCallGroup> m_PersistentCalls;
    String m_TypeName;
    bool m_CallsDirty;

    void Init();

    // Method lookup for a persistent call, or by name, listener, mode and argument type.
    const ScriptingMethodRecord* FindMethod(const PersistentCall& call);
    const ScriptingMethodRecord* FindMethod(const String& name, ScriptingObject* listener,
                                            PersistentListenerMode mode, ScriptingClass* argumentType);
    // An instance method of the object's class or a base, public or not, with exactly these
    // parameter types; null when none.
    static const ScriptingMethodRecord* GetValidMethodInfo(ScriptingObject* object, const String& name,
                                                           const std::vector<ScriptingClass*>& parameterTypes);

    virtual const ScriptingMethodRecord* FindMethod_Impl(const String& name, ScriptingObject* target) = 0;
    virtual Ref<BaseInvokableCall> GetDelegate(ScriptingObject* target, const ScriptingMethodRecord* method) = 0;

    void AddCall(Ref<BaseInvokableCall> call);
    void RemoveListener(const ListenerMethod& method);
    void RemoveAllListeners();
    void DirtyPersistentCalls();
    void RebuildPersistentCallsIfNeeded();
    void Invoke(ObjectArray* args);

    void OnBeforeSerialize() {}
    void OnAfterDeserialize();
    String ToString() const;

    // Bound calls, persistent and run-time.
    int GetCallCount() const { return m_Calls ? m_Calls->Count() : 0; }
    int GetPersistentEventCount() const;

    // The bound calls (the stored fields are registered), for the collection of cycles.
    void VisitReferences(ScriptingReferenceVisitor& visitor) const { visitor.Visit(m_Calls.Get()); }
    void DropReferences() { m_Calls = nullptr; }
};

template <class... T>
class KorvoEvent : public KorvoEventBase
{
    KORVO_SCRIPT_CLASS(KorvoEvent, KorvoEventBase)
    static_assert(sizeof...(T) <= 4);

public:
    Ref<ObjectArray> m_InvokeArray;

    void Init() { m_InvokeArray = ScriptRuntime::NewArray<Ref<ScriptingObject>>(sizeof...(T)); }

    void AddListener(const KorvoAction<T...>& call)
        requires(sizeof...(T) <= 1)
    {
        AddCall(InvokableCall<T...>::Create(call));
    }
    void RemoveListener(const KorvoAction<T...>& call)
        requires(sizeof...(T) <= 1)
    {
        KorvoEventBase::RemoveListener(MethodOf(call));
    }
    void Invoke(const T&... args)
        requires(sizeof...(T) <= 1)
    {
        size_t i = 0;
        (Detail::StoreArgument((*m_InvokeArray)[i++], args), ...);
        KorvoEventBase::Invoke(m_InvokeArray.Get());
    }

    const ScriptingMethodRecord* FindMethod_Impl(const String& name, ScriptingObject* target) override
    {
        return GetValidMethodInfo(target, name, {ScriptRuntime::SlotClassOf<T>()...});
    }
    Ref<BaseInvokableCall> GetDelegate(ScriptingObject* target, const ScriptingMethodRecord* method) override
    {
        return InvokableCall<T...>::Create(target, method);
    }

    static ScriptingClass* ResolveScriptClass()
    {
        if constexpr (sizeof...(T) == 0)
            return nullptr;
        else
        {
            static const char* const kNames[] = {"", "KorvoEvent`1", "KorvoEvent`2", "KorvoEvent`3", "KorvoEvent`4"};
            return ScriptRuntime::CloseGeneric<KorvoEvent>(Detail::GenericDefinition(kNames[sizeof...(T)]),
                                                           {ScriptRuntime::SlotClassOf<T>()...});
        }
    }
    static void FillScriptClass(ScriptRuntime::ClassBuilder<KorvoEvent>& builder)
    {
        builder.Serializable().template Constructor<&KorvoEvent::Init>();
        builder.template MethodAttribute<RequiredByNativeCodeAttribute>();
        builder.template NativeReferences<&KorvoEvent::VisitReferences, &KorvoEvent::DropReferences>();
    }
    void VisitReferences(ScriptingReferenceVisitor& visitor) const { visitor.Visit(m_InvokeArray.Get()); }
    void DropReferences() { m_InvokeArray = nullptr; }
};

// Registers the event classes in the engine image.
void RegisterEventClasses(ScriptRuntime::ImageBuilder& image);
}

namespace ReravUveruv
{
using Events::KorvoEvent;
using Events::KorvoEventBase;
}
