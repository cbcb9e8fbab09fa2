#include "Platform/ScriptRuntime/ScriptingArray.h"

#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <limits>
#include <new>

ScriptingObject* ScriptingObjectAccess::ConstructArray(void* memory)
{
    return new (memory) ScriptingArray;
}

void ScriptingObjectAccess::SetArrayLength(ScriptingArray* array, size_t length)
{
    array->m_Length = length;
}

ScriptingClass* ScriptingArray::GetElementClass() const
{
    return GetScriptingClass()->elementClass;
}

ScriptingArray::~ScriptingArray()
{
    ScriptingClass* element = GetElementClass();
    if (!element || m_Length == 0)
        return;
    unsigned char* data = static_cast<unsigned char*>(GetElements());
    if (!element->IsValueType())
    {
        ScriptingObject** slots = reinterpret_cast<ScriptingObject**>(data);
        for (size_t i = 0; i < m_Length; ++i)
            if (slots[i])
                slots[i]->Release();
    }
    else if (element->lifecycle.destroyValue)
    {
        for (size_t i = 0; i < m_Length; ++i)
            element->lifecycle.destroyValue(data + i * element->arrayElementSize);
    }
}

ScriptingArray* ScriptingArray::New(ScriptingClass* elementClass, size_t length)
{
    ScriptingClass* arrayClass = ScriptRuntime::ArrayClassOf(elementClass);
    if (!arrayClass)
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "elementClass");
    const size_t elementSize = elementClass->arrayElementSize;
    if (elementSize && length > (std::numeric_limits<size_t>::max() - kArrayHeaderSize) / elementSize)
        ScriptRuntime::ThrowCorlibException("OutOfMemoryException", "Array dimensions exceeded supported range.");
    ScriptingObject* (*construct)(void*) = arrayClass->arrayConstruct.load(kAtomicAcquire);
    ScriptingArray* array = static_cast<ScriptingArray*>(ScriptRuntime::AllocateSized(
        arrayClass, kArrayHeaderSize + length * elementSize, construct ? construct : &ScriptingObjectAccess::ConstructArray));
    ScriptingObjectAccess::SetArrayLength(array, length);
    return array;
}
