#pragma once
// The internal calls of the script classes AsyncOperation, Resources (loading, the search of every
// object and the collection of unused assets), SceneManager and Scene, and the handle that engine
// code makes for an operation it hands to scripts.

#include "Runtime/ScriptApi/SceneManagement.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>
#include <string>

class AsyncOperation;

namespace Scripting
{
// The text an operation's priority setter logs for a negative value.
extern const char* const kNegativePriorityMessage;

// A new script handle of the class (an AsyncOperation or derived class of the core table) made
// without a constructor, holding the operation and taking over the caller's reference to it. A null
// operation gives null; without a class the
// operation is released and the result is null.
ScriptingObject* CreateScriptingAsyncOperation(ScriptingClass* klass, AsyncOperation* operation);
// The resources look-up by path and script type: the first container entry at the path whose wrapper
// is of the type, or a game object's own first component of it; null when none is. A null type
// raises NullReferenceException "(null)".
ScriptingObject* LoadResourceOfType(const std::string& path, ScriptingObject* systemType);
}

// [SECTION] AsyncOperation
void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObject* self);
uint8_t AsyncOperation_Get_Custom_PropIsDone(ScriptingObject* self);
float AsyncOperation_Get_Custom_PropProgress(ScriptingObject* self);
int32_t AsyncOperation_Get_Custom_PropPriority(ScriptingObject* self);
void AsyncOperation_Set_Custom_PropPriority(ScriptingObject* self, int32_t priority);
uint8_t AsyncOperation_Get_Custom_PropAllowSceneActivation(ScriptingObject* self);
void AsyncOperation_Set_Custom_PropAllowSceneActivation(ScriptingObject* self, uint8_t allow);

// [SECTION] Resources
ScriptingObject* Resources_CUSTOM_Load(ScriptingString* path, ScriptingObject* systemType);
ScriptingArray* Resources_CUSTOM_FindObjectsOfTypeAll(ScriptingObject* systemType);
ScriptingObject* Resources_CUSTOM_UnloadUnusedAssets();

// [SECTION] SceneManager and Scene
void SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene(ReravUveruv::SceneManagement::Scene& scene);
void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByName(ScriptingString* name, ReravUveruv::SceneManagement::Scene& scene);
ScriptingObject* SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(ScriptingString* sceneName, int32_t buildIndex,
                                                                     uint8_t isAdditive, uint8_t mustCompleteNextFrame);
uint8_t Scene_CUSTOM_IsValidInternal(int32_t handle);
ScriptingString* Scene_CUSTOM_GetNameInternal(int32_t handle);
uint8_t Scene_CUSTOM_GetIsLoadedInternal(int32_t handle);
int32_t Scene_CUSTOM_GetRootCountInternal(int32_t handle);
void Scene_CUSTOM_GetRootGameObjectsInternal(int32_t handle, ScriptingObject* list);
