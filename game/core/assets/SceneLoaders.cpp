#include "game/core/assets/SceneLoaders.h"

#include "game/core/startup/ServerLaunchMessage.h"
#include "game/debug/LoadProfile.h"
#include "game/ui/framework/Popups.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/SceneManagement.h"

namespace Game
{
using ReravUveruv::SceneManagement::LoadSceneMode;
using ReravUveruv::SceneManagement::SceneManager;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Assets = Protocol::Assets;

namespace
{
void LogText(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text).Get())); }
}

// [SECTION] LoadLoginScene
void LoadLoginScene::Start() { StartCoroutine_Auto(LoadAndAwaitMessage()); }

void LoadLoginScene::AllowActivation()
{
    if (loadOperation)
        loadOperation->set_allowSceneActivation(true);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LoadLoginScene::LoadAndAwaitMessage()
{
    loadOperation = SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Additive);
    if (loadOperation)
        loadOperation->set_allowSceneActivation(false);

    const Ref<ServerLaunchMessageStatus> status = ServerLaunchMessageStatus::New();
    const String platform = ServerLaunchMessageStatus::GetMessagePlatform();
    co_yield StartCoroutine_Auto(status->RequestMessageDataAsCoroutine(platform));
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        co_return;
    Ref<ServerLaunchMessage> message = status->GetMessage();
    if (!message && !platform.IsNull())
    {
        co_yield StartCoroutine_Auto(status->RequestMessageDataAsCoroutine(String()));
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            co_return;
        message = status->GetMessage();
    }

    if (message)
    {
        // Closing the popup either way lets the scene activate.
        const ScriptRuntime::WeakRef<LoadLoginScene> self(this);
        const Action allow = Action::From([self] {
            if (const Ref<LoadLoginScene> loader = self.Lock(); loader && ReravUveruv::Object::IsNativeObjectAlive(loader.Get()))
                loader->AllowActivation();
        });
        ErrorPanel::DoStandardError(message->title, message->message, allow, allow);
    }
    else
        AllowActivation();

    while (loadOperation && !loadOperation->get_isDone())
    {
        co_yield nullptr;
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            co_return;
    }
    ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()));
}

// [SECTION] LoadLevelAdditive
void LoadLevelAdditive::Start()
{
    if (!loadAsync)
    {
        StartLoad();
        return;
    }
    LogText(Assets::kLoadLevelStarted + sceneName.ToUTF8());
    StartCoroutine(String("StartLoadAsync"));
}

void LoadLevelAdditive::StartLoad() { SceneManager::LoadScene(sceneName, LoadSceneMode::Additive); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LoadLevelAdditive::StartLoadAsync()
{
    const String name = sceneName;
    const std::string node = Assets::kLoadLevelProfilePrefix + name.ToUTF8();
    const bool profiling = LoadProfile::enabled;
    if (profiling)
        LoadProfile::RecordStart(node);
    const Ref<ReravUveruv::AsyncOperation> operation = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
    if (operation)
        co_yield operation;
    LogText(Assets::kLoadLevelDone + name.ToUTF8());
    if (profiling)
        LoadProfile::RecordEnd(node);
}

void RegisterSceneLoaderClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LoadLoginScene>("", "LoadLoginScene")
        .Messages()
        .Field("sceneName", &LoadLoginScene::sceneName)
        .Field("loadOperation", &LoadLoginScene::loadOperation);
    image.Class<LoadLevelAdditive>("", "LoadLevelAdditive")
        .Messages()
        .Method<&LoadLevelAdditive::StartLoadAsync>("StartLoadAsync")
        .Method<&LoadLevelAdditive::StartLoad>("StartLoad")
        .Field("sceneName", &LoadLevelAdditive::sceneName)
        .Field("loadAsync", &LoadLevelAdditive::loadAsync);
}
}
