// Random argument arrays into the admin command handlers over the scripted transport: the command
// table's handlers, then the ad set's and the voyage set's. Each input is one call: its first byte
// picks the handler, its second the status every reply of the call gets (200 when even, 500 when
// odd), the rest is the argument words split at single blanks (so empty words stay). One call an
// input keeps the features each run counts, and so libFuzzer's bookkeeping of them, to one
// handler's. After the call, and after each round of replies, the flag invariant holds: while the
// asynchronous-command flag is raised, a request is in flight whose callback will clear it.
// Nothing crashes; a handler may raise a script exception (a strict number), which the console
// would log.
#include "tests/Shared/game/debug/AdminRight.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/platform/Analytics.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

#include "Platform/AdMediation/AdMediation.h"
#include "Platform/CrashBreadcrumbs/CrashBreadcrumbs.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/Share/Share.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Game::TolvariCommands;
using GameTests::ScriptedTransport;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using T = TolvariCommands;

// The handlers of the grant, event, reset and account commands.
const std::vector<TolvariCommands::Handler> kHandlers = {
    // Grants.
    &T::Grant, &T::Revoke, &T::GiveRandomItems, &T::Give, &T::GiveStarbaseItems, &T::RemoveStarbaseItems, &T::ListBuffs,
    &T::GiveBuff, &T::RemoveBuff, &T::CompleteStarbaseRoom, &T::DonateAmountTo, &T::GiveCrew, &T::GiveXp, &T::GiveCharacterXp,
    &T::FuseCrew, &T::FuseCrewWithItem, &T::GiveNonpremium, &T::GivePremiumPurchasable, &T::GivePremiumEarnable, &T::GiveHonor,
    &T::VipCommand, &T::Kairons, &T::Tickets, &T::CadetTickets, &T::GiveMission, &T::SkipMission, &T::GivePlace,
    &T::GiveShipLoadout,
    // Events, factions and disputes.
    &T::EventCommand, &T::ExpireFactionWinnerCommand, &T::Reputation, &T::OverrideCompletedShuttleMissionCount, &T::StartDispute,
    &T::AdvanceDispute, &T::SkipDispute,
    // Resets, the clock offset and progression.
    &T::SetUtcOffset, &T::Reset, &T::ResetDailyActivities, &T::ResetStarbaseRooms, &T::Replicator, &T::ZelboReset,
    &T::ForceMastery, &T::GiveDailyActivityProgress, &T::ProgressOneTimeDailyActivity, &T::SetCadetChallenge,
    &T::DailyRewardsOverride, &T::DailyRewardsIncrementOverride, &T::SetDebuffs, &T::DisputePanel, &T::CauseError,
    &T::ForceSeeError, &T::PrintLastError,
    // Accounts and configuration.
    &T::CreateUsers, &T::ConfigCommand, &T::ServerOverrideCommand, &T::ShowPlayerEnvironment, &T::Echo, &T::EchoAPI,
    &T::ShowDBID, &T::Info, &T::Vegas,
    // Fleets, squadrons and the starbase.
    &T::FleetV2Command, &T::Starbase, &T::FleetEStateCommand, &T::FleetEligibilityCommand, &T::FleetActivityCommand,
    &T::SquadronOps,
    // Battles.
    &T::ShipBattleCommand, &T::FleetBoss, &T::BossFightCommand,
    // Quests, conflicts and the map.
    &T::StartQuest, &T::ForceQuest, &T::ClearQuestProgress, &T::StartConflict, &T::ConflictGod, &T::ItemGod, &T::WhereAmI,
    &T::NavigateToPlace, &T::DoScan, &T::MapWithZoom,
    // The gauntlet.
    &T::GauntletCommands,
    // Notifications, presence and chat.
    &T::NotificationCommand, &T::InGameNoteCommand, &T::PresenceCommand, &T::ChatHistoryCommand, &T::SetLogPlay,
    // UI previews.
    &T::Storefront, &T::ToggleMask, &T::SetScroll, &T::ButtonHelperCommand, &T::ShowLevelUpRewards, &T::ShowPurchasePopup,
    &T::ShowRewards, &T::ShowServerRewards,
    // Asset server, language, location and the rest.
    &T::AssetServerCommand, &T::AssetVariantCommand, &T::Language, &T::LiveClone, &T::LocationTest, &T::Stim,
    &T::DeepLinkValue, &T::Version,
    // Platform-service tests.
    &T::ShowAdvertisingIdentifier, &T::TestShare, &T::Support, &T::PaymentDebug, &T::EmitEvent, &T::ApptentiveDebug,
    &T::ShowAchievementsOverlay, &T::CrashlyticsTest, &T::SetSteamDebugPurchase,
};

using Ad = Game::CommandSets::AdCommands;
using Voyage = Game::CommandSets::VoyageCommands;
const std::vector<ScriptRuntime::String (Ad::*)(const Game::ConsoleArguments&)> kAdHandlers = {
    &Ad::AdsCheats, &Ad::AdsDebug, &Ad::VideoAdGive, &Ad::VideoAdInfo, &Ad::VideoAdReset,
};
const std::vector<ScriptRuntime::String (Voyage::*)(const Game::ConsoleArguments&)> kVoyageHandlers = {
    &Voyage::VoyageCheats, &Voyage::DescribeVoyage, &Voyage::StartVoyage, &Voyage::SummarizeVoyage, &Voyage::RefreshVoyage,
    &Voyage::ReviveVoyage, &Voyage::RecallVoyage, &Voyage::SpeedupVoyage, &Voyage::CompleteVoyage, &Voyage::ChangeVoyageHP,
    &Voyage::LaunchVoyagesPrototype, &Voyage::FillCrewSlots, &Voyage::OpenVoyageSelect, &Voyage::FastForward, &Voyage::QueueDilemma,
};
constexpr long long kMaxEmittedEvents = 100;
const size_t kHandlerCount = kHandlers.size() + kAdHandlers.size() + kVoyageHandlers.size();

struct World
{
    World()
    {
        world.reset(new GameTests::GameBenchmarkWorld());
        namespace Key = Game::Protocol::ConfigKey;
        world->AddTextResource("config/fuzz", std::string("{\"") + Key::kGameServer + "\":\"http://game.test\",\"" + Key::kRequestRecording +
                                                  "\":false,\"" + Key::kRequestRecordingFile + "\":\"\",\"" +
                                                  Game::Protocol::OAuth::kServiceAddressKey + "\":\"http://accounts.test\",\"" +
                                                  Game::Protocol::OAuth::kClientIdField + "\":\"client\"}");
        Game::Config::Init(String("config/fuzz"));
        Game::AccessToken::TokenInstance = Game::AccessToken::New(String("token"));
        // No password: a batch of test users is refused before any file is written.
        ::unsetenv(Game::Protocol::Admin::Account::kPasswordVariable);
        account = GameTests::FileAccount();
        GameTests::GiveAdminRight(*account);
        commands = ReravUveruv::GameObject::New(String("Admin"))->AddComponent<TolvariCommands>();
        world->Loop().Frame();
        // The sets as the command set makes them: its reply callbacks and its help.
        const ScriptRuntime::WeakRef<TolvariCommands> weak(commands);
        const Game::ConsoleHelpFunction help = [weak](const String& name) {
            const Ref<TolvariCommands> live = weak.Lock();
            return live ? live->HelpFor(name) : String("");
        };
        ads = Ad::New(commands->ReplyTo(&T::StandardSuccess), commands->ReplyTo(&T::StandardFailure), help);
        voyages = Voyage::New(commands->ReplyTo(&T::StandardSuccess), commands->ReplyTo(&T::StandardFailure), help);
        // The share test's scene object.
        ReravUveruv::GameObject::New(String(Game::Protocol::Admin::Services::kShareObjectName));
    }
    // The call of the handler the index picks.
    String Call(size_t index, const Game::ConsoleArguments& arguments)
    {
        // The test-event command sends as many events as it is told: the fuzzer asks for a few.
        if (index < kHandlers.size() && kHandlers[index] == &T::EmitEvent && arguments && arguments->GetLength() == 2 &&
            std::strtoll((*arguments)[1].ToUTF8().c_str(), nullptr, 10) > kMaxEmittedEvents)
            return String("");
        if (index < kHandlers.size())
            return ((*commands).*kHandlers[index])(arguments);
        index -= kHandlers.size();
        if (index < kAdHandlers.size())
            return ((*ads).*kAdHandlers[index])(arguments);
        return ((*voyages).*kVoyageHandlers[index - kAdHandlers.size()])(arguments);
    }
    // A captain with an event, a faction and a crew member, as each call finds it.
    void FreshCaptain()
    {
        const Ref<Game::Character> captain = ScriptRuntime::New<Game::Character>();
        captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::GameEvent>>>();
        const Ref<Game::GameEvent> event = ScriptRuntime::New<Game::GameEvent>();
        event->id = 5;
        event->instanceId = 50;
        GameTests::AddPhaseEndingAt(*event, Game::Timestamp(Game::Timestamp::Now() + 600));
        captain->events->Add(event);
        captain->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Faction>>>();
        captain->factions->Add(ScriptRuntime::New<Game::Faction>());
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
        const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        crew->id = 7;
        crew->symbol = String("rhee");
        captain->crew->Add(crew);
        account->character = captain;
    }
    std::unique_ptr<GameTests::GameBenchmarkWorld> world;
    GameTests::GameLogCapture log; // the lines stay off the console
    Ref<Game::Account> account;
    Ref<TolvariCommands> commands;
    Ref<Ad> ads;
    Ref<Voyage> voyages;
};

bool InFlight()
{
    ScriptedTransport& transport = ScriptedTransport::Get();
    for (size_t i = 0; i < transport.Count(); ++i)
        if (!transport.At(i).answered)
            return true;
    return false;
}

void CheckFlag(const TolvariCommands& commands)
{
    if (commands.asyncCommandInProcess && !InFlight())
        std::abort(); // raised with nothing to lower it
}

Game::ConsoleArguments Words(const std::string& text)
{
    std::vector<String> words;
    size_t begin = 0;
    while (true)
    {
        const size_t end = text.find(' ', begin);
        words.push_back(String(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin)));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    Game::ConsoleArguments arguments = ScriptRuntime::NewArray<String>(text.empty() ? 0 : words.size());
    for (size_t i = 0; i < arguments->GetLength(); ++i)
        (*arguments)[i] = words[i];
    return arguments;
}

// Whether the call is left out: the plain reset reloads the first scene, which would end the
// fuzzing world; request recording writes into the typed path.
bool LeftOut(TolvariCommands::Handler handler, const Game::ConsoleArguments& arguments)
{
    return (handler == &T::Reset && arguments->GetLength() == 0) ||
           (handler == &T::SetLogPlay && arguments->GetLength() > 0 && (*arguments)[0].ToUTF8() == Game::Protocol::Admin::Notes::kOnWord);
}

void RunCall(World& world, size_t index, const Game::ConsoleArguments& arguments, int status)
{
    TolvariCommands& commands = *world.commands;
    ScriptedTransport::Get().Clear();
    world.FreshCaptain();
    commands.asyncCommandInProcess = false;
    try
    {
        world.Call(index, arguments);
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
    }
    CheckFlag(commands);
    // A reply may send the next request (the quiet reset's player fetch): answer rounds until none
    // is left.
    for (int round = 0; round < 4 && InFlight(); ++round)
    {
        for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
            if (!ScriptedTransport::Get().At(i).answered)
                ScriptedTransport::Get().Reply(i, status, status == 200 ? R"({"action":"plain"})" : R"({"error":"no"})");
        world.world->Loop().Frame();
        CheckFlag(commands);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made in libFuzzer's first run, the empty input, whose features it does not count.
    static World s_World;
    if (size < 2)
        return 0;
    {
        const size_t index = data[0] % kHandlerCount;
        const Game::ConsoleArguments arguments = Words(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
        if (!LeftOut(index < kHandlers.size() ? kHandlers[index] : nullptr, arguments))
            RunCall(s_World, index, arguments, (data[1] % 2) ? 500 : 200);
    }
    // Nothing of this input stays for the next (libFuzzer checks for leaks after any input that
    // allocated more than it freed, a whole-heap scan, and runs it again first): the captain, the
    // handlers' coroutines, the ad kit's answers (a requested video ends, its pump with a frame)
    // and its record of calls, the analytics tracker's batch, the crash breadcrumbs, scheduled
    // notifications and custom events, the script objects released (freed at the safe point),
    // the destroyed requests' records and the log lines.
    Share::Reset();
    s_World.account->character = nullptr;
    s_World.commands->StopAllCoroutines();
    const bool adsPending = AdMediation::HasPending();
    for (int tick = 1; tick <= 8 && AdMediation::HasPending(); ++tick)
        AdMediation::Tick(1e9 * tick);
    AdMediation::ResetForTests();
    if (adsPending)
        s_World.world->Loop().Frame();
    if (Game::AnalyticsTracker::get_Exists())
        Game::AnalyticsTracker::get_Instance()->BatchManager().RotateBatch();
    CrashBreadcrumbs::Reset();
    using ReravUveruv::iOS::NotificationServices;
    if (const auto scheduled = NotificationServices::get_scheduledLocalNotifications())
        for (const auto& notification : *scheduled)
            NotificationServices::CancelLocalNotification(notification);
    GameTests::ClearCustomEvents();
    ScriptRuntime::SafePoint();
    ScriptedTransport::Get().Clear();
    s_World.log.Clear();
    return 0;
}
