#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptCollectionTransfer.h"

#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>

namespace
{
ScriptRuntime::Ref<ScriptingObject>& ReferenceAt(char* address)
{
    return *reinterpret_cast<ScriptRuntime::Ref<ScriptingObject>*>(address);
}

ScriptingObject* NewConstructedObject(ScriptingClass* klass)
{
    if (!klass)
        return nullptr;
    ScriptingObject* object = scripting_object_new(klass);
    Scripting::RuntimeObjectInitLogException(object);
    return object;
}

// The fewest stream bytes of one value of a field kind.
size_t MinimumStreamSizeOf(ScriptFieldKind kind)
{
    using K = ScriptFieldKind;
    switch (kind)
    {
        case K::kBool: case K::kSInt8: case K::kUInt8: case K::kEnumUInt8: return 1;
        case K::kChar: case K::kSInt16: case K::kUInt16: return 2;
        case K::kSInt32: case K::kUInt32: case K::kFloat: case K::kEnumSInt32: case K::kLayerMask: case K::kColor32:
            return 4;
        case K::kSInt64: case K::kUInt64: case K::kDouble: case K::kVector2: return 8;
        case K::kVector3: return 12;
        case K::kVector4: case K::kRect: case K::kQuaternion: case K::kColor: case K::kRectOffset: return 16;
        case K::kBounds: return 24;
        case K::kMatrix4x4: return 64;
        case K::kEngineObject: return 12;
        case K::kString: case K::kAnimationCurve: case K::kGradient: case K::kGUIStyle: return 4;
        default: return 0;
    }
}
}

ScriptingArray* NewCollectionArray(ScriptingClass* elementClass, int elementSize, size_t length)
{
    if (!elementClass)
        return nullptr;
    return scripting_array_new(elementClass, elementSize, length);
}

GeneralZamoObject GetOrCreateObjectStoredInField(const StaticTransferFieldInfo& field, const GeneralZamoObject& owner,
                                                 bool storeCreated)
{
    GeneralZamoObject result;
    result.isObject = true;
    if (!owner.data)
        return result;
    ScriptRuntime::Ref<ScriptingObject>& slot = ReferenceAt(owner.FieldAddress(field.byteOffset));
    ScriptingObject* object = slot.Get();
    if (!object)
    {
        object = NewConstructedObject(field.fieldClass);
        if (storeCreated)
            slot = object;
    }
    result.data = reinterpret_cast<char*>(object);
    result.klass = field.fieldClass;
    return result;
}

LinearCollectionField::LinearCollectionField(const GeneralZamoObject& owner, const StaticTransferFieldInfo& field)
    : m_Field(field), m_Owner(owner), m_IsArray(field.fieldTypeCode == kScriptTypeSZArray)
{
    if (m_IsArray)
        m_ArrayOwner = owner;
    else
    {
        m_ArrayOwner = GetOrCreateObjectStoredInField(field, owner, false);
        m_List = reinterpret_cast<ScriptingObject*>(m_ArrayOwner.data);
    }
}

ArrayInfo LinearCollectionField::GetArray() const
{
    ArrayInfo info;
    if (!m_ArrayOwner.data)
        return info;
    ScriptingObject* array = ReferenceAt(m_ArrayOwner.FieldAddress(m_Field.arrayFieldOffset)).Get();
    if (!array)
        return info;
    info.array = static_cast<ScriptingArray*>(array);
    const size_t length = scripting_array_length(info.array.Get());
    if (m_IsArray)
        info.count = int32_t(std::min<size_t>(length, INT32_MAX));
    else
    {
        int32_t size = 0;
        if (m_Field.listSizeOffset >= 0)
            std::memcpy(&size, m_ArrayOwner.FieldAddress(m_Field.listSizeOffset), sizeof(size));
        // A list never counts more items than its backing array holds.
        info.count = std::clamp<int64_t>(size, 0, int64_t(length));
    }
    return info;
}

void LinearCollectionField::SetArray(const ArrayInfo& info)
{
    if (!m_ArrayOwner.data)
        return;
    ReferenceAt(m_ArrayOwner.FieldAddress(m_Field.arrayFieldOffset)) = info.array.Get();
    if (m_IsArray)
        return;
    if (m_Field.listSizeOffset >= 0)
    {
        const int32_t size = info.count < 0 ? 0 : info.count;
        std::memcpy(m_ArrayOwner.FieldAddress(m_Field.listSizeOffset), &size, sizeof(size));
    }
    if (m_Owner.data)
        ReferenceAt(m_Owner.FieldAddress(m_Field.byteOffset)) = m_List.Get();
}

bool ScriptCollectionDetail::SafeReadReferenceElements(SafeBinaryRead& transfer, NativeVector<PPtr<Object>>& values)
{
    int32_t size = int32_t(values.size());
    if (!transfer.BeginArrayTransfer("Array", "Array", size))
        return false;
    values.resize_initialized(size_t(size), PPtr<Object>());
    for (PPtr<Object>& reference : values)
        transfer.TransferWithTypeString(reference, "data", "PPtr<$>");
    transfer.EndArrayTransfer();
    return true;
}

GeneralZamoObject GeneralZamoObjectToTransferFor(const StaticTransferFieldInfo& staticInfo,
                                                 const RuntimeSerializationCommandInfo& info)
{
    GeneralZamoObject result;
    result.klass = staticInfo.fieldClass;
    const bool isValueType = staticInfo.fieldTypeCode == kScriptTypeValueType;
    if (!info.instance.data)
    {
        result.isObject = true;
        if (!isValueType && staticInfo.fieldClass)
            result.data = reinterpret_cast<char*>(scripting_object_new(staticInfo.fieldClass));
        return result;
    }
    if (isValueType)
    {
        result.isObject = false;
        result.data = info.instance.FieldAddress(staticInfo.byteOffset);
        return result;
    }
    return GetOrCreateObjectStoredInField(staticInfo, info.instance, true);
}

SerializationCommandProvider TakeNestedCommands(SerializationCommandProvider& provider, int32_t count)
{
    SerializationCommandProvider nested;
    const ptrdiff_t available = provider.end - provider.current;
    const ptrdiff_t taken = std::clamp<ptrdiff_t>(count, 0, available);
    nested.begin = provider.current;
    nested.current = provider.current;
    nested.end = provider.current + taken;
    nested.remaining = int32_t(taken);
    provider.current = nested.end;
    provider.remaining = int32_t(provider.end - provider.current);
    return nested;
}

ArrayOfManagedObjectsTransferer::ArrayOfManagedObjectsTransferer(ArrayInfo& array,
                                                                 const StaticTransferFieldInfo& staticInfo,
                                                                 const SerializationCommandProvider& elementCommands)
    : m_Array(array), m_Field(staticInfo), m_Commands(elementCommands)
{
}

void ArrayOfManagedObjectsTransferer::Resize(int32_t count)
{
    if (count < 0)
        count = 0;
    if (!m_Array.array.IsNull() && m_Array.count == count)
        return;
    m_Array.array = NewCollectionArray(m_Field.klass, m_Field.elementSize, size_t(count));
    m_Array.count = m_Array.array.IsNull() ? -1 : count;
}

GeneralZamoObject ArrayOfManagedObjectsTransferer::SetupElement(int32_t index)
{
    GeneralZamoObject element;
    element.klass = m_Field.klass;
    if (m_Array.array.IsNull() || index < 0 || index >= m_Array.count)
        return element;
    ScriptingArray* array = m_Array.array.Get();
    void* slot = scripting_array_element_ptr(array, size_t(index), size_t(m_Field.elementSize));
    if (m_Field.elementIsValueType)
    {
        element.isObject = false;
        element.data = static_cast<char*>(slot);
        return element;
    }
    ScriptingObject* object = *static_cast<ScriptingObject**>(slot);
    if (!object)
    {
        object = NewConstructedObject(m_Field.klass);
        Scripting::SetScriptingArrayObjectElementImpl(array, size_t(index), object);
    }
    element.isObject = true;
    element.data = reinterpret_cast<char*>(object);
    return element;
}

size_t MinimumStreamSizeOfCommands(const SerializationCommandProvider& commands)
{
    size_t total = 0;
    for (const SerializationCommand* command = commands.begin; command < commands.end; ++command)
    {
        const StaticTransferFieldInfo& info = command->arguments.staticInfo;
        if (!info.field)
            continue; // a callback
        if (info.elementFunction)
        {
            // A collection: its count; the inlined commands of its elements may run no time at all.
            total += 4;
            command += std::min<ptrdiff_t>(command->arguments.commandCount, commands.end - command - 1);
            continue;
        }
        // A nested object counts through its inlined commands, which follow.
        total += MinimumStreamSizeOf(info.kind);
    }
    return std::max<size_t>(total, 1);
}
