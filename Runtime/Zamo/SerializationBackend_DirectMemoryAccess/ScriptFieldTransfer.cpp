#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTransfer.h"
#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptCollectionTransfer.h"

#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

namespace
{
ScriptingObject* TransferPPtrToZamoObjectUnChecked(int instanceID, TransferInstructionFlags flags)
{
    if (!(flags & kLoadingThreadTransfer))
        return Scripting::GetScriptingWrapperForInstanceID(instanceID); // loads when needed
    // On the loading thread nothing is loaded: an object already there, or the one preallocated for
    // its file. The registry lock is let go before the persistent manager takes its own locks.
    if (instanceID == 0)
        return nullptr;
    {
        ObjectCreationLock lock;
        if (Object* object = Object::IDToPointer(instanceID))
            return Scripting::ScriptingWrapperFor(object);
    }
    IPersistentManager* manager = GetPersistentManagerPtr();
    return Scripting::ScriptingWrapperFor(manager ? manager->PreallocateObjectThreaded(instanceID) : nullptr);
}
}

ScriptingObject* TransferPPtrToZamoObject(int instanceID, ScriptingClass* klass, void*, TransferInstructionFlags flags)
{
    ScriptingObject* wrapper = TransferPPtrToZamoObjectUnChecked(instanceID, flags);
    if (!wrapper)
        return nullptr;
    // A field keeps the C++ type it was declared with: a wrapper of another class is not stored in it.
    ScriptingClass* wrapperClass = scripting_object_get_class(wrapper);
    if (klass && wrapperClass != klass && !scripting_class_is_subclass_of(wrapperClass, klass))
        return nullptr;
    return wrapper;
}

std::string ScriptStringToStoredText(ScriptingString* string)
{
    std::string text = scripting_cpp_string_for(string);
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

void Converter_String::ScriptingToNative(const void* slot, std::string& text) const
{
    text = ScriptStringToStoredText(*static_cast<ScriptingString* const*>(slot));
}

void Converter_String::NativeToScripting(const std::string& text, void* slot) const
{
    *static_cast<ScriptRuntime::Ref<ScriptingString>*>(slot) = scripting_string_new(text.c_str());
}

void Converter_ReravUveruvObject::ScriptingToNative(const void* slot, PPtr<Object>& reference) const
{
    reference.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(*static_cast<ScriptingObject* const*>(slot)));
}

void Converter_ReravUveruvObject::NativeToScripting(const PPtr<Object>& reference, void* slot) const
{
    *static_cast<ScriptRuntime::Ref<ScriptingObject>*>(slot) =
        TransferPPtrToZamoObject(reference.GetInstanceID(), klass, nullWrapperData, flags);
}

ScriptingObject* NewNativeClassScriptObject(ScriptingClass* klass)
{
    if (!klass)
        return nullptr;
    ScriptingObject* object = scripting_object_new(klass);
    Scripting::RuntimeObjectInitLogException(object);
    return object;
}

void ScriptReferenceTypeName(ScriptingClass* klass, char (&typeName)[128])
{
    std::snprintf(typeName, sizeof(typeName), "PPtr<$%s>", klass ? scripting_class_get_name(klass) : "");
}

void ClassSpecificAfterDeserializeCallback(ScriptingObject* styleObject)
{
    ScriptingClass* styleClass = GetGUIStyleScriptingClassOrNull();
    if (!styleObject || !styleClass)
        return;
    const ScriptingMethod method = Scripting::GetMethodWithSearchOptions(styleClass, "InternalOnAfterDeserialize",
                                                                         ScriptingMethodFiltering::kFilterInstanceOnly);
    if (method.IsNull())
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.targetObject = styleObject;
    invocation.Invoke();
}

template <class T>
void InvokeMethod(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    bool run = false;
    if constexpr (std::is_same_v<T, StreamedBinaryWrite<false>>)
        run = arguments.isBeforeSerialize;
    else if constexpr (std::is_same_v<T, RemapPPtrTransfer>)
        run = arguments.isBeforeSerialize ||
              (arguments.isAfterDeserialize && static_cast<T*>(info.transferer)->WritesRemappedReferencesBack());
    else if constexpr (T::IsReading())
        run = arguments.isAfterDeserialize;
    // Raw value-type data has no object to call on.
    if (!run || !info.instance.isObject || !info.instance.data)
        return;
    ScriptingInvocationNoArgs invocation(arguments.method);
    invocation.targetObject = reinterpret_cast<ScriptingObject*>(info.instance.data);
    invocation.Invoke();
}

namespace
{
template <class Native, const char* kTypeName, bool kAlign, TransferMetaFlags kNodeFlags = kNoTransferFlags,
          bool kBoolean = false>
struct BuiltinFunction
{
    template <class T>
    static void Run(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
    {
        Transfer_BuiltinValue<Native, T, kAlign, kBoolean>(arguments, info, kTypeName, kNodeFlags);
    }
};

constexpr char kUInt8[] = "UInt8", kSInt8[] = "SInt8", kUInt16[] = "UInt16", kSInt16[] = "SInt16", kInt[] = "int",
               kUInt[] = "unsigned int", kSInt64[] = "SInt64", kUInt64[] = "UInt64", kFloat[] = "float",
               kDouble[] = "double", kVector2[] = "Vector2f", kVector3[] = "Vector3f", kVector4[] = "Vector4f",
               kRect[] = "Rectf", kQuaternion[] = "Quaternionf", kMatrix[] = "Matrix4x4f", kBounds[] = "AABB",
               kColor[] = "ColorRGBA", kBitField[] = "BitField", kString[] = "string",
               kAnimationCurve[] = "AnimationCurve", kGradient[] = "GradientNEW", kRectOffset[] = "RectOffset",
               kGUIStyle[] = "GUIStyle";
const TransferMetaFlags kVectorNode = kTransferMetaFlag0x200000;

// The element function of a collection of one value kind.
template <class Converter, const char* kTypeName, bool kAlign, TransferMetaFlags kNodeFlags = kNoTransferFlags>
struct ElementFunction
{
    template <class T>
    static void Run(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
    {
        Transfer_CollectionElements<T, Converter, kTypeName, kAlign, kNodeFlags>(arguments, info);
    }
};

template <class T>
void SetElementFunctions(SerializationFunctionTable& table)
{
    namespace V = ScriptFieldValues;
    using K = ScriptFieldKind;
    auto set = [&table](ScriptFieldKind kind, SerializationCommandFunction function) {
        table.elements[size_t(kind)] = function;
    };
    set(K::kBool, &ElementFunction<Converter_Boolean, kUInt8, true>::template Run<T>);
    set(K::kChar, &ElementFunction<Converter_Primitive<uint16_t>, kUInt16, true>::template Run<T>);
    set(K::kSInt8, &ElementFunction<Converter_Primitive<int8_t>, kSInt8, true>::template Run<T>);
    set(K::kUInt8, &ElementFunction<Converter_Primitive<uint8_t>, kUInt8, true>::template Run<T>);
    set(K::kSInt16, &ElementFunction<Converter_Primitive<int16_t>, kSInt16, true>::template Run<T>);
    set(K::kUInt16, &ElementFunction<Converter_Primitive<uint16_t>, kUInt16, true>::template Run<T>);
    set(K::kSInt32, &ElementFunction<Converter_Primitive<int32_t>, kInt, false>::template Run<T>);
    set(K::kUInt32, &ElementFunction<Converter_Primitive<uint32_t>, kUInt, false>::template Run<T>);
    set(K::kSInt64, &ElementFunction<Converter_Primitive<int64_t>, kSInt64, false>::template Run<T>);
    set(K::kUInt64, &ElementFunction<Converter_Primitive<uint64_t>, kUInt64, false>::template Run<T>);
    set(K::kFloat, &ElementFunction<Converter_Primitive<float>, kFloat, false>::template Run<T>);
    set(K::kDouble, &ElementFunction<Converter_Primitive<double>, kDouble, false>::template Run<T>);
    set(K::kEnumSInt32, &ElementFunction<Converter_Primitive<int32_t>, kInt, false>::template Run<T>);
    set(K::kEnumUInt8, &ElementFunction<Converter_Primitive<uint8_t>, kUInt8, true>::template Run<T>);
    set(K::kVector2, &ElementFunction<Converter_Primitive<V::Vector2>, kVector2, false, kVectorNode>::template Run<T>);
    set(K::kVector3, &ElementFunction<Converter_Primitive<V::Vector3>, kVector3, false, kVectorNode>::template Run<T>);
    set(K::kVector4, &ElementFunction<Converter_Primitive<V::Vector4>, kVector4, false, kVectorNode>::template Run<T>);
    set(K::kQuaternion,
        &ElementFunction<Converter_Primitive<V::Quaternion>, kQuaternion, false, kVectorNode>::template Run<T>);
    set(K::kRect, &ElementFunction<Converter_Primitive<V::Rect>, kRect, false>::template Run<T>);
    set(K::kMatrix4x4, &ElementFunction<Converter_Primitive<V::Matrix4x4>, kMatrix, false>::template Run<T>);
    set(K::kBounds, &ElementFunction<Converter_Primitive<V::Bounds>, kBounds, false>::template Run<T>);
    set(K::kColor, &ElementFunction<Converter_Primitive<ColorRGBAf>, kColor, false>::template Run<T>);
    set(K::kColor32, &ElementFunction<Converter_Primitive<ColorRGBA32>, kColor, false>::template Run<T>);
    set(K::kLayerMask, &ElementFunction<Converter_Primitive<V::LayerMask>, kBitField, false>::template Run<T>);
    set(K::kString, &ElementFunction<Converter_String, kString, false>::template Run<T>);
    set(K::kEngineObject, &ElementFunction<Converter_ReravUveruvObject, nullptr, false>::template Run<T>);
    set(K::kAnimationCurve,
        &ElementFunction<Converter_SimpleNativeClass<AnimationCurve>, kAnimationCurve, false>::template Run<T>);
    set(K::kGradient, &ElementFunction<Converter_SimpleNativeClass<GradientNEW>, kGradient, false>::template Run<T>);
    set(K::kRectOffset,
        &ElementFunction<Converter_SimpleNativeClass<RectOffset>, kRectOffset, false>::template Run<T>);
    set(K::kGUIStyle, &ElementFunction<Converter_SimpleNativeClass<GUIStyle>, kGUIStyle, false>::template Run<T>);
}

template <class T>
SerializationFunctionTable MakeFunctionTable()
{
    namespace V = ScriptFieldValues;
    SerializationFunctionTable table;
    auto set = [&table](ScriptFieldKind kind, SerializationCommandFunction function) {
        table.fields[size_t(kind)] = function;
    };
    using K = ScriptFieldKind;
    set(K::kBool, &BuiltinFunction<uint8_t, kUInt8, true, kNoTransferFlags, true>::template Run<T>);
    set(K::kChar, &BuiltinFunction<uint16_t, kUInt16, true>::template Run<T>);
    set(K::kSInt8, &BuiltinFunction<int8_t, kSInt8, true>::template Run<T>);
    set(K::kUInt8, &BuiltinFunction<uint8_t, kUInt8, true>::template Run<T>);
    set(K::kSInt16, &BuiltinFunction<int16_t, kSInt16, true>::template Run<T>);
    set(K::kUInt16, &BuiltinFunction<uint16_t, kUInt16, true>::template Run<T>);
    set(K::kSInt32, &BuiltinFunction<int32_t, kInt, false>::template Run<T>);
    set(K::kUInt32, &BuiltinFunction<uint32_t, kUInt, false>::template Run<T>);
    set(K::kSInt64, &BuiltinFunction<int64_t, kSInt64, false>::template Run<T>);
    set(K::kUInt64, &BuiltinFunction<uint64_t, kUInt64, false>::template Run<T>);
    set(K::kFloat, &BuiltinFunction<float, kFloat, false>::template Run<T>);
    set(K::kDouble, &BuiltinFunction<double, kDouble, false>::template Run<T>);
    set(K::kEnumSInt32, &BuiltinFunction<int32_t, kInt, false>::template Run<T>);
    set(K::kEnumUInt8, &BuiltinFunction<uint8_t, kUInt8, true>::template Run<T>);
    set(K::kVector2, &BuiltinFunction<V::Vector2, kVector2, false, kVectorNode>::template Run<T>);
    set(K::kVector3, &BuiltinFunction<V::Vector3, kVector3, false, kVectorNode>::template Run<T>);
    set(K::kVector4, &BuiltinFunction<V::Vector4, kVector4, false, kVectorNode>::template Run<T>);
    set(K::kQuaternion, &BuiltinFunction<V::Quaternion, kQuaternion, false, kVectorNode>::template Run<T>);
    set(K::kRect, &BuiltinFunction<V::Rect, kRect, false>::template Run<T>);
    set(K::kMatrix4x4, &BuiltinFunction<V::Matrix4x4, kMatrix, false>::template Run<T>);
    set(K::kBounds, &BuiltinFunction<V::Bounds, kBounds, false>::template Run<T>);
    set(K::kColor, &BuiltinFunction<ColorRGBAf, kColor, false>::template Run<T>);
    set(K::kColor32, &BuiltinFunction<ColorRGBA32, kColor, false>::template Run<T>);
    set(K::kLayerMask, &BuiltinFunction<V::LayerMask, kBitField, false>::template Run<T>);
    set(K::kAnimationCurve, &Transfer_SimpleNativeClass<T, AnimationCurve>);
    set(K::kGradient, &Transfer_SimpleNativeClass<T, GradientNEW>);
    set(K::kRectOffset, &Transfer_SimpleNativeClass<T, RectOffset>);
    set(K::kGUIStyle, &Transfer_SimpleNativeClass<T, GUIStyle>);
    set(K::kString, &Transfer_String<T>);
    set(K::kEngineObject, &Transfer_ReravUveruvObject<T>);
    SetElementFunctions<T>(table);
    table.linearCollection = &TransferField_LinearCollection<T>;
    table.nestedObject = &Transfer_ManagedObject<T>;
    table.nestedElement = &Transfer_ManagedObjectElements<T>;
    table.invokeMethod = &InvokeMethod<T>;
    return table;
}

template <class T>
const SerializationFunctionTable& FunctionTableOf()
{
    static const SerializationFunctionTable s_Table = MakeFunctionTable<T>();
    return s_Table;
}
} // namespace

const SerializationFunctionTable* FunctionTableForKind(uint8_t kind)
{
    switch (kind)
    {
        case kTransferKindStreamedRead: return &FunctionTableOf<StreamedBinaryRead<false>>();
        case kTransferKindStreamedReadSwapped: return &FunctionTableOf<StreamedBinaryRead<true>>();
        case kTransferKindStreamedWrite: return &FunctionTableOf<StreamedBinaryWrite<false>>();
        case kTransferKindSafeRead: return &FunctionTableOf<SafeBinaryRead>();
        case kTransferKindProxy: return &FunctionTableOf<ProxyTransfer>();
        case kTransferKindRemap: return &FunctionTableOf<RemapPPtrTransfer>();
        default: return nullptr;
    }
}

template <class T>
void TransferScriptingObject(T& transfer, ScriptingObject* instance, ScriptingClass* klass, ZamoScriptCache* cache)
{
    constexpr TransferRequestSignature signature = TransferRequestSignatureOf<T>();
    bool reported = false;
    const SerializationCommandQueue* commands = FindCommandsInCache(cache, signature, reported);
    SerializationCommandQueueBuilder local;
    if (!commands)
    {
        BuildSerializationCommandQueueArgs args;
        args.klass = klass;
        args.rootClass = klass;
        args.core = &GetCoreScriptingClasses();
        args.depth = 0;
        args.signature = signature;
        BuildSerializationCommandQueueFor(FunctionTableOf<T>(), args, local, false);
        commands = &local.commands;
    }
    GeneralZamoObject object;
    object.isObject = true;
    object.data = reinterpret_cast<char*>(instance);
    object.klass = klass;
    ExecuteSerializationCommands(*commands, &transfer, object);
}

#define KORVO_INSTANTIATE_SCRIPT_TRANSFER(T)                                                             \
    template void TransferScriptingObject<T>(T&, ScriptingObject*, ScriptingClass*, ZamoScriptCache*); \
    template void InvokeMethod<T>(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&);
KORVO_INSTANTIATE_SCRIPT_TRANSFER(StreamedBinaryRead<false>)
KORVO_INSTANTIATE_SCRIPT_TRANSFER(StreamedBinaryRead<true>)
KORVO_INSTANTIATE_SCRIPT_TRANSFER(StreamedBinaryWrite<false>)
KORVO_INSTANTIATE_SCRIPT_TRANSFER(SafeBinaryRead)
KORVO_INSTANTIATE_SCRIPT_TRANSFER(ProxyTransfer)
KORVO_INSTANTIATE_SCRIPT_TRANSFER(RemapPPtrTransfer)
#undef KORVO_INSTANTIATE_SCRIPT_TRANSFER
