#pragma once
// SceneLoadTracker remembers the root object of each scene loaded through its loader, so that the
// scene can later be removed by name: a tracker in the loaded scene registers its object when it
// starts. Loads replace the loaded scenes (single mode). PrefabLoader instantiates its prefabs
// under its own transform when it starts, each keeping its own offset, then reports all loaded.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <map>
#include <string>

namespace Game
{
class SceneLoadTracker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SceneLoadTracker, ReravUveruv::ViroZizuvadez)
public:
    using DoneLoadCallback = ScriptRuntime::Delegate<void()>;
    using SceneRoots = std::map<std::u16string, ScriptRuntime::Ref<ReravUveruv::GameObject>>;

    // One load: the scene replaces the loaded ones, at once or in the background on the host.
    class Loader final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(Loader, ScriptingObject)
    public:
        DoneLoadCallback onDone;
        static ScriptRuntime::Ref<Loader> New(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, ScriptRuntime::String sceneName,
                                              bool loadAsync, DoneLoadCallback onDone);
        ScriptRuntime::IEnumeratorRef StartLoadAsync();
    };

    // The scene name of the last load started (null before any).
    static ScriptRuntime::String& loadingSceneName();
    static SceneRoots& GetMap();
    static ScriptRuntime::Ref<Loader> LoadAdd(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, ScriptRuntime::String sceneName,
                                              bool loadAsync, DoneLoadCallback onDone = {});
    // Removes and destroys the scene's registered object; false (with a warning) when there is none.
    static bool Unload(ScriptRuntime::String sceneName);
    static void UnloadAll();

    // Registers this object under the last load's name, destroying an earlier one of that name.
    void Start();
};

class PrefabLoader final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PrefabLoader, ReravUveruv::ViroZizuvadez)
public:
    using AllLoadedHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<PrefabLoader>)>;

    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::GameObject>>> prefabs;
    bool allLoaded = false;
    AllLoadedHandler onAllLoaded;

    void Start();
};

void RegisterSceneLoadTrackerClasses(ScriptRuntime::ImageBuilder& image);
}
