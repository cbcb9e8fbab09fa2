// GameInit on the headless frame loop: Start's order across the outside kits, the connect gate
// after the cloud-save load, the server target from a deep link, and the attribution post.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/AutomationMaster.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/presentation/RenderingStack.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/ui/framework/Popups.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/GatherScreen.h"
#include "game/core/json/JsonValue.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/debug/LoadProfile.h"
#include "game/features/social/Social.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/PlatformServices.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/UI/CanvasGroup.h"

#include "Platform/OutsideKits/OutsideKits.h"

#include "Platform/AVFoundation/AudioSession.h"
#include "Platform/Attribution/Attribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using OutsideKits::CloudProvider;
using OutsideKits::KitLog;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Startup = Protocol::Startup;

const bool s_CanvasClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                  [] {
                                      UI::RegisterClass_CanvasGroup();
                                      RegisterClass_Mesh(); // the overlay label's
                                      RegisterClass_Motion();
                                      RegisterClass_AnimationClip();
                                      RegisterClass_Animation();
                                  },
                              true);

class GameInitTest : public GameWorld
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_CanvasClasses);
        GameWorld::SetUp();
        AddTextResource(Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Protocol::ConfigKey::kGameServer + "\":\"http://default.test\",\"" +
                            Protocol::ConfigKey::kRequestRecording + "\":false,\"" + Protocol::ConfigKey::kRequestRecordingFile + "\":\"\",\"" +
                            Startup::kCrashReportingKey + "\":\"crash-key\",\"" + Startup::kVolumeKey + "\":0.25,\"" + Protocol::ConfigKey::kEnvironmentName + "\":\"live\"}");
        for (const char* name : Startup::kTargetNames)
            AddTextResource(std::string(Startup::kTargetResourcePrefix) + name,
                            "{\"" + std::string(Protocol::ConfigKey::kGameServer) + "\":\"http://" + name + ".test\"}");
        AddTextResource(Startup::kBuildInfoResource, std::string(Startup::kRevisionMarker) + "r42\n");
        ScriptedTransport::Get().Clear();
        CloudProvider::HoldForTests(true); // the cloud events come when the test raises them
    }
    // The first scene's object with its component; Start runs in the next frame.
    Ref<GameInit> FirstScene(const Ref<AttributionCallbacks>& callbacks = nullptr)
    {
        Ref<ReravUveruv::GameObject> object = Make("GameInit", nullptr, false);
        Ref<GameInit> game = Add<GameInit>(object);
        game->attributionCallbacks = callbacks;
        object->SetActive(true);
        return game;
    }
    static std::string GameServer() { return Config::GetString(String(Protocol::ConfigKey::kGameServer)).ToUTF8(); }
    // The sent analytics events' names, in order.
    static std::vector<std::string> Events()
    {
        std::vector<std::string> names;
        for (const GameTests::PendingCustomEvent& sent : GameTests::PendingCustomEvents())
            names.push_back(sent.name);
        return names;
    }
    static void BundlesReady(bool ready) { AssetBundleManager::get_instance()->set_isReady(ready); }
    static void PauseLimit(int32_t seconds)
    {
        const Ref<Account> account = NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount));
        account->environment->restartAfterPauseSeconds = seconds;
    }
    // A pause of that many seconds of wall time.
    void Pause(const Ref<GameInit>& game, double seconds)
    {
        SetWallTime(1.8e9, 0);
        game->HandlePauseChange(true);
        SetWallTime(1.8e9 + seconds, 0);
        game->HandlePauseChange(false);
    }
    // Whether a restart ran (and forgets it): the restart's scene load is reported by the engine.
    bool Restarted()
    {
        const bool ran = !GameInit::RestartSteps().empty();
        log->TakeAll(0);
        return ran && std::find(Events().begin(), Events().end(), Startup::kRestartEvent) != Events().end();
    }
};

// [SECTION] Start
TEST_F(GameInitTest, StartRunsItsStepsInOrderAndMarksAFullGame)
{
    ReravUveruv::AudioListener::set_volume(1.0f);
    EXPECT_FALSE(GameInit::get_isFullGame());
    const Ref<GameInit> game = FirstScene();
    EXPECT_TRUE(TutorialRunner::get_exists()) << "Awake makes the auto-player";
    EXPECT_FALSE(TutorialRunner::enabled);
    loop->Frame();

    EXPECT_TRUE(GameInit::get_isFullGame());
    EXPECT_EQ(GameServer(), "http://default.test") << "the default configuration";
    EXPECT_TRUE(NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount))) << "the server types";
    EXPECT_EQ(KitLog::Calls(), (std::vector<std::string>{
                                   "CrashLog.Init(crash-key, r42, )",
                                   "CloudProvider.AddInitializeCompleteListener",
                                   "CloudProvider.AddLoadCompleteListener",
                                   "CloudProvider.Initialize(true)",
                                   "SocialSignIn.Init",
                               }));
    EXPECT_EQ(::Attribution::Current().launches, 1) << "the live target starts attribution";
    EXPECT_EQ(AudioSession::Override(), AudioSession::kOverrideSpeaker) << "the sound goes to the loudspeaker";
    EXPECT_FLOAT_EQ(ReravUveruv::AudioListener::get_volume(), 0.25f);
    EXPECT_EQ(AutomationMaster::InitializeCalls(), 1);
    EXPECT_FALSE(game->connected);
}

TEST_F(GameInitTest, InTheFullGameTheColliderHiderRemovesItsObjectsClickable)
{
    const Ref<ReravUveruv::GameObject> station = ReravUveruv::GameObject::New(String("Station"));
    station->AddComponent<RaycastClickable>();
    FirstScene();
    loop->Frame();
    ASSERT_TRUE(GameInit::get_isFullGame());
    station->AddComponent<ColliderHider>();
    loop->Frame();
    loop->Frame();
    EXPECT_FALSE(station->GetComponent<RaycastClickable>());
    log->TakeAll(0);
}

TEST_F(GameInitTest, ASecondStartLogsTheCrashReportersSecondStartAndSkipsTheSocialKitsInitialisation)
{
    FirstScene();
    loop->Frame();
    KitLog::Clear();
    FirstScene();
    loop->Frame();
    EXPECT_TRUE(log->Take(0, Startup::kCrashReportingAgain));
    EXPECT_TRUE(log->Take(3, Startup::kSocialAlreadyInitialized));
    for (const std::string& call : KitLog::Calls())
        EXPECT_NE(call, "SocialSignIn.Init");
}

TEST_F(GameInitTest, AConversionOfTheAttributionKitPostsItsData)
{
    const Ref<AttributionCallbacks> callbacks = Add<AttributionCallbacks>(Make("attribution"));
    FirstScene(callbacks);
    loop->Frame();
    OutsideKits::Attribution::RaiseConversionData("{\"campaign\":\"x\"}");
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u);
    EXPECT_EQ(ScriptedTransport::Get().At(0).method, "POST");
    EXPECT_EQ(ScriptedTransport::Get().At(0).url, std::string("http://default.test") + Startup::kAttributionPath);
    EXPECT_NE(ScriptedTransport::Get().At(0).body.find(std::string(Startup::kAttributionKey) + "=%7b%22campaign"), std::string::npos)
        << ScriptedTransport::Get().At(0).body;
}

// [SECTION] The connect gate
TEST_F(GameInitTest, WithoutADeepLinkTheConnectRunsOnTheThirdUpdateAfterTheCloudLoadOnce)
{
    const Ref<GameInit> game = FirstScene();
    loop->Frames(3);
    EXPECT_FALSE(game->connected) << "no cloud load yet";
    CloudProvider::RaiseLoadComplete(false);
    loop->Frame();
    loop->Frame();
    EXPECT_FALSE(game->connected);
    EXPECT_FALSE(CloudOnceDelegate::get_IsCloudInitialized());
    loop->Frame();
    EXPECT_TRUE(game->connected);
    EXPECT_TRUE(CloudOnceDelegate::get_IsCloudInitialized()) << "the failed load still releases sign-in";

    // A deep link after the connect changes nothing.
    KorvoDeeplinks::Receive(String("korvo://open?gameserver=staging"));
    loop->Frames(3);
    EXPECT_EQ(GameServer(), "http://default.test");
}

TEST_F(GameInitTest, ADeepLinkBeforeTheCloudLoadConnectsOnTheFirstUpdateWithItsTarget)
{
    const Ref<GameInit> game = FirstScene();
    loop->Frame();
    KorvoDeeplinks::Receive(String("korvo://open?gameserver=staging&loadprofile=1"));
    loop->Frames(2);
    EXPECT_FALSE(game->connected) << "waits for the cloud load";
    EXPECT_FALSE(LoadProfile::enabled);
    CloudProvider::RaiseLoadComplete(true);
    loop->Frame();
    EXPECT_TRUE(game->connected);
    EXPECT_EQ(GameServer(), "http://staging.test");
    EXPECT_EQ(AccessToken::StorageKey().ToUTF8(), std::string(Protocol::TokenStore::kKeyPrefix) + "staging");
    EXPECT_TRUE(CloudOnceDelegate::get_IsCloudInitialized());
    EXPECT_TRUE(LoadProfile::enabled);
}

TEST_F(GameInitTest, ADeepLinkServerOfOtherCaseHugeOrEmptySelectsNothing)
{
    const std::string huge(100000, 's');
    for (const std::string& value : {std::string("Staging"), std::string("STAGING"), huge, std::string("")})
    {
        AccessToken::SetServerTarget(String(""));
        Config::Init();
        const Ref<GameInit> game = FirstScene();
        loop->Frame();
        KorvoDeeplinks::Receive(String("korvo://open?gameserver=" + value));
        CloudProvider::RaiseLoadComplete(true);
        loop->Frame();
        EXPECT_TRUE(game->connected);
        EXPECT_EQ(GameServer(), "http://default.test") << value.substr(0, 20);
        EXPECT_EQ(AccessToken::StorageKey().ToUTF8(), Protocol::TokenStore::kKeyPrefix);
        EXPECT_FALSE(LoadProfile::enabled);
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(game->get_gameObject().Get()));
        log->TakeAll(0);
        log->TakeAll(3);
    }
}

TEST_F(GameInitTest, TheEnvironmentOverlayShowsItsGroupAndTextWhenTheComponentExists)
{
    const Ref<GameInit> game = FirstScene();
    game->environmentGroup = Add<ReravUveruv::CanvasGroup>(Make("overlay"));
    game->environmentGroup->set_alpha(0.0f);
    game->environmentLabel = Add<Text::LumitextUI>(Make("overlay label"));
    GameInit::DisplayEnvironentInfo(String("QA / http://qa.test"));
    EXPECT_EQ(game->environmentGroup->get_alpha(), 1.0f);
    EXPECT_EQ(game->environmentLabel->get_text().ToUTF8(), "QA / http://qa.test");
    EXPECT_EQ(GameInit::get_EnvironmentInfoText().ToUTF8(), "QA / http://qa.test");
}
// [SECTION] Pause and resume
TEST_F(GameInitTest, APauseRestartsOnlyWhenStrictlyLongerThanANonZeroLimit)
{
    const Ref<GameInit> game = FirstScene();
    loop->Frame();
    BundlesReady(true);
    struct Case
    {
        int32_t limit;
        double pause;
        bool restarts;
    };
    // The restarting case last: a restart empties the registry the limit is read from.
    for (const Case& c : {Case{10, 10.0, false}, Case{10, 3.0, false}, Case{0, 100000.0, false}, Case{10, 10.5, true}})
    {
        PauseLimit(c.limit);
        GameTests::ClearCustomEvents();
        Pause(game, c.pause);
        EXPECT_EQ(Restarted(), c.restarts) << c.limit << " / " << c.pause;
        EXPECT_EQ(Events().front(), Startup::kPauseEvent);
        EXPECT_EQ(Events()[1], Startup::kResumeEvent);
    }
}

TEST_F(GameInitTest, AResumeWithoutAPauseSendsNothingAndARestartRequestIsConsumedEvenWhenRefused)
{
    const Ref<GameInit> game = FirstScene();
    loop->Frame();
    game->HandlePauseChange(false);
    EXPECT_TRUE(GameTests::PendingCustomEvents().empty());

    BundlesReady(false);
    GameInit::RestartOnResume();
    EXPECT_TRUE(game->restartOnResume);
    Pause(game, 1.0);
    EXPECT_FALSE(game->restartOnResume);
    EXPECT_FALSE(Restarted()) << "bundles not ready: refused";
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u) << "and no refresh";
}

TEST_F(GameInitTest, OnResumeRefreshesOnlyWhenTokenServerConfigurationAndAccountAreLoaded)
{
    FirstScene();
    loop->Frame();
    const Ref<GatherQuestPanel> gather = Add<GatherQuestPanel>(Make("gather"));
    gather->Open();
    GameInit::OnResume();
    ASSERT_TRUE(AccessToken::SaveInstance(AccessToken::New(String("t"), String("r"), 1e9)));
    GameInit::OnResume();
    JsonSerializable::Deserialize(NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount)).Get(),
                                  Json::Value::NewDict(), 0);
    GameInit::OnResume();
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u) << "the server configuration is not loaded";
    JsonSerializable::Deserialize(ConfigFromServer::get_Instance().Get(), Json::Value::NewDict(), 0);
    ASSERT_TRUE(ConfigFromServer::get_Loaded());
    GameInit::OnResume();
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u);
    EXPECT_EQ(ScriptedTransport::Get().At(0).method, "POST");
    EXPECT_EQ(ScriptedTransport::Get().At(0).url, std::string("http://default.test") + Startup::kRefreshAllEventsPath);
    EXPECT_TRUE(gather->get_Entered());
    ScriptedTransport::Get().Reply(0, 200, "{}");
    loop->Frames(2);
    EXPECT_FALSE(gather->get_Entered()) << "the refresh closes the gather panel";
}

// [SECTION] Restart
TEST_F(GameInitTest, ARestartIsRefusedWhileBundlesAreNotReadyAndOtherwiseRunsItsStepsInOrder)
{
    FirstScene();
    loop->Frame();
    GameInit::ForceRestart(false);
    EXPECT_TRUE(GameInit::RestartSteps().empty()) << "no bundle manager";
    BundlesReady(false);
    GameInit::ForceRestart(false);
    EXPECT_TRUE(GameInit::RestartSteps().empty());
    BundlesReady(true);
    Add<SectorMapPanel>(Make("map"));
    Make("Persistent");
    const Ref<ReravUveruv::GameObject> ship = Make("ship");
    const Ref<ReravUveruv::Animation> animation = Add<ReravUveruv::Animation>(ship);
    const Ref<ReravUveruv::AudioSource> engine = Add<ReravUveruv::AudioSource>(ship);
    const Ref<ReravUveruv::AudioSource> music = Add<ReravUveruv::AudioSource>(Make("music"));
    const Ref<ReravUveruv::Animation> idle = Add<ReravUveruv::Animation>(Make("idle"));
    // A legacy clip as a bundle brings it.
    AnimationClip* clip = ProduceObject<AnimationClip>();
    clip->SetName("hover");
    clip->SetLegacy(true);
    const Ref<ReravUveruv::AnimationClip> hover = ReravUveruv::As<ReravUveruv::AnimationClip>(Scripting::ScriptingWrapperFor(clip));
    for (const Ref<ReravUveruv::Animation>& component : {animation, idle})
    {
        component->AddClip(hover, String("hover"));
        component->Play(String("hover"));
        EXPECT_TRUE(component->IsPlaying(String("hover")));
    }
    for (const Ref<ReravUveruv::AudioSource>& source : {engine, music})
    {
        source->set_clip(audio->Clip(source == engine ? "engine" : "theme"));
        source->set_loop(true);
        source->Play();
        EXPECT_TRUE(source->get_isPlaying());
    }
    RenderingStack::Push(RenderingStack::kSectorMap);
    GameInit::ForceRestart(false);
    // This world makes no canvas: each of the two fades says so.
    EXPECT_TRUE(log->Take(0, Protocol::Presentation::Fader::kMissingParts));
    EXPECT_TRUE(log->Take(0, Protocol::Presentation::Fader::kMissingParts));
    log->TakeAll(0);
    for (const Ref<ReravUveruv::Animation>& component : {animation, idle})
        EXPECT_FALSE(component->IsPlaying(String("hover")));
    for (const Ref<ReravUveruv::AudioSource>& source : {engine, music})
    {
        EXPECT_FALSE(source->get_isPlaying());
        EXPECT_TRUE(audio->Playing(source).empty());
    }
    EXPECT_EQ(GameInit::RestartSteps(),
              (std::vector<std::string>{"CustomEvent", "Animation.Stop", "AudioSource.Stop", "SceneFader.FadeOut", "Camera.allCameras", "NetMsg.Reset", "Account.Reset",
                                        "Account.FullReset", "ConfigFromServer.Reset", "Notification.Reset", "GameDataUpdates.Reset",
                                        "TutorialManager.DestroySelf", "SectorMapPanel", "RenderingStack.Reset", "ObjectPool.Reset",
                                        "PurchaseDelegate.Reset", "CallToActionManager.Reset", "UIButtonSound.Reset", "PlatformUser.Reset",
                                        "PlatformService.Reset", "AdContext.Reset", "VoyageService.Reset", "GauntletClassState.Reset", "AssetBundleManager.UnloadAllBundles", "Persistent",
                                        "SceneManager.LoadScene", "SceneFader.FadeIn"}));
    EXPECT_EQ(RenderingStack::Modes(), std::vector<int32_t>{RenderingStack::kSpaceWorld});
    EXPECT_TRUE(Notification::get_instance()->_resetting) << "the notification client was reset";
    EXPECT_FALSE(SectorMapPanel::get_instance());
    EXPECT_FALSE(ConfigFromServer::get_Loaded());
    loop->Frame();
    EXPECT_FALSE(ReravUveruv::GameObject::Find(String("Persistent")));
    DestroySingleObject(clip);
}

// [SECTION] View mode
TEST_F(GameInitTest, TheViewModeAnswersConflictThenSectorMapThenSpaceSceneThenNone)
{
    const Ref<GameInit> game = FirstScene();
    loop->Frame();
    EXPECT_EQ(game->get_currentViewMode(), 3);
    Add<SpaceWorld>(Make("space"));
    EXPECT_EQ(game->get_currentViewMode(), 0);
    const Ref<SectorMapPanel> map = Add<SectorMapPanel>(Make("map"));
    EXPECT_EQ(game->get_currentViewMode(), 0) << "not open";
    map->open = true;
    EXPECT_EQ(game->get_currentViewMode(), 2);
    const Ref<ConflictPanel> conflict = Add<ConflictPanel>(Make("conflict"));
    EXPECT_EQ(game->get_currentViewMode(), 2) << "registered, not entered";
    conflict->Open();
    EXPECT_EQ(game->get_currentViewMode(), 1);
}
// [SECTION] The map scene
TEST_F(GameInitTest, ALocationMissingFromTheNavigationMapLogsOneErrorAndTouchesNothing)
{
    const Ref<GameInit> game = FirstScene();
    loop->Frame();
    Add<SpaceWorld>(Make("space"));
    game->currentMapBundle = String("old_map");
    const Ref<Location> location = ScriptRuntime::New<Location>();
    location->system = String("sol");
    location->place = String("earth");
    ScriptRuntime::IEnumeratorRef load = game->LoadScene(location, true);
    EXPECT_FALSE(load->MoveNext());
    EXPECT_TRUE(log->Take(0, std::string(Startup::kNoSystemPrefix) + "sol" + Startup::kNoSystemSuffix));
    EXPECT_EQ(log->TakeAll(0), 0) << "one error";
    EXPECT_TRUE(SpaceWorld::get_instance());
    EXPECT_EQ(game->currentMapBundle.ToUTF8(), "old_map");
    EXPECT_FALSE(LoadingBarPanel::HasTask(String(Startup::kMapLoadTask)));
}

TEST_F(GameInitTest, WithoutFilesAFinishedDownloadStillGivesAProgressInZeroToOne)
{
    const Ref<GameInit> game = FirstScene();
    loop->Frame();
    // No files: one finished download still gives a fraction in [0, 1].
    game->mapFileCount = 0;
    game->mapFilesLoaded = 0;
    SetLanguageText(Startup::kLoadingText, "Loading the map");
    LoadingBarPanel::StartTask(String(Startup::kMapLoadTask), String("x"), true, false);
    game->UpdateProgress(String("sol_map"), String());
    EXPECT_FLOAT_EQ(LoadingBarPanel::FindTask(String(Startup::kMapLoadTask))->progress, 1.0f);
    EXPECT_EQ(LoadingBarPanel::FindTask(String(Startup::kMapLoadTask))->displayText.ToUTF8(), "Loading the map");
}
// [SECTION] ContinueFromReset
TEST_F(GameInitTest, ContinueFromResetResetsTheAccountAsksForThePlayerAndShowsAFailure)
{
    Config::Init(); // the first scene's start loaded it
    const Ref<Account> account = FileAccount();
    account->languageChangedLocally = true;
    Add<ContinueFromReset>(Make("continue"));
    loop->Frame();
    EXPECT_FALSE(account->character) << "the account stays, its captain goes";
    EXPECT_FALSE(account->languageChangedLocally);
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u) << "the player request";
    ScriptedTransport::Get().Reply(0, 500, "{}");
    loop->Frames(2);
    const Ref<ErrorPanel> popup = ReravUveruv::Object::FindObjectOfType<ErrorPanel>();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->get_Entered());
    log->TakeAll(0);

    // The player arrives: the next scene is asked for (this world has none to load, so the engine says so).
    Add<ContinueFromReset>(Make("continue again"));
    loop->Frame();
    ASSERT_EQ(ScriptedTransport::Get().Count(), 2u);
    ScriptedTransport::Get().Reply(1, 200, "{}");
    loop->Frames(2);
    EXPECT_TRUE(log->Take(0, std::string("Scene '") + Startup::kContinueSceneName + "'"));
    log->TakeAll(0);
}
}
}
