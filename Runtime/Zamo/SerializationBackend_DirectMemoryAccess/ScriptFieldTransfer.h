#pragma once
// The transfer functions of single-valued script fields (numbers, strings, engine math values,
// references to engine objects and the native value classes scripts wrap), one per transferer, the
// converters between a script value and its stored form, and the entry point that runs a class's
// queue over a script object.

#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/SwapEndianBytes.h"
#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/SerializationCommands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

struct ZamoScriptCache;

// The script object of a stored reference: null for 0, for an object that is gone, and for one
// whose wrapper is not of `klass`. With kTransferThreadedSerialization nothing is loaded.
ScriptingObject* TransferPPtrToZamoObject(int instanceID, ScriptingClass* klass, void* nullWrapperData,
                                          TransferInstructionFlags flags);
// A managed string as stored UTF-8: "" for null, cut at the first NUL.
std::string ScriptStringToStoredText(ScriptingString* string);

// The stored forms of the engine math values, laid out as the script structs are.
namespace ScriptFieldValues
{
#define KORVO_SCRIPT_VALUE_TRAITS(typeName)                     \
    static const char* GetTypeString() { return typeName; }     \
    static constexpr bool kMightContainPPtr = false;

struct Vector2
{
    float x, y;
    KORVO_SCRIPT_VALUE_TRAITS("Vector2f")
    template <class TF> void Transfer(TF& t) { t.Transfer(x, "x"); t.Transfer(y, "y"); }
};
struct Vector3
{
    float x, y, z;
    KORVO_SCRIPT_VALUE_TRAITS("Vector3f")
    template <class TF> void Transfer(TF& t) { t.Transfer(x, "x"); t.Transfer(y, "y"); t.Transfer(z, "z"); }
};
struct Vector4
{
    float x, y, z, w;
    KORVO_SCRIPT_VALUE_TRAITS("Vector4f")
    template <class TF> void Transfer(TF& t)
    {
        t.Transfer(x, "x"); t.Transfer(y, "y"); t.Transfer(z, "z"); t.Transfer(w, "w");
    }
};
struct Quaternion : Vector4
{
    KORVO_SCRIPT_VALUE_TRAITS("Quaternionf")
};
struct Rect
{
    float x, y, width, height;
    KORVO_SCRIPT_VALUE_TRAITS("Rectf")
    template <class TF> void Transfer(TF& t)
    {
        t.Transfer(x, "x"); t.Transfer(y, "y"); t.Transfer(width, "width"); t.Transfer(height, "height");
    }
};
// Column-ordered in memory, stored row by row as "e00" to "e33".
struct Matrix4x4
{
    float m[16];
    KORVO_SCRIPT_VALUE_TRAITS("Matrix4x4f")
    template <class TF> void Transfer(TF& t)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                t.Transfer(m[column * 4 + row], kNames[row * 4 + column]);
    }
};
struct Bounds
{
    Vector3 center, extent;
    KORVO_SCRIPT_VALUE_TRAITS("AABB")
    template <class TF> void Transfer(TF& t) { t.Transfer(center, "m_Center"); t.Transfer(extent, "m_Extent"); }
};
struct LayerMask
{
    uint32_t bits;
    KORVO_SCRIPT_VALUE_TRAITS("BitField")
    template <class TF> void Transfer(TF& t) { t.Transfer(bits, "m_Bits"); }
};
#undef KORVO_SCRIPT_VALUE_TRAITS
} // namespace ScriptFieldValues

template <class T>
constexpr TransferRequestSignature TransferRequestSignatureOf()
{
    if constexpr (std::is_same_v<T, StreamedBinaryRead<false>>)
        return {kTransferKindStreamedRead, 0};
    else if constexpr (std::is_same_v<T, StreamedBinaryRead<true>>)
        return {kTransferKindStreamedReadSwapped, 0};
    else if constexpr (std::is_same_v<T, StreamedBinaryWrite<false>>)
        return {kTransferKindStreamedWrite, 0};
    else if constexpr (std::is_same_v<T, SafeBinaryRead>)
        return {kTransferKindSafeRead, 0};
    else if constexpr (std::is_same_v<T, ProxyTransfer>)
        return {kTransferKindProxy, 0};
    else
    {
        static_assert(std::is_same_v<T, RemapPPtrTransfer>, "not a script-object transferer");
        return {kTransferKindRemap, 1};
    }
}

namespace ScriptFieldTransferDetail
{
// The field's bytes, or null when the command runs without an instance (the element commands of a
// collection's type tree).
inline char* FieldAddress(const SerializationCommandArguments& arguments, const RuntimeSerializationCommandInfo& info)
{
    return info.instance.data ? info.instance.FieldAddress(arguments.staticInfo.byteOffset) : nullptr;
}
// The field as a V, or `placeholder` when there is no instance.
template <class V>
V& FieldOr(const SerializationCommandArguments& arguments, const RuntimeSerializationCommandInfo& info, V& placeholder)
{
    char* address = FieldAddress(arguments, info);
    return address ? *reinterpret_cast<V*>(address) : placeholder;
}
template <class T>
T& TransfererOf(const RuntimeSerializationCommandInfo& info)
{
    return *static_cast<T*>(info.transferer);
}
template <class T>
constexpr bool kIsRemap = std::is_same_v<T, RemapPPtrTransfer>;
template <class T>
constexpr bool kIsSafeRead = std::is_same_v<T, SafeBinaryRead>;
template <class T>
constexpr bool kIsProxy = std::is_same_v<T, ProxyTransfer>;
} // namespace ScriptFieldTransferDetail

// [SECTION] Converters between a script slot (a field or an array element) and the stored value

// Numbers, enums and the math values: the script and native layouts are the same.
template <class Native>
struct Converter_Primitive
{
    using NativeType = Native;
    static bool IsNull(const void*) { return false; }
    void ScriptingToNative(const void* slot, Native& value) const { std::memcpy(&value, slot, sizeof(Native)); }
    void NativeToScripting(const Native& value, void* slot) const { std::memcpy(slot, &value, sizeof(Native)); }
};

// A script bool is one byte stored as "UInt8"; whatever byte was stored reads as 0 or 1.
struct Converter_Boolean : Converter_Primitive<uint8_t>
{
    void NativeToScripting(const uint8_t& value, void* slot) const { *static_cast<uint8_t*>(slot) = value != 0; }
};

struct Converter_String
{
    using NativeType = std::string;
    static bool IsNull(const void* slot) { return *static_cast<ScriptingString* const*>(slot) == nullptr; }
    // "" for null; the text ends at its first NUL.
    void ScriptingToNative(const void* slot, std::string& text) const;
    // A new managed string of the text up to its first NUL (malformed UTF-8 becomes U+FFFD).
    void NativeToScripting(const std::string& text, void* slot) const;
};

struct Converter_ReravUveruvObject
{
    using NativeType = PPtr<Object>;
    ScriptingClass* klass = nullptr;
    TransferInstructionFlags flags = 0;
    void* nullWrapperData = nullptr; // always none here

    static bool IsNull(const void* slot) { return *static_cast<ScriptingObject* const*>(slot) == nullptr; }
    // The wrapper's instance ID (kept by a wrapper whose object is gone; 0 for null).
    void ScriptingToNative(const void* slot, PPtr<Object>& reference) const;
    void NativeToScripting(const PPtr<Object>& reference, void* slot) const;
};

// The script object of a native value class holds a pointer to its native value as its first field.
template <class Native>
Native* NativeValueOfScriptObject(ScriptingObject* object)
{
    return object ? *reinterpret_cast<Native**>(reinterpret_cast<char*>(object) + kObjectHeaderSize) : nullptr;
}
// A new object of the script class with its default constructor run (its exception logged).
ScriptingObject* NewNativeClassScriptObject(ScriptingClass* klass);

template <class Native>
struct Converter_SimpleNativeClass
{
    using NativeType = Native;
    ScriptingClass* klass = nullptr;

    static bool IsNull(const void* slot) { return *static_cast<ScriptingObject* const*>(slot) == nullptr; }
    // From the object in the slot, or from a new one when the slot is null (which stays null).
    void ScriptingToNative(const void* slot, Native& value) const
    {
        ScriptRuntime::Ref<ScriptingObject> object(*static_cast<ScriptingObject* const*>(slot));
        if (object.IsNull())
            object = NewNativeClassScriptObject(klass);
        if (Native* native = NativeValueOfScriptObject<Native>(object.Get()))
            value = *native;
    }
    // Into the object in the slot, made and stored first when the slot is null.
    void NativeToScripting(const Native& value, void* slot) const
    {
        auto& object = *static_cast<ScriptRuntime::Ref<ScriptingObject>*>(slot);
        if (object.IsNull())
            object = NewNativeClassScriptObject(klass);
        if (Native* native = NativeValueOfScriptObject<Native>(object.Get()))
            *native = value;
    }
};

// After a GUI style object was filled: its InternalOnAfterDeserialize, when the GUI's style class has one.
void ClassSpecificAfterDeserializeCallback(ScriptingObject* styleObject);

// [SECTION] Single-valued fields

// A value the field holds as is: numbers, enums and the math values. kAlign for 1- and 2-byte kinds;
// a boolean reads whatever byte was stored as 0 or 1.
template <class Native, class T, bool kAlign, bool kBoolean = false>
void Transfer_BuiltinValue(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info,
                           const char* typeName, TransferMetaFlags extraNodeFlags)
{
    using namespace ScriptFieldTransferDetail;
    if constexpr (!kIsRemap<T>)
    {
        T& transfer = TransfererOf<T>(info);
        Native placeholder{};
        Native& value = FieldOr(arguments, info, placeholder);
        transfer.TransferWithTypeString(value, arguments.staticInfo.fieldName, typeName,
                                        TransferMetaFlags(arguments.staticInfo.metaFlags | extraNodeFlags));
        if constexpr (kAlign)
            transfer.Align();
        if constexpr (kBoolean && T::IsReading())
            value = value != 0;
    }
}

template <class T>
void Transfer_String(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    if constexpr (!kIsRemap<T>)
    {
        T& transfer = TransfererOf<T>(info);
        char* address = FieldAddress(arguments, info);
        std::string text;
        if constexpr (T::IsWriting())
        {
            if (address)
                Converter_String().ScriptingToNative(address, text);
        }
        transfer.Transfer(text, arguments.staticInfo.fieldName, arguments.staticInfo.metaFlags);
        if constexpr (kIsSafeRead<T>)
        {
            if (!transfer.DidReadLastProperty())
                return;
        }
        if constexpr (T::IsReading())
        {
            if (address)
                Converter_String().NativeToScripting(text, address);
        }
    }
}

// "PPtr<$" + the class name + ">" in a 128-byte buffer (longer names are cut).
void ScriptReferenceTypeName(ScriptingClass* klass, char (&typeName)[128]);

template <class T>
void Transfer_ReravUveruvObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    T& transfer = TransfererOf<T>(info);
    const StaticTransferFieldInfo& staticInfo = arguments.staticInfo;
    char* address = FieldAddress(arguments, info);
    const Converter_ReravUveruvObject converter{staticInfo.klass, transfer.GetFlags()};
    PPtr<Object> reference;
    if constexpr (kIsRemap<T>)
    {
        if (!address)
            return;
        converter.ScriptingToNative(address, reference);
        int instanceID = reference.GetInstanceID();
        if (staticInfo.metaFlags != 0)
            transfer.PushMetaFlag(staticInfo.metaFlags);
        GenerateIDFunctor* generator = transfer.GetGenerateIDFunctor();
        const int remapped = generator ? generator->GenerateInstanceID(instanceID, transfer.GetCurrentMetaFlags()) : instanceID;
        if (transfer.WritesRemappedReferencesBack())
            instanceID = remapped;
        if (staticInfo.metaFlags != 0)
            transfer.PopMetaFlag();
        reference.SetInstanceID(instanceID);
        converter.NativeToScripting(reference, address);
    }
    else
    {
        if constexpr (T::IsWriting())
        {
            if (address)
                converter.ScriptingToNative(address, reference);
        }
        if constexpr (kIsProxy<T>)
        {
            char typeName[128];
            ScriptReferenceTypeName(staticInfo.klass, typeName);
            transfer.TransferWithTypeString(reference, staticInfo.fieldName, typeName, staticInfo.metaFlags);
        }
        else if constexpr (kIsSafeRead<T>)
        {
            transfer.TransferWithTypeString(reference, staticInfo.fieldName, "PPtr<$>", staticInfo.metaFlags);
            if (!transfer.DidReadLastProperty())
                return;
        }
        else
            transfer.Transfer(reference, staticInfo.fieldName, staticInfo.metaFlags);
        if constexpr (T::IsReading())
        {
            if (address)
                converter.NativeToScripting(reference, address);
        }
    }
}

// A native value class held by its script object: transferred through the value's own Transfer,
// from a default value (a null field writes the default and stays null; a read creates the object).
// Of these only a GUI style holds references: the remapper visits its nine.
template <class T, class Native>
void Transfer_SimpleNativeClass(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    constexpr bool kIsStyle = std::is_same_v<Native, GUIStyle>;
    T& transfer = TransfererOf<T>(info);
    const StaticTransferFieldInfo& staticInfo = arguments.staticInfo;
    const Converter_SimpleNativeClass<Native> converter{staticInfo.klass};
    char* address = FieldAddress(arguments, info);
    Native value;
    if constexpr (kIsRemap<T>)
    {
        if constexpr (kIsStyle)
        {
            if (!address)
                return;
            converter.ScriptingToNative(address, value);
            if (staticInfo.metaFlags != 0)
                transfer.PushMetaFlag(staticInfo.metaFlags);
            value.Transfer(transfer);
            if (staticInfo.metaFlags != 0)
                transfer.PopMetaFlag();
            converter.NativeToScripting(value, address);
            ClassSpecificAfterDeserializeCallback(*reinterpret_cast<ScriptingObject**>(address));
        }
    }
    else
    {
        if constexpr (T::IsWriting())
        {
            if (address)
                converter.ScriptingToNative(address, value);
        }
        transfer.TransferWithTypeString(value, staticInfo.fieldName, Native::GetTypeString(), staticInfo.metaFlags);
        if constexpr (kIsSafeRead<T>)
        {
            if (!transfer.DidReadLastProperty())
                return;
        }
        if constexpr (T::IsReading())
        {
            if (!address)
                return;
            converter.NativeToScripting(value, address);
            if constexpr (kIsStyle)
                ClassSpecificAfterDeserializeCallback(*reinterpret_cast<ScriptingObject**>(address));
        }
    }
}

// A callback command: OnBeforeSerialize when writing (and remapping), OnAfterDeserialize when
// reading (and remapping with write-back); never while generating a type tree.
template <class T>
void InvokeMethod(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info);

// Runs the class's queue for this transferer over `instance` (not null).
template <class T>
void TransferScriptingObject(T& transfer, ScriptingObject* instance, ScriptingClass* klass, ZamoScriptCache* cache);
