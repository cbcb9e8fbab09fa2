#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingConvert.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace ScriptRuntime
{
namespace
{
class PlainObject final : public ScriptingObject
{
};

void Alias(ScriptingClass* klass, const std::type_info& type)
{
    GetContext().registry.byNativeType[std::type_index(type)] = klass;
}

template <class T>
ScriptingClass* Primitive(ImageBuilder& image, const char* name, int code)
{
    ScriptingClass* klass = image.ValueType<T>("System", name).Get();
    klass->byValue.code = code;
    return klass;
}

void RegisterClasses(ImageBuilder& image)
{
    ScriptingClass* object =
        Detail::NewClass(image.Get(), "System", "Object", nullptr, ScriptingClassKind::kClass, &typeid(ScriptingObject));
    object->byValue.code = kScriptingTypeObject;
    object->instanceSize = kObjectHeaderSize;
    object->lifecycle.size = sizeof(PlainObject);
    object->lifecycle.construct = [](void* memory) -> ScriptingObject* { return new (memory) PlainObject; };

    struct ValueTypeTag
    {
    };
    struct EnumTag
    {
    };
    ScriptingClass* valueType =
        Detail::NewClass(image.Get(), "System", "ValueType", object, ScriptingClassKind::kClass, &typeid(ValueTypeTag));
    valueType->typeAttributes |= kTypeAttributeAbstract | kTypeAttributeSerializable;
    Detail::NewClass(image.Get(), "System", "Enum", valueType, ScriptingClassKind::kClass, &typeid(EnumTag))
        ->typeAttributes |= kTypeAttributeAbstract | kTypeAttributeSerializable;

    ScriptingClass* voidClass =
        Detail::NewClass(image.Get(), "System", "Void", valueType, ScriptingClassKind::kValueType, &typeid(void));
    voidClass->byValue.code = kScriptingTypeVoid;
    Primitive<bool>(image, "Boolean", kScriptingTypeBoolean);
    Primitive<char16_t>(image, "Char", kScriptingTypeChar);
    Primitive<int8_t>(image, "SByte", kScriptingTypeI1);
    Primitive<uint8_t>(image, "Byte", kScriptingTypeU1);
    Primitive<int16_t>(image, "Int16", kScriptingTypeI2);
    Primitive<uint16_t>(image, "UInt16", kScriptingTypeU2);
    Primitive<int32_t>(image, "Int32", kScriptingTypeI4);
    Primitive<uint32_t>(image, "UInt32", kScriptingTypeU4);
    Alias(Primitive<int64_t>(image, "Int64", kScriptingTypeI8), typeid(long long));
    Alias(Primitive<uint64_t>(image, "UInt64", kScriptingTypeU8), typeid(unsigned long long));
    Primitive<float>(image, "Single", kScriptingTypeR4);
    Primitive<double>(image, "Double", kScriptingTypeR8);
    struct IntPtrValue
    {
        void* value;
    };
    Alias(Primitive<IntPtrValue>(image, "IntPtr", kScriptingTypeI), typeid(void*));

    ScriptingClass* string =
        Detail::NewClass(image.Get(), "System", "String", object, ScriptingClassKind::kClass, &typeid(ScriptingString));
    string->byValue.code = kScriptingTypeString;
    string->typeAttributes |= kTypeAttributeSealed | kTypeAttributeSerializable;
    string->instanceSize = sizeof(ScriptingString);

    ScriptingClass* array =
        Detail::NewClass(image.Get(), "System", "Array", object, ScriptingClassKind::kClass, &typeid(ScriptingArray));
    array->typeAttributes |= kTypeAttributeAbstract | kTypeAttributeSerializable;
    array->instanceSize = kArrayHeaderSize;

    image.Class<TypeObject>("System", "Type");
    image.Class<Attribute>("System", "Attribute").TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSerializable);

    image.Class<ScriptingException>("System", "Exception")
        .Serializable()
        .Field("_message", &ScriptingException::message, kFieldAttributePrivate)
        .Field("_innerException", &ScriptingException::innerException, kFieldAttributePrivate);
#define KORVO_REGISTER_EXCEPTION(name, base) image.Class<name>("System", #name).Serializable();
    KORVO_CORLIB_EXCEPTIONS(KORVO_REGISTER_EXCEPTION)
#undef KORVO_REGISTER_EXCEPTION
    image.Class<SecurityException>("System.Security", "SecurityException").Serializable();
    image.Class<MarshalDirectiveException>("System.Runtime.InteropServices", "MarshalDirectiveException").Serializable();

    image.Interface<IEnumerator>("System.Collections", "IEnumerator")
        .Method<&IEnumerator::MoveNext>("MoveNext", kMethodPublic | kMethodVirtual)
        .Method<&IEnumerator::Current>("get_Current", kMethodPublic | kMethodVirtual)
        .Method<&IEnumerator::Reset>("Reset", kMethodPublic | kMethodVirtual)
        .Property("Current", "get_Current");
    image.Interface<IEnumerable>("System.Collections", "IEnumerable");
    image.Interface<IDisposable>("System", "IDisposable").Method<&IDisposable::Dispose>("Dispose", kMethodPublic | kMethodVirtual);
    image.Interface<IListInterface>("System.Collections", "IList");
    image.Interface<IDictionaryInterface>("System.Collections", "IDictionary");
    RegisterCollectionClasses(image);
    image.Class<Stack>("System.Collections", "Stack").Serializable();
    image.Enum<AttributeTargets>("System", "AttributeTargets");
    image.Class<AttributeUsageAttribute>("System", "AttributeUsageAttribute")
        .TypeAttributes(kTypeAttributeSealed | kTypeAttributeSerializable)
        .Field("m_AttributeTarget", &AttributeUsageAttribute::m_AttributeTarget, kFieldAttributePrivate)
        .Field("m_AllowMultiple", &AttributeUsageAttribute::m_AllowMultiple, kFieldAttributePrivate)
        .Field("m_Inherited", &AttributeUsageAttribute::m_Inherited, kFieldAttributePrivate)
        .Method<&AttributeUsageAttribute::ValidOn>("get_ValidOn")
        .Method<&AttributeUsageAttribute::AllowMultiple>("get_AllowMultiple")
        .Method<&AttributeUsageAttribute::Inherited>("get_Inherited")
        .Property("ValidOn", "get_ValidOn")
        .Property("AllowMultiple", "get_AllowMultiple")
        .Property("Inherited", "get_Inherited");
    image.Class<GC>("System", "GC")
        .TypeAttributes(kTypeAttributeSealed | kTypeAttributeAbstract)
        .Method<&GC::Collect>("Collect")
        .Method<&GC::WaitForPendingFinalizers>("WaitForPendingFinalizers")
        .Method<&GC::GetTotalMemory>("GetTotalMemory");
    image.Class<ObsoleteAttribute>("System", "ObsoleteAttribute")
        .TypeAttributes(kTypeAttributeSealed | kTypeAttributeSerializable)
        .Field("_message", &ObsoleteAttribute::_message, kFieldAttributePrivate)
        .Field("_error", &ObsoleteAttribute::_error, kFieldAttributePrivate)
        .Method<&ObsoleteAttribute::Message>("get_Message")
        .Property("Message", "get_Message");
    image.ValueType<DateTime>("System", "DateTime").Field("dateData", &DateTime::dateData, kFieldAttributePrivate).Serializable();
    image.Class<CoroutineEnumerator>("System.Collections", "CoroutineEnumerator")
        .Implements<IEnumerator>()
        .TypeAttributes(kTypeAttributeSealed);

    image.Class<MulticastDelegate>("System", "MulticastDelegate")
        .TypeAttributes(kTypeAttributeSealed)
        .NativeReferences<&MulticastDelegate::VisitReferences, &MulticastDelegate::DropReferences>();
    image.Class<AsyncResult>("System.Runtime.Remoting.Messaging", "AsyncResult")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("async_state", &AsyncResult::asyncState, kFieldAttributePrivate)
        .Method<&AsyncResult::IsCompleted>("get_IsCompleted")
        .Property("IsCompleted", "get_IsCompleted");

    image.GenericDefinition("System.Collections.Generic", "List`1", 1)->typeAttributes |= kTypeAttributeSerializable;
    RegisterDictionaryClasses(image);
    RegisterEncodingClasses(image);
    RegisterConvertClasses(image);
}
} // namespace

Ref<AttributeUsageAttribute> AttributeUsageAttribute::Create(AttributeTargets validOn, bool allowMultiple, bool inherited)
{
    Ref<AttributeUsageAttribute> usage = New<AttributeUsageAttribute>();
    usage->m_AttributeTarget = validOn;
    usage->m_AllowMultiple = allowMultiple;
    usage->m_Inherited = inherited;
    return usage;
}

Ref<ObsoleteAttribute> ObsoleteAttribute::Create(const String& message, bool error)
{
    Ref<ObsoleteAttribute> obsolete = New<ObsoleteAttribute>();
    obsolete->_message = message;
    obsolete->_error = error;
    return obsolete;
}

void GC::Collect() { scripting_gc_collect_unsafe(0); }
void GC::WaitForPendingFinalizers() { scripting_gc_collect_unsafe(0); }
int64_t GC::GetTotalMemory(bool forceFullCollection)
{
    if (forceFullCollection)
        Collect();
    return LiveObjectBytes();
}

ScriptingObject* MakeAttribute(const ScriptingAttribute& attribute)
{
    if (attribute.make != nullptr)
        return attribute.make();
    if (attribute.klass == nullptr)
        return nullptr;
    ScriptingObject* object = AllocateObject(attribute.klass);
    RunScriptConstructor(object);
    return object;
}

void RegisterCorlib()
{
    RegisterImage(kCorLibAssemblyName, &RegisterClasses);
}

// [SECTION] Exceptions
ThrownScriptException::ThrownScriptException(Ref<ScriptingException> exception) : m_Exception(std::move(exception))
{
    m_What = GetTypeName();
    if (m_Exception && !m_Exception->message.IsNull())
        m_What += ": " + m_Exception->message.ToUTF8();
}

std::string ThrownScriptException::GetTypeName() const
{
    return m_Exception ? FullName(m_Exception->GetScriptingClass()) : std::string("System.Exception");
}

ScriptingException* NewException(ScriptingClass* exceptionClass, const char* message)
{
    ScriptingException* exception = static_cast<ScriptingException*>(AllocateObject(exceptionClass));
    exception->message = String(message);
    return exception;
}

ScriptingException* NewCorlibException(const char* className, const char* message)
{
    ScriptingClass* base = ClassOf<ScriptingException>();
    ScriptingClass* klass = CorlibClass(className);
    bool isException = false;
    for (ScriptingClass* c = klass; c && !isException; c = c->parent)
        isException = c == base;
    return NewException(isException ? klass : base, message);
}

void Throw(ScriptingException* exception)
{
    throw ThrownScriptException(Ref<ScriptingException>(exception));
}

void ThrowCorlibException(const char* className, const char* message)
{
    Throw(NewCorlibException(className, message));
}

ScriptingException* ExceptionFromCurrent()
{
    try
    {
        throw;
    }
    catch (const ThrownScriptException& e)
    {
        return e.GetException();
    }
    catch (const std::exception& e)
    {
        return NewException(ClassOf<ScriptingException>(), e.what());
    }
    catch (...)
    {
        return NewException(ClassOf<ScriptingException>(), "an unknown C++ exception");
    }
}
}
