#pragma once
// High-level operations on game objects: adding a component with everything it requires (with
// the refusals and their texts), creating game objects with components, destroying a component or
// a whole hierarchy safely, and descriptive texts. Refusals return null or false; when `error` is
// given it receives the refusal text, otherwise the text is not produced. Main thread only.

#include "Runtime/BaseClasses/GameObject.h"

#include <cstdarg>
#include <string>

struct ScriptingClass;

// What these operations need of the script layer (class 114 and script classes). With none
// installed script behaviours have no script class, no script asset and no requirements.
struct GameObjectUtilityScriptHooks
{
    ScriptingClass* (*scriptClassOf)(Korvo::Component& scriptBehaviour) = nullptr;
    // Short name (used in "(Script)" texts) and namespace-qualified name of the behaviour's class.
    const char* (*scriptClassName)(Korvo::Component& scriptBehaviour) = nullptr;
    const char* (*scriptFullClassName)(Korvo::Component& scriptBehaviour) = nullptr;
    // Gives a freshly added script behaviour its script (or, without one, its class).
    void (*setClass)(Korvo::Component& scriptBehaviour, ScriptingClass* cls) = nullptr;
    // True while the script behaviour is being destroyed (a second destruction is refused).
    bool (*isBeingDestroyed)(Korvo::Component& scriptBehaviour) = nullptr;
    // Runs for each game object of a hierarchy about to be destroyed, before it is marked.
    void (*gameObjectDestroyed)(Korvo::GameObject& go) = nullptr;

    // Script classes: name, namespace, "equal or derived", the nearest base that allows one instance
    // per game object (null for none), the component types the class requires, and the script class
    // that fronts an engine class (null for none).
    const char* (*className)(ScriptingClass* cls) = nullptr;
    const char* (*classNamespace)(ScriptingClass* cls) = nullptr;
    bool (*isSubclassOf)(ScriptingClass* cls, ScriptingClass* base) = nullptr;
    ScriptingClass* (*parentTypeDisallowingMultipleInclusion)(ScriptingClass* cls) = nullptr;
    int (*requiredComponentsOf)(ScriptingClass* cls, ScriptingClass** out, int capacity) = nullptr;
    ScriptingClass* (*classIDToScriptingClass)(int classID) = nullptr;

    // Script assets: the asset of a class (null for none), its script type (0 a valid behaviour,
    // -1 not compiled yet, -3 file and class names differ, -4 abstract, -5 interface, -6 generic,
    // anything else not a behaviour), whether it is an editor script, and its name.
    const void* (*findRuntimeScript)(ScriptingClass* cls) = nullptr;
    // The class of the script asset with this class name (null when there is none).
    ScriptingClass* (*findScriptClassByName)(const char* name) = nullptr;
    int (*scriptType)(const void* script) = nullptr;
    bool (*isEditorScript)(const void* script) = nullptr;
    const char* (*scriptName)(const void* script) = nullptr;
};
void SetGameObjectUtilityScriptHooks(const GameObjectUtilityScriptHooks& hooks);

struct AddComponentData
{
    ClassIDType classID;
    ScriptingClass* scriptClass;
};

// Adding.
Korvo::Component* AddComponent(Korvo::GameObject& go, int classID, ScriptingClass* scriptClass = nullptr,
                               std::string* error = nullptr);
Korvo::Component* AddComponent(Korvo::GameObject& go, const char* className, std::string* error = nullptr);
Korvo::Component* AddComponentUnchecked(Korvo::GameObject& go, int classID, ScriptingClass* scriptClass,
                                        std::string* error);
bool CanAddComponent(Korvo::GameObject& go, int classID);
bool CanAddScript(Korvo::GameObject& go, ScriptingClass* cls, ScriptingClass** disallowingType,
                  ScriptingClass** existing);
bool IsComponentSubclassOfZamoClass(Korvo::Component& c, ScriptingClass* cls);
bool CheckForAbstractClass(Korvo::GameObject& go, ClassIDType classID, std::string* error);
void AddComponentsFromVAList(Korvo::GameObject& go, const char* firstName, va_list more);

// Creating. Component names end with a null.
Korvo::GameObject* CreateGameObject(const std::string& name, const char* firstComponent, ...);
Korvo::GameObject* CreateGameObjectWithHideFlags(const std::string& name, bool activate, int hideFlags,
                                                 const char* firstComponent, ...);
void ActivateGameObject(Korvo::GameObject& go, const std::string& name);
void SetNameAndResetGameObject(Korvo::GameObject& go, const std::string& name);

// Destroying.
void DestroyObjectHighLevel(Object* object, bool skipDependencyCheck = false);
void DestroyGameObjectHierarchy(Korvo::GameObject& go);
bool CanReplaceComponent(Korvo::Component& c, int classID, std::string* error);

// Queries and texts.
class Behaviour;
// For any class but 114 the first component derived from it; for 114 (script behaviours) the first
// one whose script class is `scriptClass` or derived from it (null without a class).
Object* GetComponentWithScript(Korvo::GameObject& go, int classID, ScriptingClass* scriptClass);
// Among the active game objects tagged "MainCamera" (tag 5), the first whose camera (class 20
// exactly) is enabled.
Behaviour* FindMainCamera();
Korvo::Component* FindAncestorComponentExactTypeImpl(Korvo::GameObject& go, int classID);
Korvo::GameObject* FindGameObjectWithTag(unsigned tag);
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data);
// "null", or "<name> (ReravUveruv.<class>)"; a script behaviour names its script's full class.
std::string KorvoObjectToString(Object* object);
std::string GetSceneHierarchyPath(Object* object);
std::string GetSceneHierarchyPathDescriptive(Object* object);

// A hierarchy is deleted in batch records of at most this many objects.
const int kDestroyBatchSize = 256;
