#pragma once
// Component queries from scripts: one engine search answers every GetComponent form of the script
// API (the first match or all of them, on the object, its children or its parents, into a new array
// or a list the script supplies), a fast path answers the first component of an engine type, and a
// lookup finds a component by type name. Main thread only.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>
#include <string>

namespace Korvo
{
class GameObject;
}

// The request of one search.
struct ScriptingGetComponentsArgs
{
    Korvo::GameObject* originObject = nullptr; // where the search begins
    ScriptingObject* searchType = nullptr;     // the System.Type searched for; null raises
    ScriptingObject* targetList = nullptr;     // a List`1 to fill, or null for a new array
    bool recursive = false;                    // further than the origin object
    bool firstOnly = false;                    // one object, the first match
    bool includeInactive = false;              // also game objects that are not active
    int32_t searchParents = 0;                 // with recursive: 1 up to the parents, 0 down to the children
    bool elementTypeIsSearchType = false;      // a new array's element class: the searched type, else Component
};

enum ComponentSearchMethod
{
    kSearchByClassID = 0,
    kSearchByScriptClass = 1,
    kSearchByInterface = 2,
};

// The compiled form of the searched type.
struct CompareParameters
{
    ComponentSearchMethod method = kSearchByScriptClass;
    int classID = -1;
    ScriptingClass* klass = nullptr;
};

// By engine class ID when the script manager pairs one with the type's class, else by interface for
// an interface, else by script class.
void DetermineSearchMethod(ScriptingObject* searchType, CompareParameters* out);

// With firstOnly the match's wrapper or null; otherwise the new array, or null after filling the list.
// A null type raises ArgumentException "Type cannot be null.".
ScriptingObject* ScriptingGetComponentsOfTypeFromGameObject(const ScriptingGetComponentsArgs& args);

// The first matching component on the object itself (inactive or not), or null.
ScriptingObject* ScriptingGetComponentsOfTypeFromGameObjectFastPath(Korvo::GameObject* gameObject,
                                                                    ScriptingObject* searchType);

namespace Scripting
{
// The first component whose type has that name: an engine component class, else a script class by
// its runtime script or, failing that, by a behaviour's full class name. Null for "" or no match.
ScriptingObject* GetScriptingWrapperOfComponentOfGameObject(Korvo::GameObject& gameObject, const std::string& typeName);
}
