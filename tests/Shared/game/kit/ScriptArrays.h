#pragma once
// A script array or list of the given items, as a scene's list field holds them:
//   painter->sunColorBlock = GameTests::ArrayOf<Color>({Color(1, 1, 1, 1)});
//   director->animationActors = GameTests::ListOf<AnimationActor>({{String("crowd"), anim}});

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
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

template <class T>
ScriptRuntime::Ref<ScriptRuntime::List<T>> ListOf(std::initializer_list<T> items)
{
    const ScriptRuntime::Ref<ScriptRuntime::List<T>> list = ScriptRuntime::New<ScriptRuntime::List<T>>();
    for (const T& item : items)
        list->Add(item);
    return list;
}
}
