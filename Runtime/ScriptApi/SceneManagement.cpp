#include "Runtime/ScriptApi/SceneManagement.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv::SceneManagement
{
namespace
{
InternalCall<void (*)(Scene&)> s_GetActiveScene(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SceneManagement_SceneManager_INTERNAL_CALL_GetActiveScene));
InternalCall<void (*)(ScriptingString*, Scene&)> s_GetSceneByName(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SceneManagement_SceneManager_INTERNAL_CALL_GetSceneByName));
InternalCall<ScriptingObject* (*)(ScriptingString*, int32_t, uint8_t, uint8_t)> s_LoadSceneAsyncNameIndexInternal(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal));
InternalCall<uint8_t (*)(int32_t)> s_IsValid(KORVO_ICALL_SIGNATURE(ReravUveruv_SceneManagement_Scene_IsValidInternal));
InternalCall<ScriptingString* (*)(int32_t)> s_GetName(KORVO_ICALL_SIGNATURE(ReravUveruv_SceneManagement_Scene_GetNameInternal));
InternalCall<uint8_t (*)(int32_t)> s_GetIsLoaded(KORVO_ICALL_SIGNATURE(ReravUveruv_SceneManagement_Scene_GetIsLoadedInternal));
InternalCall<int32_t (*)(int32_t)> s_GetRootCount(KORVO_ICALL_SIGNATURE(ReravUveruv_SceneManagement_Scene_GetRootCountInternal));
InternalCall<void (*)(int32_t, ScriptingObject*)> s_GetRootGameObjects(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SceneManagement_Scene_GetRootGameObjectsInternal));

using GameObjectList = ScriptRuntime::List<Ref<GameObject>>;
} // namespace

// [SECTION] Scene
bool Scene::IsValid() const { return s_IsValid(m_Handle) != 0; }
String Scene::name() const { return String(s_GetName(m_Handle)); }
bool Scene::isLoaded() const { return s_GetIsLoaded(m_Handle) != 0; }
int32_t Scene::rootCount() const { return s_GetRootCount(m_Handle); }

Ref<Array<Ref<GameObject>>> Scene::GetRootGameObjects() const
{
    Ref<GameObjectList> list = New<GameObjectList>();
    const int32_t count = rootCount();
    list->_items = ScriptRuntime::NewArray<Ref<GameObject>>(size_t(count > 0 ? count : 0));
    GetRootGameObjects(list);
    Ref<Array<Ref<GameObject>>> roots = ScriptRuntime::NewArray<Ref<GameObject>>(size_t(list->_size));
    for (int32_t i = 0; i < list->_size; ++i)
        (*roots)[size_t(i)] = (*list)[i];
    return roots;
}

void Scene::GetRootGameObjects(const Ref<GameObjectList>& rootGameObjects) const
{
    GameObjectList* list = rootGameObjects.Get();
    if (list == nullptr)
        Scripting::RaiseNullException("%s", "");
    const int32_t count = rootCount();
    const size_t capacity = list->_items ? list->_items->GetLength() : 0;
    if (count > 0 && capacity < size_t(count))
    {
        // Capacity = count: the elements move to a backing array of exactly count.
        Ref<Array<Ref<GameObject>>> grown = ScriptRuntime::NewArray<Ref<GameObject>>(size_t(count));
        for (int32_t i = 0; i < list->_size; ++i)
            (*grown)[size_t(i)] = (*list)[i];
        list->_items = grown;
    }
    // Clear.
    for (int32_t i = 0; i < list->_size; ++i)
        (*list)[i] = nullptr;
    list->_size = 0;
    ++list->_version;

    if (!IsValid())
        Scripting::RaiseArgumentException("%s", SceneText::kInvalidScene);
    if (!isLoaded())
        Scripting::RaiseArgumentException("%s", SceneText::kSceneNotLoaded);
    if (count == 0)
        return;
    s_GetRootGameObjects(m_Handle, list);
}

bool Scene::Equals(ScriptingObject* other) const
{
    if (other == nullptr || scripting_object_get_class(other) != ClassOf<Scene>())
        return false;
    return static_cast<const Scene*>(scripting_object_unbox(other))->m_Handle == m_Handle;
}

// [SECTION] SceneManager
Scene SceneManager::GetActiveScene()
{
    Scene scene{0};
    s_GetActiveScene(scene);
    return scene;
}

Scene SceneManager::GetSceneByName(String name)
{
    Scene scene{0};
    s_GetSceneByName(name.Get(), scene);
    return scene;
}

void SceneManager::LoadScene(String sceneName, LoadSceneMode mode)
{
    // The handle is dropped: its finalizer releases the operation.
    s_LoadSceneAsyncNameIndexInternal(sceneName.Get(), -1, mode == LoadSceneMode::Additive ? 1 : 0, 1);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsync(String sceneName, LoadSceneMode mode)
{
    return CastTo<AsyncOperation>(
        s_LoadSceneAsyncNameIndexInternal(sceneName.Get(), -1, mode == LoadSceneMode::Additive ? 1 : 0, 0));
}

void RegisterSceneManagementClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kSceneManagementNameSpace;
    image.Enum<LoadSceneMode>(ns, "LoadSceneMode");
    image.ValueType<Scene>(ns, "Scene").Field("m_Handle", &Scene::m_Handle, kFieldAttributePrivate);
    image.Class<SceneManager>(ns, "SceneManager")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&SceneManager::GetActiveScene>("GetActiveScene")
        .Method<&SceneManager::GetSceneByName>("GetSceneByName")
        .Method<&SceneManager::LoadScene>("LoadScene")
        .Method<&SceneManager::LoadSceneAsync>("LoadSceneAsync");
}
}
