#pragma once
// The script lists and arrays a written scene carries in place of C++ containers: their size and
// entries, none when missing.

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <span>

namespace Game::ScriptLists
{
template <class T>
using RefList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>; // null: none
template <class T>
using ArrayOf = ScriptRuntime::Ref<ScriptRuntime::Array<T>>; // null: none

template <class T>
int32_t SizeOf(const ScriptRuntime::Ref<ScriptRuntime::List<T>>& list)
{
    return list ? list->Count() : 0;
}
template <class T>
int32_t SizeOf(const ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array)
{
    return array ? int32_t(array->GetLength()) : 0;
}

// The entry at the index; none outside.
template <class T>
T At(const ScriptRuntime::Ref<ScriptRuntime::List<T>>& list, int32_t index)
{
    return index >= 0 && index < SizeOf(list) ? (*list)[index] : T();
}
template <class T>
T At(const ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array, int32_t index)
{
    return index >= 0 && index < SizeOf(array) ? (*array)[size_t(index)] : T();
}

// The entries in order, to walk or change in place; none for a missing array.
template <class T>
std::span<T> Each(const ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array)
{
    return array ? std::span<T>(array->begin(), array->GetLength()) : std::span<T>();
}
template <class T>
std::span<T> Each(const ScriptRuntime::Ref<ScriptRuntime::List<T>>& list)
{
    return SizeOf(list) > 0 ? std::span<T>(&(*list)[0], size_t(list->Count())) : std::span<T>();
}
}
