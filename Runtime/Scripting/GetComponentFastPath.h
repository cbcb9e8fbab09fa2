#pragma once
// The steady state of the component fast path, inline for the internal calls that answer
// GetComponent<T> (one call less on every query): a System.Type whose class has its class ID kept,
// on a game object. Every other case takes ScriptingGetComponentsOfTypeFromGameObjectFastPathInFull.
// Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Threads/AtomicWord.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace Scripting::Detail
{
// The class of System.Type, once the full path has run (null before).
extern AtomicWord<ScriptingClass*> g_FastPathTypeObjectClass;

// Every step of the fast path, the lookups of the type's class and its class ID included.
[[gnu::noinline]] ScriptingObject* FastPathInFull(Korvo::GameObject* gameObject, ScriptingObject* searchType);

// The script object of the first component of an engine class derived from classID (its cached
// wrapper when it has one), or null.
[[gnu::always_inline]] inline ScriptingObject* WrapperOfFirstDerivedFrom(Korvo::GameObject& gameObject, int classID)
{
    Korvo::Component* component = nullptr;
    for (const Korvo::ComponentPair& pair : gameObject.GetComponentContainer())
        if (Object::IsDerivedFromClassID(pair.typeID, classID))
        {
            component = pair.component;
            break;
        }
    if (component == nullptr)
        return nullptr;
    if (ScriptingObject* cached = component->GetCachedScriptingObject())
        return cached;
    return ScriptingWrapperFor(component);
}

// ScriptingGetComponentsOfTypeFromGameObjectFastPath (GetComponent.h), inline.
[[gnu::always_inline]] inline ScriptingObject* GetComponentFastPath(Korvo::GameObject* gameObject,
                                                                   ScriptingObject* searchType)
{
    ScriptingClass* typeObjectClass = g_FastPathTypeObjectClass.load(kAtomicAcquire);
    const ZamoManager* manager = GetZamoManagerPtr();
    if (searchType == nullptr || gameObject == nullptr || manager == nullptr || typeObjectClass == nullptr ||
        scripting_object_get_class(searchType) != typeObjectClass) [[unlikely]]
        return FastPathInFull(gameObject, searchType);
    ScriptingClass* klass = static_cast<ScriptRuntime::TypeObject*>(searchType)->representedClass;
    int classID = -1;
    if (klass == nullptr || !manager->KeptClassIDForScriptingClass(klass, classID) || classID == -1) [[unlikely]]
        return FastPathInFull(gameObject, searchType);
    return WrapperOfFirstDerivedFrom(*gameObject, classID);
}
} // namespace Scripting::Detail
