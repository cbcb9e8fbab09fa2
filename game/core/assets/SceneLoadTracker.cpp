#include "game/core/assets/SceneLoadTracker.h"

#include "game/core/protocol/AssetsProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <vector>

namespace Game
{
using ReravUveruv::SceneManagement::LoadSceneMode;
using ReravUveruv::SceneManagement::SceneManager;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Tracker = Protocol::Assets::SceneTracker;

namespace
{
struct TrackerState
{
    String loadingSceneName;
    SceneLoadTracker::SceneRoots roots;
};
TrackerState& State()
{
    static TrackerState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_TrackerReset = (ScriptRuntime::RegisterResetHook("SceneLoadTracker", [] { State() = TrackerState(); }), true);

bool Alive(const Ref<ReravUveruv::GameObject>& object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get()); }
} // namespace

String& SceneLoadTracker::loadingSceneName() { return State().loadingSceneName; }

SceneLoadTracker::SceneRoots& SceneLoadTracker::GetMap() { return State().roots; }

Ref<SceneLoadTracker::Loader> SceneLoadTracker::Loader::New(Ref<ReravUveruv::ViroZizuvadez> host, String sceneName, bool loadAsync,
                                                            DoneLoadCallback onDone)
{
    Ref<Loader> loader = ScriptRuntime::New<Loader>();
    loader->onDone = onDone;
    loadingSceneName() = sceneName;
    if (!loadAsync)
        SceneManager::LoadScene(sceneName, LoadSceneMode::Single);
    else if (host)
        host->StartCoroutine_Auto(loader->StartLoadAsync());
    return loader;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SceneLoadTracker::Loader::StartLoadAsync()
{
    const Ref<Loader> self(this);
    const Ref<ReravUveruv::AsyncOperation> operation = SceneManager::LoadSceneAsync(loadingSceneName(), LoadSceneMode::Single);
    while (operation && !operation->get_isDone())
        co_yield nullptr;
    if (self->onDone)
        self->onDone();
}

Ref<SceneLoadTracker::Loader> SceneLoadTracker::LoadAdd(Ref<ReravUveruv::ViroZizuvadez> host, String sceneName, bool loadAsync,
                                                        DoneLoadCallback onDone)
{
    return Loader::New(host, sceneName, loadAsync, onDone);
}

void SceneLoadTracker::Start()
{
    const String name = loadingSceneName();
    if (name.IsEmpty())
        return;
    SceneRoots& roots = GetMap();
    const std::u16string key(name.Units());
    if (const auto found = roots.find(key); found != roots.end() && Alive(found->second) && found->second != get_gameObject())
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(found->second.Get()));
    roots[key] = get_gameObject();
}

bool SceneLoadTracker::Unload(String sceneName)
{
    SceneRoots& roots = GetMap();
    const auto found = sceneName.IsEmpty() ? roots.end() : roots.find(std::u16string(sceneName.Units()));
    if (found == roots.end())
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(Tracker::kUnloadUnknown + (sceneName.IsNull() ? std::string() : sceneName.ToUTF8())).Get()));
        return false;
    }
    const Ref<ReravUveruv::GameObject> object = found->second;
    roots.erase(found);
    const bool alive = Alive(object);
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(Tracker::kUnloading + (alive ? object->get_name().ToUTF8() : std::string())).Get()));
    if (alive)
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
    return true;
}

void SceneLoadTracker::UnloadAll()
{
    std::vector<std::u16string> names;
    for (const auto& [name, object] : GetMap())
        names.push_back(name);
    for (const std::u16string& name : names)
        Unload(String(std::u16string_view(name)));
}

void PrefabLoader::Start()
{
    allLoaded = false;
    const Ref<PrefabLoader> self(this);
    if (prefabs)
        for (size_t i = 0; i < prefabs->GetLength(); ++i)
        {
            // Read each time: an instance's own start-up may have changed the list or this loader.
            if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !prefabs || i >= prefabs->GetLength())
                return;
            const Ref<ReravUveruv::GameObject> prefab = (*prefabs)[i];
            if (!Alive(prefab))
                continue;
            const Ref<ReravUveruv::GameObject> instance = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
            if (!Alive(instance))
                continue;
            const Ref<ReravUveruv::Transform> transform = instance->get_transform();
            const ReravUveruv::Vector3 offset = transform->get_localPosition();
            transform->SetParent(get_transform());
            transform->set_localPosition(offset);
        }
    allLoaded = true;
    if (onAllLoaded)
        onAllLoaded(self);
}

void RegisterSceneLoadTrackerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SceneLoadTracker>("", "SceneLoadTracker").Messages();
    image.Class<SceneLoadTracker::Loader>("", "SceneLoadTracker/Loader");
    image.Class<PrefabLoader>("", "PrefabLoader")
        .Messages()
        .Field("prefabs", &PrefabLoader::prefabs)
        .Field("allLoaded", &PrefabLoader::allLoaded);
}
}
