// The login scene's panel over the scripted transport on the virtual clock: the road from the
// cloud wait through the configuration, the bundle manager, the token (refreshed, provisioned or
// reused), the player and the store fronts to the navigation loader and the game's entry, with the
// requests and the stand-ins' calls checked in order; the failures with their events, popups and
// retries; the lock; and the intro's timing, its tap skip and its audio.
#include "tests/game/core/account/AccountTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"
#include "tests/Shared/TestScreenManager.h"

#include "game/automation/AutomationMaster.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/assets/NavigationLoader.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/platform/Analytics.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/PlatformServices.h"

#include "Platform/AdMediation/AdMediation.h"
#include "game/presentation/Presentation.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/features/tutorial/TutorialRunner.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/UI/CanvasGroup.h"

#include "Platform/OutsideKits/OutsideKits.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GameTests
{
namespace
{
using Game::AutoSignInPanel;
using Game::UIMgr;
namespace SignInTexts = Game::Protocol::Startup::SignIn;
namespace OAuth = Game::Protocol::OAuth;
constexpr char kGame[] = "http://game.test";
constexpr char kAccounts[] = "https://accounts.test";
constexpr char kContent[] = "http://content.test";

const bool s_SignInCanvasClasses = (ScriptComponentTests::ScriptComponentExtraClasses() = [] { UI::RegisterClass_CanvasGroup(); }, true);

int s_Touches = 0;
int FakeTouchCount() { return s_Touches; }

// The tutorial definitions: none.
constexpr char kNoTutorials[] = R"({"action":"data","tutorials":[]})";

// With the re-engagement reminders' definitions, scheduled under their family.
std::string ConfigReply()
{
    std::string definitions;
    for (const char* key : SignInTexts::kSoloReengagement)
        definitions += (definitions.empty() ? "" : ",") +
                       GameTests::Definition(key, SignInTexts::kReengagementKey, Game::Protocol::LocalNotification::kLocalKind, 86400);
    return std::string(R"({"action":"create","config":{"id":1,"asset_host":")") + kContent +
           R"(/","game_config":{"realm":{"id":7,"name":"Alpha"}},"notifications":{)" + definitions + "}}}";
}
std::string Grant(const std::string& token) { return R"({"access_token":")" + token + R"(","refresh_token":"r2","expires_in":864000000})"; }
std::string PlayerReply(bool npe = false)
{
    return std::string(R"([{"action":"create","player":{"id":3,"account_id":42,"npe_complete":)") + (npe ? "true" : "false") +
           R"(}},{"action":"create","character":{"id":5,"display_name":"Jan","level":4}}])";
}

class AutoSignInTest : public AccountWorld
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_SignInCanvasClasses);
        AccountWorld::SetUp();
        const std::string touches = KORVO_ICALL_SIGNATURE(ReravUveruv_Input_get_touchCount);
        scripting_add_internal_call(touches.substr(0, touches.find('(')).c_str(), reinterpret_cast<const void*>(&FakeTouchCount));
        s_Touches = 0;
        namespace Key = Game::Protocol::ConfigKey;
        AddTextResource(Game::Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Key::kGameServer + "\":\"" + kGame + "\",\"" + Key::kRequestRecording + "\":false,\"" +
                            Key::kRequestRecordingFile + "\":\"\",\"" + OAuth::kServiceAddressKey + "\":\"" + kAccounts + "\",\"" +
                            OAuth::kClientIdField + "\":\"" + kClientId + "\",\"" + SignInTexts::kGuestProvisioningKey + "\":" +
                            std::to_string(guestSwitch) + "}");
        Game::Config::Init();
        Transport().Clear();
        Game::AssetBundleManager::SetStartupComponentExists(true);
    }
    void TearDown() override
    {
        panel = nullptr;
        sourceA = sourceB = nullptr;
        Game::NetMsg::Reset();
        Game::PlatformService::Reset();
        loop->Frame();
        AccountWorld::TearDown();
    }
    static ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    static Ref<ReravUveruv::CanvasGroup> Group(const Ref<ReravUveruv::GameObject>& object) { return object->AddComponent<ReravUveruv::CanvasGroup>(); }

    // The login scene's panel; Start runs in the next frame.
    void MakePanel()
    {
        const Ref<ReravUveruv::GameObject> object = Make("AutoSignIn", nullptr, false);
        panel = Add<AutoSignInPanel>(object);
        const Ref<ReravUveruv::GameObject> play = Make("Play");
        Group(play);
        panel->playButton = play->AddComponent<ReravUveruv::UI::Button>();
        sourceA = Make("IntroA")->AddComponent<ReravUveruv::AudioSource>();
        sourceB = Make("IntroB")->AddComponent<ReravUveruv::AudioSource>();
        for (const Ref<ReravUveruv::AudioSource>& source : {sourceA, sourceB})
        {
            source->set_playOnAwake(false);
            source->set_clip(audio->Clip(source == sourceA ? "introA" : "introB", 30.0f));
        }
        panel->introSourceA = sourceA;
        panel->introSourceB = sourceB;
        panel->backdropGroup = Group(Make("Backdrop"));
        panel->logoGroup1 = Group(Make("Logo1"));
        panel->logoGroup2 = Group(Make("Logo2"));
        panel->titleGroup = Group(Make("Title"));
        for (const auto& group : {panel->logoGroup1, panel->logoGroup2})
            group->set_alpha(0.0f);
        const Ref<Game::MasterMixer> mixer = Make("Mixer")->AddComponent<Game::MasterMixer>();
        mixer->musicGroup = audio->Group("Music");
        mixer->mixer = audio->Mixer();
        object->SetActive(true);
        loop->Frame();
    }
    // The stored token of an earlier run, loaded by the cloud step.
    void StoredToken(int64_t lifetimeMilliseconds)
    {
        ASSERT_TRUE(AccessToken::SaveInstance(AccessToken::New(String("stored"), String("refresh"), lifetimeMilliseconds)));
        AccessToken::TokenInstance = nullptr;
    }
    void CloudReady()
    {
        Game::CloudOnceDelegate::onCloudLoadComplete(true);
        loop->Frame();
    }
    // Answers the newest request and lets its coroutine finish.
    void Answer(int status, const std::string& body)
    {
        Transport().Reply(Transport().Count() - 1, status, body);
        loop->Frames(2);
    }
    // The newest request whose "METHOD url" begins with the text; Count() when there is none.
    size_t Last(const std::string& prefix) const
    {
        for (size_t i = Transport().Count(); i-- > 0;)
            if ((Transport().At(i).method + " " + Transport().At(i).url).rfind(prefix, 0) == 0 && !Transport().At(i).answered)
                return i;
        return Transport().Count();
    }
    bool Asked(const std::string& prefix) const { return Last(prefix) < Transport().Count(); }
    // Whether an analytics post's address or body holds the text.
    static bool Posted(const std::string& text)
    {
        for (size_t i = 0; i < Transport().Count(); ++i)
            if (Transport().At(i).method == "POST" && Transport().At(i).url.find(kAccounts) == 0 &&
                (Transport().At(i).url.find(text) != std::string::npos || Transport().At(i).body.find(text) != std::string::npos))
                return true;
        return false;
    }
    // Answers the newest unanswered request of the prefix and lets its coroutine finish.
    void AnswerTo(const std::string& prefix, int status, const std::string& body)
    {
        const size_t index = Last(prefix);
        ASSERT_LT(index, Transport().Count()) << "no request " << prefix;
        Transport().Reply(index, status, body);
        loop->Frames(2);
    }
    std::string Newest() const
    {
        if (Transport().Count() == 0)
            return "<none>";
        const ScriptedTransport::Request& request = Transport().At(Transport().Count() - 1);
        return request.method + " " + request.url.substr(0, request.url.find('?'));
    }
    // The bundle manager's manifest has arrived (its own tests cover the download).
    void BundlesReady()
    {
        Game::AssetBundleManager::get_instance()->set_isReady(true);
        loop->Frames(2);
    }
    static std::string BaseUrl() { return Game::AssetBundleManager::get_instance()->GetBaseDownloadURL().ToUTF8(); }
    bool Logged(const std::string& text) const
    {
        for (const LogLine& line : log->Lines())
            if (line.message.find(text) != std::string::npos)
                return true;
        return false;
    }
    static bool Locked() { return UIMgr::get_Instance()->get_IsUILocked(); }
    // The mixer's voice-over volume after its update; the player is muted first, so a level
    // other than -80 shows the sign-in unmuted them.
    float VoiceOvers()
    {
        loop->Frame();
        return audio->MixerValue(Game::Protocol::Presentation::Mixer::kVoiceOverVolume);
    }
    static void MuteFirst() { Game::MasterMixer::get_instance()->muteVoiceOvers(); }
    static Ref<Game::ErrorPanel> Popup()
    {
        const Ref<Game::ErrorPanel> popup = UIMgr::get_Instance()->FindPanel<Game::ErrorPanel>();
        return popup && popup->get_Entered() ? popup : nullptr;
    }
    static std::vector<std::string> Failures()
    {
        std::vector<std::string> lines;
        for (const GameTests::PendingCustomEvent& event : GameTests::PendingCustomEvents())
            if (event.name == SignInTexts::kFailureEventName)
                lines.push_back(event.subcategory + ":" + event.value);
        return lines;
    }
    // From the cloud wait to the player request, with the token of the case.
    void ToPlayerRequest()
    {
        MakePanel();
        CloudReady();
        ASSERT_EQ(std::string("GET ") + kGame + "/config", Newest());
        Answer(200, ConfigReply());
        BundlesReady();
    }
    // The player's and the store fronts' replies, then the loader's completion.
    void SignedIn()
    {
        AnswerTo(std::string("GET ") + kGame + "/player", 200, PlayerReply());
        AnswerTo(std::string("GET ") + kGame + SignInTexts::kStoreFrontPath, 200, R"({"action":"data","store":[]})");
    }
    static std::string GameGet(const char* path) { return std::string("GET ") + kGame + path; }
    static std::string TokenGrant() { return std::string("POST ") + kAccounts + "/oauth2/token"; }
    static std::string Provision() { return std::string("POST ") + kAccounts + "/users"; }

    int guestSwitch = 1;
    Ref<AutoSignInPanel> panel;
    Ref<ReravUveruv::AudioSource> sourceA, sourceB;
};

// [SECTION] The road
TEST_F(AutoSignInTest, ANewDeviceGetsAGuestAndEntersTheGame)
{
    // A device screen, so a scale change in the game can resize it.
    struct DeviceScreen
    {
        DeviceScreen() : previous(GetScreenManagerPtr())
        {
            screen.SetResolutionImmediate(1136, 640, true, 60);
            SetScreenManager(&screen);
        }
        ~DeviceScreen() { SetScreenManager(previous); }
        TestScreenManager screen;
        ScreenManager* previous;
    } device;
    PlaceReminderSentinels({SignInTexts::kReengagementKey});
    MakePanel();
    EXPECT_EQ(6, panel->get_Layer());
    EXPECT_TRUE(panel->get_Entered()) << "Start enters the panel";
    EXPECT_TRUE(Game::LoadingBarPanel::HasTask(String(SignInTexts::kCloudTask)));
    EXPECT_EQ(10u, panel->alternateAudioClips->GetLength());
    loop->Frames(5);
    EXPECT_EQ(0u, Transport().Count()) << "waiting for the cloud kit";

    CloudReady();
    EXPECT_FALSE(Game::LoadingBarPanel::HasTask(String(SignInTexts::kCloudTask)));
    ASSERT_EQ(1u, Transport().Count());
    EXPECT_EQ(std::string("GET ") + kGame + "/config", Newest());
    EXPECT_EQ(std::string::npos, Transport().At(0).url.find("access_token")) << "the configuration goes without authentication";
    Answer(200, ConfigReply());
    EXPECT_TRUE(Game::PerformanceManager::get_exists());
    EXPECT_EQ(0u, BaseUrl().find(kContent)) << "the bundle manager started on the configuration's asset host: " << BaseUrl();
    EXPECT_FALSE(Game::AssetBundleManager::get_instance()->Downloads().empty()) << "the manifest asked for";
    // The manifest's own request may reach the transport during these frames; nothing of the sign-in may.
    const size_t beforeSignIn = Transport().Count();
    loop->Frames(3);
    for (size_t i = beforeSignIn; i < Transport().Count(); ++i)
        EXPECT_EQ(std::string::npos, Transport().At(i).url.find(kAccounts)) << "sign-in waits for the bundles: " << Transport().At(i).url;
    EXPECT_FALSE(Locked());

    BundlesReady();
    EXPECT_TRUE(Asked(Provision())) << "no token: a guest";
    EXPECT_TRUE(Locked());
    const Ref<Game::LoadingTask> task = Game::LoadingBarPanel::FindTask(String(SignInTexts::kSignInTask));
    ASSERT_TRUE(task);
    AnswerTo(Provision(), 200, Grant("guest-token"));
    EXPECT_EQ("guest-token", AccessToken::TokenInstance->Token.ToUTF8());
    MuteFirst();
    SignedIn();
    EXPECT_FALSE(Locked()) << "released once the store fronts arrived";

    EXPECT_TRUE(Game::QualityManager::get_exists()) << "the defaults were set on the quality manager";
    EXPECT_NE(VoiceOvers(), -80.0f) << "English: the voice-overs unmuted";
    // The chat handlers (which do nothing) are on the client's chat, presence, friend-status and
    // channel-status lists, once each.
    const Ref<Game::Notification> notification = Game::Notification::get_instance();
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->ChatReceivedListenerCount(), 1u);
    EXPECT_EQ(notification->PresenceListenerCount(), 1u);
    EXPECT_EQ(notification->FriendStatusListenerCount(), 1u);
    EXPECT_EQ(notification->ChannelStatusListenerCount(), 1u);
    // The push, error and location handlers, once each.
    EXPECT_EQ(notification->NotificationReceivedListenerCount(), 1u);
    EXPECT_EQ(notification->ErrorListenerCount(), 1u);
    EXPECT_EQ(notification->LocationChangeListenerCount(), 1u);
    // The notification client asks for its subscriber details, and the heartbeat goes to the platform service.
    EXPECT_TRUE(Asked(std::string("GET ") + kGame + Game::Protocol::Notification::kDetailsPath));
    EXPECT_TRUE(Asked(std::string("GET ") + kGame + "/location/players/5")) << "the players at the location";
    EXPECT_TRUE(Asked(std::string("POST ") + kAccounts + Game::Protocol::Notification::kHeartbeatPath + "7/Alpha/42/30"));
    // Both analytics paths know the server, the realm and the player.
    EXPECT_EQ(Game::CustomEvent::ServerAddress(), kAccounts);
    EXPECT_EQ(Game::CustomEvent::RealmId(), 7);
    EXPECT_EQ(Game::CustomEvent::RealmName(), "Alpha");
    EXPECT_EQ(Game::CustomEvent::PlayerId(), 42);
    EXPECT_TRUE(Game::CustomEventBatchManager::IsActive());
    ASSERT_TRUE(Game::AnalyticsTracker::get_Instance()->get_Initialized());
    EXPECT_EQ(Game::AnalyticsTracker::get_Instance()->Service()->BaseAddress(),
              std::string(kAccounts) + Game::Protocol::Analytics::kServicePathWord + "7/Alpha/");
    // The re-engagement reminders: the old one cancelled, the three of a player without a fleet.
    const std::vector<std::string> cancels = CancelledReminderFamilies({SignInTexts::kReengagementKey});
    EXPECT_NE(std::find(cancels.begin(), cancels.end(), std::string(SignInTexts::kReengagementKey) + " os"), cancels.end());
    const std::vector<std::string> schedules = ScheduledDefinitions();
    for (const char* key : SignInTexts::kSoloReengagement)
        EXPECT_TRUE(std::any_of(schedules.begin(), schedules.end(), [key](const std::string& e) { return e.rfind(std::string(key) + " ", 0) == 0; }))
            << key;
    EXPECT_EQ(1, Game::AutomationMaster::OnReadyCalls());
    ASSERT_FALSE(AdMediation::Calls().empty());
    EXPECT_EQ(0u, AdMediation::Calls().back().find("Start(")) << "the ad provider started for the player";
    EXPECT_NE(std::string::npos, AdMediation::Calls().back().find(", 42, ")) << AdMediation::Calls().back();
    EXPECT_TRUE(panel->IsGameStarted());
    EXPECT_TRUE(Asked(std::string("GET ") + kAccounts + "/users")) << "the platform user is loaded";
    EXPECT_TRUE(Asked(std::string("GET ") + kGame + Game::Protocol::FriendsRequest::kFriendsAndBlockedPath)) << "the friends lists are asked for";
    EXPECT_FALSE(Game::LoadingBarPanel::HasTask(String(SignInTexts::kSignInTask)));

    // The notification system's channels are ready.
    Game::Notification::get_instance()->RaiseReady();
    const auto& fired = Game::TutorialStateMachineManager::get_Instance()->firedEvents;
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ((std::map<std::string, std::string>{{SignInTexts::kTutorialStartKey, SignInTexts::kTutorialStartValue}}), fired.back());
    EXPECT_TRUE(Posted(std::string(Game::Protocol::Analytics::kSinglePathWord) + "7/Alpha/42?name=" + SignInTexts::kGameStartEventName))
        << "the game start goes at once";

    // The loader is done: loading completes; the audio still plays, so the game waits for Play.
    int started = 0;
    Game::Account::OnPlayerStart() += ScriptRuntime::Delegate<void()>::From([&started] { ++started; });
    const Ref<ReravUveruv::GameObject> object = panel->get_gameObject();
    panel->navigationLoader->loaded = true;
    loop->Frames(2);
    EXPECT_FALSE(panel->get_loadingComplete()) << "the tutorial definitions come first";
    AnswerTo(std::string("GET ") + kGame + Game::Protocol::TutorialPath::kFetch, 200, kNoTutorials);
    EXPECT_TRUE(panel->get_loadingComplete());
    EXPECT_TRUE(Game::TutorialManager::get_exists() && Game::TutorialManager::get_instance()->get_ProcessingStarted());
    EXPECT_TRUE(ReravUveruv::Object::IsNativeObjectAlive(object.Get())) << "the intro audio still plays";
    EXPECT_TRUE(sourceA->get_isPlaying()) << "English without the new-player experience done: track A";
    panel->playButton->get_onClick()->Invoke();
    loop->Frames(2);
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(object.Get())) << "entered: the panel destroyed";
    EXPECT_EQ(1, started);
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(panel->titleGroup.Get()));
    // In the game a scale change resizes the screen.
    const Ref<Game::QualityManager> quality = Game::QualityManager::get_instance();
    EXPECT_TRUE(quality->allowResolutionChange);
    int resized = 0;
    quality->screenSizeChanged += Game::QualityManager::QualityEventHandler::From([&resized] { ++resized; });
    quality->SetScreenScale(quality->get_screenScale() == 0.75f ? 0.5f : 0.75f, true);
    EXPECT_EQ(1, resized);
    EXPECT_TRUE(device.screen.SetRequestedResolution()) << "a new size asked of the screen";
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(AutoSignInTest, AStoredTokenIsReusedAndAnExpiredOneRefreshedFirst)
{
    for (const bool expired : {false, true})
    {
        SCOPED_TRACE(expired);
        StoredToken(expired ? 1000 : 864000000);
        ToPlayerRequest();
        if (expired)
        {
            ASSERT_TRUE(Asked(TokenGrant()));
            EXPECT_NE(std::string::npos, Transport().At(Last(TokenGrant())).body.find("grant_type=refresh_token"));
            EXPECT_TRUE(Locked());
            AnswerTo(TokenGrant(), 200, Grant("refreshed"));
        }
        ASSERT_TRUE(Asked(GameGet("/player")));
        const std::string& url = Transport().At(Last(GameGet("/player"))).url;
        EXPECT_NE(std::string::npos, url.find(expired ? "refreshed" : "stored")) << url;
        SignedIn();
        EXPECT_FALSE(Locked());
        for (size_t i = 0; i < Transport().Count(); ++i)
            EXPECT_NE(Provision(), Transport().At(i).method + " " + Transport().At(i).url.substr(0, Provision().size() - 5)) << "no provisioning";
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(panel->get_gameObject().Get()));
        Transport().Clear();
        Game::NetMsg::Reset();
        loop->Frame();
        log->TakeAll(0);
    }
}

class AutoSignInNoGuestTest : public AutoSignInTest
{
protected:
    void SetUp() override
    {
        guestSwitch = 0;
        AutoSignInTest::SetUp();
    }
};

TEST_F(AutoSignInNoGuestTest, WithoutATokenAndTheGuestSwitchOffTheFlowWaitsAtTheSignInTask)
{
    ToPlayerRequest();
    const size_t requests = Transport().Count();
    loop->Frames(10);
    EXPECT_EQ(requests, Transport().Count());
    const Ref<Game::LoadingTask> task = Game::LoadingBarPanel::FindTask(String(SignInTexts::kSignInTask));
    ASSERT_TRUE(task);
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(Popup());
    log->TakeAll(0);
}

// [SECTION] Failures
TEST_F(AutoSignInTest, AConfigurationFailureShowsThePopupWhoseRetryAsksAgain)
{
    MakePanel();
    CloudReady();
    Answer(500, R"({"error":"down"})");
    ASSERT_TRUE(Popup());
    EXPECT_EQ((std::vector<std::string>{std::string(SignInTexts::kConfigStep) + ":500"}), Failures());
    EXPECT_FALSE(Game::LoadingBarPanel::HasTask(String(SignInTexts::kConfigTask)));
    Popup()->Confirm();
    loop->Frame();
    ASSERT_TRUE(Asked(GameGet("/config")));
    EXPECT_EQ(2u, Transport().Count());
    AnswerTo(GameGet("/config"), 200, ConfigReply());
    EXPECT_FALSE(Popup());
    EXPECT_EQ(0u, BaseUrl().find(kContent)) << "on to the bundle manager";
    EXPECT_EQ(1u, Failures().size());
    log->TakeAll(0);
}

TEST_F(AutoSignInTest, WithARememberedAssetServerTheAssetConfigurationComesFromIt)
{
    ReravUveruv::PlayerPrefs::SetString(String(Game::Protocol::Startup::kAssetServerKey), String("http://assets.test"));
    MakePanel();
    CloudReady();
    EXPECT_EQ(std::string("GET http://assets.test") + Game::Protocol::Login::kAssetConfigPath, Newest());
    Answer(200, R"({"action":"data","asset_config":{"asset_host":"http://remembered-content.test/"}})");
    EXPECT_EQ(std::string("GET ") + kGame + "/config", Newest()) << "then the rest of the configuration";
    Answer(200, ConfigReply());
    EXPECT_EQ(0u, BaseUrl().find("http://remembered-content.test/")) << BaseUrl();
    log->TakeAll(0);
}

TEST_F(AutoSignInTest, ABannedPlayerSeesTheBanWithRetryAndSwitch)
{
    StoredToken(864000000);
    ToPlayerRequest();
    AnswerTo(GameGet("/player"), 403, R"({"error":"banned","reason":"cheating","ends_in":3600})");
    EXPECT_FALSE(Locked());
    const Ref<Game::ErrorPanel> popup = Popup();
    ASSERT_TRUE(popup);
    EXPECT_NE(SignInTexts::kFailureTitle, popup->title.ToUTF8()) << "the ban's title";
    EXPECT_TRUE(popup->primaryAction);
    EXPECT_TRUE(popup->secondaryAction);
    EXPECT_EQ((std::vector<std::string>{std::string(SignInTexts::kPlayerStep) + ":403"}), Failures());
    popup->Confirm(); // retry: sign in again from the token
    loop->Frame();
    ASSERT_TRUE(Asked(GameGet("/player")));
    EXPECT_TRUE(Locked());
    // A refused connection has no status: 503.
    Transport().Fail(Last(GameGet("/player")), 7, "Couldn't connect to server");
    loop->Frames(2);
    EXPECT_EQ(std::string(SignInTexts::kPlayerStep) + ":503", Failures().back());
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(Popup());
    EXPECT_EQ(SignInTexts::kFailureTitle, Popup()->title.ToUTF8());
    Popup()->Cancel(); // the account switch
    loop->Frame();
    const Ref<Game::SwitchAccountPanel> switcher = UIMgr::get_Instance()->FindPanel<Game::SwitchAccountPanel>();
    EXPECT_TRUE(switcher && switcher->get_Entered());
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(AutoSignInTest, AReplyThatNeverComesLeavesTheTaskShownAndTheUILocked)
{
    StoredToken(864000000);
    ToPlayerRequest();
    loop->Frames(500); // ten seconds: the request has no time-out
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(Game::LoadingBarPanel::HasTask(String(SignInTexts::kSignInTask)));
    EXPECT_FALSE(Popup());
    log->TakeAll(0);
}

TEST_F(AutoSignInTest, AManifestFailureEndsTheWaitInThePopupWhoseRetryAsksForItAgain)
{
    MakePanel();
    CloudReady();
    Answer(200, ConfigReply());
    const Ref<Game::AssetBundleManager> manager = Game::AssetBundleManager::get_instance();
    ASSERT_EQ(1u, manager->Downloads().size());
    manager->FailManifest(String("HTTP 404"));
    loop->Frames(3);
    ASSERT_TRUE(Popup());
    EXPECT_EQ(SignInTexts::kManifestTitle, Popup()->title.ToUTF8());
    EXPECT_EQ(std::string(SignInTexts::kManifestStep) + ":503", Failures().back());
    ASSERT_EQ(1u, manager->Downloads().size());
    const int32_t references = manager->Downloads()[0]->refCount;
    Popup()->Confirm();
    loop->Frames(3);
    ASSERT_EQ(1u, manager->Downloads().size());
    EXPECT_EQ(references + 1, manager->Downloads()[0]->refCount) << "the manifest asked for again";
    BundlesReady();
    EXPECT_TRUE(Asked(Provision())) << "and the sign-in goes on";
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(AutoSignInTest, FailingOutsideKitsDoNotStopTheSignIn)
{
    OutsideKits::PlayerFacts::SetFeedbackInitialized(true);
    for (const char* kit : {"CrashLog", "Attribution", "Feedback"})
        OutsideKits::PlayerFacts::Fail(kit);
    AddTextResource("config/live", std::string("{\"") + Game::Protocol::OutsideConfig::kServerTargetKey + "\":\"live\"}");
    Game::Config::Init(ScriptRuntime::String("config/live"));
    Game::AppsFlyerDelegate::Initialize(); // started on a production target
    ASSERT_TRUE(Game::AppsFlyerDelegate::get_IsInitialized());
    StoredToken(864000000);
    ToPlayerRequest();
    SignedIn();
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(panel->IsGameStarted());
    EXPECT_TRUE(log->Take(3, SignInTexts::kFeedbackFailedLog));
    log->TakeAll(0);
}

// [SECTION] The intro
TEST_F(AutoSignInTest, TheIntroFadesOnItsTimesAndCallsForTheAudioAtFiveSeconds)
{
    MakePanel();
    // Checked between the phases' edges (the intro starts with the frame after the panel entered).
    const double start = loop->clock.Now();
    const auto at = [&](double seconds) {
        while (loop->clock.Now() + 1e-9 < start + seconds)
            loop->Frame();
    };
    const auto between = [](float value) { return value > 0.0f && value < 1.0f; };
    at(0.4);
    EXPECT_FLOAT_EQ(0.0f, panel->logoGroup1->get_alpha()) << "0.5 s of backdrop first";
    at(0.8);
    EXPECT_TRUE(between(panel->logoGroup1->get_alpha()));
    EXPECT_FLOAT_EQ(panel->logoGroup1->get_alpha(), panel->logoGroup2->get_alpha()) << "the logos fade together";
    at(1.1);
    EXPECT_FLOAT_EQ(1.0f, panel->logoGroup1->get_alpha());
    at(4.9);
    EXPECT_FALSE(panel->introAudioStarted) << "the audio is called for 4.0 s after the logos' fade-in";
    panel->audioReady = true; // the player's state has arrived meanwhile
    at(5.1);
    EXPECT_TRUE(panel->introAudioStarted);
    at(5.9);
    EXPECT_FLOAT_EQ(1.0f, panel->logoGroup1->get_alpha()) << "the logos fully shown for 5.0 s";
    at(6.3);
    EXPECT_TRUE(between(panel->logoGroup1->get_alpha()));
    EXPECT_FLOAT_EQ(1.0f, panel->backdropGroup->get_alpha());
    at(6.8);
    EXPECT_FLOAT_EQ(0.0f, panel->logoGroup1->get_alpha());
    EXPECT_TRUE(between(panel->backdropGroup->get_alpha()));
    EXPECT_FLOAT_EQ(0.0f, panel->titleGroup->get_alpha());
    at(7.3);
    EXPECT_FLOAT_EQ(0.0f, panel->backdropGroup->get_alpha());
    EXPECT_TRUE(between(panel->titleGroup->get_alpha()));
    at(7.6);
    EXPECT_FLOAT_EQ(1.0f, panel->titleGroup->get_alpha()) << "7.5 s in all";
    log->TakeAll(0);
}

TEST_F(AutoSignInTest, SignInBeforeFiveSecondsStartsTheAudioAtOnceAndTheIntrosCallDoesNothing)
{
    StoredToken(864000000);
    ToPlayerRequest();
    AnswerTo(GameGet("/player"), 200, PlayerReply());
    EXPECT_TRUE(panel->introAudioStarted);
    EXPECT_EQ((std::vector<std::string>{"introA"}), audio->Playing(sourceA));
    loop->Frames(400); // past the intro's own call at 5.0 s
    EXPECT_EQ((std::vector<std::string>{"introA"}), audio->Playing(sourceA));
    EXPECT_NEAR(GameTests::GameAudio::Position(sourceA), 8.0, 0.1) << "played once, from the sign-in on, never restarted";
    EXPECT_TRUE(audio->Playing(sourceB).empty());
    log->TakeAll(0);
}

TEST_F(AutoSignInTest, ATapDuringTheIntroJumpsToTheFinalPictureAndOneAfterChangesNothing)
{
    MakePanel();
    loop->Frames(60); // 1.2 s: the logos shown
    s_Touches = 1;
    loop->Frame();
    s_Touches = 0;
    EXPECT_FALSE(panel->introSequence);
    EXPECT_FLOAT_EQ(0.0f, panel->logoGroup1->get_alpha());
    EXPECT_FLOAT_EQ(0.0f, panel->backdropGroup->get_alpha());
    EXPECT_FLOAT_EQ(1.0f, panel->titleGroup->get_alpha());
    loop->Frames(400);
    EXPECT_FLOAT_EQ(1.0f, panel->titleGroup->get_alpha()) << "the killed intro writes nothing more";
    s_Touches = 1;
    loop->Frame();
    s_Touches = 0;
    EXPECT_FLOAT_EQ(1.0f, panel->titleGroup->get_alpha());
    EXPECT_FLOAT_EQ(0.0f, panel->logoGroup2->get_alpha());
    log->TakeAll(0);
}

TEST_F(AutoSignInTest, LoadingCompleteWhileTheAudioPlaysWaitsForItsEnd)
{
    StoredToken(864000000);
    ToPlayerRequest();
    SignedIn();
    const Ref<ReravUveruv::GameObject> object = panel->get_gameObject();
    panel->navigationLoader->loaded = true;
    loop->Frames(50);
    AnswerTo(std::string("GET ") + kGame + Game::Protocol::TutorialPath::kFetch, 200, kNoTutorials);
    ASSERT_TRUE(panel->get_loadingComplete());
    EXPECT_TRUE(ReravUveruv::Object::IsNativeObjectAlive(object.Get()));
    sourceA->Stop(); // the track ends
    loop->Frames(2);
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(object.Get()));
    EXPECT_TRUE(Posted(SignInTexts::kIntroAudioFinished)) << "signed in: the batch went to the analytics server";
    log->TakeAll(0);
}

TEST_F(AutoSignInTest, AnEnglishPlayerPastTheNewPlayerExperienceGetsTrackBAndAnAlternateClip)
{
    StoredToken(864000000);
    ToPlayerRequest();
    MuteFirst();
    AnswerTo(GameGet("/player"), 200, PlayerReply(true));
    EXPECT_EQ((std::vector<std::string>{"introB"}), audio->Playing(sourceB));
    EXPECT_TRUE(audio->Playing(sourceA).empty());
    EXPECT_EQ("Music", GameTests::GameAudio::MixedInto(sourceB)) << "routed to the mixer's music group";
    EXPECT_NE(VoiceOvers(), -80.0f);
    // One of the ten clips is asked of the bundle manager (none is served here).
    EXPECT_TRUE(Logged("intro_alt_"));
    log->TakeAll(2);
    log->TakeAll(0);
}

TEST_F(AutoSignInTest, AnotherLanguageGetsTrackBWithTheVoiceOversMuted)
{
    AddBuiltInLanguage("fr");
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::FR);
    ASSERT_EQ(Game::ISOLanguage::FR, Game::LanguageManager::get_CurrentLanguage());
    StoredToken(864000000);
    ToPlayerRequest();
    AnswerTo(GameGet("/player"), 200, PlayerReply(true));
    EXPECT_EQ((std::vector<std::string>{"introB"}), audio->Playing(sourceB));
    EXPECT_TRUE(audio->Playing(sourceA).empty());
    EXPECT_EQ(VoiceOvers(), -80.0f);
    log->TakeAll(0);
}
} // namespace
}

namespace GameTests
{
namespace
{
// [SECTION] Bad replies
// Every reply of the road, replaced by a malformed one: the flow ends in a popup (with the lock
// released) or goes on, or (a reply whose processing fails) the request ends without a callback;
// it never crashes.
TEST_F(AutoSignInTest, MalformedRepliesAtEveryStepEndInAPopupOrGoOn)
{
    const std::pair<int, std::string> replies[] = {
        {200, "not json"}, {200, ""}, {200, "[1,2"}, {500, "<html>oops</html>"}, {404, ""}, {302, ""},
        {200, R"({"action":"create","player":"x","character":[1]})"}, {200, std::string(2000, '[')},
        {403, R"({"reason":7,"ends_in":"soon"})"}, {200, std::string("{\"action\":\"data\",\"\0\":1}", 24)},
    };
    const std::string steps[] = {"config", "provision", "player", "store"};
    for (const std::string& step : steps)
        for (const auto& [status, body] : replies)
        {
            SCOPED_TRACE(step + " " + std::to_string(status) + " " + body.substr(0, 40));
            MakePanel();
            CloudReady();
            std::string prefix = GameGet("/config");
            if (step != "config")
            {
                AnswerTo(prefix, 200, ConfigReply());
                BundlesReady();
                prefix = Provision();
                if (step != "provision")
                {
                    AnswerTo(prefix, 200, Grant("guest"));
                    prefix = GameGet("/player");
                    if (step != "player")
                    {
                        AnswerTo(prefix, 200, PlayerReply());
                        prefix = GameGet(SignInTexts::kStoreFrontPath);
                    }
                }
            }
            ASSERT_TRUE(Asked(prefix)) << prefix;
            const size_t before = Transport().Count();
            AnswerTo(prefix, status, body);
            loop->Frames(3);
            if (Popup())
                EXPECT_FALSE(Locked()) << "a popup shows with the lock released";
            else if (log->Take(4, Game::Protocol::Log::kEntryNotAnObject))
                EXPECT_EQ(Transport().Count(), before) << "the processing error ended the request: no callback";
            else
            {
                const bool bundlesStarted = !Game::AssetBundleManager::get_instance()->Downloads().empty();
                EXPECT_TRUE(Transport().Count() > before || panel->IsGameStarted() || (step == "config" && bundlesStarted))
                    << "the road went on";
                if (Locked())
                    EXPECT_GT(Transport().Count(), before) << "locked only while a request is out";
            }
            // Next case: a new panel, no popup, no lock, no token.
            if (const Ref<Game::ErrorPanel> popup = Popup())
                popup->Exit();
            if (ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(panel->get_gameObject().Get()));
            UIMgr::get_Instance()->set_IsUILocked(false);
            AccessToken::TokenInstance = nullptr;
            secure.Remove(AccessToken::StorageKey().ToUTF8());
            cloud.Set(AccessToken::StorageKey().ToUTF8(), "");
            Game::NetMsg::Reset();
            Game::AssetBundleManager::get_instance()->set_isReady(false);
            Transport().Clear();
            loop->Frame();
        }
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(4);
}
} // namespace
}
