#pragma once
// The link between an engine object and its one script wrapper, the class-ID mapping of script
// classes, the wrappers of tracked references, the search for objects by script type, and the
// method lookups the internal calls use.

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <string>
#include <vector>

class Object;

// An engine record that is not an Object (an animation state, ...) but has a script wrapper, a
// ReravUveruv.TrackedReference whose `ptr` holds the record's address. The record pins its wrapper;
// destroying the record clears the wrapper's `ptr` and lets the wrapper go.
class TrackedReferenceBase
{
public:
    TrackedReferenceBase() = default;
    TrackedReferenceBase(const TrackedReferenceBase&) = delete;
    TrackedReferenceBase& operator=(const TrackedReferenceBase&) = delete;
    ~TrackedReferenceBase();

    uint32_t m_ScriptingHandle = 0;
};

namespace Scripting
{
enum FindMode
{
    kFindAssets = 0,
    kFindActiveSceneObjects = 1,
    kFindAnything = 2,
};

// The object's wrapper, created and linked on first use; null for null, for a script behaviour
// without its script instance, and for a class without a script class up its base chain.
ScriptingObject* ScriptingWrapperFor(Object* object);
// Links a fresh wrapper under the object-creation lock; returns the wrapper that ends up linked
// (an earlier one wins and the fresh one stays unlinked).
ScriptingObject* ConnectScriptingWrapperToObject(ScriptingObject* wrapper, Object* object);
// 0 gives null without a lookup; otherwise the object (loaded when needed) and its wrapper.
ScriptingObject* GetScriptingWrapperForInstanceID(int instanceID);

ScriptingObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* record, ScriptingClass* klass);

// The engine class ID behind a script class, or -1: a script class named as an engine class maps to
// it only when both agree on deriving from the script behaviour (114).
int GetClassIDFromScriptingClass(ScriptingClass* klass);

ScriptingArray* CreateScriptingArrayFromScriptingObjects(ScriptingObject** objects, int count,
                                                         ScriptingClass* elementClass);
// The wrappers of the live engine objects of a script type, in ascending instance-ID order; null
// (with an error) for a type without a class or one not derived from ReravUveruv.Object.
ScriptingArray* FindObjectsOfType(ScriptingObject* systemType, FindMode mode);

// Scripting::GetMethod (by assembly, namespace, class and method name) is declared with the invocation.
// Without kFilterDeclaredOnly the search goes on up the base classes.
ScriptingMethod GetMethodWithSearchOptions(ScriptingClass* klass, const char* methodName,
                                           ScriptingMethodFiltering::MethodSearchFilter filter);
// The nearest declaration from klass up to, not including, stopClass.
ScriptingMethod GetOverrideMethodOnly(const char* methodName, ScriptingClass* klass, ScriptingClass* stopClass);
ScriptingClass* GetFirstNonGenericParentClass(ScriptingClass* klass, ScriptingClass* stopClass);

// Installs the object model's wrapper hooks (handles, and zeroing the wrapper of a destroyed
// object) and ScriptingWrapperFor as the invocation's wrapper lookup. Linking a wrapper installs them
// when nothing has.
void InstallObjectScriptingHooks();
}

// A script string as a shader property index, interned when new; -1 for null.
int ScriptingStringToProperty(ICallString& name);
// A new script string array with one element per string, in order.
ScriptingArray* StringVectorToScripting(const std::vector<std::string>& strings);
// Appends the UTF-8 text of every element in order (null elements give ""); a null array gives none.
void StringScriptingToVector(ScriptingArray* strings, std::vector<std::string>& out);
