#include "game/core/config/PlayerEnvironment.h"

#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/GameInit.h"
#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace Env = Protocol::Environment;
using ScriptRuntime::String;

void PlayerEnvironment::Init()
{
    texts = ScriptRuntime::New<ScriptRuntime::List<String>>();
    menuEntryVisible = true;
    showEnvironmentInfo = true;
    videoAdRates = ScriptRuntime::Dictionary<String, ScriptRuntime::Ref<VideoAdRate>>::New();
    fleetActivitiesTimeLocked = true;
    toastDelaySeconds = 1.0f;
}

String PlayerEnvironment::EnvironmentInfoText()
{
    String name(Env::kDefaultEnvironmentName);
    const ScriptRuntime::Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (config && config->serverEnvironment && !config->serverEnvironment->name.IsNull())
        name = config->serverEnvironment->name;
    return FormatText(Env::kInfoFormat, {name, Config::GetString(String(Protocol::ConfigKey::kGameServer)),
                                            BuildVersion::get_ClientVersion(), BuildVersion::get_Revision()});
}

void PlayerEnvironment::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Env::kTexts, texts);
    stream.Serialize(Env::kRestoreTutorial, restoreTutorial);
    stream.Serialize(Env::kRestartAfterPauseSeconds, restartAfterPauseSeconds);
    stream.Serialize(Env::kHudOfferPollInterval, hudOfferPollInterval);
    stream.Serialize(Env::kArenaEnabled, arenaEnabled);
    stream.Serialize(Env::kGauntletEnabled, gauntletEnabled);
    stream.Serialize(Env::kMenuEntryVisible, menuEntryVisible);
    stream.Serialize(Env::kHonorStoreEnabled, honorStoreEnabled);
    stream.Serialize(Env::kEventPollMinSeconds, eventPollMinSeconds);
    stream.Serialize(Env::kEventPollMaxSeconds, eventPollMaxSeconds);
    stream.Serialize(Env::kFleetsEnabled, fleetsEnabled);
    stream.Serialize(Env::kSwitch12, switch12);
    stream.Serialize(Env::kForceOfferPopupAtLogin, forceOfferPopupAtLogin);
    stream.Serialize(Env::kAdaptiveOffersEnabled, adaptiveOffersEnabled);
    stream.Serialize(Env::kCrewBuyBackEnabled, crewBuyBackEnabled);
    stream.Serialize(Env::kExtraEntriesEnabled, extraEntriesEnabled);
    const bool infoSent = stream.Serialize(Env::kShowEnvironmentInfo, showEnvironmentInfo);
    if (stream.isLoading() && infoSent && showEnvironmentInfo)
        GameInit::DisplayEnvironentInfo(EnvironmentInfoText());
    stream.Serialize(Env::kVideoAdRates, videoAdRates);
    stream.Serialize(Env::kShuffleEventItems, shuffleEventItems);
    stream.Serialize(Env::kFleetActivitiesEnabled, fleetActivitiesEnabled);
    if (!stream.Serialize(Env::kFleetActivitiesTimeLocked, fleetActivitiesTimeLocked) && stream.isLoading())
        fleetActivitiesTimeLocked = true;
    stream.Serialize(Env::kRecipeCraftingEnabled, recipeCraftingEnabled);
    stream.Serialize(Env::kToastDelaySeconds, toastDelaySeconds);
    stream.Serialize(Env::kSwitch24, switch24);
    stream.Serialize(Env::kStarbaseRefreshSeconds, starbaseRefreshSeconds);
    stream.Serialize(Env::kSquadronsEnabled, squadronsEnabled);
}

void RegisterPlayerEnvironmentClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PlayerEnvironment>("", "PlayerEnvironment")
        .Constructor<&PlayerEnvironment::Init>()
        .Field("texts", &PlayerEnvironment::texts)
        .Field("restoreTutorial", &PlayerEnvironment::restoreTutorial)
        .Field("restartAfterPauseSeconds", &PlayerEnvironment::restartAfterPauseSeconds)
        .Field("hudOfferPollInterval", &PlayerEnvironment::hudOfferPollInterval)
        .Field("arenaEnabled", &PlayerEnvironment::arenaEnabled)
        .Field("gauntletEnabled", &PlayerEnvironment::gauntletEnabled)
        .Field("menuEntryVisible", &PlayerEnvironment::menuEntryVisible)
        .Field("honorStoreEnabled", &PlayerEnvironment::honorStoreEnabled)
        .Field("eventPollMinSeconds", &PlayerEnvironment::eventPollMinSeconds)
        .Field("eventPollMaxSeconds", &PlayerEnvironment::eventPollMaxSeconds)
        .Field("fleetsEnabled", &PlayerEnvironment::fleetsEnabled)
        .Field("switch12", &PlayerEnvironment::switch12)
        .Field("forceOfferPopupAtLogin", &PlayerEnvironment::forceOfferPopupAtLogin)
        .Field("adaptiveOffersEnabled", &PlayerEnvironment::adaptiveOffersEnabled)
        .Field("crewBuyBackEnabled", &PlayerEnvironment::crewBuyBackEnabled)
        .Field("extraEntriesEnabled", &PlayerEnvironment::extraEntriesEnabled)
        .Field("showEnvironmentInfo", &PlayerEnvironment::showEnvironmentInfo)
        .Field("videoAdRates", &PlayerEnvironment::videoAdRates)
        .Field("shuffleEventItems", &PlayerEnvironment::shuffleEventItems)
        .Field("fleetActivitiesEnabled", &PlayerEnvironment::fleetActivitiesEnabled)
        .Field("fleetActivitiesTimeLocked", &PlayerEnvironment::fleetActivitiesTimeLocked)
        .Field("recipeCraftingEnabled", &PlayerEnvironment::recipeCraftingEnabled)
        .Field("toastDelaySeconds", &PlayerEnvironment::toastDelaySeconds)
        .Field("switch24", &PlayerEnvironment::switch24)
        .Field("starbaseRefreshSeconds", &PlayerEnvironment::starbaseRefreshSeconds)
        .Field("squadronsEnabled", &PlayerEnvironment::squadronsEnabled);
}
}
