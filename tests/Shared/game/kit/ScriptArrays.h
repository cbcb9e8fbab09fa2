#pragma once
// A script array of the given items, as a scene's list field holds them:
//   painter->sunColorBlock = GameTests::ArrayOf<Color>({Color(1, 1, 1, 1)});

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstddef>
#include <initializer_list>

namespace GameTests
{
template <class T>
ScriptRuntime::Ref<ScriptRuntime::Array<T>> ArrayOf(std::initializer_list<T> items)
{
    const ScriptRuntime::Ref<ScriptRuntime::Array<T>> list = ScriptRuntime::NewArray<T>(items.size());
    size_t i = 0;
    for (const T& item : items)
        (*list)[i++] = item;
    return list;
}
}
