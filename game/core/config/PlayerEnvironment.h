#pragma once
// PlayerEnvironment: the per-player switches and timings the server sends with the account. A
// visit also shows the environment information overlay when the server sends its switch as true.
//
// Every member keeps its value when absent from the server's object, except the time lock of
// fleet activities, which is true again whenever it is absent.

#include "game/core/serialize/StreamSerializer.h"
#include "game/platform/PlatformServices.h"

namespace Game
{
class PlayerEnvironment final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(PlayerEnvironment, ScriptingObject)
public:
    using String = ScriptRuntime::String;

    ScriptRuntime::Ref<ScriptRuntime::List<String>> texts; // kept, not read
    String restoreTutorial;
    int32_t restartAfterPauseSeconds;
    int32_t hudOfferPollInterval;
    bool arenaEnabled;
    bool gauntletEnabled;
    bool menuEntryVisible;
    bool honorStoreEnabled;
    float eventPollMinSeconds;
    float eventPollMaxSeconds;
    bool fleetsEnabled;
    bool switch12; // kept, not read
    bool forceOfferPopupAtLogin;
    bool adaptiveOffersEnabled;
    bool crewBuyBackEnabled;
    bool extraEntriesEnabled;
    bool showEnvironmentInfo;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<String, ScriptRuntime::Ref<VideoAdRate>>> videoAdRates;
    bool shuffleEventItems;
    bool fleetActivitiesEnabled;
    bool fleetActivitiesTimeLocked;
    bool recipeCraftingEnabled;
    float toastDelaySeconds;
    bool switch24; // kept, not read
    int32_t starbaseRefreshSeconds;
    bool squadronsEnabled; // the squadron feature flag

    // The defaults.
    void Init();
    static ScriptRuntime::Ref<PlayerEnvironment> New() { return ScriptRuntime::New<PlayerEnvironment>(); }

    bool get_HudSpecialOfferPollDisabled() const { return hudOfferPollInterval == 0; }
    void Serialize(IStreamSerializer& stream) override;

    // The overlay's text: the environment's name, the game server, the client version and revision.
    static String EnvironmentInfoText();
};

void RegisterPlayerEnvironmentClasses(ScriptRuntime::ImageBuilder& image);
}
