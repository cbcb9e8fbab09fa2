#include "Runtime/ScriptApi/KorvoEvent.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ReravUveruv::Events
{
const char* const kEngineAssemblyQualifiedName = "ReravUveruv, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const char* const kInvalidArgumentCountMessage = "Passed argument count does not match the listener's parameter count.";
const char* const kInvalidArgumentTypeFormat = "Passed argument is of the wrong type. Type:{0} Expected:{1}";
const char* const kToStringSeparator = " ";

namespace
{
const char* const kEventsNameSpace = "ReravUveruv.Events";
const char* const kTypeNameMarkers[] = {", Version=", ", Culture=", ", PublicKeyToken="};

std::string CutAtMarkers(const std::string& name)
{
    size_t cut = std::string::npos;
    for (const char* marker : kTypeNameMarkers)
        cut = std::min(cut, name.find(marker));
    return cut == std::string::npos ? name : name.substr(0, cut);
}

bool IsEngineObjectClass(ScriptingClass* klass)
{
    return klass && scripting_class_is_subclass_of(klass, ClassOf<Object>());
}

bool IsPrimitive(const ScriptingClass* klass)
{
    if (!klass || klass->image != scripting_get_corlib() || klass->nameSpace != "System")
        return false;
    static const char* const kPrimitives[] = {"Boolean", "Char",  "SByte",  "Byte",   "Int16",  "UInt16", "Int32",
                                              "UInt32",  "Int64", "UInt64", "Single", "Double", "IntPtr", "UIntPtr"};
    return std::any_of(std::begin(kPrimitives), std::end(kPrimitives), [&](const char* n) { return klass->name == n; });
}

// The argument type of a PassObject call: the stored type when it resolves, else Object.
ScriptingClass* ObjectArgumentType(const ArgumentCache& arguments)
{
    ScriptingClass* stored = ResolveTypeName(arguments.m_ObjectArgumentAssemblyTypeName);
    return stored ? stored : ClassOf<Object>();
}

template <const char* kOldName>
ScriptingObject* MakeFormerName()
{
    return Serialization::FormerlySerializedAsAttribute::Create(String(kOldName)).Get();
}
constexpr char kObjectArgument[] = "objectArgument";
constexpr char kObjectArgumentAssemblyTypeName[] = "objectArgumentAssemblyTypeName";
constexpr char kIntArgument[] = "intArgument";
constexpr char kFloatArgument[] = "floatArgument";
constexpr char kStringArgument[] = "stringArgument";
constexpr char kInstance[] = "instance";
constexpr char kMethodName[] = "methodName";
constexpr char kMode[] = "mode";
constexpr char kArguments[] = "arguments";
constexpr char kEnabledOld[] = "m_Enabled";
constexpr char kEnabled[] = "enabled";
constexpr char kListeners[] = "m_Listeners";
constexpr char kPersistentListeners[] = "m_PersistentListeners";
} // namespace

ScriptingClass* ResolveTypeName(const String& assemblyQualifiedName)
{
    if (assemblyQualifiedName.IsNull() || assemblyQualifiedName.Length() == 0)
        return nullptr;
    const std::string name = CutAtMarkers(assemblyQualifiedName.ToUTF8());
    const bool hasAssembly = name.find(',') != std::string::npos;
    // The registry knows one version of each assembly: the name and assembly parts are what count.
    const std::string engine = kEngineAssemblyQualifiedName;
    const std::string withEngine = hasAssembly ? name : name + ", " + engine.substr(0, engine.find(','));
    if (ScriptingClass* klass = ScriptRuntime::FindClassByName(withEngine.c_str()))
        return klass;
    return hasAssembly ? nullptr : ScriptRuntime::FindClassByName(name.c_str());
}

String TidyTypeName(const String& assemblyQualifiedName)
{
    if (assemblyQualifiedName.IsNull() || assemblyQualifiedName.Length() == 0)
        return assemblyQualifiedName;
    const std::string name = assemblyQualifiedName.ToUTF8();
    const std::string cut = CutAtMarkers(name);
    return cut.size() == name.size() ? assemblyQualifiedName : String(cut.c_str());
}

ScriptingClass* Detail::GenericDefinition(const char* name)
{
    return ScriptRuntime::FindClassInImage(ScriptRuntime::FindImage(kEngineAssemblyName), kEventsNameSpace, name);
}

// [SECTION] Stored data

void ArgumentCache::TidyAssemblyTypeName()
{
    m_ObjectArgumentAssemblyTypeName = TidyTypeName(m_ObjectArgumentAssemblyTypeName);
}

void PersistentCall::Init()
{
    m_Arguments = New<ArgumentCache>();
    m_CallState = KorvoEventCallState::OnByDefault;
}

bool PersistentCall::IsValid() const
{
    return !ScriptRuntime::IsScriptNull(m_Target.Get()) && !m_MethodName.IsNull() && m_MethodName.Length() != 0;
}

Ref<BaseInvokableCall> PersistentCall::GetRuntimeCall(KorvoEventBase* owner) const
{
    if (!owner || m_CallState == KorvoEventCallState::Off)
        return nullptr;
    const ScriptingMethodRecord* method = owner->FindMethod(*this);
    if (!method)
        return nullptr;
    Object* target = m_Target.Get();
    switch (m_Mode)
    {
        case PersistentListenerMode::PassEventArguments: return owner->GetDelegate(target, method);
        case PersistentListenerMode::PassNothing: return InvokableCall<>::Create(target, method);
        case PersistentListenerMode::PassObject: return GetObjectCall(target, method, m_Arguments.Get());
        case PersistentListenerMode::PassInt:
            return CachedInvokableCall<int32_t>::Create(target, method, Scripting::RaiseIfNull(m_Arguments.Get())->m_IntArgument);
        case PersistentListenerMode::PassFloat:
            return CachedInvokableCall<float>::Create(target, method, Scripting::RaiseIfNull(m_Arguments.Get())->m_FloatArgument);
        case PersistentListenerMode::PassString:
            return CachedInvokableCall<String>::Create(target, method, Scripting::RaiseIfNull(m_Arguments.Get())->m_StringArgument);
        case PersistentListenerMode::PassBool:
            return CachedInvokableCall<bool>::Create(target, method, Scripting::RaiseIfNull(m_Arguments.Get())->m_BoolArgument);
    }
    return nullptr;
}

Ref<BaseInvokableCall> PersistentCall::GetObjectCall(Object* target, const ScriptingMethodRecord* method,
                                                     ArgumentCache* arguments)
{
    Scripting::RaiseIfNull(arguments);
    ScriptingClass* parameterType = ObjectArgumentType(*arguments);
    // A call over a parameter that is no engine object class cannot carry a stored object.
    if (!IsEngineObjectClass(parameterType))
        return nullptr;
    Ref<Object> argument = arguments->m_ObjectArgument;
    if (argument && !scripting_class_is_subclass_of(argument->GetScriptingClass(), parameterType))
        argument = nullptr;
    return CachedInvokableCall<Ref<Object>>::Create(target, method, argument);
}

void PersistentCallGroup::Init()
{
    m_Calls = New<ScriptRuntime::List<Ref<PersistentCall>>>();
}

void PersistentCallGroup::Initialize(InvokableCallList& invokableList, KorvoEventBase* owner) const
{
    if (!m_Calls)
        return;
    // Stored data may hold null entries: they bind nothing.
    for (int32_t i = 0; i < m_Calls->Count(); ++i)
    {
        const Ref<PersistentCall> call = (*m_Calls)[i];
        if (!call || !call->IsValid())
            continue;
        if (Ref<BaseInvokableCall> bound = call->GetRuntimeCall(owner))
            invokableList.AddPersistentInvokableCall(bound);
    }
}

// [SECTION] Bound calls

void BaseInvokableCall::CheckTargetAndMethod(ScriptingObject* target, const ScriptingMethodRecord* method)
{
    if (!target)
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: target");
    if (!method)
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: function");
}

bool BaseInvokableCall::AllowInvokeTarget(ScriptingObject* target)
{
    // Only an engine object can be destroyed under its wrapper.
    if (!target || !ScriptRuntime::IsScriptNull(target))
        return true;
    return !IsEngineObjectClass(target->GetScriptingClass());
}

void BaseInvokableCall::ThrowOnInvalidArgOfClass(ScriptingObject* argument, ScriptingClass* expected)
{
    if (!argument || scripting_class_is_subclass_of(argument->GetScriptingClass(), expected))
        return;
    Ref<ObjectArray> names = ScriptRuntime::NewArray<Ref<ScriptingObject>>(2);
    (*names)[0] = Ref<ScriptingObject>(String(ScriptRuntime::FullName(argument->GetScriptingClass()).c_str()).Get());
    (*names)[1] = Ref<ScriptingObject>(String(ScriptRuntime::FullName(expected).c_str()).Get());
    const String message = ScriptRuntime::FormatComposite(String(kInvalidArgumentTypeFormat), names.Get());
    Scripting::RaiseArgumentException("%s", message.ToUTF8().c_str());
}

void InvokableCallList::AddPersistentInvokableCall(Ref<BaseInvokableCall> call)
{
    m_PersistentCalls.push_back(std::move(call));
    m_NeedsUpdate = true;
}

void InvokableCallList::AddListener(Ref<BaseInvokableCall> call)
{
    m_RuntimeCalls.push_back(std::move(call));
    m_NeedsUpdate = true;
}

void InvokableCallList::RemoveListener(const ListenerMethod& method)
{
    std::erase_if(m_RuntimeCalls, [&](const Ref<BaseInvokableCall>& call) { return call->Find(method); });
    m_NeedsUpdate = true;
}

void InvokableCallList::Clear()
{
    m_RuntimeCalls.clear();
    m_NeedsUpdate = true;
}

void InvokableCallList::ClearPersistent()
{
    m_PersistentCalls.clear();
    m_NeedsUpdate = true;
}

void InvokableCallList::Invoke(ObjectArray* args)
{
    if (m_NeedsUpdate)
    {
        m_ExecutingCalls.clear();
        m_ExecutingCalls.insert(m_ExecutingCalls.end(), m_PersistentCalls.begin(), m_PersistentCalls.end());
        m_ExecutingCalls.insert(m_ExecutingCalls.end(), m_RuntimeCalls.begin(), m_RuntimeCalls.end());
        m_NeedsUpdate = false;
    }
    // A nested invoke may rebuild the list: the length is read again and the call held while it runs.
    for (size_t i = 0; i < m_ExecutingCalls.size(); ++i)
    {
        const Ref<BaseInvokableCall> call = m_ExecutingCalls[i];
        call->Invoke(args);
    }
}

void InvokableCallList::VisitReferences(ScriptingReferenceVisitor& visitor) const
{
    for (const Calls* list : {&m_PersistentCalls, &m_RuntimeCalls, &m_ExecutingCalls})
        for (const Ref<BaseInvokableCall>& call : *list)
            visitor.Visit(call.Get());
}

void InvokableCallList::DropReferences()
{
    m_PersistentCalls.clear();
    m_RuntimeCalls.clear();
    m_ExecutingCalls.clear();
}

// [SECTION] Events

namespace
{
// The assembly-qualified name of an event class, made once per class (classes are never
// unregistered): events made every frame (UI colour tweens) build no name.
std::u16string_view EventTypeName(const ScriptingClass* klass)
{
    static std::mutex s_Lock; // events are made on loading threads too
    static std::unordered_map<const ScriptingClass*, std::u16string> s_Names;
    std::lock_guard<std::mutex> guard(s_Lock);
    auto found = s_Names.find(klass);
    if (found == s_Names.end())
        found = s_Names.emplace(klass, std::u16string(String(ScriptRuntime::AssemblyQualifiedName(klass).c_str()).Units())).first;
    return found->second;
}
}

void KorvoEventBase::Init()
{
    m_CallsDirty = true;
    m_Calls = New<InvokableCallList>();
    m_PersistentCalls = New<PersistentCallGroup>();
    m_TypeName = String(EventTypeName(GetScriptingClass()));
}

const ScriptingMethodRecord* KorvoEventBase::FindMethod(const PersistentCall& call)
{
    ArgumentCache* arguments = Scripting::RaiseIfNull(call.m_Arguments.Get());
    return FindMethod(call.m_MethodName, call.m_Target.Get(), call.m_Mode, ObjectArgumentType(*arguments));
}

const ScriptingMethodRecord* KorvoEventBase::FindMethod(const String& name, ScriptingObject* listener,
                                                        PersistentListenerMode mode, ScriptingClass* argumentType)
{
    switch (mode)
    {
        case PersistentListenerMode::PassEventArguments: return FindMethod_Impl(name, listener);
        case PersistentListenerMode::PassNothing: return GetValidMethodInfo(listener, name, {});
        case PersistentListenerMode::PassObject:
            return GetValidMethodInfo(listener, name, {argumentType ? argumentType : ClassOf<Object>()});
        case PersistentListenerMode::PassInt: return GetValidMethodInfo(listener, name, {ClassOf<int32_t>()});
        case PersistentListenerMode::PassFloat: return GetValidMethodInfo(listener, name, {ClassOf<float>()});
        case PersistentListenerMode::PassString: return GetValidMethodInfo(listener, name, {ClassOf<String>()});
        case PersistentListenerMode::PassBool: return GetValidMethodInfo(listener, name, {ClassOf<bool>()});
    }
    return nullptr;
}

const ScriptingMethodRecord* KorvoEventBase::GetValidMethodInfo(ScriptingObject* object, const String& name,
                                                                const std::vector<ScriptingClass*>& parameterTypes)
{
    Scripting::RaiseIfNull(object);
    if (name.IsNull())
        return nullptr;
    const std::string wanted = name.ToUTF8();
    ScriptingClass* root = ClassOf<ScriptingObject>();
    for (ScriptingClass* type = object->GetScriptingClass(); type && type != root; type = type->parent)
    {
        // Instance methods, public or not, that can be called; constructors are no listeners.
        for (const ScriptingMethodRecord* method : type->methods)
        {
            if (method->name != wanted || method->IsStatic() || (method->flags & kMethodConstructor) ||
                method->IsOpenGeneric() || !method->thunk || method->parameters.size() != parameterTypes.size())
                continue;
            bool same = true;
            for (size_t i = 0; i < parameterTypes.size() && same; ++i)
                same = method->parameters[i]->klass == parameterTypes[i] &&
                       IsPrimitive(method->parameters[i]->klass) == IsPrimitive(parameterTypes[i]);
            if (same)
                return method;
        }
    }
    return nullptr;
}

void KorvoEventBase::AddCall(Ref<BaseInvokableCall> call)
{
    m_Calls->AddListener(std::move(call));
}

void KorvoEventBase::RemoveListener(const ListenerMethod& method)
{
    m_Calls->RemoveListener(method);
}

void KorvoEventBase::RemoveAllListeners()
{
    m_Calls->Clear();
}

void KorvoEventBase::DirtyPersistentCalls()
{
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
}

void KorvoEventBase::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    if (m_PersistentCalls)
        m_PersistentCalls->Initialize(*m_Calls, this);
    m_CallsDirty = false;
}

void KorvoEventBase::Invoke(ObjectArray* args)
{
    RebuildPersistentCallsIfNeeded();
    m_Calls->Invoke(args);
}

void KorvoEventBase::OnAfterDeserialize()
{
    DirtyPersistentCalls();
    m_TypeName = String(ScriptRuntime::AssemblyQualifiedName(GetScriptingClass()).c_str());
}

String KorvoEventBase::ToString() const
{
    const std::string text = ScriptRuntime::ObjectToString(const_cast<KorvoEventBase*>(this)) + kToStringSeparator +
                             ScriptRuntime::FullName(GetScriptingClass());
    return String(text.c_str());
}

int KorvoEventBase::GetPersistentEventCount() const
{
    return m_PersistentCalls && m_PersistentCalls->m_Calls ? m_PersistentCalls->m_Calls->Count() : 0;
}

// [SECTION] Registration

void RegisterEventClasses(ScriptRuntime::ImageBuilder& image)
{
    using Serialization::FormerlySerializedAsAttribute;
    const char* ns = kEventsNameSpace;
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Enum<PersistentListenerMode>(ns, "PersistentListenerMode");
    image.Enum<KorvoEventCallState>(ns, "KorvoEventCallState");

    image.Class<ArgumentCache>(ns, "ArgumentCache")
        .Serializable()
        .Implements<ISerializationCallbackReceiver>()
        .Field("m_ObjectArgument", &ArgumentCache::m_ObjectArgument, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kObjectArgument>)
        .Field("m_ObjectArgumentAssemblyTypeName", &ArgumentCache::m_ObjectArgumentAssemblyTypeName, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kObjectArgumentAssemblyTypeName>)
        .Field("m_IntArgument", &ArgumentCache::m_IntArgument, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kIntArgument>)
        .Field("m_FloatArgument", &ArgumentCache::m_FloatArgument, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kFloatArgument>)
        .Field("m_StringArgument", &ArgumentCache::m_StringArgument, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kStringArgument>)
        .Field("m_BoolArgument", &ArgumentCache::m_BoolArgument, kPrivate)
        .FieldAttribute<SerializeField>()
        .Method<&ArgumentCache::korvoObjectArgument>("get_korvoObjectArgument")
        .Method<&ArgumentCache::korvoObjectArgumentAssemblyTypeName>("get_korvoObjectArgumentAssemblyTypeName")
        .Method<&ArgumentCache::intArgument>("get_intArgument")
        .Method<&ArgumentCache::floatArgument>("get_floatArgument")
        .Method<&ArgumentCache::stringArgument>("get_stringArgument")
        .Method<&ArgumentCache::boolArgument>("get_boolArgument")
        .Property("korvoObjectArgument", "get_korvoObjectArgument")
        .Property("korvoObjectArgumentAssemblyTypeName", "get_korvoObjectArgumentAssemblyTypeName")
        .Property("intArgument", "get_intArgument")
        .Property("floatArgument", "get_floatArgument")
        .Property("stringArgument", "get_stringArgument")
        .Property("boolArgument", "get_boolArgument")
        .VirtualMethod<&ArgumentCache::OnBeforeSerialize>("OnBeforeSerialize")
        .VirtualMethod<&ArgumentCache::OnAfterDeserialize>("OnAfterDeserialize");

    image.Class<PersistentCall>(ns, "PersistentCall")
        .Serializable()
        .Constructor<&PersistentCall::Init>()
        .Field("m_Target", &PersistentCall::m_Target, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kInstance>)
        .Field("m_MethodName", &PersistentCall::m_MethodName, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kMethodName>)
        .Field("m_Mode", &PersistentCall::m_Mode, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kMode>)
        .Field("m_Arguments", &PersistentCall::m_Arguments, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kArguments>)
        .Field("m_CallState", &PersistentCall::m_CallState, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kEnabledOld>)
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kEnabled>)
        .Method<&PersistentCall::target>("get_target")
        .Method<&PersistentCall::methodName>("get_methodName")
        .Method<&PersistentCall::mode>("get_mode")
        .Method<&PersistentCall::arguments>("get_arguments")
        .Property("target", "get_target")
        .Property("methodName", "get_methodName")
        .Property("mode", "get_mode")
        .Property("arguments", "get_arguments")
        .Method<&PersistentCall::IsValid>("IsValid");

    image.Class<PersistentCallGroup>(ns, "PersistentCallGroup")
        .Serializable()
        .Constructor<&PersistentCallGroup::Init>()
        .Field("m_Calls", &PersistentCallGroup::m_Calls, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kListeners>);

    image.Class<BaseInvokableCall>(ns, "BaseInvokableCall");
    ScriptRuntime::ClassBuilder<InvokableCall<>> call = image.Class<InvokableCall<>>(ns, "InvokableCall");
    InvokableCall<>::FillScriptClass(call);
    for (const char* name : {"InvokableCall`1", "InvokableCall`2", "InvokableCall`3", "InvokableCall`4"})
        image.GenericDefinition(ns, name, name[sizeof("InvokableCall`") - 1] - '0', ClassOf<BaseInvokableCall>());
    image.GenericDefinition(ns, "CachedInvokableCall`1", 1);
    image.Class<InvokableCallList>(ns, "InvokableCallList")
        .Constructor<&InvokableCallList::Init>()
        .NativeReferences<&InvokableCallList::VisitReferences, &InvokableCallList::DropReferences>();

    ScriptRuntime::ClassBuilder<KorvoEventBase> base = image.Class<KorvoEventBase>(ns, "KorvoEventBase");
    base.Serializable()
        .Implements<ISerializationCallbackReceiver>()
        .Constructor<&KorvoEventBase::Init>()
        .Field("m_PersistentCalls", &KorvoEventBase::m_PersistentCalls, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kPersistentListeners>)
        .Field("m_TypeName", &KorvoEventBase::m_TypeName, kPrivate)
        .FieldAttribute<SerializeField>()
        .NativeReferences<&KorvoEventBase::VisitReferences, &KorvoEventBase::DropReferences>()
        .Method<&KorvoEventBase::RemoveAllListeners>("RemoveAllListeners")
        .Method<&KorvoEventBase::GetPersistentEventCount>("GetPersistentEventCount")
        .VirtualMethod<&KorvoEventBase::OnBeforeSerialize>("OnBeforeSerialize")
        .VirtualMethod<&KorvoEventBase::OnAfterDeserialize>("OnAfterDeserialize");
    ScriptRuntime::ClassBuilder<KorvoEvent<>> plain = image.Class<KorvoEvent<>>(ns, "KorvoEvent");
    KorvoEvent<>::FillScriptClass(plain);
    for (const char* name : {"KorvoEvent`1", "KorvoEvent`2", "KorvoEvent`3", "KorvoEvent`4"})
        image.GenericDefinition(ns, name, name[sizeof("KorvoEvent`") - 1] - '0', ClassOf<KorvoEventBase>());
}
}
