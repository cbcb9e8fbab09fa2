#pragma once
// The engine halves of the script operations that create and end engine objects, and of the
// by-name messages scripts send to game objects. Failures log and return null or false; none
// raises. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <string>

namespace Korvo
{
class GameObject;
}

namespace Scripting
{
// Destruction after the delay; with no delay a behaviour is disabled at once, and a game object's
// behaviours and those of its direct children. Refused with an error outside play mode.
void DestroyObjectFromScripting(PPtr<Object> object, float delay);
// Destruction now. An asset read from a file is destroyed only with allowDestroyingAssets; without
// it an error is logged and nothing is destroyed.
void DestroyObjectFromScriptingImmediate(Object* object, bool allowDestroyingAssets);
// Disables every behaviour on the game object (the count is re-read after each disable).
void DisableBehaviours(Korvo::GameObject* gameObject);
// Unloads one asset read from a file; game objects, components and bundles are refused with an error.
void UnloadAssetFromScripting(Object* object);

// A new scriptable object of the type's class; null for a type without a class.
ScriptingObject* CreateScriptableObjectWithType(ScriptingObject* systemType, bool applyDefaults);
// A new scriptable object of the runtime script of that class name; null (with an error) otherwise.
ScriptingObject* CreateScriptableObject(const std::string& className);
// Gives an instance made with its script constructor its engine object (with a warning).
void CreateEngineScriptableObject(ScriptingObject* instance);

// By-name messages: true when some behaviour had the method. Disabled behaviours receive them too;
// an inactive game object receives nothing.
bool SendScriptingMessage(Korvo::GameObject& gameObject, const char* methodName, ScriptingObject* argument);
bool SendScriptingMessage(Korvo::GameObject& gameObject, const std::string& methodName, ScriptingObject* argument);
bool SendScriptingMessageUpwards(Korvo::GameObject& gameObject, const char* methodName, ScriptingObject* argument);
bool SendScriptingMessageUpwards(Korvo::GameObject& gameObject, const std::string& methodName,
                                 ScriptingObject* argument);
bool BroadcastScriptingMessage(Korvo::GameObject& gameObject, const char* methodName, ScriptingObject* argument);
bool BroadcastScriptingMessage(Korvo::GameObject& gameObject, const std::string& methodName, ScriptingObject* argument);
}

// A game object with a Transform; a null name gives "New Game Object".
Korvo::GameObject* ZamoCreateGameObject(const char* name);
// Adds a component of the type (a script behaviour class, or an engine class named like the type);
// the new component's wrapper, or null with a log line.
ScriptingObject* ZamoAddComponentWithType(Korvo::GameObject& gameObject, ScriptingObject* systemType);

// The texts the operations log.
extern const char* const kDestroyInEditModeMessage;
extern const char* const kDestroyAssetRefusedMessage;
