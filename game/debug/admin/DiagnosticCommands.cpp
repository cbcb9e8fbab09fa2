// The admin commands that look at and drive the client: bundles and the loading state, texture
// throttling, the UI root, cameras, pausing, the collector, the download cache, the time scale, the
// movie capture, the asset hammer, the performance window, the mini-game, restarts and skips.
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/debug/LoadProfile.h"
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/displays/FlyCamera.h"
#include "game/debug/displays/HierarchyDebugger.h"
#include "game/debug/displays/PerformanceManagerUI.h"
#include "game/platform/Performance.h"
#include "game/presentation/SpaceCamera.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Liveness.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace DiagTexts = Protocol::Diagnostics;

namespace
{
using AdminFormat::Count;

// The UI root, looked up again when empty or destroyed.
Ref<ReravUveruv::GameObject> GuiRoot()
{
    if (!IsLive(TolvariCommands::guiRoot))
        TolvariCommands::guiRoot = ReravUveruv::GameObject::Find(String(Protocol::Ui::kUIRootName));
    return TolvariCommands::guiRoot;
}

[[maybe_unused]] const bool s_GuiRootReset = (ScriptRuntime::RegisterResetHook("TolvariCommandsGuiRoot", [] { TolvariCommands::guiRoot = nullptr; }),
                                              true);

const char* ClearFlagsName(ReravUveruv::CameraClearFlags flags)
{
    switch (flags)
    {
    case ReravUveruv::CameraClearFlags::Skybox: return "Skybox";
    case ReravUveruv::CameraClearFlags::SolidColor: return "SolidColor";
    case ReravUveruv::CameraClearFlags::Depth: return "Depth";
    case ReravUveruv::CameraClearFlags::Nothing: return "Nothing";
    }
    return "";
}

std::string SortModeName(int32_t mode)
{
    switch (mode)
    {
    case 0: return "Default";
    case 1: return "FrontToBack";
    case 2: return "NoDistanceSort";
    }
    return std::to_string(mode);
}
}

String TolvariCommands::AssetBundlesShow(const ConsoleArguments&) { return String(DiagTexts::kBundlesNotAvailable); }

String TolvariCommands::AssetBundlesClear(const ConsoleArguments&) { return String(DiagTexts::kBundlesNotAvailable); }

String TolvariCommands::PrintLoadingState(const ConsoleArguments&) { return AssetBundleManager::get_instance()->PrintLoadingState(); }

String TolvariCommands::PrintLoadingProfile(const ConsoleArguments&) { return String(LoadProfile::GetLog()); }

String TolvariCommands::ThrottleTextures(const ConsoleArguments& arguments)
{
    const String typed = AdminFormat::Checked(arguments, 0);
    WebSprite::maxLowPriorityLoads = AdminFormat::Strict(typed);
    return String(std::string(DiagTexts::kThrottleSet) + (typed.IsNull() ? std::string() : typed.ToUTF8()));
}

String TolvariCommands::ToggleGUI(const ConsoleArguments&)
{
    if (const Ref<ReravUveruv::GameObject> root = GuiRoot(); IsLive(root))
        root->SetActive(!root->get_activeSelf());
    return String("");
}

String TolvariCommands::DestroyGUI(const ConsoleArguments&)
{
    const Ref<ReravUveruv::GameObject> root = GuiRoot();
    if (!IsLive(root))
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    ReravUveruv::Object::DestroyImmediate(root);
    return String(DiagTexts::kGuiDestroyed);
}

String TolvariCommands::SpaceCameraInfo(const ConsoleArguments&)
{
    if (!SpaceCamera::get_exists())
        return String("");
    const Ref<ReravUveruv::Camera> camera = SpaceCamera::get_instance()->get_cam();
    if (!IsLive(camera))
        return String("");
    const std::string text = std::string(DiagTexts::kCameraEnabled) + (camera->get_enabled() ? "True" : "False") + "\n" +
                             DiagTexts::kCameraClearFlags + ClearFlagsName(camera->get_clearFlags()) + "\n" + DiagTexts::kCameraCullingMask +
                             std::to_string(camera->get_cullingMask()) + "\n" + DiagTexts::kCameraFieldOfView +
                             NumberText(camera->get_fieldOfView()) + "\n" + DiagTexts::kCameraSortMode +
                             SortModeName(camera->get_opaqueSortMode()) + "\n";
    return String(text);
}

String TolvariCommands::ToggleMovieCapture(const ConsoleArguments& arguments)
{
    if (MovieCapture::get_exists())
    {
        ReravUveruv::Object::Destroy(MovieCapture::get_instance()->get_gameObject());
        return String(DiagTexts::kMovieCaptureToggled);
    }
    const Ref<MovieCapture> capture =
        ReravUveruv::GameObject::New(String(DiagTexts::kMovieCaptureObject))->AddComponent<MovieCapture>();
    int32_t size = 0;
    if (Count(arguments) > 0 && AdminFormat::TryRead((*arguments)[0], &size) && IsLive(capture))
        capture->sizeMultiplier = std::clamp(size, 1, DiagTexts::kMovieSizeMax);
    return String(DiagTexts::kMovieCaptureToggled);
}

String TolvariCommands::AssetHammer(const ConsoleArguments& arguments)
{
    const String bundle = Count(arguments) > 0 ? (*arguments)[0] : String(DiagTexts::kHammerDefaultBundle);
    const String asset = Count(arguments) > 1 ? (*arguments)[1] : bundle;
    StartCoroutine(RunAssetHammer(bundle, asset));
    return AdminFormat::Texts(DiagTexts::kHammerStarted, {bundle, asset});
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TolvariCommands::RunAssetHammer(String bundleName, String assetName)
{
    for (;;)
    {
        const Ref<AssetBundleLoadAssetOperation> operation = AssetBundleManager::get_instance()->LoadAssetAsync(bundleName, assetName);
        bool waited = false;
        while (operation && !operation->IsDone())
        {
            waited = true;
            co_yield nullptr;
        }
        const Ref<ReravUveruv::Object> asset = operation ? operation->GetAsset() : nullptr;
        AssetBundleManager::get_instance()->UnloadAssetBundle(bundleName);
        ReravUveruv::Debug::Log(Ref<::ScriptingObject>(asset.Get()));
        // A load that completed at once would start the next cycle in this frame, and the frame
        // would never end.
        if (!waited)
            co_yield nullptr;
    }
}

String TolvariCommands::PerformanceMgr(const ConsoleArguments&)
{
    if (!PerformanceManager::get_exists())
        return String(DiagTexts::kNoPerformanceManager);
    const Ref<ReravUveruv::GameObject> host = PerformanceManager::get_instance()->get_gameObject();
    if (const Ref<PerformanceManagerUI> window = host->GetComponent<PerformanceManagerUI>(); IsLive(window))
        ReravUveruv::Object::DestroyImmediate(window);
    else
        host->AddComponent<PerformanceManagerUI>();
    return String(DiagTexts::kPerformanceToggled);
}

String TolvariCommands::ForceRestart(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 1 && (*arguments)[0] == String(DiagTexts::kRestartNowKeyword))
    {
        GameInit::ForceRestart(true);
        return String("");
    }
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    ConfirmationPopupPanel::Build()
        ->Message(String(DiagTexts::kRestartMessage))
        ->ConfirmText(String(DiagTexts::kRestartConfirm))
        ->CancelText(String(DiagTexts::kPopupCancel))
        ->UseBigConfirm(false)
        ->OnConfirm(Action::From([weak] {
            if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
                commands->OnForceRestartConfirm();
        }))
        ->Show();
    return String("");
}

void TolvariCommands::OnForceRestartConfirm() { GameInit::ForceRestart(true); }

String TolvariCommands::SuperSkip(const ConsoleArguments& arguments)
{
    const Ref<TolvariCommands> self(this);
    TutorialSkip(arguments);
    if (IsLive(self))
        SkipDispute(arguments);
    if (IsLive(self))
        SkipMission(arguments);
    return String(DiagTexts::kSuperSkipped);
}

String TolvariCommands::ActiveCameras(const ConsoleArguments&)
{
    std::string text;
    if (Ref<ScriptRuntime::Array<Ref<ReravUveruv::Camera>>> cameras = ReravUveruv::Object::FindObjectsOfType<ReravUveruv::Camera>())
        for (const Ref<ReravUveruv::Camera>& camera : *cameras)
            if (ReravUveruv::Object::op_Implicit(camera) && camera->get_enabled())
                text += camera->get_gameObject()->get_name().ToUTF8() + DiagTexts::kCameraSeparator +
                        std::to_string(camera->get_cullingMask()) + "\n";
    const String reply(text.c_str());
    ReravUveruv::Debug::Log(Ref<::ScriptingObject>(reply.Get()));
    return reply;
}

String TolvariCommands::Background(const ConsoleArguments&)
{
    if (GameInit::get_exists())
        GameInit::get_instance()->HandlePauseChange(true);
    return String(DiagTexts::kBackground);
}

String TolvariCommands::Foreground(const ConsoleArguments&)
{
    if (GameInit::get_exists())
        GameInit::get_instance()->HandlePauseChange(false);
    return String(DiagTexts::kForeground);
}

String TolvariCommands::GCCollect(const ConsoleArguments&)
{
    scripting_gc_collect_unsafe(scripting_gc_maxgeneration());
    ReravUveruv::Resources::UnloadUnusedAssets(); // not awaited
    return String("");
}

String TolvariCommands::ClearCache(const ConsoleArguments&)
{
    ReravUveruv::Caching::CleanCache();
    return String(DiagTexts::kCacheCleared);
}

String TolvariCommands::StartTheGame(const ConsoleArguments&)
{
    // The launcher is found by its registered name: the disc game is a library of its own.
    UIMgr::get_Instance()->GotoPanelByName(Protocol::Presentation::DiscGame::kLauncherName);
    const Ref<Character> captain = Account::get_Captain();
    return String(std::string(DiagTexts::kTheGameStarted) + std::to_string(captain ? captain->hiddenGameLevel : 0));
}

String TolvariCommands::Timescale(const ConsoleArguments& arguments)
{
    if (!arguments || arguments->GetLength() == 0)
        return OwnHelp("Timescale");
    StopCoroutine(String(DiagTexts::kVariableTimescaleMethod));
    const String word = (*arguments)[0];
    if (!word.IsNull() && word.ToUTF8() == DiagTexts::kTimescaleVariableKeyword)
    {
        StartCoroutine(String(DiagTexts::kVariableTimescaleMethod));
        return String(DiagTexts::kTimescaleVariableStarted);
    }
    const std::optional<float> scale = DebugFields::ParseFloat(word.IsNull() ? std::string() : word.ToUTF8());
    if (!scale)
        return String(DiagTexts::kTimescaleNotANumber);
    ReravUveruv::Time::set_timeScale(*scale);
    return String((DiagTexts::kTimescaleSet + NumberText(*scale)).c_str());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TolvariCommands::VariableTimescale()
{
    for (;;)
    {
        ReravUveruv::Time::set_timeScale(std::sqrt(ReravUveruv::Random::Range(0.0f, DiagTexts::kVariableTimescaleMax)));
        co_yield nullptr;
    }
}
}
