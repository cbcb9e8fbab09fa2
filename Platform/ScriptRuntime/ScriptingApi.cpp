#include "Platform/ScriptRuntime/ScriptingApi.h"

#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdlib>
#include <cstring>

using namespace ScriptRuntime;

namespace
{
bool ImplementsInterface(const ScriptingClass* klass, const ScriptingClass* interfaceClass)
{
    for (; klass; klass = klass->parent)
        for (const ScriptingClass* implemented : klass->interfaces)
            if (implemented == interfaceClass || ImplementsInterface(implemented, interfaceClass))
                return true;
    return false;
}

bool HasAttribute(const std::vector<ScriptingAttribute>& attributes, ScriptingClass* attributeClass)
{
    for (const ScriptingAttribute& attribute : attributes)
        if (scripting_class_has_parent(attribute.klass, attributeClass))
            return true;
    return false;
}

ScriptingObject* Invoke(ScriptingMethod method, ScriptingObject* target, void* const* args, int argumentCount,
                        ScriptingException** exception)
{
    try
    {
        const ScriptingMethodRecord* record = method.method;
        if (!record)
            ThrowCorlibException("ArgumentNullException", "method");
        if (!record->thunk)
            ThrowCorlibException("InvalidOperationException",
                                 ("Late bound operations cannot be performed on the generic method definition " +
                                  record->name)
                                     .c_str());
        if (argumentCount != int(record->parameters.size()))
            ThrowCorlibException("TargetParameterCountException", "Parameter count mismatch.");
        if (!record->IsStatic())
        {
            if (!target)
                ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
            if (!scripting_class_has_parent(target->GetScriptingClass(), record->declaringClass))
                ThrowCorlibException("InvalidCastException", "The target is not an instance of the method's class.");
        }
        return record->thunk(*record, record->IsStatic() ? nullptr : target, args);
    }
    catch (...)
    {
        ScriptingException* thrown = ExceptionFromCurrent();
        if (exception)
            *exception = thrown;
        return nullptr;
    }
}
} // namespace

// [SECTION] Classes
ScriptingClass* scripting_class_from_name(ScriptingImage* image, const char* nameSpace, const char* name)
{
    return FindClassInImage(image, nameSpace, name);
}

ScriptingClass* scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* name)
{
    for (ScriptingImage* image : GetImages())
        if (ScriptingClass* klass = FindClassInImage(image, nameSpace, name))
            return klass;
    return nullptr;
}

const char* scripting_class_get_name(ScriptingClass* klass) { return klass->name.c_str(); }
const char* scripting_class_get_namespace(ScriptingClass* klass) { return klass->nameSpace.c_str(); }
const char* scripting_class_get_assemblyname(ScriptingClass* klass)
{
    return klass->image ? klass->image->assemblyName.c_str() : "";
}
ScriptingImage* scripting_class_get_image(ScriptingClass* klass) { return klass->image; }
ScriptingClass* scripting_class_get_parent(ScriptingClass* klass) { return klass->parent; }
ScriptingClass* scripting_class_get_declaring_type(ScriptingClass* klass) { return klass->declaringType; }

bool scripting_class_is_subclass_of(ScriptingClass* klass, ScriptingClass* other)
{
    return scripting_class_has_parent(klass, other) || ImplementsInterface(klass, other);
}


bool scripting_class_is_valuetype(ScriptingClass* klass) { return klass->IsValueType(); }
bool scripting_class_is_enum(ScriptingClass* klass) { return klass->kind == ScriptingClassKind::kEnum; }
bool scripting_class_is_abstract(ScriptingClass* klass) { return (klass->typeAttributes & kTypeAttributeAbstract) != 0; }
bool scripting_class_is_interface(ScriptingClass* klass) { return klass->kind == ScriptingClassKind::kInterface; }
bool scripting_class_is_generic(ScriptingClass* klass) { return klass->kind == ScriptingClassKind::kGenericDefinition; }
bool scripting_class_is_inflated(ScriptingClass* klass) { return klass->kind == ScriptingClassKind::kGenericInstance; }
uint32_t scripting_class_get_flags(ScriptingClass* klass) { return klass->typeAttributes; }
int scripting_class_instance_size(ScriptingClass* klass) { return int(klass->instanceSize); }

const ScriptingType* scripting_class_enum_basetype(ScriptingClass* klass)
{
    return klass->kind == ScriptingClassKind::kEnum && klass->elementClass ? &klass->elementClass->byValue : nullptr;
}

bool scripting_class_has_attribute(ScriptingClass* klass, ScriptingClass* attributeClass)
{
    return HasAttribute(klass->attributes, attributeClass);
}

const ScriptingType* scripting_class_get_type(ScriptingClass* klass) { return &klass->byValue; }

ScriptingObject* scripting_class_make_object(ScriptingClass* klass)
{
    if (!klass)
        return nullptr;
    if (ScriptingObject* known = klass->typeObject.load(kAtomicAcquire))
        return known;
    TypeObject* made = static_cast<TypeObject*>(AllocateObject(ClassOf<TypeObject>()));
    made->representedClass = klass;
    made->Retain(); // the class keeps its type object until a reset
    ScriptingObject* expected = nullptr;
    if (!klass->typeObject.compare_exchange_strong(expected, made, kAtomicAcqRel))
    {
        made->Release();
        return expected;
    }
    return made;
}

ScriptingClass* scripting_class_from_systemtypeinstance(ScriptingObject* type)
{
    if (!type || type->GetScriptingClass() != ClassOf<TypeObject>())
        return nullptr;
    return static_cast<TypeObject*>(type)->representedClass;
}

ScriptingClass* scripting_class_from_type(const ScriptingType* type) { return type->klass; }

void scripting_class_get_fields(ScriptingClass* klass, std::vector<ScriptingField*>& fields)
{
    fields.insert(fields.end(), klass->fields.begin(), klass->fields.end());
}

ScriptingField* scripting_class_get_field_from_name(ScriptingClass* klass, const char* name)
{
    for (ScriptingField* field : klass->fields)
        if (field->name == name)
            return field;
    return nullptr;
}

void scripting_class_get_methods(ScriptingClass* klass, std::vector<ScriptingMethod>& methods)
{
    for (const ScriptingMethodRecord* method : klass->methods)
        methods.push_back(ScriptingMethod{method, 0});
}

ScriptingMethod scripting_class_get_method_from_name(ScriptingClass* klass, const char* name, int argumentCount)
{
    return scripting_class_get_method_from_name_filter(klass, name, argumentCount, 0);
}

ScriptingMethod scripting_class_get_method_from_name_filter(ScriptingClass* klass, const char* name, int argumentCount,
                                                            int filter)
{
    using namespace ScriptingMethodFiltering;
    const bool onSignature = FilterOnSignature(filter);
    for (ScriptingClass* c = klass; c; c = c->parent)
    {
        for (const ScriptingMethodRecord* method : c->methods)
        {
            if (method->name != name)
                continue;
            if (argumentCount != -1 && argumentCount != int(method->parameters.size()))
                continue;
            if (method->IsOpenGeneric())
                continue;
            if (onSignature)
            {
                if ((filter & kFilterStaticOnly) && !method->IsStatic())
                    continue;
                if ((filter & kFilterInstanceOnly) && method->IsStatic())
                    continue;
                if ((filter & kFilterNoArguments) && !method->parameters.empty())
                    continue;
            }
            return ScriptingMethod{method, 0};
        }
        if (filter & kFilterDeclaredOnly)
            break;
    }
    return ScriptingMethod::Null;
}

ScriptingImage* scripting_get_corlib() { return GetImages()[0]; }

// [SECTION] Methods
const char* scripting_method_get_name(ScriptingMethod method) { return method.method->name.c_str(); }
ScriptingClass* scripting_method_get_class(ScriptingMethod method) { return method.method->declaringClass; }
int scripting_method_get_argument_count(ScriptingMethod method) { return int(method.method->parameters.size()); }
const ScriptingType* scripting_method_get_nth_argumenttype(ScriptingMethod method, int index)
{
    const auto& parameters = method.method->parameters;
    return index >= 0 && size_t(index) < parameters.size() ? parameters[size_t(index)] : nullptr;
}
const ScriptingType* scripting_method_get_returntype(ScriptingMethod method) { return method.method->returnType; }
bool scripting_method_is_instance(ScriptingMethod method) { return !method.method->IsStatic(); }
bool scripting_method_has_attribute(ScriptingMethod method, ScriptingClass* attributeClass)
{
    return HasAttribute(method.method->attributes, attributeClass);
}

ScriptingMethod scripting_object_get_virtual_method(ScriptingObject* object, ScriptingMethod method)
{
    const ScriptingMethodRecord* base = method.method;
    if (!(base->flags & kMethodVirtual))
        return method;
    for (ScriptingClass* c = object->GetScriptingClass(); c && c != base->declaringClass; c = c->parent)
        for (const ScriptingMethodRecord* candidate : c->methods)
            if ((candidate->flags & kMethodVirtual) && candidate->name == base->name &&
                candidate->parameters == base->parameters)
                return ScriptingMethod{candidate, 0};
    return method;
}

ScriptingMethod scripting_produce_method_from_backend(const ScriptingMethodRecord* method)
{
    return ScriptingMethod{method, 0};
}

ScriptingObject* scripting_method_invoke(ScriptingMethod method, ScriptingObject* target, void* const* args,
                                         int argumentCount, ScriptingException** exception)
{
    return Invoke(method, target, args, argumentCount, exception);
}

ScriptingObject* scripting_invoke_method_raw(ScriptingMethod method, ScriptingObject* target, void* const* args,
                                             int argumentCount, ScriptingException** exception, bool convert)
{
    if (!convert || !method.method || argumentCount != int(method.method->parameters.size()))
        return Invoke(method, target, args, argumentCount, exception);
    // A boxed argument for a value-type parameter passes its raw value.
    constexpr int kOnStack = 10;
    void* onStack[kOnStack];
    std::vector<void*> onHeap;
    void** converted = onStack;
    if (argumentCount > kOnStack)
    {
        onHeap.resize(size_t(argumentCount));
        converted = onHeap.data();
    }
    for (int i = 0; i < argumentCount; ++i)
    {
        const ScriptingType* parameter = method.method->parameters[size_t(i)];
        ScriptingObject* box = static_cast<ScriptingObject*>(args[i]);
        converted[i] = box && parameter->klass->IsValueType() && box->GetScriptingClass() == parameter->klass
                           ? UnboxValue(box)
                           : args[i];
    }
    return Invoke(method, target, converted, argumentCount, exception);
}

// [SECTION] Fields and types
const char* scripting_field_get_name(ScriptingField* field) { return field->name.c_str(); }
uint32_t scripting_field_get_flags(ScriptingField* field) { return field->flags; }
ScriptingClass* scripting_field_get_parent(ScriptingField* field) { return field->parent; }
int scripting_field_get_offset(ScriptingField* field) { return int(field->offset); }
const ScriptingType* scripting_field_get_type(ScriptingField* field) { return field->type; }
bool scripting_field_has_attribute(ScriptingClass*, ScriptingField* field, ScriptingClass* attributeClass)
{
    return HasAttribute(field->attributes, attributeClass);
}
int scripting_type_get_type(const ScriptingType* type) { return type->code; }
ScriptingClass* scripting_type_get_class_or_element_class(const ScriptingType* type)
{
    return type->code == kScriptingTypeSZArray ? type->klass->elementClass : type->klass;
}

char* scripting_type_get_name(const ScriptingType* type)
{
    const std::string name = FullName(type->klass);
    char* text = static_cast<char*>(std::malloc(name.size() + 1));
    if (text)
        std::memcpy(text, name.c_str(), name.size() + 1);
    return text;
}

void scripting_free(void* memory) { std::free(memory); }

// [SECTION] Objects and values
ScriptingObject* scripting_object_new(ScriptingClass* klass) { return AllocateObject(klass); }
void scripting_object_init(ScriptingObject* object) { RunScriptConstructor(object); }

void scripting_object_invoke_default_constructor(ScriptingObject* object, ScriptingException** exception)
{
    try
    {
        RunScriptConstructor(object);
    }
    catch (...)
    {
        ScriptingException* thrown = ExceptionFromCurrent();
        if (exception)
            *exception = thrown;
    }
}

ScriptingObject* scripting_value_box(ScriptingClass* valueClass, const void* raw) { return BoxValue(valueClass, raw); }
void* scripting_object_unbox(ScriptingObject* box) { return UnboxValue(box); }

// [SECTION] Arrays
ScriptingArray* scripting_array_new(ScriptingClass* elementClass, int, size_t length)
{
    return ScriptingArray::New(elementClass, length);
}

ScriptingClass* scripting_array_class_get(ScriptingClass* elementClass, int rank)
{
    return rank == 1 ? ArrayClassOf(elementClass) : nullptr;
}

int scripting_class_array_element_size(ScriptingClass* elementClass) { return int(elementClass->arrayElementSize); }

int scripting_array_element_size(ScriptingClass* arrayClass)
{
    return arrayClass->elementClass ? int(arrayClass->elementClass->arrayElementSize) : 0;
}

// [SECTION] Strings
ScriptingString* scripting_string_new(const char* utf8)
{
    return ScriptingString::New(UTF8ToUTF16(utf8, utf8 ? std::strlen(utf8) : 0));
}

ScriptingString* scripting_string_new(const char* utf8, size_t byteLength)
{
    return ScriptingString::New(UTF8ToUTF16(utf8, byteLength));
}

std::string scripting_cpp_string_for(ScriptingString* string)
{
    return string ? UTF16ToUTF8(string->GetChars(), size_t(string->GetLength())) : std::string();
}
