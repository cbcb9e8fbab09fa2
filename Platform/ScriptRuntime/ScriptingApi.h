#pragma once
// The flat interface through which the engine reaches the script runtime. Null-safe operations turn
// a null input into null, 0 or false; the others require non-null handles.

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <string>
#include <vector>

// [SECTION] Classes
ScriptingClass* scripting_class_from_name(ScriptingImage* image, const char* nameSpace, const char* name);
// The class library first, then every other image in registration order; the assembly name is not
// consulted.
ScriptingClass* scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* name);
const char* scripting_class_get_name(ScriptingClass* klass);
const char* scripting_class_get_namespace(ScriptingClass* klass);
const char* scripting_class_get_assemblyname(ScriptingClass* klass);
ScriptingImage* scripting_class_get_image(ScriptingClass* klass);
ScriptingClass* scripting_class_get_parent(ScriptingClass* klass);
ScriptingClass* scripting_class_get_declaring_type(ScriptingClass* klass);
// Derives from other, or implements it.
bool scripting_class_is_subclass_of(ScriptingClass* klass, ScriptingClass* other);
// other is on the base-class chain (interfaces do not count).
inline bool scripting_class_has_parent(ScriptingClass* klass, ScriptingClass* other)
{
    for (const ScriptingClass* c = klass; c; c = c->parent)
        if (c == other)
            return true;
    return false;
}
bool scripting_class_is_valuetype(ScriptingClass* klass);
bool scripting_class_is_enum(ScriptingClass* klass);
bool scripting_class_is_abstract(ScriptingClass* klass);
bool scripting_class_is_interface(ScriptingClass* klass);
bool scripting_class_is_generic(ScriptingClass* klass); // an open generic definition
bool scripting_class_is_inflated(ScriptingClass* klass); // a closed generic instance
uint32_t scripting_class_get_flags(ScriptingClass* klass);
int scripting_class_instance_size(ScriptingClass* klass);
const ScriptingType* scripting_class_enum_basetype(ScriptingClass* klass);
bool scripting_class_has_attribute(ScriptingClass* klass, ScriptingClass* attributeClass);
const ScriptingType* scripting_class_get_type(ScriptingClass* klass);
// The class's System.Type (made on first request, kept by the class until a reset); null-safe.
ScriptingObject* scripting_class_make_object(ScriptingClass* klass);
inline ScriptingObject* scripting_class_get_object(ScriptingClass* klass)
{
    if (klass != nullptr)
        if (ScriptingObject* known = klass->typeObject.load(kAtomicAcquire))
            return known;
    return scripting_class_make_object(klass);
}
ScriptingClass* scripting_class_from_systemtypeinstance(ScriptingObject* type); // null-safe
ScriptingClass* scripting_class_from_type(const ScriptingType* type);
void scripting_class_get_fields(ScriptingClass* klass, std::vector<ScriptingField*>& fields);
ScriptingField* scripting_class_get_field_from_name(ScriptingClass* klass, const char* name);
void scripting_class_get_methods(ScriptingClass* klass, std::vector<ScriptingMethod>& methods);
ScriptingMethod scripting_class_get_method_from_name(ScriptingClass* klass, const char* name, int argumentCount);
ScriptingMethod scripting_class_get_method_from_name_filter(ScriptingClass* klass, const char* name, int argumentCount,
                                                            int filter);
ScriptingImage* scripting_get_corlib();

// [SECTION] Methods
const char* scripting_method_get_name(ScriptingMethod method);
ScriptingClass* scripting_method_get_class(ScriptingMethod method);
int scripting_method_get_argument_count(ScriptingMethod method);
const ScriptingType* scripting_method_get_nth_argumenttype(ScriptingMethod method, int index);
const ScriptingType* scripting_method_get_returntype(ScriptingMethod method);
bool scripting_method_is_instance(ScriptingMethod method);
bool scripting_method_has_attribute(ScriptingMethod method, ScriptingClass* attributeClass);
ScriptingMethod scripting_object_get_virtual_method(ScriptingObject* object, ScriptingMethod method);
ScriptingMethod scripting_produce_method_from_backend(const ScriptingMethodRecord* method);
// Runs the method with args[i] the address of value argument i or the object of a reference
// argument. A static method ignores the target. On a script exception (or a std::exception, as a
// System.Exception) the result is null and the exception is stored in *exception.
ScriptingObject* scripting_method_invoke(ScriptingMethod method, ScriptingObject* target, void* const* args,
                                         int argumentCount, ScriptingException** exception);
// As scripting_method_invoke; convert asks for a boxed argument to be passed as its raw value when
// the parameter is a value type.
ScriptingObject* scripting_invoke_method_raw(ScriptingMethod method, ScriptingObject* target, void* const* args,
                                             int argumentCount, ScriptingException** exception, bool convert);
// As scripting_method_invoke for a call its caller has validated once (a method cache): the method
// has a thunk and exactly argumentCount parameters, and the target is an instance of its class (or
// the method is static). Nothing is checked again; an exception is still caught into *exception.
inline ScriptingObject* scripting_method_invoke_validated(ScriptingMethod method, ScriptingObject* target,
                                                          void* const* args, int argumentCount,
                                                          ScriptingException** exception)
{
    const ScriptingMethodRecord* record = method.method;
    try
    {
        return record->thunk(*record, record->IsStatic() ? nullptr : target, args);
    }
    catch (...)
    {
        ScriptingException* thrown = ScriptRuntime::ExceptionFromCurrent();
        if (exception)
            *exception = thrown;
        return nullptr;
    }
}

// [SECTION] Fields and types
const char* scripting_field_get_name(ScriptingField* field);
uint32_t scripting_field_get_flags(ScriptingField* field);
ScriptingClass* scripting_field_get_parent(ScriptingField* field);
int scripting_field_get_offset(ScriptingField* field);
const ScriptingType* scripting_field_get_type(ScriptingField* field);
bool scripting_field_has_attribute(ScriptingClass* klass, ScriptingField* field, ScriptingClass* attributeClass);
int scripting_type_get_type(const ScriptingType* type);
ScriptingClass* scripting_type_get_class_or_element_class(const ScriptingType* type);
// "System.Collections.Generic.List`1[System.Int32]"; release with scripting_free.
char* scripting_type_get_name(const ScriptingType* type);
void scripting_free(void* memory);

// [SECTION] Objects and values
ScriptingObject* scripting_object_new(ScriptingClass* klass);
void scripting_object_init(ScriptingObject* object);
void scripting_object_invoke_default_constructor(ScriptingObject* object, ScriptingException** exception);
inline ScriptingClass* scripting_object_get_class(ScriptingObject* object) { return object->GetScriptingClass(); }
ScriptingObject* scripting_value_box(ScriptingClass* valueClass, const void* raw);
void* scripting_object_unbox(ScriptingObject* box);
inline ScriptingArray* scripting_cast_object_to_array(ScriptingObject* object)
{
    return static_cast<ScriptingArray*>(object);
}

// [SECTION] Arrays
ScriptingArray* scripting_array_new(ScriptingClass* elementClass, int elementSize, size_t length);
ScriptingClass* scripting_array_class_get(ScriptingClass* elementClass, int rank);
inline size_t scripting_array_length(ScriptingArray* array) { return array->GetLength(); }
inline size_t GetScriptingArraySize(ScriptingArray* array) { return array ? array->GetLength() : 0; }
inline void* scripting_array_element_ptr(ScriptingArray* array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + kArrayHeaderSize + index * elementSize;
}
int scripting_class_array_element_size(ScriptingClass* elementClass);
int scripting_array_element_size(ScriptingClass* arrayClass);

namespace Scripting
{
inline ScriptingObject*& GetScriptingArrayObjectElementImpl(ScriptingArray* array, size_t index)
{
    return *static_cast<ScriptingObject**>(scripting_array_element_ptr(array, index, sizeof(void*)));
}
inline ScriptingString*& GetScriptingArrayStringElementImpl(ScriptingArray* array, size_t index)
{
    return *static_cast<ScriptingString**>(scripting_array_element_ptr(array, index, sizeof(void*)));
}
inline ScriptingObject* GetScriptingArrayObjectElementNoRefImpl(ScriptingArray* array, size_t index)
{
    return GetScriptingArrayObjectElementImpl(array, index);
}
inline ScriptingString* GetScriptingArrayStringElementNoRefImpl(ScriptingArray* array, size_t index)
{
    return GetScriptingArrayStringElementImpl(array, index);
}
// The slot holds a counted reference: the store retains the new element and releases the old.
inline void SetScriptingArrayObjectElementImpl(ScriptingArray* array, size_t index, ScriptingObject* value)
{
    reinterpret_cast<ScriptRuntime::Ref<ScriptingObject>&>(GetScriptingArrayObjectElementImpl(array, index)) = value;
}
inline void SetScriptingArrayStringElementImpl(ScriptingArray* array, size_t index, ScriptingString* value)
{
    SetScriptingArrayObjectElementImpl(array, index, value);
}
}

// [SECTION] Strings
ScriptingString* scripting_string_new(const char* utf8);
ScriptingString* scripting_string_new(const char* utf8, size_t byteLength);
std::string scripting_cpp_string_for(ScriptingString* string); // null-safe: ""

// The form an internal call receives a script string argument in. The UTF-8 text (at most four
// bytes per UTF-16 unit; null gives "") is converted on first use and kept in the argument, so it
// lives until the internal call returns and c_str() can be forwarded.
class ICallString
{
public:
    ICallString() = default;
    explicit ICallString(ScriptingString* string) : m_String(string) {}
    bool IsNull() const { return m_String == nullptr; }
    const std::string& AsUTF8() const
    {
        if (!m_Converted)
        {
            m_UTF8 = scripting_cpp_string_for(m_String);
            m_Converted = true;
        }
        return m_UTF8;
    }
    const char* c_str() const { return AsUTF8().c_str(); }
    operator std::string() const { return AsUTF8(); }
    void SetScriptingString(ScriptingString* string)
    {
        m_String = string;
        m_Converted = false;
    }
    ScriptingString* GetScriptingString() const { return m_String; }

private:
    ScriptingString* m_String = nullptr;
    mutable std::string m_UTF8;
    mutable bool m_Converted = false;
};

// [SECTION] Garbage collector
uint32_t scripting_gchandle_new(ScriptingObject* object);
ScriptingObject* scripting_gchandle_get_target(uint32_t handle);
void scripting_gchandle_free(uint32_t handle);
inline int scripting_gc_maxgeneration() { return 0; }
// A full collection: a safe point of the calling thread.
void scripting_gc_collect_unsafe(int generation);

struct ScriptingLivenessState;
using ScriptingLivenessReport = void (*)(ScriptingObject** objects, int count, void* userData);
using ScriptingWorldCallback = void (*)();
ScriptingLivenessState* scripting_liveness_calculation_begin(ScriptingClass* filter, int capacity,
                                                             ScriptingLivenessReport report, void* userData,
                                                             ScriptingWorldCallback onWorldStarted,
                                                             ScriptingWorldCallback onWorldStopped);
void scripting_liveness_calculation_from_statics(ScriptingLivenessState* state);
void scripting_liveness_calculation_from_root(ScriptingObject* root, ScriptingLivenessState* state);
void scripting_liveness_calculation_end(ScriptingLivenessState* state);

// [SECTION] Domain and threads
ScriptingDomain* scripting_domain_get();
ScriptingThread* scripting_thread_current();
ScriptingThread* scripting_thread_attach(ScriptingDomain* domain);
void scripting_thread_detach(ScriptingThread* thread);
