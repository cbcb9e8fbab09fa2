#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "tools/content/StartupContent.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/CadetScanProtocol.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/protocol/VoyageProtocol.h"

#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/ArenaScenario.h"
#include "tests/Shared/game/scenarios/CadetScenario.h"
#include "tests/Shared/game/scenarios/FleetScenario.h"
#include "tests/Shared/game/scenarios/EventsScenario.h"
#include "tests/Shared/game/scenarios/SocialScenario.h"
#include "tests/Shared/game/scenarios/StarbaseScenario.h"
#include "tests/Shared/game/doubles/DoubleText.h"
#include "tests/Shared/game/doubles/VoyageRoutes.h"
#include "tests/Shared/game/scenarios/NewPlayerFreeCrew.h"
#include "tests/Shared/game/scenarios/NewPlayerHudLocks.h"
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "game/core/account/Base64.h"

#include "Kits/CloudSave/CloudSave.h"
#include "Platform/SecureStore/Sealing.h"
#include "Platform/SecureStore/SecureStore.h"
#include "Platform/UserDefaults/UserDefaults.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <iterator>
#include <sys/stat.h>

namespace GameTests
{
namespace
{
namespace Startup = Game::Protocol::Startup;
namespace Type = Game::Protocol::ObjectType;
using Reply = GameServerDouble::Reply;

// The values that differ between runs of one scenario.
bool Masked(const std::string& name)
{
    const std::string launchBuster = "r";
    return name == launchBuster || std::any_of(std::begin(Game::Protocol::Request::kCredentialNames),
                                               std::end(Game::Protocol::Request::kCredentialNames),
                                               [&](std::string_view credential) { return name == credential; });
}

std::string Query(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text;
    for (const auto& [name, value] : pairs)
        text += (text.empty() ? "?" : "&") + name + "=" + (Masked(name) ? std::string("*") : value);
    return text;
}

bool MakeFolders(const std::string& file)
{
    for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
    {
        const std::string folder = file.substr(0, at);
        struct stat info;
        if (stat(folder.c_str(), &info) != 0 && mkdir(folder.c_str(), 0755) != 0)
            return false;
    }
    return true;
}

// The player fixture's balances: the member and its amount.
struct Balance
{
    const char* member;
    long long amount;
};
constexpr Balance kBalances[] = {{Game::Protocol::AccountMember::kCredits, 1200},
                                 {Game::Protocol::AccountMember::kMerits, 30},
                                 {Game::Protocol::AccountMember::kPremium, 7},
                                 {Game::Protocol::AccountMember::kHonor, 450}};

std::string BalanceMembers()
{
    std::string members;
    for (const Balance& balance : kBalances)
        members += std::string("\"") + balance.member + "\":" + std::to_string(balance.amount) + ",";
    return members;
}

// The configuration's unlock levels of the gated features: every one at the level.
template <size_t N>
std::string FeatureGates(const char* const (&gated)[N], int level)
{
    namespace Config = Game::Protocol::ServerConfig;
    std::string features;
    for (const char* symbol : gated)
        features += std::string(features.empty() ? "" : ",") + "\"" + symbol + "\":{\"" + Config::kSymbol + "\":\"" + symbol + "\",\"" +
                    Config::kUnlockLevel + "\":" + std::to_string(level) + "}";
    return std::string("\"") + Config::kFeaturesUnlock + "\":{\"" + Config::kFeatures + "\":{" + features + "}}";
}

// A location record: its system and place.
std::string Location(const char* system, const char* place)
{
    return std::string("{\"system\":\"") + system + "\",\"place\":\"" + place + "\"}";
}
// A feature scenario's road; none for the others.
RoadFeature FeatureRoad(const std::string& scenario)
{
    if (scenario == "cadet")
        return CadetScenario::Road();
    if (scenario == "arena")
        return ArenaScenario::Road();
    if (scenario == "fleet")
        return FleetScenario::Road();
    if (scenario == "events" || scenario == "events-intro")
        return EventsScenario::Road(scenario == "events-intro");
    if (scenario == "social")
        return SocialScenario::Road();
    if (scenario == "starbase")
        return StarbaseScenario::Road();
    return RoadFeature();
}

// The tutorial bundle's rewards: `count` items.
std::string BundleLoot(int count)
{
    namespace Reward = Game::Protocol::RewardMember;
    std::string loot;
    for (int i = 0; i < count; ++i)
        loot += std::string(i ? "," : "") + "{\"type\":2,\"id\":" + std::to_string(100 + i) + ",\"quantity\":1,\"rarity\":2}";
    return GameServerDouble::PlainReply(std::string("\"") + Reward::kRewards + "\":{\"" + Reward::kLoot + "\":[" + loot + "]}");
}
} // namespace

namespace Captain = Game::Protocol::Captain;
namespace Member = Game::Protocol::AccountMember;

std::string RoadTickets(int count, int refill)
{
    namespace Energy = Game::Protocol::EnergyMember;
    return std::string("{\"") + Energy::kTicketCount + "\":" + std::to_string(count) + ",\"" + Energy::kTicketRefillAmount + "\":" + std::to_string(refill) + "}";
}

std::string RoadExchanges(const RoadTicketExchange& exchange)
{
    namespace Ex = Game::Protocol::Currencies;
    return std::string("[{\"") + Ex::kExchangeId + "\":" + std::to_string(exchange.currency) + ",\"" + Ex::kExchangeBonus + "\":0,\"" +
           Ex::kExchangeAmount + "\":" + std::to_string(exchange.perExchange) + ",\"" + Ex::kExchangeLimit + "\":-1,\"" + Ex::kExchangeTargetCurrency +
           "\":\"" + exchange.currencyName + "\",\"" + Ex::kExchangeSourceCurrency + "\":\"Veltrium\",\"" + Ex::kExchangeRates + "\":[" +
           std::to_string(exchange.price) + "],\"" + Ex::kExchangesDone + "\":0}]";
}

RoadDoubles::RoadDoubles(const std::string& scenario, const std::string& bundleFolder)
    : accounts(kStartupClientId), content(bundleFolder)
{
    m_Valid = std::find(std::begin(kRoadScenarios), std::end(kRoadScenarios), scenario) != std::end(kRoadScenarios);
    if (!m_Valid)
        return;
    const int newPlayer = NewPlayerStart(scenario);
    const RoadFeature feature = FeatureRoad(scenario);
    m_CaptainLevel = feature.captainLevel > 0 ? feature.captainLevel
                     : scenario == "level-6"  ? 6
                     : newPlayer              ? NewPlayerAccountAt(newPlayer).level
                                              : kRoadCaptainLevel;
    const RoadTicketExchange& exchange = feature.exchange;
    const std::string tickets = *exchange.member ? ",\"" + std::string(exchange.member) + "\":" + RoadTickets(exchange.startCount, exchange.startCount) : "";
    const std::string exchanges = *exchange.member ? "\"" + std::string(Member::kExchanges) + "\":" + RoadExchanges(exchange) + "," : "";
    // The game server's routes ask for no token: the guest's comes from the account service.
    const std::string gates = scenario == "feature-gates" ? FeatureGates(kRoadGatedFeatures, kRoadFeatureGateLevel) + ","
                              : newPlayer               ? FeatureGates(kNewPlayerLockedFeatures, kNewPlayerFeatureLevel) + ","
                                                        : std::string();
    game.Route("GET", "/config",
               {Reply{scenario == "config-failure" ? 503 : 200,
                      R"({"action":"create","config":{"id":1,"asset_host":")" + content.BaseUrl() +
                          R"(/","asset_path":"","cache_clean_id":0,)" + gates +
                          (scenario == "store" ? StoreScenario::ConfigMembers() + "," : std::string()) +
                          (newPlayer ? NewPlayerStoreLayouts() + "," : std::string()) + R"("game_config":{"realm":{"id":7,"name":"Alpha"}}}})",
                      {}}},
               true);
    namespace Event = Game::Protocol::EventMember;
    const auto member = [](const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; };
    // A mailbox counter with one reason's count.
    const auto counts = [&](const char* reason, const char* count) {
        return "{" + member(Game::Protocol::Mail::kReasonCounts, "{" + member(reason, count) + "}") + "}";
    };
    // The player's fixture: known balances, three mails (the menu's badge), the new-player
    // experience done, a running event with victory points (its button shows, its intro does not)
    // and the HUD's offer poll every five minutes (the special offers are looked up once the login
    // panel no longer covers the world).
    const std::string event = "{\"id\":5," + member(Event::kVictoryPoints, "10") + "," + member(Event::kPhases, "[{\"id\":51," + member(Game::Protocol::PhaseMember::kEnd, "86400") + "}]") + "}";
    // The sector of two systems 45 units apart (within a route's reach), a place in each whose
    // scene the start-up content holds, the captain at the first. The new-player scenarios bring
    // their own map and place; "dispute" and "store" their own place (the same).
    namespace CharacterKey = Game::Protocol::CharacterMember;
    const auto place = [](int id, const char* symbol, const char* name, const StartupLocation& scene) {
        return "{\"id\":" + std::to_string(id) + ",\"symbol\":\"" + symbol + "\",\"name\":\"" + name + "\",\"system\":\"" + scene.system +
               "\",\"client_asset\":{\"system\":\"" + scene.system + "\",\"place\":\"" + scene.place + "\"}}";
    };
    const auto system = [](int id, const char* symbol, const char* name, int x, int y) {
        return "{\"id\":" + std::to_string(id) + ",\"symbol\":\"" + symbol + "\",\"name\":\"" + name + "\",\"x\":" + std::to_string(x) +
               ",\"y\":" + std::to_string(y) + ",\"faction\":\"fed\",\"size\":5,\"active\":true}";
    };
    const bool ownPlace = newPlayer || scenario == "dispute" || scenario == "store";
    const std::string sector =
        newPlayer ? std::string()
                  : "," + member(CharacterKey::kNavMap, "{\"places\":[" + place(1, kWarpFrom, "Earth", kStartupLocations[0]) + "," +
                                                            place(2, kWarpTo, "Vega Station", kStartupLocations[1]) + "],\"systems\":[" +
                                                            system(10, kWarpFromSystem, "Sol", 0, 0) + "," + system(11, kWarpToSystem, "Vega", 40, 20) + "]}") +
                        (ownPlace ? std::string() : "," + member(CharacterKey::kLocation, Location(kWarpFromSystem, kWarpFrom)));
    // "voyage": under way at 620 of 1000 HP, a third of the way to its next dilemma, with two seats.
    namespace VoyageKey = Game::Protocol::Voyage;
    const auto text = [](const char* value) { return std::string("\"") + value + "\""; };
    const auto seat = [&](const char* symbol, const char* name, const char* skill, int crewId, const char* crew) {
        return "{" + member(VoyageKey::kSymbol, text(symbol)) + "," + member(VoyageKey::kName, text(name)) + "," +
               member(VoyageKey::kSkill, text(skill)) + "," + member(VoyageKey::kTrait, text("pilot")) + "," +
               member(VoyageKey::kCrew, "{\"id\":" + std::to_string(crewId) + ",\"symbol\":" + text(crew) + "}") + "}";
    };
    const auto aggregate = [&](int core, int min, int max) {
        return "{\"core\":" + std::to_string(core) + ",\"range_min\":" + std::to_string(min) + ",\"range_max\":" + std::to_string(max) + "}";
    };
    const std::string voyage =
        scenario != "voyage"
            ? std::string()
            : "," + member(CharacterKey::kVoyages,
                           "[{" + member(VoyageKey::kId, std::to_string(kRoadVoyageId)) + "," + member(VoyageKey::kName, text("Into the Expanse")) + "," +
                               VoyageRoutes::Voyage(1, 620) + "," + member(VoyageKey::kMaxHp, "1000") + "," +
                               member(VoyageKey::kDuration, "5400") + "," + member(VoyageKey::kSecondsBetweenDilemmas, "7200") + "," +
                               member(VoyageKey::kSecondsSinceDilemma, "2400") + "," + member(VoyageKey::kSecondsTilNextEvent, "600") + "," +
                               member(VoyageKey::kFirstLeave, "true") + "," +
                               member(VoyageKey::kCrewSlots, "[" + seat("captain_slot", "Captain", "Leadership", 12, "kell") + "," +
                                                                 seat("science_slot", "Science", "Research", 13, "mira") + "]") +
                               "," +
                               member(VoyageKey::kSkillAggregates,
                                      "{\"leadership_skill\":" + aggregate(420, 40, 80) + ",\"research_skill\":" + aggregate(310, 20, 60) +
                                          ",\"defense_skill\":" + aggregate(120, 10, 20) + ",\"engineering_skill\":" + aggregate(90, 5, 15) +
                                          ",\"healing_skill\":" + aggregate(60, 0, 0) + ",\"negotiation_skill\":" + aggregate(200, 30, 50) + "}") +
                               "}]");
    // The admin right, claimed, so the console's admin commands are there; "feature-gates" also turns
    // the arena and the gauntlet on, so their HUD markers show their locks, as the cadet marker
    // does with the schedule above.
    namespace Rights = Game::Protocol::Entitlements;
    const std::string adminRight = "[{" + member(Rights::kSymbol, text(Member::kAdminEntitlement)) + "}]";
    const std::string gauntletOn = "," + member(Game::Protocol::Environment::kGauntletEnabled, "true");
    std::string gatedMarkers;
    if (scenario == "feature-gates")
        gatedMarkers = "," + member(Game::Protocol::Environment::kArenaEnabled, "true") + gauntletOn;
    else if (scenario == "gauntlet")
        gatedMarkers = gauntletOn;
    // "feature-gates": an empty cadet schedule, so the HUD's cadet marker shows its lock.
    namespace Cadet = Game::Protocol::CadetMember;
    const std::string gatedSchedule = scenario != "feature-gates" ? std::string()
                                                                   : "," + member(CharacterKey::kCadetSchedule, "{" + member(Cadet::kDay, "0") + "," +
                                                                                                                    member(Cadet::kEntries, "[]") + "," +
                                                                                                                    member(Cadet::kMissions, "[]") + "}");
    game.Store(Type::kAccount, 1,
               member(Member::kPlayerId, "42") + "," + member(Member::kVipLevel, "0") + "," + BalanceMembers() +
                   member(Member::kNpeComplete, newPlayer ? "false" : "true") + "," + member(Member::kMailCounts, counts(Game::Protocol::Mail::kReason1, "3")) + "," +
                   member(Member::kEnvironment, "{" + member(Game::Protocol::Environment::kHudOfferPollInterval, "300") + feature.environmentMembers + gatedMarkers +
                                                     (newPlayer ? NewPlayerEnvironmentMembers() : std::string()) +
                                                     (scenario == "store" ? "," + StoreScenario::EnvironmentMembers() : std::string()) + "}") + "," +
                   member(Member::kEntitlements, "{" + member(Rights::kGranted, "[]") + "," + member(Rights::kClaimed, adminRight) + "}") + "," +
                   feature.playerMembers + exchanges +
                   member(Member::kCharacter, "{\"id\":2,\"" + std::string(Captain::kNameMember) + "\":\"Jan\",\"" +
                                                  Captain::kLevelMember + "\":" + std::to_string(m_CaptainLevel) + "," +
                                                  member(Game::Protocol::CharacterMember::kEvents, feature.events.empty() ? "[" + event + "]" : feature.events) + sector + voyage + gatedSchedule +
                                                  (newPlayer ? NewPlayerCaptainMembers(newPlayer) : std::string()) + feature.captainMembers + tickets +
                                                  (scenario == "dispute" ? "," + DisputeScenario::CaptainMembers() : std::string()) +
                                                  (scenario == "store" ? "," + StoreScenario::CaptainMembers() : std::string()) + "}"));
    Reply player{200, game.UpdateReply({{Type::kAccount, 1}}), {}};
    if (scenario == "ban")
        player = Reply{403, R"({"error":"banned","reason":"cheating","ends_in":3600})", {}};
    game.Route("GET", std::string("/") + Type::kAccount, {player}, true);
    game.Route("GET", Startup::SignIn::kStoreFrontPath, {Reply{200, R"({"action":"data","store":[]})", {}}}, true);
    // The tutorial definitions: none, or the new player's.
    game.Route("GET", Game::Protocol::TutorialPath::kFetch,
               {Reply{200,
                      newPlayer ? NewPlayerTutorialsReply(newPlayer)
                                               : GameServerDouble::PlainReply(std::string("\"") + Game::Protocol::TutorialKey::kTutorials + "\":[]"),
                      {}}},
               true);
    // The HUD's start: the special-offer layout (one tile without an offer, so it shows and opens
    // nothing), no adaptive offer, and two fleet invitations.
    namespace Hud = Game::Protocol::Hud;
    game.Route("GET", std::string(Hud::kStoreLayoutPath) + Hud::kSpecialOfferLayout,
               {Reply{200, GameServerDouble::PlainReply(std::string(R"("symbol":")") + Hud::kSpecialOfferLayout +
                                                       R"(","grids":[{"name":"offer_1x1","contents":[{}]}])"),
                      {}}},
               true);
    game.Route("GET", Hud::kAdaptiveOfferPath, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
    game.Route("GET", Game::Protocol::FriendsRequest::kFriendsAndBlockedPath, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
    // The real-time client's subscriber details (no messaging service answers the player, so its
    // client never connects) and the push token's registration.
    namespace Note = Game::Protocol::Notification;
    game.Route("GET", Note::kDetailsPath,
               {Reply{200, "{" + member(Note::kSubscribeKey, "\"sub-road\"") + "," + member(Note::kFirstChannelKey, "\"note.1\"") + "," +
                               member(Note::kSecondChannelKey, "\"player.1\"") + "," + member(Note::kServerChannelKey, "\"server.road\"") + "}",
                      {}}},
               true);
    game.Route("POST", Note::kRegisterDevicePath, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
    game.Route("GET", Game::Protocol::MailRequest::kFleetInviteCountPath,
               {Reply{200, std::string(R"({"action":"update",")") + Type::kAccount + R"(":{"id":1,)" +
                               member(Member::kInviteCounts, counts(Game::Protocol::Mail::kReason4, "2")) + "}}",
                      {}}},
               true);
    // The mailbox behind the menu's badge: its three mails and their counts (a scenario of its own may
    // answer them instead).
    {
        namespace MailKey = Game::Protocol::Mail;
        std::string mails;
        for (int id = 1; id <= 3; ++id)
            mails += (mails.empty() ? "" : ",") + std::string("{") + member(MailKey::kMessageId, std::to_string(900 + id)) + "," +
                     member(MailKey::kTitle, text(("Dispatch " + std::to_string(id)).c_str())) + "," + member(MailKey::kReason, text(MailKey::kReason1)) +
                     "," + member(MailKey::kFrom, text("Command")) + "," + member(MailKey::kCreatedAt, std::to_string(1700000000000LL + id)) + "}";
        game.Route("GET", Game::Protocol::MailRequest::kListPath,
                   {Reply{200, GameServerDouble::PlainReply(member(MailKey::kMessages, "[" + mails + "]")), {}}}, true);
        game.Route("GET", Game::Protocol::MailRequest::kCountsPath,
                   {Reply{200, std::string(R"({"action":"update",")") + Type::kAccount + R"(":{"id":1,)" + member(Member::kMailCounts, counts(MailKey::kReason1, "3")) + "}}",
                          {}}},
                   true);
    }
    // The two fleets behind those invitations, as the fleet hub lists them, and the join view's
    // prospective-player mark.
    {
        namespace Fleets = Game::Protocol::Fleets;
        const auto inviting = [&](int id, const char* name, int invitation) {
            return "{" + member(Game::Protocol::Response::kIdMember, std::to_string(id)) + "," + member(Fleets::kName, text(name)) + "," +
                   member(Fleets::kEnrollment, text(Fleets::kOpen)) + "," + member(Fleets::kMemberCount, "12") + "," +
                   member(Fleets::kMaxMembers, std::to_string(Fleets::kMaxFleetSize)) + "," + member(Fleets::kInvitationId, std::to_string(invitation)) + "}";
        };
        game.Route("GET", Game::Protocol::MailRequest::kFleetInvitesPath,
                   {Reply{200, GameServerDouble::PlainReply(member(Fleets::kFleets, "[" + inviting(8101, "Iron Wing", 501) + "," + inviting(8102, "Night Watch", 502) + "]")), {}}},
                   true);
        game.Route("GET", Game::Protocol::FleetRequest::kProspectivePath, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
    }
    if (scenario == "manifest-failure")
        content.Missing(kStartupManifestBundle);
    if (scenario == "refused-player")
        game.Refuse("GET", std::string("/") + Type::kAccount, 401);
    if (scenario == "ship-battle" || scenario == "quest-battle")
    {
        namespace Battle = Game::Protocol::ShipBattleRequest;
        const std::string rewards = "\"rewards\":{\"xp\":" + std::to_string(kQuestBattleXp) + "}";
        game.Route("POST", Battle::kCompletePath, {Reply{200, GameServerDouble::PlainReply(scenario == "quest-battle" ? rewards : ""), {}}}, true);
        game.Route("POST", Battle::kResignPath, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
    }
    if (scenario == "warp")
    {
        namespace Travel = Game::Protocol::MissionRequest;
        game.Route("GET", Travel::kNavigatePath,
                   {Reply{200,
                          std::string(R"({"action":"update",")") + Type::kCharacter + R"(":{"id":2,)" +
                              member(CharacterKey::kDestination, Location(kWarpToSystem, kWarpTo)) + "}}",
                          {}}},
                   true);
        game.Route("GET", Travel::kArrivePath, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
    }
    if (scenario == "voyage")
    {
        // The whole log on every refresh: the overlay's refresh of the voyage, then the screen's
        // fetch (its first poll comes long after the run).
        const auto kind = [](int value) {
#define KORVO_ROAD_LINE_KIND(member, number, name) \
    if (value == number)                           \
        return std::string(name);
            KORVO_VOYAGE_LINE_KINDS(KORVO_ROAD_LINE_KIND)
#undef KORVO_ROAD_LINE_KIND
            return std::string();
        };
        const std::string check = std::string("\"skill_check\":{\"skill\":\"Research\",\"passed\":true}");
        VoyageRoutes routes(game, kRoadVoyageId, true);
        routes.Polls({{{VoyageRoutes::Entry(kind(0), "The Wanderer leaves the docks of Earth."),
                        VoyageRoutes::Entry(kind(1), "An ion storm batters the shields.", "\"value\":3,\"crew\":[\"kell\"]"),
                        VoyageRoutes::Entry(kind(4), "Mira charts a way through the storm.", check),
                        VoyageRoutes::Entry(kind(2), "A drifting cache is brought aboard.")},
                       ""}});
    }
    if (newPlayer)
        NewPlayerRoutes();
    if (feature.routes)
        feature.routes(game);
    if (scenario == "arena")
    {
        namespace Battle = Game::Protocol::ShipBattleRequest;
        // The match's completion holds its results: the division it was fought in.
        namespace Results = Game::Protocol::ShipBattlePanel;
        const std::string results = std::string("\"") + Results::kResultsMember + "\":{\"" + Results::kDivisionIdMember +
                                    "\":" + std::to_string(ArenaScenario::kDivisionId) + "}";
        game.Route("POST", Battle::kCompletePath, {Reply{200, GameServerDouble::PlainReply(results), {}}}, true);
        game.Route("POST", Battle::kResignPath, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
    }
    m_QuestBattle = scenario == "quest-battle";
    m_ArenaBattle = scenario == "arena";
    // The fight's battle until SendBattle gives another: the game's test battle, full, as a match.
    if (m_ArenaBattle)
        SendBattle(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/fixtures/arena-battle.json"));
    AnswerGrants(exchange);
    if (feature.adminRoutes)
        feature.adminRoutes(admin);
    if (scenario == "dispute")
        dispute = std::make_unique<DisputeScenario>(game);
    if (scenario == "gauntlet")
        gauntlet = std::make_unique<GauntletScenario>(game, admin, 2, kBalances[0].amount);
    if (scenario == "store")
        store = std::make_unique<StoreScenario>(game, [progress = m_Progress](long long change) {
            std::lock_guard<std::mutex> lock(progress->mutex);
            return progress->balances[Game::Protocol::AccountMember::kHonor] += change;
        });
}

void RoadDoubles::AnswerGrants(const RoadTicketExchange& exchange)
{
    namespace AdminApi = Game::Protocol::AdminApi;
    admin.AdmitAnyToken(true);
    // The admin routes call the bodies one at a time, under their lock; the exchange and the store's
    // purchases are answered on the game server's own thread: the progress has a lock of its own.
    const std::shared_ptr<Progress> progress = m_Progress;
    for (const Balance& balance : kBalances)
        progress->balances[balance.member] = balance.amount;
    progress->tickets = exchange.startCount;
    const int captainLevel = m_CaptainLevel;
    admin.ReplyWith(AdminApi::kGiveCharacterXpPath, [progress, captainLevel](const GameServerDouble::Call& call) {
        std::lock_guard<std::mutex> lock(progress->mutex);
        bool found = false;
        progress->xp += std::atoll(FindPair(call.query, AdminApi::kExperienceKey, &found).c_str());
        const long long level = captainLevel + progress->xp / kRoadXpPerLevel;
        return std::string(R"({"action":"update",")") + Type::kCharacter + R"(":{"id":2,")" + Game::Protocol::Captain::kLevelMember +
               "\":" + std::to_string(level) + ",\"" + Game::Protocol::CharacterMember::kXp + "\":" + std::to_string(progress->xp) + "}}";
    });
    // The grant's key and the player's member it raises.
    const std::pair<const char*, const char*> currencies[] = {{AdminApi::kCurrencyKeys[0], Game::Protocol::AccountMember::kCredits},
                                                              {AdminApi::kCurrencyKeys[1], Game::Protocol::AccountMember::kPremium},
                                                              {AdminApi::kCurrencyKeys[2], Game::Protocol::AccountMember::kMerits},
                                                              {AdminApi::kHonorKey, Game::Protocol::AccountMember::kHonor}};
    admin.ReplyWith(AdminApi::kGiveMoneyPath, [progress, currencies](const GameServerDouble::Call& call) {
        std::lock_guard<std::mutex> lock(progress->mutex);
        std::string members;
        for (const auto& [key, member] : currencies)
        {
            bool found = false;
            const std::string amount = FindPair(call.query, key, &found);
            if (!found)
                continue;
            long long& balance = progress->balances[member];
            balance += std::atoll(amount.c_str());
            members += std::string(",\"") + member + "\":" + std::to_string(balance);
        }
        return std::string(R"({"action":"update",")") + Type::kAccount + R"(":{"id":1)" + members + "}}";
    });
    if (!*exchange.member)
        return;
    // An exchange into the tickets: each one adds its count for its premium price, while the premium
    // covers it (else the refusal the client shows as an error).
    game.Answer("POST", Game::Protocol::CommerceRequest::kExchangePath, [progress, exchange](const GameServerDouble::Call& call) {
        namespace Commerce = Game::Protocol::CommerceRequest;
        std::lock_guard<std::mutex> lock(progress->mutex);
        bool found = false;
        const bool tickets = std::atoi(FindPair(call.form, Commerce::kToKey, &found).c_str()) == exchange.currency && found;
        const long long count = std::atoll(FindPair(call.form, Commerce::kCountKey, &found).c_str());
        long long& premium = progress->balances[Member::kPremium];
        if (!tickets || count < 1 || count > 100 || premium < count * exchange.price)
            return GameServerDouble::MakeReply(400, R"({"error":"exchange"})");
        premium -= count * exchange.price;
        progress->tickets += count * exchange.perExchange;
        return GameServerDouble::MakeReply(
            200, std::string(R"({"action":"update",")") + Type::kAccount + R"(":{"id":1,")" + Member::kPremium + "\":" + std::to_string(premium) + "},\"" +
                     Type::kCharacter + "\":{\"id\":2,\"" + exchange.member + "\":" + RoadTickets(int(progress->tickets), exchange.startCount) + "}}");
    });
}

void RoadDoubles::NewPlayerRoutes()
{
    const std::string ok = GameServerDouble::PlainReply("");
    game.Route("GET", Game::Protocol::MissionRequest::kAcceptPath, {Reply{200, ok, {}}}, true);
    game.Route("POST", Game::Protocol::BattleStationsRequest::kAddPath, {Reply{200, ok, {}}}, true);
    game.Route("POST", Game::Protocol::CommerceRequest::kItemBundlePurchasePath, {Reply{200, BundleLoot(kNewPlayerBundleLoot), {}}}, true);
    game.Route("GET", Game::Protocol::CommerceRequest::kRefreshFeaturedOffersPath, {Reply{200, ok, {}}}, true);
    game.Route("POST", Game::Protocol::TutorialPath::kSave, {Reply{200, ok, {}}}, true);
    GameTests::NewPlayerRoutes(game);
}

void RoadDoubles::SendBattle(const std::string& battleJson)
{
    namespace Battle = Game::Protocol::ShipBattleRequest;
    game.Route("POST", m_QuestBattle ? Battle::kQuestPath : m_ArenaBattle ? Battle::kIdBattlePath : Battle::kCreatePath,
               {Reply{200, GameServerDouble::PlainReply(std::string("\"") + kCreatedBattleMember + "\":" + battleJson), {}}}, true);
}

std::vector<std::pair<std::string, std::string>> RoadDoubles::Overrides() const
{
    std::vector<std::pair<std::string, std::string>> overrides = {{Game::Protocol::ConfigKey::kGameServer, game.BaseUrl()},
                                                                  {Game::Protocol::OAuth::kServiceAddressKey, accounts.BaseUrl()},
                                                                  {Startup::LaunchMessage::kConfigKey, game.BaseUrl() + "/launch"}};
    if (messaging)
        overrides.emplace_back(Game::Protocol::Notification::kBrokerAddressKey, messaging->Address());
    return overrides;
}

void RoadDoubles::ServeMessaging()
{
    if (messaging)
        return;
    messaging = std::make_unique<Messaging::BrokerServer>();
    chat = std::make_unique<ChatRelay>(game, messaging->Local());
    // The road's player and captain, with the first token's player channel.
    chat->SetSender(42, "Jan");
    chat->SetPlayerChannel(42, "player.1");
    // The chat list: the road's game chat.
    namespace Chat = Game::Protocol::Chat;
    const std::string list = std::string("{\"") + Chat::kChatListKey + "\":[{\"name\":\"Galaxy\",\"channel\":\"" + kRoadGameChat +
                             "\",\"type\":\"" + Chat::kGameChatType + "\",\"presence\":false}]}";
    game.Route("GET", Chat::kChatInfoPath,
               {Reply{200, std::string("{\"action\":\"update\",\"") + Type::kAccount + "\":{\"id\":1,\"" + Member::kChatChannels + "\":" + list + "}}", {}}},
               true);
    namespace Note = Game::Protocol::Notification;
    const auto tokens = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
    game.Answer("GET", Note::kDetailsPath, [tokens](const GameServerDouble::Call& call) {
        bool found = false;
        const std::string token = FindPair(call.query, Game::Protocol::Request::kTokenParameter, &found);
        std::lock_guard lock(tokens->first);
        std::vector<std::string>& seen = tokens->second;
        auto at = std::find(seen.begin(), seen.end(), token);
        if (at == seen.end())
            at = seen.insert(seen.end(), token);
        const std::string n = std::to_string(at - seen.begin() + 1);
        const auto member = [](const char* name, const std::string& value) { return std::string("\"") + name + "\":\"" + value + "\""; };
        return GameServerDouble::MakeReply(200, "{" + member(Note::kSubscribeKey, "sub-road") + "," + member(Note::kFirstChannelKey, "note." + n) + "," +
                                                    member(Note::kSecondChannelKey, "player." + n) + "," +
                                                    member(Note::kServerChannelKey, "server.road") + "}");
    });
}

std::vector<std::string> RoadDoubles::CallLog() const
{
    // The HUD's start sends these in one frame, each on a connection of its own, so they reach the
    // server in either order: a run of them is logged in the order the HUD sends them.
    const std::vector<std::string> together = {Game::Protocol::Hud::kAdaptiveOfferPath, Game::Protocol::MailRequest::kFleetInviteCountPath};
    const auto rank = [&](const GameServerDouble::Call& call) {
        return size_t(std::find(together.begin(), together.end(), call.path) - together.begin());
    };
    std::vector<GameServerDouble::Call> calls = game.Calls();
    for (size_t from = 0; from < calls.size();)
    {
        size_t to = from;
        while (to < calls.size() && rank(calls[to]) < together.size())
            ++to;
        std::stable_sort(calls.begin() + from, calls.begin() + to, [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
        from = to == from ? from + 1 : to;
    }
    std::vector<std::string> log;
    for (const GameServerDouble::Call& call : calls)
        log.push_back("game " + call.method + " " + call.path + Query(call.query));
    for (const AccountServiceDouble::Call& call : accounts.Calls())
        log.push_back("accounts " + call.method + " " + call.path);
    return log;
}

bool IsAnalyticsPost(const std::string& call)
{
    namespace Analytics = Game::Protocol::Analytics;
    const size_t post = call.find(" POST ");
    if (post == std::string::npos)
        return false;
    const std::string path = call.substr(post + 6, call.find('?') == std::string::npos ? std::string::npos : call.find('?') - post - 6);
    for (const char* word : {Analytics::kBatchPathWord, Analytics::kSinglePathWord, Analytics::kTutorialPathWord, Analytics::kServicePathWord})
        if (path.rfind(word, 0) == 0)
            return true;
    return false;
}

std::vector<std::string> WithoutAnalytics(const std::vector<std::string>& callLog)
{
    std::vector<std::string> calls;
    std::copy_if(callLog.begin(), callLog.end(), std::back_inserter(calls), [](const std::string& call) { return !IsAnalyticsPost(call); });
    return calls;
}

std::string LocationPlayersCall()
{
    const std::string path = Game::Protocol::Push::kLocationPlayersPath;
    return "game GET " + path.substr(0, path.find("{0}")) + std::to_string(Game::Protocol::Push::kLocationPlayersCount);
}

std::vector<std::string> SettleSentTogether(std::vector<std::string> paths)
{
    const auto together = [](const std::string& call) {
        const std::string path = call.substr(0, call.find('?'));
        return path == std::string("game GET ") + Game::Protocol::Notification::kDetailsPath ||
               path == std::string("game GET ") + Game::Protocol::FriendsRequest::kFriendsAndBlockedPath ||
               path.rfind(std::string("accounts POST ") + Game::Protocol::Notification::kHeartbeatPath, 0) == 0 ||
               path == "accounts GET /users" || path == LocationPlayersCall() || path == "game GET /tutorials" ||
               path == std::string("game POST ") + Game::Protocol::Notification::kRegisterDevicePath;
    };
    for (auto run = paths.begin(); run != paths.end();)
    {
        if (!together(*run))
        {
            ++run;
            continue;
        }
        const auto end = std::find_if_not(run, paths.end(), together);
        std::sort(run, end);
        run = end;
    }
    return paths;
}

std::vector<std::string> RoadPaths(const std::vector<std::string>& callLog)
{
    std::vector<std::string> paths;
    for (const std::string& call : WithoutAnalytics(callLog))
        paths.push_back(call.substr(0, call.find('?')));
    return SettleSentTogether(std::move(paths));
}

// The platform's document (code 8 is "ios") and the fallback.
bool StartsWithLaunchFetches(const std::vector<std::string>& callLog)
{
    const std::string fetches[] = {"game GET /launch-ios.json?r=*", "game GET /launch.json?r=*"};
    return callLog.size() >= std::size(fetches) && std::equal(std::begin(fetches), std::end(fetches), callLog.begin());
}

bool RoadDoubles::WriteOverrides(const std::string& defaultsFile, const std::vector<std::pair<std::string, std::string>>& more) const
{
    if (!MakeFolders(defaultsFile))
        return false;
    UserDefaults defaults(defaultsFile);
    for (const auto& [key, value] : Overrides())
        defaults.setString(key, value);
    for (const auto& [key, value] : more)
        defaults.setString(key, value);
    return defaults.synchronize();
}

bool RoadDoubles::ExpireStoredToken(const std::string& home)
{
    namespace Store = Game::Protocol::TokenStore;
    const std::string data = home + "/Documents/";
    const std::string key = Store::kKeyPrefix;
    SecureStore::FileStore secure(data + Store::kSecureStoreFile);
    CloudSave::Storage cloud(data + Store::kCloudFolder);
    std::string sealKey, sealed, record;
    const std::string value = cloud.Get(key);
    const std::string_view marker = Store::kSealedMarker;
    if (!secure.Get(Store::kSealKeyEntry, sealKey) || value.compare(0, marker.size(), marker) != 0 ||
        !Game::Base64::Decode(std::string_view(value).substr(marker.size()), sealed) ||
        !SecureStore::Open(sealKey, sealed, key, record))
        return false;
    // The record is the client's JSON object; its expiry is a date-time text in universal time, set
    // here to the first instant a date-time holds (before any clock's now, the virtual one's too).
    const std::string member = std::string("\"") + Store::kExpiresMember + "\":\"";
    const size_t from = record.find(member);
    const size_t to = from == std::string::npos ? std::string::npos : record.find('"', from + member.size());
    if (to == std::string::npos)
        return false;
    record.replace(from + member.size(), to - from - member.size(), "0001-01-01T00:00:00");
    if (!SecureStore::Seal(sealKey, record, key, sealed))
        return false;
    secure.Set(key, record);
    cloud.Set(key, std::string(marker) + Game::Base64::Encode(sealed));
    return secure.Save() && cloud.Save();
}
}
