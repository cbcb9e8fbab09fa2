#pragma once
// The transfer functions of script collections (one-dimensional arrays and generic lists) and of
// nested serializable objects, one per transferer.
//
// A collection command finds the array behind its field (for a list, the list's backing array) and
// hands it to its element function: value elements are converted in bulk into a native vector that
// the transferer moves in one call; elements of a serializable class run the class's inlined
// commands once per element. Reads replace the array when the stored count differs and otherwise
// fill it in place. Stored counts are bounded by the bytes left before anything is allocated.

#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTransfer.h"

#include <vector>

// The array of a collection and its element count; -1 when there is no array.
struct ArrayInfo
{
    ScriptRuntime::Ref<ScriptingArray> array;
    int32_t count = -1;
};

// A new array of the element class, zero-filled (null references).
ScriptingArray* NewCollectionArray(ScriptingClass* elementClass, int elementSize, size_t length);

// The object held in a reference field of `owner`; when the field is null, a new object of the
// field's class with its default constructor run, stored into the field when `storeCreated`. An
// owner without data gives (is-object 1, none, none).
GeneralZamoObject GetOrCreateObjectStoredInField(const StaticTransferFieldInfo& field, const GeneralZamoObject& owner,
                                                 bool storeCreated);

// Access to the array behind a collection field of `owner`.
class LinearCollectionField
{
public:
    LinearCollectionField(const GeneralZamoObject& owner, const StaticTransferFieldInfo& field);

    ArrayInfo GetArray() const;
    // Stores the array; for a list also its item count, and the list itself into the owner.
    void SetArray(const ArrayInfo& array);
    ScriptingClass* GetElementClass() const { return m_Field.klass; }

private:
    const StaticTransferFieldInfo& m_Field;
    GeneralZamoObject m_Owner;      // the instance that holds the field
    GeneralZamoObject m_ArrayOwner; // the instance for an array, the list object for a list
    ScriptRuntime::Ref<ScriptingObject> m_List; // keeps a list made for a null field alive
    bool m_IsArray;
};

namespace ScriptCollectionDetail
{
using namespace ScriptFieldTransferDetail;

inline void* ElementSlot(ScriptingArray* array, int elementSize, size_t index)
{
    return scripting_array_element_ptr(array, index, size_t(elementSize));
}

// A native vector of converted element values: for plain values a dynamic array made under the
// temporary label (a reader that fills an empty one gives it its own label), a vector otherwise.
template <class Native>
using NativeVector = std::conditional_t<std::is_trivially_copyable_v<Native>, dynamic_array<Native>, std::vector<Native>>;

template <class Native>
NativeVector<Native> MakeNativeVector()
{
    if constexpr (std::is_trivially_copyable_v<Native>)
        return NativeVector<Native>(kMemTempAlloc);
    else
        return NativeVector<Native>();
}

template <class Native>
void ResizeToDefaults(NativeVector<Native>& values, size_t count)
{
    if constexpr (std::is_trivially_copyable_v<Native>)
        values.resize_initialized(count, Native());
    else
        values.resize(count);
}

// The tolerant reader names array elements by their C++ type; a script reference is stored under
// its script class's name, so its elements are looked up one by one as references of any class.
bool SafeReadReferenceElements(SafeBinaryRead& transfer, NativeVector<PPtr<Object>>& values);
} // namespace ScriptCollectionDetail

template <class Converter>
struct NativeBuffer
{
    using Native = typename Converter::NativeType;

    ScriptCollectionDetail::NativeVector<Native> values = ScriptCollectionDetail::MakeNativeVector<Native>();
    Converter converter;
    int elementSize = 0;

    // One default value per element, then each non-null element converted.
    void SetupForWriting(const ArrayInfo& info)
    {
        const size_t count = info.count > 0 ? size_t(info.count) : 0;
        ScriptCollectionDetail::ResizeToDefaults<Native>(values, count);
        for (size_t i = 0; i < count; ++i)
        {
            const void* slot = ScriptCollectionDetail::ElementSlot(info.array.Get(), elementSize, i);
            if (!Converter::IsNull(slot))
                converter.ScriptingToNative(slot, values[i]);
        }
    }
    // A new array when the count changed, then every value converted into it.
    void ProcessAfterReading(ArrayInfo& info, ScriptingClass* elementClass)
    {
        if (info.array.IsNull() || size_t(info.count) != values.size())
        {
            info.array = NewCollectionArray(elementClass, elementSize, values.size());
            info.count = info.array.IsNull() ? -1 : int32_t(values.size());
            if (info.array.IsNull())
                return;
        }
        for (size_t i = 0; i < values.size(); ++i)
            converter.NativeToScripting(values[i], ScriptCollectionDetail::ElementSlot(info.array.Get(), elementSize, i));
    }
};

// The element function of a collection of values, strings, references or native value classes.
// kTypeName is the element's type name (null: a reference, named from the element class); kAlign
// pads the array of 1- and 2-byte elements to 4 bytes.
template <class T, class Converter, const char* kTypeName, bool kAlign, TransferMetaFlags kNodeFlags>
void Transfer_CollectionElements(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptCollectionDetail;
    using Native = typename Converter::NativeType;
    constexpr bool kReference = std::is_same_v<Converter, Converter_ReravUveruvObject>;
    constexpr bool kStyle = std::is_same_v<Native, GUIStyle>;
    T& transfer = TransfererOf<T>(info);
    const StaticTransferFieldInfo& staticInfo = arguments.staticInfo;
    ArrayInfo& array = *static_cast<ArrayInfo*>(info.array);
    NativeBuffer<Converter> buffer;
    buffer.elementSize = staticInfo.elementSize;
    if constexpr (kReference)
        buffer.converter = Converter{staticInfo.klass, transfer.GetFlags()};
    else if constexpr (requires { buffer.converter.klass; })
        buffer.converter.klass = staticInfo.klass;
    auto afterReading = [&] {
        buffer.ProcessAfterReading(array, staticInfo.klass);
        if constexpr (kStyle)
        {
            for (int32_t i = 0; i < array.count; ++i)
                ClassSpecificAfterDeserializeCallback(
                    *static_cast<ScriptingObject**>(ElementSlot(array.array.Get(), buffer.elementSize, size_t(i))));
        }
    };

    if constexpr (kIsRemap<T>)
    {
        // Only references and styles hold references.
        if constexpr (kReference || kStyle)
        {
            buffer.SetupForWriting(array);
            transfer.Transfer(buffer.values, staticInfo.fieldName, staticInfo.metaFlags);
            afterReading();
        }
    }
    else if constexpr (kIsProxy<T>)
    {
        char referenceName[128];
        const char* typeName = kTypeName;
        if constexpr (kReference)
        {
            ScriptReferenceTypeName(staticInfo.klass, referenceName);
            typeName = referenceName;
        }
        Native element{};
        int32_t size = 0;
        transfer.BeginTransfer(staticInfo.fieldName, "vector", nullptr, staticInfo.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
        transfer.TransferWithTypeString(element, "data", typeName, kNodeFlags);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        if constexpr (kAlign)
            transfer.Align();
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConverterFunction* converter = nullptr;
        const int found = transfer.BeginTransfer(staticInfo.fieldName, "vector", &converter, true);
        if (found == SafeBinaryRead::kFieldNotFound)
            return;
        bool read = false;
        if (found > 0)
        {
            if constexpr (kReference)
                read = SafeReadReferenceElements(transfer, buffer.values);
            else
            {
                transfer.TransferSTLStyleArray(buffer.values);
                read = transfer.DidReadLastProperty();
            }
        }
        else if (converter != nullptr)
            read = converter(&buffer.values, transfer);
        transfer.EndTransfer();
        if (read && !transfer.HasError())
            afterReading();
    }
    else if constexpr (T::IsWriting())
    {
        buffer.SetupForWriting(array);
        transfer.TransferSTLStyleArray(buffer.values);
        if constexpr (kAlign)
            transfer.Align();
    }
    else
    {
        transfer.TransferSTLStyleArray(buffer.values);
        if constexpr (kAlign)
            transfer.Align();
        // A refused count leaves the collection as it was.
        if (!transfer.HasError())
            afterReading();
    }
}

// The function of every collection command: the element function runs over the field's array.
template <class T>
void TransferField_LinearCollection(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    const StaticTransferFieldInfo& staticInfo = arguments.staticInfo;
    if (!staticInfo.elementFunction)
        return;
    LinearCollectionField collection(info.instance, staticInfo);
    ArrayInfo array;
    if (info.instance.data)
        array = collection.GetArray();
    if constexpr (T::IsWriting() || kIsRemap<T>)
    {
        if (array.array.IsNull())
        {
            array.array = NewCollectionArray(staticInfo.klass, staticInfo.elementSize, 0);
            array.count = array.array.IsNull() ? -1 : 0;
        }
    }
    RuntimeSerializationCommandInfo elementInfo = info;
    elementInfo.array = &array;
    staticInfo.elementFunction(arguments, elementInfo);
    bool store = false;
    if constexpr (T::IsReading())
        store = !TransfererOf<T>(info).HasError();
    else if constexpr (kIsRemap<T>)
        store = TransfererOf<T>(info).WritesRemappedReferencesBack();
    if (store && info.instance.data && array.count != -1)
        collection.SetArray(array);
}

// The object a nested-object command runs its commands on: the raw data of a value-type field, the
// object of a reference field (made and stored when the field is null). Without an instance: no
// data for a value type, a new unconstructed object for a class.
GeneralZamoObject GeneralZamoObjectToTransferFor(const StaticTransferFieldInfo& staticInfo,
                                                 const RuntimeSerializationCommandInfo& info);

// The next `count` commands of the running provider, which moves past them.
SerializationCommandProvider TakeNestedCommands(SerializationCommandProvider& provider, int32_t count);

// A nested serializable object: its class's commands, inlined after this one, run in its place.
template <class T>
void Transfer_ManagedObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    T& transfer = TransfererOf<T>(info);
    const StaticTransferFieldInfo& staticInfo = arguments.staticInfo;
    SerializationCommandProvider commands = TakeNestedCommands(*info.provider, arguments.commandCount);
    const GeneralZamoObject nested = GeneralZamoObjectToTransferFor(staticInfo, info);
    if constexpr (kIsProxy<T>)
    {
        transfer.BeginTransfer(staticInfo.fieldName, staticInfo.typeName, nested.data, staticInfo.metaFlags);
        ExecuteSerializationCommands(commands, &transfer, nested);
        transfer.EndTransfer();
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConverterFunction* converter = nullptr;
        const int found = transfer.BeginTransfer(staticInfo.fieldName, staticInfo.typeName, &converter, true);
        if (found == SafeBinaryRead::kFieldNotFound)
            return;
        if (found > 0)
            ExecuteSerializationCommands(commands, &transfer, nested);
        else if (converter != nullptr && nested.data)
            converter(nested.data, transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemap<T>)
    {
        if (staticInfo.metaFlags != 0)
            transfer.PushMetaFlag(staticInfo.metaFlags);
        ExecuteSerializationCommands(commands, &transfer, nested);
        if (staticInfo.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else
        ExecuteSerializationCommands(commands, &transfer, nested);
}

// The elements of a collection of serializable objects: each element set up (a null element of a
// class gets a new object, constructed and stored into the array) and its commands run.
class ArrayOfManagedObjectsTransferer
{
public:
    ArrayOfManagedObjectsTransferer(ArrayInfo& array, const StaticTransferFieldInfo& staticInfo,
                                    const SerializationCommandProvider& elementCommands);

    int32_t Count() const { return m_Array.count > 0 ? m_Array.count : 0; }
    // Replaces the array by a new one of `count` null elements when the count differs.
    void Resize(int32_t count);
    // The element `index`, ready for its commands.
    GeneralZamoObject SetupElement(int32_t index);
    // The element commands, rewound.
    SerializationCommandProvider Commands() const { return m_Commands; }

private:
    ArrayInfo& m_Array;
    const StaticTransferFieldInfo& m_Field;
    SerializationCommandProvider m_Commands;
};

// The fewest stream bytes one element's commands take (at least 1), bounding a stored count.
size_t MinimumStreamSizeOfCommands(const SerializationCommandProvider& commands);

template <class T>
void Transfer_ManagedObjectElements(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace ScriptFieldTransferDetail;
    T& transfer = TransfererOf<T>(info);
    const StaticTransferFieldInfo& staticInfo = arguments.staticInfo;
    ArrayInfo& array = *static_cast<ArrayInfo*>(info.array);
    const SerializationCommandProvider commands = TakeNestedCommands(*info.provider, arguments.commandCount);
    ArrayOfManagedObjectsTransferer elements(array, staticInfo, commands);
    auto runElement = [&](int32_t index) {
        SerializationCommandProvider provider = elements.Commands();
        ExecuteSerializationCommands(provider, &transfer, elements.SetupElement(index));
    };

    if constexpr (kIsProxy<T>)
    {
        int32_t size = 0;
        transfer.BeginTransfer(staticInfo.fieldName, staticInfo.elementClassName, nullptr, staticInfo.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
        transfer.BeginTransfer("data", "Generic Zamo", nullptr, kNoTransferFlags);
        SerializationCommandProvider provider = elements.Commands();
        GeneralZamoObject none;
        none.klass = staticInfo.klass;
        ExecuteSerializationCommands(provider, &transfer, none);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemap<T>)
    {
        if (staticInfo.metaFlags != 0)
            transfer.PushMetaFlag(staticInfo.metaFlags);
        for (int32_t i = 0; i < elements.Count(); ++i)
            runElement(i);
        if (staticInfo.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConverterFunction* converter = nullptr;
        const int found = transfer.BeginTransfer(staticInfo.fieldName, staticInfo.elementClassName, &converter, true);
        if (found == SafeBinaryRead::kFieldNotFound)
            return;
        if (found < 0)
        {
            if (converter != nullptr)
                converter(&array, transfer);
            transfer.EndTransfer();
            return;
        }
        int32_t size = elements.Count();
        if (transfer.BeginArrayTransfer("Array", "Array", size))
        {
            elements.Resize(size);
            if (size > 0)
            {
                const char* elementName = staticInfo.klass ? scripting_class_get_name(staticInfo.klass) : "Generic Zamo";
                const GeneralZamoObject first = elements.SetupElement(0);
                (void)first;
                const int match = transfer.BeginTransfer("data", elementName, nullptr, true);
                // The probe counted as an element lookup: the elements start again at 0.
                if (SafeBinaryRead::ArrayPositionInfo* position = transfer.GetCurrentArrayPosition())
                    position->arrayPosition = 0;
                if (match == SafeBinaryRead::kFieldMatchesFixedSize)
                {
                    // Every element has the stored size of the first: the reader is placed arithmetically.
                    SafeBinaryRead::StackedInfo& node = transfer.GetCurrentStackInfo();
                    const size_t firstPosition = node.bytePosition;
                    const size_t elementBytes = size_t(node.type.GetNode().m_ByteSize);
                    const TypeTreeIterator firstChild = node.type.Children();
                    for (int32_t i = 0; i < size; ++i)
                    {
                        SafeBinaryRead::StackedInfo& current = transfer.GetCurrentStackInfo();
                        current.bytePosition = firstPosition + size_t(i) * elementBytes;
                        current.cachedBytePosition = current.bytePosition;
                        current.cachedIterator = firstChild;
                        runElement(i);
                    }
                    transfer.EndTransfer();
                }
                else
                {
                    if (match != SafeBinaryRead::kFieldNotFound)
                        transfer.EndTransfer();
                    for (int32_t i = 0; i < size; ++i)
                    {
                        const GeneralZamoObject element = elements.SetupElement(i);
                        ConverterFunction* elementConverter = nullptr;
                        const int r = transfer.BeginTransfer("data", elementName, &elementConverter, true);
                        if (r == SafeBinaryRead::kFieldNotFound)
                            continue;
                        if (r > 0)
                        {
                            SerializationCommandProvider provider = elements.Commands();
                            ExecuteSerializationCommands(provider, &transfer, element);
                        }
                        else if (elementConverter != nullptr && element.data)
                            elementConverter(element.data, transfer);
                        transfer.EndTransfer();
                    }
                }
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (T::IsWriting())
    {
        int32_t count = elements.Count();
        transfer.TransferBasicData(count);
        for (int32_t i = 0; i < count; ++i)
            runElement(i);
    }
    else
    {
        int32_t count = 0;
        transfer.TransferBasicData(count);
        // A count the bytes left cannot hold is refused (the reader is flagged) before any allocation.
        if (!transfer.GetCachedReader().CheckElementCount(count, MinimumStreamSizeOfCommands(commands)))
            return;
        elements.Resize(count);
        for (int32_t i = 0; i < count && !transfer.HasError(); ++i)
            runElement(i);
    }
}
