#pragma once
// The panel of the login scene. It plays the intro (backdrop, two logos, the title with its music)
// while it brings the player in without asking anything: it waits for the cloud-save kit, fetches
// the server configuration without authentication, starts the bundle manager and warms the
// shaders, signs in with the stored token (refreshed when expired) or a new guest, requests the
// player and the store fronts, starts the outside services, channels, heartbeat and analytics, and
// hands over to the navigation loader. Once loading is complete and the intro audio has ended (or
// Play was pressed) it enters the game and destroys itself. Every failing step ends in the
// standard error popup with a retry; a failed sign-in also offers the account switch. The UI is
// locked from a refresh, provisioning or player request until the store fronts arrived or a popup
// shows.

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <memory>
#include <vector>

namespace ReravUveruv
{
class AudioSource;
class CanvasGroup;
namespace UI
{
class Button;
}
}
namespace Tween
{
class Sequence;
}

namespace Game
{
class AccessToken;
class AssetConfig;
class AssetBundleLoadManifestOperation;
class NavigationLoader;
class DENotification;
class OAuth2Client;
namespace Text
{
class LumitextUI;
}

class AutoSignInPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(AutoSignInPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> playButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> resetAccountButton;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> introSourceA;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> introSourceB;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> alternateAudioBundles;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> alternateAudioClips;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> backdropGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> logoGroup1;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> logoGroup2;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> titleGroup;
    ScriptRuntime::Ref<Text::LumitextUI> playerIdLabel;
    float fadeTime = 0.5f;
    float introLength = 5.0f;
    float audioStartTime = 4.0f;
    ScriptRuntime::Ref<OAuth2Client> oauthClient;
    ScriptRuntime::Ref<NavigationLoader> navigationLoader;
    bool loadingComplete = false;
    bool audioReady = false;
    bool introAudioStarted = false;
    bool introAudioDone = false;
    bool tutorialStarted = false;
    ScriptRuntime::Ref<AssetConfig> assetConfig;
    bool waitingForCloud = true;
    std::shared_ptr<Tween::Sequence> introSequence;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> watchedSource;
    std::vector<Action> completionCallbacks;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<DENotification>>> pendingNotifications;

    void Awake() override;
    void Start();
    void OnEnter() override;
    void Update();

    bool get_loadingComplete() const { return loadingComplete; }
    // From the hand-over until the game is entered.
    bool IsGameStarted() const { return bool(navigationLoader); }
    void CallWhenComplete(Action action) { completionCallbacks.push_back(action); }

    // [SECTION] The road
    void RequestInitialConfig();
    void RequestServerConfigForAssets();
    void RequestServerConfig();
    void SignIn();
    void RefreshToken();
    void CreateNewAccount();
    void RequestPlayer();
    void ResetAccount();
    void SwitchAccount();
    void OnSigninSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnSigninFail(ScriptRuntime::Ref<NetMsgResponse> response, const char* step);
    void OnSigninFailLocal(ScriptRuntime::String title, ScriptRuntime::String message);
    // The failure event with the step and the status (503 without one).
    static void logPanic(const ScriptRuntime::Ref<NetMsgResponse>& response, const std::string& step);
    void OnWebTokenReceived(ScriptRuntime::String token);
    void OnLoadingComplete();
    void OnPlay();

    // [SECTION] Intro audio and coroutines
    void StartAudio();
    ScriptRuntime::IEnumeratorRef AlternateAudio();
    ScriptRuntime::IEnumeratorRef PrewarmShaders();
    ScriptRuntime::IEnumeratorRef WaitForSignin();
    ScriptRuntime::IEnumeratorRef DoSelfPubnubPing();

    // [SECTION] After sign-in
    static void SignalGameStartEvent(ScriptRuntime::Ref<ScriptingObject> source);
    void SubscribeForNotificationsAndChat();
    static void UpdateReengagementNotifications();
    void GotAppleIdentifier(ScriptRuntime::String identifier);
    void GotGoogleIdentifier(ScriptRuntime::String identifier);
    static void SendOmniataAlias(const char* key, ScriptRuntime::String identifier);

private:
    bool Alive() const;
    void OnStoreFront(ScriptRuntime::Ref<NetMsgResponse> response);
    void EnterGame();
    void TellOutsideKits();
    void SkipIntro();
    // The method on this panel while it lives.
    template <class... Args>
    ScriptRuntime::Delegate<void(Args...)> Bound(void (AutoSignInPanel::*method)(Args...));
    ScriptRuntime::Ref<AssetBundleLoadManifestOperation> m_Manifest;
    bool m_Started = false;
};

void RegisterAutoSignInClasses(ScriptRuntime::ImageBuilder& image);
}
