#include "game/core/startup/GameInit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/PlatformUser.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/LoadingBarPanel.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/PlayerRecords.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/GatherScreen.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/social/Social.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/presentation/Presentation.h"
#include "game/ui/framework/Lists.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/core/config/Config.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/LoginMessages.h"
#include "game/ui/framework/Popups.h"
#include "game/core/startup/ServerTargets.h"
#include "game/debug/LoadProfile.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/voyages/VoyageService.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/PlatformServices.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/OutsideKits/OutsideKits.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace Startup = Protocol::Startup;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
struct Statics
{
    bool isFullGame = false;
    std::vector<std::string> restartSteps;
    CallbackDelegate resumeRefreshCallback;
    String overlayText;
    int32_t overlayShown = 0;
};
Statics& S()
{
    static Statics s_Statics;
    return s_Statics;
}
[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("GameInit.statics", [] { S() = Statics(); }), true);

void LogText(const char* text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text).Get())); }
}

void GameInit::Awake()
{
    SingletonViroZizuvadez::Awake();
    TutorialRunner::EnsureExists();
}

void GameInit::Start()
{
    Config::Init();
    S().isFullGame = true;
    AssetBundleManager::SetStartupComponentExists(true); // bundles come from the configured asset host
    NetMsg::InitObjectTypesIfRequired();
    CrashReporting::Init(Config::GetString(String(Startup::kCrashReportingKey)), BuildVersion::get_Revision(), String(""));
    if (attributionCallbacks)
    {
        const ScriptRuntime::WeakRef<GameInit> self(this);
        attributionCallbacks->onConversionData += ScriptRuntime::Delegate<void(String)>::From([self](String data) {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->OnReceivedAttribution(data);
        });
    }
    AppsFlyerDelegate::Initialize();
    OutsideKits::CloudProvider::AddInitializeCompleteListener([] { CloudOnceDelegate::onCloudOnceInitializeComplete(); });
    {
        const ScriptRuntime::WeakRef<GameInit> self(this);
        OutsideKits::CloudProvider::AddLoadCompleteListener([self](bool success) {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->onCloudLoadComplete(success);
        });
        KorvoDeeplinks::OnSet() += ScriptRuntime::Delegate<void(bool)>::From([self](bool arrived) {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->onDeepLinkComplete(arrived);
        });
    }
    OutsideKits::CloudProvider::Initialize(true);
    if (OutsideKits::SocialSignIn::IsInitialized())
        LogText(Startup::kSocialAlreadyInitialized);
    else
    {
        const ScriptRuntime::WeakRef<GameInit> self(this);
        OutsideKits::SocialSignIn::Init([self] {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->OnFacebookInitComplete();
        });
    }
    ReravUveruv::AudioListener::set_volume(Config::GetFloat(String(Startup::kVolumeKey)));
    iPhoneSpeaker::ForceToSpeaker();
    if (const AutomationStart start = InstalledAutomationStart())
        start();
}

GameInit::AutomationStart& GameInit::InstalledAutomationStart()
{
    static AutomationStart start = nullptr;
    return start;
}

void GameInit::Update()
{
    if (connected)
        return;
    if (readyToConnect)
    {
        if (cloudLoadDone)
            _connect();
        return;
    }
    if (cloudLoadDone && ++framesSinceCloudLoad >= Startup::kConnectFrames)
        readyToConnect = true;
}

void GameInit::onCloudLoadComplete(bool success)
{
    cloudLoadDone = true;
    cloudLoadSucceeded = success;
}

void GameInit::onDeepLinkComplete(bool) { readyToConnect = true; }

void GameInit::OnReceivedAttribution(String data)
{
    const Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(2);
    (*kvp)[0] = String(Startup::kAttributionKey);
    (*kvp)[1] = data;
    NetMsg::Send(String(Startup::kAttributionPath), NetMsg::kPost, nullptr, nullptr, kvp);
}

void GameInit::_connect()
{
    connected = true;
    ServerTargets::ChooseTarget();
    CloudOnceDelegate::onCloudLoadComplete(cloudLoadSucceeded);
    if (!KorvoDeeplinks::GetParameter(String(Startup::kLoadProfileParameter)).IsEmpty())
        LoadProfile::enabled = true;
}

bool GameInit::get_isFullGame() { return S().isFullGame; }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameInit::LoadScene(Ref<Location> location, bool showProgress)
{
    const String system = location ? location->system : String();
    if (!location || !location->FindSystem())
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(
            String(std::string(Startup::kNoSystemPrefix) + system.ToUTF8() + Startup::kNoSystemSuffix).Get()));
        co_return;
    }
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    if (const Ref<SpaceWorld> world = SpaceWorld::get_instance())
    {
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(world->get_gameObject().Get()));
        if (manager && !currentMapBundle.IsEmpty())
            manager->UnloadAssetBundle(currentMapBundle);
        // Released script objects go first, so the assets only they held are unused.
        ScriptRuntime::GC::Collect();
        ReravUveruv::Resources::UnloadUnusedAssets();
        co_yield nullptr;
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            co_return;
    }
    currentMapBundle = location->FindMapFile();
    ScriptRuntime::Delegate<void(String, String)> progress;
    if (showProgress && manager)
    {
        mapFileCount = manager->FileCount(currentMapBundle);
        mapFilesLoaded = 0;
        LoadingBarPanel::StartTask(String(Startup::kMapLoadTask), String(Startup::kMapLoadText), true, true);
        const ScriptRuntime::WeakRef<GameInit> self(this);
        progress = ScriptRuntime::Delegate<void(String, String)>::From([self](String bundle, String error) {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->UpdateProgress(bundle, error);
        });
        manager->onBundleFinished += progress;
    }
    const Ref<AssetBundleLoadOperation> operation =
        manager ? manager->LoadLevelAsync(currentMapBundle, String(Startup::kMapSceneName), true) : nullptr;
    while (operation && !operation->IsDone())
    {
        co_yield nullptr;
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            break;
    }
    if (progress)
    {
        manager->onBundleFinished -= progress;
        LoadingBarPanel::EndTask(String(Startup::kMapLoadTask));
    }
    co_yield nullptr;
}

void GameInit::UpdateProgress(String bundleName, String)
{
    ++mapFilesLoaded;
    const bool showNames = Config::GetString(String(Protocol::ConfigKey::kEnvironmentName)).ToUTF8() == Startup::kBundleNamesEnvironment;
    const String text = showNames ? bundleName : LanguageManager::Get(String(Startup::kLoadingText));
    const float fraction = float(mapFilesLoaded) / float(mapFileCount);
    LoadingBarPanel::SetTaskProgress(String(Startup::kMapLoadTask), std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f));
    LoadingBarPanel::SetTaskDisplay(String(Startup::kMapLoadTask), text, false);
}

int32_t GameInit::get_currentViewMode()
{
    const Ref<UIMgr> ui = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    const Ref<ConflictPanel> conflict = ui ? ui->FindPanel<ConflictPanel>() : nullptr;
    if (conflict && conflict->get_Entered())
        return 1;
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    if (map && map->get_open())
        return 2;
    if (SpaceWorld::get_instance())
        return 0;
    return 3;
}

void GameInit::HandlePauseChange(bool pause)
{
    if (pause)
    {
        CustomEvent(this, String(Startup::kPauseEvent)).Send();
        paused = true;
        pauseStartedAt = ReravUveruv::SystemClock::get_now();
        return;
    }
    if (!paused)
        return;
    paused = false;
    CustomEvent(this, String(Startup::kResumeEvent)).Send();
    if (restartOnResume)
    {
        restartOnResume = false;
        ForceRestart(false);
        return;
    }
    const double seconds =
        double(ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_now()) - ReravUveruv::DateTimeTicks(pauseStartedAt)) / 1e7;
    const Ref<Account> account = NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount));
    const int32_t limit = account && account->environment ? account->environment->restartAfterPauseSeconds : 0;
    if (limit != 0 && seconds > double(limit))
        ForceRestart(false);
    else
        OnResume();
}

void GameInit::OnResume()
{
    if (!AccessToken::IsTokenLoaded() || !ConfigFromServer::get_Loaded() || !Account::get_Loaded())
        return;
    if (!S().resumeRefreshCallback)
        S().resumeRefreshCallback = CallbackDelegate::From([](Ref<NetMsgResponse>) {
            if (UIMgr::get_exists())
                UIMgr::get_Instance()->ClosePanel(ScriptRuntime::ClassOf<GatherQuestPanel>());
        });
    EventMessages::RefreshAll(S().resumeRefreshCallback, nullptr);
}

void GameInit::RestartOnResume()
{
    if (get_exists())
        if (const Ref<GameInit> game = get_instance())
            game->restartOnResume = true;
}

const std::vector<std::string>& GameInit::RestartSteps() { return S().restartSteps; }

void GameInit::ForceRestart(bool force)
{
    std::vector<std::string>& steps = S().restartSteps;
    steps.clear();
    const Ref<AssetBundleManager> bundles = AssetBundleManager::get_exists() ? AssetBundleManager::get_instance() : nullptr;
    if (!force && (!bundles || !bundles->get_isReady() || bundles->get_isLoading()))
        return;
    const auto step = [&steps](const char* name, const auto& run) {
        steps.push_back(name);
        run();
    };
    step("CustomEvent", [] { CustomEvent(nullptr, String(Startup::kRestartEvent)).Send(); });
    step("Animation.Stop", [] {
        if (const auto animations = ReravUveruv::Object::FindObjectsOfType<ReravUveruv::Animation>())
            for (size_t i = 0; i < animations->GetLength(); ++i)
                if (const Ref<ReravUveruv::Animation> animation = (*animations)[i]; ReravUveruv::Object::IsNativeObjectAlive(animation.Get()))
                    animation->Stop();
    });
    step("AudioSource.Stop", [] {
        if (const auto sources = ReravUveruv::Object::FindObjectsOfType<ReravUveruv::AudioSource>())
            for (size_t i = 0; i < sources->GetLength(); ++i)
                if (const Ref<ReravUveruv::AudioSource> source = (*sources)[i]; ReravUveruv::Object::IsNativeObjectAlive(source.Get()))
                    source->Stop();
    });
    const ReravUveruv::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    step("SceneFader.FadeOut", [&] { SceneFader::FadeOut(0.0f, black, Startup::kRestartEasing, nullptr); });
    step("Camera.allCameras", [] {
        if (const auto cameras = ReravUveruv::Camera::get_allCameras())
            for (size_t i = 0; i < cameras->GetLength(); ++i)
                ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>((*cameras)[i].Get()));
    });
    step("NetMsg.Reset", [] { NetMsg::Reset(); });
    step("Account.Reset", [] { Account::Reset(); });
    step("Account.FullReset", [] { Account::FullReset(); });
    step("ConfigFromServer.Reset", [] { ConfigFromServer::Reset(); });
    step("Notification.Reset", [] {
        if (const Ref<Notification> notification = Notification::get_instance())
            notification->Reset();
    });
    step("GameDataUpdates.Reset", [] { GameDataUpdates::Reset(); });
    step("TutorialManager.DestroySelf", [] {
        TutorialManager::DestroySelf();
        TutorialManager::ResetClassState();
    });
    step("SectorMapPanel", [] {
        if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        {
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(map->get_gameObject().Get()), true);
            SectorMapPanel::ClearInstance();
        }
    });
    step("RenderingStack.Reset", [] { RenderingStack::Reset(); });
    step("ObjectPool.Reset", [] { ObjectPool::Reset(); });
    step("PurchaseDelegate.Reset", [] { PurchaseDelegate::Reset(); });
    step("CallToActionManager.Reset", [] { CallToActionManager::Reset(); });
    step("UIButtonSound.Reset", [] { UIButtonSound::Reset(); });
    step("PlatformUser.Reset", [] { PlatformUser::Reset(); });
    step("PlatformService.Reset", [] { PlatformService::Reset(); });
    step("AdContext.Reset", [] { AdContext::Reset(); });
    step("VoyageService.Reset", [] { VoyageService::Reset(); });
    step("GauntletClassState.Reset", [] { GauntletClassState::Reset(); });
    step("AssetBundleManager.UnloadAllBundles", [] {
        if (AssetBundleManager::get_exists())
            if (const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance())
                manager->UnloadAllBundles();
    });
    step("Persistent", [] {
        // The instance is forgotten now: its object goes only at the frame's end, after the reloaded
        // scene's component woke, which then takes over.
        DestroySelf();
        if (const Ref<ReravUveruv::GameObject> persistent = ReravUveruv::GameObject::Find(String(Startup::kPersistentObjectName)))
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(persistent.Get()));
    });
    step("SceneManager.LoadScene", [] { ReravUveruv::SceneManagement::SceneManager::LoadScene(String(Startup::kFirstSceneName)); });
    step("SceneFader.FadeIn", [&] { SceneFader::FadeIn(Startup::kRestartFadeInSeconds, black, Startup::kRestartEasing, nullptr); });
}

void GameInit::DisplayEnvironentInfo(String info)
{
    S().overlayText = info;
    ++S().overlayShown;
    if (get_exists())
    {
        const Ref<GameInit> game = get_instance();
        if (game && game->environmentGroup)
        {
            game->environmentGroup->set_alpha(1.0f);
            if (game->environmentLabel)
                game->environmentLabel->set_text(info);
        }
    }
}

String GameInit::get_EnvironmentInfoText() { return S().overlayText; }
int32_t GameInit::get_EnvironmentInfoShowCount() { return S().overlayShown; }

void ContinueFromReset::Start()
{
    Account::Reset();
    const ScriptRuntime::WeakRef<ContinueFromReset> self(this);
    LoginMessages::Player(CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
                              if (const Ref<ContinueFromReset> component = self.Lock();
                                  component && ReravUveruv::Object::IsNativeObjectAlive(component.Get()))
                                  component->OnSigninSuccess(response);
                          }),
                          ErrorPanel::StandardErrorCallback());
}

void ContinueFromReset::OnSigninSuccess(Ref<NetMsgResponse>)
{
    ReravUveruv::SceneManagement::SceneManager::LoadSceneAsync(String(Startup::kContinueSceneName));
}

void RegisterGameInitClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ContinueFromReset>("", "ContinueFromReset").Messages();
    ScriptRuntime::ClassBuilder<GameInit> game = image.Class<GameInit>("", "GameInit")
                                                     .Messages()
                                                     .Field("attributionCallbacks", &GameInit::attributionCallbacks)
                                                     .Field("environmentGroup", &GameInit::environmentGroup)
                                                     .Field("cloudLoadDone", &GameInit::cloudLoadDone)
                                                     .Field("cloudLoadSucceeded", &GameInit::cloudLoadSucceeded)
                                                     .Field("readyToConnect", &GameInit::readyToConnect)
                                                     .Field("connected", &GameInit::connected)
                                                     .Field("framesSinceCloudLoad", &GameInit::framesSinceCloudLoad);
    SingletonMessages(game);
}

void RegisterGameInitFields()
{
    ScriptRuntime::ClassBuilder<GameInit>(ScriptRuntime::ClassOf<GameInit>()).Field("environmentLabel", &GameInit::environmentLabel);
}
}
