#pragma once
// The handle types of the script runtime and the constants the whole bridge shares.
//
// Every handle is a pointer owned by the runtime: engine code compares handles by identity and never
// frees one. ScriptingObject is the C++ base of every script object; the other records are defined
// in ScriptingClass.h.

#include <cstddef>
#include <cstdint>

class ScriptingObject;
class ScriptingArray;
class ScriptingString;
class ScriptingException;
struct ScriptingClass;
struct ScriptingField;
struct ScriptingType;
struct ScriptingImage;
struct ScriptingDomain;
struct ScriptingThread;
struct ScriptingMethodRecord;

// A method handle, copied by value: the method record (null when it names no method) and a flag byte
// that travels with it (clear in every handle the runtime produces).
struct ScriptingMethod
{
    const ScriptingMethodRecord* method = nullptr;
    uint8_t flag = 0;

    static const ScriptingMethod Null;

    bool IsNull() const { return method == nullptr; }
    friend bool operator==(const ScriptingMethod& a, const ScriptingMethod& b)
    {
        return a.method == b.method && a.flag == b.flag;
    }
};
inline const ScriptingMethod ScriptingMethod::Null = {};

namespace ScriptingMethodFiltering
{
enum MethodSearchFilter
{
    kFilterNone = 0,
    kFilterInstanceOnly = 1,
    kFilterStaticOnly = 2,
    kFilterNoArguments = 4,
    kFilterDeclaredOnly = 8,
};
inline bool FilterOnSignature(int filter)
{
    return (filter & (kFilterInstanceOnly | kFilterStaticOnly | kFilterNoArguments)) != 0;
}
}

// ECMA-335 element type codes.
enum ScriptingTypeCode : int
{
    kScriptingTypeVoid = 0x01,
    kScriptingTypeBoolean = 0x02,
    kScriptingTypeChar = 0x03,
    kScriptingTypeI1 = 0x04,
    kScriptingTypeU1 = 0x05,
    kScriptingTypeI2 = 0x06,
    kScriptingTypeU2 = 0x07,
    kScriptingTypeI4 = 0x08,
    kScriptingTypeU4 = 0x09,
    kScriptingTypeI8 = 0x0A,
    kScriptingTypeU8 = 0x0B,
    kScriptingTypeR4 = 0x0C,
    kScriptingTypeR8 = 0x0D,
    kScriptingTypeString = 0x0E,
    kScriptingTypeValueType = 0x11,
    kScriptingTypeClass = 0x12,
    kScriptingTypeGenericInst = 0x15,
    kScriptingTypeI = 0x18,
    kScriptingTypeU = 0x19,
    kScriptingTypeObject = 0x1C,
    kScriptingTypeSZArray = 0x1D,
};

// ECMA-335 TypeAttributes bits the engine reads.
enum ScriptingTypeAttributes : uint32_t
{
    kTypeAttributePublic = 0x1,
    kTypeAttributeNestedPublic = 0x2,
    kTypeAttributeInterface = 0x20,
    kTypeAttributeAbstract = 0x80,
    kTypeAttributeSealed = 0x100,
    kTypeAttributeSerializable = 0x2000,
};

// ECMA-335 FieldAttributes bits.
enum ScriptingFieldAttributes : uint32_t
{
    kFieldAttributePrivate = 0x1,
    kFieldAttributeFamily = 0x4,
    kFieldAttributePublic = 0x6,
    kFieldAttributeAccessMask = 0x7,
    kFieldAttributeStatic = 0x10,
    kFieldAttributeInitOnly = 0x20,
    kFieldAttributeLiteral = 0x40,
    kFieldAttributeNotSerialized = 0x80,
};

enum class ScriptingClassKind : uint8_t
{
    kClass,
    kValueType,
    kEnum,
    kInterface,
    kArray,
    kGenericDefinition,
    kGenericInstance,
};

// Names shared by the whole bridge.
inline constexpr const char* kCorLibAssemblyName = "mscorlib.dll";
inline constexpr const char* kEngineAssemblyName = "ReravUveruv.dll";
inline constexpr const char* kEngineNameSpace = "ReravUveruv";
inline constexpr const char* kEngineAudioNameSpace = "ReravUveruv.Audio";
inline constexpr const char* kEngineDirectorNameSpace = "ReravUveruv.Experimental.Director";

// The object header: vtable, class, reference count and flags. Field offsets include it; a boxed
// value keeps its raw bytes right after it.
inline constexpr size_t kObjectHeaderSize = 2 * sizeof(void*) + 8;
// An array's header: the object header and the element count; the elements follow.
inline constexpr size_t kArrayHeaderSize = kObjectHeaderSize + sizeof(void*);
