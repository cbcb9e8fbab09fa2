#include "game/core/startup/AutoSignInPanel.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/OAuth2Client.h"
#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/AssetConfig.h"
#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/assets/NavigationLoader.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/WebRequestUtil.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/GlobalGameTimer.h"
#include "game/core/startup/LoginMessages.h"
#include "game/core/startup/ServerTargets.h"
#include "game/features/social/Social.h"
#include "game/features/social/notification/PushDispatch.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/core/net/PlatformService.h"
#include "game/platform/Analytics.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/PlatformServices.h"
#include "game/presentation/Presentation.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Lists.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/TextFormat.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/OutsideKits/OutsideKits.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <exception>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Startup::SignIn;

namespace
{
// The daily refresh action, made once and reused.
Action& DailyRefresh()
{
    static Action s_Action;
    return s_Action;
}
[[maybe_unused]] const bool s_DailyRefreshReset = (ScriptRuntime::RegisterResetHook("AutoSignInPanel.dailyRefresh", [] { DailyRefresh() = Action(); }), true);

void SendIntroEvent(const char* milestone)
{
    CustomEvent(nullptr, String(Texts::kIntroEventName)).Category(String(Texts::kIntroCategory)).Subcategory(String(milestone)).Send();
}

void LockUI(bool locked) { UIMgr::SetUILocked(locked); }

int64_t PlayerId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->playerId : 0;
}

// The realm of the server's store configuration (id 0 and "" without one).
void CurrentRealm(int64_t& id, String& name)
{
    id = 0;
    name = String("");
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (config && config->gameConfig && config->gameConfig->realm)
    {
        id = config->gameConfig->realm->id;
        name = config->gameConfig->realm->name.IsNull() ? String("") : config->gameConfig->realm->name;
    }
}

String PlatformServiceAddress() { return Config::GetString(String(Protocol::OAuth::kServiceAddressKey)); }

Ref<ReravUveruv::CanvasGroup> GroupOf(const Ref<ReravUveruv::UI::Button>& button)
{
    return button ? button->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>() : nullptr;
}

void SetAlpha(const Ref<ReravUveruv::CanvasGroup>& group, float alpha)
{
    if (group && ReravUveruv::Object::IsNativeObjectAlive(group.Get()))
        group->set_alpha(alpha);
}
} // namespace

template <class... Args>
ScriptRuntime::Delegate<void(Args...)> AutoSignInPanel::Bound(void (AutoSignInPanel::*method)(Args...))
{
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    return ScriptRuntime::Delegate<void(Args...)>::From([weak, method](Args... args) {
        const Ref<AutoSignInPanel> self = weak.Lock();
        if (self && self->Alive())
            ((*self).*method)(args...);
    });
}

bool AutoSignInPanel::Alive() const { return ReravUveruv::Object::IsNativeObjectAlive(this); }

// [SECTION] Messages
void AutoSignInPanel::Awake()
{
    layer = kLayer;
    UIPanel::Awake();
}

void AutoSignInPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    if (playButton)
    {
        playButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(Weakly(this, &AutoSignInPanel::OnPlay)));
        if (const Ref<ReravUveruv::CanvasGroup> group = GroupOf(playButton))
            UIExtensions::SetVisible(group, false);
    }
    UIMgr::get_Instance()->GotoPanel<AutoSignInPanel>();
    if (!Alive())
        return;
    LoadingBarPanel::StartTask(String(Texts::kCloudTask), String(Texts::kCloudText), false, true);
    MasterMixer::RouteToMusic(introSourceA);
    MasterMixer::RouteToMusic(introSourceB);
    const size_t count = std::size(Texts::kAlternateAudioClips);
    alternateAudioBundles = ScriptRuntime::NewArray<String>(count);
    alternateAudioClips = ScriptRuntime::NewArray<String>(count);
    for (size_t i = 0; i < count; ++i)
    {
        (*alternateAudioBundles)[i] = String(Texts::kAlternateAudioBundles[i]);
        (*alternateAudioClips)[i] = String(Texts::kAlternateAudioClips[i]);
    }
    if (playerIdLabel)
        playerIdLabel->get_gameObject()->SetActive(false);
    if (resetAccountButton)
        resetAccountButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(Weakly(this, &AutoSignInPanel::ResetAccount)));
}

void AutoSignInPanel::OnEnter()
{
    UIPanel::OnEnter();
    SetAlpha(titleGroup, 0.0f);
    if (introSequence)
        introSequence->Kill();
    const std::function<void()> startAudio = Weakly(this, &AutoSignInPanel::StartAudio);
    std::shared_ptr<Tween::Sequence> intro = Tween::Sequence::Create();
    intro->AppendInterval(fadeTime);
    if (logoGroup1)
        intro->Append(Tween::Tweens::Fade(logoGroup1, 1.0f, fadeTime));
    if (logoGroup2)
        intro->Join(Tween::Tweens::Fade(logoGroup2, 1.0f, fadeTime));
    intro->AppendInterval(audioStartTime);
    intro->AppendCallback(startAudio);
    intro->AppendInterval(introLength - audioStartTime);
    if (logoGroup1)
        intro->Append(Tween::Tweens::Fade(logoGroup1, 0.0f, fadeTime));
    if (logoGroup2)
        intro->Join(Tween::Tweens::Fade(logoGroup2, 0.0f, fadeTime));
    if (backdropGroup)
        intro->Append(Tween::Tweens::Fade(backdropGroup, 0.0f, fadeTime));
    if (titleGroup)
        intro->Append(Tween::Tweens::Fade(titleGroup, 1.0f, fadeTime));
    introSequence = intro;
}

void AutoSignInPanel::Update()
{
    if (waitingForCloud && CloudOnceDelegate::get_IsCloudInitialized())
    {
        LoadingBarPanel::EndTask(String(Texts::kCloudTask));
        waitingForCloud = false;
        RequestInitialConfig();
        if (!Alive())
            return;
    }
    if (navigationLoader)
    {
        if (!loadingComplete && navigationLoader->loaded && !tutorialStarted)
        {
            tutorialStarted = true;
            const Ref<TutorialInitializer> initializer = ScriptRuntime::New<TutorialInitializer>();
            initializer->Initialize(Bound(&AutoSignInPanel::OnLoadingComplete));
            if (!Alive())
                return;
        }
        if (introAudioStarted && !introAudioDone && !(watchedSource && watchedSource->get_isPlaying()))
        {
            SendIntroEvent(Texts::kIntroAudioFinished);
            introAudioDone = true;
        }
        if (loadingComplete && introAudioDone)
        {
            EnterGame();
            return;
        }
    }
    if (introSequence && (ReravUveruv::Input::touchCount() > 0 || ReravUveruv::Input::GetMouseButton(0)))
        SkipIntro();
}

void AutoSignInPanel::SkipIntro()
{
    introSequence->Kill();
    introSequence = nullptr;
    SetAlpha(backdropGroup, 0.0f);
    SetAlpha(logoGroup1, 0.0f);
    SetAlpha(logoGroup2, 0.0f);
    SetAlpha(titleGroup, 1.0f);
    StartAudio();
}

// [SECTION] Intro audio
void AutoSignInPanel::StartAudio()
{
    if (introAudioStarted || !audioReady)
        return;
    introAudioStarted = true;
    if (LanguageManager::get_CurrentLanguage() == ISOLanguage::EN)
    {
        watchedSource = introSourceA;
        if (MasterMixer::get_exists())
            MasterMixer::get_instance()->unmuteVoiceOvers();
        const Ref<Account> account = Account::get_Instance();
        if (account && account->npeComplete && alternateAudioClips && alternateAudioClips->GetLength() > 0)
        {
            watchedSource = introSourceB;
            if (watchedSource)
                watchedSource->Play();
            StartCoroutine_Auto(AlternateAudio());
            return;
        }
    }
    else
    {
        watchedSource = introSourceB;
        if (MasterMixer::get_exists())
            MasterMixer::get_instance()->muteVoiceOvers();
    }
    if (watchedSource)
        watchedSource->Play();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AutoSignInPanel::AlternateAudio()
{
    const Ref<AutoSignInPanel> self(this);
    const int32_t count = int32_t(std::min(alternateAudioClips->GetLength(), alternateAudioBundles ? alternateAudioBundles->GetLength() : 0));
    if (count == 0)
        co_return;
    const int32_t index = ReravUveruv::Random::Range(0, count);
    const String bundle = (*alternateAudioBundles)[index];
    const String clip = (*alternateAudioClips)[index];
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    const Ref<AssetBundleLoadAssetOperation> operation = manager ? manager->LoadAssetAsync(bundle, clip) : nullptr;
    if (!operation)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(
            String(Texts::kAlternateAudioMissing + clip.ToUTF8() + Texts::kAlternateAudioFrom + bundle.ToUTF8()).Get()));
        if (manager)
            manager->UnloadAssetBundleDelayed(bundle);
        co_return;
    }
    co_yield Yielders::Seconds(Texts::kAlternateAudioDelay);
    while (!operation->IsDone())
        co_yield nullptr;
    const Ref<ReravUveruv::Object> asset = operation->GetAsset();
    if (const Ref<ReravUveruv::AudioClip> played = ReravUveruv::As<ReravUveruv::AudioClip>(asset.Get()))
    {
        UISoundMgr::PlayClip(played);
        while (UISoundMgr::get_exists() && UISoundMgr::get_instance()->IsUISourcePlaying())
            co_yield nullptr;
    }
    if (const Ref<AssetBundleManager> still = AssetBundleManager::get_instance())
        still->UnloadAssetBundleDelayed(bundle);
}

void AutoSignInPanel::OnPlay()
{
    introAudioDone = true;
    if (watchedSource)
        watchedSource->Stop();
}

// [SECTION] Configuration
void AutoSignInPanel::RequestInitialConfig()
{
    if (ServerOverride::get_HasServerForAssets())
        RequestServerConfigForAssets();
    else
        RequestServerConfig();
}

void AutoSignInPanel::RequestServerConfigForAssets()
{
    LoadingBarPanel::StartTask(String(Texts::kAssetConfigTask), String(Texts::kConfigText), false, true);
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    LoginMessages::AssetConfig()
        ->Host(ServerOverride::get_ServerForAssets())
        ->OnSuccess(CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
            const Ref<AutoSignInPanel> self = weak.Lock();
            if (!self || !self->Alive())
                return;
            LoadingBarPanel::EndTask(String(Texts::kAssetConfigTask));
            self->assetConfig = AssetConfig::New();
            if (response)
                response->DeserializeInto(Texts::kAssetConfigMember, self->assetConfig.Get());
            self->RequestServerConfig();
        }))
        ->OnError(CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
            const Ref<AutoSignInPanel> self = weak.Lock();
            if (!self || !self->Alive())
                return;
            logPanic(response, Texts::kAssetConfigStep);
            LoadingBarPanel::EndTask(String(Texts::kAssetConfigTask));
            ErrorPanel::DoStandardErrorUnlockUI(response, Action(self->Bound(&AutoSignInPanel::RequestServerConfigForAssets)));
        }))
        ->Send();
}

void AutoSignInPanel::RequestServerConfig()
{
    LoadingBarPanel::StartTask(String(Texts::kConfigTask), String(Texts::kConfigText), false, true);
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    LoginMessages::Config()
        ->OnSuccess(CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
            const Ref<AutoSignInPanel> self = weak.Lock();
            if (!self || !self->Alive())
                return;
            LoadingBarPanel::EndTask(String(Texts::kConfigTask));
            PerformanceManager::EnsureExists();
            const Ref<ConfigFromServer> server = ConfigFromServer::get_Instance();
            const Ref<AssetConfig> config = self->assetConfig ? self->assetConfig : (server ? server->assets : nullptr);
            const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
            manager->CleanCacheIfNecessary(config);
            self->m_Manifest = manager->Initialize(config);
            if (!self->Alive())
                return;
            self->StartCoroutine_Auto(self->PrewarmShaders());
            self->StartCoroutine_Auto(self->WaitForSignin());
        }))
        ->OnError(CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
            const Ref<AutoSignInPanel> self = weak.Lock();
            if (!self || !self->Alive())
                return;
            logPanic(response, Texts::kConfigStep);
            LoadingBarPanel::EndTask(String(Texts::kConfigTask));
            ErrorPanel::DoStandardErrorUnlockUI(response, Action(self->Bound(&AutoSignInPanel::RequestServerConfig)));
        }))
        ->Send();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AutoSignInPanel::PrewarmShaders()
{
    const Ref<AutoSignInPanel> self(this);
    while (true)
    {
        const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
        if (manager && manager->get_isReady())
            break;
        co_yield nullptr;
    }
    const String bundle(Texts::kShaderBundle);
    const Ref<AssetBundleLoadAssetOperation> operation = AssetBundleManager::get_instance()->LoadAssetAsync(bundle, String(Texts::kShaderCollection));
    if (!operation)
        co_return;
    while (!operation->IsDone())
        co_yield nullptr;
    const Ref<ReravUveruv::ShaderVariantCollection> collection = ReravUveruv::As<ReravUveruv::ShaderVariantCollection>(operation->GetAsset().Get());
    if (!collection)
        co_return;
    collection->WarmUp();
    if (const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance())
        manager->UnloadAssetBundle(bundle); // its variant-mapped name, at once
}

// A failed manifest download stops the wait with the standard error, whose retry asks the bundle
// manager for the manifest again.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AutoSignInPanel::WaitForSignin()
{
    const Ref<AutoSignInPanel> self(this);
    while (true)
    {
        const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
        if (manager && manager->get_isReady() && CloudOnceDelegate::get_IsCloudInitialized())
            break;
        if (manager && !manager->get_isReady() && m_Manifest && m_Manifest->IsDone() && !m_Manifest->error.IsEmpty())
        {
            logPanic(nullptr, Texts::kManifestStep);
            const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
            ErrorPanel::DoStandardError(String(Texts::kManifestTitle), String(Texts::kManifestMessage), Action::From([weak] {
                const Ref<AutoSignInPanel> again = weak.Lock();
                if (!again || !again->Alive())
                    return;
                const Ref<ConfigFromServer> server = ConfigFromServer::get_Instance();
                again->m_Manifest = AssetBundleManager::get_instance()->Initialize(again->assetConfig ? again->assetConfig
                                                                                                      : (server ? server->assets : nullptr));
                if (again->Alive())
                    again->StartCoroutine_Auto(again->WaitForSignin());
            }));
            co_return;
        }
        co_yield nullptr;
    }
    SignIn();
}

// [SECTION] Sign-in
void AutoSignInPanel::SignIn()
{
    if (AccessToken::IsTokenLoaded())
    {
        LoadingBarPanel::StartTask(String(Texts::kSignInTask), String(Texts::kSigningInText), false, true);
        if (AccessToken::TokenInstance->get_IsExpired())
            RefreshToken();
        else
            RequestPlayer();
        return;
    }
    LoadingBarPanel::StartTask(String(Texts::kSignInTask), String(Texts::kCreatingAccountText), false, true);
    CreateNewAccount();
}

void AutoSignInPanel::RefreshToken()
{
    oauthClient = AccountPanelBase::MakeClient();
    LockUI(true);
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    AccessToken::TokenInstance->Refresh(oauthClient, AccessToken::TokenCallback::From([weak](Ref<AccessToken> token) {
                                            const Ref<AutoSignInPanel> self = weak.Lock();
                                            if (!self || !self->Alive())
                                                return;
                                            LockUI(false);
                                            AccessToken::SaveInstance(token);
                                            self->RequestPlayer();
                                        }),
                                        AccessToken::FailureCallback::From([weak](Ref<NetMsgResponse> response) {
                                            if (const Ref<AutoSignInPanel> self = weak.Lock(); self && self->Alive())
                                                self->OnSigninFail(response, Texts::kRefreshStep);
                                        }));
}

void AutoSignInPanel::CreateNewAccount()
{
    if (Config::GetInt(String(Texts::kGuestProvisioningKey)) != 1)
        return;
    oauthClient = AccountPanelBase::MakeClient();
    LockUI(true);
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    oauthClient->ProvisionGuest(OAuth2Client::CallbackDelegate::From([weak](Ref<AccessToken> token) {
                                    const Ref<AutoSignInPanel> self = weak.Lock();
                                    if (!self || !self->Alive())
                                        return;
                                    AccessToken::SaveInstance(token);
                                    self->RequestPlayer();
                                }),
                                OAuth2Client::FailureCallback::From([weak](Ref<NetMsgResponse> response) {
                                    if (const Ref<AutoSignInPanel> self = weak.Lock(); self && self->Alive())
                                        self->OnSigninFail(response, Texts::kCreateStep);
                                }));
}

void AutoSignInPanel::RequestPlayer()
{
    LockUI(true);
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    AdvertisingIdentifierService::GetIdentifier(ScriptRuntime::Delegate<void(String)>::From([weak](String) {
        const Ref<AutoSignInPanel> self = weak.Lock();
        if (!self || !self->Alive())
            return;
        LoginMessages::Player(self->Bound(&AutoSignInPanel::OnSigninSuccess), CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                  if (const Ref<AutoSignInPanel> panel = weak.Lock(); panel && panel->Alive())
                                      panel->OnSigninFail(response, Texts::kPlayerStep);
                              }));
    }));
}

void AutoSignInPanel::OnWebTokenReceived(String token)
{
    AccessToken::SaveInstance(AccessToken::New(token, String("")));
    LoadingBarPanel::StartTask(String(Texts::kSignInTask), String(Texts::kSigningInText), false, true);
    RequestPlayer();
}

void AutoSignInPanel::OnSigninSuccess(Ref<NetMsgResponse>)
{
    if (const Ref<QualityManager> quality = QualityManager::get_instance())
        quality->SetToDefaults();
    LoadingBarPanel::StartTask(String(Texts::kPlayerTask), String(Texts::kPlayerText), false, true);
    PurchaseDelegate::InitCurrencyBundles();
    Notification::get_instance()->RegisterForNotification();
    pendingNotifications = Notification::CurrentNotifications();
    audioReady = true;
    StartAudio();
    if (!Alive())
        return;
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    NetMsg::Get(String(Texts::kStoreFrontPath), Bound(&AutoSignInPanel::OnStoreFront), CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                    const Ref<AutoSignInPanel> self = weak.Lock();
                    if (!self || !self->Alive())
                        return;
                    LoadingBarPanel::EndTask(String(Texts::kPlayerTask));
                    self->OnSigninFail(response, Texts::kStoreFrontStep);
                }),
                ScriptRuntime::NewArray<String>(0));
    if (playerIdLabel)
    {
        playerIdLabel->set_text(FormatText(Texts::kPlayerIdFormat, {String(std::to_string(PlayerId()))}));
        playerIdLabel->get_gameObject()->SetActive(true);
    }
    TellOutsideKits();
    AdvertisingIdentifierService::GetIdentifier(Bound(&AutoSignInPanel::GotAppleIdentifier));
}

// The crash reporter, the attribution kit and the feedback kit hear of the player; none of them
// stops the sign-in by failing.
void AutoSignInPanel::TellOutsideKits()
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<Character> captain = Account::get_Captain();
    const std::string playerId = std::to_string(PlayerId());
    const std::string serverId = std::to_string(account ? account->id : 0);
    const std::string captainName = captain && !captain->displayName.IsNull() ? captain->displayName.ToUTF8() : std::string();
    try
    {
        OutsideKits::PlayerFacts::CrashUserIdentifier(playerId);
        OutsideKits::PlayerFacts::CrashKeyValue(Texts::kCrashServerIdKey, serverId);
        OutsideKits::PlayerFacts::CrashKeyValue(Texts::kCrashCaptainKey, captainName);
    }
    catch (const std::exception&)
    {
    }
    try
    {
        if (AppsFlyerDelegate::get_IsInitialized())
        {
            OutsideKits::PlayerFacts::AttributionCustomerUserId(playerId);
            OutsideKits::PlayerFacts::AttributionRichEvent(Texts::kAttributionEvent, playerId + "," + serverId);
        }
    }
    catch (const std::exception&)
    {
    }
    try
    {
        if (OutsideKits::PlayerFacts::FeedbackIsInitialized())
        {
            OutsideKits::PlayerFacts::FeedbackPersonData(Texts::kFeedbackPlayerIdKey, playerId);
            OutsideKits::PlayerFacts::FeedbackPersonData(Texts::kFeedbackServerIdKey, serverId);
            OutsideKits::PlayerFacts::FeedbackPersonData(Texts::kFeedbackLevelKey, std::to_string(captain ? captain->level : 0));
            OutsideKits::PlayerFacts::FeedbackPersonName(captainName);
        }
    }
    catch (const std::exception& failure)
    {
        ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(std::string(Texts::kFeedbackFailedLog) + failure.what()).Get()));
    }
}

void AutoSignInPanel::OnStoreFront(Ref<NetMsgResponse>)
{
    LockUI(false);
    const String address = PlatformServiceAddress();
    int64_t realmId = 0;
    String realmName;
    CurrentRealm(realmId, realmName);
    const int64_t playerId = PlayerId();
    CustomEvent::SetServer(address, realmId, realmName, playerId);
    SubscribeForNotificationsAndChat();
    Notification::get_instance()->StartHeartbeat(address, realmId, realmName, playerId);
    AnalyticsTracker::get_Instance()->Initialize(address, realmId, realmName, Texts::kAnalyticsTimeoutSeconds, Texts::kAnalyticsCapacity);
    UpdateReengagementNotifications();
    if (const Ref<Character> captain = Account::get_Captain())
        captain->UpdateNotifications();
    PlatformUser::LoadCurrentUser(Ref<ScriptingObject>(this), PlatformUser::PlatformUserLoaded(), nullptr);
    FriendMessages::GetFriendsAndBlocked();
    LocationMessage::GetLocationPlayers(Texts::kLocationPlayers);
    LoadingBarPanel::EndTask(String(Texts::kPlayerTask));
    LoadingBarPanel::EndTask(String(Texts::kSignInTask));
    SendIntroEvent(Texts::kSignedIn);
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(FormatText(Texts::kSignedInLog, {String(std::to_string(playerId))}).Get()));
    if (!Alive())
        return;
    navigationLoader = get_gameObject()->AddComponent<NavigationLoader>();
    if (!Alive())
        return;
    AutomationMaster::OnReady();
    VideoAds::Initialize(String(std::to_string(playerId)));
}

// [SECTION] Failures
void AutoSignInPanel::logPanic(const Ref<NetMsgResponse>& response, const std::string& step)
{
    int32_t status = response && response->www ? WebRequestUtil::GetStatusCode(response->www) : 0;
    if (status <= 0) // no response, or no status line (a refused connection)
        status = Texts::kNoResponseStatus;
    CustomEvent(nullptr, String(Texts::kFailureEventName))
        .Category(String(Texts::kFailureCategory))
        .Subcategory(String(step))
        .Value(status)
        .Send();
}

void AutoSignInPanel::OnSigninFail(Ref<NetMsgResponse> response, const char* step)
{
    logPanic(response, step);
    LoadingBarPanel::EndTask(String(Texts::kSignInTask));
    LockUI(false);
    String title(Texts::kFailureTitle);
    String message(Texts::kFailureMessage);
    if (response && response->www && WebRequestUtil::GetStatusCode(response->www) == 403)
        ErrorPanel::ExtractErrorFromPlayerBanStatus(PlayerBanStatus::GetBanStatusFromResponse(response->www), title, message);
    ErrorPanel::DoStandardError(title, message, Action(Bound(&AutoSignInPanel::SignIn)), Action(Bound(&AutoSignInPanel::SwitchAccount)));
}

void AutoSignInPanel::OnSigninFailLocal(String title, String message)
{
    logPanic(nullptr, title.IsNull() ? std::string() : title.ToUTF8());
    LoadingBarPanel::EndTask(String(Texts::kSignInTask));
    LockUI(false);
    ErrorPanel::DoStandardError(title, message, Action(Bound(&AutoSignInPanel::SignIn)), Action(Bound(&AutoSignInPanel::SwitchAccount)));
}

void AutoSignInPanel::SwitchAccount()
{
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    SwitchAccountPanel::Build()
        ->OnComplete(AccountPanelBase::CompletionHandler::From([weak](bool success, Ref<NetMsgResponse> response) {
            const Ref<AutoSignInPanel> self = weak.Lock();
            if (!self || !self->Alive())
                return;
            if (success)
                self->OnSigninSuccess(response);
            else
                self->OnSigninFail(response, Texts::kSwitchStep);
        }))
        ->Show();
}

void AutoSignInPanel::ResetAccount()
{
    const ScriptRuntime::WeakRef<AutoSignInPanel> weak(this);
    const Action confirm = Action::From([weak] {
        const Ref<AutoSignInPanel> self = weak.Lock();
        if (!self || !self->Alive())
            return;
        LockUI(true);
        self->oauthClient = AccountPanelBase::MakeClient();
        self->oauthClient->ProvisionGuest(OAuth2Client::CallbackDelegate::From([](Ref<AccessToken> token) {
                                              AccessToken::SaveInstance(token);
                                              ErrorPanel::DoStandardError(String(Texts::kResetTitle), String(Texts::kResetDone));
                                              LockUI(false);
                                          }),
                                          OAuth2Client::FailureCallback::From([weak](Ref<NetMsgResponse> response) {
                                              if (const Ref<AutoSignInPanel> panel = weak.Lock(); panel && panel->Alive())
                                                  panel->OnSigninFail(response, Texts::kResetStep);
                                          }));
    });
    ErrorPanel::DoStandardError(String(Texts::kResetTitle), String(Texts::kResetQuestion), confirm, Action::From([] {}));
}

// [SECTION] Loading complete and entering the game
void AutoSignInPanel::OnLoadingComplete()
{
    loadingComplete = true;
    SendIntroEvent(Texts::kLoadingComplete);
    if (const Ref<ReravUveruv::CanvasGroup> group = GroupOf(playButton))
        UIExtensions::SetVisible(group, true);
    if (const Ref<TutorialManager> tutorial = TutorialManager::get_instance())
        tutorial->StartProcessingCommands();
    VideoAds::Precache();
}

void AutoSignInPanel::EnterGame()
{
    SendIntroEvent(Texts::kGameEntered);
    Close();
    if (!Alive())
        return;
    if (const Ref<NavigationLoader> loader = navigationLoader)
        loader->OnLoadingComplete(pendingNotifications);
    if (!Alive())
        return;
    navigationLoader = nullptr;
    const std::vector<Action> callbacks = std::move(completionCallbacks);
    completionCallbacks.clear();
    for (const Action& callback : callbacks)
        if (callback)
            callback();
    if (!Alive())
        return;
    if (introSequence)
        introSequence->Kill();
    introSequence = nullptr;
    const auto release = [](const Ref<ReravUveruv::CanvasGroup>& group) -> Ref<ReravUveruv::GameObject> {
        if (!group || !ReravUveruv::Object::IsNativeObjectAlive(group.Get()))
            return nullptr;
        const Ref<ReravUveruv::GameObject> object = group->get_gameObject();
        if (const Ref<ReravUveruv::UI::RawImage> raw = object->GetComponent<ReravUveruv::UI::RawImage>())
            raw->set_texture(nullptr);
        if (const Ref<ReravUveruv::UI::Image> image = object->GetComponent<ReravUveruv::UI::Image>())
            image->set_sprite(nullptr);
        return object;
    };
    const Ref<ReravUveruv::GameObject> title = release(titleGroup);
    const Ref<ReravUveruv::GameObject> backdrop = release(backdropGroup);
    const Ref<ReravUveruv::GameObject> self = get_gameObject();
    for (const Ref<ReravUveruv::GameObject>& object : {title, backdrop, self})
        if (object && ReravUveruv::Object::IsNativeObjectAlive(object.Get()))
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
    // This panel is gone: only class-wide calls from here on.
    ReravUveruv::Resources::UnloadUnusedAssets();
    if (const Ref<QualityManager> quality = QualityManager::get_instance())
    {
        // From here on a scale change resizes the screen.
        quality->allowResolutionChange = true;
        quality->ApplyScreenSize();
    }
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(Texts::kGameEnteredLog).Get()));
    const ScriptRuntime::Delegate<void()> start = Account::OnPlayerStart();
    if (start)
        start();
}

// [SECTION] After sign-in
void AutoSignInPanel::SignalGameStartEvent(Ref<ScriptingObject>)
{
    CustomEvent(nullptr, String(Texts::kGameStartEventName)).SendImmediate();
    TutorialStateMachineManager::get_Instance()->FireEvent({{Texts::kTutorialStartKey, Texts::kTutorialStartValue}});
    const Ref<Account> account = Account::get_Instance();
    if (account && account->environment && !account->environment->restoreTutorial.IsEmpty())
    {
        int64_t realmId = 0;
        String realmName;
        CurrentRealm(realmId, realmName);
        RestoreTutorial(Ref<ReravUveruv::ViroZizuvadez>(PlatformService::GetResponseHandler().Get()), PlatformServiceAddress(), realmId, realmName, PlayerId()).Send();
    }
    if (!DailyRefresh())
        DailyRefresh() = Action::From([] { CharacterMessages::UpdateAllDailyRefreshTimer(); });
    GlobalGameTimerUtils::get_Instance()->StartDailyRefreshTimer(DailyRefresh());
}

void AutoSignInPanel::SubscribeForNotificationsAndChat()
{
    const Ref<Notification> notification = Notification::get_instance();
    PushHandlers::RegisterPushHandlers(*notification);
    using Chat = PushHandlers::Chat;
    notification->AddChatReceivedListener(Notification::ChatReceivedDelegate::From(&Chat::ProcessChat));
    notification->AddPresenceListener(Notification::PresenceDelegate::From(&Chat::ProcessPresence));
    notification->AddFriendStatusListener(Notification::FriendStatusDelegate::From(&Chat::ProcessFriendStatus));
    notification->AddChannelStatusListener(Notification::ChannelStatusDelegate::From(&Chat::ProcessChannelStatus));
    notification->AddNotificationReadyListener(Notification::ReadyListener::From(&AutoSignInPanel::SignalGameStartEvent));
    notification->NotificationAndChatSubscribe();
}

void AutoSignInPanel::UpdateReengagementNotifications()
{
    Notification::RemoveScheduledLocalNotification(String(Texts::kReengagementKey));
    const Ref<Account> account = Account::get_Instance();
    const auto& keys = account && account->GetFleetId() != 0 ? Texts::kFleetReengagement : Texts::kSoloReengagement;
    for (const char* key : keys)
        NotificationDef::TryNotify(String(key), 0.0f);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AutoSignInPanel::DoSelfPubnubPing()
{
    while (true)
    {
        co_yield Yielders::Seconds(Texts::kPingSeconds);
        Notification::PublishNotificationPing();
    }
}

void AutoSignInPanel::GotAppleIdentifier(String identifier)
{
    if (!identifier.IsEmpty())
        SendOmniataAlias(Texts::kAppleAliasKey, identifier);
}

void AutoSignInPanel::GotGoogleIdentifier(String identifier)
{
    if (!identifier.IsEmpty())
        SendOmniataAlias(Texts::kGoogleAliasKey, identifier);
}

void AutoSignInPanel::SendOmniataAlias(const char* key, String identifier)
{
    const Json::Value alias = Json::Value::NewDict();
    alias.AsDict()->Add(key, Json::Value::FromText(identifier.ToUTF8()));
    const String text(Json::Write(alias));
    CustomEvent(nullptr, String(Texts::kAliasEventName)).Category(String(Texts::kAliasCategory)).Value(text).Send();
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(FormatText(Texts::kAliasLog, {text}).Get()));
}

void RegisterAutoSignInClasses(ScriptRuntime::ImageBuilder& image)
{
    const uint32_t hook = kMethodPublic | kMethodVirtual;
    image.Class<AutoSignInPanel>("", "AutoSignInPanel")
        .Field("playButton", &AutoSignInPanel::playButton)
        .Field("resetAccountButton", &AutoSignInPanel::resetAccountButton)
        .Field("introSourceA", &AutoSignInPanel::introSourceA)
        .Field("introSourceB", &AutoSignInPanel::introSourceB)
        .Field("alternateAudioBundles", &AutoSignInPanel::alternateAudioBundles)
        .Field("alternateAudioClips", &AutoSignInPanel::alternateAudioClips)
        .Field("backdropGroup", &AutoSignInPanel::backdropGroup)
        .Field("logoGroup1", &AutoSignInPanel::logoGroup1)
        .Field("logoGroup2", &AutoSignInPanel::logoGroup2)
        .Field("titleGroup", &AutoSignInPanel::titleGroup)
        .Field("playerIdLabel", &AutoSignInPanel::playerIdLabel)
        .Field("fadeTime", &AutoSignInPanel::fadeTime)
        .Field("introLength", &AutoSignInPanel::introLength)
        .Field("audioStartTime", &AutoSignInPanel::audioStartTime)
        .Field("oauthClient", &AutoSignInPanel::oauthClient)
        .Field("navigationLoader", &AutoSignInPanel::navigationLoader)
        .Field("loadingComplete", &AutoSignInPanel::loadingComplete)
        .Field("audioReady", &AutoSignInPanel::audioReady)
        .Field("introAudioStarted", &AutoSignInPanel::introAudioStarted)
        .Field("introAudioDone", &AutoSignInPanel::introAudioDone)
        .Field("tutorialStarted", &AutoSignInPanel::tutorialStarted)
        .Field("assetConfig", &AutoSignInPanel::assetConfig)
        .Field("waitingForCloud", &AutoSignInPanel::waitingForCloud)
        .Field("watchedSource", &AutoSignInPanel::watchedSource)
        .Field("pendingNotifications", &AutoSignInPanel::pendingNotifications)
        .Method<&AutoSignInPanel::Awake>("Awake", hook)
        .Method<&AutoSignInPanel::Start>("Start")
        .Method<&AutoSignInPanel::Update>("Update");
}
}
