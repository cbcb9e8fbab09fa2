#pragma once
// GameInit: the component of the first scene that brings the game up. Start initialises, in a
// fixed order, the local configuration, the server object registry, crash reporting, install
// attribution, the cloud-save provider's events, the deep-link event, the cloud-save provider, the
// social sign-in kit, the master volume, the loudspeaker route and the automation framework.
// Update then waits for the cloud-save load: two counting Updates later (or in the first Update
// once a deep link has arrived) it connects once: the server target, then the stored token.
//
// DisplayEnvironentInfo shows the environment overlay of the instance when there is one, and keeps
// the latest text class-wide.

#include "game/core/net/NetMsg.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <string>
#include <vector>

namespace Game
{
class AttributionCallbacks;
class Location;

class GameInit final : public SingletonViroZizuvadez<GameInit, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(GameInit, ReravUveruv::ViroZizuvadez)
public:
    using String = ScriptRuntime::String;

    ScriptRuntime::Ref<AttributionCallbacks> attributionCallbacks;
    ScriptRuntime::Ref<Text::LumitextUI> environmentLabel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> environmentGroup;
    bool cloudLoadDone = false;
    bool cloudLoadSucceeded = false;
    bool readyToConnect = false;
    bool connected = false;
    int32_t framesSinceCloudLoad = 0;
    ScriptRuntime::DateTime pauseStartedAt{};
    bool paused = false;
    bool restartOnResume = false;
    String currentMapBundle;
    int32_t mapFileCount = 0;
    int32_t mapFilesLoaded = 0;

    void Awake() override;
    void Start();
    void Update();
    void onCloudLoadComplete(bool success);
    void onDeepLinkComplete(bool);
    void OnFacebookInitComplete() {}
    void OnReceivedAttribution(String data);

    static bool get_isFullGame();
    // The automation framework's start, last in Start: the framework installs it when its classes
    // register (it sits above start-up); unset, Start starts no automation.
    using AutomationStart = void (*)();
    static AutomationStart& InstalledAutomationStart();

    // Replaces the map scene by the location's, from its bundle, additively; with progress on the
    // loading bar.
    ScriptRuntime::IEnumeratorRef LoadScene(ScriptRuntime::Ref<Location> location, bool showProgress);
    void UpdateProgress(String bundleName, String error);

    // 1 an away mission is on screen, 2 the sector map is open, 0 the space scene exists, else 3.
    int32_t get_currentViewMode();

    void OnApplicationPause(bool pause) { HandlePauseChange(pause); }
    void HandlePauseChange(bool pause);
    // Resets every game singleton and loads the first scene again; unless forced, refused while the
    // bundles are not ready or are loading.
    static void ForceRestart(bool force);
    // The refresh after a short pause, once signed in.
    static void OnResume();
    static void RestartOnResume();
    // The steps of the last restart, in the order they ran (none when it was refused).
    static const std::vector<std::string>& RestartSteps();

    // Shows the text on the environment overlay (the latest text stays shown).
    static void DisplayEnvironentInfo(String info);
    // The overlay's text; null while nothing was shown.
    static String get_EnvironmentInfoText();
    // How many times the overlay was shown.
    static int32_t get_EnvironmentInfoShowCount();

private:
    void _connect();
};

// A scene component: its Start resets the account and asks for the player again; on success the
// next scene loads asynchronously in single mode, a failure shows the standard error popup.
class ContinueFromReset final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ContinueFromReset, ReravUveruv::ViroZizuvadez)
public:
    void Start();
    void OnSigninSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
};

void RegisterGameInitClasses(ScriptRuntime::ImageBuilder& image);
// The overlay label's field, once the canvas text classes are registered.
void RegisterGameInitFields();
}
