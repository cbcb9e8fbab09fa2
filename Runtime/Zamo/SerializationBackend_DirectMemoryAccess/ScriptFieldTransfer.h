#pragma once
// The transfer functions of single-valued script fields (numbers, strings, engine math values and
// references to engine objects), one per transferer, and the entry point that runs a class's queue
// over a script object.

#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/SwapEndianBytes.h"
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
struct Color
{
    float r, g, b, a;
    KORVO_SCRIPT_VALUE_TRAITS("ColorRGBA")
    template <class TF> void Transfer(TF& t)
    {
        t.Transfer(r, "r"); t.Transfer(g, "g"); t.Transfer(b, "b"); t.Transfer(a, "a");
    }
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
inline char* FieldAddress(const SerializationCommandArguments& arguments, const RuntimeSerializationCommandInfo& info)
{
    return info.instance.FieldAddress(arguments.staticInfo.byteOffset);
}
template <class T>
T& TransfererOf(const RuntimeSerializationCommandInfo& info)
{
    return *static_cast<T*>(info.transferer);
}
} // namespace ScriptFieldTransferDetail

// A value the field holds as is: numbers, enums and the math values. kAlign for 1- and 2-byte kinds.
template <class Native, class T, bool kAlign>
void Transfer_BuiltinValue(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info,
                           const char* typeName, TransferMetaFlags extraNodeFlags)
{
    using namespace ScriptFieldTransferDetail;
    if constexpr (!std::is_same_v<T, RemapPPtrTransfer>)
    {
        T& transfer = TransfererOf<T>(info);
        Native& value = *reinterpret_cast<Native*>(FieldAddress(arguments, info));
        transfer.TransferWithTypeString(value, arguments.staticInfo.fieldName, typeName,
                                        TransferMetaFlags(arguments.staticInfo.metaFlags | extraNodeFlags));
        if constexpr (kAlign)
            transfer.Align();
    }
}

template <class T>
void Transfer_String(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    if constexpr (!std::is_same_v<T, RemapPPtrTransfer>)
    {
        T& transfer = TransfererOf<T>(info);
        auto& field = *reinterpret_cast<ScriptRuntime::Ref<ScriptingString>*>(FieldAddress(arguments, info));
        std::string text;
        if constexpr (T::IsWriting())
            text = ScriptStringToStoredText(field.Get());
        transfer.Transfer(text, arguments.staticInfo.fieldName, arguments.staticInfo.metaFlags);
        if constexpr (std::is_same_v<T, SafeBinaryRead>)
        {
            if (!transfer.DidReadLastProperty())
                return;
        }
        if constexpr (T::IsReading())
            field = scripting_string_new(text.c_str());
    }
}

template <class T>
void Transfer_ReravUveruvObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    T& transfer = TransfererOf<T>(info);
    const StaticTransferFieldInfo& staticInfo = arguments.staticInfo;
    auto& field = *reinterpret_cast<ScriptRuntime::Ref<ScriptingObject>*>(FieldAddress(arguments, info));
    if constexpr (std::is_same_v<T, RemapPPtrTransfer>)
    {
        int instanceID = Scripting::GetInstanceIDFromScriptingWrapper(field.Get());
        if (staticInfo.metaFlags != 0)
            transfer.PushMetaFlag(staticInfo.metaFlags);
        GenerateIDFunctor* generator = transfer.GetGenerateIDFunctor();
        const int remapped = generator ? generator->GenerateInstanceID(instanceID, transfer.GetCurrentMetaFlags()) : instanceID;
        if (transfer.WritesRemappedReferencesBack())
            instanceID = remapped;
        if (staticInfo.metaFlags != 0)
            transfer.PopMetaFlag();
        field = TransferPPtrToZamoObject(instanceID, staticInfo.klass, nullptr, transfer.GetFlags());
    }
    else
    {
        PPtr<Object> reference;
        if constexpr (T::IsWriting())
            reference.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(field.Get()));
        if constexpr (std::is_same_v<T, ProxyTransfer>)
        {
            char typeName[128];
            std::snprintf(typeName, sizeof(typeName), "PPtr<$%s>",
                          staticInfo.klass ? scripting_class_get_name(staticInfo.klass) : "");
            transfer.TransferWithTypeString(reference, staticInfo.fieldName, typeName, staticInfo.metaFlags);
        }
        else if constexpr (std::is_same_v<T, SafeBinaryRead>)
        {
            transfer.TransferWithTypeString(reference, staticInfo.fieldName, "PPtr<$>", staticInfo.metaFlags);
            if (!transfer.DidReadLastProperty())
                return;
        }
        else
            transfer.Transfer(reference, staticInfo.fieldName, staticInfo.metaFlags);
        if constexpr (T::IsReading())
            field = TransferPPtrToZamoObject(reference.GetInstanceID(), staticInfo.klass, nullptr, transfer.GetFlags());
    }
}

// The native value a script object of a native value class points at (its first field), or null.
template <class Native>
Native* NativeValueOfScriptObject(ScriptingObject* object)
{
    return object ? *reinterpret_cast<Native**>(reinterpret_cast<char*>(object) + kObjectHeaderSize) : nullptr;
}
// A new object of the script class with its default constructor run.
ScriptingObject* NewNativeClassScriptObject(ScriptingClass* klass);

// A native value class held by its script object: transferred through the value's own Transfer,
// from a default value (a null field writes the default and stays null; a read creates the object).
template <class T, class Native>
void Transfer_SimpleNativeClass(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    if constexpr (!std::is_same_v<T, RemapPPtrTransfer>)
    {
        T& transfer = TransfererOf<T>(info);
        const StaticTransferFieldInfo& staticInfo = arguments.staticInfo;
        auto& field = *reinterpret_cast<ScriptRuntime::Ref<ScriptingObject>*>(FieldAddress(arguments, info));
        Native value;
        if constexpr (T::IsWriting())
        {
            ScriptRuntime::Ref<ScriptingObject> reference = field;
            if (reference.IsNull())
                reference = NewNativeClassScriptObject(staticInfo.klass);
            if (Native* native = NativeValueOfScriptObject<Native>(reference.Get()))
                value = *native;
        }
        transfer.TransferWithTypeString(value, staticInfo.fieldName, Native::GetTypeString(), staticInfo.metaFlags);
        if constexpr (std::is_same_v<T, SafeBinaryRead>)
        {
            if (!transfer.DidReadLastProperty())
                return;
        }
        if constexpr (T::IsReading())
        {
            if (field.IsNull())
                field = NewNativeClassScriptObject(staticInfo.klass);
            if (Native* native = NativeValueOfScriptObject<Native>(field.Get()))
                *native = value;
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
