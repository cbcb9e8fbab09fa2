#pragma once
// ReravUveruv.Object: the script side of an engine object. Right after the object header it holds
// the engine object's instance ID and the cached pointer to it, which the engine clears when the
// object is destroyed. A Ref to a wrapper whose cached pointer is null compares equal to null and
// tests false; ReferenceEquals still sees the wrapper.

#include "Runtime/ScriptApi/ScriptApi.h"

namespace ReravUveruv
{
class Object : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Object, ScriptingObject)

    int32_t m_InstanceID;
    void* m_CachedPtr;

    bool IsScriptNull() const { return m_CachedPtr == nullptr; }
    int32_t GetInstanceID() const { return m_InstanceID; }
};
}
