#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Scripting
{
namespace
{
using ObjectRef = ScriptRuntime::Ref<ScriptingObject>;

ObjectRef& ReferenceAt(ScriptingObject* object, int offset)
{
    return *reinterpret_cast<ObjectRef*>(reinterpret_cast<char*>(object) + offset);
}

int32_t& Int32FieldOf(ScriptingObject* list, ScriptingField* field)
{
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + scripting_field_get_offset(field));
}

ScriptingField* BackingArrayField(ScriptingObject* list)
{
    ScriptingField* field = BackingArrayFieldForListOfT(scripting_object_get_class(list));
    if (field == nullptr)
        RaiseArgumentException("%s", "The results list is not a generic list");
    return field;
}

void StoreWrappers(ScriptingArray* array, Object* const* objects, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // A refill with the same results (a search repeated every frame) changes no reference count.
        ScriptingObject* wrapper = ScriptingWrapperFor(objects[i]);
        if (GetScriptingArrayObjectElementImpl(array, i) != wrapper)
            SetScriptingArrayObjectElementImpl(array, i, wrapper);
    }
}
}

ScriptingArray* CreateScriptingArrayOfWrappers(Object* const* objects, size_t count, ScriptingClass* elementClass)
{
    ScriptingArray* array = scripting_array_new(elementClass, int(sizeof(void*)), count);
    StoreWrappers(array, objects, count);
    return array;
}

void RaiseIfNullResultList(ScriptingObject* list)
{
    if (list == nullptr)
        RaiseArgumentException("%s", "The results list cannot be null");
}

ScriptingArray* PrepareScriptingListFill(ScriptingObject* list, ScriptingClass* elementClass, size_t count,
                                         ListSurplus surplus)
{
    RaiseIfNullResultList(list);
    ScriptingField* backingField = BackingArrayField(list);
    ObjectRef& itemsSlot = ReferenceAt(list, scripting_field_get_offset(backingField));
    ScriptingArray* items = static_cast<ScriptingArray*>(itemsSlot.Get());
    const size_t capacity = GetScriptingArraySize(items);
    if (capacity < count)
    {
        // The new array is of the list's own element type (a List<Mask> filled with components that
        // are masks gets a Mask array), else of the class the results are.
        const ScriptingType* backingType = scripting_field_get_type(backingField);
        ScriptingClass* listElementClass =
            backingType != nullptr ? scripting_type_get_class_or_element_class(backingType) : nullptr;
        if (listElementClass != nullptr)
            elementClass = listElementClass;
        items = scripting_array_new(elementClass, scripting_class_array_element_size(elementClass), count);
        itemsSlot = items;
    }
    else if (surplus == ListSurplus::kClear && items != nullptr) // a list never filled has no array
    {
        ScriptingClass* itemClass = items->GetElementClass();
        if (scripting_class_is_valuetype(itemClass))
        {
            const size_t size = size_t(scripting_class_array_element_size(itemClass));
            std::memset(scripting_array_element_ptr(items, count, size), 0, (capacity - count) * size);
        }
        else
            for (size_t i = count; i < capacity; ++i)
                SetScriptingArrayObjectElementImpl(items, i, nullptr);
    }
    return items;
}

ScriptingArray* StringVectorToScripting(const std::vector<std::string>& strings)
{
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> array =
        ScriptRuntime::NewArray<ScriptRuntime::String>(strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
        (*array)[i] = ScriptRuntime::String(strings[i]);
    return array.Get();
}

ScriptingArray* GetScriptingListBackingArray(ScriptingObject* list)
{
    return static_cast<ScriptingArray*>(ReferenceAt(list, scripting_field_get_offset(BackingArrayField(list))).Get());
}

void FinishScriptingListFill(ScriptingObject* list, size_t count)
{
    // The list passed the generic list check of PrepareScriptingListFill.
    const std::vector<ScriptingField*>& fields = scripting_object_get_class(list)->fields;
    Int32FieldOf(list, fields[2]) = int32_t(count);
    ++Int32FieldOf(list, fields[3]);
}

void FillScriptingListWithWrappers(ScriptingObject* list, ScriptingClass* elementClass, Object* const* objects,
                                   size_t count, ListSurplus surplus)
{
    StoreWrappers(PrepareScriptingListFill(list, elementClass, count, surplus), objects, count);
    FinishScriptingListFill(list, count);
}

}
