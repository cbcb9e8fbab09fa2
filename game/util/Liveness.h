#pragma once
// Whether a reference names a live engine object: a destroyed object compares equal to none.

#include "Runtime/ScriptApi/Object.h"

namespace Game
{
template <class T>
bool IsLive(const T* object)
{
    return object != nullptr && ReravUveruv::Object::IsNativeObjectAlive(object);
}
template <class T>
bool IsLive(const ScriptRuntime::Ref<T>& object)
{
    return IsLive(object.Get());
}
}
