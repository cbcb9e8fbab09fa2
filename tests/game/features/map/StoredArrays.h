#pragma once
// Building the descriptors' stored arrays in tests.
#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <type_traits>
#include <vector>

namespace GameTests
{
// Stored arrays are fixed-length: a copy with one more element (a null array reads as empty).
template <class T>
void Append(ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array, const std::type_identity_t<T>& value)
{
    const size_t length = array ? array->GetLength() : 0;
    ScriptRuntime::Ref<ScriptRuntime::Array<T>> grown = ScriptRuntime::NewArray<T>(length + 1);
    for (size_t i = 0; i < length; ++i)
        (*grown)[i] = (*array)[i];
    (*grown)[length] = value;
    array = grown;
}
template <class T>
ScriptRuntime::Ref<ScriptRuntime::Array<T>> ArrayOf(const std::vector<T>& values)
{
    ScriptRuntime::Ref<ScriptRuntime::Array<T>> array = ScriptRuntime::NewArray<T>(values.size());
    size_t i = 0;
    for (const T& value : values)
        (*array)[i++] = value;
    return array;
}
}
