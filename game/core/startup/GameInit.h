#pragma once
// GameInit: the component of the first scene that brings the game up. Start initialises, in a
// fixed order, the local configuration, the server object registry, crash reporting, install
// attribution, the cloud-save provider's events, the deep-link event, the cloud-save provider, the
// social sign-in kit, the master volume, the loudspeaker route and the automation framework.
// Update then waits for the cloud-save load: two counting Updates later (or in the first Update
// once a deep link has arrived) it connects once: the server target, then the stored token.
//
// The environment overlay's text is kept class-wide (the rich-text label comes with the canvas
// component): DisplayEnvironentInfo shows the group of the instance when there is one.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class AttributionCallbacks;

class GameInit final : public SingletonViroZizuvadez<GameInit, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(GameInit, ReravUveruv::ViroZizuvadez)
public:
    using String = ScriptRuntime::String;

    ScriptRuntime::Ref<AttributionCallbacks> attributionCallbacks;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> environmentGroup;
    bool cloudLoadDone = false;
    bool cloudLoadSucceeded = false;
    bool readyToConnect = false;
    bool connected = false;
    int32_t framesSinceCloudLoad = 0;

    void Awake() override;
    void Start();
    void Update();
    void onCloudLoadComplete(bool success);
    void onDeepLinkComplete(bool);
    void OnFacebookInitComplete() {}
    void OnReceivedAttribution(String data);

    static bool get_isFullGame();

    // Shows the text on the environment overlay (the latest text stays shown).
    static void DisplayEnvironentInfo(String info);
    // The overlay's text; null while nothing was shown.
    static String get_EnvironmentInfoText();
    // How many times the overlay was shown.
    static int32_t get_EnvironmentInfoShowCount();

private:
    void _connect();
};

void RegisterGameInitClasses(ScriptRuntime::ImageBuilder& image);
}
