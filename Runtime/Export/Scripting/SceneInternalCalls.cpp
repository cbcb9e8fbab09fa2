#include "Runtime/Export/Scripting/SceneInternalCalls.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/GetComponent.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <algorithm>
#include <vector>

using ReravUveruv::SceneManagement::Scene;

namespace
{
using OperationField = ScriptingObjectWithIntPtrField<AsyncOperation>;

KorvoScene* SceneOf(int32_t handle)
{
    return handle != 0 ? GetSceneManager().GetScene(handle) : nullptr;
}
} // namespace

namespace Scripting
{
const char* const kNegativePriorityMessage = "Priority can't be set to negative value";

ScriptingObject* CreateScriptingAsyncOperation(ScriptingClass* klass, AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    if (klass == nullptr) // no script class to hold it: the reference is given back, not leaked
    {
        operation->Release();
        return nullptr;
    }
    ScriptingObject* handle = scripting_object_new(klass);
    OperationField(handle).SetPtr(operation);
    return handle;
}

ScriptingObject* LoadResourceOfType(const std::string& path, ScriptingObject* systemType)
{
    RaiseIfNull(systemType);
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    ResourceManager* resources = GetResourceManagerPtr();
    if (klass == nullptr || resources == nullptr)
        return nullptr;
    std::string key = path;
    std::replace(key.begin(), key.end(), '\\', '/');
    const ResourceManager::range entries = resources->GetPathRange(key);
    // Copied: resolving entries may read objects.
    std::vector<int> ids;
    for (auto it = entries.first; it != entries.second; ++it)
        ids.push_back(it->second.GetInstanceID());
    ScriptingObject* result = nullptr;
    for (int id : ids)
    {
        Object* object = resources->LoadEntry(id);
        if (object == nullptr)
            continue;
        ScriptingObject* wrapper = ScriptingWrapperFor(object);
        if (wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            result = wrapper;
        else if (auto* gameObject = dynamic_cast<Korvo::GameObject*>(object))
            result = ScriptingGetComponentsOfTypeFromGameObjectFastPath(gameObject, systemType);
        if (result != nullptr)
            break;
    }
    // Procedural textures the load queued are generated before the script sees the asset.
    PreloadServices& services = GetPreloadServices();
    if (services.HasSubstanceSystem())
        services.SubstanceWaitFinished();
    return result;
}
} // namespace Scripting

// [SECTION] AsyncOperation
void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObject* self)
{
    OperationField field(self);
    field.GetPtr(); // "GetRef" without an operation
    // Cleared with the release, so a second call (a finalizer after an explicit release) raises
    // instead of releasing twice.
    field.Release()->Release();
}

uint8_t AsyncOperation_Get_Custom_PropIsDone(ScriptingObject* self)
{
    return ToScriptingBool(OperationField(self).GetReference().IsDone());
}

float AsyncOperation_Get_Custom_PropProgress(ScriptingObject* self)
{
    return OperationField(self).GetReference().GetProgress();
}

int32_t AsyncOperation_Get_Custom_PropPriority(ScriptingObject* self)
{
    return OperationField(self).GetReference().GetPriority();
}

void AsyncOperation_Set_Custom_PropPriority(ScriptingObject* self, int32_t priority)
{
    if (priority < 0)
    {
        ErrorString(Scripting::kNegativePriorityMessage);
        priority = 0;
    }
    OperationField(self).GetReference().SetPriority(priority);
}

uint8_t AsyncOperation_Get_Custom_PropAllowSceneActivation(ScriptingObject* self)
{
    return ToScriptingBool(OperationField(self).GetReference().GetAllowSceneActivation());
}

void AsyncOperation_Set_Custom_PropAllowSceneActivation(ScriptingObject* self, uint8_t allow)
{
    OperationField(self).GetReference().SetAllowSceneActivation(FromScriptingBool(allow));
}

// [SECTION] Resources
ScriptingObject* Resources_CUSTOM_Load(ScriptingString* path, ScriptingObject* systemType)
{
    return Scripting::LoadResourceOfType(scripting_cpp_string_for(path), systemType);
}

ScriptingArray* Resources_CUSTOM_FindObjectsOfTypeAll(ScriptingObject* systemType)
{
    return Scripting::FindObjectsOfType(systemType, Scripting::kFindAnything);
}

ScriptingObject* Resources_CUSTOM_UnloadUnusedAssets()
{
    return Scripting::CreateScriptingAsyncOperation(GetCoreScriptingClasses().asyncOperation,
                                                    CreateUnloadUnusedAssetsOperation(true));
}

// [SECTION] SceneManager
void SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene(Scene& scene)
{
    KorvoScene* active = GetSceneManager().GetActiveScene();
    scene.m_Handle = active != nullptr ? active->GetHandle() : 0;
}

void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByName(ScriptingString* name, Scene& scene)
{
    KorvoScene* found = GetSceneManager().FindSceneByName(scripting_cpp_string_for(name));
    scene.m_Handle = found != nullptr ? found->GetHandle() : 0;
}

ScriptingObject* SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(ScriptingString* sceneName, int32_t buildIndex,
                                                                     uint8_t isAdditive, uint8_t mustCompleteNextFrame)
{
    const std::string name = scripting_cpp_string_for(sceneName);
    SceneBuildInfo info;
    if (!GetSceneBuildInfo(name, buildIndex, info))
        return nullptr;
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        info.scenePath, info.filePath, info.assetPath, KorvoGUID(), info.buildIndex,
        FromScriptingBool(isAdditive) ? RuntimeSceneManager::kLoadAdditive : RuntimeSceneManager::kLoadSingle,
        FromScriptingBool(mustCompleteNextFrame), &scene);
    if (buildIndex == -1 && scene != nullptr)
        scene->SetName(name);
    return Scripting::CreateScriptingAsyncOperation(GetCoreScriptingClasses().asyncOperation, operation);
}

// [SECTION] Scene
uint8_t Scene_CUSTOM_IsValidInternal(int32_t handle)
{
    return ToScriptingBool(SceneOf(handle) != nullptr);
}

ScriptingString* Scene_CUSTOM_GetNameInternal(int32_t handle)
{
    KorvoScene* scene = SceneOf(handle);
    return scene != nullptr ? scripting_string_new(scene->GetName().c_str()) : nullptr;
}

uint8_t Scene_CUSTOM_GetIsLoadedInternal(int32_t handle)
{
    KorvoScene* scene = SceneOf(handle);
    return ToScriptingBool(scene != nullptr && scene->IsLoaded());
}

int32_t Scene_CUSTOM_GetRootCountInternal(int32_t handle)
{
    KorvoScene* scene = SceneOf(handle);
    return scene != nullptr ? scene->GetRootCount() : 0;
}

void Scene_CUSTOM_GetRootGameObjectsInternal(int32_t handle, ScriptingObject* list)
{
    KorvoScene* scene = SceneOf(handle);
    if (scene == nullptr || list == nullptr)
        return;
    ScriptingArray* items = Scripting::GetScriptingListBackingArray(list);
    const size_t capacity = items != nullptr ? items->GetLength() : 0;
    size_t written = 0;
    for (auto it = scene->GetRoots().begin(); it != scene->GetRoots().end() && written < capacity; ++it)
    {
        Korvo::GameObject* gameObject = it->GetData()->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        Scripting::SetScriptingArrayObjectElementImpl(items, written++, Scripting::ScriptingWrapperFor(gameObject));
    }
    Scripting::FinishScriptingListFill(list, written);
}
