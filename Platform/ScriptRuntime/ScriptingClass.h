#pragma once
// The metadata records behind the handles: classes, images, fields, methods, properties, types and
// attributes. They are built once at start-up by the registration of ScriptingRegistry.h and are
// immutable afterwards (array classes and closed generic instances are added lazily, under a lock),
// so any thread may read them without locking.

#include "Platform/ScriptRuntime/ScriptingTypes.h"
#include "Runtime/Threads/AtomicWord.h"

#include <string>
#include <typeinfo>
#include <vector>

// A type as used in a field or parameter signature: its element-type code and its class.
struct ScriptingType
{
    int code = 0;
    ScriptingClass* klass = nullptr;
};

// One attribute applied to a class, field or method. The attribute object itself is made on demand
// by `make` (null: an attribute without data, made by scripting_object_new of its class).
struct ScriptingAttribute
{
    ScriptingClass* klass = nullptr;
    ScriptingObject* (*make)() = nullptr;
};

struct ScriptingField
{
    std::string name;
    ScriptingClass* parent = nullptr;
    const ScriptingType* type = nullptr;
    uint32_t flags = kFieldAttributePublic;
    // Byte offset inside an instance, header included; for a static field, its address.
    size_t offset = 0;
    void* staticAddress = nullptr;
    std::vector<ScriptingAttribute> attributes;
    // The C++ member holds a counted reference (a Ref or a String), not a plain pointer.
    bool retains = false;
};

// Runs a method: target is the object (null for a static method), args[i] the address of value
// argument i or the object itself for a reference argument. Returns the result boxed, the object
// itself for a reference result, or null for none.
using ScriptingThunk = ScriptingObject* (*)(const ScriptingMethodRecord& method, ScriptingObject* target,
                                            void* const* args);

enum ScriptingMethodFlags : uint32_t
{
    kMethodStatic = 1u << 0,
    kMethodVirtual = 1u << 1,
    kMethodGenericDefinition = 1u << 2,
    kMethodInflated = 1u << 3,
    kMethodPublic = 1u << 4,
    kMethodConstructor = 1u << 5,
};

struct ScriptingMethodRecord
{
    std::string name;
    ScriptingClass* declaringClass = nullptr;
    uint32_t flags = kMethodPublic;
    std::vector<const ScriptingType*> parameters;
    const ScriptingType* returnType = nullptr;
    std::vector<ScriptingAttribute> attributes;
    ScriptingThunk thunk = nullptr;
    // The C++ member or function this record was made from, so a delegate made in code finds the
    // very record the registry holds.
    std::vector<unsigned char> nativeIdentity;

    bool IsStatic() const { return (flags & kMethodStatic) != 0; }
    bool IsOpenGeneric() const { return (flags & kMethodGenericDefinition) && !(flags & kMethodInflated); }
};

struct ScriptingProperty
{
    std::string name;
    const ScriptingMethodRecord* getter = nullptr;
    const ScriptingMethodRecord* setter = nullptr;
};

struct ScriptingImage
{
    std::string name; // "ReravUveruv.dll"
    std::string assemblyName; // "ReravUveruv"
    int index = 0; // registration order
    std::vector<ScriptingClass*> classes; // in registration order
};

// Visits the references an object's C++ members hold beside its registered fields.
struct ScriptingReferenceVisitor
{
    void (*visit)(ScriptingReferenceVisitor& self, ScriptingObject* target) = nullptr;
    void Visit(const ScriptingObject* target)
    {
        if (target)
            visit(*this, const_cast<ScriptingObject*>(target));
    }
};

struct ScriptingClassLifecycle
{
    size_t size = 0; // sizeof the C++ type; for a value type, of its raw value
    size_t alignment = alignof(void*);
    // Makes the C++ object in zero-filled memory (its C++ constructor: vtable and zeroes only).
    ScriptingObject* (*construct)(void* memory) = nullptr;
    // Destroys a value of a value type in place, for values that hold references; null when trivial.
    void (*destroyValue)(void* value) = nullptr;
    // Copies a value that holds references into uninitialised memory; null: the bytes are copied.
    void (*copyValue)(void* to, const void* from) = nullptr;
    // The script-level constructor, run by scripting_object_init and the default-constructor invoke.
    void (*scriptConstructor)(ScriptingObject* object) = nullptr;
    // A wrapper of an engine object: true once that object is destroyed (null: never).
    bool (*isScriptNull)(const ScriptingObject* object) = nullptr;
    // The counted references this class's own C++ members hold (not its registered fields, not its
    // base's members), and their release; null when it holds none the collection of cycles can free.
    void (*visitNativeReferences)(const ScriptingObject* object, ScriptingReferenceVisitor& visitor) = nullptr;
    void (*dropNativeReferences)(ScriptingObject* object) = nullptr;
};

struct ScriptingClass
{
    std::string name; // "List`1"
    std::string nameSpace;
    ScriptingImage* image = nullptr;
    ScriptingClass* parent = nullptr;
    ScriptingClass* declaringType = nullptr;
    ScriptingClassKind kind = ScriptingClassKind::kClass;
    uint32_t typeAttributes = kTypeAttributePublic;
    bool finalizeOnMainThread = false;
    std::vector<ScriptingClass*> interfaces;
    std::vector<ScriptingField*> fields; // declaration order
    std::vector<ScriptingMethodRecord*> methods; // declaration order
    std::vector<ScriptingProperty> properties;
    std::vector<ScriptingAttribute> attributes; // in order
    ScriptingClassLifecycle lifecycle;
    const std::type_info* nativeType = nullptr;

    // Instance size in bytes, header included.
    size_t instanceSize = 0;
    // Bytes one element of this class takes inside an array.
    size_t arrayElementSize = sizeof(void*);

    ScriptingType byValue; // this class as a field or parameter type
    ScriptingClass* elementClass = nullptr; // arrays; enums: the underlying integer class
    std::vector<ScriptingClass*> genericArguments; // closed instances
    ScriptingClass* genericDefinition = nullptr; // closed instances
    int genericParameterCount = 0; // definitions

    AtomicWord<ScriptingClass*> arrayClass{nullptr}; // made on first request
    // Array classes: makes the typed C++ array (Array<T>) once code has named it.
    AtomicWord<ScriptingObject* (*)(void*)> arrayConstruct{nullptr};
    AtomicWord<int64_t> liveCount{0};
    AtomicWord<ScriptingObject*> typeObject{nullptr}; // its System.Type, made on first request
    // A word the host keeps for this class (the engine: the class ID it pairs the class with, and
    // the pairing it took it from); the runtime never reads it.
    AtomicWord<uint64_t> hostTag{0};
    // Answers the host caches about this class once found (its own bits); the runtime never reads them.
    AtomicWord<uint32_t> hostMarks{0};

    bool IsValueType() const { return kind == ScriptingClassKind::kValueType || kind == ScriptingClassKind::kEnum; }
};
