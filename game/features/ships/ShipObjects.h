#pragma once
// Whether a script reference still has its engine object: null and destroyed objects are absent.

#include "Runtime/ScriptApi/Object.h"

namespace Game
{
template <class T>
bool Alive(const ScriptRuntime::Ref<T>& object)
{
    return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get());
}
}
