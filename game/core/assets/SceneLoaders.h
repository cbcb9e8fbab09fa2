#pragma once
// The two scene loaders of the first scenes. LoadLoginScene loads the login scene additively and
// holds its activation until the launch and maintenance message has been fetched and, when there
// is one, its popup closed; then it removes its own game object. LoadLevelAdditive loads a named
// scene additively when it starts, at once or in the background.

#include "game/core/protocol/AssetsProtocol.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class LoadLoginScene final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoadLoginScene, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::String sceneName = ScriptRuntime::String(Protocol::Assets::kLoginSceneName);
    ScriptRuntime::Ref<ReravUveruv::AsyncOperation> loadOperation;

    void Start();
    ScriptRuntime::IEnumeratorRef LoadAndAwaitMessage();

private:
    void AllowActivation();
};

class LoadLevelAdditive final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoadLevelAdditive, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::String sceneName;
    bool loadAsync = true;

    void Start();
    // Loads the scene in the next frame, without waiting.
    void StartLoad();
    ScriptRuntime::IEnumeratorRef StartLoadAsync();
};

void RegisterSceneLoaderClasses(ScriptRuntime::ImageBuilder& image);
}
